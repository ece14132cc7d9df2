/*
 * Pins down document numbering. RozwinFormatNumeru expands a stored format into a number with its
 * id place, WstawIdWNumer fills that place, and TypNumeruDokumentu maps a document kind and
 * options to a number type with a name and a default format. TDmHLVNumeryDokumentow proposes and
 * assigns numbers against the NumDok and NumMag counters, inside and outside transactions and
 * across a retried save. Every expansion here uses the day Dzien, so its year, month and day parts
 * read 26, 03 and 05.
 */
#include "backoffice/documents/Dhlvnumd.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "library/data/Mdataset.h"
#include "backoffice/documents/Uhlvopcd.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

// 5 March 2026 at 18:00; the \r, \R, \M and \D codes give 26, 2026, 03 and 05 in the expected
// numbers.
const TDateTime Dzien = EncodeDate(2026, 3, 5) + 0.75;

// Results of one expansion: the number, whether it is marked as coming from the given text, and
// the offset and width of the id place (-1 and 0 when there is none).
struct TRozwiniecie {
  std::string Numer;
  bool ZTekstu;
  int32_t PozycjaP, SzerokoscP;
};

// The counter L defaults to 1, with no till (-1), no given text and shop 0.
TRozwiniecie Rozwin(const std::string& Format, int32_t N, int32_t L = 1, int32_t Kasa = -1,
                    const std::string& Wyroznik = "", int32_t Sklep = 0) {
  TRozwiniecie R;
  R.Numer = RozwinFormatNumeru(Format, N, L, Kasa, Dzien, Wyroznik, Sklep, R.ZTekstu, R.PozycjaP, R.SzerokoscP);
  return R;
}

// Golden numbers at 2026-03-05; formats are written as stored.
TEST(FormatyNumerow, GoldenTableAtAFixedDate) {
  // Under \Z a non-blank given text is trimmed and replaces the whole number; a blank one lets the
  // format expand, still marked as from text.
  struct {
    std::string Format;
    int32_t N, L, Kasa;
    std::string Wyroznik;
    int32_t Sklep;
    std::string Numer;
    bool ZTekstu;
  } Przypadki[] = {
      {"\\ZFD/\\r/\\N", 42, 1, -1, "", 0, "FD/26/42", true},
      {"\\ZFD/\\r/\\N", 42, 1, -1, " FV 12/03 ", 0, "FV 12/03", true},
      {"KP/\\r\\M\\D/\\N", 1, 1, -1, "", 0, "KP/260305/1", false},
      {"\\5N", 42, 1, -1, "", 0, "00042", false},
      {"\\5N", 123456, 1, -1, "", 0, "123456", false},
      {"\\5X", 42, 1, -1, "", 0, "", false},
      {"\\0N", 42, 1, -1, "", 0, "N", false},
      {"A\\5", 42, 1, -1, "", 0, "A", false},
      {"A\\", 42, 1, -1, "", 0, "A", false},
      {"\\R-\\q-\\3L-\\2S", 1, 7, -1, "", 0, "2026--007-00", false},
      {"\\3S", 1, 1, -1, "", 12, "012", false},
      {"ZAMR_PRZEC/\\r/\\N/\\B", 7, 1, -1, "Auto", 0, "ZAMR_PRZEC/26/7/Auto", true},
      {"ZAMR_PRZEC/\\r/\\N/\\B", 7, 1, -1, "", 0, "ZAMR_PRZEC/26/7/", true},
      {"\\k\\2N", 6, 1, 3, "", 0, "306", false},
      {"\\k\\2N", 6, 1, -1, "", 0, "06", false},
      {"KOR_PRT/\\\\r\\M\\D/\\N", 8, 1, -1, "", 0, "KOR_PRT/\\r0305/8", false},
      {"   ", 8, 1, -1, " dany ", 0, "dany", true},
  };
  for (auto& P : Przypadki) {
    TRozwiniecie R = Rozwin(P.Format, P.N, P.L, P.Kasa, P.Wyroznik, P.Sklep);
    EXPECT_EQ(R.Numer, P.Numer) << P.Format;
    EXPECT_EQ(R.ZTekstu, P.ZTekstu) << P.Format;
  }
  // Type 80's default format is the doubled-backslash case from the table.
  EXPECT_EQ(DomyslnyFormatNumeru(80), "KOR_PRT/\\\\r\\M\\D/\\N");
  EXPECT_EQ(Rozwin(DomyslnyFormatNumeru(80), 8).Numer, "KOR_PRT/\\r0305/8");
}

TEST(FormatyNumerow, IdPlaceShowsQuestionMarksThenTheId) {
  // The id place \6P sits right after FV/26/, at offset 6, and is six wide.
  TRozwiniecie R = Rozwin("FV/\\r/\\6P", 1);
  EXPECT_EQ(R.Numer, "FV/26/");
  EXPECT_EQ(R.PozycjaP, 6);
  EXPECT_EQ(R.SzerokoscP, 6);
  // An unknown id (-1) fills the width with question marks; a real id is zero-padded, and a longer
  // one is not cut.
  EXPECT_EQ(WstawIdWNumer(R.Numer, -1, R.PozycjaP, R.SzerokoscP), "FV/26/??????");
  EXPECT_EQ(WstawIdWNumer(R.Numer, 1234, R.PozycjaP, R.SzerokoscP), "FV/26/001234");
  EXPECT_EQ(WstawIdWNumer(R.Numer, 1234567, R.PozycjaP, R.SzerokoscP), "FV/26/1234567");
  TRozwiniecie B = Rozwin("\\P/\\N", 3);
  // \P with no width takes one character, here a single ?.
  EXPECT_EQ(WstawIdWNumer(B.Numer, -1, B.PozycjaP, B.SzerokoscP), "?/3");
  // An offset past the end appends the padded id; offset -1 means no place and leaves the text
  // unchanged.
  EXPECT_EQ(WstawIdWNumer("ABC", 5, 10, 2), "ABC05");
  EXPECT_EQ(WstawIdWNumer("ABC", 5, -1, 2), "ABC");
  // A given text under \Z replaces the number and its id place.
  TRozwiniecie Z = Rozwin("\\ZFV/\\6P", 1, 1, -1, "X");
  EXPECT_EQ(Z.Numer, "X");
  EXPECT_EQ(Z.PozycjaP, -1);
  EXPECT_EQ(Z.SzerokoscP, 0);
}

TEST(TypyNumerow, KindsAndOptionsSelectTheType) {
  struct {
    int16_t Typ;
    int32_t O1, O2, O3, Forma;
    int Numer;  // -1: no numbering
  } Przypadki[] = {
      {1, 0, 0, 0, 0, 14},    {1, 256, 0, 0, 0, 14},  {1, 1, 0, 0, 0, 15},    {31, 0, 0, 0, 0, 0},
      {31, 6, 3, 0, 0, 89},   {31, 0, 3, 0, 0, 5},    {31, 0, 259, 0, 0, 5},  {32, 6, 0, 0, 0, 90},
      {32, 0, 0, 0, 0, 1},    {33, 1, 0, 0, 0, 36},   {33, 2, 0, 0, 0, 44},   {33, 3, 0, 0, 0, 51},
      {33, 4, 0, 0, 0, 91},   {33, 9, 0, 0, 0, 6},    {34, 4, 0, 0, 0, 92},   {34, 0, 0, 0, 0, 8},
      {39, 4, 0, 0, 0, 75},   {39, 4, 0, 1, 0, 77},   {39, 5, 0, 2, 0, 76},   {39, 5, 0, 3, 0, 78},
      {39, 0, 0, 0, 0, 45},   {39, 0, 0, 256, 0, 66}, {51, 0, 0, 0, 1, 28},   {51, 0, 0, 0, 0, 26},
      {51, 1, 0, 0, 0, 27},   {49, 0, 0, 0, 0, 38},   {101, 0, 0, 0, 0, 93},  {73, 0, 0, 0, 0, 80},
      {12, 0, 0, 0, 0, -1},   {13, 0, 0, 0, 0, -1},   {94, 0, 0, 0, 0, -1},   {998, 0, 0, 0, 0, -1},
      {999, 0, 0, 0, 0, -1},  {0, 0, 0, 0, 0, -1},
  };
  // Options choose the type. Kind 31 gives 0 bare, 89 with O1 6 and O2 3, and 5 with O2 3 alone.
  // Kind 33 with O1 1 to 4 gives 36, 44, 51 and 91, and kind 51 with form 1 gives 28 instead of
  // 26.
  for (auto& P : Przypadki) {
    // T starts at 255, so a true result that left it unwritten would not match an expected number.
    uint8_t T = 255;
    bool Jest = TypNumeruDokumentu(T, P.Typ, P.O1, P.O2, P.O3, P.Forma);
    EXPECT_EQ(Jest, P.Numer >= 0) << P.Typ;
    if (Jest) {
      EXPECT_EQ(T, P.Numer) << P.Typ << "/" << P.O1 << "/" << P.O2 << "/" << P.O3;
    }
  }
  // Every numbered kind's type has a name and a format.
  for (int16_t k = 0; k <= 1000; ++k) {
    uint8_t T;
    if (TypNumeruDokumentu(T, k, 0, 0, 0, 0)) {
      EXPECT_FALSE(NazwaTypuNumeru(T).empty()) << k;
      EXPECT_FALSE(DomyslnyFormatNumeru(T).empty()) << k;
    }
  }
}

TEST(TypyNumerow, NamesAndFormatsOutsideTheTableAreEmpty) {
  EXPECT_EQ(NazwaTypuNumeru(38), "Zamówienie od odbiorcy");
  EXPECT_EQ(DomyslnyFormatNumeru(38), "\\ZZAM/ODB/\\r/\\N");
  EXPECT_EQ(DomyslnyFormatNumeru(93), "\\k\\2N");
  // Types 82, 85, 88, 94 and 255 have neither name nor format.
  for (uint8_t t : {82, 85, 88, 94, 255}) {
    EXPECT_EQ(NazwaTypuNumeru(t), "") << int(t);
    EXPECT_EQ(DomyslnyFormatNumeru(t), "") << int(t);
  }
}

}  // namespace

namespace {

struct Numeracja : ::testing::Test, hlvtest::SlownikiNaBazie {
  // A fresh TDmHLVNumeryDokumentow is made for each test.
  std::unique_ptr<TDmHLVNumeryDokumentow> N = TDmHLVWDBase::Utworz<TDmHLVNumeryDokumentow>(M.get());
  // The number is preset to poprzedni so a kind without numbering shows it was kept; Nadaj false
  // only proposes, true also advances the counters.
  TRozwiniecie Zaproponuj(int16_t Typ, bool Nadaj, int32_t MagId = -1, const std::string& Wyroznik = "",
                          int32_t KasaId = -1) {
    TRozwiniecie R;
    R.Numer = "poprzedni";
    N->ZaproponujNumer(R.Numer, Wyroznik, MagId, KasaId, Dzien, Typ, 0, 0, 0, 0, Nadaj, R.ZTekstu, R.PozycjaP,
                       R.SzerokoscP);
    return R;
  }
  // Counter of a number type in NumDok or, when MagId is given, of that warehouse's row in NumMag.
  std::string Licznik(int Typ, int MagId = -1) {
    return MagId < 0 ? W.Scalar("select Licznik from NumDok where TypNumeru = " + std::to_string(Typ))
                     : W.Scalar("select Licznik from NumMag where TypNumeru = " + std::to_string(Typ) +
                                " and MagId = " + std::to_string(MagId));
  }
};

TEST_F(Numeracja, FirstProposalCreatesTheRowAndAssignmentAdvancesIt) {
  // Kind 31 maps to type 0; the first proposal creates its NumDok row with the default format and
  // counter 0, and proposes 0 + 1.
  TRozwiniecie R = Zaproponuj(31, false);
  EXPECT_EQ(R.Numer, "FD/26/1");
  EXPECT_TRUE(R.ZTekstu);
  EXPECT_EQ(W.Scalar("select Format from NumDok where TypNumeru = 0"), "\\ZFD/\\r/\\N");
  EXPECT_EQ(Licznik(0), "0");
  // Assigning gives the same 1 and stores it as the counter.
  EXPECT_EQ(Zaproponuj(31, true).Numer, "FD/26/1");
  EXPECT_EQ(Licznik(0), "1");
  W.Sql->Exec("update NumDok set Licznik = 41 where TypNumeru = 0");
  // With a given text the number is the trimmed text, yet the counter still goes from 41 to 42.
  EXPECT_EQ(Zaproponuj(31, true, -1, " FV 12/03 ").Numer, "FV 12/03");
  EXPECT_EQ(Licznik(0), "42");
  // Assigning left no transaction open.
  EXPECT_FALSE(B->GetCzyWTransakcji());
}

TEST_F(Numeracja, AKindWithoutNumberingKeepsTheNumberOrTakesTheGivenText) {
  EXPECT_EQ(Zaproponuj(13, true).Numer, "poprzedni");
  EXPECT_EQ(Zaproponuj(13, true, -1, "dany").Numer, "dany");
  // Kind 13 has no number type, so no NumDok row is made.
  EXPECT_EQ(W.Count("select count(*) from NumDok"), 0);
}

TEST_F(Numeracja, AnEmptyTypeFormatLetsTheWarehouseFormatAndCounterApply) {
  W.Sql->Exec("insert into Magazyn (MagId, Nazwa) values (1, 'A'), (2, 'B')");
  W.Sql->Exec("insert into NumDok (TypNumeru, Licznik, Format) values (12, 5, '')");
  // The E'' string stores " WZ/\3L/\N ": \3L takes the warehouse counter and \N the type counter.
  W.Sql->Exec("insert into NumMag (TypNumeru, MagId, Licznik, Format) values (12, 2, 7, E' WZ/\\\\3L/\\\\N ')");
  // Type counter 5 + 1 = 6 and warehouse counter 7 + 1 = 8 in three digits give WZ/008/6 with the
  // spaces trimmed, and both counters are saved.
  EXPECT_EQ(Zaproponuj(5, true, 2).Numer, "WZ/008/6");
  EXPECT_EQ(Licznik(12), "6");
  EXPECT_EQ(Licznik(12, 2), "8");
  // Warehouse 1 had no row: it is made with counter 0 and an empty format,
  // so the type's empty format gives the given text.
  EXPECT_EQ(Zaproponuj(5, true, 1, "X").Numer, "X");
  EXPECT_EQ(Licznik(12, 1), "1");
  // A type format wins over the warehouse one.
  W.Sql->Exec("update NumDok set Format = E'WZ/\\\\N' where TypNumeru = 12");
  // The two assignments left the type counter at 7, so the proposal is 8.
  EXPECT_EQ(Zaproponuj(5, false, 2).Numer, "WZ/8");
}

TEST_F(Numeracja, WarehouseCountersSurviveTheTypeRowBeingMade) {
  W.Sql->Exec("insert into Magazyn (MagId, Nazwa) values (2, 'B')");
  W.Sql->Exec("insert into NumMag (TypNumeru, MagId, Licznik, Format) values (12, 2, 7, '')");
  // Type 12 has no NumDok row yet, so one is made with the default format and counter 1, while
  // warehouse 2 still goes from 7 to 8.
  EXPECT_EQ(Zaproponuj(5, true, 2).Numer, "WZ/26/1");
  EXPECT_EQ(Licznik(12, 2), "8");
}

TEST_F(Numeracja, AssignmentInsideAnOpenTransactionWithoutWarehouseTableLeavesItUsable) {
  // Without NumMag and inside the caller's transaction, both assignments succeed and the
  // transaction stays open and usable.
  W.Sql->Exec("drop table NumMag");
  B->StartTransakcji();
  // Kind 49 maps to type 38.
  EXPECT_EQ(Zaproponuj(49, true, 1).Numer, "ZAM/ODB/26/1");
  EXPECT_EQ(Zaproponuj(49, true, 1).Numer, "ZAM/ODB/26/2");
  EXPECT_TRUE(B->GetCzyWTransakcji());
  B->ExecSQL("update NumDok set Format = 'Z/\\\\N' where TypNumeru = 38");
  B->KoniecTransakcji();
  EXPECT_EQ(Licznik(38), "2");
  EXPECT_EQ(W.Scalar("select Format from NumDok where TypNumeru = 38"), "Z/\\N");
}

TEST_F(Numeracja, AFailedAssignmentRollsBackOnlyItsOwnTransaction) {
  // The check rejects the step from 1 to 2, so the assignment throws.
  W.Sql->Exec("alter table NumDok add constraint LicznikMaly check (Licznik < 2)");
  W.Sql->Exec("insert into NumDok (TypNumeru, Licznik, Format) values (3, 1, E'PZ/\\\\N')");
  EXPECT_ANY_THROW(Zaproponuj(2, true));
  // Only the transaction the module opened is rolled back, leaving none open and the counter at 1.
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(Licznik(3), "1");
}

TEST_F(Numeracja, TheTillNumberFillsItsPlace) {
  W.Sql->Exec("insert into Kasa (KasaId, Numer) values (4, 3)");
  W.Sql->Exec("insert into NumDok (TypNumeru, Licznik, Format) values (93, 5, E'\\\\k\\\\2N')");
  // Kind 101 maps to type 93: till 4 has number 3, so \k\2N with counter 5 + 1 gives 306; till 9
  // has no Kasa row and gives only 06.
  EXPECT_EQ(Zaproponuj(101, false, -1, "", 4).Numer, "306");
  EXPECT_EQ(Zaproponuj(101, false, -1, "", 9).Numer, "06");
}

// The till's number, read inside a save's transaction, loses to another
// workstation (SQL state 40001, raised by the server on the first read only):
// the save runs again whole and stores a number with the till's number, not
// one made without it, and counts once.
TEST_F(Numeracja, ATillReadThatLostRunsTheSaveAgain) {
  W.Sql->Exec("insert into Kasa (KasaId, Numer) values (4, 3)");
  W.Sql->Exec("insert into NumDok (TypNumeru, Licznik, Format) values (93, 5, E'\\\\k\\\\2N')");
  // Kasa becomes a view whose function raises SQL state 40001 on its first call only, counted
  // through the Proby sequence.
  W.Sql->Exec(
      "alter table Kasa rename to KasaT;"
      "create sequence Proby;"
      "create function przegraj() returns integer language plpgsql as $$begin"
      " if nextval('Proby') = 1 then"
      "  raise exception 'could not serialize access' using errcode = '40001'; end if;"
      " return 0; end$$;"
      "create view Kasa as select * from KasaT where przegraj() = 0");
  int Przebiegi = 0;
  std::string Numer;
  // WTransakcji runs the body again after the lost read; the first run's counter step is undone,
  // so the counter goes from 5 to 6 once.
  WTransakcji(B, [&] {
    ++Przebiegi;
    Numer = Zaproponuj(101, true, -1, "", 4).Numer;
  });
  EXPECT_EQ(Przebiegi, 2);
  EXPECT_EQ(Numer, "306");
  EXPECT_EQ(Licznik(93), "6");
}

TEST_F(Numeracja, TheTypeListHoldsEveryNamedTypeOnce) {
  // The list holds 86 named types, each once.
  EXPECT_EQ(N->DSNumery->GetCount(), 86);
  std::string Tekst;
  N->DSNumery->SetPosition(2);
  // The TypNumeru field text gives the type's name for row 2.
  N->DSNumeryFieldsTypNumeruGetText(N->DSNumery->FieldByName("TypNumeru"), Tekst, true);
  EXPECT_EQ(Tekst, "Faktura dost. - odwrotne obciążenie");
}

}  // namespace

namespace {

TEST_F(Numeracja, TheParameterModuleMakesItsMembersOnFirstUse) {
  HLVZarejestrujDokumenty();
  W.Sql->Exec("insert into FormaPlatnosci (FormaPlat, Tekst) values (5, 'Bon')");
  // FormyPlatnosci is built on first use and reads the Bon row inserted just before.
  EXPECT_EQ(M->FormyPlatnosci.Utworzony()->GetNazwa(5), "Bon");
  ASSERT_NE(M->GetNumeryDokumentow(), nullptr);
  // GetNumeryDokumentow creates its module once and returns the same one after that.
  EXPECT_EQ(M->GetNumeryDokumentow(), M->GetNumeryDokumentow());
}

}  // namespace
