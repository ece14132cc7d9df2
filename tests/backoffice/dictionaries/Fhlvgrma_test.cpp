/*
 * Drives the group margin dialog and its run against a test database. The fixture seeds three
 * products with a purchase price of 8 at 23 %, sets configuration parameters and marks those
 * products. Each dialog test builds the window through Okno, which reads the registry key before
 * filling the controls, so anything a test stores there must be written before Okno is called. The
 * run tests open the dialog through WykonajGrupoweNarzucanieMarzy with a scripted modal answer, or
 * call WykonajZmiany on the runner directly, and then check the prices, the change log and the
 * stored choices.
 */
#include "backoffice/dictionaries/articles/Fhlvgrma.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelstbtn.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/db/LoginScript.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

// Presses a status-bar button by its name through the same handler a click uses, and returns the
// Handled flag that handler set, so a test can tell whether the press was acted on.
bool Klik(TFmHLVWDDlgBase* D, const char* Przycisk) {
  bool H = false;
  D->StatBarButtonClick(D->StatBar, D->StatBar->FindButton(Przycisk), H);
  return H;
}

// Returns the text the dialog itself formats for the editor's value, so checks compare the shown
// form such as "25,00" rather than the stored fraction.
std::string Pokazany(TFmHLVGrupoweNarzucanieMarzy* D, TMEditor* E) {
  std::string T;
  D->TekstEdytora(T, E, true);
  return T;
}

// Margins "od 100" configured; products 1..3 of the shared rows with the
// purchase price 8 at 23 %, sale prices shown gross.
struct NarzucanieMarzOkno : ::testing::Test {
  // Backs the user registry for this test, so the window choices one test stores are not seen by
  // another.
  hlvtest::TempDir Dir;
  std::unique_ptr<hlvtest::BazaDlaOkien> Baza;
  // The marked products given to both the dialog and the run; the constructor fills it with 1, 2
  // and 3.
  TQelSetOfIntegers Zaznaczone{100};
  std::string Klucz;
  NarzucanieMarzOkno() {
    // Set before the database or any dialog exists, so every registry read and write of the test
    // lands in Dir.
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
    Baza = std::make_unique<hlvtest::BazaDlaOkien>();
    Baza->Towary();
    Baza->Sql("insert into Asort (AsId, Nazwa) overriding system value values (11, 'Ogolny')");
    Baza->Sql("delete from KodDod where Kod = 'ABC'");  // a code the card would refuse
    // With CenaEw 8, a 25 % margin on the purchase price gives 8 * 1.25 = 10, which the run test
    // expects in CenaDet.
    Baza->Sql("update Towar set AsId = 11, CenaEw = 8, Stawka = 2300, CenaDet = 8.1301 where TowId in (1, 2, 3)");
    Parametr(0, 1);
    Parametr(1, 1);
    // Parameter 4 is 0 here, so the first rebate editor is labelled as a wholesale rebate; the
    // test that sets it to 1 sees margin labels instead.
    Parametr(4, 0);
    for (int I : {1, 2, 3}) Zaznaczone.Add(I);
    // The key the dialog stores its choices under, one per connection name; tests write and read
    // it directly.
    Klucz = "\\SOFTWARE\\DRAVIK\\HLVWin\\Okna\\GrupoweNarzucanieCenSp\\" +
            Baza->Wykazy()->BazaDanych->GetNazwaPolaczenia();
  }
  // The database is released while HLV_REGISTRY_USER still points into Dir.
  ~NarzucanieMarzOkno() override {
    Baza.reset();
    unsetenv("HLV_REGISTRY_USER");
  }
  void Parametr(short N, int W) { Baza->Wykazy()->ParametrKonfiguracji(N, true)->SetAsInteger(W); }
  // Builds the dialog in the order it is used: construct it on the marked set, load the stored
  // choices, then copy the data into the controls.
  std::unique_ptr<TFmHLVGrupoweNarzucanieMarzy> Okno() {
    auto D = std::make_unique<TFmHLVGrupoweNarzucanieMarzy>(nullptr, &Zaznaczone, Baza->Wykazy());
    D->WczytajUstawienia("Okna\\GrupoweNarzucanieCenSp", nullptr);
    D->DaneDoKontrolek();
    return D;
  }
};

TEST_F(NarzucanieMarzOkno, StoredChoicesAreReadInTheirFormAndShownInTheConfiguredOne) {
  {
    // Kept in its own block so the key is closed, with R destroyed, before Okno reads it.
    TRegistry R;
    ASSERT_TRUE(R.OpenKey(Klucz, true));
    R.WriteInteger("MarzaOd100", 0);
    // A margin of 0.2 of the sale price on a cost of 1 gives a sale price of 1 / (1 - 0.2) = 1.25,
    // which is a margin of 0.25 on the cost.
    R.WriteString("Marza", "0.2");
    R.WriteInteger("WpisacCeneHurt", 1);
    // A stored 9 comes back as 0, as checked below.
    R.WriteInteger("OpcjaPrzeceny", 9);
    R.WriteString("WpisacMarze", "1");  // of the wrong type: ignored
  }
  auto D = Okno();
  // 0.2 "w 100" is 0.25 "od 100".
  EXPECT_EQ(Pokazany(D.get(), D->MEdNowaMarza), "25,00");
  EXPECT_TRUE(D->Marza.Od100);
  EXPECT_TRUE(D->WpisacCeneHurt);
  EXPECT_TRUE(D->DociagnacCeneHurt);  // missing: copies WpisacCeneHurt
  EXPECT_TRUE(D->CbDociagnacCeneHurt->Checked());
  EXPECT_FALSE(D->WpisacMarze);
  EXPECT_EQ(D->OpcjaPrzeceny, 0);
  // The caption follows parameter 4, which is 0 in this fixture.
  EXPECT_EQ(D->LblNowyRabat1->Caption(), "Rabat hurtowy:");
  // Wholesale prices on, retail off: only the wholesale change margin is enabled.
  D->UstawWyglad();
  EXPECT_TRUE(D->MEdMarginesHurt->Enabled());
  EXPECT_FALSE(D->MEdMarginesDet->Enabled());
  EXPECT_FALSE(D->CbPrzeceny->Enabled());
  EXPECT_EQ(D->LblHurtowe->Font()->Color(), TColor(0x00AF7F00));
  EXPECT_EQ(D->LblDetaliczne->Font()->Color(), clGray);
}

TEST_F(NarzucanieMarzOkno, NothingChosenDisablesOkAndTheTillStatusAloneIsAskedFor) {
  auto D = Okno();
  D->OdswiezStan();
  EXPECT_FALSE(D->StatBar->FindButton("OK")->Enabled());
  D->CbJakieZmiany->SetItemIndex(2);
  // KontrolkaDoDanych copies the combo's index into the dialog's data, and OdswiezStan then
  // recomputes the OK button from that data; SetItemIndex alone leaves OK as it was.
  D->KontrolkaDoDanych(D->CbJakieZmiany);
  D->OdswiezStan();
  EXPECT_TRUE(D->StatBar->FindButton("OK")->Enabled());
  // Only the section for allowed changes lists a change, the one chosen by item 2 of the combo;
  // the count 3 is the size of the marked set.
  EXPECT_EQ(D->TekstPotwierdzenia(),
            "Zaznaczonych towarów: 3.\r\n\r\n"
            "Opcje dla CENY DETALICZNEJ:\r\n- brak zmian\r\n\r\n"
            "Opcje dla CENY HURTOWEJ:\r\n- brak zmian\r\n\r\n"
            "Opcje dla CENY NOCNEJ:\r\n- brak zmian\r\n\r\n"
            "Modyfikacja CENY DODATKOWEJ:\r\n- brak zmian\r\n\r\n"
            "Modyfikacja JAKIE ZMIANY DOZWOLONE:\r\n- zmienić na 'cena otwarta'\r\n"
            "\r\nCzy uruchomić teraz operację dla wybranych towarów ?");
  // A modifier out of range is refused and keeps its value.
  D->MEditorAcceptText(D->MEdNowaMarza, 0, 0, "12,5", -1);
  EXPECT_EQ(Pokazany(D.get(), D->MEdNowaMarza), "12,50");
  // "2" is read as a percentage and stored as 0.02.
  D->MEditorAcceptText(D->MEdMarginesDet, 0, 0, "2", -1);
  // "150" is refused with error code 2402, and the editor keeps the earlier 0.02.
  EXPECT_EQ(hlvtest::KodBledu([&] { D->MEditorAcceptText(D->MEdMarginesDet, 0, 0, "150", -1); }), 2402);
  EXPECT_NEAR(static_cast<double>(D->MarginesDet.GetWartosc()), 0.02, 1e-9);
}

TEST_F(NarzucanieMarzOkno, MarginsFromThePurchasePriceEditTheWholesaleMargin) {
  // Set before Okno, because the captions are chosen when the dialog is built.
  Parametr(4, 1);
  auto D = Okno();
  EXPECT_EQ(D->LblNowyRabat1->Caption(), "Marża hurtowa:");
  EXPECT_EQ(D->LblNowyNarzut1->Caption(), "Marża nocna:");
  // In this mode the first editor writes MarzaHurt, so "10" becomes 0.10 and Rabat stays 0.
  D->MEditorAcceptText(D->MEdNowyRabat, 0, 0, "10", -1);
  EXPECT_NEAR(static_cast<double>(D->MarzaHurt.GetWartosc()), 0.10, 1e-9);
  EXPECT_EQ(D->Rabat.GetWartosc(), 0);
  D->Show();
  EXPECT_TRUE(GrabToPng(D.get(), "artgrp-png/grupowe_marze_od_ceny_zak.png"));
}

// The dialog run as the product list runs it: the user sets a 25 %
// margin, answers the question and the run writes the prices; the choices
// are remembered after the OK only.
TEST_F(NarzucanieMarzOkno, ConfirmedDialogRunsOnTheMarkedProductsAndRemembersTheChoices) {
  // The callback plays the user inside the modal loop that WykonajGrupoweNarzucanieMarzy opens
  // below, and its return value becomes the dialog's modal result; a wrong window type ends the
  // run with mrCancel.
  hlvtest::AnswerModal([&](TCustomForm* F) {
    auto* D = dynamic_cast<TFmHLVGrupoweNarzucanieMarzy*>(F);
    EXPECT_NE(D, nullptr);
    if (!D) return int(mrCancel);
    D->MEditorAcceptText(D->MEdNowaMarza, 0, 0, "25", -1);
    D->CbWpisacCeneDet->SetChecked(true);
    D->CbWpisacMarze->SetChecked(true);
    D->CbZmianaCenyDod->SetItemIndex(1);
    D->KontrolkaDoDanych(D->CbZmianaCenyDod);
    D->Show();
    EXPECT_TRUE(GrabToPng(D, "artgrp-png/grupowe_marze.png"));
    // The queued answers are used in order: IDYES for the confirmation, then IDOK for the closing
    // message.
    Application->MessageBoxAnswers.push_back(IDYES);
    Application->MessageBoxAnswers.push_back(IDOK);  // the closing message
    hlvtest::AnswerServicePasswordWindow({""});
    EXPECT_TRUE(Klik(D, "OK"));
    // The confirmation has MB_DEFBUTTON2 set, so a plain Enter picks its second button rather than
    // starting the run.
    EXPECT_EQ(Application->MessageBoxes.back().Flags & MB_DEFBUTTON2, UINT(MB_DEFBUTTON2));
    EXPECT_EQ(Application->MessageBoxes.back().Caption, "Grupowe narzucanie warunków sprzedaży");
    EXPECT_NE(Application->MessageBoxes.back().Text.find("- obliczyć cenę detaliczną wg marży 25 % od aktualnej ceny "
                                                         "ewidencyjnej\r\n"),
              std::string::npos);
    return D->ModalResult();
  });
  EXPECT_TRUE(WykonajGrupoweNarzucanieMarzy(Baza->Wykazy(), &Zaznaczone));
  EXPECT_EQ(Application->MessageBoxes.back().Text, "Operacja zakończona pomyślnie");
  // Each of the three products gets 8 * 1.25 = 10.0000 in CenaDet.
  EXPECT_EQ(Baza->Wartosc("select string_agg(CenaDet::text || '/' || CenaDod::text, ';' order by TowId) from Towar "
                          "where TowId <= 3"),
            "10.0000/8.1301;10.0000/8.1301;10.0000/8.1301");
  TRegistry R;
  ASSERT_TRUE(R.OpenKeyReadOnly(Klucz));
  // The margin is stored in its "od 100" form, with MarzaOd100 set to 1.
  EXPECT_EQ(R.ReadString("Marza"), "0.25");
  EXPECT_EQ(R.ReadInteger("MarzaOd100"), 1);
  EXPECT_EQ(R.ReadInteger("WpisacCeneDet"), 1);
  EXPECT_EQ(R.ReadInteger("OpcjaCenyDod"), 1);
  // Closed here so the next dialog can open the key.
  R.CloseKey();
  // Cancel leaves the stored choices alone.
  hlvtest::AnswerModal([&](TCustomForm* F) {
    auto* D = hlvtest::WindowAs<TFmHLVGrupoweNarzucanieMarzy>(F);
    EXPECT_EQ(Pokazany(D, D->MEdNowaMarza), "25,00");
    D->MEditorAcceptText(D->MEdNowaMarza, 0, 0, "40", -1);
    Klik(D, "Anuluj");
    return D->ModalResult();
  });
  // A cancelled run returns false, and the stored margin stays 0.25 instead of the 0.40 typed.
  EXPECT_FALSE(WykonajGrupoweNarzucanieMarzy(Baza->Wykazy(), &Zaznaczone));
  ASSERT_TRUE(R.OpenKeyReadOnly(Klucz));
  EXPECT_EQ(R.ReadString("Marza"), "0.25");
}

// Without the documents' library a run that wants price-change documents
// fails before it writes anything, the change log included.
TEST_F(NarzucanieMarzOkno, PriceChangeDocumentsWithoutTheDocumentsLibraryFailBeforeAnyChange) {
  // The runner is used without its dialog; WpisacCeneDet together with OpcjaPrzeceny 1 is what
  // asks for price-change documents.
  THLVGrupoweNarzucanieMarzy R(&Zaznaczone, Baza->Wykazy());
  R.WpisacCeneDet = true;
  R.OpcjaPrzeceny = 1;
  // With no documents library passed, the run throws code 2029.
  EXPECT_EQ(hlvtest::KodBledu([&] { R.WykonajZmiany(nullptr); }), 2029);
  // Neither a change-log row of action 621 nor a product stamped within the last hour exists, so
  // nothing was written before the throw.
  EXPECT_EQ(Baza->Liczba("select count(*) from Zmiana where Akcja = 621"), 0);
  EXPECT_EQ(Baza->Liczba("select count(*) from Towar where Zmiana > now() - interval '1 hour'"), 0);
}

}  // namespace
