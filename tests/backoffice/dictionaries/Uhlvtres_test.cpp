#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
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
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

using Idy = std::vector<int>;

TDateTime Czas(int R, int M, int D, int G = 0, int Mi = 0) {
  return TDateTime(static_cast<double>(EncodeDate(R, M, D)) + static_cast<double>(EncodeTime(G, Mi, 0, 0)));
}

struct ListaNaBuforze : ::testing::Test, hlvtest::SlownikiNaBazie {
  ListaNaBuforze() {
    std::ifstream In(std::string(HLV_FIXTURES_DIR) + "/backoffice/dictionaries/ListaTowarow.sql", std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    W.Sql->Exec(S.str());
    // Names with Polish letters, as CP1250 bytes.
    W.Sql->Exec("update Towar set Nazwa = '\xAFurek \x9Cl\xB9ski' where TowId = 4");
    W.Sql->Exec("update Towar set Nazwa = '\xA3\xD3" "DKA KARTONOWA' where TowId = 6");
    W.Sql->Exec("update Towar set Nazwa = 'Gazeta \xA3\xF3" "dzka' where TowId = 7");
    W.Sql->Exec("update Towar set Nazwa = 'Butelka \xE4' where TowId = 8");
    W.Sql->Exec("update Towar set Nazwa = 'Do\xC4" "adowanie' where TowId = 9");
    W.Sql->Exec("update Towar set UkrycNaKasie = case TowId when 3 then 1 when 2 then 0 end");
    SetSleepFunction([](uint32_t) {});
    Bufor = M->BuforTowarow.Obiekt();
    Wczytaj(0);
  }
  ~ListaNaBuforze() override { SetSleepFunction(nullptr); }
  void Wczytaj(int Strategia) {
    B->StrategiaLadowania = Strategia;
    Bufor->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
  }
  // A query bound to the buffer, opened on the conditions.
  std::unique_ptr<TKMQuery> Otworz(THLVWarunkiWynikuListyTowarow& Warunki) {
    auto Q = std::make_unique<TKMQuery>(nullptr);
    Q->SetLink(Bufor);
    Q->GetSQL()->SetText(":Warunki");
    Q->ParamByName("Warunki")->Data = &Warunki;
    Q->Open();
    return Q;
  }
  Idy Wiersze(THLVWarunkiWynikuListyTowarow& Warunki) {
    auto Q = Otworz(Warunki);
    Idy Wynik;
    for (Q->First(); !Q->Eof(); Q->Next()) Wynik.push_back(Q->FieldByName("TowId")->GetAsInteger());
    return Wynik;
  }
  THLVBuforTowarow* Bufor = nullptr;
};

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
         W.Filtr.BezTowarow1 = Zbiory(Zbior, {1});
         W.Filtr.BezTowarow2 = Zbiory(Zbior2, {2});
       },
       Od(3, 12)},
      {"assortment",
       [](auto& W) {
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
    Warunki.Filtr.Tryb = 10;
    Warunki.Filtr.TylkoTowary1 = &Dwanascie;
    P.Ustaw(Warunki);
    EXPECT_EQ(Wiersze(Warunki), P.Oczekiwane);
  }
}

TEST_F(ListaNaBuforze, FoldingAndTextTestsWorkOnCp1250Bytes) {
  EXPECT_EQ(THLVWynikListyTowarow::NormalizujZnak('A'), 'a');
  EXPECT_EQ(THLVWynikListyTowarow::NormalizujZnak('['), '[');
  const char Wielkie[] = "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF";
  const char Male[] = "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF";
  for (int i = 0; i < 9; ++i) EXPECT_EQ(THLVWynikListyTowarow::NormalizujZnak(Wielkie[i]), Male[i]) << i;
  EXPECT_EQ(THLVWynikListyTowarow::NormalizujZnak('\xC4'), '\xC4');
  THLVWarunkiWynikuListyTowarow Warunki;
  auto Q = Otworz(Warunki);
  auto* R = static_cast<THLVWynikListyTowarow*>(Q->ResultSet());
  EXPECT_TRUE(R->CzyZaczynaSieOd("  AbC ", "abc"));
  EXPECT_FALSE(R->CzyZaczynaSieOd("abc", "abcd"));
  EXPECT_TRUE(R->CzyZawiera("x", ""));
  EXPECT_FALSE(R->CzyZawiera("ab", "abc"));
  // A pattern longer than 256 characters is matched on its first 256.
  EXPECT_TRUE(R->CzyZawiera(std::string(256, 'a'), std::string(256, 'a') + "b"));
}

TEST_F(ListaNaBuforze, ExtraValuesKeepOrReplaceAndColumnNumbersStopAt37) {
  THLVDodWartosciWynikuListyTowarow D;
  long double V = 0;
  D.DodajLubNadpisz(5, false, 1.5L);
  D.DodajLubNadpisz(5, false, 2.5L);
  ASSERT_TRUE(D.Znajdz(5, &V));
  EXPECT_EQ(V, 1.5L);
  D.DodajLubNadpisz(5, true, 2.5L);
  ASSERT_TRUE(D.Znajdz(5, &V));
  EXPECT_EQ(V, 2.5L);
  D.Add(6, nullptr);
  EXPECT_FALSE(D.Znajdz(6, nullptr));
  D.DodajLubNadpisz(6, false, 4);
  EXPECT_TRUE(D.Znajdz(6, &V));
  EXPECT_EQ(V, 4);
  THLVWarunkiWynikuListyTowarow W;
  W.Kolumny.set(37);
  EXPECT_TRUE(W.CzyKolumna(37));
  EXPECT_FALSE(W.CzyKolumna(38));
  EXPECT_FALSE(W.CzyKolumna(-1));
  std::vector<std::string> Postep;
  W.ZglosPostep("bez okna");
  W.OnPostep = [&](void*, int, const std::string& T) { Postep.push_back(T); };
  W.ZglosPostep("bez okna");
  int Okno = 0;
  W.OknoPostepu = &Okno;
  W.ZglosPostep("z oknem");
  EXPECT_EQ(Postep, std::vector<std::string>{"z oknem"});
}

}  // namespace
