// The user card on the real server, worked through the window test hands.
#include <gtest/gtest.h>

#include "backoffice/dictionaries/basic/Dhlvuzyt.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/db/Uhlvdb.h"
#include "library/controls/Cfgparam.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::RekaKarty;

namespace {

// Tests the user card window against the live database. The fixture inserts two users with their
// rights rows, and each test loads one into a TDmHLVUzytkownik through Wczytany. Each test then
// gives KartaSlownika a callback whose RekaKarty drives the card, and finally calls Edytuj, which
// opens the card that callback works on. Answers to message boxes are queued with
// OdpowiedzKomunikatowi before the click that raises them, and Komunikaty keeps the texts shown.
// IDYES and IDNO mirror the Windows message-box results, and the VK_ constants mirror the Windows
// numpad key codes.
const int IDYES = 6, IDNO = 7;
const unsigned short VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_MULTIPLY = 0x6A;

// Kasjer is active with cashier number 4. Inny is inactive (Aktywny 0) with number 5, which is why
// the till test finds 5 held by a removed cashier. Members initialise in declaration order, so
// Kasjer gets its id before Inny.
struct KartaUzytkownika : ::testing::Test, hlvtest::SlownikiNaBazie {
  // ADMIN (1) is logged in with 0 and 60.
  int Kasjer = Wstaw("kasjer", "Nowak", 4, {57}), Inny = Wstaw("inny", "", 5, {57}, 0);
  int Wstaw(const std::string& Ident, const std::string& Nazwisko, int Nr, std::initializer_list<int> Prawa,
            int Aktywny = 1) {
    // The new id comes back through "returning UzId". The arguments are spliced into the SQL text
    // as given.
    int Id = std::stoi(W.Scalar("insert into Uzytkownik (Identyfikator, Nazwisko, Aktywny, NrKasjera) values ('" +
                                Ident + "', '" + Nazwisko + "', " + std::to_string(Aktywny) + ", " +
                                std::to_string(Nr) + ") returning UzId"));
    // One Uprawnienie row is written per listed right; an empty list leaves the user with no
    // rights.
    for (int R : Prawa)
      W.Sql->Exec("insert into Uprawnienie (UzId, Rodzaj) values (" + std::to_string(Id) + ", " + std::to_string(R) +
                  ")");
    return Id;
  }
  std::unique_ptr<TDmHLVUzytkownik> Wczytany(int Id) {
    // The module is created with M as its owner and then loaded from the row Id.
    auto E = TDmHLVWDBase::Utworz<TDmHLVUzytkownik>(M.get());
    E->Wczytaj(Id);
    return E;
  }
};

TEST_F(KartaUzytkownika, TheRightsGridListsTheRightsInTheirOrderIndentedAsATree) {
  // The test runs twice, because the special-rules switch adds two rows (88 becomes 90). Every row
  // from there on shifts by two: row 50 shows right 52 without the switch and right 44 with it.
  for (bool Reguly : {false, true}) {
    SCOPED_TRACE(Reguly);
    // The till rebates' own switch, as the card reads it when it opens.
    W.Sql->Exec("delete from Konfig where ParGrupa = 'Brenholt'");
    // The delete above runs on both passes, so the true pass inserts exactly one row and the false
    // pass has none.
    if (Reguly) W.Sql->Exec("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('Brenholt', 'ZasadySpecjalne', '1')");
    auto E = Wczytany(Kasjer);
    E->Uprawnienia.set(60);
    hlvtest::KartaSlownika([&](RekaKarty& K) {
      ASSERT_EQ(K.Wiersze("GrUprawnienia"), Reguly ? 90 : 88);
      EXPECT_EQ(K.Komorka("GrUprawnienia", 0, 0), NazwaUprawnienia(0));
      EXPECT_EQ(K.Komorka("GrUprawnienia", 0, 2), NazwaUprawnienia(42));
      EXPECT_EQ(K.Komorka("GrUprawnienia", 0, 50), NazwaUprawnienia(Reguly ? 44 : 52));
      EXPECT_EQ(K.Komorka("GrUprawnienia", 0, K.Wiersze("GrUprawnienia") - 1), NazwaUprawnienia(69));
      // 0 (row 0), 42 (2), 12 (37), 13 (39), 27 (58, or 60 with 44 and 45)
      EXPECT_EQ(K.Wciecie("GrUprawnienia", 0), 0);
      // Indents grow by 16 per tree level: rows 2 and 37 are at one level, row 39 at two, and the
      // row of right 27 at three.
      EXPECT_EQ(K.Wciecie("GrUprawnienia", 2), 16);
      EXPECT_EQ(K.Wciecie("GrUprawnienia", 37), 16);
      EXPECT_EQ(K.Wciecie("GrUprawnienia", 39), 32);
      EXPECT_EQ(K.Wciecie("GrUprawnienia", Reguly ? 60 : 58), 48);
      if (!Reguly) {
        // The screenshot is taken only in the pass without the rules, so the image is written
        // once.
        EXPECT_TRUE(K.ZrzutPng("uzytkownik_karta.png"));
      }
    });
    E->Edytuj();
  }
}

TEST_F(KartaUzytkownika, AllAndNoneWorkPerGridAndReadSetAndRemoveOnTheShops) {
  auto E = Wczytany(Kasjer);
  E->Uprawnienia.set(60);
  hlvtest::KartaSlownika([&](RekaKarty& K) {
    EXPECT_FALSE(K.PrzyciskWlaczony("Wszystkie"));  // no grid focused: hidden
    K.Aktywuj("GrUprawnienia");
    EXPECT_TRUE(K.PrzyciskWlaczony("Wszystkie"));
    EXPECT_TRUE(K.Klik("Wszystkie"));
    // These rows sample the first row, a child row, and the last of the 88 rows. The first
    // character is x when the right is set and . when it is clear.
    for (int R : {0, 1, 2, 37, 87}) EXPECT_EQ(K.PoleSiatki("GrUprawnienia", R)[0], 'x') << R;
    EXPECT_TRUE(K.Klik("Zadne"));
    for (int R : {0, 1, 2, 37, 87}) EXPECT_EQ(K.PoleSiatki("GrUprawnienia", R)[0], '.') << R;
    // A click in row 1 toggles right 1 straight into E->Uprawnienia, with no save needed.
    K.KliknijPoleSiatki("GrUprawnienia", 1);
    EXPECT_EQ(K.PoleSiatki("GrUprawnienia", 1), "x");
    EXPECT_TRUE(E->Uprawnienia.test(1));
    // Numpad keys from the first row: plus sets and moves down, minus clears
    // and moves down, star inverts every row, Shift with minus is "Żadne".
    K.Klawisz("GrUprawnienia", VK_ADD, false);
    EXPECT_TRUE(E->Uprawnienia.test(0));
    // Plus left the cursor on row 1, so minus clears right 1 and leaves right 0 set.
    K.Klawisz("GrUprawnienia", VK_SUBTRACT, false);
    EXPECT_FALSE(E->Uprawnienia.test(1));
    EXPECT_TRUE(E->Uprawnienia.test(0));
    // Star flips every row: 0 was set and 1 was clear, so the two swap.
    K.Klawisz("GrUprawnienia", VK_MULTIPLY, false);
    EXPECT_FALSE(E->Uprawnienia.test(0));
    EXPECT_TRUE(E->Uprawnienia.test(1));
    // Shift with minus clears every row, the same as the Zadne button.
    K.Klawisz("GrUprawnienia", VK_SUBTRACT, true);
    EXPECT_FALSE(E->Uprawnienia.test(1));
    EXPECT_TRUE(K.Klik("PrevTab"));  // the shops' tab, the last one
    K.Aktywuj("GRSklepUz");
    EXPECT_TRUE(K.PrzyciskWlaczony("Zadne"));
    // On the shops grid the same two buttons are relabelled for setting and removing.
    EXPECT_EQ(K.TekstPrzycisku("Wszystkie"), "Ustaw");
    EXPECT_EQ(K.TekstPrzycisku("Zadne"), "Usuń");
  });
  E->Edytuj();
}

TEST_F(KartaUzytkownika, TheOwnCardKeepsLoginAndAdministrationAndHasNoPasswordButton) {
  // User 1 is the logged-in administrator, so this is the user's own card.
  auto E = Wczytany(1);
  hlvtest::KartaSlownika([&](RekaKarty& K) {
    EXPECT_EQ(K.Tytul(), "Użytkownik [1]");
    EXPECT_TRUE(K.Zaznaczona("CbHalvora"));
    // The login box stays checked but is disabled, so users cannot take their own login away.
    EXPECT_FALSE(K.Wlaczona("CbHalvora"));
    EXPECT_EQ(K.PoleSiatki("GrUprawnienia", 0), "x-");
    EXPECT_FALSE(K.Widoczna("SbZmianaHasla"));
    // Klik returns false because the password button cannot be used on the own card.
    EXPECT_FALSE(K.Klik("ZmianaHasla"));
  });
  E->Edytuj();
  // On another user's card the password button shows and the login box can be changed.
  auto I = Wczytany(Kasjer);
  hlvtest::KartaSlownika([&](RekaKarty& K) {
    K.PrzyciskWlaczony("OK");
    EXPECT_TRUE(K.Widoczna("SbZmianaHasla"));
    EXPECT_TRUE(K.Wlaczona("CbHalvora"));
  });
  I->Edytuj();
}

TEST_F(KartaUzytkownika, TillWorkSwitchedOnProposesAFreeNumberAndASaveWarnsOfAUsedOne) {
  int Nowy = Wstaw("nowy", "Kowalski", 4, {60});
  auto E = Wczytany(Nowy);
  hlvtest::KartaSlownika([&](RekaKarty& K) {
    // Switching till work on proposes the lowest free number: 4 belongs to Kasjer and 5 to Inny,
    // so 1 is proposed.
    K.Zaznacz("CbKasy", true);
    EXPECT_TRUE(K.Klik("TabKasy"));
    EXPECT_EQ(E->GetNrKasjera(), 1);  // 4 is kasjer's; 5 is held by a removed cashier
    EXPECT_EQ(K.Tekst("EdNrKasjera"), "1");
    K.Wpisz("EdNrKasjera", "9");
    K.Zaznacz("CbKasy", false);
    K.Zaznacz("CbKasy", true);
    EXPECT_TRUE(K.Klik("TabKasy"));
    EXPECT_EQ(E->GetNrKasjera(), 9);  // proposed once only
    // Number 5 belongs to the inactive Inny. Answering no to the second question aborts the save
    // with EAbort and keeps the card open.
    K.Wpisz("EdNrKasjera", "5");
    hlvtest::OdpowiedzKomunikatowi(IDYES);  // save
    hlvtest::OdpowiedzKomunikatowi(IDNO);   // not with this number
    EXPECT_THROW(K.Klik("OK"), EAbort);
    EXPECT_EQ(hlvtest::Komunikaty().back(),
              "Używany numer kasjera|Uwaga !\r\nNumer kasjera 5 jest już używany przez innego kasjera:\r\n[" +
                  std::to_string(Inny) +
                  "] inny USUNIĘTY\r\nMoże to powodować błędne transmisje listy kasjerów na kasy, np. pominięcie "
                  "któregoś kasjera.\r\nCzy pomimo to zapisać dane użytkownika ?|260");
    // After the refused save, focus goes back to the number field.
    EXPECT_TRUE(K.Aktywna("EdNrKasjera"));
    // Number 4 belongs to the active Kasjer, whose surname appears in parentheses in the warning.
    // Both answers are yes, so the save goes through.
    K.Wpisz("EdNrKasjera", "4");
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    K.Klik("OK");
    EXPECT_NE(hlvtest::Komunikaty().back().find("[" + std::to_string(Kasjer) + "] kasjer (Nowak)\r\nMoże"),
              std::string::npos);
  });
  // Edytuj reports true because the card was saved.
  EXPECT_TRUE(E->Edytuj());
  EXPECT_EQ(W.Scalar("select NrKasjera from Uzytkownik where UzId = " + std::to_string(Nowy)), "4");
}

TEST_F(KartaUzytkownika, WithoutRightZeroTheCardOnlyShows) {
  // Right 0 is cleared for the logged-in session, so the card opens for viewing only: every field
  // and the OK button are locked.
  hlvtest::StanBazy(B).Uprawnienia().reset(0);
  auto E = Wczytany(Kasjer);
  hlvtest::KartaSlownika([&](RekaKarty& K) {
    EXPECT_FALSE(K.Wlaczona("EdIdentyfikator"));
    EXPECT_FALSE(K.Wlaczona("CbKasy"));
    EXPECT_TRUE(K.TylkoDoOdczytu("GrKasy"));
    EXPECT_FALSE(K.PrzyciskWlaczony("OK"));
  });
  E->Edytuj();
}

}  // namespace
