/*
 * Runs the group VAT-rate change through WykonajGrupowaZmianeStawkiVAT on products 1..3 of the
 * test base, with modal callbacks and message box answers queued in the order the code asks for
 * them. The fixture sets the registry variable before building the base, registers the document
 * services, adds VAT rates and a warehouse and gives the three products a retail price of 10. Its
 * destructor drops the base before unsetting the variable. The tests cover a locked product,
 * refusing identical rates, the prices and document written, the singular question, and the
 * all-locked and empty selections.
 */
#include "backoffice/dictionaries/articles/Fhlvgzsv.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Qelstbtn.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/db/LoginScript.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/backoffice/framework/WykazTestUtil.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

// Returns whether the status bar handled the button.
bool Klik(TFmHLVWDDlgBase* D, const char* Przycisk) {
  bool H = false;
  D->StatBarButtonClick(D->StatBar, D->StatBar->FindButton(Przycisk), H);
  return H;
}

// Index of the item whose text is T, or -1, so rates are chosen by their label.
int Pozycja(TComboBox* C, const std::string& T) {
  for (int I = 0; I < C->Items()->Count(); ++I)
    if (C->Items()->Strings(I) == T) return I;
  return -1;
}

// The shared products 1..3 marked: 1 sent to a till (23 %), 2 at 23 %, 3 at 5 %.
struct ZmianaStawkiOkno : ::testing::Test {
  hlvtest::TempDir Dir;
  std::unique_ptr<hlvtest::BazaDlaOkien> Baza;
  TQelSetOfIntegers Zaznaczone{100};
  ZmianaStawkiOkno() {
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
    Baza = std::make_unique<hlvtest::BazaDlaOkien>();
    HLVZarejestrujDokumenty();
    Baza->Towary();
    Baza->Sql("insert into Vat (Stawka) values (2300), (800), (500), (0), (-1)");
    Baza->Sql("insert into Magazyn (MagId, Nazwa) overriding system value values (1, 'Glowny')");
    // An equal price of 10 makes each product's recomputed price easy to check.
    Baza->Sql("update Towar set CenaDet = 10 where TowId in (1, 2, 3)");
    for (int I : {1, 2, 3}) Zaznaczone.Add(I);
  }
  ~ZmianaStawkiOkno() override {
    Baza.reset();
    unsetenv("HLV_REGISTRY_USER");
  }
};

TEST_F(ZmianaStawkiOkno, LockedProductsAreReportedAndTheRestChangeWithTheDocumentDate) {
  Application->MessageBoxAnswers.push_back(IDOK);  // products sent to devices
  hlvtest::AnswerModal([&](TCustomForm* F) {
    auto* D = dynamic_cast<TFmHLVGrupowaZmianaStawkiVAT*>(F);
    EXPECT_NE(D, nullptr);
    if (!D) return int(mrCancel);
    EXPECT_EQ(D->MEdTowarow->GetText(), "3");
    EXPECT_EQ(D->MEdBezBlokady->GetText(), "2");
    EXPECT_EQ(D->CbStawka->Items()->Strings(0), "23 %");
    EXPECT_EQ(D->CbStawka->Items()->Strings(D->CbStawka->Items()->Count() - 1), "ZW");
    // The current product's 5 % is preselected as the initial rate; the
    // picker is off until the restriction is chosen.
    EXPECT_EQ(D->CbStawkaPocz->ItemIndex(), Pozycja(D->CbStawkaPocz, "5 %"));
    EXPECT_FALSE(D->CbStawkaPocz->Enabled());
    // Not set: today's date is proposed.
    EXPECT_EQ(D->DtpDataDok->Date(), Date());
    D->RbStawkaPoczWybrana->SetChecked(true);
    D->KontrolkaDoDanych(D->RbStawkaPoczWybrana);
    EXPECT_TRUE(D->CbStawkaPocz->Enabled());
    // A new rate equal to the initial 5 % is refused, and the dialog stays open.
    D->CbStawka->SetItemIndex(Pozycja(D->CbStawka, "5 %"));
    Application->MessageBoxAnswers.push_back(IDOK);
    Klik(D, "OK");
    EXPECT_EQ(Application->MessageBoxes.back().Text, "Wybrano identyczne stawki: początkową i nową");
    EXPECT_EQ(D->ModalResult(), 0);
    D->RbStawkaPoczNieWybrana->SetChecked(true);
    D->KontrolkaDoDanych(D->RbStawkaPoczNieWybrana);
    D->CbStawka->SetItemIndex(Pozycja(D->CbStawka, "8 %"));
    D->CbCenySpBrutto->SetItemIndex(1);
    // Picks option 1 of the retail gross prices and a document date of 1 December 2026.
    D->DtpDataDok->SetDate(EncodeDate(2026, 12, 1));
    D->Show();
    EXPECT_TRUE(GrabToPng(D, "artgrp-png/grupowa_zmiana_stawki_vat.png"));
    Application->MessageBoxAnswers.push_back(IDYES);
    Application->MessageBoxAnswers.push_back(IDOK);  // the result
    // Answers the service password window with an empty entry.
    hlvtest::AnswerServicePasswordWindow({""});
    Klik(D, "OK");
    return D->ModalResult();
  });
  EXPECT_TRUE(WykonajGrupowaZmianeStawkiVAT(Baza->Wykazy(), &Zaznaczone, 3));
  const auto& M = Application->MessageBoxes;
  // The locked report comes first, the confirmation second to last and the result last.
  ASSERT_GE(M.size(), 4u);
  EXPECT_EQ(M[0].Caption, "Towary wysłane na urządzenia ze starą stawką VAT");
  EXPECT_EQ(M[M.size() - 2].Text,
            "Czy ustawić teraz stawkę VAT na wartość 8 %\r\ndla 2 towarów zgodnie z wybranymi opcjami ?");
  EXPECT_EQ(M.back().Text,
            "Operacja zakończona.\r\nZmieniono stawkę na 8 % dla tylu towarów: 2.\r\n"
            "Tyle towarów pominięto: 0 bo już miały stawkę 8 %.\r\n");
  // Product 1 is locked and keeps 23 % at 10; the others move to 8 % as 10 x 1.23 / 1.08 = 11.3889
  // and 10 x 1.05 / 1.08 = 9.7222.
  EXPECT_EQ(Baza->Wartosc("select string_agg(Stawka || '/' || CenaDet::text, ';' order by TowId) from Towar where "
                          "TowId <= 3"),
            "2300/10.0000;800/11.3889;800/9.7222");
  // The change is recorded as one document of type 100 bearing the chosen date.
  EXPECT_EQ(Baza->Wartosc("select to_char(Data, 'YYYY-MM-DD') || ';' || Opcja2 from Dok where TypDok = 100"),
            "2026-12-01;0");
}

TEST_F(ZmianaStawkiOkno, OneProductLeftIsAskedAboutInTheSingularAndAllLockedEndSilently) {
  TQelSetOfIntegers Jeden(100);
  Jeden.Add(2);
  hlvtest::AnswerModal([&](TCustomForm* F) {
    auto* D = dynamic_cast<TFmHLVGrupowaZmianaStawkiVAT*>(F);
    EXPECT_NE(D, nullptr);
    if (!D) return int(mrCancel);
    // No to the question keeps the dialog open, and Anuluj then makes the call return false.
    Application->MessageBoxAnswers.push_back(IDNO);
    Klik(D, "OK");
    EXPECT_EQ(Application->MessageBoxes.back().Text,
              "Czy ustawić teraz stawkę VAT na wartość 23 %\r\ndla 1 towaru zgodnie z wybranymi opcjami ?");
    EXPECT_EQ(D->ModalResult(), 0);
    Klik(D, "Anuluj");
    return D->ModalResult();
  });
  EXPECT_FALSE(WykonajGrupowaZmianeStawkiVAT(Baza->Wykazy(), &Jeden, 2));
  TQelSetOfIntegers Zablokowany(100);
  Zablokowany.Add(1);
  Application->MessageBoxAnswers.push_back(IDOK);
  Application->MessageBoxAnswers.push_back(IDOK);
  // With only the locked product selected, both boxes are answered and the run ends in EAbort.
  EXPECT_THROW(WykonajGrupowaZmianeStawkiVAT(Baza->Wykazy(), &Zablokowany, 1), EAbort);
  EXPECT_EQ(Application->MessageBoxes.back().Text, "Wszystkie zaznaczone towary mają zablokowaną zmianę stawki VAT.");
  TQelSetOfIntegers Pusty(100);
  Application->MessageBoxAnswers.push_back(IDOK);
  // An empty selection shows a box and returns false without opening the dialog.
  EXPECT_FALSE(WykonajGrupowaZmianeStawkiVAT(Baza->Wykazy(), &Pusty, -1));
  EXPECT_EQ(Application->MessageBoxes.back().Text, "Nie zaznaczono ani jednego towaru.");
}

}  // namespace
