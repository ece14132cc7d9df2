#pragma once
// The list window of product categories; adding and removing need the right
// to configure assortments and categories.
#include <string>

#include "backoffice/framework/Fhlvwyk1.h"

class TDmHLVListaKategorii;
class TMHeader;

class TFmHLVWykazKategorii : public TFmHLVWykazZwykly {
  HLV_CLASS(TFmHLVWykazKategorii, TFmHLVWykazZwykly)
 public:
  TFmHLVWykazKategorii(TComponent* owner, int tryb, TDmHLVListaKategorii* lista);

  void KluczWykazu(std::string& klucz) override { klucz = "Kategorie"; }
  void IkonyWiersza(int& obrazek, int& maska) override;
  bool CzyKolumnaPrzeszukiwana(const std::string& nazwa) override { return JednaZKolumn(nazwa, {"Nazwa"}); }
  void UstawTytul(bool poOdswiezeniu) override;
  bool CzyMoznaDodawac() override { return true; }
  bool CzyMoznaDodacTeraz() override;
  bool CzyMoznaUsuwac() override { return true; }
  bool CzyMoznaUsunacTeraz() override;
  bool Usun() override;
};

// A column of a list window: centred title; an inactive one stays hidden
// until the user shows it.
void DodajKolumneWykazu(TMHeader* naglowek, const char* nazwa, const char* tytul, int rozmiar,
                        TMAlignment wyrownanie = maLeftTop, bool aktywna = true);
// The caption of a list window: the browsing title while refreshing, then
// the title of the mode with the number of rows found.
std::string TytulWykazu(int tryb, bool poOdswiezeniu, int wierszy, const std::string& przegladanie,
                        const std::string& wybor);
// The right to configure assortments and categories.
bool CzyKonfiguracjaKategorii(TDmHLVWDWykazy* wykazy);
// A Yes/No question with No as the default; true for Yes.
bool PytanieTakNie(const std::string& tekst, const std::string& tytul, unsigned ikona);
