// Cloning marked product cards into transfer templates, from the product
// list's group operations, with the libraries registered as the program
// registers them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/Dhlvslow.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/documents/Dhlvwzor.h"
#include "library/controls/Cfgparam.h"
#include "platform/rtl/DateTime.h"
#include "tests/backoffice/db/LoginScript.h"
#include "tests/backoffice/db/MessageBoxAnswers.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/ListaTowarowTestUtil.h"
#include "tests/backoffice/documents/OknaTowarowDokTestUtil.h"
#include "tests/support/TestEnv.h"

namespace {

struct Klonowanie : ::testing::Test, hlvtest::SlownikiNaBazie {
  hlvtest::TempDir Dir;
  std::unique_ptr<TDmHLVListaTowarow> L;
  Klonowanie() {
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
    HLVZarejestrujSlowniki();
    HLVZarejestrujDokumenty();
    hlvtest::WczytajListeTowarow(*this);
    hlvtest::ListaTowarowBezDrzewka();
    hlvtest::StanBazy(B).Uprawnienia().reset();
    for (int N : {11, 12, 24}) hlvtest::StanBazy(B).Uprawnienia().set(N);
    M->ParametrKonfiguracji(64, true)->SetAsString("K-");
    L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, M.get());
    L->FRodzajOkna = 1;
  }
  ~Klonowanie() override {
    L.reset();
    unsetenv("HLV_REGISTRY_USER");
  }
  // Marks the products in the window, presses OK and takes the cloning item
  // with the percent (< 0: the dialog cancelled) and the administrator's
  // password; the menu's lines go to Menu.
  void Klonuj(std::vector<int> Towary, int Procent, std::vector<std::string>* Menu = nullptr) {
    std::vector<std::string> Linie;
    hlvtest::ZOknemTowarow(L.get(), 5, [&](hlvtest::OknoTowarow& O) {
      for (int Id : Towary) O.Zaznacz(Id);
      hlvtest::OdpowiedzMenu("PMIAkcjaGrupowaKlonowanie", &Linie);
      hlvtest::OdpowiedzKlonowaniu(Procent);
      if (Procent >= 0) hlvtest::AnswerServicePasswordWindow({""});
      hlvtest::ProwadzPostep();
      if (Procent >= 0) hlvtest::AnswerMessageBox(1);
      O.Klik("OK");
      // The run may end before its window shows.
      hlvtest::BezOdpowiedziOkien();
    });
    if (Menu) *Menu = Linie;
  }
  std::string Tekst(const std::string& Sql) { return W.Scalar(Sql); }
};

// Each marked product not yet cloned gets a clone card (the name with the
// prefix, a code of its own, a new CKU where the source has one, the price
// less the percent) and a transfer template of the source out and the clone
// in, both cards linked to it by a note of order 23.
TEST_F(Klonowanie, MarkedProductsGetACloneCardAndATransferTemplate) {
  W.Sql->Exec("insert into Notatki (TowId, Kolejnosc, Tekst, KoniecLinii) values (2, 23, '77', 0)");
  const int Przed = Liczba("select count(*) from Towar");
  std::vector<std::string> Menu;
  Klonuj({1, 2, 4}, 10, &Menu);
  EXPECT_NE(std::find(Menu.begin(), Menu.end(), "K&lonowanie kartotek do wzorców przesunięć|+|+"), Menu.end());
  EXPECT_EQ(hlvtest::LastMessageBoxText(), "Operacja zakończona pomyślnie");
  ASSERT_EQ(Liczba("select count(*) from Towar"), Przed + 2);
  const std::string Chleb = "(select TowId from Towar where Nazwa = 'K-Chleb razowy')";
  const std::string Zurek = "(select TowId from Towar where Nazwa like 'K-%urek%')";
  // 10% off, then the margin table's rounding of the gross price: 3.20 less
  // 10% is 3.02 gross at 5%, 4.50 less 10% is 4.98 gross at 23%.
  EXPECT_EQ(Tekst("select CenaDet::numeric(10,4)::text from Towar where TowId = " + Chleb), "2.8762");
  EXPECT_EQ(Tekst("select CenaDet::numeric(10,4)::text from Towar where TowId = " + Zurek), "4.0488");
  EXPECT_EQ(Liczba("select count(*) from Towar where TowId = " + Chleb + " and CKU <> '' and CKU <> 'C1'"), 1);
  EXPECT_EQ(Liczba("select count(*) from Towar where TowId = " + Zurek + " and Trim(CKU) = ''"), 1);
  EXPECT_EQ(Liczba("select count(distinct Kod) from Towar where Kod <> '' and TowId in (1, 4, " + Chleb + ", " +
                   Zurek + ")"),
            4);
  // Templates of kind 1 with the percent, the source out on the first line, the
  // clone in on the second.
  for (const auto& [Zrodlo, Klon, Nazwa] :
       {std::tuple{std::string("1"), Chleb, std::string("= 'K-Chleb razowy'")},
        {std::string("4"), Zurek, std::string("like 'K-%urek%'")}}) {
    const std::string WzId = Tekst("select Tekst from Notatki where Kolejnosc = 23 and TowId = " + Zrodlo);
    EXPECT_EQ(Tekst("select Tekst from Notatki where Kolejnosc = 23 and TowId = " + Klon), WzId) << Nazwa;
    EXPECT_EQ(Liczba("select count(*) from Wzorzec where TypWzorca = 1 and Param1 = 10 and WzId = " + WzId +
                     " and Nazwa " + Nazwa),
              1)
        << Nazwa;
    EXPECT_EQ(Liczba("select count(*) from PozWz where WzId = " + WzId + " and Kolejnosc = 1 and TowId = " +
                     Zrodlo + " and coalesce(IloscPlus, 0) = 0 and IloscMinus = 1"),
              1)
        << Nazwa;
    EXPECT_EQ(Liczba("select count(*) from PozWz where WzId = " + WzId + " and Kolejnosc = 2 and TowId = " + Klon +
                     " and IloscPlus = 1 and coalesce(IloscMinus, 0) = 0"),
              1)
        << Nazwa;
  }
  // The already linked product was left alone.
  EXPECT_EQ(Liczba("select count(*) from Notatki where TowId = 2"), 1);
  EXPECT_EQ(Liczba("select count(*) from Wzorzec"), 2);
}

// A template name already taken gives way to a numbered one; a second
// cloning of the same products does nothing, and a cancelled dialog neither.
TEST_F(Klonowanie, TakenTemplateNamesAreNumberedAndClonedProductsAreSkipped) {
  W.Sql->Exec("insert into Wzorzec (Nazwa, TypWzorca) values ('K-Chleb razowy', 1)");
  Klonuj({1}, 0);
  EXPECT_EQ(Liczba("select count(*) from Wzorzec where Nazwa = 'K-Chleb razow1' and TypWzorca = 1"), 1);
  const int Towarow = Liczba("select count(*) from Towar");
  Klonuj({1}, 0);
  EXPECT_EQ(Liczba("select count(*) from Towar"), Towarow);
  Klonuj({5}, -1);
  EXPECT_EQ(Liczba("select count(*) from Towar"), Towarow);
  EXPECT_EQ(Liczba("select count(*) from Wzorzec"), 2);
}

// The first product's clone loses to another workstation at its last
// statements (SQL state 40001, raised by the server the first time only): it
// runs again whole, and each product is cloned once, with codes of its own.
TEST_F(Klonowanie, ACloneThatLostRunsAgainWhole) {
  W.Sql->Exec(
      "create sequence Proby;"
      "create function przegraj() returns trigger language plpgsql as $$begin"
      " if nextval('Proby') = 1 then"
      "  raise exception 'could not serialize access' using errcode = '40001'; end if;"
      " return new; end$$;"
      "create trigger przegraj before insert on Notatki for each row execute function przegraj()");
  const int Przed = Liczba("select count(*) from Towar");
  Klonuj({1, 4}, 10);
  EXPECT_EQ(hlvtest::LastMessageBoxText(), "Operacja zakończona pomyślnie");
  EXPECT_GT(Liczba("select last_value from Proby"), 4);
  EXPECT_EQ(Liczba("select count(*) from Towar"), Przed + 2);
  EXPECT_EQ(Liczba("select count(*) from Wzorzec"), 2);
  EXPECT_EQ(Liczba("select count(*) from PozWz"), 4);
  EXPECT_EQ(Liczba("select count(*) from Notatki where Kolejnosc = 23"), 4);
  EXPECT_EQ(Liczba("select count(distinct Kod) from Towar where Kod <> ''"),
            Liczba("select count(*) from Towar where Kod <> ''"));
}

// Without the right to edit templates the item is offered but disabled.
TEST_F(Klonowanie, WithoutTheTemplateRightTheItemIsDisabled) {
  hlvtest::StanBazy(B).Uprawnienia().reset(24);
  std::vector<std::string> Menu;
  hlvtest::ZOknemTowarow(L.get(), 5, [&](hlvtest::OknoTowarow& O) {
    O.Zaznacz(1);
    hlvtest::OdpowiedzMenu("", &Menu);
    O.Klik("OK");
  });
  EXPECT_NE(std::find(Menu.begin(), Menu.end(), "K&lonowanie kartotek do wzorców przesunięć|+|-"), Menu.end());
}

}  // namespace
