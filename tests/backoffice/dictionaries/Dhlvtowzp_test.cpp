/*
 * Tests saving changes to a stored product, deleting and restoring it, and the stock fields'
 * texts. For each change, a save must write its entries to Zmiana and set the till marks in
 * KasTow: ZmianyCen for price-related changes, ZmianyInne for the others. It must then read the
 * product back into the buffer. The tests also check that saves blocked by tills are refused, that
 * additional codes are renumbered and survive a commit that fails and runs again, and that stock
 * rows update only changed columns. A failing save must leave nothing behind. Helpers read back
 * the log after a given ZmId and the marks, so each case compares only what its own save produced.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Kmquery.h"
#include "library/data/Qelfield.h"
#include "tests/backoffice/db/MessageBoxAnswers.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::KodBledu;

namespace {

// Every product is put into assortment 11. The buffer is loaded last, so it holds the data as
// prepared here.
struct ZmianaTowaru : ::testing::Test, hlvtest::SlownikiNaBazie {
  ZmianaTowaru() {
    WczytajTowary();
    // Letters are no barcode here; the bread keeps only its valid codes.
    W.Sql->Exec("delete from KodDod where Kod = 'ABC'");
    W.Sql->Exec("insert into Asort (AsId, Nazwa) overriding system value values (11, 'Pieczywo'), (12, 'Nabial')");
    W.Sql->Exec("update Towar set AsId = 11");
    // The milk is on a till only as far as the marks go.
    W.Sql->Exec("insert into KasTow (KasaId, TowId, KodWyslany, FlagaExp) values (2, 3, '', -1)");
    WczytajBufor();
  }
  void Param(short Nr, int X) { M->ParametrKonfiguracji(Nr, true)->SetAsInteger(X); }
  std::unique_ptr<TDmHLVTowar> Wczytaj(int Id) {
    auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(M.get());
    T->Wczytaj(Id);
    return T;
  }
  // The product's log after the given entry, "action:text" in order.
  std::string Log(int Id, int OdZmId = 0) {
    // `coalesce` returns an empty string when there are no entries. The left join matches entries
    // keyed either by TabId or through ZmianaTabeli.
    return W.Scalar("select coalesce(string_agg(Z.Akcja || ':' || Z.Tekst, ',' order by Z.ZmId), '') "
                    "from Zmiana Z left join ZmianaTabeli T on T.ZmId = Z.ZmId "
                    "where coalesce(Z.TabId, T.Id) = " + std::to_string(Id) + " and Z.ZmId > " +
                    std::to_string(OdZmId));
  }
  // 0 on an empty log, so `Log(Id, 0)` then covers every entry.
  int OstatniaZmiana() { return Liczba("select coalesce(max(ZmId), 0) from Zmiana"); }
  // One "ZmianyCen|ZmianyInne" pair per till row of the product, joined by commas.
  std::string Znaczniki(int Id) {
    return W.Scalar("select string_agg(ZmianyCen || '|' || ZmianyInne, ',') from KasTow where TowId = " +
                    std::to_string(Id));
  }
  // Returns the first recorded statement that updates Towar, or an empty string when none ran.
  std::string UpdateTowaru() {
    for (const std::string& S : Wykonane)
      if (S.rfind("update Towar set", 0) == 0) return S;
    return "";
  }
};

TEST_F(ZmianaTowaru, EachChangeWritesItsLogEntriesAndTillMarks) {
  W.Sql->Exec("update Towar set Indeks1 = 'X1' where TowId = 3");
  // Maps rates 500 and 800 to 'A' and 'B'. The rate-change entry 102 carries these together with
  // Indeks1 'X1'.
  W.Sql->Exec("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('WymianaDanychStawkiVAT', '500', 'A'), "
              "('WymianaDanychStawkiVAT', '800', 'B')");
  struct Przypadek {
    const char* Opis;
    std::function<void(TDmHLVTowar*)> Zmiana;
    const char* Log;
    const char* Znaczniki;
  } Przypadki[] = {
      {"description only", [](TDmHLVTowar* T) { T->SetOpis1("Nowy opis"); }, "204:", "0|1"},
      {"retail price, comma locale", [](TDmHLVTowar* T) { T->SetCenaDet(10.5); }, "204:,213:z 10 na 10,5 netto",
       "1|0"},
      {"book price equal at 2 decimals, wholesale price without its parameter",
       [](TDmHLVTowar* T) {
         T->SetCenaEw(5.004);
         T->SetCenaHurt(2);
       },
       "204:", "1|0"},
      {"type", [](TDmHLVTowar* T) { T->SetTypTowaru(2); }, "204:,205:z 'towar' na 'usługa'", "0|0"},
      {"rate", [](TDmHLVTowar* T) { T->SetStawka(800); }, "204:,102:Z;X1;A;B", "0|1"},
      {"assortment, name, deletion and no sending",
       [](TDmHLVTowar* T) {
         T->SetAsId(12);
         T->SetNazwa("Mleko UHT 2%");
         T->SetAktywny(false);
         T->SetWysylacNaKasy(false);
       },
       "204:,208:z 11 na 12,206:,202:,219:", "0|1"},
      {"till discount", [](TDmHLVTowar* T) { T->SetRabatNaKasach(0.1); }, "204:", "1|1"},
      {"losses alone", [](TDmHLVTowar* T) { T->SetUbytki(0.1); }, "204:", "0|0"},
  };
  for (auto& P : Przypadki) {
    // Resets the milk row and the till marks before each case, so every case starts from the same
    // stored state.
    W.Sql->Exec("update Towar set Opis1 = '', CenaDet = 10, CenaEw = 5.001, CenaHurt = 1, TypTowaru = 0, "
                "Stawka = 500, AsId = 11, Nazwa = 'Mleko UHT 3,2%', Aktywny = 1, PoziomCen = 0, Rezerwa2 = '' "
                "where TowId = 3");
    W.Sql->Exec("update KasTow set ZmianyCen = 0, ZmianyInne = 0");
    NazwaZaBuforem(3, std::string("Mleko ") + P.Opis);  // the buffer keeps its older name until it reads again
    auto T = Wczytaj(3);
    P.Zmiana(T.get());
    // Taken after the change is applied but before saving, so `Log` shows only this save's
    // entries.
    const int Od = OstatniaZmiana();
    Wyczysc();
    T->Zapisz();
    EXPECT_EQ(Log(3, Od), P.Log) << P.Opis;
    EXPECT_EQ(Znaczniki(3), P.Znaczniki) << P.Opis;
    // The saved product is read again into the buffer.
    EXPECT_EQ(NazwaWBuforze(3), W.Scalar("select Nazwa from Towar where TowId = 3")) << P.Opis;
    // The 102 entry also writes a Komentarz row listing the old and new rates.
    if (std::string(P.Opis) == "rate") {
      EXPECT_EQ(W.Scalar("select Opis from Komentarz where ZmId = (select max(ZmId) from Zmiana where Akcja = 102)"),
                "500 ;800 ;Z;R");
    }
    if (std::string(P.Opis) == "description only") {
      const std::string S = UpdateTowaru();
      // The update lists every column in a fixed order and ends with the `getdate()` stamps and
      // the key. KodZgrzewki is never part of it.
      EXPECT_EQ(S.rfind("update Towar set\r\n    ArtId = 999,\r\n    Producent = null,\r\n    Indeks1 = 'X1',\r\n", 0),
                0u)
          << S;
      EXPECT_NE(S.find("\r\n    Opis1 = 'Nowy opis',\r\n"), std::string::npos);
      EXPECT_NE(S.find("    UkrycNaKasie = null,\r\n    Zmiana = getdate(),\r\n    ZmianaIstotna = getdate()\r\n"
                       "where TowId = 3"),
                std::string::npos)
          << S;
      EXPECT_EQ(S.find("KodZgrzewki"), std::string::npos);
    }
    if (std::string(P.Opis).rfind("book price", 0) == 0) {
      EXPECT_EQ(W.Scalar("select CenaEw || '|' || CenaHurt from Towar where TowId = 3"), "5.0040|2.0000");
    }
  }
}

TEST_F(ZmianaTowaru, OtherPricesAreLoggedWithTheirParameterAndTheStampsAreSet) {
  // Parameter 4 makes the loaded product set `CenySpOdCenyZak`. The wholesale, night and extra
  // prices are then logged as 223, 224 and 225. The book price is shown rounded: 2.345 becomes
  // "2,35".
  Param(4, 1);
  M->WczytajParametry();
  auto T = Wczytaj(3);
  ASSERT_TRUE(T->CenySpOdCenyZak);
  W.Sql->Exec("update Towar set ZmianaIstotna = null where TowId = 3");
  T->SetCenaHurt(1.25);
  T->SetCenaNoc(0.5);
  T->SetCenaDod(7);
  T->SetCenaEw(2.345);
  const int Od = OstatniaZmiana();
  T->Zapisz();
  // Starting from a null `ZmianaIstotna`, the save stamps it.
  EXPECT_EQ(Log(3, Od), "204:,211:z 0 na 2,35 netto,223:z 0 na 1,25 netto,224:z 0 na 0,5 netto,225:z 0 na 7 netto");
  EXPECT_EQ(Liczba("select count(*) from Towar where TowId = 3 and ZmianaIstotna is not null"), 1);
}

// Product 1 is on tills, so changing its main code is refused with 2820. No log entry, no row
// change and no open transaction remain.
TEST_F(ZmianaTowaru, ChangesATillMustNotMissAreRefusedAndWriteNothing) {
  auto T = Wczytaj(1);
  T->SetKod("4321");
  T->SetOpis2("cos");
  const int Zmian = Liczba("select count(*) from Zmiana");
  EXPECT_EQ(KodBledu([&] { T->Zapisz(); }), 2820);
  EXPECT_EQ(Liczba("select count(*) from Zmiana"), Zmian);
  EXPECT_EQ(W.Scalar("select Kod || '|' || coalesce(Opis2, '') from Towar where TowId = 1"), "5900000000017|");
  EXPECT_FALSE(B->GetCzyWTransakcji());

  auto Skrot = Wczytaj(1);
  Skrot->SetSkrot("Chleb nowy");
  // The short name and the rate are refused only while their blocking flag is set. Without the
  // flag, the short-name change saves and is logged as 207.
  Skrot->BlokadaSkrotu = true;
  EXPECT_EQ(KodBledu([&] { Skrot->Zapisz(); }), 2820);
  Skrot->BlokadaSkrotu = false;
  const int Od = OstatniaZmiana();
  Skrot->Zapisz();
  EXPECT_EQ(Log(1, Od), "204:,207:Chleb nowy");

  auto Stawka = Wczytaj(1);
  Stawka->SetStawka(800);
  Stawka->BlokadaStawki = true;
  EXPECT_EQ(KodBledu([&] { Stawka->Zapisz(); }), 2820);

  // Rows marked -1 do not hold the product.
  W.Sql->Exec("update KasTow set FlagaExp = -1 where TowId = 1");
  auto Wolny = Wczytaj(1);
  Wolny->SetKod("4321");
  const int Od2 = OstatniaZmiana();
  Wolny->Zapisz();
  EXPECT_EQ(Log(1, Od2), "204:,214:z '5900000000017' na '4321'");
  EXPECT_EQ(W.Scalar("select Kod from Towar where TowId = 1"), "4321");
}

TEST_F(ZmianaTowaru, AddedCodesFillTheGapsAndChangedOnesAreRewritten) {
  W.Sql->Exec("insert into KodDod (TowId, Kolejnosc, Skrot, Kod, PoziomCen, PrefPLU, IleWKodzie) values "
              "(3, 2, 'Mleko 2', '4402', 1, 0, 1), (3, 4, 'Mleko 4', '4404', 1, 0, 1), "
              "(3, 6, 'Mleko 6', '4406', 1, 0, 1)");
  // The milk's stored code at Kolejnosc 1 plus the three inserted codes make 4. Index 1 is
  // Kolejnosc 2 and index 3 is Kolejnosc 6.
  auto T = Wczytaj(3);
  ASSERT_EQ(T->GetIloscKodowDod(), 4);
  T->SetIleWKodzie(1, 12, false);
  EXPECT_EQ(T->DodajKodDod("4405", "Mleko 5"), 4);
  EXPECT_EQ(T->DodajKodDod("4407", "Mleko 7"), 5);
  T->UsunKodDod(3, false);
  const int Od = OstatniaZmiana();
  Wyczysc();
  T->Zapisz();
  // The new codes fill the free positions 3 and 5. The removed 4406 is logged as 217, the changed
  // quantity as 216 and each addition as 215.
  EXPECT_EQ(W.Scalar("select string_agg(Kolejnosc || ':' || Kod || ':' || IleWKodzie, ',' order by Kolejnosc) "
                     "from KodDod where TowId = 3"),
            "1:5900000000062:6.0000,2:4402:12.0000,3:4405:1.0000,4:4404:1.0000,5:4407:1.0000");
  EXPECT_EQ(Log(3, Od), "204:,217:4406,216:4402,215:4405,215:4407");
  EXPECT_EQ(Znaczniki(3), "0|1");
  bool Jest = false;
  // A changed code is written as an update of just its PrefPLU and IleWKodzie, keyed by TowId and
  // Kolejnosc.
  for (const std::string& S : Wykonane)
    if (S == "update KodDod set\r\n PrefPLU = 0,\r\n IleWKodzie = 12.0\r\nwhere TowId = 3\r\nand   Kolejnosc = 2\r\n")
      Jest = true;
  EXPECT_TRUE(Jest);
}

// A save lost at its commit runs again from what is stored: the codes the
// user removed stay removed and are logged once, whatever was added with them.
TEST_F(ZmianaTowaru, RemovedCodesStayRemovedWhenTheSaveRunsAgain) {
  struct {
    const char* Nazwa;
    int Przegranych;
    bool Dodany;
  } Przypadki[] = {
      {"lost once", 1, false},
      {"lost twice", 2, false},
      {"lost once, a code added", 1, true},
      {"lost twice, a code added", 2, true},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Nazwa);
    W.Sql->Exec("delete from KodDod where TowId = 3;"
                "insert into KodDod (TowId, Kolejnosc, Skrot, Kod, PoziomCen, PrefPLU, IleWKodzie) values "
                "(3, 1, 'Mleko 1', '4401', 1, 0, 1), (3, 2, 'Mleko 2', '4402', 1, 0, 1), "
                "(3, 3, 'Mleko 3', '4403', 1, 0, 1)");
    auto T = Wczytaj(3);
    ASSERT_EQ(T->GetIloscKodowDod(), 3);
    // Removes index 2 before index 0, so both indices still point at 4403 and 4401 even if a
    // removal shifts later codes.
    T->UsunKodDod(2, false);
    T->UsunKodDod(0, false);
    if (P.Dodany) T->DodajKodDod("4405", "Mleko 5");
    // Makes the first `P.Przegranych` commits of Towar fail. The trigger and sequence this creates
    // are dropped right after the save.
    PrzegrywaPrzyZatwierdzeniu("Towar", P.Przegranych);
    const int Od = OstatniaZmiana();
    T->Zapisz();
    W.Sql->Exec("drop trigger przegraj_Towar on Towar; drop sequence ProbyZatwierdzenia");
    EXPECT_EQ(W.Scalar("select string_agg(Kolejnosc || ':' || Kod, ',' order by Kolejnosc) from KodDod "
                       "where TowId = 3"),
              P.Dodany ? "1:4405,2:4402" : "2:4402");
    // Each removed code is logged once, however many times the save ran. An added code takes the
    // freed position 1.
    EXPECT_EQ(Log(3, Od), P.Dodany ? "204:,217:4401,217:4403,215:4405" : "204:,217:4401,217:4403");
    // Saved again as it stands, nothing more is removed or logged.
    const int Po = OstatniaZmiana();
    T->Zapisz();
    EXPECT_EQ(Liczba("select count(*) from Zmiana where ZmId > " + std::to_string(Po) + " and Akcja = 217"), 0);
  }
}

TEST_F(ZmianaTowaru, StockRowsWriteOnlyWhatChanged) {
  W.Sql->Exec("insert into Magazyn (MagId, Nazwa) overriding system value values (1, 'A'), (2, 'B'), (3, 'C')");
  W.Sql->Exec("insert into Istw (MagId, TowId, StanMag, CenaMag, StanMin, StanMax) values "
              "(1, 3, 0, 2, 0, 0), (2, 3, 0, 2, 0, 0)");
  auto T = Wczytaj(3);
  // One row per warehouse, including warehouse 3, which has no Istw row yet.
  T->OtworzStany();
  ASSERT_EQ(T->QStany->GetCount(), 3);
  T->QStany->SetPosition(0);
  UstawIloscWPolu(T->QStany->FieldByName("StanMax"), 5);
  T->QStany->SetPosition(1);
  UstawCeneWPolu(T->QStany->FieldByName("CenaMag"), 2.5);
  const int Od = OstatniaZmiana();
  Wyczysc();
  T->Zapisz();
  std::vector<std::string> Istw;
  for (const std::string& S : Wykonane)
    if (S.rfind("update Istw", 0) == 0) Istw.push_back(S);
  // Row 1 writes StanMin and StanMax together; row 2 writes only CenaMag. A changed warehouse
  // price is logged as 212 with its MagId.
  EXPECT_EQ(Istw, (std::vector<std::string>{
                      "update Istw set\r\n StanMin = 0.0,\r\n StanMax = 5.0\r\nwhere MagId = 1\r\nand   TowId = 3",
                      "update Istw set\r\n CenaMag = 2.5\r\nwhere MagId = 2\r\nand   TowId = 3"}));
  EXPECT_EQ(Log(3, Od), "204:,212:MagId = 2, z 2 na 2,5 netto");
  // The warehouse without a row got one.
  EXPECT_EQ(W.Scalar("select string_agg(MagId || ':' || CenaMag || ':' || StanMax, ',' order by MagId) from Istw "
                     "where TowId = 3"),
            "1:2.0000:5.0000,2:2.5000:0.0000,3:0.0000:0.0000");
}

TEST_F(ZmianaTowaru, HeadOfficeStampsEveryShopAndDetailsAreRewritten) {
  // Product 1 is in shops 1 and 2. A head-office save stamps exactly those two rows, not the shop
  // row of product 3.
  W.Sql->Exec("insert into SklepFlagi (SklepId, TowId) values (1, 1), (2, 1), (1, 3)");
  M->CentralaSieci = true;
  W.Sql->Exec("insert into KatParam (KatId, ParId, Kolejnosc) values (301, 401, 1)");
  auto T = Wczytaj(1);
  T->SetKatId(301);
  // OpakId -1 removes the packaging link row.
  T->SetOpakId(-1);
  T->SetWartoscParametru(401, 5);
  T->SetNotatki("Inna notatka");
  T->Zapisz();
  EXPECT_EQ(Liczba("select count(*) from SklepFlagi where ZmianaIstotna is not null"), 2);
  EXPECT_EQ(Liczba("select count(*) from Powiazanie where TowId = 1"), 0);
  EXPECT_EQ(W.Scalar("select string_agg(ParId || ':' || Wartosc, ',' order by ParId) from TowWartosc where TowId = 1"),
            "401:5");
  EXPECT_EQ(W.Scalar("select Tekst from Notatki where TowId = 1 and Kolejnosc = 0"), "Inna notatka");
}

TEST_F(ZmianaTowaru, AFailingStepLeavesNoChangeBehind) {
  auto T = Wczytaj(3);
  T->SetNazwa("Mleko 2%");
  T->SetCenaDet(9);
  T->DodajKodDod("4405", "Mleko 5");
  T->SetWartoscParametru(401, 5);
  const int Zmian = Liczba("select count(*) from Zmiana");
  // Renaming the table makes the write of parameter values fail, after the name, price and code
  // changes are already written. All of them roll back with the log.
  W.Sql->Exec("alter table TowWartosc rename to TowWartoscX");
  EXPECT_ANY_THROW(T->Zapisz());
  W.Sql->Exec("alter table TowWartoscX rename to TowWartosc");
  EXPECT_EQ(Liczba("select count(*) from Zmiana"), Zmian);
  EXPECT_EQ(W.Scalar("select Nazwa || '|' || CenaDet from Towar where TowId = 3"), "Mleko UHT 3,2%|2.9900");
  EXPECT_EQ(Liczba("select count(*) from KodDod where TowId = 3"), 1);
  EXPECT_FALSE(B->GetCzyWTransakcji());

  auto Dlugi = Wczytaj(3);
  // A 200-character Indeks2 fails with 2007 and writes no log entry.
  Dlugi->Query->FieldByName("Indeks2")->SetAsString(std::string(200, 'x'));
  EXPECT_EQ(KodBledu([&] { Dlugi->Zapisz(); }), 2007);
  EXPECT_EQ(Liczba("select count(*) from Zmiana"), Zmian);
}

}  // namespace

namespace {

struct UsuwanieTowaru : ::testing::Test, hlvtest::SlownikiNaBazie {
  UsuwanieTowaru() {
    WczytajTowary();
    W.Sql->Exec("insert into Magazyn (MagId, Nazwa) overriding system value values (1, 'A'), (2, 'B')");
    // Warehouse 2 holds 0.0004 of the milk, which is below a thousandth.
    W.Sql->Exec("insert into Istw (MagId, TowId, StanMag, BlokadaMag) values (1, 3, 0, 0), (2, 3, 0.0004, 0)");
  }
  int Aktywny(int Id) { return Liczba("select Aktywny from Towar where TowId = " + std::to_string(Id)); }
};

// The first deletion succeeds and logs one 202 entry. In the cases, negative stock, a blocked
// thousandth and a blocked 0.0005 (counted as a thousandth) all refuse deletion with 2867.
// Services and prepaid products are deleted despite stock; packaging is not.
TEST_F(UsuwanieTowaru, StockBelowAThousandthDoesNotKeepAProduct) {
  UsunTowar(M.get(), 3);
  EXPECT_EQ(Aktywny(3), 0);
  EXPECT_EQ(Zmiany(202, 3), 1);
  EXPECT_FALSE(B->GetCzyWTransakcji());

  struct Przypadek {
    const char* Opis;
    const char* Stan;
    int Typ;
    int Nr;
  } Przypadki[] = {
      {"negative stock", "StanMag = -1", 0, 2867},
      {"a thousandth blocked", "BlokadaMag = 0.001", 0, 2867},
      {"half a thousandth blocked rounds up", "BlokadaMag = 0.0005", 0, 2867},
      {"a service keeps stock", "StanMag = 5", 2, 0},
      {"prepaid keeps stock", "StanMag = 5", 3, 0},
      {"packaging does not", "StanMag = 5", 1, 2867},
  };
  for (auto& P : Przypadki) {
    W.Sql->Exec("update Towar set Aktywny = 1, TypTowaru = " + std::to_string(P.Typ) + " where TowId = 3");
    // Clears both warehouses before applying the case's state to warehouse 2 only.
    W.Sql->Exec("update Istw set StanMag = 0, BlokadaMag = 0 where TowId = 3");
    W.Sql->Exec(std::string("update Istw set ") + P.Stan + " where TowId = 3 and MagId = 2");
    const int Zmian = Liczba("select count(*) from Zmiana");
    EXPECT_EQ(KodBledu([&] { UsunTowar(M.get(), 3); }), P.Nr) << P.Opis;
    EXPECT_EQ(Aktywny(3), P.Nr ? 1 : 0) << P.Opis;
    EXPECT_EQ(Liczba("select count(*) from Zmiana"), Zmian + (P.Nr ? 0 : 1)) << P.Opis;
    EXPECT_FALSE(B->GetCzyWTransakcji());
  }
}

TEST_F(UsuwanieTowaru, AHeadOfficeProductStaysInAShopAndTheHeadOfficeMarksItsShops) {
  W.Sql->Exec("insert into SklepFlagi (SklepId, TowId) values (1, 1), (2, 1), (1, 3)");
  M->IleSklepowWSieci = 2;
  // With two shops in the network and parameter 224 set to 2, a product present in shops is
  // refused with 2868 and stays active.
  M->ParametrKonfiguracji(224, true)->SetAsInteger(2);
  EXPECT_EQ(KodBledu([&] { UsunTowar(M.get(), 1); }), 2868);
  EXPECT_EQ(Aktywny(1), 1);
  M->ParametrKonfiguracji(224, true)->SetAsInteger(0);
  // As head office with the parameter cleared, deletion succeeds and stamps both of the product's
  // shop rows. Restoring stamps them again and logs 203.
  M->CentralaSieci = true;
  UsunTowar(M.get(), 1);
  EXPECT_EQ(Aktywny(1), 0);
  EXPECT_EQ(Liczba("select count(*) from SklepFlagi where ZmianaIstotna is not null"), 2);
  W.Sql->Exec("update SklepFlagi set ZmianaIstotna = null");
  WczytajBufor();
  NazwaZaBuforem(1, "Przywrocony");
  PrzywrocTowar(M.get(), 1);
  // Restoring reads the product back into the buffer.
  EXPECT_EQ(NazwaWBuforze(1), "Przywrocony");
  EXPECT_EQ(Aktywny(1), 1);
  EXPECT_EQ(Zmiany(203, 1), 1);
  EXPECT_EQ(Liczba("select count(*) from SklepFlagi where ZmianaIstotna is not null"), 2);

  // Inside the caller's transaction the caller decides.
  B->StartTransakcji();
  UsunTowar(M.get(), 1);
  B->WycofTransakcji();
  EXPECT_EQ(Aktywny(1), 1);
}

TEST_F(UsuwanieTowaru, RestoringWithARateNoLongerConfiguredAsksFirst) {
  W.Sql->Exec("insert into Vat (Stawka) values (2300), (800)");
  const size_t Pytan = hlvtest::MessageBoxCount();
  // Product 4 and the missing id 999 pass without a message box.
  EXPECT_TRUE(CzyMoznaPrzywrocicTowar(M.get(), 4));
  EXPECT_TRUE(CzyMoznaPrzywrocicTowar(M.get(), 999));
  EXPECT_EQ(hlvtest::MessageBoxCount(), Pytan);
  // The answers are the standard message-box results: 7 (no) refuses the restore and 6 (yes)
  // allows it. The question appears because product 3's rate is not among the configured rates.
  hlvtest::AnswerMessageBox(7);
  EXPECT_FALSE(CzyMoznaPrzywrocicTowar(M.get(), 3));
  EXPECT_EQ(hlvtest::LastMessageBoxText(),
            "Przywracany towar ma stawkę VAT 5 %,\r\nktórej nie ma (już ?) w liście stawek VAT w konfiguracji "
            "programu.\r\nPo przywróceniu towaru proszę pamiętać o zmianie stawki na prawidłową,\r\nnp. przy "
            "pomocy grupowej operacji zmiany stawek VAT.\r\nCzy na pewno przywrócić teraz ten towar ?\r\n");
  hlvtest::AnswerMessageBox(6);
  EXPECT_TRUE(CzyMoznaPrzywrocicTowar(M.get(), 3));
}

TEST_F(UsuwanieTowaru, StockTextsFollowTheUsersRights) {
  W.Sql->Exec("update Istw set StanMag = -2.5, BlokadaMag = 1, CenaMag = 1234.5, StanMin = -3, StanMax = 7 "
              "where TowId = 3 and MagId = 1");
  auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(M.get());
  T->Wczytaj(3);
  T->OtworzStany();
  T->QStany->SetPosition(0);
  auto P = [&](const char* N) { return T->QStany->FieldByName(N); };
  auto Teksty = [&] {
    std::string S;
    for (const char* N : {"StanMag", "BlokadaMag", "StanMin", "StanMax", "CenaMag"})
      S += P(N)->GetDisplayText() + "|";
    return S + P("StanMax")->GetEditText();
  };
  // Without rights, only BlokadaMag is shown and edits of StanMax are ignored. A price edit is
  // still taken, rounded to 2 decimals.
  hlvtest::StanBazy(B).Uprawnienia().reset();
  EXPECT_EQ(Teksty(), "|1||||");
  P("StanMax")->SetEditText("9");
  P("CenaMag")->SetEditText("3,456");
  EXPECT_EQ(IloscZPola(P("StanMax"), false), 7);
  EXPECT_EQ(CenaZPola(P("CenaMag")), 3.46L);

  // With both rights, every value is shown in comma format. A negative StanMax is refused (2406)
  // and a non-number StanMin is refused (2405); each keeps its old value. Prices show a space as
  // the thousands separator.
  hlvtest::StanBazy(B).Uprawnienia().set(26);
  hlvtest::StanBazy(B).Uprawnienia().set(13);
  EXPECT_EQ(Teksty(), "-2,5|1|0|7|3,46|7");
  EXPECT_EQ(KodBledu([&] { P("StanMax")->SetEditText("-4"); }), 2406);
  EXPECT_EQ(IloscZPola(P("StanMax"), true), 7);
  P("StanMin")->SetEditText("2");
  EXPECT_EQ(IloscZPola(P("StanMin"), false), 2);
  EXPECT_EQ(KodBledu([&] { P("StanMin")->SetEditText("x"); }), 2405);
  EXPECT_EQ(IloscZPola(P("StanMin"), false), 2);
  UstawCeneWPolu(P("CenaMag"), 1234.5);
  EXPECT_EQ(P("CenaMag")->GetDisplayText(), "1 234,50");
}

}  // namespace
