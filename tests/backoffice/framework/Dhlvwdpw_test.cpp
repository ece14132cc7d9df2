// Parameter editors holding a dictionary element's identifier, with a test
// list standing in for the dictionaries' lists and its window worked by the
// window test helpers, and the default VAT rate's list on the real server.
#include <gtest/gtest.h>

#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "tests/backoffice/framework/ElemTestUtil.h"
#include "tests/backoffice/framework/ListaMagazynowTestowa.h"
#include "tests/backoffice/framework/WykazTestUtil.h"

using hlvtest::RekaWykazu;

// Stands in for the basic dictionaries' unit list, which the framework knows
// by name only.
class TDmHLVListaJednostek : public hlvtest::TTestLista {
  HLV_CLASS(TDmHLVListaJednostek, hlvtest::TTestLista)
 public:
  using hlvtest::TTestLista::TTestLista;
};

namespace {

template <class T>
void Zarejestruj() {
  HLVZarejestrujCzlon<T>([](TDmHLVWDWykazy* W) {
    auto L = TDmHLVWDBase::Utworz<T>(false, W);
    L->Okno = [](TDmHLVListaElementow* Lista, int Tryb) { return hlvtest::UtworzWykazTestowy(Lista, Tryb); };
    return L;
  });
}

struct Slowniki : ::testing::Test, hlvtest::ElementyNaBazie {
  // In TeId order: Cebula, Arbuz, Banan.
  int A = Wstaw("Cebula"), Bb = Wstaw("Arbuz"), C = Wstaw("Banan");
  Slowniki() {
    Zarejestruj<TDmHLVListaMagazynow>();
    Zarejestruj<TDmHLVListaJednostek>();
  }
  ~Slowniki() override {
    M.reset();
    HLVWyrejestrujCzlon<TDmHLVListaMagazynow>();
    HLVWyrejestrujCzlon<TDmHLVListaJednostek>();
  }
  TMCfgParam* Par(int Numer) { return M->ParametrKonfiguracji(static_cast<short>(Numer), true); }
  void Przycisk(TMCfgParam* P) {
    bool Dol = false;
    P->RiseBtnClickEvent(Dol);
  }
};

TEST_F(Slowniki, WarehouseShowsItsNameAndIsPickedOrCleared) {
  TMCfgParam* P = Par(29);  // DomyslnyMagazynDocelowyMM
  EXPECT_EQ(P->GetAsInteger(), -1);
  EXPECT_EQ(P->GetDisplayText(), "");
  P->SetValue(std::to_string(Bb));
  EXPECT_EQ(P->GetDisplayText(), "Arbuz");
  EXPECT_EQ(P->GetEditText(), "Arbuz");
  P->SetValue("9999");
  EXPECT_EQ(P->GetDisplayText(), "?");
  P->SetValue("x");
  EXPECT_EQ(P->GetAsInteger(), -1);

  P->SetValue(std::to_string(Bb));
  hlvtest::Wykaz([&](RekaWykazu& R) {
    EXPECT_EQ(R.Tekst("Wszystko"), "Brak domyślnego");
    EXPECT_TRUE(R.Klik("Wszystko"));
  });
  Przycisk(P);
  EXPECT_EQ(P->GetAsInteger(), -1);
  hlvtest::Wykaz([&](RekaWykazu& R) {
    R.Ustaw(2);
    EXPECT_TRUE(R.Klik("OK"));
  });
  Przycisk(P);
  EXPECT_EQ(P->GetAsInteger(), C);
  hlvtest::Wykaz([&](RekaWykazu& R) { EXPECT_TRUE(R.Klik("Anuluj")); });
  Przycisk(P);
  EXPECT_EQ(P->GetAsInteger(), C);
}

TEST_F(Slowniki, ConsolidationWarehouseButtonClearsFirstAndPicksNext) {
  TMCfgParam* P = Par(149);  // ZbijanieSpDetDoMagazynu
  P->SetValue(std::to_string(A));
  Przycisk(P);  // no window
  EXPECT_EQ(P->GetAsInteger(), -1);
  auto* L = dynamic_cast<TDmHLVListaElementow*>(M->ListaMagazynow.JakoModul());
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(L->IdDoUstawienia, A);
  hlvtest::Wykaz([&](RekaWykazu& R) {
    R.Ustaw(1);
    EXPECT_TRUE(R.Klik("OK"));
  });
  Przycisk(P);
  EXPECT_EQ(P->GetAsInteger(), Bb);
}

TEST_F(Slowniki, WeighedUnitsShowNamesInIdentifierOrder) {
  TMCfgParam* P = Par(33);  // JMWazone
  P->SetValue(std::to_string(C) + ";x;" + std::to_string(A) + ";" + std::to_string(A) + ";-2;9999");
  EXPECT_EQ(P->GetDisplayText(), "Cebula;Banan;?");
  P->SetValue("x;-1");
  EXPECT_EQ(P->GetDisplayText(), "<nie wybrane>");
  EXPECT_EQ(P->GetEditText(), "");
  P->SetValue(" ");
  EXPECT_EQ(P->GetDisplayText(), "");
}

TEST_F(Slowniki, DefaultVatRateOffersTheDatabasesRates) {
  W.Sql->Exec("delete from Vat");
  W.Sql->Exec("insert into Vat (Stawka) values (800), (-1), (2300), (850), (0)");
  TMCfgParam* P = Par(26);  // DomyslnaStawka
  TStringList Linie;
  int Wiersze = 0;
  P->GetDropList(&Linie, Wiersze);
  EXPECT_EQ(Linie.Text(), "23\r\n8,5\r\n8\r\n0\r\nZW\r\n");
  EXPECT_EQ(P->GetDisplayText(), "23 %");
  EXPECT_EQ(P->GetEditText(), "23");
  P->SetFromDropList("ZW", 4);
  EXPECT_EQ(P->Value(), "ZW");
  EXPECT_EQ(P->GetDisplayText(), "ZW");
  P->SetFromDropList("8,5", -1);
  EXPECT_EQ(P->Value(), "8,5");
  EXPECT_EQ(hlvtest::KodBledu([&] { P->SetEditText("dwa"); }), 2401);
  EXPECT_EQ(P->Value(), "8,5");
  P->SetValue("abc");
  EXPECT_EQ(P->GetDisplayText(), "");
}

}  // namespace
