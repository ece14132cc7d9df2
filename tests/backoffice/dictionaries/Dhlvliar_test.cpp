#include "backoffice/dictionaries/articles/Dhlvliar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/articles/Dhlvart.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/ListaTowarowTestUtil.h"

namespace {

using Wiersze = std::vector<std::string>;

// The product-list fixture's articles 201 "Pieczywo" (product 1) and 202
// "Bez towaru" (none), and three more: 203 with products 13 and 14, a name
// with Polish letters and no product, and a name with blanks around it.
struct ListaArtykulowNaBazie : ::testing::Test, hlvtest::SlownikiNaBazie {
  ListaArtykulowNaBazie() {
    hlvtest::WczytajListeTowarow(*this);
    SetSleepFunction([](uint32_t) {});
    hlvtest::StanBazy(B).StrategiaLadowania() = 0;
    W.Sql->Exec("insert into Artykul (ArtId, ArtNazwa) values (203, 'Kurtka zimowa'), "
                "(204, '\xAF\xF3\xB3w morski'), (205, '  Szal  ')");
    W.Sql->Exec("update Towar set ArtId = 203 where TowId in (13, 14)");
    Brutto(false);
    M->ParametrKonfiguracji(1, true)->SetAsInteger(0);
    hlvtest::StanBazy(B).Uprawnienia().set(13);
  }
  ~ListaArtykulowNaBazie() override { SetSleepFunction(nullptr); }
  void Brutto(bool Tak) { M->ParametrKonfiguracji(0, true)->SetAsInteger(Tak ? 1 : 0); }
  void WczytajBufor() {
    M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
  }
  std::unique_ptr<TDmHLVListaArtykulow> Lista() { return TDmHLVWDBase::Utworz<TDmHLVListaArtykulow>(false, M.get()); }
  // Each row as "id:description".
  static Wiersze Przejdz(TDmHLVListaArtykulow& L) {
    Wiersze R;
    for (int i = 0; i < L.GetLiczbaElementow(); ++i) {
      L.SetPozycja(i);
      R.push_back(std::to_string(L.GetBiezaceId()) + ":" + L.GetOpisBiezacego());
    }
    return R;
  }
  static std::vector<int> Idy(TDmHLVListaArtykulow& L) {
    std::vector<int> R;
    for (int i = 0; i < L.GetLiczbaElementow(); ++i) {
      L.SetPozycja(i);
      R.push_back(L.GetBiezaceId());
    }
    return R;
  }
};

// The catalogue export: no owner, default settings, one refresh, the row id
// and the row text of every row. Whether the buffer was loaded or not, the
// articles come in ArtId order with trimmed names, those without products
// included.
TEST_F(ListaArtykulowNaBazie, TheExportReadsEveryArticleInIdOrderWithTrimmedNames) {
  const Wiersze Oczekiwane{"201:Pieczywo", "202:Bez towaru", "203:Kurtka zimowa", "204:\xAF\xF3\xB3w morski",
                           "205:Szal"};
  for (bool ZBuforem : {false, true}) {
    if (ZBuforem) WczytajBufor();
    auto L = Lista();
    Wyczysc();
    L->Odswiez();
    EXPECT_EQ(Przejdz(*L), Oczekiwane) << ZBuforem;
    // The only statement is the article table's, run on the server as is.
    EXPECT_EQ(Otwarte, Wiersze{"select ArtId, ArtNazwa from Artykul order by ArtId"});
    EXPECT_TRUE(Wykonane.empty());
  }
}

// The conditions record, per setting: article mode, mode 10, no product
// filter, and the sort code of the sort field.
TEST_F(ListaArtykulowNaBazie, TheConditionsRecordCarriesTheFilterTheSortCodeAndNoProductFilter) {
  WczytajBufor();
  auto L = Lista();
  EXPECT_EQ(L->Query->GetSQL()->Text(), ":Warunki\r\n");
  L->FFiltrNazwy = "ZIM";
  L->FIdDoUstawienia = 203;
  L->FZbiorKolumn.set(11).set(18);
  L->SetPoleSortowania("artnazwa");
  L->SetSortowanieRosnace(false);
  L->Odswiez();
  const THLVWarunkiWynikuListyTowarow& W = L->Warunki();
  EXPECT_EQ(L->PoleSortowania, "ArtNazwa");
  EXPECT_TRUE(W.Filtr.TrybArtykulow);
  EXPECT_EQ(W.Filtr.Tryb, 10);
  EXPECT_EQ(W.Filtr.FragmentNazwy, "ZIM");
  EXPECT_EQ(W.Kolumny, L->FZbiorKolumn);
  EXPECT_EQ(W.Sortowanie, sstArtNazwa);
  EXPECT_FALSE(W.Rosnaco);
  EXPECT_EQ(W.IdBiezacy, 203);
  EXPECT_FALSE(W.Filtr.FiltrujAsortymenty);
  EXPECT_EQ(W.Filtr.ArtId, -1);
  EXPECT_EQ(W.Filtr.Producent, -1);
  EXPECT_EQ(W.Filtr.Kategorie, nullptr);
  EXPECT_EQ(W.Filtr.TylkoTowary1, nullptr);
  EXPECT_TRUE(std::all_of(W.Filtr.Rodzaje.begin(), W.Filtr.Rodzaje.end(), [](bool b) { return b; }));
  // The filter, case and Polish letters aside, and the article found.
  EXPECT_EQ(Przejdz(*L), Wiersze{"203:Kurtka zimowa"});
  EXPECT_EQ(W.PozycjaBiezacego, 0);
  L->FFiltrNazwy = "\xBF\xD3\xA3W";  // "żÓŁW"
  L->FIdDoUstawienia = 204;
  L->Odswiez();
  EXPECT_EQ(Przejdz(*L), Wiersze{"204:\xAF\xF3\xB3w morski"});
  L->FFiltrNazwy.clear();
  L->FIdDoUstawienia = 201;
  L->Odswiez();
  EXPECT_EQ(L->GetPozycja(), 2);
  EXPECT_EQ(L->GetBiezaceId(), 201);
  EXPECT_EQ(Przejdz(*L), (Wiersze{"204:\xAF\xF3\xB3w morski", "205:Szal", "201:Pieczywo", "203:Kurtka zimowa",
                                  "202:Bez towaru"}));
}

TEST(PoleSortowaniaArtykulow, SortCodesFollowTheRightAndTheGrossPrices) {
  struct {
    const char* Pole;
    bool Prawo13, Brutto;
    const char* Nazwa;  // as the list names it; null: refused
    int Kod;
  } Przypadki[] = {
      {" artid ", false, false, "ArtId", 0},
      {"ARTNAZWA", false, false, "ArtNazwa", 4},
      {"Indeks1", false, false, "Indeks1", 9},
      {"indeks2", false, false, "Indeks2", 10},
      {"Opis1", false, false, "Opis1", 12},
      {"Opis4", false, false, "Opis4", 15},
      {"NazwaProducenta", false, false, "NazwaProducenta", 16},
      {"Marza", true, false, "Marza", 17},
      {"MarzaEf", true, false, "MarzaEf", 18},
      {"Marza", false, false, nullptr, 0},
      {"MarzaEf", false, false, nullptr, 0},
      {"CenaEw", true, false, "CenaEw", 27},
      {"CenaEw", false, true, nullptr, 0},
      {"CenaDet", false, false, "CenaDet", 28},
      {"CenaDet", false, true, "CenaDet", 29},
      {"CenaHurt", false, false, "CenaHurt", 30},
      {"CenaHurt", false, true, "CenaHurt", 31},
      {"CenaNoc", false, false, "CenaNoc", 32},
      {"CenaNoc", false, true, "CenaNoc", 33},
      {"CenaDod", false, false, "CenaDod", 34},
      {"CenaDod", true, true, "CenaDod", 35},
      {"Stawka", false, false, "Stawka", 37},
      {"JM", false, false, "JM", 2},
      {"Asortyment", false, false, "Asortyment", 1},
      {"kategoria", false, false, "Kategoria", 3},
      // Product fields the article list does not show.
      {"TowId", true, true, nullptr, 0},
      {"Nazwa", true, true, nullptr, 0},
      {"HurtRabat", true, true, nullptr, 0},
      {"Zmiana", true, true, nullptr, 0},
      {"", true, true, nullptr, 0},
  };
  for (const auto& P : Przypadki) {
    std::string Nazwa = P.Pole;
    THLVSposobSortowaniaTowarow Sposob = sstNazwa;
    EXPECT_EQ(CzyPoleSortowaniaArtykulow(Nazwa, Sposob, P.Prawo13, P.Brutto), P.Nazwa != nullptr) << P.Pole;
    EXPECT_EQ(static_cast<int>(Sposob), P.Kod) << P.Pole << P.Prawo13 << P.Brutto;
    if (P.Nazwa != nullptr) {
      EXPECT_EQ(Nazwa, P.Nazwa);
    }
  }
}

// Product columns come from each article's first product; an article without
// one sorts as blank, and losing the right to purchase prices drops the sort.
TEST_F(ListaArtykulowNaBazie, ProductColumnsComeFromTheFirstProductAndArticlesWithoutOneSortAsBlank) {
  WczytajBufor();
  Brutto(true);
  auto L = Lista();
  L->FZbiorKolumn.set(10).set(11).set(4).set(5).set(18);
  L->SetPoleSortowania("CenaDet");
  L->Odswiez();
  EXPECT_EQ(L->Warunki().Sortowanie, sstCenaDetBrutto);
  // Gross: Kurtka 2.25 + 23 % = 2.77, Pieczywo 3.20 + 5 % = 3.36.
  EXPECT_EQ(Idy(*L), (std::vector<int>{202, 204, 205, 203, 201}));
  auto Tekst = [&](int Id, const char* Pole, bool Wyswietlany) {
    EXPECT_TRUE(L->UstawSieNaElemencie(Id, -1));
    TMField* F = L->Query->FieldByName(Pole);
    return Wyswietlany ? F->GetDisplayText() : F->GetEditText();
  };
  EXPECT_EQ(Tekst(203, "CenaDet", false), "2,77");
  EXPECT_EQ(Tekst(201, "CenaDet", false), "3,36");
  EXPECT_EQ(Tekst(203, "CenaEw", false), "1,50");
  EXPECT_EQ(Tekst(203, "Stawka", false), "23");
  EXPECT_EQ(Tekst(203, "Stawka", true), "23 %");
  EXPECT_EQ(Tekst(203, "JM", false), "0.001 kg");
  EXPECT_EQ(Tekst(201, "JM", true), "1.000 szt");
  // Product 13 keeps its margin as a markup (0.1); the system reckons it as
  // a share of the price: 10 / 110.
  EXPECT_EQ(Tekst(203, "Marza", false), "9,09");
  // 1.50 against 2.25: a share of 33.33 %.
  EXPECT_EQ(Tekst(203, "MarzaEf", false), "33,33");
  for (const char* Pole : {"CenaDet", "CenaEw", "Stawka", "JM", "Marza", "MarzaEf"})
    EXPECT_EQ(Tekst(202, Pole, true), "") << Pole;
  // The flag is read after every opening: the texts follow at once, the
  // sort code from the next refresh.
  Brutto(false);
  L->Odswiez();
  EXPECT_EQ(Tekst(203, "CenaDet", false), "2,25");
  L->Odswiez();
  EXPECT_EQ(L->Warunki().Sortowanie, sstCenaDet);

  L->SetPoleSortowania("CenaEw");
  hlvtest::StanBazy(B).Uprawnienia().reset(13);
  L->Odswiez();
  EXPECT_EQ(L->Warunki().Sortowanie, sstTowId);
  EXPECT_EQ(Idy(*L), (std::vector<int>{201, 202, 203, 204, 205}));
}

TEST_F(ListaArtykulowNaBazie, ElementsAreMadeClonedAndDeletedThroughTheArticleRules) {
  WczytajBufor();
  auto L = Lista();
  L->Odswiez();
  ASSERT_TRUE(L->UstawSieNaElemencie(203, -1));
  auto* Wzor = static_cast<TDmHLVArtykul*>(L->GetElement());
  EXPECT_EQ(Wzor->GetNazwa(), "Kurtka zimowa");
  auto Klon = L->UtworzElement(Wzor);
  auto* K = dynamic_cast<TDmHLVArtykul*>(Klon.get());
  ASSERT_NE(K, nullptr);
  EXPECT_TRUE(K->CzyNowy());
  EXPECT_EQ(K->GetNazwa(), "Kurtka zimowa");
  EXPECT_EQ(dynamic_cast<TDmHLVArtykul*>(L->UtworzElement(nullptr).get())->GetNazwa(), "");

  K->SetNazwa(" Kurtka letnia ");
  L->KopiujZElementu(K);
  EXPECT_EQ(L->GetOpisBiezacego(), "Kurtka letnia");

  EXPECT_EQ(hlvtest::KodBledu([&] { L->UsunElement(203); }), 2930);
  EXPECT_TRUE(L->UsunElement(205));
  EXPECT_FALSE(L->PrzywrocElement(205));
  L->Odswiez();
  EXPECT_EQ(Idy(*L), (std::vector<int>{201, 202, 203, 204}));
  std::string Typ;
  L->NazwaTypu(Typ);
  EXPECT_EQ(Typ, "Artykul");
}

}  // namespace
