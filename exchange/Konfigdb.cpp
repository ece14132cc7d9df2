// SkIntHLVKonfig in the back office's Konfig table: the settings in group
// "SklepInternetowy", the two change times in groups of their own.
#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "exchange/Konfig.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char* const GrupaUstawien = "SklepInternetowy";
const char* const GrupaKontrahentow = "SklepInternetowy_Kontrahnet";
const char* const GrupaTowarow = "SklepInternetowy_Towar";
const char* const KluczKontrahentow = "DataCzasOstatniejZmianyKontr";
const char* const KluczTowarow = "DataCzasOstatniejZmianyTow";
const char* const KluczStanuGranicy = "StanGranicy";
// The Konfig value column holds at most this many characters of an id list.
constexpr size_t DlugoscKawalka = 255;

class TUstawienia {
public:
  explicit TUstawienia(TMConfig* k) : K(k) {}

  const std::string* Tekst(const std::string& nazwa) const {
    TMCfgParam* p = K->FindParam(nazwa);
    return p ? &p->Value() : nullptr;
  }
  void Czytaj(const std::string& nazwa, std::string& pole) const {
    if (auto t = Tekst(nazwa)) pole = *t;
  }
  template <typename T>
  void Czytaj(const std::string& nazwa, T& pole, int awaryjna) const {
    if (auto t = Tekst(nazwa)) pole = static_cast<T>(StrToIntDef(*t, awaryjna));
  }
  // True only for a stored 1.
  void FlagaJeden(const std::string& nazwa, bool& pole, int awaryjna = 0) const {
    if (auto t = Tekst(nazwa)) pole = StrToIntDef(*t, awaryjna) == 1;
  }
  // True for any number but 0.
  void FlagaNieZero(const std::string& nazwa, bool& pole) const {
    if (auto t = Tekst(nazwa)) pole = StrToIntDef(*t, 0) != 0;
  }

private:
  TMConfig* K;
};

class TZapis {
public:
  explicit TZapis(TMConfig* k) : K(k) {}
  void operator()(const std::string& nazwa, const std::string& wartosc) {
    TMCfgParam* p = K->Params()->Add();
    p->SetName(nazwa);
    p->SetValue(wartosc);
  }
  void operator()(const std::string& nazwa, int32_t wartosc) { (*this)(nazwa, IntToStr(wartosc)); }
  void operator()(const std::string& nazwa, bool wartosc) { (*this)(nazwa, std::string(wartosc ? "1" : "0")); }
  void operator()(const std::string& nazwa, uint8_t wartosc) { (*this)(nazwa, IntToStr(wartosc)); }

private:
  TMConfig* K;
};

std::string ListaIdentyfikatorow(TQelSetOfIntegers& zbior) {
  std::string lista;
  for (int i = 0; i < zbior.GetCount(); ++i) {
    if (i) lista += ';';
    lista += IntToStr(zbior.GetValues(i));
  }
  return lista;
}

void ZapiszKawalki(TZapis& zapis, const std::string& nazwa, TQelSetOfIntegers& zbior) {
  const std::string lista = ListaIdentyfikatorow(zbior);
  for (size_t k = 0; k * DlugoscKawalka < lista.size(); ++k)
    zapis(nazwa + "_" + IntToStr(static_cast<int>(k)), lista.substr(k * DlugoscKawalka, DlugoscKawalka));
}

// A cut may fall inside a number: the pieces are joined before the split.
std::string CzytajKawalki(const TUstawienia& u, const std::string& nazwa) {
  std::string lista;
  for (int k = 0;; ++k) {
    const std::string* t = u.Tekst(nazwa + "_" + IntToStr(k));
    if (!t) break;
    lista += *t;
  }
  return lista;
}

void DodajIdentyfikatory(const std::string& lista, TQelSetOfIntegers& zbior) {
  size_t poczatek = 0;
  while (poczatek < lista.size()) {
    size_t koniec = lista.find(';', poczatek);
    if (koniec == std::string::npos) koniec = lista.size();
    const int id = StrToIntDef(Trim(lista.substr(poczatek, koniec - poczatek)), -1);
    if (id >= 0) zbior.Add(id);
    poczatek = koniec + 1;
  }
}

bool Polaczony(TDmHLVWDWykazy* wykazy) {
  return wykazy && wykazy->BazaDanych && wykazy->BazaDanych->GetPolaczenieAktywne();
}

// The bound and the state its read left are one record: stored together,
// read together.
void CzytajCzas(THLVBazaDanych* baza, TMConfig* k, const char* grupa, const char* klucz, TDateTime& ostatni,
                TDateTime& doZapisu, std::string& stan, std::string& stanDoZapisu) {
  baza->WczytajKonfiguracje(k, grupa);
  TMCfgParam* p = k->FindParam(klucz);
  if (!p) return;
  TdtTools czas;
  try {
    czas.FromString(p->Value(), fmtDateTimeCompressed);
  } catch (const std::exception&) {
    return;
  }
  ostatni = doZapisu = czas.Value();
  TMCfgParam* s = k->FindParam(KluczStanuGranicy);
  stan = stanDoZapisu = s && s->Tag == 0 ? s->Value() : std::string();
}

void ZapiszCzas(TDmHLVWDWykazy* wykazy, const char* grupa, const char* klucz, TDateTime doZapisu, TDateTime& ostatni,
                const std::string& stanDoZapisu, std::string& stan) {
  if (!Polaczony(wykazy)) return;
  auto k = std::make_unique<TMConfig>();
  TZapis z(k.get());
  z(klucz, TdtTools(doZapisu).ToString(fmtDateTimeCompressed));
  z(KluczStanuGranicy, stanDoZapisu);
  wykazy->BazaDanych->ZapiszKonfiguracje(k.get(), grupa);
  ostatni = doZapisu;
  stan = stanDoZapisu;
}

}  // namespace

void SkIntHLVKonfig::Wczytaj(TDmHLVWDWykazy* wykazy) {
  UstawDomyslne();
  try {
    auto kontrahent = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(wykazy);
    kontrahent->WypelnijDanymiFirmy(-1);
    NrSklepuFirmy = kontrahent->PobierzNrSklepu();
  } catch (const std::exception&) {
    // Without the own firm's data the file names carry the "no shop" number.
    NrSklepuFirmy = -1;
  }

  THLVBazaDanych* baza = wykazy->BazaDanych;
  NrSeryjnyBazy = baza->NrSeryjny();
  auto k = std::make_unique<TMConfig>();
  baza->WczytajKonfiguracje(k.get(), GrupaUstawien);
  if (k->Params()->Count() > 0) {
    const TUstawienia u(k.get());
    u.Czytaj("KatImportu", KatImportu);
    u.Czytaj("KatExportu", KatExportu);
    u.Czytaj("KatArchiwum", KatArchiwum);
    u.Czytaj("KatStanow", KatStanow);
    u.Czytaj("CoIle", CoIle, 30);
    u.FlagaJeden("Rozlaczaj", Rozlaczaj);
    u.FlagaJeden("WykonujImport", WykonujImport);
    u.FlagaJeden("EksportTowarow", EksportTowarow);
    u.FlagaJeden("EkspTowTylkoAktywne", EkspTowTylkoAktywne);
    u.FlagaJeden("EksportKontrahentow", EksportKontrahentow);
    u.FlagaJeden("EkspKontrTylkoAktywne", EkspKontrTylkoAktywne);
    u.FlagaJeden("EkspCenyNetto", EkspCenyNetto, 1);
    u.FlagaJeden("EkspCeny2Miejsca", EkspCeny2Miejsca, 1);
    u.FlagaJeden("OdwiedzStrone", OdwiedzStrone);
    u.FlagaJeden("WysylacDodKat", WysylacDodKat);
    u.FlagaJeden("ZipEksport", ZipEksport);
    u.FlagaJeden("ZipImport", ZipImport);
    u.FlagaNieZero("WyslijNaFTP", WyslijNaFTP);
    u.FlagaNieZero("TrybPasywnyFTP", TrybPasywnyFTP);
    u.FlagaNieZero("KopiaDoArchiwum", KopiaDoArchiwum);
    u.FlagaNieZero("UsunPlikiPoEksporcie", UsunPlikiPoEksporcie);
    u.FlagaNieZero("WysylacOdbiorcy", WysylacOdbiorcy);
    u.FlagaNieZero("WysylacStali", WysylacStali);
    u.FlagaNieZero("WysylacProducenci", WysylacProducenci);
    u.FlagaNieZero("WysylacDostawcy", WysylacDostawcy);
    u.FlagaNieZero("WysylacSklepy", WysylacSklepy);
    u.FlagaNieZero("WysylacPozostali", WysylacPozostali);
    u.FlagaNieZero("EkspPromocjeZawsze", EkspPromocjeZawsze);
    u.Czytaj("CoIleImport", CoIleImport, 10);
    u.Czytaj("CoIleEksport", CoIleEksport, 10);
    u.Czytaj("CoIleSprawdzWykazy", CoIleSprawdzWykazy, 5);
    uint8_t kod = PolskieZnaki;
    u.Czytaj("PolskieZnaki", kod, 1);
    PolskieZnaki = static_cast<KodPolskichZnakow>(kod);
    u.Czytaj("KatalogPSCP", KatalogPSCP);
    u.Czytaj("FolderFTP", FolderFTP);
    u.Czytaj("HasloFTP", HasloFTP);
    u.Czytaj("UserFTP", UserFTP);
    u.Czytaj("HostFTP", HostFTP);
    u.Czytaj("PortFTP", PortFTP, 21);
    u.Czytaj("DodKat", DodKat);
    u.Czytaj("ZipDir", ZipDir);
    u.Czytaj("LimitEksp", LimitEksp, -1);
    u.Czytaj("LimitPotw", LimitPotw, -1);
    u.Czytaj("LimitImp", LimitImp, -1);
    u.Czytaj("LimitImpErr", LimitImpErr, -1);
    u.Czytaj("FiltrGrupaId", FiltrGrupaId, -1);
    u.Czytaj("FiltrGrupaNazwa", FiltrGrupaNazwa);
    u.Czytaj("Strona", Strona);
    u.Czytaj("RezerwacjaStanuZamOdb", RezerwacjaStanuZamOdb, 0);

    if (auto t = u.Tekst("SeparatorD"); t && !t->empty() && ((*t)[0] == '.' || (*t)[0] == ','))
      SeparatorD = (*t)[0];
    if (auto t = u.Tekst("DodKatFtp"))
      DodKatFtp = *t;
    else if (!FolderFTP.empty())
      DodKatFtp = FolderFTP;
    if (RezerwacjaStanuZamOdb < 0 || RezerwacjaStanuZamOdb > 2) RezerwacjaStanuZamOdb = 0;

    Kategorie.Clear();
    if (auto t = u.Tekst("Kategorie"))
      DodajIdentyfikatory(*t, Kategorie);
    else
      DodajIdentyfikatory(CzytajKawalki(u, "Kategorie"), Kategorie);
    Asortymenty.Clear();
    DodajIdentyfikatory(CzytajKawalki(u, "Asortymenty"), Asortymenty);

    u.Czytaj("RodzajWysylanychT", RodzajWysylanychT, 0);
    u.Czytaj("RodzWysPotw", RodzWysPotw, 0);
  }

  WczytajDatyZmian(wykazy);
}

void SkIntHLVKonfig::WczytajDatyZmian(TDmHLVWDWykazy* wykazy) {
  THLVBazaDanych* baza = wykazy->BazaDanych;
  auto k = std::make_unique<TMConfig>();
  CzytajCzas(baza, k.get(), GrupaKontrahentow, KluczKontrahentow, DataCzasOstatniejZmianyKontr,
             DataCzasZmianyKontrDoZapisu, StanGranicyKontr, StanGranicyKontrDoZapisu);
  CzytajCzas(baza, k.get(), GrupaTowarow, KluczTowarow, DataCzasOstatniejZmianyTow, DataCzasZmianyTowDoZapisu,
             StanGranicyTow, StanGranicyTowDoZapisu);
}

void SkIntHLVKonfig::Zapisz(TDmHLVWDWykazy* wykazy) {
  if (!Polaczony(wykazy)) return;
  auto k = std::make_unique<TMConfig>();
  TZapis z(k.get());
  z("KatExportu", KatExportu);
  z("KatArchiwum", KatArchiwum);
  z("KatStanow", KatStanow);
  z("NazwaPolacznia", NazwaPolacznia);
  z("Uzytkownik", Uzytkownik);
  z("KatImportu", KatImportu);
  z("CoIle", CoIle);
  z("Rozlaczaj", Rozlaczaj);
  z("WykonujImport", WykonujImport);
  z("EksportTowarow", EksportTowarow);
  z("EkspTowTylkoAktywne", EkspTowTylkoAktywne);
  z("EksportKontrahentow", EksportKontrahentow);
  z("EkspKontrTylkoAktywne", EkspKontrTylkoAktywne);
  z("CoIleImport", CoIleImport);
  z("CoIleEksport", CoIleEksport);
  z("PolskieZnaki", static_cast<int32_t>(PolskieZnaki));
  z("SeparatorD", std::string(1, SeparatorD));
  z("CoIleSprawdzWykazy", CoIleSprawdzWykazy);
  z("KatalogPSCP", KatalogPSCP);
  z("FolderFTP", FolderFTP);
  z("HasloFTP", HasloFTP);
  z("UserFTP", UserFTP);
  z("HostFTP", HostFTP);
  z("PortFTP", PortFTP);
  z("WyslijNaFTP", WyslijNaFTP);
  z("TrybPasywnyFTP", TrybPasywnyFTP);
  z("KopiaDoArchiwum", KopiaDoArchiwum);
  z("UsunPlikiPoEksporcie", UsunPlikiPoEksporcie);
  z("WysylacOdbiorcy", WysylacOdbiorcy);
  z("WysylacStali", WysylacStali);
  z("WysylacProducenci", WysylacProducenci);
  z("WysylacDostawcy", WysylacDostawcy);
  z("WysylacSklepy", WysylacSklepy);
  z("WysylacPozostali", WysylacPozostali);
  z("EkspCenyNetto", EkspCenyNetto);
  z("EkspCeny2Miejsca", EkspCeny2Miejsca);
  z("EkspPromocjeZawsze", EkspPromocjeZawsze);
  z("FiltrGrupaId", FiltrGrupaId);
  z("FiltrGrupaNazwa", FiltrGrupaNazwa);
  z("OdwiedzStrone", OdwiedzStrone);
  z("Strona", Strona);
  z("WysylacDodKat", WysylacDodKat);
  z("DodKat", DodKat);
  z("DodKatFtp", DodKatFtp);
  z("ZipDir", ZipDir);
  z("ZipEksport", ZipEksport);
  z("ZipImport", ZipImport);
  z("LimitEksp", LimitEksp);
  z("LimitPotw", LimitPotw);
  z("LimitImp", LimitImp);
  z("LimitImpErr", LimitImpErr);
  z("RezerwacjaStanuZamOdb", RezerwacjaStanuZamOdb);
  ZapiszKawalki(z, "Kategorie", Kategorie);
  ZapiszKawalki(z, "Asortymenty", Asortymenty);
  z("RodzajWysylanychT", RodzajWysylanychT);
  z("RodzWysPotw", RodzWysPotw);
  wykazy->BazaDanych->ZapiszKonfiguracje(k.get(), GrupaUstawien);
}

void SkIntHLVKonfig::ZapiszDateZmianyKontrahentow(TDmHLVWDWykazy* wykazy) {
  ZapiszCzas(wykazy, GrupaKontrahentow, KluczKontrahentow, DataCzasZmianyKontrDoZapisu, DataCzasOstatniejZmianyKontr,
             StanGranicyKontrDoZapisu, StanGranicyKontr);
}

void SkIntHLVKonfig::ZapiszDateZmianyTowarow(TDmHLVWDWykazy* wykazy) {
  ZapiszCzas(wykazy, GrupaTowarow, KluczTowarow, DataCzasZmianyTowDoZapisu, DataCzasOstatniejZmianyTow,
             StanGranicyTowDoZapisu, StanGranicyTow);
}
