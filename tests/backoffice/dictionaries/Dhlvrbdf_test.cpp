/*
 * Exercises the contractor rebate dictionaries against a test database: producer rebate lists,
 * per-product rebate and fixed-price lists, the contractor object that saves both, and the free
 * functions that tie suppliers, producers and imposed suppliers to products. Each test starts from
 * the Rabaty fixture's two contractors and four products. It sets configuration switches and then
 * builds a new list object. It drives the list through Wczytaj, edits and Zapisz, and checks the
 * stored rows with SQL or the recorded statements.
 */
#include "backoffice/dictionaries/contractors/Dhlvrbdf.h"

#include <gtest/gtest.h>

#include <functional>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/contractors/Uhlvkoop.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

// The constructor inserts contractors 'Klient' and 'Producent' and four products priced 2.5,
// keeping their ids for every test.
struct Rabaty : ::testing::Test, hlvtest::SlownikiNaBazie {
  int Klient = 0, Producent = 0;
  int Towary[4] = {};
  Rabaty() {
    W.Sql->Exec("insert into Kontrahent (Nazwa) values ('Klient'), ('Producent')");
    Klient = std::stoi(W.Scalar("select KontrId from Kontrahent where Nazwa = 'Klient'"));
    // Producent = Klient + 1 counts on the two rows of the single insert getting consecutive ids
    // in that order; the later offset strings such as "1:0.9999" depend on it.
    Producent = Klient + 1;
    for (int I = 0; I < 4; ++I) {
      W.Sql->Exec("insert into Towar (Nazwa, CenaEw) values ('T" + std::to_string(I) + "', 2.5)");
      // Reading max(TowId) after each insert takes the largest id at that moment, so Towary holds
      // the products in insertion order.
      Towary[I] = std::stoi(W.Scalar("select max(TowId) from Towar"));
    }
  }
  // Writes "1" or "0" into configuration parameter Nr through the model's parameter accessor.
  void Wlacz(short Nr, bool B) { M->ParametrKonfiguracji(Nr, true)->SetValue(B ? "1" : "0"); }
  // Renders the client's Odbiorca rows as offset:Zamowil:RabatTow:StalaCena, with the offset
  // counted from Towary[0]. Rows are sorted by product id and joined by commas, '-' stands for a
  // null, and no rows gives an empty string; "2:4.0000:-:-" is Towary[2], ordered 4, with neither
  // a rebate nor a price.
  std::string Odbiorca() {
    return W.Scalar("select coalesce(string_agg(TowId - " + std::to_string(Towary[0]) +
                    " || ':' || Zamowil || ':' || coalesce(RabatTow::text, '-') || ':' || coalesce(StalaCena::text, '-'), "
                    "',' order by TowId), '') from Odbiorca where KontrId = " +
                    std::to_string(Klient));
  }
};

TEST_F(Rabaty, ProducerRebatesLoadAndSaveOnlyWhenSwitchedOn) {
  // This list is built before parameter 135 is set, so Wlaczone is false. A rebate set on it
  // cannot be read back, and saving it after Wyczysc records no statement.
  THLVRabatyNaTowaryProducenta Wylaczona(M.get(), 0, Klient);
  EXPECT_FALSE(Wylaczona.Wlaczone);
  Wylaczona.UstawRabat(Producent, 0.1L);
  long double R;
  EXPECT_FALSE(Wylaczona.PobierzRabat(Producent, R));
  Wyczysc();
  Wylaczona.Zapisz();
  EXPECT_TRUE(Wykonane.empty());

  Wlacz(135, true);
  THLVRabatyNaTowaryProducenta L(M.get(), 0, Klient);
  L.Wczytaj();
  L.UstawRabat(Producent, 1.5L);  // kept as a customer discount
  L.UstawRabat(Klient, 0);        // a rebate of 0 is a row
  EXPECT_TRUE(L.CzyZmieniony());
  L.Zapisz();
  EXPECT_FALSE(L.CzyZmieniony());
  // Offsets are counted from Klient: 0 is Klient with its stored rebate of 0, and 1 is Producent,
  // whose 1.5 was saved as 0.9999.
  EXPECT_EQ(W.Scalar("select string_agg((ProdId - " + std::to_string(Klient) + ") || ':' || RabatProd, ',' order by "
                     "ProdId) from OdbProd where OdbId = " + std::to_string(Klient)),
            "0:0.0000,1:0.9999");
  // As a supplier the list is always on, kept in its own table.
  THLVRabatyNaTowaryProducenta D(M.get(), 1, Klient);
  // The supplier-side list (second argument 1) takes both entries from the customer-side list.
  // Removing Klient leaves a single DostProd row, for Producent.
  D.KopiujZ(L);
  D.UsunRabat(Klient);
  D.Zapisz();
  EXPECT_EQ(Liczba("select count(*) from DostProd where DostId = " + std::to_string(Klient)), 1);
  // A fresh supplier list reads Producent's 0.9999 back, and PobierzProducentow puts the one
  // remaining producer into the set.
  THLVRabatyNaTowaryProducenta N(M.get(), 1, Klient);
  N.Wczytaj();
  ASSERT_TRUE(N.PobierzRabat(Producent, R));
  EXPECT_EQ(R, 0.9999L);
  TQelSetOfIntegers P(100);
  N.PobierzProducentow(&P);
  EXPECT_EQ(P.GetCount(), 1);
}

TEST_F(Rabaty, ARowHoldsARebateOrAFixedPriceAndOrderedProductsKeepTheirRow) {
  // The test's comments show that with 136 and 137 both set, the list edits rebates and fixed
  // prices alike.
  Wlacz(136, true);
  Wlacz(137, true);
  // Seeds Towary[2], ordered 4 with rebate 0.1, and Towary[3], not ordered, with rebate 0.2.
  W.Sql->Exec("insert into Odbiorca (KontrId, TowId, Zamowil, RabatTow) values (" + std::to_string(Klient) + ", " +
              std::to_string(Towary[2]) + ", 4, 0.1), (" + std::to_string(Klient) + ", " + std::to_string(Towary[3]) +
              ", 0, 0.2)");
  THLVRabatyNaWybraneTowary L(M.get(), Klient);
  L.Wczytaj();
  L.UstawStalaCene(Towary[0], 9.99L);
  L.UstawRabat(Towary[0], 0.05L);  // the rebate replaces the price
  L.UstawStalaCene(Towary[1], 0);  // a price of 0 is a price
  L.UstawRabat(Towary[1], 0);      // rebate 0 on a priced product: the price stays
  L.UstawRabat(Towary[3], 0);      // nothing left: the row goes
  L.Usun(Towary[2]);
  long double X;
  // Setting a rebate on Towary[0] cleared the 9.99 price set just before it.
  EXPECT_FALSE(L.PobierzStalaCene(Towary[0], X));
  ASSERT_TRUE(L.PobierzStalaCene(Towary[1], X));
  EXPECT_EQ(X, 0);
  // After saving, Towary[3] has no row because it has neither a value nor an order. Towary[1]
  // keeps price 0 with a null rebate.
  L.Zapisz();
  // The ordered product keeps its row with both values null.
  EXPECT_EQ(Odbiorca(), "0:0.0000:0.0500:-,1:0.0000:-:0.0000,2:4.0000:-:-");
  // A copy keeps each product's rebate or price as it is.
  THLVRabatyNaWybraneTowary K(M.get(), Klient);
  // The copy reads Towary[0]'s 0.05 as a rebate and not as a price, and keeps Towary[1]'s price.
  K.KopiujZ(L);
  ASSERT_TRUE(K.PobierzRabat(Towary[0], X));
  EXPECT_EQ(X, 0.05L);
  EXPECT_FALSE(K.PobierzStalaCene(Towary[0], X));
  ASSERT_TRUE(K.PobierzStalaCene(Towary[1], X));
  // Here the price replaces the rebate: the saved Towary[0] row shows 7 and a null rebate.
  L.UstawStalaCene(Towary[0], 7);
  L.Zapisz();
  EXPECT_EQ(Odbiorca(), "0:0.0000:-:7.0000,1:0.0000:-:0.0000,2:4.0000:-:-");
}

TEST_F(Rabaty, AKindSwitchedOffKeepsItsStoredValues) {
  // Seeds two stored fixed prices, 12.5 on Towary[0] and 3 on Towary[1], with no rebates.
  W.Sql->Exec("insert into Odbiorca (KontrId, TowId, Zamowil, StalaCena) values (" + std::to_string(Klient) + ", " +
              std::to_string(Towary[0]) + ", 0, 12.5), (" + std::to_string(Klient) + ", " + std::to_string(Towary[1]) +
              ", 0, 3)");
  // Fixed prices are off: the list edits rebates only, and saving it must
  // not delete the stored prices.
  Wlacz(136, true);
  THLVRabatyNaWybraneTowary L(M.get(), Klient);
  L.Wczytaj();
  TQelSetOfIntegers T(100);
  // With only 136 set, the priced rows are not the list's products, so the set stays empty.
  L.PobierzTowary(&T);
  EXPECT_EQ(T.GetCount(), 0);
  L.UstawRabat(Towary[1], 0.1L);
  L.UstawRabat(Towary[2], 0.2L);
  L.Zapisz();
  // Towary[0] keeps 12.5, Towary[1] keeps its price 3 next to the new 0.1 rebate, and Towary[2]
  // gets a new row with 0.2 and no price.
  EXPECT_EQ(Odbiorca(), "0:0.0000:-:12.5000,1:0.0000:0.1000:3.0000,2:0.0000:0.2000:-");
}

TEST_F(Rabaty, TheContractorSavesItsListsWithTheNewId) {
  Wlacz(135, true);
  Wlacz(136, true);
  // A contractor created with 135 and 136 set reports rebates on. Edits through either list mark
  // it changed, and Zapisz returns the new id, which both lists' rows are stored under.
  auto E = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(M.get());
  E->UstawNazwe("Nowy klient");
  EXPECT_TRUE(E->CzyRabatyWlaczone());
  E->PobierzRabatyNaTowaryProducenta()->UstawRabat(Producent, 0.03L);
  E->PobierzRabatyNaWybraneTowary()->UstawRabat(Towary[0], 0.04L);
  EXPECT_TRUE(E->CzyZmieniony());
  int Id = E->Zapisz();
  EXPECT_EQ(W.Scalar("select RabatProd from OdbProd where OdbId = " + std::to_string(Id)), "0.0300");
  EXPECT_EQ(W.Scalar("select RabatTow from Odbiorca where KontrId = " + std::to_string(Id)), "0.0400");
}

TEST_F(Rabaty, SupplierProductsAndProducersMarkTheContractorAndTheProducts) {
  TQelSetOfIntegers Z(100);
  Z.Add(Towary[0]);
  Z.Add(Towary[1]);
  // Linking two products inserts Dostawca rows priced from each product's CenaEw of 2.5. It also
  // sets the contractor's Dostawca flag, logs a change of kind 305 with text "+D" and fills Zmiana
  // and ZmianaIstotna on both products.
  DodajTowaryDostawcy(M.get(), Klient, &Z);
  EXPECT_EQ(W.Scalar("select string_agg(CenaZak::text, ',') from Dostawca where KontrId = " + std::to_string(Klient)),
            "2.5000,2.5000");
  EXPECT_EQ(W.Scalar("select Dostawca from Kontrahent where KontrId = " + std::to_string(Klient)), "1");
  EXPECT_EQ(TekstZmiany(305, Klient), "+D");
  EXPECT_EQ(Liczba("select count(*) from Towar where Zmiana is not null and ZmianaIstotna is not null"), 2);
  // Already delivered: nothing inserted, the flag is not logged again.
  Wyczysc();
  // A second call with the same products inserts no Dostawca row and leaves one change of kind
  // 305.
  DodajTowaryDostawcy(M.get(), Klient, &Z);
  EXPECT_TRUE(Zapisy("Dostawca").empty());
  EXPECT_EQ(Zmiany(305, Klient), 1);
  TQelSetOfIntegers W2(100);
  // Two products are linked to the supplier, while all four fixture products count as available
  // from it.
  EXPECT_EQ(SpiszTowaryDostawcy(M.get(), Klient, &W2), 2);
  EXPECT_EQ(SpiszTowaryDostepneUDostawcy(M.get(), Klient, &W2), 4);
  Z.Remove(Towary[1]);
  // After the Remove, Z holds only Towary[0], so it is unlinked and Towary[1] stays.
  UsunTowaryDostawcy(M.get(), Klient, &Z);
  EXPECT_EQ(SpiszTowaryDostawcy(M.get(), Klient, &W2), 1);

  // Producers: the empty set changes nothing.
  TQelSetOfIntegers Pusty(100);
  Wyczysc();
  // An empty set records no statement.
  UstawProducentaTowarom(M.get(), Producent, &Pusty);
  EXPECT_TRUE(Wykonane.empty());
  // Z still holds only Towary[0]. Setting the producer on it gives a count of 1, sets Jest and
  // logs "+P". Marking the producer again adds no second change.
  UstawProducentaTowarom(M.get(), Producent, &Z);
  bool Jest;
  EXPECT_EQ(SpiszTowaryProducenta(M.get(), Producent, &W2, &Jest), 1);
  EXPECT_TRUE(Jest);
  EXPECT_EQ(TekstZmiany(305, Producent), "+P");
  OznaczJakoProducenta(M.get(), Producent);
  EXPECT_EQ(Zmiany(305, Producent), 1);
  UsunProducentaTowarom(M.get(), Producent, &Z);
  // Jest may be passed as nullptr when the flag is not wanted.
  EXPECT_EQ(SpiszTowaryProducenta(M.get(), Producent, &W2, nullptr), 0);
}

TEST_F(Rabaty, ImposedSuppliersBlockProductsUntilTheLastOneGoes) {
  // Klient's id is reused as a shop id so SklepFlagi rows can refer to it.
  W.Sql->Exec("insert into Sklep (SklepId) values (" + std::to_string(Klient) + ")");
  const int Sklep = Klient;
  W.Sql->Exec("insert into Kontrahent (Nazwa) values ('Drugi')");
  // Like Producent, Drugi is taken as the next id after the single-row insert.
  int Drugi = Producent + 1;
  TQelSetOfIntegers Z(100), Wynik(100);
  Z.Add(Towary[0]);
  NarzucDostawceTowarom(Sklep, M.get(), Producent, &Z);
  NarzucDostawceTowarom(Sklep, M.get(), Drugi, &Z);
  EXPECT_EQ(SpiszTowaryNarzuconegoDostawcy(Sklep, M.get(), Producent, &Wynik), 1);
  // Removing one of the two imposed suppliers leaves Towary[0]'s BlokDostawcow at 1. It drops to 0
  // only when the second one goes.
  UsunNarzuconegoDostawce(Sklep, M.get(), Producent, &Z, true);
  EXPECT_EQ(W.Scalar("select BlokDostawcow from SklepFlagi where TowId = " + std::to_string(Towary[0])), "1");
  UsunNarzuconegoDostawce(Sklep, M.get(), Drugi, &Z, true);
  EXPECT_EQ(W.Scalar("select BlokDostawcow from SklepFlagi where TowId = " + std::to_string(Towary[0])), "0");
  // Blocked central products only matter in a shop of a network.
  EXPECT_EQ(SpiszTowaryZBlokadaDostawcow(M.get(), &Wynik, nullptr), 0);
}

TEST_F(Rabaty, InAShopTheHeadOfficesBlocksLimitSuppliersAndChosenProducts) {
  const std::string T0 = std::to_string(Towary[0]), T1 = std::to_string(Towary[1]);
  // Towary[0] and Towary[1] become central products ('C') with both the supplier block and the
  // price block set.
  W.Sql->Exec("update Towar set CKU = 'C', BlokDostawcow = 1, BlokCenSp = 1 where TowId in (" + T0 + ", " + T1 + ")");
  // Klient delivers only Towary[1], so Towary[0] is a blocked central product it does not deliver.
  W.Sql->Exec("insert into Dostawca (KontrId, TowId) values (" + std::to_string(Klient) + ", " + T1 + ")");
  W.Sql->Exec("insert into Odbiorca (KontrId, TowId, RabatTow) values (" + std::to_string(Klient) + ", " + T0 +
              ", 0.1), (" + std::to_string(Klient) + ", " + std::to_string(Towary[2]) + ", 0.2)");
  // Five shops in the network together with parameter 224 at 2 are the setting under which the
  // head office's blocks apply in these checks.
  M->IleSklepowWSieci = 5;
  M->ParametrKonfiguracji(224, true)->SetValue("2");
  TQelSetOfIntegers Z(100), Wynik(100);
  // The supplier may be ordered everything but a blocked central product it
  // does not deliver.
  EXPECT_EQ(SpiszTowaryDostepneUDostawcy(M.get(), Klient, &Wynik), 3);
  EXPECT_FALSE(Wynik.Contains(Towary[0]));
  EXPECT_EQ(SpiszTowaryZBlokadaDostawcow(M.get(), &Wynik, nullptr), 2);
  Wyczysc();
  // A filter set that is passed but empty returns 0 without opening any query.
  EXPECT_EQ(SpiszTowaryZBlokadaDostawcow(M.get(), &Wynik, &Z), 0);
  EXPECT_TRUE(Otwarte.empty());
  Z.Add(Towary[0]);
  Z.Add(Towary[2]);
  // With Towary[0] and Towary[2] in the filter, only Towary[0] is blocked. The ids go into an "in
  // (" list of the statement.
  EXPECT_EQ(SpiszTowaryZBlokadaDostawcow(M.get(), &Wynik, &Z), 1);
  ASSERT_EQ(Otwarte.size(), 1u);
  EXPECT_NE(Otwarte[0].find("and   TowId in (\r\n"), std::string::npos);
  // 256 ids or more are filtered here, not in the statement.
  for (int I = 0; I < 300; ++I) Z.Add(100000 + I);
  Z.Add(Towary[1]);
  Wyczysc();
  EXPECT_EQ(SpiszTowaryZBlokadaDostawcow(M.get(), &Wynik, &Z), 2);
  EXPECT_EQ(Otwarte[0].find(" in ("), std::string::npos);
  // Chosen products with the head office's price block are not the shop's.
  Wlacz(136, true);
  THLVRabatyNaWybraneTowary L(M.get(), Klient);
  L.Wczytaj();
  // Towary[0]'s row is a product under the head office's price block, so of the two client rows
  // only Towary[2] is listed.
  L.PobierzTowary(&Wynik);
  EXPECT_EQ(Wynik.GetCount(), 1);
  EXPECT_TRUE(Wynik.Contains(Towary[2]));
  // Saving the shop's list leaves the head office's rows as they are, whether
  // the list drops its own product, changes it or adds one.
  W.Sql->Exec("insert into Odbiorca (KontrId, TowId, Zamowil, RabatTow) values (" + std::to_string(Klient) + ", " + T1 +
              ", 1, 0.3)");
  Wlacz(137, true);
  // Each case names an edit to the shop list and the Odbiorca() string expected after saving it.
  struct {
    const char* Nazwa;
    std::function<void(THLVRabatyNaWybraneTowary&)> Zmiana;
    const char* Wynik;
  } Przypadki[] = {
      {"own product dropped", [&](auto& L) { L.Usun(Towary[2]); }, "0:0.0000:0.1000:-,1:1.0000:0.3000:-"},
      {"own product changed", [&](auto& L) { L.UstawRabat(Towary[2], 0.25L); },
       "0:0.0000:0.1000:-,1:1.0000:0.3000:-,2:0.0000:0.2500:-"},
      {"product added", [&](auto& L) { L.UstawStalaCene(Towary[3], 4); },
       "0:0.0000:0.1000:-,1:1.0000:0.3000:-,2:0.0000:0.2000:-,3:0.0000:-:4.0000"},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Nazwa);
    // Resets Towary[2] to rebate 0.2 with no price, re-inserting it if an earlier case removed its
    // row, and deletes Towary[3]. Every case then starts from the same three rows.
    W.Sql->Exec("update Odbiorca set RabatTow = 0.2, StalaCena = null where TowId = " + std::to_string(Towary[2]) +
                "; delete from Odbiorca where TowId = " + std::to_string(Towary[3]) +
                "; insert into Odbiorca (KontrId, TowId, Zamowil, RabatTow) select " + std::to_string(Klient) + ", " +
                std::to_string(Towary[2]) + ", 0, 0.2 where not exists (select * from Odbiorca where TowId = " +
                std::to_string(Towary[2]) + ")");
    THLVRabatyNaWybraneTowary S(M.get(), Klient);
    S.Wczytaj();
    P.Zmiana(S);
    S.Zapisz();
    // In every expected string the Towary[0] and Towary[1] rows stay 0.1 and 0.3; only Towary[2]
    // and Towary[3] differ.
    EXPECT_EQ(Odbiorca(), P.Wynik);
  }
}

}  // namespace
