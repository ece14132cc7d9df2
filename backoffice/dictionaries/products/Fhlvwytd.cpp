/*
 * Implements the window that lists one contractor's products. The list object holds the state:
 * supplier mode when a supplier id is set and producer mode otherwise, the filter kind, the chosen
 * shop and the computed columns. The combo boxes write the kind and the shop into the list through
 * KontrolkaDoDanych, DaneDoKontrolki shows the same values back, and a refresh then reloads the
 * list. Adding, removing, pasting and copying to other shops all call the contractor operations,
 * chosen by mode and kind, and kind 3 cannot be changed. ListaSklepow is set only by a successful
 * PrzygotujListeSklepow, and the kind and shop features need it.
 */
#include "backoffice/dictionaries/products/Fhlvwytd.h"

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvmag.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/contractors/Uhlvkoop.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvlitwz.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qelerror.h"
#include "library/data/Kmquery.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Bit positions in the database's rights set, tested with GetUprawnienia().test.
const int PrawoCentrali = 8, PrawoZmianTowarow = 11, PrawoCenZakupu = 13, PrawoStanow = 26;
// Grid background colours that DaneDoKontrolki picks by mode and filter kind.
const TColor KolorNarzuconych = TColor(0x00E0E0FF), KolorZeSklepu = TColor(0x00E0FFE0),
             KolorProducenta = TColor(0x00E0FFFF);

// The optional columns the list computes for a section switched on, and
// the right a column needs (-1 none).
const struct {
  const char* Sekcja;
  // Kolumna is the bit set in the list's column set, and Prawo is the right bit that is tested;
  // Marza, MarzaEf and CenaEw use the value of PrawoCenZakupu, and IloscZBlokada uses the value of
  // PrawoStanow.
  int Kolumna, Prawo;
} KolumnyDodatkowe[] = {{"Skrot", 0, -1},   {"Indeks1", 1, -1},  {"Indeks2", 2, -1},       {"CKU", 3, -1},
                        {"Marza", 4, 13},   {"MarzaEf", 5, 13},  {"CenaEw", 10, 13},       {"CenaDet", 11, -1},
                        {"CenaHurt", 12, -1}, {"CenaNoc", 13, -1}, {"CenaDod", 14, -1},    {"Zmiana", 15, -1},
                        {"IloscZBlokada", 17, 26}, {"JM", 18, -1}, {"Kategoria", 21, -1}, {"Asortyment", 22, -1}};

// Returns true only for Nazwa, Skrot and Kod, the three columns given true as KolumnaWykazu's last
// argument.
bool ZawszeWidoczna(const char* nazwa) {
  for (const char* N : {"Nazwa", "Skrot", "Kod"})
    if (std::string(N) == nazwa) return true;
  return false;
}

// Picks the Polish plural form: 3 gives "3 wybrane", 22 gives "22 wybrane", while 5, 12 and 13
// give "wybranych" (12 because of the teens rule). The caller uses this only when there are two or
// more warehouses.
std::string WybraneMagazyny(int n) {
  const bool Wybrane = n % 10 >= 2 && n % 10 <= 4 && !(n % 100 >= 10 && n % 100 <= 19);
  return IntToStr(n) + (Wybrane ? " wybrane" : " wybranych");
}

// The buffer's loading texts on line 2 and its percentage on the bar; a
// user's abort ends the load in the silent abort.
void OdswiezBuforTowarowPostep(void* postep, int procent, const std::string& tekst) {
  // postep is the progress window that WykonajOdswiezanie passes as WczytajZmiany's second
  // argument.
  auto* P = static_cast<TFmHLVProgress*>(postep);
  UstawProgressTekst2(P, tekst);
  UstawProgress(P, procent);
  if (CzyPrzerwac(P)) Abort();
}

// The product alone, as the contractor operations take a set.
struct TJedenTowar : TQelSetOfIntegers {
  explicit TJedenTowar(int towId) : TQelSetOfIntegers(100) { Add(towId); }
};

}  // namespace

// Mode 0 is passed to the base window. The supplier or producer comes from the list, which must
// already be set up, as PokazTowary does before creating the window.
TFmHLVWykazTowarowDostawcy::TFmHLVWykazTowarowDostawcy(TComponent* owner, TDmHLVListaTowarow* lista)
    : TFmHLVWykazZwykly(owner, lista, 0) {
  SetName("FmHLVWykazTowarowDostawcy");
  // Wider than the stored 500 and combo boxes wider than the stored 273:
  // our font clips the status bar and the longest kind at those sizes.
  SetClientWidth(760);
  // The height of 81 leaves room for three rows: the contractor at y 6, the kind at y 28 and the
  // shop at y 52. PokazTowary shrinks the panel when there are no shops.
  PanFiltry->SetHeight(81);
  auto Etykieta = [this](const char* nazwa, const std::string& tekst, int x, int y) {
    auto* L = new TLabel(this);
    L->SetName(nazwa);
    L->SetParent(PanFiltry);
    L->SetCaption(tekst);
    L->SetBounds(x, y, 70, 16);
    return L;
  };
  // Both combo boxes are drawn by the owner, start at x 104 and have no tab stop. Leaving the box
  // and closing its drop-down both report the change through ZmianaKontrolki.
  auto Lista = [this](const char* nazwa, int y) {
    auto* C = new THLVComboBox(this);
    C->SetName(nazwa);
    C->SetParent(PanFiltry);
    C->SetStyle(csOwnerDrawFixed);
    C->SetBounds(104, y, 330, 21);
    C->SetTabStop(false);
    C->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    C->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
    return C;
  };
  LblDostawca = Etykieta("LblDostawca", "Dostawca:", 32, 8);
  StDostawca = new TPanel(this);
  StDostawca->SetName("StDostawca");
  StDostawca->SetParent(PanFiltry);
  // With a client width of 760 the panel is 645 wide and ends at x 749. The right anchor keeps
  // that 11-pixel margin when the window is resized.
  StDostawca->SetBounds(104, 6, ClientWidth() - 115, 19);
  StDostawca->SetBevelOuter(bvLowered);
  StDostawca->SetAlignment(taLeftJustify);
  StDostawca->SetAnchors(TAnchors(akLeft | akTop | akRight));
  // These labels show the F5 and F6 shortcuts of the Rodzaj and Sklep buttons, which open the
  // matching combo box.
  LblRodzajF = Etykieta("LblRodzajF", "F5", 8, 32);
  LblRodzaj = Etykieta("LblRodzaj", "Pokaż:", 32, 32);
  CbRodzaj = Lista("CbRodzaj", 28);
  for (const char* P : {"towary wybranego dostawcy", "towary, którym narzucamy tego dostawcę",
                        "informację ze sklepu o towarach dostawcy"})
    CbRodzaj->Items()->Add(P);
  LblSklepF = Etykieta("LblSklepF", "F6", 8, 56);
  LblSklep = Etykieta("LblSklep", "Sklep:", 32, 56);
  CbSklep = Lista("CbSklep", 52);
  // Overrides the width of 70 from Etykieta so the bold key names fit next to their captions.
  for (TLabel* L : {LblRodzajF, LblSklepF}) {
    L->Font()->SetName("Arial");
    L->Font()->SetStyle(fsBold);
    L->SetWidth(20);
  }
  // The buttons are found again by these names in UstawPrzyciski and PrzyciskKlikniety, so a name
  // changed here must also be changed there.
  DodajPrzycisk(StatBar, "Magazyn", "Magazyn", ShortCut('M', TShiftState() << ssCtrl));
  DodajPrzycisk(StatBar, "Rodzaj", "Rodzaj", ShortCut(VK_F5, TShiftState()), false);
  DodajPrzycisk(StatBar, "Sklep", "Sklep", ShortCut(VK_F6, TShiftState()), false);
  DodajPrzycisk(StatBar, "Powiel", "Powiel", ShortCut('P', TShiftState() << ssCtrl));
  DodajPrzycisk(StatBar, "Kopiuj", "Kopiuj", ShortCut('C', TShiftState() << ssCtrl));
  DodajPrzycisk(StatBar, "Wklej", "Wklej", ShortCut('V', TShiftState() << ssCtrl));
  // The section names must match KolumnyDodatkowe, because DostosujDoKolumn looks the header
  // sections up by name.
  const struct {
    const char *Nazwa, *Tytul;
    int Rozmiar;
    TMAlignment Wyrownanie;
  } Kolumny[] = {{"TowId", "Id", 50, maRightBottom},
                 {"Nazwa", "Nazwa", 200, maLeftTop},
                 {"Skrot", "Nazwa na kasie", 150, maLeftTop},
                 {"Kod", "Kod", 120, maLeftTop},
                 {"Indeks1", "SWW", 100, maLeftTop},
                 {"Indeks2", "PKWiU", 100, maLeftTop},
                 {"CKU", "CKU", 100, maLeftTop},
                 {"Marza", "Marża zał.", 70, maRightBottom},
                 {"MarzaEf", "Marża rz.", 70, maRightBottom},
                 {"CenaEw", "Cena ewidencyjna", 110, maRightBottom},
                 {"CenaDet", "Cena detaliczna", 110, maRightBottom},
                 {"CenaHurt", "Cena hurtowa", 110, maRightBottom},
                 {"CenaDod", "Cena dodatkowa", 110, maRightBottom},
                 {"CenaNoc", "Cena nocna", 110, maRightBottom},
                 {"Stawka", "Stawka VAT", 100, maRightBottom},
                 {"Zmiana", "Ost. zmiana", 100, maRightBottom},
                 {"IloscZBlokada", "Ilość", 90, maRightBottom},
                 {"JM", "JM", 80, maLeftTop},
                 {"Asortyment", "Asortyment", 100, maLeftTop},
                 {"Kategoria", "Kategoria", 100, maLeftTop}};
  // Stawka has a column here but no entry in KolumnyDodatkowe, so no column bit is ever set for
  // it.
  for (auto& K : Kolumny) KolumnaWykazu(Header, K.Nazwa, K.Tytul, K.Rozmiar, K.Wyrownanie, ZawszeWidoczna(K.Nazwa));

  // The mode is chosen once, from whether a supplier id is set. In producer mode the same panel
  // shows the producer under a changed label.
  const bool Dostawca = lista->PobierzDostawce() >= 0;
  const int Kontrahent = Dostawca ? lista->PobierzDostawce() : lista->PobierzProducenta();
  if (!Dostawca) LblDostawca->SetCaption("Producent:");
  // With no contractor id nothing is loaded, and the name field stays empty.
  if (Kontrahent < 0) {
    StDostawca->SetCaption("");
  } else {
    // The contractor is loaded only to show its name.
    try {
      auto K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(GetWykazy());
      K->Wczytaj(Kontrahent);
      StDostawca->SetCaption(K->PobierzNazwe());
    } catch (const std::exception& E) {
      // The window opens anyway; the contractor shows as unknown.
      EMException::ShowExceptionNow(&E);
      StDostawca->SetCaption("???");
    }
  }
}

TFmHLVWykazTowarowDostawcy::~TFmHLVWykazTowarowDostawcy() = default;

// The cast holds because the constructor takes a TDmHLVListaTowarow and passes it to the base
// window as its list.
TDmHLVListaTowarow* TFmHLVWykazTowarowDostawcy::PobierzListeTowarow() { return static_cast<TDmHLVListaTowarow*>(Lista); }

// Each of these helpers reads the list's current state, so it reflects any change that
// KontrolkaDoDanych has just made.
bool TFmHLVWykazTowarowDostawcy::TrybDostawcy() { return PobierzListeTowarow()->PobierzDostawce() >= 0; }
int TFmHLVWykazTowarowDostawcy::Rodzaj() { return PobierzListeTowarow()->PobierzRodzajFiltraDostawcy(); }
int TFmHLVWykazTowarowDostawcy::Dostawca() { return PobierzListeTowarow()->PobierzDostawce(); }
int TFmHLVWykazTowarowDostawcy::Sklep() { return PobierzListeTowarow()->FSklepDostawcy; }

// Changing imposed suppliers in a shop (kind 2) needs PrawoCentrali. Every other mode and kind
// needs PrawoZmianTowarow.
bool TFmHLVWykazTowarowDostawcy::PrawoDoZmian() {
  return GetWykazy()->BazaDanych->GetUprawnienia().test(Rodzaj() == 2 ? PrawoCentrali : PrawoZmianTowarow);
}

// The product chooser is created on first use and reused afterwards. This lets Usun leave
// IdDoUstawienia set on it for the next call to Dodaj.
TDmHLVListaTowarow* TFmHLVWykazTowarowDostawcy::Wybor() {
  if (!ListaDoWyboru) ListaDoWyboru = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, GetWykazy());
  return ListaDoWyboru.get();
}

// The list is reset first, so every false return leaves ListaSklepow null and the shop features
// off. It returns false outside a network head office or when no kind-5 contractors exist.
bool TFmHLVWykazTowarowDostawcy::PrzygotujListeSklepow() {
  ListaSklepow.reset();
  int Ile = 0;
  if (!GetWykazy()->CzyCentralaSieci(Ile, false)) return false;
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, GetWykazy());
  L->UstawRodzajKontrahentow(5);
  L->SetPoleSortowania("Nazwa");
  L->SetSortowanieRosnace(true);
  L->Odswiez();
  if (L->GetLiczbaElementow() == 0) return false;
  // The combo box is filled in the list's sorted order, so a combo index equals the list position.
  // Both DaneDoKontrolki and KontrolkaDoDanych depend on this.
  CbSklep->Items()->Clear();
  for (int I = 0; I < L->GetLiczbaElementow(); ++I) {
    L->SetPozycja(I);
    CbSklep->Items()->Add(L->GetOpisBiezacego());
  }
  // The first shop by name becomes the chosen shop, so kinds 2 and 3 start with a valid shop id.
  L->SetPozycja(0);
  PobierzListeTowarow()->FSklepDostawcy = L->GetBiezaceId();
  ListaSklepow = std::move(L);
  return true;
}

// The product buffer is refreshed before the base refresh reads the list.
void TFmHLVWykazTowarowDostawcy::WykonajOdswiezanie(TFmHLVProgress* postep) {
  UstawProgressTekst1(postep, "Odświeżanie bufora towarów");
  THLVBuforTowarow* Bufor = GetWykazy()->BuforTowarow.Utworzony();
  TQelSetOfIntegers Magazyny(100), Uzytkownika(100);
  // Collects the warehouses whose stock the buffer holds. The same call with true in UstawTytul
  // returns their count.
  Bufor->SpiszStanyDlaMagazynow(Magazyny, false);
  // When the user is limited to some warehouses, the stock is set up with that set; otherwise null
  // is passed.
  const bool Ograniczony = GetWykazy()->PobierzMagazynyUzytkownika(&Uzytkownika);
  Bufor->ZmienStanyDlaMagazynow(Magazyny, Ograniczony ? &Uzytkownika : nullptr);
  Bufor->WczytajZmiany(OdswiezBuforTowarowPostep, postep);
  // The list reports to the progress window only while the base refresh runs. ScopeExit clears the
  // pointer even when the refresh throws or is aborted.
  PobierzListeTowarow()->UstawOknoPostepu(postep);
  auto Sprzatanie = ScopeExit([&] { PobierzListeTowarow()->UstawOknoPostepu(nullptr); });
  TFmHLVWykazZwykly::WykonajOdswiezanie(postep);
}

// Example of a full title: "Lista towarów dostawcy / znaleziono: 42 / mag: 3 wybrane". With no
// warehouse selected, the warehouse part is left out.
void TFmHLVWykazTowarowDostawcy::UstawTytul(bool pelny) {
  const bool D = TrybDostawcy();
  // The short form carries neither the count nor the warehouses.
  if (!pelny) {
    SetCaption(D ? "Towary dostawcy" : "Towary producenta");
    return;
  }
  std::string T = std::string(D ? "Lista towarów dostawcy" : "Lista towarów producenta") +
                  " / znaleziono: " + IntToStr(Lista->GetLiczbaElementow());
  TQelSetOfIntegers Magazyny(100);
  const int N = GetWykazy()->BuforTowarow.Utworzony()->SpiszStanyDlaMagazynow(Magazyny, true);
  if (N == 1) {
    // The warehouse object is created once and then cached. It is reloaded only when the single
    // selected warehouse changes, so repeated refreshes do not read it again.
    if (!MagazynTytulu) {
      MagazynTytulu = TDmHLVWDBase::Utworz<TDmHLVMagazyn>(GetWykazy());
      MagazynTytulu->UtworzNowy();
    }
    const int Id = Magazyny.GetValues(0);
    if (MagazynTytulu->GetId() != Id) {
      try {
        MagazynTytulu->Wczytaj(Id);
      } catch (const std::exception&) {
        // An unreadable warehouse is named as unknown in the caption.
        MagazynTytulu->SetNazwa("???");
      }
    }
    T += " / mag: " + MagazynTytulu->GetNazwa();
  } else if (N > 1) {
    T += " / mag: " + WybraneMagazyny(N);
  }
  SetCaption(T);
}

// Builds the list's column set from the active header sections. It returns true only when the set
// differs from the one stored, and stores the new set in that case.
bool TFmHLVWykazTowarowDostawcy::DostosujDoKolumn() {
  const auto Prawa = GetWykazy()->BazaDanych->GetUprawnienia();
  TKolumnyWynikuListyTowarow Zbior;
  for (auto& K : KolumnyDodatkowe) {
    TMSection* S = Header->SectionByName(K.Sekcja);
    // A column is computed only if its section exists and is active and its right is granted. For
    // example, an active Marza section without the PrawoCenZakupu right leaves bit 4 clear.
    if (S && S->Active() && (K.Prawo < 0 || Prawa.test(size_t(K.Prawo)))) Zbior.set(size_t(K.Kolumna));
  }
  if (Zbior == PobierzListeTowarow()->FZbiorKolumn) return false;
  PobierzListeTowarow()->FZbiorKolumn = Zbior;
  return true;
}

// Uses the current row of the list's query, so it must be called with the list positioned on the
// row being drawn.
void TFmHLVWykazTowarowDostawcy::IkonyWiersza(int& obrazek, int& maska) {
  const int Typ = Lista->Query->FieldByName("TypTowaru")->GetAsInteger();
  // TypTowaru 1 gives image 6, 2 or 3 gives 7, and any other value gives 5.
  obrazek = Typ == 1 ? 6 : (Typ == 2 || Typ == 3) ? 7 : 5;
  // Inactive products (Aktywny 0) get mask 0, and all others get -1.
  maska = Lista->Query->FieldByName("Aktywny")->GetAsInteger() == 0 ? 0 : -1;
}

// Shows the state held by the list in each control, then lets the base window fill its own.
void TFmHLVWykazTowarowDostawcy::DaneDoKontrolki(TWinControl* kontrolka) {
  const int R = Rodzaj();
  if (kontrolka == GrDane)
    GrDane->SetColor(!TrybDostawcy() ? KolorProducenta : R == 2 ? KolorNarzuconych : R == 3 ? KolorZeSklepu : clWhite);
  if (kontrolka == CbRodzaj) {
    CbRodzaj->SetTabStop(false);
    // Kinds 1 to 3 map to combo indexes 0 to 2. Producer mode, with kind 0, shows no selection.
    CbRodzaj->SetItemIndex(R >= 1 && R <= 3 ? R - 1 : -1);
  }
  // The shop controls are enabled only for kinds 2 and 3, the only kinds that filter by shop.
  if (kontrolka == CbSklep) {
    const bool ZeSklepem = R == 2 || R == 3;
    for (TControl* C : std::initializer_list<TControl*>{LblSklepF, LblSklep, CbSklep}) C->SetEnabled(ZeSklepem);
    int Pozycja = -1;
    // The shop's list position is used as the combo index. This works because
    // PrzygotujListeSklepow filled the combo in list order. An unknown shop shows no selection.
    if (ZeSklepem && ListaSklepow && ListaSklepow->UstawSieNaElemencie(Sklep(), -1)) Pozycja = ListaSklepow->GetPozycja();
    CbSklep->SetItemIndex(Pozycja);
    CbSklep->SetTabStop(false);
  }
  TFmHLVWykazZwykly::DaneDoKontrolki(kontrolka);
}

// The new choice is written into the list and refreshed only when it differs from the current one.
// Choosing the same value again just moves the focus back to the grid.
void TFmHLVWykazTowarowDostawcy::KontrolkaDoDanych(TWinControl* kontrolka) {
  // The kind can be changed only in supplier mode, and only when there are shops.
  if (kontrolka == CbRodzaj && ListaSklepow && TrybDostawcy()) {
    const int I = CbRodzaj->ItemIndex();
    if (I >= 0 && I <= 2) {
      if (I + 1 == Rodzaj()) {
        AktywujKontrolke(GrDane);
      } else {
        // The shop controls and the grid colour are updated before the refresh, because both
        // depend on the kind.
        PobierzListeTowarow()->FRodzajFiltraDostawcy = char(I + 1);
        DaneDoKontrolki(CbSklep);
        DaneDoKontrolki(GrDane);
        TFmHLVWykazZwykly::Odswiez(true);
      }
    }
  }
  // The shop index is turned back into an id through the list positions. An index out of range
  // gives -1.
  if (kontrolka == CbSklep && ListaSklepow && (Rodzaj() == 2 || Rodzaj() == 3)) {
    const int I = CbSklep->ItemIndex();
    int Id = -1;
    if (I >= 0 && I < ListaSklepow->GetLiczbaElementow()) {
      ListaSklepow->SetPozycja(I);
      Id = ListaSklepow->GetBiezaceId();
    }
    if (Id == Sklep()) {
      AktywujKontrolke(GrDane);
    } else {
      PobierzListeTowarow()->FSklepDostawcy = Id;
      TFmHLVWykazZwykly::Odswiez(true);
    }
  }
  // The chain continues at TFmHLVWDBase::KontrolkaDoDanych.
  TFmHLVWDBase::KontrolkaDoDanych(kontrolka);
}

// Kind 3 shows what a shop reported, so it offers neither adding nor removing.
bool TFmHLVWykazTowarowDostawcy::CzyMoznaDodawac() { return Rodzaj() != 3; }
bool TFmHLVWykazTowarowDostawcy::CzyMoznaUsuwac() { return Rodzaj() != 3; }

// Checked in this order: the base check, then the kind, then central management of products in
// producer mode, and finally the rights.
bool TFmHLVWykazTowarowDostawcy::CzyMoznaDodacTeraz() {
  if (!TFmHLVWykazZwykly::CzyMoznaDodacTeraz() || Rodzaj() == 3) return false;
  if (!TrybDostawcy() && HLVCzyZarzadzaCentrala(GetWykazy(), THLVZarzadzanieCentralne::Towary)) return false;
  return PrawoDoZmian();
}

bool TFmHLVWykazTowarowDostawcy::CzyMoznaUsunacTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaUsunacTeraz() && Rodzaj() != 3 && PrawoDoZmian();
}

// Wklej is hidden only for kind 3. Powiel is shown only for kind 2 when there are shops. Magazyn
// is shown only with PrawoStanow.
void TFmHLVWykazTowarowDostawcy::UstawPrzyciski(TMStatusButtonBar* pasek) {
  const bool Siatka = AktywnaKontrolka() == GrDane, Dodawanie = Siatka && CzyMoznaDodacTeraz();
  const bool Powielanie = Rodzaj() == 2 && ListaSklepow;
  auto Ustaw = [pasek](const char* nazwa, bool widoczny, bool wlaczony) {
    if (TMStatusButton* P = pasek->FindButton(nazwa)) {
      P->SetVisible(widoczny);
      P->SetEnabled(wlaczony);
    }
  };
  Ustaw("Kopiuj", true, Siatka);
  Ustaw("Wklej", Rodzaj() != 3, Dodawanie && Lista->CzySchowekMaTekst());
  Ustaw("Powiel", Powielanie, Dodawanie && Powielanie);
  const bool Magazyn = GetWykazy()->BazaDanych->GetUprawnienia().test(PrawoStanow);
  Ustaw("Magazyn", Magazyn, Magazyn && CzyWykazAktywny());
  TFmHLVWykazZwykly::UstawPrzyciski(pasek);
}

// Lets the user pick products that may be added to this list and are not on it yet, then adds
// them. It returns false when nothing was picked or the picker was cancelled.
bool TFmHLVWykazTowarowDostawcy::Dodaj() {
  TDmHLVListaTowarow* W = Wybor();
  TQelSetOfIntegers Kandydaci(100), NaLiscie(100), Wybrane(100);
  // Which products may be added depends on mode and kind. Producer mode offers products whose
  // changes are allowed, kind 2 offers all products, and the other kinds offer products whose
  // supplier change is allowed.
  if (!TrybDostawcy())
    SpiszTowaryZDozwolonaZmiana(GetWykazy(), &Kandydaci);
  else if (Rodzaj() == 2)
    SpiszWszystkieTowary(GetWykazy(), &Kandydaci);
  else
    SpiszTowaryZDozwolonaZmianaDostawcow(GetWykazy(), &Kandydaci);
  Lista->PobierzWszystkieId(&NaLiscie);
  for (int I = 0; I < NaLiscie.GetCount(); ++I) Kandydaci.Remove(NaLiscie.GetValues(I));
  // The chooser is limited to the candidate set only for this one selection.
  W->FTylkoTowary = &Kandydaci;
  {
    // The pointer is cleared when the block ends, even if WybierzWiele throws, so the shared
    // chooser never keeps a pointer to this local set.
    auto Sprzatanie = ScopeExit([&] { W->FTylkoTowary = nullptr; });
    if (!W->WybierzWiele(&Wybrane, false)) Wybrane.Clear();
  }
  if (Wybrane.GetIsEmpty()) return false;
  DodajDoListy(&Wybrane);
  return true;
}

// Producer mode sets the producer on the products. Kind 2 imposes the supplier in the chosen shop.
// Other kinds add the supplier to the products.
void TFmHLVWykazTowarowDostawcy::DodajDoListy(TQelSetOfIntegers* towary) {
  if (!TrybDostawcy())
    UstawProducentaTowarom(GetWykazy(), PobierzListeTowarow()->PobierzProducenta(), towary);
  else if (Rodzaj() == 2)
    NarzucDostawceTowarom(Sklep(), GetWykazy(), Dostawca(), towary);
  else
    DodajTowaryDostawcy(GetWykazy(), Dostawca(), towary);
}

// Has no kind-2 branch. For kind 2, Usun and Wklej call UsunNarzuconegoDostawce themselves.
void TFmHLVWykazTowarowDostawcy::UsunZListy(TQelSetOfIntegers* towary) {
  if (!TrybDostawcy())
    UsunProducentaTowarom(GetWykazy(), PobierzListeTowarow()->PobierzProducenta(), towary);
  else
    UsunTowaryDostawcy(GetWykazy(), Dostawca(), towary);
}

// Product blocks are checked before the user is asked anything. A blocked product throws
// EHLVWDError and nothing is removed.
bool TFmHLVWykazTowarowDostawcy::Usun() {
  const int TowId = Lista->GetBiezaceId();
  {
    auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(GetWykazy());
    T->Wczytaj(TowId);
    // Kind 1 in supplier mode is refused when the product has a supplier block. Producer mode is
    // refused when the product has a change block.
    if (TrybDostawcy() && Rodzaj() == 1 && T->GetBlokDostawcow()) throw EHLVWDError(2869, "");
    if (!TrybDostawcy() && T->GetBlokZmian()) throw EHLVWDError(2864, "");
  }
  TDmHLVListaTowarow* W = Wybor();
  const bool D = TrybDostawcy();
  if (!PotwierdzWOknie(D ? "Czy na pewno usunąć towar z listy towarów dostawcy ?"
                         : "Czy na pewno usunąć towar z listy towarów producenta ?",
                       D ? "Towary dostawcy" : "Towary producenta"))
    return false;
  // The next selection to add opens on the product just removed.
  W->IdDoUstawienia = TowId;
  TJedenTowar Towar(TowId);
  // Kind 2 removes the imposed supplier in this shop. When no other imposed supplier remains
  // there, the user decides whether the block goes too.
  if (D && Rodzaj() == 2) {
    bool Inny;
    {
      // The query object exists only inside this block, so it is gone before the message box
      // opens.
      TZapytanieSlownika Z(GetWykazy()->BazaDanych, false);
      Inny = Z.CzyJestWiersz("select KontrId from SklepNarzDost\r\nwhere SklepId = " + IntToStr(Sklep()) +
                             "\r\nand   TowId = " + IntToStr(TowId) + "\r\nand   KontrId <> " +
                             IntToStr(Dostawca()) + "\r\n");
    }
    // When another imposed supplier exists, no question is asked and the answer stays IDNO, so the
    // block is kept.
    int Odpowiedz = IDNO;
    if (!Inny)
      Odpowiedz = Application->MessageBox(
          "Towar ma w tym sklepie tylko tego jednego dostawcę.\r\n"
          "Pozostawienie blokady dostawców uniemożliwi w tym sklepie przyjmowanie tego towaru.\r\n"
          "Czy usunąć również blokadę dostawców ?",
          "Jedyny dostawca", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
    // Cancel removes nothing, and true is still returned.
    if (Odpowiedz == IDYES || Odpowiedz == IDNO)
      UsunNarzuconegoDostawce(Sklep(), GetWykazy(), Dostawca(), &Towar, Odpowiedz == IDYES);
    return true;
  }
  UsunZListy(&Towar);
  return true;
}

// The remembered answer is the default button, Yes or No. Cancel returns IDCANCEL and leaves the
// remembered answer unchanged.
int TFmHLVWykazTowarowDostawcy::PytanieOBlokady(const std::string& tekst, const std::string& tytul) {
  const int O = Application->MessageBox(tekst, tytul,
                                        MB_YESNOCANCEL | MB_ICONQUESTION | (ZdejmowacBlokady ? 0 : MB_DEFBUTTON2));
  if (O == IDYES || O == IDNO) ZdejmowacBlokady = O == IDYES;
  return O;
}

// Copies every id on the list, not only the current row.
bool TFmHLVWykazTowarowDostawcy::Kopiuj() {
  TQelSetOfIntegers Towary(100);
  Lista->PobierzWszystkieId(&Towary);
  Lista->KopiujDoSchowka(&Towary);
  Application->MessageBox("Identyfikatory towarów skopiowano do schowka Windows\r\n"
                          "Przejdź do wykazu docelowego i użyj polecenia 'Ctrl+V Wklej'.",
                          "Skopiowano listę", MB_OK | MB_ICONINFORMATION);
  return true;
}

bool TFmHLVWykazTowarowDostawcy::Wklej() {
  TQelSetOfIntegers Nowe(100), Stare(100);
  std::string Komunikat;
  // The message from WklejZeSchowka goes into the error that is thrown.
  if (!Lista->WklejZeSchowka(&Nowe, Komunikat)) throw EHLVWDError(2893, Komunikat);
  Lista->PobierzWszystkieId(&Stare);
  // Walks from the end because it removes from Nowe while indexing it. For a list {1,2,3} and a
  // paste {2,3,4}, Nowe ends as {4} and Stare ends as {1}.
  for (int I = Nowe.GetCount() - 1; I >= 0; --I) {
    const int Id = Nowe.GetValues(I);
    if (Stare.Contains(Id)) {
      Stare.Remove(Id);
      Nowe.Remove(Id);
    }
  }
  const std::string Tekst = "Nowych towarów, których nie ma na liście: " + IntToStr(Nowe.GetCount()) + ",\r\n" +
                            "dotychczasowych towarów, których nie ma wśród nowych: " + IntToStr(Stare.GetCount()) +
                            ".\r\n";
  if (Nowe.GetIsEmpty() && Stare.GetIsEmpty()) {
    Application->MessageBox(Tekst + "Brak zmian.", "Kopiowanie listy", MB_OK | MB_ICONINFORMATION);
    return true;
  }
  // When no listed product would go, the only question is whether to add the new ones.
  if (Stare.GetIsEmpty()) {
    if (Application->MessageBox(Tekst + "Czy wpisać nowe towary na listę ?", "Kopiowanie listy",
                                MB_YESNO | MB_ICONQUESTION) != IDYES)
      return true;
  } else {
    // Yes removes the listed products that were not pasted. No keeps them by emptying Stare.
    // Cancel stops before any change.
    const int O = Application->MessageBox(Tekst + "Czy przed dodaniem nowych towarów wyczyścić listę ?",
                                          "Kopiowanie listy", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (O == IDNO) Stare.Clear();
    if (O != IDYES && O != IDNO) return true;
  }
  if (!Stare.GetIsEmpty()) {
    // In kind 2 the products are removed as imposed suppliers, after the question about lifting
    // blocks whose answer is remembered.
    if (TrybDostawcy() && Rodzaj() == 2) {
      const int O = PytanieOBlokady(
          "Towarów usuwanych z listy: " + IntToStr(Stare.GetCount()) + "\r\n" +
              "Czy w przypadku, gdy to był jedyny narzucany dostawca któregoś towaru,\r\n" +
              "zdjąć takiemu towarowi blokadę dostawców,\r\n" + "co umożliwi dalsze przyjmowanie towaru na tym sklepie ?",
          "Czyszczenie listy");
      if (O != IDYES && O != IDNO) return true;
      UsunNarzuconegoDostawce(Sklep(), GetWykazy(), Dostawca(), &Stare, ZdejmowacBlokady);
    } else {
      UsunZListy(&Stare);
    }
  }
  // Runs even when Nowe is empty, which happens when only removals were needed.
  DodajDoListy(&Nowe);
  TFmHLVWykazZwykly::Odswiez(true);
  return true;
}

// Used as the shop chooser's OnZmiana in Powiel, so the current shop's row is dropped from the
// chooser. The second argument is ignored.
void TFmHLVWykazTowarowDostawcy::UsunBiezacySklepZListy(TDmHLVListaElementow* lista, bool) {
  if (lista->UstawSieNaElemencie(Sklep(), -1)) lista->UsunWiersz();
}

// Copies the current shop's imposed list for this supplier to the shops the user picks. Cancelling
// either the question or the picker stops before any change.
bool TFmHLVWykazTowarowDostawcy::Powiel() {
  if (!ListaSklepow) return true;
  // The source list is taken before anything is asked and is kept in a member for
  // PowielListeNaSklepy.
  SpiszTowaryNarzuconegoDostawcy(Sklep(), GetWykazy(), Dostawca(), &TowaryDoPowielenia);
  const int O = PytanieOBlokady(
      "Towarów w wyświetlanej liście: " + IntToStr(TowaryDoPowielenia.GetCount()) + ".\r\n" +
          "Lista zostanie skopiowana na inne sklepy.\r\n" +
          "Na listach w innych sklepach mogą się znajdować towary, które zostaną z tych list usunięte.\r\n" +
          "Czy towarom, dla których był to jedyny narzucany dostawca, zdejmować blokady dostawców,\r\n" +
          "co umożliwi dalsze przyjmowanie towarów na danym sklepie ?",
      "Powielanie listy na inne sklepy");
  if (O != IDYES && O != IDNO) return true;
  {
    auto Wybor = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, GetWykazy());
    // Sets FiltrAktywnych to 0 and locks it against changes (MoznaZmienicFiltrAktywnych false), so
    // that setting stays fixed while the user picks target shops.
    Wybor->FiltrAktywnych = 0;
    Wybor->MoznaZmienicFiltrAktywnych = false;
    Wybor->UstawRodzajKontrahentow(5);
    Wybor->OnZmiana = [this](TDmHLVListaElementow* L, bool P) { UsunBiezacySklepZListy(L, P); };
    // The set passed to WybierzWiele holds every listed shop except the current one.
    ListaSklepow->PobierzWszystkieId(&SklepyDocelowe);
    SklepyDocelowe.Remove(Sklep());
    if (!Wybor->WybierzWiele(&SklepyDocelowe, false)) SklepyDocelowe.Clear();
    // The current shop is removed again, so it can never be a target even if it was picked.
    SklepyDocelowe.Remove(Sklep());
  }
  if (SklepyDocelowe.GetIsEmpty()) return true;
  // The copying runs under a progress window, and the list is refreshed afterwards.
  WykonajZPostepem(GetWykazy(), true, nullptr, [this](TFmHLVProgress* P) { PowielListeNaSklepy(P); });
  TFmHLVWykazZwykly::Odswiez(true);
  return true;
}

// For each target shop, only the differences are applied. Target products not in the source lose
// the supplier, and source products missing in the target get it. Products on both lists are left
// alone.
void TFmHLVWykazTowarowDostawcy::PowielListeNaSklepy(TFmHLVProgress* postep) {
  auto Przerwij = [postep] {
    if (CzyPrzerwac(postep)) Abort();
  };
  std::string Tytul = "Powielanie listy sklepu ";
  // The source shop's name goes into the title only when it is found in the shop list.
  if (ListaSklepow->UstawSieNaElemencie(Sklep(), -1)) Tytul += ListaSklepow->GetOpisBiezacego() + " ";
  UstawProgressTekst1(postep, Tytul + "na inne sklepy");
  UstawProgressTekst2(postep, "");
  UstawProgressTekst3(postep, "");
  UstawProgress(postep, -1);
  const int Ile = SklepyDocelowe.GetCount();
  for (int I = 0; I < Ile; ++I) {
    const int SklepId = SklepyDocelowe.GetValues(I);
    // Targets missing from ListaSklepow are skipped without any change.
    if (!ListaSklepow->UstawSieNaElemencie(SklepId, -1)) continue;
    const std::string Nazwa = ListaSklepow->GetOpisBiezacego();
    // Progress is the share of shops started. With 4 targets it shows 0, 25, 50 and 75.
    UstawProgress(postep, I * 100 / Ile);
    UstawProgressTekst2(postep, Nazwa + " - analiza sytuacji...");
    Przerwij();
    TQelSetOfIntegers Dodawane(100), Usuwane(100);
    // Starts from the full source list. The loop below keeps only what the target lacks.
    Dodawane.CopySet(TowaryDoPowielenia);
    SpiszTowaryNarzuconegoDostawcy(SklepId, GetWykazy(), Dostawca(), &Usuwane);
    for (int J = Usuwane.GetCount() - 1; J >= 0; --J) {
      const int Id = Usuwane.GetValues(J);
      if (Dodawane.Contains(Id)) {
        Dodawane.Remove(Id);
        Usuwane.Remove(Id);
      }
    }
    UstawProgressTekst2(postep, Nazwa + " - usuwanie...");
    Przerwij();
    // Removal runs before adding. Blocks are lifted according to the answer given in Powiel. The
    // user can abort between any two steps.
    UsunNarzuconegoDostawce(SklepId, GetWykazy(), Dostawca(), &Usuwane, ZdejmowacBlokady);
    UstawProgressTekst3(postep, Nazwa + " - dodawanie...");
    Przerwij();
    NarzucDostawceTowarom(SklepId, GetWykazy(), Dostawca(), &Dodawane);
  }
}

// Each action runs only when every condition before it holds, because the && operators stop at the
// first false one. A button that is not handled here goes to the base window.
bool TFmHLVWykazTowarowDostawcy::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona,
                                                   bool dozwolony) {
  const bool Siatka = AktywnaKontrolka() == GrDane;
  if (przycisk->HasName("Rodzaj") || przycisk->HasName("Sklep")) {
    const bool Rodzaju = przycisk->HasName("Rodzaj");
    // The kind and shop buttons work only from the grid and when there are shops. The shop button
    // also needs kind 2 or 3.
    if (!Siatka || !ListaSklepow || (!Rodzaju && Rodzaj() != 2 && Rodzaj() != 3)) return false;
    THLVComboBox* C = Rodzaju ? CbRodzaj : CbSklep;
    AktywujKontrolke(C);
    C->SetDroppedDown(true);
    return true;
  }
  if (przycisk->HasName("Kopiuj")) return dozwolony && Siatka && Kopiuj();
  if (przycisk->HasName("Wklej"))
    return dozwolony && Siatka && CzyMoznaDodacTeraz() && Lista->CzySchowekMaTekst() && Wklej();
  if (przycisk->HasName("Powiel"))
    return dozwolony && Siatka && CzyMoznaDodacTeraz() && TrybDostawcy() && Rodzaj() == 2 && Powiel();
  // Once the button is allowed it returns true, but the list is refreshed only when
  // WybierzMagazynyStanow returns true.
  if (przycisk->HasName("Magazyn")) {
    if (!dozwolony || !CzyWykazAktywny() || !GetWykazy()->BazaDanych->GetUprawnienia().test(PrawoStanow))
      return false;
    if (WybierzMagazynyStanow(PobierzListeTowarow())) TFmHLVWykazZwykly::Odswiez(true);
    return true;
  }
  return TFmHLVWykazZwykly::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

// Only these text columns take part in searching, and the names are compared with
// TMField::IsTheSameName.
bool TFmHLVWykazTowarowDostawcy::CzyKolumnaPrzeszukiwana(const std::string& kolumna) {
  for (const char* N : {"Nazwa", "Skrot", "Kod", "Indeks1", "Indeks2", "CKU", "Asortyment", "Kategoria"})
    if (TMField::IsTheSameName(kolumna, N)) return true;
  return false;
}

namespace {

// The two wrappers below always pass -1 for either dostawca or producent, so exactly one mode is
// set.
void PokazTowary(TDmHLVWDWykazy* wykazy, int dostawca, int producent) {
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, wykazy);
  L->FTrybListy = 10;
  L->UstawDostawce(dostawca);
  // Supplier mode starts on kind 1 and producer mode uses kind 0, which matches Rodzaj's values.
  L->FRodzajFiltraDostawcy = dostawca >= 0 ? 1 : 0;
  L->FProducent = producent;
  // L is declared before O, so the window is destroyed first and the list it points to stays valid
  // for the window's whole life.
  std::unique_ptr<TFmHLVWykazTowarowDostawcy> O(new TFmHLVWykazTowarowDostawcy(nullptr, L.get()));
  // Shops are prepared only in supplier mode. Without them the kind and shop rows are hidden, and
  // the panel shrinks to the contractor row.
  const bool Sklepy = dostawca >= 0 && O->PrzygotujListeSklepow();
  for (TControl* C : std::initializer_list<TControl*>{O->LblRodzajF, O->LblRodzaj, O->CbRodzaj, O->LblSklepF,
                                                      O->LblSklep, O->CbSklep})
    C->SetVisible(Sklepy);
  O->PanFiltry->SetHeight(Sklepy ? 81 : 33);
  O->OtworzWykaz(true);
  O->ShowModal();
  // The list settings are saved after the modal window closes, before the window is destroyed.
  O->ZapiszUstawieniaWykazu();
}

}  // namespace

// Supplier mode: the contractor is the supplier, and the producer is -1.
void PokazTowaryDostawcy(TDmHLVWDWykazy* wykazy, int kontrId) { PokazTowary(wykazy, kontrId, -1); }

// Producer mode: the supplier is -1, so TrybDostawcy returns false.
void PokazTowaryProducenta(TDmHLVWDWykazy* wykazy, int kontrId) { PokazTowary(wykazy, -1, kontrId); }
