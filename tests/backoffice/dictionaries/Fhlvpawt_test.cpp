// The choice of the product list's five parameter columns: the lists it
// offers, what OK stores in the product buffer and the registry, and the
// product list window's button that opens it.
#include "backoffice/dictionaries/articles/Fhlvpawt.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qelstbtn.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/backoffice/dictionaries/OknaTowarowTestUtil.h"
#include "tests/support/ScriptedWindows.h"

namespace {

using hlvtest::BazaDlaOkien;
using Dialog = TFmHLVParametryWWykazieTowarow;

// Presses the named status bar button through the dialog's own handler and returns whether the
// click was handled.
bool Klik(TFmHLVWDDlgBase* F, const char* Nazwa) {
  bool Handled = false;
  F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton(Nazwa), Handled);
  return Handled;
}

// Queues an answer for the next modal window: Praca's return is the modal result. Any other window
// fails the test and is cancelled.
void Okno(std::function<int(Dialog*)> Praca) {
  hlvtest::AnswerModal([Praca](TCustomForm* F) {
    auto* O = dynamic_cast<Dialog*>(F);
    if (!O) {
      ADD_FAILURE() << "unexpected window " << F->Caption();
      return static_cast<int>(mrCancel);
    }
    return Praca(O);
  });
}

std::vector<std::string> Pozycje(THLVComboBox* C) {
  std::vector<std::string> W;
  for (int I = 0; I < C->Items()->Count(); ++I) W.push_back((*C->Items())[I]);
  return W;
}

struct ParametryKolumn : ::testing::Test {
  BazaDlaOkien B;
  // The product buffer of the test base's lists, which the dialog's OK writes into.
  THLVBuforTowarow* Bufor() { return B.Wykazy()->BuforTowarow.Utworzony(); }
  std::vector<int> Miejsca() {
    std::vector<int> W;
    for (int K = 0; K < 5; ++K) W.push_back(Bufor()->WartosciKtoregoParametru(K));
    return W;
  }
  void Parametry() {
    B.Sql("insert into Parametr (ParId, Nazwa) overriding system value values "
          "(17, ' Kolor '), (30, 'Waga'), (5, 'Rozmiar')");
  }
};

TEST_F(ParametryKolumn, OffersTheParametersByNameAndStoresTheChangedPlaces) {
  Parametry();
  Bufor()->ZmienWartosciKtoregoParametru(1, 17);
  Bufor()->ZmienWartosciKtoregoParametru(3, 99);  // a parameter deleted since
  Okno([](Dialog* D) {
    EXPECT_EQ(D->Caption(), "Wartości parametrów wyświetlane w kolumnach listy towarów");
    const std::vector<std::string> Wszystkie = {"<nie wybrano>", "Kolor", "Rozmiar", "Waga"};
    for (int K = 0; K < 5; ++K) EXPECT_EQ(Pozycje(D->PobierzListe(K)), Wszystkie) << K;
    EXPECT_EQ(D->PobierzListe(5), nullptr);
    EXPECT_EQ(D->CbParam2->ItemIndex(), 1);
    EXPECT_EQ(D->CbParam4->ItemIndex(), 0);
    EXPECT_EQ(D->LblParam3->Caption(), "Parametr 3:");
    EXPECT_TRUE(GrabToPng(D, "Fhlvpawt.png"));
    // The same parameter in two places is kept.
    D->CbParam1->SetItemIndex(3);
    D->CbParam5->SetItemIndex(3);
    EXPECT_TRUE(Klik(D, "OK"));
    return D->ModalResult();
  });
  EXPECT_TRUE(WybierzParametryWWykazieTowarow(B.Wykazy()));
  // Places 3 and 4 are -1 because OK stores what the lists show, so the missing 99 is dropped.
  EXPECT_EQ(Miejsca(), (std::vector<int>{30, 17, -1, -1, 30}));
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  // The key is per connection name. Parametr0 to Parametr4 hold places 1 to 5.
  ASSERT_TRUE(R.OpenKeyReadOnly("SOFTWARE\\DRAVIK\\HLVWin\\Bazy\\" + B.Wykazy()->BazaDanych->GetNazwaPolaczenia()));
  EXPECT_EQ(R.ReadInteger("Parametr0"), 30);
  EXPECT_EQ(R.ReadInteger("Parametr3"), -1);
  EXPECT_EQ(R.ReadInteger("Parametr4"), 30);

  // OK with nothing changed closes without asking the list to reload.
  Okno([](Dialog* D) {
    EXPECT_EQ(D->CbParam1->ItemIndex(), 3);
    EXPECT_TRUE(Klik(D, "OK"));
    // An unchanged OK ends with mrCancel, so the function returns false.
    EXPECT_EQ(D->ModalResult(), mrCancel);
    return D->ModalResult();
  });
  EXPECT_FALSE(WybierzParametryWWykazieTowarow(B.Wykazy()));
  Okno([](Dialog* D) {
    D->CbParam1->SetItemIndex(0);
    EXPECT_TRUE(Klik(D, "Anuluj"));
    return D->ModalResult();
  });
  EXPECT_FALSE(WybierzParametryWWykazieTowarow(B.Wykazy()));
  // Cancel leaves the places as the first OK stored them.
  EXPECT_EQ(Miejsca(), (std::vector<int>{30, 17, -1, -1, 30}));
}

TEST_F(ParametryKolumn, WithoutParametersOnlyNoChoiceIsOffered) {
  Okno([](Dialog* D) {
    for (int K = 0; K < 5; ++K) EXPECT_EQ(Pozycje(D->PobierzListe(K)), std::vector<std::string>{"<nie wybrano>"});
    return static_cast<int>(mrCancel);
  });
  EXPECT_FALSE(WybierzParametryWWykazieTowarow(B.Wykazy()));
}

TEST_F(ParametryKolumn, TheProductListButtonOpensItAndRetitlesTheColumn) {
  Parametry();
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, B.Wykazy());
  hlvtest::ZOknemTowarow(L.get(), 0, [&](hlvtest::OknoTowarow& O) {
    Okno([](Dialog* D) {
      D->CbParam1->SetItemIndex(1);
      EXPECT_TRUE(Klik(D, "OK"));
      return D->ModalResult();
    });
    EXPECT_TRUE(O.Klik("Parametry"));
    EXPECT_TRUE(Application->ModalAnswers.empty());
    EXPECT_EQ(Trim(O.TytulKolumny("WartParam1")), "Kolor");
  });
  // Kolor, id 17, was chosen for place 1.
  EXPECT_EQ(Bufor()->WartosciKtoregoParametru(0), 17);
}

}  // namespace
