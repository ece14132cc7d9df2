#pragma once
// Errors of the control library: names, indexes and dates that a control
// refuses, coded "CTRLS/" and a number.
#include <cstdint>
#include <string>

#include "library/core/Qelerror.h"
#include "platform/rtl/ScopeExit.h"

class EMCtrlsError : public EMException
{
  HLV_CLASS(EMCtrlsError, EMException)
 public:
  EMCtrlsError(int32_t code, const std::string &extra, const std::exception *inner = nullptr);

  int32_t Code;
  std::string Extra;

  uint8_t QelIcon() const override { return qiWarning; }
  std::string QelCode() const override { return "CTRLS/" + std::to_string(Code); }
  std::string QelMessage() const override;
  std::string QelDescription() const override;
  EMException *Clone() const override;
  void Assign(const EMException *source) override;
};

// The naming rules of the library's named item lists (status buttons, tool
// icons and buttons). A name is trimmed, holds only A-Z, a-z, 0-9 and "_" and
// does not begin with a digit; CharCode is raised for a bad character and
// CharCode + 1 for a leading digit, each with the name as passed in.
std::string ValidateControlName(const std::string &name, int32_t CharCode);
// Trimmed, case ignored; an empty name never matches.
bool IsTheSameControlName(const std::string &a, const std::string &b);
// The name a caption suggests: Polish letters folded, other characters
// dropped, "_" before a leading digit.
std::string NameFromCaption(const std::string &caption);

// Replaces a collection's items by copies of another's, under one update.
template <class Items>
void CopyItems(Items *Into, const Items *From)
{
  if (!From || From == Into) return;
  TUpdateGuard Aktualizacja(Into);
  Into->Clear();
  for (int i = 0; i < From->Count(); ++i) Into->Add()->Assign(From->Items(i));
}
