/*
 * Checks the configuration parameters built by the lists module against a tab-separated fixture
 * catalogue. For each catalogue row, the named TMConfig component must hold, at the given index, a
 * parameter with the expected name, default, editor style and drop-list length. Numbered rows must
 * also resolve through ParametrKonfiguracji to that same object. Further tests sample edit rules
 * and titles by number and check NumerParametru for numbers with no parameter. The module is
 * created only after both registry locations point into a temporary directory.
 */
#include "backoffice/framework/Dhlvwdkt.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "platform/rtl/Classes.h"
#include "tests/support/TestEnv.h"

namespace {

// One catalogue row, with columns in file order: number, component, position, name, default,
// editor and drop-list lines. Linie stays -1 when the last column is empty, which skips the
// drop-list check.
struct Wpis {
  std::string Numer, Komponent, Nazwa, Domyslna, Edytor;
  int Pozycja = 0;
  int Linie = -1;
};

std::vector<Wpis> CzytajKatalog() {
  std::ifstream In(std::string(HLV_FIXTURES_DIR) + "/backoffice/framework/Parametry.tsv", std::ios::binary);
  std::vector<Wpis> Wynik;
  for (std::string L; std::getline(In, L);) {
    if (L.empty() || L[0] == '#') continue;
    std::vector<std::string> K;
    std::stringstream S(L);
    for (std::string P; std::getline(S, P, '\t');) K.push_back(P);
    // Pads rows whose trailing columns are empty so every index below is valid. The position
    // column must still be numeric, or stoi throws.
    K.resize(7);
    Wpis W{K[0], K[1], K[3], K[4], K[5]};
    W.Pozycja = std::stoi(K[2]);
    if (!K[6].empty()) W.Linie = std::stoi(K[6]);
    Wynik.push_back(W);
  }
  return Wynik;
}

// Names the editor styles as the catalogue spells them; any other style gives "?".
const char* NazwaStylu(TMEditStyle S) {
  switch (S) {
    case mesEdit: return "edit";
    case mesUpDown: return "updown";
    case mesButton: return "button";
    case mesCalendar: return "calendar";
    case mesDrop: return "drop";
    default: return "?";
  }
}

struct KatalogParametrow : ::testing::Test {
  hlvtest::TempDir Dir;
  // Members initialise in order, so the directory exists before both overrides point into it. The
  // module is created in SetUp only after both are set.
  hlvtest::EnvOverride Uzytkownik{"HLV_REGISTRY_USER", Dir.Path() + "/u"};
  hlvtest::EnvOverride Maszyna{"HLV_REGISTRY_MACHINE", Dir.Path() + "/m"};
  std::unique_ptr<TDmHLVWDWykazy> M;
  void SetUp() override {
    M = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, nullptr, nullptr);
  }
};

}  // namespace

TEST_F(KatalogParametrow, EveryNumberMapsToItsGroupNameDefaultEditorAndStoredOrder) {
  auto Wpisy = CzytajKatalog();
  // The catalogue has 389 rows, and the ten groups below hold 389 parameters. With every row found
  // and no row repeated, no stored parameter lies outside the catalogue.
  ASSERT_EQ(Wpisy.size(), 389u);
  for (const auto& W : Wpisy) {
    auto* Cfg = dynamic_cast<TMConfig*>(M->FindComponent(W.Komponent));
    ASSERT_NE(Cfg, nullptr) << W.Komponent;
    ASSERT_LT(W.Pozycja, Cfg->Params()->Count()) << W.Nazwa;
    TMCfgParam* P = (*Cfg->Params())[W.Pozycja];
    EXPECT_EQ(P->Name(), W.Nazwa) << W.Komponent << " " << W.Pozycja;
    EXPECT_EQ(P->Value(), W.Domyslna) << W.Nazwa;
    EXPECT_STREQ(NazwaStylu(P->EditStyle()), W.Edytor.c_str()) << W.Nazwa;
    if (W.Linie >= 0) {
      EXPECT_EQ(P->DropList()->Count(), W.Linie) << W.Nazwa;
    }
    // A dash marks a parameter without a number. Any other number must give the same object
    // whichever flag is passed.
    if (W.Numer != "-") {
      short N = static_cast<short>(std::stoi(W.Numer));
      EXPECT_EQ(M->ParametrKonfiguracji(N, true), P) << N;
      EXPECT_EQ(M->ParametrKonfiguracji(N, false), P) << N;
    }
  }
  // Nothing beyond the catalogue in the stored groups.
  int Razem = 0;
  for (const char* K : {"CfgWykazy", "CfgZakupy", "CfgSprzedaz", "CfgVavaRare", "CfgFirma", "CfgCentrala", "CfgInne",
                        "CfgPartie", "CfgKsiegowosc", "CfgUrzadzenia"})
    Razem += dynamic_cast<TMConfig*>(M->FindComponent(K))->Params()->Count();
  EXPECT_EQ(Razem, 389);
}

TEST_F(KatalogParametrow, EditingRulesAndTitles) {
  struct Przypadek {
    short Numer;
    bool AllowEdit;
    int Limit;
    const char* Tytul;
  };
  // A null title only requires some non-empty title. Number 0 is read-only with no limit.
  const Przypadek Przypadki[] = {
      {0, false, 0, nullptr},
      {12, true, 0, "Przedrostek kodu własnego EAN (200..209)"},
      {26, true, 0, "Domyślna stawka VAT"},
      {28, false, 0, "Domyślny magazyn"},
      {103, true, 5, "Stawka zwrotu podatku dla rolników ryczałtowych"},
      {104, true, 0, nullptr},
      {148, false, 0, nullptr},
      {160, true, 3, nullptr},
      {176, false, 0,
       "Kontrola dat wciąganych dokumentów (mag., zaliczek, obrotu opak.) na Fakturę Sprzedaży VAT od 01.01.2014"},
      {198, true, 10, nullptr},
      {224, true, 0, "Nr sklepu w sieci"},
      {278, false, 0, nullptr},
      {283, true, 0, "Odstęp między kolejnymi sesjami wymiany danych [hh:mm:ss]"},
      {355, false, 0, "Data zmiany stawek VAT"},
      {374, true, 0, nullptr},
      {390, true, 0, "Data końcowa okresu zamkniętego dla sklepów"},
  };
  for (const auto& P : Przypadki) {
    TMCfgParam* Par = M->ParametrKonfiguracji(P.Numer, true);
    EXPECT_EQ(Par->AllowEdit(), P.AllowEdit) << P.Numer;
    EXPECT_EQ(Par->EditLimit(), P.Limit) << P.Numer;
    EXPECT_FALSE(Par->Title().empty()) << P.Numer;
    if (P.Tytul) {
      EXPECT_EQ(Par->Title(), P.Tytul) << P.Numer;
    }
  }
  TMCfgParam* Zakup = M->ParametrKonfiguracji(1, true);
  ASSERT_EQ(Zakup->DropList()->Count(), 2);
  EXPECT_EQ(Zakup->DropList()->Get(0), "rachunek \"w 100\"");
  EXPECT_EQ(M->ParametrKonfiguracji(192, true)->DropList()->Get(0), "tylko w oknie \"Wpisz kod karty\"");
  EXPECT_EQ(M->ParametrKonfiguracji(4, true)->DropList()->Get(0), "rabat / narzut od ceny detalicznej");
}

TEST_F(KatalogParametrow, NumbersWithoutParameter) {
  // These numbers, negative, in gaps or too large, have no parameter and give gpBrak.
  for (short N : {-1, 225, 392, 1000}) EXPECT_EQ(NumerParametru(N).Grupa, gpBrak) << N;
  EXPECT_STREQ(NumerParametru(290).Nazwa, "ReplikacjaCentralnychDokMW");
  EXPECT_STREQ(NumerParametru(305).Nazwa, "EksportKodowDodNaKasy");
  EXPECT_EQ(NumerParametru(305).Grupa, gpInne);
  EXPECT_EQ(NumerParametru(344).Grupa, gpCentrala);
}
