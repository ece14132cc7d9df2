/*
 * Tests for the shop parameter editor and its list, run against a dictionary database. Each test
 * builds parameters through the Nowy helper or plain inserts, clears the recorded statements with
 * S.Wyczysc before the step under test, and then checks the stored rows and the recorded SQL. The
 * checks cover value texts, save errors, order numbers, value ids surviving a delete and retype,
 * deletion in one transaction, and list moves, including a move repeated after another
 * workstation's change.
 */
#include "backoffice/shops/Dhlvpark.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "backoffice/framework/Uhlvwder.h"
#include "backoffice/shops/Dhlvlipk.h"
#include "library/data/Kmquery.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

// Kontrahent rows 1 to 3 stand for the shops whose KthWartosc rows point at parameter values.
struct ParametryKth : ::testing::Test {
  hlvtest::SlownikiNaBazie S;
  ParametryKth() {
    S.W.Sql->Exec("insert into Kontrahent (KontrId, Nazwa) values (1, 'Sklep 1'), (2, 'Sklep 2'), (3, 'Sklep 3')");
  }
  // Adds the values in the given order and saves; the tests treat what Zapisz returns as the new
  // KthParId.
  int Nowy(const std::string& Nazwa, std::initializer_list<const char*> Wartosci, int Wymagany = 0) {
    auto P = TDmHLVWDBase::Utworz<TDmHLVKthParam>(S.M.get());
    P->SetNazwa(Nazwa);
    P->SetWymagany(Wymagany);
    for (const char* W : Wartosci) P->DodajWartosc(W);
    return P->Zapisz();
  }
  // Matches the stored text exactly, so callers pass texts as they are stored after trimming.
  int Id(int ParId, const std::string& Tekst) {
    return S.Liczba("select KPWId from KthParWartosc where KthParId = " + std::to_string(ParId) + " and Tekst = '" +
                    Tekst + "'");
  }
  // Pairs of text and order, in order, e.g. "x:0,y:1".
  std::string Lista(int ParId) {
    return S.W.Sql->Scalar("select string_agg(Tekst || ':' || Kolejnosc, ',' order by Kolejnosc) from KthParWartosc "
                           "where KthParId = " + std::to_string(ParId));
  }
};

TEST_F(ParametryKth, ChecksValueTextsAndTheParameterBeforeAnyWrite) {
  auto P = TDmHLVWDBase::Utworz<TDmHLVKthParam>(S.M.get());
  P->DodajWartosc("  Duży  ");
  // Texts are compared trimmed and without regard to case, so "duży" clashes with "  Duży  "; the
  // refused value is not added, and the count stays 1.
  EXPECT_EQ(hlvtest::KodBledu([&] { P->DodajWartosc("duży"); }), 2871);
  EXPECT_EQ(P->GetLiczbaWartosci(), 1);
  P->DodajWartosc(std::string(50, 'x'));
  // A 50-character text is stored cut to 40.
  EXPECT_EQ(P->GetTekstWartosci(1), std::string(40, 'x'));
  EXPECT_EQ(hlvtest::KodBledu([&] { P->SetTekstWartosci(1, " DUŻY "); }), 2871);
  P->SetTekstWartosci(0, "Duży");  // its own text
  // A value not yet saved has id -1, as does an index past the end.
  EXPECT_EQ(P->GetIdWartosci(0), -1);
  EXPECT_EQ(P->GetIdWartosci(5), -1);
  EXPECT_EQ(P->GetTekstWartosci(-1), "");

  P->SetNazwa("   ");
  S.Wyczysc();
  // A blank name fails with 2873 before anything is written or any query opened.
  EXPECT_EQ(hlvtest::KodBledu([&] { P->Zapisz(); }), 2873);
  EXPECT_TRUE(S.Zapisy("KthParam").empty());
  EXPECT_TRUE(S.Otwarte.empty());

  // Wymagany 1 puts this parameter in the other kind; the name still clashes, and the error's
  // Tekst carries the clashing id.
  const int Inny = Nowy("Region", {"Północ"}, 1);  // the names are unique over both kinds
  P->SetNazwa(" Region ");
  try {
    P->Zapisz();
    FAIL();
  } catch (const EHLVWDError& E) {
    EXPECT_EQ(E.Code, 2874);
    EXPECT_EQ(E.Tekst, std::to_string(Inny));
  }
  auto Pusty = TDmHLVWDBase::Utworz<TDmHLVKthParam>(S.M.get());
  Pusty->SetNazwa("Pusty");
  // A parameter with no values cannot be saved (2875).
  EXPECT_EQ(hlvtest::KodBledu([&] { Pusty->Zapisz(); }), 2875);

  auto R = TDmHLVWDBase::Utworz<TDmHLVKthParam>(S.M.get());
  R->Wczytaj(Inny);
  R->SetNazwa("Region");  // its own name passes
  EXPECT_EQ(R->Zapisz(), Inny);
}

TEST_F(ParametryKth, ANewParameterTakesTheFirstFreeOrderOfItsKind) {
  // Kind 0 uses orders 0, 1 and 3 (D's 2 belongs to kind 1), so the first free order there is 2.
  S.W.Sql->Exec("insert into KthParam (Nazwa, Wymagany, Kolejnosc) values ('A', 0, 0), ('B', 0, 1), ('C', 0, 3), "
                "('D', 1, 2)");
  const int Id = Nowy("Nowy", {"x", "y"});
  EXPECT_EQ(S.Liczba("select Kolejnosc from KthParam where KthParId = " + std::to_string(Id)), 2);
  EXPECT_EQ(Lista(Id), "x:0,y:1");
}

TEST_F(ParametryKth, AValueDeletedAndTypedAgainKeepsItsIdAndItsShops) {
  const int P = Nowy("Wielkość", {"Mały", "Średni", "Duży"});
  const int Maly = Id(P, "Mały"), Sredni = Id(P, "Średni"), Duzy = Id(P, "Duży");
  S.W.Sql->Exec("insert into KthWartosc (KontrId, KPWId) values (1, " + std::to_string(Maly) + "), (2, " +
                std::to_string(Sredni) + "), (3, " + std::to_string(Duzy) + ")");
  auto E = TDmHLVWDBase::Utworz<TDmHLVKthParam>(S.M.get());
  E->Wczytaj(P);
  // Traced: the values start as Mały 0, Średni 1, Duży 2; removing index 0 drops Mały, and
  // retyping it appends it, giving Średni, Duży, Mały; removing index 0 again drops Średni,
  // leaving Duży 0, Mały 1.
  E->UsunWartosc(0);   // Mały away ...
  E->DodajWartosc(" Mały ");  // ... and back at the end
  E->UsunWartosc(0);   // Średni away for good
  S.Wyczysc();
  E->Zapisz();
  EXPECT_EQ(Id(P, "Duży"), Duzy);
  EXPECT_EQ(S.Liczba("select KPWId from KthParWartosc where Tekst = 'Mały'"), Maly);
  EXPECT_EQ(Lista(P), "Duży:0,Mały:1");
  // Mały's shop row survives with its reused id; only Średni's shop row is deleted.
  EXPECT_EQ(S.Liczba("select count(*) from KthWartosc"), 2);
  EXPECT_EQ(S.Liczba("select count(*) from KthWartosc where KPWId = " + std::to_string(Sredni)), 0);
  // The stored rows come in the server's order: the statements are compared as a set.
  auto Zapisy = S.Zapisy("KthParWartosc");
  std::sort(Zapisy.begin(), Zapisy.end());
  EXPECT_EQ(Zapisy,
            (std::vector<std::string>{
                "delete from KthParWartosc where KPWId = " + std::to_string(Sredni) + "\r\n",
                "update KthParWartosc set\r\n Kolejnosc = 0,\r\n Tekst = 'Duży'\r\nwhere KPWId = " +
                    std::to_string(Duzy) + "\r\n",
                "update KthParWartosc set\r\n Kolejnosc = 1,\r\n Tekst = 'Mały'\r\nwhere KPWId = " +
                    std::to_string(Maly) + "\r\n"}));

  // Unchanged values are not written; a new one is inserted.
  E->Wczytaj(P);
  // After reloading, Duży and Mały are unchanged, so only Ogromny at order 2 is written.
  E->DodajWartosc("Ogromny");
  S.Wyczysc();
  E->Zapisz();
  EXPECT_EQ(S.Zapisy("KthParWartosc"),
            (std::vector<std::string>{"insert into KthParWartosc (KthParId, Kolejnosc, Tekst)\r\nvalues (" +
                                      std::to_string(P) + ", 2, 'Ogromny')"}));
}

TEST_F(ParametryKth, DeletingAParameterTakesItsValuesAndTheShopsValuesInOneTransaction) {
  const int P = Nowy("Region", {"Północ", "Południe"});
  const int Q = Nowy("Inny", {"a"});
  S.W.Sql->Exec("insert into KthWartosc (KontrId, KPWId) values (1, " + std::to_string(Id(P, "Północ")) + "), (1, " +
                std::to_string(Id(Q, "a")) + ")");
  // Every parameter's default points at P's value, yet only P's default is cleared.
  S.W.Sql->Exec("update KthParam set KPWDomyslnaId = " + std::to_string(Id(P, "Północ")));
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaKthParam>(S.M.get(), false, false);
  S.Wyczysc();
  L->UsunElement(P);
  const std::string I = std::to_string(P);
  // The default is cleared first and the shops' values deleted next, so no row is left pointing at
  // the values or the parameter as they are removed.
  EXPECT_EQ(S.Wykonane,
            (std::vector<std::string>{
                "update KthParam set KPWDomyslnaId = null where KthParId = " + I + "\r\n",
                "delete from KthWartosc where KPWId in (select KPWId from KthParWartosc where KthParId = " + I +
                    ")\r\n",
                "delete from KthParWartosc where KthParId = " + I + "\r\n",
                "delete from KthParam where KthParId = " + I + "\r\n"}));
  EXPECT_EQ(S.Liczba("select count(*) from KthParam"), 1);
  EXPECT_EQ(S.Liczba("select count(*) from KthWartosc"), 1);
  EXPECT_FALSE(S.B->GetCzyWTransakcji());

  // A failure rolls all of it back.
  S.W.Sql->Exec("create function odmowa() returns trigger as $$ begin raise exception 'nie'; end $$ language plpgsql");
  S.W.Sql->Exec("create trigger odmowa before delete on KthParam for each row execute function odmowa()");
  // The trigger makes the last delete fail, so Q's earlier deletes must be undone too, as the
  // unchanged counts show.
  EXPECT_ANY_THROW(UsunParametrKth(S.B, Q));
  EXPECT_EQ(S.Liczba("select count(*) from KthWartosc"), 1);
  EXPECT_EQ(S.Liczba("select count(*) from KthParWartosc"), 1);
  EXPECT_FALSE(S.B->GetCzyWTransakcji());
}

TEST_F(ParametryKth, MovesRenumberTheKindOnlyWhileSortedByOrder) {
  // Kind 0 holds A0, B2, C2, D5 and X sits in kind 1; a move renumbers kind 0 to 0..3.
  S.W.Sql->Exec("insert into KthParam (Nazwa, Wymagany, Kolejnosc) values ('A', 0, 0), ('B', 0, 2), ('C', 0, 2), "
                "('D', 0, 5), ('X', 1, 0)");
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaKthParam>(S.M.get(), false, false);
  auto Kolejnosc = [&] {
    return S.W.Sql->Scalar("select string_agg(Nazwa || Kolejnosc, ',' order by Nazwa) from KthParam where "
                           "Wymagany = 0");
  };
  L->SetPoleSortowania("nazwa");
  L->Odswiez();
  S.Wyczysc();
  // When sorted by name, a move writes nothing.
  L->PrzesunParametr(1, true);
  EXPECT_TRUE(S.Wykonane.empty());

  L->SetPoleSortowania("KOLEJNOSC");
  L->Odswiez();
  // The sort field's name is taken in its canonical spelling.
  EXPECT_EQ(L->PoleSortowania, "Kolejnosc");
  ASSERT_EQ(L->GetLiczbaElementow(), 4);
  // Moving the first row up or the last row down writes nothing.
  L->PrzesunParametr(0, false);
  L->PrzesunParametr(3, true);
  EXPECT_TRUE(S.Wykonane.empty());

  // A moved below B gives A1 B0 C2 D3; after the refresh the list reads B, A, C, D, so moving row
  // 3 (D) up swaps it with C.
  L->PrzesunParametr(0, true);
  EXPECT_EQ(Kolejnosc(), "A1,B0,C2,D3");
  L->Odswiez();
  L->PrzesunParametr(3, false);
  EXPECT_EQ(Kolejnosc(), "A1,B0,C3,D2");
  EXPECT_EQ(S.Liczba("select Kolejnosc from KthParam where Nazwa = 'X'"), 0);
  EXPECT_FALSE(S.B->GetCzyWTransakcji());
}

// Another workstation reorders the parameters while a move is written: the
// move loses, and its repeat moves the parameter in the order it reads.
TEST_F(ParametryKth, AMoveRunAgainAfterLosingMovesInTheOrderItReads) {
  S.W.Sql->Exec("insert into KthParam (Nazwa, Wymagany, Kolejnosc) values ('A', 0, 0), ('B', 0, 1), ('C', 0, 2)");
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaKthParam>(S.M.get(), false, false);
  L->SetPoleSortowania("Kolejnosc");
  L->Odswiez();
  // This runs just before the move's first update and swaps A and B, so the list's A0 B1 C2 is
  // stale and that write loses.
  S.Wczesniej("update KthParam", [&] {
    S.W.Sql->Exec("update KthParam set Kolejnosc = 1 - Kolejnosc where Nazwa in ('A', 'B')");
  });
  S.Wyczysc();
  L->PrzesunParametr(2, false);  // C above B, as the list shows them
  // The repeat reads B0 A1 C2 and puts C above A, giving B0 C1 A2.
  EXPECT_EQ(S.Zapisy("KthParam").size(), 3u);  // the lost run's first and the repeat's two
  EXPECT_EQ(S.W.Sql->Scalar("select string_agg(Nazwa || Kolejnosc, ',' order by Kolejnosc) from KthParam"),
            "B0,C1,A2");
  EXPECT_FALSE(S.B->GetCzyWTransakcji());
}

}  // namespace
