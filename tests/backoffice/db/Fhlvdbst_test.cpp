/*
 * Tests the workstation settings window that works on a THLVBazaDanych. The Stanowisko fixture
 * points both registry roots, the runtime folder and the programs and drivers folders at a private
 * temporary directory. It records the code of each exception the application reports into Bledy.
 * It also gives helpers to write and read registry values, pick a combo item, type into an edit
 * and read what a numeric editor shows. Each test drives the window directly or scripts it through
 * AnswerModal, then checks the registry, the message boxes and the error codes. TKolvane runs a
 * server under the cash server's service name, so the window finds that program running and the
 * commands it sends can be inspected.
 */
#include "backoffice/db/Fhlvdbst.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <mutex>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvdber.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qeledit.h"
#include "library/core/Qeldde.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

// Root under HKEY_LOCAL_MACHINE: Czytaj prepends it to its key, while Pisz takes full key paths
// built from it.
const std::string K = "SOFTWARE\\DRAVIK\\HLVWin";

// Registry roots, a programs folder, a drivers folder and a runtime folder
// (where the cash server's control conversation lives) of the test's own;
// the connections "Sklep" and "Biuro", and the program connected to "Sklep".
struct Stanowisko : ::testing::Test {
  hlvtest::TempDir Dir{64};  // the cash server's socket lies in it
  // Both folders end in '/', so appending a program name gives a full path, as the expected start
  // error in the last test shows; they use Dir, which is declared first and so is initialised
  // first.
  std::string Binaria = Dir.Path() + "/bin/", Sterowniki = Dir.Path() + "/drv/";
  // Never connected here; StanBazy sets its connection name and program type directly.
  THLVBazaDanych B{3, "1"};
  // Codes reported through Application->OnException, in order; -1 stands for an exception that is
  // not an EHLVDBError.
  std::vector<int> Bledy;
  Stanowisko() {
    // Set before any registry access, and overwritten on each run, so every test starts from empty
    // registry roots of its own.
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/user").c_str(), 1);
    setenv("HLV_REGISTRY_MACHINE", (Dir.Path() + "/machine").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", Dir.Path().c_str(), 1);
    ForceDirectories(Binaria);
    ForceDirectories(Sterowniki);
    Pisz(K + "\\Instalacja", "Binaria", Binaria);
    Pisz(K + "\\Instalacja", "Sterowniki", Sterowniki);
    // Registers the two connections that the tests then choose in the window's lists.
    for (const char* N : {"Sklep", "Biuro"}) Pisz(K + "\\Bazy\\" + N, "OdbcDsn", N);
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    R.OpenKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", true);
    // Makes "Sklep" this program's own connection, which the warning labels and the stored device
    // folder are measured against.
    hlvtest::StanBazy(B).NazwaPolaczenia() = "Sklep";
    // Application is shared by all tests, so boxes left from an earlier one are dropped.
    Application->MessageBoxes.clear();
    Application->OnException = [this](TObject*, const std::exception& E) {
      const auto* D = dynamic_cast<const EHLVDBError*>(&E);
      Bledy.push_back(D ? D->Code : -1);
    };
  }
  // The handler captures this, so it is removed before the fixture and its Bledy vector go away.
  ~Stanowisko() override { Application->OnException = nullptr; }
  static void Pisz(const std::string& Klucz, const std::string& Nazwa, const std::string& Wartosc) {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    R.OpenKey(Klucz, true);
    R.WriteString(Nazwa, Wartosc);
  }
  // Gives "-" when the key or value is missing and integers as decimal text, so absent, numeric
  // and text values all compare as strings.
  static std::string Czytaj(const std::string& Klucz, const std::string& Nazwa) {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!R.OpenKeyReadOnly(K + "\\" + Klucz) || !R.ValueExists(Nazwa)) return "-";
    return R.GetDataType(Nazwa) == rdInteger ? std::to_string(R.ReadInteger(Nazwa)) : R.ReadString(Nazwa);
  }
  // Selects through SelectItem each item equal to Tekst, so the last match wins; with no match the
  // selection stays as it was.
  static void Wybierz(TComboBox* C, const std::string& Tekst) {
    for (int I = 0; I < C->Items()->Count(); ++I)
      if (C->Items()->Get(I) == Tekst) C->SelectItem(I);
  }
  // E must really be a TEdit, because the static_cast checks nothing; focus goes to it before the
  // text is set.
  static void Wpisz(TFmHLVNazwaStanowiska* F, TWinControl* E, const std::string& Tekst) {
    F->SetActiveControl(E);
    static_cast<TEdit*>(E)->SetText(Tekst);
  }
  // Asks the editor's OnGetText for row 0, column 0, which is the text the editor displays.
  static std::string Pokazany(TMEditor* E) {
    std::string T;
    E->OnGetText(E, 0, 0, T);
    return T;
  }
};

// The cash server's control conversation, answering while the object lives.
struct TKolvane {
  TMDDEServer Serwer{nullptr};
  std::mutex M;
  std::vector<std::string> Polecenia;
  TKolvane() {
    Serwer.SetServiceName("KOLVANE");
    // Only a conversation on the topic "KONTROLA_SERWERA" is accepted.
    Serwer.OnConnect = [](TMDDEServer*, bool& Wynik, const std::string& Temat) { Wynik = Temat == "KONTROLA_SERWERA"; };
    // Each executed command's data is kept and acknowledged; M guards Polecenia between this
    // callback and Wykonane.
    Serwer.OnExecute = [this](TMDDEServer*, EMDDEResult& Wynik, const std::string&, const std::string& Dane) {
      std::lock_guard<std::mutex> G(M);
      Polecenia.push_back(Dane);
      Wynik = ddrAck;
    };
    // Registered last, after both handlers are in place.
    Serwer.SetRegistered(true);
  }
  // Returns a copy taken under the lock.
  std::vector<std::string> Wykonane() {
    std::lock_guard<std::mutex> G(M);
    return Polecenia;
  }
};

// What the editors take, and what a connection's choice does to the
// controls that depend on it.
TEST_F(Stanowisko, ControlsFollowTheConnectionAndEditorsKeepTheirRange) {
  // Stores the user for "Biuro" beforehand, so that choosing "Biuro" later fills in "kasjer".
  THLVBazaDanych::ZapiszUzytkownikaKolv("Biuro", "kasjer");
  TFmHLVNazwaStanowiska F(nullptr, &B);
  F.Show();
  // Loads the settings into the controls without the modal path.
  F.DaneDoKontrolek();
  EXPECT_EQ(F.CbKvBaza->Items()->Get(F.CbKvBaza->ItemIndex()), "<nie używany>");
  EXPECT_FALSE(F.EdKvUzytkownik->Enabled());
  EXPECT_FALSE(F.CbKvAutoStart->Enabled());
  EXPECT_EQ(Pokazany(F.MEdKvPonawianie), "");
  EXPECT_FALSE(F.StatBar->FindButton("Uruchom")->Enabled());
  EXPECT_TRUE(F.LblUwaga1->Visible());  // Kolvane uses no connection, this program "Sklep"
  Wybierz(F.CbKvBaza, "Sklep");
  EXPECT_TRUE(F.StatBar->FindButton("Uruchom")->Enabled());
  EXPECT_FALSE(F.LblUwaga1->Visible());
  // A typed user survives choosing the same connection again; another connection brings in the
  // user stored for it.
  Wpisz(&F, F.EdKvUzytkownik, "jan");
  F.SetActiveControl(F.EdStanowisko);
  Wybierz(F.CbKvBaza, "Sklep");
  EXPECT_EQ(F.EdKvUzytkownik->GetText(), "jan");
  Wybierz(F.CbKvBaza, "Biuro");
  EXPECT_EQ(F.EdKvUzytkownik->GetText(), "kasjer");
  EXPECT_TRUE(F.LblUwaga3->Visible());
  // An empty text gives the default 60, while non-numbers and negatives keep the previous 15; 1000
  // is clamped to 999.
  struct {
    TMEditor* E;
    const char* Tekst;
    const char* Wynik;
  } Przypadki[] = {{F.MEdKvPonawianie, "", "60"},   {F.MEdKvPonawianie, "15", "15"},
                   {F.MEdKvPonawianie, "abc", "15"}, {F.MEdKvPonawianie, "-1", "15"},
                   {F.MEdKvPonawianie, "1000", "999"}};
  for (const auto& P : Przypadki) {
    P.E->OnAcceptText(P.E, 0, 0, P.Tekst, -1);
    EXPECT_EQ(Pokazany(P.E), P.Wynik) << P.Tekst;
  }
  // With W_dol false the up button is pressed, and at 999 the value stays 999.
  bool W_dol = false;
  F.MEdKvPonawianie->OnButtonClick(F.MEdKvPonawianie, 0, 0, W_dol);
  EXPECT_EQ(F.KvPonawianie, 999);
  // The agent's pause defaults to 10 and takes 0, and the down button at 0 stays at 0.
  Wybierz(F.CbAgBaza, "Biuro");
  F.MEdAgPrzerwa->OnAcceptText(F.MEdAgPrzerwa, 0, 0, "", -1);
  EXPECT_EQ(F.AgPrzerwa, 10);
  F.MEdAgPrzerwa->OnAcceptText(F.MEdAgPrzerwa, 0, 0, "0", -1);
  W_dol = true;
  F.MEdAgPrzerwa->OnButtonClick(F.MEdAgPrzerwa, 0, 0, W_dol);
  EXPECT_EQ(F.AgPrzerwa, 0);
  // "Not used" clears the user and disables the retry editor and the start button.
  Wybierz(F.CbKvBaza, "<nie używany>");
  EXPECT_EQ(F.EdKvUzytkownik->GetText(), "");
  EXPECT_FALSE(F.MEdKvPonawianie->Enabled());
  EXPECT_EQ(Pokazany(F.MEdKvPonawianie), "");
  EXPECT_FALSE(F.StatBar->FindButton("Uruchom")->Enabled());
  F.Hide();
}

// OK stores in order: the filtered name, each program's settings and user,
// and the device folder of this program's connection.
TEST_F(Stanowisko, OkStoresEverySettingOfTheWorkstation) {
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVNazwaStanowiska>(Okno);
    // The name "Kasa 1!" is stored as "Kasa1", without the blank and the '!'.
    Wpisz(F, F->EdStanowisko, "Kasa 1!");
    Wybierz(F->CbKvBaza, "Biuro");
    Wpisz(F, F->EdKvUzytkownik, " jan ");
    F->CbKvKolejkowanie->SetChecked(false);
    Wybierz(F->CbAgBaza, "Sklep");
    Wpisz(F, F->EdAgUzytkownik, "agent");
    F->MEdAgPrzerwa->OnAcceptText(F->MEdAgPrzerwa, 0, 0, "7", -1);
    // The padded folder is trimmed and stored under this program's connection "Sklep", not under
    // "Biuro", which was chosen for the cash server.
    Wpisz(F, F->EdKatalog, " /kasy ");
    EXPECT_TRUE(GrabToPng(F, "Fhlvdbst_dialog.png"));
    // F2 is OK; the retry interval was not touched, so its default 60 is stored.
    SendKey(F, VK_F2);
    return 0;
  });
  EXPECT_TRUE(PokazKonfiguracjeStanowiska(&B));
  EXPECT_TRUE(Bledy.empty());
  EXPECT_EQ(B.GetNazwaStanowiska(), "Kasa1");
  EXPECT_EQ(Czytaj("Kolvane", "Baza") + "|" + Czytaj("Kolvane", "Kolejkowanie") + "|" + Czytaj("Kolvane", "Ponawianie"),
            "Biuro|0|60");
  EXPECT_EQ(Czytaj("Kolvane\\Uzytkownik", "Biuro"), "jan");
  EXPECT_EQ(Czytaj("Agent", "Baza") + "|" + Czytaj("Agent", "Przerwa"), "Sklep|7");
  EXPECT_EQ(Czytaj("Agent\\Uzytkownik", "Sklep"), "agent");
  EXPECT_EQ(Czytaj("Bazy\\Sklep", "KartotekaKas"), "/kasy");
  EXPECT_EQ(Czytaj("Bazy\\Biuro", "KartotekaKas"), "-");
}

// Enter in the folder opens the folder chooser at the folder; the folder
// chosen there is shown and stored.
TEST_F(Stanowisko, EnterInTheFolderChoosesIt) {
  std::string Zacheta, Poczatkowy;
  // The dialog answer records the prompt and start folder it was given, then returns "/nowe/kasy"
  // as chosen.
  Application->DialogAnswers.push_back([&](TCommonDialog* D) {
    auto* O = static_cast<TBrowseFolderDialog*>(D);
    Zacheta = O->Prompt;
    Poczatkowy = O->Directory;
    O->Directory = "/nowe/kasy";
    return true;
  });
  std::string Pokazany;
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVNazwaStanowiska>(Okno);
    F->SetActiveControl(F->EdKatalog);
    // Enter in the folder opens the chooser, and focus stays on the edit afterwards.
    SendKey(F->EdKatalog, VK_RETURN);
    Pokazany = F->EdKatalog->GetText();
    EXPECT_EQ(F->ActiveControl(), F->EdKatalog);
    SendKey(F, VK_F2);
    return 0;
  });
  EXPECT_TRUE(PokazKonfiguracjeStanowiska(&B));
  EXPECT_EQ(Zacheta, "Wskaż katalog roboczy urządzeń");
  EXPECT_EQ(Poczatkowy, "c:\\HlvWin\\Kasy");
  EXPECT_EQ(Pokazany, "/nowe/kasy");
  EXPECT_EQ(Czytaj("Bazy\\Sklep", "KartotekaKas"), "/nowe/kasy");
}

// A failing step ends the save: what was stored before stays, the rest is
// not done, and the window stays open with the error.
TEST_F(Stanowisko, FailingStoreStepKeepsTheEarlierStepsAndTheWindowOpen) {
  // ModalResult after OK; 0 means the window stayed open.
  int PoOK = -1;
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVNazwaStanowiska>(Okno);
    Wybierz(F->CbKvBaza, "Biuro");
    Wybierz(F->CbAgBaza, "Sklep");
    Wpisz(F, F->EdAgUzytkownik, "agent");
    F->CbAgAutoStart->SetChecked(true);  // the agent's program is missing
    SendKey(F, VK_F2);
    PoOK = F->ModalResult();
    // Esc then closes it, so the call answers false although the first step was stored.
    SendKey(F, VK_ESCAPE);
    return 0;
  });
  EXPECT_FALSE(PokazKonfiguracjeStanowiska(&B));
  EXPECT_EQ(PoOK, 0);
  EXPECT_EQ(Bledy, std::vector<int>{1030});
  // The cash server's step ran before the failing agent step; the agent's connection and user were
  // never written.
  EXPECT_EQ(Czytaj("Kolvane", "Baza"), "Biuro");
  EXPECT_EQ(Czytaj("Agent", "Baza"), "-");
  EXPECT_EQ(Czytaj("Agent\\Uzytkownik", "Sklep"), "-");
}

// In the cash-server program itself there is no "Uruchom", and the folder
// belongs to the cash server's connection.
TEST_F(Stanowisko, CashServerProgramKeepsTheFolderOfItsOwnConnection) {
  // With this type the folder edit follows the connection chosen for the cash server instead of
  // "Sklep", and F3 does nothing.
  hlvtest::StanBazy(B).TypAplikacji() = 7;
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVNazwaStanowiska>(Okno);
    EXPECT_FALSE(F->StatBar->FindButton("Uruchom")->Visible());
    EXPECT_FALSE(F->EdKatalog->Enabled());
    Wybierz(F->CbKvBaza, "Biuro");
    EXPECT_EQ(F->StBaza->Caption(), "Biuro");
    EXPECT_EQ(F->EdKatalog->GetText(), "c:\\HlvWin\\Kasy");
    EXPECT_FALSE(F->LblUwaga1->Visible());
    Wpisz(F, F->EdKatalog, "/biuro");
    SendKey(F, VK_F3);  // no effect here
    EXPECT_EQ(F->ModalResult(), 0);
    SendKey(F, VK_F2);
    return 0;
  });
  EXPECT_TRUE(PokazKonfiguracjeStanowiska(&B));
  EXPECT_EQ(Czytaj("Bazy\\Biuro", "KartotekaKas"), "/biuro");
  EXPECT_EQ(Czytaj("Bazy\\Sklep", "KartotekaKas"), "-");
}

// A running cash server is asked before anything is stored, and told of
// the change after; "No" stores nothing.
TEST_F(Stanowisko, RunningCashServerIsAskedFirstAndToldOfTheChange) {
  // Lives for the whole test, so the window finds the cash server running.
  TKolvane Kolvane;
  // Answers are used in order: the first F3 gets No and stores nothing, the second gets Yes.
  Application->MessageBoxAnswers.push_back(IDNO);
  Application->MessageBoxAnswers.push_back(IDYES);
  int PoNie = -1;
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVNazwaStanowiska>(Okno);
    Wybierz(F->CbKvBaza, "Biuro");
    SendKey(F, VK_F3);
    PoNie = F->ModalResult();
    SendKey(F, VK_F3);
    return 0;
  });
  EXPECT_TRUE(PokazKonfiguracjeStanowiska(&B));
  EXPECT_EQ(PoNie, 0);
  ASSERT_EQ(Application->MessageBoxes.size(), 2u);
  EXPECT_EQ(Application->MessageBoxes[0].Text, "Kolvane jest już uruchomiony na tym stanowisku.\r\nCzy zapisać ustawienia ?");
  EXPECT_EQ(Application->MessageBoxes[0].Caption, "Wykryto obecność Kolvane");
  // Only the accepted save sends the change command, exactly once.
  EXPECT_EQ(Kolvane.Wykonane(), std::vector<std::string>{"ZmianaKonfiguracji"});
  EXPECT_EQ(Czytaj("Kolvane", "Baza"), "Biuro");
}

// "Uruchom" without a running cash server starts it from the drivers
// folder; when neither folder holds it the window says so and stays open.
TEST_F(Stanowisko, StartTriesBothFoldersAndReportsWhenNeitherHoldsTheProgram) {
  int PoBledzie = -1;
  // Answers the box that reports the failed start.
  Application->MessageBoxAnswers.push_back(IDOK);
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVNazwaStanowiska>(Okno);
    Wybierz(F->CbKvBaza, "Biuro");
    SendKey(F, VK_F3);
    PoBledzie = F->ModalResult();
    SendKey(F, VK_ESCAPE);
    return 0;
  });
  EXPECT_FALSE(PokazKonfiguracjeStanowiska(&B));
  EXPECT_EQ(PoBledzie, 0);
  ASSERT_EQ(Application->MessageBoxes.size(), 1u);
  // The drivers folder is tried first and the programs folder second; the text adds that the
  // settings were stored before the start.
  EXPECT_EQ(Application->MessageBoxes[0].Text,
            "Nie można uruchomić programu:\r\n" + Sterowniki + "Kolvane.exe" +
                "\r\nNie powiodła się również próba uruchomienia:\r\n" + Binaria + "Kolvane.exe" +
                "\r\n(natomiast konfiguracja została zapisana)");
  EXPECT_EQ(Czytaj("Kolvane", "Baza"), "Biuro");

  // Marker file that only the started script can create.
  const std::string Znak = Dir.Path() + "/uruchomiony";
  {
    std::ofstream S(Sterowniki + "Kolvane.exe");
    S << "#!/bin/sh\ntouch '" << Znak << "'\n";
  }
  // Made executable so the start from the drivers folder succeeds.
  chmod((Sterowniki + "Kolvane.exe").c_str(), 0755);
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    SendKey(Okno, VK_F3);
    return 0;
  });
  EXPECT_TRUE(PokazKonfiguracjeStanowiska(&B));
  // The program runs apart from the test, so the marker is polled for.
  EXPECT_TRUE(hlvtest::WaitUntil([&] { return FileExists(Znak); }));
}

}  // namespace
