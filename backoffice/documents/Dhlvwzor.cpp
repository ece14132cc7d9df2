/*
 * Edits and saves a template: its header in the inherited Query, its lines of product, IloscPlus
 * and IloscMinus in the cached-updates QPozWz, opened only when a line is first needed. Type 0
 * templates fall under the FIFO rule; in type 1 templates lines form pairs whose outgoing and
 * incoming quantities are kept equal. A name that equals the one derived from the first line is
 * derived again after edits that may change it. Saving checks lines and name, writes the header,
 * rewrites the lines and logs the change; free functions search names and templates and clone
 * products.
 */
#include "backoffice/documents/Dhlvwzor.h"

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/products/Dhlvlikw.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvlitwg.h"
#include "backoffice/dictionaries/products/Dhlvmarz.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Uhlvean.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "backoffice/documents/Fhlvfmwz.h"
#include "backoffice/documents/Uhlvopcd.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvpoce.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {

// Table and action numbers passed to RejestrujZmiane, and the length SetNazwa cuts names to.
const int TabelaWzorcow = 11;
const int AkcjaWstawienia = 161, AkcjaAktualizacji = 163;
const int DlugoscNazwy = 120;
// Another program that shares this code keeps none of the rules.
const int AplikacjaBezRegul = 6;

}  // namespace

TDmHLVWzorzec::TDmHLVWzorzec(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVElement(klucz, owner, wykazy), QPozWz(new TKMQuery(this)) {
  QPozWz->SetName("QPozWz");
  QPozWz->SetCachedUpdates(true);
  QPozWz->AutoUndo = true;
  OpisWczytany();
  // Only the column layout is prepared here; QPozWz stays closed until OtworzPozycje.
  Wykazy->BazaDanych->PowiazQuery(QPozWz);
  UstawTekstSQL(QPozWz, "select Kolejnosc, TowId, IloscPlus, IloscMinus from PozWz where WzId = -1");
  Wykazy->NadajPolaZOpisu(QPozWz);
}

TDmHLVWzorzec::~TDmHLVWzorzec() {
  // TowarPozycji is made on demand by DaneTowaruPozycji and belongs to this object.
  delete TowarPozycji;
  try {
    QPozWz->Close();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

TFmHLVFormularzElementu* TDmHLVWzorzec::UtworzFormularz() { return new TFmHLVFormularzWzorca(nullptr, this); }

void TDmHLVWzorzec::UstawSQLOdczytu(int id) {
  UstawTekstSQL(Query, "select * from Wzorzec where WzId = " + IntToStr(id));
}

void TDmHLVWzorzec::ZwolnijSzczegoly() { QPozWz->Close(); }

void TDmHLVWzorzec::PoWczytaniu(bool nowy, int) {
  // Closing the lines makes the next line access reload them for the record just read. For a new
  // template SetNazwa("") falls back to the automatic name, which is empty while there are no
  // lines.
  QPozWz->Close();
  if (!nowy) return;
  SetNazwa("");
  SetTypWzorca(0);
}

// When true, saving skips its checks, a product may repeat, and edits other than PrzesunPozycje
// stop deriving the name again.
bool TDmHLVWzorzec::PomijajReguly() { return BazaDanych()->GetTypAplikacji() == AplikacjaBezRegul; }

// ------------------------------------------------------------------ fields

std::string TDmHLVWzorzec::GetNazwa() { return Query->FieldByName("Nazwa")->GetAsString(); }

// Example: a blank name falls back to the automatic one; a 130-character name keeps its first 120,
// and the final Trim drops spaces the cut may leave at the end.
void TDmHLVWzorzec::SetNazwa(const std::string& nazwa) {
  std::string N = Trim(nazwa);
  if (N.empty()) N = Trim(NazwaAutomatyczna());
  if (N.size() > DlugoscNazwy) N.resize(DlugoscNazwy);
  Query->FieldByName("Nazwa")->SetAsString(Trim(N));
}

int8_t TDmHLVWzorzec::GetTypWzorca() {
  const int T = Query->FieldByName("TypWzorca")->GetAsInteger();
  // Stored values are clamped to 0..1: 5 reads as 1, -3 as 0.
  return T < 0 ? 0 : T > 1 ? 1 : static_cast<int8_t>(T);
}

void TDmHLVWzorzec::SetTypWzorca(int8_t typ) {
  Query->FieldByName("TypWzorca")->SetAsInteger(typ < 0 ? 0 : typ > 1 ? 1 : typ);
}

long double TDmHLVWzorzec::GetParam1() {
  return AsExtendedOr(Query->FieldByName("Param1"), 0);
}

void TDmHLVWzorzec::SetParam1(long double x) { Query->FieldByName("Param1")->SetAsExtended(x); }

// A null Automatyczny is told apart from 0 here, while GetAutomatyczny reads both as false.
bool TDmHLVWzorzec::CzyAutomatycznyPusty() { return Query->FieldByName("Automatyczny")->GetIsNull(); }

bool TDmHLVWzorzec::GetAutomatyczny() {
  TMField* P = Query->FieldByName("Automatyczny");
  return !P->GetIsNull() && P->GetAsInteger() != 0;
}

void TDmHLVWzorzec::SetAutomatyczny(bool automatyczny) {
  Query->FieldByName("Automatyczny")->SetAsInteger(automatyczny ? 1 : 0);
}

std::string TDmHLVWzorzec::NazwaAutomatyczna() {
  const bool Przesuniecie = GetTypWzorca() == 1;
  std::string Nazwa, JM;
  int Precyzja = 0;
  if (!DaneTowaruPozycji(Przesuniecie ? 1 : 0, Nazwa, JM, Precyzja)) return "";
  if (Przesuniecie) return Nazwa;
  return Nazwa + " x " + IloscNaTekst(Precyzja, false, GetIlosc(0));
}

// Unlike ZapamietajNazwe, the automatic name is compared untrimmed; both comparisons ignore case.
bool TDmHLVWzorzec::CzyNazwaAutomatyczna() { return AnsiSameText(Trim(GetNazwa()), NazwaAutomatyczna()); }

bool TDmHLVWzorzec::DaneTowaruPozycji(int n, std::string& nazwa, std::string& jm, int& precyzja) {
  nazwa.clear();
  jm.clear();
  precyzja = 0;
  if (n < 0 || n >= GetIloscPozycji()) return false;
  const int TowId = GetTowId(n);
  if (!TowarPozycji) TowarPozycji = TDmHLVWDBase::Utworz<TDmHLVTowar>(Wykazy).release();
  // One product object is reused and loaded again only when it is new or holds another id, so
  // repeated name checks on the same line read the product once; on false the outputs stay empty
  // and 0.
  if (TowarPozycji->CzyNowy() || TowarPozycji->GetId() != TowId) TowarPozycji->Wczytaj(TowId);
  nazwa = TowarPozycji->GetNazwa();
  jm = TowarPozycji->GetNazwaJednostki();
  precyzja = TowarPozycji->GetPrecyzjaJednostki();
  return true;
}

bool TDmHLVWzorzec::ZapamietajNazwe() { return AnsiSameText(Trim(GetNazwa()), Trim(NazwaAutomatyczna())); }

// bylaAutomatyczna is taken before an edit: only a name that matched the automatic one then
// follows the change, so a typed name stays as it is.
void TDmHLVWzorzec::NazwaNadaza(bool bylaAutomatyczna) {
  if (bylaAutomatyczna) SetNazwa(NazwaAutomatyczna());
}

// ------------------------------------------------------------------ lines

void TDmHLVWzorzec::OtworzPozycje() {
  // Once open, the lines keep their edits until ZwolnijSzczegoly or PoWczytaniu closes them; a new
  // template opens empty, a saved one loads its lines ordered by Kolejnosc.
  if (QPozWz->Active()) return;
  Wykazy->BazaDanych->PowiazQuery(QPozWz);
  if (CzyNowy()) {
    QPozWz->SetOpenEmpty(true);
  } else {
    QPozWz->SetOpenEmpty(false);
    UstawTekstSQL(QPozWz, LinieSQL({"select Kolejnosc, TowId, IloscPlus, IloscMinus", "from PozWz",
                                    "where WzId = " + IntToStr(GetId()), "order by WzId, Kolejnosc"}));
  }
  QPozWz->Open();
}

int TDmHLVWzorzec::GetIloscPozycji() {
  OtworzPozycje();
  return QPozWz->GetCount();
}

void TDmHLVWzorzec::Pozycja(int n) {
  // Opens the lines if needed, throws for an index out of range, and makes line n current for the
  // indexed reads and writes.
  if (n < 0 || n >= GetIloscPozycji()) throw EHLVWDError(2026, IntToStr(n));
  QPozWz->SetPosition(n);
}

int TDmHLVWzorzec::GetTowId(int n) {
  Pozycja(n);
  return QPozWz->FieldByName("TowId")->GetAsInteger();
}

long double TDmHLVWzorzec::GetIloscPlus(int n) {
  Pozycja(n);
  return IloscZPola(QPozWz->FieldByName("IloscPlus"), true);
}

long double TDmHLVWzorzec::GetIloscMinus(int n) {
  Pozycja(n);
  return IloscZPola(QPozWz->FieldByName("IloscMinus"), true);
}

// Net quantity: IloscPlus 0 and IloscMinus 1 give -1.
long double TDmHLVWzorzec::GetIlosc(int n) { return GetIloscPlus(n) - GetIloscMinus(n); }

// The rule against many outgoing together with many incoming lines, under
// the FIFO settlement of a recipe template: true when the value is refused.
// wgZnaku counts the lines by the sign of IloscPlus (a recipe line),
// otherwise by which column holds a quantity.
bool TDmHLVWzorzec::RegulaFifo(int n, bool przychod, bool wgZnaku) {
  // The rule applies only with FIFO settlement on, rules not skipped and a type 0 template.
  if (TrybRozliczenFifo(Wykazy) == 0 || PomijajReguly() || GetTypWzorca() != 0) return false;
  int P = 0, M = 0;
  for (int I = 0; I < GetIloscPozycji(); ++I) {
    if (I == n) continue;
    if (wgZnaku) {
      const long double Plus = GetIloscPlus(I);
      if (Plus > 0) ++P;
      if (Plus < 0) ++M;
    } else {
      if (GetIloscPlus(I) != 0) ++P;
      if (GetIloscMinus(I) != 0) ++M;
    }
  }
  // Line n is left out of the counts, as it takes the new value. Example: making n incoming while
  // two other lines are outgoing and one incoming gives M = 2, P = 1 and is refused; with no
  // incoming line P = 0 and it is allowed.
  if (!(przychod ? M > 1 && P > 0 : P > 1 && M > 0)) return false;
  Application->MessageBox("Nie można wprowadzić jednocześnie wiele pozycji rozchodowych i wiele pozycji przychodowych",
                          "UWAGA", MB_OK | (wgZnaku ? MB_ICONWARNING : 0));
  return true;
}

void TDmHLVWzorzec::UstawIlosc(int n, long double x) {
  Pozycja(n);
  const bool Byla = n == 0 && !PomijajReguly() && ZapamietajNazwe();
  // A value equal to 3 decimals changes nothing and runs no rule.
  if (PorownajLiczby(3, x, GetIlosc(n)) == 0) return;
  if (RegulaFifo(n, x > 0, true)) return;
  // RegulaFifo walks every line, so line n is made current again before writing.
  Pozycja(n);
  // The signed quantity goes into IloscPlus alone: -2 is stored as IloscPlus -2, IloscMinus 0.
  UstawIloscWPolu(QPozWz->FieldByName("IloscPlus"), x);
  UstawIloscWPolu(QPozWz->FieldByName("IloscMinus"), 0);
  NazwaNadaza(Byla);
}

void TDmHLVWzorzec::SetIloscPlus(int n, long double x) {
  Pozycja(n);
  const bool Byla = n == 0 && !PomijajReguly() && ZapamietajNazwe();
  if (RegulaFifo(n, true, false)) return;
  Pozycja(n);
  UstawIloscWPolu(QPozWz->FieldByName("IloscPlus"), x);
  // In a type 1 template the previous line's outgoing quantity follows this line's incoming one,
  // keeping the pair equal.
  if (GetTypWzorca() == 1 && n > 0) {
    Pozycja(n - 1);
    UstawIloscWPolu(QPozWz->FieldByName("IloscMinus"), x);
  }
  NazwaNadaza(Byla);
}

void TDmHLVWzorzec::SetIloscMinus(int n, long double x) {
  Pozycja(n);
  const bool Byla = n == 0 && !PomijajReguly() && ZapamietajNazwe();
  if (RegulaFifo(n, false, false)) return;
  Pozycja(n);
  UstawIloscWPolu(QPozWz->FieldByName("IloscMinus"), x);
  // The reverse of SetIloscPlus: the next line's incoming quantity follows, when a next line
  // exists.
  if (GetTypWzorca() == 1 && n < GetIloscPozycji() - 1) {
    Pozycja(n + 1);
    UstawIloscWPolu(QPozWz->FieldByName("IloscPlus"), x);
  }
  NazwaNadaza(Byla);
}

bool TDmHLVWzorzec::CzyTowarNaWzorcu(int towId) {
  for (int I = 0; I < GetIloscPozycji(); ++I)
    if (GetTowId(I) == towId) return true;
  return false;
}

int TDmHLVWzorzec::DodajPozycje(int towId, int kolejnosc) {
  const bool Reguly = !PomijajReguly();
  // With rules on, a product may appear only once per template.
  if (Reguly && CzyTowarNaWzorcu(towId)) throw EHLVWDError(2885, "");
  // Only the first line shapes the automatic name, so the flag is taken only while the template is
  // empty.
  const bool Byla = Reguly && GetIloscPozycji() == 0 && ZapamietajNazwe();
  QPozWz->Append();
  const int Poz = QPozWz->GetPosition();
  QPozWz->FieldByName("TowId")->SetAsInteger(towId);
  UstawIloscWPolu(QPozWz->FieldByName("IloscPlus"), 0);
  UstawIloscWPolu(QPozWz->FieldByName("IloscMinus"), 0);
  // This Kolejnosc is not what gets saved: ZapiszPozycje numbers the lines by position.
  if (kolejnosc < 0)
    QPozWz->FieldByName("Kolejnosc")->SetNull();
  else
    QPozWz->FieldByName("Kolejnosc")->SetAsInteger(kolejnosc);
  NazwaNadaza(Byla);
  return Poz;
}

void TDmHLVWzorzec::UsunPozycje(int n) {
  // An index out of range is ignored here, where Pozycja would throw.
  if (n < 0 || n >= GetIloscPozycji()) return;
  const bool Byla = n == 0 && !PomijajReguly() && ZapamietajNazwe();
  QPozWz->SetPosition(n);
  QPozWz->Delete();
  if (GetTypWzorca() == 1) {
    // The pair goes whole: the line before an odd one, the one that moved up
    // into an even one's place.
    const int Druga = n % 2 == 1 ? n - 1 : n;
    if (Druga < GetIloscPozycji()) {
      QPozWz->SetPosition(Druga);
      QPozWz->Delete();
    }
  }
  NazwaNadaza(Byla);
}

bool TDmHLVWzorzec::PrzesunPozycje(int n, bool wDol, bool tylkoTest) {
  const int N = GetIloscPozycji();
  if (n < 0 || n >= N) return false;
  const bool Przesuniecie = GetTypWzorca() == 1;
  const int Krok = Przesuniecie ? 2 : 1;
  // Type 1 templates move whole pairs by 2. Example with 4 lines: n = 1 may move down to 3, n = 2
  // may not, as 2 >= 4 - 2.
  if (wDol ? n >= N - Krok : n < Krok) return false;
  if (tylkoTest) return true;
  // True when the move touches the first line or pair, the only ones the automatic name depends
  // on.
  const bool Pierwsza = Przesuniecie ? (wDol ? n <= 1 : n == 2 || n == 3) : (wDol ? n == 0 : n == 1);
  const bool Byla = Pierwsza && ZapamietajNazwe();
  auto Zamien = [this](int a, int b) {
    QPozWz->SetPosition(a);
    QPozWz->Exchange(b);
  };
  const int Cel = wDol ? n + Krok : n - Krok;
  Zamien(n, Cel);
  if (Przesuniecie) {
    // Para is the other line of n's pair. Example: n = 1 moving down swaps 1 with 3, then 0 with
    // 2, so the two pairs change places.
    const int Para = n % 2 == 1 ? n - 1 : n + 1;
    Zamien(Para, wDol ? Para + 2 : Para - 2);
  }
  NazwaNadaza(Byla);
  return true;
}

void TDmHLVWzorzec::SprawdzPozycje() {
  const int N = GetIloscPozycji();
  // A template needs at least one line, and each line a nonzero net quantity.
  if (N == 0) throw EHLVWDError(2883, "");
  for (int I = 0; I < N; ++I)
    if (GetIlosc(I) == 0) throw EHLVWDError(2884, "");
}

// ------------------------------------------------------------------ saving

void TDmHLVWzorzec::SprawdzPrzedZapisem(int wykluczId) {
  if (PomijajReguly()) return;
  SprawdzPozycje();
  if (Trim(GetNazwa()).empty()) throw EHLVWDError(2886, "");
  int Inny = -1;
  // wykluczId lets an update keep its own name, and insert passes -1; names need only be unique
  // within one type.
  if (CzyNazwaZajeta(Wykazy, Inny, GetNazwa(), wykluczId, GetTypWzorca())) throw EHLVWDError(2887, IntToStr(Inny));
}

// The loss percentage is typed with two decimals and its column keeps four:
// written as a whole number, 2.5 % would be stored as 3 %.
std::string TDmHLVWzorzec::Param1SQL() { return Query->FieldByName("Param1")->ToExtendedSQL(1, 4); }

std::string TDmHLVWzorzec::WartosciWzorca() {
  // Values in the column order of WstawDoBazy's insert.
  return Query->FieldByName("TypWzorca")->ToIntegerSQL() + ", " + Query->FieldByName("Nazwa")->ToStringSQL(-1) +
         ", " + Param1SQL() + ", " + Query->FieldByName("Param2")->ToIntegerSQL() +
         ", " + Query->FieldByName("Automatyczny")->ToIntegerSQL();
}

void TDmHLVWzorzec::ZapiszPozycje(int wzId) {
  THLVBazaDanych* B = BazaDanych();
  // Kolejnosc is written as I + 1, so the saved order is QPozWz's current order.
  for (int I = 0; I < GetIloscPozycji(); ++I)
    B->ExecSQL(LinieSQL({"insert into PozWz (WzId, Kolejnosc, TowId, IloscPlus, IloscMinus)",
                         "values (" + IntToStr(wzId) + ", " + IntToStr(I + 1) + ", " + IntToStr(GetTowId(I)) + ", " +
                             IloscDoSQL(GetIloscPlus(I)) + ", " + IloscDoSQL(GetIloscMinus(I)) + ")"}));
}

int TDmHLVWzorzec::WstawDoBazy() {
  // Lines are opened first so the checks and ZapiszPozycje see them even when they were never
  // read.
  OtworzPozycje();
  SprawdzPrzedZapisem(-1);
  // Automatyczny becomes 1 only when it already holds a value, rules apply, the type is 0 and the
  // name equals the automatic one.
  if (!PomijajReguly() && GetTypWzorca() == 0 && !CzyAutomatycznyPusty() && CzyNazwaAutomatyczna())
    SetAutomatyczny(true);
  THLVBazaDanych* B = BazaDanych();
  B->ExecSQL(LinieSQL({"insert into Wzorzec (TypWzorca, Nazwa, Param1, Param2, Automatyczny)",
                       "values (" + WartosciWzorca() + ")"}));
  // The new WzId, used for the lines and for the change log.
  const int Id = B->PobierzAutoId();
  ZapiszPozycje(Id);
  B->RejestrujZmiane(AkcjaWstawienia, GetNazwa(), TabelaWzorcow, Id, -1, "");
  return Id;
}

void TDmHLVWzorzec::AktualizujWBazie(int id) {
  OtworzPozycje();
  SprawdzPrzedZapisem(id);
  THLVBazaDanych* B = BazaDanych();
  // Automatyczny is written as it stands, without the check WstawDoBazy makes.
  B->ExecSQL(LinieSQL({"update Wzorzec set", " TypWzorca = " + Query->FieldByName("TypWzorca")->ToIntegerSQL() + ",",
                       " Nazwa = " + Query->FieldByName("Nazwa")->ToStringSQL(-1) + ",",
                       " Param1 = " + Param1SQL() + ",",
                       " Param2 = " + Query->FieldByName("Param2")->ToIntegerSQL() + ",",
                       " Automatyczny = " + Query->FieldByName("Automatyczny")->ToIntegerSQL(),
                       "where WzId = " + IntToStr(id)}));
  // Lines are replaced whole: old rows deleted, current ones inserted with fresh numbering.
  B->ExecSQL("delete from PozWz where WzId = " + IntToStr(id));
  ZapiszPozycje(id);
  B->RejestrujZmiane(AkcjaAktualizacji, GetNazwa(), TabelaWzorcow, id, -1, "");
}

// ------------------------------------------------------------------ look-ups

bool CzyNazwaZajeta(TDmHLVWDWykazy* wykazy, int& id, const std::string& nazwa, int wykluczId, int typ) {
  // Matches the trimmed name within one type, leaving out wykluczId when it is 0 or more; id gets
  // the first WzId found, or stays -1 when none is.
  id = -1;
  std::string S = LinieSQL({"select WzId from Wzorzec", "where Nazwa = " + LiteralSQL(Trim(nazwa)),
                            "and TypWzorca = " + IntToStr(typ)});
  if (wykluczId >= 0) S += "\r\nand WzId <> " + IntToStr(wykluczId);
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  if (!Z.CzyJestWiersz(S)) return false;
  id = Z.Pole("WzId")->GetAsInteger();
  return true;
}

int ZnajdzWzorzecTowaru(TDmHLVWDWykazy* wykazy, int towId, int& ile, bool receptura, bool& poprawny) {
  ile = 0;
  poprawny = false;
  int Wynik = -1;
  TQelSetOfIntegers Ids(16);
  {
    TZapytanieSlownika Z(wykazy->BazaDanych, true);
    for (Z.Otworz("select PW.WzId from PozWz PW, Wzorzec W where PW.TowId = " + IntToStr(towId) +
                  "\r\n and W.WzId = PW.WzId and W.TypWzorca = 0\r\n");
         !Z.Koniec(); Z.Dalej())
      Ids.Add(Z.Pole("WzId")->GetAsInteger());
  }
  auto W = TDmHLVWDBase::Utworz<TDmHLVWzorzec>(wykazy);
  bool ZIlosc = false;
  for (int I = 0; I < Ids.GetCount(); ++I) {
    const int WzId = Ids.GetValues(I);
    W->Wczytaj(WzId);
    if (W->GetTypWzorca() != 0 || W->GetIloscPozycji() == 0 || W->GetTowId(0) != towId) continue;
    ++ile;
    if (Wynik < 0) Wynik = WzId;
    // After a full match only ile keeps growing.
    if (poprawny) continue;
    // Example: receptura with a net quantity of 1.0004 gives 0.0004, rounded to 0.000, so it
    // counts as 1.
    const long double Reszta = TxfTools(W->GetIlosc(0) + (receptura ? -1 : 1)).Round(3);
    if (Reszta != 0) continue;
    if (!ZIlosc) {
      Wynik = WzId;
      ZIlosc = true;
    }
    bool Powtorzony = false;
    for (int J = 1; J < W->GetIloscPozycji() && !Powtorzony; ++J) Powtorzony = W->GetTowId(J) == towId;
    if (W->GetIloscPozycji() >= 2 && !Powtorzony) {
      Wynik = WzId;
      poprawny = true;
    }
  }
  return Wynik;
}

bool CzyWolnoEdytowacWzorcePrzesuniec(TDmHLVWDWykazy* wykazy) {
  int Nr = 0, Ile = 0;
  // Outside a shop network transfer templates are editable; inside one, the central commands'
  // block flag decides.
  if (!wykazy->CzySklepWSieci(Nr, Ile, false)) return true;
  THLVPoleceniaCentraliDlaSklepu Polecenia(wykazy);
  Polecenia.Wczytaj();
  return !Polecenia.BlokadaWzorcowPrzesuniec;
}

namespace {

// Kolejnosc of the Notatki row marking a clone's source and the clone; its text holds the transfer
// template's id.
const int NotatkaKlonu = 23;

// A transfer template's name not yet taken: the end of the name gives way
// to the attempt's number.
std::string WolnaNazwaWzorca(TDmHLVWDWykazy* wykazy, const std::string& nazwa) {
  std::string N = nazwa;
  int Inny = -1;
  // Each candidate is cut from the original name, not the last try. Example: a taken "Milk" tries
  // "Mil1" up to "Mil9"; from attempt 10 five characters go, so a 9-character name gives its first
  // 4 plus "10".
  for (int J = 1; CzyNazwaZajeta(wykazy, Inny, N, -1, 1); ++J) {
    const size_t Ciecie = J <= 9 ? 1 : 5;
    N = nazwa.substr(0, nazwa.size() > Ciecie ? nazwa.size() - Ciecie : 0) + IntToStr(J);
  }
  return N;
}

}  // namespace

// Clones each selected product without a clone note: a new code, a prefixed and suffixed name, a
// new CKU when the source has one and a discounted retail price, then a type 1 template from
// source to clone. Progress texts report the steps, and the user may stop between products.
void KlonowanieKartotek(TDmHLVListaTowarow* lista, TFmHLVProgress* okno) {
  TDmHLVWDWykazy* W = lista->Wykazy;
  THLVBazaDanych* B = W->BazaDanych;
  TQelSetOfIntegers& Zaznaczone = lista->FZaznaczone;
  UstawProgressTekst1(okno, "Operacja klonowania kartotek");
  UstawProgressTekst2(okno, "");
  UstawProgressTekst3(okno, "");
  UstawProgress(okno, -1);
  // With nothing selected only the progress texts are reset.
  if (Zaznaczone.GetIsEmpty()) return;
  UstawProgressTekst2(okno, "Analiza potrzeb...");
  std::string Sql = "select T.TowId from Towar T\r\n"
                    "where not exists (select N.TowId from Notatki N where N.TowId = T.TowId and N.Kolejnosc = " +
                    IntToStr(NotatkaKlonu) + ")\r\n";
  // The id list goes into the SQL only for up to 255 selected products.
  if (Zaznaczone.GetCount() <= 255) Sql += "and   T.TowId in (\r\n" + ListaLiczbNaTekst(&Zaznaczone, 1, 16) + ")\r\n";
  int NrSklepu = 0, IleSklepow = 0;
  // In a shop network, products that carry a CKU are left out.
  if (W->CzySklepWSieci(NrSklepu, IleSklepow, false)) Sql += "and   T.CKU = ''\r\n";
  Sql += "order by T.TowId";
  TQelSetOfIntegers Klonowane(100);
  lista->ZaznaczoneWZapytaniu(Sql, Klonowane);
  const int Ile = Klonowane.GetCount();
  UstawProgressTekst2(okno, "Można wykonać operację dla " + IntToStr(Ile) + " z zaznaczonych " +
                                IntToStr(Zaznaczone.GetCount()));
  // The user can stop after the count, before anything is written.
  if (CzyPrzerwac(okno)) return;
  Sleep(100);

  auto Zrodlo = TDmHLVWDBase::Utworz<TDmHLVTowar>(W);
  auto Wzorzec = TDmHLVWDBase::Utworz<TDmHLVWzorzec>(W);
  auto KodyWazone = TDmHLVWDBase::Utworz<TDmHLVListaKodowWazonych>(false, W);
  KodyWazone->Odswiez();
  std::unique_ptr<TDmHLVMarzownik> Marzownik(UtworzMarzownik(W, 1));
  const std::string Prefiks = W->ParametrKonfiguracji(64, true)->GetAsString();
  const std::string Sufiks = W->ParametrKonfiguracji(65, true)->GetAsString();
  const long double Rabat = lista->FRabatKlonow;
  for (int I = 0; I < Ile; ++I) {
    const int ZrodloId = Klonowane.GetValues(I);
    // The product's clone and its template commit together and run again
    // whole when they lost to another workstation: the free code, the CKU
    // and the template's name are read in the run that takes them.
    WlasnaTransakcja(B, [&] {
      Zrodlo->Wczytaj(ZrodloId);
      std::unique_ptr<TDmHLVElement> Element = lista->UtworzElement(Zrodlo.get());
      auto* Klon = dynamic_cast<TDmHLVTowar*>(Element.get());
      if (!Klon) Abort();
      Klon->ListaKodowWazonych = KodyWazone.get();
      std::string Kod = Zrodlo->GetKod();
      // With a weighed-code list and a source code of kind 5, the clone's code is built from the
      // first entry's prefix; otherwise the next free own code is taken.
      if (KodyWazone->GetLiczbaElementow() > 0 && RodzajKoduKreskowego(Kod, false) == 5) {
        KodyWazone->SetPozycja(0);
        Kod = IntToStr(KodyWazone->Query->FieldByName("Prefix")->GetAsInteger());
        KodyWazone->UzupelnijKodWazony(Kod, 0);
      } else {
        KodyWazone->NastepnyWolnyKodWlasny(Kod);
      }
      Klon->SetKod(Kod);
      Klon->SetNazwa("");
      Klon->SetNazwa(Prefiks + Zrodlo->GetNazwa() + Sufiks);
      if (!Trim(Zrodlo->GetCKU()).empty()) Klon->SetCKU(Klon->ZnajdzWolnyKodCKU());
      long double Cena = Klon->GetCenaDet();
      // Example: a price of 10 with Rabat 15 gives 10 - 1.5 = 8.5, kept to 4 decimals, then
      // rounded by the Marzownik when UtworzMarzownik returned one.
      Cena = TxfTools(Cena - Cena * Rabat * 0.01L).Round(4);
      if (Marzownik) Cena = Marzownik->ZaokraglijCene(Klon->GetStawka(), Cena, 0);
      Klon->SetCenaDet(Cena);

      Wzorzec->UtworzNowy();
      Wzorzec->SetTypWzorca(1);
      // The name is cut to 120 characters before WolnaNazwaWzorca may shorten and number it.
      Wzorzec->SetNazwa(WolnaNazwaWzorca(W, Klon->GetNazwa().substr(0, 120)));
      Wzorzec->SetParam1(Rabat);
      const int Wyjscie = Wzorzec->DodajPozycje(ZrodloId, -1);
      Wzorzec->SetIloscPlus(Wyjscie, 0);
      Wzorzec->SetIloscMinus(Wyjscie, 1);
      const int KlonId = Klon->Zapisz();
      const int Wejscie = Wzorzec->DodajPozycje(KlonId, -1);
      Wzorzec->SetIloscPlus(Wejscie, 1);
      Wzorzec->SetIloscMinus(Wejscie, 0);
      const int WzId = Wzorzec->Zapisz();
      // Both products get the note, so a later run skips the source and the clone alike.
      for (int Id : {ZrodloId, KlonId})
        B->ExecSQL("Insert into Notatki (TowId, Kolejnosc, Tekst, KoniecLinii) values (" + IntToStr(Id) + ", " +
                   IntToStr(NotatkaKlonu) + ", " + LiteralSQL(IntToStr(WzId)) + ", 0)");
      B->ExecSQL("Update Towar set Zmiana = getDate() where TowId in (" + IntToStr(ZrodloId) + ", " +
                 IntToStr(KlonId) + ")");
    });
    // Progress and the stop check run every 50 products, starting with the first; a stop keeps the
    // products already committed.
    if (I % 50 == 0) {
      UstawProgressTekst3(okno, "Gotowe dla: " + IntToStr(I) + " z " + IntToStr(Ile));
      if (CzyPrzerwac(okno)) return;
      Sleep(50);
    }
  }
}
