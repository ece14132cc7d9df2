#include "backoffice/devices/Uhlvrejs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "backoffice/devices/Dhlvdruk.h"
#include "backoffice/devices/Dhlvedi.h"
#include "backoffice/devices/Dhlvkodk.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Dhlvharw.h"
#include "backoffice/documents/Dhlvlidk.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/framework/Dhlvdrwy.h"
#include "backoffice/framework/Uhlvkolt.h"
#include "backoffice/framework/Uhlvusur.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"
#include "tests/backoffice/devices/FiltrKasyOknaTestUtil.h"
#include "tests/backoffice/devices/HarmOknaTestUtil.h"
#include "tests/backoffice/devices/OknoTorsk7TestUtil.h"
#include "tests/backoffice/devices/UrzadzeniaTestUtil.h"
#include "tests/backoffice/framework/WykazTestUtil.h"
#include "tests/support/TestEnv.h"

namespace {

std::string Czytaj(const std::string& plik) {
  std::ifstream F(plik, std::ios::binary);
  std::stringstream S;
  S << F.rdbuf();
  return S.str();
}

// The text layer of a printed PDF (pdftotext puts its own blanks between
// words: they are left out). Its texts are drawn whole: the preview's helper
// fails one its field cuts.
std::string TekstPdf(const std::string& pdf) {
  if (std::system(("pdftotext -layout '" + pdf + "' '" + pdf + ".txt'").c_str()) != 0) return "<pdftotext failed>";
  std::string T = Czytaj(pdf + ".txt");
  T.erase(std::remove(T.begin(), T.end(), ' '), T.end());
  return T;
}

// The first page of a printed PDF rendered at 100 dpi: where it holds a square
// of 2 mm that is dark all over, "x,y"; empty when none. A printout's rules
// are thin and its texts' strokes narrower than that: such a square is a fill
// that hides what lies under it.
std::string CiemnyKwadrat(const std::string& pdf) {
  if (std::system(("pdftoppm -r 100 -png -f 1 -l 1 -singlefile '" + pdf + "' '" + pdf + "'").c_str()) != 0)
    return "<pdftoppm failed>";
  TBitmap Strona;
  Strona.LoadFromFile(pdf + ".png");
  const int W = Strona.Width(), H = Strona.Height(), Bok = 8;
  // Dark pixels above and left of each point, summed.
  std::vector<int> S(size_t(W + 1) * size_t(H + 1), 0);
  auto At = [&](int X, int Y) -> int& { return S[size_t(Y) * size_t(W + 1) + size_t(X)]; };
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      const TColor C = Strona.Canvas()->Pixels(X, Y);
      const bool Ciemny = GetRValue(C) + GetGValue(C) + GetBValue(C) < 3 * 100;
      At(X + 1, Y + 1) = Ciemny + At(X, Y + 1) + At(X + 1, Y) - At(X, Y);
    }
  for (int Y = 0; Y + Bok <= H; ++Y)
    for (int X = 0; X + Bok <= W; ++X)
      if (At(X + Bok, Y + Bok) - At(X, Y + Bok) - At(X + Bok, Y) + At(X, Y) >= Bok * Bok * 9 / 10)
        return std::to_string(X) + "," + std::to_string(Y);
  return "";
}

// Where the sheets of a printed PDF, rendered at 150 dpi, hold a mark nearer
// than Mm millimetres to their edges, a line a sheet, "" when nowhere. The
// sheets go to the pictures as Nazwa-pdf-N.png.
std::string TuszPozaMarginesami(const std::string& pdf, int Arkusze, double Mm, const std::string& Nazwa) {
  std::string Wynik;
  for (int N = 1; N <= Arkusze; ++N) {
    const std::string Png = pdf + "-" + std::to_string(N);
    if (std::system(("pdftoppm -r 150 -png -f " + std::to_string(N) + " -l " + std::to_string(N) + " -singlefile '" +
                     pdf + "' '" + Png + "'")
                        .c_str()) != 0)
      return "<pdftoppm failed>";
    std::filesystem::copy_file(Png + ".png", hlvtest::SciezkaObrazu(Nazwa + "-pdf-" + std::to_string(N) + ".png"),
                               std::filesystem::copy_options::overwrite_existing);
    TBitmap Strona;
    Strona.LoadFromFile(Png + ".png");
    const std::string Poza = hlvtest::ZnakiPrzyKrawedzi(&Strona, static_cast<int>(Mm / 25.4 * 150));
    if (!Poza.empty()) Wynik += "sheet " + std::to_string(N) + ": " + Poza + "\n";
  }
  return Wynik;
}

// The grey rows of a printed list's first page, rendered at 150 dpi: for
// each, how far its text's ink keeps from the row's four edges, in pixels,
// as "left,top,right,bottom". A grey row runs from the first to the last
// grey pixel of its pixel rows; ink is a pixel darker than half.
std::vector<std::array<int, 4>> OdstepyTekstuSzarychWierszy(const std::string& pdf) {
  if (std::system(("pdftoppm -r 150 -png -f 1 -l 1 -singlefile '" + pdf + "' '" + pdf + "-szare'").c_str()) != 0)
    return {};
  TBitmap Strona;
  Strona.LoadFromFile(pdf + "-szare.png");
  const int W = Strona.Width(), H = Strona.Height();
  auto Szary = [&](int X, int Y) {
    const TColor C = Strona.Canvas()->Pixels(X, Y);
    return std::abs(int(GetRValue(C)) - 224) < 8 && std::abs(int(GetGValue(C)) - 224) < 8 &&
           std::abs(int(GetBValue(C)) - 224) < 8;
  };
  auto Tusz = [&](int X, int Y) {
    const TColor C = Strona.Canvas()->Pixels(X, Y);
    return GetRValue(C) + GetGValue(C) + GetBValue(C) < 3 * 128;
  };
  std::vector<std::array<int, 4>> Wiersze;
  int L = W, R = -1, Gora = -1;
  for (int Y = 0; Y <= H; ++Y) {
    int Lw = W, Rw = -1, Ile = 0;
    for (int X = 0; Y < H && X < W; ++X)
      if (Szary(X, Y)) Lw = std::min(Lw, X), Rw = X, ++Ile;
    // A grey row's pixel rows are grey over most of the table's width (the
    // edges of letters elsewhere are grey here and there).
    if (Ile > W / 3) {
      if (Gora < 0) Gora = Y, L = Lw, R = Rw;
      L = std::min(L, Lw), R = std::max(R, Rw);
      continue;
    }
    if (Gora < 0) continue;
    int Lt = W, Rt = -1, Gt = -1, Dt = -1;
    for (int Yw = Gora; Yw < Y; ++Yw)
      for (int X = L; X <= R; ++X)
        if (Tusz(X, Yw)) {
          Lt = std::min(Lt, X), Rt = std::max(Rt, X), Dt = Yw;
          if (Gt < 0) Gt = Yw;
        }
    if (Rt >= 0) Wiersze.push_back({Lt - L, Gt - Gora, R - Rt, Y - 1 - Dt});
    Gora = -1;
  }
  return Wiersze;
}

// What the converter driver was handed by the export.
struct Konwersja {
  std::string Eksportowany, Cel;
  static Konwersja* Biezaca;
};
Konwersja* Konwersja::Biezaca = nullptr;

struct RejestracjaUrzadzen : ::testing::Test, hlvtest::UrzadzeniaNaBazie {
  hlvtest::TempDir Folder;
  const std::string Dir = Folder.Path();
  hlvtest::FalszywySterownik S{HLV_STEROWNIK_EDI, "KONW_A", "Konwerter A"};
  Konwersja K;

  void SetUp() override {
    setenv("HLV_REGISTRY_MACHINE", (Dir + "/m").c_str(), 1);
    setenv("HLV_REGISTRY_USER", (Dir + "/u").c_str(), 1);
    ForceDirectories(Dir + "/prog/");
    Rejestr("\\Instalacja", "Binaria", Dir + "/prog/");
    Konwersja::Biezaca = &K;
    S.R.HLVDLLEdiPrzedEksportem = [](void*, void*, char* plik, char* filtr, char*, int32_t* z) -> int32_t {
      std::strcpy(plik, "partner.txt");
      std::strcpy(filtr, "Pliki|*.txt");
      *z = 0;
      return 1;
    };
    S.R.HLVDLLEdiEksportujDokument = [](void*, void*, const char* zrodlo, const char* cel) -> int32_t {
      Konwersja::Biezaca->Eksportowany = Czytaj(zrodlo);
      Konwersja::Biezaca->Cel = cel;
      return 1;
    };
    Dodaj(S);
    HLVZarejestrujUrzadzenia();
  }
  void TearDown() override {
    hlvtest::BezOdpowiedziOkien();
    HLVZarejestrujUsluge<THLVUslugiUrzadzen>(nullptr);
    hlvtest::OdinstalujUslugiHarm();
    M.reset();
    HLVWyrejestrujCzlon<TDmHLVDrukarka>();
    HLVWyrejestrujCzlon<TDmHLVKodyKreskowe>();
    unsetenv("HLV_REGISTRY_MACHINE");
    unsetenv("HLV_REGISTRY_USER");
  }
  static void Rejestr(const std::string& klucz, const std::string& nazwa, const std::string& tekst) {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    R.OpenKey(HLVKluczRejestru + klucz, true);
    R.WriteString(nazwa, tekst);
  }
  // The templates the build ships, in the programs folder.
  void Szablony() {
    for (const char* Plik : {"/Raporty/RZobNal.d5e", "/Dokumenty/HarmZmC.d5e"}) {
      ForceDirectories(ExtractFilePath(Dir + "/prog" + Plik));
      ASSERT_TRUE(CopyFile(std::string(HLV_SZABLONY_KATALOG) + Plik, Dir + "/prog" + Plik, false)) << Plik;
    }
    const std::pair<short, const char*> Firma[] = {{213, "Sklep"},  {214, "Pod Lipami"}, {215, "Polna 3"},
                                                   {216, "00-950"}, {217, "Warszawa"},   {219, "22 555 01 02"},
                                                   {223, "5260001246"}};
    for (auto [Nr, Tekst] : Firma) M->ParametrKonfiguracji(Nr, true)->SetAsString(Tekst);
  }
  // A stored price change of products 3, 1 and 2, in that order, with new
  // retail prices.
  std::unique_ptr<TDmHLVHarmWpis> Wpis() {
    WczytajTowary();
    M->ParametrKonfiguracji(0, true)->SetAsInteger(1);
    M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
    auto E = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(M.get());
    E->SetHarmTyp(0);
    E->SetNazwa("Zmiana");
    E->SetWaznyOd(EncodeDateTime(2030, 5, 11, 0, 0, 0, 0));
    for (int T : {3, 1, 2}) {
      E->DodajTowar(T, -1);
      E->UstawCene(T, 1, T + 0.25L);
    }
    E->Zapisz();
    E->Wczytaj(E->GetId());
    return E;
  }
};

// The form's "Eksport EDI" runs the real export: a module with its settings
// read (the converter named there), the products in the grid's order, the
// file handed to the driver. Without a converter the error reaches the
// caller and nothing stays locked, so the next export runs.
TEST_F(RejestracjaUrzadzen, TheSchedulesEdiCommandExportsThroughTheConfiguredDriver) {
  auto E = Wpis();
  hlvtest::OknoHarmWpisu Okno(E.get());
  EXPECT_EQ(Okno.Tekst("EDI"), "Eksport EDI");
  try {
    Okno.Kliknij("EDI");
    ADD_FAILURE() << "no converter chosen, yet the export ran";
  } catch (const EHLVWDError& Blad) {
    EXPECT_NE(std::string(Blad.what()).find("2855"), std::string::npos) << Blad.what();
  }
  EXPECT_TRUE(K.Eksportowany.empty());

  Rejestr("\\EDI", "Konwerter", "KONW_A");
  EXPECT_TRUE(Okno.Kliknij("EDI"));
  const std::string Plik = TDmHLVEDI::KatalogEDI() + "/EDI.exp";
  EXPECT_EQ(K.Eksportowany, Czytaj(Plik));
  EXPECT_EQ(K.Cel, "partner.txt");
  const std::string& T = K.Eksportowany;
  EXPECT_EQ(T.rfind("TypDok:HZC_ZMIANA\r\n", 0), 0u) << T;
  EXPECT_NE(T.find("\r\nIloscLinii:3\r\n"), std::string::npos);
  const size_t P3 = T.find("TowId{3}"), P1 = T.find("TowId{1}"), P2 = T.find("TowId{2}");
  ASSERT_NE(P2, std::string::npos) << T;
  EXPECT_LT(P3, P1);
  EXPECT_LT(P1, P2);
  // Retail prices go gross: 3.25 at 5% and 1.25 at 23%.
  EXPECT_NE(T.find("CenaSp{b3.41}"), std::string::npos) << T;
  EXPECT_NE(T.find("CenaSp{b1.54}"), std::string::npos) << T;
}

// The program has no label printer set: the schedule's label buttons stay
// hidden after the registration.
TEST_F(RejestracjaUrzadzen, TheSchedulesLabelButtonsStayHiddenWithoutALabelPrinterSet) {
  auto E = Wpis();
  hlvtest::OknoHarmWpisu Okno(E.get());
  for (const char* N : {"Etykieta1", "Etykieta2", "Etykiety"}) EXPECT_FALSE(Okno.Widoczny(N)) << N;
}

// After the registration the parameter's button opens the work-mode
// dialog, which stores the count itself on OK and leaves it on a cancel.
TEST_F(RejestracjaUrzadzen, TheTorsk7WorkModeButtonEditsTheCountThroughItsDialog) {
  TMCfgParam* P = nullptr;
  for (int G = 0; G < HLVIleGrupParametrow && !P; ++G)
    P = M->GetKomponent(static_cast<THLVGrupaParametrow>(G))->FindParam("ZKvLiczbaKasTorsk7Offline");
  ASSERT_NE(P, nullptr);
  P->SetAsInteger(2);
  struct Przypadek {
    int Wpisana;
    const char* Przycisk;
    bool Down;
    int Zapisana;
  };
  for (const Przypadek& C : {Przypadek{5, "Anuluj", false, 2}, Przypadek{5, "OK", true, 5},
                             Przypadek{-3, "OK", true, 0}}) {
    int Pokazana = -1;
    hlvtest::OdpowiedzOknuTorsk7(Pokazana, C.Wpisana, C.Przycisk);
    const int Przed = P->GetAsInteger();
    bool Down = !C.Down;
    P->RiseBtnClickEvent(Down);
    EXPECT_EQ(Pokazana, Przed) << C.Przycisk;
    EXPECT_EQ(Down, C.Down) << C.Przycisk;
    EXPECT_EQ(P->GetAsInteger(), C.Zapisana) << C.Przycisk << " " << C.Wpisana;
  }
}

// The print settings and label settings are made on first use with their
// settings read, and the parameters' reload reads them again.
TEST_F(RejestracjaUrzadzen, PrintAndLabelSettingsAreMadeOnFirstUseAndReloadedWithTheParameters) {
  EXPECT_EQ(M->Drukarka.Obiekt(), nullptr);
  EXPECT_EQ(M->KodyKreskowe.Obiekt(), nullptr);
  Rejestr("\\WydrukEtykiet", "SterownikSys", "serwer_a");
  TDmHLVKodyKreskowe* Kody = M->KodyKreskowe.Utworzony();
  EXPECT_EQ(Kody->SterownikSys, NormalizujNazweSerwera("serwer_a"));
  TDmHLVDrukarka* Drukarka = M->Drukarka.Utworzony();
  ASSERT_NE(Drukarka, nullptr);
  EXPECT_EQ(M->Drukarka.Utworzony(), Drukarka);
  Rejestr("\\WydrukEtykiet", "SterownikSys", "serwer_b");
  M->WczytajParametry();
  EXPECT_EQ(Kody->SterownikSys, NormalizujNazweSerwera("serwer_b"));
}

// A list printed from a window goes through the print settings module the
// registration installs, with the template the build ships: firm, title,
// rows and page numbers, to a real PDF.
//
// Drawn as the printer gets it, every page (the second too, which the table
// opens) stays 10 mm from the sheet's edges, where most printers print
// nothing, and no text is cut or touches its rules.
TEST_F(RejestracjaUrzadzen, AListPrintsThroughThePrintSettingsWithTheShippedTemplate) {
  Szablony();
  const std::vector<std::string> Nazwy{"Chleb", "Mleko"};
  std::pair<int, int> Strony{-1, -1};
  hlvtest::PodgladDoPDF(Dir + "/lista.pdf", Dir + "/lista.txt", &Strony);
  std::string Rysunek;
  hlvtest::SprawdzRysunekWydruku(10, "wydruk_listy", &Rysunek);
  DrukujLubEksportujTabele(
      M.get(), "Towary", "stan na dzisiaj", "Test", 0, 90,
      [](THLVListaDanychKolumnyTabeli* Pula, THLVListaKolumnTabeli* Kolumny, uint8_t) {
        Pula->Dodaj("Nazwa", "Nazwa", rdkTekst, 0, 0);
        THLVKolumnaTabeli* K = Kolumny->Kolumna(Kolumny->Dodaj("Nazwa"));
        K->DodajZListy("Nazwa", Pula);
        K->UstawSzerokosc(100);
      },
      [](int) {}, [&, Wiersz = 0](THLVDaneKolumnyTabeli*, std::string& T, int&, long double&, TDateTime&) mutable {
        T = Nazwy[Wiersz++ % 2];
      },
      nullptr);
  EXPECT_EQ(Strony.first, 2);
  EXPECT_EQ(Rysunek, "");
  EXPECT_EQ(TuszPozaMarginesami(Dir + "/lista.pdf", 2, 10, "wydruk_listy"), "");
  const std::string T = Czytaj(Dir + "/lista.txt");
  for (const char* W : {"Sklep Pod Lipami", "Polna 3, 00-950 Warszawa", "NIP: 5260001246", "Tel: 22 555 01 02",
                        "Towary", "stan na dzisiaj", "Chleb", "Mleko", "STRONA 1", "STRONA 2"})
    EXPECT_NE(T.find(W), std::string::npos) << W << "\n" << T;
  const std::string Pdf = TekstPdf(Dir + "/lista.pdf");
  for (const char* W : {"SklepPodLipami", "Towary", "stannadzisiaj", "Chleb", "Mleko", "STRONA1"})
    EXPECT_NE(Pdf.find(W), std::string::npos) << W << "\n" << Pdf;
  // Drawn readable too: the rules under the firm and over the page number
  // are lines, not bars.
  EXPECT_EQ(CiemnyKwadrat(Dir + "/lista.pdf"), "");
  // The module's print settings were made for it.
  EXPECT_NE(M->Drukarka.Obiekt(), nullptr);
}

// A list of long names and wide amounts: a name longer than its column
// breaks into lines and its row grows to hold them, every line drawn whole
// inside its row with the clearance of a one-line row; the amounts of the
// last column keep the same clearance from the table's edge as the names
// from the other one.
TEST_F(RejestracjaUrzadzen, AListsLongNamesWrapInsideTheirRowsAndItsAmountsKeepOffTheTablesEdge) {
  Szablony();
  std::pair<int, int> Strony{-1, -1};
  hlvtest::PodgladDoPDF(Dir + "/lista.pdf", Dir + "/lista.txt", &Strony);
  std::string Rysunek;
  hlvtest::SprawdzRysunekWydruku(10, "wydruk_listy_dlugich", &Rysunek);
  // Every other pair of rows has a name of 72 characters, so that grey rows
  // of one line and of three take turns.
  const std::string Nazwa(72, 'W');
  int Wiersz = -1;
  DrukujLubEksportujTabele(
      M.get(), "Towary", "", "Test", 0, 95,
      [](THLVListaDanychKolumnyTabeli* Pula, THLVListaKolumnTabeli* Kolumny, uint8_t) {
        Pula->Dodaj("Nazwa", "Nazwa", rdkTekst, 0, 0);
        Pula->Dodaj("Cena", "Cena", rdkKwota, 1, 0);
        THLVKolumnaTabeli* K = Kolumny->Kolumna(Kolumny->Dodaj("Nazwa"));
        K->DodajZListy("Nazwa", Pula);
        K->UstawSzerokosc(60);
        K = Kolumny->Kolumna(Kolumny->Dodaj("Cena"));
        K->DodajZListy("Cena", Pula);
        K->UstawSzerokosc(40);
      },
      [&](int W) { Wiersz = W; },
      [&](THLVDaneKolumnyTabeli* D, std::string& T, int&, long double& L, TDateTime&) {
        if (D->Nazwa == "Nazwa") T = Wiersz / 2 % 2 ? "Towar " + Nazwa : "Towar WWW";
        L = 9999999.99L;
      },
      nullptr);
  EXPECT_EQ(Rysunek, "");
  EXPECT_EQ(TuszPozaMarginesami(Dir + "/lista.pdf", 1, 10, "wydruk_listy_dlugich"), "");
  // At 150 dpi: a millimetre is 6 pixels.
  const auto Odstepy = OdstepyTekstuSzarychWierszy(Dir + "/lista.pdf");
  ASSERT_GE(Odstepy.size(), 10u);
  const auto& Jednej = Odstepy[0];
  for (size_t I = 0; I < Odstepy.size(); ++I) {
    const auto& O = Odstepy[I];
    const std::string Jak = "grey row " + std::to_string(I) + ": " + std::to_string(O[0]) + "," +
                            std::to_string(O[1]) + "," + std::to_string(O[2]) + "," + std::to_string(O[3]);
    EXPECT_GE(O[0], 6) << Jak;
    EXPECT_GE(O[2], 6) << Jak;
    EXPECT_GE(O[1], 2) << Jak;
    EXPECT_GE(O[3], 2) << Jak;
    // A grown row ends its last line as a one-line row does (a line's
    // height in whole pixels gives a grown row a pixel or so more).
    EXPECT_NEAR(O[1], Jednej[1], 1) << Jak;
    EXPECT_GE(O[3], Jednej[3] - 1) << Jak;
    EXPECT_LE(O[3], Jednej[3] + 5) << Jak;
  }
}

// The schedule form's "Drukuj" prints through the same road with the
// shipped schedule template: the firm, the description, one line a product.
// Drawn as the printer gets it, with the widest values the columns take (a
// code and a CKU of 13 digits, each on one line, prices of 9999999,99, a long
// name), no text is
// cut or touches its rules and every page stays 10 mm from the sheet's
// edges.
TEST_F(RejestracjaUrzadzen, TheSchedulePrintsThroughThePrintSettingsWithTheShippedTemplate) {
  Szablony();
  auto E = Wpis();
  W.Sql->Exec("update Towar set CKU = '2000000000013', CenaDet = 9999999.99, Nazwa = "
              "'Chleb razowy ze slonecznikiem i dynia, krojony, pakowany po 500 g' where TowId = 1");
  M->ParametrKonfiguracji(0, true)->SetAsInteger(0);  // net prices, as typed
  M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
  for (int Poziom = 1; Poziom <= 4; ++Poziom) E->UstawCene(1, Poziom, 9999999.99L);
  E->Zapisz();
  E->Wczytaj(E->GetId());
  hlvtest::OknoHarmWpisu Okno(E.get());
  std::pair<int, int> Strony{-1, -1};
  hlvtest::PodgladDoPDF(Dir + "/harm.pdf", Dir + "/harm.txt", &Strony);
  std::string Rysunek;
  hlvtest::SprawdzRysunekWydruku(10, "wydruk_harmonogramu", &Rysunek);
  EXPECT_TRUE(Okno.Kliknij("Drukuj"));
  EXPECT_EQ(Strony, std::make_pair(1, 1));
  EXPECT_EQ(Rysunek, "");
  EXPECT_EQ(TuszPozaMarginesami(Dir + "/harm.pdf", 1, 10, "wydruk_harmonogramu"), "");
  const std::string T = Czytaj(Dir + "/harm.txt");
  // The firm has no bank account set: no "Konto:" label with nothing after
  // it; the address as the list writes it.
  EXPECT_EQ(T.find("Konto"), std::string::npos) << T;
  for (const char* W : {"Sklep Pod Lipami", "Polna 3, 00-950 Warszawa", "NIP: PL 5260001246", "HARMONOGRAM ZMIAN CEN", "Zmiana",
                        "jednorazowa zmiana cen", "11.05.2030", "Mleko UHT 3,2%", "Chleb razowy", "1 / 1"})
    EXPECT_NE(T.find(W), std::string::npos) << W << "\n" << T;
  EXPECT_LT(T.find("Mleko UHT 3,2%"), T.find("Chleb razowy"));
  const std::string Pdf = TekstPdf(Dir + "/harm.pdf");
  for (const char* W : {"SklepPodLipami", "HARMONOGRAMZMIANCEN", "Zmiana", "MlekoUHT3,2%", "Chlebrazowy", "1/1",
                        "5900000000017", "2000000000013", "9999999,99"})
    EXPECT_NE(Pdf.find(W), std::string::npos) << W << "\n" << Pdf;
  // Drawn readable too: the table's frame is lines between its columns, not
  // fills over them, and the rules are no bars.
  EXPECT_EQ(CiemnyKwadrat(Dir + "/harm.pdf"), "");
}

// A schedule of many products goes on over a second page, which its head
// opens: that page keeps the margins too, and numbers itself.
TEST_F(RejestracjaUrzadzen, TheSchedulesSecondPageKeepsTheMargins) {
  Szablony();
  auto E = Wpis();
  W.Sql->Exec("insert into Towar (TowId, Nazwa, Kod, TypTowaru, JMId, Stawka, CenaDet) select g, 'Towar ' || g, "
              "'59' || lpad(g::text, 11, '0'), 0, 101, 2300, 1.5 from generate_series(1001, 1090) g");
  M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
  for (int T = 1001; T <= 1090; ++T) {
    E->DodajTowar(T, -1);
    E->UstawCene(T, 1, 9999999.99L);
  }
  E->Zapisz();
  E->Wczytaj(E->GetId());
  hlvtest::OknoHarmWpisu Okno(E.get());
  std::pair<int, int> Strony{-1, -1};
  hlvtest::PodgladDoPDF(Dir + "/harm.pdf", Dir + "/harm.txt", &Strony);
  std::string Rysunek;
  hlvtest::SprawdzRysunekWydruku(10, "wydruk_harmonogramu_dlugiego", &Rysunek);
  EXPECT_TRUE(Okno.Kliknij("Drukuj"));
  // Gross prices of eleven characters take two lines in their column, so
  // the pages are two or more.
  ASSERT_GE(Strony.first, 2);
  EXPECT_EQ(Rysunek, "");
  EXPECT_EQ(TuszPozaMarginesami(Dir + "/harm.pdf", 2, 10, "wydruk_harmonogramu_dlugiego"), "");
  const std::string Pdf = TekstPdf(Dir + "/harm.pdf");
  const std::string Ile = std::to_string(Strony.first);
  for (const std::string& W : {std::string("Towar1090"), "1/" + Ile, "2/" + Ile})
    EXPECT_NE(Pdf.find(W), std::string::npos) << W << "\n" << Pdf;
}

// The receipts' list filters by fiscal printer through the device list the
// registration installs: picked from active printers only, shown by number
// and name, dropped by the "all" button or the clear button.
TEST_F(RejestracjaUrzadzen, TheReceiptListFiltersByAPrinterPickedFromTheDeviceList) {
  HLVZarejestrujDokumenty();
  W.Sql->Exec("insert into Magazyn (MagId, Nazwa) overriding system value values (1, 'Glowny')");
  W.Sql->Exec("insert into Kasa (KasaId, MagId, Rodzaj, Numer, Nazwa, Aktywny, Typ, Stanowisko) overriding system "
              "value values (11, 1, 3, 1, 'Drukarka A', 1, '', ''), (12, 1, 3, 2, 'Drukarka B', 1, '', ''), "
              "(13, 1, 3, 3, 'Stara', 0, '', ''), (14, 1, 1, 4, 'Kasa', 1, '', '')");
  W.Sql->Exec("insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, Aktywny, NrDok) overriding system value "
              "values (1, 21, '2026-05-10', 1, 1, 1, 'P1'), (2, 21, '2026-05-10', 2, 1, 1, 'P2'), "
              "(3, 21, '2026-05-10', 3, 1, 1, 'P3')");
  W.Sql->Exec("insert into DokKasa (DokId, KasaId) values (1, 11), (2, 12), (3, 12)");
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaDokumentow>(false, M.get());
  L->TypDok = 21;
  SetNowFunction([] { return EncodeDate(2026, 5, 10) + 0.5; });
  hlvtest::ZOknemDokumentow(L.get(), [&](hlvtest::OknoDokumentowKasy& O) {
    const int Wszystkie = O.Wierszy();
    EXPECT_EQ(Wszystkie, 3);
    EXPECT_EQ(O.TekstKasy(), "");
    O.WybierzKase(1);  // the second active printer in number order
    EXPECT_EQ(L->FiltrKasy, 12);
    EXPECT_EQ(O.TekstKasy(), "(2) Drukarka B");
    EXPECT_EQ(O.Wierszy(), 2);
    O.WybierzKase(-2);  // cancelled: unchanged
    EXPECT_EQ(L->FiltrKasy, 12);
    O.WybierzKase(-1);
    EXPECT_EQ(L->FiltrKasy, -1);
    EXPECT_EQ(O.Wierszy(), Wszystkie);
    O.WybierzKase(0);
    EXPECT_EQ(O.TekstKasy(), "(1) Drukarka A");
    EXPECT_EQ(O.Wierszy(), 1);
    O.KasujKase();
    EXPECT_EQ(L->FiltrKasy, -1);
    EXPECT_EQ(O.TekstKasy(), "");
  });
  SetNowFunction(nullptr);
}

}  // namespace
