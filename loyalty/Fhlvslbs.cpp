/*
 * Applies the loyalty look to a form; the base form's constructor applies it after naming and
 * placing itself.
 */
#include "loyalty/Fhlvslbs.h"

#include "platform/vcl/Graphics.h"

void UstawWygladLojalnosci(TForm* Forma) {
  Forma->Font()->SetName("Arial");
  Forma->Font()->SetHeight(-12);
  Forma->SetColor(clBtnFace);
}

TFmHlvPLBase::TFmHlvPLBase(TComponent* AOwner) : TFmHLVDBBase(AOwner) {
  SetName("FmHlvPLBase");
  SetBounds(518, 405, 210, 83);
  UstawWygladLojalnosci(this);
}
