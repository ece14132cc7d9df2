// The exchange program's window against a real database: autostart to the
// tray, the tray menu, the message view and the way back to configuring.
#include <gtest/gtest.h>

#include <fstream>

#include "exchange/Fmain.h"
#include "exchange/Wymiana.h"
#include "library/controls/Qelstbtn.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Process.h"
#include "platform/vcl/HeaderCtrl.h"
#include "platform/vcl/VclTest.h"
#include "tests/exchange/OknoWymianyTestUtil.h"
#include "tests/platform/net/NetTestServers.h"
#include "tests/support/TestEnv.h"

namespace {

TEST_F(OknoWymiany, StateWalkFromAutostartThroughTheTray) {
  swiat.Sql("insert into Konfig values ('SklepInternetowy', 'CoIleEksport', '3')");
  swiat.Sql("insert into Konfig values ('SklepInternetowy', 'WykonujImport', '1')");
  swiat.Sql("insert into Konfig values ('SklepInternetowy', 'CoIleImport', '4')");
  swiat.Sql("insert into Konfig values ('SklepInternetowy', 'KatImportu', '" + logi.Path() + "')");
  swiat.Sql("insert into Konfig values ('SklepInternetowy', 'KatStanow', '" + logi.Path() + "')");
  Argumenty({"Hlv2www", "baza=Test", "ident=ADMIN"});
  TFrmMain f(nullptr);
  f.AfterConstruction();
  ASSERT_NE(f.Wymiana(), nullptr);
  EXPECT_NE(f.WybraneKategorie(), nullptr);
  EXPECT_NE(f.WybraneAsortymenty(), nullptr);
  EXPECT_EQ(f.Text(), "HLV  < - > Sklep Internetowy (Baza:Test)");
  EXPECT_EQ(f.HKomunikaty->Sections()->Count(), 2);
  EXPECT_EQ(f.HKomunikaty->Sections()->Items(1)->Text(), "Operacja");
  EXPECT_EQ(f.HKomunikaty->Sections()->Items(0)->Width(), 60);
  EXPECT_EQ(f.HKomunikaty->Sections()->Items(1)->Width(), 380);
  EXPECT_EQ(f.HKomunikaty->Sections()->Items(1)->Alignment(), taCenter);

  // Autostart: the first showing hides the window behind the tray icon and
  // starts the exchange; without a state file one export runs at once.
  f.Show();
  ASSERT_TRUE(Czekaj([&] { return !f.Visible(); }));
  EXPECT_TRUE(f.IkonaPokazana());
  EXPECT_TRUE(TrayIconExists(f.Handle(), IdIkonyTray));
  EXPECT_EQ(TrayIconTip(f.Handle(), IdIkonyTray), "Halvora <-> Sklep Internetowy (Test)");
  EXPECT_TRUE(f.EksportTimer->Enabled());
  EXPECT_EQ(f.EksportTimer->Interval(), 3u * 60000u);
  EXPECT_TRUE(f.ImportTimer->Enabled());
  EXPECT_EQ(f.ImportTimer->Interval(), 4u * 60000u);
  EXPECT_NE(f.Takty().OstatniEksport(), 0u);
  EXPECT_EQ(f.Takty().OstatniImport(), 0u);

  // Running -> reading messages: only the messages page, "Minimalizuj".
  EXPECT_EQ(MenuTraya(f, "Komunikaty"), "++-+");
  ASSERT_TRUE(Czekaj([&] { return f.Visible(); }));
  EXPECT_TRUE(f.TrybKomunikatow());
  EXPECT_EQ(f.PageControl->ActivePage(), f.TabKomunikaty);
  EXPECT_FALSE(f.TabKonfig->TabVisible());
  EXPECT_FALSE(Przycisk(f, "OK")->Visible());
  EXPECT_EQ(Przycisk(f, "Zamknij")->Text(), "Minimalizuj");
  EXPECT_TRUE(GrabToPng(&f, "Hlv2www_komunikaty.png"));
  EXPECT_EQ(MenuTraya(f, nullptr), "00-+");

  // Closing the message view goes back to the tray without a question.
  f.StatusButtonBar->DoButtonClick(Przycisk(f, "Zamknij"));
  EXPECT_FALSE(f.Visible());
  EXPECT_FALSE(f.TrybKomunikatow());
  EXPECT_TRUE(f.EksportTimer->Enabled());

  // Zakończ answered No changes nothing.
  Application->MessageBoxAnswers.push_back(IDNO);
  EXPECT_EQ(MenuTraya(f, "Zakoncz"), "++-+");
  ASSERT_EQ(Application->MessageBoxes.back().Text, "Czy rzeczywiście zamknąć program?");
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "UWAGA");
  EXPECT_EQ(Application->MessageBoxes.back().Flags, UINT(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
  EXPECT_FALSE(f.Visible());
  EXPECT_TRUE(f.EksportTimer->Enabled());
  EXPECT_FALSE(Application->Terminated());

  // Running -> configuring: the timers stop and all pages come back.
  EXPECT_EQ(MenuTraya(f, "Przywroc"), "++-+");
  ASSERT_TRUE(Czekaj([&] { return f.Visible(); }));
  EXPECT_FALSE(f.EksportTimer->Enabled());
  EXPECT_FALSE(f.ImportTimer->Enabled());
  EXPECT_TRUE(f.TabKonfig->TabVisible());
  EXPECT_EQ(f.PageControl->ActivePage(), f.TabKonfig);
  EXPECT_TRUE(Przycisk(f, "OK")->Visible());
  EXPECT_EQ(Przycisk(f, "Zamknij")->Text(), "Zamknij");
  EXPECT_TRUE(GrabToPng(&f, "Hlv2www_konfiguracja.png"));
  EXPECT_EQ(MenuTraya(f, nullptr), "0+-+");

  // The messages page disables the configuration buttons.
  f.PageControl->SetActivePage(f.TabKomunikaty);
  f.PageControlChange(f.PageControl);
  EXPECT_FALSE(Przycisk(f, "OK")->Enabled());
  f.StatusButtonBar->DoButtonClick(Przycisk(f, "OK"));
  EXPECT_TRUE(f.Visible());
  f.PageControl->SetActivePage(f.TabKonfig);
  f.PageControlChange(f.PageControl);
  EXPECT_TRUE(Przycisk(f, "OK")->Enabled());

  // Configuring -> running: the record is saved, the export runs again.
  f.EdHostFTP->SetText("ftp.sklep");
  f.StatusButtonBar->DoButtonClick(Przycisk(f, "OK"));
  EXPECT_FALSE(f.Visible());
  EXPECT_TRUE(f.EksportTimer->Enabled());
  EXPECT_EQ(swiat.Wartosc("select ParWartosc from Konfig where ParNazwa = 'HostFTP'"), "ftp.sklep");

  // Zakończ answered Yes ends the program without a second question.
  const size_t pytania = Application->MessageBoxes.size();
  Application->MessageBoxAnswers.push_back(IDYES);
  MenuTraya(f, "Zakoncz");
  EXPECT_EQ(Application->MessageBoxes.size(), pytania + 1);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(f.EksportTimer->Enabled());
}

// A state file that does not parse stops the start with a warning in the log;
// no timer runs on a state the exporter could not read.
TEST_F(OknoWymiany, AStateFileThatDoesNotParseStopsTheStartWithAWarning) {
  swiat.Sql("insert into Konfig values ('SklepInternetowy', 'KatExportu', '" + logi.Path() + "')");
  swiat.Sql("insert into Konfig values ('SklepInternetowy', 'KatStanow', '" + logi.Path() + "')");
  std::ofstream(logi.Path() + "/Stan.xml", std::ios::binary) << "<dane><jednostki></jednostki>\r\n<x></dane>\r\n";
  Argumenty({"Hlv2www", "baza=Test", "ident=ADMIN"});
  TFrmMain f(nullptr);
  f.AfterConstruction();
  f.Show();
  ASSERT_TRUE(Czekaj([&] { return !f.Visible(); }));
  EXPECT_FALSE(f.EksportTimer->Enabled());
  EXPECT_FALSE(f.ImportTimer->Enabled());
  std::ifstream plik(logi.Path() + "/Hlv2www.log", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(plik)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("|UWAGA: problem podczas uruchamiania wymiany. Exception: Invalid XML format: "), std::string::npos)
      << log;
  EXPECT_TRUE(Application->MessageBoxes.empty());
}

TEST(AdresStrony, HttpGoesInFrontOnlyWhereMissing) {
  const std::pair<const char*, const char*> przypadki[] = {
      {"www.sklep.pl/odswiez", "http://www.sklep.pl/odswiez"},
      {"WWW.sklep.pl", "http://WWW.sklep.pl"},
      {"www.http.pl", "http://www.http.pl"},  // "www" first wins over a later "http"
      {"sklep.pl/x", "http://sklep.pl/x"},
      {"http://sklep.pl", "http://sklep.pl"},
      {"HTTPS://sklep.pl", "HTTPS://sklep.pl"},
      {"sklep.pl/?u=http", "sklep.pl/?u=http"},  // "http" anywhere: unchanged
  };
  for (const auto& [wej, wyj] : przypadki) EXPECT_EQ(AdresStrony(wej), wyj) << wej;
}

TEST_F(OknoWymiany, PageVisitAfterExportRequestsTheRecordsAddress) {
  Argumenty({"Hlv2www", "BAZA=Test", "IDENT=ADMIN"});
  TFrmMain f(nullptr);
  f.AfterConstruction();
  ASSERT_NE(f.Wymiana(), nullptr);
  const std::string zapytania = logi.Path() + "/zapytania.txt";
  nettest::RecordingHttpServer serwer(zapytania, 200);
  f.Wymiana()->Konfig()->Strona = "127.0.0.1:" + std::to_string(serwer.Port) + "/odswiez.php";
  f.OdwiedzStronePoEksporcie();
  std::ifstream plik(zapytania, std::ios::binary);
  const std::string naglowek((std::istreambuf_iterator<char>(plik)), {});
  EXPECT_EQ(naglowek.rfind("GET /odswiez.php HTTP/1.0\r\n", 0), 0u) << naglowek;
  EXPECT_NE(naglowek.find("User-Agent: Mozilla/4.0 (compatible; MSIE 5.0; Windows NT)\r\n"), std::string::npos);

  f.Wymiana()->Konfig()->Strona.clear();
  f.OdwiedzStronePoEksporcie();
  const std::string ostatnia = f.Memo->Lines()->Strings(f.Memo->Lines()->Count() - 1);
  EXPECT_NE(ostatnia.find("| UWAGA! Niepoprawny adres strony "), std::string::npos) << ostatnia;

  serwer.Stop();
  f.Wymiana()->Konfig()->Strona = "127.0.0.1:" + std::to_string(serwer.Port) + "/";
  EXPECT_THROW(f.OdwiedzStronePoEksporcie(), Exception);
}

}  // namespace
