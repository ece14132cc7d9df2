/*
 * Each Answer function queues, through AnswerModal, a handler for the next modal form. When that
 * form has the expected type, the handler reads or fills its fields and sends keys, then returns
 * the form's modal result. It returns mrCancel when the form is of another type or when nothing
 * set a result. The Answer calls must come before the code that opens the window.
 * CollectShownErrors and StopCollectingShownErrors swap the layer's show handler, so the vector
 * given must outlive the collecting.
 */
#include "tests/backoffice/db/LoginScript.h"

#include <memory>

#include "backoffice/db/Fhlvdblo.h"
#include "backoffice/db/Fhlvdbso.h"
#include "backoffice/db/Fhlvdbzh.h"
#include "backoffice/db/Uhlvdber.h"
#include "library/core/Qelerror.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/ScriptedWindows.h"

namespace hlvtest {

namespace {

// Near the field's right edge, inside its frame, where no text stands.
TColor DrawnFace(TControl* Field) {
  TBitmap Grab;
  GrabToBitmap(Field, &Grab);
  // The pixel is 6 px in from the right edge at half the height: a 120×21 grab is read at (114,
  // 10). It goes through ColorToRGB so it compares with system colours that were converted the
  // same way.
  return ColorToRGB(Grab.Canvas()->Pixels(Grab.Width() - 6, Grab.Height() / 2));
}

}  // namespace

void AnswerLoginWindow(std::vector<std::pair<std::string, std::string>> Attempts, LoginWindowSeen* Seen,
                       const std::string& Png) {
  hlvtest::AnswerModal([Attempts, Seen, Png](TCustomForm* F) {
    auto* Okno = dynamic_cast<TFmHLVDBLogin*>(F);
    if (!Okno) return static_cast<int>(mrCancel);
    if (!Png.empty()) GrabToPng(Okno, Png);
    if (Seen) {
      Seen->Caption = Okno->Caption();
      Seen->Connection = ShownFaceText(Okno->CbPolaczenie);
      Seen->Identifier = Okno->EdIdentyfikator->GetText();
      Seen->Password = Okno->EdHaslo->GetText();
      Seen->IdentifierEnabled = Okno->EdIdentyfikator->Enabled();
      Seen->PasswordEnabled = Okno->EdHaslo->Enabled();
      // Both looks-flags of a field stay false when it is drawn in neither the face colour nor the
      // window colour.
      const TColor Id = DrawnFace(Okno->EdIdentyfikator), Haslo = DrawnFace(Okno->EdHaslo);
      Seen->IdentifierLooksDisabled = Id == ColorToRGB(clBtnFace);
      Seen->PasswordLooksDisabled = Haslo == ColorToRGB(clBtnFace);
      Seen->IdentifierLooksEnabled = Id == ColorToRGB(clWindow);
      Seen->PasswordLooksEnabled = Haslo == ColorToRGB(clWindow);
    }
    for (const auto& [Id, Haslo] : Attempts) {
      // A disabled identifier keeps what the window put there, so only the password changes in
      // that case.
      if (Okno->EdIdentyfikator->Enabled()) Okno->EdIdentyfikator->SetText(Id);
      Okno->EdHaslo->SetText(Haslo);
      Okno->SetActiveControl(Okno->EdHaslo);
      SendKey(Okno->EdHaslo, VK_RETURN);
      // The first attempt that closes the window ends the script, and any later pairs go unused.
      if (Okno->ModalResult() != 0) return Okno->ModalResult();
    }
    // Reached once no attempt closed the window, or at once with an empty list; if Esc sets
    // nothing either, mrCancel is returned.
    SendKey(Okno->EdHaslo, VK_ESCAPE);
    return Okno->ModalResult() != 0 ? Okno->ModalResult() : static_cast<int>(mrCancel);
  });
}

void AnswerPasswordChangeWindow(const std::string& Old, const std::string& New, const std::string& Repeat,
                                bool* OkEnabled) {
  hlvtest::AnswerModal([=](TCustomForm* F) {
    auto* Okno = dynamic_cast<TFmHLVDBZmianaHasla*>(F);
    if (!Okno) return static_cast<int>(mrCancel);
    Okno->EdStareHaslo->SetText(Old);
    Okno->EdNoweHaslo->SetText(New);
    Okno->EdPowtorzHaslo->SetText(Repeat);
    Okno->SetActiveControl(Okno->EdPowtorzHaslo);
    // The state is read after all three texts are in and before Enter, so it reflects the typed
    // passwords.
    if (OkEnabled) *OkEnabled = Okno->StatBar->FindButton("OK")->Enabled();
    SendKey(Okno->EdPowtorzHaslo, VK_RETURN);
    // Esc is sent only when Enter left the result at 0.
    if (Okno->ModalResult() == 0) SendKey(Okno->EdPowtorzHaslo, VK_ESCAPE);
    return Okno->ModalResult() != 0 ? Okno->ModalResult() : static_cast<int>(mrCancel);
  });
}

void AnswerServicePasswordWindow(std::vector<std::string> Passwords, int* Typed, const std::string& Png) {
  hlvtest::AnswerModal([=](TCustomForm* F) {
    auto* Okno = dynamic_cast<TFmHLVPrzedOperacjaSerwisowa*>(F);
    if (!Okno) return static_cast<int>(mrCancel);
    if (!Png.empty()) GrabToPng(Okno, Png);
    if (Typed) *Typed = 0;
    for (const std::string& Haslo : Passwords) {
      Okno->SetActiveControl(Okno->EdHaslo);
      // Cleared first so each attempt is typed alone and not appended to the previous one.
      Okno->EdHaslo->SetText("");
      SendText(Okno->EdHaslo, Haslo);
      // The count includes the attempt that closes the window: with {"a", "b"} and "a" accepted,
      // Typed is 1.
      if (Typed) ++*Typed;
      SendKey(Okno->EdHaslo, VK_F2);
      if (Okno->ModalResult() != 0) return Okno->ModalResult();
    }
    SendKey(Okno->EdHaslo, VK_ESCAPE);
    return Okno->ModalResult() != 0 ? Okno->ModalResult() : static_cast<int>(mrCancel);
  });
}

void CollectShownErrors(std::vector<int>* Codes) {
  EMException::SetShowHandler([Codes](const std::exception* E) {
    const auto* D = dynamic_cast<const EHLVDBError*>(E);
    // Codes is pushed to from the handler, so it must live until StopCollectingShownErrors.
    Codes->push_back(D ? D->Code : -1);
  });
}

void StopCollectingShownErrors() { EMException::SetShowHandler(nullptr); }

}  // namespace hlvtest
