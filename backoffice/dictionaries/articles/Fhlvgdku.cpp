/*
 * Runs the group change of the kitchen printer number. The entry function first checks the
 * selection. It then has AnalizujBlokady, on the progress window, fill Robocze with the products
 * still open to change and set Zablokowane. Next it shows the dialog, and after OK it has
 * WykonajZmiane write NowyNumer into those products. The dialog's controls are filled from and
 * read back into its fields through DaneDoKontrolki and KontrolkaDoDanych. Its OK button goes
 * through ZatwierdzZmianeGrupowa, which closes the window only after a Yes answer and the password
 * check.
 */
#include "backoffice/dictionaries/articles/Fhlvgdku.h"

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/articles/Uhlvgrtw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qeledit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StdCtrls.h"

namespace {

const char* const Tytul = "Grupowa zmiana nr drukarki kuchennej";
const char* const Klucz = "Okna\\GrupowaZmianaDrukarkiKuchennej";

// Zero maps to the same text as the combo's first item, so the question and the final report name
// the choice as the list shows it.
std::string NumerNaTekst(int numer) { return numer == 0 ? "nie wybrano" : std::to_string(numer); }

}  // namespace

TMEditor* UtworzLicznikTowarow(TFmHLVWDDlgBase* okno, const char* nazwa, const char* etykieta, int y, TLabel*& lbl) {
  // The label's name is "Lbl" plus the control name from its fourth character on: "MEdTowarow"
  // gives "LblTowarow". The editor below is a right-aligned count the user cannot edit and Tab
  // skips.
  lbl = UtworzEtykiete(okno, std::string("Lbl") + (nazwa + 3), etykieta, 8, y + 3);
  auto* E = UtworzKontrolke<TMEditor>(okno, nazwa, 260, y, 70, 21);
  E->SetAlignment(maRightBottom);
  E->AllowEdit = false;
  E->SetTabStop(false);
  return E;
}

void ZatwierdzZmianeGrupowa(TFmHLVWDDlgBase* okno, TDmHLVWDWykazy* wykazy, const std::string& pytanie,
                            const std::string& tytul) {
  // An empty question skips asking, for callers that asked already; any answer but Yes returns
  // with the window open.
  if (!pytanie.empty() && Application->MessageBox(pytanie, tytul, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
    return;
  try {
    // An EAbort from the password check means refusal and keeps the window open; any other
    // exception passes on to the caller.
    wykazy->BazaDanych->WeryfikacjaHaslaPrzedOperacjaSerwisowa(3);
  } catch (const EAbort&) {
    return;  // refused: the window stays open
  }
  okno->SetModalResult(mrOk);
}

TFmHLVGrupowaZmianaDrukarkiKuchennej::TFmHLVGrupowaZmianaDrukarkiKuchennej(TDmHLVWDWykazy* wykazy,
                                                                           TQelSetOfIntegers* zaznaczone,
                                                                           int biezacyTowar)
    : TFmHLVWDDlgBase(nullptr), Wykazy(wykazy), Zaznaczone(zaznaczone), BiezacyTowar(biezacyTowar) {
  SetName("FmHLVGrupowaZmianaDrukarkiKuchennej");
  SetCaption("Grupowa zmiana numeru drukarki kuchennej");
  SetBorderStyle(bsSingle);
  SetClientWidth(350);
  MEdTowarow = UtworzLicznikTowarow(this, "MEdTowarow", "Zaznaczono towarów:", 10, LblTowarow);
  MEdBezBlokady = UtworzLicznikTowarow(this, "MEdBezBlokady", "w tym bez blokady numeru drukarki:", 36, LblBezBlokady);
  LblNumer = UtworzEtykiete(this, "LblNumer", "Nowy numer drukarki kuchennej:", 8, 73);
  CbNumer = UtworzKontrolke<THLVComboBox>(this, "CbNumer", 260, 70, 80, 24);
  // An item's index equals the printer number: item 0 is "nie wybrano" and items 1 to 8 are the
  // numbers, which DaneDoKontrolki and KontrolkaDoDanych rely on.
  CbNumer->Items()->Add("nie wybrano");
  for (int i = 1; i <= 8; ++i) CbNumer->Items()->Add(std::to_string(i));
  CbNumer->SetTabStop(true);
  // Both closing the list and leaving the combo report the change, so a choice made by keyboard
  // without dropping the list is taken too.
  CbNumer->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
  CbNumer->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  StatBar->SetAlign(alBottom);
  DodajPrzycisk(StatBar, "OK", "Wykonaj", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja", ShortCut(VK_ESCAPE, TShiftState()));
  SetClientHeight(104 + StatBar->Height());
}

void TFmHLVGrupowaZmianaDrukarkiKuchennej::DaneDoKontrolki(TWinControl* kontrolka) {
  // MEdBezBlokady shows the count after the locked products were taken out, which is what the
  // change will touch. NowyNumer is clamped to the item range, so for example 12 would select item
  // 8.
  if (kontrolka == MEdTowarow)
    MEdTowarow->SetText(std::to_string(Zaznaczone->GetCount()));
  else if (kontrolka == MEdBezBlokady)
    MEdBezBlokady->SetText(std::to_string(Robocze.GetCount()));
  else if (kontrolka == CbNumer)
    CbNumer->SetItemIndex(std::clamp(NowyNumer, 0, CbNumer->Items()->Count() - 1));
  TFmHLVWDDlgBase::DaneDoKontrolki(kontrolka);
}

void TFmHLVGrupowaZmianaDrukarkiKuchennej::KontrolkaDoDanych(TWinControl* kontrolka) {
  if (kontrolka == CbNumer) {
    const int I = CbNumer->ItemIndex();
    // Anything outside 1..8, including -1 with no item selected, becomes 0, meaning no printer.
    NowyNumer = I >= 1 && I <= 8 ? I : 0;
  }
  TFmHLVWDDlgBase::KontrolkaDoDanych(kontrolka);
}

bool TFmHLVGrupowaZmianaDrukarkiKuchennej::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona,
                                                             bool dozwolony) {
  if (przycisk->HasName("OK")) {
    if (!dozwolony) return false;
    // Controls are read first, so the question shows the number chosen now even if the combo still
    // has focus.
    KontrolkiDoDanych();
    const int Ile = Robocze.GetCount();
    ZatwierdzZmianeGrupowa(this, Wykazy,
                           "Czy ustawić teraz numer drukarki kuchennej na wartość \"" + NumerNaTekst(NowyNumer) +
                               "\"\r\n" + "dla " + std::to_string(Ile) + (Ile == 1 ? " towaru ?" : " towarów ?"),
                           Tytul);
    // True means the button was handled, whether or not the window closed.
    return true;
  }
  if (przycisk->HasName("Anuluj")) {
    if (!dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

void TFmHLVGrupowaZmianaDrukarkiKuchennej::AnalizujBlokady(TFmHLVProgress* okno) {
  PoczatekKroku(okno, Tytul, "Analiza blokad z centrali...");
  // Fills Robocze with the selected products not locked by the head office and sets Zablokowane;
  // the entry function reads both after this step.
  AnalizujBlokadyCentrali(Wykazy, okno, Zaznaczone, {{15, &Robocze, &Zablokowane}});
}

void TFmHLVGrupowaZmianaDrukarkiKuchennej::WykonajZmiane(TFmHLVProgress* okno) {
  PoczatekKroku(okno, Tytul, "");
  // Writes NowyNumer into the NrDrukarki column of each product in Robocze, counting changed
  // products into Zmienione and skipped ones into Pominiete; the final report says skipped
  // products already had that number.
  ZmienKolumneTowarow(Wykazy, okno, Robocze,
                      {"NrDrukarki", NowyNumer, true, "Odczyt aktualnych numerów...", "Aktualizacja numerów..."},
                      Zmienione, Pominiete);
}

bool GrupowaZmianaDrukarkiKuchennej(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zaznaczone, int biezacyTowar) {
  // A null or empty selection returns false with a warning, before any window is built.
  if (!zaznaczone || zaznaczone->GetIsEmpty()) {
    Application->MessageBox("Nie zaznaczono ani jednego towaru.", Tytul, MB_OK | MB_ICONWARNING);
    return false;
  }
  std::unique_ptr<TFmHLVGrupowaZmianaDrukarkiKuchennej> O(
      new TFmHLVGrupowaZmianaDrukarkiKuchennej(wykazy, zaznaczone, biezacyTowar));
  auto* Okno = O.get();
  // Okno is a raw copy of O's pointer and is valid while O lives; both progress runs finish before
  // this function returns. An unfinished analysis ends the call silently through Abort.
  if (!WykonajZPostepem(wykazy, true, nullptr, [Okno](TFmHLVProgress* P) { Okno->AnalizujBlokady(P); })) Abort();
  if (O->Zablokowane > 0)
    Application->MessageBox(std::string("Zaznaczono towary, dla których centrala sieci narzuca numer drukarki "
                                        "kuchennej.\r\n") +
                                "Dla takich towarów zmiana w sklepie jest zablokowana.\r\n" +
                                "Zmiana powinna zostać przeprowadzona w centrali i przereplikowana na sklepy.\r\n",
                            "Towary z centralną blokadą numeru drukarki kuchennej", MB_OK | MB_ICONWARNING);
  if (O->Robocze.GetIsEmpty()) {
    Application->MessageBox("Wszystkie zaznaczone towary mają zablokowaną zmianę numeru drukarki.", Tytul,
                            MB_OK | MB_ICONWARNING);
    Abort();
  }
  // Stored settings are loaded before the controls are filled, so the window opens showing them.
  O->WczytajUstawienia(Klucz, nullptr);
  O->DaneDoKontrolek();
  const int Wynik = O->ShowModal();
  // Settings are saved whatever the window's result.
  O->ZapiszUstawienia(Klucz, nullptr);
  if (Wynik != mrOk) return false;
  // Counters are reset so the report covers this run only.
  O->Zmienione = O->Pominiete = 0;
  const bool Zakonczona =
      WykonajZPostepem(wykazy, true, nullptr, [Okno](TFmHLVProgress* P) { Okno->WykonajZmiane(P); });
  // The report is shown even when the run was interrupted, with the counts reached so far, and the
  // function still returns true.
  Application->MessageBox(std::string(Zakonczona ? "Operacja zakończona.\r\n" : "Operacja została przerwana !\r\n") +
                              "Zmieniono numer drukarki na \"" + NumerNaTekst(O->NowyNumer) +
                              "\" dla tylu towarów: " + std::to_string(O->Zmienione) + ".\r\n" +
                              "Tyle towarów pominięto: " + std::to_string(O->Pominiete) +
                              " bo już miały taki numer drukarki kuchennej.\r\n",
                          Tytul, MB_OK | MB_ICONINFORMATION);
  return true;
}
