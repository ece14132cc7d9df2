/*
 * Exercises the base database link through the test link, which logs connects, statements and
 * transaction calls in its Calls and Executed lists and can be made to fail on a given text
 * through FailOn. Each test installs handlers such as OnBeforeConnect, OnAfterConnectChange and
 * OnQuery, then checks the order and number of events they see. It also checks how queries
 * attached to the link follow it when it closes or is destroyed, and how transaction and
 * bulk-update calls are refused or passed on. TQueryLog captures OnQuery calls so a test can
 * compare the sequence of query stages it saw.
 */
#include "library/data/Qellink.h"

#include <gtest/gtest.h>

#include "DataTestUtil.h"
#include "TestLink.h"

namespace {

// One recorded OnQuery call: the stage it came at, the statement text as the handler saw it, and
// whether an exception came with it.
struct TStage {
  TMQueryContext Context;
  std::string Text;
  bool HasError;
};

// Records every OnQuery call of a link.
struct TQueryLog {
  std::vector<TStage> Stages;
  // Assigning OnQuery replaces whatever handler the link had, so only the latest log records
  // anything; the lambda captures this, so the log must outlive every statement the link runs
  // while it is installed.
  explicit TQueryLog(TMCustomDBLink& Link) {
    Link.OnQuery = [this](TMCustomDBLink*, std::string& Text, TMParams*, TMQueryContext C, const Exception* E) {
      Stages.push_back({C, Text, E != nullptr});
    };
  }
  // Only the stages, in call order, so a test can compare them with an expected list.
  std::vector<TMQueryContext> Contexts() const {
    std::vector<TMQueryContext> R;
    for (const auto& S : Stages) R.push_back(S.Context);
    return R;
  }
};

TEST(TMCustomDBLink, ConnectingAndDisconnecting) {
  TTestLink Link;
  std::vector<std::string> Events;
  Link.OnBeforeConnect = [&](TMCustomDBLink*, std::string& User, std::string& Password) {
    Events.push_back("before");
    User = "jan";
    Password = "tajne";
  };
  Link.OnAfterConnectChange = [&](TMCustomDBLink* L) { Events.push_back(L->Connected() ? "up" : "down"); };
  Link.Open();
  // A second Open on a link that is already open neither calls OnBeforeConnect nor connects again,
  // so Events and Calls each hold a single entry.
  Link.Open();
  EXPECT_EQ(Events, (std::vector<std::string>{"before", "up"}));
  // The user and password written by the handler are the ones the connect call receives.
  EXPECT_EQ(Link.Calls, std::vector<std::string>{"connect jan/tajne"});

  Link.Table = NumberedTable(3);
  TKMQuery Q;
  Q.SetLink(&Link);
  Q.GetSQL()->Add("select * from T");
  Q.Open();
  // Closing the link deactivates the open query but keeps it registered: Q still points at the
  // link, the link lists it at index 0, and index 1, past the end, gives nullptr.
  Link.Close();
  EXPECT_FALSE(Q.Active());
  EXPECT_EQ(Q.Link(), &Link);
  EXPECT_EQ(Link.GetQueryCount(), 1);
  EXPECT_EQ(Events.back(), "down");
  EXPECT_EQ(Link.GetQueries(0), &Q);
  EXPECT_EQ(Link.GetQueries(1), nullptr);
}

TEST(TMCustomDBLink, AFailedConnectLeavesTheLinkDown) {
  TTestLink Link;
  bool Notified = false;
  Link.OnBeforeConnect = [](TMCustomDBLink*, std::string&, std::string&) { throw Exception("no"); };
  Link.OnAfterConnectChange = [&](TMCustomDBLink*) { Notified = true; };
  // The throwing handler stops Open before any connect, and OnAfterConnectChange is never called
  // because the state never changed.
  EXPECT_THROW(Link.Open(), Exception);
  EXPECT_FALSE(Link.Connected());
  EXPECT_FALSE(Notified);
}

TEST(TMCustomDBLink, StatementsPassTheQueryEvent) {
  TTestLink Link;
  TQueryLog Log(Link);
  // A statement on the closed link raises code 391 before any stage is reported, so the log stays
  // empty.
  EXPECT_EQ(DataCode([&] { Link.ExecSQL("delete from T"); }), 391);
  EXPECT_TRUE(Log.Stages.empty());
  Link.Open();
  Link.ExecSQL("delete from T");
  EXPECT_EQ(Log.Contexts(), (std::vector<TMQueryContext>{mqcBeforeExecSQL, mqcAfterExecSQL}));

  // A handler may rewrite the text before it runs.
  Link.OnQuery = [&](TMCustomDBLink*, std::string& Text, TMParams*, TMQueryContext C, const Exception* E) {
    // What the handler writes to Text at the before stage is what gets executed, and the after
    // stage sees the rewritten text.
    if (C == mqcBeforeExecSQL) Text = "select top 1 x";
    Log.Stages.push_back({C, Text, E != nullptr});
  };
  Log.Stages.clear();
  Link.ExecSQL("select 1");
  EXPECT_EQ(Link.Executed.back(), "select top 1 x");
  EXPECT_EQ(Log.Stages.back().Text, "select top 1 x");

  // A failure reports the error stage with the exception and still reaches the caller.
  TQueryLog Failing(Link);
  // Creating Failing replaced the rewriting handler, so from here statements run as written;
  // FailOn makes the link throw on text containing "zle".
  Link.FailOn = "zle";
  EXPECT_THROW(Link.ExecSQL("zle polecenie"), Exception);
  // On failure the error stage takes the place of the after stage, and its HasError is true
  // because the exception was passed to the handler.
  ASSERT_EQ(Failing.Contexts(), (std::vector<TMQueryContext>{mqcBeforeExecSQL, mqcErrorExecSQL}));
  EXPECT_TRUE(Failing.Stages[1].HasError);

  // A handler that refuses at the before stage stops the statement.
  Link.FailOn.clear();
  // The number of executed statements is taken here so the test can show the refused statement
  // never reached the link.
  size_t Before = Link.Executed.size();
  Link.OnQuery = [](TMCustomDBLink*, std::string&, TMParams*, TMQueryContext C, const Exception*) {
    if (C == mqcBeforeExecSQL) throw Exception("read-only");
  };
  EXPECT_THROW(Link.ExecSQL("update T set a=1"), Exception);
  EXPECT_EQ(Link.Executed.size(), Before);
}

TEST(TMCustomDBLink, RewritingAtAMoveChangesNothing) {
  TTestLink Link;
  Link.Table = NumberedTable(3);
  Link.Open();
  std::vector<std::string> Seen;
  Link.OnQuery = [&](TMCustomDBLink*, std::string& Text, TMParams*, TMQueryContext C, const Exception*) {
    Seen.push_back(Text);
    // Text written at the set-position stage is ignored: the move still lands on position 2, whose
    // Id is 2.
    if (C == mqcBeforeSetPosition) Text = "garbage";
  };
  TKMQuery Q;
  Q.SetLink(&Link);
  Q.GetSQL()->Add("select 1");
  Q.GetSQL()->Add("from T");
  Q.Open();
  Q.SetPosition(2);
  EXPECT_EQ(Q.GetPosition(), 2);
  EXPECT_EQ(Q.FieldByName("Id")->GetAsInteger(), 2);
  EXPECT_EQ(Seen.back(), "garbage");
  // The query's two SQL lines reach the first stage joined with "\r\n".
  EXPECT_EQ(Seen.front(), "select 1\r\nfrom T");
}

TEST(TMCustomDBLink, Transactions) {
  TTestLink Link;
  // Each refused call has its own code: StartTransaction on a closed link gives 391, Commit with
  // no transaction gives 393, and a second StartTransaction gives 392, while Rollback in either of
  // the first two situations does nothing.
  EXPECT_EQ(DataCode([&] { Link.StartTransaction(); }), 391);
  Link.Rollback();  // disconnected: nothing
  Link.Open();
  EXPECT_EQ(DataCode([&] { Link.Commit(); }), 393);
  Link.Rollback();  // no transaction: nothing
  EXPECT_TRUE(Link.Calls.back() != "rollback");
  Link.StartTransaction();
  EXPECT_EQ(DataCode([&] { Link.StartTransaction(); }), 392);
  Link.Rollback();
  EXPECT_EQ(Link.Calls.back(), "rollback");
  EXPECT_FALSE(Link.InTransaction);
}

// The base swallows nothing: a refused rollback reaches the caller, whose
// log records it, and the link is out of its transaction all the same.
TEST(TMCustomDBLink, RefusedRollbackReachesTheCaller) {
  TTestLink Link;
  Link.Open();
  Link.StartTransaction();
  Link.FailOn = "rollback";
  try {
    Link.Rollback();
    ADD_FAILURE() << "a refused rollback was swallowed";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, "rollback failed");
  }
  // Even though the rollback threw, the link no longer counts itself in the transaction.
  EXPECT_FALSE(Link.InTransaction);
}

// Destroying the link while Q is open closes Q and clears Q's link pointer, so Q never refers to
// the destroyed link.
TEST(TMCustomDBLink, DestroyingTheLinkReleasesItsQueries) {
  TKMQuery Q;
  {
    TTestLink Link;
    Link.Table = NumberedTable(2);
    Link.Open();
    Q.SetLink(&Link);
    Q.GetSQL()->Add("select 1");
    Q.Open();
  }
  EXPECT_FALSE(Q.Active());
  EXPECT_EQ(Q.Link(), nullptr);
}

TEST(TMCustomDBLink, LinkWithoutBulkStatements) {
  TTestLink Link;
  // With bulk statements switched off, BeginUpdate raises 398 instead of starting an update.
  Link.BulkSupported = false;
  Link.Open();
  TMUpdate U;
  U.SetLink(&Link);
  EXPECT_EQ(DataCode([&] { U.BeginUpdate(); }), 398);
}

TEST(TMCustomSQLUpdate, PendingRowsAndSends) {
  TTestLink Link;
  Link.Open();
  TMUpdate U;
  U.SetLink(&Link);
  U.GetSQL()->Add("insert into T values (:A)");
  U.ParamByName("A")->SetAsInteger(1);
  TQueryLog Log(Link);

  Link.BulkArrayLen = 0;  // a declared 0 sends every row at once
  U.BeginUpdate();
  TMCustomSQLUpdate* S = U.SQLUpdate();
  // With an array length of 0 the update holds at most one pending row, so AddRow returns 1 and
  // the link logs a single "send 1".
  EXPECT_EQ(S->MaxRowsPending, 1);
  S->Prepare();
  // Repeating Prepare and UnPrepare adds nothing: the stage list and Calls show each step once,
  // and UnPrepare reports no query stage at all.
  S->Prepare();
  EXPECT_EQ(S->AddRow(), 1);
  EXPECT_EQ(S->FetchRows(), 0);
  S->UnPrepare();
  S->UnPrepare();
  EXPECT_EQ(Log.Contexts(),
            (std::vector<TMQueryContext>{mqcBeforeCreateArrays, mqcAfterCreateArrays, mqcBeforePrepare,
                                         mqcAfterPrepare, mqcBeforeFetchRows, mqcAfterFetchRows}));
  // "connect /" shows an empty user and password, because no OnBeforeConnect handler filled them
  // in.
  EXPECT_EQ(Link.Calls, (std::vector<std::string>{"connect /", "arrays", "prepare", "send 1", "unprepare"}));
}

}  // namespace
