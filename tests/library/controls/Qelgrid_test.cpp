// The data grid over a query on the real server (rows, texts, the current
// row and the dataset's position both ways, painting that leaves the position
// alone, closing and reopening, marks, read-only checks) and the text grid.
#include "library/controls/Qelgrid.h"

#include <gtest/gtest.h>

#include <thread>

#include "library/controls/Umheader.h"
#include "library/data/Kmquery.h"
#include "library/data/Qelfield.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTest.h"
#include "PgLinked.h"

namespace {

std::string Unit(int i)
{
  char b[16];
  std::snprintf(b, sizeof b, "jm%03d", i);
  return b;
}

struct DataGrid : ::testing::Test {
  hlvtest::PgLinked Db;
  TForm Form{nullptr};
  TKMQuery Q{nullptr};
  TMHeader *H = nullptr;
  TMDataGrid *G = nullptr;
  static constexpr int Count = 300;

  void SetUp() override
  {
    std::string sql = "insert into JM (JMId, Nazwa) values ";
    for (int i = 1; i <= Count; ++i) sql += (i > 1 ? ", (" : "(") + std::to_string(i) + ", '" + Unit(i) + "')";
    Db.Exec(sql);
    Q.SetLink(Db.Link());
    TStringList l;
    l.Add("select JMId, Nazwa from JM order by JMId");
    Q.SetSQL(&l);
    Form.SetBounds(0, 0, 400, 300);
    H = new TMHeader(&Form);
    H->SetParent(&Form);
    H->SetBounds(0, 0, 300, 20);
    for (const char *name : {"JMId", "Nazwa"}) {
      TMSection *s = H->Sections()->Add();
      s->SetName(name);
      s->SetSize(100);
    }
    G = new TMDataGrid(&Form);
    G->SetParent(&Form);
    G->SetBounds(0, 20, 317, 217);
    G->SetHeader(H);
    G->SetDataSet(&Q);
    Form.Show();
    Application->ProcessMessages();
  }
  std::string Text(int c, int r)
  {
    std::string t;
    G->DoGetText(c, r, t);
    return t;
  }
};

TEST_F(DataGrid, BrowsesTheTableRowByRowFromTheHeadersFields)
{
  EXPECT_EQ(G->Rows(), 0);  // closed: no rows
  Q.Open();
  EXPECT_EQ(G->Rows(), Count);
  EXPECT_EQ(G->Cols(), 2);
  EXPECT_EQ(G->SelRow(), 0);
  EXPECT_EQ(Text(0, 0), "1");
  EXPECT_EQ(Text(1, 199), Unit(200));
  EXPECT_EQ(Q.GetPosition(), 0);  // reading a cell leaves the position where it was

  G->SetSelRow(41);  // the grid moves the dataset
  EXPECT_EQ(Q.GetPosition(), 41);
  Q.SetPosition(250);  // and the dataset moves the grid
  EXPECT_EQ(G->SelRow(), 250);
  SendKey(G, VK_DOWN);
  EXPECT_EQ(Q.GetPosition(), 251);
  EXPECT_EQ(Q.FieldByName("Nazwa")->GetAsString(), Unit(252));
}

TEST_F(DataGrid, PaintingAScrolledGridLeavesThePositionAlone)
{
  Q.Open();
  Q.SetPosition(5);
  G->SetTopRow(100);
  int asked = 0;
  G->OnGetText = [&](TObject *, int, int r, std::string &) {
    ++asked;
    EXPECT_EQ(Q.GetPosition(), r);  // each cell reads its own record
  };
  G->Repaint();
  EXPECT_GT(asked, 0);
  EXPECT_LT(asked, 2 * 20);  // only what shows
  EXPECT_EQ(Q.GetPosition(), 5);
  EXPECT_EQ(G->SelRow(), 5);
  EXPECT_EQ(G->TopRow(), 100);
}

TEST_F(DataGrid, ClosingEmptiesTheGridAndReopeningRestoresIt)
{
  Q.Open();
  Q.SetPosition(7);
  Q.Close();
  EXPECT_EQ(G->Rows(), 0);
  EXPECT_EQ(G->SelRow(), -1);
  Q.Open();
  EXPECT_EQ(G->Rows(), Count);
  EXPECT_EQ(G->SelRow(), Q.GetPosition());
}

TEST_F(DataGrid, WithoutHeaderNoFieldsUnlessTheEventGivesThem)
{
  G->SetHeader(nullptr);
  G->SetCols(1);
  Q.Open();
  EXPECT_EQ(G->Rows(), Count);
  EXPECT_EQ(Text(0, 3), "");
  G->OnGetFieldByColumn = [](TObject *, TMField *&f, TMCustomDataSet *ds, int) { f = ds->FindField("Nazwa"); };
  EXPECT_EQ(Text(0, 3), Unit(4));
}

TEST_F(DataGrid, MarksOfTheDatasetAreTheGridsSelection)
{
  G->SetStyle(mgsMultiRowSelect);
  Q.Open();
  int selections = 0;
  G->OnSelectCell = [&](TObject *) { ++selections; };
  Q.SetPosition(10);
  selections = 0;
  Q.SetBookmark(true);  // marked by code: one selection event
  EXPECT_EQ(selections, 1);
  EXPECT_TRUE(G->IsRowMultiSelected(10));
  G->MultiSelectRow(20, true, false);
  EXPECT_TRUE(Q.IsPositionBookmarked(20));
  EXPECT_EQ(Q.GetPosition(), 10);
  // The current row was chosen when the rows came, as in every multi-row grid.
  EXPECT_EQ(G->GetMultiSelectedRowCount(), 3);
  EXPECT_TRUE(Q.IsPositionBookmarked(0));
  G->MultiSelectRow(Count + 5, true, false);  // past the records: nothing
  EXPECT_EQ(Q.GetBookmarkCount(), 3);
  G->MultiSelectRow(20, false, false);
  EXPECT_FALSE(Q.IsPositionBookmarked(20));
}

TEST_F(DataGrid, AFieldChangeRepaintsOnlyWhenTheFieldHasAColumn)
{
  Q.Open();
  H->Sections()->GetSections(0)->SetActive(false);  // JMId has no column now
  Application->ProcessMessages();
  ASSERT_EQ(G->Cols(), 1);
  int painted = 0;
  G->OnGetText = [&](TObject *, int, int, std::string &) { ++painted; };
  Application->ProcessMessages();
  painted = 0;
  const int jmid = Q.FieldByName("JMId")->DSIndex, nazwa = Q.FieldByName("Nazwa")->DSIndex;
  Q.NotifyInterfaces(mdiaFieldChange, jmid);
  Application->ProcessMessages();
  EXPECT_EQ(painted, 0);
  Q.NotifyInterfaces(mdiaFieldChange, nazwa);
  Application->ProcessMessages();
  EXPECT_GT(painted, 0);
  painted = 0;
  Q.NotifyInterfaces(mdiaFieldChange, -1);  // the whole current record
  Application->ProcessMessages();
  EXPECT_GT(painted, 0);
}

TEST_F(DataGrid, CheckColumnOverAReadOnlyQueryIsGrayedAndCannotToggle)
{
  Q.Open();
  ASSERT_TRUE(Q.GetReadOnly());
  Q.FieldByName("JMId")->EditStyle = mesRightCheck;
  bool checked = false, enabled = true, grayed = false;
  G->GetCheckState(0, 2, checked, enabled, grayed);
  EXPECT_TRUE(checked);  // 3 is non-zero
  EXPECT_FALSE(enabled);
  EXPECT_TRUE(grayed);
  G->SetMode(mgmNormal);
  TMEditStyle style;
  bool allow = true;
  G->GetEditStyle(0, 2, style, allow);
  EXPECT_EQ(style, mesRightCheck);
  G->GetEditStyle(1, 2, style, allow);  // a text over a read-only query: an edit that takes nothing
  EXPECT_EQ(style, mesEdit);
  EXPECT_FALSE(allow);
}

TEST_F(DataGrid, ARefusedRowRestoresThePositionBeforeTheErrorComesOut)
{
  Q.Open();
  Q.SetPosition(3);
  G->OnGetText = [](TObject *, int, int, std::string &) { throw Exception("odmowa"); };
  std::string t;
  EXPECT_THROW(G->DoGetText(1, 50, t), Exception);
  EXPECT_EQ(Q.GetPosition(), 3);
  EXPECT_EQ(Q.GetScrollUpdateCount(), 0);
}

TEST(TextGrid, WithoutEventsPaintsEmptyCellsAndOpensNoEditor)
{
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto *g = new TMTextGrid(&form);
  g->SetParent(&form);
  g->SetCols(2);
  g->SetRows(3);
  EXPECT_EQ(g->Mode(), mgmNormal);
  EXPECT_EQ(g->Style(), mgsCellSelect);
  form.Show();
  g->SetFocus();
  g->Repaint();
  SendKey(g, VK_F2);
  EXPECT_FALSE(g->EditorMode());
  std::string t = "x";
  g->DoGetText(1, 1, t);
  EXPECT_EQ(t, "x");
}

// A list refreshed on a worker thread tells its grid there; the grid takes
// the news on its own thread, in order, and stays frozen in between.
TEST(DataGridThreads, NotificationsFromAWorkerArriveOnTheWindowsThread)
{
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  TKMQuery q(nullptr);
  q.SetOpenEmpty(true);
  q.SetCachedUpdates(true);
  q.Fields()->Add()->SetName("Nazwa");
  q.Open();
  auto *g = new TMDataGrid(&form);
  g->SetParent(&form);
  g->SetCols(1);
  g->SetDataSet(&q);
  form.Show();
  Application->ProcessMessages();
  std::thread worker([&] {
    q.BeginUpdate();
    for (int i = 0; i < 50; ++i) {
      q.Append();
      q.FieldByName("Nazwa")->SetAsString("w" + std::to_string(i));
    }
    q.EndUpdate();
  });
  worker.join();
  EXPECT_EQ(g->Rows(), 0);  // nothing was done on the worker
  EXPECT_EQ(g->UpdateCount(), 0);
  Application->ProcessMessages();
  EXPECT_EQ(g->Rows(), 50);
  EXPECT_EQ(g->UpdateCount(), 0);
  EXPECT_EQ(g->SelRow(), q.GetPosition());
}

}  // namespace
