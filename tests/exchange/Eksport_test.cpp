// The exporter: its state file written by the real XML writer and read
// back, and whole export cycles on the real database.
#include "exchange/Eksport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include <csignal>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include "backoffice/db/Uhlvblok.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/articles/Uhlvgzsv.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/documents/Dhlvharw.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "exchange/Defpol.h"
#include "exchange/Import.h"
#include "library/core/Qxml.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"
#include "tests/exchange/EksporterTestUtil.h"
#include "tests/exchange/ImportTestUtil.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

void Zapisz(const std::string& p, const std::string& tresc) {
  std::ofstream f(p, std::ios::binary);
  f << tresc;
}

std::string Czytaj(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

template <class T>
void PorownajZ(const ListaDanych<T>& a, const ListaDanych<T>& b, const char* co) {
  SCOPED_TRACE(co);
  ASSERT_EQ(a.Ilosc(), b.Ilosc());
  for (const auto& [id, r] : a) {
    const T* drugi = b.Znajdz(id);
    ASSERT_NE(drugi, nullptr) << id;
    EXPECT_TRUE(CzyRowne(*r, *drugi)) << id;
    if constexpr (requires { r->do_usuniecia; }) {
      EXPECT_EQ(r->do_usuniecia, drugi->do_usuniecia) << id;
    }
  }
}

std::vector<int> Zbior(TQelSetOfIntegers& s) {
  std::vector<int> v;
  for (int i = 0; i < s.GetCount(); ++i) v.push_back(s.GetValues(i));
  return v;
}

class PlikStanu : public ::testing::Test {
protected:
  PlikStanu() {
    ZbudujDefinicje(&drzewo, DefinicjeEksportu, 267);
    k.KatStanow = katalog.Path();
    k.SeparatorD = ',';
  }
  ~PlikStanu() override { ResetFormatSettings(); }

  std::unique_ptr<SklIntEksporter> Nowy() {
    return std::make_unique<SklIntEksporter>(nullptr, &k, nullptr, &drzewo,
                                             [this](const std::string& s, int) { log.push_back(s); });
  }
  std::string Sciezka() const { return katalog.Path() + "/Stan.xml"; }

  // Every list with at least one record, nested parts included.
  static void Wypelnij(SklIntEksporter& e) {
    DaneSklepu& s = e.PoprzednieDaneSklepu;
    s.nazwa1 = "Sklep \"Pod Lipą\" & syn";
    s.ulica = "Długa 5";
    s.kod_pocztowy = "00-950";
    s.miasto = "Łódź";
    s.nip = "123-456-78-90";
    s.nr_sklepu = 7;
    s.nr_seryjny = "A1";
    e.PoprzednieJednostki.Dodaj(1, std::make_unique<DaneJednostki>(1, false, "A&B Łódź", 3));
    e.PoprzednieJednostki.Dodaj(2, std::make_unique<DaneJednostki>(2, true, "x<y>z", 0));
    e.PoprzednieStawkiVat.Dodaj(-1, std::make_unique<DaneStawki>(-1, false, "zw", 0.0, true));
    e.PoprzednieStawkiVat.Dodaj(2300, std::make_unique<DaneStawki>(2300, false, "23%", 23.0, false));
    e.PoprzednieStawkiVat.Dodaj(850, std::make_unique<DaneStawki>(850, true, "8,5%", 8.5, false));
    e.PoprzednieFormyPlatnosci.Dodaj(0, std::make_unique<DanePlatnosci>(0, false, "Gotówka", "G", true));
    e.PoprzednieWaluty.Dodaj(3, std::make_unique<DaneWaluty>(3, false, "Euro", "EUR", 4.3127));
    e.PoprzednieMagazyny.Dodaj(1, std::make_unique<DaneMagazyn>(1, false, "Główny"));
    e.PoprzednieUzytkownicy.Dodaj(4, std::make_unique<DaneUzytkownika>(4, false, "ADMIN", "Kowalski", "12"));
    DaneAsortymentu::Podasortymenty pod{{11, "Buty"}, {12, "Kurtki & płaszcze"}};
    e.PoprzednieAsortymenty.Dodaj(10, std::make_unique<DaneAsortymentu>(10, false, "Odzież", "", "", -1, &pod));
    e.PoprzednieAsortymenty.Dodaj(11, std::make_unique<DaneAsortymentu>(11, false, "Buty", "", "", -1));
    std::set<int32_t> kategorie{1, 5};
    DaneGrupy::ParametryGrupy parametry{{7, DaneGrupy::ZbiorWartosci{1, 2}}, {8, DaneGrupy::ZbiorWartosci{}}};
    e.PoprzednieGrupy.Dodaj(6, std::make_unique<DaneGrupy>(6, false, "Grupa", "opis", &kategorie, &parametry));
    DaneParametru::ListyWartosci listy;
    listy.try_emplace(1, 1, "mały", 10);
    listy.try_emplace(2, 2, "duży", 20);
    e.PoprzednieParametry.Dodaj(7, std::make_unique<DaneParametru>(7, false, "Rozmiar", 0, -5, 50, &listy));
    DaneKategorii::ParametryKategorii pk{{1, 7}, {2, 8}};
    e.PoprzednieKategorie.Dodaj(5, std::make_unique<DaneKategorii>(5, false, "Lato", "", "", &pk));
    e.PoprzednieArtykuly.Dodaj(9, std::make_unique<DaneArtykulu>(9, "Artykuł 9"));
  }

  static void Porownaj(SklIntEksporter& a, SklIntEksporter& b) {
    EXPECT_FALSE(CzyInneDaneSklepu(a.PoprzednieDaneSklepu, b.PoprzednieDaneSklepu));
    PorownajZ(a.PoprzednieJednostki, b.PoprzednieJednostki, "jednostki");
    PorownajZ(a.PoprzednieStawkiVat, b.PoprzednieStawkiVat, "stawki");
    PorownajZ(a.PoprzednieFormyPlatnosci, b.PoprzednieFormyPlatnosci, "platnosci");
    PorownajZ(a.PoprzednieWaluty, b.PoprzednieWaluty, "waluty");
    PorownajZ(a.PoprzednieMagazyny, b.PoprzednieMagazyny, "magazyny");
    PorownajZ(a.PoprzednieUzytkownicy, b.PoprzednieUzytkownicy, "uzytkownicy");
    PorownajZ(a.PoprzednieAsortymenty, b.PoprzednieAsortymenty, "asortymenty");
    PorownajZ(a.PoprzednieGrupy, b.PoprzednieGrupy, "grupy");
    PorownajZ(a.PoprzednieParametry, b.PoprzednieParametry, "parametry");
    PorownajZ(a.PoprzednieKategorie, b.PoprzednieKategorie, "kategorie");
    PorownajZ(a.PoprzednieArtykuly, b.PoprzednieArtykuly, "artykuly");
  }

  // A state text with the given lists part and last line.
  static std::string Stan(const std::string& wykazy, const std::string& ostatnia) {
    return "<dane>\r\n\t<transmisja_id>20240101000000</transmisja_id>\r\n" + wykazy + "</dane>\r\n" + ostatnia;
  }

  hlvtest::TempDir katalog;
  DefinicjePol drzewo;
  SkIntHLVKonfig k;
  std::vector<std::string> log;
};

TEST_F(PlikStanu, WrittenStateReadsBackIntoEqualListsWithEitherDecimalMark) {
  // The writer's mark against the system's: the same, and not.
  for (const char separator : {',', '.'}) {
    SCOPED_TRACE(separator);
    k.SeparatorD = separator;
    auto a = Nowy();
    Wypelnij(*a);
    for (int id : {40, 5, 12}) a->TowaryWyslane.Add(id);
    a->ZapiszStan();

    const std::string tresc = Czytaj(Sciezka());
    EXPECT_EQ(tresc.rfind("<dane>\r\n", 0), 0u);  // no declaration
    EXPECT_NE(tresc.find("\t\t\t<jm_nazwa>A&amp;B \xA3\xF3" "d\x9F</jm_nazwa>\r\n"), std::string::npos);
    EXPECT_NE(tresc.find(std::string("<procent_vat>8") + separator + "5</procent_vat>"), std::string::npos);
    EXPECT_TRUE(tresc.ends_with("\r\n</dane>\r\n<Towary_wyslane>5;12;40</Towary_wyslane>\r\n"
                                "<Znaczniki_plikow>;</Znaczniki_plikow>\r\n"));

    auto b = Nowy();
    log.clear();
    EXPECT_TRUE(b->WczytajStan());
    EXPECT_FALSE(b->BrakStanu);
    EXPECT_EQ(log, std::vector<std::string>{"Wczytano stan z pliku"});
    Porownaj(*a, *b);
    EXPECT_EQ(b->PoprzednieStawkiVat.Znajdz(850)->procent_vat, 8.5);
    EXPECT_EQ(b->PoprzednieWaluty.Znajdz(3)->waluta_kurs, 4.3127);
    EXPECT_EQ(Zbior(b->TowaryWyslane), (std::vector<int>{5, 12, 40}));
  }

  // The stamps last given to the files: the later of the file's and the
  // reader's own are kept, so a name is never given again after a restart,
  // though the clock went back.
  {
    auto a = Nowy();
    a->ZnacznikiPlikow.Eksportu = 3924244800;  // 2024-05-07 12:00:00
    a->ZapiszStan();
    EXPECT_TRUE(Czytaj(Sciezka()).ends_with("<Znaczniki_plikow>20240507120000;</Znaczniki_plikow>\r\n"));
    auto b = Nowy();
    b->ZnacznikiPlikow.Potwierdzen = 5;
    EXPECT_TRUE(b->WczytajStan());
    EXPECT_EQ(b->ZnacznikiPlikow.Eksportu, 3924244800);
    EXPECT_EQ(b->ZnacznikiPlikow.Potwierdzen, 5);
  }
  const std::string stan = Stan("", "<Towary_wyslane></Towary_wyslane>\r\n");
  for (const char* zle : {"20240507120000", "2024050712000;", ";20241307120000", "1;2;3"}) {
    SCOPED_TRACE(zle);
    Zapisz(Sciezka(), stan + "<Znaczniki_plikow>" + zle + "</Znaczniki_plikow>\r\n");
    EXPECT_ANY_THROW(Nowy()->WczytajStan());
  }

  // No products sent: an empty element, read back empty.
  auto a = Nowy();
  a->ZapiszStan();
  EXPECT_NE(Czytaj(Sciezka()).find("</dane>\r\n<Towary_wyslane></Towary_wyslane>\r\n"), std::string::npos);
  auto b = Nowy();
  b->TowaryWyslane.Add(3);
  EXPECT_TRUE(b->WczytajStan());
  EXPECT_EQ(b->TowaryWyslane.GetCount(), 0);
}

// The promotions each product was sent read back as written. A state
// without them (one of the previous release) does not tell them and writes
// none back; one whose pairs do not read is refused as damaged: taken for
// none sent, the ends of those pairs would never be told.
TEST_F(PlikStanu, PromotionsSentReadBackAndAPairThatDoesNotReadRefusesTheState) {
  auto a = Nowy();
  a->TowaryWyslane.Add(5);
  a->TowaryWyslane.Add(12);
  a->PromocjeWyslane = {{5, {301, 7}}, {12, {301}}};
  a->PromocjeWyslaneZnane = true;
  a->StawkiPromocji = {{5, -1}, {12, 2300}};
  ASSERT_TRUE(a->ZapiszStan());
  EXPECT_TRUE(Czytaj(Sciezka()).ends_with(
      "<Znaczniki_plikow>;</Znaczniki_plikow>\r\n<Promocje_wyslane>5:7,301;12:301</Promocje_wyslane>\r\n"
      "<Towary_wyslane_dokladne></Towary_wyslane_dokladne>\r\n<Stawki_promocji>5:-1;12:2300</Stawki_promocji>\r\n"));
  auto b = Nowy();
  ASSERT_TRUE(b->WczytajStan());
  EXPECT_TRUE(b->PromocjeWyslaneZnane);
  EXPECT_EQ(b->PromocjeWyslane, a->PromocjeWyslane);
  EXPECT_TRUE(b->TowaryWyslaneDokladne);
  EXPECT_EQ(b->StawkiPromocji, a->StawkiPromocji);
  // The rates read behind promotions of a set that is not exact too.
  b->TowaryWyslaneDokladne = false;
  ASSERT_TRUE(b->ZapiszStan());
  auto c = Nowy();
  ASSERT_TRUE(c->WczytajStan());
  EXPECT_FALSE(c->TowaryWyslaneDokladne);
  EXPECT_EQ(c->StawkiPromocji, a->StawkiPromocji);

  // None sent, and not known.
  const std::string poprzedni = Stan("", "<Towary_wyslane>5</Towary_wyslane>\r\n<Znaczniki_plikow>;</Znaczniki_plikow>\r\n");
  const struct {
    const char* co;
    std::string tresc;
    bool znane;
  } czytelne[] = {
      {"none sent", poprzedni + "<Promocje_wyslane></Promocje_wyslane>\r\n", true},
      {"the previous release's state", poprzedni, false},
  };
  for (const auto& p : czytelne) {
    SCOPED_TRACE(p.co);
    Zapisz(Sciezka(), p.tresc);
    auto e = Nowy();
    e->PromocjeWyslane = {{1, {2}}};
    ASSERT_TRUE(e->WczytajStan());
    EXPECT_EQ(e->PromocjeWyslaneZnane, p.znane);
    EXPECT_TRUE(e->PromocjeWyslane.empty());
    // Nor the rates: each product of those promotions goes with them all.
    EXPECT_TRUE(e->StawkiPromocji.empty());
    // Written without the mark of an exact sent set: an earlier release's.
    EXPECT_FALSE(e->TowaryWyslaneDokladne);
    ASSERT_TRUE(e->ZapiszStan());
    EXPECT_EQ(Czytaj(Sciezka()).find("<Promocje_wyslane>") != std::string::npos, p.znane);
  }

  for (const char* zle : {"5:x", "5:", "5", "x:301", "5:301;;12:301", "-5:301", "5:301,-7", "<a>5</a>"}) {
    SCOPED_TRACE(zle);
    Zapisz(Sciezka(), poprzedni + "<Promocje_wyslane>" + zle + "</Promocje_wyslane>\r\n");
    EXPECT_ANY_THROW(Nowy()->WczytajStan());
  }
  Zapisz(Sciezka(), poprzedni + "<Promocje>5:301</Promocje>\r\n");
  EXPECT_ANY_THROW(Nowy()->WczytajStan());
  for (const char* zle : {"5", "5:", ":500", "5:x", "5:500;;12:500", "-5:500", "5:-2", "5:10001", "5:500;5:800",
                          "5:0500", "<a>5:500</a>"}) {
    SCOPED_TRACE(zle);
    Zapisz(Sciezka(), poprzedni + "<Promocje_wyslane>5:301</Promocje_wyslane>\r\n<Stawki_promocji>" + zle +
                          "</Stawki_promocji>\r\n");
    EXPECT_ANY_THROW(Nowy()->WczytajStan());
  }
}

TEST_F(PlikStanu, NoFileMeansAFullExportAndAFileClearsIt) {
  auto e = Nowy();
  EXPECT_FALSE(e->WczytajStan());
  EXPECT_TRUE(e->BrakStanu);
  EXPECT_TRUE(log.empty());

}

// A state file the program did not leave whole is refused: taken for
// "nothing sent" it would send every product again and lose for good the
// deletions since. The exchange does not start, the message names the file,
// and the file stays as it was for whoever mends it.
TEST_F(PlikStanu, ADamagedFileRefusesTheStartAndStaysAsItWas) {
  const std::string caly = Stan("\t<dane_sklepu><nazwa1>Sklep</nazwa1></dane_sklepu>\r\n",
                                "<Towary_wyslane>5;12</Towary_wyslane>\r\n");
  const struct {
    const char* co;
    std::string tresc, powod;
  } przypadki[] = {
      {"empty", "", "plik jest pusty"},
      {"cut inside the document", caly.substr(0, caly.find("</dane_sklepu>")), "plik jest niepełny"},
      {"cut after the document", caly.substr(0, caly.find("<Towary_wyslane>")),
       "brak danych towarów już wysłanych"},
      {"cut inside the sent products", caly.substr(0, caly.find("12</Towary")),
       "Nie udało się sparsować danych towarów już wysłanych: Invalid XML format"},
      {"sent products that do not parse", Stan("", "<Towary_wyslane>5</Towary>"),
       "Nie udało się sparsować danych towarów już wysłanych: Invalid XML format"},
      {"another element in their place", Stan("", "<Towary>5</Towary>"),
       "Nie udało się sparsować danych towarów już wysłanych: Towary"},
      {"a document that does not parse", "<dane><wykazy><a>1</a> x > y</wykazy></dane>", "Invalid XML format"},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.co);
    Zapisz(Sciezka(), p.tresc);
    auto e = Nowy();
    log.clear();
    try {
      e->WczytajStan();
      ADD_FAILURE() << "no error";
    } catch (const Exception& b) {
      EXPECT_TRUE(b.Message.starts_with("Uszkodzony plik stanu " + Sciezka() + ": " + p.powod)) << b.Message;
    }
    EXPECT_FALSE(e->BrakStanu);
    EXPECT_EQ(e->TowaryWyslane.GetCount(), 0);
    EXPECT_EQ(e->PoprzednieDaneSklepu.nazwa1, "");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Czytaj(Sciezka()), p.tresc);
  }
  // Whole, it is read.
  Zapisz(Sciezka(), caly);
  auto e = Nowy();
  EXPECT_TRUE(e->WczytajStan());
  EXPECT_EQ(Zbior(e->TowaryWyslane), (std::vector<int>{5, 12}));
}

// The new state replaces the old in one step: the main file is never
// deleted first, so a crash between the steps leaves the old state or the
// new one, and the next start reads it.
TEST_F(PlikStanu, AStateIsReplacedInOneStepSoACrashLeavesTheOldOrTheNew) {
  auto a = Nowy();
  Wypelnij(*a);
  a->TowaryWyslane.Add(7);
  a->ZapiszStan();
  const std::string stary = Czytaj(Sciezka());

  // What happens to the main file's name while the next state is written.
  const int obserwator = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(obserwator, 0);
  ASSERT_GE(inotify_add_watch(obserwator, katalog.Path().c_str(), IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO), 0);
  a->TowaryWyslane.Add(8);
  a->ZapiszStan();
  std::vector<std::string> zdarzenia;
  alignas(inotify_event) char bufor[4096];
  for (ssize_t n; (n = read(obserwator, bufor, sizeof bufor)) > 0;)
    for (char* p = bufor; p < bufor + n;) {
      const auto* z = reinterpret_cast<const inotify_event*>(p);
      zdarzenia.push_back(std::string(z->mask & IN_DELETE ? "usunieto " : z->mask & IN_MOVED_FROM ? "z " : "na ") +
                          (z->len ? z->name : ""));
      p += sizeof(inotify_event) + z->len;
    }
  close(obserwator);
  ASSERT_EQ(zdarzenia.size(), 2u);
  EXPECT_TRUE(std::regex_match(zdarzenia[0], std::regex("z Stan\\.[0-9]+-[0-9]+\\.temp"))) << zdarzenia[0];
  EXPECT_EQ(zdarzenia[1], "na Stan.xml");
  EXPECT_NE(Czytaj(Sciezka()).find("<Towary_wyslane>7;8</Towary_wyslane>\r\n"), std::string::npos);

  // The files as a crash between the steps leaves them: the temporary file
  // written, the main one old or never made.
  const std::string temp = katalog.Path() + "/Stan.temp";
  for (const bool glowny : {true, false}) {
    SCOPED_TRACE(glowny);
    if (glowny) Zapisz(Sciezka(), stary);
    else DeleteFile(Sciezka());
    Zapisz(temp, "<dane>\r\n\t<transmisja_id>x");
    auto b = Nowy();
    if (glowny) {
      EXPECT_TRUE(b->WczytajStan());
      EXPECT_EQ(Zbior(b->TowaryWyslane), std::vector<int>{7});
    } else {
      EXPECT_FALSE(b->WczytajStan());
      EXPECT_TRUE(b->BrakStanu);
    }
    // The next write leaves one whole state; the temporary file is not its
    // own (it may be another copy's), and the cycle, holding the export
    // lock, clears it.
    b->TowaryWyslane.Add(9);
    b->ZapiszStan();
    EXPECT_TRUE(FileExists(temp));
    k.KatExportu = katalog.Path();
    b->UsunNiedokonczonePliki();
    EXPECT_FALSE(FileExists(temp));
    auto c = Nowy();
    EXPECT_TRUE(c->WczytajStan());
    EXPECT_TRUE(c->TowaryWyslane.Contains(9));
  }
}

TEST_F(PlikStanu, ReadingRulesOfTheRecordsAndTheSentProducts) {
  const std::string wykazy =
      "\t<wykazy>\r\n"
      "\t\t<stawki_vat>\r\n"
      "\t\t\t<vat><vat_id>-1</vat_id><procent_vat>0,00</procent_vat><czy_stawka_zw>Y</czy_stawka_zw></vat>\r\n"
      "\t\t\t<vat><vat_id>-3</vat_id></vat>\r\n"
      "\t\t\t<vat><vat_id>x</vat_id></vat>\r\n"
      "\t\t\t<vat><vat_id>700</vat_id><procent_vat>siedem</procent_vat><czy_stawka_zw>y</czy_stawka_zw></vat>\r\n"
      "\t\t</stawki_vat>\r\n"
      "\t\t<FORMY_PLATNOSCI>\r\n"
      "\t\t\t<forma_platnosci><platnosc_id>1</platnosc_id><reszta_dozwolona></reszta_dozwolona></forma_platnosci>\r\n"
      "\t\t\t<forma_platnosci><platnosc_id>2</platnosc_id><reszta_dozwolona>N</reszta_dozwolona></forma_platnosci>\r\n"
      "\t\t\t<forma_platnosci><platnosc_id>1</platnosc_id><nazwa_platnosci>druga</nazwa_platnosci></forma_platnosci>\r\n"
      "\t\t</FORMY_PLATNOSCI>\r\n"
      "\t\t<jednostki_miary>\r\n"
      "\t\t\t<jm><jm_id>1</jm_id><jm_nazwa>A&amp;lt;B</jm_nazwa><do_usuniecia>Y</do_usuniecia></jm>\r\n"
      "\t\t\t<jm><jm_id>2</jm_id><jm_nazwa>x&lt;y&gt;z&amp;&amp;</jm_nazwa></jm>\r\n"
      "\t\t</jednostki_miary>\r\n"
      "\t\t<waluty><waluta><waluta_id>3</waluta_id><waluta_kurs>4.5</waluta_kurs></waluta></waluty>\r\n"
      "\t</wykazy>\r\n";
  struct Przypadek {
    const char* co;
    std::string ostatnia;
    std::vector<int> wyslane;
    std::vector<std::string> log;
  };
  for (const Przypadek& p : {
           Przypadek{"fields, empty ones and rubbish", "<Towary_wyslane>5;;x; 12 ;-4</Towary_wyslane>\r\n", {5, 12},
                     {"Wczytano stan z pliku"}},
           Przypadek{"none sent", "<Towary_wyslane></Towary_wyslane>\r\n", {}, {"Wczytano stan z pliku"}},
       }) {
    SCOPED_TRACE(p.co);
    auto e = Nowy();
    log.clear();
    Zapisz(Sciezka(), Stan(wykazy, p.ostatnia));
    EXPECT_TRUE(e->WczytajStan());
    EXPECT_EQ(Zbior(e->TowaryWyslane), p.wyslane);
    EXPECT_EQ(log, p.log);

    // The exempt rate is kept, -3 and an unreadable id are not.
    ASSERT_EQ(e->PoprzednieStawkiVat.Ilosc(), 2);
    EXPECT_TRUE(e->PoprzednieStawkiVat.Znajdz(-1)->czy_stawka_zw);
    EXPECT_EQ(e->PoprzednieStawkiVat.Znajdz(-1)->procent_vat, 0.0);
    EXPECT_EQ(e->PoprzednieStawkiVat.Znajdz(700)->procent_vat, -2.0);
    EXPECT_FALSE(e->PoprzednieStawkiVat.Znajdz(700)->czy_stawka_zw);  // only "Y" is yes
    // An empty "reszta_dozwolona" is yes; a repeated id keeps the first record.
    ASSERT_EQ(e->PoprzednieFormyPlatnosci.Ilosc(), 2);
    EXPECT_TRUE(e->PoprzednieFormyPlatnosci.Znajdz(1)->reszta_dozwolona);
    EXPECT_EQ(e->PoprzednieFormyPlatnosci.Znajdz(1)->nazwa_platnosci, "");
    EXPECT_FALSE(e->PoprzednieFormyPlatnosci.Znajdz(2)->reszta_dozwolona);
    // Texts are decoded once, after parsing: markup stays text.
    EXPECT_EQ(e->PoprzednieJednostki.Znajdz(1)->jm_nazwa, "A&lt;B");
    EXPECT_TRUE(e->PoprzednieJednostki.Znajdz(1)->do_usuniecia);
    EXPECT_EQ(e->PoprzednieJednostki.Znajdz(1)->jm_precyzja, -1);
    EXPECT_EQ(e->PoprzednieJednostki.Znajdz(2)->jm_nazwa, "x<y>z&&");
    EXPECT_EQ(e->PoprzednieWaluty.Znajdz(3)->waluta_kurs, 4.5);
    EXPECT_EQ(e->PoprzednieMagazyny.Ilosc(), 0);
  }
}

TEST_F(PlikStanu, ShopDataAloneIsLoadedAndARootWithNeitherLogsNothing) {
  auto e = Nowy();
  Zapisz(Sciezka(), Stan("\t<dane_sklepu><nazwa1>Sklep</nazwa1><nr_sklepu>x</nr_sklepu></dane_sklepu>\r\n",
                         "<Towary_wyslane></Towary_wyslane>"));
  EXPECT_TRUE(e->WczytajStan());
  EXPECT_EQ(e->PoprzednieDaneSklepu.nazwa1, "Sklep");
  EXPECT_EQ(e->PoprzednieDaneSklepu.nr_sklepu, -1);
  EXPECT_EQ(log, std::vector<std::string>{"Wczytano stan z pliku"});

  log.clear();
  Zapisz(Sciezka(), Stan("", "<Towary_wyslane>1</Towary_wyslane>"));
  EXPECT_TRUE(e->WczytajStan());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Zbior(e->TowaryWyslane), std::vector<int>{1});
}

}  // namespace

// ============================================================ the cycle
// Real cycles on the export fixture of the back office, through the real
// modules, the real XML writer, the real FTP server and the real 7z.

namespace {

using Teksty = std::vector<std::string>;

std::vector<std::string> Pliki(const std::string& katalog) {
  std::vector<std::string> p;
  for (const auto& e : fs::directory_iterator(katalog)) p.push_back(e.path().filename().string());
  std::sort(p.begin(), p.end());
  return p;
}

// The export file as a tree (its declaration line dropped).
TQXmlNode Drzewo(const std::string& sciezka) {
  std::string t = Czytaj(sciezka);
  t.erase(0, t.find("\r\n") + 2);
  TQXmlNode n;
  n.Parse(t);
  return n;
}

// The ids of one list of the file's "wykazy", "-" before a record to delete.
Teksty Idy(const TQXmlNode& dane, const std::string& lista, const std::string& pole) {
  Teksty v;
  TQXmlNode wykazy, l;
  if (!dane.GetChildByName("wykazy", &wykazy) || !wykazy.GetChildByName(lista, &l)) return v;
  for (int i = 0; i < l.GetChildCount(); ++i) {
    const TQXmlNode* r = l.ChildAt(i);
    v.push_back((r->GetChildText("do_usuniecia") == "Y" ? "-" : "") + r->GetChildText(pole));
  }
  return v;
}

Teksty Listy(const TQXmlNode& dane) {
  Teksty v;
  TQXmlNode wykazy;
  if (dane.GetChildByName("dane_sklepu", &wykazy)) v.push_back("dane_sklepu");
  if (dane.GetChildByName("wykazy", &wykazy))
    for (int i = 0; i < wykazy.GetChildCount(); ++i) v.push_back(wykazy.ChildAt(i)->GetName());
  return v;
}

// A disk that takes no more while it lives: no file of this process may grow
// past the size given.
class PelnyDysk {
public:
  explicit PelnyDysk(rlim_t rozmiar) {
    getrlimit(RLIMIT_FSIZE, &FStary);
    FSygnal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit maly = FStary;
    maly.rlim_cur = rozmiar;
    setrlimit(RLIMIT_FSIZE, &maly);
  }
  ~PelnyDysk() {
    setrlimit(RLIMIT_FSIZE, &FStary);
    std::signal(SIGXFSZ, FSygnal);
  }
  PelnyDysk(const PelnyDysk&) = delete;
  PelnyDysk& operator=(const PelnyDysk&) = delete;

private:
  struct rlimit FStary;
  void (*FSygnal)(int);
};

// The clock of the program stands at one second while it lives.
class StojacyZegar {
public:
  explicit StojacyZegar(TDateTime t) { SetNowFunction([t] { return t; }); }
  ~StojacyZegar() { SetNowFunction({}); }
  StojacyZegar(const StojacyZegar&) = delete;
  StojacyZegar& operator=(const StojacyZegar&) = delete;
};

struct Cykl : ::testing::Test {
  Cykl() {
    std::ifstream In(std::string(HLV_FIXTURES_DIR) + "/exchange/Eksport.sql", std::ios::binary);
    std::stringstream T;
    T << In.rdbuf();
    S.W.Sql->Exec(T.str());
    K.ZbudujDefinicjeEksportu(&Eksp);
    K.ZbudujDefinicjePotwierdzen(&Potw);
    K.KatExportu = tmp.Path() + "/eksport";
    K.KatStanow = tmp.Path() + "/stan";
    K.KatArchiwum = tmp.Path() + "/archiwum";
    K.DodKat = tmp.Path() + "/dodatkowy";
    for (const auto& k : {K.KatExportu, K.KatStanow, K.KatArchiwum, K.DodKat}) fs::create_directories(k);
    K.NrSklepuFirmy = 1;
    K.SeparatorD = ',';
    Start();
  }
  ~Cykl() override { ResetFormatSettings(); }

  // A start of the exchange: a new exporter that reads the state file.
  void Start() {
    E = std::make_unique<SklIntEksporter>(S.M.get(), &K, &Potw, &Eksp,
                                          [this](const std::string& t, int) { Log.push_back(t); });
    E->WczytajStan();
  }
  bool Uruchom() {
    Log.clear();
    S.Wyczysc();
    return E->WykonajEksport();
  }
  std::vector<std::string> Eksporty() const { return Pliki(K.KatExportu); }
  TQXmlNode Ostatni() const { return Drzewo(K.KatExportu + "/" + Eksporty().back()); }
  bool Czytano(const std::string& sql) const {
    return std::any_of(S.Otwarte.begin(), S.Otwarte.end(),
                       [&](const std::string& s) { return s.find(sql) != std::string::npos; });
  }
  std::string Stan() const { return Czytaj(K.KatStanow + "/Stan.xml"); }
  // The exchange works as a user who may not see when other users'
  // transactions began (the test's own sessions'), until the guard ends.
  [[nodiscard]] auto BezWgladu() {
    const std::string Rola = "hlv_wymiana_" + S.W.Db.Name();
    S.W.Sql->Exec("create role " + Rola + "; grant all on all tables in schema public to " + Rola +
                  "; grant all on all sequences in schema public to " + Rola);
    S.B->ExecSQL("set role " + Rola);
    return ScopeExit([this, Rola] {
      S.B->ExecSQL("reset role");
      S.W.Sql->Exec("drop owned by " + Rola + "; drop role " + Rola);
    });
  }
  // How many times the log said the products' stored bound state could not
  // be read.
  long UwagiStanu(const std::string& co = "towarów") const {
    return std::count_if(Log.begin(), Log.end(), [&](const std::string& l) {
      return l.starts_with("UWAGA: brak lub uszkodzony stan zapisany przy granicy zmian " + co);
    });
  }
  // A later second on the server's clock than its last change, with room
  // for the bound's rounding: the next cycle sees the change, the one after
  // it not again.
  void Odczekaj() const {
    const std::string T = S.W.Scalar("select localtimestamp::text");
    while (S.W.Count("select count(*) where localtimestamp > timestamp '" + T + "' + interval '1.6 seconds'") == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The promotions the state file counts as sent running, as it writes them.
  std::string PromocjeWStanie() const {
    const std::string T = Stan();
    std::smatch M;
    return std::regex_search(T, M, std::regex("<Promocje_wyslane>(.*)</Promocje_wyslane>")) ? M[1].str() : "?";
  }
  // The products the state file counts as sent.
  std::string Wyslane() const {
    const std::string s = Stan(), od = "\r\n<Towary_wyslane>";
    const size_t a = s.find(od), b = s.find("</Towary_wyslane>\r\n");
    return a == std::string::npos || b == std::string::npos ? "?" : s.substr(a + od.size(), b - a - od.size());
  }

  hlvtest::SlownikiNaBazie S;
  hlvtest::TempDir tmp;
  SkIntHLVKonfig K;
  DefinicjePol Eksp, Potw;
  std::vector<std::string> Log;
  std::unique_ptr<SklIntEksporter> E;
};

TEST_F(Cykl, FirstCycleSendsEverythingAndAnUnchangedOneWritesNothing) {
  K.CoIleSprawdzWykazy = 1;  // the dictionaries in every cycle
  ASSERT_TRUE(E->BrakStanu);
  ASSERT_TRUE(Uruchom());
  EXPECT_FALSE(E->BrakStanu);
  EXPECT_EQ(E->LicznikCykli, 0);
  EXPECT_EQ(E->Formater, nullptr);
  ASSERT_EQ(Eksporty().size(), 1u);
  EXPECT_TRUE(Eksporty()[0].starts_with("exp_wyk_0001_")) << Eksporty()[0];
  EXPECT_EQ(Log.front(), "Rozpoczynam eksport");
  EXPECT_EQ(Log.back(), "Eksport zakończono");
  for (const char* l : {"Zapisywanie plików z danymi", "Zapisywanie aktualnego stanu"})
    EXPECT_NE(std::find(Log.begin(), Log.end(), l), Log.end()) << l;

  const TQXmlNode d = Ostatni();
  EXPECT_EQ(Listy(d), (Teksty{"dane_sklepu", "jednostki_miary", "stawki_vat", "formy_platnosci", "waluty", "magazyny",
                              "uzytkownicy", "asortymenty", "grupy_towarowe", "parametry", "kategorie", "artykuly",
                              "kontrahenci", "towary"}));
  EXPECT_EQ(Idy(d, "waluty", "waluta_id"), (Teksty{"1", "2"}));
  // Active contractors of the default kinds, active products of no filter.
  EXPECT_EQ(Idy(d, "kontrahenci", "kontrahent_id"), (Teksty{"201", "202", "203"}));
  EXPECT_EQ(Idy(d, "towary", "towar_id"), (Teksty{"101", "102", "103", "105"}));
  EXPECT_EQ(Wyslane(), "101;102;103;105");
  EXPECT_GT(K.DataCzasOstatniejZmianyTow, 0);
  EXPECT_GT(K.DataCzasOstatniejZmianyKontr, 0);

  // Nothing changed, dictionaries read again: no file, no new state.
  const std::string stan = Stan();
  EXPECT_FALSE(Uruchom());
  EXPECT_TRUE(Czytano("select Stawka from Vat"));
  EXPECT_EQ(Log, (Teksty{"Rozpoczynam eksport", "Nie ma nowych danych do eksportu"}));
  EXPECT_EQ(Eksporty().size(), 1u);
  EXPECT_EQ(Stan(), stan);

  // After a restart the state file stands for what was sent.
  Start();
  EXPECT_FALSE(E->BrakStanu);
  EXPECT_FALSE(Uruchom());
  EXPECT_EQ(Log, (Teksty{"Rozpoczynam eksport", "Nie ma nowych danych do eksportu"}));
}

// Two copies of the program on one database share the outbox and the state
// file: while one exports, the other's cycle is passed over with a line in
// its log and touches nothing there, not even a write that looks cut short.
// An import under way holds a lock of its own and keeps no export out.
TEST_F(Cykl, AnExportWhileAnotherCopyExportsOnTheDatabaseIsPassedOver) {
  const std::string eksport = BlokadaEksportu.Klucz, import = BlokadaImportu.Klucz;
  const std::string obcy = "exp_wyk_0001_20240101000000.77-0.temp";
  Zapisz(K.KatExportu + "/" + obcy, "<dane>");
  S.W.Sql->Exec("select pg_advisory_lock(" + eksport + ")");
  EXPECT_FALSE(Uruchom());
  EXPECT_EQ(Log, Teksty{"Eksport pominięty: na tej bazie danych trwa eksport innej kopii programu."});
  EXPECT_EQ(Eksporty(), Teksty{obcy});
  EXPECT_TRUE(Pliki(K.KatStanow).empty());
  S.W.Sql->Exec("select pg_advisory_unlock(" + eksport + ")");

  S.W.Sql->Exec("select pg_advisory_lock(" + import + ")");
  EXPECT_TRUE(Uruchom());
  S.W.Sql->Exec("select pg_advisory_unlock(" + import + ")");
  ASSERT_EQ(Eksporty().size(), 1u);
  EXPECT_TRUE(Eksporty()[0].ends_with(".xml")) << Eksporty()[0];
  EXPECT_EQ(Pliki(K.KatStanow), Teksty{"Stan.xml"});
}

// The other engines have no server here: their marks, run on PostgreSQL. The
// export's is a row of its own beside the import's.
TEST_F(Cykl, OnTheOtherEnginesTheExportsLockIsAMarkOfItsOwn) {
  const TDateTime T = EncodeDate(2026, 5, 7) + EncodeTime(12, 0, 0, 0);
  auto Wez = [&](const TRodzajBlokady& b, int pid) {
    const TSqlBlokady L = SqlBlokady(b, rbdMSSQLServer, "20260507120000000;" + std::to_string(pid), T);
    for (const std::string& P : L.Wez) S.W.Sql->Exec(P);
    return S.W.Scalar(L.Sprawdz) == "1";
  };
  EXPECT_TRUE(Wez(BlokadaImportu, 1));
  EXPECT_TRUE(Wez(BlokadaEksportu, 2));  // an export beside the import
  EXPECT_FALSE(Wez(BlokadaEksportu, 3));  // a second export
  EXPECT_EQ(S.W.Scalar("select count(*) from Konfig where ParGrupa = 'SklepInternetowy_Eksport'"), "1");
  EXPECT_EQ(S.W.Scalar("select ParWartosc from Konfig where ParGrupa = 'SklepInternetowy_Eksport'"),
            "20260507120000000;2");
}

TEST_F(Cykl, DictionariesAreReadInTheFirstCycleAndThenEveryNth) {
  struct Przypadek {
    int co;
    std::vector<bool> czytane;
  };
  for (const Przypadek& p : {Przypadek{5, {true, false, false, false, false, true}},
                             Przypadek{1, {true, true, true}}, Przypadek{0, {true, true}},
                             Przypadek{2, {true, false, true, false}}}) {
    SCOPED_TRACE(p.co);
    K.CoIleSprawdzWykazy = p.co;
    Start();
    std::vector<bool> czytane;
    for (size_t i = 0; i < p.czytane.size(); ++i) {
      Uruchom();
      // Every dictionary generator reads, or none does; contractors and
      // products are read in every cycle.
      const bool vat = Czytano("select Stawka from Vat"), waluty = Czytano("from Waluta");
      EXPECT_EQ(vat, waluty) << i;
      EXPECT_TRUE(Czytano("Kontrahent")) << i;
      EXPECT_TRUE(Czytano("Towar")) << i;
      czytane.push_back(vat);
      EXPECT_TRUE(E->LicznikCykli == 0 || E->LicznikCykli < p.co) << i;
    }
    EXPECT_EQ(czytane, p.czytane);
  }
}

TEST_F(Cykl, LaterCyclesSendOnlyWhatChanged) {
  ASSERT_TRUE(Uruchom());
  K.CoIleSprawdzWykazy = 1;

  // One product touched: only that product. Change times are compared to
  // the second, so each change waits for the next one.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  S.W.Sql->Exec("update Towar set Zmiana = getdate() where TowId = 102");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  ASSERT_TRUE(Uruchom());
  TQXmlNode d = Ostatni();
  EXPECT_EQ(Listy(d), (Teksty{"towary"}));
  EXPECT_EQ(Idy(d, "towary", "towar_id"), (Teksty{"102"}));

  // One contractor changed, one currency deactivated.
  S.W.Sql->Exec("update Kontrahent set Nazwa = 'Nowa', Zmiana = getdate() where KontrId = 202;"
                "update Waluta set Aktywny = 0 where WalId = 2");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  ASSERT_TRUE(Uruchom());
  d = Ostatni();
  EXPECT_EQ(Listy(d), (Teksty{"waluty", "kontrahenci"}));
  EXPECT_EQ(Idy(d, "waluty", "waluta_id"), (Teksty{"-2"}));
  EXPECT_EQ(Idy(d, "kontrahenci", "kontrahent_id"), (Teksty{"202"}));
  EXPECT_EQ(E->PoprzednieWaluty.Znajdz(2), nullptr);

  // A product that leaves the filter goes once as a deletion and leaves the
  // sent set.
  S.W.Sql->Exec("update Towar set Aktywny = 0, Zmiana = getdate() where TowId = 103");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  ASSERT_TRUE(Uruchom());
  d = Ostatni();
  EXPECT_EQ(Idy(d, "towary", "towar_id"), (Teksty{"-103"}));
  EXPECT_EQ(Wyslane(), "101;102;105");
  EXPECT_FALSE(Uruchom());
  EXPECT_EQ(Eksporty().size(), 4u);
}

// Two copies of the program on one database share the state folder and take
// turns under the export's lock: what one sent the other does not send again,
// though it started before the first export, and neither's state file loses
// what the other sent. A product deleted outright, which stays in both
// copies' product buffers, goes as deleted once, by whichever copy runs first.
TEST_F(Cykl, TwoCopiesOnOneDatabaseSendEachChangeOnce) {
  SkIntHLVKonfig K2;
  K2.KatExportu = K.KatExportu;
  K2.KatStanow = K.KatStanow;
  K2.KatArchiwum = K.KatArchiwum;
  K2.DodKat = K.DodKat;
  K2.NrSklepuFirmy = K.NrSklepuFirmy;
  K2.SeparatorD = K.SeparatorD;
  DefinicjePol Eksp2, Potw2;
  K2.ZbudujDefinicjeEksportu(&Eksp2);
  K2.ZbudujDefinicjePotwierdzen(&Potw2);
  std::vector<std::string> Log2;
  SklIntEksporter E2(S.M.get(), &K2, &Potw2, &Eksp2, [&](const std::string& t, int) { Log2.push_back(t); });
  E2.WczytajStan();
  ASSERT_TRUE(E2.BrakStanu);
  auto Drugi = [&] {
    Log2.clear();
    return E2.WykonajEksport();
  };
  auto Zmien = [&](const std::string& Sql) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    S.W.Sql->Exec(Sql);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  };

  ASSERT_TRUE(Uruchom());
  EXPECT_FALSE(Drugi());
  EXPECT_EQ(Log2, (Teksty{"Rozpoczynam eksport", "Nie ma nowych danych do eksportu"}));
  EXPECT_EQ(Eksporty().size(), 1u);

  Zmien("update Towar set Zmiana = getdate() where TowId = 102");
  ASSERT_TRUE(Drugi());
  EXPECT_EQ(Idy(Ostatni(), "towary", "towar_id"), (Teksty{"102"}));
  EXPECT_FALSE(Uruchom());

  // A deletion the second copy sent stays out of the sent set that the
  // first one writes next.
  Zmien("update Towar set Aktywny = 0, Zmiana = getdate() where TowId = 103");
  ASSERT_TRUE(Drugi());
  EXPECT_EQ(Idy(Ostatni(), "towary", "towar_id"), (Teksty{"-103"}));
  Zmien("update Towar set Zmiana = getdate() where TowId = 101");
  ASSERT_TRUE(Uruchom());
  EXPECT_EQ(Idy(Ostatni(), "towary", "towar_id"), (Teksty{"101"}));
  EXPECT_EQ(Wyslane(), "101;102;105");
  EXPECT_FALSE(Drugi());
  EXPECT_EQ(Eksporty().size(), 4u);

  S.W.Sql->Exec("delete from Istw where TowId = 102; delete from Towar where TowId = 102");
  ASSERT_TRUE(Uruchom());
  EXPECT_EQ(Idy(Ostatni(), "towary", "towar_id"), (Teksty{"-102"}));
  EXPECT_FALSE(Drugi());
  EXPECT_FALSE(Uruchom());
  EXPECT_EQ(Wyslane(), "101;105");
}

// The exchange's user may not see when other users' transactions began: a
// save of another user open across cycles holds nothing back while it is
// open, and reaches the shop at the first cycle after it commits, which reads
// from the bound before it began; the log says why once.
TEST_F(Cykl, ASaveHiddenFromTheExchangesUserReachesTheShopAfterItCommitsAndTheLogSaysWhyOnce) {
  auto Rola = BezWgladu();
  ASSERT_TRUE(Uruchom());
  const TDateTime Granica = K.DataCzasOstatniejZmianyTow;
  auto Uwagi = [&] {
    return std::count_if(Log.begin(), Log.end(),
                         [](const std::string& l) { return l.find("nie widzi początku transakcji") != l.npos; });
  };
  EXPECT_EQ(Uwagi(), 0);

  hlvtest::OpenTransaction Zapis(S.W.Db.ConnectString(),
                                 "update Towar set Nazwa = 'Mydlo ukryte', Zmiana = getdate() where TowId = 105");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  S.W.Sql->Exec("update Towar set Zmiana = getdate() where TowId = 102");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  ASSERT_TRUE(Uruchom());
  EXPECT_EQ(Idy(Ostatni(), "towary", "towar_id"), (Teksty{"102"}));
  EXPECT_EQ(Uwagi(), 1);
  EXPECT_GT(static_cast<double>(K.DataCzasOstatniejZmianyTow), static_cast<double>(Granica));
  // Nothing again while it stays open, and a restart forgets it not.
  Start();
  EXPECT_FALSE(Uruchom()) << ::testing::PrintToString(Log);
  EXPECT_EQ(Uwagi(), 1);
  EXPECT_FALSE(Uruchom());
  EXPECT_EQ(Uwagi(), 0);

  Zapis.Commit();
  ASSERT_TRUE(Uruchom());
  EXPECT_EQ(Idy(Ostatni(), "towary", "towar_id"), (Teksty{"102", "105"}));
  EXPECT_NE(Czytaj(K.KatExportu + "/" + Eksporty().back()).find("<nazwa>Mydlo ukryte</nazwa>"), std::string::npos);
  EXPECT_EQ(Uwagi(), 0);
  EXPECT_FALSE(Uruchom());
}

// What a cycle stored beside the products' bound (StanGranicy) holds a
// hidden save open at its read. Damaged, deleted (as a copy of an earlier
// release storing its bound does) or cut before the save commits, it is not
// known: the next cycle reads from the beginning and the save reaches the
// shop; the log says why, and later cycles are incremental again.
TEST_F(Cykl, AStoredStateOfTheBoundThatCannotBeReadBesideAHiddenSaveReadsFromTheBeginning) {
  auto Rola = BezWgladu();
  ASSERT_TRUE(Uruchom());
  const std::string Wpis = "ParGrupa = 'SklepInternetowy_Towar' and ParNazwa = 'StanGranicy'";
  const struct {
    const char* Co;
    const char* Zmiana;
  } Przypadki[] = {
      {"damaged", "update Konfig set ParWartosc = 'x' || substr(ParWartosc, 2) where "},
      {"deleted", "delete from Konfig where "},
      // Before its last entry: the rest reads as a state.
      {"cut", "update Konfig set ParWartosc = substring(ParWartosc from '^(.*) [0-9]+:[^ ]+') where "},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Co);
    const std::string Nazwa = std::string("Mydlo ukryte ") + P.Co;
    hlvtest::OpenTransaction Zapis(S.W.Db.ConnectString(),
                                   "update Towar set Nazwa = '" + Nazwa + "', Zmiana = getdate() where TowId = 105");
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    S.W.Sql->Exec("update Towar set Zmiana = getdate() where TowId = 102");
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ASSERT_TRUE(Uruchom());
    EXPECT_EQ(Idy(Ostatni(), "towary", "towar_id"), (Teksty{"102"}));
    const std::string Stan = S.W.Scalar("select ParWartosc from Konfig where " + Wpis);
    ASSERT_NE(Stan.find(':'), std::string::npos) << Stan;
    S.W.Sql->Exec(P.Zmiana + Wpis);
    Zapis.Commit();

    EXPECT_TRUE(Uruchom());
    const Teksty Wszystkie = Idy(Ostatni(), "towary", "towar_id");
    EXPECT_NE(std::find(Wszystkie.begin(), Wszystkie.end(), "105"), Wszystkie.end());
    EXPECT_GT(Wszystkie.size(), 2u);
    EXPECT_NE(Czytaj(K.KatExportu + "/" + Eksporty().back()).find("<nazwa>" + Nazwa + "</nazwa>"), std::string::npos);
    EXPECT_EQ(UwagiStanu(), 1) << ::testing::PrintToString(Log);
    EXPECT_EQ(UwagiStanu("kontrahentów"), 0);
    EXPECT_FALSE(
        THLVStanGranicy::ZTekstu(S.W.Scalar("select ParWartosc from Konfig where " + Wpis), K.DataCzasOstatniejZmianyTow)
            .Nieznany);
    // What a read of all leaves for the next (an inactive product it sent
    // goes as deleted), then nothing.
    Uruchom();
    EXPECT_EQ(UwagiStanu(), 0);
    EXPECT_FALSE(Uruchom());
  }
}

// A promotion ended after a cycle (its end set to now) reaches the shop with
// a later cycle, also where that cycle reads from the beginning, as it does
// when the state stored beside the products' bound is damaged, when the
// program starts on a state of the previous release's form, and after a
// save hidden from the exchange's user ends it across such a read. A read
// from the beginning of a shop that was sent to before sends every promotion
// of its products, ended ones included.
TEST_F(Cykl, APromotionEndedBeforeAReadFromTheBeginningReachesTheShop) {
  auto Rola = BezWgladu();
  const std::string Wpis = "ParGrupa = 'SklepInternetowy_Towar' and ParNazwa = 'StanGranicy'";
  const std::string Uszkodz = "update Konfig set ParWartosc = 'x' || substr(ParWartosc, 2) where ";
  const struct {
    const char* Co;
    const char* Stan;  // done to the stored state before the cycle; null: nothing
    bool Ukryty;       // the end saved by a session hidden from the exchange, across the cycle
    bool Restart;      // the program started again before the cycle
    bool Zawsze;       // the running promotions sent with every product
  } Przypadki[] = {
      {"the state as stored", nullptr, false, false, false},
      {"the state as stored, promotions always sent", nullptr, false, false, true},
      {"a hidden save, the state as stored", nullptr, true, false, false},
      {"the state damaged", Uszkodz.c_str(), false, false, false},
      {"a start on a state of the previous release",
       "update Konfig set ParWartosc = regexp_replace(ParWartosc, ' #[0-9a-f]+$', '') where ", false, true, false},
      {"the state damaged, a hidden save", Uszkodz.c_str(), true, false, false},
  };
  ASSERT_TRUE(Uruchom());
  // Each promotion record of 301 in the last file: its product and end.
  auto Konce = [&] {
    Teksty v;
    TQXmlNode wykazy, towary, promocje;
    const TQXmlNode d = Ostatni();
    if (!d.GetChildByName("wykazy", &wykazy) || !wykazy.GetChildByName("towary", &towary)) return v;
    for (int i = 0; i < towary.GetChildCount(); ++i) {
      const TQXmlNode* t = towary.ChildAt(i);
      if (!t->GetChildByName("promocje", &promocje)) continue;
      for (int j = 0; j < promocje.GetChildCount(); ++j)
        if (promocje.ChildAt(j)->GetChildText("id_promocji") == "301")
          v.push_back(t->GetChildText("towar_id") + " " + promocje.ChildAt(j)->GetChildText("termin_prom_do"));
    }
    return v;
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Co);
    K.EkspPromocjeZawsze = P.Zawsze;
    // The shop holds the promotion running.
    S.W.Sql->Exec("update HarmWpis set WaznyDo = '2099-12-31', Zmiana = getdate() where HarmId = 301");
    ASSERT_TRUE(Uruchom());
    ASSERT_EQ(Konce().size(), 2u);

    const std::string Koniec = "update HarmWpis set WaznyDo = localtimestamp(0), Zmiana = getdate() where HarmId = 301";
    hlvtest::OpenTransaction Zapis(S.W.Db.ConnectString(), Koniec);
    if (!P.Ukryty) Zapis.Commit();
    // The cycles' bounds come a second after the end, rounded to its second.
    while (S.W.Count("select count(*) where localtimestamp > timestamp '" + Zapis.Start() +
                     "' + interval '1.6 seconds'") == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (P.Stan) S.W.Sql->Exec(P.Stan + Wpis);
    if (P.Restart) Start();
    Uruchom();
    long Uwagi = UwagiStanu();
    if (P.Ukryty) {
      Zapis.Commit();
      ASSERT_TRUE(Uruchom());
      Uwagi += UwagiStanu();
    }
    const std::string Dzien =
        TdtTools()
            .FromString(S.W.Scalar("select to_char(WaznyDo, 'YYYYMMDDHH24MISS') from HarmWpis where HarmId = 301"),
                        fmtDateTimeCompressed)
            .ToString(fmtDateTime);
    EXPECT_EQ(Konce(), (Teksty{"101 " + Dzien, "102 " + Dzien})) << ::testing::PrintToString(Log);
    EXPECT_EQ(Uwagi, P.Stan ? 1 : 0);
  }
}

// The promotion records of the last file for one promotion (every one for
// an empty id): "product promotion Y/N", an end told by its ids alone marked
// so.
Teksty Konce(const TQXmlNode& d, const std::string& harmId) {
  Teksty v;
  TQXmlNode wykazy, towary, promocje;
  if (!d.GetChildByName("wykazy", &wykazy) || !wykazy.GetChildByName("towary", &towary)) return v;
  for (int i = 0; i < towary.GetChildCount(); ++i) {
    const TQXmlNode* t = towary.ChildAt(i);
    if (!t->GetChildByName("promocje", &promocje)) continue;
    for (int j = 0; j < promocje.GetChildCount(); ++j) {
      const TQXmlNode* p = promocje.ChildAt(j);
      if (!harmId.empty() && p->GetChildText("id_promocji") != harmId) continue;
      v.push_back(t->GetChildText("towar_id") + " " + p->GetChildText("id_promocji") + " " +
                  p->GetChildText("do_usuniecia") +
                  (p->GetChildText("opis_promocji").empty() && p->GetChildText("termin_prom_do").empty() ? " bez danych"
                                                                                                       : ""));
    }
  }
  return v;
}

// A product taken out of a running promotion is told the end of it at the
// next cycle, once: by the promotion's window save (which deletes the
// promotion's rows, inserts the others and stamps it), by hand with or
// without that stamp, or with the whole promotion deleted; where the state
// stored beside the bound is known, and where it is not and the cycle reads
// from the beginning. The export knows which promotions it sent each product;
// told, it forgets the pair: no later cycle, a read from the beginning
// included, sends it again.
TEST_F(Cykl, AProductTakenOutOfAPromotionIsToldItsEndOnce) {
  const std::string Uszkodz = "update Konfig set ParWartosc = 'x' || substr(ParWartosc, 2) "
                              "where ParGrupa = 'SklepInternetowy_Towar' and ParNazwa = 'StanGranicy'";
  auto Sql = [&](const std::string& T) { return [&, T] { S.W.Sql->Exec(T); }; };
  auto Okno = [&] {
    auto H = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(S.M.get());
    H->Wczytaj(301);
    ASSERT_TRUE(H->UsunTowar(102));
    H->Zapisz();
  };
  const std::string Wyjmij = "delete from HarmCeny where HarmId = 301 and TowId = 102";
  const std::string Stempel = "; update HarmWpis set Zmiana = getdate() where HarmId = 301";
  const std::string Usun = "delete from HarmCeny where HarmId = 301; delete from HarmWpis where HarmId = 301";
  const struct {
    const char* Co;
    std::function<void()> Zmiana;
    bool Nieznany;  // the state stored beside the products' bound damaged
    Teksty Konce;
  } Przypadki[] = {
      {"the window's save", Okno, false, {"101 301 N", "102 301 Y bez danych"}},
      {"the window's save, the bound's state unknown", Okno, true, {"101 301 N", "102 301 Y bez danych"}},
      {"by hand with the stamp", Sql(Wyjmij + Stempel), false, {"101 301 N", "102 301 Y bez danych"}},
      {"by hand with the stamp, the bound's state unknown", Sql(Wyjmij + Stempel), true,
       {"101 301 N", "102 301 Y bez danych"}},
      {"by hand without the stamp", Sql(Wyjmij), false, {"102 301 Y bez danych"}},
      {"by hand without the stamp, the bound's state unknown", Sql(Wyjmij), true,
       {"101 301 N", "102 301 Y bez danych"}},
      {"the promotion deleted", Sql(Usun), false, {"101 301 Y bez danych", "102 301 Y bez danych"}},
      {"the promotion deleted, the bound's state unknown", Sql(Usun), true,
       {"101 301 Y bez danych", "102 301 Y bez danych"}},
  };
  ASSERT_TRUE(Uruchom());
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Co);
    // The shop holds the promotion running for both products.
    S.W.Sql->Exec(
        "insert into HarmWpis (HarmId, HarmTyp, Nazwa, Aktywny, Zmiana, WaznyOd, WaznyDo) overriding system value "
        "select 301, 1, 'Wiosna', 1, getdate(), '2024-03-06', '2099-12-31' "
        "where not exists (select 1 from HarmWpis where HarmId = 301);"
        "insert into HarmCeny (HarmId, TowId, CenaDet, CenaHurt, CenaDod, CenaNoc) select 301, t, 2.99, 2.5, 2.7, 3.1 "
        "from (values (101), (102)) v(t) where not exists (select 1 from HarmCeny where HarmId = 301 and TowId = t);"
        "update HarmWpis set Zmiana = getdate() where HarmId = 301");
    Odczekaj();
    ASSERT_TRUE(Uruchom());
    ASSERT_EQ(Konce(Ostatni(), "301"), (Teksty{"101 301 N", "102 301 N"}));

    P.Zmiana();
    if (P.Nieznany) S.W.Sql->Exec(Uszkodz);
    Odczekaj();
    ASSERT_TRUE(Uruchom());
    EXPECT_EQ(Konce(Ostatni(), "301"), P.Konce) << ::testing::PrintToString(Log);
    EXPECT_EQ(UwagiStanu(), P.Nieznany ? 1 : 0);

    // Told once: not by the cycles after it, nor by a read from the
    // beginning.
    for (const bool Od : {false, false, true}) {
      if (Od) S.W.Sql->Exec(Uszkodz);
      const size_t Ile = Eksporty().size();
      if (!Uruchom()) continue;
      ASSERT_GT(Eksporty().size(), Ile);
      for (const std::string& K : Konce(Ostatni(), "301")) EXPECT_TRUE(K.ends_with(" N")) << Od << " " << K;
    }
  }
}

// The promotion 304 running for 101 and 105 (101 is in 301 too), stamped,
// and a second later.
void Promocja304(Cykl& C) {
  C.S.W.Sql->Exec(
      "insert into HarmWpis (HarmId, HarmTyp, Nazwa, Aktywny, Zmiana, WaznyOd, WaznyDo) overriding system value "
      "select 304, 1, 'Lato', 1, getdate(), '2024-03-06', '2099-12-31' "
      "where not exists (select 1 from HarmWpis where HarmId = 304);"
      "insert into HarmCeny (HarmId, TowId, CenaDet, CenaHurt, CenaDod, CenaNoc) select 304, t, 1.49, 1.2, 1.3, 1.6 "
      "from (values (101), (105)) v(t) where not exists (select 1 from HarmCeny where HarmId = 304 and TowId = t);"
      "update HarmWpis set WaznyDo = '2099-12-31', Zmiana = getdate() where HarmId = 304");
  C.Odczekaj();
}

// The promotion window's save of 304 without the product.
void WyjmijZ304(Cykl& C, int towId) {
  auto H = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(C.S.M.get());
  H->Wczytaj(304);
  ASSERT_TRUE(H->UsunTowar(towId));
  H->Zapisz();
}

// With the running promotions sent with every export of a product, a product
// sent for any reason carries all of them: one sent only to be told that it
// left a promotion (its other one running and unchanged, or none), one also
// changed itself, one whose other promotion changed. Without the setting a
// product carries what changed alone. Told once either way.
TEST_F(Cykl, WithTheRunningPromotionsAlwaysSentAProductToldAnEndCarriesThemToo) {
  auto Okno = [this](int TowId) { return [this, TowId] { WyjmijZ304(*this, TowId); }; };
  auto Sql = [this](const std::string& T) { return [this, T] { S.W.Sql->Exec(T); }; };
  const std::string Recznie = "delete from HarmCeny where HarmId = 304 and TowId = 101";
  const std::string Cena = "update HarmCeny set CenaDet = CenaDet - 0.1 where HarmId = 304;"
                           "update HarmWpis set Zmiana = getdate() where HarmId = 304";
  const struct {
    const char* Co;
    bool Zawsze;
    std::function<void()> Zmiana;
    Teksty Promocje;  // every promotion record of the next file
  } Przypadki[] = {
      {"out of one of two", true, Okno(101), {"101 301 N", "101 304 Y bez danych", "105 304 N"}},
      {"out of one of two by hand, unstamped", true, Sql(Recznie), {"101 301 N", "101 304 Y bez danych"}},
      {"out of one of two, the product changed too", true,
       [&] {
         Okno(101)();
         S.W.Sql->Exec("update Towar set Zmiana = getdate() where TowId = 101");
       },
       {"101 301 N", "101 304 Y bez danych", "105 304 N"}},
      {"out of its only one", true, Okno(105), {"101 301 N", "101 304 N", "105 304 Y bez danych"}},
      {"the other promotion changed", true, Sql(Cena), {"101 301 N", "101 304 N", "105 304 N"}},
      {"out of one of two, not always sent", false, Okno(101), {"101 304 Y bez danych", "105 304 N"}},
      {"out of one of two by hand, not always sent", false, Sql(Recznie), {"101 304 Y bez danych"}},
      {"the other promotion changed, not always sent", false, Sql(Cena), {"101 304 N", "105 304 N"}},
  };
  ASSERT_TRUE(Uruchom());
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Co);
    K.EkspPromocjeZawsze = P.Zawsze;
    Promocja304(*this);
    ASSERT_TRUE(Uruchom());
    ASSERT_EQ(Konce(Ostatni(), "304"), (Teksty{"101 304 N", "105 304 N"}));

    P.Zmiana();
    Odczekaj();
    ASSERT_TRUE(Uruchom());
    EXPECT_EQ(Konce(Ostatni(), ""), P.Promocje) << ::testing::PrintToString(Log);
    EXPECT_FALSE(Uruchom()) << ::testing::PrintToString(Log);
  }
}

// How a product leaves what the shop holds and comes back to it, while it
// is in running promotions (301, 304) and one yet to start (305).
struct Powrot {
  const char* Co;
  bool Zawsze;         // the running promotions always sent
  bool Filtr;          // the products of category 21 alone are exported
  const char* Odejdz;  // SQL: how it leaves (empty: it does not)
  const char* Wroc;    // SQL: how it comes back (empty: the state file is lost)
  int TowId;
  Teksty Promocje;   // what its record carries when it comes back
  const char* Stan;  // the pairs the state keeps then
  friend void PrintTo(const Powrot& p, std::ostream* os) { *os << p.Co << (p.Zawsze ? ", always sent" : ""); }
};

struct CyklPowrotu : Cykl, ::testing::WithParamInterface<Powrot> {};

// A product the shop does not hold (sent as deleted, never sent, or the
// state telling what it holds lost) goes with every promotion not over,
// whatever their stamps and the setting, the state keeps those pairs, and
// the cycle after it sends nothing.
TEST_P(CyklPowrotu, AProductTheShopDoesNotHoldGoesWithEveryPromotionNotOver) {
  const Powrot& P = GetParam();
  K.EkspPromocjeZawsze = P.Zawsze;
  if (P.Filtr) {
    K.RodzajWysylanychT = 1;
    K.Kategorie.Add(21);
  }
  S.W.Sql->Exec(
      "insert into HarmWpis (HarmId, HarmTyp, Nazwa, Aktywny, Zmiana, WaznyOd, WaznyDo) overriding system value "
      "values (304, 1, 'Lato', 1, getdate(), '2024-03-06', '2099-12-31'),"
      " (305, 1, 'Zima', 1, getdate(), '2099-01-01', '2099-12-31');"
      "insert into HarmCeny (HarmId, TowId, CenaDet, CenaHurt, CenaDod, CenaNoc) values"
      " (304, 101, 1.49, 1.2, 1.3, 1.6), (304, 105, 1.49, 1.2, 1.3, 1.6), (305, 101, 1.99, 1.7, 1.8, 2.1),"
      " (305, 105, 0.99, 0.7, 0.8, 1.1)");
  Odczekaj();
  ASSERT_TRUE(Uruchom());
  ASSERT_EQ(PromocjeWStanie(), P.Filtr ? "101:301,304,305;102:301" : "101:301,304,305;102:301;105:304,305");
  Odczekaj();
  ASSERT_FALSE(Uruchom()) << ::testing::PrintToString(Log);

  if (*P.Odejdz) {
    S.W.Sql->Exec(P.Odejdz);
    Odczekaj();
    ASSERT_TRUE(Uruchom());
    const Teksty Rekordy = Idy(Ostatni(), "towary", "towar_id");
    EXPECT_NE(std::find(Rekordy.begin(), Rekordy.end(), "-" + std::to_string(P.TowId)), Rekordy.end())
        << ::testing::PrintToString(Rekordy);
    EXPECT_EQ(PromocjeWStanie().find(std::to_string(P.TowId) + ":"), std::string::npos) << PromocjeWStanie();
  }
  if (*P.Wroc) {
    S.W.Sql->Exec(P.Wroc);
  } else {
    fs::remove(K.KatStanow + "/Stan.xml");
    Start();
  }
  Odczekaj();
  ASSERT_TRUE(Uruchom());
  Teksty Jego;
  for (const std::string& R : Konce(Ostatni(), ""))
    if (R.starts_with(std::to_string(P.TowId) + " ")) Jego.push_back(R);
  EXPECT_EQ(Jego, P.Promocje) << ::testing::PrintToString(Log);
  EXPECT_EQ(PromocjeWStanie(), P.Stan);
  EXPECT_FALSE(Uruchom()) << ::testing::PrintToString(Log);
}

namespace {
const char* const Wylacz = "update Towar set Aktywny = 0, Zmiana = getdate() where TowId = 101";
const char* const Wlacz = "update Towar set Aktywny = 1, Zmiana = getdate() where TowId = 101";
const char* const Wszystkie = "101:301,304,305;102:301;105:304,305";
const Teksty Trzy{"101 301 N", "101 304 N", "101 305 N"};
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Sposoby, CyklPowrotu,
    ::testing::Values(
        Powrot{"switched off and on", false, false, Wylacz, Wlacz, 101, Trzy, Wszystkie},
        Powrot{"switched off and on", true, false, Wylacz, Wlacz, 101, Trzy, Wszystkie},
        Powrot{"switched off, one promotion over meanwhile, on", false, false,
               "update Towar set Aktywny = 0, Zmiana = getdate() where TowId = 101;"
               "update HarmWpis set WaznyDo = localtimestamp(0) - interval '1 minute' where HarmId = 304",
               Wlacz, 101, (Teksty{"101 301 N", "101 305 N"}), "101:301,305;102:301;105:305"},
        Powrot{"switched off, its promotion's price changed meanwhile, on", false, false,
               "update Towar set Aktywny = 0, Zmiana = getdate() where TowId = 101;"
               "update HarmCeny set CenaDet = 1.39 where HarmId = 304;"
               "update HarmWpis set Zmiana = getdate() where HarmId = 304",
               Wlacz, 101, Trzy, Wszystkie},
        Powrot{"out of the filter and back", false, true,
               "update Towar set KatId = 22, Zmiana = getdate() where TowId = 101",
               "update Towar set KatId = 21, Zmiana = getdate() where TowId = 101", 101, Trzy,
               "101:301,304,305;102:301"},
        Powrot{"into the filter for the first time", false, true, "",
               "update Towar set KatId = 21, Zmiana = getdate() where TowId = 105", 105,
               (Teksty{"105 304 N", "105 305 N"}), Wszystkie},
        Powrot{"into the filter for the first time", true, true, "",
               "update Towar set KatId = 21, Zmiana = getdate() where TowId = 105", 105,
               (Teksty{"105 304 N", "105 305 N"}), Wszystkie},
        Powrot{"its state file lost", false, false, "", "", 101, Trzy, Wszystkie},
        Powrot{"its state file lost", true, false, "", "", 101, Trzy, Wszystkie}));

// How a product told deleted (switched off) changes before it is switched
// on again: one cycle for each change while it is off.
struct Odejscie {
  const char* Co;
  bool Zawsze;                    // the running promotions always sent
  std::vector<const char*> Poza;  // SQL: changes while it is off, a cycle each
  bool WTrakcie;                  // switched off while its record is written
  friend void PrintTo(const Odejscie& o, std::ostream* os) { *os << o.Co << (o.Zawsze ? ", always sent" : ""); }
};

struct CyklOdejscia : Cykl, ::testing::WithParamInterface<Odejscie> {};

namespace {
const char* const CenaTowaru = "update Towar set CenaDet = CenaDet + 1, Zmiana = getdate() where TowId = 101";
// What a document's save writes for a line of 101.
const char* const DokumentTowaru =
    "update Istw set StanMag = StanMag + 5 where MagId = 1 and TowId = 101;"
    "update Towar set Zmiana = getdate() where TowId = 101";
const char* const WylaczTowar = "update Towar set Aktywny = 0, Zmiana = getdate() where TowId = 101";
}  // namespace

// A product switched off is told deleted once and leaves what the shop holds
// for good: changed while it is off (its price saved, its stock changed by a
// document, which stamps it), it is not told again, and switched on it comes
// back with every promotion not over, whatever the setting. So too where it
// is switched off while the cycle sending it writes its record.
TEST_P(CyklOdejscia, AProductToldDeletedStaysOutOfWhatTheShopHoldsHoweverOftenItChangesAndComesBackWhole) {
  const Odejscie& P = GetParam();
  K.EkspPromocjeZawsze = P.Zawsze;
  S.W.Sql->Exec(
      "insert into HarmWpis (HarmId, HarmTyp, Nazwa, Aktywny, Zmiana, WaznyOd, WaznyDo) overriding system value "
      "values (304, 1, 'Lato', 1, getdate(), '2024-03-06', '2099-12-31'),"
      " (305, 1, 'Zima', 1, getdate(), '2099-01-01', '2099-12-31');"
      "insert into HarmCeny (HarmId, TowId, CenaDet, CenaHurt, CenaDod, CenaNoc) values"
      " (304, 101, 1.49, 1.2, 1.3, 1.6), (305, 101, 1.99, 1.7, 1.8, 2.1)");
  Odczekaj();
  ASSERT_TRUE(Uruchom());
  ASSERT_EQ(PromocjeWStanie(), "101:301,304,305;102:301");

  if (P.WTrakcie) {
    // Sent for a change of its own, and switched off by another workstation
    // after the cycle read it current.
    S.W.Sql->Exec(CenaTowaru);
    S.Wczesniej("/* Eksport - towary */", [&] { S.W.Sql->Exec(WylaczTowar); });
  } else {
    S.W.Sql->Exec(std::string(WylaczTowar) + (P.Poza.empty() ? std::string(";") + CenaTowaru : ""));
  }
  Odczekaj();
  ASSERT_TRUE(Uruchom());
  EXPECT_EQ(Idy(Ostatni(), "towary", "towar_id"), Teksty{"-101"});
  EXPECT_EQ(Wyslane(), "102;103;105");
  for (const char* Zmiana : P.Poza) {
    S.W.Sql->Exec(Zmiana);
    Odczekaj();
    EXPECT_FALSE(Uruchom()) << ::testing::PrintToString(Idy(Ostatni(), "towary", "towar_id"));
    EXPECT_EQ(Wyslane(), "102;103;105");
  }

  S.W.Sql->Exec("update Towar set Aktywny = 1, Zmiana = getdate() where TowId = 101");
  Odczekaj();
  ASSERT_TRUE(Uruchom());
  EXPECT_EQ(Idy(Ostatni(), "towary", "towar_id"), Teksty{"101"});
  EXPECT_EQ(Konce(Ostatni(), ""), (Teksty{"101 301 N", "101 304 N", "101 305 N"}));
  EXPECT_EQ(Wyslane(), "101;102;103;105");
  EXPECT_EQ(PromocjeWStanie(), "101:301,304,305;102:301");
  Odczekaj();
  EXPECT_FALSE(Uruchom()) << ::testing::PrintToString(Log);
}

INSTANTIATE_TEST_SUITE_P(
    Sposoby, CyklOdejscia,
    ::testing::Values(Odejscie{"its price saved", false, {CenaTowaru}, false},
                      Odejscie{"its price saved", true, {CenaTowaru}, false},
                      Odejscie{"its stock changed by a document", false, {DokumentTowaru}, false},
                      Odejscie{"its stock changed by a document", true, {DokumentTowaru}, false},
                      Odejscie{"changed twice, a cycle each", false, {DokumentTowaru, CenaTowaru}, false},
                      Odejscie{"changed within the interval it was switched off in", false, {}, false},
                      Odejscie{"switched off while its changed record is written", false, {}, true},
                      Odejscie{"switched off while its changed record is written", true, {}, true}));

// What the shop shows of products 101 and 102, rebuilt from every export
// file written so far in their order, as "id:rate:promotion:retail price in
// grosze" a promotion, and what the back office would send of them now:
// their rate and the gross retail price of each active promotion not over.
struct WidokSklepu {
  std::string Sklep, Biuro;
};

WidokSklepu Widok(const Cykl& C) {
  struct Towar {
    std::string Vat;
    std::map<int, long> Promocje;
  };
  std::map<int, Towar> Sklep;
  for (const std::string& N : C.Eksporty()) {
    TQXmlNode Wykazy, Towary, Promocje;
    const TQXmlNode D = Drzewo(C.K.KatExportu + "/" + N);
    if (!D.GetChildByName("wykazy", &Wykazy) || !Wykazy.GetChildByName("towary", &Towary)) continue;
    for (int i = 0; i < Towary.GetChildCount(); ++i) {
      const TQXmlNode* T = Towary.ChildAt(i);
      const int Id = std::stoi(T->GetChildText("towar_id"));
      if (T->GetChildText("do_usuniecia") == "Y") {
        Sklep.erase(Id);
        continue;
      }
      Towar& W = Sklep[Id];
      W.Vat = T->GetChildText("vat_id");
      if (!T->GetChildByName("promocje", &Promocje)) continue;
      for (int j = 0; j < Promocje.GetChildCount(); ++j) {
        const TQXmlNode* P = Promocje.ChildAt(j);
        const int HarmId = std::stoi(P->GetChildText("id_promocji"));
        if (P->GetChildText("do_usuniecia") == "Y") {
          W.Promocje.erase(HarmId);
          continue;
        }
        std::string Cena = P->GetChildText("cena_prom_detaliczna");
        std::replace(Cena.begin(), Cena.end(), ',', '.');
        W.Promocje[HarmId] = std::lround(std::stod(Cena) * 100);
      }
    }
  }
  std::string Tekst;
  for (int Id : {101, 102}) {
    const auto T = Sklep.find(Id);
    if (T == Sklep.end()) continue;
    Tekst += (Tekst.empty() ? "" : ";") + std::to_string(Id) + ":" + T->second.Vat + ":";
    for (const auto& [HarmId, Cena] : T->second.Promocje)
      Tekst += std::to_string(HarmId) + "=" + std::to_string(Cena) + ",";
  }
  return {Tekst, C.S.W.Scalar(
                     "select string_agg(T.TowId || ':' || T.Stawka || ':' || coalesce(P.Ceny, ''), ';' order by T.TowId) "
                     "from Towar T left join (select HC.TowId, string_agg(HC.HarmId || '=' || "
                     "round(HC.CenaDet * (10000 + T2.Stawka) / 100.0) || ',', '' order by HC.HarmId) as Ceny "
                     "from HarmCeny HC join HarmWpis HW on HW.HarmId = HC.HarmId join Towar T2 on T2.TowId = HC.TowId "
                     "where HW.Aktywny = 1 and HW.WaznyDo >= localtimestamp group by HC.TowId) P on P.TowId = T.TowId "
                     "where T.TowId in (101, 102) and T.Aktywny = 1")};
}

// How a product's VAT rate changes while it is in a running promotion (301)
// and one yet to start (305), gross prices exported.
struct ZmianaStawki {
  const char* Co;
  bool Zawsze;    // the running promotions always sent
  bool Grupowo;   // a group operation on 101 and 102; else 101's save
  bool Restart;   // the program stopped across the change
  bool WTrakcie;  // changed while the cycle sending 101 for its price writes the record
  friend void PrintTo(const ZmianaStawki& z, std::ostream* os) {
    *os << z.Co << (z.Zawsze ? ", always sent" : "") << (z.Restart ? ", stopped across" : "");
  }
};

struct CyklStawki : Cykl, ::testing::WithParamInterface<ZmianaStawki> {};

// A promotion's gross price in the shop follows its product's rate: the
// product whose rate changed goes with every promotion not over, whatever
// the setting, so the shop shows what the back office would send now; the
// state keeps the rate; nothing goes again after it, and a later change of
// the product that leaves its rate sends no unchanged promotion again.
TEST_P(CyklStawki, APromotionsPriceInTheShopFollowsItsProductsRate) {
  const ZmianaStawki& P = GetParam();
  HLVZarejestrujDokumenty();
  K.EkspPromocjeZawsze = P.Zawsze;
  K.EkspCenyNetto = false;
  S.W.Sql->Exec(
      "insert into HarmWpis (HarmId, HarmTyp, Nazwa, Aktywny, Zmiana, WaznyOd, WaznyDo) overriding system value "
      "values (305, 1, 'Zima', 1, getdate(), '2099-01-01', '2099-12-31');"
      "insert into HarmCeny (HarmId, TowId, CenaDet, CenaHurt, CenaDod, CenaNoc) values"
      " (305, 101, 1.99, 1.7, 1.8, 2.1), (305, 102, 0.99, 0.7, 0.8, 1.1)");
  Odczekaj();
  ASSERT_TRUE(Uruchom());
  ASSERT_EQ(Widok(*this).Sklep, "101:500:301=314,305=209,;102:500:301=209,305=104,");
  ASSERT_EQ(Widok(*this).Sklep, Widok(*this).Biuro);
  EXPECT_NE(Stan().find("<Stawki_promocji>101:500;102:500</Stawki_promocji>"), std::string::npos);
  Odczekaj();
  ASSERT_FALSE(Uruchom());

  const auto Zmien = [&] {
    if (P.Grupowo) {
      TQelSetOfIntegers Zaznaczone(100);
      Zaznaczone.Add(101);
      Zaznaczone.Add(102);
      THLVGrupowaZmianaStawkiVAT Z(-1, &Zaznaczone, S.M.get());
      Z.TowaryBezBlokady.CopySet(Zaznaczone);
      Z.NowaStawka = 2300;
      Z.DataDokumentow = Date();
      Z.ZmienStawki(nullptr);
      ASSERT_EQ(Z.IleZmienionych, 2);
    } else {
      auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(S.M.get());
      T->Wczytaj(101);
      T->SetSkrot("Chleb");  // the card's save requires one
      T->SetStawka(2300);
      T->Zapisz();
    }
  };
  if (P.WTrakcie) {
    // By another workstation, as the save and the group operation write it.
    S.W.Sql->Exec(CenaTowaru);
    S.Wczesniej("/* Eksport - towary */", [&] {
      S.W.Sql->Exec(std::string("update Towar set Stawka = 2300, Zmiana = getdate() where TowId in (101") +
                    (P.Grupowo ? ", 102)" : ")"));
    });
  } else {
    Zmien();
  }
  if (P.Restart) Start();
  Odczekaj();
  ASSERT_TRUE(Uruchom());
  const Teksty Rekordy = Idy(Ostatni(), "towary", "towar_id");
  EXPECT_EQ(Rekordy, P.Grupowo && !P.WTrakcie ? (Teksty{"101", "102"}) : Teksty{"101"});
  if (P.WTrakcie) {
    // The cycle read the rate before the change: the next one sends them.
    Odczekaj();
    ASSERT_TRUE(Uruchom());
    EXPECT_EQ(Idy(Ostatni(), "towary", "towar_id"), P.Grupowo ? (Teksty{"101", "102"}) : Teksty{"101"});
  }
  Teksty Oczekiwane{"101 301 N", "101 305 N"};
  if (P.Grupowo) Oczekiwane.insert(Oczekiwane.end(), {"102 301 N", "102 305 N"});
  EXPECT_EQ(Konce(Ostatni(), ""), Oczekiwane);
  EXPECT_EQ(Widok(*this).Sklep, Widok(*this).Biuro);
  EXPECT_EQ(Widok(*this).Sklep, P.Grupowo ? "101:2300:301=368,305=245,;102:2300:301=245,305=122,"
                                          : "101:2300:301=368,305=245,;102:500:301=209,305=104,");
  EXPECT_NE(Stan().find(P.Grupowo ? "<Stawki_promocji>101:2300;102:2300</Stawki_promocji>"
                                  : "<Stawki_promocji>101:2300;102:500</Stawki_promocji>"),
            std::string::npos)
      << Stan();
  Odczekaj();
  EXPECT_FALSE(Uruchom()) << ::testing::PrintToString(Idy(Ostatni(), "towary", "towar_id"));

  // The rate as it is: a price saved sends no unchanged promotion again.
  Start();
  S.W.Sql->Exec(CenaTowaru);
  Odczekaj();
  ASSERT_TRUE(Uruchom());
  EXPECT_EQ(Idy(Ostatni(), "towary", "towar_id"), Teksty{"101"});
  EXPECT_EQ(Konce(Ostatni(), ""), P.Zawsze ? Teksty{"101 301 N"} : Teksty{});
  EXPECT_EQ(Widok(*this).Sklep, Widok(*this).Biuro);
  Odczekaj();
  EXPECT_FALSE(Uruchom()) << ::testing::PrintToString(Log);
}

INSTANTIATE_TEST_SUITE_P(
    Sposoby, CyklStawki,
    ::testing::Values(ZmianaStawki{"the product's save", false, false, false, false},
                      ZmianaStawki{"the product's save", true, false, true, false},
                      ZmianaStawki{"a group operation", false, true, true, false},
                      ZmianaStawki{"a group operation", true, true, false, false},
                      ZmianaStawki{"the product's save while its record is written", false, false, false, true},
                      ZmianaStawki{"a group operation while the record is written", false, true, false, true}));

// The rate of 101 changed by another workstation at a random statement of
// the cycle sending it for its price, or of one after it: whatever the
// moment, once the cycles have nothing more to send the shop shows its
// promotions at the rate the back office has. --gtest_random_seed=N repeats
// the moments of seed N.
TEST_F(Cykl, ARateChangedAtAnyMomentOfACycleReachesThePromotionsInTheShop) {
  const int Dany = ::testing::UnitTest::GetInstance()->random_seed();
  const unsigned Ziarno = Dany != 0 ? static_cast<unsigned>(Dany) : std::random_device{}() % 99999 + 1;
  std::printf("seed %u\n", Ziarno);
  SCOPED_TRACE("seed " + std::to_string(Ziarno));
  std::mt19937 Los(Ziarno);
  K.EkspCenyNetto = false;
  S.W.Sql->Exec(
      "insert into HarmWpis (HarmId, HarmTyp, Nazwa, Aktywny, Zmiana, WaznyOd, WaznyDo) overriding system value "
      "values (305, 1, 'Zima', 1, getdate(), '2099-01-01', '2099-12-31');"
      "insert into HarmCeny (HarmId, TowId, CenaDet, CenaHurt, CenaDod, CenaNoc) values (305, 101, 1.99, 1.7, 1.8, 2.1)");
  ASSERT_TRUE(Uruchom());
  for (const int Stawka : {2300, 800, 500}) {
    const int Moment = std::uniform_int_distribution<int>(0, 40)(Los);
    SCOPED_TRACE("rate " + std::to_string(Stawka) + " at statement " + std::to_string(Moment));
    bool Zmieniona = false;
    const std::function<void(int)> Po = [&](int Ile) {
      S.Wczesniej("", Ile > 0 ? std::function<void()>([&Po, Ile] { Po(Ile - 1); }) : [&] {
        S.W.Sql->Exec("update Towar set Stawka = " + std::to_string(Stawka) + ", Zmiana = getdate() where TowId = 101");
        Zmieniona = true;
      });
    };
    Po(Moment);
    S.W.Sql->Exec(CenaTowaru);
    for (int Cykle = 0; Cykle < 6; ++Cykle) {
      Odczekaj();
      if (!Uruchom() && Zmieniona) break;
    }
    ASSERT_TRUE(Zmieniona);
    EXPECT_EQ(Widok(*this).Sklep, Widok(*this).Biuro);
  }
}

// A start without the state file beside a stored bound (products were sent
// before): the shop may still hold a product switched off while the program
// was stopped, so the first cycle tells it deleted every product of the
// filter that is not current, as a forced export does, a cycle cut short
// before it notwithstanding. Told, its later changes send nothing.
TEST_F(Cykl, AStartWithoutTheStateTellsTheShopEveryProductThatIsNotCurrentDeleted) {
  ASSERT_TRUE(Uruchom());
  ASSERT_EQ(Wyslane(), "101;102;103;105");
  S.W.Sql->Exec("update Towar set Aktywny = 0, Zmiana = getdate() where TowId = 103");
  fs::remove(K.KatStanow + "/Stan.xml");
  Start();
  S.Wczesniej("/* Eksport - towary */", [] { throw Exception("przerwany"); });
  EXPECT_ANY_THROW(Uruchom());
  EXPECT_FALSE(fs::exists(K.KatStanow + "/Stan.xml"));
  Start();
  Odczekaj();
  ASSERT_TRUE(Uruchom());
  EXPECT_EQ(Idy(Ostatni(), "towary", "towar_id"), (Teksty{"101", "102", "-103", "-104", "105"}));
  EXPECT_EQ(Wyslane(), "101;102;105");
  S.W.Sql->Exec(CenaTowaru + std::string(";update Towar set CenaDet = 7, Zmiana = getdate() where TowId = 103"));
  Odczekaj();
  ASSERT_TRUE(Uruchom());
  EXPECT_EQ(Idy(Ostatni(), "towary", "towar_id"), Teksty{"101"});
}

// A state an earlier release wrote counted as sent a product it had sent as
// deleted again (changed while switched off). Switched on before this
// release's first cycle, the product goes with every promotion not over,
// and the state written then is exact: the cycle after it sends nothing, and
// a restart reads it so. That release kept no rates of the promotions sent
// either: every product it sent promotions of goes with them again, once.
TEST_F(Cykl, AProductAStateOfAnEarlierReleaseCountsAsSentThoughToldDeletedComesBackWhole) {
  S.W.Sql->Exec(
      "insert into HarmWpis (HarmId, HarmTyp, Nazwa, Aktywny, Zmiana, WaznyOd, WaznyDo) overriding system value "
      "values (304, 1, 'Lato', 1, getdate(), '2024-03-06', '2099-12-31'),"
      " (305, 1, 'Zima', 1, getdate(), '2099-01-01', '2099-12-31');"
      "insert into HarmCeny (HarmId, TowId, CenaDet, CenaHurt, CenaDod, CenaNoc) values"
      " (304, 101, 1.49, 1.2, 1.3, 1.6), (305, 101, 1.99, 1.7, 1.8, 2.1)");
  Odczekaj();
  ASSERT_TRUE(Uruchom());
  S.W.Sql->Exec(WylaczTowar);
  Odczekaj();
  ASSERT_TRUE(Uruchom());
  ASSERT_EQ(Wyslane(), "102;103;105");
  const std::string Znacznik = "\r\n<Towary_wyslane_dokladne></Towary_wyslane_dokladne>";
  std::string Stary = Stan();
  ASSERT_NE(Stary.find(Znacznik), std::string::npos);
  // As the earlier release left it after the product's second deletion.
  Stary.replace(Stary.find(Znacznik), Znacznik.size(), "");
  Stary = std::regex_replace(Stary, std::regex("\r\n<Stawki_promocji>.*</Stawki_promocji>"), "");
  Stary.replace(Stary.find("<Towary_wyslane>102;"), 20, "<Towary_wyslane>101;102;");
  {
    std::ofstream Plik(K.KatStanow + "/Stan.xml", std::ios::binary | std::ios::trunc);
    Plik << Stary;
  }
  Start();
  ASSERT_EQ(Wyslane(), "101;102;103;105");

  S.W.Sql->Exec("update Towar set Aktywny = 1, Zmiana = getdate() where TowId = 101");
  Odczekaj();
  ASSERT_TRUE(Uruchom());
  EXPECT_EQ(Idy(Ostatni(), "towary", "towar_id"), (Teksty{"101", "102"}));
  EXPECT_EQ(Konce(Ostatni(), ""), (Teksty{"101 301 N", "101 304 N", "101 305 N", "102 301 N"}));
  EXPECT_EQ(PromocjeWStanie(), "101:301,304,305;102:301");
  EXPECT_NE(Stan().find(Znacznik + "\r\n<Stawki_promocji>101:500;102:500</Stawki_promocji>"), std::string::npos);
  Start();
  // Exact again: a price saved goes with its changed promotions alone.
  S.W.Sql->Exec(CenaTowaru);
  Odczekaj();
  ASSERT_TRUE(Uruchom());
  EXPECT_EQ(Idy(Ostatni(), "towary", "towar_id"), Teksty{"101"});
  EXPECT_EQ(Konce(Ostatni(), ""), Teksty{});
  Odczekaj();
  EXPECT_FALSE(Uruchom()) << ::testing::PrintToString(Log);
}

// A promotion that is over needs no end told: the shop was sent its end
// date. The state keeps a pair no longer than the promotion runs (dropped
// with the next file written once it is over and unchanged, or at once with
// the record that tells its end date over), so an idle cycle reads only the
// rows of the promotions still running. Extended after it was over, it is
// sent again with the products it has, and one taken out of it then is told
// the end once. Each told once.
TEST_F(Cykl, APairOfAPromotionThatIsOverLeavesTheStateAndOneExtendedAfterIsKeptAgain) {
  auto Sql = [this](const std::string& T) { return [this, T] { S.W.Sql->Exec(T); }; };
  ASSERT_TRUE(Uruchom());
  Promocja304(*this);
  ASSERT_TRUE(Uruchom());
  ASSERT_EQ(PromocjeWStanie(), "101:301,304;102:301;105:304");
  // It runs out: its end passes, nothing of it changes. An idle cycle reads
  // only the rows of the promotion still running.
  S.W.Sql->Exec("update HarmWpis set WaznyDo = localtimestamp(0) - interval '1 minute' where HarmId = 304");
  ASSERT_FALSE(Uruchom());
  EXPECT_TRUE(Czytano(" and HC.HarmId in (301 )"));
  const struct {
    const char* Co;
    std::function<void()> Zmiana;
    Teksty Promocje;  // every promotion record of the next file
    const char* Stan;
  } Kroki[] = {
      {"another product changed: a file written", Sql("update Towar set Zmiana = getdate() where TowId = 103"), {},
       "101:301;102:301"},
      {"a product taken out of it now: the shop holds it over", [this] { WyjmijZ304(*this, 105); }, {"101 304 N"},
       "101:301;102:301"},
      {"extended", Sql("update HarmWpis set WaznyDo = '2099-12-31', Zmiana = getdate() where HarmId = 304"),
       {"101 304 N"}, "101:301,304;102:301"},
      {"a product taken out of it while it runs", [this] { WyjmijZ304(*this, 101); }, {"101 304 Y bez danych"},
       "101:301;102:301"},
      {"a product put in",
       Sql("insert into HarmCeny (HarmId, TowId, CenaDet) values (304, 102, 1);"
           "update HarmWpis set Zmiana = getdate() where HarmId = 304"),
       {"102 304 N"}, "101:301;102:301,304"},
      {"ended by its save: the record telling the end date is the last",
       Sql("update HarmWpis set WaznyDo = localtimestamp(0), Zmiana = getdate() where HarmId = 304"), {"102 304 N"},
       "101:301;102:301"},
  };
  for (const auto& Krok : Kroki) {
    SCOPED_TRACE(Krok.Co);
    Krok.Zmiana();
    Odczekaj();
    ASSERT_TRUE(Uruchom());
    EXPECT_EQ(Konce(Ostatni(), ""), Krok.Promocje);
    EXPECT_EQ(PromocjeWStanie(), Krok.Stan);
    EXPECT_FALSE(Uruchom()) << ::testing::PrintToString(Log);
  }
}

// A promotion ending exactly at the bound (to the second, as the reads
// compare it) still runs: its pairs stay, and a product taken out of it is
// told the end; a millisecond before the bound it is over. The bound is the
// server's, held here by a transaction left open; the end is compared with
// it whether the record going now tells it (the end saved with the
// promotion's stamp) or an earlier one did (the end reached unchanged).
TEST_F(Cykl, APromotionEndingExactlyAtTheBoundStillRunsAndAMillisecondBeforeItIsOver) {
  const std::string Inny = "update Towar set Zmiana = getdate() where TowId = 103";
  const struct {
    const char* Co;
    bool Stempel;       // the end saved with the promotion's stamp
    const char* Przed;  // how long before the bound's second it ends
    const char* Stan;   // the pairs the state keeps then
    Teksty Potem;       // what 304's records say once 105 is taken out of it by hand
  } Przypadki[] = {
      {"at the bound, stamped", true, "0", "101:301,304;102:301;105:304", {"101 304 N", "105 304 Y bez danych"}},
      {"a millisecond before, stamped", true, "1 millisecond", "101:301;102:301", {"101 304 N"}},
      {"at the bound, unstamped", false, "0", "101:301,304;102:301;105:304", {"105 304 Y bez danych"}},
      {"a millisecond before, unstamped", false, "1 millisecond", "101:301;102:301", {}},
  };
  ASSERT_TRUE(Uruchom());
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Co);
    Promocja304(*this);
    ASSERT_TRUE(Uruchom());
    ASSERT_EQ(PromocjeWStanie(), "101:301,304;102:301;105:304");
    // From here every cycle's bound is the start of this transaction, and
    // every cycle sends 103 again, so each writes its file.
    hlvtest::OpenTransaction Otwarta(S.W.Db.ConnectString(), "select pg_current_xact_id()");
    S.W.Sql->Exec(Inny);
    ASSERT_TRUE(Uruchom());
    const TDateTime Granica = K.DataCzasZmianyTowDoZapisu;
    const std::string Sekunda = TdtTools(Granica).ToString(fmtSQLAnyDateTime);
    S.W.Sql->Exec("update HarmWpis set WaznyDo = timestamp '" + Sekunda + "' - interval '" + P.Przed + "'" +
                  (P.Stempel ? ", Zmiana = getdate()" : "") + " where HarmId = 304");
    ASSERT_TRUE(Uruchom());
    ASSERT_EQ(K.DataCzasZmianyTowDoZapisu, Granica);
    EXPECT_EQ(Konce(Ostatni(), "304"), P.Stempel ? (Teksty{"101 304 N", "105 304 N"}) : Teksty{});
    EXPECT_EQ(PromocjeWStanie(), P.Stan);
    S.W.Sql->Exec("delete from HarmCeny where HarmId = 304 and TowId = 105");
    ASSERT_TRUE(Uruchom());
    EXPECT_EQ(Konce(Ostatni(), "304"), P.Potem);
  }
}

// A state of the previous release tells which products were sent, not which
// promotions each was sent: any promotion not over and changed since the
// stored bound may have held any of them. A save that took a product out of
// one before the start on such a state stamped it: every sent product not in
// it now is told its end, once, and from then on the state tells the pairs.
TEST_F(Cykl, AStartOnAStateThatDoesNotTellThePromotionsSentTellsTheEndsOfThoseChangedSince) {
  const struct {
    const char* Co;
    bool StanGranicy;  // the bound's state of the previous release's form too
  } Przypadki[] = {{"the bound's state as stored", false}, {"the bound's state of the previous release", true}};
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Co);
    // A first export of the promotion with both products.
    fs::remove(K.KatStanow + "/Stan.xml");
    S.W.Sql->Exec("delete from Konfig where ParGrupa like 'SklepInternetowy_%';"
                  "insert into HarmCeny (HarmId, TowId, CenaDet) select 301, 102, 1.99 "
                  "where not exists (select 1 from HarmCeny where HarmId = 301 and TowId = 102)");
    K.DataCzasOstatniejZmianyTow = K.DataCzasOstatniejZmianyKontr = 0;
    K.StanGranicyTow = K.StanGranicyKontr = "";
    Start();
    ASSERT_TRUE(Uruchom());
    ASSERT_EQ(Konce(Ostatni(), "301"), (Teksty{"101 301 N", "102 301 N"}));
    ASSERT_NE(Stan().find("<Promocje_wyslane>101:301;102:301</Promocje_wyslane>"), std::string::npos) << Stan();

    // The previous release's state, and its save.
    const std::string Stary = std::regex_replace(
        Stan(),
        std::regex("\r\n<Promocje_wyslane>.*</Promocje_wyslane>\r\n<Towary_wyslane_dokladne>.*</Towary_wyslane_dokladne>"
                   "\r\n<Stawki_promocji>.*</Stawki_promocji>"),
        "");
    Zapisz(K.KatStanow + "/Stan.xml", Stary);
    if (P.StanGranicy)
      S.W.Sql->Exec("update Konfig set ParWartosc = regexp_replace(ParWartosc, ' #[0-9a-f]+$', '') "
                    "where ParGrupa = 'SklepInternetowy_Towar' and ParNazwa = 'StanGranicy'");
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    auto H = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(S.M.get());
    H->Wczytaj(301);
    ASSERT_TRUE(H->UsunTowar(102));
    H->Zapisz();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    Start();
    ASSERT_FALSE(E->PromocjeWyslaneZnane);
    ASSERT_TRUE(Uruchom());
    EXPECT_EQ(Konce(Ostatni(), "301"),
              (Teksty{"101 301 N", "102 301 Y bez danych", "103 301 Y bez danych", "105 301 Y bez danych"}));
    EXPECT_TRUE(E->PromocjeWyslaneZnane);
    EXPECT_NE(Stan().find("<Promocje_wyslane>101:301</Promocje_wyslane>"), std::string::npos) << Stan();
    Uruchom();
    EXPECT_FALSE(Uruchom());
  }
}

// The state is written before the products' bound, and a state that cannot
// be written stores no products' bound: a bound stored past a file whose
// state was lost would leave a promotion that file sent a product unknown
// when the product leaves it. The next cycle sends the products again and
// keeps what it sent.
TEST_F(Cykl, AStateThatCannotBeWrittenStoresNoProductsBound) {
  fs::create_directories(K.KatStanow + "/Stan.xml/zajety");
  EXPECT_THROW(Uruchom(), Exception);
  EXPECT_EQ(K.DataCzasOstatniejZmianyTow, 0);
  EXPECT_EQ(S.W.Count("select count(*) from Konfig where ParGrupa = 'SklepInternetowy_Towar' and "
                      "ParNazwa = 'DataCzasOstatniejZmianyTow'"),
            0);
  fs::remove_all(K.KatStanow + "/Stan.xml");
  ASSERT_TRUE(Uruchom());
  EXPECT_EQ(Idy(Ostatni(), "towary", "towar_id"), (Teksty{"101", "102", "103", "105"}));
  EXPECT_NE(Stan().find("<Promocje_wyslane>101:301;102:301</Promocje_wyslane>"), std::string::npos) << Stan();
}

// The stored bound state vouches for the bound it was stored beside. One row
// of it put back from an earlier cycle beside a later bound (a restore or a
// copy of that row) is not known: a save hidden from the exchange's user,
// open at the later cycle's read and committed after it, reaches the shop
// with the next cycle, which reads from the beginning and says why. Both
// rows put back together read as known: the next cycle reads from the
// earlier bound.
TEST_F(Cykl, AStoredStatePutBackBesideAnotherBoundIsNotKnown) {
  auto Rola = BezWgladu();
  const std::string Grupa = "ParGrupa = 'SklepInternetowy_Towar' and ParNazwa = ";
  ASSERT_TRUE(Uruchom());
  for (const bool ZGranica : {false, true}) {
    SCOPED_TRACE(ZGranica ? "both rows put back" : "the state put back");
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const std::string Stan = S.W.Scalar("select ParWartosc from Konfig where " + Grupa + "'StanGranicy'");
    const std::string Granica =
        S.W.Scalar("select ParWartosc from Konfig where " + Grupa + "'DataCzasOstatniejZmianyTow'");
    const std::string Nazwa = ZGranica ? "Mydlo z granica" : "Mydlo bez granicy";
    hlvtest::OpenTransaction Zapis(S.W.Db.ConnectString(),
                                   "update Towar set Nazwa = '" + Nazwa + "', Zmiana = getdate() where TowId = 105");
    Zapis.WaitForALaterSecond(*S.W.Sql);
    S.W.Sql->Exec("update Towar set Zmiana = getdate() where TowId = 102");
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ASSERT_TRUE(Uruchom());
    EXPECT_EQ(Idy(Ostatni(), "towary", "towar_id"), (Teksty{"102"}));
    S.W.Sql->Exec("update Konfig set ParWartosc = '" + Stan + "' where " + Grupa + "'StanGranicy'");
    if (ZGranica)
      S.W.Sql->Exec("update Konfig set ParWartosc = '" + Granica + "' where " + Grupa + "'DataCzasOstatniejZmianyTow'");
    Zapis.Commit();

    ASSERT_TRUE(Uruchom());
    const Teksty Wyslane = Idy(Ostatni(), "towary", "towar_id");
    EXPECT_NE(Czytaj(K.KatExportu + "/" + Eksporty().back()).find("<nazwa>" + Nazwa + "</nazwa>"), std::string::npos)
        << ::testing::PrintToString(Wyslane);
    if (ZGranica) {
      EXPECT_EQ(Wyslane, (Teksty{"102", "105"}));
      EXPECT_EQ(UwagiStanu(), 0);
    } else {
      EXPECT_GT(Wyslane.size(), 2u);
      EXPECT_EQ(UwagiStanu(), 1) << ::testing::PrintToString(Log);
      // What a read of all leaves for the next (an inactive product it sent
      // goes as deleted).
      Uruchom();
      EXPECT_EQ(UwagiStanu(), 0);
    }
    EXPECT_FALSE(Uruchom());
  }
}

// A first export of all beside a save of a user hidden from the exchange's,
// open since before it, sends the catalogue, nothing while the save stays
// open, and once more the catalogue when it has committed (when its rows were
// stamped is not known); beside a hidden report open in repeatable read
// (a snapshot without an id), nothing more.
TEST_F(Cykl, AFirstExportBesideAHiddenSaveSendsTheCatalogueOnceMoreAfterItAndBesideAHiddenReportNever) {
  auto Rola = BezWgladu();
  for (bool Raport : {true, false}) {
    SCOPED_TRACE(Raport ? "report" : "save");
    if (!Raport) {
      // A first export again.
      fs::remove(K.KatStanow + "/Stan.xml");
      S.W.Sql->Exec("delete from Konfig where ParGrupa like 'SklepInternetowy_%'");
      K.DataCzasOstatniejZmianyTow = K.DataCzasOstatniejZmianyKontr = 0;
      K.StanGranicyTow = K.StanGranicyKontr = "";
      Start();
    }
    hlvtest::OdbcConnection Inna(S.W.Db.ConnectString());
    std::unique_ptr<hlvtest::OpenTransaction> Zapis;
    if (Raport) {
      Inna.Exec("begin isolation level repeatable read");
      Inna.Exec("select count(*) from Towar");
    } else {
      Zapis = std::make_unique<hlvtest::OpenTransaction>(
          S.W.Db.ConnectString(), "update Towar set Nazwa = 'Mydlo ukryte', Zmiana = getdate() where TowId = 105");
    }
    ASSERT_TRUE(E->BrakStanu);
    ASSERT_TRUE(Uruchom());
    const Teksty Katalog = Idy(Ostatni(), "towary", "towar_id");
    EXPECT_GT(Katalog.size(), 2u);
    for (int I = 0; I < 3; ++I) EXPECT_FALSE(Uruchom()) << I << ::testing::PrintToString(Idy(Ostatni(), "towary", "towar_id"));
    if (Raport) {
      Inna.Exec("commit");
      EXPECT_FALSE(Uruchom());
      continue;
    }
    Zapis->Commit();
    ASSERT_TRUE(Uruchom());
    const Teksty Znowu = Idy(Ostatni(), "towary", "towar_id");
    EXPECT_NE(std::find(Znowu.begin(), Znowu.end(), "105"), Znowu.end());
    EXPECT_GE(Znowu.size(), Katalog.size());
    // What a read of all leaves for the next (an inactive product it sent
    // goes as deleted), then nothing.
    Uruchom();
    EXPECT_FALSE(Uruchom());
  }
}

// A full export forced after a restart, beside a save of another user open
// since before it, stored bound 0, and every later cycle sent the whole
// catalogue while the save stayed open. It keeps the stored bound, and the
// cycles after it send nothing more. A prepared transaction holds the bound
// the same way and the log names it by its gid.
TEST_F(Cykl, AForcedFullExportBesideAHiddenSaveOrAPreparedOneKeepsTheStoredBound) {
  const std::string Gid = "hlv-" + S.W.Db.Name();
  auto Rola = BezWgladu();
  auto Sprzatanie = ScopeExit([&] {
    if (S.W.Scalar("select count(*) from pg_prepared_xacts where gid = '" + Gid + "'") != "0")
      S.W.Sql->Exec("rollback prepared '" + Gid + "'");
  });
  ASSERT_TRUE(Uruchom());
  const TDateTime Granica = K.DataCzasOstatniejZmianyTow;
  hlvtest::OpenTransaction Zapis(S.W.Db.ConnectString(),
                                 "update Towar set Nazwa = 'Mydlo ukryte', Zmiana = getdate() where TowId = 105");
  hlvtest::OdbcConnection Przygotowana(S.W.Db.ConnectString());
  Przygotowana.Exec("begin");
  Przygotowana.Exec("update Towar set Nazwa = 'Mydlo przygotowane', Zmiana = getdate() where TowId = 102");
  Przygotowana.Exec("prepare transaction '" + Gid + "'");
  // Held at the stored bound (as the state file keeps it, to the
  // millisecond), or before it where a statement of another session of the
  // program still ran at the read.
  auto Przy = [&](const TDateTime G) {
    return ::testing::AssertionResult(G <= Granica + 1.0 / MSecsPerDay && G > Granica - 1.0 / MinsPerDay)
           << FormatDateTime("hh:nn:ss.zzz", G) << " / " << FormatDateTime("hh:nn:ss.zzz", Granica);
  };
  Start();
  K.WymusEksportTowarow = true;
  ASSERT_TRUE(Uruchom());
  EXPECT_GT(Idy(Ostatni(), "towary", "towar_id").size(), 2u);
  EXPECT_TRUE(Przy(K.DataCzasOstatniejZmianyTow));
  EXPECT_EQ(std::count_if(Log.begin(), Log.end(), [&](const std::string& l) { return l.find("(" + Gid + ")") != l.npos; }), 1)
      << ::testing::PrintToString(Log);
  // What the forced run leaves for the next (an inactive product it sent
  // goes as deleted), then nothing while both stay open.
  Uruchom();
  EXPECT_TRUE(Przy(K.DataCzasOstatniejZmianyTow));
  EXPECT_FALSE(Uruchom()) << ::testing::PrintToString(Log);
  EXPECT_TRUE(Przy(K.DataCzasOstatniejZmianyTow));
  Zapis.Commit();
  S.W.Sql->Exec("commit prepared '" + Gid + "'");
  ASSERT_TRUE(Uruchom());
  EXPECT_EQ(Idy(Ostatni(), "towary", "towar_id"), (Teksty{"102", "105"}));
  EXPECT_GT(static_cast<double>(K.DataCzasOstatniejZmianyTow), static_cast<double>(Granica));
}

TEST_F(Cykl, AFileThatCannotBeWrittenChangesNothingOfTheSentState) {
  {
    PelnyDysk d(100);
    EXPECT_THROW(Uruchom(), Exception);
  }
  EXPECT_TRUE(Eksporty().empty());
  // Nothing merged, stored or counted: the next cycle is the full one again.
  EXPECT_TRUE(E->BrakStanu);
  EXPECT_EQ(E->TowaryWyslane.GetCount(), 0);
  EXPECT_EQ(E->TowaryWyslaneDodane.GetCount(), 0);
  EXPECT_EQ(E->PoprzednieWaluty.Ilosc(), 0);
  EXPECT_EQ(E->AktualneWaluty.Ilosc(), 0);
  EXPECT_EQ(E->Formater, nullptr);
  EXPECT_EQ(E->LicznikCykli, 0);
  EXPECT_EQ(K.DataCzasOstatniejZmianyTow, 0);
  EXPECT_FALSE(fs::exists(K.KatStanow + "/Stan.xml"));

  ASSERT_TRUE(Uruchom());
  EXPECT_EQ(Idy(Ostatni(), "towary", "towar_id"), (Teksty{"101", "102", "103", "105"}));
  EXPECT_EQ(E->TowaryWyslane.GetCount(), 4);

  // Later the same for a changed product: it is sent again next time.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  S.W.Sql->Exec("update Towar set Zmiana = getdate() where TowId = 101;"
                "insert into Towar (TowId, Nazwa, Kod, AsId, KatId, JMId, Aktywny, Zmiana, Stawka) "
                "overriding system value values (106, 'Nowy', '5906', 42, 21, 31, 1, getdate(), 500)");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  const std::string stan = Stan();
  {
    PelnyDysk d(100);
    EXPECT_THROW(Uruchom(), Exception);
  }
  EXPECT_FALSE(E->TowaryWyslane.Contains(106));
  EXPECT_EQ(Stan(), stan);
  ASSERT_TRUE(Uruchom());
  EXPECT_EQ(Idy(Ostatni(), "towary", "towar_id"), (Teksty{"101", "106"}));
  EXPECT_TRUE(E->TowaryWyslane.Contains(106));
}

// A write cut short leaves its temporary file in the outbox: the next cycle
// clears it. A disk that takes no more is named in the warning with the file
// and the system's reason.
TEST_F(Cykl, AWriteCutShortIsClearedAndAFullDiskNamesTheFileAndTheReason) {
  const std::string eksport = K.KatExportu + "/exp_wyk_0001_20200101000000.temp",
                    potwierdzenia = K.KatExportu + "/exp_dok_0001_20200101000000.temp";
  for (const std::string& p : {eksport, potwierdzenia}) Zapisz(p, "<dane>\r\n\t<wyk");
  Zapisz(K.KatExportu + "/inny.temp", "nie nasz");
  // Products enough for the file to be written while they are made.
  S.W.Sql->Exec("insert into Towar (TowId, Nazwa, Kod, AsId, KatId, JMId, Aktywny, Zmiana, Stawka) "
                "overriding system value select g, 'T' || g, 'K' || g, 42, 21, 31, 1, getdate(), 500 "
                "from generate_series(1001, 1400) g");
  {
    PelnyDysk d(1000);
    EXPECT_ANY_THROW(Uruchom());
  }
  for (const std::string& p : {eksport, potwierdzenia})
    EXPECT_NE(std::find(Log.begin(), Log.end(), "Usunięto plik: " + p), Log.end()) << p;
  EXPECT_EQ(Eksporty(), Teksty{"inny.temp"});
  const auto ostrzezenie = std::find_if(Log.begin(), Log.end(), [](const std::string& l) {
    return l.starts_with("UWAGA: Błąd podczas eksportu towarów Exception: [F/109] ");
  });
  ASSERT_NE(ostrzezenie, Log.end());
  EXPECT_NE(ostrzezenie->find(": " + K.KatExportu + "/exp_wyk_0001_"), std::string::npos) << *ostrzezenie;
  EXPECT_TRUE(ostrzezenie->ends_with(".temp: " + SysErrorMessage(EFBIG))) << *ostrzezenie;

  // With room again the same cycle goes through.
  ASSERT_TRUE(Uruchom());
  ASSERT_EQ(Eksporty().size(), 2u);
  EXPECT_EQ(Idy(Drzewo(K.KatExportu + "/" + Eksporty().front()), "towary", "towar_id").size(), 404u);
}

// A product deleted outright while the program runs stays in the product
// buffer; when its promotion changes it is to be sent, and its row is gone.
// It goes as deleted, once, and the other products go with it.
TEST_F(Cykl, AProductDeletedOutrightIsSentAsDeletedOnceAndTheOthersGoOn) {
  ASSERT_TRUE(Uruchom());
  S.W.Sql->Exec("delete from Istw where TowId = 102; delete from Towar where TowId = 102;"
                "update HarmWpis set Nazwa = 'Lato', Zmiana = getdate() + interval '1 minute' where HarmId = 301;"
                "update Towar set Nazwa = 'Sloneczny', Zmiana = getdate() + interval '1 minute' where TowId = 103");
  ASSERT_TRUE(Uruchom());
  EXPECT_EQ(Idy(Ostatni(), "towary", "towar_id"), (Teksty{"101", "-102", "103"}));
  EXPECT_FALSE(E->TowaryWyslane.Contains(102));
  EXPECT_EQ(Wyslane(), "101;103;105");

  // The promotion still counts as changed: 101 goes again, 102 does not.
  const size_t pliki = Eksporty().size();
  Uruchom();
  if (Eksporty().size() > pliki) {
    const Teksty idy = Idy(Ostatni(), "towary", "towar_id");
    EXPECT_EQ(std::count_if(idy.begin(), idy.end(), [](const std::string& i) { return i.ends_with("102"); }), 0);
  }
}

// A product deleted outright while the program runs stays in the product
// buffer, whose refresh reads changed rows only: the next cycle still finds
// it gone and sends its deletion, once, whether the sent products are few
// enough for an id list or are looked up in the whole table.
TEST_F(Cykl, AProductDeletedOutrightGoesAsDeletedAtTheNextCycleOnce) {
  const struct {
    const char *Co, *Przed, *Usun;
    Teksty Idy, Wyslane;
    bool ListaId;  // the sent products' ids in the statement
  } przypadki[] = {
      {"few sent", "", "delete from Istw where TowId = 102; delete from Towar where TowId = 102", {"-102"},
       {"101", "103", "105"}, true},
      {"255 sent and more",
       "insert into Towar (TowId, Nazwa, Kod, AsId, KatId, JMId, Aktywny, Zmiana, Stawka) "
       "overriding system value select g, 'T' || g, 'K' || g, 42, 21, 31, 1, getdate(), 500 "
       "from generate_series(1001, 1300) g",
       "delete from Towar where TowId in (105, 1100)", {"-105", "-1100"}, {"101", "103", "1001", "1300"}, false},
  };
  ASSERT_TRUE(Uruchom());
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.Co);
    if (*p.Przed) {
      S.W.Sql->Exec(p.Przed);
      ASSERT_TRUE(Uruchom());
    }
    S.W.Sql->Exec(p.Usun);
    ASSERT_TRUE(Uruchom());
    EXPECT_EQ(Idy(Ostatni(), "towary", "towar_id"), p.Idy);
    // One read for all the sent products, an id list only below 255 of them.
    std::vector<std::string> odczyty;
    std::copy_if(S.Otwarte.begin(), S.Otwarte.end(), std::back_inserter(odczyty),
                 [](const std::string& s) { return s.starts_with("select TowId from Towar"); });
    ASSERT_EQ(odczyty.size(), 1u);
    EXPECT_EQ(odczyty[0].find(" where TowId in (") != std::string::npos, p.ListaId);
    for (const std::string& id : p.Idy) EXPECT_FALSE(E->TowaryWyslane.Contains(-std::stoi(id))) << id;
    for (const std::string& id : p.Wyslane) EXPECT_TRUE(E->TowaryWyslane.Contains(std::stoi(id))) << id;
    EXPECT_FALSE(Uruchom());
  }
  EXPECT_EQ(E->TowaryWyslane.GetCount(), 301);
}

// Saves of other workstations begun before a cycle and committed after it
// stamp their rows with their start, earlier than the cycle: the next cycle
// still sends them, and the one after it no more.
TEST_F(Cykl, ASaveOpenAcrossACycleReachesTheShopAtTheNextOne) {
  const struct {
    const char *Co, *Zapis, *Lista, *Pole, *Id, *Tekst;
  } przypadki[] = {
      {"product", "update Towar set CenaDet = 5.55, Nazwa = 'Mydlo szare', Zmiana = getdate() where TowId = 105",
       "towary", "towar_id", "105", "<nazwa>Mydlo szare</nazwa>"},
      {"contractor", "update Kontrahent set Nazwa = 'Producent nowy', Zmiana = getdate() where KontrId = 203",
       "kontrahenci", "kontrahent_id", "203", "<nazwa>Producent nowy</nazwa>"},
      {"promotion", "update HarmWpis set Nazwa = 'Jesien', Zmiana = getdate() where HarmId = 301", "towary",
       "towar_id", "101", "<opis_promocji>Jesien</opis_promocji>"},
  };
  std::vector<std::unique_ptr<hlvtest::OpenTransaction>> zapisy;
  for (const auto& p : przypadki)
    zapisy.push_back(std::make_unique<hlvtest::OpenTransaction>(S.W.Db.ConnectString(), p.Zapis));
  // The cycle starts in a later second than the saves, as a long save does.
  for (const auto& z : zapisy) z->WaitForALaterSecond(*S.W.Sql);
  ASSERT_TRUE(Uruchom());
  for (const auto& z : zapisy) z->Commit();

  ASSERT_TRUE(Uruchom());
  const TQXmlNode d = Ostatni();
  const std::string plik = Czytaj(K.KatExportu + "/" + Eksporty().back());
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.Co);
    const Teksty idy = Idy(d, p.Lista, p.Pole);
    EXPECT_NE(std::find(idy.begin(), idy.end(), p.Id), idy.end());
    EXPECT_NE(plik.find(p.Tekst), std::string::npos);
  }
  EXPECT_EQ(Idy(d, "towary", "towar_id"), (Teksty{"101", "102", "105"}));
  EXPECT_EQ(Idy(d, "kontrahenci", "kontrahent_id"), Teksty{"203"});
  // What a cycle sends again says which bound let it through.
  EXPECT_FALSE(Uruchom()) << Czytaj(K.KatExportu + "/" + Eksporty().back());
}

// The change times are the server's: a machine clock minutes off it moves
// no window, and a change made right after a cycle goes with the next one.
TEST_F(Cykl, AMachineClockMinutesOffTheServersLosesNothing) {
  ASSERT_TRUE(Uruchom());
  int zmiana = 0;
  auto Zmien = [&] {
    const std::string n = std::to_string(++zmiana);
    S.W.Sql->Exec("update Towar set Nazwa = 'Mydlo " + n + "', Zmiana = getdate() where TowId = 105;"
                  "update Kontrahent set Nazwa = 'Producent " + n + "', Zmiana = getdate() where KontrId = 203;"
                  "update HarmWpis set Nazwa = 'Promocja " + n + "', Zmiana = getdate() where HarmId = 301");
    return n;
  };
  for (int minuty : {10, -10}) {
    SCOPED_TRACE(minuty);
    hlvtest::PrzesunietyZegar zegar(minuty);
    for (int cykl = 0; cykl < 2; ++cykl) {
      SCOPED_TRACE(cykl);
      const std::string n = Zmien();
      const Teksty przed = Eksporty();
      ASSERT_TRUE(Uruchom());
      Teksty nowe;
      for (const std::string& p : Eksporty())
        if (std::find(przed.begin(), przed.end(), p) == przed.end()) nowe.push_back(p);
      ASSERT_EQ(nowe.size(), 1u);
      const TQXmlNode d = Drzewo(K.KatExportu + "/" + nowe[0]);
      const std::string plik = Czytaj(K.KatExportu + "/" + nowe[0]);
      EXPECT_EQ(Idy(d, "towary", "towar_id"), (Teksty{"101", "102", "105"}));
      EXPECT_EQ(Idy(d, "kontrahenci", "kontrahent_id"), Teksty{"203"});
      for (const std::string& t : {"<nazwa>Mydlo " + n + "</nazwa>", "<nazwa>Producent " + n + "</nazwa>",
                                   "<opis_promocji>Promocja " + n + "</opis_promocji>"})
        EXPECT_NE(plik.find(t), std::string::npos) << t;
      // The stored bounds are the server's time of the cycle.
      const double serwer = S.B->PobierzCzasSerwera();
      EXPECT_NEAR(static_cast<double>(K.DataCzasOstatniejZmianyTow), serwer, 5.0 / SecsPerDay);
      EXPECT_NEAR(static_cast<double>(K.DataCzasOstatniejZmianyKontr), serwer, 5.0 / SecsPerDay);
    }
  }
}

TEST_F(Cykl, AFailingGeneratorLeavesNothingBehindAndPassesTheErrorOn) {
  S.W.Sql->Exec("alter table Waluta rename column Kurs to KursSredni");
  EXPECT_ANY_THROW(Uruchom());
  EXPECT_TRUE(E->BrakStanu);
  EXPECT_EQ(E->LicznikCykli, 0);
  EXPECT_EQ(E->Formater, nullptr);
  EXPECT_EQ(E->AktualneJednostki.Ilosc(), 0);
  EXPECT_EQ(E->AktualneStawkiVat.Ilosc(), 0);
  EXPECT_TRUE(Eksporty().empty());
  EXPECT_EQ(Log.back().rfind("UWAGA: Błąd podczas eksportu walut", 0), 0u) << Log.back();
}

TEST_F(Cykl, AMissingOrEmptyFormatIsRefused) {
  DefinicjePol pusty;
  for (DefinicjePol* d : {static_cast<DefinicjePol*>(nullptr), &pusty}) {
    E->DefinicjeEksportu = d;
    for (int i = 0; i < 2; ++i) {
      EXPECT_FALSE(Uruchom());
      EXPECT_EQ(Log, Teksty{"UWAGA: nie można wykonać eksportu: brak lub źle zdefiniowany format pliku eksportu"});
      EXPECT_EQ(E->LicznikCykli, 0);
      EXPECT_TRUE(S.Otwarte.empty());
    }
  }
  EXPECT_TRUE(Eksporty().empty());
}

// Without its export or state folder a cycle writes nothing anywhere, least
// of all at the root of the file system, and says why.
TEST_F(Cykl, AnEmptyOrMissingFolderRefusesTheCycle) {
  const std::string eksport = K.KatExportu, stany = K.KatStanow, brak = tmp.Path() + "/brak";
  const struct {
    std::string KatExportu, KatStanow, Komunikat;
  } przypadki[] = {
      {"", stany, "UWAGA: nie można wykonać eksportu: katalog eksportu nie jest ustawiony lub nie istnieje: "},
      {" ", stany, "UWAGA: nie można wykonać eksportu: katalog eksportu nie jest ustawiony lub nie istnieje:  "},
      {brak, stany, "UWAGA: nie można wykonać eksportu: katalog eksportu nie jest ustawiony lub nie istnieje: " + brak},
      {eksport, "", "UWAGA: nie można wykonać eksportu: katalog stanów nie jest ustawiony lub nie istnieje: "},
      {eksport, brak, "UWAGA: nie można wykonać eksportu: katalog stanów nie jest ustawiony lub nie istnieje: " + brak},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.Komunikat);
    K.KatExportu = p.KatExportu;
    K.KatStanow = p.KatStanow;
    EXPECT_FALSE(Uruchom());
    EXPECT_EQ(Log, Teksty{p.Komunikat});
    EXPECT_TRUE(S.Otwarte.empty());
  }
  EXPECT_TRUE(Pliki(eksport).empty());
  EXPECT_TRUE(Pliki(stany).empty());
  EXPECT_FALSE(fs::exists(brak));
  // Set again, the next cycle runs.
  K.KatExportu = eksport;
  K.KatStanow = stany;
  EXPECT_TRUE(Uruchom());
  EXPECT_EQ(Eksporty().size(), 1u);
}

// 254 products to send carry their ids in the stock query, 255 do not.
TEST_F(Cykl, TheStockQueryListsTheIdsOfFewerThan255Products) {
  for (int ile : {254, 255}) {
    SCOPED_TRACE(ile);
    S.W.Sql->Exec("delete from Istw; delete from HarmCeny; delete from Towar");
    S.W.Sql->Exec("insert into Towar (TowId, Nazwa, Kod, AsId, KatId, JMId, Aktywny, Zmiana, Stawka) "
                  "overriding system value select g, 'T' || g, 'K' || g, 42, 21, 31, 1, getdate(), 500 "
                  "from generate_series(1001, " + std::to_string(1000 + ile) + ") g;"
                  "insert into Istw (MagId, TowId, StanMag) select 1, g, 1 from generate_series(1001, 1300) g");
    fs::remove(K.KatStanow + "/Stan.xml");
    Start();
    ASSERT_TRUE(Uruchom());
    const auto istw = std::find_if(S.Otwarte.begin(), S.Otwarte.end(),
                                   [](const std::string& s) { return s.find("from Istw") != std::string::npos; });
    ASSERT_NE(istw, S.Otwarte.end());
    EXPECT_EQ(istw->find(" where TowId in (") != std::string::npos, ile < 255);
    const TQXmlNode d = Ostatni();
    EXPECT_EQ(Idy(d, "towary", "towar_id").size(), static_cast<size_t>(ile));
    // Each product carries its stock, whichever way it was read.
    TQXmlNode w, t, ostatni, m;
    ASSERT_TRUE(d.GetChildByName("wykazy", &w) && w.GetChildByName("towary", &t));
    ASSERT_TRUE(t.GetChild(t.GetChildCount() - 1, &ostatni));
    EXPECT_NE(ostatni.ToString().find("<magazyn_id>1</magazyn_id>"), std::string::npos);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  }
}


// Delivery inside the cycle: the outbox, the rejected order files and the
// extra folder go to the FTP server; the archive keeps copies and is pruned.
struct CyklDostawa : Cykl {
  CyklDostawa() {
    serwer = hlvtest::TestFtpServer();
    folder = std::string("eksport_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
             std::to_string(getpid());
    zdalny = fs::path(serwer.Root) / folder;
    fs::remove_all(zdalny);
    fs::create_directories(zdalny / "dod");
    hlvtest::UstawFtp(K, serwer, folder);
    K.DodKatFtp = folder + "/dod";
    K.ZipDir = "/usr/bin";
  }
  ~CyklDostawa() override { fs::remove_all(zdalny); }
  std::vector<std::string> Zdalne() const { return Pliki(zdalny.string()); }
  std::vector<std::string> Archiwum() const { return Pliki(K.KatArchiwum); }

  hlvtest::FtpServer serwer;
  std::string folder;
  fs::path zdalny;
};

TEST_F(CyklDostawa, ByFtpWithArchiveCopiesRejectsTheExtraFolderAndPruning) {
  K.WyslijNaFTP = true;
  K.KopiaDoArchiwum = true;
  K.WysylacDodKat = true;
  K.LimitEksp = 2;
  K.LimitImpErr = 5;
  for (const char* n : {"exp_wyk_0001_20200101000000.xml_arch", "exp_wyk_0001_20200102000000.xml_arch",
                        "exp_wyk_0001_20200103000000.xml_arch"})
    Zapisz(K.KatArchiwum + "/" + n, n);
  const std::string odrzucony = "err_imp_dok_0001_20240101000000.xml";
  Zapisz(K.KatExportu + "/" + odrzucony, "<dane></dane>");
  Zapisz(K.DodKat + "/cennik.pdf", "pdf");

  ASSERT_TRUE(Uruchom());
  const auto zdalne = Zdalne();
  ASSERT_EQ(zdalne.size(), 3u);  // dod, the rejected file, the export file
  EXPECT_EQ(zdalne[0], "dod");
  EXPECT_EQ(zdalne[1], odrzucony);
  const std::string eksport = zdalne[2];
  EXPECT_TRUE(eksport.starts_with("exp_wyk_0001_")) << eksport;
  EXPECT_EQ(Pliki((zdalny / "dod").string()), Teksty{"cennik.pdf"});
  EXPECT_TRUE(Eksporty().empty());
  EXPECT_TRUE(Pliki(K.DodKat).empty());
  // The two newest export copies stay; the rejected file is archived, the
  // extra folder's file is not.
  EXPECT_EQ(Archiwum(), (Teksty{odrzucony + "_arch", "exp_wyk_0001_20200103000000.xml_arch", eksport + "_arch"}));
  for (const char* l : {"Wysyłanie plików na FTP", "Rozpoczynam wysylanie plików błędów na serwer FTP.",
                        "Rozpoczynam wysylanie plików z katalogu dodatkowego na serwer FTP.",
                        "Usunięto archiwalny plik: "})
    EXPECT_NE(std::find_if(Log.begin(), Log.end(), [&](const std::string& s) { return s.starts_with(l); }), Log.end())
        << l;

  // Nothing new, but a file in the extra folder: sent, and the cycle counts.
  Zapisz(K.DodKat + "/regulamin.txt", "txt");
  EXPECT_TRUE(Uruchom());
  EXPECT_NE(std::find(Log.begin(), Log.end(), "Nie ma nowych danych do eksportu"), Log.end());
  EXPECT_EQ(Pliki((zdalny / "dod").string()), (Teksty{"cennik.pdf", "regulamin.txt"}));
  EXPECT_FALSE(Uruchom());
}

// Two cycles in one second (an export at once after a timer's cycle, or the
// clock set back): each file keeps a name of its own, in the outbox and on
// the shop's server alike, and every record sent is in one of them.
TEST_F(CyklDostawa, TwoCyclesInOneSecondEachLeaveTheirOwnFile) {
  for (const bool ftp : {false, true}) {
    SCOPED_TRACE(ftp);
    K.WyslijNaFTP = ftp;
    fs::remove(K.KatStanow + "/Stan.xml");
    Start();
    std::vector<TQXmlNode> pliki;
    {
      StojacyZegar zegar(Now());
      ASSERT_TRUE(Uruchom());
      S.W.Sql->Exec("update Towar set Zmiana = getdate() + interval '1 minute' where TowId = 102");
      ASSERT_TRUE(Uruchom());
    }
    const std::string katalog = ftp ? zdalny.string() : K.KatExportu;
    Teksty nazwy;
    for (const std::string& n : Pliki(katalog))
      if (n.starts_with("exp_wyk_")) nazwy.push_back(n);
    ASSERT_EQ(nazwy.size(), 2u);
    // The second start is without the state beside the bound the first one
    // stored: the product not current goes as deleted.
    EXPECT_EQ(Idy(Drzewo(katalog + "/" + nazwy[0]), "towary", "towar_id"),
              ftp ? (Teksty{"101", "102", "103", "-104", "105"}) : (Teksty{"101", "102", "103", "105"}));
    EXPECT_EQ(Idy(Drzewo(katalog + "/" + nazwy[1]), "towary", "towar_id"), (Teksty{"102"}));
    for (const std::string& n : nazwy) fs::remove(katalog + "/" + n);
  }
}

TEST_F(CyklDostawa, AQuietCycleFirstDeliversWhatWaitsInTheOutbox) {
  K.WyslijNaFTP = true;
  // The upload fails: the export file waits in the outbox.
  K.FolderFTP = folder + "/brak";
  ASSERT_TRUE(Uruchom());
  ASSERT_EQ(Eksporty().size(), 1u);
  const std::string czeka = Eksporty()[0];
  EXPECT_TRUE(Zdalne() == Teksty{"dod"});

  // Nothing new to export, and still the waiting file goes first.
  K.FolderFTP = folder;
  EXPECT_TRUE(Uruchom());
  EXPECT_NE(std::find(Log.begin(), Log.end(), "Nie ma nowych danych do eksportu"), Log.end());
  EXPECT_TRUE(Eksporty().empty());
  EXPECT_EQ(Zdalne(), (Teksty{"dod", czeka}));
  EXPECT_LT(std::find(Log.begin(), Log.end(), "Wysyłanie plików czekających na FTP"),
            std::find(Log.begin(), Log.end(), "Nie ma nowych danych do eksportu"));
  // With the outbox empty a quiet cycle sends nothing.
  EXPECT_FALSE(Uruchom());
  EXPECT_EQ(std::find(Log.begin(), Log.end(), "Wysyłanie plików czekających na FTP"), Log.end());
}

TEST_F(CyklDostawa, WithoutFtpTheArchiveGetsPackedCopiesAndWithNeitherTheFileStays) {
  K.KopiaDoArchiwum = true;
  K.ZipEksport = true;
  ASSERT_TRUE(Uruchom());
  const auto eksporty = Eksporty();
  ASSERT_EQ(eksporty.size(), 1u);
  EXPECT_TRUE(eksporty[0].ends_with(".zip")) << eksporty[0];
  EXPECT_EQ(Archiwum(), Teksty{eksporty[0] + "_arch"});
  EXPECT_EQ(std::system(("7z t '" + K.KatExportu + "/" + eksporty[0] + "' >/dev/null 2>&1").c_str()), 0);
  EXPECT_TRUE(Zdalne() == Teksty{"dod"});

  // Without KopiaDoArchiwum no limit applies; without either switch the
  // file waits in the export folder.
  K.KopiaDoArchiwum = false;
  K.LimitEksp = 1;
  Zapisz(K.KatArchiwum + "/exp_wyk_0001_20200101000000.xml_arch", "x");
  S.W.Sql->Exec("update Waluta set Nazwa = 'Euro2' where WalId = 2");
  E->LicznikCykli = 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  ASSERT_TRUE(Uruchom());
  EXPECT_EQ(Archiwum().size(), 2u);
  EXPECT_EQ(Eksporty().size(), 2u);
  EXPECT_TRUE(Eksporty()[1].ends_with(".xml"));
}

// An order from the shop, status 0, never confirmed; its id.
int Zamowienie(hlvtest::SlownikiNaBazie& S) {
  const int id = std::stoi(S.W.Scalar(
      "insert into Dok (TypDok, Opcja1, Opcja3, Opcja2, NrDok, Data, DataDod, DataPom, UzId, Zmiana) values "
      "(49, 0, -1, 1, 'ZS/1', '2024-05-07 10:00:00', '2024-05-10', null, 1, '2024-05-08 12:30:00') returning DokId"));
  S.W.Sql->Exec("insert into PozDok (DokId, Kolejnosc, TowId, IloscPlus, IleWZgrzewce) values (" +
                std::to_string(id) + ", 1, 101, 2, 0)");
  return id;
}

TEST_F(CyklDostawa, ConfirmationsAreStoredAsSentOnlyWhenTheirFileIsWritten) {
  K.WykonujImport = true;
  K.RodzWysPotw = 2;
  K.WyslijNaFTP = true;
  ASSERT_TRUE(Uruchom());
  const int pierwsze = Zamowienie(S);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));

  // The file cannot be written: the order stays unconfirmed.
  {
    PelnyDysk d(100);
    EXPECT_ANY_THROW(Uruchom());
  }
  EXPECT_EQ(S.W.Scalar("select Opcja3 from Dok where DokId = " + std::to_string(pierwsze)), "-1");

  // Written, sent and stored.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_FALSE(Uruchom());
  const auto potw = std::find_if(Log.begin(), Log.end(), [](const std::string& s) {
    return s.starts_with("Zapisano plik potwierdzeń zamówień: " + std::string());
  });
  ASSERT_NE(potw, Log.end());
  const std::string nazwa = fs::path(potw->substr(potw->find(": ") + 2)).filename().string();
  EXPECT_TRUE(nazwa.starts_with("exp_dok_0001_")) << nazwa;
  EXPECT_TRUE(fs::exists(zdalny / nazwa));
  EXPECT_EQ(S.W.Scalar("select Opcja3 from Dok where DokId = " + std::to_string(pierwsze)), "0");
  EXPECT_NE(Czytaj((zdalny / nazwa).string()).find("<dok_id>"), std::string::npos);

  // Confirmations are left alone without the import.
  Zamowienie(S);
  K.WykonujImport = false;
  EXPECT_FALSE(Uruchom());
  EXPECT_FALSE(Czytano("TypDok = 49"));
}

// A restart with the clock set back (a time sync at boot): the files sent
// before are gone from the outbox and no archive copy is kept, and still no
// later export or confirmation file takes the name of one, nor a stamp
// before theirs; what the shop holds stays as it was sent.
TEST_F(CyklDostawa, AfterARestartWithTheClockSetBackNoFileTakesTheNameOfOneSent) {
  K.WyslijNaFTP = true;
  K.WykonujImport = true;
  K.RodzWysPotw = 2;
  const TDateTime T = Now();
  const std::string stempel = TdtTools(T).ToString(fmtDateTimeCompressed).substr(0, 14);
  auto NaSerwerze = [&] {
    std::map<std::string, std::string> w;
    for (const std::string& n : Zdalne())
      if (n.starts_with("exp_")) w[n] = Czytaj((zdalny / n).string());
    return w;
  };
  for (const double wstecz : {0.0, 1.0 / 24}) {
    SCOPED_TRACE(wstecz);
    fs::remove(K.KatStanow + "/Stan.xml");
    for (const auto& [n, tresc] : NaSerwerze()) fs::remove(zdalny / n);
    Start();
    {
      StojacyZegar zegar(T);
      Zamowienie(S);
      ASSERT_TRUE(Uruchom());
    }
    const auto pierwsze = NaSerwerze();
    ASSERT_EQ(pierwsze.size(), 2u);
    for (const auto& [n, tresc] : pierwsze) EXPECT_EQ(n.substr(13, 14), stempel) << n;

    Start();
    K.WymusEksportTowarow = true;
    {
      StojacyZegar zegar(T - wstecz);
      Zamowienie(S);
      ASSERT_TRUE(Uruchom());
    }
    K.WymusEksportTowarow = false;
    EXPECT_TRUE(Eksporty().empty());
    const auto wszystkie = NaSerwerze();
    ASSERT_EQ(wszystkie.size(), 4u);
    for (const auto& [n, tresc] : wszystkie) {
      if (pierwsze.count(n) > 0) {
        EXPECT_EQ(tresc, pierwsze.at(n)) << n;
      } else {
        EXPECT_GT(n.substr(13, 14), stempel) << n;
      }
    }
  }
}

}  // namespace
