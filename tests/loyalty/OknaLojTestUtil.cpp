#include "tests/loyalty/OknaLojTestUtil.h"

#include "backoffice/framework/Fhlvprgr.h"
#include "library/controls/Qelstbtn.h"
#include "platform/vcl/Forms.h"

namespace hlvtest {

void OdpowiedzKomunikatowi(int odpowiedz) { Application->MessageBoxAnswers.push_back(odpowiedz); }

std::vector<std::string> Komunikaty() {
  std::vector<std::string> W;
  for (auto& M : Application->MessageBoxes) W.push_back(M.Caption + ": " + M.Text);
  return W;
}

void WyczyscKomunikaty() { Application->MessageBoxes.clear(); }

void PrzerwijPostepGdyWidoczny(std::atomic<double>* przesuniecie) {
  Application->ModalAnswers.push_back([przesuniecie](TCustomForm* F) {
    auto* P = static_cast<TFmHLVProgress*>(F);
    bool Klik = false;
    while (P->ModalResult() == 0) {
      if (P->GetUkryte()) *przesuniecie = przesuniecie->load() + 61 / 86400.0;
      if (!Klik && !P->GetUkryte()) {
        bool Handled = false;
        P->StatBarButtonClick(P, P->StatBar->FindButton("Przerwij"), Handled);
        Klik = true;
      }
      Application->ProcessMessages();
      Sleep(2);
    }
    return P->ModalResult();
  });
}

}  // namespace hlvtest
