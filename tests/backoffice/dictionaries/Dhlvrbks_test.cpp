/*
 * Tests the loyalty card checks of TDmHLVRabatyKasowe against a test database with a fixed clock.
 * KlasyfikujKodKarty trims a scanned code in place, reads the card number, expiry and rebate level
 * by the formats that configuration parameters switch on, looks up the holder, and returns a
 * result number. SprawdzKodKarty turns those results into raised error codes and prompts. The
 * fixture fixes today at 15 March 2026, 13:00, inserts four contractors with cards and clears the
 * format parameters. Each check builds a fresh object after setting its parameters.
 */
#include "backoffice/dictionaries/contractors/Dhlvrbks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/MessageBoxAnswers.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::KodBledu;

namespace {

// The EAN-13 check digit worked out here, apart from the code under test:
// digits weighted 1, 3, 1, 3 ... from the left, the check digit making the
// sum a multiple of 10.
std::string ZCyfraKontrolna(const std::string& Dwanascie) {
  int Suma = 0;
  for (size_t I = 0; I < 12; ++I) Suma += (Dwanascie[I] - '0') * (I % 2 ? 3 : 1);
  // The outer % 10 turns a sum that is already a multiple of 10 into digit 0. For "990000000009"
  // the sum is 9 + 27 + 27 = 63, so the check digit is 7.
  return Dwanascie + char('0' + (10 - Suma % 10) % 10);
}

std::string ZeZlaCyfra(const std::string& Dwanascie) {
  std::string K = ZCyfraKontrolna(Dwanascie);
  // Moves the correct check digit up by one, wrapping 9 to 0, so the digit is always wrong.
  K[12] = char('0' + (K[12] - '0' + 1) % 10);
  return K;
}

// Posiadacz has an active card 12345678 with no expiry, and Zablokowany has an inactive card 777.
// Dowolny's card ABC123 expires today with level 4, and Stara's OLD1 expired yesterday with level
// 2.
struct KartyKlientow : ::testing::Test, hlvtest::SlownikiNaBazie {
  int Posiadacz = 0, Zablokowany = 0, Dowolny = 0;
  void SetUp() override {
    UstawDzis(2026, 3, 15);
    Posiadacz = Kontrahent("Jan Stały", "12345678", 1, "null", 0);
    Zablokowany = Kontrahent("Zablokowany", "777", 0, "null", 0);
    Dowolny = Kontrahent("Dowolny", "ABC123", 1, "'2026-03-15'", 4);
    Kontrahent("Stara", "OLD1", 1, "'2026-03-14'", 2);
    // Every parameter listed starts at 0, so a test turns on only what it needs.
    for (short P : {184, 185, 186, 187, 188, 189, 190, 191, 193}) Param(P, 0);
  }
  // Clears the fixed clock so it does not carry over past this fixture.
  ~KartyKlientow() override { SetNowFunction(nullptr); }
  void UstawDzis(int R, int M, int D) {
    const TDateTime T = EncodeDate(uint16_t(R), uint16_t(M), uint16_t(D)) + EncodeTime(13, 0, 0, 0);
    SetNowFunction([T] { return T; });
  }
  int Kontrahent(const std::string& Nazwa, const std::string& Karta, int Aktywna, const std::string& Termin,
                 int Poziom) {
    // Termin is spliced into the SQL as it is, so callers pass "null" or a quoted date. The
    // returning clause yields the new KontrId.
    return std::stoi(W.Scalar("insert into Kontrahent (Nazwa, KodKarty, KartaAktywna, TermWaznKarty, PoziomRabatu) "
                              "values ('" + Nazwa + "', '" + Karta + "', " + std::to_string(Aktywna) + ", " + Termin +
                              ", " + std::to_string(Poziom) + ") returning KontrId"));
  }
  void Param(short Nr, int X) { M->ParametrKonfiguracji(Nr, true)->SetAsInteger(X); }
  // Returns a new object on each call, so each check sees the parameters as they are at that
  // moment.
  std::unique_ptr<TDmHLVRabatyKasowe> R() { return TDmHLVWDBase::Utworz<TDmHLVRabatyKasowe>(M.get()); }
};

TEST_F(KartyKlientow, CodesClassifyByTheFormatsSwitchedOn) {
  struct {
    std::vector<short> Formaty;
    std::string Kod;
    bool Dowolna;
    int Wynik;
    const char* Numer;
    TDateTime Waznosc;
    int Poziom;
  } Przypadki[] = {
      // 185 goes before 184 for a code beginning 993; without it 184 reads it.
      {{185, 184}, ZCyfraKontrolna("993123456785"), false, 0, "12345678", 0, 5},
      {{184}, ZCyfraKontrolna("993123456785"), false, 0, "312345", EncodeDate(2026, 12, 31), 5},
      // Networks 5 and 12 with only 186 on: other networks are refused.
      {{186}, ZCyfraKontrolna("990512345673"), false, 0, "1234567", 0, 3},
      {{186}, ZCyfraKontrolna("991212345673"), false, 0, "1234567", 0, 3},
      {{186}, ZCyfraKontrolna("991312345673"), false, 3, "", 0, 0},
      {{187}, ZCyfraKontrolna("991312345673"), false, 0, "131234567", 0, 3},
      // The check digit counts only with its parameter, before the formats.
      {{187}, ZeZlaCyfra("991312345673"), false, 0, "131234567", 0, 3},
      {{187, 191}, ZeZlaCyfra("991312345673"), false, 4, "", 0, 0},
      {{185, 191}, ZeZlaCyfra("123456789012"), false, 5, "", 0, 0},
      // 2011: y = 9 is 2029 in this decade, month 00 is January, 13 December.
      {{188}, ZCyfraKontrolna("201190012342"), false, 0, "1234", EncodeDate(2029, 1, 31), 2},
      {{188}, ZCyfraKontrolna("201161312342"), false, 0, "1234", EncodeDate(2026, 12, 31), 2},
      {{188}, ZCyfraKontrolna("201160312342"), false, 0, "1234", EncodeDate(2026, 3, 31), 2},
      {{188}, ZCyfraKontrolna("201160212342"), false, 1, "1234", EncodeDate(2026, 2, 28), 2},
      // A holder whose card is blocked.
      {{187}, ZCyfraKontrolna("990000007771"), false, 2, "000000777", 0, 1},
      // Any card: only with the mode asked for and switched on.
      {{193}, "ABC123", true, 0, "", EncodeDate(2026, 3, 15), 4},
      {{193}, "OLD1", true, 1, "", EncodeDate(2026, 3, 14), 0},
      {{193}, "NOPE", true, 6, "", 0, 0},
      {{193}, "ABC123", false, 5, "", 0, 0},
      {{}, "ABC123", true, 5, "", 0, 0},
      {{187}, "991312345673", false, 5, "", 0, 0},  // 12 digits
  };
  // These are the two network numbers that format 186 accepts, as the cases for 0512 and 1212
  // against 1312 show.
  Param(189, 5);
  Param(190, 12);
  for (auto& P : Przypadki) {
    // All format switches are reset before each case, so only the case's own formats are on.
    for (short F : {184, 185, 186, 187, 188, 191, 193}) Param(F, 0);
    for (short F : P.Formaty) Param(F, 1);
    auto K = R();
    // The spaces around the code show that the call trims it in place, which the next check
    // confirms.
    std::string Kod = "  " + P.Kod + " ";
    EXPECT_EQ(K->KlasyfikujKodKarty(Kod, P.Dowolna), P.Wynik) << P.Kod;
    EXPECT_EQ(Kod, P.Kod);
    EXPECT_EQ(K->NumerKarty, P.Numer) << P.Kod;
    EXPECT_EQ(K->WaznoscKarty, P.Waznosc) << P.Kod;
    EXPECT_EQ(K->PoziomRabatu, P.Poziom) << P.Kod;
  }
}

TEST_F(KartyKlientow, TheHolderIsFoundByTheNumberWithoutLeadingZeros) {
  Param(185, 1);
  auto K = R();
  std::string Kod = ZCyfraKontrolna("993123456785");
  // The number 12345678 read from the 185 code matches Posiadacz's card and sets KontrId and the
  // name.
  EXPECT_EQ(K->KlasyfikujKodKarty(Kod, false), 0);
  EXPECT_EQ(K->KontrId, Posiadacz);
  EXPECT_EQ(K->NazwaKlienta, "Jan Stały");
  // An unknown number of a format is still a valid card.
  Kod = ZCyfraKontrolna("993000000015");
  EXPECT_EQ(K->KlasyfikujKodKarty(Kod, false), 0);
  // An unknown number still returns 0, but KontrId is -1 and the name is empty.
  EXPECT_EQ(K->KontrId, -1);
  EXPECT_EQ(K->NazwaKlienta, "");
}

TEST_F(KartyKlientow, ValidityEndsWithItsLastDay) {
  Param(188, 1);
  const std::string Kod = ZCyfraKontrolna("201160212342");  // February 2026
  // The February 2026 card returns 0 on the 27th and the 28th, and 1 from 1 March.
  for (auto [Dzien, Wynik] : {std::pair{28, 0}, {27, 0}}) {
    UstawDzis(2026, 2, Dzien);
    std::string K = Kod;
    EXPECT_EQ(R()->KlasyfikujKodKarty(K, false), Wynik) << Dzien;
  }
  UstawDzis(2026, 3, 1);
  std::string K = Kod;
  EXPECT_EQ(R()->KlasyfikujKodKarty(K, false), 1);
}

TEST_F(KartyKlientow, TheValidityYearIsTheNearestEndingInTheCodesDigit) {
  Param(188, 1);
  struct {
    int R, M, D;
    char Cyfra;
    const char* Miesiac;
    TDateTime Waznosc;
  } Przypadki[] = {
      {2030, 1, 2, '9', "05", EncodeDate(2029, 5, 31)},
      {2029, 12, 31, '0', "01", EncodeDate(2030, 1, 31)},
      {2026, 3, 15, '9', "00", EncodeDate(2029, 1, 31)},
      {2026, 3, 15, '6', "03", EncodeDate(2026, 3, 31)},
      {2020, 1, 1, '9', "12", EncodeDate(2019, 12, 31)},
      {2029, 12, 31, '9', "12", EncodeDate(2029, 12, 31)},
      {2035, 1, 1, '0', "05", EncodeDate(2030, 5, 31)},
      {2034, 12, 1, '0', "01", EncodeDate(2030, 1, 31)},
      {2036, 1, 1, '0', "12", EncodeDate(2040, 12, 31)},
  };
  for (auto& P : Przypadki) {
    UstawDzis(P.R, P.M, P.D);
    std::string Kod = ZCyfraKontrolna(std::string("2011") + P.Cyfra + P.Miesiac + "12342");
    auto K = R();
    K->KlasyfikujKodKarty(Kod, false);
    // Only the formatted dates are compared, so the time part of WaznoscKarty does not count.
    EXPECT_EQ(TdtTools(K->WaznoscKarty).ToString(fmt4YDate), TdtTools(P.Waznosc).ToString(fmt4YDate))
        << P.R << "-" << P.M << "-" << P.D << " " << P.Cyfra << P.Miesiac;
  }
}

TEST_F(KartyKlientow, ACodeOfZerosFindsNoHolder) {
  // A contractor without a card, as the own firm is.
  Kontrahent("Bez karty", "", 1, "null", 9);
  Param(187, 1);
  Param(193, 1);
  struct {
    std::string Kod;
    bool Dowolna;
    int Wynik;
  } Przypadki[] = {
      {ZCyfraKontrolna("990000000009"), false, 0},
      {"000", true, 6},
      {"0", true, 6},
  };
  for (auto& P : Przypadki) {
    auto K = R();
    std::string Kod = P.Kod;
    EXPECT_EQ(K->KlasyfikujKodKarty(Kod, P.Dowolna), P.Wynik) << P.Kod;
    EXPECT_EQ(K->KontrId, -1) << P.Kod;
    EXPECT_EQ(K->NazwaKlienta, "") << P.Kod;
  }
}

TEST_F(KartyKlientow, VerificationRaisesPerResultAndAsksBeforeANewCard) {
  Param(187, 1);
  Param(191, 1);
  Param(193, 1);
  auto K = R();
  std::string Kod = "ABC123";
  // Any-card ABC123 passes, and the unknown "XYZ" with the other flags returns false rather than
  // raising.
  EXPECT_TRUE(K->SprawdzKodKarty(Kod, true, false));
  Kod = "XYZ";
  EXPECT_FALSE(K->SprawdzKodKarty(Kod, false, true));
  struct {
    std::string Kod;
    bool Dowolne;
    int Blad;
  } Bledy[] = {{"12", false, 2888},
               {ZeZlaCyfra("991312345673"), true, 2889},
               {ZCyfraKontrolna("990000007771"), true, 2891},
               {"OLD1", true, 2892}};
  // Each row sets parameter 193 as given and expects its own error number from KodBledu.
  for (auto& B : Bledy) {
    Param(193, B.Dowolne ? 1 : 0);
    Kod = B.Kod;
    EXPECT_EQ(KodBledu([&] { K->SprawdzKodKarty(Kod, true, false); }), B.Blad) << B.Kod;
  }
  Param(193, 1);
  Param(186, 1);
  Kod = ZCyfraKontrolna("991312345673");
  Param(187, 0);
  // Networks 189 and 190 are 0 here, so with only 186 on, network 13 is refused with 2890.
  EXPECT_EQ(KodBledu([&] { K->SprawdzKodKarty(Kod, true, false); }), 2890);
  // No registered holder: shown, then the question only with the right to
  // add one; No ends silently.
  Kod = "NOPE";
  hlvtest::StanBazy(B).Uprawnienia().reset();
  const size_t Bylo = hlvtest::MessageBoxCount();
  // With no rights granted the call aborts with EAbort and the message box count does not change.
  // With right 84 and answer 7 queued, the new-card question is asked and the call still aborts.
  EXPECT_THROW(K->SprawdzKodKarty(Kod, true, true), EAbort);
  EXPECT_EQ(hlvtest::MessageBoxCount(), Bylo);
  hlvtest::StanBazy(B).Uprawnienia().set(84);
  hlvtest::AnswerMessageBox(7);
  EXPECT_THROW(K->SprawdzKodKarty(Kod, true, true), EAbort);
  EXPECT_EQ(hlvtest::LastMessageBoxText(), "Czy założyć nową kartę stałego klienta ?");
}

TEST_F(KartyKlientow, SpecialRulesMakeEveryCodeAProductCode) {
  W.Sql->Exec("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('Brenholt', 'ZasadySpecjalne', '1'), "
              "('Brenholt', 'SprawdzacLimit', '1'), ('Brenholt', 'PozCenPrac', '2'), ('Brenholt', 'PozCenCzas', '7'), "
              "('Brenholt', 'SprzedawacCzas', '0'), ('Brenholt', 'SprzedawacKontr', '1'), "
              "('Brenholt', 'WZKontrId', '-5'), ('Brenholt', 'Okres1Od', '20260101100000000'), "
              "('Brenholt', 'Okres2Od', '20260315000000000'), ('Brenholt', 'Okres3Od', '20260401000000000'), "
              "('Brenholt', 'Limit2K', '150.125'), ('Brenholt', 'Limit2P', '-3')");
  Param(185, 1);
  auto K = R();
  // Settings are brought into range as read: PozCenPrac 2 reads as 3, PozCenCzas 7 as 1, WZKontrId
  // -5 as -1, Limit2K 150.125 as 150.13 and Limit2P -3 as 0.
  EXPECT_TRUE(K->ZasadySpecjalne);
  EXPECT_EQ(K->PozCenPrac, 3);
  EXPECT_EQ(K->PozCenCzas, 1);
  EXPECT_EQ(K->PozCenBezKarty, 1);
  EXPECT_TRUE(K->ZakazaneSprzedaze.Contains(2));
  EXPECT_FALSE(K->ZakazaneSprzedaze.Contains(3));
  EXPECT_EQ(K->WZKontrId, -1);
  // Today (15 March) opens the second period.
  EXPECT_EQ(K->OkresOd, EncodeDate(2026, 3, 15));
  EXPECT_EQ(K->OkresDo, EncodeDate(2026, 4, 1));
  EXPECT_EQ(K->LimitK, 150.13L);
  EXPECT_EQ(K->LimitP, 0);
  std::string Kod = ZCyfraKontrolna("993123456785");
  // Under these rules a valid 185 code classifies as 5, and SprawdzKodKarty returns false without
  // raising.
  EXPECT_EQ(K->KlasyfikujKodKarty(Kod, false), 5);
  EXPECT_FALSE(K->SprawdzKodKarty(Kod, false, false));
}

}  // namespace
