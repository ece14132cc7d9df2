/*
 * Maps document-type numbers to symbols, packed forms, period checks and lot-movement classes.
 * Turns one-byte codes of purchase, sale, status, price level and cash operation into texts, and
 * parses document links kept as ';'-separated text. Code tables are read through ZTabeli, where an
 * out-of-range code falls back to a fixed entry. THLVFormyPlatnosci holds five fixed payment forms
 * in an in-memory dataset and appends the database's further forms at their numbers. The lists
 * service reads these forms either freshly or from the object cached on the lists module.
 */
#include "backoffice/documents/Uhlvopcd.h"

#include <array>

#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/data/Mdataset.h"

namespace {

// An inclusive range of type numbers with one symbol; a range can hold several types.
struct TSymbol {
  int16_t Od, Do;
  const char* Symbol;
};

// Searched in order by SymbolTypuDok; types in no range, such as 22 or 99, have no symbol.
constexpr TSymbol Symbole[] = {
    {1, 1, "OBR_OPAK"},        {2, 2, "PZ"},           {3, 3, "MP"},
    {4, 4, "ZW_DOST"},         {5, 5, "WZ"},           {6, 6, "MW"},
    {7, 7, "ZW_ODB"},          {8, 8, "ZW_PAR"},       {9, 9, "PW"},
    {10, 10, "RW"},            {11, 12, "MM"},         {13, 13, "BLOK"},
    {14, 14, "BO"},            {15, 15, "ROZL"},       {16, 16, "REM"},
    {17, 17, "REM_ZAMR"},      {18, 18, "PRZEC"},      {19, 19, "PRZEC_ZAMR"},
    {20, 20, "PAR"},           {21, 21, "PAR_DF"},     {23, 23, "STRATA"},
    {24, 24, "REKL"},          {25, 25, "RECEPT"},     {26, 26, "ROZB_DOST"},
    {27, 27, "WYMIANA"},       {28, 28, "WZ_PAR_DF"},  {29, 29, "KWOTY_W_WALUCIE"},
    {30, 30, "BIL_OPAK"},      {31, 31, "FAKT_DOST"},  {32, 32, "FAKT_KOR_DOST"},
    {33, 33, "FAKT_ODB"},      {34, 34, "FAKT_KOR_ODB"}, {35, 35, "FAKT_ODB_ORYG"},
    {36, 36, "FAKT_FORM"},     {37, 37, "FAKT_KOR_FORM"}, {38, 38, "FAKT_FORM_ORYG"},
    {39, 39, "FAKT_WEWN_DOST"}, {40, 40, "FAKT_PRO_FORMA"}, {41, 41, "ROZB_FAKT_ZAL"},
    {42, 42, "ROZB_FAKT_ORYG"}, {43, 43, "NOTA_KSG"},  {44, 44, "KARTA_PRZEW"},
    {45, 46, "ODB_CZESC"},     {47, 47, "ZAM_PROPOZ"}, {48, 48, "POTW_ZAM_ODB"},
    {49, 49, "ZAM_ODB"},       {50, 50, "ZAM"},        {51, 51, "PLATN"},
    {52, 52, "UTARG"},         {53, 53, "UTARG_DF"},   {54, 54, "PLATN_DF"},
    {55, 55, "WYD_PREZ"},      {56, 58, "ZMIANA_KASJERA"}, {59, 59, "ANUL_PAR_DF"},
    {60, 60, "STORNO_DF"},     {61, 61, "CENTRZAM"},   {63, 63, "CENTRMW"},
    {65, 65, "WSK_DOK_SKL"},   {66, 66, "ZB_SP_DET"},  {68, 68, "KOL_FIFO"},
    {69, 69, "FIFO_KOR"},      {70, 70, "STAN_ZM_KAS"}, {73, 73, "KOR_PRT_ZAMK_DNIA"},
    {74, 74, "WYN_NAPR_STAN"}, {75, 75, "SPRZ_WIN"},   {76, 76, "ZWR_WIN"},
    {77, 77, "PRZYJ_ZUZ_OPAK"}, {78, 78, "PRZES"},     {80, 80, "ROZB_WYD"},
    {81, 81, "DOST_PRASY"},    {82, 82, "ROZL_PRASY"}, {85, 85, "CENNIK_DOST"},
    {86, 86, "CENTR_KONTRAKT_DOST"}, {87, 87, "KONTRAKT_DOST"}, {88, 88, "PRZES_GRAT"},
    {91, 91, "DOST_PAL"},      {92, 92, "STAN_STAC"},  {94, 98, "ZMIANA_KASJERA"},
    {100, 100, "ZM_ST_VAT"},   {101, 101, "ZAM_KUCH"}, {998, 998, "WZORZEC"},
};

// A text of a table whose out-of-range values read as a default entry.
template <std::size_t N>
std::string ZTabeli(const std::array<const char*, N>& teksty, unsigned wartosc, unsigned domyslna) {
  // The default index must itself lie below N; the callers here pass 0, 1 or 5, each within its
  // table.
  return teksty[wartosc < N ? wartosc : domyslna];
}

bool Jest(int16_t typ, std::initializer_list<int16_t> typy) {
  for (int16_t t : typy)
    if (t == typ) return true;
  return false;
}

}  // namespace

// Returns the symbol of the first range that holds typ, or an empty string; 11 and 12 both give
// MM.
std::string SymbolTypuDok(int16_t typ) {
  for (const TSymbol& s : Symbole)
    if (typ >= s.Od && typ <= s.Do) return s.Symbol;
  return "";
}

// Splits a value packed by ZlozTypDok: values from 10000 up carry the mark and return true.
// Example: 10025 gives typ 25 and true, while 25 gives typ 25 and false. If the type falls outside
// 1 to 999, typ stays 999; so 10000 and 11000 return false, as do 0 and 1000.
bool RozlozTypDok(int32_t wartosc, int16_t& typ) {
  typ = 999;
  if (wartosc >= 10000) {
    int32_t reszta = wartosc - 10000;
    if (reszta >= 1 && reszta <= 999) {
      typ = static_cast<int16_t>(reszta);
      return true;
    }
    return false;
  }
  if (wartosc >= 1 && wartosc <= 999) typ = static_cast<int16_t>(wartosc);
  return false;
}

// Only mark 1 adds 10000; any other mark keeps the plain type, so RozlozTypDok reports it as
// unmarked.
int32_t ZlozTypDok(uint8_t oznaczenie, int16_t typ) { return oznaczenie == 1 ? typ + 10000 : typ; }

bool CzyTypDokWOkresieZamknietym(int16_t typ) { return Jest(typ, {14, 30, 68, 69, 74}); }

// Same as the check above, plus types 31 and 32.
bool CzyTypDokWOkresieZamknietymFifo(int16_t typ) { return Jest(typ, {14, 30, 31, 32, 68, 69, 74}); }

// The first matching test wins, so the order of checks matters. Types outside 1 to 999 and those
// in the first list give 0, and any type not named falls through to 11. For example, 11 gives 11
// while 12 gives 4.
int KlasaRuchuPartii(int16_t typ, int32_t opcja1) {
  if (typ < 1 || typ > 999) return 0;
  if (Jest(typ, {13, 15, 17, 18, 19, 22, 29, 51, 52, 53, 54, 59, 60, 70, 79, 998, 999})) return 0;
  if (typ == 14) return 1;
  if (typ == 16) return 2;
  if (Jest(typ, {2, 3, 9, 27, 81, 91})) return 3;
  if (typ == 12) return 4;
  if (Jest(typ, {4, 26})) return 5;
  if (typ == 82) return 6;
  if (Jest(typ, {25, 88})) return 7;
  if (typ == 78) return 8;
  if (typ == 100) return 9;
  if (Jest(typ, {5, 7, 8, 20, 21, 24, 28, 33, 34, 35, 36, 37, 38, 40, 48, 49, 66, 75, 76, 80})) return 10;
  // Type 6 alone depends on opcja1: 11 when it is 1, otherwise 10.
  if (typ == 6) return opcja1 == 1 ? 11 : 10;
  return 11;
}

std::string TekstRodzajuZakupu(uint8_t rodzaj) {
  static const std::array<const char*, 7> T = {
      "faktura VAT", "rachunek (bez VAT)", "faktura VAT MP (mały podatnik)", "wewnątrzwspólnotowe nabycie towaru",
      "wewnątrzwspólnotowe nabycie 0%", "import spoza UE", "odwrotne obciążenie"};
  // Codes above 6 read as entry 0; codes 3 to 5 are the ones CzyZakupZagraniczny counts as
  // foreign.
  return ZTabeli(T, rodzaj, 0);
}

bool CzyZakupZagraniczny(uint8_t rodzaj) { return rodzaj >= 3 && rodzaj <= 5; }

std::string TekstRodzajuSprzedazy(uint8_t rodzaj) {
  static const std::array<const char*, 5> T = {"faktura VAT", "rachunek (bez VAT)",
                                               "wewnątrzwspólnotowa dostawa towarów", "eksport usług",
                                               "odwrotne obciążenie"};
  return ZTabeli(T, rodzaj, 0);
}

// Only codes 2 and 3 count as foreign; code 4 does not.
bool CzySprzedazZagraniczna(uint8_t rodzaj) { return rodzaj == 2 || rodzaj == 3; }

std::string TekstRodzajuRachunku(uint8_t rodzaj) {
  static const std::array<const char*, 3> T = {"faktura VAT", "rachunek (bez VAT)", "zwrot VAT dla podróżnych"};
  return ZTabeli(T, rodzaj, 0);
}

std::string TekstInterpretacjiZwrotu(uint8_t interpretacja, bool krotki) {
  static const std::array<const char*, 5> K = {"dok. przych. - zwroty towarów", "potw. zwrotów na kasach",
                                               "dok. przych. - uznane reklamacje", "oczywiste pomyłki w ewidencji",
                                               "dok. przych. - fiskalne wydanie prezentu"};
  static const std::array<const char*, 5> D = {
      "dokument przychodowy - zwroty towarów", "potwierdzenie zwrotów na kasach",
      "dokument przychodowy - uznane reklamacje", "dok. przych. - oczywiste pomyłki w ewidencji",
      "dok. przych. - fiskalne wydanie prezentu"};
  // krotki picks the short table; both tables share the index, and code 4 has the same text in
  // each.
  return ZTabeli(krotki ? K : D, interpretacja, 0);
}

std::string NazwaPoziomuCen(uint8_t poziom) {
  static const std::array<const char*, 8> T = {"detaliczny", "detaliczny", "hurtowy", "nocny",
                                               "dodatkowy", "ewidencyjny", "magazynowy", "FIFO"};
  // Entries 0 and 1 are the same, and out-of-range levels read as entry 1: NazwaPoziomuCen(9)
  // gives "detaliczny".
  return ZTabeli(T, poziom, 1);
}

std::string TekstCenPoziomu(uint8_t poziom) {
  static const std::array<const char*, 8> T = {"ceny detaliczne",  "ceny detaliczne", "ceny hurtowe",
                                               "ceny nocne",       "ceny dodatkowe",  "ceny ewidencyjne",
                                               "ceny magazynowe",  "ceny zakupu FIFO"};
  return ZTabeli(T, poziom, 1);
}

// The status arrives as one byte, so a negative status is already above 5.
std::string TekstStatusuZamowienia(uint8_t status) {
  static const std::array<const char*, 6> T = {"oczekuje",     "odrzucone",              "potwierdzone",
                                               "w realizacji", "częściowo zrealizowane", "zrealizowane"};
  // Any status above 5 reads as the last entry.
  return ZTabeli(T, status, 5);
}

std::string TekstStatusuReklamacji(uint8_t status) {
  static const std::array<const char*, 7> T = {"przyjęta",
                                               "w rozpatrzeniu",
                                               "u rzeczoznawcy",
                                               "pozytywnie rozpatrzona - naprawa",
                                               "pozytywnie rozpatrzona - przyjęcie zwrotu",
                                               "pozytywnie rozpatrzona - wymiania",
                                               "odrzucona"};
  return ZTabeli(T, status, 0);
}

std::string TekstOperacjiKasowej(uint8_t operacja, bool krotki) {
  static const std::array<const char*, 14> K = {
      "normalna",          "otwarcie zmiany",     "zamknięcie zmiany", "zerowanie gotówki", "doładowanie karty",
      "rozładowanie karty", "zapłata za rachunek", "wypłata za zw. par.", "wypłata do banku", "otwarcie sejfu",
      "zamknięcie sejfu",  "wpłata do sejfu",     "wypłata z sejfu",   "rozliczenie sejfu"};
  static const std::array<const char*, 14> D = {"normalna wpłata / wypłata",
                                                "otwarcie zmiany kasjera",
                                                "zamknięcie zmiany kasjera",
                                                "zerownie stanu gotówki na drukarce",
                                                "doładowanie karty",
                                                "rozładowanie karty",
                                                "zapłata za rachunek",
                                                "wypłata za zwrot do paragonu",
                                                "wypłata do banku",
                                                "otwarcie sejfu",
                                                "zamknięcie sejfu",
                                                "wpłata do sejfu",
                                                "wypłata z sejfu",
                                                "rozliczenie sejfu"};
  return ZTabeli(krotki ? K : D, operacja, 0);
}

// Only 0 and 2 have their own texts; every other state, 1 included, reads as "zamknięta".
std::string TekstStanuZmiany(uint8_t stan) {
  if (stan == 0) return "otwarta";
  if (stan == 2) return "rozliczona";
  return "zamknięta";
}

// Parses "id;date;number" with ';' between the fields. Each output is reset first, so a missing
// field leaves -1, 0 or an empty number, and fields past the third are ignored. Returns true only
// when all three are usable: an id of at least 0, a date of at least 0.1 and a non-empty number.
bool OdczytajPowiazanieZDokumentem(int32_t& id, TDateTime& data, std::string& numer, const std::string& tekst) {
  id = -1;
  data = 0;
  numer.clear();
  TStringList pola;
  int ile = TxTools(tekst).ParseLineFields(&pola, ';');
  // A non-numeric id becomes -1 through StrToIntDef.
  if (ile >= 1) id = StrToIntDef(Trim(pola[0]), -1);
  if (ile >= 2) {
    try {
      TdtTools d(0.0);
      d.FromString(Trim(pola[1]), fmtDateTimeCompressed);
      data = d.Date();
    } catch (const Exception&) {
      data = 0;  // a bad date only makes the mark invalid
    }
  }
  if (ile >= 3) numer = Trim(pola[2]);
  return id >= 0 && data >= 0.1 && !numer.empty();
}

std::string TrzeciePoleTekstu(const std::string& tekst) {
  std::string t = Trim(tekst);
  if (t.empty()) return "";
  // Drops everything up to and including the first semicolon, twice; if a semicolon is missing,
  // the text becomes empty.
  for (int i = 0; i < 2; ++i) {
    std::size_t p = t.find(';');
    t = p == std::string::npos ? std::string() : t.substr(p + 1);
  }
  // The third field counts only when a semicolon ends it: "a;b;c;d" gives "c", while "a;b;c" gives
  // an empty string.
  std::size_t p = t.find(';');
  return p == std::string::npos ? std::string() : t.substr(0, p);
}

int TrybRozliczenFifo(TDmHLVWDWykazy* wykazy) {
  // The upgrade check comes first, so mode 2 wins over the configuration. Otherwise parameter 329
  // chooses 1 for any nonzero value and 0 for zero.
  if (wykazy->CzyUpgrade117()) return 2;
  TMCfgParam* p = wykazy->ParametrKonfiguracji(329, true);
  return p->GetAsInteger() != 0 ? 1 : 0;
}

namespace {
// Positions 0 to 4 are fixed; FormyKrotkie gives their short names in the same order.
constexpr const char* FormyStale[] = {"gotówka", "przelew", "czek potwierdzony", "karta płatnicza", "inna"};
constexpr const char* FormyKrotkie[] = {"gotówka", "przelew", "czek", "karta", "inna"};
}  // namespace

// Builds an in-memory dataset with one string field and appends the five fixed forms. Further
// forms come only through Wczytaj, Dodaj or UstawNazwe.
THLVFormyPlatnosci::THLVFormyPlatnosci(TDmHLVWDWykazy* wykazy) : Wykazy(wykazy), Formy(new TMDataSet(nullptr)) {
  PoleTekst = Formy->Fields()->Add();
  PoleTekst->SetName("Tekst");
  PoleTekst->SetType(mftString);
  Formy->Open();
  for (const char* n : FormyStale) {
    Formy->Append();
    PoleTekst->SetAsString(n);
  }
}

THLVFormyPlatnosci::~THLVFormyPlatnosci() {
  try {
    Formy->Close();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

int THLVFormyPlatnosci::GetIlosc() { return Formy->GetCount(); }

// A negative n reads as 0, and an n past the end gives an empty string. Reading moves the
// dataset's single position.
std::string THLVFormyPlatnosci::GetNazwa(int32_t n) {
  if (n < 0) n = 0;
  if (n >= GetIlosc()) return "";
  Formy->SetPosition(n);
  return Trim(PoleTekst->GetAsString());
}

// Fixed forms take their short names from the table without touching the dataset; later forms use
// the full name.
std::string THLVFormyPlatnosci::GetNazwaKrotka(int32_t n) {
  if (n < 0) n = 0;
  if (n <= 4) return FormyKrotkie[n];
  return GetNazwa(n);
}

void THLVFormyPlatnosci::DopiszPusty() {
  Formy->Append();
  PoleTekst->SetAsString("");
}

// Fixed positions 0 to 4 cannot be changed. Missing rows up to n are added empty, then trailing
// empty rows past the fifth are deleted, so an empty text removes the last form and any empty rows
// just before it. Example: with 5 rows, UstawNazwe(7, "x") adds rows 5, 6 and 7 and keeps all
// three.
void THLVFormyPlatnosci::UstawNazwe(int32_t n, const std::string& tekst) {
  if (n <= 4) return;
  while (GetIlosc() <= n) DopiszPusty();
  Formy->SetPosition(n);
  PoleTekst->SetAsString(Trim(tekst));
  while (GetIlosc() > 5 && GetNazwa(GetIlosc() - 1).empty()) {
    Formy->SetPosition(GetIlosc() - 1);
    Formy->Delete();
  }
}

// Adding an empty text leaves nothing, because the trailing-row cleanup deletes it again.
void THLVFormyPlatnosci::Dodaj(const std::string& tekst) { UstawNazwe(GetIlosc(), tekst); }

// Blanking the last custom form lets UstawNazwe's cleanup delete it, together with any empty rows
// just before it.
void THLVFormyPlatnosci::UsunOstatnia() {
  if (GetIlosc() > 5) UstawNazwe(GetIlosc() - 1, "");
}

// Drops all custom forms, then places each database row at the position given by its FormaPlat,
// padding gaps with empty rows. Rows 0 to 4 are skipped, so the fixed forms stay. Example: rows 7
// and 9 leave positions 5, 6 and 8 empty.
void THLVFormyPlatnosci::Wczytaj() {
  TZapytanieSlownika Q(Wykazy->BazaDanych, true);
  // Ordering by FormaPlat lets each row go at or after the current end.
  Q.Otworz("select * from FormaPlatnosci order by FormaPlat");
  while (GetIlosc() > 5) UsunOstatnia();
  for (; !Q.Koniec(); Q.Dalej()) {
    int n = Q.Pole("FormaPlat")->GetAsInteger();
    if (n <= 4) continue;
    while (GetIlosc() < n) DopiszPusty();
    Dodaj(Q.Pole("Tekst")->GetAsString());
  }
}

void THLVFormyPlatnosci::WypelnijListe(TStrings* lista, const std::string& pierwsza) {
  lista->Clear();
  // A blank first entry is left out; otherwise it comes before the forms, trimmed.
  if (!Trim(pierwsza).empty()) lista->Add(Trim(pierwsza));
  for (int n = 0; n < GetIlosc(); ++n) lista->Add(GetNazwaKrotka(n));
}

// Any value other than 0 and 2 counts as a correction.
bool CzyKorektaFakturyWewn(int32_t opcja3) { return opcja3 != 0 && opcja3 != 2; }

namespace {

struct TUslugiDokumentowWykazow : THLVUslugiDokumentowWykazow {
  // Names are appended to Nazwy, which is not cleared here.
  void NazwyFormPlatnosci(TDmHLVWDWykazy* W, bool Swieze, TStrings* Nazwy) override {
    std::unique_ptr<THLVFormyPlatnosci> Wlasne;
    THLVFormyPlatnosci* F = W->FormyPlatnosci.Obiekt();
    // A fresh read uses a local object that is freed on return, so the cached object stays as it
    // was.
    if (Swieze) {
      Wlasne = std::make_unique<THLVFormyPlatnosci>(W);
      Wlasne->Wczytaj();
      F = Wlasne.get();
    } else if (!F) {
      try {
        F = W->FormyPlatnosci.Utworzony();
      } catch (const std::exception&) {
        // Names are still shown: the fixed forms stand in for a failed load.
        W->FormyPlatnosci.Ustaw(std::make_unique<THLVFormyPlatnosci>(W));
        F = W->FormyPlatnosci.Obiekt();
      }
    }
    // Lists full names, not short ones.
    for (int I = 0; I < F->GetIlosc(); ++I) Nazwy->Add(F->GetNazwa(I));
  }
};

}  // namespace

// Registers one shared instance as the lists' document service.
void HLVZarejestrujUslugiDokumentowWykazow() {
  HLVZarejestrujUsluge<THLVUslugiDokumentowWykazow>(std::make_shared<TUslugiDokumentowWykazow>());
}
