/*
 * Maps document types to numbering types, expands numbering formats into document and lot numbers,
 * and keeps the counters behind them. TypyNumerow gives each numbering type a name and a default
 * format, and TypNumeruDokumentu picks a type from a document type and its options. Rozwin expands
 * a format's backslash escapes using the counters, the date, the till, the store number and a
 * given text. TDmHLVNumeryDokumentow reads and advances the counters in NumDok (one per type) and,
 * where that table exists, in NumMag (one per type and warehouse), creating missing rows on
 * demand. ZaproponujNumer ties these steps together: it maps the type, reads both counters,
 * optionally stores them incremented in one transaction, and expands the format with the next
 * values.
 */
#include "backoffice/documents/Dhlvnumd.h"

#include <functional>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/documents/Dhlvgrdk.h"
#include "backoffice/documents/Fhlvetd.h"
#include "backoffice/documents/Fhlvkuwa.h"
#include "backoffice/documents/Uhlvbufs.h"
#include "backoffice/documents/Uhlvdktw.h"
#include "backoffice/documents/Uhlvopcd.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/core/Qeltools.h"
#include "library/data/Mdataset.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Describes one numbering type: its key, its display name and the default format whose escapes
// Rozwin expands.
struct TTypNumeru {
  uint8_t Typ;
  const char* Nazwa;
  const char* Format;
};

// Keys run from 0 to 81 and then from 89 to 93, so lookups scan the table instead of indexing it.
constexpr TTypNumeru TypyNumerow[] = {
    {0, "Faktura dostawcy", "\\ZFD/\\r/\\N"},
    {1, "Faktura korygująca dostawcy", "\\ZFDKOR/\\r/\\N"},
    {2, "Zwrot do faktury dostawcy", "ZWFD/\\r/\\N"},
    {3, "Dokument PZ", "PZ/\\r/\\N"},
    {4, "Dokument MP", "MP/\\r/\\N"},
    {5, "Faktura VAT RR", "VATRR/\\r/\\N"},
    {6, "Faktura własna", "\\BFV/\\r/\\N"},
    {7, "Faktura dla klienta (do paragonu)", "\\BFVKL/\\r/\\N"},
    {8, "Faktura korygująca", "\\BKOFV/\\r/\\N"},
    {9, "Faktura korygująca dla klienta (do paragonu)", "\\BKOFVKL/\\r/\\N"},
    {10, "Zwrot do faktury", "ZWFV/\\r/\\N"},
    {11, "Zwrot do paragonu", "ZWPAR/\\r/\\N"},
    {12, "Dokument WZ", "WZ/\\r/\\N"},
    {13, "Dokument MW", "MW/\\r/\\N"},
    {14, "Obrót opakowaniami - dostawcy", "OPAK/D/\\r/\\N"},
    {15, "Obrót opakowaniami - odbiorcy", "OPAK/O/\\r/\\N"},
    {16, "Dokument Straty", "ST/\\r/\\N"},
    {17, "Dokument PW", "PW/\\r/\\N"},
    {18, "Dokument RW", "RW/\\r/\\N"},
    {19, "Przecena", "PRZEC/\\r/\\N"},
    {20, "Zamrożona przecena", "ZAMR_PRZEC/\\r/\\N/\\B"},
    {21, "Dokument MM", "MM/\\r/\\N"},
    {22, "Remanent", "REM/\\r/\\N"},
    {23, "Zamrożony ramanent", "ZAMR_REM/\\r/\\N/\\B"},
    {24, "Dokument Bilans Otwarcia", "BO/\\r/\\N"},
    {25, "Reklamacja", "REKL/\\r/\\N"},
    {26, "Dokument KP", "KP/\\r\\M\\D/\\N"},
    {27, "Dokument KW", "KW/\\r\\M\\D/\\N"},
    {28, "Dokument Płatności", "PLAT/\\r\\M\\D/\\N"},
    {29, "Import utargu z kasy", "KASY/UTARG/\\r\\M\\D/\\k"},
    {30, "Import sprzedaży po towarach", "PARAGON/\\r\\M\\D/\\B/\\k"},
    {31, "Paragon VavaRare", "DF/PAR/\\r\\M\\D/\\N/\\k"},
    {32, "Raport dobowy VavaRare", "DF/UTARG/\\r\\M\\D/\\N/\\k"},
    {33, "Wpłata gotówki VavaRare", "WPL/\\r\\M\\D/\\N/\\k"},
    {34, "Wypłata gotówki VavaRare", "WYP/\\r\\M\\D/\\N/\\k"},
    {35, "Zamówienie do dostawcy", "ZAM/\\r/\\N"},
    {36, "Rachunek dla odbiorcy", "\\BRU/\\r/\\N"},
    {37, "Rozbieżność z dostawy", "ROZB/\\r/\\N"},
    {38, "Zamówienie od odbiorcy", "\\ZZAM/ODB/\\r/\\N"},
    {39, "Potwierdzenie zamówienia odbiorcy", "POTW/ZAM/ODB/\\r/\\N"},
    {40, "Propozycja zamówienia do dostawcy", "ZAM/PROPOZ/\\r/\\N"},
    {41, "Receptura", "REC/\\r/\\N"},
    {42, "Wymiana towaru u dostawcy", "WYM/\\r/\\N"},
    {43, "WZ-ka paragonowa VavaRare", "DF/WZPAR/\\r\\M\\D/\\N/\\k"},
    {44, "Faktura własna wewnątrzwspólnotowa", "\\BFVEU/\\r/\\N"},
    {45, "Faktura wewnętrzna do wewnątrzwsp. dostawy", "FWEU/\\r/\\N"},
    {46, "Centralne zamówienie", "ZAM/CENTR/\\r/\\N"},
    {47, "Centralne MW", "MW/CENTR/\\r/\\N"},
    {48, "Faktura pro forma", "\\BFPF/\\r/\\N"},
    {49, "Wydanie prezentu", "WP_LOJAL/\\r/\\N"},
    {50, "Dokument Bilans Opakowań", "B_OPAK/\\r/\\N"},
    {51, "Faktura własna - eksport usług", "\\BFVEXPU/\\r/\\N"},
    {52, "Rozliczenie zmiany kasjera", "ZMKAS/\\r/\\N"},
    {53, "Anulowany paragon VavaRare", "ANUL/PAR/\\r\\M\\D/\\N/\\k"},
    {54, "Odbiór częściowy", "ODBCZ/\\r\\N"},
    {55, "Korekta stanów ujemnych FIFO", "KORFIFO/\\r\\N"},
    {56, "Dostawa prasy", "\\BDPRS/\\r/\\N"},
    {57, "Rozliczenie prasy", "\\BRPRS/\\r/\\N"},
    {58, "Korekta WZ", "KORWZ/\\r/\\N"},
    {59, "Nota obciążeniowa", "NOT/OBC/\\r\\M\\D/\\N"},
    {60, "Nota uznaniowa", "NOT/UZN/\\r\\M\\D/\\N"},
    {61, "Przesunięcie", "PRZES/\\r/\\N"},
    {62, "Kontrakt z dostawcą", "\\ZKTRD/\\r/\\N"},
    {63, "Dostawa paliwa", "PZ_PAL/\\r/\\N"},
    {64, "Stan stacji", "ST_ST/\\r/\\N"},
    {65, "Karta przewozu", "KTPRZEW/\\r\\N"},
    {66, "Faktura wewn. korygująca do wewnątrzwsp. dostawy", "FWEUKOR/\\r/\\N"},
    {67, "Przyjęcie zużytych opakowań", "ZUZ_OPAK/\\r/\\N"},
    {68, "Sprzedaż winiet", "SP_WIN/\\r/\\N"},
    {69, "Zwrot winiet", "ZW_WIN/\\r/\\N"},
    {70, "Przesunięcie - gratisy", "PRZES_GR/\\r/\\N"},
    {71, "Zmiana stawki VAT", "ZM_ST_VAT/\\r/\\N"},
    {72, "Kolejka FIFO", "KOLFIFO/\\r\\N"},
    {73, "Nalezność kontrahenta względem sklepu", "NAL/OBC/\\r\\M\\D/\\N"},
    {74, "Nalezność sklepu względem kontrahenta", "NAL/UZN/\\r\\M\\D/\\N"},
    {75, "Faktura wewnętrzna do wewnątrzwsp. dostawy VAT 0%", "FWEU_0/\\r/\\N"},
    {76, "Faktura wewnętrzna do importu spoza UE", "FWIMP/\\r/\\N"},
    {77, "Faktura wewn. korygująca do wewnątrzwsp. dostawy VAT 0%", "FWEUKOR_0/\\r/\\N"},
    {78, "Faktura wewn. korygująca do importu spoza UE", "FWIMPKOR/\\r/\\N"},
    {79, "Centralny kontrakt z dostawcą", "\\ZKTRD/CENTR\\r/\\N"},
    {80, "Korekta partii przy zamykaniu dnia", "KOR_PRT/\\\\r\\M\\D/\\N"},
    {81, "Cennik dostawcy", "\\ZCD/\\r/\\N"},
    {89, "Faktura dost. - odwrotne obciążenie", "\\ZFDOO/\\r/\\N"},
    {90, "Faktura korygująca dost. - odwrotne obciążenie", "\\ZFDOOKOR/\\r/\\N"},
    {91, "Faktura sprzedaży - odwrotne obciążenie", "\\BFVOO/\\r/\\N"},
    {92, "Faktura korygująca sprzedaży - odwrotne obciążenie", "\\BKOFVOO/\\r/\\N"},
    {93, "Zamówienie kuchene", "\\k\\2N"},
};

// Scans the table linearly; an unknown type gives null, which the two public lookups turn into
// empty text.
const TTypNumeru* ZnajdzTyp(uint8_t typ) {
  for (const TTypNumeru& t : TypyNumerow)
    if (t.Typ == typ) return &t;
  return nullptr;
}

// Pads to two digits with a leading zero: 5 gives 05, and 12 stays 12.
std::string Dwie(int v) {
  std::string S = IntToStr(v);
  if (v < 10) S.insert(S.begin(), '0');
  return S;
}

// Left-pads with zeros to the given width; a width of 0, or a number already that long, is left as
// is. 42 at width 5 gives 00042, and 123456 at width 3 stays 123456.
std::string Dopelnij(int32_t v, int szerokosc) {
  std::string s = IntToStr(v);
  if (static_cast<int>(s.size()) < szerokosc) s.insert(0, szerokosc - s.size(), '0');
  return s;
}

}  // namespace

std::string NazwaTypuNumeru(uint8_t typNumeru) {
  const TTypNumeru* t = ZnajdzTyp(typNumeru);
  return t ? t->Nazwa : "";
}

std::string DomyslnyFormatNumeru(uint8_t typNumeru) {
  const TTypNumeru* t = ZnajdzTyp(typNumeru);
  return t ? t->Format : "";
}

bool TypNumeruDokumentu(uint8_t& typNumeru, int16_t typDok, int32_t opcja1, int32_t opcja2, int32_t opcja3,
                        int32_t formaPlat) {
  // Only the low byte of opcja1 and opcja2 is compared; opcja3 is passed whole to
  // CzyKorektaFakturyWewn.
  const uint8_t o1 = static_cast<uint8_t>(opcja1), o2 = static_cast<uint8_t>(opcja2);
  int t;
  switch (typDok) {
    case 1: t = o1 == 0 ? 14 : 15; break;
    case 2: t = 3; break;
    case 3: t = 4; break;
    case 4: t = 2; break;
    case 5: t = 12; break;
    case 6: t = 13; break;
    case 7: t = 10; break;
    case 8: t = 11; break;
    case 9: t = 17; break;
    case 10: t = 18; break;
    case 11: t = 21; break;
    case 14: t = 24; break;
    case 15: t = o1 == 0 ? 73 : 74; break;
    case 16: t = 22; break;
    case 17: t = 23; break;
    case 18: t = 19; break;
    case 19: t = 20; break;
    case 20: t = 30; break;
    case 21: t = 31; break;
    case 23: t = 16; break;
    case 24: t = 25; break;
    case 25: t = 41; break;
    case 26: t = 37; break;
    case 27: t = 42; break;
    case 28: t = 43; break;
    case 30: t = 50; break;
    // Checks opcja1 first: 6 gives 89. Otherwise an opcja2 of 3 gives 5, and anything else gives
    // 0.
    case 31: t = o1 == 6 ? 89 : (o2 == 3 ? 5 : 0); break;
    case 32: t = o1 == 6 ? 90 : 1; break;
    // opcja1 values 1 to 4 pick 36, 44, 51 and 91; any other value, 0 included, gives 6.
    case 33: t = o1 == 1 ? 36 : o1 == 2 ? 44 : o1 == 3 ? 51 : o1 == 4 ? 91 : 6; break;
    case 34: t = o1 == 4 ? 92 : 8; break;
    case 36: t = 7; break;
    case 37: t = 9; break;
    case 39: {
      bool k = CzyKorektaFakturyWewn(opcja3);
      // opcja1 values 4 and 5 each have a plain and a correcting variant; other values give 45, or
      // 66 for a correction.
      t = o1 == 4 ? (k ? 77 : 75) : o1 == 5 ? (k ? 78 : 76) : (k ? 66 : 45);
      break;
    }
    case 40: t = 48; break;
    case 43: t = o1 == 0 ? 59 : 60; break;
    case 44: t = 65; break;
    case 45: t = 54; break;
    case 47: t = 40; break;
    case 48: t = 39; break;
    case 49: t = 38; break;
    case 50: t = 35; break;
    // A nonzero formaPlat overrides opcja1 and always gives 28. Otherwise an opcja1 of 0 gives 26,
    // and anything else gives 27.
    case 51: t = formaPlat != 0 ? 28 : (o1 == 0 ? 26 : 27); break;
    case 52: t = 29; break;
    case 53: t = 32; break;
    case 54: t = o1 == 0 ? 33 : 34; break;
    case 55: t = 49; break;
    case 56: t = 52; break;
    case 59: t = 53; break;
    case 61: t = 46; break;
    case 63: t = 47; break;
    case 68: t = 72; break;
    case 69: t = 55; break;
    case 73: t = 80; break;
    case 75: t = 68; break;
    case 76: t = 69; break;
    case 77: t = 67; break;
    case 78: t = 61; break;
    case 80: t = 58; break;
    case 81: t = 56; break;
    case 82: t = 57; break;
    case 85: t = 81; break;
    case 86: t = 79; break;
    case 87: t = 62; break;
    case 88: t = 70; break;
    case 91: t = 63; break;
    case 92: t = 64; break;
    case 100: t = 71; break;
    case 101: t = 93; break;
    // Unmapped document types report false and leave typNumeru untouched.
    default: return false;
  }
  typNumeru = static_cast<uint8_t>(t);
  return true;
}

namespace {

// The one scan behind document and lot numbers; a lot number (pelny false)
// knows no id place, given text, till or \Z.
std::string Rozwin(const std::string& format, int32_t N, int32_t L, int32_t nrKasy, TDateTime data,
                   const std::string& wyroznik, int32_t nrSklepu, bool pelny, bool& zTekstu, int32_t& pozycjaP,
                   int32_t& szerokoscP) {
  // The outputs start as no id place, so every early return leaves them defined.
  pozycjaP = -1;
  szerokoscP = 0;
  const std::string f = Trim(format), w = Trim(wyroznik);
  // A blank format yields just the trimmed given text, marked as coming from text.
  if (f.empty()) {
    zTekstu = true;
    return w;
  }
  zTekstu = false;
  uint16_t rok, miesiac, dzien;
  DecodeDate(data, rok, miesiac, dzien);
  std::string wynik;
  bool z = false;
  for (std::size_t i = 0; i < f.size(); ++i) {
    // Plain characters are copied unchanged.
    if (f[i] != '\\') {
      wynik += f[i];
      continue;
    }
    // A backslash at the very end of the format is dropped.
    if (++i >= f.size()) break;
    int szerokosc = 0;
    char c = f[i];
    // A digit from 1 to 9 sets a width for the escape that follows. Only N, L, P and S use a
    // width; other letters after a digit produce nothing, so \3D gives nothing. A 0 is not a width
    // and falls to the switch's default, which also produces nothing.
    if (c >= '1' && c <= '9') {
      szerokosc = c - '0';
      if (++i >= f.size()) break;
      c = f[i];
      if (c != 'N' && c != 'L' && c != 'P' && c != 'S' && (pelny || c != 'T')) continue;
    }
    // Lot numbers ignore the id place, given text, till and \Z escapes entirely.
    if (!pelny && (c == 'P' || c == 'B' || c == 'Z' || c == 'k')) continue;
    switch (c) {
      case 'D': wynik += Dwie(dzien); break;
      case 'M': wynik += Dwie(miesiac); break;
      case 'R': wynik += IntToStr(rok); break;
      case 'r': wynik += Dwie(rok % 100); break;
      // For example, \5N with N = 42 gives 00042; without a digit, the number is written unpadded.
      case 'N': wynik += Dopelnij(N, szerokosc); break;
      case 'L': wynik += Dopelnij(L, szerokosc); break;
      case 'S': wynik += Dopelnij(nrSklepu, szerokosc); break;
      // \P emits nothing. It records where in the output so far an id should go, and at what
      // width, for WstawIdWNumer. For A\4P/\N with N = 3, the output is A/3 with position 1 and
      // width 4.
      case 'P':
        pozycjaP = static_cast<int32_t>(wynik.size());
        szerokoscP = szerokosc;
        break;
      // \B inserts the given text at this point and marks the number as partly from text.
      case 'B':
        wynik += w;
        zTekstu = true;
        break;
      // \Z itself emits nothing; if the given text is non-empty, that text replaces the whole
      // result once the scan ends.
      case 'Z':
        zTekstu = true;
        z = true;
        break;
      case 'k':
        // A negative till number, meaning no till was found, adds nothing.
        if (nrKasy >= 0) wynik += IntToStr(nrKasy);
        break;
      // A doubled backslash gives a single one; unknown letters give nothing.
      case '\\': wynik += '\\'; break;
      default: break;
    }
  }
  // The given text overrides the expanded format, so no id place is reported for it.
  if (z && !w.empty()) {
    pozycjaP = -1;
    szerokoscP = 0;
    return w;
  }
  return wynik;
}

}  // namespace

std::string RozwinFormatNumeru(const std::string& format, int32_t N, int32_t L, int32_t nrKasy, TDateTime data,
                               const std::string& wyroznik, int32_t nrSklepu, bool& zTekstu, int32_t& pozycjaP,
                               int32_t& szerokoscP) {
  // Document numbers use every escape.
  return Rozwin(format, N, L, nrKasy, data, wyroznik, nrSklepu, true, zTekstu, pozycjaP, szerokoscP);
}

std::string RozwinFormatPartii(const std::string& format, int32_t N, int32_t L, TDateTime data, int32_t nrSklepu) {
  bool zTekstu;
  int32_t pozycjaP, szerokoscP;
  // A blank lot format gives empty text without going through the scan. There is no till or given
  // text, and the text and id-place outputs are discarded.
  if (Trim(format).empty()) return "";
  return Rozwin(format, N, L, -1, data, "", nrSklepu, false, zTekstu, pozycjaP, szerokoscP);
}

std::string WstawIdWNumer(const std::string& numer, int32_t id, int32_t pozycja, int32_t szerokosc) {
  // With no recorded place the number is returned unchanged; a place beyond the end is clamped to
  // the end.
  if (pozycja < 0) return numer;
  if (pozycja > static_cast<int32_t>(numer.size())) pozycja = static_cast<int32_t>(numer.size());
  std::string s = id < 0 ? "?" : IntToStr(id);
  if (static_cast<int32_t>(s.size()) < szerokosc) s.insert(0, szerokosc - s.size(), id < 0 ? '?' : '0');
  // The padded id is inserted at the recorded offset through TxTools::InsStr.
  return TxTools(numer).InsStr(pozycja, s);
}

namespace {
// Sets the order in which default rows are added to the in-memory grid; only the types listed here
// get a row.
constexpr uint8_t KolejnoscTypow[] = {
    0,  5,  89, 45, 75, 76, 66, 77, 78, 1,  90, 2,  3,  4,  37, 42, 35, 40, 38, 39, 56, 57,
    62, 81, 79, 63, 64, 6,  44, 51, 91, 36, 7,  8,  9,  92, 48, 10, 11, 12, 58, 13, 14, 15,
    16, 65, 17, 18, 19, 20, 21, 22, 23, 80, 24, 50, 25, 41, 61, 26, 27, 28, 59, 60, 73, 74,
    29, 30, 31, 53, 43, 32, 33, 34, 46, 47, 49, 67, 52, 54, 55, 72, 68, 69, 70, 71};
}  // namespace

TDmHLVNumeryDokumentow::TDmHLVNumeryDokumentow(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVWDBase(klucz, owner), Wykazy(wykazy), DSNumery(new TMDataSet(this)) {
  using namespace std::placeholders;
  // The grid has three columns, matching TypNumeru, Licznik and Format in NumDok.
  const std::pair<const char*, TMFieldType> Pola[] = {
      {"TypNumeru", mftInteger}, {"Licznik", mftInteger}, {"Format", mftString}};
  for (auto [Nazwa, Typ] : Pola) {
    TMField* F = DSNumery->Fields()->Add();
    F->SetName(Nazwa);
    F->SetType(Typ);
  }
  // The type column displays its name instead of its number.
  DSNumery->FieldByName("TypNumeru")->OnGetText =
      std::bind(&TDmHLVNumeryDokumentow::DSNumeryFieldsTypNumeruGetText, this, _1, _2, _3);
  DSNumery->Open();
  // The rows are defaults only, with counter 0 and each type's default format; they are not values
  // read from NumDok.
  for (uint8_t t : KolejnoscTypow) DodajDomyslnyWiersz(t);
  // Leaves the grid on its first row.
  DSNumery->SetPosition(0);
}

TDmHLVNumeryDokumentow::~TDmHLVNumeryDokumentow() {
  try {
    DSNumery->Close();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

void TDmHLVNumeryDokumentow::DodajDomyslnyWiersz(uint8_t typ) {
  DSNumery->Append();
  DSNumery->FieldByName("TypNumeru")->SetAsInteger(typ);
  DSNumery->FieldByName("Licznik")->SetAsInteger(0);
  DSNumery->FieldByName("Format")->SetAsString(DomyslnyFormatNumeru(typ));
}

void TDmHLVNumeryDokumentow::DSNumeryFieldsTypNumeruGetText(TMField* pole, std::string& tekst, bool) {
  // A null value shows as empty, and so does an unknown number through NazwaTypuNumeru.
  tekst = pole->GetIsNull() ? std::string() : NazwaTypuNumeru(static_cast<uint8_t>(pole->GetAsInteger()));
}

std::string TDmHLVNumeryDokumentow::RozwinFormatNumeru(const std::string& format, int32_t N, int32_t L,
                                                      int32_t nrKasy, TDateTime data, const std::string& wyroznik,
                                                      bool& zTekstu, int32_t& pozycjaP, int32_t& szerokoscP) {
  int nrSklepu = 0, ileSklepow = 0;
  // The store number for \S comes from the network check; outside a network it is 0, so \3S gives
  // 000.
  if (!Wykazy->CzySklepWSieci(nrSklepu, ileSklepow, false)) nrSklepu = 0;
  return ::RozwinFormatNumeru(format, N, L, nrKasy, data, wyroznik, nrSklepu, zTekstu, pozycjaP, szerokoscP);
}

// On PostgreSQL a failed probe would abort the caller's open transaction
// (the document save), so there the catalog is asked instead.
bool TDmHLVNumeryDokumentow::CzyJestNumMag() {
  // The answer is cached for the object's lifetime. The flag is set before probing, so later calls
  // never probe again.
  if (NumMagSprawdzony) return NumMagIstnieje;
  NumMagSprawdzony = true;
  THLVBazaDanych* B = Wykazy->BazaDanych;
  TBlokadaLogu Blokada(B);
  TZapytanieSlownika Q(B, true);
  if (B->GetRodzajBazyDanych() == rbdPostgreSQL) {
    // Unquoted table names are folded to lower case in the PostgreSQL catalog, which is why the
    // name is nummag.
    NumMagIstnieje = Q.CzyJestWiersz(
        "select 1 from information_schema.tables where table_schema = current_schema() and table_name = 'nummag'");
    return NumMagIstnieje;
  }
  // On other databases a select on the table is the probe, and any Exception counts as the table
  // being absent.
  try {
    Q.Otworz("select min(TypNumeru) from NumMag");
    NumMagIstnieje = true;
  } catch (const Exception&) {
    NumMagIstnieje = false;
  }
  return NumMagIstnieje;
}

bool TDmHLVNumeryDokumentow::CzyJestWierszLicznika(uint8_t typ, int32_t magId) {
  TZapytanieSlownika Q(Wykazy->BazaDanych, true);
  // A negative magId asks about the type's row in NumDok.
  if (magId < 0) return Q.CzyJestWiersz("select TypNumeru from NumDok where TypNumeru = " + IntToStr(typ));
  // Without a NumMag table, warehouse rows are reported as present so that no caller tries to
  // create them.
  if (!CzyJestNumMag()) return true;
  return Q.CzyJestWiersz(
      LinieSQL({"select TypNumeru from NumMag", "where TypNumeru = " + IntToStr(typ), "and   MagId = " + IntToStr(magId)}));
}

void TDmHLVNumeryDokumentow::UtworzWierszNumDok(uint8_t typ) {
  THLVBazaDanych* B = Wykazy->BazaDanych;
  // The type row and its warehouse rows are inserted in one transaction, with the format quoted by
  // ToDBField.
  WTransakcji(B, [&] {
    B->ExecSQL(LinieSQL({"insert into NumDok (TypNumeru, Licznik, Format)",
                         "values (" + IntToStr(typ) + ", 0, " + TxTools(DomyslnyFormatNumeru(typ)).ToDBField(-1) + ")"}));
    UtworzWierszeNumMag(typ);
  });
}

void TDmHLVNumeryDokumentow::UtworzWierszeNumMag(uint8_t typ) {
  // Does nothing when NumMag does not exist.
  if (!CzyJestNumMag()) return;
  THLVBazaDanych* B = Wykazy->BazaDanych;
  WTransakcji(B, [&] {
    // Adds a row with counter 0 and an empty format for each warehouse in Magazyn that lacks one
    // for this type; existing rows and their counters are kept. ZaproponujNumer uses a warehouse
    // format only when the type's own format is blank.
    B->ExecSQL("insert into NumMag (TypNumeru, MagId, Licznik, Format)\r\n"
               "select " + IntToStr(typ) + ", MagId, 0, ''\r\n"
               "from Magazyn\r\n"
               "where MagId not in\r\n"
               "(select MagId from NumMag where TypNumeru = " + IntToStr(typ) + ")\r\n");
  });
}

void TDmHLVNumeryDokumentow::ZapiszLicznik(uint8_t typ, int32_t wartosc, int32_t magId) {
  // Without a NumMag table, a warehouse counter is not stored at all.
  if (magId >= 0 && !CzyJestNumMag()) return;
  THLVBazaDanych* B = Wykazy->BazaDanych;
  WTransakcji(B, [&] {
    // Rows are created first because UstawLicznik only updates, and an update of a missing row
    // changes nothing.
    if (!CzyJestWierszLicznika(typ, -1)) UtworzWierszNumDok(typ);
    if (magId >= 0 && !CzyJestWierszLicznika(typ, magId)) UtworzWierszeNumMag(typ);
    UstawLicznik(typ, wartosc, magId);
  });
}

void TDmHLVNumeryDokumentow::UstawLicznik(uint8_t typ, int32_t wartosc, int32_t magId) {
  THLVBazaDanych* B = Wykazy->BazaDanych;
  // A negative magId sets the type's counter; otherwise the warehouse's counter is set.
  if (magId < 0)
    B->ExecSQL("update NumDok set Licznik = " + IntToStr(wartosc) + "\r\nwhere TypNumeru = " + IntToStr(typ));
  else
    B->ExecSQL("update NumMag set Licznik = " + IntToStr(wartosc) + "\r\nwhere TypNumeru = " + IntToStr(typ) +
               "\r\nand   MagId = " + IntToStr(magId));
}

// The till's number; a till not stored shows no number.
int32_t TDmHLVNumeryDokumentow::NumerKasy(int32_t kasaId) {
  // A negative id means there is no till.
  if (kasaId < 0) return -1;
  // A failed read goes to the save's transaction: a number made without the
  // till's would be stored.
  TZapytanieSlownika Q(Wykazy->BazaDanych, true);
  Q.Otworz("select Numer from Kasa where KasaId = " + IntToStr(kasaId));
  // A missing row or a null Numer gives -1, which \k renders as nothing.
  if (Q.Koniec() || Q.Pole("Numer")->GetIsNull()) return -1;
  return Q.Pole("Numer")->GetAsInteger();
}

void TDmHLVNumeryDokumentow::ZaproponujNumer(std::string& nrDok, const std::string& wyroznik, int32_t magId,
                                             int32_t kasaId, TDateTime data, int16_t typDok, int32_t opcja1,
                                             int32_t opcja2, int32_t opcja3, int32_t formaPlat, bool nadaj,
                                             bool& zTekstu, int32_t& pozycjaP, int32_t& szerokoscP) {
  // The outputs default to text with no id place, which is what an unmapped type returns.
  zTekstu = true;
  pozycjaP = -1;
  szerokoscP = 0;
  uint8_t T;
  if (!TypNumeruDokumentu(T, typDok, opcja1, opcja2, opcja3, formaPlat)) {
    // An unmapped type uses the given text as the number when that text is not blank; otherwise
    // nrDok is left as passed in.
    if (!Trim(wyroznik).empty()) nrDok = wyroznik;
    return;
  }
  THLVBazaDanych* B = Wykazy->BazaDanych;
  int32_t N = 0, L = 0;
  std::string format;
  // Rows read in this transaction need no second look before their update.
  bool JestNumDok = false, JestNumMag = false;
  // Run again whole when its transaction lost to another.
  auto Czytaj = [&] {
    // Everything is reset on each run, so a repeated transaction starts clean.
    N = L = 0;
    format.clear();
    JestNumDok = JestNumMag = false;
    TZapytanieSlownika Q(B, true);
    // The warehouse counter: a missing row is created and counts from 0.
    auto CzytajMagazyn = [&] {
      Q.Otworz(LinieSQL({"select * from NumMag", "where TypNumeru = " + IntToStr(T), "and   MagId = " + IntToStr(magId)}));
      // A missing warehouse row is created, and L stays 0.
      if (Q.Koniec()) {
        Q.Zamknij();
        UtworzWierszeNumMag(T);
        return;
      }
      JestNumMag = true;
      L = Q.Pole("Licznik")->GetAsInteger();
      // The type's format takes precedence; the warehouse format is used only when that one is
      // blank.
      if (format.empty()) format = Trim(Q.Pole("Format")->GetAsString());
    };
    Q.Otworz("select * from NumDok where TypNumeru = " + IntToStr(T));
    // A missing type row is created with counter 0 and the default format, which is then used;
    // this happens even when nadaj is false.
    if (Q.Koniec()) {
      Q.Zamknij();
      UtworzWierszNumDok(T);
      format = DomyslnyFormatNumeru(T);
      // Warehouse rows that outlived their type's row keep their counters.
      if (magId >= 0 && CzyJestNumMag()) CzytajMagazyn();
    } else {
      JestNumDok = true;
      N = Q.Pole("Licznik")->GetAsInteger();
      format = Trim(Q.Pole("Format")->GetAsString());
      Q.Zamknij();
      if (magId >= 0 && CzyJestNumMag()) CzytajMagazyn();
    }
    // Negative stored counters count as 0.
    if (N < 0) N = 0;
    if (L < 0) L = 0;
    // Counters hold the last number used, so the next one is stored as counter + 1: a stored 41 is
    // proposed as 42 and, with nadaj, stored as 42. Rows read here get a plain update, while rows
    // just created go through ZapiszLicznik.
    if (nadaj) {
      if (JestNumDok)
        UstawLicznik(T, N + 1, -1);
      else
        ZapiszLicznik(T, N + 1, -1);
      // The warehouse row is updated directly only when both rows were read; otherwise
      // ZapiszLicznik makes sure both exist.
      if (magId >= 0 && JestNumDok && JestNumMag)
        UstawLicznik(T, L + 1, magId);
      else if (magId >= 0)
        ZapiszLicznik(T, L + 1, magId);
    }
  };
  // Only assigning a number needs the transaction; a plain proposal reads the counters without
  // claiming the number.
  if (nadaj)
    WTransakcji(B, Czytaj);
  else
    Czytaj();
  // The number is expanded with the next values, N + 1 and L + 1, even when not assigning, so a
  // proposal shows what assigning would give. The till number is read here, after the counter
  // transaction.
  nrDok = RozwinFormatNumeru(format, N + 1, L + 1, NumerKasy(kasaId), data, wyroznik, zTekstu, pozycjaP, szerokoscP);
}

void HLVZarejestrujDokumenty() {
  // Registers the document services; each HLVZarejestrujCzlon call supplies a factory for a member
  // built for each TDmHLVWDWykazy.
  HLVZarejestrujDokumentyOperacjiGrupowych();
  HLVZarejestrujUstawieniaTypowDokEDI();
  HLVZarejestrujKursWaluty();
  HLVZarejestrujUslugiDokumentowTowaru();
  HLVZarejestrujCzlon<THLVBuforyStanowMag>(
      [](TDmHLVWDWykazy* W) { return std::make_unique<THLVBuforyStanowMag>(W); });
  HLVZarejestrujCzlon<TDmHLVNumeryDokumentow>(
      [](TDmHLVWDWykazy* W) { return TDmHLVWDBase::Utworz<TDmHLVNumeryDokumentow>(W); });
  // Payment forms are loaded as soon as they are created.
  HLVZarejestrujCzlon<THLVFormyPlatnosci>([](TDmHLVWDWykazy* W) {
    auto F = std::make_unique<THLVFormyPlatnosci>(W);
    F->Wczytaj();
    return F;
  });
  HLVZarejestrujUslugiDokumentowWykazow();
}
