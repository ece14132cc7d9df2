#include "backoffice/db/Fhlvdbcz.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "library/controls/Hlvcbox.h"
#include "library/core/Qelport.h"
#include "library/core/Qethread.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

extern "C" {
int posix_openpt(int flags);
int grantpt(int fd);
int unlockpt(int fd);
char* ptsname(int fd);
}

namespace {

using namespace std::chrono;

// The reader form on the device end of a pseudo-terminal pair; the test
// plays the reader on the master end.
struct Czytnik : ::testing::Test {
  hlvtest::TempDir Dir;
  int Master = -1;
  std::string Urzadzenie;
  std::unique_ptr<TFmHLVDBCzytnik> F;

  void SetUp() override {
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/user").c_str(), 1);
    setenv("HLV_REGISTRY_MACHINE", (Dir.Path() + "/machine").c_str(), 1);
    Master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(Master, 0);
    ASSERT_EQ(0, grantpt(Master));
    ASSERT_EQ(0, unlockpt(Master));
    Urzadzenie = ptsname(Master);
  }
  void TearDown() override {
    F.reset();
    close(Master);
  }
  void Uruchom() {
    F = std::make_unique<TFmHLVDBCzytnik>(nullptr);
    F->Port->SetPortName(Urzadzenie);
    F->WlaczCzytnik(true, true);
    ASSERT_TRUE(Czekaj([&] { return F->GetObslugiwany(); }));
  }
  void Wyslij(const std::string& Bajty) {
    ASSERT_EQ(static_cast<ssize_t>(Bajty.size()), write(Master, Bajty.data(), Bajty.size()));
  }
  // A deadline only, far past what a loaded machine needs to run the reader.
  static bool Czekaj(const std::function<bool()>& Warunek) {
    for (auto Koniec = steady_clock::now() + seconds(30); steady_clock::now() < Koniec;) {
      if (Warunek()) return true;
      std::this_thread::sleep_for(milliseconds(5));
    }
    return false;
  }
  // Every code waiting, oldest first, once the expected number came and a
  // little longer for any that should not have.
  std::vector<std::string> Kody(size_t Oczekiwane) {
    Czekaj([&] { return static_cast<size_t>(F->Queue->CountAll()) >= Oczekiwane; });
    std::this_thread::sleep_for(milliseconds(60));
    std::vector<std::string> Wynik;
    while (void* D = F->Queue->GetAny()) {
      std::unique_ptr<THLVKodZCzytnika> K(static_cast<THLVKodZCzytnika*>(D));
      Wynik.push_back(K->Kod);
    }
    return Wynik;
  }
};

// Each piece is one write of the reader, pieces apart by more than a read's
// 10 ms; every terminator ends a code and nothing that arrived is lost.
TEST_F(Czytnik, ReadsAreCutAtEveryTerminator) {
  struct Przypadek {
    std::vector<std::string> Kawalki;
    std::vector<std::string> Kody;
    std::vector<std::string> Reszta;  // what the terminator sent after the case ends
  } Przypadki[] = {
      {{"12345\r\n"}, {"12345"}, {}},
      {{"123", "45\r"}, {"12345"}, {}},
      {{"\r\n"}, {}, {}},
      {{"12345\r", "\n"}, {"12345"}, {}},
      {{"111\r222\r"}, {"111", "222"}, {}},
      {{"111\n22", "2\r\n333"}, {"111", "222"}, {"333"}},
      {{"\x8A\xF3\x31\r"}, {"\x8A\xF3\x31"}, {}},
  };
  Uruchom();
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Kawalki[0]);
    for (const auto& K : P.Kawalki) {
      Wyslij(K);
      std::this_thread::sleep_for(milliseconds(40));
    }
    EXPECT_EQ(Kody(P.Kody.size()), P.Kody);
    Wyslij("\r");  // ends what a case left pending
    EXPECT_EQ(Kody(P.Reszta.size()), P.Reszta);
  }
}

TEST_F(Czytnik, QueueKeepsTheNewestHundredCodes) {
  Uruchom();
  std::string Bajty;
  for (int I = 1; I <= 101; ++I) Bajty += "k" + std::to_string(1000 + I) + "\r";
  Wyslij(Bajty);
  ASSERT_TRUE(Czekaj([&] {
    return F->Queue->CountAll() == 100 && F->Port->GetBytesInInBuf() == 0;
  }));
  std::this_thread::sleep_for(milliseconds(60));
  std::vector<std::string> K = Kody(100);
  ASSERT_EQ(K.size(), 100u);
  EXPECT_EQ(K.front(), "k1002");
  EXPECT_EQ(K.back(), "k1101");
}

TEST_F(Czytnik, CodesGoOnlyToTheWindowInFrontWhileTheApplicationIsActive) {
  F = std::make_unique<TFmHLVDBCzytnik>(nullptr);
  F->Port->SetPortName(Urzadzenie);
  TForm Okno(nullptr);
  Okno.Show();
  std::string Kod;
  const TDateTime Minuta = 1.0 / 1440;

  EXPECT_FALSE(F->PodajKodDlaOkna(&Okno, Kod, Minuta, true));  // inactive: nothing starts
  EXPECT_FALSE(F->GetObslugiwany());
  F->AplikacjaJestTerazAktywna(true);
  EXPECT_FALSE(F->PodajKodDlaOkna(&Okno, Kod, Minuta, true));  // starts the reader
  ASSERT_TRUE(Czekaj([&] { return F->GetObslugiwany(); }));
  Wyslij("000\r");
  ASSERT_TRUE(Czekaj([&] { return F->Queue->CountAll() == 1; }));
  // The window's first poll in front discards what came before.
  EXPECT_FALSE(F->PodajKodDlaOkna(&Okno, Kod, Minuta, true));
  EXPECT_EQ(F->Queue->CountAll(), 0);
  EXPECT_FALSE(F->PodajKodDlaOkna(nullptr, Kod, Minuta, true));

  Wyslij("111\r222\r333\r");
  ASSERT_TRUE(Czekaj([&] { return F->Queue->CountAll() == 3; }));
  EXPECT_TRUE(F->PodajKodDlaOkna(&Okno, Kod, Minuta, true));
  EXPECT_EQ(Kod, "111");
  EXPECT_EQ(F->Queue->CountAll(), 2);
  EXPECT_TRUE(F->PodajKodDlaOkna(&Okno, Kod, Minuta, false));
  EXPECT_EQ(Kod, "333");
  EXPECT_EQ(F->Queue->CountAll(), 0);

  Wyslij("444\r");
  ASSERT_TRUE(Czekaj([&] { return F->Queue->CountAll() == 1; }));
  std::this_thread::sleep_for(milliseconds(30));
  EXPECT_FALSE(F->PodajKodDlaOkna(&Okno, Kod, 10.0 / 86400000, true));  // older than 10 ms
  EXPECT_EQ(Kod, "");
  EXPECT_EQ(F->Queue->CountAll(), 0);

  F->AplikacjaJestTerazAktywna(false);
  EXPECT_FALSE(F->GetObslugiwany());
  EXPECT_FALSE(F->Port->GetActive());
}

std::string Odczytaj(const char* Nazwa) {
  TRegistry R;
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  std::string W = "(brak)";
  if (R.OpenKeyReadOnly("SOFTWARE\\DRAVIK\\HLVWin\\Czytnik")) R.TryReadString(Nazwa, W);
  return W;
}

// Settings come from the machine root once; the dialog shows them and OK
// stores them, a port the list lacks becoming "no reader".
TEST_F(Czytnik, SettingsLoadShowAndStore) {
  {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(R.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Czytnik", true));
    R.WriteString("PortName", "COM9");
    R.WriteString("BaudRate", " 9600 ");
    R.WriteString("Parity", "even");
    R.WriteString("StopBits", "1.7");
    R.WriteInteger("ByteSize", 7);
  }
  F = std::make_unique<TFmHLVDBCzytnik>(nullptr);
  EXPECT_EQ(F->Port->GetPortName(), "COM9");
  EXPECT_TRUE(F->GetZainstalowany());
  EXPECT_EQ(F->Port->GetBaudRate(), br__9600);
  EXPECT_EQ(F->Port->GetParity(), parEven);
  EXPECT_EQ(F->Port->GetStopBits(), sb1_0);  // no such text
  EXPECT_EQ(F->Port->GetByteSize(), bs8);    // not a text value

  std::string Port, Predkosc;
  hlvtest::AnswerModal([&](TCustomForm*) {
    Port = F->CbPort->GetText();
    Predkosc = F->CbBaudRate->GetText();
    F->CbParity->SetItemIndex(1);
    F->CbParity->OnCloseUp(F->CbParity);  // a choice reaches the port at once
    SendKey(F.get(), VK_ESCAPE);
    return F->ModalResult();
  });
  F->PokazKonfiguracje(false);
  EXPECT_EQ(Port, "<brak czytnika>");
  EXPECT_EQ(Predkosc, "9600");
  EXPECT_EQ(Odczytaj("PortName"), "COM9");  // cancel stores nothing
  EXPECT_EQ(Odczytaj("Parity"), "even");
  EXPECT_EQ(F->Port->GetParity(), parOdd);

  hlvtest::AnswerModal([&](TCustomForm*) {
    F->CbByteSize->SetItemIndex(2);
    SendKey(F.get(), VK_F2);
    return F->ModalResult();
  });
  F->PokazKonfiguracje(true);
  EXPECT_EQ(Odczytaj("PortName"), "");
  EXPECT_EQ(Odczytaj("BaudRate"), "9600");
  EXPECT_EQ(Odczytaj("Parity"), "Odd");
  EXPECT_EQ(Odczytaj("StopBits"), "1.0");
  EXPECT_EQ(Odczytaj("ByteSize"), "7");
  EXPECT_FALSE(F->GetZainstalowany());
}

}  // namespace
