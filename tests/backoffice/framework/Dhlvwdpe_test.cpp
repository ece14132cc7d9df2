// Parameter editors: what the parameter grid shows, stores and refuses for
// the parameters with conversions of their own, driven through the grid's
// calls on each parameter.
#include "backoffice/framework/Dhlvwdpe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "platform/rtl/CodePage.h"
#include "tests/backoffice/framework/UslugiTestUtil.h"
#include "tests/backoffice/framework/UslugiUrzadzenTestUtil.h"
#include "tests/backoffice/framework/UslugiWykazowTestowe.h"
#include "tests/backoffice/framework/WdTestUtil.h"
#include "tests/support/TestEnv.h"

using hlvtest::KodBledu;

namespace {

// A module without a database, on registry files of its own.
struct Edytory : ::testing::Test {
  // Members are built in declaration order, so Dir exists before the two overrides take paths
  // under it, and each test reads and writes registry files of its own.
  hlvtest::TempDir Dir;
  hlvtest::EnvOverride Uzytkownik{"HLV_REGISTRY_USER", Dir.Path() + "/u"};
  hlvtest::EnvOverride Maszyna{"HLV_REGISTRY_MACHINE", Dir.Path() + "/m"};
  std::unique_ptr<TDmHLVWDWykazy> M;
  void SetUp() override {
    // Null arguments leave the module without a database, so only the parameter editors' own rules
    // are exercised.
    M = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, nullptr, nullptr);
  }
  // Searches every group in order and returns the first parameter with that name; a miss records a
  // failure and returns null, which the table test stops on with ASSERT_NE.
  TMCfgParam* Par(const std::string& Nazwa) {
    for (int G = 0; G < HLVIleGrupParametrow; ++G)
      if (TMCfgParam* P = M->GetKomponent(static_cast<THLVGrupaParametrow>(G))->FindParam(Nazwa)) return P;
    ADD_FAILURE() << "no parameter " << Nazwa;
    return nullptr;
  }
};

// Czytaj only reads back, Wpisz types text, Wybierz picks a drop-list line, Gora and Dol press the
// spin button up or down.
enum TAkcja { Czytaj, Wpisz, Wybierz, Gora, Dol };

struct TPrzypadek {
  const char* Nazwa;
  const char* Zapisana;  // the stored text before
  TAkcja Akcja;
  const char* Wejscie;   // typed text, or the drop-list line
  const char* Wynik;     // the stored text after; null: not checked
  // Checked whenever it is nonzero or Wynik is given, so a zero is still compared when a stored
  // text is expected.
  int Liczba;            // GetAsInteger after
  const char* Pokaz;     // the display text after; null: not checked
  // Split at the first '=', so "MaxKodKreskowy=13" sets the maximum to 13 before MinKodKreskowy is
  // raised and holds the minimum at 13.
  const char* Inny = nullptr;  // "Name=value" of another parameter set first
  // Zero means the action must raise nothing.
  int Blad = 0;          // the error code the action raises
};

// Conversions of the special parameters: bar-code lengths, VAT-rate texts,
// the fiscal network numbers, intervals and the day-closing hour, each with
// the neighbours of its bounds.
const TPrzypadek Przypadki[] = {
    // bar-code lengths keep min <= max; the display counts characters
    {"MinKodKreskowy", "13", Gora, "", "13", 13, "13 znaków", "MaxKodKreskowy=13"},
    {"MinKodKreskowy", "12", Gora, "", "13", 13, "13 znaków", "MaxKodKreskowy=13"},
    {"MaxKodKreskowy", "13", Wpisz, "8", "13", 13, nullptr, "MinKodKreskowy=13"},
    {"MaxKodKreskowy", "13", Wpisz, "20", "20", 20, "20 znaków", "MinKodKreskowy=13"},
    {"MaxKodKreskowy", "13", Wpisz, "21", "20", 20, nullptr, "MinKodKreskowy=13"},
    {"MaxKodKreskowy", "13", Wpisz, "x", "13", 13, nullptr, "MinKodKreskowy=1"},
    {"MinKodKreskowy", "0", Czytaj, "", "0", 1, "1 znak"},
    {"MinKodKreskowy", "4", Czytaj, "", "4", 4, "4 znaki"},
    {"MinKodKreskowy", "5", Czytaj, "", "5", 5, "5 znaków"},
    {"PrefixKoduWlasnego", "500", Czytaj, "", "500", 209, nullptr},
    {"PrefixKoduWlasnego", "500", Gora, "", "209", 209, "209"},
    {"PrefixKoduWlasnego", "199", Czytaj, "", "199", 200, nullptr},
    {"PrefixKoduWlasnego", "209", Gora, "", "209", 209, nullptr},
    {"PrefixKoduWlasnego", "200", Dol, "", "200", 200, nullptr},
    // flat-rate farmer VAT refund: tenths of a percent within 0..99 %
    {"ZakupyPodatekVatRR", "655", Czytaj, "", "655", 660, "6,6 %"},
    {"ZakupyPodatekVatRR", "654", Czytaj, "", "654", 650, "6,5 %"},
    {"ZakupyPodatekVatRR", "645", Czytaj, "", "645", 650, nullptr},
    {"ZakupyPodatekVatRR", "644", Czytaj, "", "644", 640, nullptr},
    {"ZakupyPodatekVatRR", "600", Wpisz, "6,5", "650", 650, "6,5 %"},
    {"ZakupyPodatekVatRR", "600", Wpisz, "6.54", "650", 650, nullptr},
    {"ZakupyPodatekVatRR", "600", Wpisz, "ZW", "0", 0, "0 %"},
    {"ZakupyPodatekVatRR", "9900", Gora, "", "9900", 9900, "99 %"},
    {"ZakupyPodatekVatRR", "9899", Czytaj, "", "9899", 9900, nullptr},
    {"ZakupyPodatekVatRR", "50", Dol, "", "0", 0, nullptr},
    {"ZakupyPodatekVatRR", "x", Czytaj, "", "x", 500, nullptr},
    {"ZakupyPodatekVatRR", "600", Wpisz, "abc", "600", 600, nullptr, nullptr, 2401},
    // fiscal-printer network numbers: two digits
    {"VavaRareSiecNaKarcie1", "00", Wpisz, "7", "07", 7, "07"},
    {"VavaRareSiecNaKarcie1", "00", Wpisz, "123", "99", 99, nullptr},
    {"VavaRareSiecNaKarcie1", "00", Wpisz, "99", "99", 99, nullptr},
    {"VavaRareSiecNaKarcie1", "00", Wpisz, "-3", "00", 0, nullptr},
    {"VavaRareSiecNaKarcie2", "05", Wpisz, "abc", "05", 5, nullptr},
    {"VavaRareSiecNaKarcie2", "00", Dol, "", "00", 0, nullptr},
    {"VavaRareSiecNaKarcie2", "09", Gora, "", "10", 10, nullptr},
    {"VavaRareSiecNaKarcie2", "99", Gora, "", "99", 99, nullptr},
    // interval between data-exchange sessions
    {"JHlvReplKlientOdstepPolaczen", "15:0", Czytaj, "", "15:0", 900, "00:15:00"},
    {"JHlvReplKlientOdstepPolaczen", "15:0", Wpisz, "1:2:3", "01:02:03", 3723, "01:02:03"},
    {"JHlvReplKlientOdstepPolaczen", "15:0", Wpisz, "23:59:59", "23:59:59", 86399, nullptr},
    {"JHlvReplKlientOdstepPolaczen", "15:0", Wpisz, "24:00:00", "00:15:00", 900, nullptr},
    {"JHlvReplKlientOdstepPolaczen", "15:0", Wpisz, "0:60", "00:15:00", 900, nullptr},
    {"JHlvReplKlientOdstepPolaczen", "15:0", Wpisz, "5:7", "00:05:07", 307, nullptr},
    {"JHlvReplKlientOdstepPolaczen", "15:0", Wpisz, "abc", "00:15:00", 900, nullptr},
    {"JHlvReplKlientOdstepPolaczen", "15:0", Wpisz, "1:2:3:4", "00:15:00", 900, nullptr},
    // day-closing hour: minutes after midnight, edited as hh:mm
    {"GodzinaZamknieciaDnia", "1080", Wpisz, "7:5", "425", 425, "07:05"},
    {"GodzinaZamknieciaDnia", "1080", Wpisz, "23;59", "1439", 1439, "23:59"},
    {"GodzinaZamknieciaDnia", "1080", Wpisz, " 0 : 0 ", "0", 0, "00:00"},
    {"GodzinaZamknieciaDnia", "1080", Wpisz, "24:00", "1080", 1080, "18:00"},
    {"GodzinaZamknieciaDnia", "1080", Wpisz, "7:60", "1080", 1080, nullptr},
    {"GodzinaZamknieciaDnia", "1080", Wpisz, "123:00", "1080", 1080, nullptr},
    {"GodzinaZamknieciaDnia", "1080", Wpisz, "7-30", "1080", 1080, nullptr},
    {"GodzinaZamknieciaDnia", "-5", Czytaj, "", "-5", 1, "00:01"},
    {"GodzinaZamknieciaDnia", "1439", Czytaj, "", "1439", 1439, "23:59"},
    {"GodzinaZamknieciaDnia", "1440", Czytaj, "", "1440", 1439, "23:59"},
    {"UslugaZamkDniaStop", "1110", Wpisz, "18:31", "1111", 1111, "18:31"},
    // counters
    {"DniHistoriiDostaw", "365", Wpisz, "abc", "365", 365, nullptr},
    {"DniHistoriiDostaw", "365", Wpisz, "0", "1", 1, nullptr},
    {"DniHistoriiDostaw", "365", Wpisz, "10000", "9999", 9999, nullptr},
    {"OffsetPLU", "5", Wpisz, " ", "1", 1, "1"},
    {"OffsetPLU", "5", Wpisz, "150000", "99999", 99999, nullptr},
    {"OffsetPLU", "99999", Gora, "", "99999", 99999, nullptr},
    {"ZKvZachowacZakonczonychZle", "100", Wpisz, "0", "1", 1, "1"},
    {"ZKvZachowacZakonczonychZle", "100", Wpisz, "12345", "9999", 9999, nullptr},
    {"ZKvZachowacZakonczonychZle", "100", Wpisz, "", "100", 100, nullptr},
    {"ZKvSekundNaPotwierdzenieZlecenia", "60", Wpisz, "1000", "999", 999, "999"},
    {"ZKvSekundNaPotwierdzenieZlecenia", "60", Wpisz, "0", "1", 1, nullptr},
    {"SprzedazRozliczacMinutPoZmKas", "15", Dol, "", "14", 14, nullptr},
    {"SprzedazRozliczacMinutPoZmKas", "0", Dol, "", "0", 0, nullptr},
    {"OkresObslugiHZC", "45", Wpisz, "1801", "1800", 1800, nullptr},
    {"OstrzegacGdyDokumentStarszyNizDni", "1", Czytaj, "", "1", 1, "1 dzień"},
    {"OstrzegacGdyDokumentStarszyNizDni", "7", Wpisz, "10000", "9999", 9999, "9999 dni"},
    {"ReplikacjaHistoriiKursow", "0", Czytaj, "", "0", 0, "nie replikować historii kursu"},
    {"MaxRozmiarZdjeciaReklamacji", "200", Wpisz, "-4", "0", 0, "0 kB"},
    {"VendrixZamRapSprzedIloscDni", "5", Wpisz, "", "0", 0, "0"},
    {"PierwszyKodWlasny", "1001", Wpisz, "0", "1", 1, nullptr},
    {"PierwszyKodWlasny", "1001", Wpisz, "10000000", "9999999", 9999999, nullptr},
    // customer discounts and price-change margins (fractions stored)
    {"DomyslnyRabatNaKasach", "0.0525", Gora, "", nullptr, 0, "6 %"},
    {"DomyslnyRabatNaKasach", "0.0525", Dol, "", nullptr, 0, "4 %"},
    {"DomyslnyRabatNaKasach", "0.05", Wpisz, " ", "0", 0, "0 %"},
    {"DomyslnyRabatNaKasach", "0.05", Wpisz, "99,99", nullptr, 0, "99,99 %"},
    {"DomyslnyRabatNaKasach", "0.05", Wpisz, "100", "0.05", 0, "5 %", nullptr, 2402},
    {"WidelkiCenSpWKarcie", "0", Czytaj, "", "0", 0, "<bez limitu>"},
    {"ZakupyWidelkiCenyZak", "0", Czytaj, "", "0", 0, "<alarm wyłączony>"},
    {"ZakupyWidelkiCenyZak", "0", Wpisz, "<alarm wyłączony>", "0", 0, "<alarm wyłączony>"},
    {"MarginesProcBlokCenyZak", "0", Czytaj, "", "0", 0, "0 %"},
    {"MarginesProcBlokCenyZak", "0", Gora, "", nullptr, 0, "1 %"},
    {"MarginesPLNBlokCenyZak", "3", Wpisz, "-5", "0", 0, "0,00 zł"},
    {"MarginesPLNBlokCenyZak", "3", Wpisz, "abc", "3", 3, "3,00 zł", nullptr, 2405},
    // read-only drop lists: the value is the chosen line
    {"SprzedazUbytki", "-3", Czytaj, "", "-3", -3, "nie"},
    {"SprzedazUbytki", "12", Czytaj, "", "12", 12, "zapis w każdej pozycji"},
    {"SprzedazUbytki", "1", Wpisz, "nie", "1", 1, nullptr},
    {"SprzedazUbytki", "1", Wybierz, "3", "1", 1, nullptr},
    {"SprzedazUbytki", "1", Wybierz, "2", "2", 2, "zapis w każdej pozycji"},
};

// Each row sets the other parameter first, then the stored text, performs one action and checks
// the error code, stored text, integer and display that the row gives.
TEST_F(Edytory, SpecialParametersConvertShowAndRefuseAsTheirRulesSay) {
  for (const TPrzypadek& C : Przypadki) {
    SCOPED_TRACE(std::string(C.Nazwa) + " " + Cp1250ToUtf8(C.Zapisana) + " / " + Cp1250ToUtf8(C.Wejscie));
    TMCfgParam* P = Par(C.Nazwa);
    ASSERT_NE(P, nullptr);
    if (C.Inny) {
      std::string I = C.Inny;
      // The other parameter must be set before this one's stored text, because the bounds it
      // imposes are read when the action runs.
      Par(I.substr(0, I.find('=')))->SetValue(I.substr(I.find('=') + 1));
    }
    // Set on every row, so a row never depends on what an earlier row left behind.
    P->SetValue(C.Zapisana);
    // This local hides the enumerator Dol, which is why the case label below needs TAkcja::Dol. It
    // is also an lvalue handed to RiseBtnClickEvent, which takes the flag by reference;
    // ButtonsOpenTheirDialogs sees it changed after a press.
    bool Dol = C.Akcja == TAkcja::Dol;
    // KodBledu returns the error code the lambda raised, or 0 when it raised none, so rows without
    // Blad expect success.
    int Kod = KodBledu([&] {
      switch (C.Akcja) {
        case Czytaj: break;
        case Wpisz: P->SetEditText(C.Wejscie); break;
        // The line index is parsed from Wejscie, so "2" picks the third line; the text argument
        // stays empty.
        case Wybierz: P->SetFromDropList("", std::atoi(C.Wejscie)); break;
        case Gora:
        case TAkcja::Dol: P->RiseBtnClickEvent(Dol); break;
      }
    });
    EXPECT_EQ(Kod, C.Blad);
    if (C.Wynik) {
      EXPECT_EQ(Cp1250ToUtf8(P->Value()), Cp1250ToUtf8(C.Wynik));
    }
    // Rows with Liczba 0 and Wynik null skip this check. An example is the discount rows, whose
    // stored fraction is not compared.
    if (C.Liczba || C.Wynik) {
      EXPECT_EQ(P->GetAsInteger(), C.Liczba);
    }
    if (C.Pokaz) {
      EXPECT_EQ(Cp1250ToUtf8(P->GetDisplayText()), Cp1250ToUtf8(C.Pokaz));
    }
  }
}

// The display adds units such as " %" or " znaków", but the edit text must not: 655 shows as "6,6
// %" and edits as "6,6", and the fraction 0.0525 edits as "5,25".
TEST_F(Edytory, EditTextsDropUnitsThatOnlyTheDisplayShows) {
  struct {
    const char* Nazwa;
    const char* Zapisana;
    const char* Edycja;
  } Przypadki[] = {
      {"ZakupyPodatekVatRR", "655", "6,6"},
      {"OstrzegacGdyDokumentStarszyNizDni", "1", "1"},
      {"ReplikacjaHistoriiKursow", "0", "0"},
      {"MaxRozmiarZdjeciaReklamacji", "200", "200"},
      {"MinKodKreskowy", "3", "3"},
      {"DomyslnyRabatNaKasach", "0.0525", "5,25"},
      {"WidelkiCenSpWKarcie", "0", "<bez limitu>"},
      {"MarginesPLNBlokCenyZak", "1234.5", "1234,50"},
  };
  for (auto& C : Przypadki) {
    TMCfgParam* P = Par(C.Nazwa);
    // Only the edit text is read, so a unit that appears there would fail the row named in the
    // message.
    P->SetValue(C.Zapisana);
    EXPECT_EQ(Cp1250ToUtf8(P->GetEditText()), Cp1250ToUtf8(C.Edycja)) << C.Nazwa;
  }
}

TEST_F(Edytory, TextsWithRulesOfTheirOwn) {
  // Blank or whitespace-only role names read back as the default name, while a real name only
  // loses its outer spaces.
  Par("RolaUzytkownika3")->SetValue("  ");
  EXPECT_EQ(Cp1250ToUtf8(Par("RolaUzytkownika3")->GetAsString()), Cp1250ToUtf8("MENADŻER"));
  Par("SprzedazRolaKasjera2")->SetValue("");
  EXPECT_EQ(Cp1250ToUtf8(Par("SprzedazRolaKasjera2")->GetAsString()), Cp1250ToUtf8("NADZÓR"));
  Par("RolaUzytkownika1")->SetValue(" Sprzedawca ");
  EXPECT_EQ(Par("RolaUzytkownika1")->GetAsString(), "Sprzedawca");
  TMCfgParam* F = Par("VavaRareDodFPlat");
  // Characters such as '#' and '!' are dropped on read, leaving "Bon 1".
  F->SetValue("Bon #1!");
  EXPECT_EQ(F->GetAsString(), "Bon 1");
  F->SetValue("ABCDEFGHIJ KLMNO");
  EXPECT_EQ(F->GetAsString(), "ABCDEFGHIJ");
  // The first ten characters are "ABCDEFGHI ", and their trailing space is trimmed. The next line
  // shows the stored text stays whole, so the rule applies only when the value is read.
  F->SetValue("ABCDEFGHI KLMNO");
  EXPECT_EQ(F->GetAsString(), "ABCDEFGHI");
  EXPECT_EQ(F->Value(), "ABCDEFGHI KLMNO");
  Par("PrefixCKU")->SetValue("  CK ");
  EXPECT_EQ(Par("PrefixCKU")->GetAsString(), "CK");
}

TEST_F(Edytory, DatesFallBackAndStoreEightDigits) {
  TMCfgParam* P = Par("ZbijanieSpDetOdDaty");
  P->SetValue("");
  // An empty date falls back to 2 January 2006, and the display also names the weekday.
  EXPECT_EQ(P->GetAsDateTime(), EncodeDate(2006, 1, 2));
  EXPECT_EQ(Cp1250ToUtf8(P->GetDisplayText()), Cp1250ToUtf8("02.01.2006 poniedziałek"));
  // The 18:00 time part is dropped. The value is stored as eight digits, and GetAsInteger gives
  // the day number of the date without a fraction.
  P->SetFromDateTimeEditor(EncodeDate(2024, 3, 5) + 0.75);
  EXPECT_EQ(P->Value(), "20240305");
  EXPECT_EQ(P->GetAsInteger(), static_cast<int>(EncodeDate(2024, 3, 5)));
  // Text that is not a full date reads as the same fallback as an empty value.
  P->SetValue("2024x");
  EXPECT_EQ(P->GetAsDateTime(), EncodeDate(2006, 1, 2));

  TMCfgParam* V = Par("DataZmianyStawekVAT");
  V->SetValue("");
  // Unlike the parameter above, an empty VAT-change date reads as zero and as empty text.
  EXPECT_EQ(V->GetAsDateTime(), 0);
  EXPECT_EQ(V->GetAsString(), "");
  V->SetValue("20110101");
  EXPECT_EQ(V->GetAsString(), "01.01.2011");

  TMCfgParam* K = Par("KoniecOkresuZamknietego");
  EXPECT_EQ(K->GetDisplayText(), "01.01.2000");
  K->SetEditText("31.12.2023");
  EXPECT_EQ(K->GetAsDateTime(), EncodeDate(2023, 12, 31));
  // Month 13 throws, and the date set just before stays.
  EXPECT_THROW(K->SetEditText("31.13.2023"), std::exception);
  EXPECT_EQ(K->GetAsDateTime(), EncodeDate(2023, 12, 31));
}

// The dialogs behind two buttons belong to the devices' and VAT-change
// code; without them a press says so.
TEST_F(Edytory, ButtonsOpenTheirDialogs) {
  TMCfgParam* V = Par("DataZmianyStawekVAT");
  TMCfgParam* T = Par("ZKvLiczbaKasTorsk7Offline");
  bool Down = false;
  // No dialog service is provided yet, so both buttons raise 2029.
  EXPECT_EQ(KodBledu([&] { V->RiseBtnClickEvent(Down); }), 2029);
  EXPECT_EQ(KodBledu([&] { T->RiseBtnClickEvent(Down); }), 2029);
  struct DataZmiany : hlvtest::SlownikiWykazowTestowe {
    TDateTime Otwarta = -1;
    bool Ok = true;
    // The dialog receives the stored date and writes back the chosen one. Its return value decides
    // whether the parameter takes it: when Ok is false, the stored 20100701 is kept.
    bool EdytujDateZmianyStawekVAT(TDmHLVWDWykazy*, TDateTime& D) override {
      Otwarta = D;
      D = EncodeDate(2011, 1, 1) + 0.5;
      return Ok;
    }
  };
  {
    hlvtest::ZastepstwoUslugi<THLVUslugiSlownikowWykazow, DataZmiany> Okno;
    V->SetValue("20100701");
    V->RiseBtnClickEvent(Down);
    EXPECT_EQ(Okno->Otwarta, EncodeDate(2010, 7, 1));
    // The noon part of the returned date is dropped.
    EXPECT_EQ(V->GetAsString(), "01.01.2011");
    Okno->Ok = false;
    V->SetValue("20100701");
    V->RiseBtnClickEvent(Down);
    EXPECT_EQ(V->Value(), "20100701");
  }

  struct TrybTorsk7 : hlvtest::UslugiUrzadzenTestowe {
    // The device service writes the chosen mode straight into the parameter.
    bool EdytujTrybPracyTorsk7(TDmHLVWDWykazy*, TMCfgParam* P) override {
      P->SetAsInteger(4);
      return true;
    }
  };
  hlvtest::ZastepstwoUslugi<THLVUslugiUrzadzen, TrybTorsk7> Tryb;
  T->RiseBtnClickEvent(Down);
  // The press sets the by-reference flag, which was false before.
  EXPECT_TRUE(Down);
  EXPECT_EQ(T->GetDisplayText(), "4 przez pliki");
}

TEST_F(Edytory, LimitOfEditDigits) {
  TMCfgParam* P = Par("ZKvZachowacZakonczonychZle");
  // A limit of n digits allows up to 10^n - 1, so 1 gives 9 and 4 gives 9999. A limit of 0, or of
  // 10 or more, gives 999999999, the largest nine-digit value.
  for (auto [Limit, Maks] : {std::pair{0, 999999999}, {1, 9}, {4, 9999}, {9, 999999999}, {10, 999999999}}) {
    P->SetEditLimit(Limit);
    EXPECT_EQ(M->MaksimumDlaLimituEdycji(P), Maks) << Limit;
  }
}

}  // namespace
