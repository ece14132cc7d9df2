#pragma once
// A push button that draws itself: a classic raised face in four colours and
// a caption wrapped onto as many centred lines as its width needs.
#include "platform/vcl/StdCtrls.h"

enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };

class TMulBtn : public TButton
{
  HLV_CLASS(TMulBtn, TButton)
public:
  explicit TMulBtn(TComponent *AOwner);

  // Kept for the forms that set it; the picture does not depend on it.
  TButtonStyle Style() const { return FStyle; }
  void SetStyle(TButtonStyle Value);
  TColor HighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(TColor Value);
  TColor FaceColor() const { return FFaceColor; }
  void SetFaceColor(TColor Value);
  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor Value);
  TColor DkShadowColor() const { return FDkShadowColor; }
  void SetDkShadowColor(TColor Value);
  bool DefaultFrame() const { return FDefaultFrame; }

  void DrawItem(TCanvas *Canvas, const TRect &Rect, TOwnerDrawState State) override;
  void SetButtonStyle(bool ADefault) override;
  void EnabledChanged() override;
  void FontChanged() override;

private:
  void DrawCaption(TCanvas *C, const TRect &R);
  TButtonStyle FStyle = bsAutoDetect;
  bool FDefaultFrame = false;
  TColor FHighlightColor = clBtnHighlight;
  TColor FFaceColor = clBtnFace;
  TColor FShadowColor = clBtnShadow;
  TColor FDkShadowColor = clWindowFrame;
};
