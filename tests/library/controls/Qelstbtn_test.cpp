// The status button bar on a dialog: part geometry and height, the shortcut
// dispatch before the focused control (hidden and disabled buttons), the
// mouse press and right-click rules, the help pop-up, names and captions.
#include "library/controls/Qelstbtn.h"

#include <gtest/gtest.h>

#include "library/controls/Cfggrid.h"
#include "library/controls/Mctrlerr.h"
#include "library/controls/Mtoolbar.h"
#include "library/controls/Umheader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"

namespace {

// Each test starts with an edit holding focus and a bar of three buttons. The bar's handler
// records each clicked name and reports Handle as the handled flag, so a test can let a key pass
// on to the edit.
struct Bar : ::testing::Test {
  TForm Form{nullptr};
  TEdit *Edit = nullptr;
  TMStatusButtonBar *B = nullptr;
  std::vector<std::string> Clicks;
  std::vector<WORD> EditKeys;
  bool Handle = true;

  void SetUp() override
  {
    // A no-op sleep function makes any wait return at once; TearDown sets it back to nullptr.
    SetSleepFunction([](uint32_t) {});
    Application->OnException = nullptr;
    // Popup answers left by earlier tests are dropped, so a help popup only gets the answers a
    // test pushes.
    Application->PopupAnswers.clear();
    Form.SetBounds(0, 0, 500, 200);
    Edit = new TEdit(&Form);
    Edit->SetParent(&Form);
    Edit->SetBounds(10, 10, 100, 21);
    // Records each key the edit receives, which shows whether the bar took the key first.
    Edit->OnKeyDown = [this](TObject *, WORD &k, TShiftState) { EditKeys.push_back(k); };
    B = new TMStatusButtonBar(&Form);
    B->SetParent(&Form);
    B->OnButtonClick = [this](TMStatusButtonBar *, TMStatusButton *b, bool &h) {
      Clicks.push_back(b->Name());
      h = Handle;
    };
    Add("OK", "Rozpocznij", VK_F2);
    Add("ZapiszKonfig", "Zapisz konfig", ShortCut(VK_F2, TShiftState(ssAlt)));
    Add("Zamknij", "Zamknij", VK_ESCAPE);
    Form.Show();
    Edit->SetFocus();
    Application->ProcessMessages();
  }
  void TearDown() override { SetSleepFunction(nullptr); }
  // Appends a button with a name, caption and shortcut; a shortcut of 0 is passed for buttons that
  // need none.
  TMStatusButton *Add(const std::string &name, const std::string &text, TShortCut sc)
  {
    TMStatusButton *b = B->Buttons()->Add();
    b->SetName(name);
    b->SetText(text);
    b->SetShortCut(sc);
    return b;
  }
  // The middle of a visible button's part.
  TPoint Mid(int index)
  {
    // PartEdges holds the right edge of each part, so the left edge is 0 for the first part and
    // the previous entry otherwise. For example, edges 80 and 150 put the middle of part 1 at x
    // 115.
    const int part = B->BtnIdxToPanIdx(index);
    const int left = part == 0 ? 0 : B->PartEdges()[size_t(part - 1)];
    return TPoint((left + B->PartEdges()[size_t(part)]) / 2, B->Height() / 2);
  }
};

TEST_F(Bar, ShortCutValuesAreThePlatformsCodes)
{
  // The shortcut is kept as the platform's numeric code with its modifiers, so these fixed values
  // must not change; ShortCutResult gives the readable text.
  EXPECT_EQ(B->ButtonByName("OK")->ShortCut(), 113);
  EXPECT_EQ(B->ButtonByName("ZapiszKonfig")->ShortCut(), 32881);
  EXPECT_EQ(ShortCut(VK_RETURN, TShiftState(ssCtrl)), 16397);
  EXPECT_EQ(ShortCut(VK_UP, TShiftState(ssShift)), 8230);
  EXPECT_EQ(B->ButtonByName("ZapiszKonfig")->ShortCutResult(), "Alt+F2");
  EXPECT_EQ(B->ButtonByName("Zamknij")->ShortCutResult(), "Esc");
}

TEST_F(Bar, PartsAreAsWideAsShortCutAndCaptionAndTheBarFollowsTheFont)
{
  TBitmap bmp(1, 1);
  TCanvas *c = bmp.Canvas();
  int right = 0;
  // Rebuilds each part's width as the bar does: 1 pixel, then the bold shortcut text plus an
  // underscore, then the normal caption plus an underscore, then 1 pixel. PartEdges must hold the
  // running sums of these widths.
  for (int i = 0; i < 3; ++i) {
    TMStatusButton *b = B->Buttons()->GetButtons(i);
    c->Font()->Assign(B->Font());
    c->Font()->SetStyle(fsBold);
    int w = 1 + c->TextWidth(b->ShortCutResult() + "_");
    c->Font()->SetStyle(0);
    w += c->TextWidth(b->Text() + "_") + 1;
    right += w;
    EXPECT_EQ(B->PartEdges()[size_t(i)], right) << i;
  }
  // After the three button edges comes a -1 entry, so PartEdges has one more entry than there are
  // shown buttons.
  EXPECT_EQ(B->PartEdges()[3], -1);
  // Height is the text height plus 5, never below 19. The default font hits that minimum, and a
  // -28 font set on the form makes the bar grow with it.
  EXPECT_EQ(B->Height(), std::max(19, c->TextHeight("Wg") + 5));
  EXPECT_EQ(B->Height(), 19);
  TFont big;
  big.Assign(B->Font());
  big.SetHeight(-28);
  Form.SetFont(&big);
  c->Font()->Assign(&big);
  ASSERT_GT(c->TextHeight("Wg") + 5, 19);
  EXPECT_EQ(B->Height(), c->TextHeight("Wg") + 5);
}

// The bar draws its buttons itself: the window check hears each drawn one's
// shortcut and caption against its part. A part the bar has no room for
// whole is left out, not drawn cut: its shortcut still clicks it.
TEST_F(Bar, AButtonWithoutRoomIsLeftOutNotDrawnCut)
{
  // Joins the description of every text the window check found cut on the form; an empty result
  // means none was cut.
  auto Cut = [&] {
    std::string cut;
    for (const TCutText &c : CutTexts(&Form)) cut += c.Describe() + "\n";
    return cut;
  };
  // TextsInRooms lists each drawn button's shortcut and caption with the width they need, which
  // equals the width of that button's part.
  ASSERT_EQ(B->TextsInRooms().size(), 3u);
  EXPECT_EQ(B->TextsInRooms()[2].What, "Esc Zamknij");
  EXPECT_EQ(B->TextsInRooms()[2].Needed, B->PartEdges()[2] - B->PartEdges()[1]);
  EXPECT_EQ(Cut(), "");
  // The last part would keep 10 pixels beside the size grip.
  const int grip = B->SizeGripShowing() ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  // The width leaves room for two parts, 10 spare pixels and the grip if it shows. That is too
  // little for Esc Zamknij, so the third part is dropped rather than clipped.
  Form.SetClientWidth(B->PartEdges()[1] + 10 + grip);
  Application->ProcessMessages();
  EXPECT_EQ(Cut(), "");
  ASSERT_EQ(B->TextsInRooms().size(), 2u);
  TBitmap shown;
  GrabToBitmap(B, &shown);
  // A contrast of at least 4.5 inside the second part shows text drawn there, and under 1.5 in the
  // 10 leftover pixels shows nothing drawn.
  EXPECT_GE(TextContrast(&shown, TRect(B->PartEdges()[0] + 3, 4, B->PartEdges()[1] - 3, B->Height() - 4)), 4.5);
  EXPECT_LT(TextContrast(&shown, TRect(B->PartEdges()[1] + 1, 2, B->PartEdges()[1] + 10, B->Height() - 2)), 1.5);
  const TPoint inside(B->PartEdges()[1] + 5, B->Height() / 2);
  // A click in the leftover space hits no button, yet Escape on the edit still clicks Zamknij,
  // which is no longer drawn.
  SendMouseDown(B, inside.X, inside.Y);
  SendMouseUp(B, inside.X, inside.Y);
  EXPECT_TRUE(Clicks.empty());
  SendKey(Edit, VK_ESCAPE);
  EXPECT_EQ(Clicks, std::vector<std::string>{"Zamknij"});
  // Room again: it comes back.
  Form.SetClientWidth(B->PartEdges()[2] + grip);
  Application->ProcessMessages();
  EXPECT_EQ(B->TextsInRooms().size(), 3u);
}

TEST_F(Bar, HiddenButtonsShortCutClicksBeforeTheFocusedControl)
{
  // An invisible button still owns its shortcut, and the bar handles it before the focused edit
  // sees the key.
  TMStatusButton *hidden = Add("NextCtrl", "Dalej", VK_DOWN);
  hidden->SetVisible(false);
  B->Repaint();
  SendKey(Edit, VK_DOWN);
  EXPECT_EQ(Clicks, std::vector<std::string>{"NextCtrl"});
  EXPECT_TRUE(EditKeys.empty());  // the key never reached the edit
  Handle = false;  // nobody handles it: the key passes on
  SendKey(Edit, VK_DOWN);
  // The bar still calls its handler, but since the handler left the key unhandled, the edit
  // receives it.
  EXPECT_EQ(Clicks.size(), 2u);
  EXPECT_EQ(EditKeys, std::vector<WORD>{VK_DOWN});
}

TEST_F(Bar, DisabledButtonsShortCutDoesNothingAtOnce)
{
  B->ButtonByName("OK")->SetEnabled(false);  // no layout has run since
  // A disabled button's shortcut is passed over at once, without waiting for a new layout, and the
  // key goes to the edit. The Alt variant of F2 still reaches its own button.
  SendKey(Edit, VK_F2);
  EXPECT_TRUE(Clicks.empty());
  EXPECT_EQ(EditKeys, std::vector<WORD>{VK_F2});
  SendKey(Edit, VK_F2, ssAlt);
  EXPECT_EQ(Clicks, std::vector<std::string>{"ZapiszKonfig"});
}

TEST_F(Bar, ButtonsPastTheShownOnesWorkByShortCutOnly)
{
  // 127 more buttons are added inside the update bracket, so layout runs once, at EndUpdate.
  B->Buttons()->BeginUpdate();
  for (int i = 3; i < 130; ++i) Add("B" + std::to_string(i), "b", 0);
  B->Buttons()->GetButtons(127)->SetShortCut(VK_F9);
  B->Buttons()->EndUpdate();
  // Only buttons up to index 126 get parts. Button 127 has none, so BtnIdxToPanIdx gives -1, and
  // PartEdges holds 127 edges plus the closing -1.
  EXPECT_TRUE(B->Buttons()->GetButtons(126)->GetVisible());
  EXPECT_FALSE(B->Buttons()->GetButtons(127)->GetVisible());
  EXPECT_EQ(B->BtnIdxToPanIdx(127), -1);
  EXPECT_EQ(B->PartEdges().size(), 128u);
  SendKey(Edit, VK_F9);
  EXPECT_EQ(Clicks, std::vector<std::string>{"B127"});
}

TEST_F(Bar, PressMoveOffAndBackDecidesTheClick)
{
  // Pressing shows the button down, and moving onto another part raises it, so a release there
  // clicks nothing. Moving back before release shows it pressed again, so that release clicks it
  // once and resets the pressed index to -1.
  const TPoint ok = Mid(0);
  SendMouseDown(B, ok.X, ok.Y);
  EXPECT_EQ(B->PressedIndex(), 0);
  EXPECT_TRUE(B->ShownPressed());
  SendMouseMove(B, Mid(2).X, ok.Y, TShiftState(ssLeft));
  EXPECT_FALSE(B->ShownPressed());
  SendMouseUp(B, Mid(2).X, ok.Y);
  EXPECT_TRUE(Clicks.empty());
  SendMouseDown(B, ok.X, ok.Y);
  SendMouseMove(B, Mid(2).X, ok.Y, TShiftState(ssLeft));
  SendMouseMove(B, ok.X + 1, ok.Y, TShiftState(ssLeft));
  EXPECT_TRUE(B->ShownPressed());
  SendMouseUp(B, ok.X + 1, ok.Y);
  EXPECT_EQ(Clicks, std::vector<std::string>{"OK"});
  EXPECT_EQ(B->PressedIndex(), -1);
}

TEST_F(Bar, ButtonHitLeavesTheEdgesOfEachPart)
{
  // A 2-pixel margin just inside each part's edges is not hit: x 1 misses while x 2 hits, and
  // right minus 3 hits while right minus 2 misses. Points past the last part hit nothing.
  const int right = B->PartEdges()[0];
  EXPECT_EQ(B->ButtonHit(1, 5), nullptr);
  EXPECT_EQ(B->ButtonHit(2, 5), B->ButtonByName("OK"));
  EXPECT_EQ(B->ButtonHit(right - 3, 5), B->ButtonByName("OK"));
  EXPECT_EQ(B->ButtonHit(right - 2, 5), nullptr);
  EXPECT_EQ(B->ButtonHit(right + 2, 5), B->ButtonByName("ZapiszKonfig"));
  EXPECT_EQ(B->ButtonHit(B->PartEdges()[2] + 10, 5), nullptr);
}

TEST_F(Bar, HelpShortCutListsVisibleButtonsAndClicksTheChosenOne)
{
  // F1 opens a popup of visible buttons only. Captions come from Description when it is set and
  // from Text otherwise; hints come from ShortCutText when set and from ShortCutResult otherwise.
  B->SetHelpShortCut(VK_F1);
  B->ButtonByName("OK")->SetShortCutText("F2, Enter");
  B->ButtonByName("Zamknij")->Description = "Zamknij okno";
  Add("Ukryty", "ukryty", VK_F5)->SetVisible(false);
  B->Repaint();
  std::vector<std::string> captions, hints;
  TPoint at;
  // The queued answer records the menu's point and items, then chooses the second item as a user
  // would.
  Application->PopupAnswers.push_back([&](TPopupMenu *m) -> TMenuItem * {
    at = m->PopupPoint();
    for (int i = 0; i < m->Items()->Count(); ++i) {
      captions.push_back(m->Items()->Items(i)->Caption);
      hints.push_back(m->Items()->Items(i)->Hint);
    }
    return m->Items()->Items(1);
  });
  SendKey(Edit, VK_F1);
  EXPECT_EQ(captions, (std::vector<std::string>{"Rozpocznij", "Zapisz konfig", "Zamknij okno"}));
  EXPECT_EQ(hints, (std::vector<std::string>{"F2, Enter", "Alt+F2", "Esc"}));
  const TPoint top = B->ClientToScreen(TPoint(0, 0));
  EXPECT_EQ(at.X, top.X);
  // The menu sits at the bar's left edge, three menu rows above its top for the three items, and
  // never above 0.
  EXPECT_EQ(at.Y, std::max(0, top.Y - 3 * GetSystemMetrics(SM_CYMENU)));
  EXPECT_EQ(Clicks, std::vector<std::string>{"ZapiszKonfig"});
  // F1 went to the bar, so the edit saw no key at all.
  EXPECT_TRUE(EditKeys.empty());
}

TEST_F(Bar, RightClickOpensHelpUnlessThePointerMoved)
{
  int shown = 0;
  auto answer = [&](TPopupMenu *) -> TMenuItem * {
    ++shown;
    return nullptr;
  };
  Application->PopupAnswers.push_back(answer);
  // A right click released one pixel away still opens help. Moving 4 pixels while the button is
  // held cancels it, even though the release comes back to the starting point.
  SendMouseDown(B, 40, 5, mbRight);
  SendMouseUp(B, 41, 6, mbRight);
  EXPECT_EQ(shown, 1);
  SendMouseDown(B, 40, 5, mbRight);
  SendMouseMove(B, 44, 5, TShiftState(ssRight));
  SendMouseUp(B, 40, 5, mbRight);
  EXPECT_EQ(shown, 1);
  Application->PopupAnswers.clear();
}

TEST_F(Bar, RenamingTakesTheCaptionAlongOnlyWhenItWasTheName)
{
  // A new button's caption follows its name while the two are equal. Once the caption differs,
  // renaming leaves the caption and the part widths alone.
  TMStatusButton *b = B->Buttons()->Add();
  b->SetName("Drukuj");
  EXPECT_EQ(b->Text(), "Drukuj");
  b->SetName("Wydruk");
  EXPECT_EQ(b->Text(), "Wydruk");
  const int edgeBefore = B->PartEdges()[2];
  B->ButtonByName("OK")->SetName("Start");  // caption "Rozpocznij" stays
  EXPECT_EQ(B->ButtonByName("Start")->Text(), "Rozpocznij");
  EXPECT_EQ(B->PartEdges()[2], edgeBefore);
  TMStatusButton *c = B->Buttons()->Add();
  c->SetText("Usuń wiersz");  // a name follows from the caption
  // The derived name drops the space and turns ń into n.
  EXPECT_EQ(c->Name(), "Usunwiersz");
  try {
    // The lower-case form of an existing button's name is refused with code 533.
    c->SetName("zamknij");
    ADD_FAILURE();
  } catch (const EMCtrlsError &e) {
    EXPECT_EQ(e.Code, 533);
  }
  struct Case {
    const char *name;
    int code;
  } bad[] = {{"Zła", 531}, {"a b", 531}, {"1x", 532}};
  for (const Case &k : bad) {
    try {
      c->SetName(k.name);
      ADD_FAILURE() << k.name;
    } catch (const EMCtrlsError &e) {
      EXPECT_EQ(e.Code, k.code) << k.name;
      EXPECT_EQ(e.Extra, k.name);
    }
  }
  // FindButton returns null for an unknown name, while ButtonByName throws 536 with the name in
  // Extra; an index out of range throws too.
  EXPECT_EQ(B->FindButton("brak"), nullptr);
  try {
    B->ButtonByName("brak");
    ADD_FAILURE();
  } catch (const EMCtrlsError &e) {
    EXPECT_EQ(e.Code, 536);
    EXPECT_EQ(e.Extra, "brak");
  }
  EXPECT_THROW(B->Buttons()->GetButtons(99), EMCtrlsError);
}

TEST_F(Bar, DoClickClicksOnceEachTimeAndNotWhenDisabled)
{
  TMStatusButton *ok = B->ButtonByName("OK");
  int own = 0;
  ok->OnClick = [&](TMStatusButton *, bool &h) {
    ++own;
    h = true;
  };
  Handle = false;
  // Because the bar's handler leaves the click unhandled, the button's own OnClick runs, and each
  // DoClick counts once in both. A disabled button, or one outside any bar, returns false and runs
  // nothing.
  EXPECT_TRUE(ok->DoClick());
  EXPECT_TRUE(ok->DoClick());
  EXPECT_EQ(Clicks.size(), 2u);
  EXPECT_EQ(own, 2);  // the bar's handler left it unhandled: the button's own ran
  Application->ProcessMessages();  // the pressed look pops up again
  ok->SetEnabled(false);
  EXPECT_FALSE(ok->DoClick());
  EXPECT_EQ(own, 2);
  TMStatusButton loose(nullptr);
  EXPECT_FALSE(loose.DoClick());
}

TEST_F(Bar, UpdateBracketLaysOutOnceAndOnlyForVisibleChanges)
{
  const std::vector<int> before = B->PartEdges();
  B->Buttons()->BeginUpdate();
  B->ButtonByName("OK")->Param = 5;  // nothing that shows
  B->Buttons()->EndUpdate();
  // A change that does not show leaves the edges untouched.
  EXPECT_EQ(B->PartEdges(), before);
  B->Buttons()->BeginUpdate();
  B->ButtonByName("OK")->SetText("Start wymiany danych");
  B->ButtonByName("Zamknij")->SetVisible(false);
  B->Buttons()->EndUpdate();
  // A longer caption widens the first part, and hiding Zamknij leaves two edges plus the closing
  // -1.
  EXPECT_EQ(B->PartEdges().size(), 3u);
  EXPECT_GT(B->PartEdges()[0], before[0]);
}

TEST_F(Bar, AssigningButtonsCopiesThemWithoutTheirHandlers)
{
  TMStatusButtonBar other(nullptr);
  TMStatusButton *b = other.Buttons()->Add();
  b->SetName("Drukuj");
  b->SetShortCut(VK_F9);
  b->Description = "opis";
  b->OnClick = [](TMStatusButton *, bool &h) { h = true; };
  // SetButtons copies the name, caption and shortcut but not Description or OnClick; one copied
  // button gives two edge entries.
  B->SetButtons(other.Buttons());
  ASSERT_EQ(B->Buttons()->Count(), 1);
  TMStatusButton *copy = B->Buttons()->GetButtons(0);
  EXPECT_EQ(copy->Text(), "Drukuj");
  EXPECT_EQ(copy->ShortCut(), VK_F9);
  EXPECT_EQ(copy->Description, "");  // not copied, nor the handler
  EXPECT_FALSE(copy->OnClick);
  EXPECT_EQ(B->PartEdges().size(), 2u);
}

TEST_F(Bar, SortingByNameOrByTheBarsComparison)
{
  // Without a comparison handler the sort goes by name. The handler below returns the second
  // name's length minus the first's, so longer names come first.
  B->SortButtons();
  EXPECT_EQ(B->Buttons()->GetButtons(0)->Name(), "OK");
  EXPECT_EQ(B->Buttons()->GetButtons(1)->Name(), "Zamknij");
  B->OnCompareButtons = [](TMStatusButtonBar *, TMStatusButton *a, TMStatusButton *b, int &r) {
    r = int(b->Name().size()) - int(a->Name().size());
  };
  B->SortButtons();
  EXPECT_EQ(B->Buttons()->GetButtons(0)->Name(), "ZapiszKonfig");
  SendKey(Edit, VK_ESCAPE);  // shortcuts follow the new order
  EXPECT_EQ(Clicks, std::vector<std::string>{"Zamknij"});
}

// A configuration dialog as the exchange program shows one: a tool bar, a
// configuration grid with its header and the status button bar at the foot.
// Regenerate the picture by running this test; it lands in the working folder.
TEST(DialogPicture, ToolBarConfigurationGridAndStatusButtonBar)
{
  // A no-op sleep makes waits return at once; it is set back to nullptr at the end.
  SetSleepFunction([](uint32_t) {});
  TForm form(nullptr);
  form.SetCaption("Konfiguracja wymiany danych");
  form.SetBounds(0, 0, 520, 300);
  auto *tools = new TMToolBar(&form);
  tools->SetParent(&form);
  const struct {
    const char *name, *title;
    TColor colour;
    bool enabled;
  } icons[] = {{"Nowy", "Nowy", clGreen, true},
               {"Zapisz", "Zapisz", clBlue, true},
               {"Usun", "Usuń", clRed, false},
               {"Drukuj", "Drukuj", clPurple, true}};
  // Each icon is a 16 by 16 white square with a coloured circle, and one of the icons is disabled.
  for (const auto &i : icons) {
    TBitmap pic(16, 16);
    pic.Canvas()->Brush()->SetColor(clWhite);
    pic.Canvas()->FillRect(TRect(0, 0, 16, 16));
    pic.Canvas()->Brush()->SetColor(i.colour);
    pic.Canvas()->Ellipse(2, 2, 14, 14);
    TMToolIcon *icon = tools->Icons()->Add();
    icon->SetName(i.name);
    icon->SetTitle(i.title);
    icon->Picture()->Assign(&pic);
    icon->SetEnabled(i.enabled);
    tools->Buttons()->Add()->SetIcon(icon);
    if (std::string(i.name) == "Zapisz") tools->Buttons()->Add();  // a separator
  }
  auto *bar = new TMStatusButtonBar(&form);
  bar->SetParent(&form);
  const struct {
    const char *name, *text;
    TShortCut sc;
  } buttons[] = {{"OK", "Rozpocznij wymianę danych", VK_F2},
                 {"ZapiszKonfig", "Zapisz konfig", ShortCut(VK_F2, TShiftState(ssAlt))},
                 {"Zamknij", "Zamknij", VK_ESCAPE}};
  // Three status buttons as in the bar tests, the first with a longer caption.
  for (const auto &b : buttons) {
    TMStatusButton *sb = bar->Buttons()->Add();
    sb->SetName(b.name);
    sb->SetText(b.text);
    sb->SetShortCut(b.sc);
  }
  auto *header = new TMHeader(&form);
  header->SetParent(&form);
  header->SetAlign(alTop);
  for (auto [title, size] : {std::pair<const char *, int>{"Parametr", 200}, {"Wartość", 296}}) {
    TMSection *s = header->Sections()->Add();
    s->SetTitle(title);
    s->SetSize(size);
  }
  TMConfig config(nullptr);
  const struct {
    const char *name, *title, *value;
    TMEditStyle style;
  } params[] = {{"Serwer", "Serwer FTP", "ftp.sklep.example", mesEdit},
                {"Port", "Port", "21", mesUpDown},
                {"Tryb", "Tryb przesyłania", "pasywny", mesDrop},
                {"Od", "Eksport od dnia", "2026-12-01", mesCalendar},
                {"Archiwum", "Pakuj archiwum 7z", "1", mesRightCheck},
                {"Katalog", "Katalog roboczy", "/var/lib/hlv", mesButton}};
  // One configuration parameter for each edit style; the grid shows them as rows through the
  // header's two sections.
  for (const auto &p : params) {
    TMCfgParam *cp = config.Params()->Add();
    cp->SetName(p.name);
    cp->SetTitle(p.title);
    cp->SetValue(p.value);
    cp->SetEditStyle(p.style);
  }
  auto *grid = new TMCfgGrid(&form);
  grid->SetParent(&form);
  grid->SetAlign(alClient);
  grid->SetHeader(header);
  grid->SetConfig(&config);
  form.Show();
  grid->SetFocus();
  Application->ProcessMessages();
  // Selecting row 2 after focus puts the selection on the drop-style parameter before the grab.
  grid->SetSelRow(2);
  Application->ProcessMessages();
  ASSERT_EQ(grid->Rows(), 6);
  ASSERT_EQ(bar->PartEdges().size(), 4u);
  // The status bar ends at the bottom of the form's client area, and the tool bar starts at the
  // top.
  EXPECT_EQ(bar->Top() + bar->Height(), form.ClientHeight());
  EXPECT_EQ(tools->Top(), 0);
  EXPECT_TRUE(GrabToPng(&form, "Controls_dialog.png"));
  TBitmap shot;
  GrabToBitmap(&form, &shot);
  // The status bar's raised parts: a light top edge over the face.
  const int y = bar->Top() + bar->Height() / 2;
  // 20 pixels into the third part, halfway down, the pixel must be the button face colour.
  EXPECT_EQ(shot.Canvas()->Pixels(bar->PartEdges()[2] + 20, y), ColorToRGB(clBtnFace));
  SetSleepFunction(nullptr);
}

}  // namespace
