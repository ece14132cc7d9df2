#pragma once
// Lets a UI client read the present value of any control of its open dialog
// by the control's name.
#include "loyalty/Intfaces.h"

class TComponent;
class TFmHlvPLDlgBase;

class THlvPLUIEditContext : public ILPSUIEditContext {
 public:
  void setDialog(TFmHlvPLDlgBase* dialog_) { dialog = dialog_; }
  // The first component of the dialog bearing exactly that name.
  TComponent* findComponent(const std::string& name);
  // Raises ELPSError for a missing control unless ignoreMissing.
  std::string getControlValue(std::string controlName, bool ignoreMissing) override;
  bool isControlFocused(std::string controlName) override;

 private:
  TFmHlvPLDlgBase* dialog = nullptr;
};
