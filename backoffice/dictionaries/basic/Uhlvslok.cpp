/*
 * Builds what dictionary windows share: owned labels, header columns fitted to their titles, list
 * captions with a row count, and Yes/No prompts. It also answers whether the head office manages
 * users, and whether the user may change product dictionaries. The functions keep no state of
 * their own.
 */
#include "backoffice/dictionaries/basic/Uhlvslok.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Msection.h"
#include "library/controls/Umheader.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

bool CzyCentralaZarzadzaUzytkownikami(TDmHLVWDWykazy* wykazy) {
  return HLVCzyZarzadzaCentrala(wykazy, THLVZarzadzanieCentralne::Uzytkownicy);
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
  // The title is fitted only after the size and alignments are set, so the fit sees the final
  // column.
  naglowek->FitTitle(K);
  return K;
}

std::string TytulWykazu(char tryb, bool poOdswiezeniu, int liczba, const std::string& przegladanie,
                        const std::string& jeden, const std::string& wiele) {
  if (!poOdswiezeniu) return przegladanie;
  // Mode 0 uses the browse text, modes 1 and 2 the single-choice text and any other mode the
  // multi-choice text. For example, mode 3 with 7 rows gives wiele + " / znaleziono: 7".
  const std::string& T = tryb == 0 ? przegladanie : tryb == 1 || tryb == 2 ? jeden : wiele;
  return T + " / znaleziono: " + IntToStr(liczba);
}

bool PotwierdzWOknie(const std::string& pytanie, const std::string& tytul) {
  // MB_DEFBUTTON2 makes No the default, so pressing Enter does not confirm.
  return Application->MessageBox(pytanie, tytul, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

bool CzyMoznaZmieniacSlownikiTowarow(TDmHLVWDWykazy* wykazy, int prawo) {
  // Both conditions must hold: the right's bit is set in the user's permissions, and head-office
  // management of products is off.
  return wykazy->BazaDanych->GetUprawnienia().test(size_t(prawo)) && !HLVCzyZarzadzaCentrala(wykazy, THLVZarzadzanieCentralne::Towary);
}
