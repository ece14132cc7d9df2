#include "backoffice/devices/Dhlvedi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <fstream>
#include <sstream>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/devices/Uhlvrejs.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/dictionaries/contractors/Uhlvkoop.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvharw.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "backoffice/documents/Uhlvprmg.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "library/core/Qellist.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/data/Kmquery.h"
#include "library/core/Ucstfile.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Mdataset.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/devices/EdiOknaTestUtil.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"
#include "tests/backoffice/devices/UrzadzeniaOknaTestUtil.h"
#include "tests/backoffice/devices/UrzadzeniaTestUtil.h"
#include "tests/support/TestEnv.h"

namespace {

using hlvtest::FalszywySterownik;

// Builds paths of the EDI test inputs relative to backoffice/devices/edi under HLV_FIXTURES_DIR,
// so Fixture("Dostawa.imp") names that folder's Dostawa.imp.
std::string Fixture(const std::string& n) { return std::string(HLV_FIXTURES_DIR) + "/backoffice/devices/edi/" + n; }

// Reads a whole file as bytes, keeping every "\r\n" pair intact, which the byte-exact comparisons
// of exported text rely on; a file that cannot be opened yields an empty string rather than an
// error.
std::string Czytaj(const std::string& plik) {
  std::ifstream F(plik, std::ios::binary);
  std::stringstream S;
  S << F.rdbuf();
  return S.str();
}

// Writes tresc as given through a temporary binary stream, replacing any earlier content; binary
// mode keeps the "\r\n" line ends of the EDI texts unchanged.
void Zapisz(const std::string& plik, const std::string& tresc) { std::ofstream(plik, std::ios::binary) << tresc; }

// The EDI side of the in-process driver: what each of the four calls does.
struct EdiSterownika {
  // Defaults of a cooperative driver. Plik and Filtr are copied into the module's buffers before
  // export and Znacznik into its flag, while the two 1s let the analysis and the conversion
  // succeed. A test sets Analiza or Konwersja to 0 to make the driver refuse.
  std::string Plik = "partner.txt", Filtr = "Pliki|*.txt";
  int32_t Znacznik = 0, Analiza = 1, Konwersja = 1;
  std::string ZrodloImportu;  // copied into Edi.imp
  std::string Lista;          // written into EdiLista.imp
  // Eksportowany and Cel record the exported text and the target name, and WybranyPlik records the
  // path the import was asked to convert; tests preset them to tell whether a callback ran at all.
  std::string Eksportowany, Cel, WybranyPlik;
  std::string Przeczytany;                // what the import conversion read of the chosen file
  std::function<void()> PrzedCzytaniem;   // runs as the conversion starts
  std::string KomunikatAnalizy;  // left for the module by the analysis
  // The callbacks capture nothing, so they reach the test's EdiSterownika only through this
  // pointer; Podlacz sets it, and only the most recently connected object receives the calls.
  static EdiSterownika* Biezacy;
};
EdiSterownika* EdiSterownika::Biezacy = nullptr;

// Wires the four EDI entry points of s.R to e. It is called before the driver is registered, and
// again whenever another EdiSterownika should receive the calls.
void Podlacz(FalszywySterownik& s, EdiSterownika& e) {
  EdiSterownika::Biezacy = &e;
  // Analysis before export: an optional message is queued for the calling module under key w, then
  // the target name, the dialog filter and the flag are handed back, and Analiza decides
  // acceptance. TheDriversRefusalsAndMessagesEndTheExport expects "Ebrak pliku" to surface as 2306
  // and "wuwaga" as 2356.
  s.R.HLVDLLEdiPrzedEksportem = [](void* k, void* w, char* plik, char* filtr, char*, int32_t* z) -> int32_t {
    auto* E = EdiSterownika::Biezacy;
    if (!E->KomunikatAnalizy.empty()) static_cast<FalszywySterownik*>(k)->Komunikaty[w].push_back(E->KomunikatAnalizy);
    std::strcpy(plik, E->Plik.c_str());
    std::strcpy(filtr, E->Filtr.c_str());
    *z = E->Znacznik;
    return E->Analiza;
  };
  // Conversion of an export: the file the module wrote is read back at once, so E.Eksportowany
  // holds exactly what the driver was given. An export that never reaches this call leaves
  // Eksportowany untouched, which the interruption test checks with its "nic" marker.
  s.R.HLVDLLEdiEksportujDokument = [](void*, void*, const char* zrodlo, const char* cel) -> int32_t {
    auto* E = EdiSterownika::Biezacy;
    E->Eksportowany = Czytaj(zrodlo);
    E->Cel = cel;
    return E->Konwersja;
  };
  // Builds the import choice list by writing E.Lista verbatim to the path the module supplies; it
  // always reports success, so an empty Lista models a driver that found no files.
  s.R.HLVDLLEdiUtworzListeWyboruImportu = [](void*, void*, const char* plik) -> int32_t {
    Zapisz(plik, EdiSterownika::Biezacy->Lista);
    return 1;
  };
  // Import conversion, with the target first and the chosen source second, the reverse of the
  // export call's argument order.
  s.R.HLVDLLEdiImportujDokument = [](void*, void*, const char* cel, const char* zrodlo) -> int32_t {
    auto* E = EdiSterownika::Biezacy;
    E->WybranyPlik = zrodlo;
    // The hook runs after the chosen path is recorded and before anything is read. It is the one
    // point where a test can replace or relink the file between the module's own check and the
    // driver's read.
    if (E->PrzedCzytaniem) E->PrzedCzytaniem();
    E->Przeczytany = Czytaj(zrodlo);
    // An empty ZrodloImportu makes the driver refuse with 0 and write nothing, and
    // WczytajPlikImportu then ends in EAbort, as the last step of ReadingStopsOnlyOnABadHeaderKey
    // shows. Otherwise the prepared file's bytes become the converted output.
    if (E->ZrodloImportu.empty()) return 0;
    Zapisz(cel, Czytaj(E->ZrodloImportu));
    return 1;
  };
}

// ================================================================ codecs

TEST(KodekiEDI, WritersAndReadersOfTheLineFormat) {
  // Created with a null argument; this test touches only the conversion helpers.
  auto M = TDmHLVWDBase::Utworz<TDmHLVEDI>(nullptr);
  // DataNaTekst writes day.month.year with a two-digit day and month: 5 March 2004 gives
  // "05.03.2004".
  EXPECT_EQ(M->DataNaTekst(EncodeDate(2004, 3, 5)), "05.03.2004");
  struct K {
    int Miejsc;
    long double V;
    const char* T;
  };
  // KwotaNaTekst(Miejsc, V) rounds half away from zero to Miejsc places and always keeps at least
  // two. So 1234.565 gives 1234.57, and −0.005 gives −0.01 even at 0 places. Zeros past the second
  // place are dropped: 2.1 at three places is "2.10" and 1 at nine is "1.00", while 3.14159 at
  // five keeps all five.
  for (const K& C : {K{2, 1234.565L, "1234.57"}, K{2, 1234.5649L, "1234.56"}, K{9, 1, "1.00"}, K{2, 12.5L, "12.50"},
                     K{5, 3.14159L, "3.14159"}, K{0, -0.005L, "-0.01"}, K{3, 2.1L, "2.10"}, K{2, 1234567.891L, "1234567.89"}})
    EXPECT_EQ(M->KwotaNaTekst(C.Miejsc, C.V), C.T) << C.T;
  // Rates are held in hundredths of a percent, with −1 as the exempt rate: 2200 writes "22", 850
  // writes "8.5", 700 writes "7" without a fraction, and −1 writes "zw".
  for (auto [S, T] : {std::pair<short, const char*>{-1, "zw"}, {2200, "22"}, {700, "7"}, {850, "8.5"}, {0, "0"}})
    EXPECT_EQ(StawkaNaTekstEDI(S), T);
  // Quantities carry no fixed places and no trailing zeros: 2.5 stays "2.5", 1 becomes "1", and
  // 0.125 keeps its three places.
  for (auto [V, T] : {std::pair<long double, const char*>{1, "1"}, {2.5L, "2.5"}, {0.125L, "0.125"}, {-3, "-3"}})
    EXPECT_EQ(IloscNaTekstEDI(V), T);
  // Exchange rates always take four places, so 4.1 gives "4.1000".
  EXPECT_EQ(M->KursNaTekstEDI(4.1L), "4.1000");
  // Only level 7 has a name of its own, Fifo; levels 0, 1 and 8 all come out as Det.
  EXPECT_EQ(M->NazwaPoziomuCen(0), "Det");
  EXPECT_EQ(M->NazwaPoziomuCen(1), "Det");
  EXPECT_EQ(M->NazwaPoziomuCen(7), "Fifo");
  EXPECT_EQ(M->NazwaPoziomuCen(8), "Det");
  EXPECT_EQ(M->TekstFormyPlatnosci(-3), "GOT");
  EXPECT_EQ(M->TekstFormyPlatnosci(3), "KARTA");
  EXPECT_EQ(M->TekstFormyPlatnosci(4), "INNA");
  // CzystyTekstEDI drops braces and CR/LF, which delimit fields and lines in the format, and trims
  // outer blanks: " {Mle}ko\r\n} " becomes "Mleko".
  EXPECT_EQ(CzystyTekstEDI(" {Mle}ko\r\n} "), "Mleko");

  TDateTime D;
  // DataZTekstu reads day, month and year in that order, with any of . - / , | or blanks between
  // them, and ignores a trailing time; every form here gives 5 March 2004.
  for (const char* T : {"05.03.2004", "5-3-2004", "05/03/2004 12:00", " 5 , 3 | 2004 "}) {
    ASSERT_TRUE(M->DataZTekstu(D, T)) << T;
    EXPECT_EQ(double(D), double(EncodeDate(2004, 3, 5))) << T;
  }
  // Refused inputs are year-first order, 29 February of a common year, the years 1899 and 2101,
  // day 0, a letter for the day, month 13 and a date without its year.
  for (const char* T : {"2004-03-05", "29.02.2005", "1.1.1899", "1.1.2101", "0.1.2000", "x.1.2000", "1.13.2000", "1.1"})
    EXPECT_FALSE(M->DataZTekstu(D, T)) << T;

  short S = 0;
  // StawkaZTekstu is the inverse of StawkaNaTekstEDI: "8,5" and "8.5" both give 850, "100" gives
  // 10000, and "ZW" in any case, with blanks, gives −1.
  for (auto [T, W] : {std::pair<const char*, short>{"22", 2200}, {"8.5", 850}, {"8,5", 850}, {" ZW ", -1}, {"100", 10000},
                      {"0", 0}}) {
    ASSERT_TRUE(M->StawkaZTekstu(S, T)) << T;
    EXPECT_EQ(S, W) << T;
  }
  // A percent sign, a negative rate, anything above 100 and an empty text are all refused.
  for (const char* T : {"22%", "-5", "101", "100.1", ""}) EXPECT_FALSE(M->StawkaZTekstu(S, T)) << T;

  long double V = 0;
  // The last flag of IloscZTekstu admits negative quantities. A comma reads as a decimal point and
  // values round to three places, so "0.1236" gives 0.124.
  ASSERT_TRUE(M->IloscZTekstu(V, "2,5", false));
  EXPECT_EQ(V, 2.5L);
  ASSERT_TRUE(M->IloscZTekstu(V, "0.1236", false));
  EXPECT_NEAR(double(V), 0.124, 1e-12);
  EXPECT_FALSE(M->IloscZTekstu(V, "-1", false));
  EXPECT_TRUE(M->IloscZTekstu(V, "-1", true));
  EXPECT_FALSE(M->IloscZTekstu(V, "abc", true));

  bool B = false;
  // A comma is a decimal point as a dot is.
  struct {
    const char* Tekst;
    int Miejsc;
    double Cena;
  } Ceny[] = {{"b12,50", 2, 12.5}, {"n1,23456", 5, 1.23456}, {"n1,23456", 2, 1.23}, {"b-0,5", 2, -0.5},
              {"n 1 234,5", 2, 1234.5}};
  // Each price starts with b (gross) or n (net) and is rounded to Miejsc places. "n1,23456" keeps
  // 1.23456 at five places but gives 1.23 at two, and blanks inside the number are skipped, so "n
  // 1 234,5" reads 1234.5.
  for (auto& C : Ceny) {
    ASSERT_TRUE(M->CenaZTekstu(V, B, C.Tekst, C.Miejsc)) << C.Tekst;
    EXPECT_NEAR(double(V), C.Cena, 1e-12) << C.Tekst;
  }
  // B reports the prefix, true for b and false for n, in either letter case and with blanks
  // around, as " N-1.23456 " shows.
  ASSERT_TRUE(M->CenaZTekstu(V, B, "b12,50", 2));
  EXPECT_TRUE(B);
  ASSERT_TRUE(M->CenaZTekstu(V, B, " N-1.23456 ", 9));
  EXPECT_FALSE(B);
  EXPECT_NEAR(double(V), -1.23456, 1e-12);
  // Rounding is half up at the requested places: 1.005 at two places gives 1.01.
  ASSERT_TRUE(M->CenaZTekstu(V, B, "n1.005", 2));
  EXPECT_NEAR(double(V), 1.01, 1e-12);
  // A price without its b/n prefix, or a prefix with no number, is refused.
  EXPECT_FALSE(M->CenaZTekstu(V, B, "12.50", 2));
  EXPECT_FALSE(M->CenaZTekstu(V, B, "bx", 2));

  int P = 0;
  // PoziomCenZNazwy trims and ignores case but needs the whole name: " fifo " gives 7, while
  // "Detal" is not taken for Det.
  ASSERT_TRUE(M->PoziomCenZNazwy(P, " fifo "));
  EXPECT_EQ(P, 7);
  EXPECT_FALSE(M->PoziomCenZNazwy(P, "Detal"));
}

TEST(KodekiEDI, KindsSymbolsAndGroups) {
  // The second argument asks for the descriptive name instead of the symbol: kind 3 reads as a
  // sentence, while kind 0 still reads PZ.
  EXPECT_EQ(TekstTypuDokEDI(0, true), "PZ");
  EXPECT_EQ(TekstTypuDokEDI(33), "HZC_PROMOCJA");
  EXPECT_EQ(TekstTypuDokEDI(3, true), "rozbieżność z dostawy");
  EXPECT_EQ(TekstTypuDokEDI(34, true), "faktura własna");
  // Kinds outside 0..36 have no text in either form.
  EXPECT_EQ(TekstTypuDokEDI(37), "");
  EXPECT_EQ(TekstTypuDokEDI(-1, true), "");
  bool Znany = false;
  // Symbols are trimmed and compared without case, and Znany reports whether the symbol was found.
  EXPECT_EQ(TypDokEDIZSymbolu(" hzc_promocja ", &Znany), 33);
  EXPECT_TRUE(Znany);
  EXPECT_EQ(TypDokEDIZSymbolu("MW", &Znany), 12);
  EXPECT_EQ(TypDokEDIZSymbolu("kor_wz", &Znany), 17);
  EXPECT_TRUE(Znany);
  // An unknown symbol still yields 19, and only Znany tells it apart from a real 19, so a caller
  // that must reject unknown kinds has to pass the flag.
  EXPECT_EQ(TypDokEDIZSymbolu("PARAGON", &Znany), 19);
  EXPECT_FALSE(Znany);
  // This round trip runs over every kind: each symbol maps back to its own number, so no two kinds
  // share a symbol.
  for (int T = 0; T <= 36; ++T) EXPECT_EQ(TypDokEDIZSymbolu(TekstTypuDokEDI(T)), T);
  EXPECT_TRUE(CzyTypDokEDIOdDostawcy(8));
  EXPECT_TRUE(CzyTypDokEDIOdDostawcy(36));
  EXPECT_FALSE(CzyTypDokEDIOdDostawcy(9));
  EXPECT_TRUE(CzyTypDokEDIWpisuHZC(32));
  EXPECT_FALSE(CzyTypDokEDIWpisuHZC(31));
  // Kinds 3, 16, 17, 32 and 33 accept negative quantities and kind 0 does not, which the
  // negative-quantity question in TaxNumberPriceLevelAndNegativeQuantityQuestions depends on.
  for (int T : {3, 16, 17, 32, 33}) EXPECT_TRUE(CzyTypDokEDIZIlosciaUjemna(T));
  EXPECT_FALSE(CzyTypDokEDIZIlosciaUjemna(0));
  uint8_t W = 0;
  // PoprawTypImportuEDI writes the kind to use into W and returns false when it had to change it:
  // 20 becomes 19, while 21 passes unchanged.
  EXPECT_FALSE(PoprawTypImportuEDI(20, &W));
  EXPECT_EQ(W, 19);
  EXPECT_TRUE(PoprawTypImportuEDI(21, &W));
  EXPECT_EQ(W, 21);
}

// ================================================================ with a database

struct EDINaBazie : ::testing::Test, hlvtest::UrzadzeniaNaBazie {
  // Each test gets its own temporary folder, holding the registry trees, the program folder and
  // any files the test writes.
  hlvtest::TempDir Dir;
  FalszywySterownik S1{HLV_STEROWNIK_EDI, "KONW_A", "Konwerter A"};
  EdiSterownika E;
  std::unique_ptr<TDmHLVEDI> Edi;
  std::string Katalog;
  void SetUp() override {
    // Both registry roots are pointed inside Dir before any key is opened; setenv overwrites, so
    // values from an earlier test do not carry over.
    setenv("HLV_REGISTRY_MACHINE", (Dir.Path() + "/m").c_str(), 1);
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
    Katalog = Dir.Path() + "/prog/";
    ForceDirectories(Katalog);
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    // The install key's Binaria names Katalog and is written before Edi exists, so the module
    // created below finds it from the start.
    R.OpenKey(HLVKluczRejestru + "\\Instalacja", true);
    R.WriteString("Binaria", Katalog);
    // The callbacks go onto S1 before it is added, and Edi is created last, after its driver is
    // registered.
    Podlacz(S1, E);
    Dodaj(S1);
    Edi = TDmHLVWDBase::Utworz<TDmHLVEDI>(M.get());
  }
  void TearDown() override {
    // Edi is released while the test's registry roots are still set, and only then are the
    // variables removed.
    Edi.reset();
    unsetenv("HLV_REGISTRY_MACHINE");
    unsetenv("HLV_REGISTRY_USER");
  }
  // Writes settings under the machine key's EDI subkey as strings or integers.
  // SettingsComeFromTheMachineKeyByType shows that the stored type matters: PokazacListe as the
  // string "1" reads false, while the integer 1 reads true.
  void UstawEDI(const std::string& nazwa, const std::string& tekst) {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    R.OpenKey(HLVKluczRejestru + "\\EDI", true);
    R.WriteString(nazwa, tekst);
  }
  void UstawEDI(const std::string& nazwa, int v) {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    R.OpenKey(HLVKluczRejestru + "\\EDI", true);
    R.WriteInteger(nazwa, v);
  }
  // Reads a file through the driver's import conversion.
  void Wczytaj(const std::string& plik) {
    // Konwerter is set before WczytajUstawienia and again after it, because that call reloads
    // Konwerter from the registry; the second assignment makes KONW_A current whatever the
    // registry held.
    Edi->Konwerter = "KONW_A";
    Edi->WczytajUstawienia();
    Edi->Konwerter = "KONW_A";
    Edi->UstawBiezacySterownik();
    // The driver copies this file into the import file when it is asked to convert.
    E.ZrodloImportu = plik;
    ForceDirectories(TDmHLVEDI::KatalogEDI());
    // The import file lies in the EDI folder under the name Edi.imp, which the read errors of the
    // next test are expected to name.
    Edi->PlikImp->SetPath(TDmHLVEDI::KatalogEDI() + "/Edi.imp");
    // This is the path the open dialog would give. The driver receives it as the chosen source,
    // which the first reading test checks through E.WybranyPlik.
    hlvtest::PlikOtwarcia(Edi.get()) = "/partner/plik.xml";
    Edi->WczytajPlikImportu(nullptr);
  }
  // Reads one field of row wiersz, moving the data set's cursor there and leaving it there; a null
  // field gives "<null>" so that tests can tell it from an empty string.
  std::string Pole(TMDataSet* d, int wiersz, const char* pole) {
    d->SetPosition(wiersz);
    return d->FieldByName(pole)->GetIsNull() ? "<null>" : d->FieldByName(pole)->GetAsString();
  }
};

TEST_F(EDINaBazie, ReadingADeliveredFileIsTolerantAndSortsTheLots) {
  M->ParametrKonfiguracji(44, true)->SetAsInteger(1);
  Wczytaj(Fixture("Dostawa.imp"));
  EXPECT_EQ(E.WybranyPlik, "/partner/plik.xml");
  // Header values: the last occurrence for the module, the first in the table.
  EXPECT_EQ(Edi->NrDok, "drugi");
  EXPECT_EQ(Edi->CfgParametry->ParamByName("NrDok")->Value(), "FV 12/2024");
  EXPECT_EQ(Edi->Data, "05.03.2004");
  EXPECT_EQ(Edi->NazwaWystawcy, "Hurtownia \"Żółw\"");
  // An issuer number that cannot be read is stored as −1.
  EXPECT_EQ(Edi->NrWystawcyWSieciSklepow, -1);
  EXPECT_TRUE(Edi->IndeksCentralny);
  EXPECT_NE(Edi->CfgParametry->FindParam("IloscLinii"), nullptr);
  EXPECT_NE(Edi->CfgParametry->FindParam("Stawka"), nullptr);

  TMDataSet* L = Edi->DSLinie;
  ASSERT_EQ(L->GetCount(), 3);
  EXPECT_EQ(Pole(L, 0, "LP"), "1");
  EXPECT_EQ(Pole(L, 0, "Nazwa"), "Mleko łaciate");
  EXPECT_EQ(Pole(L, 0, "Kody"), "1;2");
  EXPECT_EQ(Pole(L, 0, "Stawka"), "500");
  EXPECT_EQ(Pole(L, 0, "Indeks1"), "A-1");
  EXPECT_EQ(Pole(L, 0, "IleWZgrzewce"), "<null>");
  EXPECT_EQ(Pole(L, 0, "CenaBrutto"), "1");
  EXPECT_EQ(Pole(L, 0, "TowId"), "<null>");
  EXPECT_EQ(Pole(L, 1, "Stawka"), "-1");
  // IloscZPola reads the current row, which the Pole call above left at 1: the exempt line carries
  // a quantity of −1.5 and a package of 6.
  EXPECT_EQ(IloscZPola(L->FieldByName("Ilosc"), true), -1.5L);
  EXPECT_EQ(IloscZPola(L->FieldByName("IleWZgrzewce"), true), 6);
  EXPECT_EQ(Pole(L, 1, "NrWyd"), "0");
  EXPECT_EQ(Pole(L, 1, "Dodatek"), "pilne");
  EXPECT_EQ(Pole(L, 1, "IdxLinii"), "1");
  EXPECT_EQ(Pole(L, 1, "Indeks2"), "10.71");
  EXPECT_EQ(Pole(L, 1, "Asortyment"), "Pieczywo");
  // Row 2 shows values being dropped rather than stopping the read: its rate, quantity and line
  // index stay null.
  EXPECT_EQ(Pole(L, 2, "Stawka"), "<null>");
  EXPECT_EQ(Pole(L, 2, "Ilosc"), "<null>");
  EXPECT_EQ(Pole(L, 2, "NrWyd"), "4");
  EXPECT_EQ(Pole(L, 2, "IdxLinii"), "<null>");
  EXPECT_EQ(Pole(L, 2, "Kody"), "<null>");  // its brace never closes
  // The first non-zero price decides: line 1's gross zero does not.
  EXPECT_FALSE(Edi->CenyZakBrutto);
  EXPECT_FALSE(Edi->WartosciBrutto);
  EXPECT_FALSE(Edi->CenySpBrutto);

  TMDataSet* Pt = Edi->DSPartie;
  ASSERT_EQ(Pt->GetCount(), 3);
  EXPECT_EQ(Pole(Pt, 0, "IdxPoz") + Pole(Pt, 0, "IdxPrt"), "00");
  EXPECT_EQ(Pole(Pt, 0, "NrPozycji"), "12");
  EXPECT_EQ(Pole(Pt, 1, "IdxPoz") + Pole(Pt, 1, "IdxPrt"), "01");
  EXPECT_EQ(Pole(Pt, 1, "NrPartii"), "P-9");
  // A NrPozycji of −1 is kept as written.
  EXPECT_EQ(Pole(Pt, 1, "NrPozycji"), "-1");
  // A comma in a price is its decimal point: n1,23456 reads as 1.23456, kept
  // at the field's four decimals.
  EXPECT_NEAR(double(Pt->FieldByName("CenaZak")->GetAsExtended()), 1.2346, 1e-9);
  EXPECT_EQ(Pt->FieldByName("Data")->GetAsDateTime(), EncodeDate(2024, 2, 1));
  EXPECT_EQ(IloscZPola(Pt->FieldByName("Dostarczono"), true), -3);
  EXPECT_EQ(Pole(Pt, 2, "IdxPoz"), "2");
  EXPECT_EQ(Pole(Pt, 2, "NrPozycji"), "<null>");
}

TEST_F(EDINaBazie, ReadingStopsOnlyOnABadHeaderKeyAndAnEmptyFileSetsTheDefaultBases) {
  // The error names the line of the file and the key.
  struct {
    std::string Plik;
    const char* Linia;
    const char* Klucz;
  } Zle[] = {{Fixture("ZlyKlucz.imp"), "linia 3:", "\"Nr Dok\""},
             {Dir.Path() + "/cyfra.imp", "linia 4:", "\"2Dok\""}};
  Zapisz(Zle[1].Plik, "TypDok:PZ\r\n\r\nLinia:Nazwa{A}\r\n2Dok:x\r\n");
  for (const auto& Z : Zle) {
    try {
      Wczytaj(Z.Plik);
      ADD_FAILURE() << "a bad key was read: " << Z.Plik;
    } catch (const EHLVWDError& Blad) {
      EXPECT_EQ(Blad.Code, 2308);
      EXPECT_NE(Blad.Tekst.find(Z.Linia), std::string::npos) << Blad.Tekst;
      EXPECT_NE(Blad.Tekst.find(Z.Klucz), std::string::npos) << Blad.Tekst;
      EXPECT_NE(Blad.Tekst.find("Edi.imp"), std::string::npos) << Blad.Tekst;
    }
  }
  EXPECT_EQ(Edi->DSLinie->GetCount(), 1);
  // A quantity beyond the fields' limit stops it too, one just below does not.
  Zapisz(Dir.Path() + "/duzo.imp", "Linia:Nazwa{A}Ilosc{99999999999.999}\r\nLinia:Nazwa{B}Ilosc{100000000000}\r\n");
  // 99999999999.999 is accepted, while 100000000000 stops the read with 2006, and the first line
  // remains in DSLinie as read.
  try {
    Wczytaj(Dir.Path() + "/duzo.imp");
    FAIL() << "a quantity of 1e11 was read";
  } catch (const EHLVWDError& Blad) {
    EXPECT_NE(std::string(Blad.what()).find("2006"), std::string::npos) << Blad.what();
  }
  Edi->DSLinie->SetPosition(0);
  EXPECT_EQ(IloscZPola(Edi->DSLinie->FieldByName("Ilosc"), true), 99999999999.999L);
  // The flags are first set opposite to the expected result, so the empty file's read must reset
  // them: purchase prices and values net, sale prices gross.
  Edi->CenySpBrutto = false;
  Edi->CenyZakBrutto = true;
  Wczytaj(Fixture("Pusty.imp"));
  EXPECT_EQ(Edi->DSLinie->GetCount(), 0);
  EXPECT_EQ(Edi->CfgParametry->Params()->Count(), 0);
  EXPECT_FALSE(Edi->CenyZakBrutto);
  EXPECT_FALSE(Edi->WartosciBrutto);
  EXPECT_TRUE(Edi->CenySpBrutto);
  // A driver that refuses: silent abort.
  E.ZrodloImportu.clear();
  EXPECT_THROW(Edi->WczytajPlikImportu(nullptr), EAbort);
}

// A rate beyond every bound is refused as a bad value, like any other
// unreadable one.
TEST_F(EDINaBazie, ARateOutOfRangeIsABadValue) {
  // The first three lines end with a null rate and the fourth with 2200, so one bad rate spoils
  // only its own line and the read goes on.
  Wczytaj(Fixture("DuzaStawka.imp"));
  ASSERT_EQ(Edi->DSLinie->GetCount(), 4);
  for (int I = 0; I < 3; ++I) EXPECT_EQ(Pole(Edi->DSLinie, I, "Stawka"), "<null>") << I;
  EXPECT_EQ(Pole(Edi->DSLinie, 3, "Stawka"), "2200");
}

// The driver's list names files by path: only one inside the EDI folder or
// the FTP import folder of the settings is offered, wherever ".." or a link
// would lead.
TEST_F(EDINaBazie, TheListOffersOnlyFilesOfTheExchangeFolders) {
  const std::string Ftp = Dir.Path() + "/ftp";
  ForceDirectories(Ftp);
  ForceDirectories(TDmHLVEDI::KatalogEDI());
  // A link inside the EDI folder points to /etc; a path through it must not count as lying inside
  // the folder.
  ASSERT_EQ(symlink("/etc", (TDmHLVEDI::KatalogEDI() + "/lacze").c_str()), 0);
  // The FTP import folder comes from the settings, so WczytajUstawienia has to run after it is
  // written.
  UstawEDI("KatalogImpFTP", Ftp);
  Edi->WczytajUstawienia();
  Edi->Konwerter = "KONW_A";
  Edi->UstawBiezacySterownik();
  std::string Lista = Czytaj(Fixture("ListaPoza.imp"));
  // Every <EDI> and <FTP> marker in the list text is replaced by this run's real folders before
  // the text is handed to the driver.
  for (auto [Znacznik, Katalog] : {std::pair<std::string, std::string>{"<EDI>", TDmHLVEDI::KatalogEDI()}, {"<FTP>", Ftp}})
    for (size_t P; (P = Lista.find(Znacznik)) != std::string::npos;) Lista.replace(P, Znacznik.size(), Katalog);
  E.Lista = Lista;
  Edi->PlikListy->SetPath(Dir.Path() + "/EdiLista.imp");
  // The driver writes E.Lista to PlikListy's path. DSLista and PlikListy are then opened before
  // WczytajListePlikow parses the file, and closed after.
  Edi->UtworzListePlikow(nullptr);
  Edi->DSLista->Open();
  Edi->PlikListy->Open();
  Edi->WczytajListePlikow();
  Edi->PlikListy->Close();
  std::vector<std::string> Oferowane;
  for (int I = 0; I < Edi->DSLista->GetCount(); ++I) Oferowane.push_back(Pole(Edi->DSLista, I, "NazwaZb"));
  // Entries that lead elsewhere, whether through .. or through the link, are expected to be
  // dropped.
  EXPECT_EQ(Oferowane, (std::vector<std::string>{"a.edi", "b.edi", "c.edi"}));
}

TEST_F(EDINaBazie, TheListOfDeliveredFilesKeepsOnlyNamedFilesSortedByName) {
  Edi->WczytajUstawienia();
  Edi->KatalogImpFTP = "/tmp";  // where the fixture's files lie
  // The identifier in lower case still selects KONW_A.
  Edi->Konwerter = "konw_a";
  Edi->UstawBiezacySterownik();
  E.Lista = Czytaj(Fixture("Lista.imp"));
  Edi->PlikListy->SetPath(Dir.Path() + "/EdiLista.imp");
  Edi->UtworzListePlikow(nullptr);
  Edi->PlikListy->Open();
  Edi->WczytajListePlikow();
  Edi->PlikListy->Close();
  TMDataSet* D = Edi->DSLista;
  // Two named files remain, A.txt before b.txt: A.txt has no date, while b.txt brings its issuer
  // and warehouse.
  ASSERT_EQ(D->GetCount(), 2);
  EXPECT_EQ(Pole(D, 0, "NazwaZb"), "A.txt");
  EXPECT_EQ(Pole(D, 0, "Data"), "<null>");
  EXPECT_EQ(Pole(D, 1, "NazwaZb"), "b.txt");
  EXPECT_EQ(Pole(D, 1, "NIPWystawcy"), "111");
  EXPECT_EQ(Pole(D, 1, "NazwaWystawcy"), "Beta");
  EXPECT_EQ(Pole(D, 1, "Magazyn"), "Główny");
  EXPECT_EQ(D->FieldByName("Data")->GetAsDateTime(), EncodeDate(2004, 3, 7));
  EXPECT_EQ(hlvtest::KatalogOtwarcia(Edi.get()), "/tmp/przychodzace");
  EXPECT_FALSE(Edi->WskazPlik);

  // Reopening DSLista empties it before the second list is read.
  D->Close();
  D->Open();
  Edi->PlikListy->SetPath(Fixture("WskazPlik.imp"));
  Edi->PlikListy->Open();
  Edi->WczytajListePlikow();
  Edi->PlikListy->Close();
  // A list that only asks the user to point at a file offers no rows, sets WskazPlik and passes
  // its filter on to the open dialog.
  EXPECT_EQ(D->GetCount(), 0);
  EXPECT_TRUE(Edi->WskazPlik);
  EXPECT_EQ(hlvtest::FiltrOtwarcia(Edi.get()), "Pliki EDI|*.edi|Wszystkie|*.*");
}

TEST_F(EDINaBazie, SettingsComeFromTheMachineKeyByType) {
  // Five drivers are added, S1 and these four, but only three are counted: the blank identifier
  // and the other device kind are left out, leaving KONW_A, KONW_B and konw_b in the order they
  // were added.
  FalszywySterownik S2{HLV_STEROWNIK_EDI, "  ", "Pusty"};
  FalszywySterownik S3{HLV_STEROWNIK_EDI, "KONW_B", "konw_a"};
  FalszywySterownik S4{HLV_STEROWNIK_KASY, "KASA", "Kasa"};
  FalszywySterownik S5{HLV_STEROWNIK_EDI, "konw_b", "Drugi B"};
  // S3 declares two parameters with string defaults; their values are read from the registry
  // subkey named after its identifier.
  S3.Parametry[401] = {{"Katalog", "Katalog", "/d", "", "", 1, 0}, {"Tryb", "Tryb", "1", "", "", 1, 0}};
  for (auto* S : {&S2, &S3, &S4, &S5}) Dodaj(*S);
  UstawEDI("Konwerter", "  konw_a ");
  // Usuwac 7 reads back as 0, while 2 later stays 2.
  UstawEDI("Usuwac", 7);
  UstawEDI("PokazacListe", "1");
  UstawEDI("KatalogImpFTP", "  \\ftp\\in\\  ");
  {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    R.OpenKey(HLVKluczRejestru + "\\EDI\\KONW_B", true);
    R.WriteString("Katalog", " /edi ");
    // Tryb is stored as an integer, so it keeps its declared default "1", while the string Katalog
    // " /edi " comes through trimmed.
    R.WriteInteger("Tryb", 5);
  }
  FalszywySterownik::Biezacy = &S3;  // the declarations come from the current fake
  Edi->WczytajUstawienia();
  ASSERT_EQ(Edi->GetIloscSterownikow(), 3);
  EXPECT_EQ(Edi->GetSterownik(1)->Identyfikator(), "KONW_B");
  EXPECT_EQ(Edi->IndeksWybranegoSterownika(), 0);  // the identifier before a display name
  EXPECT_EQ(Edi->Usuwac, 0);
  EXPECT_FALSE(Edi->PokazacListe);
  EXPECT_EQ(Edi->KatalogImpFTP, "\\ftp\\in");
  EXPECT_EQ(Edi->GetSterownik(1)->Parametry->ParamByName("Katalog")->Value(), "/edi");
  EXPECT_EQ(Edi->GetSterownik(1)->Parametry->ParamByName("Tryb")->Value(), "1");

  // A display name matches ignoring case: "Drugi b" finds S5, at index 2.
  UstawEDI("Konwerter", "Drugi b");
  UstawEDI("Usuwac", 2);
  UstawEDI("PokazacListe", 1);
  Edi->WczytajUstawienia();
  EXPECT_EQ(Edi->IndeksWybranegoSterownika(), 2);
  EXPECT_EQ(Edi->Usuwac, 2);
  EXPECT_TRUE(Edi->PokazacListe);
  Edi->Konwerter = "KONW_B";
  EXPECT_EQ(Edi->IndeksWybranegoSterownika(), 1);  // two with one identifier: the first
  // An index past the end of the list clears Konwerter.
  Edi->UstawWybranySterownik(9);
  EXPECT_EQ(Edi->Konwerter, "");

  // An unknown converter passes SprawdzSterowniki(true) but fails the strict check with 2855; with
  // no drivers at all, even the lenient check fails with 2856.
  Edi->Konwerter = "nikt";
  EXPECT_NO_THROW(Edi->SprawdzSterowniki(true));
  try {
    Edi->SprawdzSterowniki(false);
    FAIL();
  } catch (const EHLVWDError& E) {
    EXPECT_NE(std::string(E.what()).find("2855"), std::string::npos) << E.what();
  }
  M->Sterowniki = nullptr;
  Edi->WczytajUstawienia();
  try {
    Edi->SprawdzSterowniki(true);
    FAIL();
  } catch (const EHLVWDError& E) {
    EXPECT_NE(std::string(E.what()).find("2856"), std::string::npos) << E.what();
  }
}

TEST_F(EDINaBazie, DriverChoiceDialogSetsTheConverterForThisModuleOnly) {
  FalszywySterownik S2{HLV_STEROWNIK_EDI, "KONW_B", "Konwerter B"};
  Dodaj(S2);
  UstawEDI("PokazacListe", 1);
  Edi->WczytajUstawienia();
  // Nothing chosen and OK: the first driver.
  int Ile = 0, Poczatkowy = 0;
  // The scripted dialog answers −1 (nothing chosen, then OK) and records how many drivers it
  // listed and which row it started on.
  hlvtest::OdpowiedzWyborEDI(-1, &Ile, &Poczatkowy);
  WybierzSterownikEDI(Edi.get());
  EXPECT_EQ(Ile, 2);
  EXPECT_EQ(Poczatkowy, -1);
  EXPECT_EQ(Edi->Konwerter, "KONW_A");
  // Answer 1 picks the second driver; the dialog now starts on row 0, the driver chosen before.
  hlvtest::OdpowiedzWyborEDI(1, &Ile, &Poczatkowy, "wybor_edi.png");
  WybierzSterownikEDI(Edi.get());
  EXPECT_EQ(Poczatkowy, 0);
  EXPECT_EQ(Edi->Konwerter, "KONW_B");
  // −2 cancels: the call ends in EAbort, and the converter chosen before stays.
  hlvtest::OdpowiedzWyborEDI(-2, &Ile, &Poczatkowy);
  EXPECT_THROW(WybierzSterownikEDI(Edi.get()), EAbort);
  EXPECT_EQ(Edi->Konwerter, "KONW_B");
  TRegistry R;
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  // The choice is never written to the machine key.
  ASSERT_TRUE(R.OpenKeyReadOnly(HLVKluczRejestru + "\\EDI"));
  EXPECT_FALSE(R.ValueExists("Konwerter"));
}

TEST_F(EDINaBazie, RemovedFilesMoveIntoUsunieteUnderTheFirstFreeName) {
  const std::string K = Dir.Path() + "/dostawy/";
  ForceDirectories(K + "Usuniete");
  Zapisz(K + "x.txt", "nowy");
  Zapisz(K + "Usuniete/x.txt", "1");
  Zapisz(K + "Usuniete/x.001", "2");
  TStringList Nazwy;
  // The blank entry is skipped without any question; only the real file is asked about.
  Nazwy.Add("  ");
  Nazwy.Add(K + "x.txt");
  hlvtest::WyczyscKomunikaty();
  hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);
  EXPECT_TRUE(Edi->UsunPlikiEDI(&Nazwy, false, false));
  // x.txt and x.001 are already taken in Usuniete, so the file arrives as x.002.
  EXPECT_EQ(Czytaj(K + "Usuniete/x.002"), "nowy");
  EXPECT_FALSE(FileExists(K + "x.txt"));
  ASSERT_EQ(hlvtest::PokazaneKomunikaty().size(), 1u);
  EXPECT_EQ(hlvtest::PokazaneKomunikaty()[0].Tekst, "Czy usunąć plik EDI '" + K + "x.txt' ?");

  // Gone meanwhile: a message by hand, nothing in the other modes.
  hlvtest::OdpowiedzNaKomunikat(hlvtest::Ok);
  EXPECT_FALSE(Edi->UsunPlikiEDI(&Nazwy, false, false));
  EXPECT_EQ(hlvtest::PokazaneKomunikaty().back().Tekst, "Nie znaleziono wskazanego pliku na dysku");
  const size_t Ile = hlvtest::PokazaneKomunikaty().size();
  // In the two other modes the missing file is passed over silently; Ile holds the message count,
  // so the later check proves no message was added.
  EXPECT_FALSE(Edi->UsunPlikiEDI(&Nazwy, true, false));
  EXPECT_FALSE(Edi->UsunPlikiEDI(&Nazwy, false, true));
  // Usuwac 0 after an import: nothing asked, nothing moved.
  Zapisz(K + "x.txt", "jeszcze");
  // With Usuwac 0 the import mode neither asks nor moves; with 3 it moves without asking, to
  // x.003, the next free number.
  Edi->Usuwac = 0;
  EXPECT_FALSE(Edi->UsunPlikiEDI(&Nazwy, true, false));
  Edi->Usuwac = 3;
  EXPECT_TRUE(Edi->UsunPlikiEDI(&Nazwy, true, false));
  EXPECT_EQ(hlvtest::PokazaneKomunikaty().size(), Ile);
  EXPECT_EQ(Czytaj(K + "Usuniete/x.003"), "jeszcze");

  // Every numbered name taken.
  Zapisz(K + "y.txt", "y");
  Zapisz(K + "Usuniete/y.txt", "");
  // Names y.001 through y.999 are all taken, so no numbered name is left; the three-digit suffix
  // allows at most 999.
  for (int I = 1; I <= 999; ++I) {
    char B[8];
    std::snprintf(B, sizeof B, "%03d", I);
    Zapisz(K + "Usuniete/y." + B, "");
  }
  TStringList Y;
  Y.Add(K + "y.txt");
  hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);
  hlvtest::OdpowiedzNaKomunikat(hlvtest::Ok);
  // Yes answers the question and Ok the refusal that names y.999; the file stays where it was.
  EXPECT_FALSE(Edi->UsunPlikiEDI(&Y, false, false));
  EXPECT_NE(hlvtest::PokazaneKomunikaty().back().Tekst.find("y.999' już istnieje"), std::string::npos);
  EXPECT_TRUE(FileExists(K + "y.txt"));
}

TEST_F(EDINaBazie, AMoveTheFileSystemRefusesIsNotCountedAsMoved) {
  const std::string K = Dir.Path() + "/zablokowany/";
  ForceDirectories(K);
  Zapisz(K + "z.txt", "z");
  // "Usuniete" leads where no file can be made, not even by root.
  ASSERT_EQ(symlink("/proc/self", (K + "Usuniete").c_str()), 0);
  TStringList Nazwy;
  Nazwy.Add(K + "z.txt");
  hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);
  hlvtest::OdpowiedzNaKomunikat(hlvtest::Ok);
  // The move fails, the message names both paths, and false is returned with the file still in
  // place.
  EXPECT_FALSE(Edi->UsunPlikiEDI(&Nazwy, false, false));
  EXPECT_EQ(hlvtest::PokazaneKomunikaty().back().Tekst,
            "Nie można przenieść pliku '" + K + "z.txt' do katalogu '" + K + "Usuniete'.\r\nPlik EDI nie zostanie usunięty.");
  EXPECT_TRUE(FileExists(K + "z.txt"));
}

// ================================================================ matching

struct Linia {
  // One line of the matching table: Indeks1 and Kody are written into DSLinie, and the remaining
  // fields describe the line before and after WyszukajTowaryDlaLinii.
  const char* Indeks1;
  const char* Kody;
  int TowId;           // -1: none before the matching
  long double Opak;    // 0: none from the file
  int Wynik;           // -1: stays unmatched
  long double OpakPo;  // 0: none after
  int Przelicznik;     // -1: none
};

TEST_F(EDINaBazie, MatchingTakesTheCentralIndexFirstAndThenTheFirstAcceptableCode) {
  // Product 504 shares 501's index IDX-A and 503 is made inactive. The additional codes give 501 a
  // package of 6 under KA6 and of 1.0004 under KA1004.
  W.Sql->Exec(
      "insert into Towar (TowId, Nazwa, Skrot, Kod, TypTowaru, Stawka, Indeks1) overriding system value values "
      "(501, 'A', 'A', 'KA1', 0, 2300, 'IDX-A'), (502, 'B', 'B', 'KB1', 0, 2300, ''), "
      "(503, 'C', 'C', 'KC1', 0, 2300, 'IDX-C'), (504, 'D', 'D', 'KD1', 0, 2300, 'IDX-A')");
  W.Sql->Exec("update Towar set Aktywny = 0 where TowId = 503");
  W.Sql->Exec(
      "insert into KodDod (TowId, Kolejnosc, Kod, IleWKodzie) values (501, 1, 'KA6', 6), (501, 2, 'KA1004', 1.0004), "
      "(502, 1, 'KB6', 6)");
  M->ParametrKonfiguracji(44, true)->SetAsInteger(1);
  const Linia Linie[] = {
      {"idx-a ", "KB1;KA6", -1, 0, 501, 6, 501},   // A by its index, m from its own code
      {"IDX-A", "KB6", -1, 0, 501, 0, -1},         // index without a code of A: no package
      {"NOPE", "KC1;KB6", -1, 0, 502, 6, 502},     // C carries an index of its own: passed over
      {"NOPE", "KC1", -1, 0, -1, 0, -1},           // nothing else fits
      {"", "KC1", -1, 0, 503, 0, -1},              // no index in the line: codes alone, deleted ones too
      {"IDX-C", "KA1", 999, 0, 999, 0, -1},        // matched before: kept
      {"IDX-A", "KA6", -1, 12, 501, 12, -1},       // the file's package size stays
      {"", "KA1004", -1, 0, 501, 0, -1},           // 1.0004 is 1 at three places
      {"", "", -1, 0, -1, 0, -1},
      {"", " X ; KB1 ", -1, 0, 502, 0, -1},
  };
  // Reopening DSLinie drops earlier rows, so each run starts from the same lines; TowId and the
  // package are set only where the table gives them.
  auto Wypelnij = [&] {
    Edi->DSLinie->Close();
    Edi->DSLinie->Open();
    for (const Linia& L : Linie) {
      Edi->DSLinie->Append();
      Edi->DSLinie->FieldByName("Indeks1")->SetAsString(L.Indeks1);
      Edi->DSLinie->FieldByName("Kody")->SetAsString(L.Kody);
      if (L.TowId >= 0) Edi->DSLinie->FieldByName("TowId")->SetAsInteger(L.TowId);
      if (L.Opak > 0) UstawIloscWPolu(Edi->DSLinie->FieldByName("IleWZgrzewce"), L.Opak);
    }
  };
  Wypelnij();
  Edi->IndeksCentralny = true;
  Edi->WyszukajTowaryDlaLinii(nullptr);
  // The index query is closed again once matching ends.
  EXPECT_FALSE(Edi->QIndeks1->Active());
  for (size_t I = 0; I < std::size(Linie); ++I) {
    const Linia& L = Linie[I];
    Edi->DSLinie->SetPosition(static_cast<int>(I));
    TMField *T = Edi->DSLinie->FieldByName("TowId"), *O = Edi->DSLinie->FieldByName("IleWZgrzewce"),
            *Pr = Edi->DSLinie->FieldByName("PrzelicznikZKartyTowaru");
    // Null fields read as −1 or 0, the table's markers for none.
    EXPECT_EQ(T->GetIsNull() ? -1 : T->GetAsInteger(), L.Wynik) << I;
    EXPECT_EQ(O->GetIsNull() ? 0 : IloscZPola(O, false), L.OpakPo) << I;
    EXPECT_EQ(Pr->GetIsNull() ? -1 : Pr->GetAsInteger(), L.Przelicznik) << I;
  }
  // A second run changes nothing.
  Edi->WyszukajTowaryDlaLinii(nullptr);
  Edi->DSLinie->SetPosition(0);
  EXPECT_EQ(Edi->DSLinie->FieldByName("TowId")->GetAsInteger(), 501);

  // Without central indexes the lines' indexes play no part.
  Wypelnij();
  Edi->IndeksCentralny = false;
  Edi->WyszukajTowaryDlaLinii(nullptr);
  Edi->DSLinie->SetPosition(0);
  EXPECT_EQ(Edi->DSLinie->FieldByName("TowId")->GetAsInteger(), 502);
  Edi->DSLinie->SetPosition(3);
  EXPECT_EQ(Edi->DSLinie->FieldByName("TowId")->GetAsInteger(), 503);
}

// ================================================================ display texts

TEST_F(EDINaBazie, LineTextsShowOneBasisPerColumnAndPackages) {
  TMDataSet* L = Edi->DSLinie;
  // GetDisplayText gives the shown form, GetEditText the raw value.
  auto Tekst = [&](const char* pole, bool wyswietlany = true) {
    return wyswietlany ? L->FieldByName(pole)->GetDisplayText() : L->FieldByName(pole)->GetEditText();
  };
  L->Append();
  L->FieldByName("TowId")->SetAsInteger(7);
  L->FieldByName("Stawka")->SetAsInteger(2300);
  UstawIloscWPolu(L->FieldByName("Ilosc"), 2);
  UstawIloscWPolu(L->FieldByName("IleWZgrzewce"), 6);
  L->FieldByName("PrzelicznikZKartyTowaru")->SetAsInteger(7);
  UstawKwoteWPolu(L->FieldByName("Cena"), 10);
  L->FieldByName("CenaBrutto")->SetAsInteger(0);
  L->FieldByName("Kody")->SetAsString("111;222");
  // Purchase prices are shown gross, so the net 10 at 23% becomes 12.30. With a package converter
  // present, the price is marked per package and the quantity shows "2 x 6".
  Edi->CenyZakBrutto = true;
  EXPECT_EQ(Tekst("Ilosc"), "2 x 6");
  EXPECT_EQ(Tekst("Ilosc", false), "2");
  EXPECT_EQ(Tekst("IleWZgrzewce"), "6");
  EXPECT_EQ(Tekst("Cena"), KwotaNaTekst(true, 12.3L) + " za zgrzewkę");
  EXPECT_EQ(Tekst("Cena", false), KwotaNaTekst(false, 12.3L));
  // Only the first code is shown, followed by "...".
  EXPECT_EQ(Tekst("Kody"), "111...");
  EXPECT_EQ(Tekst("Stawka"), StawkaVatNaTekst(2300, true));
  // There is no sale price, so its cell is empty.
  EXPECT_EQ(Tekst("CenaSp"), "");
  // Wartosc from the price: 10 x 2 net, shown on the net basis.
  EXPECT_EQ(Tekst("Wartosc"), KwotaNaTekst(true, 20));

  // Without the converter, the package no longer shows in Ilosc or in Cena.
  L->FieldByName("PrzelicznikZKartyTowaru")->SetNull();
  EXPECT_EQ(Tekst("Ilosc"), "2");
  EXPECT_EQ(Tekst("Cena"), KwotaNaTekst(true, 12.3L));

  L->Append();
  L->FieldByName("Stawka")->SetAsInteger(-1);
  UstawIloscWPolu(L->FieldByName("Ilosc"), 3);
  UstawKwoteWPolu(L->FieldByName("Wartosc"), 30);
  L->FieldByName("WartoscBrutto")->SetAsInteger(1);
  UstawKwoteWPolu(L->FieldByName("CenaSp"), 4);
  L->FieldByName("CenaSpBrutto")->SetAsInteger(1);
  Edi->CenyZakBrutto = false;
  Edi->CenySpBrutto = false;
  EXPECT_EQ(Tekst("Stawka"), "ZW");
  // With no price, the cell shows the value over the quantity: 30 / 3 = 10.
  EXPECT_EQ(Tekst("Cena"), KwotaNaTekst(true, 10));
  // The exempt rate carries no VAT, so the gross sale price 4 stays 4 on the net basis.
  EXPECT_EQ(Tekst("CenaSp"), KwotaNaTekst(true, 4));
  UstawIloscWPolu(L->FieldByName("Ilosc"), 0);
  // With a zero quantity there is nothing to divide by, and the price cell is empty.
  EXPECT_EQ(Tekst("Cena"), "");
  L->FieldByName("Stawka")->SetAsInteger(800);
  // At 8%, the same gross 4 is converted to net through BruttoNaNetto.
  EXPECT_EQ(Tekst("CenaSp"), KwotaNaTekst(true, BruttoNaNetto(800, 4)));
}

// ================================================================ export

TEST_F(EDINaBazie, AScheduleEntryIsWrittenByteExactAndHandedToTheDriver) {
  W.Sql->Exec("insert into JM (JMId, Nazwa) overriding system value values (71, 'szt')");
  W.Sql->Exec("insert into Asort (AsId, Nazwa) overriding system value values (81, 'Nabiał')");
  // Four products: 601 has only a purchase price, 602 only sale prices and 603 no prices at all.
  // 604 has a name with blanks and braces, the exempt rate, a package of 0.5 and a Rezerwa1 list.
  W.Sql->Exec(
      "insert into Towar (TowId, Nazwa, Skrot, Kod, TypTowaru, Stawka, Indeks1, Indeks2, JMId, AsId, IleWZgrzewce, "
      "CenaDet, Rezerwa1) overriding system value values "
      "(601, 'Tylko zakup', 'T', '5900000000017', 0, 500, 'S1', 'P1', 71, 81, 12, 1, ''), "
      "(602, 'Tylko sprzedaż', 'S', '', 0, 2200, '', '', null, null, 0, 1, ''), "
      "(603, 'Bez cen', 'B', 'B1', 0, 2300, '', '', 71, null, 0, 1, ''), "
      "(604, ' Ser {żółty} ', 'Z', 'GLOWNY', 0, -1, '', '', 71, 81, 0.5, 1, '1;2; k125 ')");
  std::string Kody;
  // Adds 250 additional codes for 604, K1..K250 in that order.
  for (int I = 1; I <= 250; ++I)
    Kody += std::string(I > 1 ? ", " : "") + "(604, " + std::to_string(I) + ", 'K" + std::to_string(I) + "')";
  W.Sql->Exec("insert into KodDod (TowId, Kolejnosc, Kod) values " + Kody);
  M->ParametrKonfiguracji(0, true)->SetAsInteger(1);
  UstawEDI("Konwerter", "KONW_A");
  Edi->WczytajUstawienia();
  M->OdswiezBuforTowarow(false);

  auto Zak = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(M.get());
  // A purchase entry of HarmTyp 3 and a sale entry of HarmTyp 1. The kind and dates come from the
  // purchase entry here, giving HZC_PROMOCJA, 05.03.2004 and 19.03.2004.
  Zak->SetHarmTyp(3);
  Zak->SetWaznyOd(EncodeDate(2004, 3, 5));
  Zak->SetWaznyDo(EncodeDate(2004, 3, 19));
  auto Sp = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(M.get());
  Sp->SetHarmTyp(1);
  Sp->SetWaznyOd(EncodeDate(2004, 3, 6));
  Sp->SetWaznyDo(EncodeDate(2004, 3, 20));
  Zak->DodajTowar(601, -1);
  // 3.456 is written net with two places, as "n3.46".
  Zak->UstawCene(601, 1, 3.456L);
  Sp->DodajTowar(602, -1);
  // Sale prices of kinds 1 to 4 for 602 at 22%: 10 × 1.22 = 12.20 as CenaSp, 9 gives 10.98 as
  // CenaHurt, 8.5 gives 10.37 as CenaNoc, and 0 goes to CenaDod.
  Sp->UstawCene(602, 1, 10);
  Sp->UstawCene(602, 2, 9);
  Sp->UstawCene(602, 3, 8.5L);
  Sp->UstawCene(602, 4, 0);
  Zak->DodajTowar(604, -1);
  Zak->UstawCene(604, 1, 2);
  Sp->DodajTowar(604, -1);
  Sp->UstawCene(604, 1, 4);
  TQelListOfIntegers Towary(100);
  // Four products are listed although 603 has no price, so IloscLinii says 4 while only three
  // Linia lines follow.
  for (int T : {601, 602, 603, 604}) Towary.Add(T);
  E.Plik = "HZC.txt";
  Edi->EksportujWpisHZC(Zak.get(), Sp.get(), &Towary);

  // The module writes EDI.exp in the EDI folder and hands it to the driver, so the file and the
  // recorded text must match byte for byte.
  const std::string Plik = TDmHLVEDI::KatalogEDI() + "/EDI.exp";
  const std::string Tresc = Czytaj(Plik);
  EXPECT_EQ(E.Eksportowany, Tresc);
  EXPECT_EQ(E.Cel, "HZC.txt");
  std::string Kod604 = "Kod{K125}";
  // The expected codes of 604 are K125 first, then GLOWNY, then K1..K250 without K125, numbered
  // from Kod1. substr(9) later drops the leading "Kod{K125}", which the line text already holds.
  for (int I = 0, N = 1; I <= 250; ++I) {
    if (I == 125) continue;
    Kod604 += "Kod" + std::to_string(N++) + "{" + (I == 0 ? std::string("GLOWNY") : "K" + std::to_string(I)) + "}";
  }
  // The own firm has no data in this database: its block is empty.
  const std::string Oczekiwany =
      "TypDok:HZC_PROMOCJA\r\nData:05.03.2004\r\nData2:19.03.2004\r\n"
      "NazwaWystawcy:\r\nAdresWystawcy:\r\nKodWystawcy:\r\nMiastoWystawcy:\r\nUlicaWystawcy:\r\n"
      "NIPWystawcy:\r\nBankWystawcy:\r\nKontoWystawcy:\r\nTelefonWystawcy:\r\nNrWystawcyWSieciSklepow:0\r\n"
      "NrWystawcyObcyWSieciSklepow:\r\n"
      "IloscLinii:4\r\n"
      "Linia:Nazwa{Tylko zakup}Kod{5900000000017}Vat{5}Jm{szt}Asortyment{Nabiał}Sww{S1}PKWiU{P1}Cena{n3.46}"
      "IleWOpak{12}TowId{601}\r\n"
      "Linia:Nazwa{Tylko sprzedaż}Vat{22}Jm{}Asortyment{}Sww{}PKWiU{}CenaSp{b12.20}CenaHurt{b10.98}CenaDod{b0.00}"
      "CenaNoc{b10.37}IleWOpak{1}TowId{602}\r\n"
      "Linia:Nazwa{Ser żółty}Kod{K125}Vat{zw}Jm{szt}Asortyment{Nabiał}Sww{}PKWiU{}Cena{n2.00}CenaSp{b4.00}"
      "CenaHurt{b0.00}CenaDod{b0.00}CenaNoc{b0.00}IleWOpak{0.5}" +
      Kod604.substr(9) + "TowId{604}\r\n";
  // The first 200 bytes are compared on their own, which gives a short difference when the header
  // goes wrong.
  EXPECT_EQ(Tresc.substr(0, 200), Oczekiwany.substr(0, 200));
  // In the expected text, 602's empty Kod is left out, its empty Jm and Asortyment are written as
  // {}, and its package of 0 is written as 1, while 604 keeps 0.5.
  EXPECT_EQ(Tresc, Oczekiwany);
}

// A pair saved with sale prices only: its purchase entry is empty, so the
// kind and dates come from the sale entry; an empty purchase entry alone
// still gives its own.
TEST_F(EDINaBazie, ASaleOnlyEntryExportsTheSaleEntrysKindAndDates) {
  W.Sql->Exec("insert into Towar (TowId, Nazwa, Skrot, Kod, TypTowaru, Stawka, CenaDet) overriding system value "
              "values (602, 'Chleb', 'C', '1002', 0, 500, 1)");
  UstawEDI("Konwerter", "KONW_A");
  Edi->WczytajUstawienia();
  M->OdswiezBuforTowarow(false);
  auto Zak = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(M.get());
  // The purchase entry has a kind and a start date but no product.
  Zak->SetHarmTyp(2);
  Zak->SetWaznyOd(EncodeDate(2026, 12, 12));
  auto Sp = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(M.get());
  Sp->SetHarmTyp(1);
  Sp->SetWaznyOd(EncodeDate(2004, 3, 6));
  Sp->SetWaznyDo(EncodeDate(2004, 3, 20));
  Sp->DodajTowar(602, -1);
  Sp->UstawCene(602, 1, 10);
  TQelListOfIntegers Towary(4);
  Towary.Add(602);
  E.Plik = "HZC.txt";
  // With sale-only content, HarmTyp 1 gives HZC_PROMOCJA and both dates come from the sale entry.
  Edi->EksportujWpisHZC(Zak.get(), Sp.get(), &Towary);
  const std::string Sprzedaz = "TypDok:HZC_PROMOCJA\r\nData:06.03.2004\r\nData2:20.03.2004\r\nNazwaWystawcy";
  EXPECT_EQ(E.Eksportowany.substr(0, Sprzedaz.size()), Sprzedaz);
  // With no sale entry at all, the empty purchase entry's HarmTyp 2 gives HZC_ZMIANA, and without
  // an end date there is no Data2 line.
  Edi->EksportujWpisHZC(Zak.get(), nullptr, &Towary);
  const std::string Zakup = "TypDok:HZC_ZMIANA\r\nData:12.12.2026\r\nNazwaWystawcy";
  EXPECT_EQ(E.Eksportowany.substr(0, Zakup.size()), Zakup);
}

TEST_F(EDINaBazie, TheDriversRefusalsAndMessagesEndTheExport) {
  UstawEDI("Konwerter", "KONW_A");
  Edi->WczytajUstawienia();
  auto Sp = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(M.get());
  Sp->SetHarmTyp(0);
  Sp->SetWaznyOd(EncodeDate(2004, 3, 5));
  TQelListOfIntegers Puste(100);
  // Refused analysis: silent, and the file is not touched.
  ForceDirectories(TDmHLVEDI::KatalogEDI());
  // The old EDI.exp shows whether a refused analysis touches the file.
  Zapisz(TDmHLVEDI::KatalogEDI() + "/EDI.exp", "stary");
  E.Analiza = 0;
  EXPECT_THROW(Edi->EksportujWpisHZC(nullptr, Sp.get(), &Puste), EAbort);
  EXPECT_EQ(Czytaj(TDmHLVEDI::KatalogEDI() + "/EDI.exp"), "stary");
  // An empty list: header and no line; a conversion that fails without a
  // message is an error, not a success.
  E.Analiza = 1;
  E.Konwersja = 0;
  // The header is written even with no products: HarmTyp 0 gives HZC_ZMIANA, and the missing end
  // date leaves out Data2.
  EXPECT_THROW(Edi->EksportujWpisHZC(nullptr, Sp.get(), &Puste), EHLVWDError);
  const std::string T = Czytaj(TDmHLVEDI::KatalogEDI() + "/EDI.exp");
  EXPECT_EQ(T.substr(0, 36), "TypDok:HZC_ZMIANA\r\nData:05.03.2004\r\n");
  EXPECT_NE(T.find("\r\nIloscLinii:0\r\n"), std::string::npos);
  EXPECT_EQ(T.find("Linia:"), std::string::npos);
  EXPECT_EQ(T.find("Data2:"), std::string::npos);
  // The analysis' messages: 2306, a warning 2356.
  Edi->UstawBiezacySterownik();
  for (auto [Tekst, Kod] : {std::pair<const char*, const char*>{"Ebrak pliku", "2306"}, {"wuwaga", "2356"}}) {
    E.KomunikatAnalizy = Tekst;
    try {
      Edi->AnalizaPrzedEksportem(nullptr);
      ADD_FAILURE() << Tekst;
    } catch (const EHLVWDError& Blad) {
      EXPECT_NE(std::string(Blad.what()).find(Kod), std::string::npos) << Blad.what();
    }
  }
  // No driver at all: 2856 before any file is touched, and the lock is free again.
  M->Sterowniki = nullptr;
  Edi->WczytajUstawienia();
  EXPECT_THROW(Edi->EksportujWpisHZC(nullptr, Sp.get(), &Puste), EHLVWDError);
  // Taking the local-files lock succeeds here, so the failed export released it.
  EXPECT_TRUE(M->ZablokujLokalnePliki(false, "test"));
  M->OdblokujLokalnePliki();
}

TEST_F(EDINaBazie, DocumentModeWritesHeaderLinesRatesAndTheVatBreakdown) {
  W.Sql->Exec("insert into JM (JMId, Nazwa) overriding system value values (71, 'szt')");
  W.Sql->Exec(
      "insert into Towar (TowId, Nazwa, Skrot, Kod, TypTowaru, Stawka, JMId, IleWZgrzewce, CenaDet) overriding "
      "system value values (701, 'Woda', 'W', '4001', 0, 800, 71, 6, 1), (702, 'Usluga', 'U', '', 0, -1, 71, 0, 1), "
      "(703, 'Chleb', 'C', '4003', 0, 500, 71, 0, 1)");
  // Warehouse 1 is recreated with a padded name; the export writes it trimmed.
  W.Sql->Exec("delete from Magazyn where MagId = 1");
  W.Sql->Exec("insert into Magazyn (MagId, Nazwa) overriding system value values (1, ' Główny ')");
  M->OdswiezBuforTowarow(false);
  auto Otworz = [&] {
    ForceDirectories(TDmHLVEDI::KatalogEDI());
    Edi->PlikExp->Close();
    Edi->PlikExp->SetPath(TDmHLVEDI::KatalogEDI() + "/EDI.exp");
    Edi->PlikExp->Open();
    Edi->PlikExp->SetPointer(0);
    Edi->PlikExp->SetEof();
  };
  auto Zamknij = [&] {
    Edi->PlikExp->Close();
    return Czytaj(TDmHLVEDI::KatalogEDI() + "/EDI.exp");
  };
  // A sales invoice in intra-community supply without any rate.
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  // TypDok 33 with Opcja1 2 maps to EDI kind 34, which is written as FW_WE.
  D->SetTypDok(33);
  D->SetOpcja1(2);
  // The number's CR and LF are removed but its braces are kept; header values are not wrapped in
  // braces.
  D->SetNrDok("FV/1/{x}\r\nY");
  D->SetData(EncodeDate(2004, 3, 5));
  // FormaPlat 7 is written as INNA, and the payment term 14 is written as is.
  D->SetFormaPlat(7);
  D->SetTerminPlat(14);
  TDmHLVPozycjeDok* Poz = D->GetPozycje();
  struct L {
    int TowId;
    long double Cena, Ilosc;
    short Stawka;
  };
  // Four lines: water 4 × 2.50 at 8%, an exempt service of 10, bread 2 × 3 at 5%, and water again
  // at 1 × 1.
  for (const L& X : {L{701, 2.5L, 4, 800}, L{702, 10, 1, -1}, L{703, 3, 2, 500}, L{701, 1, 1, 800}}) {
    Poz->DodajPozycje(X.TowId);
    Poz->SetStawka(X.Stawka);
    Poz->UstawPozycjeCena(X.Cena, X.Ilosc, 0);
  }
  Edi->OnDaneDodatkoweLinii = [](TDmHLVPozycjeDok* p, std::string& dodatek, int& nrWyd) {
    nrWyd = p->GetNumerBiezacejPozycji() == 1 ? -5 : 3;
    dodatek = p->GetNumerBiezacejPozycji() == 0 ? " uwaga {a}\r\nb " : "";
    p->PrzejdzDoPozycji(3);
  };
  Edi->UstawDokument(D.get());
  Otworz();
  Edi->ZapiszPlikEksportu(nullptr);
  // Expected rate block: 8% sums 4 × 2.50 + 1 × 1 = 11.00, 5% sums 2 × 3 = 6.00, and exempt sums
  // 10.00. This supply carries no VAT, so DoZaplaty is 27.00.
  const std::string T = Zamknij();
  EXPECT_EQ(T.substr(0, T.find("NazwaWystawcy:")),
            "TypDok:FW_WE\r\nNrDok:FV/1/{x}Y\r\nData:05.03.2004\r\nMagazyn:Główny\r\nSposobPlatn:INNA\r\nTerminPlatn:14\r\n"
            "IndeksCentralny:NIE\r\n");
  EXPECT_NE(T.find("\r\nWalutaKod:\r\nWalutaKurs:\r\nWalutaDataKursu:\r\nWalutaNrTabeli:\r\nIloscLinii:4\r\n"),
            std::string::npos);
  EXPECT_NE(T.find("\r\nLinia:Nazwa{Woda}Kod{4001}Vat{8}Jm{szt}Asortyment{}Sww{}PKWiU{}Ilosc{4}Cena{n2.50}"
                   "Wartosc{n10.00}IleWOpak{6}CenaSp{n0.00}NrWyd{3}Dodatek{uwaga ab}TowId{701}\r\n"),
            std::string::npos)
      << T;
  // The service line has no NrWyd, because the hook's −5 is left out, and its exempt rate is
  // written as "zw".
  EXPECT_NE(T.find("Linia:Nazwa{Usluga}Vat{zw}Jm{szt}Asortyment{}Sww{}PKWiU{}Ilosc{1}Cena{n10.00}Wartosc{n10.00}"
                   "IleWOpak{1}CenaSp{n0.00}TowId{702}\r\n"),
            std::string::npos);
  // Rates from the highest down, exempt last; then the total (an
  // intra-community supply carries no VAT).
  EXPECT_NE(T.find("\r\nStawka:Vat{8}SumaNet{11.00}SumaVat{0.00}\r\nStawka:Vat{5}SumaNet{6.00}SumaVat{0.00}\r\n"
                   "Stawka:Vat{zw}SumaNet{10.00}SumaVat{0.00}\r\nDoZaplaty:27.00\r\n"),
            std::string::npos)
      << T;
  EXPECT_EQ(T.find("Partia:"), std::string::npos);

  // Read back through the driver, the file gives what was written.
  Zapisz(Dir.Path() + "/zwrot.imp", T);
  // Reading the written file through the driver gives back the cleaned values, and CfgParametry
  // keeps the first Stawka line, the 8% one.
  Wczytaj(Dir.Path() + "/zwrot.imp");
  EXPECT_EQ(Edi->TypDok, "FW_WE");
  EXPECT_EQ(Edi->NrDok, "FV/1/{x}Y");
  EXPECT_EQ(Edi->Magazyn, "Główny");
  EXPECT_EQ(Edi->CfgParametry->ParamByName("DoZaplaty")->Value(), "27.00");
  EXPECT_EQ(Edi->CfgParametry->ParamByName("Stawka")->Value(), "Vat{8}SumaNet{11.00}SumaVat{0.00}");
  ASSERT_EQ(Edi->DSLinie->GetCount(), 4);
  EXPECT_EQ(Pole(Edi->DSLinie, 0, "Nazwa") + "|" + Pole(Edi->DSLinie, 0, "Kody") + "|" +
                Pole(Edi->DSLinie, 0, "Stawka") + "|" + Pole(Edi->DSLinie, 0, "NrWyd") + "|" +
                Pole(Edi->DSLinie, 0, "Dodatek") + "|" + Pole(Edi->DSLinie, 0, "IleWZgrzewce"),
            "Woda|4001|800|3|uwaga ab|6");
  EXPECT_EQ(KwotaZPola(Edi->DSLinie->FieldByName("Cena"), 2), 2.5L);
  EXPECT_EQ(KwotaZPola(Edi->DSLinie->FieldByName("Wartosc"), 2), 10);
  EXPECT_EQ(IloscZPola(Edi->DSLinie->FieldByName("Ilosc"), true), 4);
  // The service line reads its rate back as −1, and having no Kod it has no codes.
  EXPECT_EQ(Pole(Edi->DSLinie, 1, "Stawka") + "|" + Pole(Edi->DSLinie, 1, "Kody"), "-1|<null>");
  EXPECT_FALSE(Edi->CenyZakBrutto);

  // An import from outside the EU without cost rates: PLN costs, spread on the line nets.
  auto Pz = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  // TypDok 2 maps to kind 0, written as PZ; Kwota1 and Kwota2 become the foreign and domestic
  // costs.
  Pz->SetTypDok(2);
  Pz->SetOpcja1(5);
  Pz->SetKwota1(10);
  Pz->SetKwota2(5);
  for (const L& X : {L{701, 3, 1, 800}, L{703, 1, 1, 500}}) {
    Pz->GetPozycje()->DodajPozycje(X.TowId);
    Pz->GetPozycje()->SetStawka(X.Stawka);
    Pz->GetPozycje()->UstawPozycjeCena(X.Cena, X.Ilosc, 0);
  }
  Edi->OnDaneDodatkoweLinii = nullptr;
  Edi->UstawDokument(Pz.get());
  Otworz();
  Edi->ZapiszPlikEksportu(nullptr);
  const std::string T2 = Zamknij();
  // Costs are written in PLN in the header and then spread by line net. The first line holds 3 of
  // the 4 net, giving 10 × 3/4 = 7.50 and 5 × 3/4 = 3.75; the other line gets the rest, 2.50 and
  // 1.25.
  EXPECT_NE(T2.find("\r\nKosztyZagr:10.00\r\nKosztyZagrKod:PLN\r\nKosztyKraj:5.00\r\nKosztyKrajKod:PLN\r\nIloscLinii:2\r\n"),
            std::string::npos)
      << T2;
  EXPECT_NE(T2.find("CenaSp{b0.00}KosztyZagr{7.50}KosztyKraj{3.75}TowId{701}"), std::string::npos) << T2;
  EXPECT_NE(T2.find("CenaSp{b0.00}KosztyZagr{2.50}KosztyKraj{1.25}TowId{703}"), std::string::npos) << T2;
  EXPECT_EQ(T2.find("Waluta"), std::string::npos);
  // Here VAT is charged: 3 × 8% = 0.24 and 1 × 5% = 0.05, so DoZaplaty is 4 + 0.29 = 4.29.
  EXPECT_NE(T2.find("\r\nStawka:Vat{8}SumaNet{3.00}SumaVat{0.24}\r\nStawka:Vat{5}SumaNet{1.00}SumaVat{0.05}\r\n"
                    "DoZaplaty:4.29\r\n"),
            std::string::npos);
}

TEST_F(EDINaBazie, ALotShareLineCarriesTheLotsDataAndItsDeliveryDetails) {
  // A lot in warehouse 1 with id −77. CenaZak has six places, and the lot name and delivery number
  // carry blanks and braces.
  THLVPrtMag Prt(M.get(), 1, -77);
  Prt.CenaZak = 1.234567L;
  Prt.NrPartii = " L{1} ";
  Prt.DataWazn = EncodeDate(2024, 12, 31);
  Prt.Data = EncodeDate(2024, 1, 2);
  Prt.NrDostawy = " D 7 ";
  Prt.NrPozycji = 0;
  Prt.Dostarczono = 0;
  Prt.Wczytana = true;  // a lot as read, its details not yet
  // Detail 101 becomes Opis1, trimmed and without braces.
  Prt.UstawSzczegol(101, " opis {jeden} ");
  Edi->PlikExp->SetPath(Dir.Path() + "/partie.exp");
  Edi->PlikExp->Open();
  // Each call writes one Partia line: the line index, the share index and the quantity, followed
  // by the lot's data when a lot is given.
  Edi->ZapiszPartie(2, 0, -1.5L, &Prt);
  // With no lot, only the indexes and the quantity are written.
  Edi->ZapiszPartie(2, 1, 3, nullptr);
  // A readable timestamp under 1101 replaces the lot's date and leaves out NrDostawy, and 1103
  // supplies NrPozycji 9. An unreadable timestamp falls back to the lot's own date and delivery
  // number.
  Prt.UstawSzczegol(1101, "20240315101500000");
  Prt.UstawSzczegol(1103, " 9 ");
  Edi->ZapiszPartie(3, 0, 1, &Prt);
  Prt.UstawSzczegol(1101, "zla data");
  Edi->ZapiszPartie(4, 0, 1, &Prt);
  Edi->PlikExp->Close();
  // CenaZak 1.234567 is written with five places, as n1.23457.
  EXPECT_EQ(Czytaj(Dir.Path() + "/partie.exp"),
            "Partia:IdxLinii{2}IdxPartii{0}Ilosc{-1.5}CenaZak{n1.23457}NrPartii{L1}DataWazn{31.12.2024}"
            "Opis1{opis jeden}Data{02.01.2024}NrDostawy{D 7}NrPozycji{0}\r\n"
            "Partia:IdxLinii{2}IdxPartii{1}Ilosc{3}\r\n"
            "Partia:IdxLinii{3}IdxPartii{0}Ilosc{1}CenaZak{n1.23457}NrPartii{L1}DataWazn{31.12.2024}"
            "Opis1{opis jeden}Data{15.03.2024}NrPozycji{9}\r\n"
            "Partia:IdxLinii{4}IdxPartii{0}Ilosc{1}CenaZak{n1.23457}NrPartii{L1}DataWazn{31.12.2024}"
            "Opis1{opis jeden}Data{02.01.2024}NrDostawy{D 7}NrPozycji{0}\r\n");

  // Read back, in the order of line and share.
  Edi->DSPartie->Close();
  Edi->DSPartie->Open();
  std::string Linia;
  std::istringstream Wejscie(Czytaj(Dir.Path() + "/partie.exp"));
  // Each stored line drops its "Partia:" prefix (7 characters) and the "\r" that getline leaves
  // (one more), hence substr(7, size − 8).
  std::vector<std::string> Linie;
  while (std::getline(Wejscie, Linia)) Linie.push_back(Linia.substr(7, Linia.size() - 8));
  // The lines are read out of order, and QuickSort restores line-then-share order.
  for (int I : {3, 1, 0, 2}) EXPECT_TRUE(Edi->WczytajPartie(Linie[static_cast<size_t>(I)]));
  Edi->DSPartie->QuickSort();
  TMDataSet* Pt = Edi->DSPartie;
  // A NrPozycji written as 0 reads back as null.
  EXPECT_EQ(Pole(Pt, 0, "IdxPoz") + Pole(Pt, 0, "IdxPrt") + "|" + Pole(Pt, 0, "NrPartii") + "|" + Pole(Pt, 0, "Opis1") +
                "|" + Pole(Pt, 0, "NrDostawy") + "|" + Pole(Pt, 0, "NrPozycji"),
            "20|L1|opis jeden|D 7|<null>");
  EXPECT_EQ(IloscZPola(Pt->FieldByName("Ilosc"), true), -1.5L);
  EXPECT_EQ(Pt->FieldByName("DataWazn")->GetAsDateTime(), EncodeDate(2024, 12, 31));
  EXPECT_EQ(KwotaZPola(Pt->FieldByName("CenaZak"), 5), 1.2346L);  // fields keep 4 places
  // The share without a lot has no purchase price.
  EXPECT_EQ(Pole(Pt, 1, "IdxPoz") + Pole(Pt, 1, "IdxPrt") + "|" + Pole(Pt, 1, "CenaZak"), "21|<null>");
  EXPECT_EQ(Pole(Pt, 2, "IdxPoz") + "|" + Pole(Pt, 2, "NrPozycji"), "3|9");
  EXPECT_EQ(Pole(Pt, 3, "IdxPoz"), "4");
}

TEST_F(EDINaBazie, CurrencyCodesComeFromTheCurrencyElement) {
  // The stored code carries blanks and KodWaluty returns it trimmed; an unknown id ends in error
  // 2001.
  W.Sql->Exec("insert into Waluta (WalId, Kod, Nazwa) overriding system value values (41, ' EUR ', 'euro')");
  EXPECT_EQ(Edi->KodWaluty(41), "EUR");
  try {
    Edi->KodWaluty(42);
    FAIL();
  } catch (const EHLVWDError& E) {
    EXPECT_NE(std::string(E.what()).find("2001"), std::string::npos) << E.what();
  }
}

TEST_F(EDINaBazie, KindsOfDocumentsAndScheduleEntries) {
  struct K {
    int16_t TypDok;
    int Opcja1;
    int Edi;
  };
  // Opcja1 chooses between kinds for some document types: 6 gives 11 or 12, and 33 gives 34 for
  // options 2 and 3 and 19 otherwise. Types 2, 31 and 99 all give 0.
  const K Tabela[] = {{3, 0, 1},   {4, 0, 2},   {5, 0, 9},   {6, 1, 11},  {6, 0, 12},  {63, 1, 11}, {63, 2, 12},
                      {7, 0, 15},  {8, 0, 10},  {9, 0, 28},  {10, 0, 29}, {11, 0, 25}, {16, 0, 26}, {17, 0, 26},
                      {18, 0, 27}, {20, 0, 31}, {21, 0, 24}, {23, 0, 30}, {26, 0, 3},  {27, 0, 4},  {33, 2, 34},
                      {33, 3, 34}, {33, 0, 19}, {33, 4, 19}, {34, 2, 20}, {36, 0, 21}, {40, 0, 22}, {43, 0, 23},
                      {49, 0, 18}, {50, 0, 8},  {61, 0, 8},  {80, 1, 16}, {80, 0, 17}, {81, 0, 5},  {82, 0, 6},
                      {85, 0, 36}, {86, 0, 35}, {87, 0, 7},  {998, 1, 13}, {998, 0, 14}, {2, 0, 0},  {31, 0, 0},
                      {99, 0, 0}};
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  for (const K& X : Tabela) {
    D->SetTypDok(X.TypDok);
    D->SetOpcja1(X.Opcja1);
    EXPECT_EQ(TypDokEDIDokumentu(D.get()), X.Edi) << X.TypDok << "/" << X.Opcja1;
  }
  auto H = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(M.get());
  // HarmTyp 0 and 2 give 32 (HZC_ZMIANA), while 1 and 3 give 33 (HZC_PROMOCJA).
  for (auto [Typ, Edi] : {std::pair{0, 32}, {1, 33}, {2, 32}, {3, 33}}) {
    H->SetHarmTyp(Typ);
    EXPECT_EQ(TypDokEDIWpisuHarmonogramu(H.get()), Edi) << Typ;
  }
  // A stored kind outside 0..3 reads as a promotion.
  H->Query->FieldByName("HarmTyp")->SetAsInteger(7);
  EXPECT_EQ(TypDokEDIWpisuHarmonogramu(H.get()), 33);
}

TEST_F(EDINaBazie, InterruptingAtTheTwoHundredthProductKeepsTheLinesWrittenAndConvertsNothing) {
  // Products 1000..1249; 1199, the 200th, also gets an additional code.
  W.Sql->Exec(
      "insert into Towar (TowId, Nazwa, Skrot, Kod, TypTowaru, Stawka) overriding system value "
      "select 1000 + g, 'P' || g, 'P', 'K' || g, 0, 2300 from generate_series(0, 249) g");
  W.Sql->Exec("insert into KodDod (TowId, Kolejnosc, Kod) values (1199, 1, 'DOD')");
  UstawEDI("Konwerter", "KONW_A");
  Edi->WczytajUstawienia();
  M->OdswiezBuforTowarow(false);
  auto Sp = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(M.get());
  Sp->SetHarmTyp(0);
  Sp->SetWaznyOd(EncodeDate(2004, 3, 5));
  TQelListOfIntegers Towary(100);
  for (int I = 0; I < 250; ++I) {
    Sp->DodajTowar(1000 + I, -1);
    Towary.Add(1000 + I);
  }
  // While the 200th product is read, the user presses the button; the
  // writing goes on to the next check.
  std::atomic<bool> Sygnal{false};
  // The previous query hook is kept, called first from the new one and restored afterwards, so the
  // database keeps its normal handling.
  auto Poprzedni = B->GetBaza()->OnQuery;
  B->GetBaza()->OnQuery = [&, Poprzedni](TMCustomDBLink* S, std::string& T, TMParams* Par, TMQueryContext K,
                                    const Exception* E) {
    Poprzedni(S, T, Par, K, E);
    // Only the opening of 1199's Rezerwa1 query raises the signal. The hook then blocks until the
    // module records the interruption, so the press lands while that product is being read.
    if (K != mqcBeforeOpen || T.find("Rezerwa1 from Towar where TowId = 1199") == std::string::npos) return;
    Sygnal = true;
    hlvtest::WaitUntil([&] { return hlvtest::CzyPrzerwanoKrok(Edi.get()); });
  };
  hlvtest::PrzerwijPostepNaSygnal(&Sygnal);
  E.Eksportowany = "nic";
  // Expected: EAbort, with the lines written so far kept in the file.
  EXPECT_THROW(Edi->EksportujWpisHZC(nullptr, Sp.get(), &Towary), EAbort);
  B->GetBaza()->OnQuery = Poprzedni;
  hlvtest::PrzywrocZegar();
  const std::string T = Czytaj(TDmHLVEDI::KatalogEDI() + "/EDI.exp");
  size_t Linie = 0;
  for (size_t P = T.find("Linia:"); P != std::string::npos; P = T.find("Linia:", P + 1)) ++Linie;
  // Lines for 1000..1199 are complete, the header still announces all 250, the last line ends with
  // CRLF, and the driver never saw a conversion.
  EXPECT_EQ(Linie, 200u);
  EXPECT_NE(T.find("IloscLinii:250\r\n"), std::string::npos);
  EXPECT_NE(T.find("Kod{K199}Vat{23}"), std::string::npos);
  EXPECT_EQ(T.substr(T.size() - 2), "\r\n");
  EXPECT_EQ(E.Eksportowany, "nic");  // no conversion ran
}

}  // namespace

// ================================================================ import

// One DSLinie row for the price rules; a negative value means no item.
struct RegulaCeny {
  // Ilosc, Wartosc and Cena are set only when not negative, CenaB and WartoscB mark them gross,
  // and a positive Opak goes into IleWZgrzewce.
  long double Ilosc, Wartosc, Cena;
  bool CenaB, WartoscB;
  long double Opak;
  bool ZKarty;  // the package size came from the product's own code
  // expected
  bool CenaPodana, WartoscPodana, Brutto;
  long double ECena, EWartosc, EIlosc;
};

TEST_F(EDINaBazie, PriceRulesTakeTheValueThePriceOrNothingAndConvertPackagesFromTheCardOnly) {
  // Traced: row 0 has no price, so 30 / 3 = 10. Row 3 converts gross at 23%: 24.60 becomes 20 and
  // 12.30 becomes 10. Row 7 multiplies the quantity 2 by the card's 6 and divides 60 by 6, keeping
  // the value 120.
  const RegulaCeny Tabela[] = {
      // value path: the price from the value
      {3, 30, -1, false, false, 0, false, true, true, false, 10, 30, 3},
      // a zero value with a quantity and a price goes the price way
      {3, 0, 5, false, false, 0, false, true, false, false, 5, 15, 3},
      // no quantity to divide by
      {0, 30, -1, false, false, 0, false, true, true, false, 0, 30, 0},
      // value path with its own price; gross price and value both to net
      {2, 24.60L, 12.30L, true, true, 0, false, true, true, true, 10, 20, 2},
      // price path, gross: the value from the gross price, then to net
      {3, -1, 12.30L, true, false, 0, false, true, false, true, 10, 30, 3},
      // price only
      {-1, -1, 12.30L, true, false, 0, false, true, false, true, 10, 0, 0},
      // nothing
      {-1, 30, -1, false, false, 0, false, false, false, false, 0, 0, 0},
      // a package from the card: quantity times 6, price divided, value kept
      {2, -1, 60, false, false, 6, true, true, false, false, 10, 120, 12},
      // a package the file gave converts nothing
      {2, -1, 60, false, false, 6, false, true, false, false, 60, 120, 2},
      // 1 at three places is no package
      {2, -1, 60, false, false, 1.0004L, true, true, false, false, 60, 120, 2},
  };
  Edi->DSLinie->Open();
  for (const RegulaCeny& R : Tabela) {
    Edi->DSLinie->Append();
    Edi->DSLinie->FieldByName("Stawka")->SetAsInteger(2300);
    if (R.Ilosc >= 0) UstawIloscWPolu(Edi->DSLinie->FieldByName("Ilosc"), R.Ilosc);
    if (R.Wartosc >= 0) Edi->DSLinie->FieldByName("Wartosc")->SetAsExtended(R.Wartosc);
    if (R.Cena >= 0) Edi->DSLinie->FieldByName("Cena")->SetAsExtended(R.Cena);
    Edi->DSLinie->FieldByName("CenaBrutto")->SetAsInteger(R.CenaB);
    Edi->DSLinie->FieldByName("WartoscBrutto")->SetAsInteger(R.WartoscB);
    if (R.Opak > 0) UstawIloscWPolu(Edi->DSLinie->FieldByName("IleWZgrzewce"), R.Opak);
    if (R.ZKarty) Edi->DSLinie->FieldByName("PrzelicznikZKartyTowaru")->SetAsInteger(7);
    // Every row carries a gross sale price of 12.30, expected back as 10, and divided by the
    // package when the package came from the card.
    Edi->DSLinie->FieldByName("CenaSp")->SetAsExtended(12.30L);
    Edi->DSLinie->FieldByName("CenaSpBrutto")->SetAsInteger(1);
  }
  for (size_t I = 0; I < std::size(Tabela); ++I) {
    const RegulaCeny& R = Tabela[I];
    Edi->DSLinie->SetPosition(static_cast<int>(I));
    THLVPozycjaEDI L;
    // ZbudujPozycje builds an item from the current row, with 800 as the rate a row without its
    // own rate takes.
    Edi->ZbudujPozycje(L, 800, 7);
    EXPECT_EQ(L.Stawka, 2300) << I;
    EXPECT_EQ(L.CenaPodana, R.CenaPodana) << I;
    EXPECT_EQ(L.WartoscPodana, R.WartoscPodana) << I;
    EXPECT_EQ(L.Brutto, R.Brutto) << I;
    EXPECT_NEAR(static_cast<double>(L.Cena), static_cast<double>(R.ECena), 1e-9) << I;
    EXPECT_NEAR(static_cast<double>(L.Wartosc), static_cast<double>(R.EWartosc), 1e-9) << I;
    EXPECT_NEAR(static_cast<double>(L.Ilosc), static_cast<double>(R.EIlosc), 1e-9) << I;
    // The 1.0005 bound mirrors the last row: a card package of 1.0004 is 1 at three places and
    // divides nothing.
    const long double Sp = R.ZKarty && R.Opak > 1.0005L ? 10.0L / R.Opak : 10.0L;
    EXPECT_TRUE(L.CenaSpPodana && L.CenaSpBrutto) << I;
    EXPECT_NEAR(static_cast<double>(L.CenaSp), static_cast<double>(Sp), 1e-9) << I;
    EXPECT_FALSE(L.CenaHurtPodana) << I;
  }
  // Without a rate of its own the line takes the product's.
  Edi->DSLinie->SetPosition(5);
  // Row 5 has no rate, so it takes 800: the price becomes 12.30 / 1.08 net.
  Edi->DSLinie->FieldByName("Stawka")->SetNull();
  THLVPozycjaEDI L;
  Edi->ZbudujPozycje(L, 800, 7);
  EXPECT_EQ(L.Stawka, 800);
  EXPECT_NEAR(static_cast<double>(L.Cena), 12.30 / 1.08, 1e-9);
}

// A delivered file from the shops brought onto a schedule entry: the list,
// the file chosen, read, matched, reviewed and fed to the callback.
struct ImportEDI : EDINaBazie {
  // Holds, for each accepted line, the product's TowId and name, its stock price, and each price
  // with its given flag, one string per line.
  std::vector<std::string> Przyjete;
  int Odrzuc = -1;  // the TowId the callback rejects
  std::unique_ptr<TStringList> Lista = std::make_unique<TStringList>();
  // Throwing 2006 for Odrzuc's product makes that line rejected, which the import then asks about.
  THLVPozycjaEDIZdarzenie Zdarzenie = [this](TDmHLVEDI*, THLVTowarEDI* t, THLVPozycjaEDI* p) {
    if (t->TowId == Odrzuc) throw EHLVWDError(2006);
    char B[160];
    std::snprintf(B, sizeof B, "%d %s mag=%.2Lf zak=%d:%.2Lf det=%d:%.2Lf hurt=%d:%.2Lf dod=%d:%.2Lf noc=%d:%.2Lf",
                  t->TowId, t->Nazwa.c_str(), t->CenaMag, p->CenaPodana, p->Cena, p->CenaSpPodana, p->CenaSp,
                  p->CenaHurtPodana, p->CenaHurt, p->CenaDodPodana, p->CenaDod, p->CenaNocPodana, p->CenaNoc);
    Przyjete.push_back(B);
  };
  std::vector<std::string> Okna;  // what each list window saw
  void SetUp() override {
    // The document kinds' settings are registered before the base SetUp creates Edi.
    HLVZarejestrujUstawieniaTypowDokEDI();
    EDINaBazie::SetUp();
    // A progress window shown by an earlier test left its closing time on a
    // clock run ahead; the import's steps here must start hidden.
    const TDateTime Start = Now() + 1;
    const auto Zegar = std::chrono::steady_clock::now();
    // Now becomes Start plus the steady clock's elapsed seconds divided by 86400, a day in
    // TDateTime units, so time still advances.
    SetNowFunction([Start, Zegar] {
      const std::chrono::duration<double> Minelo = std::chrono::steady_clock::now() - Zegar;
      return TDateTime(Start + Minelo.count() / 86400.0);
    });
    W.Sql->Exec(
        "insert into Towar (TowId, Nazwa, Skrot, Kod, TypTowaru, Stawka, CenaEw) overriding system value values "
        "(601, 'Mleko', 'M', '1001', 0, 2300, 2.2), (602, 'Chleb', 'C', '1002', 0, 2300, 3.3)");
    W.Sql->Exec("insert into Magazyn (MagId, Nazwa) overriding system value values (5, 'Sklep')");
    // 601 has a stock price of 1.75 in warehouse 5; 602 has none there, and the callback reports
    // its CenaEw of 3.30 instead.
    W.Sql->Exec("insert into Istw (MagId, TowId, CenaMag) values (5, 601, 1.75)");
    UstawEDI("Konwerter", "KONW_A");
    // Where the list's files lie.
    ForceDirectories(Dostawy);
    // Three delivered files whose content names them, so E.Przeczytany tells which one the driver
    // read.
    for (const char* N : {"s1.txt", "s2.txt", "s7.txt"}) Zapisz(Dostawy + "/" + N, std::string("plik ") + N);
    UstawEDI("KatalogImpFTP", Dostawy);
    E.Lista = Czytaj(Fixture("Sklepy.imp"));
    // Each "{/dostawy/" path in the list is rewritten to this run's folder: P + 1 skips the brace,
    // and 9 is the length of "/dostawy/".
    for (size_t P; (P = E.Lista.find("{/dostawy/")) != std::string::npos;) E.Lista.replace(P + 1, 9, Dostawy + "/");
    E.ZrodloImportu = Fixture("Wpis.imp");
  }
  void TearDown() override {
    SetNowFunction(nullptr);
    EDINaBazie::TearDown();
  }
  // These are declared after SetUp but initialised at construction from the base class's Dir,
  // before SetUp runs.
  const std::string Dostawy = Dir.Path() + "/dostawy", S2 = Dostawy + "/s2.txt";
  // Wybor is the file answered in the list. Png and PngPorownania name .png files passed to the
  // list and comparison answers, empty for none.
  std::string Wybor = "s2.txt", Png, PngPorownania;
  bool OknoPorownania = true;  // shown: answered with OK
  std::function<void()> WTrakciePorownania;
  // Runs ImportujPlikEDI once, with a list answer queued and, when OknoPorownania is set, a
  // comparison answer. The list's view is inserted ahead of any comparison view, keeping Okna in
  // window order.
  bool Importuj(std::string& raport, TQelSetOfIntegers* sklepy, int magId = 5, uint8_t typ = 32) {
    Edi->WczytajUstawienia();
    TDmHLVEDI::TNaglowekImportu N;
    std::string Widok;
    hlvtest::OdpowiedzListaEDI(Wybor, &Widok, Png);
    std::string Porownanie;
    if (OknoPorownania) hlvtest::OdpowiedzPorownanieEDI(&Porownanie, true, WTrakciePorownania, PngPorownania);
    const size_t Przed = Okna.size();
    // Arguments held fixed here: no document, contractor −1 and price level 1, the values that
    // TaxNumberPriceLevelAndNegativeQuantityQuestions varies.
    const bool W = Edi->ImportujPlikEDI(Lista.get(), true, Zdarzenie, typ, magId, nullptr, -1, 1, sklepy, "", N, raport);
    if (!Widok.empty()) Okna.insert(Okna.begin() + static_cast<long>(Przed), Widok);
    if (!Porownanie.empty()) Okna.push_back(Porownanie);
    return W;
  }
};

TEST_F(ImportEDI, AFileFromAShopGoesOntoTheEntryWithItsPricesAndTheReport) {
  Png = "lista_edi.png";
  // Shops 1 and 2 are chosen, and the expected view offers s1 and s2 but not s7.
  TQelSetOfIntegers Sklepy(4);
  Sklepy.Add(1);
  Sklepy.Add(2);
  std::string Raport;
  {
    // A width the user set for the name column is read and kept.
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(R.OpenKey("\\" + HLVKluczRejestru + "\\Okna\\PorownanieEDI", true));
    R.WriteInteger("Param1", 60);
    R.WriteInteger("Param2", 250);
  }
  ASSERT_TRUE(Importuj(Raport, &Sklepy));
  {
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(R.OpenKey("\\" + HLVKluczRejestru + "\\Okna\\ListaEDI", false));
    EXPECT_EQ(R.ReadInteger("Param1"), 80);
    EXPECT_EQ(R.ReadInteger("Param8"), 100);
    ASSERT_TRUE(R.OpenKey("\\" + HLVKluczRejestru + "\\Okna\\PorownanieEDI", false));
    EXPECT_EQ(R.ReadInteger("Param1"), 60);
    EXPECT_EQ(R.ReadInteger("Param2"), 250);
    EXPECT_EQ(R.ReadInteger("Param17"), 80);
  }
  // Only the shops' files were offered, all marked, in multi-select mode.
  EXPECT_EQ(Okna, (std::vector<std::string>{"wielu [<wszystkie>] stały: s1.txt=1 s2.txt=1 ok=1 usun=1 wskaz=0",
                                            "Identyfikacja towarów przy imporcie (plik EDI \"" + S2 + "\") niepowiazane=1 "
                                            "usuniete=0 inne=0 wybrane=2 [Do harmonogramu]"}));
  // The driver read the chosen file and no other.
  EXPECT_EQ(E.Przeczytany, "plik s2.txt");
  // Each accepted line arrives with its product's stock price and the prices the file gave, each
  // with its given flag.
  EXPECT_EQ(Przyjete, (std::vector<std::string>{
                          "601 Mleko mag=1.75 zak=1:2.50 det=1:10.00 hurt=1:4.00 dod=0:0.00 noc=0:0.00",
                          "602 Chleb mag=3.30 zak=1:3.00 det=0:0.00 hurt=0:0.00 dod=1:5.00 noc=1:6.00"}));
  // The report names the file, the outcome and three counts: lines in the file, lines chosen, and
  // lines put on the document.
  EXPECT_EQ(Raport,
            S2 + "\r\nImport zakończony pomyślnie.\r\nLinii w pliku EDI: 3\r\nWybrano linii: 2\r\n"
            "Wciągnięto na dokument: 2\r\n");
  // The imported path is added to Lista, which the repeated-file question compares against.
  ASSERT_EQ(Lista->Count(), 1);
  EXPECT_EQ(Lista->Get(0), S2);
  // DSLinie is closed once the import ends.
  EXPECT_FALSE(Edi->DSLinie->Active());
}

// The list's path used to be looked at once, when the list was read: a link
// that dangled then and pointed outside later, a hard link to an outside
// file, or a link swapped in before the driver read the file each had an
// outside file read as EDI text. The chosen file is opened once, without
// following a link, checked as opened, and the driver reads what was opened.
TEST_F(ImportEDI, TheDriverReadsOnlyTheChosenFileAsOpenedAndCheckedInsideTheFolders) {
  const std::string Poza = Dir.Path() + "/poza", Obcy = Poza + "/obcy.txt";
  ForceDirectories(Poza);
  struct Przypadek {
    const char* Opis;
    std::function<void()> Przygotuj;       // before the run
    std::function<void()> PrzedCzytaniem;  // once the file is chosen, as the driver starts
    bool Wczytany;
  };
  const Przypadek Tabela[] = {
      {"a plain file inside", nullptr, nullptr, true},
      {"a link dangling while the list is read, pointing outside later",
       [&] {
         // The file is replaced by a link to Obcy and Obcy is removed, so the link dangles while
         // the list is read; Obcy comes back only as the driver starts.
         DeleteFile(S2);
         ASSERT_EQ(symlink(Obcy.c_str(), S2.c_str()), 0);
         DeleteFile(Obcy);
       },
       [&] { Zapisz(Obcy, "obcy"); }, false},
      {"a hard link to an outside file",
       [&] {
         // A second name for the outside file, placed inside the shop folder.
         DeleteFile(S2);
         ASSERT_EQ(link(Obcy.c_str(), S2.c_str()), 0);
       },
       nullptr, false},
      {"a link swapped in between the check and the read", nullptr,
       [&] {
         // The swap happens after the module has opened the file, and the driver must still read
         // the original content.
         ASSERT_EQ(symlink(Obcy.c_str(), (Dostawy + "/nowy").c_str()), 0);
         ASSERT_TRUE(RenameFileReplacing(Dostawy + "/nowy", S2));
       },
       true},
  };
  for (const Przypadek& T : Tabela) {
    SCOPED_TRACE(T.Opis);
    DeleteFile(S2);
    Zapisz(S2, "plik s2.txt");
    Zapisz(Obcy, "obcy");
    if (T.Przygotuj) T.Przygotuj();
    E.PrzedCzytaniem = T.PrzedCzytaniem;
    E.Przeczytany = "-";
    // A new module for each case, so nothing from the previous run is kept.
    Edi = TDmHLVWDBase::Utworz<TDmHLVEDI>(M.get());
    Lista->Clear();
    std::string Raport;
    hlvtest::WyczyscKomunikaty();
    OknoPorownania = T.Wczytany;
    if (T.Wczytany) {
      EXPECT_TRUE(Importuj(Raport, nullptr));
      EXPECT_EQ(E.Przeczytany, "plik s2.txt");
    } else {
      // Refused before the driver is called, with the error the progress window shows.
      testing::internal::CaptureStderr();
      // Refused cases return false, print the 2308 error to stderr and never reach the driver.
      EXPECT_FALSE(Importuj(Raport, nullptr));
      const std::string Bledy = testing::internal::GetCapturedStderr();
      EXPECT_NE(Bledy.find("[HLV/WD/2308] Plik " + S2 + " nie jest zwyk"), std::string::npos) << Bledy;
      EXPECT_EQ(E.Przeczytany, "-");
    }
  }
}

TEST_F(ImportEDI, AFileFromNoneOfTheShopsIsRefused) {
  TQelSetOfIntegers Sklepy(4);
  Sklepy.Add(1);
  E.ZrodloImportu = Fixture("Dostawa.imp");  // NrWystawcyWSieciSklepow unreadable: -1
  Wybor = "s1.txt";
  OknoPorownania = false;
  std::string Raport;
  hlvtest::WyczyscKomunikaty();
  hlvtest::OdpowiedzNaKomunikat(hlvtest::Ok);
  EXPECT_FALSE(Importuj(Raport, &Sklepy));
  auto K = hlvtest::PokazaneKomunikaty();
  ASSERT_EQ(K.size(), 1u);
  EXPECT_EQ(K[0].Tekst, "Wybrany plik nie pochodzi z żadnego ze sklepów");
  EXPECT_TRUE(Przyjete.empty());
  EXPECT_FALSE(Edi->DSLinie->Active());
}

TEST_F(ImportEDI, QuestionsStopTheImportUnlessAnsweredYes) {
  OknoPorownania = false;
  // The same file again, the name in other letter case: asked; No stops, Yes
  // imports without a second entry.
  std::string Wielkimi = S2;
  // The same path, in upper case and padded with blanks, is still recognised as this document's
  // earlier file.
  for (char& C : Wielkimi) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  Lista->Add(" " + Wielkimi + " ");
  std::string Raport;
  hlvtest::WyczyscKomunikaty();
  hlvtest::OdpowiedzNaKomunikat(hlvtest::Nie);
  EXPECT_FALSE(Importuj(Raport, nullptr));
  auto K = hlvtest::PokazaneKomunikaty();
  ASSERT_EQ(K.size(), 1u);
  EXPECT_EQ(K[0].Tytul, "Ponowny wybór tego samego pliku");
  EXPECT_EQ(K[0].Tekst,
            "Na ten dokument wciągano już dane z pliku\r\n\"" + Wielkimi + "\".\r\nCzy na pewno ponownie wciągnąć "
            "pozycje z tego pliku EDI ?");
  // The question defaults to button 2.
  EXPECT_EQ(K[0].DomyslnyPrzycisk, 2);
  EXPECT_TRUE(Przyjete.empty());

  // A schedule file onto a document kind (PZ): the other origin question.
  Lista->Clear();
  Edi = TDmHLVWDBase::Utworz<TDmHLVEDI>(M.get());
  hlvtest::WyczyscKomunikaty();
  hlvtest::OdpowiedzNaKomunikat(hlvtest::Nie);
  // Importing the schedule file as kind 0 asks the question about the other origin, naming
  // HZC_ZMIANA.
  EXPECT_FALSE(Importuj(Raport, nullptr, 5, 0));
  K = hlvtest::PokazaneKomunikaty();
  ASSERT_EQ(K.size(), 1u);
  EXPECT_EQ(K[0].Tekst,
            "UWAGA: Plik EDI został wyeksportowany z wpisu harmonogramu zmian cen\r\nTyp wpisu: HZC_ZMIANA\r\n"
            "Czy kontynuować operację importu ?");

  // A PZ file onto a schedule entry.
  Edi = TDmHLVWDBase::Utworz<TDmHLVEDI>(M.get());
  E.ZrodloImportu = Fixture("Dostawa.imp");
  hlvtest::WyczyscKomunikaty();
  hlvtest::OdpowiedzNaKomunikat(hlvtest::Nie);
  // The reverse case: a PZ file onto a schedule entry (kind 32) warns that its prices may be
  // wrong.
  EXPECT_FALSE(Importuj(Raport, nullptr, 5, 32));
  K = hlvtest::PokazaneKomunikaty();
  ASSERT_EQ(K.size(), 1u);
  EXPECT_EQ(K[0].Tekst,
            "UWAGA: Plik EDI nie został wyeksportowany z wpisu harmonogramu zmian cen\r\nTyp dokumentu: PZ\r\n"
            "Zaimportowane ceny mogą być nieprawidłowe !\r\nCzy kontynuować operację importu ?");
  // A stopped run adds no file to Lista.
  EXPECT_EQ(Lista->Count(), 0);
}

TEST_F(ImportEDI, ARejectedLineAsksAndNoEndsTheRunWithTheCounts) {
  Odrzuc = 602;
  std::string Raport;
  hlvtest::WyczyscKomunikaty();
  hlvtest::OdpowiedzNaKomunikat(hlvtest::Nie);  // go on?
  // The run still returns true. The report says it was interrupted after one of the two chosen
  // lines went onto the entry, and the file is not added to Lista.
  EXPECT_TRUE(Importuj(Raport, nullptr));
  bool Zapytano = false;
  for (auto& K : hlvtest::PokazaneKomunikaty())
    Zapytano |= K.Tekst == "Odrzucono linię towarową.\r\nCzy kontynuować import ?" && K.Tytul == "Import dokumentu EDI";
  EXPECT_TRUE(Zapytano);
  EXPECT_EQ(Raport,
            S2 + "\r\nImport został przerwany !\r\nLinii w pliku EDI: 3\r\nWybrano linii: 2\r\n"
            "Wciągnięto na dokument: 1\r\n");
  EXPECT_EQ(Lista->Count(), 0);
}

TEST_F(ImportEDI, AProductDeletedMeanwhileIsSkippedAndAllGoodLinesSkipTheWindowUnderParameter300) {
  // Two lines matched by the codes 1001 and 1002.
  Zapisz(Dir.Path() + "/dobre.imp", "TypDok:HZC_ZMIANA\r\nLinia:Kod{1001}Cena{n2.50}\r\nLinia:Kod{1002}Cena{n3}\r\n");
  E.ZrodloImportu = Dir.Path() + "/dobre.imp";
  // While the comparison window is shown, 602 is deleted in the database with a later Zmiana. Its
  // line is then skipped, so only one line goes on and the report reads "Import zakończony."
  // without "pomyślnie".
  WTrakciePorownania = [this] {
    W.Sql->Exec("update Towar set Aktywny = 0, Zmiana = localtimestamp + interval '1 minute' where TowId = 602");
  };
  std::string Raport;
  EXPECT_TRUE(Importuj(Raport, nullptr));
  ASSERT_EQ(Okna.size(), 2u);
  EXPECT_EQ(Okna[1],
            "Identyfikacja towarów przy imporcie (plik EDI \"" + S2 + "\") niepowiazane=0 usuniete=0 inne=0 "
            "wybrane=2 [Do harmonogramu]");
  EXPECT_EQ(Przyjete.size(), 1u);
  EXPECT_EQ(Raport,
            S2 + "\r\nImport zakończony.\r\nLinii w pliku EDI: 2\r\nWybrano linii: 2\r\n"
            "Wciągnięto na dokument: 1\r\n");

  // With the product back and parameter 300 on, all good lines go without the window.
  W.Sql->Exec("update Towar set Aktywny = 1, Zmiana = localtimestamp + interval '2 minute' where TowId = 602");
  // With 602 active again and parameter 300 set, every line is good and the comparison window is
  // never shown.
  M->ParametrKonfiguracji(300, true)->SetAsInteger(1);
  WTrakciePorownania = nullptr;
  OknoPorownania = false;
  Edi = TDmHLVWDBase::Utworz<TDmHLVEDI>(M.get());
  Okna.clear();
  Przyjete.clear();
  Lista->Clear();
  EXPECT_TRUE(Importuj(Raport, nullptr));
  EXPECT_EQ(Okna.size(), 1u);  // the list only
  EXPECT_EQ(Przyjete.size(), 2u);
  EXPECT_EQ(Raport,
            S2 + "\r\nImport zakończony pomyślnie.\r\nLinii w pliku EDI: 2\r\nWybrano linii: 2\r\n"
            "Wciągnięto na dokument: 2\r\n");
}

// The entry form's "Import EDI" imports for real after the devices' registration:
// the file's purchase and sale prices land as the entry's prices of kinds 1-4.
TEST_F(ImportEDI, TheScheduleEntryFormImportsThroughItsButton) {
  // Rights 65 and 13 are granted before the form is used.
  HLVZarejestrujUrzadzenia();
  hlvtest::StanBazy(B).Uprawnienia().set(65, true);
  hlvtest::StanBazy(B).Uprawnienia().set(13, true);
  auto Wpis = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(M.get());
  Wpis->SetHarmTyp(0);
  Wpis->SetNazwa("Zmiana");
  Wpis->SetWaznyOd(EncodeDate(2026, 5, 11));
  Wpis->SetWaznyDo(EncodeDate(2026, 5, 20));
  std::string Widok, Porownanie;
  hlvtest::OdpowiedzListaEDI("s2.txt", &Widok, Png);
  hlvtest::OdpowiedzPorownanieEDI(&Porownanie, true, nullptr, "porownanie_edi.png");
  hlvtest::WyczyscKomunikaty();
  hlvtest::OdpowiedzNaKomunikat(hlvtest::Ok);
  // The result lists each product's prices after the import, and a single Ok message carries the
  // report.
  EXPECT_EQ(hlvtest::ImportujWFormularzuHarm(Wpis.get()),
            "601 zak=2.50 det=10.00 hurt=4.00 noc=0.00 dod=0.00\n"
            "602 zak=3.00 det=0.00 hurt=0.00 noc=6.00 dod=5.00\n");
  auto K = hlvtest::PokazaneKomunikaty();
  ASSERT_EQ(K.size(), 1u);
  EXPECT_EQ(K[0].Tytul, "Import z EDI");
  EXPECT_EQ(K[0].Tekst,
            S2 + "\r\nImport zakończony pomyślnie.\r\nLinii w pliku EDI: 3\r\nWybrano linii: 2\r\n"
            "Wciągnięto na dokument: 2\r\n");
  // The form opens the list in single-choice mode, with s1, s2 and s7 all offered and none marked.
  EXPECT_EQ(Widok, "jeden [<wszystkie>] stały: s1.txt=0 s2.txt=0 s7.txt=0 ok=1 usun=1 wskaz=0");
  EXPECT_EQ(Widok, "jeden [<wszystkie>] stały: s1.txt=0 s2.txt=0 s7.txt=0 ok=1 usun=1 wskaz=0");
}

// The list's filter: mode 0 shows all kinds; mode 1 starts on the target's
// kind with the filter fixed; mode 2 lets it change and bars the choice by
// hand; a kind that is no item leaves every file shown. Hidden rows lose
// their marks.
TEST_F(ImportEDI, TheFileListFiltersByTheKindFilesAreImportedAs) {
  struct Tryb {
    int Filtr;
    uint8_t Typ;
    const char* Widok;
  };
  // Parameter 299 sets the filter mode. Each run cancels the list (Wybor is empty) and records
  // only what the list showed.
  const Tryb Tryby[] = {
      {0, 0, "jeden [<wszystkie>] stały: s1.txt=0 s2.txt=0 s7.txt=0 ok=1 usun=1 wskaz=0"},
      {1, 0, "jeden [PZ] stały: s7.txt=0 ok=1 usun=1 wskaz=0"},
      {2, 0, "jeden [PZ]: s7.txt=0 ok=1 usun=1 wskaz=0"},
      {2, 20, "jeden [<wszystkie>] stały: s1.txt=0 s2.txt=0 s7.txt=0 ok=1 usun=1 wskaz=0"},
  };
  for (const Tryb& T : Tryby) {
    M->ParametrKonfiguracji(299, true)->SetAsInteger(T.Filtr);
    Edi = TDmHLVWDBase::Utworz<TDmHLVEDI>(M.get());
    Okna.clear();
    Wybor = "";
    OknoPorownania = false;
    std::string Raport;
    // Cancelling the list makes the import return false without the driver converting anything.
    EXPECT_FALSE(Importuj(Raport, nullptr, 5, T.Typ)) << T.Filtr;
    ASSERT_EQ(Okna.size(), 1u);
    EXPECT_EQ(Okna[0], T.Widok) << T.Filtr << " " << int(T.Typ);
    EXPECT_EQ(E.WybranyPlik, "") << "cancel reads nothing";
  }
}

// An empty list: nothing to choose, and a message instead of the window.
TEST_F(ImportEDI, AnEmptyListSaysSoWithoutTheWindow) {
  E.Lista = "";
  Edi->WczytajUstawienia();
  TDmHLVEDI::TNaglowekImportu N;
  std::string Raport;
  int Mag = 5;
  hlvtest::WyczyscKomunikaty();
  hlvtest::OdpowiedzNaKomunikat(hlvtest::Ok);
  EXPECT_FALSE(Edi->ImportujPlikEDI(Lista.get(), true, Zdarzenie, 32, Mag, nullptr, -1, 1, nullptr, "", N, Raport));
  auto K = hlvtest::PokazaneKomunikaty();
  ASSERT_EQ(K.size(), 1u);
  EXPECT_EQ(K[0].Tekst, "Brak plików do importu");
  EXPECT_EQ(K[0].Tytul, "Import dokumentu z EDI");
  EXPECT_EQ(Raport, "");
}

// The warehouse the file names: parameter 302 = 2 takes a warehouse of that
// name and otherwise keeps the document's; 1 opens the warehouse list when
// none has the name; 0 keeps the document's.
TEST_F(ImportEDI, TheFilesWarehouseNameChoosesTheDocumentsWarehouseUnderParameter302) {
  W.Sql->Exec("insert into Magazyn (MagId, Nazwa) overriding system value values (6, 'Hurtownia')");
  struct Przypadek {
    int Tryb;
    const char* Magazyn;
    int MagPo;
    bool Lista;  // the warehouse list opened (and is cancelled)
  };
  // Traced: mode 0 keeps warehouse 5. Mode 2 finds " hurtownia " as Hurtownia, ignoring case and
  // blanks, which gives 6, and keeps 5 for Xyz. Mode 1 opens the warehouse list for Xyz, which the
  // test cancels, keeping 5.
  const Przypadek Tabela[] = {{0, "Hurtownia", 5, false}, {2, " hurtownia ", 6, false}, {2, "Xyz", 5, false},
                              {1, "Xyz", 5, true}, {1, "Hurtownia", 6, false}};
  // Parameter 300 keeps the comparison window out of each run.
  M->ParametrKonfiguracji(300, true)->SetAsInteger(1);
  for (const Przypadek& P : Tabela) {
    Zapisz(Dir.Path() + "/m.imp", "TypDok:PZ\r\nMagazyn:" + std::string(P.Magazyn) + "\r\nLinia:Kod{1001}Ilosc{2}Cena{n1}\r\n");
    E.ZrodloImportu = Dir.Path() + "/m.imp";
    M->ParametrKonfiguracji(302, true)->SetAsInteger(P.Tryb);
    Edi = TDmHLVWDBase::Utworz<TDmHLVEDI>(M.get());
    Edi->WczytajUstawienia();
    auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
    D->SetMagId(5);
    std::string Widok, Raport, Okno;
    hlvtest::OdpowiedzListaEDI("s1.txt", &Widok);
    if (P.Lista) hlvtest::AnulujOkno(&Okno);
    TDmHLVEDI::TNaglowekImportu N;
    int Mag = 5;
    EXPECT_TRUE(Edi->ImportujPlikEDI(nullptr, true, Zdarzenie, 0, Mag, D.get(), -1, 1, nullptr, "", N, Raport))
        << P.Tryb << " " << P.Magazyn;
    EXPECT_EQ(Mag, P.MagPo) << P.Tryb << " " << P.Magazyn;
    EXPECT_EQ(D->GetMagId(), P.MagPo) << P.Tryb << " " << P.Magazyn;
    EXPECT_EQ(!Okno.empty(), P.Lista) << P.Tryb << " " << P.Magazyn << " " << Okno;
  }
}

// Another program holding the local files: the import refuses at once,
// before any file is listed.
TEST_F(ImportEDI, TheLocalFilesHeldElsewhereRefuseTheImport) {
  // The mutex name carries the process id, so test processes running in parallel do not hold each
  // other's lock.
  const std::string Nazwa = "HlvTestEdiLokalnePliki" + std::to_string(::getpid());
  M->MutexLokalnychPlikow = new TNamedMutex(Nazwa);
  TNamedMutex Inny(Nazwa);
  // The second handle takes the lock first, without waiting, so the module's own attempt must
  // fail.
  ASSERT_EQ(Inny.Acquire(0), wrSignaled);
  TDmHLVEDI::TNaglowekImportu N;
  std::string Raport;
  int Mag = 5;
  try {
    Edi->ImportujPlikEDI(Lista.get(), true, Zdarzenie, 32, Mag, nullptr, -1, 1, nullptr, "", N, Raport);
    ADD_FAILURE() << "no refusal";
  } catch (const EHLVWDError& E) {
    EXPECT_EQ(E.Code, 2929);
    EXPECT_EQ(E.Tekst, "Import EDI z pliku");
  }
  Inny.Release();
  // Nothing was listed or read.
  EXPECT_EQ(Lista->Count(), 0);
  EXPECT_EQ(E.WybranyPlik, "");
}

// The file list: only shown files stay ticked, a file of an unknown kind
// is filed as FW, removing the last shown file leaves nothing to confirm,
// and a hand-chosen file cancelled in the open dialog marks nothing.
TEST_F(ImportEDI, TheFileListTicksOnlyShownFilesRemovesThemAndHandsOverToTheOpenDialog) {
  TMDataSet* D = Edi->DSLista;
  D->Close();
  D->Open();
  // Three listed files, of kinds PZ, WZ and an unknown XYZ, all from shop 1 and all unmarked.
  for (auto [Nazwa, Typ] : {std::pair{"a.txt", "PZ"}, std::pair{"b.txt", "WZ"}, std::pair{"c.txt", "XYZ"}}) {
    Zapisz(Dir.Path() + "/" + Nazwa, "TypDok:" + std::string(Typ) + "\r\n");
    D->Append();
    D->FieldByName("Wybrany")->SetAsInteger(0);
    D->FieldByName("Sciezka")->SetAsString(Dir.Path() + "/" + Nazwa);
    D->FieldByName("NazwaZb")->SetAsString(Nazwa);
    D->FieldByName("TypDok")->SetAsString(Typ);
    D->FieldByName("NrSklepu")->SetAsString("1");
  }
  TQelSetOfIntegers Sklepy(4);
  Sklepy.Add(1);
  std::vector<std::string> Stany;
  // Stany records the list after each step. The steps are the initial PZ view, all kinds with Ins
  // marking everything, back to PZ where hidden rows lost their marks, the FW view showing the XYZ
  // file, and finally deleting a.txt.
  hlvtest::ListaEDI([&](hlvtest::RekaListyEDI& R) {
    Stany.push_back(R.Stan());
    R.Filtr("<wszystkie>");
    R.Nacisnij("Ins");
    Stany.push_back(R.Stan());
    R.Filtr("PZ");
    Stany.push_back(R.Stan());
    R.Filtr("faktura własna");
    Stany.push_back(R.Stan());
    R.Filtr("PZ");
    R.Wiersz(0);
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);
    R.Nacisnij("Usun");
    Stany.push_back(R.Stan());
    R.Nacisnij("Anuluj");
  });
  // Cancelling the window returns false; a.txt is gone from disk and from the list, leaving two
  // unmarked rows.
  EXPECT_FALSE(hlvtest::WybierzPlikZListy(Edi.get(), &Sklepy, 0, 2));
  EXPECT_EQ(Stany, (std::vector<std::string>{"a.txt=0 ok=0 usun=1 wskaz=0",
                                             "a.txt=1 b.txt=1 c.txt=1 ok=1 usun=1 wskaz=0",
                                             "a.txt=1 ok=1 usun=1 wskaz=0", "c.txt=0 ok=0 usun=1 wskaz=0",
                                             "ok=0 usun=0 wskaz=0"}));
  EXPECT_FALSE(FileExists(Dir.Path() + "/a.txt"));
  ASSERT_EQ(D->GetCount(), 2);
  for (int I = 0; I < D->GetCount(); ++I) {
    D->SetPosition(I);
    EXPECT_EQ(D->FieldByName("Wybrany")->GetAsInteger(), 0) << I;
  }

  // The keypad's plus and minus mark row by row walking down; the unmarked
  // rows are greyed.
  std::vector<int> Wiersze;
  // Plus marks the current row and steps down, stopping on the last row, and minus unmarks it, so
  // the row stays 1 after the second step.
  std::vector<std::string> Kolory;
  hlvtest::ListaEDI([&](hlvtest::RekaListyEDI& R) {
    R.Wiersz(0);
    R.PlusMinus(true, false);
    Wiersze.push_back(R.WybranyWiersz());
    R.PlusMinus(true, false);
    Wiersze.push_back(R.WybranyWiersz());
    R.PlusMinus(false, false);  // the last row: the selection stays
    Wiersze.push_back(R.WybranyWiersz());
    Stany.push_back(R.Stan());
    Kolory = {R.KolorTekstu(0, false), R.KolorTekstu(1, true), R.KolorTekstu(1, false)};
    R.PlusMinus(false, true);
    Stany.push_back(R.Stan());
    R.Nacisnij("Anuluj");
  });
  EXPECT_FALSE(hlvtest::WybierzPlikZListy(Edi.get(), &Sklepy, 0, 0));
  EXPECT_EQ(Wiersze, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(Stany[Stany.size() - 2], "b.txt=1 c.txt=0 ok=1 usun=1 wskaz=0");
  EXPECT_EQ(Stany.back(), "b.txt=0 c.txt=0 ok=0 usun=1 wskaz=0");
  EXPECT_EQ(Kolory, (std::vector<std::string>{"", "srebrny", "szary"}));

  // Pointing at a file by hand and cancelling the open dialog.
  Edi->WskazPlik = true;
  // With WskazPlik on, the button is enabled; cancelling the open dialog leaves every row
  // unmarked.
  hlvtest::ListaEDI([&](hlvtest::RekaListyEDI& R) {
    R.Wiersz(1);
    Stany.push_back(R.Stan());
    R.Nacisnij("WskazPlik");
  });
  hlvtest::AnulujOtwarciePliku();
  EXPECT_FALSE(hlvtest::WybierzPlikZListy(Edi.get(), nullptr, 0, 0));
  EXPECT_EQ(Stany.back(), "b.txt=0 c.txt=0 ok=1 usun=1 wskaz=1");
  ASSERT_EQ(D->GetCount(), 2);
  for (int I = 0; I < D->GetCount(); ++I) {
    D->SetPosition(I);
    EXPECT_EQ(D->FieldByName("Wybrany")->GetAsInteger(), 0) << I;
  }

  // No file from the shops: the user is asked whether to point at one.
  D->Close();
  // An empty list asks whether to point at a file. No returns false at once; Yes opens the open
  // dialog, which is cancelled here.
  D->Open();
  hlvtest::WyczyscKomunikaty();
  hlvtest::OdpowiedzNaKomunikat(hlvtest::Nie);
  EXPECT_FALSE(hlvtest::WybierzPlikZListy(Edi.get(), &Sklepy, 0, 0));
  hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);
  hlvtest::AnulujOtwarciePliku();
  EXPECT_FALSE(hlvtest::WybierzPlikZListy(Edi.get(), &Sklepy, 0, 0));
  auto K = hlvtest::PokazaneKomunikaty();
  ASSERT_EQ(K.size(), 2u);
  EXPECT_EQ(K[0].Tytul, "Lista wyboru plików EDI");
  EXPECT_EQ(K[0].Tekst.substr(0, 50), "Brak plików ze sklepów w liście dostarczonej przez");
  EXPECT_EQ(D->GetCount(), 0);
}

// Questions before the matching, answered through scripted boxes: the
// issuer's tax number compares digits only; an inventory asks about another
// price level only when the file names a known one; negative quantities on
// a kind that takes none are nulled after Yes, kept on ROZB.
TEST_F(ImportEDI, TaxNumberPriceLevelAndNegativeQuantityQuestions) {
  // The contractor's NIP is stored with dashes. The file's 5210001122 equals it digit for digit,
  // so the first row asks nothing, while 5210001123 differs.
  W.Sql->Exec("insert into Kontrahent (KontrId, Nazwa, NIP) overriding system value values (71, 'Dostawca', "
              "'521-000-11-22')");
  struct Pytanie {
    const char* Plik;
    uint8_t Typ;
    int Kontr, Poziom;
    int Odpowiedz;          // 0: no question expected
    const char* Poczatek;   // the question's first line
    const char* Przyjete;   // quantities the callback got, "" when the import stopped
  };
  // Traced: row 3 passes no contractor, so the different NIP is not asked about. The RM rows pass
  // level 1: Det matches it, Xyz is unknown and asks nothing, and Hurt asks. On PZ the negative
  // quantity is nulled after Yes, "-" meaning no quantity, while ROZB, kind 3, keeps −2.
  const Pytanie Tabela[] = {
      {"TypDok:PZ\r\nNIPWystawcy:5210001122\r\nLinia:Kod{1001}Ilosc{2}Cena{n1}\r\n", 0, 71, 1, 0, "", "2"},
      {"TypDok:PZ\r\nNIPWystawcy:5210001123\r\nLinia:Kod{1001}Ilosc{2}Cena{n1}\r\n", 0, 71, 1, hlvtest::Nie,
       "UWAGA: NIP wybranego kontrahenta jest inny niż NIP wystawcy dokumentu EDI", ""},
      {"TypDok:PZ\r\nNIPWystawcy:5210001123\r\nLinia:Kod{1001}Ilosc{2}Cena{n1}\r\n", 0, -1, 1, 0, "", "2"},
      {"TypDok:RM\r\nPoziomCen:Det\r\nLinia:Kod{1001}Ilosc{2}Cena{n1}\r\n", 26, -1, 1, 0, "", "2"},
      {"TypDok:RM\r\nPoziomCen:Xyz\r\nLinia:Kod{1001}Ilosc{2}Cena{n1}\r\n", 26, -1, 1, 0, "", "2"},
      {"TypDok:RM\r\nPoziomCen:Hurt\r\nLinia:Kod{1001}Ilosc{2}Cena{n1}\r\n", 26, -1, 1, hlvtest::Nie,
       "UWAGA: Poziom cen inny w pliku niż na dokumencie", ""},
      {"TypDok:PZ\r\nLinia:Kod{1001}Ilosc{-2}Wartosc{n-2}Cena{n1}\r\n", 0, -1, 1, hlvtest::Tak,
       "UWAGA: Na ten dokument nie można importować ilości ujemnych.", "-"},
      {"TypDok:ROZB\r\nLinia:Kod{1001}Ilosc{-2}Wartosc{n-2}Cena{n1}\r\n", 3, -1, 1, 0, "", "-2"},
  };
  // The callback is replaced so that it records only quantities: the number, or "-" when no
  // quantity was given.
  Zdarzenie = [this](TDmHLVEDI*, THLVTowarEDI*, THLVPozycjaEDI* p) {
    char B[32];
    std::snprintf(B, sizeof B, "%.0Lf", p->Ilosc);
    Przyjete.push_back(p->IloscPodana ? B : "-");
  };
  M->ParametrKonfiguracji(300, true)->SetAsInteger(1);
  for (const Pytanie& T : Tabela) {
    Zapisz(Dir.Path() + "/p.imp", T.Plik);
    E.ZrodloImportu = Dir.Path() + "/p.imp";
    Edi = TDmHLVWDBase::Utworz<TDmHLVEDI>(M.get());
    Edi->WczytajUstawienia();
    Przyjete.clear();
    hlvtest::WyczyscKomunikaty();
    if (T.Odpowiedz) hlvtest::OdpowiedzNaKomunikat(T.Odpowiedz);
    std::string Widok, Raport;
    hlvtest::OdpowiedzListaEDI("s1.txt", &Widok);
    TDmHLVEDI::TNaglowekImportu N;
    int Mag = 5;
    // Called without the Importuj helper, so that each row's contractor and price level are
    // passed.
    Edi->ImportujPlikEDI(nullptr, true, Zdarzenie, T.Typ, Mag, nullptr, T.Kontr, T.Poziom, nullptr, "", N, Raport);
    auto K = hlvtest::PokazaneKomunikaty();
    EXPECT_EQ(K.size(), T.Odpowiedz ? 1u : 0u) << T.Plik;
    if (!K.empty()) {
      EXPECT_EQ(K[0].Tekst.substr(0, K[0].Tekst.find('\r')), T.Poczatek) << T.Plik;
    }
    std::string P;
    for (const std::string& S : Przyjete) P += S;
    EXPECT_EQ(P, T.Przyjete) << T.Plik;
  }
}

// ================================================================ the comparison window's actions

namespace {

struct OknoPorownania : ImportEDI {
  TQelSetOfIntegers Wybrane{16};
  void SetUp() override {
    ImportEDI::SetUp();
    // Product 603 has an 8% rate, so a line at 23% linked to it counts as another rate; 602 is
    // deactivated, so its line counts as linked to a deleted product.
    W.Sql->Exec(
        "insert into Towar (TowId, Nazwa, Skrot, Kod, TypTowaru, Stawka, CenaEw) overriding system value values "
        "(603, 'Masło', 'MA', '1003', 0, 800, 5)");
    W.Sql->Exec("update Towar set Aktywny = 0 where TowId = 602");
    // Right 11 is granted before the window opens.
    hlvtest::StanBazy(M->BazaDanych).Uprawnienia().set(11);
    M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
    Edi->DSLinie->Close();
    Edi->DSLinie->Open();
    struct L {
      const char *Nazwa, *Kody;
      int TowId;
    };
    // Four lines: an unlinked one with code 1001, then lines linked to 601, to the deleted 602,
    // and to 603 with another rate. Only the lines linked to active products start ticked, as
    // wybrane=1,3 in the first state shows.
    for (const L& X : {L{"Ser żółty", "1001", -1}, L{"Mleko 2%", "", 601}, L{"Chleb", "", 602}, L{"Masło", "", 603}}) {
      Edi->DSLinie->Append();
      Edi->DSLinie->FieldByName("Nazwa")->SetAsString(X.Nazwa);
      Edi->DSLinie->FieldByName("Kody")->SetAsString(X.Kody);
      Edi->DSLinie->FieldByName("Stawka")->SetAsInteger(2300);
      if (X.TowId >= 0) Edi->DSLinie->FieldByName("TowId")->SetAsInteger(X.TowId);
    }
    hlvtest::WyczyscKomunikaty();
  }
  // Concatenates every shown message as title and text, then clears them, so each check sees only
  // new messages.
  std::string Komunikaty() {
    std::string T;
    for (const auto& K : hlvtest::PokazaneKomunikaty()) T += K.Tytul + ": " + K.Tekst + "\n";
    hlvtest::WyczyscKomunikaty();
    return T;
  }
  // Gives 1 when the product is active and 0 otherwise.
  int Aktywny(int towId) {
    return W.Count("select count(*) from Towar where Aktywny = 1 and TowId = " + std::to_string(towId));
  }
};

TEST_F(OknoPorownania, LinksAreRestoredRemovedAndFoundAgainWithTheirQuestions) {
  std::vector<std::string> Stany;
  const bool Wynik = hlvtest::PorownanieEDI(M.get(), Edi.get(), 3, &Wybrane, [&](hlvtest::RekaPorownaniaEDI& O) {
    O.Wiersz(2);
    Stany.push_back(O.Stan());
    O.Png("porownanie_edi_akcje.png");
    // F6 on the deleted product's line restores it after the question.
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);  // the rate check: 23% is not configured here
    // Restoring 602 asks twice, once about the restore itself and once for the rate check, and the
    // line then joins the ticked ones.
    O.Nacisnij("Przywroc");
    EXPECT_EQ(Komunikaty().substr(0, 88), "Przywracanie towaru: Czy na pewno przywrócić towar [602] 'Chleb' ?\n"
                                          "Przywracanie towaru z");
    EXPECT_EQ(Aktywny(602), 1);
    Stany.push_back(O.Stan());
    // F7 on a linked line opens its product's card.
    O.Wiersz(1);
    std::vector<int> Karty;
    hlvtest::ElementKarty([&](TDmHLVElement* T) { Karty.push_back(T->GetId()); });
    O.Nacisnij("KartaNowy");
    EXPECT_EQ(Karty, std::vector<int>{601});
    // F8: No keeps the link, Yes removes it.
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Nie);
    O.Nacisnij("UsunPowiazanie");
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);
    O.Nacisnij("UsunPowiazanie");
    EXPECT_EQ(Komunikaty(), "Usuwanie powiązania: Czy na pewno usunąć powiązanie z towarem dla tej pozycji ?\n"
                                "Usuwanie powiązania: Czy na pewno usunąć powiązanie z towarem dla tej pozycji ?\n");
    Stany.push_back(O.Stan());
    // Set searches walk the unlinked lines and wrap both ways.
    hlvtest::WybierzZMenu("MISzukajBrakPowiazania");
    O.Nacisnij("Szukaj");
    Stany.push_back(O.Stan());
    O.Nacisnij("Nastepny");
    EXPECT_EQ(O.Stan().substr(0, 8), "wiersz=1");
    O.Nacisnij("Nastepny");
    EXPECT_EQ(O.Stan().substr(0, 8), "wiersz=0");
    O.Nacisnij("Poprzedni");
    EXPECT_EQ(O.Stan().substr(0, 8), "wiersz=1");
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Ok);
    hlvtest::WybierzZMenu("MISzukajTowarUsuniety");
    // No line links a deleted product any more, so the search shows a message and keeps the row.
    O.Nacisnij("Szukaj");
    EXPECT_EQ(Komunikaty(), "Brak pasujących pozycji: Nie znaleziono ani jednej pozycji powiązanej z towarem usuniętym\n");
    Stany.push_back(O.Stan());
    // Shift+F5 matches the unlinked lines again: the first finds Mleko by its code.
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);
    O.Nacisnij("Automat");
    EXPECT_EQ(Komunikaty(),
              "Automatyczne wyszukiwanie towarów: Czy uruchomić teraz ponownie wyszukiwanie towarów\r\n"
              "dla wszystkich pozycji aktualnie niepowiązanych ?\n");
    EXPECT_EQ(O.Tekst("Nazwa", 0, 1), "Mleko");
    Stany.push_back(O.Stan());
    // Shift+F8: Cancel changes nothing, No unlinks every line.
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Anuluj);
    // Cancel leaves the state unchanged; No leaves four unlinked lines and no tick.
    O.Nacisnij("UsunWszystkie");
    Stany.push_back(O.Stan());
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Nie);
    O.Nacisnij("UsunWszystkie");
    Stany.push_back(O.Stan());
    Komunikaty();
    // Cancelling asks; No keeps the window, Yes closes it.
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Nie);
    // The first cancel question gets No and the window stays; the second gets Yes, and the window
    // closes returning false.
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);
  }, false, 2);
  EXPECT_FALSE(Wynik);
  EXPECT_EQ(Komunikaty(), "Import EDI: Czy rezygnujesz z importu linii na dokument ?\n"
                          "Import EDI: Czy rezygnujesz z importu linii na dokument ?\n");
  const std::vector<std::string> Oczekiwane{
      "wiersz=2 wybrane=1,3 niepowiazane=1 usuniete=1 inne=1 : SbPrzywroc SbKartaNowy(Karta towaru) SbUsunPowiazanie "
      "SbAutomat SbPrzywrocWszystkie SbUsunWszystkie OK",
      "wiersz=2 wybrane=1,2,3 niepowiazane=1 usuniete=0 inne=1 : SbKartaNowy(Karta towaru) SbUsunPowiazanie SbAutomat "
      "SbUsunWszystkie OK",
      "wiersz=1 wybrane=2,3 niepowiazane=2 usuniete=0 inne=1 : SbWybor SbAutomat SbUsunWszystkie OK",
      "wiersz=0 wybrane=2,3 niepowiazane=2 usuniete=0 inne=1 : SbWybor SbAutomat SbUsunWszystkie Nastepny Poprzedni OK",
      "wiersz=1 wybrane=2,3 niepowiazane=2 usuniete=0 inne=1 : SbWybor SbAutomat SbUsunWszystkie OK",
      "wiersz=1 wybrane=0,2,3 niepowiazane=1 usuniete=0 inne=1 : SbWybor SbAutomat SbUsunWszystkie OK",
      "wiersz=1 wybrane=0,2,3 niepowiazane=1 usuniete=0 inne=1 : SbWybor SbAutomat SbUsunWszystkie OK",
      "wiersz=1 wybrane= niepowiazane=4 usuniete=0 inne=0 : SbWybor SbAutomat",
  };
  EXPECT_EQ(Stany, Oczekiwane);
}

// Under parameter 300 the window is skipped when every line is good: with
// no lines there is nothing to import, with good lines all are taken.
TEST_F(OknoPorownania, TheSkippedWindowGivesNothingForNoLinesAndEveryLineWhenAllAreGood) {
  M->ParametrKonfiguracji(300, true)->SetAsInteger(1);
  Edi->DSLinie->Close();
  Edi->DSLinie->Open();
  EXPECT_FALSE(hlvtest::PorownanieEDIBezOkna(M.get(), Edi.get(), 3, &Wybrane));
  Edi->DSLinie->Append();
  Edi->DSLinie->FieldByName("Nazwa")->SetAsString("Mleko");
  Edi->DSLinie->FieldByName("Stawka")->SetAsInteger(2300);
  Edi->DSLinie->FieldByName("TowId")->SetAsInteger(601);
  EXPECT_TRUE(hlvtest::PorownanieEDIBezOkna(M.get(), Edi.get(), 3, &Wybrane));
  EXPECT_TRUE(Wybrane.Contains(0));
}

// Each text line's colours follow the line's state, the other rate only in
// its Stawka cell; without right 13 a supplier's or schedule entry's prices
// and values stay empty, a sale's are shown.
TEST_F(OknoPorownania, ColoursFollowTheLinesStateAndPricesHideWithoutRight13) {
  // Every line gets a net price of 2, a quantity of 3 and a net value of 6, so the price cells
  // differ only in visibility.
  for (int L = 0; L < Edi->DSLinie->GetCount(); ++L) {
    Edi->DSLinie->SetPosition(L);
    Edi->DSLinie->FieldByName("Cena")->SetAsString("2");
    Edi->DSLinie->FieldByName("CenaBrutto")->SetAsInteger(0);
    Edi->DSLinie->FieldByName("Ilosc")->SetAsString("3");
    Edi->DSLinie->FieldByName("Wartosc")->SetAsString("6");
    Edi->DSLinie->FieldByName("WartoscBrutto")->SetAsInteger(0);
  }
  std::vector<std::string> Kolory;
  hlvtest::PorownanieEDI(M.get(), Edi.get(), 3, &Wybrane, [&](hlvtest::RekaPorownaniaEDI& O) {
    // For rows 0..3, collects the Nazwa and Stawka cells of the file's text line (0) and the
    // product's text line (1), first without and then with selection.
    for (int R = 0; R < 4; ++R)
      for (const char* S : {"Nazwa", "Stawka"})
        for (int Linia : {0, 1})
          Kolory.push_back(std::to_string(R) + " " + S + " " + std::to_string(Linia) + ": " +
                           O.Kolory(S, R, Linia, false) + " " + O.Kolory(S, R, Linia, true));
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);  // OK: a ticked line carries another rate
  });
  EXPECT_EQ(Kolory, (std::vector<std::string>{
                        "0 Nazwa 0: DFFFFF/000000 7F0000/DFFFFF", "0 Nazwa 1: EFEFFF/0000CF 5F005F/FFFFFF",
                        "0 Stawka 0: DFFFFF/000000 7F0000/DFFFFF", "0 Stawka 1: EFEFFF/0000CF 5F005F/FFFFFF",
                        "1 Nazwa 0: DFFFFF/000000 7F0000/DFFFFF", "1 Nazwa 1: FFFFFF/9F0000 7F0000/FFDFDF",
                        "1 Stawka 0: DFFFFF/000000 7F0000/DFFFFF", "1 Stawka 1: FFFFFF/9F0000 7F0000/FFDFDF",
                        "2 Nazwa 0: DFFFFF/000000 7F0000/DFFFFF", "2 Nazwa 1: EFEFFF/3F3F3F 5F005F/CFCFCF",
                        "2 Stawka 0: DFFFFF/000000 7F0000/DFFFFF", "2 Stawka 1: EFEFFF/3F3F3F 5F005F/CFCFCF",
                        "3 Nazwa 0: DFFFFF/000000 7F0000/DFFFFF", "3 Nazwa 1: FFFFFF/9F0000 7F0000/FFDFDF",
                        "3 Stawka 0: EFEFFF/000000 5F005F/DFFFFF", "3 Stawka 1: EFEFFF/0000FF 5F005F/CFCFFF"}));
  Komunikaty();

  struct Rodzaj {
    bool Prawo13;
    uint8_t Typ;
    const char* Widac;  // Cena and Wartosc of line 1, file and product text lines
  };
  // Traced: with right 13 on kind 0, the file's price 2,00, the product's 2,20 (601's CenaEw) and
  // the value 6,00 all show. Without the right, kinds 0 and 32 show nothing, and kind 32 has no
  // product value column at all. Kind 9 shows the file's price and value but not the product's
  // price.
  for (const Rodzaj& T : {Rodzaj{true, 0, "2,00|2,20|6,00|"}, Rodzaj{false, 0, "|||"},
                          Rodzaj{false, 32, "||<brak kolumny>|<brak kolumny>"}, Rodzaj{false, 9, "2,00||6,00|"}}) {
    hlvtest::StanBazy(M->BazaDanych).Uprawnienia().set(13, T.Prawo13);
    std::string Widac;
    Wybrane.Clear();
    hlvtest::PorownanieEDI(M.get(), Edi.get(), T.Typ, &Wybrane, [&](hlvtest::RekaPorownaniaEDI& O) {
      Widac = O.Tekst("Cena", 1, 0) + "|" + O.Tekst("Cena", 1, 1) + "|" + O.Tekst("Wartosc", 1, 0) + "|" +
              O.Tekst("Wartosc", 1, 1);
      hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);
    });
    EXPECT_EQ(Widac, T.Widac) << T.Prawo13 << " " << int(T.Typ);
    Komunikaty();
  }
}

// F6 on a product another user restored meanwhile: the reload shows it
// active, nothing is asked and the line is ticked.
TEST_F(OknoPorownania, F6OnAProductRestoredMeanwhileAsksNothingAndTicksTheLine) {
  std::string Stan;
  hlvtest::PorownanieEDI(M.get(), Edi.get(), 3, &Wybrane, [&](hlvtest::RekaPorownaniaEDI& O) {
    O.Wiersz(2);
    // Another user restores 602 after the window has opened; F6 reloads the product and finds it
    // active.
    W.Sql->Exec("update Towar set Aktywny = 1 where TowId = 602");
    O.Nacisnij("Przywroc");
    Stan = O.Stan();
    EXPECT_EQ(Komunikaty(), "");
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);  // OK: a ticked line carries another rate
  });
  EXPECT_EQ(Stan.substr(0, Stan.find(" :")), "wiersz=2 wybrane=1,2,3 niepowiazane=1 usuniete=0 inne=1");
  Komunikaty();
}

TEST_F(OknoPorownania, ShiftF6RestoresEveryDeletedProductAndShiftF8YesUnlinksOnlyThose) {
  // 603 is also deactivated and its buffer entry reloaded, so two lines now link to deleted
  // products.
  W.Sql->Exec("update Towar set Aktywny = 0 where TowId = 603");
  M->BuforTowarow.Utworzony()->WczytajTowar(603, TDateTime(0.0));
  std::vector<std::string> Stany;
  hlvtest::PorownanieEDI(M.get(), Edi.get(), 3, &Wybrane, [&](hlvtest::RekaPorownaniaEDI& O) {
    Stany.push_back(O.Stan());
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);
    // Shift+F8 with Yes unlinks only the lines of the two deleted products, leaving three unlinked
    // lines and none deleted.
    O.Nacisnij("UsunWszystkie");
    Stany.push_back(O.Stan());
  });
  EXPECT_EQ(Stany, (std::vector<std::string>{
                       "wiersz=0 wybrane=1 niepowiazane=1 usuniete=2 inne=0 : SbWybor SbAutomat SbPrzywrocWszystkie "
                       "SbUsunWszystkie OK",
                       "wiersz=0 wybrane=1 niepowiazane=3 usuniete=0 inne=0 : SbWybor SbAutomat SbUsunWszystkie OK"}));
  Komunikaty();
  // Both deleted products come back, and their lines are ticked.
  Wybrane.Clear();
  Edi->DSLinie->SetPosition(2);
  Edi->DSLinie->FieldByName("TowId")->SetAsInteger(602);
  Edi->DSLinie->SetPosition(3);
  Edi->DSLinie->FieldByName("TowId")->SetAsInteger(603);
  hlvtest::PorownanieEDI(M.get(), Edi.get(), 3, &Wybrane, [&](hlvtest::RekaPorownaniaEDI& O) {
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);
    O.Nacisnij("PrzywrocWszystkie");
    Stany.push_back(O.Stan());
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);  // the other rate on line 3 (Masło has 8%)
  });
  EXPECT_EQ(Stany.back(),
            "wiersz=0 wybrane=1,2,3 niepowiazane=1 usuniete=0 inne=1 : SbWybor SbAutomat SbUsunWszystkie OK");
  EXPECT_EQ(Aktywny(602), 1);
  EXPECT_EQ(Aktywny(603), 1);
  EXPECT_EQ(hlvtest::PokazaneKomunikaty().at(0).Tekst,
            "Czy na pewno przywrócić wszystkie usunięte towary powiązane z liniami importu ?");
}

TEST_F(OknoPorownania, HeaderClicksSwitchNetAndGrossAndTheNameSearchTakesItsOptions) {
  std::vector<std::string> Naglowki;
  std::vector<std::string> Stany, Dialogi;
  hlvtest::PorownanieEDI(M.get(), Edi.get(), 32, &Wybrane, [&](hlvtest::RekaPorownaniaEDI& O) {
    // KliknijNaglowek returns each price column's gross flag. LP changes none. CenaHurt switches
    // all sale prices together. IleWZgrzewce and a Cena click passed false leave them. Cena then
    // switches only the purchase price.
    Naglowki.push_back(O.KliknijNaglowek("LP"));
    Naglowki.push_back(O.KliknijNaglowek("CenaHurt"));
    Naglowki.push_back(O.KliknijNaglowek("IleWZgrzewce"));
    Naglowki.push_back(O.KliknijNaglowek("Cena", false));
    Naglowki.push_back(O.KliknijNaglowek("Cena"));
    std::string D;
    // "lek" is inside "Mleko 2%": found with the default options.
    hlvtest::OdpowiedzWyszukiwarkaEDI("lek", {}, true, &D);
    O.Nacisnij("SzukajWgNazwy");
    Dialogi.push_back(D);
    Stany.push_back(O.Stan());
    // From the start only: nothing, and Next is off.
    hlvtest::OdpowiedzWyszukiwarkaEDI(nullptr, {"F11"}, true, &D);
    // F11 switches to start-only matching; "lek" starts no name, so a message appears and Next is
    // off.
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Ok);
    O.Nacisnij("SzukajWgNazwy");
    Dialogi.push_back(D);
    Stany.push_back(O.Stan());
    EXPECT_EQ(Komunikaty(), "Brak pasujących pozycji: Nie znaleziono ani jednej pozycji z towarem o szukanej nazwie\n");
    // Names from the database only: "MA" starts only the linked Masło.
    hlvtest::OdpowiedzWyszukiwarkaEDI("MA", {"F12", "F12"}, true, &D);
    O.Nacisnij("SzukajWgNazwy");
    Dialogi.push_back(D);
    Stany.push_back(O.Stan());
    // Next wraps round to the same line.
    O.Nacisnij("Nastepny");
    Stany.push_back(O.Stan());
    // A cancelled dialog forgets the search and keeps the options.
    hlvtest::OdpowiedzWyszukiwarkaEDI("X", {}, false, &D);
    // Cancelling forgets the search and turns Next off, but the options stay: the next opening
    // shows [MA] Poczatek Baza again.
    O.Nacisnij("SzukajWgNazwy");
    Dialogi.push_back(D);
    Stany.push_back(O.Stan());
    hlvtest::OdpowiedzWyszukiwarkaEDI(nullptr, {}, false, &D);
    O.Nacisnij("SzukajWgNazwy");
    Dialogi.push_back(D);
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);  // the other rate on line 3
  });
  EXPECT_EQ(Naglowki, (std::vector<std::string>{
                          "Cena=0 CenaHurt=1 CenaDod=1 CenaNoc=1 CenaSp=1 Wartosc=0(ukryta) ",
                          "Cena=0 CenaHurt=0 CenaDod=0 CenaNoc=0 CenaSp=0 Wartosc=0(ukryta) ",
                          "Cena=0 CenaHurt=0 CenaDod=0 CenaNoc=0 CenaSp=0 Wartosc=0(ukryta) ",
                          "Cena=0 CenaHurt=0 CenaDod=0 CenaNoc=0 CenaSp=0 Wartosc=0(ukryta) ",
                          "Cena=1 CenaHurt=0 CenaDod=0 CenaNoc=0 CenaSp=0 Wartosc=0(ukryta) "}));
  EXPECT_TRUE(Edi->CenyZakBrutto);
  EXPECT_FALSE(Edi->CenySpBrutto);
  EXPECT_EQ(Dialogi, (std::vector<std::string>{"[lek] Fragment Oba ok", "[lek] Poczatek Oba ok", "[MA] Poczatek Baza ok",
                                               "[X] Poczatek Baza ok", "[MA] Poczatek Baza ok"}));
  ASSERT_EQ(Stany.size(), 5u);
  EXPECT_EQ(Stany[0].substr(0, 8), "wiersz=1");
  EXPECT_EQ(Stany[1].find("Nastepny"), std::string::npos);
  EXPECT_EQ(Stany[2].substr(0, 8), "wiersz=3");
  EXPECT_NE(Stany[2].find("Nastepny Poprzedni"), std::string::npos);
  EXPECT_EQ(Stany[3].substr(0, 8), "wiersz=3");
  EXPECT_EQ(Stany[4].find("Nastepny"), std::string::npos);
}

}  // namespace

// ================================================================ the search options dialog

namespace {

struct OpcjeSzukania {
  const char* Opis;
  std::string Tekst;
  bool OdPoczatku, WEDI, WBazie;
  const char* Wpisz;  // null: keep the text
  std::vector<std::string> Klawisze;
  bool Ok;
  const char* Widok;  // what the dialog showed before closing
  bool Wynik;
  std::string TekstPo;
  bool OdPoczatkuPo, WEDIPo, WBaziePo;
};

TEST_F(EDINaBazie, TheSearchOptionsDialogReturnsTheChosenOptionsOnlyForAConfirmedText) {
  // Traced: F12 cycles the sources and F11 toggles start-only. From both sources, three F12
  // presses come back to both, and two F11 presses cancel out. Neither source on entry is shown
  // and returned as the file only. An empty text cannot be confirmed, and cancelling keeps the
  // text and every option.
  const OpcjeSzukania Tabela[] = {
      {"neither source on entry shows the file's names", "abc", false, false, false, nullptr, {}, true,
       "[abc] Fragment EDI ok", true, "abc", false, true, false},
      {"F12 three times and F11 twice come back", "abc", true, true, true, nullptr,
       {"F12", "F12", "F12", "F11", "F11"}, true, "[abc] Poczatek Oba ok", true, "abc", true, true, true},
      {"F12 once from both: the file only", "x", false, true, true, nullptr, {"F12"}, true, "[x] Fragment EDI ok",
       true, "x", false, true, false},
      {"only the database", "x", false, false, true, nullptr, {"F11"}, true, "[x] Poczatek Baza ok", true, "x", true,
       false, true},
      {"blanks are searched as typed", "x", false, true, true, "  ", {}, true, "[  ] Fragment Oba ok", true, "  ",
       false, true, true},
      {"an empty text cannot be confirmed", "x", false, true, true, "", {}, true, "[] Fragment Oba -", false, "x",
       false, true, true},
      {"cancelling keeps everything", "x", true, false, true, "nowy", {"F12"}, false, "[nowy] Poczatek Oba ok", false,
       "x", true, false, true},
  };
  for (const OpcjeSzukania& T : Tabela) {
    std::string Tekst = T.Tekst, Widok;
    bool OdPoczatku = T.OdPoczatku, WEDI = T.WEDI, WBazie = T.WBazie;
    // Only the second row also records a picture of the dialog.
    hlvtest::OdpowiedzWyszukiwarkaEDI(T.Wpisz, T.Klawisze, T.Ok, &Widok,
                                      &T == &Tabela[1] ? "wyszukiwarka_edi.png" : "");
    EXPECT_EQ(hlvtest::WyszukiwarkaEDI(Tekst, OdPoczatku, WEDI, WBazie), T.Wynik) << T.Opis;
    EXPECT_EQ(Widok, T.Widok) << T.Opis;
    EXPECT_EQ(Tekst, T.TekstPo) << T.Opis;
    EXPECT_EQ(OdPoczatku, T.OdPoczatkuPo) << T.Opis;
    EXPECT_EQ(WEDI, T.WEDIPo) << T.Opis;
    EXPECT_EQ(WBazie, T.WBaziePo) << T.Opis;
  }
  // The placement is kept per user under the dialog's own key.
  TRegistry R;
  EXPECT_TRUE(R.OpenKey("\\" + HLVKluczRejestru + "\\Okna\\WyszukiwarkaEDI", false));
}

// ================================================================ products for the file's lines

struct KartyZLinii : ImportEDI {
  TQelSetOfIntegers Wybrane{16};
  void SetUp() override {
    ImportEDI::SetUp();
    // Nabiał carries a 0.25 margin and Pieczywo none; every existing product gets Nabiał and szt.
    W.Sql->Exec("insert into Asort (AsId, Nazwa, Marza, OpcjaMarzy) overriding system value values (71, 'Nabiał', "
                "0.25, 0), (72, 'Pieczywo', null, null)");
    W.Sql->Exec("insert into JM (JMId, Nazwa) overriding system value values (81, 'szt'), (82, 'kg')");
    W.Sql->Exec("update Towar set AsId = 71, JMId = 81");
    // Rights 11, 12 and 13 are granted for every test of this group.
    for (int Prawo : {11, 12, 13}) hlvtest::StanBazy(M->BazaDanych).Uprawnienia().set(Prawo);
    M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
    Edi->DSLinie->Close();
    Edi->DSLinie->Open();
    hlvtest::WyczyscKomunikaty();
  }
  // Fields given as "Pole=wartosc" pairs; an empty value is left null.
  void Linia(std::initializer_list<std::pair<const char*, const char*>> pola) {
    Edi->DSLinie->Append();
    for (auto [Pole, Wartosc] : pola)
      if (*Wartosc) Edi->DSLinie->FieldByName(Pole)->SetAsString(Wartosc);
  }
  std::string Komunikaty() {
    std::string T;
    for (const auto& K : hlvtest::PokazaneKomunikaty()) T += K.Tytul + ": " + K.Tekst + "\n";
    hlvtest::WyczyscKomunikaty();
    return T;
  }
  // Runs the comparison window for kind typ on Edi's lines, with dzialanie driving it.
  bool Okno(uint8_t typ, const std::function<void(hlvtest::RekaPorownaniaEDI&)>& dzialanie) {
    return hlvtest::PorownanieEDI(M.get(), Edi.get(), typ, &Wybrane, dzialanie, true);
  }
  // Formats with two places, matching the table's card texts.
  static std::string Kwota(long double x) {
    char B[32];
    std::snprintf(B, sizeof B, "%.2Lf", x);
    return B;
  }
};

// What a line gives the card it opens: prices read net or converted from
// gross with the line's rate, codes, names and what was found by name.
TEST_F(KartyZLinii, ANewCardTakesTheLinesPricesCodesAndNames) {
  struct Przypadek {
    const char* Opis;
    std::initializer_list<std::pair<const char*, const char*>> Pola;
    const char* Karta;  // "ew det kod|dodatkowe"
  };
  // Traced: 12.30 gross at 23% is 10.00. Without a rate, the net value per unit is taken: 10 / 3 =
  // 3.33. 0.47 / 2 = 0.235 rounds up to 0.24, and 0.47 / 2.001 = 0.23488 rounds down to 0.23. A
  // gross value without a rate gives nothing, and a 24.60 gross sale price at 23% sets only the
  // det price, 20.00.
  const Przypadek Tabela[] = {
      {"net price", {{"Cena", "10"}, {"CenaBrutto", "0"}, {"Stawka", "2300"}}, "10.00 10.00 |"},
      {"gross price with a rate", {{"Cena", "12.30"}, {"CenaBrutto", "1"}, {"Stawka", "2300"}}, "10.00 10.00 |"},
      {"gross price without a rate: the net value per unit",
       {{"Cena", "12.30"}, {"CenaBrutto", "1"}, {"Wartosc", "10"}, {"WartoscBrutto", "0"}, {"Ilosc", "3"}},
       "3.33 3.33 |"},
      {"a tie of the unit value rounds up", {{"Wartosc", "0.47"}, {"WartoscBrutto", "0"}, {"Ilosc", "2"}},
       "0.24 0.24 |"},
      {"just below the tie rounds down", {{"Wartosc", "0.47"}, {"WartoscBrutto", "0"}, {"Ilosc", "2.001"}},
       "0.23 0.23 |"},
      {"gross value with a rate",
       {{"Wartosc", "24.60"}, {"WartoscBrutto", "1"}, {"Ilosc", "2"}, {"Stawka", "2300"}}, "10.00 10.00 |"},
      {"gross value without a rate gives no price", {{"Wartosc", "24.60"}, {"WartoscBrutto", "1"}, {"Ilosc", "2"}},
       "0.00 0.00 |"},
      {"no quantity gives no price", {{"Wartosc", "10"}, {"WartoscBrutto", "0"}, {"Ilosc", "0"}}, "0.00 0.00 |"},
      {"sale prices net and gross", {{"CenaSp", "24.60"}, {"CenaSpBrutto", "1"}, {"Stawka", "2300"}},
       "0.00 20.00 |"},
      {"a gross sale price without a rate is not taken", {{"CenaSp", "24.60"}, {"CenaSpBrutto", "1"}}, "0.00 0.00 |"},
      {"codes: the first is the main one, empty entries skipped", {{"Kody", " ; 5901234123457;;1234 "}},
       "0.00 0.00 5901234123457|1234"},
  };
  for (const Przypadek& P : Tabela) Linia(P.Pola);
  for (int L = 0; L < Edi->DSLinie->GetCount(); ++L) {
    Edi->DSLinie->SetPosition(L);
    // Names, Indeks1 and the assortment are padded, and the unit is in upper case. The card gets
    // them trimmed: " pieczywo " finds Pieczywo (72) and "SZT" finds szt (81).
    Edi->DSLinie->FieldByName("Nazwa")->SetAsString(" Ser " + std::to_string(L) + " ");
    Edi->DSLinie->FieldByName("Indeks1")->SetAsString(" I1 ");
    Edi->DSLinie->FieldByName("Asortyment")->SetAsString(" pieczywo ");
    Edi->DSLinie->FieldByName("JM")->SetAsString("SZT");
  }
  std::vector<std::string> Karty;
  Okno(0, [&](hlvtest::RekaPorownaniaEDI& O) {
    for (int L = 0; L < static_cast<int>(std::size(Tabela)); ++L) {
      O.Wiersz(L);
      if (L == 0) {
        EXPECT_NE(O.Stan().find("SbKartaNowy(Nowy towar) "), std::string::npos) << O.Stan();
      }
      hlvtest::OdpowiedzKartaTowaru(
          [&](TDmHLVTowar* T) {
            std::string Dodatkowe;
            // Additional codes are read from the card's own query, in its order.
            T->OtworzKodyDodatkowe();
            for (T->QDodKody->First(); !T->QDodKody->Eof(); T->QDodKody->Next())
              Dodatkowe += Trim(T->QDodKody->FieldByName("Kod")->GetAsString());
            Karty.push_back(Kwota(T->GetCenaEw()) + " " + Kwota(T->GetCenaDet()) + " " + Trim(T->GetKod()) + "|" +
                            Dodatkowe);
            EXPECT_EQ(T->GetNazwa(), "Ser " + std::to_string(L));
            EXPECT_EQ(T->GetIndeks1(), "I1");
            EXPECT_EQ(T->GetAsId(), 72);
            EXPECT_EQ(T->GetJMId(), 81);
            EXPECT_TRUE(T->CzyNowy());
          },
          false);
      O.Nacisnij("KartaNowy");
    }
    // Eleven cancelled cards leave the cursor on row 10 and no line ticked.
    EXPECT_EQ(O.Stan().substr(0, 31), "wiersz=10 wybrane= niepowiazane");  // cancelled cards link nothing
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);
  });
  ASSERT_EQ(Karty.size(), std::size(Tabela));
  for (size_t I = 0; I < Karty.size(); ++I) EXPECT_EQ(Karty[I], Tabela[I].Karta) << Tabela[I].Opis;
  EXPECT_EQ(Komunikaty(), "Import EDI: Czy rezygnujesz z importu linii na dokument ?\n");
  // Only the two products from SetUp exist, so no cancelled card was saved.
  EXPECT_EQ(W.Count("select count(*) from Towar"), 2);
}

// A name the file uses for an unknown assortment is asked about once: the
// card saved with an assortment teaches it to the next line's card.
TEST_F(KartyZLinii, ShiftF7LearnsTheFilesAssortmentNameFromTheFirstCard) {
  // Three lines that name an assortment unknown to the database.
  for (const char* Nazwa : {"Bułka", "Chałka", "Rogal"})
    Linia({{"Nazwa", Nazwa}, {"Asortyment", "Wypieki"}, {"JM", "szt"}, {"Stawka", "500"}, {"Cena", "1"},
           {"CenaBrutto", "0"}});
  std::vector<int> Asortymenty;
  Okno(0, [&](hlvtest::RekaPorownaniaEDI& O) {
    O.Wiersz(0);
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);  // create cards?
    hlvtest::PrzepuscPostep();
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Ok);   // unknown assortment
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);  // save the first card
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Nie);  // the second was cancelled: stop? no
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);  // save the third
    // The first card has no assortment (−1) and the user sets 72; the second and third cards then
    // open with 72 already set.
    hlvtest::OdpowiedzKartaTowaru([&](TDmHLVTowar* T) {
      Asortymenty.push_back(T->GetAsId());
      T->SetAsId(72);  // the user picks Pieczywo
    }, true);
    hlvtest::OdpowiedzKartaTowaru([&](TDmHLVTowar* T) { Asortymenty.push_back(T->GetAsId()); }, false);
    hlvtest::OdpowiedzKartaTowaru([&](TDmHLVTowar* T) { Asortymenty.push_back(T->GetAsId()); }, true);
    O.Nacisnij("NoweWszystkie");
    EXPECT_EQ(Komunikaty(),
              "Zakładanie nowych towarów: Czy zakładać karty towarów dla pozycji niepowiązanych ?\n"
              "Nieznana nazwa asortymentu: Nie znaleziono asortymentu o nazwie \"Wypieki\".\r\n"
              "W karcie towaru wybierz jeden z istniejących asortymentów albo załóż nowy.\r\n"
              "Kolejne towary z pliku EDI o nazwie asortymentu \"Wypieki\"\r\n"
              "zostaną automatycznie przypisane do wybranego / założonego asortymentu.\n"
              "Nowy towar: Czy na pewno zapisać ?\n"
              "Zakladanie nowych kart towarów: Czy przerwać operację zakładania kart towarów ?\n"
              "Nowy towar: Czy na pewno zapisać ?\n");
    // Bułka and Rogal are linked and ticked, while Chałka, whose card was cancelled, stays the one
    // unlinked line.
    EXPECT_EQ(O.Stan(), "wiersz=0 wybrane=0,2 niepowiazane=1 usuniete=0 inne=0 : SbKartaNowy(Karta towaru) "
                        "SbUsunPowiazanie SbAutomat SbNoweWszystkie SbUsunWszystkie OK");
    EXPECT_EQ(O.Tekst("Nazwa", 2, 1), "Rogal");
    O.Png("porownanie_edi_karty.png");
  });
  EXPECT_EQ(Asortymenty, (std::vector<int>{-1, 72, 72}));
  EXPECT_EQ(W.Scalar("select string_agg(Nazwa || ':' || AsId || ':' || JMId, ',' order by Nazwa) from Towar "
                     "where TowId not in (601, 602)"),
            "Bułka:72:81,Rogal:72:81");
  Komunikaty();
}

// With automatic saving a line with a known assortment, unit and rate
// becomes a product at once with the assortment's margin; otherwise the
// card opens, and for press deliveries it does not take the margins.
TEST_F(KartyZLinii, AutomaticSavingAndTheAssortmentMarginsOfTheCard) {
  // Jogurt has a known assortment, unit and rate, so with parameter 95 on it is saved at once. The
  // second line's blank name fails with 2840 and opens the card instead.
  Linia({{"Nazwa", "Jogurt"}, {"Asortyment", "Nabiał"}, {"JM", "szt"}, {"Stawka", "500"}, {"Cena", "2"},
         {"CenaBrutto", "0"}, {"Kody", "4001"}});
  Linia({{"Nazwa", "  "}, {"Asortyment", "Nabiał"}, {"JM", "szt"}, {"Stawka", "500"}, {"Kody", "4002"}});
  M->ParametrKonfiguracji(95, true)->SetAsInteger(1);
  bool Karta = false;
  Okno(0, [&](hlvtest::RekaPorownaniaEDI& O) {
    O.Wiersz(0);
    O.Nacisnij("KartaNowy");  // no card opens
    EXPECT_EQ(O.Stan().substr(0, 44), "wiersz=0 wybrane=0 niepowiazane=1 usuniete=0");
    // A line that fails the checks shows why and opens the card instead.
    O.Wiersz(1);
    std::vector<std::string> Bledy;
    EMException::SetShowHandler([&](const std::exception* E) { Bledy.push_back(E ? E->what() : "?"); });
    hlvtest::OdpowiedzKartaTowaru([&](TDmHLVTowar* T) { Karta = T->CzyNowy() && Trim(T->GetKod()) == "4002"; },
                                  false);
    O.Nacisnij("KartaNowy");
    EMException::SetShowHandler(nullptr);
    ASSERT_EQ(Bledy.size(), 1u);
    EXPECT_NE(Bledy[0].find("2840"), std::string::npos) << Bledy[0];
  });
  EXPECT_TRUE(Karta);
  // The saved product takes Nabiał's margin of 0.25 on price as a markup of 0.25 / 0.75 = 0.33.
  EXPECT_EQ(W.Scalar("select string_agg(Nazwa || ':' || Kod || ':' || AsId || ':' || Marza::numeric(9,2), ',') "
                     "from Towar where TowId not in (601, 602)"),
            "Jogurt:4001:71:0.33");
  Komunikaty();
  Karta = false;

  struct Przypadek {
    int Automat, Marze;
    uint8_t Typ;
    bool MarzaZAsortymentu;
  };
  // Traced: with automatic saving off, margins on and kind 0, the card takes the assortment
  // margin; with margins off it does not. Kinds 5 and 6 never take it, and with automatic saving
  // on, the rateless line still opens the card.
  for (const Przypadek& P : {Przypadek{0, 1, 0, true}, Przypadek{0, 0, 0, false}, Przypadek{1, 1, 5, false},
                             Przypadek{0, 1, 6, false}}) {
    Edi->DSLinie->Close();
    Edi->DSLinie->Open();
    // Without a rate on the line automatic saving does not apply.
    Linia({{"Nazwa", "Kefir"}, {"Asortyment", "Nabiał"}, {"JM", "szt"}});
    M->ParametrKonfiguracji(95, true)->SetAsInteger(P.Automat);
    M->ParametrKonfiguracji(366, true)->SetAsInteger(P.Marze);
    Wybrane.Clear();
    Karta = false;
    Okno(P.Typ, [&](hlvtest::RekaPorownaniaEDI& O) {
      O.Wiersz(0);
      hlvtest::OdpowiedzKartaTowaru([&](TDmHLVTowar* T) {
        Karta = true;
        EXPECT_EQ(T->MarzaZAsortymentu, P.MarzaZAsortymentu) << P.Marze << " " << int(P.Typ);
        // the assortment's 25 % margin on price is a 33 % markup on cost
        EXPECT_EQ(Kwota(T->GetMarza()), P.MarzaZAsortymentu ? "0.33" : "0.00") << P.Marze << " " << int(P.Typ);
      }, false);
      O.Nacisnij("KartaNowy");
      hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);
    });
    EXPECT_TRUE(Karta);
    Komunikaty();
  }
}

// F5: a product chosen by code takes the line; the line's code is offered
// to it only when no product has that code and the user may change products.
TEST_F(KartyZLinii, F5LinksTheChosenProductAndOffersTheLinesFreeCode) {
  Linia({{"Nazwa", "a"}, {"Kody", "1002"}});        // Chleb's code
  Linia({{"Nazwa", "b"}, {"Kody", "7777;8888"}});   // free codes
  Linia({{"Nazwa", "c"}, {"Kody", "7777"}, {"IleWZgrzewce", "6"}});
  Linia({{"Nazwa", "d"}, {"Kody", "9999"}});
  std::vector<std::string> Dialogi;
  Okno(0, [&](hlvtest::RekaPorownaniaEDI& O) {
    O.Wiersz(0);
    hlvtest::OdpowiedzKodTowaru("1001");
    O.Nacisnij("Wybor");
    EXPECT_EQ(O.Tekst("Nazwa", 0, 1), "Mleko");
    O.Wiersz(1);
    std::string Widok;
    hlvtest::OdpowiedzKodTowaru("1001");
    hlvtest::OdpowiedzZmianaKodu(nullptr, &Widok);
    O.Nacisnij("Wybor");
    Dialogi.push_back(Widok);
    EXPECT_EQ(O.Stan().substr(0, 37), "wiersz=1 wybrane=0 niepowiazane=3 usu");
    O.Wiersz(2);
    hlvtest::OdpowiedzKodTowaru("1001");
    hlvtest::OdpowiedzZmianaKodu("NowyDoDodatkowych", &Widok);
    O.Nacisnij("Wybor");
    Dialogi.push_back(Widok);
    EXPECT_EQ(O.Stan().substr(0, 39), "wiersz=2 wybrane=0,2 niepowiazane=2 usu");
    // Without right 11 the free code 9999 is not offered, and the line still links to Chleb.
    hlvtest::StanBazy(M->BazaDanych).Uprawnienia().reset(11);
    O.Wiersz(3);
    hlvtest::OdpowiedzKodTowaru("1002");
    O.Nacisnij("Wybor");
    EXPECT_EQ(O.Tekst("Nazwa", 3, 1), "Chleb");
  });
  ASSERT_EQ(Dialogi.size(), 2u);
  EXPECT_NE(Dialogi[0].find("7777"), std::string::npos) << Dialogi[0];
  EXPECT_EQ(W.Scalar("select TowId || ':' || IleWKodzie::numeric(9,3) from KodDod where Kod = '7777'"), "601:6.000");
  EXPECT_EQ(W.Count("select count(*) from KodDod where Kod in ('8888', '9999')") +
                W.Count("select count(*) from Towar where Kod in ('8888', '9999')"),
            0);
  Komunikaty();
}

// Under the head office's product management no card is made from a line.
TEST_F(KartyZLinii, NoCardsAreMadeWhileTheHeadOfficeManagesProducts) {
  Linia({{"Nazwa", "a"}, {"Asortyment", "Nabiał"}});
  // The head office flag leaves only choice and automatic matching for the unlinked line, and the
  // card buttons do nothing.
  Centrala->Flagi = {"ZarzTowK"};
  Okno(0, [&](hlvtest::RekaPorownaniaEDI& O) {
    O.Wiersz(0);
    EXPECT_EQ(O.Stan(), "wiersz=0 wybrane= niepowiazane=1 usuniete=0 inne=0 : SbWybor SbAutomat");
    O.Nacisnij("KartaNowy");
    O.Nacisnij("NoweWszystkie");
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);
  });
  EXPECT_EQ(W.Count("select count(*) from Towar"), 2);
  Komunikaty();
}

}  // namespace

#include "backoffice/dictionaries/basic/Dhlvwal.h"

namespace {

// The currency the driver converts in: its card is shown once the file is
// chosen and before it is read, and the import goes on whatever the card
// answers.
struct WalutaSterownika : ImportEDI {
  static inline std::string KodWaluty;             // the driver's value 1401
  static inline void* PytanyWlasciciel = nullptr;  // who asked for it
  int Eur = -1;
  void SetUp() override {
    ImportEDI::SetUp();
    KodWaluty.clear();
    PytanyWlasciciel = nullptr;
    // The device-properties callback returns KodWaluty for 1401 and an empty text for any other
    // code, recording which module asked; snprintf bounds the copy by the buffer length.
    S1.R.HLVDLLWlasciwosciUrzadzenia = [](void*, void* w, char* b, int32_t kod) -> int32_t {
      if (kod == 1401) PytanyWlasciciel = w;
      std::snprintf(b, HLV_DLUGOSC_BUFORA, "%s", kod == 1401 ? KodWaluty.c_str() : "");
      return 1;
    };
    // An inactive EUR, an active USD, and an active EUR whose id is kept; the card is expected to
    // show the active EUR.
    W.Sql->Exec(
        "insert into Waluta (Kod, Nazwa, Kurs, KursZak, Znaczenie, Aktywny) values "
        "('EUR', 'Euro nieaktywne', 4.1, 4.1, 2, 0), ('USD', 'Dolar', 3.9, 3.9, 2, 1)");
    // "returning WalId" yields the new id as text.
    Eur =
        std::stoi(W.Scalar("insert into Waluta (Kod, Nazwa, Kurs, KursZak, Znaczenie, Aktywny) values "
                           "('EUR', 'Euro', 4.3, 4.25, 2, 1) returning WalId"));
  }
};

TEST_F(WalutaSterownika, TheDriversCurrencyCardIsShownBeforeTheFileIsReadAndTheImportGoesOn) {
  struct Przypadek {
    const char* Opis;
    const char* Kod;
    int Odpowiedz;  // the card's answer; 0: no card expected
  };
  const Przypadek Tabela[] = {
      {"a padded code, the card left with OK", " EUR ", hlvtest::Ok},
      {"the card cancelled", "EUR", hlvtest::Anuluj},
      {"no code", "", 0},
      {"a code of no currency", "GBP", 0},
  };
  TQelSetOfIntegers Sklepy(4);
  Sklepy.Add(2);
  for (const Przypadek& T : Tabela) {
    Edi = TDmHLVWDBase::Utworz<TDmHLVEDI>(M.get());
    Edi->WczytajUstawienia();
    Lista->Clear();
    Przyjete.clear();
    E.WybranyPlik.clear();
    KodWaluty = T.Kod;
    std::string Widok, Karta, Porownanie, PlikPrzyKarcie = "-", Raport;
    hlvtest::OdpowiedzListaEDI("s2.txt", &Widok);
    // When a card is expected, the answer records the path the driver has recorded so far, which
    // must still be empty.
    if (T.Odpowiedz) hlvtest::OdpowiedzKartaWaluty(&Karta, T.Odpowiedz, [&] { PlikPrzyKarcie = E.WybranyPlik; });
    hlvtest::OdpowiedzPorownanieEDI(&Porownanie);
    int MagId = 5;
    TDmHLVEDI::TNaglowekImportu N;
    EXPECT_TRUE(Edi->ImportujPlikEDI(Lista.get(), true, Zdarzenie, 32, MagId, nullptr, -1, 1, &Sklepy, "", N, Raport))
        << T.Opis;
    EXPECT_EQ(PytanyWlasciciel, static_cast<void*>(Edi.get())) << T.Opis;
    if (T.Odpowiedz) {
      EXPECT_EQ(Karta, "Waluta [" + std::to_string(Eur) + "] EUR Euro") << T.Opis;
      EXPECT_EQ(PlikPrzyKarcie, "") << T.Opis;  // the driver has not converted it yet
    }
    EXPECT_EQ(E.Przeczytany, "plik s2.txt") << T.Opis;
    EXPECT_EQ(Przyjete.size(), 2u) << T.Opis;
    // In every case the driver reads s2, both lines are accepted, and the report starts with the
    // file's path.
    EXPECT_EQ(Raport.substr(0, Raport.find("\r\n")), S2) << T.Opis;
  }
}

}  // namespace
