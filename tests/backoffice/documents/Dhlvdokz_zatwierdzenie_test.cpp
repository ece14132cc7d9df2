// A document save whose end of transaction the driver gets wrong, on the real
// server: below the ODBC layer this program answers SQLEndTran itself as it is
// told (a commit that reaches the server but reports an error, a commit or a
// rollback refused), every other call going to the driver manager.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvdber.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Uhlvprmg.h"
#include "library/data/Uodbcerr.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeExit.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"
#include "tests/support/TestEnv.h"

namespace {

// zZerwanePrzed and zZerwanePo drop the link (Zerwij) before the commit is
// sent or once it was stored. zOsierocone loses the link as the commit is
// sent, without the server noticing: the commit never arrives and the
// session stays on the server, idle in its transaction.
enum TZatwierdzenie { zZwykle, zBezOdpowiedzi, zOdmowa, zZerwanePrzed, zZerwanePo, zOsierocone };
std::atomic<TZatwierdzenie> Zatwierdzenie{zZwykle};
std::atomic<bool> OdmowWycofania{false};
std::function<void()> Zerwij;
// The link zOsierocone lost: the driver never hears of it again.
std::atomic<SQLHANDLE> Osierocone{nullptr};

}  // namespace

extern "C" SQLRETURN SQL_API SQLDisconnect(SQLHDBC Handle) {
  using TDisconnect = SQLRETURN (*)(SQLHDBC);
  static const auto Prawdziwa = reinterpret_cast<TDisconnect>(dlsym(RTLD_NEXT, "SQLDisconnect"));
  if (Handle != nullptr && Handle == Osierocone) return SQL_SUCCESS;
  return Prawdziwa(Handle);
}

extern "C" SQLRETURN SQL_API SQLEndTran(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT CompletionType) {
  using TEndTran = SQLRETURN (*)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT);
  static const auto Prawdziwa = reinterpret_cast<TEndTran>(dlsym(RTLD_NEXT, "SQLEndTran"));
  if (Handle != nullptr && Handle == Osierocone) return SQL_ERROR;
  if (CompletionType == SQL_COMMIT && Zatwierdzenie == zOsierocone) {
    Zatwierdzenie = zZwykle;
    Osierocone = Handle;
    return SQL_ERROR;
  }
  if (CompletionType == SQL_ROLLBACK && OdmowWycofania) return SQL_ERROR;
  if (CompletionType == SQL_COMMIT && Zatwierdzenie == zOdmowa) return SQL_ERROR;
  if (CompletionType == SQL_COMMIT && Zatwierdzenie == zBezOdpowiedzi) {
    Prawdziwa(HandleType, Handle, CompletionType);
    return SQL_ERROR;
  }
  if (CompletionType == SQL_COMMIT && Zatwierdzenie == zZerwanePrzed) {
    Zatwierdzenie = zZwykle;
    Zerwij();
  }
  if (CompletionType == SQL_COMMIT && Zatwierdzenie == zZerwanePo) {
    Zatwierdzenie = zZwykle;
    const SQLRETURN Rc = Prawdziwa(HandleType, Handle, CompletionType);
    Zerwij();
    return Rc == SQL_SUCCESS ? SQL_ERROR : Rc;
  }
  return Prawdziwa(HandleType, Handle, CompletionType);
}

namespace {

// A receipt of 10 of a product whose lots the save makes, on a stock of 100.
struct ZapisBezOdpowiedzi : ::testing::Test, hlvtest::SlownikiNaBazie {
  ZapisBezOdpowiedzi() {
    HLVZarejestrujDokumenty();
    WczytajTowary();
    B->DodajWykrytyUpgrade(117, "Partie");
    W.Sql->Exec(
        "insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('Ksiegowosc', 'KoniecOkresuZamknietego', "
        "'20260331'), ('ProfilePrtMag', 'A00_Nazwa', 'Zwykly'), ('ProfilePrtMag', 'A01_Nazwa', 'Partie'),"
        " ('ProfilePrtMag', 'A01_PartieWOkresieOtwartym', '1');"
        "update Towar set ObslugaPartii = 1 where TowId = 1;"
        "insert into Magazyn (MagId, Nazwa) values (1, 'M1');"
        "insert into Istw (MagId, TowId, StanMag) values (1, 1, 100);");
    M->BuforTowarow->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
  }
  ~ZapisBezOdpowiedzi() override {
    Zatwierdzenie = zZwykle;
    OdmowWycofania = false;
    Osierocone = nullptr;
    SetSleepFunction(nullptr);
  }
  std::unique_ptr<TDmHLVDokument> Przyjecie() {
    auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
    D->SetTypDok(2);
    D->SetUzId(1);
    D->SetMagId(1);
    D->SetData(EncodeDate(2026, 5, 7));
    TDmHLVPozycjeDok* P = D->GetPozycje();
    P->DodajPozycje(1);
    P->UstawPozycjeCena(2.5L, 10, 0);
    P->SetTypPoz(1);
    P->WczytajPowiazaniaZPartiami();
    auto* L = P->PobierzRozbiciaPrtMag(true);
    PobierzRozbiciePozycji(*L, DodajRozbiciePozycji(*L, M.get(), 1, -1))->IloscPrt = 10;
    return D;
  }
  // Receipts, lots and the stock as stored.
  std::string Stan() {
    return W.Scalar(
        "select concat_ws(' ', (select count(*) from Dok where TypDok = 2), (select count(*) from PrtMag),"
        " (select StanMag::numeric(19,3) from Istw where TowId = 1))");
  }
  // The document still held in memory, as its window shows it.
  static std::string WPamieci(TDmHLVDokument* d) {
    TDmHLVPozycjeDok* P = d->GetPozycje();
    P->PrzejdzDoPozycji(0);
    return std::to_string(P->GetIloscPozycji()) + ":" + std::to_string(static_cast<int>(P->GetIloscPlus())) + ":" +
           (d->CzyNowy() ? "nowy" : "zapisany");
  }
  // Ends the program's session on the server, as a restart or an
  // administrator does.
  void ZakonczSesjeProgramu() {
    const std::string Pid = W.Scalar(
        "select pid from pg_stat_activity where datname = current_database() and pid <> pg_backend_pid()"
        " and state like 'idle%'");
    ASSERT_FALSE(Pid.empty());
    ASSERT_EQ(W.Scalar("select pg_terminate_backend(" + Pid + ", 10000)"), "1");
  }
  void PolaczPonownie() {
    ASSERT_FALSE(B->GetPolaczenieAktywne());
    B->PolaczBezOkna("Test", "ADMIN", true);
    B->DodajWykrytyUpgrade(117, "Partie");
  }
};

// The commit's answer is lost (or the commit is refused), with the link kept
// or dropped by a rollback the driver refuses after it. The server's own
// record of the transaction decides: stored is success and nothing is taken
// back, so a second save stores no second receipt; not stored takes the
// save back and says why, the link lost as the connection's loss.
TEST_F(ZapisBezOdpowiedzi, AFailedCommitIsResolvedByTheServerBeforeAnythingIsTakenBack) {
  struct TPrzypadek {
    const char* Nazwa;
    TZatwierdzenie Zatwierdzenie;
    bool OdmowWycofania;
    bool Zapisany;
    int Kod;  // of the failure the user is told, 0 for none
  };
  const TPrzypadek Przypadki[] = {
      {"answer lost", zBezOdpowiedzi, false, true, 0},
      {"answer and link lost", zBezOdpowiedzi, true, true, 0},
      {"commit refused", zOdmowa, false, false, 409},
      {"commit refused and link lost", zOdmowa, true, false, 1002},
  };
  const std::string Przed = Stan();
  for (const TPrzypadek& P : Przypadki) {
    SCOPED_TRACE(P.Nazwa);
    auto D = Przyjecie();
    Zatwierdzenie = P.Zatwierdzenie;
    OdmowWycofania = P.OdmowWycofania;
    int Kod = 0;
    try {
      D->Zapisz();
    } catch (const EHLVDBError& E) {
      Kod = E.Code;
    } catch (const EMOdbcError& E) {
      Kod = E.ErrorCode;
    }
    Zatwierdzenie = zZwykle;
    OdmowWycofania = false;
    EXPECT_EQ(Kod, P.Kod);
    EXPECT_EQ(WPamieci(D.get()), P.Zapisany ? "1:10:zapisany" : "1:10:nowy");
    EXPECT_EQ(Stan(), P.Zapisany ? "1 1 110.000" : Przed);
    if (!B->GetPolaczenieAktywne()) PolaczPonownie();
    // Saved again, it is stored once.
    D->Zapisz();
    EXPECT_EQ(Stan(), "1 1 110.000");
    EXPECT_EQ(W.Count("select count(*) from Dok where DokId = " + std::to_string(D->GetId())), 1);
    W.Sql->Exec(
        "delete from RozPrtMag; delete from SzczegPrtMag; delete from PrtMag; delete from Partia;"
        " delete from PozDok; delete from Dok; update Istw set StanMag = 100");
  }
}

// A product's save whose commit and then rollback the driver refused (the
// link dropped, 1002, nothing stored): once connected again, the same
// product object counts its codes and saves, as a receipt does. It used to
// raise DT/341, its queries closed with the lost link.
TEST_F(ZapisBezOdpowiedzi, AProductWhoseCommitAndRollbackWereRefusedSavesAgainAfterReconnecting) {
  W.Sql->Exec("insert into Asort (Nazwa) values ('Pieczywo'); update Towar set AsId = (select max(AsId) from Asort)"
              " where TowId = 1; delete from KodDod where TowId = 1");
  auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(M.get());
  T->Wczytaj(1);
  T->SetNazwa("Chleb żytni");
  const int Kody = T->GetIloscKodowDod();
  Zatwierdzenie = zOdmowa;
  OdmowWycofania = true;
  int Kod = 0;
  try {
    T->Zapisz();
  } catch (const EHLVDBError& E) {
    Kod = E.Code;
  }
  Zatwierdzenie = zZwykle;
  OdmowWycofania = false;
  EXPECT_EQ(Kod, 1002);
  EXPECT_EQ(W.Count("select count(*) from Towar where Nazwa = 'Chleb żytni'"), 0);
  PolaczPonownie();
  EXPECT_EQ(T->GetNazwa(), "Chleb żytni");
  EXPECT_EQ(T->GetIloscKodowDod(), Kody);
  EXPECT_EQ(T->Zapisz(), 1);
  EXPECT_EQ(W.Count("select count(*) from Towar where Nazwa = 'Chleb żytni' and TowId = 1"), 1);
}

// The save lost to another transaction and the driver refused its rollback:
// the link is dropped and the user hears that the connection was lost, the
// document whole in memory; once connected again it is saved once.
TEST_F(ZapisBezOdpowiedzi, ARefusedRollbackInTheRepeatKeepsTheDocumentForASaveAfterReconnecting) {
  W.Sql->Exec(
      "create function przegraj() returns trigger language plpgsql as $$begin"
      " raise exception 'could not serialize access' using errcode = '40001'; end$$;"
      "create trigger przegraj before insert on PrtMag for each row execute function przegraj()");
  const std::string Przed = Stan();
  auto D = Przyjecie();
  OdmowWycofania = true;
  int Kod = 0;
  try {
    D->Zapisz();
  } catch (const EHLVDBError& E) {
    Kod = E.Code;
    EXPECT_EQ(E.QelMessage(), "Połączenie nie jest aktywne");
    EXPECT_TRUE(CzyBladPrzejsciowy(E));
  }
  OdmowWycofania = false;
  EXPECT_EQ(Kod, 1002);
  EXPECT_EQ(WPamieci(D.get()), "1:10:nowy");
  EXPECT_EQ(D->GetTypDok(), 2);
  EXPECT_EQ(Stan(), Przed);
  W.Sql->Exec("drop trigger przegraj on PrtMag");
  PolaczPonownie();
  D->Zapisz();
  EXPECT_EQ(Stan(), "1 1 110.000");
}

// The link drops during the commit and no fresh connection can ask the server
// (the session is ended and the database takes no new one): the user hears
// that it is not known whether the document was stored, and the document
// keeps what the save gave it. Once connected again, its next save asks the
// server: a document not stored is stored as new, one stored is not stored
// twice.
TEST_F(ZapisBezOdpowiedzi, ACommitWhoseLinkDroppedIsSettledBeforeTheNextSave) {
  // Only a session of another database may shut this one to new connections.
  hlvtest::OdbcConnection Admin("DSN=" + W.Db.Dsn() + ";Database=postgres;UID=" + W.Db.User());
  auto Polaczenia = [&](bool Wolno) {
    Admin.Exec("alter database \"" + W.Db.Name() + "\" allow_connections " + (Wolno ? "true" : "false"));
  };
  Zerwij = [&] {
    Polaczenia(false);
    ZakonczSesjeProgramu();
  };
  // ASSERT leaves the test: the database takes connections again whatever happens.
  auto Koniec = ScopeExit([&] {
    Zerwij = {};
    Polaczenia(true);
  });
  struct {
    const char* Nazwa;
    TZatwierdzenie Zatwierdzenie;
    bool Zapisany;
  } Przypadki[] = {
      {"link dropped before the commit", zZerwanePrzed, false},
      {"link dropped after the commit", zZerwanePo, true},
  };
  const std::string Przed = Stan();
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Nazwa);
    auto D = Przyjecie();
    Zatwierdzenie = P.Zatwierdzenie;
    int Kod = 0;
    try {
      D->Zapisz();
    } catch (const EHLVDBError& E) {
      Kod = E.Code;
    }
    Polaczenia(true);
    EXPECT_EQ(Kod, 1057);
    EXPECT_EQ(WPamieci(D.get()), "1:10:zapisany");
    EXPECT_EQ(Stan(), P.Zapisany ? "1 1 110.000" : Przed);
    PolaczPonownie();
    D->Zapisz();
    EXPECT_EQ(WPamieci(D.get()), "1:10:zapisany");
    EXPECT_EQ(Stan(), "1 1 110.000");
    EXPECT_EQ(W.Count("select count(*) from Dok where DokId = " + std::to_string(D->GetId())), 1);
    // Nothing is left to settle: the next save is an ordinary one.
    D->Zapisz();
    EXPECT_EQ(Stan(), "1 1 110.000");
    W.Sql->Exec(
        "delete from RozPrtMag; delete from SzczegPrtMag; delete from PrtMag; delete from Partia;"
        " delete from PozDok; delete from Dok; update Istw set StanMag = 100");
  }
}

// The server ends the session just after storing the commit, as a restart or
// an administrator does, and still takes connections: a connection of the
// program's own asks, and the save is told stored; once connected again the
// document is not stored twice.
TEST_F(ZapisBezOdpowiedzi, ACommitWhoseSessionTheServerEndedIsAskedOnAConnectionOfItsOwn) {
  Zerwij = [&] { ZakonczSesjeProgramu(); };
  auto Koniec = ScopeExit([&] { Zerwij = {}; });
  auto D = Przyjecie();
  Zatwierdzenie = zZerwanePo;
  std::string Blad;
  try {
    D->Zapisz();
  } catch (const std::exception& E) {
    Blad = E.what();
  }
  EXPECT_EQ(Blad, "");
  EXPECT_EQ(WPamieci(D.get()), "1:10:zapisany");
  EXPECT_EQ(Stan(), "1 1 110.000");
  if (!B->GetPolaczenieAktywne()) PolaczPonownie();
  D->Zapisz();
  EXPECT_EQ(Stan(), "1 1 110.000");
  EXPECT_EQ(W.Count("select count(*) from Dok where DokId = " + std::to_string(D->GetId())), 1);
}

// The link is lost as the commit is sent and the server keeps the session
// idle in its transaction, as it does until its keepalives find the link
// gone. The program ends its own orphaned session rather than wait for the
// server: the save hears at once that it was not stored and the link lost,
// no session is left idle in a transaction, and once connected again the
// document is saved once.
TEST_F(ZapisBezOdpowiedzi, ACommitWhoseSessionOutlivedItsLinkIsEndedNotWaitedFor) {
  const std::string Przed = Stan();
  auto D = Przyjecie();
  Zatwierdzenie = zOsierocone;
  int Kod = 0;
  try {
    D->Zapisz();
  } catch (const EHLVDBError& E) {
    Kod = E.Code;
  }
  EXPECT_EQ(Kod, 1002);
  EXPECT_EQ(WPamieci(D.get()), "1:10:nowy");
  EXPECT_EQ(Stan(), Przed);
  const std::string Bezczynne =
      "select count(*) from pg_stat_activity where datname = current_database()"
      " and state like 'idle in transaction%'";
  hlvtest::WaitUntil([&] { return W.Scalar(Bezczynne) == "0"; });
  EXPECT_EQ(W.Scalar(Bezczynne), "0");
  PolaczPonownie();
  D->Zapisz();
  EXPECT_EQ(Stan(), "1 1 110.000");
  EXPECT_EQ(W.Count("select count(*) from Dok where DokId = " + std::to_string(D->GetId())), 1);
}

// An unknown commit of this database whose own session is still at work
// (here waiting for a lock another session holds), which the program does not
// end, holds later saves, which are told that it is that commit's outcome
// they wait for, not their own; once it ends they are stored. One of another
// database holds nothing here, nor is it taken back: it waits for that
// database.
TEST_F(ZapisBezOdpowiedzi, AnUnknownCommitHoldsSavesOfItsOwnDatabaseOnlySayingWhy) {
  std::vector<std::string> Cofniete;
  auto Nierozstrzygnieta = [&](THLVBazaDanych::TNierozstrzygnieta N) {
    N.Cofniecia.push_back([&Cofniete, Klucz = N.Znacznik.Klucz] { Cofniete.push_back(Klucz); });
    B->GetNierozstrzygniete().push_back(std::move(N));
  };
  hlvtest::OpenTransaction Inna(W.Db.ConnectString(), "insert into Magazyn (MagId, Nazwa) values (2, 'M2')");
  // One that fits in an integer, as a key may.
  auto N = hlvtest::OznaczZapis(Inna, "7310");
  ASSERT_EQ(N.Baza, B->GetBazaSesji());
  THLVBazaDanych::TNierozstrzygnieta InnejBazy;
  InnejBazy.Znacznik = {"1", "00"};
  InnejBazy.Pid = "0";
  InnejBazy.Baza = "0/0";
  Nierozstrzygnieta(InnejBazy);
  Nierozstrzygnieta(N);
  hlvtest::OdbcConnection Blokujaca(W.Db.ConnectString());
  Blokujaca.Exec("select pg_advisory_lock(7399)");
  std::thread Praca([&] { Inna.Exec("select pg_advisory_lock(7399)"); });
  EXPECT_TRUE(hlvtest::WaitUntil(
      [&] { return W.Scalar("select count(*) from pg_locks where not granted and pid = " + N.Pid) == "1"; }));
  SetSleepFunction([](uint32_t) {});
  const std::string Przed = Stan();
  auto D = Przyjecie();
  EXPECT_EQ(hlvtest::KodBledu([&] { D->Zapisz(); }), 1058);
  EXPECT_EQ(Stan(), Przed);
  Blokujaca.Exec("select pg_advisory_unlock(7399)");
  Praca.join();
  Inna.Commit();
  D->Zapisz();
  EXPECT_EQ(Stan(), "1 1 110.000");
  ASSERT_EQ(B->GetNierozstrzygniete().size(), 1u);
  EXPECT_EQ(B->GetNierozstrzygniete().front().Baza, "0/0");
  EXPECT_TRUE(Cofniete.empty());
}

}  // namespace
