/*
 * Loads, edits and saves one price-schedule entry (HarmWpis). It also holds the entry's
 * per-product prices (HarmCeny), its shop list (Zasob rows of table 1021) and its pairing with a
 * second entry through a shared PolId (Polityka). PoWczytaniu prepares the cached price query.
 * ZbudujIndeksCen opens it lazily and maps each product id to its row position in IndeksCen. Every
 * price read or write first goes through NaWierszu, which moves the query to that row. Saving
 * writes the header, then the pairing, then the prices (delete and reinsert), then the shops, and
 * finally a change-log record. THLVKolejnoscTowarow keeps products in sequence order, and Sortuj
 * orders them with a comparator shaped like PorownajTowary.
 */
#include "backoffice/documents/Dhlvharw.h"

#include <algorithm>
#include <cmath>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Fhlvfmhw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvmod.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/core/Qeltools.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "library/data/Updquery.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

const THLVTabela TabelaHarmonogramu = 16;
const int TabelaZasobuSklepow = 1021;
// Shop ids are stored as ';'-joined chunks of at most 250 characters, one Zasob row per chunk.
const size_t DlugoscPaczkiSklepow = 250;

// Case-insensitive letter test. The argument must be the upper-case letter, because the lower-case
// one is derived by adding the ASCII offset.
bool MaLitere(const std::string& opcje, char duza) {
  return opcje.find(duza) != std::string::npos || opcje.find(char(duza + ('a' - 'A'))) != std::string::npos;
}

// Level 3 is CenaNoc and level 4 is CenaDod. Any other level gives an empty name, and PoleCeny
// then returns nullptr.
std::string NazwaPolaCeny(int poziom) {
  switch (poziom) {
    case 1: return "CenaDet";
    case 2: return "CenaHurt";
    case 3: return "CenaNoc";
    case 4: return "CenaDod";
    default: return "";
  }
}

// Null and negative ids both become -1, the "no link" value used throughout.
int IdLubBrak(TMField* pole) {
  if (pole->GetIsNull()) return -1;
  int X = pole->GetAsInteger();
  return X < 0 ? -1 : X;
}

// Keeps the first 12 characters of the compressed date-time text, for the change-log description.
std::string Data12(TDateTime x) { return Trim(TdtTools(x).ToString(fmtDateTimeCompressed)).substr(0, 12); }

int Znak(long double x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }

}  // namespace

std::string NazwaTypuWpisuHarmonogramu(int typ) {
  switch (typ) {
    case 0: return "zmiana cen sprzedaży";
    case 1: return "promocja cen sprzedaży";
    case 2: return "zmiana cen zakupu";
    case 3: return "promocja cen zakupu";
    default: return "???";
  }
}

std::string NazwaStatusuWpisuHarmonogramu(int status) {
  switch (status) {
    case 0: return "planowany";
    case 1: return "promocja trwa";
    case 2: return "zakończony";
    default: return "???";
  }
}

// Returns the number of the first ';'-separated part that reads K or k followed by a non-negative
// integer, or -1 when there is none. For example, "X; k12;B" gives 12. A lone "K" is skipped
// because it is shorter than 2 characters.
int KolejnoscTowaruZTekstu(const std::string& tekst) {
  size_t Poczatek = 0;
  while (true) {
    size_t Koniec = tekst.find(';', Poczatek);
    std::string Czesc = Trim(tekst.substr(Poczatek, Koniec == std::string::npos ? std::string::npos : Koniec - Poczatek));
    if (Czesc.size() >= 2 && (Czesc[0] == 'K' || Czesc[0] == 'k')) {
      int N = StrToIntDef(Czesc.substr(1), -1);
      if (N >= 0) return N;
    }
    if (Koniec == std::string::npos) return -1;
    Poczatek = Koniec + 1;
  }
}

// The inverse of KolejnoscTowaruZTekstu. A negative sequence gives an empty text.
std::string TekstKolejnosciTowaru(int kolejnosc) { return kolejnosc >= 0 ? "K" + IntToStr(kolejnosc) : ""; }

// N comes before B, so both flags give "NB".
std::string ZlozOpcjeWpisu(bool narzucany, bool zakladaBlokady) {
  return std::string(narzucany ? "N" : "") + (zakladaBlokady ? "B" : "");
}

// ---- entry ----

TDmHLVHarmWpis::TDmHLVHarmWpis(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVElement(klucz, owner, wykazy), QHarmCeny(new TKMQuery(this)) {
  QHarmCeny->SetName("QHarmCeny");
  // With cached updates the price edits stay in memory. ZapiszCeny writes them with its own SQL.
  QHarmCeny->SetCachedUpdates(true);
  QHarmCeny->SetDelayLoad(false);
  int IleSklepow = 0;
  CzyCentralaSieci = wykazy->CzyCentralaSieci(IleSklepow, false);
  CzyCentralaNaModemach = wykazy->CzyCentralaNaModemach();
  // A non-zero configuration parameter 4 turns on both flags. PorownujMarze then makes comparison
  // kinds 15 and 16 use a margin.
  CenySpOdCenyZak = wykazy->ParametrKonfiguracji(4, true)->GetAsInteger() != 0;
  PorownujMarze = CenySpOdCenyZak;
}

TDmHLVHarmWpis::~TDmHLVHarmWpis() {
  try {
    ZwolnijSzczegoly();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

void TDmHLVHarmWpis::AfterConstruction() {
  // The read statement is set up with id -1 before the fields are described, so the query has its
  // fields before the base class finishes construction.
  UstawSQLOdczytu(-1);
  Wykazy->NadajPolaZOpisu(Query);
  BazaDanych()->PowiazQuery(QHarmCeny);
  TDmHLVElement::AfterConstruction();
}

TFmHLVFormularzElementu* TDmHLVHarmWpis::UtworzFormularz() {
  return new TFmHLVFormularzHarmWpisu(nullptr, this);
}

bool TDmHLVHarmWpis::CzyZmieniony() {
  // Pending cached price edits count as changes, so edits to prices alone still mark the entry
  // changed.
  return TDmHLVElement::CzyZmieniony() || (QHarmCeny->Active() && QHarmCeny->GetUpdatesPending());
}

void TDmHLVHarmWpis::UstawSQLOdczytu(int id) {
  // DrugiHarmId is not stored. It is the smallest other HarmId with the same PolId, and it is null
  // when no other entry exists.
  UstawTekstSQL(Query, LinieSQL({"select HW.*,", " (select min(HarmId) from HarmWpis",
                                 "  where PolId = HW.PolId and HarmId <> HW.HarmId) as DrugiHarmId",
                                 "from HarmWpis HW where HarmId = " + IntToStr(id)}));
}

void TDmHLVHarmWpis::ZwolnijSzczegoly() {
  QHarmCeny->Close();
  IndeksCen.Clear();
  MaxKolejnosc = -1;
  TDmHLVElement::ZwolnijSzczegoly();
}

void TDmHLVHarmWpis::PoWczytaniu(bool nowy, int id) {
  // Clears every per-load cache, so the index is rebuilt from the newly loaded rows.
  DrugiHarmIdWzorca = -1;
  QHarmCeny->Close();
  IndeksCen.Clear();
  MaxKolejnosc = -1;
  Sklepy.Clear();
  // A new entry's prices open empty, described by the same statement.
  UstawTekstSQL(QHarmCeny, LinieSQL({"select TowId, CenaDet, CenaHurt, CenaDod, CenaNoc, Inne",
                                     "from HarmCeny where HarmId = " + IntToStr(nowy ? -1 : id)}));
  Wykazy->NadajPolaZOpisu(QHarmCeny);
  // A new entry opens an empty price set, so no HarmCeny row is read for it.
  QHarmCeny->SetOpenEmpty(nowy);
  if (nowy) {
    Query->FieldByName("HarmTyp")->SetAsInteger(1);
    Query->FieldByName("Nazwa")->SetAsString("");
    // At the network head a new entry starts out imposed and setting locks. Elsewhere it starts
    // with neither.
    Query->FieldByName("Opcje")->SetAsString(ZlozOpcjeWpisu(CzyCentralaSieci, CzyCentralaSieci));
    Query->FieldByName("Aktywny")->SetAsInteger(1);
    Query->FieldByName("Uwzgledniony")->SetAsInteger(0);
    Query->FieldByName("CentrHarmId")->SetNull();
    Query->FieldByName("DrugiHarmId")->SetNull();
    TDateTime Teraz = Now();
    // Both dates start at the present moment. ZapiszWpis keeps the end date from falling before
    // the start date.
    SetWaznyOd(Teraz);
    SetWaznyDo(Teraz);
    return;
  }
  // Shops no longer listed in Sklep are dropped from an existing entry as it loads.
  WczytajSklepy(Wykazy, id, Sklepy, true);
}

// ---- header ----

int TDmHLVHarmWpis::GetHarmTyp() {
  TMField* P = Query->FieldByName("HarmTyp");
  int X = AsIntegerOr(P, 1);
  // A null or out-of-range type is read as 1.
  return X >= 0 && X <= 3 ? X : 1;
}
void TDmHLVHarmWpis::SetHarmTyp(int typ) { Query->FieldByName("HarmTyp")->SetAsInteger(typ); }
std::string TDmHLVHarmWpis::GetNazwa() { return Trim(Query->FieldByName("Nazwa")->GetAsString()); }
void TDmHLVHarmWpis::SetNazwa(const std::string& nazwa) {
  // The name is trimmed, cut to 40 characters and trimmed again, because the cut can leave a
  // trailing space.
  Query->FieldByName("Nazwa")->SetAsString(Trim(Trim(nazwa).substr(0, 40)));
}
bool TDmHLVHarmWpis::GetNarzucany() { return MaLitere(Query->FieldByName("Opcje")->GetAsString(), 'N'); }
void TDmHLVHarmWpis::SetNarzucany(bool x) {
  // Rebuilding Opcje from the two flags drops any other letters that were stored there.
  Query->FieldByName("Opcje")->SetAsString(ZlozOpcjeWpisu(x, GetZakladaBlokady()));
}
bool TDmHLVHarmWpis::GetZakladaBlokady() { return MaLitere(Query->FieldByName("Opcje")->GetAsString(), 'B'); }
void TDmHLVHarmWpis::SetZakladaBlokady(bool x) {
  Query->FieldByName("Opcje")->SetAsString(ZlozOpcjeWpisu(GetNarzucany(), x));
}
void TDmHLVHarmWpis::NormalizujOpcje() {
  // Rewrites the stored options in canonical form. For example, "bxn" becomes "NB".
  Query->FieldByName("Opcje")->SetAsString(ZlozOpcjeWpisu(GetNarzucany(), GetZakladaBlokady()));
}
bool TDmHLVHarmWpis::GetAktywny() {
  TMField* P = Query->FieldByName("Aktywny");
  return !P->GetIsNull() && P->GetAsInteger() != 0;
}
int TDmHLVHarmWpis::GetUwzgledniony() {
  TMField* P = Query->FieldByName("Uwzgledniony");
  // A null or out-of-range value is read as 2.
  int X = AsIntegerOr(P, 2);
  return X >= 0 && X <= 2 ? X : 2;
}
int TDmHLVHarmWpis::GetCentrHarmId() { return IdLubBrak(Query->FieldByName("CentrHarmId")); }
TDateTime TDmHLVHarmWpis::GetWaznyOd() { return Query->FieldByName("WaznyOd")->GetAsDateTime(); }
void TDmHLVHarmWpis::SetWaznyOd(TDateTime x) { Query->FieldByName("WaznyOd")->SetAsDateTime(x); }
TDateTime TDmHLVHarmWpis::GetWaznyDo() { return Query->FieldByName("WaznyDo")->GetAsDateTime(); }
void TDmHLVHarmWpis::SetWaznyDo(TDateTime x) { Query->FieldByName("WaznyDo")->SetAsDateTime(x); }
int TDmHLVHarmWpis::GetDrugiHarmId() { return IdLubBrak(Query->FieldByName("DrugiHarmId")); }
void TDmHLVHarmWpis::SetDrugiHarmId(int id) {
  TMField* P = Query->FieldByName("DrugiHarmId");
  if (id < 0)
    P->SetNull();
  else
    P->SetAsInteger(id);
}

// ---- products and prices ----

void TDmHLVHarmWpis::ZbudujIndeksCen() {
  // Runs only while the query is closed. Closing the query in ZwolnijSzczegoly or PoWczytaniu
  // forces a rebuild. The position counter counts skipped rows too, so each stored position stays
  // the row's place in the query. When a product appears twice, only its first row is indexed.
  if (QHarmCeny->Active()) return;
  IndeksCen.Clear();
  MaxKolejnosc = -1;
  QHarmCeny->Open();
  int Pozycja = 0;
  for (QHarmCeny->First(); !QHarmCeny->Eof(); QHarmCeny->Next(), ++Pozycja) {
    TMField* T = QHarmCeny->FieldByName("TowId");
    if (T->GetIsNull() || T->GetAsInteger() < 0) continue;
    int W;
    if (IndeksCen.Contains(T->GetAsInteger(), W)) continue;
    IndeksCen.Add(T->GetAsInteger(), Pozycja);
    MaxKolejnosc = std::max(MaxKolejnosc, KolejnoscTowaruZTekstu(QHarmCeny->FieldByName("Inne")->GetAsString()));
  }
}

bool TDmHLVHarmWpis::NaWierszu(int towId) {
  ZbudujIndeksCen();
  int Pozycja;
  if (!IndeksCen.Contains(towId, Pozycja)) return false;
  QHarmCeny->SetPosition(Pozycja);
  // Reports success only when the query really reached the indexed row.
  return QHarmCeny->GetPosition() == Pozycja;
}

TMField* TDmHLVHarmWpis::PoleCeny(int poziom) {
  std::string N = NazwaPolaCeny(poziom);
  return N.empty() ? nullptr : QHarmCeny->FieldByName(N);
}

int TDmHLVHarmWpis::GetLiczbaTowarow() {
  ZbudujIndeksCen();
  return IndeksCen.GetCount();
}

int TDmHLVHarmWpis::GetTowId(int indeks) {
  ZbudujIndeksCen();
  // Products are numbered in the order of IndeksCen's keys. An index out of range gives -1.
  return indeks >= 0 && indeks < IndeksCen.GetCount() ? IndeksCen.GetKeys(indeks) : -1;
}

int TDmHLVHarmWpis::GetKolejnoscTowaru(int indeks) {
  int T = GetTowId(indeks);
  if (T < 0 || !NaWierszu(T)) return -1;
  return KolejnoscTowaruZTekstu(QHarmCeny->FieldByName("Inne")->GetAsString());
}

bool TDmHLVHarmWpis::CzyJestTowar(int towId) {
  ZbudujIndeksCen();
  int P;
  return IndeksCen.Contains(towId, P);
}

bool TDmHLVHarmWpis::DodajTowar(int towId, int kolejnosc) {
  if (CzyJestTowar(towId)) return false;
  // The product buffer is locked on this product for the whole block, and the lock is released
  // when Blokada goes out of scope.
  THLVBuforTowarow* B = Wykazy->BuforTowarow.Utworzony();
  {
    THLVBlokadaBufora Blokada = B->ZablokujNaTowarze(towId);
    auto* T = B->Towary();
    QHarmCeny->Append();
    QHarmCeny->FieldByName("TowId")->SetAsInteger(towId);
    // With no sequence given, the product goes after the highest one seen. A maximum of 4 gives 5,
    // and an empty entry (maximum -1) gives 0.
    if (kolejnosc < 0) kolejnosc = MaxKolejnosc + 1;
    MaxKolejnosc = std::max(MaxKolejnosc, kolejnosc);
    QHarmCeny->FieldByName("Inne")->SetAsString(TekstKolejnosciTowaru(kolejnosc));
    IndeksCen.Add(towId, QHarmCeny->GetPosition());
    // Types 2 and 3 (the purchase-price types) copy the product's CenaEw into CenaDet. Types 0 and
    // 1 copy all four sale prices.
    if (GetHarmTyp() >= 2) {
      UstawCeneWPolu(QHarmCeny->FieldByName("CenaDet"), CenaZPola(T->FieldByName("CenaEw")));
    } else {
      for (const char* N : {"CenaDet", "CenaHurt", "CenaDod", "CenaNoc"})
        UstawCeneWPolu(QHarmCeny->FieldByName(N), CenaZPola(T->FieldByName(N)));
    }
  }
  return true;
}

bool TDmHLVHarmWpis::UstawKolejnoscTowaru(int towId, int kolejnosc) {
  if (kolejnosc < 0 || !NaWierszu(towId)) return false;
  MaxKolejnosc = std::max(MaxKolejnosc, kolejnosc);
  QHarmCeny->FieldByName("Inne")->SetAsString(TekstKolejnosciTowaru(kolejnosc));
  return true;
}

bool TDmHLVHarmWpis::UsunTowar(int towId) {
  // The row stays in the cached query, marked in Inne and dropped from the index. ZapiszCeny then
  // skips it. Adding the same product again appends a new row.
  if (!NaWierszu(towId)) return false;
  QHarmCeny->FieldByName("Inne")->SetAsString("TOWAR USUNIETY");
  IndeksCen.Remove(towId);
  return true;
}

void TDmHLVHarmWpis::UsunTowary(TQelSetOfIntegers& towary) {
  for (int I = 0; I < towary.GetCount(); ++I) UsunTowar(towary.GetValues(I));
}

int TDmHLVHarmWpis::PobierzTowary(TQelSetOfIntegers& towary) {
  towary.Clear();
  ZbudujIndeksCen();
  for (int I = 0; I < IndeksCen.GetCount(); ++I) towary.Add(IndeksCen.GetKeys(I));
  return towary.GetCount();
}

bool TDmHLVHarmWpis::PobierzCene(int towId, int poziom, long double& cena) {
  cena = 0;
  // The price is 0 whenever false is returned.
  if (poziom < 1 || poziom > 4 || !NaWierszu(towId)) return false;
  cena = CenaZPola(PoleCeny(poziom));
  return true;
}

bool TDmHLVHarmWpis::UstawCene(int towId, int poziom, long double cena) {
  if (!NaWierszu(towId)) return false;
  // Another level is refused: nothing was stored, so no success to report.
  if (poziom < 1 || poziom > 4) return false;
  UstawCeneWPolu(PoleCeny(poziom), cena);
  return true;
}

bool TDmHLVHarmWpis::PobierzCenyTowaru(int towId, long double& det, long double& hurt, long double& dod,
                                       long double& noc) {
  // Note the mapping: dod comes from level 4 and noc from level 3.
  det = hurt = dod = noc = 0;
  if (!NaWierszu(towId)) return false;
  det = CenaZPola(PoleCeny(1));
  hurt = CenaZPola(PoleCeny(2));
  noc = CenaZPola(PoleCeny(3));
  dod = CenaZPola(PoleCeny(4));
  return true;
}

// ---- saving ----

void TDmHLVHarmWpis::ZapiszCeny(int id) {
  // When the prices were never opened, the stored HarmCeny rows are left untouched. Otherwise
  // every row of the entry is deleted and one row is inserted for each indexed product.
  if (!QHarmCeny->Active()) return;
  THLVBazaDanych* B = BazaDanych();
  B->ExecSQL("delete from HarmCeny where HarmId = " + IntToStr(id));
  for (int I = 0; I < IndeksCen.GetCount(); ++I) {
    int Tow = IndeksCen.GetKeys(I), Poz = IndeksCen.GetPointers(I);
    if (Tow < 0 || Poz < 0 || Poz >= QHarmCeny->GetCount()) continue;
    QHarmCeny->SetPosition(Poz);
    auto Cena = [&](const char* N) { return QHarmCeny->FieldByName(N)->ToExtendedSQL(1, 10); };
    B->ExecSQL(LinieSQL({"insert into HarmCeny (HarmId, TowId, CenaDet, CenaHurt, CenaDod, CenaNoc, Inne)",
                         "values (" + IntToStr(id) + ", " + IntToStr(Tow) + ", " + Cena("CenaDet") + ", " +
                             Cena("CenaHurt") + ", " + Cena("CenaDod") + ", " + Cena("CenaNoc") + ", " +
                             QHarmCeny->FieldByName("Inne")->ToStringSQL(-1) + ")"}));
  }
}

int TDmHLVHarmWpis::ZapiszWpis(bool nowy, int id) {
  THLVBazaDanych* B = BazaDanych();
  int Typ = GetHarmTyp();
  // Types 0 and 2, and any entry whose end precedes its start, get the end set equal to the start.
  if (Typ == 0 || Typ == 2 || GetWaznyDo() < GetWaznyOd()) SetWaznyDo(GetWaznyOd());
  NormalizujOpcje();
  auto P = [&](const char* N) { return Query->FieldByName(N); };
  std::string Od = P("WaznyOd")->ToDateTimeSQL(fmtSQLAnyDateTime), Do = P("WaznyDo")->ToDateTimeSQL(fmtSQLAnyDateTime);
  if (nowy) {
    // A new row always starts active, not yet applied, with no central id, whatever the fields
    // hold.
    B->ExecSQL(LinieSQL({"insert into HarmWpis (HarmTyp, Nazwa, Opcje,", " Aktywny, Uwzgledniony, Zmiana, CentrHarmId,",
                         " WaznyOd, WaznyDo)",
                         "select " + P("HarmTyp")->ToIntegerSQL() + ", " + P("Nazwa")->ToStringSQL(-1) + ", " +
                             P("Opcje")->ToStringSQL(-1) + ",",
                         "  1, 0, getdate(), null,", " " + Od + ", " + Do}) +
               "\r\n");
    // This new id is the one used below for the pairing, the prices, the shops and the log.
    id = B->PobierzAutoId();
  } else {
    B->ExecSQL(LinieSQL({"update HarmWpis", "set HarmTyp = " + P("HarmTyp")->ToIntegerSQL() + ",",
                         "    Nazwa = " + P("Nazwa")->ToStringSQL(-1) + ",",
                         "    Opcje = " + P("Opcje")->ToStringSQL(-1) + ",", "    Zmiana = getdate(),",
                         "    WaznyOd = " + Od + ",", "    WaznyDo = " + Do, "where HarmId = " + IntToStr(id)}));
  }
  PowiazDrugiWpis(B, id, GetDrugiHarmId());
  ZapiszCeny(id);
  // Shops are written only for an imposed entry at the network head, or when the head works over
  // modems. Otherwise, on an update, the old shop rows are deleted and none are written.
  bool Zapisac = (CzyCentralaSieci && GetNarzucany()) || CzyCentralaNaModemach;
  ZapiszSklepy(Wykazy, id, Sklepy, nowy, Zapisac);
  // Log code 331 marks an insert and 332 an update. The text is type/shop count/from/to.
  B->RejestrujZmiane(nowy ? 331 : 332,
                     IntToStr(Typ) + "/" + IntToStr(Sklepy.GetCount()) + "/" + Data12(GetWaznyOd()) + "/" +
                         Data12(GetWaznyDo()),
                     TabelaHarmonogramu, id, -1, "");
  return id;
}

int TDmHLVHarmWpis::WstawDoBazy() { return ZapiszWpis(true, -1); }

void TDmHLVHarmWpis::AktualizujWBazie(int id) { ZapiszWpis(false, id); }

// ---- shops ----

int TDmHLVHarmWpis::WczytajSklepy(TDmHLVWDWykazy* wykazy, int harmId, TQelSetOfIntegers& sklepy,
                                  bool tylkoIstniejace) {
  sklepy.Clear();
  THLVBazaDanych* B = wykazy->BazaDanych;
  TQelSetOfIntegers Istniejace(100);
  // The optional filter keeps only shops that still exist in Sklep.
  if (tylkoIstniejace) {
    TZapytanieSlownika Z(B, true);
    for (Z.Otworz("select SklepId from Sklep order by SklepId"); !Z.Koniec(); Z.Dalej())
      Istniejace.Add(Z.Pole("SklepId")->GetAsInteger());
  }
  TZapytanieSlownika Z(B, true);
  // Every chunk row (Typ Sklepy0, Sklepy1, …) is parsed. Parts that are not numbers, and empty
  // ones, give -1 and are skipped.
  for (Z.Otworz(LinieSQL({"select Sciezka from Zasob", "where Tabela = " + IntToStr(TabelaZasobuSklepow),
                          "and   Id = " + IntToStr(harmId), "and   Typ like 'Sklepy%'", "order by Tabela, Id, Typ"}));
       !Z.Koniec(); Z.Dalej()) {
    TStringList L;
    TxTools(Trim(Z.Pole("Sciezka")->GetAsString())).ParseLineFields(&L, ';');
    for (int I = 0; I < L.Count(); ++I) {
      int S = StrToIntDef(Trim(L[I]), -1);
      if (S >= 0 && (!tylkoIstniejace || Istniejace.Contains(S))) sklepy.Add(S);
    }
  }
  return sklepy.GetCount();
}

void TDmHLVHarmWpis::ZapiszSklepy(TDmHLVWDWykazy* wykazy, int harmId, TQelSetOfIntegers& sklepy, bool nowy,
                                  bool zapisac) {
  THLVBazaDanych* B = wykazy->BazaDanych;
  // On an update the old chunk rows are removed first, so a shorter list leaves no stale rows
  // behind.
  if (!nowy)
    B->ExecSQL(LinieSQL({"delete from Zasob", "where Tabela = " + IntToStr(TabelaZasobuSklepow),
                         "and   Id = " + IntToStr(harmId)}) +
               "\r\n");
  if (!zapisac || sklepy.GetIsEmpty()) return;
  int Numer = 0;
  auto Zapisz = [&](const std::string& Paczka) {
    B->ExecSQL(LinieSQL({"insert into Zasob (Tabela, Id, Typ, Sciezka)",
                         "values (" + IntToStr(TabelaZasobuSklepow) + ", " + IntToStr(harmId) + ", " +
                             LiteralSQL("Sklepy" + IntToStr(Numer++)) + ", " + LiteralSQL(Paczka) + ")"}));
  };
  std::string Paczka;
  for (int I = 0; I < sklepy.GetCount(); ++I) {
    // Only the last id lacks its separator, so a chunk cut mid-list ends with ';'. For example,
    // chunks "1;2;" and "3" read back as 1, 2 and 3.
    std::string T = IntToStr(sklepy.GetValues(I)) + (I + 1 < sklepy.GetCount() ? ";" : "");
    if (Paczka.size() + T.size() > DlugoscPaczkiSklepow) {
      Zapisz(Paczka);
      Paczka.clear();
    }
    Paczka += T;
  }
  Zapisz(Paczka);
}

// ---- whole entries ----

void TDmHLVHarmWpis::KopiujZ(TDmHLVHarmWpis* wzor) {
  // A null template changes nothing.
  if (!wzor) return;
  SetHarmTyp(wzor->GetHarmTyp());
  SetNarzucany(wzor->GetNarzucany());
  SetZakladaBlokady(wzor->GetZakladaBlokady());
  Sklepy.CopySet(wzor->Sklepy);
  SetWaznyOd(wzor->GetWaznyOd());
  SetWaznyDo(wzor->GetWaznyDo());
  TQelSetOfIntegers Moje(100);
  // The entry's own products are marked removed first, so afterwards it holds only the template's
  // products, with their copied prices.
  PobierzTowary(Moje);
  UsunTowary(Moje);
  for (int I = 0; I < wzor->GetLiczbaTowarow(); ++I) {
    int T = wzor->GetTowId(I);
    DodajTowar(T, -1);
    for (int Poziom : {1, 2, 4, 3}) {
      long double C;
      if (wzor->PobierzCene(T, Poziom, C)) UstawCene(T, Poziom, C);
    }
  }
  // The template's paired entry is only remembered in DrugiHarmIdWzorca. It is not set as this
  // entry's own DrugiHarmId.
  if (wzor->GetDrugiHarmId() >= 0) DrugiHarmIdWzorca = wzor->GetDrugiHarmId();
}

void TDmHLVHarmWpis::PowiazDrugiWpis(THLVBazaDanych* baza, int harmId, int drugiHarmId) {
  int PolId = -1;
  {
    TZapytanieSlownika Z(baza, false);
    Z.Otworz("select PolId from HarmWpis where HarmId = " + IntToStr(harmId));
    if (!Z.Koniec() && !Z.Pole("PolId")->GetIsNull()) PolId = Z.Pole("PolId")->GetAsInteger();
  }
  // Nothing is done when neither side is paired. Nothing is done either when the entry is already
  // paired with exactly the requested entry and no other.
  if (PolId < 0 && drugiHarmId < 0) return;
  if (PolId >= 0 && drugiHarmId >= 0) {
    TZapytanieSlownika Z(baza, false);
    Z.Otworz("select HarmId from HarmWpis where HarmId <> " + IntToStr(harmId) + " and PolId = " + IntToStr(PolId));
    int Ile = 0, Jedyny = -1;
    for (; !Z.Koniec(); Z.Dalej(), ++Ile) Jedyny = Z.Pole("HarmId")->GetAsInteger();
    if (Ile == 1 && Jedyny == drugiHarmId) return;
  }
  // Unpairing clears PolId on every member of the group and deletes its Polityka row.
  if (drugiHarmId < 0) {
    baza->ExecSQL("update HarmWpis set PolId = null, Zmiana = getdate() where PolId = " + IntToStr(PolId));
    baza->ExecSQL("delete from Polityka where PolId = " + IntToStr(PolId));
  } else if (PolId < 0) {
    // A new pairing creates a Polityka row and gives its id to both entries.
    baza->ExecSQL(LinieSQL({"insert into Polityka (Zastosowanie, Nazwa, Aktywny)", "values (0, '', 1)"}));
    PolId = baza->PobierzAutoId();
    baza->ExecSQL(LinieSQL({"update HarmWpis set PolId = " + IntToStr(PolId) + ", Zmiana = getdate()",
                            "where HarmId in (" + IntToStr(harmId) + ", " + IntToStr(drugiHarmId) + ")"}));
  } else {
    // An existing group drops its other members and takes in the requested entry.
    baza->ExecSQL(LinieSQL({"update HarmWpis set PolId = null, Zmiana = getdate()",
                            "where HarmId <> " + IntToStr(harmId) + " and PolId = " + IntToStr(PolId)}));
    baza->ExecSQL(LinieSQL({"update HarmWpis set PolId = " + IntToStr(PolId) + ", Zmiana = getdate()",
                            "where HarmId = " + IntToStr(drugiHarmId)}));
  }
}

void TDmHLVHarmWpis::UsunWpis(THLVBazaDanych* baza, int harmId) {
  // A soft delete, and only an active row changes. The log record is written even when the row was
  // already inactive, inside the same transaction.
  WTransakcji(baza, [&] {
    baza->ExecSQL(LinieSQL({"update HarmWpis set Aktywny = 0, Zmiana = getdate()",
                            "where HarmId = " + IntToStr(harmId) + " and Aktywny <> 0"}) +
                  "\r\n");
    baza->RejestrujZmiane(333, "", TabelaHarmonogramu, harmId, -1, "");
  });
}

void TDmHLVHarmWpis::PrzywrocWpis(THLVBazaDanych* baza, int harmId) {
  WTransakcji(baza, [&] {
    baza->ExecSQL(LinieSQL({"update HarmWpis set Aktywny = 1, Zmiana = getdate()",
                            "where HarmId = " + IntToStr(harmId) + " and Aktywny = 0"}) +
                  "\r\n");
    baza->RejestrujZmiane(334, "", TabelaHarmonogramu, harmId, -1, "");
  });
}

// ---- comparator ----

void TDmHLVHarmWpis::PorownajTowary(int& wynik, int towId1, int kolejnosc1, int towId2, int kolejnosc2, int rodzaj,
                                    bool rosnaco) {
  wynik = 0;
  // Kinds outside 1 to 20 leave the result at 0 and return before the id tie-break.
  if (rodzaj < 1 || rodzaj > 20) return;
  THLVBuforTowarow* B = Wykazy->BuforTowarow.Utworzony();
  // One product at a time under the buffer's lock.
  auto ZTowaru = [&](int towId, auto czytaj) {
    THLVBlokadaBufora Blokada = B->ZablokujNaTowarze(towId);
    return czytaj(B->Towary());
  };
  auto Tekst = [&](int towId, const char* pole) {
    return ZTowaru(towId, [&](auto* T) { return T->FieldByName(pole)->GetAsString(); });
  };
  auto CenaTowaru = [&](int towId, const char* pole, bool brutto) {
    return ZTowaru(towId, [&](auto* T) {
      long double C = CenaZPola(T->FieldByName(pole));
      return brutto ? NettoNaBrutto(StawkaVatZPola(T->FieldByName("Stawka")), C) : C;
    });
  };
  auto CenaWpisu = [&](int towId, int poziom, bool brutto) {
    long double C;
    PobierzCene(towId, poziom, C);
    if (!brutto) return C;
    return ZTowaru(towId, [&](auto* T) { return NettoNaBrutto(StawkaVatZPola(T->FieldByName("Stawka")), C); });
  };
  // The percentage of kinds 14-16; false when it cannot be computed.
  auto Procent = [&](int towId, long double& wartosc) {
    long double Sp;
    if (rodzaj == 14) {
      PobierzCene(towId, 1, Sp);
      long double Koszt;
      if (!(WpisDoPorownania && WpisDoPorownania->PobierzCene(towId, 1, Koszt)))
        Koszt = CenaTowaru(towId, "CenaEw", false);
      THLVMarza M(RachunekOd100);
      bool Ok = M.ObliczZCen(nullptr, Koszt, Sp);
      wartosc = M.GetWartosc();
      return Ok;
    }
    long double Baza;
    if (!PobierzCene(towId, 1, Baza)) Baza = CenaTowaru(towId, "CenaDet", false);
    PobierzCene(towId, rodzaj == 15 ? 2 : 3, Sp);
    std::unique_ptr<THLVModyfikatorBase> M;
    bool Ok;
    if (PorownujMarze) {
      auto Marza = std::make_unique<THLVMarza>(RachunekOd100);
      Ok = Marza->ObliczZCen(nullptr, Baza, Sp);
      M = std::move(Marza);
    } else if (rodzaj == 15) {
      auto Rabat = std::make_unique<THLVRabatHurtowy>(RachunekOd100);
      Ok = Rabat->ObliczZCen(nullptr, Baza, Sp);
      M = std::move(Rabat);
    } else {
      auto Narzut = std::make_unique<THLVNarzutNocny>(RachunekOd100);
      Ok = Narzut->ObliczZCen(nullptr, Baza, Sp);
      M = std::move(Narzut);
    }
    wartosc = M->GetWartosc();
    return Ok;
  };
  // Maps a column to its price level. Kind 8 gives level 1, 9 gives 2, 10 gives 4 and 11 gives 3.
  // Kinds 17 to 20 follow the same order in gross prices, so kind 19 gives index 2, which is level
  // 4.
  static const int PoziomKolumny[] = {1, 2, 4, 3};
  switch (rodzaj) {
    // Kind 1 orders by stored sequence. Kind 2 compares nothing, so the ids decide.
    case 1: wynik = kolejnosc1 < kolejnosc2 ? -1 : (kolejnosc1 > kolejnosc2 ? 1 : 0); break;
    case 2: break;
    case 3: wynik = AnsiCompareText(Tekst(towId1, "Nazwa"), Tekst(towId2, "Nazwa")); break;
    case 4: wynik = AnsiCompareText(Tekst(towId1, "Kod"), Tekst(towId2, "Kod")); break;
    case 5: wynik = AnsiCompareText(Tekst(towId1, "CKU"), Tekst(towId2, "CKU")); break;
    case 6:
    case 12:
      wynik = PorownajKwoty(CenaTowaru(towId1, "CenaEw", rodzaj == 12), CenaTowaru(towId2, "CenaEw", rodzaj == 12));
      break;
    case 7:
    case 13:
      wynik = PorownajKwoty(CenaTowaru(towId1, "CenaDet", rodzaj == 13), CenaTowaru(towId2, "CenaDet", rodzaj == 13));
      break;
    case 8: case 9: case 10: case 11: case 17: case 18: case 19: case 20: {
      bool Brutto = rodzaj >= 17;
      int Poziom = PoziomKolumny[(Brutto ? rodzaj - 17 : rodzaj - 8)];
      wynik = PorownajKwoty(CenaWpisu(towId1, Poziom, Brutto), CenaWpisu(towId2, Poziom, Brutto));
      break;
    }
    default: {
      long double A = 0, Bw = 0;
      bool MaA = Procent(towId1, A), MaB = Procent(towId2, Bw);
      // Percentages are compared to 6 decimal places. A product whose percentage cannot be
      // computed sorts after one that can, so MaA true and MaB false give -1.
      if (MaA && MaB)
        wynik = Znak(TxfTools(A - Bw).Round(6));
      else
        wynik = MaA == MaB ? 0 : (MaA ? -1 : 1);
      break;
    }
  }
  // The id makes every kind a strict order: no two products compare equal.
  if (wynik == 0) wynik = towId1 < towId2 ? -1 : (towId1 > towId2 ? 1 : 0);
  // A descending order negates the id tie-break too.
  if (!rosnaco) wynik = -wynik;
}

// ---- product order ----

int THLVKolejnoscTowarow::GetTowId(int pozycja) {
  return pozycja >= 0 && pozycja < static_cast<int>(Lista.size()) ? Lista[pozycja].TowId : -1;
}

int THLVKolejnoscTowarow::PozycjaTowaru(int towId) {
  // Towary records membership only. When it lists a product that Lista lacks, the stale entry is
  // removed.
  if (!Towary.Contains(towId)) return -1;
  for (size_t I = 0; I < Lista.size(); ++I)
    if (Lista[I].TowId == towId) return static_cast<int>(I);
  Towary.Remove(towId);
  return -1;
}

bool THLVKolejnoscTowarow::DodajTowar(int towId, int kolejnosc) {
  if (Towary.Contains(towId)) return false;
  size_t Pozycja = Lista.size();
  // Without a sequence the product is appended with NastepnaKolejnosc, which is above every
  // sequence seen. Otherwise a binary search on the pair (Kolejnosc, TowId) finds the insertion
  // point. For example, adding sequence 6 to [(5,a),(7,b)] puts it at position 1.
  if (kolejnosc < 0) {
    kolejnosc = NastepnaKolejnosc;
  } else {
    int L = 0, P = static_cast<int>(Lista.size()) - 1;
    while (L <= P) {
      int S = (L + P) / 2;
      const TRekord& R = Lista[S];
      if (kolejnosc < R.Kolejnosc || (kolejnosc == R.Kolejnosc && towId < R.TowId)) {
        P = S - 1;
      } else if (kolejnosc > R.Kolejnosc || towId > R.TowId) {
        L = S + 1;
      } else {
        // The pair is already in Lista although Towary lacked it, so the set is resynchronised and
        // nothing is inserted.
        Towary.Add(towId);
        return false;
      }
    }
    Pozycja = L;
  }
  // Keeps NastepnaKolejnosc above every sequence in the list.
  if (NastepnaKolejnosc < kolejnosc + 1) NastepnaKolejnosc = kolejnosc + 1;
  Lista.insert(Lista.begin() + Pozycja, TRekord{towId, kolejnosc});
  Towary.Add(towId);
  return true;
}

void THLVKolejnoscTowarow::UsunTowar(int towId) {
  int P = PozycjaTowaru(towId);
  if (P >= 0) Lista.erase(Lista.begin() + P);
  Towary.Remove(towId);
  // An emptied list starts counting again from 0.
  if (Lista.empty()) {
    NastepnaKolejnosc = 0;
    Towary.Clear();
  }
}

void THLVKolejnoscTowarow::UsunTowary(TQelSetOfIntegers& towary) {
  for (int I = 0; I < towary.GetCount(); ++I) UsunTowar(towary.GetValues(I));
}

void THLVKolejnoscTowarow::Wyczysc() {
  Lista.clear();
  NastepnaKolejnosc = 0;
  Towary.Clear();
}

// Sequences become the current positions 0 to n-1. This is needed after Sortuj or Przesun, which
// move records along with their old sequences.
void THLVKolejnoscTowarow::Przenumeruj() {
  Towary.Clear();
  for (size_t I = 0; I < Lista.size(); ++I) {
    Lista[I].Kolejnosc = static_cast<int>(I);
    Towary.Add(Lista[I].TowId);
  }
  NastepnaKolejnosc = static_cast<int>(Lista.size());
}

bool THLVKolejnoscTowarow::Przesun(int pozycja, bool wDol) {
  int Druga = wDol ? pozycja + 1 : pozycja - 1;
  int N = static_cast<int>(Lista.size());
  // Both positions must be inside the list, so the first record cannot move up and the last cannot
  // move down.
  if (pozycja < 0 || pozycja >= N || Druga < 0 || Druga >= N) return false;
  std::swap(Lista[pozycja], Lista[Druga]);
  return true;
}

void THLVKolejnoscTowarow::Sortuj(int rodzaj, bool rosnaco, const TPorownanie& porownaj) {
  if (!porownaj) return;
  // A stable sort, where W < 0 puts A first. PorownajTowary already breaks ties by id. An empty
  // comparator leaves the list as it is.
  std::stable_sort(Lista.begin(), Lista.end(), [&](const TRekord& A, const TRekord& B) {
    int W = 0;
    porownaj(W, A.TowId, A.Kolejnosc, B.TowId, B.Kolejnosc, rodzaj, rosnaco);
    return W < 0;
  });
}
