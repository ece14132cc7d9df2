// Wallpaper: the colour mixing of one channel, the cache of mixed pictures,
// registration of controls and tiled painting checked pixel by pixel.
#include "library/controls/Mwallpap.h"

#include <gtest/gtest.h>

#include "platform/vcl/Forms.h"

namespace {

// A 4 x 4 picture whose every pixel tells its own position.
TColor At(int x, int y) { return RGB(10 + x * 40, 10 + y * 40, 7); }

struct Wallpaper : ::testing::Test {
  TForm Form{nullptr};
  TCustomControl *Control = nullptr;
  TMWallpaper Paper{nullptr};
  TBitmap Target{12, 12};
  void SetUp() override
  {
    Form.SetBounds(0, 0, 200, 200);
    Control = new TCustomControl(&Form);
    Control->SetParent(&Form);
    Control->SetBounds(30, 21, 50, 50);
    TBitmap picture(4, 4);
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 4; ++y) picture.Canvas()->SetPixels(x, y, At(x, y));
    Paper.Picture()->SetGraphic(&picture);
  }
  TColor Px(int x, int y) { return Target.Canvas()->Pixels(x, y); }
  void Paint(const TPoint &point, TColor color = clRed)
  {
    Target.Canvas()->Brush()->SetColor(clBlack);
    Target.Canvas()->FillRect(TRect(0, 0, 12, 12));
    Paper.PaintControlBackground(Control, Target.Canvas(), TRect(0, 0, 10, 10), point, color);
  }
};

TEST_F(Wallpaper, MixingOneChannel)
{
  struct Case {
    int intensity, treshold, base, picture, result;
  } cases[] = {
      {100, 0, 100, 37, 37},    // the picture unchanged
      {0, 0, 100, 37, 100},     // only the colour
      {50, 0, 100, 200, 150},   // half way
      {50, 0, 100, 201, 150},   // truncated toward zero
      {50, 0, 100, 0, 50},
      {-150, 0, 100, 0, 200},   // clamped to -100: mirrored away from the picture
      {-100, 0, 200, 0, 255},   // and clamped to the channel
      {100, 100, 100, 0, 200},  // too dark on a dark colour: mirrored around it
      {100, 100, 100, 100, 100},
      {100, 50, 100, 49, 151},  // 50 above 49
      {100, 50, 100, 50, 50},   // 50 not above 50
      {100, 100, 200, 255, 145},  // too light on a light colour
      {100, 100, 128, 255, 1},
  };
  for (const Case &c : cases) {
    Paper.SetIntensity(c.intensity);
    Paper.SetTreshold(c.treshold);
    EXPECT_EQ(Paper.ModifyOneColor(uint8_t(c.base), uint8_t(c.picture)), c.result)
        << c.intensity << " " << c.treshold << " " << c.base << " " << c.picture;
  }
  Paper.SetIntensity(-150);
  EXPECT_EQ(Paper.Intensity(), -100);
  Paper.SetTreshold(101);
  EXPECT_EQ(Paper.Treshold(), 100);
  Paper.SetIntensity(50);
  Paper.SetTreshold(0);
  EXPECT_EQ(Paper.ModifyColor(RGB(100, 0, 255), RGB(200, 100, 55)), RGB(150, 50, 155));
}

TEST_F(Wallpaper, CacheKeepsWhatIsInUse)
{
  Paper.SetBmpBufferSize(0);
  EXPECT_EQ(Paper.GetBmpBufferSize(), 1);
  Paper.SetBmpBufferSize(3);
  for (TColor c : {clRed, clLime, clBlue}) Paper.CreateBmp(c);
  EXPECT_NE(Paper.FindBmp(clRed), nullptr);  // moves one place toward the end
  EXPECT_EQ(Paper.FindBmp(clYellow), nullptr);
  Paper.CreateBmp(clYellow);  // evicts the oldest: now lime
  ASSERT_EQ(Paper.CachedCount(), 3);
  EXPECT_EQ(Paper.CachedColor(0), clRed);
  EXPECT_EQ(Paper.CachedColor(1), clBlue);
  EXPECT_EQ(Paper.CachedColor(2), clYellow);
  Paper.SetBmpBufferSize(1);
  ASSERT_EQ(Paper.CachedCount(), 1);
  EXPECT_EQ(Paper.CachedColor(0), clYellow);
  Paper.SetTile(true);  // any change empties the cache
  EXPECT_EQ(Paper.CachedCount(), 0);
}

TEST_F(Wallpaper, ControlsRegisterOnceAndAreDetachedAtTheEnd)
{
  int detached = 0;
  {
    TMWallpaper paper(nullptr);
    auto detach = [&](TMWallpaper *w) {
      ++detached;
      w->UnregisterControl(Control);
    };
    paper.RegisterControl(Control, detach);
    paper.RegisterControl(Control, detach);
    paper.RegisterControl(nullptr, detach);
    paper.RegisterControl(&Form, nullptr);
    EXPECT_EQ(paper.RegisteredCount(), 1);
    paper.UnregisterControl(&Form);
    EXPECT_EQ(paper.RegisteredCount(), 1);
  }
  EXPECT_EQ(detached, 1);
}

TEST_F(Wallpaper, TiledAndSinglePictures)
{
  Paper.SetTile(true);
  Paint(TPoint(0, 0));
  EXPECT_EQ(Px(0, 0), At(0, 0));
  EXPECT_EQ(Px(5, 2), At(1, 2));
  EXPECT_EQ(Px(9, 9), At(1, 1));
  EXPECT_EQ(Px(10, 0), clBlack);  // outside the rectangle
  Paint(TPoint(2, 1));  // the point moves the picture under the rectangle
  EXPECT_EQ(Px(0, 0), At(2, 1));
  EXPECT_EQ(Px(2, 3), At(0, 0));

  Paper.SetTile(false);
  Paint(TPoint(1, 1));
  EXPECT_EQ(Px(0, 0), At(1, 1));
  EXPECT_EQ(Px(2, 2), At(3, 3));
  EXPECT_EQ(Px(3, 0), clRed);  // beyond the single picture: the colour
  Paint(TPoint(5, 0));  // cells beyond the picture's size show only colour
  EXPECT_EQ(Px(0, 0), clRed);
  EXPECT_EQ(Px(9, 9), clRed);

  Paper.SetFormPosition(true);  // anchored to the form: the control's offset counts
  Paper.SetTile(true);
  Paint(TPoint(0, 0));
  EXPECT_EQ(Px(0, 0), At(30 % 4, 21 % 4));

  Paper.SetMethod(wpMix);
  Paper.SetIntensity(0);
  Paint(TPoint(0, 0), clLime);
  EXPECT_EQ(Px(3, 3), clLime);
  Paper.SetMethod(wpFill);
  Paint(TPoint(0, 0), clBlue);
  EXPECT_EQ(Px(0, 0), clBlue);
  Paper.SetMethod(wpNone);
  Paint(TPoint(0, 0), clBlue);
  EXPECT_EQ(Px(0, 0), clBlack);
}

}  // namespace
