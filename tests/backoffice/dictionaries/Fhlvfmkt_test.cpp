/*
 * Tests the category form and the category and goods-group lists against a database seeded by the
 * fixture. The fixture gives Alfa three parameters with defaults and loads that category into K.
 * Otworz then builds the form over K, fills its controls and shows it. Configuration parameter 59
 * (through Artykuly) and right 7 must be set before Otworz, because they decide the form's height,
 * its visible parts and which controls are enabled. Each message-box answer is queued before the
 * click that asks the question.
 */
#include "backoffice/dictionaries/parameters/Fhlvfmkt.h"

#include <gtest/gtest.h>

#include <memory>

#include "backoffice/dictionaries/parameters/Dhlvkat.h"
#include "backoffice/dictionaries/parameters/Dhlvlipa.h"
#include "backoffice/dictionaries/parameters/Fhlvparm.h"
#include "backoffice/dictionaries/parameters/Fhlvwykt.h"
#include "backoffice/dictionaries/parameters/Fhlvwygr.h"
#include "backoffice/dictionaries/parameters/Dhlvlikt.h"
#include "backoffice/dictionaries/parameters/Dhlvligr.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvwyk.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Msection.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/controls/Qelgrid.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/ScriptedWindows.h"

namespace {

using hlvtest::BazaDlaOkien;

// Runs the named status-bar button through the window's own click handler and returns the
// handler's flag; both the form and the list windows are passed here.
bool Klik(TFmHLVWDDlgBase* F, const char* Nazwa) {
  bool Handled = false;
  F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton(Nazwa), Handled);
  return Handled;
}

// Kolor (17, list 0 biały, 1 czarny), Waga (30, 10..20), Rozmiar (5, list 1
// S, 2 M) in Alfa in that order; Wzrost (40, 100..200) in no category.
struct FormularzKategorii : ::testing::Test {
  BazaDlaOkien B;
  int Alfa;
  std::unique_ptr<TDmHLVKategoria> K;
  std::unique_ptr<TFmHLVFormularzKategorii> F;
  FormularzKategorii() {
    // The ParId values are given explicitly, so the ids 17, 30, 5 and 40 used by the later inserts
    // are fixed; WartMin and WartMax give Waga the range 10..20 and Wzrost the range 100..200.
    B.Sql("insert into Parametr (ParId, Nazwa, TypPar, WartMin, WartMax) overriding system value values "
          "(17, 'Kolor', 0, 0, 0), (30, 'Waga', 1, 10, 20), (5, 'Rozmiar', 0, 0, 0), (40, 'Wzrost', 1, 100, 200)");
    B.Sql("insert into ParWartosc (ParId, Wartosc, KolejnoscListy, Tekst) values "
          "(17, 0, 1, 'biały'), (17, 1, 2, 'czarny'), (5, 1, 1, 'S'), (5, 2, 2, 'M')");
    B.Sql("insert into Kategoria (Nazwa) values ('Alfa')");
    // Alfa is the only category at this point, so the unfiltered select returns its id.
    Alfa = B.Liczba("select KatId from Kategoria");
    const std::string A = std::to_string(Alfa);
    // Kolejnosc 1..3 orders the parameters as Kolor, Waga, Rozmiar; the default 1 for Kolor is
    // czarny (its second list entry), and 2 for Rozmiar is M.
    B.Sql("insert into KatParam (KatId, ParId, Kolejnosc, WartDom) values (" + A + ", 17, 1, 1), (" + A +
          ", 30, 2, 12), (" + A + ", 5, 3, 2)");
    K = TDmHLVWDBase::Utworz<TDmHLVKategoria>(B.Wykazy());
    // Tests that change Zasob for Alfa afterwards call Wczytaj again, so that K picks up the
    // change.
    K->Wczytaj(Alfa);
  }
  // Must run before Otworz: with 0 the form is 280 high and hides the size choice, with 1 it is
  // 480 high.
  void Artykuly(int W) { B.Wykazy()->ParametrKonfiguracji(59, true)->SetAsInteger(W); }
  void Otworz() {
    F.reset(new TFmHLVFormularzKategorii(nullptr, K.get()));
    F->DaneDoKontrolek();
    F->Show();
  }
  // Joins each editor's letter, or "-" when the letter label is hidden, with its caption, for
  // example "AKolor: BWaga: CRozmiar: ".
  std::string Litery() {
    std::string T;
    for (int I = 0; I < F->Edytory->GetIloscParametrow(); ++I) {
      TFmHLVParametr* E = F->Edytory->GetParametr(I);
      T += (E->LblNr->Visible() ? E->LblNr->Caption() : std::string("-")) + E->LblOpis->Caption() + " ";
    }
    return T;
  }
  void Nacisnij(const char* Nazwa) {
    bool H = false;
    F->SBarListaButtonClick(F->SBarLista, F->SBarLista->FindButton(Nazwa), H);
  }
  // OdswiezStan is run first so that Enabled reflects the current selection and right.
  bool Przycisk(const char* Nazwa) {
    F->OdswiezStan();
    return F->SBarLista->FindButton(Nazwa)->Enabled();
  }
};

TEST_F(FormularzKategorii, WithoutArticlesTheFormIsShortAndEditsTheDefaults) {
  Artykuly(0);
  Otworz();
  EXPECT_EQ(F->Caption(), "Kategoria [" + std::to_string(Alfa) + "]");
  EXPECT_EQ(F->Height(), 280);
  EXPECT_FALSE(F->CbParRozmiar->Visible());
  EXPECT_FALSE(F->LblOpis[5]->Visible());
  EXPECT_EQ(Litery(), "-Kolor: -Waga: -Rozmiar: ");
  auto* Kolor = static_cast<TFmHLVParametrLista*>(F->Edytory->GetParametr(0));
  auto* Waga = static_cast<TFmHLVParametrZakres*>(F->Edytory->GetParametr(1));
  // Index 1 is czarny, because the stored default 1 is Kolor's second list entry.
  EXPECT_EQ(Kolor->CbWartosc->ItemIndex(), 1);  // czarny
  std::string T;
  Waga->TekstEdytora(T, Waga->MEdWartosc, true);
  EXPECT_EQ(T, "12");
  // The value 25 is above Waga's maximum of 20, and the saved default is 20.
  Waga->MEdWartosc->SetText("25");
  Waga->KontrolkaDoDanych(Waga->MEdWartosc);
  Kolor->CbWartosc->SetItemIndex(0);
  Kolor->KontrolkaDoDanych(Kolor->CbWartosc);
  F->EdNazwa->SetText("Alfa 2");
  Application->MessageBoxAnswers.push_back(IDYES);
  EXPECT_TRUE(Klik(F.get(), "OK"));
  EXPECT_EQ(F->ModalResult(), mrOk);
  const std::string A = std::to_string(Alfa);
  EXPECT_EQ(B.Wartosc("select Nazwa from Kategoria"), "Alfa 2");
  EXPECT_EQ(B.Liczba("select WartDom from KatParam where KatId = " + A + " and ParId = 30"), 20);
  EXPECT_EQ(B.Liczba("select WartDom from KatParam where KatId = " + A + " and ParId = 17"), 0);
}

TEST_F(FormularzKategorii, WithoutTheRightEverythingIsShownDisabled) {
  Artykuly(0);
  B.Prawo(7, false);
  Otworz();
  EXPECT_FALSE(F->EdNazwa->Enabled());
  EXPECT_FALSE(static_cast<TFmHLVParametrLista*>(F->Edytory->GetParametr(0))->CbWartosc->Enabled());
  EXPECT_FALSE(static_cast<TFmHLVParametrZakres*>(F->Edytory->GetParametr(1))->SbUp->Enabled());
  EXPECT_FALSE(Przycisk("Dodaj"));
  EXPECT_FALSE(F->StatBar->FindButton("OK")->Enabled());
}

// The format "220AACC" refers to parameters by letter, so its letters move when the parameters are
// reordered.
TEST_F(FormularzKategorii, ReorderingMovesTheLettersOfTheFormatWithTheParameters) {
  Artykuly(1);
  K->SetParRozmiar(5);
  K->UstawFormatKodu("220AACC", false);
  Otworz();
  EXPECT_EQ(F->Height(), 480);
  EXPECT_EQ(Litery(), "AKolor: BWaga: CRozmiar: ");
  // Only Kolor and Rozmiar are list parameters, and index 1 matches SetParRozmiar(5).
  ASSERT_EQ(F->CbParRozmiar->Items()->Count(), 2);  // the list parameters only
  EXPECT_EQ(F->CbParRozmiar->Items()->Strings(1), "Rozmiar");
  EXPECT_EQ(F->CbParRozmiar->ItemIndex(), 1);
  EXPECT_EQ(F->EdFormatKodu->GetText(), "220AACC");
  EXPECT_TRUE(GrabToPng(F.get(), "Fhlvfmkt.png"));
  F->Edytory->UstawAktywny(0);
  EXPECT_FALSE(Przycisk("WGore"));
  EXPECT_TRUE(Przycisk("WDol"));
  // Kolor and Waga swap places; the labels stay A, B, C by position, so Kolor's "AA" in the format
  // becomes "BB".
  Nacisnij("WDol");
  EXPECT_EQ(Litery(), "AWaga: BKolor: CRozmiar: ");
  EXPECT_EQ(F->EdFormatKodu->GetText(), "220BBCC");
  EXPECT_EQ(F->Edytory->GetIndeksAktywnego(), 1);
  // The picker offers only what the category lacks.
  hlvtest::AnswerModal([](TCustomForm* O) {
    auto* W = hlvtest::WindowAs<TFmHLVWykazElementow>(O);
    EXPECT_EQ(W->Lista->GetLiczbaElementow(), 1);
    W->Lista->SetPozycja(0);
    return static_cast<int>(mrOk);
  });
  // Wzrost is the only parameter outside Alfa, so it is the single choice; it is appended as D and
  // made the active editor.
  Nacisnij("Dodaj");
  EXPECT_EQ(Litery(), "AWaga: BKolor: CRozmiar: DWzrost: ");
  EXPECT_EQ(F->Edytory->GetIndeksAktywnego(), 3);
  // Removing the size parameter clears the size choice.
  F->Edytory->UstawAktywny(2);
  // Removing Rozmiar renumbers Wzrost from D to C and empties the size choice, which is saved as
  // "-1".
  Nacisnij("Usun");
  EXPECT_EQ(Litery(), "AWaga: BKolor: CWzrost: ");
  EXPECT_EQ(F->CbParRozmiar->ItemIndex(), -1);
  // After the reorder B is Kolor, so "220BB" is saved as "220<2x17>": two positions of ParId 17.
  F->EdFormatKodu->SetText("220BB");
  Application->MessageBoxAnswers.push_back(IDYES);
  EXPECT_TRUE(Klik(F.get(), "OK"));
  const std::string A = std::to_string(Alfa);
  EXPECT_EQ(B.Wartosc("select string_agg(ParId::text, ',' order by Kolejnosc) from KatParam where KatId = " + A),
            "30,17,40");
  // Wzrost was added without a default and is saved with 100, its WartMin.
  EXPECT_EQ(B.Liczba("select WartDom from KatParam where ParId = 40"), 100);
  EXPECT_EQ(B.Wartosc("select Sciezka from Zasob where Typ = 'ParRozmiar' and Id = " + A), "-1");
  EXPECT_EQ(B.Wartosc("select Sciezka from Zasob where Typ = 'Format' and Id = " + A), "220<2x17>");
}

TEST_F(FormularzKategorii, TabbingThroughAFormatNamingALostParameterKeepsItWhole) {
  Artykuly(1);
  const std::string A = std::to_string(Alfa);
  B.Sql("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1012, " + A + ", 'Format', '12<2x9>34')");
  K->Wczytaj(Alfa);
  Otworz();
  EXPECT_EQ(F->EdFormatKodu->GetText(), "12??34");
  F->EdFormatKodu->OnExit(F->EdFormatKodu);
  EXPECT_EQ(K->GetFormatKoduZapisany(), "12<2x9>34");
  // The warning of a format this version cannot show whole, then the save.
  Application->MessageBoxAnswers.push_back(IDOK);
  Application->MessageBoxAnswers.push_back(IDYES);
  EXPECT_TRUE(Klik(F.get(), "OK"));
  EXPECT_EQ(B.Wartosc("select Sciezka from Zasob where Typ = 'Format' and Id = " + A), "12<2x9>34");
}

TEST_F(FormularzKategorii, CategoryAndGroupListsAskBeforeDeleting) {
  // A category with a blank name gives the list a second row.
  B.Sql("insert into Kategoria (Nazwa) values ('  ')");
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaKategorii>(false, B.Wykazy());
  std::unique_ptr<TFmHLVWykazKategorii> O(new TFmHLVWykazKategorii(nullptr, 1, L.get()));
  O->OtworzWykaz(true);
  O->Show();
  EXPECT_EQ(O->Caption(), "Wybierz kategorię / znaleziono: 2");
  EXPECT_FALSE(O->Header->Sections()->ByName("KatId")->Active());
  EXPECT_TRUE(GrabToPng(O.get(), "Fhlvwykt.png"));
  O->AktywujKontrolke(O->GrDane);
  O->OdswiezStan();
  EXPECT_TRUE(O->StatBar->FindButton("Del")->Enabled());
  // Del and Ins follow right 7 once OdswiezStan has run.
  B.Prawo(7, false);
  O->OdswiezStan();
  EXPECT_FALSE(O->StatBar->FindButton("Del")->Enabled());
  EXPECT_FALSE(O->StatBar->FindButton("Ins")->Enabled());
  B.Prawo(7, true);
  L->SetPozycja(0);
  // The No answer keeps both categories.
  Application->MessageBoxAnswers.push_back(IDNO);
  O->PMIUsunClick(O.get());
  EXPECT_EQ(Application->MessageBoxes.back().Text, "Czy na pewno chcesz usunąć tą kategorię ?");
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Kategorie");
  EXPECT_EQ(B.Liczba("select count(*) from Kategoria"), 2);

  B.Sql("insert into GrupaTow (Nazwa, Opis) values ('Lato', 'na lato')");
  auto G = TDmHLVWDBase::Utworz<TDmHLVListaGrup>(false, B.Wykazy());
  std::unique_ptr<TFmHLVWykazGrup> W(new TFmHLVWykazGrup(nullptr, 0, G.get()));
  W->OtworzWykaz(true);
  W->Show();
  EXPECT_EQ(W->Caption(), "Filtry / grupy towarowe / znaleziono: 1");
  EXPECT_TRUE(GrabToPng(W.get(), "Fhlvwygr.png"));
  // Revoking right 7 does not stop the group from being deleted.
  B.Prawo(7, false);  // the groups need no right
  W->AktywujKontrolke(W->GrDane);
  G->SetPozycja(0);
  Application->MessageBoxAnswers.push_back(IDYES);
  W->PMIUsunClick(W.get());
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Filtry / grupy towarowe");
  EXPECT_EQ(B.Liczba("select count(*) from GrupaTow"), 0);
  // The count in the caption follows the deletion.
  EXPECT_EQ(W->Caption(), "Filtry / grupy towarowe / znaleziono: 0");
}

}  // namespace
