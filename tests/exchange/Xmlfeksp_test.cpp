#include "exchange/Xmlfeksp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "exchange/Defpol.h"
#include "exchange/Konfig.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestEnv.h"

namespace {

std::string Czytaj(const std::string& sciezka) {
  std::ifstream f(sciezka, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void Zapisz(const std::string& sciezka, const std::string& tresc) {
  std::ofstream f(sciezka, std::ios::binary);
  f << tresc;
}

std::string Zloty(const std::string& nazwa) { return std::string(HLV_FIXTURES_DIR) + "/exchange/" + nazwa; }

// Fixed clock for the stamps: 2024-05-07 12:34:56.
class ZegarTestowy {
public:
  explicit ZegarTestowy(TDateTime t) {
    SetNowFunction([t] { return t; });
  }
  ~ZegarTestowy() { SetNowFunction({}); }
};

const TDateTime kTeraz = EncodeDateTime(2024, 5, 7, 12, 34, 56, 0);

class ZapisXml : public ::testing::Test {
protected:
  hlvtest::TempDir Katalog;
  DefinicjePol Eksport, Potwierdzenia;
  SkIntHLVKonfig Konfig;
  ZegarTestowy Zegar{kTeraz};

  ZapisXml() {
    Konfig.ZbudujDefinicjeEksportu(&Eksport);
    Konfig.ZbudujDefinicjePotwierdzen(&Potwierdzenia);
    Konfig.KatExportu = Katalog.Path();
    Konfig.KatStanow = Katalog.Path();
    Konfig.NrSklepuFirmy = 1;
    Konfig.NrSeryjnyBazy = "SN-77";
    Konfig.PolskieZnaki = kpzWindows;
    Konfig.SeparatorD = ',';
  }

  std::unique_ptr<XmlEksport> Pisarz(bool zPotwierdzeniami = true) {
    auto x = std::make_unique<XmlEksport>();
    x->Inicjuj(&Eksport, &Konfig, zPotwierdzeniami ? &Potwierdzenia : nullptr);
    return x;
  }

  static DaneSklepu Sklep() {
    DaneSklepu d;
    d.nazwa1 = "Sklep \"Pod Lipą\"";
    d.ulica = "Długa 12/3";
    d.kod_pocztowy = "00-001";
    d.miasto = "Łódź";
    d.email = "sklep@example.com";
    d.telefon = "42 123";
    d.fax = "";
    d.bank1 = "Bank";
    d.konto1 = "11 2222";
    d.nip = "123-456-78-90";
    d.nr_sklepu = 1;
    d.nr_seryjny = "SN-77";
    return d;
  }

  // Every dictionary list, with the values whose forms the file fixes.
  static void WszystkieListy(IFormaterEksportu& x) {
    ListaDanych<DaneJednostki> jm;
    jm.Dodaj(2, std::make_unique<DaneJednostki>(2, true, "kg", 3));
    jm.Dodaj(1, std::make_unique<DaneJednostki>(1, false, "A&B <Łódź> \"x\" 'y'", 0));
    x.DodajJednostkiMiary(jm);
    ListaDanych<DaneStawki> vat;
    vat.Dodaj(2300, std::make_unique<DaneStawki>(2300, false, "23%", 23, false));
    vat.Dodaj(850, std::make_unique<DaneStawki>(850, false, "8,5%", 8.5, false));
    vat.Dodaj(-1, std::make_unique<DaneStawki>(-1, false, "zw", 0, true));
    x.DodajStawkiVat(vat);
    ListaDanych<DanePlatnosci> pl;
    pl.Dodaj(0, std::make_unique<DanePlatnosci>(0, false, "Gotówka", "G", true));
    x.DodajFormyPlatnosci(pl);
    ListaDanych<DaneWaluty> wal;
    wal.Dodaj(1, std::make_unique<DaneWaluty>(1, false, "Euro", "EUR", 4.31255));
    x.DodajWaluty(wal);
    ListaDanych<DaneMagazyn> mag;
    mag.Dodaj(1, std::make_unique<DaneMagazyn>(1, false, "Główny"));
    x.DodajMagazyny(mag);
    ListaDanych<DaneUzytkownika> uz;
    uz.Dodaj(3, std::make_unique<DaneUzytkownika>(3, false, "jan", "Jan Kowalski", "007"));
    x.DodajUzytkownikow(uz);
    ListaDanych<DaneAsortymentu> as;
    DaneAsortymentu::Podasortymenty pod{{8, "Buty"}, {7, "Sandały"}};
    as.Dodaj(5, std::make_unique<DaneAsortymentu>(5, false, "Obuwie", "zdjecia", "obuwie.jpg", 4, &pod));
    as.Dodaj(6, std::make_unique<DaneAsortymentu>(6, false, "Inne", "", "", -1));
    x.DodajAsortymenty(as);
    ListaDanych<DaneGrupy> gr;
    std::set<int32_t> kat{4, 2};
    DaneGrupy::ParametryGrupy par{{10, DaneGrupy::ZbiorWartosci{3, 1}}, {11, std::nullopt}, {12, DaneGrupy::ZbiorWartosci{}}};
    gr.Dodaj(9, std::make_unique<DaneGrupy>(9, false, "Lato", "opis", &kat, &par));
    x.DodajGrupyTowarowe(gr);
    ListaDanych<DaneParametru> pr;
    DaneParametru::ListyWartosci lw;
    lw.emplace(2, ListaWartosciParametru(2, "duży", 20));
    lw.emplace(1, ListaWartosciParametru(1, "mały", 10));
    pr.Dodaj(10, std::make_unique<DaneParametru>(10, false, "Rozmiar", 1, 0, 100, &lw));
    pr.Dodaj(11, std::make_unique<DaneParametru>(11, true, "Kolor", 0, -5, 5));
    x.DodajParametry(pr);
    ListaDanych<DaneKategorii> ka;
    DaneKategorii::ParametryKategorii pk{{2, 11}, {1, 10}};
    ka.Dodaj(4, std::make_unique<DaneKategorii>(4, false, "Odzież", "kat", "odziez.png", &pk));
    x.DodajKategorie(ka);
    ListaDanych<DaneArtykulu> ar;
    ar.Dodaj(1, std::make_unique<DaneArtykulu>(1, "Koszula"));
    x.DodajArtykuly(ar);
  }

  std::string PlikEksportu() const { return Katalog.Path() + "/exp_wyk_0001_20240507123456.xml"; }
};

// Regenerate the golden file, after checking the difference by eye, with
// HLV_NOWE_ZLOTE=1 set for one run.
void PorownajZeZlotym(const std::string& tresc, const std::string& nazwa) {
  if (std::getenv("HLV_NOWE_ZLOTE")) Zapisz(Zloty(nazwa), tresc);
  ASSERT_TRUE(FileExists(Zloty(nazwa))) << Zloty(nazwa);
  EXPECT_EQ(tresc, Czytaj(Zloty(nazwa)));
}

TEST_F(ZapisXml, ExportFileOfEveryDictionaryMatchesTheGoldenFileByteForByte) {
  auto x = Pisarz();
  x->DodajDaneSklepu(Sklep());
  WszystkieListy(*x);
  ASSERT_TRUE(x->ZbudujDokument());
  TStringList pliki;
  pliki.Add("stale");
  ASSERT_TRUE(x->ZapiszPlikEksportu(&pliki));
  ASSERT_EQ(pliki.Count(), 1);
  EXPECT_EQ(pliki[0], PlikEksportu());
  EXPECT_FALSE(FileExists(Katalog.Path() + "/exp_wyk_0001_20240507123456.temp"));
  PorownajZeZlotym(Czytaj(PlikEksportu()), "eksport_slowniki.xml");
}

TEST_F(ZapisXml, Utf8ExportIsWellFormedForAStandardParser) {
  Konfig.PolskieZnaki = kpzUtf8;
  auto x = Pisarz();
  x->DodajDaneSklepu(Sklep());
  WszystkieListy(*x);
  ASSERT_TRUE(x->ZbudujDokument());
  ASSERT_TRUE(x->ZapiszPlikEksportu(nullptr));
  const std::string tresc = Czytaj(PlikEksportu());
  EXPECT_EQ(tresc.substr(0, 40), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r");
  EXPECT_NE(tresc.find("<miasto>\xC5\x81\xC3\xB3\x64\xC5\xBA</miasto>"), std::string::npos);
  const std::string polecenie = "xmllint --noout '" + PlikEksportu() + "' 2>&1";
  EXPECT_EQ(std::system(polecenie.c_str()), 0) << polecenie;
}

TEST_F(ZapisXml, DeclarationNamesTheCodePageAndUnknownCodesGiveAnEmptyWord) {
  const std::pair<KodPolskichZnakow, const char*> przypadki[] = {
      {0, "Windows"}, {1, "Latin II"}, {2, "Mazovia"}, {3, "ASCII"}, {7, "UTF-8"}, {4, ""}};
  for (const auto& [kod, slowo] : przypadki) {
    Konfig.PolskieZnaki = kod;
    auto x = Pisarz();
    x->DodajDaneSklepu(Sklep());
    ASSERT_TRUE(x->ZbudujDokument());
    ASSERT_TRUE(x->ZapiszPlikEksportu(nullptr));
    const std::string tresc = Czytaj(PlikEksportu());
    EXPECT_EQ(tresc.substr(0, tresc.find("\r\n")), std::string("<?xml version=\"1.0\" encoding=\"") + slowo + "\" ?>")
        << int(kod);
  }
}

TEST_F(ZapisXml, OnlyShopDataGivesNoListsAndNothingGivesNoFile) {
  {
    auto x = Pisarz();
    x->DodajDaneSklepu(Sklep());
    ListaDanych<DaneJednostki> pusta;
    x->DodajJednostkiMiary(pusta);  // an empty list stays out
    ASSERT_TRUE(x->ZbudujDokument());
    ASSERT_TRUE(x->ZapiszPlikEksportu(nullptr));
    const std::string tresc = Czytaj(PlikEksportu());
    EXPECT_NE(tresc.find("\t<transmisja_id>20240507123456</transmisja_id>\r\n\t<dane_sklepu>\r\n"), std::string::npos);
    EXPECT_NE(tresc.find("\t\t<nazwa2></nazwa2>\r\n"), std::string::npos);
    EXPECT_EQ(tresc.find("wykazy"), std::string::npos);
    EXPECT_EQ(tresc.find("jednostki_miary"), std::string::npos);
    DeleteFile(PlikEksportu());
  }
  auto x = Pisarz();
  ListaDanych<DaneJednostki> pusta;
  x->DodajJednostkiMiary(pusta);
  EXPECT_FALSE(x->ZbudujDokument());
}

TEST_F(ZapisXml, FileNameAndTransmissionIdShareOneStampAndConfirmationsTakeANewOne) {
  auto x = Pisarz();
  WszystkieListy(*x);
  ASSERT_TRUE(x->ZbudujDokument());
  // The clock moves on before the file is written: the name keeps the stamp.
  SetNowFunction([] { return kTeraz + 61.0 / 86400; });
  TStringList pliki;
  ASSERT_TRUE(x->ZapiszPlikEksportu(&pliki));
  EXPECT_EQ(pliki[0], PlikEksportu());
  EXPECT_NE(Czytaj(PlikEksportu()).find("<transmisja_id>20240507123456</transmisja_id>"), std::string::npos);

  MapaPotwierdzen m;
  m[1].IdZamowienia = "Z1";
  x->DodajPotwierdzenia(m);
  ASSERT_TRUE(x->ZapiszPlikPotwierdzen(&pliki));
  ASSERT_EQ(pliki.Count(), 1);
  EXPECT_EQ(pliki[0], Katalog.Path() + "/exp_dok_0001_20240507123557.xml");
  EXPECT_NE(Czytaj(pliki[0]).find("<transmisja_id>20240507123557</transmisja_id>"), std::string::npos);
}

TEST_F(ZapisXml, FailedMoveToTheFinalNameIsAFailureWithNoNameReported) {
  auto x = Pisarz();
  WszystkieListy(*x);
  ASSERT_TRUE(x->ZbudujDokument());
  // A folder of the final name that cannot be deleted blocks the move.
  ASSERT_TRUE(ForceDirectories(PlikEksportu() + "/zajety"));
  TStringList pliki;
  pliki.Add("stale");
  EXPECT_FALSE(x->ZapiszPlikEksportu(&pliki));
  EXPECT_EQ(pliki.Count(), 0);
  EXPECT_FALSE(FileExists(Katalog.Path() + "/exp_wyk_0001_20240507123456.temp"));
}

TEST_F(ZapisXml, StateFileIsWindows1250WithoutDeclarationAndEndsWithTheExtraLine) {
  Konfig.PolskieZnaki = kpzUtf8;  // not for the state file
  Zapisz(Katalog.Path() + "/Stan.temp", std::string(100000, 'x'));  // an interrupted earlier write
  auto x = Pisarz(false);
  x->DodajDaneSklepu(Sklep());
  ListaDanych<DaneJednostki> jm;
  jm.Dodaj(1, std::make_unique<DaneJednostki>(1, false, "A&B Łódź", 0));
  x->DodajJednostkiMiary(jm);
  x->ZbudujDokument();
  ASSERT_TRUE(x->ZapiszPlikStanu("<Towary_wyslane>5;12</Towary_wyslane>"));
  EXPECT_FALSE(FileExists(Katalog.Path() + "/Stan.temp"));
  const std::string tresc = Czytaj(Katalog.Path() + "/Stan.xml");
  EXPECT_EQ(tresc.substr(0, 8), "<dane>\r\n");
  EXPECT_NE(tresc.find("\t\t\t\t<jm_nazwa>A&amp;B \xA3\xF3\x64\x9F</jm_nazwa>\r\n"), std::string::npos);
  const std::string koniec = "</dane>\r\n<Towary_wyslane>5;12</Towary_wyslane>\r\n";
  ASSERT_GE(tresc.size(), koniec.size());
  EXPECT_EQ(tresc.substr(tresc.size() - koniec.size()), koniec);
}

TEST_F(ZapisXml, ConfirmationFileInAscendingDocumentIdsWithDelaysAndLines) {
  Konfig.PolskieZnaki = kpzLatin2;
  auto x = Pisarz();
  MapaPotwierdzen m;
  DanePotwierdzenia& b = m[20];
  b.IdZamowienia = "A<7>";
  b.NrDok = "ZO/2/24";
  b.TekstStatusu = "zrealizowane";
  b.UzId = 3;
  b.DokRealizujacy = "WZ 5/24";
  b.Data = EncodeDateTime(2024, 5, 1, 23, 0, 0, 0);
  b.DataZadana = EncodeDateTime(2024, 5, 3, 23, 59, 0, 0);
  b.DataRealizacji = EncodeDateTime(2024, 5, 5, 0, 1, 0, 0);  // two days later by the calendar
  b.Komentarz = "szybko";
  b.DotyczyDok = "WZ 5/24";
  b.Teksty[9] = "ś";
  b.Zgodnosc = false;
  b.Zmiana = b.DataRealizacji;
  b.Pozycje.push_back({7, 12, 2, "", ""});
  b.Pozycje.push_back({8, 1.0004, 0, "", ""});
  DanePotwierdzenia& a = m[10];
  a.IdZamowienia = "007";
  a.DataZadana = a.DataRealizacji = EncodeDateTime(2024, 5, 5, 8, 0, 0, 0);
  a.TekstStatusu = "oczekuje";
  x->DodajPotwierdzenia(m);
  TStringList pliki;
  ASSERT_TRUE(x->ZapiszPlikPotwierdzen(&pliki));
  PorownajZeZlotym(Czytaj(pliki[0]), "potwierdzenia.xml");

  // Without any confirmation nothing is written and the list stays as it was.
  x->DodajPotwierdzenia({});
  EXPECT_FALSE(x->ZapiszPlikPotwierdzen(&pliki));
  EXPECT_EQ(pliki.Count(), 1);
}

}  // namespace
