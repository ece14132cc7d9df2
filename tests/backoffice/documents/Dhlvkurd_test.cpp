/*
 * Tests a document's exchange rates against a test database. Rates are read per document and
 * indexed by meaning, and saving writes them to a given document id with the table's limits
 * applied. The fixture adds two currencies and two documents of kind 2, and the document reaches
 * its rates through GetKursy.
 */
#include "backoffice/documents/Dhlvkurd.h"

#include <gtest/gtest.h>

#include "backoffice/documents/Dhlvdok.h"
#include "library/data/Kmquery.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

struct KursyNaBazie : ::testing::Test, hlvtest::SlownikiNaBazie {
  KursyNaBazie() {
    W.Sql->Exec("insert into Waluta (WalId, Symbol) values (4, 'EUR'), (6, 'USD')");
    W.Sql->Exec("insert into Dok (DokId, TypDok) values (1, 2), (2, 2)");
  }
};

TEST_F(KursyNaBazie, RatesByMeaningRoundTripWithTheirLimits) {
  W.Sql->Exec("insert into DokKurs (DokId, Znaczenie, WalId, Kurs, Data, NrTabeli) values "
              "(1, 2, 6, 4.5679, null, null), (1, 0, 4, 4.2, '2026-03-05 13:00', ' 042/A/NBP/2026 ')");
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  D->Wczytaj(1);
  TDmHLVDokKursy* K = D->GetKursy();
  ASSERT_EQ(K->GetIloscKursow(), 2);
  // GetZnaczenie goes by position with meaning 0 first. Position 2 is past the two rows and gives
  // 0.
  EXPECT_EQ(K->GetZnaczenie(0), 0);
  EXPECT_EQ(K->GetZnaczenie(1), 2);
  EXPECT_EQ(K->GetZnaczenie(2), 0);
  EXPECT_EQ(K->GetWalId(0), 4);
  // The stored table number is read back without its surrounding spaces.
  EXPECT_EQ(K->GetNrTabeli(0), "042/A/NBP/2026");
  // The other getters take a meaning: meaning 2 has a null date and table number, so they give 0
  // and an empty text.
  EXPECT_EQ(K->GetData(2), 0);
  EXPECT_EQ(K->GetNrTabeli(2), "");
  // Meaning 1 has no row, so its currency and rate come back as the defaults -1 and 1.
  EXPECT_EQ(K->GetWalId(1), -1);
  EXPECT_DOUBLE_EQ(static_cast<double>(K->GetKurs(1)), 1);

  // Changed through the dataset: a rate past 4 decimals, a table number of
  // 70 characters, and a second row of meaning 0 that the save ignores.
  K->QKursy->First();
  K->QKursy->FieldByName("Kurs")->SetAsExtended(4.56789L);
  K->QKursy->FieldByName("NrTabeli")->SetAsString(std::string(70, 'T'));
  K->QKursy->Append();
  K->QKursy->FieldByName("Znaczenie")->SetAsInteger(0);
  K->QKursy->FieldByName("WalId")->SetAsInteger(6);
  K->QKursy->FieldByName("Kurs")->SetAsExtended(9);
  // After the index is rebuilt, the appended meaning-0 row is not counted and meaning 0 still
  // resolves to currency 4.
  K->PrzebudujIndeks();
  EXPECT_EQ(K->GetIloscKursow(), 2);
  EXPECT_EQ(K->GetWalId(0), 4);
  // Saving to document 2 rounds the rate to four decimals (4.56789 to 4.5679), cuts the table
  // number from 70 to 60 characters and keeps only the date of the timestamp.
  K->Zapisz(2, true);
  EXPECT_EQ(Liczba("select count(*) from DokKurs where DokId = 2"), 2);
  EXPECT_EQ(Liczba("select count(*) from DokKurs where DokId = 2 and Znaczenie = 0 and WalId = 4 and Kurs = 4.5679 "
                   "and Data = '2026-03-05' and length(NrTabeli) = 60"),
            1);
  EXPECT_EQ(Liczba("select count(*) from DokKurs where DokId = 2 and Znaczenie = 2 and Data is null and "
                   "NrTabeli is null"),
            1);
  Wyczysc();
  // Saving back to document 1 records three DokKurs statements, with the delete of the document's
  // old rows first, and leaves two rows.
  K->Zapisz(1, false);
  auto Z = Zapisy("DokKurs");
  ASSERT_EQ(Z.size(), 3u);
  EXPECT_EQ(Z[0], "delete from DokKurs where DokId = 1");
  EXPECT_EQ(Liczba("select count(*) from DokKurs where DokId = 1"), 2);
}

TEST_F(KursyNaBazie, ANewDocumentHasNoRatesAndReadsNothing) {
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  Wyczysc();
  TDmHLVDokKursy* K = D->GetKursy();
  EXPECT_EQ(K->GetIloscKursow(), 0);
  // Only the one-time description of the columns, no read of rows.
  for (auto& S : Otwarte) EXPECT_NE(S.find("DokId = -1"), std::string::npos) << S;
  // With no rates, meaning 0 still reports a rate of 1.
  EXPECT_DOUBLE_EQ(static_cast<double>(K->GetKurs(0)), 1);
}

}  // namespace
