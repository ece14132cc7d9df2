/*
 * Loads one price kind's ranges from configuration into an in-memory dataset. Each row holds a
 * start price, a rounding direction and an ending digit count, and owns a set of endings that
 * DSZakresyDeleteData frees. ZaokraglijCene finds the range of a price and asks SzukajCenWZakresie
 * for the nearest ending prices below and above. When a side is missing it borrows from
 * neighbouring ranges, then picks by direction. ParsujKoncowke and ParsujKoncowki turn ending
 * texts into hundredths, and WyznaczCenyZKoncowka maps one ending to concrete prices. Without
 * Wczytaj there are no ranges and ZaokraglijCene only clamps and rounds.
 */
#include "backoffice/dictionaries/products/Dhlvmarz.h"

#include <cmath>
#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Mdataset.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Rounding and comparison at a given number of decimal places; Porownaj returns the sign of a
// minus b.
long double R(long double x, int miejsc = 2) { return TxfTools(x).Round(miejsc); }
int Porownaj(long double a, long double b, int miejsc = 2) { return PorownajZDokladnoscia(miejsc, a, b); }

}  // namespace

TDmHLVMarzownik::TDmHLVMarzownik(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy,
                                 unsigned char rodzajCeny)
    : TDmHLVWDBase(klucz, owner), DSZakresy(new TMDataSet(this)), Wykazy(wykazy),
      RodzajCeny(rodzajCeny == 2 || rodzajCeny == 3 ? rodzajCeny : 1) {
  DSZakresy->SetName("DSZakresy");
  for (auto [Nazwa, Typ] :
       {std::pair{"OdCeny", mftExtended}, std::pair{"Zaokraglanie", mftInteger}, std::pair{"CyfrKoncowki", mftInteger}}) {
    TMField* F = DSZakresy->Fields()->Add();
    F->SetName(Nazwa);
    F->SetType(Typ);
  }
  // Each row's data is a heap TQelSetOfIntegers, deleted when the dataset drops the row.
  DSZakresy->OnDeleteData = [this](TMCustomDataSet* S, void* D) { DSZakresyDeleteData(static_cast<TMDataSet*>(S), D); };
  FOdCeny = DSZakresy->FieldByName("OdCeny");
  FZaokraglanie = DSZakresy->FieldByName("Zaokraglanie");
  FCyfrKoncowki = DSZakresy->FieldByName("CyfrKoncowki");
  // The dataset opens with its structure but no rows until Wczytaj.
  DSZakresy->Close();
  DSZakresy->Open();
  OpisWczytany();
}

TDmHLVMarzownik::~TDmHLVMarzownik() {
  try {
    DSZakresy->Close();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

void TDmHLVMarzownik::DSZakresyDeleteData(TMDataSet*, void* dane) { delete static_cast<TQelSetOfIntegers*>(dane); }

TDmHLVMarzownik* UtworzMarzownik(TDmHLVWDWykazy* wykazy, unsigned char rodzajCeny) {
  // If Wczytaj raises, the unique_ptr frees the table; on success the caller owns it.
  auto M = TDmHLVWDBase::Utworz<TDmHLVMarzownik>(wykazy, rodzajCeny);
  M->Wczytaj();
  return M.release();
}

void TDmHLVMarzownik::Wczytaj() {
  DSZakresy->Close();
  DSZakresy->Open();
  // The gross setting is reread on every load.
  CenyBrutto = Wykazy->ParametrKonfiguracji(0, true)->GetAsInteger() != 0;
  const char* Grupa = RodzajCeny == 2 ? "MarzownikHurt" : (RodzajCeny == 3 ? "MarzownikNoc" : "MarzownikDet");
  auto Cfg = std::make_unique<TMConfig>(nullptr);
  Wykazy->BazaDanych->WczytajKonfiguracje(Cfg.get(), Grupa);
  TMCfgParam* P = Cfg->FindParam("PilnowacMinCeny");
  // A missing parameter keeps the minimum-price guard on.
  PilnowacMinCeny = !P || TekstNaInt(P->GetAsString(), 0) != 0;
  // The start -0.01 lets a first range start at 0.
  long double Poprzedni = -0.01L;
  for (int N = 0;; ++N) {
    TMCfgParam* Od = Cfg->FindParam("OdCeny" + IntToStr(N));
    if (!Od) break;
    long double Start = R(TxfTools().FromDBField(Od->GetAsString()).Value());
    if (Start < 0) Start = 0;
    // Ranges end at the first missing parameter or at a start not above the previous one. For
    // example, OdCeny0=0, OdCeny1=10, OdCeny2=5 load two ranges.
    if (Porownaj(Start, Poprzedni) <= 0) break;
    Poprzedni = Start;
    TMCfgParam* Z = Cfg->FindParam("Zaokraglanie" + IntToStr(N));
    if (!Z) break;
    int Kierunek = TekstNaInt(Z->GetAsString(), 0);
    if (Kierunek < 0 || Kierunek > 2) Kierunek = 0;
    TMCfgParam* K = Cfg->FindParam("Koncowki" + IntToStr(N));
    if (!K) break;
    auto Zbior = std::make_unique<TQelSetOfIntegers>(100);
    int Cyfr = 0;
    // Loading is tolerant: a bad ending cuts the list and raises nothing.
    ParsujKoncowki(&Cyfr, Zbior.get(), K->GetAsString(), true);
    DSZakresy->Append();
    // The row takes ownership of the set.
    DSZakresy->SetData(Zbior.release());
    FOdCeny->SetAsExtended(Start);
    FZaokraglanie->SetAsInteger(Kierunek);
    FCyfrKoncowki->SetAsInteger(Cyfr);
  }
}

// ---- ranges ----

bool TDmHLVMarzownik::Wiersz(int i) {
  if (i < 0 || i >= DSZakresy->GetCount()) return false;
  DSZakresy->SetPosition(i);
  return true;
}

int TDmHLVMarzownik::GetLiczbaZakresow() { return DSZakresy->GetCount(); }

long double TDmHLVMarzownik::GetOdCeny(int i) { return Wiersz(i) ? R(KwotaZPola(FOdCeny, 2)) : 0; }

long double TDmHLVMarzownik::GetDoCeny(int i) {
  // The last range, and any invalid index, return 0, meaning no upper end. For example, starts 0,
  // 10 and 50 give ends 9.99, 49.99 and 0.
  if (i < 0 || i >= GetLiczbaZakresow() - 1) return 0;
  return R(GetOdCeny(i + 1) - 0.01L);
}

int TDmHLVMarzownik::GetZaokraglanie(int i) {
  if (!Wiersz(i)) return 0;
  int X = FZaokraglanie->GetAsInteger();
  // 0 rounds to the nearest, 1 down, 2 up, as ZaokraglijCene reads them. Other stored values count
  // as 0.
  return X == 1 || X == 2 ? X : 0;
}

int TDmHLVMarzownik::GetCyfrKoncowki(int i) { return Wiersz(i) ? FCyfrKoncowki->GetAsInteger() : 0; }

TQelSetOfIntegers* TDmHLVMarzownik::GetKoncowki(int i) {
  return Wiersz(i) ? static_cast<TQelSetOfIntegers*>(DSZakresy->GetData()) : nullptr;
}

void TDmHLVMarzownik::SzukajCenWZakresie(int i, long double* dolna, bool* jestDolna, long double* gorna,
                                         bool* jestGorna, long double cena) {
  *jestDolna = *jestGorna = false;
  if (i < 0 || i >= GetLiczbaZakresow()) return;
  TQelSetOfIntegers* K = GetKoncowki(i);
  int Cyfr = GetCyfrKoncowki(i);
  // With no usable endings the price itself is both bounds.
  if (!K || K->GetCount() == 0 || Cyfr < 1 || Cyfr > 8) {
    *dolna = *gorna = cena;
    *jestDolna = *jestGorna = true;
    return;
  }
  const long double Od = GetOdCeny(i), Do = GetDoCeny(i);
  const bool Ostatni = i == GetLiczbaZakresow() - 1;
  // Keeps the highest lower price not below the range start and the lowest upper price within the
  // range. For example, with range 10 to 49.99, endings {49,99} and price 12.30, ending 49 gives
  // 11.49/12.49 and ending 99 gives 11.99/12.99, so the bounds are 11.99 and 12.49.
  for (int J = 0; J < K->GetCount(); ++J) {
    int V = K->GetValues(J);
    if (V < 0) continue;
    long double A, B;
    bool Jest = WyznaczCenyZKoncowka(&A, &B, V, cena, Cyfr);
    if (Jest && Porownaj(A, Od) >= 0 && (!*jestDolna || Porownaj(A, *dolna) > 0)) {
      *dolna = A;
      *jestDolna = true;
    }
    // The upper end is compared at whole units.
    if ((Ostatni || Porownaj(B, Do, 0) <= 0) && (!*jestGorna || Porownaj(B, *gorna) < 0)) {
      *gorna = B;
      *jestGorna = true;
    }
  }
}

long double TDmHLVMarzownik::ZaokraglijCene(short stawka, long double cena, long double cenaMin) {
  if (cena < 0) cena = 0;
  if (cenaMin < 0) cenaMin = 0;
  if (CenyBrutto) {
    cena = NettoNaBrutto(stawka, cena);
    cenaMin = NettoNaBrutto(stawka, cenaMin);
  }
  long double P = R(cena), M = R(cenaMin);
  // With the guard on, a price below the minimum is first lifted to it.
  if (PilnowacMinCeny && Porownaj(P, M) < 0) P = M;
  if (P < 0) P = 0;
  const int Ile = GetLiczbaZakresow();
  if (Ile > 0) {
    int I = 0;
    while (I < Ile - 1 && Porownaj(P, GetDoCeny(I)) > 0) ++I;
    long double L = 0, U = 0;
    bool JestL, JestU;
    SzukajCenWZakresie(I, &L, &JestL, &U, &JestU, P);
    const int D = GetZaokraglanie(I);
    long double X;
    bool JestX;
    if (D != 2)
      for (int J = I - 1; J >= 0 && !JestL; --J) SzukajCenWZakresie(J, &L, &JestL, &X, &JestX, GetDoCeny(J));
    // With the guard on, a lower price below the minimum is dropped. In the 12.30 example a
    // minimum of 12.00 drops 11.99, and 12.49 is taken.
    if (JestL && PilnowacMinCeny && Porownaj(L, M) < 0) JestL = false;
    if (D != 1 || !JestL)
      for (int J = I + 1; J < Ile && !JestU; ++J) SzukajCenWZakresie(J, &X, &JestX, &U, &JestU, GetOdCeny(J));
    if (JestL && JestU) {
      if (D == 2)
        P = U;
      else if (D == 1)
        P = L;
      else
        P = Porownaj(P - L, U - P) < 0 ? L : U;
    } else if (JestL) {
      P = L;
    } else if (JestU) {
      P = U;
    }
  }
  if (CenyBrutto) P = BruttoNaNetto(stawka, P);
  return P;
}

// ---- endings ----

bool ParsujKoncowke(int* cyfr, int* wartosc, const std::string& tekst) {
  *cyfr = *wartosc = 0;
  // Only digits, separators and X are allowed. X may not follow a digit, a second separator fails,
  // and at most two places may follow the separator. For example, "X.49" gives 2 digits and 49,
  // and "X.X9" gives 1 digit and 9.
  const std::string T = Trim(tekst);
  const char Separator = FormatSettings.DecimalSeparator;
  std::string Cyfry;
  int PoSeparatorze = -1;
  for (char C : T) {
    bool JestSeparator = C == '.' || C == ',' || C == Separator;
    bool Cyfra = C >= '0' && C <= '9';
    if (!JestSeparator && !Cyfra && C != 'X' && C != 'x') return false;
    if (PoSeparatorze >= 2) return false;
    if (JestSeparator) {
      if (PoSeparatorze >= 0) return false;
      PoSeparatorze = 0;
    } else if (Cyfra) {
      Cyfry += C;
      if (PoSeparatorze >= 0) ++PoSeparatorze;
    } else {
      if (!Cyfry.empty()) return false;
      if (PoSeparatorze >= 0) ++PoSeparatorze;
    }
  }
  // A text of only X or blanks is accepted with 0 digits; ParsujKoncowki then adds nothing.
  if (Cyfry.empty()) return true;
  if (Cyfry.size() > 8) return false;
  *cyfr = static_cast<int>(Cyfry.size());
  // The value is padded to hundredths from the places after the separator.
  Cyfry += PoSeparatorze <= 0 ? "00" : (PoSeparatorze == 1 ? "0" : "");
  int V = TekstNaInt(Cyfry, 0);
  *wartosc = V < 0 ? 0 : V;
  return true;
}

int ParsujKoncowki(int* cyfr, TQelSetOfIntegers* zbior, const std::string& tekst, bool tolerancyjnie) {
  zbior->Clear();
  *cyfr = 0;
  for (int N = 0;; ++N) {
    // The first blank item ends the list.
    std::string S = Trim(TxTools(tekst).SelectWord(N, ";"));
    if (S.empty()) break;
    int C, V;
    if (!ParsujKoncowke(&C, &V, S)) {
      if (tolerancyjnie) break;
      throw EHLVWDError(2408);
    }
    // The first item's digit count binds the rest. For example, tolerant "X.49;X.99;X.X9" yields
    // {49,99} and skips X.X9, while strict mode raises 2408.
    if (N == 0) *cyfr = C;
    if (C == *cyfr) {
      if (C > 0) zbior->Add(V);
    } else if (!tolerancyjnie) {
      throw EHLVWDError(2408);
    }
  }
  return zbior->GetCount();
}

bool WyznaczCenyZKoncowka(long double* dolna, long double* gorna, int koncowka, long double cena, int cyfr) {
  long double X = R(cena < 0 ? 0 : cena);
  if (koncowka < 0) koncowka = 0;
  if (cyfr < 1 || cyfr > 8) {
    *gorna = X;
    *dolna = 0;
    return false;
  }
  long long Modul = 1;
  for (int I = 0; I < cyfr; ++I) Modul *= 10;
  // Only the last cyfr digits of the ending count.
  koncowka = static_cast<int>(koncowka % Modul);
  // The step between candidate prices: 1.00 for 2 digits, 0.10 for 1.
  const long double T = std::pow(10.0L, cyfr - 2);
  const long double E = R(koncowka * 0.01L);
  if (Porownaj(X, 0) <= 0) {
    *gorna = E;
    *dolna = 0;
    return false;
  }
  // Starts from the price rounded at the step and walks until A ≤ X ≤ B. For example, 12.30 with
  // 99 and 2 digits starts 12.99/13.99 and settles at 11.99/12.99.
  long double A = R(R(X, 2 - cyfr) + E);
  long double B = R(A + T);
  while (Porownaj(A, X) > 0) {
    B = A;
    A = R(A - T);
  }
  while (Porownaj(B, X) < 0) {
    A = B;
    B = R(B + T);
  }
  // A price already ending right is both bounds.
  if (Porownaj(A, X) == 0 || Porownaj(B, X) == 0) {
    *dolna = *gorna = X;
    return true;
  }
  *gorna = B;
  // False means no positive lower price exists; the upper one is still set.
  if (Porownaj(A, 0) > 0) {
    *dolna = A;
    return true;
  }
  *dolna = 0;
  return false;
}
