#pragma once
// The list window of units of measure; adding and removing need right
// "Konfiguracja" while the head office does not manage the products.
#include <string>

#include "backoffice/framework/Fhlvwyk1.h"

class TDmHLVListaJednostek;

class TFmHLVWykazJednostek : public TFmHLVWykazZwykly {
  HLV_CLASS(TFmHLVWykazJednostek, TFmHLVWykazZwykly)
 public:
  TFmHLVWykazJednostek(TComponent* owner, char tryb, TDmHLVListaJednostek* lista);

  void KluczWykazu(std::string& klucz) override { klucz = "Jednostki"; }
  void IkonyWiersza(int& obrazek, int& maska) override {
    obrazek = 8;
    maska = -1;
  }
  void UstawTytul(bool poOdswiezeniu) override;
  bool CzyMoznaDodawac() override { return true; }
  bool CzyMoznaDodacTeraz() override;
  bool CzyMoznaUsuwac() override { return true; }
  bool CzyMoznaUsunacTeraz() override;
  bool Usun() override;
};
