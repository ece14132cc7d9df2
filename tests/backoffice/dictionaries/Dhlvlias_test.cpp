/*
 * Tests the assortment tree list, which reads Asort rows and finds each parent in a text path
 * stored in Zasob rows with table 1052 and type TREE_PARENT. The first fixture writes such rows
 * and checks how the tree is built, how loops and dangling links are repaired, counts from the
 * product buffer, expansion kept across refreshes, the shared-tree helpers, the refresh marker and
 * the default assortment. The second fixture builds nodes in memory and tests visible rows, saved
 * paths, selection states, ancestry and prefix search. Drzewo turns a tree into text so whole
 * trees can be compared in one expectation.
 */
#include "backoffice/dictionaries/basic/Dhlvlias.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvasor.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Kmquery.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::KodBledu;

namespace {

// The tree as text: "name(counts)[children]" in order, pseudo-nodes as "*".
std::string Drzewo(THLVAsTreeNode* N, bool zLicznikami = false) {
  // The pseudo-node's own name is not compared, so it prints as "*".
  std::string S = N->Rodzaj == THLVAsTreeNode::rBezPodasortymentow ? "*" : N->Nazwa;
  if (zLicznikami) S += "(" + std::to_string(N->IleGlownych) + ")";
  if (!N->Dzieci.empty()) {
    S += "[";
    // Recurses over the children, joined by blanks, e.g. a root holding A, which holds B, gives
    // "root[A[B]]".
    for (size_t I = 0; I < N->Dzieci.size(); ++I) S += (I ? " " : "") + Drzewo(N->Dzieci[I], zLicznikami);
    S += "]";
  }
  return S;
}

struct ListaAsortymentow : ::testing::Test, hlvtest::SlownikiNaBazie {
  // Each test gets a fresh list built with M; nothing is read until a test calls Odswiez.
  std::unique_ptr<TDmHLVListaAsortymentow> L = TDmHLVWDBase::Utworz<TDmHLVListaAsortymentow>(false, M.get());
  // A Rodzic of -2 with no Tekst writes no link row; Tekst writes any path text, e.g. Wstaw("Y",
  // -2, "abc") stores 'abc' as the parent.
  int Wstaw(const std::string& Nazwa, int Rodzic = -2, const std::string& Tekst = "") {
    int Id = std::stoi(W.Scalar("insert into Asort (Nazwa) values ('" + Nazwa + "') returning AsId"));
    if (Rodzic != -2 || !Tekst.empty())
      W.Sql->Exec("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1052, " + std::to_string(Id) +
                  ", 'TREE_PARENT', '" + (Tekst.empty() ? std::to_string(Rodzic) : Tekst) + "')");
    return Id;
  }
  // Rewrites an existing link only; with no link row the update changes nothing.
  void Rodzic(int Id, int R) {
    W.Sql->Exec("update Zasob set Sciezka = '" + std::to_string(R) + "' where Tabela = 1052 and Id = " +
                std::to_string(Id));
  }
  // "brak" marks a missing link row, so tests can tell it from a link emptied to "".
  std::string Tekst(int Id) {
    return W.Scalar("select coalesce(max(Sciezka), 'brak') from Zasob where Tabela = 1052 and Id = " +
                    std::to_string(Id));
  }
};

TEST_F(ListaAsortymentow, AnEmptyTableGivesARootAloneAndTheStatementIsTheTreesOne) {
  L->Odswiez();
  ASSERT_TRUE(L->Korzen);
  EXPECT_EQ(Drzewo(L->Korzen.get()), "<wszystkie asortymenty>");
  EXPECT_EQ(L->Korzen->Rodzaj, THLVAsTreeNode::rKorzen);
  EXPECT_EQ(L->Query->SQLText(),
            "/* Drzewko asortymentow */\r\nselect AsId, Nazwa,\r\n (select Sciezka from Zasob\r\n  where Tabela = "
            "1052\r\n  and   Id = Asort.AsId\r\n  and   Typ = 'TREE_PARENT') as RodzicAsId\r\nfrom Asort\r\norder by "
            "AsId asc");
  // ZbudujSQL rebuilds the statement for the new sort without reading any rows.
  L->SetPoleSortowania("nazwa");
  L->SetSortowanieRosnace(false);
  L->ZbudujSQL();
  EXPECT_NE(L->Query->SQLText().find("from Asort\r\norder by Nazwa desc"), std::string::npos);
}

TEST_F(ListaAsortymentow, RowsInAnyOrderBuildTheTreeLevelByLevel) {
  int C = Wstaw("C");
  int Bb = Wstaw("B");
  int A = Wstaw("A");
  // C's path has blanks around B's id and still resolves to B.
  W.Sql->Exec("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1052, " + std::to_string(C) +
              ", 'TREE_PARENT', ' " + std::to_string(Bb) + " '), (1052, " + std::to_string(Bb) +
              ", 'TREE_PARENT', '" + std::to_string(A) + "')");
  Wstaw("Z");
  Wstaw("Y", -2, "abc");  // not a number: no parent
  L->Odswiez();
  // Rows come in AsId order, children before parents, yet the tree nests fully; the non-numeric
  // path puts Y under the root.
  EXPECT_EQ(Drzewo(L->Korzen.get()), "<wszystkie asortymenty>[A[B[C]] Z Y]");
  EXPECT_EQ(L->Korzen->ZnajdzWezel(Bb)->Rodzaj, THLVAsTreeNode::rGrupa);
  EXPECT_EQ(L->Korzen->ZnajdzWezel(C)->Rodzaj, THLVAsTreeNode::rLisc);
  L->SetPoleSortowania("Nazwa");
  L->SetSortowanieRosnace(false);
  L->Odswiez();
  // A descending name sort reorders the siblings at each level.
  EXPECT_EQ(Drzewo(L->Korzen.get()), "<wszystkie asortymenty>[Z Y A[B[C]]]");
}

TEST_F(ListaAsortymentow, LoopsAndDanglingLinksAreClearedBeforeTheBuild) {
  int Cztery = Wstaw("4");
  int Siedem = Wstaw("7", Cztery);
  W.Sql->Exec("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1052, " + std::to_string(Cztery) +
              ", 'TREE_PARENT', '" + std::to_string(Siedem) + "')");
  int Sierota = Wstaw("Sierota", 9999);
  // A loop above the start: X -> P -> Q -> P.
  int P = Wstaw("P", 0), Q = Wstaw("Q", P);
  int X = Wstaw("X", P);
  // P and Q now point at each other, and X hangs under P.
  Rodzic(P, Q);
  // Clears the recorded statements so Wykonane holds only this refresh's repairs.
  Wyczysc();
  L->Odswiez();
  // The 4/7 loop is emptied at 4 only, the link to the missing 9999 is cleared, and of the P/Q
  // loop only P loses its link.
  EXPECT_EQ(Tekst(Cztery), "");
  EXPECT_EQ(Tekst(Siedem), std::to_string(Cztery));
  EXPECT_EQ(Tekst(Sierota), "");
  EXPECT_EQ(Tekst(P), "");
  EXPECT_EQ(Tekst(Q), std::to_string(P));
  EXPECT_EQ(Tekst(X), std::to_string(P));
  EXPECT_EQ(Drzewo(L->Korzen.get()), "<wszystkie asortymenty>[4[7] Sierota P[Q X]]");
  int Naprawy = 0;
  // rfind at position 0 tests for a prefix.
  for (const std::string& S : Wykonane) Naprawy += S.rfind("update Zasob set Sciezka = ''\r\nwhere Tabela = 1052", 0) == 0;
  EXPECT_EQ(Naprawy, 3);  // a loop is broken at its first member only
  // With nothing to repair, nothing is written.
  Wyczysc();
  L->Odswiez();
  EXPECT_TRUE(Wykonane.empty());
}

TEST_F(ListaAsortymentow, ARowLimitLeavesLinksToUnreadParentsAndPutsTheirRowsUnderTheRoot) {
  int A = Wstaw("A"), Bb = Wstaw("B", A);
  Wstaw("C", Bb);
  L->SetPoleSortowania("Nazwa");
  L->SetSortowanieRosnace(false);
  // With a name-descending sort and two rows, C and B are read and A is not.
  L->MaksWierszy = 2;
  L->Wyczysc();  // where the list takes its limit
  Wyczysc();
  L->Odswiez();
  // The forced pass takes rows in list order: C comes before its parent.
  EXPECT_EQ(Drzewo(L->Korzen.get()), "<wszystkie asortymenty>[C B]");
  // Nothing is written: B keeps its link to the unread A and is shown under the root.
  EXPECT_TRUE(Zapisy("Zasob").empty());
  EXPECT_EQ(Tekst(Bb), std::to_string(A));
}

TEST_F(ListaAsortymentow, CountsAddUpToTheGroupAndItsPseudoNodeKeepsItsOwn) {
  int G = Wstaw("G");
  int D = Wstaw("D", G);
  int E = Wstaw("E");
  L->ZLicznikami = true;
  L->ZBezPodasortymentow = true;
  // Counted by the product buffer: active products only; packaging and
  // services apart; a code with "?" is weighted as well.
  auto Towar = [&](int AsId, const std::string& Kod, int Typ, int Aktywny) {
    W.Sql->Exec("insert into Towar (Nazwa, AsId, Kod, TypTowaru, Aktywny, Zmiana) values ('T', " +
                std::to_string(AsId) + ", '" + Kod + "', " + std::to_string(Typ) + ", " + std::to_string(Aktywny) +
                ", getdate())");
  };
  Towar(G, "1", 0, 1);
  Towar(G, "2????", 0, 1);
  Towar(G, "3", 1, 1);
  Towar(G, "4", 0, 0);
  Towar(D, "5", 0, 1);
  Towar(D, "6", 2, 1);
  L->Odswiez();
  // G's 3 is its own 2 plus D's 1, the pseudo-node keeps G's own 2, and the root adds G and E.
  EXPECT_EQ(Drzewo(L->Korzen.get(), true), "<wszystkie asortymenty>(3)[G(3)[*(2) D(1)] E(0)]");
  // Only the "?" code adds to the weighted count.
  EXPECT_EQ(L->Korzen->ZnajdzWezel(G)->IleWazonych, 1);
  EXPECT_EQ(L->Korzen->ZnajdzWezel(E)->Rodzaj, THLVAsTreeNode::rLisc);
  // The next build sees the products added since.
  Towar(E, "7", 0, 1);
  L->Odswiez();
  EXPECT_EQ(Drzewo(L->Korzen.get(), true), "<wszystkie asortymenty>(4)[G(3)[*(2) D(1)] E(1)]");
  // Without the product buffer, a refresh with counts fails with the expected code.
  BezBuforaTowarow();
  EXPECT_EQ(KodBledu([&] { L->Odswiez(); }), 2029);
}

TEST_F(ListaAsortymentow, ExpansionSurvivesRefreshesAndAShownAssortmentOpensItsBranch) {
  int A = Wstaw("A"), Bb = Wstaw("B", A), C = Wstaw("C", Bb);
  L->ZBezPodasortymentow = true;
  // Showing Bb together with its pseudo-node opens the root, A and Bb itself.
  L->DoPokazania = true;
  L->PokazAsId = Bb;
  L->PokazBezPodasortymentow = true;
  L->Odswiez();
  EXPECT_TRUE(L->Korzen->Rozwiniety);
  EXPECT_TRUE(L->Korzen->ZnajdzWezel(A)->Rozwiniety);
  EXPECT_TRUE(L->Korzen->ZnajdzWezel(Bb)->Rozwiniety);  // the pseudo-node's parent
  L->DoPokazania = false;
  L->Korzen->ZnajdzWezel(A)->Rozwiniety = false;
  // A null entry for C is filled with C's node on the next refresh, and A is reopened for it.
  L->IndeksWezlow.Add(C, nullptr);
  L->Odswiez();
  void* P = nullptr;
  ASSERT_TRUE(L->IndeksWezlow.Contains(C, &P));
  EXPECT_EQ(static_cast<THLVAsTreeNode*>(P)->Nazwa, "C");
  EXPECT_TRUE(L->Korzen->ZnajdzWezel(A)->Rozwiniety);  // opened for C
  L->IndeksWezlow.Clear();
  L->Korzen->ZnajdzWezel(A)->Rozwiniety = false;
  // After L->Wyczysc the refresh keeps the expansion state as it was: A stays closed, B stays
  // open.
  L->Wyczysc();  // an empty build keeps what was expanded
  L->Odswiez();
  EXPECT_FALSE(L->Korzen->ZnajdzWezel(A)->Rozwiniety);
  EXPECT_TRUE(L->Korzen->ZnajdzWezel(Bb)->Rozwiniety);
}

TEST_F(ListaAsortymentow, SharedTreeGivesPathsAndSubAssortmentsAndSeesChanges) {
  M->ParametrKonfiguracji(62, true)->SetAsInteger(1);
  int A = Wstaw("Napoje"), Bb = Wstaw("Soki", A), C = Wstaw("Jabłkowe", Bb);
  bool Ma;
  std::string Nazwa;
  // The path joins the names from the top with " / "; Nazwa gets the node's own name, and Ma is
  // false for the leaf and true for A, which has children.
  EXPECT_EQ(PelnaNazwaAsortymentu(M.get(), C, Ma, Nazwa), "Napoje / Soki / Jabłkowe");
  EXPECT_EQ(Nazwa, "Jabłkowe");
  EXPECT_FALSE(Ma);
  EXPECT_EQ(PelnaNazwaAsortymentu(M.get(), A, Ma, Nazwa), "Napoje");
  EXPECT_TRUE(Ma);
  // An unknown id gives "" and clears Nazwa.
  EXPECT_EQ(PelnaNazwaAsortymentu(M.get(), 999, Ma, Nazwa), "");
  EXPECT_EQ(Nazwa, "");
  TQelSetOfIntegers Ids(100);
  // With true the start node is counted: A, Soki and C make 3; with false A is left out; -1 gives
  // 0.
  EXPECT_EQ(PobierzPodasortymenty(M.get(), Ids, A, true), 3);
  EXPECT_EQ(PobierzPodasortymenty(M.get(), Ids, C, true), 1);
  EXPECT_EQ(PobierzPodasortymenty(M.get(), Ids, A, false), 2);
  EXPECT_EQ(PobierzPodasortymenty(M.get(), Ids, -1, true), 0);
  // Unchanged, the shared list is not read again; a save marks the change.
  Wyczysc();
  PobierzPodasortymenty(M.get(), Ids, A, false);
  // No statement carrying the tree statement's "Drzewko" comment is opened, so the shared tree was
  // not read again.
  for (const std::string& S : Otwarte) EXPECT_EQ(S.find("Drzewko"), std::string::npos);
  auto E = TDmHLVWDBase::Utworz<TDmHLVAsortyment>(M.get());
  E->SetNazwa("Gazowane");
  E->SetRodzicAsId(A);
  E->Zapisz();
  // Saving a new child of A makes the next call read the tree again and find 3.
  EXPECT_EQ(PobierzPodasortymenty(M.get(), Ids, A, false), 3);
}

TEST_F(ListaAsortymentow, WithTheChangeMarkerAnUnchangedListIsNotReadAgain) {
  M->ParametrKonfiguracji(62, true)->SetAsInteger(1);
  EXPECT_TRUE(L->CzyMoznaOdswiezac());
  // A second call with nothing changed returns false.
  EXPECT_FALSE(L->CzyMoznaOdswiezac());
  L->SetPoleSortowania("Nazwa");  // a new order needs a new reading
  EXPECT_TRUE(L->CzyMoznaOdswiezac());
  // "nazwa" counts as the same field as "Nazwa", so no new reading is needed.
  L->SetPoleSortowania("nazwa");
  EXPECT_FALSE(L->CzyMoznaOdswiezac());
  L->SetSortowanieRosnace(false);
  EXPECT_TRUE(L->CzyMoznaOdswiezac());
  auto E = TDmHLVWDBase::Utworz<TDmHLVAsortyment>(M.get());
  E->SetNazwa("Nowy");
  E->Zapisz();
  EXPECT_TRUE(L->CzyMoznaOdswiezac());
  // With parameter 62 off, every call returns true and DataWczytania stays zero.
  M->ParametrKonfiguracji(62, true)->SetAsInteger(0);
  EXPECT_TRUE(L->CzyMoznaOdswiezac());
  EXPECT_TRUE(L->CzyMoznaOdswiezac());
  EXPECT_EQ(L->DataWczytania, TDateTime(0.0));
}

TEST_F(ListaAsortymentow, TheDefaultAssortmentIsTheLowestOrANewOne) {
  TMCfgParam* P = M->ParametrKonfiguracji(31, true);
  P->SetAsInteger(-1);
  // With -1 stored, a row named "Domyślny" is created and its id is stored.
  SprawdzDomyslnyAsortyment(M.get());
  int Domyslny = P->GetAsInteger();
  EXPECT_GE(Domyslny, 0);
  EXPECT_EQ(W.Scalar("select Nazwa from Asort where AsId = " + std::to_string(Domyslny)), "Domyślny");
  Wyczysc();
  SprawdzDomyslnyAsortyment(M.get());
  // An id that is already valid causes no reads or writes.
  EXPECT_TRUE(Otwarte.empty());
  EXPECT_TRUE(Wykonane.empty());
  UsunAsortyment(B, Domyslny);
  int Piec = Wstaw("5"), Dziewiec = Wstaw("9");
  EXPECT_LT(Piec, Dziewiec);
  SprawdzDomyslnyAsortyment(M.get());
  // After the stored assortment is deleted, the lowest remaining AsId is taken; a valid stored id,
  // here 9's, is kept.
  EXPECT_EQ(P->GetAsInteger(), Piec);
  P->SetAsInteger(Dziewiec);
  SprawdzDomyslnyAsortyment(M.get());
  EXPECT_EQ(P->GetAsInteger(), Dziewiec);
}

// ---- navigation, selection, rows (in memory) ----

struct Nawigacja : ::testing::Test {
  THLVAsTreeNode Korzen{true};
  THLVAsTreeNode *G, *P, *L1, *L2, *Lisc;
  THLVWierszeAs Wiersze;
  Nawigacja() {
    G = Korzen.DodajDziecko(1, "Grupa", true, 0, 0, 0, 0, 0, true, false);
    L1 = G->DodajDziecko(2, "Świeże", true, 3, 0, 0, 0, 0, false, false);
    L2 = G->DodajDziecko(3, "Suche", true, 4, 0, 0, 0, 0, false, false);
    // Child 0 of G is not L1: G's row is followed by one more row before L1, which the tests use
    // as G's pseudo-node.
    P = G->Dziecko(0);
    Lisc = Korzen.DodajDziecko(4, "świece", true, 1, 0, 0, 0, 0, false, false);
  }
  // One "depth shading" token per visible row, e.g. "1T" for depth 1, shaded.
  std::string Rzedy() {
    std::string S;
    for (int I = 0; I < static_cast<int>(Wiersze.size()); ++I)
      S += std::to_string(PoziomWiersza(&Wiersze, I)) + (CieniowanieWiersza(&Wiersze, I) ? "T" : "F") + " ";
    return S;
  }
};

TEST_F(Nawigacja, VisibleRowsCarryDepthAndShadingThePseudoRowSharesItsGroups) {
  EXPECT_EQ(ZbudujWiersze(&Wiersze, &Korzen, nullptr), 0);
  EXPECT_EQ(Rzedy(), "0F 1T 2T 2F 2T 1F ");
  EXPECT_EQ(WezelWiersza(&Wiersze, 2), P);
  // Row indexes out of range give nullptr and depth 0.
  EXPECT_EQ(WezelWiersza(&Wiersze, 9), nullptr);
  EXPECT_EQ(PoziomWiersza(&Wiersze, -1), 0);
  // Collapsing G hides its three rows; collapsing the root leaves only the root row.
  G->Rozwiniety = false;
  ZbudujWiersze(&Wiersze, &Korzen, nullptr);
  EXPECT_EQ(Rzedy(), "0F 1T 1F ");
  Korzen.Rozwiniety = false;
  ZbudujWiersze(&Wiersze, &Korzen, nullptr);
  EXPECT_EQ(Wiersze.size(), 1u);
}

TEST_F(Nawigacja, APathReturnsToTheDeepestRememberedNodeStillShown) {
  ZbudujWiersze(&Wiersze, &Korzen, nullptr);
  TQelListOfIntegers Sciezka(100);
  // Row 3 is L1; its path has three entries and ends with -1, and a rebuild with it returns row 3.
  SciezkaWiersza(&Wiersze, Sciezka, 3);  // L1
  ASSERT_EQ(Sciezka.GetCount(), 3);
  EXPECT_EQ(Sciezka.GetValues(2), -1);
  EXPECT_EQ(ZbudujWiersze(&Wiersze, &Korzen, &Sciezka), 3);
  G->Rozwiniety = false;  // hidden: its group's row
  // With G collapsed the deepest row still shown is G's, row 1.
  EXPECT_EQ(ZbudujWiersze(&Wiersze, &Korzen, &Sciezka), 1);
  G->Rozwiniety = true;
  ZbudujWiersze(&Wiersze, &Korzen, nullptr);
  SciezkaWiersza(&Wiersze, Sciezka, 2);  // the pseudo-node, same id as G
  // The pseudo-node path returns row 2, not G's row 1, though both share id 1.
  EXPECT_EQ(ZbudujWiersze(&Wiersze, &Korzen, &Sciezka), 2);
  // A node removed since: its deepest remaining ancestor.
  TQelListOfIntegers Stara(100);
  for (int Id : {77, 1, -1}) Stara.Add(Id);
  // 77 matches no node, so the rebuild stops at G's row; row 42 does not exist and gives an empty
  // path.
  EXPECT_EQ(ZbudujWiersze(&Wiersze, &Korzen, &Stara), 1);
  SciezkaWiersza(&Wiersze, Sciezka, 42);
  EXPECT_EQ(Sciezka.GetCount(), 0);
}

TEST_F(Nawigacja, SelectionStatesFollowTheSelectableNodesBelow) {
  TQelSetOfCoords Wybor(100);
  struct {
    std::vector<THLVAsTreeNode*> Wybrane;
    uint8_t StanGrupy;
  } Przypadki[] = {{{L1, L2, P}, THLVAsTreeNode::swWybrany},
                   {{L1}, THLVAsTreeNode::swMieszany},
                   {{}, THLVAsTreeNode::swNiewybrany},
                   {{L1, L2}, THLVAsTreeNode::swMieszany}};
  for (auto& C : Przypadki) {
    Wybor.Clear();
    for (auto* N : C.Wybrane) Wybor.Add(-1, N->AsId);
    Korzen.UstawStanyWyboru(Wybor);
    EXPECT_EQ(G->StanWyboru, C.StanGrupy) << C.Wybrane.size();
  }
  Wybor.Clear();
  EXPECT_TRUE(G->UstawWybor(Wybor, true));
  EXPECT_EQ(Wybor.GetCount(), 3);  // P, L1 and L2; the group itself is not selectable
  // A second call adds nothing and returns false.
  EXPECT_FALSE(G->UstawWybor(Wybor, true));
  Korzen.UstawStanyWyboru(Wybor);
  EXPECT_EQ(G->StanWyboru, THLVAsTreeNode::swWybrany);
  // The root is mixed because Lisc is not selected.
  EXPECT_EQ(Korzen.StanWyboru, THLVAsTreeNode::swMieszany);
  int S[5] = {0, 0, 0, 0, 0};
  Korzen.SumujLicznikiWybranych(S[0], S[1], S[2], S[3], S[4]);
  // 7 matches the 3 and 4 passed for L1 and L2 in DodajDziecko.
  EXPECT_EQ(S[0], 7);
  EXPECT_TRUE(Korzen.UstawWybor(Wybor, false));
  EXPECT_TRUE(Wybor.GetIsEmpty());
}

TEST_F(Nawigacja, AncestryAndMembership) {
  EXPECT_FALSE(G->CzyMaPrzodka(-1, false));
  // A node is not its own ancestor, and -1 matches nothing.
  EXPECT_FALSE(G->CzyMaPrzodka(1, false));
  EXPECT_TRUE(L1->CzyMaPrzodka(1, true));
  EXPECT_TRUE(P->CzyMaPrzodka(1, true));
  EXPECT_TRUE(Korzen.CzyZawiera(2, false));
  EXPECT_FALSE(Korzen.CzyZawiera(2, true));
  // L1 does not contain itself.
  EXPECT_FALSE(L1->CzyZawiera(2, false));
  EXPECT_FALSE(Korzen.CzyZawiera(-1, false));
  Korzen.UstawRozwiniecie(false);
  EXPECT_FALSE(G->Rozwiniety);
  L1->RozwinPrzodkow();
  EXPECT_TRUE(G->Rozwiniety);
  EXPECT_TRUE(Korzen.Rozwiniety);
  TQelSetOfIntegers R(100);
  Korzen.PobierzRozwiniete(R);
  // After RozwinPrzodkow only the root and G are expanded.
  EXPECT_EQ(R.GetCount(), 2);
}

TEST_F(Nawigacja, PrefixSearchFoldsPolishLettersAndSkipsRootAndPseudoNodes) {
  // "ś" typed finds "Świeże" and "świece" forward and backward.
  THLVAsTreeNode* Od = nullptr;
  // Matching ignores case and Polish letters: "śW" finds "Świeże" going forward from the start.
  EXPECT_EQ(Korzen.ZnajdzWgPoczatku(Od, "śW", true), L1);
  Od = L1;
  EXPECT_EQ(Korzen.ZnajdzWgPoczatku(Od, "ś", true), Lisc);
  Od = Lisc;
  EXPECT_EQ(Korzen.ZnajdzWgPoczatku(Od, "ś", true), nullptr);
  Od = nullptr;
  // Searching backward from nullptr starts at the last node, so "świece" comes first.
  EXPECT_EQ(Korzen.ZnajdzWgPoczatku(Od, "Ś", false), Lisc);
  Od = Lisc;
  EXPECT_EQ(Korzen.ZnajdzWgPoczatku(Od, "Ś", false), L1);
  Od = nullptr;
  // "<" matches nothing, because the root and pseudo-nodes are skipped.
  EXPECT_EQ(Korzen.ZnajdzWgPoczatku(Od, "<", true), nullptr);
  EXPECT_EQ(Korzen.ZnajdzWgPoczatku(Od, "", true), nullptr);
  EXPECT_EQ(L1->ZnajdzWgPoczatku(Od, "Ś", true), nullptr);
  EXPECT_EQ(P->DlugoscWspolnegoPoczatku("<bez"), 0);
  int Dl = 0;
  Korzen.NajdluzszyPrefiks(Dl, "ŚWIEŻY");
  // "ŚWIEŻY" shares 5 letters with "Świeże", the longest match in the tree; "su" matches both its
  // letters in "Suche".
  EXPECT_EQ(Dl, 5);
  Dl = 0;
  Korzen.NajdluzszyPrefiks(Dl, "su");
  EXPECT_EQ(Dl, 2);
}

}  // namespace
