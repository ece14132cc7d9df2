#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvdber.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/DbTestUtil.h"
#include "tests/backoffice/db/StanBazy.h"

using hlvtest::DbWorld;

namespace {

// A guarded program of type 21 on the real server, with another session of
// the same type (57, workstation KASA2) whose heartbeat the tests age.
struct OchronaAgenta : ::testing::Test {
  DbWorld W;
  std::unique_ptr<THLVBazaDanych> B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
  std::string Blokada = W.Dir.Path() + "/HlvAgent.snt";

  void SetUp() override {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    R.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Instalacja", true);
    R.WriteString("Binaria", W.Dir.Path() + "/");
    B->PolaczBezOkna("Test", "ADMIN", true);
    W.Sql->Exec("insert into Sesja (SesjaId, UzId, Stanowisko, TypAplikacji) select 57, UzId, ' KASA2 ', 21 "
                "from Uzytkownik where Identyfikator = 'ADMIN'");
  }
  void Inny(const std::string& Wiek) {
    W.Sql->Exec("insert into SesjaAktywna (SesjaId, Aktywnosc, Wylacznosc, IdProcesu) values (57, getdate() - "
                "interval '" + Wiek + "', 0, '00000001')");
  }
  int Kod(const std::function<void()>& F) {
    try {
      F();
    } catch (const EHLVDBError& E) {
      return E.Code;
    }
    return 0;
  }
  std::string Wpisy() {
    return W.Scalar("select coalesce(string_agg(SesjaId::text, ',' order by SesjaId), '') from SesjaAktywna");
  }
};

}  // namespace

TEST_F(OchronaAgenta, StartRefusesALiveHeartbeatAndRemovesAStaleOne) {
  Inny("9 minutes");
  EXPECT_EQ(Kod([&] { B->RozpocznijOchroneAgenta(); }), 1031);
  EXPECT_EQ(Wpisy(), "57");
  W.Sql->Exec("delete from SesjaAktywna");
  Inny("11 minutes");
  B->RozpocznijOchroneAgenta();
  EXPECT_EQ(Wpisy(), std::to_string(hlvtest::StanBazy(B).SesjaId()));
  char Id[16];
  std::snprintf(Id, sizeof Id, "%08X", static_cast<unsigned>(getpid()));
  EXPECT_EQ(W.Scalar("select IdProcesu from SesjaAktywna"), Id);
}

// Two programs of the type start at once: the other has checked and written
// its row in a transaction not yet committed when this one checks. One of
// the two loses and only the other's heartbeat is stored.
TEST_F(OchronaAgenta, TwoStartsAtOnceStoreOneHeartbeat) {
  hlvtest::OpenTransaction Drugi(
      W.Db.ConnectString(),
      "set transaction isolation level serializable;"
      "select count(*) from SesjaAktywna SA, Sesja S where SA.SesjaId = S.SesjaId and S.TypAplikacji = 21;"
      "insert into SesjaAktywna (SesjaId, Aktywnosc, Wylacznosc, IdProcesu) values (57, getdate(), 0, '00000001')");
  const int Nasz = Kod([&] { B->RozpocznijOchroneAgenta(); });
  bool DrugiZapisany = true;
  try {
    Drugi.Commit();
  } catch (const std::exception&) {
    DrugiZapisany = false;
  }
  EXPECT_NE(Nasz == 0, DrugiZapisany) << Nasz;
  EXPECT_EQ(Wpisy(), DrugiZapisany ? "57" : std::to_string(hlvtest::StanBazy(B).SesjaId()));
}

TEST_F(OchronaAgenta, RefusalNamesTheOtherProgram) {
  Inny("1 minute");
  try {
    B->RozpocznijOchroneAgenta();
    FAIL();
  } catch (const EHLVDBError& E) {
    EXPECT_NE(E.ChainText().find("KASA2 / ADMIN / 57 / "), std::string::npos) << E.ChainText();
  }
}

// The lock file of an abrupt end lets the restart take over its session at
// once, the name compared without letter case; the file goes whatever it held.
TEST_F(OchronaAgenta, LockFileOfTheSameConnectionTakesOverItsSession) {
  Inny("1 minute");
  B->AwaryjnieZakonczOchronyAgenta(57, " tEST ");
  std::ifstream In(Blokada, std::ios::binary);
  std::string Tresc((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Tresc.substr(17), "\r\ntEST\r\n57\r\n");
  B->RozpocznijOchroneAgenta();
  EXPECT_EQ(Wpisy(), std::to_string(hlvtest::StanBazy(B).SesjaId()));
  EXPECT_FALSE(FileExists(Blokada));

  // Another connection's file does not help, and is removed too.
  W.Sql->Exec("delete from SesjaAktywna");
  Inny("1 minute");
  B->AwaryjnieZakonczOchronyAgenta(57, "Inna");
  EXPECT_EQ(Kod([&] { B->RozpocznijOchroneAgenta(); }), 1031);
  EXPECT_FALSE(FileExists(Blokada));
}

TEST_F(OchronaAgenta, HeartbeatNeedsItsOwnRowAlone) {
  B->RozpocznijOchroneAgenta();
  W.Sql->Exec("update SesjaAktywna set Aktywnosc = getdate() - interval '5 minutes'");
  hlvtest::StanBazy(B).CzasKontroliAgenta() = 0;
  B->KontynuujOchroneAgenta();
  EXPECT_EQ(W.Count("select count(*) from SesjaAktywna where Aktywnosc > getdate() - interval '1 minute'"), 1);
  // Within 15 s nothing is checked.
  Inny("1 day");
  EXPECT_EQ(Kod([&] { B->KontynuujOchroneAgenta(); }), 0);
  // Any other row counts, however old.
  hlvtest::StanBazy(B).CzasKontroliAgenta() = 0;
  EXPECT_EQ(Kod([&] { B->KontynuujOchroneAgenta(); }), 1033);
  W.Sql->Exec("delete from SesjaAktywna");
  hlvtest::StanBazy(B).CzasKontroliAgenta() = 0;
  EXPECT_EQ(Kod([&] { B->KontynuujOchroneAgenta(); }), 1032);
}
