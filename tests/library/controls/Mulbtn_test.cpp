// The multi-line button: frame lines of the raised and pressed faces in its
// four colours, the wrapped and embossed caption, and clicks.
#include "library/controls/Mulbtn.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTest.h"

namespace {

// Fixture: an 80 x 60 button with four distinct frame colours, so each frame line can be told
// apart by its colour.
struct MulBtn : ::testing::Test {
  TForm Form{nullptr};
  TMulBtn *B = nullptr;
  void SetUp() override
  {
    Application->OnException = nullptr;
    Form.SetBounds(0, 0, 300, 200);
    B = new TMulBtn(&Form);
    B->SetParent(&Form);
    B->SetBounds(10, 10, 80, 60);
    B->SetHighlightColor(TColor(0x00FFFF));
    B->SetShadowColor(TColor(0x808000));
    B->SetDkShadowColor(TColor(0x000080));
    B->SetFaceColor(TColor(0xC0C0C0));
    Form.Show();
    Application->ProcessMessages();
  }
  // Paints the button through DrawItem into a new 80 x 60 bitmap. A state without odDefault first
  // switches the default frame off, so that frame is drawn only when asked for.
  std::unique_ptr<TBitmap> Draw(TOwnerDrawState state)
  {
    if (!(state & odDefault) && B->DefaultFrame()) B->SetButtonStyle(false);
    auto bmp = std::make_unique<TBitmap>(80, 60);
    B->DrawItem(bmp->Canvas(), TRect(0, 0, 80, 60), state);
    return bmp;
  }
  // Rows of the caption area holding pixels close to the colour (text is smoothed).
  static std::vector<int> RowsWith(TBitmap *bmp, TColor c)
  {
    // Two colours are near when each of their three bytes differs by at most 24.
    auto near = [](TColor a, TColor b) {
      for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24) return false;
      return true;
    };
    std::vector<int> rows;
    // Scans only x 5..74 and y 5..54, clear of the frame. Each row with a near pixel is recorded
    // once, in order.
    for (int y = 5; y < 55; ++y)
      for (int x = 5; x < 75; ++x)
        if (near(bmp->Canvas()->Pixels(x, y), c)) {
          rows.push_back(y);
          break;
        }
    return rows;
  }
};

TEST_F(MulBtn, RaisedAndPressedFramesInTheFourColours)
{
  // Raised: highlight runs down the left side, the dark shadow is the outer bottom-right line and
  // the shadow sits just inside it. Pressed swaps them, with the dark shadow at the top-left and
  // the highlight along the bottom and right.
  auto up = Draw(0);
  TCanvas *c = up->Canvas();
  EXPECT_EQ(c->Pixels(0, 0), TColor(0x00FFFF));  // highlight top-left
  EXPECT_EQ(c->Pixels(0, 58), TColor(0x00FFFF));
  EXPECT_EQ(c->Pixels(79, 59), TColor(0x000080));  // dark shadow bottom-right
  EXPECT_EQ(c->Pixels(78, 58), TColor(0x808000));  // shadow inside it
  EXPECT_EQ(c->Pixels(40, 5), TColor(0xC0C0C0));  // the face
  auto down = Draw(odSelected);
  c = down->Canvas();
  EXPECT_EQ(c->Pixels(0, 0), TColor(0x000080));  // inverted: dark top-left
  EXPECT_EQ(c->Pixels(1, 1), TColor(0x808000));
  EXPECT_EQ(c->Pixels(78, 59), TColor(0x00FFFF));  // highlight bottom and right
  EXPECT_EQ(c->Pixels(79, 30), TColor(0x00FFFF));
}

TEST_F(MulBtn, DefaultFrameOutlinesTheButton)
{
  B->SetButtonStyle(true);
  EXPECT_TRUE(B->DefaultFrame());
  // With the default frame on, a dark outline takes column 0 and the highlight moves in to column
  // 1.
  auto bmp = Draw(odDefault);
  EXPECT_EQ(bmp->Canvas()->Pixels(0, 30), TColor(0x000080));
  EXPECT_EQ(bmp->Canvas()->Pixels(1, 30), TColor(0x00FFFF));
  B->SetButtonStyle(false);
  EXPECT_FALSE(B->DefaultFrame());
}

TEST_F(MulBtn, LongCaptionWrapsCentredAndPressedMovesIt)
{
  B->Font()->SetColor(clBlack);
  B->SetCaption("Zapisz");
  auto one = Draw(0);
  const std::vector<int> single = RowsWith(one.get(), clBlack);
  ASSERT_FALSE(single.empty());
  B->SetCaption("Zapisz wszystkie zmiany");
  auto many = Draw(0);
  const std::vector<int> wrapped = RowsWith(many.get(), clBlack);
  TBitmap m(1, 1);
  m.Canvas()->Font()->Assign(B->Font());
  const int lh = m.Canvas()->TextHeight("Wg");
  // The wrapped caption spans more than one line height, and its first row is higher than the
  // one-line caption's, since the block is centred. Pressing moves it down by one pixel.
  EXPECT_GT(wrapped.back() - wrapped.front(), lh);  // more than one line
  EXPECT_LT(wrapped.front(), single.front());  // the block stays centred
  auto pressed = Draw(odSelected);
  EXPECT_EQ(RowsWith(pressed.get(), clBlack).front(), wrapped.front() + 1);
}

TEST_F(MulBtn, DisabledCaptionIsEmbossedAndStyleChangesNothingDrawn)
{
  B->SetCaption("Drukuj");
  B->Font()->SetColor(clBlack);
  auto enabled = Draw(0);
  // A disabled caption is drawn in the highlight and shadow colours, with no black pixels.
  EXPECT_TRUE(RowsWith(enabled.get(), ColorToRGB(clBtnHighlight)).empty());
  B->SetEnabled(false);
  auto disabled = Draw(0);
  EXPECT_FALSE(RowsWith(disabled.get(), ColorToRGB(clBtnHighlight)).empty());
  EXPECT_FALSE(RowsWith(disabled.get(), ColorToRGB(clBtnShadow)).empty());
  EXPECT_TRUE(RowsWith(disabled.get(), clBlack).empty());
  B->SetEnabled(true);
  B->SetStyle(bsWin31);
  auto win31 = Draw(0);
  B->SetStyle(bsNew);
  auto fresh = Draw(0);
  // Every third pixel of the bsWin31 and bsNew drawings must match.
  for (int y = 0; y < 60; y += 3)
    for (int x = 0; x < 80; x += 3) ASSERT_EQ(win31->Canvas()->Pixels(x, y), fresh->Canvas()->Pixels(x, y));
}

TEST_F(MulBtn, TwoQuickClicksClickTwice)
{
  int clicks = 0;
  B->OnClick = [&](TObject *) { ++clicks; };
  // Each click of the quick pair is counted as a separate OnClick.
  ClickControl(B, 40, 30, mbLeft, true);
  EXPECT_EQ(clicks, 2);
}

}  // namespace
