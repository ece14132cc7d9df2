/*
 * Queues one modal answer for the Torsk 7 dialog. The answer records the count the dialog showed,
 * types the new count, saves a screenshot, clicks the named bar button and returns the dialog's
 * modal result.
 */
#include "tests/backoffice/devices/OknoTorsk7TestUtil.h"

#include <stdexcept>
#include <string>

#include "backoffice/devices/Fhlvlkt7.h"
#include "library/controls/Qelstbtn.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/ScriptedWindows.h"

namespace hlvtest {

void OdpowiedzOknuTorsk7(int& Pokazana, int Wpisana, const char* Przycisk) {
  // Przycisk is copied into a string because the answer runs later.
  hlvtest::AnswerModal([&Pokazana, Wpisana, P = std::string(Przycisk)](TCustomForm* F) {
    auto* D = dynamic_cast<TFmHLVLiczbaKasTorsk7*>(F);
    if (!D) throw std::logic_error("not the Torsk 7 dialog");
    Pokazana = D->SeLiczba->Value();
    D->SeLiczba->SetValue(Wpisana);
    GrabToPng(D, "torsk7/tryb_pracy.png");
    bool Handled = false;
    D->StatBarButtonClick(D, D->StatBar->FindButton(P), Handled);
    return D->ModalResult();
  });
}

}  // namespace hlvtest
