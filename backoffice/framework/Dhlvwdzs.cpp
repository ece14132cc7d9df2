// Resources of the whole connection that the system-parameter module serves:
// the product buffer's loads, the network role, default and user warehouses, product photos, the lock
// over shared local files, the sales data of the VAT-change day and the
// upgrade-117 test.
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvlist.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"

namespace {

// Ids of the configuration parameters that ParametrKonfiguracji reads below.
enum : short {
  ParDomyslnyMagazyn = 28,
  ParDomyslnyMagazynDocelowyMM = 29,
  ParPrzydzialUzytkownikowDoMagazynow = 51,
  ParNrSklepu = 224,
};

// Row filters for the VAT-change query: PozDok.TypPoz and Dok.TypDok must equal these values.
const int TypPozycjiZmianyStawek = 4;
const int TypDokumentuZmianyStawek = 100;

// All warehouse ids: through a warehouse list of its own when the list's
// library is registered, else straight from the table.
void WszystkieMagazyny(TDmHLVWDWykazy* Wykazy, TQelSetOfIntegers& Ids) {
  if (HLVCzyZarejestrowany<TDmHLVListaMagazynow>()) {
    THLVCzlon<TDmHLVListaMagazynow> Lista(Wykazy, "TDmHLVListaMagazynow");
    Lista.Utworzony();
    // If the module does not derive from TDmHLVListaElementow it cannot supply ids, so error 2029
    // is thrown with the class name instead of returning an empty set.
    auto* L = dynamic_cast<TDmHLVListaElementow*>(Lista.JakoModul());
    if (!L) throw EHLVWDError(2029, "TDmHLVListaMagazynow");
    L->Odswiez();
    L->PobierzWszystkieId(&Ids);
    return;
  }
  TKMQuery Q(nullptr);
  Wykazy->BazaDanych->PowiazQuery(&Q);
  Q.SetForwardOnly(true);
  TStringList L;
  L.Add("select MagId from Magazyn order by MagId");
  Q.SetSQL(&L);
  Q.Open();
  // The guard is created after Open, so it closes the query even when reading a field or adding an
  // id throws; if Open itself throws, there is nothing to close.
  auto Sprzatanie = ScopeExit([&] { Q.Close(); });
  for (Q.First(); !Q.Eof(); Q.Next()) Ids.Add(Q.FieldByName("MagId")->GetAsInteger());
}

}  // namespace

// Clamps the configured shop number into 0..IleSklepowWSieci, and only a positive result counts as
// being in the network. With 3 shops, a value of 5 gives nrSklepu 3 and true, while -2 gives 0 and
// then false, or error 2863 when wyjatek is set. Both out parameters are written before any throw.
bool TDmHLVWDWykazy::CzySklepWSieci(int& nrSklepu, int& ileSklepow, bool wyjatek) {
  nrSklepu = ParametrKonfiguracji(ParNrSklepu, true)->GetAsInteger();
  ileSklepow = IleSklepowWSieci;
  if (nrSklepu < 0) nrSklepu = 0;
  if (nrSklepu > ileSklepow) nrSklepu = ileSklepow;
  if (nrSklepu > 0) return true;
  if (wyjatek) throw EHLVWDError(2863, "");
  return false;
}

// ileSklepow is filled in even when the result is false or an error is thrown.
bool TDmHLVWDWykazy::CzyCentralaSieci(int& ileSklepow, bool wyjatek) {
  ileSklepow = IleSklepowWSieci;
  if (CentralaSieci) return true;
  if (wyjatek) throw EHLVWDError(2862, "");
  return false;
}

// The configured default is returned as it is unless parameter 51 is non-zero and the user has
// warehouses. In that case the default is kept only if it is in the user's list, otherwise the
// list's first entry is used. For example, a default of 3 with user warehouses {5,7} gives 5.
int TDmHLVWDWykazy::GetDomyslnyMagazyn(bool docelowyMM) {
  int d = ParametrKonfiguracji(docelowyMM ? ParDomyslnyMagazynDocelowyMM : ParDomyslnyMagazyn, true)->GetAsInteger();
  if (ParametrKonfiguracji(ParPrzydzialUzytkownikowDoMagazynow, true)->GetAsInteger() == 0 ||
      BazaDanych->GetIleMagazynowUzytkownika() == 0)
    return d;
  for (int i = 0; i < BazaDanych->GetIleMagazynowUzytkownika(); ++i)
    if (BazaDanych->GetMagazynyUzytkownika(i) == d) return d;
  return BazaDanych->GetMagazynyUzytkownika(0);
}

// The full warehouse list is loaded even when magazyny is null, because it is also needed for the
// intersection. With no per-user restriction, magazyny holds every id and the result is false.
// Otherwise it holds only the user's ids that exist in the full list. For example, all {1,2,3}
// with user {2,9} gives {2} and true.
bool TDmHLVWDWykazy::PobierzMagazynyUzytkownika(TQelSetOfIntegers* magazyny) {
  TQelSetOfIntegers Wszystkie(100);
  WszystkieMagazyny(this, Wszystkie);
  if (magazyny) {
    magazyny->Clear();
    magazyny->AddSet(Wszystkie);
  }
  if (ParametrKonfiguracji(ParPrzydzialUzytkownikowDoMagazynow, true)->GetAsInteger() == 0 ||
      BazaDanych->GetIleMagazynowUzytkownika() == 0)
    return false;
  if (magazyny) {
    magazyny->Clear();
    for (int i = 0; i < BazaDanych->GetIleMagazynowUzytkownika(); ++i) {
      int Mag = BazaDanych->GetMagazynyUzytkownika(i);
      if (Wszystkie.Contains(Mag)) magazyny->Add(Mag);
    }
  }
  return true;
}

bool TDmHLVWDWykazy::PobierzKatalogZdjec(std::string* katalog) {
  // Cleared first, so a false result always leaves the caller's string empty.
  if (katalog) katalog->clear();
  std::string k = Trim(THLVBazaDanych::OdczytajKatalogZdjec(BazaDanych->GetNazwaPolaczenia()));
  if (k.empty() || !DirectoryExists(k)) return false;
  if (katalog) *katalog = k;
  return true;
}

// JPEG is one of the platform's own picture formats, so there is no format
// to register on a first failure: a picture that does not load is simply
// unreadable.
bool TDmHLVWDWykazy::WczytajZdjecie(const std::string& plik, TPicture* obraz, bool wyjatki,
                                    const std::string& katalog) {
  // A blank file name, or an unknown or missing photo directory, returns false without throwing
  // even when wyjatki is set. Only a file that is missing or fails to load can throw.
  std::string Plik = Trim(plik);
  if (Plik.empty()) return false;
  std::string Katalog = Trim(katalog);
  if (Katalog.empty() && !PobierzKatalogZdjec(&Katalog)) return false;
  std::string Sciezka = Katalog + PathDelim + Plik;
  if (!FileExists(Sciezka)) {
    if (wyjatki) throw Exception("Nie znaleziono pliku zdjęcia");
    return false;
  }
  // A null picture is checked only after the existence test, so a missing file still throws when
  // wyjatki is set.
  if (!obraz) return false;
  try {
    obraz->LoadFromFile(Sciezka);
  } catch (const std::exception&) {
    if (wyjatki) throw;
    return false;
  }
  return true;
}

bool TDmHLVWDWykazy::ZablokujLokalnePliki(bool wymagane, const std::string& operacja) {
  // With no mutex there is nothing to lock, so the call reports success.
  if (!MutexLokalnychPlikow) return true;
  // The timeout is in milliseconds: 10 s when the lock is required, 1 s otherwise. An abandoned
  // mutex is still owned after the wait, so it counts as acquired.
  TWaitResult Wynik = MutexLokalnychPlikow->Acquire(wymagane ? 10000 : 1000);
  if (Wynik == wrSignaled || Wynik == wrAbandoned) return true;
  if (wymagane) throw EHLVWDError(2929, operacja);
  return false;
}

void TDmHLVWDWykazy::OdblokujLokalnePliki() {
  if (MutexLokalnychPlikow) MutexLokalnychPlikow->Release();
}

// Returns false when no change date is set (a value under 0.1) or when data is set and is on or
// after the change. A data value under 0.1 is always looked up. Dzien drops the time so it can
// match D.Data.
bool TDmHLVWDWykazy::PobierzDaneSprzedZmianyStawekVat(int towId, int magId, TDateTime data, short* stawka,
                                                      long double* cenaZak, long double* cenaDet) {
  TDateTime Zmiana = ParametrDataZmianyStawekVAT->GetAsDateTime();
  if (Zmiana < 0.1) return false;
  if (data >= 0.1 && TdtTools(data).DateCompare(Zmiana) >= 0) return false;
  TDateTime Dzien = TdtTools(Zmiana).Date();
  // The query object is created on first use and kept in ZapytanieZmianyStawekVat, so it is closed
  // and rebound on every call.
  if (!ZapytanieZmianyStawekVat) ZapytanieZmianyStawekVat = new TKMQuery(nullptr);
  TKMQuery* Q = ZapytanieZmianyStawekVat;
  Q->Close();
  BazaDanych->PowiazQuery(Q);
  Q->SetForwardOnly(true);
  TStringList L;
  L.Add(std::string("select D.MagId, PD.Stawka, PD.CenaPoRab as CenaZak, PD.CenaDet\r\n") +
        "from PozDok PD, Dok D\r\n" + "where PD.DokId = D.DokId\r\n" + "and   PD.TowId = " + IntToStr(towId) + "\r\n" +
        "and   PD.TypPoz = " + IntToStr(TypPozycjiZmianyStawek) + "\r\n" +
        "and   D.Data = " + TdtTools(Dzien).ToDBField(fmtSQLAnyDate) + "\r\n" + "and   D.Aktywny <> 0\r\n" +
        "and   D.TypDok = " + IntToStr(TypDokumentuZmianyStawek) + "\r\n" +
        "order by D.Data asc, D.KolejnyWDniu asc");
  Q->SetSQL(&L);
  bool Jest = false;
  {
    auto Sprzatanie = ScopeExit([&] { Q->Close(); });
    Q->Open();
    for (Q->First(); !Q->Eof(); Q->Next()) {
      // With magId < 0, the first row is taken. Otherwise the first row fills the outputs as a
      // fallback, and the first row whose MagId matches overwrites them and ends the scan. For
      // rows with MagId 2 then 5 and magId 5, the values from row 5 win. With magId 9, the values
      // from row 2 stay, and the result is still true.
      bool Pasuje = magId >= 0 && Q->FieldByName("MagId")->GetAsInteger() == magId;
      if (!Jest || Pasuje) {
        if (stawka) *stawka = StawkaVatZPola(Q->FieldByName("Stawka"));
        if (cenaZak) *cenaZak = CenaZPola(Q->FieldByName("CenaZak"));
        if (cenaDet) *cenaDet = CenaZPola(Q->FieldByName("CenaDet"));
      }
      Jest = true;
      if (magId < 0 || Pasuje) break;
    }
  }
  return Jest;
}

bool TDmHLVWDWykazy::CzyUpgrade117() { return BazaDanych->CzyUpgradeWykryty(117); }

namespace {

// Runs a load of the buffer directly, or on the progress window's worker
// under the title, the load's texts on line 2 and its percent on the bar.
void LadujBufor(TDmHLVWDWykazy* W, bool zPostepem, const char* tytul,
                const std::function<void(const THLVPostepBuforaTowarow&)>& laduj) {
  // Without progress, the load gets a callback that does nothing.
  if (!zPostepem) {
    laduj([](int, const std::string&) {});
    return;
  }
  // A user cancel in the window, or a false result from WykonajZPostepem, ends in Abort, the
  // silent abort exception, so the caller never continues as if the load had finished.
  if (!WykonajZPostepem(W, true, nullptr, [&](TFmHLVProgress* Okno) {
        UstawProgressTekst1(Okno, tytul);
        laduj([Okno](int Procent, const std::string& Tekst) {
          UstawProgressTekst2(Okno, Tekst);
          UstawProgress(Okno, Procent);
          if (CzyPrzerwac(Okno)) Abort();
        });
      }))
    Abort();
}

}  // namespace

void TDmHLVWDWykazy::WczytajBuforTowarow(bool zPostepem, uint8_t sortowanie) {
  THLVLadowanieBuforaTowarow& Ladowanie = HLVUsluga<THLVLadowanieBuforaTowarow>();
  // Stored before loading, and the lambda reads this field rather than the argument, so
  // SortowanieBuforaTowarow keeps the order of the last full load.
  SortowanieBuforaTowarow = sortowanie;
  LadujBufor(this, zPostepem, "Ładowanie bufora towarów", [this, &Ladowanie](const THLVPostepBuforaTowarow& P) {
    Ladowanie.WczytajWszystko(this, SortowanieBuforaTowarow, P);
  });
}

void TDmHLVWDWykazy::OdswiezBuforTowarow(bool zPostepem) {
  THLVLadowanieBuforaTowarow& Ladowanie = HLVUsluga<THLVLadowanieBuforaTowarow>();
  LadujBufor(this, zPostepem, "Odświeżanie bufora towarów",
             [this, &Ladowanie](const THLVPostepBuforaTowarow& P) { Ladowanie.WczytajZmiany(this, P); });
}
