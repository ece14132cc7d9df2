/*
 * Checks the list of price schedule entries. It covers which HarmWpis rows the list shows for the
 * sale or purchase side under a status filter and a product filter, how it builds its SQL and sort
 * order, and what its fields display. It also covers how entries are created, cloned, copied,
 * deleted and restored. The fixture seeds six entries and their products, and Lista() refreshes
 * the list and joins the ids it holds in order.
 */
#include "backoffice/documents/Dhlvlihw.h"

#include <gtest/gtest.h>

#include "backoffice/documents/Dhlvharw.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

struct ListaHarm : ::testing::Test, hlvtest::SlownikiNaBazie {
  ListaHarm() {
    // 1 planned sale, 2 running sale promotion deleted, 3 finished sale,
    // 4 deleted planned sale, 5 planned purchase from head office, 6 running purchase.
    W.Sql->Exec(
        "insert into HarmWpis (HarmId, HarmTyp, Nazwa, Aktywny, Uwzgledniony, CentrHarmId, WaznyOd, WaznyDo) "
        "overriding system value values "
        "(1, 0, 'Zmiana', 1, 0, null, '2025-03-01 08:30', '2025-03-01 08:30'),"
        "(2, 1, 'Lato', 0, 1, null, '2025-06-01', '2025-08-31 23:59'),"
        "(3, 1, 'Wiosna', 1, 2, null, null, null),"
        "(4, 0, 'Usuniety', 0, 0, null, null, null),"
        "(5, 2, 'Centrala', 1, 0, 77, null, null),"
        "(6, 3, 'Zakup', 1, 1, null, null, null)");
    // Entry 1 has product 1 and entry 3 has products 1 and 3, so a clone of entry 3 carries two
    // products.
    W.Sql->Exec("insert into HarmCeny (HarmId, TowId, Inne) values (1, 1, 'K0'), (3, 1, 'K0'), (3, 3, 'K1')");
    L = TDmHLVWDBase::Utworz<TDmHLVListaHarmWpisow>(false, M.get());
  }
  std::string Lista() {
    L->Odswiez();
    std::string W;
    for (int I = 0; I < L->GetLiczbaElementow(); ++I) {
      L->SetPozycja(I);
      W += (W.empty() ? "" : ",") + IntToStr(L->GetBiezaceId());
    }
    return W;
  }
  std::unique_ptr<TDmHLVListaHarmWpisow> L;
};

TEST_F(ListaHarm, FiltersBySideStatusAndProduct) {
  // By default the list shows the sale side (types 0 and 1) with status filter 0, which keeps
  // active planned entries and running ones: entries 1 and 2.
  EXPECT_EQ(Lista(), "1,2");
  EXPECT_EQ(L->Query->SQLText(),
            "select HarmId, HarmTyp, Nazwa, Aktywny, Uwzgledniony, Opcje, CentrHarmId, WaznyOd, WaznyDo\r\n"
            "from HarmWpis\r\nwhere HarmTyp in (0, 1)\r\nand   ((Uwzgledniony = 0 and Aktywny <> 0) or\r\n"
            "       (Uwzgledniony = 1))\r\norder by HarmId asc");
  // Filters 1 to 4 keep the planned, running, finished and inactive sale entries in turn; filter 5
  // keeps all four.
  const char* Oczekiwane[] = {"1,2", "1", "2", "3", "2,4", "1,2,3,4"};
  for (int F = 0; F <= 5; ++F) {
    L->FiltrStatusu = F;
    EXPECT_EQ(Lista(), Oczekiwane[F]) << F;
  }
  // The loop left filter 5, so the product filter alone picks entries 1 and 3.
  L->FiltrTowId = 1;
  EXPECT_EQ(Lista(), "1,3");
  EXPECT_NE(L->Query->SQLText().find("\r\nand   HarmId in (select HarmId from HarmCeny where TowId = 1)\r\norder"),
            std::string::npos);
  L->FiltrTowId = -1;
  // The purchase side lists types 2 and 3, which are entries 5 and 6.
  L->CenySprzedazy = false;
  EXPECT_EQ(Lista(), "5,6");
}

TEST_F(ListaHarm, SortsWithTheIdAsSecondKeyAndShowsItsTexts) {
  L->FiltrStatusu = 5;
  // The field name is matched without spaces or case; type 0 gives 1,4 and type 1 gives 2,3, with
  // the id breaking ties.
  L->SetPoleSortowania(" harmtyp ");
  EXPECT_EQ(Lista(), "1,4,2,3");
  EXPECT_NE(L->Query->SQLText().find("\r\norder by HarmTyp asc, HarmId asc"), std::string::npos);
  // Sorting by the id itself adds no second key.
  L->SetPoleSortowania("HarmId");
  L->SetSortowanieRosnace(false);
  EXPECT_EQ(Lista(), "4,3,2,1");
  EXPECT_NE(L->Query->SQLText().find("\r\norder by HarmId desc"), std::string::npos);
  std::string P = "CenaDet";
  EXPECT_FALSE(L->CzyPoleSortowania(P));

  // In the descending order 4,3,2,1, position 2 is entry 2.
  L->SetPozycja(2);
  EXPECT_EQ(L->GetBiezaceId(), 2);
  EXPECT_EQ(L->GetOpisBiezacego(), "Lato");
  EXPECT_EQ(L->Query->FieldByName("HarmTyp")->GetDisplayText(), "promocja cen sprzedaży");
  EXPECT_EQ(L->Query->FieldByName("Uwzgledniony")->GetDisplayText(), "promocja trwa");
  EXPECT_EQ(L->Query->FieldByName("WaznyDo")->GetDisplayText(), "31.08.2025 23:59");
  // Position 1 is entry 3, whose null WaznyOd displays as empty.
  L->SetPozycja(1);
  EXPECT_EQ(L->Query->FieldByName("WaznyOd")->GetDisplayText(), "");
}

TEST_F(ListaHarm, AHeadOfficeEntryIsMarkedInAShop) {
  L->CenySprzedazy = false;
  Lista();
  L->SetPozycja(0);
  EXPECT_EQ(L->Query->FieldByName("Uwzgledniony")->GetDisplayText(), "planowany");
  // Entry 5 came from head office (CentrHarmId 77); with three shops and parameter 224 set to 2
  // its status gains the [C] mark, which entry 6 has no id to get.
  M->IleSklepowWSieci = 3;
  M->ParametrKonfiguracji(224, true)->SetValue("2");
  EXPECT_EQ(L->Query->FieldByName("Uwzgledniony")->GetDisplayText(), "[C] planowany");
  L->SetPozycja(1);
  EXPECT_EQ(L->Query->FieldByName("Uwzgledniony")->GetDisplayText(), "promocja trwa");
}

TEST_F(ListaHarm, NewEntriesTakeTheSideAndClonesTheirSource) {
  L->CenySprzedazy = false;
  // A new entry takes the list's side: type 2 on the purchase side, 1 on the sale side.
  EXPECT_EQ(static_cast<TDmHLVHarmWpis*>(L->UtworzElement(nullptr).get())->GetHarmTyp(), 2);
  L->CenySprzedazy = true;
  EXPECT_EQ(static_cast<TDmHLVHarmWpis*>(L->UtworzElement(nullptr).get())->GetHarmTyp(), 1);
  WczytajTowary();
  M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
  auto Wzor = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(M.get());
  Wzor->Wczytaj(3);
  // The clone keeps the type and products of entry 3 but not its name.
  auto Klon = L->UtworzElement(Wzor.get());
  auto* K = static_cast<TDmHLVHarmWpis*>(Klon.get());
  EXPECT_EQ(K->GetNazwa(), "");
  EXPECT_EQ(K->GetHarmTyp(), 1);
  EXPECT_EQ(K->GetLiczbaTowarow(), 2);

  L->FiltrStatusu = 5;
  Lista();
  L->SetPozycja(0);
  K->SetNazwa("Klon");
  // Copying into the current row, entry 1, takes the clone's name and leaves CentrHarmId null.
  L->KopiujZElementu(K);
  EXPECT_EQ(L->GetOpisBiezacego(), "Klon");
  EXPECT_TRUE(L->Query->FieldByName("CentrHarmId")->GetIsNull());

  // The Aktywny query on entry 1 reads 0 after deleting and 1 after restoring.
  EXPECT_TRUE(L->UsunElement(1));
  EXPECT_EQ(W.Count("select Aktywny from HarmWpis where HarmId = 1"), 0);
  EXPECT_TRUE(L->PrzywrocElement(1));
  EXPECT_EQ(W.Count("select Aktywny from HarmWpis where HarmId = 1"), 1);
}

}  // namespace
