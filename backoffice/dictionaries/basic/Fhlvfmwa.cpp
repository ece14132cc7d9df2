/*
 * Builds and drives the edit card for a currency element: general fields, the purchase and sale
 * rates with their inverse and spread, and a read-only grid of rate history from the element's
 * QKursy query. Controls reach the element through KontrolkaDoDanych and are refreshed through
 * DaneDoKontrolki; both pick their work by which control is passed, then call the base class. The
 * configuration right gates name, code, flags and spreads, the rate right gates rates, and rates
 * and spreads lock while the currency is the default one. New rate entries go through EdytujKurs,
 * reachable from status bar buttons or the popup menu while the grid is active. Before saving, the
 * name is checked for being empty and unique, and a declined warning aborts the save.
 */
#include "backoffice/dictionaries/basic/Fhlvfmwa.h"

#include <initializer_list>

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/dictionaries/basic/Dhlvwal.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "library/controls/Msection.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Used only in the rate captions, e.g. "PLN = 1.00 " followed by the currency code.
const char* const KodKrajowy = "PLN";

}  // namespace

// Lays out everything in code: a fixed-height top panel with the general fields and both rate
// sides, then a client panel with the rate grid over two read-only table-number editors; it ends
// by opening the rate query.
TFmHLVFormularzWaluty::TFmHLVFormularzWaluty(TComponent* owner, TDmHLVWaluta* element)
    : TFmHLVFormularzElementu(owner, element) {
  SetName("FmHLVFormularzWaluty");
  SetBorderStyle(bsSizeable);
  SetBorderIcons(biSystemMenu | biMaximize);
  SetBounds(0, 0, 680, 520);
  Constraints()->SetMinWidth(640);
  Constraints()->SetMinHeight(440);
  // Image stays hidden; NarysujIkone copies its bitmap into Image2, which sits on the top panel.
  Image->SetVisible(false);
  PanOgolne = new TPanel(this);
  PanOgolne->SetName("PanOgolne");
  PanOgolne->SetParent(this);
  PanOgolne->SetAlign(alTop);
  PanOgolne->SetHeight(262);
  PanOgolne->SetBevelOuter(bvNone);
  Image2 = new TImage(this);
  Image2->SetParent(PanOgolne);
  Image2->SetName("Image2");
  Image2->SetBounds(8, 8, 32, 32);
  // Every text edit reports through ZmianaKontrolki when focus leaves it, so typed text reaches
  // the element only on exit.
  auto Edycja = [this](const char* Nazwa, int X, int Y, int W, int Max) {
    auto* E = new TEdit(this);
    E->SetParent(PanOgolne);
    E->SetName(Nazwa);
    E->SetBounds(X, Y, W, 21);
    E->SetMaxLength(Max);
    E->SetTabStop(true);
    E->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    return E;
  };
  EdNazwa = Edycja("EdNazwa", 100, 8, 300, 40);
  EtykietaOkna(this, PanOgolne, "LblNazwa", "Nazwa:", 48, 11, EdNazwa);
  EdKod = Edycja("EdKod", 100, 34, 100, 10);
  EtykietaOkna(this, PanOgolne, "LblKod", "Kod:", 48, 37, EdKod);
  // Check boxes report on each click rather than on exit.
  auto Pole = [this](const char* Nazwa, const char* Tekst, int X, int Y) {
    auto* C = new TCheckBox(this);
    C->SetParent(PanOgolne);
    C->SetName(Nazwa);
    C->SetCaption(Tekst);
    C->SetBounds(X, Y, 310, 19);
    C->OnClick = [this](TObject* S) { ZmianaKontrolki(S); };
    return C;
  };
  CbDomyslna = Pole("CbDomyslna", "Waluta domyślna (może być tylko jedna)", 8, 62);
  CbReszta = Pole("CbReszta", "Można wydawać resztę w tej walucie", 330, 62);
  CbDlaZakupu = Pole("CbDlaZakupu", "Używać waluty na dokumentach zakupu", 8, 84);
  CbDlaSprzedazy = Pole("CbDlaSprzedazy", "Używać waluty na dokumentach sprzedaży", 330, 84);
  CbImportKursuZakupu = Pole("CbImportKursuZakupu", "Importować kurs dla dokumentów zakupu", 8, 106);
  CbImportKursuSprzedazy = Pole("CbImportKursuSprzedazy", "Importować kurs dla dokumentów sprzedaży", 330, 106);
  // Rate and spread editors get their text through MEditorGetText and MEditorGetEditText and hand
  // it back through MEditorAcceptText, not through OnExit.
  auto Edytor = [this](const char* Nazwa, int X, int Y) {
    auto* E = new TMEditor(this);
    E->SetParent(PanOgolne);
    E->SetName(Nazwa);
    E->SetAlignment(maRightBottom);
    E->SetBounds(X, Y, 90, 21);
    E->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) {
      MEditorAcceptText(S, C, R, V, I);
    };
    E->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetEditText(S, C, R, T); };
    E->OnGetText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetText(S, C, R, T); };
    return E;
  };
  // One side of the rates: heading, rate, inverse rate and spread.
  auto Strona = [&](int X, const char* Naglowek, const char* Sufiks, TMEditor*& Pln, TLabel*& LPln,
                    TLabel*& L1Pln, TMEditor*& Eur, TLabel*& LEur, TMEditor*& Spread) {
    const std::string S = Sufiks;
    EtykietaOkna(this, PanOgolne, ("LblNaglowek" + S).c_str(), Naglowek, X, 138, nullptr)
        ->Font()->SetStyle(TFontStyles() << fsBold);
    Pln = Edytor(("MEdPLN" + S).c_str(), X + 60, 160);
    EtykietaOkna(this, PanOgolne, ("LblKurs" + S).c_str(), "Kurs:", X, 163, Pln);
    LPln = EtykietaOkna(this, PanOgolne, ("LblPLN" + S).c_str(), "", X + 156, 163, nullptr);
    L1Pln = EtykietaOkna(this, PanOgolne, ("Lbl1PLN" + S).c_str(), "", X, 191, nullptr);
    Eur = Edytor(("MEdEUR" + S).c_str(), X + 90, 188);
    LEur = EtykietaOkna(this, PanOgolne, ("LblEUR" + S).c_str(), "", X + 186, 191, nullptr);
    Spread = Edytor(("MEdSpread" + S).c_str(), X + 110, 216);
    EtykietaOkna(this, PanOgolne, ("LblSpread" + S).c_str(), "Domyślny spread:", X, 219, Spread);
  };
  // The purchase side takes suffix "Zak" and the left column, so its rate editor is MEdPLNZak at x
  // 68, y 160; the sale side has an empty suffix, giving MEdPLN at x 390.
  Strona(8, "DOKUMENTY ZAKUPU", "Zak", MEdPLNZak, LblPLNZak, Lbl1PLNZak, MEdEURZak, LblEURZak, MEdSpreadZak);
  Strona(330, "DOKUMENTY SPRZEDAŻY", "", MEdPLN, LblPLN, Lbl1PLN, MEdEUR, LblEUR, MEdSpread);
  PanKursy = new TPanel(this);
  PanKursy->SetName("PanKursy");
  PanKursy->SetParent(this);
  PanKursy->SetAlign(alClient);
  PanKursy->SetBevelOuter(bvNone);
  PanOpisy = new TPanel(this);
  PanOpisy->SetName("PanOpisy");
  PanOpisy->SetParent(PanKursy);
  PanOpisy->SetAlign(alBottom);
  PanOpisy->SetHeight(52);
  PanOpisy->SetBevelOuter(bvNone);
  // These editors are bound to QKursy only when GrKursy is refreshed, and then show the table
  // numbers of the grid's current row.
  auto Opis = [this](const char* Nazwa, const char* Pole, const char* Tekst, int Y) {
    auto* E = new TMDataEditor(this);
    E->SetParent(PanOpisy);
    E->SetName(Nazwa);
    E->SetFieldName(Pole);
    E->SetBounds(300, Y, 150, 21);
    E->SetReadOnly(true);
    E->SetTabStop(false);
    E->SetColor(clInfoBk);
    E->Font()->SetColor(clInfoText);
    EtykietaOkna(this, PanOpisy, (std::string("Lbl") + Nazwa).c_str(), Tekst, 8, Y + 3, nullptr);
    return E;
  };
  MEdNrTabeliZak = Opis("MEdNrTabeliZak", "NrTabeliZak", "Nr tabeli kursowej dla kursu zakupowego:", 2);
  MEdNrTabeli = Opis("MEdNrTabeli", "NrTabeli", "Nr tabeli kursowej dla kursu sprzedażowego:", 26);
  HdCeny = new TMHeader(this);
  HdCeny->SetName("HdCeny");
  HdCeny->SetParent(PanKursy);
  HdCeny->SetAlign(alTop);
  HdCeny->SetFloatingTitles(true);
  HdCeny->SetFlat(true);
  HdCeny->SetLastSectionAdjust(false);
  // Seven columns: Data is 90 wide and the rest 85; clicking a column heading does nothing.
  for (auto [Nazwa, Tytul, Wyrownanie] :
       {std::tuple{"Data", "Data", maRightBottom}, {"KursZakZr", "Kurs zak. źr.", maLeftTop},
        {"SpreadZak", "Spread zak.", maLeftTop}, {"KursZak", "Kurs zak.", maRightBottom},
        {"KursZr", "Kurs sp. źr.", maRightBottom}, {"Spread", "Spread sp.", maRightBottom},
        {"Kurs", "Kurs sp.", maRightBottom}})
    KolumnaWykazu(HdCeny, Nazwa, Tytul, std::string(Nazwa) == "Data" ? 90 : 85, Wyrownanie, true)
        ->SetAllowClick(false);
  GrKursy = new TMDataGrid(this);
  GrKursy->SetName("GrKursy");
  GrKursy->SetParent(PanKursy);
  GrKursy->SetAlign(alClient);
  GrKursy->SetHeader(HdCeny);
  GrKursy->SetTabStop(true);
  // Every cell is static and uneditable, so rates change only through EdytujKurs.
  GrKursy->OnGetEditStyle = [](TObject*, int, int, TMEditStyle& S, bool& A) {
    S = mesStatic;
    A = false;
  };
  // Enter is marked handled, so it never navigates inside the grid.
  GrKursy->OnNavigation = [](TObject*, TMGridNavigation N, int&, int&, int&, int&, bool&, bool& Handled) {
    if (N == mgnReturn) Handled = true;
  };
  GrKursy->OnSelectCell = [this](TObject*) { OdswiezStan(); };
  // Only the right button opens the menu; a left click just selects.
  GrKursy->OnCellClick = [this](TObject*, int, int R, int X, int Y, TMouseButton B, TShiftState) {
    if (B == mbRight) PokazMenuKursow(R, X, Y);
  };
  HdCeny->SetFocusControl(GrKursy);
  PopMen = new TPopupMenu(this);
  PopMen->SetName("PopMen");
  // Ctrl+Z and Ctrl+S are shared by these items and the status bar buttons added below.
  PMIKursZak = NewItem("Dodaj / edytuj kurs dla dokumentów &ZAKUPU", ShortCut('Z', TShiftState() << ssCtrl), false,
                       true, [this](TObject* S) { PMIKursZakClick(S); }, "PMIKursZak");
  PMIKursSp = NewItem("Dodaj / edytuj kurs dla dokumentów &SPRZEDAŻY", ShortCut('S', TShiftState() << ssCtrl), false,
                      true, [this](TObject* S) { PMIKursSpClick(S); }, "PMIKursSp");
  PopMen->Items()->Add(PMIKursZak);
  PopMen->Items()->Add(PMIKursSp);
  DodajPrzycisk(StatBar, "KursZak", "Kurs zakupu", ShortCut('Z', TShiftState() << ssCtrl));
  DodajPrzycisk(StatBar, "KursSp", "Kurs sprzedaży", ShortCut('S', TShiftState() << ssCtrl));
  // Opened here so the grid has its rows before the card first refreshes.
  OtworzKursy();
  // Set before the card shows, when focusing is not yet possible.
  if (!element->CzyKopiaZeSklepu() && !element->CzyNowy() && PrawoKursow()) SetActiveControl(MEdPLN);
}

// Element is held as the base type; the constructor's TDmHLVWaluta argument makes this cast valid.
TDmHLVWaluta* TFmHLVFormularzWaluty::Waluta() { return static_cast<TDmHLVWaluta*>(Element); }
bool TFmHLVFormularzWaluty::PrawoKonfiguracji() { return CzyPrawoKonfiguracji(Wykazy); }
bool TFmHLVFormularzWaluty::PrawoKursow() { return CzyPrawoZmianyKursow(Wykazy); }
// Ticking CbDomyslna makes this false on the next refresh even with the rate right.
bool TFmHLVFormularzWaluty::KursyEdytowalne() { return PrawoKursow() && !Waluta()->CzyDomyslna(); }

// Does nothing if the query is already open; otherwise fetches every row and moves to the last, so
// the grid starts on the last row.
void TFmHLVFormularzWaluty::OtworzKursy() {
  TKMQuery* Q = Waluta()->QKursy;
  if (Q->Active()) return;
  Q->Open();
  Q->FetchAll();
  Q->Last();
}

// Each editor matches at most one branch. For spreads, doWyswietlenia picks the format flag (1 or
// 0) and adds " %" only to display text. The base class is called afterwards for every editor,
// with tekst as set here.
void TFmHLVFormularzWaluty::TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) {
  TDmHLVWaluta* W = Waluta();
  if (edytor == MEdPLN) tekst = KursNaTekst(doWyswietlenia, W->GetKurs());
  if (edytor == MEdEUR) tekst = KursNaTekst(doWyswietlenia, OdwrotnoscKursu(W->GetKurs()));
  if (edytor == MEdPLNZak) tekst = KursNaTekst(doWyswietlenia, W->GetKursZak());
  if (edytor == MEdEURZak) tekst = KursNaTekst(doWyswietlenia, OdwrotnoscKursu(W->GetKursZak()));
  if (edytor == MEdSpread || edytor == MEdSpreadZak) {
    long double S = edytor == MEdSpread ? W->GetSpread() : W->GetSpreadZak();
    tekst = SpreadNaTekst(doWyswietlenia ? 1 : 0, S) + (doWyswietlenia ? " %" : "");
  }
  TFmHLVFormularzElementu::TekstEdytora(tekst, edytor, doWyswietlenia);
}

// Input without the needed right is dropped without a message: name, code and flags need the
// configuration right, rates need KursyEdytowalne, and a spread needs the configuration right and
// a non-default currency.
void TFmHLVFormularzWaluty::KontrolkaDoDanych(TWinControl* kontrolka) {
  TDmHLVWaluta* W = Waluta();
  const bool Konf = PrawoKonfiguracji(), Kursy = KursyEdytowalne();
  auto Pole = [&](TCheckBox* C, void (TDmHLVWaluta::*Ustaw)(bool)) {
    if (kontrolka == C && Konf) (W->*Ustaw)(C->Checked());
  };
  if (kontrolka == EdNazwa && Konf) W->SetNazwa(EdNazwa->GetText());
  if (kontrolka == EdKod && Konf) {
    W->SetKod(EdKod->GetText());
    // A new code changes the captions beside the four rate editors, so they are refreshed; the
    // spread editors show no code.
    if (!PrzenoszenieWszystkich)
      for (TMEditor* E : {MEdPLN, MEdEUR, MEdPLNZak, MEdEURZak}) DaneDoKontrolki(E);
  }
  if (kontrolka == CbDomyslna && Konf) {
    W->SetDomyslna(CbDomyslna->Checked());
    // The default flag decides whether rates and spreads are editable, so all six editors refresh
    // their read-only state and colour.
    if (!PrzenoszenieWszystkich)
      for (TMEditor* E : {MEdPLN, MEdEUR, MEdSpread, MEdPLNZak, MEdEURZak, MEdSpreadZak}) DaneDoKontrolki(E);
  }
  Pole(CbReszta, &TDmHLVWaluta::SetResztaDozwolona);
  Pole(CbDlaZakupu, &TDmHLVWaluta::SetDlaZakupu);
  Pole(CbDlaSprzedazy, &TDmHLVWaluta::SetDlaSprzedazy);
  Pole(CbImportKursuZakupu, &TDmHLVWaluta::SetImportKursuZakupu);
  Pole(CbImportKursuSprzedazy, &TDmHLVWaluta::SetImportKursuSprzedazy);
  // One side of the rates: the rate, its inverse and the spread.
  auto Strona = [&](TMEditor* Pln, TMEditor* Eur, TMEditor* Spread, long double (TDmHLVWaluta::*Kurs)(),
                    void (TDmHLVWaluta::*UstawKurs)(long double), void (TDmHLVWaluta::*UstawSpread)(long double)) {
    if (kontrolka == Pln && Kursy) {
      (W->*UstawKurs)(TekstNaKurs(Pln->GetText()));
      // Keeps the inverse editor in step with the rate just stored.
      if (!PrzenoszenieWszystkich) DaneDoKontrolki(Eur);
    }
    if (kontrolka == Eur && Kursy) {
      long double V = TekstNaKurs(Eur->GetText());
      // The rate is rewritten only when the typed inverse differs from the current one after
      // rounding to four places, so leaving the field unchanged leaves the rate alone. Example:
      // rate 4 gives inverse 0.25; typing 0.25 changes nothing, while typing 0.2 stores the rate
      // derived from 0.2 and redisplays it.
      if (TxfTools(V - OdwrotnoscKursu((W->*Kurs)())).Round(4) != 0) {
        (W->*UstawKurs)(OdwrotnoscKursu(V));
        DaneDoKontrolki(Pln);
      }
    }
    // A spread follows the configuration right, not the rate right.
    if (kontrolka == Spread && Konf && !W->CzyDomyslna()) (W->*UstawSpread)(TekstNaSpread(Spread->GetText()));
  };
  Strona(MEdPLN, MEdEUR, MEdSpread, &TDmHLVWaluta::GetKurs, &TDmHLVWaluta::SetKurs, &TDmHLVWaluta::SetSpread);
  Strona(MEdPLNZak, MEdEURZak, MEdSpreadZak, &TDmHLVWaluta::GetKursZak, &TDmHLVWaluta::SetKursZak,
         &TDmHLVWaluta::SetSpreadZak);
  TFmHLVFormularzElementu::KontrolkaDoDanych(kontrolka);
}

// Refreshes one control from the element and also sets its enabled or read-only state and
// captions; the base class is always called last.
void TFmHLVFormularzWaluty::DaneDoKontrolki(TWinControl* kontrolka) {
  TDmHLVWaluta* W = Waluta();
  const bool Konf = PrawoKonfiguracji();
  if (kontrolka == EdNazwa) EdNazwa->SetText(W->GetNazwa());
  if (kontrolka == EdKod) EdKod->SetText(W->GetKod());
  for (auto [C, Stan] : {std::pair{CbDomyslna, W->CzyDomyslna()}, {CbReszta, W->CzyResztaDozwolona()},
                         {CbDlaZakupu, W->CzyDlaZakupu()}, {CbDlaSprzedazy, W->CzyDlaSprzedazy()},
                         {CbImportKursuZakupu, W->CzyImportKursuZakupu()},
                         {CbImportKursuSprzedazy, W->CzyImportKursuSprzedazy()}})
    if (kontrolka == C) C->SetChecked(Stan);
  // Without the configuration right the general fields are disabled outright, while the rate
  // editors below stay enabled but read-only and grey.
  for (TWinControl* C : std::initializer_list<TWinControl*>{EdNazwa, EdKod, CbDomyslna, CbReszta, CbDlaZakupu,
                                                             CbDlaSprzedazy, CbImportKursuZakupu,
                                                             CbImportKursuSprzedazy})
    if (kontrolka == C) C->SetEnabled(Konf);
  // A spread input the card would not store must not look accepted: the
  // spread editors lock with the same greying as the rates.
  auto Zablokuj = [](TMEditor* E, bool Edytowalny) {
    E->SetReadOnly(!Edytowalny);
    E->Font()->SetColor(Edytowalny ? clWindowText : clGrayText);
    E->ResetView();
  };
  // With code USD the sale side reads "PLN = 1.00 USD" beside the rate, and "1.00 PLN = " before
  // the inverse with "USD" after it.
  const std::string Kod = W->GetKod();
  if (kontrolka == MEdPLN || kontrolka == MEdPLNZak) {
    Zablokuj(static_cast<TMEditor*>(kontrolka), KursyEdytowalne());
    (kontrolka == MEdPLN ? LblPLN : LblPLNZak)->SetCaption(std::string(KodKrajowy) + " = 1.00 " + Kod);
  }
  if (kontrolka == MEdEUR || kontrolka == MEdEURZak) {
    Zablokuj(static_cast<TMEditor*>(kontrolka), KursyEdytowalne());
    (kontrolka == MEdEUR ? Lbl1PLN : Lbl1PLNZak)->SetCaption(std::string("1.00 ") + KodKrajowy + " = ");
    (kontrolka == MEdEUR ? LblEUR : LblEURZak)->SetCaption(Kod);
  }
  if (kontrolka == MEdSpread || kontrolka == MEdSpreadZak)
    Zablokuj(static_cast<TMEditor*>(kontrolka), Konf && !W->CzyDomyslna());
  // Binding is done once: each dataset is assigned only while still unset, after making sure the
  // query is open.
  if (kontrolka == GrKursy) {
    OtworzKursy();
    if (!GrKursy->DataSet()) GrKursy->SetDataSet(W->QKursy);
    if (!MEdNrTabeliZak->DataSet()) MEdNrTabeliZak->SetDataSet(W->QKursy);
    if (!MEdNrTabeli->DataSet()) MEdNrTabeli->SetDataSet(W->QKursy);
  }
  TFmHLVFormularzElementu::DaneDoKontrolki(kontrolka);
}

// The rate buttons show only while the grid is active and are enabled only when rates are
// editable; the popup items copy each button's enabled state.
void TFmHLVFormularzWaluty::UstawPrzyciski(TMStatusButtonBar* pasek) {
  TFmHLVFormularzElementu::UstawPrzyciski(pasek);
  const bool WSiatce = AktywnaKontrolka() == GrKursy;
  for (auto [Nazwa, Pozycja] : {std::pair{"KursZak", PMIKursZak}, {"KursSp", PMIKursSp}}) {
    TMStatusButton* P = pasek->FindButton(Nazwa);
    P->SetVisible(WSiatce);
    P->SetEnabled(WSiatce && KursyEdytowalne());
    Pozycja->Enabled = P->Enabled();
  }
}

// Side 0 is purchase and 1 is sale. A rate button returns false without acting unless it is
// allowed, rates are editable and the grid is active; other buttons go to the base class.
bool TFmHLVFormularzWaluty::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  for (auto [Nazwa, Strona] : {std::pair{"KursZak", 0}, {"KursSp", 1}})
    if (przycisk->HasName(Nazwa)) {
      if (!dozwolony || !KursyEdytowalne() || AktywnaKontrolka() != GrKursy) return false;
      EdytujKurs(Strona);
      return true;
    }
  return TFmHLVFormularzElementu::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

void TFmHLVFormularzWaluty::PMIKursZakClick(TObject*) { EdytujKurs(0); }
void TFmHLVFormularzWaluty::PMIKursSpClick(TObject*) { EdytujKurs(1); }

// If the service declines nothing is refreshed; on success only the four rate editors are
// refreshed, since spreads are not touched here.
void TFmHLVFormularzWaluty::EdytujKurs(int strona) {
  if (!KursyEdytowalne()) return;
  if (!HLVUsluga<THLVUslugiDokumentowWaluty>().EdytujKursWaluty(Waluta(), strona)) return;
  for (TMEditor* E : {MEdPLNZak, MEdEURZak, MEdPLN, MEdEUR}) DaneDoKontrolki(E);
}

// Order matters: the grid is activated and the row selected before UstawPrzyciski, so the menu
// items are enabled for the grid before the popup appears.
void TFmHLVFormularzWaluty::PokazMenuKursow(int wiersz, int x, int y) {
  AktywujKontrolke(GrKursy);
  Waluta()->QKursy->SetPosition(wiersz);
  UstawPrzyciski(StatBar);
  PopMen->Popup(x, y);
}

// Runs after the base class draws Image, so Image2 gets the current icon.
void TFmHLVFormularzWaluty::NarysujIkone() {
  TFmHLVFormularzElementu::NarysujIkone();
  Image2->Picture()->Bitmap()->Assign(Image->Picture()->Bitmap());
}

// True only on Yes; No is the default button.
bool TFmHLVFormularzWaluty::CzyPorzucicZmiany() {
  return Application->MessageBox("Czy na pewno wyjść bez zapisu ?", "W oknie dokonywano zmian",
                                 MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// An empty trimmed name asks for confirmation; No aborts, Yes saves at once without the uniqueness
// check. Otherwise another currency with the same name is looked up, excluding this one's id (-1
// for a new card); if none is found the save goes on, else No aborts.
void TFmHLVFormularzWaluty::PrzedZapisem() {
  TFmHLVFormularzElementu::PrzedZapisem();
  const std::string Nazwa = Trim(Waluta()->GetNazwa());
  if (Nazwa.empty()) {
    if (Application->MessageBox("Uwaga: pole nazwa nie jest wypełnione.\r\nCzy na pewno zapisać walutę z pustą nazwą ?",
                                "Zapis waluty", MB_YESNO | MB_DEFBUTTON2) != IDYES)
      Abort();
    return;
  }
  int Id;
  bool Aktywna;
  std::string Znaleziona, Kod;
  if (!SzukajWalutyPoNazwie(Wykazy, Id, Aktywna, Znaleziona, Kod, Nazwa, Element->CzyNowy() ? -1 : Element->GetId()))
    return;
  if (Application->MessageBox("Uwaga: nazwa \"" + Nazwa + "\" jest już używana przez inną walutę:\r\n" +
                                  OpisWaluty(Id, Aktywna, Znaleziona, Kod) + "\r\n" +
                                  "Czy na pewno zapisać walutę z nieunikalną nazwą ?",
                              "Zapis waluty - nieunikalna nazwa", MB_YESNO | MB_DEFBUTTON2) != IDYES)
    Abort();
}

// Either right alone opens the card for editing; each control then checks its own right.
bool TFmHLVFormularzWaluty::CzyMoznaEdytowac() { return PrawoKonfiguracji() || PrawoKursow(); }

void TFmHLVFormularzWaluty::IndeksyIkon(int& ikona, int& nakladka) {
  ikona = 22;
  nakladka = Waluta()->GetAktywny() ? -1 : 0;
}

// Example: an active currency with id 7 gets "Waluta [7]", an inactive one "Usunięta waluta [7]".
void TFmHLVFormularzWaluty::UstawZElementu() {
  const std::string Id = IntToStr(Element->GetId());
  SetCaption(Element->CzyNowy() ? "Nowa waluta"
                                : Waluta()->GetAktywny() ? "Waluta [" + Id + "]" : "Usunięta waluta [" + Id + "]");
}
