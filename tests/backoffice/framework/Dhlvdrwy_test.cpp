#include "backoffice/framework/Dhlvdrwy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "backoffice/framework/Uhlvkolt.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Mfierror.h"
#include "library/print/Mprnband.h"
#include "library/print/Mprnproj.h"
#include "tests/backoffice/framework/WykazTestUtil.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TestEnv.h"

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
    auto* S = dynamic_cast<TSaveDialog*>(D);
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

// A desktop handler first on PATH that copies the file it gets to
// Dir/otwarte, with its argument count and path beside it, and a temporary
// folder with blanks in its name; both undone at the end.
struct ZPulpitem : Eksport {
  const std::string Tmp = Dir.Path() + "/katalog z odstepami";
  const std::string Bin = Dir.Path() + "/bin", Zapis = Dir.Path() + "/otwarte";
  const std::string Path = getenv("PATH") ? getenv("PATH") : "";
  const std::string TmpDir = getenv("TMPDIR") ? getenv("TMPDIR") : "";
  ZPulpitem() {
    ForceDirectories(Tmp);
    ForceDirectories(Bin);
    {
      std::ofstream S(Bin + "/xdg-open");
      S << "#!/bin/sh\necho $# > '" << Zapis << ".args'\necho \"$1\" > '" << Zapis << ".path'\ncp \"$1\" '" << Zapis
        << "'\n";
    }
    chmod((Bin + "/xdg-open").c_str(), 0755);
    setenv("TMPDIR", Tmp.c_str(), 1);
    setenv("PATH", (Bin + ":" + Path).c_str(), 1);
  }
  ~ZPulpitem() override {
    setenv("PATH", Path.c_str(), 1);
    if (TmpDir.empty()) unsetenv("TMPDIR"); else setenv("TMPDIR", TmpDir.c_str(), 1);
  }
  // What the handler got.
  std::string Otwarte() {
    for (int I = 0; I < 200 && !FileExists(Zapis); ++I) Sleep(10);
    Sleep(200);
    return Czytaj(Zapis);
  }
};

// The file is complete and closed when the desktop's handler gets it, as
// one argument however many blanks its folder has; without a handler the
// file stays and its path is told.
TEST_F(ZPulpitem, TemporaryFileOpensWithTheDesktopHandler) {
  Uruchom(3);
  Uruchom(3);  // the same second: a file of its own
  EXPECT_EQ(Otwarte(), Czytaj(std::string(HLV_FIXTURES_DIR) + "/backoffice/framework/WykazEksport.txt"));
  EXPECT_EQ(Czytaj(Zapis + ".args"), "1\n");
  const std::string Otwarty = Czytaj(Zapis + ".path");
  EXPECT_EQ(Otwarty.rfind(Tmp + "/WykazHLV_", 0), 0u) << Otwarty;
  int Pliki = 0;
  TSearchRec R;
  for (int E = FindFirst(Tmp + "/WykazHLV_*.txt", faAnyFile, R); E == 0; E = FindNext(R)) ++Pliki;
  FindClose(R);
  EXPECT_EQ(Pliki, 2);

  setenv("PATH", Dir.Path().c_str(), 1);  // no handler anywhere
  Application->MessageBoxAnswers.push_back(IDOK);
  const size_t Przed = Application->MessageBoxes.size();
  Uruchom(3);
  ASSERT_EQ(Application->MessageBoxes.size(), Przed + 1);
  const std::string Tekst = Application->MessageBoxes.back().Text;
  const size_t Poz = Tekst.find(Tmp + "/WykazHLV_");
  ASSERT_NE(Poz, std::string::npos) << Tekst;
  EXPECT_EQ(Czytaj(Tekst.substr(Poz)), Czytaj(std::string(HLV_FIXTURES_DIR) + "/backoffice/framework/WykazEksport.txt"));
}

// The spreadsheet's workbook: the title as the sheet's name, the headings in
// bold from B2, one row a list row from row 3 with numbers as numbers and
// the other kinds as their texts, only a column's first item, no sums; a
// name the spreadsheet refuses gives "Arkusz_0". Columns go on past Z.
TEST_F(ZPulpitem, SpreadsheetWorkbookHasBoldHeadingsFromB2AndTypedRowsFromRow3) {
  Uruchom(1);
  const std::string X = Otwarte();
  EXPECT_EQ(Czytaj(Zapis + ".path").find(".xml\n"), Czytaj(Zapis + ".path").size() - 5);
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

  std::remove(Zapis.c_str());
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
  const std::string Y = Otwarte();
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
// or a line break is printed as it is.
TEST_F(Wydruk, LongListRepeatsHeadingsOnEveryPageAndNumbersThem) {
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
