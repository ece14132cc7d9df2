// The import run around the files: the fetch from the real FTP server of the
// test services, real 7z archives, the reject and archive files, and files
// that cannot be read.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "exchange/Dftpbk.h"
#include "exchange/Import.h"
#include "platform/net/IdFTP.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "tests/exchange/ImportTestUtil.h"
#include "tests/platform/net/NetTestServers.h"

namespace fs = std::filesystem;

namespace {

using hlvtest::PlikZamowien;
using hlvtest::Zamowienie;

class CyklImportu : public ::testing::Test, public hlvtest::SwiatImportu {
 protected:
  int Zamowien() { return W.Count("select count(*) from Dok where TypDok = 49"); }
  static std::string Plik(const std::string& Id) { return PlikZamowien(Zamowienie(Id, "KL-" + Id, {"1:1:3.936"})); }
  // Bytes that never read whole, as a file the shop damaged.
  const std::string Zepsuty = "<dane><dokumenty_zamowien></dokumenty_zamowien>\r\n<x></dane>\r\n";
  // An order file's name of the length given, ending in Koniec before ".xml".
  static std::string Nazwa(size_t Dlugosc, char Koniec) {
    return "imp_dok_0001_" + std::string(Dlugosc - 18, 'd') + Koniec + ".xml";
  }
  static void ZapiszDo(const std::string& Sciezka, const std::string& Bajty) {
    std::ofstream F(Sciezka, std::ios::binary);
    F << Bajty;
  }
  // A fresh folder of the test's own on the test FTP server, which the
  // record is set to fetch from as the user named (the server's own user,
  // with its suffix).
  fs::path FolderNaSerwerze(const std::string& Nazwa, const std::string& SufiksUzytkownika = "") {
    const hlvtest::FtpServer Ftp = hlvtest::TestFtpServer();
    const std::string Folder = Nazwa + "_" + std::to_string(getpid());
    const fs::path Zdalny = fs::path(Ftp.Root) / Folder;
    fs::remove_all(Zdalny);
    fs::create_directories(Zdalny);
    K.WyslijNaFTP = true;
    hlvtest::UstawFtp(K, Ftp, Folder);
    K.UserFTP += SufiksUzytkownika;
    FolderFtp = Folder;
    return Zdalny;
  }
  // The files the server sent from the test's folder (its log's RETR lines).
  int Pobrania() {
    std::ifstream L(hlvtest::TestFtpServer().Log);
    int N = 0;
    for (std::string Linia; std::getline(L, Linia);)
      N += Linia.find("RETR ") != std::string::npos && Linia.find("/" + FolderFtp + "/") != std::string::npos;
    return N;
  }
  // The import's own folder of fetched files, in the import folder.
  const std::string Pobrane = ".Hlv2www_ftp_imp_dok_0001";
  std::string FolderFtp;
};

TEST_F(CyklImportu, OrderFilesAreFetchedFromTheFtpServerAsXmlAndAsZipArchives) {
  const fs::path Zdalny = FolderNaSerwerze("import");
  ZapiszDo(Zdalny / "imp_dok_0001_a.xml", Plik("1"));
  ZapiszDo(Zdalny / "imp_dok_0002_b.xml", Plik("2"));  // another firm's
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_EQ(Zamowien(), 1);
  EXPECT_TRUE(Zalogowano("Odebrano: 1 plik\xF3w."));
  EXPECT_FALSE(fs::exists(Zdalny / "imp_dok_0001_a.xml"));
  EXPECT_TRUE(fs::exists(Zdalny / "imp_dok_0002_b.xml"));
  EXPECT_TRUE(Pliki().empty());

  // Zipped: only archives are fetched; they are unpacked by the real 7z into
  // the import folder (here with a blank in its name), copied to the archive
  // and deleted, and an order file already lying there is read too.
  K.KatImportu = KatImportu + "/z odst\xEApem";
  fs::create_directories(Cp1250ToUtf8(K.KatImportu));
  K.ZipImport = true;
  K.ZipDir = "/usr/bin";
  K.KopiaDoArchiwum = true;
  const fs::path Robocze = fs::path(Katalogi.Path()) / "pakowanie";
  fs::create_directories(Robocze);
  ZapiszDo(Robocze / "imp_dok_0001_c.xml", Plik("3"));
  ZapiszDo(Robocze / "imp_dok_0001_d.xml", Plik("4"));
  ASSERT_EQ(std::system(("cd " + Robocze.string() + " && 7z a -tzip " + (Zdalny / "imp_dok_0001_z.zip").string() +
                         " imp_dok_0001_c.xml imp_dok_0001_d.xml >/dev/null")
                            .c_str()),
            0);
  ZapiszDo(Zdalny / "imp_dok_0001_e.xml", Plik("5"));  // not fetched: not an archive
  ZapiszDo(Cp1250ToUtf8(K.KatImportu) + "/imp_dok_0001_f.xml", Plik("6"));
  Log.clear();
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_EQ(Zamowien(), 4);
  EXPECT_TRUE(Zalogowano("Wykryto 1 plik\xF3w do rozpakowania"));
  EXPECT_TRUE(Zalogowano("Wykryto 3 plik\xF3w do zaimportowania."));
  EXPECT_TRUE(fs::exists(Zdalny / "imp_dok_0001_e.xml"));
  EXPECT_TRUE(fs::is_empty(Cp1250ToUtf8(K.KatImportu)));
  std::vector<std::string> Archiwum;
  for (const auto& E : fs::directory_iterator(KatArchiwum)) Archiwum.push_back(E.path().filename().string());
  EXPECT_EQ(Archiwum, std::vector<std::string>{"imp_dok_0001_z.zip_arch"});
  fs::remove_all(Zdalny);
}

// A server that lets the file be fetched but not deleted offers it again at
// every fetch: it is imported once, and its refusal to delete logged once.
TEST_F(CyklImportu, AFileTheServerWillNotDeleteIsImportedOnce) {
  const fs::path Zdalny = FolderNaSerwerze("import_bez_dele", "_nodele");
  const std::string Kasowanie = "Nie powiod\xB3o si\xEA kasowanie pliku: hlv2www_1_imp_dok_0001_a.xml";
  // One order stored, one refused into the reject file.
  ZapiszDo(Zdalny / "imp_dok_0001_a.xml",
           PlikZamowien(Zamowienie("1", "KL-1", {"1:1:3.936"}) +
                        Zamowienie("9", "KL-9", {"1:1:3.936"}, "<do_usuniecia>Y</do_usuniecia>")));
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_EQ(Zamowien(), 1);
  EXPECT_TRUE(fs::exists(Zdalny / "hlv2www_1_imp_dok_0001_a.xml"));
  EXPECT_TRUE(Zalogowano(Kasowanie));
  ASSERT_TRUE(Jest("err_imp_dok_0001_a.xml"));
  fs::remove(KatImportu + "/err_imp_dok_0001_a.xml");  // sent to the shop

  for (int Bieg = 0; Bieg < 2; ++Bieg) {
    SCOPED_TRACE(Bieg);
    Log.clear();
    EXPECT_FALSE(Importer()->WykonajImport());
    EXPECT_EQ(Zamowien(), 1);
    EXPECT_FALSE(Zalogowano(Kasowanie));
    EXPECT_FALSE(Jest("err_imp_dok_0001_a.xml"));
    EXPECT_FALSE(Jest("imp_dok_0001_a.xml"));
  }

  // The shop puts a new file under the same name: it is new, so it is read.
  ZapiszDo(Zdalny / "imp_dok_0001_a.xml", Plik("2"));
  Log.clear();
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_EQ(Zamowien(), 2);
  EXPECT_TRUE(Zalogowano("Nie powiod\xB3o si\xEA kasowanie pliku: hlv2www_2_imp_dok_0001_a.xml"));
  Log.clear();
  EXPECT_FALSE(Importer()->WykonajImport());
  EXPECT_EQ(Zamowien(), 2);

  // Deleted there by someone else (another copy, the shop): forgotten, and
  // not logged as kept on the server.
  for (const auto& E : fs::directory_iterator(Zdalny)) fs::remove(E.path());
  Log.clear();
  EXPECT_FALSE(Importer()->WykonajImport());
  EXPECT_FALSE(Zalogowano("zostaje na serwerze"));
  EXPECT_FALSE(Zalogowano("UWAGA"));
  EXPECT_TRUE(Pliki().empty());
  fs::remove_all(Zdalny);
}

// Before a file read is deleted on the server, its bytes there are checked.
// A check that cannot be made (the server does not tell or send the file, or
// the check's copy does not land here) tells nothing: the file stays written
// down as read and is deleted at a later run. It used to be forgotten, so the
// next run took the server's file for one taken and not read, and read and
// answered it again.
TEST_F(CyklImportu, AFileReadWhoseDeleteCheckCannotBeMadeIsDeletedLaterNotReadAgain) {
  const std::string Wziety = "hlv2www_1_imp_dok_0001_a.xml";
  const fs::path Sprawdzany = fs::path(KatImportu) / Pobrane / ("." + FileNameMark(Wziety) + ".xml");
  fs::path Zdalny;
  struct Przypadek {
    const char* Nazwa;
    std::function<void()> Zepsuj, Napraw;
  };
  const Przypadek Przypadki[] = {
      {"the check's copy cannot land: a folder holds its place, made once the run has cleared what a stopped run left",
       [&] {
         PoWpisie = [&](const std::string& Linia) {
           if (Linia.find("odbieranie plik") != std::string::npos) fs::create_directories(Sprawdzany / "zajete");
         };
       },
       [&] {
         EXPECT_TRUE(Zalogowano("odebranie pliku " + Wziety + " do: " + Sprawdzany.string()));
         fs::remove_all(Sprawdzany);
       }},
      {"the server neither tells nor sends the file: a folder stands under its name",
       [&] {
         fs::rename(Zdalny / Wziety, Zdalny / "schowany");
         fs::create_directory(Zdalny / Wziety);
       },
       [&] {
         fs::remove(Zdalny / Wziety);
         fs::rename(Zdalny / "schowany", Zdalny / Wziety);
       }},
  };
  int Numer = 0;
  for (const Przypadek& P : Przypadki) {
    SCOPED_TRACE(P.Nazwa);
    ++Numer;
    const std::string Id = std::to_string(Numer);
    Zdalny = FolderNaSerwerze("import_sprawdzenie" + Id, "_nodele");
    ZapiszDo(Zdalny / "imp_dok_0001_a.xml",
             PlikZamowien(Zamowienie(Id, "KL-" + Id, {"1:1:3.936"}) +
                          Zamowienie("9" + Id, "KL-9" + Id, {"1:1:3.936"}, "<do_usuniecia>Y</do_usuniecia>")));
    Log.clear();
    ASSERT_TRUE(Importer()->WykonajImport());
    EXPECT_EQ(Zamowien(), Numer);
    ASSERT_TRUE(fs::exists(Zdalny / Wziety));
    ASSERT_TRUE(Jest("err_imp_dok_0001_a.xml"));
    fs::remove(KatImportu + "/err_imp_dok_0001_a.xml");  // sent to the shop

    // Deletes allowed now, but the check cannot be made: the server does not
    // tell that the file stands as read, and its bytes do not come.
    K.UserFTP = hlvtest::TestFtpServer().User + "_noinfo";
    P.Zepsuj();
    Log.clear();
    EXPECT_FALSE(Importer()->WykonajImport());
    PoWpisie = nullptr;
    EXPECT_TRUE(fs::exists(Zdalny / Wziety));
    EXPECT_FALSE(Zalogowano("nie jest ju\xBF plikiem wczytanym"));
    P.Napraw();

    Log.clear();
    Importer()->WykonajImport();
    EXPECT_FALSE(Zalogowano("Rozpoczynam import pliku"));
    EXPECT_FALSE(Zalogowano("UWAGA"));
    // Its work is the delete: not "nothing found".
    EXPECT_FALSE(Zalogowano("Nie znaleziono"));
    EXPECT_EQ(Zamowien(), Numer);
    EXPECT_TRUE(fs::is_empty(Zdalny));
    EXPECT_TRUE(Pliki().empty());
    fs::remove_all(Zdalny);
  }
}

// The record an earlier release left (one line a taken name: read, or left
// unread with its size, time and runs) used to be passed over whole: a file
// that release had read and answered, whose delete it had not done (stopped,
// or refused by the server), was fetched, read and answered again, and the
// copy it kept of a file left unread was read as a taken file and answered
// as damaged at once, though the server's file under that name grew since.
TEST_F(CyklImportu, TheRecordOfTheEarlierReleaseNeitherReadsAFileAgainNorAnswersAStaleCopy) {
  const std::string Odrzucane = PlikZamowien(Zamowienie("9", "KL-9", {"1:1:3.936"}, "<do_usuniecia>Y</do_usuniecia>"));
  for (const char* Uzytkownik : {"", "_nodele"}) {
    SCOPED_TRACE(Uzytkownik);
    const bool BezUsuwania = std::string(Uzytkownik) == "_nodele";
    const fs::path Zdalny = FolderNaSerwerze("import_stary_rejestr", Uzytkownik);
    ZapiszDo(Zdalny / "hlv2www_1_imp_dok_0001_a.xml", Odrzucane);  // read and answered
    ZapiszDo(Zdalny / "hlv2www_1_imp_dok_0001_b.xml", Plik("2"));   // grown since its copy was kept
    const fs::path Wlasny = fs::path(KatImportu) / Pobrane;
    fs::create_directories(Wlasny);
    ZapiszDo(Wlasny / "hlv2www_1_imp_dok_0001_b.xml", Plik("2").substr(0, 40));
    ZapiszDo(Wlasny / "przejete.txt",
             "hlv2www_1_imp_dok_0001_a.xml\twczytany\t-1\t-1\t0\r\n"
             "hlv2www_1_imp_dok_0001_b.xml\tzostawiony\t40\t1700000000\t1\r\n");
    Log.clear();
    Importer()->WykonajImport();
    EXPECT_FALSE(Zalogowano("Rozpoczynam import pliku: " + (Wlasny / "hlv2www_1_imp_dok_0001_a.xml").string()));
    EXPECT_FALSE(Jest("err_imp_dok_0001_a.xml"));
    EXPECT_FALSE(Jest("err_imp_dok_0001_b.xml"));
    EXPECT_EQ(Zamowien(), 1);
    EXPECT_EQ(fs::exists(Zdalny / "hlv2www_1_imp_dok_0001_a.xml"), BezUsuwania);
    EXPECT_EQ(fs::exists(Zdalny / "hlv2www_1_imp_dok_0001_b.xml"), BezUsuwania);
    Log.clear();
    Importer()->WykonajImport();
    EXPECT_FALSE(Zalogowano("Rozpoczynam import pliku"));
    EXPECT_FALSE(Zalogowano("zostaje na serwerze"));
    // Where the server refuses deletes, the record of what to delete stays.
    EXPECT_EQ(Pliki(), BezUsuwania ? std::vector<std::string>{Pobrane} : std::vector<std::string>{});
    EXPECT_EQ(Zamowien(), 1);
    fs::remove_all(Zdalny);
  }
}

// A damaged record (a line cut short, bytes of no line, a state no release
// writes, or no line at all, where the program never leaves the file empty)
// was passed over without a word: what its lines said was lost unseen. The
// lines that read still hold, and the log says once that the record is
// damaged and what that may mean.
TEST_F(CyklImportu, ADamagedRecordIsToldOnceAndItsLinesThatReadStillHold) {
  const std::string Wziety = "hlv2www_L1_imp_dok_0001_a.xml";
  const std::string Dobry =
      "wczytany\t" + Wziety + "\timp_dok_0001_a.xml\t\t10\t-1\t0123456789abcdef\t0\t\t0\t0\t0\t0\r\n";
  struct Przypadek {
    const char* Co;
    std::string Tekst;
  };
  const Przypadek Przypadki[] = {
      {"a line cut short", Dobry + "czeka\tlok:imp_dok_0001_b.xml\timp_dok_0"},
      {"bytes of no line", Dobry + std::string(64, '\0')},
      {"a state no release writes",
       Dobry + "zrobiony\tlok:imp_dok_0001_b.xml\timp_dok_0001_b.xml\t\t10\t-1\t0123456789abcdef\t0\t\t0\t0\t0\t0\r\n"},
      {"no line", ""},
  };
  const fs::path Wlasny = fs::path(KatImportu) / Pobrane;
  int Id = 0;
  for (const Przypadek& P : Przypadki) {
    SCOPED_TRACE(P.Co);
    fs::create_directories(Wlasny);
    // Read by a run before, as the line that reads says: not read again.
    if (!P.Tekst.empty()) ZapiszDo(Wlasny / Wziety, Plik("99"));
    ZapiszDo(Wlasny / "przejete.txt", P.Tekst);
    const int Bylo = Zamowien();
    Log.clear();
    // The run goes on, and so do the next, of this copy or a new one.
    const auto Program = Importer(), Nowy = Importer();
    for (SklIntImporter* Kopia : {Program.get(), Program.get(), Nowy.get()}) {
      Zapisz("imp_dok_0001_c.xml", Plik(std::to_string(++Id)));
      EXPECT_TRUE(Kopia->WykonajImport());
    }
    EXPECT_EQ(std::count_if(Log.begin(), Log.end(),
                            [&](const std::string& L) {
                              return L.rfind("UWAGA! Lista plik\xF3w przej\xEAtych " + (Wlasny / "przejete.txt").string() +
                                                 " jest uszkodzona: ",
                                             0) == 0;
                            }),
              1);
    EXPECT_FALSE(Zalogowano("Rozpoczynam import pliku: " + (Wlasny / Wziety).string()));
    EXPECT_EQ(Zamowien(), Bylo + 3);
    EXPECT_TRUE(Pliki().empty());
  }
}

// A line of the record cut at a tab has the field count of an earlier
// release's form and was read as one without a word: cut after its 8th tab
// (the previous release's 9 fields) or its 11th (12 fields, before the last
// one was added) it lost the flag that keeps a file read whose archive copy
// failed, and that file, its only copy, was deleted. Every release ended
// each line with CR LF and each flag with its digit: a cut line is damage,
// told once, and the file it kept is read again, never deleted unkept; the
// earlier releases' whole lines read as before.
TEST_F(CyklImportu, ARecordLineCutAtATabIsDamageAndNeverDropsTheFlagThatKeepsAFile) {
  K.KopiaDoArchiwum = true;
  K.KatArchiwum = KatImportu + "/brak";  // no such folder: the copy failed
  const std::string Nazwa = "hlv2www_L1_imp_dok_0001_a.xml";
  // Each case's file holds an order of its own, of one size.
  const size_t Rozmiar = Plik("100").size();
  const std::string Poczatek = "wczytany\t" + Nazwa + "\timp_dok_0001_a.xml\t\t" + std::to_string(Rozmiar) +
                               "\t-1\t0123456789abcdef\t0";
  const std::string Caly = Poczatek + "\t\t0\t0\t1\t0";  // kept, of this release
  // Up to and with the n-th tab.
  auto DoTabu = [&](int N) {
    size_t P = 0;
    for (int I = 0; I < N; ++I) P = Caly.find('\t', P) + 1;
    return Caly.substr(0, P);
  };
  const std::string Inny =
      "wczytany\thlv2www_L1_imp_dok_0001_b.xml\timp_dok_0001_b.xml\t\t10\t-1\t0123456789abcdef\t0\t\t0\t0\t0\t0\r\n";
  struct Przypadek {
    std::string Co;
    std::string Tekst;
    bool Uszkodzony;
  };
  std::vector<Przypadek> Przypadki = {
      {"whole, of this release", Caly + "\r\n", false},
      {"whole, of the release before the last field", Caly.substr(0, Caly.size() - 2) + "\r\n", false},
      {"whole, of the previous release", Poczatek + "\t1\r\n", false},
      {"cut before its 12th tab, at the record's end", DoTabu(12).substr(0, DoTabu(12).size() - 1), true},
  };
  for (int N : {8, 11, 12}) {
    Przypadki.push_back({"cut after its " + std::to_string(N) + "th tab, at the record's end", DoTabu(N), true});
    Przypadki.push_back({"cut after its " + std::to_string(N) + "th tab, a line after it", DoTabu(N) + "\r\n" + Inny, true});
  }
  const fs::path Wlasny = fs::path(KatImportu) / Pobrane;
  int Id = 100;
  for (const Przypadek& P : Przypadki) {
    SCOPED_TRACE(P.Co);
    const std::string Bajty = Plik(std::to_string(++Id));
    ASSERT_EQ(Bajty.size(), Rozmiar);
    fs::remove_all(Wlasny);
    fs::create_directories(Wlasny);
    ZapiszDo(Wlasny / Nazwa, Bajty);
    ZapiszDo(Wlasny / "przejete.txt", P.Tekst);
    const int Bylo = Zamowien();
    Log.clear();
    const auto Program = Importer();
    Program->WykonajImport();
    Program->WykonajImport();
    EXPECT_EQ(std::count_if(Log.begin(), Log.end(),
                            [&](const std::string& L) {
                              return L.rfind("UWAGA! Lista plik\xF3w przej\xEAtych " + (Wlasny / "przejete.txt").string() +
                                                 " jest uszkodzona: ",
                                             0) == 0;
                            }),
              P.Uszkodzony ? 1 : 0);
    if (P.Uszkodzony) {
      // Read again (its orders stored once), its copy failing again: kept
      // aside, whole.
      EXPECT_EQ(Zamowien(), Bylo + 1);
      EXPECT_EQ(Odczytaj("imp_dok_0001_a.xml_arch"), Bajty);
      fs::remove(KatImportu + "/imp_dok_0001_a.xml_arch");
    } else {
      EXPECT_FALSE(Zalogowano("Rozpoczynam import pliku"));
      EXPECT_EQ(Zamowien(), Bylo);
      ASSERT_TRUE(fs::exists(Wlasny / Nazwa));
      EXPECT_EQ(ReadFileBytes((Wlasny / Nazwa).string()), Bajty);
    }
    EXPECT_EQ(Pliki(), P.Uszkodzony ? std::vector<std::string>{} : std::vector<std::string>{Pobrane});
  }
}

// A file the shop is still uploading under its name does not read yet. Met
// half-way, it used to be taken and, after a few runs, answered with its
// partial copy as damaged and deleted on the server while the rest was still
// to come; on a server that does not tell SIZE and MDTM every run counted as
// "unchanged". A shop's file is taken only once a fetch of it reads whole,
// and called damaged only after its bytes stood unchanged for half an hour
// of real time, however many runs meet it.
TEST_F(CyklImportu, AnUploadThatPausesForManyRunsIsReadWholeOnceItEnds) {
  struct Serwer {
    const char* Co;
    const char* Uzytkownik;
    bool Mowi;  // tells SIZE and MDTM
  };
  int Bylo = 0;
  for (const Serwer& S : {Serwer{"a server that tells size and time", "", true},
                          Serwer{"a server that answers SIZE and MDTM with 502", "_noinfo", false}}) {
    SCOPED_TRACE(S.Co);
    const fs::path Zdalny = FolderNaSerwerze("import_wysylany", S.Uzytkownik);
    std::string Zamowienia;
    for (int i = Bylo + 1; i <= Bylo + 20; ++i)
      Zamowienia += Zamowienie(std::to_string(i), "KL-" + std::to_string(i), {"1:1:3.936"});
    const std::string Caly = PlikZamowien(Zamowienia);
    const size_t Tercja = Caly.size() / 3;
    const std::string Nieodczytany = "Pliku imp_dok_0001_a.xml pobranego z serwera ftp nie uda\xB3o si\xEA odczyta\xE6";
    std::ofstream Wysylany(Zdalny / "imp_dok_0001_a.xml", std::ios::binary);
    Wysylany << Caly.substr(0, Tercja) << std::flush;
    const double Od = Minuty;
    struct Bieg {
      double Minuty;    // of real time since the upload began
      size_t Wyslane;   // of its thirds by then
      bool Pobrany;     // fetched at this run
      bool Zmieniony;   // logged as not read, being new or changed
    };
    // Paused after its second third for 29 minutes: no run calls it damaged.
    // Bytes fetched right as their size and time were first told may have
    // changed within the stamp's second: fetched once more, they stand while
    // the server tells the same.
    for (const Bieg& B : {Bieg{0, 1, true, true}, Bieg{1, 1, true, false}, Bieg{5, 2, true, true},
                          Bieg{15, 2, true, false}, Bieg{25, 2, !S.Mowi, false}, Bieg{34, 2, !S.Mowi, false}}) {
      SCOPED_TRACE(B.Minuty);
      if (B.Wyslane == 2 && fs::file_size(Zdalny / "imp_dok_0001_a.xml") == Tercja)
        Wysylany << Caly.substr(Tercja, Tercja) << std::flush;
      Minuty = Od + B.Minuty;
      const int Przed = Pobrania();
      Log.clear();
      EXPECT_FALSE(Importer()->WykonajImport());
      EXPECT_EQ(Pobrania() - Przed, B.Pobrany ? 1 : 0);
      EXPECT_EQ(Zalogowano(Nieodczytany), B.Zmieniony);
      EXPECT_FALSE(Zalogowano("Rozpoczynam import pliku"));
      // Found, and waited for: not "nothing found".
      EXPECT_FALSE(Zalogowano("Nie znaleziono"));
      // Never taken: the rest of the upload, or its resume, lands in it.
      EXPECT_EQ(std::distance(fs::directory_iterator(Zdalny), fs::directory_iterator()), 1);
      EXPECT_EQ(fs::file_size(Zdalny / "imp_dok_0001_a.xml"), B.Wyslane * Tercja);
      EXPECT_EQ(Pliki(), std::vector<std::string>{Pobrane});
    }
    // Finished, it is read whole and only then deleted on the server.
    Wysylany << Caly.substr(2 * Tercja);
    Wysylany.close();
    Minuty = Od + 40;
    Log.clear();
    ASSERT_TRUE(Importer()->WykonajImport());
    Bylo += 20;
    EXPECT_EQ(Zamowien(), Bylo);
    EXPECT_FALSE(Zalogowano("b\xB3\xEA" "dny"));
    EXPECT_TRUE(fs::is_empty(Zdalny));
    EXPECT_TRUE(Pliki().empty());
    fs::remove_all(Zdalny);
  }
}

// A shop client whose upload broke resumes it with APPE under the shop's
// name. The run that met the head used to take it under a name of its own,
// so the resume made a new file of the tail alone: read as a file with no
// orders, it was archived and deleted, and the head answered as damaged.
TEST_F(CyklImportu, AnUploadResumedWithAppendLandsInTheFileAndIsReadWhole) {
  const fs::path Zdalny = FolderNaSerwerze("import_wznowiony");
  std::string Zamowienia;
  for (int i = 1; i <= 20; ++i) Zamowienia += Zamowienie(std::to_string(i), "KL-" + std::to_string(i), {"1:1:3.936"});
  const std::string Caly = PlikZamowien(Zamowienia);
  const size_t Polowa = Caly.find("<dok_id>11<");
  ZapiszDo(Zdalny / "imp_dok_0001_a.xml", Caly.substr(0, Polowa));
  EXPECT_FALSE(Importer()->WykonajImport());
  EXPECT_EQ(Zamowien(), 0);
  // The resume, through the FTP server, as the shop's client does it.
  const std::string Ogon = (fs::path(Katalogi.Path()) / "ogon.xml").string();
  ZapiszDo(Ogon, Caly.substr(Polowa));
  {
    const hlvtest::FtpServer Ftp = hlvtest::TestFtpServer();
    TIdFTP Klient;
    Klient.Host = Ftp.Host;
    Klient.Port = Ftp.Port;
    Klient.Username = Ftp.User;
    Klient.Password = Ftp.Password;
    Klient.Passive = true;
    Klient.Connect();
    Klient.ChangeDir(FolderFtp);
    Klient.Put(Ogon, "imp_dok_0001_a.xml", true);
    Klient.Disconnect();
  }
  EXPECT_EQ(ReadFileBytes((Zdalny / "imp_dok_0001_a.xml").string()), Caly);
  Log.clear();
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_EQ(Zamowien(), 20);
  EXPECT_FALSE(Jest("err_imp_dok_0001_a.xml"));
  EXPECT_TRUE(fs::is_empty(Zdalny));
  EXPECT_TRUE(Pliki().empty());
  fs::remove_all(Zdalny);
}

// The shop may replace an order file under its name while a run reads it
// (renamed over, or truncated and written anew). The file was archived and
// deleted by name after the read: the new one went unread, and the one read
// had no archive copy. A local file is taken into the import's own folder
// before it is read; the new one stays under the name for the next run.
TEST_F(CyklImportu, ALocalFileReplacedUnderItsNameDuringTheReadIsKeptForTheNextRun) {
  K.KopiaDoArchiwum = true;
  auto Zamowienia = [](int Od, int Do) {
    std::string Z;
    for (int i = Od; i <= Do; ++i) Z += Zamowienie(std::to_string(i), "KL-" + std::to_string(i), {"1:1:3.936"});
    return PlikZamowien(Z);
  };
  struct Przypadek {
    const char* Co;
    bool Przemianowany;  // renamed over; truncated and written anew else
  };
  int Od = 0;
  for (const Przypadek& P : {Przypadek{"renamed over", true}, Przypadek{"truncated and written anew", false}}) {
    SCOPED_TRACE(P.Co);
    const std::string Pierwszy = Zamowienia(Od + 1, Od + 5), Drugi = Zamowienia(Od + 6, Od + 8);
    Zapisz("imp_dok_0001_a.xml", Pierwszy);
    bool Podmieniony = false;
    PoWpisie = [&](const std::string& Wpis) {
      if (Podmieniony || Wpis.rfind("Rozpoczynam import pliku", 0) != 0) return;
      Podmieniony = true;
      const std::string Sciezka = KatImportu + "/imp_dok_0001_a.xml";
      if (P.Przemianowany) {
        ZapiszDo(Sciezka + ".tmp", Drugi);
        fs::rename(Sciezka + ".tmp", Sciezka);
      } else {
        ZapiszDo(Sciezka, Drugi);
      }
    };
    ASSERT_TRUE(Importer()->WykonajImport());
    PoWpisie = nullptr;
    EXPECT_EQ(Zamowien(), Od + 5);
    EXPECT_EQ(ReadFileBytes(KatArchiwum + "/imp_dok_0001_a.xml_arch"), Pierwszy);
    EXPECT_EQ(Odczytaj("imp_dok_0001_a.xml"), Drugi);
    ASSERT_TRUE(Importer()->WykonajImport());
    EXPECT_EQ(Zamowien(), Od + 8);
    EXPECT_EQ(ReadFileBytes(KatArchiwum + "/imp_dok_0001_a_2.xml_arch"), Drugi);
    EXPECT_TRUE(Pliki().empty());
    for (const auto& E : fs::directory_iterator(KatArchiwum)) fs::remove(E.path());
    Od += 8;
  }
}

// An upload's file exists, empty, from its start until its first data
// arrive. A run that met it then used to count it as read: it was archived
// empty, deleted (on the FTP server, or in the import folder), "Zakończono
// import pliku" was logged, and the upload went on into the deleted file:
// every order of it was lost. An empty file is no file read: it stays, and
// once the upload has finished it is read whole.
TEST_F(CyklImportu, AFileStillEmptyWhenTheRunReadsItIsNoFileRead) {
  K.KopiaDoArchiwum = true;
  struct Przypadek {
    const char* Co;
    bool Ftp;
  };
  for (const Przypadek& P : {Przypadek{"on the FTP server", true}, Przypadek{"in the import folder", false}}) {
    SCOPED_TRACE(P.Co);
    const int Bylo = Zamowien();
    std::string Zamowienia;
    for (int i = Bylo + 1; i <= Bylo + 20; ++i)
      Zamowienia += Zamowienie(std::to_string(i), "KL-" + std::to_string(i), {"1:1:3.936"});
    const std::string Caly = PlikZamowien(Zamowienia);
    const fs::path Zdalny = P.Ftp ? FolderNaSerwerze("import_pusty") : fs::path();
    K.WyslijNaFTP = P.Ftp;
    const fs::path Sciezka = P.Ftp ? Zdalny / "imp_dok_0001_a.xml" : fs::path(KatImportu) / "imp_dok_0001_a.xml";
    std::ofstream Wysylany(Sciezka, std::ios::binary);  // the upload, begun
    Log.clear();
    Importer()->WykonajImport();
    EXPECT_FALSE(Zalogowano("Zako\xF1" "czono import pliku"));
    EXPECT_TRUE(fs::is_empty(KatArchiwum));
    EXPECT_FALSE(Jest("err_imp_dok_0001_a.xml"));
    // Waiting under its name, where the upload goes on.
    EXPECT_TRUE(fs::exists(Sciezka));
    if (P.Ftp) {
      EXPECT_EQ(std::distance(fs::directory_iterator(Zdalny), fs::directory_iterator()), 1);
    }

    Wysylany << Caly;
    Wysylany.close();
    Minuty += 1;
    Log.clear();
    ASSERT_TRUE(Importer()->WykonajImport());
    EXPECT_EQ(Zamowien(), Bylo + 20);
    EXPECT_TRUE(Zalogowano("Zako\xF1" "czono import pliku"));
    EXPECT_EQ(ReadFileBytes(KatArchiwum + "/imp_dok_0001_a.xml_arch"), Caly);
    EXPECT_TRUE(Pliki().empty());
    fs::remove(KatArchiwum + "/imp_dok_0001_a.xml_arch");
    if (P.Ftp) {
      EXPECT_TRUE(fs::is_empty(Zdalny));
      fs::remove_all(Zdalny);
    }
  }
}

// Fetched files used to be deleted on the server at the end of the run, by
// name: a file the shop put under a name already fetched, before the run
// ended, was deleted unread. The run takes each file on the server, under a
// name of its own, before it fetches it, and deletes only that.
TEST_F(CyklImportu, AFileTheShopPutsUnderAFetchedNameDuringTheRunIsReadNotDeleted) {
  const fs::path Zdalny = FolderNaSerwerze("import_nowy_pod_ta_sama_nazwa");
  auto Zamowienia = [](int Od, int Do) {
    std::string Z;
    for (int i = Od; i <= Do; ++i) Z += Zamowienie(std::to_string(i), "KL-" + std::to_string(i), {"1:1:3.936"});
    return PlikZamowien(Z);
  };
  ZapiszDo(Zdalny / "imp_dok_0001_a.xml", Zamowienia(1, 20));
  bool Wyslany = false;
  PoWpisie = [&](const std::string& Wpis) {
    if (Wyslany || Wpis.rfind("Zako\xF1" "czono import pliku", 0) != 0) return;
    Wyslany = true;
    ZapiszDo(Zdalny / "imp_dok_0001_a.xml", Zamowienia(21, 40));
  };
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_EQ(Zamowien(), 20);
  ASSERT_TRUE(fs::exists(Zdalny / "imp_dok_0001_a.xml"));
  EXPECT_EQ(std::distance(fs::directory_iterator(Zdalny), fs::directory_iterator()), 1);

  Log.clear();
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_EQ(Zamowien(), 40);
  EXPECT_TRUE(fs::is_empty(Zdalny));
  EXPECT_TRUE(Pliki().empty());
  fs::remove_all(Zdalny);
}

// A fetched file that never reads used to be answered as damaged after a
// count of runs and deleted on the server, bytes that might still be
// arriving. It is answered once its bytes stood unchanged for half an hour
// of real time: one err_ file, one line in the log, and on the server it is
// moved aside under a name of its own, kept, never deleted.
TEST_F(CyklImportu, AServerFileThatNeverReadsIsAnsweredOnceAndKeptAsideOnTheServer) {
  for (const char* Uzytkownik : {"", "_noinfo"}) {
    SCOPED_TRACE(Uzytkownik);
    const fs::path Zdalny = FolderNaSerwerze("import_uszkodzony", Uzytkownik);
    ZapiszDo(Zdalny / "imp_dok_0001_d.xml", Zepsuty);
    const std::string Bledny = "Plik imp_dok_0001_d.xml pobrany z serwera ftp nie zmienia si\xEA i nie daje si\xEA "
                               "odczyta\xE6 (zostaje na serwerze jako hlv2www_err_imp_dok_0001_d.xml): plik zaznaczony "
                               "jako b\xB3\xEA" "dny: " + KatImportu + "/err_imp_dok_0001_d.xml";
    const double Od = Minuty;
    for (double Po : {0.0, 10.0, 29.5, 30.5, 45.0, 90.0}) {
      SCOPED_TRACE(Po);
      Minuty = Od + Po;
      Log.clear();
      Importer()->WykonajImport();
      const bool Odpowiedziany = Po >= 30;
      EXPECT_EQ(std::count(Log.begin(), Log.end(), Bledny), Po == 30.5 ? 1 : 0);
      EXPECT_EQ(Zalogowano("Nie znaleziono"), Po > 30.5);
      EXPECT_EQ(Jest("err_imp_dok_0001_d.xml"), Odpowiedziany);
      EXPECT_EQ(fs::exists(Zdalny / "imp_dok_0001_d.xml"), !Odpowiedziany);
      EXPECT_EQ(fs::exists(Zdalny / "hlv2www_err_imp_dok_0001_d.xml"), Odpowiedziany);
      EXPECT_EQ(std::distance(fs::directory_iterator(Zdalny), fs::directory_iterator()), 1);
    }
    EXPECT_EQ(Odczytaj("err_imp_dok_0001_d.xml"), Zepsuty);
    EXPECT_EQ(ReadFileBytes((Zdalny / "hlv2www_err_imp_dok_0001_d.xml").string()), Zepsuty);
    EXPECT_EQ(Pliki(), std::vector<std::string>{"err_imp_dok_0001_d.xml"});
    fs::remove(KatImportu + "/err_imp_dok_0001_d.xml");
    fs::remove_all(Zdalny);
  }
  EXPECT_EQ(Zamowien(), 0);
}

// A fetch used to replace an unread file of the same name in the import
// folder (one the shop put there, or one fetched before by a run that was
// cut), and its orders were never stored. Fetched files go into a folder of
// the import's own, and both are read.
TEST_F(CyklImportu, AFetchedFileNeverTakesThePlaceOfAnUnreadOneOfTheSameName) {
  const fs::path Zdalny = FolderNaSerwerze("import_ta_sama_nazwa");
  Zapisz("imp_dok_0001_a.xml", Plik("1"));
  ZapiszDo(Zdalny / "imp_dok_0001_a.xml", Plik("2"));
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_EQ(Zamowien(), 2);
  EXPECT_TRUE(Zalogowano("Rozpoczynam import pliku: " + KatImportu + "/" + Pobrane + "/hlv2www_L1_imp_dok_0001_a.xml"));
  EXPECT_TRUE(Zalogowano("Rozpoczynam import pliku: " + KatImportu + "/" + Pobrane + "/hlv2www_1_imp_dok_0001_a.xml"));
  EXPECT_TRUE(fs::is_empty(Zdalny));
  EXPECT_TRUE(Pliki().empty());
  fs::remove_all(Zdalny);
}

// One damaged archive used to stop every run before any order was read, at
// every run, and 7z left an empty or cut order file in the import folder, in
// the place of one of the same name. It is set aside under a free err_ name
// and reported once, what its unpacking left goes, and the run goes on.
TEST_F(CyklImportu, ADamagedArchiveIsSetAsideOnceAndTheRunGoesOn) {
  K.ZipImport = true;
  K.ZipDir = "/usr/bin";
  const fs::path Robocze = fs::path(Katalogi.Path()) / "pakowanie";
  fs::create_directories(Robocze);
  // A real archive of one order file, stored unpacked so its bytes can be damaged.
  auto Archiwum = [&](const std::string& Plik, const std::string& Tresc) {
    fs::remove_all(Robocze);
    fs::create_directories(Robocze);
    ZapiszDo(Robocze / Plik, Tresc);
    const std::string Cel = (Robocze / "a.zip").string();
    EXPECT_EQ(std::system(("cd " + Robocze.string() + " && 7z a -tzip -mx0 " + Cel + " " + Plik + " >/dev/null").c_str()), 0);
    return ReadFileBytes(Cel);
  };
  struct Przypadek {
    const char* Co;
    std::function<std::string(std::string)> Zepsuj;
  };
  const Przypadek Przypadki[] = {
      {"a damaged order inside", [](std::string A) { A[A.size() / 3] ^= 0x55; return A; }},
      {"cut short", [](std::string A) { return A.substr(0, A.size() * 2 / 3); }},
      {"no archive at all", [](std::string) { return std::string("this is no archive"); }},
  };
  Zapisz("err_imp_dok_0001_x.zip", "an earlier one");
  int N = 0;
  for (const Przypadek& P : Przypadki) {
    SCOPED_TRACE(P.Co);
    const std::string Id = std::to_string(++N * 10);
    // The damaged archive holds a file of the name of one lying here unread.
    const std::string Zepsute = P.Zepsuj(Archiwum("imp_dok_0001_c.xml", Plik(Id + "1")));
    Zapisz("imp_dok_0001_x.zip", Zepsute);
    Zapisz("imp_dok_0001_c.xml", Plik(Id + "2"));
    Zapisz("imp_dok_0001_g.zip", Archiwum("imp_dok_0001_g.xml", Plik(Id + "3")));
    const int Bylo = Zamowien();
    Log.clear();
    ImportujStojace();
    EXPECT_EQ(Zamowien(), Bylo + 2);
    EXPECT_EQ(W.Count("select count(*) from TekstDok where Znaczenie = 16 and Tekst in ('" + Id + "2', '" + Id + "3')"), 2);
    EXPECT_TRUE(Zalogowano("Pliku importu nie uda\xB3o si\xEA rozpakowa\xE6, plik zaznaczony jako b\xB3\xEA" "dny: " + KatImportu +
                           "/err_imp_dok_0001_x_2.zip"));
    EXPECT_EQ(Odczytaj("err_imp_dok_0001_x_2.zip"), Zepsute);
    EXPECT_EQ(Odczytaj("err_imp_dok_0001_x.zip"), "an earlier one");
    // Nothing of the failed unpacking is left, hidden or not.
    EXPECT_EQ(Pliki(), (std::vector<std::string>{"err_imp_dok_0001_x.zip", "err_imp_dok_0001_x_2.zip"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(KatImportu), fs::directory_iterator()), 2);

    // Reported once: the next run finds nothing to unpack.
    Log.clear();
    EXPECT_FALSE(Importer()->WykonajImport());
    EXPECT_FALSE(Zalogowano("rozpakow"));
    fs::remove(KatImportu + "/err_imp_dok_0001_x_2.zip");
  }

  // Fetched from the shop's server, an archive that does not end may be on
  // its way up still: it stays there under its name, is reported once, and
  // nothing is set aside here.
  const fs::path Zdalny = FolderNaSerwerze("import_zly_zip");
  ZapiszDo(Zdalny / "imp_dok_0001_y.zip", "this is no archive yet");
  for (int Bieg = 1; Bieg <= 2; ++Bieg) {
    SCOPED_TRACE(Bieg);
    Log.clear();
    EXPECT_FALSE(Importer()->WykonajImport());
    EXPECT_EQ(Zalogowano("Pliku imp_dok_0001_y.zip pobranego z serwera ftp nie uda\xB3o si\xEA odczyta\xE6"), Bieg == 1);
    EXPECT_EQ(ReadFileBytes((Zdalny / "imp_dok_0001_y.zip").string()), "this is no archive yet");
    EXPECT_EQ(Pliki(), (std::vector<std::string>{Pobrane, "err_imp_dok_0001_x.zip"}));
  }
  fs::remove_all(Zdalny);
}

TEST_F(CyklImportu, AFailedFetchLeavesTheRunToTheLocalFiles) {
  K.WyslijNaFTP = true;
  K.HostFTP = "127.0.0.1";
  K.PortFTP = 1;  // nothing listens there
  Zapisz("imp_dok_0001_a.xml", Plik("1"));
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_TRUE(Zalogowano("UWAGA! B\xB3\xB9" "d podczas odbierania pliku."));
  EXPECT_EQ(Zamowien(), 1);
}

TEST_F(CyklImportu, OnlyThisFirmsOrderFilesAreRead) {
  K.NrSklepuFirmy = 123456;
  Zapisz("imp_dok_0001_a.xml", Plik("1"));
  EXPECT_FALSE(Importer()->WykonajImport());
  EXPECT_TRUE(Log.empty());
  Zapisz("IMP_DOK_3456_b.XML", Plik("2"));
  EXPECT_TRUE(Importer()->WykonajImport());
  EXPECT_EQ(Zamowien(), 1);
  EXPECT_EQ(Pliki(), std::vector<std::string>{"imp_dok_0001_a.xml"});
}

// An empty file, or one of blanks only, used to count as read: archived,
// deleted, "Zakończono import pliku" logged. It is set aside like one that
// does not parse, once it has stood unchanged.
TEST_F(CyklImportu, AFileThatDoesNotParseOrHoldsNothingIsSetAsideOnce) {
  Zapisz("imp_dok_0001_a.xml", "<dane><dokumenty_zamowien></dokumenty_zamowien>\r\n<x></dane>\r\n");
  Zapisz("imp_dok_0001_b.xml", "<dane><dokumenty_zamowien></dokumenty_zamowien></Dane>\r\n");
  Zapisz("imp_dok_0001_c.xml", " \r\n \t\r\n");
  Zapisz("imp_dok_0001_d.xml", "<dane><a>1</a> > </dane>");
  Zapisz("err_imp_dok_0001_d.xml", "earlier");
  Zapisz("imp_dok_0001_e.xml", "");
  K.KopiaDoArchiwum = true;
  EXPECT_TRUE(ImportujStojace());
  EXPECT_EQ(Pliki(), (std::vector<std::string>{"err_imp_dok_0001_a.xml", "err_imp_dok_0001_b.xml",
                                               "err_imp_dok_0001_c.xml", "err_imp_dok_0001_d.xml",
                                               "err_imp_dok_0001_d_2.xml", "err_imp_dok_0001_e.xml"}));
  EXPECT_EQ(Odczytaj("err_imp_dok_0001_d.xml"), "earlier");
  EXPECT_EQ(Odczytaj("err_imp_dok_0001_c.xml"), " \r\n \t\r\n");
  EXPECT_TRUE(Zalogowano("Brak znacznika </dane> w pliku importowym, odrzucam taki plik."));
  EXPECT_TRUE(Zalogowano("Nie uda\xB3o si\xEA parsowanie pliku xml : Invalid XML format: '</x>' not found"));
  EXPECT_TRUE(Zalogowano("Plik importu jest pusty, odrzucam taki plik."));
  EXPECT_FALSE(Zalogowano("Zako\xF1" "czono import pliku"));
  EXPECT_TRUE(fs::is_empty(KatArchiwum));
}

// A reject file used to overwrite an earlier one of the same name, which the
// export may not have sent yet, and an archive copy an earlier copy: each
// takes the first free name, and what was there stays as it was.
TEST_F(CyklImportu, RejectFilesAndArchiveCopiesNeverTakeTheirPredecessorsPlace) {
  K.KopiaDoArchiwum = true;
  Zapisz("err_imp_dok_0001_a.xml", std::string(20000, 'x'));
  ZapiszDo(KatArchiwum + "/imp_dok_0001_a.xml_arch", "stara kopia");
  struct Bieg {
    std::string Odrzucony, Archiwum;
  };
  int N = 0;
  for (const Bieg& B : {Bieg{"err_imp_dok_0001_a_2.xml", "imp_dok_0001_a_2.xml_arch"},
                        Bieg{"err_imp_dok_0001_a_3.xml", "imp_dok_0001_a_3.xml_arch"}}) {
    SCOPED_TRACE(B.Odrzucony);
    std::string Z = Zamowienie(std::to_string(++N), "KL-1", {"1:1:3.936"});
    Z.replace(Z.find("<magazyn_id>1"), 13, "<magazyn_id>7");
    Zapisz("imp_dok_0001_a.xml", PlikZamowien(Z));
    ASSERT_TRUE(Importer()->WykonajImport());
    const std::string R = Odczytaj(B.Odrzucony);
    EXPECT_EQ(R.rfind("<?xml version=\"1.0\" encoding=\"Windows\" ?>\r\n<dane>\r\n\t<dokumenty_zamowien>\r\n", 0), 0u);
    EXPECT_EQ(R.substr(R.size() - 9), "</dane>\r\n");
    EXPECT_NE(R.find("<dok_id>" + std::to_string(N) + "</dok_id>"), std::string::npos);
    EXPECT_TRUE(Zalogowano("Zapisano plik odrzuconych dokument\xF3w zam\xF3wie\xF1: " + KatImportu + "/" + B.Odrzucony));
    EXPECT_EQ(ReadFileBytes(KatArchiwum + "/" + B.Archiwum), PlikZamowien(Z));
  }
  EXPECT_EQ(Odczytaj("err_imp_dok_0001_a.xml"), std::string(20000, 'x'));
  EXPECT_EQ(ReadFileBytes(KatArchiwum + "/imp_dok_0001_a.xml_arch"), "stara kopia");
  // Nothing half written is left beside them.
  EXPECT_EQ(Pliki(), (std::vector<std::string>{"err_imp_dok_0001_a.xml", "err_imp_dok_0001_a_2.xml",
                                               "err_imp_dok_0001_a_3.xml"}));
}

// A file still being written when the run lists it does not parse yet. It
// used to be moved to "err_" for good once it had stood 10 seconds (and, with
// one shared folder, sent back to the shop as refused; an empty one under
// its writer, whose orders then landed in the err_ file). It waits until
// the same bytes have stood half an hour of real time, by its last change
// or, with a change stamped in the future (a clock set back), from when a
// run first met them.
TEST_F(CyklImportu, AFileStillBeingWrittenWaitsForTheNextRun) {
  const std::string Caly = Plik("1");
  const std::string Sciezka = KatImportu + "/imp_dok_0001_a.xml";
  struct Przypadek {
    double Minuty;  // of real time between the first look at these bytes and the run
    bool Czeka;
  };
  int N = 0;
  for (const Przypadek& P : {Przypadek{0, true}, Przypadek{29, true}, Przypadek{31, false}}) {
    SCOPED_TRACE(P.Minuty);
    ZapiszDo(Sciezka, Caly.substr(0, Caly.size() / 2) + std::to_string(++N));
    const double Od = Minuty;
    EXPECT_FALSE(Importer()->WykonajImport());
    Minuty = Od + P.Minuty;
    Log.clear();
    EXPECT_EQ(Importer()->WykonajImport(), !P.Czeka);
    EXPECT_EQ(Jest("imp_dok_0001_a.xml"), P.Czeka);
    EXPECT_EQ(Jest("err_imp_dok_0001_a.xml"), !P.Czeka);
    // Said at the first look only.
    EXPECT_FALSE(Zalogowano("zostaje do nast\xEApnego importu"));
    fs::remove(KatImportu + "/err_imp_dok_0001_a.xml");
    Minuty += 1;
  }
  // The machine started anew: the time between the last look before and
  // the first after is not counted, and the wait goes on from there.
  ZapiszDo(Sciezka, Caly.substr(0, Caly.size() / 2));
  Importer()->WykonajImport();
  Start = "start-drugi";
  for (double Po : {40.0, 69.0, 71.0}) {
    Minuty = Po;
    Importer()->WykonajImport();
    EXPECT_EQ(Jest("err_imp_dok_0001_a.xml"), Po == 71.0) << Po;
  }
  fs::remove(KatImportu + "/err_imp_dok_0001_a.xml");
  // An empty file its writer fills minutes later, and one finished before
  // the next run, are read whole.
  for (const std::string& Poczatek : {std::string(), Caly.substr(0, Caly.size() / 2)}) {
    SCOPED_TRACE(Poczatek.size());
    const int Bylo = Zamowien();
    const std::string Nowy = Plik(std::to_string(Bylo + 10));
    std::ofstream Pisany(Sciezka, std::ios::binary);
    Pisany << Poczatek << std::flush;
    Minuty += 1;
    EXPECT_FALSE(Importer()->WykonajImport());
    Minuty += 24;
    EXPECT_FALSE(Importer()->WykonajImport());
    Pisany.seekp(0);
    Pisany << Nowy;
    Pisany.close();
    Minuty += 1;
    EXPECT_TRUE(Importer()->WykonajImport());
    EXPECT_EQ(Zamowien(), Bylo + 1);
    EXPECT_TRUE(Pliki().empty());
  }
}

// The wait of a file that does not read used to be counted on the local
// wall clock, and a local file's stamp stood in for its start: at the
// spring change (02:00 -> 03:00), with the clock set forward, after a
// restart under another zone, or with a stamp from a slow clock, a file
// still being written was set aside under its writer after a minute. The
// wait is real time this program saw pass.
TEST_F(CyklImportu, AFileWaitsForRealTimeWhateverTheWallClockItsZoneOrTheFilesStamp) {
  const char* Strefa = std::getenv("TZ");
  const std::string BylaStrefa = Strefa != nullptr ? Strefa : "";
  auto Zegar = ScopeExit([&] {
    SetNowFunction(nullptr);
    if (Strefa != nullptr) setenv("TZ", BylaStrefa.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  });
  auto Warszawa = [](uint16_t Godzina, uint16_t Minuta) {
    const TDateTime T = EncodeDateTime(2026, 3, 29, Godzina, Minuta, 0, 0);
    SetNowFunction([T] { return T; });
  };
  auto StrefaProgramu = [](const char* Nazwa) {
    setenv("TZ", Nazwa, 1);
    tzset();
  };
  struct Przypadek {
    const char* Co;
    std::function<void()> Pierwszy, Drugi;  // the clock at the first run and a minute later, at the restart
    bool Stempel;  // the file's stamp 40 minutes behind, as written by a slow clock
  };
  const Przypadek Przypadki[] = {
      {"the spring change in Warsaw", [&] { Warszawa(1, 59); }, [&] { Warszawa(3, 0); }, false},
      {"the clock set forward an hour", [&] { Warszawa(12, 0); }, [&] { Warszawa(13, 1); }, false},
      {"a restart under another zone", [&] { StrefaProgramu("Europe/Warsaw"); }, [&] { StrefaProgramu("Asia/Tokyo"); },
       false},
      {"a stamp from a slow clock", [] {}, [] {}, true},
  };
  int N = 0;
  for (const bool Ftp : {false, true}) {
    for (const Przypadek& P : Przypadki) {
      SCOPED_TRACE(std::string(P.Co) + (Ftp ? ", on the FTP server" : ", in the import folder"));
      const std::string Id = std::to_string(++N);
      const fs::path Folder = Ftp ? FolderNaSerwerze("import_czas" + Id) : fs::path(KatImportu);
      K.WyslijNaFTP = Ftp;
      const fs::path Sciezka = Folder / "imp_dok_0001_a.xml";
      const std::string Caly = Plik(Id);
      std::ofstream Pisany(Sciezka, std::ios::binary);
      Pisany << Caly.substr(0, Caly.size() / 2) << std::flush;
      if (P.Stempel) fs::last_write_time(Sciezka, fs::file_time_type::clock::now() - std::chrono::minutes(40));
      P.Pierwszy();
      Importer()->WykonajImport();
      P.Drugi();
      Minuty += 1;
      Importer()->WykonajImport();
      EXPECT_TRUE(fs::exists(Sciezka));
      EXPECT_FALSE(Jest("err_imp_dok_0001_a.xml"));
      // The rest of it lands in the file, which is read whole.
      Pisany << Caly.substr(Caly.size() / 2);
      Pisany.close();
      Minuty += 1;
      ASSERT_TRUE(Importer()->WykonajImport());
      EXPECT_EQ(Zamowien(), N);
      EXPECT_TRUE(Pliki().empty());
      SetNowFunction(nullptr);
      if (Ftp) fs::remove_all(Folder);
    }
  }
}

// Side files used to take the whole taken name plus a suffix, past the file
// system's limit for a long name: the first refused order raised an I/O
// error, the run ended naming no file, and the file was read again at every
// run, holding back the files after it. Side files have short names of
// their own; a name too long to take is that file's own error.
TEST_F(CyklImportu, ANameAsLongAsTheImportCanTakeIsReadAndAnsweredAndALongerOneHoldsBackOnlyItself) {
  auto Nazwa = [](size_t Dlugosc) { return "imp_dok_0001_" + std::string(Dlugosc - 17, 'd') + ".xml"; };
  std::string Odrzucone = Zamowienie("2", "KL-2", {"1:1:3.936"});
  Odrzucone.replace(Odrzucone.find("<magazyn_id>1"), 13, "<magazyn_id>7");
  const std::string Tresc = PlikZamowien(Zamowienie("1", "KL-1", {"1:1:3.936"}) + Odrzucone);
  K.KopiaDoArchiwum = true;
  // The longest names the import takes: hlv2www_L1_ and hlv2www_1_ before them.
  for (const bool Ftp : {false, true}) {
    SCOPED_TRACE(Ftp ? "on the FTP server" : "in the import folder");
    const std::string Dluga = Nazwa(Ftp ? 245 : 244);
    const fs::path Folder = Ftp ? FolderNaSerwerze("import_dluga_nazwa") : fs::path(KatImportu);
    K.WyslijNaFTP = Ftp;
    ZapiszDo(Folder / Dluga, Tresc);
    Log.clear();
    ASSERT_TRUE(Importer()->WykonajImport());
    EXPECT_FALSE(Zalogowano("Problem z importem"));
    EXPECT_EQ(Zamowien(), 1);
    EXPECT_NE(Odczytaj("err_" + Dluga).find("<magazyn_id>7"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(KatArchiwum + "/" + Dluga + "_arch"), Tresc);
    EXPECT_EQ(Pliki(), std::vector<std::string>{"err_" + Dluga});
    if (Ftp) {
      EXPECT_TRUE(fs::is_empty(Folder));
    }
    fs::remove(KatImportu + "/err_" + Dluga);
    fs::remove(KatArchiwum + "/" + Dluga + "_arch");
    W.Sql->Exec("delete from Dok");
  }
  // One name longer: it stays unread, said once with its name and reason,
  // and the file after it is read.
  K.WyslijNaFTP = false;
  const std::string Dluzsza = Nazwa(245);
  ZapiszDo(KatImportu + "/" + Dluzsza, Tresc);
  ZapiszDo(KatImportu + "/imp_dok_0001_zz.xml", Plik("3"));
  Log.clear();
  const auto Program = Importer();
  EXPECT_TRUE(Program->WykonajImport());
  ZapiszDo(KatImportu + "/imp_dok_0001_zz.xml", Plik("4"));
  EXPECT_TRUE(Program->WykonajImport());
  EXPECT_EQ(std::count_if(Log.begin(), Log.end(),
                          [&](const std::string& L) {
                            return L.rfind("Problem z importem dokumentu z pliku " + KatImportu + "/" + Dluzsza + ": ",
                                           0) == 0;
                          }),
            1);
  EXPECT_EQ(Zamowien(), 2);
  EXPECT_EQ(Pliki(), std::vector<std::string>{Dluzsza});
}

// A file read is fetched to judge it, again once taken, and again before its
// delete, whether the server tells its size and time or not: a stamp that
// came within the second of the looks cannot tell a change made in that
// second. (Trusting it once lost a file the shop replaced meanwhile: see
// BytesChangedWithinTheirStampsSecondAreReadAndNeverDeletedUnread.)
TEST_F(CyklImportu, AFileReadIsFetchedAgainAndComparedWhileItsStampCannotTellAChange) {
  for (const auto& [Uzytkownik, Pobran] : {std::pair<std::string, int>{"", 3}, {"_noinfo", 3}}) {
    SCOPED_TRACE(Uzytkownik);
    const fs::path Zdalny = FolderNaSerwerze("import_raz", Uzytkownik);
    ZapiszDo(Zdalny / "imp_dok_0001_a.xml", Plik(std::to_string(Zamowien() + 1)));
    const int Przed = Pobrania();
    ASSERT_TRUE(Importer()->WykonajImport());
    EXPECT_EQ(Pobrania() - Przed, Pobran);
    EXPECT_TRUE(fs::is_empty(Zdalny));
    EXPECT_TRUE(Pliki().empty());
    fs::remove_all(Zdalny);
  }
  EXPECT_EQ(Zamowien(), 2);
}

// "Fetch once" trusted a size and time told unchanged to be the bytes read,
// though a stamp tells only the second: a file the shop replaced with bytes
// of the same size within that second was imported as it had been, and its
// new bytes deleted on the server unread; a waiting file that became whole so
// was never fetched again and was answered as damaged half an hour later. The
// server here changes the file's bytes in place after one of its fetches,
// keeping its stamp, as a change within the stamp's second does; a stamp
// that looks old by our clock (a server's clock behind ours) tells no more.
TEST_F(CyklImportu, BytesChangedWithinTheirStampsSecondAreReadAndNeverDeletedUnread) {
  struct Przypadek {
    const char* Co;
    int Najpierw;           // the order of the shop's first bytes
    bool Czeka;             // which do not read whole yet
    int Potem;              // the order of the bytes that take their place
    int PoPobraniu;         // after this fetch of the file, under any name
    std::string Zapisane;   // the orders stored in the end
    bool Stary = false;     // stamped an hour back, as by a server whose clock is behind ours
  };
  const Przypadek Przypadki[] = {
      {"replaced right after the fetch that judged it", 1, false, 2, 1, "2"},
      {"the same, stamped by a clock an hour behind", 1, false, 2, 1, "2", true},
      {"replaced right after the fetch of the name taken", 1, false, 3, 2, "1,3"},
      {"a waiting file that becomes whole", 2, true, 2, 1, "2"},
  };
  int N = 0;
  for (const Przypadek& P : Przypadki) {
    SCOPED_TRACE(P.Co);
    const int Od = 10 * ++N;
    hlvtest::TempDir Korzen, Bajty;
    std::string Najpierw = Plik(std::to_string(Od + P.Najpierw));
    if (P.Czeka) Najpierw.replace(Najpierw.find("</dane>"), 7, 7, ' ');
    const std::string Potem = Plik(std::to_string(Od + P.Potem));
    ASSERT_EQ(Najpierw.size(), Potem.size());
    ZapiszDo(Bajty.Path() + "/potem", Potem);
    ZapiszDo(Korzen.Path() + "/imp_dok_0001_a.xml", Najpierw);
    if (P.Stary)
      fs::last_write_time(Korzen.Path() + "/imp_dok_0001_a.xml", fs::file_time_type::clock::now() - std::chrono::hours(1));
    nettest::ScriptedFtpServer Ftp(Korzen.Path(), {{"imp_dok_0001_a.xml", P.PoPobraniu, Bajty.Path() + "/potem"}});
    K.WyslijNaFTP = true;
    hlvtest::UstawFtp(
        K, {.Host = "127.0.0.1", .Port = Ftp.Port, .User = "u", .Password = "p", .Root = Korzen.Path(), .Log = {}},
        "./");
    Log.clear();
    ImportujStojace();
    std::string Oczekiwane;
    for (char C : P.Zapisane) Oczekiwane += C == ',' ? std::string(",") : std::to_string(Od + (C - '0'));
    EXPECT_EQ(W.Scalar("select string_agg(Tekst, ',' order by Tekst::integer) from TekstDok where Znaczenie = 16 "
                       "and Tekst::integer between " + std::to_string(Od) + " and " + std::to_string(Od + 9)),
              Oczekiwane);
    EXPECT_TRUE(fs::is_empty(Korzen.Path()));
    EXPECT_TRUE(Pliki().empty());  // nothing answered as damaged
    EXPECT_FALSE(Zalogowano("b\xB3\xEA" "dny"));
  }
}

// A damaged server file whose name the import takes (up to 245 characters)
// stayed unanswered for good: "hlv2www_err_" before its name passed the 255
// bytes a file system holds, and the rename failed at every run. Such a name
// set aside keeps the prefix and, cut, a mark of the whole name, so that two
// names cut to one head go apart; a shorter one is set aside whole.
TEST_F(CyklImportu, ADamagedServerFileWithANameAsLongAsTheImportTakesIsAnsweredAndSetAside) {
  const fs::path Zdalny = FolderNaSerwerze("import_dluga_uszkodzona");
  const std::vector<std::string> Nazwy = {Nazwa(244, 'a'), Nazwa(245, 'a'), Nazwa(245, 'b'), Nazwa(243, 'a')};
  for (const std::string& Nz : Nazwy) ZapiszDo(Zdalny / Nz, Zepsuty);
  ImportujStojace();
  EXPECT_FALSE(Zalogowano("UWAGA"));
  for (const std::string& Nz : Nazwy) {
    EXPECT_EQ(Odczytaj("err_" + Nz), Zepsuty) << Nz;
    EXPECT_FALSE(fs::exists(Zdalny / Nz)) << Nz;
  }
  std::vector<std::string> Odlozone;
  for (const auto& E : fs::directory_iterator(Zdalny)) Odlozone.push_back(E.path().filename().string());
  EXPECT_EQ(Odlozone.size(), Nazwy.size());
  for (const std::string& O : Odlozone) {
    EXPECT_EQ(O.rfind("hlv2www_err_imp_dok_0001_ddd", 0), 0u) << O;
    EXPECT_LE(O.size(), 255u) << O;
    EXPECT_EQ(ReadFileBytes((Zdalny / O).string()), Zepsuty) << O;
  }
  EXPECT_TRUE(fs::exists(Zdalny / ("hlv2www_err_" + Nazwy[3])));
  // Answered once: the next run finds nothing of the shop's.
  Log.clear();
  EXPECT_FALSE(Importer()->WykonajImport());
  EXPECT_TRUE(Zalogowano("Nie znaleziono"));
  EXPECT_EQ(std::distance(fs::directory_iterator(Zdalny), fs::directory_iterator()), 4);
  fs::remove_all(Zdalny);
}

// A damaged server file named 252 to 255 characters was set aside but never
// answered: "err_" before its name passed the 255 bytes a file system holds,
// and the answer stayed in the import's own folder ("File name too long",
// once, then nothing). A whole one of 246 to 255 characters, too long to
// take, failed its rename at every run, the log not saying why. Every name
// the import makes fits, cut as the set-aside name is, the answer carrying
// the mark its set-aside name carries; a name too long to take is said once,
// with why.
TEST_F(CyklImportu, EveryNameMadeForALongServerFileFitsAndOneTooLongToTakeIsSaidOnce) {
  const fs::path Zdalny = FolderNaSerwerze("import_najdluzsze");
  const std::vector<std::string> Uszkodzone = {Nazwa(251, 'a'), Nazwa(252, 'a'), Nazwa(255, 'a'), Nazwa(255, 'b')};
  const std::vector<std::string> Cale = {Nazwa(246, 'c'), Nazwa(255, 'c')};
  for (const std::string& Nz : Uszkodzone) ZapiszDo(Zdalny / Nz, Zepsuty);
  for (const std::string& Nz : Cale) ZapiszDo(Zdalny / Nz, Plik("1"));
  const auto Program = Importer();
  for (double Po : {0.0, 30.5, 31.0}) {
    Minuty = Po;
    Program->WykonajImport();
  }
  EXPECT_FALSE(Zalogowano("UWAGA"));
  std::vector<std::string> NaSerwerze;
  for (const auto& E : fs::directory_iterator(Zdalny)) NaSerwerze.push_back(E.path().filename().string());
  const std::vector<std::string> Odpowiedzi = Pliki();
  EXPECT_EQ(Odpowiedzi.size(), Uszkodzone.size());
  for (const std::string& Nz : Uszkodzone) {
    SCOPED_TRACE(Nz.size());
    EXPECT_FALSE(fs::exists(Zdalny / Nz));
    // Cut, the answer and the name set aside keep the head and end with one
    // mark of the whole name.
    const std::string Znak = "_" + FileNameMark(Nz) + ".xml";
    auto Jeden = [&](const std::vector<std::string>& Nazwy, const std::string& Prefiks, const std::string& Koniec) {
      std::vector<std::string> Te;
      for (const std::string& N : Nazwy)
        if (N.rfind(Prefiks, 0) == 0 && N.size() >= Koniec.size() &&
            N.compare(N.size() - Koniec.size(), Koniec.size(), Koniec) == 0)
          Te.push_back(N);
      EXPECT_EQ(Te.size(), 1u) << Prefiks;
      return Te.empty() ? std::string() : Te.front();
    };
    const std::string Odpowiedz = Jeden(Odpowiedzi, "err_imp_dok_0001_ddd", Nz.size() <= 251 ? Nz : Znak);
    const std::string Odlozony = Jeden(NaSerwerze, "hlv2www_err_imp_dok_0001_ddd", Znak);
    EXPECT_LE(Odpowiedz.size(), 255u);
    EXPECT_LE(Odlozony.size(), 255u);
    EXPECT_EQ(Odczytaj(Odpowiedz), Zepsuty);
    EXPECT_EQ(std::count_if(Log.begin(), Log.end(),
                            [&](const std::string& L) { return L.find(KatImportu + "/" + Odpowiedz) != std::string::npos; }),
              1);
    EXPECT_EQ(ReadFileBytes((Zdalny / Odlozony).string()), Zepsuty);
  }
  for (const std::string& Nz : Cale) {
    SCOPED_TRACE(Nz.size());
    EXPECT_TRUE(fs::exists(Zdalny / Nz));
    EXPECT_EQ(std::count_if(Log.begin(), Log.end(),
                            [&](const std::string& L) {
                              return L.rfind("Problem z importem dokumentu z pliku " + Nz + ": Nazwa pliku jest za d\xB3uga",
                                             0) == 0;
                            }),
              1);
  }
  EXPECT_EQ(NaSerwerze.size(), Uszkodzone.size() + Cale.size());
  EXPECT_EQ(Zamowien(), 0);
  fs::remove_all(Zdalny);
}

// The same in the import folder, where a name's length is that of its UTF-8
// on disk, two bytes for a Polish letter: a damaged file whose "err_" name
// passed 255 bytes could not be moved aside, and the log said so at every
// run.
TEST_F(CyklImportu, EveryNameMadeForALongLocalFileFitsOnDiskAndOneTooLongToTakeIsSaidOnce) {
  const std::string Litery(100, '\xB9');  // "a" with an ogonek
  struct Przypadek {
    std::string Nazwa;
    size_t Bajtow;
  };
  const std::vector<Przypadek> Uszkodzone = {
      {"imp_dok_0001_" + std::string(234, 'd') + ".xml", 251},
      {"imp_dok_0001_" + std::string(235, 'd') + ".xml", 252},
      {"imp_dok_0001_" + std::string(238, 'd') + ".xml", 255},
      {"imp_dok_0001_" + Litery + std::string(35, 'd') + ".xml", 252},
  };
  // 147 characters, yet 258 bytes once taken as hlv2www_L1_ + its name.
  const std::string Dluga = "imp_dok_0001_" + Litery + std::string(30, 'd') + ".xml";
  for (const Przypadek& P : Uszkodzone) {
    ASSERT_EQ(Cp1250ToUtf8(P.Nazwa).size(), P.Bajtow);
    ZapiszDo(KatImportu + "/" + Cp1250ToUtf8(P.Nazwa), Zepsuty);
  }
  ZapiszDo(KatImportu + "/" + Cp1250ToUtf8(Dluga), Plik("1"));
  const auto Program = Importer();
  for (double Po : {0.0, 30.5, 31.0}) {
    Minuty = Po;
    Program->WykonajImport();
  }
  EXPECT_FALSE(Zalogowano("UWAGA"));
  const std::vector<std::string> NaDysku = Pliki();
  EXPECT_EQ(NaDysku.size(), Uszkodzone.size() + 1);
  for (const Przypadek& P : Uszkodzone) {
    SCOPED_TRACE(P.Bajtow);
    // Cut, it keeps the prefix, the head of the name and a mark of the whole.
    const std::string Odpowiedz = P.Bajtow <= 251 ? "err_" + P.Nazwa : "err_" + P.Nazwa.substr(0, 33);
    const std::string Koniec = P.Bajtow <= 251 ? ".xml" : "_" + FileNameMark(P.Nazwa) + ".xml";
    const auto It = std::find_if(NaDysku.begin(), NaDysku.end(), [&](const std::string& N) {
      const std::string Cp = Utf8ToCp1250(N);
      return Cp.rfind(Odpowiedz, 0) == 0 && Cp.size() >= Koniec.size() &&
             Cp.compare(Cp.size() - Koniec.size(), Koniec.size(), Koniec) == 0;
    });
    ASSERT_NE(It, NaDysku.end());
    EXPECT_LE(It->size(), 255u);
    EXPECT_EQ(Odczytaj(*It), Zepsuty);
    EXPECT_FALSE(Jest(Cp1250ToUtf8(P.Nazwa)));
  }
  EXPECT_TRUE(Jest(Cp1250ToUtf8(Dluga)));
  EXPECT_EQ(std::count_if(Log.begin(), Log.end(),
                          [&](const std::string& L) { return L.find("Nazwa pliku jest za d\xB3uga") != std::string::npos; }),
            1);
  EXPECT_TRUE(Zalogowano("Problem z importem dokumentu z pliku " + KatImportu + "/" + Dluga + ": Nazwa pliku jest za d"));
  EXPECT_EQ(std::count_if(Log.begin(), Log.end(),
                          [](const std::string& L) { return L.find("plik zaznaczony jako b\xB3\xEA" "dny") != std::string::npos; }),
            static_cast<long>(Uszkodzone.size()));
  EXPECT_EQ(Zamowien(), 0);
}

// A stop request that came while the take's rename was under way (a rename
// is waited for) logged "UWAGA! Nie powiodło się: odebranie pliku …: Not
// connected.": the run went on to fetch over the line the stop had ended. A
// stop logs no warning, at the take's rename or at the one that sets a
// damaged file aside; the next run reads the file taken, or answers the one
// set aside, once.
TEST_F(CyklImportu, AStopDuringARenameOnTheServerLogsNoWarningAndTheNextRunFinishesTheFile) {
  CatchStopSignals();
  TakeStopSignal();
  auto Zdjete = ScopeExit([] { TakeStopSignal(); });
  for (const bool Uszkodzony : {false, true}) {
    SCOPED_TRACE(Uszkodzony ? "the rename that sets a damaged file aside" : "the take's rename");
    hlvtest::TempDir Korzen;
    ZapiszDo(Korzen.Path() + "/imp_dok_0001_a.xml", Uszkodzony ? Zepsuty : Plik("1"));
    nettest::ScriptedFtpServer Ftp(Korzen.Path(), {}, "imp_dok_0001_");
    K.WyslijNaFTP = true;
    hlvtest::UstawFtp(
        K, {.Host = "127.0.0.1", .Port = Ftp.Port, .User = "u", .Password = "p", .Root = Korzen.Path(), .Log = {}},
        "./");
    Log.clear();
    const int Bylo = Zamowien();
    if (Uszkodzony) {
      // It waits first, and stands long enough to be called damaged.
      Importer()->WykonajImport();
      Minuty += MinutyUszkodzonego;
    }
    EXPECT_NO_THROW(Importer()->WykonajImport());
    EXPECT_EQ(TakeStopSignal(), "SIGTERM");
    EXPECT_TRUE(Zalogowano("Import przerwany na \xBF\xB9" "danie zako\xF1" "czenia programu"));
    EXPECT_TRUE(fs::exists(Korzen.Path() + (Uszkodzony ? "/hlv2www_err_imp_dok_0001_a.xml"
                                                        : "/hlv2www_1_imp_dok_0001_a.xml")));
    EXPECT_FALSE(Jest("err_imp_dok_0001_a.xml"));
    EXPECT_EQ(Zamowien(), Bylo);
    ASSERT_NO_THROW(Importer()->WykonajImport());
    for (const std::string& L : Log) EXPECT_EQ(L.find("UWAGA"), std::string::npos) << L;
    if (Uszkodzony) {
      EXPECT_EQ(std::count_if(Log.begin(), Log.end(),
                              [](const std::string& L) { return L.find("plik zaznaczony jako b") != std::string::npos; }),
                1);
      EXPECT_EQ(Odczytaj("err_imp_dok_0001_a.xml"), Zepsuty);
      EXPECT_EQ(Pliki(), std::vector<std::string>{"err_imp_dok_0001_a.xml"});
      fs::remove(KatImportu + "/err_imp_dok_0001_a.xml");
    } else {
      EXPECT_EQ(Zamowien(), Bylo + 1);
      EXPECT_TRUE(fs::is_empty(Korzen.Path()));
      EXPECT_TRUE(Pliki().empty());
    }
  }
}

// A rename's or a delete's answer can be lost: the server carries the
// command out, or not, and drops the line. The client took such a failure
// for a refusal and the line for live (the library opens another). A damaged
// file being set aside lost the record's line with it, the log saying the
// rename failed: when the rename had been made, the file stayed aside on the
// server unanswered for good. A lost answer is unknown: the session ends, the
// log says so, and the next run's listing finds the name the file has and
// goes on from there: the damaged file answered once, the whole one read
// once and deleted.
TEST_F(CyklImportu, ACommandWhoseAnswerIsLostIsFinishedByTheNextRunFromWhatTheServerHolds) {
  struct Przypadek {
    const char* Co;
    std::string Polecenie;  // whose answer is lost
    bool Wykonane;          // by the server, before it dropped the line
  };
  const Przypadek Przypadki[] = {
      {"set aside, renamed", "RNTO hlv2www_err_", true}, {"set aside, not renamed", "RNTO hlv2www_err_", false},
      {"taken, renamed", "RNTO hlv2www_1_", true},       {"taken, not renamed", "RNTO hlv2www_1_", false},
      {"read, deleted", "DELE hlv2www_1_", true},        {"read, not deleted", "DELE hlv2www_1_", false},
  };
  for (const Przypadek& P : Przypadki) {
    SCOPED_TRACE(P.Co);
    const bool Uszkodzony = P.Polecenie.find("err_") != std::string::npos;
    const bool Usuwany = P.Polecenie.rfind("DELE", 0) == 0;
    hlvtest::TempDir Korzen;
    auto NaSerwerze = [&] {
      std::vector<std::string> Nazwy;
      for (const auto& E : fs::directory_iterator(Korzen.Path())) Nazwy.push_back(E.path().filename().string());
      return Nazwy;
    };
    const int Bylo = Zamowien();
    ZapiszDo(Korzen.Path() + "/imp_dok_0001_a.xml", Uszkodzony ? Zepsuty : Plik(std::to_string(Bylo + 1)));
    nettest::ScriptedFtpServer Ftp(Korzen.Path(), {}, "", P.Polecenie, P.Wykonane);
    K.WyslijNaFTP = true;
    hlvtest::UstawFtp(
        K, {.Host = "127.0.0.1", .Port = Ftp.Port, .User = "u", .Password = "p", .Root = Korzen.Path(), .Log = {}},
        "./");
    const auto Program = Importer();
    if (Uszkodzony) {
      // It waits first, and stands long enough to be called damaged.
      Program->WykonajImport();
      Minuty += MinutyUszkodzonego;
    }
    Log.clear();
    Program->WykonajImport();
    EXPECT_TRUE(Zalogowano(Usuwany ? "Brak odpowiedzi serwera na kasowanie pliku: hlv2www_1_imp_dok_0001_a.xml"
                                   : "Brak odpowiedzi serwera na zmian\xEA nazwy pliku: imp_dok_0001_a.xml na "));
    EXPECT_FALSE(Zalogowano("Nie powiod\xB3o si\xEA"));
    EXPECT_FALSE(Zalogowano("zostaje na serwerze ftp"));
    if (Usuwany) {
      EXPECT_EQ(NaSerwerze().size(), P.Wykonane ? 0u : 1u);
    } else {
      EXPECT_EQ(fs::exists(Korzen.Path() + "/imp_dok_0001_a.xml"), !P.Wykonane);
      EXPECT_EQ(Zamowien(), Bylo);
    }
    EXPECT_FALSE(Jest("err_imp_dok_0001_a.xml"));

    Log.clear();
    EXPECT_EQ(Program->WykonajImport(), !Usuwany);
    for (const std::string& L : Log) EXPECT_EQ(L.find("UWAGA"), std::string::npos) << L;
    if (Uszkodzony) {
      EXPECT_EQ(Odczytaj("err_imp_dok_0001_a.xml"), Zepsuty);
      EXPECT_EQ(Pliki(), std::vector<std::string>{"err_imp_dok_0001_a.xml"});
      EXPECT_EQ(NaSerwerze(), std::vector<std::string>{"hlv2www_err_imp_dok_0001_a.xml"});
    } else {
      EXPECT_TRUE(NaSerwerze().empty());
      EXPECT_TRUE(Pliki().empty());
    }
    // Done with: a later run, of this copy or a new one, finds nothing.
    const auto Nowy = Importer();
    for (SklIntImporter* Kolejny : {Program.get(), Nowy.get()}) {
      Log.clear();
      EXPECT_FALSE(Kolejny->WykonajImport());
      EXPECT_TRUE(Zalogowano("Nie znaleziono"));
    }
    EXPECT_EQ(Zamowien(), Bylo + (Uszkodzony ? 0 : 1));
    fs::remove(KatImportu + "/err_imp_dok_0001_a.xml");
  }
}

// A server may carry out a rename and answer it with an error all the same.
// A damaged file being set aside so lost the record's line, the log saying
// the rename failed: the file stayed aside on the server, never answered. A
// refused rename is checked by the next run's listing, as a lost answer is:
// the file is answered once from the name it has, or judged again under its
// own where it kept it.
TEST_F(CyklImportu, ASetAsideRenameAnsweredWithAnErrorIsFinishedByTheNextRunFromWhatTheServerHolds) {
  for (const bool Wykonane : {true, false}) {
    SCOPED_TRACE(Wykonane ? "renamed, then refused" : "refused, not renamed");
    hlvtest::TempDir Korzen;
    auto NaSerwerze = [&] {
      std::vector<std::string> Nazwy;
      for (const auto& E : fs::directory_iterator(Korzen.Path())) Nazwy.push_back(E.path().filename().string());
      return Nazwy;
    };
    ZapiszDo(Korzen.Path() + "/imp_dok_0001_a.xml", Zepsuty);
    nettest::ScriptedFtpServer Ftp(Korzen.Path(), {}, "", "RNTO hlv2www_err_", Wykonane, "550 Rename failed.");
    K.WyslijNaFTP = true;
    hlvtest::UstawFtp(
        K, {.Host = "127.0.0.1", .Port = Ftp.Port, .User = "u", .Password = "p", .Root = Korzen.Path(), .Log = {}},
        "./");
    const auto Program = Importer();
    // It waits first, and stands long enough to be called damaged.
    Program->WykonajImport();
    Minuty += MinutyUszkodzonego;
    Log.clear();
    Program->WykonajImport();
    EXPECT_TRUE(Zalogowano("Nie powiod\xB3o si\xEA: zmiana nazwy pliku: imp_dok_0001_a.xml na hlv2www_err_"));
    EXPECT_EQ(NaSerwerze(), std::vector<std::string>{Wykonane ? "hlv2www_err_imp_dok_0001_a.xml" : "imp_dok_0001_a.xml"});
    EXPECT_FALSE(Jest("err_imp_dok_0001_a.xml"));

    Log.clear();
    EXPECT_TRUE(Program->WykonajImport());
    for (const std::string& L : Log) EXPECT_EQ(L.find("UWAGA"), std::string::npos) << L;
    EXPECT_EQ(Odczytaj("err_imp_dok_0001_a.xml"), Zepsuty);
    EXPECT_EQ(Pliki(), std::vector<std::string>{"err_imp_dok_0001_a.xml"});
    EXPECT_EQ(NaSerwerze(), std::vector<std::string>{"hlv2www_err_imp_dok_0001_a.xml"});
    // Answered once: a later run, of this copy or a new one, finds nothing.
    const auto Nowy = Importer();
    for (SklIntImporter* Kolejny : {Program.get(), Nowy.get()}) {
      Log.clear();
      EXPECT_FALSE(Kolejny->WykonajImport());
      EXPECT_TRUE(Zalogowano("Nie znaleziono"));
    }
    EXPECT_EQ(Pliki(), std::vector<std::string>{"err_imp_dok_0001_a.xml"});
    fs::remove(KatImportu + "/err_imp_dok_0001_a.xml");
  }
}

// A local order file whose name the disk holds decomposed (an "o" and a
// separate accent, as some systems write it) has no CP1250 form: it was left
// out of every listing, said only on the standard error, and its orders never
// stored. The import's log says which file waits and why, once while it
// lasts; its composed twin is read.
TEST_F(CyklImportu, ALocalFileWhoseNameHasNoCp1250FormIsNamedInTheLogOnce) {
  ZapiszDo(KatImportu + "/imp_dok_0001_o\xCC\x81.xml", Plik("1"));
  ZapiszDo(KatImportu + "/imp_dok_0001_\xC3\xB3.xml", Plik("2"));
  const auto Program = Importer();
  ASSERT_TRUE(Program->WykonajImport());
  EXPECT_FALSE(Program->WykonajImport());
  const std::string Wpis = "UWAGA: Plik " + KatImportu + "/imp_dok_0001_o%CC%81.xml nie jest importowany: ";
  EXPECT_EQ(std::count_if(Log.begin(), Log.end(), [&](const std::string& L) { return L.rfind(Wpis, 0) == 0; }), 1);
  EXPECT_EQ(W.Scalar("select string_agg(Tekst, ',') from TekstDok where Znaczenie = 16"), "2");
  EXPECT_TRUE(fs::exists(KatImportu + "/imp_dok_0001_o\xCC\x81.xml"));
}

// A fetch that failed on a full disk said only the transfer library's
// "Failure writing output to destination": neither the file nor why. A
// limit on the size of written files fails the write the same way.
TEST_F(CyklImportu, AFetchThatCannotBeWrittenSaysWhichFileAndWhy) {
  const fs::path Zdalny = FolderNaSerwerze("import_pelny_dysk");
  std::string Zamowienia;
  for (int i = 1; i <= 40; ++i) Zamowienia += Zamowienie(std::to_string(i), "KL-" + std::to_string(i), {"1:1:3.936"});
  ZapiszDo(Zdalny / "imp_dok_0001_a.xml", PlikZamowien(Zamowienia));
  struct rlimit Bylo;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Bylo), 0);
  struct rlimit Maly = Bylo;
  Maly.rlim_cur = 4096;
  const auto Sygnal = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Maly), 0);
  {
    auto Przywroc = ScopeExit([&] {
      setrlimit(RLIMIT_FSIZE, &Bylo);
      signal(SIGXFSZ, Sygnal);
    });
    Log.clear();
    Importer()->WykonajImport();
  }
  EXPECT_TRUE(std::any_of(Log.begin(), Log.end(), [](const std::string& L) {
    return L.find("odebranie pliku imp_dok_0001_a.xml do: ") != std::string::npos &&
           L.find(": File too large") != std::string::npos;
  })) << ::testing::PrintToString(Log);
  EXPECT_TRUE(fs::exists(Zdalny / "imp_dok_0001_a.xml"));
  // With room again, the next run reads it.
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_EQ(Zamowien(), 40);
  fs::remove_all(Zdalny);
}

// The log a person reads: a file held as maybe still being written used to
// be logged as refused first and as kept after. Each line says one thing:
// what became of the file.
TEST_F(CyklImportu, TheLogSaysOnceWhatBecameOfAFileThatCouldNotBeRead) {
  const std::string Sciezka = KatImportu + "/imp_dok_0001_a.xml";
  const std::string Odrzucony = "Parsowanie pliku nie powiod\xB3o si\xEA plik zaznaczony jako b\xB3\xEA" "dny: " +
                                KatImportu + "/err_imp_dok_0001_a.xml";
  const std::string Czeka = "Pliku " + Sciezka + " nie uda\xB3o si\xEA odczyta\xE6, mo\xBF" "e by\xE6 jeszcze zapisywany: "
                            "zostaje do nast\xEApnego importu.";
  const std::string BezDane = "Brak znacznika </dane> w pliku importowym, odrzucam taki plik.";
  const std::string Zly = "Nie uda\xB3o si\xEA parsowanie pliku xml : Invalid XML format: '</x>' not found";
  struct Przypadek {
    const char* Co;
    std::string Tresc;
    bool Swiezy;
    std::vector<std::string> Linie;
  };
  const Przypadek Przypadki[] = {
      {"no </dane>, just written", "<dane><x>", true, {Czeka}},
      {"no </dane>, standing", "<dane><x>", false, {BezDane, Odrzucony}},
      {"not parsing, just written", "<dane><a></a>\r\n<x></dane>\r\n", true, {Czeka}},
      {"not parsing, standing", "<dane><a></a>\r\n<x></dane>\r\n", false, {Zly, Odrzucony}},
  };
  for (const Przypadek& P : Przypadki) {
    SCOPED_TRACE(P.Co);
    ZapiszDo(Sciezka, P.Tresc);
    if (!P.Swiezy) {
      Importer()->WykonajImport();
      Minuty += 60;
    }
    Log.clear();
    EXPECT_EQ(Importer()->WykonajImport(), !P.Swiezy);
    EXPECT_EQ(Log, P.Linie);
    fs::remove(Sciezka);
    fs::remove(KatImportu + "/err_imp_dok_0001_a.xml");
  }
}

TEST_F(CyklImportu, AFailedArchiveCopyKeepsTheFileOutOfTheImportsWay) {
  K.KopiaDoArchiwum = true;
  K.KatArchiwum = KatImportu + "/brak";  // no such folder
  Zapisz("imp_dok_0001_a.xml", Plik("1"));
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_TRUE(Zalogowano("UWAGA: Problem z kopiowaniem pliku importu: " + KatImportu + "/" + Pobrane +
                         "/hlv2www_L1_imp_dok_0001_a.xml do katalogu archiwum: " + KatImportu + "/brak"));
  EXPECT_FALSE(Zalogowano("Skopiowano plik importu"));
  EXPECT_EQ(Pliki(), std::vector<std::string>{"imp_dok_0001_a.xml_arch"});
  EXPECT_EQ(Odczytaj("imp_dok_0001_a.xml_arch"), Plik("1"));
  EXPECT_FALSE(Importer()->WykonajImport());
  EXPECT_EQ(Zamowien(), 1);

  // The shop's names repeat: the next file of the name used to stay where
  // it was, the kept one holding its name, and be read again every run.
  Zapisz("imp_dok_0001_a.xml", Plik("2"));
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_EQ(Pliki(), (std::vector<std::string>{"imp_dok_0001_a.xml_arch", "imp_dok_0001_a_2.xml_arch"}));
  EXPECT_EQ(Odczytaj("imp_dok_0001_a.xml_arch"), Plik("1"));
  EXPECT_EQ(Odczytaj("imp_dok_0001_a_2.xml_arch"), Plik("2"));
  EXPECT_EQ(Zamowien(), 2);

  // A name too long for the file system under the import's own prefix is
  // not taken: the file stays as it is, unread, and the log says so, with
  // the reason.
  const std::string Dlugi = "imp_dok_0001_" + std::string(NAME_MAX - 17, 'x') + ".xml";
  Zapisz(Dlugi, Plik("3"));
  Log.clear();
  EXPECT_FALSE(Importer()->WykonajImport());
  EXPECT_EQ(Zamowien(), 2);
  EXPECT_TRUE(std::any_of(Log.begin(), Log.end(), [&](const std::string& L) {
    return L.rfind("Problem z importem dokumentu z pliku " + KatImportu + "/" + Dlugi + ": ", 0) == 0 &&
           L.find(SysErrorMessage(ENAMETOOLONG)) != std::string::npos;
  })) << ::testing::PrintToString(Log);
  EXPECT_EQ(Odczytaj(Dlugi), Plik("3"));
}

// A file whose archive copy failed is written down as kept before it is
// moved aside as "_arch": a run stopped in between (the state below) used to
// find it read, with no copy, and delete it, and then the server's copy too.
TEST_F(CyklImportu, AFileStoppedBeforeItsArchiveFallbackMoveIsKept) {
  K.KopiaDoArchiwum = true;
  K.KatArchiwum = KatImportu + "/brak";  // no such folder: the copy failed
  const std::string Nazwa = "hlv2www_L1_imp_dok_0001_a.xml";
  const std::string Bajty = Plik("1");
  fs::create_directories(KatImportu + "/" + Pobrane);
  ZapiszDo(KatImportu + "/" + Pobrane + "/" + Nazwa, Bajty);
  ZapiszDo(KatImportu + "/" + Pobrane + "/przejete.txt", "wczytany\t" + Nazwa + "\timp_dok_0001_a.xml\t\t" +
                                                             std::to_string(Bajty.size()) +
                                                             "\t-1\t0123456789abcdef\t0\t1\r\n");
  EXPECT_FALSE(Importer()->WykonajImport());
  EXPECT_FALSE(Zalogowano("Rozpoczynam import pliku"));
  EXPECT_EQ(Pliki(), std::vector<std::string>{Pobrane});
  ASSERT_TRUE(fs::exists(KatImportu + "/" + Pobrane + "/" + Nazwa));
  EXPECT_EQ(ReadFileBytes(KatImportu + "/" + Pobrane + "/" + Nazwa), Bajty);
  EXPECT_FALSE(Importer()->WykonajImport());
  EXPECT_TRUE(fs::exists(KatImportu + "/" + Pobrane + "/" + Nazwa));
  EXPECT_EQ(Zamowien(), 0);
}

// A file of the server kept here, its only copy (its archive copy and its
// move aside both failed), is deleted on the server and stays written down
// as read: it used to be forgotten and read again at the next run.
TEST_F(CyklImportu, AKeptFileOfTheServerIsNotReadAgainOnceDeletedThere) {
  const fs::path Zdalny = FolderNaSerwerze("import_zachowany");
  K.KopiaDoArchiwum = true;
  K.KatArchiwum = KatImportu + "/brak";
  ZapiszDo(Zdalny / "imp_dok_0001_a.xml", Plik("1"));
  const std::string Kept = KatImportu + "/" + Pobrane + "/hlv2www_1_imp_dok_0001_a.xml";
  fs::create_directories(KatImportu + "/" + Pobrane);
  {
    // Nothing can be moved into the import folder: read-only, and for root
    // immutable, where the file system lets it be made so.
    fs::permissions(KatImportu, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const bool Niezmienny = std::system(("chattr +i " + KatImportu + " 2>/dev/null").c_str()) == 0;
    auto Zdejmij = ScopeExit([&] {
      if (Niezmienny && std::system(("chattr -i " + KatImportu).c_str()) != 0) ADD_FAILURE() << "chattr -i";
      fs::permissions(KatImportu, fs::perms::owner_write, fs::perm_options::add);
    });
    if (access(KatImportu.c_str(), W_OK) == 0 && !Niezmienny)
      GTEST_SKIP() << "the import folder cannot be made unwritable here";
    ASSERT_TRUE(Importer()->WykonajImport());
  }
  EXPECT_EQ(Zamowien(), 1);
  EXPECT_TRUE(Zalogowano("nie uda\xB3o si\xEA przenie\x9c\xE6 do: " + KatImportu + "/imp_dok_0001_a.xml_arch"));
  EXPECT_TRUE(fs::is_empty(Zdalny));
  ASSERT_TRUE(fs::exists(Kept));

  Log.clear();
  EXPECT_FALSE(Importer()->WykonajImport());
  EXPECT_FALSE(Zalogowano("Rozpoczynam import pliku"));
  EXPECT_EQ(Pliki(), std::vector<std::string>{Pobrane});
  EXPECT_EQ(ReadFileBytes(Kept), Plik("1"));
  fs::remove_all(Zdalny);
}

// A taken file's name gives the shop's back; no other name gives one, nor
// the name a damaged file is set aside under.
TEST(NazwyPrzejetych, ATakenNameGivesBackTheShopsNameAndNoOtherNameDoes) {
  EXPECT_EQ(NazwaPrzejeta("imp_dok_0001_a.xml", 12), "hlv2www_12_imp_dok_0001_a.xml");
  EXPECT_EQ(NazwaPrzejeta("imp_dok_0001_a.xml", 3, true), "hlv2www_L3_imp_dok_0001_a.xml");
  struct Przypadek {
    std::string Nazwa, Sklepu;
  };
  for (const Przypadek& P : {Przypadek{"hlv2www_1_imp_dok_0001_a.xml", "imp_dok_0001_a.xml"},
                             Przypadek{"hlv2www_L2_imp_dok_0001_a.xml", "imp_dok_0001_a.xml"},
                             Przypadek{"hlv2www_12_x_1_y", "x_1_y"}, Przypadek{"hlv2www__x", ""},
                             Przypadek{"hlv2www_L_x", ""}, Przypadek{"hlv2www_1x", ""}, Przypadek{"hlv2www_1_", ""},
                             Przypadek{"HLV2WWW_1_x", ""}, Przypadek{"imp_dok_0001_a.xml", ""},
                             Przypadek{NazwaOdlozona("imp_dok_0001_a.xml"), ""}})
    EXPECT_EQ(NazwaSklepuPrzejetego(P.Nazwa), P.Sklepu) << P.Nazwa;
}

// Its callers report why the work failed: the look at the name after a
// failure used to put its own "no such file" in place of that reason.
TEST(WolnaNazwa, AWorkThatFailsOnAFreeNameLeavesItsOwnErrorToTheCaller) {
  hlvtest::TempDir Katalog;
  const std::string Cel = Katalog.Path() + "/plik.xml";
  std::vector<std::string> Proby;
  const auto Odmowa = [&](const std::string& C) {
    Proby.push_back(ExtractFileName(C));
    SetLastError(EACCES);
    return false;
  };
  EXPECT_EQ(PodWolnaNazwa(Cel, Odmowa), "");
  EXPECT_EQ(GetLastError(), EACCES);
  EXPECT_EQ(Proby, std::vector<std::string>{"plik.xml"});

  // Past a name taken before the look and one taken between the look and
  // the work, the error is still the work's on the first free name.
  std::ofstream(Cel) << "zaj\xEAty";
  Proby.clear();
  EXPECT_EQ(PodWolnaNazwa(Cel,
                          [&](const std::string& C) {
                            if (ExtractFileName(C) != "plik_2.xml") return Odmowa(C);
                            Proby.push_back(ExtractFileName(C));
                            std::ofstream(C) << "w mi\xEA" "dzyczasie";
                            SetLastError(EEXIST);
                            return false;
                          }),
            "");
  EXPECT_EQ(GetLastError(), EACCES);
  EXPECT_EQ(Proby, (std::vector<std::string>{"plik_2.xml", "plik_3.xml"}));
}

}  // namespace
