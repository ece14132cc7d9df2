/*
 * Tests DopiszZmianeCenyDoDokumentu, which writes a product's retail price change as lines of a
 * day's document per warehouse on a real database. The fixture makes warehouses 1 and 2 holding 5
 * and 0 of product 3, sets user 7 and configuration parameter 24, and loads the product; Dopisz
 * sets the new price and passes the old one. Each line holds warehouse, old and new price and
 * stock, and the tests check how later changes reuse or add lines and documents.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Uhlvprzz.h"
#include "library/controls/Cfgparam.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

struct PrzecenaZamrozona : ::testing::Test, hlvtest::SlownikiNaBazie {
  PrzecenaZamrozona() {
    WczytajTowary();
    W.Sql->Exec("insert into Magazyn (MagId, Nazwa) overriding system value values (1, 'A'), (2, 'B')");
    W.Sql->Exec("insert into Istw (MagId, TowId, StanMag, CenaMag) values (1, 3, 5, 2), (2, 3, 0, 2)");
    hlvtest::StanBazy(B).UzId() = 7;
    Tryb(2);
    T = TDmHLVWDBase::Utworz<TDmHLVTowar>(M.get());
    T->Wczytaj(3);
  }
  void Tryb(int X) { M->ParametrKonfiguracji(24, true)->SetAsInteger(X); }
  // The product's lines of every document: "warehouse:before>after:stock".
  std::string Pozycje() {
    return W.Scalar("select coalesce(string_agg(D.MagId || ':' || P.CenaDet || '>' || P.CenaPoRab || ':' || "
                    "P.IloscPlus, ',' order by D.MagId, P.Kolejnosc), '') from PozDok P join Dok D on D.DokId = "
                    "P.DokId where P.TowId = 3");
  }
  int Dopisz(long double Nowa, long double Stara) {
    T->SetCenaDet(Nowa);
    return DopiszZmianeCenyDoDokumentu(M.get(), T.get(), Stara);
  }
  std::unique_ptr<TDmHLVTowar> T;
};

TEST_F(PrzecenaZamrozona, TheDaysChangesOfOneProductShareALine) {
  // The result is warehouse 2's document, the last one written.
  const int Dok = Dopisz(3.5, 2.99);
  EXPECT_GT(Dok, 0);
  EXPECT_EQ(Pozycje(), "1:2.9900>3.5000:5.0000,2:2.9900>3.5000:0.0000");
  EXPECT_EQ(W.Scalar("select string_agg(concat_ws('|', TypDok, MagId, UzId, PoziomCen, Opcja1, Opcja2, Opcja3, "
                     "Data = current_date), ',' order by MagId) from Dok"),
            "19|1|7|1|0|1|1|t,19|2|7|1|0|1|1|t");
  // Wartosc is the new price times the stock: 3.5 × 5 = 17.5.
  EXPECT_EQ(W.Scalar("select concat_ws('|', Stawka, TypTowaru, CenaMag, CenaDomyslna, Metoda, Wartosc, TypPoz) "
                     "from PozDok where DokId = (select DokId from Dok where MagId = 1)"),
            "500|0|2.0000|3.5000|6|17.5000|0");
  EXPECT_EQ(Dok, Liczba("select DokId from Dok where MagId = 2"));

  // A change from the price a line already ends at updates that line, and going back to the
  // original price removes the lines but keeps both documents.
  Dopisz(4, 3.5);
  EXPECT_EQ(Pozycje(), "1:2.9900>4.0000:5.0000,2:2.9900>4.0000:0.0000");
  Dopisz(2.99, 4);
  EXPECT_EQ(Pozycje(), "");
  EXPECT_EQ(Liczba("select count(*) from Dok"), 2);

  // The stock moved: the earlier line no longer tells this change.
  Dopisz(3.5, 2.99);
  W.Sql->Exec("update Istw set StanMag = 4 where MagId = 1");
  Dopisz(4, 3.5);
  // Warehouse 1 now holds 4, so its old line no longer matches and a new line records 3.5 to 4;
  // warehouse 2's stock is unchanged and its line is updated.
  EXPECT_EQ(Pozycje(), "1:2.9900>3.5000:5.0000,1:3.5000>4.0000:4.0000,2:2.9900>4.0000:0.0000");
}

// A sale moves warehouse 1's stock while its line is written, and the
// transaction loses at its commit: the repeat writes the stock it reads.
TEST_F(PrzecenaZamrozona, ALineWrittenAgainAfterLosingTakesTheStockItReads) {
  // The first commit of the PozDok write fails, and the hook lowers warehouse 1's stock to 3
  // before the line is inserted.
  PrzegrywaPrzyZatwierdzeniu("PozDok", 1);
  Wczesniej("insert into PozDok", [&] { W.Sql->Exec("update Istw set StanMag = 3 where MagId = 1"); });
  const int Dok = Dopisz(3.5, 2.99);
  EXPECT_EQ(Pozycje(), "1:2.9900>3.5000:3.0000,2:2.9900>3.5000:0.0000");
  EXPECT_EQ(Dok, Liczba("select DokId from Dok where MagId = 2"));
  EXPECT_EQ(Liczba("select count(*) from Dok"), 2);
}

TEST_F(PrzecenaZamrozona, ModeAndDocumentChoice) {
  Tryb(0);
  // With parameter 24 at 0 nothing is written and -1 is returned; at 1 only warehouse 1 gets a
  // line.
  EXPECT_EQ(Dopisz(3.5, 2.99), -1);
  Tryb(1);
  Dopisz(3.5, 2.99);
  EXPECT_EQ(Pozycje(), "1:2.9900>3.5000:5.0000");
  // An inactive document, one with Opcja2 0 or one of another user is not reused, so each change
  // below opens a new document.
  W.Sql->Exec("update Dok set Aktywny = 0");
  Dopisz(4, 3.5);
  EXPECT_EQ(Liczba("select count(*) from Dok"), 2);
  W.Sql->Exec("update Dok set Aktywny = 1, Opcja2 = 0");
  Dopisz(4.5, 4);
  EXPECT_EQ(Liczba("select count(*) from Dok"), 3);
  hlvtest::StanBazy(B).UzId() = 8;
  Dopisz(5, 4.5);
  EXPECT_EQ(Liczba("select count(*) from Dok"), 4);
  W.Sql->Exec("update Istw set StanMag = -1 where MagId = 1");
  // Negative stock in warehouse 1 makes the call return -1.
  EXPECT_EQ(Dopisz(6, 5), -1);
}

TEST_F(PrzecenaZamrozona, GrossPricesCompareAsGross) {
  Tryb(1);
  // Parameter 0 switches whether prices are compared net or gross.
  M->ParametrKonfiguracji(0, true)->SetAsInteger(0);
  Dopisz(3.5049, 2.99);
  // 3.5049 and 3.5051 net are 3.50 and 3.51, but both 3.68 gross at 5%.
  Dopisz(4, 3.5051);
  EXPECT_EQ(Pozycje(), "1:2.9900>3.5049:5.0000,1:3.5051>4.0000:5.0000");
  W.Sql->Exec("delete from PozDok");
  M->ParametrKonfiguracji(0, true)->SetAsInteger(1);
  Dopisz(3.5049, 2.99);
  Dopisz(4, 3.5051);
  // At 5% 3.5049 and 3.5051 are 3.680145 and 3.680355 gross, both 3.68, so the second change
  // continues the first line.
  EXPECT_EQ(Pozycje(), "1:2.9900>4.0000:5.0000");
}

}  // namespace
