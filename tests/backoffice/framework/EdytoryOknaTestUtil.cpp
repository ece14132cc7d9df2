// The message-box side of the editors' test module, apart from its database
// side (see EdytoryTestUtil.h).
#include "platform/vcl/Forms.h"
#include "tests/backoffice/framework/EdytoryTestUtil.h"

namespace hlvtest {

void EdytoryNaBazie::ZapomnijOkna() {
  Application->MessageBoxAnswers.clear();
  Application->MessageBoxes.clear();
}

void EdytoryNaBazie::Odpowiedzi(std::initializer_list<int> Odpowiedzi) {
  Application->MessageBoxes.clear();
  Application->MessageBoxAnswers.assign(Odpowiedzi.begin(), Odpowiedzi.end());
}

std::vector<std::string> EdytoryNaBazie::Okna() {
  std::vector<std::string> T;
  for (const TMessageBoxRecord& R : Application->MessageBoxes) T.push_back(R.Caption);
  return T;
}

std::string EdytoryNaBazie::TekstOkna(size_t I) { return Application->MessageBoxes.at(I).Text; }

}  // namespace hlvtest
