// The run itself, without its dialog: the unit's header brings the window
// layer, whose handle names clash with the ODBC ones of the database tests.
#include <gtest/gtest.h>

#include "backoffice/shops/Dhlvpark.h"
#include "platform/rtl/SysUtils.h"
#include "library/core/Qellist.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

class TFmHLVProgress;
void WykonajGrupowaZmianeKthPar(TFmHLVProgress* postep, TDmHLVKthParam* parametr, TQelSetOfIntegers* kontrahenci,
                                int kpwId);

namespace {

// Shops 1..7, contractor 8 that is no shop; parameter Region (Północ,
// Południe) and parameter Typ (Duży) of KthParId 1 and 2.
struct ZmianaGrupowa : ::testing::Test {
  hlvtest::SlownikiNaBazie S;
  std::unique_ptr<TDmHLVKthParam> P = TDmHLVWDBase::Utworz<TDmHLVKthParam>(S.M.get());
  int Polnoc = -1, Poludnie = -1, Duzy = -1;
  ZmianaGrupowa() {
    for (int K = 1; K <= 8; ++K)
      S.W.Sql->Exec("insert into Kontrahent (KontrId, Nazwa) values (" + std::to_string(K) + ", 'K" +
                    std::to_string(K) + "')");
    S.W.Sql->Exec("insert into Sklep (SklepId, NrSklepu) select g, g from generate_series(1, 7) g");
    S.W.Sql->Exec("insert into KthParam (KthParId, Nazwa, Wymagany, Kolejnosc) overriding system value values "
                  "(1, 'Region', 0, 0), (2, 'Typ', 0, 1)");
    S.W.Sql->Exec("insert into KthParWartosc (KPWId, KthParId, Kolejnosc, Tekst) overriding system value values "
                  "(11, 1, 0, 'Północ'), (12, 1, 1, 'Południe'), (21, 2, 0, 'Duży')");
    Polnoc = 11, Poludnie = 12, Duzy = 21;
    P->Wczytaj(1);
  }
  std::string Wartosci(int K) {
    return S.W.Scalar("select coalesce(string_agg(KPWId::text, ',' order by KPWId), '') from KthWartosc where "
                      "KontrId = " + std::to_string(K));
  }
  void Uruchom(TQelSetOfIntegers& Kontrahenci, int Wartosc) {
    WykonajGrupowaZmianeKthPar(nullptr, P.get(), &Kontrahenci, Wartosc);
  }
};

TEST_F(ZmianaGrupowa, SevenShopsCommitAfterThreeThreeAndOne) {
  S.W.Sql->Exec("insert into KthWartosc (KontrId, KPWId) values (1, 11), (2, 12), (2, 21)");
  // What another session sees of the value at each shop's save.
  std::vector<int> Widoczne;
  auto Poprzedni = S.B->GetBaza()->OnQuery;
  S.B->GetBaza()->OnQuery = [&, Poprzedni](TMCustomDBLink* L, std::string& T, TMParams* Par, TMQueryContext K,
                                      const Exception* E) {
    if (K == mqcBeforeExecSQL && T.rfind("delete from KthWartosc where KontrId", 0) == 0)
      Widoczne.push_back(S.W.Count("select count(*) from KthWartosc where KPWId = 11"));
    Poprzedni(L, T, Par, K, E);
  };
  TQelSetOfIntegers K(8);
  for (int I = 1; I <= 7; ++I) K.Add(I);
  S.Wyczysc();
  Uruchom(K, Polnoc);
  S.B->GetBaza()->OnQuery = Poprzedni;
  // Shop 1 already held Północ alone and is not saved; 2 and 3 go with the
  // first commit, 4..6 with the second, 7 with the last.
  EXPECT_EQ(Widoczne, (std::vector<int>{1, 1, 3, 3, 3, 6}));
  for (int I = 1; I <= 7; ++I) EXPECT_EQ(Wartosci(I), I == 2 ? "11,21" : "11") << I;
  EXPECT_EQ(S.Zapisy("KthWartosc").size(), 6u * 1 + 6u + 1u);  // a delete and the inserts of each saved shop
  EXPECT_FALSE(S.B->GetCzyWTransakcji());
}

TEST_F(ZmianaGrupowa, SkipsContractorsThatAreNoShopsAndStopsOnAnUnknownValue) {
  TQelSetOfIntegers K(8);
  K.Add(3);
  K.Add(8);
  Uruchom(K, Poludnie);
  EXPECT_EQ(Wartosci(3), "12");
  EXPECT_EQ(Wartosci(8), "");
  S.Wyczysc();
  EXPECT_THROW(Uruchom(K, Duzy), EAbort);  // not a value of Region: a silent stop
  EXPECT_TRUE(S.Zapisy("KthWartosc").empty());
  EXPECT_EQ(Wartosci(3), "12");
}

TEST_F(ZmianaGrupowa, AFailureRollsBackOnlyTheBatchInProgress) {
  S.W.Sql->Exec("create function odmowa() returns trigger as $$ begin if new.KontrId = 5 then raise exception "
                "'nie'; end if; return new; end $$ language plpgsql");
  S.W.Sql->Exec("create trigger odmowa before insert on KthWartosc for each row execute function odmowa()");
  TQelSetOfIntegers K(8);
  for (int I = 1; I <= 7; ++I) K.Add(I);
  EXPECT_ANY_THROW(Uruchom(K, Poludnie));
  for (int I = 1; I <= 7; ++I) EXPECT_EQ(Wartosci(I), I <= 3 ? "12" : "") << I;
  EXPECT_FALSE(S.B->GetCzyWTransakcji());
}

}  // namespace
