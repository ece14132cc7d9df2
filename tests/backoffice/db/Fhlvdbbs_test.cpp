#include "backoffice/db/Fhlvdbbs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "library/core/Qellist.h"
#include "platform/registry/Registry.h"
#include "tests/support/TestEnv.h"

namespace {

const std::string Klucz = "SOFTWARE\\DRAVIK\\HLVWin\\Okna\\Test";

struct Rozmieszczenie : ::testing::Test {
  hlvtest::TempDir Dir;
  Rozmieszczenie() { setenv("HLV_REGISTRY_USER", (Dir.Path() + "/user").c_str(), 1); }
  static void Pisz(const std::string& Nazwa, int V) {
    TRegistry R;
    R.OpenKey(Klucz, true);
    R.WriteInteger(Nazwa, V);
  }
  static void PiszTekst(const std::string& Nazwa, const std::string& V) {
    TRegistry R;
    R.OpenKey(Klucz, true);
    R.WriteString(Nazwa, V);
  }
  static std::optional<int> Czytaj(const std::string& Nazwa) {
    TRegistry R;
    int V;
    if (R.OpenKeyReadOnly(Klucz) && R.TryReadInteger(Nazwa, V)) return V;
    return std::nullopt;
  }
  static std::unique_ptr<TForm> Okno(TFormBorderStyle Styl, int W = 300, int H = 200) {
    auto F = std::make_unique<TForm>(nullptr);
    F->SetBorderStyle(Styl);
    F->SetBounds(10, 10, W, H);
    return F;
  }
};

// The position a stored Left/Top (absent: std::nullopt) gives a fixed-size
// window of 300 x 200.
TEST_F(Rozmieszczenie, StoredPositionIsKeptOnTheScreenAndAbsentOneCentres) {
  const int Sw = Screen->Width(), Sh = Screen->Height();
  struct Przypadek {
    std::optional<int> L, T;
    int OczL, OczT;
    bool Wynik;
  } Przypadki[] = {
      {std::nullopt, std::nullopt, (Sw - 300) / 2, (Sh - 200) / 2, false},
      {-50, 20, 0, 20, true},
      {-1, -1, 0, 0, true},
      {0, 0, 0, 0, true},
      {Sw - 300, Sh - 200, Sw - 300, Sh - 200, true},
      {Sw - 299, Sh - 199, Sw - 300, Sh - 200, true},
      {Sw + 500, 5, Sw - 300, 5, true},
      {40, std::nullopt, (Sw - 300) / 2, (Sh - 200) / 2, false},  // both are needed
  };
  for (const auto& P : Przypadki) {
    TRegistry R;
    R.DeleteKey(Klucz);
    if (P.L) Pisz("Left", *P.L);
    if (P.T) Pisz("Top", *P.T);
    auto F = Okno(bsSingle);
    EXPECT_EQ(WczytajUstawieniaOkna(F.get(), "Okna\\Test", nullptr), P.Wynik);
    EXPECT_EQ(F->Left(), P.OczL) << P.L.value_or(-999);
    EXPECT_EQ(F->Top(), P.OczT) << P.T.value_or(-999);
    EXPECT_EQ(F->Width(), 300);  // a fixed-size window keeps its size
  }
}

TEST_F(Rozmieszczenie, SizeableWindowKeepsSizeAndMaximizedState) {
  const int Sw = Screen->Width(), Sh = Screen->Height();
  // Saved while maximized: the normal placement of an earlier save stays.
  auto F = Okno(bsSizeable, 400, 300);
  F->SetBounds(30, 40, 400, 300);
  ZapiszUstawieniaOkna(F.get(), "Okna\\Test", nullptr);
  F->SetWindowState(wsMaximized);
  ZapiszUstawieniaOkna(F.get(), "Okna\\Test", nullptr);
  EXPECT_EQ(Czytaj("Maximized"), 1);
  EXPECT_EQ(Czytaj("Left"), 30);
  EXPECT_EQ(Czytaj("Width"), 400);
  auto G = Okno(bsSizeable, 100, 100);
  EXPECT_TRUE(WczytajUstawieniaOkna(G.get(), "Okna\\Test", nullptr));
  EXPECT_EQ(G->WindowState(), wsMaximized);
  G->SetWindowState(wsNormal);
  EXPECT_EQ(G->Left(), 30);
  EXPECT_EQ(G->Width(), 400);
  EXPECT_EQ(G->Height(), 300);
  // A stored size beyond the screen is cut to it, the position then to 0.
  Pisz("Width", Sw + 100);
  Pisz("Height", Sh + 1);
  Pisz("Maximized", 0);
  auto H = Okno(bsSizeable);
  EXPECT_TRUE(WczytajUstawieniaOkna(H.get(), "Okna\\Test", nullptr));
  EXPECT_EQ(H->Width(), Sw);
  EXPECT_EQ(H->Height(), Sh);
  EXPECT_EQ(H->Left(), 0);
  EXPECT_EQ(H->WindowState(), wsNormal);
  // A fixed-size window writes neither the flag nor a size.
  TRegistry R;
  R.DeleteKey(Klucz);
  auto S = Okno(bsSingle);
  ZapiszUstawieniaOkna(S.get(), "Okna\\Test", nullptr);
  EXPECT_FALSE(Czytaj("Maximized"));
  EXPECT_FALSE(Czytaj("Width"));
  EXPECT_EQ(Czytaj("Top"), 10);
}

TEST_F(Rozmieszczenie, ParametersRewriteEndsReadingAfterTheLastSaved) {
  for (int I = 1; I <= 5; ++I) Pisz("Param" + std::to_string(I), I * 10);
  auto F = Okno(bsSingle);
  TQelListOfIntegers L(4);
  L.Add(7);
  L.Add(8);
  L.Add(9);
  ZapiszUstawieniaOkna(F.get(), "Okna\\Test", &L);
  EXPECT_EQ(Czytaj("Param1"), 7);
  EXPECT_EQ(Czytaj("Param3"), 9);
  EXPECT_FALSE(Czytaj("Param4"));
  EXPECT_EQ(Czytaj("Param5"), 50);  // left as it was, never read again
  TQelListOfIntegers Odczyt(4);
  Odczyt.Add(99);
  WczytajUstawieniaOkna(F.get(), "Okna\\Test", &Odczyt);
  ASSERT_EQ(Odczyt.GetCount(), 3);
  EXPECT_EQ(Odczyt.GetValues(2), 9);
  // A text where a number belongs ends the reading.
  PiszTekst("Param2", "8");
  WczytajUstawieniaOkna(F.get(), "Okna\\Test", &Odczyt);
  ASSERT_EQ(Odczyt.GetCount(), 1);
  EXPECT_EQ(Odczyt.GetValues(0), 7);
  // Without the key the caller's list stays as given.
  WczytajUstawieniaOkna(F.get(), "Okna\\Inne", &Odczyt);
  EXPECT_EQ(Odczyt.GetCount(), 1);
  // An empty list deletes Param1.
  TQelListOfIntegers Pusta(4);
  ZapiszUstawieniaOkna(F.get(), "Okna\\Test", &Pusta);
  EXPECT_FALSE(Czytaj("Param1"));
}

}  // namespace
