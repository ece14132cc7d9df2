/*
 * Holds the head-office control settings, read from the "KontrolaCentralna" configuration group
 * into THLVKontrolaCentralna. Reading them also sets the owner's CentralaNaModemach flag. The KC
 * adapters only reorder arguments onto the product module's builders and readers.
 * HLVZarejestrujSklepy registers a member that is created and loaded in one step and reloaded
 * through Wczytaj. It then installs two services: one answers per dictionary from the loaded
 * flags, and the other turns a stored shop group into shop ids.
 */
#include "backoffice/shops/Uhlvvrnr.h"

#include <algorithm>
#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/documents/Uhlvurdk.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/shops/Fhlvprow.h"
#include "backoffice/shops/Fhlvpzcw.h"
#include "backoffice/shops/Fhlvwytp.h"
#include "backoffice/shops/Uhlvskkt.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/SysUtils.h"

THLVKontrolaCentralna::THLVKontrolaCentralna(TDmHLVWDWykazy* owner) : Owner(owner) {}

void THLVKontrolaCentralna::UstawDomyslne() {
  ZarzDostK = ZarzOdbK = ZarzTowK = ZarzUzytK = ZarzZrDostK = false;
  IlDniTowarK = IlDniDostK = 0;
  OstZmiana = 0;
}

void THLVKontrolaCentralna::Wczytaj() {
  auto Cfg = std::make_unique<TMConfig>(nullptr);
  Owner->BazaDanych->WczytajKonfiguracje(Cfg.get(), "KontrolaCentralna");
  // Filled only once the group was read: a failing read keeps the old values.
  UstawDomyslne();
  // An absent key gives Domyslna, and a present but non-numeric value gives 0. Since every call
  // here passes 0, both cases end alike: "abc" becomes 0, which becomes false.
  auto Liczba = [&](const char* Klucz, int32_t Domyslna) {
    TMCfgParam* P = Cfg->FindParam(Klucz);
    return P ? StrToIntDef(Trim(P->Value()), 0) : Domyslna;
  };
  ZarzDostK = Liczba("ZarzDostK", 0) != 0;
  ZarzOdbK = Liczba("ZarzOdbK", 0) != 0;
  ZarzTowK = Liczba("ZarzTowK", 0) != 0;
  ZarzUzytK = Liczba("ZarzUzytK", 0) != 0;
  ZarzZrDostK = Liczba("ZarzZrDostK", 0) != 0;
  // Negative counts are clamped, so "-3" is stored as 0.
  IlDniTowarK = std::max(Liczba("IlDniTowarK", 0), 0);
  IlDniDostK = std::max(Liczba("IlDniDostK", 0), 0);
  Owner->CentralaNaModemach = Liczba("CentralaNaModemach", 0) != 0;
  // When the key is absent, OstZmiana keeps the 0 that UstawDomyslne just set.
  if (TMCfgParam* P = Cfg->FindParam("OstZmiana")) {
    try {
      OstZmiana = TdtTools().FromString(Trim(P->Value()), fmtDateTimeCompressed).Value();
    } catch (const std::exception&) {
      OstZmiana = 0;  // a malformed stamp means none, as a missing one does
    }
  }
}

// The product module reads and writes the same notes, so the formats live
// with it; these are the head-office names and argument order.
std::string ZbudujKCStatus(int status, bool originC, bool yes, TDateTime date, bool secondC) {
  // ZlozKCStatus takes the date straight after the status; the three flags keep their order.
  return ZlozKCStatus(status, date, originC, yes, secondC);
}

void OdczytajKCStatus(int& status, TDateTime& date, bool& originC, bool& yes, bool& secondC, const std::string& text) {
  // Passing the text first selects the product module's overload rather than this function.
  OdczytajKCStatus(text, status, date, originC, yes, secondC);
}

std::string ZbudujKCCenySp(int kind, bool yes5, bool yes7, long double number, long double lowerLimit,
                           long double upperLimit, long double margin) {
  // The number moves to second place, yes5 follows upperLimit, and yes7 comes last, after margin.
  return ZlozKCCenySp(kind, number, lowerLimit, upperLimit, yes5, margin, yes7);
}

void OdczytajKCCenySp(int& kind, long double& number, long double& lowerLimit, long double& upperLimit, bool& yes5,
                      long double& margin, bool& yes7, const std::string& text) {
  // Passing the text first selects the product module's overload, so this is not a recursive call.
  OdczytajKCCenySp(text, kind, number, lowerLimit, upperLimit, yes5, margin, yes7);
}

namespace {

// The module's head-office control answers for the dictionaries below.
struct TUslugaKontroliCentralnej : THLVUslugaKontroliCentralnej {
  bool CzyZarzadzaCentrala(TDmHLVWDWykazy* W, THLVZarzadzanieCentralne Co) override {
    const THLVKontrolaCentralna* K = W->KontrolaCentralna.Utworzony();
    switch (Co) {
      case THLVZarzadzanieCentralne::Dostawcy: return K->ZarzDostK;
      case THLVZarzadzanieCentralne::Odbiorcy: return K->ZarzOdbK;
      case THLVZarzadzanieCentralne::Towary: return K->ZarzTowK;
      case THLVZarzadzanieCentralne::Uzytkownicy: return K->ZarzUzytK;
      case THLVZarzadzanieCentralne::ZrodlaDostaw: return K->ZarzZrDostK;
    }
    // Reached only for a value outside the five listed enumerators.
    return false;
  }
};

// The schedule form's shop group: a stored group read in read mode over
// all active shops.
struct TUslugiSklepowDokumentow : THLVUslugiSklepowDokumentow {
  bool WybierzGrupeSklepow(TDmHLVWDWykazy* W, TQelSetOfIntegers& Sklepy) override {
    THLVGrupaSklepow Grupa(W);
    Grupa.WczytajSklepy();
    std::string Nazwa;
    // A cancelled dialog or a group with no displayed shops returns false and leaves Sklepy as it
    // was.
    if (!TFmHLVZapisGrupySklepow::Wykonaj(Nazwa, &Grupa, false) || Grupa.IloscWyswietlanych() <= 0) return false;
    // Sklepy is cleared only once a non-empty choice is made, so it holds exactly the displayed
    // shops, in display order.
    Sklepy.Clear();
    for (int I = 0; I < Grupa.IloscWyswietlanych(); ++I) Sklepy.Add(Grupa.SklepIdWyswietlanego(I));
    return true;
  }
};

}  // namespace

void HLVZarejestrujSklepy() {
  HLVZarejestrujUslugiSklepowKontrahentow();
  ZainstalujWykazTowPorownanieGrupSklepow();
  // The factory loads the settings as soon as the member is made. The second function reloads an
  // existing member, which re-reads the group and the owner's modem flag.
  HLVZarejestrujCzlon<THLVKontrolaCentralna>(
      [](TDmHLVWDWykazy* W) {
        auto K = std::make_unique<THLVKontrolaCentralna>(W);
        K->Wczytaj();
        return K;
      },
      [](THLVKontrolaCentralna* K) { K->Wczytaj(); });
  HLVZarejestrujUsluge<THLVUslugaKontroliCentralnej>(std::make_shared<TUslugaKontroliCentralnej>());
  HLVZarejestrujUsluge<THLVUslugiSklepowDokumentow>(std::make_shared<TUslugiSklepowDokumentow>());
}
