// The exporter's state file: written by the real XML writer, read back.
#include "exchange/Eksport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "exchange/Defpol.h"
#include "platform/rtl/SysUtils.h"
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
    EXPECT_TRUE(tresc.ends_with("\r\n</dane>\r\n<Towary_wyslane>5;12;40</Towary_wyslane>\r\n"));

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

  // No products sent: an empty element, read back empty.
  auto a = Nowy();
  a->ZapiszStan();
  EXPECT_NE(Czytaj(Sciezka()).find("</dane>\r\n<Towary_wyslane></Towary_wyslane>\r\n"), std::string::npos);
  auto b = Nowy();
  b->TowaryWyslane.Add(3);
  EXPECT_TRUE(b->WczytajStan());
  EXPECT_EQ(b->TowaryWyslane.GetCount(), 0);
}

TEST_F(PlikStanu, NoFileMeansAFullExportAndAFileClearsIt) {
  auto e = Nowy();
  EXPECT_FALSE(e->WczytajStan());
  EXPECT_TRUE(e->BrakStanu);
  EXPECT_TRUE(log.empty());

  // A file that is not a whole document loads nothing and says nothing.
  Zapisz(Sciezka(), "<dane>\r\n<dane_sklepu><nazwa1>x</nazwa1></dane_sklepu>\r\n");
  e->TowaryWyslane.Add(1);
  EXPECT_FALSE(e->WczytajStan());
  EXPECT_FALSE(e->BrakStanu);
  EXPECT_EQ(e->TowaryWyslane.GetCount(), 0);
  EXPECT_EQ(e->PoprzednieDaneSklepu.nazwa1, "");
  EXPECT_TRUE(log.empty());

  // A document element that does not parse: the parser's error passes on.
  Zapisz(Sciezka(), "<dane><wykazy><a>1</a> x > y</wykazy></dane>");
  EXPECT_THROW(e->WczytajStan(), Exception);
  EXPECT_FALSE(e->BrakStanu);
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
           Przypadek{"no last line", "", {}, {"Wczytano stan z pliku"}},
           Przypadek{"a last line that does not parse", "<Towary_wyslane>5</Towary>",
                     {},
                     {"Nie udało się sparsować danych towarów już wysłanych", "Wczytano stan z pliku"}},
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
  Zapisz(Sciezka(), Stan("\t<dane_sklepu><nazwa1>Sklep</nazwa1><nr_sklepu>x</nr_sklepu></dane_sklepu>\r\n", ""));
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
