/*
 * Tests the designer's small dialogs: the lines editor and picture editor of a print field, and
 * the save/load band dialog TFmMPrintSaveAs. Each test builds a band with MakeBand, queues
 * scripted answers for the modal dialog and any file or message dialog it opens, calls the public
 * function, and then checks the field or the project file. Other tests check the lines editor's
 * minimum size and that the memo and the picture's scroll box grow with their window.
 */
#include "library/print/Fmpfiles.h"

#include <gtest/gtest.h>

#include "PrintTestUtil.h"
#include "library/print/Fmplines.h"
#include "library/print/Fmppict.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace
{

TEST(DesignerDialogs, LinesAreTakenOnlyOnOk)
{
  EXPECT_FALSE(EditPrintFieldLines(nullptr));  // nothing shown
  auto band = MakeBand(1, 1);
  TMPrintField *f = band->Fields()->Add();
  f->GetLines()->Add("stare");
  hlvtest::AnswerModal([](TCustomForm *form) {
    auto *d = hlvtest::WindowAs<TFmPrintLines>(form);
    EXPECT_EQ(d->Memo->Lines()->Get(0), "stare");
    d->Memo->Lines()->SetText("nowe\r\nlinie");
    // Escape cancels the memo's dialog, so the new text typed just above must not reach the field.
    SendKey(d->Memo, VK_ESCAPE);
    EXPECT_EQ(d->ModalResult(), mrCancel);
    return d->ModalResult();
  });
  EXPECT_FALSE(EditPrintFieldLines(f));
  // The field still holds its single original line, followed by the CRLF that Text() adds.
  EXPECT_EQ(f->GetLines()->Text(), "stare\r\n");
  hlvtest::AnswerModal([](TCustomForm *form) {
    // The same edit confirmed with OK replaces the lines: the CRLF splits them into two.
    hlvtest::WindowAs<TFmPrintLines>(form)->Memo->Lines()->SetText("nowe\r\nlinie");
    return mrOk;
  });
  EXPECT_TRUE(EditPrintFieldLines(f));
  EXPECT_EQ(f->GetLines()->Count(), 2);
  EXPECT_EQ(f->GetLines()->Get(1), "linie");
}

TEST(DesignerDialogs, LinesEditorCannotBeMadeSmallerThan400By200)
{
  TFmPrintLines form(nullptr);
  EXPECT_EQ(form.Constraints()->MinWidth(), 400);
  EXPECT_EQ(form.Constraints()->MinHeight(), 200);
  struct Case {
    int w, h, wantW, wantH;
  } cases[] = {{399, 199, 400, 200}, {100, 300, 400, 300}, {450, 150, 450, 200}, {400, 200, 400, 200}, {401, 201, 401, 201}};
  for (const Case &c : cases) {
    form.SetBounds(0, 0, c.w, c.h);
    EXPECT_EQ(form.Width(), c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(form.Height(), c.wantH) << c.w << "x" << c.h;
  }
}

TEST(DesignerDialogs, EditingAreasFollowTheWindowsSize)
{
  TFmPrintLines lines(nullptr);
  TFmPrintPicture picture(nullptr);
  struct Case {
    TForm *Form;
    TControl *Area;
  } cases[] = {{&lines, lines.Memo}, {&picture, picture.SBox}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Form->Name());
    const TRect before = c.Area->BoundsRect();
    // The window grows by 60 by 40; the edit area is expected to keep its left and top and grow by
    // exactly the same amounts.
    c.Form->SetClientWidth(c.Form->ClientWidth() + 60);
    c.Form->SetClientHeight(c.Form->ClientHeight() + 40);
    EXPECT_EQ(c.Area->BoundsRect(), TRect(before.Left, before.Top, before.Right + 60, before.Bottom + 40));
  }
}

TEST(DesignerDialogs, PictureLoadsFromAFileAndEmptyPictureIsNotSaved)
{
  hlvtest::TempDir dir;
  TBitmap bmp(20, 10);
  bmp.Canvas()->Brush()->SetColor(clBlue);
  bmp.Canvas()->FillRect(TRect(0, 0, 20, 10));
  // The bitmap file written here is the one the scripted open dialog picks below.
  bmp.SaveToFile(dir.Path() + "/logo.bmp");
  auto band = MakeBand(1, 1);
  TMPrintField *f = band->Fields()->Add();
  hlvtest::AnswerModal([&](TCustomForm *form) {
    auto *d = hlvtest::WindowAs<TFmPrintPicture>(form);
    d->BtnSaveClick(d->BtnSave);  // empty: no file dialog is shown
    // Answers the open dialog opened by Load: it sets the file name and confirms.
    Application->DialogAnswers.push_back([&](TCommonDialog *dialog) {
      hlvtest::WindowAs<TOpenDialog>(dialog)->FileName = dir.Path() + "/logo.bmp";
      return true;
    });
    d->BtnLoadClick(d->BtnLoad);
    // The image now holds the 20-pixel-wide bitmap just loaded.
    EXPECT_EQ(d->Img->Picture()->Width(), 20);
    return mrOk;
  });
  EXPECT_TRUE(EditPrintFieldPicture(f));
  // OK copies the loaded picture into the field at its full 20x10 size.
  EXPECT_EQ(f->Picture()->Width(), 20);
  EXPECT_EQ(f->Picture()->Height(), 10);
}

TEST(DesignerDialogs, ALargePictureScrollsInItsBox)
{
  // Green, with a black lower-right corner that only scrolling brings into view.
  TBitmap bmp(900, 700);
  bmp.Canvas()->Brush()->SetColor(clLime);
  bmp.Canvas()->FillRect(TRect(0, 0, 900, 700));
  bmp.Canvas()->Brush()->SetColor(clBlack);
  // The black 100x100 corner starts at 800,600, outside the box's client area until it is
  // scrolled.
  bmp.Canvas()->FillRect(TRect(800, 600, 900, 700));
  auto band = MakeBand(1, 1);
  TMPrintField *f = band->Fields()->Add();
  TPicture picture;
  picture.SetGraphic(&bmp);
  f->SetPicture(&picture);
  hlvtest::AnswerModal([&](TCustomForm *form) {
    auto *d = hlvtest::WindowAs<TFmPrintPicture>(form);
    TScrollBox *box = d->SBox;
    // The scroll ranges equal the picture size, so every pixel can be scrolled into view.
    EXPECT_EQ(box->HorzScrollBar()->Range(), 900);
    EXPECT_EQ(box->VertScrollBar()->Range(), 700);
    EXPECT_TRUE(box->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
    const int cw = box->ClientWidth(), ch = box->ClientHeight();
    EXPECT_LT(cw, 218);
    EXPECT_LT(ch, 223);
    // Grabs the box as it is drawn and reads one pixel, so the check is on what is visible and not
    // on the bitmap itself.
    auto shownAt = [&](int x, int y) {
      TBitmap shot;
      GrabToBitmap(box, &shot);
      return shot.Canvas()->Pixels(x, y);
    };
    d->Show();
    Application->ProcessMessages();
    // Before scrolling, the client's lower right shows green, since the picture's black corner
    // lies beyond it.
    EXPECT_EQ(shownAt(cw - 5, ch - 5), clLime);
    box->HorzScrollBar()->ScrollMessage(SB_BOTTOM, 0);
    box->VertScrollBar()->ScrollMessage(SB_BOTTOM, 0);
    Application->ProcessMessages();
    // Scrolled to the end, the image sits at a negative offset, so its right and bottom edges meet
    // the client's edges and the black corner is shown there.
    EXPECT_EQ(d->Img->Left(), cw - 900);
    EXPECT_EQ(d->Img->Top(), ch - 700);
    EXPECT_EQ(shownAt(cw - 5, ch - 5), clBlack);
    EXPECT_TRUE(GrabToPng(d, "picture-dialog-scrolled.png"));
    // A small picture in its place: nothing left to scroll, the picture back at the corner.
    TBitmap small(50, 40);
    // A 50x40 picture fits the box: both bars are hidden and the image goes back to 0,0.
    d->Img->Picture()->SetGraphic(&small);
    EXPECT_FALSE(box->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_FALSE(box->VertScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(d->Img->Left(), 0);
    EXPECT_EQ(d->Img->Top(), 0);
    return mrCancel;
  });
  // Cancel keeps the field's original 900-pixel-wide picture.
  EXPECT_FALSE(EditPrintFieldPicture(f));
  EXPECT_EQ(f->Picture()->Width(), 900);
}

TEST(DesignerDialogs, SaveAsValidatesTheNameAndLoadNeedsAChoice)
{
  hlvtest::TempDir dir;
  const std::string file = dir.Path() + "/wydruki.q5p";
  auto band = MakeBand(2, 1);
  std::string path = file, name = "1 Nag\xB3\xF3wek";  // 1 Nagłówek
  // OK with a name that is not a plain identifier; the dialog rewrites it in its combo box to
  // "_1Naglowek" before accepting.
  hlvtest::AnswerModal([](TCustomForm *form) {
    auto *d = hlvtest::WindowAs<TFmMPrintSaveAs>(form);
    // The project file does not exist yet, so there are no band names to list.
    EXPECT_EQ(d->CbName->Items()->Count(), 0);  // no file yet
    d->BtnOKClick(d->BtnOK);
    EXPECT_EQ(d->CbName->GetText(), "_1Naglowek");
    return d->ModalResult();
  });
  // SaveBandToProject writes the cleaned name back into name and stores the band under it.
  ASSERT_TRUE(SaveBandToProject(band.get(), path, name));
  EXPECT_EQ(name, "_1Naglowek");
  TMPrintProject project(nullptr);
  project.SetPath(file);
  TStringList names;
  project.ReadBandNames(&names);
  ASSERT_EQ(names.Count(), 1);
  EXPECT_EQ(names.Get(0), "_1Naglowek");
  // Loading lists the file's bands and reads the chosen one.
  auto loaded = MakeBand(0, 0);
  // lname starts empty; the dialog still preselects index 0, the file's only band.
  std::string lpath = file, lname;
  hlvtest::AnswerModal([](TCustomForm *form) {
    auto *d = hlvtest::WindowAs<TFmMPrintSaveAs>(form);
    EXPECT_EQ(d->Caption(), "Load band from project file");
    EXPECT_EQ(d->CbName->ItemIndex(), 0);
    d->BtnOKClick(d->BtnOK);
    return d->ModalResult();
  });
  ASSERT_TRUE(LoadBandFromProject(loaded.get(), lpath, lname));
  EXPECT_EQ(lname, "_1Naglowek");
  // The loaded band got the saved band's two columns, proving it was read from the file.
  EXPECT_EQ(loaded->Columns()->Count(), 2);
  // An empty list and OK keep the dialog open.
  std::string epath, ename;
  hlvtest::AnswerModal([](TCustomForm *form) {
    auto *d = hlvtest::WindowAs<TFmMPrintSaveAs>(form);
    d->BtnOKClick(d->BtnOK);
    // ModalResult 0 means OK did not close the dialog when the list is empty.
    EXPECT_EQ(d->ModalResult(), 0);
    return mrCancel;
  });
  // Cancelling the load reports false.
  EXPECT_FALSE(LoadBandFromProject(loaded.get(), epath, ename));
}

} // namespace
