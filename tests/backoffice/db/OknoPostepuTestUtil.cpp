/*
 * The constructor starts a 5 ms timer whose handler scans the screen's forms. It looks for a
 * visible, not-collapsed progress window. The first one found is grabbed to FPng, and its second
 * label's caption and drawn contrast are kept. After that the flag makes every later tick return
 * at once. The default destructor frees the timer with the object.
 */
#include "tests/backoffice/db/OknoPostepuTestUtil.h"

#include <gtest/gtest.h>

#include "backoffice/db/Fhlvdbpg.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"

namespace hlvtest {

ObserwatorPostepu::ObserwatorPostepu(std::string Png) : FPng(std::move(Png)), FTimer(std::make_unique<TTimer>(nullptr)) {
  FTimer->SetInterval(5);
  FTimer->OnTimer = [this](TObject*) {
    if (FWidziany) return;
    for (int I = 0; I < Screen->FormCount(); ++I) {
      auto* P = dynamic_cast<TFmHLVDBProgress*>(Screen->Forms(I));
      // Hidden or collapsed windows are skipped, so only a window shown in full is grabbed.
      if (!P || !P->Visible() || P->GetZwiniete()) continue;
      EXPECT_TRUE(GrabToPng(P, FPng));
      FTekst = P->Lbl2->Caption();
      // What the user sees of the line, not only the label's caption.
      TBitmap Obraz;
      GrabToBitmap(P->Lbl2, &Obraz);
      FKontrast = TextContrast(&Obraz, Rect(0, 0, Obraz.Width(), Obraz.Height()));
      // The flag is set after the text and contrast are stored, so a reader that sees it true
      // finds them filled in.
      FWidziany = true;
      return;
    }
  };
  FTimer->SetEnabled(true);
}

ObserwatorPostepu::~ObserwatorPostepu() = default;

}  // namespace hlvtest
