/*
 * Builds and caches per-shop product data for a comparison grid: locks, imposed prices and
 * warehouse stock, keyed by (kind, shop, product). On the main thread, ObsluzKolejki takes
 * finished batches from QRsp and copies their values into the cache. It then has
 * THLVPGSBufor::ZlecBrakujace add a state-0 cache item for each uncached key and group those keys
 * into THLVPGSKwerenda batches on QReq. The worker thread runs each batch on its own connection
 * and puts it on QRsp. The cache keeps items sorted in small linked buckets for lookup, and keeps
 * a recency list that evicts the least recently used item once 100000 are held.
 */
#include "backoffice/shops/Uhlvbutp.h"

#include <algorithm>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qethread.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Indexed by kind code 0..14; NazwaTypuDanych guards the range.
const char* const NazwyTypow[] = {
    "Blokada dostawców",           "Blokada ceny zakupu",         "Blokada cen sprzedaży",
    "Blokada zmian innych",        "Narzucana cena zakupu brutto", "Narzucana cena zakupu netto",
    "Narzucana cena det. brutto",  "Narzucana cena det. netto",   "Narzucana cena hurt. brutto",
    "Narzucana cena hurt. netto",  "Narzucana cena dod. brutto",  "Narzucana cena dod. netto",
    "Narzucana cena noc. brutto",  "Narzucana cena noc. netto",   "Stan w magazynach sklepów"};

constexpr const char* Naglowek = "/* Dane dla porownania towarow na grupach sklepow */\r\n";

bool ParametrUstawiony(TDmHLVWDWykazy* wykazy, short numer) {
  return wykazy->ParametrKonfiguracji(numer, true)->GetAsInteger() != 0;
}

// The lines after the select list that the lock and price statements share.
std::string OgonBlokadICen(int sklepId, TQelIntegerIndex& towary) {
  // Up to 16 product ids per line, each line indented by one blank.
  std::string Lista;
  ListaIdDoSQL(towary, 1, 16, Lista);
  return "from Towar T left outer join SklepFlagi SF on (T.TowId = SF.TowId and SF.SklepId = " + IntToStr(sklepId) +
         ")\r\nwhere T.Aktywny <> 0 and T.CKU <> ''\r\nand T.TowId in (\r\n" + Lista + ")\r\n";
}

// Each result row of a product of the batch, with its item.
template <class T, class F>
void DlaWierszy(std::vector<THLVPGSDana*>& dane, TMCustomDataSet* wynik, TQelIntegerIndex& towary, F f) {
  // Pozycja from the batch's index is the item's position in dane, because THLVPGSKwerenda::Dodaj
  // stores each product id with its FDane position; rows with a null or unknown TowId are skipped.
  TMField* Tow = wynik->FieldByName("TowId");
  for (wynik->First(); !wynik->Eof(); wynik->Next()) {
    int Pozycja;
    if (Tow->GetIsNull() || !towary.Contains(Tow->GetAsInteger(), Pozycja)) continue;
    f(*static_cast<T*>(dane[Pozycja]));
  }
}

std::string Blokady(int n) {
  // J is the last digit and D the last two: 2, 3, 22 or 104 take " blokady", while 5, 12, 13 or 21
  // take " blokad".
  const int J = n % 10, D = n % 100;
  return IntToStr(n) + (J < 2 || J > 4 || (D >= 10 && D <= 19) ? " blokad" : " blokady");
}

}  // namespace

std::string NazwaTypuDanych(int typ) { return typ >= 0 && typ <= 14 ? NazwyTypow[typ] : ""; }

// True for lock and imposed-price codes, and for any code below 14, negatives included.
bool CzyTypBlokadyLubCeny(int typ) { return typ < 14; }

THLVPGSDana* UtworzDana(int typ, int sklepId, int towId) {
  // Price kinds of the codes 4..13: purchase, retail, wholesale, additional, night.
  static const uint8_t RodzajeCen[] = {5, 1, 2, 4, 3};
  // Codes 0..3 are the lock kinds themselves, so Typ() of the item returns the code unchanged.
  if (typ >= 0 && typ <= 3) return new THLVPGSDanaBlokada(static_cast<uint8_t>(typ), sklepId, towId);
  // Each pair of codes shares one price kind, and the even code is gross: for 11, (11-4)/2 = 3
  // gives kind 4, net, and THLVPGSDanaNarzCena::Typ gives back 10+1 = 11.
  if (typ >= 4 && typ <= 13) return new THLVPGSDanaNarzCena(RodzajeCen[(typ - 4) / 2], typ % 2 == 0, sklepId, towId);
  if (typ == 14) return new THLVPGSDanaStanMag(sklepId, towId);
  return nullptr;
}

// ---- kinds offered ----

void THLVPGSTypyDanych::Wypelnij(bool zakupBrutto, bool sprzedazBrutto) {
  // Nine kinds in all: the four locks, one purchase price, four sale prices and stock, with gross
  // or net chosen by the two flags.
  for (int T : {0, 1, 2, 3}) FTypy.Add(T);
  FTypy.Add(zakupBrutto ? 4 : 5);
  for (int T : {6, 8, 10, 12}) FTypy.Add(sprzedazBrutto ? T : T + 1);
  FTypy.Add(14);
}

// An out-of-range index falls back to code 6.
int THLVPGSTypyDanych::Typ(int indeks) { return indeks >= 0 && indeks < Ilosc() ? FTypy.GetValues(indeks) : 6; }

std::string THLVPGSTypyDanych::Nazwa(int indeks) {
  return indeks >= 0 && indeks < Ilosc() ? NazwaTypuDanych(FTypy.GetValues(indeks)) : "";
}

int THLVPGSTypyDanych::GetBiezacyIndeks() {
  // Re-clamps first, because the list may have shrunk since the index was set.
  SetBiezacyIndeks(FBiezacyIndeks);
  return FBiezacyIndeks;
}

// With an empty list min gives -1 and max lifts it to 0, so the index is never negative.
void THLVPGSTypyDanych::SetBiezacyIndeks(int indeks) { FBiezacyIndeks = std::max(0, std::min(indeks, Ilosc() - 1)); }

int THLVPGSTypyDanych::GetBiezacyTyp() { return Ilosc() == 0 ? 6 : Typ(GetBiezacyIndeks()); }

// ---- items ----

void THLVPGSDana::Inicjuj(int sklepId, int towId) {
  // Also used to reuse an evicted item for a new key, so every link and the load state are reset;
  // fields of the derived classes are left as they are.
  SklepId = sklepId;
  TowId = towId;
  StanWczytania = 0;
  Koszyk = nullptr;
  NastepnaWKoszyku = Nastepna = Poprzednia = nullptr;
}

// Values are copied by the overrides only when the kinds match; the state is copied always.
void THLVPGSDana::Kopiuj(const THLVPGSDana* zrodlo) { StanWczytania = zrodlo->StanWczytania; }

void THLVPGSDanaBlokada::TekstSQL(TDmHLVWDWykazy* wykazy, int sklepId, std::string& tekst,
                                  TQelIntegerIndex& towary) {
  // Kind 2, and any kind other than 0, 1 and 3, reads BlokCenSp.
  const char* Kolumna = RodzajBlokady == 0 ? "BlokDostawcow" : RodzajBlokady == 1 ? "BlokCenyZak"
                        : RodzajBlokady == 3 ? "BlokZmian" : "BlokCenSp";
  // Kind 1 checks configuration parameter 231, kind 2 checks 233, and kinds 0 and 3 never add the
  // IdZKarty column.
  const bool ZKarty = RodzajBlokady == 1   ? ParametrUstawiony(wykazy, 231)
                      : RodzajBlokady == 0 || RodzajBlokady == 3 ? false
                                                                : ParametrUstawiony(wykazy, 233);
  tekst = std::string(Naglowek) + "select T.TowId,\r\n" + (ZKarty ? " T.TowId as IdZKarty,\r\n" : "") + " SF." +
          Kolumna + " as Blok\r\n" + OgonBlokadICen(sklepId, towary);
}

void THLVPGSDanaBlokada::WczytajWyniki(TDmHLVWDWykazy*, std::vector<THLVPGSDana*>& dane, TMCustomDataSet* wynik,
                                       TQelIntegerIndex& towary) {
  TMField* Blok = wynik->FieldByName("Blok");
  // The column is present only when TekstSQL added it, so this repeats the configuration check
  // made when the SQL was built.
  const bool ZKartyWWyniku = wynik->FindField("IdZKarty") != nullptr;
  DlaWierszy<THLVPGSDanaBlokada>(dane, wynik, towary, [&](THLVPGSDanaBlokada& D) {
    // Every returned row counts as having data, even when Blok is null; the item is then simply
    // not locked.
    D.Zablokowany = !Blok->GetIsNull() && Blok->GetAsInteger() != 0;
    D.ZKarty = !D.Zablokowany && ZKartyWWyniku;
    D.UstawZDanymi();
  });
}

void THLVPGSDanaBlokada::Kopiuj(const THLVPGSDana* zrodlo) {
  THLVPGSDana::Kopiuj(zrodlo);
  // Items of another kind keep their own values and take only the load state.
  if (zrodlo->Typ() != Typ()) return;
  const auto* Z = static_cast<const THLVPGSDanaBlokada*>(zrodlo);
  Zablokowany = Z->Zablokowany;
  ZKarty = Z->ZKarty;
}

void THLVPGSDanaBlokada::ZerujSume(THLVPGSSuma& suma) const {
  suma.IloscBlokad = suma.IloscZKarty = suma.IloscBezBlokady = 0;
}

void THLVPGSDanaBlokada::Dolicz(THLVPGSSuma& suma, bool zDanymi) const {
  // Items without data count as unlocked.
  if (zDanymi && Zablokowany)
    ++suma.IloscBlokad;
  else if (zDanymi && ZKarty)
    ++suma.IloscZKarty;
  else
    ++suma.IloscBezBlokady;
}

void THLVPGSDanaBlokada::TekstSumy(const THLVPGSSuma& suma, std::string& tekst) const {
  // N counts locked cells of either origin and T counts all cells: 2 locked, 1 from card and 3
  // free give N = 3, T = 6, so the text is "3 blokady (1 z karty)".
  const int N = suma.IloscBlokad + suma.IloscZKarty, T = N + suma.IloscBezBlokady;
  tekst.clear();
  // A single cell is shown without a count, and a single unlocked cell shows nothing.
  if (T == 1) {
    tekst = suma.IloscBlokad > 0 ? "blokada" : suma.IloscZKarty > 0 ? "blokada (z karty)" : "";
  } else if (T > 1 && N > 0) {
    tekst = Blokady(N);
    if (suma.IloscZKarty > 0) tekst += " (" + IntToStr(suma.IloscZKarty) + " z karty)";
  }
}

TMAlignment THLVPGSDanaBlokada::Wyrownanie() const { return maLeftTop; }

int THLVPGSDanaNarzCena::Typ() const {
  // Inverse of the table in UtworzDana: a gross item gets the even code of its pair.
  const int Netto = Brutto ? 0 : 1;
  switch (RodzajCeny) {
    case 2: return 8 + Netto;
    case 3: return 12 + Netto;
    case 4: return 10 + Netto;
    case 5: return 4 + Netto;
    default: return 6 + Netto;
  }
}

void THLVPGSDanaNarzCena::TekstSQL(TDmHLVWDWykazy* wykazy, int sklepId, std::string& tekst,
                                   TQelIntegerIndex& towary) {
  // Purchase prices follow the purchase lock and parameter 231; every sale price follows the sale
  // lock and parameter 233.
  const bool Zakup = RodzajCeny == 5;
  const char* Cena = RodzajCeny == 2 ? "NarzCenaHurt" : RodzajCeny == 3 ? "NarzCenaNoc"
                     : RodzajCeny == 4 ? "NarzCenaDod" : Zakup ? "NarzCenaZak" : "NarzCenaDet";
  const char* Karta = RodzajCeny == 2 ? "CenaHurt" : RodzajCeny == 3 ? "CenaNoc"
                      : RodzajCeny == 4 ? "CenaDod" : Zakup ? "CenaEw" : "CenaDet";
  const bool ZKarty = ParametrUstawiony(wykazy, Zakup ? 231 : 233);
  // The Stawka column is selected only for gross items, so WczytajWyniki converts only those.
  tekst = std::string(Naglowek) + "select T.TowId,\r\n" +
          (ZKarty ? std::string(" T.") + Karta + " as CenaZKarty,\r\n" : "") + (Brutto ? " T.Stawka,\r\n" : "") +
          " SF." + (Zakup ? "BlokCenyZak" : "BlokCenSp") + " as Blok, SF." + Cena + " as NarzCena\r\n" +
          OgonBlokadICen(sklepId, towary);
}

void THLVPGSDanaNarzCena::WczytajWyniki(TDmHLVWDWykazy*, std::vector<THLVPGSDana*>& dane, TMCustomDataSet* wynik,
                                        TQelIntegerIndex& towary) {
  TMField* Blok = wynik->FieldByName("Blok");
  TMField* Narz = wynik->FieldByName("NarzCena");
  TMField* Karta = wynik->FindField("CenaZKarty");
  TMField* Stawka = wynik->FindField("Stawka");
  DlaWierszy<THLVPGSDanaNarzCena>(dane, wynik, towary, [&](THLVPGSDanaNarzCena& D) {
    long double C;
    // A locked product shows its imposed price; an unlocked one shows the card price when that
    // column was selected, otherwise the row leaves the item without data.
    if (!Blok->GetIsNull() && Blok->GetAsInteger() != 0)
      C = CenaZPola(Narz);
    else if (Karta)
      C = CenaZPola(Karta);
    else
      return;
    // The price read is converted with NettoNaBrutto, and only then rounded to 2 places.
    if (D.Brutto && Stawka) C = NettoNaBrutto(StawkaVatZPola(Stawka), C);
    D.Cena = TxfTools(C).Round(2);
    D.UstawZDanymi();
  });
}

void THLVPGSDanaNarzCena::Kopiuj(const THLVPGSDana* zrodlo) {
  THLVPGSDana::Kopiuj(zrodlo);
  if (zrodlo->Typ() == Typ()) Cena = static_cast<const THLVPGSDanaNarzCena*>(zrodlo)->Cena;
}

void THLVPGSDanaNarzCena::ZerujSume(THLVPGSSuma& suma) const {
  suma.Minimum = suma.Maksimum = 0;
  suma.IloscZDanymi = suma.IloscBezDanych = 0;
}

void THLVPGSDanaNarzCena::Dolicz(THLVPGSSuma& suma, bool zDanymi) const {
  if (!zDanymi) {
    ++suma.IloscBezDanych;
    return;
  }
  // The first value sets both bounds, because the zeroed minimum would otherwise beat every
  // positive price.
  if (suma.IloscZDanymi == 0 || Cena < suma.Minimum) suma.Minimum = Cena;
  if (suma.IloscZDanymi == 0 || Cena > suma.Maksimum) suma.Maksimum = Cena;
  ++suma.IloscZDanymi;
}

void THLVPGSDanaNarzCena::TekstSumy(const THLVPGSSuma& suma, std::string& tekst) const {
  tekst.clear();
  if (suma.IloscZDanymi == 0) return;
  tekst = KwotaNaTekst(false, suma.Minimum);
  // A range "min..max" appears only when the bounds differ at two decimals; one value, or equal
  // bounds, shows only the minimum.
  if (suma.IloscZDanymi > 1 && PorownajZDokladnoscia(2, suma.Maksimum, suma.Minimum) != 0)
    tekst += ".." + KwotaNaTekst(false, suma.Maksimum);
}

TMAlignment THLVPGSDanaNarzCena::Wyrownanie() const { return maRightBottom; }

// The stock statement does not read the configuration, so the lookup argument goes unused.
void THLVPGSDanaStanMag::TekstSQL(TDmHLVWDWykazy*, int sklepId, std::string& tekst, TQelIntegerIndex& towary) {
  std::string Lista;
  ListaIdDoSQL(towary, 1, 16, Lista);
  tekst = std::string(Naglowek) +
          "select TowId,\r\n"
          " (select sum(StanMag) from SklepIstw\r\n"
          "  where SklepId = SklepTowar.SklepId and SklepTowId = SklepTowar.SklepTowid) as Stan\r\n"
          "from SklepTowar\r\n"
          "where SklepId = " +
          IntToStr(sklepId) + "\r\nand TypTowaru in (0, 1, 3)\r\nand TowId in (\r\n" + Lista + ")\r\n";
}

void THLVPGSDanaStanMag::WczytajWyniki(TDmHLVWDWykazy*, std::vector<THLVPGSDana*>& dane, TMCustomDataSet* wynik,
                                       TQelIntegerIndex& towary) {
  // Zeroed first because a product can return several SklepTowar rows, each adding its summed
  // StanMag; products with no row keep 0 and end up loaded without data.
  for (THLVPGSDana* D : dane) static_cast<THLVPGSDanaStanMag*>(D)->StanMag = 0;
  TMField* Stan = wynik->FieldByName("Stan");
  DlaWierszy<THLVPGSDanaStanMag>(dane, wynik, towary, [&](THLVPGSDanaStanMag& D) {
    D.StanMag = TxfTools(D.StanMag + IloscZPola(Stan, true)).Round(3);
    D.UstawZDanymi();
  });
}

void THLVPGSDanaStanMag::Kopiuj(const THLVPGSDana* zrodlo) {
  THLVPGSDana::Kopiuj(zrodlo);
  if (zrodlo->Typ() == Typ()) StanMag = static_cast<const THLVPGSDanaStanMag*>(zrodlo)->StanMag;
}

void THLVPGSDanaStanMag::ZerujSume(THLVPGSSuma& suma) const {
  suma.Suma = 0;
  suma.IloscZDanymi = 0;
}

void THLVPGSDanaStanMag::Dolicz(THLVPGSSuma& suma, bool zDanymi) const {
  // Cells without data add neither to the count nor to the sum, so a column with none shows an
  // empty text.
  if (!zDanymi) return;
  ++suma.IloscZDanymi;
  suma.Suma = TxfTools(suma.Suma + StanMag).Round(3);
}

void THLVPGSDanaStanMag::TekstSumy(const THLVPGSSuma& suma, std::string& tekst) const {
  tekst = suma.IloscZDanymi == 0 ? "" : IloscNaTekst(3, false, suma.Suma);
}

TMAlignment THLVPGSDanaStanMag::Wyrownanie() const { return maRightBottom; }

// ---- batches ----

void ListaIdDoSQL(TQelIntegerIndex& indeks, int wciecie, int naLinie, std::string& tekst) {
  // Indent is clamped to 0..80 blanks and keys a line to 1..64. With 20 keys, 16 a line and indent
  // 1, the text is the first 16 keys separated by ", ", then ",\r\n" and a blank, then the last 4.
  const std::string Wciecie(static_cast<size_t>(std::clamp(wciecie, 0, 80)), ' ');
  naLinie = std::clamp(naLinie, 1, 64);
  tekst.clear();
  for (int I = 0; I < indeks.GetCount(); ++I) {
    if (I == 0)
      tekst += Wciecie;
    else if (I % naLinie == 0)
      tekst += ",\r\n" + Wciecie;
    else
      tekst += ", ";
    tekst += IntToStr(indeks.GetKeys(I));
  }
}

// The batch owns its items and deletes them here.
THLVPGSKwerenda::~THLVPGSKwerenda() {
  FIndeks.Clear();
  for (auto I = FDane.rbegin(); I != FDane.rend(); ++I) delete *I;
}

THLVPGSDana* THLVPGSKwerenda::Dana(int i) const { return i >= 0 && i < Ilosc() ? FDane[i] : nullptr; }

bool THLVPGSKwerenda::CzyPasuje(int typ, int sklepId) const {
  // A batch holds at most 255 items, all of the kind and shop of its first item; an empty batch
  // accepts anything.
  return Ilosc() < MaksDanychWKwerendzie && (FDane.empty() || (FDane[0]->Typ() == typ && FDane[0]->SklepId == sklepId));
}

void THLVPGSKwerenda::Dodaj(int typ, int sklepId, int towId) {
  int Pozycja;
  // A product already in the batch is ignored, so each product appears once and FIndeks stays a
  // one-to-one map onto FDane.
  if (FIndeks.Contains(towId, Pozycja)) return;
  THLVPGSDana* D = UtworzDana(typ, sklepId, towId);
  if (!D) return;
  FDane.push_back(D);
  FIndeks.Add(towId, Ilosc() - 1);
}

void THLVPGSKwerenda::Wykonaj(TDmHLVWDWykazy* wykazy, TKMQuery* zapytanie) {
  // All items start as failed: those WczytajWyniki fills become 2, and after a clean run the rest
  // become 1, loaded without a value.
  for (THLVPGSDana* D : FDane) D->UstawBlad();
  if (FDane.empty()) return;
  bool Blad = false;
  zapytanie->Close();
  try {
    std::string Sql;
    // The first item stands for the whole batch, which CzyPasuje keeps to one kind and shop.
    FDane[0]->TekstSQL(wykazy, FDane[0]->SklepId, Sql, FIndeks);
    UstawTekstSQL(zapytanie, Sql);
    zapytanie->Open();
    FDane[0]->WczytajWyniki(wykazy, FDane, zapytanie, FIndeks);
  } catch (const std::exception&) {
    // A failed batch is answered with failed cells ("!"), not reported.
    Blad = true;
  }
  // Closing is tried even after a failure, and a failed close also leaves the unfilled items
  // failed.
  try {
    zapytanie->Close();
  } catch (const std::exception&) {
    Blad = true;
  }
  if (Blad) return;
  for (THLVPGSDana* D : FDane)
    if (D->StanWczytania == 255) D->UstawWczytana();
}

// ---- recency list ----

void THLVPGSRingBuffer::DopiszNaKoniec(THLVPGSDana* dana) {
  // Nastepna points toward more recent items, so the new item is the tail and has no successor.
  dana->Nastepna = nullptr;
  dana->Poprzednia = Najnowsza;
  if (Najnowsza)
    Najnowsza->Nastepna = dana;
  else
    Najstarsza = dana;
  Najnowsza = dana;
  ++Ilosc;
}

// Each neighbour pointer, or the list end when there is none, is redirected past the item; the
// item must be in the list, because the count is decremented unconditionally.
void THLVPGSRingBuffer::Odlacz(THLVPGSDana* dana) {
  (dana->Poprzednia ? dana->Poprzednia->Nastepna : Najstarsza) = dana->Nastepna;
  (dana->Nastepna ? dana->Nastepna->Poprzednia : Najnowsza) = dana->Poprzednia;
  dana->Nastepna = dana->Poprzednia = nullptr;
  --Ilosc;
}

void THLVPGSRingBuffer::PrzesunNaKoniec(THLVPGSDana* dana) {
  // Already the most recent: unlinking and re-appending would change nothing.
  if (dana == Najnowsza) return;
  Odlacz(dana);
  DopiszNaKoniec(dana);
}

THLVPGSDana* THLVPGSRingBuffer::ZdejmijNajstarsza() {
  // Nothing is evicted until the list holds MaksDanychWBuforze items.
  if (Ilosc < MaksDanychWBuforze || !Najstarsza) return nullptr;
  THLVPGSDana* D = Najstarsza;
  Odlacz(D);
  return D;
}

void THLVPGSRingBuffer::Wyczysc() {
  // Only unlinks; the items are owned by the buckets and freed by ZwolnijKoszyki.
  for (THLVPGSDana* D = Najstarsza; D;) {
    THLVPGSDana* N = D->Nastepna;
    D->Nastepna = D->Poprzednia = nullptr;
    D = N;
  }
  Najstarsza = Najnowsza = nullptr;
  Ilosc = 0;
}

// ---- bucket list ----

int PorownajKlucz(const THLVPGSDana* dana, int typ, int sklepId, int towId) {
  // The result orders the searched key against the item's: kind first, then shop, then product, so
  // negative means the key sorts before the item.
  auto Porownaj = [](int a, int b) { return a < b ? -1 : a > b ? 1 : 0; };
  if (int W = Porownaj(typ, dana->Typ())) return W;
  if (int W = Porownaj(sklepId, dana->SklepId)) return W;
  return Porownaj(towId, dana->TowId);
}

int SzukajKoszyka(const THLVPGSKoszyki& koszyki, int typ, int sklepId, int towId) {
  // Finds the last bucket whose first item is not above the key, which works because each bucket
  // holds a sorted run that continues the previous one; a key below every bucket gives bucket 0.
  int Od = 0, Do = static_cast<int>(koszyki.size()) - 1, Wynik = 0;
  while (Od <= Do) {
    const int S = (Od + Do) / 2;
    // Only the bucket just made for an empty cache has no first item.
    const THLVPGSDana* P = koszyki[S]->Pierwsza;
    if (!P || PorownajKlucz(P, typ, sklepId, towId) >= 0) {
      Wynik = S;
      Od = S + 1;
    } else {
      Do = S - 1;
    }
  }
  return Wynik;
}

THLVPGSDana* ZnajdzDana(const THLVPGSKoszyki& koszyki, int typ, int sklepId, int towId) {
  if (koszyki.empty()) return nullptr;
  // Items in a bucket ascend, so the walk stops at the first item past the key.
  for (THLVPGSDana* D = koszyki[SzukajKoszyka(koszyki, typ, sklepId, towId)]->Pierwsza; D; D = D->NastepnaWKoszyku) {
    const int W = PorownajKlucz(D, typ, sklepId, towId);
    if (W == 0) return D;
    if (W < 0) return nullptr;
  }
  return nullptr;
}

THLVPGSDana* DodajJesliBrak(THLVPGSKoszyki& koszyki, int typ, int sklepId, int towId, THLVPGSRingBuffer& ring) {
  if (ZnajdzDana(koszyki, typ, sklepId, towId)) return nullptr;
  THLVPGSDana* Zachowana = nullptr;
  // Eviction happens before the bucket is searched, because removing an item can merge or erase
  // buckets. The first evicted item of the wanted kind is unlinked but kept, to be reinitialised
  // instead of allocating; any other is deleted.
  while (THLVPGSDana* S = ring.ZdejmijNajstarsza()) {
    const bool Zachowac = !Zachowana && S->Typ() == typ;
    UsunDana(koszyki, S->Typ(), S->SklepId, S->TowId, Zachowac ? S : nullptr);
    if (Zachowac) Zachowana = S;
  }
  // The cache starts as one empty bucket, which SzukajKoszyka treats as matching any key.
  if (koszyki.empty()) koszyki.push_back(new THLVPGSKoszyk);
  const int K = SzukajKoszyka(koszyki, typ, sklepId, towId);
  THLVPGSKoszyk* Koszyk = koszyki[K];
  THLVPGSDana* Mniejsza = nullptr;
  // Mniejsza ends as the last item below the key, or null when the new item becomes the bucket's
  // first.
  for (THLVPGSDana* D = Koszyk->Pierwsza; D && PorownajKlucz(D, typ, sklepId, towId) > 0; D = D->NastepnaWKoszyku)
    Mniejsza = D;
  THLVPGSDana* Nowa = Zachowana;
  if (Nowa)
    Nowa->Inicjuj(sklepId, towId);
  else
    Nowa = UtworzDana(typ, sklepId, towId);
  if (!Nowa) return nullptr;
  // The pointer to be redirected is either the predecessor's link or the bucket head, so one
  // assignment serves both cases.
  THLVPGSDana*& Miejsce = Mniejsza ? Mniejsza->NastepnaWKoszyku : Koszyk->Pierwsza;
  Nowa->NastepnaWKoszyku = Miejsce;
  Miejsce = Nowa;
  Nowa->Koszyk = Koszyk;
  // At 21 items the bucket splits: the first 10 stay and the other 11 move to a new bucket placed
  // right after it, keeping the bucket order.
  if (++Koszyk->Ilosc > 20) {
    auto* Druga = new THLVPGSKoszyk;
    THLVPGSDana* Ostatnia = Koszyk->Pierwsza;
    for (int I = 1; I < 10; ++I) Ostatnia = Ostatnia->NastepnaWKoszyku;
    Druga->Pierwsza = Ostatnia->NastepnaWKoszyku;
    Druga->Ilosc = Koszyk->Ilosc - 10;
    Ostatnia->NastepnaWKoszyku = nullptr;
    Koszyk->Ilosc = 10;
    for (THLVPGSDana* D = Druga->Pierwsza; D; D = D->NastepnaWKoszyku) D->Koszyk = Druga;
    koszyki.insert(koszyki.begin() + K + 1, Druga);
  }
  return Nowa;
}

namespace {

// Appends the chain of bucket k+1 to bucket k and drops k+1.
void ScalZNastepnym(THLVPGSKoszyki& koszyki, int k) {
  // Bucket k+1 must follow k, so appending its chain keeps all the keys ascending.
  THLVPGSKoszyk* L = koszyki[k];
  THLVPGSKoszyk* P = koszyki[k + 1];
  THLVPGSDana* Ostatnia = L->Pierwsza;
  while (Ostatnia && Ostatnia->NastepnaWKoszyku) Ostatnia = Ostatnia->NastepnaWKoszyku;
  (Ostatnia ? Ostatnia->NastepnaWKoszyku : L->Pierwsza) = P->Pierwsza;
  for (THLVPGSDana* D = P->Pierwsza; D; D = D->NastepnaWKoszyku) D->Koszyk = L;
  L->Ilosc += P->Ilosc;
  koszyki.erase(koszyki.begin() + k + 1);
  delete P;
}

}  // namespace

bool UsunDana(THLVPGSKoszyki& koszyki, int typ, int sklepId, int towId, THLVPGSDana* zachowaj) {
  if (koszyki.empty()) return false;
  int K = SzukajKoszyka(koszyki, typ, sklepId, towId);
  THLVPGSKoszyk* Koszyk = koszyki[K];
  THLVPGSDana* Poprzednia = nullptr;
  THLVPGSDana* D = Koszyk->Pierwsza;
  // The bucket found by the search is the only one that can hold the key.
  while (D && PorownajKlucz(D, typ, sklepId, towId) != 0) {
    Poprzednia = D;
    D = D->NastepnaWKoszyku;
  }
  if (!D) return false;
  (Poprzednia ? Poprzednia->NastepnaWKoszyku : Koszyk->Pierwsza) = D->NastepnaWKoszyku;
  --Koszyk->Ilosc;
  D->Koszyk = nullptr;
  D->NastepnaWKoszyku = nullptr;
  // The kept item is unlinked from its bucket but not freed, so the caller can reuse it.
  if (D != zachowaj) delete D;
  if (Koszyk->Ilosc == 0) {
    koszyki.erase(koszyki.begin() + K);
    delete Koszyk;
    if (koszyki.empty()) return true;
    // After erasing the last bucket, K moves back to the new last bucket.
    K = std::min(K, static_cast<int>(koszyki.size()) - 1);
  }
  for (;;) {
    const int N = static_cast<int>(koszyki.size());
    const int Ten = koszyki[K]->Ilosc;
    // E and F are the sizes of merging with the left or the right neighbour; a missing neighbour
    // counts as 20, so it is never picked. Buckets of 3, 4 and 15 with K = 1 give E = 7 and F =
    // 19, so the middle bucket joins the left one, giving 7 and 15.
    const int E = K > 0 ? Ten + koszyki[K - 1]->Ilosc : 20;
    const int F = K + 1 < N ? Ten + koszyki[K + 1]->Ilosc : 20;
    // Stops once neither merge would give fewer than 10; each merge removes a bucket, so the loop
    // ends.
    if (E >= 10 && F >= 10) break;
    if (E < F) {
      ScalZNastepnym(koszyki, K - 1);
      --K;
    } else {
      ScalZNastepnym(koszyki, K);
    }
  }
  return true;
}

void ZwolnijKoszyki(THLVPGSKoszyki& koszyki) {
  // Frees the items with their buckets, which own them.
  while (!koszyki.empty()) {
    THLVPGSKoszyk* K = koszyki.back();
    for (THLVPGSDana* D = K->Pierwsza; D;) {
      THLVPGSDana* N = D->NastepnaWKoszyku;
      delete D;
      D = N;
    }
    delete K;
    koszyki.pop_back();
  }
}

// ---- cache ----

THLVPGSBufor::~THLVPGSBufor() { Wyczysc(); }

void THLVPGSBufor::Wyczysc() {
  // The recency list is walked before the items it links are freed.
  FRing.Wyczysc();
  ZwolnijKoszyki(FKoszyki);
}

bool THLVPGSBufor::ZlecBrakujace(TMQueue* kolejka, int typ, TQelSetOfIntegers& towary, TQelSetOfIntegers& sklepy) {
  // A full request queue refuses new work, so the caller retries on a later pass.
  if (kolejka->CountAll() >= MaksKwerendWKolejce) return false;
  std::unique_ptr<THLVPGSKwerenda> Otwarta;
  for (int S = 0; S < sklepy.GetCount(); ++S) {
    const int SklepId = sklepy.GetValues(S);
    for (int T = 0; T < towary.GetCount(); ++T) {
      // A batch that cannot take the next key is queued, and a new one is started.
      if (Otwarta && !Otwarta->CzyPasuje(typ, SklepId)) {
        kolejka->Put(Otwarta.release(), 0);
        if (kolejka->CountAll() >= MaksKwerendWKolejce) return false;
      }
      // Null means the key is already cached, whatever its state, so only uncached keys are
      // requested.
      THLVPGSDana* D = DodajJesliBrak(FKoszyki, typ, SklepId, towary.GetValues(T), FRing);
      if (!D) continue;
      FRing.DopiszNaKoniec(D);
      if (!Otwarta) Otwarta = std::make_unique<THLVPGSKwerenda>();
      // The batch gets its own item for the key, so evicting the cached item cannot touch a
      // running batch.
      Otwarta->Dodaj(D->Typ(), D->SklepId, D->TowId);
    }
  }
  if (Otwarta) kolejka->Put(Otwarta.release(), 0);
  return kolejka->CountAll() < MaksKwerendWKolejce;
}

void THLVPGSBufor::PrzyjmijOdpowiedz(THLVPGSKwerenda* kwerenda, int& sklepId) {
  sklepId = -1;
  for (int I = 0; I < kwerenda->Ilosc(); ++I) {
    THLVPGSDana* Z = kwerenda->Dana(I);
    // Items evicted since the request are no longer found, and their answers are dropped.
    if (THLVPGSDana* D = ZnajdzDana(FKoszyki, Z->Typ(), Z->SklepId, Z->TowId)) {
      D->Kopiuj(Z);
      // All items of a batch share one shop, so this is its shop, or -1 when nothing matched.
      sklepId = Z->SklepId;
    }
  }
}

void THLVPGSBufor::TekstKomorki(std::string& tekst, int typ, int towId, int kolumna,
                                TQelIntegerIndex& sklepDoKolumny) {
  tekst.clear();
  bool Brak = false, Blad = false;
  const THLVPGSDana* Pierwsza = nullptr;
  THLVPGSSuma Suma;
  for (int I = 0; I < sklepDoKolumny.GetCount() && !Brak && !Blad; ++I) {
    // sklepDoKolumny maps shop ids to columns; only the shops of this column are summed.
    if (sklepDoKolumny.GetPointers(I) != kolumna) continue;
    THLVPGSDana* D = ZnajdzDana(FKoszyki, typ, sklepDoKolumny.GetKeys(I), towId);
    if (!D) {
      Brak = true;
      break;
    }
    // Painting a cell marks its items as recently used, which keeps the visible cells from
    // eviction.
    FRing.PrzesunNaKoniec(D);
    if (D->StanWczytania == 255) {
      Blad = true;
    } else if (D->StanWczytania == 0) {
      Brak = true;
    } else {
      if (!Pierwsza) {
        Pierwsza = D;
        D->ZerujSume(Suma);
      }
      D->Dolicz(Suma, D->StanWczytania == 2);
    }
  }
  // A failed item shows "!" and a missing or unloaded one "?"; the first of these ends the loop.
  // Otherwise the first loaded item's kind formats the sum, and an empty column leaves the text
  // empty.
  if (Blad)
    tekst = "!";
  else if (Brak)
    tekst = "?";
  else if (Pierwsza)
    Pierwsza->TekstSumy(Suma, tekst);
}

void THLVPGSBufor::WyrownanieKomorki(TMAlignment& wyrownanie, int typ, int towId, int kolumna,
                                    TQelIntegerIndex& sklepDoKolumny) {
  for (int I = 0; I < sklepDoKolumny.GetCount(); ++I) {
    if (sklepDoKolumny.GetPointers(I) != kolumna) continue;
    THLVPGSDana* D = ZnajdzDana(FKoszyki, typ, sklepDoKolumny.GetKeys(I), towId);
    // The last shop's item sets the alignment, while any missing, unloaded or failed item centres
    // it; a column with no shops leaves the argument as it was.
    if (D) wyrownanie = D->Wyrownanie();
    if (!D || D->StanWczytania == 0 || D->StanWczytania == 255) {
      wyrownanie = maCenter;
      return;
    }
  }
}

// ---- worker cycle ----

THLVPGSCykl::THLVPGSCykl(TDmHLVWDWykazy* wykazy)
    : ThrSklepy(new TMThread(nullptr)), QReq(new TMQueue(nullptr)), QRsp(new TMQueue(nullptr)), Wykazy(wykazy) {
  ThrSklepy->OnProcedure = [this](TMThread* W) { ThrSklepyProcedure(W); };
  // Batches still queued when a queue is cleared or destroyed are deleted by this hook.
  auto Zwolnij = [](TMQueue*, void* Dane, int) { delete static_cast<THLVPGSKwerenda*>(Dane); };
  QReq->OnDeleteData = Zwolnij;
  QRsp->OnDeleteData = Zwolnij;
  WykonajKwerende = [this](THLVPGSKwerenda* K, TKMQuery* Q) { K->Wykonaj(Wykazy, Q); };
  Czekaj = [](int ms) { Sleep(static_cast<uint32_t>(ms)); };
}

THLVPGSCykl::~THLVPGSCykl() {
  // The worker must be stopped before the queues it reads are deleted.
  Zatrzymaj();
  delete ThrSklepy;
  delete QReq;
  delete QRsp;
}

void THLVPGSCykl::ThrSklepyProcedure(TMThread* watek) {
  // The worker reads on a connection of its own: on the window's one its
  // statements could run between another thread's, or fail inside a
  // transaction of the window's and abort it.
  std::unique_ptr<THLVBazaDanych> Polaczenie;
  std::unique_ptr<TKMQuery> Zapytanie;
  while (!watek->GetShouldEnd()) {
    bool Praca = false;
    // The lock is only tried, not waited for; when it is busy the pass counts as idle and the
    // worker sleeps.
    if (Zablokuj(false, WlascicielWatku)) {
      auto Sprzatanie = ScopeExit([&] { Odblokuj(WlascicielWatku); });
      // The connection and query are made on the first pass that holds the lock, and are then
      // reused for every batch.
      if (!Zapytanie) {
        THLVBazaDanych* Okna = Wykazy->BazaDanych;
        Polaczenie = std::make_unique<THLVBazaDanych>(Okna->GetTypAplikacji(), Okna->GetWersja());
        Polaczenie->PolaczBezSesji(Okna->GetNazwaPolaczenia());
        Polaczenie->OdziedziczSesjeZTegoPolaczenia(Okna);
        Zapytanie = std::make_unique<TKMQuery>(nullptr);
        Polaczenie->PowiazQuery(Zapytanie.get());
        Zapytanie->SetOpenEmpty(false);
        Zapytanie->SetForwardOnly(true);
        Zapytanie->SetCachedUpdates(false);
      }
      if (auto* K = static_cast<THLVPGSKwerenda*>(QReq->GetAny())) {
        // Held by a unique_ptr so that the batch is freed if running it throws before it reaches
        // QRsp.
        std::unique_ptr<THLVPGSKwerenda> Trzymana(K);
        WykonajKwerende(K, Zapytanie.get());
        QRsp->Put(Trzymana.release(), 0);
        Praca = true;
      }
    }
    if (!Praca) Czekaj(50);
  }
}

void THLVPGSCykl::ObsluzKolejki(bool pelne, int typ, TQelSetOfIntegers& towary, TQelIntegerIndex& sklepDoKolumny,
                                const std::function<void(int)>& kolumnaOdpowiedzi,
                                const std::function<void()>& calaSiatka) {
  // A full pass also restarts a worker that has ended.
  if (pelne && calaSiatka) calaSiatka();
  if (!ThrSklepy->GetAlive()) {
    ThrSklepy->ShowExitError(false);
    if (pelne) ThrSklepy->SetAlive(true);
  }
  while (auto* K = static_cast<THLVPGSKwerenda*>(QRsp->GetAny())) {
    std::unique_ptr<THLVPGSKwerenda> Odpowiedz(K);
    int SklepId;
    Bufor.PrzyjmijOdpowiedz(K, SklepId);
    // Freed before the repaint, because its items were copied into the cache.
    Odpowiedz.reset();
    int Kolumna;
    if (SklepId >= 0 && sklepDoKolumny.Contains(SklepId, Kolumna) && kolumnaOdpowiedzi) kolumnaOdpowiedzi(Kolumna);
  }
  TQelSetOfIntegers Sklepy(64);
  for (int I = 0; I < sklepDoKolumny.GetCount(); ++I) Sklepy.Add(sklepDoKolumny.GetKeys(I));
  // Requests start only when there are products and at least one shop column.
  if (!towary.GetIsEmpty() && !Sklepy.GetIsEmpty()) Bufor.ZlecBrakujace(QReq, typ, towary, Sklepy);
}

void THLVPGSCykl::Uruchom() { ThrSklepy->SetAlive(true); }

void THLVPGSCykl::Odswiez(const std::function<void()>& odswiez) {
  // Owner 0 waits for the lock, so the worker is never mid-batch while the queues and cache are
  // cleared.
  Zablokuj(true, 0);
  auto Sprzatanie = ScopeExit([&] { Odblokuj(0); });
  QReq->ClearAll();
  QRsp->ClearAll();
  Bufor.Wyczysc();
  odswiez();
}

void THLVPGSCykl::Zatrzymaj() {
  // Asks the thread to end, then polls every 100 ms until it has.
  ThrSklepy->SetAlive(false);
  while (ThrSklepy->GetAlive()) Czekaj(100);
  ThrSklepy->ShowExitError(false);
  QReq->ClearAll();
  QRsp->ClearAll();
}
