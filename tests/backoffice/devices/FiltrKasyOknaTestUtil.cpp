/*
 * Wraps the document list window in the OknoDokumentowKasy interface, so tests can drive its till
 * filter through a TOkno. ZOknemDokumentow first queues a modal answer that wraps the opened
 * window, runs Praca on it and closes the window with mrCancel. Only then does it open the list,
 * so the queued answer catches the window.
 */
#include "tests/backoffice/devices/FiltrKasyOknaTestUtil.h"

#include <stdexcept>

#include "backoffice/documents/Dhlvlidk.h"
#include "backoffice/documents/Fhlvwydo.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/backoffice/framework/WykazTestUtil.h"
#include "tests/support/ScriptedWindows.h"

namespace hlvtest {

namespace {

class TOkno : public OknoDokumentowKasy {
 public:
  explicit TOkno(TFmHLVWykazDokumentow* o) : O(o) {}
  // The answer for the till list is queued before the filter button is clicked, because that click
  // opens the list modally; -2 returns without acting, which leaves the list cancelled.
  void WybierzKase(int Wiersz) override {
    Wykaz([Wiersz](RekaWykazu& R) {
      if (Wiersz == -2) return;
      if (Wiersz == -1) {
        R.Klik("Wszystko");
        return;
      }
      R.Ustaw(Wiersz);
      R.Klik("OK");
    });
    O->SbFiltrKasa->Click();
  }
  void KasujKase() override { O->SbKasujKase->Click(); }
  std::string TekstKasy() override { return O->EdFiltrKasa->GetText(); }
  int Wierszy() override { return O->Lista->GetLiczbaElementow(); }

 private:
  TFmHLVWykazDokumentow* O;
};

}  // namespace

void ZOknemDokumentow(TDmHLVListaDokumentow* Lista, const std::function<void(OknoDokumentowKasy&)>& Praca) {
  hlvtest::AnswerModal([Praca](TCustomForm* F) {
    auto* O = dynamic_cast<TFmHLVWykazDokumentow*>(F);
    if (!O) throw std::logic_error("not the document list window");
    TOkno R(O);
    Praca(R);
    return int(mrCancel);
  });
  // Opening comes last so the answer queued above is already waiting.
  Lista->PokazWykaz();
}

}  // namespace hlvtest
