/*
 * Tests the parameter panel and its range, list and filter editors, which read and store values
 * only through the panel's callbacks. The fixture backs those callbacks with a map and logs every
 * store in order, so a test can see a store even when the value does not change. A test adds
 * editors with the Dodaj calls, lays them out with Rozmiesc, has them reread values and enabled
 * state with OdswiezParametry, and pushes an editor's content to the host with KontrolkaDoDanych.
 * Layout is checked against the panel's scroll box width less a scroll bar and five pixels.
 */
#include "backoffice/dictionaries/parameters/Fhlvparm.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "library/controls/Hlvcbox.h"
#include "library/controls/Qeledit.h"
#include "library/core/Qellist.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"

namespace {

// A panel whose values live in a map, as a host keeps them.
struct EdytoryParametrow : ::testing::Test {
  std::unique_ptr<TFmHLVParametry> P{new TFmHLVParametry(nullptr)};
  std::map<int, int> Wartosci;
  std::vector<std::pair<int, int>> Zapisy;
  EdytoryParametrow() {
    P->SetBounds(0, 0, 400, 200);
    // operator[] gives 0 for an id not yet set, so editors of unknown ids read 0.
    P->OnPobierzWartosc = [this](TFmHLVParametry*, int Id, int& W) { W = Wartosci[Id]; };
    P->OnUstawWartosc = [this](TFmHLVParametry*, int Id, int W) {
      // Every store is logged before the map changes, so a store that writes the same value again
      // still shows up in Zapisy.
      Zapisy.push_back({Id, W});
      Wartosci[Id] = W;
    };
  }
  // The width the layout shares out.
  int Dostepna() const { return P->SBox->ClientWidth() - GetSystemMetrics(SM_CXVSCROLL) - 5; }
  TFmHLVParametrZakres* Zakres(int I) { return static_cast<TFmHLVParametrZakres*>(P->GetParametr(I)); }
  TFmHLVParametrLista* Lista(int I) { return static_cast<TFmHLVParametrLista*>(P->GetParametr(I)); }
};

TEST_F(EdytoryParametrow, LettersGoToTheFirstTwentySixAndTheNamesStayInOneColumn) {
  for (int I = 0; I < 27; ++I) P->DodajParametrZakres(I + 1, "  P" + std::to_string(I) + " ", 0, 9);
  EXPECT_EQ(P->GetParametr(0)->LblOpis->Caption(), "P0:");
  // Editors are stacked top to bottom with no gap.
  EXPECT_EQ(P->GetParametr(1)->Top(), P->GetParametr(0)->Top() + P->GetParametr(0)->Height());
  // The width leaves room for the scroll bar that the editors then need.
  const int W = Dostepna();
  P->Rozmiesc(true);
  EXPECT_EQ(P->GetParametr(0)->LblNr->Caption(), "A");
  EXPECT_EQ(P->GetParametr(25)->LblNr->Caption(), "Z");
  EXPECT_TRUE(P->GetParametr(25)->LblNr->Visible());
  EXPECT_EQ(P->GetParametr(26)->LblNr->Caption(), "");
  EXPECT_FALSE(P->GetParametr(26)->LblNr->Visible());
  EXPECT_EQ(P->GetParametr(26)->LblOpis->Left(), 24);
  EXPECT_EQ(P->GetParametr(26)->Width(), W);
  EXPECT_LE(W, P->SBox->ClientWidth());
  // A resize lays out again without letters.
  P->FormResize(P.get());
  EXPECT_FALSE(P->GetParametr(0)->LblNr->Visible());
  EXPECT_EQ(P->GetParametr(0)->LblOpis->Left(), 4);
  // The value column of a range: the edit, then the two buttons a scroll bar wide.
  TFmHLVParametrZakres* Z = Zakres(0);
  const int Pasek = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_EQ(Z->SbUp->Width(), Pasek);
  EXPECT_EQ(Z->SbUp->Left(), Z->MEdWartosc->Left() + Z->MEdWartosc->Width());
  EXPECT_EQ(Z->SbDown->Left(), Z->SbUp->Left());
  // The edit and its buttons share the value column, clamped to 100..300. For example, if Width
  // minus Left is 350, the edit gets 300 less the border and one scroll bar width.
  EXPECT_EQ(Z->MEdWartosc->Width() + HLVSzerokoscKrawedzi + Pasek,
            std::clamp(Z->Width() - Z->MEdWartosc->Left(), 100, 300));
}

TEST_F(EdytoryParametrow, ANarrowPanelShrinksTheNamesBeforeTheValues) {
  // The name is cut on purpose: the values keep their room first.
  auto Sprawdzanie = CheckTextsOnShow(nullptr);
  P->DodajParametrLista(1, "Parametr o bardzo długiej nazwie, dłuższej niż panel", nullptr, nullptr);
  // Zapas is the same margin Dostepna takes off, so each case gives the layout exactly Dostepne
  // pixels.
  const int Zapas = GetSystemMetrics(SM_CXVSCROLL) + 5;
  struct {
    int Dostepne, Lewa, Szerokosc;
  } Przypadki[] = {{150, 50, 100}, {100, 0, 100}, {99, 0, 99}, {60, 0, 60}};
  for (auto C : Przypadki) {
    P->SetWidth(C.Dostepne + Zapas);
    P->Rozmiesc(false);
    EXPECT_EQ(Lista(0)->CbWartosc->Left(), C.Lewa) << C.Dostepne;
    EXPECT_EQ(Lista(0)->CbWartosc->Width(), C.Szerokosc) << C.Dostepne;
  }
  CheckTextsOnShow(Sprawdzanie);
}

TEST_F(EdytoryParametrow, ARangeEditorKeepsItsValueWithinTheBounds) {
  P->DodajParametrZakres(7, "Waga", 10, 20);
  TFmHLVParametrZakres* Z = Zakres(0);
  Wartosci[7] = 15;
  P->OdswiezParametry();
  EXPECT_TRUE(Z->MEdWartosc->Enabled());
  struct {
    const char* Tekst;
    int Zapisana;
  } Wpisy[] = {{"abc", 15}, {" 12 ", 12}, {"25", 20}, {"9", 10}, {"-3", 10}, {"20", 20}};
  for (auto W : Wpisy) {
    Z->MEdWartosc->SetText(W.Tekst);
    Z->KontrolkaDoDanych(Z->MEdWartosc);
    EXPECT_EQ(Wartosci[7], W.Zapisana) << W.Tekst;
  }
  Z->SbUpClick(Z->SbUp);
  EXPECT_EQ(Zapisy.back(), std::make_pair(7, 20));  // up at the upper bound stores it again
  // The edit still shows 20 here. Down storing 10 shows that the click steps from the getter's
  // value, clamped at the lower bound.
  Wartosci[7] = 10;
  Z->SbDownClick(Z->SbDown);
  EXPECT_EQ(Zapisy.back(), std::make_pair(7, 10));
  WORD Klawisz = VK_UP;
  // Ctrl+Up steps one up, from 10 to 11. With Shift added, the same key leaves the value alone.
  Z->MEdWartoscKeyDown(Z->MEdWartosc, Klawisz, TShiftState() << ssCtrl);
  EXPECT_EQ(Wartosci[7], 11);
  Klawisz = VK_UP;
  Z->MEdWartoscKeyDown(Z->MEdWartosc, Klawisz, TShiftState() << ssCtrl << ssShift);
  EXPECT_EQ(Wartosci[7], 11);
  std::string Tekst;
  Z->TekstEdytora(Tekst, Z->MEdWartosc, true);
  EXPECT_EQ(Tekst, "11");
  // Without a setter the editor only shows, and without a getter it shows 0.
  P->OnUstawWartosc = nullptr;
  P->OnPobierzWartosc = nullptr;
  P->OdswiezParametry();
  EXPECT_FALSE(Z->MEdWartosc->Enabled());
  EXPECT_FALSE(Z->SbUp->Enabled());
  Z->TekstEdytora(Tekst, Z->MEdWartosc, true);
  EXPECT_EQ(Tekst, "0");
}

TEST_F(EdytoryParametrow, AListEditorShowsTheCurrentCodeAndStoresTheChosenOne) {
  TStringList Teksty;
  // There are four texts but only three codes, and the combo gets three items, so the text without
  // a code is dropped.
  for (const char* T : {"biały", "czarny", "zielony", "nadmiarowy"}) Teksty.Add(T);
  TQelListOfIntegers Kody(10);
  for (int K : {5, 7, 9}) Kody.Add(K);
  P->DodajParametrLista(3, "Kolor", &Teksty, &Kody);
  THLVComboBox* Cb = Lista(0)->CbWartosc;
  EXPECT_EQ(Cb->Items()->Count(), 3);
  EXPECT_EQ(Cb->ItemIndex(), -1);
  Wartosci[3] = 7;
  P->OdswiezParametry();
  // Code 7 is the second code, so it selects item 1.
  EXPECT_EQ(Cb->ItemIndex(), 1);
  Wartosci[3] = 8;  // not a code: the selection stays
  P->OdswiezParametry();
  EXPECT_EQ(Cb->ItemIndex(), 1);
  Cb->SetItemIndex(2);
  Lista(0)->KontrolkaDoDanych(Cb);
  // Item 2 maps back to code 9.
  EXPECT_EQ(Zapisy.back(), std::make_pair(3, 9));
  Cb->SetItemIndex(-1);
  Zapisy.clear();
  // With nothing selected, nothing is stored.
  Lista(0)->KontrolkaDoDanych(Cb);
  EXPECT_TRUE(Zapisy.empty());
  P->OnUstawWartosc = nullptr;
  P->OdswiezParametry();
  EXPECT_FALSE(Cb->Enabled());
}

TEST_F(EdytoryParametrow, AFilterEditorEditsOnlyThroughItsHostAndMovesOnAfterAChange) {
  P->DodajParametrFiltr(4, "Rozmiar");
  auto* F = static_cast<TFmHLVParametrFiltr*>(P->GetParametr(0));
  std::string Tekst = "1/3: S";
  // Any other id gets "?", so the editor is shown to ask for its own id.
  P->OnPobierzTekst = [&](TFmHLVParametry*, int Id, std::string& T) { T = Id == 4 ? Tekst : "?"; };
  P->OdswiezParametry();
  EXPECT_EQ(F->EdFiltr->GetText(), "1/3: S");
  // Without OnEdytuj the filter is read only, its button is disabled, and Enter does not move on.
  EXPECT_TRUE(F->EdFiltr->ReadOnly());
  EXPECT_FALSE(F->SbFiltr->Enabled());
  bool Dalej = true;
  F->ObsluzEnter(F->EdFiltr, Dalej, false);
  EXPECT_FALSE(Dalej);
  int Edycje = 0;
  P->OnEdytuj = [&](TFmHLVParametry*, int, bool& Z) {
    ++Edycje;
    Tekst = "2/3: S, M";
    Z = true;
  };
  P->OdswiezParametry();
  EXPECT_TRUE(F->SbFiltr->Enabled());
  // After OnEdytuj reports a change, Enter moves on and the text is reread.
  F->ObsluzEnter(F->EdFiltr, Dalej, false);
  EXPECT_TRUE(Dalej);
  EXPECT_EQ(F->EdFiltr->GetText(), "2/3: S, M");
  F->ObsluzEnter(F->EdFiltr, Dalej, true);  // Ctrl+Enter stays
  EXPECT_FALSE(Dalej);
  F->SbFiltrClick(F->SbFiltr);
  // OnEdytuj ran three times: once for each of the two plain Enters and once for the button.
  EXPECT_EQ(Edycje, 3);
}

TEST_F(EdytoryParametrow, TheActiveEditorIsClampedIntoTheEditors) {
  P->Show();
  // This call on a panel with no editors must not fail.
  P->UstawAktywny(0);  // nothing to focus yet
  for (int I = 0; I < 3; ++I) P->DodajParametrZakres(I, "P" + std::to_string(I), 0, 9);
  P->Rozmiesc(false);
  // Out-of-range indexes clamp to the last and first editor.
  P->UstawAktywny(9);
  EXPECT_EQ(P->GetIndeksAktywnego(), 2);
  P->UstawAktywny(-4);
  EXPECT_EQ(P->GetIndeksAktywnego(), 0);
  // An editor freed leaves the panel's list.
  delete P->GetParametr(1);
  EXPECT_EQ(P->GetIloscParametrow(), 2);
  // The editors after the freed one move down one index.
  EXPECT_EQ(P->GetParametr(1)->ParId, 2);
}

}  // namespace
