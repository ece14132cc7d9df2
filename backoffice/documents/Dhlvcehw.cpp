/*
 * Turns a pair of schedule entries into the texts of the price grid, takes typed prices back into
 * the purchase or sale entry, and sorts the pair's product order by a column. Each call reads the
 * product row and the entries afresh. Only the right to see purchase prices and the five price
 * settings are fixed when the grid is built. Purchase columns stay blank without that right.
 * Columns of an entry the pair lacks stay blank, take no edits and do not sort.
 */
#include "backoffice/documents/Dhlvcehw.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/documents/Dhlvhgcz.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvmod.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/controls/Cfgparam.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Bit of the user's rights set, tested once in the constructor.
constexpr int PrawoWgladuWCenyZakupu = 13;
const char* const Sekcje[] = {"Nazwa",    "Kod",     "CKU",     "AktZak",  "AktDet",  "CenaZak", "MarzaDet",
                              "RabatHurt", "NarzutNoc", "CenaDet", "CenaHurt", "CenaDod", "CenaNoc", "Lp"};
// Sale levels of kinds 9 to 12.
constexpr int PoziomySprzedazy[] = {1, 2, 4, 3};

struct TTowar {
  std::string Nazwa, Kod, CKU;
  long double CenaEw, CenaDet;
  short Stawka;
};

// Reads this product's name, code and CKU as trimmed text, its prices through CenaZPola and its
// VAT rate through StawkaVatZPola, all from the given entry's data.
TTowar Towar(TDmHLVHarmWpis* wpis, int towId) {
  return ZTowaru(wpis, towId, [](auto* Q) {
    return TTowar{Trim(Q->FieldByName("Nazwa")->GetAsString()), Trim(Q->FieldByName("Kod")->GetAsString()),
                  Trim(Q->FieldByName("CKU")->GetAsString()), CenaZPola(Q->FieldByName("CenaEw")),
                  CenaZPola(Q->FieldByName("CenaDet")), StawkaVatZPola(Q->FieldByName("Stawka"))};
  });
}

}  // namespace

// Exact, case-sensitive match against the 14 names in order. For example, "CenaDet" is index 9, so
// its kind is the new retail price.
int RodzajSekcjiCen(const std::string& sekcja) {
  for (int I = 0; I < 14; ++I)
    if (sekcja == Sekcje[I]) return I;
  return -1;
}

// Configuration parameters 0 to 4 count as set when non-zero. They and the purchase right are read
// only here, so later changes need a new grid.
THLVSiatkaCenHarm::THLVSiatkaCenHarm(THLVParaWpisowHarm& para)
    : Para(para), WgladWZakupy(para.GetWpis()->Wykazy->BazaDanych->GetUprawnienia().test(PrawoWgladuWCenyZakupu)) {
  auto Parametr = [&](short n) { return para.GetWpis()->Wykazy->ParametrKonfiguracji(n, true)->GetAsInteger() != 0; };
  CenyBrutto = Parametr(0);
  MarzaOd100 = Parametr(1);
  RabatOd100 = Parametr(2);
  NarzutOd100 = Parametr(3);
  WszystkieOdZakupu = Parametr(4);
}

std::string THLVSiatkaCenHarm::TekstKomorki(int rodzaj, int towId, bool doWyswietlenia) {
  TDmHLVHarmWpis* Z = Para.GetWpisZakupu();
  TDmHLVHarmWpis* S = Para.GetWpisSprzedazy();
  TTowar T = Towar(Para.GetWpis(), towId);
  auto Netto = [&](long double C) { return CenaNaTekst(doWyswietlenia, C); };
  auto Sprzedazy = [&](long double C) {
    return CenyBrutto ? CenaNettoNaTekstBrutto(T.Stawka, doWyswietlenia, C) : Netto(C);
  };
  // C holds the price the column shows, and K the base it is compared with.
  long double C, K;
  switch (rodzaj) {
    case 0: return T.Nazwa;
    case 1: return T.Kod;
    case 2: return T.CKU;
    case 3: return WgladWZakupy ? Netto(T.CenaEw) : "";
    case 4: return Sprzedazy(T.CenaDet);
    case 5: return WgladWZakupy && Para.Zakupu && Z->PobierzCene(towId, 1, C) ? Netto(C) : "";
    case 9:
    case 10:
    case 11:
    case 12:
      // Kind 11 takes PoziomySprzedazy[2], which is sale level 4, and kind 12 takes level 3.
      return Para.Sprzedazy && S->PobierzCene(towId, PoziomySprzedazy[rodzaj - 9], C) ? Sprzedazy(C) : "";
    case 6: {
      if (!Para.Sprzedazy || !WgladWZakupy || !S->PobierzCene(towId, 1, C)) return "";
      // Without a new purchase price, the margin is taken against the product's current purchase
      // price.
      if (!(Para.Zakupu && Z->PobierzCene(towId, 1, K))) K = T.CenaEw;
      THLVMarza M(MarzaOd100);
      return M.ObliczZCen(nullptr, K, C) ? M.GetTekst2Miejsca() : "";
    }
    case 7:
    case 8: {
      const int Poziom = rodzaj == 7 ? 2 : 3;
      if (!Para.Sprzedazy || !S->PobierzCene(towId, Poziom, C)) return "";
      // Wholesale (level 2) and night (level 3) prices are compared with the new retail price, or
      // with the current retail price when the entry has none. WszystkieOdZakupu shows both as
      // margins; otherwise they show as a rebate or a markup.
      if (!S->PobierzCene(towId, 1, K)) K = T.CenaDet;
      if (WszystkieOdZakupu) {
        THLVMarza M(MarzaOd100);
        return M.ObliczZCen(nullptr, K, C) ? M.GetTekst2Miejsca() : "";
      }
      if (rodzaj == 7) {
        THLVRabatHurtowy R(RabatOd100);
        return R.ObliczZCen(nullptr, K, C) ? R.GetTekst2Miejsca() : "";
      }
      THLVNarzutNocny N(NarzutOd100);
      return N.ObliczZCen(nullptr, K, C) ? N.GetTekst2Miejsca() : "";
    }
    default: return "";
  }
}

bool THLVSiatkaCenHarm::CzyEdytowalny(int rodzaj) {
  if (rodzaj == 5) return WgladWZakupy && Para.Zakupu;
  return rodzaj >= 9 && rodzaj <= 12 && Para.Sprzedazy;
}

void THLVSiatkaCenHarm::PrzyjmijTekst(int rodzaj, int towId, const std::string& tekst) {
  // Typed text is dropped unless the header may be edited and the kind is 5 or 9 to 12.
  if (!Para.CzyMoznaEdytowacNaglowek() || !CzyEdytowalny(rodzaj)) return;
  const bool Sprzedaz = rodzaj != 5;
  TDmHLVHarmWpis* E = Sprzedaz ? Para.GetWpisSprzedazy() : Para.GetWpisZakupu();
  if (Trim(tekst).empty()) {
    E->UsunTowar(towId);
    return;
  }
  // The price is converted before the entry is touched, so a text that fails to read leaves the
  // entry as it was. A gross sale text becomes net with the product's VAT rate.
  long double Cena = Sprzedaz && CenyBrutto ? TekstBruttoNaCeneNetto(tekst, Towar(E, towId).Stawka) : TekstNaCene(tekst);
  // The product is added to the entry first so the price has a row to go to. Kind 5 writes
  // purchase level 1, and kinds 9 to 12 write their sale level.
  E->DodajTowar(towId, -1);
  E->UstawCene(towId, Sprzedaz ? PoziomySprzedazy[rodzaj - 9] : 1, Cena);
}

bool THLVSiatkaCenHarm::Sortuj(int rodzaj) {
  TDmHLVHarmWpis* E = Para.GetWpis();
  TDmHLVHarmWpis* S = Para.GetWpisSprzedazy();
  // This is the entry's own sort kind. For example, grid kind 10 gives 8 + 1 = 9, or 17 + 1 = 18
  // with gross prices.
  int Rodzaj;
  switch (rodzaj) {
    case 0:
    case 1:
    case 2: Rodzaj = rodzaj + 3; break;
    case 3:
      if (!WgladWZakupy) return false;
      Rodzaj = 6;
      break;
    case 4: Rodzaj = CenyBrutto ? 13 : 7; break;
    case 5:
      if (!WgladWZakupy || !Para.Zakupu) return false;
      E = Para.GetWpisZakupu();
      Rodzaj = 8;
      break;
    case 6:
      if (!Para.Sprzedazy || !WgladWZakupy) return false;
      E = S;
      Rodzaj = 14;
      // The sale entry holds the comparison settings because its PorownajTowary is the comparer.
      // Without a purchase entry, no entry is given to compare against.
      S->WpisDoPorownania = Para.Zakupu ? Para.GetWpisZakupu() : nullptr;
      S->RachunekOd100 = MarzaOd100;
      break;
    case 7:
    case 8:
      if (!Para.Sprzedazy) return false;
      E = S;
      Rodzaj = rodzaj == 7 ? 15 : 16;
      S->PorownujMarze = WszystkieOdZakupu;
      // With MarzaOd100 set this is true for both columns; otherwise it is the rebate flag for 7
      // and the markup flag for 8.
      S->RachunekOd100 = MarzaOd100 ? true : (rodzaj == 7 ? RabatOd100 : NarzutOd100);
      break;
    case 9:
    case 10:
    case 11:
    case 12:
      if (!Para.Sprzedazy) return false;
      E = S;
      Rodzaj = (CenyBrutto ? 17 : 8) + rodzaj - 9;
      break;
    default: return false;
  }
  // The comparer captures the chosen entry pointer by value, so the sort compares by that entry's
  // data.
  Para.Kolejnosc.Sortuj(Rodzaj, true, [E](int& w, int t1, int k1, int t2, int k2, int r, bool ros) {
    E->PorownajTowary(w, t1, k1, t2, k2, r, ros);
  });
  return true;
}
