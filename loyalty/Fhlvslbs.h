#pragma once
// The base of the loyalty engine's windows: the back office's base form (its
// hooks moving values between controls and data under one guard, the dialog
// keys, the placement kept in the registry) with the loyalty windows' look.
#include "backoffice/db/Fhlvdbbs.h"

// Arial 9 pt, Central European, on the button face, sizes in screen pixels.
void UstawWygladLojalnosci(TForm* Forma);

class TFmHlvPLBase : public TFmHLVDBBase {
  HLV_CLASS(TFmHlvPLBase, TFmHLVDBBase)
 public:
  explicit TFmHlvPLBase(TComponent* AOwner);
};
