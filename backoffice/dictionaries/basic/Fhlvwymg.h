#pragma once
// The warehouse list window: browse and pick warehouses, add and remove
// them with right "Konfiguracja", narrow them by a name fragment.
#include <string>

#include "backoffice/framework/Fhlvwyk1.h"

class TDmHLVListaMagazynow;

class TFmHLVWykazMagazynow : public TFmHLVWykazZwykly {
  HLV_CLASS(TFmHLVWykazMagazynow, TFmHLVWykazZwykly)
 public:
  TFmHLVWykazMagazynow(TComponent* owner, char tryb, TDmHLVListaMagazynow* lista);

  void KluczWykazu(std::string& klucz) override { klucz = "Magazyny"; }
  void IkonyWiersza(int& obrazek, int& maska) override {
    obrazek = 9;
    maska = -1;
  }
  bool CzyKolumnaPrzeszukiwana(const std::string& nazwa) override { return JednaZKolumn(nazwa, {"Nazwa"}); }
  void UstawTytul(bool poOdswiezeniu) override;
  bool CzyJestKontekst() override { return true; }
  bool EdytujKontekst() override;
  bool CzyMoznaDodawac() override { return true; }
  bool CzyMoznaDodacTeraz() override;
  bool CzyMoznaUsuwac() override { return true; }
  bool CzyMoznaUsunacTeraz() override;
  bool Usun() override;
};
