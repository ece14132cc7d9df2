// The header control: its automatic height, the inner buttons kept in step
// with the sections, the click, resize and drag rules, the default drawing of
// a section, and a header over a grid as a list window shows it.
#include "library/controls/Umheader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/controls/Ucstgrid.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/VclTest.h"

namespace {

int WgHeight(const TFont *font)
{
  TBitmap probe(1, 1);
  probe.Canvas()->Font()->Assign(font);
  return probe.Canvas()->TextHeight("Wg");
}

struct Header : ::testing::Test {
  TForm Form{nullptr};
  TMHeader *H = nullptr;
  std::vector<std::string> Clicks;
  void SetUp() override
  {
    Application->OnException = nullptr;
    Application->MessageBoxes.clear();
    Form.SetBounds(0, 0, 400, 300);
    H = new TMHeader(&Form);
    H->SetParent(&Form);
    for (const char *title : {"Kod", "Nazwa", "Ilość"}) {
      TMSection *s = H->Sections()->Add();
      s->SetTitle(title);
      s->SetSize(100);
    }
    H->OnSectionClick = [this](TMMaster *, TMSection *s, TMouseButton, TShiftState) { Clicks.push_back(s->Name()); };
    Form.Show();
  }
  TMHeaderControl *Inner() { return H->Inner(); }
  void Press(int x, int y) { Inner()->MouseDown(mbLeft, TShiftState(), x, y); }
  void Release(int x, int y) { Inner()->MouseUp(mbLeft, TShiftState(), x, y); }
  void Click(int x, int y, int rx, int ry)
  {
    Press(x, y);
    Release(rx, ry);
  }
};

TEST_F(Header, HeightFollowsTheFontWhileAutomatic)
{
  EXPECT_EQ(H->Align(), alTop);
  EXPECT_EQ(H->Width(), Form.ClientWidth());
  H->Font()->SetSize(8);
  EXPECT_EQ(H->Height(), WgHeight(H->Font()) + 4);
  H->Font()->SetSize(12);
  EXPECT_EQ(H->Height(), WgHeight(H->Font()) + 4);
  EXPECT_EQ(Inner()->Height(), H->Height());
  H->SetAutoHeight(false);
  H->SetHeight(40);
  H->Font()->SetSize(8);
  EXPECT_EQ(H->Height(), 40);
}

TEST_F(Header, InnerButtonsStandForTheActiveSections)
{
  ASSERT_EQ(Inner()->Sections.size(), 3u);
  EXPECT_EQ(Inner()->Sections[2].Text, "2");
  EXPECT_EQ(Inner()->Sections[2].Width, 200);  // the last stretches over the rest
  H->Sections()->GetSections(1)->SetActive(false);
  ASSERT_EQ(Inner()->Sections.size(), 2u);
  EXPECT_EQ(Inner()->Sections[1].Text, "2");
  H->Sections()->GetSections(1)->SetActive(true);
  ASSERT_EQ(Inner()->Sections.size(), 3u);
  EXPECT_EQ(Inner()->Sections[1].Text, "1");
  H->Sections()->GetSections(0)->SetMinSize(60);
  H->Sections()->GetSections(0)->SetMaxSize(150);
  EXPECT_EQ(Inner()->Sections[0].MinWidth, 60);
  EXPECT_EQ(Inner()->Sections[0].MaxWidth, 150);
}

TEST_F(Header, TitlesAreMeasuredAgainstTheirButtonsAndSectionsGrowToFitThem)
{
  H->Sections()->GetSections(1)->SetTitle("Nazwa towaru w sklepie internetowym");
  H->Sections()->GetSections(0)->SetSize(10);
  std::vector<std::string> cut;
  for (const TTextInRoom &t : H->TextsInRooms())
    if (t.Needed > t.Room) cut.push_back(t.What);
  EXPECT_EQ(cut, (std::vector<std::string>{"Kod", "Nazwa towaru w sklepie internetowym"}));
  EXPECT_EQ(CutTexts(&Form).size(), 2u);
  H->FitTitles();
  for (const TTextInRoom &t : H->TextsInRooms()) EXPECT_LE(t.Needed, t.Room) << t.What;
  EXPECT_EQ(H->Sections()->GetSections(2)->Size(), 100);  // a section that fits keeps its width
  // A cell's sample: thirteen digits of a product code.
  TMSection *code = H->Sections()->GetSections(0);
  code->SetSize(50);
  H->FitSection(code, "0000000000000");
  TBitmap probe(1, 1);
  probe.Canvas()->Font()->Assign(H->Font());
  const int wide = probe.Canvas()->TextWidth("0000000000000") + 8;
  EXPECT_EQ(code->Size(), wide);
  H->FitSection(code, "0");  // never narrower
  EXPECT_EQ(code->Size(), wide);
}

TEST_F(Header, ClickRules)
{
  const int y = H->Height() / 2;
  Click(50, y, 52, y);
  Click(50, y, 50, y - 3);
  EXPECT_EQ(Clicks, (std::vector<std::string>{"Kod", "Kod"}));
  Clicks.clear();
  Click(50, y, 50, y + 4);  // drifted more than 3 pixels
  Click(50, y, 150, y);     // released on another section
  Click(103, y, 103, y);    // within 4 pixels of a border
  Click(97, y, 97, y);
  Click(50, 1, 50, 1);      // on the top edge
  EXPECT_TRUE(Clicks.empty());
  Click(104, y, 104, y);
  Click(96, y, 96, y);
  EXPECT_EQ(Clicks, (std::vector<std::string>{"Nazwa", "Kod"}));
  Clicks.clear();
  H->Sections()->GetSections(0)->SetAllowClick(false);  // only the look changes
  Click(50, y, 50, y);
  EXPECT_EQ(Clicks, std::vector<std::string>{"Kod"});
  H->OnSectionClick = nullptr;
  Click(50, y, 50, y);
  EXPECT_EQ(Clicks.size(), 1u);
}

TEST_F(Header, DividersResizeWithinTheLimits)
{
  std::vector<std::string> resized;
  std::vector<int> tracked;
  H->OnSectionResize = [&](TMMaster *, TMSection *s) { resized.push_back(s->Name()); };
  H->OnSectionTrack = [&](TMMaster *, TMSection *, int w, TMSectionTrackState) { tracked.push_back(w); };
  H->Sections()->GetSections(0)->SetMinSize(40);
  const int y = H->Height() / 2;
  Press(99, y);
  Inner()->MouseMove(TShiftState(ssLeft), 60, y);
  Inner()->MouseMove(TShiftState(ssLeft), 10, y);
  Release(10, y);
  EXPECT_EQ(tracked, (std::vector<int>{100, 61, 40, 40}));
  EXPECT_EQ(resized, std::vector<std::string>{"Kod"});
  EXPECT_EQ(H->Sections()->GetSections(0)->Size(), 40);
  EXPECT_EQ(Inner()->Sections[0].Width, 40);
  EXPECT_TRUE(Clicks.empty());
}

TEST_F(Header, ScrollsWithItsGrid)
{
  TMCustomGrid grid(&Form);
  grid.SetParent(&Form);
  grid.SetAlign(alClient);
  grid.SetRows(10);
  grid.SetHeader(H);
  Application->ProcessMessages();
  for (int i = 0; i < 3; ++i) H->Sections()->Add()->SetSize(100);  // six of 100 in about 400
  Application->ProcessMessages();
  ASSERT_EQ(grid.Cols(), 6);
  TEdit elsewhere(&Form);
  elsewhere.SetParent(&Form);
  elsewhere.SetTop(250);
  elsewhere.SetFocus();
  H->SetFocusControl(&grid);
  Click(20, 5, 20, 5);  // a press focuses the header's control
  EXPECT_TRUE(grid.Focused());
  Clicks.clear();
  grid.SetLeftCol(2);
  EXPECT_EQ(H->FirstVisibleSection(), 2);
  EXPECT_EQ(Inner()->Left(), -200);
  const int y = H->Height() / 2;
  Click(210, y, 210, y);  // header x 10
  EXPECT_EQ(Clicks, std::vector<std::string>{"Ilosc"});
  H->Sections()->GetSections(3)->SetActive(false);
  Application->ProcessMessages();
  EXPECT_EQ(grid.Cols(), 5);
}

TEST_F(Header, DraggingASectionReordersTheSections)
{
  H->SetDragReorder(true);
  bool ended = false;
  H->OnSectionEndDrag = [&](TObject *) { ended = true; };
  const int y = H->Height() / 2;
  Press(50, y);
  Inner()->MouseMove(TShiftState(ssLeft), 120, y);
  Inner()->MouseMove(TShiftState(ssLeft), 250, y);
  Release(250, y);
  EXPECT_TRUE(ended);
  EXPECT_EQ(H->Sections()->GetSections(0)->Name(), "Nazwa");
  EXPECT_EQ(H->Sections()->GetSections(2)->Name(), "Kod");
  EXPECT_EQ(Inner()->Sections[2].Text, "2");
  EXPECT_TRUE(Clicks.empty());
}

struct Drawing : Header {
  TImageList Images{nullptr};
  TBitmap Target{100, 20};
  void SetUp() override
  {
    Header::SetUp();
    TBitmap red(16, 16);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect(TRect(0, 0, 16, 16));
    Images.Add(&red, nullptr);
    H->SetImages(&Images);
  }
  // Columns of the target holding the colour, or black text ink.
  std::vector<int> Columns(TColor colour)
  {
    std::vector<int> xs;
    for (int x = 0; x < 100; ++x)
      for (int y = 0; y < 20; ++y)
        if (Target.Canvas()->Pixels(x, y) == colour) {
          xs.push_back(x);
          break;
        }
    return xs;
  }
  void Draw(TMSection *s, int width)
  {
    Target.Canvas()->Brush()->SetColor(clWhite);
    Target.Canvas()->FillRect(TRect(0, 0, 100, 20));
    Target.Canvas()->Font()->Assign(H->Font());
    Target.Canvas()->Font()->SetColor(clBlack);
    H->SetLastSectionAdjust(false);
    s->SetMaxSize(width);
    s->SetSize(width);
    H->DefaultDrawSection(Target.Canvas(), s, TRect(0, 0, width, 20), false);
  }
};

TEST_F(Drawing, NarrowSectionsGiveUpTheirTitleFirst)
{
  TMSection *s = H->Sections()->GetSections(0);
  s->SetTitle("WWW");
  s->SetFirstImageIndex(0);
  Draw(s, 20);  // 16 pixels free: the image keeps its place, the title goes
  EXPECT_TRUE(Columns(clBlack).empty());
  std::vector<int> red = Columns(clRed);
  ASSERT_FALSE(red.empty());
  EXPECT_EQ(red.front(), 3);
  EXPECT_EQ(red.back(), 18);
  s->SetFirstImageIndex(-1);
  Draw(s, 4);  // no room at all
  EXPECT_TRUE(Columns(clBlack).empty());
  Draw(s, 60);
  ASSERT_FALSE(Columns(clBlack).empty());
  s->SetSecondImageIndex(0);
  s->SetTitleAlignment(maRightBottom);
  Draw(s, 90);
  red = Columns(clRed);
  ASSERT_FALSE(red.empty());
  EXPECT_EQ(red.back(), 90 - 3 - 1);  // the second image ends 3 pixels before the edge
}

// A header over a grid of a few hundred rows, as a list window shows it.
TEST(HeaderOverGrid, LooksLikeADesktopList)
{
  Application->MessageBoxes.clear();
  TForm form(nullptr);
  form.SetBounds(0, 0, 640, 440);
  form.SetCaption("Magazyny");
  auto *header = new TMHeader(&form);
  header->SetParent(&form);
  struct Column {
    const char *title;
    int size;
    TMAlignment alignment;
  } columns[] = {{"Lp.", 50, maRightBottom},
                 {"Kod", 90, maLeftTop},
                 {"Nazwa towaru", 250, maLeftTop},
                 {"Ilość", 90, maRightBottom},
                 {"Cena", 90, maRightBottom}};
  for (const Column &c : columns) {
    TMSection *s = header->Sections()->Add();
    s->SetTitle(c.title);
    s->SetSize(c.size);
    s->SetAlignment(c.alignment);
  }
  auto *grid = new TMCustomGrid(&form);
  grid->SetParent(&form);
  grid->SetAlign(alClient);
  grid->SetMode(mgmStatic);
  grid->SetStyle(mgsRowSelect);
  grid->SetHideSelection(false);
  grid->SetRows(300);
  const char *names[] = {"Śruba M6 ocynkowana", "Nakrętka M6", "Podkładka sprężysta", "Klej montażowy 300 ml",
                         "Taśma izolacyjna żółta", "Wkręt do drewna 4x40"};
  grid->OnGetText = [&](TObject *, int c, int r, std::string &t) {
    switch (c) {
    case 0: t = std::to_string(r + 1) + "."; break;
    case 1: t = "T" + std::to_string(10000 + r * 7); break;
    case 2: t = names[r % 6]; break;
    case 3: t = std::to_string((r * 37) % 500) + ",000"; break;
    default: t = std::to_string(1 + (r * 13) % 90) + "," + std::to_string(10 + r % 90); break;
    }
  };
  grid->SetHeader(header);
  form.Show();
  grid->SetFocus();
  Application->ProcessMessages();
  for (int i = 0; i < 3; ++i) SendKey(grid, VK_DOWN);
  ASSERT_EQ(grid->Cols(), 5);
  EXPECT_EQ(grid->ColWidths(2), 250);
  EXPECT_EQ(header->Inner()->Sections.size(), 5u);
  // Regenerate by running this test; the picture lands in the working folder.
  EXPECT_TRUE(GrabToPng(&form, "Umheader_list.png"));
  TBitmap shot;
  GrabToBitmap(&form, &shot);
  const int rowY = header->Height() + 3 * grid->RowHeight() + grid->RowHeight() / 2;
  EXPECT_EQ(shot.Canvas()->Pixels(300, rowY), ColorToRGB(clHighlight));  // the current row
  EXPECT_EQ(shot.Canvas()->Pixels(300, header->Height() / 2), ColorToRGB(clBtnFace));
}

}  // namespace
