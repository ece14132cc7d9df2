#include "tests/backoffice/devices/HarmOknaTestUtil.h"

#include "backoffice/documents/Fhlvfmhw.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "platform/vcl/Forms.h"

namespace hlvtest {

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

bool OknoHarmWpisu::Kliknij(const std::string& przycisk) {
  bool Obsluzony = false;
  F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton(przycisk), Obsluzony);
  return Obsluzony;
}

void OdinstalujUslugiHarm() {
  HLVEksportujHarmDoEDI = nullptr;
  HLVImportujHarmZEDI = nullptr;
  HLVDrukujEtykietyHarm = nullptr;
}

}  // namespace hlvtest
