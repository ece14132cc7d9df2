/*
 * Implements the category list window together with helpers the parameter list windows share:
 * adding a header column, composing a caption, testing the category-configuration right and asking
 * a Yes/No question. The category window hides its filter panel and shows an inactive id column
 * and a name column. It allows adding or removing now only when the base class agrees and the
 * right is held. A delete is confirmed first.
 */
#include "backoffice/dictionaries/parameters/Fhlvwykt.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/parameters/Dhlvlikt.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Msection.h"
#include "library/controls/Umheader.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace {

// Index of the bit tested in the rights set that BazaDanych returns.
constexpr int PrawoKonfiguracjiKategorii = 7;

}  // namespace

void DodajKolumneWykazu(TMHeader* naglowek, const char* nazwa, const char* tytul, int rozmiar, TMAlignment wyrownanie,
                        bool aktywna) {
  TMSection* S = naglowek->Sections()->Add();
  S->SetName(nazwa);
  S->SetTitle(tytul);
  S->SetSize(rozmiar);
  S->SetAlignment(wyrownanie);
  S->SetTitleAlignment(maCenter);
  S->SetActive(aktywna);
}

std::string TytulWykazu(int tryb, bool poOdswiezeniu, int wierszy, const std::string& przegladanie,
                        const std::string& wybor) {
  // Before a refresh finishes the mode is ignored. Afterwards tryb 1 with 12 rows gives the choice
  // title followed by " / znaleziono: 12", and tryb 0 gives the browsing title with the same
  // suffix.
  if (!poOdswiezeniu) return przegladanie;
  return (tryb == 0 ? przegladanie : wybor) + " / znaleziono: " + IntToStr(wierszy);
}

bool CzyKonfiguracjaKategorii(TDmHLVWDWykazy* wykazy) {
  return wykazy->BazaDanych->GetUprawnienia().test(PrawoKonfiguracjiKategorii);
}

bool PytanieTakNie(const std::string& tekst, const std::string& tytul, unsigned ikona) {
  return Application->MessageBox(tekst, tytul, MB_YESNO | ikona | MB_DEFBUTTON2) == IDYES;
}

TFmHLVWykazKategorii::TFmHLVWykazKategorii(TComponent* owner, int tryb, TDmHLVListaKategorii* lista)
    : TFmHLVWykazZwykly(owner, lista, static_cast<char>(tryb)) {
  SetName("FmHLVWykazKategorii");
  SetBounds(0, 0, 500, 279);
  PanFiltry->SetHeight(0);
  DodajKolumneWykazu(Header, "KatId", "KatId", 100, maRightBottom, false);
  DodajKolumneWykazu(Header, "Nazwa", "Nazwa", 300);
}

void TFmHLVWykazKategorii::IkonyWiersza(int& obrazek, int& maska) {
  obrazek = 18;
  maska = -1;
}

void TFmHLVWykazKategorii::UstawTytul(bool poOdswiezeniu) {
  SetCaption(TytulWykazu(Tryb, poOdswiezeniu, Lista->GetLiczbaElementow(), "Kategorie", "Wybierz kategorię"));
}

bool TFmHLVWykazKategorii::CzyMoznaDodacTeraz() {
  // The base check runs first, and the right is only tested when it passes.
  return TFmHLVWykazZwykly::CzyMoznaDodacTeraz() && CzyKonfiguracjaKategorii(GetWykazy());
}

bool TFmHLVWykazKategorii::CzyMoznaUsunacTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaUsunacTeraz() && CzyKonfiguracjaKategorii(GetWykazy());
}

bool TFmHLVWykazKategorii::Usun() {
  if (!PytanieTakNie("Czy na pewno chcesz usunąć tą kategorię ?", "Kategorie", MB_ICONQUESTION)) return false;
  return TFmHLVWykazZwykly::Usun();
}
