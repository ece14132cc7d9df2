/*
 * Keeps every product row in memory in an updatable query for fast reading and sorting, together
 * with the assortment, unit, category and extra-code dictionaries. WczytajWszystko loads
 * everything, WczytajZmiany merges the rows changed since the previous time bound, and
 * WczytajTowar loads one product. During each load, FUQTowaryProgress reports progress and places
 * each row through FIdxTowId, the index from TowId to row, while the change hooks keep the sort
 * indexes in step. FSekcja guards the rows: loads hold it throughout, and the Zablokuj methods
 * return it still held with the buffer on a product. The chosen warehouses and parameters live in
 * the registry and shape the SQL; changing them zeroes the time bound, so the next refresh reloads
 * everything. As a link, the buffer serves read queries only.
 */
#include "backoffice/dictionaries/products/Uhlvtbuf.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "backoffice/db/Uhlvdber.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/products/Uhlvtidx.h"
#include "backoffice/dictionaries/products/Uhlvtres.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/PoleLub.h"
#include "platform/registry/Registry.h"
#include "library/data/Kmquery.h"
#include "library/data/Updquery.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeExit.h"

// Returns the decimal places of a sort's numeric key. Group sorts give 0 by rank and -1 by
// identifier; counters and flags give 0, quantities 3, the change time 6, and prices, margins and
// discounts 4. Every other sort gives -1.
int THLVBuforTowarow::PrecyzjaDlaSortowania(THLVSposobSortowaniaTowarow sposob, bool wgIdentyfikatora) {
  switch (sposob) {
    case sstAsortyment:
    case sstJM:
    case sstKategoria:
      return wgIdentyfikatora ? -1 : 0;
    case sstPoziomCen:
    case sstStawka:
    case sstNrDrukarki:
    case sstUkrycNaKasie:
    case sstWartParam1:
    case sstWartParam2:
    case sstWartParam3:
    case sstWartParam4:
    case sstWartParam5:
      return 0;
    case sstIlosc:
    case sstIloscZBlokada:
      return 3;
    case sstZmiana:
      return 6;
    default:
      break;
  }
  // Covers every sort between sstMarza and sstCenaDodBrutto in enum order.
  if ((sposob >= sstMarza && sposob <= sstCenaDodBrutto) || sposob == sstMinRabatZReki ||
      sposob == sstMaxRabatZReki || sposob == sstDodRabatNaKasach)
    return 4;
  return -1;
}

// Weights for comparing text. An upper-case ASCII letter weighs the same as its lower case, three
// times the code. Each single-byte Polish letter, in either case, weighs one more than its base
// letter (ż two more), so it sorts between that letter and the next. Example: 'A' and 'a' weigh
// 291, 'ą' 292, 'b' 294. Any other byte weighs three times its code, so only the zero byte weighs
// 0.
int THLVBuforTowarow::WartoscZnakuDoPorownania(char znak) {
  const int Kod = static_cast<unsigned char>(znak);
  if (Kod >= 'A' && Kod <= 'Z') return 3 * (Kod - 'A' + 'a');
  switch (Kod) {
    case 0xB9: case 0xA5: return 3 * 'a' + 1;  // ą Ą
    case 0xE6: case 0xC6: return 3 * 'c' + 1;  // ć Ć
    case 0xEA: case 0xCA: return 3 * 'e' + 1;  // ę Ę
    case 0xB3: case 0xA3: return 3 * 'l' + 1;  // ł Ł
    case 0xF1: case 0xD1: return 3 * 'n' + 1;  // ń Ń
    case 0xF3: case 0xD3: return 3 * 'o' + 1;  // ó Ó
    case 0x9C: case 0x8C: return 3 * 's' + 1;  // ś Ś
    case 0x9F: case 0x8F: return 3 * 'z' + 1;  // ź Ź
    case 0xBF: case 0xAF: return 3 * 'z' + 2;  // ż Ż
    default: return 3 * Kod;
  }
}

// Compares byte by byte by weight. The end of a string reads as a zero byte, so a string sorts
// before its longer continuations, and a result of 0 needs a zero on both sides. "ab" sorts before
// "abc" (0 against 297), and "Abc" equals "abc".
int THLVBuforTowarow::PorownajTeksty(const std::string& a, const std::string& b) {
  // The weights of all 256 bytes once: the sort indexes compare on every
  // insertion.
  static const std::array<int, 256> Wagi = [] {
    std::array<int, 256> W{};
    for (int c = 0; c < 256; ++c) W[c] = WartoscZnakuDoPorownania(static_cast<char>(c));
    return W;
  }();
  const unsigned char* Pa = reinterpret_cast<const unsigned char*>(a.data());
  const unsigned char* Pb = reinterpret_cast<const unsigned char*>(b.data());
  const size_t Na = a.size(), Nb = b.size();
  // Equal bytes weigh alike: a shared head (up to a zero byte, which ends
  // the comparison) needs no weights.
  size_t Wspolne = 0;
  for (const size_t N = std::min(Na, Nb); Wspolne < N && Pa[Wspolne] == Pb[Wspolne] && Pa[Wspolne] != 0;) ++Wspolne;
  for (size_t I = Wspolne;; ++I) {
    const unsigned char Ca = I < Na ? Pa[I] : 0, Cb = I < Nb ? Pb[I] : 0;
    const int Wa = Wagi[Ca], Wb = Wagi[Cb];
    if (Wa != Wb) return Wa > Wb ? 1 : -1;
    if (Ca == 0 || Cb == 0) return 0;
  }
}

namespace {

constexpr const char* CRLF = "\r\n";

std::string LiteralCzasu(TDateTime Czas) { return TdtTools(Czas).ToDBField(fmtSQLAnyDateTime); }

// The tail shared by the normal and the reduced text.
void DopiszOgon(std::string& S, const THLVKsztaltSQLBufora& K, THLVBuforTowarow::TJakiTekstSQLTowarow etap,
                int towId) {
  switch (etap) {
    case THLVBuforTowarow::jtsZmienione:
      if (static_cast<double>(K.PoprzedniCzasAktualizacji) < 0.1)
        S += "order by T.TowId";
      else
        S += "where T.Zmiana > " + LiteralCzasu(K.PoprzedniCzasAktualizacji) + CRLF + "order by T.Zmiana";
      break;
    case THLVBuforTowarow::jtsJedenTowar:
      S += "where T.TowId = " + std::to_string(towId) + CRLF;
      return;
    default:
      S += "order by T.TowId";
      break;
  }
  S += CRLF;
}

}  // namespace

// The reduced text turns every stage except changes and single product into all products, and
// never filters by activity. Without the reduced flag, the inactive-keys stage reads the key
// columns of inactive products only, and every other stage uses the full text. Optional columns
// appear only when the shape reports that the database has them.
std::string THLVBuforTowarow::TekstSQLTowarow(const THLVKsztaltSQLBufora& K, TJakiTekstSQLTowarow etap, int towId) {
  const std::string T1 = Top1SQL(K.Rodzaj);
  std::string S = std::string("/* Bufor towarow - wczytywanie towarow */") + CRLF;
  auto Linia = [&S](const std::string& L) { S += L + CRLF; };
  if (K.Okrojony) {
    Linia("select T.TowId, T.AsId, T.ArtId, T.JMId, T.KatId, T.Nazwa, T.Skrot, T.Kod, T.TypTowaru, T.SledzPartii, T.CKU,");
    if (K.Partie) Linia(" T.ObslugaPartii,");
    Linia(" T.Indeks1, T.Indeks2, T.Opis1, T.Opis2, T.Opis3, T.Opis4, T.NrDrukarki,");
    if (K.UkrycNaKasie) Linia(" T.UkrycNaKasie,");
    Linia(" T.CenaEw, T.CenaDet, T.CenaHurt, T.CenaNoc, T.CenaDod, T.CenaOtwarta, T.BlokCenSp,");
    Linia(" T.TermWazn, T.PoziomCen, T.PrefPLU, T.Stawka, T.Aktywny, T.Rezerwa2, T.Zmiana,");
    Linia(" (select " + T1 + "ArtNazwa from Artykul where ArtId = T.ArtId) as ArtNazwa");
    Linia("from Towar T");
    DopiszOgon(S, K, etap == jtsZmienione || etap == jtsJedenTowar ? etap : jtsWszystkie, towId);
    return S;
  }
  // Selects from Towar without an alias, so the subqueries refer to Towar.TowId.
  if (etap == jtsKluczeNieaktywnych) {
    Linia("select TowId, AsId, ArtId, JMId, KatId, Producent, Nazwa, Kod, TypTowaru, SledzPartii, CKU, Stawka, "
          "Aktywny, Zmiana, NrDrukarki,");
    if (K.UkrycNaKasie) Linia(" UkrycNaKasie,");
    if (K.Partie) Linia(" ObslugaPartii,");
    Linia(" (select " + T1 + "Tekst from Notatki where TowId = Towar.TowId and Kolejnosc = 2) as StareCeny,");
    Linia(" (select " + T1 + "ArtNazwa from Artykul where ArtId = Towar.ArtId) as ArtNazwa");
    Linia("from Towar");
    Linia("where Aktywny = 0");
    Linia("order by TowId");
    return S;
  }
  return TekstPelnySQLTowarow(K, etap, towId, false);
}

std::string THLVBuforTowarow::TekstSQLTowarowZbiorczo(const THLVKsztaltSQLBufora& K, TJakiTekstSQLTowarow etap) {
  return TekstPelnySQLTowarow(K, etap, -1, true);
}

// With zbiorczo, each looked-up column comes from a derived table joined once; without it, from a
// subquery per product. Ilosc sums every warehouse, while IloscZBlokada sums only
// MagazynySumowane, or every warehouse when that list is empty.
std::string THLVBuforTowarow::TekstPelnySQLTowarow(const THLVKsztaltSQLBufora& K, TJakiTekstSQLTowarow etap,
                                                   int towId, bool zbiorczo) {
  const std::string T1 = Top1SQL(K.Rodzaj);
  std::string S = std::string("/* Bufor towarow - wczytywanie towarow */") + CRLF;
  auto Linia = [&S](const std::string& L) { S += L + CRLF; };
  std::string ListaMagazynow;
  if (!K.MagazynySumowane.empty()) {
    // Takes at most 255 ids, with a line break and 18 spaces after every 16th, so with 17 ids the
    // 17th starts a new line.
    const size_t Ile = std::min<size_t>(K.MagazynySumowane.size(), 255);
    for (size_t i = 0; i < Ile; ++i) {
      if (i > 0) ListaMagazynow += i % 16 == 0 ? std::string(",") + CRLF + std::string(18, ' ') : std::string(", ");
      ListaMagazynow += std::to_string(K.MagazynySumowane[i]);
    }
  }
  Linia("select T.TowId, T.AsId, T.ArtId, T.JMId, T.KatId, T.Producent, T.Nazwa, T.Skrot, T.Kod, T.TypTowaru, "
        "T.SledzPartii,");
  if (K.Partie) Linia(" T.ObslugaPartii,");
  Linia(" T.Indeks1, T.Indeks2, T.CKU, T.BlokCenyZak, T.BlokCenSp,");
  Linia(" T.Opis1, T.Opis2, T.Opis3, T.Opis4, T.NrDrukarki,");
  if (K.UkrycNaKasie) Linia(" T.UkrycNaKasie,");
  Linia(zbiorczo ? " KP.Nazwa as NazwaProducenta,"
                 : " (select " + T1 + "Nazwa from Kontrahent where KontrId = T.Producent) as NazwaProducenta,");
  Linia(" T.IleWZgrzewce, T.TermWazn, T.Marza, T.OpcjaMarzy, T.HurtRabat, T.OpcjaRabatu, T.NocNarzut, T.OpcjaNarzutu,");
  Linia(" T.CenaEw, T.CenaDet, T.CenaHurt, T.CenaNoc, T.CenaDod, T.CenaOtwarta,");
  Linia(" T.PoziomCen, T.PrefPLU, T.Stawka, T.Aktywny, T.Rezerwa2, T.Zmiana,");
  if (zbiorczo) {
    Linia(" I.Ilosc, I.IloscZBlokada,");
  } else {
    Linia(" (select sum(StanMag) from Istw where TowId = T.TowId) as Ilosc,");
    // Linia ends this line; the where clause continues without a break so the optional warehouse
    // line can follow before the closing parenthesis.
    Linia(" (select sum(StanMag - BlokadaMag) from Istw");
    S += "  where TowId = T.TowId";
    if (!ListaMagazynow.empty()) S += std::string(CRLF) + "  and   MagId in (" + ListaMagazynow + ")";
    Linia(") as IloscZBlokada,");
  }
  // Parameter slots with a negative id are left out, and each column keeps its slot number:
  // Parametry {-1, 7, -1, -1, -1} gives only WartParam2, from ParId 7.
  for (int i = 0; i < 5; ++i) {
    if (K.Parametry[i] < 0) continue;
    const std::string N = std::to_string(i + 1);
    Linia(zbiorczo ? " TW" + N + ".Wartosc as WartParam" + N + ","
                   : " (select Wartosc from TowWartosc where TowId = T.TowId and ParId = " +
                         std::to_string(K.Parametry[i]) + ") as WartParam" + N + ",");
  }
  if (zbiorczo) {
    Linia(" coalesce(KD.IleKodowDod, 0) as IleKodowDod,");
    Linia(" N.Tekst as StareCeny,");
    Linia(" A.ArtNazwa");
    Linia("from Towar T");
    // Every table once, grouped where a product has many rows: the same
    // rows as one subquery per product and column, at a fraction of the
    // server's time. The joined keys are primary keys, so no row repeats.
    // "offset 0" keeps a looked-up table a subquery read once: planned as a
    // one-row table (an empty one, or one never analysed) it would otherwise
    // be scanned again for every product.
    Linia("left outer join (select KontrId, Nazwa from Kontrahent offset 0) KP on KP.KontrId = T.Producent");
    Linia("left outer join (select TowId, sum(StanMag) as Ilosc,");
    Linia(ListaMagazynow.empty() ? "  sum(StanMag - BlokadaMag) as IloscZBlokada"
                                 : "  sum(case when MagId in (" + ListaMagazynow +
                                       ") then StanMag - BlokadaMag end) as IloscZBlokada");
    Linia("  from Istw group by TowId) I on I.TowId = T.TowId");
    for (int i = 0; i < 5; ++i) {
      if (K.Parametry[i] < 0) continue;
      const std::string A = "TW" + std::to_string(i + 1);
      Linia("left outer join (select TowId, Wartosc from TowWartosc where ParId = " + std::to_string(K.Parametry[i]) +
            " offset 0) " + A + " on " + A + ".TowId = T.TowId");
    }
    Linia("left outer join (select TowId, count(*) as IleKodowDod from KodDod group by TowId) KD on KD.TowId = T.TowId");
    Linia("left outer join (select TowId, Tekst from Notatki where Kolejnosc = 2 offset 0) N on N.TowId = T.TowId");
    Linia("left outer join (select ArtId, ArtNazwa from Artykul offset 0) A on A.ArtId = T.ArtId");
  } else {
    Linia(" (select count(*) from KodDod where TowId = T.TowId) as IleKodowDod,");
    Linia(" (select " + T1 + "Tekst from Notatki where TowId = T.TowId and Kolejnosc = 2) as StareCeny,");
    Linia(" (select " + T1 + "ArtNazwa from Artykul where ArtId = T.ArtId) as ArtNazwa");
    Linia("from Towar T");
  }
  // Active products only, ordered by TowId, with no tail.
  if (etap == jtsAktywne) {
    Linia("where T.Aktywny <> 0");
    Linia("order by T.TowId");
    return S;
  }
  DopiszOgon(S, K, etap, towId);
  return S;
}

// Reads all codes, one product's codes, or, for a refresh, every product changed after the
// previous bound with its codes. The outer join keeps a changed product without codes as one row
// with a null code. Sybase ASE gets its own *= outer-join syntax.
std::string THLVBuforTowarow::TekstSQLKodow(const THLVKsztaltSQLBufora& K, bool wszystkie, int towId) {
  std::string S = std::string("/* Bufor towarow - wczytywanie kodow dodatkowych */") + CRLF;
  if (wszystkie) return S + "select TowId, Kod as KodDodatkowy from KodDod order by TowId" + CRLF;
  if (towId >= 0) return S + "select TowId, Kod as KodDodatkowy from KodDod where TowId = " + std::to_string(towId);
  S += std::string("select T.TowId, KD.Kod as KodDodatkowy") + CRLF;
  const std::string Od = LiteralCzasu(K.PoprzedniCzasAktualizacji);
  if (K.Rodzaj == rbdSybaseASE) {
    S += std::string("from Towar T, KodDod KD") + CRLF;
    S += std::string("where T.TowId *= KD.TowId") + CRLF;
    S += "and   T.Zmiana > " + Od + CRLF;
  } else {
    S += std::string("from Towar T left outer join KodDod KD on (T.TowId = KD.TowId)") + CRLF;
    S += "where T.Zmiana > " + Od + CRLF;
  }
  return S;
}

// ---- the buffer over the database ----

namespace {

// A field of its own: it stays while the query closes and opens again.
TMField* DodajPole(TMCustomDataSet* Q, const char* Nazwa, TMFieldType Typ) {
  TMField* F = Q->Fields()->FindOrAddDBField(Nazwa, Typ, -1);
  F->AutoCreated = false;
  return F;
}

}  // namespace

// Three application types load products with the reduced text. All fields are created before any
// query opens. The warehouse and parameter settings then come from the registry, which also
// queries the warehouse table.
THLVBuforTowarow::THLVBuforTowarow(THLVBazaDanych* baza)
    : TMCustomDBLink(nullptr),
      FBaza(baza),
      FOkrojony(baza->GetTypAplikacji() == 6 || baza->GetTypAplikacji() == 7 || baza->GetTypAplikacji() == 14),
      FUQTowary(std::make_unique<TMUpdatableQuery>()),
      QAsortymenty(std::make_unique<TKMQuery>(nullptr)),
      QJednostki(std::make_unique<TKMQuery>(nullptr)),
      QKategorie(std::make_unique<TKMQuery>(nullptr)),
      QKody(std::make_unique<TKMQuery>(nullptr)) {
  // Every loaded row passes through FUQTowaryProgress, which also decides where the row goes.
  FUQTowary->OnProgress = [this](TMUpdatableQuery*, int etap, int biezacy, int ogolem, int& pozycja) {
    FUQTowaryProgress(etap, biezacy, ogolem, pozycja);
  };
  UtworzPolaTowarow();
  DodajPole(QAsortymenty.get(), "Asortyment", mftString);
  DodajPole(QJednostki.get(), "JM", mftString);
  DodajPole(QJednostki.get(), "Precyzja", mftInteger);
  DodajPole(QKategorie.get(), "Kategoria", mftString);
  DodajPole(QKody.get(), "TowId", mftInteger);
  DodajPole(QKody.get(), "KodDodatkowy", mftString);
  WczytajZRejestruStanyDlaMagazynowIParametry();
}

// Creates one field, with its type, for each column that any of the SQL texts may select, kept in
// FPola by name. FPoleTowId is cached because TowIdWiersza runs for every loaded row.
void THLVBuforTowarow::UtworzPolaTowarow() {
  const TMFieldType S = mftString, I = mftInteger, E = mftExtended, D = mftDateTime;
  const std::pair<const char*, TMFieldType> Pola[] = {
      {"TowId", I}, {"AsId", I}, {"ArtId", I}, {"ArtNazwa", S}, {"JMId", I}, {"KatId", I}, {"Producent", I},
      {"Nazwa", S}, {"Skrot", S}, {"Kod", S}, {"TypTowaru", I}, {"SledzPartii", I}, {"ObslugaPartii", I},
      {"Indeks1", S}, {"Indeks2", S}, {"CKU", S}, {"BlokCenyZak", I}, {"BlokCenSp", I}, {"Opis1", S},
      {"Opis2", S}, {"Opis3", S}, {"Opis4", S}, {"NazwaProducenta", S}, {"IleWZgrzewce", E}, {"TermWazn", I},
      {"Marza", E}, {"MarzaEf", E}, {"OpcjaMarzy", I}, {"HurtRabat", E}, {"HurtRabatEf", E}, {"OpcjaRabatu", I},
      {"NocNarzut", E}, {"NocNarzutEf", E}, {"OpcjaNarzutu", I}, {"CenaEw", E}, {"CenaDet", E}, {"CenaHurt", E},
      {"CenaNoc", E}, {"CenaDod", E}, {"CenaOtwarta", I}, {"PoziomCen", I}, {"StareCeny", S}, {"PrefPLU", I},
      {"IleKodowDod", I}, {"Stawka", I}, {"Aktywny", I}, {"Rezerwa2", S}, {"Zmiana", D}, {"Ilosc", E},
      {"IloscZBlokada", E}, {"NrDrukarki", I}, {"UkrycNaKasie", I}, {"WartParam1", I}, {"WartParam2", I},
      {"WartParam3", I}, {"WartParam4", I}, {"WartParam5", I}};
  for (const auto& [Nazwa, Typ] : Pola) FPola[Nazwa] = DodajPole(FUQTowary.get(), Nazwa, Typ);
  FPoleTowId = FPola.at("TowId");
}

// Known fields come from the map, others from the query's own search. Returns null when neither
// has the field, and callers check for that.
TMField* THLVBuforTowarow::Pole(const std::string& Nazwa) const {
  auto It = FPola.find(Nazwa);
  return It == FPola.end() ? FUQTowary->FindField(Nazwa) : It->second;
}

THLVBuforTowarow::~THLVBuforTowarow() {
  BeforeDestruction();
  FIndeksy.reset();
  try {
    FUQTowary->Close();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

// Without a callback nothing is reported. FUQTowaryProgress passes -1 as the percentage except
// while merging.
void THLVBuforTowarow::Postep(const std::string& tekst, int procent) {
  if (FPostep) FPostep(FPostepKontekst, procent, tekst);
}

std::string THLVBuforTowarow::TekstSQLTowarow(TJakiTekstSQLTowarow etap, int towId) {
  return TekstSQLTowarow(KsztaltSQL(), etap, towId);
}

// A snapshot of everything the SQL texts depend on. The batch and UkrycNaKasie checks query the
// database on every call.
THLVKsztaltSQLBufora THLVBuforTowarow::KsztaltSQL() {
  THLVKsztaltSQLBufora K;
  K.Rodzaj = FBaza->GetRodzajBazyDanych();
  K.Okrojony = FOkrojony;
  K.Partie = FBaza->SprawdzCzySaZmianyDlaPartiiMag(false);
  K.UkrycNaKasie = FBaza->SprawdzCzyJestKolumnaONazwieWTabeliONazwie("UkrycNaKasie", "Towar", "TowId = -1");
  K.MagazynySumowane = FMagazynySumowane;
  K.Parametry = FParametry;
  K.PoprzedniCzasAktualizacji = FPoprzedniCzasAktualizacji;
  return K;
}

void THLVBuforTowarow::UstalCzasAktualizacji() {
  // Not the server's bare time: a save still open now commits its rows with
  // an earlier change time, and the next refresh must take them.
  // The refresh reads from the previous bound, or from below it where a
  // change of the stamps' reading moved them back since.
  TDateTime Od = FCzasAktualizacji;
  const TDateTime Granica = FBaza->PobierzGraniceZmian(FCzasAktualizacji, nullptr, &Od);
  // Od is the lower bound for this refresh's read of changes; Granica becomes the bound from which
  // the next refresh starts.
  FPoprzedniCzasAktualizacji = Od;
  FCzasAktualizacji = Granica;
}

// The dictionaries are ordered by name, so a row number is a name rank, which the group sorts use.
// Each dictionary is fetched whole and indexed from key to row. The category parameters are loaded
// last because they depend on FParametry.
void THLVBuforTowarow::WczytajAsortymentyJednostkiMiaryIKategorie() {
  FIdxAsortymentow.Clear();
  FIdxJednostek.Clear();
  FIdxKategorii.Clear();
  const struct {
    TKMQuery* Q;
    const char* SQL;
    const char* Klucz;
    THLVBufTowSmallIdx* Idx;
  } Slowniki[] = {
      {QAsortymenty.get(), "select AsId, Nazwa as Asortyment from Asort order by Nazwa", "AsId", &FIdxAsortymentow},
      {QJednostki.get(), "select JMId, Nazwa as JM, Precyzja from JM order by JM", "JMId", &FIdxJednostek},
      {QKategorie.get(), "select KatId, Nazwa as Kategoria from Kategoria order by Nazwa", "KatId", &FIdxKategorii},
  };
  for (const auto& S : Slowniki) {
    S.Q->Close();
    UstawTekstSQL(S.Q, S.SQL);
    FBaza->PowiazQuery(S.Q);
    S.Q->Open();
    S.Q->FetchAll();
    S.Idx->Set(S.Q, S.Klucz);
  }
  WczytajParametryKategorii();
}

// TZamknij closes QKody on every exit path, exceptions included.
void THLVBuforTowarow::WczytajKody(bool wszystkie, int towId) {
  struct TZamknij {
    TKMQuery* Q;
    ~TZamknij() { Q->Close(); }
  } Zamknij{QKody.get()};
  QKody->Close();
  FBaza->PowiazQuery(QKody.get());
  QKody->SetForwardOnly(true);
  THLVKsztaltSQLBufora K;
  K.Rodzaj = FBaza->GetRodzajBazyDanych();
  K.PoprzedniCzasAktualizacji = FPoprzedniCzasAktualizacji;
  UstawTekstSQL(QKody.get(), TekstSQLKodow(K, wszystkie, towId));
  QKody->Open();
  // Loading all codes replaces the whole index; loading one product replaces only that product's
  // codes.
  if (wszystkie)
    FIdxKodDod.Clear();
  else if (towId >= 0)
    FIdxKodDod.RemoveCodes(towId);
  TMField* PoleTowId = QKody->FieldByName("TowId");
  TMField* PoleKod = QKody->FieldByName("KodDodatkowy");
  bool Pierwszy = true;
  int Poprzedni = 0;
  for (; !QKody->Eof(); QKody->Next()) {
    const int Id = PoleTowId->GetAsInteger();
    if (!wszystkie && towId >= 0 && Id != towId) continue;
    // The outer join gives a changed product without codes one row with a
    // null code, so its old codes go too.
    if (!wszystkie && towId < 0 && (Pierwszy || Id != Poprzedni)) FIdxKodDod.RemoveCodes(Id);
    Pierwszy = false;
    Poprzedni = Id;
    const std::string Kod = Trim(PoleKod->GetAsString());
    // Blank codes, including the nulls from the outer join, are not stored.
    if (!Kod.empty()) FIdxKodDod.AddCode(Id, Kod);
  }
}

// An empty kod starts the search at the product's first code; each later call to
// ZnajdzKolejnyKodDodatkowy passes the code returned last.
bool THLVBuforTowarow::ZnajdzPierwszyKodDodatkowy(int towId, std::string& kod) {
  kod.clear();
  return ZnajdzKolejnyKodDodatkowy(towId, kod);
}

bool THLVBuforTowarow::ZnajdzKolejnyKodDodatkowy(int towId, std::string& kod) {
  return FIdxKodDod.FindNextCode(towId, kod);
}

// Returns the key of the last entry in the TowId index, or -1 for an empty buffer.
int THLVBuforTowarow::MaxTowId() {
  TCriticalSectionLock Blokada(FSekcja);
  const int N = FIdxTowId.GetCount();
  if (N == 0) return -1;
  int32_t Klucz = -1, Wartosc = -1;
  FIdxTowId.GetByIdx(N - 1, &Klucz, &Wartosc);
  return Klucz;
}

// Walks every row under the lock. A TowId seen again keeps its first category, and a missing field
// or null KatId gives -1.
int THLVBuforTowarow::SpiszSlownikTowId2KatId(TQelIntegerIndex& slownik) {
  slownik.Clear();
  TCriticalSectionLock Blokada(FSekcja);
  TMField* Kat = Pole("KatId");
  for (int Wiersz = 0; UstawSieNaPozycji(Wiersz); ++Wiersz) {
    const int TowId = TowIdWiersza();
    int Jest;
    if (slownik.Contains(TowId, Jest)) continue;
    slownik.Add(TowId, Kat ? AsIntegerOr(Kat, -1) : -1);
  }
  return slownik.GetCount();
}

// asIdy must be sorted ascending for the binary search. Only active products whose assortment is
// in asIdy are counted: TypTowaru 1 goes into ileOpakowan, 2 into ileUslug, and any other value
// (null as 0) into ileGlownych. For the last group, a code containing "?" also counts into
// ileWazonych, and IleKodowDod adds to the extra codes. Example: with asIdy {3, 8}, a product with
// AsId 8 counts at index 1.
void THLVBuforTowarow::WypelnijIlosciKodow(const int* asIdy, int* ileGlownych, int* ileDodatkowych, int* ileOpakowan,
                                           int* ileUslug, int* ileWazonych, int n) {
  for (int k = 0; k < n; ++k) ileGlownych[k] = ileDodatkowych[k] = ileOpakowan[k] = ileUslug[k] = ileWazonych[k] = 0;
  if (n <= 0) return;
  TCriticalSectionLock Blokada(FSekcja);
  TMField *Aktywny = Pole("Aktywny"), *AsId = Pole("AsId"), *Typ = Pole("TypTowaru"), *Kod = Pole("Kod"),
          *IleKodow = Pole("IleKodowDod");
  if (Aktywny == nullptr || AsId == nullptr) return;
  for (int Wiersz = 0; UstawSieNaPozycji(Wiersz); ++Wiersz) {
    if (Aktywny->GetIsNull() || Aktywny->GetAsInteger() == 0 || AsId->GetIsNull()) continue;
    const int* Gdzie = std::lower_bound(asIdy, asIdy + n, AsId->GetAsInteger());
    if (Gdzie == asIdy + n || *Gdzie != AsId->GetAsInteger()) continue;
    const int k = static_cast<int>(Gdzie - asIdy);
    const int Rodzaj = Typ ? AsIntegerOr(Typ, 0) : 0;
    if (Rodzaj == 1) {
      ++ileOpakowan[k];
    } else if (Rodzaj == 2) {
      ++ileUslug[k];
    } else {
      ++ileGlownych[k];
      if (Kod != nullptr && Kod->GetAsString().find('?') != std::string::npos) ++ileWazonych[k];
      if (IleKodow != nullptr && !IleKodow->GetIsNull()) ileDodatkowych[k] += IleKodow->GetAsInteger();
    }
  }
}

int THLVBuforTowarow::LiczbaWierszy() { return FUQTowary->Active() ? FUQTowary->GetCount() : 0; }

int THLVBuforTowarow::TowIdWiersza() {
  return FPoleTowId->GetAsInteger();
}

// Reports every 500th row, never for a single product. Only merging has a total and a percentage:
// 1500 of 6000 gives 25.
void THLVBuforTowarow::FUQTowaryProgress(int etap, int biezacy, int ogolem, int& pozycja) {
  if (biezacy % 500 == 0 && etap != jtsJedenTowar) {
    std::string Tekst;
    int Procent = -1;
    switch (etap) {
      case jtsAktywne: Tekst = "Wczytywanie aktywnych towarów: " + std::to_string(biezacy); break;
      case jtsKluczeNieaktywnych:
        Tekst = "Doczytywanie najważniejszych pól towarów usuniętych: " + std::to_string(biezacy);
        break;
      case jtsZmienione: Tekst = "Wczytywanie zmienionych towarów: " + std::to_string(biezacy); break;
      case jtsScalanieZmian:
        Tekst = "Aktualizacja danych i indeksów: " + std::to_string(biezacy) + " z " + std::to_string(ogolem);
        Procent = biezacy * 100 / std::max(ogolem, 1);
        break;
      default: Tekst = "Wczytywanie towarów: " + std::to_string(biezacy); break;
    }
    Postep(Tekst, Procent);
    // A moment for the progress window; unattended there is none to keep alive.
    if (biezacy > 0 && FPostepKontekst != nullptr) Sleep(10);
  }
  // Sets where the row goes. A full load indexes the row at its own number. An inactive product's
  // keys get -1 when the product is already held, else the next row. Changed rows are placed only
  // at the merge, where a held product keeps its row and a new one is appended, just as for a
  // single product.
  switch (etap) {
    case jtsKluczeNieaktywnych: {
      const int Id = TowIdWiersza();
      if (FIdxTowId.Contains(Id, nullptr)) {
        pozycja = -1;
      } else {
        pozycja = FUQTowary->GetCount();
        FIdxTowId.Add(Id, pozycja);
      }
      break;
    }
    case jtsZmienione: break;
    case jtsScalanieZmian:
    case jtsJedenTowar: {
      const int Id = TowIdWiersza();
      int32_t Pozycja = -1;
      if (FIdxTowId.Contains(Id, &Pozycja)) {
        pozycja = Pozycja;
      } else {
        pozycja = FUQTowary->GetCount();
        FIdxTowId.Add(Id, pozycja);
      }
      break;
    }
    default: FIdxTowId.Add(TowIdWiersza(), biezacy); break;
  }
}

namespace {

// A PostgreSQL cursor that stays open across commits (with hold) and is fetched 2000 rows at a
// time. The counter gives each load its own name; the second load uses hlv_bufor_towarow_2.
TMUpdatableQuery::TCursor KursorPelnegoWczytania() {
  // Several buffers may share a connection: each load gets a name of its own.
  static std::atomic<int> Licznik{0};
  const std::string Nazwa = "hlv_bufor_towarow_" + std::to_string(++Licznik);
  return {"declare " + Nazwa + " no scroll cursor with hold for ", "fetch forward 2000 from " + Nazwa,
          "close " + Nazwa, 2000};
}

}  // namespace

void THLVBuforTowarow::WczytajWszystko(THLVSposobSortowaniaTowarow sortowanie, THLVPostepBufora postep,
                                       void* kontekst) {
  // The whole load holds the lock: the rows are replaced and renumbered,
  // and no other thread may read them meanwhile.
  TCriticalSectionLock Blokada(FSekcja);
  // Marks the buffer as loaded, which allows refreshes and single-product loads to run.
  FWczytany = true;
  FPostep = std::move(postep);
  FPostepKontekst = kontekst;
  ++FGeneracja;
  // The hooks and indexes are dropped before the rows are replaced, so no hook updates an index of
  // old rows.
  FUQTowary->OnBeforeChange = nullptr;
  FUQTowary->OnAfterChange = nullptr;
  FIndeksy.reset();
  FIdxTowId.Clear();
  UstalCzasAktualizacji();
  Postep("Wczytywanie kategorii, asortymentów i jednostek miary...");
  WczytajAsortymentyJednostkiMiaryIKategorie();
  if (!FOkrojony) WczytajKody(true, -1);
  // The reduced buffer always loads with strategy 2. Strategies 1 and 3 load active products in
  // full and only the key columns of inactive ones. Only strategies 0 and 1 get sort indexes
  // below.
  const int Strategia = FOkrojony ? 2 : FBaza->GetStrategiaLadowania();
  const bool TylkoAktywne = Strategia == 1 || Strategia == 3;
  Postep(std::string(TylkoAktywne ? "Wczytywanie aktywnych towarów" : "Wczytywanie towarów") + "...");
  FUQTowary->Close();
  FUQTowary->SetLink(FBaza->GetBaza());
  {
    // The whole table comes through a server cursor in blocks: the driver
    // would otherwise hold every row of it at once beside the buffer.
    struct Kursor {
      TMUpdatableQuery& Q;
      Kursor(TMUpdatableQuery& q, bool jest) : Q(q) {
        if (jest) Q.Cursor = KursorPelnegoWczytania();
      }
      // The cursor is cleared on leaving, exceptions included, so later loads run with no cursor
      // set.
      ~Kursor() { Q.Cursor = {}; }
    } kursor(*FUQTowary, FBaza->GetRodzajBazyDanych() == rbdPostgreSQL);
    const TJakiTekstSQLTowarow Etap = TylkoAktywne ? jtsAktywne : jtsWszystkie;
    const THLVKsztaltSQLBufora K = KsztaltSQL();
    FUQTowary->SQLText = K.Rodzaj == rbdPostgreSQL && !K.Okrojony ? TekstSQLTowarowZbiorczo(K, Etap)
                                                                   : TekstSQLTowarow(K, Etap, -1);
    FUQTowary->Open();
    FUQTowary->LoadData(TylkoAktywne ? jtsAktywne : jtsWszystkie);
    if (TylkoAktywne) {
      Postep("Doczytywanie najważniejszych pól towarów usuniętych...");
      // Adds the key columns of inactive products to the rows already loaded; FUQTowaryProgress
      // skips products already held.
      FUQTowary->SQLText = TekstSQLTowarow(jtsKluczeNieaktywnych, -1);
      FUQTowary->OpenUpdates();
      FUQTowary->LoadUpdates(jtsKluczeNieaktywnych, true);
    }
  }
  // Without indexes, the change hooks stay unset.
  if (Strategia != 0 && Strategia != 1) return;
  {
    // A failure midway drops the half-built indexes, and the hooks are never set.
    auto Sprzatanie = ScopeFail([&] { FIndeksy.reset(); });
    FIndeksy = std::make_unique<TIndeksyBuforaTowarow>(this);
    FIndeksy->PodajIndeks(sstNazwa);
    FIndeksy->PodajIndeks(sstKod);
    // The name and code indexes are always built; sorting by TowId needs nothing beyond FIdxTowId.
    if (sortowanie != sstTowId) FIndeksy->PodajIndeks(sortowanie);
    for (int Wiersz = 0; UstawSieNaPozycji(Wiersz); ++Wiersz) {
      if (Wiersz % 500 == 0) Postep("Zakładanie początkowych indeksów: " + std::to_string(Wiersz));
      FIndeksy->DodajBiezacyTowar(Wiersz);
    }
  }
  // The old row is still current before it is replaced, the new one after.
  FUQTowary->OnBeforeChange = [this](TMUpdatableQuery*, int, int) { FIndeksy->UsunBiezacyTowar(); };
  FUQTowary->OnAfterChange = [this](TMUpdatableQuery*, int, int pozycja) {
    if (pozycja >= 0) FIndeksy->DodajBiezacyTowar(pozycja);
  };
}

void THLVBuforTowarow::WczytajZmiany(THLVPostepBufora postep, void* kontekst) {
  // Under the lock: a load of another thread may be calling the progress
  // callback.
  TCriticalSectionLock Blokada(FSekcja);
  // Before the first full load there is nothing to refresh.
  if (!FWczytany) return;
  FPostep = postep;
  FPostepKontekst = kontekst;
  // The next refresh covers the same period again.
  auto Sprzatanie = ScopeFail([&] { PrzywrocPoprzedniCzasAktualizacji(); });
  // A bound zeroed by a change of warehouses or parameters means a full reload.
  if (static_cast<double>(FCzasAktualizacji) < 0.1) {
    WczytajWszystko(sstTowId, postep, kontekst);
    return;
  }
  UstalCzasAktualizacji();
  Postep("Wczytywanie kategorii, asortymentów i jednostek miary...");
  WczytajAsortymentyJednostkiMiaryIKategorie();
  if (!FOkrojony) {
    Postep("Wczytywanie zmian w kodach dodatkowych...");
    WczytajKody(false, -1);
  }
  Postep("Wczytywanie zmienionych towarów...");
  FUQTowary->SQLText = TekstSQLTowarow(jtsZmienione, -1);
  FUQTowary->OpenUpdates();
  // Changed rows are read aside first and merged afterwards; during the merge, FUQTowaryProgress
  // finds each row's place and the hooks update the indexes.
  FUQTowary->LoadUpdates(jtsZmienione, false);
  FUQTowary->MoveUpdates(jtsScalanieZmian);
}

void THLVBuforTowarow::WczytajTowar(int towId, TDateTime zmiana) {
  TCriticalSectionLock Blokada(FSekcja);
  if (!FWczytany) return;
  FPostep = nullptr;
  FPostepKontekst = nullptr;
  if (towId < 0) return;
  const double Zmiana = zmiana;
  // A product with a change time set and older than the current bound has already been read. A
  // zero time forces the load, as ZablokujNaTowarze passes.
  if (Zmiana > 1.0 && Zmiana < static_cast<double>(FCzasAktualizacji)) return;
  WczytajAsortymentyJednostkiMiaryIKategorie();
  if (!FOkrojony) WczytajKody(false, towId);
  FUQTowary->SQLText = TekstSQLTowarow(jtsJedenTowar, towId);
  FUQTowary->OpenUpdates();
  FUQTowary->LoadUpdates(jtsJedenTowar, true);
}

// Returns false for a closed buffer or a row out of range; after the move, the position is
// confirmed.
bool THLVBuforTowarow::UstawSieNaPozycji(int pozycja) {
  if (!FUQTowary->Active() || pozycja < 0 || pozycja >= FUQTowary->GetCount()) return false;
  FUQTowary->SetPosition(pozycja);
  return FUQTowary->GetPosition() == pozycja;
}

bool THLVBuforTowarow::UstawSieNaTowarze(int towId) {
  int32_t Pozycja = -1;
  return FIdxTowId.Contains(towId, &Pozycja) && UstawSieNaPozycji(Pozycja);
}

// Moves a dictionary to the row of the product's key. Returns false for a missing or null key, a
// closed dictionary, or an unknown id.
bool THLVBuforTowarow::UstawSieNaSlowniku(TKMQuery* Q, THLVBufTowSmallIdx& Idx, const char* Pole) {
  TMField* F = this->Pole(Pole);
  if (F == nullptr || F->GetIsNull() || !Q->Active()) return false;
  int Wiersz = -1;
  if (!Idx.Find(Wiersz, F->GetAsInteger())) return false;
  Q->SetPosition(Wiersz);
  return Q->GetPosition() == Wiersz;
}

bool THLVBuforTowarow::UstawSieNaJM() { return UstawSieNaSlowniku(QJednostki.get(), FIdxJednostek, "JMId"); }
bool THLVBuforTowarow::UstawSieNaAsortymencie() {
  return UstawSieNaSlowniku(QAsortymenty.get(), FIdxAsortymentow, "AsId");
}
bool THLVBuforTowarow::UstawSieNaKategorii() { return UstawSieNaSlowniku(QKategorie.get(), FIdxKategorii, "KatId"); }

// The section is entered here and handed to the returned lock, so the product stays current until
// the caller releases it. A product not yet held is loaded once, with WczytajTowar entering the
// section again while it is already held. A product still missing raises EHLVDBError 1016. The
// dictionaries then follow the product where they can.
THLVBlokadaBufora THLVBuforTowarow::ZablokujNaTowarze(int towId) {
  FSekcja.Enter();
  THLVBlokadaBufora Blokada(FSekcja);
  if (!UstawSieNaTowarze(towId)) {
    WczytajTowar(towId, TDateTime(0.0));
    if (!UstawSieNaTowarze(towId)) throw EHLVDBError(1016, std::string());
  }
  UstawSieNaJM();
  UstawSieNaAsortymencie();
  UstawSieNaKategorii();
  return Blokada;
}

// A row out of range gives towId -1 and an empty lock.
THLVBlokadaBufora THLVBuforTowarow::ZablokujNaKolejnymTowarze(int pozycja, int& towId) {
  FSekcja.Enter();
  THLVBlokadaBufora Blokada(FSekcja);
  if (!UstawSieNaPozycji(pozycja)) {
    towId = -1;
    return THLVBlokadaBufora();
  }
  towId = TowIdWiersza();
  UstawSieNaJM();
  UstawSieNaAsortymencie();
  UstawSieNaKategorii();
  return Blokada;
}

// ---- sort keys

namespace {

// Rounds prices to cents with a minimum of 0.01, so the effective rates below never divide by
// zero; a price of 0 counts as 0.01.
long double R2(long double x) {
  const long double r = TxfTools(x).Round(2);
  return r < 0.01L ? 0.01L : r;
}

}  // namespace

// Fills the sort key of the current row: a number, a text, and the TowId as the final tie-break. A
// missing field counts as 0 or as empty text.
void THLVBuforTowarow::UstawBiezaceWartosciDlaSortowania(long double& wartosc, std::string& tekst, int& id, int towId,
                                                          THLVSposobSortowaniaTowarow sposob,
                                                          bool wgIdentyfikatora) {
  wartosc = 0;
  tekst.clear();
  id = towId;
  auto Liczba = [&](const char* N) -> long double {
    TMField* F = Pole(N);
    return F ? AsExtendedOr(F, 0.0L) : 0.0L;
  };
  auto Tekst = [&](const char* N) -> std::string {
    TMField* F = Pole(N);
    return F ? AsStringOr(F, "") : "";
  };
  auto Pusty = [&](const char* N) {
    TMField* F = Pole(N);
    return F == nullptr || F->GetIsNull();
  };
  // Option 0 keeps the stored rate; otherwise it is converted, so 0.25 becomes 1 - 1/1.25 = 0.2.
  auto M = [&](const char* V, const char* Opcja) {
    const long double v = Liczba(V);
    return Liczba(Opcja) == 0 ? v : 1.0L - 1.0L / (v + 1.0L);
  };
  // One minus the ratio of the prices: CenaEw 8.00 and CenaDet 10.00 give 0.2.
  auto Ef = [&](const char* Licznik, const char* Mianownik) { return 1.0L - R2(Liczba(Licznik)) / R2(Liczba(Mianownik)); };
  // The price times 10000 plus Stawka, rounded to a whole number, with a negative Stawka taken as
  // 0: 10.00 at Stawka 2300 gives 123000.
  auto G = [&](const char* Cena) {
    const long double Stawka = std::max(Liczba("Stawka"), 0.0L);
    return TxfTools(Liczba(Cena) * (10000.0L + Stawka)).Round(0);
  };
  // The k-th ";"-separated word of Rezerwa2, read as a database number.
  auto W = [&](int k) -> long double {
    const std::string Slowo = Trim(TxTools(Trim(Tekst("Rezerwa2"))).SelectWord(k, ";"));
    try {
      return TxfTools().FromDBField(Slowo).Value();
    } catch (...) {
      return 0.0L;  // a word that is no number counts as 0
    }
  };
  // The product name is the text. A null group id sorts as -1; otherwise the key is the id itself,
  // or the group's row in the name-ordered dictionary (-1 when unknown).
  auto Grupa = [&](const char* IdPola, const char* NazwaPola, THLVBufTowSmallIdx& Idx) {
    tekst = Tekst(NazwaPola);
    if (Pusty(IdPola)) {
      wartosc = -1;
      return;
    }
    const int GrupaId = static_cast<int>(Liczba(IdPola));
    int Ranga = -1;
    if (wgIdentyfikatora)
      wartosc = GrupaId;
    else
      wartosc = Idx.Find(Ranga, GrupaId) ? Ranga : -1;
  };
  switch (sposob) {
    case sstAsortyment: Grupa("AsId", "Nazwa", FIdxAsortymentow); break;
    case sstJM: Grupa("JMId", "Nazwa", FIdxJednostek); break;
    case sstKategoria: Grupa("KatId", "Nazwa", FIdxKategorii); break;
    case sstArtNazwa: tekst = Tekst("ArtNazwa"); break;
    case sstNazwa: tekst = Tekst("Nazwa"); break;
    case sstSkrot: tekst = Tekst("Skrot"); break;
    case sstKod: tekst = Tekst("Kod"); break;
    case sstObslugaPartii:
      wartosc = Liczba("ObslugaPartii");
      // A null value gets the text "0" and any other value "1", which keeps nulls apart from set
      // values.
      tekst = Pusty("ObslugaPartii") ? "0" : "1";
      break;
    case sstIndeks1: tekst = Tekst("Indeks1"); break;
    case sstIndeks2: tekst = Tekst("Indeks2"); break;
    case sstCKU: tekst = Tekst("CKU"); break;
    case sstOpis1: tekst = Tekst("Opis1"); break;
    case sstOpis2: tekst = Tekst("Opis2"); break;
    case sstOpis3: tekst = Tekst("Opis3"); break;
    case sstOpis4: tekst = Tekst("Opis4"); break;
    case sstNazwaProducenta: tekst = Tekst("NazwaProducenta"); break;
    case sstMarza: wartosc = M("Marza", "OpcjaMarzy"); break;
    case sstMarzaEf: wartosc = Ef("CenaEw", "CenaDet"); break;
    case sstHurtRabatZakup:
    case sstHurtRabat: wartosc = M("HurtRabat", "OpcjaRabatu"); break;
    case sstHurtRabatEfZakup: wartosc = Ef("CenaEw", "CenaHurt"); break;
    case sstNocNarzutZakup:
    case sstNocNarzut: wartosc = M("NocNarzut", "OpcjaNarzutu"); break;
    case sstNocNarzutEfZakup: wartosc = Ef("CenaEw", "CenaNoc"); break;
    case sstHurtRabatEf: wartosc = Ef("CenaDet", "CenaHurt"); break;
    case sstNocNarzutEf: wartosc = Ef("CenaDet", "CenaNoc"); break;
    case sstCenaEw: wartosc = Liczba("CenaEw"); break;
    case sstCenaDet: wartosc = Liczba("CenaDet"); break;
    case sstCenaDetBrutto: wartosc = G("CenaDet"); break;
    case sstCenaHurt: wartosc = Liczba("CenaHurt"); break;
    case sstCenaHurtBrutto: wartosc = G("CenaHurt"); break;
    case sstCenaNoc: wartosc = Liczba("CenaNoc"); break;
    case sstCenaNocBrutto: wartosc = G("CenaNoc"); break;
    case sstCenaDod: wartosc = Liczba("CenaDod"); break;
    case sstCenaDodBrutto: wartosc = G("CenaDod"); break;
    // PoziomCen and UkrycNaKasie sort inverted: 0 gives 1, and any other value gives 0.
    case sstPoziomCen: wartosc = Liczba("PoziomCen") == 0 ? 1 : 0; break;
    case sstStawka: wartosc = Liczba("Stawka"); break;
    case sstZmiana: {
      TMField* F = Pole("Zmiana");
      wartosc = F ? static_cast<long double>(AsDateTimeOr(F, 0)) : 0.0L;
      break;
    }
    case sstIlosc: wartosc = Liczba("Ilosc"); break;
    case sstIloscZBlokada: wartosc = Liczba("IloscZBlokada"); break;
    case sstMinRabatZReki: wartosc = W(2); break;
    case sstMaxRabatZReki: wartosc = W(3); break;
    case sstNrDrukarki: wartosc = Liczba("NrDrukarki"); break;
    case sstUkrycNaKasie: wartosc = Liczba("UkrycNaKasie") == 0 ? 1 : 0; break;
    case sstDodRabatNaKasach: wartosc = W(1); break;
    case sstWartParam1:
    case sstWartParam2:
    case sstWartParam3:
    case sstWartParam4:
    case sstWartParam5: {
      bool Brak = true;
      // The slot 0..4 is the sort's distance from sstWartParam1; the text "0" marks a missing
      // value.
      wartosc = EfektywnaWartoscParametru(Brak, sposob - sstWartParam1);
      tekst = Brak ? "0" : "1";
      break;
    }
    default: break;
  }
}

// ---- stock warehouses and kept parameters

namespace {

std::vector<int> ZeZbioru(TQelSetOfIntegers& Z) {
  std::vector<int> W;
  for (int i = 0; i < Z.GetCount(); ++i) W.push_back(Z.GetValues(i));
  std::sort(W.begin(), W.end());
  W.erase(std::unique(W.begin(), W.end()), W.end());
  return W;
}

void DoZbioru(const std::vector<int>& W, TQelSetOfIntegers& Z) {
  Z.Clear();
  for (int v : W) Z.Add(v);
}

}  // namespace

std::string THLVBuforTowarow::KluczRejestru() const {
  return "SOFTWARE\\DRAVIK\\HLVWin\\Bazy\\" + FBaza->GetNazwaPolaczenia();
}

// Without StanyZMagIle, the single StanyZMagId is read; otherwise StanyZMagId0 up to the count, at
// most 1000. Negative or unreadable ids are skipped. Parametr0..4 stay -1 when missing. The list
// is then checked against the warehouse table, and the summed warehouses start out equal to the
// chosen ones.
void THLVBuforTowarow::WczytajZRejestruStanyDlaMagazynowIParametry() {
  FMagazynyWybrane.clear();
  FMagazynySumowane.clear();
  FParametry.fill(-1);
  TQelSetOfIntegers Wybrane(100);
  {
    TRegistry R(KEY_READ);
    if (R.OpenKeyReadOnly(KluczRejestru())) {
      int Ile = -1;
      if (!R.TryReadInteger("StanyZMagIle", Ile)) Ile = -1;
      Ile = std::min(Ile, 1000);
      int Id = -1;
      if (Ile < 0) {
        if (R.TryReadInteger("StanyZMagId", Id) && Id >= 0) Wybrane.Add(Id);
      } else {
        for (int n = 0; n < Ile; ++n)
          if (R.TryReadInteger("StanyZMagId" + std::to_string(n), Id) && Id >= 0) Wybrane.Add(Id);
      }
      for (int i = 0; i < 5; ++i) {
        int Par = -1;
        if (R.TryReadInteger("Parametr" + std::to_string(i), Par)) FParametry[i] = Par;
      }
    }
  }
  PoprawStanyDlaMagazynow(Wybrane);
  FMagazynyWybrane = ZeZbioru(Wybrane);
  FMagazynySumowane = FMagazynyWybrane;
}

int THLVBuforTowarow::SpiszStanyDlaMagazynow(TQelSetOfIntegers& magazyny, bool sumowane) {
  DoZbioru(sumowane ? FMagazynySumowane : FMagazynyWybrane, magazyny);
  return magazyny.GetCount();
}

// Keeps only warehouses that exist, and empties the set when it holds all of them, since an empty
// list means every warehouse in the SQL; at most 255 remain. With warehouses {1, 2, 3}, the choice
// {2, 5} gives {2} and {1, 2, 3} gives {}.
void THLVBuforTowarow::PoprawStanyDlaMagazynow(TQelSetOfIntegers& magazyny) {
  TKMQuery Q(nullptr);
  FBaza->PowiazQuery(&Q);
  Q.SetForwardOnly(true);
  UstawTekstSQL(&Q, "select MagId from Magazyn");
  std::vector<int> Istniejace;
  for (Q.Open(); !Q.Eof(); Q.Next()) Istniejace.push_back(Q.FieldByName("MagId")->GetAsInteger());
  Q.Close();
  std::sort(Istniejace.begin(), Istniejace.end());
  Istniejace.erase(std::unique(Istniejace.begin(), Istniejace.end()), Istniejace.end());
  std::vector<int> W;
  for (int v : ZeZbioru(magazyny))
    if (std::binary_search(Istniejace.begin(), Istniejace.end(), v)) W.push_back(v);
  if (W.size() == Istniejace.size()) W.clear();
  if (W.size() > 255) W.resize(255);
  DoZbioru(W, magazyny);
}

// Both sets are corrected first. With a subset, the chosen warehouses shrink to those in it and
// are the ones summed. When none are in it, the subset alone is summed and the chosen set is left
// empty. Chosen {1, 2} with subset {2, 4} gives {2} and {2}; chosen {1} with subset {2} gives {}
// and {2}.
void THLVBuforTowarow::ZmienStanyDlaMagazynow(TQelSetOfIntegers& magazyny, TQelSetOfIntegers* podzbior) {
  TQelSetOfIntegers Kopia(100);
  Kopia.CopySet(magazyny);
  PoprawStanyDlaMagazynow(Kopia);
  std::vector<int> W = ZeZbioru(Kopia), P;
  if (podzbior != nullptr && !podzbior->GetIsEmpty()) {
    TQelSetOfIntegers KopiaP(100);
    KopiaP.CopySet(*podzbior);
    PoprawStanyDlaMagazynow(KopiaP);
    P = ZeZbioru(KopiaP);
  }
  std::vector<int> S;
  if (P.empty()) {
    S = W;
  } else {
    std::erase_if(W, [&](int v) { return !std::binary_search(P.begin(), P.end(), v); });
    S = W.empty() ? P : W;
  }
  TCriticalSectionLock Blokada(FSekcja);
  // Any change zeroes the bound, so the next refresh reloads with the new sums, and the choice is
  // saved to the registry; only the chosen set is stored.
  if (W == FMagazynyWybrane && S == FMagazynySumowane) return;
  FCzasAktualizacji = TDateTime(0.0);
  FMagazynyWybrane = W;
  FMagazynySumowane = S;
  ZapiszDoRejestruStanyDlaMagazynow();
}

// StanyZMagId keeps the first id, or -1, beside the count and the numbered values. Old numbered
// values are deleted up to the first missing name past the new count: going from 5 ids to 2
// rewrites 0 and 1, deletes 2 to 4, and stops at 5.
void THLVBuforTowarow::ZapiszDoRejestruStanyDlaMagazynow() {
  TRegistry R;
  if (!R.OpenKey(KluczRejestru(), true)) throw ERegistryException("Nie można otworzyć klucza " + KluczRejestru());
  const int Ile = static_cast<int>(FMagazynyWybrane.size());
  R.DeleteValue("StanyZMagId");
  R.WriteInteger("StanyZMagId", Ile > 0 ? FMagazynyWybrane.front() : -1);
  R.DeleteValue("StanyZMagIle");
  R.WriteInteger("StanyZMagIle", Ile);
  for (int n = 0; n < 1000; ++n) {
    const std::string Nazwa = "StanyZMagId" + std::to_string(n);
    if (R.ValueExists(Nazwa))
      R.DeleteValue(Nazwa);
    else if (n >= Ile)
      break;
    if (n < Ile) R.WriteInteger(Nazwa, FMagazynyWybrane[n]);
  }
}

void THLVBuforTowarow::ZapiszDoRejestruParametry() {
  TRegistry R;
  if (!R.OpenKey(KluczRejestru(), true)) throw ERegistryException("Nie można otworzyć klucza " + KluczRejestru());
  for (int i = 0; i < 5; ++i) {
    const std::string Nazwa = "Parametr" + std::to_string(i);
    R.DeleteValue(Nazwa);
    R.WriteInteger(Nazwa, FParametry[i]);
  }
}

int THLVBuforTowarow::WartosciKtoregoParametru(int i) {
  if (i < 0 || i > 4) return 0;
  TCriticalSectionLock Blokada(FSekcja);
  return FParametry[i];
}

// All negative ids count as -1. A real change zeroes the bound, because the parameter columns are
// part of the product SQL, and is then saved.
void THLVBuforTowarow::ZmienWartosciKtoregoParametru(int i, int parId) {
  if (i < 0 || i > 4) return;
  TCriticalSectionLock Blokada(FSekcja);
  const int Stary = FParametry[i] < 0 ? -1 : FParametry[i], Nowy = parId < 0 ? -1 : parId;
  if (Stary == Nowy) return;
  FCzasAktualizacji = TDateTime(0.0);
  FParametry[i] = Nowy;
  ZapiszDoRejestruParametry();
}

// Loads the category rows of the chosen parameters, sorted by category and then parameter for the
// binary search in EfektywnaWartoscParametru. Nothing is loaded when no parameter is chosen.
void THLVBuforTowarow::WczytajParametryKategorii() {
  FKatParam.clear();
  std::string Lista;
  for (int Par : FParametry)
    if (Par >= 0) Lista += (Lista.empty() ? "" : ", ") + std::to_string(Par);
  if (Lista.empty()) return;
  TKMQuery Q(nullptr);
  FBaza->PowiazQuery(&Q);
  Q.SetForwardOnly(true);
  UstawTekstSQL(&Q, "select KatId, ParId, WartDom from KatParam\r\nwhere ParId in (" + Lista + ")\r\n");
  for (Q.Open(); !Q.Eof(); Q.Next()) {
    TMField* Dom = Q.FieldByName("WartDom");
    FKatParam.push_back({Q.FieldByName("KatId")->GetAsInteger(), Q.FieldByName("ParId")->GetAsInteger(),
                         !Dom->GetIsNull(), AsIntegerOr(Dom, 0)});
  }
  Q.Close();
  std::sort(FKatParam.begin(), FKatParam.end(), [](const TKatParam& a, const TKatParam& b) {
    return a.KatId != b.KatId ? a.KatId < b.KatId : a.ParId < b.ParId;
  });
}

// A parameter counts only when the product's category has a KatParam row for it; then the
// product's own value wins over the category default. Example: an own value of null with a default
// of 5 gives 5 with brak false; with no default it gives 0 with brak true.
int THLVBuforTowarow::EfektywnaWartoscParametru(bool& brak, int i) {
  brak = true;
  if (i < 0 || i > 4 || FParametry[i] < 0) return 0;
  TMField* Kat = Pole("KatId");
  if (Kat == nullptr || Kat->GetIsNull()) return 0;
  const int KatId = Kat->GetAsInteger(), ParId = FParametry[i];
  auto It = std::lower_bound(FKatParam.begin(), FKatParam.end(), std::pair{KatId, ParId},
                             [](const TKatParam& a, const std::pair<int, int>& k) {
                               return a.KatId != k.first ? a.KatId < k.first : a.ParId < k.second;
                             });
  if (It == FKatParam.end() || It->KatId != KatId || It->ParId != ParId) return 0;
  TMField* Wlasna = Pole("WartParam" + std::to_string(i + 1));
  if (Wlasna != nullptr && !Wlasna->GetIsNull()) {
    brak = false;
    return Wlasna->GetAsInteger();
  }
  if (It->JestWartDom) {
    brak = false;
    return It->WartDom;
  }
  return 0;
}

// ---- the link

TMCustomResultSet* THLVBuforTowarow::CreateResultSet(TKMQuery* Query) { return new THLVWynikListyTowarow(this, Query); }

namespace {

[[noreturn]] void TylkoOdczyt() {
  throw std::logic_error("THLVBuforTowarow: the product buffer serves reading queries only");
}

}  // namespace

// The buffer accepts no transactions or statements: each of these raises std::logic_error.
void THLVBuforTowarow::DoStartTransaction() { TylkoOdczyt(); }
void THLVBuforTowarow::DoCommit() { TylkoOdczyt(); }
void THLVBuforTowarow::DoRollback() { TylkoOdczyt(); }
void THLVBuforTowarow::DoExecSQL(const std::string&, TMParams*) { TylkoOdczyt(); }
