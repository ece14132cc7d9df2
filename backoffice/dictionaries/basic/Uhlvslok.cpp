#include "backoffice/dictionaries/basic/Uhlvslok.h"

#include "backoffice/dictionaries/basic/Dhlvasor.h"
#include "backoffice/dictionaries/basic/Dhlvjm.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/basic/Dhlvlijm.h"
#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/dictionaries/basic/Dhlvliwa.h"
#include "backoffice/dictionaries/basic/Dhlvmag.h"
#include "backoffice/dictionaries/basic/Dhlvwal.h"
#include "backoffice/dictionaries/basic/Fhlvfmas.h"
#include "backoffice/dictionaries/basic/Fhlvfmjm.h"
#include "backoffice/dictionaries/basic/Fhlvfmmg.h"
#include "backoffice/dictionaries/basic/Fhlvfmuz.h"
#include "backoffice/dictionaries/basic/Dhlvuzyt.h"
#include "backoffice/dictionaries/basic/Fhlvfmwa.h"
#include "backoffice/dictionaries/basic/Fhlvwyas.h"
#include "backoffice/dictionaries/basic/Fhlvwyjm.h"
#include "backoffice/dictionaries/basic/Fhlvwymg.h"
#include "backoffice/dictionaries/basic/Fhlvwywa.h"
#include "backoffice/dictionaries/basic/Fhlvwyuz.h"
#include "backoffice/dictionaries/basic/Dhlvliuz.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Msection.h"
#include "library/controls/Umheader.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

std::function<bool(std::string&, const std::string&)> HLVEdytujFiltrNazwyTowaru;
std::function<bool(TDmHLVWaluta*, int)> HLVEdytujKursWaluty;
std::function<bool(TDmHLVWDWykazy*, TQelSetOfIntegers*, int&)> HLVWybierzSklep;

bool CzyCentralaZarzadzaUzytkownikami(TDmHLVWDWykazy* wykazy) {
  return HLVCzyZarzadzaCentrala(wykazy, THLVZarzadzanieCentralne::Uzytkownicy);
}

void ZainstalujOknaSlownikowPodstawowych() {
  HLVFormularzMagazynu = [](TDmHLVMagazyn* E) { return new TFmHLVFormularzMagazynu(nullptr, E); };
  HLVWykazMagazynow = [](TDmHLVListaMagazynow* L, int T) { return new TFmHLVWykazMagazynow(nullptr, char(T), L); };
  HLVFormularzJednostki = [](TDmHLVJednostka* E) { return new TFmHLVFormularzJednostki(nullptr, E); };
  HLVWykazJednostek = [](TDmHLVListaJednostek* L, int T) { return new TFmHLVWykazJednostek(nullptr, char(T), L); };
  HLVFormularzAsortymentu = [](TDmHLVAsortyment* E) { return new TFmHLVFormularzAsortymentu(nullptr, E); };
  HLVWykazAsortymentow = [](TDmHLVListaAsortymentow* L, int T) {
    return new TFmHLVWykazAsortymentow(nullptr, char(T), L);
  };
  HLVWykazUzytkownikow = [](TDmHLVListaUzytkownikow* L, int T) {
    return new TFmHLVWykazUzytkownikow(nullptr, char(T), L);
  };
  HLVFormularzWaluty = [](TDmHLVWaluta* E) { return new TFmHLVFormularzWaluty(nullptr, E); };
  HLVFormularzUzytkownika = [](TDmHLVUzytkownik* E) { return new TFmHLVFormularzUzytkownika(nullptr, E); };
  HLVWykazWalut = [](TDmHLVListaWalut* L, int T) { return new TFmHLVWykazWalut(nullptr, char(T), L); };
}

TLabel* EtykietaOkna(TComponent* okno, TWinControl* rodzic, const char* nazwa, const std::string& tekst, int x, int y,
                     TWinControl* fokus) {
  auto* E = new TLabel(okno);
  E->SetParent(rodzic);
  E->SetName(nazwa);
  E->SetCaption(tekst);
  E->SetLeft(x);
  E->SetTop(y);
  E->FocusControl = fokus;
  return E;
}

TMSection* KolumnaWykazu(TMHeader* naglowek, const char* nazwa, const std::string& tytul, int rozmiar,
                         TMAlignment wyrownanie, bool pokazana) {
  TMSection* K = naglowek->Sections()->Add();
  K->SetName(nazwa);
  K->SetTitle(tytul);
  K->SetSize(rozmiar);
  K->SetAlignment(wyrownanie);
  K->SetTitleAlignment(maCenter);
  K->SetActive(pokazana);
  naglowek->FitTitle(K);
  return K;
}

std::string TytulWykazu(char tryb, bool poOdswiezeniu, int liczba, const std::string& przegladanie,
                        const std::string& jeden, const std::string& wiele) {
  if (!poOdswiezeniu) return przegladanie;
  const std::string& T = tryb == 0 ? przegladanie : tryb == 1 || tryb == 2 ? jeden : wiele;
  return T + " / znaleziono: " + IntToStr(liczba);
}

bool PotwierdzWOknie(const std::string& pytanie, const std::string& tytul) {
  return Application->MessageBox(pytanie, tytul, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

bool CzyMoznaZmieniacSlownikiTowarow(TDmHLVWDWykazy* wykazy, int prawo) {
  return wykazy->BazaDanych->GetUprawnienia().test(size_t(prawo)) && !HLVCzyZarzadzaCentrala(wykazy, THLVZarzadzanieCentralne::Towary);
}
