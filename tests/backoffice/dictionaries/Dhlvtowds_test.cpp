// The product's supplier list and its save.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "library/data/Kmquery.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

// Every product is moved to assortment 11, and four contractors are created: Hurtownia and
// Mleczarnia as active suppliers, Piekarnia as an inactive supplier, and Odbiorca as an active
// non-supplier.
struct DostawcyTowaru : ::testing::Test, hlvtest::SlownikiNaBazie {
  int Hurtownia, Mleczarnia, Piekarnia, Odbiorca;
  DostawcyTowaru() {
    WczytajTowary();
    W.Sql->Exec("delete from KodDod where Kod = 'ABC'");
    W.Sql->Exec("insert into Asort (AsId, Nazwa) overriding system value values (11, 'Pieczywo')");
    W.Sql->Exec("update Towar set AsId = 11");
    Hurtownia = Kontrahent("Hurtownia", 1, 1);
    Mleczarnia = Kontrahent("Mleczarnia", 1, 1);
    Piekarnia = Kontrahent("Piekarnia", 1, 0);
    Odbiorca = Kontrahent("Odbiorca", 0, 1);
    // The milk comes from the wholesaler and the dairy, the bread from the
    // wholesaler alone.
    W.Sql->Exec("insert into Dostawca (KontrId, TowId, CenaZak, RabatOdWart) values (" + std::to_string(Hurtownia) +
                ", 3, 2.1, 0.02), (" + std::to_string(Mleczarnia) + ", 3, 1.9, 0), (" + std::to_string(Hurtownia) +
                ", 1, 2.5, 0)");
  }
  // The `returning` clause hands back the generated KontrId. std::stoi turns it into the id that
  // the other helpers splice into SQL.
  int Kontrahent(const std::string& Nazwa, int Dostawca, int Aktywny) {
    return std::stoi(W.Scalar("insert into Kontrahent (Nazwa, Dostawca, Aktywny) values ('" + Nazwa + "', " +
                              std::to_string(Dostawca) + ", " + std::to_string(Aktywny) + ") returning KontrId"));
  }
  // Moves the list's current position row by row and joins the descriptions with single spaces. An
  // empty list gives "", and the list is left on its last row.
  std::string Nazwy(TDmHLVListaKontrahentow* L) {
    std::string S;
    for (int I = 0; I < L->GetLiczbaElementow(); ++I) {
      L->SetPozycja(I);
      S += (I ? " " : "") + L->GetOpisBiezacego();
    }
    return S;
  }
  // Gives name:price pairs sorted by name. The price keeps the column's four decimals (1.9 reads
  // "1.9000"), and coalesce turns "no suppliers" into "".
  std::string Dostawcy(int TowId) {
    return W.Scalar("select coalesce(string_agg(K.Nazwa || ':' || D.CenaZak, ',' order by K.Nazwa), '') "
                    "from Dostawca D join Kontrahent K on K.KontrId = D.KontrId where D.TowId = " +
                    std::to_string(TowId));
  }
  std::unique_ptr<TDmHLVTowar> Wczytany(int Id) {
    auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(M.get());
    T->Wczytaj(Id);
    return T;
  }
};

// Product 3 has two Dostawca rows, so its list holds both contractors in name order. Asking for
// the list twice returns the same object.
TEST_F(DostawcyTowaru, AStoredProductListsItsActiveSuppliersByNameWithTheirPrices) {
  auto T = Wczytany(3);
  TDmHLVListaKontrahentow* L = T->GetListaDostawcow();
  EXPECT_EQ(T->GetListaDostawcow(), L);
  EXPECT_EQ(Nazwy(L), "Hurtownia Mleczarnia");
  L->SetPozycja(1);
  // Row 1 is Mleczarnia. Its 1.9 price reads back with a decimal comma.
  EXPECT_EQ(L->Query->FieldByName("ZDO")->GetAsString(), "1,9");
  EXPECT_FALSE(T->CzyZmieniony());
  // Reading the product again drops the list; a new product's list is empty.
  T->Wczytaj(1);
  EXPECT_EQ(Nazwy(T->GetListaDostawcow()), "Hurtownia");
  auto N = TDmHLVWDBase::Utworz<TDmHLVTowar>(M.get());
  EXPECT_EQ(N->GetListaDostawcow()->GetLiczbaElementow(), 0);
}

// Hurtownia is dropped from product 3 and Piekarnia added, while product 1's Hurtownia row must
// survive.
TEST_F(DostawcyTowaru, AnUpdateAddsTheListsSuppliersAndRemovesTheOthers) {
  auto T = Wczytany(3);
  TDmHLVListaKontrahentow* L = T->GetListaDostawcow();
  L->UstawSieNaElemencie(Hurtownia, -1);
  L->UsunWiersz();
  L->DodajWiersz(Piekarnia);
  EXPECT_TRUE(T->CzyZmieniony());
  // Runs just before Zapisz, so the Zapisy check below sees what the save itself wrote.
  Wyczysc();
  T->Zapisz();
  // The new supplier's price is the product's book price; the deleted
  // contractor supplies again and is active again.
  EXPECT_EQ(Dostawcy(3), "Mleczarnia:1.9000,Piekarnia:0.0000");
  // Piekarnia was created with Aktywny 0 and is switched to 1 by the save.
  EXPECT_EQ(W.Scalar("select Aktywny from Kontrahent where KontrId = " + std::to_string(Piekarnia)), "1");
  EXPECT_EQ(Dostawcy(1), "Hurtownia:2.5000");
  // The dairy that stays is not added again: one row in, one row out.
  std::string Zapisane;
  // Keeps the first word of each recorded statement, e.g. "insert".
  for (const std::string& S : Zapisy("Dostawca")) Zapisane += S.substr(0, S.find(' ')) + " ";
  EXPECT_EQ(Zapisane, "insert delete ");
  // A product saved without asking for its list keeps its suppliers.
  auto U = Wczytany(3);
  U->SetNazwa("Mleko 2%");
  U->Zapisz();
  EXPECT_EQ(Dostawcy(3), "Mleczarnia:1.9000,Piekarnia:0.0000");
}

TEST_F(DostawcyTowaru, ANewProductIsSuppliedByTheListsContractors) {
  auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(M.get());
  T->SetNazwa("Bułka");
  T->SetStawka(2300);
  T->SetKod("4321");
  T->SetAsId(11);
  T->SetJMId(101);
  T->SetSkrot("Bulka");
  T->SetTypTowaru(0);
  T->SetCenaEw(0.8);
  T->GetListaDostawcow()->DodajWiersz(Piekarnia);
  T->GetListaDostawcow()->DodajWiersz(Hurtownia);
  const int Id = T->Zapisz();
  // Both suppliers get the product's CenaEw, 0.8. The rows come back in name order, not in the
  // order they were added.
  EXPECT_EQ(Dostawcy(Id), "Hurtownia:0.8000,Piekarnia:0.8000");
  EXPECT_EQ(W.Scalar("select Aktywny from Kontrahent where KontrId = " + std::to_string(Piekarnia)), "1");
}

}  // namespace
