/*
 * Declares the overrides the group list window supplies to its base: the settings key, the row
 * icon, search limited to the Nazwa and Opis columns, the caption, adding and removing reported as
 * available, and a confirmed delete.
 */
#pragma once
// The list window of product groups (saved product filters).
#include <string>

#include "backoffice/framework/Fhlvwyk1.h"

class TDmHLVListaGrup;

class TFmHLVWykazGrup : public TFmHLVWykazZwykly {
  HLV_CLASS(TFmHLVWykazGrup, TFmHLVWykazZwykly)
 public:
  TFmHLVWykazGrup(TComponent* owner, int tryb, TDmHLVListaGrup* lista);

  void KluczWykazu(std::string& klucz) override { klucz = "GrupyTowarowe"; }
  void IkonyWiersza(int& obrazek, int& maska) override;
  bool CzyKolumnaPrzeszukiwana(const std::string& nazwa) override { return JednaZKolumn(nazwa, {"Nazwa", "Opis"}); }
  void UstawTytul(bool poOdswiezeniu) override;
  bool CzyMoznaDodawac() override { return true; }
  bool CzyMoznaUsuwac() override { return true; }
  bool Usun() override;
};
