/*
 * Decides which product fields are replicated or shared between articles, and copies shared fields
 * from a pattern product. Per-field replication modes and sharing switches come from the
 * CfgReplTow and CfgArtPola parameters, falling back on the RodzajePol tables, and are turned into
 * bit sets indexed by field. KopiujPolaWspolneArtykulu takes the selected fields, the pattern and
 * the two lock sets, and copies only what is selected and, on a stored product, open. It reports
 * the changes through three flags. Card-creation checks combine a user right with shop blocks
 * decoded from a string, and the product caches its special shop blocks.
 */
#include "backoffice/dictionaries/products/Dhlvtowrp.h"

#include <functional>
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/contractors/Uhlvkopc.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/framework/Dhlvwdkt.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvpoce.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/data/PoleLub.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int PrawoZakladaniaTowarow = 12;
constexpr int PrawoZakladaniaPrasy = 78;

std::string Opis(const THLVRodzajPola* rodzaje, int ile, int indeks, bool klucz) {
  if (indeks < 0 || indeks >= ile || !*rodzaje[indeks].Nazwa) return klucz ? "" : "???";
  return klucz ? rodzaje[indeks].Nazwa : rodzaje[indeks].Tytul;
}

TMCfgParam* Parametr(TMConfig* cfg, const std::string& klucz) {
  // A missing configuration or empty key gives no parameter, without a lookup.
  return cfg && !klucz.empty() ? cfg->FindParam(klucz) : nullptr;
}

}  // namespace

std::string NazwaSkladowania(int rodzaj) {
  switch (rodzaj) {
    case 0: return "palety";
    case 1: return "mix";
    case 2: return "warstwy";
    default: return "";
  }
}

std::string OpisPolaReplikacjiTowaru(int indeks, bool klucz) {
  return Opis(RodzajePolTowaru, IlePolReplikacjiTowaru, indeks, klucz);
}

int TrybPolaReplikacjiTowaru(int indeks, TDmHLVWDWykazy* wykazy, bool domyslny) {
  // Returns 0, 1 or 2. An out-of-range index or a missing parameter gives 0; domyslny, or a
  // configured value outside 0..2, gives the table default. For example, " 2 " gives 2 after
  // trimming, while "x" reads as -1 and gives the default.
  if (indeks < 0 || indeks >= IlePolReplikacjiTowaru) return 0;
  const int Domyslny = RodzajePolTowaru[indeks].Domyslna;
  if (domyslny) return Domyslny;
  TMCfgParam* P = Parametr(wykazy->CfgReplTow, OpisPolaReplikacjiTowaru(indeks, true));
  if (!P) return 0;
  const int X = StrToIntDef(Trim(P->Value()), -1);
  return X >= 0 && X <= 2 ? X : Domyslny;
}

void WczytajPolaReplikacjiTowaru(TDmHLVWDWykazy* wykazy, THLVPolaTowaru& blokowaneZmiana,
                                 THLVPolaTowaru& blokowaneCentralne) {
  blokowaneZmiana.reset();
  blokowaneCentralne.reset();
  // Mode 1 locks a field on products with the change block, mode 2 on products with a CKU, and
  // mode 0 on neither. Both sets start empty.
  for (int I = 0; I < IlePolReplikacjiTowaru; ++I) {
    const int Tryb = TrybPolaReplikacjiTowaru(I, wykazy, false);
    if (Tryb == 1) blokowaneZmiana.set(I);
    if (Tryb == 2) blokowaneCentralne.set(I);
  }
}

std::string OpisPolaWspolnegoArtykulu(int indeks, bool klucz) {
  return Opis(RodzajePolArtykulu, IlePolWspolnychArtykulu, indeks, klucz);
}

bool CzyPoleWspolneArtykulu(int indeks, TDmHLVWDWykazy* wykazy, bool domyslny) {
  const std::string Klucz = OpisPolaWspolnegoArtykulu(indeks, true);
  // Unnamed fields are never shared, even with domyslny; named fields are shared by default.
  // Otherwise only a configured nonzero number counts, and a missing or non-numeric value reads as
  // not shared.
  if (Klucz.empty()) return false;
  if (domyslny) return true;
  TMCfgParam* P = Parametr(wykazy->CfgArtPola, Klucz);
  return P && StrToIntDef(Trim(P->Value()), 0) != 0;
}

THLVPolaTowaru WczytajPolaWspolneArtykulu(TDmHLVWDWykazy* wykazy) {
  THLVPolaTowaru Pola;
  for (int I = 0; I < IlePolWspolnychArtykulu; ++I)
    if (CzyPoleWspolneArtykulu(I, wykazy, false)) Pola.set(I);
  return Pola;
}

bool CzyMoznaZakladacKartotekiTowarow(TDmHLVWDWykazy* wykazy, const std::string& blokady) {
  bool Towary = false, Prasa = false;
  DekodujBlokadyWSklepie(Towary, Prasa, blokady);
  // DekodujBlokadyWSklepie fills flags that start false; creation needs both the right and no
  // matching block.
  return wykazy->BazaDanych->GetUprawnienia().test(PrawoZakladaniaTowarow) && !Towary;
}

bool CzyMoznaZakladacKartotekiPrasy(TDmHLVWDWykazy* wykazy, const std::string& blokady) {
  bool Towary = false, Prasa = false;
  DekodujBlokadyWSklepie(Towary, Prasa, blokady);
  return wykazy->BazaDanych->GetUprawnienia().test(PrawoZakladaniaPrasy) && !Prasa;
}

std::string TDmHLVTowar::GetSpecjalneBlokadyWSklepie() {
  // Loaded once per product, with the flag set before loading. Only a shop in a network reads the
  // central commands; other shops keep an empty string.
  if (!FSpecjalneBlokadyWczytane) {
    FSpecjalneBlokadyWczytane = true;
    FSpecjalneBlokady.clear();
    int Sklep = 0, Sklepow = 0;
    if (Wykazy->CzySklepWSieci(Sklep, Sklepow, false)) {
      THLVPoleceniaCentraliDlaSklepu Polecenia(Wykazy);
      Polecenia.Wczytaj();
      FSpecjalneBlokady = Polecenia.SpecjalneBlokadyWSklepie;
    }
  }
  return FSpecjalneBlokady;
}

namespace {

// Values count as different only if their difference rounds to nonzero at miejsc places. For
// example, 1.23451 and 1.2345 are equal at 4 places.
bool Rozne(long double a, long double b, int miejsc) { return TxfTools(a - b).Round(miejsc) != 0; }

}  // namespace

void TDmHLVTowar::KopiujPolaWspolneArtykulu(const THLVPolaTowaru& pola, TDmHLVTowar* wzor,
                                            const THLVPolaTowaru& blokowaneZmiana,
                                            const THLVPolaTowaru& blokowaneCentralne, bool& zmienionyTowar,
                                            bool& zmienioneStareCeny, bool& zmienionaStaraCenaZak) {
  // All three flags start false, and nothing is copied when Karton holds for either product.
  zmienionyTowar = zmienioneStareCeny = zmienionaStaraCenaZak = false;
  auto Karton = [](TDmHLVTowar* t) { return t->GetTypTowaru() == 0 && t->GetSledzPartii() == 3; };
  if (Karton(wzor) || Karton(this)) return;
  const bool ZBlokadaZmian = GetBlokZmian();
  const bool Centralny = !Trim(GetCKU()).empty();
  // Replication field r is open unless the product has the change block and r is in
  // blokowaneZmiana, or it has a non-blank CKU and r is in blokowaneCentralne.
  auto Otwarte = [&](int r) {
    return (!ZBlokadaZmian || !blokowaneZmiana.test(r)) && !(Centralny && blokowaneCentralne.test(r));
  };
  // Bits 0..4 of pola select the purchase, retail, wholesale, Dod and night prices. Otwarte uses
  // replication numbers, which is a separate numbering.
  auto W = [&](int i) { return pola.test(i); };
  const bool JakasCena = W(0) || W(1) || W(2) || W(3) || W(4);
  // The margins follow the prices they stand between.
  auto MarzaDet = [&] {
    if (W(0) && W(1)) SetMarza(wzor->GetMarza());
  };
  // A margin is copied from a purchase-based pair when CenySpOdCenyZak is set; otherwise the
  // discount or surcharge is copied from a retail-based pair. Both prices of a pair must be
  // selected.
  auto KrokHurt = [&] {
    if (W(0) && W(2) && CenySpOdCenyZak) SetMarzaHurt(wzor->GetMarzaHurt());
    if (W(1) && W(2) && !CenySpOdCenyZak) SetHurtRabat(wzor->GetHurtRabat());
  };
  auto KrokNoc = [&] {
    if (W(0) && W(4) && CenySpOdCenyZak) SetMarzaNoc(wzor->GetMarzaNoc());
    if (W(1) && W(4) && !CenySpOdCenyZak) SetNocNarzut(wzor->GetNocNarzut());
  };

  // A new product takes every selected field without checking locks, and is always marked changed.
  // The rate comes first when any price is selected, and each margin is set just before its price.
  if (CzyNowy()) {
    zmienionyTowar = true;
    if (JakasCena) SetStawka(wzor->GetStawka());
    if (W(0)) SetCenaEw(wzor->GetCenaEw());
    MarzaDet();
    if (W(1)) SetCenaDet(wzor->GetCenaDet());
    KrokHurt();
    if (W(2)) SetCenaHurt(wzor->GetCenaHurt());
    if (W(3)) SetCenaDod(wzor->GetCenaDod());
    KrokNoc();
    if (W(4)) SetCenaNoc(wzor->GetCenaNoc());
    if (W(5)) SetCenaOtwarta(wzor->GetCenaOtwarta());
    if (W(6)) SetIndeks1(wzor->GetIndeks1());
    if (W(7)) SetIndeks2(wzor->GetIndeks2());
    if (W(8)) SetJMId(wzor->GetJMId());
    if (W(9)) SetAsId(wzor->GetAsId());
    if (W(10)) SetKatId(wzor->GetKatId());
    if (W(11)) SetIleWZgrzewce(wzor->GetIleWZgrzewce());
    if (W(12)) SetUbytki(wzor->GetUbytki());
    if (W(13)) SetRabatNaKasach(wzor->GetRabatNaKasach());
    if (W(14)) {
      SetMinRabatZReki(wzor->GetMinRabatZReki());
      SetMaxRabatZReki(wzor->GetMaxRabatZReki());
    }
    if (W(15)) SetIleWCalosci(wzor->GetIleWCalosci());
    if (W(16)) SetOpis1(wzor->GetOpis1());
    if (W(17)) SetOpis2(wzor->GetOpis2());
    if (W(18)) SetOpis3(wzor->GetOpis3());
    if (W(19)) SetOpis4(wzor->GetOpis4());
    if (W(20)) SetTermWazn(wzor->GetTermWazn());
    if (W(21)) SetNrDrukarki(wzor->GetNrDrukarki());
    if (W(22)) {
      SetWaga(wzor->GetWaga());
      SetSzerokosc(wzor->GetSzerokosc());
      SetWysokosc(wzor->GetWysokosc());
      SetGlebokosc(wzor->GetGlebokosc());
      SetSkladowanie(wzor->GetSkladowanie());
      SetIleNaPalecie(wzor->GetIleNaPalecie());
    }
    if (W(23)) SetProducent(wzor->GetProducent());
    if (W(25)) SetNotatki(wzor->GetNotatki());
    if (W(26)) SetUwagiDoDostaw(wzor->GetUwagiDoDostaw());
    if (W(27)) SetZdjecie(wzor->GetZdjecie());
    if (W(28)) SetAkcyzowy(wzor->GetAkcyzowy());
    // Here the pattern's current value is copied, with null read as 0.
    if (W(29)) FPrzeznaczenie->SetAsInteger(AsIntegerOr(wzor->FPrzeznaczenie, 0));
    return;
  }

  // Each copy is made only where the values differ, and marks the product.
  auto Liczba = [&](int nowa, int stara, const std::function<void(int)>& ustaw) {
    if (nowa != stara) ustaw(nowa), zmienionyTowar = true;
  };
  auto Tekst = [&](const std::string& nowy, const std::string& stary, const std::function<void(const std::string&)>& ustaw) {
    if (nowy != stary) ustaw(nowy), zmienionyTowar = true;
  };
  auto Kwota = [&](long double nowa, long double stara, int miejsc, const std::function<void(long double)>& ustaw) {
    if (Rozne(nowa, stara, miejsc)) ustaw(nowa), zmienionyTowar = true;
  };
  const bool BlokCenyZak = GetBlokCenyZak(), BlokCenSp = GetBlokCenSp();

  // The rate is copied only when neither price block is set and replication field 0 is open.
  // TeSameStawki is read afterwards, so it sees a rate that was just copied.
  if (JakasCena && !BlokCenyZak && !BlokCenSp && Otwarte(0))
    Liczba(wzor->GetStawka(), GetStawka(), [&](int x) { SetStawka(static_cast<short>(x)); });
  const bool TeSameStawki = GetStawka() == wzor->GetStawka();
  // A block on one price side is passed over when the rates agree. The pattern's stored old
  // purchase price is preferred. If this product has an old purchase price set, that value is
  // updated and zmienionaStaraCenaZak raised, and CenaEw stays as it is.
  if (!BlokCenyZak && (!BlokCenSp || TeSameStawki) && W(0)) {
    THLVTowStaraCenaZak* Zrodlo = wzor->GetStaraCenaZak();
    const long double Cena = Zrodlo->CzyUstawione() ? Zrodlo->CenaZak : wzor->GetCenaEw();
    THLVTowStaraCenaZak* Zapisana = GetStaraCenaZak();
    if (Zapisana->CzyUstawione()) {
      if (Rozne(Cena, Zapisana->CenaZak, 4)) {
        Zapisana->CenaZak = Cena;
        zmienionaStaraCenaZak = true;
      }
    } else {
      Kwota(Cena, GetCenaEw(), 4, [&](long double x) { SetCenaEw(x); });
    }
  }
  if (!BlokCenSp && (!BlokCenyZak || TeSameStawki)) {
    THLVTowStareCeny* Zrodlo = wzor->GetStareCeny();
    const bool ZZapisanych = Zrodlo->CzyUstawione();
    const long double Ceny[5] = {0, ZZapisanych ? Zrodlo->CenaDet : wzor->GetCenaDet(),
                                 ZZapisanych ? Zrodlo->CenaHurt : wzor->GetCenaHurt(),
                                 ZZapisanych ? Zrodlo->CenaDod : wzor->GetCenaDod(),
                                 ZZapisanych ? Zrodlo->CenaNoc : wzor->GetCenaNoc()};
    THLVTowStareCeny* Zapisane = GetStareCeny();
    long double* DoZapisanych[5] = {nullptr, &Zapisane->CenaDet, &Zapisane->CenaHurt, &Zapisane->CenaDod,
                                    &Zapisane->CenaNoc};
    const std::function<long double()> Pobierz[5] = {nullptr, [&] { return GetCenaDet(); },
                                                     [&] { return GetCenaHurt(); }, [&] { return GetCenaDod(); },
                                                     [&] { return GetCenaNoc(); }};
    const std::function<void(long double)> Ustaw[5] = {nullptr, [&](long double x) { SetCenaDet(x); },
                                                       [&](long double x) { SetCenaHurt(x); },
                                                       [&](long double x) { SetCenaDod(x); },
                                                       [&](long double x) { SetCenaNoc(x); }};
    for (int I = 1; I <= 4; ++I) {
      if (!W(I)) continue;
      // Stored old prices on this product take the change and raise zmienioneStareCeny; otherwise
      // the live price is set. For example, 12.34 against 12.3400 is no change.
      if (Zapisane->CzyUstawione()) {
        if (Rozne(Ceny[I], *DoZapisanych[I], 4)) {
          *DoZapisanych[I] = Ceny[I];
          zmienioneStareCeny = true;
        }
      } else {
        Kwota(Ceny[I], Pobierz[I](), 4, Ustaw[I]);
      }
    }
    // Here margins are copied after the prices, and only when replication field 22 is open.
    if (Otwarte(22)) {
      MarzaDet();
      KrokHurt();
      KrokNoc();
    }
  }
  if (!BlokCenSp && Otwarte(1) && W(5))
    Liczba(wzor->GetCenaOtwarta(), GetCenaOtwarta(), [&](int x) { SetCenaOtwarta(x); });

  // A replication number of -1 skips the lock test, so Pole(9, -1) copies the assortment whenever
  // bit 9 is selected.
  auto Pole = [&](int indeks, int replikowane) { return W(indeks) && (replikowane < 0 || Otwarte(replikowane)); };
  if (Pole(6, 2)) Tekst(wzor->GetIndeks1(), GetIndeks1(), [&](const std::string& s) { SetIndeks1(s); });
  if (Pole(7, 3)) Tekst(wzor->GetIndeks2(), GetIndeks2(), [&](const std::string& s) { SetIndeks2(s); });
  if (Pole(8, 4)) Liczba(wzor->GetJMId(), GetJMId(), [&](int x) { SetJMId(x); });
  if (Pole(9, -1)) Liczba(wzor->GetAsId(), GetAsId(), [&](int x) { SetAsId(x); });
  if (Pole(10, -1)) Liczba(wzor->GetKatId(), GetKatId(), [&](int x) { SetKatId(x); });
  // Quantities and prices are compared at 4 places, losses and rebates at 6.
  if (Pole(11, 5)) Kwota(wzor->GetIleWZgrzewce(), GetIleWZgrzewce(), 4, [&](long double x) { SetIleWZgrzewce(x); });
  if (Pole(12, 6)) Kwota(wzor->GetUbytki(), GetUbytki(), 6, [&](long double x) { SetUbytki(x); });
  if (Pole(13, 8)) Kwota(wzor->GetRabatNaKasach(), GetRabatNaKasach(), 6, [&](long double x) { SetRabatNaKasach(x); });
  if (Pole(14, 7)) {
    Kwota(wzor->GetMinRabatZReki(), GetMinRabatZReki(), 6, [&](long double x) { SetMinRabatZReki(x); });
    Kwota(wzor->GetMaxRabatZReki(), GetMaxRabatZReki(), 6, [&](long double x) { SetMaxRabatZReki(x); });
  }
  if (Pole(15, 9)) Kwota(wzor->GetIleWCalosci(), GetIleWCalosci(), 4, [&](long double x) { SetIleWCalosci(x); });
  // Descriptions 16..19 map to replication fields 10..13.
  for (int I = 0; I < 4; ++I)
    if (Pole(16 + I, 10 + I)) Tekst(wzor->Tekst(wzor->FOpis[I]), this->Tekst(FOpis[I]), [&](const std::string& s) { UstawOpis(I, s); });
  if (Pole(20, 14)) Liczba(wzor->GetTermWazn(), GetTermWazn(), [&](int x) { SetTermWazn(x); });
  if (Pole(21, 15)) Liczba(wzor->GetNrDrukarki(), GetNrDrukarki(), [&](int x) { SetNrDrukarki(x); });
  if (Pole(22, 16)) {
    Liczba(wzor->GetWaga(), GetWaga(), [&](int x) { SetWaga(x); });
    Liczba(wzor->GetSzerokosc(), GetSzerokosc(), [&](int x) { SetSzerokosc(x); });
    Liczba(wzor->GetWysokosc(), GetWysokosc(), [&](int x) { SetWysokosc(x); });
    Liczba(wzor->GetGlebokosc(), GetGlebokosc(), [&](int x) { SetGlebokosc(x); });
    Liczba(wzor->GetSkladowanie(), GetSkladowanie(), [&](int x) { SetSkladowanie(static_cast<unsigned char>(x)); });
    Kwota(wzor->GetIleNaPalecie(), GetIleNaPalecie(), 4, [&](long double x) { SetIleNaPalecie(x); });
  }
  if (Pole(23, 17)) Liczba(wzor->GetProducent(), GetProducent(), [&](int x) { SetProducent(x); });
  if (Pole(25, 18)) Tekst(wzor->GetNotatki(), GetNotatki(), [&](const std::string& s) { SetNotatki(s); });
  if (Pole(26, -1)) Tekst(wzor->GetUwagiDoDostaw(), GetUwagiDoDostaw(), [&](const std::string& s) { SetUwagiDoDostaw(s); });
  if (Pole(27, 19)) Tekst(wzor->GetZdjecie(), GetZdjecie(), [&](const std::string& s) { SetZdjecie(s); });
  if (Pole(28, 20)) Liczba(wzor->GetAkcyzowy(), GetAkcyzowy(), [&](int x) { SetAkcyzowy(x != 0); });
  if (Pole(29, 21)) {
    // The pattern's value as it was loaded, not as edited.
    TMField* P = wzor->FPrzeznaczenie;
    // A null on either side counts as 0, so null against 0 is no change.
    const int Wartosc = P->GetWasNull() ? 0 : P->GetPreviousInteger();
    const int Biezaca = AsIntegerOr(FPrzeznaczenie, 0);
    if (Biezaca != Wartosc) {
      FPrzeznaczenie->SetAsInteger(Wartosc);
      zmienionyTowar = true;
    }
  }
}
