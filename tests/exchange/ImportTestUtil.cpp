/*
 * Builds the order import's test world on the dictionary database: it registers the document
 * layer, loads the products, adds warehouses 1 and 2, makes import and archive folders inside a
 * temporary directory and points the configuration K at them. Each importer a test makes reads K
 * as it stands at that moment and logs through a lambda into Log, so settings go into K before
 * Importer() is called and Log is read after the run. The machine clock the import sees is
 * replaced by one built from Start and Minuty, so a test moves time by changing those fields. The
 * free functions read fixtures and build order XML as raw bytes.
 */
#include "tests/exchange/ImportTestUtil.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "platform/rtl/DateTime.h"

namespace hlvtest {

SwiatImportu::SwiatImportu() {
  HLVZarejestrujDokumenty();
  WczytajTowary();
  W.Sql->Exec("insert into Magazyn (MagId, Nazwa) values (1, 'M1'), (2, 'M2')");
  KatImportu = Katalogi.Path() + "/import";
  KatArchiwum = Katalogi.Path() + "/archiwum";
  std::filesystem::create_directories(KatImportu);
  std::filesystem::create_directories(KatArchiwum);
  K.KatImportu = KatImportu;
  K.KatArchiwum = KatArchiwum;
  K.NrSklepuFirmy = 1;
  K.NrSeryjnyBazy = "SKLEP-1";
  K.PolskieZnaki = kpzWindows;
  // The lambda reads Start and Minuty at each call, not at construction, so later changes reach
  // every run; Minuty 0 gives 3600000 and Minuty 30 gives 3600000 + 30 × 60000 = 5400000.
  SetBootTimeFunction([this] { return TBootTime{Start, static_cast<uint64_t>(3600000 + Minuty * 60000)}; });
}

// The installed lambda captures this, so it is cleared before the world goes away.
SwiatImportu::~SwiatImportu() { SetBootTimeFunction(nullptr); }

TZdarzenieLogu SwiatImportu::Loguj() {
  // The integer passed with each line is ignored; the text is in Log before PoWpisie runs, so a
  // hook can already find its own line there.
  return [this](const std::string& Tekst, int) {
    Log.push_back(Tekst);
    if (PoWpisie) PoWpisie(Tekst);
  };
}

std::unique_ptr<SklIntImporter> SwiatImportu::Importer() {
  // Each call builds a fresh importer over the current K, so settings changed after an earlier
  // call still reach the next run.
  auto I = std::make_unique<SklIntImporter>(M.get(), &K, Loguj());
  I->ZnacznikDostawy = "dane_dostawy";
  I->ZnacznikFaktury = "dane_faktury_vat";
  return I;
}

bool SwiatImportu::ImportujStojace() {
  // The first run's result is dropped; only the clock moves, by MinutyUszkodzonego minutes, before
  // the second run, whose result is returned.
  Importer()->WykonajImport();
  Minuty += MinutyUszkodzonego;
  return Importer()->WykonajImport();
}

void SwiatImportu::Zapisz(const std::string& Nazwa, const std::string& Bajty) {
  const std::string Sciezka = KatImportu + "/" + Nazwa;
  {
    // The inner scope closes the stream before the time is set, so the final flush cannot move the
    // modification time back to now; binary mode keeps \r\n as written.
    std::ofstream F(Sciezka, std::ios::binary);
    F << Bajty;
  }
  // Written whole an hour before the run; a file still being written is the
  // tests' own case.
  std::filesystem::last_write_time(Sciezka, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

std::string SwiatImportu::Odczytaj(const std::string& Nazwa) const {
  // A missing file gives an empty string, since the failed stream yields an empty range.
  std::ifstream F(KatImportu + "/" + Nazwa, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(F), {});
}

bool SwiatImportu::Przejety(const std::string& Nazwa) const {
  // The subfolder and prefix are fixed, so only a name taken under that exact path is found.
  return std::filesystem::exists(KatImportu + "/.Hlv2www_ftp_imp_dok_0001/hlv2www_L1_" + Nazwa);
}

bool SwiatImportu::Jest(const std::string& Nazwa) const { return std::filesystem::exists(KatImportu + "/" + Nazwa); }

std::vector<std::string> SwiatImportu::Pliki() const {
  std::vector<std::string> N;
  // Subfolders are listed as well as files, and the names sort by byte value.
  for (const auto& E : std::filesystem::directory_iterator(KatImportu)) N.push_back(E.path().filename().string());
  std::sort(N.begin(), N.end());
  return N;
}

bool SwiatImportu::Zalogowano(const std::string& Fragment) const {
  // True when any logged line contains the fragment anywhere, not only at its start.
  return std::any_of(Log.begin(), Log.end(), [&](const std::string& L) { return L.find(Fragment) != std::string::npos; });
}

void UstawFtp(SkIntHLVKonfig& K, const FtpServer& Ftp, const std::string& Folder) {
  K.HostFTP = Ftp.Host;
  K.PortFTP = Ftp.Port;
  K.UserFTP = Ftp.User;
  K.HasloFTP = Ftp.Password;
  K.TrybPasywnyFTP = true;
  K.FolderFTP = Folder;
}

std::string Fixture(const std::string& Nazwa) {
  // A missing or unreadable fixture throws with its name instead of returning an empty string.
  std::ifstream F(std::string(HLV_FIXTURES_DIR) + "/exchange/import/" + Nazwa, std::ios::binary);
  if (!F) throw std::runtime_error(Nazwa + " missing");
  std::stringstream S;
  S << F.rdbuf();
  return S.str();
}

std::string Zamowienie(const std::string& DokId, const std::string& Kod, const std::vector<std::string>& Linie,
                       const std::string& Extra) {
  // The shop serial SKLEP-1 matches K.NrSeryjnyBazy set by the world; the customer's name and kod
  // both carry Kod, and Extra lands after nowy_kontrahent and before the lines.
  std::string Z = "<dokument_zamowienia><dok_id>" + DokId + "</dok_id><numer_dokumentu>WWW/" + DokId +
                  "</numer_dokumentu><nr_seryjny_sklepu>SKLEP-1</nr_seryjny_sklepu>"
                  "<data_zamowienia>2026-05-07</data_zamowienia><data_realizacji_zamowienia>2026-05-08"
                  "</data_realizacji_zamowienia><magazyn_id>1</magazyn_id><uzytkownik_id>1</uzytkownik_id>"
                  "<poziom_cen>1</poziom_cen><platnosc_id>0</platnosc_id><dokument_finansowy>Paragon"
                  "</dokument_finansowy><czy_nowy_kontrahent>Y</czy_nowy_kontrahent><nowy_kontrahent>"
                  "<czy_odbiorca>Y</czy_odbiorca><czy_kontakt_staly>Y</czy_kontakt_staly><nazwa>Klient " + Kod +
                  "</nazwa><ulica>Polna 1</ulica><kod_pocztowy>00-001</kod_pocztowy><miejscowosc>Warszawa"
                  "</miejscowosc><kod>" + Kod + "</kod></nowy_kontrahent>" + Extra + "<pozycje_zamowienia>";
  for (const std::string& L : Linie) {
    // Each line splits at its first two colons: "3:1:2.99" gives towar_id 3, ilosc 1 and
    // cena_po_rabacie 2.99.
    const size_t A = L.find(':'), B = L.find(':', A + 1);
    Z += "<pozycja_zamowienia><towar_id>" + L.substr(0, A) + "</towar_id><ilosc>" + L.substr(A + 1, B - A - 1) +
         "</ilosc><cena_po_rabacie>" + L.substr(B + 1) + "</cena_po_rabacie></pozycja_zamowienia>";
  }
  return Z + "</pozycje_zamowienia></dokument_zamowienia>\r\n";
}

std::string PlikZamowien(const std::string& Zamowienia, const std::string& TransmisjaId) {
  std::string P = "<dane>\r\n";
  // An empty TransmisjaId leaves the tag out entirely.
  if (!TransmisjaId.empty()) P += "<transmisja_id>" + TransmisjaId + "</transmisja_id>\r\n";
  return P + "<dokumenty_zamowien>\r\n" + Zamowienia + "</dokumenty_zamowien>\r\n</dane>\r\n";
}

}  // namespace hlvtest
