/*
 * Holds one contractor: its Kontrahent row joined with the Sklep row. It is read and written
 * through getters and setters that trim text and clamp numbers to fixed ranges. Descriptions,
 * persons, shop-parameter values, rebate lists and shop users are loaded lazily into members and
 * freed in ZwolnijSzczegoly. On save each of them is rewritten only if it was loaded. Options
 * packed into Rezerwa1 and Rezerwa2 are decoded, changed and encoded again on every access. A save
 * checks the row, writes the main row, then descriptions, persons, the Sklep row, users, parameter
 * values and rebates, and finally logs changes.
 */
#include "backoffice/dictionaries/contractors/Dhlvkont.h"

#include <algorithm>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Dhlvliuz.h"
#include "backoffice/dictionaries/basic/Dhlvuzyt.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Dhlvrbdf.h"
#include "backoffice/dictionaries/contractors/Fhlvfmko.h"
#include "backoffice/dictionaries/contractors/Fhlvfmsk.h"
#include "backoffice/dictionaries/contractors/Fhlvkont.h"
#include "backoffice/dictionaries/contractors/Fhlvnrej.h"
#include "backoffice/dictionaries/contractors/Uhlvhika.h"
#include "backoffice/dictionaries/contractors/Uhlvkoop.h"
#include "backoffice/dictionaries/contractors/Uhlvkopc.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvmod.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/Mdataset.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Table code passed with every change-log entry in this module.
const int TabelaKontrahentow = 4;
// Loading and saving of descriptions stop at OstatniOpis. This includes the extra items from
// ZnaczenieDodatkowe (8000..9979), but it leaves out the control status, which is written
// elsewhere.
const int OpisStatusuKontroli = 10, OstatniOpis = 9999;
const int OpisPunktowPoczatkowych = 8, OpisKontaFirmy = 7, OpisNrObcegoSklepu = 92, OpisOkresuRozl = 102,
          OpisPierwszejTransakcji = 12, PierwszyOpisNrRej = 31, OstatniOpisNrRej = 60;
const short ParRegulyRabatowe = 328, ParNrSklepuFirmy = 224;
const int TypAplikacjiReplikacji = 6;

// Passes a value through THLVRabatKontrahenta's setter, so stored and compared rebates take the
// same form.
long double RabatKontrahenta(long double x) {
  THLVRabatKontrahenta R;
  R.SetWartosc(x);
  return R.Wartosc;
}

// Clamps x into [od, doo], e.g. WZakresie(12000, 0, 9999) gives 9999 and WZakresie(-3, 1, 9999)
// gives 1.
int WZakresie(int x, int od, int doo) { return x < od ? od : x > doo ? doo : x; }

TDateTime DomyslnyTerminKarty() { return EncodeDate(2010, 12, 31); }

// Drops the time of day, so dates compare by day.
TDateTime DataZ(TDateTime d) { return TdtTools(d).Date(); }

// The 38 columns that insert and update write, in their order.
enum TRodzajKolumny { rkLiczba, rkTekst, rkDziesietna, rkData };
struct TKolumna {
  const char* Nazwa;
  TRodzajKolumny Rodzaj;
};
// Insert writes these values without column names, so this order must match the column list
// written in WstawDoBazy; update writes each value with its name.
const TKolumna Kolumny[] = {
    {"AkwId", rkLiczba},        {"Nazwa", rkTekst},         {"NaPrzelewie1", rkTekst},  {"NaPrzelewie2", rkTekst},
    {"Skrot", rkTekst},         {"Ulica", rkTekst},         {"Kod", rkTekst},           {"Miasto", rkTekst},
    {"Telefon", rkTekst},       {"Fax", rkTekst},           {"EMail", rkTekst},         {"Bank", rkTekst},
    {"Konto", rkTekst},         {"NIP", rkTekst},           {"Staly", rkLiczba},        {"Dostawca", rkLiczba},
    {"RabatDost", rkDziesietna}, {"FormaPlatDost", rkLiczba}, {"TermPlatDost", rkLiczba}, {"CzasRealZam", rkLiczba},
    {"Producent", rkLiczba},    {"Odbiorca", rkLiczba},     {"RabatOdb", rkDziesietna}, {"FormaPlatOdb", rkLiczba},
    {"TermPlatOdb", rkLiczba},  {"MaxKredyt", rkDziesietna}, {"MaxPoTermPlat", rkLiczba}, {"KodKarty", rkTekst},
    {"KartaAktywna", rkLiczba}, {"TermWaznKarty", rkData},  {"PoziomRabatu", rkLiczba}, {"NrAnalityki", rkTekst},
    {"KodKontr", rkTekst},      {"ZakPracChron", rkLiczba}, {"Aktywny", rkLiczba},      {"Rezerwa1", rkTekst},
    {"Rezerwa2", rkTekst},      {"IndeksCentr", rkTekst},
};

// Turns a field into its SQL literal by kind; a kind outside the switch gives "null".
std::string Literal(TMField* P, TRodzajKolumny R) {
  switch (R) {
    case rkLiczba: return P->ToIntegerSQL();
    case rkTekst: return P->ToStringSQL(-1);
    case rkDziesietna: return P->ToExtendedSQL(1, 10);
    case rkData: return P->ToDateTimeSQL(fmtSQLAnyDateTime);
  }
  return "null";
}

// Case-insensitive order that keeps FOsoby sorted for DodajOsobe's binary search.
bool OsobaPrzed(const std::string& a, const std::string& b) { return AnsiCompareText(a, b) < 0; }

}  // namespace

// DSSklepUz is an in-memory table of shop users (id and name), filled later by
// WypelnijUzytkownikowSklepu.
TDmHLVKontrahent::TDmHLVKontrahent(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVElement(klucz, owner, wykazy) {
  DSSklepUz = new TMDataSet(this);
  DSSklepUz->SetName("DSSklepUz");
  for (auto [Nazwa, Typ] : {std::pair{"SUUzId", mftInteger}, std::pair{"SUNazwa", mftString}}) {
    TMField* F = DSSklepUz->Fields()->Add();
    F->SetName(Nazwa);
    F->SetType(Typ);
  }
  OpisWczytany();
}

TDmHLVKontrahent::~TDmHLVKontrahent() {
  try {
    // Frees the lazily loaded details and closes the shop-user table.
    ZwolnijSzczegoly();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

void TDmHLVKontrahent::AfterConstruction() {
  // MagId and Rola exist only with the new head-office tables; the read
  // SQL, described once, asks for them only then.
  FNowaCentrala = BazaDanych()->SprawdzCzySaTabeleNowejCentrali(false);
  TDmHLVElement::AfterConstruction();
}

TFmHLVFormularzElementu* TDmHLVKontrahent::UtworzFormularz() {
  return new TFmHLVFormularzKontrahenta(nullptr, this);
}

bool TDmHLVKontrahent::Edytuj() {
  // When the discount-rules parameter is set, editing goes through the rules-aware editor instead
  // of the base editor.
  if (!CzyRegulyRabatowe()) return TDmHLVElement::Edytuj();
  return EdytujKontrahentaZRegulami(this);
}

// ------------------------------------------------------------------ fields

TMField* TDmHLVKontrahent::Pole(const char* nazwa) const { return Query->FieldByName(nazwa); }
std::string TDmHLVKontrahent::Tekst(const char* nazwa) const { return Pole(nazwa)->GetAsString(); }
// Every text setter goes through here, so stored text never has leading or trailing blanks.
void TDmHLVKontrahent::UstawTekst(const char* nazwa, const std::string& s) { Pole(nazwa)->SetAsString(Trim(s)); }
int TDmHLVKontrahent::Liczba(const char* nazwa) const {
  // A null field reads as 0.
  return AsIntegerOr(Pole(nazwa), 0);
}
void TDmHLVKontrahent::UstawLiczbe(const char* nazwa, int x) { Pole(nazwa)->SetAsInteger(x); }

void TDmHLVKontrahent::UstawRabat(const char* nazwa, long double x) {
  long double R = RabatKontrahenta(x);
  TMField* P = Pole(nazwa);
  // Writing is skipped when the normalized old and new values are equal, so a field that holds the
  // same value is not touched.
  if (!P->GetIsNull() && RabatKontrahenta(P->GetAsExtended()) == R) return;
  P->SetAsExtended(R);
}

void TDmHLVKontrahent::UstawAkwId(int id) {
  // A negative id stores null, meaning no value.
  if (id < 0)
    Pole("AkwId")->SetNull();
  else
    UstawLiczbe("AkwId", id);
}

std::string TDmHLVKontrahent::PobierzNazwe() { return Tekst("Nazwa"); }

// If both transfer lines are empty or equal the lines computed from the old name, they are
// computed again from the new name. For example, with lines computed from "A", setting "B"
// recomputes them; a typed line leaves both as they are.
void TDmHLVKontrahent::UstawNazwe(const std::string& s) {
  std::string Stara = Tekst("Nazwa");
  std::string L1 = Trim(Tekst("NaPrzelewie1")), L2 = Trim(Tekst("NaPrzelewie2"));
  // Lines that merely followed the name keep following it; typed ones stay.
  bool Wyliczone =
      (L1.empty() && L2.empty()) || (L1 == WyliczNaPrzelewie1(Stara) && L2 == WyliczNaPrzelewie2(Stara));
  UstawTekst("Nazwa", s);
  if (!Wyliczone) return;
  UstawTekst("NaPrzelewie1", WyliczNaPrzelewie1(Tekst("Nazwa")));
  UstawTekst("NaPrzelewie2", WyliczNaPrzelewie2(Tekst("Nazwa")));
}

std::string TDmHLVKontrahent::PobierzNaPrzelewie1() { return Tekst("NaPrzelewie1"); }
std::string TDmHLVKontrahent::PobierzNaPrzelewie2() { return Tekst("NaPrzelewie2"); }

void TDmHLVKontrahent::UstawNaPrzelewie1(const std::string& s) {
  // Clearing this line while the other is empty resets both lines from the name; otherwise only
  // this line changes.
  if (Trim(s).empty() && Trim(Tekst("NaPrzelewie2")).empty()) {
    UstawTekst("NaPrzelewie1", WyliczNaPrzelewie1(Tekst("Nazwa")));
    UstawTekst("NaPrzelewie2", WyliczNaPrzelewie2(Tekst("Nazwa")));
  } else {
    UstawTekst("NaPrzelewie1", s);
  }
}

void TDmHLVKontrahent::UstawNaPrzelewie2(const std::string& s) {
  if (Trim(s).empty() && Trim(Tekst("NaPrzelewie1")).empty()) {
    UstawTekst("NaPrzelewie1", WyliczNaPrzelewie1(Tekst("Nazwa")));
    UstawTekst("NaPrzelewie2", WyliczNaPrzelewie2(Tekst("Nazwa")));
  } else {
    UstawTekst("NaPrzelewie2", s);
  }
}

std::string TDmHLVKontrahent::PobierzSkrot() { return Tekst("Skrot"); }
void TDmHLVKontrahent::UstawSkrot(const std::string& s) { UstawTekst("Skrot", s); }
std::string TDmHLVKontrahent::PobierzUlice() { return Tekst("Ulica"); }
void TDmHLVKontrahent::UstawUlice(const std::string& s) { UstawTekst("Ulica", s); }
std::string TDmHLVKontrahent::PobierzKod() { return Tekst("Kod"); }
void TDmHLVKontrahent::UstawKod(const std::string& s) { UstawTekst("Kod", s); }
std::string TDmHLVKontrahent::PobierzMiasto() { return Tekst("Miasto"); }
void TDmHLVKontrahent::UstawMiasto(const std::string& s) { UstawTekst("Miasto", s); }
std::string TDmHLVKontrahent::PobierzTelefon() { return Tekst("Telefon"); }
void TDmHLVKontrahent::UstawTelefon(const std::string& s) { UstawTekst("Telefon", s); }
std::string TDmHLVKontrahent::PobierzFax() { return Tekst("Fax"); }
void TDmHLVKontrahent::UstawFax(const std::string& s) { UstawTekst("Fax", s); }
std::string TDmHLVKontrahent::PobierzEMail() { return Tekst("EMail"); }
void TDmHLVKontrahent::UstawEMail(const std::string& s) { UstawTekst("EMail", s); }
std::string TDmHLVKontrahent::PobierzBank() { return Tekst("Bank"); }
void TDmHLVKontrahent::UstawBank(const std::string& s) { UstawTekst("Bank", s); }
std::string TDmHLVKontrahent::PobierzKonto() { return Tekst("Konto"); }
void TDmHLVKontrahent::UstawKonto(const std::string& s) { UstawTekst("Konto", s); }
std::string TDmHLVKontrahent::PobierzNIP() { return Tekst("NIP"); }
void TDmHLVKontrahent::UstawNIP(const std::string& s) { UstawTekst("NIP", s); }
int TDmHLVKontrahent::PobierzStaly() { return Liczba("Staly"); }
void TDmHLVKontrahent::UstawStaly(int x) { UstawLiczbe("Staly", x); }
bool TDmHLVKontrahent::CzyProducent() { return Liczba("Producent") != 0; }
void TDmHLVKontrahent::UstawProducent(bool b) { UstawFlage("Producent", b); }
bool TDmHLVKontrahent::CzyDostawca() { return Liczba("Dostawca") != 0; }

void TDmHLVKontrahent::UstawDostawca(bool b) {
  // While the head office controls suppliers, the flag here cannot be set. A new record is forced
  // to false, and an existing one keeps its stored value.
  if (!CzyFlagaKontroliCentralnej(Wykazy, "ZarzDostK"))
    UstawFlage("Dostawca", b);
  else if (CzyNowy())
    UstawFlage("Dostawca", false);
}

long double TDmHLVKontrahent::PobierzRabatDost() { return RabatKontrahenta(Pole("RabatDost")->GetAsExtended()); }
void TDmHLVKontrahent::UstawRabatDost(long double x) { UstawRabat("RabatDost", x); }
// Negative payment forms read and write as 0.
int TDmHLVKontrahent::PobierzFormePlatDost() { return std::max(0, Liczba("FormaPlatDost")); }
void TDmHLVKontrahent::UstawFormePlatDost(int x) { UstawLiczbe("FormaPlatDost", std::max(0, x)); }
// Payment terms stay within 0..9999 days both when read and when written.
int TDmHLVKontrahent::PobierzTermPlatDost() { return WZakresie(Liczba("TermPlatDost"), 0, 9999); }
void TDmHLVKontrahent::UstawTermPlatDost(int x) { UstawLiczbe("TermPlatDost", WZakresie(x, 0, 9999)); }
// Order lead time is at least 1.
int TDmHLVKontrahent::PobierzCzasRealZam() { return WZakresie(Liczba("CzasRealZam"), 1, 9999); }
void TDmHLVKontrahent::UstawCzasRealZam(int x) { UstawLiczbe("CzasRealZam", WZakresie(x, 1, 9999)); }
bool TDmHLVKontrahent::CzyOdbiorca() { return Liczba("Odbiorca") != 0; }

void TDmHLVKontrahent::UstawOdbiorca(bool b) {
  if (!CzyFlagaKontroliCentralnej(Wykazy, "ZarzOdbK"))
    UstawFlage("Odbiorca", b);
  else if (CzyNowy())
    UstawFlage("Odbiorca", false);
}

long double TDmHLVKontrahent::PobierzRabatOdb() { return RabatKontrahenta(Pole("RabatOdb")->GetAsExtended()); }
void TDmHLVKontrahent::UstawRabatOdb(long double x) { UstawRabat("RabatOdb", x); }
int TDmHLVKontrahent::PobierzFormePlatOdb() { return std::max(0, Liczba("FormaPlatOdb")); }
void TDmHLVKontrahent::UstawFormePlatOdb(int x) { UstawLiczbe("FormaPlatOdb", std::max(0, x)); }
int TDmHLVKontrahent::PobierzTermPlatOdb() { return WZakresie(Liczba("TermPlatOdb"), 0, 9999); }
void TDmHLVKontrahent::UstawTermPlatOdb(int x) { UstawLiczbe("TermPlatOdb", WZakresie(x, 0, 9999)); }

// The credit limit is read with two decimals and is never negative; a negative input stores 0.
long double TDmHLVKontrahent::PobierzMaxKredyt() { return std::max(0.0L, KwotaZPola(Pole("MaxKredyt"), 2)); }
void TDmHLVKontrahent::UstawMaxKredyt(long double x) { UstawKwoteWPolu(Pole("MaxKredyt"), x < 0 ? 0 : x); }
// Here -1 is allowed as the lowest value, and values are clamped to -1..9999.
int TDmHLVKontrahent::PobierzMaxPoTermPlat() { return WZakresie(Liczba("MaxPoTermPlat"), -1, 9999); }
void TDmHLVKontrahent::UstawMaxPoTermPlat(int x) { UstawLiczbe("MaxPoTermPlat", WZakresie(x, -1, 9999)); }
std::string TDmHLVKontrahent::PobierzKodKarty() { return Tekst("KodKarty"); }
void TDmHLVKontrahent::UstawKodKarty(const std::string& s) { UstawTekst("KodKarty", NormalizujKodKarty(s)); }
// Gives the code as it was before the current edit.
std::string TDmHLVKontrahent::PobierzPoprzedniKodKarty() { return Pole("KodKarty")->GetPreviousString(); }
bool TDmHLVKontrahent::CzyKartaAktywna() { return Liczba("KartaAktywna") != 0; }
void TDmHLVKontrahent::UstawKartaAktywna(bool b) { UstawFlage("KartaAktywna", b); }

TDateTime TDmHLVKontrahent::PobierzTermWaznKarty() {
  return AsDateTimeOr(Pole("TermWaznKarty"), 0);
}

// Only the date part is stored.
void TDmHLVKontrahent::UstawTermWaznKarty(TDateTime d) { Pole("TermWaznKarty")->SetAsDateTime(DataZ(d)); }
// The rebate level stays within 0..9.
int TDmHLVKontrahent::PobierzPoziomRabatu() { return WZakresie(Liczba("PoziomRabatu"), 0, 9); }
void TDmHLVKontrahent::UstawPoziomRabatu(int x) { UstawLiczbe("PoziomRabatu", WZakresie(x, 0, 9)); }
std::string TDmHLVKontrahent::PobierzNrAnalityki() { return Tekst("NrAnalityki"); }
void TDmHLVKontrahent::UstawNrAnalityki(const std::string& s) { UstawTekst("NrAnalityki", s); }
std::string TDmHLVKontrahent::PobierzKodKontr() { return Tekst("KodKontr"); }
void TDmHLVKontrahent::UstawKodKontr(const std::string& s) { UstawTekst("KodKontr", s); }
bool TDmHLVKontrahent::CzyZakPracChron() { return Liczba("ZakPracChron") != 0; }
void TDmHLVKontrahent::UstawZakPracChron(bool b) { UstawFlage("ZakPracChron", b); }
bool TDmHLVKontrahent::CzyAktywny() { return Liczba("Aktywny") != 0; }
void TDmHLVKontrahent::UstawAktywny(bool b) { UstawFlage("Aktywny", b); }

// A non-null SklepId marks the contractor as a shop.
bool TDmHLVKontrahent::CzyJestSklepem() { return !Pole("SklepId")->GetIsNull(); }

void TDmHLVKontrahent::UstawJestSklepem(bool b) {
  TMField* S = Pole("SklepId");
  if (S->GetIsNull() && b)
    S->SetAsInteger(CzyNowy() ? -1 : GetId());
  else if (!S->GetIsNull() && !b)
    S->SetNull();
  // Turning the shop on guarantees a shop number of at least 1 and a non-null serial, which the
  // Sklep insert and update write.
  if (b && Liczba("NrSklepu") < 1) UstawLiczbe("NrSklepu", 1);
  if (b && Pole("NrSeryjny")->GetIsNull()) Pole("NrSeryjny")->SetAsString("");
}

// Gives -1 for non-shops and for records not saved yet.
int TDmHLVKontrahent::PobierzIdSklepu() { return CzyJestSklepem() && !CzyNowy() ? GetId() : -1; }
int TDmHLVKontrahent::PobierzNrSklepu() { return Liczba("NrSklepu"); }
void TDmHLVKontrahent::UstawNrSklepu(int x) { UstawLiczbe("NrSklepu", std::max(1, x)); }
std::string TDmHLVKontrahent::PobierzNrSeryjny() { return Tekst("NrSeryjny"); }
void TDmHLVKontrahent::UstawNrSeryjny(const std::string& s) { UstawTekst("NrSeryjny", s); }
bool TDmHLVKontrahent::CzyBylImport() { return !Pole("OstImport")->GetIsNull(); }
TDateTime TDmHLVKontrahent::PobierzOstImport() { return CzyBylImport() ? Pole("OstImport")->GetAsDateTime() : 0; }

// Gives the earlier of the required-import date and the last import. For example, last import on
// the 10th with a required date of the 8th gives the 8th at midnight; a required date of the 12th
// gives the last import. Gives 0 when there was no import.
TDateTime TDmHLVKontrahent::PobierzWymImport() {
  if (!CzyBylImport()) return 0;
  TDateTime Ost = PobierzOstImport();
  TMField* W = Pole("WymImport");
  if (!W->GetIsNull() && DataZ(W->GetAsDateTime()) < DataZ(Ost)) return DataZ(W->GetAsDateTime());
  return Ost;
}

void TDmHLVKontrahent::UstawWymImport(TDateTime d) {
  TMField* W = Pole("WymImport");
  // Without any import the required date is cleared; otherwise the same "not later than the last
  // import" rule applies.
  if (!CzyBylImport()) {
    W->SetNull();
    return;
  }
  TDateTime Ost = PobierzOstImport();
  W->SetAsDateTime(DataZ(d) < DataZ(Ost) ? DataZ(d) : Ost);
}

// With no import yet, the import counts as full. The setter stores 0 only when an import happened
// and b is false.
bool TDmHLVKontrahent::CzyPelnyImport() { return !CzyBylImport() || Liczba("PelnyImport") != 0; }
void TDmHLVKontrahent::UstawPelnyImport(bool b) { UstawLiczbe("PelnyImport", CzyBylImport() && !b ? 0 : 1); }

bool TDmHLVKontrahent::PobierzBilansOtwarcia(TDateTime& data, int& kolejny) {
  data = 0;
  kolejny = -1;
  TMField* D = Pole("DataBO");
  TMField* K = Pole("KolejnyWDniuBO");
  // Fails with date 0 and kolejny -1 unless there was an import and both fields are set with a
  // non-negative sequence number.
  if (!CzyBylImport() || D->GetIsNull() || K->GetIsNull() || K->GetAsInteger() < 0) return false;
  data = DataZ(D->GetAsDateTime());
  kolejny = K->GetAsInteger();
  return true;
}

bool TDmHLVKontrahent::CzyBylEksport() { return !Pole("OstEksport")->GetIsNull(); }
TDateTime TDmHLVKontrahent::PobierzOstEksport() {
  return AsDateTimeOr(Pole("OstEksport"), 0);
}
TDateTime TDmHLVKontrahent::PobierzPotwEksport() {
  return AsDateTimeOr(Pole("PotwEksport"), 0);
}

int TDmHLVKontrahent::PobierzMagId() {
  // MagId and Rola exist only with the new head-office tables. Without them the getters return -1
  // and 0, and the setters do nothing.
  if (!FNowaCentrala || Pole("MagId")->GetIsNull()) return -1;
  return Liczba("MagId");
}

void TDmHLVKontrahent::UstawMagId(int id) {
  if (!FNowaCentrala) return;
  if (id < 0)
    Pole("MagId")->SetNull();
  else
    UstawLiczbe("MagId", id);
}

int TDmHLVKontrahent::PobierzRole() {
  if (!FNowaCentrala) return 0;
  int R = Liczba("Rola");
  // Roles outside 0..2 read as 0.
  return R >= 0 && R <= 2 ? R : 0;
}

void TDmHLVKontrahent::UstawRole(int rola) {
  if (FNowaCentrala) UstawLiczbe("Rola", rola);
}

int TDmHLVKontrahent::PobierzKrajId() { return AsIntegerOr(Pole("KrajId"), -1); }

void TDmHLVKontrahent::UstawKrajId(int id) {
  if (id < 0)
    Pole("KrajId")->SetNull();
  else
    UstawLiczbe("KrajId", id);
}

// ------------------------------------------------------------- options

void TDmHLVKontrahent::UstawOpcje(const std::function<void(THLVOpcjeKontrahenta&)>& zmiana) {
  // The whole options string is decoded, one option is changed by zmiana, and all five options are
  // encoded back. Each option setter therefore rewrites Rezerwa1 as a whole.
  THLVOpcjeKontrahenta O = DekodujOpcjeKontrahenta(Trim(Tekst("Rezerwa1")));
  zmiana(O);
  UstawTekst("Rezerwa1", KodujOpcjeKontrahenta(O.KwotyZakupu, O.CenyZakupu, O.PrzeliczanieVat, O.PoziomCen, O.Punkty));
}

int TDmHLVKontrahent::PobierzKwotyZakupu() { return DekodujOpcjeKontrahenta(Trim(Tekst("Rezerwa1"))).KwotyZakupu; }
void TDmHLVKontrahent::UstawKwotyZakupu(int x) {
  UstawOpcje([&](THLVOpcjeKontrahenta& O) { O.KwotyZakupu = x; });
}
int TDmHLVKontrahent::PobierzCenyZakupu() { return DekodujOpcjeKontrahenta(Trim(Tekst("Rezerwa1"))).CenyZakupu; }
void TDmHLVKontrahent::UstawCenyZakupu(int x) {
  UstawOpcje([&](THLVOpcjeKontrahenta& O) { O.CenyZakupu = x; });
}
int TDmHLVKontrahent::PobierzPrzeliczanieVat() {
  return DekodujOpcjeKontrahenta(Trim(Tekst("Rezerwa1"))).PrzeliczanieVat;
}
void TDmHLVKontrahent::UstawPrzeliczanieVat(int x) {
  UstawOpcje([&](THLVOpcjeKontrahenta& O) { O.PrzeliczanieVat = x; });
}
int TDmHLVKontrahent::PobierzPoziomCenSprzedazy() { return DekodujOpcjeKontrahenta(Trim(Tekst("Rezerwa1"))).PoziomCen; }
void TDmHLVKontrahent::UstawPoziomCenSprzedazy(int x) {
  UstawOpcje([&](THLVOpcjeKontrahenta& O) { O.PoziomCen = x; });
}
long double TDmHLVKontrahent::PobierzPunkty() { return DekodujOpcjeKontrahenta(Trim(Tekst("Rezerwa1"))).Punkty; }
void TDmHLVKontrahent::UstawPunkty(long double x) {
  UstawOpcje([&](THLVOpcjeKontrahenta& O) { O.Punkty = x; });
}

bool TDmHLVKontrahent::CzyZmienionoPunkty() {
  // Compares the points packed in the Rezerwa1 value from before the edit with the current ones,
  // to four decimals.
  long double Byly = DekodujOpcjeKontrahenta(Trim(Pole("Rezerwa1")->GetPreviousString())).Punkty;
  return TxfTools(Byly - PobierzPunkty()).Round(4) != 0;
}

bool TDmHLVKontrahent::CzyBlokadaDostaw() {
  int Nr, Ile;
  // The delivery lock is read only at the network's head office or at a shop in the network;
  // elsewhere it is false.
  if (!CzyCentrala() && !Wykazy->CzySklepWSieci(Nr, Ile, false)) return false;
  bool Blokada;
  int Licznik;
  DekodujOpcjeDodatkoweKontrahenta(Trim(Tekst("Rezerwa2")), Blokada, Licznik);
  return Blokada;
}

void TDmHLVKontrahent::UstawBlokadeDostaw(bool b) {
  int Nr, Ile;
  bool Sklep = Wykazy->CzySklepWSieci(Nr, Ile, false);
  // Setting is allowed at a head office that is not a shop, or at a shop running the replication
  // application type. Otherwise the call is ignored. The article counter packed beside the flag is
  // kept.
  bool Wolno = (CzyCentrala() && !Sklep) || (Sklep && BazaDanych()->GetTypAplikacji() == TypAplikacjiReplikacji);
  if (!Wolno) return;
  bool Blokada;
  int Licznik;
  DekodujOpcjeDodatkoweKontrahenta(Trim(Tekst("Rezerwa2")), Blokada, Licznik);
  UstawTekst("Rezerwa2", KodujOpcjeDodatkoweKontrahenta(b, Licznik));
}

int TDmHLVKontrahent::PobierzLicznikArtykulow() {
  bool Blokada;
  int Licznik;
  DekodujOpcjeDodatkoweKontrahenta(Trim(Tekst("Rezerwa2")), Blokada, Licznik);
  return Licznik;
}

void TDmHLVKontrahent::UstawLicznikArtykulow(int x) {
  bool Blokada;
  int Licznik;
  DekodujOpcjeDodatkoweKontrahenta(Trim(Tekst("Rezerwa2")), Blokada, Licznik);
  // An unchanged value marks nothing. A change sets FZmienionyLicznik, so AktualizujWBazie keeps
  // this value instead of the stored one.
  if (Licznik == x) return;
  UstawTekst("Rezerwa2", KodujOpcjeDodatkoweKontrahenta(Blokada, x));
  FZmienionyLicznik = true;
}

int TDmHLVKontrahent::PobierzRodzajOkresuRozl() {
  int R, D;
  // The period's kind and length share one description. Each setter decodes both and writes them
  // back with one of them replaced.
  DekodujOkresRozliczeniowy(PobierzOpis(OpisOkresuRozl), R, D);
  return R;
}

void TDmHLVKontrahent::UstawRodzajOkresuRozl(int x) {
  int R, D;
  DekodujOkresRozliczeniowy(PobierzOpis(OpisOkresuRozl), R, D);
  UstawOpis(OpisOkresuRozl, KodujOkresRozliczeniowy(x, D));
}

int TDmHLVKontrahent::PobierzDlugoscOkresuRozl() {
  int R, D;
  DekodujOkresRozliczeniowy(PobierzOpis(OpisOkresuRozl), R, D);
  return D;
}

void TDmHLVKontrahent::UstawDlugoscOkresuRozl(int x) {
  int R, D;
  DekodujOkresRozliczeniowy(PobierzOpis(OpisOkresuRozl), R, D);
  UstawOpis(OpisOkresuRozl, KodujOkresRozliczeniowy(R, x));
}

// -------------------------------------------------------------- persons

std::string TDmHLVKontrahent::PobierzOsobe(int pozycja) const {
  // An out-of-range position gives an empty name.
  return pozycja >= 0 && pozycja < PobierzLiczbeOsob() ? FOsoby[static_cast<size_t>(pozycja)] : std::string();
}

int TDmHLVKontrahent::DodajOsobe(const std::string& nazwisko) {
  // Names are trimmed, and an empty name is refused with -1.
  std::string N = Trim(nazwisko);
  if (N.empty()) return -1;
  auto I = std::lower_bound(FOsoby.begin(), FOsoby.end(), N, OsobaPrzed);
  // Equal names, ignoring case, are not added twice; the position of the existing or inserted name
  // is returned. For example, with ["Adam", "Nowak"], adding "nowak" returns 1 and adding "Kowal"
  // inserts at 1.
  if (I == FOsoby.end() || AnsiCompareText(*I, N) != 0) I = FOsoby.insert(I, N);
  return static_cast<int>(I - FOsoby.begin());
}

void TDmHLVKontrahent::UsunOsobe(int pozycja) {
  // Out-of-range positions are ignored.
  if (pozycja >= 0 && pozycja < PobierzLiczbeOsob()) FOsoby.erase(FOsoby.begin() + pozycja);
}

// --------------------------------------------------- shop-parameter values

TQelSetOfIntegers* TDmHLVKontrahent::PobierzWartosciParametrow() {
  // Loaded on first use and kept until it is released or the details are freed.
  if (!FWartosciParametrow) WczytajWartosciParametrow();
  return FWartosciParametrow.get();
}

void TDmHLVKontrahent::WczytajWartosciParametrow() {
  if (!FWartosciParametrow) FWartosciParametrow = std::make_unique<TQelSetOfIntegers>(100);
  FWartosciParametrow->Clear();
  // New records and copies from a shop start with an empty set and run no query.
  if (CzyNowy() || CzyKopiaZeSklepu()) return;
  TZapytanieSlownika Z(BazaDanych(), true);
  for (Z.Otworz("select KPWId from KthWartosc where KontrId = " + IntToStr(GetId()) + "\r\n"); !Z.Koniec(); Z.Dalej())
    FWartosciParametrow->Add(Z.Pole("KPWId")->GetAsInteger());
}

void TDmHLVKontrahent::ZwolnijWartosciParametrow() { FWartosciParametrow.reset(); }

void TDmHLVKontrahent::ZapiszWartosciParametrow(int id, bool nowy) {
  std::map<int, int> Indeks;  // KPWId -> its first KthParId
  // Only shops build the index of values of the parameters with Wymagany 0. For others the index
  // stays empty: for an existing record the old rows are still deleted, and nothing is inserted.
  if (CzyJestSklepem()) {
    TZapytanieSlownika Z(BazaDanych(), true);
    for (Z.Otworz("select KPWId, KthParId from KthParWartosc\r\n"
                  "where exists (select KthParId from KthParam\r\n"
                  "              where KthParId = KthParWartosc.KthParId\r\n"
                  "              and   Wymagany in (0))\r\n");
         !Z.Koniec(); Z.Dalej())
      Indeks.emplace(Z.Pole("KPWId")->GetAsInteger(), Z.Pole("KthParId")->GetAsInteger());
  }
  if (!nowy) BazaDanych()->ExecSQL("delete from KthWartosc where KontrId = " + IntToStr(id) + "\r\n");
  std::vector<int> Ids;
  for (int I = 0; I < FWartosciParametrow->GetCount(); ++I) Ids.push_back(FWartosciParametrow->GetValues(I));
  // Sorted so that, for each parameter, the lowest value id wins. For example, values {7, 5, 9}
  // with 5 and 7 belonging to parameter 2 and 9 to parameter 3 insert 5 and 9.
  std::sort(Ids.begin(), Ids.end());
  TQelSetOfIntegers Parametry(100);
  for (int W : Ids) {
    auto P = Indeks.find(W);
    if (P == Indeks.end() || Parametry.Contains(P->second)) continue;
    Parametry.Add(P->second);
    BazaDanych()->ExecSQL("insert into KthWartosc (KontrId, KPWId)\r\nvalues (" + IntToStr(id) + ", " + IntToStr(W) +
                          ")\r\n");
  }
}

// -------------------------------------------------------------- rebates

THLVRabatyNaTowaryProducenta* TDmHLVKontrahent::PobierzRabatyNaTowaryProducenta() {
  if (!FRabatyProducenta) {
    // Created and read on first access for this contractor's id; the supplier variant below
    // differs only in the kind argument (1 instead of 0).
    FRabatyProducenta = std::make_unique<THLVRabatyNaTowaryProducenta>(Wykazy, 0, GetId());
    FRabatyProducenta->Wczytaj();
  }
  return FRabatyProducenta.get();
}

THLVRabatyNaTowaryProducenta* TDmHLVKontrahent::PobierzRabatyDostawcyNaTowaryProducenta() {
  if (!FRabatyDostawcyProducenta) {
    FRabatyDostawcyProducenta = std::make_unique<THLVRabatyNaTowaryProducenta>(Wykazy, 1, GetId());
    FRabatyDostawcyProducenta->Wczytaj();
  }
  return FRabatyDostawcyProducenta.get();
}

THLVRabatyNaWybraneTowary* TDmHLVKontrahent::PobierzRabatyNaWybraneTowary() {
  if (!FRabatyNaWybraneTowary) {
    FRabatyNaWybraneTowary = std::make_unique<THLVRabatyNaWybraneTowary>(Wykazy, GetId());
    FRabatyNaWybraneTowary->Wczytaj();
  }
  return FRabatyNaWybraneTowary.get();
}

bool TDmHLVKontrahent::CzyRabatyWlaczone() {
  // Loads both lists if needed; any enabled rebate or price setting counts.
  auto* W = PobierzRabatyNaWybraneTowary();
  return PobierzRabatyNaTowaryProducenta()->Wlaczone || W->RabatyWlaczone || W->CenyWlaczone;
}

void TDmHLVKontrahent::ZapiszRabaty(int id) {
  // Only lists already loaded are saved; each first gets the id, which a new contractor has only
  // after its insert.
  for (THLVRabatyNaTowaryProducenta* L : {FRabatyProducenta.get(), FRabatyDostawcyProducenta.get()})
    if (L) {
      L->KontrId = id;
      L->Zapisz();
    }
  if (FRabatyNaWybraneTowary) {
    FRabatyNaWybraneTowary->KontrId = id;
    FRabatyNaWybraneTowary->Zapisz();
  }
}

// ----------------------------------------------------------- own firm

void TDmHLVKontrahent::WypelnijDanymiFirmy(int kontrId) {
  // Reads a configuration parameter as trimmed text.
  auto Par = [&](short n) { return Trim(Wykazy->ParametrKonfiguracji(n, true)->GetAsString()); };
  // The record starts as a fresh new one, so fields set below replace the defaults from
  // PoWczytaniu.
  UtworzNowy();
  // UstawNazwe computes the transfer lines from the joined name; the two lines below replace them.
  UstawNazwe(Par(213) + " " + Par(214));
  // The firm's own lines are kept whole.
  Pole("NaPrzelewie1")->SetAsString(Par(213));
  Pole("NaPrzelewie2")->SetAsString(Par(214));
  UstawSkrot("");
  UstawUlice(Par(215));
  UstawKod(Par(216));
  UstawMiasto(Par(217));
  UstawEMail(Par(218));
  UstawTelefon(Par(219));
  UstawFax(Par(220));
  UstawBank(Par(221));
  UstawKonto(Par(222));
  UstawNIP(Par(223));
  UstawStaly(1);
  UstawProducent(false);
  UstawJestSklepem(false);
  int NrSklepu = Wykazy->ParametrKonfiguracji(ParNrSklepuFirmy, true)->GetAsInteger();
  // The shop number is taken only when the parameter is positive.
  if (NrSklepu > 0) UstawLiczbe("NrSklepu", NrSklepu);
  UstawFlage("Dostawca", false);
  UstawRabatDost(0);
  UstawFormePlatDost(0);
  UstawTermPlatDost(0);
  UstawCzasRealZam(1);
  UstawKwotyZakupu(2);
  UstawCenyZakupu(2);
  UstawFlage("Odbiorca", false);
  UstawRabatOdb(0);
  UstawFormePlatOdb(0);
  UstawTermPlatOdb(0);
  UstawMaxKredyt(0);
  UstawMaxPoTermPlat(-1);
  UstawKodKarty("");
  UstawKartaAktywna(true);
  UstawTermWaznKarty(DomyslnyTerminKarty());
  UstawPoziomRabatu(0);
  UstawNrAnalityki("");
  UstawKodKontr("");
  UstawZakPracChron(false);
  UstawAktywny(true);
  // With a contractor id, the account stored in that contractor's description is looked up among
  // the firm's bank accounts. On a match, the account and bank come from the list, with the list's
  // untrimmed number.
  if (kontrId >= 0) {
    std::string Konto;
    {
      TZapytanieSlownika Z(BazaDanych(), true);
      if (Z.CzyJestWiersz(LinieSQL({"select Tekst from KontrOpis", "where KontrId = " + IntToStr(kontrId),
                                    "and   Znaczenie = " + IntToStr(OpisKontaFirmy)})))
        Konto = Trim(Z.Pole("Tekst")->GetAsString());
    }
    if (!Konto.empty()) {
      THLVListaKontBankowych Konta(Wykazy);
      Konta.Wczytaj();
      for (int I = 0; I < Konta.GetLiczbaKont(); ++I)
        if (Trim(Konta.GetNumerKonta(I)) == Konto) {
          UstawKonto(Konta.GetNumerKonta(I));
          UstawBank(Konta.GetBank(I));
          break;
        }
    }
  }
  // The foreign shop number is looked up by shop number and kept in its own description.
  if (Liczba("NrSklepu") > 0) {
    int SklepId;
    std::string Nazwa, NrObcy;
    ZnajdzSklepONumerze(Wykazy, Liczba("NrSklepu"), -1, SklepId, Nazwa, NrObcy, false);
    UstawOpis(OpisNrObcegoSklepu, NrObcy);
  }
}

// ------------------------------------------------------------- storage

bool TDmHLVKontrahent::CzyZmieniony() {
  // Persons are compared with the snapshot taken at loading, and rebate lists count only if
  // loaded; the base check covers the row itself.
  if (FOsoby != FOsobyWczytane) return true;
  if (FRabatyProducenta && FRabatyProducenta->CzyZmieniony()) return true;
  if (FRabatyDostawcyProducenta && FRabatyDostawcyProducenta->CzyZmieniony()) return true;
  if (FRabatyNaWybraneTowary && FRabatyNaWybraneTowary->CzyZmieniony()) return true;
  return TDmHLVElement::CzyZmieniony();
}

void TDmHLVKontrahent::UstawSQLOdczytu(int id) {
  const std::string Id = IntToStr(id);
  // KCStatus brings the control status description into the same row, which PobierzStatusKontroli
  // parses.
  std::string S = "select K.*,\r\n (select Tekst from KontrOpis\r\n  where KontrId = " + Id + " and Znaczenie = " +
                  IntToStr(OpisStatusuKontroli) + ") as KCStatus,\r\n S.SklepId, S.NrSklepu, S.NrSeryjny,";
  // MagId and Rola are selected only when the new head-office tables exist.
  if (FNowaCentrala) S += " S.MagId, S.Rola,";
  S += " S.KrajId,\r\n S.OstImport, S.WymImport, S.DataBO, S.KolejnyWDniuBO, S.PelnyImport, S.OstEksport, "
       "S.PotwEksport\r\n";
  THLVRodzajBazyDanych R = BazaDanych()->GetRodzajBazyDanych();
  // An outer join keeps contractors without a Sklep row, with null shop columns. MS SQL Server,
  // SQL Anywhere and PostgreSQL get the ANSI join; other databases get the *= form.
  if (R == rbdMSSQLServer || R == rbdSybaseASAny || R == rbdPostgreSQL)
    S += "from Kontrahent K left outer join Sklep S on (K.KontrId = S.SklepId)\r\nwhere K.KontrId = " + Id + "\r\n";
  else
    S += "from Kontrahent K, Sklep S\r\nwhere K.KontrId = " + Id + "\r\nand   K.KontrId *= S.SklepId";
  UstawTekstSQL(Query, S);
}

void TDmHLVKontrahent::UstawSQLOdczytuKopiiSklepu() {
  // A shop copy is read from SklepKontr by shop and the shop's own element id.
  UstawTekstSQL(Query, "select * from SklepKontr\r\nwhere SklepId = " + IntToStr(SklepId) +
                           " and SklepKontrId = " + IntToStr(SklepElementId) + "\r\n");
}

// A copy never counts as a shop here.
void TDmHLVKontrahent::PoWczytaniuKopiiSklepu(bool) { Pole("SklepId")->SetNull(); }

void TDmHLVKontrahent::ZwolnijSzczegoly() {
  // Resets every lazily loaded detail and the edit flags, so the next contractor starts clean.
  FZmienionyLicznik = false;
  FRezerwyEdycji.reset();
  FWartosciParametrow.reset();
  FRabatyProducenta.reset();
  FRabatyDostawcyProducenta.reset();
  FRabatyNaWybraneTowary.reset();
  FOsoby.clear();
  FOsobyWczytane.clear();
  FOpisyOtwarte = false;
  FOpisy.clear();
  // Another contractor's shop users must not reach this one's links.
  DSSklepUz->Close();
  FUzytkownicySklepu.Clear();
  FUzytkownicyZnani = false;
  TDmHLVElement::ZwolnijSzczegoly();
}

void TDmHLVKontrahent::PoWczytaniu(bool nowy, int id) {
  // The parameter values, persons and descriptions of a previous record are dropped before the new
  // one is filled.
  FWartosciParametrow.reset();
  FOsoby.clear();
  FOsobyWczytane.clear();
  FOpisyOtwarte = false;
  FOpisy.clear();
  if (nowy) {
    UstawAkwId(-1);
    for (const char* P : {"NaPrzelewie1", "NaPrzelewie2"}) Pole(P)->SetAsString("");
    // The transfer lines are cleared first, so UstawNazwe sees both empty and computes them from
    // the empty name.
    UstawNazwe("");
    for (const char* P : {"Skrot", "Ulica", "Kod", "Miasto", "Telefon", "Fax", "EMail", "Bank", "Konto", "NIP",
                          "KodKarty", "NrAnalityki", "KodKontr", "Rezerwa2"})
      UstawTekst(P, "");
    UstawStaly(1);
    UstawProducent(false);
    UstawFlage("Dostawca", false);
    UstawRabatDost(0);
    UstawFormePlatDost(0);
    UstawTermPlatDost(0);
    UstawCzasRealZam(1);
    UstawKwotyZakupu(2);
    UstawCenyZakupu(2);
    UstawFlage("Odbiorca", false);
    UstawRabatOdb(0);
    UstawFormePlatOdb(0);
    UstawTermPlatOdb(0);
    UstawMaxKredyt(0);
    UstawMaxPoTermPlat(-1);
    UstawKartaAktywna(true);
    UstawTermWaznKarty(DomyslnyTerminKarty());
    UstawPoziomRabatu(0);
    UstawZakPracChron(false);
    UstawAktywny(true);
    // A new contractor starts as a non-shop.
    Pole("SklepId")->SetNull();
  } else {
    TZapytanieSlownika Z(BazaDanych(), true);
    for (Z.Otworz("select distinct Nazwisko from Osoba where KontrId = " + IntToStr(id)); !Z.Koniec(); Z.Dalej())
      DodajOsobe(Z.Pole("Nazwisko")->GetAsString());
    // The snapshot lets CzyZmieniony see added or removed persons.
    FOsobyWczytane = FOsoby;
  }
  FZmienionyLicznik = false;
}

bool TDmHLVKontrahent::CzyCentrala() {
  int Ile;
  return Wykazy->CzyCentralaSieci(Ile, false);
}

void TDmHLVKontrahent::SprawdzPrzedZapisem(int pomijanyId) {
  // An empty name stops the save.
  if (Trim(Tekst("Nazwa")).empty()) throw EHLVWDError(2839, "");
  // At the head office a shop number must be unique; pomijanyId leaves this contractor's own row
  // out of the search.
  if (CzyJestSklepem() && CzyCentrala()) {
    int SklepId;
    std::string Nazwa, NrObcy;
    if (ZnajdzSklepONumerze(Wykazy, PobierzNrSklepu(), pomijanyId, SklepId, Nazwa, NrObcy, false))
      throw EHLVWDError(2860, "");
  }
}

// Joins the literals of the 38 columns in Kolumny order. With zNazwami each literal is prefixed by
// "Name = ", e.g. "AkwId = <literal>, Nazwa = <literal>, ...".
std::string TDmHLVKontrahent::WartosciKolumn(const std::string& separator, bool zNazwami) {
  std::string S;
  for (const TKolumna& K : Kolumny) {
    if (!S.empty()) S += separator;
    if (zNazwami) S += std::string(K.Nazwa) + " = ";
    S += Literal(Pole(K.Nazwa), K.Rodzaj);
  }
  return S;
}

void TDmHLVKontrahent::WstawOpisyIOsoby(int id) {
  THLVBazaDanych* B = BazaDanych();
  // Descriptions are written only when loaded, and the control status is left out.
  if (FOpisyOtwarte)
    for (auto& [Znaczenie, T] : FOpisy)
      if (Znaczenie <= OstatniOpis && Znaczenie != OpisStatusuKontroli)
        B->ExecSQL("insert into KontrOpis (KontrId, Znaczenie, Tekst)\r\nvalues (" + IntToStr(id) + ",\r\n " +
                   IntToStr(Znaczenie) + ",\r\n " + LiteralSQL(T) + ")");
  // Persons are written trimmed, and blank ones are skipped.
  for (const std::string& O : FOsoby)
    if (!Trim(O).empty())
      B->ExecSQL("insert into Osoba (KontrId, Nazwisko) values (" + IntToStr(id) + ", " + LiteralSQL(Trim(O)) + ")");
}

void TDmHLVKontrahent::WstawSklep(int id) {
  // A new Sklep row starts with no required-import date and full import set.
  std::string Kolumny = "insert into Sklep (SklepId, NrSklepu, NrSeryjny, WymImport, PelnyImport";
  std::string Wartosci = "values (" + IntToStr(id) + ", " + IntToStr(PobierzNrSklepu()) + ", " +
                         Pole("NrSeryjny")->ToStringSQL(-1) + ", null, 1";
  if (FNowaCentrala) {
    Kolumny += ", MagId, Rola";
    Wartosci += ", " + Pole("MagId")->ToIntegerSQL() + ", " + Pole("Rola")->ToIntegerSQL();
  }
  BazaDanych()->ExecSQL(Kolumny + ", KrajId)\r\n" + Wartosci + ", " + Pole("KrajId")->ToIntegerSQL() + ")");
}

int TDmHLVKontrahent::WstawDoBazy() {
  // Checked before anything is written, with no row to skip.
  SprawdzPrzedZapisem(-1);
  THLVBazaDanych* B = BazaDanych();
  B->ExecSQL(
      "insert into Kontrahent (\r\n"
      " AkwId, Nazwa, NaPrzelewie1, NaPrzelewie2, Skrot,\r\n"
      " Ulica, Kod, Miasto, Telefon, Fax, EMail, Bank, Konto,\r\n"
      " NIP, Staly, Dostawca, RabatDost, FormaPlatDost, TermPlatDost, CzasRealZam, Producent,\r\n"
      " Odbiorca, RabatOdb, FormaPlatOdb, TermPlatOdb, MaxKredyt, MaxPoTermPlat,\r\n"
      " KodKarty, KartaAktywna, TermWaznKarty, PoziomRabatu,\r\n"
      " NrAnalityki, KodKontr, ZakPracChron, Aktywny, Rezerwa1, Rezerwa2, IndeksCentr, Zmiana)\r\n"
      "select\r\n " +
      WartosciKolumn(",\r\n ", false) + ",\r\ngetdate()\r\n");
  // The id is read right after the main insert, before the dependent rows that need it.
  int Id = B->PobierzAutoId();
  WstawOpisyIOsoby(Id);
  if (CzyJestSklepem()) {
    WstawSklep(Id);
    // Replaces the -1 placeholder set by UstawJestSklepem with the real id.
    Pole("SklepId")->SetAsInteger(Id);
  }
  ZapiszUzytkownikowSklepu(Id);
  // Parameter values are written only if they were loaded.
  if (FWartosciParametrow) ZapiszWartosciParametrow(Id, true);
  ZapiszRabaty(Id);
  // Logs the creation with the type description, then the inactive state and the points when they
  // apply.
  B->RejestrujZmiane(301, OpisTypu(), TabelaKontrahentow, Id, -1, "");
  if (!CzyAktywny()) B->RejestrujZmiane(302, "", TabelaKontrahentow, Id, -1, "");
  if (PobierzPunkty() > 0) B->RejestrujZmiane(308, PunktyNaTekst(PobierzPunkty()), TabelaKontrahentow, Id, -1, "");
  return Id;
}

void TDmHLVKontrahent::AktualizujWBazie(int id) {
  auto Wartosc = [&](const char* nazwa) {
    TMField* P = Pole(nazwa);
    return P->GetIsNull() ? std::nullopt : std::optional<std::string>(P->GetAsString());
  };
  // Rezerwa1 and Rezerwa2 are saved as they were before the merges below, so PoNieudanymZapisie
  // can put them back if the save fails.
  FRezerwyEdycji.emplace(Wartosc("Rezerwa1"), Wartosc("Rezerwa2"));
  SprawdzPrzedZapisem(id);
  THLVBazaDanych* B = BazaDanych();
  const std::string Id = IntToStr(id);
  // What another program changed while the element was open survives: the
  // article counter unless this edit set it, the points unless it changed
  // them.
  if (!FZmienionyLicznik) {
    TZapytanieSlownika Z(B, true);
    // The stored counter replaces the edited one, while the edited delivery lock is kept.
    if (Z.CzyJestWiersz("select Rezerwa2 from Kontrahent where KontrId = " + Id)) {
      bool BlokadaZ, Blokada;
      int LicznikZ, Licznik;
      DekodujOpcjeDodatkoweKontrahenta(Trim(Z.Pole("Rezerwa2")->GetAsString()), BlokadaZ, LicznikZ);
      DekodujOpcjeDodatkoweKontrahenta(Trim(Tekst("Rezerwa2")), Blokada, Licznik);
      if (Licznik != LicznikZ) UstawTekst("Rezerwa2", KodujOpcjeDodatkoweKontrahenta(Blokada, LicznikZ));
    }
  }
  const bool PunktyZmienione = CzyZmienionoPunkty();
  // Points not changed in this edit are reloaded from the database before the row is written.
  if (!PunktyZmienione) UstawPunkty(PobierzPunktyKontrahenta(Wykazy, id));
  B->ExecSQL("update Kontrahent\r\nset " + WartosciKolumn(",\r\n    ", true) +
             ",\r\n    Zmiana = getdate()\r\nwhere KontrId = " + Id);

  // The card history needs description 8 only when the card changed; it is
  // read without opening the descriptions, which a save would then rewrite.
  std::string Opis8;
  if (FOpisyOtwarte) {
    int I = Opis(OpisPunktowPoczatkowych);
    if (I >= 0) Opis8 = Trim(FOpisy[static_cast<size_t>(I)].second);
  } else {
    TZapytanieSlownika Z(B, true);
    if (Z.CzyJestWiersz("select Tekst from KontrOpis where KontrId = " + Id +
                        " and Znaczenie = " + IntToStr(OpisPunktowPoczatkowych)))
      Opis8 = Trim(Z.Pole("Tekst")->GetAsString());
  }
  TMField* Karta = Pole("KodKarty");
  TMField* Aktywna = Pole("KartaAktywna");
  TMField* Termin = Pole("TermWaznKarty");
  // The card history receives the old and new code, active flag and expiry; a previously null
  // expiry is passed as 0.
  ZapiszZmianeKarty(Wykazy, id, Karta->GetPreviousString(), Aktywna->GetPreviousInteger() != 0,
                    Termin->GetWasNull() ? TDateTime(0) : Termin->GetPreviousDateTime(), Karta->GetAsString(),
                    CzyKartaAktywna(), PobierzTermWaznKarty(), Opis8, B->PobierzCzasSerwera());

  // Descriptions are deleted and inserted again only when loaded, and the control status is kept.
  // Persons are always deleted and inserted again.
  if (FOpisyOtwarte)
    B->ExecSQL(LinieSQL({"delete from KontrOpis", "where KontrId = " + Id,
                         "and   Znaczenie <= " + IntToStr(OstatniOpis),
                         "and   Znaczenie <> " + IntToStr(OpisStatusuKontroli)}) +
               "\r\n");
  B->ExecSQL("delete from Osoba where KontrId = " + Id);
  WstawOpisyIOsoby(id);

  // The Sklep row decides the branch. A shop without a row gets one inserted, a shop with a row
  // has it updated, and a non-shop with a row has it deleted. A failed delete is reported as a
  // module error that wraps the cause.
  bool JestWiersz;
  {
    TZapytanieSlownika Z(B, true);
    JestWiersz = Z.CzyJestWiersz("select SklepId from Sklep where SklepId = " + Id);
  }
  if (CzyJestSklepem() && !JestWiersz) {
    WstawSklep(id);
  } else if (CzyJestSklepem()) {
    std::string S = "update Sklep set\r\n";
    if (FNowaCentrala)
      S += " MagId = " + Pole("MagId")->ToIntegerSQL() + ",\r\n" + " Rola = " + Pole("Rola")->ToIntegerSQL() + ",\r\n";
    S += " KrajId = " + Pole("KrajId")->ToIntegerSQL() + ",\r\n" + " NrSklepu = " + IntToStr(PobierzNrSklepu()) +
         ",\r\n" + " NrSeryjny = " + Pole("NrSeryjny")->ToStringSQL(-1) + ",\r\n" +
         " WymImport = " + Pole("WymImport")->ToDateTimeSQL(fmtSQLAnyDateTime) + ",\r\n" +
         " PelnyImport = " + Pole("PelnyImport")->ToIntegerSQL() + "\r\n" + "where SklepId = " + Id;
    B->ExecSQL(S);
  } else if (JestWiersz) {
    try {
      B->ExecSQL("delete from Sklep where SklepId = " + Id);
    } catch (const std::exception& E) {
      throw EHLVWDError(2882, "", &E);
    }
  }
  // Users, parameter values and rebates follow, each written only when loaded or known.
  ZapiszUzytkownikowSklepu(id);
  if (FWartosciParametrow) ZapiszWartosciParametrow(id, false);
  ZapiszRabaty(id);

  // An update entry is always logged. Further entries are added for a change of the active flag,
  // the type, the name, the NIP (with old and new values) and the points.
  B->RejestrujZmiane(304, "", TabelaKontrahentow, id, -1, "");
  if (CzyAktywny() != (Pole("Aktywny")->GetPreviousInteger() != 0))
    B->RejestrujZmiane(CzyAktywny() ? 303 : 302, "", TabelaKontrahentow, id, -1, "");
  if (CzyZmienilSieTyp()) B->RejestrujZmiane(305, OpisTypu(), TabelaKontrahentow, id, -1, "");
  if (Trim(Tekst("Nazwa")) != Trim(Pole("Nazwa")->GetPreviousString()))
    B->RejestrujZmiane(306, "", TabelaKontrahentow, id, -1, "");
  std::string Nip = Trim(Tekst("NIP")), NipByl = Trim(Pole("NIP")->GetPreviousString());
  if (Nip != NipByl) B->RejestrujZmiane(307, "z '" + NipByl + "' na '" + Nip + "'", TabelaKontrahentow, id, -1, "");
  if (PunktyZmienione) B->RejestrujZmiane(308, PunktyNaTekst(PobierzPunkty()), TabelaKontrahentow, id, -1, "");
}

void TDmHLVKontrahent::PoNieudanymZapisie() {
  // Does nothing unless AktualizujWBazie saved the values. It restores each field to its text or
  // to null, then forgets the saved pair.
  if (!FRezerwyEdycji) return;
  auto Przywroc = [&](const char* nazwa, const std::optional<std::string>& w) {
    if (w)
      Pole(nazwa)->SetAsString(*w);
    else
      Pole(nazwa)->SetNull();
  };
  Przywroc("Rezerwa1", FRezerwyEdycji->first);
  Przywroc("Rezerwa2", FRezerwyEdycji->second);
  FRezerwyEdycji.reset();
}

bool TDmHLVKontrahent::CzyRegulyRabatowe() {
  return Wykazy->ParametrKonfiguracji(ParRegulyRabatowe, true)->GetAsInteger() != 0;
}

// Builds a short type text. For example, a producer and supplier that is shop 3 with serial "AB"
// and active card "123" gives "PDS(3/AB)K('123'A" followed by the first eight characters of the
// expiry in compressed form and ")".
std::string TDmHLVKontrahent::OpisTypu() {
  std::string T;
  if (CzyProducent()) T += "P";
  if (CzyDostawca()) T += "D";
  if (CzyOdbiorca()) T += "O";
  if (CzyJestSklepem()) T += "S(" + IntToStr(PobierzNrSklepu()) + "/" + PobierzNrSeryjny() + ")";
  std::string Karta = Trim(PobierzKodKarty());
  if (!Karta.empty())
    T += "K('" + Karta + "'" + (CzyKartaAktywna() ? "A" : "N") +
         TdtTools(PobierzTermWaznKarty()).ToString(fmtDateTimeCompressed).substr(0, 8) + ")";
  return T;
}

bool TDmHLVKontrahent::CzyZmienilSieTyp() {
  // A field differs if it changed between null and non-null, or if its integer value changed.
  auto Inna = [&](const char* n) {
    TMField* P = Pole(n);
    return P->GetIsNull() != P->GetWasNull() ||
           (!P->GetIsNull() && P->GetAsInteger() != P->GetPreviousInteger());
  };
  if (Inna("Producent") || Inna("Dostawca") || Inna("Odbiorca") || Inna("SklepId")) return true;
  // Shop number and serial count only for shops; card state and expiry only when the card code is
  // set and unchanged.
  if (CzyJestSklepem() &&
      (Inna("NrSklepu") || Trim(Tekst("NrSeryjny")) != Trim(Pole("NrSeryjny")->GetPreviousString())))
    return true;
  std::string Karta = Trim(Tekst("KodKarty"));
  if (Karta != Trim(Pole("KodKarty")->GetPreviousString())) return true;
  if (Karta.empty()) return false;
  TMField* T = Pole("TermWaznKarty");
  TDateTime Byl = T->GetWasNull() ? TDateTime(0) : T->GetPreviousDateTime();
  return Inna("KartaAktywna") || DataZ(Byl) != DataZ(PobierzTermWaznKarty());
}

bool TDmHLVKontrahent::CzyZmienilaSieRolaSklepu() {
  // False for non-shops, new records or a missing Sklep row; a null stored role reads as 0.
  if (!CzyJestSklepem() || CzyNowy()) return false;
  TZapytanieSlownika Z(BazaDanych(), true);
  if (!Z.CzyJestWiersz("select Rola from Sklep where SklepId = " + IntToStr(GetId()))) return false;
  int Zapisana = AsIntegerOr(Z.Pole("Rola"), 0);
  return PobierzRole() != Zapisana;
}

void UsunKontrahenta(THLVBazaDanych* baza, int id) {
  // Only marks the contractor inactive and logs it, both inside one transaction;
  // PrzywrocKontrahenta below does the reverse.
  WTransakcji(baza, [&] {
    baza->ExecSQL("update Kontrahent set Aktywny = 0, Zmiana = getdate() where KontrId = " + IntToStr(id));
    baza->RejestrujZmiane(302, "", TabelaKontrahentow, id, -1, "");
  });
}

void PrzywrocKontrahenta(THLVBazaDanych* baza, int id) {
  WTransakcji(baza, [&] {
    baza->ExecSQL("update Kontrahent set Aktywny = 1, Zmiana = getdate() where KontrId = " + IntToStr(id));
    baza->RejestrujZmiane(303, "", TabelaKontrahentow, id, -1, "");
  });
}

// ------------------------------------------------------ uniqueness checks

bool TDmHLVKontrahent::CzyNIPPowtarzaSie(int& kontrId, std::string& nazwa, int& ile) {
  kontrId = -1;
  nazwa.clear();
  ile = 0;
  std::string Nip = Trim(PobierzNIP());
  // An empty NIP, or one equal to the previous value ignoring case, is not checked.
  if (Nip.empty()) return false;
  if (!CzyNowy() && AnsiUpperCase(Nip) == AnsiUpperCase(Trim(Pole("NIP")->GetPreviousString()))) return false;
  THLVRodzajBazyDanych R = BazaDanych()->GetRodzajBazyDanych();
  TZapytanieSlownika Z(BazaDanych(), true);
  // On MS SQL Server and SQL Anywhere the SQL strips '-' and ' ' before comparing. For example, a
  // typed "123-456 78" matches a stored "12345678".
  if (R == rbdMSSQLServer || R == rbdSybaseASAny) {
    std::string S = "select KontrId, Nazwa from Kontrahent\r\nwhere Aktywny <> 0\r\nand   NIP <> ''\r\n"
                    "and   replace(replace(NIP, '-', ''), ' ', '') = " +
                    LiteralSQL(TxTools(PobierzNIP()).DelAnyChar("- ")) + "\r\n";
    if (!CzyNowy()) S += "and   KontrId <> " + IntToStr(GetId()) + "\r\n";
    for (Z.Otworz(S + "order by KontrId\r\n"); !Z.Koniec(); Z.Dalej()) {
      // ile counts every match; kontrId and nazwa come from the lowest id.
      if (ile++ == 0) {
        kontrId = Z.Pole("KontrId")->GetAsInteger();
        nazwa = Trim(Z.Pole("Nazwa")->GetAsString());
      }
    }
  } else {
    // Elsewhere the digits decide, compared here.
    std::string S = "select KontrId, NIP, Nazwa\r\nfrom Kontrahent\r\nwhere Aktywny <> 0\r\nand   NIP <> ''\r\n";
    if (!CzyNowy()) S += "and   KontrId <> " + IntToStr(GetId()) + "\r\n";
    for (Z.Otworz(S + "order by KontrId"); !Z.Koniec(); Z.Dalej()) {
      if (PorownajNIP(Z.Pole("NIP")->GetAsString(), PobierzNIP()) != 0) continue;
      if (ile++ == 0) {
        kontrId = Z.Pole("KontrId")->GetAsInteger();
        nazwa = Trim(Z.Pole("Nazwa")->GetAsString());
      }
    }
  }
  return ile > 0;
}

bool TDmHLVKontrahent::CzyKodKartyPowtarzaSie(int& kontrId, std::string& nazwa) {
  kontrId = -1;
  nazwa.clear();
  std::string Karta = Trim(PobierzKodKarty());
  if (Karta.empty()) return false;
  // An empty or unchanged code is not checked; other codes must match exactly in SQL, and only the
  // first row found is reported.
  if (!CzyNowy() && AnsiUpperCase(Karta) == AnsiUpperCase(Trim(Pole("KodKarty")->GetPreviousString()))) return false;
  std::string S = "select KontrId, Nazwa\r\nfrom Kontrahent\r\nwhere Aktywny <> 0\r\nand   KodKarty = " +
                  Pole("KodKarty")->ToStringSQL(-1) + "\r\n";
  if (!CzyNowy()) S += "and   KontrId <> " + IntToStr(GetId()) + "\r\n";
  TZapytanieSlownika Z(BazaDanych(), true);
  if (Z.CzyJestWiersz(S)) {
    kontrId = Z.Pole("KontrId")->GetAsInteger();
    nazwa = Trim(Z.Pole("Nazwa")->GetAsString());
  }
  return kontrId >= 0;
}

// ---------------------------------------------------------- descriptions

void TDmHLVKontrahent::WczytajOpisy() {
  // Loads once. The flag is set before the query, and ScopeFail clears it on failure so the next
  // call tries again.
  if (FOpisyOtwarte) return;
  FOpisy.clear();
  FOpisyOtwarte = true;
  std::string S;
  if (CzyKopiaZeSklepu())
    S = "select Znaczenie, Tekst from SklepKontrOpis\r\nwhere SklepId = " + IntToStr(SklepId) +
        "\r\nand   SklepKontrId = " + IntToStr(SklepElementId) + "\r\nand   Znaczenie <= " + IntToStr(OstatniOpis);
  else if (!CzyNowy())
    S = "select Znaczenie, Tekst from KontrOpis\r\nwhere KontrId = " + IntToStr(GetId()) +
        "\r\nand   Znaczenie <= " + IntToStr(OstatniOpis);
  // A new record that is not a shop copy starts with an empty but open list.
  if (S.empty()) return;
  auto Sprzatanie = ScopeFail([&] {
    FOpisyOtwarte = false;
    FOpisy.clear();
  });
  TZapytanieSlownika Z(BazaDanych(), true);
  for (Z.Otworz(S); !Z.Koniec(); Z.Dalej())
    FOpisy.emplace_back(Z.Pole("Znaczenie")->GetAsInteger(), Z.Pole("Tekst")->GetAsString());
}

int TDmHLVKontrahent::Opis(int znaczenie) const {
  // Gives the index of the first description with this meaning, or -1.
  for (size_t I = 0; I < FOpisy.size(); ++I)
    if (FOpisy[I].first == znaczenie) return static_cast<int>(I);
  return -1;
}

std::string TDmHLVKontrahent::PobierzOpis(int8_t znaczenie) {
  WczytajOpisy();
  int I = Opis(znaczenie);
  return I < 0 ? std::string() : Trim(FOpisy[static_cast<size_t>(I)].second);
}

void TDmHLVKontrahent::UstawOpisZnaczenia(int znaczenie, const std::string& tekst) {
  std::string T = Trim(tekst);
  // Text is trimmed, cut to DlugoscOpisu and trimmed again. Empty text removes the description.
  // Changes stay in memory until a save.
  if (T.size() > DlugoscOpisu) T = Trim(T.substr(0, DlugoscOpisu));
  WczytajOpisy();
  int I = Opis(znaczenie);
  if (I >= 0) {
    if (T.empty())
      FOpisy.erase(FOpisy.begin() + I);
    else
      FOpisy[static_cast<size_t>(I)].second = T;
  } else if (!T.empty()) {
    FOpisy.emplace_back(znaczenie, T);
  }
}

void TDmHLVKontrahent::UstawOpis(int8_t znaczenie, const std::string& tekst) {
  // The head-office control writes its status itself.
  if (znaczenie == OpisStatusuKontroli) return;
  UstawOpisZnaczenia(znaczenie, tekst);
}

namespace {
// The meaning of item pozycja (1..20) of group grupa (0..99); -1 outside.
int ZnaczenieDodatkowe(int grupa, int pozycja) {
  if (grupa < 0 || grupa > 99 || pozycja < 1 || pozycja > 20) return -1;
  // For example, group 2, item 5 gives 7999 + 40 + 5 = 8044; the range is 8000..9979.
  return 7999 + 20 * grupa + pozycja;
}
}  // namespace

std::string TDmHLVKontrahent::PobierzDodatkowyOpis(int grupa, int8_t pozycja) {
  int Z = ZnaczenieDodatkowe(grupa, pozycja);
  if (Z < 0) return "";
  WczytajOpisy();
  int I = Opis(Z);
  return I < 0 ? std::string() : Trim(FOpisy[static_cast<size_t>(I)].second);
}

void TDmHLVKontrahent::UstawDodatkowyOpis(int grupa, int8_t pozycja, const std::string& tekst) {
  int Z = ZnaczenieDodatkowe(grupa, pozycja);
  if (Z >= 0) UstawOpisZnaczenia(Z, tekst);
}

void TDmHLVKontrahent::WczytajNumeryRejestracyjne(THLVListaNrRej& lista) {
  // Descriptions 31..60 are read in order, each adding its numbers to lista.
  for (int Z = PierwszyOpisNrRej; Z <= OstatniOpisNrRej; ++Z) WczytajNrRejZTekstu(lista, PobierzOpis(Z));
}

int TDmHLVKontrahent::ZapiszNumeryRejestracyjne(const THLVListaNrRej& lista) {
  int Pozycja = 0;
  for (int Z = PierwszyOpisNrRej; Z <= OstatniOpisNrRej; ++Z) {
    std::string T;
    // Pozycja moves through lista as each description takes what fits.
    ZapiszNrRejDoTekstu(lista, T, Pozycja);
    UstawOpis(Z, T);
  }
  // Returns how many numbers did not fit; for example, 100 numbers of which 90 fit gives 10.
  return static_cast<int>(lista.size()) - Pozycja;
}

bool EdytujNumeryRejestracyjne(TDmHLVKontrahent* kontrahent, bool edycja) {
  return EdytujNumeryRejestracyjneWOknie(kontrahent, edycja);
}

TDateTime TDmHLVKontrahent::PobierzDatePierwszejTransakcji(bool& wlasna, bool& edytowalna, int& sklepId,
                                                          int& nrSklepu, std::string& nazwaSklepu) {
  wlasna = edytowalna = false;
  sklepId = -1;
  nrSklepu = 0;
  nazwaSklepu.clear();
  // A date below 0.1 means no date.
  TDateTime Data = TekstOpisuNaDate(PobierzOpis(OpisPierwszejTransakcji));
  int Nr, Ile;
  bool Centrala = CzyCentrala();
  bool Sklep = !Centrala && Wykazy->CzySklepWSieci(Nr, Ile, false);
  // New records and standalone databases use their own date, editable.
  if (CzyNowy() || (!Centrala && !Sklep)) {
    wlasna = edytowalna = true;
  } else if (Centrala) {
    wlasna = edytowalna = true;
    TZapytanieSlownika Z(BazaDanych(), true);
    for (Z.Otworz("select SKO.Tekst, S.SklepId, S.NrSklepu, K.Nazwa\r\n"
                  "from SklepKontrOpis SKO, SklepKontr SK, Sklep S, Kontrahent K\r\n"
                  "where SKO.Znaczenie = 12\r\n"
                  "and SKO.SklepId = SK.SklepId and SKO.SklepKontrId = SK.SklepKontrId\r\n"
                  "and SK.KontrId = " +
                  IntToStr(GetId()) +
                  "\r\n"
                  "and SK.SklepId = S.SklepId and S.SklepId = K.KontrId\r\n"
                  "order by SK.KontrId");
         !Z.Koniec(); Z.Dalej()) {
      TDateTime D = TekstOpisuNaDate(Z.Pole("Tekst")->GetAsString());
      // Shop copies without a date, or not earlier than the one found, are skipped; the earliest
      // shop date wins and names its shop.
      if (D < 0.1 || !(Data < 0.1 || D < Data)) continue;
      Data = D;
      wlasna = false;
      edytowalna = true;
      sklepId = Z.Pole("SklepId")->GetAsInteger();
      nrSklepu = Z.Pole("NrSklepu")->GetAsInteger();
      nazwaSklepu = Trim(Z.Pole("Nazwa")->GetAsString());
    }
  } else {
    TZapytanieSlownika Z(BazaDanych(), true);
    // At a shop, the date counts as its own when the contractor has no head-office id. It can be
    // edited if it is its own or already has a date.
    wlasna = !Z.CzyJestWiersz("select CentrKontrId from Kontrahent where KontrId = " + IntToStr(GetId())) ||
             Z.Pole("CentrKontrId")->GetIsNull();
    edytowalna = wlasna || Data >= 0.1;
  }
  // Without any date, today is returned.
  return Data < 0.1 ? Date() : Data;
}

void TDmHLVKontrahent::PobierzStatusKontroli(int& stan, TDateTime& data, bool& flaga1, bool& flaga2, bool& flaga3) {
  stan = 0;
  data = 0;
  flaga1 = flaga2 = flaga3 = false;
  TStringList Pola;
  TMField* P = Query->FindField("KCStatus");
  // KCStatus is split at ';' and fields are compared uppercased by first letter; missing fields
  // read as empty, so the defaults stay.
  TxTools(P ? Trim(P->GetAsString()) : std::string()).ParseLineFields(&Pola, ';');
  auto Pole = [&](int I) { return I < Pola.Count() ? AnsiUpperCase(Trim(Pola[I])) : std::string(); };
  auto Zaczyna = [&](int I, char C) { return !Pole(I).empty() && Pole(I)[0] == C; };
  // A first field starting with Z gives -1, one starting with O gives 1, and anything else gives
  // 0.
  stan = Zaczyna(0, 'Z') ? -1 : Zaczyna(0, 'O') ? 1 : 0;
  data = TekstOpisuNaDate(Pole(1));
  flaga1 = Zaczyna(2, 'C');
  flaga2 = Zaczyna(3, 'T');
  flaga3 = Zaczyna(4, 'C');
}

// ------------------------------------------------------------ shop users

void TDmHLVKontrahent::ZaladujUzytkownikowSklepu() {
  // Only at the head office and only once; an active table means the users are already loaded. A
  // new contractor starts with an empty set.
  if (!CzyCentrala() || DSSklepUz->Active()) return;
  if (!CzyNowy()) PobierzUzytkownikowSklepu(&FUzytkownicySklepu, GetId(), Wykazy);
  FUzytkownicyZnani = true;
  WypelnijUzytkownikowSklepu(&FUzytkownicySklepu);
}

void TDmHLVKontrahent::PobierzBiezacychUzytkownikowSklepu(TQelSetOfIntegers* zbior) {
  // While the table is open, its rows reflect edits; otherwise the users are loaded first.
  if (DSSklepUz->Active()) {
    SpiszUzytkownikowSklepu(zbior);
    return;
  }
  ZaladujUzytkownikowSklepu();
  zbior->Clear();
  zbior->AddSet(FUzytkownicySklepu);
}

// Gives the set held for saving, not the table's current rows.
void TDmHLVKontrahent::PobierzZbiorUzytkownikowSklepu(TQelSetOfIntegers* zbior) {
  zbior->Clear();
  zbior->AddSet(FUzytkownicySklepu);
}

void TDmHLVKontrahent::UstawZbiorUzytkownikowSklepu(TQelSetOfIntegers* zbior) {
  FUzytkownicySklepu.Clear();
  FUzytkownicySklepu.AddSet(*zbior);
  // Marking the set as known lets ZapiszUzytkownikowSklepu write it.
  FUzytkownicyZnani = true;
}

void TDmHLVKontrahent::WypelnijUzytkownikowSklepu(TQelSetOfIntegers* zbior) {
  // The table is opened first because SpiszUzytkownikowSklepu calls ZaladujUzytkownikowSklepu,
  // which returns at once only while the table is active.
  if (!DSSklepUz->Active()) DSSklepUz->Open();
  TQelSetOfIntegers Sa(100);
  SpiszUzytkownikowSklepu(&Sa);
  auto Lista = TDmHLVWDBase::Utworz<TDmHLVListaUzytkownikow>(false, Wykazy);
  Lista->SetPoleSortowania("Nazwa");
  Lista->SetSortowanieRosnace(true);
  Lista->Odswiez();
  // Users in zbior but missing from the table are appended in name order.
  for (int I = 0; I < Lista->GetLiczbaElementow(); ++I) {
    Lista->SetPozycja(I);
    int Id = Lista->GetBiezaceId();
    if (!zbior->Contains(Id) || Sa.Contains(Id)) continue;
    DSSklepUz->Append();
    DSSklepUz->FieldByName("SUUzId")->SetAsInteger(Id);
    DSSklepUz->FieldByName("SUNazwa")->SetAsString(Lista->Query->FieldByName("Identyfikator")->GetAsString());
  }
  // Rows whose user is not in zbior are deleted, walking backwards so the positions still to visit
  // stay valid.
  for (int I = DSSklepUz->GetCount() - 1; I >= 0; --I) {
    DSSklepUz->SetPosition(I);
    if (!zbior->Contains(DSSklepUz->FieldByName("SUUzId")->GetAsInteger())) DSSklepUz->Delete();
  }
}

void TDmHLVKontrahent::SpiszUzytkownikowSklepu(TQelSetOfIntegers* zbior) {
  ZaladujUzytkownikowSklepu();
  zbior->Clear();
  // Outside the head office the table stays closed and the set is empty.
  if (!DSSklepUz->Active()) return;
  for (int I = 0; I < DSSklepUz->GetCount(); ++I) {
    DSSklepUz->SetPosition(I);
    zbior->Add(DSSklepUz->FieldByName("SUUzId")->GetAsInteger());
  }
}

void TDmHLVKontrahent::WybierzUzytkownikowSklepu() {
  TQelSetOfIntegers Wybrani(100);
  // The current users are preselected; on accept the table is rebuilt from the choice.
  PobierzBiezacychUzytkownikowSklepu(&Wybrani);
  auto Lista = TDmHLVWDBase::Utworz<TDmHLVListaUzytkownikow>(false, Wykazy);
  Lista->Odswiez();
  // Every user may be taken off here, as with the delete button.
  if (Lista->WybierzWiele(&Wybrani, true)) WypelnijUzytkownikowSklepu(&Wybrani);
}

void TDmHLVKontrahent::UsunUzytkownikaSklepu(int pozycja) {
  ZaladujUzytkownikowSklepu();
  // Out-of-range positions are ignored.
  if (!DSSklepUz->Active() || pozycja < 0 || pozycja >= DSSklepUz->GetCount()) return;
  DSSklepUz->SetPosition(pozycja);
  DSSklepUz->Delete();
}

int TDmHLVKontrahent::PobierzLiczbeUzytkownikowSklepu() {
  ZaladujUzytkownikowSklepu();
  return DSSklepUz->Active() ? DSSklepUz->GetCount() : 0;
}

std::string TDmHLVKontrahent::PobierzNazweUzytkownikaSklepu(int pozycja) {
  // Outside the head office there are no shop users to name.
  if (!CzyCentrala()) return "";
  ZaladujUzytkownikowSklepu();
  if (!DSSklepUz->Active() || pozycja < 0 || pozycja >= DSSklepUz->GetCount()) return "";
  DSSklepUz->SetPosition(pozycja);
  return Trim(DSSklepUz->FieldByName("SUNazwa")->GetAsString());
}

void TDmHLVKontrahent::ZapiszUzytkownikowSklepu(int id) {
  // A set that holds neither the stored links nor edited ones would unlink
  // every user of the shop.
  if (!CzyCentrala() || !FUzytkownicyZnani) return;
  THLVBazaDanych* B = BazaDanych();
  // All type-1 links of the shop are deactivated, then each user in FUzytkownicySklepu is linked
  // again. Rows edited in DSSklepUz count only once they are copied into that set with
  // UstawZbiorUzytkownikowSklepu.
  B->ExecSQL("UPDATE PowiazanieSklep SET Aktywny=0,Zmiana=getDate() WHERE SklepId=" + IntToStr(id) + " AND Typ=1");
  for (int I = 0; I < FUzytkownicySklepu.GetCount(); ++I)
    PowiazUzytkownikaZeSklepem(FUzytkownicySklepu.GetValues(I), id, Wykazy);
}
