/*
 * Tests how a product is validated, prepared and first saved, against a live test database. Each
 * test starts from `Poprawny`, a product that passes every check, and changes one thing. It then
 * checks the error number and text that `SprawdzDane` returns, or the rows and log entries that
 * `Zapisz` writes. The shared base records the statements run (`Otwarte` for opened queries,
 * `Wykonane` for executed ones), and `Wyczysc` empties those records. Tests call `Wyczysc` just
 * before the step they inspect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "backoffice/dictionaries/products/Dhlvkw.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Kmquery.h"
#include "library/data/Qelfield.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::KodBledu;

namespace {

struct SprawdzanieTowaru : ::testing::Test, hlvtest::SlownikiNaBazie {
  SprawdzanieTowaru() {
    WczytajTowary();
    // Letters are no barcode here; the bread keeps only its valid codes.
    W.Sql->Exec("delete from KodDod where Kod = 'ABC'");
    // `overriding system value` lets the test fix AsId at 11 on an identity column, because
    // `Poprawny` and later updates refer to that id.
    W.Sql->Exec("insert into Asort (AsId, Nazwa) overriding system value values (11, 'Pieczywo')");
  }
  // The value is only written to the configuration. Tests that need it to take effect call
  // `M->WczytajParametry()` afterwards.
  void Param(short Nr, int X) { M->ParametrKonfiguracji(Nr, true)->SetAsInteger(X); }
  // Matches the full query text exactly, including its `\r\n` breaks, so any change to a query's
  // layout fails the assertion.
  bool Otwarto(const std::string& Sql) const { return std::find(Otwarte.begin(), Otwarte.end(), Sql) != Otwarte.end(); }
  // A new product that passes every check.
  std::unique_ptr<TDmHLVTowar> Poprawny() {
    auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(M.get());
    T->SetNazwa("Bułka");
    T->SetStawka(2300);
    T->SetKod("4321");
    T->SetAsId(11);
    T->SetJMId(101);
    T->SetSkrot("Bulka");
    // Type 0 is ordinary goods, logged as 'towar'. The tests switch to 1 for packaging, 2 for a
    // service and 3 for prepaid.
    T->SetTypTowaru(0);
    return T;
  }
  void FormatWagi() {
    auto E = TDmHLVWDBase::Utworz<TDmHLVKodWazony>(M.get());
    E->SetPrefix(21);
    E->SetNazwa("Waga");
    E->SetCzescStala(5);
    E->SetCyfryPodgrupy(0);
    E->SetDodKontrola(true);
    E->SetWartoscWKodzie(false);
    E->SetPrecyzjaWKodzie(3);
    E->Zapisz();
    Param(19, 2);
    M->WczytajParametry();
  }
};

// Each case must return its number and leave exactly its text. The text starts as "stary", so a
// passing check must also empty it. The second assortment case also breaks the unit, yet it still
// gets 2813: the assortment is checked before the unit.
TEST_F(SprawdzanieTowaru, ChecksRunInOrderAndTheFirstFailureStops) {
  struct Przypadek {
    const char* Opis;
    std::function<void(TDmHLVTowar*)> Zmiana;
    int Nr;
    const char* Tekst;
  } Przypadki[] = {
      {"all good", [](TDmHLVTowar*) {}, 0, ""},
      {"no assortment", [](TDmHLVTowar* T) { T->SetAsId(999); }, 2813, ""},
      {"no unit, assortment first",
       [](TDmHLVTowar* T) {
         T->SetJMId(999);
         T->SetAsId(998);
       },
       2813, ""},
      {"no unit", [](TDmHLVTowar* T) { T->SetJMId(999); }, 2814, ""},
      {"short name taken", [](TDmHLVTowar* T) { T->SetSkrot("Chleb razo"); }, 2819,
       "Skrót 'Chleb razo' jest już używany przez towar [1]: Chleb razowy"},
      {"packaging deactivated", [](TDmHLVTowar* T) { T->SetOpakId(4); }, 2818, ""},
      {"packaging missing", [](TDmHLVTowar* T) { T->SetOpakId(77); }, 2818, ""},
      {"packaging active", [](TDmHLVTowar* T) { T->SetOpakId(2); }, 0, ""},
      {"main code not a barcode", [](TDmHLVTowar* T) { T->SetKod("ABC"); }, 2894, "ABC"},
      {"main code of another product", [](TDmHLVTowar* T) { T->SetKod("5900000000031"); }, 2822,
       "Kod 5900000000031 jest kodem głównym towaru [3]: Mleko UHT 3,2%"},
      {"main code an additional code of another product", [](TDmHLVTowar* T) { T->SetKod("5900000000062"); },
       2822, "Kod 5900000000062 jest kodem dodatkowym towaru [3]: Mleko UHT 3,2%"},
      {"additional code equal to the main code",
       [](TDmHLVTowar* T) { T->DodajKodDod("4321", "Bulka 1"); }, 2828, "4321"},
      {"additional code of another product", [](TDmHLVTowar* T) { T->DodajKodDod("5900000000062", "Bulka 1"); },
       2830, "Kod 5900000000062 jest kodem dodatkowym towaru [3]: Mleko UHT 3,2%"},
      {"additional short name taken", [](TDmHLVTowar* T) { T->DodajKodDod("4322", "Chleb 2"); }, 2819,
       "Skrót 'Chleb 2' jest już używany przez jeden z kodów dodatkowych towaru [1]: Chleb razowy"},
      {"packaging keeps its additional codes unexamined",
       [](TDmHLVTowar* T) {
         T->SetTypTowaru(1);
         T->DodajKodDod("4321", "Bulka 1");
       },
       0, ""},
  };
  // A fresh product for each case, so one case's changes cannot leak into the next.
  for (auto& P : Przypadki) {
    auto T = Poprawny();
    P.Zmiana(T.get());
    std::string Tekst = "stary";
    // A non-zero result is the number of the first failing check only; later checks are not
    // reached.
    EXPECT_EQ(T->SprawdzDane(Tekst), P.Nr) << P.Opis;
    EXPECT_EQ(Tekst, P.Tekst) << P.Opis;
  }
}

// The blank name (2840) is reported before the blank code (2816), and both come before the unknown
// assortment. No query is opened or executed for either, so these checks are purely local.
TEST_F(SprawdzanieTowaru, BlankNameRateAndCodeFailBeforeAnyQuery) {
  auto T = Poprawny();
  T->SetNazwa("   ");
  T->SetKod("  ");
  T->SetAsId(999);
  // Clears the statements recorded so far, so the emptiness checks cover only the validation.
  Wyczysc();
  std::string Tekst;
  EXPECT_EQ(T->SprawdzDane(Tekst), 2840);
  T->SetNazwa("Bułka");
  EXPECT_EQ(T->SprawdzDane(Tekst), 2816);
  EXPECT_TRUE(Otwarte.empty());
  EXPECT_TRUE(Wykonane.empty());

  // With this parameter set to "abc", a new product starts without a rate. A missing rate is also
  // refused (2815) without querying.
  M->ParametrKonfiguracji(26, true)->SetAsString("abc");
  auto BezStawki = TDmHLVWDBase::Utworz<TDmHLVTowar>(M.get());
  ASSERT_FALSE(BezStawki->CzyJestStawka());
  BezStawki->SetNazwa("Bułka");
  Wyczysc();
  EXPECT_EQ(BezStawki->SprawdzDane(Tekst), 2815);
  EXPECT_TRUE(Otwarte.empty());
  // `SprawdzIPrzygotuj` reports the same failure by throwing, not by returning; `KodBledu` catches
  // the error number.
  EXPECT_EQ(KodBledu([&] { T->SetNazwa(" "), T->SprawdzIPrzygotuj(); }), 2840);
}

// The CKU is checked only when `CentralaSieci` is set. A colliding product that is inactive is
// reported as "usunięty towar" but still blocks.
TEST_F(SprawdzanieTowaru, CentralCodeIsUniqueOnlyAtTheHeadOffice) {
  auto T = Poprawny();
  T->SetCKU("P000001");
  std::string Tekst;
  EXPECT_EQ(T->SprawdzDane(Tekst), 0);
  M->CentralaSieci = true;
  Wyczysc();
  EXPECT_EQ(T->SprawdzDane(Tekst), 2857);
  EXPECT_EQ(Tekst, "CKU 'P000001' jest już używany przez towar [1]: Chleb razowy");
  EXPECT_TRUE(Otwarto("select TowId, Nazwa, Aktywny from Towar\r\nwhere CKU = 'P000001'\r\n"));
  W.Sql->Exec("update Towar set Aktywny = 0 where TowId = 1");
  EXPECT_EQ(T->SprawdzDane(Tekst), 2857);
  EXPECT_EQ(Tekst, "CKU 'P000001' jest już używany przez usunięty towar [1]: Chleb razowy");

  // A stored product does not collide with itself.
  W.Sql->Exec("update Towar set AsId = 11 where TowId = 1");
  auto Chleb = TDmHLVWDBase::Utworz<TDmHLVTowar>(M.get());
  Chleb->Wczytaj(1);
  Wyczysc();
  EXPECT_EQ(Chleb->SprawdzDane(Tekst), 0) << Tekst;
  // For a stored product the query excludes its own TowId, so its own CKU does not collide with
  // itself.
  EXPECT_TRUE(Otwarto("select TowId, Nazwa, Aktywny from Towar\r\nwhere CKU = 'P000001'\r\nand   TowId <> 1"));
}

TEST_F(SprawdzanieTowaru, MainCodeIsStoredTrimmed) {
  auto T = Poprawny();
  // Writes the field directly, bypassing `SetKod`, so the padding reaches `SprawdzDane`, which
  // stores the code trimmed.
  T->Query->FieldByName("Kod")->SetAsString("  4321 ");
  std::string Tekst;
  EXPECT_EQ(T->SprawdzDane(Tekst), 0);
  EXPECT_EQ(T->GetKod(), "4321");
}

// A service (type 2) may not carry a weighted main code (2821). Goods get the derived short code
// "123" as an additional code, unless they already hold it. A weighted code is refused as an
// additional code (2827, text is the code). A derived code that is already another product's main
// code gives 2897.
TEST_F(SprawdzanieTowaru, WeightedCodesBelongToGoodsAndBringTheirShortCode) {
  FormatWagi();
  std::string Tekst;
  auto Usluga = Poprawny();
  Usluga->SetTypTowaru(2);
  Usluga->SetKod("2100123??????");
  EXPECT_EQ(Usluga->SprawdzDane(Tekst), 2821);

  auto T = Poprawny();
  T->SetKod("2100123??????");
  EXPECT_EQ(T->SprawdzDane(Tekst), 0) << Tekst;
  ASSERT_EQ(T->GetIloscKodowDod(), 1);
  EXPECT_EQ(T->GetKodDod(0), "123");

  // Already one of its codes: not added twice.
  auto Z = Poprawny();
  Z->SetKod("2100123??????");
  Z->DodajKodDod("123", "Bulka 1");
  EXPECT_EQ(Z->SprawdzDane(Tekst), 0) << Tekst;
  EXPECT_EQ(Z->GetIloscKodowDod(), 1);

  auto Wazony = Poprawny();
  Wazony->DodajKodDod("2100124??????", "Bulka 1");
  EXPECT_EQ(Wazony->SprawdzDane(Tekst), 2827);
  EXPECT_EQ(Tekst, "2100124??????");

  // Gives the milk main code "123", which makes the derived code collide.
  W.Sql->Exec("update Towar set Kod = '123' where TowId = 3");
  auto Zajety = Poprawny();
  Zajety->SetKod("2100123??????");
  EXPECT_EQ(Zajety->SprawdzDane(Tekst), 2897);
  EXPECT_EQ(Tekst, "Kod 123 jest kodem głównym towaru [3]: Mleko UHT 3,2%");
}

TEST_F(SprawdzanieTowaru, PreparingDropsParameterValuesOutsideTheCategory) {
  W.Sql->Exec("update Towar set AsId = 11 where TowId = 1");
  auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(M.get());
  T->Wczytaj(1);
  T->SetKatId(301);
  // The category's parameter list is inserted after `SetKatId` and is read from the database at
  // preparation time. Values whose ParId is not in the list (401 here) are dropped. KatId -1 drops
  // them all.
  W.Sql->Exec("insert into KatParam (KatId, ParId, Kolejnosc) values (301, 403, 1), (301, 407, 2)");
  T->SprawdzIPrzygotuj();
  int X;
  EXPECT_FALSE(T->ZnajdzWartoscParametru(401, X));
  EXPECT_TRUE(T->ZnajdzWartoscParametru(403, X));
  EXPECT_TRUE(T->ZnajdzWartoscParametru(407, X));
  T->SetKatId(-1);
  T->SprawdzIPrzygotuj();
  EXPECT_FALSE(T->ZnajdzWartoscParametru(403, X));
  EXPECT_FALSE(T->ZnajdzWartoscParametru(407, X));
}


TEST_F(SprawdzanieTowaru, InsertWritesTheRowItsDetailsAndTheLogInOrder) {
  W.Sql->Exec("insert into Magazyn (MagId, Nazwa) overriding system value values (1, 'Glowny'), (2, 'Sklep')");
  // Moves the sequence so the next TowId is 1234. With parameter 36 set, `PrefPLU` then takes the
  // same value.
  W.Sql->Exec("select setval(pg_get_serial_sequence('towar', 'towid'), 1233)");
  Param(36, 1);
  M->WczytajParametry();
  auto T = Poprawny();
  T->Query->FieldByName("KodZgrzewki")->SetAsString("Z1");
  T->SetCenaEw(2.5);
  T->SetCenaDet(3.99);
  T->SetOpakId(2);
  T->SetTandem(false);
  T->SetIleWOpak(6);
  T->DodajKodDod("4322", "Bulka 2");
  T->DodajKodDod("4323", "Bulka 3");
  T->SetWysylacNaKasy(false);
  T->SetAktywny(false);
  Wyczysc();
  const int Id = T->Zapisz();
  EXPECT_EQ(Id, 1234);
  EXPECT_EQ(T->GetPrefPLU(), 1234);
  EXPECT_EQ(W.Scalar("select concat_ws('|', Nazwa, Skrot, Kod, TypTowaru, AsId, JMId, Stawka, CenaEw, CenaDet, "
                     "KodZgrzewki, PrefPLU, Aktywny, ZmianaIstotna is not null) from Towar where TowId = 1234"),
            "Bułka|Bulka|4321|0|11|101|2300|2.5000|3.9900||1234|0|t");
  EXPECT_EQ(W.Scalar("select concat_ws('|', OpakId, IleWOpak, Tandem) from Powiazanie where TowId = 1234"),
            "2|6.0000|0");
  EXPECT_EQ(W.Scalar("select string_agg(Kolejnosc || ':' || Kod || ':' || Skrot, ',' order by Kolejnosc) "
                     "from KodDod where TowId = 1234"),
            "1:4322:Bulka 2,2:4323:Bulka 3");
  EXPECT_EQ(W.Scalar("select string_agg(MagId || ':' || CenaMag, ',' order by MagId) from Istw where TowId = 1234"),
            "1:2.5000,2:2.5000");
  // Log order: one 215 per additional code, then 201 with the short name, 219 for not sending to
  // tills and 202 for the inactive state. Istw gets a row per warehouse, priced at `CenaEw`.
  EXPECT_EQ(W.Scalar("select string_agg(Z.Akcja || ':' || coalesce(Z.Tekst, ''), ',' order by Z.ZmId) "
                     "from Zmiana Z left join ZmianaTabeli T on T.ZmId = Z.ZmId "
                     "where coalesce(Z.TabId, T.Id) = 1234 and Z.Akcja between 200 and 299"),
            "215:4322,215:4323,201:Bulka,219:,202:");
}

// An explicitly set PLU of 17 is kept. A service writes neither additional codes nor a packaging
// link.
TEST_F(SprawdzanieTowaru, InsertKeepsAGivenPluAndWritesNoCodesOfAService) {
  Param(36, 1);
  M->WczytajParametry();
  auto T = Poprawny();
  T->SetPrefPLU(17);
  T->SetTypTowaru(2);
  T->DodajKodDod("4322", "Bulka 2");
  const int Id = T->Zapisz();
  EXPECT_EQ(Liczba("select count(*) from Towar where TowId = " + std::to_string(Id) + " and PrefPLU = 17"), 1);
  EXPECT_EQ(Liczba("select count(*) from KodDod where TowId = " + std::to_string(Id)), 0);
  EXPECT_EQ(Liczba("select count(*) from Powiazanie where TowId = " + std::to_string(Id)), 0);

  // Here the new id is 1000000, and `PrefPLU` stays 0 instead of taking the id.
  W.Sql->Exec("select setval(pg_get_serial_sequence('towar', 'towid'), 999999)");
  auto Duzy = Poprawny();
  Duzy->SetKod("4329");
  Duzy->SetSkrot("Bulka 9");
  EXPECT_EQ(Duzy->Zapisz(), 1000000);
  EXPECT_EQ(Duzy->GetPrefPLU(), 0);
}

TEST_F(SprawdzanieTowaru, FailingInsertLeavesNoRowBehind) {
  const int Towarow = Liczba("select count(*) from Towar");
  const int Zmian = Liczba("select count(*) from Zmiana");
  auto Dlugi = Poprawny();
  Dlugi->SetNazwa(std::string(130, 'x'));
  // A 130-character name fails with 2007.
  EXPECT_EQ(KodBledu([&] { Dlugi->Zapisz(); }), 2007);

  // Renaming the table makes a later step of the insert fail after the Towar row would already be
  // written. The expected counts show the whole save rolls back: no product, codes or log entries
  // remain, the object stays new and no transaction is left open.
  W.Sql->Exec("alter table Powiazanie rename to PowiazanieX");
  auto T = Poprawny();
  T->SetOpakId(2);
  T->DodajKodDod("4322", "Bulka 2");
  EXPECT_ANY_THROW(T->Zapisz());
  // Restored before the checks so the remaining statements run against the normal schema.
  W.Sql->Exec("alter table PowiazanieX rename to Powiazanie");
  EXPECT_TRUE(T->CzyNowy());
  EXPECT_EQ(Liczba("select count(*) from Towar"), Towarow);
  EXPECT_EQ(Liczba("select count(*) from KodDod where Kod = '4322'"), 0);
  EXPECT_EQ(Liczba("select count(*) from Zmiana"), Zmian);
  EXPECT_FALSE(B->GetCzyWTransakcji());
}

}  // namespace
