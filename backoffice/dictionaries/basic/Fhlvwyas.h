#pragma once
// The plain list window of assortments, opened for picking one or all and
// many; adding and removing need the right to change assortments.
#include <string>

#include "backoffice/framework/Fhlvwyk1.h"

class TDmHLVListaAsortymentow;

class TFmHLVWykazAsortymentow : public TFmHLVWykazZwykly {
  HLV_CLASS(TFmHLVWykazAsortymentow, TFmHLVWykazZwykly)
 public:
  TFmHLVWykazAsortymentow(TComponent* owner, char tryb, TDmHLVListaAsortymentow* lista);

  void KluczWykazu(std::string& klucz) override { klucz = "Asortymenty"; }
  void IkonyWiersza(int& obrazek, int& maska) override {
    obrazek = 4;
    maska = -1;
  }
  bool CzyKolumnaPrzeszukiwana(const std::string& nazwa) override { return JednaZKolumn(nazwa, {"Nazwa"}); }
  void UstawTytul(bool poOdswiezeniu) override;
  bool CzyMoznaDodawac() override { return true; }
  bool CzyMoznaDodacTeraz() override;
  bool CzyMoznaUsuwac() override { return true; }
  bool CzyMoznaUsunacTeraz() override;
  bool Usun() override;
};
