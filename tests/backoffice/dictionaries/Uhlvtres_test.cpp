/*
 * Tests the product list built over the product buffer: a TKMQuery linked to the buffer receives a
 * THLVWarunkiWynikuListyTowarow through its :Warunki parameter and reads its rows from
 * THLVWynikListyTowarow. The fixture loads the list's test data, replaces sleeping with a no-op,
 * and reloads the whole buffer by sstTowId under a chosen loading strategy; strategy 0 builds sort
 * indexes and 2 does not. Tests cover every filter condition, CP1250 case folding and text tests,
 * extra values, column flags and progress reports, and the same order for every sort mode with and
 * without indexes. Further tests cover the code listing, positions of the current product,
 * optional columns, the articles mode, and an open list read again after a reload renumbered the
 * buffer's rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/dictionaries/products/Uhlvtres.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "library/data/Qelparam.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/ListaTowarowTestUtil.h"

namespace {

using Idy = std::vector<int>;

// Adds the time of day to the date; seconds and milliseconds are zero.
TDateTime Czas(int R, int M, int D, int G = 0, int Mi = 0) {
  return TDateTime(static_cast<double>(EncodeDate(R, M, D)) + static_cast<double>(EncodeTime(G, Mi, 0, 0)));
}

struct ListaNaBuforze : ::testing::Test, hlvtest::SlownikiNaBazie {
  ListaNaBuforze() {
    hlvtest::WczytajListeTowarow(*this);
    // Loads do not wait; the destructor restores the default for later tests.
    SetSleepFunction([](uint32_t) {});
    Bufor = M->BuforTowarow.Obiekt();
    Wczytaj(0);
  }
  ~ListaNaBuforze() override { SetSleepFunction(nullptr); }
  void Wczytaj(int Strategia) {
    // The strategy goes into the database state before the load.
    hlvtest::StanBazy(B).StrategiaLadowania() = Strategia;
    // Progress reports of the load are ignored.
    Bufor->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
  }
  // A query bound to the buffer, opened on the conditions.
  std::unique_ptr<TKMQuery> Otworz(THLVWarunkiWynikuListyTowarow& Warunki) {
    auto Q = std::make_unique<TKMQuery>(nullptr);
    Q->SetLink(Bufor);
    Q->GetSQL()->SetText(":Warunki");
    // The query keeps a pointer to the conditions, so they must outlive it; results such as
    // PozycjaBiezacego are read back from them.
    Q->ParamByName("Warunki")->Data = &Warunki;
    Q->Open();
    return Q;
  }
  Idy Wiersze(THLVWarunkiWynikuListyTowarow& Warunki) {
    auto Q = Otworz(Warunki);
    Idy Wynik;
    // Walks from First to Eof and collects TowId.
    for (Q->First(); !Q->Eof(); Q->Next()) Wynik.push_back(Q->FieldByName("TowId")->GetAsInteger());
    return Wynik;
  }
  THLVBuforTowarow* Bufor = nullptr;
};

// An inclusive range; empty when a is above b.
Idy Od(int a, int b) {
  Idy W;
  for (int i = a; i <= b; ++i) W.push_back(i);
  return W;
}

Idy Posortowane(Idy W) {
  std::sort(W.begin(), W.end());
  return W;
}

TEST_F(ListaNaBuforze, RowTestKeepsExactlyTheProductsEachConditionAsksFor) {
  TQelSetOfIntegers Dwanascie(100), Zbior(100), Zbior2(100), Kategorie(100);
  // Every case is limited to products 1 to 12 through TylkoTowary1.
  for (int i = 1; i <= 12; ++i) Dwanascie.Add(i);
  struct Przypadek {
    const char* Opis;
    std::function<void(THLVWarunkiWynikuListyTowarow&)> Ustaw;
    Idy Oczekiwane;
  };
  auto Zbiory = [&](TQelSetOfIntegers& S, Idy Wartosci) {
    S.Clear();
    for (int v : Wartosci) S.Add(v);
    return &S;
  };
  const Przypadek Przypadki[] = {
      {"aktywne", [](auto& W) { W.Filtr.Tryb = 0; }, {1, 2, 3, 4, 5, 6, 7, 8, 9, 12}},
      // 3 and 12 have no stock row: a null stock counts as zero.
      {"ze stanem dodatnim i uslugi", [](auto& W) { W.Filtr.Tryb = 1; }, {1, 5, 6, 8, 9}},
      {"ze stanem zerowym", [](auto& W) { W.Filtr.Tryb = 2; }, {2, 3, 12}},
      {"ze stanem ujemnym", [](auto& W) { W.Filtr.Tryb = 3; }, {4, 7}},
      {"zmiany ceny: only the listed products, deleted ones too",
       [](auto& W) {
         // Mode 4 keeps only products present in DodWartosci, whatever their state.
         W.Filtr.Tryb = 4;
         W.DodWartosci.DodajLubNadpisz(3, false, 1);
         W.DodWartosci.DodajLubNadpisz(10, false, 1);
       },
       {3, 10}},
      {"promocja", [](auto& W) { W.Filtr.Tryb = 8; }, {}},
      {"usuniete", [](auto& W) { W.Filtr.Tryb = 9; }, {10, 11}},
      {"wszystkie", [](auto& W) { W.Filtr.Tryb = 10; }, Od(1, 12)},
      {"an unknown mode sets no condition", [](auto& W) { W.Filtr.Tryb = 11; }, Od(1, 12)},
      {"a negative mode sets no condition", [](auto& W) { W.Filtr.Tryb = -1; }, Od(1, 12)},
      {"second id set", [&](auto& W) { W.Filtr.TylkoTowary2 = Zbiory(Zbior, {2, 3, 40}); }, {2, 3}},
      {"producer", [](auto& W) { W.Filtr.Producent = 501; }, {1, 3}},
      {"left out",
       [&](auto& W) {
         // Both exclusion sets apply at once.
         W.Filtr.BezTowarow1 = Zbiory(Zbior, {1});
         W.Filtr.BezTowarow2 = Zbiory(Zbior2, {2});
       },
       Od(3, 12)},
      {"assortment",
       [](auto& W) {
         // The assortment set counts only with FiltrujAsortymenty on.
         W.Filtr.FiltrujAsortymenty = true;
         W.Filtr.Asortymenty.Add(11);
       },
       {1, 2}},
      {"a null assortment reads as 0",
       [](auto& W) {
         W.Filtr.FiltrujAsortymenty = true;
         W.Filtr.Asortymenty.Add(0);
       },
       {7, 8, 9, 10, 11}},
      {"sent to the tills", [](auto& W) { W.Filtr.TylkoWysylaneNaKasy = true; }, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"central code, blanks trimmed", [](auto& W) { W.Filtr.TylkoZCKU = true; }, {1, 3}},
      {"recipes off",
       [](auto& W) {
         // Rodzaje holds one flag per kind; switching off index 6 drops product 4 alone.
         W.Filtr.Rodzaje.fill(true);
         W.Filtr.Rodzaje[6] = false;
       },
       {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"regular goods only, a subtype outside the classes included",
       [](auto& W) {
         W.Filtr.Rodzaje.fill(false);
         W.Filtr.Rodzaje[0] = true;
       },
       {1, 2, 3, 10, 11, 12}},
      {"press and cartons",
       [](auto& W) {
         W.Filtr.Rodzaje.fill(false);
         W.Filtr.Rodzaje[1] = W.Filtr.Rodzaje[3] = true;
       },
       {6, 7}},
      {"services and prepaid",
       [](auto& W) {
         W.Filtr.Rodzaje.fill(false);
         W.Filtr.Rodzaje[8] = W.Filtr.Rodzaje[9] = true;
       },
       {5, 9}},
      {"name fragment in Polish capitals", [](auto& W) { W.Filtr.FragmentNazwy = "\xA3\xD3" "DZ"; }, {7}},
      {"name fragment in small letters", [](auto& W) { W.Filtr.FragmentNazwy = "\xB3\xF3" "d"; }, {6, 7}},
      {"a capital outside the table finds only itself", [](auto& W) { W.Filtr.FragmentNazwy = "\xC4"; }, {9}},
      {"a name is searched with its leading blanks", [](auto& W) { W.Filtr.FragmentNazwy = "  BU"; }, {2}},
      {"Indeks2 prefix", [](auto& W) { W.Filtr.PrefiksIndeksu2 = "10.7"; }, {1, 2}},
      {"a code with leading blanks is trimmed", [](auto& W) { W.Filtr.PrefiksKodu = "590003"; }, {3}},
      {"a prefix one past the code fails", [](auto& W) { W.Filtr.PrefiksKodu = "5900030"; }, {}},
      {"VAT rate",
       [](auto& W) {
         W.Filtr.FiltrujStawke = true;
         W.Filtr.Stawka = 2300;
       },
       {4}},
      {"hidden at the tills", [](auto& W) { W.Filtr.UkrytyNaKasie = 1; }, {3}},
      {"not hidden, null included", [](auto& W) { W.Filtr.UkrytyNaKasie = 2; }, {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"without a category", [&](auto& W) { W.Filtr.Kategorie = Zbiory(Kategorie, {-1}); }, {4, 6, 7, 8, 9, 10, 11}},
      {"without a category or category 21", [&](auto& W) { W.Filtr.Kategorie = Zbiory(Kategorie, {-1, 21}); },
       {1, 2, 4, 6, 7, 8, 9, 10, 11}},
      {"an empty category set keeps nothing", [&](auto& W) { W.Filtr.Kategorie = Zbiory(Kategorie, {}); }, {}},
      {"article", [](auto& W) { W.Filtr.ArtId = 201; }, {1}},
      {"changed since: equal passes, null fails", [](auto& W) { W.Filtr.ZmienioneOd = Czas(2024, 3, 2); }, {2, 10}},
      {"changed since a time of day", [](auto& W) { W.Filtr.ZmienioneOd = Czas(2024, 3, 1, 10); }, {1, 2, 10}},
      {"below one day switches the test off", [](auto& W) { W.Filtr.ZmienioneOd = TDateTime(0.99); }, Od(1, 12)},
  };
  for (const Przypadek& P : Przypadki) {
    SCOPED_TRACE(P.Opis);
    THLVWarunkiWynikuListyTowarow Warunki;
    // Each case starts from mode 10, every product, and then sets its own condition.
    Warunki.Filtr.Tryb = 10;
    Warunki.Filtr.TylkoTowary1 = &Dwanascie;
    P.Ustaw(Warunki);
    EXPECT_EQ(Wiersze(Warunki), P.Oczekiwane);
  }
}

TEST_F(ListaNaBuforze, FoldingAndTextTestsWorkOnCp1250Bytes) {
  // NormalizujZnak lowers ASCII letters and maps each of the nine Polish capitals to its small
  // letter; any other byte, such as '[' or 0xC4, is returned as it is.
  EXPECT_EQ(THLVWynikListyTowarow::NormalizujZnak('A'), 'a');
  EXPECT_EQ(THLVWynikListyTowarow::NormalizujZnak('['), '[');
  const char Wielkie[] = "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF";
  const char Male[] = "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF";
  for (int i = 0; i < 9; ++i) EXPECT_EQ(THLVWynikListyTowarow::NormalizujZnak(Wielkie[i]), Male[i]) << i;
  EXPECT_EQ(THLVWynikListyTowarow::NormalizujZnak('\xC4'), '\xC4');
  THLVWarunkiWynikuListyTowarow Warunki;
  auto Q = Otworz(Warunki);
  // The result set is cast to reach its text helpers.
  auto* R = static_cast<THLVWynikListyTowarow*>(Q->ResultSet());
  // CzyZaczynaSieOd skips the text's leading blanks and ignores case.
  EXPECT_TRUE(R->CzyZaczynaSieOd("  AbC ", "abc"));
  EXPECT_FALSE(R->CzyZaczynaSieOd("abc", "abcd"));
  // An empty pattern is found in any text.
  EXPECT_TRUE(R->CzyZawiera("x", ""));
  EXPECT_FALSE(R->CzyZawiera("ab", "abc"));
  // A pattern longer than 256 characters is matched on its first 256.
  EXPECT_TRUE(R->CzyZawiera(std::string(256, 'a'), std::string(256, 'a') + "b"));
}

TEST_F(ListaNaBuforze, ExtraValuesKeepOrReplaceAndColumnNumbersStopAt37) {
  THLVDodWartosciWynikuListyTowarow D;
  long double V = 0;
  // With false an existing value stays, so 5 keeps 1.5; with true it is replaced by 2.5.
  D.DodajLubNadpisz(5, false, 1.5L);
  D.DodajLubNadpisz(5, false, 2.5L);
  ASSERT_TRUE(D.Znajdz(5, &V));
  EXPECT_EQ(V, 1.5L);
  D.DodajLubNadpisz(5, true, 2.5L);
  ASSERT_TRUE(D.Znajdz(5, &V));
  EXPECT_EQ(V, 2.5L);
  // An entry added with no data is not found, yet DodajLubNadpisz with false still fills it.
  D.Add(6, nullptr);
  EXPECT_FALSE(D.Znajdz(6, nullptr));
  D.DodajLubNadpisz(6, false, 4);
  EXPECT_TRUE(D.Znajdz(6, &V));
  EXPECT_EQ(V, 4);
  THLVWarunkiWynikuListyTowarow W;
  // Column numbers are accepted only up to 37; 38 and -1 read as off.
  W.Kolumny.set(37);
  EXPECT_TRUE(W.CzyKolumna(37));
  EXPECT_FALSE(W.CzyKolumna(38));
  EXPECT_FALSE(W.CzyKolumna(-1));
  std::vector<std::string> Postep;
  // A report reaches OnPostep only once OknoPostepu is set too.
  W.ZglosPostep("bez okna");
  W.OnPostep = [&](void*, int, const std::string& T) { Postep.push_back(T); };
  W.ZglosPostep("bez okna");
  int Okno = 0;
  W.OknoPostepu = &Okno;
  W.ZglosPostep("z oknem");
  EXPECT_EQ(Postep, std::vector<std::string>{"z oknem"});
}

// The orders of every sort mode, read with the buffer's sort indexes and
// with a plain sort of the computed keys.
TEST_F(ListaNaBuforze, EverySortModeGivesTheSameOrderWithAndWithoutSortIndexes) {
  // Index 0 holds the orders read with sort indexes and 1 those without; each gets an ascending
  // and a descending list per mode, in the same sequence.
  std::vector<std::vector<Idy>> Porzadki(2);
  for (int Strategia : {0, 2}) {
    Wczytaj(Strategia);
    // Only strategy 0 builds the sort indexes.
    ASSERT_EQ(Bufor->Indeksy() != nullptr, Strategia == 0);
    for (int Tryb = sstTowId; Tryb <= sstWartParam5; ++Tryb)
      for (bool Rosnaco : {true, false}) {
        THLVWarunkiWynikuListyTowarow Warunki;
        Warunki.Filtr.Tryb = 10;
        Warunki.Sortowanie = static_cast<THLVSposobSortowaniaTowarow>(Tryb);
        Warunki.Rosnaco = Rosnaco;
        Porzadki[Strategia == 0 ? 0 : 1].push_back(Wiersze(Warunki));
      }
  }
  ASSERT_EQ(Porzadki[0].size(), Porzadki[1].size());
  for (size_t i = 0; i < Porzadki[0].size(); ++i) {
    const size_t Tryb = i / 2;
    SCOPED_TRACE("mode " + std::to_string(Tryb) + (i % 2 ? " descending" : " ascending"));
    EXPECT_EQ(Porzadki[0][i], Porzadki[1][i]);
    // Every product once (the code listing has a row per code instead).
    if (Tryb != sstKod) {
      EXPECT_EQ(Posortowane(Porzadki[0][i]), Od(1, 30));
    }
    // In TowId order the result is 1 to 30, reversed when descending.
    if (Tryb == sstTowId) {
      Idy Oczekiwane = Od(1, 30);
      if (i % 2) std::reverse(Oczekiwane.begin(), Oczekiwane.end());
      EXPECT_EQ(Porzadki[0][i], Oczekiwane);
    }
  }
}

TEST_F(ListaNaBuforze, GroupSortsWithIndexesKeepProductsWhoseGroupIsMissingFromTheDictionary) {
  Wczytaj(0);
  // Product 12 refers to a group that the dictionary lacks, yet it is still listed among all 30
  // rows.
  for (auto Sposob : {sstAsortyment, sstJM, sstKategoria}) {
    THLVWarunkiWynikuListyTowarow Warunki;
    Warunki.Filtr.Tryb = 10;
    Warunki.Sortowanie = Sposob;
    const Idy Lista = Wiersze(Warunki);
    EXPECT_NE(std::find(Lista.begin(), Lista.end(), 12), Lista.end()) << static_cast<int>(Sposob);
    EXPECT_EQ(Lista.size(), 30u) << static_cast<int>(Sposob);
  }
}

TEST_F(ListaNaBuforze, NameOrderFollowsPolishLettersAndReportsTheCurrentProductsPosition) {
  for (int Strategia : {0, 2}) {
    SCOPED_TRACE(Strategia);
    Wczytaj(Strategia);
    TQelSetOfIntegers Ktore(100);
    for (int i : {1, 4, 6, 7, 9}) Ktore.Add(i);
    for (bool Rosnaco : {true, false}) {
      THLVWarunkiWynikuListyTowarow Warunki;
      Warunki.Filtr.Tryb = 10;
      Warunki.Filtr.TylkoTowary1 = &Ktore;
      Warunki.Sortowanie = sstNazwa;
      Warunki.Rosnaco = Rosnaco;
      // IdBiezacy asks for the position of product 6 among the rows.
      Warunki.IdBiezacy = 6;
      // Chleb, Do..., Gazeta, Lodka with a capital L-stroke after Gazeta, Zurek with Z-dot last.
      Idy Oczekiwane{1, 9, 7, 6, 4};
      if (!Rosnaco) std::reverse(Oczekiwane.begin(), Oczekiwane.end());
      EXPECT_EQ(Wiersze(Warunki), Oczekiwane);
      // Product 6 is the fourth of five rows ascending, position 3, and the second descending,
      // position 1.
      EXPECT_EQ(Warunki.PozycjaBiezacego, Rosnaco ? 3 : 1);
      // Product 2 is not among the kept products, so its position is -1.
      Warunki.IdBiezacy = 2;  // not kept
      Wiersze(Warunki);
      EXPECT_EQ(Warunki.PozycjaBiezacego, -1);
    }
  }
}

TEST_F(ListaNaBuforze, CodeListingGivesOneRowPerCodeWithItsNumber) {
  TQelSetOfIntegers Ktore(100);
  for (int i : {1, 3, 9}) Ktore.Add(i);
  for (bool Rosnaco : {true, false}) {
    SCOPED_TRACE(Rosnaco);
    THLVWarunkiWynikuListyTowarow Warunki;
    Warunki.Filtr.Tryb = 10;
    Warunki.Filtr.TylkoTowary1 = &Ktore;
    Warunki.Sortowanie = sstKod;
    Warunki.Rosnaco = Rosnaco;
    // The current product's position points at the row of its main code: 2 ascending, 1
    // descending.
    Warunki.IdBiezacy = 3;
    auto Q = Otworz(Warunki);
    ASSERT_NE(Q->FindField("KtoryKod"), nullptr);
    // By the expected rows, KtoryKod is -1 for a product's main code and 0 for its first
    // additional code.
    EXPECT_EQ(Q->FieldByName("KtoryKod")->DBType, mftInteger);
    std::vector<std::string> Wiersz;
    for (Q->First(); !Q->Eof(); Q->Next())
      Wiersz.push_back(std::to_string(Q->FieldByName("TowId")->GetAsInteger()) + " " +
                       Q->FieldByName("Kod")->GetAsString() + " " +
                       std::to_string(Q->FieldByName("KtoryKod")->GetAsInteger()));
    // Product 1: main code and ZZ1; the buffer keeps no empty additional code.
    std::vector<std::string> Oczekiwane{"1 590001 -1", "3 590001 0", "3 590003 -1", "1 ZZ1 0"};
    if (!Rosnaco) std::reverse(Oczekiwane.begin(), Oczekiwane.end());
    EXPECT_EQ(Wiersz, Oczekiwane);
    EXPECT_EQ(Warunki.PozycjaBiezacego, Rosnaco ? 2 : 1);
  }
}

TEST_F(ListaNaBuforze, EmptyResultAndClampedPositions) {
  TQelSetOfIntegers Nic(100);
  THLVWarunkiWynikuListyTowarow Warunki;
  Warunki.Filtr.Tryb = 10;
  Warunki.Filtr.TylkoTowary1 = &Nic;
  Warunki.Sortowanie = sstKod;
  auto Q = Otworz(Warunki);
  auto* R = static_cast<THLVWynikListyTowarow*>(Q->ResultSet());
  // An empty result reports position -1 and null fields that read as empty strings.
  EXPECT_EQ(R->GetCount(), 0);
  EXPECT_TRUE(R->GetIsEmpty());
  EXPECT_EQ(R->GetPosition(), -1);
  EXPECT_TRUE(R->IsFieldNull(0));
  EXPECT_EQ(R->GetStringFieldValue(4), "");
  // The last field, KtoryKod, is not null and gives -1 even with no rows.
  const int Ktory = R->GetFieldCount() - 1;
  EXPECT_EQ(R->GetFieldName(Ktory), "KtoryKod");
  EXPECT_FALSE(R->IsFieldNull(Ktory));
  EXPECT_EQ(R->GetIntegerFieldValue(Ktory), -1);

  TQelSetOfIntegers Dziesiec(100);
  for (int i = 1; i <= 10; ++i) Dziesiec.Add(i);
  Warunki.Filtr.TylkoTowary1 = &Dziesiec;
  Warunki.Sortowanie = sstTowId;
  auto Q2 = Otworz(Warunki);
  auto* R2 = static_cast<THLVWynikListyTowarow*>(Q2->ResultSet());
  // Positions are clamped to the rows: -5 to 0, and 50 to 9, the tenth product.
  R2->DoSetPosition(-5);
  EXPECT_EQ(R2->GetPosition(), 0);
  R2->DoSetPosition(50);
  EXPECT_EQ(R2->GetPosition(), 9);
  EXPECT_EQ(R2->GetIntegerFieldValue(0), 10);
  // A field number past the last has an empty name and reads as null.
  EXPECT_EQ(R2->GetFieldName(99), "");
  EXPECT_TRUE(R2->IsFieldNull(99));
}

TEST_F(ListaNaBuforze, OptionalColumnsAndTheWordsOfRezerwa2) {
  TQelSetOfIntegers Ktore(100);
  for (int i : {1, 2}) Ktore.Add(i);
  THLVWarunkiWynikuListyTowarow Warunki;
  Warunki.Filtr.Tryb = 10;
  Warunki.Filtr.TylkoTowary1 = &Ktore;
  // These five flags add seven columns after the first 13.
  for (int n : {15, 18, 21, 29, 32}) Warunki.Kolumny.set(n);
  auto Q = Otworz(Warunki);
  auto* R = Q->ResultSet();
  std::vector<std::string> Nazwy;
  for (int k = 13; k < R->GetFieldCount(); ++k) Nazwy.push_back(R->GetFieldName(k));
  EXPECT_EQ(Nazwy, (std::vector<std::string>{"Zmiana", "JM", "Precyzja", "Kategoria", "DodRabatNaKasach",
                                             "MinRabatZReki", "MaxRabatZReki"}));
  // Field 17 is DodRabatNaKasach, an extended number.
  EXPECT_EQ(R->GetFieldType(17), mftExtended);
  Q->First();
  EXPECT_EQ(Q->FieldByName("DodRabatNaKasach")->GetAsExtended(), 5);
  EXPECT_EQ(Q->FieldByName("MinRabatZReki")->GetAsExtended(), 2);
  EXPECT_EQ(Q->FieldByName("MaxRabatZReki")->GetAsExtended(), 10);
  EXPECT_EQ(Q->FieldByName("JM")->GetAsString(), "szt");
  EXPECT_EQ(Q->FieldByName("Kategoria")->GetAsString(), "Zimne");
  Q->Next();
  // Runs of separators count as one.
  EXPECT_EQ(Q->FieldByName("DodRabatNaKasach")->GetAsExtended(), 2);
  EXPECT_EQ(Q->FieldByName("MinRabatZReki")->GetAsExtended(), 10);
  EXPECT_EQ(Q->FieldByName("MaxRabatZReki")->GetAsExtended(), 0);
}

TEST_F(ListaNaBuforze, ArticlesModeListsArticlesWithoutProductsFromTheArticleTable) {
  THLVWarunkiWynikuListyTowarow Warunki;
  Warunki.Filtr.TrybArtykulow = true;
  // One row per article, ordered by article name; an article with no product has a null TowId.
  Warunki.Sortowanie = sstArtNazwa;
  auto Q = Otworz(Warunki);
  std::vector<std::string> Wiersz;
  for (Q->First(); !Q->Eof(); Q->Next())
    Wiersz.push_back(Q->FieldByName("ArtId")->GetAsString() + " " + Q->FieldByName("ArtNazwa")->GetAsString() + " " +
                     (Q->FieldByName("TowId")->GetIsNull() ? "null" : Q->FieldByName("TowId")->GetAsString()));
  EXPECT_EQ(Wiersz, (std::vector<std::string>{"202 Bez towaru null", "201 Pieczywo 1"}));
  // The name fragment also filters articles.
  Warunki.Filtr.FragmentNazwy = "PIECZ";
  auto Q2 = Otworz(Warunki);
  EXPECT_EQ(Q2->GetCount(), 1);
}

// A full load renumbers the rows: an open list keeps showing its products.
TEST_F(ListaNaBuforze, AnOpenListReadsItsOwnProductsAfterAFullLoadRenumberedTheRows) {
  // Strategy 1 is used for both loads.
  Wczytaj(1);
  THLVWarunkiWynikuListyTowarow Warunki;
  Warunki.Filtr.Tryb = 10;
  Warunki.Sortowanie = sstNazwa;
  auto Q = Otworz(Warunki);
  std::vector<std::string> Przed;
  for (Q->First(); !Q->Eof(); Q->Next())
    Przed.push_back(Q->FieldByName("TowId")->GetAsString() + " " + Q->FieldByName("Nazwa")->GetAsString());
  // Deactivates products 1 and 3, deletes 30, and reloads the buffer while the query stays open.
  W.Sql->Exec("update Towar set Aktywny = 0 where TowId in (1, 3)");
  W.Sql->Exec("delete from Towar where TowId = 30");
  Wczytaj(1);
  std::vector<std::string> Po;
  for (int i = 0; i < static_cast<int>(Przed.size()); ++i) {
    // Each saved position is read again; rows keep their products, deactivated ones included,
    // while the deleted product reads a null TowId.
    Q->SetPosition(i);
    Po.push_back(Q->FieldByName("TowId")->GetIsNull() ? "gone"
                                                      : Q->FieldByName("TowId")->GetAsString() + " " +
                                                            Q->FieldByName("Nazwa")->GetAsString());
  }
  // The deleted product 30 is the only row expected to read as gone.
  for (std::string& P : Przed)
    if (P.rfind("30 ", 0) == 0) P = "gone";
  EXPECT_EQ(Po, Przed);
}

}  // namespace
