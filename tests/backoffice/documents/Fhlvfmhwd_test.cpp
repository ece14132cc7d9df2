// The schedule entry's printout through the print engine: a template of the
// test's own in the programs folder, the preview printed to a real PDF and
// exported as text; the preview's helper fails a text the page shows cut.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "backoffice/documents/Fhlvfmhw.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/print/Mprerror.h"
#include "library/print/Mprnband.h"
#include "library/print/Mprnfld.h"
#include "library/print/Mprnitem.h"
#include "library/print/Mprnproj.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/backoffice/framework/WykazTestUtil.h"
#include "tests/support/TestEnv.h"

namespace {

// One field of a template band: name, columns, row, fixed text.
struct TPoleSzablonu {
  const char* Nazwa;
  int Od, Do;
  const char* Wiersz;
  const char* Tekst;
};

// A band of even columns across the page, its rows (name, height, text
// height) and fields; a field spanning two rows names them "A:B".
void Pasmo(TMPrintProject& Projekt, const char* Nazwa, int Kolumny,
           std::vector<std::tuple<const char*, int, int>> Wiersze, std::vector<TPoleSzablonu> Pola) {
  TMPrintBand B(nullptr);
  for (int K = 0; K < Kolumny; ++K) {
    TMPrintColumn* C = B.Columns()->Add();
    C->SetWidth(1900 / Kolumny);
    C->SetTextWidth(76 / Kolumny);
  }
  TMPrintStyle* S = B.Styles()->Add();
  S->SetName("SZwykly");
  TFont F;
  F.SetName("Arial");
  F.SetHeight(-11);
  S->SetFont(&F);
  for (auto [W, Wys, Tekst] : Wiersze) {
    TMPrintRow* R = B.Rows()->Add();
    R->SetName(W);
    R->SetHeight(Wys);
    R->SetTextHeight(Tekst);
  }
  for (const TPoleSzablonu& P : Pola) {
    TMPrintField* Pole = B.Fields()->Add();
    Pole->SetName(P.Nazwa);
    Pole->SetColBegin(B.Columns()->GetColumns(P.Od));
    Pole->SetColEnd(B.Columns()->GetColumns(P.Do));
    const std::string W = P.Wiersz;
    const size_t Dw = W.find(':');
    Pole->SetRowBegin(B.RowByName(W.substr(0, Dw)));
    Pole->SetRowEnd(B.RowByName(Dw == std::string::npos ? W : W.substr(Dw + 1)));
    Pole->SetStyle(S);
    if (P.Tekst) {
      TStringList L;
      L.SetText(P.Tekst);
      Pole->SetLines(&L);
    }
  }
  B.StoreDefaultColumnWidths();
  Projekt.WriteBand(&B, Nazwa);
}

// The template in Folder/Dokumenty/HarmZmC.d5e with Folder as the programs
// folder. Wysokosc is a product line's height: tall lines give one a page.
// The lines hold no fields for the CKU, the additional and night prices and
// the rebate and markup, which must be skipped.
void Szablon(const std::string& Folder, int Wysokosc) {
  ForceDirectories(Folder + "/Dokumenty");
  TMPrintProject Projekt;
  Projekt.SetPath(Folder + "/Dokumenty/HarmZmC.d5e");
  Pasmo(Projekt, "BNaglowek", 2, {{"R1", 70, 1}, {"R2", 70, 1}, {"R3", 70, 1}, {"R4", 70, 1}},
        {{"Nazwa", 0, 1, "R1", nullptr}, {"Adres", 0, 1, "R2", nullptr}, {"NIP", 0, 0, "R3", nullptr},
         {"Tel", 1, 1, "R3", nullptr}, {"BankKonto", 0, 1, "R4", nullptr}});
  Pasmo(Projekt, "BStopka", 2, {{"R1", 60, 1}}, {{"Strona", 1, 1, "R1", nullptr}});
  Pasmo(Projekt, "BOpis", 2,
        {{"RowNazwa", 60, 1}, {"RowRodzaj", 60, 1}, {"RowJZM", 60, 1}, {"RowProm", 60, 1}, {"RowProm2", 60, 1},
         {"RowBlokady", 60, 1}, {"RowSklepy", 60, 1}},
        {{"NNazwa", 0, 0, "RowNazwa", "Wpis:"},
         {"Nazwa", 1, 1, "RowNazwa", nullptr},
         {"RodzajWpisu", 0, 1, "RowRodzaj", nullptr},
         {"DataICzas", 0, 0, "RowJZM", "stary czas"},
         {"PromocjaOd", 0, 0, "RowProm", nullptr},
         {"PromocjaDo", 1, 1, "RowProm", nullptr},
         {"NPromocjaOd", 0, 0, "RowProm2", "Okres promocji:"},
         {"PromocjaOd2", 1, 1, "RowProm2", nullptr},
         {"NBlokady", 0, 0, "RowBlokady", "Blokady:"},
         {"NWpis", 1, 1, "RowBlokady", "Wpis dla:"},
         {"Sklepy", 0, 1, "RowSklepy", "bez sklepow"}});
  // LP, name, code, current purchase and retail, new retail and purchase
  // price, and a mark of the second line row.
  Pasmo(Projekt, "BLinia", 10,
        {{"_N_Ramka1", 4, 1},
         {"_N_Naglowek1", 60, 1},
         {"_N_Naglowek2", 4, 1},
         {"_N_Ramka2", 4, 1},
         {"_1_Rekord", Wysokosc, Wysokosc / 42},
         {"_2_Rekord", Wysokosc, Wysokosc / 42},
         {"_B_BrakRekordow", 42, 1},
         {"_K_KoniecStrony", 42, 1}},
        {{"HLp", 0, 0, "_N_Naglowek1", "Lp"},
         {"HNazwa", 1, 2, "_N_Naglowek1", "Nazwa"},
         {"HKod", 3, 4, "_N_Naglowek1", "Kod"},
         {"HCDet", 7, 7, "_N_Naglowek1", "C. det."},
         {"LP", 0, 0, "_1_Rekord:_2_Rekord", nullptr},
         {"Nazwa", 1, 2, "_1_Rekord:_2_Rekord", nullptr},
         {"Kod", 3, 4, "_1_Rekord:_2_Rekord", nullptr},
         {"AktCZak", 5, 5, "_1_Rekord:_2_Rekord", nullptr},
         {"AktCDet", 6, 6, "_1_Rekord:_2_Rekord", nullptr},
         {"CDet", 7, 7, "_1_Rekord:_2_Rekord", nullptr},
         {"CZak", 8, 8, "_1_Rekord:_2_Rekord", nullptr},
         {"Parzysty", 9, 9, "_2_Rekord", "(p)"},
         {"Brak", 0, 9, "_B_BrakRekordow", "BRAK TOWAROW"},
         {"Koniec", 0, 9, "_K_KoniecStrony", "-- koniec strony --"}});
  TRegistry R;
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!R.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Instalacja", true)) throw std::runtime_error("no machine registry");
  R.WriteString("Binaria", Folder);
}

std::string Czytaj(const std::string& Plik) {
  std::ifstream In(Plik, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

size_t Ile(const std::string& Tekst, const std::string& Co) {
  size_t N = 0;
  for (size_t P = Tekst.find(Co); P != std::string::npos; P = Tekst.find(Co, P + 1)) ++N;
  return N;
}

struct WydrukHarmonogramu : ::testing::Test {
  hlvtest::BazaDlaOkien Baza;
  hlvtest::TempDir Dir;
  void SetUp() override {
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
    setenv("HLV_REGISTRY_MACHINE", (Dir.Path() + "/m").c_str(), 1);
    hlvtest::DrukowanieBezUstawien();
    Baza.Prawo(65, true);
    Baza.Prawo(13, true);
    Baza.Towary();
    Baza.Sql("update Towar set CenaEw = 2 where TowId in (1, 2, 3)");
    const std::pair<short, const char*> Firma[] = {{213, "Sklep"},          {214, "Pod Lipami"}, {215, "Polna 3"},
                                                   {216, "00-950"},         {217, "Warszawa"},   {219, "22 555 01 02"},
                                                   {221, "Bank Testowy"},   {222, "11 2222 3333"}, {223, "5260001246"}};
    for (auto [Nr, Tekst] : Firma) Baza.Wykazy()->ParametrKonfiguracji(Nr, true)->SetAsString(Tekst);
    Baza.Wykazy()->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
    const TDateTime T = EncodeDateTime(2026, 5, 10, 12, 0, 0, 0);
    SetNowFunction([T] { return T; });
  }
  void TearDown() override {
    hlvtest::BezDrukowania();
    SetNowFunction(nullptr);
    unsetenv("HLV_REGISTRY_USER");
    unsetenv("HLV_REGISTRY_MACHINE");
  }
  // A promotion with purchase and sale prices for products 3, 1 and 2.
  std::unique_ptr<TDmHLVHarmWpis> Promocja() {
    auto E = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(Baza.Wykazy());
    E->SetHarmTyp(1);
    E->SetNazwa("Promocja majowa");
    E->SetWaznyOd(EncodeDateTime(2026, 5, 11, 8, 5, 0, 0));
    E->SetWaznyDo(EncodeDateTime(2026, 5, 17, 23, 59, 0, 0));
    for (int T : {3, 1, 2}) E->DodajTowar(T, -1);
    E->UstawCene(3, 1, 2.49L);
    E->UstawCene(1, 1, 2.99L);
    return E;
  }
  // Prints through the "Drukuj" button; the text document's lines and the
  // page counts of both documents.
  std::string Drukuj(TFmHLVFormularzHarmWpisu* F, std::pair<int, int>* Strony = nullptr) {
    std::pair<int, int> S;
    hlvtest::PodgladWydruku(Dir.Path() + "/harmonogram.pdf", Dir.Path() + "/harmonogram.txt", &S);
    bool H = false;
    F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton("Drukuj"), H);
    if (Strony) *Strony = S;
    return Czytaj(Dir.Path() + "/harmonogram.txt");
  }
  std::unique_ptr<TFmHLVFormularzHarmWpisu> Formularz(TDmHLVHarmWpis* E) {
    std::unique_ptr<TFmHLVFormularzHarmWpisu> F(new TFmHLVFormularzHarmWpisu(nullptr, E));
    F->DaneDoKontrolek();
    F->FormShow();
    return F;
  }
};

// The firm, the description and the lines of a promotion with both sides:
// the column heads once a page, alternating line rows, missing fields
// skipped, and the footer with the final page count.
TEST_F(WydrukHarmonogramu, PromotionPrintsFirmDescriptionAndOneLineAProduct) {
  Szablon(Dir.Path() + "/programy", 42);
  auto E = Promocja();
  auto F = Formularz(E.get());
  F->CbZakupu->SetChecked(true);
  F->KontrolkaDoDanych(F->CbZakupu);
  int CenaZak = 0;
  while (F->RodzajKolumny(CenaZak, false) != 5) ++CenaZak;
  F->GrCeny->OnAcceptText(F->GrCeny, CenaZak, 1, "2,10", -1);
  std::pair<int, int> Strony;
  const std::string T = Drukuj(F.get(), &Strony);
  EXPECT_EQ(Strony, std::make_pair(1, 1));
  EXPECT_EQ(Ile(T, "Sklep Pod Lipami"), 1u) << T;
  // The address as the list printout writes it: no comma before the town.
  EXPECT_EQ(Ile(T, "Polna 3, 00-950 Warszawa"), 1u);
  EXPECT_EQ(Ile(T, "Konto: Bank Testowy 11 2222 3333"), 1u);
  EXPECT_EQ(Ile(T, "NIP: PL 5260001246"), 1u);
  EXPECT_EQ(Ile(T, "Tel.: 22 555 01 02"), 1u);
  EXPECT_EQ(Ile(T, "Promocja majowa"), 1u);
  EXPECT_EQ(Ile(T, "tymczasowe ceny (promocja) ZAKUPU  SPRZEDA\xaf" "Y "), 1u) << T;
  // The first row shows the purchase entry made with the window (starting
  // and ending now), the second the sale entry's own period.
  EXPECT_EQ(Ile(T, "10.05.2026 12:00"), 2u) << T;
  EXPECT_EQ(Ile(T, "11.05.2026 08:05"), 1u);
  EXPECT_EQ(Ile(T, "Okres promocji cen zak.:"), 1u);
  EXPECT_EQ(Ile(T, "stary czas"), 0u);  // the one-off change's row is off
  EXPECT_EQ(Ile(T, "Blokady:"), 0u);  // no head office: the row is off
  EXPECT_EQ(Ile(T, "bez sklepow"), 0u);
  // Lines in the grid's order, even lines with the second row's mark.
  const size_t Mleko = T.find("Mleko UHT 3,2%"), Chleb = T.find("Chleb razowy"), Butelka = T.find("Butelka zwrotna");
  ASSERT_NE(Mleko, std::string::npos);
  EXPECT_LT(Mleko, Chleb);
  EXPECT_LT(Chleb, Butelka);
  EXPECT_EQ(Ile(T, "(p)"), 1u);
  EXPECT_LT(Chleb, T.find("(p)"));
  EXPECT_LT(T.find("(p)"), Butelka);
  EXPECT_EQ(Ile(T, "2,61"), 1u);  // sale prices gross
  EXPECT_EQ(Ile(T, "2,10"), 1u);
  EXPECT_EQ(Ile(T, "Lp"), 1u);
  EXPECT_EQ(Ile(T, "-- koniec strony --"), 1u);
  EXPECT_EQ(Ile(T, "BRAK TOWAROW"), 0u);
  EXPECT_EQ(Ile(T, "1 / 1"), 1u);
  // The PDF is a drawing with its text as text: what the page shows can be
  // read back from it, and it is small.
  const std::string Pdf = Dir.Path() + "/harmonogram.pdf";
  ASSERT_EQ(std::system(("pdftotext -layout '" + Pdf + "' '" + Dir.Path() + "/pdf.txt'").c_str()), 0);
  const std::string Tekst = Czytaj(Dir.Path() + "/pdf.txt");
  for (const char* S : {"Mleko UHT 3,2%", "Chleb razowy", "Butelka zwrotna", "Promocja majowa",
                        "Sklep Pod Lipami", "-- koniec strony --"})
    EXPECT_NE(Tekst.find(S), std::string::npos) << S << "\n" << Tekst;
  EXPECT_LT(std::filesystem::file_size(Pdf), 60000u);
  EXPECT_EQ(std::system(("pdftoppm -r 60 -png -f 1 -l 1 '" + Pdf + "' '" + PicturePath("h52/wydruk_hzc") + "'").c_str()), 0);
}

// Tall lines: one a page, heads and the page end on every page, footers
// counting to the final count; a one-off change prints its moment only.
TEST_F(WydrukHarmonogramu, ThreePagesShowTheirNumbersAndHeadsOnEachPage) {
  Szablon(Dir.Path() + "/programy", 42 * 45);
  auto E = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(Baza.Wykazy());
  E->SetHarmTyp(0);
  E->SetNazwa("Zmiana");
  E->SetWaznyOd(EncodeDateTime(2026, 5, 12, 0, 0, 0, 0));
  for (int T : {1, 2, 3}) E->DodajTowar(T, -1);
  auto F = Formularz(E.get());
  std::pair<int, int> Strony;
  const std::string T = Drukuj(F.get(), &Strony);
  ASSERT_EQ(Strony.second, 3) << T;
  EXPECT_EQ(Strony.first, 3);
  for (const char* S : {"1 / 3", "2 / 3", "3 / 3"}) EXPECT_EQ(Ile(T, S), 1u) << S;
  EXPECT_EQ(Ile(T, "Lp"), 3u);
  EXPECT_EQ(Ile(T, "-- koniec strony --"), 3u);
  EXPECT_EQ(Ile(T, "Sklep Pod Lipami"), 1u);
  EXPECT_EQ(Ile(T, "12.05.2026 00:00"), 1u);
  EXPECT_EQ(Ile(T, "jednorazowa zmiana cen SPRZEDA\xaf" "Y "), 1u);
  EXPECT_EQ(Ile(T, "Okres promocji"), 0u);
}

// Without products the document has no page; a template without one of the
// four bands stops before the preview with the engine's error.
TEST_F(WydrukHarmonogramu, EmptyEntryHasNoPageAndAMissingBandFails) {
  Szablon(Dir.Path() + "/programy", 42);
  auto E = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(Baza.Wykazy());
  E->SetHarmTyp(0);
  auto F = Formularz(E.get());
  std::pair<int, int> Strony{-1, -1};
  Drukuj(F.get(), &Strony);
  EXPECT_EQ(Strony, std::make_pair(0, 0));
  {
    TMPrintProject P;
    P.SetPath(Dir.Path() + "/programy/Dokumenty/HarmZmC.d5e");
    ASSERT_TRUE(P.DeleteBand("BOpis"));
  }
  const size_t Okna = Application->ModalForms.size();
  try {
    F->DrukujHarmonogram();
    ADD_FAILURE() << "no error";
  } catch (const EMPrintError& B) {
    EXPECT_EQ(B.Code, 962);
  }
  EXPECT_EQ(Application->ModalForms.size(), Okna);
  Application->ModalAnswers.clear();
}

}  // namespace
