/*
 * Shows assortments as a tree grid from TFmHLVDrzewkoAsortymentow, placed in PanDrzewko instead of
 * the flat grid. The current tree node decides what adding, removing and details may do. Refreshes
 * pass the node path to the list so the position can be restored, and they block and unblock the
 * tree around the base refresh. Bar buttons drive cut-and-paste moving, search stepping, column
 * setup and the F10 switch for "<bez podasortymentów>" branches. Expanded branches are stored in
 * the user's registry per connection name, and the switch is stored in its own key for browse mode
 * only.
 */
#include "backoffice/dictionaries/articles/Fhlvwyax.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/articles/Fhlvastr.h"
#include "backoffice/dictionaries/basic/Dhlvasor.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvwyk1.h"
#include "backoffice/framework/Fkolkonf.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Rights number passed to the assortment-dictionary change check.
const int PrawoAsortymentow = 7;
const char* const KluczHLVWin = "SOFTWARE\\DRAVIK\\HLVWin\\";
const char* const KluczUstawien = "Wykazy\\DrzewkoAsortymentow_Ustawienia";

// Returns false and leaves Wartosc untouched when the value is missing or is not an integer, so
// callers' defaults survive.
bool CzytajLiczbe(TRegistry& R, const std::string& Nazwa, int& Wartosc) {
  if (!R.ValueExists(Nazwa) || R.GetDataType(Nazwa) != rdInteger) return false;
  Wartosc = R.ReadInteger(Nazwa);
  return true;
}

// Deleting first replaces a value that was stored under another data type.
void ZapiszLiczbe(TRegistry& R, const std::string& Nazwa, int Wartosc) {
  if (R.ValueExists(Nazwa)) R.DeleteValue(Nazwa);
  R.WriteInteger(Nazwa, Wartosc);
}

TShortCut Klawisz(WORD K, bool Ctrl = false) { return ShortCut(K, Ctrl ? TShiftState() << ssCtrl : TShiftState()); }

}  // namespace

TFmHLVWykazAsortymentowZDrzewkiem::TFmHLVWykazAsortymentowZDrzewkiem(TComponent* owner, char tryb,
                                                                     TDmHLVListaAsortymentow* lista)
    : TFmHLVWykazElementow(owner, lista, tryb) {
  SetName("FmHLVWykazAsortymentowZDrzewkiem");
  SetBounds(0, 0, 560, 420);
  Constraints()->SetMinWidth(510);
  Constraints()->SetMinHeight(160);
  PanFiltry->SetHeight(25);
  // The filter bar holds only the F10 switch, which works only when browsing (Tryb 0).
  PanFiltry->SetVisible(tryb == 0);
  LblF10 = EtykietaOkna(this, PanFiltry, "LblF10", "F10", 8, 6, nullptr);
  CbWyswietlacGaleziePozostale = new TCheckBox(this);
  CbWyswietlacGaleziePozostale->SetName("CbWyswietlacGaleziePozostale");
  CbWyswietlacGaleziePozostale->SetParent(PanFiltry);
  CbWyswietlacGaleziePozostale->SetCaption("Wyświetlać gałęzie '<bez podasortymentów>'");
  CbWyswietlacGaleziePozostale->Alignment = taLeftJustify;
  CbWyswietlacGaleziePozostale->SetBounds(32, 4, 300, 17);
  CbWyswietlacGaleziePozostale->SetTabStop(false);
  // Both clicking and leaving the box send it through ZmianaKontrolki, which ends in
  // KontrolkaDoDanych.
  CbWyswietlacGaleziePozostale->OnClick = [this](TObject* S) { ZmianaKontrolki(S); };
  CbWyswietlacGaleziePozostale->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  PanDrzewko = new TPanel(this);
  PanDrzewko->SetName("PanDrzewko");
  PanDrzewko->SetParent(this);
  PanDrzewko->SetAlign(alClient);
  PanDrzewko->SetBevelOuter(bvNone);
  // The tree form has no owner; the unique_ptr alone controls its lifetime.
  Drzewko = std::make_unique<TFmHLVDrzewkoAsortymentow>(nullptr, nullptr, this, PanDrzewko, lista);
  Drzewko->SzukanieWlaczone = true;

  // The bar in the window's order; the bases made some of these already.
  const THLVPrzyciskPaska Przyciski[] = {
      {"PrevCtrl", "Poprz. pole", Klawisz(VK_UP), false},
      {"NextCtrl", "Nast. pole", Klawisz(VK_DOWN), false},
      {"Enter", "Enter", Klawisz(VK_RETURN), false},
      {"CtrlEnter", "CtrlEnter", Klawisz(VK_RETURN, true), false},
      {"OK", "OK", Klawisz(VK_F2), true},
      {"Wszystko", "Wszystko", Klawisz(VK_F3), true},
      {"Anuluj", "Anuluj", Klawisz(VK_ESCAPE), true},
      {"NastepnyZnaleziony", "Następny", Klawisz('N', true), true},
      {"PoprzedniZnaleziony", "Poprzedni", Klawisz('P', true), true},
      {"PrzeniesTen", "Przenieś", Klawisz('X', true), true},
      {"PrzeniesTu", "Przenieś tu", Klawisz('V', true), true},
      {"Drukuj", "Drukuj", Klawisz(VK_F4), true},
      {"Ins", "Dodaj", Klawisz(VK_INSERT), true},
      {"Klonuj", "Klonuj", Klawisz(VK_INSERT, true), true},
      {"Del", "Usuń", Klawisz(VK_DELETE), true},
      {"Kontekst", "Kontekst", Klawisz(VK_F9), true},
      {"Szczegoly", "Szczegóły", Klawisz(VK_F7), true},
      {"Odswiez", "Odswież", Klawisz(VK_F8), true},
      {"WyswietlacGaleziePozostale", "WyswietlacGaleziePozostale", Klawisz(VK_F10), false},
      {"Kolumny", "Ustawienia", Klawisz(VK_F8, true), true},
  };
  // The array's order becomes the bar's order.
  UlozPrzyciskiPaska(StatBar, Przyciski);
  // The tree grid must be the active control, because CzyWykazAktywny compares against it.
  SetActiveControl(Drzewko->GrAsortymenty);
}

// The tree form is parented into PanDrzewko but not owned: it goes first.
TFmHLVWykazAsortymentowZDrzewkiem::~TFmHLVWykazAsortymentowZDrzewkiem() { Drzewko.reset(); }

TDmHLVListaAsortymentow* TFmHLVWykazAsortymentowZDrzewkiem::GetLista() const {
  return static_cast<TDmHLVListaAsortymentow*>(Lista);
}

std::string TFmHLVWykazAsortymentowZDrzewkiem::NazwaPolaczenia() { return Trim(GetWykazy()->BazaDanych->GetNazwaPolaczenia()); }

void TFmHLVWykazAsortymentowZDrzewkiem::KluczWykazu(std::string& klucz) {
  // Tryb 0 gives P, Tryb 5 gives Z and any other mode gives W; with counters L is appended,
  // otherwise N. For example, browsing with counters gives DrzewkoAsortymentow_PL.
  klucz = std::string("DrzewkoAsortymentow_") + (Tryb == 0 ? "P" : Tryb == 5 ? "Z" : "W") +
          (GetLista()->ZLicznikami ? "L" : "N");
}

void TFmHLVWykazAsortymentowZDrzewkiem::UstawTytul(bool poOdswiezeniu) {
  SetCaption(TytulWykazu(Tryb, poOdswiezeniu, Lista->GetLiczbaElementow(), "Asortymenty", "Wybierz asortyment",
                         "Wybierz asortymenty"));
}

// ========================================================== what is allowed

bool TFmHLVWykazAsortymentowZDrzewkiem::CzyMoznaZmieniacTeraz(bool usuwanie) {
  if (!CzyMoznaZmieniacSlownikiTowarow(GetWykazy(), PrawoAsortymentow) || !CzyWykazAktywny()) return false;
  // Brings the list's current assortment in line with the tree before the node is read.
  Drzewko->UstawBiezacyAsortyment(true);
  THLVAsTreeNode* W = Drzewko->PobierzBiezacyWezel();
  if (!W || W->Rodzaj == THLVAsTreeNode::rBezPodasortymentow) return false;
  // Adding under the root is allowed, but the root itself can never be removed.
  return !usuwanie || W->Rodzaj != THLVAsTreeNode::rKorzen;
}

bool TFmHLVWykazAsortymentowZDrzewkiem::CzyMoznaDodacTeraz() { return CzyMoznaZmieniacTeraz(false); }

bool TFmHLVWykazAsortymentowZDrzewkiem::CzyMoznaUsunacTeraz() { return CzyMoznaZmieniacTeraz(true); }

bool TFmHLVWykazAsortymentowZDrzewkiem::PrzygotujNowyElement(TDmHLVElement* element) {
  THLVAsTreeNode* W = Drzewko->PobierzBiezacyWezel();
  if (!W || W->Rodzaj == THLVAsTreeNode::rBezPodasortymentow) return false;
  auto* A = static_cast<TDmHLVAsortyment*>(element);
  // A child of the root gets parent -1, which makes it a top-level assortment.
  A->SetRodzicAsId(W->Rodzaj == THLVAsTreeNode::rKorzen ? -1 : W->AsId);
  // The calling product's hook runs before the new assortment is edited.
  if (TDmHLVTowar* T = TowarWywolujacy(); T && T->PrzedNowymAsortymentem) T->PrzedNowymAsortymentem(T, A);
  return true;
}

void TFmHLVWykazAsortymentowZDrzewkiem::PoDodaniuElementu(TDmHLVElement* element) {
  TFmHLVWykazElementow::PoDodaniuElementu(element);
  // The hook runs after the base has finished adding, so it sees the stored assortment.
  if (TDmHLVTowar* T = TowarWywolujacy(); T && T->PoNowymAsortymencie)
    T->PoNowymAsortymencie(T, static_cast<TDmHLVAsortyment*>(element));
}

// The product whose card opened this list to choose its assortment.
TDmHLVTowar* TFmHLVWykazAsortymentowZDrzewkiem::TowarWywolujacy() {
  return dynamic_cast<TDmHLVTowar*>(GetLista()->ElementWywolujacy);
}

bool TFmHLVWykazAsortymentowZDrzewkiem::Usun() {
  THLVAsTreeNode* W = Drzewko->PobierzBiezacyWezel();
  // The root and "<bez podasortymentów>" nodes fail silently; groups get the message below.
  if (!W || W->Rodzaj == THLVAsTreeNode::rBezPodasortymentow || W->Rodzaj == THLVAsTreeNode::rKorzen) return false;
  // Only leaves can be removed; a group still holds child assortments.
  if (W->Rodzaj == THLVAsTreeNode::rGrupa) {
    Application->MessageBox("Nie można usuwać asortymentów zawierających inne asortymenty", "Usuwanie asortymentu",
                            MB_OK | MB_ICONERROR);
    return false;
  }
  // MB_DEFBUTTON2 makes No the default answer.
  if (Application->MessageBox("Czy na pewno usunąć asortyment \"" + W->Nazwa + "\" ?", "Usuwanie asortymentu",
                              MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
    return false;
  // Deletes straight in the database; the caller is expected to refresh the tree afterwards.
  UsunAsortyment(GetWykazy()->BazaDanych, W->AsId);
  return true;
}

bool TFmHLVWykazAsortymentowZDrzewkiem::CzyMoznaSzczegoly() {
  if (!CzyWykazAktywny()) return false;
  Drzewko->UstawBiezacyAsortyment(true);
  THLVAsTreeNode* W = Drzewko->PobierzBiezacyWezel();
  // Only real assortments, groups or leaves, have details; the root and the "<bez
  // podasortymentów>" branches do not.
  return W && (W->Rodzaj == THLVAsTreeNode::rGrupa || W->Rodzaj == THLVAsTreeNode::rLisc);
}

// The window's controls may still report focus changes once the tree is gone.
bool TFmHLVWykazAsortymentowZDrzewkiem::CzyWykazAktywny() {
  return Drzewko && AktywnaKontrolka() == Drzewko->GrAsortymenty;
}

bool TFmHLVWykazAsortymentowZDrzewkiem::CzyJestBiezacy() {
  if (!Drzewko) return false;
  Drzewko->UstawBiezacyAsortyment(true);
  // The root node stands for all assortments, so it never counts as a chosen current one.
  return GetLista()->BiezacyRodzaj != THLVAsTreeNode::rKorzen;
}

bool TFmHLVWykazAsortymentowZDrzewkiem::CzyWybranoWszystko() {
  if (!Drzewko) return false;
  Drzewko->UstawBiezacyAsortyment(true);
  return GetLista()->BiezacyRodzaj == THLVAsTreeNode::rKorzen;
}

void TFmHLVWykazAsortymentowZDrzewkiem::KasujPrzeszukiwarke(bool) {
  // The flag is ignored; only a drag in progress is cancelled.
  if (Drzewko) Drzewko->PrzerwijPrzeciaganie();
}

// ================================================================= refresh

void TFmHLVWykazAsortymentowZDrzewkiem::Odswiez(bool pelne) {
  TDmHLVListaAsortymentow* L = GetLista();
  Drzewko->PrzerwijPrzeciaganie();
  Drzewko->ZablokujOdswiezanie(false);
  // The path to the current node, copied up to its first negative value, lets the list find the
  // node again after reloading.
  TQelListOfIntegers& Sciezka = Drzewko->SciezkaBiezacego();
  L->IndeksWezlow.Clear();
  for (int i = 0; i < Sciezka.GetCount() && Sciezka.GetValues(i) >= 0; ++i) L->IndeksWezlow.Add(Sciezka.GetValues(i), nullptr);
  // Runs exactly once, either on failure or after success: it unblocks the tree, refocuses it and
  // clears the path index.
  auto Koniec = [&] {
    Drzewko->OdblokujOdswiezanie();
    AktywujKontrolke(Drzewko->GrAsortymenty);
    L->IndeksWezlow.Clear();
  };
  {
    // Runs only when the base refresh throws; it also clears the tree's search and then lets the
    // exception through.
    auto Sprzatanie = ScopeFail([&] {
      Drzewko->KasujPrzeszukiwarke(true);
      Koniec();
    });
    TFmHLVWykazElementow::Odswiez(pelne);
    Drzewko->SkrocSzukanyTekst();
  }
  Koniec();
}

void TFmHLVWykazAsortymentowZDrzewkiem::ZmianaZaznaczenia(bool odswiezSiatke) {
  // A refresh itself changes the selection; only a change made by the user cancels a drag.
  if (!Drzewko->CzyWOdswiezaniu()) Drzewko->PrzerwijPrzeciaganie();
  TFmHLVWykazElementow::ZmianaZaznaczenia(odswiezSiatke);
  Drzewko->OdswiezDrzewko();
}

void TFmHLVWykazAsortymentowZDrzewkiem::OtworzWykaz(bool pelne) {
  // Choosing mode 5 always includes the "<bez podasortymentów>" branches, whatever the saved
  // setting says.
  if (Tryb == 5) GetLista()->ZBezPodasortymentow = true;
  TFmHLVWykazElementow::OtworzWykaz(pelne);
}

void TFmHLVWykazAsortymentowZDrzewkiem::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Tryb == 0 && Kontrolka == CbWyswietlacGaleziePozostale) {
    CbWyswietlacGaleziePozostale->SetChecked(GetLista()->ZBezPodasortymentow);
    CbWyswietlacGaleziePozostale->SetTabStop(false);
  }
  TFmHLVWykazElementow::DaneDoKontrolki(Kontrolka);
}

void TFmHLVWykazAsortymentowZDrzewkiem::KontrolkaDoDanych(TWinControl* Kontrolka) {
  if (Tryb == 0 && Kontrolka == CbWyswietlacGaleziePozostale) {
    // An unchanged box only returns focus to the tree; a real change stores the flag and runs a
    // full refresh.
    if (CbWyswietlacGaleziePozostale->Checked() == GetLista()->ZBezPodasortymentow) {
      AktywujKontrolke(Drzewko->GrAsortymenty);
    } else {
      GetLista()->ZBezPodasortymentow = CbWyswietlacGaleziePozostale->Checked();
      Odswiez(true);
    }
  }
  TFmHLVWykazElementow::KontrolkaDoDanych(Kontrolka);
}

// ================================================================= buttons

void TFmHLVWykazAsortymentowZDrzewkiem::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  TFmHLVWykazElementow::UstawPrzyciski(Pasek);
  if (!Drzewko) return;
  // Called with true, AnulujWyciecie and the other tree actions only report whether they are
  // possible; called with false, as in PrzyciskKlikniety, they act.
  const bool Wyciety = Drzewko->AnulujWyciecie(true);
  if (TMStatusButton* P = Pasek->FindButton("PrzeniesTen")) {
    P->SetEnabled(Drzewko->WytnijAsortyment(true));
    // Przenieś stays visible when it is enabled or when nothing is cut, while Przenieś tu shows
    // when it is enabled or when a branch is cut. Together they swap as a move progresses.
    P->SetVisible(P->Enabled() || !Wyciety);
  }
  if (TMStatusButton* P = Pasek->FindButton("PrzeniesTu")) {
    P->SetEnabled(Drzewko->WklejAsortyment(true));
    P->SetVisible(P->Enabled() || Wyciety);
  }
  if (Wyciety)
    if (TMStatusButton* P = Pasek->FindButton("Anuluj")) P->SetText("Nie przenoś");
  const bool Szukanie = Drzewko->CzySzukanieAktywne();
  // Stepping buttons appear only while a search is active and are enabled only when another match
  // lies in that direction.
  for (bool Naprzod : {true, false})
    if (TMStatusButton* P = Pasek->FindButton(Naprzod ? "NastepnyZnaleziony" : "PoprzedniZnaleziony")) {
      P->SetVisible(Szukanie);
      P->SetEnabled(Szukanie && Drzewko->ZnajdzAsortyment(true, Naprzod));
    }
}

bool TFmHLVWykazAsortymentowZDrzewkiem::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona,
                                                          bool Dozwolony) {
  if (Przycisk->HasName("WyswietlacGaleziePozostale")) {
    // The switch exists only when browsing, so in other modes the key is not consumed.
    if (!Dozwolony || Tryb != 0) return false;
    Drzewko->KasujPrzeszukiwarke(false);
    Drzewko->PrzerwijPrzeciaganie();
    // The box is flipped and pushed through KontrolkaDoDanych, which stores the flag and
    // refreshes.
    CbWyswietlacGaleziePozostale->SetChecked(!CbWyswietlacGaleziePozostale->Checked());
    KontrolkaDoDanych(CbWyswietlacGaleziePozostale);
    return true;
  }
  if (Przycisk->HasName("Kolumny")) {
    if (!Dozwolony) return false;
    Drzewko->KasujPrzeszukiwarke(false);
    Drzewko->PrzerwijPrzeciaganie();
    TMSections* Sekcje = Drzewko->HdAsortymenty->Sections();
    bool Zmiana = false;
    {
      TUpdateGuard Aktualizacja(Sekcje);
      TPanel Miejsce(nullptr);
      // A scratch tree form on a temporary panel supplies the full default section set that the
      // dialog offers.
      TFmHLVDrzewkoAsortymentow Wzor(nullptr, nullptr, nullptr, &Miejsce, GetLista());
      TStringList Niedostepne;
      // Without counters, the counter columns cannot be chosen.
      if (!GetLista()->ZLicznikami)
        for (const char* N : {"Towarow", "Opakowan", "Uslug", "KodowDod", "KodowWag"}) Niedostepne.Add(N);
      Zmiana = KonfigurujKolumny(Sekcje, Wzor.HdAsortymenty->Sections(), "Nazwa", &Niedostepne, nullptr);
      Drzewko->UstawKolumneNazwyPierwsza();
    }
    // Refreshes only after a change; the refresh is full only when DostosujDoKolumn reports
    // changed data needs.
    if (Zmiana) Odswiez(DostosujDoKolumn());
    return true;
  }
  if (Przycisk->HasName("PrzeniesTen")) return Dozwolony && Drzewko->WytnijAsortyment(false);
  if (Przycisk->HasName("PrzeniesTu")) return Dozwolony && Drzewko->WklejAsortyment(false);
  // While a branch is cut, Anuluj cancels the cut instead of closing the window.
  if (Przycisk->HasName("Anuluj") && Drzewko->AnulujWyciecie(true)) {
    if (!Dozwolony) return false;
    Drzewko->AnulujWyciecie(false);
    return true;
  }
  // These fall through to the base after any drag is cancelled.
  if (Przycisk->HasName("OK") || Przycisk->HasName("Wszystko") || Przycisk->HasName("Anuluj")) {
    if (Dozwolony) Drzewko->PrzerwijPrzeciaganie();
  } else if (Przycisk->HasName("NastepnyZnaleziony") || Przycisk->HasName("PoprzedniZnaleziony")) {
    if (!Dozwolony) return false;
    Drzewko->ZnajdzAsortyment(false, Przycisk->HasName("NastepnyZnaleziony"));
    return true;
  }
  return TFmHLVWykazElementow::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

// ================================================================ registry

void TFmHLVWykazAsortymentowZDrzewkiem::WczytajUstawieniaFiltru(const std::string& klucz) {
  TFmHLVWykazElementow::WczytajUstawieniaFiltru(klucz);
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  // When the key is missing, the previous set of expanded branches is kept.
  if (!R.OpenKeyReadOnly(KluczHLVWin + klucz)) return;
  TQelSetOfIntegers& Rozwiniete = GetLista()->Rozwiniete;
  Rozwiniete.Clear();
  const std::string Polaczenie = NazwaPolaczenia();
  int Ile = 0, V = 0;
  // Entries are named Exp_<connection>_cnt and Exp_<connection>_<i>, so each database connection
  // keeps its own set. A missing count leaves 0 and an empty set, and reading stops at the first
  // missing or non-integer entry.
  CzytajLiczbe(R, "Exp_" + Polaczenie + "_cnt", Ile);
  for (int i = 0; i < Ile; ++i) {
    if (!CzytajLiczbe(R, "Exp_" + Polaczenie + "_" + IntToStr(i), V)) break;
    Rozwiniete.Add(V);
  }
}

void TFmHLVWykazAsortymentowZDrzewkiem::ZapiszUstawieniaFiltru(const std::string& klucz) {
  TFmHLVWykazElementow::ZapiszUstawieniaFiltru(klucz);
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  if (!R.OpenKey(KluczHLVWin + klucz, true)) throw ERegistryException("Nie można utworzyć klucza " + klucz);
  TQelSetOfIntegers& Rozwiniete = GetLista()->Rozwiniete;
  Rozwiniete.Clear();
  // The set is rebuilt from the live tree; with no root loaded it is saved empty.
  if (GetLista()->Korzen) GetLista()->Korzen->PobierzRozwiniete(Rozwiniete);
  const std::string Polaczenie = NazwaPolaczenia();
  for (int i = 0; i < Rozwiniete.GetCount(); ++i)
    ZapiszLiczbe(R, "Exp_" + Polaczenie + "_" + IntToStr(i), Rozwiniete.GetValues(i));
  // The count is written last. Entries left from an earlier, larger count stay in the registry but
  // are never read, because reading stops at the count.
  ZapiszLiczbe(R, "Exp_" + Polaczenie + "_cnt", Rozwiniete.GetCount());
}

void TFmHLVWykazAsortymentowZDrzewkiem::WczytajUstawieniaOkna(const std::string& klucz) {
  TFmHLVWykazElementow::WczytajUstawieniaOkna(klucz);
  if (Tryb == 0) {
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    int V = 0;
    // The switch lives in one shared key rather than under klucz, so every browse-mode variant
    // uses the same value.
    if (R.OpenKeyReadOnly(std::string(KluczHLVWin) + KluczUstawien) && CzytajLiczbe(R, "WyswietlacGaleziePozostale", V))
      GetLista()->ZBezPodasortymentow = V != 0;
  }
  std::string Pole;
  bool Rosnaco = true;
  WczytajUstawieniaNaglowka(Drzewko->HdAsortymenty, klucz, Pole, Rosnaco, true);
  // A blank saved sort field falls back to Nazwa, ascending.
  if (Trim(Pole).empty()) {
    Pole = "Nazwa";
    Rosnaco = true;
  }
  GetLista()->SetPoleSortowania(Pole);
  GetLista()->SetSortowanieRosnace(Rosnaco);
  // The name column is put back first after the saved header layout has been applied.
  Drzewko->UstawKolumneNazwyPierwsza();
}

void TFmHLVWykazAsortymentowZDrzewkiem::ZapiszUstawieniaOkna(const std::string& klucz) {
  TFmHLVWykazElementow::ZapiszUstawieniaOkna(klucz);
  if (Tryb == 0) {
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    // Only browse mode saves the switch, because other modes never change it.
    if (!R.OpenKey(std::string(KluczHLVWin) + KluczUstawien, true))
      throw ERegistryException(std::string("Nie można utworzyć klucza ") + KluczUstawien);
    ZapiszLiczbe(R, "WyswietlacGaleziePozostale", GetLista()->ZBezPodasortymentow ? 1 : 0);
  }
  // The sort field and direction are saved with the tree header's layout.
  ZapiszUstawieniaNaglowka(Drzewko->HdAsortymenty, klucz, GetLista()->PoleSortowania, GetLista()->SortowanieRosnace,
                           nullptr);
}
