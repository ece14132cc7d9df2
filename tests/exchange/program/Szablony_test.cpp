// The print templates the build ships, painted by the print engine onto a real
// canvas: every field's text stands readable on its own background.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "library/print/Mprnband.h"
#include "library/print/Mprnfld.h"
#include "library/print/Mprnitem.h"
#include "library/print/Mprnproj.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/Graphics.h"

namespace {

constexpr int Ppi = 200;

int Urzadzenie(int jednostki) { return jednostki * Ppi / 254; }

bool Ciemny(TColor c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 100; }

bool MaRamke(const TMPrintField* F) {
  for (int Bok = 0; Bok < 4; ++Bok)
    if (F->GetFrame(Bok)) return true;
  return false;
}

// Dark pixels and all pixels inside a field's box.
std::pair<int, int> Ciemne(TBitmap& B, const TRect& R) {
  int Ile = 0, Wszystkie = 0;
  for (int Y = Urzadzenie(R.Top); Y < Urzadzenie(R.Bottom); ++Y)
    for (int X = Urzadzenie(R.Left); X < Urzadzenie(R.Right); ++X) {
      ++Wszystkie;
      Ile += Ciemny(B.Canvas()->Pixels(X, Y));
    }
  return {Ile, Wszystkie};
}

}  // namespace

// Each band with all its rows, every field that is no rule holding a sample
// text (the printouts fill them). A text drawn on a dark fill (a frame drawn as wide as a whole
// column or row) leaves its box mostly dark; a readable one leaves it mostly
// light with the text's strokes in it.
TEST(SzablonyWydrukow, EveryFieldsTextIsReadableOnItsBackground) {
  for (const char* Plik : {"/Raporty/RZobNal.d5e", "/Dokumenty/HarmZmC.d5e"}) {
    TMPrintProject Projekt;
    Projekt.SetPath(std::string(HLV_SZABLONY_KATALOG) + Plik);
    TStringList Nazwy;
    ASSERT_GT(Projekt.ReadBandNames(&Nazwy), 0) << Plik;
    for (int I = 0; I < Nazwy.Count(); ++I) {
      TMPrintBand Pasmo(nullptr);
      ASSERT_TRUE(Projekt.ReadBand(&Pasmo, Nazwy.Get(I), true));
      TStringList Probka;
      Probka.SetText("Wg 1 234,50 Żółć");
      for (int F = 0; F < Pasmo.Fields()->Count(); ++F) {
        TMPrintField* P = Pasmo.Fields()->GetFields(F);
        if (P->GetLines()->Count() == 0 && !MaRamke(P)) P->SetLines(&Probka);
      }
      TBitmap Obraz(Urzadzenie(Pasmo.GetTotalWidth()) + 1, Urzadzenie(Pasmo.GetTotalHeight()) + 1);
      Obraz.Canvas()->Brush()->SetColor(clWhite);
      Obraz.Canvas()->FillRect(TRect(0, 0, Obraz.Width(), Obraz.Height()));
      Pasmo.Paint(Obraz.Canvas(), 0, 0, Ppi, Ppi, mpcPreview);
      for (int F = 0; F < Pasmo.Fields()->Count(); ++F) {
        TMPrintField* P = Pasmo.Fields()->GetFields(F);
        TRect R;
        if (P->GetLines()->Count() == 0 || !P->GetPosition(R)) continue;
        const auto [Ile, Wszystkie] = Ciemne(Obraz, R);
        const std::string Gdzie = std::string(Plik) + " " + Nazwy.Get(I) + " field " + std::to_string(F) + " " +
                                  P->Name() + " \"" + P->GetLines()->Get(0) + "\"";
        EXPECT_GT(Ile, 0) << Gdzie << ": no text";
        EXPECT_LT(Ile * 100, Wszystkie * 35) << Gdzie << ": " << Ile << " of " << Wszystkie << " pixels dark";
      }
    }
  }
}
