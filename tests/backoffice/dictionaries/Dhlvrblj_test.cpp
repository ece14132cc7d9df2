/*
 * Tests how TDmHLVRabatyLojalnosciowe reads loyalty rebate settings from Konfig rows of group
 * 'RabatyLojalnosciowe'. Numbered ZmianaN lines are parsed into rule rows of DSZmiany, and card
 * type names and limits go into DSTypyKart. The fixture fixes today at 15 March 2026, which a rule
 * without a valid date takes as its start. Its helpers insert settings and render a rule row as
 * text.
 */
#include "backoffice/dictionaries/contractors/Dhlvrblj.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "library/data/Mdataset.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

struct RabatyLojalnosciowe : ::testing::Test, hlvtest::SlownikiNaBazie {
  std::unique_ptr<TDmHLVRabatyLojalnosciowe> R = TDmHLVWDBase::Utworz<TDmHLVRabatyLojalnosciowe>(M.get());
  RabatyLojalnosciowe() {
    const TDateTime T = EncodeDate(2026, 3, 15) + EncodeTime(13, 0, 0, 0);
    SetNowFunction([T] { return T; });
  }
  ~RabatyLojalnosciowe() override { SetNowFunction(nullptr); }
  void Klucz(const std::string& N, const std::string& V) {
    W.Sql->Exec("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('RabatyLojalnosciowe', '" + N + "', '" +
                V + "')");
  }
  // The rule of the row as "type/kind/days/amount/discount/date".
  std::string Regula(int Wiersz) {
    TMDataSet* D = R->DSZmiany;
    D->SetPosition(Wiersz);
    auto F = [&](const char* N) { return D->FieldByName(N); };
    // Amounts come out of GetAsString with a decimal comma, as in "10,5".
    return std::to_string(F("TypKarty")->GetAsInteger()) + "/" + std::to_string(F("JakaZmiana")->GetAsInteger()) +
           "/" + std::to_string(F("CzasZmiany")->GetAsInteger()) + "/" + F("KwotaZmiany")->GetAsString() + "/" +
           F("RabatPoZmianie")->GetAsString() + "/" + FormatDateTime("yyyy-mm-dd", F("DataStartZmiany")->GetAsDateTime());
  }
  long double Limit(int Typ, const char* N) {
    R->DSTypyKart->SetPosition(Typ);
    return R->DSTypyKart->FieldByName(N)->GetAsExtended();
  }
};

TEST_F(RabatyLojalnosciowe, RuleLinesLoadUntilTheFirstMissingKey) {
  Klucz("Zmiana0", "2;o;5;1050;500");
  Klucz("Zmiana1", "2;X;5;100;50;");
  Klucz("Zmiana3", "1;S");
  // Only one rule is kept from Zmiana0 and Zmiana1, and Zmiana3 lies past the missing Zmiana2.
  // Zmiana0's 1050 and 500 read as 10,5 and 0,05.
  R->Wczytaj();
  ASSERT_EQ(R->PobierzLiczbeZmian(), 1);
  EXPECT_EQ(Regula(0), "2/2/5/10,5/0,05/2026-03-15");
}

TEST_F(RabatyLojalnosciowe, FieldsOfARuleLineAreClampedOrDefaulted) {
  struct {
    const char* Linia;
    bool Wynik;
    const char* Regula;
  } Przypadki[] = {
      {"12;S", true, "9/3/0/0,01/0/2026-03-15"},
      {"-3;m;1000;-5;-5", true, "0/5/999/0,01/0/2026-03-15"},
      {"x;d;7;99,6;99999;20250102", true, "0/4/7/1/0,9999/2025-01-02"},
      {"1;N;;;;zle", true, "1/0/0/0,01/0/2026-03-15"},
      {"1;;3", false, "1/3/3/0,01/0/2026-03-15"},
  };
  // For example, type 12 becomes 9, days 1000 become 999, a discount of 99999 becomes 0,9999, and
  // an amount below 0,01 is raised to 0,01. An unreadable date falls back to today, and the line
  // with an empty kind returns false.
  for (auto& P : Przypadki) {
    R->WyczyscZmiany();
    const int W = R->DodajZmiane();
    EXPECT_EQ(R->UstawZmianeZTekstu(W, P.Linia), P.Wynik) << P.Linia;
    EXPECT_EQ(Regula(W), P.Regula) << P.Linia;
  }
  // After clearing and adding a single rule, row 5 does not exist, so the call returns false.
  EXPECT_FALSE(R->UstawZmianeZTekstu(5, "1;S"));
}

TEST_F(RabatyLojalnosciowe, CardTypesTakeTheirNamesAndLimits) {
  Klucz("TypKarty0", "  Złota  ");
  Klucz("TypKarty1", std::string(30, 'a') + "   " + std::string(7, 'b'));
  Klucz("LimitDziennyKarty0", "-5");
  Klucz("LimitTygodniowyKarty0", "12,5");
  Klucz("LimitMiesiecznyKarty0", "100.456");
  Klucz("SztukWMiesiacuDlaKarty0", "3.4567");
  Klucz("BlokadaKonfiguracji", "1");
  R->Wczytaj();
  // Names are trimmed and cut to 30 characters. Indexes 10 and -1 give an empty name.
  EXPECT_EQ(R->PobierzNazweTypuKarty(0), "Złota");
  EXPECT_EQ(R->PobierzNazweTypuKarty(1), std::string(30, 'a'));
  EXPECT_EQ(R->PobierzNazweTypuKarty(10), "");
  EXPECT_EQ(R->PobierzNazweTypuKarty(-1), "");
  // A negative limit reads as 0, a decimal comma is accepted, money limits round to two places and
  // the monthly count to three.
  EXPECT_EQ(Limit(0, "LimitDzienny"), 0);
  EXPECT_EQ(Limit(0, "LimitTygodniowy"), 12.5L);
  EXPECT_EQ(Limit(0, "LimitMiesieczny"), 100.46L);
  EXPECT_EQ(Limit(0, "SztukWMiesiacu"), 3.457L);
  // Not a shop of a network: the lock is not read.
  EXPECT_FALSE(R->BlokadaKonfiguracji);
  // A new load starts from nothing.
  W.Sql->Exec("delete from Konfig where ParGrupa = 'RabatyLojalnosciowe'");
  // A reload after the rows are deleted clears the names and limits but keeps all ten card type
  // rows.
  R->Wczytaj();
  EXPECT_EQ(R->PobierzNazweTypuKarty(0), "");
  EXPECT_EQ(Limit(0, "LimitTygodniowy"), 0);
  EXPECT_EQ(R->DSTypyKart->GetCount(), 10);
}

}  // namespace
