#include "tests/backoffice/framework/ObrazekFormularzaTestUtil.h"

#include "backoffice/framework/Fhlvform.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTest.h"

namespace hlvtest {

std::string ObrazekFormularzaZakryty(TFmHLVFormularzElementu* F) {
  Application->ProcessMessages();
  TImage* I = F->Image;
  const TRect R(I->Left(), I->Top(), I->Left() + I->Width(), I->Top() + I->Height());
  const TColor Tlo = ColorToRGB(F->Color());
  // Pixels of the picture's place that are not the card's colour.
  auto Inne = [&](TBitmap& B) {
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom && Y < B.Height(); ++Y)
      for (int X = R.Left; X < R.Right && X < B.Width(); ++X) N += B.Canvas()->Pixels(X, Y) != Tlo;
    return N;
  };
  std::string Blad;
  TBitmap Z, Bez;
  GrabToBitmap(F, &Z);
  I->SetVisible(false);
  GrabToBitmap(F, &Bez);
  I->SetVisible(true);
  Application->ProcessMessages();
  if (!I->Visible() || Inne(Z) < 20) Blad += "the picture does not show; ";
  if (const int N = Inne(Bez)) {
    Blad += std::to_string(N) + " pixels of other controls where the picture lies:";
    for (int K = 0; K < F->ControlCount(); ++K) {
      TControl* C = F->Controls(K);
      if (C == I || !C->Visible()) continue;
      const TRect S(C->Left(), C->Top(), C->Left() + C->Width(), C->Top() + C->Height());
      TRect W;
      if (IntersectRect(W, R, S)) Blad += " " + (C->Name().empty() ? C->ClassName() : C->Name());
    }
  }
  return Blad;
}

}  // namespace hlvtest
