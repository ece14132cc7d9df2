/*
 * Keeps the date range of a document list, stored per list name under the current user's registry
 * key, and builds, fills and displays the list of own documents or of their shop copies.
 * TZakresListyDokumentow repairs a chosen range and turns it into two bounds, where 0 means open.
 * It then copies itself, with those bounds, into one of the list's three slots: document date,
 * DataDod or DataPom. TDmHLVListaDokumentowBase declares its query fields and their display
 * handlers in the constructor; ZbudujSQL then asks a set of questions (which columns a kind has,
 * filters, sort field) and assembles one select carrying three extension macros and an order-by
 * macro. After each open, PoOtwarciu caches the field pointers that the text handlers read and
 * drops rows outside a large id selection, while KopiujZElementu refreshes one row from a loaded
 * document. The base versions of the column questions answer with no optional column.
 */
#include "backoffice/documents/Dhlvlido.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/dictionaries/basic/Dhlvuzyt.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Uhlvopcd.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Registry path under HKEY_CURRENT_USER; WczytajZakres and ZapiszZakres trim a range name and
// append it here as the subkey.
const char* const KluczZakresow = "SOFTWARE\\DRAVIK\\HLVWin\\Wykazy\\ZakresListyDokumentow\\";
// Largest id set written into a statement. It caps the shop filter in GetFiltrSklepow, and it
// decides in ZbudujSQL and PoOtwarciu whether WybraneId goes into the text or is applied to the
// fetched rows.
const int MaksIdWZapytaniu = 255;
const int MaksStatusuReklamacjiWToku = 3;  // Opcja1 below it: a complaint still open
const int TypWskDokSkl = 65;               // WSK_DOK_SKL
const int TypRozl = 15;                    // ROZL

// Formats a date as an SQL literal in the database date format; used for range bounds and for
// today's date in the PostgreSQL day count.
std::string Data(TDateTime d) { return TdtTools(d).ToDBField(fmtSQLAnyDate); }

// The names of the numbered columns of KolumnyListy.
const char* const NazwyKolumn[TDmHLVListaDokumentowBase::LiczbaKolumn] = {
    "UzId",       "Autor",        "Zmiana",       "EksportLedvo",  "DataDod",     "DataPom",
    "TerminPlat", "DoZaplaty",    "Zaplacono",    "Pozostalo",     "DataPlat",    "FormaPlat",
    "PrzychBrutto", "RozchBrutto", "Netto",       "Brutto",        "NettoDet",    "BruttoDet",
    "NettoMag",   "BruttoMag",    "Razem",        "NazwaKasy",     "NumerKasy",   "NazwaKontrahenta",
    "CharakterKontrahenta", "KontrId", "Kasjer",  "Kwota1",        "Kwota2",      "Kwota3",
    "Kwota4",     "Kwota5",       "Kwota6",       "Kwota7",        "Kwota8",      "Kwota9",
    "Kwota10",    "Kwota11",      "Kwota12",      "Gotowka",       "NrFaktury",   "DniDoZakRekl",
    "WIleDniZakRekl", "DokPow1",  "DokPow2",      "DokPow3",       "SkrotKontrahenta", "NazwaMagazynu"};

// Maps a column name to its index in NazwyKolumn, which is also its bit in KolumnyListy; e.g.
// "Netto" gives 14. An unknown name gives -1, which Bit in ZbudujSQL treats as hidden.
int NrKolumny(const std::string& nazwa) {
  for (int I = 0; I < TDmHLVListaDokumentowBase::LiczbaKolumn; ++I)
    if (nazwa == NazwyKolumn[I]) return I;
  return -1;
}

// A label counts as present when it is not blank; the column-name answers signal an absent column
// with an empty name.
bool Jest(const std::string& tytul) { return !Trim(tytul).empty(); }

}  // namespace

// ===================================================================== range

TZakresListyDokumentow::TZakresListyDokumentow(uint8_t ktoraData) : KtoraData(ktoraData) { UstawDomyslne(false); }

// KtoraData 0 is the document-date range: it starts as today (kind 1) or, for settlements, as due
// within the term (kind 5). The other two slots start with kind 0, no bound. Every date starts as
// today and the payment term as 0 days.
void TZakresListyDokumentow::UstawDomyslne(bool DlaRozliczen) {
  const TDateTime Dzis = Date();
  JakiZakres = KtoraData == 0 ? (DlaRozliczen ? 5 : 1) : 0;
  IleOstatnichDni = 7;
  PrzyszloscTez = true;
  DataPoczatkowa = PoczatekZakresu = KoniecZakresu = DataPlatnosci = Dzis;
  TerminPlatnosci = 0;
  // Only the document-date range is repaired here, so kinds 5 and 6 stay reserved to it.
  if (KtoraData == 0) Normalizuj(DlaRozliczen);
}

// Repairs a range before it is used. Kinds 5 and 6 survive only for settlements, and anything
// above 6 becomes 0. The day count is clamped to 0..9999 and the term to -999..999, so 1500
// becomes 999. A start date in the future is pulled back to today, and an inverted custom range
// collapses onto its end.
void TZakresListyDokumentow::Normalizuj(bool DlaRozliczen) {
  if ((JakiZakres >= 5 && !DlaRozliczen) || JakiZakres > 6) JakiZakres = 0;
  IleOstatnichDni = std::max(0, std::min(9999, IleOstatnichDni));
  const TDateTime Dzis = Date();
  if (DataPoczatkowa > Dzis) DataPoczatkowa = Dzis;
  if (PoczatekZakresu > KoniecZakresu) PoczatekZakresu = KoniecZakresu;
  TerminPlatnosci = std::max(-999, std::min(999, TerminPlatnosci));
}

// Copies every setting except KtoraData, so the copy keeps the slot it was built for.
void TZakresListyDokumentow::Kopiuj(const TZakresListyDokumentow& inny) {
  JakiZakres = inny.JakiZakres;
  IleOstatnichDni = inny.IleOstatnichDni;
  PrzyszloscTez = inny.PrzyszloscTez;
  DataPoczatkowa = inny.DataPoczatkowa;
  PoczatekZakresu = inny.PoczatekZakresu;
  KoniecZakresu = inny.KoniecZakresu;
  TerminPlatnosci = inny.TerminPlatnosci;
  DataPlatnosci = inny.DataPlatnosci;
}

// Turns the kind into two bounds, where 0 means no bound. With PrzyszloscTez the upper bound of
// kinds 1 to 3 stays open; otherwise it is today. Example: kind 2 with IleOstatnichDni 7 gives
// today minus 7 up to 0, or up to today. Kinds 5 and 6 set only an upper bound: today plus the
// term, or the chosen payment date. Kind 0 leaves both bounds at 0.
void TZakresListyDokumentow::Granice(TDateTime& od, TDateTime& do_) const {
  const TDateTime Dzis = Date();
  const TDateTime DoDzis = PrzyszloscTez ? 0 : Dzis;
  od = do_ = 0;
  switch (JakiZakres) {
    case 1: od = Dzis, do_ = DoDzis; break;
    case 2: od = Dzis - IleOstatnichDni, do_ = DoDzis; break;
    case 3: od = DataPoczatkowa, do_ = DoDzis; break;
    case 4: od = PoczatekZakresu, do_ = KoniecZakresu; break;
    case 5: do_ = Dzis + TerminPlatnosci; break;
    case 6: do_ = DataPlatnosci; break;
    default: break;
  }
}

// Writes the bounds and a copy of this range into the list slot chosen by KtoraData, and clears
// ZakresUstawiony. A KtoraData above 2 changes only that flag.
void TZakresListyDokumentow::UstawZakresListy(TDmHLVListaDokumentowBase* lista, bool DlaRozliczen) {
  if (KtoraData == 0) Normalizuj(DlaRozliczen);
  TDateTime Od, Do;
  Granice(Od, Do);
  lista->ZakresUstawiony = false;
  switch (KtoraData) {
    case 0: lista->OkresOd = Od, lista->OkresDo = Do, lista->Zakres.Kopiuj(*this); break;
    case 1: lista->OkresDodOd = Od, lista->OkresDodDo = Do, lista->ZakresDod.Kopiuj(*this); break;
    case 2: lista->OkresPomOd = Od, lista->OkresPomDo = Do, lista->ZakresPom.Kopiuj(*this); break;
    default: break;
  }
}

// Builds the label and text shown for the range. Kind 1 gives "Data:" and today's date once,
// because both bounds are equal. Kind 2 with an open future gives "od " and the start date only,
// since the upper bound is 0.
void TZakresListyDokumentow::OpisZakresu(std::string& etykieta, std::string& opis, bool DlaRozliczen) {
  Normalizuj(DlaRozliczen);
  TDateTime Od, Do;
  Granice(Od, Do);
  auto Tekst = [](TDateTime d) { return TdtTools(d).ToString(fmt4YDate); };
  // Due-date kinds describe only their upper bound.
  if (JakiZakres == 5 || JakiZakres == 6) {
    etykieta = "Płatne do:";
    opis = Tekst(Do);
    return;
  }
  etykieta = "Data:";
  // Both bounds at 0, as with kind 0, means no date condition at all.
  if (Od == 0 && Do == 0)
    opis = "wszystkie dokumenty";
  else if (Od == Do)
    opis = Tekst(Od);
  else
    opis = "od " + Tekst(Od) + (Do != 0 ? " do " + Tekst(Do) : "");
}

// Loads a named range. Defaults come first, so any value missing from the registry keeps its
// default; each value present then overwrites one field, and Normalizuj repairs what was read. A
// missing key leaves the defaults as they are.
void TZakresListyDokumentow::WczytajZakres(const std::string& nazwa, bool DlaRozliczen) {
  UstawDomyslne(DlaRozliczen);
  {
    // The record stays usable; the failure still reaches the caller.
    auto Sprzatanie = ScopeFail([&] {
      UstawDomyslne(DlaRozliczen);
      Normalizuj(DlaRozliczen);
    });
    // Opened for reading only; ZapiszZakres is the one that creates the key.
    TRegistry R(KEY_READ);
    R.SetRootKey(HKEY_CURRENT_USER);
    if (R.OpenKeyReadOnly(KluczZakresow + Trim(nazwa))) {
      std::string S;
      int I = 0;
      // The kind is stored as a letter. ZakresZLitery turns an unknown letter into 0, and also T
      // or P outside settlements.
      if (R.TryReadString("JakiZakres", S)) JakiZakres = ZakresZLitery(S, DlaRozliczen);
      if (R.TryReadInteger("IleOstatnichDni", I)) IleOstatnichDni = I;
      if (R.TryReadInteger("PrzyszloscTez", I)) PrzyszloscTez = I != 0;
      // Dates are stored as digit text; DataZRejestru falls back to today for any value it cannot
      // read.
      if (R.TryReadString("DataPoczatkowa", S)) DataPoczatkowa = DataZRejestru(S);
      if (R.TryReadString("PoczatekZakresu", S)) PoczatekZakresu = DataZRejestru(S);
      if (R.TryReadString("KoniecZakresu", S)) KoniecZakresu = DataZRejestru(S);
      if (R.TryReadInteger("TerminPlatnosci", I)) TerminPlatnosci = I;
      if (R.TryReadString("DataPlatnosci", S)) DataPlatnosci = DataZRejestru(S);
    }
  }
  Normalizuj(DlaRozliczen);
}

// Creates the key if needed and throws ERegistryException when it cannot be opened. Values are
// written under the names WczytajZakres reads, with each date as the eight-character text from
// DataDoRejestru.
void TZakresListyDokumentow::ZapiszZakres(const std::string& nazwa) const {
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  if (!R.OpenKey(KluczZakresow + Trim(nazwa), true))
    throw ERegistryException(std::string("Nie można otworzyć klucza ") + KluczZakresow + Trim(nazwa));
  // A value may have been stored with another type: it is written anew.
  auto Tekst = [&](const char* n, const std::string& v) {
    R.DeleteValue(n);
    R.WriteString(n, v);
  };
  auto Liczba = [&](const char* n, int v) {
    R.DeleteValue(n);
    R.WriteInteger(n, v);
  };
  Tekst("JakiZakres", LiteraZakresu(JakiZakres));
  Liczba("IleOstatnichDni", IleOstatnichDni);
  Liczba("PrzyszloscTez", PrzyszloscTez ? 1 : 0);
  Tekst("DataPoczatkowa", DataDoRejestru(DataPoczatkowa));
  Tekst("PoczatekZakresu", DataDoRejestru(PoczatekZakresu));
  Tekst("KoniecZakresu", DataDoRejestru(KoniecZakresu));
  Liczba("TerminPlatnosci", TerminPlatnosci);
  Tekst("DataPlatnosci", DataDoRejestru(DataPlatnosci));
}

// Encodes the kind as one letter: 0 W, 1 D, 2 O, 3 A, 4 Z, 5 T, 6 P. Any larger kind is stored as
// W, which reads back as 0.
std::string LiteraZakresu(uint8_t jakiZakres) {
  static const char* const Litery = "WDOAZTP";
  return jakiZakres <= 6 ? std::string(1, Litery[jakiZakres]) : "W";
}

// Inverse of LiteraZakresu, ignoring case and reading only the first letter after trimming. W,
// blank text and unknown letters give 0. T and P give 5 and 6 only for settlements, so a
// settlement range loaded by an ordinary list becomes 0.
uint8_t ZakresZLitery(const std::string& tekst, bool DlaRozliczen) {
  const std::string T = AnsiUpperCase(Trim(tekst));
  if (T.empty()) return 0;
  switch (T[0]) {
    case 'A': return 3;
    case 'D': return 1;
    case 'O': return 2;
    case 'Z': return 4;
    case 'T': return DlaRozliczen ? 5 : 0;
    case 'P': return DlaRozliczen ? 6 : 0;
    default: return 0;
  }
}

// Keeps the first eight characters of the compressed date-time text; DataZRejestru reads them back
// as four year digits, two month digits and two day digits.
std::string DataDoRejestru(TDateTime data) { return TdtTools(data).ToString(fmtDateTimeCompressed).substr(0, 8); }

// Keeps only digits, so separators are ignored, and reads the first eight as year, month and day.
// Fewer than eight digits, or an invalid date, gives today; e.g. the digits 12345678 give month
// 56, which TryEncodeDate rejects.
TDateTime DataZRejestru(const std::string& tekst) {
  std::string Cyfry;
  for (char C : tekst)
    if (C >= '0' && C <= '9') Cyfry += C;
  if (Cyfry.size() < 8) return Date();
  TDateTime D = 0;
  if (!TryEncodeDate(StrToIntDef(Cyfry.substr(0, 4), 0), StrToIntDef(Cyfry.substr(4, 2), 0),
                     StrToIntDef(Cyfry.substr(6, 2), 0), D))
    return Date();
  return D;
}

// ====================================================================== list

TDmHLVListaDokumentowBase::TDmHLVListaDokumentowBase(const TKlucz& klucz, TComponent* owner, bool bezBuforowania,
                                                     TDmHLVWDWykazy* wykazy)
    : TDmHLVListaElementow(klucz, owner, bezBuforowania, wykazy) {
  // Every list column starts visible; callers narrow KolumnyListy before ZbudujSQL.
  KolumnyListy.set();
  KolumnyTekstow.set();
  // Text columns are numbered from 1, so bit 0 is never consulted.
  KolumnyTekstow.reset(0);
  // Both configuration values are read once here and kept for the life of the list.
  KierowcaINrRejestracyjny = wykazy->ParametrKonfiguracji(339, true)->GetAsInteger() != 0;
  DostawyWDrodze = wykazy->ParametrKonfiguracji(117, true)->GetAsInteger();

  using namespace std::placeholders;
  // One declared field: its name, its type and an optional display handler that is bound to this
  // list.
  struct Opis {
    const char* Nazwa;
    TMFieldType Typ;
    void (TDmHLVListaDokumentowBase::*Tekst)(TMField*, std::string&, bool);
  };
  using L = TDmHLVListaDokumentowBase;
  const Opis Pola[] = {
      {"SklepId", mftInteger, nullptr},
      {"NrSklepu", mftInteger, &L::QueryFieldsNrSklepuGetText},
      {"SklepDokId", mftInteger, nullptr},
      {"DokId", mftInteger, nullptr},
      {"UzId", mftInteger, nullptr},
      {"Autor", mftString, nullptr},
      {"MagId", mftInteger, nullptr},
      {"Data", mftDateTime, &L::QueryFieldsDataGetText},
      {"KolejnyWDniu", mftInteger, nullptr},
      {"DataPlat", mftDateTime, &L::QueryFieldsDataGetText},
      {"FormaPlat", mftInteger, &L::QueryFieldsFormaPlatGetText},
      {"DataDod", mftDateTime, &L::QueryFieldsDataDodGetText},
      {"DataPom", mftDateTime, &L::QueryFieldsDataPomGetText},
      {"TerminPlat", mftInteger, nullptr},
      {"NrDok", mftString, nullptr},
      {"TypDok", mftInteger, &L::QueryFieldsTypDokGetText},
      {"Aktywny", mftInteger, nullptr},
      {"Opcja1", mftInteger, nullptr},
      {"Opcja2", mftInteger, nullptr},
      {"Opcja3", mftInteger, nullptr},
      {"Opcja4", mftInteger, nullptr},
      {"KasaId", mftInteger, nullptr},
      {"NazwaKasy", mftString, nullptr},
      {"NumerKasy", mftInteger, nullptr},
      {"KontrId", mftInteger, nullptr},
      {"NazwaKontrahenta", mftString, nullptr},
      {"CharakterKontrahenta", mftInteger, &L::QueryFieldsCharakterKontrahentaGetText},
      {"SkrotKontrahenta", mftString, nullptr},
      {"Rozliczenie", mftExtended, &L::QueryFieldsKwotaGetText},
      {"PoprzRozliczenie", mftExtended, &L::QueryFieldsKwotaGetText},
      {"DoZaplaty", mftExtended, &L::QueryFieldsRozliczeniaGetText},
      {"Zaplacono", mftExtended, &L::QueryFieldsRozliczeniaGetText},
      {"Pozostalo", mftExtended, &L::QueryFieldsRozliczeniaGetText},
      {"PrzychBrutto", mftExtended, &L::QueryFieldsPrzychRozchGetText},
      {"RozchBrutto", mftExtended, &L::QueryFieldsPrzychRozchGetText},
      {"Netto", mftExtended, &L::QueryFieldsKwotaGetText},
      {"Brutto", mftExtended, &L::QueryFieldsKwotaGetText},
      {"NettoDet", mftExtended, &L::QueryFieldsKwotaGetText},
      {"BruttoDet", mftExtended, &L::QueryFieldsKwotaGetText},
      {"Razem", mftExtended, &L::QueryFieldsKwotaGetText},
      {"EksportLedvo", mftInteger, nullptr},
      {"NrFaktury", mftString, &L::QueryFieldsNrFakturyGetText},
      {"Zmiana", mftDateTime, &L::QueryFieldsZmianaGetText},
      {"DniDoZakRekl", mftInteger, nullptr},
      {"WIleDniZakRekl", mftInteger, nullptr},
  };
  // ZapewnijPole reuses a field the query already has, so only missing fields are added. A null
  // handler leaves the field's OnGetText untouched.
  for (const Opis& O : Pola) {
    TMField* F = ZapewnijPole(O.Nazwa, O.Typ);
    if (O.Tekst) F->OnGetText = std::bind(O.Tekst, this, _1, _2, _3);
  }
  // The four option columns share one handler, which gets the option number through the captured N
  // so that TekstOpcji can tell them apart.
  for (int N = 1; N <= 4; ++N)
    Query->FieldByName("Opcja" + IntToStr(N))->OnGetText = [this, N](TMField* P, std::string& T, bool W) {
        QueryFieldsOpcjaGetText(N, P, T, W);
      };
  // Columns a text may select besides the declared ones.
  for (int N = 1; N <= 6; ++N) ZapewnijPole("Param" + IntToStr(N), mftInteger);
  ZapewnijPole("FakturaWCentrali", mftString);
  ZapewnijPole("NrFakturyWCentrali", mftString);
  // Warehouse amounts display through the same amount handler as the other amounts.
  for (const char* N : {"NettoMag", "BruttoMag"})
    ZapewnijPole(N, mftExtended)->OnGetText = std::bind(&L::QueryFieldsKwotaGetText, this, _1, _2, _3);
  ZapewnijPole("Kasjer", mftString);
  ZapewnijPole("NazwaMagazynu", mftString);
}

TDmHLVListaDokumentowBase::~TDmHLVListaDokumentowBase() = default;

// Returns the named field if the query has it. Otherwise it closes an open query and appends a new
// field; if naming that field throws, ScopeFail deletes the half-made field before the exception
// leaves.
TMField* TDmHLVListaDokumentowBase::ZapewnijPole(const std::string& nazwa, int typ) {
  if (TMField* F = Query->FindField(nazwa)) return F;
  const bool Otwarte = Query->Active();
  if (Otwarte) Query->Close();
  TMField* F = Query->Fields()->Add();
  {
    auto Sprzatanie = ScopeFail([&] { delete F; });
    F->SetName(nazwa);
  }
  F->SetType(static_cast<TMFieldType>(typ));
  return F;
}

// Row-limiting prefix for single-value subqueries on the two engines that take it, empty on
// others. For those engines, ZbudujSQL and ZapytanieDokumentowPowiazanych switch some subqueries
// to min().
std::string TDmHLVListaDokumentowBase::Top() {
  const auto R = Wykazy->BazaDanych->GetRodzajBazyDanych();
  return R == rbdMSSQLServer || R == rbdSybaseASAny ? "top 1 " : "";
}

bool TDmHLVListaDokumentowBase::Postgres() { return Wykazy->BazaDanych->GetRodzajBazyDanych() == rbdPostgreSQL; }

// Sets a named macro of the query text; ZbudujSQL sets the three extension macros and the sort
// macro only after the text is in place.
void TDmHLVListaDokumentowBase::UstawMakro(const std::string& nazwa, const std::string& wartosc) {
  Query->ParamByName(nazwa)->SetValue(wartosc);
}

// ---- the framework's slots ----

void TDmHLVListaDokumentowBase::WczytajElement(TDmHLVElement* element) {
  // Nothing is loaded when no ids come back. A negative SklepId marks an own document, loaded by
  // its id; otherwise the shop copy named by both ids is loaded.
  int SklepId = -1, Id = -1;
  if (!PobierzIdentyfikatory(SklepId, Id)) return;
  if (SklepId < 0)
    element->Wczytaj(Id);
  else
    element->WczytajKopieZeSklepu(SklepId, Id, false);
}

// Shop copies are keyed by SklepDokId, own documents by DokId.
void TDmHLVListaDokumentowBase::NazwaPolaKlucza(std::string& nazwa) {
  nazwa = CzyKopieSklepow() ? "SklepDokId" : "DokId";
}

// Blank until PoOtwarciu has cached FNrDok.
void TDmHLVListaDokumentowBase::OpisWiersza(std::string& opis) {
  opis = FNrDok ? Trim(FNrDok->GetAsString()) : std::string();
}

// Caches field pointers after each open. Required fields use FieldByName; optional ones use
// FindField and may be null, which the display handlers check.
void TDmHLVListaDokumentowBase::PoOtwarciu(bool pelne) {
  TDmHLVListaElementow::PoOtwarciu(pelne);
  FAktywny = Query->FieldByName("Aktywny");
  FTypDok = Query->FieldByName("TypDok");
  FNrDok = Query->FieldByName("NrDok");
  FData = Query->FieldByName("Data");
  FKontrId = Query->FieldByName("KontrId");
  FSklepId = Query->FieldByName("SklepId");
  FFakturaWCentrali = Query->FindField("FakturaWCentrali");
  FNrFakturyWCentrali = Query->FindField("NrFakturyWCentrali");
  for (int N = 0; N < 6; ++N) FParam[N] = Query->FindField("Param" + IntToStr(N + 1));
  // A set too long for the text is applied here, and only rows kept in
  // memory can be dropped.
  if (WybraneId && WybraneId->GetCount() > MaksIdWZapytaniu && Query->CachedUpdates()) {
    // Walks backwards, so deleting a row does not shift the rows not yet visited.
    for (int I = GetLiczbaElementow() - 1; I >= 0; --I) {
      SetPozycja(I);
      if (!WybraneId->Contains(GetBiezaceId())) UsunWiersz();
    }
  }
}

// Each row is read into a new TDmHLVDokument, whatever element is passed.
std::unique_ptr<TDmHLVElement> TDmHLVListaDokumentowBase::UtworzElement(TDmHLVElement*) {
  return TDmHLVWDBase::Utworz<TDmHLVDokument>(Wykazy);
}

// For shop copies, the shop id is taken from the current row's SklepId, and is -1 when that is
// null.
bool TDmHLVListaDokumentowBase::GetIdentyfikatory(int& sklepId, int& id) {
  if (!TDmHLVListaElementow::GetIdentyfikatory(sklepId, id)) return false;
  if (CzyKopieSklepow()) sklepId = GetSklepIdBiezacego();
  return true;
}

// Refreshes the current row from a loaded document. Negative ids become NULL. Author, till and
// contractor columns are looked up afresh and stay NULL when the id is negative or the lookup
// throws. Paid and remaining amounts go only into fields the current query has.
void TDmHLVListaDokumentowBase::KopiujZElementu(TDmHLVElement* element) {
  auto* Dok = static_cast<TDmHLVDokument*>(element);
  auto Pole = [&](const char* n) { return Query->FieldByName(n); };
  auto IdLubNull = [&](const char* n, int v) {
    if (v < 0)
      Pole(n)->SetNull();
    else
      Pole(n)->SetAsInteger(v);
  };
  const int UzId = Dok->GetUzId();
  IdLubNull("UzId", UzId);
  Pole("Autor")->SetNull();
  if (UzId >= 0) {
    try {
      auto U = TDmHLVWDBase::Utworz<TDmHLVUzytkownik>(Wykazy);
      U->Wczytaj(UzId);
      Pole("Autor")->SetAsString(U->GetIdentyfikator());
    } catch (const Exception&) {
      // A user that cannot be read leaves the author empty.
    }
  }
  IdLubNull("MagId", Dok->GetMagId());
  Pole("Data")->SetAsDateTime(Dok->GetData());
  Pole("NrDok")->SetAsString(Dok->GetNrDok());
  Pole("TypDok")->SetAsInteger(Dok->GetTypDok());
  Pole("Aktywny")->SetAsInteger(Dok->GetAktywny() ? 1 : 0);
  const int KasaId = Dok->GetKasaId();
  IdLubNull("KasaId", KasaId);
  Pole("NazwaKasy")->SetNull();
  Pole("NumerKasy")->SetNull();
  if (KasaId >= 0) {
    try {
      TZapytanieSlownika Q(Wykazy->BazaDanych, true);
      if (Q.CzyJestWiersz("select Nazwa, Numer from Kasa where KasaId = " + IntToStr(KasaId))) {
        Pole("NazwaKasy")->SetAsString(Q.Pole("Nazwa")->GetAsString());
        Pole("NumerKasy")->SetAsInteger(Q.Pole("Numer")->GetAsInteger());
      }
    } catch (const Exception&) {
      // A till that cannot be read leaves its columns empty.
    }
  }
  const int KontrId = Dok->GetKontrId();
  IdLubNull("KontrId", KontrId);
  for (const char* N : {"NazwaKontrahenta", "CharakterKontrahenta", "SkrotKontrahenta"}) Pole(N)->SetNull();
  if (KontrId >= 0) {
    try {
      auto K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(Wykazy);
      K->Wczytaj(KontrId);
      Pole("NazwaKontrahenta")->SetAsString(K->PobierzNazwe());
      Pole("CharakterKontrahenta")->SetAsInteger(K->PobierzStaly());
      Pole("SkrotKontrahenta")->SetAsString(K->PobierzSkrot());
    } catch (const Exception&) {
      // A contractor that cannot be read leaves its columns empty.
    }
  }
  const long double DoZaplaty = Dok->GetDoZaplaty();
  const long double Zaplacono = Dok->GetZaplaconoRazem(false);
  if (TMField* F = Query->FindField("DoZaplaty")) UstawKwoteWPolu(F, DoZaplaty);
  if (TMField* F = Query->FindField("Zaplacono")) UstawKwoteWPolu(F, Zaplacono);
  // Remaining is derived here as due minus paid; e.g. 100 due and 30 paid gives 70.
  if (TMField* F = Query->FindField("Pozostalo")) UstawKwoteWPolu(F, DoZaplaty - Zaplacono);
}

// ---- answers of the base ----

TQelSetOfIntegers* TDmHLVListaDokumentowBase::GetFiltrSklepow() {
  // Created on first use and kept for the life of the list.
  if (!FFiltrSklepow) FFiltrSklepow = std::make_unique<TQelSetOfIntegers>(100);
  // Own documents have no shop filter, so it is emptied on every call in that mode.
  if (!CzyKopieSklepow()) FFiltrSklepow->Clear();
  // Trimmed from the end to one shop with JedenSklep, otherwise to MaksIdWZapytaniu; e.g. three
  // shops with JedenSklep keep only the first.
  const int Maks = JedenSklep ? 1 : MaksIdWZapytaniu;
  while (FFiltrSklepow->GetCount() > Maks) FFiltrSklepow->Delete(FFiltrSklepow->GetCount() - 1);
  return FFiltrSklepow.get();
}

// All shops when the list shows own documents, or when no shop is chosen.
bool TDmHLVListaDokumentowBase::CzyWszystkieSklepy() {
  return !CzyKopieSklepow() || GetFiltrSklepow()->GetIsEmpty();
}

// FiltrKasy counts only while CzyFiltrKasy allows it; -1 means no till filter, which ZbudujSQL
// tests.
int TDmHLVListaDokumentowBase::GetFiltrKasy() {
  uint8_t R;
  return CzyFiltrKasy(R) ? FiltrKasy : -1;
}

bool TDmHLVListaDokumentowBase::CzyZmianaFiltraKasy() {
  uint8_t R;
  return CzyFiltrKasy(R) && ZmianaFiltraKasy;
}

// Returns -1, meaning no payment-form filter, unless CzyFiltrFormyPlatnosci allows
// FiltrFormyPlatnosci.
int TDmHLVListaDokumentowBase::GetFiltrFormyPlatnosci() { return CzyFiltrFormyPlatnosci() ? FiltrFormyPlatnosci : -1; }

// The base answers from here to KolumnaKwotyDodatkowej describe a kind without optional columns.
// Names are cleared and false is returned, which ZbudujSQL and CzyPoleSortowania read as the
// column being absent.
bool TDmHLVListaDokumentowBase::OpisFiltraOpcji(std::string& etykieta, TStrings* wartosci, int& nrOpcji) {
  etykieta.clear();
  if (wartosci) wartosci->Clear();
  nrOpcji = -1;
  return false;
}

// The returned flag tells whether settlement amounts are shown and sorted with the opposite sign.
bool TDmHLVListaDokumentowBase::NazwyKolumnRozliczen(std::string& doZaplaty, std::string& zaplacono, uint8_t& rodzaj) {
  doZaplaty.clear();
  zaplacono.clear();
  rodzaj = 0;
  return false;
}

// nettoPoNastepnym asks ZbudujSQL to subtract the amounts of following documents from each amount.
void TDmHLVListaDokumentowBase::NazwyKolumnKwot(bool, std::string& przychBrutto, std::string& rozchBrutto,
                                                std::string& netto, std::string& brutto, std::string& nettoDet,
                                                std::string& bruttoDet, bool& nettoPoNastepnym) {
  przychBrutto.clear(), rozchBrutto.clear(), netto.clear(), brutto.clear(), nettoDet.clear(), bruttoDet.clear();
  nettoPoNastepnym = false;
}

void TDmHLVListaDokumentowBase::NazwyKolumnKwotMag(bool, std::string& nettoMag, std::string& bruttoMag) {
  nettoMag.clear(), bruttoMag.clear();
}

bool TDmHLVListaDokumentowBase::KolumnaPowiazan(int, bool& domyslnieWidoczna, THLVKolumnaPowiazan& kolumna) {
  domyslnieWidoczna = false;
  kolumna = THLVKolumnaPowiazan();
  return false;
}

void TDmHLVListaDokumentowBase::NazwyKolumnDat(bool, std::string& dataDod, std::string& dataPom) {
  dataDod.clear(), dataPom.clear();
}

void TDmHLVListaDokumentowBase::NazwyKolumnRekl(bool, std::string& dniDoZak, std::string& ileDniZak) {
  dniDoZak.clear(), ileDniZak.clear();
}

// Numbers 1..6 of the Param columns holding the minutes of day for each date; 0 means no time.
void TDmHLVListaDokumentowBase::PolaCzasuDat(int& data, int& dataDod, int& dataPom) { data = dataDod = dataPom = 0; }

// True together with typDok asks for the cashier column: the author of the following document of
// that kind.
bool TDmHLVListaDokumentowBase::CzyKolumnaKasjera(int& typDok) {
  typDok = 0;
  return false;
}

// Builds one bound condition for date slot ktora (0 Data, 1 DataDod, 2 DataPom) from the stored
// bounds, using >= for the start. Example: ktora 1 with od true on own documents gives "and
// D.DataDod >= " followed by the OkresDodOd literal.
std::string TDmHLVListaDokumentowBase::WarunekOkresu(bool od, uint8_t ktora) {
  std::string S = CzyKopieSklepow() ? "and   SD.Data" : "and   D.Data";
  if (ktora == 1) S += "Dod";
  if (ktora == 2) S += "Pom";
  const TDateTime Granica = ktora == 0 ? (od ? OkresOd : OkresDo)
                            : ktora == 1 ? (od ? OkresDodOd : OkresDodDo)
                                         : (od ? OkresPomOd : OkresPomDo);
  return S + (od ? " >= " : " <= ") + Data(Granica) + "\r\n";
}

// Only when an option filter value is set (not negative) does it compare option column nrOpcji
// with that value.
std::string TDmHLVListaDokumentowBase::WarunekOpcji(int nrOpcji) {
  if (GetFiltrOpcji() < 0) return "";
  return std::string(CzyKopieSklepow() ? "and   SD.Opcja" : "and   D.Opcja") + IntToStr(nrOpcji) + " = " +
         IntToStr(GetFiltrOpcji()) + "\r\n";
}

void TDmHLVListaDokumentowBase::NazwaKolumnyOpcji(int, bool& domyslnieWidoczna, std::string& nazwa) {
  domyslnieWidoczna = true;
  nazwa.clear();
}

// Default option text is the raw value, or empty for null.
void TDmHLVListaDokumentowBase::TekstOpcji(TMField* pole, int, std::string& tekst, bool) {
  tekst = AsStringOr(pole, "");
}

void TDmHLVListaDokumentowBase::NazwaKolumnyTekstu(int, bool& domyslnieWidoczna, std::string& nazwa) {
  domyslnieWidoczna = true;
  nazwa.clear();
}

void TDmHLVListaDokumentowBase::TekstTekstu(int, const std::string& tekst, std::string& wynik, bool) { wynik = tekst; }

void TDmHLVListaDokumentowBase::NazwaKolumnyRazem(bool& domyslnieWidoczna, std::string& nazwa) {
  domyslnieWidoczna = true;
  nazwa.clear();
}

bool TDmHLVListaDokumentowBase::KolumnaKwotyDodatkowej(int, bool& domyslnieWidoczna, THLVKolumnaKwoty& kolumna) {
  domyslnieWidoczna = false;
  kolumna = THLVKolumnaKwoty();
  return false;
}

// Kind of the current row, clamped to 1..999; a missing field or a null value gives 0, which
// becomes 1.
int16_t TDmHLVListaDokumentowBase::GetTypDokBiezacego() {
  const int T = FTypDok ? AsIntegerOr(FTypDok, 0) : 0;
  return static_cast<int16_t>(T < 1 ? 1 : T > 999 ? 999 : T);
}

// -1 when SklepId is absent or null.
int TDmHLVListaDokumentowBase::GetSklepIdBiezacego() {
  return FSklepId ? AsIntegerOr(FSklepId, -1) : -1;
}

// ---- display texts ----

TMField* TDmHLVListaDokumentowBase::PoleParam(int n) { return n >= 1 && n <= 6 ? FParam[n - 1] : nullptr; }

// Appends the time of day, stored as minutes in the Param column chosen for this date. Example:
// 605 gives hour 10 and minute 5. No Param column, or a value outside 0..1439, leaves the date
// alone.
void TDmHLVListaDokumentowBase::DodajCzasDnia(int ktoraData, std::string& tekst) {
  int Pola[3];
  PolaCzasuDat(Pola[0], Pola[1], Pola[2]);
  int Minuty = -1;
  if (TMField* P = PoleParam(Pola[ktoraData])) Minuty = AsIntegerOr(P, 0);
  if (Minuty >= 0 && Minuty < 1440)
    tekst += " " + TdtTools(EncodeTime(Minuty / 60, Minuty % 60, 0, 0)).ToString(fmtTimeHM);
}

// The three date handlers leave the text untouched for null; otherwise they show the date and,
// where configured, its time.
void TDmHLVListaDokumentowBase::QueryFieldsDataGetText(TMField* pole, std::string& tekst, bool) {
  if (pole->GetIsNull()) return;
  tekst = TdtTools(pole->GetAsDateTime()).ToString(fmt4YDate);
  DodajCzasDnia(0, tekst);
}

void TDmHLVListaDokumentowBase::QueryFieldsDataDodGetText(TMField* pole, std::string& tekst, bool) {
  if (pole->GetIsNull()) return;
  tekst = TdtTools(pole->GetAsDateTime()).ToString(fmt4YDate);
  DodajCzasDnia(1, tekst);
}

void TDmHLVListaDokumentowBase::QueryFieldsDataPomGetText(TMField* pole, std::string& tekst, bool) {
  if (pole->GetIsNull()) return;
  tekst = TdtTools(pole->GetAsDateTime()).ToString(fmt4YDate);
  DodajCzasDnia(2, tekst);
}

// Change time shows the full date and time itself, with no Param lookup.
void TDmHLVListaDokumentowBase::QueryFieldsZmianaGetText(TMField* pole, std::string& tekst, bool) {
  if (!pole->GetIsNull()) tekst = TdtTools(pole->GetAsDateTime()).ToString(fmt4YDateTime);
}

// Payment forms are loaded on the first non-null value and kept for later rows; a negative code is
// looked up as 0.
void TDmHLVListaDokumentowBase::QueryFieldsFormaPlatGetText(TMField* pole, std::string& tekst, bool) {
  if (pole->GetIsNull()) return;
  if (!FFormyPlatnosci) {
    FFormyPlatnosci = std::make_unique<THLVFormyPlatnosci>(Wykazy);
    FFormyPlatnosci->Wczytaj();
  }
  tekst = FFormyPlatnosci->GetNazwaKrotka(std::max(0, pole->GetAsInteger()));
}

// A kind outside 1..999 shows nothing.
void TDmHLVListaDokumentowBase::QueryFieldsTypDokGetText(TMField* pole, std::string& tekst, bool) {
  if (pole->GetIsNull()) return;
  const int T = pole->GetAsInteger();
  if (T >= 1 && T <= 999) tekst = SymbolTypuDok(static_cast<int16_t>(T));
}

// Null shows empty text; otherwise the amount, negated when odwroc is set, is formatted by
// KwotaNaTekst.
std::string TDmHLVListaDokumentowBase::KwotaTekst(TMField* pole, bool odwroc) {
  if (pole->GetIsNull()) return "";
  const long double K = KwotaZPola(pole, 2);
  return KwotaNaTekst(true, odwroc ? -K : K);
}

// The sign is reversed whenever CzyKwotyUjemne says the kind keeps amounts negative.
void TDmHLVListaDokumentowBase::QueryFieldsKwotaGetText(TMField* pole, std::string& tekst, bool) {
  tekst = KwotaTekst(pole, CzyKwotyUjemne());
}

// Uses the same flag from NazwyKolumnRozliczen that reverses the settlement sort in ZbudujSQL.
void TDmHLVListaDokumentowBase::QueryFieldsRozliczeniaGetText(TMField* pole, std::string& tekst, bool) {
  std::string A, B;
  uint8_t R;
  tekst = KwotaTekst(pole, NazwyKolumnRozliczen(A, B, R));
}

// Shown only on rows of kind 1 or 30; on other rows the column stays blank.
void TDmHLVListaDokumentowBase::QueryFieldsPrzychRozchGetText(TMField* pole, std::string& tekst, bool) {
  const int16_t T = GetTypDokBiezacego();
  if (T == 1 || T == 30) tekst = KwotaTekst(pole, false);
}

void TDmHLVListaDokumentowBase::QueryFieldsOpcjaGetText(int n, TMField* pole, std::string& tekst,
                                                        bool doWyswietlenia) {
  TekstOpcji(pole, n, tekst, doWyswietlenia);
}

// Codes other than 0, 1 and 2 show blank.
void TDmHLVListaDokumentowBase::QueryFieldsCharakterKontrahentaGetText(TMField* pole, std::string& tekst, bool) {
  if (pole->GetIsNull()) return;
  switch (pole->GetAsInteger()) {
    case 0: tekst = "tymczasowy"; break;
    case 1: tekst = "stały"; break;
    case 2: tekst = "umowa"; break;
    default: break;
  }
}

// The shop number text comes from the OnTekstSklepu callback, given the row's SklepId; nothing is
// shown without a callback or for a null id.
void TDmHLVListaDokumentowBase::QueryFieldsNrSklepuGetText(TMField*, std::string& tekst, bool) {
  if (FSklepId && !FSklepId->GetIsNull() && OnTekstSklepu) OnTekstSklepu(this, tekst, FSklepId->GetAsInteger());
}

// The document's own invoice number wins. Otherwise a number parsed from FakturaWCentrali is used,
// then NrFakturyWCentrali; either of those is marked with " *".
void TDmHLVListaDokumentowBase::QueryFieldsNrFakturyGetText(TMField* pole, std::string& tekst, bool) {
  tekst = Trim(pole->GetAsString());
  if (!tekst.empty()) return;
  if (FFakturaWCentrali) {
    TDateTime D;
    std::string Numer;
    if (RozbierzDateITekst(D, Numer, Trim(FFakturaWCentrali->GetAsString()))) {
      tekst = Trim(Numer) + " *";
      return;
    }
  }
  if (FNrFakturyWCentrali && !FNrFakturyWCentrali->GetIsNull())
    tekst = Trim(FNrFakturyWCentrali->GetAsString()) + " *";
}

// Takes the text number from the field name: "Tekst3" upper-cases to "TEKST3" and yields 3. A name
// without TEKST, or a number outside 1..LiczbaTekstow, shows the trimmed value.
void TDmHLVListaDokumentowBase::QueryFieldsTekstGetText(TMField* pole, std::string& tekst, bool) {
  const std::string Wartosc = Trim(pole->GetAsString());
  tekst = Wartosc;
  const std::string Nazwa = AnsiUpperCase(Trim(pole->FieldName()));
  const size_t P = Nazwa.find("TEKST");
  if (P == std::string::npos) return;
  const int N = StrToIntDef(Trim(Nazwa.substr(P + 5)), -1);
  if (N < 1 || N > LiczbaTekstow) return;
  TekstTekstu(N, Wartosc, tekst, pole->GetIsNull());
}

// ---- sort field ----

bool TDmHLVListaDokumentowBase::CzyPoleSortowania(std::string& pole) {
  // Accepts a sort field only if it is a column the statement will select, rebuilding the same
  // conditions ZbudujSQL uses. On a match, pole is rewritten to its canonical spelling; an unknown
  // name or a hidden column returns false.
  auto Kol = [&](const char* n) { return KolumnyListy.test(NrKolumny(n)); };
  std::string DoZap, Zap, Przych, Rozch, Netto, Brutto, NettoDet, BruttoDet, NettoMag, BruttoMag, Dod, Pom, Rekl1,
      Rekl2, Razem;
  uint8_t R;
  bool NPN, Dom;
  NazwyKolumnRozliczen(DoZap, Zap, R);
  NazwyKolumnKwot(false, Przych, Rozch, Netto, Brutto, NettoDet, BruttoDet, NPN);
  NazwyKolumnKwotMag(false, NettoMag, BruttoMag);
  NazwyKolumnDat(false, Dod, Pom);
  NazwyKolumnRekl(false, Rekl1, Rekl2);
  NazwaKolumnyRazem(Dom, Razem);
  int TypKasjera;
  // Key, date and number columns are always sortable; the shop number only for shop copies.
  std::vector<std::pair<std::string, bool>> K = {
      {"DokId", true}, {"SklepDokId", true}, {"Data", true}, {"NrDok", true}, {"NrSklepu", CzyKopieSklepow()}};
  for (const char* N : {"Autor", "Zmiana", "NazwaKasy", "NumerKasy", "NazwaKontrahenta", "CharakterKontrahenta",
                        "SkrotKontrahenta", "NazwaMagazynu"})
    K.push_back({N, Kol(N)});
  K.push_back({"DoZaplaty", Kol("DoZaplaty") && Jest(DoZap)});
  K.push_back({"Zaplacono", Kol("Zaplacono") && Jest(Zap)});
  // Remaining needs both of the amounts it is derived from.
  K.push_back({"Pozostalo", Kol("Pozostalo") && Jest(DoZap) && Jest(Zap)});
  const std::pair<const char*, std::string*> Kwoty[] = {{"PrzychBrutto", &Przych}, {"RozchBrutto", &Rozch},
                                                        {"Netto", &Netto},        {"Brutto", &Brutto},
                                                        {"NettoDet", &NettoDet},  {"BruttoDet", &BruttoDet},
                                                        {"NettoMag", &NettoMag},  {"BruttoMag", &BruttoMag}};
  for (const auto& [N, T] : Kwoty) K.push_back({N, Kol(N) && Jest(*T)});
  for (int N = 1; N <= 4; ++N) {
    std::string T;
    NazwaKolumnyOpcji(N, Dom, T);
    K.push_back({"Opcja" + IntToStr(N), Jest(T)});
  }
  K.push_back({"Razem", Kol("Razem") && Jest(Razem)});
  K.push_back({"DataDod", Kol("DataDod") && Jest(Dod)});
  K.push_back({"DataPom", Kol("DataPom") && Jest(Pom)});
  K.push_back({"TerminPlat", Kol("TerminPlat") && CzyKolumnaTerminu(false)});
  K.push_back({"Kasjer", Kol("Kasjer") && CzyKolumnaKasjera(TypKasjera)});
  K.push_back({"NrFaktury", Kol("NrFaktury") && CzyKolumnaNrFaktury()});
  K.push_back({"DniDoZakRekl", Kol("DniDoZakRekl") && Jest(Rekl1)});
  K.push_back({"WIleDniZakRekl", Kol("WIleDniZakRekl") && Jest(Rekl2)});
  for (int N = 1; N <= LiczbaTekstow; ++N) {
    std::string T;
    NazwaKolumnyTekstu(N, Dom, T);
    K.push_back({"Tekst" + IntToStr(N), KolumnyTekstow.test(N) && Jest(T)});
  }
  THLVKolumnaKwoty KK;
  // Extra columns are asked for by index until the answer is false; each needs a column index
  // within the table and its bit set.
  for (int N = 0; KolumnaKwotyDodatkowej(N, Dom, KK); ++N)
    K.push_back({KK.Pole, KK.NrKolumny >= 0 && KK.NrKolumny < LiczbaKolumn && KolumnyListy.test(KK.NrKolumny)});
  THLVKolumnaPowiazan KP;
  for (int N = 0; KolumnaPowiazan(N, Dom, KP); ++N)
    K.push_back({KP.Pole, KP.NrKolumny >= 0 && KP.NrKolumny < LiczbaKolumn && KolumnyListy.test(KP.NrKolumny)});
  // The first entry with a matching name decides.
  for (const auto& [Nazwa, Dozwolona] : K)
    if (TMField::IsTheSameName(pole, Nazwa)) {
      if (!Dozwolona) return false;
      pole = Nazwa;
      return true;
    }
  return false;
}

// ---- query ----

void ZbudujKolejnoscSortowania(std::string prefiks, std::string kolumna, bool rosnaco, int nrParam,
                               std::string prefiksDaty, bool odwrotnie, std::string& wynik) {
  // Builds the order-by text from up to three parts. First the column, whose direction odwrotnie
  // flips; then the Param time column in rosnaco's direction; then date and in-day number as a
  // tie-break against rosnaco. Example: "D.", "NrDok", true, -1, "D.", false gives "D.NrDok asc,
  // D.Data desc, D.KolejnyWDniu desc". An empty column and an empty prefiksDaty give empty text.
  wynik.clear();
  if (!Trim(kolumna).empty()) wynik = prefiks + kolumna + ((rosnaco != odwrotnie) ? " asc" : " desc");
  if (nrParam >= 1 && nrParam <= 6)
    wynik += (wynik.empty() ? "" : ", ") + prefiks + "Param" + IntToStr(nrParam) + (rosnaco ? " asc" : " desc");
  if (!Trim(prefiksDaty).empty()) {
    const char* Kier = rosnaco ? " desc" : " asc";
    wynik += (wynik.empty() ? "" : ", ") + prefiksDaty + "Data" + Kier + ", " + prefiksDaty + "KolejnyWDniu" + Kier;
  }
}

// The amount due is selected from the row directly, with no additions.
void TDmHLVListaDokumentowBase::WyrazenieDoZaplaty(std::string& wynik) {
  wynik = CzyKopieSklepow() ? "SD.DoZaplaty" : "D.DoZaplaty";
}

namespace {

// What the shops of a network and the head office add to a stored paid
// amount; dokRozl's own settlement is taken off.
std::string DodatkiZaplacono(TDmHLVWDWykazy* wykazy, bool kopie, int dokRozl, bool zPrzejsciem) {
  std::string S;
  // Shop copies add two sums. One is the settlements of WSK_DOK_SKL documents over the copy's
  // document. The other is the paid amounts of active ROZL copies from other shops whose document
  // has Opcja4 set.
  if (kopie) {
    S += "\r\n + coalesce((select sum(CPR.Rozliczenie) from Dok DCPR, Rozlicza CPR, Dok CPRD\r\n"
         "                 where DCPR.DokId = SD.DokId and CPR.DokId = CPRD.DokId and CPRD.Aktywny <> 0 and "
         "DCPR.TypDok = " +
         IntToStr(TypWskDokSkl) + " and DCPR.DokId = CPR.RozliczanyDokId), 0.0)";
    S += "\r\n + coalesce((select sum(SDRS.Zaplacono) from SklepDok SDRS, Dok DRS\r\n"
         "                 where SDRS.DokId = SD.DokId and SDRS.SklepId <> SD.SklepId and SDRS.Aktywny <> 0 and "
         "SDRS.TypDok = " +
         IntToStr(TypRozl) + " and SDRS.DokId = DRS.DokId and DRS.TypDok = " + IntToStr(TypRozl) +
         " and DRS.Opcja4 <> 0), 0.0)";
  } else {
    int Nr = 0, Ile = 0;
    // A shop in a network adds Kwota12 from its own row. A head office adds the paid amounts of
    // active ROZL shop copies of the document. Anything else adds nothing.
    if (wykazy->CzySklepWSieci(Nr, Ile, false))
      S += "\r\n + coalesce(D.Kwota12, 0.0)";
    else if (wykazy->CzyCentralaSieci(Ile, false))
      S += "\r\n + coalesce((select sum(SDRS.Zaplacono) from SklepDok SDRS, Dok DRS\r\n"
           "                 where SDRS.DokId = D.DokId and SDRS.Aktywny <> 0 and SDRS.TypDok = " +
           IntToStr(TypRozl) + "\r\n                 and   SDRS.DokId = DRS.DokId and DRS.TypDok = " +
           IntToStr(TypRozl) + " and DRS.Opcja4 <> 0), 0.0)";
  }
  // The settling document's own share is subtracted; PR is joined by ZbudujSQL only when dokRozl
  // is not negative. zPrzejsciem decides only the line break.
  if (dokRozl >= 0) S += zPrzejsciem ? "\r\n - coalesce(PR.Rozliczenie, 0.0)" : " - coalesce(PR.Rozliczenie, 0.0)";
  return S;
}

}  // namespace

// Example: own documents outside a network, with no settling document, give "D.Zaplacono as
// Zaplacono".
void TDmHLVListaDokumentowBase::WyrazenieZaplacono(int dokumentRozliczajacy, std::string& wynik) {
  const bool K = CzyKopieSklepow();
  wynik = std::string(K ? "SD.Zaplacono" : "D.Zaplacono") + DodatkiZaplacono(Wykazy, K, dokumentRozliczajacy, true) +
          " as Zaplacono";
}

// The paid sum is bracketed, so every addition lowers the remainder. Example with a settling
// document and no network: "D.DoZaplaty - (D.Zaplacono - coalesce(PR.Rozliczenie, 0.0)) as
// Pozostalo".
void TDmHLVListaDokumentowBase::WyrazeniePozostalo(int dokumentRozliczajacy, std::string& wynik) {
  const bool K = CzyKopieSklepow();
  wynik = std::string(K ? "SD.DoZaplaty - (SD.Zaplacono" : "D.DoZaplaty - (D.Zaplacono") +
          DodatkiZaplacono(Wykazy, K, dokumentRozliczajacy, K) + ") as Pozostalo";
}

// Builds the from and where part of a subquery over a link table: R and RD for own documents, SR
// and SRD for shop copies. With wlasneWiersze, the link rows belong to this document and point
// through the prefiks column at others; otherwise the others point at this one. przezPoprzedni
// starts from the previous document instead. Types {3, 7} add "RD.TypDok in (3, 7)"; no types
// means no kind filter.
void TDmHLVListaDokumentowBase::ZapytanieDokumentowPowiazanych(const std::vector<int>& typy,
                                                               const std::string& tabela,
                                                               const std::string& prefiks, bool wlasneWiersze,
                                                               bool przezPoprzedni, std::string& wynik) {
  const std::string T = Top();
  std::string Typy;
  for (size_t I = 0; I < typy.size(); ++I) Typy += (I ? ", " : "") + IntToStr(typy[I]);
  if (!CzyKopieSklepow()) {
    std::string Wlasny = "D.DokId";
    if (przezPoprzedni)
      Wlasny = !T.empty() ? "(select " + T + " Z.PoprzedniDokId from Zaleznosc Z where Z.DokId = D.DokId)"
                          : "(select min(Z.PoprzedniDokId) from Zaleznosc Z where Z.DokId = D.DokId)";
    wynik = tabela + " R, Dok RD where ";
    if (wlasneWiersze)
      wynik += " R.DokId = " + Wlasny + " and R." + prefiks + "DokId = RD.DokId ";
    else
      wynik += " R." + prefiks + "Dokid = " + Wlasny + " and R.DokId = RD.DokId ";
    if (!typy.empty()) wynik += " and RD.TypDok in (" + Typy + ") ";
    return;
  }
  std::string Wlasny = "SD.SklepDokId";
  if (przezPoprzedni)
    Wlasny = !T.empty() ? "(select " + T +
                              " SZ.PoprzedniSklepDokId from SklepZaleznosc SZ where"
                              " SZ.SklepDokId = SD.SklepDokId and SZ.SklepId = SD.SklepId)"
                        : "(select min(SZ.PoprzedniSklepDokId) from SklepZaleznosc SZ where SZ.SklepDokId = "
                          "SD.SklepDokId and SZ.SklepId = SD.SklepId)";
  wynik = "Sklep" + tabela + " SR, SklepDok SRD where ";
  if (wlasneWiersze)
    wynik += " SR.SklepDokId = " + Wlasny + " and SR.SklepId = SD.SklepId " + " and SR." + prefiks +
             "SklepDokId = SRD.SklepDokId " + " and SR." + prefiks + "SklepId = SRD.SklepId ";
  else
    wynik += " SR." + prefiks + "SklepDokId = " + Wlasny + " and SR." + prefiks + "SklepId = SD.SklepId " +
             " and SR.SklepDokId = SRD.SklepDokId and SR.SklepId = SRD.SklepId ";
  if (!typy.empty()) wynik += " and SRD.TypDok in (" + Typy + ") ";
}

// Rebuilds the whole statement and the sort macro from the answers and filters as they stand at
// the call, so the text reflects only the state at that moment.
void TDmHLVListaDokumentowBase::ZbudujSQL() {
  using namespace std::placeholders;
  const bool K = CzyKopieSklepow();
  const std::string P = K ? "SD." : "D.";
  // Column visibility by NazwyKolumn index; an index out of range counts as hidden.
  auto Bit = [&](int n) { return n >= 0 && n < LiczbaKolumn && KolumnyListy.test(n); };

  // Step 1: what the kind has.
  const int DokRozl = GetDokumentRozliczajacy();
  std::string TDoZap, TZap;
  uint8_t R;
  const bool OdwrocRozliczenia = NazwyKolumnRozliczen(TDoZap, TZap, R);
  const bool MaDoZaplaty = Jest(TDoZap), MaZaplacono = Jest(TZap);
  std::string TPrzych, TRozch, TNetto, TBrutto, TNettoDet, TBruttoDet, TNettoMag, TBruttoMag;
  bool NettoPoNastepnym = false;
  NazwyKolumnKwot(false, TPrzych, TRozch, TNetto, TBrutto, TNettoDet, TBruttoDet, NettoPoNastepnym);
  NazwyKolumnKwotMag(false, TNettoMag, TBruttoMag);
  bool Dom;
  std::string TOpcji[5];
  for (int N = 1; N <= 4; ++N) NazwaKolumnyOpcji(N, Dom, TOpcji[N]);
  std::string TRazem, TDod, TPom, TRekl1, TRekl2;
  NazwaKolumnyRazem(Dom, TRazem);
  NazwyKolumnDat(false, TDod, TPom);
  const bool MaTermin = CzyKolumnaTerminu(false);
  NazwyKolumnRekl(false, TRekl1, TRekl2);
  int Czas[3];
  PolaCzasuDat(Czas[0], Czas[1], Czas[2]);
  auto CzasOk = [](int n) { return n >= 1 && n <= 6; };
  // The seven amount columns follow column bits 14 to 20, from Netto to Razem; each needs both a
  // name from the kind and its visible bit.
  const bool Kwota[7] = {Jest(TNetto) && Bit(14),    Jest(TBrutto) && Bit(15),    Jest(TNettoDet) && Bit(16),
                         Jest(TBruttoDet) && Bit(17), Jest(TNettoMag) && Bit(18), Jest(TBruttoMag) && Bit(19),
                         Jest(TRazem) && Bit(20)};
  bool JakasKwota = false;
  for (bool B : Kwota) JakasKwota = JakasKwota || B;
  // Subtracting the following documents matters only when some amount is selected.
  if (!JakasKwota) NettoPoNastepnym = false;
  const std::string Tp = Top();
  const bool Przecena = CzyPrzecena();
  const int FiltrKontr = GetFiltrKontrahenta();
  const int FiltrKas = GetFiltrKasy();

  // Step 2: head.
  std::string S;
  if (KomentarzSQL) S += K ? "/* Lista replik dokumentów */\r\n" : "/* Lista dokumentów */\r\n";
  // The three extension macros are set to empty text in step 6.
  S += "select :DodatkowePola\r\n";

  // Step 3: the select list.
  if (K) {
    // Shop copies add shop ids and the shop number; the shop table S is joined in step 4.
    S += " SD.SklepId, SD.SklepDokId, S.NrSklepu,\r\n SD.DokId,";
    if (Bit(0)) S += "SD.SklepUzId, ";
    S += "SD.SklepMagId, SD.Data, SD.KolejnyWDniu,\r\n";
    if (Bit(2)) S += " SD.Zmiana,";
    // Shop copies also carry the head office export flag.
    if (Bit(3)) S += " SD.EksportLedvo, SD.CentrEksportLedvo,";
  } else {
    S += " D.DokId,";
    if (Bit(0)) S += " D.UzId,";
    S += " D.MagId, D.Data, D.KolejnyWDniu,\r\n";
    if (Bit(2)) S += " D.Zmiana,";
    if (Bit(3)) S += " D.EksportLedvo,";
  }
  S += " " + P + "NrDok, " + P + "TypDok, " + P + "Aktywny,\r\n";
  if (Bit(1))
    S += K ? " (select " + Tp +
                 "Identyfikator from SklepUzytkownik where SklepId = SD.SklepId and SklepUzId = SD.SklepUzId) as "
                 "Autor,\r\n"
           : " (select " + Tp + "Identyfikator from Uzytkownik where UzId = D.UzId) as Autor,\r\n";
  // The time column of the document date is selected whenever PolaCzasuDat names one.
  if (CzasOk(Czas[0])) S += " " + P + "Param" + IntToStr(Czas[0]) + ",";
  if (Jest(TDod) && Bit(4)) {
    S += " " + P + "DataDod,";
    if (CzasOk(Czas[1])) S += " " + P + "Param" + IntToStr(Czas[1]) + ",";
  }
  if (Jest(TPom) && Bit(5)) {
    S += " " + P + "DataPom,";
    if (CzasOk(Czas[2])) S += " " + P + "Param" + IntToStr(Czas[2]) + ",";
  }
  if (MaTermin && Bit(6)) S += " " + P + "TerminPlat,";
  std::string W;
  // The comma operator runs the builder first, then appends its result.
  if (MaDoZaplaty && Bit(7)) WyrazenieDoZaplaty(W), S += "\r\n " + W + ",";
  if (MaZaplacono && Bit(8)) WyrazenieZaplacono(DokRozl, W), S += "\r\n " + W + ",";
  if (MaDoZaplaty && MaZaplacono && Bit(9)) WyrazeniePozostalo(DokRozl, W), S += "\r\n " + W + ",";
  if (Jest(TPrzych) && Bit(12)) S += " " + P + "Kwota1 + " + P + "Kwota2 as PrzychBrutto,";
  if (Jest(TRozch) && Bit(13)) S += " " + P + "Kwota3 + " + P + "Kwota4 as RozchBrutto,";
  // The amount block: revaluation differences, net of the following
  // document, or plain.
  // Net of the following documents: a join with them would drop a document
  // without one and list one with two twice, so their amounts are summed in
  // a subquery, none counting as 0.
  const std::string Nastepne =
      K ? " from SklepZaleznosc SZFO, SklepDok SFO\r\n   where SZFO.PoprzedniSklepId = SD.SklepId and "
          "SZFO.PoprzedniSklepDokId = SD.SklepDokId\r\n   and SZFO.SklepId = SFO.SklepId and SZFO.SklepDokId = "
          "SFO.SklepDokId), 0)"
        : " from Zaleznosc ZFO, Dok FO\r\n   where ZFO.PoprzedniDokId = D.DokId and ZFO.DokId = FO.DokId), 0)";
  const std::string F = K ? "SFO." : "FO.";
  // Revaluation takes precedence over netting by following documents.
  if (Przecena) {
    if (Kwota[0]) S += " " + P + "Netto - " + P + "NettoDet as Netto,";
    if (Kwota[1]) S += " " + P + "Netto + " + P + "Podatek - (" + P + "NettoDet + " + P + "PodatekDet) as Brutto,";
  } else if (NettoPoNastepnym) {
    // Example for own documents: Roznica("Netto") yields "D.Netto - coalesce((select sum(FO.Netto)
    // from Zaleznosc ZFO, Dok FO where ZFO.PoprzedniDokId = D.DokId and ZFO.DokId = FO.DokId), 0)
    // as Netto,".
    auto Roznica = [&](const char* n) {
      return "\r\n " + P + n + " - coalesce((select sum(" + F + n + ")" + Nastepne + " as " + n + ",";
    };
    auto RoznicaBr = [&](const char* n, const char* pod, const char* wynik) {
      return "\r\n " + P + n + " + " + P + pod + " - coalesce((select sum(" + F + n + " + " + F + pod + ")" +
             Nastepne + " as " + wynik + ",";
    };
    if (Kwota[0]) S += Roznica("Netto");
    if (Kwota[1]) S += RoznicaBr("Netto", "Podatek", "Brutto");
    if (Kwota[2]) S += Roznica("NettoDet");
    if (Kwota[3]) S += RoznicaBr("NettoDet", "PodatekDet", "BruttoDet");
    if (Kwota[4]) S += Roznica("NettoMag");
    if (Kwota[5]) S += RoznicaBr("NettoMag", "PodatekMag", "BruttoMag");
    if (Kwota[6]) S += Roznica("Razem");
  } else {
    if (Kwota[0]) S += " " + P + "Netto,";
    if (Kwota[1]) S += " " + P + "Netto + " + P + "Podatek as Brutto,";
    if (Kwota[2]) S += " " + P + "NettoDet,";
    if (Kwota[3]) S += " " + P + "NettoDet + " + P + "PodatekDet as BruttoDet,";
    if (Kwota[4]) S += " " + P + "NettoMag,";
    if (Kwota[5]) S += " " + P + "NettoMag + " + P + "PodatekMag as BruttoMag,";
    if (Kwota[6]) S += " " + P + "Razem,";
  }
  // Every select item ends with a comma; the option columns added last close the list.
  S += "\r\n";
  for (int N = 1; N <= LiczbaTekstow; ++N) {
    if (!KolumnyTekstow.test(N)) continue;
    std::string T;
    NazwaKolumnyTekstu(N, Dom, T);
    if (!Jest(T)) continue;
    const std::string Pole = "Tekst" + IntToStr(N);
    // A text field is created on first use and given the text display handler.
    if (!Query->FindField(Pole))
      ZapewnijPole(Pole, mftString)->OnGetText =
          std::bind(&TDmHLVListaDokumentowBase::QueryFieldsTekstGetText, this, _1, _2, _3);
    S += K ? " (select " + Tp +
                 "Tekst from SklepTekstDok where SklepId = SD.SklepId and SklepDokId = SD.SklepDokId and "
                 "Znaczenie = " +
                 IntToStr(N) + ") as " + Pole + ",\r\n"
           : " (select " + Tp + "Tekst from TekstDok where DokId = D.DokId and Znaczenie = " + IntToStr(N) +
                 ") as " + Pole + ",\r\n";
  }
  if (K) {
    if (Bit(21))
      S += " (select " + Tp +
           "Nazwa from SklepKasa where SklepId = SD.SklepId and SklepKasaId = SD.SklepKasaId) as NazwaKasy,\r\n";
    if (Bit(22))
      S += " (select " + Tp +
           "Numer from SklepKasa where SklepId = SD.SklepId and SklepKasaId = SD.SklepKasaId) as NumerKasy,\r\n";
    const std::string Kh = "\r\n  where KH.KontrId = SKH.KontrId and SKH.SklepId = SD.SklepId and SKH.SklepKontrId = "
                           "SD.SklepKontrId) as ";
    if (Bit(23)) S += " (select " + Tp + "KH.Nazwa from Kontrahent KH, SklepKontr SKH" + Kh + "NazwaKontrahenta,\r\n";
    if (Bit(24))
      S += " (select " + Tp + "KH.Staly from Kontrahent KH, SklepKontr SKH" + Kh + "CharakterKontrahenta,\r\n";
    if (Bit(46)) S += " (select " + Tp + "KH.Skrot from Kontrahent KH, SklepKontr SKH" + Kh + "SkrotKontrahenta,\r\n";
    // With a contractor filter, SKH is joined in the from list, so KontrId is read from it instead
    // of a subquery.
    if (Bit(25))
      S += FiltrKontr < 0 ? " (select " + Tp +
                                "KontrId from SklepKontr where SklepId = SD.SklepId and SklepKontrId = "
                                "SD.SklepKontrId) as KontrId,\r\n"
                          : " SKH.KontrId,\r\n";
    if (Bit(47))
      S += " (select " + Tp +
           "Nazwa from SklepMagazyn where SklepId = SD.SklepId and SklepMagId = SD.SklepMagId) as NazwaMagazynu,\r\n";
  } else {
    const std::string Ks = "from Kasa KS, DokKasa DKS where KS.KasaId = DKS.KasaId and DKS.DokId = D.DokId) as ";
    if (Bit(21)) S += " (select " + Tp + "KS.Nazwa " + Ks + "NazwaKasy,\r\n";
    if (Bit(22)) S += " (select " + Tp + "KS.Numer " + Ks + "NumerKasy,\r\n";
    // KasaId is always selected for own documents; with a till filter it comes from the joined
    // DKS.
    S += FiltrKas < 0 ? " (select " + Tp + "KasaId from DokKasa where DokId = D.DokId) as KasaId,\r\n"
                      : " DKS.KasaId,\r\n";
    const std::string Kh =
        "from Kontrahent KH, DokKontr DKH where KH.KontrId = DKH.KontrId and DKH.DokId = D.DokId) as ";
    if (Bit(23)) S += " (select " + Tp + "KH.Nazwa " + Kh + "NazwaKontrahenta,\r\n";
    if (Bit(24)) S += " (select " + Tp + "KH.Staly " + Kh + "CharakterKontrahenta,\r\n";
    if (Bit(46)) S += " (select " + Tp + "KH.Skrot " + Kh + "SkrotKontrahenta,\r\n";
    if (Bit(25))
      S += FiltrKontr < 0 ? " (select " + Tp + "KontrId from DokKontr where DokId = D.DokId) as KontrId,\r\n"
                          : " DKH.KontrId,\r\n";
    if (Bit(47)) S += " (select " + Tp + "Nazwa from Magazyn where MagId = D.MagId) as NazwaMagazynu,\r\n";
  }
  int TypKasjera = 0;
  // Cashier is the surname of the author of a following document of kind TypKasjera; min or top 1
  // picks one when there are several.
  if (Bit(26) && CzyKolumnaKasjera(TypKasjera)) {
    if (K)
      S += " (select min(KSU.Nazwisko) from SklepUzytkownik KSU, SklepDok KSD, SklepZaleznosc KSZ\r\n"
           "  where KSU.SklepId = KSD.SklepId and KSU.SklepUzId = KSD.SklepUzId\r\n"
           "  and   KSD.SklepId = KSZ.SklepId and KSD.SklepDokId = KSZ.SklepDokId and KSD.TypDok = " +
           IntToStr(TypKasjera) +
           "\r\n  and   KSZ.PoprzedniSklepId = SD.SklepId and KSZ.PoprzedniSklepDokId = SD.SklepDokId) as "
           "Kasjer,\r\n";
    else
      S += std::string(!Tp.empty() ? " (select top 1 U.Nazwisko " : " (select min(U.Nazwisko) ") +
           " from Uzytkownik U, Dok KD, Zaleznosc KZ where U.uzid = KD.UzId\r\n"
           "    and KD.DokId = KZ.DokId and KD.TypDok = " +
           IntToStr(TypKasjera) + "\r\n    and KZ.PoprzedniDokId = D.DokId ) as Kasjer,\r\n";
  }
  const std::string Rekl = IntToStr(MaksStatusuReklamacjiWToku);
  if (Bit(41) && Jest(TRekl1)) {
    // Days left to the deadline: the same sign on every engine, a deadline
    // in the future counting up from today. PostgreSQL subtracts dates into
    // whole days, date-times into an interval.
    const std::string Dni = Postgres() ? " cast(" + P + "DataDod as Date) - cast(" + Data(Date()) + " as Date)\r\n"
                                       : " datediff(day,getdate()," + P + "DataDod) ";
    S += " (case\r\n when " + P + "Opcja1 < " + Rekl + " and " + P + "Data <= getdate() then " + Dni;
    S += " when " + P + "Opcja1 < " + Rekl + " and " + P + "Data > getdate() then " + Dni;
    S += std::string(" else NULL") + (K ? " end) as DniDoZakRekl," : " end) as DniDoZakRekl,\r\n");
  }
  // Days taken to close: NULL while the complaint is open (Opcja1 below the threshold), otherwise
  // DataPom minus Data.
  if (Bit(42) && Jest(TRekl2))
    S += " (case\r\n when " + P + "Opcja1 < " + Rekl + " then NULL\r\n else " +
         (Postgres() ? " cast(" + P + "DataPom as Date) - cast(" + P + "Data as Date)\r\n"
                     : " " + P + "DataPom - " + P + "Data\r\n") +
         (K ? " end) as WIleDniZakRekl," : " end) as WIleDniZakRekl,\r\n");
  THLVKolumnaKwoty KK;
  int N = 0;
  // N ends at the number of extra columns offered, so the line break follows whenever any was
  // offered, shown or not.
  for (; KolumnaKwotyDodatkowej(N, Dom, KK); ++N)
    if (Bit(KK.NrKolumny)) {
      if (!Query->FindField(KK.Pole))
        ZapewnijPole(KK.Pole, mftExtended)->OnGetText =
            std::bind(&TDmHLVListaDokumentowBase::QueryFieldsKwotaGetText, this, _1, _2, _3);
      S += " " + KK.Wyrazenie + ",";
    }
  if (N > 0) S += "\r\n";
  THLVKolumnaPowiazan KP;
  // More than one linked document shows "Dokumentów: " and their count; otherwise the single
  // number is shown, or NULL when there is none.
  for (N = 0; KolumnaPowiazan(N, Dom, KP); ++N)
    if (Bit(KP.NrKolumny)) {
      ZapewnijPole(KP.Pole, mftString);
      std::string Fr;
      ZapytanieDokumentowPowiazanych(KP.Typy, KP.Tabela, KP.Prefiks, KP.WlasneWiersze, KP.PrzezPoprzedni, Fr);
      // PostgreSQL joins texts with "||" only.
      const std::string Plus = Postgres() ? " || " : " + ";
      if (K)
        S += " (case \r\n when (select count(SR.SklepDokId) from " + Fr + ") > 1 then \r\n'Dokumentów: '" + Plus +
             "(select  CAST(count(SRD.NrDok) as varchar(10))  from " + Fr + ")\r\n else \r\n(select " + Tp +
             " (SRD.NrDok) from " + Fr + ")\r\n end) as " + KP.Pole + ", ";
      else
        S += " (case \r\n when (select count(R.DokId) from " + Fr + ") > 1 then \r\n'Dokumentów: '" + Plus +
             "(select  CAST(count(RD.DokId) as varchar(10))  from " + Fr + ")\r\n else \r\n(select " + Tp +
             " (RD.NrDok) from " + Fr + ")\r\n end) as " + KP.Pole + ", ";
    }
  if (N > 0 && !K) S += "\r\n";
  // The option columns close the select list.
  S += " " + P + "Opcja1, " + P + "Opcja2, " + P + "Opcja3, " + P + "Opcja4\r\n";

  // Step 4: tables and conditions.
  S += "from :DodatkoweTabele\r\n";
  // FiltrAktywynch 0 keeps active rows, 1 inactive ones, and any value above 1 keeps every row
  // with a non-null flag.
  const char* Aktywne[] = {"Aktywny <> 0\r\n", "Aktywny = 0\r\n", "Aktywny is not null\r\n"};
  const std::string Aktywnosc = "where " + P + Aktywne[FiltrAktywnych <= 1 ? FiltrAktywnych : 2];
  auto Okresy = [&] {
    const TDateTime G[6] = {OkresOd, OkresDo, OkresDodOd, OkresDodDo, OkresPomOd, OkresPomDo};
    for (int I = 0; I < 6; ++I)
      if (G[I] != 0) S += WarunekOkresu(I % 2 == 0, static_cast<uint8_t>(I / 2));
  };
  auto Opcja = [&] {
    std::string E;
    int M = -1;
    // The base OpisFiltraOpcji returns false, so no option condition is added.
    if (OpisFiltraOpcji(E, nullptr, M)) S += WarunekOpcji(M);
  };
  if (!K) {
    if (FiltrKontr >= 0) S += " DokKontr DKH,\r\n";
    if (FiltrKas >= 0) S += " DokKasa DKS,\r\n";
    S += " Dok D\r\n";
    // The left outer join keeps documents the settling document does not touch; coalesce in
    // DodatkiZaplacono then counts the missing share as 0.
    if (DokRozl >= 0)
      S += " left outer join Rozlicza PR on (PR.RozliczanyDokId = D.DokId and PR.DokId = " + IntToStr(DokRozl) +
           ")\r\n";
    S += Aktywnosc;
    if (FiltrKontr >= 0) S += "and   DKH.DokId = D.DokId and DKH.KontrId = " + IntToStr(FiltrKontr) + "\r\n";
    if (GetFiltrTowaru() >= 0)
      S += "and   exists (select PD.DokId, PD.Kolejnosc from PozDok PD\r\n"
           "              where PD.DokId = D.DokId and PD.TowId = " +
           IntToStr(GetFiltrTowaru()) + ")\r\n";
    if (FiltrKas >= 0) S += "and   DKS.DokId = D.DokId and DKS.KasaId = " + IntToStr(FiltrKas) + "\r\n";
    // Extra conditions slot in after the fixed filters; every condition added later starts with
    // "and".
    S += ":DodatkoweWarunki\r\n";
    Okresy();
    if (FiltrMagazynu >= 0) S += "and   D.MagId = " + IntToStr(FiltrMagazynu) + "\r\n";
    Opcja();
    TQelSetOfIntegers Magazyny(100);
    // A user with more warehouses than a text holds is restricted through
    // the links themselves rather than not at all.
    if (Wykazy->PobierzMagazynyUzytkownika(&Magazyny))
      S += "and   D." + WarunekMagazynowUzytkownika(&Magazyny, Wykazy->BazaDanych->GetUzId()).substr(6);
  } else {
    if (FiltrKontr >= 0) S += " SklepKontr SKH,\r\n";
    S += " Sklep S, SklepDok SD\r\n";
    if (DokRozl >= 0)
      S += " left outer join Dok DPR on (DPR.DokId = SD.DokId)\r\n"
           " left outer join Rozlicza PR on (PR.RozliczanyDokId = DPR.DokId and PR.DokId = " +
           IntToStr(DokRozl) + ")\r\n";
    S += Aktywnosc;
    S += "and   S.SklepId = SD.SklepId\r\n";
    if (FiltrKontr >= 0)
      S += "and   SKH.SklepId = SD.SklepId and SKH.SklepKontrId = SD.SklepKontrId\r\nand   SKH.KontrId = " +
           IntToStr(FiltrKontr) + "\r\n";
    if (GetFiltrTowaru() >= 0)
      S += "and   exists (select SPD.SklepId, SPD.SklepDokId, SPD.Kolejnosc from SklepPozDok SPD, SklepTowar ST\r\n"
           "              where SPD.SklepId = SD.SklepId and SPD.SklepDokId = SD.SklepDokId\r\n"
           "              and   SPD.SklepId = ST.SklepId and SPD.SklepTowId = ST.SklepTowId\r\n"
           "              and   ST.TowId = " +
           IntToStr(GetFiltrTowaru()) + ")\r\n";
    S += ":DodatkoweWarunki\r\n";
    Okresy();
    if (!CzyWszystkieSklepy()) {
      TQelSetOfIntegers* Sklepy = GetFiltrSklepow();
      // With JedenSklep the filter holds at most one shop, the first value.
      if (JedenSklep)
        S += "and   SD.SklepId = " + IntToStr(Sklepy->GetValues(0)) + "\r\n";
      else
        S += "and   SD.SklepId in (" + ListaLiczbNaTekst(Sklepy, 21, 16) + ")\r\n";
    }
    Opcja();
  }

  // Step 5: kinds, payment form, ids, sort restrictions.
  const int Offset = GetZakresTypow() == 1 ? 10000 : 0;
  if (CzyWszystkieTypy()) {
    S += "and   " + P + "TypDok between " + IntToStr(Offset + 1) + " and " + IntToStr(Offset + 999) + "\r\n";
  } else {
    TQelSetOfIntegers Typy(100);
    PobierzTypy(Typy);
    S += "and   " + P + "TypDok in (";
    for (int I = 0; I < Typy.GetCount(); ++I) S += (I ? ", " : "") + IntToStr(Offset + Typy.GetValues(I));
    S += ")\r\n";
    // An empty kind set marks the query to open empty.
    if (Typy.GetIsEmpty()) Query->SetOpenEmpty(true);
  }
  if (GetFiltrFormyPlatnosci() >= 0) S += "and   " + P + "FormaPlat = " + IntToStr(GetFiltrFormyPlatnosci()) + "\r\n";
  if (WybraneId) {
    // An empty selection likewise opens empty.
    if (WybraneId->GetIsEmpty()) {
      Query->SetOpenEmpty(true);
    } else if (WybraneId->GetCount() <= MaksIdWZapytaniu || !Query->CachedUpdates()) {
      // Without cached updates no row can be dropped after the fetch, so a
      // bigger set goes into the statement too.
      S += "and   " + P + "DokId in (";
      // A line break follows every 16 ids.
      for (int I = 0; I < WybraneId->GetCount(); ++I)
        S += std::string(I == 0 ? "" : I % 16 == 0 ? ",\r\n                  " : ", ") +
             IntToStr(WybraneId->GetValues(I));
      S += ")\r\n";
    }
  }
  const std::string Pole = Trim(PoleSortowania);
  // Days left are NULL for closed complaints and days taken are NULL for open ones, so sorting by
  // either also keeps only the rows that have a value.
  if (AnsiSameText(Pole, "DniDoZakRekl")) S += "and   " + P + "Opcja1 < " + Rekl + "\r\n";
  if (AnsiSameText(Pole, "WIleDniZakRekl")) S += "and   " + P + "Opcja1 >= " + Rekl + "\r\n";
  S += "order by :KolejnoscSortowania";

  // Step 6: the text and the macros.
  UstawTekstSQL(Query, S);
  // The extension macros are left empty here.
  UstawMakro("DodatkowePola", "");
  UstawMakro("DodatkoweTabele", "");
  UstawMakro("DodatkoweWarunki", "");

  // The order: the first case that matches.
  auto Is = [&](const std::string& n) { return TMField::IsTheSameName(Pole, n); };
  // The cascade below follows CzyPoleSortowania; the first case that matches wins.
  const bool Rosn = SortowanieRosnace;
  // Settlement amounts kept with the opposite sign sort the other way; the
  // date tie-break still runs against the list's own direction.
  std::string Kol, Pref, PrefDaty = P;
  bool Kier = Rosn, Odwrotnie = false;
  int NrParam = -1;
  auto Ustaw = [&](const std::string& pref, const std::string& kol, bool kier, int par, const std::string& pd) {
    Pref = pref, Kol = kol, Kier = kier, NrParam = par, PrefDaty = pd;
    return true;
  };
  // Subquery aliases sort by bare name, table columns by their prefix; DokId sorts with no date
  // tie-break.
  bool Jest1 = false;
  if (Is("SklepDokId") && K) Jest1 = Ustaw("SD.", "SklepDokId", Rosn, -1, "SD.");
  else if (Is("NrSklepu") && K) Jest1 = Ustaw("S.", "NrSklepu", Rosn, -1, "SD.");
  else if (Is("DokId") && !K) Jest1 = Ustaw("D.", "DokId", Rosn, -1, "");
  else if (Is("Autor") && Bit(1)) Jest1 = Ustaw("", "Autor", Rosn, -1, P);
  else if (Is("NrDok")) Jest1 = Ustaw(P, "NrDok", Rosn, -1, P);
  else if (Is("Zmiana") && Bit(2)) Jest1 = Ustaw(P, "Zmiana", Rosn, -1, P);
  if (!Jest1)
    for (const char* Nz : {"NazwaKasy", "NumerKasy", "NazwaKontrahenta", "CharakterKontrahenta", "SkrotKontrahenta",
                           "NazwaMagazynu"})
      if (Is(Nz) && Bit(NrKolumny(Nz))) {
        Jest1 = Ustaw("", Nz, Rosn, -1, P);
        break;
      }
  if (!Jest1) {
    if (Is("DoZaplaty") && Bit(7) && MaDoZaplaty) Jest1 = Ustaw(P, "DoZaplaty", Rosn, -1, P);
    else if (Is("Zaplacono") && Bit(8) && MaZaplacono) Jest1 = Ustaw(K ? "" : "D.", "Zaplacono", Rosn, -1, P);
    else if (Is("Pozostalo") && Bit(9) && MaDoZaplaty && MaZaplacono) Jest1 = Ustaw("", "Pozostalo", Rosn, -1, P);
    // Only the three settlement columns can reverse their direction.
    Odwrotnie = Jest1 && OdwrocRozliczenia;
  }
  if (!Jest1) {
    const std::pair<const char*, std::string*> Kw[] = {
        {"PrzychBrutto", &TPrzych},  {"RozchBrutto", &TRozch},     {"Netto", &TNetto},       {"Brutto", &TBrutto},
        {"NettoDet", &TNettoDet},    {"BruttoDet", &TBruttoDet},   {"NettoMag", &TNettoMag}, {"BruttoMag", &TBruttoMag}};
    for (const auto& [Nz, T] : Kw)
      if (Is(Nz) && Bit(NrKolumny(Nz)) && Jest(*T)) {
        Jest1 = Ustaw("", Nz, Rosn, -1, P);
        break;
      }
  }
  for (int O = 1; O <= 4 && !Jest1; ++O)
    if (Is("Opcja" + IntToStr(O)) && Jest(TOpcji[O])) Jest1 = Ustaw("", "Opcja" + IntToStr(O), Rosn, -1, P);
  // Date sorts flip the direction: with SortowanieRosnace and a time in Param2, "Data" gives
  // "D.Data desc, D.Param2 desc" with no tie-break. A date with no time column falls to the
  // default instead.
  if (!Jest1) {
    if (Is("Razem") && Bit(20) && Jest(TRazem)) Jest1 = Ustaw("", "Razem", Rosn, -1, P);
    else if (Is("NrFaktury") && Bit(40) && CzyKolumnaNrFaktury()) Jest1 = Ustaw("", "NrFaktury", Rosn, -1, P);
    else if (Is("Data") && CzasOk(Czas[0])) Jest1 = Ustaw(P, "Data", !Rosn, Czas[0], "");
    else if (Is("DataDod") && Bit(4)) Jest1 = Ustaw(P, "DataDod", !Rosn, Czas[1], "");
    else if (Is("DataPom") && Bit(5)) Jest1 = Ustaw(P, "DataPom", !Rosn, Czas[2], "");
    else if (Is("DniDoZakRekl") && Bit(41)) Jest1 = Ustaw("", "DniDoZakRekl", Rosn, -1, P);
    else if (Is("WIleDniZakRekl") && Bit(42)) Jest1 = Ustaw("", "WIleDniZakRekl", Rosn, -1, P);
  }
  for (int T = 1; T <= LiczbaTekstow && !Jest1; ++T) {
    if (!KolumnyTekstow.test(T)) continue;
    std::string Tt;
    NazwaKolumnyTekstu(T, Dom, Tt);
    if (Jest(Tt) && Is("Tekst" + IntToStr(T))) Jest1 = Ustaw("", "Tekst" + IntToStr(T), Rosn, -1, P);
  }
  for (N = 0; !Jest1 && KolumnaKwotyDodatkowej(N, Dom, KK); ++N)
    if (Is(KK.Pole) && Bit(KK.NrKolumny)) Jest1 = Ustaw("", KK.Pole, Rosn, -1, P);
  for (N = 0; !Jest1 && KolumnaPowiazan(N, Dom, KP); ++N)
    if (Is(KP.Pole) && Bit(KP.NrKolumny)) Jest1 = Ustaw("", KP.Pole, Rosn, -1, P);
  // Nothing matched: the order is only by date and number in the day, e.g. "D.Data desc,
  // D.KolejnyWDniu desc" when ascending.
  if (!Jest1) Ustaw("", "", Rosn, -1, P);
  std::string Kolejnosc;
  ZbudujKolejnoscSortowania(Pref, Kol, Kier, NrParam, PrefDaty, Odwrotnie, Kolejnosc);
  UstawMakro("KolejnoscSortowania", Kolejnosc);
}
