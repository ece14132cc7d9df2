#include "tests/backoffice/devices/EdiOknaTestUtil.h"

#include <chrono>

#include "backoffice/devices/Dhlvedi.h"
#include "backoffice/devices/Fhlvwedi.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "library/controls/Qelstbtn.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"

namespace hlvtest {

std::string& PlikOtwarcia(TDmHLVEDI* edi) { return edi->OpenDlg->FileName; }
std::string FiltrOtwarcia(TDmHLVEDI* edi) { return edi->OpenDlg->Filter; }
std::string KatalogOtwarcia(TDmHLVEDI* edi) { return edi->OpenDlg->InitialDir; }

void OdpowiedzWyborEDI(int wybor, int* ileElementow, int* poczatkowy, const std::string& png) {
  Application->ModalAnswers.push_back([=](TCustomForm* F) {
    auto* Okno = dynamic_cast<TFmHLVWyborEDI*>(F);
    if (!Okno) return static_cast<int>(mrCancel);
    if (!png.empty()) GrabToPng(Okno, png);
    *ileElementow = Okno->CbTyp->Items()->Count();
    *poczatkowy = Okno->CbTyp->ItemIndex();
    if (wybor == -2) return static_cast<int>(mrCancel);
    if (wybor >= 0) Okno->CbTyp->SetItemIndex(wybor);
    return static_cast<int>(mrOk);
  });
}

namespace {
std::atomic<double> Przesuniecie{0};
}

void PrzerwijPostepNaSygnal(std::atomic<bool>* sygnal) {
  Przesuniecie = 0;
  const TDateTime Start = Now();
  const auto Zegar = std::chrono::steady_clock::now();
  SetNowFunction([Start, Zegar] {
    const std::chrono::duration<double> Minelo = std::chrono::steady_clock::now() - Zegar;
    return TDateTime(Start + Minelo.count() / 86400.0 + Przesuniecie.load());
  });
  Application->ModalAnswers.push_back([sygnal](TCustomForm* F) {
    auto* P = static_cast<TFmHLVProgress*>(F);
    bool Klikniety = false;
    while (P->ModalResult() == 0) {
      if (P->GetUkryte()) Przesuniecie = Przesuniecie.load() + 61.0 / 86400.0;
      if (!Klikniety && !P->GetUkryte() && sygnal->load()) {
        bool Obsluzony = false;
        P->StatBarButtonClick(P, P->StatBar->FindButton("Przerwij"), Obsluzony);
        Klikniety = true;
      }
      Application->ProcessMessages();
      Sleep(2);
    }
    return static_cast<int>(P->ModalResult());
  });
}

void PrzywrocZegar() { SetNowFunction(nullptr); }

bool CzyPrzerwanoKrok(TDmHLVEDI* edi) { return CzyPrzerwac(edi->OknoPostepu()); }

}  // namespace hlvtest
