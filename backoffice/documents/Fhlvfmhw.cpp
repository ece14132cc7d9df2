#include "backoffice/documents/Fhlvfmhw.h"

#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Dhlvokhw.h"
#include "backoffice/documents/Fhlvhgcz.h"
#include "backoffice/documents/Fhlvhgmz.h"
#include "backoffice/documents/Fhlvpwpr.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Msection.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

struct TSekcjaCen {
  const char* Nazwa;
  const char* Tytul;
  int Rozmiar;
  bool Prawa, Widoczna;
};
const TSekcjaCen SekcjeCen[] = {
    {"Lp", "Lp", 80, true, true},           {"Nazwa", "Nazwa", 170, false, true},
    {"Kod", "Kod", 90, false, true},        {"CKU", "CKU", 100, false, false},
    {"AktZak", "Akt c. zak.", 75, true, true}, {"AktDet", "Akt. c. det.", 80, true, true},
    {"CenaZak", "C. zakupu", 85, true, true}, {"MarzaDet", "Marża det.", 80, true, false},
    {"RabatHurt", "Rabat hurt.", 80, true, false}, {"NarzutNoc", "Narzut noc.", 80, true, false},
    {"CenaDet", "C. detaliczna", 85, true, true}, {"CenaHurt", "C. hurtowa", 85, true, true},
    {"CenaDod", "C. dodatkowa", 85, true, true}, {"CenaNoc", "C. nocna", 85, true, true},
};
const char* const DodajTowary = "<dodaj towary>";
const TColor ZielonyDodaj = static_cast<TColor>(0x008000);
const TColor LimonkaDodaj = static_cast<TColor>(0x00FF00);
// Colours as BGR values of the platform.
TColor Kolor(int rgb) { return static_cast<TColor>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF)); }

}  // namespace

TFmHLVFormularzHarmWpisu::TFmHLVFormularzHarmWpisu(TComponent* owner, TDmHLVHarmWpis* element)
    : TFmHLVFormularzElementu(owner, element),
      FPara(std::make_unique<THLVParaWpisowHarm>(element)),
      FSiatka(std::make_unique<THLVSiatkaCenHarm>(*FPara)) {
  SetName("FmHLVFormularzHarmWpisu");
  SetClientWidth(760);
  SetClientHeight(480);
  auto Zmiana = [this](TObject* S) { ZmianaKontrolki(S); };
  EdNazwa = new TEdit(this);
  EdNazwa->SetParent(this);
  EdNazwa->SetName("EdNazwa");
  EdNazwa->SetBounds(110, 8, 260, 21);
  EdNazwa->SetMaxLength(40);
  EdNazwa->SetTabStop(true);
  EdNazwa->OnExit = Zmiana;
  EtykietaOkna(this, this, "LblNazwa", "Nazwa:", 8, 11, EdNazwa);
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
  EtykietaOkna(this, this, "LblTyp", "Typ wpisu:", 8, 38, CbTyp);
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
  LblOd = EtykietaOkna(this, this, "LblOd", "Okres promocji od:", 8, 94, nullptr);
  DtpOdDaty = Data("DtpOdDaty", 176, 91);
  MEdOdGodz = Czas("MEdOdGodz", 280, 91);
  MEdOdMin = Czas("MEdOdMin", 328, 91);
  LblDo = EtykietaOkna(this, this, "LblDo", "do:", 382, 94, nullptr);
  DtpDoDaty = Data("DtpDoDaty", 408, 91);
  MEdDoGodz = Czas("MEdDoGodz", 512, 91);
  MEdDoMin = Czas("MEdDoMin", 560, 91);
  CbOkresCenSp = new TCheckBox(this);
  CbOkresCenSp->SetParent(this);
  CbOkresCenSp->SetName("CbOkresCenSp");
  CbOkresCenSp->SetCaption("taki sam dla cen sp.:");
  CbOkresCenSp->SetBounds(8, 118, 150, 21);
  CbOkresCenSp->OnClick = Zmiana;
  DtpOdDatySp = Data("DtpOdDatySp", 176, 115);
  MEdOdGodzSp = Czas("MEdOdGodzSp", 280, 115);
  MEdOdMinSp = Czas("MEdOdMinSp", 328, 115);
  LblDoSp = EtykietaOkna(this, this, "LblDoSp", "do:", 382, 118, nullptr);
  DtpDoDatySp = Data("DtpDoDatySp", 408, 115);
  MEdDoGodzSp = Czas("MEdDoGodzSp", 512, 115);
  MEdDoMinSp = Czas("MEdDoMinSp", 560, 115);
  EdSklepy = new TEdit(this);
  EdSklepy->SetParent(this);
  EdSklepy->SetName("EdSklepy");
  EdSklepy->SetReadOnly(true);
  EdSklepy->SetBounds(176, 142, 424, 21);
  LblSklepy = EtykietaOkna(this, this, "LblSklepy", "Wybrane sklepy:", 8, 145, EdSklepy);
  PanStatus = new TPanel(this);
  PanStatus->SetParent(this);
  PanStatus->SetName("PanStatus");
  PanStatus->SetBounds(390, 8, 362, 48);
  PanStatus->SetBevelOuter(bvLowered);
  PanCeny = new TPanel(this);
  PanCeny->SetParent(this);
  PanCeny->SetName("PanCeny");
  PanCeny->SetBounds(0, 170, ClientWidth(), ClientHeight() - 170 - StatBar->Height());
  PanCeny->SetAnchors(TAnchors(akLeft | akTop | akRight | akBottom));
  PanCeny->SetBevelOuter(bvNone);
  PanCeny->SetCaption("");
  HdCeny = new TMHeader(this);
  HdCeny->SetName("HdCeny");
  HdCeny->SetParent(PanCeny);
  HdCeny->SetAlign(alTop);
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
  }
  HdCeny->OnSectionClick = [this](TMMaster*, TMSection* S, TMouseButton, TShiftState) { HdCenySectionClick(S); };
  GrCeny = new TMTextGrid(this);
  GrCeny->SetName("GrCeny");
  GrCeny->SetParent(PanCeny);
  GrCeny->SetAlign(alClient);
  GrCeny->SetMode(mgmNormal);
  GrCeny->SetStyle(mgsRowSelect);
  GrCeny->SetHeader(HdCeny);
  GrCeny->SetTabStop(true);
  HdCeny->SetFocusControl(GrCeny);
  auto Produkt = [this](int R) { return R < FPara->Kolejnosc.GetLiczbaTowarow() ? FPara->Kolejnosc.GetTowId(R) : -1; };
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
  GrCeny->OnGetAlignment = [this](TObject*, int C, int, TMAlignment& A) {
    const int K = RodzajKolumny(C, false);
    A = K >= 0 && K != 0 && K != 1 && K != 2 ? maRightBottom : maLeftTop;
  };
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
  GrCeny->OnGetCheckState = [this, Produkt](TObject*, int C, int R, bool& Zazn, bool& Wl) {
    const int Tow = Produkt(R);
    if (C != 0 || Tow < 0) return;
    Wl = true;
    Zazn = FPara->Zaznaczone.Contains(Tow);
  };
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
  GrCeny->OnAcceptText = [this, Produkt](TObject*, int C, int R, const std::string& V, int) {
    const int Tow = Produkt(R);
    if (Tow >= 0) FSiatka->PrzyjmijTekst(RodzajKolumny(C, true), Tow, V);
  };
  GrCeny->OnGetColors = [this, Produkt](TObject*, int C, int R, TColor& B, TColor& F, bool H) {
    if (Produkt(R) < 0 && RodzajKolumny(C, false) == 0) {
      F = H ? LimonkaDodaj : ZielonyDodaj;
      return;
    }
    if (RodzajKolumny(C, true) >= 0) return;
    if (H)
      F = Kolor(0xFFFFAF);
    else
      B = Kolor(0xFFFFCF);
  };
  OnShow = [this](TObject*) { FormShow(); };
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
  };
  for (const auto& P : Przyciski) DodajPrzycisk(StatBar, P.Nazwa, P.Tekst, P.Skrot, P.Widoczny);
}

std::string PytanieUsunieciaTowarow(int ile) {
  std::string T = "Czy na pewno usunąć z listy ";
  if (ile == 1) return T + "zaznaczony towar ?\r\n";
  const bool Kilka = ile % 10 >= 2 && ile % 10 <= 4 && (ile % 100 < 10 || ile % 100 > 19);
  return T + IntToStr(ile) + (Kilka ? " zaznaczone towary ?\r\n" : " zaznaczonych towarów ?\r\n");
}

bool TFmHLVFormularzHarmWpisu::CzyPrzyciskWlaczony(const std::string& nazwa) {
  const bool Siatka = AktywnaKontrolka() == GrCeny;
  const bool Edycja = FPara->CzyMoznaEdytowacNaglowek();
  const bool Edytuje = GrCeny->EditorMode();
  const bool Znaczniki = !FPara->Zaznaczone.GetIsEmpty();
  const int W = GrCeny->SelRow();
  const bool Towar = W >= 0 && W < FPara->Kolejnosc.GetLiczbaTowarow();
  if (nazwa == "UstalCenyZak") return Siatka && FPara->Zakupu && Edycja && !Edytuje && Znaczniki;
  if (nazwa == "UstalCenySp") return Siatka && FPara->Sprzedazy && Edycja && !Edytuje && Znaczniki;
  if (nazwa == "Karta") return Siatka && !Edytuje && Towar;
  if (nazwa == "Usun") return Siatka && Edycja && !Edytuje && Znaczniki;
  if (nazwa == "Wszystko" || nazwa == "Nic") return Siatka && !Edytuje;
  return false;
}

void TFmHLVFormularzHarmWpisu::UstawPrzyciski(TMStatusButtonBar* pasek) {
  const bool Siatka = AktywnaKontrolka() == GrCeny;
  const bool Edycja = FPara->CzyMoznaEdytowacNaglowek();
  const std::pair<const char*, bool> Widoczne[] = {{"UstalCenyZak", Siatka && FPara->Zakupu && Edycja},
                                                   {"UstalCenySp", Siatka && FPara->Sprzedazy && Edycja},
                                                   {"Karta", Siatka},
                                                   {"Usun", Siatka},
                                                   {"Wszystko", false},
                                                   {"Nic", false}};
  for (auto [N, Widoczny] : Widoczne)
    if (TMStatusButton* P = pasek->FindButton(N)) {
      P->SetVisible(Widoczny);
      P->SetEnabled(CzyPrzyciskWlaczony(N));
    }
  TFmHLVFormularzElementu::UstawPrzyciski(pasek);
}

void TFmHLVFormularzHarmWpisu::PoZmianieTowarow() {
  UstawLiczbeWierszy();
  OdswiezStan();
  UstawZElementu();
}

bool TFmHLVFormularzHarmWpisu::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  THLVParaWpisowHarm& P = *FPara;
  if (przycisk->HasName("Anuluj")) {
    if (P.CzyMoznaEdytowac() &&
        Application->MessageBox("Czy na pewno wyjść bez zapisu ?", Caption(),
                                MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
      return true;
    SetModalResult(Zapisany ? mrOk : mrCancel);
    return true;
  }
  for (const char* N : {"UstalCenyZak", "UstalCenySp", "Karta", "Usun", "Wszystko", "Nic"}) {
    if (!przycisk->HasName(N)) continue;
    if (!dozwolony || !CzyPrzyciskWlaczony(N)) return false;
    const std::string Nazwa = N;
    if (Nazwa == "UstalCenyZak" && UstalGrupowoCenyZakupu(P.GetWpisZakupu(), &P.Zaznaczone)) PoZmianieTowarow();
    if (Nazwa == "UstalCenySp" &&
        UstalGrupowoCenySprzedazy(P.GetWpisSprzedazy(), &P.Zaznaczone, P.GetWpisZakupu()))
      PoZmianieTowarow();
    if (Nazwa == "Karta") {
      const int Tow = P.Kolejnosc.GetTowId(GrCeny->SelRow());
      auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(P.GetWpis()->Wykazy);
      T->Wczytaj(Tow);
      if (T->Edytuj()) {
        P.GetWpis()->Wykazy->BuforTowarow.Utworzony()->WczytajTowar(Tow, 0);
        PoZmianieTowarow();
      }
    }
    if (Nazwa == "Usun" &&
        Application->MessageBox(PytanieUsunieciaTowarow(P.Zaznaczone.GetCount()), "Usuwanie towarów z listy zmian cen",
                                MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) {
      P.Kolejnosc.UsunTowary(P.Zaznaczone);
      P.GetWpisZakupu()->UsunTowary(P.Zaznaczone);
      P.GetWpisSprzedazy()->UsunTowary(P.Zaznaczone);
      P.Zaznaczone.Clear();
      PoZmianieTowarow();
    }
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
  nakladka = FPara->GetWpis()->GetAktywny() ? -1 : 0;
}

void TFmHLVFormularzHarmWpisu::UstawZElementu() { SetCaption(FPara->Tytul()); }

int TFmHLVFormularzHarmWpisu::RodzajKolumny(int kolumna, bool doEdycji) {
  if (kolumna < 0 || kolumna >= HdCeny->GetActiveSectionCount()) return -1;
  const int K = RodzajSekcjiCen(HdCeny->GetActiveSections(kolumna)->Name());
  if (!doEdycji) return K;
  return kolumna >= 2 && K >= 0 && FSiatka->CzyEdytowalny(K) ? K : -1;
}

void TFmHLVFormularzHarmWpisu::UstawLiczbeWierszy() {
  GrCeny->SetRows(FPara->Kolejnosc.GetLiczbaTowarow() + (FPara->CzyMoznaEdytowacNaglowek() ? 1 : 0));
  GrCeny->Invalidate();
}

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

void TFmHLVFormularzHarmWpisu::FormShow() {
  FWRodzajach = true;
  FPara->UstawRodzajeCen();
  FWRodzajach = false;
  UlozNaglowek();
}

void TFmHLVFormularzHarmWpisu::UlozNaglowek() {
  if (FWRodzajach) return;
  FPara->UlozRodzajeCen();
  const bool Edycja = FPara->CzyMoznaEdytowacNaglowek();
  CbZakupu->SetChecked(FPara->Zakupu);
  CbSprzedazy->SetChecked(FPara->Sprzedazy);
  CbZakupu->SetEnabled(Edycja && !(FPara->Zakupu && !FPara->Sprzedazy));
  CbSprzedazy->SetEnabled(Edycja && !(FPara->Sprzedazy && !FPara->Zakupu));
  CbOkresCenSp->SetChecked(FPara->TakiSamOkresSp);
  OdswiezOkres();
  GrCeny->Invalidate();
  OdswiezStan();
}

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

void TFmHLVFormularzHarmWpisu::TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) {
  TPoleOkresu P;
  if (PoleOkresu(edytor, P)) {
    bool Z, S;
    tekst = TekstCzasuOkresu(FPara->PobierzCzasOkresu(P.Poczatek, P.Sprzedaz, Z, S), P.Godziny, doWyswietlenia);
    return;
  }
  TFmHLVFormularzElementu::TekstEdytora(tekst, edytor, doWyswietlenia);
}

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
  if (k == EdSklepy) {
    TQelSetOfIntegers Sklepy(100);
    P.GetWpis()->PobierzSklepy(Sklepy);
    EdSklepy->SetText(TekstWybranychSklepow(Sklepy, [](int) { return std::string(); }));
  }
  if (k == PanStatus) {
    PanStatus->SetCaption(P.TekstStatusu());
    PanStatus->SetColor(Kolor(P.KolorStatusu()));
  }
  if (k == GrCeny) UstawLiczbeWierszy();
  bool Z, S;
  if (k == DtpOdDaty || k == DtpDoDaty) {
    static_cast<TDateTimePicker*>(k)->SetDate(P.PobierzCzasOkresu(k == DtpOdDaty, false, Z, S));
    k->SetEnabled(k == DtpOdDaty ? Edycja : P.CzyMoznaEdytowacOkres());
  }
  if (k == DtpOdDatySp || k == DtpDoDatySp) {
    static_cast<TDateTimePicker*>(k)->SetDate(P.PobierzCzasOkresu(k == DtpOdDatySp, true, Z, S));
    k->SetEnabled((k == DtpOdDatySp ? Edycja : P.CzyMoznaEdytowacOkresSp()) && !P.TakiSamOkresSp);
    k->SetVisible(Oba && (k == DtpOdDatySp || Promocja));
  }
  TPoleOkresu Pole;
  if (PoleOkresu(dynamic_cast<TMEditor*>(k), Pole)) {
    bool Wl = Pole.Poczatek ? Edycja : Pole.Sprzedaz ? P.CzyMoznaEdytowacOkresSp() : P.CzyMoznaEdytowacOkres();
    if (Pole.Sprzedaz) Wl = Wl && !P.TakiSamOkresSp;
    k->SetEnabled(Wl);
    k->SetVisible(Pole.Sprzedaz ? Oba && (Pole.Poczatek || Promocja) : (Pole.Poczatek || Promocja));
    k->Invalidate();
  }
  if (k == DtpDoDaty) {
    DtpDoDaty->SetVisible(Promocja);
    LblDo->SetVisible(Promocja);
    LblOd->SetCaption(Promocja ? (Oba ? "Okres prom. cen zak. od:" : "Okres promocji od:")
                               : (Oba ? "Data i czas zm. cen zak.:" : "Data i czas zmiany:"));
  }
  if (k == CbOkresCenSp) {
    CbOkresCenSp->SetVisible(Oba);
    CbOkresCenSp->SetEnabled(Edycja);
    LblDoSp->SetVisible(Oba && Promocja);
  }
  TFmHLVFormularzElementu::DaneDoKontrolki(k);
}

void TFmHLVFormularzHarmWpisu::KontrolkaDoDanych(TWinControl* k) {
  THLVParaWpisowHarm& P = *FPara;
  const bool Edycja = P.CzyMoznaEdytowacNaglowek();
  if (k == EdNazwa && Edycja) P.UstawNazwe(EdNazwa->GetText());
  if (k == CbTyp && Edycja) {
    P.UstawCharakter(CbTyp->ItemIndex() == 1);
    if (!WTrakciePrzenoszenia) OdswiezOkres();
  }
  if ((k == CbZakupu || k == CbSprzedazy) && Edycja && !FWRodzajach) {
    P.Zakupu = CbZakupu->Checked();
    P.Sprzedazy = CbSprzedazy->Checked();
    UlozNaglowek();
  }
  if (k == CbOkresCenSp && Edycja) {
    P.UstawTakiSamOkresSp(CbOkresCenSp->Checked());
    OdswiezOkres();
  }
  const std::pair<TDateTimePicker*, std::pair<bool, bool>> Daty[] = {{DtpOdDaty, {true, false}},
                                                                     {DtpDoDaty, {false, false}},
                                                                     {DtpOdDatySp, {true, true}},
                                                                     {DtpDoDatySp, {false, true}}};
  for (auto [D, Wiersz] : Daty) {
    auto [Poczatek, Sp] = Wiersz;
    const bool Wolno = Poczatek ? Edycja : Sp ? P.CzyMoznaEdytowacOkresSp() : P.CzyMoznaEdytowacOkres();
    if (k == D && Wolno) {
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

void ZainstalujFormularzHarmWpisu() {
  HLVFormularzHarmWpisu = [](TDmHLVHarmWpis* wpis) -> TFmHLVFormularzElementu* {
    return new TFmHLVFormularzHarmWpisu(nullptr, wpis);
  };
  PokazPowtorzonePromocje = PokazOknoPowtorzonychPromocji;
}
