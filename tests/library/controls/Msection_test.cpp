// Sections and the master/slave layout: names, size limits, the layout of
// sections in the available width and the links between headers and grids.
#include "library/controls/Msection.h"

#include <gtest/gtest.h>

#include "library/controls/Mctrlerr.h"
#include "platform/vcl/Forms.h"

namespace {

// Runs the action and returns the EMCtrlsError code, or 0 if nothing is thrown. When extra is
// given, it also receives the error's Extra text, which carries the bad name or index.
int CtrlsCode(const std::function<void()> &action, std::string *extra = nullptr)
{
  try {
    action();
  } catch (const EMCtrlsError &e) {
    if (extra) *extra = e.Extra;
    return e.Code;
  }
  return 0;
}

// The smallest concrete header: as wide as its control, drawing nothing.
class TPlainHeader : public TMCustomHeader
{
public:
  explicit TPlainHeader(TComponent *owner) : TMCustomHeader(owner) {}
  int Redraws = 0;

protected:
  int GetBeginPos() override { return 0; }
  int GetFullSize() override { return Width(); }
  void RedrawSection(int) override { ++Redraws; }
};

// Each test gets a header on a form that is not yet shown; Sizes sets the header's width and
// replaces its sections with ones of the given sizes.
struct Layout : ::testing::Test {
  TForm Form{nullptr};
  TPlainHeader *Header = nullptr;
  void SetUp() override
  {
    Header = new TPlainHeader(&Form);
    Header->SetParent(&Form);
  }
  void Sizes(int width, std::initializer_list<int> sizes)
  {
    Header->SetBounds(0, 0, width, 20);
    Header->Sections()->Clear();
    for (int size : sizes) Header->Sections()->Add()->SetSize(size);
  }
  TMSection *S(int i) { return Header->Sections()->GetSections(i); }
};

TEST_F(Layout, NamesFollowTitlesAndStayUnique)
{
  TMSections *sections = Header->Sections();
  TMSection *a = sections->Add();
  // Titles give names: diacritics map to ASCII and spaces drop out, a leading digit gets "_", and
  // a title with no usable character gives no name.
  a->SetTitle("Ilość");
  EXPECT_EQ(a->Name(), "Ilosc");
  TMSection *b = sections->Add();
  b->SetTitle("2 kol");
  EXPECT_EQ(b->Name(), "_2kol");
  TMSection *c = sections->Add();
  c->SetTitle("!!");
  EXPECT_EQ(c->Name(), "");
  TMSection *d = sections->Add();
  EXPECT_EQ(d->Name(), "");  // two sections may both stay unnamed

  c->SetName("Nazwa");
  EXPECT_EQ(c->Title(), "!!");  // a title given separately stays
  std::string extra;
  // A duplicate, compared trimmed and ignoring case, raises 513 with the name as given in Extra; a
  // space or a non-ASCII letter raises 511, and a leading digit 512.
  EXPECT_EQ(CtrlsCode([&] { d->SetName(" nazwa"); }, &extra), 513);
  EXPECT_EQ(extra, " nazwa");
  EXPECT_EQ(CtrlsCode([&] { d->SetName("Na zwa"); }), 511);
  EXPECT_EQ(CtrlsCode([&] { d->SetName("Żaba"); }), 511);
  EXPECT_EQ(CtrlsCode([&] { d->SetName("9a"); }), 512);
  EXPECT_EQ(d->Name(), "");
  d->SetTitle("Nazwa");  // the derived name is taken: the section stays unnamed
  EXPECT_EQ(d->Name(), "");

  a->SetName("Ilosc2");  // title equal to the old name follows the rename
  EXPECT_EQ(a->Title(), "Ilość");
  b->SetName("Kolumna");
  EXPECT_EQ(b->Title(), "2 kol");

  // FindSection trims and ignores case. SectionByName raises 516 and an out-of-range index raises
  // 515, each with the bad value in Extra.
  EXPECT_EQ(Header->FindSection(" NAZWA "), c);
  EXPECT_EQ(Header->FindSection(""), nullptr);
  EXPECT_EQ(CtrlsCode([&] { Header->SectionByName("Brak"); }, &extra), 516);
  EXPECT_EQ(extra, "Brak");
  EXPECT_EQ(CtrlsCode([&] { sections->GetSections(4); }, &extra), 515);
  EXPECT_EQ(extra, "4");
}

TEST_F(Layout, SizeLimitsAndAlignments)
{
  TMSection *s = Header->Sections()->Add();
  // MaxSize is capped at 10000 and MinSize floored at 0. Raising the minimum lifts the size, and
  // the maximum never drops below the minimum, so 10001 clamps to 60.
  s->SetMaxSize(20000);
  EXPECT_EQ(s->MaxSize(), 10000);
  s->SetMinSize(-5);
  EXPECT_EQ(s->MinSize(), 0);
  s->SetSize(40);
  s->SetMinSize(60);
  EXPECT_EQ(s->Size(), 60);
  s->SetSize(59);
  EXPECT_EQ(s->Size(), 60);
  s->SetMaxSize(30);  // never below the minimum
  EXPECT_EQ(s->MaxSize(), 60);
  s->SetSize(10001);
  EXPECT_EQ(s->Size(), 60);

  s->SetAlignment(maRightBottom);
  EXPECT_EQ(s->TitleAlignment(), maRightBottom);
  // With floating titles on, TitleAlignment keeps its value while Alignment changes; turning them
  // off shows the stored Alignment again.
  Header->SetFloatingTitles(true);
  s->SetAlignment(maCenter);
  EXPECT_EQ(s->TitleAlignment(), maRightBottom);
  Header->SetFloatingTitles(false);
  EXPECT_EQ(s->TitleAlignment(), maCenter);

  // Assign copies size, minimum and alignment into a section of an unowned collection.
  TMSections copy(nullptr);
  copy.Add()->Assign(s);
  EXPECT_EQ(copy.GetSections(0)->Size(), 60);
  EXPECT_EQ(copy.GetSections(0)->MinSize(), 60);
  EXPECT_EQ(copy.GetSections(0)->Alignment(), maCenter);
}

TEST_F(Layout, FirstVisibleSectionIsClampedToWhatFills)
{
  // Sections of 50, 50 and 150 in a 100-pixel header: 2 is the last that can come first, and
  // scrolling there puts section 0 at -100.
  Sizes(100, {50, 50, 150});
  EXPECT_EQ(Header->GetMaxFirstVisibleSection(), 2);
  Header->SetFirstVisibleSection(5);
  EXPECT_EQ(Header->FirstVisibleSection(), 2);
  EXPECT_EQ(Header->GetSectionPositions(0), -100);
  EXPECT_EQ(Header->GetFirstVisibleActiveSection(), 2);
  Header->SetFirstVisibleSection(1);
  EXPECT_EQ(Header->FirstVisibleSection(), 1);
  EXPECT_EQ(Header->GetLastVisibleSection(), 2);

  Sizes(100, {50, 50});
  // With every section inactive there is no first visible section (-1), no active section and
  // nothing under any position.
  for (int i = 0; i < 2; ++i) S(i)->SetActive(false);
  EXPECT_EQ(Header->FirstVisibleSection(), -1);
  EXPECT_EQ(Header->GetActiveSectionCount(), 0);
  EXPECT_EQ(Header->GetFirstVisibleActiveSection(), 0);
  EXPECT_EQ(Header->PositionToSection(10), nullptr);
}

TEST_F(Layout, LastActiveSectionStretches)
{
  // The last active section takes the remaining width, 200 - 50 = 150; without LastSectionAdjust
  // it keeps 30. An inactive last section gets 0 and passes the stretch to section 1.
  Sizes(200, {50, 30});
  EXPECT_EQ(S(0)->GetRealSize(), 50);
  EXPECT_EQ(S(1)->GetRealSize(), 150);
  Header->SetLastSectionAdjust(false);
  EXPECT_EQ(S(1)->GetRealSize(), 30);
  Header->SetLastSectionAdjust(true);
  Header->Sections()->Add()->SetActive(false);  // an inactive last passes the stretch on
  EXPECT_EQ(S(1)->GetRealSize(), 150);
  EXPECT_EQ(S(2)->GetRealSize(), 0);
  Sizes(60, {50, 80});  // a section never gets more than the width
  EXPECT_EQ(S(1)->GetRealSize(), 60);
}

TEST_F(Layout, ClicksLeaveFourPixelsAtEachEdge)
{
  // Section 1 spans 50 to 110, but a click counts only from 54 to 106. GetActiveSections(3) with
  // three active sections raises 515 with Extra "-1".
  Sizes(300, {50, 60, 40});
  EXPECT_EQ(Header->GetSectionPositions(1), 50);
  EXPECT_EQ(Header->PositionToSection(53), nullptr);
  EXPECT_EQ(Header->PositionToSection(54), S(1));
  EXPECT_EQ(Header->PositionToSection(106), S(1));
  EXPECT_EQ(Header->PositionToSection(107), nullptr);
  EXPECT_EQ(Header->PositionToSection(-1), nullptr);
  EXPECT_EQ(Header->GetActiveSections(2), S(2));
  std::string extra;
  EXPECT_EQ(CtrlsCode([&] { Header->GetActiveSections(3); }, &extra), 515);
  EXPECT_EQ(extra, "-1");
  // Once section 1 is inactive its active index is -1, section 2 takes active index 1, and active
  // index 1 maps back to section 2.
  S(1)->SetActive(false);
  EXPECT_EQ(Header->GetActiveIndexOfSection(1), -1);
  EXPECT_EQ(Header->GetActiveIndexOfSection(2), 1);
  EXPECT_EQ(Header->GetActiveSectionIndexes(1), 2);
}

// Wraps a TMSlave for a control, logs each notification with its index, and answers OnGetSize with
// a fixed width.
struct Follower {
  TMSlave Slave;
  std::vector<std::pair<TMSlaveNotification, int>> Heard;
  int Width;
  Follower(TWinControl *control, int width) : Slave(nullptr, control), Width(width)
  {
    Slave.OnNotify = [this](TMSlave *, TMSlaveNotification n, int i) { Heard.push_back({n, i}); };
    Slave.OnGetSize = [this](TMSlave *, int &w, int &) { w = Width; };
  }
};

TEST_F(Layout, SlavesHearOfChangesAndLimitTheWidth)
{
  Sizes(300, {50, 60});
  TCustomControl grid(&Form);
  grid.SetParent(&Form);
  Follower f(&grid, 80);
  f.Slave.SetHeader(Header);
  EXPECT_EQ(Header->SlaveControlCount(), 1);
  EXPECT_EQ(S(1)->GetRealSize(), 250);  // hidden, the grid answers the screen's width
  Form.Show();
  EXPECT_EQ(Header->GetMaxSize(), 80);  // shown, its 80 pixels limit the header
  EXPECT_EQ(S(1)->GetRealSize(), 60);
  f.Heard.clear();
  // The three calls give three notifications in call order: two section changes, with index 0 and
  // then -1, and one scroll.
  S(0)->SetAllowClick(false);
  S(0)->SetSize(40);
  Header->SetFirstVisibleSection(1);
  EXPECT_EQ(f.Heard, (std::vector<std::pair<TMSlaveNotification, int>>{
                         {msnHeaderSectionChanged, 0}, {msnHeaderSectionChanged, -1}, {msnHeaderScrolled, -1}}));
  grid.Hide();
  EXPECT_EQ(Header->GetMaxSize(), 300);  // a hidden grid never limits its header
  f.Slave.SetHeader(nullptr);
  EXPECT_EQ(Header->SlaveControlCount(), 0);
}

TEST_F(Layout, OneLevelOfChaining)
{
  Sizes(300, {50, 60});
  TPlainHeader follower(&Form), third(&Form);
  TCustomControl grid(&Form);
  Follower f(&grid, 300);
  f.Slave.SetHeader(&follower);
  f.Heard.clear();
  // A header that follows a leader drops its own slaves, which hear msnHeaderDetached, and any
  // later try to follow it is refused.
  follower.SetHeader(Header);  // a header that follows lets its own grids go
  EXPECT_EQ(f.Slave.Header(), nullptr);
  ASSERT_FALSE(f.Heard.empty());
  EXPECT_EQ(f.Heard.front().first, msnHeaderDetached);
  EXPECT_EQ(follower.Header(), Header);
  third.SetHeader(&follower);  // and cannot be followed
  EXPECT_EQ(third.Header(), nullptr);
  f.Slave.SetHeader(&follower);
  EXPECT_EQ(f.Slave.Header(), nullptr);

  S(1)->SetSize(70);  // the follower copies the sections
  ASSERT_EQ(follower.Sections()->Count(), 2);
  EXPECT_EQ(follower.Sections()->GetSections(1)->Size(), 70);
}

// A leader laid out along its height, drawing nothing.
class TPlainLeader : public TMCustomLeader
{
public:
  explicit TPlainLeader(TComponent *owner) : TMCustomLeader(owner) {}

protected:
  int GetBeginPos() override { return 0; }
  int GetFullSize() override { return Height(); }
  void RedrawSection(int) override {}
};

TEST_F(Layout, LeadersLayOutRowsByHeight)
{
  TPlainLeader leader(&Form), follower(&Form), third(&Form);
  leader.SetParent(&Form);
  leader.SetBounds(0, 0, 30, 300);
  for (int size : {40, 40}) leader.Sections()->Add()->SetSize(size);
  TCustomControl grid(&Form);
  grid.SetParent(&Form);
  Form.Show();
  Follower f(&grid, 500);
  f.Slave.OnGetSize = [](TMSlave *, int &w, int &h) {
    w = 500;
    h = 120;
  };
  // For a leader the slave's height counts: 120 limits it, so the second section's real size is
  // 120 - 40 = 80.
  f.Slave.SetLeader(&leader);
  EXPECT_EQ(leader.GetMaxSize(), 120);  // the heights count, not the widths
  EXPECT_EQ(leader.Sections()->GetSections(1)->GetRealSize(), 80);
  f.Heard.clear();
  leader.Sections()->GetSections(0)->SetAllowClick(false);
  leader.Sections()->GetSections(0)->SetSize(100);
  leader.SetFirstVisibleSection(1);
  EXPECT_EQ(f.Heard, (std::vector<std::pair<TMSlaveNotification, int>>{
                         {msnLeaderSectionChanged, 0}, {msnLeaderSectionChanged, -1}, {msnLeaderScrolled, -1}}));
  // The follower copies the leader's two sections, and a third leader cannot follow the follower.
  follower.SetLeader(&leader);
  third.SetLeader(&follower);  // one level of chaining
  EXPECT_EQ(third.Leader(), nullptr);
  EXPECT_EQ(follower.Sections()->Count(), 2);
  f.Heard.clear();
  f.Slave.SetLeader(nullptr);
  EXPECT_EQ(f.Heard.front().first, msnLeaderDetached);
}

TEST_F(Layout, DestroyingAHeaderDetachesItsSlaves)
{
  // Destroying the header detaches its slave, which hears exactly one msnHeaderDetached.
  TCustomControl grid(&Form);
  Follower f(&grid, 300);
  {
    TPlainHeader h(nullptr);
    f.Slave.SetHeader(&h);
    f.Heard.clear();
  }
  EXPECT_EQ(f.Slave.Header(), nullptr);
  ASSERT_EQ(f.Heard.size(), 1u);
  EXPECT_EQ(f.Heard[0].first, msnHeaderDetached);
}

}  // namespace
