// The product list window's driver of the dictionaries' tests, shared, not copied.
#include "tests/backoffice/dictionaries/OknaTowarowTestUtil.cpp"

#include "backoffice/dictionaries/articles/Fhlvkltw.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "platform/registry/Registry.h"
#include "tests/backoffice/framework/WykazTestUtil.h"
#include "tests/backoffice/documents/OknaTowarowDokTestUtil.h"
#include "tests/support/ScriptedWindows.h"

namespace hlvtest {

void OdpowiedzKlonowaniu(int Procent) {
  // The answer is queued rather than run, and fires when the next modal form opens; it throws if
  // that form is not the cloning dialog, so a test waiting on another window fails.
  hlvtest::AnswerModal([Procent](TCustomForm* F) {
    auto* D = dynamic_cast<TFmHLVKlonowanieTowarow*>(F);
    if (!D) throw std::logic_error("not the cloning dialog");
    // A negative percent cancels before the field is touched.
    if (Procent < 0) return int(mrCancel);
    D->EdProcent->SetText(IntToStr(Procent));
    D->KontrolkaDoDanych(D->EdProcent);
    return int(mrOk);
  });
}

void ListaTowarowBezDrzewka() {
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  // Passing true creates the key when it is missing, so the write works on a fresh registry.
  R.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Wykazy\\Towary", true);
  R.WriteInteger("DrzewkoZLewej", 0);
}

void ProwadzPostep(int Ile) {
  for (int I = 0; I < Ile; ++I)
    hlvtest::AnswerWaitWindow([](TCustomForm* F) {
      if (!dynamic_cast<TFmHLVProgress*>(F)) throw std::logic_error("not the progress window");
      return DoZamkniecia(F);
    });
}

void BezOdpowiedziOkien() { Application->ModalAnswers.clear(); }

}  // namespace hlvtest
