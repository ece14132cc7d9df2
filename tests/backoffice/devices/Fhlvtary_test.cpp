/*
 * Tests the tare choice for a goods item. The list of tares comes from the Opis2 column of Towar,
 * as chosen by configuration parameter 144. A single value is taken without a window, several
 * values are offered in one, and bad entries raise. The fixture adds goods item 1 and sets the
 * parameter to 2, and Lista rewrites that item's list before each case.
 */
#include <gtest/gtest.h>

#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qelerror.h"
#include "tests/backoffice/devices/UrzadzeniaOknaTestUtil.h"
#include "tests/backoffice/devices/UrzadzeniaTestUtil.h"

using namespace hlvtest;

// From backoffice/devices/Fhlvtary.h, whose window headers cannot share this
// unit with the database fixture's ODBC headers.
bool WybierzTare(TDmHLVWDWykazy* wykazy, int towId, long double& tara);

namespace {

struct WyborTary : ::testing::Test, UrzadzeniaNaBazie {
  WyborTary() {
    W.Sql->Exec("insert into Towar (TowId, Nazwa, Opis2) overriding system value values (1, 'Ser', '')");
    M->ParametrKonfiguracji(144, true)->SetAsInteger(2);
  }
  void Lista(const std::string& lista) { W.Sql->Exec("update Towar set Opis2 = '" + lista + "' where TowId = 1"); }
};

TEST_F(WyborTary, NoListOrOneValueNeedsNoWindow) {
  struct {
    int Parametr;
    const char* Lista;
    int Towar;
    long double Tara;
  } Przypadki[] = {
      {0, "0,3", 1, 0},     {5, "0,3", 1, 0},    {2, "", 1, 0},       {2, "   ", 1, 0},
      {2, "0,3", 77, 0},    {2, "0,25", 1, 0.25L}, {2, " 1.5 ", 1, 1.5L}, {2, "0,1236", 1, 0.124L},
  };
  for (auto& P : Przypadki) {
    M->ParametrKonfiguracji(144, true)->SetAsInteger(P.Parametr);
    Lista(P.Lista);
    // Wyczysc empties the record of queries before each case, so only this case's queries are
    // compared below.
    Wyczysc();
    long double Tara = -1;
    EXPECT_TRUE(WybierzTare(M.get(), P.Towar, Tara)) << P.Lista;
    EXPECT_NEAR(double(Tara), double(P.Tara), 1e-12) << P.Lista;
    // Only a column 1..4 is asked for, and only it.
    if (P.Parametr < 1 || P.Parametr > 4)
      EXPECT_TRUE(Otwarte.empty());
    else
      EXPECT_EQ(Otwarte, std::vector<std::string>{"select Opis2 from Towar where TowId = " + std::to_string(P.Towar)});
  }
}

TEST_F(WyborTary, SeveralValuesArePickedInTheWindow) {
  Lista("0.1;0,25;2");
  TWidokTar Widok;
  // Row 1, the second value 0,25, is picked; the rows show three decimals, and the edit values use
  // the shortest form.
  ZaplanujWyborTary(1, &Widok);
  long double Tara = -1;
  EXPECT_TRUE(WybierzTare(M.get(), 1, Tara));
  EXPECT_NEAR(double(Tara), 0.25, 1e-12);
  EXPECT_EQ(Widok.Wiersze, (std::vector<std::string>{"0,100", "0,250", "2,000"}));
  EXPECT_EQ(Widok.DoEdycji, (std::vector<std::string>{"0,1", "0,25", "2"}));
  EXPECT_EQ(Widok.Biezacy, 0);

  TWidokTar Drugi;
  // A row of -1 plans a cancelled pick.
  ZaplanujWyborTary(-1, &Drugi);
  Tara = 7;
  EXPECT_FALSE(WybierzTare(M.get(), 1, Tara));
  EXPECT_EQ(Tara, 7) << "a cancelled pick leaves the tare as it was";
}

TEST_F(WyborTary, AnEntryThatIsNoNumberRaisesAndSetsNothing) {
  struct {
    const char* Lista;
    const char* Blad;
  } Przypadki[] = {{"0,1;", "Błąd wprowadzania wartości liczbowej"},
                   {";0,1", "Błąd wprowadzania wartości liczbowej"},
                   {"0,1;;0,2", "Błąd wprowadzania wartości liczbowej"},
                   {"0,1;abc", "Błąd wprowadzania wartości liczbowej"},
                   {"-0,1", "Wprowadzona wartość liczbowa jest ujemna"}};
  for (auto& P : Przypadki) {
    Lista(P.Lista);
    long double Tara = 7;
    try {
      WybierzTare(M.get(), 1, Tara);
      ADD_FAILURE() << P.Lista;
    } catch (const std::exception& E) {
      // Any exception is converted to the system's kind so that its chain of messages can be
      // searched.
      std::unique_ptr<EMException> Blad(EMException::ToEMException(&E));
      EXPECT_NE(Blad->ChainText().find(P.Blad), std::string::npos) << P.Lista << ": " << Blad->ChainText();
    }
    EXPECT_EQ(Tara, 7) << P.Lista;
  }
}

}  // namespace
