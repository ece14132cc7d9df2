/*
 * Drives the progress window from the main thread while its job runs. Both helpers first set the
 * installation's progress delay to 0 so the window shows at once, then queue an answer for the
 * wait window that pumps messages in a 2 ms polling loop until the window sets its own
 * ModalResult. WykonajIPrzerwij runs the job itself and clicks "Przerwij" once when asked to;
 * ProwadzPostep only queues its answer for a run started later.
 */
#include "tests/backoffice/dictionaries/PostepTestUtil.h"

#include <gtest/gtest.h>

#include "backoffice/framework/Fhlvprgr.h"
#include "library/controls/Qelstbtn.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/ScriptedWindows.h"

namespace hlvtest {

bool WykonajIPrzerwij(TDmHLVWDWykazy* Wykazy, const std::function<void(TFmHLVProgress*)>& Zadanie,
                      const std::function<bool()>& Przerwac, std::atomic<bool>& Kliknieto) {
  {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    // With no delay the window is shown from its first tick, so the answer below sees it visible.
    if (R.OpenKey("\\SOFTWARE\\DRAVIK\\HLVWin\\Instalacja", true)) R.WriteInteger("ProgressDelay", 0);
  }
  hlvtest::AnswerWaitWindow([&](TCustomForm* F) {
    auto* Okno = dynamic_cast<TFmHLVProgress*>(F);
    EXPECT_NE(Okno, nullptr);
    if (!Okno) return int(mrCancel);
    while (Okno->ModalResult() == 0) {
      // Przerwac is asked only while no click was made and the window is shown, so "Przerwij" is
      // clicked at most once.
      if (!Kliknieto && !Okno->GetUkryte() && Przerwac()) {
        bool H = false;
        Okno->StatBarButtonClick(Okno, Okno->StatBar->FindButton("Przerwij"), H);
        EXPECT_TRUE(H);
        Kliknieto = true;
      }
      Application->ProcessMessages();
      Sleep(2);
    }
    return Okno->ModalResult();
  });
  const bool Wynik = WykonajZPostepem(Wykazy, true, nullptr, Zadanie);
  // Answers still queued are dropped once the run ends, so none are left for the next window.
  Application->ModalAnswers.clear();
  return Wynik;
}

void ProwadzPostep(const std::function<bool(const std::string& Linia1, const std::string& Linia2)>& Linie,
                   bool Przerwac, const std::function<void()>& Dalej) {
  {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    if (R.OpenKey("\\SOFTWARE\\DRAVIK\\HLVWin\\Instalacja", true)) R.WriteInteger("ProgressDelay", 0);
  }
  hlvtest::AnswerWaitWindow([=](TCustomForm* F) {
    auto* Okno = dynamic_cast<TFmHLVProgress*>(F);
    EXPECT_NE(Okno, nullptr);
    if (!Okno) return int(mrCancel);
    bool Zobaczone = false;
    // 10000 steps of 2 ms sleep bound the wait at about 20 s; the loop also stops when the window
    // ends by itself.
    for (int Krok = 0; Krok < 10000 && !Zobaczone && Okno->ModalResult() == 0; ++Krok) {
      Application->ProcessMessages();
      Zobaczone = !Okno->GetUkryte() && Linie(Okno->Lbl1->Caption(), Okno->Lbl2->Caption());
      if (!Zobaczone) Sleep(2);
    }
    // On failure the lines last shown are printed with the message.
    EXPECT_TRUE(Zobaczone) << Okno->Lbl1->Caption() << " / " << Okno->Lbl2->Caption();
    if (Przerwac) {
      bool H = false;
      Okno->StatBarButtonClick(Okno, Okno->StatBar->FindButton("Przerwij"), H);
      EXPECT_TRUE(H);
    }
    Dalej();
    // After Dalej the window is left to end on its own, and its result is returned.
    while (Okno->ModalResult() == 0) {
      Application->ProcessMessages();
      Sleep(2);
    }
    return Okno->ModalResult();
  });
}

}  // namespace hlvtest
