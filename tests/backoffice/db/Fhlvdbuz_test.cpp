/*
 * Tests the notice shown when the user lacks registry rights. The fixture points the user registry
 * root at a fresh temporary folder. One test answers the modal notice with scripted keys and
 * checks its caption and picture, and which key closes it. The other calls the button handler
 * directly to see when cancel takes effect.
 */
#include "backoffice/db/Fhlvdbuz.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

struct Powiadomienie : ::testing::Test {
  hlvtest::TempDir Dir;
  // The last argument of 1 overwrites any earlier value, so each test's user registry root is its
  // own temporary folder.
  Powiadomienie() { setenv("HLV_REGISTRY_USER", (Dir.Path() + "/user").c_str(), 1); }
};

// The notice closes only by Esc ("Anuluj") or its close box; its caption
// names the autostart when asked to.
TEST_F(Powiadomienie, NoticeClosesOnlyByEscapeAndNamesTheAutostart) {
  for (bool Autostart : {false, true}) {
    std::string Tytul;
    int Wynik = -1, PoEnter = -1;
    bool Obraz = false;
    hlvtest::AnswerModal([&](TCustomForm* F) {
      auto* O = hlvtest::WindowAs<TFmHLVDBNoUserPrivileges>(F);
      Tytul = O->Caption();
      Obraz = O->Obraz->Picture()->Bitmap()->Width() == 451;
      // Enter and F2 are sent and ModalResult is read before Esc, so PoEnter staying 0 shows that
      // neither key closes the notice.
      SendKey(O, VK_RETURN);
      SendKey(O, VK_F2);
      PoEnter = O->ModalResult();
      SendKey(O, VK_ESCAPE);
      Wynik = O->ModalResult();
      return 0;
    });
    PokazBrakUprawnienDoRejestru(Autostart);
    EXPECT_EQ(PoEnter, 0);
    EXPECT_EQ(Wynik, mrCancel);
    EXPECT_TRUE(Obraz);
    EXPECT_EQ(Tytul, Autostart ? "Brak uprawnień do zmiany autostartu programów"
                               : "Brak uprawnień w systemie do zapisu konfiguracji");
  }
}

TEST_F(Powiadomienie, CancelActsOnlyWhenAllowed) {
  TFmHLVDBNoUserPrivileges O(nullptr);
  TMStatusButton* Anuluj = O.StatBar->FindButton("Anuluj");
  // With the third argument false the handler returns false and ModalResult stays 0; only with
  // true does it return true and set mrCancel.
  EXPECT_FALSE(O.PrzyciskKlikniety(Anuluj, true, false));
  EXPECT_EQ(O.ModalResult(), 0);
  EXPECT_TRUE(O.PrzyciskKlikniety(Anuluj, true, true));
  EXPECT_EQ(O.ModalResult(), mrCancel);
}

}  // namespace
