// Valuing one document line and recomputing the document from its lines
// (the money side of TDmHLVPozycjeDok, declared in Dhlvpoz.h).
#include <algorithm>
#include <initializer_list>
#include <memory>

#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "backoffice/documents/Dhlvrozd.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvmod.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Configuration parameter numbers read by PrzeliczDokument. Parameter 318 sets ZaokraglacCenyMag,
// which decides whether a warehouse price is rounded before it is multiplied by the quantity.
// Parameter 337 lets VAT be recomputed per rate from the summed amounts.
constexpr short ParZaokraglacCenyMag = 318;
constexpr short ParPrzeliczacVatWStawkach = 337;

// Rounds x to miejsc decimal places through TxfTools. The valuation and the running sums round at
// every step with it.
long double R(long double x, int miejsc) { return TxfTools(x).Round(miejsc); }

// True when x is one of zbior, found by a linear search over the short kind lists below.
bool Jeden(int x, std::initializer_list<int> zbior) { return std::find(zbior.begin(), zbior.end(), x) != zbior.end(); }

// The nine valuation kinds: rodzaj % 3 chooses the price (0 document price after discount, 1
// retail, 2 warehouse). rodzaj / 3 chooses the quantity (net, incoming, outgoing). For example,
// rodzaj 5 is the incoming quantity times the warehouse price.
bool RodzajDokumentu(int8_t rodzaj) { return rodzaj == 0 || rodzaj == 3 || rodzaj == 6; }
bool RodzajMagazynowy(int8_t rodzaj) { return rodzaj == 2 || rodzaj == 5 || rodzaj == 8; }

// Kinds valued at sales prices whose VAT always comes from the value.
const std::initializer_list<int> TypySprzedazy = {5,  7,  8,  20, 21, 22, 24, 28, 33, 34, 35, 36,
                                                  37, 38, 40, 48, 49, 59, 60, 66, 75, 76};
// Purchase-side kinds whose retail VAT follows Opcja3.
const std::initializer_list<int> TypyZakupu = {1, 2, 3, 4, 26, 27, 30, 47, 50, 81, 82, 85, 86, 87, 91};
// For these kinds Opcja4 decides whether VAT comes from the value, in the document, retail and
// warehouse switches alike.
const std::initializer_list<int> TypyRemanentu = {14, 16, 17, 100};

// One net/VAT pair of a line. Neguj flips both, so a kind-100 line of TypPoz 4, or a stocktake
// shortage, can be counted with the other sign.
struct TKwoty {
  long double Netto = 0, Podatek = 0;
  void Neguj() {
    Netto = -Netto;
    Podatek = -Podatek;
  }
};

// A running sum rounded at every addition.
struct TSuma {
  // Places kept by the sum: 2, or 6 where upgrade 117 asks for more. The sum is rounded after each
  // addition, not only at the end.
  int Miejsc;
  long double Netto = 0, Podatek = 0;
  explicit TSuma(int miejsc) : Miejsc(miejsc) {}
  void Dodaj(const TKwoty& k) {
    Netto = R(Netto + k.Netto, Miejsc);
    Podatek = R(Podatek + k.Podatek, Miejsc);
  }
};

}  // namespace

// ------------------------------------------------------------------ switches

bool TDmHLVPozycjeDok::CzyCenyDetBrutto() { return CzyCenySpBrutto(); }

// Picks which of the document's gross-price flags applies to the current line. Sales kinds and
// 18/19 use the sales flag. Kinds 6 and 80 use the sales flag when Opcja1 is 0 and the purchase
// flag otherwise. Kinds 14, 16 and 17 use the sales flag only when the current line's PoziomCen is
// 1 to 4. Every other kind uses the purchase flag. 14 is the default passed when the kind cannot
// be read.
bool TDmHLVPozycjeDok::CzyCenyDokumentuBrutto() {
  int32_t Typ = GetTypDokumentu(true, 14);
  if (Jeden(Typ, TypySprzedazy) || Typ == 18 || Typ == 19) return CzyCenySpBrutto();
  if (Typ == 6 || Typ == 80) return GetOpcja1Dokumentu() == 0 ? CzyCenySpBrutto() : CzyCenyZakBrutto();
  if (Typ == 14 || Typ == 16 || Typ == 17) {
    int8_t Poziom = GetPoziomCen();
    return Poziom >= 1 && Poziom <= 4 ? CzyCenySpBrutto() : CzyCenyZakBrutto();
  }
  return CzyCenyZakBrutto();
}

// Only the stocktake kinds and 18/19 let Opcja4 choose. Every other kind takes the document-price
// VAT from the value.
bool TDmHLVPozycjeDok::CzyVatOdWartosci() {
  int32_t Typ = GetTypDokumentu(true, 14);
  if (Jeden(Typ, TypyRemanentu) || Typ == 18 || Typ == 19) return GetOpcja4Dokumentu() != 0;
  return true;
}

// On the retail side purchase kinds also follow Opcja3. Kinds 6 and 80 take VAT from the value
// when Opcja1 is 0 or Opcja3 is set.
bool TDmHLVPozycjeDok::CzyVatDetOdWartosci() {
  int32_t Typ = GetTypDokumentu(true, 14);
  if (Jeden(Typ, TypyRemanentu) || Typ == 18 || Typ == 19) return GetOpcja4Dokumentu() != 0;
  if (Jeden(Typ, TypyZakupu)) return GetOpcja3Dokumentu() != 0;
  if (Typ == 6 || Typ == 80) return GetOpcja1Dokumentu() == 0 || GetOpcja3Dokumentu() != 0;
  return true;
}

// Kinds 18 and 19 never take warehouse VAT from the value, so their warehouse amounts go through
// the per-unit path in ObliczNettoIPodatekWgTrybu.
bool TDmHLVPozycjeDok::CzyVatMagOdWartosci() {
  int32_t Typ = GetTypDokumentu(true, 14);
  if (Jeden(Typ, TypyRemanentu)) return GetOpcja4Dokumentu() != 0;
  if (Typ == 18 || Typ == 19) return false;
  return true;
}

// For kinds 2 and 4, Param2 minus 10000 is the rate, capped at 9900. Param2 12300 gives 2300,
// Param2 25000 gives 9900, and below 10000 there is no forced rate. For kinds 33, 34 and 40,
// Opcja1 of 2 to 4 forces rate 0. When false, stawka is left untouched.
bool TDmHLVPozycjeDok::PobierzWymuszonaStawke(short& stawka) {
  int32_t Typ = GetTypDokumentu(true, 14);
  if (Typ == 2 || Typ == 4) {
    int32_t d = GetParam2Dokumentu() - 10000;
    if (d < 0) return false;
    stawka = static_cast<short>(std::min<int32_t>(d, 9900));
    return true;
  }
  if (Typ == 33 || Typ == 34 || Typ == 40) {
    int32_t Opcja1 = GetOpcja1Dokumentu();
    if (Opcja1 < 2 || Opcja1 > 4) return false;
    stawka = 0;
    return true;
  }
  return false;
}

// ------------------------------------------------------------------ valuation

void TDmHLVPozycjeDok::ObliczNettoIPodatek(long double& netto, long double& podatek, int8_t rodzaj) {
  // Builds tryb from the switches of the column rodzaj belongs to. The warehouse column never sets
  // the gross bit. For example, a sales kind with gross sales prices valued as rodzaj 0 gets tryb
  // 3.
  int8_t Tryb;
  if (RodzajDokumentu(rodzaj))
    Tryb = (CzyVatOdWartosci() ? 2 : 0) + (CzyCenyDokumentuBrutto() ? 1 : 0);
  else if (RodzajMagazynowy(rodzaj))
    Tryb = CzyVatMagOdWartosci() ? 2 : 0;
  else
    Tryb = (CzyVatDetOdWartosci() ? 2 : 0) + (CzyCenyDetBrutto() ? 1 : 0);
  ObliczNettoIPodatekWgTrybu(netto, podatek, Tryb, rodzaj);
}

void TDmHLVPozycjeDok::ObliczNettoIPodatekWgTrybu(long double& netto, long double& podatek, int8_t tryb,
                                                  int8_t rodzaj) {
  // Cleared first, so an out-of-range rodzaj and the early returns below leave 0 and 0.
  netto = podatek = 0;
  if (rodzaj < 0 || rodzaj > 8) return;
  const bool Upgrade117 = Wykazy->CzyUpgrade117();
  const int8_t Metoda = GetMetoda();
  const bool Remanent = GetTypDokumentu(true, 14) == 16;
  // p is the number of places for rounding. It is 2 normally, and 6 under upgrade 117 for
  // warehouse kinds and for document-price kinds of stocktake 16 whose line has Metoda 7 and
  // PoziomCen 6. ObliczWartosciPozycji is told only whether p is 2.
  int p = 2;
  if (Upgrade117 && (RodzajMagazynowy(rodzaj) ||
                     (RodzajDokumentu(rodzaj) && Metoda == 7 && GetPoziomCen() == 6 && Remanent)))
    p = 6;

  // Under upgrade 117 the net-quantity warehouse value is taken from the stored Netto and Podatek
  // columns when both exist and are not null, rounded to 4 places, with no recomputation.
  if (Upgrade117 && rodzaj == 2) {
    TMField* N = PoleNetto();
    TMField* V = N ? PolePodatek() : nullptr;
    if (N && V && !N->GetIsNull() && !V->GetIsNull()) {
      netto = R(N->GetAsExtended(), 4);
      podatek = R(V->GetAsExtended(), 4);
      return;
    }
  }

  // The line's rate, replaced by a forced one only for document-price kinds.
  // PobierzWymuszonaStawke leaves it alone when no rate is forced.
  short Stawka = GetStawka();
  if (RodzajDokumentu(rodzaj)) PobierzWymuszonaStawke(Stawka);
  const long double IloscPlus = GetIloscPlus(), IloscMinus = GetIloscMinus();
  // With IloscPlus 10 and IloscMinus 4, kinds 0 to 2 use 6, kinds 3 to 5 use 10 and kinds 6 to 8
  // use 4.
  long double Q = rodzaj <= 2 ? IloscPlus - IloscMinus : (rodzaj <= 5 ? IloscPlus : IloscMinus);
  long double C;
  // The warehouse column normally uses CenaMag. Incoming warehouse valuation in stocktake 16 with
  // Metoda 7 under upgrade 117 uses CenaPrzedRab instead.
  switch (rodzaj % 3) {
    case 0: C = GetCenaPoRab(); break;
    case 1: C = GetCenaDet(); break;
    default:
      C = rodzaj == 5 && Upgrade117 && Metoda == 7 && Remanent ? GetCenaPrzedRab() : GetCenaMag();
      break;
  }

  const bool Brutto = (tryb & 1) != 0;
  // Without bit 2, VAT is per unit, and the whole valuation is left to ObliczWartosciPozycji with
  // the gross flag.
  if ((tryb & 2) == 0) {
    ObliczWartosciPozycji(&netto, &podatek, Stawka, Q, C, Brutto, p == 2);
    return;
  }

  // G grosses up a net amount by the rate when prices are gross, otherwise it only rounds. Zakoncz
  // splits a value W. For gross prices the VAT is taken out of W and net is the rest, so the two
  // add back to W exactly. For net prices W is the net and VAT is added on top.
  auto G = [&](long double x) { return Brutto ? R(NettoNaBrutto(Stawka, x), p) : R(x, p); };
  auto Zakoncz = [&](long double W) {
    if (Brutto) {
      podatek = R(VatOdBrutto(Stawka, W), p);
      netto = W - podatek;
    } else {
      netto = W;
      podatek = R(VatOdNetto(Stawka, W), p);
    }
  };

  // Methods 2, 4 and 5 value the line from its stored Wartosc, not from price times quantity. When
  // only this side has a quantity, it takes the whole value.
  if (RodzajDokumentu(rodzaj) && (Metoda == 2 || Metoda == 4 || Metoda == 5)) {
    long double W = G(GetWartosc());
    // A value shared between incoming and outgoing quantities; with no
    // total to share by (the two cancel out) no share is taken.
    if (rodzaj == 3 || rodzaj == 6) {
      long double Moja = rodzaj == 3 ? IloscPlus : IloscMinus;
      long double Druga = rodzaj == 3 ? IloscMinus : IloscPlus;
      if (Moja == 0) return;
      if (Druga != 0) W = R(Iloraz(IloscPlus + IloscMinus, W * Moja), p);
    }
    Zakoncz(W);
    return;
  }
  // Under Metoda 9 the sign of Wartosc picks the side. Zero or more belongs to incoming and net,
  // nothing to outgoing. A negative value belongs to outgoing and net, valued as its size. Wartosc
  // -50 gives 50 for rodzaj 6, -50 for rodzaj 0 and 0 for rodzaj 3.
  if (RodzajDokumentu(rodzaj) && Metoda == 9) {
    long double V = GetWartosc();
    if (V >= 0) {
      if (rodzaj == 6) return;
      Zakoncz(G(V));
    } else {
      if (rodzaj == 3) return;
      Zakoncz(G(-V));
      if (rodzaj == 0) {
        netto = -netto;
        podatek = -podatek;
      }
    }
    return;
  }
  // Metoda 8 treats Wartosc as a value per pack. Q 30 with 12 per pack gives 2.5 packs, so a value
  // of 10 becomes 25.
  if (RodzajDokumentu(rodzaj) && Metoda == 8 && GetWartosc() > 0 && GetIleWZgrzewce() > 0) {
    long double Paczki = R(Q / GetIleWZgrzewce(), 3);
    Zakoncz(R(G(GetWartosc()) * Paczki, p));
    return;
  }
  // The default is price times quantity. With parameter 318 off, a warehouse price of 1.23456 for
  // quantity 10 gives 12.35 at 2 places, where the rounded price would give 12.30.
  long double P;
  if (Brutto)
    P = R(NettoNaBrutto(Stawka, C), p);
  else
    P = RodzajMagazynowy(rodzaj) && !ZaokraglacCenyMag ? C : R(C, p);
  Zakoncz(R(P * Q, p));
}

// ------------------------------------------------------------------ filling a line

void TDmHLVPozycjeDok::UstawIlosci(long double ileWZgrzewce, long double iloscPlus, long double iloscMinus,
                                   int8_t metoda) {
  // A negative pack size is stored as 0. Metoda records the filling method, which the valuation
  // branches on: 0 price, 1 after discount, 3 before discount, 4 value, 6 both prices.
  UstawIloscWPolu(Pole("IleWZgrzewce"), ileWZgrzewce < 0 ? 0 : ileWZgrzewce);
  UstawIloscWPolu(Pole("IloscPlus"), iloscPlus);
  UstawIloscWPolu(Pole("IloscMinus"), iloscMinus);
  Pole("Metoda")->SetAsInteger(metoda);
}

void TDmHLVPozycjeDok::UstawCeneDomyslna(int8_t poziomCen, long double cena) {
  Pole("PoziomCen")->SetAsInteger(poziomCen);
  UstawCeneWPolu(Pole("CenaDomyslna"), cena);
}

// GetIlosc reads the quantities UstawIlosci has just written, so the value follows the new
// quantity.
void TDmHLVPozycjeDok::UstawPozycjeCena(long double cena, long double iloscPlus, long double iloscMinus) {
  UstawIlosci(0, iloscPlus, iloscMinus, 0);
  UstawCeneWPolu(Pole("CenaPrzedRab"), cena);
  UstawLiczbeWPolu(Pole("RabatProc"), 0);
  UstawCeneWPolu(Pole("CenaPoRab"), cena);
  UstawWartoscWPolu(Pole("Wartosc"), Iloczyn(cena, GetIlosc()));
}

// The price before discount is worked back from the price after discount through
// THLVRabatKontrahenta and rounded to 4 places. RabatProc stores the discount as that object
// returns it.
void TDmHLVPozycjeDok::UstawPozycjeCenaPoRabacie(long double cenaPoRab, long double iloscPlus, long double rabat,
                                                 long double iloscMinus) {
  THLVRabatKontrahenta Rabat;
  Rabat.SetWartosc(rabat);
  UstawIlosci(0, iloscPlus, iloscMinus, 1);
  UstawLiczbeWPolu(Pole("RabatProc"), Rabat.GetWartosc());
  UstawCeneWPolu(Pole("CenaPoRab"), cenaPoRab);
  UstawWartoscWPolu(Pole("Wartosc"), Iloczyn(cenaPoRab, GetIlosc()));
  UstawCeneWPolu(Pole("CenaPrzedRab"), R(Rabat.CenaPrzedRabatem(cenaPoRab), 4));
}

// The price after discount is rounded to 4 places before it is stored. The value is then computed
// from the stored field, not from the unrounded price.
void TDmHLVPozycjeDok::UstawPozycjeCenaPrzedRabatem(long double cenaPrzedRab, long double iloscPlus,
                                                    long double rabat, long double ileWZgrzewce,
                                                    long double iloscMinus) {
  THLVRabatKontrahenta Rabat;
  Rabat.SetWartosc(rabat);
  UstawIlosci(ileWZgrzewce, iloscPlus, iloscMinus, 3);
  UstawCeneWPolu(Pole("CenaPrzedRab"), cenaPrzedRab);
  UstawLiczbeWPolu(Pole("RabatProc"), Rabat.GetWartosc());
  UstawCeneWPolu(Pole("CenaPoRab"), R(Rabat.CenaPoRabacie(cenaPrzedRab), 4));
  UstawWartoscWPolu(Pole("Wartosc"), Iloczyn(GetCenaPoRab(), GetIlosc()));
}

// The value is taken as given. The Metoda 4 branch of the valuation then reads Wartosc instead of
// price times quantity.
void TDmHLVPozycjeDok::UstawPozycjeWartosc(long double cena, long double wartosc, long double iloscPlus,
                                           long double ileWZgrzewce, long double iloscMinus) {
  UstawIlosci(ileWZgrzewce, iloscPlus, iloscMinus, 4);
  UstawCeneWPolu(Pole("CenaPrzedRab"), cena);
  UstawLiczbeWPolu(Pole("RabatProc"), 0);
  UstawCeneWPolu(Pole("CenaPoRab"), R(cena, 4));
  UstawWartoscWPolu(Pole("Wartosc"), wartosc);
}

// Both prices are given independently, and RabatProc is 0 even when they differ.
void TDmHLVPozycjeDok::UstawPozycjeCeny(long double cenaPrzedRab, long double iloscPlus, long double iloscMinus,
                                        long double cenaPoRab) {
  UstawIlosci(0, iloscPlus, iloscMinus, 6);
  UstawCeneWPolu(Pole("CenaPrzedRab"), cenaPrzedRab);
  UstawLiczbeWPolu(Pole("RabatProc"), 0);
  UstawCeneWPolu(Pole("CenaPoRab"), cenaPoRab);
  UstawWartoscWPolu(Pole("Wartosc"), Iloczyn(GetCenaPoRab(), GetIlosc()));
}

void TDmHLVPozycjeDok::UstawPozycjeCenyPlus(long double cenaPrzedRab, long double iloscPlus, long double cenaPoRab) {
  UstawPozycjeCeny(cenaPrzedRab, iloscPlus, 0, cenaPoRab);
}

// The warehouse price is copied only for magId 0 or more. With cenaSprzedPromocji, the retail
// price from GetStareCeny replaces the current one when it is set.
void TDmHLVPozycjeDok::UstawDaneTowaru(TDmHLVTowar* towar, int magId, bool cenaSprzedPromocji) {
  SetTypTowaru(static_cast<int8_t>(towar->GetTypTowaru()));
  SetStawka(towar->GetStawka());
  SetCenaDet(towar->GetCenaDet());
  if (magId >= 0) SetCenaMag(towar->GetCenaMag(magId));
  if (cenaSprzedPromocji) {
    THLVTowStareCeny* Stare = towar->GetStareCeny();
    if (Stare && Stare->CzyUstawione()) SetCenaDet(Stare->CenaDet);
  }
}

// ------------------------------------------------------------------ recomputation

void TDmHLVPozycjeDok::PrzeliczDokument(bool tylkoMag, TFmHLVProgress* okno, int odPozycji) {
  if (!Dokument) return;
  TDmHLVDokument* D = Dokument;
  const int Typ = D->GetTypDok();
  const bool Upgrade117 = Wykazy->CzyUpgrade117();
  // Purchase kinds 2, 3, 4, 26, 27 and 50 with the Opcja2 flag keep the document VAT summed from
  // the lines. Their retail VAT still follows parameter 337.
  const bool PrzeliczacVat = Wykazy->ParametrKonfiguracji(ParPrzeliczacVatWStawkach, true)->GetAsInteger() != 0;
  const bool PrzeliczacVatDok = PrzeliczacVat && !(Jeden(Typ, {2, 3, 4, 26, 27, 50}) && D->GetOpcja2Flaga());
  // Read again before any line is valued, so every line of this pass uses the current parameter.
  ZaokraglacCenyMag = Wykazy->ParametrKonfiguracji(ParZaokraglacCenyMag, true)->GetAsInteger() != 0;
  const bool CenySpBrutto = D->GetCenySpBrutto(), CenyZakBrutto = D->GetCenyZakBrutto();
  const bool Remanent = Typ == 16 || Typ == 17;
  const bool Przesuniecie = Typ == 25 || Typ == 78 || Typ == 88;
  const bool RozliczeniePrasy = Typ == 82;
  const bool ObrotOpakowan = Typ == 1 || Typ == 30;
  const bool ZmianaStawekWartosc = Typ == 100 && D->GetOpcja2Flaga();
  const int8_t PoziomCenDok = D->GetPoziomCen();
  // Document sums use 6 places only for a stocktake at PoziomCen 6 under upgrade 117. Warehouse
  // sums use 6 places whenever upgrade 117 is on, and retail sums always use 2.
  const bool DwaMiejsca = !(Upgrade117 && Remanent && PoziomCenDok == 6);
  const bool DwaMiejscaMag = !Upgrade117;
  const int MDok = DwaMiejsca ? 2 : 6, MMag = DwaMiejscaMag ? 2 : 6;

  // The same choices as the per-line switches, made once from the header. For kinds 14, 16 and 17
  // the header's PoziomCen decides, where CzyCenyDokumentuBrutto reads the line's.
  bool Sprzedazowy, ZakupOdWartosci, SprzedazOdWartosci;
  const bool Opcja4 = D->GetOpcja4Flaga();
  if (Jeden(Typ, TypySprzedazy)) {
    Sprzedazowy = ZakupOdWartosci = SprzedazOdWartosci = true;
  } else if (Typ == 18 || Typ == 19) {
    Sprzedazowy = true;
    ZakupOdWartosci = false;
    SprzedazOdWartosci = Typ == 18 && Opcja4;
  } else if (Typ == 14 || Typ == 16 || Typ == 17) {
    Sprzedazowy = PoziomCenDok >= 1 && PoziomCenDok <= 4;
    ZakupOdWartosci = SprzedazOdWartosci = Opcja4;
  } else if (Typ == 100) {
    Sprzedazowy = false;
    ZakupOdWartosci = SprzedazOdWartosci = Opcja4;
  } else if (Jeden(Typ, TypyZakupu)) {
    Sprzedazowy = false;
    ZakupOdWartosci = true;
    SprzedazOdWartosci = D->GetOpcja3FlagaWyceny();
  } else if (Typ == 6 || Typ == 80) {
    Sprzedazowy = !D->GetWCenachZakupu();
    ZakupOdWartosci = true;
    SprzedazOdWartosci = Sprzedazowy || D->GetOpcja3FlagaWyceny();
  } else {
    Sprzedazowy = false;
    ZakupOdWartosci = SprzedazOdWartosci = true;
  }
  // For example, purchase kind 1 with gross purchase prices gets TrybDok 3. TrybMag never has the
  // gross bit.
  const int8_t TrybDok = Sprzedazowy ? (SprzedazOdWartosci ? 2 : 0) + (CenySpBrutto ? 1 : 0)
                                     : (ZakupOdWartosci ? 2 : 0) + (CenyZakBrutto ? 1 : 0);
  const int8_t TrybDet = (SprzedazOdWartosci ? 2 : 0) + (CenySpBrutto ? 1 : 0);
  const int8_t TrybMag = ZakupOdWartosci ? 2 : 0;

  if (okno) UstawProgress(okno, 0);
  // Uslugi collects services only and lives until the header is written. A full recomputation
  // (odPozycji below 1) clears the breakdown kept for recomputation. Otherwise lines are added
  // onto the current breakdown.
  auto Uslugi = TDmHLVWDBase::Utworz<TDmHLVRozbicieDok>(Wykazy);
  TDmHLVRozbicieDok* Rozbicie = odPozycji < 1 ? D->GetRozbicieDoPrzeliczenia() : D->GetRozbicie();
  if (odPozycji < 1) Rozbicie->Wyczysc();

  TSuma SumaMag(MMag), SumaMagUslugi(MMag), SumaDokPlus(MDok), SumaDokMinus(MDok), SumaDetPlus(2),
      SumaDetMinus(2), SumaMagPlus(MMag), SumaMagMinus(MMag);
  const int Ile = GetIloscPozycji();
  int Ostatni = -1;
  // A net value of -12.50 puts 12.50 and the negated VAT into Minus and leaves Plus at 0.
  auto Wycen = [&](TKwoty& k, int8_t tryb, int8_t rodzaj) { ObliczNettoIPodatekWgTrybu(k.Netto, k.Podatek, tryb, rodzaj); };
  // A stocktake difference: a shortage goes to Minus as a positive pair.
  auto Roznica = [&](TKwoty& plus, TKwoty& minus, int8_t tryb, int8_t rodzaj) {
    TKwoty k;
    Wycen(k, tryb, rodzaj);
    if (k.Netto < 0) {
      k.Neguj();
      minus = k;
    } else {
      plus = k;
    }
  };
  // The abort check and the progress update happen only when the whole percent changes.
  for (int i = odPozycji; i < Ile || (i == odPozycji && i < 0); ++i) {
    if (okno) {
      int Procent = Ile > 0 ? i * 100 / Ile : 0;
      if (Procent != Ostatni) {
        if (CzyPrzerwac(okno)) Abort();
        UstawProgress(okno, Procent);
        Ostatni = Procent;
      }
    }
    PrzejdzDoPozycji(i);
    // In kind 100 a line of TypPoz 4 counts negatively in the main amounts, but not in the Plus
    // and Minus pairs.
    const bool Ujemna = Typ == 100 && GetTypPoz() == 4;
    TKwoty Dok, Det, Mag, DokPlus, DokMinus, DetPlus, DetMinus, MagPlus, MagMinus;
    // In a stocktake the main amounts come from the incoming quantity (kinds 3 to 5). The
    // differences come from the net quantity, split into Plus and Minus.
    if (Remanent) {
      if (!tylkoMag) {
        Wycen(Dok, TrybDok, 3);
        Wycen(Det, TrybDet, 4);
        Roznica(DokPlus, DokMinus, TrybDok, 0);
        Roznica(DetPlus, DetMinus, TrybDet, 1);
      }
      Wycen(Mag, TrybMag, 5);
      Roznica(MagPlus, MagMinus, TrybMag, 2);
    } else {
      if (!tylkoMag) {
        Wycen(Dok, TrybDok, 0);
        Wycen(Det, TrybDet, 1);
        // Packaging turnover keeps incoming and outgoing document values apart. Press settlement
        // takes incoming document, retail and warehouse values. A transfer counts a
        // positive-quantity line wholly in Plus.
        if (ObrotOpakowan) {
          Wycen(DokPlus, TrybDok, 3);
          Wycen(DokMinus, TrybDok, 6);
        } else if (RozliczeniePrasy) {
          Wycen(DokPlus, TrybDok, 3);
          Wycen(DetPlus, TrybDet, 4);
        } else if (Przesuniecie && GetIlosc() > 0) {
          DokPlus = Dok;
          DetPlus = Det;
        }
      }
      Wycen(Mag, TrybMag, 2);
      if (RozliczeniePrasy) Wycen(MagPlus, TrybMag, 5);
    }
    // Kind 100 with the Opcja2 flag rewrites the Wartosc of a Metoda 1 line with its recomputed
    // document net.
    if (!tylkoMag && ZmianaStawekWartosc && GetMetoda() == 1) UstawWartoscWPolu(Pole("Wartosc"), Dok.Netto);
    if (Ujemna) {
      Dok.Neguj();
      Det.Neguj();
      Mag.Neguj();
    }
    const bool Usluga = GetTypTowaru() == 2;
    if (!tylkoMag) {
      const short Stawka = GetStawka();
      short Wymuszona = 0;
      // With a forced rate, the document amounts go under that rate and the retail amounts under
      // the line's own rate.
      if (PobierzWymuszonaStawke(Wymuszona)) {
        Rozbicie->DodajKwoty(Wymuszona, DwaMiejsca, Dok.Netto, Dok.Podatek, 0, 0);
        Rozbicie->DodajKwoty(Stawka, DwaMiejsca, 0, 0, Det.Netto, Det.Podatek);
      } else {
        Rozbicie->DodajKwoty(Stawka, DwaMiejsca, Dok.Netto, Dok.Podatek, Det.Netto, Det.Podatek);
      }
      if (Usluga) Uslugi->DodajKwoty(Stawka, DwaMiejsca, Dok.Netto, Dok.Podatek, Det.Netto, Det.Podatek);
      // Only these kinds fill the Plus and Minus sums, and only these kinds write them into the
      // Kwota fields.
      if (Remanent || ObrotOpakowan || Przesuniecie || RozliczeniePrasy) {
        SumaDokPlus.Dodaj(DokPlus);
        SumaDokMinus.Dodaj(DokMinus);
        SumaDetPlus.Dodaj(DetPlus);
        SumaDetMinus.Dodaj(DetMinus);
      }
    }
    SumaMag.Dodaj(Mag);
    if (Usluga) SumaMagUslugi.Dodaj(Mag);
    if (Remanent || RozliczeniePrasy) {
      SumaMagPlus.Dodaj(MagPlus);
      SumaMagMinus.Dodaj(MagMinus);
    }
  }
  if (okno) UstawProgress(okno, 100);

  if (!tylkoMag) {
    // VAT per rate: from the rate's summed net, or from its gross total.
    auto Przelicz = [&](TDmHLVRozbicieDok* Rb, TSuma& Sumy, TSuma& SumyDet) {
      for (int i = 0; i < Rb->GetIloscStawek(); ++i) {
        const short s = Rb->GetStawka(i);
        long double N = R(Rb->GetNetto(i), MDok), V = R(Rb->GetPodatek(i), MDok);
        long double ND = R(Rb->GetNettoDet(i), 2), VD = R(Rb->GetPodatekDet(i), 2);
        if (PrzeliczacVatDok && TrybDok == 2) {
          V = R(VatOdNetto(s, N), MDok);
        } else if (PrzeliczacVatDok && TrybDok == 3) {
          long double Nowy = R(VatOdBrutto(s, N + V), MDok);
          N = N + V - Nowy;
          V = Nowy;
        }
        if (PrzeliczacVat && TrybDet == 2) {
          VD = R(VatOdNetto(s, ND), 2);
        } else if (PrzeliczacVat && TrybDet == 3) {
          long double Nowy = R(VatOdBrutto(s, ND + VD), 2);
          ND = ND + VD - Nowy;
          VD = Nowy;
        }
        Rb->SetNetto(i, N);
        Rb->SetPodatek(i, V);
        Rb->SetNettoDet(i, ND);
        Rb->SetPodatekDet(i, VD);
        Sumy.Dodaj(TKwoty{N, V});
        SumyDet.Dodaj(TKwoty{ND, VD});
      }
    };
    TSuma Razem(MDok), RazemDet(2), RazemUslugi(MDok), RazemDetUslugi(2);
    Przelicz(Rozbicie, Razem, RazemDet);
    Przelicz(Uslugi.get(), RazemUslugi, RazemDetUslugi);
    Uslugi.reset();

    // When appending from a later line, the services and Kwota amounts are added to the stored
    // ones. Netto and Podatek come straight from the breakdown, which was not cleared and already
    // holds the earlier lines.
    const bool Dopisz = odPozycji >= 1;
    D->SetNetto(Razem.Netto);
    D->SetPodatek(Razem.Podatek);
    D->SetNettoDet(RazemDet.Netto);
    D->SetPodatekDet(RazemDet.Podatek);
    D->SetNettoUslugi((Dopisz ? D->GetNettoUslugi() : 0) + RazemUslugi.Netto);
    D->SetPodatekUslugi((Dopisz ? D->GetPodatekUslugi() : 0) + RazemUslugi.Podatek);
    D->SetNettoDetUslugi((Dopisz ? D->GetNettoDetUslugi() : 0) + RazemDetUslugi.Netto);
    D->SetPodatekDetUslugi((Dopisz ? D->GetPodatekDetUslugi() : 0) + RazemDetUslugi.Podatek);
    auto Kwota = [&](long double (TDmHLVDokument::*Get)(), void (TDmHLVDokument::*Set)(long double),
                     long double x) { (D->*Set)((Dopisz ? (D->*Get)() : 0) + x); };
    using K = TDmHLVDokument;
    if (Remanent) {
      Kwota(&K::GetKwota1, &K::SetKwota1, SumaDokPlus.Netto - SumaDokMinus.Netto);
      Kwota(&K::GetKwota2, &K::SetKwota2, SumaDokPlus.Podatek - SumaDokMinus.Podatek);
      Kwota(&K::GetKwota3, &K::SetKwota3, SumaDetPlus.Netto - SumaDetMinus.Netto);
      Kwota(&K::GetKwota4, &K::SetKwota4, SumaDetPlus.Podatek - SumaDetMinus.Podatek);
      Kwota(&K::GetKwota7, &K::SetKwota7, SumaDokPlus.Netto);
      Kwota(&K::GetKwota8, &K::SetKwota8, SumaDokPlus.Podatek);
      Kwota(&K::GetKwota9, &K::SetKwota9, SumaDetPlus.Netto);
      Kwota(&K::GetKwota10, &K::SetKwota10, SumaDetPlus.Podatek);
    } else if (ObrotOpakowan) {
      Kwota(&K::GetKwota1, &K::SetKwota1, SumaDokPlus.Netto);
      Kwota(&K::GetKwota2, &K::SetKwota2, SumaDokPlus.Podatek);
      Kwota(&K::GetKwota3, &K::SetKwota3, SumaDokMinus.Netto);
      Kwota(&K::GetKwota4, &K::SetKwota4, SumaDokMinus.Podatek);
    } else if (Przesuniecie || RozliczeniePrasy) {
      Kwota(&K::GetKwota1, &K::SetKwota1, SumaDokPlus.Netto);
      Kwota(&K::GetKwota2, &K::SetKwota2, SumaDokPlus.Podatek);
      Kwota(&K::GetKwota3, &K::SetKwota3, SumaDetPlus.Netto);
      Kwota(&K::GetKwota4, &K::SetKwota4, SumaDetPlus.Podatek);
    }
  }
  // Frees the services breakdown when tylkoMag skipped the branch above; after that branch it
  // holds nothing.
  Uslugi.reset();

  const bool Dopisz = odPozycji >= 1;
  auto Mag = [&](long double (TDmHLVDokument::*Get)(), void (TDmHLVDokument::*Set)(long double), long double x) {
    (D->*Set)((Dopisz ? (D->*Get)() : 0) + x);
  };
  using K = TDmHLVDokument;
  // The warehouse amounts are written even with tylkoMag.
  Mag(&K::GetNettoMag, &K::SetNettoMag, SumaMag.Netto);
  Mag(&K::GetPodatekMag, &K::SetPodatekMag, SumaMag.Podatek);
  Mag(&K::GetNettoMagUslugi, &K::SetNettoMagUslugi, SumaMagUslugi.Netto);
  Mag(&K::GetPodatekMagUslugi, &K::SetPodatekMagUslugi, SumaMagUslugi.Podatek);
  if (Remanent || RozliczeniePrasy) {
    Mag(&K::GetKwota5, &K::SetKwota5, SumaMagPlus.Netto - SumaMagMinus.Netto);
    Mag(&K::GetKwota6, &K::SetKwota6, SumaMagPlus.Podatek - SumaMagMinus.Podatek);
  }
  if (Remanent) {
    Mag(&K::GetKwota11, &K::SetKwota11, SumaMagPlus.Netto);
    Mag(&K::GetKwota12, &K::SetKwota12, SumaMagPlus.Podatek);
  }
  // For a stocktake at PoziomCen 6 under upgrade 117, the document's Kwota1, 2, 7 and 8 copy the
  // warehouse Kwota5, 6, 11 and 12. This has to run after those are written.
  if (!tylkoMag && Remanent && Upgrade117 && PoziomCenDok == 6) {
    D->SetKwota1(D->GetKwota5());
    D->SetKwota2(D->GetKwota6());
    D->SetKwota7(D->GetKwota11());
    D->SetKwota8(D->GetKwota12());
  }
}
