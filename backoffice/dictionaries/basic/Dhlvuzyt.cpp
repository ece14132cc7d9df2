/*
 * Edits one user: the Uzytkownik row, a working bitset of rights set against the one read, and
 * three in-memory lists of tills, warehouses and shops. Each list is filled on first access from
 * the database and written back on save only if it was opened, so untouched lists leave their
 * links as stored. Till links carry the user's cashier number for that till inside RodzajPow. Free
 * functions deactivate and restore users, search cashier numbers and keep the user-to-shop links
 * in PowiazanieSklep, where old links are switched off rather than deleted.
 */
#include "backoffice/dictionaries/basic/Dhlvuzyt.h"

#include <algorithm>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/dictionaries/basic/Fhlvfmuz.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "library/data/Mdataset.h"
#include "platform/rtl/SysUtils.h"

namespace {

const int TabelaUzytkownikow = 2;
// Bit positions in the rights bitset that the save rules below test.
const int PrawoAdministracji = 0, PrawoKasjera = 57, PrawoLogowania = 60;
// Till links use RodzajPow 1000 plus the cashier number for that till, so number 5 is stored as
// 1005 and no number as 1000; warehouse links use 2000.
const int PowiazanieKasy = 1000, PowiazanieKasyMaks = 1999, PowiazanieMagazynu = 2000;
// Typ of user rows in PowiazanieSklep.
const int TypPowiazaniaUzytkownika = 1;

// Clamps into 1..999: 0 or -4 give 1, and 1500 gives 999.
int NaZakres(int nr) { return nr <= 0 ? 1 : nr >= 1000 ? 999 : nr; }
bool WZakresie(int nr) { return nr >= 1 && nr <= 999; }

// Builds a dataset owned by owner with the listed field names and types and no rows.
TMDataSet* Zbior(TComponent* owner, const char* nazwa,
                 std::initializer_list<std::pair<const char*, TMFieldType>> pola) {
  auto* DS = new TMDataSet(owner);
  DS->SetName(nazwa);
  for (auto& P : pola) {
    TMField* F = DS->Fields()->Add();
    F->SetName(P.first);
    F->SetType(P.second);
  }
  return DS;
}

// Writes the flag and logs 133 for a restore or 132 for a removal inside one WTransakcji call.
void ZmienAktywnosc(THLVBazaDanych* baza, int uzId, bool aktywny) {
  WTransakcji(baza, [&] {
    baza->ExecSQL(std::string("update Uzytkownik set Aktywny = ") + (aktywny ? "1" : "0") +
                  " where UzId = " + IntToStr(uzId));
    baza->RejestrujZmiane(aktywny ? 133 : 132, "", TabelaUzytkownikow, uzId, -1, "");
  });
}

void CzytajIdy(TQelSetOfIntegers* ids, TDmHLVWDWykazy* wykazy, const std::string& sql) {
  // The set is cleared first, so it holds only this query's ids, read from the first column as
  // integers.
  ids->Clear();
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  for (Z.Otworz(sql); !Z.Koniec(); Z.Dalej()) ids->Add(Z.Q.Fields()->GetFields(0)->GetAsInteger());
}

// Cashiers (holders of right 57) other than pominUzId.
std::string Kasjerzy(const std::string& kolumny, int pominUzId) {
  std::string S = LinieSQL({"select " + kolumny, "from Uzytkownik U", "where exists (select UzId from Uprawnienie",
                            "              where UzId = U.UzId and Rodzaj = " + IntToStr(PrawoKasjera) + ")"}) +
                  "\r\n";
  // A negative pominUzId excludes no one; the statement ends with a line break so callers can
  // append further and lines.
  if (pominUzId >= 0) S += "and   UzId <> " + IntToStr(pominUzId) + "\r\n";
  return S;
}

}  // namespace

TDmHLVUzytkownik::TDmHLVUzytkownik(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVElement(klucz, owner, wykazy) {
  // Only the field layouts are set here; the rows come from WczytajKasy, WczytajMagazyny and
  // WczytajSklepy.
  DSKasy = Zbior(this, "DSKasy",
                 {{"Przydzielony", mftInteger}, {"KasaId", mftInteger}, {"RodzajKasy", mftInteger},
                  {"NrKasy", mftInteger}, {"NazwaKasy", mftString}, {"NrKasjeraDlaKasy", mftInteger}});
  DSMagUz = Zbior(this, "DSMagUz",
                  {{"MUPrzydzielony", mftInteger}, {"MUMagId", mftInteger}, {"MUNazwa", mftString},
                   {"MUNumer", mftInteger}});
  DSSklepUz = Zbior(this, "DSSklepUz", {{"SUSklepId", mftString}, {"SUNazwa", mftString}});
  OpisWczytany();
}

TDmHLVUzytkownik::~TDmHLVUzytkownik() {
  // The initial password is dropped before the detail lists are released.
  HasloPoczatkowe.clear();
  try {
    ZwolnijSzczegoly();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

TFmHLVFormularzElementu* TDmHLVUzytkownik::UtworzFormularz() {
  return new TFmHLVFormularzUzytkownika(nullptr, this);
}

bool TDmHLVUzytkownik::CzyZmieniony() {
  // A change to rights alone counts as a change even when no field of the row was edited.
  return Uprawnienia != UprawnieniaWczytane || TDmHLVElement::CzyZmieniony();
}

void TDmHLVUzytkownik::UstawSQLOdczytu(int id) {
  UstawTekstSQL(Query, "select * from Uzytkownik where UzId = " + IntToStr(id));
}

void TDmHLVUzytkownik::UstawSQLOdczytuKopiiSklepu() {
  UstawTekstSQL(Query, LinieSQL({"select * from SklepUzytkownik", "where SklepId = " + IntToStr(SklepId),
                                 "and   SklepUzId = " + IntToStr(SklepElementId)}));
}

void TDmHLVUzytkownik::ZwolnijSzczegoly() {
  // Closing the lists discards unsaved assignments; the next access reloads them.
  DSKasy->Close();
  DSMagUz->Close();
  DSSklepUz->Close();
  UprawnieniaWczytane.reset();
  Uprawnienia.reset();
  TDmHLVElement::ZwolnijSzczegoly();
}

void TDmHLVUzytkownik::PoWczytaniu(bool nowy, int id) {
  // Closing the till and warehouse lists makes their next access reload them for this id.
  DSKasy->Close();
  DSMagUz->Close();
  // A new user starts active, with cashier number 1 and only the login right.
  if (nowy) {
    SetIdentyfikator("");
    SetNazwisko("");
    SetAktywny(true);
    SetNrKasjera(1);
    SetKodKasjera("");
    UprawnieniaWczytane.reset();
    Uprawnienia.reset();
    Uprawnienia.set(PrawoLogowania);
  } else {
    // Writing the value back through the clamp stores a number in 1..999, so a stored 0 becomes 1.
    SetNrKasjera(GetNrKasjera());
    BazaDanych()->WczytajUprawnieniaUzytkownika(UprawnieniaWczytane, -1, id);
    Uprawnienia = UprawnieniaWczytane;
  }
  // The correction acts on the working bitset only, so it can already differ from the one read and
  // make CzyZmieniony true.
  LogiczniePoprawUprawnienia(Uprawnienia, nullptr);
  TylkoKasjer = false;
}

void TDmHLVUzytkownik::PoWczytaniuKopiiSklepu(bool) {
  DSKasy->Close();
  DSMagUz->Close();
  // Rights of a shop copy are read under the shop id and the shop's own user id.
  BazaDanych()->WczytajUprawnieniaUzytkownika(UprawnieniaWczytane, SklepId, SklepElementId);
  Uprawnienia = UprawnieniaWczytane;
  LogiczniePoprawUprawnienia(Uprawnienia, nullptr);
  TylkoKasjer = false;
}

std::string TDmHLVUzytkownik::GetIdentyfikator() { return Query->FieldByName("Identyfikator")->GetAsString(); }
void TDmHLVUzytkownik::SetIdentyfikator(const std::string& s) {
  Query->FieldByName("Identyfikator")->SetAsString(Trim(s));
}
std::string TDmHLVUzytkownik::GetNazwisko() { return Query->FieldByName("Nazwisko")->GetAsString(); }
void TDmHLVUzytkownik::SetNazwisko(const std::string& s) { Query->FieldByName("Nazwisko")->SetAsString(Trim(s)); }
bool TDmHLVUzytkownik::GetAktywny() { return Query->FieldByName("Aktywny")->GetAsInteger() != 0; }
void TDmHLVUzytkownik::SetAktywny(bool b) { Query->FieldByName("Aktywny")->SetAsInteger(b ? 1 : 0); }
// Both directions go through NaZakres, so the field is read and written as 1..999.
int TDmHLVUzytkownik::GetNrKasjera() { return NaZakres(Query->FieldByName("NrKasjera")->GetAsInteger()); }
void TDmHLVUzytkownik::SetNrKasjera(int nr) { Query->FieldByName("NrKasjera")->SetAsInteger(NaZakres(nr)); }
std::string TDmHLVUzytkownik::GetKodKasjera() { return Trim(Query->FieldByName("KodKasjera")->GetAsString()); }
void TDmHLVUzytkownik::SetKodKasjera(const std::string& s) {
  Query->FieldByName("KodKasjera")->SetAsString(Trim(s));
}

// Positions ds on row i, or returns false when i is out of range so the callers fall back to a
// default.
bool TDmHLVUzytkownik::Wiersz(TMDataSet* ds, int i) {
  if (i < 0 || i >= ds->GetCount()) return false;
  ds->SetPosition(i);
  return true;
}

int TDmHLVUzytkownik::GetLiczbaKas() {
  WczytajKasy();
  return DSKasy->GetCount();
}
bool TDmHLVUzytkownik::CzyKasaPrzydzielona(int i) {
  WczytajKasy();
  return Wiersz(DSKasy, i) && DSKasy->FieldByName("Przydzielony")->GetAsInteger() != 0;
}
void TDmHLVUzytkownik::SetKasaPrzydzielona(int i, bool b) {
  WczytajKasy();
  if (Wiersz(DSKasy, i)) DSKasy->FieldByName("Przydzielony")->SetAsInteger(b ? 1 : 0);
}
int TDmHLVUzytkownik::GetRodzajKasy(int i) {
  WczytajKasy();
  // An out-of-range index reads as kind 1.
  return Wiersz(DSKasy, i) ? DSKasy->FieldByName("RodzajKasy")->GetAsInteger() : 1;
}
int TDmHLVUzytkownik::GetNrKasy(int i) {
  WczytajKasy();
  return Wiersz(DSKasy, i) ? DSKasy->FieldByName("NrKasy")->GetAsInteger() : 0;
}
std::string TDmHLVUzytkownik::GetNazwaKasy(int i) {
  WczytajKasy();
  return Wiersz(DSKasy, i) ? Trim(DSKasy->FieldByName("NazwaKasy")->GetAsString()) : "";
}
int TDmHLVUzytkownik::GetNrKasjeraDlaKasy(int i) {
  WczytajKasy();
  if (!Wiersz(DSKasy, i)) return 0;
  int Nr = DSKasy->FieldByName("NrKasjeraDlaKasy")->GetAsInteger();
  // Values outside 1..999 read as 0, meaning no number for this till.
  return WZakresie(Nr) ? Nr : 0;
}
void TDmHLVUzytkownik::SetNrKasjeraDlaKasy(int i, int nr) {
  WczytajKasy();
  if (Wiersz(DSKasy, i)) DSKasy->FieldByName("NrKasjeraDlaKasy")->SetAsInteger(WZakresie(nr) ? nr : 0);
}
int TDmHLVUzytkownik::GetLiczbaMagazynow() {
  WczytajMagazyny();
  return DSMagUz->GetCount();
}
bool TDmHLVUzytkownik::CzyMagazynPrzydzielony(int i) {
  WczytajMagazyny();
  return Wiersz(DSMagUz, i) && DSMagUz->FieldByName("MUPrzydzielony")->GetAsInteger() != 0;
}
void TDmHLVUzytkownik::SetMagazynPrzydzielony(int i, bool b) {
  WczytajMagazyny();
  if (Wiersz(DSMagUz, i)) DSMagUz->FieldByName("MUPrzydzielony")->SetAsInteger(b ? 1 : 0);
}
std::string TDmHLVUzytkownik::GetNazwaMagazynu(int i) {
  WczytajMagazyny();
  return Wiersz(DSMagUz, i) ? Trim(DSMagUz->FieldByName("MUNazwa")->GetAsString()) : "";
}
int TDmHLVUzytkownik::GetLiczbaSklepow() {
  WczytajSklepy();
  return DSSklepUz->GetCount();
}
std::string TDmHLVUzytkownik::GetNazwaSklepu(int i) {
  WczytajSklepy();
  return Wiersz(DSSklepUz, i) ? Trim(DSSklepUz->FieldByName("SUNazwa")->GetAsString()) : "";
}
void TDmHLVUzytkownik::UsunSklep(int i) {
  WczytajSklepy();
  // Removes the shop from the list only; the stored link is switched off when ZapiszSklepy runs.
  if (Wiersz(DSSklepUz, i)) DSSklepUz->Delete();
}

// True only for a saved user who is the one logged in.
bool TDmHLVUzytkownik::CzyWlasnaKarta() { return !CzyNowy() && GetId() == BazaDanych()->GetUzId(); }

int TDmHLVUzytkownik::WstawDoBazy() {
  THLVBazaDanych* B = BazaDanych();
  // The initial password is taken and cleared at once, so it serves this insert attempt only.
  std::string Haslo = HasloPoczatkowe;
  HasloPoczatkowe.clear();
  TMField* Ident = Query->FieldByName("Identyfikator");
  if (Trim(Ident->GetAsString()).empty()) throw EHLVWDError(2831, "");
  {
    TZapytanieSlownika Z(B, false);
    if (Z.CzyJestWiersz("select UzId from Uzytkownik where Identyfikator = " + Ident->ToStringSQL(-1)))
      throw EHLVWDError(2832, "");
  }
  // Saving needs the cashier right, or else the login right without TylkoKasjer: login alone
  // passes, while login with TylkoKasjer and no cashier right gives 2917.
  if ((!Uprawnienia.test(PrawoLogowania) || TylkoKasjer) && !Uprawnienia.test(PrawoKasjera))
    throw EHLVWDError(2917, "");
  // The password is stored encoded together with the identifier.
  B->ExecSQL(LinieSQL(
      {"insert into Uzytkownik (Identyfikator, Nazwisko, Haslo, Aktywny, NrKasjera, KodKasjera)",
       "values (" + Ident->ToStringSQL(-1) + ", " + Query->FieldByName("Nazwisko")->ToStringSQL(-1) + ", " +
           LiteralSQL(B->KodujHasloUzytkownika(Ident->GetAsString(), Haslo)) + ", " +
           Query->FieldByName("Aktywny")->ToIntegerSQL() + ", " + Query->FieldByName("NrKasjera")->ToIntegerSQL() +
           ", " + Query->FieldByName("KodKasjera")->ToStringSQL(-1) + ")"}));
  int Id = B->PobierzAutoId();
  // Every set bit up to HLVUprawnienieMax becomes an Uprawnienie row; with TylkoKasjer only cash
  // rights are kept.
  for (int I = 0; I <= HLVUprawnienieMax; ++I)
    if (Uprawnienia.test(I) && (!TylkoKasjer || CzyToJestUprawnienieKasowe(I)))
      B->ExecSQL("insert into Uprawnienie (UzId, Rodzaj) values (" + IntToStr(Id) + ", " + IntToStr(I) + ")");
  // Each of these writes only if its list was opened.
  ZapiszKasy(Id);
  ZapiszMagazyny(Id);
  ZapiszSklepy(Id);
  B->RejestrujZmiane(131, GetIdentyfikator(), TabelaUzytkownikow, Id, -1, "");
  return Id;
}

void TDmHLVUzytkownik::AktualizujWBazie(int id) {
  THLVBazaDanych* B = BazaDanych();
  TMField* Ident = Query->FieldByName("Identyfikator");
  if (Trim(Ident->GetAsString()).empty()) throw EHLVWDError(2831, "");
  // Wlasna marks the logged-in user's own account, which gets extra rules below.
  const bool Wlasna = id == B->GetUzId();
  std::string Haslo;
  {
    TZapytanieSlownika Z(B, false);
    if (Z.CzyJestWiersz(LinieSQL({"select UzId from Uzytkownik where Identyfikator = " + Ident->ToStringSQL(-1),
                                  "and UzId <> " + IntToStr(id)})))
      throw EHLVWDError(2832, "");
    if (!Z.CzyJestWiersz("select Identyfikator, Haslo from Uzytkownik where UzId = " + IntToStr(id)))
      throw EHLVWDError(2001, "");
    // The stored password is decoded with the stored identifier and re-encoded below with the new
    // one, so renaming keeps the password.
    Haslo = B->DekodujHasloUzytkownika(Z.Pole("Identyfikator")->GetAsString(), Z.Pole("Haslo")->GetAsString());
  }
  // As in WstawDoBazy, except that TylkoKasjer does not block the user's own account.
  if ((!Uprawnienia.test(PrawoLogowania) || (TylkoKasjer && !Wlasna)) && !Uprawnienia.test(PrawoKasjera))
    throw EHLVWDError(2917, "");
  // The own account is always written as active.
  std::string Aktywny = Wlasna ? "1" : Query->FieldByName("Aktywny")->ToIntegerSQL();
  B->ExecSQL(LinieSQL({"update Uzytkownik", "set Identyfikator = " + Ident->ToStringSQL(-1) + ",",
                       "    Nazwisko = " + Query->FieldByName("Nazwisko")->ToStringSQL(-1) + ",",
                       "    Haslo = " + LiteralSQL(B->KodujHasloUzytkownika(Ident->GetAsString(), Haslo)) + ",",
                       "    Aktywny = " + Aktywny + ",",
                       "    NrKasjera = " + Query->FieldByName("NrKasjera")->ToIntegerSQL() + ",",
                       "    KodKasjera = " + Query->FieldByName("KodKasjera")->ToStringSQL(-1),
                       "where UzId = " + IntToStr(id)}));
  for (int I = 0; I <= HLVUprawnienieMax; ++I) {
    bool Ma = Uprawnienia.test(I);
    // The own account always keeps the rights at positions 0 and 60; for another user, TylkoKasjer
    // strips every right that is not a cash right.
    if (Wlasna && (I == PrawoAdministracji || I == PrawoLogowania))
      Ma = true;
    else if (!Wlasna && TylkoKasjer && !CzyToJestUprawnienieKasowe(I))
      Ma = false;
    // Each position is deleted and inserted again only if held, so cleared rights disappear.
    B->ExecSQL("delete from Uprawnienie where UzId = " + IntToStr(id) + " and Rodzaj = " + IntToStr(I));
    if (Ma) B->ExecSQL("insert into Uprawnienie (UzId, Rodzaj) values (" + IntToStr(id) + ", " + IntToStr(I) + ")");
  }
  B->RejestrujZmiane(134, GetIdentyfikator(), TabelaUzytkownikow, id, -1, "");
  // Activity is compared with the field's previous value: a save that turns it on logs 133, off
  // logs 132, so an own account stored inactive logs 133.
  bool Byl = Query->FieldByName("Aktywny")->GetPreviousInteger() != 0, Jest = Aktywny != "0";
  if (!Byl && Jest) B->RejestrujZmiane(133, "", TabelaUzytkownikow, id, -1, "");
  if (Byl && !Jest) B->RejestrujZmiane(132, "", TabelaUzytkownikow, id, -1, "");
  ZapiszKasy(id);
  ZapiszMagazyny(id);
  ZapiszSklepy(id);
  // The logged-in user's data is refreshed after saving their own account.
  if (Wlasna) B->OdswiezDaneUzytkownika();
}

void TDmHLVUzytkownik::WczytajKasy() {
  // Filled once; later calls reuse the list until it is closed.
  if (DSKasy->Active()) return;
  DSKasy->Open();
  // Active tills by number, as the till list with its activity filter gives.
  TZapytanieSlownika Z(BazaDanych(), true);
  for (Z.Otworz("select K.KasaId, K.Rodzaj, K.Numer, K.Nazwa from Kasa K\r\nwhere K.Aktywny <> 0\r\norder by "
                "K.Numer asc, K.KasaId asc");
       !Z.Koniec(); Z.Dalej()) {
    DSKasy->Append();
    DSKasy->FieldByName("Przydzielony")->SetAsInteger(0);
    DSKasy->FieldByName("KasaId")->SetAsInteger(Z.Pole("KasaId")->GetAsInteger());
    DSKasy->FieldByName("RodzajKasy")->SetAsInteger(Z.Pole("Rodzaj")->GetAsInteger());
    DSKasy->FieldByName("NrKasy")->SetAsInteger(Z.Pole("Numer")->GetAsInteger());
    DSKasy->FieldByName("NazwaKasy")->SetAsString(Z.Pole("Nazwa")->GetAsString());
    DSKasy->FieldByName("NrKasjeraDlaKasy")->SetAsInteger(0);
  }
  // A new user has no links, so every till stays unassigned.
  if (CzyNowy()) return;
  for (Z.Otworz(LinieSQL({"select RodzajPow, Id", "from PowiazanieUz", "where UzId = " + IntToStr(GetId()),
                          "and   RodzajPow >= " + IntToStr(PowiazanieKasy),
                          "and   RodzajPow <= " + IntToStr(PowiazanieKasyMaks), "order by UzId, RodzajPow, Id"}));
       !Z.Koniec(); Z.Dalej()) {
    int KasaId = Z.Pole("Id")->GetAsInteger();
    for (int I = 0; I < DSKasy->GetCount(); ++I) {
      DSKasy->SetPosition(I);
      if (DSKasy->FieldByName("KasaId")->GetAsInteger() != KasaId) continue;
      // The number is RodzajPow minus 1000, so 1007 gives 7 and 1000 gives 0; only the first link
      // per till is used, the lowest RodzajPow by the order, and links to tills missing from the
      // list are ignored.
      if (DSKasy->FieldByName("Przydzielony")->GetAsInteger() == 0) {
        int Nr = Z.Pole("RodzajPow")->GetAsInteger() - PowiazanieKasy;
        DSKasy->FieldByName("Przydzielony")->SetAsInteger(1);
        DSKasy->FieldByName("NrKasjeraDlaKasy")->SetAsInteger(WZakresie(Nr) ? Nr : 0);
      }
      break;
    }
  }
}

// Closing discards edits made to the list, and a save after that leaves the stored links alone.
void TDmHLVUzytkownik::ZamknijKasy() { DSKasy->Close(); }
void TDmHLVUzytkownik::ZamknijMagazyny() { DSMagUz->Close(); }

void TDmHLVUzytkownik::ZapiszKasy(int uzId) {
  // A list that was never opened leaves the till links as stored.
  if (!DSKasy->Active()) return;
  THLVBazaDanych* B = BazaDanych();
  for (int I = 0; I < DSKasy->GetCount(); ++I) {
    DSKasy->SetPosition(I);
    std::string KasaId = IntToStr(DSKasy->FieldByName("KasaId")->GetAsInteger());
    // All of this till's links are deleted and at most one rewritten; tills not in the list, such
    // as inactive ones, keep their links.
    B->ExecSQL(LinieSQL({"delete from PowiazanieUz", "where UzId = " + IntToStr(uzId),
                         "and   RodzajPow >= " + IntToStr(PowiazanieKasy),
                         "and   RodzajPow <= " + IntToStr(PowiazanieKasyMaks), "and   Id = " + KasaId}));
    if (DSKasy->FieldByName("Przydzielony")->GetAsInteger() == 0) continue;
    int Nr = DSKasy->FieldByName("NrKasjeraDlaKasy")->GetAsInteger();
    // Cashier number 12 is stored as 1012, and 0 or any out-of-range value as 1000.
    B->ExecSQL(LinieSQL({"insert into PowiazanieUz (UzId, RodzajPow, Id)",
                         "values (" + IntToStr(uzId) + ", " + IntToStr(PowiazanieKasy + (WZakresie(Nr) ? Nr : 0)) +
                             ", " + KasaId + ")"}));
  }
}

void TDmHLVUzytkownik::WczytajMagazyny() {
  if (DSMagUz->Active()) return;
  TQelSetOfIntegers Przydzielone(100);
  // The current assignments are read first so each listed warehouse can be ticked as it is
  // appended.
  if (!CzyNowy()) BazaDanych()->WczytajPrzydzialUzytkownikaDoMagazynow(Przydzielone, -1, GetId());
  DSMagUz->Open();
  auto Lista = TDmHLVWDBase::Utworz<TDmHLVListaMagazynow>(false, Wykazy);
  Lista->SetPoleSortowania("Nazwa");
  Lista->SetSortowanieRosnace(true);
  Lista->Odswiez();
  for (int I = 0; I < Lista->GetLiczbaElementow(); ++I) {
    Lista->SetPozycja(I);
    int Id = Lista->GetBiezaceId();
    DSMagUz->Append();
    DSMagUz->FieldByName("MUMagId")->SetAsInteger(Id);
    DSMagUz->FieldByName("MUNumer")->SetNull();
    DSMagUz->FieldByName("MUNazwa")->SetAsString(Lista->Query->FieldByName("Nazwa")->GetAsString());
    DSMagUz->FieldByName("MUPrzydzielony")->SetAsInteger(Przydzielone.Contains(Id) ? 1 : 0);
  }
}

void TDmHLVUzytkownik::ZapiszMagazyny(int uzId) {
  // Also skipped when configuration parameter 51 is 0.
  if (!DSMagUz->Active() || Wykazy->ParametrKonfiguracji(51, true)->GetAsInteger() == 0) return;
  THLVBazaDanych* B = BazaDanych();
  // Warehouse links are replaced whole: all are deleted, then one is inserted per ticked
  // warehouse.
  B->ExecSQL(LinieSQL({"delete from PowiazanieUz", "where UzId = " + IntToStr(uzId),
                       "and   RodzajPow = " + IntToStr(PowiazanieMagazynu)}) +
             "\r\n");
  for (int I = 0; I < DSMagUz->GetCount(); ++I) {
    DSMagUz->SetPosition(I);
    if (DSMagUz->FieldByName("MUPrzydzielony")->GetAsInteger() == 0) continue;
    B->ExecSQL(LinieSQL({"insert into PowiazanieUz (UzId, RodzajPow, Id)",
                         "values (" + IntToStr(uzId) + ", " + IntToStr(PowiazanieMagazynu) + ", " +
                             IntToStr(DSMagUz->FieldByName("MUMagId")->GetAsInteger()) + ")"}));
  }
}

void TDmHLVUzytkownik::WczytajSklepy() {
  if (DSSklepUz->Active()) return;
  TQelSetOfIntegers Ids(100);
  // A new user starts with no shops; UstawSklepy then opens the empty list.
  if (!CzyNowy()) PobierzSklepyUzytkownika(&Ids, GetId());
  UstawSklepy(&Ids);
}

void TDmHLVUzytkownik::PobierzSklepyUzytkownika(TQelSetOfIntegers* ids, int uzId) {
  ids->Clear();
  TQelSetOfIntegers Sklepy(100);
  PobierzIdSklepow(&Sklepy, Wykazy);
  TZapytanieSlownika Z(BazaDanych(), true);
  // Only active links whose shop still exists in Sklep are returned.
  for (Z.Otworz(LinieSQL({"SELECT SklepId", "FROM PowiazanieSklep", "WHERE Id = " + IntToStr(uzId),
                          "AND   Typ = " + IntToStr(TypPowiazaniaUzytkownika), "AND aktywny=1", "ORDER BY SklepId"}));
       !Z.Koniec(); Z.Dalej()) {
    int S = Z.Pole("SklepId")->GetAsInteger();
    if (Sklepy.Contains(S)) ids->Add(S);
  }
}

void TDmHLVUzytkownik::PobierzPrzydzieloneSklepy(TQelSetOfIntegers* ids) {
  ids->Clear();
  // Empty when the list was never opened.
  if (!DSSklepUz->Active()) return;
  for (int I = 0; I < DSSklepUz->GetCount(); ++I) {
    DSSklepUz->SetPosition(I);
    ids->Add(DSSklepUz->FieldByName("SUSklepId")->GetAsInteger());
  }
}

void TDmHLVUzytkownik::UstawSklepy(TQelSetOfIntegers* ids) {
  if (!DSSklepUz->Active()) DSSklepUz->Open();
  TQelSetOfIntegers Obecne(100);
  PobierzPrzydzieloneSklepy(&Obecne);
  // The shops are the contractors that are shops, by name.
  TZapytanieSlownika Z(BazaDanych(), true);
  for (Z.Otworz("select K.KontrId, K.Nazwa from Kontrahent K\r\nwhere K.KontrId in (select SklepId from Sklep)\r\n"
                "order by K.Nazwa asc, K.KontrId asc");
       !Z.Koniec(); Z.Dalej()) {
    int Id = Z.Pole("KontrId")->GetAsInteger();
    // Appends shops in ids that are not listed yet, by name; ids that are not shop contractors add
    // nothing.
    if (!ids->Contains(Id) || Obecne.Contains(Id)) continue;
    DSSklepUz->Append();
    DSSklepUz->FieldByName("SUSklepId")->SetAsInteger(Id);
    DSSklepUz->FieldByName("SUNazwa")->SetAsString(Z.Pole("Nazwa")->GetAsString());
  }
  // Then drops rows not in ids, walking backwards so each deletion keeps the remaining positions
  // valid.
  for (int I = DSSklepUz->GetCount() - 1; I >= 0; --I) {
    DSSklepUz->SetPosition(I);
    if (!ids->Contains(DSSklepUz->FieldByName("SUSklepId")->GetAsInteger())) DSSklepUz->Delete();
  }
}

void TDmHLVUzytkownik::WybierzSklepy() {
  TQelSetOfIntegers Ids(100);
  WczytajSklepy();
  PobierzPrzydzieloneSklepy(&Ids);
  auto Sklepy = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, Wykazy);
  Sklepy->UstawRodzajKontrahentow(5);
  Sklepy->SetPoleSortowania("Nazwa");
  Sklepy->SetSortowanieRosnace(true);
  Sklepy->Odswiez();
  // The list is changed only when WybierzWiele returns true; otherwise the current shops stay.
  if (Sklepy->WybierzWiele(&Ids, false)) UstawSklepy(&Ids);
}

void TDmHLVUzytkownik::ZapiszSklepy(int uzId) {
  if (!DSSklepUz->Active()) return;
  // All the user's shop links are switched off with a time stamp, then each listed shop is
  // switched on again or inserted, so removed shops keep an inactive row.
  BazaDanych()->ExecSQL("UPDATE PowiazanieSklep SET Aktywny=0,Zmiana=getDate() WHERE Id=" + IntToStr(uzId) +
                        " AND Typ=" + IntToStr(TypPowiazaniaUzytkownika));
  for (int I = 0; I < DSSklepUz->GetCount(); ++I) {
    DSSklepUz->SetPosition(I);
    PowiazUzytkownikaZeSklepem(uzId, DSSklepUz->FieldByName("SUSklepId")->GetAsInteger(), Wykazy);
  }
}

void TDmHLVUzytkownik::ZmienHasloAwaryjnie(const std::string& haslo) {
  // A shop copy or an unsaved user aborts.
  if (CzyKopiaZeSklepu() || CzyNowy()) Abort();
  THLVBazaDanych* B = BazaDanych();
  int Id = GetId();
  // The password is written at once, apart from the form's save, encoded with the stored
  // identifier and logged as 136.
  WTransakcji(B, [&] {
    std::string Ident;
    {
      TZapytanieSlownika Z(B, false);
      if (!Z.CzyJestWiersz("select Identyfikator from Uzytkownik where UzId = " + IntToStr(Id)))
        throw EHLVWDError(2001, "");
      Ident = Trim(Z.Pole("Identyfikator")->GetAsString());
    }
    B->ExecSQL(LinieSQL({"update Uzytkownik", "set Haslo = " + LiteralSQL(B->KodujHasloUzytkownika(Ident, haslo)),
                         "where UzId = " + IntToStr(Id)}));
    B->RejestrujZmiane(136, "", TabelaUzytkownikow, Id, -1, "");
  });
}

void UsunUzytkownika(THLVBazaDanych* baza, int uzId) {
  // Removal only deactivates the row; the logged-in user cannot remove themselves (2804).
  if (uzId == baza->GetUzId()) throw EHLVWDError(2804, "");
  ZmienAktywnosc(baza, uzId, false);
}

void PrzywrocUzytkownika(THLVBazaDanych* baza, int uzId) { ZmienAktywnosc(baza, uzId, true); }

bool ZnajdzKasjeraONumerze(TDmHLVWDWykazy* wykazy, int& uzId, std::string& identyfikator, std::string& nazwisko,
                           bool& aktywny, int nrKasjera, int pominUzId) {
  // Outputs are reset so that a false result leaves -1 and empty values.
  uzId = -1;
  identyfikator.clear();
  nazwisko.clear();
  aktywny = false;
  bool Jest = false;
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  // No order is given; the first active match stops the loop, otherwise the outputs hold the last
  // inactive one read, and the result is true if any cashier has the number.
  for (Z.Otworz(Kasjerzy("UzId, Identyfikator, Nazwisko, Aktywny", pominUzId) + "and   NrKasjera = " +
                IntToStr(nrKasjera) + "\r\n");
       !Z.Koniec(); Z.Dalej()) {
    Jest = true;
    uzId = Z.Pole("UzId")->GetAsInteger();
    identyfikator = Trim(Z.Pole("Identyfikator")->GetAsString());
    nazwisko = Trim(Z.Pole("Nazwisko")->GetAsString());
    if (Z.Pole("Aktywny")->GetAsInteger() != 0) {
      aktywny = true;
      break;
    }
  }
  return Jest;
}

int PierwszyWolnyNrKasjera(TDmHLVWDWykazy* wykazy, int pominUzId) {
  TQelSetOfIntegers Zajete(100);
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  for (Z.Otworz(Kasjerzy("NrKasjera", pominUzId) + "order by UzId"); !Z.Koniec(); Z.Dalej())
    Zajete.Add(Z.Pole("NrKasjera")->GetAsInteger());
  // The lowest number in 1..999 that no other cashier uses; when all 999 are taken it still
  // returns 1.
  for (int Nr = 1; Nr <= 999; ++Nr)
    if (!Zajete.Contains(Nr)) return Nr;
  return 1;
}

std::string PobierzIdentyfikatorUzytkownika(TDmHLVWDWykazy* wykazy, int uzId) {
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  // An empty string when the user does not exist.
  if (!Z.CzyJestWiersz("select Identyfikator from Uzytkownik where UzId = " + IntToStr(uzId))) return "";
  return Trim(Z.Pole("Identyfikator")->GetAsString());
}

void PowiazUzytkownikaZeSklepem(int uzId, int sklepId, TDmHLVWDWykazy* wykazy) {
  THLVBazaDanych* B = wykazy->BazaDanych;
  std::string Typ = IntToStr(TypPowiazaniaUzytkownika);
  bool Jest;
  {
    TZapytanieSlownika Z(B, true);
    Jest = Z.CzyJestWiersz(LinieSQL({"select Id from PowiazanieSklep WHERE Id=" + IntToStr(uzId),
                                     "AND SklepId=" + IntToStr(sklepId), "AND Typ=" + Typ}) +
                           "\r\n");
  }
  // Reactivates an existing link or inserts a new active one, so no second row is added for a pair
  // that has one.
  if (Jest)
    B->ExecSQL("UPDATE PowiazanieSklep SET Aktywny=1,Zmiana=getDate() WHERE Id=" + IntToStr(uzId) +
               " AND SklepId=" + IntToStr(sklepId) + " AND Typ=" + Typ);
  else
    B->ExecSQL("INSERT INTO PowiazanieSklep (SklepId,Id,Typ,Aktywny,Zmiana) VALUES (" + IntToStr(sklepId) + "," +
               IntToStr(uzId) + "," + Typ + ",1,getDate())");
}

void PobierzUzytkownikowSklepu(TQelSetOfIntegers* ids, int sklepId, TDmHLVWDWykazy* wykazy) {
  TQelSetOfIntegers Uzytkownicy(100);
  PobierzIdUzytkownikow(&Uzytkownicy, wykazy);
  ids->Clear();
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  for (Z.Otworz(LinieSQL({"select Id", "from PowiazanieSklep", "where SklepId = " + IntToStr(sklepId),
                          "AND Aktywny=1", "and Typ = " + IntToStr(TypPowiazaniaUzytkownika), "order by Id"}));
       !Z.Koniec(); Z.Dalej()) {
    int Id = Z.Pole("Id")->GetAsInteger();
    // Only active links to users that still exist in Uzytkownik are returned.
    if (Uzytkownicy.Contains(Id)) ids->Add(Id);
  }
}

void PobierzIdSklepow(TQelSetOfIntegers* ids, TDmHLVWDWykazy* wykazy) {
  CzytajIdy(ids, wykazy, "select SklepId from Sklep order by SklepId");
}

void PobierzIdUzytkownikow(TQelSetOfIntegers* ids, TDmHLVWDWykazy* wykazy) {
  CzytajIdy(ids, wykazy, "select UzId from Uzytkownik order by UzId");
}
