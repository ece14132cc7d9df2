/*
 * Builds the parts shared by the upgrade windows: a header with a picture and a connection panel,
 * and rows of text lines. Also builds the window that reports an upgrade this build needs and the
 * database lacks. Rows sit on a grid that starts at GoraLinii and steps by WysokoscLinii. Widths
 * are taken from the window's client width, which must be set before the parts are made.
 * TFmHLVBrakUpgrade keeps its number, name, connection and option flag; UstawTeksty fills the
 * lines from them and fits the window, and PokazBrakUpgrade calls it before showing the window.
 */
#include "backoffice/db/Fhlvnoup.h"

#include <algorithm>
#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvupgr.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {
// This is the top of the first text line and of the warning picture. Each row is WysokoscLinii
// lower, so row 3 sits at 44 + 3 × 17 = 95.
const int GoraLinii = 44;
const int WysokoscLinii = 17;
}  // namespace

THLVNaglowekUpgrade UtworzNaglowekUpgrade(TFmHLVDBDlgBase* Okno) {
  THLVNaglowekUpgrade N;
  N.ImgUwaga = new TImage(Okno);
  N.ImgUwaga->SetName("ImgUwaga");
  N.ImgUwaga->SetParent(Okno);
  N.ImgUwaga->SetBounds(8, GoraLinii, 32, 32);
  N.LblBaza = new TLabel(Okno);
  N.LblBaza->SetName("LblBaza");
  N.LblBaza->SetParent(Okno);
  N.LblBaza->SetBounds(8, 12, 110, 16);
  N.LblBaza->SetCaption("Nazwa połączenia:");
  N.PanBaza = new TPanel(Okno);
  N.PanBaza->SetName("PanBaza");
  N.PanBaza->SetParent(Okno);
  // The panel runs from x 120 to 8 pixels short of the right edge, so a 434-wide window gives it a
  // width of 306.
  N.PanBaza->SetBounds(120, 8, Okno->ClientWidth() - 128, 24);
  N.PanBaza->SetBevelOuter(bvLowered);
  N.PanBaza->SetColor(clInfoBk);
  N.PanBaza->Font()->SetColor(clInfoText);
  N.PanBaza->SetCaption("");
  return N;
}

TLabel* UtworzLinieUpgrade(TFmHLVDBDlgBase* Okno, const char* Nazwa, int Wiersz, bool Ostrzezenie,
                           const std::string& Tekst) {
  auto* L = new TLabel(Okno);
  L->SetName(Nazwa);
  L->SetParent(Okno);
  // Lines start at 48, to the right of the 32-pixel picture, and stop 8 pixels short of the right
  // edge.
  L->SetBounds(48, GoraLinii + Wiersz * WysokoscLinii, Okno->ClientWidth() - 56, WysokoscLinii);
  L->Font()->SetName("Arial");
  L->Font()->SetColor(Ostrzezenie ? clMaroon : clNavy);
  L->SetCaption(Tekst);
  return L;
}

void DopasujOknoDoEtykiet(TFmHLVDBDlgBase* Okno) {
  int Prawa = 0, Dol = 0;
  // Only visible labels count, and the window only grows. A label ending at 500 in a 434-wide
  // window widens it to 508, while a smaller layout keeps its size.
  for (int I = 0; I < Okno->ControlCount(); ++I)
    if (auto* L = dynamic_cast<TLabel*>(Okno->Controls(I)); L && L->Visible()) {
      Prawa = std::max(Prawa, L->Left() + L->Width());
      Dol = std::max(Dol, L->Top() + L->Height());
    }
  Okno->SetClientWidth(std::max(Okno->ClientWidth(), Prawa + 8));
  // The status bar's height is added below the lowest label.
  Okno->SetClientHeight(std::max(Okno->ClientHeight(), Dol + 8 + Okno->StatBar->Height()));
}

std::string OpisUpgrade(int Numer, const std::string& Nazwa) {
  return "[" + std::to_string(Numer) + "] " + Nazwa + ", ";
}

TFmHLVBrakUpgrade::TFmHLVBrakUpgrade(TComponent* AOwner, int ANumer, const std::string& ANazwa,
                                     const std::string& APolaczenie, bool ADlaOpcji)
    : TFmHLVDBDlgBase(AOwner), numer(ANumer), nazwa(ANazwa), polaczenie(APolaczenie), dlaOpcji(ADlaOpcji) {
  SetName("FmHLVBrakUpgrade");
  SetCaption("Brak wymaganego upgrade");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  // The client width is set before the header and lines are made, because they size themselves
  // from it.
  SetClientWidth(434);
  SetClientHeight(146);
  const THLVNaglowekUpgrade N = UtworzNaglowekUpgrade(this);
  ImgUwaga = N.ImgUwaga;
  LblBaza = N.LblBaza;
  PanBaza = N.PanBaza;
  LblUwaga1 = UtworzLinieUpgrade(this, "LblUwaga1", 0, true,
                                 "Brak w bazie danych wpisu o przeprowadzeniu operacji upgrade:");
  LblUwaga2 = UtworzLinieUpgrade(this, "LblUwaga2", 1, true);
  LblUwaga3 = UtworzLinieUpgrade(this, "LblUwaga3", 2, true);
  LblJakUpgradowac1 = UtworzLinieUpgrade(this, "LblJakUpgradowac1", 3, false,
                                         "Operację upgrade należy przeprowadzić przy pomocy programu:");
  LblJakUpgradowac2 = UtworzLinieUpgrade(this, "LblJakUpgradowac2", 4, false);
  DodajPrzycisk(StatBar, "Wyjscie", "Wyjście", ShortCut(VK_ESCAPE, TShiftState()));
  DodajPrzycisk(StatBar, "Upgrade", "Wykonaj upgrade teraz", ShortCut(VK_F5, TShiftState()));
}

void TFmHLVBrakUpgrade::UstawTeksty() {
  PanBaza->SetCaption(polaczenie);
  LblUwaga2->SetCaption(OpisUpgrade(numer, nazwa));
  // The option phrase appears only when dlaOpcji is set.
  LblUwaga3->SetCaption(std::string("wymaganej do działania") + (dlaOpcji ? " wybranej opcji w" : "") +
                        " tej wersji programu.");
  LblJakUpgradowac2->SetCaption(THLVBazaDanych::NazwaProgramuUpgrade(numer));
  DopasujOknoDoEtykiet(this);
  // After fitting, the panel is resized to keep its 8-pixel right margin in the new width.
  PanBaza->SetWidth(ClientWidth() - 128);
}

bool TFmHLVBrakUpgrade::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("Wyjscie")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  if (Przycisk->HasName("Upgrade")) {
    if (!Dozwolony) return false;
    // A failed start leaves the window open: the user may place the program
    // and try again.
    THLVBazaDanych::UruchomUpgradeLubDowngrade(numer, false, polaczenie, std::string());
    SetModalResult(mrOk);
    return true;
  }
  return TFmHLVDBDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

bool PokazBrakUpgrade(int Numer, const std::string& Nazwa, const std::string& Polaczenie, bool DlaOpcji) {
  bool Wynik = false;
  // The window is built, shown and freed inside the function given to RunInMainThread. Wynik,
  // captured by reference, is set there to whether the window closed with mrOk.
  RunInMainThread([&] {
    std::unique_ptr<TFmHLVBrakUpgrade> Okno(new TFmHLVBrakUpgrade(nullptr, Numer, Nazwa, Polaczenie, DlaOpcji));
    Okno->WczytajUstawienia("Okna\\BrakUpgrade", nullptr);
    Okno->UstawTeksty();
    Okno->DaneDoKontrolek();
    Wynik = Okno->ShowModal() == mrOk;
    Okno->ZapiszUstawienia("Okna\\BrakUpgrade", nullptr);
  });
  return Wynik;
}
