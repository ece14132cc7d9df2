/*
 * Scripts the loyalty windows for the engine's tests. Each helper queues a callback with
 * hlvtest::AnswerModal or AnswerWaitWindow, or queues an answer for Application's message boxes.
 * The next window of that kind consumes it. The header describes the answers as taken in order, so
 * callers queue them before the call that opens the windows, in the order those windows appear.
 */
#include "tests/loyalty/OknaLojTestUtil.h"

#include "backoffice/framework/Fhlvprgr.h"
#include "library/controls/Qelstbtn.h"
#include "backoffice/framework/Fhlvwyk.h"
#include "library/controls/Qelgrid.h"
#include "library/core/Qellist.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "loyalty/Fhlvsldg.h"
#include "loyalty/Fmhlvcfg.h"
#include "platform/vcl/VclTest.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/ScriptedWindows.h"

namespace hlvtest {

// Queues one answer per call, so a run that shows two boxes needs two calls.
void OdpowiedzKomunikatowi(int odpowiedz) { Application->MessageBoxAnswers.push_back(odpowiedz); }

std::vector<std::string> Komunikaty() {
  std::vector<std::string> W;
  // Formats each box as "Caption: Text", the form the tests compare against. The list keeps
  // growing until WyczyscKomunikaty clears it.
  for (auto& M : Application->MessageBoxes) W.push_back(M.Caption + ": " + M.Text);
  return W;
}

void WyczyscKomunikaty() { Application->MessageBoxes.clear(); }

void PrzerwijPostepGdyWidoczny(std::atomic<double>* przesuniecie, const std::string& poTekscie) {
  hlvtest::AnswerWaitWindow([przesuniecie, poTekscie](TCustomForm* F) {
    auto* P = hlvtest::WindowAs<TFmHLVProgress>(F);
    bool Klik = false;
    while (P->ModalResult() == 0) {
      // While the window is hidden, each pass adds 61 seconds (61 / 86400.0 days) to the shared
      // offset, so the tests' clock jumps forward until the window shows.
      if (P->GetUkryte()) *przesuniecie = przesuniecie->load() + 61 / 86400.0;
      // The click happens at most once, and only when the window is visible and its second label
      // contains poTekscie. An empty poTekscie matches any caption, because find of an empty
      // string returns 0.
      if (!Klik && !P->GetUkryte() && P->Lbl2->Caption().find(poTekscie) != std::string::npos) {
        bool Handled = false;
        P->StatBarButtonClick(P, P->StatBar->FindButton("Przerwij"), Handled);
        Klik = true;
      }
      // Messages are pumped with a 2 ms sleep per pass, and the loop returns once the window has a
      // nonzero ModalResult.
      Application->ProcessMessages();
      Sleep(2);
    }
    return P->ModalResult();
  });
}

namespace {

TFmHlvPLDlgBase* Dialog(TCustomForm* F) { return hlvtest::WindowAs<TFmHlvPLDlgBase>(F); }

void Wybierz(TFmHlvPLDlgBase* D, const std::string& siatka, int wiersz) {
  // The cast is unchecked, so siatka must name a TMTextGrid on the dialog.
  static_cast<TMTextGrid*>(D->findControl(siatka))->SetSelRow(wiersz);
}

}  // namespace

void WybierzWierszIOk(const std::string& siatka, int wiersz) {
  hlvtest::AnswerModal([=](TCustomForm* F) {
    Wybierz(Dialog(F), siatka, wiersz);
    Dialog(F)->StatBar->FindButton("OK")->DoClick();
    return 0;
  });
}

void WybierzWierszIKliknij(const std::string& siatka, int wiersz, const std::string& przycisk) {
  hlvtest::AnswerModal([=](TCustomForm* F) {
    Wybierz(Dialog(F), siatka, wiersz);
    Dialog(F)->StatBar->FindButton(przycisk)->DoClick();
    // Returns 2, the result the header calls Cancel, after the button click.
    return 2;
  });
}

void WypelnijIOk(const std::vector<std::pair<std::string, std::string>>& wartosci) {
  hlvtest::AnswerModal([=](TCustomForm* F) {
    TFmHlvPLDlgBase* D = Dialog(F);
    for (const auto& [Nazwa, Tekst] : wartosci) {
      TComponent* K = D->findControl(Nazwa);
      // A check box is ticked only by the text "1", and any other text unticks it. Every other
      // control is cast to TEdit unchecked, so each name must be an edit or a check box.
      if (auto* C = dynamic_cast<TCheckBox*>(K))
        C->SetChecked(Tekst == "1");
      else
        static_cast<TEdit*>(K)->SetText(Tekst);
    }
    D->StatBar->FindButton("OK")->DoClick();
    return 0;
  });
}

void ZamknijDialog(int wynik) {
  hlvtest::AnswerModal([=](TCustomForm*) { return wynik; });
}

void ZaznaczWWykazie(const std::vector<int>& ids) {
  hlvtest::AnswerModal([=](TCustomForm* F) {
    auto* W = hlvtest::WindowAs<TFmHLVWykazElementow>(F);
    // Clearing first leaves exactly the given ids marked, whatever the window had selected.
    W->Zaznaczenie->Clear();
    for (int Id : ids) W->Zaznaczenie->Add(-1, Id);
    return mrOk;
  });
}

void SkryptOknaKonfiguracji(TPrzebiegKonfiguracji* p, const std::string& nazwa, const std::string& png,
                            std::function<int()> zapisy) {
  hlvtest::AnswerModal([=](TCustomForm* Forma) {
    auto* F = hlvtest::WindowAs<TFmHlvPLKonfig>(Forma);
    auto Kliknij = [F](const char* N) { F->StatusButtonBar->FindButton(N)->DoClick(); };
    p->Tytul = F->Caption();
    // Readings are taken between clicks, so p holds the form's state after each step. zapisy()
    // runs right after the add and after the cancelled add.
    p->DodajWlaczone = F->StatusButtonBar->FindButton("DodajRegule")->Enabled();
    Kliknij("DodajRegule");
    p->WierszePoDodaniu = F->GrReguly->Rows();
    p->ZapisowPoDodaniu = zapisy();
    Kliknij("DodajRegule");
    p->WierszePoAnulowaniu = F->GrReguly->Rows();
    p->ZapisowPoAnulowaniu = zapisy();
    // Row 0 is selected so that the first rule is the one deleted.
    F->GrReguly->SetSelRow(0);
    Kliknij("UsunRegule");
    p->WierszePoUsunieciu = F->GrReguly->Rows();
    // The change handler is called by hand after setting item 1, and the grid then lists the
    // deleted rules read below.
    F->CBPokaz->SetItemIndex(1);
    F->CBPokazChange(F->CBPokaz);
    p->WierszeUsunietych = F->GrReguly->Rows();
    p->DodajPrzyUsunietych = F->StatusButtonBar->FindButton("DodajRegule")->Enabled();
    p->UsunPrzyUsunietych = F->StatusButtonBar->FindButton("UsunRegule")->Enabled();
    p->KolumnaUsunieto = F->Header->FindSection("Usunieto")->Active();
    // Columns 0, 2 and 3 of row 0 give the deleted rule's name, creation text and deletion text.
    F->GrRegulyGetText(0, 0, p->NazwaUsunietej);
    F->GrRegulyGetText(2, 0, p->UtworzonoUsunietej);
    F->GrRegulyGetText(3, 0, p->UsunietoUsunietej);
    // Pending messages are processed before GrabToPng so that the picture follows the latest
    // changes.
    Application->ProcessMessages();
    GrabToPng(F, png);
    // KonfigurujRegule opens the deleted rule's details, which the last queued script answers.
    // Anuluj then leaves the form.
    Kliknij("KonfigurujRegule");
    Kliknij("Anuluj");
    return 0;
  });
  // Answers for the dialogs the form's clicks open, in order. The first add picks kind row 0 and
  // names it nazwa. The second add picks row 2 and is closed with 2. The deletion question gets
  // Yes (6).
  WybierzWierszIOk("GrReguly", 0);
  WypelnijIOk({{"RuleName", nazwa}});
  WybierzWierszIOk("GrReguly", 2);
  ZamknijDialog(2);
  OdpowiedzKomunikatowi(6);
  hlvtest::AnswerModal([p](TCustomForm* F) {
    p->TytulSzczegolow = F->Caption();
    p->OkWSzczegolach = hlvtest::WindowAs<TFmHlvPLDlgBase>(F)->StatBar->FindButton("OK")->Enabled();
    return 2;
  });
}

}  // namespace hlvtest
