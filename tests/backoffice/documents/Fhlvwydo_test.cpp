// The document list window over the real server, driven headless: the
// layout from the kind's answers, filters, keys, sums and the title.
#include "backoffice/documents/Fhlvwydo.h"

#include <gtest/gtest.h>

#include <functional>

#include "backoffice/documents/Dhlvlidk.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/documents/Fhlvft.h"
#include "backoffice/documents/Fhlvimpg.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "backoffice/documents/Dhlvdok.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/ScriptedWindows.h"

namespace {

// Fixture over the real database: two contractors, two warehouses and eight documents, with the
// clock fixed at noon on 6 March 2024.
struct OknoDokumentow : ::testing::Test {
  hlvtest::BazaDlaOkien B;
  std::unique_ptr<TDmHLVListaDokumentow> L;
  OknoDokumentow() {
    HLVZarejestrujDokumenty();
    B.Sql("insert into Kontrahent (KontrId, Nazwa, Skrot, Staly) overriding system value values "
          "(1, 'Hurtownia Łąka', 'ŁĄKA', 1), (2, 'Sklep Pod Dębem', 'DĄB', 0)");
    B.Sql("insert into Magazyn (MagId, Nazwa) overriding system value values (1, 'Główny'), (2, 'Drugi')");
    std::string V;
    for (int I = 0; I < 8; ++I) {
      // DokId 1 to 5 are type 31 and 6 to 8 type 24. Document n is dated n March with DataDod a
      // day later, DoZaplaty 100 × n, Zaplacono 10 × n and Opcja1 (n − 1) mod 4; only DokId 4 is
      // inactive.
      const int Typ = I < 5 ? 31 : 24;
      V += std::string(V.empty() ? "" : ",") + "(" + std::to_string(I + 1) + ", " + std::to_string(Typ) +
           ", '2024-03-0" + std::to_string(I + 1) + "', " + std::to_string(I) + ", 1, " + (I == 3 ? "0" : "1") +
           ", 'FZ/" + std::to_string(I + 1) + "', " + std::to_string(I % 4) + ", " + std::to_string(100 * (I + 1)) +
           ", " + std::to_string(10 * (I + 1)) + ", '2024-03-0" + std::to_string(I + 2) + "', '2024-03-09')";
    }
    B.Sql("insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, Aktywny, NrDok, Opcja1, DoZaplaty, Zaplacono, "
          "DataDod, DataPom) overriding system value values " +
          V);
    // Netto is DoZaplaty / 1.23 and Podatek the rest, so the two add up to DoZaplaty.
    B.Sql("update Dok set Netto = DoZaplaty / 1.23, Podatek = DoZaplaty - DoZaplaty / 1.23");
    // Odd DokIds go to contractor 2, even ones to contractor 1.
    B.Sql("insert into DokKontr (DokId, KontrId) select DokId, 1 + DokId % 2 from Dok");
    B.Wykazy()->ParametrKonfiguracji(312, true)->SetAsInteger(1);
    // A fixed clock keeps the default range "od 06.03.2024" and the day counts below independent
    // of the run date; the destructor restores the real clock.
    SetNowFunction([] { return EncodeDate(2024, 3, 6) + 0.5; });
    L = TDmHLVWDBase::Utworz<TDmHLVListaDokumentow>(false, B.Wykazy());
  }
  ~OknoDokumentow() override { SetNowFunction({}); }
  // The next list window is worked by Praca.
  void Okno(std::function<void(TFmHLVWykazDokumentow&)> Praca) {
    hlvtest::AnswerModal([Praca](TCustomForm* F) {
      auto* O = dynamic_cast<TFmHLVWykazDokumentow*>(F);
      // Any other window is cancelled, and a list window left without a result closes with
      // mrCancel, so the modal call always returns.
      if (!O) return int(mrCancel);
      O->Show();
      Application->ProcessMessages();
      Praca(*O);
      return O->ModalResult() ? O->ModalResult() : int(mrCancel);
    });
  }
  // Runs a status-bar button the way a click would and reports whether the window handled it;
  // OdswiezStan then refreshes the shortcuts and captions that later checks read.
  static bool Klik(TFmHLVWykazDokumentow& O, const char* Przycisk) {
    bool Obsluzony = false;
    O.StatBarButtonClick(O.StatBar, O.StatBar->FindButton(Przycisk), Obsluzony);
    O.OdswiezStan();
    return Obsluzony;
  }
  static std::string Sekcje(TFmHLVWykazDokumentow& O) {
    // Names of the header's active sections, in display order, joined by commas.
    std::string S;
    for (int I = 0; I < O.Header->GetActiveSectionCount(); ++I)
      S += (S.empty() ? "" : ",") + O.Header->GetActiveSections(I)->Name();
    return S;
  }
};

TEST_F(OknoDokumentow, PurchaseInvoicesLayoutFiltersSumsAndTitle) {
  L->TypDok = 31;
  Okno([&](TFmHLVWykazDokumentow& O) {
    // All five type-31 documents are dated 1 to 5 March, before the default range begins.
    EXPECT_EQ(O.Caption(), "Wybierz dokument FAKT_DOST / znaleziono: 0");  // today and later
    EXPECT_EQ(Sekcje(O), "Data,NrDok,NazwaKontrahenta,Brutto");
    EXPECT_EQ(O.Header->FindSection("DoZaplaty")->Title(), "Do zapłaty");
    EXPECT_FALSE(O.Header->FindSection("DoZaplaty")->Active());  // shown on request
    EXPECT_EQ(O.Header->FindSection("Kasjer"), nullptr);
    EXPECT_EQ(O.Header->FindSection("NrSklepu"), nullptr);
    EXPECT_EQ(O.Header->FindSection("DokPow1")->Title(), "Dostawy");
    EXPECT_EQ(O.Header->FindSection("Kwota3")->Title(), "Fundusz prom.");
    // Payment-form row, DataDod and DataPom filters, option filter on row 3.
    EXPECT_EQ(O.PanFiltry->Height(), 81);
    EXPECT_TRUE(O.CbFiltrFormaPlat->Visible());
    EXPECT_FALSE(O.EdFiltrKasa->Visible());
    EXPECT_EQ(O.LblFiltrKasa2->Caption(), "Forma płat.:");
    EXPECT_EQ(O.LblOkresDod2->Caption(), "Data wystawienia");
    EXPECT_EQ(O.LblOpcja2->Caption(), "Rodzaj zakupu");
    EXPECT_EQ(O.CbFiltrOpcja->Top(), 52);
    EXPECT_EQ(O.LblOkres2->Caption(), "Data:");
    EXPECT_EQ(O.EdOkres->Text(), "od 06.03.2024");
    EXPECT_EQ(O.CbFiltrAktywne->ItemIndex(), 0);
    // The kind keeps its settlement amounts negative: shown, summed negated.
    O.Header->FindSection("DoZaplaty")->SetActive(true);
    O.Header->FindSection("Zaplacono")->SetActive(true);
    // OkresOd 0 drops the lower bound; four of the five documents show, because the state filter
    // at index 0 leaves out the inactive DokId 4.
    L->OkresOd = 0;
    O.Odswiez(true);
    EXPECT_EQ(O.Caption(), "Wybierz dokument FAKT_DOST / znaleziono: 4");
    EXPECT_GT(O.GrSumy->Height(), 0);
    std::string T;
    // GrSumyGetText takes an index among the active sections, so the section's header index is
    // translated first.
    const int Kol = O.Header->GetActiveIndexOfSection(O.Header->FindSection("DoZaplaty")->Index());
    O.GrSumyGetText(nullptr, Kol, 0, T);
    EXPECT_EQ(T, "-1 100,00");  // 100 + 200 + 300 + 500
    EXPECT_TRUE(GrabToPng(&O, "wykaz_dokumentow_31.png"));
    // F6 only from the grid; the state combo drops down and filters.
    O.AktywujKontrolke(O.EdOkres);
    // The state-filter key is ignored while the period edit has focus; from the grid it is handled
    // and moves focus to the combo.
    EXPECT_FALSE(Klik(O, "FiltrAktywne"));
    O.AktywujKontrolke(O.GrDane);
    EXPECT_TRUE(Klik(O, "FiltrAktywne"));
    EXPECT_EQ(O.AktywnaKontrolka(), O.CbFiltrAktywne);
    O.CbFiltrAktywne->SetDroppedDown(false);
    O.CbFiltrAktywne->SetItemIndex(1);
    O.KontrolkaDoDanych(O.CbFiltrAktywne);
    EXPECT_EQ(L->FiltrAktywnych, 1);
    // Index 1 leaves a single row, matching the one inactive type-31 document.
    EXPECT_EQ(L->GetLiczbaElementow(), 1);
    // The option filter.
    O.CbFiltrOpcja->SetItemIndex(2);  // <wszystkie>, faktura VAT 0, rachunek 1
    O.KontrolkaDoDanych(O.CbFiltrOpcja);
    // The combo's first item stands for no filter, so index 2 becomes option 1.
    EXPECT_EQ(L->FiltrOpcji, 1);
    // The range dialog from F11, cancelled: nothing changes.
    hlvtest::AnswerModalFirst([](TCustomForm* F) {
      EXPECT_NE(dynamic_cast<TFmHLVZakresDat*>(F), nullptr);
      return int(mrCancel);
    });
    O.AktywujKontrolke(O.GrDane);
    EXPECT_TRUE(Klik(O, "FiltrOkres"));
    EXPECT_EQ(O.EdOkres->Text(), "od 06.03.2024");
    // Del in the contractor edit with no filter does nothing.
    O.AktywujKontrolke(O.EdFiltrKontrahent);
    O.OdswiezStan();
    // With the contractor edit focused, Delete belongs to the Kasuj button and the Del button has
    // no shortcut; back in the grid the two swap.
    EXPECT_EQ(O.StatBar->FindButton("Kasuj")->ShortCut(), ShortCut(VK_DELETE, TShiftState()));
    EXPECT_EQ(O.StatBar->FindButton("Del")->ShortCut(), TShortCut(0));
    EXPECT_EQ(O.SbKasujKontrahenta->Caption(), "X");  // the clear button beside the focused edit
    EXPECT_FALSE(Klik(O, "Kasuj"));
    // Contractor 1's name appears in the edit, and Kasuj resets the filter to -1 and empties the
    // edit.
    L->FiltrKontrahenta = 1;
    O.DaneDoKontrolki(O.EdFiltrKontrahent);
    EXPECT_EQ(O.EdFiltrKontrahent->Text(), "Hurtownia Łąka");
    EXPECT_TRUE(Klik(O, "Kasuj"));
    EXPECT_EQ(L->FiltrKontrahenta, -1);
    EXPECT_EQ(O.EdFiltrKontrahent->Text(), "");
    O.AktywujKontrolke(O.GrDane);
    O.OdswiezStan();
    EXPECT_EQ(O.StatBar->FindButton("Del")->ShortCut(), ShortCut(VK_DELETE, TShiftState()));
    EXPECT_EQ(O.StatBar->FindButton("Kasuj")->ShortCut(), TShortCut(0));
    // F10 works from any control.
    O.AktywujKontrolke(O.EdOkres);
    // The contractor dialog that F10 opens is cancelled.
    hlvtest::AnswerModalFirst([](TCustomForm*) { return int(mrCancel); });
    EXPECT_TRUE(Klik(O, "FiltrKontrahent"));
  });
  int Poz = -1, Id = -1;
  // WybierzJeden runs the modal window that the lambda above works.
  L->WybierzJeden(&Poz, &Id);
}

TEST_F(OknoDokumentow, ComplaintsColumnsColoursAndPanelHeight) {
  L->TypDok = 24;
  // With FiltrAktywnych 2, all three type-24 documents are listed.
  L->FiltrAktywnych = 2;
  Okno([&](TFmHLVWykazDokumentow& O) {
    EXPECT_EQ(O.PanFiltry->Height(), 81);  // option filter below the DataPom filter
    EXPECT_TRUE(O.EdOkresPom->Visible());
    EXPECT_EQ(O.CbFiltrOpcja->Top(), 52);
    O.Header->FindSection("DniDoZakRekl")->SetActive(true);
    O.Header->FindSection("WIleDniZakRekl")->SetActive(true);
    O.Odswiez(true);
    // The caption begins with "Dokumenty" here because PokazWykaz opens the window; WybierzJeden
    // gave "Wybierz dokument".
    EXPECT_EQ(O.Caption(), "Dokumenty REKL / znaleziono: 3");
    // DataDod 2024-03-07..09 against today the 6th: 1, 2 and 3 days.
    const int Kol = O.Header->GetActiveIndexOfSection(O.Header->FindSection("DniDoZakRekl")->Index());
    // Colours and icons are computed for the list's current row, so SetPozycja chooses the row
    // first.
    L->SetPozycja(2);  // due tomorrow
    TColor Tlo = clWindow, Tekst = clWindowText;
    O.UstalKoloryKomorki(Kol, 0, Tlo, Tekst, false);
    // The due-days cell of that row gets pure red text.
    EXPECT_EQ(Tekst, TColor(RGB(255, 0, 0)));
    int Obrazek = 0, Maska = 0;
    O.IkonyWiersza(Obrazek, Maska);
    EXPECT_EQ(Obrazek, 12);
    EXPECT_EQ(Maska, -1);
    // Only some columns take part in the quick search: tekst8 does and Data does not.
    EXPECT_TRUE(O.CzyKolumnaPrzeszukiwana("tekst8"));
    EXPECT_FALSE(O.CzyKolumnaPrzeszukiwana("Data"));
    std::string K;
    // Registry keys carry the kind: the list key uses its short name, and the DataDod range key
    // uses the number 24.
    O.KluczWykazu(K);
    EXPECT_EQ(K, "Dokumenty\\REKL");
    O.KluczOkresuDod(K);
    EXPECT_EQ(K, "DataDod_24");
    EXPECT_TRUE(GrabToPng(&O, "wykaz_dokumentow_24.png"));
  });
  L->PokazWykaz();
}

TEST_F(OknoDokumentow, ReceiptsHaveTheirColumnsAndShareTheirRange) {
  L->TypDok = 21;
  Okno([&](TFmHLVWykazDokumentow& O) {
    EXPECT_NE(O.Header->FindSection("NrParagonu"), nullptr);
    EXPECT_NE(O.Header->FindSection("NrZmiany"), nullptr);
    EXPECT_EQ(O.Header->FindSection("NazwaKasy")->Title(), "Drukarka");
    // Receipts have no contractor, so both the column and the filter are absent, and the till
    // filter is labelled for the printer.
    EXPECT_EQ(O.Header->FindSection("NazwaKontrahenta"), nullptr);
    EXPECT_FALSE(O.EdFiltrKontrahent->Visible());
    EXPECT_EQ(O.LblFiltrKasa2->Caption(), "Drukarka:");
    EXPECT_EQ(O.PanFiltry->Height(), 81);
    std::string K;
    // This period key has no type number in it, unlike the DataDod key of type 24 above.
    O.KluczOkresu(K);
    EXPECT_EQ(K, "DokumentyDF");
    // The fixture has no type-21 documents, so the count is 0.
    EXPECT_EQ(O.Caption(), "Dokumenty PAR_DF / znaleziono: 0");
  });
  L->PokazWykaz();
}

// The import window shows the receipts it took, their till when they share
// one and the printer as their device; a receipt already on an invoice and
// declined leaves the choice.
TEST_F(OknoDokumentow, ChosenReceiptsAreImportedOwnOnesOnlyWithTheirTill) {
  // P/1 and P/2 are on till K1 and P/3 on till K2; the TekstDok row on receipt 22 makes it the one
  // that already has an invoice.
  B.Sql("insert into Dok (DokId, TypDok, Data, NrDok, Aktywny) overriding system value values "
        "(21, 21, '2024-03-01', 'P/1', 1), (22, 21, '2024-03-02', 'P/2', 1), (23, 21, '2024-03-03', 'P/3', 1)");
  B.Sql("insert into Kasa (KasaId, Numer, Nazwa) overriding system value values (1, 1, 'K1'), (2, 2, 'K2')");
  B.Sql("insert into DokKasa (DokId, KasaId) values (21, 1), (22, 1), (23, 2)");
  B.Sql("insert into TekstDok (DokId, Znaczenie, Tekst) values (22, 22, '500;20240304000000000;FV/9')");
  B.Wykazy()->ParametrKonfiguracji(141, true)->SetAsInteger(1);
  L->TypDok = 21;
  L->Odswiez();
  auto Dok = TDmHLVWDBase::Utworz<TDmHLVDokument>(B.Wykazy());
  // The list's Dokument is pointed at this document below; only after that do confirmations import
  // anything.
  Dok->SetTypDok(36);
  Dok->SetMagId(1);
  std::vector<std::string> Importy;
  // Queues an answer for the next import window: it records the features caption, the device
  // caption and " d" when the device label reads "Drukarka:", then accepts.
  auto Import = [&] {
    hlvtest::AnswerModal([&](TCustomForm* F) {
      auto* O = dynamic_cast<TFmHLVImportParagonu*>(F);
      EXPECT_NE(O, nullptr);
      if (!O) return int(mrCancel);
      Importy.push_back(O->StCechy->Caption() + "@" + O->StUrzadzenie->Caption() +
                        (O->LblUrzadzenie->Caption() == "Drukarka:" ? " d" : ""));
      return int(mrOk);
    });
  };
  // Choices are coordinate pairs, and own receipts carry -1 as the first coordinate.
  TQelSetOfCoords Wybor(10);
  {
    // O5 confirms with the choice set; O1 below confirms without one, from the list's current
    // element.
    std::unique_ptr<TFmHLVWykazDokumentow> O5(new TFmHLVWykazDokumentow(nullptr, 5, L.get()));
    Wybor.Add(-1, 21);
    Wybor.Add(-1, 22);
    Wybor.Add(4, 7);  // a shop's copy
    EXPECT_TRUE(L->ZatwierdzWybor(O5.get(), &Wybor));  // no document: nothing imported
    EXPECT_TRUE(Importy.empty());
    L->Dokument = Dok.get();
    Import();
    // No to the question about receipt 22 drops it from the choice; the shop's copy is dropped as
    // well, so only P/1 is imported.
    Application->MessageBoxAnswers.push_back(IDNO);
    EXPECT_TRUE(L->ZatwierdzWybor(O5.get(), &Wybor));
    EXPECT_EQ(Application->MessageBoxes.back().Caption, "Już była faktura do paragonu");
    EXPECT_EQ(Wybor.GetCount(), 1);  // the copy and the declined receipt left the choice
    EXPECT_TRUE(Wybor.Contains(-1, 21));
    Wybor.Add(-1, 23);
    // P/1 and P/3 come from different tills, so the device caption stays empty.
    Import();
    EXPECT_TRUE(L->ZatwierdzWybor(O5.get(), &Wybor));
    std::unique_ptr<TFmHLVWykazDokumentow> O1(new TFmHLVWykazDokumentow(nullptr, 1, L.get()));
    // With no choice set, the element under the cursor, receipt 23, is imported.
    L->UstawSieNaElemencie(23, -1);
    Import();
    EXPECT_TRUE(L->ZatwierdzWybor(O1.get(), nullptr));
  }
  ASSERT_EQ(Importy.size(), 3u);
  EXPECT_EQ(Importy[0], "P/1@[1] K1 d");  // one till
  EXPECT_EQ(Importy[1], "P/1, P/3@ d");   // two tills
  EXPECT_EQ(Importy[2], "P/3@[2] K2 d");
}

}  // namespace
