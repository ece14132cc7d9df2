#include "backoffice/framework/Uhlvvat.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

short Przytnij(int stawka) {
  if (stawka < -1) return -1;
  if (stawka > 10000) return 10000;
  return static_cast<short>(stawka);
}

// The rate as a fraction; multiplied, not divided, as stored prices assume.
long double Ulamek(short stawka) { return stawka * 0.0001L; }

}  // namespace

std::string StawkaVatNaTekst(short stawka, bool zProcentem) {
  short r = Przytnij(stawka);
  if (r == -1) return "ZW";
  std::string t = TfTools(r * 0.01).ToString(0, 2);
  if (zProcentem) t += " %";
  return t;
}

short TekstNaStawkeVat(const std::string& tekst, bool jednoMiejsce) {
  std::string t;
  for (char c : tekst)
    if (c != '%') t += c;
  t = Trim(t);
  if (AnsiUpperCase(t.substr(0, 2)) == "ZW") return -1;
  double v;
  try {
    v = TfTools().FromString(t, jednoMiejsce ? 1 : 0, false).Value();
  } catch (const Exception& E) {
    throw EHLVWDError(2401, "", &E);
  }
  double r = TfTools(v * 100 + 0.001).Round(0);
  if (!(r >= -1 && r <= 10000)) throw EHLVWDError(2401);
  return static_cast<short>(r);
}

short StawkaVatZPola(TMField* pole) {
  if (pole->GetIsNull()) return 0;
  return Przytnij(pole->GetAsInteger());
}

short PoprzedniaStawkaVatZPola(TMField* pole) {
  if (pole->GetWasNull()) return 0;
  return Przytnij(pole->GetPreviousInteger());
}

void UstawStawkeVatWPolu(TMField* pole, short stawka) { pole->SetAsInteger(stawka); }

long double NettoNaBrutto(short stawka, long double netto) {
  short r = Przytnij(stawka);
  return r > 0 ? netto * (1 + Ulamek(r)) : netto;
}

long double BruttoNaNetto(short stawka, long double brutto) {
  short r = Przytnij(stawka);
  return r > 0 ? brutto / (1 + Ulamek(r)) : brutto;
}

long double VatOdNetto(short stawka, long double netto) {
  short r = Przytnij(stawka);
  return r > 0 ? netto * Ulamek(r) : 0;
}

long double VatOdBrutto(short stawka, long double brutto) {
  short r = Przytnij(stawka);
  if (r <= 0) return 0;
  long double c = Ulamek(r);
  return brutto * c / (c + 1);
}

void ObliczWartosciPozycji(long double* wartoscNetto, long double* wartoscVat, short stawka, long double ilosc,
                           long double cena, bool odBrutto, bool dwaMiejsca) {
  const int d = dwaMiejsca ? 2 : 6;
  auto R = [d](long double x) { return TxfTools(x).Round(d); };
  if (!odBrutto) {
    long double netto = R(cena);
    long double vat = R(VatOdNetto(stawka, netto));
    *wartoscVat = R(Iloczyn(vat, ilosc));
    *wartoscNetto = R(Iloczyn(netto, ilosc));
  } else {
    long double brutto = R(NettoNaBrutto(stawka, cena));
    long double vat = R(VatOdBrutto(stawka, brutto));
    *wartoscVat = R(Iloczyn(vat, ilosc));
    *wartoscNetto = R(Iloczyn(brutto, ilosc) - *wartoscVat);
  }
}

// ---------------------------------------------------------------------------

THLVStawkiVat::THLVStawkiVat() : FStawki(new TQelSetOfIntegers(100)) {}

THLVStawkiVat::~THLVStawkiVat() { delete FStawki; }

int THLVStawkiVat::GetCount() const { return FStawki->GetCount(); }

short THLVStawkiVat::GetByIdx(int i) { return static_cast<short>(FStawki->GetValues(GetCount() - 1 - i)); }

void THLVStawkiVat::Add(short stawka) { FStawki->Add(Przytnij(stawka)); }

void THLVStawkiVat::Delete(int i) { FStawki->Delete(GetCount() - 1 - i); }

void THLVStawkiVat::Clear() { FStawki->Clear(); }

bool THLVStawkiVat::Contains(short stawka) { return FStawki->Contains(stawka); }

int THLVStawkiVat::IndexOf(short stawka) {
  for (int i = 0; i < GetCount(); ++i)
    if (GetByIdx(i) == stawka) return i;
  return -1;
}

bool THLVStawkiVat::IsEqual(THLVStawkiVat* inne) {
  if (GetCount() != inne->GetCount()) return false;
  for (int i = 0; i < GetCount(); ++i)
    if (GetByIdx(i) != inne->GetByIdx(i)) return false;
  return true;
}

void THLVStawkiVat::Wczytaj(THLVBazaDanych* baza) {
  TKMQuery Q(nullptr);
  baza->PowiazQuery(&Q);
  TStringList L;
  L.Add("select Stawka from Vat");
  Q.SetSQL(&L);
  Q.Open();
  auto Sprzatanie = ScopeExit([&] { Q.Close(); });
  TMField* Pole = Q.FieldByName("Stawka");
  for (Q.First(); !Q.Eof(); Q.Next()) {
    int s = Pole->GetAsInteger();
    if (s >= -1 && s <= 10000) FStawki->Add(s);
  }
}
