/*
 * Exercises the element list module against a test database in which the fixture inserts four
 * TestElem rows, the last of them inactive. Lists are made through TDmHLVWDBase::Utworz and filled
 * by Odswiez from their SQL, then addressed by row position. Rows can also be added or removed in
 * memory without touching the database. Element objects are built per row on demand and freed with
 * their rows. Deactivation and restoration write a change-log row in the caller's transaction, and
 * identifier sets travel as text and through the clipboard.
 */
#include "backoffice/framework/Dhlvlist.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "tests/backoffice/framework/ElemTestUtil.h"
#include "tests/backoffice/framework/SchowekTestUtil.h"

using hlvtest::KodBledu;
using hlvtest::TTestElement;
using hlvtest::TTestLista;

namespace {

std::vector<int> Zbior(TQelSetOfIntegers& S) {
  std::vector<int> V;
  for (int i = 0; i < S.GetCount(); ++i) V.push_back(S.GetValues(i));
  return V;
}

// Members initialise in declaration order, so the list exists, still empty, before the four rows
// are inserted and sees them only after Odswiez. D gets a third argument 0 and is the row the
// list's SQL leaves out: refreshes give three rows, and two rows are inactive once A is
// deactivated.
struct ListaNaBazie : ::testing::Test, hlvtest::ElementyNaBazie {
  std::unique_ptr<TTestLista> L = TDmHLVWDBase::Utworz<TTestLista>(false, M.get());
  int A = Wstaw("Cebula", "3.5"), Bb = Wstaw("Arbuz", "7"), C = Wstaw("Banan", "1.25"), D = Wstaw("Daktyl", "2", 0);
};

// On an empty list, position -1 is accepted but 0 is not. SetPozycja throws code 2003 with the
// requested position as its text, and UstawSieNaElemencie finds nothing.
TEST_F(ListaNaBazie, ANewListIsOpenAndEmpty) {
  EXPECT_TRUE(L->Query->Active());
  EXPECT_EQ(L->GetPozycja(), -1);
  EXPECT_EQ(L->GetLiczbaElementow(), 0);
  EXPECT_EQ(L->GetBiezaceId(), -1);
  EXPECT_TRUE(L->CzyBiezaceIdPuste());
  L->SetPozycja(-1);
  try {
    L->SetPozycja(0);
    FAIL();
  } catch (const EHLVWDError& E) {
    EXPECT_EQ(E.Code, 2003);
    EXPECT_EQ(E.Tekst, "0");
  }
  EXPECT_FALSE(L->UstawSieNaElemencie(A, -1));
}

static_assert(!std::is_constructible_v<TTestLista, TComponent*, bool, TDmHLVWDWykazy*>);
static_assert(!std::is_constructible_v<TDmHLVListaElementow, TComponent*, bool, TDmHLVWDWykazy*>);

// TTestLista declares no field: its query has those of its SQL from the
// start, so rows can be built in memory before any refresh.
TEST_F(ListaNaBazie, AListHasTheFieldsOfItsSqlBeforeItsFirstRefresh) {
  TMFields* F = L->Query->Fields();
  std::vector<std::string> Nazwy;
  for (int I = 0; I < F->Count(); ++I) Nazwy.push_back((*F)[I]->FieldName());
  EXPECT_EQ(Nazwy, (std::vector<std::string>{"teid", "nazwa", "cena", "aktywny"}));
  EXPECT_EQ(L->Query->FieldByName("Nazwa")->EditLimit(), 40);
  ASSERT_NE(L->PoleKlucza, nullptr);
  // On the empty list, DodajWiersz puts Bb's row at position 0, makes it current and fills its
  // fields from the database, giving Arbuz and price 7.
  EXPECT_EQ(L->DodajWiersz(Bb), 0);
  EXPECT_EQ(L->GetOpisBiezacego(), "Arbuz");
  EXPECT_EQ(L->Query->FieldByName("Cena")->GetAsExtended(), 7);
  L->Odswiez();
  EXPECT_EQ(F->Count(), 4);
  EXPECT_EQ(L->Query->FieldByName("Cena")->DataType(), mftFloat);
  L->SetPozycja(0);
  EXPECT_EQ(L->GetBiezaceId(), A);
}

TEST_F(ListaNaBazie, RefreshPositionsAndOrder) {
  // Tracing the counters: the refresh at 77 gives 1 call and 1 full, the refresh at 92 gives 2 and
  // 2, and Wyczysc gives 3 and 2. So positioning, sort changes and UstawSieNaElemencie fire
  // nothing, and clearing fires once with false.
  int Zmiany = 0, Pelne = 0;
  L->OnZmiana = [&](TDmHLVListaElementow*, bool P) {
    ++Zmiany;
    Pelne += P;
  };
  L->Odswiez();
  EXPECT_EQ(Zmiany, 1);
  EXPECT_EQ(Pelne, 1);
  ASSERT_EQ(L->GetLiczbaElementow(), 3);  // the inactive one is filtered by the list's SQL
  L->SetPozycja(2);
  EXPECT_EQ(L->GetBiezaceId(), C);
  EXPECT_EQ(L->GetPozycja(), 2);
  EXPECT_EQ(KodBledu([&] { L->SetPozycja(3); }), 2003);
  EXPECT_EQ(KodBledu([&] { L->SetPozycja(-1); }), 2003);

  // The sort field is trimmed, matched regardless of case and stored as "Nazwa". An unknown name
  // keeps the previous one, and an empty name clears it.
  L->SetPoleSortowania("  nazwa ");
  EXPECT_EQ(L->PoleSortowania, "Nazwa");
  L->SetPoleSortowania("Niema");
  EXPECT_EQ(L->PoleSortowania, "Nazwa");
  L->SetSortowanieRosnace(false);
  L->Odswiez();
  L->SetPozycja(0);
  EXPECT_EQ(L->GetOpisBiezacego(), "Cebula");
  L->OnOpis = [](TDmHLVListaElementow*, std::string& O) { O = "<" + O + ">"; };
  EXPECT_EQ(L->GetOpisBiezacego(), "<Cebula>");
  L->SetPoleSortowania("");
  EXPECT_EQ(L->PoleSortowania, "");

  // Descending by name the rows are Cebula, Banan and Arbuz. Bb is therefore last, so the hit and
  // the failed search for the filtered D both end at position 2.
  EXPECT_TRUE(L->UstawSieNaElemencie(Bb, -5));
  EXPECT_EQ(L->GetBiezaceId(), Bb);
  EXPECT_FALSE(L->UstawSieNaElemencie(D, -1));
  EXPECT_EQ(L->GetPozycja(), 2) << "left on the last row";

  L->Wyczysc();
  EXPECT_EQ(L->GetLiczbaElementow(), 0);
  EXPECT_EQ(Zmiany, 3);
  EXPECT_EQ(Pelne, 2);
}

// GetElement builds a row's element on first access and keeps it with that row. Two rows visited
// give two elements, and returning to a row gives the same pointer. A refresh frees both before a
// third is built.
TEST_F(ListaNaBazie, TheElementOfARowIsKeptUntilTheNextRefresh) {
  L->Odswiez();
  L->SetPozycja(1);
  int Przed = TTestElement::Utworzone, Zwolnione = TTestElement::Zwolnione;
  TDmHLVElement* E1 = L->GetElement();
  EXPECT_EQ(E1->GetId(), Bb);
  EXPECT_EQ(L->GetElement(), E1);
  L->SetPozycja(0);
  TDmHLVElement* E0 = L->GetElement();
  EXPECT_NE(E0, E1);
  L->SetPozycja(1);
  EXPECT_EQ(L->GetElement(), E1);
  EXPECT_EQ(TTestElement::Utworzone - Przed, 2);
  L->Odswiez();
  EXPECT_EQ(TTestElement::Zwolnione - Zwolnione, 2) << "freed with their rows";
  L->SetPozycja(1);
  EXPECT_EQ(L->GetElement()->GetId(), Bb);
  EXPECT_EQ(TTestElement::Utworzone - Przed, 3);

  L->BladElementu = true;
  L->SetPozycja(2);
  try {
    L->GetElement();
    FAIL();
  } catch (const EHLVWDError& E) {
    EXPECT_EQ(E.Code, 2004);
    ASSERT_NE(E.InnerException(), nullptr);
    EXPECT_NE(E.InnerException()->Message.find("brak elementu"), std::string::npos);
  }
  // A row whose element no longer reads: the failed element is freed.
  L->BladElementu = false;
  // Deleting C's database row leaves its list row in memory, so the next read fails with 2004 and
  // the element built for it is freed at once.
  W.Sql->Exec("delete from TestElem where TeId = " + std::to_string(C));
  int Zw = TTestElement::Zwolnione;
  EXPECT_EQ(KodBledu([&] { L->GetElement(); }), 2004);
  EXPECT_EQ(TTestElement::Zwolnione - Zw, 1);
}

TEST_F(ListaNaBazie, UnbufferedListKeepsTheCurrentRowsElement) {
  // Created with true, the list holds one element at a time: moving to row 1 frees row 0's
  // element, and destroying the list frees the last one.
  std::unique_ptr<TTestLista> U = TDmHLVWDBase::Utworz<TTestLista>(true, M.get());
  U->Odswiez();
  U->SetPozycja(0);
  int Zwolnione = TTestElement::Zwolnione;
  TDmHLVElement* E = U->GetElement();
  EXPECT_EQ(E->GetId(), A);
  EXPECT_EQ(U->GetElement(), E);
  U->SetPozycja(1);
  EXPECT_EQ(U->GetElement()->GetId(), Bb);
  EXPECT_EQ(TTestElement::Zwolnione - Zwolnione, 1);
  U.reset();
  EXPECT_EQ(TTestElement::Zwolnione - Zwolnione, 2);
}

TEST_F(ListaNaBazie, RowsInMemoryAndIdentifierSets) {
  L->Odswiez();
  // DodajWiersz appends after the three refreshed rows, even for the inactive D, and makes the new
  // row current. DodajPustyWiersz then adds row 4 with the empty id -1, which PobierzWszystkieId
  // leaves out.
  int Poz = L->DodajWiersz(D);
  EXPECT_EQ(Poz, 3);
  EXPECT_EQ(L->GetBiezaceId(), D);
  EXPECT_EQ(L->GetOpisBiezacego(), "Daktyl");
  int Pusty = L->DodajPustyWiersz();
  EXPECT_EQ(Pusty, 4);
  EXPECT_TRUE(L->CzyBiezaceIdPuste());
  EXPECT_EQ(L->GetBiezaceId(), -1);
  L->SetPozycja(1);
  TQelSetOfIntegers S(100);
  EXPECT_EQ(L->PobierzWszystkieId(&S), 4);
  EXPECT_EQ(Zbior(S), (std::vector<int>{A, Bb, C, D}));
  EXPECT_EQ(L->GetPozycja(), 1) << "position restored";
  // This removes row 1 (Bb) from memory only, so five rows become four and C moves into position
  // 1. An id with no database row makes DodajWiersz throw 2001.
  L->UsunWiersz();
  EXPECT_EQ(L->GetLiczbaElementow(), 4);
  EXPECT_EQ(L->GetBiezaceId(), C) << "the following rows move up";
  EXPECT_EQ(W.Count("select count(*) from TestElem"), 4) << "the database is not touched";
  EXPECT_EQ(KodBledu([&] { L->DodajWiersz(9999); }), 2001);
}

TEST_F(ListaNaBazie, DeactivationWritesItsChangeLogRowInTheSameTransaction) {
  // Deactivating A leaves two inactive rows and one deletion log row. A restore rolled back with
  // its transaction leaves neither the flag nor a log row, so both are written in the caller's
  // transaction.
  EXPECT_TRUE(L->UsunElement(A));
  EXPECT_EQ(W.Count("select count(*) from TestElem where Aktywny = 0"), 2);
  EXPECT_EQ(W.Count("select count(*) from Zmiana where Akcja = " + std::to_string(hlvtest::AkcjaUsuniecia)), 1);
  B->StartTransakcji();
  EXPECT_TRUE(L->PrzywrocElement(A));
  B->WycofTransakcji();
  EXPECT_EQ(W.Count("select count(*) from TestElem where Aktywny = 0"), 2);
  EXPECT_EQ(W.Count("select count(*) from Zmiana where Akcja = " + std::to_string(hlvtest::AkcjaPrzywrocenia)), 0);
  EXPECT_TRUE(L->PrzywrocElement(A));
  EXPECT_EQ(W.Count("select count(*) from Zmiana where Akcja = " + std::to_string(hlvtest::AkcjaPrzywrocenia)), 1);
  L->Odswiez();
  EXPECT_EQ(L->GetLiczbaElementow(), 3);
}

TEST(ListaIdentyfikatory, TextAndSameElement) {
  TQelSetOfIntegers S(100);
  S.Add(3);
  S.Add(-2);
  S.Add(1);
  EXPECT_EQ(TekstZIdentyfikatorow(&S), "1;3");
  S.Clear();
  EXPECT_EQ(TekstZIdentyfikatorow(&S), "");
  EXPECT_TRUE(IdentyfikatoryZTekstu(&S, " 7 ; x ;  ; 5 "));
  EXPECT_EQ(Zbior(S), (std::vector<int>{5, 7}));
  EXPECT_FALSE(IdentyfikatoryZTekstu(&S, "   "));
  EXPECT_EQ(S.GetCount(), 0);
  // Negative first values with equal second values match, a positive and a negative first value do
  // not, equal pairs match, and all -1 never match.
  EXPECT_TRUE(CzyTenSamElement(-1, 5, -3, 5));
  EXPECT_FALSE(CzyTenSamElement(2, 5, -1, 5));
  EXPECT_TRUE(CzyTenSamElement(2, 5, 2, 5));
  EXPECT_FALSE(CzyTenSamElement(-1, -1, -1, -1));
}

TEST_F(ListaNaBazie, ClipboardListsOfIdentifiers) {
  L->Typ = "Magazyn";
  TQelSetOfIntegers S(100), Wynik(100);
  S.Add(7);
  S.Add(3);
  S.Add(-4);
  L->KopiujDoSchowka(&S);
  EXPECT_TRUE(L->CzySchowekMaTekst());
  EXPECT_EQ(hlvtest::TekstSchowka(), "HLV7_Lista\r\nMagazyn\r\n3\r\n7\r\n");
  std::string Komunikat = "x";
  EXPECT_TRUE(L->WklejZeSchowka(&Wynik, Komunikat));
  EXPECT_EQ(Komunikat, "");
  EXPECT_EQ(Zbior(Wynik), (std::vector<int>{3, 7}));

  // Header and type match regardless of case and surrounding spaces. Ids are read up to the first
  // non-numeric line, so the 9 after x is lost. LF endings and a missing last newline are
  // accepted. A missing type line or a wrong header is a format error, and another type is a kind
  // error.
  struct {
    const char* Tekst;
    bool Wynik;
    const char* Komunikat;
    std::vector<int> Ids;
  } Przypadki[] = {
      {"hlv7_lista\r\n  magazyn \r\n3\r\nx\r\n9\r\n", true, "", {3}},
      {"HLV7_Lista\nMagazyn\n12\n4", true, "", {4, 12}},
      {"HLV7_Lista\r\n", false, "Zły format danych", {}},
      {"Lista\r\nMagazyn\r\n1\r\n", false, "Zły format danych", {}},
      {"HLV7_Lista\r\nTowar\r\n1\r\n", false, "Zły rodzaj danych", {}},
  };
  for (auto& P : Przypadki) {
    hlvtest::UstawSchowek(P.Tekst);
    // The 99 added before each paste must be gone afterwards, so the target set is cleared on
    // success and failure alike.
    Wynik.Add(99);
    EXPECT_EQ(L->WklejZeSchowka(&Wynik, Komunikat), P.Wynik) << P.Tekst;
    EXPECT_EQ(Komunikat, P.Komunikat) << P.Tekst;
    EXPECT_EQ(Zbior(Wynik), P.Ids) << P.Tekst;
  }
  hlvtest::WyczyscSchowek();
  EXPECT_FALSE(L->WklejZeSchowka(&Wynik, Komunikat));
  EXPECT_EQ(Komunikat, "Schowek pusty lub zły format danych");
}

}  // namespace
