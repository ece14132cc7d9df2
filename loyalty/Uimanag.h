#pragma once
// The one object through which the loyalty engine talks to the user: three
// kinds of message box and the dialogs its clients describe. One shared
// instance, released at the end of each engine operation.
#include "loyalty/Intfaces.h"

class THlvPLUiManager : public ILPSUIServer {
 public:
  void showInformation(std::string text) override;
  bool askQuestion(std::string text) override;
  void showError(std::string text) override;
  // Builds the client's dialog, shows it modally; 1 for OK, 2 for Cancel.
  int showDialog(ILPSUIClient* client, bool readOnly) override;
};

ILPSUIServer* getUIManager();
void releaseUIManager();
