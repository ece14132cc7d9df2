/*
 * Reads the loyalty dialog's controls by name. findComponent asks the dialog. getControlValue
 * turns the control into text by its exact class, and isControlFocused tells whether a named
 * windowed control has focus.
 */
#include "loyalty/Uiedcntx.h"

#include "library/controls/Hlvcbox.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelgrid.h"
#include "loyalty/Errors.h"
#include "loyalty/Fhlvsldg.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

TComponent* THlvPLUIEditContext::findComponent(const std::string& name) { return dialog->findControl(name); }

std::string THlvPLUIEditContext::getControlValue(std::string controlName, bool ignoreMissing) {
  TComponent* K = findComponent(controlName);
  if (!K) {
    if (ignoreMissing) return "";
    throw ELPSError("Forma " + dialog->Name() + " nie zawiera komponentu o nazwie " + controlName,
                    "THlvPLUIEditContext::getControlValue()");
  }
  // Matching is by exact class, so a subclass not listed here falls through to "". Combo boxes and
  // radio groups give ItemIndex, check boxes give "1" or "0", and grids give the selected row.
  const TClassInfo* C = K->ClassInfo();
  if (C == TEdit::StaticClassInfo()) return static_cast<TEdit*>(K)->Text();
  if (C == TMEditor::StaticClassInfo()) return static_cast<TMEditor*>(K)->GetText();
  if (C == TComboBox::StaticClassInfo() || C == THLVComboBox::StaticClassInfo())
    return IntToStr(static_cast<TComboBox*>(K)->ItemIndex());
  if (C == TCheckBox::StaticClassInfo()) return static_cast<TCheckBox*>(K)->Checked() ? "1" : "0";
  if (C == TRadioGroup::StaticClassInfo()) return IntToStr(static_cast<TRadioGroup*>(K)->ItemIndex());
  if (C == TMTextGrid::StaticClassInfo()) return IntToStr(static_cast<TMTextGrid*>(K)->GetSelRow());
  return "";
}

bool THlvPLUIEditContext::isControlFocused(std::string controlName) {
  // A missing or non-windowed control fails the cast, which gives false.
  auto* W = dynamic_cast<TWinControl*>(findComponent(controlName));
  return W && W->Focused();
}
