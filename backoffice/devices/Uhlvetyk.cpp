/*
 * Routes label printing for five uses to a set of label printers that THLVEtykiety owns. Each use
 * names its printer by server; ZnajdzDrukarke turns that name into an index in the printer list.
 * WybierzDrukarke then runs the before-print dialog, which may change the printer and the count,
 * and keeps the count within 1..999. A single label is queued on the chosen printer, given the
 * document data and printed at once. A series takes three calls with the same printer index:
 * WybierzDrukarkeSerii, then DodajDoSerii any number of times, then DrukujSerie.
 */
#include "backoffice/devices/Uhlvetyk.h"

#include <algorithm>

#include "backoffice/devices/Dhlvetyk.h"
#include "backoffice/devices/Fhlvpwet.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

// Works on a copy of Serwer because ZnajdzDrukarke rewrites its argument to the trimmed name, or
// to empty when nothing matches. The use's own Serwer is left as it was set. The result is -1 when
// no printer serves the server.
int THLVUzycieDrukarkiEtykiet::IndeksDrukarki(THLVEtykiety* etykiety) const {
  std::string S = Serwer;
  return etykiety->ZnajdzDrukarke(S);
}

// Each of the five uses starts with both flags off. Printers are not created here; each one joins
// later through DodajDrukarke.
THLVEtykiety::THLVEtykiety(TDmHLVWDWykazy* wykazy)
    : Wykazy(wykazy),
      EtykietaNaZadanie1(std::make_unique<THLVUzycieDrukarkiEtykiet>()),
      EtykietaNaZadanie2(std::make_unique<THLVUzycieDrukarkiEtykiet>()),
      SeriaEtykiet(std::make_unique<THLVUzycieDrukarkiEtykiet>()),
      EtykietaGdyNowyTowar(std::make_unique<THLVUzycieDrukarkiEtykiet>()),
      EtykietaGdyZmianaCeny(std::make_unique<THLVUzycieDrukarkiEtykiet>()) {}

// Every delete must shrink Drukarki through that printer's call to UsunDrukarke. If it did not,
// back() would return the same pointer again on the next pass.
THLVEtykiety::~THLVEtykiety() {
  EtykietaNaZadanie1.reset();
  EtykietaNaZadanie2.reset();
  SeriaEtykiet.reset();
  EtykietaGdyNowyTowar.reset();
  EtykietaGdyZmianaCeny.reset();
  // Each printer takes itself out of the list as it goes.
  while (!Drukarki.empty()) delete Drukarki.back();
}

// The new printer stays owned by the smart pointer until push_back succeeds, so a failed insertion
// frees it. After that, the set owns it through the raw pointer in Drukarki, and the destructor
// deletes it.
TDmHLVDrukarkaEtykiet* THLVEtykiety::DodajDrukarke() {
  auto D = TDmHLVWDBase::Utworz<TDmHLVDrukarkaEtykiet>(this);
  Drukarki.push_back(D.get());
  return D.release();
}

// Removes every copy of the pointer without deleting the printer. A pointer that is not in the
// list leaves the list unchanged.
void THLVEtykiety::UsunDrukarke(TDmHLVDrukarkaEtykiet* drukarka) {
  Drukarki.erase(std::remove(Drukarki.begin(), Drukarki.end(), drukarka), Drukarki.end());
}

// An index out of range, including the -1 that ZnajdzDrukarke gives, yields nullptr. DodajDoSerii
// and DrukujSerie take nullptr as nothing to do.
TDmHLVDrukarkaEtykiet* THLVEtykiety::Drukarka(int nr) const {
  return nr >= 0 && nr < LiczbaDrukarek() ? Drukarki[nr] : nullptr;
}

// Rows follow list order, so row i of lista is printer index i. That is the number Drukarka and
// the series calls take.
void THLVEtykiety::WypelnijListeDrukarek(TStrings* lista) const {
  lista->Clear();
  for (TDmHLVDrukarkaEtykiet* D : Drukarki) lista->Add(D->NazwaDrukarki);
}

// The comparison ignores case and surrounding spaces. For example, " lab1 " matches a printer
// whose Serwer is "Lab1 ", and serwer becomes "Lab1". When two printers match, the lower index
// wins.
int THLVEtykiety::ZnajdzDrukarke(std::string& serwer) const {
  const std::string Szukany = UpperCase(Trim(serwer));
  for (int I = 0; I < LiczbaDrukarek(); ++I)
    if (UpperCase(Trim(Drukarki[I]->Serwer)) == Szukany) {
      serwer = Trim(Drukarki[I]->Serwer);
      return I;
    }
  serwer.clear();
  return -1;
}

// Sets the count before the dialog. A use that does not ask for a count always gets 1. A use that
// asks, called with ilosc <= 0, starts from OstatniaIlosc, and the count confirmed in the dialog
// is then remembered. For example, with ilosc 0 and OstatniaIlosc 5 the dialog offers 5; if the
// user enters 2000, it is clamped to 999 and stored.
bool THLVEtykiety::WybierzDrukarke(THLVUzycieDrukarkiEtykiet* uzycie, int& drukarka, int& ilosc,
                                   bool& iloscZPozycji, bool pokazIloscZPozycji) {
  drukarka = uzycie->IndeksDrukarki(this);
  bool Zapamietaj = false;
  if (!uzycie->PytacOIlosc) {
    ilosc = 1;
  } else if (ilosc <= 0) {
    ilosc = OstatniaIlosc;
    Zapamietaj = true;
  }
  // Clamps the count so the dialog opens with a value in range; a caller passing 1500 sees 999.
  ilosc = std::clamp(ilosc, 1, 999);
  // The dialog is told whether this use is the series use, by comparing addresses with
  // SeriaEtykiet. A false return from the dialog abandons printing.
  if (!PokazPrzedWydrukiemEtykiet(this, drukarka, ilosc, uzycie->MoznaZmienic, uzycie->PytacOIlosc,
                                  uzycie == SeriaEtykiet.get(), iloscZPozycji, pokazIloscZPozycji))
    return false;
  // The dialog may leave any index, including -1, so the index is checked against the current
  // list. This lets callers index Drukarki directly.
  if (drukarka < 0 || drukarka >= LiczbaDrukarek()) return false;
  // Clamps again because the dialog may have changed the count.
  ilosc = std::clamp(ilosc, 1, 999);
  // Remembers the count only when it came from OstatniaIlosc, so an explicit count from a caller
  // never replaces the remembered one.
  if (Zapamietaj) OstatniaIlosc = ilosc;
  return true;
}

// Used for single labels. The dialog is not offered the count-from-positions choice, and its flag
// is thrown away.
bool THLVEtykiety::WybierzDrukarkeUzycia(THLVUzycieDrukarkiEtykiet* uzycie, int& drukarka, int& ilosc) {
  bool IloscZPozycji = false;
  return WybierzDrukarke(uzycie, drukarka, ilosc, IloscZPozycji, false);
}

// Queues one entry for a product object, with id -1, and uses the set's own Dokument and
// NrFaktury. All four price flags follow saCeny. poziomCen is narrowed to uint8_t, so only values
// 0..255 pass unchanged.
void THLVEtykiety::DrukujTowar(THLVUzycieDrukarkiEtykiet* uzycie, TDmHLVTowar* towar, int ilosc,
                               const std::string& kod, long double ileWKodzie, int poziomCen, bool saCeny,
                               long double cenaDet, long double cenaHurt, long double cenaDod, long double cenaNoc) {
  int Nr = -1;
  // On a failed selection nothing is queued or printed. Past this line, Nr is a valid index.
  if (!WybierzDrukarkeUzycia(uzycie, Nr, ilosc)) return;
  TDmHLVDrukarkaEtykiet* D = Drukarki[Nr];
  D->DodajDoKolejki(false, towar, -1, ilosc, Dokument, 0, 0, "", "", "", kod, ileWKodzie,
                    static_cast<uint8_t>(poziomCen), 0, false, cenaDet, saCeny, cenaHurt, saCeny, cenaDod, saCeny,
                    cenaNoc, saCeny);
  D->UstawDaneDokumentu(Dokument, NrFaktury);
  D->Drukuj(false);
}

// Queues by product id instead of by object, with only the cenaEw and cenaDet prices. The other
// prices are zero with their flags off.
void THLVEtykiety::DrukujWgId(THLVUzycieDrukarkiEtykiet* uzycie, bool doIlosci, int towId, bool jestCenaEw,
                              long double cenaEw, long double cenaDet, bool jestCenaDet, int ilosc,
                              TDmHLVDokument* dokument, const std::string& nrFaktury, TDateTime terminWazn,
                              long double iloscTowaru, const std::string& opis1, const std::string& opis2,
                              const std::string& opis3) {
  int Nr = -1;
  if (!WybierzDrukarkeUzycia(uzycie, Nr, ilosc)) return;
  std::string NrFakt = nrFaktury;
  // A null document falls back to the set's Dokument together with the set's NrFaktury; the
  // nrFaktury argument is then dropped.
  if (!dokument) {
    dokument = Dokument;
    NrFakt = NrFaktury;
  }
  TDmHLVDrukarkaEtykiet* D = Drukarki[Nr];
  // doIlosci is passed through as the first argument; among the callers here, only
  // DrukujEtykietePoZmianieCeny passes true.
  D->DodajDoKolejki(doIlosci, nullptr, towId, ilosc, dokument, terminWazn, iloscTowaru, opis1, opis2, opis3, "", 1,
                    1, cenaEw, jestCenaEw, cenaDet, jestCenaDet, 0, false, 0, false, 0, false);
  D->UstawDaneDokumentu(dokument, NrFakt);
  D->Drukuj(false);
}

void THLVEtykiety::DrukujEtykietySpecjalne(TDmHLVTowar* towar, int ilosc, const std::string& kod,
                                           long double ileWKodzie, int poziomCen, bool saCeny, long double cenaDet,
                                           long double cenaHurt, long double cenaDod, long double cenaNoc) {
  // Uses EtykietaNaZadanie1; DrukujEtykietySystemowe differs only by using EtykietaNaZadanie2.
  DrukujTowar(EtykietaNaZadanie1.get(), towar, ilosc, kod, ileWKodzie, poziomCen, saCeny, cenaDet, cenaHurt,
              cenaDod, cenaNoc);
}

void THLVEtykiety::DrukujEtykietySystemowe(TDmHLVTowar* towar, int ilosc, const std::string& kod,
                                           long double ileWKodzie, int poziomCen, bool saCeny, long double cenaDet,
                                           long double cenaHurt, long double cenaDod, long double cenaNoc) {
  DrukujTowar(EtykietaNaZadanie2.get(), towar, ilosc, kod, ileWKodzie, poziomCen, saCeny, cenaDet, cenaHurt,
              cenaDod, cenaNoc);
}

void THLVEtykiety::DrukujEtykietySpecjalneTowaru(int towId, bool jestCenaEw, long double cenaEw, long double cenaDet,
                                                 bool jestCenaDet, int ilosc, TDmHLVDokument* dokument,
                                                 const std::string& nrFaktury, TDateTime terminWazn,
                                                 long double iloscTowaru, const std::string& opis1,
                                                 const std::string& opis2, const std::string& opis3) {
  // Same split as the object-based pair: EtykietaNaZadanie1 here, EtykietaNaZadanie2 in
  // DrukujEtykietySystemoweTowaru.
  DrukujWgId(EtykietaNaZadanie1.get(), false, towId, jestCenaEw, cenaEw, cenaDet, jestCenaDet, ilosc, dokument,
             nrFaktury, terminWazn, iloscTowaru, opis1, opis2, opis3);
}

void THLVEtykiety::DrukujEtykietySystemoweTowaru(int towId, bool jestCenaEw, long double cenaEw, long double cenaDet,
                                                 bool jestCenaDet, int ilosc, TDmHLVDokument* dokument,
                                                 const std::string& nrFaktury, TDateTime terminWazn,
                                                 long double iloscTowaru, const std::string& opis1,
                                                 const std::string& opis2, const std::string& opis3) {
  DrukujWgId(EtykietaNaZadanie2.get(), false, towId, jestCenaEw, cenaEw, cenaDet, jestCenaDet, ilosc, dokument,
             nrFaktury, terminWazn, iloscTowaru, opis1, opis2, opis3);
}

void THLVEtykiety::DrukujEtykieteNowegoTowaru(int towId, bool jestCenaEw, long double cenaEw, long double cenaDet,
                                              bool jestCenaDet, int ilosc, TDmHLVDokument* dokument,
                                              const std::string& nrFaktury, TDateTime terminWazn,
                                              long double iloscTowaru, const std::string& opis1,
                                              const std::string& opis2, const std::string& opis3) {
  // When configuration parameter 96 reads 0, the call returns before the dialog, so nothing is
  // shown or printed.
  if (Wykazy->ParametrKonfiguracji(96, true)->GetAsInteger() == 0) return;
  DrukujWgId(EtykietaGdyNowyTowar.get(), false, towId, jestCenaEw, cenaEw, cenaDet, jestCenaDet, ilosc, dokument,
             nrFaktury, terminWazn, iloscTowaru, opis1, opis2, opis3);
}

void THLVEtykiety::DrukujEtykietePoZmianieCeny(int towId, bool jestCenaEw, long double cenaEw, long double cenaDet,
                                               bool jestCenaDet, int ilosc, TDmHLVDokument* dokument,
                                               const std::string& nrFaktury, TDateTime terminWazn,
                                               long double iloscTowaru, const std::string& opis1,
                                               const std::string& opis2, const std::string& opis3) {
  // The same gate as for a new product, with configuration parameter 97.
  if (Wykazy->ParametrKonfiguracji(97, true)->GetAsInteger() == 0) return;
  DrukujWgId(EtykietaGdyZmianaCeny.get(), true, towId, jestCenaEw, cenaEw, cenaDet, jestCenaDet, ilosc, dokument,
             nrFaktury, terminWazn, iloscTowaru, opis1, opis2, opis3);
}

// Offers the count-from-positions choice. The index this returns is the one DodajDoSerii and
// DrukujSerie expect.
bool THLVEtykiety::WybierzDrukarkeSerii(int& drukarka, int& ilosc, TDmHLVDokument*, bool& iloscZPozycji) {
  return WybierzDrukarke(SeriaEtykiet.get(), drukarka, ilosc, iloscZPozycji, true);
}

// Only queues; entries build up on that printer until DrukujSerie. An invalid index drops the
// entry silently, and a null document falls back to the set's Dokument.
void THLVEtykiety::DodajDoSerii(int drukarka, int ilosc, int towId, TDmHLVDokument* dokument, TDateTime terminWazn,
                                long double iloscTowaru, const std::string& opis1, const std::string& opis2,
                                const std::string& opis3, long double cenaEw, bool jestCenaEw, long double cenaDet,
                                bool jestCenaDet, long double cenaHurt, bool jestCenaHurt, long double cenaDod,
                                bool jestCenaDod, long double cenaNoc, bool jestCenaNoc) {
  TDmHLVDrukarkaEtykiet* D = Drukarka(drukarka);
  if (!D) return;
  D->DodajDoKolejki(false, nullptr, towId, ilosc, dokument ? dokument : Dokument, terminWazn, iloscTowaru, opis1,
                    opis2, opis3, "", 1, 1, cenaEw, jestCenaEw, cenaDet, jestCenaDet, cenaHurt, jestCenaHurt,
                    cenaDod, jestCenaDod, cenaNoc, jestCenaNoc);
}

// Sets the document data once for the whole queue and then prints it. A null document uses the
// set's Dokument and NrFaktury, ignoring nrFaktury.
void THLVEtykiety::DrukujSerie(int drukarka, TDmHLVDokument* dokument, const std::string& nrFaktury) {
  TDmHLVDrukarkaEtykiet* D = Drukarka(drukarka);
  if (!D) return;
  if (dokument)
    D->UstawDaneDokumentu(dokument, nrFaktury);
  else
    D->UstawDaneDokumentu(Dokument, NrFaktury);
  D->Drukuj(false);
}
