/*
 * Tests the receipt header TDmHLVParagon with its TDmHLVPozycjePar lines, and the ZnajdzParagon
 * lookup, on the shared dictionary database fixture. Czytaj creates a header and reads a stored
 * receipt into it. DodajLinie appends one row to the lines' QLinie dataset and fills its columns.
 * Wyczysc runs before each step whose recorded SQL, Zapisy or Otwarte, is then checked.
 */
#include "backoffice/documents/Dhlvparg.h"

#include <gtest/gtest.h>

#include "backoffice/documents/Dhlvpopr.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

struct ParagonyNaBazie : ::testing::Test, hlvtest::SlownikiNaBazie {
  std::unique_ptr<TDmHLVParagon> Czytaj(int id) {
    auto P = TDmHLVWDBase::Utworz<TDmHLVParagon>(M.get());
    P->Wczytaj(id);
    return P;
  }
  static void DodajLinie(TDmHLVPozycjePar* L, int towId, int typ, int stawka, long double ilosc, long double rabat,
                         long double brutto) {
    L->QLinie->Append();
    L->QLinie->FieldByName("TowId")->SetAsInteger(towId);
    L->QLinie->FieldByName("TypPozPar")->SetAsInteger(typ);
    L->QLinie->FieldByName("Stawka")->SetAsInteger(stawka);
    L->QLinie->FieldByName("Ilosc")->SetAsExtended(ilosc);
    L->QLinie->FieldByName("RabatKwot")->SetAsExtended(rabat);
    L->QLinie->FieldByName("WartoscBrutto")->SetAsExtended(brutto);
  }
};

TEST_F(ParagonyNaBazie, ANewReceiptIsInsertedWithItsLinesAndReadBack) {
  auto P = TDmHLVWDBase::Utworz<TDmHLVParagon>(M.get());
  EXPECT_EQ(P->GetTypPar(), 0);
  EXPECT_EQ(P->GetIloscPoz(), 0);
  // DataCzas defaults to now, within one minute, which is 1/24/60 of a day.
  EXPECT_LT(Now() - P->GetDataCzas(), 1.0 / 24 / 60);
  EXPECT_EQ(P->Query->FieldByName("Aktywny")->GetAsInteger(), 1);
  P->Query->FieldByName("KasaId")->SetAsInteger(3);
  P->Query->FieldByName("DataCzas")->SetAsDateTime(EncodeDate(2026, 5, 4) + EncodeTime(10, 30, 0, 0));
  // The text setters trim surrounding spaces, as the stored row shows.
  P->SetKasjer("  Ewa ");
  P->SetCechyPar(" T:000000012 Z:000000003 ");
  P->SetKodKarty(" 555 ");
  P->SetBrutto(24.6L);
  P->SetKarta(24.6L);
  // An oversized discount throws and leaves Rabat at 0 in the saved row.
  EXPECT_THROW(P->SetRabat(1e15L), EHLVWDError);
  DodajLinie(P->GetPozycje(), 7, 0, 2300, 2, 2.46L, 24.6L);
  // The second line keeps rate -1, quantity -1 and a negative gross value as given.
  DodajLinie(P->GetPozycje(), 8, 1, -1, -1, 0, -0.5L);
  EXPECT_TRUE(P->CzyZmieniony());
  // Saving numbers the lines from 1 and stores IloscPoz as 2, counted from them.
  const int Id = P->Zapisz();
  EXPECT_EQ(Liczba("select count(*) from Paragon where ParId = " + std::to_string(Id) +
                   " and KasaId = 3 and Kasjer = 'Ewa' and CechyPar = 'T:000000012 Z:000000003' and KodKarty = '555' "
                   "and IloscPoz = 2 and Brutto = 24.6 and Karta = 24.6 and Rabat = 0 and Zmiana is not null "
                   "and DataCzas = '2026-05-04 10:30'"),
            1);
  EXPECT_EQ(Liczba("select count(*) from PozPar where ParId = " + std::to_string(Id) +
                   " and ((Kolejnosc = 1 and TowId = 7 and Ilosc = 2 and RabatKwot = 2.46 and WartoscBrutto = 24.6) "
                   "or (Kolejnosc = 2 and TowId = 8 and Stawka = -1 and Ilosc = -1))"),
            2);

  auto R = Czytaj(Id);
  EXPECT_EQ(R->GetCechyPar(), "T:000000012 Z:000000003");
  TDmHLVPozycjePar* L = R->GetPozycje();
  ASSERT_EQ(L->GetIloscPozycji(), 2);
  L->PrzejdzDoPozycji(1);
  EXPECT_EQ(L->GetTowId(), 8);
  EXPECT_EQ(L->GetTypPozPar(), 1);
  EXPECT_EQ(L->GetStawka(), -1);
  EXPECT_DOUBLE_EQ(static_cast<double>(L->GetIlosc()), -1);
  EXPECT_DOUBLE_EQ(static_cast<double>(L->GetWartoscBrutto()), -0.5);
  // A freshly read receipt reports no change.
  EXPECT_FALSE(R->CzyZmieniony());
  // A second read drops the first one's lines.
  R->Wczytaj(Id);
  EXPECT_EQ(R->GetIloscPoz(), 2);
}

TEST_F(ParagonyNaBazie, LinesAreRewrittenNumberedFromOneAndTheirGettersClamp) {
  W.Sql->Exec(
      "insert into Paragon (ParId, KasaId, TypPar, Aktywny, IloscPoz, Brutto) values (50, 1, 0, 1, 3, 1)");
  W.Sql->Exec(
      "insert into PozPar (ParId, Kolejnosc, TowId, TypPozPar, Stawka, Ilosc, RabatKwot, WartoscBrutto) values "
      "(50, 9, 3, 2, 800, 1, 0, 3), (50, 2, 1, 7, 2300, 1, 0, 1), (50, 7, null, 3, 500, 1.5, 0.1, 2)");
  // Stored numbers 9, 2 and 7 load in the order 2, 7, 9 and are rewritten as 1, 2, 3.
  auto P = Czytaj(50);
  Wyczysc();
  P->Zapisz();
  EXPECT_EQ(Liczba("select count(*) from PozPar where ParId = 50 and ((Kolejnosc = 1 and TowId = 1 and TypPozPar = 7) "
                   "or (Kolejnosc = 2 and TowId is null and RabatKwot = 0.1) or (Kolejnosc = 3 and TowId = 3))"),
            3);
  // The rewrite begins by deleting every line of the receipt.
  EXPECT_EQ(Zapisy("PozPar")[0], "delete from PozPar where ParId = 50");
  TDmHLVPozycjePar* L = P->GetPozycje();
  L->PrzejdzDoPozycji(0);
  EXPECT_EQ(L->GetTypPozPar(), 0);  // 7 is no line kind
  L->PrzejdzDoPozycji(1);
  // A null TowId reads as -1.
  EXPECT_EQ(L->GetTowId(), -1);
  try {
    // Only indexes 0 to 2 exist. The error carries code 2025 and the index as text.
    L->PrzejdzDoPozycji(3);
    FAIL();
  } catch (const EHLVWDError& E) {
    EXPECT_EQ(E.Code, 2025);
    EXPECT_EQ(E.Tekst, "3");
  }
}

TEST_F(ParagonyNaBazie, KindsDecideWhereTheLineCountComesFrom) {
  W.Sql->Exec(
      "insert into Paragon (ParId, KasaId, TypPar, Aktywny, IloscPoz) values (1, 1, 5, 1, 4), (2, 1, 8, 1, 3), "
      "(3, 1, 20, 1, 9), (4, 1, 0, 1, 0)");
  W.Sql->Exec(
      "insert into PozPar (ParId, Kolejnosc, TowId, Ilosc) values (1, 1, 1, 1), (2, 1, 1, 1), (2, 2, 2, 1), "
      "(3, 1, 1, 1)");
  auto P = Czytaj(1);
  // Kind 5 has no lines object and takes the count from the header.
  EXPECT_EQ(P->GetPozycje(), nullptr);
  EXPECT_EQ(P->GetIloscPoz(), 4);

  P = Czytaj(2);
  // Kind 8 reports the header's 3 until its lines are loaded, then the 2 rows read.
  EXPECT_EQ(P->GetIloscPoz(), 3);
  ASSERT_NE(P->GetPozycje(), nullptr);
  EXPECT_EQ(P->GetIloscPoz(), 2);
  // A negative count reads as 0, while the lines still hold their 2 rows.
  P->SetIloscPoz(-4);
  EXPECT_EQ(P->GetIloscPoz(), 0);
  EXPECT_EQ(P->GetPozycje()->GetIloscPozycji(), 2);  // read again

  P = Czytaj(3);
  // Kind 20 reads as 0 and counts its single stored line, not the header's 9.
  EXPECT_EQ(P->GetTypPar(), 0);
  EXPECT_EQ(P->GetIloscPoz(), 1);

  P = Czytaj(4);
  try {
    // A receipt with no lines refuses index 0 with the same code.
    P->GetPozycje()->PrzejdzDoPozycji(0);
    FAIL();
  } catch (const EHLVWDError& E) {
    EXPECT_EQ(E.Code, 2025);
    EXPECT_EQ(E.Tekst, "0");
  }
  EXPECT_THROW(Czytaj(99), EHLVWDError);
}

TEST_F(ParagonyNaBazie, FoundByTillDayAndFeatures) {
  W.Sql->Exec(
      "insert into Paragon (ParId, KasaId, DataCzas, TypPar, Aktywny, CechyPar) values "
      "(1, 2, '2026-05-04 00:00', 0, 1, 'T:000000012 Z:000000001'),"
      "(2, 2, '2026-05-04 09:00', 3, 1, 'T:000000012 Z:000000002'),"
      "(3, 2, '2026-05-05 00:00', 0, 1, 'T:000000077'),"
      "(4, 2, '2026-05-04 08:00', 0, 0, 'T:000000077'),"
      "(5, 2, '2026-05-04 08:00', 2, 1, 'T:000000077'),"
      "(6, 3, '2026-05-04 08:00', 0, 1, 'T:000000077'),"
      "(7, 2, '2026-05-04 12:00', 0, 1, 'T:1234567890 P:000000005')");
  const TDateTime Dzien = EncodeDate(2026, 5, 4) + EncodeTime(15, 0, 0, 0);
  struct Przypadek {
    int T, Z, P, Wynik;
  };
  // The search covers till 2 on the 4th. T 12 alone finds receipt 1, and with Z 2 it finds receipt
  // 2. T 77 finds nothing: 3 is on the 5th, 4 is inactive, 5 is of kind 2 and 6 is on till 3. P 5
  // finds 7 with or without T.
  for (const Przypadek& C : {Przypadek{12, -1, -1, 1}, Przypadek{12, 2, -1, 2}, Przypadek{77, -1, -1, -1},
                             Przypadek{1234567890, -1, 5, 7}, Przypadek{-1, -1, 5, 7}, Przypadek{-1, 3, -1, -1}}) {
    Wyczysc();
    EXPECT_EQ(ZnajdzParagon(M.get(), 2, C.T, Dzien, C.Z, C.P), C.Wynik) << C.T << " " << C.Z << " " << C.P;
  }
  Wyczysc();
  EXPECT_EQ(ZnajdzParagon(M.get(), 2, 12, Dzien, -1, -1), 1);
  ASSERT_EQ(Otwarte.size(), 1u);
  // The T number is padded to nine digits in a LIKE filter, and no Z filter is written when Z is
  // -1.
  EXPECT_NE(Otwarte[0].find("and   CechyPar like '%T:000000012%'\r\n"), std::string::npos) << Otwarte[0];
  EXPECT_EQ(Otwarte[0].find("Z:"), std::string::npos);
  Wyczysc();
  // With no T, Z or P, the lookup opens no query and returns -1.
  EXPECT_EQ(ZnajdzParagon(M.get(), 2, -1, Dzien, -1, -1), -1);
  EXPECT_TRUE(Otwarte.empty());
}

}  // namespace
