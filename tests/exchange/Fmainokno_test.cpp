// The exchange program's window against a real database: autostart to the
// tray, the tray menu, the message view and the way back to configuring; a
// desktop without a tray; the log-in through the window, wrong and right.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "backoffice/db/Fhlvdblo.h"
#include "exchange/Fmain.h"
#include "exchange/Rejestracja.h"
#include "library/core/Qelerrdlg.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "exchange/Wymiana.h"
#include "library/controls/Qelstbtn.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Process.h"
#include "platform/vcl/HeaderCtrl.h"
#include "platform/vcl/VclTest.h"
#include "tests/exchange/OknoWymianyTestUtil.h"
#include "tests/platform/net/NetTestServers.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

std::string CzytajPlik(const std::string& sciezka) {
  std::ifstream plik(sciezka, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(plik)), {});
}

size_t Ile(const std::string& tekst, const std::string& szukany) {
  size_t n = 0;
  for (size_t i = tekst.find(szukany); i != std::string::npos; i = tekst.find(szukany, i + 1)) ++n;
  return n;
}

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

// Before a tray exists (none on this desktop, or not started yet) the window
// waits minimised instead of hiding where nothing could bring it back; the
// tray that comes later gets the icon and the window goes behind it.
TEST_F(OknoWymiany, WithoutATrayTheWindowWaitsMinimisedUntilOneAppears) {
  swiat.Sql("insert into Konfig values ('SklepInternetowy', 'KatImportu', '" + logi.Path() + "')");
  swiat.Sql("insert into Konfig values ('SklepInternetowy', 'KatStanow', '" + logi.Path() + "')");
  Application->TrayAvailableOverride = 0;
  Argumenty({"Hlv2www", "BAZA=Test", "IDENT=ADMIN"});
  TFrmMain f(nullptr);
  f.AfterConstruction();
  f.Show();
  ASSERT_TRUE(Czekaj([&] { return f.EksportTimer->Enabled(); }));
  EXPECT_TRUE(f.Visible());
  EXPECT_EQ(f.WindowState(), wsMinimized);
  EXPECT_FALSE(f.IkonaPokazana());
  EXPECT_FALSE(TrayIconExists(f.Handle(), IdIkonyTray));
  const std::string brak = "Brak zasobnika systemowego: okno programu pozostaje zminimalizowane";
  EXPECT_EQ(Ile(CzytajPlik(f.SciezkaLogu()), brak), 1u);
  // Restored by the user, the window says that the exchange goes on.
  EXPECT_EQ(f.Text(), "HLV  < - > Sklep Internetowy (Baza:Test) - trwa wymiana danych");

  // Back on the configuration and F2 again: still no tray, and no second
  // line while the window waits for one.
  f.SetWindowState(wsNormal);
  f.StatusButtonBar->DoButtonClick(Przycisk(f, "OK"));
  EXPECT_TRUE(f.Visible());
  EXPECT_EQ(f.WindowState(), wsMinimized);
  EXPECT_TRUE(f.EksportTimer->Enabled());

  Application->TrayAvailableOverride = 1;
  const auto ikona = [&] { return TrayIconExists(f.Handle(), IdIkonyTray) && !f.Visible(); };
  ASSERT_TRUE(Czekaj(ikona));
  EXPECT_TRUE(f.IkonaPokazana());
  EXPECT_EQ(f.WindowState(), wsNormal);
  EXPECT_FALSE(f.TimerTray->Enabled());
  const std::string log = CzytajPlik(f.SciezkaLogu());
  EXPECT_EQ(Ile(log, brak), 1u) << log;
  EXPECT_EQ(Ile(log, "Zasobnik systemowy jest dostępny: dodano ikonę programu"), 1u) << log;
  EXPECT_TRUE(f.EksportTimer->Enabled());

  // The tray's menu brings the window back as it was, the exchange stopped.
  EXPECT_EQ(MenuTraya(f, "Przywroc"), "++-+");
  ASSERT_TRUE(Czekaj([&] { return f.Visible(); }));
  EXPECT_EQ(f.WindowState(), wsNormal);
  EXPECT_TRUE(ShownToTheUser(&f));
  EXPECT_EQ(f.Text(), "HLV  < - > Sklep Internetowy (Baza:Test)");
}

// After an unattended start the tray's "Komunikaty" brings the window to the
// user on its messages page, whether the tray was there from the start or
// came after the program; the menu follows the window there and back.
TEST_F(OknoWymiany, TheTraysMessagesShowTheWindowAfterAnUnattendedStart) {
  swiat.Sql("insert into Konfig values ('SklepInternetowy', 'KatImportu', '" + logi.Path() + "')");
  swiat.Sql("insert into Konfig values ('SklepInternetowy', 'KatStanow', '" + logi.Path() + "')");
  for (const bool trayPozniej : {false, true}) {
    SCOPED_TRACE(trayPozniej ? "the tray after the program" : "the tray from the start");
    Application->TrayAvailableOverride = trayPozniej ? 0 : 1;
    Argumenty({"Hlv2www", "BAZA=Test", "IDENT=ADMIN"});
    TFrmMain f(nullptr);
    f.AfterConstruction();
    f.Show();
    ASSERT_TRUE(Czekaj([&] { return f.EksportTimer->Enabled(); }));
    Application->TrayAvailableOverride = 1;
    const auto zaIkona = [&] { return TrayIconExists(f.Handle(), IdIkonyTray) && !f.Visible(); };
    ASSERT_TRUE(Czekaj(zaIkona));
    EXPECT_FALSE(ShownToTheUser(&f));

    EXPECT_EQ(MenuTraya(f, "Komunikaty"), "++-+");
    ASSERT_TRUE(Czekaj([&] { return f.Visible(); }));
    EXPECT_TRUE(ShownToTheUser(&f));
    EXPECT_EQ(Screen->ActiveForm(), &f);
    EXPECT_EQ(f.PageControl->ActivePage(), f.TabKomunikaty);
    EXPECT_TRUE(f.Memo->Visible());
    EXPECT_GT(f.Memo->Lines()->Count(), 1);
    EXPECT_EQ(MenuTraya(f, nullptr), "00-+");
    EXPECT_TRUE(GrabToPng(&f, trayPozniej ? "Hlv2www_komunikaty_tray_pozniej.png" : "Hlv2www_komunikaty_autostart.png"));

    f.StatusButtonBar->DoButtonClick(Przycisk(f, "Zamknij"));
    EXPECT_FALSE(ShownToTheUser(&f));
    EXPECT_EQ(MenuTraya(f, "Komunikaty"), "++-+");
    ASSERT_TRUE(Czekaj([&] { return f.Visible(); }));
    EXPECT_TRUE(ShownToTheUser(&f));
    f.StatusButtonBar->DoButtonClick(Przycisk(f, "Zamknij"));
  }
}

// The tray icon carries a red corner while warnings and errors wait to be
// read, the exchange's and the window's own alike; the routine lines of a
// start and of every run leave it off. Reading them takes it away, and what
// arrives on the open messages page waits for nobody.
TEST_F(OknoWymiany, TheTrayIconMarksWarningsWaitingUntilTheyAreRead) {
  // A whole export, as the program's start makes it possible.
  HLVZarejestrujBiblioteki();
  swiat.Sql("insert into Konfig values ('SklepInternetowy', 'KatExportu', '" + logi.Path() + "')");
  swiat.Sql("insert into Konfig values ('SklepInternetowy', 'KatImportu', '" + logi.Path() + "')");
  swiat.Sql("insert into Konfig values ('SklepInternetowy', 'KatStanow', '" + logi.Path() + "')");
  Argumenty({"Hlv2www", "BAZA=Test", "IDENT=ADMIN"});
  TFrmMain f(nullptr);
  f.AfterConstruction();
  f.Show();
  ASSERT_TRUE(Czekaj([&] { return !f.Visible() && f.EksportTimer->Enabled(); }));
  const TColor czerwony = RGB(220, 0, 0), granat = RGB(0, 0, 128), zolty = RGB(255, 200, 0);
  // The colour the icon shows in its corner and in its middle.
  const auto ikona = [&] {
    TBitmap b;
    EXPECT_TRUE(TrayIconImage(f.Handle(), IdIkonyTray, &b));
    EXPECT_EQ(b.Width(), 16);
    return std::pair{ColorToRGB(b.Canvas()->Pixels(13, 13)), ColorToRGB(b.Canvas()->Pixels(5, 5))};
  };
  // A clean start: the start's lines and the first export's are no news.
  const std::string log = CzytajPlik(f.SciezkaLogu());
  ASSERT_NE(log.find("|Eksport zako"), std::string::npos) << log;
  ASSERT_EQ(log.find("UWAGA"), std::string::npos) << log;
  EXPECT_EQ(ikona(), std::pair(granat, zolty));
  EXPECT_TRUE(f.TrayTimer->Enabled());
  f.Wymiana()->Loguj("Eksport zakończono");
  EXPECT_EQ(ikona(), std::pair(granat, zolty));

  f.Wymiana()->Loguj("UWAGA: czeka");
  EXPECT_EQ(ikona(), std::pair(czerwony, zolty));
  EXPECT_EQ(MenuTraya(f, "Komunikaty"), "++-+");
  ASSERT_TRUE(Czekaj([&] { return f.Visible(); }));
  EXPECT_EQ(ikona(), std::pair(granat, zolty));
  f.Wymiana()->Loguj("UWAGA: czytany od razu");
  EXPECT_EQ(ikona(), std::pair(granat, zolty));
  EXPECT_FALSE(f.TrayTimer->Enabled());

  // A run's error is the window's own line, and waits as well.
  f.StatusButtonBar->DoButtonClick(Przycisk(f, "Zamknij"));
  f.ZapiszKomunikat("komunikat okna", 0);
  EXPECT_EQ(ikona(), std::pair(granat, zolty));
  f.ZapiszKomunikat("UWAGA: problem podczas wykonywania eksportu. Exception: brak", 0);
  EXPECT_EQ(ikona(), std::pair(czerwony, zolty));

  // Read on the messages page of the configuration too.
  EXPECT_EQ(MenuTraya(f, "Przywroc"), "++-+");
  ASSERT_TRUE(Czekaj([&] { return f.Visible(); }));
  EXPECT_EQ(ikona(), std::pair(czerwony, zolty));
  f.PageControl->SetActivePage(f.TabKomunikaty);
  f.PageControlChange(f.PageControl);
  EXPECT_EQ(ikona(), std::pair(granat, zolty));
}

// The window has no place of its own: the window manager puts it where its
// title bar is on the screen, as it first shows and after it changes size.
TEST_F(OknoWymiany, TheWindowManagerPlacesTheWindow) {
  Argumenty({"Hlv2www", "BAZA=Test", "IDENT=ADMIN"});
  TFrmMain f(nullptr);
  f.AfterConstruction();
  EXPECT_EQ(f.Position(), poDefaultPosOnly);
  f.Show();
  EXPECT_TRUE(PlacedByWindowManager(&f));
  f.SetClientHeight(f.ClientHeight() + 20);
  EXPECT_TRUE(PlacedByWindowManager(&f));
  ASSERT_TRUE(Czekaj([&] { return !f.Visible(); }));
  EXPECT_EQ(MenuTraya(f, "Przywroc"), "++-+");
  ASSERT_TRUE(Czekaj([&] { return f.Visible(); }));
  EXPECT_TRUE(PlacedByWindowManager(&f));
}

// The log-in through the window, with the error window the program installs.
class LogowanieWOknie : public OknoWymiany {
 protected:
  void SetUp() override {
    OknoWymiany::SetUp();
    // As the program's start-up does.
    InstallExceptionDialog();
    TRegistry r;
    r.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(r.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Bazy", true));
    r.WriteString("Baza", "Test");
    Argumenty({"Hlv2www"});
  }
  void TearDown() override {
    EMException::SetShowHandler(nullptr);
    OknoWymiany::TearDown();
  }
  // The log-in window: the identifier and each password in turn with Enter,
  // while the window stays open.
  static void Zaloguj(const std::string& id, std::vector<std::string> hasla) {
    hlvtest::AnswerModal([=](TCustomForm* F) {
      auto* o = dynamic_cast<TFmHLVDBLogin*>(F);
      if (!o) return int(mrCancel);
      for (const std::string& h : hasla) {
        o->EdIdentyfikator->SetText(id);
        o->EdHaslo->SetText(h);
        o->SetActiveControl(o->EdHaslo);
        SendKey(o->EdHaslo, VK_RETURN);
        if (o->ModalResult() != 0) return o->ModalResult();
      }
      return int(mrCancel);
    });
  }
  // The next error window: its caption and message. A window that ends by
  // itself on the way (the log-in's progress) is let run to its end.
  void OknoBledu() {
    hlvtest::AnswerModal([this](TCustomForm* F) {
      auto* o = dynamic_cast<TFmQelErrorDetails*>(F);
      bledy.push_back(o ? o->Caption() + ": " + o->MemoMessage->Text() : "not the error window: " + F->Name());
      return int(mrOk);
    });
  }
  // The next error window with its details: every page's message and
  // description, from the error to its first cause.
  void OknoBleduZeSzczegolami() {
    hlvtest::AnswerModal([this](TCustomForm* F) {
      auto* o = dynamic_cast<TFmQelErrorDetails*>(F);
      if (!o) {
        bledy.push_back("not the error window: " + F->Name());
        return int(mrCancel);
      }
      std::string tekst = o->Caption() + ": " + o->MemoMessage->Text();
      o->BtnDetailsClick(o->BtnDetails);
      for (;;) {
        tekst += "\n" + o->MemoMessage->Text() + "\n" + o->MemoDescription->Text();
        if (!o->BtnPrevious->Visible() || !o->BtnPrevious->Enabled()) break;
        o->BtnPreviousClick(o->BtnPrevious);
      }
      bledy.push_back(tekst);
      return int(mrOk);
    });
  }
  // Defines the connection "Zepsuta", whose data source does not exist.
  static void ZepsutePolaczenie() {
    TRegistry r;
    r.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(r.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Bazy\\Zepsuta", true));
    r.WriteString("RodzajBazyDanych", "POSTGRESQL_8_0");
    r.WriteString("OdbcDsn", "brak_takiego_zrodla");
    r.WriteString("UserId", "nikt");
  }
  std::vector<std::string> bledy;
};

TEST_F(LogowanieWOknie, EveryWrongPasswordShowsTheErrorWindowAndTheThirdEndsTheProgram) {
  Zaloguj("ADMIN", {"zle1", "zle2", "zle3"});
  for (int i = 0; i < 3; ++i) OknoBledu();
  TFrmMain f(nullptr);
  f.AfterConstruction();
  ASSERT_EQ(bledy.size(), 3u);
  for (const std::string& b : bledy) EXPECT_EQ(b, "Błąd obiektu połączenia z bazą: [HLV/DB/1006] Złe hasło użytkownika");
  // Each one's log line says what the window said, its parts kept apart
  // (it used to give the window's caption for the message, run into the
  // description).
  const std::string log = CzytajPlik(f.SciezkaLogu());
  const std::string linia = "|UWAGA: [HLV/DB/1006] Złe hasło użytkownika. Należy podać poprawne hasło\r\n";
  size_t linii = 0;
  for (size_t p = log.find(linia); p != std::string::npos; p = log.find(linia, p + 1)) ++linii;
  EXPECT_EQ(linii, 3u) << log;
  EXPECT_EQ(f.WybraneKategorie(), nullptr);  // not connected: nothing filled
  EXPECT_FALSE(f.Visible());
}

// The demo shop as scripts/demo.sh loads it: its users log in through the
// window with the password the README names, and saving its settings on the
// configuration pages keeps every one of them as the demo stored it.
TEST_F(LogowanieWOknie, TheDemoShopsUserLogsInAndItsSettingsAreThePagesOwn) {
  const std::string psql = hlvtest::PsqlScript(
      swiat.NazwaBazy(), hlvtest::RequireEnv("HLV_TEST_PGUSER", "PostgreSQL"), HLV_SOURCE_DIR "/db/postgresql/demo.sql",
      {"katalog=" + logi.Path(), "ftp_host=127.0.0.1", "ftp_port=2121", "ftp_user=sklep", "ftp_haslo=tajne",
       "ftp_folder=demo"});
  ASSERT_EQ(std::system(psql.c_str()), 0) << psql;
  // The demo script makes the folders its settings name; the pages take only folders that exist.
  for (const char* katalog : {"/wymiana", "/archiwum", "/stan"}) ForceDirectories(logi.Path() + katalog);
  const std::string zapytanie =
      "select string_agg(ParNazwa || '=' || ParWartosc, ';' order by ParNazwa) from Konfig"
      " where ParGrupa = 'SklepInternetowy'";
  std::map<std::string, std::string> demo;
  const std::string przed = swiat.Wartosc(zapytanie);
  for (size_t i = 0; i < przed.size();) {
    size_t k = przed.find(';', i);
    if (k == std::string::npos) k = przed.size();
    const std::string para = przed.substr(i, k - i);
    demo[para.substr(0, para.find('='))] = para.substr(para.find('=') + 1);
    i = k + 1;
  }
  ASSERT_FALSE(demo.empty());
  EXPECT_EQ(demo["KatImportu"], demo["KatExportu"]);

  Zaloguj("jan", {"jan"});
  TFrmMain f(nullptr);
  f.AfterConstruction();
  ASSERT_NE(f.WybraneKategorie(), nullptr) << "no log-in";
  EXPECT_EQ(f.Wymiana()->Konfig()->Uzytkownik, "JAN");
  bool obsluzone = false;
  f.StatusButtonBarButtonClick(f.StatusButtonBar, Przycisk(f, "ZapiszKonfig"), obsluzone);
  for (const auto& [nazwa, wartosc] : demo)
    EXPECT_EQ(swiat.Wartosc("select ParWartosc from Konfig where ParGrupa = 'SklepInternetowy' and ParNazwa = '" +
                            nazwa + "'"),
              wartosc)
        << nazwa;
}

// A connection that cannot be made at the start of an unattended run: the
// error window gives the error with its causes, the log says the same, and
// the program ends without a window of its own.
TEST_F(LogowanieWOknie, AnUnattendedStartsConnectionErrorShowsItsCausesAndReachesTheLog) {
  ZepsutePolaczenie();
  const struct {
    const char* baza;
    const char* blad;
    const char* przyczyna;
  } przypadki[] = {
      {"Nieznana", "[HLV/DB/1001]", "Nie znaleziono parametru konfiguracji o nazwie 'OdbcDsn'"},
      {"Zepsuta", "[MODBC/407]", "Data source name not found"},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.baza);
    bledy.clear();
    OknoBleduZeSzczegolami();
    Argumenty({"Hlv2www", std::string("BAZA=") + p.baza, "IDENT=ADMIN"});
    TFrmMain f(nullptr);
    f.AfterConstruction();
    ASSERT_EQ(bledy.size(), 1u);
    EXPECT_NE(bledy[0].find(p.blad), std::string::npos) << bledy[0];
    EXPECT_NE(bledy[0].find(p.przyczyna), std::string::npos) << bledy[0];
    const std::string log = CzytajPlik(f.SciezkaLogu());
    EXPECT_NE(log.find(p.blad), std::string::npos) << log;
    EXPECT_NE(log.find(p.przyczyna), std::string::npos) << log;
    EXPECT_EQ(f.WybraneKategorie(), nullptr);
    EXPECT_FALSE(f.Visible());
    EXPECT_TRUE(Application->MessageBoxes.empty());
  }
}

// The error window of an unattended start that cannot connect shows the
// server's reason whole: its message box used to show three lines and cut
// off "authentication failed for user ..." or "Is the server running
// locally ...", with no scroll bar to say there was more.
TEST_F(LogowanieWOknie, AFailedStartsErrorWindowShowsTheServersReasonWhole) {
  {
    TRegistry r;
    r.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(r.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Bazy\\ZleHaslo", true));
    r.WriteString("RodzajBazyDanych", "POSTGRESQL_8_0");
    r.WriteString("OdbcDsn", swiat.NazwaBazy());
    r.WriteString("UserId", hlvtest::RequireEnv("HLV_TEST_PW_USER", "PostgreSQL"));
    r.WriteString("Haslo", "to-nie-to-haslo");
  }
  // The test's data source, its server's socket looked for in an empty folder
  // (with room for the socket's name).
  hlvtest::TempDir bezSerwera(32);
  {
    const char* ini = std::getenv("ODBCINI");
    ASSERT_NE(ini, nullptr);
    std::istringstream we(CzytajPlik(ini));
    std::string sekcja, l;
    bool nasza = false;
    while (std::getline(we, l)) {
      if (l.starts_with("[")) nasza = l == "[" + swiat.NazwaBazy() + "]";
      if (!nasza) continue;
      sekcja += (l.starts_with("[") ? "[bez_serwera]" : l.starts_with("Servername") ? "Servername = " + bezSerwera.Path() : l) + "\n";
    }
    ASSERT_FALSE(sekcja.empty());
    std::ofstream(ini, std::ios::app | std::ios::binary) << "\n" << sekcja;
    TRegistry r;
    r.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(r.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Bazy\\BezSerwera", true));
    r.WriteString("RodzajBazyDanych", "POSTGRESQL_8_0");
    r.WriteString("OdbcDsn", "bez_serwera");
    r.WriteString("UserId", "nikt");
  }
  const struct {
    const char* baza;
    const char* powod;
  } przypadki[] = {
      {"ZleHaslo", "password authentication failed for user"},
      {"BezSerwera", "Is the server running locally"},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.baza);
    std::string pokazane, wiadomosc;
    hlvtest::AnswerModal([&](TCustomForm* F) {
      if (auto* o = dynamic_cast<TFmQelErrorDetails*>(F)) {
        pokazane = ShownMemoText(o->MemoMessage);
        wiadomosc = o->MemoMessage->Text();
      }
      return int(mrOk);
    });
    Argumenty({"Hlv2www", std::string("BAZA=") + p.baza, "IDENT=ADMIN"});
    TFrmMain f(nullptr);
    f.AfterConstruction();
    EXPECT_NE(wiadomosc.find(p.powod), std::string::npos) << wiadomosc;
    EXPECT_EQ(pokazane, wiadomosc);
  }
}

// In the log-in window the user chooses a connection whose data source is
// missing: the error window gives the driver's reason, the log keeps it, and
// the window stays for another choice.
TEST_F(LogowanieWOknie, AConnectionChosenInTheLogInWindowThatFailsShowsItsCausesAndReachesTheLog) {
  ZepsutePolaczenie();
  hlvtest::AnswerModal([](TCustomForm* F) {
    auto* o = dynamic_cast<TFmHLVDBLogin*>(F);
    if (!o) return int(mrCancel);
    EXPECT_EQ(ShownFaceText(o->CbPolaczenie), "Test");
    // The user types the connection's first letter in the list.
    SendText(o->CbPolaczenie, "Z");
    EXPECT_EQ(o->CbPolaczenie->ItemIndex(), -1);
    EXPECT_FALSE(o->EdHaslo->Enabled());
    return int(mrCancel);
  });
  OknoBleduZeSzczegolami();
  TFrmMain f(nullptr);
  f.AfterConstruction();
  ASSERT_EQ(bledy.size(), 1u);
  EXPECT_NE(bledy[0].find("[MODBC/407]"), std::string::npos) << bledy[0];
  EXPECT_NE(bledy[0].find("Data source name not found"), std::string::npos) << bledy[0];
  const std::string log = CzytajPlik(f.SciezkaLogu());
  EXPECT_NE(log.find("|UWAGA: [MODBC/407]"), std::string::npos) << log;
  EXPECT_NE(log.find("Data source name not found"), std::string::npos) << log;
  EXPECT_TRUE(Application->MessageBoxes.empty());
  EXPECT_EQ(f.WybraneKategorie(), nullptr);
}

// A state file that does not parse stops the start with a warning in the log
// that names it; no timer runs on a state the exporter could not read.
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
  EXPECT_NE(log.find("|UWAGA: problem podczas uruchamiania wymiany. Exception: Uszkodzony plik stanu " + logi.Path() +
                     "/Stan.xml: Invalid XML format: "),
            std::string::npos)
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
