#pragma once
// The exchange program's window on a fresh database with the connection
// "Test", its log and the user's registry in folders of the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "exchange/Fmain.h"
#include "library/controls/Qelstbtn.h"
#include "platform/rtl/Process.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ShellApi.h"
#include "platform/vcl/VclTest.h"
#include "tests/exchange/SwiatWymianyTestUtil.h"
#include "tests/support/TestEnv.h"

class OknoWymiany : public ::testing::Test {
protected:
  void SetUp() override {
    TFrmMain::KatalogLogu = logi.Path() + "/";
    Application->TrayAvailableOverride = 1;
  }
  void TearDown() override {
    TFrmMain::KatalogLogu.clear();
    Application->TrayAvailableOverride = -1;
    Application->PopupAnswers.clear();
    Application->MessageBoxAnswers.clear();
    Application->ModalAnswers.clear();
    Application->MessageBoxes.clear();
  }
  static void Argumenty(std::vector<std::string> a) {
    static std::vector<std::string> trwale;
    static std::vector<char*> wskazniki;
    trwale = std::move(a);
    wskazniki.clear();
    for (auto& s : trwale) wskazniki.push_back(s.data());
    SetCommandLine(static_cast<int>(wskazniki.size()), wskazniki.data());
  }
  // Lets the window's timers and posted messages run until the test holds.
  template <typename F>
  static bool Czekaj(F warunek) {
    return hlvtest::WaitUntil([&] {
      if (warunek()) return true;
      Application->ProcessMessages();
      return false;
    });
  }
  // Right click on the tray icon: the menu shows; the answer picks an item.
  std::string MenuTraya(TFrmMain& f, const char* wybor) {
    std::string stan;
    Application->PopupAnswers.push_back([&](TPopupMenu* m) -> TMenuItem* {
      TMenuItem* wybrana = nullptr;
      for (int i = 0; i < m->Items()->Count(); ++i) {
        TMenuItem* p = m->Items()->Items(i);
        stan += p->IsLine() ? "-" : (p->Enabled ? "+" : "0");
        if (wybor && p->Name() == wybor) wybrana = p;
      }
      return wybrana;
    });
    EXPECT_TRUE(ClickTrayIcon(f.Handle(), IdIkonyTray, WM_RBUTTONUP));
    EXPECT_TRUE(Czekaj([&] { return !stan.empty(); }));
    return stan;
  }
  static TMStatusButton* Przycisk(TFrmMain& f, const char* n) { return f.StatusButtonBar->ButtonByName(n); }

  hlvtest::SwiatWymiany swiat;
  hlvtest::TempDir logi;
  // Saving the pages writes or removes the autostart entry.
  hlvtest::EnvOverride Rejestr{"HLV_REGISTRY_USER", logi.Path() + "/registry-user"};
  hlvtest::EnvOverride Konfiguracja{"XDG_CONFIG_HOME", logi.Path()};
};

