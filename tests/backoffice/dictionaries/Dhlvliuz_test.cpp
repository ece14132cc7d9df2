/*
 * Tests the user list against a seeded database. The list is made once per fixture. Wstaw adds a
 * user with the given rights, activity and cashier number. Identyfikatory refreshes the list and
 * joins the description of each row. Tekst builds the SQL under a temporarily switched database
 * engine and returns its text. SetUp adds four users next to the existing ADMIN: a cashier, a
 * fiscal user, an inactive one and one linked to shop 10. It also adds one active and one inactive
 * type 70 document for users 2 and 3.
 */
#include "backoffice/dictionaries/basic/Dhlvliuz.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvuzyt.h"
#include "library/data/Kmquery.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

struct ListaUzytkownikow : ::testing::Test, hlvtest::SlownikiNaBazie {
  std::unique_ptr<TDmHLVListaUzytkownikow> L = TDmHLVWDBase::Utworz<TDmHLVListaUzytkownikow>(false, M.get());
  int Wstaw(const std::string& Ident, std::initializer_list<int> Rodzaje, int Aktywny = 1, int NrKasjera = 5) {
    int Id = std::stoi(W.Scalar("insert into Uzytkownik (Identyfikator, Aktywny, NrKasjera) values ('" + Ident + "', " +
                                std::to_string(Aktywny) + ", " + std::to_string(NrKasjera) + ") returning UzId"));
    for (int R : Rodzaje)
      W.Sql->Exec("insert into Uprawnienie (UzId, Rodzaj) values (" + std::to_string(Id) + ", " + std::to_string(R) +
                  ")");
    return Id;
  }
  std::string Identyfikatory() {
    L->Odswiez();
    std::string S;
    for (int I = 0; I < L->GetLiczbaElementow(); ++I) {
      L->SetPozycja(I);
      S += (I ? " " : "") + L->GetOpisBiezacego();
    }
    return S;
  }
  // The engine is put back before the text is read; the SQL was already built for the switched
  // engine by ZbudujSQL.
  std::string Tekst(THLVRodzajBazyDanych Rodzaj) {
    auto Byl = B->GetRodzajBazyDanych();
    hlvtest::StanBazy(B).RodzajBazyDanych() = Rodzaj;
    L->ZbudujSQL();
    hlvtest::StanBazy(B).RodzajBazyDanych() = Byl;
    return L->Query->SQLText();
  }
  void SetUp() override {
    // ADMIN (1) holds 0 and 60.
    Wstaw("kasjer", {57});
    Wstaw("fiskal", {60, 18});
    Wstaw("usuniety", {60}, 0);
    int Sklepowy = Wstaw("sklepowy", {60});
    W.Sql->Exec("insert into Sklep (SklepId) values (10)");
    W.Sql->Exec("insert into PowiazanieSklep (SklepId, Id, Typ, Aktywny) values (10, " + std::to_string(Sklepowy) +
                ", 1, 1)");
    W.Sql->Exec("insert into Dok (TypDok, UzId, Aktywny) values (70, 2, 1), (70, 3, 0)");
  }
};

TEST_F(ListaUzytkownikow, EveryFilterRunsOnTheServer) {
  // With the default filters only active users show, in id order.
  EXPECT_EQ(Identyfikatory(), "ADMIN kasjer fiskal sklepowy");
  struct {
    short Aktywni, Ktorzy;
    bool Torsk7, Sklep;
    const char* Wynik;
  } Przypadki[] = {
      {1, 4, false, false, "usuniety"},
      {2, 0, false, false, "ADMIN fiskal usuniety sklepowy"},
      {0, 1, false, false, "kasjer"},
      {0, 2, false, false, "fiskal"},
      {0, 3, false, false, "kasjer fiskal"},
      {2, 5, false, false, "ADMIN kasjer fiskal usuniety"},
      {0, 4, true, false, "kasjer"},
      {2, 4, false, true, "sklepowy"},
      {2, 5, true, true, ""},
  };
  // Each case sets every filter, including the shop filter, so no setting leaks from the case
  // before.
  for (auto& P : Przypadki) {
    L->FiltrAktywni = P.Aktywni;
    L->FiltrKtorzy = P.Ktorzy;
    L->TylkoPracujacyNaTorsk7 = P.Torsk7;
    if (P.Sklep)
      L->UstawFiltrSklepu(10);
    else
      L->UsunFiltrSklepu();
    EXPECT_EQ(Identyfikatory(), P.Wynik) << P.Aktywni << "/" << P.Ktorzy << "/" << P.Torsk7 << "/" << P.Sklep;
  }
}

TEST_F(ListaUzytkownikow, TheJoinFollowsTheEngineAndTheFirstConditionOpensWithWhere) {
  L->FiltrAktywni = 2;
  L->FiltrKtorzy = 2;
  // SQL Server gets an outer join in the from clause. The first filter opens with where and each
  // later one with "and".
  EXPECT_EQ(Tekst(rbdMSSQLServer),
            "select U.UzId, U.Identyfikator, U.Nazwisko, U.Aktywny, U.NrKasjera, P.Rodzaj as Kasjer\r\n"
            "from Uzytkownik U left outer join Uprawnienie P on (U.UzId = P.UzId and P.Rodzaj = 57)\r\n"
            "where exists (select UzId from Uprawnienie where UzId = U.UzId and Rodzaj = 60)\r\n"
            "and   exists (select UzId from Uprawnienie where UzId = U.UzId and Rodzaj = 18)\r\n"
            "order by U.UzId asc");
  // The two Sybase engines get the old *= join in the where clause, and the filters follow with
  // "and".
  for (auto R : {rbdSybaseSQLAny5, rbdSybaseASE})
    EXPECT_EQ(Tekst(R),
              "select U.UzId, U.Identyfikator, U.Nazwisko, U.Aktywny, U.NrKasjera, P.Rodzaj as Kasjer\r\n"
              "from Uzytkownik U, Uprawnienie P\r\n"
              "where U.UzId *= P.UzId and P.Rodzaj = 57\r\n"
              "and   exists (select UzId from Uprawnienie where UzId = U.UzId and Rodzaj = 60)\r\n"
              "and   exists (select UzId from Uprawnienie where UzId = U.UzId and Rodzaj = 18)\r\n"
              "order by U.UzId asc");
  L->FiltrKtorzy = 4;
  L->UstawFiltrSklepu(10);
  // The lower-case field name is accepted. Sorting by cashier number orders by the cashier right
  // column first, then the number, with the user id ascending as the tiebreak.
  L->SetPoleSortowania("nrkasjera");
  L->SetSortowanieRosnace(false);
  EXPECT_EQ(Tekst(rbdPostgreSQL),
            "select U.UzId, U.Identyfikator, U.Nazwisko, U.Aktywny, U.NrKasjera, P.Rodzaj as Kasjer\r\n"
            "from Uzytkownik U left outer join Uprawnienie P on (U.UzId = P.UzId and P.Rodzaj = 57)\r\n"
            "where exists (SELECT Id FROM PowiazanieSklep PS WHERE PS.Id=U.UzId And PS.Typ=1 AND PS.Aktywny=1 AND "
            "PS.SklepId=10)order by Kasjer desc, U.NrKasjera desc, U.UzId asc");
}

TEST_F(ListaUzytkownikow, CashierNumbersShowOnlyForCashiersAndRowsGiveTheirElements) {
  L->SetPoleSortowania("NrKasjera");
  L->Odswiez();
  std::vector<std::string> Numery;
  for (int I = 0; I < L->GetLiczbaElementow(); ++I) {
    L->SetPozycja(I);
    Numery.push_back(L->GetOpisBiezacego() + ":" + L->Query->FieldByName("NrKasjera")->GetDisplayText());
  }
  // Only the holder of the cashier right shows its number; the others show an empty text.
  EXPECT_EQ(Numery, (std::vector<std::string>{"kasjer:5", "ADMIN:", "fiskal:", "sklepowy:"}));
  L->SetPozycja(0);
  auto* U = static_cast<TDmHLVUzytkownik*>(L->GetElement());
  EXPECT_EQ(U->GetIdentyfikator(), "kasjer");
  EXPECT_EQ(U->GetNrKasjera(), 5);
  // Removal makes the user inactive, so it drops out of the default active view. PrzywrocElement
  // then restores it by its id.
  EXPECT_TRUE(L->UsunElement(U->GetId()));
  EXPECT_EQ(Identyfikatory(), "ADMIN fiskal sklepowy");
  EXPECT_TRUE(L->PrzywrocElement(2));
}

}  // namespace
