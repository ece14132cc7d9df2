/*
 * Tests the group change of one parameter's value over the marked products. The fixture links
 * category 301 to the list parameter 401 and to the range parameter 405, whose minimum lies above
 * its maximum, puts products 1 to 3 in that category and marks products 1 to 4. A TDmHLVParametr
 * module then has the parameter under test loaded with Wczytaj before anything runs. Tests either
 * open the dialog through WykonajGrupowaZmianeWartosciParametru with scripted answers, or build it
 * directly, and then check the starting value, the refusals and the TowWartosc rows written.
 */
#include "backoffice/dictionaries/articles/Fhlvgzwp.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/dictionaries/parameters/Fhlvparm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Qelstbtn.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/db/LoginScript.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/backoffice/framework/WykazTestUtil.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

// Presses a named status-bar button through the click handler and returns the Handled flag it set.
bool Klik(TFmHLVWDDlgBase* D, const char* Przycisk) {
  bool H = false;
  D->StatBarButtonClick(D->StatBar, D->StatBar->FindButton(Przycisk), H);
  return H;
}

// Category 301 uses parameter 401 "Kolor" (a list 7, 3) and 405 (a range
// 5..3); products 1..3 are of that category, 1 holds Kolor 2.
struct ZmianaParametruOkno : ::testing::Test {
  hlvtest::TempDir Dir;
  std::unique_ptr<hlvtest::BazaDlaOkien> Baza;
  TQelSetOfIntegers Zaznaczone{100};
  // The parameter whose value changes; each test picks it with Wczytaj before the dialog or the
  // run uses it.
  std::unique_ptr<TDmHLVParametr> Par;
  ZmianaParametruOkno() {
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
    Baza = std::make_unique<hlvtest::BazaDlaOkien>();
    Baza->Towary();
    Baza->Sql("insert into KatParam (KatId, ParId, Kolejnosc, WartDom) values (301, 401, 0, 0), (301, 405, 1, 0)");
    // WartMin 5 above WartMax 3 is deliberate: the range test expects the lower bound 5 as the
    // starting value.
    Baza->Sql("update Parametr set TypPar = 1, WartMin = 5, WartMax = 3 where ParId = 405");
    Baza->Sql("insert into ParWartosc (ParId, Wartosc, Tekst, KolejnoscListy) values (401, 7, 'Czarny', 0), "
              "(401, 3, 'Zielony', 1)");
    Baza->Sql("update Towar set KatId = 301 where TowId in (1, 2, 3)");
    // Product 4 is marked but is outside category 301, so the dialog shows 4 marked products with
    // 3 it can change, and the question names 3.
    for (int I : {1, 2, 3, 4}) Zaznaczone.Add(I);
    Par = TDmHLVWDBase::Utworz<TDmHLVParametr>(Baza->Wykazy());
  }
  // Par is released before Baza, since it was created on Baza->Wykazy().
  ~ZmianaParametruOkno() override {
    Par.reset();
    Baza.reset();
    unsetenv("HLV_REGISTRY_USER");
  }
};

TEST_F(ZmianaParametruOkno, AListStartsAtItsSmallestCodeAndTheValueIsWrittenAsInsertOrUpdate) {
  Par->Wczytaj(401);
  hlvtest::AnswerModal([&](TCustomForm* F) {
    auto* D = dynamic_cast<TFmHLVGrupowaZmianaWartosciParametru*>(F);
    EXPECT_NE(D, nullptr);
    if (!D) return int(mrCancel);
    EXPECT_EQ(D->LblNowaWartosc->Caption(), "Nowa wartość parametru Kolor:");
    EXPECT_EQ(D->MEdTowarow->GetText(), "4");
    EXPECT_EQ(D->MEdBezBlokady->GetText(), "3");
    EXPECT_EQ(D->Parametry->GetIloscParametrow(), 1);
    EXPECT_EQ(D->NowaWartosc, 3);  // 0 is no code of the list: the smallest is taken
    D->UstawWartosc(D->Parametry, 401, 7);  // as the panel's editor reports a pick
    // Copies the picked value back into the controls so the screenshot shows 7.
    D->DaneDoKontrolek();
    D->Show();
    EXPECT_TRUE(GrabToPng(D, "artgrp-png/grupowa_zmiana_parametru.png"));
    // Answers used in order: IDYES for the question, then IDOK for the report.
    Application->MessageBoxAnswers.push_back(IDYES);
    Application->MessageBoxAnswers.push_back(IDOK);
    hlvtest::AnswerServicePasswordWindow({""});
    Klik(D, "OK");
    EXPECT_EQ(Application->MessageBoxes.back().Text, "Czy ustawić taką wartość parametru dla 3 towarów ?");
    return D->ModalResult();
  });
  EXPECT_TRUE(WykonajGrupowaZmianeWartosciParametru(Baza->Wykazy(), &Zaznaczone, Par.get()));
  EXPECT_EQ(Application->MessageBoxes.back().Text,
            "Operacja zakończona.\r\nZmieniono wartość parametru dla tylu towarów: 3.\r\n"
            "Tyle towarów pominięto: 0 bo już miały tą właśnie wartość.\r\n");
  // Product 1 held 2 while products 2 and 3 held nothing, and all three end with 7, so the run
  // updates an existing row and inserts the missing ones.
  EXPECT_EQ(Baza->Wartosc("select string_agg(TowId || '=' || Wartosc, ';' order by TowId) from TowWartosc where "
                          "ParId = 401"),
            "1=7;2=7;3=7");
}

TEST_F(ZmianaParametruOkno, ARangeWithItsBoundsCrossedOffersItsLowerBoundOnly) {
  Par->Wczytaj(405);
  auto D = std::make_unique<TFmHLVGrupowaZmianaWartosciParametru>(nullptr, Par.get(), &Zaznaczone, Baza->Wykazy());
  D->DaneDoKontrolek();
  EXPECT_EQ(D->NowaWartosc, 5);
  // Cancel and no product of a category with the parameter end without a run.
  Klik(D.get(), "Anuluj");
  EXPECT_EQ(D->ModalResult(), mrCancel);
  // With no category using the parameter, no marked product qualifies; the run shows one message,
  // answered by the queued IDOK, and aborts with EAbort.
  Baza->Sql("delete from KatParam");
  Application->MessageBoxAnswers.push_back(IDOK);
  EXPECT_THROW(WykonajGrupowaZmianeWartosciParametru(Baza->Wykazy(), &Zaznaczone, Par.get()), EAbort);
  EXPECT_EQ(Application->MessageBoxes.back().Text,
            "Żaden z zaznaczonych towarów nie ma w swej kategorii parametru wskazanego.");
}

// A list parameter without any value would write code 0, which is none of
// its values, into every product: refused before anything runs.
TEST_F(ZmianaParametruOkno, AListWithoutValuesIsRefused) {
  Baza->Sql("delete from ParWartosc where ParId = 401");
  Par->Wczytaj(401);
  Application->MessageBoxAnswers.push_back(IDOK);
  EXPECT_FALSE(WykonajGrupowaZmianeWartosciParametru(Baza->Wykazy(), &Zaznaczone, Par.get()));
  EXPECT_EQ(Application->MessageBoxes.back().Text, "Wybrany parametr ma pustą listę wartości.");
  // No row with code 0 was written for any product.
  EXPECT_EQ(Baza->Liczba("select count(*) from TowWartosc where ParId = 401 and Wartosc = 0"), 0);
}

}  // namespace
