/*
 * Helpers for the schedule entry tests. OknoHarmWpisu shows the entry form without a modal loop
 * and drives its status bar buttons directly. Other helpers remove the registered services, answer
 * the printout's windows and drop unused modal answers.
 */
#include "tests/backoffice/devices/HarmOknaTestUtil.h"

#include <stdexcept>

#include "backoffice/documents/Fhlvfmhw.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "platform/vcl/Forms.h"
#include "tests/backoffice/framework/WykazTestUtil.h"
#include "tests/support/ScriptedWindows.h"

namespace hlvtest {

// Loads the data into the controls, runs the show handler, shows the form, processes messages, and
// only then activates the price grid and refreshes the state.
OknoHarmWpisu::OknoHarmWpisu(TDmHLVHarmWpis* wpis) : F(new TFmHLVFormularzHarmWpisu(nullptr, wpis)) {
  F->DaneDoKontrolek();
  F->FormShow();
  F->Show();
  Application->ProcessMessages();
  F->AktywujKontrolke(F->GrCeny);
  F->OdswiezStan();
}

OknoHarmWpisu::~OknoHarmWpisu() = default;

bool OknoHarmWpisu::Widoczny(const std::string& przycisk) { return F->StatBar->FindButton(przycisk)->Visible(); }

std::string OknoHarmWpisu::Tekst(const std::string& przycisk) { return F->StatBar->FindButton(przycisk)->Text(); }

// Calls the bar's click handler directly and reports its handled flag.
bool OknoHarmWpisu::Kliknij(const std::string& przycisk) {
  bool Obsluzony = false;
  F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton(przycisk), Obsluzony);
  return Obsluzony;
}

// Registering nullptr takes each of the two services out.
void OdinstalujUslugiHarm() {
  HLVZarejestrujUsluge<THLVUslugiUrzadzenDokumentow>(nullptr);
  HLVZarejestrujUsluge<THLVUslugiEtykietHarm>(nullptr);
}

void PodgladDoPDF(const std::string& Pdf, const std::string& Txt, std::pair<int, int>* Strony) {
  // Queues eight wait-window answers. The preview closes with mrCancel after its run, a progress
  // window is closed with DoZamkniecia, and any other window throws. BezOdpowiedziOkien drops the
  // answers left unused.
  for (int I = 0; I < 8; ++I)
    hlvtest::AnswerWaitWindow([=](TCustomForm* F) {
      if (PrzeprowadzPodglad(F, Pdf, Txt, Strony)) return int(mrCancel);
      if (!dynamic_cast<TFmHLVProgress*>(F)) throw std::logic_error("an unexpected window");
      return DoZamkniecia(F);
    });
}

void BezOdpowiedziOkien() { Application->ModalAnswers.clear(); }

}  // namespace hlvtest
