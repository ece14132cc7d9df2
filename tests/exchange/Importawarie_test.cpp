// Nothing lost and nothing stored twice when the services fail in the middle
// of an import: the FTP server stopped during a fetch, the database session
// ended from a second connection during a file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <latch>
#include <mutex>
#include <random>
#include <thread>

#include "backoffice/db/Uhlvblok.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvklucz.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/framework/Uhlvmod.h"
#include "exchange/Import.h"
#include "exchange/Wymiana.h"
#include "exchange/Xmlfimp.h"
#include "library/core/Ucstfile.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/data/Qellink.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SyncObjs.h"
#include "tests/exchange/ImportTestUtil.h"
#include "tests/platform/net/NetTestServers.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

using hlvtest::PlikZamowien;
using hlvtest::Zamowienie;

class AwarieImportu : public ::testing::Test, public hlvtest::SwiatImportu {
 protected:
  // Each shop order id and each customer's shop id stored exactly once.
  void RazKazde(int Zamowien) {
    EXPECT_EQ(W.Scalar("select count(*) || '/' || count(distinct Tekst) from TekstDok where Znaczenie = 16"),
              std::to_string(Zamowien) + "/" + std::to_string(Zamowien));
    EXPECT_EQ(W.Scalar("select count(*) || '/' || count(distinct Tekst) from KontrOpis where Znaczenie = 78"),
              std::to_string(Zamowien) + "/" + std::to_string(Zamowien));
    // No half order: every one has its two lines, their lot rows and its texts.
    EXPECT_EQ(W.Count("select count(*) from Dok D where (select count(*) from PozDok P where P.DokId = D.DokId) <> 2 "
                      "or (select count(*) from Partia P where P.DokId = D.DokId) <> 2 or not exists (select 1 from "
                      "TekstDok T where T.DokId = D.DokId and T.Znaczenie = 96)"),
              0);
  }
  // A copy of the program on the world's database, connected and started
  // as the program does it, importing from the folder given.
  void UruchomKopie(WymianaDanych& Kopia, const std::string& Katalog) {
    EXPECT_TRUE(Kopia.Polacz("7.3.117.371", "Test", "ADMIN"));
    SkIntHLVKonfig* C = Kopia.Konfig();
    C->KatImportu = Katalog;
    C->NrSklepuFirmy = 1;
    C->NrSeryjnyBazy = "SKLEP-1";
    C->PolskieZnaki = kpzWindows;
    EXPECT_TRUE(Kopia.Inicjuj());
  }
  // The import run by a copy of the program on a connection of its own, in
  // a child process that SIGKILL ends at the first logged line zabij names;
  // back once the killed session's import lock is gone.
  void ZabityPrzy(const std::function<bool(const std::string&)>& zabij,
                  const std::function<void(SkIntHLVKonfig&)>& ustaw) {
    const pid_t Program = fork();
    if (Program == 0) {
      WymianaDanych Kopia(nullptr);
      Kopia.UstawLog([&](const std::string& T, int) {
        if (zabij(T)) kill(getpid(), SIGKILL);
      });
      if (!Kopia.Polacz("7.3.117.371", "Test", "ADMIN")) _exit(2);
      SkIntHLVKonfig* C = Kopia.Konfig();
      C->KatImportu = KatImportu;
      C->NrSklepuFirmy = 1;
      C->NrSeryjnyBazy = "SKLEP-1";
      C->PolskieZnaki = kpzWindows;
      ustaw(*C);
      if (!Kopia.Inicjuj()) _exit(3);
      try {
        Kopia.Importuj();
      } catch (...) {
        _exit(4);
      }
      _exit(5);
    }
    ASSERT_GT(Program, 0);
    int Status = 0;
    ASSERT_EQ(waitpid(Program, &Status, 0), Program);
    ASSERT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGKILL) << Status;
    // Another database of the shared server holds an advisory lock the while,
    // of the import's own key where that is free there: no lock of this
    // import's. Tried key after key, so that no other user of the server can
    // hold the test up.
    hlvtest::OdbcConnection Obca(WInnejBazie());
    for (long long Klucz = std::stoll(KluczBlokadyImportu); Obca.Scalar(
             "select case when pg_try_advisory_lock(" + std::to_string(Klucz) + ") then 1 else 0 end") != "1";
         ++Klucz) {
    }
    // Its session, and the import lock with it, goes with the killed program.
    EXPECT_TRUE(hlvtest::WaitUntil([&] {
      return W.Count(std::string("select count(*) from pg_locks where locktype = 'advisory' and ") +
                     hlvtest::InOwnDatabase) == 0;
    }));
  }
  // A connection to another database of the shared server.
  std::string WInnejBazie() const { return "DSN=" + W.Db.Dsn() + ";Database=postgres;UID=" + W.Db.User(); }
  // The import's own folder of fetched files, in the import folder.
  const std::string Pobrane = ".Hlv2www_ftp_imp_dok_0001";
  static std::string Zamowienia(int Od, int Do) {
    std::string Z;
    for (int i = Od; i <= Do; ++i)
      Z += Zamowienie(std::to_string(i), "KL-" + std::to_string(i), {"1:1:3.936", "3:2:3.1395"});
    return Z;
  }
};

TEST_F(AwarieImportu, AFetchCutByTheFtpServerLosesNoFileAndTheNextRunFetchesTheRest) {
  hlvtest::TempDir Korzen;
  // Three files of about 0.6 MB each; the throttled server moves 256 KB/s.
  for (int i = 1; i <= 3; ++i) {
    std::ofstream F(Korzen.Path() + "/imp_dok_0001_" + std::to_string(i) + ".xml", std::ios::binary);
    F << "<!-- " << std::string(600 * 1024, 'w') << " -->\r\n"
      << PlikZamowien(Zamowienia(10 * i, 10 * i + 1));
  }
  K.WyslijNaFTP = true;
  {
    nettest::OwnFtpServer Ftp(Korzen.Path(), true);
    hlvtest::UstawFtp(
        K, {.Host = "127.0.0.1", .Port = Ftp.Port, .User = "u", .Password = "p", .Root = Korzen.Path(), .Log = {}},
        "./");
    // Stopped once one file has arrived whole and the next is on its way.
    std::atomic<bool> Koniec{false};
    std::thread Stop([&] {
      auto Stan = [&](bool& Caly, bool& Czesc) {
        Caly = Czesc = false;
        std::error_code E;
        for (const auto& P : fs::directory_iterator(KatImportu + "/" + Pobrane, E)) {
          const std::string N = P.path().filename().string();
          if (N.rfind("hlv2www_", 0) == 0) Caly = true;
          if (N.rfind(".", 0) == 0 && fs::file_size(P.path(), E) > 64 * 1024) Czesc = true;
        }
      };
      hlvtest::WaitUntil([&] {
        bool Caly, Czesc;
        Stan(Caly, Czesc);
        return Koniec || (Caly && Czesc);
      });
      Ftp.Stop();
    });
    const bool Wynik = Importer()->WykonajImport();
    Koniec = true;
    Stop.join();
    EXPECT_TRUE(Wynik);
  }
  EXPECT_TRUE(Zalogowano("UWAGA! B\xB3\xB9" "d podczas odbierania pliku."));
  EXPECT_EQ(W.Count("select count(*) from Dok"), 2);
  int NaSerwerze = 0;
  for (const auto& P : fs::directory_iterator(Korzen.Path())) NaSerwerze += P.is_regular_file();
  // The file read whole could not be deleted on the stopped server: it is
  // remembered, so that it is not imported again.
  EXPECT_EQ(NaSerwerze, 3);
  EXPECT_EQ(Pliki(), std::vector<std::string>{Pobrane});  // no part of a file left to be read

  nettest::OwnFtpServer Ftp(Korzen.Path());
  K.PortFTP = Ftp.Port;
  Log.clear();
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_TRUE(Zalogowano("Odebrano: 2 plik\xF3w."));
  EXPECT_TRUE(fs::is_empty(Korzen.Path()));
  EXPECT_TRUE(Pliki().empty());
  RazKazde(6);
}

// The system's request to stop (SIGTERM) used to wait for the transfers of
// a run with the FTP server, each file fetched up to three times; it ends
// them, whenever it comes. At a random moment of a run over a slow server
// the run ends telling no fault, and the next run, on a fast line, stores
// every order once, answers none and leaves nothing on the server.
TEST_F(AwarieImportu, AStopRequestAtAnyMomentOfAFetchLosesNothing) {
  CatchStopSignals();
  TakeStopSignal();
  auto Zdjete = ScopeExit([] { TakeStopSignal(); });
  // --gtest_random_seed=N repeats the moments of seed N.
  const int Dany = ::testing::UnitTest::GetInstance()->random_seed();
  const unsigned Ziarno = Dany != 0 ? static_cast<unsigned>(Dany) : std::random_device{}() % 99999 + 1;
  std::printf("seed %u\n", Ziarno);
  std::mt19937 Los(Ziarno);
  SCOPED_TRACE("seed " + std::to_string(Ziarno));
  K.WyslijNaFTP = true;
  for (int Runda = 1; Runda <= 3; ++Runda) {
    hlvtest::TempDir Korzen;
    // About half a second a fetch at the throttled server's 256 KB/s.
    for (int i = 1; i <= 2; ++i) {
      std::ofstream F(Korzen.Path() + "/imp_dok_0001_" + std::to_string(i) + ".xml", std::ios::binary);
      const int Od = 100 * Runda + 10 * i;
      F << "<!-- " << std::string(128 * 1024, 'w') << " -->\r\n" << PlikZamowien(Zamowienia(Od, Od + 1));
    }
    const int Moment = std::uniform_int_distribution<int>(0, 4000)(Los);
    SCOPED_TRACE("SIGTERM after " + std::to_string(Moment) + " ms");
    Log.clear();
    {
      nettest::OwnFtpServer Ftp(Korzen.Path(), true);
      hlvtest::UstawFtp(
          K, {.Host = "127.0.0.1", .Port = Ftp.Port, .User = "u", .Password = "p", .Root = Korzen.Path(), .Log = {}},
          "./");
      std::mutex M;
      std::condition_variable Cv;
      bool Koniec = false;
      std::thread Stop([&] {
        std::unique_lock<std::mutex> Blokada(M);
        if (!Cv.wait_for(Blokada, std::chrono::milliseconds(Moment), [&] { return Koniec; })) kill(getpid(), SIGTERM);
      });
      EXPECT_NO_THROW(Importer()->WykonajImport());
      {
        std::lock_guard<std::mutex> Blokada(M);
        Koniec = true;
      }
      Cv.notify_all();
      Stop.join();
    }
    TakeStopSignal();
    for (const std::string& T : Log) EXPECT_EQ(T.find("UWAGA"), std::string::npos) << T;
    nettest::OwnFtpServer Ftp(Korzen.Path());
    K.PortFTP = Ftp.Port;
    Log.clear();
    ASSERT_NO_THROW(Importer()->WykonajImport());
    EXPECT_TRUE(fs::is_empty(Korzen.Path()));
    EXPECT_TRUE(Pliki().empty());
    RazKazde(4 * Runda);
  }
}

// The program stopped (killed, or ended by a signal it had no handler for)
// after storing a file's orders and before deleting the file on the FTP
// server used to fetch and read it again at the next run: an order the back
// office had saved since was then refused to the shop as already stored,
// though it was. The copies it had fetched lay in the import folder and were
// read as the shop's own files: one of a file still being uploaded was set
// aside and sent back as refused, while its orders were stored. A file is
// written down as read as soon as it is read, and fetched into a folder of
// the import's own; a stop at any step loses nothing and answers nothing.
TEST_F(AwarieImportu, AProgramKilledAtAnyStepOfAnImportLosesNothingAndAnswersNothing) {
  const hlvtest::FtpServer Ftp = hlvtest::TestFtpServer();
  struct Przypadek {
    const char* Co;
    std::function<bool(const std::string&)> Zabij;  // at this line of its log
    // The first file read whole before: the back office then saves one of
    // its orders before the restart.
    bool PlikWczytany;
  };
  int Klienci = 0;
  const Przypadek Przypadki[] = {
      {"after the fetch", [](const std::string& T) { return T.rfind("Odebrano: ", 0) == 0; }, false},
      {"in the middle of the first file",
       [&](const std::string& T) { return T.rfind("Zapisano nowego kontrahenta", 0) == 0 && ++Klienci == 2; }, false},
      {"after the first file was read whole",
       [](const std::string& T) {
         return T.rfind("Zako\xF1" "czono import pliku: ", 0) == 0 && T.find("imp_dok_0001_a.xml") != std::string::npos;
       },
       true},
  };
  int N = 0;
  for (const Przypadek& P : Przypadki) {
    SCOPED_TRACE(P.Co);
    const int Od = 10 * N++;
    const std::string Folder = "import_zabity_" + std::to_string(N) + "_" + std::to_string(getpid());
    const fs::path Zdalny = fs::path(Ftp.Root) / Folder;
    fs::remove_all(Zdalny);
    fs::create_directories(Zdalny);
    auto NaFtp = [&](SkIntHLVKonfig& C) {
      C.WyslijNaFTP = true;
      hlvtest::UstawFtp(C, Ftp, Folder);
    };
    NaFtp(K);
    std::ofstream(Zdalny / "imp_dok_0001_a.xml", std::ios::binary) << PlikZamowien(Zamowienia(Od + 1, Od + 5));
    // The shop is still uploading the second file.
    const std::string Drugi = PlikZamowien(Zamowienia(Od + 6, Od + 10));
    std::ofstream Wysylany(Zdalny / "imp_dok_0001_b.xml", std::ios::binary);
    Wysylany << Drugi.substr(0, Drugi.size() / 2) << std::flush;

    // The program, on a connection of its own, killed at its step.
    ZabityPrzy([&](const std::string& T) { return P.Zabij(T); }, NaFtp);
    if (HasFatalFailure()) return;
    if (P.PlikWczytany) {
      EXPECT_EQ(W.Count("select count(*) from Dok"), Od + 5);
    }

    // The back office saves one of the stored orders; the shop finishes its upload.
    if (P.PlikWczytany) {
      W.Sql->Exec("update Dok set Zmiana = Zmiana + interval '1 minute' where DokId = (select DokId from TekstDok "
                  "where Znaczenie = 16 and Tekst = '" + std::to_string(Od + 1) + "')");
    }
    Wysylany << Drugi.substr(Drugi.size() / 2);
    Wysylany.close();

    // Restarted a minute later.
    Minuty += 1;
    Log.clear();
    ASSERT_TRUE(Importer()->WykonajImport());
    RazKazde(Od + 10);
    EXPECT_FALSE(Zalogowano("istnieje ju\xBF w bazie"));
    if (P.PlikWczytany) {
      for (const std::string& L : Log)
        EXPECT_FALSE(L.rfind("Rozpoczynam import pliku: ", 0) == 0 && L.find("imp_dok_0001_a.xml") != std::string::npos)
            << L;
    }
    EXPECT_EQ(Pliki(), std::vector<std::string>{});  // no reject file, no copy
    EXPECT_TRUE(fs::is_empty(Zdalny));
    fs::remove_all(Zdalny);
  }
}

// A kill between answering the shop and writing that down used to answer
// twice: two reject files and two archive copies for one refused order, two
// err_ answers for one damaged file. What goes to the shop is written down
// before it goes, and a restart sends what is left, once.
TEST_F(AwarieImportu, AProgramKilledAroundAnAnswerSendsItOnceAndLosesNone) {
  const hlvtest::FtpServer Ftp = hlvtest::TestFtpServer();
  const std::string Zepsuty = "<dane><dokumenty_zamowien></dokumenty_zamowien>\r\n<x></dane>\r\n";
  struct Przypadek {
    const char* Co;
    bool Ftp;  // the file on the server; in the import folder else
    bool Zip;
    std::string Linia;  // the log line the program is killed at
  };
  const Przypadek Przypadki[] = {
      {"a reject file sent", false, false, "Zapisano plik odrzuconych"},
      {"an archive copy made", false, false, "Skopiowano plik importu"},
      {"a zipped file's reject file sent", false, true, "Zapisano plik odrzuconych"},
      {"a zipped file archived", false, true, "Skopiowano plik importu"},
      {"a fetched file's reject file sent", true, false, "Zapisano plik odrzuconych"},
      {"a damaged server file answered", true, false, "Plik imp_dok_0001_a.xml pobrany z serwera ftp nie zmienia"},
  };
  int N = 0;
  for (const Przypadek& P : Przypadki) {
    SCOPED_TRACE(P.Co);
    ++N;
    const bool Uszkodzony = std::string(P.Linia).rfind("Plik ", 0) == 0;
    const std::string Folder = "import_odpowiedz_" + std::to_string(N) + "_" + std::to_string(getpid());
    const fs::path Zdalny = fs::path(Ftp.Root) / Folder;
    fs::remove_all(Zdalny);
    fs::create_directories(Zdalny);
    auto Ustaw = [&](SkIntHLVKonfig& C) {
      C.WyslijNaFTP = P.Ftp;
      hlvtest::UstawFtp(C, Ftp, Folder);
      C.ZipImport = P.Zip;
      C.ZipDir = "/usr/bin";
      C.KopiaDoArchiwum = true;
      C.KatArchiwum = KatArchiwum;
    };
    Ustaw(K);
    // One order stored, one refused (unknown warehouse); or a damaged file.
    std::string Z = Zamowienie(std::to_string(100 * N + 2), "KL-" + std::to_string(100 * N + 2), {"1:1:3.936"});
    Z.replace(Z.find("<magazyn_id>1"), 13, "<magazyn_id>7");
    const std::string Tresc = Uszkodzony ? Zepsuty : PlikZamowien(Zamowienia(100 * N + 1, 100 * N + 1) + Z);
    const fs::path Gdzie = P.Ftp ? Zdalny : fs::path(KatImportu);
    if (P.Zip) {
      const fs::path Robocze = fs::path(Katalogi.Path()) / "pakowanie";
      fs::remove_all(Robocze);
      fs::create_directories(Robocze);
      std::ofstream(Robocze / "imp_dok_0001_a.xml", std::ios::binary) << Tresc;
      ASSERT_EQ(std::system(("cd " + Robocze.string() + " && 7z a -tzip " + (Gdzie / "imp_dok_0001_a.zip").string() +
                             " imp_dok_0001_a.xml >/dev/null").c_str()), 0);
    } else {
      std::ofstream(Gdzie / "imp_dok_0001_a.xml", std::ios::binary) << Tresc;
    }
    // A damaged file is answered once its bytes stood half an hour.
    const double Od = Minuty;
    if (Uszkodzony) {
      Log.clear();
      Importer()->WykonajImport();
      ASSERT_FALSE(Jest("err_imp_dok_0001_a.xml"));
      Minuty = Od + 31;
    }

    ZabityPrzy([&](const std::string& T) { return T.rfind(P.Linia, 0) == 0; }, Ustaw);
    if (HasFatalFailure()) return;

    Minuty = Od + 32;
    Log.clear();
    Importer()->WykonajImport();
    Log.clear();
    Importer()->WykonajImport();
    // One answer, and for a file read, one archive copy.
    EXPECT_EQ(Pliki(), std::vector<std::string>{"err_imp_dok_0001_a.xml"});
    if (Uszkodzony) {
      EXPECT_EQ(Odczytaj("err_imp_dok_0001_a.xml"), Zepsuty);
      EXPECT_EQ(ReadFileBytes((Zdalny / "hlv2www_err_imp_dok_0001_a.xml").string()), Zepsuty);
    } else {
      EXPECT_NE(Odczytaj("err_imp_dok_0001_a.xml").find("<dok_id>" + std::to_string(100 * N + 2) + "</dok_id>"),
                std::string::npos);
      std::vector<std::string> Kopie;
      for (const auto& E : fs::directory_iterator(KatArchiwum)) Kopie.push_back(E.path().filename().string());
      EXPECT_EQ(Kopie, std::vector<std::string>{P.Zip ? "imp_dok_0001_a.zip_arch" : "imp_dok_0001_a.xml_arch"});
      EXPECT_EQ(W.Count("select count(*) from TekstDok where Znaczenie = 16 and Tekst = '" +
                        std::to_string(100 * N + 1) + "'"), 1);
      EXPECT_TRUE(fs::is_empty(Zdalny));
    }
    fs::remove(KatImportu + "/err_imp_dok_0001_a.xml");
    for (const auto& E : fs::directory_iterator(KatArchiwum)) fs::remove(E.path());
    fs::remove_all(Zdalny);
  }
}

// An archive's files used to go into the import folder before the archive
// was written down as read: a kill between the two unpacked it again at the
// restart, and its refused order was answered twice. The unpacked files stay
// beside the archive until it is written down; a restart moves them once.
TEST_F(AwarieImportu, AProgramKilledWhileAnArchiveIsUnpackedReadsItsFilesOnce) {
  const fs::path Robocze = fs::path(Katalogi.Path()) / "pakowanie";
  fs::create_directories(Robocze);
  std::string Z = Zamowienie("2", "KL-2", {"1:1:3.936"});
  Z.replace(Z.find("<magazyn_id>1"), 13, "<magazyn_id>7");  // refused: unknown warehouse
  std::ofstream(Robocze / "imp_dok_0001_a.xml", std::ios::binary) << PlikZamowien(Zamowienia(1, 1) + Z);
  ASSERT_EQ(std::system(("cd " + Robocze.string() + " && 7z a -tzip " + KatImportu + "/imp_dok_0001_a.zip" +
                         " imp_dok_0001_a.xml >/dev/null").c_str()), 0);
  // The archive copy fails, and says so, between the unpacking and the record.
  auto Ustaw = [&](SkIntHLVKonfig& C) {
    C.ZipImport = true;
    C.ZipDir = "/usr/bin";
    C.KopiaDoArchiwum = true;
    C.KatArchiwum = KatArchiwum + "/brak";
  };
  Ustaw(K);
  ZabityPrzy([](const std::string& T) { return T.rfind("UWAGA: Problem z kopiowaniem pliku importu", 0) == 0; }, Ustaw);
  if (HasFatalFailure()) return;
  Log.clear();
  Importer()->WykonajImport();
  Log.clear();
  Importer()->WykonajImport();
  // One answer; the archive, not copied, kept out of the import's way.
  EXPECT_EQ(Pliki(), (std::vector<std::string>{"err_imp_dok_0001_a.xml", "imp_dok_0001_a.zip_arch"}));
  RazKazde(1);
}

// A session of another database holding an advisory lock, of the commonest
// key or of the import's own, used to hold up the wait for a killed import's
// lock until the test's time-out: the stand-in for a foreign lock queued
// behind it.
TEST_F(AwarieImportu, AKilledImportIsWaitedForWhateverLocksOtherDatabasesHold) {
  hlvtest::OdbcConnection Inna(WInnejBazie());
  // Taken here, or held already by another session: another's either way.
  for (const char* Klucz : {"1", KluczBlokadyImportu})
    Inna.Scalar(std::string("select pg_try_advisory_lock(") + Klucz + ")");
  Zapisz("imp_dok_0001_a.xml", PlikZamowien(Zamowienia(1, 1)));
  ZabityPrzy([](const std::string&) { return true; }, [](SkIntHLVKonfig&) {});
  if (HasFatalFailure()) return;
  EXPECT_TRUE(Importer()->WykonajImport());
  RazKazde(1);
}

// The reject file of a read that a kill cut before it was written down used
// to stay and go out with the next read of the file, which refused nothing:
// the shop heard of a refusal of an order that was stored.
TEST_F(AwarieImportu, AnAnswerOfAReadCutByAKillIsNotSentWithTheNextRead) {
  std::string Z = Zamowienie("2", "KL-2", {"1:1:3.936"});
  Z.replace(Z.find("<magazyn_id>1"), 13, "<magazyn_id>7");  // refused: unknown warehouse
  Zapisz("imp_dok_0001_a.xml", PlikZamowien(Zamowienia(1, 1) + Z));
  auto Ustaw = [&](SkIntHLVKonfig& C) {
    C.KopiaDoArchiwum = true;
    C.KatArchiwum = KatArchiwum + "/brak";
  };
  Ustaw(K);
  ZabityPrzy([](const std::string& T) { return T.rfind("UWAGA: Problem z kopiowaniem pliku importu", 0) == 0; }, Ustaw);
  if (HasFatalFailure()) return;
  // The warehouse is made before the restart: the order now stores.
  W.Sql->Exec("insert into Magazyn (MagId, Nazwa) values (7, 'M7')");
  Log.clear();
  Importer()->WykonajImport();
  EXPECT_EQ(Pliki(), std::vector<std::string>{"imp_dok_0001_a.xml_arch"});
  EXPECT_EQ(W.Scalar("select string_agg(Tekst, ',' order by Tekst) from TekstDok where Znaczenie = 16"), "1,2");
}

// The controller's import run over the world's database, as the program
// makes it; the session is ended from the check connection when the test's
// trigger fires.
class PrzerwanaSesja : public AwarieImportu {
 protected:
  PrzerwanaSesja() {
    Wymiana.UstawLog([this](const std::string& T, int) {
      Log.push_back(T);
      if (Wyzwalacz && Wyzwalacz(T)) Zakoncz();
    });
    UruchomKopie(Wymiana, KatImportu);
  }
  void Zakoncz() {
    TZapytanieSlownika Q(Wymiana.Baza(), true);
    Q.Otworz("select pg_backend_pid() as Pid");
    const std::string Pid = Q.Pole("Pid")->GetAsString();
    Q.Zamknij();
    W.Sql->Exec("select pg_terminate_backend(" + Pid + ")");
    Wyzwalacz = nullptr;
  }
  WymianaDanych Wymiana{nullptr};
  std::function<bool(const std::string&)> Wyzwalacz;
};

TEST_F(PrzerwanaSesja, AnOrderCutAfterItsCustomerIsStoredOnceByTheNextRun) {
  Zapisz("imp_dok_0001_a.xml", PlikZamowien(Zamowienia(1, 5)));
  int Klienci = 0;
  Wyzwalacz = [&](const std::string& T) { return T.rfind("Zapisano nowego kontrahenta", 0) == 0 && ++Klienci == 3; };
  EXPECT_ANY_THROW(Wymiana.Importuj());
  EXPECT_TRUE(Zalogowano("Problem z importem dokumentu z pliku "));
  EXPECT_TRUE(Przejety("imp_dok_0001_a.xml"));
  EXPECT_EQ(W.Count("select count(*) from Dok"), 2);
  EXPECT_EQ(W.Count("select count(*) from Kontrahent"), 3);

  Log.clear();
  ASSERT_TRUE(Wymiana.Importuj());
  RazKazde(5);
  // The two stored before are found again and passed over: the shop gets no
  // reject file for orders that are in.
  EXPECT_TRUE(Pliki().empty());
  EXPECT_TRUE(Zalogowano("Pomini\xEAto dokument\xF3w zapisanych ju\xBF w bazie: 2."));
  EXPECT_TRUE(Zalogowano("Zmieniono dane kontrahenta o id: "));
}

TEST_F(PrzerwanaSesja, AnOrderCutInTheMiddleOfItsSaveLeavesNothingOfItself) {
  Zapisz("imp_dok_0001_a.xml", PlikZamowien(Zamowienia(1, 5)));
  // Ended while the third document's lot rows are being written.
  int Zapisy = 0;
  auto Poprzedni = Wymiana.Baza()->GetBaza()->OnQuery;
  Wymiana.Baza()->GetBaza()->OnQuery = [&](TMCustomDBLink* S, std::string& T, TMParams* P, TMQueryContext K,
                                      const Exception* E) {
    if (K == mqcBeforeExecSQL && T.rfind("insert into Partia", 0) == 0 && ++Zapisy == 3) Zakoncz();
    if (Poprzedni) Poprzedni(S, T, P, K, E);
  };
  EXPECT_ANY_THROW(Wymiana.Importuj());
  EXPECT_TRUE(Przejety("imp_dok_0001_a.xml"));
  EXPECT_EQ(W.Count("select count(*) from Dok"), 2);
  EXPECT_EQ(W.Count("select count(*) from PozDok"), 4);
  EXPECT_EQ(W.Count("select count(*) from TekstDok"), W.Count("select count(*) from TekstDok where DokId in (select "
                                                              "DokId from Dok)"));

  Log.clear();
  ASSERT_TRUE(Wymiana.Importuj());
  RazKazde(5);
  EXPECT_TRUE(Pliki().empty());
}

// A busy server used to have every order after its first error refused
// into the shop's reject file, never to be tried again: only a lost link or
// a lost race stopped the run. A condition of the server stops the run and
// keeps the file, whose next run stores the rest once; an order is refused
// only for a fault of its own data. The faults are raised by a trigger of
// the server with the state given, from the third order's save on.
TEST_F(AwarieImportu, AServerConditionStopsTheRunAndKeepsTheFileAndAnOrdersOwnFaultRefusesIt) {
  W.Sql->Exec("create table Awaria (Stan char(5))");
  W.Sql->Exec("create function awaria() returns trigger language plpgsql as $$declare s char(5); begin "
              "select Stan into s from Awaria; if s is not null then raise exception 'awaria %', s using errcode = s; "
              "end if; return new; end$$");
  W.Sql->Exec("create trigger awaria before insert on Dok for each row execute function awaria()");
  struct Przypadek {
    const char* Stan;
    bool Zatrzymuje;
  } Przypadki[] = {
      {"53200", true},   // out of shared memory (the predicate locks' table full)
      {"53300", true},   // too many connections
      {"57014", true},   // cancelled: a statement time-out
      {"55P03", true},   // a lock not had in time
      {"42501", true},   // a right the program's user lacks
      {"58030", true},   // an input/output error of the server
      {"XX000", true},   // the server's internal error
      {"22003", false},  // a number out of its column's range
      {"23514", false},  // a check of the table
      {"P0001", false},  // a trigger's refusal of the data
  };
  int Od = 0;
  for (const Przypadek& P : Przypadki) {
    SCOPED_TRACE(P.Stan);
    Od += 10;
    const std::string Plik = "imp_dok_0001_" + std::string(P.Stan) + ".xml";
    Zapisz(Plik, PlikZamowien(Zamowienia(Od + 1, Od + 5)));
    int Klienci = 0;
    PoWpisie = [&](const std::string& T) {
      if (T.rfind("Zapisano nowego kontrahenta", 0) == 0 && ++Klienci == 3)
        W.Sql->Exec(std::string("insert into Awaria values ('") + P.Stan + "')");
    };
    auto Zapisanych = [&] {
      return W.Count("select count(*) from TekstDok where Znaczenie = 16 and Tekst::integer between " +
                     std::to_string(Od + 1) + " and " + std::to_string(Od + 5));
    };
    if (P.Zatrzymuje) {
      Log.clear();
      ASSERT_TRUE(Importer()->WykonajImport());
      EXPECT_TRUE(std::any_of(Log.begin(), Log.end(), [&](const std::string& L) {
        return L.find("wstrzymany przez stan serwera bazy danych") != std::string::npos &&
               L.find(std::string("[") + P.Stan + "]") != std::string::npos;
      }));
      EXPECT_TRUE(Przejety(Plik));
      EXPECT_FALSE(Jest("err_" + Plik));
      EXPECT_EQ(Zapisanych(), 2);
      W.Sql->Exec("delete from Awaria");
      ASSERT_TRUE(Importer()->WykonajImport());
      EXPECT_FALSE(Przejety(Plik));
      EXPECT_FALSE(Jest("err_" + Plik));
      EXPECT_EQ(Zapisanych(), 5);
    } else {
      ASSERT_TRUE(Importer()->WykonajImport());
      W.Sql->Exec("delete from Awaria");
      EXPECT_FALSE(Jest(Plik));
      EXPECT_EQ(Zapisanych(), 2);
      const std::string Odrzucone = Odczytaj("err_" + Plik);
      for (int Id = Od + 3; Id <= Od + 5; ++Id)
        EXPECT_NE(Odrzucone.find("<dok_id>" + std::to_string(Id) + "</dok_id>"), std::string::npos) << Odrzucone;
      EXPECT_NE(Odrzucone.find(std::string("[") + P.Stan + "]"), std::string::npos) << Odrzucone;
    }
    PoWpisie = nullptr;
  }
  // Stopped: all five of each file; refused: the two before the fault.
  EXPECT_EQ(W.Scalar("select count(*) || '/' || count(distinct Tekst) from TekstDok where Znaczenie = 16"), "41/41");
}

// A back-office session holding a lock that the save needs, on a database
// whose sessions wait for a lock a short while only: the run stops at the
// first order that cannot have it, the file stays without a reject file, and
// once the lock is let go the next run stores the rest, each order once.
TEST_F(AwarieImportu, ALockNotHadInTimeStopsTheRunAndTheNextRunStoresTheRestOnce) {
  Zapisz("imp_dok_0001_a.xml", PlikZamowien(Zamowienia(1, 5)));
  B->ExecSQL("set lock_timeout to '300ms'");
  std::unique_ptr<hlvtest::OpenTransaction> Sesja;
  int Klienci = 0;
  PoWpisie = [&](const std::string& T) {
    if (T.rfind("Zapisano nowego kontrahenta", 0) == 0 && ++Klienci == 3)
      Sesja = std::make_unique<hlvtest::OpenTransaction>(W.Db.ConnectString(), "lock table Dok in exclusive mode");
  };
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_TRUE(std::any_of(Log.begin(), Log.end(), [](const std::string& L) {
    return L.find("wstrzymany przez stan serwera bazy danych") != std::string::npos &&
           L.find("[55P03]") != std::string::npos;
  }));
  PoWpisie = nullptr;
  EXPECT_EQ(Pliki(), std::vector<std::string>{Pobrane});
  EXPECT_TRUE(Przejety("imp_dok_0001_a.xml"));
  EXPECT_EQ(W.Count("select count(*) from Dok"), 2);
  Sesja->Commit();
  Log.clear();
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_TRUE(Pliki().empty());
  RazKazde(5);
}

// A condition of the server that lasts (here a lock the third order's save
// cannot have, run after run) used to stop every run at its file: the files
// after it waited, and each run logged two lines for each order passed over
// and the error again. The file stops there and the files after it are
// stored; what was passed over is one count; the stop is logged once while
// the condition lasts, and again for another.
TEST_F(AwarieImportu, ALastingServerConditionHoldsBackOnlyItsFileAndIsLoggedOnce) {
  W.Sql->Exec("create table Awaria (Stan char(5))");
  W.Sql->Exec("create function awaria() returns trigger language plpgsql as $$declare s char(5); begin "
              "select Stan into s from Awaria; if s is not null and new.Znaczenie = 16 and new.Tekst = '3' then "
              "raise exception 'awaria %', s using errcode = s; end if; return new; end$$");
  W.Sql->Exec("create trigger awaria before insert on TekstDok for each row execute function awaria()");
  W.Sql->Exec("insert into Awaria values ('55P03')");
  Zapisz("imp_dok_0001_a.xml", PlikZamowien(Zamowienia(1, 5)));
  Zapisz("imp_dok_0001_b.xml", PlikZamowien(Zamowienia(6, 8)));
  auto Ile = [&](const std::string& Fragment) {
    return std::count_if(Log.begin(), Log.end(), [&](const std::string& L) { return L.find(Fragment) != std::string::npos; });
  };
  auto Imp = Importer();
  for (int Bieg = 0; Bieg < 3; ++Bieg) ASSERT_TRUE(Imp->WykonajImport());
  EXPECT_EQ(Pliki(), std::vector<std::string>{".Hlv2www_ftp_imp_dok_0001"});
  EXPECT_TRUE(Przejety("imp_dok_0001_a.xml"));
  EXPECT_FALSE(Przejety("imp_dok_0001_b.xml"));
  EXPECT_EQ(W.Scalar("select string_agg(Tekst, ',' order by Tekst::integer) from TekstDok where Znaczenie = 16"),
            "1,2,6,7,8");
  EXPECT_EQ(Ile("wstrzymany przez stan serwera bazy danych"), 1);
  EXPECT_EQ(Ile("[55P03]"), 1);
  EXPECT_EQ(Ile("Pomini\xEAto dokument\xF3w zapisanych ju\xBF w bazie: 2."), 2);
  EXPECT_EQ(Ile("Znaleziono dokId"), 0);
  EXPECT_EQ(Ile("Problem przy imporcie dokumentu"), 0);
  // Another condition is told.
  W.Sql->Exec("update Awaria set Stan = '57014'");
  ASSERT_TRUE(Imp->WykonajImport());
  EXPECT_EQ(Ile("wstrzymany przez stan serwera bazy danych"), 2);
  EXPECT_EQ(Ile("[57014]"), 1);
  W.Sql->Exec("delete from Awaria");
  ASSERT_TRUE(Imp->WykonajImport());
  EXPECT_TRUE(Pliki().empty());
  RazKazde(8);
}

// The system's request to stop (SIGTERM) used to wait for the whole file:
// minutes for a large one, past a service manager's patience. The file ends
// between two orders and stays; the request is left for the program's event
// loop. The restart, after a back-office save of an order stored before the
// stop, passes that order over: it used to be refused to the shop as
// "istnieje już w bazie" although it was stored and active.
TEST_F(AwarieImportu, AStopRequestEndsTheFileBetweenOrdersAndTheRestartRefusesNothing) {
  CatchStopSignals();
  TakeStopSignal();
  Zapisz("imp_dok_0001_a.xml", PlikZamowien(Zamowienia(1, 5)));
  Zapisz("imp_dok_0001_b.xml", PlikZamowien(Zamowienia(6, 7)));
  int Klienci = 0;
  PoWpisie = [&](const std::string& T) {
    if (T.rfind("Zapisano nowego kontrahenta", 0) == 0 && ++Klienci == 2) ::raise(SIGTERM);
  };
  ASSERT_TRUE(Importer()->WykonajImport());
  PoWpisie = nullptr;
  EXPECT_EQ(TakeStopSignal(), "SIGTERM");
  EXPECT_EQ(W.Scalar("select string_agg(Tekst, ',' order by Tekst::integer) from TekstDok where Znaczenie = 16"), "1,2");
  EXPECT_EQ(Pliki(), std::vector<std::string>{".Hlv2www_ftp_imp_dok_0001"});
  EXPECT_TRUE(Przejety("imp_dok_0001_a.xml"));
  EXPECT_TRUE(Przejety("imp_dok_0001_b.xml"));
  EXPECT_TRUE(Zalogowano("Import przerwany na \xBF\xB9" "danie zako\xF1" "czenia programu przed dokumentem o exDokId: 3."));

  const int Pierwszy = W.Count("select DokId from TekstDok where Znaczenie = 16 and Tekst = '1'");
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  D->Wczytaj(Pierwszy);
  D->SetNrDok("ZAM/ZMIENIONY");
  D->Zapisz();
  Log.clear();
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_TRUE(Pliki().empty());  // no reject file
  EXPECT_TRUE(Zalogowano("Pomini\xEAto dokument\xF3w zapisanych ju\xBF w bazie: 2."));
  RazKazde(7);
}

// The other engines have no server here: their lock is a mark in a row of
// Konfig, in statements plain enough to run on PostgreSQL as well.
// The import's lock is its database session's: a copy whose session died
// mid-run went on with the folder while another copy took the lock and the
// same folder. The folder is the copy's own for the run too.
TEST_F(AwarieImportu, AnImportFolderHeldByAnotherCopyIsLeftAloneWhateverTheDatabaseLock) {
  Zapisz("imp_dok_0001_a.xml", PlikZamowien(Zamowienia(1, 1)));
  {
    fs::create_directory(KatImportu + "/.Hlv2www_ftp_imp_dok_0001");
    const TFileLock InnaKopia(KatImportu + "/.Hlv2www_ftp_imp_dok_0001");
    ASSERT_TRUE(InnaKopia.Held());
    Log.clear();
    EXPECT_FALSE(Importer()->WykonajImport());
    EXPECT_EQ(Log, std::vector<std::string>{"Import pomini\xEAty: z katalogu importu korzysta inna kopia programu."});
    EXPECT_TRUE(Jest("imp_dok_0001_a.xml"));
  }
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_EQ(W.Count("select count(*) from Dok"), 1);
}

TEST_F(AwarieImportu, OnTheOtherEnginesTheLockIsAMarkThatOneCopyAtATimeHolds) {
  const TDateTime T = EncodeDate(2026, 5, 7) + EncodeTime(12, 0, 0, 0);
  const TSqlBlokady Pg = SqlBlokady(BlokadaImportu, rbdPostgreSQL, "x", T);
  EXPECT_TRUE(Pg.Wez.empty());
  EXPECT_EQ(Pg.Sprawdz, "select case when pg_try_advisory_lock(1215591474) then 1 else 0 end as Wzieta");
  EXPECT_EQ(Pg.Zwolnij, "select pg_advisory_unlock(1215591474) as Zwolniona");
  const TSqlBlokady S = SqlBlokady(BlokadaImportu, rbdMSSQLServer, "20260507120000000;1", T);
  const std::string Gdzie = "where ParGrupa = 'SklepInternetowy_Import' and ParNazwa = 'Blokada'";
  EXPECT_EQ(S.Wez, (std::vector<std::string>{
                       "insert into Konfig (ParGrupa, ParNazwa, ParWartosc)\r\nselect 'SklepInternetowy_Import', "
                       "'Blokada', ''\r\nfrom (select count(*) as Ile from Konfig " + Gdzie + ") B\r\nwhere B.Ile = 0",
                       "update Konfig set ParWartosc = '20260507120000000;1'\r\n" + Gdzie +
                           "\r\nand   (ParWartosc is null or ParWartosc = '' or ParWartosc < '20260507110000000')"}));
  EXPECT_EQ(S.Sprawdz, "select count(*) as Wzieta from Konfig " + Gdzie + "\r\nand   ParWartosc = '20260507120000000;1'");
  EXPECT_EQ(S.Zwolnij, "update Konfig set ParWartosc = ''\r\n" + Gdzie + "\r\nand   ParWartosc = '20260507120000000;1'");
  for (THLVRodzajBazyDanych R : {rbdSybaseSQLAny5, rbdSybaseASAny, rbdSybaseASE}) {
    const TSqlBlokady Inny = SqlBlokady(BlokadaImportu, R, "20260507120000000;1", T);
    EXPECT_EQ(Inny.Wez, S.Wez);
    EXPECT_EQ(Inny.Sprawdz, S.Sprawdz);
  }

  auto Minuty = [&](int M) { return T + M / 1440.0; };
  auto Znacznik = [&](int M, int Pid) {
    return TdtTools(Minuty(M)).ToString(fmtDateTimeCompressed) + ";" + std::to_string(Pid);
  };
  auto Wez = [&](int M, int Pid) {
    const TSqlBlokady L = SqlBlokady(BlokadaImportu, rbdMSSQLServer, Znacznik(M, Pid), Minuty(M));
    for (const std::string& P : L.Wez) W.Sql->Exec(P);
    return W.Scalar(L.Sprawdz) == "1";
  };
  auto Zwolnij = [&](int M, int Pid) {
    W.Sql->Exec(SqlBlokady(BlokadaImportu, rbdMSSQLServer, Znacznik(M, Pid), Minuty(M)).Zwolnij);
  };
  EXPECT_TRUE(Wez(0, 1));
  EXPECT_FALSE(Wez(10, 2));  // another copy while the first holds it
  EXPECT_EQ(W.Count("select count(*) from Konfig where ParGrupa = 'SklepInternetowy_Import'"), 1);
  EXPECT_TRUE(Wez(61, 3));   // the first died holding it an hour ago
  Zwolnij(0, 1);             // its late release frees nothing of the third's
  EXPECT_FALSE(Wez(62, 4));
  Zwolnij(61, 3);
  EXPECT_TRUE(Wez(63, 4));
}

// A second copy of the program on the same database, with an import folder
// of its own, started after the world's importer.
class DwieKopie : public AwarieImportu {
 protected:
  DwieKopie() {
    Druga.UstawLog([this](const std::string& T, int) {
      std::lock_guard<std::mutex> Blokada(LogDrugiejMutex);
      LogDrugiej.push_back(T);
    });
    fs::create_directories(KatDrugiej);
    UruchomKopie(Druga, KatDrugiej);
  }
  // One file of orders in both copies' folders.
  void TenSamPlik(int Zamowien) { TenSamPlik(Zamowienia(1, Zamowien)); }
  void TenSamPlik(const std::string& Zamowienia) {
    const std::string P = PlikZamowien(Zamowienia);
    Zapisz("imp_dok_0001_a.xml", P);
    std::ofstream(KatDrugiej + "/imp_dok_0001_a.xml", std::ios::binary) << P;
  }
  // The file stored whole by the second copy's reader, which takes no lock
  // of its own; whether it refused any order.
  bool DrugaZapisujePlik() {
    XmlImport Czytnik(Druga.Konfig(), Druga.Wykazy(), nullptr);
    TMFile Plik(nullptr);
    Plik.SetPath(KatDrugiej + "/imp_dok_0001_a.xml");
    Plik.SetReadOnly(true);
    Plik.Open();
    bool Odrzucone = false;
    Druga.Wykazy()->WczytajBuforTowarow(false, sstTowId);
    EXPECT_TRUE(Czytnik.WczytajPlik(&Plik, Odrzucone));
    return Odrzucone;
  }
  bool ZalogowalaDruga(const std::string& Fragment) {
    return std::any_of(LogDrugiej.begin(), LogDrugiej.end(),
                       [&](const std::string& L) { return L.find(Fragment) != std::string::npos; });
  }
  const std::string KatDrugiej = Katalogi.Path() + "/druga";
  WymianaDanych Druga{nullptr};
  std::vector<std::string> LogDrugiej;
  std::mutex LogDrugiejMutex;
};

// The stored-order check read the stored ids once at the start of each file,
// so a second copy started a few seconds after the first stored again what
// the first had saved since. The import of a database runs in one copy at a
// time: a run that finds another under way is passed over, and its next run
// finds every order stored.
TEST_F(DwieKopie, AnImportStartedWhileAnotherRunsOnTheDatabaseWaitsForItsNextRun) {
  TenSamPlik(5);
  PoWpisie = [this](const std::string& T) {
    if (T.rfind("Zapisano nowego kontrahenta", 0) != 0) return;
    PoWpisie = nullptr;
    Druga.Importuj();
  };
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_TRUE(ZalogowalaDruga("Import pomini\xEAty: na tej bazie danych trwa import innej kopii programu."));
  EXPECT_TRUE(fs::exists(KatDrugiej + "/imp_dok_0001_a.xml"));
  RazKazde(5);

  LogDrugiej.clear();
  ASSERT_TRUE(Druga.Importuj());
  RazKazde(5);
  EXPECT_TRUE(fs::is_empty(KatDrugiej));  // nothing refused
  EXPECT_TRUE(ZalogowalaDruga("Pomini\xEAto dokument\xF3w zapisanych ju\xBF w bazie: 5."));
}

// Whatever the lock keeps out, an order stored by another session since the
// file's ids were read is found again inside the order's own save and passed
// over, not stored a second time.
TEST_F(DwieKopie, AnOrderStoredBySomeoneElseSinceTheFileWasReadIsFoundInsideItsSave) {
  TenSamPlik(5);
  PoWpisie = [this, Raz = false](const std::string& T) mutable {
    if (Raz || T.rfind("Zapisano nowego kontrahenta", 0) != 0) return;
    Raz = true;
    EXPECT_FALSE(DrugaZapisujePlik());
  };
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_EQ(W.Scalar("select count(*) || '/' || count(distinct Tekst) from TekstDok where Znaczenie = 16"), "5/5");
  EXPECT_TRUE(Pliki().empty());  // nothing refused
  EXPECT_TRUE(Zalogowano("Pomini\xEAto dokument\xF3w zapisanych ju\xBF w bazie: 5."));
}

// An order found stored inside its own save is known as stored to its copy
// later in the file, which is refused before its customer is written again.
TEST_F(DwieKopie, AnOrderFoundInsideItsSaveIsKnownToItsCopyLaterInTheFile) {
  TenSamPlik(Zamowienia(1, 2) + Zamowienia(1, 1));
  size_t Od = 0;
  PoWpisie = [this, &Od, Raz = false](const std::string& T) mutable {
    if (Raz || T.rfind("Zapisano nowego kontrahenta", 0) != 0) return;
    Raz = true;
    EXPECT_TRUE(DrugaZapisujePlik());  // its own second copy of order 1
    Od = Log.size();
  };
  ASSERT_TRUE(Importer()->WykonajImport());
  std::vector<std::string> Klienci;
  for (size_t I = Od; I < Log.size(); ++I)
    if (Log[I].find("kontrahenta o id") != std::string::npos) Klienci.push_back(Log[I]);
  EXPECT_EQ(Klienci.size(), 1u);  // order 2's
  EXPECT_TRUE(Zalogowano("Pomini\xEAto dokument\xF3w zapisanych ju\xBF w bazie: 2."));
  EXPECT_TRUE(Zalogowano("UWAGA: Dokument o exDokId: 1 istnieje ju\xBF w bazie"));
  EXPECT_EQ(W.Scalar("select count(*) || '/' || count(distinct Tekst) from TekstDok where Znaczenie = 16"), "2/2");
}

// Two copies on one database over one file, the second started while the
// first is in the middle of it, each on its own thread and connection:
// every order is stored once.
TEST_F(DwieKopie, TwoCopiesImportingOneFileAtOnceStoreEveryOrderOnce) {
  TenSamPlik(300);
  std::latch Start(1);
  int Klienci = 0;
  PoWpisie = [&](const std::string& T) {
    if (T.rfind("Zapisano nowego kontrahenta", 0) == 0 && ++Klienci == 20) Start.count_down();
  };
  auto Bieg = [](const std::function<void()>& Import) {
    try {
      Import();
    } catch (const std::exception&) {
      // A run that lost to the other's transaction stops; its file is read
      // again below.
    }
  };
  std::thread A([&] {
    Bieg([&] { Importer()->WykonajImport(); });
    if (Klienci < 20) Start.count_down();
  });
  std::thread B([&] {
    Start.wait();
    Bieg([&] { Druga.Importuj(); });
  });
  A.join();
  B.join();
  PoWpisie = nullptr;
  ASSERT_TRUE(!Jest("imp_dok_0001_a.xml") || Importer()->WykonajImport());
  ASSERT_TRUE(!fs::exists(KatDrugiej + "/imp_dok_0001_a.xml") || Druga.Importuj());
  EXPECT_EQ(W.Scalar("select count(*) || '/' || count(distinct Tekst) from TekstDok where Znaczenie = 16"), "300/300");
}

}  // namespace
