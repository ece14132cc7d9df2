/*
 * Tests importing a till receipt and printed receipts onto a document, both through the staging
 * window's getters and through import functions that may open that window. The fixture holds one
 * till receipt with a sale and its cancellation, a discounted sale, a packaging return and issued
 * packaging. It also holds two printed receipts of the same product. Configuration parameters set
 * per test decide merging, packaging selection and whether the user may change the selection.
 * Modal answers and message-box replies are queued beforehand, so every call runs without a user.
 */
#include "backoffice/documents/Fhlvimpg.h"

#include <gtest/gtest.h>

#include <string>

#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qellist.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "platform/vcl/ExtCtrls.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/ScriptedWindows.h"

namespace {

// Converts long double results to double for the EXPECT_DOUBLE_EQ checks.
double Dbl(long double x) { return static_cast<double>(x); }

struct ImportParagonu : ::testing::Test, hlvtest::BazaDlaOkien {
  ImportParagonu() {
    HLVZarejestrujDokumenty();
    Towary();
    Sql("insert into Magazyn (MagId, Nazwa) overriding system value values (11, 'A')");
    Sql("insert into Istw (MagId, TowId, CenaMag) values (11, 1, 2), (11, 2, 0.4), (11, 3, 1.5)");
    // Till 4 carries number 2, which is why the window shows '[2] Kasa przy wejściu'.
    Sql("insert into Kasa (KasaId, Numer, Nazwa) values (4, 2, 'Kasa przy wejściu')");
    // A till receipt: a line and its cancellation, a discounted sale, a
    // packaging return that cancels nothing and issued packaging.
    Sql(
        "insert into Paragon (ParId, KasaId, DataCzas, TypPar, Aktywny, CechyPar, KodKarty) values "
        "(1, 4, '2026-05-04 10:00', 0, 1, ' T:000000012 ', '555')");
    Sql(
        "insert into PozPar (ParId, Kolejnosc, TowId, TypPozPar, Stawka, Ilosc, RabatKwot, WartoscBrutto) values "
        "(1, 1, 3, 0, 500, 2, 0, 10.5), (1, 2, 3, 0, 500, -2, 0, -10.5), (1, 3, 1, 0, 2300, 2, 2.46, 24.6),"
        "(1, 4, 2, 1, 2300, -1, 0, -0.5), (1, 5, 2, 2, 2300, 3, 0, 1.5)");
    // Printed receipts: 101 with one line, 102 with two identical lines and a
    // card link.
    Sql(
        "insert into Dok (DokId, TypDok, NrDok, Data, MagId, RabatProc) values "
        "(101, 41, 'PAR/1', '2026-05-03', 11, 0.05), (102, 41, 'PAR/2', '2026-05-05', 11, 0.07)");
    Sql(
        "insert into PozDok (DokId, Kolejnosc, NrPozycji, TowId, TypPoz, TypTowaru, Stawka, IloscPlus, CenaPoRab, "
        "CenaPrzedRab, CenaDet, CenaDomyslna, PoziomCen, Metoda, Wartosc) values "
        "(101, 1, 1, 3, 0, 0, 500, 1, 2, 2, 2.5, 2.5, 1, 1, 2),"
        "(102, 1, 1, 3, 0, 0, 500, 1, 2, 2, 2.5, 2.5, 1, 1, 2),"
        "(102, 2, 2, 3, 0, 0, 500, 1, 2, 2, 2.5, 2.5, 1, 1, 2)");
    // Text 33 of receipt 102 is what a single pull of 102 copies onto the target.
    Sql("insert into TekstDok (DokId, Znaczenie, Tekst) values (102, 33, '777;888;2;20260505120000000')");
    Parametr(141, 0);
    Parametr(126, 0);
  }
  void Parametr(short n, int v) { Wykazy()->ParametrKonfiguracji(n, true)->SetAsInteger(v); }
  // The window names the products from the shared buffer, loaded at start-up.
  void WczytajBufor() {
    Wykazy()->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
  }
  // Builds an empty target document of the given type in store 11, where the fixture's stock and
  // printed receipts are.
  std::unique_ptr<TDmHLVDokument> Cel(int16_t typ) {
    auto Dok = TDmHLVWDBase::Utworz<TDmHLVDokument>(Wykazy());
    Dok->SetTypDok(typ);
    Dok->SetMagId(11);
    return Dok;
  }
};

TEST_F(ImportParagonu, TillLinesAreStagedWithCancellationsMatchedAndPricesFromTheGrossValue) {
  auto Dok = Cel(36);
  TFmHLVImportParagonu F(nullptr, Dok.get());
  F.WczytajParagonZKasy(1);
  ASSERT_EQ(F.GetIloscPozycji(), 3);
  EXPECT_EQ(F.GetTowId(0), 1);
  EXPECT_DOUBLE_EQ(Dbl(F.GetPodatek(0)), 4.6);
  // The gross 24.6 splits into net 20 and tax 4.6; net 20 over a quantity of 2 gives the net price
  // 10.
  EXPECT_DOUBLE_EQ(Dbl(F.GetNetto(0)), 20);
  EXPECT_DOUBLE_EQ(Dbl(F.GetCenaNetto(0)), 10);
  // Adding the 2.46 discount back gives 27.06 gross, which is 22 net at the same ratio, or 11 per
  // unit.
  EXPECT_DOUBLE_EQ(Dbl(F.GetCenaDet(0)), 11);
  EXPECT_DOUBLE_EQ(Dbl(F.GetCenaDomyslna(0)), 11);
  EXPECT_EQ(F.GetPoziomCen(0), 1);
  EXPECT_EQ(F.GetTypTowaru(1), 1);
  EXPECT_DOUBLE_EQ(Dbl(F.GetIlosc(1)), -1);
  EXPECT_EQ(F.GetTypTowaru(2), 1);
  // The receipt features lose their surrounding spaces, and the card code becomes the first link
  // text.
  EXPECT_EQ(F.NumeryParagonow, "T:000000012");
  EXPECT_EQ(F.PowiazanieTekst1, "555");
  // Out of range: the defaults.
  EXPECT_EQ(F.GetTowId(3), -1);
  EXPECT_EQ(F.GetPoziomCen(-1), 1);
  EXPECT_FALSE(F.CzyWybrana(3));

  // Packaging on an invoice follows parameter 139; a cancelling row is never selected.
  Parametr(139, 0);
  F.UstawWyborDomyslny();
  EXPECT_TRUE(F.CzyWybrana(0));
  EXPECT_FALSE(F.CzyWybrana(1));
  EXPECT_FALSE(F.CzyWybrana(2));
  F.UstawWybrana(1, true);
  EXPECT_FALSE(F.CzyWybrana(1));
  Parametr(139, 1);
  F.UstawWyborDomyslny();
  EXPECT_TRUE(F.CzyWybrana(2));
}

TEST_F(ImportParagonu, AReturnGetsReturnLinesTextsAndTheLinkAndMergesOnASecondPull) {
  Parametr(140, 1);
  auto Dok = Cel(8);
  Dok->UstawTekst(29, std::string(240, 'n'));
  ASSERT_TRUE(ImportujParagonNaDokument(Dok.get(), 1, false, -1));
  TDmHLVPozycjeDok* L = Dok->GetPozycje();
  ASSERT_EQ(L->GetIloscPozycji(), 2);
  L->PrzejdzDoPozycji(0);
  EXPECT_EQ(L->GetTowId(), 1);
  // The till sale arrives as a return line with the positive quantity 2, method 4 and the prices
  // computed during staging.
  EXPECT_EQ(L->GetTypPoz(), 1);
  EXPECT_EQ(L->GetMetoda(), 4);
  EXPECT_DOUBLE_EQ(Dbl(L->GetIloscPlus()), 2);
  EXPECT_DOUBLE_EQ(Dbl(L->GetCenaPoRab()), 10);
  EXPECT_DOUBLE_EQ(Dbl(L->GetCenaDet()), 11);
  EXPECT_EQ(L->GetDodatkoweDane()->Identyfikator2, 2000);
  L->PrzejdzDoPozycji(1);
  EXPECT_EQ(L->GetTowId(), 2);
  EXPECT_EQ(L->GetTypTowaru(), 1);
  EXPECT_EQ(L->GetDodatkoweDane()->Identyfikator2, 3000);
  // 253 characters stay whole.
  EXPECT_EQ(Dok->GetTekst(29), std::string(240, 'n') + ", T:000000012");
  // The card code 555 fills both link fields of text 33.
  EXPECT_EQ(Dok->GetTekst(33), "555;555;0;");

  // With the merge option the same receipt adds to the lines it finds; the
  // numbers text would reach 266 characters and is cut to 252 and marked.
  Parametr(126, 1);
  ASSERT_TRUE(ImportujParagonNaDokument(Dok.get(), 1, false, -1));
  ASSERT_EQ(L->GetIloscPozycji(), 2);
  L->PrzejdzDoPozycji(0);
  // The second pull adds 2 to the line it finds instead of appending one, while price, method and
  // identifier stay the same.
  EXPECT_DOUBLE_EQ(Dbl(L->GetIloscPlus()), 4);
  EXPECT_EQ(L->GetMetoda(), 4);
  EXPECT_DOUBLE_EQ(Dbl(L->GetCenaPoRab()), 10);
  EXPECT_EQ(L->GetDodatkoweDane()->Identyfikator2, 2000);
  const std::string T = Dok->GetTekst(29);
  EXPECT_EQ(T, std::string(240, 'n') + ", T:00000001...");
  // The 252 kept characters plus three dots give 255.
  EXPECT_EQ(T.size(), 255u);
}

TEST_F(ImportParagonu, NothingSelectedShowsTheMessageAndChangesNothing) {
  Parametr(139, 0);
  // Only the two packaging rows remain, and with parameter 139 at 0 neither is ticked by default.
  Sql("delete from PozPar where ParId = 1 and TowId <> 2");
  auto Dok = Cel(36);
  // The reply is queued before the call, so the message box is answered without a user.
  Application->MessageBoxAnswers.push_back(IDOK);
  EXPECT_FALSE(ImportujParagonNaDokument(Dok.get(), 1, false, -1));
  ASSERT_FALSE(Application->MessageBoxes.empty());
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Wciąganie paragonu na dokument");
  EXPECT_EQ(Dok->GetPozycje()->GetIloscPozycji(), 0);
  EXPECT_EQ(Dok->GetTekst(29), "");
}

TEST_F(ImportParagonu, PrintedReceiptsMergeIdenticalRowsAndTheirWarningsDropThem) {
  // A complaint always shows the window; it takes the highest discount but
  // neither the numbers nor the link.
  WczytajBufor();
  auto Rekl = Cel(24);
  Rekl->UstawTekst(33, "X;;0;");
  // The ids go in in reverse order, yet the window below lists dates and numbers in ascending
  // order.
  TQelSetOfIntegers Ids(10);
  Ids.Add(102);
  Ids.Add(101);
  int Wierszy = -1;
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVImportParagonu>(Okno);
    // One row, because the single line of 101 and the two identical lines of 102 merge into a
    // quantity of 3.
    Wierszy = F->GetIloscPozycji();
    EXPECT_EQ(F->Caption(), "Import paragonu fiskalnego na dokument reklamacji");
    EXPECT_EQ(F->StData->Caption(), "03.05.2026 - 05.05.2026");
    EXPECT_EQ(F->StCechy->Caption(), "PAR/1, PAR/2");
    EXPECT_EQ(F->StUrzadzenie->Caption(), "[2] Kasa przy wejściu");
    EXPECT_TRUE(GrabToPng(F, "Fhlvimpg_Reklamacja.png"));
    EXPECT_EQ(F->AktywnaKontrolka(), F->GrPozycje) << F->AktywnaKontrolka()->ClassName() << F->AktywnaKontrolka()->Parent()->Name();
    // Enter on the grid accepts the window; the script returns mrNone, so the key alone decides
    // the result.
    SendKey(F->GrPozycje, VK_RETURN);
    return mrNone;
  });
  ASSERT_TRUE(ImportujParagonyNaDokument(Rekl.get(), &Ids, 4));
  EXPECT_EQ(Wierszy, 1);
  // The complaint keeps both ids in the set.
  EXPECT_EQ(Ids.GetCount(), 2);
  TDmHLVPozycjeDok* L = Rekl->GetPozycje();
  ASSERT_EQ(L->GetIloscPozycji(), 1);
  L->PrzejdzDoPozycji(0);
  EXPECT_DOUBLE_EQ(Dbl(L->GetIloscPlus()), 3);
  EXPECT_EQ(L->GetTypPoz(), 0);
  EXPECT_EQ(Rekl->GetTekst(29), "");
  EXPECT_EQ(Rekl->GetTekst(33), "X;;0;");
  EXPECT_DOUBLE_EQ(Dbl(Rekl->GetRabatProc()), 0.07);

  // Pulled singly, identical lines stay apart; the link comes from text 33.
  auto Fakt = Cel(36);
  ASSERT_TRUE(ImportujParagonNaDokument(Fakt.get(), 102, true, -1));
  EXPECT_EQ(Fakt->GetPozycje()->GetIloscPozycji(), 2);
  // A single pull writes the receipt's NrDok into text 29.
  EXPECT_EQ(Fakt->GetTekst(29), "PAR/2");
  EXPECT_EQ(Fakt->GetTekst(33), "777;888;2;20260505120000000");

  // Already on an invoice / a return: No drops the receipt.
  Sql(
      "insert into TekstDok (DokId, Znaczenie, Tekst) values (101, 22, '500;20260506000000000;FV/9'),"
      "(101, 23, '501;20260507000000000;ZW/3')");
  auto Fakt2 = Cel(36);
  Ids.Clear();
  Ids.Add(101);
  Ids.Add(102);
  // Answering No in a batch pull only removes 101 from the id set, and the import goes on with
  // 102.
  Application->MessageBoxAnswers.push_back(IDNO);
  ASSERT_TRUE(ImportujParagonyNaDokument(Fakt2.get(), &Ids, -1));
  EXPECT_EQ(Ids.GetCount(), 1);
  EXPECT_TRUE(Ids.Contains(102));
  const TMessageBoxRecord& Pytanie = Application->MessageBoxes.back();
  EXPECT_EQ(Pytanie.Caption, "Już była faktura do paragonu");
  EXPECT_EQ(Pytanie.Text,
            "Paragon PAR/1 został już wciągnięty na fakturę\r\nnr 'FV/9' z dnia 06.05.2026.\r\n"
            "Czy na pewno wciągnąć ten paragon na fakturę ?");
  // A yes/no warning with the second button, No, as the default.
  EXPECT_EQ(Pytanie.Flags, UINT(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));

  auto Zwrot = Cel(8);
  Application->MessageBoxAnswers.push_back(IDNO);
  // A single pull reacts to No by throwing EAbort instead of returning, and nothing is added.
  EXPECT_THROW(ImportujParagonNaDokument(Zwrot.get(), 101, true, -1), EAbort);
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Już był zwrot do paragonu");
  EXPECT_EQ(Zwrot->GetPozycje()->GetIloscPozycji(), 0);
}

TEST_F(ImportParagonu, TheWindowsFiltersCountersAndKeys) {
  Parametr(141, 2);
  Parametr(139, 1);
  WczytajBufor();
  // Three sale rows, two of them selected after the default.
  Sql(
      "insert into PozPar (ParId, Kolejnosc, TowId, TypPozPar, Stawka, Ilosc, RabatKwot, WartoscBrutto) values "
      "(1, 6, 3, 0, 500, 1, 0, 2.1), (1, 7, 1, 0, 2300, 1, 0, 12.3)");
  auto Dok = Cel(36);
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVImportParagonu>(Okno);
    EXPECT_EQ(F->Caption(), "Import paragonu fiskalnego na fakturę");
    EXPECT_EQ(F->LblUrzadzenie->Caption(), "Kasa:");
    EXPECT_EQ(F->StData->Caption(), "04.05.2026");
    // Unticking row 3 leaves two of the three product rows ticked, so the product filter box turns
    // grey.
    F->UstawWybrana(3, false);
    F->DaneDoKontrolek();
    EXPECT_EQ(F->CbFiltrTowary->State(), cbGrayed);
    EXPECT_EQ(F->LblLicznikTow->Caption(), "2/3");
    EXPECT_EQ(F->LblLicznikSpOpak->Caption(), "1/1");
    // With parameter 139 at 1 the issued packaging is ticked and the packaging return is not.
    EXPECT_EQ(F->LblLicznikZwOpak->Caption(), "0/1");
    bool Zaznaczony = false, Wolny = true;
    F->GrPozycjeGetCheckState(F->GrPozycje, 0, 1, Zaznaczony, Wolny);
    EXPECT_FALSE(Wolny);
    std::string Towar;
    F->GrPozycjeGetText(F->GrPozycje, 1, 0, Towar);
    // The product name is shown cut to its first ten characters.
    EXPECT_EQ(Towar, "Chleb razo");
    EXPECT_TRUE(GrabToPng(F, "Fhlvimpg_Faktura.png"));
    // Clicking the grey box ticks every product row; F10 then unticks them all.
    ClickControl(F->CbFiltrTowary);
    EXPECT_EQ(F->LblLicznikTow->Caption(), "3/3");
    EXPECT_EQ(F->CbFiltrTowary->State(), cbChecked);
    SendKey(F->GrPozycje, VK_F10);
    EXPECT_EQ(F->LblLicznikTow->Caption(), "0/3");
    EXPECT_EQ(F->CbFiltrTowary->State(), cbUnchecked);
    std::string Razem, Wybrane;
    F->TekstEdytora(Razem, F->MEdRazem, true);
    F->TekstEdytora(Wybrane, F->MEdWybrane, true);
    // Razem sums the gross of all five rows, 24.6 - 0.5 + 1.5 + 2.1 + 12.3 = 40.00, while Wybrane
    // counts only the ticked issued packaging, 1.50.
    EXPECT_EQ(Razem, "40,00");
    EXPECT_EQ(Wybrane, "1,50");
    // Insert ticks all product rows again and leaves the packaging counter as it was.
    SendKey(F->GrPozycje, VK_INSERT);
    EXPECT_EQ(F->LblLicznikTow->Caption(), "3/3");
    EXPECT_EQ(F->LblLicznikSpOpak->Caption(), "1/1");
    // Keypad minus unticks the current row and moves on.
    F->GrPozycje->SetSelRow(0);
    SendKey(F->GrPozycje, VK_SUBTRACT);
    EXPECT_FALSE(F->CzyWybrana(0));
    EXPECT_EQ(F->GrPozycje->GetSelRow(), 1);
    SendKey(F->GrPozycje, VK_ADD, TShiftState() << ssCtrl);
    EXPECT_FALSE(F->CzyWybrana(0));
    // Ctrl+Z ticks the merge box, and F2 below accepts the window.
    SendKey(F->GrPozycje, 'Z', TShiftState() << ssCtrl);
    EXPECT_TRUE(F->CbZbijac->Checked());
    EXPECT_TRUE(GrabToPng(F, "Fhlvimpg_Faktura_Zmieniona.png"));
    SendKey(F->GrPozycje, VK_F2);
    return mrNone;
  });
  ASSERT_TRUE(ImportujParagonNaDokument(Dok.get(), 1, false, 4));
  // Rows 2 (packaging), 3 and 4 pulled; row 0 was unticked, row 1 never counts.
  EXPECT_EQ(Dok->GetPozycje()->GetIloscPozycji(), 3);
}

TEST_F(ImportParagonu, InModeOneTheSelectionCannotChange) {
  // In mode 1 of parameter 141 the default selection is fixed: selection keys, the packaging
  // filter click and its counter change nothing.
  Parametr(141, 1);
  Parametr(139, 0);
  auto Dok = Cel(36);
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVImportParagonu>(Okno);
    EXPECT_FALSE(F->WyborPozycji);
    EXPECT_FALSE(F->LblFiltrTowary->Enabled());
    for (WORD K : {WORD(VK_ADD), WORD(VK_SUBTRACT), WORD(VK_MULTIPLY), WORD(VK_INSERT), WORD(VK_DELETE),
                   WORD(VK_F10), WORD(VK_F11)})
      SendKey(F->GrPozycje, K);
    ClickControl(F->CbFiltrSpOpak);
    EXPECT_TRUE(F->CzyWybrana(0));
    EXPECT_FALSE(F->CzyWybrana(2));
    EXPECT_EQ(F->LblLicznikSpOpak->Caption(), "0/1");
    EXPECT_TRUE(GrabToPng(F, "Fhlvimpg_BezWyboru.png"));
    SendKey(F->GrPozycje, VK_RETURN);
    return mrNone;
  });
  ASSERT_TRUE(ImportujParagonNaDokument(Dok.get(), 1, false, -1));
  // Only the default row 0 is imported.
  EXPECT_EQ(Dok->GetPozycje()->GetIloscPozycji(), 1);
}

}  // namespace
