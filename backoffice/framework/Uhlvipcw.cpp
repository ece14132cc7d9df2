#include "backoffice/framework/Uhlvipcw.h"

#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qeltools.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/SysUtils.h"

namespace {

int Przytnij(int x, int lo, int hi) { return x < lo ? lo : (x > hi ? hi : x); }

long double R(long double x, int miejsc) { return TxfTools(x).Round(miejsc); }
long double R4(long double x) { return R(x, 4); }

const long double Krok[5] = {1.0L, 0.1L, 0.01L, 0.001L, 0.0001L};

struct TZakres {
  int Miejsc;
  long double Dolna, Gorna;
  // The bounds rounded to the kind's decimals, as values are compared.
  long double DolnaR, GornaR;
};

TZakres Zakres(int miejsc, int tryb, long double limit) {
  TZakres Z;
  Z.Miejsc = Przytnij(miejsc, 0, 4);
  long double krok = Krok[Z.Miejsc];
  Z.Gorna = limit - krok;
  Z.Dolna = tryb == 1 ? 0 : (tryb == 2 ? krok : -Z.Gorna);
  Z.DolnaR = R(Z.Dolna, Z.Miejsc);
  Z.GornaR = R(Z.Gorna, Z.Miejsc);
  return Z;
}

// Compared at the kind's own decimals, so a bound such as 1e10 - 0.01 is met
// exactly by the text 9999999999,99 despite the binary representation.
bool Ponizej(const TZakres& Z, long double x) { return R(x, Z.Miejsc) < Z.DolnaR; }
bool Powyzej(const TZakres& Z, long double x) { return R(x, Z.Miejsc) > Z.GornaR; }

long double Ogranicz(const TZakres& Z, long double x) {
  const long double r = R(x, Z.Miejsc);
  if (r < Z.DolnaR) return Z.Dolna;
  if (r > Z.GornaR) return Z.Gorna;
  return x;
}

// A field read as a number of the kind of Z: every price and quantity of a
// catalogue comes through here.
long double LiczbaZPola(TMField* pole, const TZakres& Z) {
  long double v = pole->GetIsNull() ? 0 : R(pole->GetAsExtended(), Z.Miejsc);
  return Ogranicz(Z, v);
}

long double DoZapisu(long double x) {
  static const long double Limit = R4(1e11L - 0.0001L);
  x = R4(x);
  if (x > Limit || x < -Limit) throw EHLVWDError(2006);
  return x;
}

long double OgraniczonyKurs(long double kurs) {
  long double k = R4(kurs);
  return k < 0.0001L ? 0.0001L : k;
}

// The spread clamped without the exception: 1 + spread within 0.0001..1.9999.
long double SpreadWZakresie(long double spread) {
  PrzytnijSpread(&spread, false);
  return spread;
}

}  // namespace

long double TekstNaLiczbe(const std::string& tekst, int miejsc, int tryb, long double limit) {
  TZakres Z = Zakres(miejsc, tryb, limit);
  long double v;
  try {
    v = TxfTools().FromString(Trim(tekst), Z.Miejsc, true).Value();
  } catch (const Exception& E) {
    throw EHLVWDError(2405, "", &E);
  }
  if (Ponizej(Z, v) || Powyzej(Z, v)) throw EHLVWDError(2406);
  return v;
}

long double LiczbaZPola(TMField* pole, int miejsc, int tryb, long double limit) {
  return LiczbaZPola(pole, Zakres(miejsc, tryb, limit));
}

long double PoprzedniaLiczbaZPola(TMField* pole, int miejsc, int tryb, long double limit) {
  TZakres Z = Zakres(miejsc, tryb, limit);
  long double v = pole->GetWasNull() ? 0 : R(pole->GetPreviousExtended(), Z.Miejsc);
  return Ogranicz(Z, v);
}

std::string LiczbaNaTekst(int miejsc, bool staleMiejsca, long double x) {
  miejsc = Przytnij(miejsc, 0, 4);
  return TxfTools(x).ToString(staleMiejsca ? miejsc : 0, miejsc == 4 ? 4 : 3);
}

std::string LiczbaNaTekstZSeparatorem(bool separatorTysiecy, int miejsc, long double x) {
  miejsc = Przytnij(miejsc, 0, 4);
  x = R(x, miejsc);
  if (!separatorTysiecy) return TxfTools(x).ToString(miejsc, miejsc);
  unsigned char s = static_cast<unsigned char>(FormatSettings.ThousandSeparator);
  const char Sep = (s >= 1 && s <= 127) ? static_cast<char>(s) : ' ';
  std::string t = TxfTools(x < 0 ? -x : x).ToString(miejsc, miejsc);
  std::string Calosc, Ulamek;
  bool PoPrzecinku = false;
  for (char c : t) {
    if (c >= '0' && c <= '9')
      (PoPrzecinku ? Ulamek : Calosc) += c;
    else if (c == FormatSettings.DecimalSeparator)
      PoPrzecinku = true;
  }
  // Leading zeros go; at least the units group stays.
  size_t p = Calosc.find_first_not_of('0');
  Calosc = p == std::string::npos ? "0" : Calosc.substr(p);
  std::string Wynik = x < 0 ? "-" : "";
  size_t Pierwsza = Calosc.size() % 3 == 0 ? 3 : Calosc.size() % 3;
  Wynik += Calosc.substr(0, Pierwsza);
  for (size_t i = Pierwsza; i < Calosc.size(); i += 3) {
    Wynik += Sep;
    Wynik += Calosc.substr(i, 3);
  }
  if (miejsc > 0) {
    Wynik += FormatSettings.DecimalSeparator;
    Wynik += Ulamek;
  }
  return Wynik;
}

void UstawLiczbeWPolu(TMField* pole, long double x) { pole->SetAsExtended(DoZapisu(x)); }

std::string LiczbaDoSQL(long double x) { return TxfTools(DoZapisu(x)).ToDBField(1, 4); }

// ---- quantity ----

long double TekstNaIlosc(const std::string& tekst, int miejsc, bool ujemna) {
  return TekstNaLiczbe(tekst, Przytnij(miejsc, 0, 3), ujemna ? 0 : 1, 1e10L);
}
long double IloscZPola(TMField* pole, bool ujemna) {
  static const TZakres Ujemna = Zakres(3, 0, 1e11L), Nieujemna = Zakres(3, 1, 1e11L);
  return LiczbaZPola(pole, ujemna ? Ujemna : Nieujemna);
}
std::string IloscNaTekst(int miejsc, bool staleMiejsca, long double x) {
  return LiczbaNaTekst(Przytnij(miejsc, 0, 3), staleMiejsca, x);
}
void UstawIloscWPolu(TMField* pole, long double x) { UstawLiczbeWPolu(pole, x); }
std::string IloscDoSQL(long double x) { return LiczbaDoSQL(x); }
void DodajIloscWPolu(TMField* pole, long double x) { UstawIloscWPolu(pole, R(x + IloscZPola(pole, true), 3)); }

// ---- amount ----

long double TekstNaKwote(const std::string& tekst) { return TekstNaLiczbe(tekst, 2, 0, 1e10L); }
long double KwotaZPola(TMField* pole, int miejsc) { return LiczbaZPola(pole, Przytnij(miejsc, 0, 4), 0, 1e11L); }
long double PoprzedniaKwotaZPola(TMField* pole, int miejsc) {
  return PoprzedniaLiczbaZPola(pole, Przytnij(miejsc, 0, 4), 0, 1e11L);
}
std::string KwotaNaTekst(bool separatorTysiecy, long double x) { return LiczbaNaTekstZSeparatorem(separatorTysiecy, 2, x); }
void UstawKwoteWPolu(TMField* pole, long double x) { UstawLiczbeWPolu(pole, x); }
std::string KwotaDoSQL(long double x) { return LiczbaDoSQL(x); }

// ---- price ----

long double TekstNaCene(const std::string& tekst) { return TekstNaLiczbe(tekst, 2, 1, 1e10L); }
long double TekstBruttoNaCeneNetto(const std::string& tekst, short stawka) {
  return BruttoNaNetto(stawka, TekstNaCene(tekst));
}
// A stored negative price reads as it is: as 0 it would be passed on and
// written back as a price nobody set.
long double CenaZPola(TMField* pole) {
  static const TZakres Z = Zakres(4, 0, 1e11L);
  return LiczbaZPola(pole, Z);
}
std::string CenaNaTekst(bool separatorTysiecy, long double x) { return LiczbaNaTekstZSeparatorem(separatorTysiecy, 2, x); }
std::string CenaNettoNaTekstBrutto(short stawka, bool separatorTysiecy, long double netto) {
  return CenaNaTekst(separatorTysiecy, NettoNaBrutto(stawka, netto));
}
void UstawCeneWPolu(TMField* pole, long double x) { UstawLiczbeWPolu(pole, x); }
std::string CenaDoSQL(long double x) { return LiczbaDoSQL(x); }

// ---- line value ----

long double WartoscZPola(TMField* pole, bool ujemna) { return LiczbaZPola(pole, 4, ujemna ? 0 : 1, 1e11L); }
std::string WartoscNaTekst(bool separatorTysiecy, long double x) {
  return LiczbaNaTekstZSeparatorem(separatorTysiecy, 2, x);
}
void UstawWartoscWPolu(TMField* pole, long double x) { UstawLiczbeWPolu(pole, x); }

// ---- exchange rate and spread ----

long double TekstNaKurs(const std::string& tekst) { return TekstNaLiczbe(tekst, 4, 2, 1e10L); }
long double KursZPola(TMField* pole) { return LiczbaZPola(pole, 4, 1, 1e11L); }
std::string KursNaTekst(bool separatorTysiecy, long double x) { return LiczbaNaTekstZSeparatorem(separatorTysiecy, 4, x); }
void UstawKursWPolu(TMField* pole, long double x) { UstawLiczbeWPolu(pole, x); }
std::string KursDoSQL(long double x) { return LiczbaDoSQL(x); }

long double OdwrotnoscKursu(long double kurs) {
  long double o = R4(1 / OgraniczonyKurs(kurs));
  return o < 0.0001L ? 0.0001L : o;
}

long double PrzeliczPrzezKurs(long double kurs, long double kwota) { return R4(R4(kwota) / OgraniczonyKurs(kurs)); }

void PrzytnijSpread(long double* spread, bool wyjatek) {
  long double s = R4(*spread + 1);
  bool Poza = false;
  if (s < 0.0001L) {
    s = 0.0001L;
    Poza = true;
  } else if (s > 1.9999L) {
    s = 1.9999L;
    Poza = true;
  }
  if (Poza && wyjatek) throw EHLVWDError(2414);
  *spread = R4(s - 1);
}

long double KursZeSpreadem(long double spread, long double kurs) {
  return R4(OgraniczonyKurs(kurs) * R4(1 + SpreadWZakresie(spread)));
}

long double KursBezSpreadu(long double spread, long double kurs) {
  return R4(OgraniczonyKurs(kurs) / R4(1 + SpreadWZakresie(spread)));
}

std::string SpreadNaTekst(int miejsc, long double spread) {
  return TxfTools(SpreadWZakresie(spread) * 100).ToString(Przytnij(miejsc, 0, 2), 2);
}

long double TekstNaSpread(const std::string& tekst) {
  long double s = TxfTools().FromString(tekst, 2, true).Value() * 0.01L;
  PrzytnijSpread(&s, true);
  return s;
}

long double SpreadZPola(TMField* pole) { return LiczbaZPola(pole, 4, 0, 1e11L); }
void UstawSpreadWPolu(TMField* pole, long double x) { UstawLiczbeWPolu(pole, x); }

// ---- arithmetic and comparisons ----

long double Iloczyn(long double a, long double b) { return a * b; }

long double Iloraz(long double dzielnik, long double dzielna) { return dzielnik == 0 ? 0 : dzielna / dzielnik; }

int PorownajZDokladnoscia(int miejsc, long double a, long double b) {
  long double ra = R(a, miejsc), rb = R(b, miejsc);
  if (ra == rb) return 0;
  return ra < rb ? -1 : 1;
}

int PorownajLiczby(int miejsc, long double a, long double b) {
  return PorownajZDokladnoscia(Przytnij(miejsc, 0, 3), a, b);
}

int PorownajKwoty(long double a, long double b) { return PorownajZDokladnoscia(2, a, b); }

int PorownajKwotyBrutto(short stawka, long double a, long double b) {
  return PorownajZDokladnoscia(2, NettoNaBrutto(stawka, a), NettoNaBrutto(stawka, b));
}
