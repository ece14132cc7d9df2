/*
 * Tests user login on THLVBazaDanych against a test database, with the login and password-change
 * windows answered from scripts and every error the code shows collected by number. The fixture
 * inserts users whose stored password is encoded by the object under test, so logging in with
 * "tajne" matches. The cases cover wrong passwords and the attempt limit, missing rights, exact
 * identifier matching, login without the window, choosing a connection, password verification,
 * switching user and changing the password.
 */
#include <gtest/gtest.h>

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvdber.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/DbTestUtil.h"
#include "tests/backoffice/db/LoginScript.h"
#include "tests/backoffice/db/MessageBoxAnswers.h"
#include "tests/backoffice/db/StanBazy.h"

using hlvtest::AnswerLoginWindow;
using hlvtest::DbWorld;
using hlvtest::LoginWindowSeen;

namespace {

// Error numbers as collected in Bledy; 1004, for a deactivated user, appears inline further down.
const int ZleHaslo = 1006, BrakUzytkownika = 1003, BrakLogowania = 1029;

// A database with the users the cases need, each with password "tajne".
struct Logowanie : ::testing::Test {
  DbWorld W;
  std::unique_ptr<THLVBazaDanych> B = std::make_unique<THLVBazaDanych>(21, " 7.3.117.371 ");
  std::vector<int> Bledy;

  // Each error shown during a test is appended to Bledy in the order shown; TearDown stops this.
  void SetUp() override { hlvtest::CollectShownErrors(&Bledy); }
  void TearDown() override { hlvtest::StopCollectingShownErrors(); }
  // Users who must log in get right 60; a user given none is refused with 1029. The new user's
  // UzId is read back as the table's highest UzId.
  int DodajUzytkownika(const std::string& Id, std::initializer_list<int> Prawa, int Aktywny = 1) {
    W.Sql->Exec("insert into Uzytkownik (Identyfikator, Nazwisko, Aktywny, Haslo) values ('" + Id + "', 'N " + Id +
                "', " + std::to_string(Aktywny) + ", '" + B->KodujHasloUzytkownika(Id, "tajne") + "')");
    int UzId = W.Count("select max(UzId) from Uzytkownik");
    for (int P : Prawa)
      W.Sql->Exec("insert into Uprawnienie (UzId, Rodzaj) values (" + std::to_string(UzId) + ", " +
                  std::to_string(P) + ")");
    return UzId;
  }
};

TEST_F(Logowanie, ThreeWrongPasswordsLeaveTheSessionDisconnected) {
  DodajUzytkownika("janek", {60});
  LoginWindowSeen Seen;
  // With three attempts allowed, the fourth answer, the right password, is never used.
  AnswerLoginWindow({{"janek", "zle1"}, {"janek", "zle2"}, {"janek", "zle3"}, {"janek", "tajne"}}, &Seen);
  B->Polacz("Test", 3, "", "", true);
  EXPECT_FALSE(B->GetPolaczenieAktywne());
  EXPECT_EQ(Bledy, std::vector<int>(3, ZleHaslo));
  EXPECT_EQ(Seen.Caption, "Identyfikacja użytkownika");
  // -1 means no session was started.
  EXPECT_EQ(hlvtest::StanBazy(B).SesjaId(), -1);
}

TEST_F(Logowanie, RightPasswordAfterAWrongOneLogsInAndStartsTheSession) {
  int Id = DodajUzytkownika("janek", {60});
  // Blanks around both texts are trimmed, and neither the identifier's case nor, in this case, the
  // password's case stops the login.
  AnswerLoginWindow({{"janek", "zle"}, {"  JANEK ", " TAJNE "}});
  B->Polacz("  test ", 3, "", "", true);
  ASSERT_TRUE(B->GetPolaczenieAktywne());
  EXPECT_EQ(B->GetUzId(), Id);
  EXPECT_EQ(B->GetIdentyfikator(), "janek");  // as stored, whatever case was typed
  EXPECT_GE(hlvtest::StanBazy(B).SesjaId(), 0);
  EXPECT_EQ(Bledy, std::vector<int>{ZleHaslo});
}

TEST_F(Logowanie, UserWithoutTheLogInRightIsRefusedWith1029) {
  DodajUzytkownika("kasjer", {});
  AnswerLoginWindow({{"kasjer", "tajne"}});
  B->Polacz("Test", 1, "", "", true);
  EXPECT_FALSE(B->GetPolaczenieAktywne());
  EXPECT_EQ(Bledy, std::vector<int>{BrakLogowania});
}

// "_" and "%" are characters of an identifier, not wildcards.
TEST_F(Logowanie, IdentifierMatchesExactlyNeverAsAPattern) {
  DodajUzytkownika("janek", {60});
  // Each text would match "janek" as an SQL LIKE pattern, yet each gives 1003.
  for (const char* Wpisany : {"jan_k", "jan%", "%"}) {
    SCOPED_TRACE(Wpisany);
    Bledy.clear();
    AnswerLoginWindow({{Wpisany, "tajne"}});
    B->Polacz("Test", 1, "", "", true);
    EXPECT_FALSE(B->GetPolaczenieAktywne());
    EXPECT_EQ(Bledy, std::vector<int>{BrakUzytkownika});
  }
  // The same text finds a user only when an identifier is literally "jan_k".
  int Id = DodajUzytkownika("jan_k", {60});
  AnswerLoginWindow({{"jan_k", "tajne"}});
  B->Polacz("Test", 1, "", "", true);
  ASSERT_TRUE(B->GetPolaczenieAktywne());
  EXPECT_EQ(B->GetUzId(), Id);
}

TEST_F(Logowanie, GivenIdentifierAndPasswordLogInWithoutTheWindow) {
  int Id = DodajUzytkownika("janek", {60});
  B->Polacz("Test", 3, " janek ", "tajne", true);  // strict windows: no window may open
  ASSERT_TRUE(B->GetPolaczenieAktywne());
  EXPECT_EQ(B->GetUzId(), Id);
  EXPECT_TRUE(Bledy.empty());
}

TEST_F(Logowanie, BackspacePasswordOpensTheWindowWithTheIdentifierFilled) {
  DodajUzytkownika("janek", {60});
  LoginWindowSeen Seen;
  AnswerLoginWindow({{"janek", "tajne"}}, &Seen);
  // A password of "\b" opens the window instead, with the given identifier filled and the password
  // empty.
  B->Polacz("Test", 3, "janek", "\b", true);
  EXPECT_TRUE(B->GetPolaczenieAktywne());
  EXPECT_EQ(Seen.Identifier, "janek");
  EXPECT_EQ(Seen.Password, "");
  EXPECT_TRUE(Bledy.empty());
}

// The user's fields take input only once a connection is chosen: the only
// connection there is comes chosen, the one used last is offered next time,
// and with nothing chosen the fields look as dead as they are.
TEST_F(Logowanie, TheOnlyConnectionComesChosenAndDeadFieldsLookDisabled) {
  DodajUzytkownika("janek", {60});
  LoginWindowSeen Seen;
  AnswerLoginWindow({{"janek", "tajne"}}, &Seen);
  // "Inna" is no known connection, so the only one, "Test", comes chosen and is stored as the
  // default.
  B->Polacz("Inna", 3, "", "", true);
  EXPECT_TRUE(B->GetPolaczenieAktywne());
  EXPECT_EQ(Seen.Connection, "Test");
  EXPECT_TRUE(Seen.IdentifierEnabled);
  EXPECT_TRUE(Seen.PasswordEnabled);
  EXPECT_TRUE(Seen.IdentifierLooksEnabled);
  EXPECT_TRUE(Seen.PasswordLooksEnabled);
  EXPECT_EQ(THLVBazaDanych::WczytajDomyslnePolaczenie(), "Test");

  // A second connection makes the choice ambiguous, so none is chosen; with no answers the window
  // closes without login and shows no error.
  W.SetParam("OdbcDsn", "brak_takiego_zrodla", "Druga");
  Seen = LoginWindowSeen();
  AnswerLoginWindow({}, &Seen);
  B->Polacz("Inna", 3, "ADMIN", "", true);
  EXPECT_FALSE(B->GetPolaczenieAktywne());
  EXPECT_EQ(Seen.Connection, "");
  EXPECT_FALSE(Seen.IdentifierEnabled);
  EXPECT_FALSE(Seen.PasswordEnabled);
  EXPECT_TRUE(Seen.IdentifierLooksDisabled);
  EXPECT_TRUE(Seen.PasswordLooksDisabled);
  EXPECT_TRUE(Bledy.empty());
}

TEST_F(Logowanie, VerificationAndSwitch) {
  DodajUzytkownika("janek", {60});
  int Ola = DodajUzytkownika("ola", {60});
  DodajUzytkownika("kasjer", {});
  B->Polacz("Test", 3, "janek", "tajne", true);
  ASSERT_TRUE(B->GetPolaczenieAktywne());

  LoginWindowSeen Seen;
  // The identifier stays fixed to the logged-in user; the wrong password costs one 1006 before the
  // right one passes.
  AnswerLoginWindow({{"", "zle"}, {"", "tajne"}}, &Seen, "Fhlvdblo_verification.png");
  EXPECT_TRUE(B->WeryfikacjaHasla(3));
  EXPECT_EQ(Seen.Caption, "Weryfikacja hasła użytkownika");
  EXPECT_EQ(Seen.Connection, "Test");  // the connection list shows the one in use
  EXPECT_FALSE(Seen.IdentifierEnabled);
  EXPECT_EQ(Bledy, std::vector<int>{ZleHaslo});

  // A refused switch changes nothing; the user changes only when all checks pass.
  Bledy.clear();
  int Sesja = hlvtest::StanBazy(B).SesjaId();
  // "kasjer" lacks the login right (1029) and "ol_" matches no one (1003); only "ola" is accepted,
  // which starts a new session.
  AnswerLoginWindow({{"kasjer", "tajne"}, {"ol_", "tajne"}, {"ola", "tajne"}}, &Seen);
  EXPECT_TRUE(B->ZmianaUzytkownika());
  EXPECT_EQ(Seen.Caption, "Zmiana użytkownika");
  EXPECT_EQ(Bledy, (std::vector<int>{BrakLogowania, BrakUzytkownika}));
  EXPECT_EQ(B->GetUzId(), Ola);
  EXPECT_NE(hlvtest::StanBazy(B).SesjaId(), Sesja);

  // Deactivated meanwhile: 1004 closes the window after one try.
  Bledy.clear();
  W.Sql->Exec("update Uzytkownik set Aktywny = 0 where UzId = " + std::to_string(Ola));
  AnswerLoginWindow({{"", "tajne"}, {"", "tajne"}});
  // After the one try the second answer stays unused and verification ends in EAbort.
  EXPECT_THROW(B->WeryfikacjaHasla(3), EAbort);
  EXPECT_EQ(Bledy, std::vector<int>{1004});
}

}  // namespace

namespace {

TEST_F(Logowanie, PasswordChangeWindowFeedsTheStoredPassword) {
  int Id = DodajUzytkownika("janek", {60});
  B->Polacz("Test", 3, "janek", "tajne", true);
  ASSERT_TRUE(B->GetPolaczenieAktywne());
  auto Zapisane = [&] { return W.Scalar("select Haslo from Uzytkownik where UzId = " + std::to_string(Id)); };
  const std::string Przed = Zapisane();

  // Texts that differ only in letter case keep "OK" off; Esc gives up silently.
  bool OkWlaczony = true;
  // "Nowe" and "nowe" differ only in case, so OK stays disabled and the window closes with Esc.
  hlvtest::AnswerPasswordChangeWindow("tajne", "Nowe", "nowe", &OkWlaczony);
  EXPECT_THROW(B->ZmianaHasla(3), EAbort);
  EXPECT_FALSE(OkWlaczony);
  EXPECT_EQ(Zapisane(), Przed);

  // A wrong old password is warned about and asked again; blanks are trimmed.
  hlvtest::AnswerPasswordChangeWindow("zle", "nowe", "nowe");
  // Answers the warning about the wrong old password, after which the window asks again.
  hlvtest::AnswerMessageBox(1);
  hlvtest::AnswerPasswordChangeWindow(" TAJNE ", " nowe ", " nowe ", &OkWlaczony);
  B->ZmianaHasla(3);
  EXPECT_TRUE(OkWlaczony);
  EXPECT_EQ(hlvtest::LastMessageBoxText(), "Złe hasło użytkownika");
  EXPECT_EQ(Zapisane(), B->KodujHasloUzytkownika("janek", "nowe"));

  // Every attempt wrong: 1006 after the last.
  hlvtest::AnswerPasswordChangeWindow("zle", "x", "x");
  hlvtest::AnswerMessageBox(1);
  // With a single attempt, the wrong old password raises EHLVDBError instead of EAbort, and no
  // error reaches Bledy.
  EXPECT_THROW(B->ZmianaHasla(1), EHLVDBError);
  EXPECT_EQ(Zapisane(), B->KodujHasloUzytkownika("janek", "nowe"));
  EXPECT_TRUE(Bledy.empty());
}

}  // namespace
