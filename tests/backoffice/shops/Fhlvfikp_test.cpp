#include "backoffice/shops/Fhlvfikp.h"

#include <gtest/gtest.h>

#include <memory>

#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Qelgrid.h"
#include "library/core/Qellist.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/ScriptedWindows.h"

namespace {

// Region (Północ 11, Południe 12, Zachód 13), Rozmiar (Mały 21 alone) and
// Pusty without values, in that order.
struct FiltrSklepow : ::testing::Test {
  hlvtest::BazaDlaOkien B;
  std::unique_ptr<TFmHLVFiltrKthParam> F;
  FiltrSklepow() {
    B.Sql("insert into KthParam (KthParId, Nazwa, Wymagany, Kolejnosc) overriding system value values "
          "(1, 'Region', 0, 0), (2, 'Rozmiar', 0, 1), (3, 'Pusty', 0, 2), (4, 'Inny rodzaj', 1, 0)");
    B.Sql("insert into KthParWartosc (KPWId, KthParId, Kolejnosc, Tekst) overriding system value values "
          "(11, 1, 0, 'Północ'), (12, 1, 1, 'Południe'), (13, 1, 2, 'Zachód'), (21, 2, 0, 'Mały')");
    F = std::make_unique<TFmHLVFiltrKthParam>(nullptr, B.Wykazy(), 0);
  }
  std::string Drzewo() {
    std::string W;
    for (int R = 0; R < F->PobierzLiczbeWierszy(); ++R) {
      std::string T;
      bool C = false, E = false, G = false;
      F->GrTreeGetText(F->GrTree, 0, R, T);
      F->GrTreeGetCheckStateEx(F->GrTree, 0, R, C, E, G);
      W += (R ? "|" : "") + std::string(G ? "~" : C ? "x" : "-") + T;
    }
    return W;
  }
  void Klik(int Wiersz) {
    bool D = false;
    F->GrTreeButtonClick(F->GrTree, 0, Wiersz, D);
  }
  // The window is worked by Praca and closes with its answer.
  bool Pokaz(std::function<int(TFmHLVFiltrKthParam*)> Praca) {
    hlvtest::AnswerModal([Praca](TCustomForm* O) {
      return Praca(hlvtest::WindowAs<TFmHLVFiltrKthParam>(O));
    });
    return F->Pokaz(10, 10, 244, nullptr);
  }
  std::string Opis() {
    bool A = false;
    const std::string T = F->OpisFiltru(A);
    return T + (A ? " [aktywny]" : "");
  }
};

TEST_F(FiltrSklepow, APartialChoiceOfOneParameterBecomesTheFilter) {
  EXPECT_EQ(Opis(), "<bez filtrowania>");
  EXPECT_TRUE(Pokaz([this](TFmHLVFiltrKthParam* O) {
    EXPECT_EQ(Drzewo(), "xRegion (wszystkie)|xPółnoc|xPołudnie|xZachód|xRozmiar (wszystkie)|xMały|~Pusty (wszystkie)");
    Klik(1);
    EXPECT_EQ(Drzewo().substr(0, 30), "~Region (2 z 3)|-Północ|xPołud");
    EXPECT_TRUE(GrabToPng(O, "Fhlvfikp.png"));
    return static_cast<int>(mrOk);
  }));
  EXPECT_EQ(Opis(), "Południe, Zachód [aktywny]");
  TQelIntegerIndex W(8);
  F->PobierzWarunki(W);
  ASSERT_EQ(W.GetCount(), 2);
  int P = 0;
  EXPECT_TRUE(W.Contains(12, P) && P == 1);
  EXPECT_TRUE(W.Contains(13, P) && P == 1);

  // Opening again shows the applied ticks; cancelling keeps the filter.
  EXPECT_FALSE(Pokaz([this](TFmHLVFiltrKthParam*) {
    EXPECT_EQ(Drzewo().substr(0, 16), "~Region (2 z 3)|");
    Klik(0);  // some ticked: all off
    Klik(0);  // none ticked: all on
    return static_cast<int>(mrCancel);
  }));
  EXPECT_EQ(Opis(), "Południe, Zachód [aktywny]");
}

TEST_F(FiltrSklepow, LongValueTextsAreCountedAndAllUntickedIsRefused) {
  B.Sql("update KthParWartosc set Tekst = Tekst || ' kraju' where KthParId = 1");
  F = std::make_unique<TFmHLVFiltrKthParam>(nullptr, B.Wykazy(), 0);
  Pokaz([this](TFmHLVFiltrKthParam*) {
    Klik(3);
    return static_cast<int>(mrOk);
  });
  EXPECT_EQ(Opis(), "Region: 2/3 [aktywny]");

  // Unticking every value keeps the window open, the parameter expanded and selected.
  Pokaz([this](TFmHLVFiltrKthParam* O) {
    bool Zwin = false;
    int Sel = 0;
    O->GrTreeExpandOrCollapseTreeBranch(O->GrTree, 0, Sel, Zwin);
    Klik(0);
    EXPECT_EQ(Drzewo().substr(0, 16), "-Region (0 z 3)|");
    Application->MessageBoxAnswers.push_back(IDOK);
    O->SetModalResult(mrOk);
    bool Mozna = true;
    O->FormCloseQuery(O, Mozna);
    EXPECT_FALSE(Mozna);
    EXPECT_FALSE(O->CzyZwiniety(0));
    EXPECT_EQ(O->GrTree->SelRow(), 0);
    EXPECT_EQ(Application->MessageBoxes.back().Text, "Nie wybrano ani jednej wartości parametru Region.\t\n");
    O->SetModalResult(mrCancel);  // any other way out is allowed
    return static_cast<int>(mrCancel);
  });
}

TEST_F(FiltrSklepow, CollapsingAboveKeepsTheSelectedValue) {
  F->DaneDoKontrolek();
  F->GrTree->SetSelRow(5);  // Mały
  int Sel = 5;
  F->GrTreeExpandOrCollapseTreeBranch(F->GrTree, 0, Sel, false);
  EXPECT_EQ(F->PobierzLiczbeWierszy(), 4);
  EXPECT_EQ(Sel, 2);
  int P, W;
  ASSERT_TRUE(F->ParametrWiersza(Sel, P, W));
  EXPECT_EQ(F->NazwaParametru(P), "Rozmiar");
  EXPECT_EQ(W, 0);
}

TEST_F(FiltrSklepow, TheRegistryIsWrittenOnlyForAChangedFilter) {
  const std::string Klucz = "SOFTWARE\\DRAVIK\\HLVWin\\Wykazy\\Sklepy\\FiltrSklepy\\" + B.Wartosc("select 'Test'");
  Pokaz([this](TFmHLVFiltrKthParam*) {
    Klik(1);
    return static_cast<int>(mrOk);
  });
  F->ZapiszFiltr("Wykazy\\Sklepy");
  {
    TRegistry R;
    ASSERT_TRUE(R.OpenKey(Klucz, false));
    EXPECT_EQ(R.ReadInteger("KPWId_0"), 12);
    EXPECT_EQ(R.ReadInteger("KPWId_1"), 13);
    // Renamed behind the window's back: the same set is not written again.
    R.DeleteValue("KPWId_1");
    R.WriteInteger("Inna", 13);
  }
  F->ZapiszFiltr("Wykazy\\Sklepy");
  TRegistry R;
  ASSERT_TRUE(R.OpenKey(Klucz, false));
  EXPECT_TRUE(R.ValueExists("Inna"));
  // Read back: ids of values gone and single values are dropped.
  R.WriteInteger("Obcy", 999);
  R.WriteInteger("KPWId_9", 21);
  R.CloseKey();
  auto G = std::make_unique<TFmHLVFiltrKthParam>(nullptr, B.Wykazy(), 0);
  G->WczytajFiltr("Wykazy\\Sklepy");
  bool A;
  EXPECT_EQ(G->OpisFiltru(A), "Południe, Zachód");
  // An empty filter empties the key.
  auto Pusty = std::make_unique<TFmHLVFiltrKthParam>(nullptr, B.Wykazy(), 0);
  Pusty->ZapiszFiltr("Wykazy\\Sklepy");
  TQelSetOfIntegers Z(8);
  EXPECT_EQ(Pusty->WczytajZRejestru("Wykazy\\Sklepy", Z), 0);
}

// The host's button belongs to the drop-down: pressing there and releasing
// elsewhere does nothing and lets the mouse go; pressing and releasing on
// it applies the ticks. The button is forgotten once the window is gone.
TEST_F(FiltrSklepow, PressingAndReleasingTheHostsButtonApplies) {
  const TRect Przycisk(300, 180, 320, 200);
  auto Mysz = [](TFmHLVFiltrKthParam* O, TPoint Dol, TPoint Gora) {
    const TPoint D = O->ScreenToClient(Dol), G = O->ScreenToClient(Gora);
    O->FormMouseDown(O, mbLeft, TShiftState() << ssLeft, D.X, D.Y);
    O->FormMouseMove(O, TShiftState() << ssLeft, G.X, G.Y);
    O->FormMouseUp(O, mbLeft, TShiftState(), G.X, G.Y);
  };
  TPoint Na;
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* O = hlvtest::WindowAs<TFmHLVFiltrKthParam>(Okno);
    Klik(1);
    Mysz(O, TPoint(305, 190), TPoint(150, 250));
    EXPECT_EQ(O->ModalResult(), 0);
    EXPECT_FALSE(O->MouseCapture());
    Na = O->ScreenToClient(TPoint(305, 190));
    EXPECT_TRUE(O->CzyNadPrzyciskiem(Na.X, Na.Y));
    O->FormMouseMove(O, TShiftState(), Na.X, Na.Y);
    EXPECT_TRUE(O->MouseCapture());
    Mysz(O, TPoint(305, 190), TPoint(310, 195));
    EXPECT_EQ(O->ModalResult(), static_cast<int>(mrOk));
    return O->ModalResult();
  });
  EXPECT_TRUE(F->Pokaz(10, 10, 244, &Przycisk));
  EXPECT_EQ(Opis(), "Południe, Zachód [aktywny]");
  EXPECT_FALSE(F->CzyNadPrzyciskiem(Na.X, Na.Y));
}

// What the tree draws, row by row: Region (expanded, partly ticked), its
// values Północ (unticked), Południe and Zachód (ticked, the last), Rozmiar
// (collapsed, ticked) and Pusty (no values: disabled). Grey lines join the
// rows through the middle of 16-pixel columns; an expanded parameter has a
// filled olive triangle, a collapsed one a pale yellow one; the box pictures
// follow the tick states; parameter rows carry picture 16 of the module's
// list (here plain magenta).
TEST_F(FiltrSklepow, TheTreeDrawsItsLinesTrianglesBoxesAndPictures) {
  TImageList* Obrazki = B.Wykazy()->ImLWykazy;
  Obrazki->SetSize(16, 16);
  Obrazki->Clear();  // the test's own plain pictures in place of the drawn ones
  for (int I = 0; I <= 16; ++I) {
    TBitmap Obrazek(16, 16);
    Obrazek.Canvas()->Brush()->SetColor(I == 16 ? RGB(255, 0, 255) : RGB(0, 160, 0));
    Obrazek.Canvas()->FillRect(TRect(0, 0, 16, 16));
    Obrazki->Add(&Obrazek, nullptr);
  }
  const TColor Linia = RGB(143, 143, 143), Rozwiniety = RGB(143, 143, 47), Zwiniety = RGB(239, 239, 159),
               ObrysZwinietego = RGB(127, 127, 35), Magenta = RGB(255, 0, 255), Czarny = ColorToRGB(clWindowText),
               Szary = ColorToRGB(clGrayText);
  EXPECT_FALSE(Pokaz([&](TFmHLVFiltrKthParam* O) {
    Klik(1);
    int Sel = 0;
    O->GrTreeExpandOrCollapseTreeBranch(O->GrTree, 4, Sel, false);
    O->GrTree->SetSelRow(5);
    EXPECT_EQ(Drzewo(), "~Region (2 z 3)|-Północ|xPołudnie|xZachód|xRozmiar (wszystkie)|~Pusty (wszystkie)");
    EXPECT_TRUE(GrabToPng(O, "filtr_sklepow.png"));
    TBitmap Obraz;
    GrabToBitmap(O->GrTree, &Obraz);
    TCanvas* C = Obraz.Canvas();
    // Pixels of a colour in a rectangle of the row (x from the cell's left).
    auto Ile = [&](int Wiersz, int X1, int X2, TColor Kolor, int Y1 = 0, int Y2 = -1) {
      const TRect K = O->GrTree->CellRect(0, Wiersz);
      int N = 0;
      for (int Y = K.Top + Y1; Y < (Y2 < 0 ? K.Bottom : K.Top + Y2); ++Y)
        for (int X = K.Left + X1; X < K.Left + X2; ++X) N += C->Pixels(X, Y) == Kolor;
      return N;
    };
    const int H = O->GrTree->CellRect(0, 0).Height(), Sr = H / 2, Pole = O->GrTree->CheckboxWidth();
    // Tree columns: x 0-15 for the parameters, 16-31 for the values.
    EXPECT_GT(Ile(0, 0, 16, Rozwiniety), 20);
    EXPECT_EQ(Ile(0, 8, 9, Linia, 0, 1), 0);           // nothing above the first row
    EXPECT_EQ(Ile(0, 8, 9, Linia, H - 1, H), 1);       // the branch goes on down
    EXPECT_GT(Ile(4, 0, 16, Zwiniety), 10);
    EXPECT_GT(Ile(4, 0, 16, ObrysZwinietego), 10);
    EXPECT_EQ(Ile(4, 0, 16, Rozwiniety), 0);
    EXPECT_EQ(Ile(5, 8, 9, Linia, 0, 1), 1);           // the last parameter: up to the middle only
    EXPECT_EQ(Ile(5, 8, 9, Linia, H - 1, H), 0);
    EXPECT_EQ(Ile(5, 9, 15, Linia, Sr, Sr + 1), 6);    // and right to x = 14
    for (int W : {1, 2, 3}) {
      SCOPED_TRACE(W);
      EXPECT_EQ(Ile(W, 8, 9, Linia), H);               // the parameters' line passes by
      EXPECT_EQ(Ile(W, 24, 25, Linia, 0, 1), 1);
      EXPECT_EQ(Ile(W, 25, 31, Linia, Sr, Sr + 1), 6);
      EXPECT_EQ(Ile(W, 0, 32, Zwiniety) + Ile(W, 0, 32, Rozwiniety), 0);
    }
    EXPECT_EQ(Ile(2, 24, 25, Linia, H - 1, H), 1);
    EXPECT_EQ(Ile(3, 24, 25, Linia, H - 1, H), 0);     // the last value
    // Boxes of 13 pixels right of the tree, inside their frames: a black
    // tick when ticked, a grey one when partly ticked, none when unticked or
    // disabled.
    auto Pudelko = [&](int Wiersz, int Poziom, TColor Kolor) {
      const int X = 16 * (Poziom + 1) + (Pole - 13) / 2 + 2, Y = (H - 13) / 2 + 2;
      return Ile(Wiersz, X, X + 9, Kolor, Y, Y + 9);
    };
    EXPECT_GT(Pudelko(2, 1, Czarny), 10);
    EXPECT_GT(Pudelko(3, 1, Czarny), 10);
    EXPECT_GT(Pudelko(4, 0, Czarny), 10);
    EXPECT_EQ(Pudelko(1, 1, Czarny), 0);
    EXPECT_EQ(Pudelko(0, 0, Czarny), 0);
    EXPECT_GT(Pudelko(0, 0, Szary), 10);
    EXPECT_EQ(Pudelko(5, 0, Szary) + Pudelko(5, 0, Czarny), 0);
    // Picture 16 after the box on the parameters' rows only.
    for (int W = 0; W < 6; ++W) {
      const int Poziom = W >= 1 && W <= 3 ? 1 : 0, X = 16 * (Poziom + 1) + Pole;
      EXPECT_EQ(Ile(W, X, X + 16, Magenta) > 100, Poziom == 0) << W;
    }
    return static_cast<int>(mrCancel);
  }));
}

}  // namespace
