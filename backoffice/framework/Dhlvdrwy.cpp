/*
 * Prints or exports a table whose columns and cell values come from callbacks.
 * DrukujLubEksportujTabele builds a TDmHLVWydrukTabeli, hands it the callbacks and lets
 * PrzygotujKolumny fix the columns. Then, by tryb, it prints (0), writes a spreadsheet XML file
 * and opens it (1), writes a tab-separated text file the user names (2), or writes one to the
 * temporary folder and opens it in the office spreadsheet (3). Printing builds the table band from
 * the columns, reads the firm, title and page bands from a template, and fills fields record by
 * record in the band handlers. Every path reads a row by calling OnUstawWiersz(R) and then
 * OnWartoscKomorki for each cell, so those two callbacks share the current row.
 */
#include "backoffice/framework/Dhlvdrwy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvkolt.h"
#include "backoffice/framework/Uhlvusur.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/core/Ucstfile.h"
#include "library/print/Mprinter.h"
#include "library/print/Mprnband.h"
#include "library/print/Mprndoc.h"
#include "library/print/Mprnproj.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

namespace {

// The printout's margins beside the printer's dead ones, which are no more
// than 1 % of the sheet: most printers print nothing in the outer few
// millimetres. The sides in per cent of the page's width (the shipped
// template's bands keep the same), the top of a later page in tenths of a
// millimetre.
constexpr int MarginesBoczny = 4, MarginesGorny = 75;

// Trimmed title, with " / " and the trimmed subtitle only when the subtitle is not blank. For
// example, "Stany " and " Magazyn 1" give "Stany / Magazyn 1", while a blank subtitle gives just
// "Stany".
std::string Tytul(const std::string& tytul, const std::string& podtytul) {
  std::string T = Trim(tytul);
  if (!Trim(podtytul).empty()) T += " / " + Trim(podtytul);
  return T;
}

// The temporary file's stamp has one-second resolution: a second export in
// the same second gets its own name instead of replacing the first file.
std::string PlikTymczasowy(const std::string& Rozszerzenie) {
  // Uses the system temporary folder, falls back to the program's binaries folder, and raises when
  // neither is known.
  std::string Folder = Trim(TxTools::TempDirectory());
  if (Folder.empty()) Folder = Trim(THLVBazaDanych::WczytajSciezkeDoBinariow());
  if (Folder.empty()) throw Exception("Nie można ustalić katalogu dla pliku tymczasowego");
  if (Folder.back() != PathDelim) Folder += PathDelim;
  // The first 14 characters of the compressed date and time form the stamp. If
  // WykazHLV_<stamp>.txt exists, the loop tries _2, _3 and so on until a name is free.
  const std::string Stempel = TdtTools(Now()).ToString(fmtDateTimeCompressed).substr(0, 14);
  std::string Plik = Folder + "WykazHLV_" + Stempel + Rozszerzenie;
  for (int N = 2; FileExists(Plik); ++N)
    Plik = Folder + "WykazHLV_" + Stempel + "_" + std::to_string(N) + Rozszerzenie;
  return Plik;
}

std::string PlikUzytkownika() {
  TSaveDialog D(nullptr);
  D.DefaultExt = "txt";
  D.Filter = "Pliki tekstowe (*.TXT)|*.txt|Wszystkie pliki (*.*)|*.*";
  D.Title = "Podaj nazwę pliku";
  D.Options = ofOverwritePrompt | ofHideReadOnly | ofPathMustExist;
  D.FileName = "";
  // A cancelled dialog or a blank name stops the export through Abort, before any file is written.
  if (!D.Execute() || Trim(D.FileName).empty()) Abort();
  return Trim(D.FileName);
}

// The file is complete and closed before another program opens it (the
// given one, else the desktop's handler for it); the path goes as one
// argument, whatever blanks it has.
void OtworzPlik(const std::string& Plik, const std::string& Program = "xdg-open") {
  TChildProcess P;
  // The program and the file go as separate arguments, so no quoting is needed. On failure the
  // message gives the saved path, so the file can still be found; the function returns either way.
  if (P.Start(std::vector<std::string>{Program, Plik}, "")) return;
  Application->MessageBox("Nie można otworzyć pliku w arkuszu kalkulacyjnym.\r\nPlik zapisano:\r\n" + Plik,
                          "Eksport listy", MB_OK | MB_ICONINFORMATION);
}

// The office suite's spreadsheet program: the machine-wide setting when it
// names a program, else the one the user points to, which is stored there.
// What a Windows name ending ".exe" says, a file the user may run says here.
std::string ZnajdzArkuszOpenOffice() {
  // The setting is read under the program's key in the machine-wide hive.
  const std::string Klucz = HLVKluczRejestru + "\\OpenOffice";
  std::string Sciezka;
  {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    if (R.OpenKeyReadOnly(Klucz)) R.TryReadString("Sciezka", Sciezka);
  }
  Sciezka = Trim(Sciezka);
  // A stored path that is no longer an executable file counts as missing, and the user is asked
  // again.
  if (IsExecutableFile(Sciezka)) return Sciezka;
  Application->MessageBox("Nie znaleziono arkusza kalkulacyjnego OpenOffice!", "Nie można wyeksportować",
                          MB_OK | MB_ICONWARNING);
  TOpenDialog GdzieOODlg(nullptr);
  GdzieOODlg.Filter = "Pliki wykonywalne|*";
  GdzieOODlg.Title = "Wskaż arkusz kalkulacyjny OpenOffice";
  GdzieOODlg.Options = ofHideReadOnly | ofFileMustExist;
  // Repeats until an executable file is chosen and confirmed; cancelling the dialog aborts the
  // whole export.
  for (;;) {
    if (!GdzieOODlg.Execute()) Abort();
    Sciezka = Trim(GdzieOODlg.FileName);
    if (IsExecutableFile(Sciezka) &&
        Application->MessageBox("Wybrano:\r\n " + Sciezka + "\r\nZaakceptować ?", "Lokalizacja OpenOffice",
                                MB_YESNO | MB_ICONQUESTION) == IDYES)
      break;
  }
  // The write happens only after a path was picked by hand, so a valid stored setting is never
  // rewritten.
  THLVBazaDanych::TestPrzedZapisemLocalMachine(true);
  TRegistry R;
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  R.OpenKey(Klucz, true);  // a key not opened makes the write raise
  R.DeleteValue("Sciezka");
  R.WriteString("Sciezka", Sciezka);
  return Sciezka;
}

// The callback fills all four outputs, and the column's kind picks which one becomes the text: the
// integer for whole numbers, VAT rates and the integer as a rate, the number formatted with three
// decimals as a quantity or as an amount, and the date for the date and time kinds. Text and any
// other kind keep the callback's text as it is.
std::string TekstKomorkiZ(THLVDaneKolumnyTabeli* dane, const THLVWartoscKomorki& wartoscKomorki, bool doPliku) {
  std::string Tekst;
  int Calkowita = 0;
  long double Liczba = 0;
  TDateTime Data = 0;
  wartoscKomorki(dane, Tekst, Calkowita, Liczba, Data);
  switch (dane->Rodzaj) {
    case rdkCalkowita: Tekst = std::to_string(Calkowita); break;
    case rdkStawkaVat: Tekst = StawkaVatNaTekst(short(Calkowita), true); break;
    case rdkIlosc: Tekst = IloscNaTekst(3, true, Liczba); break;
    case rdkKwota: Tekst = KwotaNaTekst(true, Liczba); break;
    case rdkData: Tekst = TdtTools(Data).ToString(fmt4YDate); break;
    case rdkCzas: Tekst = TdtTools(Data).ToString(fmtTime); break;
    case rdkDataICzas: Tekst = TdtTools(Data).ToString(fmt4YDateTime); break;
    default: break;
  }
  if (!doPliku) return Tekst;
  // For files, only quantities and amounts get a comma as decimal separator. Tabs and line breaks
  // become blanks, so a cell can never split the tab-separated line or start a new row.
  if (dane->Rodzaj == rdkIlosc || dane->Rodzaj == rdkKwota)
    for (char& Z : Tekst)
      if (Z == FormatSettings.DecimalSeparator) Z = ',';
  for (char& Z : Tekst)
    if (Z == '\t' || Z == '\r' || Z == '\n') Z = ' ';
  return Tekst;
}

// The text is split into lines so multi-line titles and cells print as several lines of the field.
void UstawLinie(TMPrintField* Pole, const std::string& Tekst) {
  TStringList L;
  L.SetText(Tekst);
  Pole->SetLines(&L);
}

// A field of the template: skipped when the band lacks it and it is optional.
void UstawPole(TMPrintBand* Pasmo, const std::string& Nazwa, const std::string& Tekst, bool Wymagane) {
  // A required field is looked up by FieldByName. An optional one uses FindField, which may give
  // null, and is then skipped.
  TMPrintField* Pole = Wymagane ? Pasmo->FieldByName(Nazwa) : Pasmo->FindField(Nazwa);
  if (Pole) UstawLinie(Pole, Tekst);
}

// 1 aligns right and bottom, 2 centres, and any other value aligns left and top.
TMAlignment Wyrownanie(uint8_t W) {
  return W == 1 ? maRightBottom : W == 2 ? maCenter : maLeftTop;
}

// The band is created with the given owner, which the constructor sets to the data module itself.
TMPrintBand* NowePasmo(TComponent* Wlasciciel, const char* Nazwa) {
  auto* P = new TMPrintBand(Wlasciciel);
  P->SetName(Nazwa);
  return P;
}

// The workbook the spreadsheet program opens: one sheet, its cells by
// address, written as the spreadsheet's XML format in UTF-8.
class TArkusz {
 public:
  // One cell: Typ decides whether the XML says Number or String for it.
  struct TKomorka {
    enum { Tekst, Liczba } Typ = Tekst;
    std::string Wartosc;  // CP1250 text, or the number in the file's form
    bool Gruba = false;
  };
  // Names the spreadsheet refuses: empty, over 31 characters, or with a
  // character it reserves.
  bool UstawNazwe(const std::string& Nazwa) {
    if (Nazwa.empty() || Nazwa.size() > 31 || Nazwa.find_first_of("[]:*?/\\") != std::string::npos) return false;
    FNazwa = Nazwa;
    return true;
  }
  // Column 0 is the sheet's column A, row 1 its first row.
  void Wstaw(int Kolumna, int Wiersz, const TKomorka& K) { FKomorki[{Wiersz, Kolumna}] = K; }
  // Each row and cell is written with an explicit ss:Index, so empty rows and columns are skipped
  // rather than written. Wiersz 0 means no row is open, so rows must start at 1. For example, the
  // cell at column 1, row 2 becomes Row Index 2, Cell Index 2, which is B2.
  std::string Xml() const {
    std::string X =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<?mso-application progid=\"Excel.Sheet\"?>\r\n"
        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
        "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\r\n"
        "<Styles><Style ss:ID=\"Naglowek\"><Font ss:Bold=\"1\"/></Style></Styles>\r\n"
        "<Worksheet ss:Name=\"" + Tekst(FNazwa) + "\"><Table>\r\n";
    int Wiersz = 0;
    for (const auto& [Adres, K] : FKomorki) {
      if (Adres.first != Wiersz) {
        if (Wiersz) X += "</Row>\r\n";
        Wiersz = Adres.first;
        X += "<Row ss:Index=\"" + std::to_string(Wiersz) + "\">";
      }
      X += "<Cell ss:Index=\"" + std::to_string(Adres.second + 1) + "\"" +
           (K.Gruba ? " ss:StyleID=\"Naglowek\"" : "") + "><Data ss:Type=\"" +
           (K.Typ == TKomorka::Liczba ? "Number" : "String") + "\">" + Tekst(K.Wartosc) + "</Data></Cell>";
    }
    if (Wiersz) X += "</Row>\r\n";
    return X + "</Table></Worksheet>\r\n</Workbook>\r\n";
  }

 private:
  // Escapes the XML specials and writes tab, CR and LF as character references, then converts to
  // UTF-8. The entities are plain ASCII, so converting after escaping keeps them intact.
  static std::string Tekst(const std::string& T) {
    std::string W;
    for (char Z : T) switch (Z) {
        case '&': W += "&amp;"; break;
        case '<': W += "&lt;"; break;
        case '>': W += "&gt;"; break;
        case '"': W += "&quot;"; break;
        case '\t': W += "&#9;"; break;
        case '\r': W += "&#13;"; break;
        case '\n': W += "&#10;"; break;
        default:
          if (static_cast<unsigned char>(Z) >= 32) W += Z;  // other control characters are not XML
      }
    return Cp1250ToUtf8(W);
  }
  // Used when UstawNazwe rejects the title.
  std::string FNazwa = "Arkusz_0";
  std::map<std::pair<int, int>, TKomorka> FKomorki;
};

}  // namespace

// For example, street "ul. A 1", code "00-001" and town "B" give "ul. A 1, 00-001 B". A blank
// street gives the code and town alone, and a blank code and town give the street alone.
std::string AdresFirmyDoWydruku(const std::string& ulica, const std::string& kod, const std::string& miasto) {
  const std::string Miejscowosc = Trim(Trim(kod) + " " + Trim(miasto));
  if (Trim(ulica).empty()) return Miejscowosc;
  return Miejscowosc.empty() ? Trim(ulica) : Trim(ulica) + ", " + Miejscowosc;
}

// A blank value gives an empty string, so a label such as "NIP: " is never printed on its own.
std::string OpisanaWartosc(const std::string& opis, const std::string& wartosc) {
  return Trim(wartosc).empty() ? "" : opis + Trim(wartosc);
}

std::string TekstKomorkiEksportu(THLVDaneKolumnyTabeli* dane, const THLVWartoscKomorki& wartoscKomorki) {
  return TekstKomorkiZ(dane, wartoscKomorki, true);
}

// A negative row count is taken as zero.
TDmHLVWydrukTabeli::TDmHLVWydrukTabeli(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy,
                                       const std::string& tytul, const std::string& podtytul,
                                       const std::string& klucz_, uint8_t tryb, int iloscWierszy)
    : TDmHLVWDBase(klucz, owner),
      Wykazy(wykazy),
      Pula(std::make_unique<THLVListaDanychKolumnyTabeli>()),
      Kolumny(std::make_unique<THLVListaKolumnTabeli>()),
      KolumnyPrzygotowane(std::make_unique<THLVListaKolumnTabeli>()),
      Tytul(tytul),
      Podtytul(podtytul),
      Klucz(klucz_),
      Tryb(tryb),
      IloscWierszy(std::max(iloscWierszy, 0)) {
  // The four bands are made in code; the firm, title and page bands get their layout from the
  // template only when printing. The handlers bound here fill their fields during layout.
  BFirma = NowePasmo(this, "BFirma");
  BTytul = NowePasmo(this, "BTytul");
  BStrona = NowePasmo(this, "BStrona");
  BTabela = NowePasmo(this, "BTabela");
  using namespace std::placeholders;
  BFirma->OnPlacement = std::bind(&TDmHLVWydrukTabeli::BFirmaPlacement, this, _1, _2, _3);
  BTytul->OnPlacement = std::bind(&TDmHLVWydrukTabeli::BTytulPlacement, this, _1, _2, _3);
  BTabela->OnPlacement = std::bind(&TDmHLVWydrukTabeli::BTabelaPlacement, this, _1, _2, _3);
  BStrona->OnModification = std::bind(&TDmHLVWydrukTabeli::BStronaModification, this, _1, _2, _3);

  // The table band as stored: its edges, rows and styles, the grey
  // background of every other line and the frames around the headings and
  // under the last line of a page; the columns come with each printout.
  TMPrintBand* B = BTabela;
  B->SetTextCondensed(true);
  // The two narrow edge columns frame the table; ZbudujPasmoTabeli inserts the data columns and
  // separators between them.
  for (const char* N : {"ICPoczatek", "ICKoniec"}) {
    TMPrintColumn* K = B->Columns()->Add();
    K->SetName(N);
    K->SetWidth(4);
    K->SetTextWidth(1);
  }
  const struct {
    const char* Nazwa;
    int Wysokosc, Tekstowa;
  } Wiersze[] = {{"RRamka1", 4, 1}, {"RNaglowek", 90, 2}, {"RRamka2", 4, 1},     {"RLinia0", 42, 1},
                 {"RLinia1", 42, 1}, {"RBrakDanych", 42, 1}, {"RRamka3", 3, 1}, {"RSuma", 42, 1}};
  for (const auto& W : Wiersze) {
    TMPrintRow* R = B->Rows()->Add();
    R->SetName(W.Nazwa);
    R->SetHeight(W.Wysokosc);
    R->SetTextHeight(W.Tekstowa);
  }
  const struct {
    const char* Nazwa;
    int Wysokosc;
    bool Gruby;
  } Style[] = {{"SNaglowek", -12, true}, {"SRekord", -11, false}, {"SSumy", -11, true}};
  for (const auto& S : Style) {
    TMPrintStyle* St = B->Styles()->Add();
    St->SetName(S.Nazwa);
    TFont F;
    F.SetName("Arial");
    F.SetHeight(S.Wysokosc);
    F.SetCharset(238);
    St->SetFont(&F);
    St->SetSpacing(1);
    // Half an "x" from the table's edges and the column's neighbours: a
    // tenth ran the last column's numbers into the table's edge.
    for (int I : {0, 2}) St->SetMargin(I, 0.5);
    for (int I : {1, 3}) St->SetMargin(I, 0.1);
    if (S.Gruby) St->SetTextModeStyle(fsBold);
  }
  TMPrintColumn* Pierwsza = B->ColumnByName("ICPoczatek");
  TMPrintColumn* Ostatnia = B->ColumnByName("ICKoniec");
  auto Pole = [&](const char* Nazwa, const char* Od, const char* Do, const char* Styl) {
    TMPrintField* P = B->Fields()->Add();
    P->SetName(Nazwa);
    P->SetColBegin(Pierwsza);
    P->SetColEnd(Ostatnia);
    P->SetRowBegin(B->RowByName(Od));
    P->SetRowEnd(B->RowByName(Do));
    P->SetStyle(B->StyleByName(Styl));
    return P;
  };
  // The background field spans the whole width on RLinia1 only, so only every second record is
  // shaded.
  TMPrintField* Tlo = Pole("I_Tlo", "RLinia1", "RLinia1", "SRekord");
  Tlo->SetBackground(true);
  Tlo->SetBackgroundColor(TColor(14737632));
  Tlo->SetAlignmentV(maCenter);
  // The heading frame spans RRamka1 to RRamka2 with all four sides drawn.
  TMPrintField* Ramka = Pole("I_RamkaNaglowka", "RRamka1", "RRamka2", "SNaglowek");
  for (int I = 0; I < 4; ++I) {
    Ramka->SetFrame(I, 1);
    Ramka->SetTextFrame(I, 2);
  }
  TMPrintField* Koniec = Pole("I_RamkaKoniecStr", "RRamka3", "RRamka3", "SRekord");
  Koniec->SetFrame(3, 1);
  Koniec->SetTextFrame(3, 1);
  B->ReadState();
  OpisWczytany();
}

TDmHLVWydrukTabeli::~TDmHLVWydrukTabeli() = default;

std::string TDmHLVWydrukTabeli::TekstKomorki(THLVDaneKolumnyTabeli* dane, bool doPliku) {
  return TekstKomorkiZ(dane, OnWartoscKomorki, doPliku);
}

// Rebuilds everything from the callbacks for the current tryb. When Przytnij on the prepared
// columns reports failure, the function returns false and the caller aborts. OnPowiazDane is
// optional and sees every data item and every summary of each column.
bool TDmHLVWydrukTabeli::PrzygotujKolumny() {
  Pula->Wyczysc();
  Kolumny->Wyczysc();
  KolumnyPrzygotowane->Wyczysc();
  OnPrzygotujKolumny(Pula.get(), KolumnyPrzygotowane.get(), Tryb);
  if (!KolumnyPrzygotowane->Przytnij(Pula.get())) return false;
  Kolumny->Kopiuj(KolumnyPrzygotowane.get());
  if (OnPowiazDane)
    for (int K = 0; K < Kolumny->Ilosc(); ++K) {
      THLVKolumnaTabeli* Kol = Kolumny->Kolumna(K);
      for (int D = 0; D < Kol->Ilosc(); ++D) OnPowiazDane(Kol->Dane(D));
      if (Kol->Podsumowanie) OnPowiazDane(Kol->Podsumowanie);
    }
  return true;
}

void TDmHLVWydrukTabeli::ZbudujPasmoTabeli() {
  TMPrintBand* B = BTabela;
  TMPrintStyle* SNaglowek = B->StyleByName("SNaglowek");
  TMPrintStyle* SRekord = B->StyleByName("SRekord");
  TMPrintStyle* SSumy = B->StyleByName("SSumy");
  TMPrintRow* RRamka1 = B->RowByName("RRamka1");
  TMPrintRow* RNaglowek = B->RowByName("RNaglowek");
  TMPrintRow* RRamka2 = B->RowByName("RRamka2");
  TMPrintRow* RLinia0 = B->RowByName("RLinia0");
  TMPrintRow* RLinia1 = B->RowByName("RLinia1");
  B->RowByName("RBrakDanych");
  B->RowByName("RRamka3");
  TMPrintRow* RSuma = B->RowByName("RSuma");
  const int N = Kolumny->Ilosc();
  // The band width shrinks by 3 for each column and the text width by 1. For example, with N=3 the
  // width is 1936 and the text width 126; shares of 50, 30 and 20 give widths 968, 580 and 387,
  // and text widths 63, 37 and 25.
  const int Szerokosc = 1945 - 3 * N, Tekstowa = 129 - N;
  int Suma = 0, SumaTekstowa = 0;
  auto NowePole = [&](TMPrintColumn* K, TMPrintRow* Od, TMPrintRow* Do, TMPrintStyle* Styl) {
    TMPrintField* P = B->Fields()->Add();
    P->SetColBegin(K);
    P->SetColEnd(K);
    P->SetRowBegin(Od);
    P->SetRowEnd(Do);
    P->SetStyle(Styl);
    return P;
  };
  for (int I = 0; I < N; ++I) {
    THLVKolumnaTabeli* Kol = Kolumny->Kolumna(I);
    if (I > 0) {
      auto* S = static_cast<TMPrintColumn*>(B->Columns()->Insert(2 * I));
      S->SetActive(true);
      S->SetWidth(3);
      S->SetTextWidth(1);
      // The separator carries only a left frame over the heading rows, which draws the vertical
      // line between headings.
      TMPrintField* P = NowePole(S, RRamka1, RRamka2, SNaglowek);
      P->SetStoreDetails(false);
      P->SetTextFrame(0, 1);
      P->SetFrame(0, 1);
    }
    auto* K = static_cast<TMPrintColumn*>(B->Columns()->Insert(2 * I + 1));
    K->SetActive(true);
    const int Udzial = std::clamp(Kol->Szerokosc, 0, 100);
    // Each width is the column's clamped percentage of the total, capped by what is left, so the
    // sum never exceeds the band.
    const int W = std::min(Udzial * Szerokosc / 100, Szerokosc - Suma);
    const int T = std::min(Udzial * Tekstowa / 100, Tekstowa - SumaTekstowa);
    K->SetWidth(W);
    K->SetTextWidth(T);
    Suma += W;
    SumaTekstowa += T;
    TMPrintField* Naglowek = NowePole(K, RNaglowek, RNaglowek, SNaglowek);
    UstawLinie(Naglowek, Kol->Tytul);
    Naglowek->SetStoreDetails(false);
    Naglowek->SetAlignmentH(maCenter);
    Naglowek->SetAlignmentV(maLeftTop);
    Naglowek->SetAutoBreak(true);
    Naglowek->SetAdjustRows(false);
    for (int D = 0; D < Kol->Ilosc(); ++D) {
      THLVDaneKolumnyTabeli* Dane = Kol->Dane(D);
      // One field per data item, all spanning both alternating rows. Only the last item wraps its
      // text, and the field's address is kept in PoleWydruku for BTabelaPlacement.
      TMPrintField* P = NowePole(K, RLinia0, RLinia1, SRekord);
      P->SetStoreDetails(true);
      P->SetAlignmentH(Wyrownanie(Dane->Wyrownanie));
      P->SetAlignmentV(maLeftTop);
      P->SetAutoBreak(D == Kol->Ilosc() - 1);
      P->SetAdjustRows(true);
      Dane->PoleWydruku = reinterpret_cast<intptr_t>(P);
    }
    if (THLVDaneKolumnyTabeli* Sumy = Kol->Podsumowanie) {
      TMPrintField* P = NowePole(K, RSuma, RSuma, SSumy);
      P->SetStoreDetails(true);
      P->SetAlignmentH(Wyrownanie(Sumy->Wyrownanie));
      P->SetAlignmentV(maLeftTop);
      P->SetAutoBreak(true);
      P->SetAdjustRows(true);
      Sumy->PoleWydruku = reinterpret_cast<intptr_t>(P);
    }
  }
  // The stored widths let BudujDokument restore them before fitting each page width.
  B->StoreDefaultColumnWidths();
}

void TDmHLVWydrukTabeli::WczytajSzablon() {
  TMPrintProject Projekt;
  // Only the firm, title and page bands come from the template; the table band is built in code.
  Projekt.SetPath(THLVBazaDanych::WczytajSciezkeDoBinariow() + "Raporty" + PathDelim + "RZobNal.d5e");
  Projekt.ReadBand(BFirma, "Firma", true);
  Projekt.ReadBand(BTytul, "Tytul", true);
  Projekt.ReadBand(BStrona, "Strona", true);
}

// In graphic mode each band is reset to its stored widths and fitted to the page. The table also
// loses the side margins: a page width of 2000 gives 80 on each side and 1840 for the table.
void TDmHLVWydrukTabeli::BudujDokument(TMPrintDocument* dokument) {
  if (!dokument->TextMode())
    for (TMPrintBand* B : {BFirma, BTytul, BTabela, BStrona}) {
      B->RestoreDefaultColumnWidths();
      const int Strona = dokument->GetPageWidthFor(B);
      // The table, centred, keeps the page's side margins free as the
      // template's bands do.
      B->AdjustColumnsToNewWidth(B == BTabela ? Strona - 2 * (Strona * MarginesBoczny / 100) : Strona);
    }
  using namespace std::placeholders;
  // At least one record is laid out even with no rows, so the heading, the no-data row and the sum
  // still print.
  dokument->AddRecordsInOneColumnEx(std::max(IloscWierszy, 1), BTabela, maCenter,
                                    std::bind(&TDmHLVWydrukTabeli::NowaStrona, this, _1, _2, _3, _4, _5, _6), 0,
                                    "", nullptr, nullptr, false, 0);
  // The page count is known only after layout, so the footer's total of pages is filled in this
  // second pass.
  dokument->CountAndModifyRecords(BStrona);
}

void TDmHLVWydrukTabeli::NowaStrona(TMPrintDocument* dokument, TMPrintPage* strona, int nrRekordu,
                                    const std::string& nazwa, int& gora, int& dol) {
  // The firm and title bands head only the first page; every page gets the footer, numbered from
  // 1.
  if (strona->GetPageIndex() == 0) {
    strona->AddHeaderBandImage(BFirma, gora, dol, maCenter, nrRekordu, nazwa, false);
    strona->AddHeaderBandImage(BTytul, gora, dol, maCenter, nrRekordu, nazwa, false);
  } else if (!dokument->TextMode()) {
    // The table opens the later pages below the page's top margin, which
    // on the first the firm's band keeps.
    gora += MarginesGorny;
  }
  UstawPole(BStrona, "NrStrony", "STRONA " + IntToStr(strona->GetPageIndex() + 1), true);
  strona->AddFooterBandImage(BStrona, gora, dol, maCenter, nrRekordu, nazwa, false);
}

void TDmHLVWydrukTabeli::BFirmaPlacement(TMPrintBand* Sender, TMPrintDocument*, const TMPrintRecordDescription&) {
  auto Par = [this](short Nr) { return Wykazy->ParametrKonfiguracji(Nr, true)->GetAsString(); };
  const struct {
    const char* Pole;
    std::function<std::string()> Tekst;
  } Pola[] = {
      {"Nazwa", [&] { return Par(213) + " " + Par(214); }},
      {"Adres", [&] { return AdresFirmyDoWydruku(Par(215), Par(216), Par(217)); }},
      {"NIP", [&] { return OpisanaWartosc("NIP: ", Par(223)); }},
      {"Tel", [&] { return OpisanaWartosc("Tel: ", Par(219)); }},
      {"BankKonto", [&] { return Trim(Par(221) + " " + Par(222)); }},
  };
  // Fields the template lacks are skipped, so a reduced template still prints. The texts are built
  // from configuration parameters read by number.
  for (const auto& P : Pola)
    if (Sender->FindField(P.Pole)) UstawPole(Sender, P.Pole, P.Tekst(), true);
}

void TDmHLVWydrukTabeli::BTytulPlacement(TMPrintBand* Sender, TMPrintDocument*, const TMPrintRecordDescription&) {
  // The subtitle goes into the template's Data field, and the parameter fields are always cleared.
  UstawPole(Sender, "Tytul", Trim(Tytul), true);
  UstawPole(Sender, "Data", Trim(Podtytul), true);
  UstawPole(Sender, "ParNazwa", "", true);
  UstawPole(Sender, "ParWartosc", "", true);
}

void TDmHLVWydrukTabeli::BStronaModification(TMPrintBand* Sender, TMPrintDocument* dokument,
                                             const TMPrintRecordDescription&) {
  UstawPole(Sender, "LiczbaStron", "WSZYSTKICH STRON " + IntToStr(dokument->GetPageCount()), true);
}

void TDmHLVWydrukTabeli::BTabelaPlacement(TMPrintBand* Sender, TMPrintDocument*,
                                          const TMPrintRecordDescription& opis) {
  // The heading rows print only on the first record of each page column. The shading alternates by
  // position in the column, so it restarts on every page.
  const int R = opis.RecordIndex, C = opis.RecordCount, P = opis.IndexInColumn;
  const bool Wiersz = R >= 0 && R < IloscWierszy;
  for (const char* N : {"RRamka1", "RNaglowek", "RRamka2"}) Sender->RowByName(N)->SetActive(P == 0);
  Sender->RowByName("RLinia0")->SetActive(Wiersz && P % 2 == 0);
  Sender->RowByName("RLinia1")->SetActive(Wiersz && P % 2 == 1);
  // With no rows, the single laid-out record has R=0 outside the data range, so only the no-data
  // row, frames and sum show.
  Sender->RowByName("RBrakDanych")->SetActive(IloscWierszy == 0);
  Sender->RowByName("RRamka3")->SetActive(opis.LastInColumn);
  const bool Suma = R + 1 == C;
  Sender->RowByName("RSuma")->SetActive(Suma);
  if (Wiersz) {
    // The row must be selected before any cell text is read, since OnWartoscKomorki reads the
    // current row.
    OnUstawWiersz(R);
    for (int K = 0; K < Kolumny->Ilosc(); ++K) {
      THLVKolumnaTabeli* Kol = Kolumny->Kolumna(K);
      for (int D = 0; D < Kol->Ilosc(); ++D)
        if (auto* Pole = reinterpret_cast<TMPrintField*>(Kol->Dane(D)->PoleWydruku))
          UstawLinie(Pole, TekstKomorki(Kol->Dane(D), false));
    }
  }
  // Summaries print only with the last record of the whole table.
  if (Suma)
    for (int K = 0; K < Kolumny->Ilosc(); ++K)
      if (THLVDaneKolumnyTabeli* S = Kolumny->Kolumna(K)->Podsumowanie)
        if (auto* Pole = reinterpret_cast<TMPrintField*>(S->PoleWydruku)) UstawLinie(Pole, TekstKomorki(S, false));
}

// The band must be built before the template is read and the document laid out.
void TDmHLVWydrukTabeli::Drukuj() {
  ZbudujPasmoTabeli();
  WczytajSzablon();
  DrukujPrzezUstawienia(Wykazy, mpoBoth, "", [this](TMPrintDocument* D) { BudujDokument(D); }, "", 1);
}

void TDmHLVWydrukTabeli::Eksportuj() {
  // For mode 3, the spreadsheet program is found first, so cancelling aborts before any file is
  // written.
  const std::string Arkusz = Tryb == 3 ? ZnajdzArkuszOpenOffice() : "";
  const std::string Plik = Tryb == 3 ? PlikTymczasowy(".txt") : PlikUzytkownika();
  TStringList Linie;
  Linie.Add(::Tytul(Tytul, Podtytul));
  std::string L;
  // A title line, a heading line, one line per row and a sum line, all tab-separated. Only the
  // first data item of each column is exported, and the sum line is written even when no column
  // has a summary.
  for (int K = 0; K < Kolumny->Ilosc(); ++K) L += (K ? "\t" : "") + Kolumny->Kolumna(K)->Tytul;
  Linie.Add(L);
  for (int R = 0; R < IloscWierszy; ++R) {
    OnUstawWiersz(R);
    L.clear();
    for (int K = 0; K < Kolumny->Ilosc(); ++K) {
      THLVKolumnaTabeli* Kol = Kolumny->Kolumna(K);
      if (K) L += "\t";
      if (Kol->Ilosc() > 0) L += TekstKomorki(Kol->Dane(0), true);
    }
    Linie.Add(L);
  }
  L.clear();
  for (int K = 0; K < Kolumny->Ilosc(); ++K) {
    THLVKolumnaTabeli* Kol = Kolumny->Kolumna(K);
    if (K) L += "\t";
    if (Kol->Podsumowanie) L += TekstKomorki(Kol->Podsumowanie, true);
  }
  Linie.Add(L);
  TMFile::WriteStringsToFile(Plik, &Linie, 65536);
  if (Tryb == 3) OtworzPlik(Plik, Arkusz);
}

// The spreadsheet's automation does not exist here: the workbook it would
// build (headings from B2 in bold, rows from row 3, values typed as the
// automation puts them) is written to the temporary folder and opened with
// the desktop's handler for it. Blocks of 100 rows and an apostrophe
// in front of texts served the automation only; the file types its cells.
void TDmHLVWydrukTabeli::EksportujDoArkusza() {
  TArkusz Arkusz;
  // The title becomes the sheet name unless the spreadsheet would refuse it.
  if (!Arkusz.UstawNazwe(::Tytul(Tytul, Podtytul))) Arkusz.UstawNazwe("Arkusz_0");
  const int Kolumn = Kolumny->Ilosc();
  // Headings start at B2 in bold, and rows follow from row 3 under their headings; summaries are
  // not exported.
  for (int K = 0; K < Kolumn; ++K) Arkusz.Wstaw(K + 1, 2, {TArkusz::TKomorka::Tekst, Kolumny->Kolumna(K)->Tytul, true});
  for (int R = 0; R < IloscWierszy; ++R) {
    OnUstawWiersz(R);
    for (int K = 0; K < Kolumn; ++K) {
      THLVKolumnaTabeli* Kol = Kolumny->Kolumna(K);
      if (Kol->Ilosc() == 0) continue;
      THLVDaneKolumnyTabeli* D = Kol->Dane(0);
      std::string T;
      int C = 0;
      long double L = 0;
      TDateTime Dt = 0;
      OnWartoscKomorki(D, T, C, L, Dt);
      TArkusz::TKomorka Komorka;
      // Whole numbers and finite quantities or amounts become numeric cells. Non-finite ones, VAT
      // rates and dates are written as formatted text. Any other kind leaves the cell empty, since
      // continue moves on to the next column.
      switch (D->Rodzaj) {
        case rdkTekst: Komorka.Wartosc = T; break;
        case rdkCalkowita:
          Komorka = {TArkusz::TKomorka::Liczba, std::to_string(C), false};
          break;
        case rdkIlosc:
        case rdkKwota:
          if (std::isfinite(L)) {
            char Liczba[64];
            std::snprintf(Liczba, sizeof Liczba, "%.15Lg", L);
            Komorka = {TArkusz::TKomorka::Liczba, Liczba, false};
          } else {
            Komorka.Wartosc = D->Rodzaj == rdkIlosc ? IloscNaTekst(3, true, L) : KwotaNaTekst(true, L);
          }
          break;
        case rdkStawkaVat:
        case rdkData:
        case rdkCzas:
        case rdkDataICzas: Komorka.Wartosc = TekstKomorki(D, false); break;
        default: continue;
      }
      Arkusz.Wstaw(K + 1, R + 3, Komorka);
    }
  }
  const std::string Plik = PlikTymczasowy(".xml");
  TStringList Linie;
  Linie.SetText(Arkusz.Xml());
  TMFile::WriteStringsToFile(Plik, &Linie, 65536);
  OtworzPlik(Plik);
}

void DrukujPrzezUstawienia(TDmHLVWDWykazy* wykazy, TMPrintOptions opcje, const std::string& tytulPodgladu,
                           THLVBudujWydruk budujDokument, const std::string& tytulZadania, int kopie) {
  // Printing goes through the devices service registered at the program's start.
  HLVUsluga<THLVUslugiUrzadzen>().DrukujWydruk(wykazy, opcje, tytulPodgladu, std::move(budujDokument), tytulZadania,
                                               kopie);
}

void DrukujLubEksportujTabele(TDmHLVWDWykazy* wykazy, const std::string& tytul, const std::string& podtytul,
                              const std::string& klucz, uint8_t tryb, int iloscWierszy,
                              THLVPrzygotujKolumny przygotujKolumny, THLVUstawWiersz ustawWiersz,
                              THLVWartoscKomorki wartoscKomorki, THLVPowiazDane powiazDane) {
  // Preparing columns, selecting a row and reading a cell are required; OnPowiazDane may be empty.
  if (!przygotujKolumny || !ustawWiersz || !wartoscKomorki) Abort();
  auto M = TDmHLVWDBase::Utworz<TDmHLVWydrukTabeli>(wykazy, tytul, podtytul, klucz, tryb, iloscWierszy);
  M->OnPrzygotujKolumny = std::move(przygotujKolumny);
  M->OnUstawWiersz = std::move(ustawWiersz);
  M->OnWartoscKomorki = std::move(wartoscKomorki);
  M->OnPowiazDane = std::move(powiazDane);
  if (!M->PrzygotujKolumny()) Abort();
  // A tryb outside 0 to 3 prepares the columns and then does nothing.
  switch (tryb) {
    case 0: M->Drukuj(); break;
    case 1: M->EksportujDoArkusza(); break;
    case 2:
    case 3: M->Eksportuj(); break;
    default: break;
  }
}
