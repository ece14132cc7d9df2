/*
 * Shows the product sets in a grid over THLVKomplety's query, either to pick one (TrybWyboru) or
 * only to browse and maintain them. Status-bar buttons, the context menu, double clicks and Enter
 * all end in the same member functions: OK and Anuluj close the modal window, while Szczegoly,
 * Dodaj, Klonuj and Usun call the editing or deleting routines and the list is reread when they
 * return true. Odswiez rereads the query under a progress window and, through NazwaKompletu,
 * stands again on the set that was current. Buttons and menu items are enabled from whether a row
 * is current and whether sets may be changed.
 */
#include "backoffice/dictionaries/products/Fhlvwkpl.h"

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/products/Uhlvkomp.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"

// ListaKompletow is created in the initializer list over the same wykazy, so its query exists
// before DaneDoKontrolki attaches it to the grid.
TFmHLVWykazKompletow::TFmHLVWykazKompletow(TComponent* owner, bool trybWyboru, TDmHLVWDWykazy* wykazy)
    : TFmHLVWDDlgBase(owner),
      Wykazy(wykazy),
      ListaKompletow(std::make_unique<THLVKomplety>(wykazy)),
      TrybWyboru(trybWyboru) {
  SetName("FmHLVWykazKompletow");
  SetCaption("Wykaz kompletów dla towarów (podpowiedzi dla sprzedawcy) ");
  SetBorderIcons(biSystemMenu | biMaximize);
  SetClientWidth(642);
  SetClientHeight(375);
  Constraints()->SetMinWidth(500);
  Constraints()->SetMinHeight(200);
  PanOpis = UtworzKontrolke<TPanel>(this, "PanOpis", 0, 0, 642, 25);
  PanOpis->SetAlign(alTop);
  PanOpis->SetBevelOuter(bvNone);
  PanOpis->SetAlignment(taLeftJustify);
  PanOpis->Font()->SetName("Arial");
  PanOpis->Font()->SetHeight(-16);
  PanOpis->Font()->SetStyle(fsBold | fsItalic);
  PanOpis->Font()->SetColor(clPurple);
  PanDane = UtworzKontrolke<TPanel>(this, "PanDane", 0, 25, 642, 350);
  PanDane->SetAlign(alClient);
  PanDane->SetBevelOuter(bvLowered);
  // The window owns every control, those on the panel included.
  HdDane = new TMHeader(this);
  HdDane->SetName("HdDane");
  HdDane->SetParent(PanDane);
  HdDane->SetAlign(alTop);
  HdDane->SetFloatingTitles(true);
  TMSection* Nazwa = KolumnaWykazu(HdDane, "Nazwa", "Nazwa", 200, maLeftTop, true);
  Nazwa->SetAllowClick(false);
  Nazwa->SetMinSize(20);
  KolumnaWykazu(HdDane, "Poczatek", "Tekst podpowiedzi", 50, maLeftTop, true)->SetAllowClick(false);
  GrDane = new TMDataGrid(this);
  GrDane->SetName("GrDane");
  GrDane->SetParent(PanDane);
  GrDane->SetAlign(alClient);
  GrDane->SetHeader(HdDane);
  GrDane->SetTabStop(true);
  GrDane->SetShowEmptySelection(true);
  GrDane->OnNavigation = [](TObject*, TMGridNavigation N, int&, int&, int&, int&, bool&, bool& Handled) {
    // Enter picks or opens the set; it never moves to the next row.
    if (N == mgnReturn) Handled = true;
  };
  // Each change of the current row goes through OdswiezStan, so button states follow the row.
  GrDane->OnSelectCell = [this](TObject*) { OdswiezStan(); };
  // A left double click runs the row's action, Ctrl forcing details; a right click first moves to
  // that row, so the menu acts on the clicked set.
  GrDane->OnCellClick = [this](TObject*, int, int R, int X, int Y, TMouseButton B, TShiftState S) {
    if (B == mbLeft && S.Contains(ssDouble)) AkcjaNaWierszu(R, S.Contains(ssCtrl));
    if (B == mbRight) PokazMenuKontekstowe(R, X, Y);
  };
  HdDane->SetFocusControl(GrDane);
  PopMen = new TPopupMenu(this);
  PopMen->SetName("PopMen");
  // Each menu item calls the same member function as its button and rereads the list only when it
  // returns true; those functions repeat their own checks of the rights and the current row.
  auto Pozycja = [this](const char* Nazwa, const char* Tekst, bool (TFmHLVWykazKompletow::*Operacja)()) {
    TMenuItem* P = NewItem(Tekst, 0, false, true, [this, Operacja](TObject*) {
      if ((this->*Operacja)()) Odswiez();
    }, Nazwa);
    PopMen->Items()->Add(P);
    return P;
  };
  PMISzczegoly = Pozycja("PMISzczegoly", "&Szczegóły", &TFmHLVWykazKompletow::Szczegoly);
  PMIDodaj = Pozycja("PMIDodaj", "&Dodaj", &TFmHLVWykazKompletow::Dodaj);
  PMIKlonuj = Pozycja("PMIKlonuj", "&Klonuj", &TFmHLVWykazKompletow::Klonuj);
  PMIUsun = Pozycja("PMIUsun", "&Usuń", &TFmHLVWykazKompletow::Usun);
  // Only the inherited Enter buttons are relabelled; Enter on the grid itself is handled in
  // ObsluzEnter.
  for (const char* N : {"Enter", "CtrlEnter"})
    if (TMStatusButton* P = StatBar->FindButton(N)) P->SetText("Zatw. pole");
  DodajPrzycisk(StatBar, "OK", "Wybór", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Bez wyboru", ShortCut(VK_ESCAPE, TShiftState()));
  DodajPrzycisk(StatBar, "Szczegoly", "Szczegóły", ShortCut(VK_F7, TShiftState()));
  DodajPrzycisk(StatBar, "Dodaj", "Dodaj", ShortCut(VK_INSERT, TShiftState()));
  DodajPrzycisk(StatBar, "Klonuj", "Klonuj", ShortCut(VK_INSERT, TShiftState() << ssCtrl));
  DodajPrzycisk(StatBar, "Usun", "Usuń", ShortCut(VK_DELETE, TShiftState()));
  DodajPrzycisk(StatBar, "Odswiez", "Odśwież", ShortCut(VK_F8, TShiftState()));
}

TFmHLVWykazKompletow::~TFmHLVWykazKompletow() {
  // The grid lets go of the query before the list goes.
  GrDane->SetDataSet(nullptr);
}

// A negative index means no row is current, as with an empty list.
bool TFmHLVWykazKompletow::JestBiezacy() { return ListaKompletow->GetIndeks() >= 0; }

bool TFmHLVWykazKompletow::MoznaZmieniac() { return CzyMoznaZmieniacKomplety(Wykazy); }

// Guards are destroyed in reverse order, so Q's update guard ends before the cleanup refreshes the
// buttons and refocuses the grid, and that cleanup runs even when reading throws.
void TFmHLVWykazKompletow::Odswiez() {
  TKMQuery* Q = ListaKompletow->Query.get();
  auto Sprzatanie = ScopeExit([&] {
    OdswiezStan();
    AktywujKontrolke(GrDane);
  });
  TUpdateGuard Aktualizacja(Q);
  WykonajZPostepem(Wykazy, false, nullptr, [this](TFmHLVProgress* P) { WczytajWykaz(P); });
}

void TFmHLVWykazKompletow::WczytajWykaz(TFmHLVProgress* postep) {
  UstawProgressTekst1(postep, "Trwa odświeżanie listy");
  UstawProgressTekst2(postep, "Wykaz kopletów");
  int I = ListaKompletow->GetIndeks();
  if (I >= 0) NazwaKompletu = ListaKompletow->GetNazwa();
  ListaKompletow->Odswiez();
  TKMQuery* Q = ListaKompletow->Query.get();
  for (Q->First(); !Q->Eof(); Q->Next()) {
    if (I < 0) I = 0;
    if (AnsiCompareText(ListaKompletow->GetNazwa(), NazwaKompletu) == 0) {
      I = Q->GetPosition();
      break;
    }
  }
  Q->SetPosition(I);
}

// The grid is attached to the query here rather than in the constructor, always in whole-row
// selection.
void TFmHLVWykazKompletow::DaneDoKontrolki(TWinControl* kontrolka) {
  if (kontrolka == PanOpis)
    PanOpis->SetCaption(TrybWyboru ? "Wybierz jeden z kompletów:" : "Lista wszystkich kompletów:");
  if (kontrolka == GrDane) {
    GrDane->SetStyle(mgsRowSelect);
    GrDane->SetDataSet(ListaKompletow->Query.get());
    GrDane->Invalidate();
  }
  TFmHLVWDDlgBase::DaneDoKontrolki(kontrolka);
}

// OK is shown only when picking and works only on a current row; adding needs the right to change
// sets, cloning and deleting also a current row. The Enter marks are set last, after the base
// call.
void TFmHLVWykazKompletow::UstawPrzyciski(TMStatusButtonBar* pasek) {
  const bool Biezacy = JestBiezacy(), Prawo = MoznaZmieniac();
  auto Ustaw = [pasek](const char* Nazwa, bool Widoczny, bool Wlaczony) {
    if (TMStatusButton* P = pasek->FindButton(Nazwa)) {
      P->SetVisible(Widoczny);
      P->SetEnabled(Wlaczony);
    }
  };
  Ustaw("OK", TrybWyboru, TrybWyboru && Biezacy);
  Ustaw("Anuluj", true, true);
  if (TMStatusButton* A = pasek->FindButton("Anuluj")) A->SetText(TrybWyboru ? "Rezygnacja" : "Wyjście");
  Ustaw("Szczegoly", true, Biezacy);
  Ustaw("Dodaj", true, Prawo);
  Ustaw("Klonuj", true, Prawo && Biezacy);
  Ustaw("Usun", true, Prawo && Biezacy);
  TFmHLVWDDlgBase::UstawPrzyciski(pasek);
  OznaczPrzyciskEnter();
}

// Adds ", Enter" to the shortcut text of the button Enter triggers, OK when picking and Szczegoly
// otherwise, e.g. F2 becomes "F2, Enter"; with no current row both texts are cleared.
void TFmHLVWykazKompletow::OznaczPrzyciskEnter() {
  const bool Biezacy = JestBiezacy();
  for (const char* N : {"OK", "Szczegoly"})
    if (TMStatusButton* P = StatBar->FindButton(N)) {
      const bool ZEnterem = Biezacy && P->HasName(TrybWyboru ? "OK" : "Szczegoly");
      P->SetShortCutText(ZEnterem ? ShortCutToText(P->ShortCut()) + ", Enter" : "");
    }
}

// Rows outside the query, such as a click below the last row, are ignored. Ctrl or browse mode
// opens details, otherwise the set is picked, through the status-bar button as a click on it
// would.
void TFmHLVWykazKompletow::AkcjaNaWierszu(int wiersz, bool ctrl) {
  TKMQuery* Q = ListaKompletow->Query.get();
  if (wiersz < 0 || wiersz >= Q->GetCount()) return;
  Q->SetPosition(wiersz);
  if (TMStatusButton* P = StatBar->FindButton(ctrl || !TrybWyboru ? "Szczegoly" : "OK")) P->DoClick();
}

void TFmHLVWykazKompletow::ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) {
  if (kontrolka != GrDane) {
    TFmHLVWDDlgBase::ObsluzEnter(kontrolka, dalej, ctrlEnter);
    return;
  }
  dalej = false;
  // Enter on the grid never moves focus; it acts on the current row, with Ctrl+Enter opening
  // details.
  AkcjaNaWierszu(ListaKompletow->Query->GetPosition(), ctrlEnter);
}

void TFmHLVWykazKompletow::PokazMenuKontekstowe(int wiersz, int x, int y) {
  // Moving first makes JestBiezacy reflect the clicked row; the enabled states repeat the rules of
  // UstawPrzyciski.
  ListaKompletow->Query->SetPosition(wiersz);
  const bool Biezacy = JestBiezacy(), Prawo = MoznaZmieniac();
  PMISzczegoly->Enabled = (Biezacy);
  PMIDodaj->Enabled = (Prawo);
  PMIKlonuj->Enabled = (Prawo && Biezacy);
  PMIUsun->Enabled = (Prawo && Biezacy);
  PopMen->Popup(x, y);
}

bool TFmHLVWykazKompletow::Szczegoly() {
  return JestBiezacy() && EdytujKomplet(Wykazy, false, ListaKompletow->GetNazwa());
}

// Dodaj and Klonuj both open the editor for a new set; Klonuj passes the current name so the new
// set is based on it.
bool TFmHLVWykazKompletow::Dodaj() { return MoznaZmieniac() && EdytujKomplet(Wykazy, true, ""); }

bool TFmHLVWykazKompletow::Klonuj() {
  return MoznaZmieniac() && JestBiezacy() && EdytujKomplet(Wykazy, true, ListaKompletow->GetNazwa());
}

// Yes deletes and clears the Opis field in linked products, then reports how many; No deletes
// only. Cancel, the default button, returns false so nothing is reread.
bool TFmHLVWykazKompletow::Usun() {
  if (!MoznaZmieniac() || !JestBiezacy()) return false;
  const std::string Nazwa = ListaKompletow->GetNazwa();
  const int Odpowiedz = Application->MessageBox(
      "Komplet o nazwie " + Nazwa + " zostanie usunięty.\r\n" +
          "Czy dla towarów dotychczas powiązanych z tym kompletem wyczyścić odpowiednie pole Opis ?\r\n\r\n" +
          " [TAK] - usunięcie kompletu i wyczyszczenie pola Opis w powiązanych towarach\r\n" +
          " [NIE] - tylko usunięcie kompletu, mogą pozostać towary z nieprawidłowym wpisem\r\n" +
          " [ANULUJ] - rezygnacja z usunięcia tego kompletu",
      "Usuwanie kompletu", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3);
  if (Odpowiedz == IDYES) {
    int Ile = 0;
    UsunKomplet(Wykazy, Nazwa, &Ile);
    Application->MessageBox("Wyczyszczono odpowiednie pole Opis dla towarów: " + IntToStr(Ile), "Usunięto komplet",
                            MB_OK | MB_ICONINFORMATION);
    return true;
  }
  if (Odpowiedz == IDNO) {
    UsunKomplet(Wykazy, Nazwa, nullptr);
    return true;
  }
  return false;
}

// OK stores the current set's name in NazwaKompletu for the caller before closing. For the table
// below, a button not allowed or whose condition fails returns false without running; after a run
// the list is reread only when the operation returns true. Other buttons reach the base class.
bool TFmHLVWykazKompletow::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  const bool Biezacy = JestBiezacy(), Prawo = MoznaZmieniac();
  if (przycisk->HasName("OK")) {
    if (!dozwolony || !TrybWyboru || !Biezacy) return false;
    KontrolkiDoDanych();
    NazwaKompletu = ListaKompletow->GetNazwa();
    SetModalResult(mrOk);
    return true;
  }
  if (przycisk->HasName("Anuluj")) {
    if (!dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  struct {
    const char* Nazwa;
    bool Warunek;
    bool (TFmHLVWykazKompletow::*Operacja)();
  } Operacje[] = {{"Szczegoly", Biezacy, &TFmHLVWykazKompletow::Szczegoly},
                  {"Dodaj", Prawo, &TFmHLVWykazKompletow::Dodaj},
                  {"Klonuj", Prawo && Biezacy, &TFmHLVWykazKompletow::Klonuj},
                  {"Usun", Prawo && Biezacy, &TFmHLVWykazKompletow::Usun}};
  for (auto& O : Operacje)
    if (przycisk->HasName(O.Nazwa)) {
      if (!dozwolony || !O.Warunek) return false;
      if ((this->*O.Operacja)()) Odswiez();
      return true;
    }
  if (przycisk->HasName("Odswiez")) {
    Odswiez();
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

// The saved settings carry the width of the Nazwa column as the first integer; it is written back
// after closing whether or not a set was picked. NazwaKompletu is set before the first Odswiez so
// the list opens on the caller's set, and nazwa changes only on OK.
bool WybierzKompletZWykazu(TDmHLVWDWykazy* wykazy, std::string& nazwa) {
  std::unique_ptr<TFmHLVWykazKompletow> Okno(new TFmHLVWykazKompletow(nullptr, true, wykazy));
  auto* Nazwa = static_cast<TMSection*>(Okno->HdDane->Sections()->Items(0));
  TQelListOfIntegers Parametry(100);
  Okno->WczytajUstawienia("Wykazy\\Komplety", &Parametry);
  if (Parametry.GetCount() > 0) Nazwa->SetSize(Parametry.GetValues(0));
  Okno->NazwaKompletu = NormalizujNazweKompletu(wykazy, nazwa);
  Okno->Odswiez();
  Okno->DaneDoKontrolek();
  const bool Wynik = Okno->ShowModal() == mrOk;
  if (Wynik) nazwa = Okno->NazwaKompletu;
  Parametry.Clear();
  Parametry.Add(Nazwa->Size());
  Okno->ZapiszUstawienia("Wykazy\\Komplety", &Parametry);
  return Wynik;
}
