/*
 * Shows the card of one stock lot, either the firm's own lot or a shop's replica, in a dialog
 * whose controls are built in code rather than loaded from a form file. The constructor reads the
 * product and warehouse names and copies the lot number, expiry date and four descriptions from
 * the THLVPrtMag into the form's own fields. Edits change only those fields, and only while
 * CzyEdycjaDozwolona holds. PokazKartePartii copies them back into the lot when the user confirms.
 * EdytujPrtMag wraps that: it reads the lot, shows the card and saves changes to an own lot.
 */
#include "backoffice/documents/Fhlv1pm.h"

#include <memory>

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/documents/Uhlvprmg.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/controls/Msection.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Registry key under which PokazKartePartii loads and saves the window's settings, so a size the
// user chose for the card is kept between openings.
const char* const KluczUstawien = "Okna\\JednaPartiaMag";
// Indexes into the Wykazy image list used by UstawIkone. The lot image is drawn first and the
// second image is laid over it for a lot with status 0.
constexpr int ObrazPartii = 32, ObrazUsuniety = 0;

// Any date below 0.1 counts as no date and shows as empty text, so a zero TDateTime gives a blank
// field instead of the epoch. The constructor uses the same threshold to decide JestDataWazn.
std::string DataNaTekst(TDateTime d) { return d < 0.1 ? "" : TdtTools(d).ToString(fmt4YDate); }

}  // namespace

// An own lot has SklepId below 0 and anything else is a shop's replica; status 0 marks a deleted
// lot. For example, an own lot with TowId 5, PMId 7 and status 1 gets "Partia towaru [5/7]".
std::string TytulKartyPartii(const THLVPrtMag& p) {
  const std::string Numer = IntToStr(p.TowId) + "/" + IntToStr(p.PMId) + "]";
  if (p.SklepId < 0) return std::string(p.Status != 0 ? "Partia " : "Usunięta partia ") + "towaru [" + Numer;
  return std::string("Replika ") + (p.Status == 0 ? "usuniętej " : "") + "partii towaru [" + Numer;
}

// The window is fixed at 681 wide, because the minimum and maximum width are equal, and is at
// least 420 high. PanDolny takes up any extra height.
TFmHLVStaraPrtMag::TFmHLVStaraPrtMag(TComponent* owner, THLVPrtMag* prtMag)
    : TFmHLVWDDlgBase(owner), PrtMag(prtMag) {
  SetName("FmHLVStaraPrtMag");
  SetCaption("Partia towaru");
  SetBorderIcons(biSystemMenu);
  SetBounds(0, 0, 681, 480);
  Constraints()->SetMinWidth(681);
  Constraints()->SetMaxWidth(681);
  Constraints()->SetMinHeight(420);
  DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, TShiftState()));
  DodajPrzycisk(StatBar, "Nowa", "Nowa", ShortCut('N', TShiftState() << ssCtrl), false);
  DodajPrzycisk(StatBar, "Wybor", "Wybor", ShortCut('W', TShiftState() << ssCtrl), false);
  // Every editable control sends its change to ZmianaKontrolki on exit or click, and the date
  // picker also does so when its calendar closes up.
  auto Zmiana = [this](TObject* S) { ZmianaKontrolki(S); };
  // Makes a read-only edit in the info colour and leaves it out of the tab order, for values the
  // card only displays.
  auto Info = [](TEdit* E) {
    E->SetReadOnly(true);
    E->SetColor(clInfoBk);
    E->SetTabStop(false);
    return E;
  };
  // Builds a right-aligned, non-editable TMEditor. It stores no text; it asks for it through
  // MEditorGetText each time it paints, which is why DaneDoKontrolki only invalidates these
  // editors.
  auto Edytor = [this](TWinControl* Rodzic, const char* Nazwa, int L, int T, int W) {
    auto* M = UtworzKontrolke<TMEditor>(Rodzic, Nazwa, L, T, W, 21);
    M->SetAlignment(maRightBottom);
    M->SetMode(mgmStatic);
    M->AllowEdit = false;
    M->SetColor(clInfoBk);
    M->SetTabStop(false);
    M->OnGetText = [this](TObject* S, int C, int R, std::string& Tx) { MEditorGetText(S, C, R, Tx); };
    return M;
  };

  PanGorny = UtworzKontrolke<TPanel>(this, "PanGorny", 0, 0, 681, 150);
  PanGorny->SetAlign(alTop);
  PanGorny->SetCaption("");
  Img = UtworzKontrolke<TImage>(PanGorny, "Img", 8, 8, 32, 32);
  UtworzEtykiete(PanGorny, "LblTowNazwa", "Towar:", 50, 10);
  EdTowNazwa = Info(UtworzKontrolke<TEdit>(PanGorny, "EdTowNazwa", 140, 6, 530, 21));
  UtworzEtykiete(PanGorny, "LblMagazyn", "Magazyn:", 50, 34);
  EdMagazyn = Info(UtworzKontrolke<TEdit>(PanGorny, "EdMagazyn", 140, 30, 300, 21));
  UtworzEtykiete(PanGorny, "Label1", "Stawka VAT:", 460, 34);
  MEdStawka = Edytor(PanGorny, "MEdStawka", 560, 30, 110);
  BvNowa = UtworzKontrolke<TBevel>(PanGorny, "BvNowa", 8, 56, 662, 2);
  UtworzEtykiete(PanGorny, "LblNrPartii", "Numer partii:", 50, 68);
  EdNrPartii = UtworzKontrolke<TEdit>(PanGorny, "EdNrPartii", 140, 64, 300, 21);
  EdNrPartii->OnExit = Zmiana;
  CbDataWazn = UtworzKontrolke<TCheckBox>(PanGorny, "CbDataWazn", 22, 90, 116, 21);
  CbDataWazn->SetCaption("Data ważności:");
  CbDataWazn->OnClick = Zmiana;
  DtpDataWazn = UtworzKontrolke<TDateTimePicker>(PanGorny, "DtpDataWazn", 140, 88, 110, 21);
  DtpDataWazn->SetKind(dtkDate);
  DtpDataWazn->SetDateFormat(dfShort);
  DtpDataWazn->OnExit = Zmiana;
  DtpDataWazn->OnCloseUp = Zmiana;
  // Description rows are created at top 0. UlozOpisy later hides them or moves them into place
  // once the lot profile's captions are known.
  for (int N = 0; N < 4; ++N) {
    LblOpis[N] = UtworzEtykiete(PanGorny, "LblOpis" + IntToStr(N + 1), "Opis " + IntToStr(N + 1) + ":", 50, 0);
    EdOpis[N] = UtworzKontrolke<TEdit>(PanGorny, "EdOpis" + IntToStr(N + 1), 140, 0, 530, 21);
    EdOpis[N]->OnExit = Zmiana;
  }

  PanDolny = UtworzKontrolke<TPanel>(this, "PanDolny", 0, 150, 681, 280);
  PanDolny->SetAlign(alClient);
  PanDolny->SetCaption("");
  UtworzKontrolke<TBevel>(PanDolny, "BvDolny", 8, 2, 662, 2);
  UtworzEtykiete(PanDolny, "LblData", "Data dostawy:", 8, 12);
  EdData = Info(UtworzKontrolke<TEdit>(PanDolny, "EdData", 140, 8, 110, 21));
  UtworzEtykiete(PanDolny, "LblDostarczono", "Ilość w partii (dostarczono):", 330, 12);
  MEdDostarczono = Edytor(PanDolny, "MEdDostarczono", 560, 8, 110);
  UtworzEtykiete(PanDolny, "LblNrDostawy", "Numer dostawy:", 8, 36);
  EdNrDostawy = Info(UtworzKontrolke<TEdit>(PanDolny, "EdNrDostawy", 140, 32, 180, 21));
  UtworzEtykiete(PanDolny, "LblPozostalo", "Pozostało:", 330, 36);
  MEdPozostalo = Edytor(PanDolny, "MEdPozostalo", 560, 32, 110);
  UtworzEtykiete(PanDolny, "LblCenaZak", "Cena zakupu:", 8, 60);
  MEdCenaZak = Edytor(PanDolny, "MEdCenaZak", 140, 56, 110);
  PanRozliczenia = UtworzKontrolke<TPanel>(PanDolny, "PanRozliczenia", 8, 84, 420, 180);
  PanRozliczenia->SetAnchors(TAnchors(akLeft | akTop | akBottom));
  PanRozliczenia->SetCaption("");
  HdRozliczenia = new TMHeader(this);
  HdRozliczenia->SetName("HdRozliczenia");
  HdRozliczenia->SetParent(PanRozliczenia);
  HdRozliczenia->SetAlign(alTop);
  HdRozliczenia->SetFlat(true);
  HdRozliczenia->SetFloatingTitles(true);  // centred titles over aligned cells
  struct TSekcja {
    const char* Nazwa;
    const char* Tytul;
    int Szerokosc;
    TMAlignment Wyrownanie;
  };
  // GrRozliczeniaGetText picks a cell's text by these section names, so renaming a section leaves
  // its column blank.
  for (const TSekcja& K : {TSekcja{"NrDok", "Dokument nr", 200, maLeftTop}, TSekcja{"DataDok", "z dnia", 90, maRightBottom},
                           TSekcja{"IloscPrt", "zmiana stanu", 100, maRightBottom}}) {
    TMSection* S = HdRozliczenia->Sections()->Add();
    S->SetName(K.Nazwa);
    S->SetTitle(K.Tytul);
    S->SetSize(K.Szerokosc);
    S->SetAlignment(K.Wyrownanie);
    S->SetTitleAlignment(maCenter);
    S->SetAllowClick(false);
  }
  GrRozliczenia = new TMTextGrid(this);
  GrRozliczenia->SetName("GrRozliczenia");
  GrRozliczenia->SetParent(PanRozliczenia);
  GrRozliczenia->SetAlign(alClient);
  GrRozliczenia->SetMode(mgmStatic);
  GrRozliczenia->SetStyle(mgsRowSelect);
  GrRozliczenia->SetReadOnly(true);
  GrRozliczenia->SetHeader(HdRozliczenia);
  GrRozliczenia->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GrRozliczeniaGetText(S, C, R, T); };

  // WczytajNazwy has to run first, because it sets ProfilPartii, which UlozOpisy needs below, and
  // the names shown in the two edits.
  WczytajNazwy();
  EdTowNazwa->SetText(NazwaTowaru);
  EdMagazyn->SetText(NazwaMagazynu);
  NrPartii = PrtMag->NrPartii;
  DataWazn = PrtMag->DataWazn;
  JestDataWazn = DataWazn >= 0.1;
  for (int N = 1; N <= 4; ++N) *Opis(N) = PrtMag->PobierzSzczegol(static_cast<int16_t>(100 + N));
  // With no expiry date the picker starts on today. JestDataWazn stays false, so PokazKartePartii
  // still writes 0 unless the user ticks the box.
  if (!JestDataWazn) DataWazn = Date();
  SetCaption(TytulKartyPartii(*PrtMag));
  UstawIkone();
  // The top panel ends 4 pixels below the last visible description row. Example: the picker's top
  // is 88, so the rows start at 112. With two captions the 4-pixel gap gives rows at 116 and 140,
  // UlozOpisy returns 164 and the height becomes 168.
  PanGorny->SetHeight(UlozOpisy(DtpDataWazn->Top() + 24) + 4);
}

// n must be 1..4; no range check is done.
std::string* TFmHLVStaraPrtMag::Opis(int n) {
  std::string* Opisy[4] = {&Opis1, &Opis2, &Opis3, &Opis4};
  return Opisy[n - 1];
}

// For a replica, the shop's product is looked up by SklepId and SklepTowId. If that row links to a
// central TowId, the central Towar row then overrides the name and the lot profile. An own lot
// reads Towar directly. A missing row leaves the name empty and the profile at 0.
void TFmHLVStaraPrtMag::WczytajNazwy() {
  TZapytanieSlownika Q(PrtMag->Wykazy->BazaDanych, true);
  const bool Replika = PrtMag->SklepId >= 0;
  int32_t TowId = Replika ? -1 : PrtMag->TowId;
  if (Replika) {
    Q.Otworz("select TowId, Nazwa, ObslugaPartii from SklepTowar where SklepId = " + IntToStr(PrtMag->SklepId) +
             " and SklepTowId = " + IntToStr(PrtMag->TowId));
    if (!Q.Koniec()) {
      if (!Q.Pole("TowId")->GetIsNull()) TowId = Q.Pole("TowId")->GetAsInteger();
      NazwaTowaru = Trim(Q.Pole("Nazwa")->GetAsString());
      ProfilPartii = Q.Pole("ObslugaPartii")->GetAsInteger();
    }
  }
  if (TowId >= 0) {
    Q.Otworz("select Nazwa, ObslugaPartii from Towar where TowId = " + IntToStr(TowId));
    if (!Q.Koniec()) {
      NazwaTowaru = Trim(Q.Pole("Nazwa")->GetAsString());
      ProfilPartii = Q.Pole("ObslugaPartii")->GetAsInteger();
    }
  }
  Q.Otworz(Replika ? "select Nazwa from SklepMagazyn where SklepId = " + IntToStr(PrtMag->SklepId) +
                         " and SklepMagId = " + IntToStr(PrtMag->MagId)
                   : "select Nazwa from Magazyn where MagId = " + IntToStr(PrtMag->MagId));
  if (!Q.Koniec()) NazwaMagazynu = Trim(Q.Pole("Nazwa")->GetAsString());
}

// Editing needs all three conditions: an own lot, a status other than 0, and the user's right to
// modify lots.
bool TFmHLVStaraPrtMag::CzyEdycjaDozwolona() const {
  return PrtMag->SklepId < 0 && PrtMag->Status != 0 &&
         PrtMag->Wykazy->BazaDanych->GetUprawnienia().test(PrawoModyfikacjiPartii);
}

// Captions come from the four extra description captions of the lot's profile. A blank caption
// hides its row. The first visible row gets a 4-pixel gap, and each row takes 24 pixels. Returns
// the next free top.
int TFmHLVStaraPrtMag::UlozOpisy(int top) {
  const std::unique_ptr<THLVProfilePrtMag> Profile = WczytajProfilePrtMag(PrtMag->Wykazy);
  // Without lots in use there are no profiles: no description is captioned.
  const THLVProfilPrtMag* P = Profile ? PobierzProfilPrtMag(*Profile, ProfilPartii) : nullptr;
  // With no profiles, or no profile for ProfilPartii, every caption is empty and all four rows are
  // hidden.
  const std::string Podpisy[4] = {P ? P->DodOpisPartii1 : "", P ? P->DodOpisPartii2 : "",
                                  P ? P->DodOpisPartii3 : "", P ? P->DodOpisPartii4 : ""};
  bool Pierwszy = true;
  for (int N = 0; N < 4; ++N) {
    const std::string Podpis = Trim(Podpisy[N]);
    if (Podpis.empty()) {
      EdOpis[N]->SetVisible(false);
      LblOpis[N]->SetVisible(false);
      continue;
    }
    if (Pierwszy) top += 4;
    Pierwszy = false;
    LblOpis[N]->SetCaption(Podpis + ":");
    LblOpis[N]->SetVisible(true);
    EdOpis[N]->SetVisible(true);
    EdOpis[N]->SetTop(top);
    LblOpis[N]->SetTop(top + 4);
    top += 24;
  }
  return top;
}

// The bitmap is first filled with the form colour so that the image's transparent parts match the
// dialog. An image is drawn only when the list exists and holds that index.
void TFmHLVStaraPrtMag::UstawIkone() {
  TBitmap B(32, 32);
  B.Canvas()->Brush()->SetColor(ColorToRGB(Color()));
  B.Canvas()->FillRect(TRect(0, 0, 32, 32));
  TImageList* L = PrtMag->Wykazy->ImLFormularze;
  auto Rysuj = [&](int I) {
    if (L && I < L->Count()) L->Draw(B.Canvas(), 0, 0, I);
  };
  Rysuj(ObrazPartii);
  if (PrtMag->Status == 0) Rysuj(ObrazUsuniety);
  Img->Picture()->Bitmap()->Assign(&B);
}

void TFmHLVStaraPrtMag::TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) {
  if (Edytor == MEdStawka)
    Tekst = StawkaVatNaTekst(PrtMag->Stawka, true);
  else if (Edytor == MEdCenaZak)
    Tekst = PrtMag->CenaZak > 0 ? CenaNaTekst(DoWyswietlenia, PrtMag->CenaZak) : "";
  else if (Edytor == MEdDostarczono)
    Tekst = IloscNaTekst(DoWyswietlenia ? 1 : 0, false, PrtMag->Dostarczono);
  else if (Edytor == MEdPozostalo)
    Tekst = IloscNaTekst(DoWyswietlenia ? 1 : 0, false, PrtMag->Pozostalo);
  else
    TFmHLVWDDlgBase::TekstEdytora(Tekst, Edytor, DoWyswietlenia);
}

// Form fields change only while editing is allowed, and the lot number and descriptions are stored
// trimmed. Ticking the expiry box refreshes the picker's enabled state at once, unless
// PrzenoszenieWszystkich is set. The picker's date is taken only while an expiry date is on.
// Hidden description rows are never read.
void TFmHLVStaraPrtMag::KontrolkaDoDanych(TWinControl* Kontrolka) {
  if (CzyEdycjaDozwolona()) {
    if (Kontrolka == EdNrPartii) NrPartii = Trim(EdNrPartii->Text());
    if (Kontrolka == CbDataWazn) {
      JestDataWazn = CbDataWazn->Checked();
      if (!PrzenoszenieWszystkich) DaneDoKontrolki(DtpDataWazn);
    }
    if (Kontrolka == DtpDataWazn && JestDataWazn) DataWazn = DtpDataWazn->Date();
    for (int N = 0; N < 4; ++N)
      if (Kontrolka == EdOpis[N] && EdOpis[N]->Visible()) *Opis(N + 1) = Trim(EdOpis[N]->Text());
  }
  TFmHLVWDDlgBase::KontrolkaDoDanych(Kontrolka);
}

// Each editable control is disabled when editing is not allowed. The picker is also disabled while
// there is no expiry date, so its shown date cannot be changed.
void TFmHLVStaraPrtMag::DaneDoKontrolki(TWinControl* Kontrolka) {
  const bool Edycja = CzyEdycjaDozwolona();
  if (Kontrolka == MEdStawka || Kontrolka == MEdCenaZak || Kontrolka == MEdDostarczono ||
      Kontrolka == MEdPozostalo) {
    Kontrolka->Invalidate();
  } else if (Kontrolka == EdNrPartii) {
    EdNrPartii->SetText(NrPartii);
    EdNrPartii->SetEnabled(Edycja);
  } else if (Kontrolka == CbDataWazn) {
    CbDataWazn->SetChecked(JestDataWazn);
    CbDataWazn->SetEnabled(Edycja);
  } else if (Kontrolka == DtpDataWazn) {
    DtpDataWazn->SetDate(DataWazn);
    DtpDataWazn->SetEnabled(Edycja && JestDataWazn);
  } else if (Kontrolka == EdData) {
    EdData->SetText(DataNaTekst(PrtMag->Data));
  } else if (Kontrolka == EdNrDostawy) {
    EdNrDostawy->SetText(PrtMag->NrDostawy);
  } else if (Kontrolka == GrRozliczenia) {
    // The grid holds one row per document line linked to the lot. Its cells are filled on demand
    // by GrRozliczeniaGetText.
    GrRozliczenia->SetRows(PrtMag->LiczbaPowiazan());
    GrRozliczenia->Invalidate();
  } else {
    for (int N = 0; N < 4; ++N)
      if (Kontrolka == EdOpis[N] && EdOpis[N]->Visible()) {
        EdOpis[N]->SetText(*Opis(N + 1));
        EdOpis[N]->SetEnabled(Edycja);
      }
  }
  TFmHLVWDDlgBase::DaneDoKontrolki(Kontrolka);
}

void TFmHLVStaraPrtMag::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  if (TMStatusButton* B = Pasek->FindButton("OK")) B->SetEnabled(CzyEdycjaDozwolona());
  TFmHLVWDDlgBase::UstawPrzyciski(Pasek);
}

// OK checks the editing right again, in case the button was triggered while it should have been
// disabled. KontrolkiDoDanych pulls every control into the fields before the dialog closes with
// mrOk, so PokazKartePartii sees the latest values.
bool TFmHLVStaraPrtMag::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony || !CzyEdycjaDozwolona()) return false;
    KontrolkiDoDanych();
    SetModalResult(mrOk);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

void TFmHLVStaraPrtMag::GrRozliczeniaGetText(TObject*, int ACol, int ARow, std::string& Txt) {
  Txt.clear();
  // The grid may ask for rows or columns beyond the lot's links or the active sections; those
  // cells stay empty.
  if (ARow < 0 || ARow >= PrtMag->LiczbaPowiazan() || ACol < 0 || ACol >= HdRozliczenia->GetActiveSectionCount())
    return;
  const THLVRozPrtMag* P = PrtMag->Powiazanie(ARow);
  const std::string& Sekcja = HdRozliczenia->GetActiveSections(ACol)->Name();
  if (Sekcja == "NrDok")
    Txt = P->NrDok;
  else if (Sekcja == "DataDok")
    Txt = DataNaTekst(P->DataDok);
  else if (Sekcja == "IloscPrt")
    Txt = IloscNaTekst(0, false, P->IloscPrt);
}

// The form is freed by the unique_ptr. ScopeExit saves its window settings even if showing it
// throws. The lot changes only when the user confirms with OK and the lot is editable; an unticked
// expiry box stores 0.
bool PokazKartePartii(THLVPrtMag* prtMag) {
  std::unique_ptr<TFmHLVStaraPrtMag> Okno(new TFmHLVStaraPrtMag(nullptr, prtMag));
  bool Wynik = false;
  {
    auto Sprzatanie = ScopeExit([&] { Okno->ZapiszUstawienia(KluczUstawien, nullptr); });
    Okno->WczytajUstawienia(KluczUstawien, nullptr);
    Okno->DaneDoKontrolek();
    if (Okno->ShowModal() == mrOk && Okno->CzyEdycjaDozwolona()) {
      prtMag->NrPartii = Okno->NrPartii;
      prtMag->DataWazn = Okno->JestDataWazn ? Okno->DataWazn : 0.0;
      for (int N = 1; N <= 4; ++N) prtMag->UstawSzczegol(static_cast<int16_t>(100 + N), *Okno->Opis(N));
      Wynik = true;
    }
  }
  return Wynik;
}

// A replica is read by shop and is never saved. Its card cannot be confirmed anyway, because
// CzyEdycjaDozwolona requires an own lot.
bool EdytujPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId, int32_t sklepId) {
  THLVPrtMag P(wykazy, towId, pmId);
  if (sklepId < 0)
    P.Wczytaj(towId, pmId);
  else
    P.WczytajReplike(sklepId, towId, pmId);
  const bool Wynik = PokazKartePartii(&P);
  if (Wynik && sklepId < 0) P.ZapiszZmiany();
  return Wynik;
}
