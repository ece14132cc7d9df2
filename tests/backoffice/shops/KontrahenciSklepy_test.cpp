// The contractor windows with the shops installed, on the real server: the
// shop-parameter panel of the contractor card and its save check, the
// shop-users dialog behind the card's button, and the shop-parameter columns
// and F10 filter of the contractor list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/contractors/Fhlvfmko.h"
#include "backoffice/dictionaries/contractors/Fhlvwykn.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/shops/Dhlvpark.h"
#include "backoffice/shops/Fhlvskuz.h"
#include "backoffice/shops/Uhlvvrnr.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/ScriptedWindows.h"

namespace {

using hlvtest::BazaDlaOkien;

// Collects every THLVComboBox under C, depth first in control order. The card tests rely on this
// order, so E[0] is the first editor shown.
void Edytory(TWinControl* C, std::vector<THLVComboBox*>& Wynik) {
  for (int I = 0; I < C->ControlCount(); ++I) {
    if (auto* Cb = dynamic_cast<THLVComboBox*>(C->Controls(I))) Wynik.push_back(Cb);
    if (auto* W = dynamic_cast<TWinControl*>(C->Controls(I))) Edytory(W, Wynik);
  }
}

struct KontrahenciSklepy : ::testing::Test {
  BazaDlaOkien B;
  KontrahenciSklepy() {
    B.Prawo(14, true);
    B.Prawo(15, true);
    B.Wykazy()->ParametrKonfiguracji(42, true)->SetAsInteger(0);
    // Wielkość sklepu has order 0, so it comes before Region, whose stored name keeps a trailing
    // space that the list column title trims. The required Inny rodzaj gets neither an editor on
    // the card nor a list column, and it has no values.
    B.Sql("insert into KthParam (KthParId, Nazwa, Wymagany, Kolejnosc) overriding system value values "
          "(1, 'Region ', 0, 1), (2, 'Wielkość sklepu', 0, 0), (3, 'Inny rodzaj', 1, 0)");
    B.Sql("insert into KthParWartosc (KPWId, KthParId, Kolejnosc, Tekst) overriding system value values "
          "(11, 1, 0, 'Północ'), (12, 1, 1, 'Południe'), (21, 2, 0, 'Mały'), (22, 2, 1, 'Duży')");
    HLVZarejestrujSklepy();
  }
};

// ------------------------------------------------------------ the card

struct Karta : KontrahenciSklepy {
  std::unique_ptr<TDmHLVKontrahent> K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(B.Wykazy());
  std::unique_ptr<TFmHLVFormularzKontrahenta> F;
  // Closes the card before K and the base's database are torn down.
  ~Karta() override { F.reset(); }
  void Otworz() {
    F.reset(new TFmHLVFormularzKontrahenta(nullptr, K.get()));
    F->DaneDoKontrolek();
    F->Show();
  }
  std::vector<THLVComboBox*> Panel() {
    std::vector<THLVComboBox*> E;
    Edytory(F->PanSklepParam, E);
    return E;
  }
  void Wybierz(THLVComboBox* Cb, int Pozycja) {
    Cb->SetItemIndex(Pozycja);
    Cb->OnCloseUp(Cb);
  }
  int Pytan(const std::string& Tytul) {
    int N = 0;
    // Counts message boxes shown with this caption; tests compare the count before and after a
    // save.
    for (const auto& M : Application->MessageBoxes) N += M.Caption == Tytul;
    return N;
  }
  // The card asks "Czy na pewno zapisać ?" first; Yes goes on to the checks.
  bool Zapisz() {
    // Pushed to the front, so the confirmation consumes this answer ahead of any answer the test
    // queued for a later question.
    Application->MessageBoxAnswers.push_front(IDYES);
    bool Handled = false;
    try {
      F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton("OK"), Handled);
    } catch (const EAbort&) {
      return false;
    }
    return F->ModalResult() == mrOk;
  }
};

TEST_F(Karta, AShopsParametersAreChosenOnItsTabAndAnIncompleteChoiceIsAskedAbout) {
  K->UstawNazwe("Sklep Północ");
  K->UstawJestSklepem(true);
  K->UstawNrSklepu(4);
  Otworz();
  std::vector<THLVComboBox*> E = Panel();
  ASSERT_EQ(E.size(), 2u);  // the required parameter has no editor here
  EXPECT_TRUE(E[0]->Enabled());
  EXPECT_EQ(E[0]->ItemIndex(), -1);

  Wybierz(E[0], 1);  // "Wielkość sklepu" comes first by its order: Duży
  EXPECT_TRUE(K->PobierzWartosciParametrow()->Contains(22));
  // IDNO refuses the incomplete-parameters question, so nothing reaches KthWartosc.
  Application->MessageBoxAnswers = {IDNO};
  EXPECT_FALSE(Zapisz());
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Niekompletne parametry sklepu");
  EXPECT_EQ(Application->MessageBoxes.back().Text,
            "Nie dla wszystkich parametrów sklepu jest wybrana jakaś wartość.\r\nCzy kontynuować ?");
  EXPECT_EQ(B.Liczba("select count(*) from KthWartosc"), 0);

  // Once both parameters have a value (Duży 22 and Północ 11) there is no question, and both ids
  // are stored.
  Wybierz(E[1], 0);
  const int Bylo = Pytan("Niekompletne parametry sklepu");
  EXPECT_TRUE(Zapisz());
  EXPECT_EQ(Pytan("Niekompletne parametry sklepu"), Bylo);
  EXPECT_EQ(B.Wartosc("select string_agg(KPWId::text, ',' order by KPWId) from KthWartosc"), "11,22");

  // The stored shop shows its values when opened again.
  const int Id = K->GetId();
  // The form goes before K is replaced, so it never refers to a freed object.
  F.reset();
  K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(B.Wykazy());
  K->Wczytaj(Id);
  Otworz();
  E = Panel();
  ASSERT_EQ(E.size(), 2u);
  EXPECT_EQ(E[0]->ItemIndex(), 1);
  EXPECT_EQ(E[1]->ItemIndex(), 0);
  F->PgCtrl->SetActivePage(F->TsSklep);
  EXPECT_TRUE(GrabToPng(F.get(), "KontrahenciSklepy_TsSklep.png"));
}

TEST_F(Karta, OnlyAShopIsAskedAboutItsParametersAndYesSavesIt) {
  K->UstawNazwe("Hurtownia");
  K->UstawDostawca(true);
  Otworz();
  const int Bylo = Pytan("Niekompletne parametry sklepu");
  // A contractor that is not a shop is saved without the parameter question.
  EXPECT_TRUE(Zapisz());
  EXPECT_EQ(Pytan("Niekompletne parametry sklepu"), Bylo);

  K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(B.Wykazy());
  K->UstawNazwe("Sklep bez parametrów");
  K->UstawJestSklepem(true);
  K->UstawNrSklepu(5);
  Otworz();
  Application->MessageBoxAnswers = {IDYES};
  // A shop with no values chosen is asked, and Yes saves it anyway.
  EXPECT_TRUE(Zapisz());
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Niekompletne parametry sklepu");
}

TEST_F(Karta, TheUsersButtonOpensTheShopUsersDialog) {
  K->UstawNazwe("Sklep Południe");
  K->UstawJestSklepem(true);
  Otworz();
  TDmHLVKontrahent* Dla = nullptr;
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* D = dynamic_cast<TFmHLVSklepPowUz*>(Okno);
    EXPECT_NE(D, nullptr);
    if (D) Dla = D->GetKontrahent();
    return int(mrCancel);
  });
  // No sender is passed; the dialog is expected to receive the card's own contractor object.
  F->SbUzytkownicyClick(nullptr);
  EXPECT_EQ(Dla, K.get());
}

// ------------------------------------------------------------ the list

struct Wykaz : KontrahenciSklepy {
  std::unique_ptr<TDmHLVListaKontrahentow> L = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, B.Wykazy());
  std::unique_ptr<TFmHLVWykazKontrahentow> O;
  int Polnoc = 0, Poludnie = 0;
  Wykaz() {
    Polnoc = Sklep("Sklep Północ", 11);
    Poludnie = Sklep("Sklep Południe", 12);
    // The wholesaler is active but not a shop, so the list shows 3 rows, of which 2 are shops.
    B.Sql("insert into Kontrahent (Nazwa, Dostawca, Aktywny) values ('Hurtownia', 1, 1)");
  }
  ~Wykaz() override { O.reset(); }
  int Sklep(const std::string& Nazwa, int Wartosc) {
    // The new contractor's id doubles as its shop number, and it gets one parameter value.
    const int Id = B.Liczba("insert into Kontrahent (Nazwa, Aktywny) values ('" + Nazwa + "', 1) returning KontrId");
    B.Sql("insert into Sklep (SklepId, NrSklepu) values (" + IntToStr(Id) + ", " + IntToStr(Id) + ")");
    B.Sql("insert into KthWartosc (KontrId, KPWId) values (" + IntToStr(Id) + ", " + IntToStr(Wartosc) + ")");
    return Id;
  }
  void Otworz() {
    O.reset(new TFmHLVWykazKontrahentow(nullptr, 0, L.get()));
    O->OtworzWykaz(true);
    O->Show();
    Application->ProcessMessages();
  }
  void TylkoSklepy() {
    // Unchecks every other kind, so only shops are listed and the parameter filter can appear.
    for (TCheckBox* C : {O->CbDostawcy, O->CbProducenci, O->CbOdbiorcy, O->CbKarty, O->CbPozostali}) {
      C->SetChecked(false);
      O->KontrolkaDoDanych(C);
    }
    O->CbSklepy->SetChecked(true);
    O->KontrolkaDoDanych(O->CbSklepy);
  }
};

TEST_F(Wykaz, EachOptionalShopParameterHasAHiddenColumnThatListsItsValueWhenShown) {
  Otworz();
  // Columns are named KPWTekst plus the parameter id and exist only for optional parameters. They
  // start hidden, and KolumnyParametrow stays empty until one is shown and the list is refreshed.
  TMSection* Region = O->Header->FindSection("KPWTekst1");
  ASSERT_NE(Region, nullptr);
  EXPECT_EQ(Region->Title(), "Region");
  EXPECT_FALSE(Region->Active());
  EXPECT_NE(O->Header->FindSection("KPWTekst2"), nullptr);
  EXPECT_EQ(O->Header->FindSection("KPWTekst3"), nullptr);
  EXPECT_EQ(L->KolumnyParametrow->GetCount(), 0);

  Region->SetActive(true);
  O->Odswiez(true);
  EXPECT_EQ(L->KolumnyParametrow->GetCount(), 1);
  EXPECT_TRUE(L->KolumnyParametrow->Contains(1));
  ASSERT_TRUE(L->UstawSieNaElemencie(Polnoc, -1));
  EXPECT_EQ(Trim(L->Query->FieldByName("KPWTekst1")->GetAsString()), "Północ");
}

TEST_F(Wykaz, TheParameterFilterShowsOnlyWithShopsAloneAndRestrictsTheRows) {
  // A stored choice of the north under the shops' list key.
  {
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    // The stored choice sits under a key ending in the trimmed connection name, with KPWId_0 = 11
    // meaning Północ.
    ASSERT_TRUE(R.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Wykazy\\Kontrahenci\\FiltrSklepy\\" +
                              Trim(B.Wykazy()->BazaDanych->GetNazwaPolaczenia()),
                          true));
    R.WriteInteger("KPWId_0", 11);
  }
  L->ZapamietujUstawienia = true;
  Otworz();
  // While non-shops are listed the filter stays hidden and all 3 rows show.
  EXPECT_FALSE(O->SbFiltrParametry->Visible());
  EXPECT_EQ(L->GetLiczbaElementow(), 3);

  TylkoSklepy();
  for (TControl* C : {static_cast<TControl*>(O->LblFiltrParametry1), static_cast<TControl*>(O->LblFiltrParametry2),
                      static_cast<TControl*>(O->EdFiltrParametry), static_cast<TControl*>(O->SbFiltrParametry)})
    EXPECT_TRUE(C->Visible());
  EXPECT_EQ(O->EdFiltrParametry->GetText(), "<bez filtrowania>");
  EXPECT_EQ(L->GetLiczbaElementow(), 2);

  // The stored ticks come back with the window's filter settings.
  O->WczytajUstawieniaFiltru("");
  EXPECT_EQ(O->EdFiltrParametry->GetText(), "Północ");
  EXPECT_EQ(O->EdFiltrParametry->Font()->Color(), clRed);
  O->Odswiez(true);
  ASSERT_EQ(L->GetLiczbaElementow(), 1);
  EXPECT_TRUE(L->UstawSieNaElemencie(Polnoc, -1));

  // Any other kind hides the filter and lifts it.
  O->CbDostawcy->SetChecked(true);
  // Adding suppliers hides the filter, clears its text and its values, and brings back all 3 rows.
  O->KontrolkaDoDanych(O->CbDostawcy);
  EXPECT_FALSE(O->SbFiltrParametry->Visible());
  EXPECT_EQ(O->EdFiltrParametry->GetText(), "");
  EXPECT_EQ(L->FiltrParametrow->GetCount(), 0);
  EXPECT_EQ(L->GetLiczbaElementow(), 3);
  (void)Poludnie;
}

TEST_F(Wykaz, TheColumnOfTheParameterBeingSetIsAlwaysShownAndNeverStored) {
  // Parameter 1 is the one being set, so its column is forced visible and left out of the saved
  // columns, while parameter 2's column is saved as usual.
  auto P = TDmHLVWDBase::Utworz<TDmHLVKthParam>(B.Wykazy());
  P->Wczytaj(1);
  L->UstawianyParametr = P.get();
  Otworz();
  EXPECT_TRUE(O->Header->FindSection("KPWTekst1")->Active());
  EXPECT_FALSE(O->Header->FindSection("KPWTekst2")->Active());
  EXPECT_FALSE(O->CzyZapisywacKolumne("KPWTekst1"));
  EXPECT_TRUE(O->CzyZapisywacKolumne("KPWTekst2"));
  // The window is destroyed before P, a local that goes before the fixture's O, and before the
  // list stops pointing at it.
  O.reset();
  L->UstawianyParametr = nullptr;
}

TEST_F(Wykaz, F10OpensTheFilterOnlyWhileItIsThere) {
  Otworz();
  bool Handled = false;
  // The button is not handled while the filter is hidden.
  O->StatBarButtonClick(O.get(), O->StatBar->FindButton("FiltrParametry"), Handled);
  EXPECT_FALSE(Handled);
  TylkoSklepy();
  int Pokazan = 0;
  hlvtest::AnswerModal([&](TCustomForm*) {
    ++Pokazan;
    return int(mrCancel);
  });
  Handled = false;
  O->StatBarButtonClick(O.get(), O->StatBar->FindButton("FiltrParametry"), Handled);
  EXPECT_TRUE(Handled);
  // Once only shops are listed, the same button opens the filter dialog exactly once.
  EXPECT_EQ(Pokazan, 1);
}

}  // namespace
