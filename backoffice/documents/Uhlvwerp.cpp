/*
 * Checks a document's line save against the database. Before the save, ZapamietajPrzedZapisem
 * snapshots each line that has a product, with its batch and settlements, and works out the stock
 * the save should leave in the document's previous and current warehouse. After the save,
 * PorownajPoZapisie reads the stored lines, settlements and stock back and raises at the first
 * mismatch. The two calls share Pozycje, the warehouse ids and the two expected-stock maps, so
 * they must run in that order on the same object. Quantities and prices count as equal when their
 * difference rounds to zero at four decimals.
 */
#include "backoffice/documents/Uhlvwerp.h"

#include <cmath>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Rounds to four decimal places. Every expected stock and every comparison goes through it, so
// binary noise in long double sums is not taken as a difference.
long double R4(long double x) { return TxfTools(x).Round(4); }
// Equal when the difference rounds to zero at four decimals. For example, 2.00004 and 2.0 are
// equal, while 2.0001 and 2.0 are not.
bool Rowne(long double a, long double b) { return R4(a - b) == 0; }

// The stock change one line makes. It is zero unless TypTowaru is 0 or 1; then TypPoz 1 to 3 give
// the net quantity, 4 its negation, 7 minus IloscMinus, and any other TypPoz zero. For example,
// TypPoz 4 with IloscPlus 0 and IloscMinus 5 gives zmiana -5 and an effect of +5.
long double Efekt(int32_t typPoz, int32_t typTowaru, long double zmiana, long double iloscMinus) {
  if (typTowaru != 0 && typTowaru != 1) return 0;
  switch (typPoz) {
    case 1:
    case 2:
    case 3:
      return zmiana;
    case 4:
      return -zmiana;
    case 7:
      return -iloscMinus;
    default:
      return 0;
  }
}

// Every mismatch raises through here, so the message always names the comparing method before the
// detail.
[[noreturn]] void Blad(const std::string& tekst) {
  throw Exception("Weryfikacja pozycji, PorownajPoZapisie: " + tekst);
}

// Strips bytes up to and including the space from both ends, so batch features padded with blanks
// or control bytes still compare equal; an all-blank string yields an empty one.
std::string Obciete(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

// Every stock row of every warehouse; both methods scan all of it and keep only the rows of the
// two warehouse ids.
const char* const ZapytanieStanow = "select TowId, MagId, StanMag from Istw order by TowId, MagId";

}  // namespace

// Resets only the chosen halves; Pozycje is left as it is.
void THLVWeryfikacjaPozycji::Wyczysc(bool poprzedni, bool aktualny) {
  if (poprzedni) {
    PoprzedniMagId = -1;
    PoprzednieStany.clear();
  }
  if (aktualny) {
    AktualnyMagId = -1;
    AktualneStany.clear();
  }
}

// Keeps Rozliczenia sorted by (PrtDokId, PrtKolejnosc) and raises on a key already present. For
// example, with (5,1) and (5,3) stored, adding (5,2) stops at (5,3) and inserts before it.
void THLVWeryfikacjaPozycji::DodajRozliczenie(THLVWerPozNode& node, int32_t prtDokId, int32_t prtKolejnosc,
                                              long double ilosc) {
  auto It = node.Rozliczenia.begin();
  for (; It != node.Rozliczenia.end(); ++It) {
    if (It->PrtDokId == prtDokId && It->PrtKolejnosc == prtKolejnosc)
      throw Exception("Weryfikacja pozycji, DodajRozliczenie: ponowne dodanie z tym samym kluczem");
    if (It->PrtDokId > prtDokId || (It->PrtDokId == prtDokId && It->PrtKolejnosc > prtKolejnosc)) break;
  }
  node.Rozliczenia.insert(It, THLVWerRozliczenie{prtDokId, prtKolejnosc, ilosc});
}

// Linear search; on a miss it returns false with ilosc set to zero.
bool THLVWeryfikacjaPozycji::ZnajdzRozliczenie(const THLVWerPozNode& node, int32_t prtDokId, int32_t prtKolejnosc,
                                               long double& ilosc) {
  ilosc = 0;
  for (const auto& R : node.Rozliczenia)
    if (R.PrtDokId == prtDokId && R.PrtKolejnosc == prtKolejnosc) {
      ilosc = R.Rozliczenie;
      return true;
    }
  return false;
}

void THLVWeryfikacjaPozycji::ZapamietajPrzedZapisem(TDmHLVPozycjeDok* linie, int32_t dokId, int32_t poprzedniMagId,
                                                    int32_t aktualnyMagId, bool aktywny) {
  // The ids go back to -1, so a warehouse not set below matches no stock row.
  Wyczysc(true, true);
  THLVBazaDanych* B = Wykazy->BazaDanych;
  // The previous warehouse is used only for a document already stored (dokId >= 0); a new one
  // keeps -1 and so gets no expected stock there.
  if (dokId >= 0) PoprzedniMagId = poprzedniMagId;
  if (dokId >= 0 && PoprzedniMagId >= 0) {
    TZapytanieSlownika Z(B, true);
    // The stored lines are what the save replaces, so their effect is undone: PoprzednieStany
    // collects minus each line's effect per product. For example, stored lines issuing 3 pieces
    // give an effect of -3 and a stored delta of +3.
    for (Z.Otworz("select IloscPlus - IloscMinus as Zmiana, IloscMinus, TypTowaru, TypPoz, TowId\r\nfrom PozDok where "
                  "DokId = " + IntToStr(dokId) + "\r\norder by DokId, Kolejnosc\r\n");
         !Z.Koniec(); Z.Dalej()) {
      const int32_t TowId = AsIntegerOr(Z.Pole("TowId"), -1);
      const long double E = Efekt(AsIntegerOr(Z.Pole("TypPoz"), 0), AsIntegerOr(Z.Pole("TypTowaru"), 0),
                                  AsExtendedOr(Z.Pole("Zmiana"), 0), AsExtendedOr(Z.Pole("IloscMinus"), 0));
      if (E != 0 && TowId >= 0) PoprzednieStany[TowId] = R4(PoprzednieStany[TowId] - E);
    }
  }
  // Without aktywny the current warehouse stays -1, so AktualneStany stays empty and the new
  // lines' stock is not checked.
  if (aktywny) AktualnyMagId = aktualnyMagId;
  for (int i = 0; i < linie->GetIloscPozycji(); ++i) {
    linie->PrzejdzDoPozycji(i);
    if (linie->GetTowId() < 0) continue;
    TKMQuery* Q = linie->QLinie;
    THLVWerPozNode N;
    N.Kolejnosc = AsIntegerOr(Q->FieldByName("Kolejnosc"), 0);
    N.TowId = linie->GetTowId();
    N.TypPoz = AsIntegerOr(Q->FieldByName("TypPoz"), 0);
    N.IloscPlus = linie->GetIloscPlus();
    N.IloscMinus = linie->GetIloscMinus();
    N.PoziomCen = linie->GetPoziomCen();
    N.Metoda = linie->GetMetoda();
    N.CenaDomyslna = linie->GetCenaDomyslna();
    N.CenaPrzedRab = linie->GetCenaPrzedRab();
    N.RabatProc = linie->GetRabatProc();
    N.CenaPoRab = linie->GetCenaPoRab();
    N.Wartosc = linie->GetWartosc();
    N.CenaDet = linie->GetCenaDet();
    N.CenaMag = linie->GetCenaMag();
    N.Stawka = linie->GetStawka();
    N.TypTowaru = linie->GetTypTowaru();
    N.IleWZgrzewce = linie->GetIleWZgrzewce();
    // Batch and settlement data come only from lines that carry extra data; the others keep
    // TypPartii -1, meaning no batch row is expected for them.
    if (linie->CzyMaDodatkoweDane()) {
      THLVDodatkoweDanePozycji* D = linie->GetDodatkoweDane();
      N.TypPartii = D->TypPartii;
      N.Cecha1 = D->Cecha1;
      N.Cecha2 = D->Cecha2;
      N.DataWazn = D->DataWazn;
      N.MaRozliczenia = D->Rozliczenia != nullptr;
      for (int r = 0; r < D->IloscRozliczen(); ++r)
        DodajRozliczenie(N, D->GetPrtDokId(r), D->GetPrtKolejnosc(r), D->GetRozliczenie(r));
    }
    const long double E = Efekt(N.TypPoz, N.TypTowaru, N.IloscPlus - N.IloscMinus, N.IloscMinus);
    // The new lines' effect adds to the current warehouse's delta for each product.
    if (AktualnyMagId >= 0 && E != 0) AktualneStany[N.TowId] = R4(AktualneStany[N.TowId] + E);
    Pozycje.push_back(std::move(N));
  }
  // With nothing to check, the stock table is not read.
  if (PoprzednieStany.empty() && AktualneStany.empty()) return;
  TZapytanieSlownika Z(B, true);
  // Turns the deltas into absolute expected stock by adding the stored stock of the matching
  // warehouse. When both ids name the same warehouse, both maps get the stock plus both deltas:
  // stock 10, old lines that issued 3 (+3) and new lines that issue 5 (-5) give 8 in each map. A
  // product with no stock row keeps just its delta.
  for (Z.Otworz(ZapytanieStanow); !Z.Koniec(); Z.Dalej()) {
    const int32_t TowId = Z.Pole("TowId")->GetAsInteger(), MagId = Z.Pole("MagId")->GetAsInteger();
    const long double Stan = AsExtendedOr(Z.Pole("StanMag"), 0);
    auto I = MagId == PoprzedniMagId ? PoprzednieStany.find(TowId) : PoprzednieStany.end();
    auto K = MagId == AktualnyMagId ? AktualneStany.find(TowId) : AktualneStany.end();
    const bool JestI = I != PoprzednieStany.end(), JestK = K != AktualneStany.end();
    if (JestI && JestK)
      I->second = K->second = R4(Stan + I->second + K->second);
    else if (JestI)
      I->second = R4(Stan + I->second);
    else if (JestK)
      K->second = R4(Stan + K->second);
  }
}

// Relies on Pozycje being in the same order as the stored lines sorted by NrPozycji: row i of the
// query is compared with Pozycje[i], field by field.
void THLVWeryfikacjaPozycji::PorownajPoZapisie(int32_t dokId) {
  THLVBazaDanych* B = Wykazy->BazaDanych;
  const std::string Id = IntToStr(dokId);
  std::map<int32_t, size_t> Mapa;
  long Licznik = 0;
  {
    const char* Partia = " from Partia where DokId = PozDok.DokId and Kolejnosc = PozDok.Kolejnosc)";
    TZapytanieSlownika Z(B, true);
    // The batch columns come from correlated subselects on Partia, so a line without a batch row
    // reads TypPartii as null.
    Z.Otworz(std::string("select *,\r\n (select TypPartii") + Partia + " as TypPartii,\r\n (select TowId" + Partia +
             " as TowIdWPartii,\r\n (select Cecha1" + Partia + " as Cecha1,\r\n (select Cecha2" + Partia +
             " as Cecha2,\r\n (select DataWazn" + Partia + " as DataWazn\r\nfrom PozDok where DokId = " + Id +
             "\r\norder by DokId, NrPozycji\r\n");
    size_t Poz = 0;
    for (; !Z.Koniec(); Z.Dalej(), ++Poz) {
      // More stored lines than snapshot ones fails at once; fewer is caught after the loop.
      if (Poz == Pozycje.size()) Blad("za dużo pozycji w bazie");
      const THLVWerPozNode& N = Pozycje[Poz];
      auto Pole = [&](const char* n) { return Z.Pole(n); };
      // Integer fields must match exactly, with null read as 0; E compares decimals through Rowne
      // instead.
      auto I = [&](const char* n, int32_t v) {
        if (AsIntegerOr(Pole(n), 0) != v) Blad(std::string("niezgodność pola ") + n);
      };
      auto E = [&](const char* n, long double v) {
        if (!Rowne(AsExtendedOr(Pole(n), 0), v)) Blad(std::string("niezgodność pola ") + n);
      };
      I("Kolejnosc", N.Kolejnosc);
      // TowId reads null as -1, unlike the other integers, so a null product never matches a kept
      // line.
      if (AsIntegerOr(Pole("TowId"), -1) != N.TowId) Blad("niezgodność pola TowId");
      I("TypPoz", N.TypPoz);
      E("IloscPlus", N.IloscPlus);
      E("IloscMinus", N.IloscMinus);
      I("PoziomCen", N.PoziomCen);
      I("Metoda", N.Metoda);
      E("CenaDomyslna", N.CenaDomyslna);
      E("CenaPrzedRab", N.CenaPrzedRab);
      E("RabatProc", N.RabatProc);
      E("CenaPoRab", N.CenaPoRab);
      E("Wartosc", N.Wartosc);
      E("CenaDet", N.CenaDet);
      E("CenaMag", N.CenaMag);
      I("Stawka", N.Stawka);
      I("TypTowaru", N.TypTowaru);
      E("IleWZgrzewce", N.IleWZgrzewce);
      // A null TypPartii must meet a snapshot without a batch, and a present one a snapshot with
      // one; only then are the batch fields compared.
      if (Pole("TypPartii")->GetIsNull()) {
        if (N.TypPartii != -1) Blad("w bazie brakuje partii");
      } else {
        if (N.TypPartii == -1) Blad("w bazie jest nadmiarowa partia");
        I("TypPartii", N.TypPartii);
        if (AsIntegerOr(Pole("TowIdWPartii"), -1) != N.TowId) Blad("niezgodność pola TowIdWPartii");
        if (Obciete(Pole("Cecha1")->GetAsString()) != Obciete(N.Cecha1)) Blad("niezgodność pola Cecha1");
        if (Obciete(Pole("Cecha2")->GetAsString()) != Obciete(N.Cecha2)) Blad("niezgodność pola Cecha2");
        const TDateTime D = AsDateTimeOr(Pole("DataWazn"), 0);
        // Expiry dates are compared by whole day, since floor drops the time part of the
        // TDateTime.
        if (std::floor(D) != std::floor(N.DataWazn)) Blad("niezgodność pola DataWazn");
      }
      // Maps each Kolejnosc to its snapshot index for the settlement pass; emplace keeps the first
      // index if a Kolejnosc repeats. Licznik totals the settlements the snapshot expects.
      Mapa.emplace(N.Kolejnosc, Poz);
      Licznik += static_cast<long>(N.Rozliczenia.size());
    }
    if (Poz < Pozycje.size()) Blad("za mało pozycji w bazie");
  }
  {
    TZapytanieSlownika Z(B, true);
    for (Z.Otworz("select * from RozliczeniePartii where RozDokId = " + Id +
                  "\r\norder by RozDokId, RozKolejnosc, PrtDokId, PrtKolejnosc");
         !Z.Koniec(); Z.Dalej()) {
      // Every stored settlement must belong to a line of this document, even one whose settlements
      // are not compared.
      auto It = Mapa.find(Z.Pole("RozKolejnosc")->GetAsInteger());
      if (It == Mapa.end()) Blad("nieznana RozKolejnosc w RozliczeniePartii");
      // Lines that do not hold their settlements are skipped without touching Licznik, since the
      // save keeps their stored ones.
      if (!Pozycje[It->second].MaRozliczenia) continue;
      long double Ilosc = 0;
      if (!ZnajdzRozliczenie(Pozycje[It->second], Z.Pole("PrtDokId")->GetAsInteger(),
                             Z.Pole("PrtKolejnosc")->GetAsInteger(), Ilosc))
        Blad("nieznane (PrtDokId, PrtKolejnosc) w RozliczeniePartii");
      if (!Rowne(Ilosc, AsExtendedOr(Z.Pole("Rozliczenie"), 0))) Blad("niezgodność rozliczonej ilości");
      // Each matched stored settlement cancels one expected one, so a positive rest means rows are
      // missing and a negative one means extra rows.
      --Licznik;
    }
    if (Licznik > 0) Blad("za mało rozliczeń w bazie");
    if (Licznik < 0) Blad("za dużo rozliczeń w bazie");
  }
  if (PoprzednieStany.empty() && AktualneStany.empty()) return;
  TZapytanieSlownika Z(B, true);
  // Only products present in the expected maps are checked, each in the warehouse its map belongs
  // to; stock rows of other products or warehouses are ignored.
  for (Z.Otworz(ZapytanieStanow); !Z.Koniec(); Z.Dalej()) {
    const int32_t TowId = Z.Pole("TowId")->GetAsInteger(), MagId = Z.Pole("MagId")->GetAsInteger();
    const long double Stan = AsExtendedOr(Z.Pole("StanMag"), 0);
    if (MagId == PoprzedniMagId) {
      auto I = PoprzednieStany.find(TowId);
      if (I != PoprzednieStany.end() && R4(Stan - I->second) != 0) Blad("niezgodność stanu dla poprzedniego magazynu");
    }
    if (MagId == AktualnyMagId) {
      auto K = AktualneStany.find(TowId);
      if (K != AktualneStany.end() && R4(Stan - K->second) != 0) Blad("niezgodność stanu dla aktualnego magazynu");
    }
  }
}
