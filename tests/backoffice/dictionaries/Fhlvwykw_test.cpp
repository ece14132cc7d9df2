// The weighted-code format card and list window on the real server, worked
// through the window test hands.
#include <gtest/gtest.h>

#include <memory>

#include "backoffice/dictionaries/products/Dhlvlikw.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/DialogiTowarowTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::RekaKarty;
using hlvtest::RekaWykazu;

namespace {

// Windows IDYES and IDNO values for the queued message box replies.
const int IDYES = 6, IDNO = 7;

// Fixture: a weighted-code format list object built on the fixture's M, plus SQL helpers; each
// test inserts its own rows.
struct OknaKodowWazonych : ::testing::Test, hlvtest::SlownikiNaBazie {
  std::unique_ptr<TDmHLVListaKodowWazonych> L = TDmHLVWDBase::Utworz<TDmHLVListaKodowWazonych>(false, M.get());
  // Inserts a format with every stored field given and returns its KWId.
  int Wstaw(int Prefix, const std::string& Nazwa, int CzescStala, int Wartosc, int DodKontrola, int Precyzja) {
    return std::stoi(W.Scalar(
        "insert into KodWazony (Prefix, Nazwa, CzescStala, WartoscWKodzie, DodKontrola, PrecyzjaWKodzie) values (" +
        std::to_string(Prefix) + ", '" + Nazwa + "', " + std::to_string(CzescStala) + ", " + std::to_string(Wartosc) +
        ", " + std::to_string(DodKontrola) + ", " + std::to_string(Precyzja) + ") returning KWId"));
  }
  // Reads one column of one format as text, to check what the card saved.
  std::string Kolumna(const char* Pole, int Id) {
    return W.Scalar(std::string("select ") + Pole + " from KodWazony where KWId = " + std::to_string(Id));
  }
};

TEST_F(OknaKodowWazonych, TheListShowsPatternsAndTheCardKeepsItsRules) {
  // Grants right 1; the second test shows everything read-only without it.
  hlvtest::StanBazy(B).Uprawnienia().set(1);
  int Waga = Wstaw(21, "Waga", 5, 0, 11, 7);
  int Cena = Wstaw(23, "Cena", 8, 1, 1, 2);
  // Prefixes 30 and 20 lie outside 21 to 29, and the list finds only the two formats at 21 and 23.
  Wstaw(30, "Poza zakresem", 4, 0, 1, 3);
  Wstaw(20, "Nietypowy", 4, 0, 1, 3);
  hlvtest::WykazZKontrolkami([&](RekaWykazu& R, RekaKarty& O) {
    EXPECT_EQ(O.Tytul(), "Formaty kodów ważonych / znaleziono: 2");
    EXPECT_EQ(R.Kolumny(), "Prefix^ WartoscWKodzie PrecyzjaWKodzie Nazwa");
    // Patterns are 13 characters long. Waga's constant part of 5 shows as one G and four S after
    // prefix 21, followed by K, four '?' and a closing K.
    EXPECT_EQ(R.Komorka(0, 0), "21GSSSSK????K");
    EXPECT_EQ(R.Komorka(1, 0), "ilość / waga");
    EXPECT_EQ(R.Komorka(2, 0), "0,001");  // precision 7 shows as 3
    EXPECT_EQ(R.Komorka(0, 1), "23SSSSSSSSK?K");
    EXPECT_EQ(R.Komorka(1, 1), "wartość");
    EXPECT_EQ(R.Komorka(2, 1), "0,010");
    EXPECT_FALSE(R.Widoczny("Kontekst"));
    EXPECT_TRUE(R.Wlaczony("Ins"));
    EXPECT_TRUE(R.Wlaczony("Del"));
    EXPECT_TRUE(R.ZrzutPng("kody_wazone_wykaz.png"));

    // The card body runs when Szczegoly is clicked on row 0, Waga, below.
    hlvtest::KartaSlownika([&](RekaKarty& K) {
      EXPECT_EQ(K.Tytul(), "Format kodu ważonego [" + std::to_string(Waga) + "]");
      EXPECT_EQ(K.Tekst("MEdFormat"), "21GSSSSK????K");
      EXPECT_EQ(K.Tekst("CbGrupa"), "1 cyfra");
      EXPECT_EQ(K.Tekst("CbDodatkowaKontrola"), "w środku kodu");
      EXPECT_EQ(K.Tekst("CbPrecyzja"), "0.001");
      EXPECT_FALSE(K.Wlaczona("MEdFormat"));
      EXPECT_TRUE(K.ZrzutPng("kod_wazony_karta.png"));
      // The prefix: above 29 clamps, below 21 rises, letters leave it.
      struct {
        const char* Wpisany;
        const char* Wzorzec;
      } Prefiksy[] = {{"35", "29GSSSSK????K"}, {"5", "21GSSSSK????K"}, {"20", "21GSSSSK????K"},
                      {"ab", "21GSSSSK????K"}, {"24", "24GSSSSK????K"}};
      for (auto& P : Prefiksy) {
        // Each entry is typed over the last one; after "24" the prefix stays 24 for the rest of
        // the card.
        K.Wpisz("EdPrefix", P.Wpisany);
        EXPECT_EQ(K.Tekst("MEdFormat"), P.Wzorzec) << P.Wpisany;
      }
      EXPECT_EQ(K.Tekst("EdPrefix"), "24");
      // The subgroup digits follow the length of the constant part.
      K.Wybierz("CbGrupa", 2);
      struct {
        int Dlugosc;
        const char *Szare, *Grupa, *Wzorzec;
      } Dlugosci[] = {{2, "001", "1 cyfra", "24GSK???????K"}, {1, "011", "brak", "24SK????????K"},
                      {3, "000", "2 cyfry", "24GGSK??????K"}, {8, "000", "2 cyfry", "24GGSSSSSSK?K"}};
      for (auto& D : Dlugosci) {
        // Each row gives the greyed flags of the group items, with '1' for greyed, then the group
        // and the pattern. For example, length 1 greys items 1 and 2 and drops the group to
        // "brak", while length 3 shows "2 cyfry" again. The total stays 13, so length 2 leaves
        // seven '?'.
        hlvtest::PrzesunSuwak(K, "TbCzescStala", D.Dlugosc);
        EXPECT_EQ(hlvtest::SzarePozycje(K, "CbGrupa"), D.Szare) << D.Dlugosc;
        EXPECT_EQ(K.Tekst("CbGrupa"), D.Grupa) << D.Dlugosc;
        EXPECT_EQ(K.Tekst("MEdFormat"), D.Wzorzec) << D.Dlugosc;
      }
      // Up and Down do not move the track bar.
      const unsigned short VK_UP = 38, VK_DOWN = 40, VK_RIGHT = 39;
      EXPECT_EQ(hlvtest::KlawiszKontrolki(K, "TbCzescStala", VK_UP), 0);
      EXPECT_EQ(hlvtest::KlawiszKontrolki(K, "TbCzescStala", VK_DOWN), 0);
      // The bar swallows Up and Down, returning 0, but passes Right on.
      EXPECT_EQ(hlvtest::KlawiszKontrolki(K, "TbCzescStala", VK_RIGHT), VK_RIGHT);
      K.Wybierz("CbGrupa", 0);
      K.Wybierz("CbDodatkowaKontrola", 0);
      K.Wybierz("CbWartoscWKodzie", 1);
      K.Wybierz("CbPrecyzja", 1);
      K.Wpisz("EdNazwa", "  Po zmianie ");
      // With the middle check digit and the group item turned off, the 8-digit constant part is
      // all S, and two '?' remain before the final K.
      EXPECT_EQ(K.Tekst("MEdFormat"), "24SSSSSSSS??K");
      hlvtest::OdpowiedzKomunikatowi(IDYES);
      K.Klik("OK");
    });
    R.Ustaw(0);
    R.Klik("Szczegoly");
    // The card saved prefix 24, the trimmed name and the last bar length, 8.
    EXPECT_EQ(Kolumna("Prefix", Waga), "24");
    EXPECT_EQ(Kolumna("Nazwa", Waga), "Po zmianie");
    EXPECT_EQ(Kolumna("CzescStala", Waga), "8");
    EXPECT_EQ(Kolumna("DodKontrola", Waga), "0");
    EXPECT_EQ(Kolumna("WartoscWKodzie", Waga), "1");
    EXPECT_EQ(Kolumna("PrecyzjaWKodzie", Waga), "1");
    // The change record under code 153 holds the new pattern.
    EXPECT_EQ(TekstZmiany(153, Waga), "24SSSSSSSS??K");
    EXPECT_EQ(R.Komorka(0, 1), "24SSSSSSSS??K");  // now after prefix 23

    // A new format: its defaults, then a prefix another format has.
    hlvtest::KartaSlownika([&](RekaKarty& K) {
      // This card body runs for the Ins click below; a new format starts at prefix 21 with a
      // constant part of 4.
      EXPECT_EQ(K.Tytul(), "Nowy format kodu ważonego");
      EXPECT_EQ(K.Tekst("MEdFormat"), "21SSSSK?????K");
      EXPECT_EQ(K.Tekst("CbWartoscWKodzie"), "ilość lub wagę towaru");
      EXPECT_EQ(K.Tekst("CbPrecyzja"), "0.001");
      K.Wpisz("EdPrefix", "23");
      hlvtest::OdpowiedzKomunikatowi(IDYES);
      // Prefix 23 belongs to Cena, so the save fails with 2866 and the card stays open for another
      // prefix.
      EXPECT_EQ(hlvtest::KodBledu([&] { K.Klik("OK"); }), 2866);
      K.Wpisz("EdPrefix", "25");
      hlvtest::OdpowiedzKomunikatowi(IDYES);
      K.Klik("OK");
    });
    R.Klik("Ins");
    // The new row has the default length 4 and DodKontrola 1.
    EXPECT_EQ(Liczba("select count(*) from KodWazony where Prefix = 25 and CzescStala = 4 and DodKontrola = 1"), 1);

    // Removal asks first; No keeps the format.
    R.Ustaw(0);
    // Row 0 is now Cena, prefix 23, since Waga moved to 24.
    EXPECT_EQ(R.Komorka(0, 0), "23SSSSSSSSK?K");
    hlvtest::OdpowiedzKomunikatowi(IDNO);
    R.Klik("Del");
    EXPECT_EQ(hlvtest::Komunikaty().back(),
              "Formaty kodów ważonych|Czy na pewno chcesz usunąć ten format kodu ważonego ?|292");
    EXPECT_EQ(Liczba("select count(*) from KodWazony where KWId = " + std::to_string(Cena)), 1);
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    R.Klik("Del");
    EXPECT_EQ(Liczba("select count(*) from KodWazony where KWId = " + std::to_string(Cena)), 0);
    // The delete writes one change record under code 152 for Cena.
    EXPECT_EQ(Zmiany(152, Cena), 1);
  });
  L->PokazWykaz();
}

TEST_F(OknaKodowWazonych, WithoutTheConfigurationRightEverythingIsReadOnly) {
  int Waga = Wstaw(21, "Waga", 4, 0, 1, 3);
  hlvtest::Wykaz([&](RekaWykazu& R) {
    EXPECT_FALSE(R.Wlaczony("Ins"));
    EXPECT_FALSE(R.Wlaczony("Del"));
    hlvtest::KartaSlownika([&](RekaKarty& K) {
      for (const char* N : {"EdNazwa", "EdPrefix", "TbCzescStala", "CbGrupa", "CbDodatkowaKontrola",
                            "CbWartoscWKodzie", "CbPrecyzja"})
        EXPECT_FALSE(K.Wlaczona(N)) << N;
      EXPECT_FALSE(K.PrzyciskWlaczony("OK"));
      // A format of length 4 with DodKontrola 1 shows the same pattern as the new-format default.
      EXPECT_EQ(K.Tekst("MEdFormat"), "21SSSSK?????K");
    });
    R.Ustaw(0);
    R.Klik("Szczegoly");
  });
  L->PokazWykaz();
  // The read-only card changed nothing.
  EXPECT_EQ(W.Scalar("select Prefix from KodWazony where KWId = " + std::to_string(Waga)), "21");
  // Picking one format.
  hlvtest::WykazZKontrolkami([&](RekaWykazu& R, RekaKarty& O) {
    // Pick mode lists only the one format in range.
    EXPECT_EQ(O.Tytul(), "Wybierz format kodu ważonego / znaleziono: 1");
    R.Ustaw(0);
    R.Klik("OK");
  });
  int P, Id;
  // WybierzJeden opens the pick window played above and returns the id of row 0.
  EXPECT_TRUE(L->WybierzJeden(&P, &Id));
  EXPECT_EQ(Id, Waga);
}

}  // namespace
