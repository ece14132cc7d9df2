// The group change of the register discounts on the real server: what
// Rezerwa2 becomes, what counts as changed or skipped per value, the head
// office's locks per value, the window's values and panels, and a failed
// change reported as kept nowhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Dhlvtowrp.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "tests/backoffice/db/LoginScript.h"
#include "tests/backoffice/db/MessageBoxAnswers.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"
#include "tests/backoffice/dictionaries/ZmianyGrupoweTestUtil.h"

using hlvtest::RekaKarty;

namespace {

struct RabatyNaKasach : ::testing::Test, hlvtest::SlownikiNaBazie {
  TQelSetOfIntegers Zaznaczone{100};
  RabatyNaKasach() {
    W.Sql->Exec(
        "insert into Towar (TowId, Nazwa) overriding system value select g, 'T' || g "
        "from generate_series(1001, 1010) g");
    M->ParametrKonfiguracji(142, true)->SetAsInteger(1);
  }
  // Reads the stored text straight from the table, after the change has run.
  std::string Rezerwa2(int TowId) {
    return W.Scalar("select Rezerwa2 from Towar where TowId = " + std::to_string(TowId));
  }
  // Counts the statements run that begin with "update Towar set", one per written product.
  int Aktualizacje() {
    int N = 0;
    for (const auto& S : Wykonane) N += S.rfind("update Towar set", 0) == 0;
    return N;
  }
  // The window: values typed into the ticked editors, then OK and the
  // administrator's password.
  void Okno(std::function<void(RekaKarty&)> Praca) {
    // The password window gets an empty password, and the summary box is answered with 1.
    hlvtest::DialogOkna([Praca](RekaKarty& K) {
      Praca(K);
      hlvtest::AnswerServicePasswordWindow({""});
      K.Klik("OK");
      hlvtest::AnswerMessageBox(1);  // the summary
    });
  }
};

TEST_F(RabatyNaKasach, TheDiscountIsWrittenIntoRezerwa2AndAnEqualTextIsSkipped) {
  // 1002 already holds 0.05 as its second number, which is the 5 % entered below, so its discount
  // is skipped. 1003 holds other numbers.
  W.Sql->Exec("update Towar set Rezerwa2 = '0.0;0.05;0.0;0.0' where TowId = 1002");
  W.Sql->Exec("update Towar set Rezerwa2 = '0.1;0.02;0.01;0.2' where TowId = 1003");
  for (int Id : {1001, 1002, 1003}) Zaznaczone.Add(Id);
  Okno([](RekaKarty& K) {
    EXPECT_EQ(K.Tytul(), "Grupowa zmiana rabatów na kasach");
    EXPECT_EQ(K.Tekst("MEdTowarow"), "3");
    // None of the three is locked, so all three can take the till discount.
    EXPECT_EQ(K.Tekst("MEdBezBlokRabatuNaKasach"), "3");
    EXPECT_TRUE(K.Zaznaczona("CbRabatNaKasach"));
    EXPECT_FALSE(K.Zaznaczona("CbRabatZReki"));
    EXPECT_FALSE(K.Wlaczona("MEdMinRabatZReki"));
    EXPECT_EQ(K.Tekst("MEdRabatNaKasach"), "");
    K.Wpisz("MEdRabatNaKasach", "5");
    // The display shows two decimals and a percent sign, while the edit text keeps what was typed.
    EXPECT_EQ(K.Tekst("MEdRabatNaKasach"), "5,00 %");
    EXPECT_EQ(K.TekstEdycji("MEdRabatNaKasach"), "5");
    // The manual range is kept as entered, even upside down.
    K.Zaznacz("CbRabatZReki", true);
    EXPECT_TRUE(K.Wlaczona("MEdMinRabatZReki"));
    K.Wpisz("MEdMinRabatZReki", "10");
    K.Wpisz("MEdMaxRabatZReki", "5");
    EXPECT_EQ(K.Tekst("MEdMinRabatZReki"), "10,0 %");
  });
  // Wyczysc runs before the change so that Aktualizacje counts only this change's statements.
  Wyczysc();
  EXPECT_TRUE(hlvtest::ZmianaRabatowNaKasach(M.get(), &Zaznaczone));
  // The four numbers are losses, till discount, manual minimum and manual maximum, as fractions.
  // Traced for the empty 1001: 0.0, then 5 % as 0.05, then 10 and 5 as 0.1 and 0.05, kept in the
  // order entered.
  EXPECT_EQ(Rezerwa2(1001), "0.0;0.05;0.1;0.05");
  EXPECT_EQ(Rezerwa2(1003), "0.1;0.05;0.1;0.05");
  // There are three updates: 1002's discount is skipped, but its manual range still changes, so
  // each product is written once.
  EXPECT_EQ(Aktualizacje(), 3);
  EXPECT_EQ(hlvtest::LastMessageBoxText(),
            "Operacja zakończona.\r\n"
            "\r\nZmieniono dodatkowy rabat na \"5,00 %\" dla tylu towarów: 2.\r\n"
            "Tyle towarów pominięto: 1 bo już miały ustawiony taki rabat.\r\n"
            "\r\nZmieniono rabat z ręki na \"10,00 % - 5,00 %\" dla tylu towarów: 3.\r\n");
  EXPECT_EQ(hlvtest::TytulKomunikatu(), "Grupowa zmiana dodatkowego rabatów");
  // The same again: every text equal, no statement, all skipped.
  Okno([](RekaKarty& K) { K.Wpisz("MEdRabatNaKasach", "5"); });
  Wyczysc();
  EXPECT_TRUE(hlvtest::ZmianaRabatowNaKasach(M.get(), &Zaznaczone));
  EXPECT_EQ(Aktualizacje(), 0);
  EXPECT_NE(hlvtest::LastMessageBoxText().find("dla tylu towarów: 0.\r\nTyle towarów pominięto: 3 "),
            std::string::npos);
  // An empty product text with only the discount gives the four numbers.
  Zaznaczone.Clear();
  Zaznaczone.Add(1004);
  Okno([](RekaKarty& K) { K.Wpisz("MEdRabatNaKasach", "5"); });
  Wyczysc();
  EXPECT_TRUE(hlvtest::ZmianaRabatowNaKasach(M.get(), &Zaznaczone));
  // An empty text starts from zeros, so only the second number is set.
  EXPECT_EQ(Rezerwa2(1004), "0.0;0.05;0.0;0.0");
  ASSERT_EQ(Aktualizacje(), 1);
  // Each update also sets Zmiana and ZmianaIstotna to the server's current time.
  EXPECT_EQ(Wykonane[0],
            "update Towar set\r\n Rezerwa2 = '0.0;0.05;0.0;0.0'\r\n, Zmiana = getdate(), "
            "ZmianaIstotna = getdate()\r\nwhere TowId = 1004");
}

// From 256 selected the whole table is read; the products not selected
// keep their text even where it is not written in the four-number form.
TEST_F(RabatyNaKasach, AboveTheIdListOnlyTheSelectedProductsChange) {
  W.Sql->Exec(
      "insert into Towar (TowId, Nazwa) overriding system value select g, 'T' || g "
      "from generate_series(1011, 1300) g");
  for (int Id = 1001; Id <= 1256; ++Id) Zaznaczone.Add(Id);
  Okno([](RekaKarty& K) { K.Wpisz("MEdRabatNaKasach", "5"); });
  Wyczysc();
  EXPECT_TRUE(hlvtest::ZmianaRabatowNaKasach(M.get(), &Zaznaczone));
  // Each selected product gets its own update statement.
  EXPECT_EQ(Aktualizacje(), 256);
  EXPECT_EQ(W.Count("select count(*) from Towar where Rezerwa2 = '0.0;0.05;0.0;0.0'"), 256);
  // 1257 is not selected and keeps its empty text.
  EXPECT_EQ(Rezerwa2(1257), "");
}

TEST_F(RabatyNaKasach, ALockedValueStaysWhileTheOthersChange) {
  M->ParametrKonfiguracji(224, true)->SetAsInteger(2);
  M->IleSklepowWSieci = 4;
  // The replication entry for field 8 is set to 2, and created first if it is missing. With 1001
  // given a CKU, this locks 1001's till discount but not its losses.
  const std::string Klucz = OpisPolaReplikacjiTowaru(8, true);
  TMCfgParam* P = M->CfgReplTow->FindParam(Klucz);
  if (!P) {
    P = M->CfgReplTow->Params()->Add();
    P->SetName(Klucz);
  }
  P->SetValue("2");
  W.Sql->Exec("update Towar set CKU = 'C1', Rezerwa2 = '0.0;0.03;0.0;0.0' where TowId = 1001");
  for (int Id : {1001, 1002}) Zaznaczone.Add(Id);
  Okno([](RekaKarty& K) {
    EXPECT_EQ(K.Tekst("MEdBezBlokRabatuNaKasach"), "1");
    EXPECT_EQ(K.Tekst("MEdBezBlokUbytkow"), "2");
    K.Wpisz("MEdRabatNaKasach", "5");
    K.Zaznacz("CbUbytki", true);
    // The comma is read as a decimal point, so 2,5 is stored as 0.025.
    K.Wpisz("MEdUbytki", "2,5");
  });
  EXPECT_TRUE(hlvtest::ZmianaRabatowNaKasach(M.get(), &Zaznaczone));
  // 1001 keeps its locked 0.03 but takes the losses. 1002 gets both values.
  EXPECT_EQ(Rezerwa2(1001), "0.025;0.03;0.0;0.0");
  EXPECT_EQ(Rezerwa2(1002), "0.025;0.05;0.0;0.0");
  EXPECT_EQ(hlvtest::LastMessageBoxText(),
            "Operacja zakończona.\r\n"
            "\r\nZmieniono dodatkowy rabat na \"5,00 %\" dla tylu towarów: 1.\r\n"
            "\r\nZmieniono ubytki na \"2,50 %\" dla tylu towarów: 2.\r\n");
}

TEST_F(RabatyNaKasach, TheWindowRefusesNoChoiceAndBadPercentages) {
  Zaznaczone.Add(1001);
  hlvtest::DialogOkna([](RekaKarty& K) {
    const int Wysoki = K.WysokoscKlienta();
    EXPECT_TRUE(K.Widoczna("PanWartUbytkow"));
    K.Wpisz("MEdRabatNaKasach", "7");
    for (const char* Zly : {"100", "-1", "abc"}) {
      SCOPED_TRACE(Zly);
      // 100, -1 and abc are each refused with error 2402, and the edit keeps 7. Since 99.99 is
      // accepted next, the allowed range is 0 up to below 100.
      EXPECT_EQ(hlvtest::KodBledu([&] { K.Wpisz("MEdRabatNaKasach", Zly); }), 2402);
      EXPECT_EQ(K.TekstEdycji("MEdRabatNaKasach"), "7");
    }
    K.Wpisz("MEdRabatNaKasach", "99.99");
    EXPECT_EQ(K.Tekst("MEdRabatNaKasach"), "99,99 %");
    K.Wpisz("MEdRabatNaKasach", "");
    EXPECT_EQ(K.Tekst("MEdRabatNaKasach"), "");
    K.Zaznacz("CbRabatNaKasach", false);
    EXPECT_FALSE(K.Wlaczona("MEdRabatNaKasach"));
    hlvtest::AnswerMessageBox(1);
    K.Klik("OK");
    EXPECT_EQ(hlvtest::LastMessageBoxText(), "Nie wybrano żadnej wartości do zmiany.");
    EXPECT_EQ(hlvtest::TytulKomunikatu(), "Operacja przerwana");
    // Modal result 0 means the refused OK keeps the window open.
    EXPECT_EQ(K.ModalResult(), 0);
    K.ZrzutPng("ZmianaRabatowNaKasach.png");
    K.Klik("Anuluj");
    EXPECT_GT(Wysoki, 0);
  });
  EXPECT_FALSE(hlvtest::ZmianaRabatowNaKasach(M.get(), &Zaznaczone));
  // Without losses in sales their panels go and the window is shorter.
  int Z = 0, BezUbytkow = 0;
  hlvtest::DialogOkna([&](RekaKarty& K) {
    Z = K.WysokoscKlienta();
    K.Klik("Anuluj");
  });
  EXPECT_FALSE(hlvtest::ZmianaRabatowNaKasach(M.get(), &Zaznaczone));
  M->ParametrKonfiguracji(142, true)->SetAsInteger(0);
  hlvtest::DialogOkna([&](RekaKarty& K) {
    EXPECT_FALSE(K.Widoczna("PanUbytki"));
    EXPECT_FALSE(K.Widoczna("PanWartUbytkow"));
    BezUbytkow = K.WysokoscKlienta();
    K.Klik("Anuluj");
  });
  EXPECT_FALSE(hlvtest::ZmianaRabatowNaKasach(M.get(), &Zaznaczone));
  // The two hidden loss panels account for 56 pixels of the client height.
  EXPECT_EQ(Z - BezUbytkow, 56);
}

// Another workstation sets a product's till discount while the losses
// change writes: the change loses, and its repeat reads the other's text
// and keeps that discount.
TEST_F(RabatyNaKasach, AChangeRunAgainAfterLosingKeepsTheOtherWorkstationsDiscount) {
  for (int Id : {1001, 1002, 1003}) Zaznaczone.Add(Id);
  // The other workstation's write runs just before the change's first update statement, and that
  // statement's write of 1001 is the one that loses.
  Wczesniej("update Towar set",
            [&] { W.Sql->Exec("update Towar set Rezerwa2 = '0.0;0.1;0.0;0.0' where TowId = 1001"); });
  Okno([](RekaKarty& K) {
    K.Zaznacz("CbRabatNaKasach", false);
    K.Zaznacz("CbUbytki", true);
    K.Wpisz("MEdUbytki", "2");
  });
  Wyczysc();
  EXPECT_TRUE(hlvtest::ZmianaRabatowNaKasach(M.get(), &Zaznaczone));
  EXPECT_EQ(Aktualizacje(), 4);  // the lost run's first and the repeat's three
  // The repeat keeps 1001's till discount at 0.1 and puts the losses, 2 %, in the first number.
  EXPECT_EQ(Rezerwa2(1001), "0.02;0.1;0.0;0.0");
  EXPECT_EQ(Rezerwa2(1002), "0.02;0.0;0.0;0.0");
  EXPECT_EQ(hlvtest::LastMessageBoxText(),
            "Operacja zakończona.\r\n"
            "\r\nZmieniono ubytki na \"2,00 %\" dla tylu towarów: 3.\r\n");
}

TEST_F(RabatyNaKasach, AFailedChangeIsReportedAsNothingChanged) {
  // The trigger raises an error on any update of 1003.
  W.Sql->Exec(
      "create function nie_1003() returns trigger language plpgsql as $$ begin "
      "if new.TowId = 1003 then raise exception 'odmowa'; end if; return new; end $$");
  W.Sql->Exec("create trigger nie_1003 before update on Towar for each row execute function nie_1003()");
  for (int Id : {1001, 1002, 1003}) Zaznaczone.Add(Id);
  std::vector<std::string> Bledy;
  hlvtest::ZbierajBledy(&Bledy);
  Okno([](RekaKarty& K) { K.Wpisz("MEdRabatNaKasach", "5"); });
  EXPECT_TRUE(hlvtest::ZmianaRabatowNaKasach(M.get(), &Zaznaczone));
  hlvtest::ZbierajBledy(nullptr);
  EXPECT_EQ(Bledy.size(), 1u);
  // No product keeps a text, so the writes of 1001 and 1002 were undone along with the refused
  // 1003.
  EXPECT_EQ(W.Count("select count(*) from Towar where Rezerwa2 <> ''"), 0);
  EXPECT_EQ(hlvtest::LastMessageBoxText(),
            "Operacja została przerwana !\r\n"
            "\r\nZmieniono dodatkowy rabat na \"5,00 %\" dla tylu towarów: 0.\r\n");
  // The transaction has ended, not been left open after the error.
  EXPECT_FALSE(B->GetCzyWTransakcji());
}

}  // namespace
