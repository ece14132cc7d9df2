#include "library/data/Kmquery.h"

#include <gtest/gtest.h>

#include "DataTestUtil.h"
#include "TestLink.h"

namespace {

struct TKMQueryTest : ::testing::Test {
  TTestLink Link;
  TKMQuery Q;
  std::vector<TMQueryContext> Stages;

  void SetUp() override {
    Link.Open();
    Link.OnQuery = [this](TMCustomDBLink*, std::string&, TMParams*, TMQueryContext C, const Exception*) {
      Stages.push_back(C);
    };
    Q.SetLink(&Link);
    Q.GetSQL()->Add("select Id, Nazwa");
    Q.GetSQL()->Add("from T");
  }
  void OpenCached(int Rows) {
    Link.Table = NumberedTable(Rows);
    Q.SetCachedUpdates(true);
    Q.Open();
  }
  int Copies() const {
    int N = 0;
    for (TMQueryContext C : Stages) N += C == mqcAfterSetPosition;
    return N;
  }
  std::vector<int> Ids() {
    std::vector<int> R;
    Q.BeginScrollUpdate();
    for (Q.First(); !Q.Eof(); Q.Next()) R.push_back(Q.FieldByName("Id")->GetAsInteger());
    Q.EndScrollUpdate();
    return R;
  }
  int Id() { return Q.FieldByName("Id")->GetAsInteger(); }
};

TEST_F(TKMQueryTest, ReadsStraightFromTheResultSet) {
  Link.Table = NumberedTable(45);
  Q.Open();
  EXPECT_EQ(Link.Opened.back(), "select Id, Nazwa\r\nfrom T");
  EXPECT_TRUE(Q.GetReadOnly());
  int N = 0;
  for (Q.First(); !Q.Eof(); Q.Next()) {
    EXPECT_EQ(Id(), N);
    EXPECT_EQ(Q.FieldByName("Nazwa")->GetAsString(), "N" + std::to_string(N));
    ++N;
  }
  EXPECT_EQ(N, 45);
  EXPECT_EQ(Q.GetCount(), 45);
  EXPECT_EQ(DataCode([&] { Q.Insert(); }), 344);
  EXPECT_EQ(DataCode([&] { Q.FieldByName("Id")->SetAsInteger(1); }), 344);
  // Automatic fields live until the query closes.
  EXPECT_TRUE(Q.FieldByName("Id")->AutoCreated);
  Q.Close();
  EXPECT_EQ(Q.FindField("Id"), nullptr);
  EXPECT_EQ(Link.LiveResultSets, 0);
}

// Whether the result holds rows is remembered for the result read, never for
// the next one.
TEST_F(TKMQueryTest, AReopenedQueryAsksItsNewResultWhetherItHasRows) {
  Link.Table = NumberedTable(3);
  Q.Open();
  EXPECT_FALSE(Q.GetIsEmpty());
  EXPECT_EQ(Id(), 0);
  Q.Close();
  Link.Table = NumberedTable(0);
  Q.Open();
  EXPECT_TRUE(Q.GetIsEmpty());
  EXPECT_EQ(DataCode([&] { Id(); }), 343);
  Q.Close();
  Link.Table = NumberedTable(2);
  Q.Open();
  EXPECT_FALSE(Q.GetIsEmpty());
  EXPECT_EQ(Id(), 0);
}

// A result read straight keeps its rows; the same query opened with cached
// updates can lose them all, and its fields must then say it is empty.
TEST_F(TKMQueryTest, RowsKeptByAResultDoNotOutliveIt) {
  Link.Table = NumberedTable(2);
  Q.Open();
  EXPECT_EQ(Id(), 0);
  Q.Next();
  EXPECT_EQ(Id(), 1);
  Q.Close();
  OpenCached(2);
  while (!Q.GetIsEmpty()) Q.Delete();
  EXPECT_EQ(Q.GetPosition(), -1);
  EXPECT_EQ(DataCode([&] { Id(); }), 343);
  Q.Next();
  EXPECT_TRUE(Q.Eof());
}

TEST_F(TKMQueryTest, DefinedFieldsKeepTheirTypeAndStay) {
  TMField* Id = Q.Fields()->Add();
  Id->SetName("ID");
  Id->SetType(mftString);
  Link.Table = NumberedTable(3);
  Q.Open();
  EXPECT_EQ(Q.FieldByName("id"), Id);
  EXPECT_EQ(Id->DBType, mftInteger);
  Q.SetPosition(2);
  EXPECT_EQ(Id->GetAsString(), "2");
  Q.Close();
  EXPECT_EQ(Q.FindField("Id"), Id);
}

TEST_F(TKMQueryTest, CachedOpeningCopiesOneRowAndMovingCopiesUpToTheTarget) {
  OpenCached(1000);
  EXPECT_EQ(Stages, (std::vector<TMQueryContext>{mqcBeforeOpen, mqcAfterOpen, mqcBeforeSetPosition,
                                                 mqcAfterSetPosition}));
  EXPECT_EQ(Copies(), 1);
  Q.SetPosition(10);
  EXPECT_EQ(Copies(), 11);
  EXPECT_EQ(Q.GetPosition(), 10);
  EXPECT_EQ(Id(), 10);  // reading moves the result set to the row
  EXPECT_EQ(Q.FieldByName("Nazwa")->GetAsString(), "N10");
  Q.SetPosition(3);
  EXPECT_EQ(Id(), 3);
  EXPECT_EQ(Q.GetCount(), 1000);
}

TEST_F(TKMQueryTest, CountingAnUnknownCountReadsEveryRowAndComesBack) {
  Link.CountKnown = false;
  OpenCached(50);
  Q.SetPosition(4);
  EXPECT_EQ(Q.GetCount(), 50);
  EXPECT_EQ(Q.GetPosition(), 4);
  EXPECT_EQ(Id(), 4);
  EXPECT_EQ(Copies() >= 50, true);
}

TEST_F(TKMQueryTest, OpenEmptyNeedsNoLinkAndTakesInserts) {
  TKMQuery E;
  E.SetOpenEmpty(true);
  E.SetCachedUpdates(true);
  TMField* Nazwa = E.Fields()->Add();
  Nazwa->SetName("Nazwa");
  E.Open();
  EXPECT_TRUE(E.GetIsEmpty());
  E.Append();
  Nazwa->SetAsString("nowy");
  EXPECT_TRUE(E.GetIsRecordInserted());
  std::vector<std::string> Seen;
  E.OnUpdateRecord = [&](TKMQuery* S, TMUpdateKind K, TMUpdateResult&, bool&) {
    EXPECT_EQ(K, mukInsert);
    Seen.push_back(S->FieldByName("Nazwa")->GetAsString());
  };
  E.ApplyUpdates(mumAll);
  EXPECT_EQ(Seen, std::vector<std::string>{"nowy"});
  EXPECT_FALSE(E.GetUpdatesPending());
}

TEST_F(TKMQueryTest, DeletingRows) {
  OpenCached(5);
  Q.SetPosition(1);
  Q.Delete();
  EXPECT_EQ(Q.GetPosition(), 1);
  EXPECT_EQ(Id(), 2);
  EXPECT_TRUE(Q.GetUpdatesPending());
  EXPECT_EQ(Ids(), (std::vector<int>{0, 2, 3, 4}));
  Q.Last();
  Q.Delete();
  EXPECT_EQ(Q.GetPosition(), 2);
  EXPECT_EQ(Id(), 3);
  EXPECT_EQ(Q.GetCount(), 3);
  while (!Q.GetIsEmpty()) Q.Delete();
  EXPECT_EQ(Q.GetCount(), 0);
  EXPECT_EQ(Q.GetPosition(), -1);
  EXPECT_EQ(Q.GetUpdatesCount(), 5);
  // The deleted rows keep what was read as previous values.
  int Count = 0;
  Q.OnUpdateRecord = [&](TKMQuery* S, TMUpdateKind K, TMUpdateResult&, bool&) {
    EXPECT_EQ(K, mukDelete);
    EXPECT_EQ(S->FieldByName("Id")->GetPreviousInteger(), Count);
    ++Count;
  };
  Q.ApplyUpdates(mumAll);
  EXPECT_EQ(Count, 5);
  EXPECT_FALSE(Q.GetUpdatesPending());
}

TEST_F(TKMQueryTest, DeletingAnInsertedRowLeavesNoTrace) {
  OpenCached(3);
  Q.SetPosition(1);
  Q.Insert();
  Q.FieldByName("Id")->SetAsInteger(100);
  EXPECT_EQ(Ids(), (std::vector<int>{0, 100, 1, 2}));
  Q.SetPosition(1);
  Q.Delete();
  EXPECT_FALSE(Q.GetUpdatesPending());
  EXPECT_EQ(Q.GetPosition(), 1);
  EXPECT_EQ(Id(), 1);
  EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2}));
}

TEST_F(TKMQueryTest, AppendReadsTheRestFirst) {
  OpenCached(4);
  Q.Append();
  EXPECT_EQ(Q.GetPosition(), 4);
  Q.FieldByName("Id")->SetAsInteger(9);
  EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2, 3, 9}));
  EXPECT_EQ(Q.GetCount(), 5);
}

TEST_F(TKMQueryTest, AutoUndoTurnsARowBackToUnchanged) {
  OpenCached(3);
  TMField* Nazwa = Q.FieldByName("Nazwa");
  Nazwa->SetAsString("x");
  EXPECT_TRUE(Q.GetIsRecordModified());
  EXPECT_EQ(Nazwa->GetPreviousString(), "N0");
  Nazwa->SetAsString("N0");
  EXPECT_EQ(Q.GetUpdatesCount(), 1);  // without AutoUndo it stays modified
  Q.Close();
  Q.AutoUndo = true;
  Q.Open();
  Nazwa = Q.FieldByName("Nazwa");
  Nazwa->SetAsString("x");
  EXPECT_EQ(Q.GetUpdatesCount(), 1);
  Nazwa->SetAsString("N0");
  EXPECT_EQ(Q.GetUpdatesCount(), 0);
  EXPECT_FALSE(Q.GetIsRecordModified());
}

// Rows 0..5: 1 and 4 modified, 2 deleted, one inserted before row 0.
void MakeChanges(TKMQuery& Q) {
  Q.SetPosition(1);
  Q.FieldByName("Nazwa")->SetAsString("m1");
  Q.SetPosition(4);
  Q.FieldByName("Nazwa")->SetAsString("m4");
  Q.SetPosition(2);
  Q.Delete();
  Q.First();
  Q.Insert();
  Q.FieldByName("Id")->SetAsInteger(99);
}

TEST_F(TKMQueryTest, ApplyUpdatesByKindVisitsDeletionsModificationsInsertions) {
  OpenCached(6);
  MakeChanges(Q);
  Q.SetPosition(3);
  int Before = Id();
  std::vector<std::string> Seen;
  Q.OnUpdateRecord = [&](TKMQuery* S, TMUpdateKind K, TMUpdateResult&, bool&) {
    const char* Kinds[] = {"M", "I", "D"};
    int Value = K == mukDelete ? S->FieldByName("Id")->GetPreviousInteger() : S->FieldByName("Id")->GetAsInteger();
    Seen.push_back(std::string(Kinds[K]) + std::to_string(Value));
    EXPECT_EQ(DataCode([&] { S->Insert(); }), 345);
  };
  Q.ApplyUpdates(mumByKind);
  EXPECT_EQ(Seen, (std::vector<std::string>{"D2", "M1", "M4", "I99"}));
  EXPECT_FALSE(Q.GetUpdatesPending());
  EXPECT_EQ(Q.GetPosition(), 3);
  EXPECT_EQ(Id(), Before);
  EXPECT_EQ(Ids(), (std::vector<int>{99, 0, 1, 3, 4, 5}));
}

TEST_F(TKMQueryTest, ApplyUpdatesByOneKindLeavesTheOthers) {
  OpenCached(6);
  MakeChanges(Q);
  std::vector<TMUpdateKind> Kinds;
  Q.OnUpdateRecord = [&](TKMQuery*, TMUpdateKind K, TMUpdateResult&, bool&) { Kinds.push_back(K); };
  Q.ApplyUpdates(mumDeleted);
  EXPECT_EQ(Kinds, std::vector<TMUpdateKind>{mukDelete});
  EXPECT_EQ(Q.GetUpdatesCount(), 3);
  Kinds.clear();
  Q.ApplyUpdates(mumModified);
  EXPECT_EQ(Kinds, (std::vector<TMUpdateKind>{mukModify, mukModify}));
  EXPECT_EQ(Q.GetUpdatesCount(), 1);
}

TEST_F(TKMQueryTest, SkippedRowsStayPendingAndFinishStops) {
  OpenCached(6);
  MakeChanges(Q);
  int Calls = 0;
  Q.OnUpdateRecord = [&](TKMQuery* S, TMUpdateKind K, TMUpdateResult& UR, bool&) {
    ++Calls;
    if (K == mukModify && S->FieldByName("Nazwa")->GetAsString() == "m4") UR = murSkip;
  };
  Q.ApplyUpdates(mumAll);
  EXPECT_EQ(Calls, 4);
  EXPECT_EQ(Q.GetUpdatesCount(), 1);
  Calls = 0;
  Q.ApplyUpdates(mumAll);
  EXPECT_EQ(Calls, 1);  // shown again
  Q.OnUpdateRecord = nullptr;
  Q.ApplyUpdates(mumAll);
  EXPECT_FALSE(Q.GetUpdatesPending());

  Q.Close();
  Q.Open();
  MakeChanges(Q);
  Calls = 0;
  Q.OnUpdateRecord = [&](TKMQuery*, TMUpdateKind, TMUpdateResult&, bool& Finish) {
    ++Calls;
    Finish = Calls == 2;
  };
  Q.ApplyUpdates(mumAll);
  EXPECT_EQ(Calls, 2);
  EXPECT_EQ(Q.GetUpdatesCount(), 2);
}

TEST_F(TKMQueryTest, AFailingHandlerKeepsWhatWasAcceptedBeforeIt) {
  OpenCached(6);
  MakeChanges(Q);
  Q.SetPosition(2);
  int Calls = 0;
  Q.OnUpdateRecord = [&](TKMQuery*, TMUpdateKind, TMUpdateResult&, bool&) {
    if (++Calls == 3) throw Exception("database refused");
  };
  TNotifyLog Log(&Q);
  EXPECT_THROW(Q.ApplyUpdates(mumAll), Exception);
  EXPECT_EQ(Q.GetUpdatesCount(), 2);
  EXPECT_EQ(Q.GetPosition(), 2);
  EXPECT_EQ(Log.Events.back().first, mdiaEndUpdate);
  Q.OnUpdateRecord = nullptr;
  Q.Insert();  // no longer updating
  EXPECT_EQ(Q.GetUpdatesCount(), 3);
}

TEST_F(TKMQueryTest, UndoUpdatesRestoresWhatWasRead) {
  OpenCached(6);
  MakeChanges(Q);
  Q.UndoUpdates(mumAll);
  EXPECT_FALSE(Q.GetUpdatesPending());
  EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  Q.SetPosition(1);
  EXPECT_EQ(Q.FieldByName("Nazwa")->GetAsString(), "N1");
  EXPECT_FALSE(Q.GetIsRecordModified());
}

TEST_F(TKMQueryTest, RowDataGoesToOnDeleteData) {
  OpenCached(3);
  std::vector<void*> Freed;
  Q.OnDeleteData = [&](TMCustomDataSet*, void* D) { Freed.push_back(D); };
  int A = 0, B = 0;
  Q.SetData(&A);
  Q.Append();
  Q.SetData(&B);
  Q.Delete();  // an inserted row is dropped at once
  EXPECT_EQ(Freed, std::vector<void*>{&B});
  Q.First();
  EXPECT_EQ(Q.GetData(), &A);
  Q.Close();
  EXPECT_EQ(Freed, (std::vector<void*>{&B, &A}));
}

TEST_F(TKMQueryTest, ForwardOnlyAndDelayLoadReleaseTheCursor) {
  Link.CountKnown = false;
  Q.SetForwardOnly(true);
  OpenCached(3);
  EXPECT_EQ(Link.LiveResultSets, 1);
  int Rows = 0;
  for (Q.First(); !Q.Eof(); Q.Next()) ++Rows;
  EXPECT_EQ(Rows, 3);
  EXPECT_EQ(Link.LiveResultSets, 0);  // seen the end: released
  EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2}));
  Q.Close();

  Q.SetForwardOnly(false);
  Q.Open();
  Q.Last();
  EXPECT_EQ(Link.LiveResultSets, 1);
  Q.SetDelayLoad(false);
  EXPECT_EQ(Link.LiveResultSets, 0);
  Q.SetPosition(0);
  EXPECT_EQ(Id(), 0);
  Q.SetPosition(7);
  EXPECT_EQ(Q.GetPosition(), 2);
}

TEST_F(TKMQueryTest, SettingsThatNeedAClosedQuery) {
  Q.SetMaxRows(-3);
  EXPECT_EQ(Q.MaxRows(), 0);
  Link.Table = NumberedTable(2);
  Q.Open();
  Q.SetForwardOnly(false);
  EXPECT_EQ(DataCode([&] { Q.SetForwardOnly(true); }), 342);
  EXPECT_EQ(DataCode([&] { Q.SetMaxRows(5); }), 342);
  EXPECT_EQ(DataCode([&] { Q.SetCachedUpdates(true); }), 342);
  EXPECT_EQ(DataCode([&] { Q.SetOpenEmpty(true); }), 342);
  TTestLink Other;
  EXPECT_EQ(DataCode([&] { Q.SetLink(&Other); }), 342);
  Q.Close();
  Q.SetLink(&Other);
  EXPECT_EQ(Link.GetQueryCount(), 0);
  EXPECT_EQ(Other.GetQueryCount(), 1);
  EXPECT_EQ(DataCode([&] { Q.Open(); }), 396);
  EXPECT_EQ(DataCode([&] { Q.ExecSQL(); }), 396);
  Q.SetLink(nullptr);
  EXPECT_EQ(DataCode([&] { Q.Open(); }), 396);
}

TEST_F(TKMQueryTest, AFailedOpenLeavesTheQueryClosed) {
  Link.FailOn = "from T";
  EXPECT_THROW(Q.Open(), Exception);
  EXPECT_FALSE(Q.Active());
  EXPECT_EQ(Link.LiveResultSets, 0);
  EXPECT_EQ(Stages, (std::vector<TMQueryContext>{mqcBeforeOpen, mqcErrorOpen}));
  EXPECT_EQ(Q.GetPosition(), -1);
}

TEST_F(TKMQueryTest, SortingAndExchangingCachedRows) {
  Link.Table.Columns = {{"Id", mftInteger}};
  Link.Table.RowCount = 7;
  Link.Table.Value = [](int Row, int) { return TTestValue::Of(static_cast<long double>((Row * 5) % 7)); };
  Q.SetCachedUpdates(true);
  Q.Open();
  int Key = 0;
  Q.OnCacheCurrentValue = [&](TMCustomDataSet* S) { Key = S->FieldByName("Id")->GetAsInteger(); };
  Q.OnCompareCurrentValue = [&](TMCustomDataSet* S, TMDSCompareResult& R) {
    int V = S->FieldByName("Id")->GetAsInteger();
    R = V < Key ? mdscrLess : (V > Key ? mdscrGreater : mdscrEqual);
  };
  Q.QuickSort();
  EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  Key = 4;
  EXPECT_EQ(Q.QuickFind(), 0);
  EXPECT_EQ(Q.GetPosition(), 4);
  Q.SetPosition(1);
  Q.Exchange(5);
  EXPECT_EQ(Q.GetPosition(), 5);
  EXPECT_EQ(Ids(), (std::vector<int>{0, 5, 2, 3, 4, 1, 6}));
}

TEST_F(TKMQueryTest, AFailingFirstRowLeavesTheQueryClosed) {
  Link.Table = NumberedTable(3);
  Link.FailAtRow = 0;
  EXPECT_THROW(Q.Open(), Exception);
  EXPECT_FALSE(Q.Active());
  EXPECT_EQ(Link.LiveResultSets, 0);
  EXPECT_EQ(Q.FindField("Id"), nullptr);
  Link.FailAtRow = -1;
  Q.Open();
  EXPECT_EQ(Q.GetPosition(), 0);
}

TEST_F(TKMQueryTest, ParametersFollowTheLinesAsAWhole) {
  Q.GetSQL()->Clear();
  Q.GetSQL()->Add("select * from T where a = :A");
  Q.ParamByName("A")->SetValue("1");
  Q.GetSQL()->Clear();  // rebuilt line by line: A keeps its value
  Q.GetSQL()->Add("select * from T");
  Q.GetSQL()->Add("where b = :B and a = :A");
  EXPECT_EQ(Q.GetParamCount(), 2);
  EXPECT_EQ(Q.ParamByName("A")->Value(), "1");
  Q.GetSQL()->SetText("select 1");
  EXPECT_EQ(Q.GetParamCount(), 0);
}

TEST_F(TKMQueryTest, ExecSqlSendsTheTextWithMacros) {
  Q.GetSQL()->Clear();
  Q.GetSQL()->Add("delete from T");
  Q.GetSQL()->Add("where Id = :Id");
  Q.ParamByName("Id")->SetValue("7");
  Q.ExecSQL();
  EXPECT_EQ(Link.Executed.back(), "delete from T\r\nwhere Id = :Id");
  EXPECT_EQ(Q.GetParamCount(), 1);
  EXPECT_EQ(DataCode([&] { Q.ParamByName("Brak"); }), 386);
}

}  // namespace
