/*
 * Reads one receipt's PozPar rows into a cached-updates query ordered by Kolejnosc and gives typed
 * values of the current row. Zapisz replaces the stored rows with the held ones. Pole caches field
 * pointers, and ZapomnijPola forgets them whenever the query is closed and reopened.
 */
#include "backoffice/documents/Dhlvpopr.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/documents/Dhlvparg.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/SysUtils.h"

// The field layout comes from a statement that matches no row, and the query then opens empty, so
// a receipt that never calls Wczytaj still has usable fields.
TDmHLVPozycjePar::TDmHLVPozycjePar(const TKlucz& klucz, TComponent* owner, TDmHLVParagon* paragon)
    : TDmHLVWDBase(klucz, owner), QLinie(new TKMQuery(this)), Paragon(paragon) {
  QLinie->SetName("QLinie");
  QLinie->SetCachedUpdates(true);
  OpisWczytany();
  GetWykazy()->BazaDanych->PowiazQuery(QLinie);
  UstawTekstSQL(QLinie, "select * from PozPar where ParId = -1");
  GetWykazy()->NadajPolaZOpisu(QLinie);
  OtworzPuste();
}

TDmHLVPozycjePar::~TDmHLVPozycjePar() {
  try {
    QLinie->Close();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

TDmHLVWDWykazy* TDmHLVPozycjePar::GetWykazy() { return Paragon->Wykazy; }

// Called before every Close, because the cached TMField pointers belong to the query's previous
// opening.
void TDmHLVPozycjePar::ZapomnijPola() {
  FTowId = FTypPozPar = FStawka = FIlosc = FRabatKwot = FWartoscBrutto = nullptr;
}

TMField* TDmHLVPozycjePar::Pole(TMField*& pole, const char* nazwa) {
  if (!pole) pole = QLinie->FieldByName(nazwa);
  return pole;
}

void TDmHLVPozycjePar::OtworzPuste() {
  ZapomnijPola();
  QLinie->Close();
  GetWykazy()->BazaDanych->PowiazQuery(QLinie);
  QLinie->SetOpenEmpty(true);
  QLinie->Open();
}

void TDmHLVPozycjePar::Wczytaj() {
  ZapomnijPola();
  QLinie->Close();
  GetWykazy()->BazaDanych->PowiazQuery(QLinie);
  UstawTekstSQL(QLinie, "select * from PozPar\r\nwhere ParId = " + IntToStr(Paragon->GetId()) +
                            "\r\norder by Kolejnosc");
  // A new receipt has no stored rows, so its query opens empty instead of running the select.
  QLinie->SetOpenEmpty(Paragon->CzyNowy());
  QLinie->Open();
}

int TDmHLVPozycjePar::GetIloscPozycji() { return QLinie->GetCount(); }

void TDmHLVPozycjePar::PrzejdzDoPozycji(int n) {
  if (n < 0 || n >= GetIloscPozycji()) throw EHLVWDError(2025, IntToStr(n));
  QLinie->SetPosition(n);
}

bool TDmHLVPozycjePar::CzyZmienione() { return QLinie->GetUpdatesPending(); }

int TDmHLVPozycjePar::GetTowId() {
  return AsIntegerOr(Pole(FTowId, "TowId"), -1);
}

// Stored kinds outside 0..3 read as 0.
int TDmHLVPozycjePar::GetTypPozPar() {
  const int T = Pole(FTypPozPar, "TypPozPar")->GetAsInteger();
  return T < 0 || T > 3 ? 0 : T;
}

short TDmHLVPozycjePar::GetStawka() { return StawkaVatZPola(Pole(FStawka, "Stawka")); }

long double TDmHLVPozycjePar::GetIlosc() { return IloscZPola(Pole(FIlosc, "Ilosc"), true); }

long double TDmHLVPozycjePar::GetRabatKwot() { return KwotaZPola(Pole(FRabatKwot, "RabatKwot"), 2); }

long double TDmHLVPozycjePar::GetWartoscBrutto() { return KwotaZPola(Pole(FWartoscBrutto, "WartoscBrutto"), 2); }

// The count is taken before the delete. Lines are inserted in their current order with Kolejnosc
// renumbered from 1, so lines numbered 3, 7 and 9 are stored as 1, 2 and 3.
void TDmHLVPozycjePar::Zapisz(int parId) {
  THLVBazaDanych* B = GetWykazy()->BazaDanych;
  const int N = GetIloscPozycji();
  B->ExecSQL("delete from PozPar where ParId = " + IntToStr(parId));
  for (int I = 0; I < N; ++I) {
    PrzejdzDoPozycji(I);
    // The stored values, not the getters' readings.
    std::string S = "insert into PozPar (ParId, Kolejnosc,\r\n TowId, TypPozPar, Stawka, Ilosc, RabatKwot, "
                    "WartoscBrutto)\r\nvalues (" +
                    IntToStr(parId) + ", " + IntToStr(I + 1);
    S += ",\r\n " + Pole(FTowId, "TowId")->ToIntegerSQL();
    S += ",\r\n " + Pole(FTypPozPar, "TypPozPar")->ToIntegerSQL();
    S += ",\r\n " + Pole(FStawka, "Stawka")->ToIntegerSQL();
    S += ",\r\n " + Pole(FIlosc, "Ilosc")->ToExtendedSQL(1, 10);
    S += ",\r\n " + Pole(FRabatKwot, "RabatKwot")->ToExtendedSQL(1, 10);
    S += ",\r\n " + Pole(FWartoscBrutto, "WartoscBrutto")->ToExtendedSQL(1, 10);
    B->ExecSQL(S + ")");
  }
}
