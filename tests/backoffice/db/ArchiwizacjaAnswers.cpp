/*
 * Scripts the answer to the next archiving dialog: the hook receives the form, records into Stan
 * what the dialog showed before anything is changed, optionally selects an item, and closes the
 * dialog with its OK or Anuluj status-bar button.
 */
#include "tests/backoffice/db/ArchiwizacjaAnswers.h"

#include <gtest/gtest.h>

#include "backoffice/db/Fhlvarch.h"
#include "library/controls/Hlvcbox.h"
#include "platform/vcl/Forms.h"
#include "tests/support/ScriptedWindows.h"

namespace hlvtest {

void OdpowiedzArchiwizacji(int Indeks, bool Anuluj, TStanArchiwizacji* Stan) {
  hlvtest::AnswerModal([=](TCustomForm* F) {
    auto* Okno = dynamic_cast<TFmHLVArchiwizacja*>(F);
    // Any other window fails the test and is answered with mrCancel.
    if (!Okno) {
      ADD_FAILURE() << "not the archiving dialog";
      return mrCancel;
    }
    if (Stan) {
      Stan->Opisy.clear();
      for (int I = 0; I < Okno->CbOpis->Items()->Count(); ++I) Stan->Opisy.push_back(Okno->CbOpis->Items()->Get(I));
      Stan->Wybrany = Okno->CbOpis->ItemIndex();
      Stan->OKDostepny = Okno->StatBar->FindButton("OK")->Enabled();
    }
    if (Indeks >= 0) {
      Okno->CbOpis->SetItemIndex(Indeks);
      // ZmianaKontrolki is called after SetItemIndex so the form handles the new choice before the
      // button is pressed.
      Okno->ZmianaKontrolki(Okno->CbOpis);
    }
    Okno->PrzyciskKlikniety(Okno->StatBar->FindButton(Anuluj ? "Anuluj" : "OK"), true, true);
    return mrCancel;
  });
}

}  // namespace hlvtest
