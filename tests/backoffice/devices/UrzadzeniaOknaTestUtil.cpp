#include "tests/backoffice/devices/UrzadzeniaOknaTestUtil.h"

#include "platform/vcl/Forms.h"

namespace hlvtest {

static_assert(Tak == IDYES && Nie == IDNO && Anuluj == IDCANCEL && Ok == IDOK);

void OdpowiedzNaKomunikat(int odpowiedz) { Application->MessageBoxAnswers.push_back(odpowiedz); }

void WyczyscKomunikaty() {
  Application->MessageBoxes.clear();
  Application->MessageBoxAnswers.clear();
}

std::vector<TPokazanyKomunikat> PokazaneKomunikaty() {
  std::vector<TPokazanyKomunikat> W;
  for (const TMessageBoxRecord& R : Application->MessageBoxes) {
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
  void KluczWykazu(std::string& klucz) override { klucz = "Test"; }
  void IkonyWiersza(int& obrazek, int& maska) override { obrazek = maska = -1; }
  void UstawTytul(bool) override {}
};

}  // namespace

bool ZatwierdzWOknie(TDmHLVListaKas* lista, char trybOkna, TQelSetOfCoords* wybor) {
  TGoleOkno Okno(nullptr, lista, trybOkna);
  return lista->ZatwierdzWybor(&Okno, wybor);
}

}  // namespace hlvtest
