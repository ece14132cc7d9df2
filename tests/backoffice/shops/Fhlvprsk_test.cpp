/*
 * Tests the panel that builds one label and one combo box per shop parameter inside a host form's
 * panel and edits a value set that the host owns. The panel fetches the set through
 * OnPobierzWartosci and hands back changes only through the callback that Edytowalny installs, and
 * until then its editors stay disabled. Of the three seeded parameters, only two get editors, and
 * they appear in Kolejnosc order.
 */
#include "backoffice/shops/Fhlvprsk.h"

#include <gtest/gtest.h>

#include <memory>

#include "library/controls/Hlvcbox.h"
#include "library/core/Qellist.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"

namespace {

// A host form with the panel, keeping the shop's value set as the contractor
// form does.
struct PanelKth : ::testing::Test {
  hlvtest::BazaDlaOkien B;
  // The panel is created with Host as its owner, so it is destroyed with the host form.
  std::unique_ptr<TForm> Host{new TForm(nullptr)};
  TPanel* Pan = nullptr;
  std::unique_ptr<TFmHLVParametryKth> P;
  TQelSetOfIntegers Zbior{16};
  int Zmian = 0;
  PanelKth() {
    B.Sql("insert into KthParam (KthParId, Nazwa, Wymagany, Kolejnosc) overriding system value values "
          "(1, 'Region', 0, 1), (2, 'Wielkość sklepu', 0, 0), (3, 'Inny rodzaj', 1, 0)");
    B.Sql("insert into KthParWartosc (KPWId, KthParId, Kolejnosc, Tekst) overriding system value values "
          "(11, 1, 0, 'Północ'), (12, 1, 1, 'Południe'), (21, 2, 0, 'Mały'), (22, 2, 1, 'Duży')");
    Host->SetBounds(0, 0, 420, 120);
    Pan = new TPanel(Host.get());
    Pan->SetParent(Host.get());
    Pan->SetAlign(alClient);
  }
  // The width is set before the controls are built, because the layout divides the panel's width
  // between labels and editors.
  void Utworz(int Szerokosc = 420) {
    Host->SetClientWidth(Szerokosc);
    P = std::make_unique<TFmHLVParametryKth>(Host.get(), Pan, B.Wykazy(), 0);
    // Each time the panel asks, it gets a copy of the fixture's set.
    P->OnPobierzWartosci = [this](TFmHLVParametryKth*, TQelSetOfIntegers& Z) { Z.CopySet(Zbior); };
    P->ZbudujKontrolki();
    Host->Show();
    Application->ProcessMessages();
  }
  void Edytowalny() {
    // Each reported change replaces the fixture's set and is counted, so the test can check both
    // the result and how many times it was written.
    P->SetOnZmianaWartosci([this](TFmHLVParametryKth*, TQelSetOfIntegers& Z) {
      Zbior.CopySet(Z);
      ++Zmian;
    });
  }
};

// The set holds 12 (Południe) and 99, so the first editor starts empty and the second starts on
// index 1.
TEST_F(PanelKth, OneEditorPerParameterInOrderEditingTheHostsSet) {
  Zbior.Add(12);
  Zbior.Add(99);  // a value of no parameter here stays
  Utworz();
  ASSERT_EQ(P->IloscKontrolek(), 2);
  EXPECT_EQ(P->Etykieta(0)->Caption(), "Wielkość sklepu");
  EXPECT_EQ(P->Etykieta(1)->Caption(), "Region");
  EXPECT_EQ(P->Edytor(1)->Items()->Count(), 2);
  P->DaneDoKontrolek();
  EXPECT_EQ(P->Edytor(0)->ItemIndex(), -1);
  EXPECT_EQ(P->Edytor(1)->ItemIndex(), 1);
  EXPECT_FALSE(P->Edytor(1)->Enabled());  // read-only until the host allows changes
  // With one parameter unset, the panel reports the values as incomplete.
  EXPECT_TRUE(P->CzyNiekompletne());
  Edytowalny();
  EXPECT_TRUE(P->Edytor(1)->Enabled());
  P->Edytor(0)->SetItemIndex(1);
  P->KontrolkaDoDanych(P->Edytor(0));
  P->Edytor(1)->SetItemIndex(0);
  P->KontrolkaDoDanych(P->Edytor(1));
  EXPECT_EQ(Zmian, 2);
  // Choosing Północ replaced 12 with 11, Duży added 22, and the foreign 99 survived, which gives
  // three values.
  EXPECT_EQ(Zbior.GetCount(), 3);
  EXPECT_TRUE(Zbior.Contains(22) && Zbior.Contains(11) && Zbior.Contains(99));
  EXPECT_FALSE(P->CzyNiekompletne());
  P->Edytor(1)->SetItemIndex(-1);
  // Clearing the selection removes that parameter's value from the set, so the values are
  // incomplete again.
  P->KontrolkaDoDanych(P->Edytor(1));
  EXPECT_FALSE(Zbior.Contains(11));
  EXPECT_TRUE(P->CzyNiekompletne());
  EXPECT_EQ(P->IndeksKontrolki(P->Edytor(1)), 1);
  // A control that is not an editor gets index -1.
  EXPECT_EQ(P->IndeksKontrolki(Pan), -1);
  EXPECT_TRUE(GrabToPng(Host.get(), "Fhlvprsk.png"));
}

TEST_F(PanelKth, WidthsKeepTheEditorsAtLeastAHundredPixels) {
  // The name is cut on purpose: the editors keep their hundred pixels first.
  auto Sprawdzanie = CheckTextsOnShow(nullptr);
  B.Sql("update KthParam set Nazwa = 'Bardzo długa nazwa parametru sklepu, której nie zmieścimy' where KthParId = 1");
  Utworz(300);
  const int C = P->SBox->ClientWidth(), S = GetSystemMetrics(SM_CXVSCROLL);
  // The usable width is the scroll box's client width less a vertical scroll bar and 12 pixels.
  // The editor keeps 100 of that, the label gets the rest less a 4-pixel gap, and the editor
  // starts 12 pixels right of the label's width.
  const int Wnetrze = C - S - 12;
  EXPECT_EQ(P->Edytor(0)->Width(), 100);
  EXPECT_EQ(P->Etykieta(0)->Width(), Wnetrze - 100 - 4);
  EXPECT_EQ(P->Edytor(0)->Left(), P->Etykieta(0)->Width() + 12);
  // Too narrow even for that: the labels get nothing, the editors the rest.
  Host->SetClientWidth(90);
  Application->ProcessMessages();
  // The controls are rebuilt so that the layout is computed again for the new, narrower width.
  P->ZbudujKontrolki();
  const int W2 = P->SBox->ClientWidth() - S - 12;
  EXPECT_EQ(P->Etykieta(0)->Width(), 0);
  EXPECT_EQ(P->Edytor(0)->Width(), W2 - 4);
  CheckTextsOnShow(Sprawdzanie);
}

// With no parameters, the panel builds no editors and reports nothing missing.
TEST_F(PanelKth, WithoutParametersNothingIsIncomplete) {
  B.Sql("delete from KthParWartosc");
  B.Sql("delete from KthParam");
  Utworz();
  EXPECT_EQ(P->IloscKontrolek(), 0);
  EXPECT_FALSE(P->CzyNiekompletne());
}

}  // namespace
