#include "backoffice/devices/Dhlvdruk.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <set>
#include <thread>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/devices/Fhlvdruk.h"
#include "backoffice/devices/Fhlvprng.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "library/controls/Hlvcbox.h"
#include "library/core/Qelerror.h"
#include "library/core/Qellist.h"
#include "library/print/Mprnband.h"
#include "library/print/Mprndoc.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

// The module without a database, its registry roots in the test's folder.
struct Wydruki : ::testing::Test {
  hlvtest::TempDir Dir;
  std::unique_ptr<TDmHLVDrukarka> D;
  std::vector<std::string> Pokazane;
  Wydruki() {
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/user").c_str(), 1);
    setenv("HLV_REGISTRY_MACHINE", (Dir.Path() + "/machine").c_str(), 1);
    EMException::SetShowHandler([this](const std::exception* X) { Pokazane.push_back(X ? X->what() : "?"); });
    Printer()->SetPrinterIndex(-1);
    Printer()->SetOrientation(poPortrait);
    D = TDmHLVWDBase::Utworz<TDmHLVDrukarka>(nullptr);
  }
  ~Wydruki() override {
    D.reset();
    Application->ModalAnswers.clear();
    EMException::SetShowHandler(nullptr);
  }
  static std::unique_ptr<TRegistry> Klucz(bool maszyna, const std::string& klucz) {
    auto R = std::make_unique<TRegistry>(KEY_ALL_ACCESS);
    R->SetRootKey(maszyna ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
    if (!R->OpenKey(HLVKluczRejestru + "\\" + klucz, true)) throw Exception("klucz");
    return R;
  }
  std::string Biezaca() { return Printer()->Printers()[Printer()->PrinterIndex()]; }
  // Progress windows run until they close by themselves.
  static void Prowadz(int ile = 4) {
    for (int I = 0; I < ile; ++I)
      hlvtest::AnswerWaitWindow([](TCustomForm* F) {
        while (F->ModalResult() == 0) {
          Application->ProcessMessages();
          Sleep(2);
        }
        return F->ModalResult();
      });
  }
};

TEST_F(Wydruki, WithoutRegistryValuesTheDefaultsStand) {
  D->Driver = "x";
  D->WczytajUstawienia();
  TMPrinter* P = D->Drukarka;
  EXPECT_EQ(P->PrintOutput, mpoDriver);
  EXPECT_EQ(P->ScrollDiv(), 2);
  EXPECT_FALSE(P->PreviewPrefersText);
  EXPECT_EQ(P->Factor(), 40);
  EXPECT_EQ(D->Driver, Biezaca());
  EXPECT_FALSE(D->CzyJestSterownikPDF());
  EXPECT_EQ(D->PDFFolder, "c:");
  for (int I = 0; I < 4; ++I) EXPECT_EQ(P->GetDeadMargins(I), 1);
  EXPECT_EQ(P->PortName, "LPT1");
  EXPECT_EQ(P->CharSet, pchsLatin);
  EXPECT_EQ(D->Special, 0);
  EXPECT_EQ(P->FormFeed, mffEveryPage);
  EXPECT_EQ(P->SavePaper, mspNo);
  EXPECT_EQ(P->MinPageCountToQuery(), 1);
  EXPECT_EQ(P->TextHeight(), 59);
  EXPECT_FALSE(P->IndirectTextPrint);
  EXPECT_EQ(P->ExportCharSet, pchsAnsi);
  EXPECT_EQ(P->PrintOptions, mpoText);
  EXPECT_EQ(D->DrukarkaPDF->PrintOptions, mpoGraphic);
  EXPECT_EQ(D->DrukarkaPDF->CharSet, pchsAnsi);
}

TEST_F(Wydruki, UserValuesOfTheRightTypeAreTakenAndWrittenBack) {
  {
    auto R = Klucz(false, "Wydruki");
    R->WriteInteger("PrintOutput", 5);
    R->WriteString("Driver", "  " + AnsiLowerCase(TPrinter::PdfPrinterName) + " ");
    R->WriteString("PDFDriver", "Nie ma takiej");
    R->WriteString("PDFFolder", " D:\\Pdf\\\\\\ ");
    R->WriteInteger("FullPDFPath", 2);
    R->WriteInteger("DeadMarginLeft", 3);
    R->WriteInteger("DeadMarginTop", 3);
    R->WriteInteger("DeadMarginRight", 3);
    R->WriteString("DeadMarginBottom", "3");
    R->WriteInteger("CharSet", 7);
    R->WriteInteger("Special", 2);
    R->WriteInteger("FormFeed", 3);
    R->WriteString("TextHeight", "20");
    R->WriteInteger("MinRange", 0);
    R->WriteString("PortName", " LPT2 ");
  }
  D->WczytajUstawienia();
  TMPrinter* P = D->Drukarka;
  EXPECT_EQ(P->PrintOutput, mpoPort);
  // The stored name as it stands, since an installed printer bears it.
  EXPECT_EQ(D->Driver, "  pdf ");
  EXPECT_EQ(D->PDFDriver, "");
  EXPECT_EQ(D->PDFFolder, "D:\\Pdf");
  EXPECT_FALSE(D->FullPDFPath);
  // Three of four margins: none read.
  for (int I = 0; I < 4; ++I) EXPECT_EQ(P->GetDeadMargins(I), 1);
  EXPECT_EQ(P->CharSet, pchsAnsi);
  EXPECT_EQ(D->Special, 2);
  EXPECT_EQ(P->FormFeed, mffNoLastPage);
  EXPECT_EQ(P->TextHeight(), 59);
  EXPECT_EQ(P->MinPageCountToQuery(), 1);
  EXPECT_EQ(P->PortName, "LPT2");
  // Written back and read by another module alike.
  P->SetDeadMargins(2, 7);
  P->SetFactor(33);
  D->PDFDriver = TPrinter::PdfPrinterName;
  D->WaitForPDF = true;
  D->ZapiszUstawienia();
  auto Druga = TDmHLVWDBase::Utworz<TDmHLVDrukarka>(nullptr);
  Druga->WczytajUstawienia();
  EXPECT_EQ(Druga->Drukarka->GetDeadMargins(2), 7);
  EXPECT_EQ(Druga->Drukarka->Factor(), 33);
  EXPECT_EQ(Druga->PDFDriver, TPrinter::PdfPrinterName);
  EXPECT_TRUE(Druga->WaitForPDF);
  EXPECT_EQ(Druga->Special, 2);
  EXPECT_EQ(Druga->Drukarka->FormFeed, mffNoLastPage);
  auto R = Klucz(false, "Wydruki");
  EXPECT_EQ(R->GetDataType("Orientation"), rdInteger);
  EXPECT_EQ(R->ReadString("PDFFolder"), "D:\\Pdf");
}

TEST_F(Wydruki, TheMachineWideValuesServeOnlyAUserWithoutKey) {
  {
    auto R = Klucz(true, "Drukarka");
    R->WriteInteger("DriverIndex", 0);
    R->WriteInteger("PrinterSupport", 0);
    R->WriteInteger("TextStyles", 1);
    R->WriteInteger("FormFeedOnEnd", 0);
    R->WriteInteger("CharSet", 3);
    R->WriteInteger("TopPrinterMargin", 4);
    R->WriteString("PortName", " LPT3 ");
  }
  D->Drukarka->SavePaper = mspEveryPage;
  D->WczytajUstawienia();
  EXPECT_EQ(D->Special, 2);
  EXPECT_EQ(D->Drukarka->FormFeed, mffNoLastPage);
  EXPECT_EQ(D->Drukarka->CharSet, pchsMazovia);
  EXPECT_EQ(D->Drukarka->ExportCharSet, pchsMazovia);
  EXPECT_EQ(D->Drukarka->GetDeadMargins(1), 4);
  EXPECT_EQ(D->Drukarka->GetDeadMargins(0), 1);
  EXPECT_EQ(D->Drukarka->PortName, " LPT3 ");
  EXPECT_EQ(D->Drukarka->SavePaper, mspNo);
  EXPECT_EQ(D->Driver, Trim(Printer()->Printers()[0]));
  {
    auto R = Klucz(true, "Drukarka");
    R->WriteInteger("PrinterSupport", 1);
    R->WriteInteger("TextStyles", 0);
    R->WriteInteger("FormFeedOnEnd", 1);
  }
  D->WczytajUstawienia();
  EXPECT_EQ(D->Special, 1);
  EXPECT_EQ(D->Drukarka->FormFeed, mffEveryPage);
  // A user key without values: the machine's values are not read.
  Klucz(false, "Wydruki");
  D->Drukarka->FormFeed = mffLastPage;
  D->WczytajUstawienia();
  EXPECT_EQ(D->Drukarka->FormFeed, mffLastPage);
}

TEST(PlikPDF, NamesAndFolders) {
  EXPECT_EQ(NazwaPlikuPDF("C:\\Dane.1\\Plan.kopia.txt"), "Plan");
  EXPECT_EQ(NazwaPlikuPDF("Raport.2024.xls"), "Raport");
  EXPECT_EQ(NazwaPlikuPDF("/tmp/a.b/Zestawienie . pdf"), "Zestawienie");
  EXPECT_EQ(FolderBezUkosnikow(" D:\\Pdf\\\\\\ "), "D:\\Pdf");
  EXPECT_EQ(FolderBezUkosnikow(" /tmp/x/ / "), "/tmp/x");
}

TEST_F(Wydruki, ControlSequencesOfTheDotMatrixPrinter) {
  struct Przypadek {
    uint8_t Special;
    TMPrintFormFeedOption Wysuw;
    TMPrintSpecialBuffer Rodzaj;
    bool Obsluzone;
    std::string Bajty;
  } Przypadki[] = {
      {0, mffEveryPage, msbStylesBegin, false, "x"},
      {1, mffEveryPage, msbStylesBegin, true, ""},
      {1, mffEveryPage, msbNormalLineEnd, false, "x"},
      {1, mffEveryPage, msbDocumentEnd, false, "x"},
      {2, mffEveryPage, msbInit, true, ""},
      {2, mffNoLastPage, msbDocumentEnd, true, "\x0C"},
      {2, mffNoLastPage, msbPageBreak, true, ""},
      {2, mffEveryPage, msbPageBreak, true, "\x0C"},
      {2, mffNo, msbDocumentEnd, true, ""},
      {2, mffEveryPage, msbNormalLineEnd, true, "\r\n"},
      {2, mffEveryPage, msbCondensedLineEnd, true, "\r\n"},
      {2, mffEveryPage, msbCondensedLineBegin, true, ""},
      {2, mffEveryPage, msbChar, false, "x"},
      {2, mffEveryPage, msbFrame, false, "x"},
  };
  for (const auto& P : Przypadki) {
    D->Special = P.Special;
    D->Drukarka->FormFeed = P.Wysuw;
    std::string Bufor = "x";
    TQelSetOfIntegers Zera(16);
    Zera.Add(0);
    bool Obsluzone = false;
    D->DrukarkaGetSpecialBuffer(D->Drukarka, Bufor, Zera, Obsluzone, P.Rodzaj, TFontStyles(), 'a', TRect());
    EXPECT_EQ(Obsluzone, P.Obsluzone) << int(P.Special) << " " << P.Rodzaj;
    EXPECT_EQ(Bufor, P.Bajty) << int(P.Special) << " " << P.Rodzaj;
  }
}

// ---------------------------------------------------------------- PDF road

std::unique_ptr<TMPrintBand> Pasek() {
  auto B = std::make_unique<TMPrintBand>(nullptr);
  B->Columns()->Add();
  B->Rows()->Add();
  B->Styles()->Add();
  B->Columns()->GetColumns(0)->SetWidth(500);
  B->Rows()->GetRows(0)->SetHeight(60);
  B->Columns()->GetColumns(0)->SetTextWidth(20);
  B->Rows()->GetRows(0)->SetTextHeight(1);
  TMPrintField* F = B->Fields()->Add();
  F->SetColBegin(B->Columns()->GetColumns(0));
  F->SetRowBegin(B->Rows()->GetRows(0));
  return B;
}

TEST_F(Wydruki, APdfIsWrittenInThePdfFolderUnderTheJobsName) {
  auto B = Pasek();
  int Budowy = 0, Przed = 0, Po = 0;
  auto Buduj = [&](TMPrintDocument* Dok, TFmHLVProgress*) {
    ++Budowy;
    Dok->AddRecordsInOneColumn(3, B.get(), maLeftTop, nullptr, maLeftTop, nullptr, maLeftTop, 0, "", nullptr, nullptr,
                               true, 0);
  };
  // Without a PDF printer nothing happens.
  EXPECT_EQ(D->DrukujDoPDF(mpoGraphic, "", Buduj, "", 1, nullptr, nullptr, false, true), "");
  EXPECT_EQ(Budowy, 0);
  {
    auto R = Klucz(false, "Wydruki");
    R->WriteString("PDFDriver", TPrinter::PdfPrinterName);
    R->WriteString("PDFFolder", Dir.Path() + "/pdf//");
  }
  CreateDir(Dir.Path() + "/pdf");
  D->WczytajUstawienia();
  Prowadz();
  const std::string Sciezka =
      D->DrukujDoPDF(mpoGraphic, "Podglad", Buduj, "Raport.2024.xls", 3, [&](TObject*) { ++Przed; },
                     [&](TObject*) { ++Po; }, false, true);
  EXPECT_EQ(Sciezka, Dir.Path() + "/pdf/Raport.pdf");
  EXPECT_EQ(D->DrukarkaPDF->JobTitle, "Raport.pdf");
  EXPECT_EQ(Budowy, 1);
  EXPECT_EQ(Przed, 1);
  EXPECT_EQ(Po, 1);
  EXPECT_EQ(D->DrukarkaPDF->Copies(), 1);
  std::ifstream F(Sciezka, std::ios::binary);
  std::string Poczatek(4, '\0');
  F.read(Poczatek.data(), 4);
  EXPECT_EQ(Poczatek, "%PDF");
  EXPECT_EQ(Printer()->OutputFileName, "");
  EXPECT_EQ(Printer()->Printers()[Printer()->PrinterIndex()], TPrinter::PdfPrinterName);
  // Both titles empty, the full path as the job's title.
  {
    auto R = Klucz(false, "Wydruki");
    R->WriteInteger("FullPDFPath", 1);
  }
  D->WczytajUstawienia();
  Prowadz();
  EXPECT_EQ(D->DrukujDoPDF(mpoGraphic, " ", Buduj, "", 1, nullptr, nullptr, false, true),
            Dir.Path() + "/pdf/Halvora_7.pdf");
  EXPECT_EQ(D->DrukarkaPDF->JobTitle, Dir.Path() + "/pdf/Halvora_7.pdf");
  EXPECT_TRUE(FileExists(Dir.Path() + "/pdf/Halvora_7.pdf"));
  EXPECT_TRUE(Pokazane.empty());
}

TEST_F(Wydruki, AMissingPdfPrinterIsAConfigurationErrorAfterTheCleanUp) {
  // The printer was uninstalled after the settings were read.
  D->PDFDriver = "Znikniety PDF";
  try {
    D->DrukujDoPDF(mpoGraphic, "", nullptr, "A", 4, nullptr, nullptr, false, true);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(),
                 "Błąd konfiguracji sterownika wirtualnej drukarki PDF.\r\nProszę sprawdzić konfigurację drukarek.");
  }
  EXPECT_EQ(D->DrukarkaPDF->Copies(), 1);
}

TEST_F(Wydruki, TheWaitShowsTheFileBeingWrittenAndEndsWhenItCanBeOpened) {
  {
    auto R = Klucz(false, "Wydruki");
    R->WriteString("PDFDriver", TPrinter::PdfPrinterName);
    R->WriteString("PDFFolder", Dir.Path());
  }
  D->WczytajUstawienia();
  Prowadz();
  auto B = Pasek();
  const std::string Sciezka = D->DrukujDoPDF(
      mpoGraphic, "",
      [&](TMPrintDocument* Dok, TFmHLVProgress*) {
        Dok->AddRecordsInOneColumn(1, B.get(), maLeftTop, nullptr, maLeftTop, nullptr, maLeftTop, 0, "", nullptr,
                                   nullptr, true, 0);
      },
      "Plik", 1, nullptr, nullptr, false, true);
  Application->ModalAnswers.clear();
  ASSERT_EQ(Sciezka, Dir.Path() + "/Plik.pdf");
  DeleteFile(Sciezka);
  // The wait's first seconds last as long as the machine needs.
  SetNowFunction([Teraz = Now()] { return Teraz; });
  const auto Zegar = ScopeExit([] { SetNowFunction(nullptr); });
  // A PDF printer that makes the file once the wait for it was seen, already
  // locked, and writes it until the wait for its writing was seen too.
  std::atomic<size_t> Widziane{0};
  std::thread Pisarz([&Widziane, Sciezka] {
    EXPECT_TRUE(hlvtest::WaitUntil([&] { return Widziane >= 1; }));
    const std::string Robocza = Sciezka + ".tmp";
    const int Fd = ::open(Robocza.c_str(), O_CREAT | O_WRONLY, 0644);
    ::flock(Fd, LOCK_EX);
    EXPECT_EQ(::rename(Robocza.c_str(), Sciezka.c_str()), 0);
    EXPECT_TRUE(hlvtest::WaitUntil([&] { return Widziane >= 2; }));
    EXPECT_EQ(::write(Fd, "%PDF", 4), 4);
    ::flock(Fd, LOCK_UN);
    ::close(Fd);
  });
  std::vector<std::string> Linie3;
  hlvtest::AnswerWaitWindow([&](TCustomForm* F) {
    auto* P = hlvtest::WindowAs<TFmHLVProgress>(F);
    while (F->ModalResult() == 0) {
      Application->ProcessMessages();
      const std::string T = P->Lbl3->Caption();
      if (!T.empty() && (Linie3.empty() || Linie3.back() != T)) Linie3.push_back(T);
      Widziane = Linie3.size();
      Sleep(5);
    }
    return F->ModalResult();
  });
  const bool Wynik = WykonajZPostepem(nullptr, true, nullptr, [this](TFmHLVProgress* P) { D->CzekajNaPlikPDF(P); });
  Pisarz.join();
  EXPECT_TRUE(Wynik);
  EXPECT_EQ(Linie3, (std::vector<std::string>{"oczekiwanie na plik...", "trwa zapis pliku..."}));
}

// ---------------------------------------------------------------- preview

TEST_F(Wydruki, AGraphicOnlyDocumentGoesToTheSystemPrinterAndThePortComesBack) {
  {
    auto R = Klucz(false, "Wydruki");
    R->WriteInteger("PrintOutput", 1);
  }
  TMPrintOutput WPodgladzie = mpoPort;
  int Kopie = 0;
  bool Przywroc = false;
  D->Drukarka->OnPreview = [&](TObject*) {
    TMPrinter* P = D->Drukarka;
    P->ReadConfig();
    WPodgladzie = P->PrintOutput;
    Kopie = P->Copies();
    Przywroc = D->GetPrzywrocPort();
  };
  D->Drukuj(mpoGraphic, "Harmonogram zmian cen", nullptr, "", 2, nullptr, nullptr);
  EXPECT_EQ(WPodgladzie, mpoDriver);
  EXPECT_TRUE(Przywroc);
  EXPECT_EQ(Kopie, 2);
  EXPECT_EQ(D->Drukarka->PrintOutput, mpoPort);
  EXPECT_EQ(D->Drukarka->Copies(), 1);
  EXPECT_EQ(D->Drukarka->PreviewTitle, "Harmonogram zmian cen");
  // A failing preview restores the same before the failure goes on.
  D->Drukarka->OnPreview = [this](TObject*) {
    D->Drukarka->ReadConfig();
    throw Exception("podgląd");
  };
  EXPECT_THROW(D->Drukuj(mpoGraphic, "", nullptr, "", 3, nullptr, nullptr), Exception);
  EXPECT_EQ(D->Drukarka->PrintOutput, mpoPort);
  EXPECT_EQ(D->Drukarka->Copies(), 1);
}

TEST_F(Wydruki, ThePdfExportIsOfferedOnlyWithAPdfPrinter) {
  auto Typy = [this] {
    std::set<std::string> T;
    for (int I = 0; !D->Drukarka->GetExportType(I).empty(); ++I) T.insert(D->Drukarka->GetExportType(I));
    return T;
  };
  D->UstawEksportPDF();
  EXPECT_EQ(Typy().count("PDF"), 0u);
  D->PDFDriver = "PDF";
  D->UstawEksportPDF();
  D->UstawEksportPDF();
  EXPECT_EQ(Typy().count("PDF"), 1u);
  D->PDFDriver = " ";
  D->UstawEksportPDF();
  EXPECT_EQ(Typy().count("PDF"), 0u);
}

// ---------------------------------------------------------------- dialogs

struct Okno {
  // The next modal window is of type T and Krok drives it.
  template <class T>
  static void Prowadz(std::function<int(T*)> Krok) {
    hlvtest::AnswerModal([Krok](TCustomForm* F) {
      auto* O = dynamic_cast<T*>(F);
      return O ? Krok(O) : int(mrCancel);
    });
  }
  static void Kliknij(TFmHLVWDDlgBase* F, const std::string& Nazwa) {
    bool Handled = false;
    F->StatBarButtonClick(F, F->StatBar->FindButton(Nazwa), Handled);
  }
  static void Wpisz(TFmHLVWDBase* F, TEdit* E, const std::string& Tekst) {
    E->SetText(Tekst);
    F->ZmianaKontrolki(E);
  }
};

TEST_F(Wydruki, SettingsDialogHoldsMarginsAndNumbersAndSavesOnlyOnSave) {
  D->Drukarka->SetDeadMargins(2, 50);
  D->Drukarka->PortName = "lpt2 ";
  D->PDFDriver = TPrinter::PdfPrinterName;
  int Prawy = 0, Port = -2, Pdf = -2;
  std::string Skrot;
  Okno::Prowadz<TFmHLVUstawieniaWydrukow>([&](TFmHLVUstawieniaWydrukow* F) {
    Port = F->CbPortName->ItemIndex();
    Pdf = F->CbPDFDriver->ItemIndex();
    Okno::Wpisz(F, F->EdMargL, "60");
    Prawy = F->Marginesy[2];
    Skrot = F->EdMargR->GetText();
    Okno::Wpisz(F, F->EdTextHeight, "5");
    Okno::Wpisz(F, F->EdMinRange, "0");
    Okno::Wpisz(F, F->EdFactor, "abc");
    F->CbPDFDriver->SetItemIndex(0);
    F->CbPortName->SetItemIndex(-1);
    Okno::Kliknij(F, "OK");
    return F->ModalResult();
  });
  EXPECT_TRUE(D->Konfiguruj());
  EXPECT_EQ(Port, 1);
  EXPECT_EQ(Pdf, static_cast<int>(Printer()->Printers().size()));
  EXPECT_EQ(Prawy, 39);
  EXPECT_EQ(Skrot, "39");
  EXPECT_EQ(D->Drukarka->GetDeadMargins(0), 60);
  EXPECT_EQ(D->Drukarka->GetDeadMargins(2), 39);
  EXPECT_EQ(D->Drukarka->TextHeight(), 10);
  EXPECT_EQ(D->Drukarka->MinPageCountToQuery(), 1);
  EXPECT_EQ(D->Drukarka->Factor(), 40);
  EXPECT_EQ(D->PDFDriver, "");
  EXPECT_EQ(D->Drukarka->PortName, "");
  auto R = Klucz(false, "Wydruki");
  EXPECT_EQ(R->ReadInteger("DeadMarginRight"), 39);
  EXPECT_EQ(R->ReadString("PDFDriver"), "");
  // Leaving without saving changes nothing and reports no change.
  Okno::Prowadz<TFmHLVUstawieniaWydrukow>([](TFmHLVUstawieniaWydrukow* F) {
    Okno::Wpisz(F, F->EdMargL, "5");
    Okno::Kliknij(F, "Anuluj");
    return F->ModalResult();
  });
  EXPECT_FALSE(D->Konfiguruj());
  EXPECT_EQ(D->Drukarka->GetDeadMargins(0), 60);
  // A confirmed printer setup is a change even when the dialog is left without saving.
  bool Znacznik = false;
  Okno::Prowadz<TFmHLVUstawieniaWydrukow>([&](TFmHLVUstawieniaWydrukow* F) {
    F->CbDriver->SetItemIndex(0);
    Application->DialogAnswers.push_back([](TCommonDialog*) { return true; });
    F->SbMoreClick(F->SbMore);
    Znacznik = F->SbMore->Tag != 0;
    Okno::Kliknij(F, "Anuluj");
    return F->ModalResult();
  });
  EXPECT_TRUE(D->Konfiguruj());
  EXPECT_TRUE(Znacznik);
}

TEST_F(Wydruki, PageRangeKeepsFirstAndLastWithinTheDocument) {
  struct Przypadek {
    std::vector<std::pair<bool, std::string>> Wpisy;  // (last page, text)
    int Od, Do;
  } Przypadki[] = {
      {{{false, "7"}, {true, "3"}}, 2, 2},
      {{{true, "15"}}, 0, 9},
      {{{false, "4"}, {true, "x"}}, 3, 9},
      {{{false, "0"}}, 0, 9},
  };
  for (const auto& P : Przypadki) {
    std::string Etykieta;
    Okno::Prowadz<TFmHLVPageRange>([&](TFmHLVPageRange* F) {
      Etykieta = F->LblOdStrony->Caption();
      for (const auto& [Ostatnia, Tekst] : P.Wpisy) Okno::Wpisz(F, Ostatnia ? F->EdDoStrony : F->EdOdStrony, Tekst);
      Okno::Kliknij(F, "OK");
      return F->ModalResult();
    });
    int Od = 0, Do = 9;
    EXPECT_TRUE(PodajZakresStron(Od, Do, 10, true));
    EXPECT_EQ(Od, P.Od);
    EXPECT_EQ(Do, P.Do);
    EXPECT_EQ(Etykieta, "Eksport &od strony");
  }
  int Od = 5, Do = 2;
  Okno::Prowadz<TFmHLVPageRange>([](TFmHLVPageRange* F) {
    Okno::Kliknij(F, "Anuluj");
    return F->ModalResult();
  });
  EXPECT_FALSE(PodajZakresStron(Od, Do, 0, false));
  EXPECT_EQ(Od, 5);
}

}  // namespace
