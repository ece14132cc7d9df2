/*
 * Tests of the element framework against a live database, through a test element that records its
 * hook calls in Wywolania. A fresh element is an empty new row with id -1; Zapisz inserts it,
 * later calls update it, and each writes a change-log row. Failures either roll back the element's
 * own transaction or leave the caller's transaction open. Loading copies from a shop is checked
 * with its error codes. Fields come from what the read SQL describes, and elements can only be
 * made through the creation functions.
 */
#include "backoffice/framework/Dhlvelem.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/data/Kmquery.h"
#include "library/data/Qelodbc.h"
#include "tests/backoffice/framework/ElemTestUtil.h"

using hlvtest::KodBledu;
using hlvtest::TTestElement;

namespace {

// M, W, B and Wstaw come from the ElementyNaBazie base. W reads through its own connection, so it
// sees only committed rows, which is what the transaction tests rely on.
struct ElementNaBazie : ::testing::Test, hlvtest::ElementyNaBazie {
  // Each test gets a fresh element on module M. It already holds its one empty new row before the
  // test body runs.
  std::unique_ptr<TTestElement> E = TDmHLVWDBase::Utworz<TTestElement>(M.get());
  // Counts change-log rows carrying the given action code, whatever table or id they refer to.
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

// After the first save, the same element updates its own row on the next save instead of inserting
// a second one. A second element loading that id replays ZwolnijSzczegoly, UstawSQLOdczytu and
// PoWczytaniu, in that order.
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
  // Takes the last three hook calls; Wywolania must hold at least three entries here.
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
  // The failed load reset the id to -1, so this save inserts a second row, which makes the count
  // 2.
  EXPECT_NE(E->Zapisz(), Id);
  EXPECT_EQ(W.Count("select count(*) from TestElem"), 2);
}

// Zapisz inside a transaction begun by the caller does not commit. W sees the row only after
// KoniecTransakcji.
TEST_F(ElementNaBazie, InsideTheCallersTransactionNothingIsCommitted) {
  B->StartTransakcji();
  E->SetNazwa("W transakcji");
  int Id = E->Zapisz();
  EXPECT_TRUE(B->GetCzyWTransakcji());
  EXPECT_EQ(W.Count("select count(*) from TestElem"), 0) << "visible before the caller commits";
  B->KoniecTransakcji();
  EXPECT_EQ(W.Count("select count(*) from TestElem where TeId = " + std::to_string(Id)), 1);
}

// Rolling back the caller's transaction also removes the row the caller inserted before Zapisz, so
// the table ends empty.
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

// When Zapisz owns the transaction, a failure rolls back both the row and its change-log entry. A
// failed update likewise keeps the stored name "Zly" and adds no change entry.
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

// Expected codes: shop -1 gives 2034, a missing copy gives 2031, saving a copy gives 2033, and a
// non-copyable element gives 2032. Passing true as the third argument loads the copy as a new
// element that can be saved.
TEST_F(ElementNaBazie, ShopCopies) {
  W.Sql->Exec("insert into TestElemSklep (SklepId, SklepTeId, Nazwa) values (3, 5, 'Ze sklepu')");
  EXPECT_EQ(KodBledu([&] { E->WczytajKopieZeSklepu(-1, 5, false); }), 2034);
  EXPECT_TRUE(E->CzyNowy());
  EXPECT_FALSE(E->CzyKopiaZeSklepu());
  // Only the shop identifier is tested: -1 as element goes on to read, and finds nothing.
  EXPECT_EQ(KodBledu([&] { E->WczytajKopieZeSklepu(3, -1, false); }), 2031);
  // The third-from-last call shows the copy's read SQL was set, so the -1 element id got past the
  // checks before the read found nothing.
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

  // With Kopiowalny off, even a copy that exists is refused, and the element stays new.
  E->Kopiowalny = false;
  EXPECT_EQ(KodBledu([&] { E->WczytajKopieZeSklepu(3, 5, false); }), 2032);
  EXPECT_TRUE(E->CzyNowy());
  EXPECT_FALSE(E->CzyKopiaZeSklepu());
}

TEST_F(ElementNaBazie, EditingAnElementWithoutAFormEndsSilently) { EXPECT_THROW(E->Edytuj(), EAbort); }

}  // namespace

// ---- creation ----

// An element is made only by the creation functions: its constructor needs
// their key, so neither `new` nor a local object compiles.
static_assert(!std::is_constructible_v<TTestElement, TComponent*, TDmHLVWDWykazy*>);
// The framework's base class has the same restriction as the test element.
static_assert(!std::is_constructible_v<TDmHLVElement, TComponent*, TDmHLVWDWykazy*>);

namespace {

// SetSQL takes a string list, so the one statement is wrapped in a list.
void UstawSQL(TKMQuery* Q, const std::string& SQL) {
  TStringList L;
  L.Add(SQL);
  Q->SetSQL(&L);
}

// An element over a table of many column kinds, written as the modules
// built on the framework are: its SQL is the only place its columns appear.
class TElementPol : public TDmHLVElement {
  HLV_CLASS(TElementPol, TDmHLVElement)
 public:
  using TDmHLVElement::TDmHLVElement;
  std::string Tabela = "TestPola";
  TFmHLVFormularzElementu* UtworzFormularz() override { return nullptr; }
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "PoId"; }
  // The ten selected columns, including the alias of Nazwa, are the only description of the
  // element's fields.
  void UstawSQLOdczytu(int id) override {
    UstawSQL(Query, "select PoId, Kod, Nazwa, Opis, Cena, Suma, Data, Maly, Tekst, Nazwa as Alias from " + Tabela +
                        " where PoId = " + std::to_string(id));
  }
  void PoWczytaniu(bool, int) override {}
  // These tests never save TElementPol, so the insert and update hooks do nothing.
  int WstawDoBazy() override { return -1; }
  void AktualizujWBazie(int) override {}
};

// The same class on a table that does not exist.
class TElementBezTabeli : public TElementPol {
  HLV_CLASS(TElementBezTabeli, TElementPol)
 public:
  // Zywe counts objects still alive; the destructor's decrement shows whether a failed creation
  // destroyed the object again.
  TElementBezTabeli(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
      : TElementPol(klucz, owner, wykazy) {
    Tabela = "BrakTabeli";
    ++Zywe;
  }
  ~TElementBezTabeli() override { --Zywe; }
  static inline int Zywe = 0;
};

struct PolaZOpisu : ElementNaBazie {
  int Opisy = 0;  // openings of the read SQL for the id no row has
  void SetUp() override {
    W.Sql->Exec(
        "create table TestPola (PoId integer generated by default as identity primary key, Kod char(3), "
        "Nazwa varchar(40), Opis varchar(300), Cena numeric(15,4), Suma numeric(18,4), Data timestamp, Maly smallint, "
        "Tekst text)");
    // The previous hook is kept and called afterwards, so whatever the base fixture installed
    // still sees every query.
    auto Poprzedni = B->GetBaza()->OnQuery;
    B->GetBaza()->OnQuery = [this, Poprzedni](TMCustomDBLink* S, std::string& T, TMParams* P, TMQueryContext K,
                                         const Exception* E) {
      // Counts only before-open events of the read SQL for id -1, that is, the openings used to
      // describe an empty new row.
      if (K == mqcBeforeOpen && T.find("PoId = -1") != std::string::npos) ++Opisy;
      Poprzedni(S, T, P, K, E);
    };
  }
};

}  // namespace

// Names come back lower-cased. numeric(15,4) maps to float and numeric(18,4) to extended, smallint
// reads as integer, and an unbounded text gets an edit limit of 8190.
TEST_F(PolaZOpisu, AnElementsFieldsAreTheColumnsItsReadSqlDescribes) {
  auto E = TDmHLVWDBase::Utworz<TElementPol>(M.get());
  struct {
    const char* Nazwa;
    TMFieldType Typ;
    int Rozmiar;  // edit limit: the described size of a text
  } Oczekiwane[] = {{"poid", mftInteger, 0},  {"kod", mftString, 3},       {"nazwa", mftString, 40},
                    {"opis", mftString, 300}, {"cena", mftFloat, 0},      {"suma", mftExtended, 0},
                    {"data", mftDateTime, 0}, {"maly", mftInteger, 0},    {"tekst", mftString, 8190},
                    {"alias", mftString, 40}};
  TMFields* F = E->Query->Fields();
  ASSERT_EQ(F->Count(), 10);
  for (int I = 0; I < 10; ++I) {
    SCOPED_TRACE(Oczekiwane[I].Nazwa);
    EXPECT_EQ((*F)[I]->FieldName(), Oczekiwane[I].Nazwa);
    EXPECT_EQ((*F)[I]->DataType(), Oczekiwane[I].Typ);
    EXPECT_EQ((*F)[I]->EditLimit(), Oczekiwane[I].Rozmiar);
  }
  // The new row takes values of those types, and a stored row reads into
  // the very same fields.
  EXPECT_TRUE(E->CzyNowy());
  // An extended field keeps a long double exactly on the new row.
  E->Query->FieldByName("Suma")->SetAsExtended(12.3456L);
  EXPECT_EQ(E->Query->FieldByName("Suma")->GetAsExtended(), 12.3456L);
  int Id = std::stoi(W.Scalar(
      "insert into TestPola (Kod, Nazwa, Cena, Data, Maly, Tekst) values ('AB', 'Nazwa', 1.5, '2026-01-02 03:04:05', 7, "
      "repeat('x', 9000)) returning PoId"));
  TMField* Pierwsze = (*F)[0];
  E->Wczytaj(Id);
  ASSERT_EQ(F->Count(), 10);
  // Loading a stored row reuses the same field objects instead of rebuilding them.
  EXPECT_EQ((*F)[0], Pierwsze);
  EXPECT_EQ(E->GetId(), Id);
  // char(3) returns its blank padding: "AB" reads as "AB ".
  EXPECT_EQ(E->Query->FieldByName("Kod")->GetAsString(), "AB ");
  EXPECT_EQ(E->Query->FieldByName("Maly")->GetAsInteger(), 7);
  EXPECT_EQ(E->Query->FieldByName("Tekst")->GetAsString().size(), 9000u);
  EXPECT_TRUE(E->Query->FieldByName("Opis")->GetIsNull());
}

// Creating A and Bb and calling UtworzNowy describe the SQL once. A second TDmHLVWDWykazy module
// built on B describes it again, so Opisy goes to 2.
TEST_F(PolaZOpisu, EachSqlIsDescribedOncePerConnection) {
  auto A = TDmHLVWDBase::Utworz<TElementPol>(M.get());
  auto Bb = TDmHLVWDBase::Utworz<TElementPol>(M.get());
  A->UtworzNowy();
  EXPECT_EQ(Opisy, 1);
  EXPECT_EQ(Bb->Query->Fields()->Count(), 10);
  // Another connection's module asks its own server.
  auto Drugi = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, B, nullptr);
  auto C = TDmHLVWDBase::Utworz<TElementPol>(Drugi.get());
  EXPECT_EQ(Opisy, 2);
}

// A creation that fails to make the new row throws and hands out nothing. E stays null, the owner
// gains no component, and no object survives.
TEST_F(PolaZOpisu, AnElementThatCannotBecomeANewRowIsNeverHandedOut) {
  std::unique_ptr<TElementBezTabeli> E;
  EXPECT_ANY_THROW(E = TDmHLVWDBase::Utworz<TElementBezTabeli>(M.get()));
  EXPECT_EQ(E, nullptr);
  EXPECT_EQ(TElementBezTabeli::Zywe, 0);
  TComponent Wlasciciel(nullptr);
  EXPECT_ANY_THROW(TDmHLVWDBase::UtworzDla<TElementBezTabeli>(Wlasciciel, M.get()));
  EXPECT_EQ(Wlasciciel.ComponentCount(), 0);
  EXPECT_EQ(TElementBezTabeli::Zywe, 0);
  // A failed description is not remembered: the table made, it works.
  W.Sql->Exec("create table BrakTabeli (PoId integer, Kod char(3), Nazwa varchar(40), Opis varchar(300), "
              "Cena numeric(15,4), Suma numeric(18,4), Data timestamp, Maly smallint, Tekst text)");
  // Once the table exists, the same class is created without error, showing the earlier failure
  // was not cached.
  E = TDmHLVWDBase::Utworz<TElementBezTabeli>(M.get());
  EXPECT_TRUE(E->CzyNowy());
}
