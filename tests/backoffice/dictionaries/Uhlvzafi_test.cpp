/*
 * Tests saving a working filter as a named product group and finding a group by its name. The
 * fixture builds a filter with one category and the condition Waga = 12. Saving with -1 creates a
 * new group; saving with an existing id overwrites that group. After a save, the filter object
 * itself becomes the saved group.
 */
#include "backoffice/dictionaries/articles/Uhlvzafi.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/parameters/Dhlvgrup.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qellist.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::KodBledu;

namespace {

struct ZapisFiltra : ::testing::Test, hlvtest::SlownikiNaBazie {
  ZapisFiltra() {
    W.Sql->Exec("insert into Parametr (ParId, Nazwa, TypPar, WartMin, WartMax) overriding system value values "
                "(30, 'Waga', 1, 10, 20)");
    W.Sql->Exec("insert into Kategoria (Nazwa) values ('Koszule')");
    Filtr = TDmHLVWDBase::Utworz<TDmHLVGrupa>(M.get());
    TQelSetOfIntegers Z(100);
    Z.Add(Liczba("select max(KatId) from Kategoria"));
    Filtr->UstawKategorie(&Z);
    Z.Clear();
    Z.Add(12);
    Filtr->UstawWartosciWarunku(&Z, 30);
  }
  std::unique_ptr<TDmHLVGrupa> Filtr;
};

TEST_F(ZapisFiltra, AFilterIsSavedAsANewGroupOrOverTheOneOfTheSameName) {
  EXPECT_EQ(ZnajdzFiltrONazwie(M.get(), "Łódzkie"), -1);
  // The name is stored trimmed; the returned id is the new group's.
  int Id = ZapiszKopieFiltra(Filtr.get(), "  Łódzkie ", -1);
  EXPECT_EQ(Filtr->GetId(), Id);  // the working filter is the saved group now
  EXPECT_EQ(Filtr->GetNazwa(), "Łódzkie");
  EXPECT_EQ(Liczba("select count(*) from GrWartosc where GrId = " + std::to_string(Id)), 1);
  // Saving a new group is expected to add two Zasob rows for it under table code 1011.
  EXPECT_EQ(Liczba("select count(*) from Zasob where Tabela = 1011 and Id = " + std::to_string(Id)), 2);

  // Another name that differs only in case and blanks finds it.
  EXPECT_EQ(ZnajdzFiltrONazwie(M.get(), " łÓDZKIE"), Id);
  TQelSetOfIntegers Z(100);
  Filtr->UstawKategorie(&Z);
  Z.Add(15);
  Filtr->UstawWartosciWarunku(&Z, 30);
  // Passing the found id overwrites that group instead of adding another, taking the new name as
  // typed, the value 15 and the now empty category set.
  EXPECT_EQ(ZapiszKopieFiltra(Filtr.get(), "ŁÓDZKIE", Id), Id);
  EXPECT_EQ(Liczba("select count(*) from GrupaTow"), 1);
  EXPECT_EQ(W.Scalar("select Nazwa from GrupaTow"), "ŁÓDZKIE");
  EXPECT_EQ(W.Scalar("select Wartosc from GrWartosc where GrId = " + std::to_string(Id)), "15");
  EXPECT_EQ(Filtr->GetIloscKategorii(), 0);
}

TEST_F(ZapisFiltra, AFailedSaveLeavesTheWorkingFilterAsItWas) {
  int Inny = ZapiszKopieFiltra(Filtr.get(), "Pierwszy", -1);
  Filtr->UtworzNowy();
  Filtr->SetNazwa("roboczy");
  // Saving as a new group under a name that already exists, apart from blanks, fails with error
  // code 2881.
  EXPECT_EQ(KodBledu([&] { ZapiszKopieFiltra(Filtr.get(), "Pierwszy ", -1); }), 2881);  // as a second group
  // After the failed save the filter is still new and keeps its working name, and no second group
  // row was written.
  EXPECT_TRUE(Filtr->CzyNowy());
  EXPECT_EQ(Filtr->GetNazwa(), "roboczy");
  EXPECT_EQ(Liczba("select count(*) from GrupaTow"), 1);
  EXPECT_EQ(ZnajdzFiltrONazwie(M.get(), "PIERWSZY"), Inny);
}

}  // namespace
