/*
 * These tests check how a list header's layout is saved to and loaded from the registry. The
 * layout covers section order, widths, shown state and the sort field with its direction, and the
 * loads also read the shared search timeout. Each test builds headers the way a window's
 * description does and stores values under one base key. Some values are written with the wrong
 * type on purpose. The tests then compare a one-line rendering of the header after loading.
 */
#include "backoffice/framework/Fhlvwyk1.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "library/controls/Msection.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TestEnv.h"

namespace {

// The base key for every value here; a sub-key such as "Wykazy\\T\\Kod" is appended after a
// backslash.
const std::string Baza = "SOFTWARE\\DRAVIK\\HLVWin";

struct Naglowek : ::testing::Test {
  hlvtest::TempDir Dir;
  // Both registry roots' environment variables point inside the temporary directory, so each test
  // starts with nothing stored.
  hlvtest::EnvOverride Uzytkownik{"HLV_REGISTRY_USER", Dir.Path() + "/user"};
  hlvtest::EnvOverride Maszyna{"HLV_REGISTRY_MACHINE", Dir.Path() + "/machine"};
  // A header as a window's description makes it: the columns named, in
  // order, each 50 wide and shown.
  std::unique_ptr<TMHeader> Nowy(std::vector<std::string> Nazwy) {
    auto H = std::make_unique<TMHeader>(nullptr);
    for (auto& N : Nazwy) H->Sections()->Add()->SetName(N);
    return H;
  }
  // Renders sections in index order as "Name:Size", with a trailing "-" on a hidden one, e.g.
  // "Cena:50 Kod:50-".
  static std::string Uklad(TMHeader* H) {
    std::string T;
    TMSections* S = H->Sections();
    for (int I = 0; I < S->Count(); ++I)
      T += (I ? " " : "") + (*S)[I]->Name() + ":" + std::to_string((*S)[I]->Size()) + ((*S)[I]->Active() ? "" : "-");
    return T;
  }
  void Zapisz(const std::string& Klucz, const std::string& Nazwa, int V) {
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    // OpenKey with true creates the key when it is missing; a failed assert returns from this
    // helper only.
    ASSERT_TRUE(R.OpenKey(Baza + "\\" + Klucz, true));
    R.WriteInteger(Nazwa, V);
  }
  void ZapiszTekst(const std::string& Klucz, const std::string& Nazwa, const std::string& V) {
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(R.OpenKey(Baza + "\\" + Klucz, true));
    R.WriteString(Nazwa, V);
  }
};

TEST_F(Naglowek, LayoutRoundTripKeepsOrderSizesShownStateAndSort) {
  auto H = Nowy({"Kod", "Nazwa", "Cena", "Stary"});
  H->Sections()->Find("Cena")->SetIndex(0);
  H->Sections()->Find("Nazwa")->SetSize(120);
  H->Sections()->Find("Kod")->SetActive(false);
  // Stores "Nazwa" as the sort field with a descending order.
  ZapiszUstawieniaNaglowka(H.get(), "Wykazy\\Towary", "Nazwa", false, nullptr);
  EXPECT_EQ(Uklad(H.get()), "Cena:50 Kod:50- Nazwa:120 Stary:50");

  // A newer window: "Stary" is gone, "Nowa" and "Vat" are not stored yet.
  auto G = Nowy({"Nowa", "Kod", "Nazwa", "Vat", "Cena"});
  // Preset values that loading must overwrite.
  std::string Pole = "x";
  bool Rosnaco = true;
  WczytajUstawieniaNaglowka(G.get(), "Wykazy\\Towary", Pole, Rosnaco, true);
  // Stored columns take their stored order, sizes and shown state; the unstored "Nowa" and "Vat"
  // come after them in their described order.
  EXPECT_EQ(Uklad(G.get()), "Cena:50 Kod:50- Nazwa:120 Nowa:50 Vat:50");
  EXPECT_EQ(Pole, "Nazwa");
  EXPECT_FALSE(Rosnaco);

  // A blank sort field removes the stored one.
  ZapiszUstawieniaNaglowka(G.get(), "Wykazy\\Towary", " ", true, nullptr);
  WczytajUstawieniaNaglowka(G.get(), "Wykazy\\Towary", Pole, Rosnaco, true);
  // A removed sort reads back as an empty field and an ascending order.
  EXPECT_EQ(Pole, "");
  EXPECT_TRUE(Rosnaco);
}

TEST_F(Naglowek, AColumnWithoutStoredStateKeepsPlaceAndSizeButShowsAsDescribed) {
  auto H = Nowy({"Kod", "Nazwa"});
  H->Sections()->Find("Nazwa")->SetIndex(0);
  H->Sections()->Find("Nazwa")->SetSize(90);
  H->Sections()->Find("Nazwa")->SetActive(false);
  TQelSetOfIntegers BezStanu(4);
  BezStanu.Add(0);  // Nazwa, now at index 0
  ZapiszUstawieniaNaglowka(H.get(), "Wykazy\\T", "", true, &BezStanu);
  auto G = Nowy({"Kod", "Nazwa"});
  std::string Pole;
  bool Rosnaco;
  WczytajUstawieniaNaglowka(G.get(), "Wykazy\\T", Pole, Rosnaco, true);
  // Nazwa keeps its stored place and width 90 but is shown, as the new header describes it.
  EXPECT_EQ(Uklad(G.get()), "Nazwa:90 Kod:50");
}

TEST_F(Naglowek, MistypedValuesAreSkippedAndWritingReplacesThem) {
  ZapiszTekst("Wykazy\\T\\Kod", "Index", "5");
  Zapisz("Wykazy\\T\\Kod", "Size", 70);
  Zapisz("Wykazy\\T\\Nazwa", "Index", 0);
  ZapiszTekst("Wykazy\\T\\Nazwa", "Active", "0");
  ZapiszTekst("Wykazy\\T", "Sort", "Kod");  // without "Order": no sort is read
  auto G = Nowy({"Kod", "Nazwa"});
  std::string Pole = "x";
  bool Rosnaco = false;
  WczytajUstawieniaNaglowka(G.get(), "Wykazy\\T", Pole, Rosnaco, true);
  // Kod's text Index is skipped, so Kod keeps only its Size 70 and falls after Nazwa, whose
  // integer Index 0 holds; Nazwa's text Active is also skipped, leaving it shown.
  EXPECT_EQ(Uklad(G.get()), "Nazwa:50 Kod:70");
  EXPECT_EQ(Pole, "");
  EXPECT_TRUE(Rosnaco);

  ZapiszUstawieniaNaglowka(G.get(), "Wykazy\\T", "Kod", true, nullptr);
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(R.OpenKeyReadOnly(Baza + "\\Wykazy\\T\\Kod"));
  EXPECT_EQ(R.GetDataType("Index"), rdInteger);
  // Loading put Kod at index 1, so saving writes 1 as an integer over the text.
  EXPECT_EQ(R.ReadInteger("Index"), 1);
}

TEST_F(Naglowek, NoShownColumnShowsTheFirstOnlyWhenAsked) {
  Zapisz("Wykazy\\T\\Kod", "Active", 0);
  Zapisz("Wykazy\\T\\Nazwa", "Active", 0);
  std::string Pole;
  bool Rosnaco;
  auto G = Nowy({"Kod", "Nazwa"});
  // With false, a header whose sections are all hidden stays all hidden.
  WczytajUstawieniaNaglowka(G.get(), "Wykazy\\T", Pole, Rosnaco, false);
  EXPECT_EQ(Uklad(G.get()), "Kod:50- Nazwa:50-");
  WczytajUstawieniaNaglowka(G.get(), "Wykazy\\T", Pole, Rosnaco, true);
  EXPECT_EQ(Uklad(G.get()), "Kod:50 Nazwa:50-");
}

TEST_F(Naglowek, SearchTimeoutIsHeldWithinOneToFiftyNine) {
  struct Przypadek {
    bool Jest;
    int Wartosc;
    int Oczekiwany;
  };
  // Absent gives 10; below 1 gives 1, above 59 gives 59, and 1 to 59 are kept as they are.
  for (Przypadek P : {Przypadek{false, 0, 10}, {true, -5, 1}, {true, 0, 1}, {true, 1, 1}, {true, 2, 2},
                      {true, 58, 58}, {true, 59, 59}, {true, 60, 59}, {true, 1000, 59}}) {
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(R.OpenKey(Baza + "\\Wykazy", true));
    // Clears any value left by the previous case, so the absent case really has none.
    if (R.ValueExists("Timeout")) R.DeleteValue("Timeout");
    if (P.Jest) R.WriteInteger("Timeout", P.Wartosc);
    // The value is set to 33 before each load, which shows the load sets it in every case.
    CzasKasowaniaPrzeszukiwarki = 33;
    auto G = Nowy({"Kod"});
    std::string Pole;
    bool Rosnaco;
    WczytajUstawieniaNaglowka(G.get(), "Wykazy\\T", Pole, Rosnaco, true);
    EXPECT_EQ(CzasKasowaniaPrzeszukiwarki, P.Oczekiwany) << P.Jest << " " << P.Wartosc;
  }
  ZapiszTekst("Wykazy", "Timeout", "30");  // a text is no timeout
  auto G = Nowy({"Kod"});
  std::string Pole;
  bool Rosnaco;
  WczytajUstawieniaNaglowka(G.get(), "Wykazy\\T", Pole, Rosnaco, true);
  // A text value is treated as absent, giving 10.
  EXPECT_EQ(CzasKasowaniaPrzeszukiwarki, 10);
  // Saving replaces the text with the integer.
  CzasKasowaniaPrzeszukiwarki = 42;
  // Writes the current value as an integer, replacing the stored text.
  ZapiszCzasKasowaniaPrzeszukiwarki();
  CzasKasowaniaPrzeszukiwarki = 10;
  WczytajUstawieniaNaglowka(G.get(), "Wykazy\\T", Pole, Rosnaco, true);
  EXPECT_EQ(CzasKasowaniaPrzeszukiwarki, 42);
}

}  // namespace
