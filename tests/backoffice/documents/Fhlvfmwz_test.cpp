/*
 * Drives the template form TFmHLVFormularzWzorca over a TDmHLVWzorzec in a test database seeded
 * with cartons, sized shirts, a recipe product and a set. The fixture builds or loads a template
 * into W, then Otworz hands W to a new form and reads grid cells through the form's own handlers.
 * Scripted modal answers stand in for the product chooser and the message boxes. The tests cover
 * read-only mode, the rules of recipe lines, cursor moves between the quantity columns, adding
 * products, the questions asked before a save, and copying a carton's content size by size. Nowy
 * or Wczytany must run before Otworz.
 */
#include "backoffice/documents/Fhlvfmwz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/dictionaries/articles/Dhlvliar.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Uhlvusdt.h"
#include "backoffice/dictionaries/products/Fhlvwytw.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/documents/Dhlvwzor.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvwyk.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Msection.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

// The next list window picks the element with this id (-1: cancels); the
// ids the list offered go to oferowane.
void Wybierz(int id, std::vector<int>* oferowane = nullptr) {
  // Queues an answer for the next modal window and cancels any window that is not the element
  // list; calls queue in order, so one DodajTowar on a transfer consumes two Wybierz picks.
  hlvtest::AnswerModal([id, oferowane](TCustomForm* F) {
    auto* O = dynamic_cast<TFmHLVWykazElementow*>(F);
    if (!O) return int(mrCancel);
    TDmHLVListaElementow* L = O->Lista;
    if (oferowane)
      for (int I = 0; I < L->GetLiczbaElementow(); ++I) {
        L->SetPozycja(I);
        oferowane->push_back(L->GetBiezaceId());
      }
    // A negative id cancels without a lookup, and an id the list lacks also cancels, as if the
    // user closed the window.
    if (id < 0 || !L->UstawSieNaElemencie(id, -1)) return int(mrCancel);
    return int(mrOk);
  });
}

// F is declared after W, so member destruction removes the form before the template it points at.
struct FormularzWzorca : ::testing::Test {
  hlvtest::TempDir Dir;
  hlvtest::BazaDlaOkien B;
  std::unique_ptr<TDmHLVWzorzec> W;
  std::unique_ptr<TFmHLVFormularzWzorca> F;

  void SetUp() override {
    B.Prawo(24, true);
    B.Towary();
    // Cartons of two shirt articles, sized through the categories' size
    // parameter 'Rozmiar' (405); category 303 sizes by 'Kolor' (401).
    B.Sql("insert into Artykul (ArtId, Nazwa) overriding system value values (210, 'Koszula A'), "
          "(211, 'Koszula B'), (212, 'Koszula C')");
    // Each category gets one parameter at order 1, and the Zasob rows of table 1012 point each
    // category's 'ParRozmiar' at that parameter id.
    B.Sql("insert into Kategoria (KatId, Nazwa) overriding system value values (302, 'Odziez'), (303, 'Inne')");
    B.Sql("insert into KatParam (KatId, ParId, Kolejnosc, WartDom) values (302, 405, 1, 0), (303, 401, 1, 0)");
    B.Sql("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1012, 302, 'ParRozmiar', '405'), "
          "(1012, 303, 'ParRozmiar', '401')");
    // In these rows SledzPartii 3 goes with every carton (20, 30, 33, 40, 50), 6 with the recipe
    // product Tort and 5 with the set Zestaw, as the tests' messages bear out.
    B.Sql("insert into Towar (TowId, Nazwa, Skrot, Kod, TypTowaru, SledzPartii, JMId, ArtId, KatId, Stawka, CenaDet,"
          " CenaEw) overriding system value values "
          "(20, 'Karton A', 'KA', '20', 0, 3, 101, 210, null, 2300, 100, 60),"
          "(21, 'Koszula A S', 'KAS', '21', 0, 0, 101, 210, 302, 2300, 40, 20),"
          "(22, 'Koszula A M', 'KAM', '22', 0, 0, 101, 210, 302, 2300, 40, 20),"
          "(23, 'Koszula A L', 'KAL', '23', 0, 0, 101, 210, 302, 2300, 40, 20),"
          "(30, 'Karton B', 'KB', '30', 0, 3, 101, 211, null, 2300, 100, 60),"
          "(31, 'Koszula B S', 'KBS', '31', 0, 0, 101, 211, 302, 2300, 40, 20),"
          "(32, 'Koszula B M', 'KBM', '32', 0, 0, 101, 211, 302, 2300, 40, 20),"
          "(33, 'Karton B L', 'KBL', '33', 0, 3, 101, 211, 302, 2300, 40, 20),"
          "(40, 'Karton C', 'KC', '40', 0, 3, 101, 212, null, 2300, 100, 60),"
          "(41, 'Koszula C S', 'KCS', '41', 0, 0, 101, 212, 302, 2300, 40, 20),"
          "(42, 'Koszula C M', 'KCM', '42', 0, 0, 101, 212, 303, 2300, 40, 20),"
          "(50, 'Karton D', 'KD', '50', 0, 3, 101, 212, null, 2300, 100, 60),"
          "(60, 'Tort', 'Tort', '60', 0, 6, 101, null, null, 2300, 50, 30),"
          "(61, 'Zestaw', 'Zestaw', '61', 0, 5, 101, null, null, 2300, 50, 30)");
    // Values 1, 2 and 3 on 405 act as S, M and L; product 42 is valued on 401 like its category
    // 303, which is what gives carton C its mixed content.
    B.Sql("insert into TowWartosc (TowId, ParId, Wartosc) values (21, 405, 1), (22, 405, 2), (23, 405, 3), "
          "(31, 405, 1), (32, 405, 2), (33, 405, 3), (41, 405, 1), (42, 401, 1)");
    // Karton A holds S, M and L; Karton C mixes the size parameters.
    B.Sql("insert into Wzorzec (WzId, Nazwa, TypWzorca) overriding system value values (500, 'Karton A x -1', 0), "
          "(501, 'Karton C x -1', 0)");
    B.Sql("insert into PozWz (WzId, Kolejnosc, TowId, IloscPlus, IloscMinus) values (500, 1, 20, -1, 0), "
          "(500, 2, 21, 2, 0), (500, 3, 22, 3, 0), (500, 4, 23, 1, 0), (501, 1, 40, -1, 0), (501, 2, 41, 1, 0), "
          "(501, 3, 42, 1, 0)");
    B.Wykazy()->ParametrKonfiguracji(0, true)->SetAsInteger(0);
    B.Wykazy()->ParametrKonfiguracji(329, true)->SetAsInteger(0);
    B.Wykazy()->ParametrKonfiguracji(59, true)->SetAsInteger(1);  // articles in use
    // Drops boxes raised during setup, so Ostatni and the size checks see only a test's own boxes.
    Application->MessageBoxes.clear();
    // Runs after the inserts so that the buffer holds the rows added above.
    B.Wykazy()->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
    // The list windows keep their settings in the user's, here the test's own.
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
  }
  void TearDown() override {
    // The form goes first, while the registry variable its list windows use is still set.
    F.reset();
    unsetenv("HLV_REGISTRY_USER");
  }
  // Replaces W with a fresh template; the captions show type 0 as a recipe and 1 as a transfer.
  void Nowy(int8_t typ) {
    W = TDmHLVWDBase::Utworz<TDmHLVWzorzec>(B.Wykazy());
    W->SetTypWzorca(typ);
  }
  void Wczytany(int id) {
    W = TDmHLVWDBase::Utworz<TDmHLVWzorzec>(B.Wykazy());
    W->Wczytaj(id);
  }
  void Otworz() {
    // Resetting F destroys any earlier form before the new one is built over W.
    F.reset(new TFmHLVFormularzWzorca(nullptr, W.get()));
    F->DaneDoKontrolek();
    F->Show();
    Application->ProcessMessages();  // the grid takes the header's columns
    F->AktywujKontrolke(F->GrPozycje);
  }
  std::string Komorka(int c, int r) {
    std::string T;
    // Column c, row r, as the grid draws it, with decimal commas such as "-6,40".
    F->GrPozycjeGetText(F->GrPozycje, c, r, T);
    return T;
  }
  bool Wlaczony(const char* nazwa) {
    // Refreshes first, so the button's state follows the current selection and data.
    F->OdswiezStan();
    return F->SBarPozycje->FindButton(nazwa)->Enabled();
  }
  TMStatusButton* Kopiuj() {
    // Lays out the status bar buttons first, so Kopiuj's visibility and enablement are current.
    F->UstawPrzyciski(F->StatBar);
    return F->StatBar->FindButton("Kopiuj");
  }
  // Returns whether the click was handled.
  bool Klik(const char* nazwa) { return F->PrzyciskKlikniety(F->StatBar->FindButton(nazwa), true, true); }
  // Empty when no box was shown.
  std::string Ostatni() { return Application->MessageBoxes.empty() ? "" : Application->MessageBoxes.back().Text; }
  // Runs the questions before a save with the answers; the save went on.
  bool PrzedZapisem(std::vector<int> odpowiedzi) {
    // Clears earlier boxes, so callers can count only this run's questions.
    Application->MessageBoxes.clear();
    for (int O : odpowiedzi) Application->MessageBoxAnswers.push_back(O);
    // A refused save surfaces as EAbort; any other exception propagates to the test.
    try {
      F->PrzedZapisem();
    } catch (const EAbort&) {
      return false;
    }
    return true;
  }
};

// Without right 24, template 500 opens read-only: four lines and no new-line row, name and
// automatic box disabled, every edit button off, and no edit style for the quantity cells.
TEST_F(FormularzWzorca, WithoutTheRightOrUnderTheHeadOfficeLockTheTemplateIsReadOnly) {
  B.Prawo(24, false);
  Wczytany(500);
  Otworz();
  EXPECT_EQ(F->Caption(), "Wzorzec receptury [500]");
  EXPECT_EQ(F->GrPozycje->Rows(), 4);  // no new-line row
  EXPECT_TRUE(F->GrPozycje->ReadOnly());
  EXPECT_EQ(Komorka(1, 3), "Koszula A L");
  EXPECT_FALSE(F->EdNazwa->Enabled());
  EXPECT_FALSE(F->CbAutomatyczny->Enabled());
  EXPECT_FALSE(F->MEdStrata->Visible());
  for (const char* P : {"Usun", "Przesun", "WGore", "WDol", "KartaTowaru"}) EXPECT_FALSE(Wlaczony(P)) << P;
  TMEditStyle Styl;
  bool Wolno = true;
  F->GrPozycjeGetEditStyle(F->GrPozycje, 3, 1, Styl, Wolno);
  EXPECT_FALSE(Wolno);
  EXPECT_FALSE(Kopiuj()->Visible());
  EXPECT_TRUE(GrabToPng(F.get(), "formularz_wzorca_tylko_odczyt.png"));
  // Closes this form first, because W->Edytuj opens its own instance of the same form as a modal
  // window, and Cancel there makes Edytuj return false.
  F.reset();
  // The element's edit opens this window.
  hlvtest::AnswerModal([](TCustomForm* Okno) {
    EXPECT_NE(dynamic_cast<TFmHLVFormularzWzorca*>(Okno), nullptr);
    return int(mrCancel);
  });
  EXPECT_FALSE(W->Edytuj());

  // A transfer in a network shop: locked while the head office sent no
  // unlock, editable once it did.
  B.Prawo(24, true);
  // With three shops in the network and configuration 224 at 2, transfer templates stay locked
  // until the head office's command arrives.
  B.Wykazy()->IleSklepowWSieci = 3;
  B.Wykazy()->ParametrKonfiguracji(224, true)->SetAsInteger(2);
  EXPECT_FALSE(CzyWolnoEdytowacWzorcePrzesuniec(B.Wykazy()));
  // The product list's cloning asks the same through the registered lock.
  HLVZarejestrujDokumenty();
  ASSERT_TRUE(HLVCzyZarejestrowanaUsluga<THLVUslugiDokumentowWykazuTowarow>());
  auto& Dokumenty = HLVUsluga<THLVUslugiDokumentowWykazuTowarow>();
  EXPECT_TRUE(Dokumenty.BlokadaWzorcowPrzesuniec(B.Wykazy()));
  Nowy(1);
  Otworz();
  EXPECT_EQ(F->Caption(), "Nowy wzorzec przesunięcia");
  EXPECT_FALSE(F->CzyMoznaEdytowac());
  EXPECT_TRUE(F->MEdStrata->Visible());
  EXPECT_FALSE(F->MEdStrata->Enabled());
  EXPECT_FALSE(F->CbAutomatyczny->Visible());
  // The unlock is a Konfig row in group PoleceniaZCentrali, and inserting it flips both checks.
  B.Sql("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values "
        "('PoleceniaZCentrali', 'BlokadaWzorcowPrzesuniec', '0')");
  EXPECT_TRUE(CzyWolnoEdytowacWzorcePrzesuniec(B.Wykazy()));
  EXPECT_FALSE(Dokumenty.BlokadaWzorcowPrzesuniec(B.Wykazy()));
  // Rebuilding the form over the same template reads the editable state anew.
  Otworz();
  EXPECT_TRUE(F->CzyMoznaEdytowac());
}

TEST_F(FormularzWzorca, AFixedRecipeLineKeepsItsPlaceAndTheGridShowsValues) {
  Nowy(0);
  W->StalaPierwszaPozycja = true;
  W->DodajPozycje(60, -1);
  W->UstawIlosc(0, 1);
  W->DodajPozycje(1, -1);
  W->UstawIlosc(1, -2);
  W->DodajPozycje(3, -1);
  W->UstawIlosc(2, -1);
  Otworz();
  EXPECT_EQ(F->Caption(), "Nowy wzorzec receptury");
  // The automatic name is the first line's product name and quantity.
  EXPECT_EQ(F->EdNazwa->GetText(), "Tort x 1");
  EXPECT_EQ(F->GrPozycje->Rows(), 4);
  EXPECT_EQ(Komorka(1, 3), "<nowa pozycja>");
  EXPECT_EQ(Komorka(0, 1), "2");
  EXPECT_EQ(Komorka(2, 1), "szt");
  EXPECT_EQ(Komorka(3, 0), "1");
  EXPECT_EQ(Komorka(4, 0), "");
  EXPECT_EQ(Komorka(4, 1), "2");
  EXPECT_EQ(Komorka(6, 1), "-6,40");  // 3,20 a loaf, going out
  EXPECT_FALSE(F->CbAutomatyczny->Enabled());  // a recipe product on line 0
  TColor Tlo = clWindow, Tekst = clWindowText;
  // The fixed line's text is navy; the new-line row's is lime when the last argument is true.
  F->GrPozycjeGetColors(F->GrPozycje, 1, 0, Tlo, Tekst, false);
  EXPECT_EQ(Tekst, clNavy);
  F->GrPozycjeGetColors(F->GrPozycje, 1, 3, Tlo, Tekst, true);
  EXPECT_EQ(Tekst, clLime);
  // Typing into Przychód changes nothing on any row.
  F->GrPozycjeAcceptText(F->GrPozycje, 3, 1, "4", -1);
  F->GrPozycjeAcceptText(F->GrPozycje, 3, 0, "4", -1);
  EXPECT_EQ(double(W->GetIlosc(1)), -2.0);
  EXPECT_EQ(double(W->GetIlosc(0)), 1.0);
  // Typing 3 into Rozchód stores -3, because outgoing quantities are kept negative.
  F->GrPozycjeAcceptText(F->GrPozycje, 4, 1, "3", -1);
  EXPECT_EQ(double(W->GetIlosc(1)), -3.0);
  F->GrPozycje->SetSelRow(0);
  EXPECT_FALSE(Wlaczony("Usun"));
  EXPECT_FALSE(Wlaczony("WDol"));
  EXPECT_FALSE(Wlaczony("Przesun"));
  EXPECT_TRUE(Wlaczony("KartaTowaru"));
  F->GrPozycje->SetSelRow(1);
  EXPECT_FALSE(Wlaczony("WGore"));
  EXPECT_TRUE(Wlaczony("WDol"));
  EXPECT_TRUE(Wlaczony("Usun"));
  bool H = false;
  F->SBarPozycjeButtonClick(F->SBarPozycje, F->SBarPozycje->FindButton("WDol"), H);
  EXPECT_TRUE(H);
  EXPECT_EQ(F->GrPozycje->SelRow(), 2);
  EXPECT_EQ(W->GetTowId(2), 1);
  F->GrPozycje->SetSelRow(3);
  EXPECT_FALSE(Wlaczony("KartaTowaru"));  // the new-line row
  EXPECT_EQ(F->MEdRazemSp->GetText(), "37,41");  // 50 - 2,99 - 3 x 3,20
}

TEST_F(FormularzWzorca, TheCursorMovesBetweenTheQuantityColumnsAsTheLinesGo) {
  Nowy(0);
  // Carton 20 goes out by 1, and shirt 21 stays at quantity 0.
  W->DodajPozycje(20, -1);
  W->UstawIlosc(0, -1);
  W->DodajPozycje(21, -1);
  Otworz();
  // Selects (R, C), runs the grid's navigation handler for Nav and returns the row and column it
  // chose; every move must be handled.
  auto Ruch = [&](TMGridNavigation Nav, int R, int C) {
    F->GrPozycje->SetSelRow(R);
    F->GrPozycje->SetSelCol(C);
    int Kol = C, Wiersz = R, L = 0, T = 0;
    bool Ed = false, H = false;
    F->GrPozycjeNavigation(F->GrPozycje, Nav, Kol, Wiersz, L, T, Ed, H);
    EXPECT_TRUE(H);
    return std::pair{Wiersz, Kol};
  };
  // Enter after typing 0 into Przychód of the new line: its Rozchód.
  F->GrPozycjeAcceptText(F->GrPozycje, 3, 1, "0", -1);
  EXPECT_EQ(Ruch(mgnEditDone, 1, 3), std::pair(1, 4));
  EXPECT_EQ(Ruch(mgnEditDone, 1, 4), std::pair(1, 3));
  // A zero line after an outgoing carton goes in; a filled one by its sign.
  EXPECT_EQ(Ruch(mgnFocus, 1, 1), std::pair(1, 3));
  EXPECT_EQ(Ruch(mgnFocus, 0, 1), std::pair(0, 4));
  F->GrPozycjeAcceptText(F->GrPozycje, 3, 1, "2", -1);
  EXPECT_EQ(Ruch(mgnEditDone, 1, 3), std::pair(2, 1));  // on to the new-line row
  EXPECT_EQ(Ruch(mgnUp, 2, 1), std::pair(1, 3));
}

TEST_F(FormularzWzorca, ProductsAreAddedThroughTheChooserWithTheirRules) {
  Nowy(0);
  Otworz();
  // Product 61 is the set, refused on a recipe, so nothing is added.
  Wybierz(61);
  Application->MessageBoxAnswers.push_back(IDOK);
  F->DodajTowar();
  EXPECT_EQ(Ostatni(), "Na wzorzec receptury nie można dodać towaru typu Zestaw");
  EXPECT_EQ(W->GetIloscPozycji(), 0);
  Wybierz(1);
  F->DodajTowar();
  EXPECT_EQ(W->GetIloscPozycji(), 1);
  // A new line puts the cursor on Przychód, and entering 2 updates the automatic name.
  EXPECT_EQ(F->GrPozycje->SelCol(), 3);
  F->GrPozycjeAcceptText(F->GrPozycje, 3, 0, "2", -1);
  EXPECT_EQ(F->EdNazwa->GetText(), "Chleb razowy x 2");
  Wybierz(-1);  // cancelled
  F->DodajTowar();
  EXPECT_EQ(W->GetIloscPozycji(), 1);

  // A transfer takes a pair, never one product twice.
  Nowy(1);
  Otworz();
  Wybierz(1);
  Wybierz(1);
  Application->MessageBoxAnswers.push_back(IDOK);
  F->DodajTowar();
  EXPECT_EQ(Ostatni(), "Wybrany towar jest już na wzorcu.\nNie można wprowadzić drugi raz tego samego towaru.");
  EXPECT_EQ(W->GetIloscPozycji(), 0);
  Wybierz(1);
  Wybierz(3);
  F->DodajTowar();
  EXPECT_EQ(W->GetIloscPozycji(), 2);
  EXPECT_EQ(F->GrPozycje->SelRow(), 1);
  F->GrPozycjeAcceptText(F->GrPozycje, 3, 1, "2,5", -1);
  EXPECT_EQ(double(W->GetIloscMinus(0)), 2.5);
  TMEditStyle Styl;
  bool Wolno = true;
  F->GrPozycjeGetEditStyle(F->GrPozycje, 3, 0, Styl, Wolno);
  EXPECT_FALSE(Wolno);  // the outgoing line edits Rozchód only
  // MEdStrata is written to Param1; text that is not a number stores 0.
  F->MEdStrata->SetText("3");
  F->KontrolkaDoDanych(F->MEdStrata);
  EXPECT_EQ(double(W->GetParam1()), 3.0);
  F->MEdStrata->SetText("abc");
  F->KontrolkaDoDanych(F->MEdStrata);
  EXPECT_EQ(double(W->GetParam1()), 0.0);
}

TEST_F(FormularzWzorca, TheQuestionsBeforeASaveGuardCartonsRecipesAndBalance) {
  // A proper carton: no question but the unbalanced purchase values.
  Nowy(0);
  W->DodajPozycje(20, -1);
  W->UstawIlosc(0, -1);
  W->DodajPozycje(21, -1);
  W->UstawIlosc(1, 2);  // 40 in for 60 out
  Otworz();
  // The only question is about unequal sums: Yes lets the save go on, No aborts it.
  EXPECT_TRUE(PrzedZapisem({IDYES}));
  ASSERT_EQ(Application->MessageBoxes.size(), 1u);
  EXPECT_EQ(Application->MessageBoxes[0].Text.substr(0, 25), "Sumy przychodu i rozchodu");
  EXPECT_FALSE(PrzedZapisem({IDNO}));
  // A negative item, then items of two articles: each asks, No cancels.
  W->DodajPozycje(31, -1);
  W->UstawIlosc(2, -1);
  EXPECT_FALSE(PrzedZapisem({IDNO}));
  EXPECT_NE(Ostatni().find("Towar w pozycji 3 wzorca ma wpisany rozchód a nie przychód !"), std::string::npos);
  // The negative-item question defaults to No.
  EXPECT_NE(Application->MessageBoxes.back().Flags & MB_DEFBUTTON2, 0u);
  EXPECT_FALSE(PrzedZapisem({IDYES, IDNO}));
  EXPECT_EQ(Ostatni(), "Nie wszystkie pozycje zawartości kartonu należą do tego samego artykułu.\r\n"
                       "Czy na pewno zapisać taki wzorzec z zawartością w różnych artykułach ?");

  // A recipe product's recipe under its automatic name passes; renamed, the
  // default name is offered back.
  Nowy(0);
  W->DodajPozycje(60, -1);
  W->UstawIlosc(0, 1);
  W->DodajPozycje(21, -1);
  // Tort's purchase value 30 against 1.5 x 20 for the shirt balances, so no box appears.
  W->UstawIlosc(1, -1.5L);  // 30 of purchase value on both sides
  Otworz();
  EXPECT_TRUE(PrzedZapisem({}));
  EXPECT_TRUE(Application->MessageBoxes.empty());
  // Renamed, the save offers the default name back; Yes restores "Tort x 1" and sets the automatic
  // flag.
  W->SetNazwa("Tort czekoladowy");
  EXPECT_TRUE(PrzedZapisem({IDYES}));
  EXPECT_NE(Ostatni().find("Czy zmienić nazwę zworca na domyślną?"), std::string::npos);
  EXPECT_EQ(W->GetNazwa(), "Tort x 1");
  EXPECT_TRUE(W->GetAutomatyczny());
  // A carton among the lines asks first.
  W->DodajPozycje(30, -1);
  W->UstawIlosc(2, -1);
  EXPECT_FALSE(PrzedZapisem({IDNO}));
  EXPECT_NE(Ostatni().find("Znaleziono karton w pozycji 3 !"), std::string::npos);
}

TEST_F(FormularzWzorca, ACartonsContentIsCopiedSizeBySizeFromAnotherCarton) {
  Nowy(0);
  // The first line is an outgoing carton and nothing else is on the template, so Kopiuj is visible
  // and enabled.
  W->DodajPozycje(30, -1);
  W->UstawIlosc(0, -1);
  Otworz();
  ASSERT_TRUE(Kopiuj()->Visible());
  EXPECT_TRUE(Kopiuj()->Enabled());
  // Its own carton is not offered; a cancelled pick does nothing.
  std::vector<int> Oferowane;
  // Records the offered ids while cancelling the pick.
  Wybierz(-1, &Oferowane);
  EXPECT_TRUE(Klik("Kopiuj"));
  EXPECT_EQ(std::count(Oferowane.begin(), Oferowane.end(), 30), 0);
  EXPECT_EQ(std::count(Oferowane.begin(), Oferowane.end(), 21), 0);  // cartons only
  EXPECT_EQ(std::count(Oferowane.begin(), Oferowane.end(), 20), 1);
  EXPECT_TRUE(Application->MessageBoxes.empty());
  // No content, or a content that mixes size parameters.
  Wybierz(50);
  Application->MessageBoxAnswers.push_back(IDOK);
  EXPECT_TRUE(Klik("Kopiuj"));
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Nie można skopiować");
  EXPECT_EQ(Ostatni().substr(0, 46), "Wybrany karton nie ma zdefiniowanej zawartości");
  Wybierz(40);
  Application->MessageBoxAnswers.push_back(IDOK);
  EXPECT_TRUE(Klik("Kopiuj"));
  EXPECT_EQ(Ostatni().substr(0, 50), "Wzorzec zawartości wybranego kartonu nie spełnia w");
  EXPECT_EQ(W->GetIloscPozycji(), 1);
  // S, M and L into an article with S and M (and a carton sized L).
  Wybierz(20);
  Wybierz(211);
  Application->MessageBoxAnswers.push_back(IDOK);
  // Clears old boxes so the single box counted is the copy summary; the queued answer is kept.
  Application->MessageBoxes.clear();
  EXPECT_TRUE(Klik("Kopiuj"));
  ASSERT_EQ(W->GetIloscPozycji(), 3);
  EXPECT_EQ(W->GetTowId(1), 31);
  EXPECT_EQ(double(W->GetIlosc(1)), 2.0);
  EXPECT_EQ(W->GetTowId(2), 32);
  EXPECT_EQ(double(W->GetIlosc(2)), 3.0);
  ASSERT_EQ(Application->MessageBoxes.size(), 1u);
  EXPECT_EQ(Application->MessageBoxes[0].Caption, "Kopiowanie wzorca zawartości");
  EXPECT_NE(Ostatni().find("Nie znaleziono odpowiednich rozmiarów dla 1 pozycji"), std::string::npos);
  // Three lines plus the new-line row.
  EXPECT_EQ(F->GrPozycje->Rows(), 4);
  EXPECT_FALSE(Kopiuj()->Enabled());  // more than the carton now
  EXPECT_FALSE(Klik("Kopiuj"));
  F->GrPozycje->SetSelRow(2);
  EXPECT_TRUE(GrabToPng(F.get(), "formularz_wzorca_karton.png"));
  // Saved with OK: confirmed, the unbalanced values accepted.
  Application->MessageBoxAnswers = {IDYES, IDYES};
  // OK runs the questions, saves the template, closes with mrOk and gives W an id.
  EXPECT_TRUE(Klik("OK"));
  EXPECT_EQ(F->ModalResult(), mrOk);
  ASSERT_FALSE(W->CzyNowy());
  EXPECT_EQ(B.Liczba("select count(*) from PozWz where WzId = " + std::to_string(W->GetId()) +
                     " and ((Kolejnosc = 2 and TowId = 31 and IloscPlus = 2) or (Kolejnosc = 3 and TowId = 32))"),
            2);
  // A template whose first line is no carton hides the button.
  Nowy(0);
  W->DodajPozycje(21, -1);
  Otworz();
  EXPECT_FALSE(Kopiuj()->Visible());
}

}  // namespace
