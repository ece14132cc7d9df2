/*
 * Test seams for the window layer, built on the scripted Application and Screen objects. They
 * queue answers to message boxes, read back the boxes shown along with their default button, and
 * check the mouse cursor. They also confirm a device-list choice in a bare list window, script the
 * tare pick dialog, and reach a card's components by name.
 */
#include "tests/backoffice/devices/UrzadzeniaOknaTestUtil.h"

#include "platform/vcl/Forms.h"
#include "tests/support/ScriptedWindows.h"

namespace hlvtest {

// Ties the header's plain constants to the Windows button IDs, so the header itself needs no
// Windows headers.
static_assert(Tak == IDYES && Nie == IDNO && Anuluj == IDCANCEL && Ok == IDOK);

// Appends after any answers already queued, so several prompts are answered in the order given.
void OdpowiedzNaKomunikat(int odpowiedz) { Application->MessageBoxAnswers.push_back(odpowiedz); }

void WyczyscKomunikaty() {
  Application->MessageBoxes.clear();
  Application->MessageBoxAnswers.clear();
}

std::vector<TPokazanyKomunikat> PokazaneKomunikaty() {
  std::vector<TPokazanyKomunikat> W;
  for (const TMessageBoxRecord& R : Application->MessageBoxes) {
    // Only the DEFBUTTON2 and DEFBUTTON3 bits matter here; when neither is set, the first button
    // is the default.
    const UINT D = R.Flags & (MB_DEFBUTTON2 | MB_DEFBUTTON3);
    W.push_back({R.Text, R.Caption, D == MB_DEFBUTTON2 ? 2 : D == MB_DEFBUTTON3 ? 3 : 1});
  }
  return W;
}

bool KursorZwykly() { return Screen->Cursor() == crDefault; }

}  // namespace hlvtest

#include "backoffice/devices/Dhlvliks.h"
#include "backoffice/framework/Fhlvwyk.h"

namespace hlvtest {

namespace {

// The list window's frame without its own controls: what OK needs of it is
// its mode.
class TGoleOkno : public TFmHLVWykazElementow {
 public:
  using TFmHLVWykazElementow::TFmHLVWykazElementow;
  // These overrides only fill in what the frame asks of its subclass; the key and icons are fixed
  // dummies.
  void KluczWykazu(std::string& klucz) override { klucz = "Test"; }
  void IkonyWiersza(int& obrazek, int& maska) override { obrazek = maska = -1; }
  void UstawTytul(bool) override {}
};

}  // namespace

bool ZatwierdzWOknie(TDmHLVListaKas* lista, char trybOkna, TQelSetOfCoords* wybor) {
  // The window lives on the stack just for this call, so ZatwierdzWybor must not keep it.
  TGoleOkno Okno(nullptr, lista, trybOkna);
  return lista->ZatwierdzWybor(&Okno, wybor);
}

}  // namespace hlvtest

#include "backoffice/devices/Fhlvtary.h"
#include "library/controls/Qelgrid.h"
#include "library/data/Mdataset.h"
#include "library/data/Qelfield.h"
#include "platform/vcl/VclTest.h"

namespace hlvtest {

void ZaplanujWyborTary(int wiersz, TWidokTar* widok) {
  hlvtest::AnswerModal([wiersz, widok](TCustomForm* F) {
    auto* Okno = hlvtest::WindowAs<TFmHLVTary>(F);
    TMDataSet* D = Okno->DSTary;
    // Saves the current row before the scan below moves the cursor.
    widok->Biezacy = D->GetPosition();
    for (int i = 0; i < D->GetCount(); ++i) {
      D->SetPosition(i);
      widok->Wiersze.push_back(Okno->DSTaryTara->GetDisplayText());
      widok->DoEdycji.push_back(Okno->DSTaryTara->GetEditText());
    }
    // Moves back to the row that was current, so Esc or the chosen row starts from where the
    // dialog opened.
    D->SetPosition(widok->Biezacy);
    if (wiersz < 0) {
      SendKey(Okno->GrTary, VK_ESCAPE);
    } else {
      D->SetPosition(wiersz);
      Okno->GrTary->SetFocus();
      SendKey(Okno->GrTary, VK_RETURN);
    }
    return 0;
  });
}

}  // namespace hlvtest

#include "backoffice/framework/Fhlvwddg.h"
#include "platform/vcl/ComCtrls.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"

namespace hlvtest {

namespace {

template <class T>
T* Skladnik(RekaKarty& karta, const char* nazwa) {
  // Throws when the component is missing or has another type, so a wrong name fails loudly instead
  // of crashing on null.
  auto* S = dynamic_cast<T*>(karta.Okno()->FindComponent(nazwa));
  if (!S) throw std::runtime_error(std::string("no component ") + nazwa);
  return S;
}

}  // namespace

bool ZakladkaWidoczna(RekaKarty& karta, const char* zakladka) { return Skladnik<TTabSheet>(karta, zakladka)->TabVisible(); }

int WysokoscKontrolki(RekaKarty& karta, const char* kontrolka) { return Skladnik<TControl>(karta, kontrolka)->Height(); }
int GoraKontrolki(RekaKarty& karta, const char* kontrolka) { return Skladnik<TControl>(karta, kontrolka)->Top(); }

void PrzyjmijWSiatce(RekaKarty& karta, const char* siatka, int kolumna, int wiersz, const std::string& tekst) {
  auto* G = Skladnik<TMTextGrid>(karta, siatka);
  G->OnAcceptText(G, kolumna, wiersz, tekst, -1);
  G->Invalidate();
}

std::vector<std::string> ListaWSiatce(RekaKarty& karta, const char* siatka, int kolumna, int wiersz) {
  auto* G = Skladnik<TMTextGrid>(karta, siatka);
  TStringList L;
  // The handler receives a row count by reference and may change it; the value it leaves there is
  // not used.
  int Wiersze = 8;
  G->OnGetDropList(G, kolumna, wiersz, &L, Wiersze);
  std::vector<std::string> W;
  for (int i = 0; i < L.Count(); ++i) W.push_back(L.Strings(i));
  return W;
}

}  // namespace hlvtest
