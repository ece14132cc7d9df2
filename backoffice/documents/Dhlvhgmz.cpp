/*
 * Sets new sale prices for every product marked in a sale schedule entry, and remembers the
 * dialog's choices in the registry. The constructor reads from the configuration whether prices
 * are gross and, for margins, rebates and markups, whether each is counted from 100. UstawCeny
 * takes each product's prices from the product buffer. It prefers the purchase price from the
 * matching purchase entry, applies the chosen method, and rounds the retail, wholesale and night
 * prices through one rounding table per kind. WczytajUstawienia and ZapiszUstawienia share the
 * registry names and the letter and number helpers.
 */
#include "backoffice/documents/Dhlvhgmz.h"

#include <algorithm>
#include <memory>

#include "backoffice/dictionaries/products/Dhlvmarz.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/data/Updquery.h"
#include "platform/registry/Registry.h"

namespace {

// One product's prices as held in the buffer: purchase (CenaEw), the four sale levels, and the VAT
// rate used by rounding and by the gross-to-net conversion.
struct TCenyTowaru {
  long double Zak, Det, Hurt, Dod, Noc;
  short Stawka;
};

std::string Rachunek(bool od100) { return od100 ? "Od_100" : "W_100"; }

// The modifier's value as a database number text with 6 decimals.
std::string Ulamek(THLVModyfikatorBase& m) { return TxfTools(m.GetWartosc()).ToDBField(0, 6); }

}  // namespace

THLVGrupowaCenaSprzedazy::THLVGrupowaCenaSprzedazy(TDmHLVHarmWpis* wpisSprzedazy, TDmHLVHarmWpis* wpisZakupu)
    : WpisSprzedazy(wpisSprzedazy), WpisZakupu(wpisZakupu && !wpisZakupu->CzyNowy() ? wpisZakupu : nullptr) {
  auto Parametr = [&](short n) { return wpisSprzedazy->Wykazy->ParametrKonfiguracji(n, true)->GetAsInteger() != 0; };
  CenyBrutto = Parametr(0);
  MarzaOd100 = Parametr(1);
  // The wholesale rebate and the level rebate share one parameter, and so do the night markup and
  // the level markup.
  RabatHurtowyOd100 = RabatPoziomowOd100 = Parametr(2);
  NarzutNocnyOd100 = NarzutPoziomowOd100 = Parametr(3);
  // The editors show each value in the form the system counts it in.
  for (auto* Marza : {&MarzaDetaliczna, &MarzaHurtowa, &MarzaNocna}) Marza->UstawRachunekOd100(MarzaOd100);
  RabatHurtowy.UstawRachunekOd100(RabatHurtowyOd100);
  RabatPoziomow.UstawRachunekOd100(RabatPoziomowOd100);
  NarzutNocny.UstawRachunekOd100(NarzutNocnyOd100);
  NarzutPoziomow.UstawRachunekOd100(NarzutPoziomowOd100);
}

void THLVGrupowaCenaSprzedazy::UstawCeny(TQelSetOfIntegers& zaznaczone, THLVSposobCenSprzedazy sposob) {
  std::unique_ptr<TDmHLVMarzownik> Tabele[3];
  // Table K holds rounding kind K+1; R maps kind 1 to retail, 2 to wholesale and 3 to night.
  for (int K = 0; K < 3; ++K) Tabele[K].reset(UtworzMarzownik(WpisSprzedazy->Wykazy, static_cast<unsigned char>(K + 1)));
  for (int I = 0; I < zaznaczone.GetCount(); ++I) {
    int T = zaznaczone.GetValues(I);
    WpisSprzedazy->DodajTowar(T, -1);
    TCenyTowaru C = ZTowaru(WpisSprzedazy, T, [](auto* Q) {
      return TCenyTowaru{CenaZPola(Q->FieldByName("CenaEw")),   CenaZPola(Q->FieldByName("CenaDet")),
                         CenaZPola(Q->FieldByName("CenaHurt")), CenaZPola(Q->FieldByName("CenaDod")),
                         CenaZPola(Q->FieldByName("CenaNoc")),  StawkaVatZPola(Q->FieldByName("Stawka"))};
    });
    long double NowaZak;
    // The purchase price from the purchase entry replaces the buffer's only when that entry is
    // stored and holds the product.
    if (WpisZakupu && WpisZakupu->PobierzCene(T, 1, NowaZak)) C.Zak = NowaZak;
    // Rounding also needs the VAT rate and the purchase price that applies.
    auto R = [&](int Rodzaj, long double X) { return Tabele[Rodzaj - 1]->ZaokraglijCene(C.Stawka, X, C.Zak); };
    auto Ustaw = [&](int Poziom, long double Cena) { WpisSprzedazy->UstawCene(T, Poziom, Cena); };
    switch (sposob) {
      case scsMarza: {
        MarzaDetaliczna.UstawRachunekOd100(MarzaOd100);
        long double D = R(1, MarzaDetaliczna.CenaSprzedazy(C.Zak));
        long double Hurt, Noc;
        // When sale prices are counted from the purchase price, each level has its own margin.
        // Otherwise wholesale and night are derived from the rounded retail price. Level 4 is not
        // changed by the margin method.
        if (WpisSprzedazy->CenySpOdCenyZak) {
          MarzaHurtowa.UstawRachunekOd100(MarzaOd100);
          MarzaNocna.UstawRachunekOd100(MarzaOd100);
          Hurt = R(2, MarzaHurtowa.CenaSprzedazy(C.Zak));
          Noc = R(3, MarzaNocna.CenaSprzedazy(C.Zak));
        } else {
          RabatHurtowy.UstawRachunekOd100(RabatHurtowyOd100);
          NarzutNocny.UstawRachunekOd100(NarzutNocnyOd100);
          Hurt = R(2, RabatHurtowy.CenaHurtowa(D));
          Noc = R(3, NarzutNocny.CenaNocna(D));
        }
        Ustaw(1, D);
        Ustaw(2, Hurt);
        Ustaw(3, Noc);
        break;
      }
      case scsRabat:
      case scsNarzut: {
        RabatPoziomow.UstawRachunekOd100(RabatPoziomowOd100);
        NarzutPoziomow.UstawRachunekOd100(NarzutPoziomowOd100);
        // One modifier is applied to each level's current price.
        auto F = [&](long double X) {
          return sposob == scsRabat ? RabatPoziomow.CenaHurtowa(X) : NarzutPoziomow.CenaNocna(X);
        };
        Ustaw(1, R(1, F(C.Det)));
        Ustaw(2, R(2, F(C.Hurt)));
        // The additional price has no table: only the purchase price bounds it.
        Ustaw(4, std::max(C.Zak, F(C.Dod)));
        Ustaw(3, R(3, F(C.Noc)));
        break;
      }
      case scsCeny: {
        // The single prices are not rounded. Gross ones are turned into net with each product's
        // own VAT rate.
        auto Netto = [&](long double X) { return CenyBrutto ? BruttoNaNetto(C.Stawka, X) : X; };
        // Index 2 holds the night price and goes to level 3; index 3 holds the additional price
        // and goes to level 4.
        Ustaw(1, Netto(CenyJednakowe[0]));
        Ustaw(2, Netto(CenyJednakowe[1]));
        Ustaw(4, Netto(CenyJednakowe[3]));
        Ustaw(3, Netto(CenyJednakowe[2]));
        break;
      }
    }
  }
}

int THLVGrupowaCenaSprzedazy::WczytajUstawienia(TRegistry* r) {
  char Opcja = LiteraUstawienia(r, "Opcja");
  // A missing or unknown letter picks the margin method.
  int Sposob = Opcja == 'C' ? scsCeny : Opcja == 'N' ? scsNarzut : Opcja == 'R' ? scsRabat : scsMarza;
  char Ktore = LiteraUstawienia(r, "KtoreCeny");
  // The single prices are read when no kind was saved, or when the saved kind matches CenyBrutto.
  // For example, "Brutto" ('B') with net prices skips them, and the earlier values stay.
  if (Ktore == 0 || (Ktore == 'B') == CenyBrutto) {
    const char* Nazwy[] = {"CenaDet", "CenaHurt", "CenaNoc", "CenaDod"};
    for (int I = 0; I < 4; ++I) {
      long double X;
      if (LiczbaUstawienia(r, Nazwy[I], 2, X)) CenyJednakowe[I] = std::max<long double>(X, 0);
    }
  }
  // All three margins share one saved form.
  WczytajModyfikatorUstawien(r, "RachunekMarzy", "Marza", MarzaOd100, MarzaDetaliczna);
  WczytajModyfikatorUstawien(r, "RachunekMarzy", "MarzaHurtowa", MarzaOd100, MarzaHurtowa);
  WczytajModyfikatorUstawien(r, "RachunekMarzy", "MarzaNocna", MarzaOd100, MarzaNocna);
  WczytajModyfikatorUstawien(r, "RachunekRabatuHurtowego", "RabatHurtowy", RabatHurtowyOd100, RabatHurtowy);
  WczytajModyfikatorUstawien(r, "RachunekNarzutuNocnego", "NarzutNocny", NarzutNocnyOd100, NarzutNocny);
  WczytajModyfikatorUstawien(r, "RachunekRabatu", "Rabat", RabatPoziomowOd100, RabatPoziomow);
  WczytajModyfikatorUstawien(r, "RachunekNarzutu", "Narzut", NarzutPoziomowOd100, NarzutPoziomow);
  return Sposob;
}

void THLVGrupowaCenaSprzedazy::ZapiszUstawienia(TRegistry* r, THLVSposobCenSprzedazy sposob) {
  const char* Opcje[] = {"Marza", "Rabat", "Narzut", "Ceny"};
  // Indexed by the enum's order: scsMarza 0, scsRabat 1, scsNarzut 2, scsCeny 3.
  ZapiszUstawienie(r, "Opcja", Opcje[sposob]);
  ZapiszUstawienie(r, "KtoreCeny", CenyBrutto ? "Brutto" : "Netto");
  ZapiszUstawienie(r, "RachunekMarzy", Rachunek(MarzaOd100));
  ZapiszUstawienie(r, "RachunekRabatuHurtowego", Rachunek(RabatHurtowyOd100));
  ZapiszUstawienie(r, "RachunekNarzutuNocnego", Rachunek(NarzutNocnyOd100));
  ZapiszUstawienie(r, "RachunekRabatu", Rachunek(RabatPoziomowOd100));
  ZapiszUstawienie(r, "RachunekNarzutu", Rachunek(NarzutPoziomowOd100));
  // The margin method also saves the wholesale rebate and night markup, because UstawCeny uses
  // them when prices are not counted from the purchase price.
  if (sposob == scsMarza) {
    MarzaDetaliczna.UstawRachunekOd100(MarzaOd100);
    MarzaHurtowa.UstawRachunekOd100(MarzaOd100);
    MarzaNocna.UstawRachunekOd100(MarzaOd100);
    RabatHurtowy.UstawRachunekOd100(RabatHurtowyOd100);
    NarzutNocny.UstawRachunekOd100(NarzutNocnyOd100);
    ZapiszUstawienie(r, "Marza", Ulamek(MarzaDetaliczna));
    ZapiszUstawienie(r, "MarzaHurtowa", Ulamek(MarzaHurtowa));
    ZapiszUstawienie(r, "MarzaNocna", Ulamek(MarzaNocna));
    ZapiszUstawienie(r, "RabatHurtowy", Ulamek(RabatHurtowy));
    ZapiszUstawienie(r, "NarzutNocny", Ulamek(NarzutNocny));
  }
  if (sposob == scsRabat) {
    RabatPoziomow.UstawRachunekOd100(RabatPoziomowOd100);
    ZapiszUstawienie(r, "Rabat", Ulamek(RabatPoziomow));
  }
  if (sposob == scsNarzut) {
    NarzutPoziomow.UstawRachunekOd100(NarzutPoziomowOd100);
    ZapiszUstawienie(r, "Narzut", Ulamek(NarzutPoziomow));
  }
  if (sposob == scsCeny) {
    const char* Nazwy[] = {"CenaDet", "CenaHurt", "CenaDod", "CenaNoc"};
    // Poziom maps each name to its CenyJednakowe index. "CenaDod" takes index 3 and "CenaNoc"
    // index 2, the same pairing WczytajUstawienia reads back.
    const int Poziom[] = {0, 1, 3, 2};
    for (int I = 0; I < 4; ++I) ZapiszUstawienie(r, Nazwy[I], TxfTools(CenyJednakowe[Poziom[I]]).ToDBField(0, 2));
  }
}

std::string TekstHurtRabat(bool cenySpOdCenyZak) { return cenySpOdCenyZak ? "Marża hurtowa:" : "Rabat hurtowy:"; }

std::string TekstNocNarzut(bool cenySpOdCenyZak) { return cenySpOdCenyZak ? "Marża nocna:" : "Narzut nocny:"; }
