/*
 * Serves the product list to data-aware views as a result set over the product buffer. DoOpen
 * picks the columns, then WypelnijRekordy tests each buffer row against the filter and stores one
 * record per listed row, product code or article, with its buffer row, sort value, text and id,
 * and orders the records. Reads go through Odczytaj, which moves the buffer to the record's row
 * under the buffer's critical section. Fills and reads compare the buffer's generation with the
 * one taken at the fill, and a change renumbers the records' rows through the product id index.
 */
#include "backoffice/dictionaries/products/Uhlvtres.h"

#include <algorithm>
#include <stdexcept>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Uhlvtidx.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "library/data/Qelparam.h"
#include "platform/rtl/SysUtils.h"

// ---- extra values

void THLVDodWartosciWynikuListyTowarow::Wyczysc() {
  // Frees each stored value before deleting its entry, working from the end so the indexes still
  // to be visited stay valid.
  for (int i = GetCount() - 1; i >= 0; --i) {
    delete static_cast<long double*>(GetPointers(i));
    Delete(i);
  }
}

bool THLVDodWartosciWynikuListyTowarow::Znajdz(int id, long double* wartosc) {
  void* P = nullptr;
  // An entry whose pointer is null counts as absent.
  if (!Contains(id, &P) || P == nullptr) return false;
  if (wartosc != nullptr) *wartosc = *static_cast<long double*>(P);
  return true;
}

void THLVDodWartosciWynikuListyTowarow::DodajLubNadpisz(int id, bool nadpisz, long double wartosc) {
  void* P = nullptr;
  const int i = IndexOf(id, &P);
  // An existing value is kept unless nadpisz is set. An entry without a value is removed and added
  // again with a new one.
  if (i >= 0 && P != nullptr) {
    if (nadpisz) *static_cast<long double*>(P) = wartosc;
    return;
  }
  if (i >= 0) Delete(i);
  Add(id, new long double(wartosc));
}

// ---- records

void THLVListaRekordowTowarowych::Wyczysc() {
  FOznaczony = -1;
  FIlosc = 0;
  FBloki.clear();
}

void THLVListaRekordowTowarowych::Dodaj(int pozycja, const std::string& tekst, bool oznacz, int id,
                                        long double wartosc, int towId) {
  // The marked record is remembered by its ordinal at insertion; Zamien keeps it in step when
  // sorting moves it.
  if (oznacz) FOznaczony = FIlosc;
  // Records are stored in blocks of 500, and a block is added when the count reaches the capacity:
  // record 500 opens block 1 and goes to its slot 0. Kolejnosc of each new slot starts at the
  // record's own number, so the order follows insertion until a sort.
  if (FIlosc >= static_cast<int>(FBloki.size()) * 500)
    FBloki.push_back(std::make_unique<THLVWektorListyRekordowTowarowych>());
  const int r = FIlosc;
  THLVWektorListyRekordowTowarowych& B = *FBloki[r / 500];
  const int s = r % 500;
  B.Kolejnosc[s] = r;
  B.Pozycja[s] = pozycja;
  B.Wartosc[s] = wartosc;
  B.Tekst[s] = tekst;
  B.Id[s] = id;
  B.TowId[s] = towId;
  ++FIlosc;
}

int THLVListaRekordowTowarowych::PozycjaWBuforze(int p) const {
  // p is a position in list order; positions outside 0 to FIlosc - 1 give -1.
  if (p < 0 || p >= FIlosc) return -1;
  const int r = KolC(p);
  return Blok(r).Pozycja[r % 500];
}

int THLVListaRekordowTowarowych::TekstIId(std::string& tekst, int p) const {
  if (p < 0 || p >= FIlosc) {
    tekst.clear();
    return -1;
  }
  const int r = KolC(p);
  tekst = Blok(r).Tekst[r % 500];
  return Blok(r).Id[r % 500];
}

int THLVListaRekordowTowarowych::TowId(int p) const {
  if (p < 0 || p >= FIlosc) return -1;
  const int r = KolC(p);
  const THLVWektorListyRekordowTowarowych& B = Blok(r);
  // A record whose product was not found in a renumbering reads as -1.
  return B.Pozycja[r % 500] == BrakWiersza ? -1 : B.TowId[r % 500];
}

void THLVListaRekordowTowarowych::Zamien(int a, int b) {
  // Only the order entries are swapped; the record data stays in its blocks.
  std::swap(Kol(a), Kol(b));
  if (FOznaczony == a)
    FOznaczony = b;
  else if (FOznaczony == b)
    FOznaczony = a;
}

int THLVListaRekordowTowarowych::Porownaj(int a, int b, int precyzja) const {
  const int ra = KolC(a), rb = KolC(b);
  const THLVWektorListyRekordowTowarowych &A = Blok(ra), &B = Blok(rb);
  const int sa = ra % 500, sb = rb % 500;
  // With precyzja 0 or above, the values decide first, compared on their difference rounded
  // through TxfTools, so a difference that rounds to zero falls through to the text. A negative
  // precyzja skips the value.
  if (precyzja >= 0) {
    const long double d = TxfTools(A.Wartosc[sa] - B.Wartosc[sb]).Round(precyzja);
    if (d < 0) return -1;
    if (d > 0) return 1;
  }
  const int c = THLVBuforTowarow::PorownajTeksty(A.Tekst[sa], B.Tekst[sb]);
  if (c < 0) return -1;
  if (c > 0) return 1;
  // Ties on text are broken by id, so equal records keep a fixed order; in the code sort a main
  // code (id -1) comes before the product's additional codes.
  if (A.Id[sa] < B.Id[sb]) return -1;
  if (A.Id[sa] > B.Id[sb]) return 1;
  return 0;
}

void THLVListaRekordowTowarowych::Sortuj(int precyzja, bool rosnaco) {
  if (FIlosc > 0) SortujZakres(0, FIlosc - 1, rosnaco, precyzja);
}

void THLVListaRekordowTowarowych::SortujZakres(int lo, int hi, bool rosnaco, int precyzja) {
  // Quicksort over list positions with the pivot in the middle. Because the pivot is compared by
  // position, p follows it whenever a swap moves it, and the i != p and j != p guards stop each
  // scan at the pivot. Descending order flips both comparisons.
  int i = lo, j = hi, p = (lo + hi) / 2;
  do {
    if (rosnaco) {
      while (i != p && Porownaj(p, i, precyzja) > 0) ++i;
      while (j != p && Porownaj(p, j, precyzja) < 0) --j;
    } else {
      while (i != p && Porownaj(p, i, precyzja) < 0) ++i;
      while (j != p && Porownaj(p, j, precyzja) > 0) --j;
    }
    if (i <= j) {
      if (p == i)
        p = j;
      else if (p == j)
        p = i;
      if (i != j) Zamien(i, j);
      ++i;
      --j;
    }
  } while (i <= j);
  // After the loop j < i, so the two ranges recursed into do not overlap.
  if (lo < j) SortujZakres(lo, j, rosnaco, precyzja);
  if (i < hi) SortujZakres(i, hi, rosnaco, precyzja);
}

void THLVListaRekordowTowarowych::Odwroc() {
  // Swaps the ends toward the middle: 5 records swap 0 with 4 and 1 with 3, leaving 2 in place.
  for (int i = 0; i < FIlosc - 1 - i; ++i) Zamien(i, FIlosc - 1 - i);
}

void THLVListaRekordowTowarowych::Przenumeruj(const std::function<int(int towId)>& NowaPozycja) {
  for (int r = 0; r < FIlosc; ++r) {
    THLVWektorListyRekordowTowarowych& B = *FBloki[r / 500];
    const int s = r % 500;
    // An article row without a product points into the article query, not
    // into the buffer.
    if (B.TowId[s] < 0 && B.Pozycja[s] < 0) continue;
    const int Nowa = B.TowId[s] < 0 ? -1 : NowaPozycja(B.TowId[s]);
    // A product that NowaPozycja no longer finds gets BrakWiersza, as does an article row with a
    // product.
    B.Pozycja[s] = Nowa >= 0 ? Nowa : BrakWiersza;
  }
}

// ---- the result set

THLVWynikListyTowarow::THLVWynikListyTowarow(THLVBuforTowarow* bufor, TKMQuery* zapytanie)
    : TMCustomResultSet(bufor, zapytanie), FRekordy(std::make_unique<THLVListaRekordowTowarowych>(this)) {
  // The generation taken here is the one SprawdzGeneracje compares with the buffer's.
  FGeneracja = bufor->Generacja();
}

THLVWynikListyTowarow::~THLVWynikListyTowarow() = default;

THLVBuforTowarow* THLVWynikListyTowarow::PobierzBufor() const { return static_cast<THLVBuforTowarow*>(Link); }

void THLVWynikListyTowarow::UstawWarunki(THLVWarunkiWynikuListyTowarow* warunki) {
  FWarunki = warunki;
  WezPolaWarunkow();
  const TQelSetOfIntegers* K = warunki->Filtr.Kategorie;
  // A category set holding just one negative id asks for products without a category;
  // CzySpelniaWarunki then checks only that KatId is empty.
  FBezKategorii = K != nullptr && K->GetCount() == 1 && const_cast<TQelSetOfIntegers*>(K)->GetValues(0) < 0;
}

// ---- text tests

char THLVWynikListyTowarow::NormalizujZnak(char znak) {
  const unsigned char z = static_cast<unsigned char>(znak);
  // ASCII capitals move to lower case by adding 32, the listed bytes map to their partners, and
  // any other byte is returned unchanged. Both the pattern and the text go through this function,
  // so comparisons ignore those differences.
  if (z >= 'A' && z <= 'Z') return static_cast<char>(z + 32);
  switch (z) {
    case 0xA5: return '\xB9';  // Ą
    case 0xC6: return '\xE6';  // Ć
    case 0xCA: return '\xEA';  // Ę
    case 0xA3: return '\xB3';  // Ł
    case 0xD1: return '\xF1';  // Ń
    case 0xD3: return '\xF3';  // Ó
    case 0x8C: return '\x9C';  // Ś
    case 0x8F: return '\x9F';  // Ź
    case 0xAF: return '\xBF';  // Ż
    default: return znak;
  }
}

int THLVWynikListyTowarow::PrzygotujWzorzec(const std::string& tekst) {
  // Only the first 256 characters of a pattern are used, so a longer pattern is matched on that
  // prefix.
  const int n = std::min<int>(static_cast<int>(tekst.size()), 256);
  for (int i = 0; i < n; ++i) FWzorzec[i] = static_cast<unsigned char>(NormalizujZnak(tekst[i]));
  return n;
}

bool THLVWynikListyTowarow::CzyZaczynaSieOd(const std::string& pole, const std::string& tekst) {
  const int n = PrzygotujWzorzec(tekst);
  if (n == 0) return true;
  // The field is trimmed, so leading spaces do not stop a match: the field "  Abc" starts with
  // "ab".
  const std::string t = Trim(pole);
  if (static_cast<int>(t.size()) < n) return false;
  for (int i = 0; i < n; ++i)
    if (static_cast<unsigned char>(NormalizujZnak(t[i])) != FWzorzec[i]) return false;
  return true;
}

bool THLVWynikListyTowarow::CzyZawiera(const std::string& t, const std::string& tekst) {
  const int n = PrzygotujWzorzec(tekst);
  if (n == 0) return true;
  const int d = static_cast<int>(t.size());
  // Tries each start i that leaves room for n characters: the text "pasta" and the pattern "ST"
  // check starts 0 to 3 and match at 2.
  for (int i = 0; i + n <= d; ++i) {
    int k = 0;
    while (k < n && static_cast<unsigned char>(NormalizujZnak(t[i + k])) == FWzorzec[k]) ++k;
    if (k == n) return true;
  }
  return false;
}

// ---- the row test

namespace {

// A missing field reads as empty text, as 0, or as null, so a filter on a field the buffer lacks
// sees an empty value.
std::string TekstZ(const TMField* F) { return F ? AsStringOr(F, "") : ""; }
long double LiczbaZ(const TMField* F) { return F ? AsExtendedOr(F, 0.0L) : 0.0L; }
bool PusteZ(const TMField* F) { return F == nullptr || F->GetIsNull(); }

}  // namespace

std::string THLVWynikListyTowarow::TekstPola(const char* nazwa) { return TekstZ(PobierzBufor()->Pole(nazwa)); }

long double THLVWynikListyTowarow::LiczbaPola(const char* nazwa) { return LiczbaZ(PobierzBufor()->Pole(nazwa)); }

bool THLVWynikListyTowarow::PustePole(const char* nazwa) { return PusteZ(PobierzBufor()->Pole(nazwa)); }

void THLVWynikListyTowarow::WezPolaWarunkow() {
  const THLVBuforTowarow* B = PobierzBufor();
  // Caches the field pointers CzySpelniaWarunki reads, so rows are not searched for fields by
  // name; they are taken again with each generation.
  FPolaW = {B->Pole("Aktywny"), B->Pole("TypTowaru"), B->Pole("IloscZBlokada"), B->Pole("Producent"),
            B->Pole("AsId"),    B->Pole("PoziomCen"), B->Pole("CKU"),           B->Pole("SledzPartii"),
            B->Pole("Nazwa"),   B->Pole("Indeks2"),   B->Pole("Kod"),           B->Pole("Stawka"),
            B->Pole("UkrycNaKasie"), B->Pole("KatId"), B->Pole("ArtId"),        B->Pole("Zmiana")};
}

void THLVWynikListyTowarow::ZapamietajGeneracje() {
  FGeneracja = PobierzBufor()->Generacja();
  WezPolaWarunkow();
}

// Reads the buffer's current row through FPolaW, so the caller must first move the buffer to the
// row of towId. The first test that fails returns false.
bool THLVWynikListyTowarow::CzySpelniaWarunki(int towId) {
  THLVFiltrWynikuListyTowarow& W = FWarunki->Filtr;
  const TPolaWarunkow& P = FPolaW;
  const int Aktywny = static_cast<int>(LiczbaZ(P.Aktywny));
  const int Typ = static_cast<int>(LiczbaZ(P.TypTowaru));
  const bool Usluga = Typ == 2 || Typ == 3;
  // Modes: 0 active; 1 active and either type 2 or 3 or IloscZBlokada above 0; 2 active, not type
  // 2 or 3, with IloscZBlokada 0; 3 the same but below 0; 4 to 8 only products with an extra
  // value; 9 inactive; any other mode no test.
  switch (W.Tryb) {
    case 0:
      if (Aktywny == 0) return false;
      break;
    case 1:
      if (Aktywny == 0 || !(Usluga || LiczbaZ(P.IloscZBlokada) > 0)) return false;
      break;
    case 2:
      if (Aktywny == 0 || Usluga || LiczbaZ(P.IloscZBlokada) != 0) return false;
      break;
    case 3:
      if (Aktywny == 0 || Usluga || !(LiczbaZ(P.IloscZBlokada) < 0)) return false;
      break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
      if (!FWarunki->DodWartosci.Znajdz(towId, nullptr)) return false;
      break;
    case 9:
      if (Aktywny != 0) return false;
      break;
    default: break;
  }
  for (TQelSetOfIntegers* S : {W.TylkoTowary1, W.TylkoTowary2})
    if (S != nullptr && !S->Contains(towId)) return false;
  // A Producent filter needs a non-null Producent equal to it, and -1 switches it off; ArtId is
  // tested the same way further down.
  if (W.Producent >= 0 && (PusteZ(P.Producent) || static_cast<int>(LiczbaZ(P.Producent)) != W.Producent))
    return false;
  for (TQelSetOfIntegers* S : {W.BezTowarow1, W.BezTowarow2})
    if (S != nullptr && S->Contains(towId)) return false;
  if (W.FiltrujAsortymenty && !W.Asortymenty.Contains(static_cast<int>(LiczbaZ(P.AsId)))) return false;
  if (W.TylkoWysylaneNaKasy && LiczbaZ(P.PoziomCen) != 0) return false;
  if (W.TylkoZCKU && Trim(TekstZ(P.CKU)).empty()) return false;
  bool Wszystkie = true;
  for (bool R : W.Rodzaje) Wszystkie = Wszystkie && R;
  // The kind test runs only when some kind is switched off. Index c: type 0 uses SledzPartii when
  // it is 1 to 6 and 0 otherwise, types 1 to 3 use 7 to 9, and any other type uses 0. Type 2 thus
  // checks Rodzaje[8].
  if (!Wszystkie) {
    const int s = static_cast<int>(LiczbaZ(P.SledzPartii));
    int c = 0;
    if (Typ == 0)
      c = s >= 1 && s <= 6 ? s : 0;
    else if (Typ >= 1 && Typ <= 3)
      c = Typ + 6;
    if (!W.Rodzaje[c]) return false;
  }
  // An empty pattern passes every text: the texts are not copied for it.
  if (!W.FragmentNazwy.empty() && !CzyZawiera(TekstZ(P.Nazwa), W.FragmentNazwy)) return false;
  if (!W.PrefiksIndeksu2.empty() && !CzyZaczynaSieOd(TekstZ(P.Indeks2), W.PrefiksIndeksu2)) return false;
  if (!W.PrefiksKodu.empty() && !CzyZaczynaSieOd(TekstZ(P.Kod), W.PrefiksKodu)) return false;
  if (W.FiltrujStawke && static_cast<int>(LiczbaZ(P.Stawka)) != W.Stawka) return false;
  if (W.UkrytyNaKasie == 1 && LiczbaZ(P.UkrycNaKasie) == 0) return false;
  if (W.UkrytyNaKasie == 2 && LiczbaZ(P.UkrycNaKasie) != 0) return false;
  // Outside the no-category case, a product with a null KatId is looked up in the set as -1.
  const bool BezKat = PusteZ(P.KatId);
  if (FBezKategorii) {
    if (!BezKat) return false;
  } else if (W.Kategorie != nullptr) {
    if (!W.Kategorie->Contains(BezKat ? -1 : static_cast<int>(LiczbaZ(P.KatId)))) return false;
  }
  if (W.ArtId >= 0 && (PusteZ(P.ArtId) || static_cast<int>(LiczbaZ(P.ArtId)) != W.ArtId)) return false;
  // A date whose whole part is 0 or less switches the change filter off; otherwise the product
  // needs a Zmiana that is not earlier than that date.
  if (static_cast<long long>(static_cast<double>(W.ZmienioneOd)) > 0) {
    if (PusteZ(P.Zmiana)) return false;
    if (static_cast<double>(P.Zmiana->GetAsDateTime()) < static_cast<double>(W.ZmienioneOd)) return false;
  }
  return true;
}

bool THLVWynikListyTowarow::CzyArtykulSpelniaWarunki(int, int) {
  // Tests only the name fragment, on the article query's current row; the ids passed in are not
  // used.
  const std::string Nazwa = FPoleArtNazwa ? AsStringOr(FPoleArtNazwa, "") : "";
  return CzyZawiera(Nazwa, FWarunki->Filtr.FragmentNazwy);
}

// ---- columns

void THLVWynikListyTowarow::DodajKolumne(const char* nazwa, TZrodlo zrodlo, int numer) {
  THLVBuforTowarow* B = PobierzBufor();
  TMField* F = nullptr;
  // The source picks the dataset: the unit, assortment or category dictionary, or the buffer.
  // Every Rezerwa2 column binds the same Rezerwa2 field and is told apart by its name and numer.
  switch (zrodlo) {
    case zJM: F = B->Jednostki()->FindField(nazwa); break;
    case zAsortyment: F = B->Asortymenty()->FindField(nazwa); break;
    case zKategoria: F = B->Kategorie()->FindField(nazwa); break;
    case zRezerwa2: F = B->Pole("Rezerwa2"); break;
    default: F = B->Pole(nazwa); break;
  }
  // A missing field stops the open with logic_error instead of leaving a column without a field.
  if (F == nullptr) throw std::logic_error(std::string("THLVWynikListyTowarow: the buffer has no field ") + nazwa);
  FListaKolumn.push_back({F, zrodlo, numer, nazwa});
}

void THLVWynikListyTowarow::DoOpen(const std::string&, TMParams* Params) {
  FRekordy->Wyczysc();
  if (Params == nullptr) throw std::logic_error("THLVWynikListyTowarow: a query without parameters");
  UstawWarunki(static_cast<THLVWarunkiWynikuListyTowarow*>(Params->ByName("Warunki")->Data));
  FListaKolumn.clear();
  FNrKolumnyArtNazwa = FNrKolumnyMinRabatZReki = FNrKolumnyMaxRabatZReki = FNrKolumnyDodRabatNaKasach = -1;
  // These 13 columns always come first, and ArtId is the third, hence index 2.
  for (const char* N : {"TowId", "AsId", "ArtId", "JMId", "Nazwa", "Kod", "TypTowaru", "SledzPartii", "ObslugaPartii",
                        "Stawka", "Aktywny", "PoziomCen", "StareCeny"})
    DodajKolumne(N);
  FNrKolumnyArtId = 2;
  // K is true when any listed column number is switched on, so a shared column such as OpcjaMarzy
  // is added once for 4, 6 or 8.
  auto K = [this](std::initializer_list<int> Numery) {
    for (int n : Numery)
      if (FWarunki->CzyKolumna(n)) return true;
    return false;
  };
  if (K({0})) DodajKolumne("Skrot");
  if (K({1})) DodajKolumne("Indeks1");
  if (K({2})) DodajKolumne("Indeks2");
  if (K({3})) DodajKolumne("CKU");
  if (K({4})) DodajKolumne("Marza");
  if (K({6})) DodajKolumne("HurtRabat");
  if (K({8})) DodajKolumne("NocNarzut");
  if (K({4, 6, 8})) DodajKolumne("OpcjaMarzy");
  if (K({6})) DodajKolumne("OpcjaRabatu");
  if (K({8})) DodajKolumne("OpcjaNarzutu");
  if (K({5})) DodajKolumne("MarzaEf");
  if (K({7})) DodajKolumne("HurtRabatEf");
  if (K({9})) DodajKolumne("NocNarzutEf");
  if (K({10, 5, 7, 9})) DodajKolumne("CenaEw");
  if (K({11, 5, 7, 9})) DodajKolumne("CenaDet");
  if (K({12, 7})) DodajKolumne("CenaHurt");
  if (K({13, 9})) DodajKolumne("CenaNoc");
  if (K({14})) DodajKolumne("CenaDod");
  if (K({15})) DodajKolumne("Zmiana");
  if (K({16})) DodajKolumne("Ilosc");
  if (K({17})) DodajKolumne("IloscZBlokada");
  if (K({18})) {
    DodajKolumne("JM", zJM);
    DodajKolumne("Precyzja", zJM);
  }
  if (K({19})) DodajKolumne("PrefPLU");
  if (K({20})) DodajKolumne("IleKodowDod");
  if (K({21})) DodajKolumne("Kategoria", zKategoria);
  if (K({22})) DodajKolumne("Asortyment", zAsortyment);
  if (K({23})) DodajKolumne("Opis1");
  if (K({24})) DodajKolumne("Opis2");
  if (K({25})) DodajKolumne("Opis3");
  if (K({26})) DodajKolumne("Opis4");
  if (K({27})) DodajKolumne("NazwaProducenta");
  if (K({28}) || FWarunki->Filtr.TrybArtykulow) {
    // Each number is taken before DodajKolumne appends, so it equals the new column's index.
    FNrKolumnyArtNazwa = static_cast<int>(FListaKolumn.size());
    DodajKolumne("ArtNazwa");
  }
  if (K({32})) {
    FNrKolumnyDodRabatNaKasach = static_cast<int>(FListaKolumn.size());
    DodajKolumne("DodRabatNaKasach", zRezerwa2, 1);
  }
  if (K({29})) {
    FNrKolumnyMinRabatZReki = static_cast<int>(FListaKolumn.size());
    DodajKolumne("MinRabatZReki", zRezerwa2, 2);
    FNrKolumnyMaxRabatZReki = static_cast<int>(FListaKolumn.size());
    DodajKolumne("MaxRabatZReki", zRezerwa2, 3);
  }
  if (K({30})) DodajKolumne("NrDrukarki");
  if (K({31})) DodajKolumne("UkrycNaKasie");
  // Column numbers 33 to 37 add WartParam1 to WartParam5 with parameter indexes 0 to 4.
  for (int i = 0; i < 5; ++i)
    if (K({33 + i})) DodajKolumne(("WartParam" + std::to_string(i + 1)).c_str(), zParametr, i);
  // The fill runs after the column list is complete, so the code sort can find the Kod column in
  // it.
  WypelnijRekordy();
}

int THLVWynikListyTowarow::GetFieldCount() {
  // The code sort adds a KtoryKod column after the listed ones, at an index equal to their count.
  return static_cast<int>(FListaKolumn.size()) + (CzyKolumnaKodu() ? 1 : 0);
}

std::string THLVWynikListyTowarow::GetFieldName(int Column) {
  const int C = static_cast<int>(FListaKolumn.size());
  if (CzyKolumnaKodu() && Column == C) return "KtoryKod";
  if (Column < 0 || Column >= C) return std::string();
  const TKolumna& K = FListaKolumn[Column];
  // Rezerwa2 columns share one field, so each reports its own name, with the extended type.
  return K.Zrodlo == zRezerwa2 ? K.Nazwa : K.Pole->FieldName();
}

TMFieldType THLVWynikListyTowarow::GetFieldType(int Column) {
  const int C = static_cast<int>(FListaKolumn.size());
  if (CzyKolumnaKodu() && Column == C) return mftInteger;
  if (Column < 0 || Column >= C) return mftString;
  const TKolumna& K = FListaKolumn[Column];
  return K.Zrodlo == zRezerwa2 ? mftExtended : K.Pole->DataType();
}

// ---- positions

int THLVWynikListyTowarow::GetPosition() {
  const int n = FRekordy->Ilosc();
  if (n <= 0) return -1;
  // The stored position is clamped into the list, and an empty list gives -1.
  return std::clamp(FPozycja, 0, n - 1);
}

void THLVWynikListyTowarow::DoSetPosition(int Row) {
  const int n = FRekordy->Ilosc();
  FPozycja = n <= 0 ? -1 : std::clamp(Row, 0, n - 1);
}

// ---- the fill

void THLVWynikListyTowarow::WartosciSortowania(long double& wartosc, std::string& tekst, int towId, int& id) {
  PobierzBufor()->UstawBiezaceWartosciDlaSortowania(wartosc, tekst, id, towId, FWarunki->Sortowanie, false);
  // The buffer may set id, but products break ties by their own id.
  id = towId;
}

void THLVWynikListyTowarow::WartosciSortowaniaArtykulu(long double& wartosc, std::string& tekst, int towId, int artId,
                                                       int& id) {
  // By article name, the query's name and the article id order the record. Other sorts take the
  // buffer's values from its current row when the article has a product. Without a product, or in
  // the product id sort, only the article id orders.
  if (FWarunki->Sortowanie == sstArtNazwa) {
    wartosc = 0;
    tekst = Trim(AsStringOr(FPoleArtNazwa, ""));
    id = artId;
  } else if (FWarunki->Sortowanie != sstTowId && towId >= 0) {
    PobierzBufor()->UstawBiezaceWartosciDlaSortowania(wartosc, tekst, id, artId, FWarunki->Sortowanie, false);
  } else {
    wartosc = 0;
    tekst.clear();
    id = artId;
  }
}

void THLVWynikListyTowarow::WypelnijRekordy() {
  THLVBuforTowarow* B = PobierzBufor();
  THLVWarunkiWynikuListyTowarow& W = *FWarunki;
  FNrKolumnyKodu = -1;
  const THLVSposobSortowaniaTowarow Sposob = W.Sortowanie;
  auto Przechodzi = [&](int Wiersz, int& TowId) {
    if (!B->UstawSieNaPozycji(Wiersz)) return false;
    TowId = B->TowIdBiezacego();
    return TowId >= 0 && CzySpelniaWarunki(TowId);
  };
  // For articles, the first pass maps each ArtId to its first buffer row; the query then lists
  // every article, and each article whose name passes adds one record.
  if (W.Filtr.TrybArtykulow) {
    TQelIntegerIndex Artykuly(100);
    {
      TCriticalSectionLock Blokada(B->Sekcja());
      ZapamietajGeneracje();
      TMField* ArtId = B->Pole("ArtId");
      for (int Wiersz = 0; B->UstawSieNaPozycji(Wiersz); ++Wiersz) {
        int Jest = 0;
        // Contains finds an ArtId already mapped, so only its first row is kept.
        if (!ArtId->GetIsNull() && !Artykuly.Contains(ArtId->GetAsInteger(), Jest))
          Artykuly.Add(ArtId->GetAsInteger(), Wiersz);
      }
    }
    // The query is opened between the two locked passes, so the buffer lock is not held during the
    // database read.
    FZapytanieArtykulow.reset();
    FPoleArtId = FPoleArtNazwa = nullptr;
    FZapytanieArtykulow = std::make_unique<TKMQuery>(nullptr);
    B->BazaDanych()->PowiazQuery(FZapytanieArtykulow.get());
    FZapytanieArtykulow->GetSQL()->SetText("select ArtId, ArtNazwa from Artykul order by ArtId");
    FZapytanieArtykulow->Open();
    FPoleArtId = FZapytanieArtykulow->FieldByName("ArtId");
    FPoleArtNazwa = FZapytanieArtykulow->FieldByName("ArtNazwa");
    {
      TCriticalSectionLock Blokada(B->Sekcja());
      int n = 0;
      for (FZapytanieArtykulow->First(); !FZapytanieArtykulow->Eof(); FZapytanieArtykulow->Next(), ++n) {
        const int ArtId = FPoleArtId->GetAsInteger();
        // An article without a product points into the query: the article at query row n gets -(n
        // + 1), so row 2 gives -3, which Odczytaj turns back into SetPosition(2).
        int Wiersz = -1, TowId = -1, Pozycja = -(n + 1);
        if (Artykuly.Contains(ArtId, Wiersz) && B->UstawSieNaPozycji(Wiersz)) {
          Pozycja = Wiersz;
          TowId = B->TowIdBiezacego();
        }
        if (!CzyArtykulSpelniaWarunki(ArtId, TowId)) continue;
        long double Wartosc = 0;
        std::string Tekst;
        int Id = ArtId;
        WartosciSortowaniaArtykulu(Wartosc, Tekst, TowId, ArtId, Id);
        FRekordy->Dodaj(Pozycja, Tekst, ArtId == W.IdBiezacy, ArtId, Wartosc, TowId);
      }
    }
    FRekordy->Sortuj(THLVBuforTowarow::PrecyzjaDlaSortowania(Sposob, false), W.Rosnaco);
  } else if (Sposob == sstTowId) {
    TCriticalSectionLock Blokada(B->Sekcja());
    ZapamietajGeneracje();
    // In the product id sort the index is walked in the requested order, so no sort is needed and
    // the records carry no text or value.
    B->IdxTowId().DlaKazdego(W.Rosnaco, [&](int32_t Klucz, int32_t Wiersz) {
      int TowId = -1;
      if (Klucz >= 0 && Przechodzi(Wiersz, TowId)) FRekordy->Dodaj(Wiersz, "", TowId == W.IdBiezacy, TowId, 0, TowId);
    });
  } else if (Sposob == sstKod && !B->Okrojony()) {
    // Reads of this column then take the code from the record, which holds the code that record
    // stands for.
    for (int k = 0; k < static_cast<int>(FListaKolumn.size()); ++k)
      if (FListaKolumn[k].Zrodlo == zPole && FListaKolumn[k].Pole->HasName("Kod")) {
        FNrKolumnyKodu = k;
        break;
      }
    {
      TCriticalSectionLock Blokada(B->Sekcja());
      ZapamietajGeneracje();
      B->IdxTowId().DlaKazdego(true, [&](int32_t Klucz, int32_t Wiersz) {
        int TowId = -1;
        if (Klucz < 0 || !Przechodzi(Wiersz, TowId)) return;
        const bool Oznacz = TowId == W.IdBiezacy;
        // Adds one record for a non-empty main code with id -1, then one for each non-empty
        // additional code with id 0, 1 and so on in the product's code order; all are sorted by
        // text alone, with precyzja -1.
        const std::string Kod = Trim(TekstPola("Kod"));
        if (!Kod.empty()) FRekordy->Dodaj(Wiersz, Kod, Oznacz, -1, 0, TowId);
        std::string Dodatkowy;
        int Ktory = 0;
        for (bool Jest = B->ZnajdzPierwszyKodDodatkowy(TowId, Dodatkowy); Jest;
             Jest = B->ZnajdzKolejnyKodDodatkowy(TowId, Dodatkowy), ++Ktory)
          if (!Dodatkowy.empty()) FRekordy->Dodaj(Wiersz, Dodatkowy, false, Ktory, 0, TowId);
      });
    }
    FRekordy->Sortuj(-1, W.Rosnaco);
  } else if (B->Indeksy() != nullptr) {
    // When the buffer has indexes, the order comes from them instead of a sort.
    WypelnijZIndeksu(Sposob);
  } else {
    // Otherwise every passing row is listed with its sort values, and the whole list is sorted.
    const int Precyzja = THLVBuforTowarow::PrecyzjaDlaSortowania(Sposob, false);
    {
      TCriticalSectionLock Blokada(B->Sekcja());
      ZapamietajGeneracje();
      int TowId = -1;
      for (int Wiersz = 0; B->UstawSieNaPozycji(Wiersz); ++Wiersz) {
        TowId = B->TowIdBiezacego();
        if (TowId < 0 || !CzySpelniaWarunki(TowId)) continue;
        long double Wartosc = 0;
        std::string Tekst;
        int Id = TowId;
        WartosciSortowania(Wartosc, Tekst, TowId, Id);
        FRekordy->Dodaj(Wiersz, Tekst, TowId == W.IdBiezacy, Id, Wartosc, TowId);
      }
    }
    FRekordy->Sortuj(Precyzja, W.Rosnaco);
  }
  // The marked record's position, or -1 when the current product is not listed.
  W.PozycjaBiezacego = FRekordy->Oznaczony();
}

void THLVWynikListyTowarow::WypelnijZIndeksu(THLVSposobSortowaniaTowarow Sposob) {
  THLVBuforTowarow* B = PobierzBufor();
  THLVWarunkiWynikuListyTowarow& W = *FWarunki;
  TCriticalSectionLock Blokada(B->Sekcja());
  ZapamietajGeneracje();
  THLVBufTowIndeks* Idx =
      B->Indeksy()->PodajIndeks(Sposob, [this](const std::string& Tekst) { FWarunki->ZglosPostep(Tekst); });
  const THLVBufTowSmallIdx* Grupy = Sposob == sstAsortyment ? &B->IdxAsortymentow()
                                    : Sposob == sstJM       ? &B->IdxJednostek()
                                    : Sposob == sstKategoria ? &B->IdxKategorii()
                                                             : nullptr;
  // PoleGrupy falls back to KatId for sorts without groups too, where it is not read.
  const char* PoleGrupy = Sposob == sstAsortyment ? "AsId" : Sposob == sstJM ? "JMId" : "KatId";
  W.ZglosPostep("");
  auto Dodaj = [&](int Wiersz) {
    if (!B->UstawSieNaPozycji(Wiersz)) return;
    const int TowId = B->TowIdBiezacego();
    if (TowId >= 0 && CzySpelniaWarunki(TowId)) FRekordy->Dodaj(Wiersz, "", TowId == W.IdBiezacy, TowId, 0, TowId);
  };
  if (Grupy == nullptr) {
    // Sorts without groups take the index's order over all rows.
    for (int Wiersz = Idx->Pierwszy(0, false); Wiersz >= 0; Wiersz = Idx->Nastepny(0, false)) Dodaj(Wiersz);
  } else {
    // Group sorts walk the groups in the order CreateSortedList gives, -1 first, and the rows of
    // each group in index order.
    for (const int32_t Grupa : Grupy->CreateSortedList()) {
      if (Grupa >= 0) {
        for (int Wiersz = Idx->Pierwszy(Grupa, true); Wiersz >= 0; Wiersz = Idx->Nastepny(Grupa, true)) Dodaj(Wiersz);
        continue;
      }
      // A group id the dictionary lacks sorts with the products without a
      // group, as it does without indexes; a walk by dictionary groups alone
      // would lose those products.
      const int Od = FRekordy->Ilosc();
      for (int Wiersz = Idx->Pierwszy(0, false); Wiersz >= 0; Wiersz = Idx->Nastepny(0, false)) {
        if (!B->UstawSieNaPozycji(Wiersz)) continue;
        int Ranga = -1;
        // Products whose group the dictionary holds are listed under that group, so they are
        // skipped here.
        if (!PustePole(PoleGrupy) && Grupy->Find(Ranga, static_cast<int>(LiczbaPola(PoleGrupy)))) continue;
        const int TowId = B->TowIdBiezacego();
        if (TowId < 0 || !CzySpelniaWarunki(TowId)) continue;
        long double Wartosc = 0;
        std::string Tekst;
        int Id = TowId;
        WartosciSortowania(Wartosc, Tekst, TowId, Id);
        FRekordy->Dodaj(Wiersz, Tekst, TowId == W.IdBiezacy, Id, Wartosc, TowId);
      }
      // These leftovers are sorted among themselves in ascending order. Descending order comes
      // from reversing the whole list at the end, groups included.
      if (FRekordy->Ilosc() - Od > 1)
        FRekordy->SortujZakres(Od, FRekordy->Ilosc() - 1, true, THLVBuforTowarow::PrecyzjaDlaSortowania(Sposob, false));
    }
  }
  if (!W.Rosnaco) FRekordy->Odwroc();
}

// ---- values

void THLVWynikListyTowarow::SprawdzGeneracje() {
  THLVBuforTowarow* B = PobierzBufor();
  // The caller must hold the buffer lock; Przenumeruj runs only when the generation has changed.
  if (B->Generacja() == FGeneracja) return;
  // A full load renumbered the rows: every record finds its product again.
  FRekordy->Przenumeruj([B](int TowId) {
    int32_t Wiersz = -1;
    // -1 marks a product that is no longer in the buffer.
    return B->IdxTowId().Contains(TowId, &Wiersz) ? Wiersz : -1;
  });
  FGeneracja = B->Generacja();
}

void THLVWynikListyTowarow::DlaKazdegoTowId(const std::function<void(int towId)>& f) {
  {
    TCriticalSectionLock Blokada(PobierzBufor()->Sekcja());
    SprawdzGeneracje();
  }
  // The lock covers only the renumbering; f runs without it and gets -1 for article rows without a
  // product and for products no longer found.
  for (int p = 0; p < FRekordy->Ilosc(); ++p) f(FRekordy->TowId(p));
}

long double THLVWynikListyTowarow::SlowoRezerwy2(int numer) {
  // Takes the numer-th word of the trimmed Rezerwa2, with words split by ";", and converts it
  // through FromDBField; an empty word or a failed conversion gives 0.
  const std::string Slowo = Trim(TxTools(Trim(TekstPola("Rezerwa2"))).SelectWord(numer, ";"));
  if (Slowo.empty()) return 0;
  try {
    return TxfTools().FromDBField(Slowo).Value();
  } catch (...) {
    return 0;  // a word that is no number reads as 0
  }
}

THLVWynikListyTowarow::TOdczyt THLVWynikListyTowarow::Odczytaj(int k, TMFieldType Typ) {
  TOdczyt O;
  const int C = static_cast<int>(FListaKolumn.size());
  const int p = GetPosition();
  // In the code sort, the column after the list carries the record's id: -1 for a main code,
  // otherwise the ordinal of the additional code.
  const bool KolumnaKtory = CzyKolumnaKodu() && k == C;
  if (p < 0) {
    // With no row, KtoryKod reads as a non-null -1.
    if (KolumnaKtory) {
      O.Null = false;
      O.I = -1;
    }
    return O;
  }
  if (KolumnaKtory) {
    std::string Tekst;
    O.Null = false;
    // Only an integer read gets the id; other types read the column as non-null and leave its
    // values at their defaults.
    if (Typ == mftInteger) O.I = FRekordy->TekstIId(Tekst, p);
    return O;
  }
  if (k < 0 || k >= C) return O;
  // In the code sort the Kod column gives the record's code, not the product's main code.
  if (Typ == mftString && k == FNrKolumnyKodu) {
    FRekordy->TekstIId(O.S, p);
    O.Null = false;
    return O;
  }
  const TKolumna& K = FListaKolumn[k];
  THLVBuforTowarow* B = PobierzBufor();
  // From here on the buffer is moved, so the lock is held until the function returns.
  TCriticalSectionLock Blokada(B->Sekcja());
  SprawdzGeneracje();
  const int r = FRekordy->PozycjaWBuforze(p);
  if (r == THLVListaRekordowTowarowych::BrakWiersza) return O;
  // Negative positions other than BrakWiersza are article rows without a product: only ArtId and
  // ArtNazwa have values, read from the article query at row -(r + 1).
  if (r < 0) {
    TMField* F = k == FNrKolumnyArtId ? FPoleArtId : k == FNrKolumnyArtNazwa ? FPoleArtNazwa : nullptr;
    if (F == nullptr || FZapytanieArtykulow == nullptr) return O;
    FZapytanieArtykulow->SetPosition(-(r + 1));
    O.Null = F->GetIsNull();
    if (!O.Null) {
      switch (Typ) {
        case mftString: O.S = F->GetAsString(); break;
        case mftInteger: O.I = F->GetAsInteger(); break;
        case mftFloat: O.F = F->GetAsFloat(); break;
        case mftExtended: O.E = F->GetAsExtended(); break;
        case mftDateTime: O.D = F->GetAsDateTime(); break;
      }
    }
    return O;
  }
  if (!B->UstawSieNaPozycji(r)) return O;
  // Dictionary columns need the matching dictionary row, and a product without one reads as the
  // default.
  if ((K.Zrodlo == zJM && !B->UstawSieNaJM()) || (K.Zrodlo == zAsortyment && !B->UstawSieNaAsortymencie()) ||
      (K.Zrodlo == zKategoria && !B->UstawSieNaKategorii()))
    return O;
  if (K.Zrodlo == zRezerwa2 && Typ == mftExtended) {
    O.Null = false;
    O.E = SlowoRezerwy2(K.Numer);
    return O;
  }
  // A parameter value is given in every form at once, with Null taken from Brak.
  if (K.Zrodlo == zParametr) {
    bool Brak = true;
    const int Wartosc = B->EfektywnaWartoscParametru(Brak, K.Numer);
    O.Null = Brak;
    O.I = Wartosc;
    O.F = Wartosc;
    O.E = Wartosc;
    O.S = std::to_string(Wartosc);
    return O;
  }
  O.Null = K.Pole->GetIsNull();
  // A Rezerwa2 column read as any type but extended is never null, and when the field is null its
  // values stay at their defaults.
  if (K.Zrodlo == zRezerwa2) O.Null = false;
  if (K.Pole->GetIsNull()) return O;
  switch (Typ) {
    case mftString: O.S = K.Pole->GetAsString(); break;
    case mftInteger: O.I = K.Pole->GetAsInteger(); break;
    case mftFloat: O.F = K.Pole->GetAsFloat(); break;
    case mftExtended: O.E = K.Pole->GetAsExtended(); break;
    case mftDateTime: O.D = K.Pole->GetAsDateTime(); break;
  }
  return O;
}

// Each getter runs the whole read, including the lock and positioning; the null test reads the
// column as a string.
bool THLVWynikListyTowarow::IsFieldNull(int Column) { return Odczytaj(Column, mftString).Null; }
std::string THLVWynikListyTowarow::GetStringFieldValue(int Column) { return Odczytaj(Column, mftString).S; }
int32_t THLVWynikListyTowarow::GetIntegerFieldValue(int Column) { return Odczytaj(Column, mftInteger).I; }
double THLVWynikListyTowarow::GetFloatFieldValue(int Column) { return Odczytaj(Column, mftFloat).F; }
long double THLVWynikListyTowarow::GetExtendedFieldValue(int Column) { return Odczytaj(Column, mftExtended).E; }
TDateTime THLVWynikListyTowarow::GetDateTimeFieldValue(int Column) { return Odczytaj(Column, mftDateTime).D; }
