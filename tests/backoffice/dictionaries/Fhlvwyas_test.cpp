// The assortment card and list window on the real server, worked through
// the window test hands.
#include <gtest/gtest.h>

#include "backoffice/dictionaries/basic/Dhlvasor.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/parameters/Dhlvlikt.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/db/Uhlvdb.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::KodBledu;
using hlvtest::RekaKarty;
using hlvtest::RekaWykazu;

namespace {

const int IDYES = 6, IDNO = 7;

struct OknaAsortymentow : ::testing::Test, hlvtest::SlownikiNaBazie {
  // Napoje (margin 0.25) and Soki (margin null) are inserted by member initializers, which run
  // after the base in declaration order. Both ids therefore exist when the constructor makes Soki
  // a child of Napoje, through a TREE_PARENT row whose Sciezka holds the parent's id.
  int Napoje = Wstaw("Napoje", "0.25"), Soki = Wstaw("Soki", "null");
  OknaAsortymentow() {
    // Without permission bit 7 the card's fields and OK are disabled, as the category test shows.
    hlvtest::StanBazy(B).Uprawnienia().set(7);
    W.Sql->Exec("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1052, " + std::to_string(Soki) +
                ", 'TREE_PARENT', '" + std::to_string(Napoje) + "')");
    Param(1, 0);  // margins "w 100"
  }
  void Param(short Nr, int Wartosc) { M->ParametrKonfiguracji(Nr, true)->SetAsInteger(Wartosc); }
  int Wstaw(const std::string& Nazwa, const std::string& Marza) {
    // The margin goes in as SQL text, so "null" stores NULL; the returning clause yields the new
    // AsId.
    return std::stoi(W.Scalar("insert into Asort (Nazwa, Marza, OpcjaMarzy) values ('" + Nazwa + "', " + Marza +
                              ", 0) returning AsId"));
  }
  // A fresh element loaded from the database, used to read back what a saved card wrote.
  std::unique_ptr<TDmHLVAsortyment> Wczytany(int Id) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVAsortyment>(M.get());
    E->Wczytaj(Id);
    return E;
  }
};

TEST_F(OknaAsortymentow, ModifierEditorsShowPercentsTakeTypedOnesAndRefuseOutOfRange) {
  auto E = Wczytany(Napoje);
  hlvtest::KartaSlownika([&](RekaKarty& K) {
    EXPECT_EQ(K.Tytul(), "Asortyment [" + std::to_string(Napoje) + "]");
    EXPECT_EQ(K.Tekst("LblRodzic"), "To jest jeden z głównych asortymentów.");
    EXPECT_FALSE(K.Widoczna("EdRodzic"));
    // The stored 0.25 shows as "25,00" and edits as "25".
    EXPECT_EQ(K.Tekst("MEdMarza"), "25,00");
    EXPECT_EQ(K.TekstEdycji("MEdMarza"), "25");
    EXPECT_EQ(K.Tekst("MEdHurtRabat"), "");  // 0 shows empty
    EXPECT_EQ(K.Tekst("LblHurtRabat"), "Domyślny rabat hurtowy:");
    K.Wpisz("MEdMarza", "12,5");
    // Typed percents use a decimal comma and are stored as fractions: "12,5" becomes 0.125.
    EXPECT_EQ(E->GetMarza(), 0.125L);
    EXPECT_EQ(K.Tekst("MEdMarza"), "12,50");
    EXPECT_EQ(KodBledu([&] { K.Wpisz("MEdMarza", "100"); }), 2402);  // "w 100": at most 99.99 %
    // The refused value leaves the stored margin unchanged.
    EXPECT_EQ(E->GetMarza(), 0.125L);
    K.Wpisz("MEdMarza", "-5");  // parsed, stored as 0 by the element
    EXPECT_EQ(E->GetMarza(), 0.0L);
    K.Wpisz("MEdNocNarzut", "7");
    // A lone space empties the field, which stores 0.
    K.Wpisz("MEdNocNarzut", " ");
    EXPECT_EQ(E->GetNocNarzut(), 0.0L);
    K.Wpisz("MEdHurtRabat", "3");
    EXPECT_EQ(E->GetHurtRabat(), 0.03L);
    EXPECT_TRUE(K.ZrzutPng("asortyment_karta.png"));
    // Queued for the question the OK click raises. Edytuj then returns true, and the fresh load
    // shows the wholesale value 0.03 saved.
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    K.Klik("OK");
  });
  EXPECT_TRUE(E->Edytuj());
  EXPECT_EQ(Wczytany(Napoje)->GetHurtRabat(), 0.03L);
}

TEST_F(OknaAsortymentow, AChildShowsItsParentAndWholesaleAndNightModifiersCanBeMargins) {
  // Setting config 4 to 1 turns ModyfikatoryJakoMarze on, and the wholesale and night labels
  // switch to margins.
  Param(4, 1);
  auto E = Wczytany(Soki);
  ASSERT_TRUE(E->ModyfikatoryJakoMarze);
  hlvtest::KartaSlownika([&](RekaKarty& K) {
    EXPECT_EQ(K.Tekst("LblRodzic"), "W asortymencie:");
    EXPECT_EQ(K.Tekst("EdRodzic"), "Napoje");
    EXPECT_EQ(K.Tekst("LblHurtRabat"), "Domyślna marża hurtowa:");
    EXPECT_EQ(K.Tekst("LblNocNarzut"), "Domyślna marża nocna:");
    K.Wpisz("MEdHurtRabat", "20");
    EXPECT_EQ(E->GetHurtRabatJakoMarza(), 0.2L);
  });
  E->Edytuj();
  // A new element that was never loaded opens under the new-card title, with a parent caption
  // different from that of a stored main assortment.
  auto N = TDmHLVWDBase::Utworz<TDmHLVAsortyment>(M.get());
  hlvtest::KartaSlownika([&](RekaKarty& K) {
    EXPECT_EQ(K.Tytul(), "Nowy asortyment");
    EXPECT_EQ(K.Tekst("LblRodzic"), "To będzie jeden z głównych asortymentów.");
  });
  N->Edytuj();
}

TEST_F(OknaAsortymentow, CategoryAssignmentIsKeptUntilTheCardIsSavedAndOnlyLookedAtWithoutTheRight) {
  W.Sql->Exec("insert into Kategoria (Nazwa) values ('K1'), ('K2')");
  Param(61, 1);
  auto E = Wczytany(Napoje);
  hlvtest::KartaSlownika([&](RekaKarty& K) {
    EXPECT_TRUE(K.Wlaczona("SbPrzydzialKategorii"));
    // The first list handler confirms without changes and gives no message; the second checks row
    // 1 and confirms.
    hlvtest::Wykaz([](RekaWykazu& R) { R.Klik("OK"); });  // nothing changed: no message
    EXPECT_TRUE(K.Klik("PrzydzialKategorii"));
    hlvtest::Wykaz([](RekaWykazu& R) {
      R.Zaznacz(1);
      R.Klik("OK");
    });
    EXPECT_TRUE(K.Klik("PrzydzialKategorii"));
  });
  // The card handler ends without OK, so the card closes cancelled. Exactly one message about the
  // unsaved assignment appears during Edytuj, answered by the queued 1.
  size_t Przed = hlvtest::Komunikaty().size();
  hlvtest::OdpowiedzKomunikatowi(1);
  E->Edytuj();
  auto Widziane = hlvtest::Komunikaty();
  ASSERT_EQ(Widziane.size(), Przed + 1);
  EXPECT_EQ(Widziane.back(),
            "Zmiany jeszcze nie zatwierdzone|Zmodyfikowano przydział kategorii do asortymentu.\r\nZmiany zostaną "
            "zapisane do bazy dopiero po zatwierdzeniu karty asortymentu.\r\n|64");
  EXPECT_EQ(Liczba("select count(*) from Przydzial"), 0);  // cancelled card: nothing written

  // Without bit 7 the fields and OK are disabled and the shortcut does nothing, but the button
  // still opens the list for viewing. A change made there is reported and dropped, leaving no
  // categories.
  hlvtest::StanBazy(B).Uprawnienia().reset(7);
  auto C = Wczytany(Napoje);
  hlvtest::KartaSlownika([&](RekaKarty& K) {
    EXPECT_FALSE(K.Wlaczona("EdNazwa"));
    EXPECT_FALSE(K.Wlaczona("MEdMarza"));
    EXPECT_FALSE(K.PrzyciskWlaczony("OK"));
    EXPECT_FALSE(K.Klik("PrzydzialKategorii"));
    hlvtest::Wykaz([](RekaWykazu& R) {
      R.Zaznacz(0);
      R.Klik("OK");
    });
    hlvtest::OdpowiedzKomunikatowi(1);
    K.Nacisnij("SbPrzydzialKategorii");
    EXPECT_EQ(hlvtest::Komunikaty().back(),
              "Brak uprawnień|Nie modyfikowano przydziału kategorii do asortymentu.\r\nLista kategorii była "
              "wyświetlona tylko do wglądu.|64");
    K.Klik("Anuluj");
  });
  C->Edytuj();
  TQelSetOfIntegers Kategorie(10);
  C->GetPrzydzialKategorii()->PobierzKategorie(Kategorie);
  EXPECT_EQ(Kategorie.GetCount(), 0);
}

TEST_F(OknaAsortymentow, WithoutTheAssignmentSettingCtrlKDoesNothing) {
  // With config 61 at 0, the button, its label and the shortcut are all off.
  Param(61, 0);
  auto E = Wczytany(Napoje);
  hlvtest::KartaSlownika([&](RekaKarty& K) {
    EXPECT_FALSE(K.Wlaczona("SbPrzydzialKategorii"));
    EXPECT_FALSE(K.Wlaczona("LblPrzydzialKategorii"));
    EXPECT_FALSE(K.Klik("PrzydzialKategorii"));
  });
  E->Edytuj();
}

TEST_F(OknaAsortymentow, TheListWindowAsksBeforeRemovingAndRefusesWhenTheHeadOfficeManagesProducts) {
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaAsortymentow>(false, M.get());
  hlvtest::OtwartyWykazListy(L.get(), 3, [&](RekaWykazu& R, RekaKarty& O) {
    EXPECT_EQ(O.Tytul(), "Wybierz asortymenty / znaleziono: 2");
    EXPECT_EQ(R.Kolumny(), "Nazwa^");
    EXPECT_TRUE(R.Wlaczony("Ins"));
    EXPECT_TRUE(R.ZrzutPng("asortymenty_wykaz.png"));
    R.Ustaw(1);
    hlvtest::OdpowiedzKomunikatowi(IDNO);
    // IDNO answers the removal question, so both assortments remain.
    R.Klik("Del");
    EXPECT_EQ(hlvtest::Komunikaty().back(), "Asortymenty|Czy na pewno chcesz usunąć ten asortyment ?|292");
    // Setting the head office flag while the window is open disables Ins and Del at once.
    Centrala->Flagi = {"ZarzTowK"};
    EXPECT_FALSE(R.Wlaczony("Ins"));
    EXPECT_FALSE(R.Wlaczony("Del"));
  });
  EXPECT_EQ(Liczba("select count(*) from Asort"), 2);
}

}  // namespace
