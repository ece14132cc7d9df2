// The unit of measure card and list window on the real server, worked
// through the window test hands.
#include <gtest/gtest.h>

#include "backoffice/dictionaries/basic/Dhlvjm.h"
#include "backoffice/dictionaries/basic/Dhlvlijm.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/db/Uhlvdb.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::RekaKarty;
using hlvtest::RekaWykazu;

namespace {

// Answer codes for the queued message box replies, the Windows IDYES and IDNO values.
const int IDYES = 6, IDNO = 7;

// Fixture: three units are inserted into JM before each test, and a unit list object is built on
// the fixture's M. Members initialize in declaration order, so the rows exist before L is created.
struct OknaJednostek : ::testing::Test, hlvtest::SlownikiNaBazie {
  int Szt = Wstaw("szt", 0), Kg = Wstaw("kg", 3), Para = Wstaw("para", -1);
  std::unique_ptr<TDmHLVListaJednostek> L = TDmHLVWDBase::Utworz<TDmHLVListaJednostek>(false, M.get());
  // Inserts a unit by SQL and returns the JMId given back by the returning clause, parsed with
  // stoi.
  int Wstaw(const std::string& Nazwa, int Precyzja) {
    return std::stoi(W.Scalar("insert into JM (Nazwa, Precyzja) values ('" + Nazwa + "', " +
                              std::to_string(Precyzja) + ") returning JMId"));
  }
  // Reads the stored precision of one unit, so saves are checked in the database rather than in
  // the window.
  int Precyzja(int Id) { return std::stoi(W.Scalar("select Precyzja from JM where JMId = " + std::to_string(Id))); }
};

TEST_F(OknaJednostek, TheListShowsStepsAndTheCardStoresEachItemsValue) {
  // Grants right 1; the second test shows the list and card read-only when it is off.
  hlvtest::StanBazy(B).Uprawnienia().set(1);
  hlvtest::WykazZKontrolkami([&](RekaWykazu& R, RekaKarty& O) {
    EXPECT_EQ(O.Tytul(), "Jednostki miary / znaleziono: 3");
    // Rows sort by name as kg, para, szt, so column 1 shows kg's precision 3 as 0,001 and para's
    // -1 as 0,500.
    EXPECT_EQ(R.Kolumny(), "Nazwa^ Precyzja");  // kg, para, szt
    EXPECT_EQ(R.Komorka(1, 0), "0,001");
    EXPECT_EQ(R.Komorka(1, 1), "0,500");
    EXPECT_EQ(R.Komorka(1, 2), "1,000");
    EXPECT_FALSE(R.Widoczny("Kontekst"));
    EXPECT_TRUE(R.Wlaczony("Ins"));
    EXPECT_TRUE(R.ZrzutPng("jednostki_wykaz.png"));

    // Each item stores its own value whatever the unit had; the list shows it after the save.
    struct {
      int Pozycja, Wartosc;
      const char* Krok;
    } Wybory[] = {{3, 1, "0,100"}, {1, -1, "0,500"}, {0, -2, "0,250"}, {5, 3, "0,001"}, {2, 0, "1,000"}};
    for (auto& Wb : Wybory) {
      SCOPED_TRACE(Wb.Pozycja);
      // The card body runs when Szczegoly is clicked below on row 0, which is kg, hence kg's id in
      // the title.
      hlvtest::KartaSlownika([&](RekaKarty& K) {
        EXPECT_EQ(K.Tytul(), "Jednostka miary [" + std::to_string(Kg) + "]");
        EXPECT_EQ(K.Pozycje("CbPrecyzja"), "1, sprzedaż na ćwiartki|1, sprzedaż na połówki|1|0.1|0.01|0.001");
        K.Wybierz("CbPrecyzja", Wb.Pozycja);
        // Yes is queued before OK because the save asks a question first.
        hlvtest::OdpowiedzKomunikatowi(IDYES);
        K.Klik("OK");
      });
      R.Ustaw(0);
      R.Klik("Szczegoly");
      EXPECT_EQ(Precyzja(Kg), Wb.Wartosc);
      EXPECT_EQ(R.Komorka(1, 0), Wb.Krok);
    }
    // The card shows the item of the stored value.
    hlvtest::KartaSlownika([&](RekaKarty& K) {
      // Opened on row 1, para, whose stored -1 selects the halves item.
      EXPECT_EQ(K.Tekst("CbPrecyzja"), "1, sprzedaż na połówki");
      EXPECT_EQ(K.Tekst("EdNazwa"), "para");
      EXPECT_TRUE(K.ZrzutPng("jednostka_karta.png"));
    });
    R.Ustaw(1);
    R.Klik("Szczegoly");

    // A unit a product uses is refused after the question; No asks only.
    W.Sql->Exec("insert into Towar (Nazwa, JMId) values ('A', " + std::to_string(Szt) + ")");
    // Product A now uses szt, which is row 2 in name order.
    R.Ustaw(2);
    // With No the delete only asks; the log entry holds caption, text and a flag value separated
    // by bars.
    hlvtest::OdpowiedzKomunikatowi(IDNO);
    R.Klik("Del");
    EXPECT_EQ(hlvtest::Komunikaty().back(), "Jednostki miary|Czy na pewno chcesz usunąć tą jednostkę miary ?|292");
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    // With Yes the delete fails with error 2810 because a product uses the unit; the count after
    // the window confirms all three units stay.
    EXPECT_EQ(hlvtest::KodBledu([&] { R.Klik("Del"); }), 2810);
  });
  // Runs the window, which plays the hand queued above.
  L->PokazWykaz();
  EXPECT_EQ(Liczba("select count(*) from JM"), 3);
}

// For both settings the window stays read-only: without right 1 and with no flags, and with right
// 1 while the head office flag ZarzTowK is set.
TEST_F(OknaJednostek, TheHeadOfficeManagingProductsOrNoRightLeavesEverythingReadOnly) {
  for (bool Prawo : {false, true}) {
    SCOPED_TRACE(Prawo);
    hlvtest::StanBazy(B).Uprawnienia().set(1, Prawo);
    Centrala->Flagi = Prawo ? std::set<std::string>{"ZarzTowK"} : std::set<std::string>{};
    hlvtest::Wykaz([&](RekaWykazu& R) {
      EXPECT_FALSE(R.Wlaczony("Ins"));
      EXPECT_FALSE(R.Wlaczony("Del"));
      hlvtest::KartaSlownika([&](RekaKarty& K) {
        EXPECT_FALSE(K.Wlaczona("EdNazwa"));
        EXPECT_FALSE(K.Wlaczona("CbPrecyzja"));
        EXPECT_FALSE(K.PrzyciskWlaczony("OK"));
      });
      R.Ustaw(0);
      R.Klik("Szczegoly");
    });
    L->PokazWykaz();
  }
  // Picking one unit.
  hlvtest::WykazZKontrolkami([&](RekaWykazu& R, RekaKarty& O) {
    EXPECT_EQ(O.Tytul(), "Wybierz jednostkę miary / znaleziono: 3");
    R.Ustaw(1);
    R.Klik("OK");
  });
  int P, Id;
  // Opens the pick window played above; row 1 is para, so para's id comes back.
  EXPECT_TRUE(L->WybierzJeden(&P, &Id));
  EXPECT_EQ(Id, Para);
}

}  // namespace
