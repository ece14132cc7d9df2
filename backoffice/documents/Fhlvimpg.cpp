/*
 * Stages the lines of one or more fiscal receipts in an in-memory dataset, lets the user choose
 * among them in a modal window, and appends the chosen lines to the target document. The two entry
 * points at the end create the window, fill the dataset through WczytajParagonZKasy (one till
 * receipt) or DodajParagonZDrukarki (printer documents, possibly several), preselect rows with
 * UstawWyborDomyslny, and then either show the window or call WciagnijPozycje at once. Every row
 * accessor goes through Wiersz, which moves the dataset's single shared cursor. Rows with negative
 * quantity can never be chosen. The filter checkboxes, counters and totals are recomputed from the
 * rows through DaneDoKontrolki, and OdswiezanieFiltrow keeps the checkbox OnClick handlers from
 * re-entering while their state is being set.
 */
#include "backoffice/documents/Fhlvimpg.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Uhlvpowp.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvlidk.h"
#include "backoffice/documents/Dhlvparg.h"
#include "backoffice/documents/Dhlvpopr.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "backoffice/documents/Uhlvopcd.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Msection.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Mdataset.h"
#include "library/data/Updquery.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Document type numbers compared with the target document's GetTypDok; they choose the window
// caption, the re-import warning and the texts written back.
const int16_t TypZwrotuDoParagonu = 8, TypReklamacji = 24, TypFakturyDoParagonu = 36;
// Text slot numbers passed to GetTekst and UstawTekst of a document.
const uint8_t TekstFaktury = 22, TekstZwrotu = 23, TekstNumerow = 29, TekstPowiazania = 33;
// Configuration parameter numbers read through Parametr.
const short ParZbijac = 126, ParOpakNaFakt = 139, ParOpakNaZwrot = 140, ParOkno = 141;
// Settings key under which Pokaz restores and saves the window layout.
const char* const KluczOkna = "Okna\\LinieParagonu";

// Rounds to the given number of decimal places; sums below are rounded after each addition, so
// they stay at fixed precision.
long double Zaokr(long double x, int miejsc) { return TxfTools(x).Round(miejsc); }

// Reads a configuration parameter of the document's lists as an integer.
int Parametr(TDmHLVWDWykazy* wykazy, short numer) {
  return wykazy->ParametrKonfiguracji(numer, true)->GetAsInteger();
}

// A complaint always gets mode 2, which shows the window with line selection (Pokaz enables
// selection above 1). Other types take the mode from the parameter: Zakoncz pulls at once for 0
// and shows the window for 1 and above.
int TrybOkna(TDmHLVDokument* dokument) {
  return dokument->GetTypDok() == TypReklamacji ? 2 : Parametr(dokument->Wykazy, ParOkno);
}

}  // namespace

// Builds every control in code, from top to bottom: the description panel, the grid filling the
// client area, the filter and totals panel, the status buttons, and last the dataset. Field
// pointers are cached by name after Open, so the names in the field list and in the FieldByName
// calls must match.
TFmHLVImportParagonu::TFmHLVImportParagonu(TComponent* owner, TDmHLVDokument* dokument)
    : TFmHLVWDDlgBase(owner), Dokument(dokument) {
  SetName("FmHLVImportParagonu");
  SetCaption("Import paragonu fiskalnego na dokument");
  SetBorderIcons(biSystemMenu);
  SetClientWidth(600);
  SetClientHeight(351);
  Constraints()->SetMinWidth(600);
  Constraints()->SetMinHeight(300);
  // Creates an aligned panel; a height of 0 keeps the default height, as used for the
  // client-aligned grid panel.
  auto Panel = [this](TWinControl* rodzic, const char* nazwa, TAlign align, int h) {
    auto* P = new TPanel(this);
    P->SetParent(rodzic);
    P->SetName(nazwa);
    P->SetCaption("");
    // Sized first: a bottom panel keeps its place above the status bar.
    if (h > 0) P->SetHeight(h);
    P->SetAlign(align);
    return P;
  };
  // Creates a sunken single-line panel used as a read-only value box. It reads PanOpis when
  // called, so it may only be called after PanOpis is assigned.
  auto Statyczny = [this](const char* nazwa, int x, int y, int w) {
    auto* P = new TPanel(this);
    P->SetParent(PanOpis);
    P->SetName(nazwa);
    P->SetCaption("");
    P->SetBevelOuter(bvLowered);
    P->SetAlignment(taLeftJustify);
    P->SetBounds(x, y, w, 19);
    return P;
  };
  PanOpis = Panel(this, "PanOpis", alTop, 56);
  LblUrzadzenie = EtykietaOkna(this, PanOpis, "LblUrzadzenie", "Kasa/drukarka:", 8, 8, nullptr);
  StUrzadzenie = Statyczny("StUrzadzenie", 112, 6, 190);
  LblData = EtykietaOkna(this, PanOpis, "LblData", "Data wystawienia:", 314, 8, nullptr);
  StData = Statyczny("StData", 430, 6, 162);
  LblCechy = EtykietaOkna(this, PanOpis, "LblCechy", "Numer paragonu:", 8, 31, nullptr);
  StCechy = Statyczny("StCechy", 112, 29, 480);

  // The grid comes first in the tab order: the window opens on it.
  PanPozycje = Panel(this, "PanPozycje", alClient, 0);
  HdPozycje = new TMHeader(this);
  HdPozycje->SetParent(PanPozycje);
  HdPozycje->SetName("HdPozycje");
  HdPozycje->SetAlign(alTop);
  struct TSekcja {
    const char *Nazwa, *Tytul;
    TMAlignment Wyrownanie;
    int Szerokosc;
  };
  // The grid's text handler picks the value by section name, so these names must match the strings
  // in GrPozycjeGetText. Header clicks are off, so the rows keep their staging order.
  for (const TSekcja& K : {TSekcja{"LP", "LP", maRightBottom, 50}, TSekcja{"Towar", "Towar", maLeftTop, 250},
                           TSekcja{"Cena", "Cena", maRightBottom, 80}, TSekcja{"Ilosc", "Ilość", maRightBottom, 80},
                           TSekcja{"Wartosc", "Wartość", maRightBottom, 90}}) {
    TMSection* S = HdPozycje->Sections()->Add();
    S->SetName(K.Nazwa);
    S->SetTitle(K.Tytul);
    S->SetAlignment(K.Wyrownanie);
    S->SetSize(K.Szerokosc);
    S->SetAllowClick(false);
    // Only the LP column has width 50, so only it gets a minimum size.
    if (K.Szerokosc == 50) S->SetMinSize(50);
  }
  GrPozycje = new TMTextGrid(this);
  GrPozycje->SetParent(PanPozycje);
  GrPozycje->SetName("GrPozycje");
  GrPozycje->SetAlign(alClient);
  GrPozycje->SetHeader(HdPozycje);
  // Static row-select grid: the only change a user makes is the checkbox in column 0.
  GrPozycje->SetMode(mgmStatic);
  GrPozycje->SetStyle(mgsRowSelect);
  GrPozycje->AlwaysWantChars = true;
  GrPozycje->SetTabStop(true);
  HdPozycje->SetFocusControl(GrPozycje);
  // Each grid event is forwarded to a member handler with the same arguments.
  GrPozycje->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GrPozycjeGetText(S, C, R, T); };
  GrPozycje->OnButtonClick = [this](TObject* S, int C, int R, bool& D) { GrPozycjeButtonClick(S, C, R, D); };
  GrPozycje->OnGetCheckState = [this](TObject* S, int C, int R, bool& Ch, bool& E) {
    GrPozycjeGetCheckState(S, C, R, Ch, E);
  };
  GrPozycje->OnGetEditStyle = [this](TObject* S, int C, int R, TMEditStyle& St, bool& W) {
    GrPozycjeGetEditStyle(S, C, R, St, W);
  };
  GrPozycje->OnGetColors = [this](TObject* S, int C, int R, TColor& B, TColor& F, bool H) {
    GrPozycjeGetColors(S, C, R, B, F, H);
  };
  GrPozycje->OnGetImages = [this](TObject* S, int R, int& SP, int& SM, int& P, int& M, bool) {
    GrPozycjeGetImages(S, R, SP, SM, P, M);
  };
  // The grid would move on after Enter; Enter pulls the rows instead.
  GrPozycje->OnNavigation = [](TObject*, TMGridNavigation Nav, int&, int&, int&, int&, bool&, bool& Handled) {
    if (Nav == mgnReturn) Handled = true;
  };
  // Plus, minus and star change the selection; see GrPozycjeKeyDown.
  GrPozycje->OnKeyDown = [this](TObject* S, WORD& K, TShiftState Sh) { GrPozycjeKeyDown(S, K, Sh); };

  PanFiltry = Panel(this, "PanFiltry", alBottom, 80);
  // Tri-state checkboxes, so a class with only some rows chosen shows as grayed. They are not tab
  // stops; F10 and F11 reach them through hidden buttons.
  auto Filtr = [this](const char* nazwa, const char* tekst, int x, int y) {
    auto* C = new TCheckBox(this);
    C->SetParent(PanFiltry);
    C->SetName(nazwa);
    C->SetCaption(tekst);
    C->AllowGrayed = true;
    C->SetTabStop(false);
    C->SetBounds(x, y, 150, 19);
    return C;
  };
  // The label text names the shortcut of the hidden FiltrTowary button.
  LblFiltrTowary = EtykietaOkna(this, PanFiltry, "LblFiltrTowary", "F10", 8, 8, nullptr);
  CbFiltrTowary = Filtr("CbFiltrTowary", "Sprzedaż", 40, 6);
  CbFiltrTowary->OnClick = [this](TObject* S) { CbFiltrTowaryClick(S); };
  LblLicznikTow = EtykietaOkna(this, PanFiltry, "LblLicznikTow", "", 196, 8, nullptr);
  LblFiltrSpOpak = EtykietaOkna(this, PanFiltry, "LblFiltrSpOpak", "F11", 8, 30, nullptr);
  CbFiltrSpOpak = Filtr("CbFiltrSpOpak", "Wydanie opakowań", 40, 28);
  CbFiltrSpOpak->OnClick = [this](TObject* S) { CbFiltrSpOpakClick(S); };
  LblLicznikSpOpak = EtykietaOkna(this, PanFiltry, "LblLicznikSpOpak", "", 196, 30, nullptr);
  // Packaging returns get only a label and a counter: their rows have negative quantities and
  // cannot be chosen.
  LblFiltrZwOpak = EtykietaOkna(this, PanFiltry, "LblFiltrZwOpak", "Zwroty opakowań", 40, 52, nullptr);
  LblLicznikZwOpak = EtykietaOkna(this, PanFiltry, "LblLicznikZwOpak", "", 196, 52, nullptr);
  // Read-only right-aligned editors; their text comes through the MEditorGetText and
  // MEditorGetEditText handlers.
  auto Suma = [this](const char* nazwa, int y) {
    auto* E = new TMEditor(this);
    E->SetParent(PanFiltry);
    E->SetName(nazwa);
    E->SetReadOnly(true);
    E->SetAlignment(maRightBottom);
    E->SetBounds(500, y, 92, 21);
    E->OnGetText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetText(S, C, R, T); };
    E->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetEditText(S, C, R, T); };
    return E;
  };
  LblRazem = EtykietaOkna(this, PanFiltry, "LblRazem", "Razem wartość paragonu:", 310, 8, nullptr);
  MEdRazem = Suma("MEdRazem", 5);
  LblWybrane = EtykietaOkna(this, PanFiltry, "LblWybrane", "Wartość pozycji wybranych:", 310, 30, nullptr);
  MEdWybrane = Suma("MEdWybrane", 27);
  // The label names the shortcut of the hidden Zbijac button, which toggles this checkbox.
  LblZbijac = EtykietaOkna(this, PanFiltry, "LblZbijac", "Ctrl+Z", 310, 54, nullptr);
  CbZbijac = new TCheckBox(this);
  CbZbijac->SetParent(PanFiltry);
  CbZbijac->SetName("CbZbijac");
  CbZbijac->SetCaption("Zbijać pozycje z tym samym towarem");
  CbZbijac->SetBounds(352, 52, 245, 19);

  struct TPrzycisk {
    const char *Nazwa, *Tekst;
    TShortCut Skrot;
    bool Widoczny;
  };
  // The dialog base has added the navigation buttons.
  for (const TPrzycisk& P : {TPrzycisk{"OK", "Wciągnij pozycje na dokument", ShortCut(VK_F2, TShiftState()), true},
                             TPrzycisk{"Anuluj", "Rezygnacja", ShortCut(VK_ESCAPE, TShiftState()), true},
                             TPrzycisk{"FiltrTowary", "FiltrTowary", ShortCut(VK_F10, TShiftState()), false},
                             TPrzycisk{"FiltrSpOpak", "FiltrSpOpak", ShortCut(VK_F11, TShiftState()), false},
                             TPrzycisk{"Wszystkie", "Zazn. wsz.", ShortCut(VK_INSERT, TShiftState()), true},
                             TPrzycisk{"Zadne", "Odzn. wsz.", ShortCut(VK_DELETE, TShiftState()), true},
                             TPrzycisk{"Zbijac", "Zbijac", ShortCut('Z', TShiftState() << ssCtrl), false}}) {
    // The hidden buttons exist only to carry the F10, F11 and Ctrl+Z shortcuts; PrzyciskKlikniety
    // dispatches on the names. OK also lists Enter, because Enter on the grid clicks OK.
    TMStatusButton* B = DodajPrzycisk(StatBar, P.Nazwa, P.Tekst, P.Skrot);
    B->SetVisible(P.Widoczny);
    if (std::string(P.Nazwa) == "OK") B->SetShortCutText("F2, Enter");
  }

  // One record per staged receipt line; Wybrana holds 1 for a chosen row and 0 otherwise.
  DSPozycje = new TMDataSet(this);
  DSPozycje->SetName("DSPozycje");
  for (auto [Nazwa, Typ] : {std::pair{"TowId", mftInteger}, std::pair{"TypTowaru", mftInteger},
                            std::pair{"Ilosc", mftExtended}, std::pair{"Stawka", mftInteger},
                            std::pair{"CenaNetto", mftExtended}, std::pair{"Netto", mftExtended},
                            std::pair{"Podatek", mftExtended}, std::pair{"CenaDomyslna", mftExtended},
                            std::pair{"CenaDet", mftExtended}, std::pair{"PoziomCen", mftInteger},
                            std::pair{"Wybrana", mftInteger}}) {
    TMField* F = DSPozycje->Fields()->Add();
    F->SetName(Nazwa);
    F->SetType(Typ);
  }
  // Opened before the lookups below, which cache the field objects.
  DSPozycje->Open();
  FTowId = DSPozycje->FieldByName("TowId");
  FTypTowaru = DSPozycje->FieldByName("TypTowaru");
  FIlosc = DSPozycje->FieldByName("Ilosc");
  FStawka = DSPozycje->FieldByName("Stawka");
  FCenaNetto = DSPozycje->FieldByName("CenaNetto");
  FNetto = DSPozycje->FieldByName("Netto");
  FPodatek = DSPozycje->FieldByName("Podatek");
  FCenaDomyslna = DSPozycje->FieldByName("CenaDomyslna");
  FCenaDet = DSPozycje->FieldByName("CenaDet");
  FPoziomCen = DSPozycje->FieldByName("PoziomCen");
  FWybrana = DSPozycje->FieldByName("Wybrana");
}

// ------------------------------------------------------------------ rows

bool TFmHLVImportParagonu::Wiersz(int r) {
  // Moves the shared cursor to row r. Out of range it returns false, and the getters below fall
  // back to -1 for the product, 1 for the price level and 0 for the rest.
  if (r < 0 || r >= GetIloscPozycji()) return false;
  DSPozycje->SetPosition(r);
  return true;
}

int TFmHLVImportParagonu::GetIloscPozycji() { return DSPozycje->GetCount(); }
int TFmHLVImportParagonu::GetTowId(int r) { return Wiersz(r) ? FTowId->GetAsInteger() : -1; }
int TFmHLVImportParagonu::GetTypTowaru(int r) { return Wiersz(r) ? FTypTowaru->GetAsInteger() : 0; }
long double TFmHLVImportParagonu::GetIlosc(int r) { return Wiersz(r) ? IloscZPola(FIlosc, true) : 0; }
short TFmHLVImportParagonu::GetStawka(int r) { return Wiersz(r) ? StawkaVatZPola(FStawka) : 0; }
long double TFmHLVImportParagonu::GetCenaNetto(int r) { return Wiersz(r) ? CenaZPola(FCenaNetto) : 0; }
long double TFmHLVImportParagonu::GetNetto(int r) { return Wiersz(r) ? KwotaZPola(FNetto, 2) : 0; }
long double TFmHLVImportParagonu::GetPodatek(int r) { return Wiersz(r) ? KwotaZPola(FPodatek, 2) : 0; }
long double TFmHLVImportParagonu::GetCenaDet(int r) { return Wiersz(r) ? CenaZPola(FCenaDet) : 0; }
long double TFmHLVImportParagonu::GetCenaDomyslna(int r) { return Wiersz(r) ? CenaZPola(FCenaDomyslna) : 0; }
int TFmHLVImportParagonu::GetPoziomCen(int r) { return Wiersz(r) ? FPoziomCen->GetAsInteger() : 1; }

// A negative quantity is never counted as chosen, whatever the stored flag.
bool TFmHLVImportParagonu::CzyWybrana(int r) {
  return Wiersz(r) && IloscZPola(FIlosc, true) >= 0 && FWybrana->GetAsInteger() != 0;
}

void TFmHLVImportParagonu::UstawWybrana(int r, bool wybrana) {
  // Stores 0 for a negative quantity even when asked to choose the row.
  if (Wiersz(r)) FWybrana->SetAsInteger(IloscZPola(FIlosc, true) >= 0 && wybrana ? 1 : 0);
}

// Appends a record and leaves the cursor on it, not chosen; UstawWyborDomyslny sets the starting
// choice later.
void TFmHLVImportParagonu::DodajWiersz(int towId, int typTowaru, long double ilosc, short stawka,
                                       long double cenaNetto, long double netto, long double podatek,
                                       long double cenaDomyslna, long double cenaDet, int poziomCen) {
  DSPozycje->Append();
  FTowId->SetAsInteger(towId);
  FTypTowaru->SetAsInteger(typTowaru);
  UstawIloscWPolu(FIlosc, ilosc);
  FStawka->SetAsInteger(stawka);
  UstawCeneWPolu(FCenaNetto, cenaNetto);
  UstawKwoteWPolu(FNetto, netto);
  UstawKwoteWPolu(FPodatek, podatek);
  UstawCeneWPolu(FCenaDomyslna, cenaDomyslna);
  UstawCeneWPolu(FCenaDet, cenaDet);
  FPoziomCen->SetAsInteger(poziomCen);
  FWybrana->SetAsInteger(0);
}

// ------------------------------------------------------------------ staging

void TFmHLVImportParagonu::WczytajParagonZKasy(int parId) {
  // Replaces the staged rows with the lines of one till receipt, read by its id.
  DSPozycje->Clear();
  auto Par = TDmHLVWDBase::Utworz<TDmHLVParagon>(Dokument->Wykazy);
  Par->Wczytaj(parId);
  if (TDmHLVPozycjePar* L = Par->GetPozycje()) {
    for (int I = 0; I < L->GetIloscPozycji(); ++I) {
      L->PrzejdzDoPozycji(I);
      const long double Q = L->GetIlosc();
      const int TowId = L->GetTowId();
      const short Stawka = L->GetStawka();
      // A negative line searches from the newest row back for the same product and rate with the
      // opposite quantity, compared to 3 places. For example, a row of 2 units and a line of -2
      // delete that row and add nothing. With no match, the negative line is added as a row that
      // cannot be chosen.
      if (Q < 0) {
        // A cancelling line takes away the latest line it cancels.
        int Znaleziony = -1;
        for (int R = GetIloscPozycji() - 1; R >= 0 && Znaleziony < 0; --R)
          if (GetTowId(R) == TowId && GetStawka(R) == Stawka && PorownajLiczby(3, GetIlosc(R), -Q) == 0)
            Znaleziony = R;
        if (Znaleziony >= 0) {
          DSPozycje->SetPosition(Znaleziony);
          DSPozycje->Delete();
          continue;
        }
      }
      // Line kinds 1 and 2 become product type 1, kind 3 becomes 2, and any other kind becomes 0;
      // WciagnijPozycje later replaces every type except 1 with the product's own type.
      const int Typ = L->GetTypPozPar();
      const long double Brutto = Zaokr(L->GetWartoscBrutto(), 2), Rabat = Zaokr(L->GetRabatKwot(), 2);
      // Tax is taken out of the rounded gross, and net is gross minus tax, so net plus tax equals
      // the gross exactly.
      const long double Podatek = Zaokr(VatOdBrutto(Stawka, Brutto), 2);
      // Unit price before discount: gross plus discount per unit through Iloraz, rounded to 2
      // places and turned into net. It fills both the default and the retail price, at price level
      // 1.
      const long double CenaDet = BruttoNaNetto(Stawka, Zaokr(Iloraz(Q, Brutto + Rabat), 2));
      DodajWiersz(TowId, Typ == 1 || Typ == 2 ? 1 : Typ == 3 ? 2 : 0, Q, Stawka,
                  BruttoNaNetto(Stawka, Zaokr(Iloraz(Q, Brutto), 2)), Brutto - Podatek, Podatek, CenaDet, CenaDet, 1);
    }
  }
  // A till receipt has one timestamp, which is both ends of the date range. The card code fills
  // both link texts, and the link number and date are reset.
  DataOd = DataDo = Par->GetDataCzas();
  NumeryParagonow = Trim(Par->GetCechyPar());
  PowiazanieTekst1 = PowiazanieTekst2 = Par->GetKodKarty();
  PowiazanieNumer = 0;
  PowiazanieData = 0;
}

// Adds the lines of one printer document to the staged rows. It returns false only when the user
// declines the re-import warning, and then adds nothing.
bool TFmHLVImportParagonu::DodajParagonZDrukarki(int dokId, bool laczIdentyczne) {
  auto Zrodlo = TDmHLVWDBase::Utworz<TDmHLVDokument>(Dokument->Wykazy);
  Zrodlo->Wczytaj(dokId);
  const int16_t Typ = Dokument->GetTypDok();
  // The type tested is the target document's, while the link text is read from the source receipt:
  // slot 22 for an invoice and 23 for a return. The warning defaults to No.
  if (Typ == TypFakturyDoParagonu || Typ == TypZwrotuDoParagonu) {
    const bool Faktura = Typ == TypFakturyDoParagonu;
    int32_t Id = -1;
    TDateTime Data = 0;
    std::string Numer;
    if (OdczytajPowiazanieZDokumentem(Id, Data, Numer, Zrodlo->GetTekst(Faktura ? TekstFaktury : TekstZwrotu))) {
      const std::string Dokad = Faktura ? "fakturę" : "dokument zwrotu";
      const std::string Tekst = "Paragon " + Zrodlo->GetNrDok() + " został już wciągnięty na " + Dokad +
                                "\r\nnr '" + Numer + "' z dnia " + TdtTools(Data).ToString(fmt4YDate) +
                                ".\r\nCzy na pewno wciągnąć ten paragon na " +
                                (Faktura ? "fakturę" : "dokument zwrotu do paragonu") + " ?";
      if (Application->MessageBox(Tekst, Faktura ? "Już była faktura do paragonu" : "Już był zwrot do paragonu",
                                  MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return false;
    }
  }
  TDmHLVPozycjeDok* L = Zrodlo->GetPozycje();
  for (int I = 0; I < L->GetIloscPozycji(); ++I) {
    L->PrzejdzDoPozycji(I);
    const long double Q = L->GetIlosc();
    // Zero-quantity lines are skipped.
    if (Q == 0) continue;
    const int TowId = L->GetTowId(), TypTowaru = L->GetTypTowaru(), Poziom = L->GetPoziomCen();
    const short Stawka = L->GetStawka();
    const long double C = L->GetCenaPoRab(), CenaDomyslna = L->GetCenaDomyslna(), CenaDet = L->GetCenaDet();
    long double Netto = 0, Podatek = 0;
    // The line computes its own net and tax.
    L->ObliczNettoIPodatek(Netto, Podatek, 0);
    int Zgodny = -1;
    // Merging happens only on multi-receipt imports. A match needs the same product, type, rate
    // and price level, the three prices equal to 4 places, and quantities of the same sign, so a
    // return never merges into a sale.
    if (laczIdentyczne)
      for (int R = 0; R < GetIloscPozycji() && Zgodny < 0; ++R)
        if (GetTowId(R) == TowId && GetTypTowaru(R) == TypTowaru && GetStawka(R) == Stawka &&
            GetPoziomCen(R) == Poziom && Zaokr(GetCenaNetto(R) - C, 4) == 0 &&
            Zaokr(GetCenaDomyslna(R) - CenaDomyslna, 4) == 0 && Zaokr(GetCenaDet(R) - CenaDet, 4) == 0 &&
            (GetIlosc(R) >= 0) == (Q >= 0))
          Zgodny = R;
    if (Zgodny >= 0) {
      DSPozycje->SetPosition(Zgodny);
      // The cursor is still on the matched row, because SetPosition was its last move. For
      // example, a row of 2 units at 10.00 net plus a line of 1 unit at 5.00 gives 3 units at
      // 15.00.
      UstawIloscWPolu(FIlosc, Zaokr(IloscZPola(FIlosc, true) + Q, 3));
      UstawKwoteWPolu(FNetto, Zaokr(KwotaZPola(FNetto, 2) + Netto, 2));
      UstawKwoteWPolu(FPodatek, Zaokr(KwotaZPola(FPodatek, 2) + Podatek, 2));
    } else {
      DodajWiersz(TowId, TypTowaru, Q, Stawka, C, Netto, Podatek, CenaDomyslna, CenaDet, Poziom);
    }
  }
  const TDateTime Data = Zrodlo->GetData();
  // A date below 0.1 counts as unset, so the first receipt sets both ends. Later receipts only
  // widen the range; receipts on day 10 and then day 8 give the range 8 to 10.
  if (DataOd < 0.1 || DataDo < 0.1) {
    DataOd = DataDo = Data;
  } else {
    if (Data < DataOd) DataOd = Data;
    if (Data > DataDo) DataDo = Data;
  }
  // Receipt numbers are joined with ", " in the order they are added.
  if (!Trim(NumeryParagonow).empty()) NumeryParagonow += ", ";
  NumeryParagonow += Trim(Zrodlo->GetNrDok());
  // The largest percentage discount of the added receipts is kept; WciagnijPozycje applies it to
  // printer imports that are not returns.
  if (Zrodlo->GetRabatProc() > MaxRabatProc) MaxRabatProc = Zrodlo->GetRabatProc();
  std::string T1, T2;
  int N = 0;
  TDateTime D = 0;
  // Each receipt that carries a link overwrites the stored parts, so the last such receipt wins.
  if (OdczytajPowiazanieParagonu(Zrodlo->GetTekst(TekstPowiazania), T1, T2, N, D)) {
    PowiazanieTekst1 = T1;
    PowiazanieTekst2 = T2;
    PowiazanieNumer = N;
    PowiazanieData = D;
  }
  return true;
}

// Sets the merge checkbox from its parameter, then chooses each row with a non-negative quantity.
// Packaging rows (type 1) are chosen only when the packaging parameter for a return, or for any
// other type, is nonzero.
void TFmHLVImportParagonu::UstawWyborDomyslny() {
  TDmHLVWDWykazy* W = Dokument->Wykazy;
  const bool Opakowania =
      Parametr(W, Dokument->GetTypDok() == TypZwrotuDoParagonu ? ParOpakNaZwrot : ParOpakNaFakt) != 0;
  CbZbijac->SetChecked(Parametr(W, ParZbijac) != 0);
  for (int R = 0; R < GetIloscPozycji(); ++R) {
    DSPozycje->SetPosition(R);
    const bool Wybrana = IloscZPola(FIlosc, true) >= 0 && (FTypTowaru->GetAsInteger() != 1 || Opakowania);
    FWybrana->SetAsInteger(Wybrana ? 1 : 0);
  }
}

// Appends each chosen row to the document's lines, then updates the document's receipt numbers,
// link text and discount. With no chosen row it shows a message and returns false. One product
// object is reused and reloaded only when the product id changes.
bool TFmHLVImportParagonu::WciagnijPozycje() {
  const int16_t Typ = Dokument->GetTypDok();
  const bool Zwrot = Typ == TypZwrotuDoParagonu, Reklamacja = Typ == TypReklamacji;
  const bool Zbijac = CbZbijac->Checked();
  TDmHLVPozycjeDok* L = Dokument->GetPozycje();
  auto Towar = TDmHLVWDBase::Utworz<TDmHLVTowar>(Dokument->Wykazy);
  TQelIntegerIndex Typy(100);
  auto MiejTowar = [&](int towId) {
    if (Towar->CzyNowy() || Towar->GetId() != towId) Towar->Wczytaj(towId);
  };
  bool Byla = false;
  for (int R = 0; R < GetIloscPozycji(); ++R) {
    if (!CzyWybrana(R)) continue;
    Byla = true;
    const int TowId = GetTowId(R);
    int TypTow = GetTypTowaru(R);
    long double Q = GetIlosc(R), Netto = GetNetto(R), Podatek = GetPodatek(R);
    const short Stawka = GetStawka(R);
    const long double CenaDet = GetCenaDet(R), CenaDomyslna = GetCenaDomyslna(R);
    const int Poziom = GetPoziomCen(R);
    // A till line knows only goods, packaging or service; the product says which.
    if (!ZDrukarki && TypTow != 1 && !Typy.Contains(TowId, TypTow)) {
      MiejTowar(TowId);
      TypTow = Towar->GetTypTowaru();
      Typy.Add(TowId, TypTow);
    }
    bool Polaczona = false;
    // With merging on, the row joins the first document line with the same product, rate and type.
    // Quantities are summed to 3 places, net and tax to 5; the loop then stops with the document
    // cursor on that line, so the values set below replace that line's values. For example, a line
    // of 1 unit at 4.00 net and 0.92 tax plus a row of 2 units at 8.00 and 1.84 gives 3 units at
    // 12.00 and 2.76.
    if (Zbijac)
      for (int I = 0; I < L->GetIloscPozycji() && !Polaczona; ++I) {
        L->PrzejdzDoPozycji(I);
        if (L->GetTowId() != TowId || L->GetStawka() != Stawka || L->GetTypTowaru() != TypTow) continue;
        long double N = 0, P = 0;
        L->ObliczNettoIPodatek(N, P, 0);
        Q = Zaokr(L->GetIlosc() + Q, 3);
        Netto = Zaokr(N + Netto, 5);
        Podatek = Zaokr(P + Podatek, 5);
        Polaczona = true;
      }
    // A new line is of position type 1 for a return and 0 otherwise. For a return, Identyfikator2
    // keeps the quantity in thousandths, so 1.5 units give 1500.
    if (!Polaczona) {
      MiejTowar(TowId);
      L->DodajPozycje(TowId);
      L->SetTypPoz(Zwrot ? 1 : 0);
      L->UstawDaneTowaru(Towar.get(), Dokument->GetMagId(), false);
      L->SetTypTowaru(static_cast<int8_t>(TypTow));
      L->SetStawka(Stawka);
      L->SetCenaDet(CenaDet);
      L->UstawCeneDomyslna(static_cast<int8_t>(Poziom), CenaDomyslna);
      if (Zwrot) L->GetDodatkoweDane()->Identyfikator2 = static_cast<int32_t>(Zaokr(Q * 1000, 0));
    }
    // The value comes from the row's net plus tax, converted through BruttoNaNetto at the row's
    // rate; the unit price is that value per unit through Iloraz.
    const long double Wartosc = BruttoNaNetto(Stawka, Netto + Podatek);
    L->UstawPozycjeWartosc(Iloraz(Q, Wartosc), Wartosc, Q, 0, 0);
  }
  // Frees the product object before the message box may show.
  Towar.reset();
  if (!Byla) {
    Application->MessageBox("Nie ma ani jednej pozycji paragonu, którą możnaby wciągnąć na dokument !",
                            "Wciąganie paragonu na dokument", MB_OK | MB_ICONWARNING);
    return false;
  }
  // Appends the receipt numbers to the document's numbers text, except for complaints from a
  // printer. A result of 256 characters or more is cut to 252, trimmed and ended with "...", so it
  // stays under 256.
  if (!Trim(NumeryParagonow).empty() && !(Reklamacja && ZDrukarki)) {
    std::string T = Trim(Dokument->GetTekst(TekstNumerow));
    if (!T.empty()) T += ", ";
    T += Trim(NumeryParagonow);
    if (T.size() >= 256) T = Trim(T.substr(0, 252)) + "...";
    Dokument->UstawTekst(TekstNumerow, T);
  }
  // Every type except a complaint gets its link text rebuilt from the stored parts.
  if (!Reklamacja)
    Dokument->UstawTekst(TekstPowiazania, ZbudujPowiazanieParagonu(PowiazanieTekst1, PowiazanieTekst2,
                                                                   PowiazanieNumer, PowiazanieData));
  if (ZDrukarki && !Zwrot) Dokument->SetRabatProc(MaxRabatProc);
  return true;
}

// ------------------------------------------------------------------ window

bool TFmHLVImportParagonu::Pokaz(int kasaId, int tryb) {
  // Fills the description panel and runs the window modally. A mode above 1 enables line
  // selection. Returns true only when OK closed the window, that is after WciagnijPozycje
  // succeeded.
  GrPozycje->SetImages(Dokument->Wykazy->ImLWykazy);
  WyborPozycji = tryb > 1;
  LblUrzadzenie->SetCaption(ZDrukarki ? "Drukarka:" : "Kasa:");
  const int16_t Typ = Dokument->GetTypDok();
  SetCaption(Typ == TypZwrotuDoParagonu ? "Import paragonu fiskalnego na dokument zwrotu"
             : Typ == TypReklamacji     ? "Import paragonu fiskalnego na dokument reklamacji"
                                        : "Import paragonu fiskalnego na fakturę");
  std::string Urzadzenie;
  // A negative device id leaves the device box empty; an id with no Kasa row raises EHLVWDError
  // 2001.
  if (kasaId >= 0) {
    TZapytanieSlownika Q(Dokument->Wykazy->BazaDanych, true);
    if (!Q.CzyJestWiersz("select Numer, Nazwa from Kasa where KasaId = " + IntToStr(kasaId)))
      throw EHLVWDError(2001, "");
    Urzadzenie = "[" + IntToStr(Q.Pole("Numer")->GetAsInteger()) + "] " + Trim(Q.Pole("Nazwa")->GetAsString());
  }
  StUrzadzenie->SetCaption(Urzadzenie);
  std::string Data = TdtTools(DataOd).ToString(fmt4YDate);
  // A range is shown only when DataOd falls on an earlier day than DataDo.
  if (TdtTools(DataOd).DateCompare(DataDo) < 0) Data += " - " + TdtTools(DataDo).ToString(fmt4YDate);
  StData->SetCaption(Data);
  StCechy->SetCaption(NumeryParagonow);
  // The layout is loaded before the controls are filled and saved after the window closes,
  // whatever the result.
  WczytajUstawienia(KluczOkna, nullptr);
  DaneDoKontrolek();
  // Only a shown window can focus its grid, where Enter and the keys work.
  OnShow = [this](TObject*) { AktywujKontrolke(GrPozycje); };
  const bool Wynik = ShowModal() == mrOk;
  ZapiszUstawienia(KluczOkna, nullptr);
  return Wynik;
}

void TFmHLVImportParagonu::GrPozycjeGetText(TObject*, int ACol, int ARow, std::string& Txt) {
  Txt.clear();
  // Columns are resolved through the active sections, so the texts follow the sections the header
  // currently shows.
  if (!Wiersz(ARow) || ACol < 0 || ACol >= HdPozycje->GetActiveSectionCount()) return;
  const std::string Kolumna = HdPozycje->GetActiveSections(ACol)->Name();
  if (Kolumna == "LP") {
    Txt = IntToStr(ARow + 1);
  } else if (Kolumna == "Towar") {
    // The name comes from the shared product buffer, locked on the row's product. Printer imports
    // show the full name and till imports the short one.
    THLVBuforTowarow* B = Dokument->Wykazy->BuforTowarow.Utworzony();
    try {
      {
        // The lock lives only for the inner block, so it is released before the catch runs.
        THLVBlokadaBufora Blokada = B->ZablokujNaTowarze(GetTowId(ARow));
        Txt = Trim(B->Towary()->FieldByName(ZDrukarki ? "Nazwa" : "Skrot")->GetAsString());
      }
    } catch (const Exception&) {
      // A product the buffer lacks shows no name.
      Txt.clear();
    }
  } else if (Kolumna == "Cena") {
    // The stored net price is shown as gross at the row's rate.
    Txt = CenaNettoNaTekstBrutto(GetStawka(ARow), true, GetCenaNetto(ARow));
  } else if (Kolumna == "Ilosc") {
    Txt = IloscNaTekst(3, true, GetIlosc(ARow));
  } else if (Kolumna == "Wartosc") {
    Txt = KwotaNaTekst(true, GetNetto(ARow) + GetPodatek(ARow));
  }
}

void TFmHLVImportParagonu::GrPozycjeGetEditStyle(TObject*, int ACol, int, TMEditStyle& Styl, bool& Wolno) {
  // Column 0 shows a checkbox on its left; no cell can be edited.
  Styl = ACol == 0 ? mesLeftCheck : mesStatic;
  Wolno = false;
}

void TFmHLVImportParagonu::GrPozycjeGetCheckState(TObject*, int, int ARow, bool& Checked, bool& Enabled) {
  Checked = CzyWybrana(ARow);
  // The checkbox can be clicked only with selection on and a non-negative quantity.
  Enabled = Wiersz(ARow) && WyborPozycji && GetIlosc(ARow) >= 0;
}

// Sets the row's choice, then refreshes the filter checkbox of the row's class, the grid and the
// chosen total.
void TFmHLVImportParagonu::GrPozycjeButtonClick(TObject*, int, int ARow, bool& Down) {
  if (!Wiersz(ARow) || GetIlosc(ARow) < 0 || !WyborPozycji) return;
  UstawWybrana(ARow, Down);
  DaneDoKontrolki(GetTypTowaru(ARow) == 1 ? CbFiltrSpOpak : CbFiltrTowary);
  DaneDoKontrolki(GrPozycje);
  DaneDoKontrolki(MEdWybrane);
}

void TFmHLVImportParagonu::GrPozycjeGetColors(TObject*, int, int ARow, TColor&, TColor& Tekst, bool Podswietlony) {
  // Rows that are not chosen get grey text, in a lighter grey when highlighted.
  if (!CzyWybrana(ARow)) Tekst = Podswietlony ? RGB(192, 192, 192) : clGrayText;
}

void TFmHLVImportParagonu::GrPozycjeGetImages(TObject*, int ARow, int&, int&, int& Pic, int&) {
  const int Typ = GetTypTowaru(ARow);
  // Picture 6 for type 1, 7 for types 2 and 3, and 5 otherwise, from the image list set in Pokaz.
  Pic = Typ == 1 ? 6 : Typ == 2 || Typ == 3 ? 7 : 5;
}

void TFmHLVImportParagonu::GrPozycjeKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  // Keys act only with selection on and without Alt or Ctrl.
  if (Shift.Contains(ssAlt) || Shift.Contains(ssCtrl) || !WyborPozycji) return;
  const bool Zmiana = Shift.Contains(ssShift);
  if (Key == VK_ADD || Key == VK_SUBTRACT) {
    // With Shift, plus and minus act as the all and none buttons. Alone, they choose or clear the
    // current row and move down one row. Key is zeroed so the grid does not handle it again.
    if (Zmiana) {
      PrzyciskKlikniety(StatBar->FindButton(Key == VK_ADD ? "Wszystkie" : "Zadne"), true, true);
    } else {
      const int R = GrPozycje->GetSelRow();
      bool Down = Key == VK_ADD;
      GrPozycjeButtonClick(GrPozycje, 0, R, Down);
      GrPozycje->InvalidateRowEx(R);
      if (R + 1 < GrPozycje->Rows()) GrPozycje->SetSelRow(R + 1);
    }
    Key = 0;
  } else if (Key == VK_MULTIPLY && !Zmiana) {
    // Star inverts the choice of every row with a non-negative quantity.
    for (int R = 0; R < GetIloscPozycji(); ++R)
      if (GetIlosc(R) >= 0) UstawWybrana(R, !CzyWybrana(R));
    OdswiezPoZmianie();
    Key = 0;
  }
}

bool TFmHLVImportParagonu::WKlasie(int r, bool opakowania) {
  // A row is in the packaging class when it is type 1 and in the other class otherwise; negative
  // rows are in neither.
  return GetIlosc(r) >= 0 && (GetTypTowaru(r) == 1) == opakowania;
}

// If every row of the class is chosen, clears them all; otherwise chooses them all. For example, 3
// of 5 chosen gives all 5, and 5 of 5 gives none. An empty class is left as is.
void TFmHLVImportParagonu::PrzelaczKlase(bool opakowania) {
  int J = 0, I = 0;
  for (int R = 0; R < GetIloscPozycji(); ++R)
    if (WKlasie(R, opakowania)) {
      ++J;
      if (CzyWybrana(R)) ++I;
    }
  if (J > 0)
    for (int R = 0; R < GetIloscPozycji(); ++R)
      if (WKlasie(R, opakowania)) UstawWybrana(R, I < J);
  DaneDoKontrolki(GrPozycje);
  DaneDoKontrolki(MEdWybrane);
}

void TFmHLVImportParagonu::CbFiltrTowaryClick(TObject*) {
  // Clicks caused by SetState inside OdswiezFiltr are ignored. After a real click, the box is
  // redrawn from the rows, so its state always follows the rows rather than the click.
  if (OdswiezanieFiltrow) return;
  if (WyborPozycji) PrzelaczKlase(false);
  DaneDoKontrolki(CbFiltrTowary);
}

void TFmHLVImportParagonu::CbFiltrSpOpakClick(TObject*) {
  if (OdswiezanieFiltrow) return;
  if (WyborPozycji) PrzelaczKlase(true);
  DaneDoKontrolki(CbFiltrSpOpak);
}

void TFmHLVImportParagonu::OdswiezFiltr(bool opakowania) {
  TCheckBox* Box = opakowania ? CbFiltrSpOpak : CbFiltrTowary;
  // ScopeExit resets the guard even if counting throws.
  OdswiezanieFiltrow = true;
  {
    auto Sprzatanie = ScopeExit([&] { OdswiezanieFiltrow = false; });
    int S = 0, J = 0;
    for (int R = 0; R < GetIloscPozycji(); ++R)
      if (WKlasie(R, opakowania)) {
        ++S;
        if (CzyWybrana(R)) ++J;
      }
    // No chosen row shows unchecked, some show grayed, and all show checked; an empty class shows
    // unchecked. The counter reads chosen/all, as in 2/5.
    Box->SetState(J == 0 ? cbUnchecked : J < S ? cbGrayed : cbChecked);
    (opakowania ? LblFiltrSpOpak : LblFiltrTowary)->SetEnabled(WyborPozycji);
    (opakowania ? LblLicznikSpOpak : LblLicznikTow)->SetCaption(IntToStr(J) + "/" + IntToStr(S));
  }
  Box->SetTabStop(false);
  // Focus goes back to the grid after a filter change, where the keys work.
  AktywujKontrolke(GrPozycje);
}

void TFmHLVImportParagonu::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == GrPozycje) {
    GrPozycje->SetRows(GetIloscPozycji());
    GrPozycje->Invalidate();
  } else if (Kontrolka == CbFiltrTowary) {
    // Guarded so that a refresh started inside OdswiezFiltr does not recurse.
    if (!OdswiezanieFiltrow) OdswiezFiltr(false);
  } else if (Kontrolka == CbFiltrSpOpak) {
    if (!OdswiezanieFiltrow) OdswiezFiltr(true);
    // Negative rows cannot be chosen, so their counter always reads 0 out of their count.
    int Zwroty = 0;
    for (int R = 0; R < GetIloscPozycji(); ++R)
      if (GetIlosc(R) < 0) ++Zwroty;
    LblLicznikZwOpak->SetCaption("0/" + IntToStr(Zwroty));
  } else if (Kontrolka == MEdRazem || Kontrolka == MEdWybrane) {
    Kontrolka->Invalidate();
  }
  TFmHLVWDDlgBase::DaneDoKontrolki(Kontrolka);
}

long double TFmHLVImportParagonu::Suma(bool tylkoWybrane) {
  long double S = 0;
  for (int R = 0; R < GetIloscPozycji(); ++R)
    if (!tylkoWybrane || CzyWybrana(R)) S = Zaokr(S + GetNetto(R) + GetPodatek(R), 2);
  return S;
}

void TFmHLVImportParagonu::TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) {
  // Both total editors take their text from Suma; only MEdWybrane counts the chosen rows alone.
  if (Edytor == MEdRazem || Edytor == MEdWybrane) Tekst = KwotaNaTekst(DoWyswietlenia, Suma(Edytor == MEdWybrane));
  TFmHLVWDDlgBase::TekstEdytora(Tekst, Edytor, DoWyswietlenia);
}

void TFmHLVImportParagonu::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  // Enter never moves focus by itself: on the grid it clicks OK, and anywhere else it returns
  // focus to the grid.
  Dalej = false;
  if (Kontrolka == GrPozycje)
    PrzyciskKlikniety(StatBar->FindButton("OK"), true, true);
  else
    AktywujKontrolke(GrPozycje);
  TFmHLVWDDlgBase::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
}

void TFmHLVImportParagonu::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  // The all and none buttons are enabled only with selection on and the grid focused.
  const bool Wolno = WyborPozycji && AktywnaKontrolka() == GrPozycje;
  for (const char* N : {"Wszystkie", "Zadne"})
    if (TMStatusButton* B = Pasek->FindButton(N)) B->SetEnabled(Wolno);
  TFmHLVWDDlgBase::UstawPrzyciski(Pasek);
}

void TFmHLVImportParagonu::ZaznaczWszystkie(bool wybrana) {
  // Negative rows are skipped; UstawWybrana would clear them anyway.
  for (int R = 0; R < GetIloscPozycji(); ++R)
    if (GetIlosc(R) >= 0) UstawWybrana(R, wybrana);
  OdswiezPoZmianie();
}

// Refreshes both filter checkboxes, the grid and the chosen total after a bulk change.
void TFmHLVImportParagonu::OdswiezPoZmianie() {
  DaneDoKontrolki(CbFiltrTowary);
  DaneDoKontrolki(CbFiltrSpOpak);
  DaneDoKontrolki(GrPozycje);
  DaneDoKontrolki(MEdWybrane);
}

bool TFmHLVImportParagonu::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  // When the call is not allowed, every one of this window's buttons is refused.
  for (const char* N : {"OK", "Anuluj", "FiltrTowary", "FiltrSpOpak", "Wszystkie", "Zadne", "Zbijac"})
    if (Przycisk->HasName(N) && !Dozwolony) return false;
  if (Przycisk->HasName("OK")) {
    // OK closes only when the pull succeeds, so after the "no lines" message the window stays
    // open.
    if (WciagnijPozycje()) SetModalResult(mrOk);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    SetModalResult(mrCancel);
    return true;
  }
  if (Przycisk->HasName("FiltrTowary") || Przycisk->HasName("FiltrSpOpak")) {
    // Without selection on, the filter and all/none buttons report false and change nothing.
    if (!WyborPozycji) return false;
    if (Przycisk->HasName("FiltrTowary"))
      CbFiltrTowaryClick(CbFiltrTowary);
    else
      CbFiltrSpOpakClick(CbFiltrSpOpak);
    return true;
  }
  if (Przycisk->HasName("Wszystkie") || Przycisk->HasName("Zadne")) {
    if (!WyborPozycji) return false;
    ZaznaczWszystkie(Przycisk->HasName("Wszystkie"));
    return true;
  }
  if (Przycisk->HasName("Zbijac")) {
    CbZbijac->SetChecked(!CbZbijac->Checked());
    return true;
  }
  // Any other button, such as the navigation buttons, goes to the base dialog.
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

// ------------------------------------------------------------------ entry points

namespace {

// Shows the window for a mode above 0, else pulls at once.
bool Zakoncz(TFmHLVImportParagonu& okno, int kasaId, int tryb) {
  return tryb > 0 ? okno.Pokaz(kasaId, tryb) : okno.WciagnijPozycje();
}

}  // namespace

// Imports one receipt: a till receipt read by id, or a printer document. Declining the re-import
// warning ends in Abort, the silent exception. The mode is read from the document before the rows
// are staged.
bool ImportujParagonNaDokument(TDmHLVDokument* dokument, int id, bool zDrukarki, int kasaId) {
  std::unique_ptr<TFmHLVImportParagonu> Okno(new TFmHLVImportParagonu(nullptr, dokument));
  const int Tryb = TrybOkna(dokument);
  Okno->ZDrukarki = zDrukarki;
  Okno->DSPozycje->Clear();
  if (!zDrukarki)
    Okno->WczytajParagonZKasy(id);
  else if (!Okno->DodajParagonZDrukarki(id, false))
    Abort();
  Okno->UstawWyborDomyslny();
  return Zakoncz(*Okno, kasaId, Tryb);
}

// Imports several printer receipts, merging identical lines. Ids are added in ascending order, so
// numbers and merged rows follow id order. Receipts the user declines are removed from the
// caller's set; if none remain, it returns false without showing the window.
bool ImportujParagonyNaDokument(TDmHLVDokument* dokument, TQelSetOfIntegers* dokIds, int kasaId) {
  std::unique_ptr<TFmHLVImportParagonu> Okno(new TFmHLVImportParagonu(nullptr, dokument));
  const int Tryb = TrybOkna(dokument);
  Okno->ZDrukarki = true;
  Okno->DSPozycje->Clear();
  std::vector<int> Ids;
  for (int I = 0; I < dokIds->GetCount(); ++I) Ids.push_back(dokIds->GetValues(I));
  std::sort(Ids.begin(), Ids.end());
  for (int Id : Ids)
    if (!Okno->DodajParagonZDrukarki(Id, true)) dokIds->Remove(Id);
  Okno->UstawWyborDomyslny();
  if (dokIds->GetIsEmpty()) return false;
  return Zakoncz(*Okno, kasaId, Tryb);
}
