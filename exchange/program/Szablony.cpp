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

// Widths in tenths of a millimetre and characters of the condensed text
// mode. A band the printout stretches over the page's width (Szerokosc
// across the page's print area) keeps empty margin columns at both sides;
// a band placed as it is (the schedule's firm, description and foot) is
// only as wide as the text between those margins, and the page centres it.
// Either way nothing comes nearer than about 10 mm to the sheet's edges
// with the printers' usual 1 % dead margins: most printers print nothing
// in the outer few millimetres.
constexpr int Szerokosc = 2050, Margines = 82, Tresc = Szerokosc - 2 * Margines;
constexpr int TrescNaStronie = 1892;
// Above and below: the firm opens the first page and the foot closes every
// page with the rest of the 10 mm beside the 1 % dead margins (3 mm of a
// sheet's height).
constexpr int MarginesPionowy = 75;

struct TKolumna {
  int Szerokosc, Tekstowa;
};

struct TWiersz {
  const char* Nazwa;
  int Wysokosc, Tekstowa;
};

enum TStyl { sZwykly, sGruby, sDuzy, sMaly, sTabela, sTabelaGruby };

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
  // A text the printout fills in breaks into more lines, its rows growing
  // with it, rather than lose what does not fit its width.
  bool Lamany = false;
};

struct TPasmo {
  const char* Nazwa;
  std::vector<TKolumna> Kolumny;
  std::vector<TWiersz> Wiersze;
  std::vector<TPole> Pola;
};

// Texts keep half an "x" from the side rules and a tenth of a line from the
// rules above and below them.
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
  S->SetMargin(0, 0.5);
  S->SetMargin(2, 0.5);
  S->SetMargin(1, 0.1);
  S->SetMargin(3, 0.1);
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
  // 6 points: fourteen columns, each as wide as its widest value, across
  // a portrait page.
  DodajStyl(B, "STabela", -8, 0);
  DodajStyl(B, "STabelaGruby", -8, fsBold);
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
    if (P.Lamany) {
      F->SetAutoBreak(true);
      F->SetAdjustRows(true);
    }
  }
  B.StoreDefaultColumnWidths();
  projekt.WriteBand(&B, pasmo.Nazwa);
}

// The engine fills a framed side's whole edge column or row, so every rule
// has a thin column or row of its own (0.3 mm, one character).
constexpr int RamkaGr = 3;

// Columns of a stretched band: the given ones, Tresc wide together, between
// the margin columns.
std::vector<TKolumna> ZMarginesami(std::vector<TKolumna> kolumny) {
  kolumny.insert(kolumny.begin(), {Margines, 0});
  kolumny.push_back({Margines, 0});
  return kolumny;
}

// Two halves of the text's width, between the margins when stretched.
std::vector<TKolumna> Polowy(bool rozciagane) {
  const int Cala = rozciagane ? Tresc : TrescNaStronie;
  const std::vector<TKolumna> K{{Cala / 2, 64}, {Cala - Cala / 2, 65}};
  return rozciagane ? ZMarginesami(K) : K;
}

// The own firm over the page, closed by a rule: both printouts open with it,
// the list's stretched, the schedule's as it is.
TPasmo PasmoFirmy(const char* nazwa, bool rozciagane) {
  const int M = rozciagane ? 1 : 0;
  return {nazwa,
          Polowy(rozciagane),
          {{"RMargines", MarginesPionowy, 0},
           {"R1", 60, 1},
           {"R2", 45, 1},
           {"R3", 45, 1},
           {"R4", 45, 1},
           {"R5", 27, 0},
           {"R6", RamkaGr, 1}},
          {{"Nazwa", M, M + 1, "R1", sDuzy, maLeftTop, nullptr, rBrak, false, true},
           {"Adres", M, M + 1, "R2", sZwykly, maLeftTop, nullptr, rBrak, false, true},
           {"NIP", M, M, "R3", sZwykly, maLeftTop, nullptr, rBrak, false, true},
           {"Tel", M + 1, M + 1, "R3", sZwykly, maRightBottom, nullptr, rBrak, false, true},
           {"BankKonto", M, M + 1, "R4", sZwykly, maLeftTop, nullptr, rBrak, false, true},
           {nullptr, M, M + 1, "R6", sMaly, maLeftTop, nullptr, rGora}}};
}

// The page's foot under a rule: a text at the left, another at the right.
TPasmo PasmoStopki(const char* nazwa, bool rozciagane, TPole lewe, TPole prawe) {
  const int M = rozciagane ? 1 : 0;
  lewe.Od = lewe.Do = M;
  prawe.Od = prawe.Do = M + 1;
  return {nazwa,
          Polowy(rozciagane),
          {{"R1", RamkaGr, 1}, {"ROdstep", 17, 0}, {"R2", 40, 1}, {"RMargines", MarginesPionowy, 0}},
          {{"Linia", M, M + 1, "R1", sMaly, maLeftTop, nullptr, rGora}, lewe, prawe}};
}

std::vector<TPasmo> WydrukWykazu() {
  return {
      PasmoFirmy("Firma", true),
      {"Tytul",
       Polowy(true),
       {{"R1", 30, 1}, {"R2", 70, 1}, {"R3", 45, 1}, {"R4", 45, 1}, {"R5", 30, 1}},
       {{"Tytul", 1, 2, "R2", sDuzy, maCenter, nullptr, rBrak, false, true},
        {"Data", 1, 2, "R3", sZwykly, maCenter, nullptr, rBrak, false, true},
        {"ParNazwa", 1, 1, "R4", sGruby, maRightBottom, nullptr, rBrak, false, true},
        {"ParWartosc", 2, 2, "R4", sZwykly, maLeftTop, nullptr, rBrak, false, true}}},
      PasmoStopki("Strona", true, {"NrStrony", 0, 0, "R2", sMaly},
                  {"LiczbaStron", 0, 0, "R2", sMaly, maRightBottom}),
  };
}

std::vector<TPasmo> HarmonogramZmianCen() {
  // Lp, name, code, CKU, the current purchase and retail price, the new
  // purchase price, the four new sale prices, margin, rebate and markup,
  // each column after the first behind a rule column of its own. A column
  // holds its widest value on one line in 6 points: a number of 4 digits,
  // a code of 13 and a CKU as long, a price of 9999999,99, a rate of
  // -9999,99; the name takes what is left and breaks into lines, and so does
  // a longer value rather than lose digits. The heads take two lines. In the
  // text mode's 129 characters a price has eight.
  struct TKol {
    const char* Pole;
    const char* Naglowek;
    TMAlignment Wyr;
    TKolumna Szer;
  };
  const TKol Kolumny[] = {{"LP", "Lp.", maRightBottom, {64, 3}},
                          {"Nazwa", "Nazwa", maLeftTop, {0, 16}},
                          {"Kod", "Kod", maLeftTop, {178, 13}},
                          {"CKU", "CKU", maLeftTop, {178, 10}},
                          {"AktCZak", "Akt. c.\nzak.", maRightBottom, {132, 8}},
                          {"AktCDet", "Akt. c.\ndet.", maRightBottom, {132, 8}},
                          {"CZak", "C.\nzakupu", maRightBottom, {132, 8}},
                          {"CDet", "C.\ndetal.", maRightBottom, {132, 8}},
                          {"CHurt", "C.\nhurtowa", maRightBottom, {132, 8}},
                          {"CDod", "C.\ndodatk.", maRightBottom, {132, 8}},
                          {"CNoc", "C.\nnocna", maRightBottom, {132, 8}},
                          {"MDet", "Marża\ndet.", maRightBottom, {102, 6}},
                          {"RHurt", "Rabat\nhurt.", maRightBottom, {102, 6}},
                          {"NNoc", "Narzut\nnoc.", maRightBottom, {102, 6}}};
  constexpr int Ile = sizeof(Kolumny) / sizeof(Kolumny[0]);
  // The name takes the rest of the text's width.
  int Reszta = Tresc - (Ile - 1) * RamkaGr;
  for (const TKol& K : Kolumny) Reszta -= K.Szer.Szerokosc;
  std::vector<TKolumna> Linia;
  for (const TKol& K : Kolumny) {
    if (!Linia.empty()) Linia.push_back({RamkaGr, 1});
    Linia.push_back({K.Szer.Szerokosc ? K.Szer.Szerokosc : Reszta, K.Szer.Tekstowa});
  }
  Linia = ZMarginesami(Linia);
  const int Pierwsza = 1, Ostatnia = static_cast<int>(Linia.size()) - 2;
  std::vector<TPole> Pola;
  // The head between its rules above and below.
  // The head opens every page: its first row keeps the page's top margin
  // on the pages after the first, the rules run in the rows around its
  // text.
  Pola.push_back(
      {nullptr, Pierwsza, Ostatnia, "_N_Naglowek1:_N_Ramka2", sTabelaGruby, maLeftTop, nullptr, rGora | rDol});
  for (int K = 0; K < Ile; ++K) {
    const TKol& C = Kolumny[K];
    const int Kol = Pierwsza + 2 * K;
    if (K) {
      Pola.push_back({nullptr, Kol - 1, Kol - 1, "_N_Naglowek1:_N_Ramka2", sTabelaGruby, maLeftTop, nullptr, rLewa});
      Pola.push_back({nullptr, Kol - 1, Kol - 1, "_1_Rekord:_2_Rekord", sTabela, maLeftTop, nullptr, rLewa});
    }
    Pola.push_back({nullptr, Kol, Kol, "_N_Naglowek2", sTabelaGruby, maCenter, C.Naglowek});
    // The grey of every other line lies under the line's text, which one
    // field over both line rows holds.
    Pola.push_back({nullptr, Kol, Kol, "_2_Rekord", sTabela, maLeftTop, nullptr, rBrak, true});
    Pola.push_back({C.Pole, Kol, Kol, "_1_Rekord:_2_Rekord", sTabela, C.Wyr, nullptr, rBrak, false, true});
  }
  Pola.push_back({"BrakRekordow", Pierwsza, Ostatnia, "_B_BrakRekordow", sTabela, maCenter,
                  "Brak towarów w harmonogramie"});
  Pola.push_back({nullptr, Pierwsza, Ostatnia, "_K_KoniecStrony", sMaly, maLeftTop, nullptr, rGora});
  const int Cwierc = TrescNaStronie / 4;
  return {
      PasmoFirmy("BNaglowek", false),
      {"BOpis",
       {{Cwierc - 60, 30}, {Cwierc + 60, 34}, {Cwierc - 60, 30}, {TrescNaStronie - 3 * Cwierc + 60, 35}},
       {{"RowTytul", 80, 2},
        {"RowNazwa", 45, 1},
        {"RowRodzaj", 45, 1},
        {"RowJZM", 45, 1},
        {"RowProm", 45, 1},
        {"RowProm2", 45, 1},
        {"RowBlokady", 45, 1},
        {"RowSklepy", 45, 1}},
       {{nullptr, 0, 3, "RowTytul", sDuzy, maCenter, "HARMONOGRAM ZMIAN CEN"},
        {nullptr, 0, 0, "RowNazwa", sGruby, maLeftTop, "Nazwa wpisu:"},
        {"Nazwa", 1, 3, "RowNazwa", sZwykly, maLeftTop, nullptr, rBrak, false, true},
        {nullptr, 0, 0, "RowRodzaj", sGruby, maLeftTop, "Rodzaj wpisu:"},
        {"RodzajWpisu", 1, 3, "RowRodzaj", sZwykly, maLeftTop, nullptr, rBrak, false, true},
        {nullptr, 0, 0, "RowJZM", sGruby, maLeftTop, "Zmiana cen od:"},
        {"DataICzas", 1, 3, "RowJZM", sZwykly, maLeftTop, nullptr, rBrak, false, true},
        {nullptr, 0, 0, "RowProm", sGruby, maLeftTop, "Okres promocji:"},
        {"PromocjaOd", 1, 1, "RowProm", sZwykly, maLeftTop, nullptr, rBrak, false, true},
        {nullptr, 2, 2, "RowProm", sGruby, maRightBottom, "do:"},
        {"PromocjaDo", 3, 3, "RowProm", sZwykly, maLeftTop, nullptr, rBrak, false, true},
        {"NPromocjaOd", 0, 0, "RowProm2", sGruby, maLeftTop, "Okres promocji cen sprz.:", rBrak, false, true},
        {"PromocjaOd2", 1, 1, "RowProm2", sZwykly, maLeftTop, nullptr, rBrak, false, true},
        {nullptr, 2, 2, "RowProm2", sGruby, maRightBottom, "do:"},
        {"PromocjaDo2", 3, 3, "RowProm2", sZwykly, maLeftTop, nullptr, rBrak, false, true},
        {"NBlokady", 0, 0, "RowBlokady", sGruby, maLeftTop, "Zakłada blokady cen:", rBrak, false, true},
        {"BlokadyCen", 1, 1, "RowBlokady", sZwykly, maLeftTop, nullptr, rBrak, false, true},
        {"NWpis", 2, 2, "RowBlokady", sGruby, maLeftTop, "Wpis dla:", rBrak, false, true},
        {"Wpis", 3, 3, "RowBlokady", sZwykly, maLeftTop, nullptr, rBrak, false, true},
        {nullptr, 0, 0, "RowSklepy", sGruby, maLeftTop, "Sklepy:"},
        {"Sklepy", 1, 3, "RowSklepy", sZwykly, maLeftTop, nullptr, rBrak, false, true}}},
      {"BLinia",
       Linia,
       {{"_N_Ramka1", MarginesPionowy, 0},
        {"_N_Naglowek1", RamkaGr, 1},
        {"_N_Naglowek2", 60, 2},
        {"_N_Ramka2", RamkaGr, 1},
        {"_1_Rekord", 34, 1},
        {"_2_Rekord", 34, 1},
        {"_B_BrakRekordow", 34, 1},
        {"_K_KoniecStrony", RamkaGr, 0}},
       Pola},
      PasmoStopki("BStopka", false, {nullptr, 0, 0, "R2", sMaly, maLeftTop, "Harmonogram zmian cen"},
                  {"Strona", 0, 0, "R2", sMaly, maRightBottom}),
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
