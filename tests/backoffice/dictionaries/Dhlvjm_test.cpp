/*
 * Exercises TDmHLVJednostka, a unit of measure whose single stored Precyzja column holds both a
 * number of decimals and a sale mode, and its list TDmHLVListaJednostek. The cases show the
 * encoding: 0 to 3 are decimals with sale mode 0, -1 is mode 1 with one decimal, and -2 is mode 2
 * with two. Null and out-of-range values are read as clamped ones. OdczytajPrecyzje decodes a
 * field and ZapiszPrecyzje encodes into one. Other tests check the save statements, the change
 * log, the name rules, refused removal and list sorting for each database kind.
 */
#include "backoffice/dictionaries/basic/Dhlvjm.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvlijm.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::KodBledu;

namespace {

struct Jednostki : ::testing::Test, hlvtest::SlownikiNaBazie {
  // Inserts directly, bypassing the class, so no change is logged; the id comes from the returning
  // clause.
  int Wstaw(const std::string& Nazwa, const std::string& Precyzja) {
    return std::stoi(W.Scalar("insert into JM (Nazwa, Precyzja) values ('" + Nazwa + "', " + Precyzja +
                              ") returning JMId"));
  }
  std::unique_ptr<TDmHLVJednostka> Wczytana(int Id) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVJednostka>(M.get());
    E->Wczytaj(Id);
    return E;
  }
  std::string Precyzja(int Id) {
    // A null is returned as the text "null" so it can be told from 0.
    return W.Scalar("select coalesce(Precyzja::text, 'null') from JM where JMId = " + std::to_string(Id));
  }
};

// A stored null reads as whole units and stays null when saved again.
TEST_F(Jednostki, StoredValuesDecodeToDecimalsAndSaleModeAndOddOnesAreSavedBackClamped) {
  struct {
    const char* Zapis;
    int Miejsca;
    char Sposob;
    bool Poprawna;
    const char* PoZapisie;
  } Przypadki[] = {
      {"-2", 2, 2, true, "-2"}, {"-1", 1, 1, true, "-1"}, {"0", 0, 0, true, "0"},    {"3", 3, 0, true, "3"},
      {"null", 0, 0, false, "null"}, {"5", 3, 0, false, "3"}, {"4", 3, 0, false, "3"}, {"-7", 0, 0, false, "0"},
      {"-3", 0, 0, false, "0"},
  };
  // N numbers the unit names so each insert gets a distinct name.
  int N = 0;
  for (auto& P : Przypadki) {
    SCOPED_TRACE(P.Zapis);
    int Id = Wstaw("j" + std::to_string(N++), P.Zapis);
    auto E = Wczytana(Id);
    int M;
    char S;
    // Returns false for null and out-of-range values while still filling in clamped decimals and
    // mode: 5 and 4 read as 3, and -7 and -3 as 0.
    EXPECT_EQ(OdczytajPrecyzje(E->Query->FieldByName("Precyzja"), M, S), P.Poprawna);
    EXPECT_EQ(M, P.Miejsca);
    EXPECT_EQ(S, P.Sposob);
    EXPECT_EQ(E->GetPrecyzja(), P.Miejsca);
    EXPECT_EQ(E->GetSposobSprzedazy(), P.Sposob);
    // Saving writes the clamped value back, except that a null stays null.
    E->Zapisz();
    EXPECT_EQ(Precyzja(Id), P.PoZapisie);
  }
}

TEST_F(Jednostki, SettersReencodeWithTheOtherHalf) {
  auto E = TDmHLVWDBase::Utworz<TDmHLVJednostka>(M.get());
  TMField* P = E->Query->FieldByName("Precyzja");
  EXPECT_EQ(P->GetAsInteger(), 0);  // a new unit: whole units
  E->SetPrecyzja(3);
  EXPECT_EQ(P->GetAsInteger(), 3);
  E->SetSposobSprzedazy(1);  // halves whatever the decimals
  EXPECT_EQ(P->GetAsInteger(), -1);
  E->SetPrecyzja(2);  // the sale mode wins
  EXPECT_EQ(P->GetAsInteger(), -1);
  E->SetSposobSprzedazy(0);
  EXPECT_EQ(P->GetAsInteger(), 1);  // the decimals of halves
  E->SetPrecyzja(9);
  EXPECT_EQ(P->GetAsInteger(), 3);
  // ZapiszPrecyzje clamps -4 decimals to 0; with sale mode 2 the 3 decimals are ignored and -2 is
  // stored.
  ZapiszPrecyzje(P, -4, 0);
  EXPECT_EQ(P->GetAsInteger(), 0);
  ZapiszPrecyzje(P, 3, 2);
  EXPECT_EQ(P->GetAsInteger(), -2);
}

TEST_F(Jednostki, SavesWriteTheStatementsAndLogWithNameAndStoredValue) {
  auto E = TDmHLVWDBase::Utworz<TDmHLVJednostka>(M.get());
  E->SetNazwa("  kg ");
  E->SetSposobSprzedazy(2);
  Wyczysc();
  // The name is trimmed before it is written and logged, and the log text is the quoted name
  // followed by the stored value.
  int Id = E->Zapisz();
  EXPECT_EQ(Zapisy("JM"), std::vector<std::string>{"insert into JM (Nazwa, Precyzja)\r\nvalues ('kg', -2)"});
  EXPECT_EQ(TekstZmiany(141, Id), "'kg'/-2");
  auto L = Wczytana(Id);
  // On the loaded -2, SetPrecyzja(1) is ignored while the mode is 2. Clearing the mode then
  // encodes the two decimals the value already had, so 2 is stored.
  L->SetPrecyzja(1);
  L->SetSposobSprzedazy(0);
  Wyczysc();
  EXPECT_EQ(L->Zapisz(), Id);
  std::string I = std::to_string(Id);
  EXPECT_EQ(Zapisy("JM"),
            std::vector<std::string>{"update JM\r\nset Nazwa = 'kg',\r\n    Precyzja = 2\r\nwhere JMId = " + I});
  // The uniqueness check is the first statement opened and excludes the unit's own id.
  EXPECT_EQ(Otwarte.front(), "select JMId from JM where Nazwa = 'kg'\r\nand JMId <> " + I);
  EXPECT_EQ(TekstZmiany(143, Id), "'kg'/2");
}

TEST_F(Jednostki, NamesAreRequiredAndUniqueARenameToItselfPasses) {
  auto E = TDmHLVWDBase::Utworz<TDmHLVJednostka>(M.get());
  E->SetNazwa("  ");
  EXPECT_EQ(KodBledu([&] { E->Zapisz(); }), 2837);
  int Szt = Wstaw("szt", "0");
  E->SetNazwa("szt");
  EXPECT_EQ(KodBledu([&] { E->Zapisz(); }), 2838);
  auto S = Wczytana(Szt);
  // The trailing blank is trimmed, so renaming a unit to its own name passes.
  S->SetNazwa("szt ");
  EXPECT_EQ(S->Zapisz(), Szt);
  int Kg = Wstaw("kg", "3");
  auto K = Wczytana(Kg);
  K->SetNazwa("szt");
  EXPECT_EQ(KodBledu([&] { K->Zapisz(); }), 2838);
  // The refused rename leaves the row as it was. Only S's save wrote a change-log row, because
  // Wstaw bypasses the class.
  EXPECT_EQ(W.Scalar("select Nazwa from JM where JMId = " + std::to_string(Kg)), "kg");
  EXPECT_EQ(Liczba("select count(*) from Zmiana where Akcja in (141, 143)"), 1);
}

TEST_F(Jednostki, AUnitAProductUsesIsNotRemoved) {
  int Szt = Wstaw("szt", "0"), Kg = Wstaw("kg", "3");
  W.Sql->Exec("insert into Towar (Nazwa, JMId) values ('A', " + std::to_string(Szt) + ")");
  Wyczysc();
  // The refusal comes before any statement is executed and leaves no transaction open.
  EXPECT_EQ(KodBledu([&] { UsunJednostke(B, Szt); }), 2810);
  EXPECT_TRUE(Wykonane.empty());
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(Liczba("select count(*) from JM"), 2);
  UsunJednostke(B, Kg);
  EXPECT_EQ(Liczba("select count(*) from JM"), 1);
  EXPECT_EQ(Zmiany(142, Kg), 1);
  // Removal logs action 142 with an empty text.
  EXPECT_EQ(TekstZmiany(142, Kg), "");
}

struct ListaJednostek : Jednostki {
  std::unique_ptr<TDmHLVListaJednostek> L = TDmHLVWDBase::Utworz<TDmHLVListaJednostek>(false, M.get());
  // Each row as "name:decimals:shown step".
  std::string Wiersze() {
    L->Odswiez();
    std::string S;
    for (int I = 0; I < L->GetLiczbaElementow(); ++I) {
      L->SetPozycja(I);
      S += (I ? " " : "") + L->GetOpisBiezacego() + ":" + std::to_string(L->GetPrecyzja()) + ":" +
           L->Query->FieldByName("Precyzja")->GetDisplayText();
    }
    return S;
  }
};

TEST_F(ListaJednostek, RowsShowTheStepWithThreeDecimalsInTheLocaleAndSortByStoredValue) {
  // The expected strings use a comma, so the test stops early under any other decimal separator.
  ASSERT_EQ(FormatSettings.DecimalSeparator, ',');
  Wstaw("szt", "0");
  Wstaw("kg ", "3");
  Wstaw("para", "-1");
  Wstaw("m", "2");
  Wstaw("skrzynka", "-2");
  Wstaw("l", "1");
  Wstaw("pusta", "null");
  // Before sorting is chosen, the rows come in insertion order and "kg " is shown trimmed. The
  // shown step is ten to the minus decimals, 0,500 for mode 1 and 0,250 for mode 2, and a null
  // shows 1,000.
  EXPECT_EQ(Wiersze(), "szt:0:1,000 kg:3:0,001 para:1:0,500 m:2:0,010 skrzynka:2:0,250 l:1:0,100 pusta:0:1,000");
  std::string Pole = " precyzja";
  // CzyPoleSortowania trims the name and rewrites it in the field's own case.
  EXPECT_TRUE(L->CzyPoleSortowania(Pole));
  EXPECT_EQ(Pole, "Precyzja");
  L->SetPoleSortowania(Pole);
  // An empty precision first, as the other engines order nulls.
  EXPECT_EQ(Wiersze(), "pusta:0:1,000 skrzynka:2:0,250 para:1:0,500 szt:0:1,000 l:1:0,100 m:2:0,010 kg:3:0,001");
  // Ties are broken by Nazwa, then JMId.
  EXPECT_EQ(L->Query->SQLText(),
            "select JMId, Nazwa, Precyzja\r\nfrom JM\r\norder by Precyzja asc nulls first, Nazwa asc, JMId asc");
  L->SetSortowanieRosnace(false);
  L->Odswiez();
  EXPECT_EQ(L->GetOpisBiezacego(), "kg");
  L->SetPozycja(L->GetLiczbaElementow() - 1);
  EXPECT_EQ(L->GetOpisBiezacego(), "pusta");
  auto Byl = B->GetRodzajBazyDanych();
  // The database kind is switched only around ZbudujSQL and restored at once, so later statements
  // see the original kind; for MS SQL Server no nulls clause is written.
  hlvtest::StanBazy(B).RodzajBazyDanych() = rbdMSSQLServer;
  L->ZbudujSQL();
  hlvtest::StanBazy(B).RodzajBazyDanych() = Byl;
  EXPECT_EQ(L->Query->SQLText(), "select JMId, Nazwa, Precyzja\r\nfrom JM\r\norder by Precyzja desc, Nazwa asc, JMId asc");
  Pole = "Numer";
  // Numer is not a column of the list, so it is refused.
  EXPECT_FALSE(L->CzyPoleSortowania(Pole));
  Pole = "NAZWA";
  ASSERT_TRUE(L->CzyPoleSortowania(Pole));
  L->SetPoleSortowania(Pole);
  L->Odswiez();
  // Descending applies to the chosen field only; JMId stays ascending as the tie-break.
  EXPECT_EQ(L->Query->SQLText(), "select JMId, Nazwa, Precyzja\r\nfrom JM\r\norder by Nazwa desc, JMId asc");
}

}  // namespace
