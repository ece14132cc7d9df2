/*
 * Lets the user choose, for one application type, the start-up bitmap and the main window's
 * wallpaper. Each is either the default file in the binaries folder or a chosen .bmp file, and the
 * wallpaper is stored per connection. TObraz bundles one picture's own-file radio, path edit,
 * browse button, stored path, default file name and dialog title. Obraz(false) and Obraz(true)
 * therefore let the same code serve both groups. PokazKonfiguracjeTapety loads the paths, fills
 * the controls and shows the window modally. OK checks both chosen files before it stores either.
 */
#include "backoffice/db/Fhlvdbtp.h"

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvdber.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

TPanel* Panel(TWinControl* Rodzic, const char* Nazwa, int Y, int H) {
  auto* P = UtworzKontrolke<TPanel>(Rodzic, Nazwa, 8, Y, 454, H);
  P->SetBevelOuter(bvLowered);
  return P;
}

}  // namespace

TFmHLVSciezkaTapety::TFmHLVSciezkaTapety(TComponent* AOwner, const std::string& APolaczenie, int ARodzajAplikacji)
    : TFmHLVDBDlgBase(AOwner), RodzajAplikacji(ARodzajAplikacji), Polaczenie(APolaczenie) {
  SetName("FmHLVSciezkaTapety");
  SetCaption("Konfiguracja bitmapy powitalnej i tapety - tła programu");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(470);
  SetClientHeight(250);
  PanRodzajProgramu = UtworzKontrolke<TPanel>(this, "PanRodzajProgramu", 8, 4, 454, 30);
  PanRodzajProgramu->SetBevelOuter(bvNone);
  PanRodzajProgramu->Font()->SetHeight(-19);
  PanRodzajProgramu->Font()->SetStyle(fsBold | fsItalic);
  PanRodzajProgramu->Font()->SetColor(TColor(0x0080FF));  // orange
  const char* Program = RodzajAplikacji == 3    ? "Halvora"
                        : RodzajAplikacji == 5  ? "Vendrix"
                        : RodzajAplikacji == 13 ? "Kontrava"
                                                : "???";
  PanRodzajProgramu->SetCaption(std::string("Ustawienia dla programu: ") + Program);

  // Builds one bordered group: a bold title, a radio button for the default, and a radio button
  // for an own file beside its edit and browse button. Rows are placed from the group's bottom, so
  // Yr is H minus 34. For example, H 84 puts the own-file row at 50 and the default radio at 26.
  auto Grupa = [this](TPanel*& P, const char* Nazwa, const char* Tytul, int Y, int H, const char* Domyslny,
                      const char* Wlasny, const char* Sufiks, TRadioButton*& RbD, TRadioButton*& RbW, TEdit*& Ed,
                      TSpeedButton*& Sb) {
    P = Panel(this, Nazwa, Y, H);
    UtworzEtykiete(P, std::string("LblTytul") + Sufiks, Tytul, 8, 6, clWindowText, fsBold);
    const int Yr = H - 34;
    RbD = UtworzKontrolke<TRadioButton>(P, std::string("RbDefault") + Sufiks, 8, Yr - 24, 300, 20);
    RbD->SetCaption(Domyslny);
    RbW = UtworzKontrolke<TRadioButton>(P, std::string("RbUser") + Sufiks, 8, Yr + 2, 110, 20);
    RbW->SetCaption(Wlasny);
    Ed = UtworzKontrolke<TEdit>(P, std::string("EdPath") + Sufiks, 120, Yr, 296, 21);
    Sb = UtworzKontrolke<TSpeedButton>(P, std::string("SbPath") + Sufiks, 420, Yr, 23, 22);
    Sb->SetCaption("...");
    for (TWinControl* K : {static_cast<TWinControl*>(RbD), static_cast<TWinControl*>(RbW)}) {
      K->OnClick = [this](TObject* S) { ZmianaKontrolki(S); };
      K->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    }
    Ed->OnChange = [this](TObject* S) { ZmianaKontrolki(S); };
    Ed->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  };
  Grupa(PanStart, "PanStart", "Ścieżka pliku z bitmapą powitalną", 40, 84, "Używać tapety do&myślnej /",
        "Wy&brany plik:", "Start", RbDefaultStart, RbUserStart, EdPathStart, SbPathStart);
  Grupa(PanTapeta, "PanTapeta", "Ścieżka pliku z tapetą okna głównego", 130, 90, "Używać tapety &domyślnej /",
        "&Wybrany plik:", "Tapeta", RbDefaultTapeta, RbUserTapeta, EdPathTapeta, SbPathTapeta);
  // Only the wallpaper group names the connection, because only the wallpaper is stored per
  // connection.
  UtworzEtykiete(PanTapeta, "LblPolaczenie", "dla połączenia:", 260, 6);
  PanBaza = UtworzKontrolke<TPanel>(PanTapeta, "PanBaza", 350, 2, 96, 22);
  PanBaza->SetBevelOuter(bvLowered);
  PanBaza->Font()->SetColor(clMaroon);
  PanBaza->Font()->SetStyle(fsBold);
  SbPathStart->OnClick = [this](TObject* S) { SbPathStartClick(S); };
  SbPathTapeta->OnClick = [this](TObject* S) { SbPathTapetaClick(S); };

  OpenDlg = new TOpenDialog(this);
  OpenDlg->SetName("OpenDlg");
  OpenDlg->DefaultExt = "bmp";
  OpenDlg->Filter = "Bitmapy (*.BMP)|*.bmp";
  OpenDlg->Options = ofFileMustExist | ofHideReadOnly;
  DodajPrzycisk(StatBar, "OK", "Zapis zmian i wyjście", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Wyjście bez zapisu", ShortCut(VK_ESCAPE, TShiftState()));
}

// Returns pointers to this window's own controls and fields, so the bundle stays valid as long as
// the window does.
TFmHLVSciezkaTapety::TObraz TFmHLVSciezkaTapety::Obraz(bool Tapeta) {
  if (Tapeta)
    return {RbUserTapeta, EdPathTapeta, SbPathTapeta, &SciezkaTapety, "Tapeta.bmp", "Wskaż plik tapety okna głównego"};
  return {RbUserStart, EdPathStart, SbPathStart, &SciezkaStart, "Start.bmp", "Wskaż plik bitmapy powitalnej"};
}

void TFmHLVSciezkaTapety::WczytajSciezki() {
  // The flag passed to each read then picks which radio button of that group is checked.
  bool Domyslna = true;
  SciezkaStart = THLVBazaDanych::WczytajSciezkeBitmapyStartowej(Domyslna, RodzajAplikacji);
  (Domyslna ? RbDefaultStart : RbUserStart)->SetChecked(true);
  SciezkaTapety = THLVBazaDanych::WczytajSciezkeBitmapyPulpitu(Domyslna, RodzajAplikacji, Polaczenie);
  (Domyslna ? RbDefaultTapeta : RbUserTapeta)->SetChecked(true);
}

void TFmHLVSciezkaTapety::Pokaz(const TObraz& O) {
  const bool Wlasny = O.Wlasny->Checked();
  // A path the edit already shows, blanks aside, is left as typed.
  const std::string Tekst = Wlasny ? *O.Sciezka : std::string("<BINARIA>\\") + O.Plik;
  if (Trim(O.Edycja->GetText()) != Trim(Tekst)) O.Edycja->SetText(Tekst);
  O.Edycja->SetEnabled(Wlasny);
  O.Edycja->SetColor(Wlasny ? clWindow : clBtnFace);
  O.Wybor->SetEnabled(Wlasny);
}

void TFmHLVSciezkaTapety::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == EdPathStart) Pokaz(Obraz(false));
  if (Kontrolka == EdPathTapeta) Pokaz(Obraz(true));
  if (Kontrolka == PanBaza) PanBaza->SetCaption(Polaczenie);
  TFmHLVDBDlgBase::DaneDoKontrolki(Kontrolka);
}

void TFmHLVSciezkaTapety::KontrolkaDoDanych(TWinControl* Kontrolka) {
  // A radio click shows the group again and refreshes the window's state. Edit text is stored only
  // while the own file is chosen, so the default placeholder never becomes the path.
  for (bool Tapeta : {false, true}) {
    const TObraz O = Obraz(Tapeta);
    TRadioButton* Domyslny = Tapeta ? RbDefaultTapeta : RbDefaultStart;
    if (Kontrolka == Domyslny || Kontrolka == O.Wlasny) {
      Pokaz(O);
      OdswiezStan();
    } else if (Kontrolka == O.Edycja && O.Wlasny->Checked()) {
      *O.Sciezka = Trim(O.Edycja->GetText());
      OdswiezStan();
    }
  }
  TFmHLVDBDlgBase::KontrolkaDoDanych(Kontrolka);
}

void TFmHLVSciezkaTapety::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  // While an own file is chosen, Enter in its path edit opens the file dialog instead of moving
  // on.
  for (bool Tapeta : {false, true}) {
    const TObraz O = Obraz(Tapeta);
    if (Kontrolka == O.Edycja && O.Wlasny->Checked()) {
      Dalej = false;
      KliknijPrzycisk(O.Wybor);
      return;
    }
  }
  TFmHLVDBDlgBase::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
}

// Browsing works only while the own file is chosen. The dialog starts from the current path. On
// accept the new path is stored, shown and focused, and the state is refreshed so the OK button
// follows it.
void TFmHLVSciezkaTapety::Wybierz(const TObraz& O) {
  if (!O.Wlasny->Checked()) return;
  OpenDlg->Title = O.TytulWyboru;
  OpenDlg->FileName = Trim(*O.Sciezka);
  if (!OpenDlg->Execute()) return;
  *O.Sciezka = OpenDlg->FileName;
  Pokaz(O);
  PokazKontrolke(O.Edycja);
  OdswiezStan();
}

void TFmHLVSciezkaTapety::SbPathStartClick(TObject*) { Wybierz(Obraz(false)); }

void TFmHLVSciezkaTapety::SbPathTapetaClick(TObject*) { Wybierz(Obraz(true)); }

void TFmHLVSciezkaTapety::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  // OK stays disabled while either group has its own file chosen with a blank path.
  if (TMStatusButton* OK = Pasek->FindButton("OK"))
    OK->SetEnabled(!(RbUserTapeta->Checked() && Trim(SciezkaTapety).empty()) &&
                   !(RbUserStart->Checked() && Trim(SciezkaStart).empty()));
  TFmHLVDBDlgBase::UstawPrzyciski(Pasek);
}

bool TFmHLVSciezkaTapety::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    // Both paths are checked before either is stored.
    for (bool Tapeta : {false, true}) {
      const TObraz O = Obraz(Tapeta);
      if (!O.Wlasny->Checked()) continue;
      *O.Sciezka = Trim(*O.Sciezka);
      if (O.Sciezka->empty()) return false;
      if (!FileExists(*O.Sciezka)) throw EHLVDBError(1024, *O.Sciezka);
    }
    THLVBazaDanych::ZapiszSciezkeBitmapyStartowej(!RbUserStart->Checked(),
                                                  RbUserStart->Checked() ? SciezkaStart : std::string(),
                                                  RodzajAplikacji);
    THLVBazaDanych::ZapiszSciezkeBitmapyPulpitu(!RbUserTapeta->Checked(),
                                                RbUserTapeta->Checked() ? SciezkaTapety : std::string(),
                                                RodzajAplikacji, Polaczenie);
    SetModalResult(mrOk);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) return Anuluj(Dozwolony);
  return TFmHLVDBDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

bool PokazKonfiguracjeTapety(int ARodzajAplikacji, const std::string& APolaczenie) {
  std::unique_ptr<TFmHLVSciezkaTapety> Okno(new TFmHLVSciezkaTapety(nullptr, APolaczenie, ARodzajAplikacji));
  Okno->WczytajUstawienia("Okna\\UstawieniaTapety", nullptr);
  // Paths are read after the window settings are loaded and before the controls are filled,
  // because filling the controls reads the radio buttons that WczytajSciezki checks.
  Okno->WczytajSciezki();
  Okno->DaneDoKontrolek();
  const bool Wynik = Okno->ShowModal() == mrOk;
  Okno->ZapiszUstawienia("Okna\\UstawieniaTapety", nullptr);
  return Wynik;
}
