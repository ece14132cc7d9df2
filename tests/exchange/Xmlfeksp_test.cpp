/*
 * Tests the XML export writer XmlEksport against golden files, fixed file names and file-system
 * failures. The ZapisXml fixture fixes the clock at kTeraz through ZegarTestowy and points
 * KatExportu and KatStanow at a per-test temporary folder, so every name and transmission id
 * carries one known stamp. Each test keeps the writer's call order: Inicjuj, the Dodaj calls,
 * ZbudujDokument, then ZapiszPlikEksportu, ZapiszPlikPotwierdzen or ZapiszPlikStanu.
 * EksportNaBazie adds a database with products, stocks, promotions and three contractors. It
 * checks that reading them as sets writes the same bytes as the element-by-element readers defined
 * here.
 */
#include "exchange/Xmlfeksp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <fstream>
#include <sstream>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/contractors/Uhlvkopc.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/framework/Uhlvwder.h"
#include "exchange/Defpol.h"
#include "exchange/Konfig.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"
#include "tests/support/TestEnv.h"

namespace {

// Reads in binary so CR LF line ends reach the comparisons unchanged; a file that cannot be opened
// reads as an empty string.
std::string Czytaj(const std::string& sciezka) {
  std::ifstream f(sciezka, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Writes the bytes as given, replacing any earlier content; used to plant files another writer
// would leave and to regenerate golden files.
void Zapisz(const std::string& sciezka, const std::string& tresc) {
  std::ofstream f(sciezka, std::ios::binary);
  f << tresc;
}

// The temporary files of the folder whose names begin with poczatek.
std::vector<std::string> Tymczasowe(const std::string& katalog, const std::string& poczatek) {
  std::vector<std::string> nazwy;
  TSearchRec r;
  // Returns bare names, not paths, matched by folder/prefix*.temp; FindClose runs whether or not
  // anything was found.
  if (FindFirst(katalog + "/" + poczatek + "*.temp", faAnyFile, r) == 0) {
    do nazwy.push_back(r.Name);
    while (FindNext(r) == 0);
  }
  FindClose(r);
  return nazwy;
}

// Golden files live in the exchange subfolder of HLV_FIXTURES_DIR.
std::string Zloty(const std::string& nazwa) { return std::string(HLV_FIXTURES_DIR) + "/exchange/" + nazwa; }

// Fixed clock for the stamps: 2024-05-07 12:34:56.
class ZegarTestowy {
public:
  // The hook returns t on every call, so every stamp a writer takes is the same until a test
  // installs another function.
  explicit ZegarTestowy(TDateTime t) {
    SetNowFunction([t] { return t; });
  }
  // An empty function is installed on destruction so the fixed time does not outlive the fixture.
  ~ZegarTestowy() { SetNowFunction({}); }
};

// Stamps are written yyyymmddhhmmss, so this moment gives 20240507123456 in every file name and
// transmission id below.
const TDateTime kTeraz = EncodeDateTime(2024, 5, 7, 12, 34, 56, 0);

// A quoted name, non-ASCII letters and an empty fax make escaping and code-page conversion show in
// every file carrying this data; nazwa2 is left unset.
DaneSklepu Sklep() {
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
void WszystkieListy(IFormaterEksportu& x) {
  ListaDanych<DaneJednostki> jm;
  // Units are added out of id order, 2 before 1, and unit 1's name holds all five characters XML
  // must escape.
  jm.Dodaj(2, std::make_unique<DaneJednostki>(2, true, "kg", 3));
  jm.Dodaj(1, std::make_unique<DaneJednostki>(1, false, "A&B <Łódź> \"x\" 'y'", 0));
  x.DodajJednostkiMiary(jm);
  ListaDanych<DaneStawki> vat;
  vat.Dodaj(2300, std::make_unique<DaneStawki>(2300, false, "23%", 23, false));
  // 8.5 gives a fractional rate and the key -1 a negative id; the golden file fixes how both are
  // printed.
  vat.Dodaj(850, std::make_unique<DaneStawki>(850, false, "8,5%", 8.5, false));
  vat.Dodaj(-1, std::make_unique<DaneStawki>(-1, false, "zw", 0, true));
  x.DodajStawkiVat(vat);
  ListaDanych<DanePlatnosci> pl;
  pl.Dodaj(0, std::make_unique<DanePlatnosci>(0, false, "Gotówka", "G", true));
  x.DodajFormyPlatnosci(pl);
  ListaDanych<DaneWaluty> wal;
  // The rate has five decimals, more than any other value here, so the golden file fixes how it is
  // printed.
  wal.Dodaj(1, std::make_unique<DaneWaluty>(1, false, "Euro", "EUR", 4.31255));
  x.DodajWaluty(wal);
  ListaDanych<DaneMagazyn> mag;
  mag.Dodaj(1, std::make_unique<DaneMagazyn>(1, false, "Główny"));
  x.DodajMagazyny(mag);
  ListaDanych<DaneUzytkownika> uz;
  uz.Dodaj(3, std::make_unique<DaneUzytkownika>(3, false, "jan", "Jan Kowalski", "007"));
  x.DodajUzytkownikow(uz);
  ListaDanych<DaneAsortymentu> as;
  // Sub-ranges are given 8 before 7; range 6 gets no sub-range pointer and -1 where range 5 has 4.
  DaneAsortymentu::Podasortymenty pod{{8, "Buty"}, {7, "Sandały"}};
  as.Dodaj(5, std::make_unique<DaneAsortymentu>(5, false, "Obuwie", "zdjecia", "obuwie.jpg", 4, &pod));
  as.Dodaj(6, std::make_unique<DaneAsortymentu>(6, false, "Inne", "", "", -1));
  x.DodajAsortymenty(as);
  ListaDanych<DaneGrupy> gr;
  std::set<int32_t> kat{4, 2};
  // Parameter 10 has values, 11 none at all and 12 an empty set, so the file shows each of the
  // three cases.
  DaneGrupy::ParametryGrupy par{
      {10, DaneGrupy::ZbiorWartosci{3, 1}}, {11, std::nullopt}, {12, DaneGrupy::ZbiorWartosci{}}};
  gr.Dodaj(9, std::make_unique<DaneGrupy>(9, false, "Lato", "opis", &kat, &par));
  x.DodajGrupyTowarowe(gr);
  ListaDanych<DaneParametru> pr;
  DaneParametru::ListyWartosci lw;
  // Values are inserted with key 2 before key 1.
  lw.emplace(2, ListaWartosciParametru(2, "duży", 20));
  lw.emplace(1, ListaWartosciParametru(1, "mały", 10));
  pr.Dodaj(10, std::make_unique<DaneParametru>(10, false, "Rozmiar", 1, 0, 100, &lw));
  pr.Dodaj(11, std::make_unique<DaneParametru>(11, true, "Kolor", 0, -5, 5));
  x.DodajParametry(pr);
  ListaDanych<DaneKategorii> ka;
  // Pairs are given with key 2 before key 1.
  DaneKategorii::ParametryKategorii pk{{2, 11}, {1, 10}};
  ka.Dodaj(4, std::make_unique<DaneKategorii>(4, false, "Odzież", "kat", "odziez.png", &pk));
  x.DodajKategorie(ka);
  ListaDanych<DaneArtykulu> ar;
  ar.Dodaj(1, std::make_unique<DaneArtykulu>(1, "Koszula"));
  x.DodajArtykuly(ar);
}

class ZapisXml : public ::testing::Test {
protected:
  // Each test gets its own folder, so file names never collide between tests.
  hlvtest::TempDir Katalog;
  DefinicjePol Eksport, Potwierdzenia;
  SkIntHLVKonfig Konfig;
  // Declared after Konfig, the clock is fixed before the constructor body runs and so before any
  // writer exists.
  ZegarTestowy Zegar{kTeraz};

  ZapisXml() {
    // Pisarz hands writers pointers to these definitions, so they must outlive every writer of the
    // test.
    Konfig.ZbudujDefinicjeEksportu(&Eksport);
    Konfig.ZbudujDefinicjePotwierdzen(&Potwierdzenia);
    // Export files and the state file share the folder, so the state-file test finds Stan.xml
    // there.
    Konfig.KatExportu = Katalog.Path();
    Konfig.KatStanow = Katalog.Path();
    Konfig.NrSklepuFirmy = 1;
    Konfig.NrSeryjnyBazy = "SN-77";
    Konfig.PolskieZnaki = kpzWindows;
    Konfig.SeparatorD = ',';
  }

  std::unique_ptr<XmlEksport> Pisarz(bool zPotwierdzeniami = true) {
    auto x = std::make_unique<XmlEksport>();
    // Without confirmations the writer gets a null confirmation definition.
    x->Inicjuj(&Eksport, &Konfig, zPotwierdzeniami ? &Potwierdzenia : nullptr);
    return x;
  }

  // The name expected at the fixed clock: kind prefix, shop number 1 as 0001, then the stamp.
  std::string PlikEksportu() const { return Katalog.Path() + "/exp_wyk_0001_20240507123456.xml"; }
};

// The first differing line of two files, for a readable failure.
std::string RozniceLinii(const std::string& a, const std::string& b) {
  std::istringstream sa(a), sb(b);
  std::string la, lb;
  for (int n = 1;; ++n) {
    const bool ja = static_cast<bool>(std::getline(sa, la)), jb = static_cast<bool>(std::getline(sb, lb));
    if (!ja && !jb) return "";
    if (la != lb || ja != jb) return "line " + std::to_string(n) + ":\n  " + la + "\n  " + lb;
  }
}

// Regenerate the golden file, after checking the difference by eye, with
// HLV_NOWE_ZLOTE=1 set for one run.
void PorownajZeZlotym(const std::string& tresc, const std::string& nazwa) {
  // With the variable set the golden file is overwritten first, so the comparison passes by
  // construction in that run.
  if (std::getenv("HLV_NOWE_ZLOTE")) Zapisz(Zloty(nazwa), tresc);
  ASSERT_TRUE(FileExists(Zloty(nazwa))) << Zloty(nazwa);
  const std::string zloty = Czytaj(Zloty(nazwa));
  // Compared with == so a failure prints only the first differing line, not both whole files.
  EXPECT_TRUE(tresc == zloty) << RozniceLinii(tresc, zloty);
}

TEST_F(ZapisXml, ExportFileOfEveryDictionaryMatchesTheGoldenFileByteForByte) {
  auto x = Pisarz();
  x->DodajDaneSklepu(Sklep());
  WszystkieListy(*x);
  ASSERT_TRUE(x->ZbudujDokument());
  TStringList pliki;
  // A stale entry proves the list is emptied before the new name goes in.
  pliki.Add("stale");
  ASSERT_TRUE(x->ZapiszPlikEksportu(&pliki));
  ASSERT_EQ(pliki.Count(), 1);
  EXPECT_EQ(pliki[0], PlikEksportu());
  // Nothing remains under the plain temporary name once the file has its final name.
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
  // 40 characters cover the declaration and the CR of its line end, so this also checks UTF-8 is
  // named and lines end CR LF.
  EXPECT_EQ(tresc.substr(0, 40), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r");
  // The shop's city must appear as UTF-8 bytes, not converted to a single-byte page.
  EXPECT_NE(tresc.find("<miasto>\xC5\x81\xC3\xB3\x64\xC5\xBA</miasto>"), std::string::npos);
  const std::string polecenie = "xmllint --noout '" + PlikEksportu() + "' 2>&1";
  // xmllint must be on the path; std::system gives 0 only when xmllint exits 0, that is, finds the
  // file well-formed.
  EXPECT_EQ(std::system(polecenie.c_str()), 0) << polecenie;
}

TEST_F(ZapisXml, DeclarationNamesTheCodePageAndUnknownCodesGiveAnEmptyWord) {
  // Code 4 has no word: the declaration still appears, with an empty encoding.
  const std::pair<KodPolskichZnakow, const char*> przypadki[] = {{0, "Windows"}, {1, "Latin II"}, {2, "Mazovia"},
                                                                 {3, "ASCII"},   {7, "UTF-8"},    {4, ""}};
  for (const auto& [kod, slowo] : przypadki) {
    Konfig.PolskieZnaki = kod;
    auto x = Pisarz();
    x->DodajDaneSklepu(Sklep());
    ASSERT_TRUE(x->ZbudujDokument());
    TStringList pliki;
    ASSERT_TRUE(x->ZapiszPlikEksportu(&pliki));
    const std::string tresc = Czytaj(pliki[0]);
    // The first line, up to its CR LF, must be the declaration with the case's word; the code is
    // printed on failure.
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
    // The shop block follows the transmission id directly, with tab indents and CR LF ends.
    EXPECT_NE(tresc.find("\t<transmisja_id>20240507123456</transmisja_id>\r\n\t<dane_sklepu>\r\n"), std::string::npos);
    // nazwa2 was never set, yet its element is written empty rather than left out.
    EXPECT_NE(tresc.find("\t\t<nazwa2></nazwa2>\r\n"), std::string::npos);
    // With only an empty list added, neither the lists wrapper nor the unit element appears.
    EXPECT_EQ(tresc.find("wykazy"), std::string::npos);
    EXPECT_EQ(tresc.find("jednostki_miary"), std::string::npos);
    DeleteFile(PlikEksportu());
  }
  auto x = Pisarz();
  ListaDanych<DaneJednostki> pusta;
  x->DodajJednostkiMiary(pusta);
  // With nothing but an empty list the writer has no document to build and reports false.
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
  // The file still carries the stamp taken when the document was built.
  EXPECT_NE(Czytaj(PlikEksportu()).find("<transmisja_id>20240507123456</transmisja_id>"), std::string::npos);

  MapaPotwierdzen m;
  m[1].IdZamowienia = "Z1";
  x->DodajPotwierdzenia(m);
  ASSERT_TRUE(x->ZapiszPlikPotwierdzen(&pliki));
  // The list handed to the confirmation save holds only that file afterwards.
  ASSERT_EQ(pliki.Count(), 1);
  // The confirmation file takes its stamp when saved, from the moved clock: 12:34:56 plus 61
  // seconds gives 20240507123557.
  EXPECT_EQ(pliki[0], Katalog.Path() + "/exp_dok_0001_20240507123557.xml");
  EXPECT_NE(Czytaj(pliki[0]).find("<transmisja_id>20240507123557</transmisja_id>"), std::string::npos);
}

// A file that took the final name after the stamp was given is never
// replaced: the move fails, and the records go with the next file.
TEST_F(ZapisXml, AFileThatTookTheNameMeanwhileIsNeverReplaced) {
  // The final name is taken once by a plain file and once by a folder holding a file.
  for (const char* co : {"a file", "a folder"}) {
    SCOPED_TRACE(co);
    auto x = Pisarz();
    WszystkieListy(*x);
    ASSERT_TRUE(x->ZbudujDokument());
    // The name is taken after the build, so the stamp is already given.
    if (std::string(co) == "a file")
      Zapisz(PlikEksportu(), "inny plik");
    else
      ASSERT_TRUE(ForceDirectories(PlikEksportu() + "/zajety"));
    TStringList pliki;
    pliki.Add("stale");
    EXPECT_FALSE(x->ZapiszPlikEksportu(&pliki));
    // The stale entry is removed and no name added when the move fails.
    EXPECT_EQ(pliki.Count(), 0);
    // The writer's own temporary file is removed on failure, not left for a later run.
    EXPECT_TRUE(Tymczasowe(Katalog.Path(), "exp_wyk_").empty());
    if (std::string(co) == "a file") {
      EXPECT_EQ(Czytaj(PlikEksportu()), "inny plik");
      // Removed so the folder round starts with the name free.
      DeleteFile(PlikEksportu());
    }
  }
}

// Another copy of the program that took the same stamp at the same moment
// writes its file under the name every writer once used: this writer neither
// cuts, removes nor takes that file, and moves only its own to the name.
TEST_F(ZapisXml, AnotherWritersTemporaryFileOfTheSameStampIsNeverTouched) {
  auto x = Pisarz();
  WszystkieListy(*x);
  ASSERT_TRUE(x->ZbudujDokument());
  // The plain temporary name, without the writer's own numbers, stands for another copy's write
  // under way.
  const std::string obcy = Katalog.Path() + "/exp_wyk_0001_20240507123456.temp";
  Zapisz(obcy, "<dane>\r\n\t<transmisja_id>inna kopia");
  TStringList pliki;
  ASSERT_TRUE(x->ZapiszPlikEksportu(&pliki));
  ASSERT_EQ(pliki.Count(), 1);
  EXPECT_EQ(pliki[0], PlikEksportu());
  // The final file holds this writer's content, not the planted text.
  EXPECT_NE(Czytaj(PlikEksportu()).find("\t<transmisja_id>20240507123456</transmisja_id>\r\n"), std::string::npos);
  EXPECT_EQ(Czytaj(obcy), "<dane>\r\n\t<transmisja_id>inna kopia");
  // The planted file is the only temporary file left.
  EXPECT_EQ(Tymczasowe(Katalog.Path(), "exp_wyk_"), std::vector<std::string>{"exp_wyk_0001_20240507123456.temp"});
}

// Files written in one second, or after the clock went back, each take a
// stamp of their own: the next free second, never a name an earlier file of
// the kind had, though that file was sent and deleted, nor one the archive
// holds. The file's transmission id is its stamp.
TEST_F(ZapisXml, FilesOfOneSecondTakeTheNextFreeStamps) {
  // The archive holds files under a .zip_arch name, whose stamps the writer must also avoid.
  Konfig.KatArchiwum = Katalog.Path() + "/archiwum";
  ASSERT_TRUE(ForceDirectories(Konfig.KatArchiwum));
  // One stamp register shared by every writer of the test; each writer is handed it before
  // building.
  TZnacznikiPlikow znaczniki;
  // Writes one export of shop data and returns the final name, or empty; usun deletes the file
  // afterwards, as sending would.
  auto Eksport = [&](bool usun) {
    auto x = Pisarz();
    x->Znaczniki = &znaczniki;
    x->DodajDaneSklepu(Sklep());
    EXPECT_TRUE(x->ZbudujDokument());
    TStringList pliki;
    EXPECT_TRUE(x->ZapiszPlikEksportu(&pliki));
    if (pliki.Count() != 1) return std::string();
    const std::string nazwa = ExtractFileName(pliki[0]);
    // The stamp follows the 13 characters of "exp_wyk_0001_" and runs 14 digits: for
    // exp_wyk_0001_20240507123457.xml it is 20240507123457, which must equal the transmission id.
    EXPECT_NE(Czytaj(pliki[0]).find("<transmisja_id>" + nazwa.substr(13, 14) + "</transmisja_id>"), std::string::npos);
    if (usun) DeleteFile(pliki[0]);  // sent
    return nazwa;
  };
  // Each case: a label, a step run before the export, whether the file is deleted after, and the
  // expected name.
  struct Przypadek {
    const char* co;
    std::function<void()> przed;
    bool usun;
    std::string nazwa;
  };
  const Przypadek przypadki[] = {
      {"the first", [] {}, false, "exp_wyk_0001_20240507123456.xml"},
      {"the same second", [] {}, true, "exp_wyk_0001_20240507123457.xml"},
      {"after the files were sent", [] {}, false, "exp_wyk_0001_20240507123458.xml"},
      {"the clock went back", [] { SetNowFunction([] { return kTeraz - 1.0 / 24; }); }, false,
       "exp_wyk_0001_20240507123459.xml"},
      {"the clock went on; its name in the archive",
       [&] {
         // Sixty seconds on reads 12:35:56, which the archive already holds, so the writer takes
         // 123557.
         SetNowFunction([] { return kTeraz + 60.0 / 86400; });
         Zapisz(Konfig.KatArchiwum + "/exp_wyk_0001_20240507123556.zip_arch", "z");
       },
       false, "exp_wyk_0001_20240507123557.xml"},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.co);
    p.przed();
    EXPECT_EQ(Eksport(p.usun), p.nazwa);
  }
  // Every file written is there, each with its own content.
  EXPECT_TRUE(FileExists(Katalog.Path() + "/exp_wyk_0001_20240507123456.xml"));
  // The file deleted as sent stays deleted: no later writer wrote under its name.
  EXPECT_FALSE(FileExists(Katalog.Path() + "/exp_wyk_0001_20240507123457.xml"));

  // Confirmation files count their own stamps.
  SetNowFunction([] { return kTeraz; });
  auto x = Pisarz();
  x->Znaczniki = &znaczniki;
  MapaPotwierdzen m;
  m[1].IdZamowienia = "Z1";
  x->DodajPotwierdzenia(m);
  TStringList pliki;
  ASSERT_TRUE(x->ZapiszPlikPotwierdzen(&pliki));
  // The confirmation kind has used no stamp in the shared register yet, so it gets 123456 though
  // the export kind took it.
  EXPECT_EQ(pliki[0], Katalog.Path() + "/exp_dok_0001_20240507123456.xml");
}

TEST_F(ZapisXml, FileThatCannotBeOpenedRaisesAndKeepsTheDocumentForTheNextTry) {
  auto x = Pisarz();
  x->DodajDaneSklepu(Sklep());
  ASSERT_TRUE(x->ZbudujDokument());
  // A folder that does not exist, so opening the file must fail.
  Konfig.KatExportu = Katalog.Path() + "/brak";
  TStringList pliki;
  // The failure raises rather than returning false, and the list gets no name.
  EXPECT_ANY_THROW(x->ZapiszPlikEksportu(&pliki));
  EXPECT_EQ(pliki.Count(), 0);
  ASSERT_TRUE(ForceDirectories(Konfig.KatExportu));
  // Once the folder exists the same writer writes the document it built before.
  ASSERT_TRUE(x->ZapiszPlikEksportu(&pliki));
  // The quote in the shop name is written as &quot;.
  EXPECT_NE(Czytaj(pliki[0]).find("<nazwa1>Sklep &quot;Pod Lip"), std::string::npos);
}

// A file that cannot be written says which file and what the system said,
// and leaves no part of itself behind.
TEST_F(ZapisXml, AFileThatCannotBeWrittenNamesItselfAndTheSystemsReason) {
  // The writer's temporary names up to the stamp and its dot.
  const std::string temp = "exp_wyk_0001_20240507123456.";
  // The error's message, or "" when the writer raised none.
  auto Blad = [&] {
    auto x = Pisarz();
    x->DodajDaneSklepu(Sklep());
    // The result is ignored; each case here fails at writing.
    x->ZbudujDokument();
    try {
      x->ZapiszPlikEksportu(nullptr);
    } catch (const Exception& e) {
      return e.Message;
    }
    return std::string();
  };
  // The writer's own temporary file, and the system's reason.
  auto Nazwany = [&](const std::string& m, int blad) {
    // After the "] " that closes the code come the folder and the writer's temporary name, with
    // two dash-joined numbers before .temp, then ": "; the message ends with the system's text for
    // the error.
    return std::regex_search(m, std::regex("\\] .*" + Konfig.KatExportu + "/" + temp + "[0-9]+-[0-9]+\\.temp: ")) &&
           m.ends_with(": " + SysErrorMessage(blad));
  };

  Konfig.KatExportu = Katalog.Path() + "/brak";
  std::string m = Blad();
  // Opening a file in a missing folder must raise F/104 with ENOENT.
  EXPECT_TRUE(m.starts_with("[F/104] ")) << m;
  EXPECT_TRUE(Nazwany(m, ENOENT)) << m;

  // The disk takes no more: here, no file may grow past 100 bytes.
  Konfig.KatExportu = Katalog.Path();
  {
    struct rlimit stary;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &stary), 0);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process.
    const auto sygnal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit maly = stary;
    // Only the soft limit is lowered, so the old limit can be set back.
    maly.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &maly), 0);
    m = Blad();
    // Limit and signal are restored before any assertion, so a failure cannot leave the process
    // limited.
    setrlimit(RLIMIT_FSIZE, &stary);
    std::signal(SIGXFSZ, sygnal);
  }
  // A failed write raises F/109, here with EFBIG from the size limit.
  EXPECT_TRUE(m.starts_with("[F/109] ")) << m;
  EXPECT_TRUE(Nazwany(m, EFBIG)) << m;
  // No part of the half-written file is left behind.
  EXPECT_TRUE(Tymczasowe(Katalog.Path(), temp).empty());

  // A folder the user may not write to; root may, so an ordinary user tries.
  const std::string tylkoDoOdczytu = Katalog.Path() + "/tylko_do_odczytu";
  ASSERT_TRUE(ForceDirectories(tylkoDoOdczytu));
  // The parent is opened to others so a switched user can still reach the folder.
  ASSERT_EQ(chmod(Katalog.Path().c_str(), 0755), 0);
  // 0555 lets every user read and enter the folder but lets only root create files in it.
  ASSERT_EQ(chmod(tylkoDoOdczytu.c_str(), 0555), 0);
  Konfig.KatExportu = tylkoDoOdczytu;
  auto Sprawdz = [&] {
    const std::string b = Blad();
    // 0 when the message has F/104 and EACCES, 1 otherwise; under root it becomes the child's exit
    // status.
    return b.starts_with("[F/104] ") && Nazwany(b, EACCES) ? 0 : 1;
  };
  int wynik;
  if (geteuid() == 0) {
    const pid_t dziecko = fork();
    // The child takes group then user 65534 before checking; 2 means the switch failed, and _exit
    // skips the framework's exit handlers in the child.
    if (dziecko == 0) _exit(setgid(65534) == 0 && setuid(65534) == 0 ? Sprawdz() : 2);
    int status = 0;
    waitpid(dziecko, &status, 0);
    // 3 when the child did not exit normally, so any outcome but 0 fails the test.
    wynik = WIFEXITED(status) ? WEXITSTATUS(status) : 3;
  } else {
    wynik = Sprawdz();
  }
  EXPECT_EQ(wynik, 0);
  // Write permission is given back so the folder and its contents can be removed.
  chmod(tylkoDoOdczytu.c_str(), 0755);
}

TEST_F(ZapisXml, StateFileIsWindows1250WithoutDeclarationAndEndsWithTheExtraLine) {
  Konfig.PolskieZnaki = kpzUtf8;  // not for the state file
  // Another copy's write under way, under the name every writer once used:
  // not this writer's to cut or remove.
  Zapisz(Katalog.Path() + "/Stan.temp", std::string(100000, 'x'));
  // A state file needs no confirmation definitions.
  auto x = Pisarz(false);
  x->DodajDaneSklepu(Sklep());
  ListaDanych<DaneJednostki> jm;
  jm.Dodaj(1, std::make_unique<DaneJednostki>(1, false, "A&B Łódź", 0));
  x->DodajJednostkiMiary(jm);
  // The result is unchecked; the state save uses the document built here.
  x->ZbudujDokument();
  // The extra line is appended after the document's closing tag.
  ASSERT_TRUE(x->ZapiszPlikStanu("<Towary_wyslane>5;12</Towary_wyslane>"));
  // The 100000-byte planted file is neither cut nor removed.
  EXPECT_EQ(Czytaj(Katalog.Path() + "/Stan.temp"), std::string(100000, 'x'));
  EXPECT_EQ(Tymczasowe(Katalog.Path(), "Stan"), std::vector<std::string>{"Stan.temp"});
  const std::string tresc = Czytaj(Katalog.Path() + "/Stan.xml");
  // No declaration: the file opens directly with the root element.
  EXPECT_EQ(tresc.substr(0, 8), "<dane>\r\n");
  // The ampersand becomes &amp; and the letters are written in Windows-1250 bytes, though UTF-8 is
  // configured.
  EXPECT_NE(tresc.find("\t\t\t\t<jm_nazwa>A&amp;B \xA3\xF3\x64\x9F</jm_nazwa>\r\n"), std::string::npos);
  const std::string koniec = "</dane>\r\n<Towary_wyslane>5;12</Towary_wyslane>\r\n";
  ASSERT_GE(tresc.size(), koniec.size());
  // The file ends with the closing tag, CR LF, the extra line and its own CR LF.
  EXPECT_EQ(tresc.substr(tresc.size() - koniec.size()), koniec);
}

TEST_F(ZapisXml, ConfirmationFileInAscendingDocumentIdsWithDelaysAndLines) {
  Konfig.PolskieZnaki = kpzLatin2;
  auto x = Pisarz();
  MapaPotwierdzen m;
  // Record 20 is filled first, yet record 10 must come first in the file.
  DanePotwierdzenia& b = m[20];
  b.IdZamowienia = "A<7>";
  b.NrDok = "ZO/2/24";
  b.TekstStatusu = "zrealizowane";
  b.UzId = 3;
  b.DokRealizujacy = "WZ 5/24";
  b.Data = EncodeDateTime(2024, 5, 1, 23, 0, 0, 0);
  // By the clock the requested and realisation times are only 24 hours and 2 minutes apart.
  b.DataZadana = EncodeDateTime(2024, 5, 3, 23, 59, 0, 0);
  b.DataRealizacji = EncodeDateTime(2024, 5, 5, 0, 1, 0, 0);  // two days later by the calendar
  b.Komentarz = "szybko";
  b.DotyczyDok = "WZ 5/24";
  b.Teksty[9] = "ś";
  b.Zgodnosc = false;
  b.Zmiana = b.DataRealizacji;
  b.Pozycje.push_back({7, 12, 2, "", ""});
  // The second line's 1.0004 has a fourth decimal, so the golden file fixes how it is printed.
  b.Pozycje.push_back({8, 1.0004, 0, "", ""});
  DanePotwierdzenia& a = m[10];
  a.IdZamowienia = "007";
  // Record 10 has equal requested and realisation times and little else set.
  a.DataZadana = a.DataRealizacji = EncodeDateTime(2024, 5, 5, 8, 0, 0, 0);
  a.TekstStatusu = "oczekuje";
  x->DodajPotwierdzenia(m);
  TStringList pliki;
  ASSERT_TRUE(x->ZapiszPlikPotwierdzen(&pliki));
  PorownajZeZlotym(Czytaj(pliki[0]), "potwierdzenia.xml");

  // In UTF-8 the confirmation file is well-formed for a standard parser.
  Konfig.PolskieZnaki = kpzUtf8;
  // The map is given again before the second save.
  x->DodajPotwierdzenia(m);
  ASSERT_TRUE(x->ZapiszPlikPotwierdzen(&pliki));
  const std::string polecenie = "xmllint --noout '" + pliki[0] + "' 2>&1";
  EXPECT_EQ(std::system(polecenie.c_str()), 0) << polecenie;

  // Without any confirmation nothing is written and the list stays as it was.
  x->DodajPotwierdzenia({});
  EXPECT_FALSE(x->ZapiszPlikPotwierdzen(&pliki));
  EXPECT_EQ(pliki.Count(), 1);
}

// ------------------------------------------- contractors and products

// The product module read element by element, one product after another, as
// the export once read them: the reference the set reading must equal.
void CzytajTowaryElementami(TDmHLVWDWykazy& wykazy, const std::vector<int>& ids, std::vector<TowarDoEksportu>& towary) {
  // One module element loaded id by id, each load its own read.
  auto e = TDmHLVWDBase::Utworz<TDmHLVTowar>(&wykazy);
  for (int id : ids) {
    TowarDoEksportu t;
    t.Id = id;
    try {
      e->Wczytaj(id);
    } catch (const EHLVWDError&) {
      t.Istnieje = false;
      towary.push_back(t);
      continue;
    }
    t.Kod = e->GetKod();
    t.CKU = e->GetCKU();
    t.Aktywny = e->GetAktywny();
    t.TypTowaru = e->GetTypTowaru();
    t.Nazwa = e->GetNazwa();
    t.Skrot = e->GetSkrot();
    t.Stawka = e->GetStawka();
    t.Indeks1 = e->GetIndeks1();
    t.Indeks2 = e->GetIndeks2();
    t.AsId = e->GetAsId();
    t.JMId = e->GetJMId();
    t.Waga = e->GetWaga();
    t.Wysokosc = e->GetWysokosc();
    t.Szerokosc = e->GetSzerokosc();
    t.Glebokosc = e->GetGlebokosc();
    t.IleWZgrzewce = e->GetIleWZgrzewce();
    t.Skladowanie = e->GetSkladowanie();
    t.IleNaPalecie = e->GetIleNaPalecie();
    t.IleWCalosci = e->GetIleWCalosci();
    t.CenaEw = e->GetCenaEw();
    t.CenaDet = e->GetCenaDet();
    t.CenaHurt = e->GetCenaHurt();
    t.CenaNoc = e->GetCenaNoc();
    t.CenaDod = e->GetCenaDod();
    // Old prices are copied only when the module reports them set; otherwise StareCeny keeps its
    // default.
    if (const THLVTowStareCeny* s = e->GetStareCeny(); s->CzyUstawione()) {
      t.StareCeny = true;
      t.StaraCenaDet = s->CenaDet;
      t.StaraCenaHurt = s->CenaHurt;
      t.StaraCenaNoc = s->CenaNoc;
      t.StaraCenaDod = s->CenaDod;
    }
    t.Marza = e->GetMarza();
    t.NocNarzut = e->GetNocNarzut();
    t.HurtRabat = e->GetHurtRabat();
    t.RabatNaKasach = e->GetRabatNaKasach();
    t.CenaOtwarta = e->GetCenaOtwarta();
    t.OpakId = e->GetOpakId();
    t.IleWOpak = e->GetIleWOpak();
    t.Tandem = e->GetTandem();
    t.SledzPartii = e->GetSledzPartii();
    t.ArtId = e->GetArtId();
    t.KatId = e->GetKatId();
    t.Producent = e->GetProducent();
    t.Opis[0] = e->GetOpis1();
    t.Opis[1] = e->GetOpis2();
    t.Opis[2] = e->GetOpis3();
    t.Opis[3] = e->GetOpis4();
    t.Notatki = e->GetNotatki();
    t.UwagiDoDostaw = e->GetUwagiDoDostaw();
    t.NrDrukarki = e->GetNrDrukarki();
    t.Zdjecie = e->GetZdjecie();
    // Each additional code with its count, short name and price level, in the module's order.
    for (int i = 0; i < e->GetIloscKodowDod(); ++i)
      t.KodyDodatkowe.push_back(
          {e->GetKodDod(i), e->GetIleWKodzie(i), e->GetSkrotKoduDod(i), e->GetPoziomCenKoduDod(i)});
    // Only parameters that have a value are listed; each is then read by id.
    TQelSetOfIntegers parametry(100);
    e->SpiszParametryZWartoscia(&parametry);
    int parId;
    for (bool jest = parametry.GetFirst(parId); jest; jest = parametry.GetNext(parId))
      t.Parametry[parId] = e->GetWartoscParametru(parId);
    t.Zmiana = e->GetZmiana();
    towary.push_back(std::move(t));
  }
}

// The contractor module read element by element, the reference of the set
// reading: every description the export asks for, through the element.
void CzytajKontrahentowElementami(TDmHLVWDWykazy& wykazy, const std::vector<int>& ids,
                                  std::vector<KontrahentDoEksportu>& kontrahenci) {
  auto e = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(&wykazy);
  for (int id : ids) {
    // No catch here: every chosen contractor must load.
    e->Wczytaj(id);
    KontrahentDoEksportu k;
    k.Id = e->GetId();
    k.Aktywny = e->CzyAktywny();
    k.Dostawca = e->CzyDostawca();
    k.Producent = e->CzyProducent();
    k.Odbiorca = e->CzyOdbiorca();
    k.KodKarty = e->PobierzKodKarty();
    k.Staly = e->PobierzStaly();
    k.JestSklepem = e->CzyJestSklepem();
    k.NrSklepu = e->PobierzNrSklepu();
    k.NrSeryjny = e->PobierzNrSeryjny();
    k.Nazwa = e->PobierzNazwe();
    k.NaPrzelewie1 = e->PobierzNaPrzelewie1();
    k.NaPrzelewie2 = e->PobierzNaPrzelewie2();
    k.Skrot = e->PobierzSkrot();
    k.Ulica = e->PobierzUlice();
    k.Kod = e->PobierzKod();
    k.Miasto = e->PobierzMiasto();
    k.NIP = e->PobierzNIP();
    k.Bank = e->PobierzBank();
    k.Telefon = e->PobierzTelefon();
    k.Fax = e->PobierzFax();
    k.EMail = e->PobierzEMail();
    k.KodKontr = e->PobierzKodKontr();
    k.NrAnalityki = e->PobierzNrAnalityki();
    k.Punkty = e->PobierzPunkty();
    k.PoziomCen = e->PobierzPoziomCenSprzedazy();
    k.RabatOdb = e->PobierzRabatOdb();
    k.FormaPlatOdb = e->PobierzFormePlatOdb();
    k.TermPlatOdb = e->PobierzTermPlatOdb();
    for (int o = 0; o < e->PobierzLiczbeOsob(); ++o) k.Osoby.push_back(e->PobierzOsobe(o));
    // The description numbers the export asks for; each is read even when empty.
    for (int z : {1, 2, 3, 5, 7, 61, 63, 64, 65, 66, 68, 70, 71, 72, 73, 74, 75, 76, 77, 78})
      k.Opisy[z] = e->PobierzOpis(static_cast<int8_t>(z));
    int grup = 0;
    // Description 61 holds the group count; when it is not a number, as for the contractor with
    // "x", no group is read.
    if (TryStrToInt(k.Opisy[61], grup))
      for (int g = 0; g < grup; ++g)
        for (int i : {1, 2, 3, 4, 8}) k.Opisy[7999 + 20 * g + i] = e->PobierzDodatkowyOpis(g, static_cast<int8_t>(i));
    k.Zmiana = e->Query->FieldByName("Zmiana")->GetAsDateTime();
    kontrahenci.push_back(std::move(k));
  }
}

class EksportNaBazie : public ::testing::Test, public hlvtest::SlownikiNaBazie {
protected:
  hlvtest::TempDir Katalog;
  DefinicjePol Eksport;
  SkIntHLVKonfig Konfig;
  ZegarTestowy Zegar{kTeraz};
  StanyWMagazynie Stany;
  PointerIndexIndex Promocje;

  EksportNaBazie() {
    Konfig.ZbudujDefinicjeEksportu(&Eksport);
    Konfig.KatExportu = Katalog.Path();
    Konfig.NrSklepuFirmy = 1;
    Konfig.PolskieZnaki = kpzWindows;
    Konfig.SeparatorD = ',';
    WczytajTowary();
    // Two warehouses with fixed ids.
    W.Sql->Exec("insert into Magazyn (MagId, Nazwa) overriding system value values (1, 'Glowny'), (2, 'Zapas')");
    // Product 1 gets a negative width, prices with more than four decimals and text with < and &,
    // so rounding and escaping show in the files.
    W.Sql->Exec(
        "update Towar set Waga = 250, Wysokosc = 10, Szerokosc = -3, Glebokosc = 4, IleWZgrzewce = 12, "
        "Marza = 0.25, OpcjaMarzy = 0, HurtRabat = 0.05, NocNarzut = 0.1, CenaEw = 2.345, CenaHurt = 3.14159, "
        "CenaNoc = 3.5, CenaDod = 3.33335, CenaOtwarta = 1, NrDrukarki = 2, SledzPartii = 3, KatId = 301, "
        "Producent = 501, Indeks1 = 'S1', Indeks2 = 'PKWiU 10', Opis1 = 'a<b', Opis4 = 'x&y', AsId = 7 "
        "where TowId = 1");
    W.Sql->Exec("insert into Kontrahent (KontrId, Nazwa) overriding system value values (501, 'Piekarnia')");
    W.Sql->Exec("update Towar set Rezerwa1 = '0;100;' where TowId = 3");
    // Fixed change times keep the files independent of the run day; product 100 lies far from the
    // others.
    W.Sql->Exec(
        "insert into Towar (TowId, Nazwa, Kod, TypTowaru, Stawka, CenaDet, Zmiana) overriding system value "
        "values (6, 'Woda', '6', 0, 2300, 10, '2024-02-01 08:00:00'), "
        "(100, 'Daleki', '100', 3, 800, 1.23456, '2024-02-01 08:00:00'), "
        "(7, 'Usluga', '7', 2, -1, 10, '2024-02-01 08:00:00')");
    // Product 1's notes are inserted out of order and padded with spaces; product 3's only note is
    // spaces.
    W.Sql->Exec(
        "insert into Notatki (TowId, Kolejnosc, Tekst) values (1, 22, ' i dalej  '), (1, 1, ' Uwagi '), "
        "(1, 3, 'chleb.jpg'), (1, 2, '7;C;12.5;11;13;14'), (3, 2, '   ')");
    Stany.Dodaj(1, 1, DaneStanuMagazynu(10.5, 1, 2.2, 2, 100, 0.0005));
    // Product 3's stock is negative and in warehouse 2.
    Stany.Dodaj(3, 2, DaneStanuMagazynu(-1, 0, 0, 0, 0, 0));
    Promocje.Dodaj(1, 9,
                   DanePromocji(9, false, 1, "Lato & slonce", EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 30), 2.99,
                                2.5, 2.75, 10, EncodeDateTime(2024, 5, 1, 8, 30, 0, 0)));
    // Product 1 gets a second promotion, built with true where promotion 9 has false.
    Promocje.Dodaj(1, 4,
                   DanePromocji(4, true, 2, "", EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 2), 1, 1, 1, 1,
                                EncodeDate(2024, 1, 3)));
    // A promotion with zero dates and change time.
    Promocje.Dodaj(4, 5, DanePromocji(5, false, 1, "x", 0, 0, 1, 1, 1, 1, 0));
  }

  int NowyKontrahent(const std::function<void(TDmHLVKontrahent&)>& wypelnij) {
    // Made through the module on M, so the row is written as the program writes it.
    auto k = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(M.get());
    wypelnij(*k);
    const int id = k->Zapisz();
    // A fixed change time: the file must not depend on the day of the run.
    W.Sql->Exec("update Kontrahent set Zmiana = '2024-03-04 05:06:07' where KontrId = " + std::to_string(id));
    return id;
  }

  // Three contractors, made once through the contractor module.
  TQelSetOfIntegers Wybrani{100};
  void ZalozKontrahentow() {
    const int a = NowyKontrahent([](TDmHLVKontrahent& k) {
      k.UstawNazwe("Hurtownia \"Łan\"");
      k.UstawOdbiorca(true);
      k.UstawDostawca(true);
      k.UstawStaly(1);
      k.UstawKodKarty("000123");
      k.UstawPunkty(12.5L);
      k.UstawRabatOdb(0.05L);
      k.UstawPoziomCenSprzedazy(2);
      k.UstawUlice("Polna 5 m 7");
      // The built connection definition carries an ampersand in its last field.
      k.UstawOpis(1, ZbudujDefinicjePolaczeniaFTP("ftp.sklep.pl", 2121, true, "jan", "tajne&1"));
      k.UstawOpis(2, "/lok");
      k.UstawOpis(3, "/zdalny");
      k.UstawOpis(5, "42");
      k.UstawOpis(7, "11 2222 3333");
      // Two groups, numbered 0 and 1, filled below.
      k.UstawOpis(61, "2");
      k.UstawDodatkowyOpis(0, 1, "dane_faktury_vat");
      k.UstawDodatkowyOpis(0, 2, "Rynek 1");
      k.UstawDodatkowyOpis(0, 3, "50-001");
      k.UstawDodatkowyOpis(0, 4, "Wrocław");
      k.UstawDodatkowyOpis(0, 8, "faktura na firmę");
      k.UstawDodatkowyOpis(1, 1, "dane_dostawy");
      k.UstawDodatkowyOpis(1, 2, "Długa 12/3");
      k.UstawDodatkowyOpis(1, 3, "90-001");
      k.UstawDodatkowyOpis(1, 4, "Łódź");
      // Descriptions 63 to 73 get "o63" to "o73"; 65 is then overwritten with " 1 ", spaces kept.
      for (int8_t z = 63; z <= 73; ++z) k.UstawOpis(z, "o" + std::to_string(z));
      k.UstawOpis(65, " 1 ");
      k.UstawOpis(78, "K-78");
      k.DodajOsobe("Nowak");
      k.DodajOsobe("Adamski");
    });
    const int c = NowyKontrahent([](TDmHLVKontrahent& k) {
      k.UstawNazwe("Żabka");
      // Three groups declared, though group 0 is never filled.
      k.UstawOpis(61, "3");
      k.UstawDodatkowyOpis(2, 1, "dane_dostawy");  // the first group of the name counts
      k.UstawDodatkowyOpis(2, 4, "Kraków");
      k.UstawDodatkowyOpis(1, 1, "DANE_DOSTAWY");  // names match with letter case
      k.UstawDodatkowyOpis(1, 4, "Gdańsk");
      k.UstawOpis(65, "2");
      k.DodajOsobe("Łukasz");
      k.DodajOsobe("Lech");
    });
    const int b = NowyKontrahent([](TDmHLVKontrahent& k) {
      k.UstawNazwe("Bez adresu");
      k.UstawAktywny(false);
      k.UstawStaly(2);
      k.UstawOpis(63, "kurier");  // no address group: the block stays empty
      // Not a number, so the group count cannot be read.
      k.UstawOpis(61, "x");
    });
    Wybrani.Add(a);
    Wybrani.Add(b);
    Wybrani.Add(c);
  }

  void Kontrahenci(XmlEksport& x, const TCzytnikKontrahentow& czytnik = {}) {
    // Contractors are made only on the first call, so both writers of one test see the same ids.
    if (Wybrani.GetIsEmpty()) ZalozKontrahentow();
    auto lista = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, M.get());
    // With this filter the inactive contractor is listed too: the count below is 3 with one
    // inactive.
    lista->FiltrAktywnych = 2;
    lista->WybraneId = &Wybrani;
    lista->Odswiez();
    ASSERT_EQ(lista->GetLiczbaElementow(), 3);
    // An empty reader leaves the writer's own set reading in place.
    if (czytnik) x.CzytnikKontrahentow = czytnik;
    x.DodajKontrahentow(*lista);
  }

  // The products 1-7 (5 was removed from the database), 4 and 5 deleted.
  std::string Towary(const TCzytnikTowarow& czytnik, const std::string& podkatalog,
                     std::initializer_list<int> ids = {1, 2, 3, 4, 5, 6, 7}) {
    // w to be sent, u to be deleted, wyl for products reported switched off.
    TQelSetOfIntegers w(100), u(100), wyl(100);
    StawkiTowarow st;
    for (int id : ids) w.Add(id);
    u.Add(4);
    u.Add(5);
    // The file is begun with the first record.
    Konfig.KatExportu = Katalog.Path() + "/" + podkatalog;
    // Each call writes under its own subfolder, since every call at the fixed clock gives the same
    // file name.
    ForceDirectories(Konfig.KatExportu);
    XmlEksport x;
    x.Inicjuj(&Eksport, &Konfig, nullptr);
    if (czytnik) x.CzytnikTowarow = czytnik;
    x.DodajTowary(*M, w, Stany, Promocje, u, wyl, st);
    EXPECT_TRUE(x.ZbudujDokument());
    TStringList pliki;
    EXPECT_TRUE(x.ZapiszPlikEksportu(&pliki));
    // Empty when the save gave no single file, so a comparison fails instead of reading a missing
    // name.
    return pliki.Count() == 1 ? Czytaj(pliki[0]) : std::string();
  }
};

TEST_F(EksportNaBazie, ContractorsAndProductsMatchTheGoldenFileByteForByte) {
  XmlEksport x;
  x.Inicjuj(&Eksport, &Konfig, nullptr);
  Kontrahenci(x);
  TQelSetOfIntegers w(100), u(100), wyl(100);
  StawkiTowarow st;
  for (int id : {1, 2, 3, 4, 5, 6, 7}) w.Add(id);
  u.Add(4);
  u.Add(5);
  // Product 5 is missing from the database yet in both sets.
  x.DodajTowary(*M, w, Stany, Promocje, u, wyl, st);
  ASSERT_TRUE(x.ZbudujDokument());
  TStringList pliki;
  ASSERT_TRUE(x.ZapiszPlikEksportu(&pliki));
  PorownajZeZlotym(Czytaj(pliki[0]), "eksport_towary.xml");

  // The same in UTF-8 is well-formed for a standard parser.
  Konfig.PolskieZnaki = kpzUtf8;
  // A separate folder, so the second file's name at the same stamp is free.
  Konfig.KatExportu = Katalog.Path() + "/utf8";
  ForceDirectories(Konfig.KatExportu);
  XmlEksport y;
  y.Inicjuj(&Eksport, &Konfig, nullptr);
  // Reuses the ids made by the first call.
  Kontrahenci(y);
  y.DodajTowary(*M, w, Stany, Promocje, u, wyl, st);
  ASSERT_TRUE(y.ZbudujDokument());
  ASSERT_TRUE(y.ZapiszPlikEksportu(&pliki));
  const std::string polecenie = "xmllint --noout '" + pliki[0] + "' 2>&1";
  EXPECT_EQ(std::system(polecenie.c_str()), 0) << polecenie;
}

// A whole document, every group in its place, through a code page of its
// own: the records written as they are made give the bytes of the document
// put together first.
TEST_F(EksportNaBazie, WholeDocumentInLatin2MatchesTheGoldenFileByteForByte) {
  Konfig.PolskieZnaki = kpzLatin2;
  XmlEksport x;
  x.Inicjuj(&Eksport, &Konfig, nullptr);
  x.DodajDaneSklepu(Sklep());
  WszystkieListy(x);
  Kontrahenci(x);
  TQelSetOfIntegers w(100), u(100), wyl(100);
  StawkiTowarow st;
  // Adds product 100, far from the others.
  for (int id : {1, 2, 3, 4, 5, 6, 7, 100}) w.Add(id);
  u.Add(4);
  u.Add(5);
  x.DodajTowary(*M, w, Stany, Promocje, u, wyl, st);
  ASSERT_TRUE(x.ZbudujDokument());
  TStringList pliki;
  ASSERT_TRUE(x.ZapiszPlikEksportu(&pliki));
  ASSERT_EQ(pliki.Count(), 1);
  EXPECT_EQ(pliki[0], Katalog.Path() + "/exp_wyk_0001_20240507123456.xml");
  PorownajZeZlotym(Czytaj(pliki[0]), "eksport_pelny_latin2.xml");
}

// Prices go straight into the record unless their decimal mark needs an
// entity: then they get it, as every other text does.
TEST_F(EksportNaBazie, DecimalMarkThatNeedsAnEntityGetsIt) {
  Konfig.SeparatorD = '~';
  // With '~' the prices are written straight; at least one must hold the mark.
  std::string zwykly = Towary(CzytajTowary, "zwykly");
  ASSERT_NE(zwykly.find('~'), std::string::npos);
  Konfig.SeparatorD = '&';
  const std::string zEncja = Towary(CzytajTowary, "encja");
  // Each '~' becomes "&amp;"; the search resumes 5 characters on, past the entity just inserted,
  // and the result must equal the ampersand run.
  for (size_t p = zwykly.find('~'); p != std::string::npos; p = zwykly.find('~', p + 5)) zwykly.replace(p, 1, "&amp;");
  EXPECT_EQ(zEncja, zwykly);
}

TEST_F(EksportNaBazie, SetReadingOfContractorsWritesTheSameBytesAsTheContractorElement) {
  // pliki[0] from the set reading, pliki[1] from the element reader.
  std::string pliki[2];
  for (int i = 0; i < 2; ++i) {
    Konfig.KatExportu = Katalog.Path() + "/k" + std::to_string(i);
    ForceDirectories(Konfig.KatExportu);
    XmlEksport x;
    x.Inicjuj(&Eksport, &Konfig, nullptr);
    // Wyczysc before each run so Otwarte holds only that run's statements.
    Wyczysc();
    Kontrahenci(x, i == 0 ? TCzytnikKontrahentow() : CzytajKontrahentowElementami);
    if (i == 0) {
      // One statement per kind for the whole list, none per contractor.
      for (const std::string& q : Otwarte) EXPECT_FALSE(std::regex_search(q, std::regex("KontrId = [0-9]"))) << q;
    }
    ASSERT_TRUE(x.ZbudujDokument());
    TStringList nazwy;
    ASSERT_TRUE(x.ZapiszPlikEksportu(&nazwy));
    pliki[i] = Czytaj(nazwy[0]);
  }
  EXPECT_TRUE(pliki[0] == pliki[1]) << RozniceLinii(pliki[0], pliki[1]);
}

TEST_F(EksportNaBazie, SetReadingWritesTheSameBytesAsTheProductModuleElementByElement) {
  // All four combinations of net prices and two decimal places.
  const std::pair<bool, bool> ceny[] = {{true, true}, {false, false}, {false, true}, {true, false}};
  for (const auto& [netto, dwa] : ceny) {
    Konfig.EkspCenyNetto = netto;
    Konfig.EkspCeny2Miejsca = dwa;
    Wyczysc();
    const std::string zbiorowo = Towary({}, "zbiorowo");
    // One statement per kind for the whole set, none per product.
    // (A statement may be opened twice: the module first learns its fields.)
    std::set<std::string> zbiorowe;
    int poTowarze = 0;
    for (const std::string& q : Otwarte) {
      // Statements reading the range 1 to 7 are counted once each by their text.
      if (q.find("TowId between 1 and 7") != std::string::npos) zbiorowe.insert(q);
      if (std::regex_search(q, std::regex("TowId = [0-9]"))) ++poTowarze;
    }
    EXPECT_EQ(zbiorowe.size(), 4u);
    EXPECT_EQ(poTowarze, 0);
    const std::string elementami = Towary(CzytajTowaryElementami, "elementami");
    ASSERT_FALSE(zbiorowo.empty());
    EXPECT_TRUE(zbiorowo == elementami) << netto << dwa << RozniceLinii(zbiorowo, elementami);
  }
  // A sparse set spells its ids out and skips nothing between them.
  Wyczysc();
  // Ids 1, 3 and 100 lie far apart, so they are listed rather than read as a range.
  const std::string rzadkie = Towary({}, "rzadkie", {1, 3, 100});
  EXPECT_NE(std::find_if(Otwarte.begin(), Otwarte.end(),
                         [](const std::string& q) { return q.find("TowId in (1, 3, 100)") != std::string::npos; }),
            Otwarte.end());
  const std::string rzadkieElementami = Towary(CzytajTowaryElementami, "rzadkie-e", {1, 3, 100});
  EXPECT_TRUE(rzadkie == rzadkieElementami) << RozniceLinii(rzadkie, rzadkieElementami);
  // Product 2 lies between 1 and 3 but was not chosen, so it must not be written.
  EXPECT_EQ(rzadkie.find("<towar_id>2</towar_id>"), std::string::npos);
  // Gross prices at 4 places: 10 net at 23 % is 12.3, an exempt product keeps 10.
  Konfig.EkspCenyNetto = false;
  Konfig.EkspCeny2Miejsca = false;
  const std::string brutto = Towary({}, "brutto");
  EXPECT_NE(brutto.find("<towar_id>6</towar_id>"), std::string::npos);
  EXPECT_NE(brutto.find("\t\t\t\t<cena_detal>12,3</cena_detal>\r\n"), std::string::npos);
  EXPECT_NE(brutto.find("\t\t\t\t<cena_detal>10</cena_detal>\r\n"), std::string::npos);
}

// A catalogue goes in portions: a dense run of ids in long ranges, sparse ids
// spelled out below 255 at a time; every product once, in ascending order.
TEST_F(EksportNaBazie, LargeSetIsReadInPortionsThatLoseAndRepeatNothing) {
  std::vector<int> chciane;
  // 5000 consecutive ids.
  for (int id = 1000; id < 6000; ++id) chciane.push_back(id);               // dense
  // 300 ids 50 apart, from 10000 to 24950.
  for (int id = 10000; id < 10000 + 300 * 50; id += 50) chciane.push_back(id);  // sparse
  // 600 more consecutive ids: 5900 in all.
  for (int id = 40000; id < 40600; ++id) chciane.push_back(id);             // dense again
  TQelSetOfIntegers w(100), u(100), wyl(100);
  StawkiTowarow st;
  for (int id : chciane) w.Add(id);
  std::vector<std::vector<int>> porcje;
  XmlEksport x;
  x.Inicjuj(&Eksport, &Konfig, nullptr);
  // The stub records each portion and returns records holding only their ids, so no row is needed.
  x.CzytnikTowarow = [&](TDmHLVWDWykazy&, const std::vector<int>& ids, std::vector<TowarDoEksportu>& towary) {
    porcje.push_back(ids);
    towary.clear();
    for (int id : ids) {
      towary.emplace_back();
      towary.back().Id = id;
    }
  };
  x.DodajTowary(*M, w, Stany, Promocje, u, wyl, st);
  ASSERT_TRUE(x.ZbudujDokument());
  TStringList pliki;
  ASSERT_TRUE(x.ZapiszPlikEksportu(&pliki));

  std::vector<int> przeczytane;
  size_t dlugie = 0;
  for (const std::vector<int>& p : porcje) {
    ASSERT_FALSE(p.empty());
    // A portion over 254 ids must be one the statement reads as a range.
    if (p.size() > 254) {
      ++dlugie;
      // A long portion must span under 4 ids per id it holds: 5000 consecutive ids span 4999,
      // under 20000, while 300 ids 50 apart span 14950, over 1200, and so must be split.
      EXPECT_LT(p.back() - p.front(), 4 * static_cast<int>(p.size()));
    }
    przeczytane.insert(przeczytane.end(), p.begin(), p.end());
  }
  // The portions joined must equal the wanted list: nothing lost, nothing repeated, order kept.
  EXPECT_EQ(przeczytane, chciane);
  EXPECT_GT(dlugie, 0u);
  // 5900 over 254 gives 23; fewer portions than that means the dense runs went in long ranges.
  EXPECT_LT(porcje.size(), chciane.size() / 254);

  const std::string plik = Czytaj(pliki[0]);
  std::vector<int> zapisane;
  // Every product id written, in file order, must equal the wanted list.
  const std::regex id("\t\t\t\t<towar_id>([0-9]+)</towar_id>\r\n");
  for (auto it = std::sregex_iterator(plik.begin(), plik.end(), id); it != std::sregex_iterator(); ++it)
    zapisane.push_back(std::stoi((*it)[1]));
  EXPECT_EQ(zapisane, chciane);
}

TEST_F(EksportNaBazie, ProductRemovedFromTheDatabaseIsDeletedByIdAlsoWhenItWasToBeSent) {
  // Ids 1 to 7 with 4 and 5 to delete; 5 is missing from the database.
  const std::string plik = Towary({}, "usuniety");
  // Its whole record, empty but for its id and the removal mark.
  const size_t od = plik.find("\t\t\t<towar>\r\n\t\t\t\t<towar_id>5</towar_id>\r\n\t\t\t\t<kod></kod>\r\n");
  ASSERT_NE(od, std::string::npos);
  // The record runs from its id to its closing tag.
  const std::string rekord = plik.substr(od, plik.find("\t\t\t</towar>\r\n", od) - od);
  EXPECT_NE(rekord.find("\t\t\t\t<do_usuniecia>Y</do_usuniecia>\r\n"), std::string::npos) << rekord;
  EXPECT_NE(rekord.find("\t\t\t\t<nazwa></nazwa>\r\n"), std::string::npos) << rekord;
  // Deleted outright while it was still to be sent (its promotion changed):
  // deleted all the same, and reported as such; the others go on.
  TQelSetOfIntegers w(100), u(100), wyl(100);
  StawkiTowarow st;
  w.Add(1);
  w.Add(5);
  w.Add(6);
  XmlEksport x;
  x.Inicjuj(&Eksport, &Konfig, nullptr);
  x.DodajTowary(*M, w, Stany, Promocje, u, wyl, st);
  // Product 5 was to be sent but is missing, so it joins the deletion set, where it is the only
  // id.
  EXPECT_TRUE(u.Contains(5));
  EXPECT_EQ(u.GetCount(), 1);
  ASSERT_TRUE(x.ZbudujDokument());
  TStringList pliki;
  ASSERT_TRUE(x.ZapiszPlikEksportu(&pliki));
  const std::string drugi = Czytaj(pliki[0]);
  const size_t piaty = drugi.find("\t\t\t\t<towar_id>5</towar_id>\r\n\t\t\t\t<kod></kod>\r\n");
  ASSERT_NE(piaty, std::string::npos);
  EXPECT_NE(drugi.find("\t\t\t\t<do_usuniecia>Y</do_usuniecia>\r\n", piaty), std::string::npos);
  EXPECT_NE(drugi.find("\t\t\t\t<towar_id>1</towar_id>\r\n"), std::string::npos);
  // Product 6 is written normally, its code right after its id.
  EXPECT_NE(drugi.find("\t\t\t\t<towar_id>6</towar_id>\r\n\t\t\t\t<kod>6</kod>\r\n"), std::string::npos);
}

// A product whose row reads switched off when its record is written (it was
// switched off after the list that chose it was read) is written as deleted
// and reported so, whether it was to be sent or to be deleted; the others
// are not. The rates reported are those of the records written as current:
// the rates their promotions' prices went with.
TEST_F(EksportNaBazie, AProductWhoseRowReadsSwitchedOffIsWrittenAsDeletedAndReported) {
  // Products 3 and 6 are switched off after the chosen list was made; 3 is also in the deletion
  // set.
  W.Sql->Exec("update Towar set Aktywny = 0 where TowId in (3, 6)");
  TQelSetOfIntegers w(100), u(100), wyl(100);
  StawkiTowarow st;
  for (int id : {1, 3, 6, 7}) w.Add(id);
  u.Add(3);
  XmlEksport x;
  x.Inicjuj(&Eksport, &Konfig, nullptr);
  x.DodajTowary(*M, w, Stany, Promocje, u, wyl, st);
  // Both are reported in wyl, while the deletion set keeps only 3.
  EXPECT_EQ(wyl.GetCount(), 2);
  EXPECT_TRUE(wyl.Contains(3));
  EXPECT_TRUE(wyl.Contains(6));
  EXPECT_EQ(u.GetCount(), 1);
  EXPECT_EQ(st, (StawkiTowarow{{1, 2300}, {7, -1}}));
  ASSERT_TRUE(x.ZbudujDokument());
  TStringList pliki;
  ASSERT_TRUE(x.ZapiszPlikEksportu(&pliki));
  const std::string plik = Czytaj(pliki[0]);
  for (const auto& [id, usun] : std::vector<std::pair<int, const char*>>{{1, "N"}, {3, "Y"}, {6, "Y"}, {7, "N"}}) {
    const std::string rekord = "\t\t\t\t<towar_id>" + std::to_string(id) + "</towar_id>\r\n";
    const size_t od = plik.find(rekord);
    ASSERT_NE(od, std::string::npos) << id;
    // Its own mark is the first after its id.
    const std::string znak = std::string("\t\t\t\t<do_usuniecia>") + usun + "</do_usuniecia>\r\n";
    // The first removal mark after the id must be the expected one, so a mark from a later record
    // cannot satisfy the check.
    EXPECT_EQ(plik.find("\t\t\t\t<do_usuniecia>", od), plik.find(znak, od)) << id;
  }
}

TEST_F(EksportNaBazie, FileBegunWithTheFirstRecordKeepsItsStampAndAnUnfinishedOneIsDeleted) {
  const std::string temp = "exp_wyk_0001_20240507123456.";
  // True when exactly one temporary file of the stamp exists.
  auto Niedokonczony = [&] { return Tymczasowe(Katalog.Path(), temp).size() == 1; };
  TQelSetOfIntegers w(100), u(100), wyl(100);
  StawkiTowarow st;
  w.Add(1);
  {
    XmlEksport x;
    x.Inicjuj(&Eksport, &Konfig, nullptr);
    // Adding products opens the writer's temporary file at once.
    x.DodajTowary(*M, w, Stany, Promocje, u, wyl, st);
    EXPECT_TRUE(Niedokonczony());
    // The clock moves on before the document is closed.
    SetNowFunction([] { return kTeraz + 61.0 / 86400; });
    ASSERT_TRUE(x.ZbudujDokument());
    TStringList pliki;
    ASSERT_TRUE(x.ZapiszPlikEksportu(&pliki));
    ASSERT_EQ(pliki.Count(), 1);
    EXPECT_EQ(pliki[0], Katalog.Path() + "/exp_wyk_0001_20240507123456.xml");
    // The transmission id keeps the stamp taken when the file was begun, not the moved clock's.
    EXPECT_NE(Czytaj(pliki[0]).find("\t<transmisja_id>20240507123456</transmisja_id>\r\n\t<wykazy>\r\n"),
              std::string::npos);
    // No temporary file remains after the move.
    EXPECT_TRUE(Tymczasowe(Katalog.Path(), temp).empty());
    DeleteFile(pliki[0]);  // sent
  }
  SetNowFunction([] { return kTeraz; });
  {
    XmlEksport x;
    x.Inicjuj(&Eksport, &Konfig, nullptr);
    // This writer is destroyed without building or saving.
    x.DodajTowary(*M, w, Stany, Promocje, u, wyl, st);
    EXPECT_TRUE(Niedokonczony());
  }
  // A run that ends before its file is whole leaves nothing to be sent.
  EXPECT_TRUE(Tymczasowe(Katalog.Path(), temp).empty());
}

}  // namespace
