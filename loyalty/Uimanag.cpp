#include "loyalty/Uimanag.h"

#include <memory>

#include "loyalty/Fhlvsldg.h"
#include "loyalty/Uiedcntx.h"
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

int THlvPLUiManager::showDialog(ILPSUIClient* client, bool readOnly) {
  THlvPLUIEditContext Kontekst;
  std::unique_ptr<TFmHlvPLDlgBase> Dialog(new TFmHlvPLDlgBase(nullptr, readOnly));
  Kontekst.setDialog(Dialog.get());
  client->setEditContext(&Kontekst);
  // The context dies with this call; the client is not left holding it.
  struct TOdlaczenie {
    ILPSUIClient* Klient;
    ~TOdlaczenie() { Klient->setEditContext(nullptr); }
  } Odlaczenie{client};
  Dialog->setClient(this, client);
  return Dialog->ShowModal();
}

ILPSUIServer* getUIManager() {
  if (!Wspolny()) Wspolny() = std::make_unique<THlvPLUiManager>();
  return Wspolny().get();
}

void releaseUIManager() { Wspolny().reset(); }
