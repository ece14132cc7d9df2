#include "backoffice/framework/Dhlvdrwy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/stat.h>

#include "backoffice/framework/Uhlvkolt.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Mfierror.h"
#include "library/print/Mprnband.h"
#include "library/print/Mprnproj.h"
#include "tests/backoffice/framework/WykazTestUtil.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

std::string Czytaj(const std::string& Plik) {
  std::ifstream F(Plik, std::ios::binary);
  std::stringstream S;
  S << F.rdbuf();
  return S.str();
}

struct Wiersz {
  std::string Nazwa;
  long double Ilosc, Wartosc;
  int Vat;
  TDateTime Data;
};

// A list of two rows with a column of each kind the file formats, a
// column of two items (only the first is exported) and two sums.
struct Eksport : ::testing::Test {
  hlvtest::TempDir Dir;
  TFormatSettings Zapamietane = FormatSettings;
  std::vector<Wiersz> Wiersze{{"Łódź\tpół", 2.5L, 1234.5L, 2300, EncodeDate(2026, 12, 12)},
                              {"Żółw\r\nx", 0.001L, -7, -1, EncodeDate(2027, 1, 1)}};
  int Biezacy = -1;
  std::vector<int> Ustawione;
  Eksport() {
    // The file writes "," whatever the system's separator.
    FormatSettings.DecimalSeparator = '.';
    FormatSettings.ThousandSeparator = ' ';
    FormatSettings.ShortDateFormat = "dd.MM.yyyy";
    FormatSettings.DateSeparator = '.';
  }
  ~Eksport() override { FormatSettings = Zapamietane; }
  void Uruchom(uint8_t Tryb, int Ilosc = 2) {
    DrukujLubEksportujTabele(
        nullptr, " Towary ", "Magazyn 1 ", "Towary", Tryb, Ilosc,
        [](THLVListaDanychKolumnyTabeli* Pula, THLVListaKolumnTabeli* Kolumny, uint8_t) {
          Pula->Dodaj("Nazwa", "Nazwa", rdkTekst, 0, 0);
          Pula->Dodaj("Ilosc", "Ilość", rdkIlosc, 1, 1);
          Pula->Dodaj("Wartosc", "Wartość", rdkKwota, 1, 2);
          Pula->Dodaj("Vat", "VAT", rdkStawkaVat, 1, 3);
          Pula->Dodaj("Data", "Data", rdkData, 0, 4);
          Pula->Dodaj("Godz", "Godzina", rdkCzas, 0, 4);
          Pula->Dodaj("SumaIlosci", "", rdkIlosc, 1, 5);
          Pula->Dodaj("SumaWartosci", "", rdkKwota, 1, 6);
          for (const char* N : {"Nazwa", "Ilosc", "Wartosc", "Vat", "Data"}) {
            THLVKolumnaTabeli* K = Kolumny->Kolumna(Kolumny->Dodaj(""));
            K->DodajZListy(N, Pula);
            K->UstawTytul(Pula->Dane(Pula->Indeks(N))->Tytul);
            K->UstawSzerokosc(20);
          }
          Kolumny->Kolumna(4)->DodajZListy("Godz", Pula);
          Kolumny->Kolumna(1)->UstawPodsumowanieZListy("SumaIlosci", Pula);
          Kolumny->Kolumna(2)->UstawPodsumowanieZListy("SumaWartosci", Pula);
        },
        [this](int Nr) {
          Biezacy = Nr;
          Ustawione.push_back(Nr);
        },
        [this](THLVDaneKolumnyTabeli* D, std::string& T, int& C, long double& L, TDateTime& Data) {
          if (D->Nazwa == "SumaIlosci") L = 2.501L;
          if (D->Nazwa == "SumaWartosci") L = 1227.5L;
          if (Biezacy < 0 || Biezacy >= int(Wiersze.size())) return;
          const Wiersz& W = Wiersze[size_t(Biezacy)];
          if (D->Nazwa == "Nazwa") T = W.Nazwa;
          if (D->Nazwa == "Ilosc") L = W.Ilosc;
          if (D->Nazwa == "Wartosc") L = W.Wartosc;
          if (D->Nazwa == "Vat") C = W.Vat;
          if (D->Nazwa == "Data" || D->Nazwa == "Godz") Data = W.Data;
        },
        nullptr);
  }
};

// WykazEksport.txt is written by hand from the file's rules, in CP1250:
//   printf 'Towary / Magazyn 1\r\nNazwa\tIlo\x9c\xe6...' (see its bytes with od -c)
TEST_F(Eksport, TextFileMatchesTheHandMadeFixtureByteForByte) {
  const std::string Plik = Dir.Path() + "/wykaz towarow.txt";
  Application->DialogAnswers.push_back([&](TCommonDialog* D) {
    auto* S = hlvtest::WindowAs<TSaveDialog>(D);
    EXPECT_NE(S, nullptr);
    EXPECT_EQ(S->Title, "Podaj nazwę pliku");
    S->FileName = " " + Plik + " ";
    return true;
  });
  std::ofstream(Plik) << "an older and longer file that must be replaced whole\r\n\r\n\r\n\r\n";
  Uruchom(2);
  EXPECT_EQ(Czytaj(Plik), Czytaj(std::string(HLV_FIXTURES_DIR) + "/backoffice/framework/WykazEksport.txt"));
  EXPECT_EQ(Ustawione, (std::vector<int>{0, 1}));
}

TEST_F(Eksport, AnEmptyListHasTitleHeadingsAndSumsOnly) {
  const std::string Plik = Dir.Path() + "/pusty.txt";
  Application->DialogAnswers.push_back([&](TCommonDialog* D) {
    static_cast<TSaveDialog*>(D)->FileName = Plik;
    return true;
  });
  Uruchom(2, -3);
  EXPECT_EQ(Czytaj(Plik),
            "Towary / Magazyn 1\r\nNazwa\tIlo\x9c\xe6\tWarto\x9c\xe6\tVAT\tData\r\n\t2,501\t1 227,50\t\t\r\n");
  EXPECT_TRUE(Ustawione.empty());
}

TEST_F(Eksport, ACancelledDialogOrMissingClosureEndsSilently) {
  Application->DialogAnswers.push_back([](TCommonDialog*) { return false; });
  EXPECT_THROW(Uruchom(2), EAbort);
  Application->DialogAnswers.push_back([](TCommonDialog* D) {
    static_cast<TSaveDialog*>(D)->FileName = "   ";
    return true;
  });
  EXPECT_THROW(Uruchom(2), EAbort);
  EXPECT_THROW(DrukujLubEksportujTabele(nullptr, "", "", "", 2, 1, nullptr, [](int) {}, nullptr, nullptr), EAbort);
}

// The desktop's handler first on PATH and an office program, each leaving
// the argument count it got beside the file and then a copy of it named
// "<file>.otwarty"; a temporary folder with blanks in its name, and
// registries of the test's own; all undone at the end.
struct ZPulpitem : Eksport {
  const std::string Tmp = Dir.Path() + "/katalog z odstepami";
  const std::string Bin = Dir.Path() + "/bin", Biuro = Dir.Path() + "/biuro/localc";
  const hlvtest::EnvOverride Tymczasowy{"TMPDIR", Tmp};
  const hlvtest::EnvOverride Programy{"PATH", Bin + ":" + (getenv("PATH") ? getenv("PATH") : "")};
  const hlvtest::EnvOverride RejestrUzytkownika{"HLV_REGISTRY_USER", Dir.Path() + "/u"};
  const hlvtest::EnvOverride RejestrMaszyny{"HLV_REGISTRY_MACHINE", Dir.Path() + "/m"};
  ZPulpitem() {
    ForceDirectories(Tmp);
    for (const std::string& Program : {Bin + "/xdg-open", Biuro}) {
      ForceDirectories(ExtractFileDir(Program));
      std::ofstream(Program) << "#!/bin/sh\necho $# > \"$1.args\"\ncp \"$1\" \"$1.kopia\" && mv \"$1.kopia\" \"$1.otwarty\"\n";
      chmod(Program.c_str(), 0755);
    }
  }
  // The files the exports left in the temporary folder, by name.
  std::vector<std::string> Pliki(const std::string& Rozszerzenie) {
    std::vector<std::string> P;
    TSearchRec R;
    for (int E = FindFirst(Tmp + "/WykazHLV_*" + Rozszerzenie, faAnyFile, R); E == 0; E = FindNext(R))
      P.push_back(Tmp + "/" + R.Name);
    FindClose(R);
    std::sort(P.begin(), P.end());
    return P;
  }
  // What the program that got Plik saw of it, once it has its copy.
  std::string Otwarty(const std::string& Plik) {
    hlvtest::WaitUntil([&] { return FileExists(Plik + ".otwarty"); });
    return Czytaj(Plik + ".otwarty");
  }
  std::string Sciezka() {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    std::string S = "-";
    if (R.OpenKeyReadOnly("SOFTWARE\\DRAVIK\\HLVWin\\OpenOffice")) R.TryReadString("Sciezka", S);
    return S;
  }
  void UstawSciezke(const std::string& S) {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(R.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\OpenOffice", true));
    R.WriteString("Sciezka", S);
  }
  // The program dialog, answered with the file Plik.
  void Wskaz(const std::string& Plik) {
    Application->DialogAnswers.push_back([Plik](TCommonDialog* D) {
      auto* O = dynamic_cast<TOpenDialog*>(D);
      EXPECT_NE(O, nullptr);
      if (!O) return false;
      EXPECT_EQ(O->Title, "Wskaż arkusz kalkulacyjny OpenOffice");
      EXPECT_TRUE(O->Options & ofFileMustExist);
      O->FileName = Plik;
      return true;
    });
  }
};

const std::string WykazEksport = std::string(HLV_FIXTURES_DIR) + "/backoffice/framework/WykazEksport.txt";

// The office program the machine-wide setting names gets the file, complete
// and closed, as one argument however many blanks its folder has; a second
// export in the same second has a file of its own. A program that cannot be
// started leaves the file and its path is told.
TEST_F(ZPulpitem, TemporaryFileOpensWithTheStoredOfficeProgram) {
  UstawSciezke(" " + Biuro + " ");
  Uruchom(3);
  Uruchom(3);
  const std::vector<std::string> P = Pliki(".txt");
  ASSERT_EQ(P.size(), 2u);
  for (const std::string& Plik : P) {
    EXPECT_EQ(Otwarty(Plik), Czytaj(WykazEksport)) << Plik;
    EXPECT_EQ(Czytaj(Plik + ".args"), "1\n");
  }
  EXPECT_TRUE(Application->MessageBoxes.empty());
  EXPECT_TRUE(Application->ModalForms.empty());

  // Marked runnable but no program: it cannot start.
  std::ofstream(Biuro, std::ios::trunc) << "nie program";
  Application->MessageBoxAnswers.push_back(IDOK);
  Uruchom(3);
  ASSERT_EQ(Application->MessageBoxes.size(), 1u);
  const std::string Tekst = Application->MessageBoxes.back().Text;
  Application->MessageBoxes.clear();
  const size_t Poz = Tekst.find(Tmp + "/WykazHLV_");
  ASSERT_NE(Poz, std::string::npos) << Tekst;
  EXPECT_EQ(Czytaj(Tekst.substr(Poz)), Czytaj(WykazEksport));
}

// Without a runnable program stored, the user is told and points to one:
// a file that cannot run is asked for again, "No" to the choice asks again,
// "Yes" stores it machine-wide and opens the file; the next export asks
// nothing. A cancelled dialog ends silently before any file is written.
TEST_F(ZPulpitem, WithoutAStoredProgramTheUserPointsToOneThatIsStored) {
  const std::string Tekstowy = Dir.Path() + "/biuro/czytaj.txt";
  std::ofstream(Tekstowy) << "x";
  for (const std::string& Zapisana : {std::string(), Tekstowy, Dir.Path() + "/brak.exe"}) {
    SCOPED_TRACE(Zapisana);
    if (!Zapisana.empty()) UstawSciezke(Zapisana);
    Application->MessageBoxAnswers.push_back(IDOK);
    Application->DialogAnswers.push_back([](TCommonDialog*) { return false; });
    EXPECT_THROW(Uruchom(3), EAbort);
    ASSERT_EQ(Application->MessageBoxes.size(), 1u);
    EXPECT_EQ(Application->MessageBoxes[0].Text, "Nie znaleziono arkusza kalkulacyjnego OpenOffice!");
    EXPECT_EQ(Application->MessageBoxes[0].Caption, "Nie można wyeksportować");
    Application->MessageBoxes.clear();
    EXPECT_TRUE(Pliki(".txt").empty());
    EXPECT_TRUE(Ustawione.empty());
  }
  Application->MessageBoxAnswers.push_back(IDOK);
  Wskaz(Tekstowy);  // cannot run: the dialog again
  Wskaz(" " + Biuro + " ");
  Application->MessageBoxAnswers.push_back(IDNO);
  Wskaz(Biuro);
  Application->MessageBoxAnswers.push_back(IDYES);
  Uruchom(3);
  ASSERT_EQ(Application->MessageBoxes.size(), 3u);
  for (size_t I : {1u, 2u}) {
    EXPECT_EQ(Application->MessageBoxes[I].Text, "Wybrano:\r\n " + Biuro + "\r\nZaakceptować ?");
    EXPECT_EQ(Application->MessageBoxes[I].Caption, "Lokalizacja OpenOffice");
  }
  Application->MessageBoxes.clear();
  EXPECT_EQ(Sciezka(), Biuro);
  ASSERT_EQ(Pliki(".txt").size(), 1u);
  EXPECT_EQ(Otwarty(Pliki(".txt")[0]), Czytaj(WykazEksport));
  Uruchom(3);
  EXPECT_TRUE(Application->MessageBoxes.empty());
  EXPECT_EQ(Pliki(".txt").size(), 2u);
}

// Machine-wide settings that cannot be written (their folder cannot be
// made, whoever runs the test): the user is told, and nothing is exported.
TEST_F(ZPulpitem, AChosenProgramThatCannotBeStoredEndsTheExport) {
  std::ofstream(Dir.Path() + "/plik") << "";
  setenv("HLV_REGISTRY_MACHINE", (Dir.Path() + "/plik/m").c_str(), 1);
  Application->MessageBoxAnswers.push_back(IDOK);
  Wskaz(Biuro);
  Application->MessageBoxAnswers.push_back(IDYES);
  std::string Okno;
  hlvtest::AnswerModal([&](TCustomForm* F) {
    Okno = F->ClassName();
    return int(mrOk);
  });
  EXPECT_THROW(Uruchom(3), EAbort);
  EXPECT_EQ(Okno, "TFmHLVDBNoUserPrivileges");
  EXPECT_EQ(Application->MessageBoxes.size(), 2u);
  Application->MessageBoxes.clear();
  EXPECT_TRUE(Pliki(".txt").empty());
}

// The spreadsheet's workbook: the title as the sheet's name, the headings in
// bold from B2, one row a list row from row 3 with numbers as numbers and
// the other kinds as their texts, only a column's first item, no sums; a
// name the spreadsheet refuses gives "Arkusz_0". Columns go on past Z.
TEST_F(ZPulpitem, SpreadsheetWorkbookHasBoldHeadingsFromB2AndTypedRowsFromRow3) {
  Uruchom(1);
  ASSERT_EQ(Pliki(".xml").size(), 1u);
  const std::string X = Otwarty(Pliki(".xml")[0]);
  EXPECT_EQ(Czytaj(Pliki(".xml")[0] + ".args"), "1\n");
  for (const std::string& Czesc : {
           std::string("<Worksheet ss:Name=\"Arkusz_0\"><Table>"),  // "/" is refused in a sheet's name
           std::string("<Row ss:Index=\"2\"><Cell ss:Index=\"2\" ss:StyleID=\"Naglowek\"><Data "
                       "ss:Type=\"String\">Nazwa</Data></Cell><Cell ss:Index=\"3\" ss:StyleID=\"Naglowek\"><Data "
                       "ss:Type=\"String\">Ilo\xc5\x9b\xc4\x87</Data></Cell>"),
           std::string("<Row ss:Index=\"3\"><Cell ss:Index=\"2\"><Data ss:Type=\"String\">\xc5\x81\xc3\xb3"
                       "d\xc5\xba&#9;p\xc3\xb3\xc5\x82</Data></Cell><Cell ss:Index=\"3\"><Data "
                       "ss:Type=\"Number\">2.5</Data></Cell><Cell ss:Index=\"4\"><Data "
                       "ss:Type=\"Number\">1234.5</Data></Cell><Cell ss:Index=\"5\"><Data "
                       "ss:Type=\"String\">23 %</Data></Cell><Cell ss:Index=\"6\"><Data "
                       "ss:Type=\"String\">12.12.2026</Data></Cell></Row>"),
           std::string("<Row ss:Index=\"4\"><Cell ss:Index=\"2\"><Data ss:Type=\"String\">\xc5\xbb\xc3\xb3"
                       "\xc5\x82w&#13;&#10;x</Data></Cell><Cell ss:Index=\"3\"><Data ss:Type=\"Number\">0.001</Data>"),
       })
    EXPECT_NE(X.find(Czesc), std::string::npos) << Czesc << "\n" << X;
  EXPECT_EQ(X.find("<Row ss:Index=\"5\""), std::string::npos) << X;  // no sums
  EXPECT_EQ(X.find("1227.5"), std::string::npos);

  DrukujLubEksportujTabele(
      nullptr, " Ceny netto ", "", "", 1, 0,
      [](THLVListaDanychKolumnyTabeli* Pula, THLVListaKolumnTabeli* Kolumny, uint8_t) {
        for (int I = 0; I < 27; ++I) {
          const std::string N = "K" + std::to_string(I);
          Pula->Dodaj(N, N, rdkTekst, 0, 0);
          Kolumny->Kolumna(Kolumny->Dodaj(N))->DodajZListy(N, Pula);
        }
      },
      [](int) {}, [](THLVDaneKolumnyTabeli*, std::string&, int&, long double&, TDateTime&) {}, nullptr);
  ASSERT_EQ(Pliki(".xml").size(), 2u);
  const std::string Y = Otwarty(Pliki(".xml")[1]);
  EXPECT_NE(Y.find("<Worksheet ss:Name=\"Ceny netto\">"), std::string::npos) << Y;
  // The 26th and 27th columns go to AA and AB.
  EXPECT_NE(Y.find("<Cell ss:Index=\"27\" ss:StyleID=\"Naglowek\"><Data ss:Type=\"String\">K25</Data>"),
            std::string::npos);
  EXPECT_NE(Y.find("<Cell ss:Index=\"28\" ss:StyleID=\"Naglowek\"><Data ss:Type=\"String\">K26</Data>"),
            std::string::npos);
}

// The printout of the same list through the template of a programs folder,
// with registries of the test's own.
struct Wydruk : Eksport {
  Wydruk() {
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
    setenv("HLV_REGISTRY_MACHINE", (Dir.Path() + "/m").c_str(), 1);
    hlvtest::SzablonWydruku(Dir.Path() + "/programy", false);
    hlvtest::DrukowanieBezUstawien();
  }
  ~Wydruk() override {
    hlvtest::BezDrukowania();
    unsetenv("HLV_REGISTRY_USER");
    unsetenv("HLV_REGISTRY_MACHINE");
  }
  // The text document of a printout of Ilosc rows; Strony its page count.
  std::string Tekst(int Ilosc, int* Strony = nullptr) {
    std::pair<int, int> S;
    hlvtest::PodgladWydruku(Dir.Path() + "/wydruk.pdf", Dir.Path() + "/wydruk.txt", &S);
    Uruchom(0, Ilosc);
    if (Strony) *Strony = S.second;
    return Czytaj(Dir.Path() + "/wydruk.txt");
  }
};

size_t Ile(const std::string& Tekst, const std::string& Co) {
  size_t N = 0;
  for (size_t P = Tekst.find(Co); P != std::string::npos; P = Tekst.find(Co, P + 1)) ++N;
  return N;
}

// Columns in proportion to their shares of what the separators and edges
// leave, in the graphic and the text widths, each share rounded down.
TEST_F(Wydruk, TableBandGivesEachColumnItsShareBetweenSeparators) {
  auto M = TDmHLVWDBase::Utworz<TDmHLVWydrukTabeli>(nullptr, "T", "", "K", uint8_t(0), 3);
  M->OnPrzygotujKolumny = [](THLVListaDanychKolumnyTabeli* Pula, THLVListaKolumnTabeli* Kolumny, uint8_t) {
    for (auto [Nazwa, Udzial] : {std::pair{"A", 50}, {"B", 30}, {"C", 20}}) {
      Pula->Dodaj(Nazwa, Nazwa, rdkTekst, 0, 0);
      THLVKolumnaTabeli* K = Kolumny->Kolumna(Kolumny->Dodaj(Nazwa));
      K->DodajZListy(Nazwa, Pula);
      K->UstawSzerokosc(Udzial);
    }
  };
  ASSERT_TRUE(M->PrzygotujKolumny());
  M->ZbudujPasmoTabeli();
  std::string Uklad;
  for (int I = 0; I < M->BTabela->Columns()->Count(); ++I) {
    TMPrintColumn* K = M->BTabela->Columns()->GetColumns(I);
    Uklad += K->Name() + ":" + std::to_string(K->Width()) + "/" + std::to_string(K->TextWidth()) + " ";
  }
  // 1945 - 3 * 3 = 1936 and 129 - 3 = 126 to share.
  EXPECT_EQ(Uklad, "ICPoczatek:4/1 Column1:968/63 Column2:3/1 Column3:580/37 Column4:3/1 Column5:387/25 ICKoniec:4/1 ");
  EXPECT_NE(M->Kolumny->Kolumna(2)->Dane(0)->PoleWydruku, 0);
}

// An empty list prints its headings, one blank row, the closing rule and the
// sums.
TEST_F(Wydruk, EmptyListPrintsHeadingsABlankRowAndTheSums) {
  const std::string T = Tekst(0);
  EXPECT_EQ(Ile(T, "Towary"), 1u) << T;
  EXPECT_EQ(Ile(T, "Magazyn 1"), 1u);
  EXPECT_EQ(Ile(T, "Warto\x9c\xe6"), 1u);
  EXPECT_EQ(Ile(T, "1 227.50"), 1u) << T;
  EXPECT_EQ(Ile(T, "STRONA 1"), 1u);
  EXPECT_TRUE(Ustawione.empty());
}

// A long list: the headings open every page, the firm and title bands only
// the first, every page is numbered and knows the count; a text with a TAB
// is printed as it is. A row holds less than two lines of text, so the
// second row's line break would be drawn cut: that row goes on one line.
TEST_F(Wydruk, LongListRepeatsHeadingsOnEveryPageAndNumbersThem) {
  Wiersze[1].Nazwa = "Żółw x";
  for (int I = 0; I < 150; ++I)
    Wiersze.push_back({"Poz" + std::to_string(I), 1, 2, 2300, EncodeDate(2026, 1, 1)});
  int Strony = 0;
  const std::string T = Tekst(int(Wiersze.size()), &Strony);
  ASSERT_GE(Strony, 3);
  EXPECT_EQ(Ile(T, "Towary"), 1u);
  EXPECT_EQ(Ile(T, "Warto\x9c\xe6"), size_t(Strony));
  for (int S = 1; S <= Strony; ++S) EXPECT_EQ(Ile(T, "STRONA " + std::to_string(S) + " "), 1u) << S;
  EXPECT_EQ(Ile(T, "WSZYSTKICH STRON " + std::to_string(Strony)), size_t(Strony));
  EXPECT_EQ(Ile(T, "Poz149"), 1u);
  EXPECT_EQ(Ile(T, "\xa3\xf3" "d\x9f"), 1u);  // Łódź
  EXPECT_EQ(Ile(T, "\xaf\xf3\xb3w"), 1u);  // Żółw
  EXPECT_EQ(Ile(T, "1 227.50"), 1u);
}

// A template without the page band is the print engine's error, a missing
// template file the file's; no preview opens.
TEST_F(Wydruk, TemplateWithoutItsBandsFailsBeforeThePreview) {
  const std::string Szablon = Dir.Path() + "/programy/Raporty/RZobNal.d5e";
  {
    TMPrintProject P;
    P.SetPath(Szablon);
    ASSERT_TRUE(P.DeleteBand("Strona"));
  }
  const size_t Okna = Application->ModalForms.size();
  EXPECT_THROW(Uruchom(0), EMPrintError);
  ASSERT_TRUE(DeleteFile(Szablon));
  EXPECT_THROW(Uruchom(0), EMFileError);
  EXPECT_EQ(Application->ModalForms.size(), Okna);
}

// Without the devices library's print settings "Drukuj" says so instead of
// doing nothing.
TEST_F(Wydruk, WithoutPrintSettingsThePrintoutRaises) {
  hlvtest::BezDrukowania();
  const size_t Okna = Application->ModalForms.size();
  try {
    Uruchom(0);
    ADD_FAILURE() << "no error";
  } catch (const EHLVWDError& E) {
    EXPECT_EQ(E.Code, 2029);
  }
  EXPECT_EQ(Application->ModalForms.size(), Okna);
}

}  // namespace
