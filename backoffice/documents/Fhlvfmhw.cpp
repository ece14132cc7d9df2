/*
 * Edits one price-schedule entry held as a pair of purchase and sales entries
 * (THLVParaWpisowHarm). The header fields are the name, kind, periods, shops and lock option, and
 * below them is a grid of products and their prices. The constructor builds every control in code
 * and wires the grid's callbacks to FPara (product order, marks, period times) and to FSiatka
 * (cell text, editability, sorting). The DaneDoKontrolki and KontrolkaDoDanych overrides carry
 * values between FPara and one control at a time, and OdswiezOkres, UlozNaglowek and
 * OdswiezBlokady redraw the controls that depend on a change. Status-bar buttons are declared in
 * the constructor, shown by UstawPrzyciski, enabled by CzyPrzyciskWlaczony and run by
 * PrzyciskKlikniety; changes to the product list end in PoZmianieTowarow.
 */
#include "backoffice/documents/Fhlvfmhw.h"

#include "backoffice/dictionaries/articles/Fhlvfmar.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Dhlvokhw.h"
#include "backoffice/documents/Dhlvhgcz.h"
#include "backoffice/documents/Fhlvhgcz.h"
#include "backoffice/documents/Fhlvhgmz.h"
#include "backoffice/documents/Fhlvpwpr.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "backoffice/framework/Fhlvwyk1.h"
#include "backoffice/framework/Fkolkonf.h"
#include "library/controls/Cfgparam.h"
#include "library/print/Mprinter.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/vcl/Buttons.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Msection.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Design of one price-grid column: the section name, which RodzajSekcjiCen turns into a column
// kind; the title; the width; and, in Widoczna, whether the section starts active.
struct TSekcjaCen {
  const char* Nazwa;
  const char* Tytul;
  int Rozmiar;
  bool Prawa, Widoczna;
};
// The designed column order. The entries with Widoczna false (CKU, retail margin, wholesale
// discount, night surcharge) start inactive and can be switched on through KonfigurujKolumnyCen.
const TSekcjaCen SekcjeCen[] = {
    {"Lp", "Lp", 80, true, true},           {"Nazwa", "Nazwa", 170, false, true},
    {"Kod", "Kod", 90, false, true},        {"CKU", "CKU", 100, false, false},
    {"AktZak", "Akt c. zak.", 75, true, true}, {"AktDet", "Akt. c. det.", 80, true, true},
    {"CenaZak", "C. zakupu", 85, true, true}, {"MarzaDet", "Marża det.", 80, true, false},
    {"RabatHurt", "Rabat hurt.", 80, true, false}, {"NarzutNoc", "Narzut noc.", 80, true, false},
    {"CenaDet", "C. detaliczna", 85, true, true}, {"CenaHurt", "C. hurtowa", 85, true, true},
    {"CenaDod", "C. dodatkowa", 85, true, true}, {"CenaNoc", "C. nocna", 85, true, true},
};
// Text of the extra last row, which exists only while the header can be edited
// (UstawLiczbeWierszy). It is shown only in the column of kind 0.
const char* const DodajTowary = "<dodaj towary>";
// Font colours of that row for OnGetColors: the darker green when the row is not highlighted, lime
// when it is.
const TColor ZielonyDodaj = static_cast<TColor>(0x008000);
const TColor LimonkaDodaj = static_cast<TColor>(0x00FF00);
// Colours as BGR values of the platform.
TColor Kolor(int rgb) { return static_cast<TColor>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF)); }

}  // namespace

// FSiatka is built on *FPara, so FPara must already exist when the initializer list reaches
// FSiatka.
TFmHLVFormularzHarmWpisu::TFmHLVFormularzHarmWpisu(TComponent* owner, TDmHLVHarmWpis* element)
    : TFmHLVFormularzElementu(owner, element),
      FPara(std::make_unique<THLVParaWpisowHarm>(element)),
      FSiatka(std::make_unique<THLVSiatkaCenHarm>(*FPara)) {
  SetName("FmHLVFormularzHarmWpisu");
  FListaEDI = std::make_unique<TStringList>();
  SetClientWidth(760);
  SetClientHeight(480);
  // Every header control's change events are forwarded with their sender to ZmianaKontrolki
  // through this one handler.
  auto Zmiana = [this](TObject* S) { ZmianaKontrolki(S); };
  EdNazwa = new TEdit(this);
  EdNazwa->SetParent(this);
  EdNazwa->SetName("EdNazwa");
  EdNazwa->SetBounds(110, 8, 260, 21);
  EdNazwa->SetMaxLength(40);
  EdNazwa->SetTabStop(true);
  EdNazwa->OnExit = Zmiana;
  // The first two labels stand beside the form's picture in the top left corner.
  EtykietaOkna(this, this, "LblNazwa", "Nazwa:", 46, 11, EdNazwa);
  // Item 0 is a one-off change and item 1 a promotion. DaneDoKontrolki selects the item from
  // CzyPromocja, and KontrolkaDoDanych writes back ItemIndex() == 1 through UstawCharakter.
  CbTyp = new THLVComboBox(this);
  CbTyp->SetParent(this);
  CbTyp->SetName("CbTyp");
  CbTyp->SetStyle(csOwnerDrawFixed);
  CbTyp->SetBounds(110, 35, 260, 21);
  CbTyp->Items()->Add("jednorazowa zmiana cen");
  CbTyp->Items()->Add("tymczasowe ceny (promocja)");
  CbTyp->SetTabStop(true);
  CbTyp->OnCloseUp = Zmiana;
  CbTyp->OnExit = Zmiana;
  EtykietaOkna(this, this, "LblTyp", "Typ wpisu:", 46, 38, CbTyp);
  // A caption starting with 'Z' (ZAKUPU) gets width 81 and any other caption 105. UlozNaglowek
  // restores these same widths when a box is not narrowed.
  auto Pole = [&](const char* Nazwa, const char* Tekst, int X) {
    auto* C = new TCheckBox(this);
    C->SetParent(this);
    C->SetName(Nazwa);
    C->SetCaption(Tekst);
    C->SetBounds(X, 64, Tekst[0] == 'Z' ? 81 : 105, 21);
    C->SetTabStop(true);
    C->OnClick = Zmiana;
    return C;
  };
  EtykietaOkna(this, this, "LblCeny", "Ceny:", 8, 66, nullptr);
  CbZakupu = Pole("CbZakupu", "ZAKUPU", 110);
  CbSprzedazy = Pole("CbSprzedazy", "SPRZEDAŻY", 200);
  // These labels sit 18 px to the right of each box, over its caption. They are shown only when
  // UlozNaglowek shrinks a ticked, disabled box to its bare square.
  LblZakupu = EtykietaOkna(this, this, "LblZakupu", "ZAKUPU", 128, 66, nullptr);
  LblSprzedazy = EtykietaOkna(this, this, "LblSprzedazy", "SPRZEDAŻY", 218, 66, nullptr);
  auto Data = [&](const char* Nazwa, int X, int Y) {
    auto* D = new TDateTimePicker(this);
    D->SetParent(this);
    D->SetName(Nazwa);
    D->SetBounds(X, Y, 100, 21);
    D->SetTabStop(true);
    D->OnExit = Zmiana;
    D->OnCloseUp = Zmiana;
    return D;
  };
  // Two-digit up-down editors for an hour or a minute. Their text comes from FPara through
  // TekstEdytora, and PoleOkresu tells which part of which period each editor holds.
  auto Czas = [&](const char* Nazwa, int X, int Y) {
    auto* E = new TMEditor(this);
    E->SetParent(this);
    E->SetName(Nazwa);
    E->SetEditStyle(mesUpDown);
    E->EditLimit = 2;
    E->SetAlignment(maRightBottom);
    E->SetBounds(X, Y, 40, 21);
    E->SetTabStop(true);
    E->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) { MEditorAcceptText(S, C, R, V, I); };
    E->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetEditText(S, C, R, T); };
    E->OnGetText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetText(S, C, R, T); };
    return E;
  };
  // The row at y 91 holds the purchase period, or the period of the whole entry. The row at y 115
  // holds the sales period and appears only when both price sides are on.
  LblOd = EtykietaOkna(this, this, "LblOd", "Okres promocji od:", 8, 94, nullptr);
  DtpOdDaty = Data("DtpOdDaty", 176, 91);
  MEdOdGodz = Czas("MEdOdGodz", 280, 91);
  MEdOdMin = Czas("MEdOdMin", 328, 91);
  LblOdSep = EtykietaOkna(this, this, "LblOdSep", ":", 322, 94, nullptr);
  LblDo = EtykietaOkna(this, this, "LblDo", "do:", 382, 94, nullptr);
  LblDoSep = EtykietaOkna(this, this, "LblDoSep", ":", 554, 94, nullptr);
  DtpDoDaty = Data("DtpDoDaty", 408, 91);
  MEdDoGodz = Czas("MEdDoGodz", 512, 91);
  MEdDoMin = Czas("MEdDoMin", 560, 91);
  // When this box is ticked, DaneDoKontrolki disables the sales-period controls and greys their
  // labels.
  CbOkresCenSp = new TCheckBox(this);
  CbOkresCenSp->SetParent(this);
  CbOkresCenSp->SetName("CbOkresCenSp");
  CbOkresCenSp->SetCaption("taki sam dla cen sp.:");
  CbOkresCenSp->SetBounds(8, 118, 150, 21);
  CbOkresCenSp->OnClick = Zmiana;
  DtpOdDatySp = Data("DtpOdDatySp", 176, 115);
  MEdOdGodzSp = Czas("MEdOdGodzSp", 280, 115);
  MEdOdMinSp = Czas("MEdOdMinSp", 328, 115);
  LblOdSepSp = EtykietaOkna(this, this, "LblOdSepSp", ":", 322, 118, nullptr);
  LblDoSp = EtykietaOkna(this, this, "LblDoSp", "do:", 382, 118, nullptr);
  LblDoSepSp = EtykietaOkna(this, this, "LblDoSepSp", ":", 554, 118, nullptr);
  DtpDoDatySp = Data("DtpDoDatySp", 408, 115);
  MEdDoGodzSp = Czas("MEdDoGodzSp", 512, 115);
  MEdDoMinSp = Czas("MEdDoMinSp", 560, 115);
  auto Lista = [&](const char* Nazwa, int X, std::initializer_list<const char*> Pozycje) {
    auto* C = new THLVComboBox(this);
    C->SetParent(this);
    C->SetName(Nazwa);
    C->SetStyle(csOwnerDrawFixed);
    C->SetBounds(X, 115, 130, 21);
    for (const char* P : Pozycje) C->Items()->Add(P);
    C->SetTabStop(true);
    C->OnCloseUp = Zmiana;
    C->OnExit = Zmiana;
    return C;
  };
  // These controls start at y 115/118, where they overlap the sales period. UlozNaglowek moves
  // them down by one period row when both sides are on.
  CbZakladaBlokady = Lista("CbZakladaBlokady", 176, {"nie", "tak"});
  LblZakladaBlokady = EtykietaOkna(this, this, "LblZakladaBlokady", "Zakładać blokady cen:", 8, 118, CbZakladaBlokady);
  LblNaModemach = EtykietaOkna(this, this, "LblNaModemach", "Wybór sklepów ma znaczenie tylko dla cen sprzedaży:",
                               8, 118, nullptr);
  LblNaModemach->SetVisible(false);
  CbNarzucany = Lista("CbNarzucany", 470, {"centrali", "wybranych sklepów"});
  // Its longer choice fits beside the drop arrow.
  CbNarzucany->SetWidth(150);
  LblNarzucany = EtykietaOkna(this, this, "LblNarzucany", "Wpis dla:", 400, 118, CbNarzucany);
  // The field is read-only: the shops are chosen with "..." (SbSklepyClick) or with Enter
  // (ObsluzEnter).
  EdSklepy = new TEdit(this);
  EdSklepy->SetParent(this);
  EdSklepy->SetName("EdSklepy");
  EdSklepy->SetReadOnly(true);
  EdSklepy->SetTabStop(true);
  EdSklepy->SetBounds(176, 142, 424, 21);
  LblSklepy = EtykietaOkna(this, this, "LblSklepy", "Wybrane sklepy:", 8, 145, EdSklepy);
  auto Przycisk = [&](const char* Nazwa, const char* Tekst, int X, int Szerokosc) {
    auto* B = new TSpeedButton(this);
    B->SetParent(this);
    B->SetName(Nazwa);
    B->SetCaption(Tekst);
    B->SetBounds(X, 142, Szerokosc, 21);
    return B;
  };
  SbSklepy = Przycisk("SbSklepy", "...", 604, 22);
  SbSklepy->OnClick = [this](TObject*) { SbSklepyClick(); };
  // Shown in the modem head-office mode only, between the field and "...".
  SbGrupaSklepow = Przycisk("SbGrupaSklepow", "Ctrl+G", 540, 60);
  SbGrupaSklepow->SetVisible(false);
  SbGrupaSklepow->OnClick = [this](TObject*) { SbGrupaSklepowClick(); };
  PanStatus = new TPanel(this);
  PanStatus->SetParent(this);
  PanStatus->SetName("PanStatus");
  PanStatus->SetBounds(390, 8, 362, 48);
  PanStatus->SetBevelOuter(bvLowered);
  PanCeny = new TPanel(this);
  PanCeny->SetParent(this);
  PanCeny->SetName("PanCeny");
  // These are only the initial bounds; UlozNaglowek recomputes the top whenever the header height
  // changes. The anchors on all four sides let the grid grow with the form.
  PanCeny->SetBounds(0, 170, ClientWidth(), ClientHeight() - 170 - StatBar->Height());
  PanCeny->SetAnchors(TAnchors(akLeft | akTop | akRight | akBottom));
  PanCeny->SetBevelOuter(bvNone);
  PanCeny->SetCaption("");
  HdCeny = new TMHeader(this);
  HdCeny->SetName("HdCeny");
  HdCeny->SetParent(PanCeny);
  HdCeny->SetAlign(alTop);
  // When FSiatka reports that every price derives from purchase, two titles change to margins.
  // Only the titles change: the section names stay the same, so RodzajSekcjiCen still gives the
  // same column kinds.
  const bool OdZakupu = FSiatka->WszystkieOdZakupu;
  for (const auto& D : SekcjeCen) {
    TMSection* S = HdCeny->Sections()->Add();
    S->SetName(D.Nazwa);
    std::string Tytul = D.Tytul;
    if (OdZakupu && Tytul == "Rabat hurt.") Tytul = "Marża hurt.";
    if (OdZakupu && Tytul == "Narzut noc.") Tytul = "Marża noc.";
    S->SetTitle(Tytul);
    S->SetSize(D.Rozmiar);
    S->SetTitleAlignment(maCenter);
    S->SetActive(D.Widoczna);
    HdCeny->FitTitle(S);
  }
  // A code of thirteen digits (EAN-13) is shown whole.
  HdCeny->FitSection(HdCeny->FindSection("Kod"), "0000000000000");
  HdCeny->OnSectionClick = [this](TMMaster*, TMSection* S, TMouseButton, TShiftState) { HdCenySectionClick(S); };
  // The grid's columns are the active sections of HdCeny, in their current order. Its rows are the
  // products in FPara->Kolejnosc order, plus the "add" row.
  GrCeny = new TMTextGrid(this);
  GrCeny->SetName("GrCeny");
  GrCeny->SetParent(PanCeny);
  GrCeny->SetAlign(alClient);
  GrCeny->SetMode(mgmNormal);
  GrCeny->SetStyle(mgsRowSelect);
  GrCeny->SetHeader(HdCeny);
  // The row images come from the element's Wykazy image list, with indices chosen in OnGetImages.
  GrCeny->SetImages(element->Wykazy->ImLWykazy);
  GrCeny->SetTabStop(true);
  HdCeny->SetFocusControl(GrCeny);
  // Maps a grid row to a product id, and gives -1 for the row past the list. For example, with 3
  // products, rows 0..2 give their ids and row 3 gives -1.
  auto Produkt = [this](int R) { return R < FPara->Kolejnosc.GetLiczbaTowarow() ? FPara->Kolejnosc.GetTowId(R) : -1; };
  // Kind 13 shows the 1-based row number. Other kinds ask FSiatka, with Wyswietl true for display
  // text and false for editor text. A column without a kind stays empty, and on the extra row only
  // the kind-0 column shows DodajTowary.
  auto Tekst = [this, Produkt](int C, int R, std::string& T, bool Wyswietl) {
    T.clear();
    const int K = RodzajKolumny(C, false);
    const int Tow = Produkt(R);
    if (Tow < 0) {
      if (K == 0) T = DodajTowary;
      return;
    }
    T = K == 13 ? IntToStr(R + 1) : K >= 0 ? FSiatka->TekstKomorki(K, Tow, Wyswietl) : "";
  };
  GrCeny->OnGetText = [Tekst](TObject*, int C, int R, std::string& T) { Tekst(C, R, T, true); };
  GrCeny->OnGetEditText = [Tekst](TObject*, int C, int R, std::string& T) { Tekst(C, R, T, false); };
  // Columns of kinds 0, 1 and 2, and columns without a kind, are left-aligned; every other kind is
  // right-aligned, like a number.
  GrCeny->OnGetAlignment = [this](TObject*, int C, int, TMAlignment& A) {
    const int K = RodzajKolumny(C, false);
    A = K >= 0 && K != 0 && K != 1 && K != 2 ? maRightBottom : maLeftTop;
  };
  // Only product rows get a style. Column 0 always gets the mark check box, whatever its kind;
  // other columns get an editor only when RodzajKolumny allows editing. Any other cell keeps the
  // grid's default.
  GrCeny->OnGetEditStyle = [this, Produkt](TObject*, int C, int R, TMEditStyle& St, bool& A) {
    if (Produkt(R) < 0) return;
    if (C == 0) {
      St = mesLeftCheck;
      A = true;
    } else if (RodzajKolumny(C, true) >= 0) {
      St = mesEdit;
      A = true;
    }
  };
  // The check box in column 0 reflects whether the row's product is in FPara->Zaznaczone.
  GrCeny->OnGetCheckState = [this, Produkt](TObject*, int C, int R, bool& Zazn, bool& Wl) {
    const int Tow = Produkt(R);
    if (C != 0 || Tow < 0) return;
    Wl = true;
    Zazn = FPara->Zaznaczone.Contains(Tow);
  };
  // The check box's new state adds the product to the marks or removes it. The status and caption
  // are then refreshed, because both reflect the marks.
  GrCeny->OnButtonClick = [this, Produkt](TObject*, int C, int R, bool& Down) {
    const int Tow = Produkt(R);
    if (C != 0 || Tow < 0) return;
    if (Down)
      FPara->Zaznaczone.Add(Tow);
    else
      FPara->Zaznaczone.Remove(Tow);
    OdswiezStan();
    UstawZElementu();
  };
  // Accepted text is passed to FSiatka with the column's editable kind and the product id. The
  // extra row is ignored.
  GrCeny->OnAcceptText = [this, Produkt](TObject*, int C, int R, const std::string& V, int) {
    const int Tow = Produkt(R);
    if (Tow >= 0) FSiatka->PrzyjmijTekst(RodzajKolumny(C, true), Tow, V);
  };
  // The checks run in order. First, the "add" cell is drawn in green while the header is editable.
  // Next, the selected cell of a focused grid gets Kolor(0x0000FF), which becomes 0xFF0000 after
  // the byte swap. Last, columns that cannot be edited are tinted: the background for normal rows,
  // the font for highlighted ones.
  GrCeny->OnGetColors = [this, Produkt](TObject*, int C, int R, TColor& B, TColor& F, bool H) {
    if (Produkt(R) < 0 && RodzajKolumny(C, false) == 0 && FPara->CzyMoznaEdytowacNaglowek()) {
      F = H ? LimonkaDodaj : ZielonyDodaj;
      return;
    }
    if (H && C == GrCeny->SelCol() && GrCeny->Focused()) {
      B = Kolor(0x0000FF);
      return;
    }
    if (RodzajKolumny(C, true) >= 0) return;
    if (H)
      F = Kolor(0xFFFFAF);
    else
      B = Kolor(0xFFFFCF);
  };
  // Reads the product's type and active flag through ZTowaru. Type 1, types 2 and 3, and every
  // other type each get their own image index; an inactive product gets overlay 0, and an active
  // one gets no overlay (-1).
  GrCeny->OnGetImages = [this, Produkt](TObject*, int R, int&, int&, int& Obraz, int& Nakladka, bool) {
    const int Tow = Produkt(R);
    if (Tow < 0) return;
    auto [Typ, Aktywny] = ZTowaru(FPara->GetWpis(), Tow, [](auto* Q) {
      return std::pair{Q->FieldByName("TypTowaru")->GetAsInteger(), Q->FieldByName("Aktywny")->GetAsInteger()};
    });
    Obraz = Typ == 1 ? 6 : Typ == 2 || Typ == 3 ? 7 : 5;
    Nakladka = Aktywny == 0 ? 0 : -1;
  };
  // Runs the default navigation first. While OtworzEdytor is running and the navigation does not
  // move, the editor is forced on; H is always set.
  GrCeny->OnNavigation = [this](TObject*, TMGridNavigation Nav, int& C, int& R, int& L, int& T, bool& Ed, bool& H) {
    GrCeny->DefaultNavigation(Nav, C, R, L, T, Ed);
    if (Nav == mgnNone && FOtwieranieEdytora) Ed = true;
    H = true;
  };
  GrCeny->OnSelectCell = [this](TObject*) { OdswiezStan(); };
  // A double left click on the "add" row picks products, but only while the header is editable and
  // no editor is open.
  GrCeny->OnCellClick = [this, Produkt](TObject*, int, int R, int, int, TMouseButton B, TShiftState Sh) {
    if (B == mbLeft && Sh.Contains(ssDouble) && Produkt(R) < 0 && FPara->CzyMoznaEdytowacNaglowek() &&
        !GrCeny->EditorMode())
      DodajTowaryZListy();
  };
  GrCeny->OnKeyDown = [this](TObject*, WORD& K, TShiftState Sh) { GrCenyKeyDown(K, Sh); };
  // The character of a marking key or of Space would open the editor.
  GrCeny->OnKeyPress = [this](TObject*, char& K) {
    // GrCenyKeyDown sets FUsunZnak. It is cleared after each key press, so only the character of
    // that one key is dropped.
    if (FUsunZnak) K = 0;
    FUsunZnak = false;
  };
  // In an hour editor, typing ':' jumps to the matching minute editor (MEdGodzKeyPress).
  for (TMEditor* E : {MEdOdGodz, MEdDoGodz, MEdOdGodzSp, MEdDoGodzSp})
    E->OnKeyPress = [this, E](TObject*, char& K) { MEdGodzKeyPress(E, K); };
  for (TMEditor* E : {MEdOdGodz, MEdOdMin, MEdDoGodz, MEdDoMin, MEdOdGodzSp, MEdOdMinSp, MEdDoGodzSp, MEdDoMinSp})
    E->OnButtonClick = [this, E](TObject*, int, int, bool& Dol) {
      TPoleOkresu P;
      if (!PoleOkresu(E, P) || !CzyMoznaZmienicOkres(P.Poczatek, P.Sprzedaz)) return;
      FPara->PrzestawCzasOkresu(P.Poczatek, P.Sprzedaz, Dol, P.Godziny);
      if (!WTrakciePrzenoszenia) OdswiezOkres();
    };
  UtworzPasmaWydruku();
  OnShow = [this](TObject*) { FormShow(); };
  // The status-bar buttons. Their names are the keys used by UstawPrzyciski, CzyPrzyciskWlaczony
  // and PrzyciskKlikniety. Widoczny is only the initial state, which UstawPrzyciski then
  // overrides.
  struct {
    const char* Nazwa;
    const char* Tekst;
    TShortCut Skrot;
    bool Widoczny;
  } Przyciski[] = {
      {"UstalCenyZak", "Ustal c. zak.", ShortCut(VK_F5, TShiftState() << ssCtrl), true},
      {"UstalCenySp", "Ustal c. sp.", ShortCut(VK_F5, TShiftState()), true},
      {"Karta", "Szczegóły", ShortCut(VK_F7, TShiftState()), true},
      {"Usun", "Usuń z listy", ShortCut(VK_DELETE, TShiftState() << ssCtrl), true},
      {"Wszystko", "Wszystko", ShortCut(VK_INSERT, TShiftState()), false},
      {"Nic", "Nic", ShortCut(VK_DELETE, TShiftState()), false},
      {"Drukuj", "Drukuj", ShortCut(VK_F4, TShiftState()), true},
      {"Etykieta1", "Etykieta1", ShortCut(VK_F3, TShiftState()), false},
      {"Etykieta2", "Etykieta", ShortCut(VK_F3, TShiftState() << ssCtrl), false},
      {"Etykiety", "Etykiety", ShortCut(VK_F3, TShiftState() << ssShift), false},
      {"EDI", "Import EDI", ShortCut('E', TShiftState() << ssCtrl), true},
      {"WiecejEDI", "Import EDI", ShortCut('E', TShiftState() << ssCtrl << ssShift), false},
      {"Kolumny", "Ustawienia", ShortCut(VK_F8, TShiftState() << ssCtrl), true},
      {"GrupaSklepow", "GrupaSklepow", ShortCut('G', TShiftState() << ssCtrl), false},
  };
  for (const auto& P : Przyciski) DodajPrzycisk(StatBar, P.Nazwa, P.Tekst, P.Skrot, P.Widoczny);
}

// Builds the Polish question with the right plural form. One gives the singular. A count whose
// last digit is 2–4, except 12–14, takes "zaznaczone": for example 22 gives 22 % 10 = 2 and 22 %
// 100 = 22 > 19. Every other count, including 0, 5 and 12, takes "zaznaczonych".
std::string PytanieUsunieciaTowarow(int ile) {
  std::string T = "Czy na pewno usunąć z listy ";
  if (ile == 1) return T + "zaznaczony towar ?\r\n";
  const bool Kilka = ile % 10 >= 2 && ile % 10 <= 4 && (ile % 100 < 10 || ile % 100 > 19);
  return T + IntToStr(ile) + (Kilka ? " zaznaczone towary ?\r\n" : " zaznaczonych towarów ?\r\n");
}

// Returns false for any name not listed here. Towar is true only when the selected row is a
// product row, not the "add" row. Drukuj, Kolumny and GrupaSklepow are always true here, and
// PrzyciskKlikniety checks GrupaSklepow again.
bool TFmHLVFormularzHarmWpisu::CzyPrzyciskWlaczony(const std::string& nazwa) {
  const bool Siatka = AktywnaKontrolka() == GrCeny;
  const bool Edycja = FPara->CzyMoznaEdytowacNaglowek();
  const bool Edytuje = GrCeny->EditorMode();
  const bool Znaczniki = !FPara->Zaznaczone.GetIsEmpty();
  const int W = GrCeny->SelRow();
  const bool Towar = W >= 0 && W < FPara->Kolejnosc.GetLiczbaTowarow();
  // Setting prices as a group needs the grid focused, that price side switched on, an editable
  // header, no open editor and at least one marked product.
  if (nazwa == "UstalCenyZak") return Siatka && FPara->Zakupu && Edycja && !Edytuje && Znaczniki;
  if (nazwa == "UstalCenySp") return Siatka && FPara->Sprzedazy && Edycja && !Edytuje && Znaczniki;
  if (nazwa == "Karta") return Siatka && !Edytuje && Towar;
  if (nazwa == "Usun") return Siatka && Edycja && !Edytuje && Znaczniki;
  if (nazwa == "Wszystko" || nazwa == "Nic") return Siatka && !Edytuje;
  const bool Etykiety = HLVUslugaOpcjonalna<THLVUslugiEtykietHarm>() != nullptr;
  if (nazwa == "Etykieta1" || nazwa == "Etykieta2") return Etykiety && !Edytuje && Towar;
  if (nazwa == "Etykiety") return Etykiety && !Edytuje && Znaczniki;
  const bool Towary = FPara->Kolejnosc.GetLiczbaTowarow() > 0;
  // The single EDI button exports when products exist and imports when the entry is editable, so
  // either condition enables it. WiecejEDI, which adds to an existing list, needs both.
  if (nazwa == "EDI") return !Edytuje && (Towary || Edycja);
  if (nazwa == "WiecejEDI") return Towary && Edycja && !Edytuje;
  if (nazwa == "Drukuj" || nazwa == "Kolumny" || nazwa == "GrupaSklepow") return true;
  return false;
}

// Sets the visibility of each listed button and takes its enabled state from CzyPrzyciskWlaczony.
// Wszystko, Nic, Etykieta1 and GrupaSklepow are always hidden here.
void TFmHLVFormularzHarmWpisu::UstawPrzyciski(TMStatusButtonBar* pasek) {
  const bool Siatka = AktywnaKontrolka() == GrCeny;
  const bool Edycja = FPara->CzyMoznaEdytowacNaglowek();
  const bool Etykiety = HLVUslugaOpcjonalna<THLVUslugiEtykietHarm>() != nullptr;
  const std::pair<const char*, bool> Widoczne[] = {{"UstalCenyZak", Siatka && FPara->Zakupu && Edycja},
                                                   {"UstalCenySp", Siatka && FPara->Sprzedazy && Edycja},
                                                   {"Karta", Siatka},
                                                   {"Usun", Siatka},
                                                   {"Wszystko", false},
                                                   {"Nic", false},
                                                   {"Drukuj", true},
                                                   {"Etykieta1", false},
                                                   {"Etykieta2", Etykiety},
                                                   {"Etykiety", Etykiety},
                                                   {"EDI", true},
                                                   {"WiecejEDI", FPara->Kolejnosc.GetLiczbaTowarow() > 0},
                                                   {"Kolumny", true},
                                                   {"GrupaSklepow", false}};
  for (auto [N, Widoczny] : Widoczne)
    if (TMStatusButton* P = pasek->FindButton(N)) {
      P->SetVisible(Widoczny);
      P->SetEnabled(CzyPrzyciskWlaczony(N));
    }
  // The caption follows the same rule that PrzyciskKlikniety uses: with any product on the list
  // the button exports, with none it imports.
  if (TMStatusButton* P = pasek->FindButton("EDI"))
    P->SetText(FPara->Kolejnosc.GetLiczbaTowarow() > 0 ? "Eksport EDI" : "Import EDI");
  // The one visible label button lists both label keys, F3 and Ctrl+F3.
  if (TMStatusButton* P = pasek->FindButton("Etykieta2")) P->SetShortCutText("F3, Ctrl+F3");
  TFmHLVFormularzElementu::UstawPrzyciski(pasek);
}

// The row count is set first because the number of products may have changed; then the status and
// the caption, which depend on it, are refreshed.
void TFmHLVFormularzHarmWpisu::PoZmianieTowarow() {
  UstawLiczbeWierszy();
  OdswiezStan();
  UstawZElementu();
}

// Returns true for a button it handled, false for a known button that is not allowed or not
// enabled, and passes any other button to the base form. Zapisany chooses mrOk even on cancel, so
// the caller still learns that an earlier save happened.
bool TFmHLVFormularzHarmWpisu::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  THLVParaWpisowHarm& P = *FPara;
  // The user is asked to confirm leaving without saving only while the entry can still be edited;
  // answering No keeps the form open.
  if (przycisk->HasName("Anuluj")) {
    if (P.CzyMoznaEdytowac() &&
        Application->MessageBox("Czy na pewno wyjść bez zapisu ?", Caption(),
                                MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
      return true;
    SetModalResult(Zapisany ? mrOk : mrCancel);
    return true;
  }
  if (przycisk->HasName("Drukuj")) {
    DrukujHarmonogram();
    return true;
  }
  // At most one name matches, so a single branch runs, and every matched name ends in true.
  for (const char* N : {"UstalCenyZak", "UstalCenySp", "Karta", "Usun", "Wszystko", "Nic", "Etykieta1", "Etykieta2",
                        "Etykiety", "EDI", "WiecejEDI", "Kolumny", "GrupaSklepow"}) {
    if (!przycisk->HasName(N)) continue;
    if (!dozwolony || !CzyPrzyciskWlaczony(N)) return false;
    const std::string Nazwa = N;
    if (Nazwa == "Etykieta1" || Nazwa == "Etykieta2" || Nazwa == "Etykiety") DrukujEtykiety(Nazwa);
    const bool Towary = P.Kolejnosc.GetLiczbaTowarow() > 0;
    // EDI exports when there are products and imports, replacing the list, when there are none.
    // WiecejEDI always imports and adds to the list.
    if (Nazwa == "EDI" && Towary) EksportujDoEDI();
    if (((Nazwa == "EDI" && !Towary) || Nazwa == "WiecejEDI") && P.CzyMoznaEdytowacNaglowek())
      ImportujZEDI(Nazwa == "WiecejEDI");
    if (Nazwa == "Kolumny") KonfigurujKolumnyCen();
    // Shop groups are chosen only in the modem head-office mode.
    if (Nazwa == "GrupaSklepow") {
      if (!P.GetWpis()->CzyCentralaNaModemach || !P.CzyMoznaEdytowacNaglowek()) return false;
      NacisnijPrzycisk(SbGrupaSklepow);
    }
    // Each group setter's result decides whether the grid is refreshed. The sales setter also
    // receives the purchase entry.
    if (Nazwa == "UstalCenyZak" && UstalGrupowoCenyZakupu(P.GetWpisZakupu(), &P.Zaznaczone)) PoZmianieTowarow();
    if (Nazwa == "UstalCenySp" &&
        UstalGrupowoCenySprzedazy(P.GetWpisSprzedazy(), &P.Zaznaczone, P.GetWpisZakupu()))
      PoZmianieTowarow();
    // The selected row is a product row here, because Karta is enabled only for one. After the
    // card is saved, the product is read back into the shared product buffer so the grid shows its
    // new data.
    if (Nazwa == "Karta") {
      const int Tow = P.Kolejnosc.GetTowId(GrCeny->SelRow());
      auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(P.GetWpis()->Wykazy);
      T->Wczytaj(Tow);
      if (T->Edytuj()) {
        P.GetWpis()->Wykazy->BuforTowarow.Utworzony()->WczytajTowar(Tow, 0);
        PoZmianieTowarow();
      }
    }
    // Removes the marked products from the display order and from both entries, then clears the
    // marks, keeping all four in step.
    if (Nazwa == "Usun" &&
        Application->MessageBox(PytanieUsunieciaTowarow(P.Zaznaczone.GetCount()), "Usuwanie towarów z listy zmian cen",
                                MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) {
      P.Kolejnosc.UsunTowary(P.Zaznaczone);
      P.GetWpisZakupu()->UsunTowary(P.Zaznaczone);
      P.GetWpisSprzedazy()->UsunTowary(P.Zaznaczone);
      P.Zaznaczone.Clear();
      PoZmianieTowarow();
    }
    // Nic clears the marks, and Wszystko refills them with every listed product.
    if (Nazwa == "Wszystko" || Nazwa == "Nic") {
      P.Zaznaczone.Clear();
      if (Nazwa == "Wszystko") P.Kolejnosc.SpiszTowary(P.Zaznaczone);
      GrCeny->Invalidate();
      OdswiezStan();
      UstawZElementu();
    }
    return true;
  }
  return TFmHLVFormularzElementu::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

TFmHLVFormularzHarmWpisu::~TFmHLVFormularzHarmWpisu() = default;

void TFmHLVFormularzHarmWpisu::IndeksyIkon(int& ikona, int& nakladka) {
  ikona = 23;
  // The overlay is 0 when the entry is inactive, and -1 (none) when it is active.
  nakladka = FPara->GetWpis()->GetAktywny() ? -1 : 0;
}

void TFmHLVFormularzHarmWpisu::UstawZElementu() { SetCaption(FPara->Tytul()); }

// Maps a visible column index to a price-column kind through the name of its active section,
// giving -1 when the index is out of range. When the kind is wanted for editing, columns 0 and 1
// are never editable, and any other column is editable only if FSiatka->CzyEdytowalny accepts its
// kind.
int TFmHLVFormularzHarmWpisu::RodzajKolumny(int kolumna, bool doEdycji) {
  if (kolumna < 0 || kolumna >= HdCeny->GetActiveSectionCount()) return -1;
  const int K = RodzajSekcjiCen(HdCeny->GetActiveSections(kolumna)->Name());
  if (!doEdycji) return K;
  return kolumna >= 2 && K >= 0 && FSiatka->CzyEdytowalny(K) ? K : -1;
}

void TFmHLVFormularzHarmWpisu::UstawLiczbeWierszy() {
  // The extra "add" row exists only while the header can be edited.
  GrCeny->SetRows(FPara->Kolejnosc.GetLiczbaTowarow() + (FPara->CzyMoznaEdytowacNaglowek() ? 1 : 0));
  GrCeny->Invalidate();
}

// Ignored while a cell is being edited. The grid is sorted by the clicked column's kind, and the
// product that was selected stays selected at its new position. When Sortuj returns false, nothing
// else changes.
void TFmHLVFormularzHarmWpisu::HdCenySectionClick(TMSection* sekcja) {
  if (GrCeny->EditorMode()) return;
  const int Kolumna = HdCeny->GetActiveIndexOfSection(sekcja->Index());
  const int Wiersz = GrCeny->SelRow();
  const int Tow = Wiersz >= 0 && Wiersz < FPara->Kolejnosc.GetLiczbaTowarow() ? FPara->Kolejnosc.GetTowId(Wiersz) : -1;
  if (!FSiatka->Sortuj(RodzajKolumny(Kolumna, false))) return;
  const int Nowy = FPara->Kolejnosc.PozycjaTowaru(Tow);
  if (Nowy >= 0) GrCeny->SetSelRow(Nowy);
  GrCeny->Invalidate();
  OdswiezStan();
  UstawZElementu();
}

// FWRodzajach is set while UstawRodzajeCen runs, so UlozNaglowek and the side check boxes ignore
// the changes it causes. The header is then laid out once.
void TFmHLVFormularzHarmWpisu::FormShow() {
  FWRodzajach = true;
  FPara->UstawRodzajeCen();
  FWRodzajach = false;
  UlozNaglowek();
}

// Skipped while FormShow is deriving the price kinds. Each side's box is disabled when it is the
// only side ticked, so at least one side stays on. The lock row's top is 91+48 = 139 when both
// sides are on and 91+24 = 115 otherwise. The shops row sits 24 px below it and the grid 62 px
// below: with one side, that is 139 and 177.
void TFmHLVFormularzHarmWpisu::UlozNaglowek() {
  if (FWRodzajach) return;
  FPara->UlozRodzajeCen();
  const bool Edycja = FPara->CzyMoznaEdytowacNaglowek();
  CbZakupu->SetChecked(FPara->Zakupu);
  CbSprzedazy->SetChecked(FPara->Sprzedazy);
  CbZakupu->SetEnabled(Edycja && !(FPara->Zakupu && !FPara->Sprzedazy));
  CbSprzedazy->SetEnabled(Edycja && !(FPara->Sprzedazy && !FPara->Zakupu));
  CbOkresCenSp->SetChecked(FPara->TakiSamOkresSp);
  // A ticked box that cannot change shows its square and a label beside it.
  for (auto [Pole, Etykieta, Szerokosc] : {std::tuple{CbZakupu, LblZakupu, 81}, std::tuple{CbSprzedazy, LblSprzedazy, 105}}) {
    // A box that is ticked but cannot change shrinks to its 16 px square, and its label shows the
    // caption instead.
    const bool Waski = Pole->Checked() && !Pole->Enabled();
    Pole->SetWidth(Waski ? 16 : Szerokosc);
    Etykieta->SetVisible(Waski);
  }
  const int Blokady = 91 + (FPara->Zakupu && FPara->Sprzedazy ? 48 : 24);
  for (TControl* C : {static_cast<TControl*>(LblZakladaBlokady), static_cast<TControl*>(LblNaModemach),
                      static_cast<TControl*>(LblNarzucany)})
    C->SetTop(Blokady + 3);
  CbZakladaBlokady->SetTop(Blokady);
  CbNarzucany->SetTop(Blokady);
  for (TControl* C : {static_cast<TControl*>(EdSklepy), static_cast<TControl*>(SbSklepy),
                      static_cast<TControl*>(SbGrupaSklepow)})
    C->SetTop(Blokady + 24);
  LblSklepy->SetTop(Blokady + 28);
  const int Naglowek = Blokady + 62;
  PanCeny->SetBounds(0, Naglowek, ClientWidth(), ClientHeight() - Naglowek - StatBar->Height());
  OdswiezOkres();
  GrCeny->Invalidate();
  OdswiezStan();
}

// Refreshes every date, time and same-period control, one at a time, through DaneDoKontrolki.
void TFmHLVFormularzHarmWpisu::OdswiezOkres() {
  for (TWinControl* K : {static_cast<TWinControl*>(DtpOdDaty), static_cast<TWinControl*>(MEdOdGodz),
                         static_cast<TWinControl*>(MEdOdMin), static_cast<TWinControl*>(DtpDoDaty),
                         static_cast<TWinControl*>(MEdDoGodz), static_cast<TWinControl*>(MEdDoMin),
                         static_cast<TWinControl*>(CbOkresCenSp), static_cast<TWinControl*>(DtpOdDatySp),
                         static_cast<TWinControl*>(MEdOdGodzSp), static_cast<TWinControl*>(MEdOdMinSp),
                         static_cast<TWinControl*>(DtpDoDatySp), static_cast<TWinControl*>(MEdDoGodzSp),
                         static_cast<TWinControl*>(MEdDoMinSp)})
    DaneDoKontrolki(K);
}

// Each row gives the editor, whether it is the start of a period, whether it is the sales period,
// and whether it holds hours rather than minutes. Returns false for any other control, including
// null from a failed dynamic_cast.
bool TFmHLVFormularzHarmWpisu::PoleOkresu(TMEditor* edytor, TPoleOkresu& pole) {
  const TPoleOkresu Pola[] = {{MEdOdGodz, true, false, true},    {MEdOdMin, true, false, false},
                              {MEdDoGodz, false, false, true},   {MEdDoMin, false, false, false},
                              {MEdOdGodzSp, true, true, true},   {MEdOdMinSp, true, true, false},
                              {MEdDoGodzSp, false, true, true},  {MEdDoMinSp, false, true, false}};
  for (const auto& P : Pola)
    if (P.Edytor == edytor) {
      pole = P;
      return true;
    }
  return false;
}

// A period editor shows the hour or minute part of its time from FPara, in display or edit form;
// any other editor is left to the base form.
void TFmHLVFormularzHarmWpisu::TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) {
  TPoleOkresu P;
  if (PoleOkresu(edytor, P)) {
    bool Z, S;
    tekst = TekstCzasuOkresu(FPara->PobierzCzasOkresu(P.Poczatek, P.Sprzedaz, Z, S), P.Godziny, doWyswietlenia);
    return;
  }
  TFmHLVFormularzElementu::TekstEdytora(tekst, edytor, doWyswietlenia);
}

// Each block updates only the control it names. Most rules depend on whether the header is
// editable (Edycja), whether the entry is a promotion (Promocja) and whether both sides are on
// (Oba). The base form is called last for every control.
void TFmHLVFormularzHarmWpisu::DaneDoKontrolki(TWinControl* k) {
  THLVParaWpisowHarm& P = *FPara;
  const bool Edycja = P.CzyMoznaEdytowacNaglowek();
  const bool Promocja = P.CzyPromocja();
  const bool Oba = P.Zakupu && P.Sprzedazy;
  if (k == EdNazwa) {
    EdNazwa->SetText(Trim(P.GetWpis()->GetNazwa()));
    EdNazwa->SetEnabled(Edycja);
  }
  if (k == CbTyp) {
    CbTyp->SetItemIndex(Promocja ? 1 : 0);
    CbTyp->SetEnabled(Edycja);
  }
  // The choice between head office and selected shops is shown only at a network head office.
  if (k == CbNarzucany) {
    int Ile;
    const bool Centrala = P.GetWpis()->Wykazy->CzyCentralaSieci(Ile, false);
    CbNarzucany->SetItemIndex(P.GetWpis()->GetNarzucany() ? 1 : 0);
    CbNarzucany->SetEnabled(Edycja);
    CbNarzucany->SetVisible(Centrala);
    LblNarzucany->SetVisible(Centrala);
  }
  if (k == CbZakladaBlokady) OdswiezBlokady();
  if (k == EdSklepy) {
    const bool WUzyciu = CzySklepyWUzyciu();
    const bool Modemy = P.GetWpis()->CzyCentralaNaModemach;
    for (TControl* C : {static_cast<TControl*>(EdSklepy), static_cast<TControl*>(LblSklepy),
                        static_cast<TControl*>(SbSklepy)})
      C->SetVisible(WUzyciu);
    SbGrupaSklepow->SetVisible(WUzyciu && Modemy);
    SbGrupaSklepow->SetEnabled(Modemy && Edycja);
    LblNaModemach->SetVisible(Modemy);
    EdSklepy->SetWidth((Modemy ? SbGrupaSklepow : SbSklepy)->Left() - 4 - EdSklepy->Left());
    EdSklepy->Font()->SetColor(Edycja ? clWindowText : clGrayText);
    TQelSetOfIntegers Sklepy(100);
    P.GetWpis()->PobierzSklepy(Sklepy);
    if (!WUzyciu || Sklepy.GetIsEmpty()) {
      TQelSetOfIntegers Brak(100);
      EdSklepy->SetText(TekstWybranychSklepow(Brak, nullptr));
    } else {
      TDmHLVListaKontrahentow* L = GetListaSklepow();
      L->Odswiez();
      EdSklepy->SetText(TekstWybranychSklepow(Sklepy, [L](int Id) {
        return L->UstawSieNaElemencie(Id, -1) ? L->GetOpisBiezacego() : std::string("???");
      }));
    }
    P.TekstSklepow = WUzyciu ? EdSklepy->GetText() : "";
  }
  if (k == PanStatus) {
    PanStatus->SetCaption(P.TekstStatusu());
    PanStatus->SetColor(Kolor(P.KolorStatusu()));
  }
  if (k == GrCeny) UstawLiczbeWierszy();
  bool Z, S;
  // The start date follows whether the header is editable; the end date follows
  // CzyMoznaEdytowacOkres.
  if (k == DtpOdDaty || k == DtpDoDaty) {
    static_cast<TDateTimePicker*>(k)->SetDate(P.PobierzCzasOkresu(k == DtpOdDaty, false, Z, S));
    k->SetEnabled(k == DtpOdDaty ? Edycja : P.CzyMoznaEdytowacOkres());
  }
  // The sales dates are disabled while the period is shared. They are shown only when both sides
  // are on, and the end date only for a promotion.
  if (k == DtpOdDatySp || k == DtpDoDatySp) {
    static_cast<TDateTimePicker*>(k)->SetDate(P.PobierzCzasOkresu(k == DtpOdDatySp, true, Z, S));
    k->SetEnabled((k == DtpOdDatySp ? Edycja : P.CzyMoznaEdytowacOkresSp()) && !P.TakiSamOkresSp);
    k->SetVisible(Oba && (k == DtpOdDatySp || Promocja));
  }
  TPoleOkresu Pole;
  // The period editors follow the same enabling and visibility rules as the date pickers above.
  // For a control that is not a TMEditor, the cast gives null and PoleOkresu finds nothing.
  if (PoleOkresu(dynamic_cast<TMEditor*>(k), Pole)) {
    bool Wl = Pole.Poczatek ? Edycja : Pole.Sprzedaz ? P.CzyMoznaEdytowacOkresSp() : P.CzyMoznaEdytowacOkres();
    if (Pole.Sprzedaz) Wl = Wl && !P.TakiSamOkresSp;
    k->SetEnabled(Wl);
    k->SetVisible(Pole.Sprzedaz ? Oba && (Pole.Poczatek || Promocja) : (Pole.Poczatek || Promocja));
    k->Invalidate();
  }
  // The start caption has four variants, chosen by promotion versus one-off change and by both
  // sides versus one.
  if (k == DtpDoDaty) {
    DtpDoDaty->SetVisible(Promocja);
    LblDo->SetVisible(Promocja);
    LblOd->SetCaption(Promocja ? (Oba ? "Okres prom. cen zak. od:" : "Okres promocji od:")
                               : (Oba ? "Data i czas zm. cen zak.:" : "Data i czas zmiany:"));
  }
  if (k == DtpDoDaty) LblDoSep->SetVisible(Promocja);
  // The sales-period labels are greyed while the sales period is the same as the purchase one.
  if (k == CbOkresCenSp) {
    CbOkresCenSp->SetVisible(Oba);
    CbOkresCenSp->SetEnabled(Edycja);
    LblOdSepSp->SetVisible(Oba);
    LblDoSp->SetVisible(Oba && Promocja);
    LblDoSepSp->SetVisible(Oba && Promocja);
    for (TLabel* L : {LblOdSepSp, LblDoSp, LblDoSepSp})
      L->Font()->SetColor(P.TakiSamOkresSp ? clInactiveCaption : clWindowText);
  }
  TFmHLVFormularzElementu::DaneDoKontrolki(k);
}

// Writes a control's value into FPara only when that part may be edited. A kind change redraws the
// period and lock controls, because their visibility depends on the kind, unless
// WTrakciePrzenoszenia is set.
void TFmHLVFormularzHarmWpisu::KontrolkaDoDanych(TWinControl* k) {
  THLVParaWpisowHarm& P = *FPara;
  const bool Edycja = P.CzyMoznaEdytowacNaglowek();
  if (k == EdNazwa && Edycja) P.UstawNazwe(EdNazwa->GetText());
  if (k == CbTyp && Edycja) {
    P.UstawCharakter(CbTyp->ItemIndex() == 1);
    if (!WTrakciePrzenoszenia) {
      OdswiezOkres();
      OdswiezBlokady();
    }
  }
  int Ile;
  // The imposed flag is set on both entries so the pair stays in step. The shops field and the
  // lock controls are then redrawn, since both depend on it.
  if (k == CbNarzucany && Edycja && P.GetWpis()->Wykazy->CzyCentralaSieci(Ile, false)) {
    for (TDmHLVHarmWpis* W : {P.GetWpisZakupu(), P.GetWpisSprzedazy()}) W->SetNarzucany(CbNarzucany->ItemIndex() == 1);
    DaneDoKontrolki(EdSklepy);
    OdswiezBlokady();
  }
  // The lock option is stored only where OdswiezBlokady enables its box: at a head office, for an
  // imposed entry, for a one-off change.
  if (k == CbZakladaBlokady && Edycja && P.GetWpis()->Wykazy->CzyCentralaSieci(Ile, false) &&
      P.GetWpis()->GetNarzucany() && !P.CzyPromocja())
    for (TDmHLVHarmWpis* W : {P.GetWpisZakupu(), P.GetWpisSprzedazy()})
      W->SetZakladaBlokady(CbZakladaBlokady->ItemIndex() == 1);
  // Side ticks are ignored while FWRodzajach is set. Otherwise both flags are read together and
  // the header is laid out again.
  if ((k == CbZakupu || k == CbSprzedazy) && Edycja && !FWRodzajach) {
    P.Zakupu = CbZakupu->Checked();
    P.Sprzedazy = CbSprzedazy->Checked();
    UlozNaglowek();
  }
  if (k == CbOkresCenSp && Edycja) {
    P.UstawTakiSamOkresSp(CbOkresCenSp->Checked());
    OdswiezOkres();
  }
  // Pairs each date picker with whether it is a period start and whether it belongs to the sales
  // period.
  const std::pair<TDateTimePicker*, std::pair<bool, bool>> Daty[] = {{DtpOdDaty, {true, false}},
                                                                     {DtpDoDaty, {false, false}},
                                                                     {DtpOdDatySp, {true, true}},
                                                                     {DtpDoDatySp, {false, true}}};
  for (auto [D, Wiersz] : Daty) {
    auto [Poczatek, Sp] = Wiersz;
    const bool Wolno = Poczatek ? Edycja : Sp ? P.CzyMoznaEdytowacOkresSp() : P.CzyMoznaEdytowacOkres();
    if (k == D && Wolno) {
      // The picker path passes its date with empty text. The editor path below instead passes 0
      // and the editor's text, flagged as minutes or hours.
      P.UstawCzasOkresu(Poczatek, Sp, D->Date(), "", false, false, true);
      if (!WTrakciePrzenoszenia) OdswiezOkres();
    }
  }
  TPoleOkresu Pole;
  if (PoleOkresu(dynamic_cast<TMEditor*>(k), Pole)) {
    const bool Wolno = Pole.Poczatek ? Edycja : Pole.Sprzedaz ? P.CzyMoznaEdytowacOkresSp() : P.CzyMoznaEdytowacOkres();
    if (Wolno) {
      P.UstawCzasOkresu(Pole.Poczatek, Pole.Sprzedaz, 0, Pole.Edytor->GetText(), !Pole.Godziny, Pole.Godziny, false);
      if (!WTrakciePrzenoszenia) OdswiezOkres();
    }
  }
  TFmHLVFormularzElementu::KontrolkaDoDanych(k);
}

// When FPara aborts the save, Fokus selects the control to focus: 0 means none, 1 the name, 2 the
// end date, 3 the grid and 4 the shops. The row count is recounted and the EAbort is rethrown, so
// the save stops.
void TFmHLVFormularzHarmWpisu::PrzedZapisem() {
  try {
    FPara->PrzedZapisem();
  } catch (const EAbort&) {
    TWinControl* Cel[] = {nullptr, EdNazwa, DtpDoDaty, GrCeny, EdSklepy};
    if (Cel[FPara->Fokus]) AktywujKontrolke(Cel[FPara->Fokus]);
    UstawLiczbeWierszy();
    throw;
  }
}

void TFmHLVFormularzHarmWpisu::ZapiszElement(bool) { FPara->ZapiszElement(); }

// Returns the first editable column from column 1 on, or -1 when no column can be edited.
int TFmHLVFormularzHarmWpisu::PierwszaKolumnaEdycji() {
  for (int C = 1; C < HdCeny->GetActiveSectionCount(); ++C)
    if (RodzajKolumny(C, true) >= 0) return C;
  return -1;
}

// The flag lets OnNavigation open the editor during the navigation that HideEditorNoMove performs.
// ScopeExit clears the flag even if that call throws.
void TFmHLVFormularzHarmWpisu::OtworzEdytor() {
  FOtwieranieEdytora = true;
  auto Sprzatanie = ScopeExit([&] { FOtwieranieEdytora = false; });
  GrCeny->HideEditorNoMove();
}

TDmHLVListaTowarow* TFmHLVFormularzHarmWpisu::GetListaTowarow() {
  // The list is created on first use and kept for the form's lifetime.
  if (!FListaTowarow) FListaTowarow = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, FPara->GetWpis()->Wykazy);
  return FListaTowarow.get();
}

// The shop list is created and filtered once, then kept for the form's lifetime.
TDmHLVListaKontrahentow* TFmHLVFormularzHarmWpisu::GetListaSklepow() {
  if (!FListaSklepow) {
    FListaSklepow = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, FPara->GetWpis()->Wykazy);
    FListaSklepow->FiltrAktywnych = 2;
    FListaSklepow->UstawRodzajKontrahentow(5);
  }
  return FListaSklepow.get();
}

// Products already listed are hidden from the choice through FPominTowary, which points at a local
// set. ScopeExit clears that pointer before the set goes out of scope. Chosen products are
// appended at the end and replace the previous marks.
void TFmHLVFormularzHarmWpisu::DodajTowaryZListy() {
  if (!FPara->CzyMoznaEdytowacNaglowek()) return;
  TDmHLVListaTowarow* L = GetListaTowarow();
  TQelSetOfIntegers Obecne(100), Wybrane(100);
  FPara->Kolejnosc.SpiszTowary(Obecne);
  L->FPominTowary = &Obecne;
  bool Wybrano;
  {
    auto Sprzatanie = ScopeExit([&] { L->FPominTowary = nullptr; });
    Wybrano = L->WybierzWiele(&Wybrane, false);
  }
  if (!Wybrano || Wybrane.GetIsEmpty()) return;
  for (int I = 0; I < Wybrane.GetCount(); ++I) FPara->Kolejnosc.DodajTowar(Wybrane.GetValues(I), -1);
  FPara->Zaznaczone.CopySet(Wybrane);
  PoZmianieTowarow();
}

// With wszystkie, the marks are cleared and, if zaznacz, every listed product is marked. Otherwise
// only the selected product's mark changes and the selection moves down one row, so pressing +
// repeatedly marks successive rows.
void TFmHLVFormularzHarmWpisu::UstawZnaczniki(bool wszystkie, bool zaznacz) {
  THLVParaWpisowHarm& P = *FPara;
  const int W = GrCeny->SelRow();
  const int Tow = P.Kolejnosc.GetTowId(W);
  if (wszystkie) {
    P.Zaznaczone.Clear();
    if (zaznacz) P.Kolejnosc.SpiszTowary(P.Zaznaczone);
    GrCeny->Invalidate();
  } else if (Tow >= 0) {
    if (zaznacz)
      P.Zaznaczone.Add(Tow);
    else
      P.Zaznaczone.Remove(Tow);
    GrCeny->InvalidateRowEx(W);
    if (W + 1 < GrCeny->Rows()) GrCeny->SetSelRow(W + 1);
  }
  OdswiezStan();
  UstawZElementu();
}

// Outside the editor and without Ctrl or Alt, numpad +, - and * change the marks, and FUsunZnak
// drops the key's character in OnKeyPress. Space only drops its character. Shift+* does nothing
// beyond that.
void TFmHLVFormularzHarmWpisu::GrCenyKeyDown(WORD& key, TShiftState shift) {
  const bool Ctrl = shift.Contains(ssCtrl), Alt = shift.Contains(ssAlt), Sh = shift.Contains(ssShift);
  THLVParaWpisowHarm& P = *FPara;
  FUsunZnak = false;
  if (key == VK_SPACE && !GrCeny->EditorMode() && !Ctrl && !Alt) FUsunZnak = true;
  if ((key == VK_ADD || key == VK_SUBTRACT || key == VK_MULTIPLY) && !GrCeny->EditorMode() && !Ctrl && !Alt) {
    FUsunZnak = true;
    // * inverts the marks: every listed product that was not marked becomes marked, and the marked
    // ones are unmarked.
    if (key == VK_MULTIPLY) {
      if (Sh) return;
      TQelSetOfIntegers Wszystkie(100);
      P.Kolejnosc.SpiszTowary(Wszystkie);
      for (int I = 0; I < P.Zaznaczone.GetCount(); ++I) Wszystkie.Remove(P.Zaznaczone.GetValues(I));
      P.Zaznaczone.CopySet(Wszystkie);
      GrCeny->Invalidate();
      OdswiezStan();
      UstawZElementu();
    } else {
      // + marks and - unmarks, acting on all products with Shift and on the current row otherwise.
      UstawZnaczniki(Sh, key == VK_ADD);
    }
    key = 0;
    return;
  }
  // Shift+Up or Shift+Down moves the selected product within the order when the entry is editable,
  // and the selection follows it. For example, Shift+Down on row 4 moves that product to 5,
  // selects row 5 and redraws both rows.
  if ((key == VK_UP || key == VK_DOWN) && Sh && !Ctrl && !Alt) {
    const bool Dol = key == VK_DOWN;
    key = 0;
    const int W = GrCeny->SelRow();
    if (!CzyMoznaEdytowac() || !P.Kolejnosc.Przesun(W, Dol)) return;
    GrCeny->SetSelRow(Dol ? W + 1 : W - 1);
    GrCeny->InvalidateRowEx(W);
    GrCeny->InvalidateRowEx(GrCeny->SelRow());
    OdswiezStan();
    UstawZElementu();
  }
}

// The ':' character itself is dropped, and focus moves to the minute editor paired with the hour
// editor that received it.
void TFmHLVFormularzHarmWpisu::MEdGodzKeyPress(TMEditor* edytor, char& key) {
  if (key != ':') return;
  key = 0;
  const std::pair<TMEditor*, TMEditor*> Pary[] = {
      {MEdOdGodz, MEdOdMin}, {MEdDoGodz, MEdDoMin}, {MEdOdGodzSp, MEdOdMinSp}, {MEdDoGodzSp, MEdDoMinSp}};
  for (auto [Godz, Min] : Pary)
    if (Godz == edytor) AktywujKontrolke(Min);
}

void TFmHLVFormularzHarmWpisu::DaneDoKontrolek() {
  // The product buffer is reloaded before the base form fills the controls, so the grid's texts
  // use current product data.
  FPara->GetWpis()->Wykazy->OdswiezBuforTowarow(true);
  TFmHLVFormularzElementu::DaneDoKontrolek();
}

// Exports the products in their displayed order, together with both entries.
void TFmHLVFormularzHarmWpisu::EksportujDoEDI() {
  THLVUslugiUrzadzenDokumentow& Urzadzenia = HLVUsluga<THLVUslugiUrzadzenDokumentow>();
  std::vector<int> Towary;
  for (int I = 0; I < FPara->Kolejnosc.GetLiczbaTowarow(); ++I) Towary.push_back(FPara->Kolejnosc.GetTowId(I));
  Urzadzenia.EksportujHarmDoEDI(FPara->GetWpisZakupu(), FPara->GetWpisSprzedazy(), Towary);
}

// ScopeExit restores the form even if the import throws: FormShow derives the price kinds again,
// the grid reappears, and the rows and status are refreshed. The import's message is shown only
// after that restore, and only if it is not blank. FListaEDI is a member, so it is kept between
// imports.
void TFmHLVFormularzHarmWpisu::ImportujZEDI(bool dodaj) {
  THLVUslugiUrzadzenDokumentow& Urzadzenia = HLVUsluga<THLVUslugiUrzadzenDokumentow>();
  std::string Komunikat;
  // The grid stays hidden while the import changes the products under it.
  PanCeny->SetVisible(false);
  auto Przywroc = [this] {
    FormShow();
    PanCeny->SetVisible(true);
    PoZmianieTowarow();
  };
  {
    auto Sprzatanie = ScopeExit([&] { Przywroc(); });
    Urzadzenia.ImportujHarmZEDI(FListaEDI.get(), dodaj, FPara->CzyPromocja() ? 33 : 32,
                                [this](int T, const THLVCenyZEDI& C) { DodajTowarZEDI(T, C); }, Komunikat);
  }
  if (!Trim(Komunikat).empty()) Application->MessageBox(Komunikat, "Import z EDI", MB_OK | MB_ICONINFORMATION);
}

// Called by the import once per product. Appends the product to the order if it is missing. Each
// price that is present is set on its entry, adding the product to that entry first; an absent
// price leaves the entry untouched.
void TFmHLVFormularzHarmWpisu::DodajTowarZEDI(int towId, const THLVCenyZEDI& ceny) {
  THLVParaWpisowHarm& P = *FPara;
  if (P.Kolejnosc.PozycjaTowaru(towId) < 0) P.Kolejnosc.DodajTowar(towId, -1);
  auto Ustaw = [towId](TDmHLVHarmWpis* W, int Poziom, const std::optional<long double>& Cena) {
    if (!Cena) return;
    if (!W->CzyJestTowar(towId)) W->DodajTowar(towId, -1);
    W->UstawCene(towId, Poziom, *Cena);
  };
  // The purchase price goes to level 1 of the purchase entry. On the sales entry, retail goes to
  // level 1, wholesale to 2, additional to 4 and night to 3.
  Ustaw(P.GetWpisZakupu(), 1, ceny.CenaZak);
  Ustaw(P.GetWpisSprzedazy(), 1, ceny.CenaDet);
  Ustaw(P.GetWpisSprzedazy(), 2, ceny.CenaHurt);
  Ustaw(P.GetWpisSprzedazy(), 4, ceny.CenaDod);
  Ustaw(P.GetWpisSprzedazy(), 3, ceny.CenaNoc);
}

void TFmHLVFormularzHarmWpisu::DrukujEtykiety(const std::string& przycisk) {
  THLVUslugiEtykietHarm* Drukarka = HLVUslugaOpcjonalna<THLVUslugiEtykietHarm>();
  // The label buttons are enabled only with it (CzyPrzyciskWlaczony).
  if (!Drukarka) return;
  THLVParaWpisowHarm& P = *FPara;
  TDmHLVHarmWpis* S = P.GetWpisSprzedazy();
  // The levels follow the order of Karta below: retail, wholesale, additional, night.
  const int Poziomy[] = {1, 2, 4, 3};
  auto Etykieta = [&](int Tow) {
    THLVEtykietaHarm E{Tow, {}, {}};
    for (int I = 0; I < 4; ++I) E.Ma[I] = S->PobierzCene(Tow, Poziomy[I], E.Ceny[I]);
    return E;
  };
  std::vector<THLVEtykietaHarm> Etykiety;
  // "Etykiety" prints, in list order, each marked product that the sales entry holds.
  if (przycisk == "Etykiety") {
    for (int I = 0; I < P.Kolejnosc.GetLiczbaTowarow(); ++I) {
      const int Tow = P.Kolejnosc.GetTowId(I);
      if (P.Zaznaczone.Contains(Tow) && S->CzyJestTowar(Tow)) Etykiety.push_back(Etykieta(Tow));
    }
    Drukarka->DrukujEtykiety(Etykiety, 3);
    return;
  }
  // Single labels are for the selected product, and only if the sales entry holds it; style 1 is
  // used for Etykieta1 and 2 for Etykieta2.
  const int Tow = P.Kolejnosc.GetTowId(GrCeny->SelRow());
  if (Tow < 0 || !S->CzyJestTowar(Tow)) return;
  // A label shows every price: those the entry lacks come from the card.
  THLVEtykietaHarm E = Etykieta(Tow);
  auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(P.GetWpis()->Wykazy);
  T->Wczytaj(Tow);
  const long double Karta[] = {T->GetCenaDet(), T->GetCenaHurt(), T->GetCenaDod(), T->GetCenaNoc()};
  for (int I = 0; I < 4; ++I)
    if (!E.Ma[I]) E.Ceny[I] = Karta[I];
  Etykiety.push_back(E);
  Drukarka->DrukujEtykiety(Etykiety, przycisk == "Etykieta1" ? 1 : 2);
}

// The temporary form is built only to supply the designed sections as defaults, and it is
// destroyed when the block ends. TUpdateGuard holds updates to the live sections until then. When
// the columns changed, the grid is refreshed.
void TFmHLVFormularzHarmWpisu::KonfigurujKolumnyCen() {
  TMSections* S = HdCeny->Sections();
  bool Zmiana = false;
  {
    TUpdateGuard Aktualizacja(S);
    // A fresh form shows the sections as designed.
    std::unique_ptr<TFmHLVFormularzHarmWpisu> Domyslny(new TFmHLVFormularzHarmWpisu(nullptr, FPara->GetWpis()));
    Zmiana = KonfigurujKolumny(S, Domyslny->HdCeny->Sections(), "", nullptr, nullptr);
  }
  if (Zmiana) PoZmianieTowarow();
}

// The start of a period needs an editable header; the end follows the rule for its side.
bool TFmHLVFormularzHarmWpisu::CzyMoznaZmienicOkres(bool poczatek, bool sprzedaz) {
  if (poczatek) return FPara->CzyMoznaEdytowacNaglowek();
  return sprzedaz ? FPara->CzyMoznaEdytowacOkresSp() : FPara->CzyMoznaEdytowacOkres();
}

// Shops matter when a network head office imposes the entry, or in the modem head-office mode.
bool TFmHLVFormularzHarmWpisu::CzySklepyWUzyciu() {
  int Ile;
  return (FPara->GetWpis()->Wykazy->CzyCentralaSieci(Ile, false) && FPara->GetWpis()->GetNarzucany()) ||
         FPara->GetWpis()->CzyCentralaNaModemach;
}

// For a new entry, both entries take their lock setting once from the configuration parameter.
// FDomyslnaBlokada then stops later refreshes from overwriting the user's choice. At a head office
// the box shows for an imposed one-off change and can be changed only while the header is
// editable. At a network shop it shows for a one-off change linked to a head-office schedule (id ≥
// 0) but is never enabled. Anywhere else it stays hidden.
void TFmHLVFormularzHarmWpisu::OdswiezBlokady() {
  THLVParaWpisowHarm& P = *FPara;
  TDmHLVHarmWpis* W = P.GetWpis();
  if (W->CzyNowy() && !FDomyslnaBlokada) {
    const bool Domyslnie = W->Wykazy->ParametrKonfiguracji(292, true)->GetAsInteger() != 0;
    P.GetWpisZakupu()->SetZakladaBlokady(Domyslnie);
    P.GetWpisSprzedazy()->SetZakladaBlokady(Domyslnie);
    FDomyslnaBlokada = true;
  }
  int Nr, Ile;
  const bool Zmiana = !P.CzyPromocja();
  bool Widoczny = false, Wlaczony = false;
  if (W->Wykazy->CzyCentralaSieci(Ile, false)) {
    Widoczny = W->GetNarzucany() && Zmiana;
    Wlaczony = Widoczny && P.CzyMoznaEdytowacNaglowek();
  } else if (W->Wykazy->CzySklepWSieci(Nr, Ile, false)) {
    Widoczny = W->GetCentrHarmId() >= 0 && Zmiana;
  }
  CbZakladaBlokady->SetItemIndex(W->GetZakladaBlokady() ? 1 : 0);
  CbZakladaBlokady->SetVisible(Widoczny);
  LblZakladaBlokady->SetVisible(Widoczny);
  CbZakladaBlokady->SetEnabled(Wlaczony);
}

// Tag becomes 1 only when a new shop set was applied, and ObsluzEnter reads it. When the entry
// cannot be edited, the list is only shown, with the current shops marked through WybraneId, which
// is reset before the local set ends.
void TFmHLVFormularzHarmWpisu::SbSklepyClick() {
  SbSklepy->Tag = 0;
  if (!CzySklepyWUzyciu()) return;
  THLVParaWpisowHarm& P = *FPara;
  TDmHLVListaKontrahentow* L = GetListaSklepow();
  TQelSetOfIntegers Sklepy(100);
  P.GetWpis()->PobierzSklepy(Sklepy);
  if (!P.CzyMoznaEdytowacNaglowek()) {
    L->WybraneId = &Sklepy;
    {
      auto Sprzatanie = ScopeExit([&] { L->WybraneId = nullptr; });
      L->PokazWykaz();
    }
    return;
  }
  // The choice goes to both entries so the pair keeps one shop set.
  if (!L->WybierzWiele(&Sklepy, true)) return;
  P.GetWpisZakupu()->UstawSklepy(Sklepy);
  P.GetWpisSprzedazy()->UstawSklepy(Sklepy);
  DaneDoKontrolki(EdSklepy);
  OdswiezStan();
  SbSklepy->Tag = 1;
}

// Works only in the modem head-office mode on an editable entry. The chosen group replaces the
// shop set of both entries.
void TFmHLVFormularzHarmWpisu::SbGrupaSklepowClick() {
  THLVParaWpisowHarm& P = *FPara;
  if (!P.GetWpis()->CzyCentralaNaModemach || !P.CzyMoznaEdytowacNaglowek()) return;
  TQelSetOfIntegers Sklepy(100);
  if (!HLVUsluga<THLVUslugiSklepowDokumentow>().WybierzGrupeSklepow(P.GetWpis()->Wykazy, Sklepy)) return;
  P.GetWpisZakupu()->UstawSklepy(Sklepy);
  P.GetWpisSprzedazy()->UstawSklepy(Sklepy);
  DaneDoKontrolki(EdSklepy);
  OdswiezStan();
}

// Enter on the shops field opens the choice, and focus moves on only if a new set was applied and
// Ctrl was not held. On the grid, focus never moves on: an open editor is closed and the grid goes
// forward; on the "add" row, products are picked; otherwise the selection jumps to the first
// editable column if needed and the editor opens.
void TFmHLVFormularzHarmWpisu::ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) {
  if (kontrolka == EdSklepy) {
    dalej = NacisnijPrzycisk(SbSklepy) && SbSklepy->Tag == 1 && !ctrlEnter;
    return;
  }
  if (kontrolka != GrCeny) {
    TFmHLVFormularzElementu::ObsluzEnter(kontrolka, dalej, ctrlEnter);
    return;
  }
  dalej = false;
  if (GrCeny->EditorMode()) {
    GrCeny->HideEditorGoForward();
    return;
  }
  if (!FPara->CzyMoznaEdytowacNaglowek()) return;
  if (GrCeny->SelRow() >= FPara->Kolejnosc.GetLiczbaTowarow()) {
    DodajTowaryZListy();
    return;
  }
  if (RodzajKolumny(GrCeny->SelCol(), true) < 0) {
    const int C = PierwszaKolumnaEdycji();
    if (C < 0) return;
    GrCeny->SetSelCol(C);
  }
  OtworzEdytor();
}

// After the base settings and the header layout are loaded, an active "Lp" section found at index
// above 3 is moved to the front. For example, a saved layout with Lp at index 7 shows it at index
// 0.
void TFmHLVFormularzHarmWpisu::WczytajUstawieniaFormularza(const std::string& klucz) {
  TFmHLVFormularzElementu::WczytajUstawieniaFormularza(klucz);
  std::string Pole;
  bool Rosnaco = true;
  WczytajUstawieniaNaglowka(HdCeny, klucz, Pole, Rosnaco, true);
  // The row number stays among the first columns.
  for (int I = 0; I < HdCeny->Sections()->Count(); ++I) {
    TMSection* S = HdCeny->Sections()->GetSections(I);
    if (S->Name() == "Lp" && S->Active() && S->Index() > 3) S->SetIndex(0);
  }
}

void TFmHLVFormularzHarmWpisu::ZapiszUstawieniaFormularza(const std::string& klucz) {
  TFmHLVFormularzElementu::ZapiszUstawieniaFormularza(klucz);
  // Saves the header's section layout under the same key that WczytajUstawieniaFormularza reads.
  ZapiszUstawieniaNaglowka(HdCeny, klucz, "", true, nullptr);
}
