// Delivery of the export files through the real FTP server of the test
// services and the real 7z: the outbox, the archive copies and the pruning.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "exchange/Eksport.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/net/NetTestServers.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

void Zapisz(const fs::path& p, const std::string& tresc) {
  std::ofstream f(p, std::ios::binary);
  f << tresc;
}

std::string Czytaj(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::set<std::string> Nazwy(const fs::path& katalog) {
  std::set<std::string> nazwy;
  for (const auto& e : fs::directory_iterator(katalog)) nazwy.insert(e.path().filename().string());
  return nazwy;
}

std::vector<std::string> Lista(const TStringList& l) {
  std::vector<std::string> v;
  for (int i = 0; i < l.Count(); ++i) v.push_back(l[i]);
  return v;
}

class Dostawa : public ::testing::Test {
protected:
  void SetUp() override {
    serwer = hlvtest::TestFtpServer();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::string("ekspdost_") + info->name() + "_" + std::to_string(getpid());
    zdalny = fs::path(serwer.Root) / folder;
    fs::remove_all(zdalny);
    fs::create_directories(zdalny);
    fs::create_directories(zdalny / "dod");
    wysylka = tmp.Path() + "/eksport";
    archiwum = tmp.Path() + "/archiwum";
    dodatkowy = tmp.Path() + "/dodatkowy";
    for (const auto& k : {wysylka, archiwum, dodatkowy}) fs::create_directories(k);
    k.KatExportu = wysylka;
    k.KatArchiwum = archiwum;
    k.DodKat = dodatkowy;
    k.HostFTP = serwer.Host;
    k.PortFTP = serwer.Port;
    k.UserFTP = serwer.User;
    k.HasloFTP = serwer.Password;
    k.TrybPasywnyFTP = true;
    k.FolderFTP = folder;
    k.DodKatFtp = folder + "/dod";
    k.ZipDir = "/usr/bin";
    k.KopiaDoArchiwum = true;
  }
  void TearDown() override { fs::remove_all(zdalny); }

  std::string W(const std::string& nazwa) const { return wysylka + "/" + nazwa; }
  std::string A(const std::string& nazwa) const { return archiwum + "/" + nazwa; }

  // The server's STOR, RNFR and RNTO of this test's folder, in its order.
  std::vector<std::string> Polecenia(size_t conajmniej) {
    std::vector<std::string> polecenia;
    const std::string znacznik = "/" + folder + "/";
    for (int proba = 0; proba < 40; ++proba) {
      polecenia.clear();
      std::ifstream log(serwer.Log);
      std::string linia;
      while (std::getline(log, linia)) {
        const size_t at = linia.find(znacznik);
        if (at == std::string::npos) continue;
        const std::string polecenie = linia.substr(linia.find("] ", linia.find("-[")) + 2, 4);
        if (polecenie != "STOR" && polecenie != "RNFR" && polecenie != "RNTO") continue;
        const std::string reszta = linia.substr(at + znacznik.size());
        polecenia.push_back(polecenie + " " + reszta.substr(0, reszta.find(' ')));
      }
      if (polecenia.size() >= conajmniej) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return polecenia;
  }

  hlvtest::FtpServer serwer;
  std::string folder;
  fs::path zdalny;
  hlvtest::TempDir tmp;
  std::string wysylka, archiwum, dodatkowy;
  SkIntHLVKonfig k;
  std::vector<std::string> log;
  SklIntEksporter e{nullptr, &k, nullptr, nullptr, [this](const std::string& s, int f) {
                      EXPECT_EQ(f, 1);
                      log.push_back(s);
                    }};
};

TEST_F(Dostawa, TheOutboxIsSentInListingOrderArchivedAndEmptied) {
  const std::string stary = "exp_wyk_0001_20240101080000.xml", nowy = "exp_wyk_0001_20240102080000.xml";
  const std::string potw = "exp_dok_0001_20240102080001.xml", odrz = "err_imp_dok_0001_7.xml";
  for (const auto& n : {nowy, stary, potw, odrz, std::string("inny.xml"), std::string("exp_wyk_0001_1.zip")})
    Zapisz(W(n), "<dane>" + n + "</dane>\r\n");
  Zapisz(A(stary + "_arch"), "old copy");

  // Without confirmations configured, the confirmation file is not listed.
  TStringList pliki;
  EXPECT_EQ(e.ZnajdzPlikiDoWyslania(pliki, false, "xml"), 2);
  EXPECT_EQ(Lista(pliki), (std::vector<std::string>{W(stary), W(nowy)}));
  EXPECT_EQ(e.ZnajdzPlikiDoWyslania(pliki, true, "xml"), 1);
  EXPECT_EQ(Lista(pliki), (std::vector<std::string>{W(odrz)}));

  ASSERT_TRUE(e.WyslijPlikiEksportu());
  EXPECT_EQ(log, (std::vector<std::string>{
                     "Rozpoczęto wysyłanie pliku na serwer ftp...", "Wysłano: " + W(stary),
                     "Skopiowano plik: " + W(stary) + " do katalogu archiwum.", "Usunięto plik: " + W(stary),
                     "Wysłano: " + W(nowy), "Skopiowano plik: " + W(nowy) + " do katalogu archiwum.",
                     "Usunięto plik: " + W(nowy)}));
  EXPECT_EQ(Nazwy(zdalny), (std::set<std::string>{"dod", stary, nowy}));
  EXPECT_EQ(Czytaj(zdalny / stary), "<dane>" + stary + "</dane>\r\n");
  // Each under a temporary name first, then renamed.
  EXPECT_EQ(Polecenia(6), (std::vector<std::string>{"STOR " + stary + "_tmp", "RNFR " + stary + "_tmp",
                                                    "RNTO " + stary, "STOR " + nowy + "_tmp",
                                                    "RNFR " + nowy + "_tmp", "RNTO " + nowy}));
  // An older copy of the same name is kept; the new one takes the next name.
  const std::string drugaKopia = "exp_wyk_0001_20240101080000_2.xml_arch";
  EXPECT_EQ(Czytaj(A(stary + "_arch")), "old copy");
  EXPECT_EQ(Czytaj(A(drugaKopia)), "<dane>" + stary + "</dane>\r\n");
  EXPECT_EQ(Nazwy(archiwum), (std::set<std::string>{stary + "_arch", drugaKopia, nowy + "_arch"}));
  EXPECT_EQ(Nazwy(wysylka), (std::set<std::string>{potw, odrz, "inny.xml", "exp_wyk_0001_1.zip"}));

  // With confirmations on, the confirmation file goes too; without
  // KopiaDoArchiwum no copy is made.
  k.RodzWysPotw = 2;
  k.KopiaDoArchiwum = false;
  log.clear();
  ASSERT_TRUE(e.WyslijPlikiEksportu());
  EXPECT_TRUE(fs::exists(zdalny / potw));
  EXPECT_FALSE(fs::exists(A(potw + "_arch")));
  EXPECT_EQ(Nazwy(wysylka), (std::set<std::string>{odrz, "inny.xml", "exp_wyk_0001_1.zip"}));

  // An empty outbox sends nothing and says false.
  log.clear();
  EXPECT_FALSE(e.WyslijPlikiEksportu());
  EXPECT_EQ(log, (std::vector<std::string>{"Rozpoczęto wysyłanie pliku na serwer ftp..."}));
}

// The shops reuse their file names: a refusal of an order file named as an
// earlier one, whose reject file was sent and deleted here, is sent beside
// the first on the server, which the shop may not have read yet, and
// archived beside its copy.
TEST_F(Dostawa, ARejectFileNamedAsOneSentBeforeTakesTheNextFreeNameOnTheServerAndInTheArchive) {
  const std::string odrz = "err_imp_dok_0001_20240105120000.xml";
  std::vector<std::string> tresci;
  for (int i = 1; i <= 3; ++i) {
    const std::string tresc = "<dane>odmowa " + std::to_string(i) + "</dane>\r\n";
    tresci.push_back(tresc);
    Zapisz(W(odrz), tresc);
    TStringList pliki;
    ASSERT_EQ(e.ZnajdzPlikiDoWyslania(pliki, true, "xml"), 1);
    log.clear();
    ASSERT_TRUE(e.WyslijNaFtp(pliki, true, false));
    EXPECT_FALSE(fs::exists(W(odrz)));
  }
  const std::string drugi = "err_imp_dok_0001_20240105120000_2.xml", trzeci = "err_imp_dok_0001_20240105120000_3.xml";
  EXPECT_EQ(Nazwy(zdalny), (std::set<std::string>{"dod", odrz, drugi, trzeci}));
  EXPECT_EQ(Czytaj(zdalny / odrz), tresci[0]);
  EXPECT_EQ(Czytaj(zdalny / drugi), tresci[1]);
  EXPECT_EQ(Czytaj(zdalny / trzeci), tresci[2]);
  EXPECT_EQ(log[1], "UWAGA!  Nazwa " + odrz + " jest zajęta na serwerze ftp: plik wysłano jako " + trzeci + ". ");
  EXPECT_EQ(Nazwy(archiwum), (std::set<std::string>{odrz + "_arch", "err_imp_dok_0001_20240105120000_2.xml_arch",
                                                     "err_imp_dok_0001_20240105120000_3.xml_arch"}));
  EXPECT_EQ(Czytaj(A(odrz + "_arch")), tresci[0]);
  EXPECT_EQ(Czytaj(A("err_imp_dok_0001_20240105120000_3.xml_arch")), tresci[2]);
  // The stamp stays where the pruning reads it.
  EXPECT_NO_THROW(e.OgraniczArchiwum(2, "err_imp_dok_"));
  EXPECT_EQ(Nazwy(archiwum).size(), 2u);
}

TEST_F(Dostawa, TheFirstFailedUploadStopsTheList) {
  const std::string a = W("exp_wyk_0001_20240101080000.xml"), c = W("exp_wyk_0001_20240103080000.xml");
  Zapisz(a, "a");
  Zapisz(c, "c");
  TStringList pliki;
  for (const auto& p : {a, W("exp_wyk_0001_20240102080000.xml"), c}) pliki.Add(p);
  EXPECT_FALSE(e.WyslijNaFtp(pliki, true, false));
  EXPECT_EQ(log, (std::vector<std::string>{"Rozpoczęto wysyłanie pliku na serwer ftp...", "Wysłano: " + a,
                                           "Skopiowano plik: " + a + " do katalogu archiwum.", "Usunięto plik: " + a,
                                           "UWAGA!  Błąd wysyłania paczki. ",
                                           "UWAGA! Błąd podczas wysyłania pliku."}));
  EXPECT_TRUE(fs::exists(c));
  EXPECT_EQ(Nazwy(zdalny), (std::set<std::string>{"dod", "exp_wyk_0001_20240101080000.xml"}));

  // A remote folder that cannot be entered fails the first file.
  log.clear();
  k.FolderFTP = folder + "/brak";
  TStringList jeden;
  jeden.Add(c);
  EXPECT_FALSE(e.WyslijNaFtp(jeden, true, false));
  EXPECT_EQ(log, (std::vector<std::string>{"Rozpoczęto wysyłanie pliku na serwer ftp...",
                                           "UWAGA!  Błąd zmiany katalogu. ", "UWAGA! Błąd podczas wysyłania pliku."}));
  EXPECT_TRUE(fs::exists(c));

  // The extra remote folder, without archive copies.
  log.clear();
  EXPECT_TRUE(e.WyslijNaFtp(jeden, false, true));
  EXPECT_TRUE(fs::exists(zdalny / "dod" / fs::path(c).filename()));
  EXPECT_FALSE(fs::exists(A(fs::path(c).filename().string() + "_arch")));
}

// With the import's folder the export's, the answers to the shop's files go
// out with the export. One named 252-255 bytes (a damaged shop file named
// 248-255) was stored under a name four bytes longer, which the server
// refused at every cycle, and the upload stopped there: the answers sorted
// after it were never tried, and the log said only "Błąd wysyłania paczki".
// Every name fits now; a file the server refuses for itself, the line
// standing, is named with the server's reason once, and again only when the
// reason changes, and the files after it go. The local import takes the
// shop's files whatever the case of their prefix, and an answer to
// "IMP_DOK_..." refused was taken for an export file's refusal, holding back
// every answer after it: an answer stands alone whatever its name's case.
TEST_F(Dostawa, AnAnswerTheServerRefusesIsToldOnceAndHoldsBackNoOther) {
  // Of the bytes given in UTF-8, in CP1250; Polish letters take two bytes.
  auto Dluga = [](size_t bajtow, bool polska) {
    const std::string glowa = "err_imp_dok_0001_";
    const size_t reszta = bajtow - glowa.size() - 4;
    return glowa + (polska ? std::string(reszta / 2, '\xB9') + std::string(reszta % 2, 'd') : std::string(reszta, 'd')) +
           ".xml";
  };
  const std::vector<std::string> inne = {Dluga(252, false), Dluga(253, true), Dluga(254, false), Dluga(255, true),
                                         "err_imp_dok_0001_zamowienia.xml", "err_IMP_DOK_0001_ZAMOWIENIE.xml"};
  for (const std::string odrzucana : {"err_imp_dok_0001_0.xml", "err_IMP_DOK_0001_0.xml", "err_Imp_Dok_0001_0.xml"}) {
    SCOPED_TRACE(odrzucana);
    for (const std::string& n : inne) Zapisz(Cp1250ToUtf8(W(n)), "<dane>" + n + "</dane>\r\n");
    Zapisz(W(odrzucana), "<dane>odrzucana</dane>\r\n");
    // The server cannot store a file where a folder is.
    const fs::path wDrodze = zdalny / (odrzucana + "_tmp");
    fs::create_directories(wDrodze);
    const std::string odmowa = "UWAGA!  Serwer ftp odmówił zapisu pliku " + odrzucana + "_tmp: 550 ";
    const std::string dalej = ".  Błąd wysyłania paczki. Plik " + W(odrzucana) +
                              " zostaje do następnego wysyłania, następne pliki są wysyłane.";
    auto Cykl = [&] {
      TStringList pliki;
      EXPECT_EQ(e.ZnajdzPlikiDoWyslania(pliki, true, "xml"), static_cast<int>(Nazwy(wysylka).size()));
      log.clear();
      return e.WyslijNaFtp(pliki, true, false);
    };
    auto Odmowy = [&] {
      std::vector<std::string> odmowy;
      for (const auto& l : log)
        if (l.find("odmówił") != std::string::npos) odmowy.push_back(l);
      return odmowy;
    };

    EXPECT_FALSE(Cykl());
    EXPECT_EQ(Odmowy(), std::vector<std::string>{odmowa + "Is a directory" + dalej});
    std::set<std::string> naSerwerze{"dod", wDrodze.filename().string()};
    for (const std::string& n : inne) {
      naSerwerze.insert(Cp1250ToUtf8(n));
      EXPECT_EQ(Czytaj(zdalny / Cp1250ToUtf8(n)), "<dane>" + n + "</dane>\r\n");
      EXPECT_NE(std::find(log.begin(), log.end(), "Wysłano: " + W(n)), log.end()) << n;
    }
    EXPECT_EQ(Nazwy(zdalny), naSerwerze);
    EXPECT_EQ(Nazwy(wysylka), std::set<std::string>{odrzucana});

    // Later cycles try it again, without a word while the reason stays.
    for (int i = 0; i < 2; ++i) {
      EXPECT_FALSE(Cykl());
      EXPECT_EQ(log, std::vector<std::string>{"Rozpoczęto wysyłanie pliku na serwer ftp..."});
    }
    // Another reason is told, once.
    fs::remove(wDrodze);
    fs::create_symlink("brak/" + odrzucana, wDrodze);
    EXPECT_FALSE(Cykl());
    EXPECT_EQ(Odmowy(), std::vector<std::string>{odmowa + "No such file or directory" + dalej});
    EXPECT_FALSE(Cykl());
    EXPECT_TRUE(Odmowy().empty());

    // Taken once the server lets it in.
    fs::remove(wDrodze);
    EXPECT_TRUE(Cykl());
    EXPECT_EQ(Czytaj(zdalny / odrzucana), "<dane>odrzucana</dane>\r\n");
    EXPECT_TRUE(Nazwy(wysylka).empty());
    EXPECT_EQ(Nazwy(archiwum).size(), inne.size() + 1);
    for (const auto& d : fs::directory_iterator(zdalny))
      if (d.path().filename() != "dod") fs::remove_all(d.path());
    for (const auto& d : fs::directory_iterator(archiwum)) fs::remove(d.path());
  }
}

// The export's files carry changes the shop applies in their order: one the
// server refuses holds back the later ones, which would otherwise be
// overwritten by it once it goes; it too is told once, not at every cycle.
TEST_F(Dostawa, AnExportFileTheServerRefusesHoldsBackTheLaterOnesAndIsToldOnce) {
  const std::string pierwszy = "exp_wyk_0001_20240101080000.xml", drugi = "exp_wyk_0001_20240102080000.xml";
  Zapisz(W(pierwszy), "1");
  Zapisz(W(drugi), "2");
  fs::create_directories(zdalny / (pierwszy + "_tmp"));
  for (int i = 0; i < 3; ++i) {
    log.clear();
    EXPECT_FALSE(e.WyslijPlikiEksportu());
    EXPECT_EQ(log.size(), i == 0 ? 2u : 1u);
    if (i == 0) {
      EXPECT_EQ(log[1], "UWAGA!  Serwer ftp odmówił zapisu pliku " + pierwszy +
                            "_tmp: 550 Is a directory.  Błąd wysyłania paczki. Plik " + W(pierwszy) +
                            " zostaje do następnego wysyłania razem z następnymi plikami eksportu.");
    }
    EXPECT_EQ(Nazwy(wysylka), (std::set<std::string>{pierwszy, drugi}));
  }
  fs::remove(zdalny / (pierwszy + "_tmp"));
  EXPECT_TRUE(e.WyslijPlikiEksportu());
  EXPECT_EQ(Polecenia(6), (std::vector<std::string>{"STOR " + pierwszy + "_tmp", "RNFR " + pierwszy + "_tmp",
                                                    "RNTO " + pierwszy, "STOR " + drugi + "_tmp",
                                                    "RNFR " + drugi + "_tmp", "RNTO " + drugi}));
}

// A line lost in the middle of an upload still ends it: the files after it
// wait for the next.
TEST_F(Dostawa, ALostLineStillEndsTheUpload) {
  hlvtest::TempDir korzen;
  nettest::ScriptedFtpServer serwerWlasny(korzen.Path(), {}, "", "STOR err_imp_dok_0001_b.xml", false);
  k.HostFTP = "127.0.0.1";
  k.PortFTP = serwerWlasny.Port;
  k.UserFTP = "u";
  k.HasloFTP = "p";
  k.FolderFTP = "./";
  for (const char* n : {"err_imp_dok_0001_a.xml", "err_imp_dok_0001_b.xml", "err_imp_dok_0001_c.xml"}) Zapisz(W(n), n);
  TStringList pliki;
  ASSERT_EQ(e.ZnajdzPlikiDoWyslania(pliki, true, "xml"), 3);
  EXPECT_FALSE(e.WyslijNaFtp(pliki, true, false));
  EXPECT_EQ(Nazwy(korzen.Path()), std::set<std::string>{"err_imp_dok_0001_a.xml"});
  EXPECT_EQ(Nazwy(wysylka), (std::set<std::string>{"err_imp_dok_0001_b.xml", "err_imp_dok_0001_c.xml"}));
  EXPECT_EQ(log.back(), "UWAGA! Błąd podczas wysyłania pliku.");
  ASSERT_EQ(e.ZnajdzPlikiDoWyslania(pliki, true, "xml"), 2);
  EXPECT_TRUE(e.WyslijNaFtp(pliki, true, false));
  EXPECT_EQ(Nazwy(korzen.Path()), (std::set<std::string>{"err_imp_dok_0001_a.xml", "err_imp_dok_0001_b.xml",
                                                         "err_imp_dok_0001_c.xml"}));
}

TEST_F(Dostawa, PackingReplacesEachFileByItsZipAndSendsOldZipsToo) {
  k.ZipEksport = true;
  const std::string x1 = "exp_wyk_0001_20240101080000", x2 = "exp_wyk_0001_20240102080000";
  Zapisz(W(x1 + ".xml"), std::string(2000, 'a'));
  Zapisz(W(x2 + ".xml"), std::string(2000, 'b'));
  Zapisz(W("exp_wyk_0001_20231231080000.zip"), "left by an earlier run");
  ASSERT_TRUE(e.WyslijPlikiEksportu());
  EXPECT_NE(std::find(log.begin(), log.end(), "Spakowano plik: " + W(x1 + ".zip")), log.end());
  EXPECT_EQ(Nazwy(zdalny), (std::set<std::string>{"dod", x1 + ".zip", x2 + ".zip", "exp_wyk_0001_20231231080000.zip"}));
  EXPECT_TRUE(Nazwy(wysylka).empty());
  // A real archive holding the file.
  const std::string z = (zdalny / (x1 + ".zip")).string();
  EXPECT_EQ(std::system(("7z t '" + z + "' >/dev/null 2>&1").c_str()), 0);
  EXPECT_TRUE(fs::exists(A(x1 + ".zip_arch")));

  // A failed packing sends nothing; the archives made so far wait.
  Zapisz(W(x1 + ".xml"), "a");
  Zapisz(W(x2 + ".xml"), "b");
  k.ZipDir = tmp.Path() + "/bez7z";
  log.clear();
  EXPECT_FALSE(e.WyslijPlikiEksportu());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].rfind("Problem z pakowaniem pliku eksportu: ", 0), 0u) << log[0];
  EXPECT_EQ(Nazwy(wysylka), (std::set<std::string>{x1 + ".xml", x2 + ".xml"}));

  // The list given: the first file packed, the second not.
  k.ZipDir = "/usr/bin";
  TStringList pliki;
  pliki.Add(W(x1 + ".xml"));
  pliki.Add(W("brak.xml"));
  EXPECT_FALSE(e.SpakujPliki(&pliki));
  EXPECT_EQ(Lista(pliki), (std::vector<std::string>{W(x1 + ".zip"), W("brak.xml")}));
  EXPECT_FALSE(fs::exists(W(x1 + ".xml")));
}

TEST_F(Dostawa, CopiesAndDeletionsThatFailAreLoggedAndTheRestGoOn) {
  Zapisz(W("a.xml"), "a");
  Zapisz(W("b.xml"), "b");
  TStringList pliki;
  for (const auto& p : {W("brak.xml"), W("a.xml")}) pliki.Add(p);
  e.KopiujDoArchiwum(&pliki);
  e.UsunPliki(&pliki);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "UWAGA: Problem z kopiowanie pliku: " + W("brak.xml") + " do katalogu archiwum: " + archiwum,
                     "Skopiowano plik: " + W("a.xml") + " do katalogu archiwum.",
                     "UWAGA: Nie można usunąć pliku: " + W("brak.xml"), "Usunięto plik: " + W("a.xml")}));
  EXPECT_EQ(Czytaj(A("a.xml_arch")), "a");
  EXPECT_EQ(Nazwy(wysylka), (std::set<std::string>{"b.xml"}));
}

TEST_F(Dostawa, TheExtraFolderListsEveryOrdinaryFile) {
  Zapisz(dodatkowy + "/a.txt", "a");
  Zapisz(dodatkowy + "/b", "b");
  Zapisz(dodatkowy + "/.ukryty", "c");
  fs::create_directories(dodatkowy + "/folder");
  fs::permissions(dodatkowy + "/b", fs::perms::owner_read);
  TStringList pliki;
  pliki.Add("stale");
  EXPECT_EQ(e.ZnajdzPlikiDodatkowe(pliki, "*"), 2);
  EXPECT_EQ(Lista(pliki), (std::vector<std::string>{dodatkowy + "/a.txt", dodatkowy + "/b"}));
  EXPECT_EQ(e.ZnajdzPlikiDodatkowe(pliki, "zip"), 0);
  // A configured folder keeps working with blanks around it.
  k.DodKat = "  " + dodatkowy + "/  ";
  EXPECT_EQ(e.ZnajdzPlikiDodatkowe(pliki, "txt"), 1);
  EXPECT_EQ(Lista(pliki), (std::vector<std::string>{dodatkowy + "/a.txt"}));
}

TEST_F(Dostawa, PruningKeepsTheNewestCopiesByTheStampInTheirNames) {
  struct Przypadek {
    const char* co;
    std::vector<std::string> pliki;
    int limit;
    std::string prefiks;
    std::set<std::string> zostaja;
  };
  const std::vector<std::string> piec = {
      "exp_wyk_0001_20240105000000.xml_arch", "exp_wyk_0001_20240101000000.xml_arch",
      "exp_wyk_0001_20240104000000.zip_arch", "exp_wyk_0001_20240102000000.xml_arch",
      "exp_wyk_0001_20240103000000.xml_arch"};
  const std::vector<Przypadek> przypadki = {
      {"five over three", piec, 3, "exp_wyk_", {piec[0], piec[2], piec[4]}},
      {"at the limit", {piec[0], piec[1], piec[2], piec[3]}, 4, "exp_wyk_", {piec[0], piec[1], piec[2], piec[3]}},
      {"other prefixes do not count",
       {piec[0], piec[1], "exp_dok_0001_20200101000000.xml_arch", "exp_wyk_0001_20240101000000.xml"},
       1, "exp_wyk_", {piec[0], "exp_dok_0001_20200101000000.xml_arch", "exp_wyk_0001_20240101000000.xml"}},
      // Both count, but only the later listed of one stamp can go.
      {"same stamp",
       {"exp_wyk_0001_20240101000000.xml_arch", "exp_wyk_0001_20240101000000.zip_arch", piec[0]},
       2, "exp_wyk_", {"exp_wyk_0001_20240101000000.xml_arch", piec[0]}},
      {"rejected order files",
       {"err_imp_dok_0001_20240131235959.xml_arch", "err_imp_dok_0001_20240131235958.xml_arch",
        "imp_dok_0001_20240101000000.xml_arch"},
       1, "err_imp_dok_", {"err_imp_dok_0001_20240131235959.xml_arch", "imp_dok_0001_20240101000000.xml_arch"}},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.co);
    fs::remove_all(archiwum);
    fs::create_directories(archiwum);
    for (const auto& n : p.pliki) Zapisz(A(n), n);
    log.clear();
    e.OgraniczArchiwum(p.limit, p.prefiks);
    EXPECT_EQ(Nazwy(archiwum), p.zostaja);
    EXPECT_EQ(log.size(), p.pliki.size() - p.zostaja.size());
    for (const auto& l : log) EXPECT_EQ(l.rfind("Usunięto archiwalny plik: " + archiwum + "/", 0), 0u) << l;
  }
  // The oldest go first, each logged.
  fs::remove_all(archiwum);
  fs::create_directories(archiwum);
  for (const auto& n : piec) Zapisz(A(n), n);
  log.clear();
  e.OgraniczArchiwum(3, "exp_wyk_");
  EXPECT_EQ(log, (std::vector<std::string>{"Usunięto archiwalny plik: " + A(piec[1]),
                                           "Usunięto archiwalny plik: " + A(piec[3])}));
}

TEST_F(Dostawa, ACopyWithoutAStampFailsThePruningOfItsPrefix) {
  for (const auto& n : {"exp_wyk_0001_20240101000000.xml_arch", "exp_wyk_0001_2024010100000x.xml_arch",
                        "exp_wyk_0001_20240102000000.xml_arch"})
    Zapisz(A(n), n);
  EXPECT_THROW(e.OgraniczArchiwum(1, "exp_wyk_"), Exception);
  EXPECT_EQ(log, (std::vector<std::string>{"UWAGA: Błąd podczas ograniczania ilości plików archiwum."}));
  EXPECT_EQ(Nazwy(archiwum).size(), 3u);
  // A name too short for a stamp, likewise.
  fs::remove(A("exp_wyk_0001_2024010100000x.xml_arch"));
  Zapisz(A("exp_wyk_1.xml_arch"), "x");
  EXPECT_THROW(e.OgraniczArchiwum(1, "exp_wyk_"), Exception);
}

}  // namespace
