// Gastronomy set templates on the real server: what the reader takes from
// the two tables, what the writer runs for a change, and the default marks.
#include "backoffice/dictionaries/articles/Uhlvlswg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

// The fixture adds product 50 to the goods loaded by WczytajTowary and reloads the product buffer
// afterwards so that the buffer holds it too.
struct WzorzecGastro : ::testing::Test, hlvtest::SlownikiNaBazie {
  // Product 50 is the set; 1 and 3 are the goods offered in it.
  WzorzecGastro() {
    WczytajTowary();
    W.Sql->Exec(
        "insert into Towar (TowId, Nazwa, Skrot, TypTowaru, JMId, Stawka, CenaDet, SledzPartii) "
        "overriding system value values (50, 'Zestaw obiadowy', 'Zestaw', 0, 101, 800, 20, 5)");
    M->BuforTowarow.Utworzony()->WczytajWszystko(
        sstTowId, [](void*, int, const std::string&) {}, nullptr);
  }
  // The entries of every component as "name:TowId/price/amount/default,...".
  static std::string Opis(THLVListaSkladnikowWzorcaGastro& L) {
    // Prices and amounts go through ToDBField(1, 4), so 6 shows as 6.0 and 3.1395 keeps its four
    // decimals.
    std::string S;
    for (int i = 0; i < L.GetLiczbaSkladnikow(); ++i) {
      THLVSkladnik* K = L.Skladnik(i);
      S += (i ? " | " : "") + K->GetNazwa() + ":";
      for (int t = 0; t < K->GetLiczbaTowarow(); ++t)
        S += (t ? "," : "") + std::to_string(K->GetTowId(t)) + "/" + TxfTools(K->GetCenaTowaru(t)).ToDBField(1, 4) +
             "/" + TxfTools(K->GetIloscTowaru(t)).ToDBField(1, 4) + (K->GetDomyslny(t) ? "/D" : "");
    }
    return S;
  }
  // Counts the opened queries that begin with Poczatek; rfind from position 0 can match only at
  // the start.
  int IleZapytan(const std::string& Poczatek) {
    int N = 0;
    for (const auto& S : Otwarte) N += S.rfind(Poczatek, 0) == 0;
    return N;
  }
};

TEST_F(WzorzecGastro, ANegativeIdReadsNothingAndAnEmptyTemplateRunsOnlyTheComponentQuery) {
  THLVListaSkladnikowWzorcaGastro L(M.get());
  // The recorded statements are cleared after construction, so only the reads below are seen.
  Wyczysc();
  // A negative id opens no query and leaves the list empty.
  L.Wczytaj(-1);
  EXPECT_TRUE(Otwarte.empty());
  EXPECT_EQ(L.GetLiczbaSkladnikow(), 0);
  // With no stored component the entry query is never opened, so one query is recorded, and
  // reading alone leaves the list unchanged.
  L.Wczytaj(50);
  ASSERT_EQ(Otwarte.size(), 1u);
  EXPECT_EQ(Otwarte[0],
            "SELECT SkWzId, Nazwa, Ilosc, Cena, Obowiazkowy, WyborWielu, CzyDodatek, RozneCeny FROM SkladnikWzorca "
            "WHERE TowIdWzorca = 50 AND Aktywny = 1 order by Kolejnosc asc");
  EXPECT_FALSE(L.CzyZmieniony());
}

TEST_F(WzorzecGastro, ReadingTakesTheStoredRowsWithTheirDefaultsForNulls) {
  // Component 9 is inactive and must be skipped with its entry; Kolejnosc puts Danie (0) before
  // Napoj (1).
  W.Sql->Exec(
      "insert into SkladnikWzorca (SkWzId, TowIdWzorca, Nazwa, Kolejnosc, Ilosc, Cena, Obowiazkowy, Aktywny, "
      "Zmiana, WyborWielu, CzyDodatek, RozneCeny) overriding system value values "
      "(7, 50, 'Napoj', 1, 1.23456, 4.56789, 0, 1, getdate(), 1, 0, 1), "
      "(8, 50, 'Danie', 0, 2, 12.5, 1, 1, getdate(), 0, 1, 0), "
      "(9, 50, 'Usuniety', 2, 1, 1, 1, 0, getdate(), 0, 0, 0)");
  // Within component 7 the entries follow Kolejnosc, so product 1 precedes product 3; the Domyslny
  // value 2 on product 1 shows no default mark, while 1 on product 3 does.
  W.Sql->Exec(
      "insert into TowarSkladnika (SkWzId, TowId, Kolejnosc, Cena, Ilosc, Domyslny) values "
      "(7, 3, 1, null, null, 1), (7, 1, 0, 2.5, 2, 2), (8, 1, 0, 6, 1, 0), (9, 3, 0, 1, 1, 1)");
  // A null WyborWielu on component 8 must read as false.
  W.Sql->Exec("update SkladnikWzorca set WyborWielu = null where SkWzId = 8");
  THLVListaSkladnikowWzorcaGastro L(M.get());
  L.Wczytaj(50);
  ASSERT_EQ(L.GetLiczbaSkladnikow(), 2);
  // Product 3 costs 2.99 net at 5 %: 3.1395 gross; its amount reads 1.
  EXPECT_EQ(Opis(L), "Danie:1/6.0/1.0 | Napoj:1/2.5/2.0,3/3.1395/1.0/D");
  THLVSkladnik* N = L.Skladnik(1);
  EXPECT_EQ(N->GetSkWzId(), 7);
  // The stored 1.23456 amount and 4.56789 price read back as 1.235 and 4.5679.
  EXPECT_DOUBLE_EQ(N->GetIlosc(), 1.235);
  EXPECT_DOUBLE_EQ(N->GetCena(), 4.5679);
  EXPECT_FALSE(N->GetObowiazkowy());
  EXPECT_TRUE(N->GetWyborWielu());
  EXPECT_TRUE(N->GetRozneCeny());
  EXPECT_FALSE(L.Skladnik(0)->GetWyborWielu());
  EXPECT_TRUE(L.Skladnik(0)->GetCzyDodatek());
  EXPECT_EQ(L.Skladnik(0)->GetTowIdWzorca(), 50);
  EXPECT_FALSE(L.CzyZmieniony());
  EXPECT_EQ(L.NazwaWzorca(), "Zestaw obiadowy");
  // Reading template 77, which is not a product, raises nothing and gives no components, but
  // asking for its name raises error 1016.
  THLVListaSkladnikowWzorcaGastro Brak(M.get());
  Brak.Wczytaj(77);
  EXPECT_EQ(hlvtest::KodBledu([&] { Brak.NazwaWzorca(); }), 1016);
}

TEST_F(WzorzecGastro, TheProductQueryNamesItsComponentsOnlyBelow255) {
  for (int Ile : {254, 255}) {
    SCOPED_TRACE(Ile);
    W.Sql->Exec("delete from TowarSkladnika");
    W.Sql->Exec("delete from SkladnikWzorca");
    // generate_series gives Kolejnosc 1 to Ile, so component i, counting from 0, has Kolejnosc i +
    // 1.
    W.Sql->Exec(
        "insert into SkladnikWzorca (TowIdWzorca, Nazwa, Kolejnosc, Ilosc, Cena, Obowiazkowy, Aktywny, Zmiana) "
        "select 50, 'S' || g, g, 1, 1, 1, 1, getdate() from generate_series(1, " +
        std::to_string(Ile) + ") g");
    // A component of another set, which the unfiltered read must skip.
    W.Sql->Exec(
        "insert into SkladnikWzorca (TowIdWzorca, Nazwa, Kolejnosc, Ilosc, Cena, Obowiazkowy, Aktywny, Zmiana) "
        "values (1, 'Obcy', 0, 1, 1, 1, 1, getdate())");
    // Each component gets one entry priced at its own Kolejnosc, product 1 for even places and 3
    // for odd ones: the first component, place 1, gets product 3 at price 1.
    W.Sql->Exec(
        "insert into TowarSkladnika (SkWzId, TowId, Kolejnosc, Cena, Ilosc) "
        "select SkWzId, case when Kolejnosc % 2 = 0 then 1 else 3 end, 0, Kolejnosc, 1 from SkladnikWzorca");
    THLVListaSkladnikowWzorcaGastro L(M.get());
    Wyczysc();
    L.Wczytaj(50);
    ASSERT_EQ(Otwarte.size(), 2u);
    // With 254 components the entry query lists their ids; at 255 it reads without that list, and
    // each component must still end up with its one entry and nothing from the foreign one.
    EXPECT_EQ(Otwarte[1].find("AND TS.SkWzId IN (") != std::string::npos, Ile == 254);
    ASSERT_EQ(L.GetLiczbaSkladnikow(), Ile);
    int Wpisy = 0;
    for (int i = 0; i < Ile; ++i) {
      ASSERT_EQ(L.Skladnik(i)->GetLiczbaTowarow(), 1);
      EXPECT_EQ(L.Skladnik(i)->GetTowId(0), (i + 1) % 2 == 0 ? 1 : 3);
      EXPECT_EQ(L.Skladnik(i)->GetCenaTowaru(0), i + 1);
      ++Wpisy;
    }
    EXPECT_EQ(Wpisy, Ile);
  }
}

TEST_F(WzorzecGastro, WritingNewComponentsAndReadingThemBack) {
  THLVListaSkladnikowWzorcaGastro L(M.get());
  L.Wczytaj(50);
  // A new component gets a numbered default name and, as the INSERT shows, amount 1 and
  // Obowiazkowy 1.
  THLVSkladnik* A = L.DodajSkladnik();
  EXPECT_EQ(A->GetNazwa(), "Składnik_1");
  A->SetNazwa("Kawa 'Mała' C:\\x");
  A->SetCena(4.5);
  A->DodajTowar(1, "Chleb razowy", 4.5, 1, true);
  THLVSkladnik* R = L.DodajSkladnik();
  R->SetNazwa("Frytki");
  R->SetRozneCeny(true);
  R->SetCena(1);
  R->DodajTowar(1, "Chleb razowy", 6, 1, false);
  R->DodajTowar(3, "Mleko", 5.25, 0.5, false);
  Wyczysc();
  // Each component's INSERT is followed by its entries, so the id it receives is already there for
  // the entry rows.
  L.Zapisz();
  const auto Z = Zapisy("SkladnikWzorca");
  ASSERT_GE(Wykonane.size(), 5u);
  // The quote is doubled and the backslash escaped in the SQL literal; the name reads back
  // unchanged further down.
  EXPECT_EQ(Wykonane[0],
            "INSERT INTO SkladnikWzorca (TowIdWzorca, Nazwa, Kolejnosc, Ilosc, Cena, Obowiazkowy, Aktywny, Zmiana, "
            "WyborWielu, CzyDodatek, RozneCeny) VALUES (50, 'Kawa ''Mała'' C:\\\\x', 0, 1.0, 4.5, 1, 1, getDate(), "
            "0, 0, 0 )");
  // Ids are assigned on insert in list order.
  const int IdA = A->GetSkWzId(), IdR = R->GetSkWzId();
  EXPECT_GT(IdA, 0);
  EXPECT_GT(IdR, IdA);
  EXPECT_EQ(Wykonane[1], "INSERT INTO TowarSkladnika (SkWzId, TowId, Kolejnosc, Cena, Ilosc, Domyslny) VALUES (" +
                             std::to_string(IdA) + ", 1, 0, 4.5, 1.0, 1 )");
  // A component with its own prices per product is stored at the highest.
  EXPECT_EQ(W.Scalar("select Cena from SkladnikWzorca where SkWzId = " + std::to_string(IdR)), "6.0000");
  // Nothing was removed, so no ids are pending after the write.
  EXPECT_TRUE(L.GetUsunieteId().GetIsEmpty());
  THLVListaSkladnikowWzorcaGastro Z2(M.get());
  Z2.Wczytaj(50);
  EXPECT_EQ(Opis(Z2), "Kawa 'Mała' C:\\x:1/4.5/1.0/D | Frytki:1/6.0/1.0,3/5.25/0.5");
  // Written again: every component now updates, its rows rewritten.
  Wyczysc();
  R->SetCena(2);
  L.Zapisz();
  EXPECT_EQ(W.Scalar("select Cena from SkladnikWzorca where SkWzId = " + std::to_string(IdR)), "2.0000");
  EXPECT_EQ(Wykonane[0],
            "UPDATE SkladnikWzorca SET  TowIdWzorca = 50, Nazwa = 'Kawa ''Mała'' C:\\\\x', Kolejnosc = 0, "
            "Ilosc = 1.0, Cena = 4.5, Obowiazkowy = 1, WyborWielu = 0, CzyDodatek = 0, RozneCeny = 0, "
            "Zmiana=getDate()  WHERE SkWzId = " +
                std::to_string(IdA));
  EXPECT_EQ(Wykonane[1], "DELETE FROM TowarSkladnika WHERE SkWZId = " + std::to_string(IdA));
  // Deleting before reinserting keeps the entries at three instead of adding copies.
  EXPECT_EQ(W.Count("select count(*) from TowarSkladnika"), 3);
}

// The columns keep four decimals: more is refused with error 2006 before
// anything is written, and a stored template stays as it was.
TEST_F(WzorzecGastro, AValueWithMoreThanFourDecimalsIsRefusedAndNothingIsWritten) {
  // Each refusing case puts five decimals into exactly one of the four values; the last case uses
  // four decimals everywhere and must store them as given.
  struct {
    const char* Nazwa;
    long double CenaTowaru, IloscTowaru;
    double Cena, Ilosc;
    bool Odmowa;
  } Przypadki[] = {
      {"entry price", 2.12345L, 1, 4, 1, true},
      {"entry amount", 2.5L, 0.00001L, 4, 1, true},
      {"component price", 2.5L, 1, 4.56789, 1, true},
      {"component amount", 2.5L, 1, 4, 1.00005, true},
      {"four decimals", 2.1234L, 0.0001L, 4.5678, 1.2345, false},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Nazwa);
    W.Sql->Exec("delete from TowarSkladnika; delete from SkladnikWzorca");
    THLVListaSkladnikowWzorcaGastro L(M.get());
    L.Wczytaj(50);
    THLVSkladnik* S = L.DodajSkladnik();
    S->SetCena(P.Cena);
    S->SetIlosc(P.Ilosc);
    S->DodajTowar(1, "Chleb razowy", P.CenaTowaru, P.IloscTowaru, false);
    Wyczysc();
    if (P.Odmowa) {
      // Besides the error, the list stays marked changed and no transaction is left open, so a
      // corrected value can still be written.
      EXPECT_EQ(hlvtest::KodBledu([&] { L.Zapisz(); }), 2006);
      EXPECT_TRUE(Wykonane.empty());
      EXPECT_FALSE(B->GetCzyWTransakcji());
      EXPECT_TRUE(L.CzyZmieniony());
      continue;
    }
    L.Zapisz();
    // trim_scale drops trailing zeros so the stored values compare as written.
    EXPECT_EQ(W.Scalar("select concat_ws('|', trim_scale(S.Cena), trim_scale(S.Ilosc), trim_scale(T.Cena),"
                       " trim_scale(T.Ilosc)) from SkladnikWzorca S, TowarSkladnika T where T.SkWzId = S.SkWzId"),
              "4.5678|1.2345|2.1234|0.0001");
  }
  // A product's price taken for a missing one is rounded to what the column holds.
  W.Sql->Exec("update Towar set CenaDet = 1.2345, Stawka = 800 where TowId = 3;"
              "insert into TowarSkladnika (SkWzId, TowId, Kolejnosc) select SkWzId, 3, 1 from SkladnikWzorca");
  // The buffer is reloaded so the read sees the new retail price.
  M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
  THLVListaSkladnikowWzorcaGastro L(M.get());
  L.Wczytaj(50);
  ASSERT_EQ(L.Skladnik(0)->GetLiczbaTowarow(), 2);
  // Read at ten decimals the price taken is already 1.3333, and writing the component stores that
  // value unchanged.
  EXPECT_EQ(TxfTools(L.Skladnik(0)->GetCenaTowaru(1)).ToDBField(1, 10), "1.3333");
  L.Skladnik(0)->SetCena(5);
  L.Zapisz();
  EXPECT_EQ(W.Scalar("select trim_scale(Cena) from TowarSkladnika where TowId = 3"), "1.3333");
}

// The other engines keep "DELETE T WHERE", which PostgreSQL refuses: the
// write then rolls back whole.
TEST_F(WzorzecGastro, TheOtherEnginesDeleteWithoutFrom) {
  W.Sql->Exec(
      "insert into SkladnikWzorca (SkWzId, TowIdWzorca, Nazwa, Kolejnosc, Ilosc, Cena, Obowiazkowy, Aktywny, "
      "Zmiana) overriding system value values (7, 50, 'Napoj', 0, 1, 4, 1, 1, getdate())");
  W.Sql->Exec("insert into TowarSkladnika (SkWzId, TowId, Kolejnosc) values (7, 1, 0)");
  THLVListaSkladnikowWzorcaGastro L(M.get());
  L.Wczytaj(50);
  L.Skladnik(0)->SetCena(5);
  // The engine kind is saved, switched for one write and restored before the next.
  const THLVRodzajBazyDanych Rodzaj = B->GetRodzajBazyDanych();
  hlvtest::StanBazy(B).RodzajBazyDanych() = rbdMSSQLServer;
  Wyczysc();
  EXPECT_THROW(L.Zapisz(), std::exception);
  hlvtest::StanBazy(B).RodzajBazyDanych() = Rodzaj;
  EXPECT_NE(std::find(Wykonane.begin(), Wykonane.end(), "DELETE TowarSkladnika WHERE SkWZId = 7"), Wykonane.end());
  // The failing DELETE was sent after the component's UPDATE, yet the price stays 4, so the UPDATE
  // was undone with it.
  EXPECT_EQ(W.Scalar("select Cena from SkladnikWzorca where SkWzId = 7"), "4.0000");
  EXPECT_FALSE(B->GetCzyWTransakcji());
  // The same list, still holding price 5, writes once the kind is restored, and its single entry
  // is replaced, not doubled.
  L.Zapisz();
  EXPECT_EQ(W.Scalar("select Cena from SkladnikWzorca where SkWzId = 7"), "5.0000");
  EXPECT_EQ(W.Count("select count(*) from TowarSkladnika where SkWzId = 7"), 1);
}

TEST_F(WzorzecGastro, AnUnchangedListWritesNothing) {
  W.Sql->Exec(
      "insert into SkladnikWzorca (SkWzId, TowIdWzorca, Nazwa, Kolejnosc, Ilosc, Cena, Obowiazkowy, Aktywny, "
      "Zmiana) overriding system value values (7, 50, 'Napoj', 0, 1, 4, 1, 1, getdate())");
  THLVListaSkladnikowWzorcaGastro L(M.get());
  L.Wczytaj(50);
  // Values equal to the stored ones leave the component unchanged, so Zapisz sends nothing and
  // opens no transaction.
  L.Skladnik(0)->SetCena(4);  // the same value
  L.Skladnik(0)->SetNazwa("Napoj");
  Wyczysc();
  L.Zapisz();
  EXPECT_TRUE(Wykonane.empty());
  EXPECT_FALSE(B->GetCzyWTransakcji());
}

TEST_F(WzorzecGastro, RemovingAStoredComponentDeactivatesItAndKeepsTheOrderOfTheRest) {
  W.Sql->Exec(
      "insert into SkladnikWzorca (SkWzId, TowIdWzorca, Nazwa, Kolejnosc, Ilosc, Cena, Obowiazkowy, Aktywny, "
      "Zmiana) overriding system value values (7, 50, 'A', 0, 1, 4, 1, 1, '2020-01-01'), "
      "(8, 50, 'B', 1, 1, 4, 1, 1, '2020-01-01'), (9, 50, 'C', 2, 1, 4, 1, 1, '2020-01-01')");
  W.Sql->Exec("insert into TowarSkladnika (SkWzId, TowId, Kolejnosc) values (7, 1, 0), (8, 1, 0), (9, 3, 0)");
  // The sequence is moved past the explicit ids 7 to 9 so new components cannot take them.
  W.Sql->Exec("select setval(pg_get_serial_sequence('skladnikwzorca', 'skwzid'), 100)");
  THLVListaSkladnikowWzorcaGastro L(M.get());
  L.Wczytaj(50);
  THLVSkladnik* Nowy = L.DodajSkladnik();  // never stored: removing it leaves no trace
  // Index 3 is the unsaved component: removing it records no id, and a second removal at 3 fails
  // because the list is now shorter.
  EXPECT_TRUE(L.UsunSkladnik(3));
  EXPECT_TRUE(L.GetUsunieteId().GetIsEmpty());
  EXPECT_FALSE(L.UsunSkladnik(3));
  // Removing stored component 7 queues its id for the next write.
  ASSERT_TRUE(L.UsunSkladnik(0));
  Nowy = L.DodajSkladnik();
  Nowy->SetNazwa("D");
  Nowy->DodajTowar(3, "Mleko", 1, 1, false);
  Wyczysc();
  L.Zapisz();
  // Removed components are deactivated in one UPDATE over their ids and get a new Zmiana, while
  // their entries stay.
  EXPECT_EQ(Wykonane[0], "UPDATE SkladnikWzorca SET Aktywny = 0, Zmiana = getDate() WHERE SkWzId in (7)");
  EXPECT_EQ(W.Scalar("select Aktywny || ' ' || (Zmiana > '2021-01-01')::text from SkladnikWzorca where SkWzId = 7"),
            "0 true");
  EXPECT_EQ(W.Count("select count(*) from TowarSkladnika where SkWzId = 7"), 1);
  // The components after the removed one move up, so no two share a place.
  EXPECT_EQ(W.Scalar("select string_agg(Nazwa || Kolejnosc, ' ' order by Kolejnosc) from SkladnikWzorca "
                     "where Aktywny = 1"),
            "B0 C1 D2");
  // The pending ids are cleared after a successful write.
  EXPECT_TRUE(L.GetUsunieteId().GetIsEmpty());
  THLVListaSkladnikowWzorcaGastro Z(M.get());
  Z.Wczytaj(50);
  // Entries stored without a price read their product's gross price.
  EXPECT_EQ(Opis(Z), "B:1/3.936/1.0 | C:3/3.1395/1.0 | D:3/1.0/1.0");
}

TEST_F(WzorzecGastro, ARepeatedProductRollsTheWholeWriteBack) {
  W.Sql->Exec(
      "insert into SkladnikWzorca (SkWzId, TowIdWzorca, Nazwa, Kolejnosc, Ilosc, Cena, Obowiazkowy, Aktywny, "
      "Zmiana) overriding system value values (7, 50, 'A', 0, 1, 4, 1, 1, getdate())");
  W.Sql->Exec("select setval(pg_get_serial_sequence('skladnikwzorca', 'skwzid'), 100)");
  THLVListaSkladnikowWzorcaGastro L(M.get());
  L.Wczytaj(50);
  L.UsunSkladnik(0);
  THLVSkladnik* S = L.DodajSkladnik();
  S->DodajTowar(1, "Chleb", 1, 1, false);
  // The same product twice in one component makes the write fail.
  S->DodajTowar(1, "Chleb", 1, 1, false);
  EXPECT_THROW(L.Zapisz(), std::exception);
  EXPECT_FALSE(B->GetCzyWTransakcji());
  // After the rollback the new component has no id again, id 7 is still pending and both tables
  // are as before.
  EXPECT_EQ(S->GetSkWzId(), -1);
  EXPECT_TRUE(L.GetUsunieteId().Contains(7));
  EXPECT_EQ(W.Count("select count(*) from SkladnikWzorca where Aktywny = 1"), 1);
  EXPECT_EQ(W.Count("select count(*) from SkladnikWzorca"), 1);
  // Mended, the same list is written whole.
  S->UsunTowar(1);
  L.Zapisz();
  // The new id comes from the moved sequence, and 7's deactivation, kept pending through the
  // failure, is applied now.
  EXPECT_GT(S->GetSkWzId(), 100);
  EXPECT_EQ(W.Count("select count(*) from SkladnikWzorca where Aktywny = 1"), 1);
  EXPECT_EQ(W.Count("select count(*) from TowarSkladnika"), 1);
}

TEST(SkladnikGastro, DefaultMarksFollowTheSingleChoiceRule) {
  THLVSkladnik S;
  for (int t = 1; t <= 3; ++t) S.DodajTowar(t, "T", 1, 1, false);
  // The changed flag is reset after adding three unmarked entries, so each call below shows its
  // own effect.
  S.SetZmieniony(false);
  // The result tells whether another entry's mark had to be cleared; the changed flag is set even
  // when it is false.
  EXPECT_FALSE(S.SetDomyslny(0, true));  // nothing else was marked
  EXPECT_TRUE(S.GetZmieniony());
  EXPECT_TRUE(S.SetDomyslny(2, true));
  EXPECT_FALSE(S.GetDomyslny(0));
  EXPECT_FALSE(S.SetDomyslny(2, true));  // unchanged
  EXPECT_FALSE(S.SetDomyslny(5, true));
  // With WyborWielu on, marks accumulate and none is cleared, so each call returns false.
  S.SetWyborWielu(true);
  EXPECT_FALSE(S.SetDomyslny(0, true));
  EXPECT_FALSE(S.SetDomyslny(1, true));
  EXPECT_TRUE(S.GetDomyslny(0) && S.GetDomyslny(1) && S.GetDomyslny(2));
  // Turning it off keeps only the first marked entry.
  S.SetWyborWielu(false);
  EXPECT_TRUE(S.GetDomyslny(0));
  EXPECT_FALSE(S.GetDomyslny(1));
  EXPECT_FALSE(S.GetDomyslny(2));
  // Entry values change only by 0.0001 or more; out of range reads defaults.
  S.SetZmieniony(false);
  S.SetCenaTowaru(0, 1.00005L);
  EXPECT_FALSE(S.GetZmieniony());
  S.SetCenaTowaru(0, 1.0001L);
  EXPECT_TRUE(S.GetZmieniony());
  EXPECT_EQ(S.GetTowId(3), -1);
  EXPECT_EQ(S.GetIloscTowaru(-1), 0);
  // With RozneCeny on the component price is the highest entry price: 1.0001, -5 and 1 give
  // 1.0001.
  S.SetRozneCeny(true);
  S.SetCenaTowaru(1, -5);
  EXPECT_EQ(S.PobierzCeneSkladnika(), 1.0001L);
}

}  // namespace
