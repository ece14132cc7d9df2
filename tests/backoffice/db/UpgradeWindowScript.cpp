#include "tests/backoffice/db/UpgradeWindowScript.h"

#include "backoffice/db/Fhlvdbpg.h"
#include "backoffice/db/Fhlvnoup.h"
#include "backoffice/db/Fhlvunup.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/ScriptedWindows.h"

namespace hlvtest {

void LetProgressWindowRun() {
  hlvtest::AnswerWaitWindow([](TCustomForm* F) {
    if (!dynamic_cast<TFmHLVDBProgress*>(F)) return static_cast<int>(mrCancel);
    while (F->ModalResult() == 0) {
      Application->ProcessMessages();
      Sleep(5);
    }
    return F->ModalResult();
  });
}

void AnswerUpgradeWindow(std::vector<std::string> Keys, UpgradeWindowSeen* Seen, std::function<void()> Before) {
  hlvtest::AnswerModal([Keys, Seen, Before](TCustomForm* F) {
    auto* Brak = dynamic_cast<TFmHLVBrakUpgrade*>(F);
    auto* Nieznany = dynamic_cast<TFmHLVNieznanyUpgrade*>(F);
    if (!Brak && !Nieznany) return static_cast<int>(mrCancel);
    if (Seen) {
      Seen->Caption = F->Caption();
      Seen->Connection = Brak ? Brak->PanBaza->Caption() : Nieznany->PanBaza->Caption();
      Seen->Line2 = Brak ? Brak->LblUwaga2->Caption() : Nieznany->LblUwaga2->Caption();
      Seen->Line3 = Brak ? Brak->LblUwaga3->Caption() : Nieznany->LblUwaga3->Caption();
      Seen->Program = Brak ? Brak->LblJakUpgradowac2->Caption() : Nieznany->LblJakUpgradowac2->Caption();
      Seen->ModalLevel = Application->ModalLevel();
    }
    if (Before) Before();
    for (const std::string& K : Keys) {
      if (F->ModalResult() != 0) break;
      SendKey(F, K == "F3" ? VK_F3 : K == "F5" ? VK_F5 : VK_ESCAPE);
    }
    if (F->ModalResult() == 0) SendKey(F, VK_ESCAPE);
    return F->ModalResult() != 0 ? F->ModalResult() : static_cast<int>(mrCancel);
  });
}

}  // namespace hlvtest
