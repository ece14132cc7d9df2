#include "tests/backoffice/dictionaries/ZmianyGrupoweTestUtil.h"

#include <chrono>
#include <memory>

#include "backoffice/dictionaries/articles/Fhlvgdku.h"
#include "backoffice/dictionaries/articles/Fhlvwypf.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace hlvtest {

bool ZmianaDrukarkiKuchennej(TDmHLVWDWykazy* W, TQelSetOfIntegers* Z, int B) {
  return GrupowaZmianaDrukarkiKuchennej(W, Z, B);
}

bool ZmianaProfiluPrtMag(TDmHLVWDWykazy* W, TQelSetOfIntegers* Z, int B) { return GrupowaZmianaProfiluPrtMag(W, Z, B); }

bool CichoPrzerwana(bool (*Operacja)(TDmHLVWDWykazy*, TQelSetOfIntegers*, int), TDmHLVWDWykazy* W,
                    TQelSetOfIntegers* Z, int B) {
  try {
    Operacja(W, Z, B);
  } catch (const EAbort&) {
    return true;
  }
  return false;
}

std::string TytulKomunikatu() {
  return Application->MessageBoxes.empty() ? std::string() : Application->MessageBoxes.back().Caption;
}

void PrzerwijPostep(std::atomic<bool>* Przerwane) {
  auto Przesuniecie = std::make_shared<std::atomic<double>>(0);
  const TDateTime Start = Now();
  SetNowFunction([Przesuniecie, Start, Zegar = std::chrono::steady_clock::now()] {
    const std::chrono::duration<double> Minelo = std::chrono::steady_clock::now() - Zegar;
    return TDateTime(Start + Minelo.count() / 86400.0 + Przesuniecie->load());
  });
  Application->ModalAnswers.push_back([Przerwane, Przesuniecie](TCustomForm* F) {
    auto* P = static_cast<TFmHLVProgress*>(F);
    while (P->ModalResult() == 0) {
      if (P->GetUkryte()) *Przesuniecie = Przesuniecie->load() + 61.0 / 86400;
      if (!*Przerwane && !P->GetUkryte()) {
        bool Obsluzono = false;
        P->StatBarButtonClick(P, P->StatBar->FindButton("Przerwij"), Obsluzono);
        *Przerwane = true;
      }
      Application->ProcessMessages();
      Sleep(2);
    }
    SetNowFunction(nullptr);
    return P->ModalResult();
  });
}

}  // namespace hlvtest
