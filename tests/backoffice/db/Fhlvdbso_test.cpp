#include <gtest/gtest.h>

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvdber.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/DbTestUtil.h"
#include "tests/backoffice/db/LoginScript.h"

using hlvtest::AnswerServicePasswordWindow;
using hlvtest::DbWorld;

namespace {

// A logged-in user "janek" with password "tajne" and the real windows.
struct HasloSerwisowe : ::testing::Test {
  DbWorld W;
  std::unique_ptr<THLVBazaDanych> B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
  std::vector<int> Bledy;
  int UzId = -1;

  void SetUp() override {
    W.Sql->Exec("insert into Uzytkownik (Identyfikator, Nazwisko, Aktywny, Haslo) values ('janek', 'Jan', 1, '" +
                B->KodujHasloUzytkownika("janek", "tajne") + "')");
    UzId = W.Count("select max(UzId) from Uzytkownik");
    W.Sql->Exec("insert into Uprawnienie (UzId, Rodzaj) values (" + std::to_string(UzId) + ", 60)");
    B->Polacz("Test", 3, "janek", "tajne", true);
    ASSERT_TRUE(B->GetPolaczenieAktywne());
    hlvtest::CollectShownErrors(&Bledy);
  }
  void TearDown() override { hlvtest::StopCollectingShownErrors(); }
  // The check's answer: true, or false for the silent abort.
  bool Sprawdz(int Proby) {
    try {
      return B->WeryfikacjaHaslaPrzedOperacjaSerwisowa(Proby);
    } catch (const EAbort&) {
      return false;
    }
  }
};

// Wrong passwords use up the attempts; with none or fewer than one given,
// the first wrong one ends the check. Each shows 1006.
TEST_F(HasloSerwisowe, WrongPasswordsUseUpTheAttempts) {
  struct {
    int Proby, Wpisane;
  } Przypadki[] = {{1, 1}, {3, 3}, {0, 1}, {-2, 1}};
  for (const auto& P : Przypadki) {
    Bledy.clear();
    int Wpisane = 0;
    AnswerServicePasswordWindow({"zle", "zle", "zle", "zle"}, &Wpisane);
    EXPECT_FALSE(Sprawdz(P.Proby)) << P.Proby;
    EXPECT_EQ(Wpisane, P.Wpisane) << P.Proby;
    EXPECT_EQ(Bledy, std::vector<int>(P.Wpisane, 1006)) << P.Proby;
  }
}

// The stored password is blind to letter case and to blanks around it.
TEST_F(HasloSerwisowe, RightPasswordInAnyCaseAndWithBlanksPasses) {
  AnswerServicePasswordWindow({"zle", "  TaJnE "}, nullptr, "Fhlvdbso_dialog.png");
  EXPECT_TRUE(Sprawdz(3));
  EXPECT_EQ(Bledy, std::vector<int>{1006});
}

TEST_F(HasloSerwisowe, CancelAnswersFalseWithoutACheck) {
  AnswerServicePasswordWindow({});
  EXPECT_FALSE(Sprawdz(3));
  EXPECT_TRUE(Bledy.empty());
}

// A user deactivated meanwhile ends every attempt at once.
TEST_F(HasloSerwisowe, MissingUserEndsTheCheckAtOnce) {
  W.Sql->Exec("update Uzytkownik set Aktywny = 0 where UzId = " + std::to_string(UzId));
  int Wpisane = 0;
  AnswerServicePasswordWindow({"tajne", "tajne"}, &Wpisane);
  EXPECT_FALSE(Sprawdz(3));
  EXPECT_EQ(Wpisane, 1);
  EXPECT_EQ(Bledy, std::vector<int>{1004});
}

TEST_F(HasloSerwisowe, NoConnectionRaises1002) {
  B->Odlacz();
  try {
    B->WeryfikacjaHaslaPrzedOperacjaSerwisowa(3);
    ADD_FAILURE() << "no error";
  } catch (const EHLVDBError& E) {
    EXPECT_EQ(E.Code, 1002);
  }
}

}  // namespace
