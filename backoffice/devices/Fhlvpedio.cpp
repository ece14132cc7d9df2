// The comparison window's pictures: a line's state (the kind of its product,
// no link, deleted), net or gross in the price headers, and the glyphs of
// the action buttons, drawn here rather than loaded from resources.
#include <functional>

#include "backoffice/devices/Fhlvpedi.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Umheader.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"

namespace {

constexpr TColor Tlo = clFuchsia;  // drawn as transparent
using TRysunek = std::function<void(TCanvas*, int x, TColor kolor)>;

TImageList* ListaObrazow(TComponent* wlasciciel, const char* nazwa, const std::vector<TRysunek>& rysunki,
                         const std::vector<TColor>& kolory) {
  auto* L = new TImageList(wlasciciel);
  L->SetName(nazwa);
  L->SetSize(16, 16);
  for (size_t I = 0; I < rysunki.size(); ++I) {
    TBitmap B(16, 16);
    B.Canvas()->Brush()->SetColor(Tlo);
    B.Canvas()->FillRect(TRect(0, 0, 16, 16));
    rysunki[I](B.Canvas(), 0, kolory[I]);
    L->AddMasked(&B, Tlo);
  }
  return L;
}

void Krzyzyk(TCanvas* c, int x, TColor k) {
  c->Pen()->SetColor(k);
  c->Pen()->SetWidth(2);
  c->MoveTo(x + 3, 3);
  c->LineTo(x + 13, 13);
  c->MoveTo(x + 13, 3);
  c->LineTo(x + 3, 13);
}

void Pudelko(TCanvas* c, int x, TColor k) {
  c->Pen()->SetColor(clBlack);
  c->Pen()->SetWidth(1);
  c->Brush()->SetColor(k);
  c->Rectangle(x + 2, 5, x + 14, 14);
  c->MoveTo(x + 2, 8);
  c->LineTo(x + 14, 8);
}

void Skrzynka(TCanvas* c, int x, TColor k) {
  Pudelko(c, x, k);
  c->MoveTo(x + 2, 5);
  c->LineTo(x + 14, 14);
  c->MoveTo(x + 14, 5);
  c->LineTo(x + 2, 14);
}

void Kolko(TCanvas* c, int x, TColor k) {
  c->Pen()->SetColor(clBlack);
  c->Pen()->SetWidth(1);
  c->Brush()->SetColor(k);
  c->Ellipse(x + 2, 2, x + 14, 14);
}

// Two links apart.
void Rozerwane(TCanvas* c, int x, TColor k) {
  c->Pen()->SetColor(k);
  c->Pen()->SetWidth(2);
  c->Brush()->SetColor(Tlo);
  c->Ellipse(x + 1, 5, x + 8, 11);
  c->Ellipse(x + 9, 5, x + 16, 11);
  c->MoveTo(x + 5, 14);
  c->LineTo(x + 11, 2);
}

void Lupa(TCanvas* c, int x, TColor k) {
  c->Pen()->SetColor(k);
  c->Pen()->SetWidth(2);
  c->Brush()->SetColor(Tlo);
  c->Ellipse(x + 2, 2, x + 10, 10);
  c->MoveTo(x + 9, 9);
  c->LineTo(x + 14, 14);
}

void StrzalkaWGore(TCanvas* c, int x, TColor k) {
  c->Pen()->SetColor(k);
  c->Pen()->SetWidth(1);
  c->Brush()->SetColor(k);
  c->Polygon({TPoint(x + 8, 2), TPoint(x + 14, 8), TPoint(x + 10, 8), TPoint(x + 10, 14), TPoint(x + 6, 14),
              TPoint(x + 6, 8), TPoint(x + 2, 8)});
}

void Litera(TCanvas* c, int x, TColor k, const char* litera) {
  c->Brush()->SetColor(Tlo);
  c->Font()->SetColor(k);
  c->Font()->SetSize(8);
  c->Font()->SetStyle(TFontStyles() << fsBold);
  c->TextOut(x + 4, 1, litera);
}

// The enabled picture, then the same in grey for a disabled button.
void UstawGlif(TSpeedButton* b, const TRysunek& rysunek, TColor kolor) {
  TBitmap B(32, 16);
  B.Canvas()->Brush()->SetColor(clBtnFace);
  B.Canvas()->FillRect(TRect(0, 0, 32, 16));
  rysunek(B.Canvas(), 0, kolor);
  rysunek(B.Canvas(), 16, clGray);
  b->NumGlyphs = 2;
  b->Layout = blGlyphRight;
  b->SetGlyph(&B);
}

}  // namespace

void TFmHLVPorownanieEDI::UtworzObrazki() {
  ImLStatus = ListaObrazow(this, "ImLStatus", {Krzyzyk, Pudelko, Skrzynka, Kolko, Rozerwane},
                           {clRed, static_cast<TColor>(0xC08040), static_cast<TColor>(0x2060A0),
                            static_cast<TColor>(0x40A040), clGray});
  ImLHD = ListaObrazow(
      this, "ImLHD",
      {[](TCanvas* c, int x, TColor k) { Litera(c, x, k, "N"); }, [](TCanvas* c, int x, TColor k) { Litera(c, x, k, "B"); }},
      {clNavy, clMaroon});
  GrLinie->SetStateImages(ImLStatus);
  HdLinie->SetImages(ImLHD);
  const TColor Niebieski = static_cast<TColor>(0xC04000), Zielony = static_cast<TColor>(0x008000),
               Pomaranczowy = static_cast<TColor>(0x0080FF);
  for (auto [B, R, K] : {std::tuple{SbWybor, TRysunek(Lupa), Niebieski}, std::tuple{SbAutomat, TRysunek(Lupa), Niebieski},
                         std::tuple{SbPrzywroc, TRysunek(StrzalkaWGore), Zielony},
                         std::tuple{SbPrzywrocWszystkie, TRysunek(StrzalkaWGore), Zielony},
                         std::tuple{SbKartaNowy, TRysunek(Pudelko), Pomaranczowy},
                         std::tuple{SbNoweWszystkie, TRysunek(Pudelko), Pomaranczowy},
                         std::tuple{SbUsunPowiazanie, TRysunek(Rozerwane), clRed},
                         std::tuple{SbUsunWszystkie, TRysunek(Rozerwane), clRed}})
    UstawGlif(B, R, K);
}
