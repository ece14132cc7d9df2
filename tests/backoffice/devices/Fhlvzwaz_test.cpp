#include "backoffice/devices/Fhlvzwaz.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "backoffice/devices/Dhlvwgpk.h"
#include "library/core/Qelerror.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/devices/FalszywySterownik.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

using namespace hlvtest;

namespace {

struct Wazenie : ::testing::Test {
  TempDir Dir;
  FalszywySterownik S{7, "WG_TEST", "Waga testowa"};
  THLVBibliotekaSterownika Biblioteka{&S.R};
  std::unique_ptr<TDmHLVWagaPrzyKasie> W;
  Wazenie() {
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/user").c_str(), 1);
    Application->MessageBoxes.clear();
    // The scale of the till with its driver chosen and its session open.
    W = TDmHLVWDBase::Utworz<TDmHLVWagaPrzyKasie>(static_cast<TDmHLVWDWykazy*>(nullptr));
    W->Sterownik = &Biblioteka;
    EXPECT_TRUE(W->OtworzSesje());
  }
  ~Wazenie() override { unsetenv("HLV_REGISTRY_USER"); }
};

// Runs the dialog's own 200 ms timer until the dialog closes, noting each
// text the weight panel takes.
std::function<int(TCustomForm*)> Obserwuj(std::vector<std::string>& panel) {
  return [&panel](TCustomForm* F) {
    auto* Okno = hlvtest::WindowAs<TFmHLVZwaz>(F);
    panel.push_back(Okno->PanMasa->Caption());
    hlvtest::WaitUntil([&] {
      Application->ProcessMessages();
      if (Okno->PanMasa->Caption() != panel.back()) panel.push_back(Okno->PanMasa->Caption());
      return F->ModalResult() != 0;
    });
    return F->ModalResult();
  };
}

TEST_F(Wazenie, UnstableWeightsShowUntilTheStableOneClosesTheDialog) {
  W->Zapytaj();
  EXPECT_EQ(S.Zapytania, 1);
  S.OdpowiedziWagi = {{0, 0, ""}, {1, 1.235, "X"}, {1, 1.2354, ""}, {2, 0, "Z"}, {2, 1.240, "2001"}};
  std::vector<std::string> Panel;
  hlvtest::AnswerModal(Obserwuj(Panel));
  long double Masa = -1;
  std::string Kod = "?";
  EXPECT_TRUE(Zwaz(Masa, Kod, W.get()));
  EXPECT_NEAR(double(Masa), 1.240, 1e-9);
  EXPECT_EQ(Kod, "2001");
  // 1.2354 is within a thousandth of 1.235 and changes nothing; a stable 0
  // counts as unstable, so it shows and the polling goes on.
  EXPECT_EQ(Panel, (std::vector<std::string>{"", "1,235", "0,000", "1,240"}));
  EXPECT_EQ(S.Odpytania, 5);
  EXPECT_EQ(S.Jalowe, 1);
}

TEST_F(Wazenie, AScaleOnASerialLineIsReadThroughAPseudoTerminal) {
  const int Nadrzedny = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(Nadrzedny, 0);
  ASSERT_EQ(grantpt(Nadrzedny), 0);
  ASSERT_EQ(unlockpt(Nadrzedny), 0);
  const int Port = open(ptsname(Nadrzedny), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(Port, 0);
  termios T{};
  tcgetattr(Port, &T);
  cfmakeraw(&T);
  tcsetattr(Port, TCSANOW, &T);
  S.PortWagi = Port;
  // The scale sends while the dialog polls: unstable twice, then stable.
  const std::string Dane = "1;1.235;\n1;1.2354;\n2;1.240;2001\n";
  ASSERT_EQ(write(Nadrzedny, Dane.data(), Dane.size()), ssize_t(Dane.size()));
  std::vector<std::string> Panel;
  hlvtest::AnswerModal(Obserwuj(Panel));
  long double Masa = -1;
  std::string Kod;
  const bool Wynik = Zwaz(Masa, Kod, W.get());
  close(Port);
  close(Nadrzedny);
  EXPECT_TRUE(Wynik);
  EXPECT_NEAR(double(Masa), 1.240, 1e-9);
  EXPECT_EQ(Kod, "2001");
  EXPECT_EQ(Panel, (std::vector<std::string>{"", "1,235", "1,240"}));
}

TEST_F(Wazenie, AnAnswerGoneDropsTheShownWeight) {
  S.OdpowiedziWagi = {{1, 2.5, ""}, {0, 0, ""}, {2, 0.75, ""}};
  std::vector<std::string> Panel;
  hlvtest::AnswerModal(Obserwuj(Panel));
  long double Masa;
  std::string Kod;
  EXPECT_TRUE(Zwaz(Masa, Kod, W.get()));
  EXPECT_EQ(Panel, (std::vector<std::string>{"", "2,500", "", "0,750"}));
  EXPECT_EQ(Kod, "");
}

TEST_F(Wazenie, CancellingReturnsNothingAndIdlesTheScale) {
  S.Odpowiedz = 1;
  S.Waga = 0.5;
  hlvtest::AnswerModal([](TCustomForm* F) {
    auto* Okno = hlvtest::WindowAs<TFmHLVZwaz>(F);
    while (Okno->PanMasa->Caption().empty()) Application->ProcessMessages();
    SendKey(Okno, VK_ESCAPE);
    return 0;
  });
  long double Masa = -1;
  std::string Kod = "?";
  EXPECT_FALSE(Zwaz(Masa, Kod, W.get()));
  EXPECT_EQ(Masa, 0);
  EXPECT_EQ(Kod, "");
  EXPECT_EQ(S.Jalowe, 1);
}

TEST_F(Wazenie, DriverMessagesAreShownAndAFailedPollCancels) {
  std::vector<std::string> Pokazane;
  EMException::SetShowHandler([&](const std::exception* E) {
    std::unique_ptr<EMException> M(EMException::ToEMException(E));
    if (!M->Aborted) Pokazane.push_back(M->ChainText());
  });
  // A message with an answer is shown by the driver layer and the weighing
  // goes on; an answer the layer does not know ends the action silently,
  // which closes the dialog as cancelled.
  S.OdpowiedziWagi = {{1, 0.5, ""}, {7, 0, ""}};
  S.NastepneKomunikaty = {"EPort zajęty"};
  std::vector<std::string> Panel;
  hlvtest::AnswerModal(Obserwuj(Panel));
  long double Masa = -1;
  std::string Kod;
  const bool Wynik = Zwaz(Masa, Kod, W.get());
  EMException::SetShowHandler(nullptr);
  EXPECT_FALSE(Wynik);
  EXPECT_EQ(Masa, 0);
  ASSERT_EQ(Pokazane.size(), 1u);
  EXPECT_NE(Pokazane[0].find("Port zajęty"), std::string::npos);
  EXPECT_EQ(Panel, (std::vector<std::string>{"", "0,500"}));
  EXPECT_EQ(S.Odpytania, 2);
  EXPECT_EQ(S.Jalowe, 1);
}

}  // namespace
