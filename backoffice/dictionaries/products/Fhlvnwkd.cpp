/*
 * Asks for a product code, or lets the user pick from the product list, and hands the chosen
 * product back to WprowadzKodTowaru. A typed or scanned code goes through KlikKod: weighed codes
 * are recognised and completed, the code is looked up with a checksum correction, and the product
 * is checked against the allowed assortments, the typed quantity and its deleted status. A
 * quantity can be typed first and turned into one with '*' or the Ilosc button; it then waits in a
 * panel beside the code. Tryb 0 only opens the product card or the list and closes; other modes
 * return the product, and modes 2 and 3 decide how a deleted one may be chosen. A timer feeds the
 * barcode reader's codes into the same path as the Kod button.
 */
#include "backoffice/dictionaries/products/Fhlvnwkd.h"

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Dhlvrbks.h"
#include "backoffice/dictionaries/products/Dhlvlikw.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Dhlvtowrp.h"
#include "backoffice/dictionaries/products/Uhlvtowk.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qellist.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Right tested before offering to restore a deleted product.
const int PrawoZmianTowarow = 11;
const char* const UjemnaIlosc = "Wprowadzono ujemną ilość towaru.\r\nMożna zwracać tylko opakowania zwrotne.";

int Komunikat(const std::string& tekst, const std::string& tytul, int flagi) {
  return Application->MessageBox(tekst, tytul, flagi);
}

}  // namespace

TFmHLVKodTowaru::TFmHLVKodTowaru(TComponent* owner, TDmHLVListaTowarow* lista, TDmHLVListaKodowWazonych* kodyWazone,
                                 TDmHLVRabatyKasowe* rabaty, unsigned char tryb)
    : TFmHLVWDDlgBase(owner), Tryb(tryb), ListaTowarow(lista), KodyWazone(kodyWazone), RabatyKasowe(rabaty) {
  SetName("FmHLVKodTowaru");
  SetCaption("Wpisz kod towaru");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  KeyPreview = true;
  SetClientWidth(430);
  PanWszystko = UtworzKontrolke<TPanel>(this, "PanWszystko", 0, 0, 430, 36);
  PanWszystko->SetAlign(alTop);
  PanWszystko->SetBevelOuter(bvNone);
  // The window owns every control, those on its panels included.
  auto NaPanelu = [this](auto* k, TWinControl* rodzic, const char* nazwa, int x, int y, int w, int h) {
    k->SetName(nazwa);
    k->SetParent(rodzic);
    k->SetBounds(x, y, w, h);
    return k;
  };
  PanIlosc = NaPanelu(new TPanel(this), PanWszystko, "PanIlosc", 0, 0, 110, 36);
  PanIlosc->SetAlign(alLeft);
  PanIlosc->SetBevelOuter(bvNone);
  PanIlosc->SetVisible(false);
  MEdIlosc = NaPanelu(new TMEditor(this), PanIlosc, "MEdIlosc", 8, 7, 80, 22);
  MEdIlosc->SetAlignment(maRightBottom);
  MEdIlosc->SetTabStop(true);
  MEdIlosc->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) {
    MEditorAcceptText(S, C, R, V, I);
  };
  MEdIlosc->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetEditText(S, C, R, T); };
  MEdIlosc->OnGetText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetText(S, C, R, T); };
  LblRazy = NaPanelu(new TLabel(this), PanIlosc, "LblRazy", 94, 10, 12, 16);
  LblRazy->SetCaption("x");
  LblRazy->Font()->SetStyle(fsBold);
  PanKod = NaPanelu(new TPanel(this), PanWszystko, "PanKod", 110, 0, 320, 36);
  PanKod->SetAlign(alClient);
  PanKod->SetBevelOuter(bvNone);
  LblKod = NaPanelu(new TLabel(this), PanKod, "LblKod", 8, 10, 80, 16);
  LblKod->SetCaption("Kod towaru:");
  // Width follows the panel's, less the room for the label; the right anchor keeps it stretching
  // with the window.
  EdKod = NaPanelu(new TEdit(this), PanKod, "EdKod", 90, 7, PanKod->Width() - 98, 22);
  EdKod->SetAnchors(TAnchors(akLeft | akTop | akRight));
  EdKod->SetTabStop(true);
  EdKod->OnChange = [this](TObject* S) { EdKodChange(S); };
  PanArtykuly = UtworzKontrolke<TPanel>(this, "PanArtykuly", 0, 36, 430, 24);
  PanArtykuly->SetAlign(alTop);
  PanArtykuly->SetBevelOuter(bvNone);
  LblArtykuly = NaPanelu(new TLabel(this), PanArtykuly, "LblArtykuly", 8, 4, 24, 16);
  LblArtykuly->SetCaption("F8");
  LblArtykuly->Font()->SetStyle(fsBold);
  CbArtykuly = NaPanelu(new TCheckBox(this), PanArtykuly, "CbArtykuly", 34, 2, 390, 20);
  CbArtykuly->SetText("Wybór artykułu przed wyświetleniem listy towarów");
  CbArtykuly->Font()->SetColor(clBlue);
  CbArtykuly->Font()->SetStyle(fsItalic);
  CbArtykuly->SetTabStop(false);
  CbArtykuly->OnClick = [this](TObject* S) { ZmianaKontrolki(S); };
  // Polls the barcode reader every 300 ms, only between FormShow and FormClose.
  TimerCzytnika = new TTimer(this);
  TimerCzytnika->SetName("TimerCzytnika");
  TimerCzytnika->SetInterval(300);
  TimerCzytnika->SetEnabled(false);
  TimerCzytnika->OnTimer = [this](TObject* S) { TimerCzytnikaTimer(S); };
  OnShow = [this](TObject* S) { FormShow(S); };
  OnClose = [this](TObject* S, TCloseAction& A) { FormClose(S, A); };
  OnKeyPress = [this](TObject* S, char& K) { FormKeyPress(S, K); };
  DodajPrzycisk(StatBar, "Kod", "Znajdź", ShortCut(VK_F2, TShiftState()))->SetShortCutText("F2, Enter");
  DodajPrzycisk(StatBar, "Lista", "Z listy", ShortCut(VK_F3, TShiftState()));
  DodajPrzycisk(StatBar, "Dodaj", "Nowy", ShortCut(VK_INSERT, TShiftState()));
  DodajPrzycisk(StatBar, "Ilosc", "Ile x Kod", 0)->SetShortCutText("*");
  DodajPrzycisk(StatBar, "Zwaz", "Zważ", ShortCut(VK_F5, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, TShiftState()));
  DodajPrzycisk(StatBar, "Zamknij", "Zamknij paragon", ShortCut(VK_ADD, TShiftState()))->SetShortCutText("szary +");
  DodajPrzycisk(StatBar, "Artykuly", "Artykuly", ShortCut(VK_F8, TShiftState()), false);
}

TDmHLVWDWykazy* TFmHLVKodTowaru::Wykazy() { return KodyWazone->Wykazy; }

bool TFmHLVKodTowaru::PrzygotujWage() {
  // No device drivers are loaded in this system, so no till scale is ever
  // configured and the quantity is only typed.
  return false;
}

// The article row shows only when the product list has an article list and configuration parameter
// 59 is non-zero; the client height is then fitted to the rows shown.
void TFmHLVKodTowaru::UstawPanelArtykulow() {
  ArtykulyWidoczne =
      ListaTowarow->FListaArtykulow && Wykazy()->ParametrKonfiguracji(59, true)->GetAsInteger() != 0;
  PanArtykuly->SetVisible(ArtykulyWidoczne);
  SetClientHeight(PanWszystko->Height() + (ArtykulyWidoczne ? PanArtykuly->Height() : 0) + StatBar->Height());
}

void TFmHLVKodTowaru::UstawPrzyciski(TMStatusButtonBar* pasek) {
  const bool Pusty = Trim(EdKod->GetText()).empty(), WIlosci = AktywnaKontrolka() == MEdIlosc;
  auto Ustaw = [pasek](const char* nazwa, bool widoczny, bool wlaczony) {
    TMStatusButton* P = pasek->FindButton(nazwa);
    if (P) {
      P->SetVisible(widoczny);
      P->SetEnabled(wlaczony);
    }
    return P;
  };
  // Shortcut hints follow ObsluzEnter: Enter in the code field searches when it has text and opens
  // the list when it is empty, so Enter is hinted only on the button it reaches.
  Ustaw("Kod", !Pusty, true)->SetShortCutText(Pusty || WIlosci ? "" : "F2, Enter");
  Ustaw("Lista", true, true)->SetShortCutText(!Pusty ? "" : WIlosci ? "F2, F3" : "F2, F3, Enter");
  bool MoznaDodac = false;
  // A new product can be created only when the head office does not manage products and the shop's
  // special blocks still allow creating product or press cards.
  if (!Pusty && !(HLVCzyZarzadzaCentrala(Wykazy(), THLVZarzadzanieCentralne::Towary))) {
    const std::string Blokady = ListaTowarow->PobierzSpecjalneBlokadyWSklepie();
    MoznaDodac = CzyMoznaZakladacKartotekiTowarow(Wykazy(), Blokady) || CzyMoznaZakladacKartotekiPrasy(Wykazy(), Blokady);
  }
  Ustaw("Dodaj", !Pusty, MoznaDodac);
  // Closing the receipt needs an empty code, no pending quantity and a flag pointer from the
  // caller.
  const bool Zamknij = Pusty && !IloscPodana && ZamknijParagon;
  Ustaw("Zamknij", Zamknij, Zamknij);
  const bool Ilosc = !Pusty && IloscDozwolona && !IloscPodana;
  Ustaw("Ilosc", Ilosc, Ilosc);
  Ustaw("Zwaz", false, false);
  TFmHLVWDDlgBase::UstawPrzyciski(pasek);
}

void TFmHLVKodTowaru::Kliknij(const char* przycisk) {
  if (TMStatusButton* P = StatBar->FindButton(przycisk)) PrzyciskKlikniety(P, true, true);
}

void TFmHLVKodTowaru::ZerujIlosc() {
  Ilosc = 0;
  IloscPodana = false;
  IloscZWagi = false;
}

bool TFmHLVKodTowaru::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  // Results are cleared on every click, so a failed or cancelled attempt never leaves an earlier
  // product or code behind.
  WybranyTowId = -1;
  WybranyKod.clear();
  IleWKodzie = 1;
  if (przycisk->HasName("Kod")) return dozwolony && KlikKod();
  if (przycisk->HasName("Lista")) return dozwolony && KlikLista();
  if (przycisk->HasName("Dodaj")) return dozwolony && !Trim(EdKod->GetText()).empty() && KlikDodaj();
  if (przycisk->HasName("Ilosc"))
    return dozwolony && IloscDozwolona && !IloscPodana && !Trim(EdKod->GetText()).empty() && KlikIlosc();
  if (przycisk->HasName("Anuluj")) {
    if (!dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  // Sets the caller's flag to close the receipt, while the dialog itself ends as cancelled.
  if (przycisk->HasName("Zamknij")) {
    if (!dozwolony || IloscPodana || !ZamknijParagon) return false;
    *ZamknijParagon = true;
    SetModalResult(mrCancel);
    return true;
  }
  if (przycisk->HasName("Artykuly")) {
    if (!dozwolony || !ArtykulyWidoczne) return false;
    CbArtykuly->SetChecked(!CbArtykuly->Checked());
    return true;
  }
  if (przycisk->HasName("Zwaz")) return false;  // never a scale here
  return TFmHLVWDDlgBase::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

unsigned char TFmHLVKodTowaru::ZnajdzKod(std::string& kod, int& towId, bool& aktywny, std::string& opis, int& asId,
                                         unsigned char& typ, long double& ileWKodzie, unsigned char& rodzaj) {
  for (;;) {
    std::string Wzorzec = kod;
    long double Wartosc = 0;
    bool CzyWartosc = false;
    // Kind 2 is a full weighed code; its value and RozpoznajKod's flag are kept in WartoscZKodu
    // and RodzajWartosci, which WprowadzKodTowaru passes on only for such codes.
    rodzaj = KodyWazone->RozpoznajKod(Wzorzec, Wartosc, CzyWartosc, true, true);
    if (rodzaj == 2) {
      RodzajWartosci = CzyWartosc ? 1 : 0;
      WartoscZKodu = Wartosc;
    }
    ileWKodzie = 1;
    const unsigned char Wynik =
        KodyWazone->ZnajdzTowarWgKodu(Wzorzec, towId, aktywny, opis, &asId, &typ, nullptr, &ileWKodzie);
    // A found code ends the search. A missing one that passes check 1 is returned as not found.
    // Otherwise check 3 may yield a different code, which replaces kod, is shown in EdKod and is
    // looked up again; the loop ends when no new code comes out.
    if (Wynik != 0) return Wynik;
    std::string Poprawiony = kod;
    if (KodyWazone->SprawdzSumeKontrolna(Poprawiony, 1)) return Wynik;
    if (!KodyWazone->SprawdzSumeKontrolna(Poprawiony, 3) || Poprawiony == kod) return Wynik;
    kod = Poprawiony;
    EdKod->SetText(kod);
  }
}

bool TFmHLVKodTowaru::KlikKod() {
  // Pulls the quantity editor into Ilosc first, so a quantity just typed takes part in the checks
  // below.
  KontrolkiDoDanych();
  std::string Kod = Trim(EdKod->GetText());
  if (Kod.empty()) return KlikLista();
  // A loyalty card number closes the window with mrYes and the card in WybranyKod. When a quantity
  // was also typed, this is taken as a mistake: the quantity is dropped and the window stays open.
  if (RabatyKasowe && RabatyKasowe->CzySkanKartyWszedzie() && !RabatyKasowe->ZasadySpecjalne) {
    std::string Karta = Kod;
    if (RabatyKasowe->SprawdzKodKarty(Karta, false, false)) {
      if (IloscDozwolona && IloscPodana) {
        Komunikat("Wpisano ilość i wprowadzono kod karty stałego klienta.\r\n"
                  "Zachodzi obawa, że nastąpiła jakaś pomyłka.",
                  "Kod karty stałego klienta", MB_OK | MB_ICONWARNING);
        ZerujIlosc();
        AktywujKontrolke(EdKod);
        DaneDoKontrolki(MEdIlosc);
        OdswiezStan();
      } else {
        WybranyKod = Karta;
        SetModalResult(mrYes);
      }
      return true;
    }
  }
  // A weighed code may be completed before the lookup, and the completed form is shown.
  if (KodyWazone->UzupelnijKodWazony(Kod, 2)) EdKod->SetText(Kod);
  int TowId = -1, AsId = -1;
  bool Aktywny = false;
  std::string Opis;
  unsigned char Typ = 0, Rodzaj = 0;
  long double IleKod = 1;
  PelnyKodWazony = false;
  const unsigned char Znaleziony = ZnajdzKod(Kod, TowId, Aktywny, Opis, AsId, Typ, IleKod, Rodzaj);
  EdKod->SelectAll();
  // Mode 0 only opens the found product's card for editing and closes the window as cancelled.
  if (Tryb == 0) {
    if (Znaleziony == 0 || TowId < 0) {
      Komunikat(Opis, "Zły kod towaru", MB_OK | MB_ICONWARNING);
      return true;
    }
    auto Towar = TDmHLVWDBase::Utworz<TDmHLVTowar>(Wykazy());
    Towar->Wczytaj(TowId);
    Towar->Edytuj();
    SetModalResult(mrCancel);
    return true;
  }
  if (Znaleziony == 0 || TowId < 0) {
    Komunikat(Opis, "Zły kod towaru", MB_OK | MB_ICONWARNING);
    return true;
  }
  // When the list restricts assortments, products outside them are refused.
  if (ListaTowarow->FDozwoloneAsortymenty && !ListaTowarow->FDozwoloneAsortymenty->Contains(AsId)) {
    Komunikat(Opis, "Towar w asortymencie nieprzydzielonym", MB_OK | MB_ICONWARNING);
    return true;
  }
  PelnyKodWazony = Rodzaj == 2;
  // A typed quantity clashes with a full weighed code, whose quantity comes from the code itself.
  // A negative quantity is allowed only for product type 1, per UjemnaIlosc. In either case the
  // quantity is dropped and the window stays open.
  if (IloscDozwolona && IloscPodana) {
    if (PelnyKodWazony) {
      ZerujIlosc();
      DaneDoKontrolki(MEdIlosc);
      OdswiezStan();
      Komunikat("Ilość towaru wynika z kodu i nie może być dodatkowo wprowadzona.", "Pełny kod ważony",
                MB_OK | MB_ICONWARNING);
      return true;
    }
    if (Ilosc < 0 && Typ != 1) {
      ZerujIlosc();
      DaneDoKontrolki(MEdIlosc);
      OdswiezStan();
      Komunikat(UjemnaIlosc, "Nie opakowanie zwrotne", MB_OK | MB_ICONWARNING);
      return true;
    }
  }
  // A deleted product needs CzyWybracUsuniety's consent, which may restore it; a refusal keeps the
  // window open.
  if (!Aktywny && !CzyWybracUsuniety(TowId, Opis, true)) return true;
  if (!OdejmijTare()) {
    AktywujKontrolke(EdKod);
    return true;
  }
  WybranyTowId = TowId;
  WybranyKod = Kod;
  // How many units the code stands for, as ZnajdzTowarWgKodu reported, else 1.
  IleWKodzie = IleKod;
  SetModalResult(mrOk);
  return true;
}

bool TFmHLVKodTowaru::KlikLista() {
  PelnyKodWazony = false;
  RodzajWartosci = 0;
  WartoscZKodu = 0;
  // Set before any outcome, so even a cancelled pick reports that the list was used.
  ZListy = true;
  ListaTowarow->FTrybArtykulow = ArtykulyWidoczne && CbArtykuly->Checked();
  if (Tryb == 0) {
    ListaTowarow->PokazWykaz();
    SetModalResult(mrCancel);
    return true;
  }
  // The list's remembered position is put back when nothing is picked, so a cancel does not move
  // it.
  const int Poprzedni = ListaTowarow->IdDoUstawienia;
  int TowId = -1;
  if (!ListaTowarow->WybierzJeden(nullptr, &TowId) || TowId < 0) {
    ListaTowarow->IdDoUstawienia = Poprzedni;
    SetModalResult(mrCancel);
    return true;
  }
  ListaTowarow->IdDoUstawienia = TowId;
  std::string Opis;
  int Typ = 0;
  bool Aktywny = true;
  {
    TZapytanieSlownika Z(Wykazy()->BazaDanych, true);
    // The picked product's name, type and status are read anew; if its row is gone, the window
    // stays open with nothing chosen.
    if (Z.CzyJestWiersz("select Nazwa, TypTowaru, Aktywny from Towar where TowId = " + IntToStr(TowId))) {
      Opis = "Towar '" + Trim(Z.Pole("Nazwa")->GetAsString()) + "'";
      Typ = Z.Pole("TypTowaru")->GetAsInteger();
      Aktywny = Z.Pole("Aktywny")->GetAsInteger() != 0;
    } else {
      TowId = -1;
    }
  }
  if (TowId < 0) return true;
  if (IloscDozwolona && IloscPodana && Ilosc < 0 && Typ != 1) {
    EdKod->SetText("");
    AktywujKontrolke(EdKod);
    Komunikat(UjemnaIlosc, "Nie opakowanie zwrotne", MB_OK | MB_ICONWARNING);
    return true;
  }
  // The list path has no lookup message of its own, so the text is built here from the product's
  // name.
  if (!Aktywny && !CzyWybracUsuniety(TowId, Opis + " jest usunięty.\r\n", false)) return true;
  if (!OdejmijTare()) {
    AktywujKontrolke(EdKod);
    return true;
  }
  WybranyTowId = TowId;
  SetModalResult(mrOk);
  return true;
}

bool TFmHLVKodTowaru::KlikDodaj() {
  KontrolkiDoDanych();
  std::string Kod = Trim(EdKod->GetText());
  int TowId = -1, AsId = -1;
  bool Aktywny = false;
  std::string Opis;
  unsigned char Typ = 0, Rodzaj = 0;
  long double IleKod = 1;
  const unsigned char Znaleziony = ZnajdzKod(Kod, TowId, Aktywny, Opis, AsId, Typ, IleKod, Rodzaj);
  EdKod->SetText(Kod);
  EdKod->SelectAll();
  // Adding is refused for a code already in use; under head-office management the code must also
  // be allowed as a local one.
  if (Znaleziony != 0) {
    Komunikat(Opis, "Kod jest wykorzystany", MB_OK | MB_ICONWARNING);
    return true;
  }
  if (HLVCzyZarzadzaCentrala(Wykazy(), THLVZarzadzanieCentralne::Towary) && !CzyDozwolonyKodLokalny(Kod, true))
    return true;
  WybranyTowId = -1;
  PelnyKodWazony = Rodzaj == 2;
  {
    auto Towar = TDmHLVWDBase::Utworz<TDmHLVTowar>(Wykazy());
    Towar->UtworzNowy();
    Towar->SetKod(Kod);
    // Edytuj tells whether the new card was saved; if the user changed the code on the card, the
    // weighed-code data no longer applies and is cleared.
    if (Towar->Edytuj()) {
      WybranyTowId = Towar->GetId();
      WybranyKod = Kod;
      if (Trim(Towar->GetKod()) != Kod) {
        PelnyKodWazony = false;
        RodzajWartosci = 0;
        WartoscZKodu = 0;
      }
      ListaTowarow->IdDoUstawienia = WybranyTowId;
    }
  }
  // With a pending quantity the window stays open and only refreshes. Otherwise it closes as OK;
  // after a cancelled card WybranyTowId is still -1, which WprowadzKodTowaru treats as no choice.
  if (IloscDozwolona && IloscPodana)
    OdswiezStan();
  else
    SetModalResult(mrOk);
  return true;
}

bool TFmHLVKodTowaru::KlikIlosc() {
  long double X;
  {
    // If TekstNaIlosc fails by throwing, the text is selected for retyping, the error propagates
    // and nothing below runs.
    auto Sprzatanie = ScopeFail([&] { EdKod->SelectAll(); });
    X = TekstNaIlosc(EdKod->GetText(), 3, true);
  }
  EdKod->SetText("");
  // For example '2' typed and then '*' gives Ilosc 2 and shows the quantity panel; a zero result
  // keeps the earlier quantity state, though the field is still cleared.
  if (X != 0) {
    Ilosc = X;
    IloscPodana = true;
    IloscZWagi = false;
  }
  DaneDoKontrolki(MEdIlosc);
  OdswiezStan();
  return true;
}

bool TFmHLVKodTowaru::CzyWybracUsuniety(int towId, const std::string& opis, bool zKodu) {
  const std::string Tytul = zKodu ? "Kod towaru usuniętego" : "Wybrano towar usunięty";
  const std::string Tekst = opis + "\r\n";
  // Mode 2 lets a deleted product be chosen as it is and offers to restore it to users with the
  // right. Mode 3 requires restoring it first, which only users with the right can do. Any other
  // mode accepts it silently.
  const bool Prawo = Wykazy()->BazaDanych->GetUprawnienia().test(PrawoZmianTowarow);
  auto Przywroc = [&] {
    if (!CzyMoznaPrzywrocicTowar(Wykazy(), towId)) return false;
    PrzywrocTowar(Wykazy(), towId);
    return true;
  };
  if (Tryb == 2 && Prawo) {
    const int O = Komunikat(Tekst +
                                "Można wybrać towar usunięty.\r\nAle może chcesz teraz przywrócić ten towar ?\r\n\r\n"
                                " [Tak] - wybrany towar zostanie przywrócony do 'aktywnych'\r\n"
                                " [Nie] - wybrany towar nadal będzie 'usunięty'\r\n"
                                " [Anuluj] - rezygnacja z wyboru",
                            Tytul, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3);
    // Yes chooses the product only if restoring succeeds; No keeps it deleted; Cancel, or closing
    // the box, refuses.
    if (O == IDYES) return Przywroc();
    return O == IDNO;
  }
  if (Tryb == 2)
    return Komunikat(Tekst + "Brak uprawnień do przywracania.\r\n"
                             "Czy na pewno chcesz wybrać ten towar, pozostawiając mu status 'usunięty' ?",
                     Tytul, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
  if (Tryb == 3 && Prawo)
    return Komunikat(Tekst + "Nie można wybrać towaru usuniętego !\r\nCzy przywrócić teraz ten towar ?", Tytul,
                     MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES &&
           Przywroc();
  if (Tryb == 3) {
    Komunikat(Tekst + "Nie można wybrać towaru usuniętego !\r\nBrak odpowiednich uprawnień do przywracania towarów.",
              Tytul, MB_OK | MB_ICONWARNING);
    return false;
  }
  return true;
}

// Returns false only for a positive quantity marked as weighed; callers then refuse the choice and
// return focus to the code field.
bool TFmHLVKodTowaru::OdejmijTare() {
  // The tare applies to a weighed quantity only, and nothing is weighed
  // without a scale.
  return !(IloscDozwolona && IloscPodana && IloscZWagi && Ilosc > 0);
}

void TFmHLVKodTowaru::ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) {
  // Ctrl+Enter, and Enter in other controls, keep the base behaviour; in the code field Enter
  // searches, or opens the list when the field is empty.
  if (kontrolka != EdKod || ctrlEnter) {
    TFmHLVWDDlgBase::ObsluzEnter(kontrolka, dalej, ctrlEnter);
    return;
  }
  dalej = false;
  Kliknij(Trim(EdKod->GetText()).empty() ? "Lista" : "Kod");
}

void TFmHLVKodTowaru::TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) {
  if (edytor == MEdIlosc) {
    tekst = IloscNaTekst(3, false, Ilosc);
    return;
  }
  TFmHLVWDDlgBase::TekstEdytora(tekst, edytor, doWyswietlenia);
}

void TFmHLVKodTowaru::KontrolkaDoDanych(TWinControl* kontrolka) {
  if (kontrolka == MEdIlosc && PanIlosc->Visible()) {
    const std::string T = Trim(MEdIlosc->GetText());
    // An empty or zero quantity cancels the pending one, and focus returns to the code field.
    Ilosc = T.empty() ? 0 : TekstNaIlosc(T, 3, true);
    if (Ilosc == 0) {
      IloscPodana = false;
      IloscZWagi = false;
      AktywujKontrolke(EdKod);
    }
  }
  // Toggling the article choice lays out the article row again.
  if (kontrolka == CbArtykuly && ArtykulyWidoczne) UstawPanelArtykulow();
  TFmHLVWDDlgBase::KontrolkaDoDanych(kontrolka);
}

void TFmHLVKodTowaru::DaneDoKontrolki(TWinControl* kontrolka) {
  if (kontrolka == MEdIlosc) {
    PanIlosc->SetVisible(IloscDozwolona && IloscPodana);
    MEdIlosc->ResetView();
  }
  // The check box is not a tab stop, so focus left on it is moved back to the code field.
  if (kontrolka == CbArtykuly && AktywnaKontrolka() == CbArtykuly) AktywujKontrolke(EdKod);
  TFmHLVWDDlgBase::DaneDoKontrolki(kontrolka);
}

void TFmHLVKodTowaru::EdKodChange(TObject*) { OdswiezStan(); }

void TFmHLVKodTowaru::FormShow(TObject*) { TimerCzytnika->SetEnabled(true); }

void TFmHLVKodTowaru::FormClose(TObject*, TCloseAction&) { TimerCzytnika->SetEnabled(false); }

void TFmHLVKodTowaru::TimerCzytnikaTimer(TObject*) {
  // Acts only while this window is the active form and not already closing.
  if (ModalResult() != mrNone || Screen->ActiveForm() != this) return;
  std::string Kod;
  // A code read for this window is handled exactly as if it had been typed and the Kod button
  // pressed.
  if (!Wykazy()->BazaDanych->PodajKodDlaOknaWTimerze(this, Kod, EncodeTime(0, 0, 5, 0), true)) return;
  AktywujKontrolke(EdKod);
  EdKod->SetText(Trim(Kod));
  EdKod->SelectAll();
  OdswiezStan();
  Kliknij("Kod");
}

void TFmHLVKodTowaru::FormKeyPress(TObject*, char& key) {
  // '*' in a non-empty code field acts as the Ilosc button while a quantity may still be given;
  // the key is swallowed so it never enters the code.
  if (key != '*' || !IloscDozwolona || IloscPodana || AktywnaKontrolka() != EdKod || Trim(EdKod->GetText()).empty())
    return;
  TMStatusButton* P = StatBar->FindButton("Ilosc");
  if (!P || !P->Enabled()) return;
  key = 0;
  P->DoClick();
}

bool WprowadzKodTowaru(int& towId, std::string& kod, TDmHLVListaTowarow* lista, TDmHLVListaKodowWazonych* kodyWazone,
                       bool& zListy, unsigned char tryb, bool& pelnyKodWazony, unsigned char& rodzajWartosci,
                       long double& wartoscZKodu, long double& ilosc, bool& iloscFlag, TDmHLVRabatyKasowe* rabaty,
                       bool* zamknijParagon, long double* ileWKodzie) {
  // Outputs are reset first, so every early return leaves no product and no weighed-code data.
  towId = -1;
  zListy = false;
  pelnyKodWazony = false;
  rodzajWartosci = 0;
  wartoscZKodu = 0;
  if (ileWKodzie) *ileWKodzie = 1;
  if (zamknijParagon) *zamknijParagon = false;
  std::unique_ptr<TFmHLVKodTowaru> Okno(new TFmHLVKodTowaru(nullptr, lista, kodyWazone, rabaty, tryb));
  Okno->UstawPanelArtykulow();
  Okno->ZamknijParagon = zamknijParagon;
  Okno->IloscDozwolona = iloscFlag;
  const bool Waga = Okno->PrzygotujWage();
  TQelListOfIntegers Parametry(100);
  Okno->WczytajUstawienia("Okna\\KodTowaru", &Parametry);
  Okno->CbArtykuly->SetChecked(Parametry.GetCount() > 0 && Parametry.GetValues(0) != 0);
  bool Wynik = false;
  // PrzygotujWage returns false here, so with configuration parameter 306 non-zero the window is
  // never shown and the product list opens at once.
  if (!Waga && kodyWazone->Wykazy->ParametrKonfiguracji(306, true)->GetAsInteger() != 0) {
    lista->FTrybArtykulow = Okno->ArtykulyWidoczne && Okno->CbArtykuly->Checked();
    if (tryb == 0) {
      lista->PokazWykaz();
    } else {
      const int Poprzedni = lista->IdDoUstawienia;
      int Id = -1;
      if (lista->WybierzJeden(nullptr, &Id) && Id >= 0) {
        lista->IdDoUstawienia = Id;
        towId = Id;
        kod.clear();
        // A product picked straight from the list comes with no code and no quantity.
        iloscFlag = false;
        pelnyKodWazony = false;
        Wynik = true;
      } else {
        lista->IdDoUstawienia = Poprzedni;
      }
    }
    zListy = true;
    return Wynik;
  }
  // The caller's code, if any, is offered in the field, and kod is cleared so it comes back only
  // with a result.
  Okno->EdKod->SetText(Trim(kod));
  kod.clear();
  Okno->DaneDoKontrolek();
  const int Modalny = Okno->ShowModal();
  Parametry.Clear();
  Parametry.Add(Okno->CbArtykuly->Checked() ? 1 : 0);
  Okno->ZapiszUstawienia("Okna\\KodTowaru", &Parametry);
  // mrOk with a product returns it. The quantity comes back only when one was typed, the code's
  // value only for a full weighed code, and the units in the code only for a typed code that is
  // not fully weighed.
  if (Modalny == mrOk && Okno->WybranyTowId >= 0) {
    towId = Okno->WybranyTowId;
    kod = Okno->WybranyKod;
    iloscFlag = Okno->IloscDozwolona && Okno->IloscPodana;
    if (iloscFlag) ilosc = Okno->Ilosc;
    pelnyKodWazony = Okno->PelnyKodWazony;
    if (pelnyKodWazony) {
      rodzajWartosci = Okno->RodzajWartosci;
      wartoscZKodu = Okno->WartoscZKodu;
    }
    if (ileWKodzie && !pelnyKodWazony && !Trim(kod).empty()) *ileWKodzie = Okno->IleWKodzie;
    Wynik = true;
  } else if (Modalny == mrYes && rabaty && !Trim(Okno->WybranyKod).empty()) {
    // mrYes carries a loyalty card number in kod, while towId stays -1.
    kod = Okno->WybranyKod;
    Wynik = true;
  }
  zListy = Okno->ZListy;
  return Wynik;
}
