/*
 * Checks the contractor list window on the real server. Each test starts from three receivers the
 * fixture inserts: a permanent active one, a temporary active one and a permanent inactive one.
 * One list object is driven through ZOknemKontrahentow, and the tests read rows, title, settings
 * key, checkboxes and rights. Settings the window remembers are read and written through
 * WartoscWykazu and ZapiszWartoscWykazu as typed text such as "i:1", and they carry from one
 * opening to the next. The shop service is removed or replaced for single tests and put back when
 * the scope ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Uhlvwder.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "platform/rtl/ScopeExit.h"
#include "tests/backoffice/db/MessageBoxAnswers.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"
#include "tests/backoffice/dictionaries/OknaKontrahentowTestUtil.h"
#include "tests/backoffice/dictionaries/SklepyKontrahentowTestowe.h"
#include "tests/backoffice/framework/UslugiTestUtil.h"

namespace {

// Fixture: L is built first, and SetUp then inserts the rows before any window opens.
struct WykazKontrahentow : ::testing::Test, hlvtest::SlownikiNaBazie {
  std::unique_ptr<TDmHLVListaKontrahentow> L = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, M.get());
  // Ids of the three contractors, as the server returns them.
  int Stały, Klient, Usuniety;
  void SetUp() override {
    Stały = Wstaw("Stały", 1, 1);
    Klient = Wstaw("Tymczasowy", 0, 1);
    Usuniety = Wstaw("Usunięty", 1, 0);
  }
  // Inserts a receiver by SQL with the given permanent and active flags and returns its KontrId.
  int Wstaw(const std::string& Nazwa, int Staly, int Aktywny) {
    return std::stoi(W.Scalar("insert into Kontrahent (Nazwa, Staly, Aktywny, Odbiorca) values ('" + Nazwa + "', " +
                              std::to_string(Staly) + ", " + std::to_string(Aktywny) + ", 1) returning KontrId"));
  }
  // Clears every right first, so only the listed ones hold; Prawa({14}) thus drops 84.
  void Prawa(std::initializer_list<int> Nr) {
    hlvtest::StanBazy(B).Uprawnienia().reset();
    for (int N : Nr) hlvtest::StanBazy(B).Uprawnienia().set(N);
  }
};

// F9 edits the name fragment the list filters on; a cancelled dialog
// leaves it.
TEST_F(WykazKontrahentow, TheContextButtonFiltersByANameFragment) {
  hlvtest::ZOknemKontrahentow(L.get(), 0, [&](hlvtest::OknoKontrahentow& O) {
    // Two rows, because the inactive contractor is not listed.
    EXPECT_EQ(O.Wierszy(), 2);
    // Queues the answer the name filter dialog will give; nullptr stands for cancel and "" clears
    // the filter.
    hlvtest::OdpowiedzFiltrowiNazwy("ty");
    EXPECT_TRUE(O.Klik("Kontekst"));
    EXPECT_EQ(L->FiltrNazwy, "ty");
    EXPECT_EQ(O.Wierszy(), 1);
    EXPECT_EQ(O.Tytul(), "Kontrahenci \"ty\" / znaleziono: 1");
    hlvtest::OdpowiedzFiltrowiNazwy(nullptr);
    EXPECT_TRUE(O.Klik("Kontekst"));
    EXPECT_EQ(L->FiltrNazwy, "ty");
    hlvtest::OdpowiedzFiltrowiNazwy("");
    EXPECT_TRUE(O.Klik("Kontekst"));
    EXPECT_EQ(O.Wierszy(), 2);
  });
}

// Each case sets the kind and then opens in a mode; only kind 0 lists the two active contractors
// here.
TEST_F(WykazKontrahentow, TheSettingsKeyAndCaptionFollowTheKindAndMode) {
  struct {
    short Rodzaj;
    int Tryb;
    const char *Klucz, *Tytul;
  } Przypadki[] = {
      {3, 0, "Stali klienci", "Stali klienci / znaleziono: 0"},
      {1, 1, "Dostawcy", "Wybierz dostawcę / znaleziono: 0"},
      {5, 5, "Sklepy", "Wybierz sklepy / znaleziono: 0"},
      {0, 3, "Kontrahenci", "Wybierz kontrahentów / znaleziono: 2"},
  };
  for (auto& P : Przypadki) {
    L->UstawRodzajKontrahentow(P.Rodzaj);
    hlvtest::ZOknemKontrahentow(L.get(), P.Tryb, [&](hlvtest::OknoKontrahentow& O) {
      EXPECT_EQ(O.Klucz(), P.Klucz);
      EXPECT_EQ(O.Tytul(), P.Tytul);
    });
  }
  // A name filter shows quoted in the title before the count.
  L->FiltrNazwy = "ty";
  hlvtest::ZOknemKontrahentow(L.get(), 0, [&](hlvtest::OknoKontrahentow& O) {
    EXPECT_EQ(O.Tytul(), "Kontrahenci \"ty\" / znaleziono: 1");
  });
  // A parameter being set has a key of its own; the window never reads the
  // parameter itself for the key.
  int Atrapa = 0;
  // Any non-null pointer marks a parameter being set; it is cleared right after so later openings
  // use the plain key.
  L->UstawianyParametr = reinterpret_cast<TDmHLVKthParam*>(&Atrapa);
  hlvtest::ZOknemKontrahentow(L.get(), 5, [&](hlvtest::OknoKontrahentow& O) {
    EXPECT_EQ(O.Klucz(), "Kontrahenci_UstawianieParametru");
  });
  L->UstawianyParametr = nullptr;
  // A product's suppliers: the product's name, nothing to add or delete.
  W.Sql->Exec("insert into Towar (TowId, Nazwa) values (12, 'Mleko')");
  L->FiltrNazwy.clear();
  // 12 is the TowId inserted just above; the name filter is cleared first so the title names only
  // the product.
  L->TowarDostawcy = 12;
  hlvtest::ZOknemKontrahentow(L.get(), 0, [&](hlvtest::OknoKontrahentow& O) {
    EXPECT_EQ(O.Tytul(), "Dostawcy towaru Mleko / znaleziono: 0");
    EXPECT_FALSE(O.MoznaDodac());
    EXPECT_FALSE(O.MoznaUsunac());
  });
}

TEST_F(WykazKontrahentow, RegularContactsAreStoredAsAnIntegerAndATextIsReadAsFalse) {
  L->UstawRodzajKontrahentow(2);
  // A text value under the key is read as false, so the box starts unticked and both rows show.
  hlvtest::ZapiszWartoscWykazu("Odbiorcy", "TylkoStaleKontakty", "s:1");
  hlvtest::ZOknemKontrahentow(L.get(), 0, [&](hlvtest::OknoKontrahentow& O) {
    EXPECT_FALSE(O.Zaznaczone("CbTylkoStali"));
    EXPECT_EQ(O.Wierszy(), 2);
    O.Zaznacz("CbTylkoStali", true);
    // Ticking leaves the one active permanent contractor, and the setting is stored back as an
    // integer.
    EXPECT_EQ(O.Wierszy(), 1);
  });
  EXPECT_EQ(hlvtest::WartoscWykazu("Odbiorcy", "TylkoStaleKontakty"), "i:1");
  // The remembered setting overrides the caller's false at the next opening.
  L->TylkoStaleKontakty = false;
  hlvtest::ZOknemKontrahentow(L.get(), 0, [&](hlvtest::OknoKontrahentow& O) {
    EXPECT_TRUE(O.Zaznaczone("CbTylkoStali"));
    EXPECT_EQ(O.Wierszy(), 1);
  });
  // Without remembering, the list keeps what the caller set.
  L->TylkoStaleKontakty = false;
  L->ZapamietujUstawienia = false;
  hlvtest::ZOknemKontrahentow(L.get(), 0, [&](hlvtest::OknoKontrahentow& O) { EXPECT_EQ(O.Wierszy(), 2); });
}

TEST_F(WykazKontrahentow, KindFlagsAreKeptOnlyWithTheirSystemParameter) {
  hlvtest::ZOknemKontrahentow(L.get(), 0, [&](hlvtest::OknoKontrahentow& O) {
    O.Zaznacz("CbOdbiorcy", false);
    // Every contractor here is a receiver, so unticking the receivers empties the list.
    EXPECT_EQ(O.Wierszy(), 0);
    O.Zamknij();
  });
  // Nothing is stored while parameter 53 is unset.
  EXPECT_EQ(hlvtest::WartoscWykazu("Kontrahenci", "FiltrInniOdbiorcy"), "");
  // Once parameter 53 is 1, closing stores both flags, with the receivers still unticked from the
  // first opening. The next opening of kind 0 then restores them.
  M->ParametrKonfiguracji(53, true)->SetAsInteger(1);
  hlvtest::ZOknemKontrahentow(L.get(), 0, [&](hlvtest::OknoKontrahentow& O) { O.Zamknij(); });
  EXPECT_EQ(hlvtest::WartoscWykazu("Kontrahenci", "FiltrInniOdbiorcy"), "i:0");
  EXPECT_EQ(hlvtest::WartoscWykazu("Kontrahenci", "FiltrSklepy"), "i:1");
  L->UstawRodzajKontrahentow(0);
  hlvtest::ZOknemKontrahentow(L.get(), 0, [&](hlvtest::OknoKontrahentow& O) {
    EXPECT_FALSE(O.Zaznaczone("CbOdbiorcy"));
    EXPECT_TRUE(O.Zaznaczone("CbSklepy"));
  });
}

TEST_F(WykazKontrahentow, ShortcutsActOnlyFromTheRows) {
  hlvtest::ZOknemKontrahentow(L.get(), 0, [&](hlvtest::OknoKontrahentow& O) {
    O.Aktywuj("CbDostawcy");
    // From the kind checkbox the shortcut is refused and changes nothing; from the grid it toggles
    // the same box a click would.
    EXPECT_FALSE(O.Klik("TylkoStali"));
    EXPECT_FALSE(O.Zaznaczone("CbTylkoStali"));
    O.Aktywuj("GrDane");
    EXPECT_TRUE(O.Klik("TylkoStali"));
    EXPECT_TRUE(O.Zaznaczone("CbTylkoStali"));
    EXPECT_EQ(O.Wierszy(), 1);
    EXPECT_TRUE(O.Klik("FiltrOdbiorcy"));
    EXPECT_FALSE(O.Zaznaczone("CbOdbiorcy"));
    EXPECT_EQ(O.Wierszy(), 0);
  });
  L->TylkoStaleKontakty = false;
  // With the active filter locked, its box is disabled and its shortcut is refused.
  L->MoznaZmienicFiltrAktywnych = false;
  hlvtest::ZOknemKontrahentow(L.get(), 0, [&](hlvtest::OknoKontrahentow& O) {
    EXPECT_FALSE(O.Wlaczona("CbFiltrAktywni"));
    EXPECT_FALSE(O.Klik("FiltrAktywni"));
  });
}

TEST_F(WykazKontrahentow, RightsDecideAddingDeletingAndRestoring) {
  // Right 84 alone allows adding for kind 3, but not for kind 0 shown with FiltrAktywnych 2.
  Prawa({84});
  L->UstawRodzajKontrahentow(3);
  hlvtest::ZOknemKontrahentow(L.get(), 0, [&](hlvtest::OknoKontrahentow& O) { EXPECT_TRUE(O.MoznaDodac()); });
  L->UstawRodzajKontrahentow(0);
  L->FiltrAktywnych = 2;
  hlvtest::ZOknemKontrahentow(L.get(), 0, [&](hlvtest::OknoKontrahentow& O) {
    EXPECT_FALSE(O.MoznaDodac());
    O.Ustaw(0);
    EXPECT_FALSE(O.MoznaUsunac());
  });
  Prawa({14});
  hlvtest::ZOknemKontrahentow(L.get(), 0, [&](hlvtest::OknoKontrahentow& O) {
    EXPECT_TRUE(O.MoznaDodac());
    // Moves the list to the inactive contractor and the window to its row, where only restoring is
    // offered.
    L->UstawSieNaElemencie(Usuniety, -1);
    O.Ustaw(L->GetPozycja());
    EXPECT_FALSE(O.MoznaUsunac());
    EXPECT_TRUE(O.MoznaPrzywrocic());
    L->UstawSieNaElemencie(Klient, -1);
    O.Ustaw(L->GetPozycja());
    EXPECT_TRUE(O.MoznaUsunac());
    // No keeps the contractor, Yes deletes it.
    hlvtest::AnswerMessageBox(7);
    O.Klik("Del");
    EXPECT_EQ(W.Scalar("select Aktywny from Kontrahent where KontrId = " + std::to_string(Klient)), "1");
    EXPECT_EQ(hlvtest::LastMessageBoxText(), "Czy na pewno chcesz usunąć tego kontrahenta ?");
    hlvtest::AnswerMessageBox(6);
    O.Klik("Del");
    EXPECT_EQ(W.Scalar("select Aktywny from Kontrahent where KontrId = " + std::to_string(Klient)), "0");
  });
}

// Without the shops' service the list does not open short of its shop
// columns and filter: the error names the service.
TEST_F(WykazKontrahentow, WithoutTheShopsServiceTheListRaisesNamingIt) {
  // HLVZamienUsluge returns the registered service, and ScopeExit registers it again even when an
  // assertion throws.
  auto Sklepy = HLVZamienUsluge<THLVUslugiSklepowKontrahentow>(nullptr);
  auto Zwrot = ScopeExit([&] { HLVZarejestrujUsluge(std::move(Sklepy)); });
  try {
    hlvtest::ZOknemKontrahentow(L.get(), 0, [](hlvtest::OknoKontrahentow&) { ADD_FAILURE() << "opened"; });
    ADD_FAILURE() << "no error";
  } catch (const EHLVWDError& E) {
    // Error 2029 carries the missing service's class name as its text.
    EXPECT_EQ(E.Code, 2029);
    EXPECT_EQ(E.Tekst, "THLVUslugiSklepowKontrahentow");
  }
}

TEST_F(WykazKontrahentow, ChoosingContractorsForAShopParameterSetsItAndKeepsTheWindowOpen) {
  std::vector<int> Ustawieni;
  bool Zmiana = false;
  // Replaces the shop service with the test double for this test. Its ZmianaParametru records the
  // ids it receives and returns Zmiana, which is false here.
  hlvtest::ZastepstwoUslugi<THLVUslugiSklepowKontrahentow, hlvtest::SklepyKontrahentowTestowe> Sklepy;
  Sklepy->ZmianaParametru = [&](TDmHLVKthParam*, TQelSetOfIntegers* K) {
    for (int I = 0; I < K->GetCount(); ++I) Ustawieni.push_back(K->GetValues(I));
    return Zmiana;
  };
  int Atrapa = 0;
  L->UstawianyParametr = reinterpret_cast<TDmHLVKthParam*>(&Atrapa);
  hlvtest::ZOknemKontrahentow(L.get(), 5, [&](hlvtest::OknoKontrahentow& O) {
    // Only pairs of the head office's own contractors count.
    EXPECT_FALSE(O.Zatwierdz({{-1, Klient}, {3, Stały}}));
    EXPECT_EQ(Ustawieni, std::vector<int>{Klient});
    Ustawieni.clear();
    // With no -1 pair, no id reaches the service.
    EXPECT_FALSE(O.Zatwierdz({{3, Stały}}));
    EXPECT_TRUE(Ustawieni.empty());
  });
  // Without a parameter to set, the choice closes the window as usual.
  L->UstawianyParametr = nullptr;
  hlvtest::ZOknemKontrahentow(L.get(), 5, [&](hlvtest::OknoKontrahentow& O) {
    // Returning true means the choice closes the window.
    EXPECT_TRUE(O.Zatwierdz({{-1, Klient}}));
  });
}

}  // namespace
