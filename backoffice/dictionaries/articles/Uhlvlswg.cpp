/*
 * Keeps the components of one template product (TowIdWzorca). Each THLVSkladnik holds its fields
 * and an ordered list of products, and every setter marks it Zmieniony only when the value
 * differs. THLVListaSkladnikowWzorcaGastro loads the active components from SkladnikWzorca with
 * their products from TowarSkladnika, lets them be edited in memory, and remembers the ids of
 * removed ones. Zapisz checks the amounts of changed components, then in one transaction
 * deactivates removed components, updates or inserts changed ones and rewrites their product rows.
 * New ids are handed to the components only after the commit.
 */
#include "backoffice/dictionaries/articles/Uhlvlswg.h"

#include <cmath>
#include <map>
#include <utility>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "library/data/Qelfield.h"

namespace {

std::string Liczba(long double v) { return TxfTools(v).ToDBField(1, 10); }
const char* Flaga(bool v) { return v ? "1" : "0"; }

// The amount and price columns hold four decimals: a value they would cut is
// refused with what it is, rather than stored changed.
void SprawdzCztery(long double v, const std::string& opis) {
  // Values of 1e11 or more are refused. Otherwise the literal of the value is compared with that
  // of its 4-decimal rounding, and any difference is refused.
  if (std::fabs(v) >= 1e11L || Liczba(v) != Liczba(TxfTools(v).Round(4)))
    throw EHLVWDError(2006, opis + ": " + Liczba(v) + " (najwyżej 4 miejsca po przecinku)");
}

// Checks the component's quantity and price, then each product's price and quantity; the error
// names the component and the product.
void SprawdzSkladnik(THLVSkladnik& s) {
  const std::string Skladnik = "Składnik \"" + s.GetNazwa() + "\"";
  SprawdzCztery(s.GetIlosc(), Skladnik + ", ilość");
  SprawdzCztery(s.GetCena(), Skladnik + ", cena");
  for (int k = 0; k < s.GetLiczbaTowarow(); ++k) {
    const std::string Towar = Skladnik + ", towar \"" + s.GetNazwaTowaru(k) + "\"";
    SprawdzCztery(s.GetCenaTowaru(k), Towar + ", cena");
    SprawdzCztery(s.GetIloscTowaru(k), Towar + ", ilość");
  }
}

}  // namespace

long double CenaBruttoSkladnika(short stawka, long double netto) {
  // Used for a component's product row that has no price of its own.
  return TxfTools(NettoNaBrutto(stawka, netto)).Round(4);
}

// ------------------------------------------------------------ THLVSkladnik

void THLVSkladnik::Wyczysc() {
  Towary.clear();
  SkWzId = -1;
  Nazwa.clear();
  TowIdWzorca = -1;
  Cena = 0;
  Ilosc = 1;
  Obowiazkowy = true;
  WyborWielu = false;
  CzyDodatek = false;
  RozneCeny = false;
  // Zmieniony is set, so a cleared component is written on the next save.
  Zmieniony = true;
}

// An index out of range gives -1, an empty name, false or 0 instead of failing.
int THLVSkladnik::GetTowId(int i) const { return Indeks(i) ? Towary[i]->TowId : -1; }
std::string THLVSkladnik::GetNazwaTowaru(int i) const { return Indeks(i) ? Towary[i]->Nazwa : std::string(); }
bool THLVSkladnik::GetDomyslny(int i) const { return Indeks(i) && Towary[i]->Domyslny; }
long double THLVSkladnik::GetCenaTowaru(int i) const { return Indeks(i) ? Towary[i]->Cena : 0; }
long double THLVSkladnik::GetIloscTowaru(int i) const { return Indeks(i) ? Towary[i]->Ilosc : 0; }

void THLVSkladnik::DodajTowar(int towId, const std::string& nazwa, long double cena, long double ilosc, bool domyslny) {
  auto T = std::make_unique<TTowarNazwa>();
  T->TowId = towId;
  T->Nazwa = nazwa;
  T->Cena = cena;
  T->Ilosc = ilosc;
  T->Domyslny = domyslny;
  Towary.push_back(std::move(T));
  Zmieniony = true;
}

bool THLVSkladnik::UsunTowar(int i) {
  if (!Indeks(i)) return false;
  Towary.erase(Towary.begin() + i);
  Zmieniony = true;
  return true;
}

void THLVSkladnik::ZamienTowary(int a, int b) {
  if (!Indeks(a) || !Indeks(b)) return;
  std::swap(Towary[a], Towary[b]);
  Zmieniony = true;
}

bool THLVSkladnik::SetDomyslny(int i, bool wartosc) {
  if (!Indeks(i) || Towary[i]->Domyslny == wartosc) return false;
  Towary[i]->Domyslny = wartosc;
  Zmieniony = true;
  // Returns true only when turning a default on in single choice switched off another default. It
  // clears the first other default it finds and stops, which holds at most one default as long as
  // there was at most one before.
  if (!wartosc || WyborWielu) return false;
  for (int k = 0; k < GetLiczbaTowarow(); ++k)
    if (k != i && Towary[k]->Domyslny) {
      Towary[k]->Domyslny = false;
      return true;
    }
  return false;
}

void THLVSkladnik::SetCenaTowaru(int i, long double wartosc) {
  // Differences below 0.0001 are ignored, which fits the four decimals stored.
  if (!Indeks(i) || std::fabs(Towary[i]->Cena - wartosc) < 0.0001L) return;
  Towary[i]->Cena = wartosc;
  Zmieniony = true;
}

void THLVSkladnik::SetIloscTowaru(int i, long double wartosc) {
  if (!Indeks(i) || std::fabs(Towary[i]->Ilosc - wartosc) < 0.0001L) return;
  Towary[i]->Ilosc = wartosc;
  Zmieniony = true;
}

namespace {

template <class T>
void Ustaw(T& pole, const T& wartosc, bool& zmieniony) {
  // Assigns and marks the component changed only when the value differs.
  if (pole == wartosc) return;
  pole = wartosc;
  zmieniony = true;
}

}  // namespace

void THLVSkladnik::SetSkWzId(int v) { Ustaw(SkWzId, v, Zmieniony); }
void THLVSkladnik::SetTowIdWzorca(int v) { Ustaw(TowIdWzorca, v, Zmieniony); }
void THLVSkladnik::SetNazwa(const std::string& v) { Ustaw(Nazwa, v, Zmieniony); }
void THLVSkladnik::SetObowiazkowy(bool v) { Ustaw(Obowiazkowy, v, Zmieniony); }
void THLVSkladnik::SetCzyDodatek(bool v) { Ustaw(CzyDodatek, v, Zmieniony); }
void THLVSkladnik::SetRozneCeny(bool v) { Ustaw(RozneCeny, v, Zmieniony); }
void THLVSkladnik::SetCena(double v) { Ustaw(Cena, v, Zmieniony); }
void THLVSkladnik::SetIlosc(double v) { Ustaw(Ilosc, v, Zmieniony); }

void THLVSkladnik::SetWyborWielu(bool v) {
  if (WyborWielu == v) return;
  WyborWielu = v;
  Zmieniony = true;
  // Turning multiple choice off keeps only the first default product and clears the rest.
  if (v) return;
  bool Jest = false;
  for (auto& T : Towary) {
    if (!T->Domyslny) continue;
    if (Jest) T->Domyslny = false;
    Jest = true;
  }
}

long double THLVSkladnik::PobierzCeneSkladnika() const {
  // With RozneCeny the component's price is its highest product price, or 0 when it has no
  // products or none above 0.
  if (!RozneCeny) return Cena;
  long double Max = 0;
  for (const auto& T : Towary)
    if (T->Cena > Max) Max = T->Cena;
  return Max;
}

// --------------------------------------------- THLVListaSkladnikowWzorcaGastro

void THLVListaSkladnikowWzorcaGastro::Wczytaj(int towIdWzorca) {
  FSkladniki.clear();
  UsunieteId.Clear();
  TowIdWzorca = towIdWzorca;
  // A negative id gives an empty list for a template not stored yet.
  if (towIdWzorca >= 0) WczytajZBazy();
}

THLVSkladnik* THLVListaSkladnikowWzorcaGastro::DodajSkladnik() {
  auto S = std::make_unique<THLVSkladnik>();
  if (TowIdWzorca >= 0) S->SetTowIdWzorca(TowIdWzorca);
  // The name follows the position, so a third component starts as "Składnik_3"; WczytajZBazy then
  // overwrites it.
  S->SetNazwa("Składnik_" + std::to_string(GetLiczbaSkladnikow() + 1));
  FSkladniki.push_back(std::move(S));
  return FSkladniki.back().get();
}

THLVSkladnik* THLVListaSkladnikowWzorcaGastro::Skladnik(int i) const {
  return i >= 0 && i < GetLiczbaSkladnikow() ? FSkladniki[i].get() : nullptr;
}

void THLVListaSkladnikowWzorcaGastro::ZamienSkladniki(int a, int b) {
  if (!Skladnik(a) || !Skladnik(b)) return;
  std::swap(FSkladniki[a], FSkladniki[b]);
  // Both are marked so that their new Kolejnosc is written.
  FSkladniki[a]->SetZmieniony(true);
  FSkladniki[b]->SetZmieniony(true);
}

bool THLVListaSkladnikowWzorcaGastro::UsunSkladnik(int i) {
  THLVSkladnik* S = Skladnik(i);
  if (!S) return false;
  // Only components stored before (id 0 or above) need deactivating.
  if (S->GetSkWzId() >= 0) UsunieteId.Add(S->GetSkWzId());
  FSkladniki.erase(FSkladniki.begin() + i);
  // The components after it move up a place; their stored order must
  // follow, or a component added later would share a position with one.
  for (int k = i; k < GetLiczbaSkladnikow(); ++k) FSkladniki[k]->SetZmieniony(true);
  return true;
}

bool THLVListaSkladnikowWzorcaGastro::CzyZmieniony() const {
  if (!UsunieteId.GetIsEmpty()) return true;
  for (const auto& S : FSkladniki)
    if (S->GetZmieniony()) return true;
  return false;
}

std::string THLVListaSkladnikowWzorcaGastro::NazwaWzorca() {
  if (TowIdWzorca < 0) return {};
  THLVBuforTowarow* Bufor = Wykazy->BuforTowarow.Utworzony();
  // The buffer lock is held while the name is read.
  THLVBlokadaBufora Blokada = Bufor->ZablokujNaTowarze(TowIdWzorca);
  return Bufor->Pole("Nazwa")->GetAsString();
}

void THLVListaSkladnikowWzorcaGastro::WczytajZBazy() {
  auto Q = std::make_unique<TKMQuery>(nullptr);
  Wykazy->BazaDanych->PowiazQuery(Q.get());
  Q->SetForwardOnly(true);
  Q->GetSQL()->SetText(
      std::string("SELECT SkWzId, Nazwa, Ilosc, Cena, Obowiazkowy, WyborWielu, CzyDodatek, RozneCeny") +
      " FROM SkladnikWzorca WHERE TowIdWzorca = " + std::to_string(TowIdWzorca) + " AND Aktywny = 1" +
      " order by Kolejnosc asc");
  Q->Open();
  // Maps a component's SkWzId to its index in FSkladniki, so product rows can find their
  // component.
  std::map<int, int> Pozycje;
  // A null flag reads as off; Obowiazkowy is read without this null check.
  auto Flaga = [&Q](const char* Pole) {
    TMField* F = Q->FieldByName(Pole);
    return !F->GetIsNull() && F->GetAsInteger() != 0;
  };
  for (; !Q->Eof(); Q->Next()) {
    THLVSkladnik* S = DodajSkladnik();
    S->SetSkWzId(Q->FieldByName("SkWzId")->GetAsInteger());
    S->SetNazwa(Q->FieldByName("Nazwa")->GetAsString());
    S->SetIlosc(static_cast<double>(TxfTools(Q->FieldByName("Ilosc")->GetAsExtended()).Round(3)));
    S->SetCena(static_cast<double>(TxfTools(Q->FieldByName("Cena")->GetAsExtended()).Round(4)));
    S->SetObowiazkowy(Q->FieldByName("Obowiazkowy")->GetAsInteger() != 0);
    S->SetWyborWielu(Flaga("WyborWielu"));
    S->SetCzyDodatek(Flaga("CzyDodatek"));
    S->SetRozneCeny(Flaga("RozneCeny"));
    Pozycje[S->GetSkWzId()] = GetLiczbaSkladnikow() - 1;
  }
  Q->Close();
  Q->GetSQL()->Clear();
  if (!FSkladniki.empty()) {
    std::string Sql =
        "SELECT TS.SkWzId, T.Nazwa, T.CenaDet, T.Stawka, TS.TowId, TS.Kolejnosc, TS.Domyslny, TS.Cena, TS.Ilosc "
        "FROM Towar T, TowarSkladnika TS ";
    Sql += "WHERE T.TowId = TS.TowId ";
    // A longer list would outgrow what the engines take in one IN; the map
    // then filters the whole table.
    if (GetLiczbaSkladnikow() < 255) {
      Sql += "AND TS.SkWzId IN (";
      for (int k = 0; k < GetLiczbaSkladnikow(); ++k)
        Sql += (k ? ", " : "") + std::to_string(FSkladniki[k]->GetSkWzId());
      Sql += ")";
    }
    Sql += " ORDER BY TS.SkWzId asc, TS.Kolejnosc asc";
    Q->GetSQL()->SetText(Sql);
    Q->Open();
    for (; !Q->Eof(); Q->Next()) {
      auto P = Pozycje.find(Q->FieldByName("SkWzId")->GetAsInteger());
      // Rows of components not loaded, such as inactive ones or all others when no IN was used,
      // are skipped.
      if (P == Pozycje.end()) continue;
      TMField* Cena = Q->FieldByName("Cena");
      TMField* Ilosc = Q->FieldByName("Ilosc");
      TMField* Domyslny = Q->FieldByName("Domyslny");
      const long double C = Cena->GetIsNull()
                                ? CenaBruttoSkladnika(static_cast<short>(Q->FieldByName("Stawka")->GetAsInteger()),
                                                      Q->FieldByName("CenaDet")->GetAsExtended())
                                : Cena->GetAsExtended();
      // A null Ilosc reads as 1, and a product is default only when Domyslny is exactly 1.
      FSkladniki[P->second]->DodajTowar(Q->FieldByName("TowId")->GetAsInteger(), Q->FieldByName("Nazwa")->GetAsString(),
                                        C, AsExtendedOr(Ilosc, 1),
                                        !Domyslny->GetIsNull() && Domyslny->GetAsInteger() == 1);
    }
    Q->Close();
  }
  // The setters used while loading marked every component changed; clearing the marks leaves only
  // later edits to be saved.
  for (auto& S : FSkladniki) S->SetZmieniony(false);
}

void THLVListaSkladnikowWzorcaGastro::Zapisz() {
  if (!CzyZmieniony()) return;
  THLVBazaDanych* B = Wykazy->BazaDanych;
  // The other engines take "DELETE T WHERE"; PostgreSQL needs its FROM.
  const std::string Usun = B->GetRodzajBazyDanych() == rbdPostgreSQL ? "DELETE FROM TowarSkladnika WHERE SkWZId = "
                                                                : "DELETE TowarSkladnika WHERE SkWZId = ";
  // Checking before the transaction means a refused value writes nothing at all.
  for (int j = 0; j < GetLiczbaSkladnikow(); ++j)
    if (FSkladniki[j]->GetZmieniony()) SprawdzSkladnik(*FSkladniki[j]);
  std::map<int, int> NoweId;
  WlasnaTransakcja(B, [&] {
    // Cleared at the start of the body, so a repeated run of the body never keeps ids from an
    // earlier attempt.
    NoweId.clear();
    if (!UsunieteId.GetIsEmpty()) {
      std::string Lista;
      for (int k = 0; k < UsunieteId.GetCount(); ++k)
        Lista += (k ? ", " : "") + std::to_string(UsunieteId.GetValues(k));
      // Removed components are kept with Aktywny = 0, which the load query filters out.
      B->ExecSQL("UPDATE SkladnikWzorca SET Aktywny = 0, Zmiana = getDate() WHERE SkWzId in (" + Lista + ")");
    }
    for (int j = 0; j < GetLiczbaSkladnikow(); ++j) {
      THLVSkladnik* S = FSkladniki[j].get();
      if (!S->GetZmieniony()) continue;
      // The name through the system's literal, which also doubles a
      // backslash: the engines read one as an escape.
      const std::string Nazwa = TxTools(S->GetNazwa()).ToDBField(60);
      int Id = S->GetSkWzId();
      // A stored component is updated, including Kolejnosc from its current place, and its product
      // rows are deleted so that the loop below writes them again.
      if (Id >= 0) {
        B->ExecSQL(std::string("UPDATE SkladnikWzorca SET ") + " TowIdWzorca = " + std::to_string(S->GetTowIdWzorca()) +
                   ", Nazwa = " + Nazwa + ", Kolejnosc = " + std::to_string(j) + ", Ilosc = " + Liczba(S->GetIlosc()) +
                   ", Cena = " + Liczba(S->GetCena()) + ", Obowiazkowy = " + Flaga(S->GetObowiazkowy()) +
                   ", WyborWielu = " + Flaga(S->GetWyborWielu()) + ", CzyDodatek = " + Flaga(S->GetCzyDodatek()) +
                   ", RozneCeny = " + Flaga(S->GetRozneCeny()) + ", Zmiana=getDate() " +
                   " WHERE SkWzId = " + std::to_string(Id));
        B->ExecSQL(Usun + std::to_string(Id));
      } else {
        B->ExecSQL(std::string("INSERT INTO SkladnikWzorca (TowIdWzorca, Nazwa, Kolejnosc, Ilosc, Cena, Obowiazkowy, "
                               "Aktywny, Zmiana, WyborWielu, CzyDodatek, RozneCeny) ") +
                   "VALUES (" + (S->GetTowIdWzorca() < 0 ? "NULL, " : std::to_string(S->GetTowIdWzorca()) + ", ") +
                   Nazwa + ", " + std::to_string(j) + ", " + Liczba(S->GetIlosc()) + ", " +
                   Liczba(S->PobierzCeneSkladnika()) + ", " + Flaga(S->GetObowiazkowy()) + ", " + "1, " +
                   "getDate(), " + Flaga(S->GetWyborWielu()) + ", " + Flaga(S->GetCzyDodatek()) + ", " +
                   Flaga(S->GetRozneCeny()) + " " + ")");
        // The insert's generated id both keys the product rows below and is handed to the
        // component after the commit.
        Id = B->PobierzAutoId();
        NoweId[j] = Id;
      }
      // Product rows are numbered by their position in the list, and a product that is not default
      // is stored with null Domyslny.
      for (int k = 0; k < S->GetLiczbaTowarow(); ++k)
        B->ExecSQL(std::string("INSERT INTO TowarSkladnika (SkWzId, TowId, Kolejnosc, Cena, Ilosc, Domyslny) ") +
                   "VALUES (" + std::to_string(Id) + ", " + std::to_string(S->GetTowId(k)) + ", " + std::to_string(k) +
                   ", " + Liczba(S->GetCenaTowaru(k)) + ", " + Liczba(S->GetIloscTowaru(k)) + ", " +
                   (S->GetDomyslny(k) ? "1 " : "null ") + ")");
    }
  });
  // Done only after a successful commit, so a failed save leaves new components without ids and
  // they are inserted again next time.
  for (const auto& [j, Id] : NoweId) FSkladniki[j]->SetSkWzId(Id);
  UsunieteId.Clear();
}
