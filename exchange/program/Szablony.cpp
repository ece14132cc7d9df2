// Writes the print templates that ship with the program into the programs
// folder given as the only argument: Raporty/RZobNal.d5e (the list
// printout's firm, title and page bands) and Dokumenty/HarmZmC.d5e (the
// price schedule form). The printouts fill the named rows and fields; the
// layout, fixed texts and frames below are ours to choose.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/print/Mprnband.h"
#include "library/print/Mprnfld.h"
#include "library/print/Mprnitem.h"
#include "library/print/Mprnproj.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"

namespace {

// Widths in tenths of a millimetre (1950 across an A4 page's print area)
// and characters of the condensed text mode (129 across).
struct TKolumna {
  int Szerokosc, Tekstowa;
};

struct TWiersz {
  const char* Nazwa;
  int Wysokosc, Tekstowa;
};

enum TStyl { sZwykly, sGruby, sDuzy, sMaly };

// Frame sides as the engine numbers them: left, top, right, bottom.
enum TRamka { rBrak = 0, rLewa = 1, rGora = 2, rPrawa = 4, rDol = 8, rWszystkie = 15 };

struct TPole {
  const char* Nazwa;
  int Od, Do;              // columns
  const char* Wiersz;      // "A" or "A:B" for a field over rows A to B
  TStyl Styl = sZwykly;
  TMAlignment Wyrownanie = maLeftTop;
  const char* Tekst = nullptr;
  int Ramka = rBrak;
  bool Tlo = false;
};

struct TPasmo {
  const char* Nazwa;
  std::vector<TKolumna> Kolumny;
  std::vector<TWiersz> Wiersze;
  std::vector<TPole> Pola;
};

void DodajStyl(TMPrintBand& B, const char* nazwa, int wysokosc, TFontStyles styl) {
  TMPrintStyle* S = B.Styles()->Add();
  S->SetName(nazwa);
  TFont F;
  F.SetName("Arial");
  F.SetHeight(wysokosc);
  F.SetStyle(styl);
  F.SetCharset(238);  // East European
  S->SetFont(&F);
  S->SetTextModeStyle(styl);
}

void Zapisz(TMPrintProject& projekt, const TPasmo& pasmo) {
  TMPrintBand B(nullptr);
  // The text document prints every band condensed, as the list's table.
  B.SetTextCondensed(true);
  for (const TKolumna& K : pasmo.Kolumny) {
    TMPrintColumn* C = B.Columns()->Add();
    C->SetWidth(K.Szerokosc);
    C->SetTextWidth(K.Tekstowa);
  }
  DodajStyl(B, "SZwykly", -11, 0);
  DodajStyl(B, "SGruby", -11, fsBold);
  DodajStyl(B, "SDuzy", -16, fsBold);
  DodajStyl(B, "SMaly", -9, 0);
  for (const TWiersz& W : pasmo.Wiersze) {
    TMPrintRow* R = B.Rows()->Add();
    R->SetName(W.Nazwa);
    R->SetHeight(W.Wysokosc);
    R->SetTextHeight(W.Tekstowa);
  }
  for (const TPole& P : pasmo.Pola) {
    TMPrintField* F = B.Fields()->Add();
    if (P.Nazwa) F->SetName(P.Nazwa);
    F->SetColBegin(B.Columns()->GetColumns(P.Od));
    F->SetColEnd(B.Columns()->GetColumns(P.Do));
    const std::string W = P.Wiersz;
    const size_t Dw = W.find(':');
    F->SetRowBegin(B.RowByName(W.substr(0, Dw)));
    F->SetRowEnd(B.RowByName(Dw == std::string::npos ? W : W.substr(Dw + 1)));
    F->SetStyle(B.Styles()->GetStyles(P.Styl));
    F->SetAlignmentH(P.Wyrownanie);
    F->SetAlignmentV(maCenter);
    if (P.Tekst) {
      TStringList L;
      L.SetText(P.Tekst);
      F->SetLines(&L);
    }
    for (int Bok = 0; Bok < 4; ++Bok)
      if (P.Ramka & (1 << Bok)) {
        F->SetFrame(Bok, 1);
        F->SetTextFrame(Bok, 1);
      }
    if (P.Tlo) {
      F->SetBackground(true);
      F->SetBackgroundColor(TColor(14737632));
    }
  }
  B.StoreDefaultColumnWidths();
  projekt.WriteBand(&B, pasmo.Nazwa);
}

// Two halves of the page.
const std::vector<TKolumna> Polowy{{975, 64}, {975, 65}};

// The engine fills a framed side's whole edge column or row, so every rule
// has a thin column or row of its own (0.3 mm, one character).
constexpr int RamkaGr = 3;

// The own firm over the page, closed by a rule: both printouts open with it.
TPasmo PasmoFirmy(const char* nazwa) {
  return {nazwa,
          Polowy,
          {{"R1", 60, 1}, {"R2", 45, 1}, {"R3", 45, 1}, {"R4", 45, 1}, {"R5", 27, 0}, {"R6", RamkaGr, 1}},
          {{"Nazwa", 0, 1, "R1", sDuzy},
           {"Adres", 0, 1, "R2"},
           {"NIP", 0, 0, "R3"},
           {"Tel", 1, 1, "R3", sZwykly, maRightBottom},
           {"BankKonto", 0, 1, "R4"},
           {nullptr, 0, 1, "R6", sMaly, maLeftTop, nullptr, rGora}}};
}

std::vector<TPasmo> WydrukWykazu() {
  return {
      PasmoFirmy("Firma"),
      {"Tytul",
       Polowy,
       {{"R1", 30, 1}, {"R2", 70, 1}, {"R3", 45, 1}, {"R4", 45, 1}, {"R5", 30, 1}},
       {{"Tytul", 0, 1, "R2", sDuzy, maCenter},
        {"Data", 0, 1, "R3", sZwykly, maCenter},
        {"ParNazwa", 0, 0, "R4", sGruby, maRightBottom},
        {"ParWartosc", 1, 1, "R4"}}},
      {"Strona",
       Polowy,
       {{"R1", RamkaGr, 1}, {"ROdstep", 17, 0}, {"R2", 40, 1}},
       {{"Linia", 0, 1, "R1", sMaly, maLeftTop, nullptr, rGora},
        {"NrStrony", 0, 0, "R2", sMaly},
        {"LiczbaStron", 1, 1, "R2", sMaly, maRightBottom}}},
  };
}

std::vector<TPasmo> HarmonogramZmianCen() {
  // Lp, name, code, CKU, the current purchase and retail price, the new
  // purchase price, the four new sale prices, margin, rebate and markup,
  // each column after the first behind a rule column of its own.
  const TKolumna Tresc[] = {{80, 4},  {350, 20}, {150, 9}, {110, 6}, {120, 8}, {120, 8}, {120, 8},
                            {120, 8}, {120, 8},  {120, 8}, {120, 8}, {100, 7}, {100, 7}, {100, 7}};
  std::vector<TKolumna> Linia;
  for (const TKolumna& K : Tresc) {
    if (!Linia.empty()) Linia.push_back({RamkaGr, 1});
    Linia.push_back(K);
  }
  const int Ostatnia = static_cast<int>(Linia.size()) - 1;
  struct TKol {
    const char* Pole;
    const char* Naglowek;
    TMAlignment Wyr;
  };
  const TKol Kolumny[] = {{"LP", "Lp.", maRightBottom},       {"Nazwa", "Nazwa", maLeftTop},
                          {"Kod", "Kod", maLeftTop},          {"CKU", "CKU", maLeftTop},
                          {"AktCZak", "Akt. c. zak.", maRightBottom}, {"AktCDet", "Akt. c. det.", maRightBottom},
                          {"CZak", "C. zakupu", maRightBottom},       {"CDet", "C. detal.", maRightBottom},
                          {"CHurt", "C. hurtowa", maRightBottom},     {"CDod", "C. dodatk.", maRightBottom},
                          {"CNoc", "C. nocna", maRightBottom},        {"MDet", "Marża det.", maRightBottom},
                          {"RHurt", "Rabat hurt.", maRightBottom},    {"NNoc", "Narzut noc.", maRightBottom}};
  std::vector<TPole> Pola;
  // The head between its rules above and below.
  Pola.push_back({nullptr, 0, Ostatnia, "_N_Ramka1:_N_Ramka2", sGruby, maLeftTop, nullptr, rGora | rDol});
  for (int K = 0; K < 14; ++K) {
    const TKol& C = Kolumny[K];
    const int Kol = 2 * K;
    if (K) {
      Pola.push_back({nullptr, Kol - 1, Kol - 1, "_N_Ramka1:_N_Ramka2", sGruby, maLeftTop, nullptr, rLewa});
      Pola.push_back({nullptr, Kol - 1, Kol - 1, "_1_Rekord:_2_Rekord", sZwykly, maLeftTop, nullptr, rLewa});
    }
    Pola.push_back({nullptr, Kol, Kol, "_N_Naglowek1:_N_Naglowek2", sGruby, maCenter, C.Naglowek});
    // The grey of every other line lies under the line's text, which one
    // field over both line rows holds.
    Pola.push_back({nullptr, Kol, Kol, "_2_Rekord", sZwykly, maLeftTop, nullptr, rBrak, true});
    Pola.push_back({C.Pole, Kol, Kol, "_1_Rekord:_2_Rekord", sZwykly, C.Wyr});
  }
  Pola.push_back({"BrakRekordow", 0, Ostatnia, "_B_BrakRekordow", sZwykly, maCenter, "Brak towarów w harmonogramie"});
  Pola.push_back({nullptr, 0, Ostatnia, "_K_KoniecStrony", sMaly, maLeftTop, nullptr, rGora});
  return {
      PasmoFirmy("BNaglowek"),
      {"BOpis",
       {{450, 30}, {525, 34}, {450, 30}, {525, 35}},
       {{"RowTytul", 80, 2},
        {"RowNazwa", 45, 1},
        {"RowRodzaj", 45, 1},
        {"RowJZM", 45, 1},
        {"RowProm", 45, 1},
        {"RowProm2", 45, 1},
        {"RowBlokady", 45, 1},
        {"RowSklepy", 45, 1},
        {"RowOdstep", 30, 1}},
       {{nullptr, 0, 3, "RowTytul", sDuzy, maCenter, "HARMONOGRAM ZMIAN CEN"},
        {nullptr, 0, 0, "RowNazwa", sGruby, maLeftTop, "Nazwa wpisu:"},
        {"Nazwa", 1, 3, "RowNazwa"},
        {nullptr, 0, 0, "RowRodzaj", sGruby, maLeftTop, "Rodzaj wpisu:"},
        {"RodzajWpisu", 1, 3, "RowRodzaj"},
        {nullptr, 0, 0, "RowJZM", sGruby, maLeftTop, "Zmiana cen od:"},
        {"DataICzas", 1, 3, "RowJZM"},
        {nullptr, 0, 0, "RowProm", sGruby, maLeftTop, "Okres promocji:"},
        {"PromocjaOd", 1, 1, "RowProm"},
        {nullptr, 2, 2, "RowProm", sGruby, maRightBottom, "do:"},
        {"PromocjaDo", 3, 3, "RowProm"},
        {"NPromocjaOd", 0, 0, "RowProm2", sGruby, maLeftTop, "Okres promocji cen sprz.:"},
        {"PromocjaOd2", 1, 1, "RowProm2"},
        {nullptr, 2, 2, "RowProm2", sGruby, maRightBottom, "do:"},
        {"PromocjaDo2", 3, 3, "RowProm2"},
        {"NBlokady", 0, 0, "RowBlokady", sGruby, maLeftTop, "Zakłada blokady cen:"},
        {"BlokadyCen", 1, 1, "RowBlokady"},
        {"NWpis", 2, 2, "RowBlokady", sGruby, maLeftTop, "Wpis dla:"},
        {"Wpis", 3, 3, "RowBlokady"},
        {nullptr, 0, 0, "RowSklepy", sGruby, maLeftTop, "Sklepy:"},
        {"Sklepy", 1, 3, "RowSklepy"}}},
      {"BLinia",
       Linia,
       {{"_N_Ramka1", RamkaGr, 1},
        {"_N_Naglowek1", 45, 1},
        {"_N_Naglowek2", 45, 1},
        {"_N_Ramka2", RamkaGr, 1},
        {"_1_Rekord", 42, 1},
        {"_2_Rekord", 42, 1},
        {"_B_BrakRekordow", 42, 1},
        {"_K_KoniecStrony", RamkaGr, 0}},
       Pola},
      {"BStopka",
       Polowy,
       {{"R1", RamkaGr, 1}, {"ROdstep", 17, 0}, {"R2", 40, 1}},
       {{nullptr, 0, 1, "R1", sMaly, maLeftTop, nullptr, rGora},
        {nullptr, 0, 0, "R2", sMaly, maLeftTop, "Harmonogram zmian cen"},
        {"Strona", 1, 1, "R2", sMaly, maRightBottom}}},
  };
}

void Projekt(const std::string& plik, const std::vector<TPasmo>& pasma) {
  ForceDirectories(ExtractFilePath(plik));
  // Written afresh beside the shipped one, so that a band the generator no
  // longer makes does not linger, then put in its place whole: a failed run
  // leaves the old template as it was.
  const std::string nowy = plik + ".nowy";
  DeleteFile(nowy);
  {
    TMPrintProject P;
    P.SetPath(nowy);
    for (const TPasmo& B : pasma) Zapisz(P, B);
  }
  if (!RenameFileReplacing(nowy, plik)) throw std::runtime_error("cannot replace " + plik);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <programs folder>\n", argv[0]);
    return 2;
  }
  try {
    const std::string Folder = argv[1];
    Projekt(Folder + PathDelim + "Raporty" + PathDelim + "RZobNal.d5e", WydrukWykazu());
    Projekt(Folder + PathDelim + "Dokumenty" + PathDelim + "HarmZmC.d5e", HarmonogramZmianCen());
  } catch (const std::exception& E) {
    std::fprintf(stderr, "%s\n", E.what());
    return 1;
  }
  return 0;
}
