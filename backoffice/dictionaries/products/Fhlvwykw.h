/*
 * Declares the weighted-code format list window. Its settings key and its single row icon are
 * fixed inline. Adding and removing are always offered, while the checks for the current moment,
 * the title and the deletion are implemented in the .cpp.
 */
#pragma once
// The list window of weighted-code formats; adding and removing need right
// "Konfiguracja".
#include <string>

#include "backoffice/framework/Fhlvwyk1.h"

class TDmHLVListaKodowWazonych;

class TFmHLVWykazKodowWazonych : public TFmHLVWykazZwykly {
  HLV_CLASS(TFmHLVWykazKodowWazonych, TFmHLVWykazZwykly)
 public:
  TFmHLVWykazKodowWazonych(TComponent* owner, char tryb, TDmHLVListaKodowWazonych* lista);

  void KluczWykazu(std::string& klucz) override { klucz = "KodyWazone"; }
  void IkonyWiersza(int& obrazek, int& maska) override {
    obrazek = 10;
    maska = -1;
  }
  void UstawTytul(bool poOdswiezeniu) override;
  bool CzyMoznaDodawac() override { return true; }
  bool CzyMoznaDodacTeraz() override;
  bool CzyMoznaUsuwac() override { return true; }
  bool CzyMoznaUsunacTeraz() override;
  bool Usun() override;
};
