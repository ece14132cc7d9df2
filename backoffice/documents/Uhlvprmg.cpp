/*
 * Keeps goods lots (PrtMag rows) in step with the document lines that create or move them
 * (RozPrtMag) and with their extra texts (SzczegPrtMag). THLVPrtMag reads one lot or a shop
 * replica, loads its links and texts lazily on first use, and writes back the number, expiry and
 * texts before recounting the lot. Free functions add, change and delete single link and text
 * rows, find or create the lot behind a delivery line, copy descriptive data between lots, and
 * build the recount statements. Lot profiles come from numbered configuration parameters, and line
 * breakdowns are fitted to a quantity. THLVStanyRemanentu holds per goods, lot and line the before
 * (Znaczenie 3) and after (Znaczenie 4) counts of a stock-taking document, and writes them back as
 * links inside one transaction, creating lots where needed. Writes run through WTransakcji; values
 * that can be refused are turned into SQL before any statement is sent.
 */
#include "backoffice/documents/Uhlvprmg.h"

#include <algorithm>
#include <functional>

#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Fhlvfmtp.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/data/PoleLub.h"
#include "library/data/Qelfield.h"
#include "library/data/Updquery.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

const std::string CRLF = "\r\n";

std::string Liczba(int64_t x) { return IntToStr(x); }

std::string DataSQL(TDateTime d) { return TdtTools(d).ToDBField(fmtSQLAnyDate); }

// Dates below 0.1 are no date.
std::string DataLubNull(TDateTime d) { return d < 0.1 ? "null" : DataSQL(d); }

// A null field gives 0, which the code here treats as no date because it is below 0.1. Otherwise
// the time of day is dropped, so a lot's dates compare as whole days.
TDateTime CzescDaty(TMField* pole) { return pole->GetIsNull() ? 0.0 : TdtTools(pole->GetAsDateTime()).Date(); }

// At most three decimals with "." whatever the locale, as EDI files write
// quantities.
std::string IloscNaTekstEDI(long double x) { return TxfTools(x).ToDBField(0, 3); }

THLVBazaDanych* Baza(TDmHLVWDWykazy* wykazy) { return wykazy->BazaDanych; }

// The column holds 60 characters: a longer number is refused before anything
// runs, rather than failing the statement and the whole save with it.
std::string NumerPartiiSQL(const std::string& nrPartii) {
  // A blank or all-space number is stored as null rather than as an empty string.
  if (Trim(nrPartii).empty()) return "null";
  // Only trailing spaces are left out of the length: leading spaces count. For example "  ABC"
  // counts 5. The error text quotes the number trimmed.
  if (TrimRight(nrPartii).size() > 60)
    throw EHLVWDError(2006, "Numer partii dłuższy niż 60 znaków: " + Trim(nrPartii));
  // The number is quoted as given, untrimmed.
  return LiteralSQL(nrPartii);
}

// The date part of a document's date: a lot's date is a day, which the
// first-in-first-out order compares with whole days.
std::string CzescDatySQL(THLVRodzajBazyDanych rodzaj, const std::string& kolumna) {
  // PostgreSQL casts to date. MS SQL Server and Sybase ASE round-trip through char(8) in style 112
  // (yyyymmdd), which drops the time. Any other engine uses date().
  switch (rodzaj) {
    case rbdPostgreSQL:
      return "cast(" + kolumna + " as date)";
    case rbdMSSQLServer:
    case rbdSybaseASE:
      return "convert(datetime, convert(char(8), " + kolumna + ", 112))";
    default:
      return "date(" + kolumna + ")";
  }
}

// Only these engines take "top n"; elsewhere the subquery is keyed anyway,
// or only its first row is read.
std::string Top1(TDmHLVWDWykazy* wykazy) {
  const THLVRodzajBazyDanych R = Baza(wykazy)->GetRodzajBazyDanych();
  return R == rbdMSSQLServer || R == rbdSybaseASAny ? "top 1 " : "";
}

}  // namespace

// ================================================================ texts list

void UstawSzczegolWLiscie(THLVListaSzczegolow& lista, int16_t typDanych, const std::string& tekst) {
  // The trimmed text decides whether the entry is dropped and is what replaces an existing entry's
  // text. A new entry is appended with the text as given.
  const std::string T = Trim(tekst);
  // Only the first entry with the type is touched. The return right after erase keeps the
  // invalidated iterator from being advanced.
  for (auto I = lista.begin(); I != lista.end(); ++I)
    if (I->TypDanych == typDanych) {
      if (T.empty())
        lista.erase(I);
      else
        I->Tekst = T;
      return;
    }
  // Blank text for a type that is not in the list adds nothing, so blank entries never enter the
  // list through this function.
  if (!T.empty()) lista.push_back({typDanych, tekst});
}

// Linear search that returns the first entry of the type, or "" when there is none. Callers cannot
// tell a missing entry from an empty one.
std::string PobierzSzczegolZListy(const THLVListaSzczegolow& lista, int16_t typDanych) {
  for (const THLVSzczegPrtMag& S : lista)
    if (S.TypDanych == typDanych) return S.Tekst;
  return "";
}

// An index out of range clears both outputs and returns false, so loops may run until false.
bool PobierzSzczegolWgIndeksu(const THLVListaSzczegolow& lista, int indeks, int16_t& typDanych, std::string& tekst) {
  if (indeks < 0 || indeks >= static_cast<int>(lista.size())) {
    typDanych = 0;
    tekst.clear();
    return false;
  }
  typDanych = lista[indeks].TypDanych;
  tekst = lista[indeks].Tekst;
  return true;
}

void WyczyscListeSzczegolow(THLVListaSzczegolow& lista) { lista.clear(); }

// ================================================================ names

std::string NazwaStatusuPrtMag(uint8_t status, bool krotka) {
  // Status 0 and 1 have their own texts. Every other value, not only 2, gets the third pair.
  switch (status) {
    case 0: return krotka ? "usun." : "usunięta";
    case 1: return krotka ? "otw." : "otwarta";
    default: return krotka ? "zamk." : "zamknięta";
  }
}

std::string NazwaFiltruPrtMag(int filtr) {
  // Filter codes 0 to 4 have a text. Any other code gives an empty string.
  switch (filtr) {
    case 0: return "ze stanem dodatnim";
    case 1: return "ze stanem niezerowym";
    case 2: return "aktywne";
    case 3: return "usunięte";
    case 4: return "wszystkie";
    default: return "";
  }
}

// The match is exact and case-sensitive. An unknown column name gives 0.
int NumerKolumnyPrtMag(const std::string& kolumna) {
  static const struct {
    const char* Nazwa;
    int Numer;
  } Kolumny[] = {{"PMId", 1},      {"Magazyn", 3}, {"Data", 5},     {"NrDost", 6},       {"NrPartii", 7},
                 {"DataWazn", 8},  {"CenaZak", 9}, {"Stawka", 10},  {"Dostarczono", 11}, {"Pozostalo", 12}};
  for (const auto& K : Kolumny)
    if (kolumna == K.Nazwa) return K.Numer;
  return 0;
}

// ================================================================ lot record

THLVPrtMag::THLVPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId) : Wykazy(wykazy) {
  // A lot starts unloaded with SklepId -1, which marks a base lot rather than a shop replica.
  Wyczysc(towId, pmId, -1);
}

// Dropping the cached links and texts makes them reload on next use. Wczytana stays false until
// UstawZPol has filled the fields. The -1 values stand for none, and Status 1 is the value a new
// lot is inserted with.
void THLVPrtMag::Wyczysc(int32_t towId, int32_t pmId, int32_t sklepId) {
  FPowiazania.reset();
  FSzczegoly.reset();
  SklepId = sklepId;
  Wczytana = false;
  TowId = towId;
  PMId = pmId;
  MagId = -1;
  Status = 1;
  Data = 0;
  KolejnyWDniu = -1;
  NrPozycji = -1;
  KontrId = -1;
  NrDostawy.clear();
  NrPartii.clear();
  DataWazn = 0;
  CenaZak = 0;
  Stawka = -1;
  Dostarczono = 0;
  Pozostalo = 0;
  Zmiana = 0;
}

// A missing row throws EHLVWDError 2048 with an empty message, so a failed read never leaves
// Wczytana set. Replica tables prefix the goods, store and partner columns with Sklep. The array
// order is the index order that UstawZPol reads.
void THLVPrtMag::Czytaj(const std::string& sql, bool replika) {
  TZapytanieSlownika Q(Baza(Wykazy), true);
  Q.Otworz(sql);
  if (Q.Koniec()) throw EHLVWDError(2048, "");
  const char* Tow = replika ? "SklepTowId" : "TowId";
  const char* Mag = replika ? "SklepMagId" : "MagId";
  const char* Kontr = replika ? "SklepKontrId" : "KontrId";
  TMField* const Pola[16] = {Q.Pole(Tow),          Q.Pole("PMId"),        Q.Pole(Mag),         Q.Pole("Status"),
                             Q.Pole("Data"),       Q.Pole("KolejnyWDniu"), Q.Pole("NrPozycji"), Q.Pole(Kontr),
                             Q.Pole("NrDostawy"),  Q.Pole("NrPartii"),    Q.Pole("DataWazn"),  Q.Pole("CenaZak"),
                             Q.Pole("Stawka"),     Q.Pole("Dostarczono"), Q.Pole("Pozostalo"), Q.Pole("Zmiana")};
  UstawZPol(Pola);
}

void THLVPrtMag::Wczytaj(int32_t towId, int32_t pmId) {
  // Clearing first means a throw from Czytaj leaves the object unloaded, with no data left over
  // from an earlier lot.
  Wyczysc(towId, pmId, -1);
  Czytaj("select * from PrtMag" + CRLF + "where TowId = " + Liczba(towId) + CRLF + "and   PMId = " + Liczba(pmId) +
             CRLF,
         false);
}

void THLVPrtMag::WczytajReplike(int32_t sklepId, int32_t sklepTowId, int32_t pmId) {
  // For a replica, TowId holds the shop's goods id and SklepId the shop.
  Wyczysc(sklepTowId, pmId, sklepId);
  Czytaj("select * from SklepPrtMag" + CRLF + "where SklepId = " + Liczba(sklepId) + CRLF +
             "and   SklepTowId = " + Liczba(sklepTowId) + CRLF + "and   PMId = " + Liczba(pmId) + CRLF,
         true);
}

// Nullable integer columns fall back to -1. Data and DataWazn keep only the day, while Zmiana
// keeps the full time. Wczytana is set only after every field is read.
void THLVPrtMag::UstawZPol(TMField* const (&pola)[16]) {
  TowId = pola[0]->GetAsInteger();
  PMId = pola[1]->GetAsInteger();
  MagId = pola[2]->GetAsInteger();
  Status = static_cast<uint8_t>(pola[3]->GetAsInteger());
  Data = CzescDaty(pola[4]);
  KolejnyWDniu = AsIntegerOr(pola[5], -1);
  NrPozycji = AsIntegerOr(pola[6], -1);
  KontrId = AsIntegerOr(pola[7], -1);
  NrDostawy = Trim(pola[8]->GetAsString());
  NrPartii = Trim(pola[9]->GetAsString());
  DataWazn = CzescDaty(pola[10]);
  CenaZak = CenaZPola(pola[11]);
  Stawka = StawkaVatZPola(pola[12]);
  Dostarczono = IloscZPola(pola[13], false);
  Pozostalo = IloscZPola(pola[14], true);
  Zmiana = AsDateTimeOr(pola[15], 0.0);
  Wczytana = true;
}

// A negative sklepId reads the base tables; any other value reads that shop's replica. Only links
// with Znaczenie 0 are listed. Each row's document number and date come from correlated
// subqueries, and rows are ordered by document and then line.
std::string SQLPowiazanPrtMag(THLVRodzajBazyDanych rodzaj, int32_t sklepId, int32_t towId, int32_t pmId) {
  const std::string W = rodzaj == rbdMSSQLServer || rodzaj == rbdSybaseASAny ? "top 1 " : "";
  if (sklepId < 0)
    return LinieSQL({"/* odczyt listy powiazan jednej partii z pozycjami zmieniajacymi jej stan */", "select *,",
                     " (select " + W + "NrDok from Dok where DokId = RozPrtMag.DokId) as NrDok,",
                     " (select " + W + "Data from Dok where DokId = RozPrtMag.DokId) as DataDok", "from RozPrtMag",
                     "where TowId = " + Liczba(towId), "and   PMId = " + Liczba(pmId), "and   Znaczenie = 0",
                     "order by TowId, PMId, DokId, Kolejnosc"});
  const std::string Dok =
      "from SklepDok where SklepId = SklepRozPrtMag.SklepId and SklepDokId = SklepRozPrtMag.SklepDokId)";
  return LinieSQL({"/* odczyt listy powiazan jednej repliki partii z pozycjami zmieniajacymi jej stan */",
                   "select *,", " (select " + W + "NrDok " + Dok + " as NrDok,",
                   " (select " + W + "Data " + Dok + " as DataDok", "from SklepRozPrtMag",
                   "where SklepId = " + Liczba(sklepId), "and   SklepTowId = " + Liczba(towId),
                   "and   PMId = " + Liczba(pmId), "and   Znaczenie = 0",
                   "order by SklepId, SklepTowId, PMId, SklepDokId, Kolejnosc"});
}

void THLVPrtMag::WczytajPowiazania() {
  // An unloaded lot keeps whatever cache it has. A null vector means never read, while an empty
  // one means read and found no links.
  if (!Wczytana) return;
  if (FPowiazania)
    FPowiazania->clear();
  else
    FPowiazania = std::make_unique<std::vector<THLVRozPrtMag>>();
  THLVBazaDanych* B = Baza(Wykazy);
  TZapytanieSlownika Q(B, true);
  Q.Otworz(SQLPowiazanPrtMag(B->GetRodzajBazyDanych(), SklepId, TowId, PMId));
  for (; !Q.Koniec(); Q.Dalej()) {
    THLVRozPrtMag R;
    // Replica links key the document by SklepDokId.
    R.DokId = Q.Pole(SklepId < 0 ? "DokId" : "SklepDokId")->GetAsInteger();
    R.Kolejnosc = Q.Pole("Kolejnosc")->GetAsInteger();
    R.IloscPrt = IloscZPola(Q.Pole("IloscPrt"), true);
    R.Dzien = AsDateTimeOr(Q.Pole("Dzien"), 0.0);
    R.NrDok = Trim(Q.Pole("NrDok")->GetAsString());
    R.DataDok = AsDateTimeOr(Q.Pole("DataDok"), 0.0);
    FPowiazania->push_back(std::move(R));
  }
}

// Texts go through UstawSzczegolWLiscie, so stored blank texts are dropped and, with duplicate
// types, the later text replaces the earlier one.
void THLVPrtMag::WczytajSzczegoly() {
  if (!Wczytana) return;
  if (FSzczegoly)
    FSzczegoly->clear();
  else
    FSzczegoly = std::make_unique<THLVListaSzczegolow>();
  TZapytanieSlownika Q(Baza(Wykazy), true);
  if (SklepId < 0)
    Q.Otworz(LinieSQL({"/* odczyt listy dodatkowych szczegolow jednej partii */", "select TypDanych, Tekst",
                       "from SzczegPrtMag", "where TowId = " + Liczba(TowId), "and   PMId = " + Liczba(PMId),
                       "order by TowId, PMId, TypDanych"}));
  else
    Q.Otworz(LinieSQL({"/* odczyt listy dodatkowych szczegolow jednej repliki partii */", "select TypDanych, Tekst",
                       "from SklepSzczegPrtMag", "where SklepId = " + Liczba(SklepId),
                       "and   SklepTowId = " + Liczba(TowId), "and   PMId = " + Liczba(PMId),
                       "order by SklepId, SklepTowId, PMId, TypDanych"}));
  for (; !Q.Koniec(); Q.Dalej())
    UstawSzczegolWLiscie(*FSzczegoly, static_cast<int16_t>(Q.Pole("TypDanych")->GetAsInteger()),
                         Q.Pole("Tekst")->GetAsString());
}

// The links are read on the first call only. An unloaded lot reports 0.
int THLVPrtMag::LiczbaPowiazan() {
  if (!Wczytana) return 0;
  if (!FPowiazania) WczytajPowiazania();
  return static_cast<int>(FPowiazania->size());
}

// The pointer points into the cached vector and stays valid only until the next WczytajPowiazania
// or WyczyscPowiazania.
const THLVRozPrtMag* THLVPrtMag::Powiazanie(int indeks) {
  if (indeks < 0 || indeks >= LiczbaPowiazan()) return nullptr;
  return &(*FPowiazania)[indeks];
}

// The first call reads the stored texts, so later reads and edits start from the database state.
std::string THLVPrtMag::PobierzSzczegol(int16_t typDanych) {
  if (!Wczytana) return "";
  if (!FSzczegoly) WczytajSzczegoly();
  return PobierzSzczegolZListy(*FSzczegoly, typDanych);
}

// The change stays in memory until ZapiszZmiany. Blank text removes the entry, which the save
// turns into a delete.
void THLVPrtMag::UstawSzczegol(int16_t typDanych, const std::string& tekst) {
  if (!Wczytana) return;
  if (!FSzczegoly) WczytajSzczegoly();
  UstawSzczegolWLiscie(*FSzczegoly, typDanych, tekst);
}

// The vector is kept, so LiczbaPowiazan then reports 0 without rereading.
void THLVPrtMag::WyczyscPowiazania() {
  if (FPowiazania) FPowiazania->clear();
}

// Because the list is emptied but kept, a following ZapiszZmiany deletes every stored text of the
// lot: each stored row finds a blank text in memory.
void THLVPrtMag::WyczyscSzczegoly() {
  if (FSzczegoly) FSzczegoly->clear();
}

void THLVPrtMag::ZapiszZmiany() {
  // Replicas and unloaded lots are never written. Only NrPartii, DataWazn and the texts are saved;
  // other fields changed in memory are not.
  if (!Wczytana || SklepId >= 0) return;
  THLVBazaDanych* B = Baza(Wykazy);
  // The number is checked before the transaction, so a number over 60 characters leaves the store
  // untouched.
  const std::string Numer = NumerPartiiSQL(NrPartii);
  WTransakcji(B, [&] {
    // With the texts never read, the stored texts are left as they are. Otherwise stored rows are
    // sorted into delete (blank in memory), unchanged (same text) and changed.
    if (FSzczegoly) {
      std::vector<int16_t> Usun, Bez, Zmien;
      {
        TZapytanieSlownika Q(B, true);
        Q.Otworz(LinieSQL({"/* odczyt przed modyfikacja dodatkowych szczegolow jednej partii */",
                           "select TypDanych, Tekst", "from SzczegPrtMag", "where TowId = " + Liczba(TowId),
                           "and   PMId = " + Liczba(PMId), "order by TowId, PMId, TypDanych"}));
        for (; !Q.Koniec(); Q.Dalej()) {
          const int16_t T = static_cast<int16_t>(Q.Pole("TypDanych")->GetAsInteger());
          const std::string WPamieci = PobierzSzczegolZListy(*FSzczegoly, T);
          if (Trim(WPamieci).empty())
            Usun.push_back(T);
          else if (Q.Pole("Tekst")->GetAsString() == WPamieci)
            Bez.push_back(T);
          else
            Zmien.push_back(T);
        }
      }
      auto Zawiera = [](const std::vector<int16_t>& Z, int16_t T) {
        for (int16_t X : Z)
          if (X == T) return true;
        return false;
      };
      // The rows come ordered by TypDanych, so the deletions go in ascending order.
      for (int16_t T : Usun) UsunSzczegPrtMag(Wykazy, TowId, PMId, T);
      // Memory entries that are neither unchanged nor changed are new and inserted when not blank.
      // For example, stored {101:"a", 102:"b"} and memory {101:"a", 103:"c"} delete 102, skip 101
      // and insert 103.
      for (const THLVSzczegPrtMag& S : *FSzczegoly) {
        if (Zawiera(Bez, S.TypDanych)) continue;
        if (Zawiera(Zmien, S.TypDanych))
          ZmienSzczegPrtMag(Wykazy, TowId, PMId, S.TypDanych, S.Tekst);
        else if (!Trim(S.Tekst).empty())
          DodajSzczegPrtMag(Wykazy, TowId, PMId, S.TypDanych, S.Tekst);
      }
    }
    // The expiry is written as null when it is below 0.1.
    B->ExecSQL("update PrtMag set" + CRLF +
               " NrPartii = " + Numer + "," + CRLF +
               " DataWazn = " + DataLubNull(DataWazn) + "," + CRLF + " Zmiana = getdate()" + CRLF +
               "where TowId = " + Liczba(TowId) + CRLF + "and   PMId = " + Liczba(PMId) + CRLF);
    // With every flag false, the recount refreshes only Pozostalo and Zmiana.
    PrzeliczPrtMag(Wykazy, TowId, PMId, false, false, false, 0);
  });
}

// ================================================================ store operations

const std::string NaglowekRozPrtMag =
    "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt, Dzien)" + CRLF;

// Builds one values tuple without its parentheses, led by a line break. Znaczenie 1 always stores
// a null quantity whatever iloscPrt holds, and a dzien below 0.1 stores null.
std::string WierszRozPrtMag(int32_t towId, int32_t pmId, int8_t znaczenie, int32_t dokId, int32_t kolejnosc,
                            long double iloscPrt, TDateTime dzien) {
  return CRLF + " " + Liczba(towId) + ", " + Liczba(pmId) + ", " + Liczba(znaczenie) + ", " + Liczba(dokId) + ", " +
         Liczba(kolejnosc) + ", " + (znaczenie == 1 ? std::string("null, ") : IloscDoSQL(iloscPrt) + ", ") +
         (dzien < 0.1 ? std::string("null") : DataSQL(dzien));
}

// The row is keyed by all five key columns. No matching row means nothing changes.
std::string SQLZmianyIlosciRozPrtMag(int32_t towId, int32_t pmId, int8_t znaczenie, int32_t dokId,
                                     int32_t kolejnosc, long double iloscPrt) {
  return "update RozPrtMag set IloscPrt = " + TxfTools(iloscPrt).ToDBField(1, 10) + CRLF + "where TowId = " +
         Liczba(towId) + CRLF + "and   PMId = " + Liczba(pmId) + CRLF + "and   Znaczenie = " + Liczba(znaczenie) +
         CRLF + "and   DokId = " + Liczba(dokId) + CRLF + "and   Kolejnosc = " + Liczba(kolejnosc) + CRLF;
}

// The statement runs in WTransakcji even when the caller already holds a transaction, as
// ZnajdzLubDodajPrtMag does.
void DodajRozPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId, int8_t znaczenie, int32_t dokId,
                    int32_t kolejnosc, long double iloscPrt, TDateTime dzien) {
  // Built before anything runs: a quantity out of range sends nothing.
  const std::string Sql =
      NaglowekRozPrtMag + "values (" + WierszRozPrtMag(towId, pmId, znaczenie, dokId, kolejnosc, iloscPrt, dzien) + ")";
  THLVBazaDanych* B = Baza(wykazy);
  WTransakcji(B, [&] { B->ExecSQL(Sql); });
}

void UsunRozPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId, int8_t znaczenie, int32_t dokId,
                   int32_t kolejnosc) {
  // Znaczenie 0 and 2 count as one kind here: deleting either removes both rows of the line. For
  // example, znaczenie 2 deletes the rows with 0 and with 2.
  const std::string Znaczenie =
      znaczenie == 0 || znaczenie == 2 ? "and   Znaczenie in (0, 2)" : "and   Znaczenie = " + Liczba(znaczenie);
  THLVBazaDanych* B = Baza(wykazy);
  WTransakcji(B, [&] {
    B->ExecSQL("delete from RozPrtMag" + CRLF + "where TowId = " + Liczba(towId) + CRLF +
               "and   PMId = " + Liczba(pmId) + CRLF + Znaczenie + CRLF + "and   DokId = " + Liczba(dokId) + CRLF +
               "and   Kolejnosc = " + Liczba(kolejnosc) + CRLF);
  });
}

void ZmienIloscRozPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId, int8_t znaczenie, int32_t dokId,
                         int32_t kolejnosc, long double iloscPrt) {
  // The quantity is formatted before the transaction, so a value the formatter refuses sends
  // nothing.
  const std::string Sql = SQLZmianyIlosciRozPrtMag(towId, pmId, znaczenie, dokId, kolejnosc, iloscPrt);
  THLVBazaDanych* B = Baza(wykazy);
  WTransakcji(B, [&] { B->ExecSQL(Sql); });
}

// The text goes through ToDBField(255) as SzczegPrtMag's Tekst literal. A duplicate key is left to
// the database.
void DodajSzczegPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId, int16_t typDanych,
                       const std::string& tekst) {
  THLVBazaDanych* B = Baza(wykazy);
  WTransakcji(B, [&] {
    B->ExecSQL("insert into SzczegPrtMag (TowId, PMId, TypDanych, Tekst)" + CRLF + "values (" + Liczba(towId) +
               ", " + Liczba(pmId) + ", " + Liczba(typDanych) + ", " + TxTools(tekst).ToDBField(255) + ")" + CRLF);
  });
}

void ZmienSzczegPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId, int16_t typDanych,
                       const std::string& tekst) {
  THLVBazaDanych* B = Baza(wykazy);
  WTransakcji(B, [&] {
    B->ExecSQL("update SzczegPrtMag set Tekst = " + TxTools(tekst).ToDBField(255) + CRLF +
               "where TowId = " + Liczba(towId) + CRLF + "and   PMId = " + Liczba(pmId) + CRLF +
               "and   TypDanych = " + Liczba(typDanych) + CRLF);
  });
}

void UsunSzczegPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId, int16_t typDanych) {
  THLVBazaDanych* B = Baza(wykazy);
  WTransakcji(B, [&] {
    B->ExecSQL("delete from SzczegPrtMag" + CRLF + "where TowId = " + Liczba(towId) + CRLF +
               "and   PMId = " + Liczba(pmId) + CRLF + "and   TypDanych = " + Liczba(typDanych) + CRLF);
  });
}

namespace {

// The column order matches the values in ZnajdzLubDodajPrtMag and the select in KopiujPrtMag. The
// two quantities go last before Zmiana.
const std::string NaglowekWstawieniaPrtMag = "insert into PrtMag (" + CRLF + " TowId, PMId, MagId, Status," + CRLF +
                                             " Data, KolejnyWDniu," + CRLF + " NrPartii, DataWazn," + CRLF +
                                             " CenaZak, Stawka, Pozostalo, Dostarczono, Zmiana)" + CRLF;

// Numbers are generated per goods id. The flag the generator fills in is not used.
int32_t NowyPMId(THLVBazaDanych* B, int32_t towId) {
  bool Flaga = false;
  return B->GenerujPMIdWTransakcji(Flaga, towId);
}

}  // namespace

// Returns the lot behind one delivery line. With szukaj, a lot with status 0 or 1 is reused when
// it has the same goods, store, price and rate, carries this line's Znaczenie 1 link, and has no
// Znaczenie 0 or 2 link from the same line. Saving the same line again therefore finds its lot
// instead of making another. Otherwise a new lot with zero quantities is inserted together with
// its Znaczenie 1 link.
int32_t ZnajdzLubDodajPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t magId, long double cenaZak,
                             int16_t stawka, TDateTime data, int32_t kolejnyWDniu, const std::string& nrPartii,
                             TDateTime dataWazn, bool szukaj, int32_t dokId, int32_t kolejnosc, TDateTime dzien) {
  // Built before anything runs: a price out of range sends nothing.
  const std::string Cena = CenaDoSQL(cenaZak);
  const std::string Numer = NumerPartiiSQL(nrPartii);
  // Linia ends with the parenthesis that closes each exists subquery it is appended to.
  const std::string Linia = "DokId = " + Liczba(dokId) + " and Kolejnosc = " + Liczba(kolejnosc) + ")";
  THLVBazaDanych* B = Baza(wykazy);
  int32_t PMId = -1;
  WTransakcji(B, [&] {
    PMId = -1;
    if (szukaj) {
      TZapytanieSlownika Q(B, true);
      Q.Otworz("select PMId" + CRLF + "from PrtMag" + CRLF + "where TowId = " + Liczba(towId) + CRLF +
               "and   MagId = " + Liczba(magId) + CRLF + "and   Status in (0, 1)" + CRLF + "and   CenaZak = " + Cena +
               CRLF + "and   Stawka = " + Liczba(stawka) + CRLF + "and exists (select * from RozPrtMag" + CRLF +
               "            where TowId = PrtMag.TowId and PMId = PrtMag.PMId" + CRLF +
               "            and   Znaczenie = 1" + CRLF + "            and   " + Linia + CRLF +
               "and not exists (select * from RozPrtMag" + CRLF +
               "                where TowId = PrtMag.TowId and PMId = PrtMag.PMId" + CRLF +
               "                and   Znaczenie in (0, 2)" + CRLF + "                and   " + Linia + CRLF);
      // Only the first row counts. A null PMId counts as not found.
      if (!Q.Koniec() && !Q.Pole("PMId")->GetIsNull()) PMId = Q.Pole("PMId")->GetAsInteger();
    }
    if (PMId < 0) {
      // A new lot is open (status 1), with zero Pozostalo and Dostarczono until a recount.
      PMId = NowyPMId(B, towId);
      B->ExecSQL(NaglowekWstawieniaPrtMag + "values (" + CRLF + " " + Liczba(towId) + ", " + Liczba(PMId) + ", " +
                 Liczba(magId) + ", 1," + CRLF + " " + DataSQL(data) + ", " + Liczba(kolejnyWDniu) + ", " +
                 Numer + ", " +
                 DataLubNull(dataWazn) + "," + CRLF + " " + Cena + ", " + Liczba(stawka) +
                 ", 0.0, 0.0, getdate())");
      DodajRozPrtMag(wykazy, towId, PMId, 1, dokId, kolejnosc, 0, dzien);
    } else {
      // Reuse sets the status back to 1 and rewrites date, order in day and expiry. The lot's
      // number is kept, because nrPartii is written only on insert.
      B->ExecSQL("update PrtMag set" + CRLF + " Status = 1," + CRLF + " Data = " + DataSQL(data) + "," + CRLF +
                 " KolejnyWDniu = " + Liczba(kolejnyWDniu) + "," + CRLF + " DataWazn = " + DataLubNull(dataWazn) +
                 "," + CRLF + " Zmiana = getdate()" + CRLF + "where TowId = " + Liczba(towId) + CRLF +
                 "and   PMId = " + Liczba(PMId) + CRLF);
    }
  });
  return PMId;
}

// The new lot copies number, expiry and price from the source lot. Store, date, order in day and
// rate come from the arguments. No links or texts are copied. If the source row is absent, the
// insert-select adds nothing, yet a new PMId is still generated and returned.
int32_t KopiujPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId, int32_t magId, TDateTime data,
                     int32_t kolejnyWDniu, int16_t stawka) {
  THLVBazaDanych* B = Baza(wykazy);
  int32_t Nowy = -1;
  WTransakcji(B, [&] {
    Nowy = NowyPMId(B, towId);
    B->ExecSQL(NaglowekWstawieniaPrtMag + "select" + CRLF + " " + Liczba(towId) + ", " + Liczba(Nowy) + ", " +
               Liczba(magId) + ", 1," + CRLF + " " + DataSQL(data) + ", " + Liczba(kolejnyWDniu) + "," + CRLF +
               " NrPartii, DataWazn," + CRLF + " CenaZak, " + Liczba(stawka) + ", 0.0, 0.0, getdate()" + CRLF +
               "from PrtMag" + CRLF + "where TowId = " + Liczba(towId) + CRLF + "and   PMId = " + Liczba(pmId) +
               CRLF);
  });
  return Nowy;
}

namespace {

// The recount's statements for the lots that warunek (qualified with PrtMag.
// or not) selects.
std::vector<std::string> Przeliczenie(THLVRodzajBazyDanych rodzaj, const std::function<std::string(bool)>& Warunek,
                                      bool daneDostawy, bool dostarczono, bool status) {
  // MaZnacznik limits the delivery-data and Dostarczono updates to lots that have a Znaczenie 1
  // link.
  const std::string MaZnacznik =
      "and   exists (select top 1 DokId from RozPrtMag" + CRLF + "              where TowId = PrtMag.TowId" + CRLF +
      "              and   PMId = PrtMag.PMId" + CRLF + "              and   Znaczenie = 1)" + CRLF;
  std::vector<std::string> Zmiany;
  // Delivery data comes from the lot's lowest DokId among its Znaczenie 1 links: that document's
  // date part, order in day and number, its first DokKontr partner, and the position number of the
  // linked line. The condition is qualified because Dok is joined.
  if (daneDostawy)
    Zmiany.push_back(
        "update PrtMag set" + CRLF + " Data = " + CzescDatySQL(rodzaj, "Dok.Data") + "," + CRLF + " KolejnyWDniu = Dok.KolejnyWDniu," + CRLF +
        " NrDostawy = Dok.NrDok," + CRLF + " KontrId = (select top 1 KontrId from DokKontr" + CRLF +
        "            where DokId = Dok.DokId)," + CRLF +
        " NrPozycji = (select top 1 PD1.NrPozycji from PozDok PD1, RozPrtMag RPM1" + CRLF +
        "              where RPM1.TowId = PrtMag.TowId" + CRLF + "              and   RPM1.PMId = PrtMag.PMId" + CRLF +
        "              and   RPM1.Znaczenie = 1" + CRLF + "              and   RPM1.DokId = Dok.DokId" + CRLF +
        "              and   PD1.DokId = RPM1.DokId" + CRLF + "              and   PD1.Kolejnosc = RPM1.Kolejnosc)" +
        CRLF + "from Dok" + CRLF + Warunek(true) + "and   Dok.DokId = (select min(DokId) from RozPrtMag" + CRLF +
        "                   where TowId = PrtMag.TowId" + CRLF + "                   and   PMId = PrtMag.PMId" + CRLF +
        "                   and   Znaczenie = 1)" + CRLF + MaZnacznik);
  // Dostarczono sums the Znaczenie 0 and 2 quantities posted by documents that also carry the
  // lot's Znaczenie 1 link. A null quantity counts as 0, and a lot with none gets 0.
  if (dostarczono)
    Zmiany.push_back("update PrtMag set" + CRLF +
                     " Dostarczono = coalesce((select sum(coalesce(RPM1.IloscPrt, 0.0)) from RozPrtMag RPM1" + CRLF +
                     "                         where RPM1.TowId = PrtMag.TowId and RPM1.PMId = PrtMag.PMId" + CRLF +
                     "                         and   RPM1.Znaczenie in (0, 2)" + CRLF +
                     "                         and   exists (select * from RozPrtMag RPM2" + CRLF +
                     "                                       where RPM2.TowId = RPM1.TowId and RPM2.PMId = RPM1.PMId" +
                     CRLF + "                                       and   RPM2.Znaczenie = 1" + CRLF +
                     "                                       and   RPM2.DokId = RPM1.DokId)), 0.0)" + CRLF +
                     Warunek(false) + MaZnacznik);
  // A lot with no Znaczenie 0 or 2 link drops to status 0, and a lot at 0 that has one returns to
  // 1. Any other status is left alone by both statements.
  if (status) {
    Zmiany.push_back("update PrtMag set" + CRLF + " Status = 0" + CRLF + Warunek(false) + "and   Status <> 0" + CRLF +
                     "and   not exists (select * from RozPrtMag" + CRLF +
                     "                  where TowId = PrtMag.TowId and PMId = PrtMag.PMId" + CRLF +
                     "                  and   Znaczenie in (0, 2))" + CRLF);
    Zmiany.push_back("update PrtMag set" + CRLF + " Status = 1" + CRLF + Warunek(false) + "and   Status = 0" + CRLF +
                     "and   exists (select * from RozPrtMag" + CRLF +
                     "              where TowId = PrtMag.TowId and PMId = PrtMag.PMId" + CRLF +
                     "              and   Znaczenie in (0, 2))" + CRLF);
  }
  // Pozostalo is always recounted, last, as the sum of Znaczenie 0 quantities only. For example,
  // links 0:+10, 0:-3 and 2:+5 give Pozostalo 7. Zmiana is stamped at the same time.
  Zmiany.push_back(
      "update PrtMag set" + CRLF + " Pozostalo = coalesce((select sum(coalesce(IloscPrt, 0.0)) from RozPrtMag" + CRLF +
      "                       where TowId = PrtMag.TowId and PMId = PrtMag.PMId" + CRLF +
      "                       and   Znaczenie = 0), 0.0)," + CRLF + " Zmiana = getdate()" + CRLF + Warunek(false));
  return Zmiany;
}

}  // namespace

void PrzeliczPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId, bool daneDostawy, bool dostarczono,
                    bool status, TDateTime dzien) {
  // Day mode needs both ids negative and a date. It then recounts every lot with a Znaczenie -1
  // link whose Dzien is on or after that day. Otherwise the one lot given is recounted.
  const bool TrybDnia = towId < 0 && pmId < 0 && dzien >= 0.1;
  auto WarunekDnia = [&](bool) {
    return "where exists (select top 1 TowId, PMId from RozPrtMag" + CRLF +
           "              where TowId = PrtMag.TowId" + CRLF + "              and   PMId = PrtMag.PMId" + CRLF +
           "              and   Znaczenie = -1" + CRLF + "              and   Dzien is not null" + CRLF +
           "              and   Dzien >= " + DataSQL(dzien) + ")" + CRLF;
  };
  THLVBazaDanych* B = Baza(wykazy);
  const THLVRodzajBazyDanych Rodzaj = B->GetRodzajBazyDanych();
  // A save recounts its lots line by line: on PostgreSQL a lot's updates
  // then cost one round trip.
  const std::vector<std::string> Zmiany =
      TrybDnia ? Przeliczenie(Rodzaj, WarunekDnia, daneDostawy, dostarczono, status)
               : InstrukcjePrzeliczeniaPrtMag(Rodzaj, {{towId, pmId}}, daneDostawy, dostarczono, status);
  // All statements of one recount run in a single transaction.
  WTransakcji(B, [&] { WykonajRazem(B, Zmiany); });
}

std::vector<std::string> InstrukcjePrzeliczeniaPrtMag(THLVRodzajBazyDanych rodzaj,
                                                      const std::vector<std::pair<int32_t, int32_t>>& partie,
                                                      bool daneDostawy, bool dostarczono, bool status) {
  // An empty list gives no statements, so nothing runs.
  if (partie.empty()) return {};
  auto Warunek = [&](bool Kwalifikowany) {
    const std::string P = Kwalifikowany ? "PrtMag." : "";
    // One lot gives plain and-conditions. Several are joined with or: for example (5,1) and (5,2)
    // give where ((TowId = 5 and PMId = 1) or (TowId = 5 and PMId = 2)), each column prefixed with
    // PrtMag. when qualified.
    if (partie.size() == 1)
      return "where " + P + "TowId = " + Liczba(partie[0].first) + CRLF + "and   " + P + "PMId = " +
             Liczba(partie[0].second) + CRLF;
    std::string S = "where (";
    for (size_t I = 0; I < partie.size(); ++I)
      S += (I ? CRLF + "    or " : std::string()) + "(" + P + "TowId = " + Liczba(partie[I].first) + " and " + P +
           "PMId = " + Liczba(partie[I].second) + ")";
    return S + ")" + CRLF;
  };
  return Przeliczenie(rodzaj, Warunek, daneDostawy, dostarczono, status);
}

void WykonajRazem(THLVBazaDanych* baza, const std::vector<std::string>& instrukcje) {
  // On PostgreSQL, two or more statements go as one text separated by semicolons, which is one
  // round trip. Elsewhere, or for a single statement, each runs by itself. An empty list runs
  // nothing.
  if (baza->GetRodzajBazyDanych() == rbdPostgreSQL && instrukcje.size() > 1) {
    std::string Razem;
    for (const std::string& I : instrukcje) Razem += (Razem.empty() ? "" : ";" + CRLF) + I;
    baza->ExecSQL(Razem);
  } else {
    for (const std::string& I : instrukcje) baza->ExecSQL(I);
  }
}

std::vector<std::string> InstrukcjeWstawienia(THLVRodzajBazyDanych rodzaj, const std::string& naglowek,
                                              const std::vector<std::string>& wiersze) {
  // Rows are grouped 100 to a statement on PostgreSQL and one each elsewhere. For example, 250
  // rows give statements of 100, 100 and 50 tuples, and no rows give no statement. The header must
  // end just before "values".
  const size_t Naraz = rodzaj == rbdPostgreSQL ? 100 : 1;
  std::vector<std::string> Wynik;
  for (size_t I = 0; I < wiersze.size(); I += Naraz) {
    std::string S = naglowek + "values (" + wiersze[I] + ")";
    for (size_t J = I + 1; J < std::min(wiersze.size(), I + Naraz); ++J) S += ",\r\n (" + wiersze[J] + ")";
    Wynik.push_back(std::move(S));
  }
  return Wynik;
}

namespace {

// The four extra description types, in profile order 1 to 4.
const int16_t TypyOpisow[4] = {101, 102, 103, 104};
// The four original-data types. NazwyPierwotne gives their select aliases in the same order.
const int16_t TypyPierwotne[4] = {1101, 1102, 1103, 1104};
const char* const NazwyPierwotne[4] = {"OrygData", "OrygNrDostawy", "OrygNrPozycji", "OrygDostarczono"};

// A null field reads as "", and the text is trimmed.
std::string TekstPola(TMField* pole) { return Trim(AsStringOr(pole, "")); }

// The descriptive data of one lot row as KopiujOpisPrtMag reads it.
struct TOpisPartii {
  std::string NrPartii;
  // Kept apart from DataWazn because CzescDaty turns null into 0, and the comparison must tell a
  // null expiry from one that was read.
  bool DataWaznNull = true;
  TDateTime DataWazn = 0;
  std::string Opisy[4];
  std::string Pierwotne[4];  // OrygData .. OrygDostarczono, from the fallbacks for the source
};

}  // namespace

// Copies the chosen descriptive data from the source lot to the target and writes only when
// something differs. Any negative id does nothing. The write goes through THLVPrtMag, so the
// number is checked, the texts are diffed and the lot is recounted. When source and target are the
// same lot, both sides read the same row and nothing is written.
void KopiujOpisPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId, int32_t zrodloTowId, int32_t zrodloPMId,
                      bool nrPartii, bool dataWazn, bool dodOpisy, bool danePierwotne) {
  if (towId < 0 || pmId < 0 || zrodloTowId < 0 || zrodloPMId < 0) return;
  const bool TaSama = towId == zrodloTowId && pmId == zrodloPMId;
  std::string Sql = "select" + CRLF;
  if (nrPartii) Sql += " NrPartii," + CRLF;
  if (dataWazn) Sql += " DataWazn," + CRLF;
  // Adds one column per type holding the first stored text of that type, under the alias that
  // Alias gives for its position.
  auto Teksty = [&](const int16_t (&Typy)[4], auto Alias) {
    for (int K = 0; K < 4; ++K)
      Sql += "(select top 1 Tekst from SzczegPrtMag where TowId = PrtMag.TowId and PMId = PrtMag.PMId and TypDanych = " +
             Liczba(Typy[K]) + ") as " + Alias(K) + "," + CRLF;
  };
  if (dodOpisy) Teksty(TypyOpisow, [](int K) { return "DodOpisPartii" + Liczba(K + 1); });
  if (danePierwotne) {
    Sql += " Data, KolejnyWDniu, NrDostawy, KontrId, NrPozycji, Dostarczono," + CRLF;
    Teksty(TypyPierwotne, [](int K) { return std::string(NazwyPierwotne[K]); });
  }
  // TowId and PMId close the list, so every column added before them ends with a comma. The two
  // ids tell the source row from the target row.
  Sql += " TowId, PMId" + CRLF + "from PrtMag" + CRLF + "where ((TowId = " + Liczba(towId) +
         " and PMId = " + Liczba(pmId) + ")";
  if (TaSama)
    Sql += ")" + CRLF;
  else
    Sql += " or" + CRLF + "       (TowId = " + Liczba(zrodloTowId) + " and PMId = " + Liczba(zrodloPMId) + "))" + CRLF;

  THLVBazaDanych* B = Baza(wykazy);
  WTransakcji(B, [&] {
    TOpisPartii Zrodlo, Cel;
    bool JestZrodlo = false, JestCel = false;
    {
      TZapytanieSlownika Q(B, false);
      Q.Otworz(Sql);
      for (; !Q.Koniec(); Q.Dalej()) {
        const int32_t T = Q.Pole("TowId")->GetAsInteger(), P = Q.Pole("PMId")->GetAsInteger();
        const bool ToZrodlo = T == zrodloTowId && P == zrodloPMId;
        const bool ToCel = T == towId && P == pmId;
        TOpisPartii O;
        if (nrPartii) O.NrPartii = TekstPola(Q.Pole("NrPartii"));
        if (dataWazn) {
          O.DataWaznNull = Q.Pole("DataWazn")->GetIsNull();
          O.DataWazn = CzescDaty(Q.Pole("DataWazn"));
        }
        if (dodOpisy)
          for (int K = 0; K < 4; ++K) O.Opisy[K] = TekstPola(Q.Pole("DodOpisPartii" + Liczba(K + 1)));
        if (danePierwotne) {
          for (int K = 0; K < 4; ++K) O.Pierwotne[K] = TekstPola(Q.Pole(NazwyPierwotne[K]));
          // Only the source falls back on its own delivery fields. The target's original texts are
          // compared exactly as stored.
          if (ToZrodlo) {
            // The first delivery is the lot's own when it is no copy.
            TMField* F = Q.Pole("Data");
            if (O.Pierwotne[0].empty() && !F->GetIsNull())
              O.Pierwotne[0] = TdtTools(F->GetAsDateTime()).ToString(fmtDateTimeCompressed).substr(0, 8);
            F = Q.Pole("NrDostawy");
            if (O.Pierwotne[1].empty() && !F->GetIsNull()) O.Pierwotne[1] = Trim(F->GetAsString());
            F = Q.Pole("NrPozycji");
            if (O.Pierwotne[2].empty() && !F->GetIsNull()) O.Pierwotne[2] = Liczba(F->GetAsInteger());
            F = Q.Pole("Dostarczono");
            if (O.Pierwotne[3].empty() && !F->GetIsNull()) O.Pierwotne[3] = IloscNaTekstEDI(F->GetAsExtended());
          }
        }
        if (ToZrodlo) {
          Zrodlo = O;
          JestZrodlo = true;
        }
        if (ToCel) {
          Cel = O;
          JestCel = true;
        }
      }
    }
    // If either lot is missing, nothing is copied.
    if (!JestZrodlo || !JestCel) return;
    bool KopiujNr = nrPartii && Zrodlo.NrPartii != Cel.NrPartii;
    bool KopiujDate = false;
    if (dataWazn) {
      // A source without expiry matches only a null target. Otherwise both must fall on the same
      // day. A source without expiry copies 0, which ZapiszZmiany writes as null.
      const bool Rowne = Zrodlo.DataWazn < 0.1 ? Cel.DataWaznNull
                                                : !Cel.DataWaznNull && TdtTools(Zrodlo.DataWazn).DateCompare(Cel.DataWazn) == 0;
      KopiujDate = !Rowne;
    }
    bool KopiujOpisy = false, KopiujPierwotne = false;
    for (int K = 0; K < 4; ++K) {
      if (dodOpisy && Zrodlo.Opisy[K] != Cel.Opisy[K]) KopiujOpisy = true;
      if (danePierwotne && Zrodlo.Pierwotne[K] != Cel.Pierwotne[K]) KopiujPierwotne = true;
    }
    if (!KopiujNr && !KopiujDate && !KopiujOpisy && !KopiujPierwotne) return;
    // The target is read fresh, so only the fields marked for copying change before the save.
    THLVPrtMag Partia(wykazy, towId, pmId);
    Partia.Wczytaj(towId, pmId);
    if (KopiujNr) Partia.NrPartii = Zrodlo.NrPartii;
    if (KopiujDate) Partia.DataWazn = Zrodlo.DataWazn;
    if (KopiujOpisy)
      for (int K = 0; K < 4; ++K) Partia.UstawSzczegol(TypyOpisow[K], Zrodlo.Opisy[K]);
    if (KopiujPierwotne)
      for (int K = 0; K < 4; ++K) Partia.UstawSzczegol(TypyPierwotne[K], Zrodlo.Pierwotne[K]);
    Partia.ZapiszZmiany();
  });
}

// ================================================================ profiles

void UstawDomyslnyProfilPrtMag(THLVProfilPrtMag& profil) {
  // Every setting goes back to its default-constructed value, but the name is kept.
  const std::string Nazwa = profil.Nazwa;
  profil = THLVProfilPrtMag();
  profil.Nazwa = Nazwa;
}

TMCfgParam* ParametrProfiluPrtMag(TMConfig* konfig, int indeks, const std::string& klucz, bool utworz) {
  // The parameter name is "A", the index padded with zeros, "_" and the trimmed key: index 3 with
  // key Nazwa gives A03_Nazwa. With utworz, a missing parameter is added with an empty value.
  std::string Nazwa(1, 'A');
  Nazwa += TxTools(Liczba(indeks)).PadLeft('0', 2, 2) + "_" + Trim(klucz);
  TMCfgParam* P = konfig->FindParam(Nazwa);
  if (!P && utworz) {
    P = konfig->Params()->Add();
    P->SetName(Nazwa);
    P->SetValue("");
  }
  return P;
}

// Returns false, changing nothing, when the profile has no Nazwa parameter. Each setting changes
// only when its parameter exists, so anything not stored keeps the value the profile already held.
bool OdczytajProfilPrtMag(THLVProfilPrtMag& profil, TMConfig* konfig, int indeks) {
  auto Par = [&](const char* Klucz) { return ParametrProfiluPrtMag(konfig, indeks, Klucz, false); };
  TMCfgParam* P = Par("Nazwa");
  if (!P) return false;
  profil.Nazwa = Trim(P->GetAsString());
  // DostawaAutoNowaPartia is read only when PartieWOkresieOtwartym is absent.
  if ((P = Par("PartieWOkresieOtwartym")) || (P = Par("DostawaAutoNowaPartia")))
    profil.PartieWOkresieOtwartym = P->GetAsInteger() != 0;
  if ((P = Par("FormatkaNowejPartii"))) profil.FormatkaNowejPartii = P->GetAsInteger() != 0;
  if ((P = Par("UnikalnyNrPartii"))) {
    const int32_t V = P->GetAsInteger();
    // Values outside 0 to 2 are ignored.
    if (V >= 0 && V <= 2) profil.UnikalnyNrPartii = static_cast<uint8_t>(V);
  }
  std::string* Opisy[4] = {&profil.DodOpisPartii1, &profil.DodOpisPartii2, &profil.DodOpisPartii3,
                           &profil.DodOpisPartii4};
  for (int K = 0; K < 4; ++K)
    if ((P = Par(("DodOpisPartii" + Liczba(K + 1)).c_str()))) *Opisy[K] = Trim(P->GetAsString());
  TMCfgParam* Reczne = Par("ReczneRozliczanie");
  // ReczneRozliczanie stands in for both lot-choice settings when their own keys are absent. For
  // the outgoing documents, any nonzero value maps to 1.
  if ((P = Par("WyborPartiiNaKorekcieDostawy")) || (P = Reczne))
    profil.WyborPartiiNaKorekcieDostawy = P->GetAsInteger() != 0;
  // 0 and 2 keep their value and any other value becomes 1: for example, 5 gives 1.
  auto Wybor = [](int32_t V) -> uint8_t { return V == 0 ? 0 : V == 2 ? 2 : 1; };
  if ((P = Par("WyborPartiiNaDokRozchodowym")))
    profil.WyborPartiiNaDokRozchodowym = Wybor(P->GetAsInteger());
  else if (Reczne)
    profil.WyborPartiiNaDokRozchodowym = Reczne->GetAsInteger() != 0 ? 1 : 0;
  if ((P = Par("WyborPartiiNaParagonieDF")))
    profil.WyborPartiiNaParagonieDF = Wybor(P->GetAsInteger());
  else
    profil.WyborPartiiNaParagonieDF = profil.WyborPartiiNaDokRozchodowym;
  return true;
}

void WyczyscProfilePrtMag(THLVProfilePrtMag& lista) {
  while (!lista.empty()) lista.pop_back();
}

void ZwolnijProfilePrtMag(std::unique_ptr<THLVProfilePrtMag>& lista) { lista.reset(); }

// Entry 0 is the default profile. Stored profiles 0 to 99 are read in order and the scan stops at
// the first index without a Nazwa. A gap ends the list: with profile 5 missing, 6 and later are
// not read, and with profile 0 missing, no stored profile is read. Returns the count, at least 1.
int WypelnijProfilePrtMag(THLVProfilePrtMag& lista, TDmHLVWDWykazy* wykazy) {
  WyczyscProfilePrtMag(lista);
  auto Domyslny = std::make_unique<THLVProfilPrtMag>();
  Domyslny->Nazwa = "Domyślny";
  lista.push_back(std::move(Domyslny));
  auto Konfig = std::make_unique<TMConfig>();
  Baza(wykazy)->WczytajKonfiguracje(Konfig.get(), "ProfilePrtMag");
  for (int I = 0; I <= 99; ++I) {
    if (I < static_cast<int>(lista.size())) {
      // Only a stored profile 0 replaces the default one, name included.
      THLVProfilPrtMag Odczytany = *lista[I];
      if (!OdczytajProfilPrtMag(Odczytany, Konfig.get(), I)) break;
      *lista[I] = Odczytany;
      continue;
    }
    auto Nowy = std::make_unique<THLVProfilPrtMag>();
    if (!OdczytajProfilPrtMag(*Nowy, Konfig.get(), I)) break;
    lista.push_back(std::move(Nowy));
  }
  return static_cast<int>(lista.size());
}

std::unique_ptr<THLVProfilePrtMag> WczytajProfilePrtMag(TDmHLVWDWykazy* wykazy) {
  // Returns null when CzyUpgrade117 is false. Callers take null as no profiles, as
  // PobierzLubDodajTowar does.
  if (!wykazy->CzyUpgrade117()) return nullptr;
  auto Lista = std::make_unique<THLVProfilePrtMag>();
  WypelnijProfilePrtMag(*Lista, wykazy);
  return Lista;
}

THLVProfilPrtMag* ProfilPrtMagWgIndeksu(THLVProfilePrtMag& lista, int indeks) {
  if (indeks < 0 || indeks >= static_cast<int>(lista.size())) return nullptr;
  return lista[indeks].get();
}

// Never returns null: an empty list first gets the default profile, and an index out of range
// falls back to entry 0. For example, index 7 with three profiles gives profile 0.
THLVProfilPrtMag* PobierzProfilPrtMag(THLVProfilePrtMag& lista, int indeks) {
  if (lista.empty()) {
    auto Domyslny = std::make_unique<THLVProfilPrtMag>();
    Domyslny->Nazwa = "Domyślny";
    lista.push_back(std::move(Domyslny));
  }
  if (THLVProfilPrtMag* P = ProfilPrtMagWgIndeksu(lista, indeks)) return P;
  return lista[0].get();
}

// ================================================================ last settled day

TDateTime PobierzOstatniDzienRozliczony(TDmHLVWDWykazy* wykazy) {
  TZapytanieSlownika Q(Baza(wykazy), true);
  Q.Otworz("select max(Dzien) as MaxDzienRozl" + CRLF + "from DzienRozl" + CRLF + "where Status <> 0" + CRLF);
  if (Q.Koniec() || Q.Pole("MaxDzienRozl")->GetIsNull()) return 0;
  return Q.Pole("MaxDzienRozl")->GetAsDateTime();
}

// Recursive binary search over a list sorted by Klucz1 and then Klucz2. On a miss, pozycja is the
// insertion point. With tylkoPierwszy, any Klucz1 match returns, not necessarily the first in the
// list. For example, over (1,1), (2,5), (2,7), (3,0), a search for (2,7) visits index 1 and then
// finds it at 2.
bool SzukajParyBinarnie(const std::vector<THLVIloscPary>& lista, int32_t klucz1, int32_t klucz2, int& pozycja,
                        int niski, int wysoki, bool tylkoPierwszy) {
  if (niski > wysoki) {
    pozycja = niski;
    return false;
  }
  const int Srodek = (niski + wysoki) / 2;
  pozycja = Srodek;
  const THLVIloscPary& E = lista[Srodek];
  if (klucz1 < E.Klucz1) return SzukajParyBinarnie(lista, klucz1, klucz2, pozycja, niski, Srodek - 1, tylkoPierwszy);
  if (klucz1 > E.Klucz1) return SzukajParyBinarnie(lista, klucz1, klucz2, pozycja, Srodek + 1, wysoki, tylkoPierwszy);
  if (tylkoPierwszy) return true;
  if (klucz2 < E.Klucz2) return SzukajParyBinarnie(lista, klucz1, klucz2, pozycja, niski, Srodek - 1, tylkoPierwszy);
  if (klucz2 > E.Klucz2) return SzukajParyBinarnie(lista, klucz1, klucz2, pozycja, Srodek + 1, wysoki, tylkoPierwszy);
  return true;
}

const THLVIloscPary* ZnajdzPare(const std::vector<THLVIloscPary>& lista, int32_t klucz1, int32_t klucz2) {
  int Pozycja = 0;
  // An empty list starts with wysoki -1 and finds nothing.
  if (!SzukajParyBinarnie(lista, klucz1, klucz2, Pozycja, 0, static_cast<int>(lista.size()) - 1, false))
    return nullptr;
  return &lista[Pozycja];
}

// A null table or a missing pair both give 0.
long double PobierzIloscDlaPary(const THLVTabelaIlosciPar* tabela, int32_t klucz1, int32_t klucz2) {
  if (!tabela) return 0;
  const THLVIloscPary* P = ZnajdzPare(tabela->Lista, klucz1, klucz2);
  return P ? P->Ilosc : 0;
}

// ================================================================ line lot breakdowns

THLVListaSzczegolow* THLVDaneNowejPrtMag::PobierzSzczegoly(bool utworz) {
  // Without utworz, a breakdown that has no texts gets null.
  if (!Szczegoly && utworz) Szczegoly = std::make_unique<THLVListaSzczegolow>();
  return Szczegoly.get();
}

// The lot is read once and cached: the base lot, or a replica when SklepId is set. Wczytaj throws
// when the row is missing.
THLVPrtMag* THLVRozPrtMagJednejPoz::PobierzPrtMag() {
  if (FPrtMag) return FPrtMag.get();
  FPrtMag = std::make_unique<THLVPrtMag>(Wykazy, TowId, PMId);
  if (SklepId < 0)
    FPrtMag->Wczytaj(TowId, PMId);
  else
    FPrtMag->WczytajReplike(SklepId, TowId, PMId);
  return FPrtMag.get();
}

// Returns the index of the new entry, which is the last one.
int DodajRozbiciePozycji(THLVRozbiciaPozycji& lista, TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId) {
  lista.push_back(std::make_unique<THLVRozPrtMagJednejPoz>(wykazy, towId, pmId));
  return static_cast<int>(lista.size()) - 1;
}

int DodajRozbicieRepliki(THLVRozbiciaPozycji& lista, TDmHLVWDWykazy* wykazy, int32_t sklepId, int32_t towId,
                         int32_t pmId) {
  // SklepId must be set, as here, before the first PobierzPrtMag, which reads the replica only if
  // SklepId is set by then.
  const int Indeks = DodajRozbiciePozycji(lista, wykazy, towId, pmId);
  lista[Indeks]->SklepId = sklepId;
  return Indeks;
}

THLVRozPrtMagJednejPoz* PobierzRozbiciePozycji(THLVRozbiciaPozycji& lista, int indeks) {
  if (indeks < 0 || indeks >= static_cast<int>(lista.size())) return nullptr;
  return lista[indeks].get();
}

void UsunRozbiciePozycji(THLVRozbiciaPozycji& lista, int indeks) {
  // An index out of range is ignored. The entry is moved out first, so it is destroyed only after
  // the list has closed the gap.
  if (indeks < 0 || indeks >= static_cast<int>(lista.size())) return;
  std::unique_ptr<THLVRozPrtMagJednejPoz> Wpis = std::move(lista[indeks]);
  lista.erase(lista.begin() + indeks);
}

void WyczyscRozbiciaPozycji(THLVRozbiciaPozycji& lista) {
  while (!lista.empty()) UsunRozbiciePozycji(lista, static_cast<int>(lista.size()) - 1);
}

// Fits the line's lot breakdowns to ilosc and leaves in ilosc what they do not cover. Classes 1
// and 2 leave everything untouched, and only classes 3 and 4 may top up. The sign comes from the
// starting quantity at 3 places. For example, ilosc 10 with entries 4, 5, 3 leaves 6, then 1, then
// cuts 3 to 1 with ilosc at 0, and any further entry is removed.
void DopasujRozbiciaDoIlosci(THLVRozbiciaPozycji& lista, long double& ilosc, bool uzupelnij, uint8_t klasa) {
  if (klasa == 1 || klasa == 2) return;
  if (klasa != 3 && klasa != 4) uzupelnij = false;
  const int Znak = PorownajLiczby(3, ilosc, 0);
  for (int I = 0; I < static_cast<int>(lista.size());) {
    THLVRozPrtMagJednejPoz& W = *lista[I];
    // The exact tests look at the stored value, not at 3 places.
    if (W.IloscPrt == 0 || Znak == 0 || (Znak == 1 && W.IloscPrt < 0) || (Znak == -1 && W.IloscPrt > 0) ||
        ilosc == 0) {
      UsunRozbiciePozycji(lista, I);
      continue;
    }
    const int Porownanie = PorownajLiczby(3, W.IloscPrt, ilosc);
    if ((Znak == 1 && Porownanie == 1) || (Znak == -1 && Porownanie == -1)) {
      W.IloscPrt = ilosc;
      ilosc = 0;
    } else {
      ilosc = TxfTools(ilosc - W.IloscPrt).Round(3);
    }
    ++I;
  }
  // Only a positive remainder tops up the last entry. For example, entries 4 and 5 with ilosc 12
  // leave 3, so the last entry becomes 8.
  if (Znak == 1 && ilosc > 0 && uzupelnij && !lista.empty()) {
    THLVRozPrtMagJednejPoz& Ostatni = *lista.back();
    Ostatni.IloscPrt = TxfTools(Ostatni.IloscPrt + ilosc).Round(3);
    ilosc = 0;
  }
}

// ================================================================ stock-taking states

void DaneTowaruDlaPartii(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t& obslugaPartii, int32_t& termWazn,
                         long double& cenaEw) {
  // The fields are read under the buffer's lock on the goods, which ends at the closing brace. A
  // missing ObslugaPartii column reads as 0.
  THLVBuforTowarow* Bufor = wykazy->BuforTowarow;
  {
    THLVBlokadaBufora Blokada = Bufor->ZablokujNaTowarze(towId);
    TMUpdatableQuery* T = Bufor->Towary();
    TMField* F = T->FindField("ObslugaPartii");
    obslugaPartii = F ? AsIntegerOr(F, 0) : 0;
    F = T->FieldByName("TermWazn");
    termWazn = AsIntegerOr(F, 0);
    cenaEw = CenaZPola(T->FieldByName("CenaEw"));
  }
}

THLVStanRemPozycja* THLVStanRemPartia::Pozycja(int indeks) {
  return indeks < 0 || indeks >= LiczbaPozycji() ? nullptr : FPozycje[indeks].get();
}

THLVStanRemPozycja* THLVStanRemPartia::ZnajdzPozycje(int32_t kolejnosc) {
  for (auto& P : FPozycje)
    if (P->Kolejnosc == kolejnosc) return P.get();
  return nullptr;
}

// Nothing checks for an existing line, so callers search with ZnajdzPozycje first.
THLVStanRemPozycja* THLVStanRemPartia::DodajPozycje(int32_t kolejnosc) {
  FPozycje.push_back(std::make_unique<THLVStanRemPozycja>());
  FPozycje.back()->Kolejnosc = kolejnosc;
  return FPozycje.back().get();
}

THLVStanRemPartia* THLVStanRemTowar::Partia(int indeks) {
  return indeks < 0 || indeks >= LiczbaPartii() ? nullptr : FPartie[indeks].get();
}

THLVStanRemPartia* THLVStanRemTowar::ZnajdzPartie(int32_t pmId) {
  for (auto& P : FPartie)
    if (P->PMId == pmId) return P.get();
  return nullptr;
}

// Keeps the lots newest first: by date, then order in day, then higher PMId. A new lot goes before
// the first existing one that is older. A negative pmId goes before every peer with the same date
// and order. For example, same-day PMIds 9 and 4 with a new 6 give 9, 6, 4.
THLVStanRemPartia* THLVStanRemTowar::DodajPartie(int32_t kolejnyWDniu, int32_t pmId, TDateTime data, int16_t stawka,
                                                 long double cenaZak) {
  auto Starsza = [&](const THLVStanRemPartia& S) {
    if (data != S.Data) return S.Data < data;
    if (kolejnyWDniu != S.KolejnyWDniu) return S.KolejnyWDniu < kolejnyWDniu;
    return pmId < 0 || pmId > S.PMId;
  };
  auto I = FPartie.begin();
  while (I != FPartie.end() && !Starsza(**I)) ++I;
  return FPartie.insert(I, std::make_unique<THLVStanRemPartia>(kolejnyWDniu, pmId, data, stawka, cenaZak))->get();
}

void THLVStanRemTowar::UsunPartie(int indeks) {
  if (indeks >= 0 && indeks < LiczbaPartii()) FPartie.erase(FPartie.begin() + indeks);
}

void THLVStanRemTowar::ZerujIlosci(bool przed, bool po, bool wykorzystanie) {
  for (auto& P : FPartie)
    for (int I = 0; I < P->LiczbaPozycji(); ++I) {
      THLVStanRemPozycja* S = P->Pozycja(I);
      if (przed) S->IloscPrzed = 0;
      if (po) S->IloscPo = 0;
      if (wykorzystanie) S->Wykorzystana = false;
    }
}

// FTowary is sorted by ascending TowId. On a miss, pozycja is the insertion point.
bool THLVStanyRemanentu::SzukajTowaruBinarnie(int32_t towId, int& pozycja, int wysoki, int niski) {
  while (niski <= wysoki) {
    const int Srodek = (wysoki + niski) / 2;
    const int32_t T = FTowary[Srodek]->TowId;
    if (towId == T) {
      pozycja = Srodek;
      return true;
    }
    if (towId < T)
      wysoki = Srodek - 1;
    else
      niski = Srodek + 1;
  }
  pozycja = niski;
  return false;
}

THLVStanRemTowar* THLVStanyRemanentu::Towar(int indeks) {
  return indeks < 0 || indeks >= LiczbaTowarow() ? nullptr : FTowary[indeks].get();
}

THLVStanRemTowar* THLVStanyRemanentu::ZnajdzTowar(int32_t towId) {
  int Poz = 0;
  return SzukajTowaruBinarnie(towId, Poz, LiczbaTowarow() - 1, 0) ? FTowary[Poz].get() : nullptr;
}

// A goods item not held yet is added even when untracked, so the lookup is not repeated. It is
// tracked when WszystkieTowary is set, or when the profile picked by its ObslugaPartii value has
// PartieWOkresieOtwartym. The profiles are loaded once and cached even when null, and null means
// untracked. Insertion at the search point keeps the order.
THLVStanRemTowar* THLVStanyRemanentu::PobierzLubDodajTowar(int32_t towId, bool& dodany) {
  dodany = false;
  int Poz = 0;
  if (SzukajTowaruBinarnie(towId, Poz, LiczbaTowarow() - 1, 0)) return FTowary[Poz].get();
  bool Sledzony = WszystkieTowary;
  if (!Sledzony) {
    if (!FProfileWczytane) {
      FProfile = WczytajProfilePrtMag(Wykazy);
      FProfileWczytane = true;
    }
    if (FProfile) {
      int32_t Obsluga = 0, TermWazn = 0;
      long double CenaEw = 0;
      DaneTowaruDlaPartii(Wykazy, towId, Obsluga, TermWazn, CenaEw);
      Sledzony = PobierzProfilPrtMag(*FProfile, Obsluga)->PartieWOkresieOtwartym;
    }
  }
  dodany = true;
  if (Poz > LiczbaTowarow()) Poz = LiczbaTowarow();
  return FTowary.insert(FTowary.begin() + Poz, std::make_unique<THLVStanRemTowar>(towId, Sledzony))->get();
}

void THLVStanyRemanentu::ZerujIlosci(bool przed, bool po, bool wykorzystanie, TQelSetOfIntegers* towary) {
  // Nothing happens when every flag is false or the given set is empty. A null set means every
  // goods item.
  if ((!przed && !po && !wykorzystanie) || (towary && towary->GetIsEmpty())) return;
  for (auto& T : FTowary)
    if (!towary || towary->Contains(T->TowId)) T->ZerujIlosci(przed, po, wykorzystanie);
}

void THLVStanyRemanentu::WczytajStanyDokumentu(int32_t dokId, bool przed, bool po) {
  if (dokId < 0) return;
  // Before counts are Znaczenie 3 and after counts Znaczenie 4.
  if (przed) WczytajStany(dokId, 3);
  if (po) WczytajStany(dokId, 4);
}

void THLVStanyRemanentu::WczytajStany(int32_t dokId, int znaczenie) {
  // Only the side being read is zeroed, and the used flags stay, so rereading replaces that side
  // instead of adding to it.
  ZerujIlosci(znaczenie == 3, znaczenie == 4, false, nullptr);
  const std::string Linia = " from PozDok where DokId = RPM.DokId and Kolejnosc = RPM.Kolejnosc) as ";
  TZapytanieSlownika Q(Baza(Wykazy), true);
  Q.Otworz(LinieSQL({"select RPM.TowId, RPM.PMId, RPM.Kolejnosc, RPM.IloscPrt, PM.Data, PM.KolejnyWDniu, PM.Stawka, "
                     "PM.CenaZak,",
                     " (select " + Top1(Wykazy) + "TypTowaru" + Linia + "TypTowaru,",
                     " (select " + Top1(Wykazy) + "Stawka" + Linia + "StawkaWPoz",
                     "from RozPrtMag RPM, PrtMag PM", "where RPM.DokId = " + Liczba(dokId),
                     "and   RPM.Znaczenie = " + Liczba(znaczenie), "and   PM.TowId = RPM.TowId",
                     "and   PM.PMId = RPM.PMId", "order by RPM.DokId, RPM.Kolejnosc, RPM.Znaczenie, RPM.PMId"}));
  for (; !Q.Koniec(); Q.Dalej()) {
    const int32_t TowId = Q.Pole("TowId")->GetAsInteger(), PMId = Q.Pole("PMId")->GetAsInteger();
    TMField* Typ = Q.Pole("TypTowaru");
    const int32_t TypTowaru = AsIntegerOr(Typ, -1);
    // Lines are skipped when they have negative ids or a goods type other than 0 or 1. They are
    // also skipped when the quantity is zero, when the line has no rate, or when the lot's rate
    // differs from the line's.
    if (TowId < 0 || PMId < 0 || (TypTowaru != 0 && TypTowaru != 1)) continue;
    long double Ilosc = IloscZPola(Q.Pole("IloscPrt"), true);
    // A negative after-count counts as 0 and is then skipped as zero.
    if (znaczenie == 4 && Ilosc < 0) Ilosc = 0;
    const int16_t Stawka = StawkaVatZPola(Q.Pole("Stawka"));
    if (Ilosc == 0 || Q.Pole("StawkaWPoz")->GetIsNull() || Stawka != StawkaVatZPola(Q.Pole("StawkaWPoz"))) continue;
    bool Dodany = false;
    THLVStanRemTowar* T = PobierzLubDodajTowar(TowId, Dodany);
    if (!T->Sledzony) continue;
    THLVStanRemPartia* P = T->ZnajdzPartie(PMId);
    if (!P)
      P = T->DodajPartie(AsIntegerOr(Q.Pole("KolejnyWDniu"), -1), PMId, CzescDaty(Q.Pole("Data")), Stawka,
                         CenaZPola(Q.Pole("CenaZak")));
    THLVStanRemPozycja* S = P->ZnajdzPozycje(Q.Pole("Kolejnosc")->GetAsInteger());
    if (!S) S = P->DodajPozycje(Q.Pole("Kolejnosc")->GetAsInteger());
    long double& Cel = znaczenie == 3 ? S->IloscPrzed : S->IloscPo;
    // Rows of the same goods, lot and line add up, rounded to 3 places.
    Cel = TxfTools(Cel + Ilosc).Round(3);
  }
}

// Marks the state used even when the difference is zero. Returns the after minus before count, and
// false when there is no state or the difference is zero.
bool THLVStanyRemanentu::PobierzRozniceDlaPartii(int32_t towId, int32_t pmId, int32_t kolejnosc, long double& ilosc) {
  ilosc = 0;
  THLVStanRemTowar* T = ZnajdzTowar(towId);
  THLVStanRemPartia* P = T ? T->ZnajdzPartie(pmId) : nullptr;
  THLVStanRemPozycja* S = P ? P->ZnajdzPozycje(kolejnosc) : nullptr;
  if (!S) return false;
  S->Wykorzystana = true;
  ilosc = TxfTools(S->IloscPo - S->IloscPrzed).Round(3);
  return ilosc != 0;
}

// Walks the goods' lots newest first, skipping lots without PMId and states already used. Every
// state visited is marked used, zero differences included. pmId holds the last lot looked at even
// when the result is false.
bool THLVStanyRemanentu::PobierzNastepnaRoznice(int32_t towId, int32_t& pmId, int32_t kolejnosc, long double& ilosc) {
  ilosc = 0;
  THLVStanRemTowar* T = ZnajdzTowar(towId);
  if (!T) return false;
  for (int I = 0; I < T->LiczbaPartii(); ++I) {
    THLVStanRemPartia* P = T->Partia(I);
    pmId = P->PMId;
    if (pmId < 0) continue;
    THLVStanRemPozycja* S = P->ZnajdzPozycje(kolejnosc);
    if (!S || S->Wykorzystana) continue;
    S->Wykorzystana = true;
    ilosc = TxfTools(S->IloscPo - S->IloscPrzed).Round(3);
    if (ilosc != 0) return true;
  }
  return false;
}

// Finds the price of the goods' latest lot with nonzero status at or before the given date and
// order in day, or with pozniej the earliest one after them. For example, date D with order 3
// takes Data < D, or Data = D with order up to 3, newest first. A negative order compares dates
// only. Returns false and leaves cenaZak as it was when no lot qualifies.
bool THLVStanyRemanentu::PobierzCeneZakupu(long double& cenaZak, TKMQuery* zapytanie, int32_t towId, TDateTime data,
                                           int32_t kolejnyWDniu, bool pozniej) {
  const std::string D = DataSQL(data);
  std::string Sql = "select " + Top1(Wykazy) + "CenaZak" + CRLF + "from PrtMag" + CRLF + "where TowId = " + Liczba(towId) + CRLF +
                    "and   Status <> 0" + CRLF;
  if (!pozniej)
    Sql += (kolejnyWDniu >= 0 ? "and   (Data < " + D + " or" + CRLF + "       (Data = " + D +
                                    " and KolejnyWDniu <= " + Liczba(kolejnyWDniu) + "))"
                              : "and   Data <= " + D) +
           CRLF + "order by Data desc, KolejnyWDniu desc";
  else
    Sql += (kolejnyWDniu >= 0 ? "and   (Data > " + D + " or" + CRLF + "       (Data = " + D +
                                    " and KolejnyWDniu > " + Liczba(kolejnyWDniu) + "))"
                              : "and   Data > " + D) +
           CRLF + "order by Data asc, KolejnyWDniu asc";
  zapytanie->Close();
  Baza(Wykazy)->PowiazQuery(zapytanie);
  UstawTekstSQL(zapytanie, Sql);
  bool Jest = false;
  {
    // The query is closed on every way out, throwing Open included.
    auto Sprzatanie = ScopeExit([&] { zapytanie->Close(); });
    zapytanie->Open();
    zapytanie->First();
    if (!zapytanie->Eof()) {
      cenaZak = CenaZPola(zapytanie->FieldByName("CenaZak"));
      Jest = true;
    }
  }
  return Jest;
}

// Merges, into the first lot in list order, the lots without PMId of this rate whose price is
// unknown with no date, or equal to cenaZak at 4 places. That first lot takes pmId. The others'
// line counts are added to it, or appended as states to insert (StanZapisu 2), and the merged lots
// are removed.
void THLVStanRemTowar::ScalPartieBezNumeru(int16_t stawka, int32_t pmId, long double cenaZak) {
  THLVStanRemPartia* Pierwsza = nullptr;
  for (size_t I = 0; I < FPartie.size();) {
    THLVStanRemPartia& P = *FPartie[I];
    const bool Liczy = P.PMId < 0 && P.Stawka == stawka &&
                       ((!P.CenaZnana && P.Data < 0.1) || PorownajLiczby(4, P.CenaZak, cenaZak) == 0);
    if (!Liczy) {
      ++I;
      continue;
    }
    if (!Pierwsza) {
      Pierwsza = &P;
      P.UstawPMId(pmId);
      ++I;
      continue;
    }
    for (int K = 0; K < P.LiczbaPozycji(); ++K) {
      const THLVStanRemPozycja& Z = *P.Pozycja(K);
      THLVStanRemPozycja* Cel = Pierwsza->ZnajdzPozycje(Z.Kolejnosc);
      if (Cel) {
        Cel->IloscPrzed = TxfTools(Cel->IloscPrzed + Z.IloscPrzed).Round(3);
        Cel->IloscPo = TxfTools(Cel->IloscPo + Z.IloscPo).Round(3);
      } else {
        Cel = Pierwsza->DodajPozycje(Z.Kolejnosc);
        Cel->IloscPrzed = Z.IloscPrzed;
        Cel->IloscPo = Z.IloscPo;
        Cel->StanZapisu = 2;
      }
    }
    FPartie.erase(FPartie.begin() + static_cast<std::ptrdiff_t>(I));
  }
}

bool THLVStanyRemanentu::ZapiszStany(int32_t dokId, int32_t kolejnyWDniu, TDateTime data, int32_t magId,
                                     bool zapiszPrzed, bool zapiszPo, TDateTime dzien) {
  if (dokId < 0) return false;
  bool Zmiana = false;
  // The call comes before "|| Zmiana" so it runs even when the before side already changed
  // something.
  if (zapiszPrzed) Zmiana = ZapiszStanyDokumentu(3, dokId, data, kolejnyWDniu, magId, dzien) || Zmiana;
  if (zapiszPo) Zmiana = ZapiszStanyDokumentu(4, dokId, data, kolejnyWDniu, magId, dzien) || Zmiana;
  return Zmiana;
}

// Writes one side's counts for the document as links. Every state starts as to insert (2). Stored
// links then make their state 0 (equal at 3 places) or 1 (differs), or are deleted when nothing
// nonzero is held for them. Lots without PMId get a lot. Finally states 1 are updated, states 2
// inserted and every lot touched is recounted.
bool THLVStanyRemanentu::ZapiszStanyDokumentu(int znaczenie, int32_t dokId, TDateTime data, int32_t kolejnyWDniu,
                                              int32_t magId, TDateTime dzien) {
  // All of it or nothing: a half-written count would misstate the lots.
  if (!Baza(Wykazy)->GetCzyWTransakcji()) {
    bool Wynik = false;
    // Re-enters once inside a transaction, so all steps below run in one.
    WTransakcji(Baza(Wykazy), [&] { Wynik = ZapiszStanyDokumentu(znaczenie, dokId, data, kolejnyWDniu, magId, dzien); });
    return Wynik;
  }
  auto Ilosc = [&](const THLVStanRemPozycja& S) { return znaczenie == 3 ? S.IloscPrzed : S.IloscPo; };
  for (auto& T : FTowary)
    for (int I = 0; I < T->LiczbaPartii(); ++I)
      for (int K = 0; K < T->Partia(I)->LiczbaPozycji(); ++K) T->Partia(I)->Pozycja(K)->StanZapisu = 2;
  std::string Format;
  int32_t Licznik = 0;
  // If the counter cannot be read, the format is cleared and no lot numbers are generated.
  if (!PobierzLicznikPartii(Wykazy, Format, Licznik)) Format.clear();
  // When configuration parameter 377 is nonzero, a lot with neither date nor known price takes the
  // price of the nearest earlier lot, or failing that the nearest later one.
  const bool CenaZPoprzedniej = Wykazy->ParametrKonfiguracji(377, true)->GetAsInteger() != 0;
  bool Zmiana = false, ZapiszLicznik = false;
  std::vector<std::pair<int32_t, int32_t>> Partie;  // lots to recount
  auto Odnotuj = [&](int32_t TowId, int32_t PMId) {
    for (const auto& P : Partie)
      if (P.first == TowId && P.second == PMId) return;
    Partie.emplace_back(TowId, PMId);
  };
  {
    TZapytanieSlownika Q(Baza(Wykazy), false);
    Q.Otworz(LinieSQL({"select Kolejnosc, TowId, PMId, IloscPrt from RozPrtMag", "where DokId = " + Liczba(dokId),
                       "and   Znaczenie = " + Liczba(znaczenie), "order by DokId, Kolejnosc, Znaczenie, PMId"}));
    // All rows are fetched before the loop deletes from the same table.
    Q.Q.FetchAll();
    for (; !Q.Koniec(); Q.Dalej()) {
      const int32_t Kol = Q.Pole("Kolejnosc")->GetAsInteger(), TowId = Q.Pole("TowId")->GetAsInteger(),
                    PMId = Q.Pole("PMId")->GetAsInteger();
      THLVStanRemTowar* T = ZnajdzTowar(TowId);
      // Untracked goods have no state here, so their stored links are deleted.
      THLVStanRemPartia* P = T && T->Sledzony ? T->ZnajdzPartie(PMId) : nullptr;
      THLVStanRemPozycja* S = P ? P->ZnajdzPozycje(Kol) : nullptr;
      if (S && Ilosc(*S) != 0) {
        S->StanZapisu = PorownajLiczby(3, IloscZPola(Q.Pole("IloscPrt"), true), Ilosc(*S)) != 0 ? 1 : 0;
        continue;
      }
      UsunRozPrtMag(Wykazy, TowId, PMId, static_cast<int8_t>(znaczenie), dokId, Kol);
      Odnotuj(TowId, PMId);
      Zmiana = true;
    }
  }
  // The first state still to write with a nonzero count, or null when there is none.
  auto DoZapisu = [&](THLVStanRemPartia& P) {
    for (int K = 0; K < P.LiczbaPozycji(); ++K) {
      const THLVStanRemPozycja& S = *P.Pozycja(K);
      if ((S.StanZapisu == 1 || S.StanZapisu == 2) && Ilosc(S) != 0) return &S;
    }
    return static_cast<const THLVStanRemPozycja*>(nullptr);
  };
  for (auto& T : FTowary) {
    if (!T->Sledzony) continue;
    // Lots still to be made first. A merge can free any later lot state, so
    // the walk starts again after each one instead of holding on to them.
    for (bool Dalej = true; Dalej;) {
      Dalej = false;
      for (int I = 0; I < T->LiczbaPartii(); ++I) {
        THLVStanRemPartia& P = *T->Partia(I);
        const THLVStanRemPozycja* S = P.PMId < 0 ? DoZapisu(P) : nullptr;
        if (!S) continue;
        if (P.Data < 0.1 && !P.CenaZnana && CenaZPoprzedniej) {
          TKMQuery Q(nullptr);
          long double Cena = 0;
          if (PobierzCeneZakupu(Cena, &Q, T->TowId, data, kolejnyWDniu, false) ||
              PobierzCeneZakupu(Cena, &Q, T->TowId, data, kolejnyWDniu, true))
            P.CenaZak = Cena;
        }
        std::string Numer = Trim(P.NrPartii);
        if (Numer.empty() && !Format.empty()) {
          ++Licznik;
          // The counter is raised in memory and saved once at the end.
          FormatujNumerPartii(Wykazy, Format, Licznik, Numer, data, 0);
          ZapiszLicznik = true;
        }
        // The first line still to write keys the lot, and szukaj finds the lot that this line made
        // on an earlier save. A zero expiry stores null.
        const int32_t PMId = ZnajdzLubDodajPrtMag(Wykazy, T->TowId, magId, P.CenaZak, P.Stawka, data, kolejnyWDniu,
                                                  Numer, 0, true, dokId, S->Kolejnosc, dzien);
        T->ScalPartieBezNumeru(P.Stawka, PMId, P.CenaZak);
        // The merge can remove lots, so the walk restarts from the beginning after each new lot.
        Dalej = true;
        break;
      }
    }
    for (int I = 0; I < T->LiczbaPartii(); ++I) {
      THLVStanRemPartia& P = *T->Partia(I);
      if (P.PMId < 0) continue;
      for (int K = 0; K < P.LiczbaPozycji(); ++K) {
        const THLVStanRemPozycja& S = *P.Pozycja(K);
        // States equal to the store (0) or with a zero count are skipped. Those with a zero count
        // were deleted above when stored.
        if ((S.StanZapisu != 1 && S.StanZapisu != 2) || Ilosc(S) == 0) continue;
        if (S.StanZapisu == 1)
          ZmienIloscRozPrtMag(Wykazy, T->TowId, P.PMId, static_cast<int8_t>(znaczenie), dokId, S.Kolejnosc, Ilosc(S));
        else
          DodajRozPrtMag(Wykazy, T->TowId, P.PMId, static_cast<int8_t>(znaczenie), dokId, S.Kolejnosc, Ilosc(S),
                         WszystkieTowary ? data : 0.0);
        Odnotuj(T->TowId, P.PMId);
        Zmiana = true;
      }
    }
  }
  if (ZapiszLicznik) ZapiszLicznikPartii(Wykazy, Licznik);
  // Each noted lot gets only Pozostalo and Zmiana recounted.
  for (const auto& [TowId, PMId] : Partie) PrzeliczPrtMag(Wykazy, TowId, PMId, false, false, false, 0);
  return Zmiana;
}
