/*
 * Edits a document template of type 1 (transfer) or type 0 (recipe): a name, a grid of product
 * lines, a loss field shown only for transfers, an automatic flag shown only for recipes, and
 * read-only totals in purchase and retail prices. The grid callbacks read lines from Wzorzec() and
 * product data through NaTowarze. Typed quantities go back through GrPozycjeAcceptText, after
 * which the totals and neighbouring cells are redrawn. CzyMoznaEdytowac gates every change and the
 * extra "new line" row. PrzedZapisem asks a series of yes/no questions before saving, and any "No"
 * stops the save with Abort.
 */
#include "backoffice/documents/Fhlvfmwz.h"

#include <algorithm>
#include <set>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvlitwz.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Dhlvwzor.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Msection.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "library/data/Updquery.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Index of the permission bit tested in the user's rights by CzyMoznaEdytowac.
const int PrawoWzorcow = 24;
// Shown in the product column of the extra row after the last line, and only while editing is
// allowed.
const char* const NowaPozycja = "<nowa pozycja>";

// Rounds to two decimal places. The totals and line values round each price before multiplying it.
long double Do2(long double x) { return TxfTools(x).Round(2); }

// True only when the user answers Yes; flagi adds the icon and the default button.
bool Pytanie(const std::string& tekst, UINT flagi) {
  return Application->MessageBox(tekst, "Uwaga", MB_YESNO | flagi) == IDYES;
}

// The two lines every question about a carton's content begins with.
const std::string PoczatekKartonu =
    "W definicji zawartości kartonu karton powinien być w pierwszej pozycji, z rozchodem 1,\r\n"
    "a jego zawartość - w kolejnych pozycjach jako przychód.\r\n\r\n";
// Opening of every recipe question in PrzedZapisem; each caller appends the rest of the sentence.
const std::string PoczatekReceptury =
    "W definicji wzorca receptury dla towaru typu receptura,\r\n"
    "towar taki powinien być w pierwszej pozycji, z przychodem 1,\r\n";

}  // namespace

// All controls are built in code. The header sections give column titles and widths, and the grid
// uses this header.
TFmHLVFormularzWzorca::TFmHLVFormularzWzorca(TComponent* owner, TDmHLVWzorzec* wzorzec)
    : TFmHLVFormularzElementu(owner, wzorzec) {
  SetName("FmHLVFormularzWzorca");
  SetBorderStyle(bsSizeable);
  SetClientWidth(655);
  SetClientHeight(409);
  KeyPreview = true;
  auto Zmiana = [this](TObject* S) { ZmianaKontrolki(S); };
  LblNazwa = UtworzEtykiete(this, "LblNazwa", "Nazwa:", 48, 12);
  EdNazwa = UtworzKontrolke<TEdit>(this, "EdNazwa", 96, 8, 551, 24);
  EdNazwa->SetAnchors(TAnchors(akLeft | akTop | akRight));
  EdNazwa->SetTabStop(true);
  EdNazwa->OnExit = Zmiana;
  LblNazwa->FocusControl = EdNazwa;

  // Dol is the bottom of the client area above the status bar. The lines panel leaves 64 pixels
  // below it for the loss and totals rows.
  const int Dol = ClientHeight() - StatBar->Height();
  PanPozycje = UtworzKontrolke<TPanel>(this, "PanPozycje", 8, 40, 639, Dol - 40 - 64);
  PanPozycje->SetAnchors(TAnchors(akLeft | akTop | akRight | akBottom));
  PanPozycje->SetBevelOuter(bvLowered);
  PanPozycje->SetCaption("");
  HdPozycje = new TMHeader(this);
  HdPozycje->SetName("HdPozycje");
  HdPozycje->SetParent(PanPozycje);
  HdPozycje->SetAlign(alTop);
  struct TSekcja {
    const char* Nazwa;
    const char* Tytul;
    int Rozmiar;
  };
  for (const TSekcja& D : {TSekcja{"LP", "LP", 35}, {"Towar", "Towar", 210}, {"JM", "JM", 35},
                           {"Przychod", "Przychód", 75}, {"Rozchod", "Rozchód", 75},
                           {"WartoscEw", "W cenie zak.", 85}, {"WartoscDet", "W cenie det.", 85}, {"CKU", "CKU", 100}}) {
    TMSection* S = HdPozycje->Sections()->Add();
    S->SetName(D.Nazwa);
    S->SetTitle(D.Tytul);
    S->SetSize(D.Rozmiar);
    S->SetTitleAlignment(maCenter);
    S->SetAllowClick(false);
  }
  SBarPozycje = new TMStatusButtonBar(this);
  SBarPozycje->SetName("SBarPozycje");
  SBarPozycje->SetParent(PanPozycje);
  SBarPozycje->SetAlign(alBottom);
  SBarPozycje->OnButtonClick = [this](TMStatusButtonBar* S, TMStatusButton* B, bool& H) {
    SBarPozycjeButtonClick(S, B, H);
  };
  // Shift+Up and Shift+Down move lines through the WGore and WDol buttons; Przesun only explains
  // these keys.
  const TShiftState Shift = TShiftState() << ssShift;
  DodajPrzycisk(SBarPozycje, "Usun", "Usuń pozycję", ShortCut(VK_DELETE, TShiftState() << ssCtrl));
  DodajPrzycisk(SBarPozycje, "Przesun", "Zmiana kolejności pozycji", 0)->SetShortCutText("Shift+Strzałki");
  DodajPrzycisk(SBarPozycje, "WGore", "", ShortCut(VK_UP, Shift), false);
  DodajPrzycisk(SBarPozycje, "WDol", "", ShortCut(VK_DOWN, Shift), false);
  DodajPrzycisk(SBarPozycje, "KartaTowaru", "Karta towaru", ShortCut(VK_F7, TShiftState()));
  GrPozycje = new TMTextGrid(this);
  GrPozycje->SetName("GrPozycje");
  GrPozycje->SetParent(PanPozycje);
  GrPozycje->SetAlign(alClient);
  GrPozycje->SetMode(mgmPreferEdit);
  GrPozycje->SetStyle(mgsRowSelect);
  GrPozycje->SetHeader(HdPozycje);
  GrPozycje->SetTabStop(true);
  GrPozycje->OnNavigation = [this](TObject* Sn, TMGridNavigation N, int& C, int& R, int& L, int& T, bool& E,
                                   bool& H) { GrPozycjeNavigation(Sn, N, C, R, L, T, E, H); };
  GrPozycje->OnAcceptText = [this](TObject* Sn, int C, int R, const std::string& V, int I) {
    GrPozycjeAcceptText(Sn, C, R, V, I);
  };
  GrPozycje->OnGetEditStyle = [this](TObject* Sn, int C, int R, TMEditStyle& St, bool& A) {
    GrPozycjeGetEditStyle(Sn, C, R, St, A);
  };
  GrPozycje->OnSelectCell = [this](TObject* Sn) { GrPozycjeSelectCell(Sn); };
  GrPozycje->OnCellClick = [this](TObject* Sn, int C, int R, int X, int Y, TMouseButton B, TShiftState S) {
    GrPozycjeCellClick(Sn, C, R, X, Y, B, S);
  };
  GrPozycje->OnGetEditText = [this](TObject* Sn, int C, int R, std::string& T) { GrPozycjeGetEditText(Sn, C, R, T); };
  GrPozycje->OnGetText = [this](TObject* Sn, int C, int R, std::string& T) { GrPozycjeGetText(Sn, C, R, T); };
  GrPozycje->OnGetAlignment = [this](TObject* Sn, int C, int R, TMAlignment& A) {
    GrPozycjeGetAlignment(Sn, C, R, A);
  };
  GrPozycje->OnGetColors = [this](TObject* Sn, int C, int R, TColor& B, TColor& F, bool H) {
    GrPozycjeGetColors(Sn, C, R, B, F, H);
  };
  HdPozycje->SetFocusControl(GrPozycje);

  // The loss of a transfer and the automatic flag of a recipe share a place:
  // a template shows one of them.
  const int Y1 = Dol - 56, Y2 = Dol - 30;
  // Editors with Wlasny get the form's text callbacks and can be edited. The others are read-only,
  // skip the tab order, and only display totals.
  auto Edytor = [this](const char* Nazwa, int X, int Y, bool Wlasny) {
    auto* E = UtworzKontrolke<TMEditor>(this, Nazwa, X, Y, 90, 21);
    E->SetAnchors(TAnchors(akLeft | akBottom));
    E->SetAlignment(maRightBottom);
    if (Wlasny) {
      E->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) {
        MEditorAcceptText(S, C, R, V, I);
      };
      E->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetEditText(S, C, R, T); };
      E->OnGetText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetText(S, C, R, T); };
    } else {
      E->SetReadOnly(true);
      E->SetTabStop(false);
    }
    return E;
  };
  auto Etykieta = [this](const char* Nazwa, const char* Tekst, int X, int Y) {
    TLabel* L = UtworzEtykiete(this, Nazwa, Tekst, X, Y);
    L->SetAnchors(TAnchors(akLeft | akBottom));
    return L;
  };
  LblStrata = Etykieta("LblStrata", "Strata:", 8, Y1 + 3);
  // The loss editor sits in the same place as the automatic checkbox; DaneDoKontrolki shows only
  // the one that fits the template type.
  MEdStrata = Edytor("MEdStrata", 56, Y1, true);
  MEdStrata->SetTabStop(true);
  LblProc = Etykieta("LblProc", "%", 150, Y1 + 3);
  LblStrata->FocusControl = MEdStrata;
  CbAutomatyczny = UtworzKontrolke<TCheckBox>(this, "CbAutomatyczny", 8, Y2, 200, 19);
  CbAutomatyczny->SetAnchors(TAnchors(akLeft | akBottom));
  CbAutomatyczny->SetCaption("Receptura automatyczna");
  CbAutomatyczny->OnClick = Zmiana;
  CbAutomatyczny->OnExit = Zmiana;
  LblRazemZak = Etykieta("LblRazemZak", "Razem w cenie zakupu (ewidencyjnej):", 250, Y1 + 3);
  MEdRazemZak = Edytor("MEdRazemZak", 505, Y1, false);
  LblNBZak = Etykieta("LblNBZak", "netto", 600, Y1 + 3);
  LblRazemDet = Etykieta("LblRazemDet", "Razem w cenie detalicznej:", 250, Y2 + 3);
  MEdRazemSp = Edytor("MEdRazemSp", 505, Y2, false);
  LblNBSp = Etykieta("LblNBSp", "netto", 600, Y2 + 3);

  DodajPrzycisk(StatBar, "Kopiuj", "Kopiuj z innego kartonu", ShortCut('K', TShiftState() << ssCtrl));

  // A non-zero configuration parameter 0 means retail prices are shown gross. CenaDetaliczna
  // converts them, and the caption below follows the same setting.
  CenyBrutto = Wykazy->ParametrKonfiguracji(0, true)->GetAsInteger() != 0;
  LblNBSp->SetCaption(CenyBrutto ? "brutto" : "netto");
  // The CKU column is active only when this database is the network headquarters.
  if (TMSection* S = HdPozycje->FindSection("CKU")) {
    int Ile = 0;
    S->SetActive(Wykazy->CzyCentralaSieci(Ile, false));
  }
}

TFmHLVFormularzWzorca::~TFmHLVFormularzWzorca() = default;

TDmHLVWzorzec* TFmHLVFormularzWzorca::Wzorzec() { return static_cast<TDmHLVWzorzec*>(Element); }

// For transfer templates an extra check runs once and is cached in FWolnoPrzesuniecia, where a
// negative value means not asked yet. Every template type also needs the PrawoWzorcow permission
// bit.
bool TFmHLVFormularzWzorca::CzyMoznaEdytowac() {
  if (Wzorzec()->GetTypWzorca() == 1) {
    if (FWolnoPrzesuniecia < 0) FWolnoPrzesuniecia = CzyWolnoEdytowacWzorcePrzesuniec(Wykazy) ? 1 : 0;
    if (!FWolnoPrzesuniecia) return false;
  }
  return Wykazy->BazaDanych->GetUprawnienia().test(PrawoWzorcow);
}

// Existing templates show their id in brackets; new ones show no id.
void TFmHLVFormularzWzorca::UstawZElementu() {
  const bool Nowy = Element->CzyNowy();
  const std::string Id = Nowy ? "" : " [" + IntToStr(Element->GetId()) + "]";
  if (Wzorzec()->GetTypWzorca() == 1)
    SetCaption(Nowy ? "Nowy wzorzec przesunięcia" : "Wzorzec przesunięcia" + Id);
  else
    SetCaption(Nowy ? "Nowy wzorzec receptury" : "Wzorzec receptury" + Id);
}

// ------------------------------------------------------------------ products

void TFmHLVFormularzWzorca::NaTowarze(int towId,
                                      const std::function<void(TMCustomDataSet* towar, TMCustomDataSet* jm)>& czytaj) {
  // The buffer lock lives only inside the block, so the datasets handed to czytaj are valid only
  // during that call. jm is nullptr when the buffer cannot position on the product's unit.
  THLVBuforTowarow* B = Wykazy->BuforTowarow.Utworzony();
  {
    THLVBlokadaBufora Blokada = B->ZablokujNaTowarze(towId);
    czytaj(B->Towary(), B->UstawSieNaJM() ? B->Jednostki() : nullptr);
  }
}

// Returns false when reading the product throws, and the outputs may then be left unchanged.
// Callers preset them to -1, so a failed read matches no type.
bool TFmHLVFormularzWzorca::TypTowaru(int towId, int& typ, int& sledzPartii) {
  try {
    NaTowarze(towId, [&](TMCustomDataSet* T, TMCustomDataSet*) {
      typ = T->FieldByName("TypTowaru")->GetAsInteger();
      sledzPartii = T->FieldByName("SledzPartii")->GetAsInteger();
    });
    return true;
  } catch (const std::exception&) {
    return false;  // a product that cannot be read passes no test
  }
}

// A line counts as a carton here when its index is in range and its product has type 0 and
// tracking 3.
bool TFmHLVFormularzWzorca::CzyKarton(int n) {
  int Typ = -1, Sledz = -1;
  return n >= 0 && n < Wzorzec()->GetIloscPozycji() && TypTowaru(Wzorzec()->GetTowId(n), Typ, Sledz) && Typ == 0 &&
         Sledz == 3;
}

// Same test as CzyKarton, with tracking 6 for a recipe product.
bool TFmHLVFormularzWzorca::CzyReceptura(int n) {
  int Typ = -1, Sledz = -1;
  return n >= 0 && n < Wzorzec()->GetIloscPozycji() && TypTowaru(Wzorzec()->GetTowId(n), Typ, Sledz) && Typ == 0 &&
         Sledz == 6;
}

// Returns -1 for an index out of range, a failed read, or a field with no value (through
// AsIntegerOr).
int TFmHLVFormularzWzorca::ArtykulPozycji(int n) {
  if (n < 0 || n >= Wzorzec()->GetIloscPozycji()) return -1;
  int Art = -1;
  try {
    NaTowarze(Wzorzec()->GetTowId(n), [&](TMCustomDataSet* T, TMCustomDataSet*) {
      TMField* P = T->FieldByName("ArtId");
      Art = AsIntegerOr(P, -1);
    });
  } catch (const std::exception&) {
    return -1;
  }
  return Art;
}

// Reads the stored net retail price. When CenyBrutto is set, it adds VAT at the product's rate.
long double TFmHLVFormularzWzorca::CenaDetaliczna(int towId) {
  long double C = 0;
  NaTowarze(towId, [&](TMCustomDataSet* T, TMCustomDataSet*) {
    C = CenaZPola(T->FieldByName("CenaDet"));
    if (CenyBrutto) C = NettoNaBrutto(StawkaVatZPola(T->FieldByName("Stawka")), C);
  });
  return C;
}

// ------------------------------------------------------------------ totals

void TFmHLVFormularzWzorca::ObliczSumy(long double& sumaZak, long double& sumaDet) {
  // The direction is carried by the sign of GetIlosc, so a balanced template sums to zero.
  // Zero-quantity lines are skipped. Each price is rounded before it is multiplied, and the
  // running sum is rounded after each step. Example: purchase price 1.234 with quantity -2 adds
  // Do2(1.23 * -2) = -2.46.
  sumaZak = sumaDet = 0;
  TDmHLVWzorzec* W = Wzorzec();
  for (int I = 0; I < W->GetIloscPozycji(); ++I) {
    const long double Q = W->GetIlosc(I);
    if (Q == 0) continue;
    long double Zak = 0;
    NaTowarze(W->GetTowId(I), [&](TMCustomDataSet* T, TMCustomDataSet*) { Zak = CenaZPola(T->FieldByName("CenaEw")); });
    sumaZak = Do2(sumaZak + Do2(Zak) * Q);
    sumaDet = Do2(sumaDet + Do2(CenaDetaliczna(W->GetTowId(I))) * Q);
  }
}

void TFmHLVFormularzWzorca::PokazSumy() {
  long double Zak = 0, Det = 0;
  ObliczSumy(Zak, Det);
  MEdRazemZak->SetText(KwotaNaTekst(true, Zak));
  MEdRazemSp->SetText(KwotaNaTekst(true, Det));
}

// ------------------------------------------------------------------ controls

void TFmHLVFormularzWzorca::TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) {
  // The loss text always comes from Param1, and the base class then finishes the text.
  if (edytor == MEdStrata) tekst = TxfTools(Wzorzec()->GetParam1()).ToString(1, 10);
  TFmHLVFormularzElementu::TekstEdytora(tekst, edytor, doWyswietlenia);
}

// Nothing is written back unless editing is allowed, but the base class is always called. The loss
// is parsed, rounded to two places, and an unreadable value is stored as 0.
void TFmHLVFormularzWzorca::KontrolkaDoDanych(TWinControl* kontrolka) {
  TDmHLVWzorzec* W = Wzorzec();
  if (CzyMoznaEdytowac()) {
    if (kontrolka == EdNazwa) {
      W->SetNazwa(EdNazwa->GetText());
    } else if (kontrolka == MEdStrata) {
      long double Strata = 0;
      try {
        Strata = TxfTools(TxfTools().FromString(MEdStrata->GetText(), 10, true).Value()).Round(2);
      } catch (const std::exception&) {
        Strata = 0;  // an unreadable loss counts as none
      }
      W->SetParam1(Strata);
    } else if (kontrolka == CbAutomatyczny) {
      W->SetAutomatyczny(CbAutomatyczny->Checked());
      // The name field is refreshed because its enabled state depends on the automatic flag.
      DaneDoKontrolki(EdNazwa);
    }
  }
  TFmHLVFormularzElementu::KontrolkaDoDanych(kontrolka);
}

int TFmHLVFormularzWzorca::IloscWierszy() {
  // One extra row for adding a line, but only while editing is allowed.
  return Wzorzec()->GetIloscPozycji() + (CzyMoznaEdytowac() ? 1 : 0);
}

void TFmHLVFormularzWzorca::DaneDoKontrolki(TWinControl* kontrolka) {
  TDmHLVWzorzec* W = Wzorzec();
  const bool Moze = CzyMoznaEdytowac();
  const int Typ = W->GetTypWzorca();
  if (kontrolka == EdNazwa) {
    EdNazwa->SetText(W->GetNazwa());
    // An automatic template's name cannot be typed. A name generated from the product is shown in
    // navy.
    EdNazwa->SetEnabled(Moze && !W->GetAutomatyczny());
    EdNazwa->SetMaxLength(120);
    EdNazwa->SetParentFont(true);
    if (W->CzyNazwaAutomatyczna()) EdNazwa->Font()->SetColor(clNavy);
  } else if (kontrolka == GrPozycje) {
    GrPozycje->SetMode(Moze ? mgmPreferEdit : mgmStatic);
    GrPozycje->SetReadOnly(!Moze);
    GrPozycje->SetRows(IloscWierszy());
    GrPozycje->Invalidate();
  } else if (kontrolka == MEdRazemZak || kontrolka == MEdRazemSp) {
    PokazSumy();
  } else if (kontrolka == MEdStrata) {
    const bool Strata = Typ == 1;
    MEdStrata->SetVisible(Strata);
    MEdStrata->SetEnabled(Strata && Moze);
    MEdStrata->ResetView();
    LblStrata->SetVisible(Strata);
    LblProc->SetVisible(Strata);
  } else if (kontrolka == CbAutomatyczny) {
    const bool Receptura = Typ == 0;
    CbAutomatyczny->SetVisible(Receptura);
    CbAutomatyczny->SetEnabled(Receptura && Moze && !CzyRecepturaWPierwszej());
    // The box shows checked when the flag is set, or when the flag is empty and the name is the
    // generated one.
    CbAutomatyczny->SetChecked(W->GetAutomatyczny() || (W->CzyAutomatycznyPusty() && W->CzyNazwaAutomatyczna()));
  }
  TFmHLVFormularzElementu::DaneDoKontrolki(kontrolka);
}

void TFmHLVFormularzWzorca::OdswiezPozycje() {
  DaneDoKontrolki(EdNazwa);
  DaneDoKontrolki(GrPozycje);
}

// Buttons work only while the template is editable and the grid has focus. PrzesunPozycje with its
// last argument true only tests whether a move is possible. With a fixed first line, row 0 cannot
// be deleted or moved down, and row 1 cannot move up, so row 0 stays first.
void TFmHLVFormularzWzorca::OdswiezStan() {
  TFmHLVFormularzElementu::OdswiezStan();
  TDmHLVWzorzec* W = Wzorzec();
  const bool Aktywna = CzyMoznaEdytowac() && AktywnaKontrolka() == GrPozycje;
  const int N = W->GetIloscPozycji(), R = GrPozycje->SelRow();
  const bool Stala = W->StalaPierwszaPozycja;
  const bool WGore = Aktywna && W->PrzesunPozycje(R, false, true);
  const bool WDol = Aktywna && W->PrzesunPozycje(R, true, true);
  TMStatusButtons* B = SBarPozycje->Buttons();
  TUpdateGuard Aktualizacja(B);
  auto Ustaw = [this](const char* Nazwa, bool Wlaczony) { SBarPozycje->FindButton(Nazwa)->SetEnabled(Wlaczony); };
  Ustaw("Usun", Aktywna && R >= 0 && R < N && !(Stala && R == 0));
  Ustaw("Przesun", Aktywna && !(Stala && R == 0) && (WGore || WDol));
  Ustaw("WGore", Aktywna && !(Stala && R == 1) && WGore);
  Ustaw("WDol", Aktywna && !(Stala && R == 0) && WDol);
  Ustaw("KartaTowaru", Aktywna && R >= 0 && R < N);
}

// On the extra row Enter adds a product; on other rows it closes the editor and moves forward.
// dalej is cleared for the grid before the base class runs.
void TFmHLVFormularzWzorca::ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) {
  if (kontrolka == GrPozycje) {
    dalej = false;
    if (CzyMoznaEdytowac() && GrPozycje->SelRow() >= Wzorzec()->GetIloscPozycji())
      DodajTowar();
    else
      GrPozycje->HideEditorGoForward();
  }
  TFmHLVFormularzElementu::ObsluzEnter(kontrolka, dalej, ctrlEnter);
}

// ------------------------------------------------------------------ lines

void TFmHLVFormularzWzorca::SBarPozycjeButtonClick(TMStatusButtonBar*, TMStatusButton* Przycisk, bool& Handled) {
  TDmHLVWzorzec* W = Wzorzec();
  // Ignored unless editing is allowed and the grid is the active control, matching the enabled
  // states from OdswiezStan.
  if (!CzyMoznaEdytowac() || AktywnaKontrolka() != GrPozycje) return;
  const int N = W->GetIloscPozycji(), R = GrPozycje->SelRow();
  const bool Stala = W->StalaPierwszaPozycja;
  if (Przycisk->HasName("Usun")) {
    if (R < 0 || R >= N || (Stala && R == 0)) return;
    W->UsunPozycje(R);
    OdswiezPozycje();
    PokazSumy();
    OdswiezStan();
    UstawZElementu();
    Handled = true;
  } else if (Przycisk->HasName("Przesun")) {
    Application->MessageBox("Użyj klawiatury: SHIFT + strzałka w górę lub w dół\r\naby zmienić kolejność pozycji wzorca",
                            "Wzorzec dokumentu", MB_OK | MB_ICONINFORMATION);
    Handled = true;
  } else if (Przycisk->HasName("WGore") || Przycisk->HasName("WDol")) {
    const bool WDol = Przycisk->HasName("WDol");
    // Repeats the fixed-first-line rules from OdswiezStan, because a shortcut can fire regardless
    // of the button state.
    if (Stala && R == (WDol ? 0 : 1)) return;
    if (!W->PrzesunPozycje(R, WDol, false)) return;
    // Transfer lines move as pairs, so the selection follows by two rows. Example: moving row 4
    // down selects row 6.
    const int Krok = W->GetTypWzorca() == 1 ? 2 : 1;
    PoPrzesunieciu(WDol ? R + Krok : R - Krok);
    Handled = true;
  } else if (Przycisk->HasName("KartaTowaru")) {
    PokazKarteTowaru();
    Handled = true;
  }
}

void TFmHLVFormularzWzorca::PoPrzesunieciu(int wiersz) {
  GrPozycje->DiscardEditor();
  OdswiezPozycje();
  GrPozycje->SetSelRow(wiersz);
  GrPozycje->Invalidate();
  PokazSumy();
  OdswiezStan();
  UstawZElementu();
  // The cursor lands on a quantity column once the grid settles.
  PostMessage(GrPozycje->Handle(), WM_MGRID_AFTERENTER, 0, 0);
}

void TFmHLVFormularzWzorca::PokazKarteTowaru() {
  TDmHLVWzorzec* W = Wzorzec();
  const int R = GrPozycje->SelRow();
  if (R < 0 || R >= W->GetIloscPozycji()) return;
  AktywujKontrolke(GrPozycje);
  // The card is released before the grid reads the product buffer again, so the grid shows
  // whatever the card changed.
  auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(Wykazy);
  T->Wczytaj(W->GetTowId(R));
  T->Edytuj();
  T.reset();
  DaneDoKontrolki(GrPozycje);
  OdswiezStan();
}

// The product list is created on first use and reused, and it starts at the article of the last
// line. A recipe adds one product per pick. A transfer picks the outgoing product and then the
// incoming one, and refuses any product already on the template.
void TFmHLVFormularzWzorca::DodajTowar() {
  TDmHLVWzorzec* W = Wzorzec();
  if (!ListaTowarow) {
    ListaTowarow = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, Wykazy);
    ListaTowarow->FTrybListy = 0;
    ListaTowarow->FMoznaZmieniacStatus = true;
  }
  TDmHLVListaTowarow* L = ListaTowarow.get();
  const int N = W->GetIloscPozycji();
  if (N > 0) L->FArtId = ArtykulPozycji(N - 1);
  auto Wybierz = [L](int& id) {
    id = -1;
    if (!L->WybierzJeden(nullptr, &id) || id < 0) return false;
    L->IdDoUstawienia = id;  // the next pick opens on it
    return true;
  };
  int Kolumna = KolPrzychod;
  if (W->GetTypWzorca() == 0) {
    int Id = -1;
    if (!Wybierz(Id)) return;
    int Typ = -1, Sledz = -1;
    // Products of type 0 with tracking 5 cannot go on a recipe template.
    if (TypTowaru(Id, Typ, Sledz) && Typ == 0 && Sledz == 5) {
      Application->MessageBox("Na wzorzec receptury nie można dodać towaru typu Zestaw", "Niedozwolony typ towaru",
                              MB_OK | MB_ICONWARNING);
      return;
    }
    W->DodajPozycje(Id, -1);
    const int Ile = W->GetIloscPozycji();
    if (Ile == 2)
      Kolumna = W->GetIlosc(0) > 0 ? KolRozchod : KolPrzychod;
    else if (Ile > 2)
      Kolumna = W->GetIlosc(Ile - 2) > 0 ? KolPrzychod : KolRozchod;
  } else {
    int Rozchod = -1, Przychod = -1;
    if (!Wybierz(Rozchod) || !Wybierz(Przychod)) return;
    if (W->CzyTowarNaWzorcu(Rozchod) || W->CzyTowarNaWzorcu(Przychod) || Przychod == Rozchod) {
      Application->MessageBox("Wybrany towar jest już na wzorcu.\nNie można wprowadzić drugi raz tego samego towaru.",
                              "Uwaga", MB_OK | MB_ICONWARNING);
      return;
    }
    W->DodajPozycje(Rozchod, -1);
    W->DodajPozycje(Przychod, -1);
  }
  OdswiezPozycje();
  GrPozycje->SetSelRow(W->GetIloscPozycji() - 1);
  GrPozycje->SetSelCol(Kolumna);
  PostMessage(GrPozycje->Handle(), WM_MGRID_AFTERENTER, 0, 0);
  PokazSumy();
}

// ------------------------------------------------------------------ grid

long double TFmHLVFormularzWzorca::IloscKolumny(int n, int kolumna) {
  TDmHLVWzorzec* W = Wzorzec();
  // Transfers keep separate incoming and outgoing amounts. A recipe keeps one signed quantity, and
  // its outgoing column shows the negated value, so only one column is ever positive.
  if (W->GetTypWzorca() == 1) return kolumna == KolPrzychod ? W->GetIloscPlus(n) : W->GetIloscMinus(n);
  return kolumna == KolPrzychod ? W->GetIlosc(n) : -W->GetIlosc(n);
}

void TFmHLVFormularzWzorca::GrPozycjeGetText(TObject*, int ACol, int ARow, std::string& Txt) {
  Txt.clear();
  TDmHLVWzorzec* W = Wzorzec();
  const int N = W->GetIloscPozycji();
  if (ARow < 0) return;
  // The extra row shows only its marker text, and only while editing is allowed.
  if (ARow >= N) {
    if (ACol == KolTowar && CzyMoznaEdytowac()) Txt = NowaPozycja;
    return;
  }
  const long double Q = W->GetIlosc(ARow);
  switch (ACol) {
    case KolLP:
      Txt = IntToStr(ARow + 1);
      break;
    case KolTowar:
    case KolJM:
    case KolCKU:
      NaTowarze(W->GetTowId(ARow), [&](TMCustomDataSet* T, TMCustomDataSet* J) {
        if (ACol == KolTowar) Txt = T->FieldByName("Nazwa")->GetAsString();
        if (ACol == KolCKU) Txt = T->FieldByName("CKU")->GetAsString();
        if (ACol == KolJM && J) Txt = J->FieldByName("JM")->GetAsString();
      });
      break;
    case KolPrzychod:
    case KolRozchod: {
      const long double X = IloscKolumny(ARow, ACol);
      // Zero and negative amounts stay blank, so a recipe line shows its quantity on one side
      // only.
      if (X <= 0) break;
      int Precyzja = 0;
      // Precision comes from the unit and stays 0 when no unit is positioned.
      NaTowarze(W->GetTowId(ARow), [&](TMCustomDataSet*, TMCustomDataSet* J) {
        if (J) Precyzja = J->FieldByName("Precyzja")->GetAsInteger();
      });
      Txt = IloscNaTekst(Precyzja, true, X);
      break;
    }
    case KolWartoscEw:
      if (Q != 0) {
        long double C = 0;
        NaTowarze(W->GetTowId(ARow), [&](TMCustomDataSet* T, TMCustomDataSet*) { C = CenaZPola(T->FieldByName("CenaEw")); });
        // The signed quantity is used, so outgoing lines show negative values, as they do in
        // ObliczSumy.
        Txt = KwotaNaTekst(true, Do2(C) * Q);
      }
      break;
    case KolWartoscDet:
      if (Q != 0) Txt = KwotaNaTekst(true, Do2(CenaDetaliczna(W->GetTowId(ARow))) * Q);
      break;
  }
}

void TFmHLVFormularzWzorca::GrPozycjeGetEditText(TObject* Sender, int ACol, int ARow, std::string& Txt) {
  if (ARow >= 0 && ARow < Wzorzec()->GetIloscPozycji() && (ACol == KolPrzychod || ACol == KolRozchod)) {
    const long double X = IloscKolumny(ARow, ACol);
    // The edit text always uses three decimal places, whatever the unit's precision is.
    Txt = X > 0 ? IloscNaTekst(3, false, X) : "";
    return;
  }
  GrPozycjeGetText(Sender, ACol, ARow, Txt);
}

void TFmHLVFormularzWzorca::GrPozycjeGetEditStyle(TObject*, int ACol, int ARow, TMEditStyle& EditStyle,
                                                  bool& AllowEdit) {
  EditStyle = mesEdit;
  AllowEdit = false;
  TDmHLVWzorzec* W = Wzorzec();
  if (!CzyMoznaEdytowac() || ARow < 0 || ARow >= W->GetIloscPozycji()) return;
  // In a transfer, even rows are outgoing and odd rows incoming, and only the matching column can
  // be edited.
  if (W->GetTypWzorca() == 1)
    AllowEdit = ACol == (ARow % 2 == 0 ? KolRozchod : KolPrzychod);
  else
    AllowEdit = ACol == KolPrzychod || ACol == KolRozchod;
}

void TFmHLVFormularzWzorca::GrPozycjeAcceptText(TObject*, int ACol, int ARow, const std::string& Value, int) {
  TDmHLVWzorzec* W = Wzorzec();
  if (!CzyMoznaEdytowac() || ARow < 0 || ARow >= W->GetIloscPozycji()) return;
  if (ACol != KolPrzychod && ACol != KolRozchod) return;
  // An empty cell stores 0.
  const long double X = Trim(Value).empty() ? 0 : TekstNaIlosc(Value, 3, false);
  const bool Przesuniecie = W->GetTypWzorca() == 1;
  if (ACol == KolPrzychod) {
    if (Przesuniecie) {
      W->SetIloscPlus(ARow, X);
      // The outgoing line above this row is redrawn too.
      GrPozycje->InvalidateRowEx(ARow - 1);
    } else if (W->StalaPierwszaPozycja) {
      GrPozycje->InvalidateCellEx(ACol, ARow);  // the fixed recipe takes no incoming quantity
    } else {
      W->UstawIlosc(ARow, X);
      GrPozycje->InvalidateCellEx(KolRozchod, ARow);
    }
  } else if (Przesuniecie) {
    W->SetIloscMinus(ARow, X);
    GrPozycje->InvalidateRowEx(ARow + 1);
  } else {
    // The outgoing amount is stored negated in the single quantity, and the opposite cell is
    // redrawn because it must go blank.
    W->UstawIlosc(ARow, -X);
    GrPozycje->InvalidateCellEx(KolPrzychod, ARow);
  }
  PokazSumy();
  // The first line can change the generated name, so the name field is refreshed.
  if (ARow == 0) DaneDoKontrolki(EdNazwa);
}

void TFmHLVFormularzWzorca::GrPozycjeGetAlignment(TObject*, int ACol, int ARow, TMAlignment& Al) {
  if (ARow >= Wzorzec()->GetIloscPozycji())
    Al = ACol == KolTowar ? maCenter : maLeftTop;
  else
    Al = ACol == KolTowar || ACol == KolJM || ACol == KolCKU ? maLeftTop : maRightBottom;
}

void TFmHLVFormularzWzorca::GrPozycjeGetColors(TObject*, int, int ARow, TColor&, TColor& FGColor, bool Highlighted) {
  // The extra row is green and the first line navy, with lighter shades when highlighted.
  if (ARow >= Wzorzec()->GetIloscPozycji())
    FGColor = Highlighted ? clLime : clGreen;
  else if (ARow == 0)
    FGColor = Highlighted ? clAqua : clNavy;
}

void TFmHLVFormularzWzorca::GrPozycjeSelectCell(TObject*) {
  OdswiezStan();
  UstawZElementu();
}

void TFmHLVFormularzWzorca::GrPozycjeCellClick(TObject*, int, int ARow, int, int, TMouseButton Button,
                                               TShiftState Shift) {
  // Only a left double-click on the extra row, while editing is allowed, adds a product.
  if (Button != mbLeft || !Shift.Contains(ssDouble) || !CzyMoznaEdytowac()) return;
  if (ARow != Wzorzec()->GetIloscPozycji()) return;
  AktywujKontrolke(GrPozycje);
  GrPozycje->SetSelRow(ARow);
  DodajTowar();
}

void TFmHLVFormularzWzorca::GrPozycjeNavigation(TObject*, TMGridNavigation Nav, int& ACol, int& ARow, int& ALeftCol,
                                                int& ATopRow, bool& EdMode, bool& Handled) {
  Handled = true;
  TDmHLVWzorzec* W = Wzorzec();
  const bool Moze = CzyMoznaEdytowac(), Przesuniecie = W->GetTypWzorca() == 1;
  const int N = W->GetIloscPozycji(), R = ARow, C = ACol;
  const bool NaLinii = R >= 0 && R < N;
  // A recipe line still without a quantity: Enter tries the other column.
  if (Nav == mgnEditDone && Moze && !Przesuniecie && NaLinii && W->GetIlosc(R) == 0) {
    ARow = R;
    ACol = C == KolPrzychod ? KolRozchod : KolPrzychod;
    EdMode = true;
    return;
  }
  // After an edit the cursor moves down a row. In a read-only grid it wraps past the last line to
  // row 0, and in an editable grid it reopens the editor on real lines.
  if (Nav == mgnEditDone && NaLinii) {
    ARow = R + 1;
    if (ARow >= N && !Moze) ARow = 0;
    if (ARow < N && Moze) EdMode = true;
  } else {
    GrPozycje->DefaultNavigation(Nav, ACol, ARow, ALeftCol, ATopRow, EdMode);
  }
  // On the extra row an editable grid jumps to the product column.
  if (ARow >= N) {
    if (Moze) ACol = KolTowar;
    return;
  }
  if (!Moze || ARow < 0) return;
  // Transfer rows are locked to their only editable column. Recipe rows follow their quantity's
  // sign. A zero line follows the same guesses as DodajTowar, and other moves are clamped between
  // the two quantity columns.
  if (Przesuniecie) {
    ACol = ARow % 2 == 0 ? KolRozchod : KolPrzychod;
  } else if (Nav == mgnFocus || Nav == mgnUp || Nav == mgnDown || Nav == mgnEditDone) {
    const long double Q = W->GetIlosc(ARow);
    if (Q > 0)
      ACol = KolPrzychod;
    else if (Q < 0)
      ACol = KolRozchod;
    else if (ARow == 0)
      ACol = KolPrzychod;
    else if (ARow == 1)
      ACol = W->GetIlosc(0) > 0 ? KolRozchod : KolPrzychod;
    else
      ACol = W->GetIlosc(ARow - 1) < 0 ? KolRozchod : KolPrzychod;
  } else {
    ACol = std::clamp(ACol, int(KolPrzychod), int(KolRozchod));
  }
}

// ------------------------------------------------------------------ saving

void TFmHLVFormularzWzorca::PrzedZapisem() {
  // Each question that is answered No calls Abort, which stops the save. Later questions are asked
  // only after earlier ones pass.
  TDmHLVWzorzec* W = Wzorzec();
  const int N = W->GetIloscPozycji();
  const UINT Ostrzezenie = MB_ICONWARNING | MB_DEFBUTTON2;
  for (int I = 1; I < N; ++I) {
    if (CzyKarton(I)) {
      if (!Pytanie(PoczatekKartonu + "Znaleziono karton w pozycji " + IntToStr(I + 1) + " !\r\n" +
                       "Czy na pewno zapisać taki wzorzec ?",
                   Ostrzezenie))
        Abort();
      break;
    }
    if (CzyReceptura(I)) {
      if (!Pytanie(PoczatekReceptury + "a jego składniki - w kolejnych pozycjach jako rozchód.\r\n\r\n" +
                       "Znaleziono towar typu receptura w pozycji " + IntToStr(I + 1) + " !\r\n" +
                       "Czy na pewno zapisać taki wzorzec ?",
                   Ostrzezenie))
        Abort();
      break;
    }
  }
  if (CzyKartonWPierwszej()) {
    if (PorownajLiczby(3, W->GetIlosc(0), -1) != 0 &&
        !Pytanie(PoczatekKartonu + "Karton w pierwszej pozycji wzorca nie ma rozchodu 1 !\r\n" +
                     "Czy na pewno zapisać taki wzorzec receptury ?",
                 Ostrzezenie))
      Abort();
    // Each content line with an outgoing quantity is asked about separately.
    for (int I = 1; I < N; ++I)
      if (W->GetIlosc(I) < 0 &&
          !Pytanie(PoczatekKartonu + "Towar w pozycji " + IntToStr(I + 1) +
                       " wzorca ma wpisany rozchód a nie przychód !\r\n" + "Czy na pewno zapisać taki wzorzec ?",
                   Ostrzezenie))
        Abort();
    // Lines whose article cannot be read add -1 to the set, so they count as one more article.
    std::set<int> Artykuly;
    for (int I = 1; I < N; ++I) Artykuly.insert(ArtykulPozycji(I));
    if (Artykuly.size() > 1 &&
        !Pytanie("Nie wszystkie pozycje zawartości kartonu należą do tego samego artykułu.\r\n"
                 "Czy na pewno zapisać taki wzorzec z zawartością w różnych artykułach ?",
                 Ostrzezenie))
      Abort();
  }
  if (CzyRecepturaWPierwszej()) {
    if (PorownajLiczby(3, W->GetIlosc(0), 1) != 0 &&
        !Pytanie(PoczatekReceptury + "Wzorzec w pierwszej pozycji wzorca nie ma przychodu 1 !\r\n" +
                     "Czy na pewno zapisać taki wzorzec receptury ?",
                 Ostrzezenie))
      Abort();
    // The names are compared trimmed and without regard to case. Accepting the question also sets
    // the automatic flag.
    if (!AnsiSameText(Trim(W->GetNazwa()), Trim(W->NazwaAutomatyczna())) &&
        Pytanie("Nazwa wzorca receptury nie jest nazwą towaru typu receptura,\r\n"
                "taki wzorzec może nie być brany pod uwagę przy tworzeniu\r\n"
                "automatycznej receptury na dokumencie sprzedaży\r\n"
                "Czy zmienić nazwę zworca na domyślną?",
                MB_ICONWARNING)) {
      W->SetNazwa(W->NazwaAutomatyczna());
      W->SetAutomatyczny(true);
    }
  }
  // An automatic recipe whose name is not the generated one is offered a rename; refusing keeps
  // the name and the save goes on.
  if (W->GetTypWzorca() == 0 && W->GetAutomatyczny() && !W->CzyNazwaAutomatyczna() &&
      Pytanie("Wzorzec receptury został ustawiony jako automatyczny,\r\n"
              "ale nazwa wzorca nie pochodzi od nazwy pierwszego towaru.\r\n"
              "Taki wzorzec może nie zostać rozpoznany jako automatyczny\r\n"
              "przez starsze wersje programu.\r\n\r\n"
              "Czy dokonać korekty nazwy wzorca?",
              MB_ICONWARNING))
    W->SetNazwa(W->NazwaAutomatyczna());
  int IleSklepow = 0;
  // At headquarters every line's product should be in the central list. The question repeats for
  // each line that is not, until the user answers No.
  if (Wykazy->CzyCentralaSieci(IleSklepow, false)) {
    TQelSetOfIntegers Centralne(100);
    SpiszTowaryZCKU(Wykazy, &Centralne);
    for (int I = 0; I < N; ++I)
      if (!Centralne.Contains(W->GetTowId(I)) &&
          !Pytanie("Nie wszystkie towary w pozycjach wzorca są towarami centralnymi.\r\n"
                   "Taki wzorzec nie będzie eksportowany do sklepów.\r\n"
                   "Czy na pewno zapisać wzorzec ?",
                   MB_ICONQUESTION))
        Abort();
  }
  long double Zak = 0, Det = 0;
  ObliczSumy(Zak, Det);
  // Purchase-price totals are compared exactly against zero, after the rounding done in
  // ObliczSumy.
  if (Zak != 0 && !Pytanie("Sumy przychodu i rozchodu w cenach zakupu nie są równe.\r\n"
                           "Zapis dokumentów wystawionych na podstawie takiego wzorca może być powodem rozbieżności "
                           "w raportach.\r\n"
                           "Czy na pewno zapisać wzorzec ?",
                           MB_ICONQUESTION))
    Abort();
}
