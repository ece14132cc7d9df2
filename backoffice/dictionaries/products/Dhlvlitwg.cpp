/*
 * Runs the product list's group operations on the rows the user marked. ZatwierdzWybor, in the
 * multi-choice mode of a window of kind 1, takes the marked ids into FZaznaczone, finds the first
 * marked row in list order and pops a menu from the window's OK button. Each menu handler checks
 * rights, asks the user through a dialog or picker, then runs its change behind a progress window
 * and refreshes FOknoWykazu. The handlers rely on FZaznaczone, FPierwszyZaznaczony and FOknoWykazu
 * that ZatwierdzWybor set. The asortyment, kategoria and hiding changes share ZmianaGrupowa, which
 * finds the products that still need the change and updates them in batches.
 */
#include "backoffice/dictionaries/products/Dhlvlitwg.h"

#include <algorithm>
#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/articles/Fhlvgdku.h"
#include "backoffice/dictionaries/articles/Fhlvgrma.h"
#include "backoffice/dictionaries/articles/Fhlvgzsv.h"
#include "backoffice/dictionaries/articles/Fhlvgzwp.h"
#include "backoffice/dictionaries/articles/Fhlvkltw.h"
#include "backoffice/dictionaries/articles/Fhlvrdnk.h"
#include "backoffice/dictionaries/articles/Fhlvwypf.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/parameters/Dhlvlikt.h"
#include "backoffice/dictionaries/parameters/Dhlvlipa.h"
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvtowrp.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "backoffice/framework/Fhlvwyk.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace {

// Bit of the rights set that every group change needs; cloning also needs PrawoWzorcow.
constexpr int PrawoZmianTowarow = 11;
constexpr int PrawoWzorcow = 24;
// Batch size of ZmianaGrupowa: each update names at most this many TowId values.
constexpr int MaksIdWPartii = 255;
const char* const TytulOperacji = "Operacje grupowe";
const char* const Pomyslnie = "Operacja zakończona pomyślnie";

}  // namespace

// Builds the select that ZaznaczoneWZapytaniu filters. warunek must be a where clause ending in a
// line break, since an "and" line may follow it. With 255 marked, the ids go into an in-list. With
// 256 or more, only warunek narrows the query, and the marked ones are picked out in memory. Rows
// come ordered by TowId.
std::string SqlPotrzebyZmianyGrupowej(const std::string& warunek, TQelSetOfIntegers* zaznaczone) {
  std::string Sql = "select TowId from Towar\r\n" + warunek;
  if (zaznaczone->GetCount() < 256) Sql += "and   TowId in (\r\n" + ListaLiczbNaTekst(zaznaczone, 1, 16) + ")\r\n";
  return Sql + "order by TowId";
}

// ustaw must be a set clause ending in a line break, because the where line is appended directly
// after it.
std::string SqlZmianyGrupowej(const std::string& ustaw, TQelSetOfIntegers* partia) {
  return "update Towar\r\n" + ustaw + "where TowId in (\r\n" + ListaLiczbNaTekst(partia, 1, 16) + ")\r\n";
}

// Stamps ZmianaIstotna with the database time on the SklepFlagi rows of the batch's products.
std::string SqlFlagSklepowZmianyGrupowej(TQelSetOfIntegers* partia) {
  return "update SklepFlagi set ZmianaIstotna = getdate()\r\nwhere TowId in (\r\n" + ListaLiczbNaTekst(partia, 1, 16) +
         ")\r\n";
}

// Built only on first use; the early return keeps later selections from adding duplicate items.
// The popup is owned by the list, and each item is owned by the popup. The table pairs each item
// field with its name, caption and handler, and the loop stores every new item in its field.
void TDmHLVListaTowarow::UtworzMenuAkcjiGrupowych() {
  if (PopMenAkcjeGrupowe) return;
  PopMenAkcjeGrupowe = new TPopupMenu(this);
  PopMenAkcjeGrupowe->SetName("PopMenAkcjeGrupowe");
  PopMenAkcjeGrupowe->AutoPopup = false;
  struct {
    TMenuItem** Pole;
    const char* Nazwa;
    const char* Tytul;
    void (TDmHLVListaTowarow::*Klik)(TObject*);
  } const Pozycje[] = {
      {&PMIAkcjaGrupowaZmianaAsortymentu, "PMIAkcjaGrupowaZmianaAsortymentu", "Zmiana &asortymentu",
       &TDmHLVListaTowarow::PMIAkcjaGrupowaZmianaAsortymentuClick},
      {&PMIAkcjaGrupowaZmianaKategorii, "PMIAkcjaGrupowaZmianaKategorii", "Zmiana &kategorii",
       &TDmHLVListaTowarow::PMIAkcjaGrupowaZmianaKategoriiClick},
      {&PMIAkcjaGrupowaZmianaParametru, "PMIAkcjaGrupowaZmianaParametru", "Zmiana &wartości jednego parametru",
       &TDmHLVListaTowarow::PMIAkcjaGrupowaZmianaParametruClick},
      {&PMIAkcjaGrupowaMarzaRabatNarzut, "PMIAkcjaGrupowaMarzaRabatNarzut",
       "Ustalenie &marż / przeliczenie cen sprzedaży", &TDmHLVListaTowarow::PMIAkcjaGrupowaMarzaRabatNarzutClick},
      {&PMIAkcjaGrupowaZmianaStawkiVAT, "PMIAkcjaGrupowaZmianaStawkiVAT", "Zmiana stawki &VAT",
       &TDmHLVListaTowarow::PMIAkcjaGrupowaZmianaStawkiVATClick},
      {&PMIAkcjaGrupowaZmianaDrukarkiKuchennej, "PMIAkcjaGrupowaZmianaDrukarkiKuchennej",
       "Wybór &drukarki kuchennej", &TDmHLVListaTowarow::PMIAkcjaGrupowaZmianaDrukarkiKuchennejClick},
      {&PMIAkcjaGrupowaZmianaProfiluPrtMag, "PMIAkcjaGrupowaZmianaProfiluPrtMag",
       "Zmiana &profilu obsługi partii towarów", &TDmHLVListaTowarow::PMIAkcjaGrupowaZmianaProfiluPrtMagClick},
      {&PMIAkcjaGrupowaUkrycNaKasie, "PMIAkcjaGrupowaUkrycNaKasie", "&Ukryć towary na Torsk 7",
       &TDmHLVListaTowarow::PMIAkcjaGrupowaUkrycNaKasieClick},
      {&PMIAkcjaGrupowaKlonowanie, "PMIAkcjaGrupowaKlonowanie", "K&lonowanie kartotek do wzorców przesunięć",
       &TDmHLVListaTowarow::PMIAkcjaGrupowaKlonowanieClick},
      {&PMIAkcjaGrupowaDodRabatNaKasach, "PMIAkcjaGrupowaDodRabatNaKasach", "Zmiana &rabatów na kasach",
       &TDmHLVListaTowarow::PMIAkcjaGrupowaDodRabatNaKasachClick},
  };
  for (const auto& P : Pozycje) {
    auto* M = new TMenuItem(PopMenAkcjeGrupowe);
    M->SetName(P.Nazwa);
    M->Caption = P.Tytul;
    auto Klik = P.Klik;
    // Klik is copied out of the table entry because the lambda outlives the local array that P
    // refers to.
    M->OnClick = [this, Klik](TObject* S) { (this->*Klik)(S); };
    PopMenAkcjeGrupowe->Items()->Add(M);
    *P.Pole = M;
  }
}

// Returns false on this path, so the marked rows are not taken as a selection; the menu is the
// result. Outside multi-choice mode (Tryb 5), or for other window kinds, the base decides. In
// multi-choice mode a window of kind 2 refuses outright.
bool TDmHLVListaTowarow::ZatwierdzWybor(TFmHLVWykazElementow* okno, TQelSetOfCoords* wybor) {
  const bool WieleWybor = okno && okno->Tryb == 5;
  if (WieleWybor && FRodzajOkna == 2) return false;
  if (!WieleWybor || FRodzajOkna != 1) return TDmHLVListaElementow::ZatwierdzWybor(okno, wybor);
  FOknoWykazu = okno;
  FZaznaczone.Clear();
  FPierwszyZaznaczony = -1;
  // Only entries whose first value is -1 are taken, and their second value is added as a product
  // id.
  for (int i = 0, S = 0, E = 0; i < wybor->GetCount(); ++i)
    if (wybor->GetValues(i, S, E) && S == -1) FZaznaczone.Add(E);
  if (FZaznaczone.GetIsEmpty()) {
    Application->MessageBox("Nic nie zaznaczono", TytulOperacji, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  {
    // Walks the rows in list order and stops at the first marked one, then goes back to the saved
    // position when there was one. If no marked row is found, FPierwszyZaznaczony stays -1.
    const int Pozycja = GetPozycja();
    TScrollUpdateGuard Przewijanie(Query);
    for (int i = 0, N = GetLiczbaElementow(); i < N && FPierwszyZaznaczony < 0; ++i) {
      SetPozycja(i);
      int S = 0, E = 0;
      if (GetIdentyfikatory(S, E) && S == -1 && FZaznaczone.Contains(E)) FPierwszyZaznaczony = E;
    }
    if (Pozycja >= 0) SetPozycja(Pozycja);
  }
  UtworzMenuAkcjiGrupowych();
  // The menu is rebuilt only once but re-enabled on every selection, because rights and settings
  // may change between calls.
  const bool Prawo11 = Wykazy->BazaDanych->GetUprawnienia().test(PrawoZmianTowarow);
  PMIAkcjaGrupowaZmianaAsortymentu->Enabled = Prawo11;
  PMIAkcjaGrupowaZmianaKategorii->Enabled = Prawo11;
  PMIAkcjaGrupowaUkrycNaKasie->Enabled = Prawo11;
  PMIAkcjaGrupowaZmianaParametru->Enabled = Prawo11;
  PMIAkcjaGrupowaMarzaRabatNarzut->Enabled = Prawo11;
  PMIAkcjaGrupowaZmianaStawkiVAT->Enabled = Prawo11;
  PMIAkcjaGrupowaDodRabatNaKasach->Enabled = Prawo11;
  PMIAkcjaGrupowaZmianaDrukarkiKuchennej->Visible = true;
  PMIAkcjaGrupowaZmianaDrukarkiKuchennej->Enabled = Prawo11;
  // The lot-profile item is shown only when CzyUpgrade117 holds, and is enabled only if it is
  // shown and the user has PrawoZmianTowarow.
  PMIAkcjaGrupowaZmianaProfiluPrtMag->Visible = Wykazy->CzyUpgrade117();
  PMIAkcjaGrupowaZmianaProfiluPrtMag->Enabled = PMIAkcjaGrupowaZmianaProfiluPrtMag->Visible && Prawo11;
  // Cloning needs both rights and permission to create product cards. Inside a shop network it
  // also needs no block on the transfer templates; outside one, that check is skipped.
  bool Klonowanie = Prawo11 && Wykazy->BazaDanych->GetUprawnienia().test(PrawoWzorcow);
  if (Klonowanie) Klonowanie = CzyMoznaZakladacKartotekiTowarow(Wykazy, PobierzSpecjalneBlokadyWSklepie());
  if (Klonowanie) {
    int Nr = 0, Ile = 0;
    if (Wykazy->CzySklepWSieci(Nr, Ile, false))
      Klonowanie = !HLVUsluga<THLVUslugiDokumentowWykazuTowarow>().BlokadaWzorcowPrzesuniec(Wykazy);
  }
  PMIAkcjaGrupowaKlonowanie->Enabled = Klonowanie;
  // With no OK button on the status bar, no menu appears.
  if (TMStatusButton* Ok = okno->StatBar->FindButton("OK")) Ok->DoPopupMenu(PopMenAkcjeGrupowe);
  return false;
}

// Adds to wynik each queried TowId that is also in FZaznaczone, in query order. The query is read
// forward only and is freed on return.
void TDmHLVListaTowarow::ZaznaczoneWZapytaniu(const std::string& sql, TQelSetOfIntegers& wynik) {
  auto Q = std::make_unique<TKMQuery>(nullptr);
  Wykazy->BazaDanych->PowiazQuery(Q.get());
  Q->SetForwardOnly(true);
  Q->GetSQL()->SetText(sql);
  Q->Open();
  for (; !Q->Eof(); Q->Next()) {
    const int Id = Q->FieldByName("TowId")->GetAsInteger();
    if (FZaznaczone.Contains(Id)) wynik.Add(Id);
  }
}

// Resets the progress texts first, so an empty marking still leaves a clean window. Example: with
// 10 marked, 3 needing the change, it shows "Zmiana potrzebna dla 3 z zaznaczonych 10".
void TDmHLVListaTowarow::ZmianaGrupowa(TFmHLVProgress* okno, const std::string& tytul, const std::string& warunek,
                                       const std::string& ustaw, bool flagiSklepow) {
  UstawProgressTekst1(okno, tytul);
  UstawProgressTekst2(okno, "");
  UstawProgressTekst3(okno, "");
  UstawProgress(okno, -1);
  if (FZaznaczone.GetIsEmpty()) return;
  UstawProgressTekst2(okno, "Analiza potrzeb...");
  THLVBazaDanych* B = Wykazy->BazaDanych;
  TQelSetOfIntegers Potrzebne(100);
  ZaznaczoneWZapytaniu(SqlPotrzebyZmianyGrupowej(warunek, &FZaznaczone), Potrzebne);
  const int Ile = Potrzebne.GetCount();
  UstawProgressTekst2(okno, "Zmiana potrzebna dla " + IntToStr(Ile) + " z zaznaczonych " +
                                IntToStr(FZaznaczone.GetCount()));
  // An abort ends the run between batches; the progress window reports it.
  if (CzyPrzerwac(okno)) return;
  Sleep(100);
  // Example with 600 needed ids: batches hold 0–254, 255–509 and 510–599, and the third line reads
  // 255, 510, then 600 of 600. An abort stops before the next batch, so earlier batches keep their
  // changes.
  for (int Od = 0; Od < Ile; Od += MaksIdWPartii) {
    if (CzyPrzerwac(okno)) return;
    TQelSetOfIntegers Partia(MaksIdWPartii);
    for (int i = Od; i < std::min(Ile, Od + MaksIdWPartii); ++i) Partia.Add(Potrzebne.GetValues(i));
    // A batch's product update and its SklepFlagi stamp go through one WlasnaTransakcja call.
    WlasnaTransakcja(B, [&] {
      B->ExecSQL(SqlZmianyGrupowej(ustaw, &Partia));
      if (flagiSklepow) B->ExecSQL(SqlFlagSklepowZmianyGrupowej(&Partia));
    });
    UstawProgressTekst3(okno, "Gotowe dla: " + IntToStr(Od + Partia.GetCount()) + " z " + IntToStr(Ile));
    Sleep(100);
  }
}

namespace {

// The count that CzyCentralaSieci fills is discarded; only its yes/no answer decides whether shop
// flags are stamped.
bool CzyCentrala(TDmHLVWDWykazy* W) {
  int Ile = 0;
  return W->CzyCentralaSieci(Ile, false);
}

}  // namespace

void TDmHLVListaTowarow::PrzenoszenieDoAsortymentu(TFmHLVProgress* okno) {
  // A product without an assortment needs the move as much as one in
  // another assortment.
  ZmianaGrupowa(okno, "Przenoszenie towarów do asortymentu",
                "where ((AsId is null) or (AsId <> " + IntToStr(FNowyAsId) + "))\r\n",
                "set AsId = " + IntToStr(FNowyAsId) + ", Zmiana = getdate(), ZmianaIstotna = getdate()\r\n",
                CzyCentrala(Wykazy));
}

// Like the asortyment move: a null KatId also counts as needing the change.
void TDmHLVListaTowarow::PrzenoszenieDoKategorii(TFmHLVProgress* okno) {
  ZmianaGrupowa(okno, "Przenoszenie towarów do kategorii",
                "where ((KatId is null) or (KatId <> " + IntToStr(FNowaKatId) + "))\r\n",
                "set KatId = " + IntToStr(FNowaKatId) + ", Zmiana = getdate(), ZmianaIstotna = getdate()\r\n",
                CzyCentrala(Wykazy));
}

// The hiding flag is never stamped in shop flags. Hiding selects rows whose flag is not 1, or is
// null. Unhiding selects only rows equal to 1 and sets them to 0.
void TDmHLVListaTowarow::ZmianaUkryciaNaKasach(TFmHLVProgress* okno) {
  ZmianaGrupowa(okno, "Zmiana parametru: ukryć na Torsk 7",
                FUkrywac ? "where (UkrycNaKasie <> 1 or UkrycNaKasie is null)\r\n" : "where UkrycNaKasie = 1\r\n",
                std::string("set UkrycNaKasie = ") + (FUkrywac ? "1 " : "0 ") +
                    ", Zmiana = getdate(), ZmianaIstotna = getdate()\r\n",
                false);
}

namespace {

// Runs a batch body behind the progress window and reports its end.
void WykonajZmianeGrupowa(TDmHLVListaTowarow* L, void (TDmHLVListaTowarow::*Cialo)(TFmHLVProgress*),
                          const char* Tytul, const char* Przerwano) {
  // The member body is bound to L. A true result from WykonajZPostepem shows the success box;
  // otherwise the caller's abort text is shown as a warning.
  if (WykonajZPostepem(L->Wykazy, true, nullptr, [L, Cialo](TFmHLVProgress* P) { (L->*Cialo)(P); }))
    Application->MessageBox(Pomyslnie, Tytul, MB_OK | MB_ICONINFORMATION);
  else
    Application->MessageBox(Przerwano, Tytul, MB_OK | MB_ICONWARNING);
}

// Handlers test the right again when clicked, not only when the menu is enabled.
bool Prawo11(TDmHLVListaTowarow* L) { return L->Wykazy->BazaDanych->GetUprawnienia().test(PrawoZmianTowarow); }

}  // namespace

// The picker is made once and kept, and IdDoUstawienia opens it on the last choice next time. A
// cancel or negative id clears FNowyAsId and changes nothing. The question defaults to No. The
// list window is refreshed after the run whether it finished or was aborted.
void TDmHLVListaTowarow::PMIAkcjaGrupowaZmianaAsortymentuClick(TObject*) {
  if (!Prawo11(this)) return;
  if (!FListaAsortymentow) {
    FListaAsortymentow = TDmHLVWDBase::Utworz<TDmHLVListaAsortymentow>(false, Wykazy);
    FListaAsortymentow->ZBezPodasortymentow = false;
  }
  int Id = -1;
  if (!FListaAsortymentow->WybierzJeden(nullptr, &Id) || Id < 0) {
    FNowyAsId = -1;
    return;
  }
  FNowyAsId = Id;
  FListaAsortymentow->IdDoUstawienia = Id;
  bool MaPodasortymenty = false;
  std::string Nazwa;
  const std::string Sciezka = PelnaNazwaAsortymentu(Wykazy, Id, MaPodasortymenty, Nazwa);
  const char* Tytul = "Przenoszenie towarów do asortymentu";
  if (Application->MessageBox("Zaznaczono towarów: " + IntToStr(FZaznaczone.GetCount()) + ".\r\n" +
                                  "Czy wszystkie te towary przenieść teraz do asortymentu\r\n" + "[id = " +
                                  IntToStr(Id) + "] " + Sciezka + " ?",
                              Tytul, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
    return;
  Wykazy->BazaDanych->WeryfikacjaHaslaPrzedOperacjaSerwisowa(3);
  WykonajZmianeGrupowa(this, &TDmHLVListaTowarow::PrzenoszenieDoAsortymentu, Tytul,
                       "Operacja została przerwana.\r\nMogła zostać przeniesiona tylko część towarów.");
  FOknoWykazu->Odswiez(true);
}

void TDmHLVListaTowarow::PMIAkcjaGrupowaZmianaKategoriiClick(TObject*) {
  if (!Prawo11(this)) return;
  if (!FListaKategorii) FListaKategorii = TDmHLVWDBase::Utworz<TDmHLVListaKategorii>(false, Wykazy);
  int Id = -1;
  if (!FListaKategorii->WybierzJeden(nullptr, &Id) || Id < 0) {
    FNowaKatId = -1;
    return;
  }
  FNowaKatId = Id;
  FListaKategorii->IdDoUstawienia = Id;
  const std::string Nazwa =
      FListaKategorii->UstawSieNaElemencie(Id, -1) ? FListaKategorii->GetOpisBiezacego() : std::string("???");
  const char* Tytul = "Przenoszenie towarów do kategorii";
  if (Application->MessageBox("Zaznaczono towarów: " + IntToStr(FZaznaczone.GetCount()) + ".\r\n" +
                                  "Czy wszystkie te towary przenieść teraz do kategorii\r\n" + "[id = " +
                                  IntToStr(Id) + "] " + Nazwa + " ?",
                              Tytul, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
    return;
  Wykazy->BazaDanych->WeryfikacjaHaslaPrzedOperacjaSerwisowa(3);
  WykonajZmianeGrupowa(this, &TDmHLVListaTowarow::PrzenoszenieDoKategorii, Tytul,
                       "Operacja została przerwana.\r\nMogła zostać przeniesiona tylko część towarów.");
  FOknoWykazu->Odswiez(true);
}

void TDmHLVListaTowarow::PMIAkcjaGrupowaUkrycNaKasieClick(TObject*) {
  if (!Prawo11(this)) return;
  const char* Tytul = "Zmiana parametru: ukryć na kasach";
  // Yes hides the marked products, No unhides them, and Cancel or closing the box leaves
  // everything as it was.
  const int Odp = Application->MessageBox(
      "Zaznaczono towarów: " + IntToStr(FZaznaczone.GetCount()) + ".\r\n" +
          "Czy zmienić ustawienie parametru \"ukryć na Torsk 7\":\r\n\r\n" +
          " TAK - ukrywać wybrane towary na kasach\r\n" +
          " NIE - wyłączyć ukrywanie wybranych towarów na kasach\r\n" + " ANULUJ - anulowanie operacji\r\n",
      Tytul, MB_YESNOCANCEL | MB_ICONQUESTION);
  if (Odp != IDYES && Odp != IDNO) return;
  Wykazy->BazaDanych->WeryfikacjaHaslaPrzedOperacjaSerwisowa(3);
  FUkrywac = Odp == IDYES;
  WykonajZmianeGrupowa(this, &TDmHLVListaTowarow::ZmianaUkryciaNaKasach, Tytul,
                       "Operacja została przerwana.\r\nParametr mógł zostać zmieniony tylko dla części towarów.");
  FOknoWykazu->Odswiez(true);
}

void TDmHLVListaTowarow::PMIAkcjaGrupowaKlonowanieClick(TObject*) {
  const auto& U = Wykazy->BazaDanych->GetUprawnienia();
  if (!U.test(PrawoZmianTowarow) || !U.test(PrawoWzorcow)) return;
  auto& Dokumenty = HLVUsluga<THLVUslugiDokumentowWykazuTowarow>();
  // The cloning dialog fills FRabatKlonow, which starts at 0 for each run. The service then
  // receives the list itself rather than the id set.
  FRabatKlonow = 0;
  if (!ParametryKlonowaniaTowarow(FRabatKlonow, FZaznaczone.GetCount())) return;
  Wykazy->BazaDanych->WeryfikacjaHaslaPrzedOperacjaSerwisowa(3);
  if (WykonajZPostepem(Wykazy, true, nullptr,
                       [this, &Dokumenty](TFmHLVProgress* P) { Dokumenty.KlonowanieKartotek(this, P); }))
    Application->MessageBox(Pomyslnie, "Klonowanie kartotek", MB_OK | MB_ICONINFORMATION);
  else
    Application->MessageBox(
        "Operacja została przerwana.\r\nMogła zostać sklonowana tylko część zaznaczonych kartotek towarów.",
        "Klonowanie kartotek", MB_OK | MB_ICONWARNING);
  FOknoWykazu->Odswiez(true);
}

void TDmHLVListaTowarow::PMIAkcjaGrupowaZmianaParametruClick(TObject*) {
  if (!Prawo11(this)) return;
  if (!FListaParametrow) FListaParametrow = TDmHLVWDBase::Utworz<TDmHLVListaParametrow>(false, Wykazy);
  int Id = -1;
  // Unlike the asortyment and kategoria pickers, a cancel here keeps FParId, so the picker reopens
  // on the last parameter chosen.
  FListaParametrow->IdDoUstawienia = FParId;
  if (!FListaParametrow->WybierzJeden(nullptr, &Id) || Id < 0) return;
  FParId = Id;
  auto P = TDmHLVWDBase::Utworz<TDmHLVParametr>(Wykazy);
  P->Wczytaj(Id);
  if (WykonajGrupowaZmianeWartosciParametru(Wykazy, &FZaznaczone, P.get())) FOknoWykazu->Odswiez(true);
}

// The window is refreshed only when the margin operation reports a change.
void TDmHLVListaTowarow::PMIAkcjaGrupowaMarzaRabatNarzutClick(TObject*) {
  if (Prawo11(this) && WykonajGrupoweNarzucanieMarzy(Wykazy, &FZaznaczone))
    FOknoWykazu->Odswiez(true);
}

void TDmHLVListaTowarow::PMIAkcjaGrupowaZmianaStawkiVATClick(TObject*) {
  // The dialog offers the old rate of the product the user stands on; the
  // first marked one stands in only when that row is not marked.
  int Biezacy = FPierwszyZaznaczony, S = 0, E = 0;
  // With no current row, or an unmarked one, Biezacy keeps the first marked id. That id is -1 if
  // the walk in ZatwierdzWybor found no marked row.
  if (GetPozycja() >= 0 && GetIdentyfikatory(S, E) && S == -1 && FZaznaczone.Contains(E)) Biezacy = E;
  if (Prawo11(this) && WykonajGrupowaZmianeStawkiVAT(Wykazy, &FZaznaczone, Biezacy))
    FOknoWykazu->Odswiez(true);
}

// The dialog is seeded from the first marked product in list order, not from the current row.
void TDmHLVListaTowarow::PMIAkcjaGrupowaZmianaDrukarkiKuchennejClick(TObject*) {
  if (Prawo11(this) && GrupowaZmianaDrukarkiKuchennej(Wykazy, &FZaznaczone, FPierwszyZaznaczony))
    FOknoWykazu->Odswiez(true);
}

// CzyUpgrade117 is checked again here, as well as the menu item being hidden.
void TDmHLVListaTowarow::PMIAkcjaGrupowaZmianaProfiluPrtMagClick(TObject*) {
  if (Prawo11(this) && Wykazy->CzyUpgrade117() &&
      GrupowaZmianaProfiluPrtMag(Wykazy, &FZaznaczone, FPierwszyZaznaczony))
    FOknoWykazu->Odswiez(true);
}

// The window is refreshed only when the cash-desk discount change reports success.
void TDmHLVListaTowarow::PMIAkcjaGrupowaDodRabatNaKasachClick(TObject*) {
  if (Prawo11(this) && GrupowaZmianaRabatowNaKasach(Wykazy, &FZaznaczone))
    FOknoWykazu->Odswiez(true);
}
