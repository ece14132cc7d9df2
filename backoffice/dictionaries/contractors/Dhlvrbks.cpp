/*
 * Reads a customer card code scanned at the till, finds the card holder and decides whether the
 * card can be used. The constructor loads the special rules and, when they are on, the price
 * levels, the forbidden sale kinds, the spending limits of the current period and the card reader
 * port. KlasyfikujKodKarty trims the code, clears the previous result and sorts the code into a
 * numbered outcome, filling NumerKarty, PoziomRabatu, WaznoscKarty, KontrId and NazwaKlienta along
 * the way. SprawdzKodKarty turns those outcomes into errors or, for an unknown card, offers to
 * create a new customer and then classifies the code again.
 */
#include "backoffice/dictionaries/contractors/Dhlvrbks.h"

#include <algorithm>
#include <cmath>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/contractors/Uhlvkoop.h"
#include "backoffice/dictionaries/contractors/Uhlvkopc.h"
#include "backoffice/dictionaries/products/Uhlvean.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qelerror.h"
#include "library/core/Qeltools.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {

// Rights checked in SprawdzKodKarty; holding either one allows creating a new card.
constexpr int PrawoDodawaniaKontrahentow = 15;
constexpr int PrawoDodawaniaStalychKlientow = 84;

// True only for exactly 13 ASCII digits.
bool Cyfry13(const std::string& kod) {
  return kod.size() == 13 && std::all_of(kod.begin(), kod.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Positions count from 1, as the card layouts are written.
std::string Pozycje(const std::string& kod, int od, int do_) { return kod.substr(size_t(od - 1), size_t(do_ - od + 1)); }

// Clamps to 0..99 and pads to two digits: 7 gives "07" and 150 gives "99".
std::string DwieCyfry(int n) {
  n = std::clamp(n, 0, 99);
  return std::string(1, char('0' + n / 10)) + char('0' + n % 10);
}

// The key is trimmed before lookup; a missing key gives null, which every caller turns into a
// default.
TMCfgParam* Klucz(TMConfig* cfg, const std::string& klucz) { return cfg->FindParam(Trim(klucz)); }

}  // namespace

TDmHLVRabatyKasowe::TDmHLVRabatyKasowe(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVWDBase(klucz, owner), Wykazy(wykazy) {
  WyczyscWynikKarty();
  WczytajZasady();
}

// Stored values 1, 2 and 3 map to price levels 2, 3 and 4; a missing key or any other value gives
// level 1.
int TDmHLVRabatyKasowe::PobierzPoziomCen(TMConfig* cfg, const std::string& klucz) {
  TMCfgParam* P = Klucz(cfg, klucz);
  if (!P) return 1;
  switch (P->GetAsInteger()) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    default: return 1;
  }
}

// Keeps only the whole-day part; a missing key gives 0.
TDateTime TDmHLVRabatyKasowe::PobierzDateOkresu(TMConfig* cfg, const std::string& klucz) {
  TMCfgParam* P = Klucz(cfg, klucz);
  return P ? TDateTime(std::floor(double(P->GetAsDateTime()))) : TDateTime(0);
}

// Rounded to cents and never negative: 12.3456 gives 12.35, -5 gives 0, and a missing key gives 0.
long double TDmHLVRabatyKasowe::PobierzLimit(TMConfig* cfg, const std::string& klucz) {
  TMCfgParam* P = Klucz(cfg, klucz);
  if (!P) return 0;
  long double L = std::round(P->GetAsExtended() * 100.0L) / 100.0L;
  return L < 0 ? 0 : L;
}

// The rule values are read only when ZasadySpecjalne is set; otherwise those members keep the
// values they already had.
void TDmHLVRabatyKasowe::WczytajZasady() {
  {
    TMConfig Cfg(nullptr);
    Wykazy->BazaDanych->WczytajKonfiguracje(&Cfg, "Brenholt");
    auto Liczba = [&](const char* K) {
      TMCfgParam* P = Klucz(&Cfg, K);
      return P ? P->GetAsInteger() : 0;
    };
    ZasadySpecjalne = Liczba("ZasadySpecjalne") != 0;
    if (ZasadySpecjalne) {
      SprawdzacLimit = Liczba("SprawdzacLimit") != 0;
      WymuszacKarte = Liczba("WymuszacKarte") != 0;
      PozCenBezKarty = PobierzPoziomCen(&Cfg, "PozCenBezKarty");
      PozCenPrac = PobierzPoziomCen(&Cfg, "PozCenPrac");
      PozCenCzas = PobierzPoziomCen(&Cfg, "PozCenCzas");
      PozCenKontr = PobierzPoziomCen(&Cfg, "PozCenKontr");
      PozCenWydz = PobierzPoziomCen(&Cfg, "PozCenWydz");
      const char* const Sprzedaze[] = {"SprzedawacPrac", "SprzedawacCzas", "SprzedawacKontr", "SprzedawacWydz"};
      // Each sale kind 1..4 whose parameter exists and is 0 is forbidden; a missing parameter
      // leaves that kind allowed.
      for (int i = 0; i < 4; ++i)
        if (TMCfgParam* P = Klucz(&Cfg, Sprzedaze[i]); P && P->GetAsInteger() == 0) ZakazaneSprzedaze.Add(i + 1);
      // Values below -1 are raised to -1; a missing key leaves WZKontrId as it was.
      if (TMCfgParam* P = Klucz(&Cfg, "WZKontrId")) WZKontrId = std::max(P->GetAsInteger(), -1);
      if (SprawdzacLimit) {
        TDateTime D[7];
        // D[0] is unused. Period i runs from Okres i Od up to, but not including, Okres i+1 Od,
        // for i from 1 to 5, and the first period that holds today supplies the limits. For
        // example, Okres2Od <= today < Okres3Od takes Limit2P, Limit2K and Limit2W. When no period
        // holds today, the period and the limits stay as they were.
        for (int i = 1; i <= 6; ++i) D[i] = PobierzDateOkresu(&Cfg, "Okres" + IntToStr(i) + "Od");
        const TDateTime Dzis = Date();
        for (int i = 1; i <= 5; ++i)
          if (D[i] <= Dzis && Dzis < D[i + 1]) {
            OkresOd = D[i];
            OkresDo = D[i + 1];
            LimitP = PobierzLimit(&Cfg, "Limit" + IntToStr(i) + "P");
            LimitK = PobierzLimit(&Cfg, "Limit" + IntToStr(i) + "K");
            LimitW = PobierzLimit(&Cfg, "Limit" + IntToStr(i) + "W");
            break;
          }
      }
    }
  }
  // The reader port is read from the local machine registry only under the special rules, and only
  // when the value is stored as a string.
  if (!ZasadySpecjalne) return;
  TRegistry R;
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  if (R.OpenKeyReadOnly("SOFTWARE\\DRAVIK\\HLVWin\\Brenholt") && R.ValueExists("PortCzytnika") &&
      R.GetDataType("PortCzytnika") == rdString)
    PortCzytnika = Trim(R.ReadString("PortCzytnika"));
}

int TDmHLVRabatyKasowe::Parametr(short nr) { return Wykazy->ParametrKonfiguracji(nr, true)->GetAsInteger(); }

bool TDmHLVRabatyKasowe::CzySkanKartyWszedzie() { return Parametr(192) != 0; }

void TDmHLVRabatyKasowe::WyczyscWynikKarty() {
  NumerKarty.clear();
  PoziomRabatu = 0;
  WaznoscKarty = 0;
  KontrId = -1;
  NazwaKlienta.clear();
}

// pozycjaRoku is the 1-based position of the year digit. The two digits after it give the month,
// clamped to 1..12, and the card is valid to that month's last day, found as the next month's
// first day minus one.
void TDmHLVRabatyKasowe::DekodujWaznosc(const std::string& kod, int pozycjaRoku) {
  const TDateTime Dzis = Date();
  uint16_t R, M, D;
  DecodeDate(Dzis, R, M, D);
  const int Miesiac = std::clamp(StrToInt(Pozycje(kod, pozycjaRoku + 1, pozycjaRoku + 2)), 1, 12);
  auto KoniecMiesiaca = [Miesiac](int Rok) {
    return Miesiac == 12 ? EncodeDate(uint16_t(Rok + 1), 1, 1) - 1 : EncodeDate(uint16_t(Rok), uint16_t(Miesiac + 1), 1) - 1;
  };
  // The code keeps only the year's last digit, and a card lives less than a
  // decade: of the years ending so, the one whose month lies nearest today
  // (a card read just after New Year may have ended in the last decade).
  const int Rok = R - R % 10 + (kod[size_t(pozycjaRoku - 1)] - '0');
  WaznoscKarty = KoniecMiesiaca(Rok);
  // Example: early in a year ending in 0, a code with year digit 9 and month 12 first gives a
  // month end nine years ahead. The same month ten years earlier ended days ago and is nearer, so
  // it is taken. When the distances are equal, the later date wins.
  for (int Inny : {Rok - 10, Rok + 10}) {
    const TDateTime W = KoniecMiesiaca(Inny);
    const double Roznica = std::fabs(double(W - Dzis)), Dotad = std::fabs(double(WaznoscKarty - Dzis));
    if (Roznica < Dotad || (Roznica == Dotad && W > WaznoscKarty)) WaznoscKarty = W;
  }
}

// Looks the holder up by the normalized NumerKarty. Returns 2 for an inactive card, 1 when a
// decoded expiry of at least 0.1 (so not the cleared 0) has passed, and 0 otherwise; the expiry
// returned with the record is not used here.
int TDmHLVRabatyKasowe::SprawdzPosiadacza() {
  bool Aktywny, KartaAktywna;
  TDateTime Termin;
  int Poziom;
  std::string NrAnalityki;
  KontrId = ZnajdzKontrahentaPoKodzieKarty(Wykazy, NormalizujKodKarty(NumerKarty), NazwaKlienta, Aktywny,
                                           KartaAktywna, Termin, Poziom, NrAnalityki, -1, true);
  if (KontrId < 0) NazwaKlienta.clear();
  if (!KartaAktywna) return 2;
  return WaznoscKarty >= 0.1 && Date() > WaznoscKarty ? 1 : 0;
}

// Outcomes: 0 usable, 1 expired, 2 inactive card, 3 a 99 code of no known kind while network codes
// are on, 4 wrong EAN check digit while checking is on, 5 not a card code this reads, 6 no holder
// found for a code taken as any card. Under the special rules every code gives 5, after the code
// has been trimmed and the result cleared.
int TDmHLVRabatyKasowe::KlasyfikujKodKarty(std::string& kod, bool dowolnaKarta) {
  kod = Trim(kod);
  WyczyscWynikKarty();
  const bool F188 = Parametr(188) != 0, F185 = Parametr(185) != 0, F186 = Parametr(186) != 0,
             F184 = Parametr(184) != 0, F187 = Parametr(187) != 0;
  const bool Dowolna = dowolnaKarta && Parametr(193) != 0;
  const bool SprawdzacSume = Parametr(191) != 0;
  const bool ZlaSuma = SprawdzKodEAN(kod) == 3;
  if (ZasadySpecjalne) return 5;
  const bool Kod13 = Cyfry13(kod);
  auto Sformatowana = [&] {
    // The 12th digit is the rebate level.
    PoziomRabatu = std::clamp(kod[11] - '0', 0, 9);
    return SprawdzPosiadacza();
  };
  // Layout 2011: the number sits at positions 8..11, the year digit at 5 and the month at 6..7.
  if (F188 && Kod13 && kod.rfind("2011", 0) == 0) {
    if (SprawdzacSume && ZlaSuma) return 4;
    NumerKarty = Pozycje(kod, 8, 11);
    DekodujWaznosc(kod, 5);
    return Sformatowana();
  }
  if ((F184 || F185 || F186 || F187) && Kod13 && kod.rfind("99", 0) == 0) {
    if (SprawdzacSume && ZlaSuma) return 4;
    // Network prefixes are 99 followed by parameters 189 and 190 as two digits; for example, 45
    // gives 9945.
    const std::string Siec1 = "99" + DwieCyfry(Parametr(189)), Siec2 = "99" + DwieCyfry(Parametr(190));
    // Checked in this order, so with its option on a 993 code is never read as a network code;
    // only the F184 layout carries an expiry.
    if (F185 && kod.rfind("993", 0) == 0) {
      NumerKarty = Pozycje(kod, 4, 11);
    } else if (F186 && (kod.substr(0, 4) == Siec1 || kod.substr(0, 4) == Siec2)) {
      NumerKarty = Pozycje(kod, 5, 11);
    } else if (F184) {
      NumerKarty = Pozycje(kod, 3, 8);
      DekodujWaznosc(kod, 9);
    } else if (F187) {
      NumerKarty = Pozycje(kod, 3, 11);
    } else {
      return F186 ? 3 : 5;
    }
    return Sformatowana();
  }
  // Any card: the trimmed code is looked up as given, and the expiry and rebate level come from
  // the holder's record instead of the code.
  if (Dowolna) {
    bool Aktywny, KartaAktywna;
    int Poziom;
    std::string NrAnalityki;
    KontrId = ZnajdzKontrahentaPoKodzieKarty(Wykazy, kod, NazwaKlienta, Aktywny, KartaAktywna, WaznoscKarty, Poziom,
                                             NrAnalityki, -1, true);
    if (KontrId < 0) {
      NazwaKlienta.clear();
      WaznoscKarty = 0;
      return 6;
    }
    if (!KartaAktywna) return 2;
    if (WaznoscKarty >= 0.1 && Date() > WaznoscKarty) return 1;
    PoziomRabatu = Poziom;
    return 0;
  }
  return 5;
}

// Loops until the code is usable or the call ends. Outcome 0 returns true; 5 returns false unless
// a card is required; 1 to 4 and a required 5 throw an error carrying the code, the holder or the
// expiry. Only outcome 6 reaches the new-card offer below, and it can arise only when a card is
// required, because KlasyfikujKodKarty receives wymaganaKarta as its any-card flag.
bool TDmHLVRabatyKasowe::SprawdzKodKarty(std::string& kod, bool wymaganaKarta, bool pozwolZalozyc) {
  for (;;) {
    switch (KlasyfikujKodKarty(kod, wymaganaKarta)) {
      case 0: return true;
      case 5:
        if (!wymaganaKarta) return false;
        throw EHLVWDError(2888, kod);
      case 4: throw EHLVWDError(2889, kod);
      case 3: throw EHLVWDError(2890, kod);
      case 2: throw EHLVWDError(2891, NazwaKlienta);
      case 1: throw EHLVWDError(2892, TdtTools(WaznoscKarty).ToString(fmt4YDate));
      default: break;
    }
    {
      // The unknown-card error is shown rather than thrown, so the offer can follow it.
      EHLVWDError Brak(2898, kod);
      EMException::ShowExceptionNow(&Brak);
    }
    const THLVUprawnienia U = Wykazy->BazaDanych->GetUprawnienia();
    // Abort ends the call when creating is not allowed: no card is required, the caller does not
    // permit it, the special rules are on, or neither right is held.
    if (!wymaganaKarta || !pozwolZalozyc || ZasadySpecjalne ||
        !(U.test(PrawoDodawaniaKontrahentow) || U.test(PrawoDodawaniaStalychKlientow)))
      Abort();
    if (Application->MessageBox("Czy założyć nową kartę stałego klienta ?", "Nieznany numer karty",
                                MB_YESNO | MB_ICONQUESTION) != IDYES)
      Abort();
    // The new customer is made a buyer with this code as its card code on the loyal-customer form;
    // the code it is saved with, trimmed and normalized, is classified on the next pass.
    auto K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(Wykazy);
    K->UstawOdbiorca(true);
    K->UstawKodKarty(kod);
    K->FormularzStalegoKlienta = true;
    if (!K->Edytuj()) Abort();
    kod = NormalizujKodKarty(Trim(K->PobierzKodKarty()));
  }
}
