/*
 * Tests how Edytuj runs the element card on the test database: each test scripts the card through
 * Karta and Reka, answers the save question, then checks the result, the TestElem rows, the
 * transaction state and the questions asked. TElementZKarta builds the card bound to its name,
 * with switches for editing and icons.
 */
#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvelem.h"
#include "platform/registry/Registry.h"
#include "tests/backoffice/framework/ElemTestUtil.h"
#include "tests/backoffice/framework/KartaTestUtil.h"

using hlvtest::Karta;
using hlvtest::OdpowiedzNaPytanie;
using hlvtest::Reka;
using hlvtest::TTestElement;

namespace {

// The Windows message-box answers for Yes and No, and the virtual-key codes of F2 and Esc.
constexpr int IDYES_ = 6, IDNO_ = 7;
constexpr unsigned short F2 = 0x71, Esc = 0x1B;

// The test element edited on the test card.
struct TElementZKarta : TTestElement {
  HLV_CLASS(TElementZKarta, TTestElement)
 public:
  using TTestElement::TTestElement;
  // Read when the card is built, so tests set them before calling Edytuj.
  bool MozeEdytowac = true;
  int Ikona = -1, Nakladka = -1;
  TFmHLVFormularzElementu* UtworzFormularz() override {
    return hlvtest::UtworzKarteTestowa(
        this, [this] { return GetNazwa(); }, [this](const std::string& N) { SetNazwa(N); }, MozeEdytowac, Ikona,
        Nakladka);
  }
};

struct KartaElementu : ::testing::Test, hlvtest::ElementyNaBazie {
  std::unique_ptr<TElementZKarta> E = TDmHLVWDBase::Utworz<TElementZKarta>(M.get());
  // The count of questions asked before the test, so PytaniaOZapis returns only this test's
  // questions.
  size_t Pytania = hlvtest::IlePytan();
  int Wiersze() { return W.Count("select count(*) from TestElem"); }
  std::vector<std::string> PytaniaOZapis() {
    std::vector<std::string> T;
    for (size_t I = Pytania; I < hlvtest::IlePytan(); ++I) T.push_back(hlvtest::Pytanie(I));
    return T;
  }
};

TEST_F(KartaElementu, NoToTheSaveQuestionWritesNothingAndKeepsTheCardOpen) {
  int Wynik = -1;
  Karta([&](Reka& K) {
    K.Wpisz("Nowy");
    OdpowiedzNaPytanie(IDNO_);
    EXPECT_TRUE(K.Klik("OK"));
    // Refusing the save leaves ModalResult at 0, so the card stays open.
    Wynik = K.ModalResult();
    EXPECT_EQ(K.Pole(), "Nowy");  // taken into the element, shown again
    EXPECT_TRUE(K.Klik("Anuluj"));
  });
  EXPECT_FALSE(E->Edytuj());
  EXPECT_EQ(Wynik, 0);
  EXPECT_EQ(Wiersze(), 0);
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(PytaniaOZapis(), (std::vector<std::string>{"Czy na pewno zapisać ? / Nowy element"}));
}

TEST_F(KartaElementu, YesSavesInItsOwnTransactionAndClosesWithOK) {
  Karta([&](Reka& K) {
    K.Wpisz("Zapisany");
    OdpowiedzNaPytanie(IDYES_);
    // F2 saves and closes like OK.
    K.Klawisz(F2);
  });
  EXPECT_TRUE(E->Edytuj());
  EXPECT_EQ(W.Scalar("select Nazwa from TestElem"), "Zapisany");
  EXPECT_FALSE(B->GetCzyWTransakcji());
  // The card's placement went under "Formularze\".
  TRegistry R;
  EXPECT_TRUE(R.OpenKeyReadOnly("SOFTWARE\\DRAVIK\\HLVWin\\Formularze\\Test"));
  EXPECT_TRUE(R.ValueExists("Left"));
}

TEST_F(KartaElementu, ApplyThenCancelReturnsTrueAndKeepsTheCardOpenBetween) {
  bool BylNowy = false, Otwarta = false;
  std::string Tytul;
  Karta([&](Reka& K) {
    K.Wpisz("Tylko zapis");
    EXPECT_TRUE(K.Wlaczony("Zastosuj"));
    OdpowiedzNaPytanie(IDYES_);
    EXPECT_TRUE(K.Klik("Zastosuj"));
    // After Apply the card is still open and titled with the stored element's Id; the later Cancel
    // still returns true because a save took place.
    Otwarta = K.ModalResult() == 0;
    BylNowy = K.BylNowy();
    Tytul = K.Tytul();  // shows the stored element
    EXPECT_TRUE(K.Klik("Anuluj"));
  });
  EXPECT_TRUE(E->Edytuj());
  EXPECT_TRUE(Otwarta);
  EXPECT_TRUE(BylNowy);
  EXPECT_FALSE(E->CzyNowy());
  EXPECT_EQ(Tytul, "Element [" + std::to_string(E->GetId()) + "]");
  EXPECT_EQ(Wiersze(), 1);
}

TEST_F(KartaElementu, NeverSavedCancelReturnsFalse) {
  Karta([&](Reka& K) {
    K.Wpisz("Porzucony");
    // Copies the field into the element without saving, so Cancel asks nothing and returns false.
    K.KontrolkiDoDanych();
    EXPECT_TRUE(K.Klik("Anuluj"));
  });
  EXPECT_FALSE(E->Edytuj());
  EXPECT_EQ(Wiersze(), 0);
  EXPECT_TRUE(PytaniaOZapis().empty());
}

TEST_F(KartaElementu, CardThatCannotEditHasF2DisabledAndDoingNothing) {
  E->MozeEdytowac = false;
  Karta([&](Reka& K) {
    EXPECT_FALSE(K.Wlaczony("OK"));
    EXPECT_FALSE(K.Wlaczony("Zastosuj"));
    EXPECT_FALSE(K.Klik("OK"));
    EXPECT_FALSE(K.Klik("Zastosuj"));
    K.Klawisz(F2);
    K.Klawisz(F2, true);
    EXPECT_EQ(K.ModalResult(), 0);
    K.Klawisz(Esc);
    // Esc still closes the card, with result 2, though nothing can be saved.
    EXPECT_EQ(K.ModalResult(), 2);
  });
  EXPECT_FALSE(E->Edytuj());
  EXPECT_TRUE(PytaniaOZapis().empty());
}

TEST_F(KartaElementu, FailedSaveRollsBackShowsTheElementAgainAndStaysOpen) {
  E->BladPoZmianie = true;
  bool Rzucil = false;
  Karta([&](Reka& K) {
    K.Wpisz("Zły");
    OdpowiedzNaPytanie(IDYES_);
    try {
      K.Klik("OK");
    } catch (const std::exception&) {
      Rzucil = true;
    }
    EXPECT_EQ(K.ModalResult(), 0);
    // The failed write rolled back the card's own transaction before the exception reached the
    // script.
    EXPECT_FALSE(B->GetCzyWTransakcji());
    K.Klik("Anuluj");
  });
  EXPECT_FALSE(E->Edytuj());
  EXPECT_TRUE(Rzucil);
  EXPECT_EQ(Wiersze(), 0);
  // Inside the caller's transaction the card neither commits nor rolls back.
  E->BladPoZmianie = false;
  // Opened here, so the card saves inside this transaction; the rollback below then removes its
  // row.
  B->StartTransakcji();
  Karta([&](Reka& K) {
    K.Wpisz("W transakcji");
    OdpowiedzNaPytanie(IDYES_);
    K.Klik("OK");
  });
  EXPECT_TRUE(E->Edytuj());
  EXPECT_TRUE(B->GetCzyWTransakcji());
  B->WycofTransakcji();
  EXPECT_EQ(Wiersze(), 0);
}

// The card's icon: its colour, the module's icon, the overlay on top.
TEST_F(KartaElementu, IconIsTheCardColourWithTheIconAndItsOverlay) {
  hlvtest::DodajIkonyTestowe(E.get());
  constexpr int Czerwony = 0x0000FF, Niebieski = 0xFF0000;  // as RGB() packs them
  struct Przypadek {
    int Ikona, Nakladka;
    int Rog, Srodek;  // -1: the card's colour
  } Przypadki[] = {{-1, -1, -1, -1}, {0, -1, Czerwony, Czerwony}, {0, 1, Niebieski, Czerwony},
                   {5, 1, Niebieski, -1}, {-1, 7, -1, -1}};
  for (const auto& P : Przypadki) {
    E->Ikona = P.Ikona;
    E->Nakladka = P.Nakladka;
    int Rog = 0, Srodek = 0, Tlo = 0;
    Karta([&](Reka& K) {
      Rog = K.PikselIkony(2, 2);
      Srodek = K.PikselIkony(20, 20);
      // The card's colour is read each time, since -1 in a case stands for it.
      Tlo = K.KolorKarty();
      K.Klik("Anuluj");
    });
    E->Edytuj();
    EXPECT_EQ(Rog, P.Rog < 0 ? Tlo : P.Rog) << P.Ikona << "," << P.Nakladka;
    EXPECT_EQ(Srodek, P.Srodek < 0 ? Tlo : P.Srodek) << P.Ikona << "," << P.Nakladka;
  }
}

}  // namespace
