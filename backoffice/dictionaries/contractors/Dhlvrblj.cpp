/*
 * Keeps the loyalty discount rules and the ten card types in two in-memory data sets built in the
 * constructor. DSTypyKart always holds rows 0..9 whose position equals the card type, and DSZmiany
 * holds one row per rule. Every setter first positions its data set through TypKarty or Zmiana,
 * does nothing when the index is out of range, and then clamps or rounds the value it writes.
 * Wczytaj resets both sets, reads configuration group "RabatyLojalnosciowe" through Wykazy's
 * database and feeds each stored rule line to UstawZmianeZTekstu, so a loaded rule passes the same
 * limits as one typed in.
 */
#include "backoffice/dictionaries/contractors/Dhlvrblj.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvmod.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/data/Mdataset.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char* const Grupa = "RabatyLojalnosciowe";
// Rule-kind letters: a letter's position in this string is the kind number stored in JakaZmiana,
// so "D" gives 4 and "M" gives 5.
const char* const Litery = "NPOSDM";

// Rounds half away from zero to the given number of decimals. For example, Zaokraglij(0.125, 2)
// scales to 12.5, rounds to 13 and returns 0.13.
long double Zaokraglij(long double x, int miejsc) {
  const long double M = std::pow(10.0L, miejsc);
  return std::round(x * M) / M;
}

// Appends one field per pair, in list order, to a data set that is not open yet. The constructor
// opens the sets only after both calls.
void Pola(TMDataSet* D, std::initializer_list<std::pair<const char*, TMFieldType>> Lista) {
  for (auto [Nazwa, Typ] : Lista) {
    TMField* F = D->Fields()->Add();
    F->SetName(Nazwa);
    F->SetType(Typ);
  }
}

}  // namespace

TDmHLVRabatyLojalnosciowe::TDmHLVRabatyLojalnosciowe(const TKlucz& klucz, TComponent* owner,
                                                     TDmHLVWDWykazy* wykazy)
    : TDmHLVWDBase(klucz, owner), DSZmiany(new TMDataSet(this)), DSTypyKart(new TMDataSet(this)), Wykazy(wykazy) {
  DSZmiany->SetName("DSZmiany");
  Pola(DSZmiany, {{"TypKarty", mftInteger},
                  {"JakaZmiana", mftInteger},
                  {"CzasZmiany", mftInteger},
                  {"KwotaZmiany", mftExtended},
                  {"RabatPoZmianie", mftExtended},
                  {"DataStartZmiany", mftDateTime}});
  DSTypyKart->SetName("DSTypyKart");
  Pola(DSTypyKart, {{"Indeks", mftInteger},
                    {"Nazwa", mftString},
                    {"LimitDzienny", mftExtended},
                    {"LimitTygodniowy", mftExtended},
                    {"LimitMiesieczny", mftExtended},
                    {"SztukWMiesiacu", mftExtended}});
  DSZmiany->Open();
  DSTypyKart->Open();
  // Pre-creates the ten card-type rows so that a row's position and its Indeks agree. TypKarty
  // depends on this when it positions by index.
  for (int i = 0; i < 10; ++i) {
    DSTypyKart->Append();
    DSTypyKart->FieldByName("Indeks")->SetAsInteger(i);
    DSTypyKart->FieldByName("Nazwa")->SetAsString("");
    for (const char* L : {"LimitDzienny", "LimitTygodniowy", "LimitMiesieczny", "SztukWMiesiacu"})
      DSTypyKart->FieldByName(L)->SetAsExtended(0);
  }
}

TDmHLVRabatyLojalnosciowe::~TDmHLVRabatyLojalnosciowe() {
  try {
    DSZmiany->Close();
    DSTypyKart->Close();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

// ---- card types ----

bool TDmHLVRabatyLojalnosciowe::TypKarty(int indeks) {
  // Checks both the fixed range 0..9 and the real row count, so the set is never positioned past
  // its end. Callers treat false as "do nothing".
  if (indeks < 0 || indeks > 9 || indeks >= DSTypyKart->GetCount()) return false;
  DSTypyKart->SetPosition(indeks);
  return true;
}

std::string TDmHLVRabatyLojalnosciowe::PobierzNazweTypuKarty(int indeks) {
  // An index out of range gives an empty name. Stored names come back trimmed.
  return TypKarty(indeks) ? Trim(DSTypyKart->FieldByName("Nazwa")->GetAsString()) : "";
}

void TDmHLVRabatyLojalnosciowe::UstawNazweTypuKarty(int indeks, const std::string& nazwa) {
  // PrzytnijTekst cuts names to 32 characters before they are stored.
  if (TypKarty(indeks)) DSTypyKart->FieldByName("Nazwa")->SetAsString(PrzytnijTekst(nazwa, 32));
}

void TDmHLVRabatyLojalnosciowe::UstawLimit(int indeks, const char* pole, long double x, bool ilosc) {
  if (!TypKarty(indeks)) return;
  // A negative limit is stored as 0.
  if (x < 0) x = 0;
  // Pieces per month go through the quantity formatter. The three money limits go through the
  // amount formatter.
  if (ilosc)
    UstawIloscWPolu(DSTypyKart->FieldByName(pole), x);
  else
    UstawKwoteWPolu(DSTypyKart->FieldByName(pole), x);
}

void TDmHLVRabatyLojalnosciowe::UstawLimitDzienny(int i, long double x) { UstawLimit(i, "LimitDzienny", x, false); }
void TDmHLVRabatyLojalnosciowe::UstawLimitTygodniowy(int i, long double x) {
  UstawLimit(i, "LimitTygodniowy", x, false);
}
void TDmHLVRabatyLojalnosciowe::UstawLimitMiesieczny(int i, long double x) {
  UstawLimit(i, "LimitMiesieczny", x, false);
}
void TDmHLVRabatyLojalnosciowe::UstawSztukWMiesiacu(int i, long double x) { UstawLimit(i, "SztukWMiesiacu", x, true); }

// ---- rules ----

bool TDmHLVRabatyLojalnosciowe::Zmiana(int wiersz) {
  if (wiersz < 0 || wiersz >= DSZmiany->GetCount()) return false;
  DSZmiany->SetPosition(wiersz);
  return true;
}

int TDmHLVRabatyLojalnosciowe::PobierzLiczbeZmian() { return DSZmiany->GetCount(); }

// A new rule starts with card type 0, kind 3 (letter S), 0 days, the minimum amount 0.01, no
// discount and today's date. Returns the appended row, which Wczytaj hands to UstawZmianeZTekstu.
int TDmHLVRabatyLojalnosciowe::DodajZmiane() {
  DSZmiany->Append();
  DSZmiany->FieldByName("TypKarty")->SetAsInteger(0);
  DSZmiany->FieldByName("JakaZmiana")->SetAsInteger(3);
  DSZmiany->FieldByName("CzasZmiany")->SetAsInteger(0);
  UstawKwoteWPolu(DSZmiany->FieldByName("KwotaZmiany"), 0.01L);
  DSZmiany->FieldByName("RabatPoZmianie")->SetAsExtended(0);
  DSZmiany->FieldByName("DataStartZmiany")->SetAsDateTime(Date());
  return DSZmiany->GetPosition();
}

void TDmHLVRabatyLojalnosciowe::UsunZmiane(int wiersz) {
  if (Zmiana(wiersz)) DSZmiany->Delete();
}

// Deletes from the last row backwards, so each index passed to UsunZmiane is still valid when it
// is used.
void TDmHLVRabatyLojalnosciowe::WyczyscZmiany() {
  while (DSZmiany->GetCount() > 0) UsunZmiane(DSZmiany->GetCount() - 1);
}

void TDmHLVRabatyLojalnosciowe::UstawTypKarty(int w, int typ) {
  // Out-of-range types are pulled to the nearest end, so 12 is stored as 9 and -1 as 0.
  if (Zmiana(w)) DSZmiany->FieldByName("TypKarty")->SetAsInteger(std::clamp(typ, 0, 9));
}

void TDmHLVRabatyLojalnosciowe::UstawJakaZmiana(int w, int rodzaj) {
  if (Zmiana(w)) DSZmiany->FieldByName("JakaZmiana")->SetAsInteger(std::clamp(rodzaj, 0, 5));
}

void TDmHLVRabatyLojalnosciowe::UstawCzasZmiany(int w, int dni) {
  if (Zmiana(w)) DSZmiany->FieldByName("CzasZmiany")->SetAsInteger(std::clamp(dni, 0, 999));
}

void TDmHLVRabatyLojalnosciowe::UstawKwoteZmiany(int w, long double kwota) {
  // The amount is never below 0.01, so an entered 0 is stored as 0.01.
  if (Zmiana(w)) UstawKwoteWPolu(DSZmiany->FieldByName("KwotaZmiany"), std::max(kwota, 0.01L));
}

void TDmHLVRabatyLojalnosciowe::UstawRabatPoZmianie(int w, long double rabat) {
  if (!Zmiana(w)) return;
  // The discount goes through THLVRabatKontrahenta. The row keeps the value R holds after
  // SetWartosc, not the raw argument.
  THLVRabatKontrahenta R;
  R.SetWartosc(rabat);
  DSZmiany->FieldByName("RabatPoZmianie")->SetAsExtended(R.Wartosc);
}

void TDmHLVRabatyLojalnosciowe::UstawDateStartZmiany(int w, TDateTime data) {
  // Only the date part is kept; the time of day is dropped.
  if (Zmiana(w)) DSZmiany->FieldByName("DataStartZmiany")->SetAsDateTime(TdtTools(data).Date());
}

// Fields missing from the end of the line leave the row's current values, so a short line keeps
// what DodajZmiane wrote. Only an unknown letter makes the result false; numbers that do not parse
// fall back to defaults and then to the setters' clamps.
bool TDmHLVRabatyLojalnosciowe::UstawZmianeZTekstu(int w, const std::string& linia) {
  if (!Zmiana(w)) return false;
  TStringList P;
  TxTools(Trim(linia)).ParseLineFields(&P, ';');
  const int N = P.Count();
  bool Wynik = true;
  if (N > 0) UstawTypKarty(w, StrToIntDef(Trim(P[0]), 0));
  if (N > 1) {
    const std::string L = Trim(P[1]);
    // A lower-case letter is shifted to upper case before the lookup, so "d" and "D" both give
    // kind 4.
    const char* Jest = L.empty() ? nullptr : std::strchr(Litery, char(L[0] >= 'a' && L[0] <= 'z' ? L[0] - 32 : L[0]));
    // strchr also matches the string's terminating zero; *Jest rules that match out.
    if (Jest && *Jest) {
      UstawJakaZmiana(w, int(Jest - Litery));
    } else {
      // An unknown letter leaves kind 3 (S) and reports false, and Wczytaj then removes the row.
      UstawJakaZmiana(w, 3);
      Wynik = false;
    }
  }
  if (N > 2) UstawCzasZmiany(w, StrToIntDef(Trim(P[2]), 0));
  // Hundredths of the amount and of a percent, as whole numbers.
  auto Setne = [](const std::string& T, long double Domyslna) {
    long double X = TxfTools().FromDBField(Trim(T)).Value();
    return X < 0 ? Domyslna : std::round(X);
  };
  // For example, "150" becomes 1.50. A negative entry falls back to 1 hundredth, so 0.01, and
  // UstawKwoteZmiany lifts anything below 0.01 to 0.01.
  if (N > 3) UstawKwoteZmiany(w, Zaokraglij(Setne(P[3], 1) * 0.01L, 2));
  // "2500" becomes 0.25 after rounding to four decimals; a negative entry gives 0.
  if (N > 4) UstawRabatPoZmianie(w, Zaokraglij(Setne(P[4], 0) * 0.0001L, 4));
  if (N > 5) {
    try {
      UstawDateStartZmiany(w, TdtTools().FromString(Trim(P[5]), fmtDateTimeCompressed).Value());
    } catch (...) {
      // An unreadable date leaves the rule's own.
    }
  }
  return Wynik;
}

void TDmHLVRabatyLojalnosciowe::Wczytaj() {
  // Resets everything first, so a card type whose keys are absent from configuration ends up with
  // an empty name and zero limits.
  WyczyscZmiany();
  for (int i = 0; i < 10; ++i) {
    UstawNazweTypuKarty(i, "");
    for (const char* L : {"LimitDzienny", "LimitTygodniowy", "LimitMiesieczny", "SztukWMiesiacu"})
      DSTypyKart->FieldByName(L)->SetAsExtended(0);
  }
  // Stays false unless the read at the end finds the key.
  BlokadaKonfiguracji = false;
  TMConfig Cfg(nullptr);
  Wykazy->BazaDanych->WczytajKonfiguracje(&Cfg, Grupa);
  auto Wartosc = [&](const std::string& Klucz, std::string& T) {
    TMCfgParam* P = Cfg.FindParam(Klucz);
    if (!P) return false;
    T = Trim(P->GetAsString());
    return true;
  };
  std::string T;
  // Reads Zmiana0, Zmiana1 and so on, stopping at the first key that is missing or empty, so a gap
  // ends the list even when later keys exist.
  for (int i = 0; Wartosc("Zmiana" + IntToStr(i), T) && !T.empty(); ++i) {
    const int W = DodajZmiane();
    // A line with an unknown letter is dropped, so the loaded list holds only readable rules.
    if (!UstawZmianeZTekstu(W, T)) UsunZmiane(W);
  }
  auto Liczba = [](const std::string& T, int Miejsc) {
    long double X = Zaokraglij(TxfTools().FromDBField(T).Value(), Miejsc);
    // Negative numbers load as 0. Money limits keep 2 decimals and pieces keep 3.
    return X < 0 ? 0 : X;
  };
  for (int i = 0; i < 10; ++i) {
    const std::string I = IntToStr(i);
    if (Wartosc("TypKarty" + I, T)) UstawNazweTypuKarty(i, T);
    if (Wartosc("LimitDziennyKarty" + I, T)) UstawLimitDzienny(i, Liczba(T, 2));
    if (Wartosc("LimitTygodniowyKarty" + I, T)) UstawLimitTygodniowy(i, Liczba(T, 2));
    if (Wartosc("LimitMiesiecznyKarty" + I, T)) UstawLimitMiesieczny(i, Liczba(T, 2));
    if (Wartosc("SztukWMiesiacuDlaKarty" + I, T)) UstawSztukWMiesiacu(i, Liczba(T, 3));
  }
  int Nr = 0, Ile = 0;
  // The lock flag is read only when CzySklepWSieci reports this database as a shop in the network;
  // anywhere else it stays false.
  if (Wykazy->CzySklepWSieci(Nr, Ile, false) && Wartosc("BlokadaKonfiguracji", T))
    BlokadaKonfiguracji = StrToIntDef(T, 0) != 0;
}
