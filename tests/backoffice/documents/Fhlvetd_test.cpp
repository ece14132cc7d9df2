/*
 * Checks the EDI settings for document kinds: one auto-export flag and one import-as choice per
 * kind by default, and a mapping from a document type to the type it is imported as. The fixture
 * then stores a `TypyDokEDI` group in `Konfig`, registers the settings and reads them back through
 * the lists module. Reloading the parameters must refresh the same settings object.
 */
#include "backoffice/documents/Fhlvetd.h"

#include <gtest/gtest.h>

#include "library/controls/Cfgparam.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

TEST(UstawieniaTypowDokEDI, DefaultsInKindOrderWithoutAutoExportForPriceChanges) {
  THLVUstawieniaTypowDokEDI U;
  TMCfgParams* Ps = U.Parametry->Params();
  // Two parameters for each of 37 kinds, less the two auto-export flags that the price-change
  // kinds `HZC_ZMIANA` and `HZC_PROMOCJA` leave out: 74 - 2 = 72.
  ASSERT_EQ(Ps->Count(), 37 * 2 - 2);
  EXPECT_EQ((*Ps)[0]->Name(), "PZ_AutoEksportEDI");
  EXPECT_EQ((*Ps)[1]->Name(), "PZ_ImportEDIJako");
  EXPECT_EQ(U.Parametry->ParamByName("FW_KOR_ImportEDIJako")->GetAsString(), "FW");
  EXPECT_EQ(U.Parametry->ParamByName("ZW_PAR_ImportEDIJako")->GetAsString(), "ZW_PAR");
  EXPECT_EQ(U.Parametry->ParamByName("PZ_AutoEksportEDI")->GetAsInteger(), 0);
  EXPECT_EQ(U.Parametry->FindParam("HZC_ZMIANA_AutoEksportEDI"), nullptr);
  EXPECT_EQ(U.Parametry->FindParam("HZC_PROMOCJA_AutoEksportEDI"), nullptr);
  EXPECT_NE(U.Parametry->FindParam("HZC_PROMOCJA_ImportEDIJako"), nullptr);
  // With the defaults, type 20 comes out as 19, and the other checked types come out as
  // themselves.
  EXPECT_EQ(U.GetImportujJako(10), 10);
  EXPECT_EQ(U.GetImportujJako(20), 19);
  EXPECT_EQ(U.GetImportujJako(36), 36);
  EXPECT_EQ(U.GetImportujJako(37), 37);
  EXPECT_EQ(U.GetImportujJako(40), 40);
}

struct TypyEDINaBazie : ::testing::Test, hlvtest::SlownikiNaBazie {};

TEST_F(TypyEDINaBazie, StoredGroupOverridesKnownKeysOnly) {
  // The rows test trimming (`' WZ '`), an empty value, an unknown name, a key the settings lack,
  // and a row in another group.
  W.Sql->Exec(
      "insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values "
      "('TypyDokEDI', 'ZD_ImportEDIJako', ' WZ '), ('TypyDokEDI', 'PZ_ImportEDIJako', ''), "
      "('TypyDokEDI', 'MP_ImportEDIJako', 'NIC'), ('TypyDokEDI', 'WZ_ImportEDIJako', 'FW_KOR'), "
      "('TypyDokEDI', 'Obcy_Klucz', 'x'), ('TypyDokEDI', 'PZ_AutoEksportEDI', '1'), "
      "('Inna', 'ROZB_ImportEDIJako', 'WZ')");
  HLVZarejestrujUstawieniaTypowDokEDI();
  THLVUstawieniaTypowDokEDI* U = M->GetUstawieniaTypowDokEDI();
  struct Przypadek {
    uint8_t Typ, Wynik;
  };
  // The `ROZB_ImportEDIJako` row sits in group `Inna`, so type 3 stays 3. Later, `ROZB` in the
  // right group maps type 2 to 3, which shows the `Inna` row was not read.
  for (const Przypadek& P : {Przypadek{2, 9}, Przypadek{0, 19}, Przypadek{1, 19}, Przypadek{9, 19},
                             Przypadek{3, 3}, Przypadek{20, 19}, Przypadek{40, 40}})
    EXPECT_EQ(U->GetImportujJako(P.Typ), P.Wynik) << int(P.Typ);
  EXPECT_EQ(U->Parametry->ParamByName("PZ_AutoEksportEDI")->GetAsInteger(), 1);
  // A stored key that has no default is not added as a parameter.
  EXPECT_EQ(U->Parametry->FindParam("Obcy_Klucz"), nullptr);

  // Reloading the parameter groups reloads the settings in place.
  W.Sql->Exec("update Konfig set ParWartosc = 'ROZB' where ParNazwa = 'ZD_ImportEDIJako'");
  M->WczytajParametry();
  // `WczytajParametry` keeps the object and updates its values, so a pointer taken earlier sees
  // the new mapping.
  EXPECT_EQ(M->GetUstawieniaTypowDokEDI(), U);
  EXPECT_EQ(U->GetImportujJako(2), 3);
}

}  // namespace
