#include "exchange/Wymiana.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/Dhlvslow.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "tests/backoffice/db/DbTestUtil.h"

namespace {

// The runs that the catalogue export and the order import will bring, as
// the test scripts them.
class WymianaZBiegami : public WymianaDanych {
public:
  using WymianaDanych::WymianaDanych;
  bool NoweDane = false;
  bool Blad = false;
  int Biegi = 0;

protected:
  bool WykonajEksport() override {
    ++Biegi;
    if (Blad) throw std::runtime_error("eksport");
    return NoweDane;
  }
  void WykonajImport() override {
    ++Biegi;
    if (Blad) throw std::runtime_error("import");
  }
};

class Kontroler : public ::testing::Test {
protected:
  Kontroler() {
    HLVZarejestrujSlowniki();
    w.UstawLog([this](const std::string& s, int f) { log.push_back(std::to_string(f) + ":" + s); });
  }
  hlvtest::DbWorld W;
  std::vector<std::string> log;
  int wizyty = 0;
  WymianaZBiegami w{[this] {
    ++wizyty;
    log.push_back("wizyta");
  }};
};

TEST_F(Kontroler, ConnectsLoadsTheRecordAndFramesRuns) {
  W.Sql->Exec("insert into Konfig values ('SklepInternetowy', 'CoIleEksport', '3')");
  ASSERT_TRUE(w.Polacz("7.3.117.371", "Test", "ADMIN"));
  EXPECT_EQ(w.Konfig()->CoIleEksport, 3);
  EXPECT_EQ(w.Konfig()->NazwaPolacznia, "Test");
  EXPECT_EQ(w.Konfig()->Uzytkownik, "ADMIN");
  EXPECT_NE(w.Konfig()->CzasWczytaniaParametrow, 0);
  EXPECT_NE(w.DrzewoEksportu(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"1:Połączono z bazą: Test", "1:Wczytano konfigurację z bazy"}));

  // Nothing runs before the exporter and the importer exist.
  EXPECT_FALSE(w.Eksportuj());
  EXPECT_FALSE(w.Importuj());
  EXPECT_EQ(w.Biegi, 0);

  ASSERT_TRUE(w.Inicjuj());
  log.clear();
  w.NoweDane = true;
  EXPECT_TRUE(w.Eksportuj());
  EXPECT_EQ(wizyty, 0);  // no page to visit
  EXPECT_TRUE(w.Baza()->GetPolaczenieAktywne());
  EXPECT_TRUE(log.empty());

  w.Konfig()->Rozlaczaj = true;
  w.Konfig()->OdwiedzStrone = true;
  EXPECT_TRUE(w.Eksportuj());
  EXPECT_EQ(log, (std::vector<std::string>{"wizyta", "1:Rozłączono z bazą"}));
  EXPECT_FALSE(w.Baza()->GetPolaczenieAktywne());

  log.clear();
  w.NoweDane = false;
  EXPECT_TRUE(w.Eksportuj());
  EXPECT_TRUE(w.Importuj());
  EXPECT_EQ(log, (std::vector<std::string>{"1:Połączono z bazą: Test", "1:Rozłączono z bazą", "1:Połączono z bazą: Test",
                                           "1:Rozłączono z bazą"}));
  EXPECT_EQ(wizyty, 1);

  // A raising run disconnects first and passes the error on unchanged.
  log.clear();
  w.Blad = true;
  EXPECT_THROW(w.Importuj(), std::runtime_error);
  EXPECT_EQ(log, (std::vector<std::string>{"1:Połączono z bazą: Test", "1:Rozłączono z bazą"}));
  EXPECT_FALSE(w.Baza()->GetPolaczenieAktywne());
}

TEST_F(Kontroler, ReconnectionReloadsParametersOnlyWhenChanged) {
  ASSERT_TRUE(w.Polacz("7.3.117.371", "Test", "ADMIN"));
  w.Konfig()->CoIleEksport = 99;
  const TDateTime pierwszy = w.Konfig()->CzasWczytaniaParametrow;
  w.Rozlacz();
  EXPECT_TRUE(w.PolaczPonownie());
  EXPECT_EQ(w.Konfig()->CzasWczytaniaParametrow, pierwszy);
  ZarejestrujZmianeParametrow(w.Baza());
  w.Rozlacz();
  EXPECT_TRUE(w.PolaczPonownie());
  EXPECT_GT(w.Konfig()->CzasWczytaniaParametrow, pierwszy);
  EXPECT_EQ(w.Konfig()->CoIleEksport, 99);  // the record itself is not read again
}

TEST_F(Kontroler, SavedRecordIsLogged) {
  ASSERT_TRUE(w.Polacz("7.3.117.371", "Test", "ADMIN"));
  w.Konfig()->HostFTP = "ftp.example";
  w.ZapiszKonfiguracje();
  EXPECT_EQ(W.Scalar("select ParWartosc from Konfig where ParGrupa = 'SklepInternetowy' and ParNazwa = 'HostFTP'"),
            "ftp.example");
  EXPECT_EQ(log.back(), "1:Zapisano konfigurację do bazy");
}

}  // namespace
