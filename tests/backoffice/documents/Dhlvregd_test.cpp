/*
 * Tests reading and saving the ordered list of rules attached to a document. The fixture adds
 * document 1 of kind 49 and active rules 7, 3 and 5. TDmHLVRegulyDok loads a document's RegulaDok
 * rows with Wczytaj and writes them back with Zapisz, and Kolejnosc lists the loaded rule ids in
 * order.
 */
#include "backoffice/documents/Dhlvregd.h"

#include "backoffice/documents/Dhlvdok.h"

#include <gtest/gtest.h>

#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

struct RegulyNaBazie : ::testing::Test, hlvtest::SlownikiNaBazie {
  RegulyNaBazie() {
    W.Sql->Exec("insert into Dok (DokId, TypDok) values (1, 49)");
    W.Sql->Exec("insert into Regula (RegulaId, Typ, Priorytet, Zmiana, Aktywny) overriding system value values (7, 0, 0, now(), 1), (3, 0, 0, now(), 1), (5, 0, 0, now(), 1)");
  }
  std::vector<int> Kolejnosc(TDmHLVRegulyDok* R) {
    std::vector<int> Wynik;
    for (int i = 0; i < R->GetIloscRegul(); ++i) Wynik.push_back(R->GetRegulaId(i));
    return Wynik;
  }
};

TEST_F(RegulyNaBazie, ReadAndSaveKeepsTheOrderOfTheRules) {
  W.Sql->Exec("insert into RegulaDok (DokId, RegulaId, Kolejnosc, Wartosc, Tekst) values "
              "(1, 7, 0, 1.5, 'pierwsza'), (1, 3, 1, 0.12345, '  '), (1, 5, 2, -2, 'O''Neil')");
  auto R = TDmHLVWDBase::Utworz<TDmHLVRegulyDok>(M.get());
  R->Wczytaj(1);
  EXPECT_EQ(Kolejnosc(R.get()), (std::vector<int>{7, 3, 5}));
  for (int Cykl = 0; Cykl < 2; ++Cykl) {
    // Two save and read cycles must keep the stored order 7, 3, 5, which is not the order of the
    // ids.
    R->Zapisz(1, false);
    R->Wczytaj(1);
    EXPECT_EQ(Kolejnosc(R.get()), (std::vector<int>{7, 3, 5})) << Cykl;
  }
  EXPECT_EQ(R->GetTekst(0), "pierwsza");
  // Blank text is stored as null and read back as empty, and the quote in O'Neil survives the
  // round trip.
  EXPECT_EQ(R->GetTekst(1), "");
  EXPECT_EQ(R->GetTekst(2), "O'Neil");
  EXPECT_EQ(Liczba("select count(*) from RegulaDok where RegulaId = 3 and Tekst is null"), 1);
  // Wartosc is kept to four places, so 0.12345 is stored as 0.1235.
  EXPECT_EQ(Liczba("select count(*) from RegulaDok where RegulaId = 3 and Wartosc = 0.1235"), 1);

  // A new document's rules go in without a delete, numbered in their order.
  W.Sql->Exec("insert into Dok (DokId, TypDok) values (2, 49)");
  Wyczysc();
  // For a new document, Zapisz issues exactly three inserts, numbered 0, 1 and 2 in list order.
  R->Zapisz(2, true);
  auto Z = Zapisy("RegulaDok");
  ASSERT_EQ(Z.size(), 3u);
  for (auto& S : Z) EXPECT_EQ(S.rfind("insert into RegulaDok", 0), 0u) << S;
  EXPECT_EQ(Liczba("select count(*) from RegulaDok where DokId = 2 and "
                   "((RegulaId = 7 and Kolejnosc = 0) or (RegulaId = 3 and Kolejnosc = 1) or "
                   "(RegulaId = 5 and Kolejnosc = 2))"),
            3);
}

TEST_F(RegulyNaBazie, TheDocumentLoadsItsRulesOnFirstUse) {
  W.Sql->Exec("insert into RegulaDok (DokId, RegulaId, Kolejnosc, Wartosc) values (1, 5, 0, 1), (1, 7, 1, 2)");
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  Wyczysc();
  EXPECT_EQ(D->GetReguly()->GetIloscRegul(), 0);
  // Only the one-time description of the columns, no read of rows.
  for (auto& S : Otwarte) EXPECT_NE(S.find("DokId = -1"), std::string::npos) << S;
  D->Wczytaj(1);
  EXPECT_EQ(Kolejnosc(D->GetReguly()), (std::vector<int>{5, 7}));
  // Repeated calls return the same loaded module.
  EXPECT_EQ(D->GetReguly(), D->GetReguly());
}

TEST_F(RegulyNaBazie, ANewModuleIsEmpty) {
  auto R = TDmHLVWDBase::Utworz<TDmHLVRegulyDok>(M.get());
  EXPECT_EQ(R->GetIloscRegul(), 0);
  R->Zapisz(1, true);
  // Saving an empty module writes no rows.
  EXPECT_EQ(Liczba("select count(*) from RegulaDok"), 0);
}

}  // namespace
