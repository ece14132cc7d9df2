/*
 * Tests the document-kind helpers and the payment-form list. Table-driven cases cover stored kinds
 * and their mark, symbols, lot classes, closed-period and foreign-trade checks, and option and
 * status texts with their fallbacks. The database cases read FormaPlatnosci and check the FIFO
 * mode.
 */
#include "backoffice/documents/Uhlvopcd.h"

#include <gtest/gtest.h>

#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/DateTime.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

// A marked kind is stored as 10000 plus the kind, so 10049 splits into 49 with the mark; anything
// outside 1..999 and 10001..10999 yields 999 without it.
TEST(RodzajeDokumentow, StoredKindsSplitAndJoinWithTheirMark) {
  struct {
    int32_t Zapisany;
    int16_t Typ;
    bool Oznaczony;
  } Przypadki[] = {{10049, 49, true},  {49, 49, false},   {10001, 1, true},  {10999, 999, true},
                   {1, 1, false},      {999, 999, false}, {11000, 999, false}, {10000, 999, false},
                   {0, 999, false},    {5000, 999, false}, {1000, 999, false}, {-49, 999, false}};
  for (auto& P : Przypadki) {
    int16_t Typ = 0;
    EXPECT_EQ(RozlozTypDok(P.Zapisany, Typ), P.Oznaczony) << P.Zapisany;
    EXPECT_EQ(Typ, P.Typ) << P.Zapisany;
  }
  // Only mark 1 adds the 10000; 0, 2 and 255 leave the kind unchanged.
  EXPECT_EQ(ZlozTypDok(1, 49), 10049);
  EXPECT_EQ(ZlozTypDok(0, 49), 49);
  EXPECT_EQ(ZlozTypDok(2, 49), 49);
  EXPECT_EQ(ZlozTypDok(255, 49), 49);
}

// Some kinds share a symbol (11 and 12; 56, 58, 94, 96, 98), while 62, 93 and out-of-range codes
// get an empty string.
TEST(RodzajeDokumentow, SymbolsSharedRangesAndCodesWithout) {
  struct {
    int16_t Typ;
    const char* Symbol;
  } Przypadki[] = {{1, "OBR_OPAK"},   {11, "MM"},         {12, "MM"},           {45, "ODB_CZESC"},
                   {46, "ODB_CZESC"}, {49, "ZAM_ODB"},    {56, "ZMIANA_KASJERA"}, {58, "ZMIANA_KASJERA"},
                   {94, "ZMIANA_KASJERA"}, {96, "ZMIANA_KASJERA"}, {98, "ZMIANA_KASJERA"}, {101, "ZAM_KUCH"},
                   {998, "WZORZEC"},  {0, ""},           {22, ""},             {62, ""},
                   {93, ""},          {99, ""},           {102, ""},            {999, ""},
                   {-5, ""}};
  for (auto& P : Przypadki) EXPECT_EQ(SymbolTypuDok(P.Typ), P.Symbol) << P.Typ;
}

// Only kind 6 reads Opcja1: 1 gives class 11 and any other value 10; unknown kinds give 0.
TEST(RodzajeDokumentow, LotClassesFollowTheKindAndForMwItsOption) {
  struct {
    int16_t Typ;
    int32_t Opcja1;
    int Klasa;
  } Przypadki[] = {{6, 1, 11},  {6, 0, 10},  {6, 7, 10},   {1000, 0, 0}, {0, 0, 0},   {-1, 0, 0},
                   {999, 0, 0}, {998, 0, 0}, {22, 0, 0},   {79, 0, 0},   {14, 0, 1},  {16, 0, 2},
                   {2, 0, 3},   {91, 0, 3},  {12, 0, 4},   {11, 0, 11},  {4, 0, 5},   {26, 0, 5},
                   {82, 0, 6},  {25, 0, 7},  {88, 0, 7},   {78, 0, 8},   {100, 0, 9}, {49, 0, 10},
                   {80, 0, 10}, {1, 0, 11},  {47, 0, 11},  {101, 0, 11}, {997, 0, 11}, {93, 0, 11}};
  for (auto& P : Przypadki) EXPECT_EQ(KlasaRuchuPartii(P.Typ, P.Opcja1), P.Klasa) << P.Typ << "/" << P.Opcja1;
}

TEST(RodzajeDokumentow, ClosedPeriodSetsAndForeignTests) {
  // Sweeps every kind from -1 to 1000, so any kind not listed here must answer false.
  for (int16_t t = -1; t <= 1000; ++t) {
    bool Zwykly = t == 14 || t == 30 || t == 68 || t == 69 || t == 74;
    EXPECT_EQ(CzyTypDokWOkresieZamknietym(t), Zwykly) << t;
    EXPECT_EQ(CzyTypDokWOkresieZamknietymFifo(t), Zwykly || t == 31 || t == 32) << t;
  }
  // Covers every byte value: purchases are foreign for 3 to 5, sales for 2 and 3.
  for (int r = 0; r < 256; ++r) {
    EXPECT_EQ(CzyZakupZagraniczny(uint8_t(r)), r >= 3 && r <= 5) << r;
    EXPECT_EQ(CzySprzedazZagraniczna(uint8_t(r)), r == 2 || r == 3) << r;
  }
}

// Codes past each list, 255 included, fall back to "faktura VAT".
TEST(RodzajeDokumentow, OptionTextsFallBackToTheirDefault) {
  EXPECT_EQ(TekstRodzajuZakupu(6), "odwrotne obciążenie");
  EXPECT_EQ(TekstRodzajuZakupu(7), "faktura VAT");
  EXPECT_EQ(TekstRodzajuZakupu(uint8_t(-1)), "faktura VAT");
  EXPECT_EQ(TekstRodzajuSprzedazy(4), "odwrotne obciążenie");
  EXPECT_EQ(TekstRodzajuSprzedazy(5), "faktura VAT");
  EXPECT_EQ(TekstRodzajuRachunku(2), "zwrot VAT dla podróżnych");
  EXPECT_EQ(TekstRodzajuRachunku(3), "faktura VAT");
  // For 3 the flag picks the bare text or the prefixed one; for 4 it makes no difference.
  EXPECT_EQ(TekstInterpretacjiZwrotu(3, true), "oczywiste pomyłki w ewidencji");
  EXPECT_EQ(TekstInterpretacjiZwrotu(3, false), "dok. przych. - oczywiste pomyłki w ewidencji");
  EXPECT_EQ(TekstInterpretacjiZwrotu(4, true), TekstInterpretacjiZwrotu(4, false));
  EXPECT_EQ(TekstInterpretacjiZwrotu(5, false), "dokument przychodowy - zwroty towarów");
}

// Unknown codes reuse an entry: level 8 gets level 0's name, and shift state 3 gets the text of 1.
TEST(TekstyStatusow, LevelsStatusesOperationsAndShifts) {
  EXPECT_EQ(NazwaPoziomuCen(0), "detaliczny");
  EXPECT_EQ(NazwaPoziomuCen(7), "FIFO");
  EXPECT_EQ(NazwaPoziomuCen(8), "detaliczny");
  EXPECT_EQ(TekstCenPoziomu(7), "ceny zakupu FIFO");
  EXPECT_EQ(TekstCenPoziomu(0), "ceny detaliczne");
  EXPECT_EQ(TekstStatusuZamowienia(4), "częściowo zrealizowane");
  EXPECT_EQ(TekstStatusuZamowienia(9), "zrealizowane");
  EXPECT_EQ(TekstStatusuZamowienia(uint8_t(-1)), "zrealizowane");
  EXPECT_EQ(TekstStatusuReklamacji(6), "odrzucona");
  EXPECT_EQ(TekstStatusuReklamacji(7), "przyjęta");
  EXPECT_EQ(TekstOperacjiKasowej(3, false), "zerownie stanu gotówki na drukarce");
  EXPECT_EQ(TekstOperacjiKasowej(7, true), "wypłata za zw. par.");
  EXPECT_EQ(TekstOperacjiKasowej(14, true), "normalna");
  EXPECT_EQ(TekstStanuZmiany(0), "otwarta");
  EXPECT_EQ(TekstStanuZmiany(1), "zamknięta");
  EXPECT_EQ(TekstStanuZmiany(2), "rozliczona");
  EXPECT_EQ(TekstStanuZmiany(3), "zamknięta");
}

TEST(TekstyStatusow, ThirdFieldOfALinkText) {
  // The third field is returned only when a fourth follows, untrimmed: "  a;b; c ;d  " gives " c
  // ".
  EXPECT_EQ(TrzeciePoleTekstu("a;b;c;d"), "c");
  EXPECT_EQ(TrzeciePoleTekstu("a;b;c"), "");
  EXPECT_EQ(TrzeciePoleTekstu("  a;b; c ;d  "), " c ");
  EXPECT_EQ(TrzeciePoleTekstu("a"), "");
  EXPECT_EQ(TrzeciePoleTekstu("   "), "");
}

TEST(TekstyStatusow, ReceiptMarkNeedsIdDateAndNumber) {
  int32_t Id;
  TDateTime Data;
  std::string Numer;
  // Wzor holds noon, yet Data comes back as the bare date.
  TdtTools Wzor(EncodeDate(2026, 3, 5) + 0.5);
  std::string D = Wzor.ToString(fmtDateTimeCompressed);
  EXPECT_TRUE(OdczytajPowiazanieZDokumentem(Id, Data, Numer, " 12 ;" + D + "; FV/1 "));
  EXPECT_EQ(Id, 12);
  EXPECT_DOUBLE_EQ(Data, EncodeDate(2026, 3, 5));
  EXPECT_EQ(Numer, "FV/1");
  // On failure the offending field is reset: a bad date leaves Data 0, a bad id leaves Id -1.
  EXPECT_FALSE(OdczytajPowiazanieZDokumentem(Id, Data, Numer, "12;zle;FV/1"));
  EXPECT_EQ(Data, 0);
  EXPECT_FALSE(OdczytajPowiazanieZDokumentem(Id, Data, Numer, "x;" + D + ";FV/1"));
  EXPECT_EQ(Id, -1);
  EXPECT_FALSE(OdczytajPowiazanieZDokumentem(Id, Data, Numer, "12;" + D + ";  "));
  EXPECT_FALSE(OdczytajPowiazanieZDokumentem(Id, Data, Numer, ""));
}

struct FormyNaBazie : ::testing::Test, hlvtest::SlownikiNaBazie {};

// Codes 0..4 are fixed; a user row at 7 makes eight entries, one on a fixed code is ignored, names
// are trimmed and codes in between read empty.
TEST_F(FormyNaBazie, UserFormsLandAtTheirCodeWithGapsEmpty) {
  W.Sql->Exec("insert into FormaPlatnosci (FormaPlat, Tekst) values (2, 'pominięta'), (5, ' Bon '), (7, 'Kredyt')");
  THLVFormyPlatnosci F(M.get());
  F.Wczytaj();
  EXPECT_EQ(F.GetIlosc(), 8);
  EXPECT_EQ(F.GetNazwa(2), "czek potwierdzony");
  EXPECT_EQ(F.GetNazwaKrotka(2), "czek");
  EXPECT_EQ(F.GetNazwa(5), "Bon");
  EXPECT_EQ(F.GetNazwa(6), "");
  EXPECT_EQ(F.GetNazwaKrotka(7), "Kredyt");
  EXPECT_EQ(F.GetNazwa(-3), "gotówka");
  EXPECT_EQ(F.GetNazwa(8), "");
  TStringList L;
  // A blank header adds no entry, so the list holds just the eight forms.
  F.WypelnijListe(&L, " ");
  ASSERT_EQ(L.Count(), 8);
  EXPECT_EQ(L[3], "karta");
  F.WypelnijListe(&L, " wszystkie ");
  EXPECT_EQ(L[0], "wszystkie");
  // A reload replaces what was read before; dropping the last form drops the gap behind it.
  W.Sql->Exec("delete from FormaPlatnosci where FormaPlat = 5");
  // Code 7 remains, so the count stays eight; UsunOstatnia then drops 7 along with the empty 5 and
  // 6.
  F.Wczytaj();
  EXPECT_EQ(F.GetIlosc(), 8);
  EXPECT_EQ(F.GetNazwa(5), "");
  F.UsunOstatnia();
  EXPECT_EQ(F.GetIlosc(), 5);
  F.UstawNazwe(3, "zmieniona");
  EXPECT_EQ(F.GetNazwa(3), "karta płatnicza");
}

TEST_F(FormyNaBazie, ABlankUserFormLeavesTheFixedFive) {
  // A name of spaces counts as no user form, so no gap is made.
  W.Sql->Exec("insert into FormaPlatnosci (FormaPlat, Tekst) values (5, '   ')");
  THLVFormyPlatnosci F(M.get());
  F.Wczytaj();
  EXPECT_EQ(F.GetIlosc(), 5);
}

TEST_F(FormyNaBazie, FifoModeFollowsTheUpgradeThenTheParameter) {
  // After the upgrade the mode is 2; otherwise it is 0 until parameter 329 is set to "1".
  EXPECT_EQ(TrybRozliczenFifo(M.get()), M->CzyUpgrade117() ? 2 : 0);
  if (!M->CzyUpgrade117()) {
    M->ParametrKonfiguracji(329, true)->SetValue("1");
    EXPECT_EQ(TrybRozliczenFifo(M.get()), 1);
  }
}

}  // namespace
