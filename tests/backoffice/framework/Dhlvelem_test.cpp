#include "backoffice/framework/Dhlvelem.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/data/Kmquery.h"
#include "tests/backoffice/framework/ElemTestUtil.h"

using hlvtest::KodBledu;
using hlvtest::TTestElement;

namespace {

struct ElementNaBazie : ::testing::Test, hlvtest::ElementyNaBazie {
  std::unique_ptr<TTestElement> E = TDmHLVWDBase::Utworz<TTestElement>(M.get());
  int Zmiany(int Akcja) {
    return W.Count("select count(*) from Zmiana where Akcja = " + std::to_string(Akcja));
  }
};

TEST_F(ElementNaBazie, AFreshElementIsANewEmptyRow) {
  EXPECT_TRUE(E->CzyNowy());
  EXPECT_EQ(E->GetId(), -1);
  EXPECT_FALSE(E->CzyKopiaZeSklepu());
  EXPECT_TRUE(E->Query->Active());
  EXPECT_EQ(E->Query->GetCount(), 1);
  EXPECT_TRUE(E->Query->FieldByName("Cena")->GetIsNull());
  ASSERT_FALSE(E->Wywolania.empty());
  EXPECT_EQ(E->Wywolania.back(), "PoWczytaniu nowy -1");
}

TEST_F(ElementNaBazie, NewSavesAndGetsItsIdThenASecondSaveUpdates) {
  E->SetNazwa("Pierwszy");
  int Id = E->Zapisz();
  EXPECT_GT(Id, 0);
  EXPECT_FALSE(E->CzyNowy());
  EXPECT_EQ(E->GetId(), Id);
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(W.Scalar("select Nazwa from TestElem where TeId = " + std::to_string(Id)), "Pierwszy");
  EXPECT_EQ(W.Count("select count(*) from ZmianaTabeli T join Zmiana Z on Z.ZmId = T.ZmId where Z.Akcja = " +
                    std::to_string(hlvtest::AkcjaDodania) + " and T.Id = " + std::to_string(Id)),
            1);
  E->SetNazwa("Drugi");
  EXPECT_EQ(E->Zapisz(), Id);
  EXPECT_EQ(W.Count("select count(*) from TestElem"), 1);
  EXPECT_EQ(W.Scalar("select Nazwa from TestElem where TeId = " + std::to_string(Id)), "Drugi");
  EXPECT_EQ(Zmiany(hlvtest::AkcjaZmiany), 1);
  EXPECT_EQ(E->Wywolania.back(), "AktualizujWBazie " + std::to_string(Id));

  std::unique_ptr<TTestElement> Inny = TDmHLVWDBase::Utworz<TTestElement>(M.get());
  Inny->Wczytaj(Id);
  EXPECT_EQ(Inny->GetNazwa(), "Drugi");
  EXPECT_FALSE(Inny->CzyNowy());
  EXPECT_FALSE(Inny->CzyZmieniony());
  Inny->SetNazwa("Trzeci");
  EXPECT_TRUE(Inny->CzyNowyLubZmieniony());
  std::vector<std::string> Oczekiwane = {"ZwolnijSzczegoly", "UstawSQLOdczytu " + std::to_string(Id),
                                         "PoWczytaniu " + std::to_string(Id)};
  std::vector<std::string> Ostatnie(Inny->Wywolania.end() - 3, Inny->Wywolania.end());
  EXPECT_EQ(Ostatnie, Oczekiwane);
}

TEST_F(ElementNaBazie, LoadingAMissingIdRaises2001AndLeavesTheElementNew) {
  int Id = Wstaw("Jest");
  E->Wczytaj(Id);
  EXPECT_EQ(E->GetId(), Id);
  EXPECT_EQ(KodBledu([&] { E->Wczytaj(Id + 1000); }), 2001);
  EXPECT_TRUE(E->CzyNowy());
  EXPECT_EQ(E->GetId(), -1);
  EXPECT_TRUE(E->Query->Active());
  EXPECT_EQ(E->Query->GetCount(), 1);
  // Saved after the failed load, it is a new record, not the one read before.
  E->SetNazwa("Nowy");
  EXPECT_NE(E->Zapisz(), Id);
  EXPECT_EQ(W.Count("select count(*) from TestElem"), 2);
}

TEST_F(ElementNaBazie, InsideTheCallersTransactionNothingIsCommitted) {
  B->StartTransakcji();
  E->SetNazwa("W transakcji");
  int Id = E->Zapisz();
  EXPECT_TRUE(B->GetCzyWTransakcji());
  EXPECT_EQ(W.Count("select count(*) from TestElem"), 0) << "visible before the caller commits";
  B->KoniecTransakcji();
  EXPECT_EQ(W.Count("select count(*) from TestElem where TeId = " + std::to_string(Id)), 1);
}

TEST_F(ElementNaBazie, AFailureInsideTheCallersTransactionLeavesItOpen) {
  B->StartTransakcji();
  B->ExecSQL("insert into TestElem (Nazwa) values ('caller''s row')");
  E->SetNazwa("Zly");
  E->BladPoZmianie = true;
  EXPECT_ANY_THROW(E->Zapisz());
  EXPECT_TRUE(B->GetCzyWTransakcji());
  EXPECT_TRUE(E->CzyNowy());
  B->WycofTransakcji();
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(W.Count("select count(*) from TestElem"), 0);
}

TEST_F(ElementNaBazie, AFailedSaveRollsBackItsOwnTransactionChangeLogIncluded) {
  E->SetNazwa("Zly");
  E->BladPoZmianie = true;
  EXPECT_ANY_THROW(E->Zapisz());
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(W.Count("select count(*) from TestElem"), 0);
  EXPECT_EQ(Zmiany(hlvtest::AkcjaDodania), 0);
  // The values the caller set stay, so the save can be retried.
  EXPECT_EQ(E->GetNazwa(), "Zly");
  EXPECT_TRUE(E->CzyNowy());
  E->BladPoZmianie = false;
  int Id = E->Zapisz();
  EXPECT_EQ(W.Count("select count(*) from TestElem where TeId = " + std::to_string(Id)), 1);
  EXPECT_EQ(Zmiany(hlvtest::AkcjaDodania), 1);

  E->SetNazwa("Zmiana nieudana");
  E->BladPoZmianie = true;
  EXPECT_ANY_THROW(E->Zapisz());
  EXPECT_EQ(W.Scalar("select Nazwa from TestElem where TeId = " + std::to_string(Id)), "Zly");
  EXPECT_EQ(Zmiany(hlvtest::AkcjaZmiany), 0);
}

TEST_F(ElementNaBazie, ShopCopies) {
  W.Sql->Exec("insert into TestElemSklep (SklepId, SklepTeId, Nazwa) values (3, 5, 'Ze sklepu')");
  EXPECT_EQ(KodBledu([&] { E->WczytajKopieZeSklepu(-1, 5, false); }), 2034);
  EXPECT_TRUE(E->CzyNowy());
  EXPECT_FALSE(E->CzyKopiaZeSklepu());
  // Only the shop identifier is tested: -1 as element goes on to read, and finds nothing.
  EXPECT_EQ(KodBledu([&] { E->WczytajKopieZeSklepu(3, -1, false); }), 2031);
  EXPECT_EQ(E->Wywolania[E->Wywolania.size() - 3], "UstawSQLOdczytuKopiiSklepu");

  E->WczytajKopieZeSklepu(3, 5, false);
  EXPECT_TRUE(E->CzyKopiaZeSklepu());
  EXPECT_FALSE(E->CzyNowy());
  EXPECT_EQ(E->GetNazwa(), "Ze sklepu");
  EXPECT_EQ(KodBledu([&] { E->Zapisz(); }), 2033);
  EXPECT_EQ(W.Count("select count(*) from TestElem"), 0);
  EXPECT_EQ(W.Count("select count(*) from Zmiana where Akcja > 900"), 0);

  E->WczytajKopieZeSklepu(3, 5, true);
  EXPECT_FALSE(E->CzyKopiaZeSklepu());
  EXPECT_TRUE(E->CzyNowy());
  EXPECT_EQ(E->Wywolania.back(), "PoWczytaniuKopiiSklepu jakoNowy");
  int Id = E->Zapisz();
  EXPECT_EQ(W.Scalar("select Nazwa from TestElem where TeId = " + std::to_string(Id)), "Ze sklepu");

  E->Kopiowalny = false;
  EXPECT_EQ(KodBledu([&] { E->WczytajKopieZeSklepu(3, 5, false); }), 2032);
  EXPECT_TRUE(E->CzyNowy());
  EXPECT_FALSE(E->CzyKopiaZeSklepu());
}

TEST_F(ElementNaBazie, EditingWithoutTheFormUnitEndsSilently) {
  HLVEdycjaElementu = nullptr;
  EXPECT_THROW(E->Edytuj(), EAbort);
  bool Wywolana = false;
  HLVEdycjaElementu = [&](TDmHLVElement* El, TFmHLVFormularzElementu* F) {
    Wywolana = El == E.get() && F == nullptr;
    return true;
  };
  EXPECT_TRUE(E->Edytuj());
  EXPECT_TRUE(Wywolana);
  HLVEdycjaElementu = nullptr;
}

}  // namespace
