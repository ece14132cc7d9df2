/*
 * Drives the product list window over a real database through window helpers. It checks buttons,
 * filters kept in the registry, captions, column sets, search, code colouring, the assortment
 * tree's delayed refresh and group operations. The fixture points the user registry at a temporary
 * directory, loads the products, makes sleeping return at once and creates one list L with rights
 * 11 and 26. Each test writes registry values first, then opens the window with ZOknemTowarow and
 * a handler that runs while the window is open. Answers to messages, menus and dialogs are queued
 * before the click that asks for them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/DateTime.h"
#include "tests/backoffice/db/LoginScript.h"
#include "tests/backoffice/db/MessageBoxAnswers.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/ListaTowarowTestUtil.h"
#include "tests/backoffice/dictionaries/OknaKontrahentowTestUtil.h"
#include "tests/backoffice/dictionaries/OknaTowarowTestUtil.h"
#include "tests/support/TestEnv.h"

namespace {

using Linie = std::vector<std::string>;

struct WykazTowarow : ::testing::Test, hlvtest::SlownikiNaBazie {
  hlvtest::TempDir Dir;
  std::unique_ptr<TDmHLVListaTowarow> L;
  WykazTowarow() {
    // Set before the list is created, so that every registry read goes to the empty temporary
    // store.
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
    hlvtest::WczytajListeTowarow(*this);
    // A sleep hook that returns at once makes any sleeping call in the window instant. The
    // destructor clears it with nullptr.
    SetSleepFunction([](uint32_t) {});
    hlvtest::StanBazy(B).StrategiaLadowania() = 0;
    L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, M.get());
    Prawa({11, 26});
  }
  ~WykazTowarow() override {
    // L is destroyed first, while the sleep hook and the registry redirect are still in place.
    L.reset();
    SetSleepFunction(nullptr);
    unsetenv("HLV_REGISTRY_USER");
  }
  void Prawa(std::initializer_list<int> Nr) {
    // All rights are cleared first, so the list given is the complete set. Prawa({26}), for
    // example, drops right 11.
    hlvtest::StanBazy(B).Uprawnienia().reset();
    for (int N : Nr) hlvtest::StanBazy(B).Uprawnienia().set(N);
  }
  void Parametr(short n, int Wartosc) { M->ParametrKonfiguracji(n, true)->SetAsInteger(Wartosc); }
  // Three hundred more products, spread over the three assortments.
  void Dokup() {
    // Inserts ids 1000 to 1299. AsId cycles through 11, 12 and 13. Ids divisible by 17 are
    // inactive (1003 = 17·59 is the first), and ids divisible by 29 get TypTowaru 2 (1015 is the
    // first). The code for 1005 is "59001005", and its price is 1005 × 0.37 = 371.85.
    W.Sql->Exec(
        "insert into Towar (TowId, Nazwa, Kod, AsId, KatId, JMId, Aktywny, Stawka, CenaDet, PoziomCen, TypTowaru) "
        "overriding system value select g, 'Towar numer ' || g, '59' || lpad(g::text, 6, '0'), 11 + g % 3, 21, 31, "
        "case when g % 17 = 0 then 0 else 1 end, 2300, g * 0.37, g % 2, case when g % 29 = 0 then 2 else 0 end "
        "from generate_series(1000, 1299) g");
  }
};

TEST_F(WykazTowarow, TheStatusButtonsOfBrowsingAndOfAGroupPick) {
  // "i:0" stores the integer 0 under DrzewkoZLewej, which opens the window without the assortment
  // tree on the left.
  hlvtest::ZapiszWartoscWykazu("Towary", "DrzewkoZLewej", "i:0");
  hlvtest::ZOknemTowarow(L.get(), 0, [&](hlvtest::OknoTowarow& O) {
    O.UstawId(1);  // active, sent to devices
    const Linie Jest = O.Przyciski();
    // Each line is the button's name, caption and shortcut, then two flags. The last flag is "-"
    // where a button is disabled, as the Ins line notes for a missing right.
    const Linie Ma = {
                                 "PrevCtrl|Poprz. pole||-|+",
                                 "NextCtrl|Nast. pole||-|+",
                                 "Enter|Enter||-|+",
                                 "CtrlEnter|CtrlEnter||-|+",
                                 "OK|OK||-|+",
                                 "EtykietaSys|EtykietaSys||-|-",
                                 "Wszystko|Wszystko||-|-",
                                 "Anuluj|Powrót||+|+",
                                 "PrzeniesTen|Przenieś||-|-",
                                 "PrzeniesTu|Przenieś tu||-|-",
                                 "NastepnyZnaleziony|Następny||-|-",
                                 "PoprzedniZnaleziony|Poprzedni||-|-",
                                 "Drukuj|Drukuj||+|+",
                                 "Ins|Dodaj||+|-",  // no right 12 to create product cards
                                 "Klonuj|Klonuj||+|-",
                                 "Del|Usuń||+|+",
                                 "Szczegoly|Szczegóły|F7, Enter|+|+",
                                 "Magazyn|Magazyn||+|+",
                                 "Parametry|Parametry||+|+",
                                 "Odswiez|Odśwież||-|+",
                                 "Kontekst|Kontekst||+|+",
                                 "KontekstPKWiU|PKWiU||+|+",
                                 "Kolumny|Ustawienia||+|+",
                                 "FiltrAsortyment|Asortyment||-|+",
                                 "FiltrCentralne|FiltrCentralne||-|-",
                                 "FiltrStawka|Stawka||-|+",
                                 "FiltrStatusy|Status towaru||-|+",
                                 "FiltrTpT|Typy towarów||-|+",
                                 "FiltrDostawca|Dostawca||-|-",
                                 "FiltrGrupa|FiltrGrupa||-|-",
                                 "FiltrProducent|FiltrProducent||-|+",
                                 "FiltrArtykul|FiltrArtykul||-|-",
                                 "BezPodasortymentow|BezPodasortymentow||-|+",
                                 "ZmienWyslijNaKasy|Nie wysyłaj na kasy||+|+",
                                 "Kasuj|Kasuj|Del|-|+",
                                 "FiltrUkrycNaKasie|Ukryć na kasie||-|+",
                             };
    // The size is asserted first, so the loop cannot index past the end of Jest.
    ASSERT_EQ(Jest.size(), Ma.size());
    for (size_t i = 0; i < Ma.size(); ++i) EXPECT_EQ(Jest[i], Ma[i]);
  });
  // A group-operation pick names the marked count on OK; Enter presses OK
  // only while exactly the current row is marked.
  L->FRodzajOkna = 1;
  hlvtest::ZOknemTowarow(L.get(), 5, [&](hlvtest::OknoTowarow& O) {
    O.Ustaw(0);
    Linie P = O.Przyciski();
    // Indexes 4 and 33 depend on the button order listed above. In a group pick, OK's caption
    // counts the marked rows, here 0.
    EXPECT_EQ(P[4], "OK|Wykonaj dla zaznaczonych 0...||+|-");
    EXPECT_EQ(P[33], "ZmienWyslijNaKasy|Wysyłaj na urządzenia||-|-");
    O.Klik("Enter");
  });
}

TEST_F(WykazTowarow, DelClearsTheFocusedProducerFilterInsteadOfDeletingAProduct) {
  hlvtest::ZapiszWartoscWykazu("Towary", "DrzewkoZLewej", "i:0");
  // A producer filter set before opening shows that contractor's name, "Piekarnia", in the edit.
  L->FProducent = 501;
  hlvtest::ZOknemTowarow(L.get(), 0, [&](hlvtest::OknoTowarow& O) {
    EXPECT_EQ(O.Tekst("EdFiltrProducent"), "Piekarnia");
    const int Przed = O.Wierszy();
    const int Usuniete = Liczba("select count(*) from Towar where Aktywny = 0");
    // The producer filter in force: no adding, deleting or restoring.
    Linie P = O.Przyciski();
    EXPECT_EQ(P[15], "Del|Usuń||-|-");
    EXPECT_EQ(P[34], "Kasuj|Kasuj|Del|-|+");
    // Focusing the filter edit moves the Del shortcut label from Kasuj to Usuń. Usuń stays
    // disabled, and Kasuj, still enabled, clears the producer.
    O.Aktywuj("EdFiltrProducent");
    P = O.Przyciski();
    EXPECT_EQ(P[15], "Del|Usuń|Del|-|-");
    EXPECT_EQ(P[34], "Kasuj|Kasuj||-|+");
    EXPECT_TRUE(O.Klik("Kasuj"));
    EXPECT_EQ(L->FProducent, -1);
    EXPECT_EQ(O.Tekst("EdFiltrProducent"), "<bez filtrowania>");
    // Clearing the filter shows more rows, and the inactive count is unchanged, so no product was
    // deleted.
    EXPECT_GT(O.Wierszy(), Przed);
    EXPECT_EQ(Liczba("select count(*) from Towar where Aktywny = 0"), Usuniete);
  });
}

TEST_F(WykazTowarow, SendingToDevicesAsksThenSwitchesTheCurrentProduct) {
  hlvtest::ZapiszWartoscWykazu("Towary", "DrzewkoZLewej", "i:0");
  hlvtest::ZOknemTowarow(L.get(), 0, [&](hlvtest::OknoTowarow& O) {
    O.UstawId(2);  // PoziomCen 1: not sent
    // The answer 7 (No) leaves PoziomCen at 1. The answer 6 (Yes) sets it to 0 and records one
    // change entry of kind 218 for product 2.
    hlvtest::AnswerMessageBox(7);
    EXPECT_TRUE(O.Klik("ZmienWyslijNaKasy"));
    EXPECT_EQ(hlvtest::LastMessageBoxText(), "Czy na pewno włączyć opcję 'wysyłaj na urządzenia' ?");
    EXPECT_EQ(Liczba("select count(*) from Towar where TowId = 2 and PoziomCen = 1"), 1);
    hlvtest::AnswerMessageBox(6);
    EXPECT_TRUE(O.Klik("ZmienWyslijNaKasy"));
    EXPECT_EQ(Liczba("select count(*) from Towar where TowId = 2 and PoziomCen = 0"), 1);
    EXPECT_EQ(Zmiany(218, 2), 1);
    // Without right 11 the button is off and the key does nothing.
    Prawa({26});
    EXPECT_FALSE(O.Klik("ZmienWyslijNaKasy"));
  });
}

TEST_F(WykazTowarow, FilterSettingsGoThroughTheRegistryWithTheirNamesAndTypes) {
  Parametr(54, 1);
  hlvtest::ZapiszWartoscWykazu("Towary", "DrzewkoZLewej", "i:0");
  // The "s:" prefix stores a string and "i:" stores an integer. UkrycNaKasie holds a string where
  // an integer is read, so the filter keeps its default of 0.
  hlvtest::ZapiszWartoscWykazu("Towary", "Status", "s:Usunięte ");
  hlvtest::ZapiszWartoscWykazu("Towary", "FiltrUslugi", "i:0");
  hlvtest::ZapiszWartoscWykazu("Towary", "UkrycNaKasie", "s:1");  // not an integer: left alone
  hlvtest::ZOknemTowarow(L.get(), 0, [&](hlvtest::OknoTowarow& O) {
    EXPECT_EQ(L->PobierzTrybListy(), 9);
    EXPECT_FALSE(L->FTypyTowarow.test(2));
    EXPECT_EQ(L->FUkrycNaKasie, 0);
    // Without purchase prices for every price the box has nine items.
    const Linie Pozycje = O.Pozycje("CbFiltrStatusy");
    ASSERT_EQ(Pozycje.size(), 9u);
    EXPECT_EQ(Pozycje[5], "w promocji ceny zakupu");
    // Box index and list mode differ: mode 9 shows at position 7. Choosing item 2 then gives mode
    // 2.
    EXPECT_EQ(O.Pozycja("CbFiltrStatusy"), 7);
    EXPECT_FALSE(O.DrzewkoZLewej());
    O.Wybierz("CbFiltrStatusy", 2);
    EXPECT_EQ(L->PobierzTrybListy(), 2);
    O.Wybierz("CbUkrycNaKasach", 1);
    EXPECT_EQ(L->FUkrycNaKasie, 1);
    EXPECT_EQ(O.Wierszy(), 1);  // product 3, the only hidden one
    O.Zamknij();
  });
  // The status is saved by name, not by index. The hide filter is rewritten as the integer 1,
  // replacing the string "1".
  EXPECT_EQ(hlvtest::WartoscWykazu("Towary", "Status"), "s:stan_zerowy");
  EXPECT_EQ(hlvtest::WartoscWykazu("Towary", "UkrycNaKasie"), "i:1");
  EXPECT_EQ(hlvtest::WartoscWykazu("Towary", "DrzewkoZLewej"), "i:0");
  EXPECT_EQ(hlvtest::WartoscWykazu("Towary", "FiltrUslugi"), "i:0");
  EXPECT_EQ(hlvtest::WartoscWykazu("Towary", "FiltrTowaryRedeptury"), "i:1");
  EXPECT_EQ(hlvtest::WartoscWykazu("Towary", "FiltrTowary"), "");
  // An empty result means the value was never written.
  EXPECT_EQ(hlvtest::WartoscWykazu("Towary", "Centralne"), "");  // neither shop nor head office

  // Read back by a new list; "Status" only with parameter 54, written always.
  L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, M.get());
  hlvtest::ZOknemTowarow(L.get(), 0, [&](hlvtest::OknoTowarow& O) {
    EXPECT_EQ(L->PobierzTrybListy(), 2);
    EXPECT_EQ(L->FUkrycNaKasie, 1);
    // Turning parameter 54 off while the window is open still saves Status on close. A list opened
    // later ignores the saved status and starts in mode 0.
    Parametr(54, 0);
    O.Wybierz("CbFiltrStatusy", 8);  // "wszystkie"
    O.Zamknij();
  });
  EXPECT_EQ(hlvtest::WartoscWykazu("Towary", "Status"), "s:wszystkie");
  L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, M.get());
  hlvtest::ZOknemTowarow(L.get(), 0, [&](hlvtest::OknoTowarow&) { EXPECT_EQ(L->PobierzTrybListy(), 0); });

  // An untyped value of another type fails the reading with the registry's error.
  Parametr(54, 1);
  hlvtest::ZapiszWartoscWykazu("Towary", "FiltrOpakowania", "s:1");
  L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, M.get());
  // A string where an integer is expected passes list creation, but opening the window throws.
  EXPECT_ANY_THROW(hlvtest::ZOknemTowarow(L.get(), 0, [&](hlvtest::OknoTowarow&) {}));
}

TEST_F(WykazTowarow, CaptionAndColumnsFollowTheListAndTheRights) {
  hlvtest::ZapiszWartoscWykazu("Towary", "DrzewkoZLewej", "i:0");
  L->FFiltrNazwy = "ch";
  L->FFiltrIndeksu2 = " 10. ";
  hlvtest::ZOknemTowarow(L.get(), 3, [&](hlvtest::OknoTowarow& O) {
    // The PKWiU fragment " 10. " is trimmed to "10." and followed by "...". The count equals the
    // rows shown.
    EXPECT_EQ(O.Tytul(), "Wybierz towary \"ch\" PKWiU: 10.... / znaleziono: " + std::to_string(O.Wierszy()));
    EXPECT_EQ(O.TytulKolumny("WartParam1"), "<parametr 1>");
    EXPECT_EQ(O.TytulKolumny("HurtRabat"), "Rab hurt zał.");
    // Margins may be shown without right 13, but are not computed.
    O.PokazKolumne("Marza", true);
    O.PokazKolumne("IloscZBlokada", true);
    O.PokazKolumne("MaxRabatZReki", true);
    // DostosujDoKolumn returns true when the column set changes and false when it does not.
    // Without right 13, bit 4 stays off even though the margin column is shown. Granting 11 and 13
    // sets bit 4 and clears bit 17.
    EXPECT_TRUE(O.DostosujDoKolumn());
    EXPECT_FALSE(L->FZbiorKolumn.test(4));
    EXPECT_TRUE(L->FZbiorKolumn.test(17));
    EXPECT_TRUE(L->FZbiorKolumn.test(29));
    EXPECT_TRUE(L->FZbiorKolumn.test(0));
    EXPECT_FALSE(O.DostosujDoKolumn());
    Prawa({11, 13});
    EXPECT_TRUE(O.DostosujDoKolumn());
    EXPECT_TRUE(L->FZbiorKolumn.test(4));
    EXPECT_FALSE(L->FZbiorKolumn.test(17));
  });
}

// The product buffer sorts by itself, so the search compares every typed
// character, those the database skips when it sorts (parameter 50) too.
TEST_F(WykazTowarow, TheSearchSkipsNoCharacterTheDatabaseSkipsWhenSorting) {
  W.Sql->Exec("update Towar set Nazwa = 'A-Z' where TowId = 1");
  // The database skip table holds "-", yet the buffer sorts by itself. So "a-" is kept whole and
  // lands on product 1, "A-Z".
  M->ParametrKonfiguracji(50, true)->SetAsString("-");
  L->SetPoleSortowania("Nazwa");
  L->SetSortowanieRosnace(true);
  hlvtest::ZOknemTowarow(L.get(), 1, [&](hlvtest::OknoTowarow& O) {
    EXPECT_EQ(O.Szukaj("a-"), "a-");
    EXPECT_EQ(L->GetBiezaceId(), 1);
  });
}

TEST_F(WykazTowarow, ACodeFoundAmongTheAdditionalOnesIsMarkedOnlyInTheCodeOrder) {
  hlvtest::ZapiszWartoscWykazu("Towary", "DrzewkoZLewej", "i:0");
  // The same window is reopened for each sort order, and Odswiez reloads it under the new order.
  for (const char* Sortowanie : {"Kod", "Nazwa"}) {
    hlvtest::ZOknemTowarow(L.get(), 0, [&](hlvtest::OknoTowarow& O) {
      L->SetPoleSortowania(Sortowanie);
      O.Klik("Odswiez");
      int Dodatkowe = 0;
      for (int W = 0; W < O.Wierszy(); ++W) {
        L->SetPozycja(W);
        TMField* K = L->Query->FieldByName("KtoryKod");
        // A non-null KtoryKod of 0 or more marks a row whose code came from an additional code.
        // Only those Kod cells get a background: 0xE7E7FF when not selected, 0x4F4F6F when
        // selected, and -1 otherwise. The Kod order shows two such rows and the Nazwa order shows
        // none.
        const bool ZDodatkowego = !K->GetIsNull() && K->GetAsInteger() >= 0;
        Dodatkowe += ZDodatkowego;
        EXPECT_EQ(O.KolorTla("Kod", W, false), ZDodatkowego ? 0xE7E7FF : -1) << Sortowanie << W;
        EXPECT_EQ(O.KolorTla("Kod", W, true), ZDodatkowego ? 0x4F4F6F : -1);
        EXPECT_EQ(O.KolorTla("Nazwa", W, false), -1);
      }
      EXPECT_EQ(Dodatkowe, std::string(Sortowanie) == "Kod" ? 2 : 0) << Sortowanie;
    });
  }
}

TEST_F(WykazTowarow, HeldArrowsInTheTreeRefreshOnceAndAChoiceAtOnce) {
  hlvtest::ZOknemTowarow(L.get(), 0, [&](hlvtest::OknoTowarow& O) {
    ASSERT_TRUE(O.DrzewkoZLewej());  // the default
    O.Aktywuj("GrAsortymenty");
    const int Na = O.Odswiezen();
    // The third argument is true for moves made with held arrows, which wait for a pause. At 900
    // ms only 600 ms have passed since the move at 300, so nothing refreshes. At 1001 ms a single
    // refresh applies the last node, 13.
    O.ZmianaWDrzewku(11, 2, true, 0);
    O.ZmianaWDrzewku(12, 2, true, 100);
    O.Tik(200);
    O.ZmianaWDrzewku(13, 2, true, 300);
    O.Tik(900);
    EXPECT_EQ(O.Odswiezen(), Na);
    EXPECT_EQ(L->FAsId, -1);
    O.Tik(1001);  // 700 ms after the last move
    EXPECT_EQ(O.Odswiezen(), Na + 1);
    EXPECT_EQ(L->FAsId, 13);
    O.Tik(1100);
    EXPECT_EQ(O.Odswiezen(), Na + 1);
    // An explicit choice applies at the next tick.
    O.ZmianaWDrzewku(11, 2, false, 2000);
    O.Tik(2100);
    EXPECT_EQ(L->FAsId, 11);
    EXPECT_EQ(O.Odswiezen(), Na + 2);
    // The root clears the filter; the same node again changes nothing.
    O.ZmianaWDrzewku(-1, 0, false, 3000);
    O.Tik(3100);
    EXPECT_EQ(L->FAsId, -1);
    O.ZmianaWDrzewku(-1, 0, false, 4000);
    O.Tik(4100);
    EXPECT_EQ(O.Odswiezen(), Na + 3);
    // Leaving the tree applies a pending change at once.
    O.Aktywuj("GrAsortymenty");
    O.ZmianaWDrzewku(12, 2, true, 5000);
    O.Aktywuj("GrDane");
    EXPECT_EQ(L->FAsId, 12);
  });
}

TEST_F(WykazTowarow, OkInAGroupPickOffersTheOperationsAndHidesTheMarkedOnTills) {
  hlvtest::ZapiszWartoscWykazu("Towary", "DrzewkoZLewej", "i:0");
  L->FRodzajOkna = 1;
  hlvtest::ZOknemTowarow(L.get(), 5, [&](hlvtest::OknoTowarow& O) {
    // Nothing marked: a message, and the window stays.
    hlvtest::AnswerMessageBox(1);
    // With nothing marked, confirming shows the message, which is answered 1, and the window stays
    // open.
    EXPECT_FALSE(O.Zatwierdz());
    EXPECT_EQ(hlvtest::LastMessageBoxText(), "Nic nie zaznaczono");
    for (int Id : {1, 2, 4}) O.Zaznacz(Id);
    Linie Menu;
    // Answers are queued in the order they are asked: the menu item, Yes to hide, OK to the
    // success message, then an empty service password. Menu records the offered items.
    hlvtest::OdpowiedzMenu("PMIAkcjaGrupowaUkrycNaKasie", &Menu);
    hlvtest::AnswerMessageBox(6);  // TAK: hide
    hlvtest::AnswerMessageBox(1);  // "Operacja zakończona pomyślnie"
    hlvtest::AnswerServicePasswordWindow({""});
    O.Klik("OK");
    EXPECT_EQ(hlvtest::LastMessageBoxText(), "Operacja zakończona pomyślnie");
    EXPECT_EQ(Menu, (Linie{"Zmiana &asortymentu|+|+", "Zmiana &kategorii|+|+",
                           "Zmiana &wartości jednego parametru|+|+",
                           "Ustalenie &marż / przeliczenie cen sprzedaży|+|+", "Zmiana stawki &VAT|+|+",
                           "Wybór &drukarki kuchennej|+|+", "Zmiana &profilu obsługi partii towarów|-|-",
                           "&Ukryć towary na Torsk 7|+|+", "K&lonowanie kartotek do wzorców przesunięć|+|-",
                           "Zmiana &rabatów na kasach|+|+"}));
    // Products 1, 2 and 4 are hidden now, and with product 3 already hidden the total is 4.
    EXPECT_EQ(Liczba("select count(*) from Towar where UkrycNaKasie = 1"), 4);  // 3 was hidden already
    EXPECT_EQ(L->FPierwszyZaznaczony, 2);  // "  Bulka maslana" comes first by name
  });
}

TEST_F(WykazTowarow, TheVatRateDialogStartsFromTheMarkedProductTheUserStandsOn) {
  hlvtest::ZapiszWartoscWykazu("Towary", "DrzewkoZLewej", "i:0");
  L->FRodzajOkna = 1;
  std::vector<int> Podane;
  hlvtest::ZOknemTowarow(L.get(), 5, [&](hlvtest::OknoTowarow& O) {
    for (int Id : {1, 2, 4}) O.Zaznacz(Id);
    // Standing on a marked product, then on one that is not marked.
    for (int Stoi : {4, 3}) {
      O.UstawId(Stoi);
      hlvtest::OdpowiedzMenu("PMIAkcjaGrupowaZmianaStawkiVAT", nullptr);
      hlvtest::DialogStawkiVAT(Podane);
      O.Klik("OK");
    }
  });
  EXPECT_EQ(Podane, (std::vector<int>{4, 2}));  // 2 is the first marked by name
}

TEST_F(WykazTowarow, PicturesOfTheListAndTreeModes) {
  // With the 300 extra products, the row count matches every active product. Without the tree, the
  // assortment shows as a button instead of a panel.
  Dokup();
  hlvtest::ZapiszWartoscWykazu("Towary", "DrzewkoZLewej", "i:0");
  hlvtest::ZOknemTowarow(L.get(), 0, [&](hlvtest::OknoTowarow& O) {
    EXPECT_EQ(O.Wierszy(), Liczba("select count(*) from Towar where Aktywny <> 0"));
    EXPECT_FALSE(O.Widoczna("PanAsortymenty"));
    EXPECT_TRUE(O.Widoczna("SbFiltrAsortyment"));
    for (const char* K : {"CenaDet", "Stawka", "PoziomCen"}) O.PokazKolumne(K, true);
    EXPECT_TRUE(O.DostosujDoKolumn());
    O.Klik("Odswiez");
    O.UstawId(1005);
    EXPECT_TRUE(O.ZrzutPng("Fhlvwytw_lista.png"));
    O.Zamknij();
  });
  hlvtest::ZapiszWartoscWykazu("Towary", "DrzewkoZLewej", "i:1");
  hlvtest::ZapiszWartoscWykazu("Towary", "SzerokoscDrzewka", "i:220");
  hlvtest::ZOknemTowarow(L.get(), 0, [&](hlvtest::OknoTowarow& O) {
    EXPECT_TRUE(O.Widoczna("PanAsortymenty"));
    EXPECT_FALSE(O.Widoczna("SbFiltrAsortyment"));
    EXPECT_EQ(O.SzerokoscDrzewka(), 220);
    O.UstawId(1005);
    EXPECT_TRUE(O.ZrzutPng("Fhlvwytw_drzewko.png"));
    O.Zamknij();
  });
  // Tree mode keeps its width and its expanded branches under the connection's name.
  const std::string Exp = "Exp_" + B->GetNazwaPolaczenia() + "_";
  EXPECT_EQ(hlvtest::WartoscWykazu("Towary", "SzerokoscDrzewka"), "i:220");
  EXPECT_EQ(hlvtest::WartoscWykazu("Towary", Exp + "cnt"), "i:0");  // nothing expanded
  // A width past the window is cut so that the rows keep the splitter's
  // minimum; one below the minimum is raised to it.
  // The window is at most as wide as the tests' screen, 1280 pixels (its button bar may ask for that).
  for (auto [Zapisana, Min, Max] : {std::tuple{5000, 200, 1280 - 200}, {50, 200, 200}}) {
    hlvtest::ZapiszWartoscWykazu("Towary", "SzerokoscDrzewka", "i:" + std::to_string(Zapisana));
    hlvtest::ZOknemTowarow(L.get(), 0, [&](hlvtest::OknoTowarow& O) {
      EXPECT_GE(O.SzerokoscDrzewka(), Min);
      EXPECT_LE(O.SzerokoscDrzewka(), Max);
    });
  }
}

}  // namespace
