#include "loyalty/Uimanag.h"

#include <memory>

#include "loyalty/Errors.h"
#include "platform/vcl/Forms.h"

namespace {

std::unique_ptr<THlvPLUiManager>& Wspolny() {
  static std::unique_ptr<THlvPLUiManager> M;
  return M;
}

}  // namespace

void THlvPLUiManager::showInformation(std::string text) {
  Application->MessageBox(text, "Informacja", MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
}

bool THlvPLUiManager::askQuestion(std::string text) {
  return Application->MessageBox(text, "Pytanie", MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) == IDYES;
}

void THlvPLUiManager::showError(std::string text) {
  Application->MessageBox(text, "Błąd", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

int THlvPLUiManager::showDialog(ILPSUIClient*, bool) {
  throw ELPSError("Brak okna dialogowego systemu lojalnościowego", "THlvPLUiManager::showDialog()");
}

ILPSUIServer* getUIManager() {
  if (!Wspolny()) Wspolny() = std::make_unique<THlvPLUiManager>();
  return Wspolny().get();
}

void releaseUIManager() { Wspolny().reset(); }
