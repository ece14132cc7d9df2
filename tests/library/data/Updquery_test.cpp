#include "library/data/Updquery.h"

#include <gtest/gtest.h>

#include "library/data/Mdterror.h"
#include "library/data/Qelfield.h"
#include "library/data/Uodbcerr.h"
#include "platform/rtl/SysUtils.h"
#include "tests/library/data/OdbcTestLink.h"

using hlvtest::ConnectLink;
using hlvtest::PgDatabase;

namespace {

struct TUpdatableFixture : ::testing::Test {
  PgDatabase Db;
  std::unique_ptr<TMOdbcLink> Link = ConnectLink(Db);
  std::unique_ptr<TMUpdatableQuery> Q = std::make_unique<TMUpdatableQuery>(nullptr);

  void SetUp() override {
    Link->ExecSQL("create table tw(id integer primary key, nazwa varchar(40), cena numeric(12,2), opis text)");
    Link->ExecSQL("insert into tw select n, 'towar ' || n, n * 1.5, repeat('o', n % 300) "
                  "from generate_series(1, 4001) as n");
    Q->SetLink(Link.get());
    Q->SQLText = "select id, nazwa, cena, opis from tw order by id";
  }
  void TearDown() override {
    Q.reset();
    Link.reset();
  }
  std::string Name() { return Q->FieldByName("nazwa")->GetAsString(); }
};

}  // namespace

TEST_F(TUpdatableFixture, LoadsEveryRowIntoVectorsOfFourThousand) {
  Q->Open();
  EXPECT_EQ(Q->GetCount(), 0);
  int Progress = 0;
  Q->OnProgress = [&](TMUpdatableQuery*, int Arg, int Rec, int Count, int& Main) {
    EXPECT_EQ(Arg, 77);
    EXPECT_EQ(Rec, Progress);
    EXPECT_EQ(Count, -1);
    EXPECT_EQ(Main, -1);
    ++Progress;
  };
  Q->LoadData(77);
  EXPECT_EQ(Progress, 4001);
  EXPECT_EQ(Q->GetCount(), 4001);
  ASSERT_EQ(Q->MainStore()->Vectors.size(), 2u);
  EXPECT_EQ(Q->MainStore()->Vectors[0]->Count(), 200);
  EXPECT_EQ(Q->MainStore()->Vectors[1]->Count(), 1);
  Q->SetPosition(4000);
  EXPECT_EQ(Q->FieldByName("id")->GetAsInteger(), 4001);
  EXPECT_EQ(Name(), "towar 4001");
  EXPECT_DOUBLE_EQ(Q->FieldByName("cena")->GetAsFloat(), 6001.5);
  EXPECT_EQ(Q->FieldByName("opis")->GetAsString(), std::string(4001 % 300, 'o'));
  Q->SetPosition(0);
  EXPECT_EQ(Q->FieldByName("id")->GetAsInteger(), 1);
  try {
    Q->LoadData(0);
    FAIL();
  } catch (const EMOdbcError& E) {
    EXPECT_EQ(E.ErrorCode, 443);
  }
}

TEST_F(TUpdatableFixture, MergesAChangedRowThroughOnProgress) {
  Q->Open();
  Q->LoadData(0);
  Link->ExecSQL("update tw set nazwa = 'zmieniony', cena = 9.99 where id = 2500");
  Q->SQLText = "select id, nazwa, cena from tw where nazwa = 'zmieniony'";
  Q->OpenUpdates();
  std::string Before, After;
  int Changes = 0;
  Q->OnProgress = [&](TMUpdatableQuery* S, int, int, int, int& Main) {
    Main = S->FieldByName("id")->GetAsInteger() - 1;
  };
  Q->OnBeforeChange = [&](TMUpdatableQuery*, int, int Rec) {
    EXPECT_EQ(Rec, 2499);
    Before = Name();
  };
  Q->OnAfterChange = [&](TMUpdatableQuery*, int, int Rec) {
    EXPECT_EQ(Rec, 2499);
    After = Name();
    ++Changes;
  };
  Q->LoadUpdates(5, true);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Before, "towar 2500");
  EXPECT_EQ(After, "zmieniony");
  EXPECT_EQ(Q->GetCount(), 4001);
  EXPECT_EQ(Q->State(), TMUpdatableQuery::usLoaded);
  Q->SetPosition(2499);
  EXPECT_DOUBLE_EQ(Q->FieldByName("cena")->GetAsFloat(), 9.99);
  // The column the update statement lacks keeps its value.
  EXPECT_EQ(Q->FieldByName("opis")->GetAsString(), std::string(2500 % 300, 'o'));
}

TEST_F(TUpdatableFixture, MovedUpdatesAreSkippedOrAppended) {
  Q->SQLText = "select id, nazwa, cena, opis from tw where id <= 10 order by id";
  Q->Open();
  Q->LoadData(0);
  Q->SQLText = "select id, nazwa from tw where id between 3 and 4 order by id";
  Q->OpenUpdates();
  Q->LoadUpdates(0, false);
  EXPECT_EQ(Q->UpdateStore()->RowCount, 2);
  std::vector<int> After;
  Q->OnProgress = [&](TMUpdatableQuery* S, int, int Rec, int Count, int& Main) {
    EXPECT_EQ(Count, 2);
    EXPECT_EQ(S->FieldByName("id")->GetAsInteger(), 3 + Rec);
    Main = Rec == 0 ? -1 : 1000;  // skip the first, append the second
  };
  Q->OnAfterChange = [&](TMUpdatableQuery*, int, int Rec) { After.push_back(Rec); };
  Q->MoveUpdates(0);
  EXPECT_EQ(After, (std::vector<int>{-1, 10}));
  ASSERT_EQ(Q->GetCount(), 11);
  Q->SetPosition(10);
  EXPECT_EQ(Q->FieldByName("id")->GetAsInteger(), 4);
  EXPECT_TRUE(Q->FieldByName("cena")->GetIsNull());
  EXPECT_THROW(Q->MoveUpdates(0), EMOdbcError);
}

TEST_F(TUpdatableFixture, RefusesWithoutLinkOrColumns) {
  TMUpdatableQuery Lone(nullptr);
  Lone.SQLText = "select 1";
  EXPECT_THROW(Lone.Open(), EMDataError);
  Q->SQLText = "create table x(id int)";
  try {
    Q->Open();
    FAIL();
  } catch (const EMOdbcError& E) {
    EXPECT_EQ(E.ErrorCode, 442);
  }
  EXPECT_EQ(Q->State(), TMUpdatableQuery::usClosed);
}

// Texts of a column described with the driver's default size (a varchar of no
// declared length, an expression over one) are loaded whole.
TEST_F(TUpdatableFixture, TextsLongerThanTheDescribedSizeLoadWhole) {
  Link->ExecSQL("create table v(id int primary key, v varchar)");
  Link->ExecSQL("insert into v select n, repeat(chr(97 + n % 26), case when n % 2 = 0 then 300 else 10000 end + n) "
                "from generate_series(1, 45) as n");
  for (const char* Select : {"select id, v as t from v order by id", "select id, coalesce(v, '') as t from v order by id",
                             "select id, cast(v as varchar) as t from v order by id"}) {
    SCOPED_TRACE(Select);
    Q->Close();
    Q->SQLText = Select;
    Q->Open();
    Q->LoadData(0);
    ASSERT_EQ(Q->GetCount(), 45);
    for (int P = 0; P < 45; ++P) {
      Q->SetPosition(P);
      int N = P + 1;
      std::string T = Q->FieldByName("t")->GetAsString();
      EXPECT_EQ(T.size(), size_t((N % 2 == 0 ? 300 : 10000) + N)) << N;
      EXPECT_TRUE(T == std::string(T.size(), char(97 + N % 26))) << N;
    }
  }
  // Merged updates: a long value replaces a short one whole, a short one a long one.
  Link->ExecSQL("update v set v = repeat('z', 5000) where id = 8; update v set v = 'krotki' where id = 9");
  Q->SQLText = "select id, cast(v as varchar) as t from v where id in (8, 9) order by id";
  Q->OpenUpdates();
  Q->OnProgress = [&](TMUpdatableQuery* S, int, int, int, int& Main) {
    Main = S->FieldByName("id")->GetAsInteger() - 1;
  };
  Q->LoadUpdates(0, true);
  Q->SetPosition(7);
  EXPECT_TRUE(Q->FieldByName("t")->GetAsString() == std::string(5000, 'z'));
  Q->SetPosition(8);
  EXPECT_EQ(Q->FieldByName("t")->GetAsString(), "krotki");
  Q->SetPosition(10);
  EXPECT_EQ(Q->FieldByName("t")->GetAsString().size(), 10011u);
}

// Through a server cursor the rows come in blocks and are the same as read at
// once, long texts and the block edges included; the cursor is gone after.
TEST_F(TUpdatableFixture, CursorReadInBlocksGivesTheSameRowsAndIsClosedAfter) {
  struct TPrzypadek {
    const char* Where;
    int Rows;
  };
  const TPrzypadek Przypadki[] = {{"id <= 4001", 4001}, {"id <= 400", 400}, {"id <= 7", 7}, {"id < 0", 0}};
  for (const TPrzypadek& P : Przypadki) {
    SCOPED_TRACE(P.Where);
    Q->Close();
    Q->Cursor = {};
    Q->SQLText = std::string("select id, nazwa, cena, opis from tw where ") + P.Where + " order by id";
    Q->Open();
    Q->LoadData(0);
    std::vector<std::string> AtOnce;
    for (int I = 0; I < Q->GetCount(); ++I) {
      Q->SetPosition(I);
      AtOnce.push_back(Q->FieldByName("id")->GetAsString() + "|" + Name() + "|" +
                       Q->FieldByName("cena")->GetAsString() + "|" + Q->FieldByName("opis")->GetAsString());
    }
    ASSERT_EQ(static_cast<int>(AtOnce.size()), P.Rows);

    Q->Close();
    Q->Cursor = {"declare c_test no scroll cursor with hold for ", "fetch forward 200 from c_test", "close c_test", 200};
    Q->Open();
    bool Declared = false;
    Q->OnProgress = [&](TMUpdatableQuery*, int, int Rec, int, int&) {
      if (Rec != 0) return;
      Link->ExecSQL("move 0 in c_test");
      Declared = true;
    };
    Q->LoadData(0);
    Q->OnProgress = nullptr;
    EXPECT_EQ(Declared, P.Rows > 0);
    std::vector<std::string> InBlocks;
    for (int I = 0; I < Q->GetCount(); ++I) {
      Q->SetPosition(I);
      InBlocks.push_back(Q->FieldByName("id")->GetAsString() + "|" + Name() + "|" +
                         Q->FieldByName("cena")->GetAsString() + "|" + Q->FieldByName("opis")->GetAsString());
    }
    EXPECT_TRUE(InBlocks == AtOnce);
    EXPECT_ANY_THROW(Link->ExecSQL("close c_test"));
  }
  // A block that is no whole number of rowsets is refused.
  Q->Close();
  Q->Cursor = {"declare c_test cursor with hold for ", "fetch forward 30 from c_test", "close c_test", 30};
  EXPECT_THROW(Q->Open(), EMOdbcError);
  EXPECT_ANY_THROW(Link->ExecSQL("close c_test"));
}

namespace {

// Every column of the current row, null told apart from empty.
std::string Row(TMUpdatableQuery& Q) {
  std::string S;
  for (int I = 0; I < Q.Fields()->Count(); ++I) {
    TMField* F = Q.Fields()->GetFields(I);
    S += F->GetIsNull() ? std::string("<null>") : F->GetAsString();
    S += "|";
  }
  return S;
}

std::vector<std::string> Rows(TMUpdatableQuery& Q) {
  std::vector<std::string> All;
  for (int P = 0; P < Q.GetCount(); ++P) {
    Q.SetPosition(P);
    All.push_back(Row(Q));
  }
  return All;
}

}  // namespace

// Stored rows keep each value at its own length: nulls of every type, empty
// texts, a text at its full declared width and a row past 64 kB read back as
// loaded, and stay so when merged updates grow, shrink or null them.
TEST_F(TUpdatableFixture, StoredRowsKeepEveryValueThroughMerges) {
  Link->ExecSQL("create table k(id int primary key, i int, d double precision, n numeric(12,2), t timestamp, "
                "s varchar(40), x text)");
  Link->ExecSQL("insert into k values (1, -7, 2.5, 12345.67, '2024-02-29 13:14:15', repeat('s', 40), "
                "repeat('x', 70000))");
  Link->ExecSQL("insert into k (id) values (2)");
  Link->ExecSQL("insert into k values (3, 0, 0, 0, '1999-12-31', '', '')");
  const std::string Select = "select id, i, d, n, t, s, x from k order by id";
  Q->SQLText = Select;
  Q->Open();
  Q->LoadData(0);
  ASSERT_EQ(Q->GetCount(), 3);
  Q->SetPosition(0);
  EXPECT_EQ(Q->FieldByName("i")->GetAsInteger(), -7);
  EXPECT_DOUBLE_EQ(Q->FieldByName("d")->GetAsFloat(), 2.5);
  EXPECT_DOUBLE_EQ(Q->FieldByName("n")->GetAsFloat(), 12345.67);
  EXPECT_EQ(Q->FieldByName("t")->GetAsDateTime(), EncodeDate(2024, 2, 29) + EncodeTime(13, 14, 15, 0));
  EXPECT_EQ(Q->FieldByName("s")->GetAsString(), std::string(40, 's'));
  EXPECT_TRUE(Q->FieldByName("x")->GetAsString() == std::string(70000, 'x'));
  Q->SetPosition(1);
  EXPECT_EQ(Row(*Q), "2|<null>|<null>|<null>|<null>|<null>|<null>|");
  Q->SetPosition(2);
  EXPECT_FALSE(Q->FieldByName("s")->GetIsNull());
  EXPECT_EQ(Q->FieldByName("s")->GetAsString(), "");
  EXPECT_EQ(Q->FieldByName("t")->GetAsDateTime(), EncodeDate(1999, 12, 31));

  // Merged: row 1 shrinks and loses values, row 2 gains them, row 3 grows
  // past 64 kB with a text at its full width; a fourth row is appended with
  // the columns the update lacks null.
  Link->ExecSQL("update k set i = null, x = 'krotki', t = null where id = 1");
  Link->ExecSQL("update k set i = 5, d = -1.25, n = -0.01, t = '2000-01-01 00:00:01', s = 'a', x = '' where id = 2");
  Link->ExecSQL("update k set s = repeat('S', 40), x = repeat('y', 66000), n = 9999999999.99 where id = 3");
  Link->ExecSQL("insert into k values (4, 4, 4, 4, '2004-04-04', 'nowy', 'nowy')");
  Q->SQLText = "select id, i, d, n, t, s, x from k order by id";
  Q->OpenUpdates();
  Q->OnProgress = [&](TMUpdatableQuery* S, int, int, int, int& Main) {
    Main = S->FieldByName("id")->GetAsInteger() - 1;
  };
  Q->LoadUpdates(0, true);
  Q->OnProgress = nullptr;
  const std::vector<std::string> Merged = Rows(*Q);

  TMUpdatableQuery Fresh(nullptr);
  Fresh.SetLink(Link.get());
  Fresh.SQLText = Select;
  Fresh.Open();
  Fresh.LoadData(0);
  EXPECT_TRUE(Merged == Rows(Fresh));
  ASSERT_EQ(Merged.size(), 4u);
  EXPECT_EQ(Merged[0].substr(0, 9), "1|<null>|");
  Q->SetPosition(2);
  EXPECT_EQ(Q->FieldByName("s")->GetAsString(), std::string(40, 'S'));
  EXPECT_TRUE(Q->FieldByName("x")->GetAsString() == std::string(66000, 'y'));
  EXPECT_EQ(Q->FieldByName("t")->GetAsDateTime(), EncodeDate(1999, 12, 31));

  // A partial update: the columns it lacks keep their values, on a row
  // stored narrow and on one stored wide.
  Link->ExecSQL("update k set s = 'b' where id in (2, 3)");
  Q->SQLText = "select id, s from k where id in (2, 3) order by id";
  Q->OpenUpdates();
  Q->OnProgress = [&](TMUpdatableQuery* S, int, int, int, int& Main) {
    Main = S->FieldByName("id")->GetAsInteger() - 1;
  };
  Q->LoadUpdates(0, false);
  Q->MoveUpdates(0);
  Fresh.Close();
  Fresh.Open();
  Fresh.LoadData(0);
  EXPECT_TRUE(Rows(*Q) == Rows(Fresh));
}

// A cursor declared before a transaction outlives it. When its load fails
// inside the transaction, closing it fails too: the server refuses every
// statement of a failed transaction (the data source leaves that
// transaction to its owner instead of rolling it back itself). The cursor
// is closed once the transaction ends, by a rollback or a commit, and the
// link goes on working.
TEST_F(TUpdatableFixture, CursorThatCouldNotCloseInAFailedTransactionClosesAfterIt) {
  Q.reset();
  Link = ConnectLink(Db, ";Protocol=7.4-0");
  Q = std::make_unique<TMUpdatableQuery>(nullptr);
  Q->SetLink(Link.get());
  Q->SQLText = "select id, nazwa, cena, opis from tw order by id";
  for (const bool Zatwierdz : {false, true}) {
    SCOPED_TRACE(Zatwierdz ? "commit" : "rollback");
    Q->Close();
    Q->Cursor = {"declare c_test no scroll cursor with hold for ", "fetch forward 200 from c_test", "close c_test", 200};
    Q->Open();
    Link->StartTransaction();
    EXPECT_THROW(Link->ExecSQL("select * from no_such_table"), EMOdbcError);
    EXPECT_THROW(Q->LoadData(0), EMOdbcError);
    EXPECT_EQ(Q->State(), TMUpdatableQuery::usClosed);
    if (Zatwierdz) {
      // The server ends a failed transaction's commit as a rollback.
      try {
        Link->Commit();
      } catch (const EMOdbcError&) {
      }
    } else {
      Link->Rollback();
    }
    EXPECT_FALSE(Link->GetInTransaction());
    EXPECT_ANY_THROW(Link->ExecSQL("close c_test"));
    Q->Close();
    Q->Cursor = {};
    Q->Open();
    Q->LoadData(0);
    EXPECT_EQ(Q->GetCount(), 4001);
  }
}
