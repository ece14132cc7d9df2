/*
 * Exercises TMCustomDataSet through datasets from MakeDataSet with one integer column K and
 * through two hand-made subclasses. The tests check navigation flags and error codes on closed,
 * empty and read-only datasets, and how a failed storage move leaves the cursor. They check
 * bookmarks following their rows through Insert, Delete and Exchange, and QuickSort and QuickFind
 * driven by the OnCacheCurrentValue and OnCompareCurrentValue events. They also cover
 * scroll-update nesting, the notices bound controls receive through TNotifyLog, field copying, and
 * the refusal of SetData.
 */
#include "library/data/Umcustds.h"

#include <gtest/gtest.h>

#include <set>

#include "DataTestUtil.h"

namespace {

// A dataset of N rows with an integer column "K" holding the given keys.
std::unique_ptr<TMDataSet> Keys(const std::vector<int>& Values) {
  auto DS = MakeDataSet({{"K", mftInteger}});
  for (int V : Values) {
    DS->Append();
    DS->FieldByName("K")->SetAsInteger(V);
  }
  // Rewinding puts the dataset at position 0 with Eof false, which the tests assume as their
  // starting state.
  DS->First();
  return DS;
}

std::vector<int> KeysOf(TMDataSet& DS) {
  std::vector<int> R;
  // The scan is bracketed by BeginScrollUpdate and EndScrollUpdate. Exchange(-2) later still acts
  // on row 4 after this scan.
  DS.BeginScrollUpdate();
  for (DS.First(); !DS.Eof(); DS.Next()) R.push_back(DS.FieldByName("K")->GetAsInteger());
  DS.EndScrollUpdate();
  return R;
}

std::vector<int> Marks(TMDataSet& DS) {
  std::vector<int> R;
  // Positions are read in ascending order, so a test can compare them with a literal vector.
  for (int I = 0; I < DS.GetBookmarkCount(); ++I) R.push_back(DS.GetBookmarkPositions(I));
  return R;
}

TEST(TMCustomDataSet, ClosedAndEmptyAnswers) {
  auto DS = MakeDataSet({{"K", mftInteger}}, false);
  EXPECT_EQ(DS->GetCount(), 0);
  EXPECT_EQ(DS->GetPosition(), -1);
  // On a closed dataset, moves are silently ignored, while Insert and SetBookmark raise code 341.
  DS->Next();
  DS->First();
  EXPECT_EQ(DataCode([&] { DS->Insert(); }), 341);
  EXPECT_EQ(DataCode([&] { DS->SetBookmark(true); }), 341);
  DS->Open();
  EXPECT_EQ(DS->GetPosition(), -1);
  EXPECT_TRUE(DS->Eof());
  EXPECT_TRUE(DS->Bof());
  EXPECT_EQ(DataCode([&] { DS->Delete(); }), 343);
  DS->Append();
  EXPECT_EQ(DS->GetPosition(), 0);
  EXPECT_TRUE(DS->Eof());  // Append leaves the flags; a scan starts with First
  EXPECT_TRUE(DS->Bof());
  DS->First();
  EXPECT_FALSE(DS->Eof());
  // Only after the flag is set do Append and Delete raise 344. Before that, Delete on an empty set
  // raises 343.
  DS->ReadOnly = true;
  EXPECT_EQ(DataCode([&] { DS->Append(); }), 344);
  EXPECT_EQ(DataCode([&] { DS->Delete(); }), 344);
}

TEST(TMCustomDataSet, Navigation) {
  auto DS = Keys({10, 20, 30});
  EXPECT_EQ(DS->GetPosition(), 0);
  EXPECT_FALSE(DS->Eof());
  DS->Last();
  EXPECT_EQ(DS->GetPosition(), 2);
  EXPECT_FALSE(DS->Eof());
  EXPECT_FALSE(DS->Bof());
  // Next on the last row keeps the position at 2 and only raises Eof.
  DS->Next();
  EXPECT_EQ(DS->GetPosition(), 2);
  EXPECT_TRUE(DS->Eof());
  DS->MoveBy(-1);  // nothing while Eof
  EXPECT_EQ(DS->GetPosition(), 2);
  DS->First();
  // MoveBy clamps at the last row: 0 + 5 stops at 2 and sets Eof.
  DS->MoveBy(5);
  EXPECT_EQ(DS->GetPosition(), 2);
  EXPECT_TRUE(DS->Eof());
  EXPECT_FALSE(DS->Bof());
  DS->First();
  // Prior on the first row keeps position 0 and sets Bof.
  DS->Prior();
  EXPECT_TRUE(DS->Bof());
  EXPECT_EQ(DS->GetPosition(), 0);
}

// A dataset class without row data of its own.
class TPlainDataSet : public TMCustomDataSet {
  HLV_CLASS(TPlainDataSet, TMCustomDataSet)
 public:
  // Every row getter answers null or zero, so only navigation and errors can be tested on it.
  TPlainDataSet() : TMCustomDataSet(nullptr) {}
  ~TPlainDataSet() override { DestroyingDataSet(); }
  int DoGetCount() override { return 1; }
  void DoActivate() override {}
  void DoDeactivate() override {}
  void DoSetPosition(int) override {}
  int GetRealPosition() override { return 0; }
  bool IsCurrentFieldNull(int, int) override { return true; }
  std::string GetCurrentStringFieldValue(int, int) override { return {}; }
  int32_t GetCurrentIntegerFieldValue(int, int) override { return 0; }
  double GetCurrentFloatFieldValue(int, int) override { return 0; }
  long double GetCurrentExtendedFieldValue(int, int) override { return 0; }
  TDateTime GetCurrentDateTimeFieldValue(int, int) override { return 0; }
  void* GetExternalIndexData() override { return nullptr; }
  void* UseExternalIndex(void*) override { return nullptr; }
};

// A storage of five rows whose move stops at row 2 and fails when asked
// to go further, as a fetch that breaks on the way does.
class TBreakingStorage : public TPlainDataSet {
 public:
  ~TBreakingStorage() override { DestroyingDataSet(); }
  int Real = -1;
  int DoGetCount() override { return 5; }
  void DoActivate() override { Real = 0; }
  void DoDeactivate() override { Real = -1; }
  void DoSetPosition(int P) override {
    // The storage advances to row 2 before throwing. The dataset must then read its position back
    // from GetRealPosition rather than keep the requested one.
    Real = std::min(P, 2);
    if (P > 2) throw EMDataError(424, std::string());
  }
  int GetRealPosition() override { return Real; }
};

// The dataset stands where the storage got to, and its controls hear of it,
// whether the move succeeds or fails.
TEST(TMCustomDataSet, AFailedMoveLeavesTheRowReached) {
  TBreakingStorage DS;
  DS.Open();
  TNotifyLog Log(&DS);
  DS.Next();
  EXPECT_EQ(DS.GetPosition(), 1);
  // SetPosition(4) reaches row 2 and fails with 424. The dataset then stands at 2 and sends a
  // position notice.
  EXPECT_EQ(DataCode([&] { DS.SetPosition(4); }), 424);
  EXPECT_EQ(DS.GetPosition(), 2);
  // Next asks for row 3, the storage stays at 2 and throws, and no notice is sent because nothing
  // moved.
  EXPECT_EQ(DataCode([&] { DS.Next(); }), 424);
  EXPECT_EQ(DS.GetPosition(), 2);
  EXPECT_EQ(Log.Count(mdiaPosition), 2);  // to 1 and to 2; the last failure moved nothing
}

TEST(TMCustomDataSet, DeletingTheOnlyRow) {
  auto DS = Keys({1});
  TNotifyLog Log(DS.get());
  // Removing the last row empties the set: position -1, Eof and Bof both raised.
  DS->Delete();
  EXPECT_EQ(DS->GetPosition(), -1);
  EXPECT_TRUE(DS->Eof());
  EXPECT_TRUE(DS->Bof());
  EXPECT_EQ(Log.Count(mdiaDelete), 1);
}

TEST(TMCustomDataSet, MarksFollowTheirRowsThroughInsertAndDelete) {
  auto DS = Keys({0, 1, 2, 3, 4, 5, 6});
  for (int P : {1, 3, 5}) {
    DS->SetPosition(P);
    DS->SetBookmark(true);
  }
  DS->SetPosition(3);
  // Inserting at 3 shifts every mark at 3 or later up by one, so 1,3,5 becomes 1,4,6.
  DS->Insert();
  EXPECT_EQ(Marks(*DS), (std::vector<int>{1, 4, 6}));
  DS->Delete();  // the new row at 3
  EXPECT_EQ(Marks(*DS), (std::vector<int>{1, 3, 5}));
  DS->SetPosition(3);
  // A deleted marked row loses its mark, and the marks after it shift down: 1,3,5 becomes 1,4.
  DS->Delete();  // a marked row
  EXPECT_EQ(Marks(*DS), (std::vector<int>{1, 4}));
  DS->First();
  EXPECT_TRUE(DS->GotoFirstBookmark());
  EXPECT_EQ(DS->GetPosition(), 1);
  EXPECT_TRUE(DS->GotoNextBookmark());
  EXPECT_EQ(DS->GetPosition(), 4);
  EXPECT_FALSE(DS->GotoNextBookmark());
  EXPECT_TRUE(DS->IsPositionBookmarked(4));
  // Closing drops all marks.
  DS->Close();
  EXPECT_EQ(DS->GetBookmarkCount(), 0);
}

TEST(TMCustomDataSet, ExchangeClampsAndCarriesMarks) {
  auto DS = Keys({0, 1, 2, 3, 4});
  DS->SetPosition(1);
  DS->SetBookmark(true);
  // Exchange takes a target index clamped to 0..Count-1. Here 10 becomes 4, rows 1 and 4 swap, and
  // the cursor and the mark move to 4.
  DS->Exchange(10);
  EXPECT_EQ(DS->GetPosition(), 4);
  EXPECT_EQ(KeysOf(*DS), (std::vector<int>{0, 4, 2, 3, 1}));
  EXPECT_EQ(Marks(*DS), std::vector<int>{4});
  // -2 clamps to 0, so the current row 4 swaps with row 0 and the mark follows to 0.
  DS->Exchange(-2);
  EXPECT_EQ(DS->GetPosition(), 0);
  EXPECT_EQ(KeysOf(*DS), (std::vector<int>{1, 4, 2, 3, 0}));
  EXPECT_EQ(Marks(*DS), std::vector<int>{0});
}

// Sorting on K through the two events; the remembered key is the pivot's.
struct TSorter {
  int Key = 0;
  explicit TSorter(TMDataSet& DS) {
    // QuickSort calls this for the pivot row. QuickFind uses Key as the test sets it, so it gets
    // its key without this event.
    DS.OnCacheCurrentValue = [this](TMCustomDataSet* S) { Key = S->FieldByName("K")->GetAsInteger(); };
    DS.OnCompareCurrentValue = [this](TMCustomDataSet* S, TMDSCompareResult& R) {
      int V = S->FieldByName("K")->GetAsInteger();
      // The result compares the current row with the remembered key: a row below the key is
      // mdscrLess.
      R = V < Key ? mdscrLess : (V > Key ? mdscrGreater : mdscrEqual);
    };
  }
};

TEST(TMCustomDataSet, QuickSortOrdersRows) {
  const std::vector<std::vector<int>> Tables = {
      {3, 1, 2}, {5, 4, 3, 2, 1}, {1, 1, 1, 1}, {7}, {9, -3, 9, 0, 4, 4, 12, -8, 1, 6, 2, 2, 100, -50}, {}};
  for (const auto& T : Tables) {
    auto DS = Keys(T);
    TSorter S(*DS);
    std::vector<int> Progress;
    DS->OnProgress = [&](TMCustomDataSet*, int P) { Progress.push_back(P); };
    // After sorting, the dataset stands at row 0, and OnProgress fires at least once for any
    // non-empty table.
    DS->QuickSort();
    std::vector<int> Expected = T;
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(KeysOf(*DS), Expected);
    if (!T.empty()) {
      EXPECT_EQ(DS->GetPosition(), 0);
      EXPECT_FALSE(Progress.empty());
    }
  }
  auto Unsorted = Keys({2, 1});
  // Without the compare events, sorting two rows fails with 347.
  EXPECT_EQ(DataCode([&] { Unsorted->QuickSort(); }), 347);
  auto Empty = Keys({});
  // An empty dataset sorts without events and without an error.
  EXPECT_EQ(DataCode([&] { Empty->QuickSort(); }), 0);
}

TEST(TMCustomDataSet, QuickFindLandsOnTheKeyOrItsNeighbour) {
  struct Case {
    int Key;
    int Result;
    int Position;
  };
  // Result 0 means an exact hit. Result 1 means landing on the first greater row, as 25 lands on
  // 30 at 2 and 5 lands on 10 at 0. Result -1 means no greater row exists, as 35 stays on 30 at 2.
  const Case Cases[] = {{20, 0, 1}, {25, 1, 2}, {35, -1, 2}, {5, 1, 0}, {10, 0, 0}, {30, 0, 2}};
  for (const Case& C : Cases) {
    auto DS = Keys({10, 20, 30});
    TSorter S(*DS);
    S.Key = C.Key;
    EXPECT_EQ(DS->QuickFind(), C.Result) << C.Key;
    EXPECT_EQ(DS->GetPosition(), C.Position) << C.Key;
  }
  auto DS = Keys({10, 20, 30});
  EXPECT_EQ(DataCode([&] { DS->QuickFind(); }), 348);
  auto Empty = Keys({});
  // With no rows, QuickFind returns -1 before it needs the compare event.
  EXPECT_EQ(Empty->QuickFind(), -1);
}

TEST(TMCustomDataSet, QuickFindOnManySortedRows) {
  std::vector<int> Values;
  for (int I = 0; I < 101; ++I) Values.push_back(I * 2);
  auto DS = Keys(Values);
  TSorter S(*DS);
  for (int Key = -1; Key <= 202; ++Key) {
    S.Key = Key;
    int R = DS->QuickFind();
    int P = DS->GetPosition();
    int Found = DS->FieldByName("K")->GetAsInteger();
    // Only even keys from 0 to 200 exist. The other keys must land next to where they would fit.
    if (Key % 2 == 0 && Key >= 0 && Key <= 200) {
      EXPECT_EQ(R, 0) << Key;
      EXPECT_EQ(Found, Key);
    } else if (R == 1) {
      EXPECT_GT(Found, Key) << Key;
      if (P > 0) {
        // For a result of 1, the row before the landing row must be smaller than the key.
        EXPECT_LT(Values[P - 1], Key) << Key;
      }
    } else {
      EXPECT_EQ(R, -1) << Key;
      EXPECT_LT(Found, Key) << Key;
      if (P < 100) {
        // For a result of -1, the row after the landing row must be larger than the key.
        EXPECT_GT(Values[P + 1], Key) << Key;
      }
    }
  }
}

TEST(TMCustomDataSet, ScrollUpdateOnAnEmptyDataSet) {
  auto DS = Keys({});
  DS->BeginScrollUpdate();
  EXPECT_EQ(DS->GetScrollUpdateCount(), 1);
  DS->Append();
  DS->Append();
  // Inside a scroll update, Append still moves the position, so the second row reads 1.
  EXPECT_EQ(DS->GetPosition(), 1);
  DS->EndScrollUpdate();
  // After the update ends, the position reads 0 and the nesting count is back to 0.
  EXPECT_EQ(DS->GetPosition(), 0);
  EXPECT_EQ(DS->GetScrollUpdateCount(), 0);
}

TEST(TMCustomDataSet, BoundControlsHearOfChanges) {
  auto A = MakeDataSet({{"K", mftInteger}});
  auto B = MakeDataSet({{"K", mftInteger}});
  TNotifyLog Log(A.get());
  Log.Link.SetDataSet(A.get());
  // The log is already attached to A, so binding A again sends nothing.
  EXPECT_TRUE(Log.Events.empty());
  A->Append();
  A->FieldByName("K")->SetAsInteger(1);
  A->Append();
  A->First();
  A->SetBookmark(true);
  A->BeginUpdate();
  A->EndUpdate();
  A->Close();
  using E = std::pair<TMDataInterfaceAction, int>;
  // Appending moves the row without a position notice of its own.
  EXPECT_EQ(Log.Events, (std::vector<E>{{mdiaInsert, 0}, {mdiaFieldChange, 0}, {mdiaInsert, 0}, {mdiaPosition, 0},
                                        {mdiaBookmark, 0}, {mdiaBeginUpdate, 0}, {mdiaEndUpdate, 0},
                                        {mdiaClose, 0}}));
  Log.Events.clear();
  Log.Link.SetDataSet(B.get());
  // Rebinding sends a detach from the old dataset, then an attach to the new one.
  EXPECT_EQ(Log.Events, (std::vector<E>{{mdiaDetach, 0}, {mdiaAttach, 0}}));
  Log.Events.clear();
  B.reset();
  // Destroying the dataset detaches the link and clears its DataSet pointer.
  EXPECT_EQ(Log.Events, (std::vector<E>{{mdiaDetach, 0}}));
  EXPECT_EQ(Log.Link.DataSet(), nullptr);
}

TEST(TMCustomDataSet, CopyFieldValuesByNameAndIndex) {
  auto Src = MakeDataSet({{"A", mftInteger}, {"B", mftString}, {"C", mftDateTime}});
  Src->Append();
  Src->FieldByName("A")->SetAsInteger(4);
  Src->FieldByName("C")->SetAsDateTime(45000.5);
  auto Dst = MakeDataSet({{"C", mftDateTime}, {"A", mftString}, {"X", mftInteger}});
  Dst->Append();
  Dst->FieldByName("X")->SetAsInteger(9);
  // Columns are matched by name with conversion, so integer 4 becomes text "4". X has no source
  // and keeps 9.
  Dst->CopyFieldValuesByName(Src.get());
  EXPECT_EQ(Dst->FieldByName("A")->GetAsString(), "4");
  EXPECT_DOUBLE_EQ(Dst->FieldByName("C")->GetAsDateTime(), 45000.5);
  EXPECT_EQ(Dst->FieldByName("X")->GetAsInteger(), 9);
  // Columns are matched by position. Src's A at 0 fills Dst's C, giving 4.0, and Src's empty B at
  // 1 makes Dst's A null.
  Dst->CopyFieldValuesByIndex(Src.get());
  EXPECT_DOUBLE_EQ(Dst->FieldByName("C")->GetAsDateTime(), 4.0);
  EXPECT_TRUE(Dst->FieldByName("A")->GetIsNull());
}

TEST(TMCustomDataSet, RowDataNeedsAClassThatKeepsIt) {
  TPlainDataSet DS;
  DS.Open();
  try {
    DS.SetData(nullptr);
    FAIL();
  } catch (const EMDataError& E) {
    EXPECT_EQ(E.Code, 346);
    // The error text carries the runtime class name, here TPlainDataSet, and GetData stays null.
    EXPECT_EQ(E.Text, "TPlainDataSet");
  }
  EXPECT_EQ(DS.GetData(), nullptr);
}

}  // namespace
