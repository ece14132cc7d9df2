#include "tests/backoffice/devices/HarmOknaTestUtil.h"

#include "backoffice/documents/Fhlvfmhw.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "library/print/Fmprevdg.h"
#include "library/print/Mprinter.h"
#include "library/print/Mprndoc.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Printers.h"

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

void PodgladDoPDF(const std::string& Pdf, const std::string& Txt, std::pair<int, int>* Strony) {
  for (int I = 0; I < 8; ++I)
    Application->ModalAnswers.push_back([=](TCustomForm* F) {
      if (auto* Podglad = dynamic_cast<TFmMPrinterPreviewDlg*>(F)) {
        TMPrinter* P = Podglad->Printer();
        TPrinter* Drukarka = Printer();
        const int Byla = Drukarka->PrinterIndex();
        Drukarka->SetPrinterIndex(int(Drukarka->Printers().size()) - 1);  // the PDF printer
        Drukarka->OutputFileName = Pdf;
        P->RebuildGraphicDoc();
        P->PrintGraphicToDriver(0, -1);
        Drukarka->OutputFileName.clear();
        Drukarka->SetPrinterIndex(Byla);
        P->RebuildTextDoc();
        P->ExportTextToFile(Txt, 0, -1);
        *Strony = {P->GraphicDoc()->GetPageCount(), P->TextDoc()->GetPageCount()};
        return int(mrCancel);
      }
      if (!dynamic_cast<TFmHLVProgress*>(F)) throw std::logic_error("an unexpected window");
      while (F->ModalResult() == 0) {
        Application->ProcessMessages();
        Sleep(2);
      }
      return F->ModalResult();
    });
}

void BezOdpowiedziOkien() { Application->ModalAnswers.clear(); }

}  // namespace hlvtest
