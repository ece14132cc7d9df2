/*
 * Tests product sets: a set's text is stored in Zasob rows of table 1001 under its name, in chunks
 * of whole lines, and the helpers check the chunks, name normalising, rename, copy, delete and the
 * listing. Kolumna sets configuration parameter 49, 2 in the fixture; with it the products' Opis2
 * follows a set's rename or deletion, and with 0 or 5 no product is touched. Each THLVKomplet is
 * made on the module M, loaded with Wczytaj and written with Zapisz, which fills an optional count
 * of moved products.
 */
#include <gtest/gtest.h>

#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Uhlvkomp.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Kmquery.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"
#include "tests/support/TestEnv.h"

using hlvtest::KodBledu;

namespace {

struct Komplety : ::testing::Test, hlvtest::SlownikiNaBazie {
  Komplety() {
    WczytajTowary();
    Kolumna(2);
  }
  void Kolumna(int N) { M->ParametrKonfiguracji(49, true)->SetAsInteger(N); }
  std::string Wiersze(const std::string& Nazwa) {
    // Gives "id:length" for each chunk row of the named set, in id order, or "" when it has none.
    return W.Scalar("select coalesce(string_agg(Id || ':' || length(Sciezka), ',' order by Id), '') from Zasob "
                    "where Tabela = 1001 and Typ = '" + Nazwa + "'");
  }
  // Saves a new set with this name and text, asking for no product count.
  void Zapisz(const std::string& Nazwa, const std::string& Tekst) {
    THLVKomplet K(M.get());
    K.SetNazwa(Nazwa);
    K.Tekst.SetText(Tekst);
    K.Zapisz(nullptr);
  }
  std::string Opisy() {
    return W.Scalar("select string_agg(TowId || ':' || coalesce(Opis2, ''), ',' order by TowId) from Towar");
  }
};

std::string Linie(int Ile, int Dlugosc) {
  std::string S;
  // Ile lines of Dlugosc letters, each followed by CRLF, the letter cycling through the alphabet.
  for (int I = 0; I < Ile; ++I) S += std::string(Dlugosc, static_cast<char>('a' + I % 26)) + "\r\n";
  return S;
}

// Lines in a chunk are joined by CRLF with none after the last: 51 lines of 3 give 51*5-2 = 253, a
// 52nd would pass 255, and the other 49 give 243; a line over 255 is cut to 255.
TEST_F(Komplety, TextIsStoredInChunksOfWholeLinesAndReadBack) {
  struct Przypadek {
    const char* Opis;
    std::string Tekst;
    const char* Wiersze;
    int Linii;
  } Przypadki[] = {
      {"no lines", "", "1:0", 0},
      {"three long lines", Linie(3, 200), "1:200,2:200,3:200", 3},
      {"a hundred short lines", Linie(100, 3), "1:253,2:243", 100},
      {"a line too long", std::string(300, 'x'), "1:255", 1},
      {"an empty line opens a chunk", std::string(255, 'x') + "\r\n\r\nb", "1:255,2:3", 3},
  };
  for (auto& P : Przypadki) {
    W.Sql->Exec("delete from Zasob");
    Zapisz("Zestaw", P.Tekst);
    EXPECT_EQ(Wiersze("Zestaw"), P.Wiersze) << P.Opis;
    THLVKomplet K(M.get());
    // The name is trimmed for reading, and NazwaWBazie keeps the stored form.
    EXPECT_TRUE(K.Wczytaj(" Zestaw ", false)) << P.Opis;
    EXPECT_EQ(K.NazwaWBazie, "Zestaw");
    EXPECT_EQ(K.Tekst.Count(), P.Linii) << P.Opis;
    if (P.Linii == 100) {
      // The 100-line text must come back exactly, line breaks included.
      EXPECT_EQ(K.Tekst.Text(), P.Tekst);
    }
    if (P.Wiersze == std::string("1:255")) {
      EXPECT_EQ(K.Tekst[0], std::string(255, 'x'));
    }
  }

  // Shrinking removes the rows it no longer needs.
  Zapisz("Maly", Linie(3, 200));
  // Rewriting 3 chunks as one line leaves a single row of 5.
  THLVKomplet K(M.get());
  K.Wczytaj("Maly", false);
  K.Tekst.SetText("jeden");
  K.Zapisz(nullptr);
  EXPECT_EQ(Wiersze("Maly"), "1:5");
}

TEST_F(Komplety, NamesAreTrimmedAndCutAndReadingNeedsOne) {
  EXPECT_EQ(NormalizujNazweKompletu(M.get(), "  " + std::string(39, 'n') + " x123  "), std::string(39, 'n'));
  // Control characters at both ends are trimmed away.
  EXPECT_EQ(NormalizujNazweKompletu(M.get(), "\t\r\nA b\x01"), "A b");

  THLVKomplet K(M.get());
  Wyczysc();
  // With the quiet flag an empty name gives false without opening a query; without it, error 2001
  // is raised.
  EXPECT_FALSE(K.Wczytaj("  ", true));
  EXPECT_TRUE(Otwarte.empty());
  EXPECT_EQ(KodBledu([&] { K.Wczytaj("  ", false); }), 2001);
  EXPECT_EQ(KodBledu([&] { K.Zapisz(nullptr); }), 2915);
  // The failed save leaves no transaction open.
  EXPECT_FALSE(B->GetCzyWTransakcji());
}

TEST_F(Komplety, RenamingTakesTheProductsAlong) {
  Zapisz("Obiad", "zupa");
  Zapisz("Kolacja", "chleb");
  W.Sql->Exec("update Towar set Opis2 = 'Obiad' where TowId in (1, 3)");
  THLVKomplet K(M.get());
  K.Wczytaj("Obiad", false);
  K.SetNazwa("Kolacja");
  B->StartTransakcji();
  Wyczysc();
  // Renaming onto another set's name fails before any statement runs, and the caller's transaction
  // stays open.
  EXPECT_EQ(KodBledu([&] { K.Zapisz(nullptr); }), 2916);
  EXPECT_TRUE(Wykonane.empty());
  EXPECT_TRUE(B->GetCzyWTransakcji());
  B->WycofTransakcji();

  K.SetNazwa("Obiad duzy");
  int Ile = -1;
  // Products 1 and 3 carried the old name, so the count is 2.
  K.Zapisz(&Ile);
  EXPECT_EQ(Ile, 2);
  EXPECT_EQ(Opisy(), "1:Obiad duzy,2:,3:Obiad duzy,4:");
  EXPECT_EQ(Wiersze("Obiad"), "");
  EXPECT_EQ(Wiersze("Obiad duzy"), "1:4");

  // A change of letter case is no rename, but the products keep their set.
  THLVKomplet C(M.get());
  C.Wczytaj("Obiad duzy", false);
  C.SetNazwa("OBIAD DUZY");
  // Only the letter case differs, so it is no rename, yet Opis2 takes the new case and the rows
  // under the old spelling go.
  EXPECT_FALSE(C.CzyZmienionaNazwa());
  C.Zapisz(&Ile);
  EXPECT_EQ(Ile, 2);
  EXPECT_EQ(Opisy(), "1:OBIAD DUZY,2:,3:OBIAD DUZY,4:");
  EXPECT_EQ(Wiersze("Obiad duzy"), "");

  // Without a linked column nothing is touched.
  for (int N : {0, 5}) {
    Kolumna(N);
    THLVKomplet R(M.get());
    R.Wczytaj("OBIAD DUZY", false);
    R.SetNazwa("Obiad " + std::to_string(N));
    R.Zapisz(&Ile);
    EXPECT_EQ(Ile, 0);
    int Usuniete = -1;
    UsunKomplet(M.get(), "Obiad " + std::to_string(N), &Usuniete);
    EXPECT_EQ(Usuniete, 0);
    Zapisz("OBIAD DUZY", "zupa");
  }
  EXPECT_EQ(Opisy(), "1:OBIAD DUZY,2:,3:OBIAD DUZY,4:");
}

TEST_F(Komplety, DeletionCopiesAndTheList) {
  Zapisz("Obiad", "zupa\r\ndrugie");
  Zapisz("Deser", "lody");
  Zapisz("Pusty", "");
  W.Sql->Exec("update Towar set Opis2 = 'Obiad' where TowId in (2, 4)");
  W.Sql->Exec("update Towar set Opis2 = 'obiad' where TowId = 3");

  THLVKomplety L(M.get());
  // Before Odswiez no row is current, so the index is -1 and the name empty.
  EXPECT_EQ(L.GetIndeks(), -1);
  EXPECT_EQ(L.GetNazwa(), "");
  L.Odswiez();
  std::string Lista;
  for (L.Query->First(); !L.Query->Eof(); L.Query->Next())
    Lista += L.GetNazwa() + "=" + L.Poczatek->GetDisplayText() + ";";
  // Listed by name; a set with text shows its start followed by "...", an empty one nothing.
  EXPECT_EQ(Lista, "Deser=lody...;Obiad=zupa...;Pusty=;");

  // A copy is a new set: its own name must be free, and no product moves.
  hlvtest::TempDir Dir;  // the set's form keeps its place in the registry
  // The set's form keeps its place in the registry, so the registry is pointed at a temporary
  // folder and unset afterwards.
  setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
  THLVKomplet* Okno = nullptr;
  int Wynik = 0;
  hlvtest::FormularzKompletu([&](THLVKomplet* K) {
    Okno = K;
    EXPECT_TRUE(K->CzyNowy());
    EXPECT_EQ(K->Tekst.Count(), 2);
    // The copy still carries the name "Obiad", which is taken, so saving raises 2916.
    Wynik = KodBledu([&] { K->Zapisz(nullptr); });
    K->SetNazwa("Obiad 2");
    int Ile = -1;
    K->Zapisz(&Ile);
    EXPECT_EQ(Ile, 0);
    return true;
  });
  EXPECT_TRUE(EdytujKomplet(M.get(), true, "Obiad"));
  EXPECT_NE(Okno, nullptr);
  EXPECT_EQ(Wynik, 2916);
  // The copy's text "zupa", CRLF and "drugie" makes one chunk of 12.
  EXPECT_EQ(Wiersze("Obiad 2"), "1:12");
  hlvtest::FormularzKompletu([](THLVKomplet*) { return false; });
  // A script returning false closes the form without saving, so EdytujKomplet returns false.
  EXPECT_FALSE(EdytujKomplet(M.get(), false, "Obiad"));  // closed without saving
  unsetenv("HLV_REGISTRY_USER");

  int Ile = -1;
  // The name is trimmed; products 2 and 4 lose it, while 3, spelt "obiad", keeps it.
  UsunKomplet(M.get(), " Obiad", &Ile);
  EXPECT_EQ(Ile, 2);
  EXPECT_EQ(Opisy(), "1:,2:,3:obiad,4:");
  EXPECT_EQ(Wiersze("Obiad"), "");
  EXPECT_FALSE(CzyKompletIstnieje(M.get(), "Obiad"));
  // The existence check trims the name too.
  EXPECT_TRUE(CzyKompletIstnieje(M.get(), "Pusty "));

  // With every right cleared sets can't be changed, and right 11 alone allows it.
  hlvtest::StanBazy(B).Uprawnienia().reset();
  EXPECT_FALSE(CzyMoznaZmieniacKomplety(M.get()));
  hlvtest::StanBazy(B).Uprawnienia().set(11);
  EXPECT_TRUE(CzyMoznaZmieniacKomplety(M.get()));
}

}  // namespace
