#include "backoffice/framework/Uhlvpoce.h"

#include <gtest/gtest.h>

#include "backoffice/framework/Dhlvwdwy.h"
#include "library/core/Qeltools.h"
#include "tests/backoffice/framework/WdTestUtil.h"

namespace {

struct PoleceniaCentrali : ::testing::Test {
  hlvtest::PolaczonaBaza P;
  std::unique_ptr<TDmHLVWDWykazy> M = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, P.B.get(), nullptr);
  void Wiersz(const std::string& Nazwa, const std::string& Wartosc) {
    P.W.Sql->Exec("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('PoleceniaZCentrali', '" + Nazwa +
                  "', '" + Wartosc + "')");
  }
};

}  // namespace

TEST_F(PoleceniaCentrali, EmptyGroupGivesTheMissingValues) {
  THLVPoleceniaCentraliDlaSklepu C(M.get());
  EXPECT_FALSE(C.ReplikacjaSzablonowMenu);
  EXPECT_FALSE(C.BlokadaWzorcowPrzesuniec);
  EXPECT_TRUE(C.EksportPelny);
  C.Wczytaj();
  EXPECT_TRUE(C.EksportPelny);
  EXPECT_TRUE(C.ReplikacjaSzablonowMenu);
  EXPECT_TRUE(C.BlokadaWzorcowPrzesuniec);
  EXPECT_TRUE(C.ReplikacjaTowarowWTrybieZgodnosci);
  EXPECT_EQ(C.OstatniEksportZeSklepu, 0);
  EXPECT_EQ(C.ReplikacjaParagonow, 0);
  EXPECT_FALSE(C.ReplikacjaRegulPunktowych);
  EXPECT_FALSE(C.SumowaniePunktowWCentrali);
  EXPECT_FALSE(C.CentralnaObslugaReklamacji);
  EXPECT_FALSE(C.DokPrzesunieciaTylkoWzorce);
  EXPECT_FALSE(C.StaleTekstyDokZCentrali);
  EXPECT_FALSE(C.ReplikowacMniejDanychDoCentrali);
  EXPECT_EQ(C.StaleTekstyDokParamZCentrali, 0);
  EXPECT_EQ(C.MarginesProcBlokCenyZak, 0);
  EXPECT_EQ(C.JakaBlokadaMarzy, 0);
  EXPECT_EQ(C.SpecjalneBlokadyWSklepie, "");
}

TEST_F(PoleceniaCentrali, StoredValuesAreDecodedAndClamped) {
  Wiersz("OstatniEksportZeSklepu", "20260504101112000");
  Wiersz("EksportPelny", "0");
  Wiersz("ReplikacjaSzablonowMenu", "0");
  Wiersz("ReplikacjaParagonow", "3");
  Wiersz("JakaBlokadaMarzy", "5");
  Wiersz("SpecjalneBlokadyWSklepie", "  A;B  ");
  Wiersz("StaleTekstyDokParamZCentrali", "258");
  Wiersz("MarginesPLNBlokCenyZak", "1.25");
  Wiersz("CentralnaObslugaReklamacji", "1");
  Wiersz("ReplikowacMniejDanychDoCentrali", "abc");
  THLVPoleceniaCentraliDlaSklepu C(M.get());
  C.Wczytaj();
  EXPECT_EQ(C.OstatniEksportZeSklepu, EncodeDateTime(2026, 5, 4, 10, 11, 12, 0));
  EXPECT_FALSE(C.EksportPelny);
  EXPECT_FALSE(C.ReplikacjaSzablonowMenu);
  EXPECT_EQ(C.ReplikacjaParagonow, 0);
  EXPECT_EQ(C.JakaBlokadaMarzy, 1);
  EXPECT_EQ(C.SpecjalneBlokadyWSklepie, "A;B");
  EXPECT_EQ(C.StaleTekstyDokParamZCentrali, 2);
  EXPECT_EQ(C.MarginesPLNBlokCenyZak, 1.25L);
  EXPECT_TRUE(C.CentralnaObslugaReklamacji);
  EXPECT_FALSE(C.ReplikowacMniejDanychDoCentrali);

  P.W.Sql->Exec("update Konfig set ParWartosc = '-2' where ParNazwa = 'JakaBlokadaMarzy'");
  P.W.Sql->Exec("update Konfig set ParWartosc = '2' where ParNazwa = 'ReplikacjaParagonow'");
  P.W.Sql->Exec("delete from Konfig where ParNazwa = 'EksportPelny'");
  C.Wczytaj();
  EXPECT_EQ(C.JakaBlokadaMarzy, 0);
  EXPECT_EQ(C.ReplikacjaParagonow, 2);
  EXPECT_TRUE(C.EksportPelny);
}
