#pragma once
// The list window of articles: one row per article with the values its
// sizes share. Sections of fields the sizes do not share are left out.
#include <string>

#include "backoffice/framework/Fhlvwyk1.h"

class TDmHLVListaArtykulow;

class TFmHLVWykazArtykulow : public TFmHLVWykazZwykly {
  HLV_CLASS(TFmHLVWykazArtykulow, TFmHLVWykazZwykly)
 public:
  TFmHLVWykazArtykulow(TComponent* owner, char tryb, TDmHLVListaArtykulow* lista);

  TDmHLVListaArtykulow* PobierzListeArtykulow();
  // The head office's special blocks of this shop, read on first need.
  std::string SpecjalneBlokady();

  void WykonajOdswiezanie(TFmHLVProgress* postep) override;
  void KluczWykazu(std::string& klucz) override { klucz = "Artykuly"; }
  void IkonyWiersza(int& obrazek, int& maska) override {
    obrazek = 26;
    maska = -1;
  }
  void UstawTytul(bool pelny) override;
  bool DostosujDoKolumn() override;
  bool CzyJestKontekst() override { return true; }
  bool EdytujKontekst() override;
  bool CzyMoznaDodawac() override { return true; }
  bool CzyMoznaKlonowac() override { return true; }
  bool CzyMoznaUsuwac() override { return true; }
  bool CzyMoznaDodacTeraz() override;
  bool CzyMoznaUsunacTeraz() override;
  bool Usun() override;
  void PrzedOdswiezeniem(int sklepId, int id) override;
  int PozycjaPoOdswiezeniu() override;
  bool CzyKolumnaPrzeszukiwana(const std::string& nazwa) override;
  // The article buffer sorts by itself and skips no character.
  const char* ZnakiPomijanePrzySortowaniu() override { return nullptr; }

 private:
  bool FBlokadyWczytane = false;
  std::string FBlokady;
};
