/*
 * Checks TDmHLVInwentaryzator against a registry key and a registered fake collector driver. The
 * tests cover how WczytajUstawienia reads its integer settings, how it picks the driver and that
 * driver's parameter values from the registry, and how the object's in-memory datasets sort. Each
 * registry write sits in its own block, so the key is closed before the settings are read back.
 */
#include "backoffice/devices/Dhlvinw.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Mdataset.h"
#include "library/data/Qelfield.h"
#include "library/print/Mprnband.h"
#include "library/print/Mprnfld.h"
#include "platform/registry/Registry.h"
#include "tests/backoffice/devices/UrzadzeniaTestUtil.h"

using namespace hlvtest;

namespace {

// Every test reads and writes settings under this key below HKEY_LOCAL_MACHINE.
const std::string Klucz = "\\" + HLVKluczRejestru + "\\Inwentaryzator";

struct Inwentaryzator : ::testing::Test, UrzadzeniaNaBazie {
  // Registers a fake driver of kind 3 named Kolektor; its one parameter, Katalog, defaults to
  // /tmp.
  FalszywySterownik S{3, "INW_TEST", "Kolektor"};
  Inwentaryzator() {
    S.Parametry[301] = {{"Katalog", "Katalog", "/tmp", "", ""}};
    Dodaj(S);
  }
  // Creates the key when it is missing. A failed open is reported as a test failure, but the
  // registry object is returned anyway.
  static TRegistry* Otworz(TRegistry& r, const std::string& klucz) {
    r.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(r.OpenKey(klucz, true));
    return &r;
  }
  std::unique_ptr<TDmHLVInwentaryzator> Nowy() { return TDmHLVWDBase::Utworz<TDmHLVInwentaryzator>(M.get()); }
};

TEST_F(Inwentaryzator, SettingsReadIntegersOnlyAndMergingFallsBackToAlways) {
  auto I = Nowy();
  I->WczytajUstawienia(false);
  EXPECT_FALSE(I->ImportZPliku);
  // With nothing stored, import is off and merging is 2.
  EXPECT_EQ(I->ZbijacPozycje, 2);
  struct {
    int Import, Zbijac;
    bool ImportWynik;
    int ZbijacWynik;
  } Przypadki[] = {{5, 7, true, 2}, {0, 0, false, 0}, {1, 1, true, 1}, {0, -1, false, 2}};
  for (auto& P : Przypadki) {
    {
      TRegistry R;
      Otworz(R, Klucz)->WriteInteger("ImportZPliku", P.Import);
      R.WriteInteger("ZbijacPozycje", P.Zbijac);
    }
    I->WczytajUstawienia(false);
    EXPECT_EQ(I->ImportZPliku, P.ImportWynik) << P.Import;
    EXPECT_EQ(I->ZbijacPozycje, P.ZbijacWynik) << P.Zbijac;
  }
  {
    TRegistry R;
    Otworz(R, Klucz)->WriteString("ZbijacPozycje", "0");  // a string is not read
  }
  I->WczytajUstawienia(false);
  EXPECT_EQ(I->ZbijacPozycje, 2);
}

TEST_F(Inwentaryzator, TheCollectorDriverDeclaresItsParametersValuedFromItsKey) {
  {
    TRegistry R;
    // Both the device name and the parameter value are trimmed before use.
    Otworz(R, Klucz)->WriteString("TypUrzadzenia", " Kolektor ");
    Otworz(R, Klucz + "\\Kolektor")->WriteString("Katalog", " /srv/inw ");
  }
  auto I = Nowy();
  I->WczytajUstawienia(false);
  EXPECT_EQ(I->Sterownik, Lista.Biblioteka(0));
  ASSERT_EQ(I->Config->Params()->Count(), 1);
  EXPECT_EQ(I->Config->ParamByName("Katalog")->GetAsString(), "/srv/inw");

  // A name no collector driver has leaves no driver and no parameters.
  {
    TRegistry R;
    // Writing the driver's kind number instead of its name does not select the driver.
    Otworz(R, Klucz)->WriteInteger("TypUrzadzenia", 3);
  }
  I->WczytajUstawienia(false);
  EXPECT_EQ(I->Sterownik, nullptr);
  EXPECT_EQ(I->Config->Params()->Count(), 0);
}

TEST_F(Inwentaryzator, ImportedLinesOrderByCodeOnlyWhenAsked) {
  auto I = Nowy();
  TMDataSet* D = I->DSImport;
  D->Open();
  for (auto [Nr, Kod] : {std::pair{1, "b"}, {2, "A"}, {3, " b "}, {4, "a"}}) {
    D->Append();
    D->FieldByName("NrLinii")->SetAsInteger(Nr);
    D->FieldByName("Kod")->SetAsString(Kod);
  }
  auto Kolejnosc = [&] {
    D->QuickSort();
    std::vector<int> W;
    for (D->First(); !D->Eof(); D->Next()) W.push_back(D->FieldByName("NrLinii")->GetAsInteger());
    return W;
  };
  I->PorownujPoKodzie = true;
  // Code comparison ignores case and surrounding spaces, and equal codes keep line-number order:
  // A(2), a(4), b(1), ' b '(3).
  EXPECT_EQ(Kolejnosc(), (std::vector<int>{2, 4, 1, 3}));
  I->PorownujPoKodzie = false;
  // With code comparison off, the lines fall back to line-number order.
  EXPECT_EQ(Kolejnosc(), (std::vector<int>{1, 2, 3, 4}));

  TMDataSet* St = I->DSStanyDok;
  St->Open();
  for (int T : {30, 10, 20}) {
    St->Append();
    St->FieldByName("TowId")->SetAsInteger(T);
  }
  St->QuickSort();
  St->First();
  // The document stock set sorts by TowId.
  EXPECT_EQ(St->FieldByName("TowId")->GetAsInteger(), 10);
  // The print band's Tekst field holds a placeholder line ending in CR LF.
  EXPECT_EQ(I->BLinia->Fields()->ByName("Tekst")->GetLines()->Text(), "<tekst linii>\r\n");
}

}  // namespace
