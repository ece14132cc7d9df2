/*
 * Drives the before-printing label dialog and the progress windows from tests. ProwadzPostep and
 * ProwadzPrzedWydrukiem each queue an answer for the next modal window with the scripted-window
 * support. WyczyscOdpowiedziOkien drops any answers still unused, so a test clears them after the
 * call that was to show the window. The other helpers read from or act on an open dialog, reaching
 * its controls and handlers directly. They are meant to be called from inside a Krok given to
 * ProwadzPrzedWydrukiem.
 */
#include "tests/backoffice/devices/EtykietyOknaTestUtil.h"

#include "backoffice/devices/Fhlvpwet.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelstbtn.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/ScriptedWindows.h"

namespace hlvtest {

void ProwadzPostep() {
  hlvtest::AnswerWaitWindow([](TCustomForm* F) {
    // Messages are pumped until the window's own code sets a nonzero modal result, so the run goes
    // on as it would for a user; Sleep(2) spaces out the polls.
    while (F->ModalResult() == 0) {
      Application->ProcessMessages();
      Sleep(2);
    }
    return F->ModalResult();
  });
}

void WyczyscOdpowiedziOkien() { Application->ModalAnswers.clear(); }

void ProwadzPrzedWydrukiem(std::function<int(TFmHLVPrzedWydrukiemEtykiet*)> Krok) {
  hlvtest::AnswerModal([Krok](TCustomForm* F) {
    auto* O = dynamic_cast<TFmHLVPrzedWydrukiemEtykiet*>(F);
    // Any other window gets mrCancel, so a test that expected the dialog but meets another window
    // sees it cancelled rather than driven.
    return O ? Krok(O) : mrCancel;
  });
}

bool PokazPrzedWydrukiem(THLVEtykiety* etykiety, int& drukarka, int& ilosc, bool moznaZmienic, bool pytacOIlosc,
                         bool seria, bool& iloscZPozycji, bool pokazIloscZPozycji) {
  return PokazPrzedWydrukiemEtykiet(etykiety, drukarka, ilosc, moznaZmienic, pytacOIlosc, seria, iloscZPozycji,
                                    pokazIloscZPozycji);
}

int Ilosc(TFmHLVPrzedWydrukiemEtykiet* F) { return F->Ilosc; }
int WysokoscOkna(TFmHLVPrzedWydrukiemEtykiet* F) { return F->ClientHeight(); }
int WybranaDrukarka(TFmHLVPrzedWydrukiemEtykiet* F) { return F->CbDrukarka->ItemIndex(); }
std::string TekstIlosci(TFmHLVPrzedWydrukiemEtykiet* F) {
  std::string T;
  F->TekstEdytora(T, F->MEdIleSztuk, true);
  return T;
}

void WpiszIlosc(TFmHLVPrzedWydrukiemEtykiet* F, const std::string& Tekst) {
  // The edit is activated and its editor shown before the text is set, so the text lands in the
  // in-place editor as typing would.
  F->AktywujKontrolke(F->MEdIleSztuk);
  F->MEdIleSztuk->ShowEditor();
  F->MEdIleSztuk->InplaceEditor()->SetText(Tekst);
}

void Kliknij(TFmHLVPrzedWydrukiemEtykiet* F, const std::string& Przycisk) {
  bool Handled = false;
  try {
    F->StatBarButtonClick(F, F->StatBar->FindButton(Przycisk), Handled);
  } catch (const EAbort&) {
    // A refused entry: the window stays, as after the application's handler.
  }
}

void Enter(TFmHLVPrzedWydrukiemEtykiet* F) {
  bool Dalej = true;
  try {
    // Dalej starts true; as in Kliknij, an EAbort from a refused entry is swallowed and the dialog
    // stays open.
    F->ObsluzEnter(F->AktywnaKontrolka(), Dalej, false);
  } catch (const EAbort&) {
  }
}

void KliknijPrzyciskEdytora(TFmHLVPrzedWydrukiemEtykiet* F, bool wDol) {
  bool Dol = wDol;
  // The handler takes the direction by reference, so a local copy is passed rather than the
  // parameter.
  F->MEdIleSztukButtonClick(F->MEdIleSztuk, 0, 0, Dol);
}

void ZaznaczIloscZPozycji(TFmHLVPrzedWydrukiemEtykiet* F) {
  // After the check box is flipped, its click handler is called directly, so the dialog reacts as
  // it would to a user's click.
  F->CBIloscZPozycji->SetChecked(!F->CBIloscZPozycji->Checked());
  F->CBIloscZPozycjiClick(F->CBIloscZPozycji);
}

int Wynik(TFmHLVPrzedWydrukiemEtykiet* F) { return F->ModalResult(); }

std::string SkrotOK(TFmHLVPrzedWydrukiemEtykiet* F) {
  // The state is refreshed first, so the OK button's shortcut text matches the current entries.
  F->OdswiezStan();
  return F->StatBar->FindButton("OK")->ShortCutText();
}

bool EdytorIlosciWlaczony(TFmHLVPrzedWydrukiemEtykiet* F) { return F->MEdIleSztuk->Enabled(); }

}  // namespace hlvtest
