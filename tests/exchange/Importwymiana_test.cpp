// The import run as the program makes it: the controller connects, makes the
// importer in Inicjuj and runs it on a tick.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "exchange/Rejestracja.h"
#include "exchange/Wymiana.h"
#include "tests/backoffice/db/DbTestUtil.h"
#include "tests/exchange/ImportTestUtil.h"

namespace {

TEST(ImportWymiany, TheControllersImportRunStoresAnOrderWithTheAddressLabelsOfTheExportFormat) {
  // as the program's start does
  HLVZarejestrujBiblioteki();
  // The goods fixture and warehouse 1 are put into the database before the controller connects.
  hlvtest::DbWorld W;
  std::ifstream In(std::string(HLV_FIXTURES_DIR) + "/backoffice/dictionaries/Towary.sql", std::ios::binary);
  std::stringstream Towary;
  Towary << In.rdbuf();
  W.Sql->Exec(Towary.str());
  W.Sql->Exec("insert into Magazyn (MagId, Nazwa) values (1, 'M1')");
  const std::string Katalog = W.Dir.Path() + "/import";
  std::filesystem::create_directories(Katalog);

  std::vector<std::string> Log;
  WymianaDanych Wymiana(nullptr);
  Wymiana.UstawLog([&](const std::string& T, int) { Log.push_back(T); });
  ASSERT_TRUE(Wymiana.Polacz("7.3.117.371", "Test", "ADMIN"));
  // The configuration is filled in after Polacz and before Inicjuj, which makes the importer from
  // these settings.
  SkIntHLVKonfig* K = Wymiana.Konfig();
  K->KatImportu = Katalog;
  K->NrSklepuFirmy = 1;
  K->NrSeryjnyBazy = "SKLEP-1";
  K->PolskieZnaki = kpzWindows;
  ASSERT_TRUE(Wymiana.Inicjuj());
  std::ofstream(Katalog + "/imp_dok_0001_a.xml", std::ios::binary) << hlvtest::PlikZamowien(hlvtest::Zamowienie(
      "1", "KL-1", {"1:2:3.936"}, "<dane_dostawy><miasto>Kalisz</miasto></dane_dostawy>"));
  ASSERT_TRUE(Wymiana.Importuj());
  // Dok holds only the imported order, so the scalar reads its type and two options.
  EXPECT_EQ(W.Scalar("select concat_ws('|', TypDok, Opcja2, Opcja3) from Dok"), "49|1|-1");
  // Descriptions numbered from 8000 up hold the address labels: the element name under 8000 and
  // the city under 8003.
  EXPECT_EQ(W.Scalar("select string_agg(Znaczenie || '=' || Tekst, ';' order by Znaczenie) from KontrOpis where "
                     "Znaczenie > 7999"),
            "8000=dane_dostawy;8003=Kalisz");
  // The imported file is removed and no error file is left behind, so the folder ends up empty.
  EXPECT_TRUE(std::filesystem::is_empty(Katalog));
}

}  // namespace
