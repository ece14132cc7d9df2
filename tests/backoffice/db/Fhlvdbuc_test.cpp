/*
 * Tests the connection dialog for the day-closing service. It covers the limits and defaults of
 * its numeric editors, the rule that a used connection needs a user, and storing its five values
 * under the UslugaZamk key. It also checks that three THLVBazaDanych configuration calls each open
 * their own window. The UslugaZamk fixture gives the registry roots a temporary directory and
 * registers "Sklep" and "Biuro". Czytaj reads a stored value back as text, or "-" when it is
 * absent. Pozycja finds a combo item's index, and Pokazany reads an editor's displayed text.
 */
#include "backoffice/db/Fhlvdbuc.h"

#include "backoffice/db/Fhlvdblo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qeledit.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

const std::string K = "SOFTWARE\\DRAVIK\\HLVWin";

// Registry roots of the test's own with the connections "Sklep" and "Biuro".
struct UslugaZamk : ::testing::Test {
  hlvtest::TempDir Dir;
  THLVBazaDanych B{21, "1"};
  UslugaZamk() {
    // Message boxes from earlier tests are dropped, because the second test counts them.
    Application->MessageBoxes.clear();
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/user").c_str(), 1);
    setenv("HLV_REGISTRY_MACHINE", (Dir.Path() + "/machine").c_str(), 1);
    for (const char* N : {"Sklep", "Biuro"}) {
      TRegistry R;
      R.SetRootKey(HKEY_LOCAL_MACHINE);
      R.OpenKey(K + "\\Bazy\\" + N, true);
      R.WriteString("OdbcDsn", N);
    }
  }
  // Reads only below K's UslugaZamk key; integers come back as decimal text.
  static std::string Czytaj(const std::string& Nazwa) {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!R.OpenKeyReadOnly(K + "\\UslugaZamk") || !R.ValueExists(Nazwa)) return "-";
    return R.GetDataType(Nazwa) == rdInteger ? std::to_string(R.ReadInteger(Nazwa)) : R.ReadString(Nazwa);
  }
  // Index of the first item equal to Tekst, or -1 when there is none.
  static int Pozycja(TComboBox* C, const std::string& Tekst) {
    for (int I = 0; I < C->Items()->Count(); ++I)
      if (C->Items()->Get(I) == Tekst) return I;
    return -1;
  }
  static std::string Pokazany(TMEditor* E) {
    std::string T;
    E->OnGetText(E, 0, 0, T);
    return T;
  }
};

// What an editor takes from a typed text, and what its buttons do at the ends.
TEST_F(UslugaZamk, EditorsHoldOneTo999AndAnEmptyTextGivesTheDefault) {
  // Built without showing it, so the editor handlers are called directly.
  TFmHLVDBUstawieniaUslugiZamk F(nullptr, &B);
  F.DaneDoKontrolek();
  // Empty text gives the defaults 5, 5 and 15; zero, non-numbers and negatives become 1, blanks
  // are trimmed and 1000 is clamped to 999.
  struct {
    TMEditor* E;
    const char* Tekst;
    const char* Wynik;
  } Przypadki[] = {{F.MEdOdczekac, "", "5"},     {F.MEdProby, "", "5"},       {F.MEdKontrola, "", "15"},
                   {F.MEdOdczekac, "0", "1"},    {F.MEdProby, "abc", "1"},    {F.MEdKontrola, " 999 ", "999"},
                   {F.MEdOdczekac, "1000", "999"}, {F.MEdProby, "-7", "1"},   {F.MEdKontrola, "2", "2"}};
  for (const auto& P : Przypadki) {
    P.E->OnAcceptText(P.E, 0, 0, P.Tekst, -1);
    EXPECT_EQ(Pokazany(P.E), P.Wynik) << P.E->Name() << " \"" << P.Tekst << "\"";
  }
  // Three characters, matching the upper bound 999.
  EXPECT_EQ(F.MEdProby->EditLimit, 3);
  bool Dol = true;
  // At 1 the down button stays at 1; at 999 the up button stays at 999.
  F.MEdOdczekac->OnAcceptText(F.MEdOdczekac, 0, 0, "1", -1);
  F.MEdOdczekac->OnButtonClick(F.MEdOdczekac, 0, 0, Dol);
  EXPECT_EQ(F.SekundOdczekacStart, 1);
  Dol = false;
  F.MEdKontrola->OnAcceptText(F.MEdKontrola, 0, 0, "999", -1);
  F.MEdKontrola->OnButtonClick(F.MEdKontrola, 0, 0, Dol);
  EXPECT_EQ(F.MinutPrzerwy, 999);
  // Proby holds 1 from "-7", and the up button raises it to 2, which lands in
  // SekundOdczekacPoBledzie.
  F.MEdProby->OnButtonClick(F.MEdProby, 0, 0, Dol);
  EXPECT_EQ(F.SekundOdczekacPoBledzie, 2);
}

// Another connection clears the user, the same one keeps it; a connection
// without a user keeps the dialog open with the warning, and OK then stores
// all five values.
TEST_F(UslugaZamk, ConnectionNeedsAUserAndItsChangeClearsIt) {
  std::vector<std::string> Komunikaty;
  std::string Tytul, PoBiurze, PoPowrocie;
  bool UzytkownikWylaczony = false;
  int PoPierwszymOK = -1;
  // Answers the box that warns of the missing user.
  Application->MessageBoxAnswers.push_back(IDOK);
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVDBUstawieniaUslugiZamk>(Okno);
    Tytul = F->Caption();
    // Item 0 with a disabled user edit means the service starts out not used.
    UzytkownikWylaczony = !F->EdUzytkownik->Enabled() && F->CbBaza->ItemIndex() == 0;
    EXPECT_TRUE(GrabToPng(F, "Fhlvdbuc_dialog.png"));
    F->CbBaza->SelectItem(Pozycja(F->CbBaza, "Sklep"));
    F->SetActiveControl(F->EdUzytkownik);
    SendText(F->EdUzytkownik, "jan");
    F->SetActiveControl(F->MEdOdczekac);
    // Choosing the same connection again keeps "jan"; choosing "Biuro" clears it.
    F->CbBaza->SelectItem(Pozycja(F->CbBaza, "Sklep"));
    PoPowrocie = F->EdUzytkownik->GetText();
    F->CbBaza->SelectItem(Pozycja(F->CbBaza, "Biuro"));
    PoBiurze = F->EdUzytkownik->GetText();
    // OK with an empty user shows the warning and leaves the window open, with focus moved to the
    // user edit.
    SendKey(F, VK_F2);
    PoPierwszymOK = F->ModalResult();
    EXPECT_EQ(F->ActiveControl(), F->EdUzytkownik);
    // The padded name is stored trimmed as "ewa"; the wait values keep their defaults 5 and 5.
    SendText(F->EdUzytkownik, " ewa ");
    F->MEdKontrola->OnAcceptText(F->MEdKontrola, 0, 0, "30", -1);
    SendKey(F, VK_F2);
    return 0;
  });
  EXPECT_TRUE(PokazUstawieniaUslugiZamykaniaDnia(&B));
  EXPECT_EQ(Tytul, "Konfiguracja połączenia z bazą dla usługi \"Zamykanie dnia\"");
  EXPECT_TRUE(UzytkownikWylaczony);
  EXPECT_EQ(PoPowrocie, "jan");
  EXPECT_EQ(PoBiurze, "");
  EXPECT_EQ(PoPierwszymOK, 0);
  ASSERT_EQ(Application->MessageBoxes.size(), 1u);
  EXPECT_EQ(Application->MessageBoxes.back().Text, "Nie wpisano nazwy użytkownika");
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Niekompletna konfiguracja");
  EXPECT_EQ(Czytaj("NazwaPolaczenia") + "/" + Czytaj("Uzytkownik"), "Biuro/ewa");
  EXPECT_EQ(Czytaj("SekundOdczekacStart") + " " + Czytaj("SekundOdczekacPoBledzie") + " " + Czytaj("MinutPrzerwy"),
            "5 5 30");
}

// A service that is not used is stored without asking for a user; Esc
// stores nothing.
TEST_F(UslugaZamk, UnusedServiceStoresWithoutAUserAndEscapeStoresNothing) {
  // Stores a full setting first, so that the window opens filled with it.
  THLVBazaDanych::ZapiszUstawieniaUslugiZamykaniaDnia("Sklep", "jan", 7, 8, 9);
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVDBUstawieniaUslugiZamk>(Okno);
    EXPECT_EQ(F->CbBaza->Items()->Get(F->CbBaza->ItemIndex()), "Sklep");
    EXPECT_EQ(F->EdUzytkownik->GetText(), "jan");
    // Item 1 is chosen and Esc pressed; the stored connection stays "Sklep".
    F->CbBaza->SelectItem(1);
    SendKey(F, VK_ESCAPE);
    return 0;
  });
  EXPECT_FALSE(PokazUstawieniaUslugiZamykaniaDnia(&B));
  EXPECT_EQ(Czytaj("NazwaPolaczenia"), "Sklep");
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVDBUstawieniaUslugiZamk>(Okno);
    // Item 0 disables the user, and OK stores without a warning.
    F->CbBaza->SelectItem(0);
    EXPECT_FALSE(F->EdUzytkownik->Enabled());
    SendKey(F, VK_F2);
    return 0;
  });
  EXPECT_TRUE(PokazUstawieniaUslugiZamykaniaDnia(&B));
  // The name and user are written as empty strings, not removed, and the minutes keep the 9 loaded
  // from the earlier storage.
  EXPECT_EQ(Czytaj("NazwaPolaczenia") + "/" + Czytaj("Uzytkownik") + "/" + Czytaj("MinutPrzerwy"), "//9");
}

// The database object's configuration calls open their dialogs.
TEST_F(UslugaZamk, DatabaseObjectOpensTheSettingsDialogs) {
  // Pointers to THLVBazaDanych members, so one loop checks each call against the window class it
  // opens.
  struct {
    bool (THLVBazaDanych::*Wywolanie)();
    const char* Okno;
  } Przypadki[] = {{&THLVBazaDanych::KonfigurujUstawieniaUslugiZamykaniaDnia, "TFmHLVDBUstawieniaUslugiZamk"},
                   {&THLVBazaDanych::KonfigurujSciezkeBitmapyPulpitu, "TFmHLVSciezkaTapety"},
                   {&THLVBazaDanych::KonfigurujNazweStanowiska, "TFmHLVNazwaStanowiska"}};
  for (const auto& P : Przypadki) {
    std::string Klasa;
    hlvtest::AnswerModal([&](TCustomForm* F) {
      Klasa = F->ClassName();
      // Cancelling the window makes each call answer false.
      return static_cast<int>(mrCancel);
    });
    EXPECT_FALSE((B.*P.Wywolanie)());
    EXPECT_EQ(Klasa, P.Okno);
  }
}

}  // namespace
