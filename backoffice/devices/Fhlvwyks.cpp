/*
 * Extends the generic list window with the device list's kind and active filters, an optional
 * schedule panel and an optional parameter grid, all driven by the TDmHLVListaKas it wraps. The
 * constructor builds every control once, then shows or hides them according to the list's allowed
 * kinds, its Harmonogram pointer and its Tryb, which also picks the settings key. DaneDoKontrolki
 * copies the list's filters, day and time into the controls; KontrolkaDoDanych writes them back
 * and calls Odswiez only when a filter really changed. In operation modes Enter on a row moves
 * focus to GrParametry, whose visible parameters are recomputed after each state refresh and
 * selection change.
 */
#include "backoffice/devices/Fhlvwyks.h"

#include <algorithm>

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/devices/Dhlvkasa.h"
#include "backoffice/devices/Dhlvliks.h"
#include "backoffice/devices/Fhlvnurz.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfggrid.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Msection.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Permission bits tested by Prawo. Bit 1 guards adding, deleting and restoring; bit 48 guards
// selection when a schedule is attached or the mode is 7, 9 or 13.
constexpr int PrawoKonfiguracji = 1, PrawoHarmonogramu = 48;
// Windows colour values, blue in the high byte.
constexpr TColor JasnyZolty = TColor(14680063), CiemnyFiolet = TColor(2031631), Niebieski = TColor(12533504),
                 Szary = TColor(8355711), Czerwony = TColor(6238143);

// One filter kind. Rodzaj indexes LblRodzaju and CbRodzaju, Nazwa builds the control names, Skrot
// is the label text, Tekst the checkbox caption, Przycisk the button name, and Klawisz with Ctrl
// is its shortcut.
struct TRodzajFiltru {
  int Rodzaj;
  const char *Nazwa, *Skrot, *Tekst, *Przycisk;
  WORD Klawisz;
};
// In the order the filter panel shows them.
constexpr TRodzajFiltru Rodzaje[] = {
    {1, "Kasy", "Ctrl+K", "Kasy fiskalne", "FiltrKasy", 'K'},
    {2, "Wagi", "Ctrl+W", "Wagi metkujące", "FiltrWagi", 'W'},
    {3, "VavaRare", "Ctrl+D", "Drukarki fiskalne", "FiltrVavaRare", 'D'},
    {4, "Sprawdzarki", "Ctrl+S", "Sprawdzarki cen", "FiltrSprawdzarki", 'S'},
    {6, "ElektroEtykiety", "Ctrl+E", "Elektr. etykiety", "FiltrElektroEtykiety", 'E'},
    {5, "Liczniki", "Ctrl+L", "Liczniki klientów", "FiltrLiczniki", 'L'}};

// The modes with a parameter grid. They share one settings key, and in them Enter on a row moves
// focus to the parameters. Mode 11 is not one of them.
bool CzyTrybOperacji(int tryb) {
  return tryb == 6 || tryb == 7 || tryb == 8 || tryb == 9 || tryb == 10 || tryb == 12 || tryb == 13;
}

// For example, mode 2 gives "Urzadzenia_vavarare", 11 gives "Urzadzenia_kolv" and any unlisted
// value, such as 14, gives "Urzadzenia".
std::string KluczTrybu(int tryb) {
  if (tryb == 0) return "Urzadzenia_kasy";
  if (tryb >= 1 && tryb <= 3) return "Urzadzenia_vavarare";
  if (tryb == 4) return "Urzadzenia_sprzedaz";
  if (tryb == 5) return "Urzadzenia_zdalne";
  if (CzyTrybOperacji(tryb)) return "Urzadzenia_operacja";
  if (tryb == 11) return "Urzadzenia_kolv";
  return "Urzadzenia";
}

// Keeps the parameter panel between 56 and 180 pixels: 40 becomes 56, 300 becomes 180, and 120
// stays 120.
int WysokoscPaneluParametrow(int v) { return std::clamp(v, 56, 180); }

}  // namespace

TFmHLVWykazKas::TFmHLVWykazKas(TComponent* owner, char trybOkna, TDmHLVListaKas* lista)
    : TFmHLVWykazZwykly(owner, lista, trybOkna) {
  SetName("FmHLVWykazKas");
  Constraints()->SetMinWidth(532);
  Constraints()->SetMinHeight(400);
  KolumnaWykazu(Header, "KasaId", "Id", 50, maRightBottom, false);
  KolumnaWykazu(Header, "Nazwa", "Nazwa", 150, maLeftTop, true);
  KolumnaWykazu(Header, "Numer", "Numer", 60, maRightBottom, true);
  KolumnaWykazu(Header, "Typ", "Typ", 110, maLeftTop, true);
  KolumnaWykazu(Header, "NazwaMagazynu", "Magazyn", 150, maLeftTop, true);
  KolumnaWykazu(Header, "Stanowisko", "Stanowisko", 150, maLeftTop, true);
  KolumnaWykazu(Header, "Aktywny", "Aktywna / usunięta", 100, maCenter, false);
  KolumnaWykazu(Header, "PoziomCen", "Poz. cen", 100, maCenter, false);

  auto Etykieta = [this](TWinControl* Rodzic, const std::string& Nazwa, const char* Tekst, int X, int Y) {
    return EtykietaOkna(this, Rodzic, Nazwa.c_str(), Tekst, X, Y, nullptr);
  };
  // Both OnExit and OnCloseUp report the change, so a choice takes effect when the drop-down
  // closes as well as when focus leaves.
  auto Lista = [this](TWinControl* Rodzic, const char* Nazwa, int X, int Y, int W) {
    auto* C = new TComboBox(this);
    C->SetParent(Rodzic);
    C->SetName(Nazwa);
    C->SetStyle(csDropDownList);
    C->SetBounds(X, Y, W, 21);
    C->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    C->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
    return C;
  };
  LblFiltrAktywne1 = Etykieta(PanFiltry, "LblFiltrAktywne1", "F6", 8, 8);
  LblFiltrAktywne2 = Etykieta(PanFiltry, "LblFiltrAktywne2", "Aktywne / nieaktywne:", 40, 8);
  CbFiltrAktywne = Lista(PanFiltry, "CbFiltrAktywne", 180, 5, 110);
  for (const char* T : {"aktywne", "nieaktywne", "wszystkie"}) CbFiltrAktywne->Items()->Add(T);
  CbFiltrAktywne->SetTabStop(false);
  // Index 0 stays nullptr because kinds run from 1 to 6; the loops in DaneDoKontrolki and
  // KontrolkaDoDanych start at 1.
  for (int i = 0; i < 7; ++i) {
    LblRodzaju[i] = nullptr;
    CbRodzaju[i] = nullptr;
  }
  for (const TRodzajFiltru& R : Rodzaje) {
    // Every kind row starts at top 8; the layout loop below stacks the visible ones.
    LblRodzaju[R.Rodzaj] = Etykieta(PanFiltry, std::string("Lbl") + R.Nazwa, R.Skrot, 300, 8);
    auto* C = new TCheckBox(this);
    C->SetParent(PanFiltry);
    C->SetName(std::string("Cb") + R.Nazwa);
    C->SetCaption(R.Tekst);
    C->Alignment = taLeftJustify;
    C->SetTabStop(false);
    C->SetBounds(350, 8, 150, 17);
    C->OnClick = [this](TObject* S) { ZmianaKontrolki(S); };
    C->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    CbRodzaju[R.Rodzaj] = C;
  }
  PanKiedy = new TPanel(this);
  PanKiedy->SetParent(PanFiltry);
  PanKiedy->SetName("PanKiedy");
  PanKiedy->SetCaption("");
  PanKiedy->SetColor(JasnyZolty);
  // Placed over the F6 filter area; only one of the two is visible, depending on whether a
  // schedule is attached.
  PanKiedy->SetBounds(4, 2, 290, 50);
  LblDzienTyg = Etykieta(PanKiedy, "LblDzienTyg", "Uwzględniać w dniach tygodnia:", 4, 5);
  CbDzienTyg = Lista(PanKiedy, "CbDzienTyg", 180, 2, 100);
  for (const char* T : {"poniedziałki", "wtorki", "środy", "czwartki", "piątki", "soboty", "niedziele"})
    CbDzienTyg->Items()->Add(T);
  LblGodz = Etykieta(PanKiedy, "LblGodz", "o godzinie (HH:MM):", 4, 29);
  auto Czas = [this](const char* Nazwa, int X) {
    auto* M = new TMEditor(this);
    M->SetParent(PanKiedy);
    M->SetName(Nazwa);
    M->SetBounds(X, 26, 40, 21);
    M->SetEditStyle(mesUpDown);
    M->SetTabStop(true);
    // Limits each time field to two characters of input.
    M->OnGetEditLimit = [](TObject*, int, int, int& L) { L = 2; };
    M->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) { MEditorAcceptText(S, C, R, V, I); };
    M->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetEditText(S, C, R, T); };
    M->OnGetText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetText(S, C, R, T); };
    return M;
  };
  MEdGodz = Czas("MEdGodz", 180);
  MEdGodz->OnButtonClick = [this](TObject* S, int C, int R, bool& D) { MEdGodzButtonClick(S, C, R, D); };
  MEdGodz->OnKeyPress = [this](TObject* S, char& K) { MEdGodzKeyPress(S, K); };
  LblMin = Etykieta(PanKiedy, "LblMin", ":", 224, 29);
  MEdMin = Czas("MEdMin", 232);
  MEdMin->OnButtonClick = [this](TObject* S, int C, int R, bool& D) { MEdMinButtonClick(S, C, R, D); };

  PanParametry = new TPanel(this);
  PanParametry->SetParent(PanWszystko);
  PanParametry->SetName("PanParametry");
  PanParametry->SetCaption("");
  PanParametry->SetAlign(alBottom);
  PanParametry->SetHeight(120);
  PanParametry->OnResize = [this](TObject* S) { PanParametryResize(S); };
  Splitter = new TSplitter(this);
  Splitter->SetParent(PanWszystko);
  Splitter->SetName("Splitter");
  Splitter->SetAlign(alBottom);
  Splitter->MinSize = 1;
  // Clamps the height after each move; for example, dragging the panel down to 30 pixels leaves it
  // at 56.
  Splitter->OnMoved = [this](TObject*) {
    int H = PanParametry->Height();
    SplitterCanResize(H);
    PanParametry->SetHeight(H);
  };
  HdParametry = new TMHeader(this);
  HdParametry->SetParent(PanParametry);
  HdParametry->SetName("HdParametry");
  HdParametry->SetAlign(alTop);
  TMSection* Nazwa = KolumnaWykazu(HdParametry, "ParNazwa", "Nazwa parametru", 300, maLeftTop, true);
  Nazwa->SetMinSize(120);
  Nazwa->SetMaxSize(520);
  Nazwa->SetAllowClick(false);
  KolumnaWykazu(HdParametry, "ParWartosc", "Wartość parametru", 50, maLeftTop, true)->SetAllowClick(false);
  GrParametry = new TMCfgGrid(this);
  GrParametry->SetParent(PanParametry);
  GrParametry->SetName("GrParametry");
  GrParametry->SetAlign(alClient);
  GrParametry->SetHeader(HdParametry);
  GrParametry->SetTabStop(true);
  HdParametry->SetFocusControl(GrParametry);
  PanOpis = new TPanel(this);
  PanOpis->SetParent(this);
  PanOpis->SetName("PanOpis");
  PanOpis->SetAlign(alTop);
  // Height 0 keeps the bar hidden until UstawTytul gives it 23 pixels when a schedule is attached.
  PanOpis->SetHeight(0);
  PanOpis->SetColor(JasnyZolty);
  PanOpis->Font()->SetName("Arial");
  PanOpis->Font()->SetStyle(TFontStyles() << fsBold << fsItalic);

  DodajPrzycisk(StatBar, "ZachowajUstawienia", "Zachowaj jako domyślne", ShortCut(VK_F2, TShiftState() << ssAlt));
  DodajPrzycisk(StatBar, "FiltrAktywne", "FiltrAktywne", ShortCut(VK_F6, TShiftState()), false);
  // One hidden-shortcut button per kind; for example, Ctrl+K toggles kind 1.
  for (const TRodzajFiltru& R : Rodzaje)
    DodajPrzycisk(StatBar, R.Przycisk, R.Przycisk, ShortCut(R.Klawisz, TShiftState() << ssCtrl), false);

  // The filter panel: the kinds the mode allows, one line each.
  const THLVRodzajeUrzadzen Dozwolone = lista->DozwoloneRodzaje();
  // Visible kind rows stack 18 pixels apart. With three allowed kinds they sit at 8, 26 and 44,
  // Wysokosc ends at 62 and the filter panel becomes 68 pixels high.
  int Wysokosc = 8;
  for (const TRodzajFiltru& R : Rodzaje) {
    const bool Pokaz = Dozwolone.Zawiera(R.Rodzaj);
    LblRodzaju[R.Rodzaj]->SetVisible(Pokaz);
    CbRodzaju[R.Rodzaj]->SetVisible(Pokaz);
    if (Pokaz) {
      LblRodzaju[R.Rodzaj]->SetTop(Wysokosc);
      CbRodzaju[R.Rodzaj]->SetTop(Wysokosc);
      Wysokosc += 18;
    }
  }
  // With a schedule, the F6 filter is hidden and PanKiedy takes its place. Its bottom edge at 2 +
  // 50 = 52 keeps the panel at least 58 pixels high.
  const bool ZHarmonogramem = lista->Harmonogram != nullptr;
  for (TControl* C : std::initializer_list<TControl*>{LblFiltrAktywne1, LblFiltrAktywne2, CbFiltrAktywne})
    C->SetVisible(!ZHarmonogramem);
  PanKiedy->SetVisible(ZHarmonogramem);
  if (ZHarmonogramem) {
    PanKiedy->SetTop(2);
    Wysokosc = std::max(Wysokosc, PanKiedy->Top() + PanKiedy->Height());
  }
  // With no visible rows Wysokosc stays 8, and the minimum of 31 applies.
  PanFiltry->SetHeight(std::max(Wysokosc + 6, 31));
  // Stored for KluczWykazu, which returns it trimmed as the list's settings key.
  Klucz = KluczTrybu(lista->Tryb);
  const bool Operacja = TrybOperacji();
  Splitter->SetVisible(Operacja);
  PanParametry->SetVisible(Operacja);
  // Only the operation modes attach the list's parameter context to the grid.
  if (Operacja) GrParametry->SetConfig(lista->CfgKontekst);
}

// Relies on Lista being the TDmHLVListaKas passed to the base constructor.
TDmHLVListaKas* TFmHLVWykazKas::ListaKas() const { return static_cast<TDmHLVListaKas*>(Lista); }

bool TFmHLVWykazKas::TrybOperacji() const { return CzyTrybOperacji(ListaKas()->Tryb); }

bool TFmHLVWykazKas::Prawo(int Numer) { return GetWykazy()->BazaDanych->GetUprawnienia().test(size_t(Numer)); }

void TFmHLVWykazKas::ZaznaczoneId(TQelSetOfIntegers& Ids) { Zaznaczenie->ExtractSetOfY(-1, Ids); }

void TFmHLVWykazKas::OdswiezParametry() {
  if (!TrybOperacji()) return;
  // The selected ids let UstawWidocznoscParametrowKontekstu show only the parameters that fit the
  // selected devices.
  TQelSetOfIntegers Ids(100);
  ZaznaczoneId(Ids);
  UstawWidocznoscParametrowKontekstu(ListaKas(), GrParametry, &Ids);
  bool Widoczny = false;
  for (int i = 0; i < ListaKas()->CfgKontekst->Params()->Count() && !Widoczny; ++i)
    Widoczny = ListaKas()->CfgKontekst->Params()->GetParams(i)->Visible();
  // The loop stops at the first visible parameter. The grid also stays enabled while it has focus,
  // even if nothing in it is visible.
  GrParametry->SetEnabled(AktywnaKontrolka() == GrParametry || Widoczny);
}

void TFmHLVWykazKas::OdswiezStan() {
  TFmHLVWykazZwykly::OdswiezStan();
  OdswiezParametry();
}

void TFmHLVWykazKas::ZmianaZaznaczenia(bool OdswiezSiatke) {
  TFmHLVWykazZwykly::ZmianaZaznaczenia(OdswiezSiatke);
  OdswiezParametry();
}

void TFmHLVWykazKas::CzyWyjscZSiatki(bool& Pozwol, TWinControl* Siatka, bool Naprzod) {
  const bool ZHarmonogramem = ListaKas()->Harmonogram != nullptr;
  // Without a schedule, Tab may leave GrDane only forwards and GrParametry only backwards; with a
  // schedule, both directions are allowed. The base may still change the answer.
  if (Siatka == GrDane) Pozwol = Naprzod || ZHarmonogramem;
  if (Siatka == GrParametry) Pozwol = !Naprzod || ZHarmonogramem;
  TFmHLVWykazZwykly::CzyWyjscZSiatki(Pozwol, Siatka, Naprzod);
}

void TFmHLVWykazKas::TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) {
  auto Dwie = [DoWyswietlenia](int v) {
    std::string T = IntToStr(v);
    // Pads to two digits only for display; for example, hour 7 is shown as "07" but edited as "7".
    return DoWyswietlenia && T.size() < 2 ? std::string(2 - T.size(), '0') + T : T;
  };
  if (Edytor == MEdGodz) Tekst = Dwie(ListaKas()->Godzina);
  if (Edytor == MEdMin) Tekst = Dwie(ListaKas()->Minuta);
  TFmHLVWykazZwykly::TekstEdytora(Tekst, Edytor, DoWyswietlenia);
}

void TFmHLVWykazKas::ZamknijEdytoryCzasu() {
  for (TMEditor* E : {MEdGodz, MEdMin}) E->HideEditorNoMove();
}

void TFmHLVWykazKas::DaneDoKontrolki(TWinControl* Kontrolka) {
  TDmHLVListaKas* L = ListaKas();
  const bool Zaznaczanie = CzyZaznaczanieDozwolone();
  if (Kontrolka == CbDzienTyg) CbDzienTyg->SetItemIndex(L->DzienTygodnia);
  if (Kontrolka == MEdGodz || Kontrolka == MEdMin) {
    // Drops any unfinished typing, so the repaint shows the list's stored value.
    static_cast<TMEditor*>(Kontrolka)->DiscardEditor();
    Kontrolka->Invalidate();
  }
  // The schedule fields can be edited only while selection is allowed.
  if (Kontrolka == CbDzienTyg || Kontrolka == MEdGodz || Kontrolka == MEdMin) Kontrolka->SetEnabled(Zaznaczanie);
  if (Kontrolka == CbFiltrAktywne) {
    for (TControl* C : std::initializer_list<TControl*>{CbFiltrAktywne, LblFiltrAktywne1, LblFiltrAktywne2})
      C->SetEnabled(L->FiltrAktywnychDostepny);
    CbFiltrAktywne->SetTabStop(false);
    // Any value above 1 selects the third item; for example, 5 shows as item 2.
    CbFiltrAktywne->SetItemIndex(L->FiltrAktywnych <= 1 ? L->FiltrAktywnych : 2);
  }
  const THLVRodzajeUrzadzen Dozwolone = L->DozwoloneRodzaje();
  for (int R = 1; R <= 6; ++R)
    if (Kontrolka == CbRodzaju[R]) {
      CbRodzaju[R]->SetEnabled(Dozwolone.Zawiera(R));
      LblRodzaju[R]->SetEnabled(Dozwolone.Zawiera(R));
      CbRodzaju[R]->SetTabStop(false);
      CbRodzaju[R]->SetChecked(L->FiltrRodzajow.Zawiera(R));
    }
  TFmHLVWykazZwykly::DaneDoKontrolki(Kontrolka);
}

void TFmHLVWykazKas::KontrolkaDoDanych(TWinControl* Kontrolka) {
  TDmHLVListaKas* L = ListaKas();
  // Day and time are written back only with a schedule and selection allowed. The current hour or
  // minute is given to TekstNaInt as its second argument.
  if (L->Harmonogram && CzyZaznaczanieDozwolone()) {
    if (Kontrolka == CbDzienTyg) L->SetDzienTygodnia(CbDzienTyg->ItemIndex());
    if (Kontrolka == MEdGodz) L->SetGodzina(TekstNaInt(Trim(MEdGodz->GetText()), L->Godzina));
    if (Kontrolka == MEdMin) L->SetMinuta(TekstNaInt(Trim(MEdMin->GetText()), L->Minuta));
  }
  // Closes the time editors unless a move is in progress. An unchanged filter only sends focus
  // back to GrDane; a changed one is stored and followed by a full Odswiez.
  auto Zastosuj = [&](bool Zmieniony, auto Ustaw) {
    if (!WTrakciePrzenoszenia) ZamknijEdytoryCzasu();
    if (!Zmieniony) {
      AktywujKontrolke(GrDane);
      return;
    }
    Ustaw();
    Odswiez(true);
  };
  if (Kontrolka == CbFiltrAktywne && L->FiltrAktywnychDostepny && !L->Harmonogram) {
    const int I = CbFiltrAktywne->ItemIndex();
    // Item 0 maps to 0, item 1 to 1, and anything else, including -1 for no selection, maps to 2.
    const unsigned char Nowy = I == 0 ? 0 : I == 1 ? 1 : 2;
    Zastosuj(Nowy != L->FiltrAktywnych, [&] { L->FiltrAktywnych = Nowy; });
  }
  const THLVRodzajeUrzadzen Dozwolone = L->DozwoloneRodzaje();
  for (int R = 1; R <= 6; ++R)
    if (Kontrolka == CbRodzaju[R] && Dozwolone.Zawiera(R)) {
      THLVRodzajeUrzadzen Nowy = L->FiltrRodzajow;
      if (CbRodzaju[R]->Checked())
        Nowy.Dodaj(R);
      else
        Nowy.Usun(R);
      // Only == is used on the kind set, so the inequality is written as its negation.
      Zastosuj(!(Nowy == L->FiltrRodzajow), [&] { L->FiltrRodzajow = Nowy; });
    }
  TFmHLVWykazZwykly::KontrolkaDoDanych(Kontrolka);
}

void TFmHLVWykazKas::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  if (TMStatusButton* P = Pasek->FindButton("FiltrAktywne")) {
    P->SetEnabled(ListaKas()->FiltrAktywnychDostepny);
    // The button stays hidden; only its F6 shortcut is used, and its enabled state follows
    // FiltrAktywnychDostepny.
    P->SetVisible(false);
  }
  if (TMStatusButton* P = Pasek->FindButton("ZachowajUstawienia")) {
    // Offered only in modes 6 and 8. PrzyciskKlikniety checks the same modes again before saving.
    const bool Jest = ListaKas()->Tryb == 6 || ListaKas()->Tryb == 8;
    P->SetEnabled(Jest);
    P->SetVisible(Jest);
  }
  TFmHLVWykazZwykly::UstawPrzyciski(Pasek);
}

// The filter shortcuts work only while focus is on the list, the parameter grid or the schedule
// fields.
bool TFmHLVWykazKas::CzyAktywnaKontrolkaWykazu() {
  TWinControl* A = AktywnaKontrolka();
  return A == GrDane || A == GrParametry || A == CbDzienTyg || A == MEdGodz || A == MEdMin;
}

bool TFmHLVWykazKas::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  TDmHLVListaKas* L = ListaKas();
  if (Przycisk->HasName("ZachowajUstawienia")) {
    if (!Dozwolony || (L->Tryb != 6 && L->Tryb != 8)) return false;
    // Controls are committed before the parameter context is saved as the default for the selected
    // ids.
    KontrolkiDoDanych();
    TQelSetOfIntegers Ids(100);
    ZaznaczoneId(Ids);
    L->ZapiszKontekstJakoDomyslny(&Ids);
    return true;
  }
  if (Przycisk->HasName("FiltrAktywne")) {
    if (!Dozwolony || L->Harmonogram || !CzyAktywnaKontrolkaWykazu() || !L->FiltrAktywnychDostepny) return false;
    ZamknijEdytoryCzasu();
    AktywujKontrolke(CbFiltrAktywne);
    // Only opens the list; the choice is applied later through the combo box's OnCloseUp or
    // OnExit.
    CbFiltrAktywne->SetDroppedDown(true);
    return true;
  }
  for (const TRodzajFiltru& R : Rodzaje)
    if (Przycisk->HasName(R.Przycisk)) {
      if (!Dozwolony || !CzyAktywnaKontrolkaWykazu() || !L->DozwoloneRodzaje().Zawiera(R.Rodzaj)) return false;
      CbRodzaju[R.Rodzaj]->SetChecked(!CbRodzaju[R.Rodzaj]->Checked());
      // Applied directly, so the filter change and refresh follow the shortcut at once.
      KontrolkaDoDanych(CbRodzaju[R.Rodzaj]);
      return true;
    }
  return TFmHLVWykazZwykly::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

bool TFmHLVWykazKas::PrzygotujNowyElement(TDmHLVElement* Element) {
  uint8_t Rodzaj = 2;
  if (!WybierzRodzajNowegoUrzadzenia(Rodzaj)) return false;
  // Only kinds 2, 4, 5 and 6 can be created here; any other choice, such as 1 or 3, refuses the
  // new element.
  if (Rodzaj != 2 && Rodzaj != 4 && Rodzaj != 5 && Rodzaj != 6) return false;
  static_cast<TDmHLVKasa*>(Element)->SetRodzaj(Rodzaj);
  return true;
}

void TFmHLVWykazKas::OznaczPrzyciskEnter() {
  // In operation modes Enter leads to the parameters, so the base's Enter button is not marked.
  if (!TrybOperacji()) TFmHLVWykazZwykly::OznaczPrzyciskEnter();
}

void TFmHLVWykazKas::WczytajUstawieniaOkna(const std::string& AKlucz) {
  TFmHLVWykazZwykly::WczytajUstawieniaOkna(AKlucz);
  // The splitter is visible only in operation modes, so the panel height and name column width are
  // stored only there.
  if (!Splitter->Visible()) return;
  TRegistry R;
  if (!R.OpenKeyReadOnly("\\" + HLVKluczRejestru + "\\" + AKlucz)) return;
  int V;
  // A stored height outside the range is clamped; for example, 250 gives 180.
  if (R.TryReadInteger("Splitter", V)) PanParametry->SetHeight(WysokoscPaneluParametrow(V));
  if (R.TryReadInteger("ParNazwa", V)) HdParametry->Sections()->ByName("ParNazwa")->SetSize(V);
}

void TFmHLVWykazKas::ZapiszUstawieniaOkna(const std::string& AKlucz) {
  TFmHLVWykazZwykly::ZapiszUstawieniaOkna(AKlucz);
  if (!Splitter->Visible()) return;
  TRegistry R;
  if (!R.OpenKey("\\" + HLVKluczRejestru + "\\" + AKlucz, true)) return;
  R.DeleteValue("Splitter");
  R.WriteInteger("Splitter", PanParametry->Height());
  R.DeleteValue("ParNazwa");
  R.WriteInteger("ParNazwa", HdParametry->Sections()->ByName("ParNazwa")->Size());
}

void TFmHLVWykazKas::AkcjaNaWierszu(int Wiersz, bool Ctrl) {
  // The base handles rows outside operation modes, Ctrl+Enter, and the case where the form's Tryb
  // is 0.
  if (!TrybOperacji() || Ctrl || Tryb == 0) {
    TFmHLVWykazZwykly::AkcjaNaWierszu(Wiersz, Ctrl);
    return;
  }
  // In the operation modes OK waits for the parameters: Enter goes there.
  if (Wiersz < 0 || Wiersz >= Lista->GetLiczbaElementow()) return;
  Lista->SetPozycja(Wiersz);
  // With the form's Tryb 5, the first Enter makes the current row the only selection; Enter on the
  // sole selected row then moves to the parameters.
  if (Tryb == 5) {
    if (!CzyZaznaczanieDozwolone() || !CzyJestWiersz()) return;
    if (!(Zaznaczenie->GetCount() == 1 && CzyBiezacyZaznaczony())) {
      ZaznaczTylkoBiezacy();
      return;
    }
  }
  AktywujKontrolke(GrParametry);
}

void TFmHLVWykazKas::KluczWykazu(std::string& AKlucz) { AKlucz = Trim(Klucz); }

void TFmHLVWykazKas::IkonyWiersza(int& Obrazek, int& Maska) {
  TMField* R = Lista->Query->FindField("Rodzaj");
  TMField* A = Lista->Query->FindField("Aktywny");
  // Kinds 4 and 6 share image 21. A missing field or an unknown kind gives image 13.
  switch (R ? R->GetAsInteger() : 0) {
    case 2: Obrazek = 14; break;
    case 3: Obrazek = 15; break;
    case 4:
    case 6: Obrazek = 21; break;
    case 5: Obrazek = 25; break;
    default: Obrazek = 13;
  }
  // Mask 0 only for inactive rows; an active row or a missing Aktywny field gives -1.
  Maska = !A || A->GetAsInteger() != 0 ? -1 : 0;
}

void TFmHLVWykazKas::UstawTytul(bool PoOdswiezeniu) {
  TDmHLVListaKas* L = ListaKas();
  if (L->Harmonogram) {
    PanOpis->SetHeight(23);
    PanOpis->SetColor(JasnyZolty);
    PanKiedy->SetColor(JasnyZolty);
    for (TLabel* E : {LblDzienTyg, LblGodz, LblMin}) E->Font()->SetColor(CiemnyFiolet);
    const std::string Edycja = CzyZaznaczanieDozwolone() ? "Edycja" : "Szczegóły";
    std::string Opis;
    // StanWpisu 2 or 3 is an existing entry, shown in grey when it is 3 and in blue otherwise. Any
    // other state is a new entry, shown in red.
    if (L->StanWpisu == 2 || L->StanWpisu == 3) {
      SetCaption(Edycja + " wpisu w harmonogramie Kolvane");
      Opis = L->StanWpisu == 3 ? "NIEAKTYWNY: " : "";
      PanOpis->Font()->SetColor(L->StanWpisu == 3 ? Szary : Niebieski);
    } else {
      SetCaption("Nowy wpis w harmonogramie Kolvane");
      Opis = "NOWY: ";
      PanOpis->Font()->SetColor(Czerwony);
    }
    switch (L->Tryb) {
      case 6: Opis += "EKSPORT DANYCH"; break;
      case 7: Opis += "ZMIANA USTAWIEŃ AUTOMATYCZNEJ AKTUALIZACJI"; break;
      case 8: Opis += "IMPORT DANYCH O SPRZEDAŻY"; break;
      case 9: Opis += "ZMIANA USTAWIEŃ IMPORTÓW OKRESOWYCH"; break;
      case 12: Opis += "ZMIANA POZIOMU CEN"; break;
      case 13: Opis += "ZMIANA USTAWIEŃ IMPORTU LICZNIKÓW"; break;
      default: break;
    }
    PanOpis->SetCaption(Opis);
    return;
  }
  PanOpis->SetHeight(0);
  const int N = L->GetLiczbaElementow();
  auto Trzy = [&](const char* Przed, const char* Przeglad, const char* Jeden, const char* Wiele) {
    // Before a refresh the short caption is used. Afterwards TytulWykazu builds the caption from
    // the form's Tryb and the element count N.
    SetCaption(PoOdswiezeniu ? TytulWykazu(Tryb, true, N, Przeglad, Jeden, Wiele) : Przed);
  };
  auto Jeden = [&](const char* Przed, const std::string& Po) { SetCaption(PoOdswiezeniu ? Po : Przed); };
  const bool ZDokumentem = L->Dokument != nullptr;
  switch (L->Tryb) {
    case 0: Trzy("Kasy", "Kasy", "Wybierz kasę", "Wybierz kasy"); break;
    case 1:
    case 2:
    case 3:
      Trzy("Drukarki fiskalne", "Drukarki fiskalne", "Wybierz drukarkę fiskalną", "Wybierz drukarki fiskalne");
      break;
    case 4:
      Trzy("Kasy i drukarki fiskalne", "Urządzenia fiskalne", "Wybierz urządzenie fiskalne",
           "Wybierz urządzenia fiskalne");
      break;
    case 6: Jeden("Urządzenia", "Wybierz urządzenia i ustaw parametry eksportu"); break;
    case 7: Jeden("Urządzenia", "Na zaznaczonych urządzeniach będą automatycznie aktualizowane towary"); break;
    case 8: Jeden("Kasy", "Wybierz kasy i ustaw parametry importu danych o sprzedaży"); break;
    case 9: Jeden("Kasy", "Z zaznaczonych kas okresowo importowane będą dane o sprzedaży"); break;
    case 10:
      // Mode 10 words its caption differently depending on whether a document is attached.
      Jeden(ZDokumentem ? "Kasy i drukarki fiskalne" : "Kasy",
            ZDokumentem ? "Wybierz kasę lub drukarkę, ustaw datę i cechy paragonu"
                        : "Wybierz kasę, ustaw datę i cechy paragonu");
      break;
    case 12: Jeden("Urządzenia", "Dla zaznaczonych urządzeń zostanie zmieniony aktualny poziom cen"); break;
    case 13: Jeden("Liczniki klientów", "Z zaznaczonych liczników importowane będą bieżące stany"); break;
    default: Trzy("Urządzenia", "Urządzenia", "Wybierz urządzenie", "Wybierz urządzenia");
  }
}

// Adding is offered only in mode 5, and CzyMoznaDodacTeraz also requires permission 1.
bool TFmHLVWykazKas::CzyMoznaDodawac() { return ListaKas()->Tryb == 5; }

bool TFmHLVWykazKas::CzyMoznaDodacTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaDodacTeraz() && Prawo(PrawoKonfiguracji);
}

bool TFmHLVWykazKas::CzyMoznaUsuwac() {
  const int T = ListaKas()->Tryb;
  // Delete and restore are offered in modes 1 to 3 and 5.
  return (T >= 1 && T <= 3) || T == 5;
}

bool TFmHLVWykazKas::CzyMoznaPrzywracac() { return CzyMoznaUsuwac(); }

bool TFmHLVWykazKas::CzyMoznaUsunacTeraz() {
  TMField* A = Lista->Query->FindField("Aktywny");
  // Only active rows can be deleted and only inactive rows restored. A missing Aktywny field
  // blocks both.
  return TFmHLVWykazZwykly::CzyMoznaUsunacTeraz() && A && A->GetAsInteger() != 0 && Prawo(PrawoKonfiguracji);
}

bool TFmHLVWykazKas::CzyMoznaPrzywrocicTeraz() {
  TMField* A = Lista->Query->FindField("Aktywny");
  return TFmHLVWykazZwykly::CzyMoznaPrzywrocicTeraz() && A && A->GetAsInteger() == 0 && Prawo(PrawoKonfiguracji);
}

bool TFmHLVWykazKas::Pytanie(bool Usuwanie) {
  struct TTeksty {
    const char *Usun, *UsunTytul, *Przywroc, *PrzywrocTytul;
  };
  static const TTeksty Teksty[] = {
      {"tą kasę", "Usuwanie kasy fiskalnej", "tą kasę ?", "Przywracanie kasy fiskalnej"},
      {"tą wagę", "Usuwanie wagi metkującej", "tą wagę ?", "Przywracanie wagi metkującej"},
      {"tą drukarkę", "Usuwanie drukarki fiskalnej", "tą drukarkę ?", "Przywracanie drukarki fiskalnej"},
      {"tą sprawdzarkę", "Usuwanie sprawdzarki cen", "tą sprawdzarkę ?", "Przywracanie sprawdzarki cen"},
      {"ten licznik klientów", "Usuwanie licznika klientów", "ten licznik klientów", "Przywracanie licznika klientów"},
      {"te elektroniczne etykiety", "Usuwanie elektronicznych etykiet", "te elektroniczne etykiety",
       "Przywracanie elektronicznych etykiet"}};
  const int R = ListaKas()->GetRodzaj();
  // Texts are indexed by kind minus 1. A kind outside 1 to 6 returns false, so neither Usun nor
  // Przywroc reaches the base.
  if (R < 1 || R > 6) return false;
  const TTeksty& T = Teksty[R - 1];
  return Usuwanie ? PotwierdzWOknie(std::string("Czy na pewno usunąć ") + T.Usun + " z listy aktywnych ?", T.UsunTytul)
                  : PotwierdzWOknie(std::string("Czy na pewno przywrócić ") + T.Przywroc, T.PrzywrocTytul);
}

// Short-circuit evaluation runs the base delete only after the user confirms.
bool TFmHLVWykazKas::Usun() { return Pytanie(true) && TFmHLVWykazZwykly::Usun(); }

bool TFmHLVWykazKas::Przywroc() { return Pytanie(false) && TFmHLVWykazZwykly::Przywroc(); }

void TFmHLVWykazKas::Odswiez(bool Pelne) {
  TDmHLVListaKas* L = ListaKas();
  // The time editors are left alone while the list is opening.
  if (!L->Otwieranie) ZamknijEdytoryCzasu();
  TFmHLVWykazZwykly::Odswiez(Pelne);
  // Opening a schedule entry with StanWpisu 0 or 1 starts focus on the weekday list.
  if (L->Otwieranie && L->Harmonogram && L->StanWpisu <= 1) AktywujKontrolke(CbDzienTyg);
}

bool TFmHLVWykazKas::CzyZaznaczanieDozwolone() {
  if (!TFmHLVWykazZwykly::CzyZaznaczanieDozwolone()) return false;
  const int T = ListaKas()->Tryb;
  // Without a schedule and outside modes 7, 9 and 13, the base's answer stands; otherwise
  // permission 48 decides.
  if (!ListaKas()->Harmonogram && T != 7 && T != 9 && T != 13) return true;
  return Prawo(PrawoHarmonogramu);
}

// Mode 10 allows only one row to be chosen.
bool TFmHLVWykazKas::CzyWyborPojedynczy() { return ListaKas()->Tryb == 10; }

void TFmHLVWykazKas::SplitterCanResize(int& NowyRozmiar) { NowyRozmiar = WysokoscPaneluParametrow(NowyRozmiar); }

void TFmHLVWykazKas::PanParametryResize(TObject*) {
  // Keeps the name column narrower than the panel; for example, a 500-pixel panel allows at most
  // 470.
  HdParametry->Sections()->ByName("ParNazwa")->SetMaxSize(PanParametry->Width() - 30);
}

void TFmHLVWykazKas::MEdGodzButtonClick(TObject*, int, int, bool& Down) {
  // The up and down buttons do nothing without a schedule or without permission to select.
  if (!ListaKas()->Harmonogram || !CzyZaznaczanieDozwolone()) return;
  // Each click steps the hour by one, down or up.
  ListaKas()->SetGodzina(ListaKas()->Godzina + (Down ? -1 : 1));
  MEdGodz->Invalidate();
}

void TFmHLVWykazKas::MEdMinButtonClick(TObject*, int, int, bool& Down) {
  if (!ListaKas()->Harmonogram || !CzyZaznaczanieDozwolone()) return;
  // Each click steps the minute by one, down or up.
  ListaKas()->SetMinuta(ListaKas()->Minuta + (Down ? -1 : 1));
  MEdMin->Invalidate();
}

void TFmHLVWykazKas::MEdGodzKeyPress(TObject*, char& Key) {
  // A typed ':' is swallowed and focus moves to the minutes, so "08:30" can be typed straight
  // through.
  if (Key != ':') return;
  Key = 0;
  AktywujKontrolke(MEdMin);
}
