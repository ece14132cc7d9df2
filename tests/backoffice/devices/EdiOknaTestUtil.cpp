#include "tests/backoffice/devices/EdiOknaTestUtil.h"

#include "backoffice/devices/Dhlvedi.h"
#include "backoffice/devices/Fhlvwedi.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace hlvtest {

std::string& PlikOtwarcia(TDmHLVEDI* edi) { return edi->OpenDlg->FileName; }
std::string FiltrOtwarcia(TDmHLVEDI* edi) { return edi->OpenDlg->Filter; }
std::string KatalogOtwarcia(TDmHLVEDI* edi) { return edi->OpenDlg->InitialDir; }

void OdpowiedzWyborEDI(int wybor, int* ileElementow, int* poczatkowy) {
  Application->ModalAnswers.push_back([=](TCustomForm* F) {
    auto* Okno = dynamic_cast<TFmHLVWyborEDI*>(F);
    if (!Okno) return static_cast<int>(mrCancel);
    *ileElementow = Okno->CbTyp->Items()->Count();
    *poczatkowy = Okno->CbTyp->ItemIndex();
    if (wybor == -2) return static_cast<int>(mrCancel);
    if (wybor >= 0) Okno->CbTyp->SetItemIndex(wybor);
    return static_cast<int>(mrOk);
  });
}

}  // namespace hlvtest
