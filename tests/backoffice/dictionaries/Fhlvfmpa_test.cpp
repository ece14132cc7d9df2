/*
 * Tests the parameter form and the parameter list. FormularzParametru opens the form over a
 * TDmHLVParametr and calls the value grid's event handlers directly, in the way the grid would.
 * Refusals surface as coded exceptions, read with KodBledu, and confirmations are answered from a
 * queue that is filled before each click. WykazParametrow seeds three parameters and two
 * categories, only one of which holds parameters, for the filter and delete tests.
 */
#include "backoffice/dictionaries/parameters/Fhlvfmpa.h"

#include <gtest/gtest.h>

#include <memory>

#include "backoffice/db/Uhlverr.h"
#include "backoffice/dictionaries/parameters/Dhlvlipa.h"
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/dictionaries/parameters/Fhlvwypa.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/data/Kmquery.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"

namespace {

using hlvtest::BazaDlaOkien;

// Runs the named status-bar button through the window's click handler and returns the handler's
// flag.
bool Klik(TFmHLVWDDlgBase* F, const char* Nazwa) {
  bool Handled = false;
  F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton(Nazwa), Handled);
  return Handled;
}

struct FormularzParametru : ::testing::Test {
  BazaDlaOkien B;
  // Members are initialised in declaration order, so B exists before P is created from its lists.
  std::unique_ptr<TDmHLVParametr> P = TDmHLVWDBase::Utworz<TDmHLVParametr>(B.Wykazy());
  std::unique_ptr<TFmHLVFormularzParametru> F;
  void Otworz() {
    F.reset(new TFmHLVFormularzParametru(nullptr, P.get()));
    F->DaneDoKontrolek();
    F->Show();
  }
  // The grid's cells of a row as "text|code".
  std::string Wiersz(int R) {
    std::string T, K;
    F->GrWartosciGetText(F->GrWartosci, 0, R, T);
    F->GrWartosciGetText(F->GrWartosci, 1, R, K);
    return T + "|" + K;
  }
  void Wpisz(int Kolumna, int R, const std::string& Tekst) {
    F->GrWartosciAcceptText(F->GrWartosci, Kolumna, R, Tekst, -1);
  }
  bool Przycisk(const char* Nazwa) {
    F->OdswiezStan();
    return F->SBarLista->FindButton(Nazwa)->Enabled();
  }
  void Nacisnij(const char* Nazwa) {
    bool H = false;
    F->SBarListaButtonClick(F->SBarLista, F->SBarLista->FindButton(Nazwa), H);
  }
};

TEST_F(FormularzParametru, TheLastRowTakesANewValueAndTheCodesStayNumbers) {
  Otworz();
  EXPECT_EQ(F->Caption(), "Nowy parametr");
  EXPECT_EQ(F->GrWartosci->Rows(), 1);
  EXPECT_EQ(Wiersz(0), "<nowy wpis>|");
  TColor Tlo = clWindow, Tekst = clWindowText;
  F->GrWartosciGetColors(F->GrWartosci, 0, 0, Tlo, Tekst, false);
  // The new-entry row's text colour depends on the last flag: 0x008000 when false, 0x00FF00 when
  // true.
  EXPECT_EQ(Tekst, static_cast<TColor>(0x008000));
  F->GrWartosciGetColors(F->GrWartosci, 0, 0, Tlo, Tekst, true);
  EXPECT_EQ(Tekst, static_cast<TColor>(0x00FF00));
  std::string Edycja = "x";
  F->GrWartosciGetEditText(F->GrWartosci, 0, 0, Edycja);
  EXPECT_EQ(Edycja, "");
  // The text is trimmed to "biały" and given code 0; a fresh new-entry row is appended and
  // selected.
  Wpisz(0, 0, "  biały ");
  EXPECT_EQ(F->GrWartosci->Rows(), 2);
  EXPECT_EQ(F->GrWartosci->SelRow(), 1);
  EXPECT_EQ(Wiersz(0), "biały|0");
  EXPECT_EQ(Wiersz(1), "<nowy wpis>|");
  Wpisz(0, 1, "czarny");
  // A code that is not a number is ignored, so the row keeps code 1, the next in sequence.
  Wpisz(1, 1, "abc");  // letters keep the code
  EXPECT_EQ(Wiersz(1), "czarny|1");
  Wpisz(1, 1, "7");
  EXPECT_EQ(Wiersz(1), "czarny|7");
  // Code 0 already belongs to biały, so 2871 is raised; a text differing only in case raises 2872,
  // and a refused edit leaves the rows unchanged.
  EXPECT_EQ(hlvtest::KodBledu([&] { Wpisz(1, 1, "0"); }), 2871);  // the code of biały
  EXPECT_EQ(hlvtest::KodBledu([&] { Wpisz(0, 0, "CZARNY"); }), 2872);
  EXPECT_EQ(Wiersz(1), "czarny|7");
  TMEditStyle Styl;
  bool Wolno = false;
  // Row 2 is the new-entry row after two values.
  F->GrWartosciGetEditStyle(F->GrWartosci, 1, 2, Styl, Wolno);
  EXPECT_FALSE(Wolno);  // the new row has no code to edit
  F->GrWartosciGetEditStyle(F->GrWartosci, 0, 2, Styl, Wolno);
  EXPECT_TRUE(Wolno);
  // A range hides the values, which come back with the list.
  F->CbTyp->SetItemIndex(1);
  F->ZmianaKontrolki(F->CbTyp);
  EXPECT_EQ(F->GrWartosci->Rows(), 0);
  EXPECT_FALSE(F->GrWartosci->Enabled());
  EXPECT_TRUE(F->EdWartoscMin->Enabled());
  F->EdWartoscMin->SetText("10");
  F->ZmianaKontrolki(F->EdWartoscMin);
  // A maximum below the minimum pulls the minimum down to 4 at once; a non-number in the maximum
  // reverts it to 4.
  F->EdWartoscMax->SetText("4");  // below the minimum: the minimum follows at once
  F->ZmianaKontrolki(F->EdWartoscMax);
  EXPECT_EQ(F->EdWartoscMin->GetText(), "4");
  F->EdWartoscMax->SetText("x");
  F->ZmianaKontrolki(F->EdWartoscMax);
  EXPECT_EQ(F->EdWartoscMax->GetText(), "4");
  // Back on the list type, the two values and the new-entry row return, and the range is cleared
  // and disabled.
  F->CbTyp->SetItemIndex(0);
  F->ZmianaKontrolki(F->CbTyp);
  EXPECT_EQ(F->GrWartosci->Rows(), 3);
  EXPECT_EQ(F->EdWartoscMin->GetText(), "");
  EXPECT_FALSE(F->EdWartoscMin->Enabled());
}

TEST_F(FormularzParametru, ValuesMoveUpAndDownWithinTheList) {
  // The values get the codes 0, 1 and 2 in the order they are added.
  for (const char* T : {"S", "M", "L"}) P->DodajWartosc(T);
  Otworz();
  F->AktywujKontrolke(F->GrWartosci);
  F->GrWartosci->SetSelRow(0);
  EXPECT_TRUE(Przycisk("Usun"));
  EXPECT_TRUE(Przycisk("Przesun"));
  EXPECT_FALSE(Przycisk("WGore"));
  EXPECT_TRUE(Przycisk("WDol"));
  // S and M swap places but keep their codes, and the selection follows S to row 1.
  Nacisnij("WDol");
  EXPECT_EQ(F->GrWartosci->SelRow(), 1);
  EXPECT_EQ(Wiersz(0), "M|1");
  EXPECT_EQ(Wiersz(1), "S|0");
  F->GrWartosci->SetSelRow(2);
  EXPECT_FALSE(Przycisk("WDol"));
  // L moves from row 2 to row 1, giving M, L, S; Usun then deletes L, leaving S in row 1 and three
  // rows including the new-entry row.
  Nacisnij("WGore");
  EXPECT_EQ(Wiersz(1), "L|2");
  Nacisnij("Usun");
  EXPECT_EQ(F->GrWartosci->Rows(), 3);
  EXPECT_EQ(Wiersz(1), "S|0");
  // On the new-entry row nothing moves.
  F->GrWartosci->SetSelRow(2);
  EXPECT_FALSE(Przycisk("Usun"));
  Application->MessageBoxAnswers.push_back(IDOK);
  F->GrWartosci->SetSelRow(0);
  Nacisnij("Przesun");
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Przesuń wartość");
  EXPECT_TRUE(GrabToPng(F.get(), "Fhlvfmpa_lista.png"));
  // Without the right nothing can be changed.
  B.Prawo(7, false);
  // The revoked right takes effect on DaneDoKontrolek; the disabled grid shows the two values
  // without a new-entry row.
  F->DaneDoKontrolek();
  EXPECT_FALSE(F->EdNazwa->Enabled());
  EXPECT_FALSE(F->GrWartosci->Enabled());
  EXPECT_EQ(F->GrWartosci->Rows(), 2);
  EXPECT_FALSE(Przycisk("Usun"));
}

TEST_F(FormularzParametru, ASavedChangeThatLeavesStoredValuesOutsideAsksFirst) {
  // Parameter 401, category 301 and product 1 used below come from B.Towary.
  B.Towary();
  B.Sql("insert into ParWartosc (ParId, Wartosc, KolejnoscListy, Tekst) values "
        "(401, 0, 1, 'biały'), (401, 1, 2, 'czarny'), (401, 2, 3, 'zielony')");
  // The category default 2, like the product's value 2, refers to zielony, which is removed next.
  B.Sql("insert into KatParam (KatId, ParId, Kolejnosc, WartDom) values (301, 401, 1, 2)");
  B.Sql("update Towar set KatId = 301 where TowId = 1");
  P->Wczytaj(401);
  Otworz();
  EXPECT_EQ(F->Caption(), "Parametr [401]");
  // Removes zielony (value 2), leaving the stored defaults pointing outside the list.
  P->UsunWartosc(2);
  F->DaneDoKontrolek();
  // No to the category: the save ends without a word.
  Application->MessageBoxAnswers.push_back(IDYES);
  Application->MessageBoxAnswers.push_back(IDNO);
  EXPECT_THROW(Klik(F.get(), "OK"), EAbort);
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Zmiana parametru opisu towaru");
  EXPECT_EQ(Application->MessageBoxes.back().Text,
            "Kategoria \"Napoje\" ma dla tego parametru ustawioną wartość domyślną 2, której nie ma na liście "
            "poprawnych wartości.\r\nCzy na pewno zapisać nowe ustawienia parametru ?\r\n");
  EXPECT_EQ(B.Liczba("select count(*) from ParWartosc where ParId = 401"), 3);
  // Yes to both: saved, the category's default corrected, the product's value kept.
  Application->MessageBoxAnswers.push_back(IDYES);
  Application->MessageBoxAnswers.push_back(IDYES);
  Application->MessageBoxAnswers.push_back(IDYES);
  EXPECT_TRUE(Klik(F.get(), "OK"));
  EXPECT_EQ(Application->MessageBoxes.back().Text,
            "Towar \"Chleb razowy\" ma dla tego parametru ustawioną wartość 2, której nie ma na liście poprawnych "
            "wartości.\r\nCzy na pewno zapisać nowe ustawienia parametru ?\r\n");
  EXPECT_EQ(F->ModalResult(), mrOk);
  EXPECT_EQ(B.Liczba("select count(*) from ParWartosc where ParId = 401"), 2);
  EXPECT_EQ(B.Liczba("select WartDom from KatParam where ParId = 401"), 0);
  EXPECT_EQ(B.Liczba("select Wartosc from TowWartosc where TowId = 1 and ParId = 401"), 2);
}

struct WykazParametrow : ::testing::Test {
  BazaDlaOkien B;
  int Alfa, Beta;
  WykazParametrow() {
    B.Sql("insert into Parametr (ParId, Nazwa, TypPar, WartMin, WartMax) overriding system value values "
          "(17, 'Kolor', 0, 0, 0), (30, 'Waga', 1, 10, 20), (5, 'Rozmiar', 0, 0, 0)");
    // Beta is inserted first, yet the filter lists the names sorted, with Alfa at index 1 and Beta
    // at index 2.
    B.Sql("insert into Kategoria (Nazwa) values ('Beta'), ('Alfa')");
    Beta = B.Liczba("select KatId from Kategoria where Nazwa = 'Beta'");
    Alfa = B.Liczba("select KatId from Kategoria where Nazwa = 'Alfa'");
    B.Sql("insert into KatParam (KatId, ParId, Kolejnosc, WartDom) values (" + std::to_string(Alfa) +
          ", 30, 1, 10), (" + std::to_string(Alfa) + ", 5, 2, 0)");
  }
};

TEST_F(WykazParametrow, TheCategoryFilterNarrowsTheListInTheCategorysOrder) {
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaParametrow>(false, B.Wykazy());
  std::unique_ptr<TFmHLVWykazParametrow> O(new TFmHLVWykazParametrow(nullptr, 0, L.get()));
  O->OtworzWykaz(true);
  O->Show();
  EXPECT_EQ(O->Caption(), "Parametry / znaleziono: 3");
  ASSERT_EQ(O->CbFiltrKategoria->Items()->Count(), 3);
  EXPECT_EQ(O->CbFiltrKategoria->Items()->Strings(0), "<wszystkie>");
  EXPECT_EQ(O->CbFiltrKategoria->Items()->Strings(1), "Alfa");
  EXPECT_EQ(O->CbFiltrKategoria->ItemIndex(), 0);
  EXPECT_FALSE(O->CbFiltrKategoria->TabStop());
  O->CbFiltrKategoria->SetItemIndex(1);
  O->ZmianaKontrolki(O->CbFiltrKategoria);
  EXPECT_EQ(L->FiltrKategorii, Alfa);
  EXPECT_EQ(O->Caption(), "Parametry / znaleziono: 2");
  // With the sort field cleared, the rows follow the category's Kolejnosc, so Waga comes first.
  L->SetPoleSortowania("");
  L->Odswiez();
  L->SetPozycja(0);
  EXPECT_EQ(L->GetNazwa(), "Waga");  // the category's order
  std::string Typ = L->Query->FieldByName("TypPar")->GetDisplayText();
  EXPECT_EQ(Typ, "Zakres");
  EXPECT_TRUE(GrabToPng(O.get(), "Fhlvwypa.png"));
  O->CbFiltrKategoria->SetItemIndex(0);
  O->ZmianaKontrolki(O->CbFiltrKategoria);
  // "<wszystkie>" sets the filter back to -1.
  EXPECT_EQ(L->FiltrKategorii, -1);
  EXPECT_EQ(O->Caption(), "Parametry / znaleziono: 3");
  // F5 opens the filter from the grid.
  O->AktywujKontrolke(O->GrDane);
  // The filter button is handled from the grid and moves focus to the combo, which is then closed
  // again.
  EXPECT_TRUE(Klik(O.get(), "FiltrKategoria"));
  EXPECT_EQ(O->AktywnaKontrolka(), O->CbFiltrKategoria);
  O->CbFiltrKategoria->SetDroppedDown(false);
}

TEST_F(WykazParametrow, AFixedFilterIsShownDisabledAndDeletingAsksFirst) {
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaParametrow>(false, B.Wykazy());
  // These are set before OtworzWykaz, so the combo opens on Beta (index 2), disabled, and the
  // filter button is not handled.
  L->FiltrKategorii = Beta;
  L->MoznaZmieniacFiltr = false;
  std::unique_ptr<TFmHLVWykazParametrow> O(new TFmHLVWykazParametrow(nullptr, 1, L.get()));
  O->OtworzWykaz(true);
  O->Show();
  EXPECT_EQ(O->Caption(), "Wybierz parametr / znaleziono: 0");
  EXPECT_EQ(O->CbFiltrKategoria->ItemIndex(), 2);
  EXPECT_FALSE(O->CbFiltrKategoria->Enabled());
  EXPECT_FALSE(O->LblFiltrKategoria2->Enabled());
  O->AktywujKontrolke(O->GrDane);
  EXPECT_FALSE(Klik(O.get(), "FiltrKategoria"));
  // Deleting: No keeps the parameter; a category's parameter is refused.
  L->FiltrKategorii = Alfa;
  O->Odswiez(true);
  O->AktywujKontrolke(O->GrDane);
  L->SetPozycja(0);
  Application->MessageBoxAnswers.push_back(IDNO);
  O->PMIUsunClick(O.get());
  EXPECT_EQ(Application->MessageBoxes.back().Text, "Czy na pewno chcesz usunąć ten parametr ?");
  EXPECT_EQ(B.Liczba("select count(*) from Parametr"), 3);
  Application->MessageBoxAnswers.push_back(IDYES);
  // Yes on a parameter that belongs to Alfa raises 2876, and all three parameters remain.
  EXPECT_EQ(hlvtest::KodBledu([&] { O->PMIUsunClick(O.get()); }), 2876);
  EXPECT_EQ(B.Liczba("select count(*) from Parametr"), 3);
  B.Prawo(7, false);
  O->OdswiezStan();
  EXPECT_FALSE(O->StatBar->FindButton("Del")->Enabled());
  EXPECT_FALSE(O->StatBar->FindButton("Ins")->Enabled());
}

}  // namespace
