/*
 * Builds and drives the group VAT rate change dialog. WykonajGrupowaZmianeStawkiVAT first runs
 * AnalizujBlokady on a progress window and warns about products whose rate may not change. It then
 * fills the rate lists, loads the saved settings, sets the counters and the document date, and
 * shows the dialog modally. On OK, PrzyciskKlikniety checks the choices and copies them into the
 * fields of THLVGrupowaZmianaStawkiVAT. After a confirmed dialog the counters are zeroed,
 * ZmienStawki runs on the progress window, and TekstWyniku reports the outcome.
 */
#include "backoffice/dictionaries/articles/Fhlvgzsv.h"

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/articles/Uhlvgrop.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Qelstbtn.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Numbers of configuration parameters. 0 and 69 give the default entries of the two price lists,
// and 272 and 355 decide the proposed document date.
constexpr short ParametrCenySpBrutto = 0, ParametrZakupyBrutto = 69, ParametrAutomatyczneDok = 272;
constexpr short ParametrDataZmianyStawek = 355;
const char* const Tytul = "Grupowa zmiana stawki VAT";
// Key under which WczytajUstawienia and ZapiszUstawienia keep this window's settings.
const char* const KluczOkna = "Okna\\GrupowaZmianaStawki";

std::string TekstStawki(short s) { return StawkaVatNaTekst(s, true); }

// A drop-down-list combo box, so only listed items can be chosen. Both closing the list and
// leaving the box report the change through ZmianaKontrolki, so a choice made by keyboard, with
// the list never opened, is reported too.
TComboBox* Lista(TFmHLVWDBase* okno, const char* nazwa, int x, int y, int w) {
  auto* C = new TComboBox(okno);
  C->SetName(nazwa);
  C->SetParent(okno);
  C->SetStyle(csDropDownList);
  C->SetBounds(x, y, w, 21);
  C->OnCloseUp = [okno](TObject* S) { okno->ZmianaKontrolki(S); };
  C->OnExit = [okno](TObject* S) { okno->ZmianaKontrolki(S); };
  return C;
}

// A read-only counter that Tab skips. It only displays numbers set by
// WykonajGrupowaZmianeStawkiVAT.
TEdit* Licznik(TFmHLVWDBase* okno, const char* nazwa, int x, int y) {
  auto* E = new TEdit(okno);
  E->SetName(nazwa);
  E->SetParent(okno);
  E->SetReadOnly(true);
  E->SetTabStop(false);
  E->SetBounds(x, y, 70, 21);
  return E;
}

// A radio button whose click is routed through ZmianaKontrolki. KontrolkaDoDanych below handles
// both radios of this dialog.
TRadioButton* Opcja(TFmHLVWDBase* okno, const char* nazwa, const std::string& tekst, int x, int y) {
  auto* R = new TRadioButton(okno);
  R->SetName(nazwa);
  R->SetParent(okno);
  R->SetCaption(tekst);
  R->SetBounds(x, y, 330, 21);
  R->OnClick = [okno](TObject* S) { okno->ZmianaKontrolki(S); };
  return R;
}

// Stacks navy lines of text 15 pixels apart, naming the labels nazwa plus a running number. For
// example, "LblOpisCen" with five lines from 210 gives LblOpisCen1 to LblOpisCen5 at y 210, 225,
// 240, 255 and 270.
void Linie(TFmHLVWDBase* okno, const char* nazwa, std::initializer_list<const char*> linie, int y) {
  int N = 0;
  for (const char* L : linie) {
    TLabel* E = EtykietaOkna(okno, okno, (std::string(nazwa) + IntToStr(++N)).c_str(), L, 12, y, nullptr);
    E->Font()->SetColor(clNavy);
    y += 15;
  }
}

}  // namespace

// Lays out every control at a fixed position. The only values set here are the defaults of the
// price lists and of the radio pair.
TFmHLVGrupowaZmianaStawkiVAT::TFmHLVGrupowaZmianaStawkiVAT(TComponent* owner, int idBiezacegoTowaru,
                                                           TQelSetOfIntegers* zaznaczone, TDmHLVWDWykazy* wykazy)
    : TFmHLVWDDlgBase(owner), THLVGrupowaZmianaStawkiVAT(idBiezacegoTowaru, zaznaczone, wykazy) {
  SetName("FmHLVGrupowaZmianaStawkiVAT");
  SetCaption(Tytul);
  SetClientWidth(480);
  SetClientHeight(400);
  MEdTowarow = Licznik(this, "MEdTowarow", 240, 8);
  EtykietaOkna(this, this, "LblTowarow", "Zaznaczono towarów:", 12, 11, MEdTowarow);
  MEdBezBlokady = Licznik(this, "MEdBezBlokady", 240, 32);
  EtykietaOkna(this, this, "LblBezBlokady", "w tym bez blokady stawki:", 12, 35, MEdBezBlokady);
  CbStawka = Lista(this, "CbStawka", 240, 64, 100);
  EtykietaOkna(this, this, "LblStawka", "Nowa stawka VAT:", 12, 67, CbStawka);
  RbStawkaPoczNieWybrana = Opcja(this, "RbStawkaPoczNieWybrana", "Zmieniaj &niezależnie od aktualnej stawki VAT", 12, 96);
  RbStawkaPoczWybrana = Opcja(this, "RbStawkaPoczWybrana", "Zmieniaj tylko towary, które teraz mają &stawkę:", 12, 120);
  CbStawkaPocz = Lista(this, "CbStawkaPocz", 350, 120, 100);
  CbCenyZakBrutto = Lista(this, "CbCenyZakBrutto", 140, 156, 320);
  CbCenySpBrutto = Lista(this, "CbCenySpBrutto", 140, 180, 320);
  // Both price lists get the same two entries. Index 0 keeps the net price so the gross one
  // changes, and index 1 recomputes the net price to keep the gross one. PrzyciskKlikniety reads
  // an index above 0 as "keep gross".
  for (TComboBox* C : {CbCenyZakBrutto, CbCenySpBrutto})
    for (const char* P : {"netto bez zmian, zmieni się brutto", "przelicz netto, by zachować brutto bez zmian"})
      C->Items()->Add(P);
  EtykietaOkna(this, this, "LblCenyZak", "Ceny zakupu:", 12, 159, CbCenyZakBrutto);
  EtykietaOkna(this, this, "LblCenySp", "Ceny sprzedaży:", 12, 183, CbCenySpBrutto);
  Linie(this, "LblOpisCen",
        {"W bazie danych zapamiętywane są ceny netto. Jeśli cena netto pozo-",
         "stanie niezmieniona, to po zmianie stawki VAT zmieni się odpowiednia",
         "cena brutto. Opcjonalnie program może tak przeliczyć cenę netto, żeby",
         "to cena brutto pozostała niezmieniona. Pierwszy z parametrów dotyczy",
         "ceny ewidencyjnej, a drugi - czterech poziomów ceny sprzedaży."},
        210);
  DtpDataDok = new TDateTimePicker(this);
  DtpDataDok->SetName("DtpDataDok");
  DtpDataDok->SetParent(this);
  DtpDataDok->SetKind(dtkDate);
  DtpDataDok->SetDateFormat(dfShort);
  DtpDataDok->SetBounds(300, 296, 120, 21);
  DtpDataDok->OnChange = [this](TObject* S) { ZmianaKontrolki(S); };
  EtykietaOkna(this, this, "LblDataDok", "Data na dokumentach Zmiany Stawek VAT:", 12, 299, DtpDataDok);
  Linie(this, "LblOpisDok",
        {"W każdym magazynie zostanie zapisany dokument Zmiany Stawek,",
         "bilansujący wartość magazynu w cenach zakupu i sprzedaży."},
        326);
  // Defaults from configuration. They are set before WykonajGrupowaZmianeStawkiVAT reads the saved
  // settings.
  CbCenyZakBrutto->SetItemIndex(ParametrWlaczony(wykazy, ParametrZakupyBrutto) ? 1 : 0);
  CbCenySpBrutto->SetItemIndex(ParametrWlaczony(wykazy, ParametrCenySpBrutto) ? 1 : 0);
  // The "any current rate" option starts checked, so OdswiezStan keeps the start-rate list
  // disabled until the user picks the other option.
  RbStawkaPoczNieWybrana->SetChecked(true);
  // PrzyciskKlikniety recognises the buttons by these names, "OK" and "Anuluj".
  DodajPrzycisk(StatBar, "OK", "Zmieniaj stawki", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja", ShortCut(VK_ESCAPE, TShiftState()));
}

// Called after the analysis in WykonajGrupowaZmianeStawkiVAT. Combo item i matches list index i,
// which PrzyciskKlikniety relies on. The new rate starts at the first entry. The start rate starts
// at StawkaDoWybrania when it is listed: if it is the second entry, IndexOf gives 1 and item 1 is
// chosen, while -1 falls back to 0. An empty list leaves no selection.
void TFmHLVGrupowaZmianaStawkiVAT::WypelnijListyStawek() {
  CbStawka->Items()->Clear();
  for (int I = 0; I < WszystkieStawki.GetCount(); ++I) CbStawka->Items()->Add(TekstStawki(WszystkieStawki.GetByIdx(I)));
  if (WszystkieStawki.GetCount() > 0) CbStawka->SetItemIndex(0);
  CbStawkaPocz->Items()->Clear();
  for (int I = 0; I < StawkiPoczatkowe.GetCount(); ++I)
    CbStawkaPocz->Items()->Add(TekstStawki(StawkiPoczatkowe.GetByIdx(I)));
  const int I = StawkiPoczatkowe.IndexOf(StawkaDoWybrania);
  if (StawkiPoczatkowe.GetCount() > 0) CbStawkaPocz->SetItemIndex(I >= 0 ? I : 0);
}

// Only the checked radio is a Tab stop, so Tab enters the pair once. The start-rate list is
// enabled, and coloured as a window, only while the restriction is chosen.
void TFmHLVGrupowaZmianaStawkiVAT::OdswiezStan() {
  const bool Wybrana = RbStawkaPoczWybrana->Checked();
  RbStawkaPoczWybrana->SetTabStop(Wybrana);
  RbStawkaPoczNieWybrana->SetTabStop(!Wybrana);
  CbStawkaPocz->SetEnabled(Wybrana);
  CbStawkaPocz->SetColor(Wybrana ? clWindow : clBtnFace);
  TFmHLVWDDlgBase::OdswiezStan();
}

// The radios hold no data of their own. Their state is read on OK, so a change here only refreshes
// the enabling and is not passed to the base.
void TFmHLVGrupowaZmianaStawkiVAT::KontrolkaDoDanych(TWinControl* k) {
  if (k == RbStawkaPoczWybrana || k == RbStawkaPoczNieWybrana) {
    OdswiezStan();
    return;
  }
  TFmHLVWDDlgBase::KontrolkaDoDanych(k);
}

// Anuluj closes only when allowed but is always reported as handled. Buttons other than OK and
// Anuluj go to the base.
bool TFmHLVGrupowaZmianaStawkiVAT::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona,
                                                     bool dozwolony) {
  if (przycisk->HasName("Anuluj")) {
    if (dozwolony) SetModalResult(mrCancel);
    return true;
  }
  if (!przycisk->HasName("OK")) return TFmHLVWDDlgBase::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
  if (!dozwolony) return true;
  // Controls are copied to data before any check.
  KontrolkiDoDanych();
  // Warns, focuses the offending control and returns true without a modal result, so the dialog
  // stays open for correction.
  auto Odmowa = [&](const char* tekst, TWinControl* k) {
    Application->MessageBox(tekst, Tytul, MB_OK | MB_ICONWARNING);
    AktywujKontrolke(k);
    return true;
  };
  // The index is checked against WszystkieStawki because the combo items mirror it. -1 means
  // nothing is chosen.
  const int I = CbStawka->ItemIndex();
  if (I < 0 || I >= WszystkieStawki.GetCount()) return Odmowa("Nie wybrano stawki", CbStawka);
  NowaStawka = WszystkieStawki.GetByIdx(I);
  TylkoZeStawkaPoczatkowa = RbStawkaPoczWybrana->Checked();
  // A start rate is needed only with the restriction: it must be chosen and differ from the new
  // rate. Without the restriction, StawkaPoczatkowa keeps whatever value it had.
  if (TylkoZeStawkaPoczatkowa) {
    const int P = CbStawkaPocz->ItemIndex();
    if (P < 0 || P >= StawkiPoczatkowe.GetCount()) return Odmowa("Nie wybrano stawki początkowej", CbStawkaPocz);
    if (StawkiPoczatkowe.GetByIdx(P) == NowaStawka)
      return Odmowa("Wybrano identyczne stawki: początkową i nową", CbStawkaPocz);
    StawkaPoczatkowa = StawkiPoczatkowe.GetByIdx(P);
  }
  ZachowajBruttoZak = CbCenyZakBrutto->ItemIndex() > 0;
  ZachowajBruttoSp = CbCenySpBrutto->ItemIndex() > 0;
  // The question counts only the products without a block, not all marked ones.
  const int Ile = TowaryBezBlokady.GetCount();
  // Declining the question returns true with no modal result, so the dialog stays open.
  if (!PotwierdzWOknie("Czy ustawić teraz stawkę VAT na wartość " + TekstStawki(NowaStawka) + "\r\ndla " +
                           IntToStr(Ile) + TowarowSlownie(Ile) + " zgodnie z wybranymi opcjami ?",
                       Tytul))
    return true;
  // The password check for the service operation comes before the modal result is set.
  WykazyGrupowe->BazaDanych->WeryfikacjaHaslaPrzedOperacjaSerwisowa(3);
  SetModalResult(mrOk);
  return true;
}

// Builds the message from the three counters. The line about the start rate appears only with the
// restriction. For example, a stopped run with IleZmienionych 5 begins "Operacja została przerwana
// !" followed by "...dla tylu towarów: 5."
std::string TFmHLVGrupowaZmianaStawkiVAT::TekstWyniku(bool zakonczona) {
  std::string T = zakonczona ? "Operacja zakończona.\r\n" : "Operacja została przerwana !\r\n";
  T += "Zmieniono stawkę na " + TekstStawki(NowaStawka) + " dla tylu towarów: " + IntToStr(IleZmienionych) + ".\r\n";
  if (TylkoZeStawkaPoczatkowa)
    T += "Tyle towarów pominięto: " + IntToStr(IlePominietychBezStawki) + " bo nie miały stawki " +
         TekstStawki(StawkaPoczatkowa) + ".\r\n";
  return T + "Tyle towarów pominięto: " + IntToStr(IlePominietychZeStawka) + " bo już miały stawkę " +
         TekstStawki(NowaStawka) + ".\r\n";
}

// An empty selection gives a warning and false, before any dialog is created.
bool WykonajGrupowaZmianeStawkiVAT(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zaznaczone, int idBiezacegoTowaru) {
  if (zaznaczone->GetIsEmpty()) {
    Application->MessageBox("Nie zaznaczono ani jednego towaru.", Tytul, MB_OK | MB_ICONWARNING);
    return false;
  }
  std::unique_ptr<TFmHLVGrupowaZmianaStawkiVAT> D(
      new TFmHLVGrupowaZmianaStawkiVAT(nullptr, idBiezacegoTowaru, zaznaczone, wykazy));
  // Abort() raises the silent exception and leaves without showing the dialog when the analysis is
  // stopped. The unique_ptr still frees the dialog.
  if (!WykonajZPostepem(wykazy, true, nullptr, [&](TFmHLVProgress* P) { D->AnalizujBlokady(P); })) Abort();
  // The two block warnings only inform the user. The dialog still opens as long as some products
  // have no block.
  if (D->IleZablokowanychCentralnie > 0)
    Application->MessageBox("Zaznaczono towary, dla których centrala sieci narzuca stawki VAT.\r\n"
                            "Dla takich towarów zmiana stawki w sklepie jest zablokowana.\r\n"
                            "Zmiana powinna zostać przeprowadzona w centrali i przereplikowana na sklepy.\r\n",
                            "Towary z centralną blokadą stawki VAT", MB_OK | MB_ICONWARNING);
  if (D->IleWyslanychNaUrzadzenia > 0)
    Application->MessageBox("Zaznaczono towary wysłane na urządzenia i w konfiguracji programu\r\n"
                            "jest włączona blokada stawki dla towarów wysłanych na urządzenia.\r\n"
                            "Dla takich towarów grupowa zmiana stawki jest zablokowana.\r\n"
                            "Aby zmienić stawkę dla takich towarów, należy usunąć towary z urządzeń\r\n"
                            "wykonując odpowiednią transmisję, albo tymczasowo zmienić wartość\r\n"
                            "parametru konfiguracji blokującego zmianę stawki dla takich towarów.\r\n",
                            "Towary wysłane na urządzenia ze starą stawką VAT", MB_OK | MB_ICONWARNING);
  // When every marked product is blocked, nothing can change, so the function leaves through
  // Abort.
  if (D->TowaryBezBlokady.GetIsEmpty()) {
    Application->MessageBox("Wszystkie zaznaczone towary mają zablokowaną zmianę stawki VAT.", Tytul,
                            MB_OK | MB_ICONWARNING);
    Abort();
  }
  // The order matters: the lists are filled before the saved settings are read, the counters and
  // date are set next, and DaneDoKontrolek comes last.
  D->WypelnijListyStawek();
  D->WczytajUstawienia(KluczOkna, nullptr);
  D->MEdTowarow->SetText(IntToStr(zaznaczone->GetCount()));
  D->MEdBezBlokady->SetText(IntToStr(D->TowaryBezBlokady.GetCount()));
  // Uses the date from parameter 355. It falls back to today when that value is below 0.1, which
  // treats a zero date as unset, or at a central site where parameter 272 equals 2.
  TDateTime Data = wykazy->ParametrKonfiguracji(ParametrDataZmianyStawek, true)->GetAsDateTime();
  if (Data < 0.1 || (CzyCentrala(wykazy) &&
                     wykazy->ParametrKonfiguracji(ParametrAutomatyczneDok, true)->GetAsInteger() == 2))
    Data = Date();
  D->DtpDataDok->SetDate(Data);
  D->DaneDoKontrolek();
  const bool OK = D->ShowModal() == mrOk;
  // Settings are saved after both OK and cancel.
  D->ZapiszUstawienia(KluczOkna, nullptr);
  if (!OK) return false;
  // The counters are zeroed right before the run, and TekstWyniku reads them afterwards.
  D->IlePominietychBezStawki = D->IlePominietychZeStawka = D->IleZmienionych = 0;
  D->DataDokumentow = D->DtpDataDok->Date();
  // Zakonczona is false for a stopped run. The result message appears either way, and the warning
  // about documents appears only if the run stopped after at least one change.
  const bool Zakonczona = WykonajZPostepem(wykazy, true, nullptr, [&](TFmHLVProgress* P) { D->ZmienStawki(P); });
  Application->MessageBox(D->TekstWyniku(Zakonczona), Tytul, MB_OK | MB_ICONINFORMATION);
  if (!Zakonczona && D->IleZmienionych > 0)
    Application->MessageBox("Ponieważ operacja została przerwana, informacja w bazie może być niespójna.\r\n"
                            "We wszystkich magazynach utworzono dokumenty Zmiany Stawek VAT\r\n"
                            "zawierające w pozycjach te towary, dla których stawka była zmieniona.\r\n"
                            "Jednak dokumenty nie są podsumowane i zawierają nieprawidłowe ilości.\r\n"
                            "Aby to naprawić, należy uruchomić operację Naprawy Stanów Magazynowych\r\n"
                            "z włączoną opcją naprawy dokumentów Zmiany Stawek VAT.\r\n",
                            Tytul, MB_OK | MB_ICONWARNING);
  // True means the dialog was confirmed, even when the run was stopped.
  return true;
}
