#include "backoffice/db/Fhlvnoup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "backoffice/db/Fhlvunup.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvdber.h"
#include "backoffice/db/Uhlvupgr.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

// The upgrade windows without a database: the programs folder is empty, and
// the desktop's page opener is a stand-in that records what it was given.
struct OknaUpgrade : ::testing::Test {
  hlvtest::TempDir Dir;
  std::string Otwarte = Dir.Path() + "/otwarte";
  std::string Sciezka = getenv("PATH") ? getenv("PATH") : "";
  std::vector<int> Bledy;

  void SetUp() override {
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/user").c_str(), 1);
    setenv("HLV_REGISTRY_MACHINE", (Dir.Path() + "/machine").c_str(), 1);
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    R.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Instalacja", true);
    R.WriteString("Sterowniki", Dir.Path() + "/");
    R.WriteString("Binaria", Dir.Path() + "/");
    ForceDirectories(Dir.Path() + "/bin");
    {
      std::ofstream S(Dir.Path() + "/bin/xdg-open");
      S << "#!/bin/sh\necho \"$@\" >> '" << Otwarte << "'\n";
    }
    chmod((Dir.Path() + "/bin/xdg-open").c_str(), 0755);
    setenv("PATH", (Dir.Path() + "/bin:" + Sciezka).c_str(), 1);
    Application->OnException = [this](TObject*, const std::exception& E) {
      const auto* D = dynamic_cast<const EHLVDBError*>(&E);
      Bledy.push_back(D ? D->Code : -1);
    };
  }
  void TearDown() override {
    setenv("PATH", Sciezka.c_str(), 1);
    Application->OnException = nullptr;
  }
  // The opener runs apart from the window: waits until it has been given
  // Ile pages (or a generous while has passed) and lists them.
  std::string OtwarteStrony(size_t Ile) {
    std::string Wynik;
    for (int I = 0; I < 1000; ++I) {
      std::ifstream In(Otwarte);
      std::string L;
      size_t Linie = 0;
      Wynik.clear();
      while (std::getline(In, L)) {
        Wynik += L + ";";
        ++Linie;
      }
      if (Linie >= Ile) break;
      Sleep(10);
    }
    return Wynik;
  }
};

}  // namespace

TEST_F(OknaUpgrade, MissingUpgradeLinesNameTheUpgradeAndTheOptionOnlyWhenAsked) {
  struct Przypadek {
    bool DlaOpcji;
    const char* Linia3;
  } Przypadki[] = {
      {false, "wymaganej do działania tej wersji programu."},
      {true, "wymaganej do działania wybranej opcji w tej wersji programu."},
  };
  for (const auto& P : Przypadki) {
    TFmHLVBrakUpgrade F(nullptr, 95, "zmniejszenie plików replikacji do centrali", "Sklep 2", P.DlaOpcji);
    F.UstawTeksty();
    EXPECT_EQ(F.PanBaza->Caption(), "Sklep 2");
    EXPECT_EQ(F.LblUwaga2->Caption(), "[95] zmniejszenie plików replikacji do centrali, ");
    EXPECT_EQ(F.LblUwaga3->Caption(), P.Linia3);
    EXPECT_EQ(F.LblJakUpgradowac2->Caption(), THLVBazaDanych::NazwaProgramuUpgrade(95));
    // As designed where the lines fit; taller, so that the last line stands clear of the bar.
    EXPECT_EQ(F.ClientWidth(), 434);
    EXPECT_GE(F.ClientHeight(), 146);
    EXPECT_LE(F.LblJakUpgradowac2->Top() + F.LblJakUpgradowac2->Height(), F.ClientHeight() - F.StatBar->Height());
  }
}

// A program that cannot start leaves the window open with its error shown,
// so the user may place it and press again, or leave.
TEST_F(OknaUpgrade, MissingProgramKeepsTheWindowOpenWithItsError) {
  bool Otwarte = true;
  hlvtest::AnswerModal([&](TCustomForm* F) {
    SendKey(F, VK_F5);
    Otwarte = F->ModalResult() == 0;
    return static_cast<int>(mrCancel);
  });
  EXPECT_FALSE(PokazBrakUpgrade(95, "x", "Test", false));
  EXPECT_TRUE(Otwarte);
  EXPECT_EQ(Bledy, (std::vector<int>{1023}));

  Bledy.clear();
  hlvtest::AnswerModal([&](TCustomForm* F) {
    SendKey(F, VK_F5);
    Otwarte = F->ModalResult() == 0;
    return static_cast<int>(mrCancel);
  });
  EXPECT_FALSE(PokazNieznanyUpgrade(200, "y", "Test"));
  EXPECT_TRUE(Otwarte);
  EXPECT_EQ(Bledy, (std::vector<int>{1023}));
}

// F3 and a click on the address open the maker's page and leave the window
// open; Esc then gives up.
TEST_F(OknaUpgrade, UnknownUpgradeWindowOpensTheMakersPageAndStays) {
  std::string Linia2, Www;
  bool Otwarte = false;
  hlvtest::AnswerModal([&](TCustomForm* F) {
    auto* O = hlvtest::WindowAs<TFmHLVNieznanyUpgrade>(F);
    Linia2 = O->LblUwaga2->Caption();
    Www = O->LblWWW->Caption();
    SendKey(F, VK_F3);
    Otwarte = F->ModalResult() == 0;
    O->LblWWW->OnClick(O->LblWWW);
    Otwarte = Otwarte && F->ModalResult() == 0;
    SendKey(F, VK_ESCAPE);
    return 0;
  });
  EXPECT_FALSE(PokazNieznanyUpgrade(200, "z przyszłości", "Test"));
  EXPECT_TRUE(Otwarte);
  EXPECT_EQ(Linia2, "[200] z przyszłości, ");
  EXPECT_EQ(Www, StronaProducenta);
  const std::string Strona = std::string("http://") + StronaProducenta;
  EXPECT_EQ(OtwarteStrony(2), Strona + ";" + Strona + ";");
  EXPECT_TRUE(Bledy.empty());
}
