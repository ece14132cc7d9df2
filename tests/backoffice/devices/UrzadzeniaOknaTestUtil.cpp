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
