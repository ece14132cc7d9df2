// Nothing lost and nothing stored twice when the services fail in the middle
// of an import: the FTP server stopped during a fetch, the database session
// ended from a second connection during a file.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "exchange/Import.h"
#include "exchange/Wymiana.h"
#include "library/data/Qellink.h"
#include "tests/exchange/ImportTestUtil.h"
#include "tests/platform/net/NetTestServers.h"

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
  K.HostFTP = "127.0.0.1";
  K.UserFTP = "u";
  K.HasloFTP = "p";
  K.TrybPasywnyFTP = true;
  K.FolderFTP = "./";
  {
    nettest::OwnFtpServer Ftp(Korzen.Path(), true);
    K.PortFTP = Ftp.Port;
    // Stopped once one file has arrived whole and the next is on its way.
    std::atomic<bool> Koniec{false};
    std::thread Stop([&] {
      auto Stan = [&](bool& Caly, bool& Czesc) {
        Caly = Czesc = false;
        std::error_code E;
        for (const auto& P : fs::directory_iterator(KatImportu, E)) {
          const std::string N = P.path().filename().string();
          if (N.rfind("imp_dok_", 0) == 0) Caly = true;
          if (N.rfind(".imp_dok_", 0) == 0 && fs::file_size(P.path(), E) > 64 * 1024) Czesc = true;
        }
      };
      for (int i = 0; i < 2000 && !Koniec; ++i) {
        bool Caly, Czesc;
        Stan(Caly, Czesc);
        if (Caly && Czesc) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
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
  EXPECT_EQ(NaSerwerze, 2);
  EXPECT_TRUE(Pliki().empty());  // no part of a file left to be read

  nettest::OwnFtpServer Ftp(Korzen.Path());
  K.PortFTP = Ftp.Port;
  Log.clear();
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_TRUE(Zalogowano("Odebrano: 2 plik\xF3w."));
  EXPECT_TRUE(fs::is_empty(Korzen.Path()));
  EXPECT_TRUE(Pliki().empty());
  RazKazde(6);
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
    EXPECT_TRUE(Wymiana.Polacz("7.3.117.371", "Test", "ADMIN"));
    SkIntHLVKonfig* C = Wymiana.Konfig();
    C->KatImportu = KatImportu;
    C->NrSklepuFirmy = 1;
    C->NrSeryjnyBazy = "SKLEP-1";
    C->PolskieZnaki = kpzWindows;
    EXPECT_TRUE(Wymiana.Inicjuj());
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
  EXPECT_TRUE(Jest("imp_dok_0001_a.xml"));
  EXPECT_EQ(W.Count("select count(*) from Dok"), 2);
  EXPECT_EQ(W.Count("select count(*) from Kontrahent"), 3);

  Log.clear();
  ASSERT_TRUE(Wymiana.Importuj());
  RazKazde(5);
  // The two stored before are found again and passed over: the shop gets no
  // reject file for orders that are in.
  EXPECT_TRUE(Pliki().empty());
  for (const char* Id : {"1", "2"})
    EXPECT_TRUE(Zalogowano(std::string("Dokument o exDokId: ") + Id + " jest ju\xBF zapisany w bazie")) << Id;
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
  EXPECT_TRUE(Jest("imp_dok_0001_a.xml"));
  EXPECT_EQ(W.Count("select count(*) from Dok"), 2);
  EXPECT_EQ(W.Count("select count(*) from PozDok"), 4);
  EXPECT_EQ(W.Count("select count(*) from TekstDok"), W.Count("select count(*) from TekstDok where DokId in (select "
                                                              "DokId from Dok)"));

  Log.clear();
  ASSERT_TRUE(Wymiana.Importuj());
  RazKazde(5);
  EXPECT_TRUE(Pliki().empty());
}

}  // namespace
