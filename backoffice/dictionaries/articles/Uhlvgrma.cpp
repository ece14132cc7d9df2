/*
 * Sets margins and sale prices of the marked products in one run. The run logs the change, then
 * reads each product from the product buffer and works out its new retail, wholesale, night and
 * additional prices and its till status. It saves the products that change in transactions of
 * TransakcjaCo products each, analysing every product again inside its transaction. While it
 * saves, it gathers price-change lines per warehouse, and at the end it writes one document for
 * each warehouse through the documents service. TekstZmiany and CzyCosDoZmiany describe the same
 * choices the run applies.
 */
#include "backoffice/dictionaries/articles/Uhlvgrma.h"

#include <map>
#include <memory>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/articles/Uhlvgrdk.h"
#include "backoffice/dictionaries/articles/Uhlvgrop.h"
#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/dictionaries/products/Dhlvlikw.h"
#include "backoffice/dictionaries/products/Dhlvmarz.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The configuration parameter that, when on, makes working prices gross: prices are read, rounded
// and compared in gross form and turned back to net on save.
constexpr short ParametrCenBrutto = 0;
// The change-log action under which each run is recorded.
constexpr int AkcjaGrupowychMarz = 621;
// The largest number of changed products written in one transaction.
constexpr int TransakcjaCo = 20;

// Rounds to 2 decimal places, the precision of every working price below.
long double Dwa(long double x) { return TxfTools(x).Round(2); }

}  // namespace

THLVGrupoweNarzucanieMarzy::THLVGrupoweNarzucanieMarzy(TQelSetOfIntegers* zaznaczone, TDmHLVWDWykazy* wykazy)
    : Zaznaczone(zaznaczone), WykazyGrupowe(wykazy) {}

// OpcjaPrzeceny is left out because it only shapes documents of a retail change, which one of the
// retail flags already reports.
bool THLVGrupoweNarzucanieMarzy::CzyCosDoZmiany() const {
  return WpisacMarze || WpisacCeneDet || DociagnacCeneDet || WpisacRabat || WpisacCeneHurt || DociagnacCeneHurt ||
         WpisacNarzut || WpisacCeneNoc || DociagnacCeneNoc || OpcjaCenyDod != 0 || OpcjaCenyOtwartej != 0;
}

// Builds the text in a fixed order. For example, WpisacMarze and WpisacCeneDet with OpcjaPrzeceny
// 2 and 15 marked products give "MarDet", the margin's text, " ", "Zamr " and "/ 15".
std::string THLVGrupoweNarzucanieMarzy::TekstZmiany() {
  std::string T;
  if (WpisacMarze) T += "Mar";
  if (WpisacCeneDet) T += "Det";
  if (DociagnacCeneDet) T += "DKonc";
  if (WpisacMarze || WpisacCeneDet) T += Marza.GetTekst() + " ";
  // Index 0 is empty, and an option outside 1..5 adds nothing.
  static const char* const Przeceny[] = {"", "Zamr+ ", "Zamr ", "Przec+ ", "Przec0 ", "Przec "};
  if ((WpisacCeneDet || DociagnacCeneDet) && OpcjaPrzeceny >= 1 && OpcjaPrzeceny <= 5) T += Przeceny[OpcjaPrzeceny];
  if (WpisacRabat) T += RachunekOdCenyZak ? "MaH" : "Rab";
  if (WpisacCeneHurt) T += "Hurt";
  if (DociagnacCeneHurt) T += "HKonc";
  // The wholesale figure's text comes from MarzaHurt when the price is reckoned from the purchase
  // price, and from Rabat otherwise.
  if (WpisacRabat || WpisacCeneHurt) T += (RachunekOdCenyZak ? MarzaHurt.GetTekst() : Rabat.GetTekst()) + " ";
  if (WpisacNarzut) T += RachunekOdCenyZak ? "MaN" : "Narz";
  if (WpisacCeneNoc) T += "Noc";
  if (DociagnacCeneNoc) T += "NKonc";
  if (WpisacNarzut || WpisacCeneNoc) T += (RachunekOdCenyZak ? MarzaNoc.GetTekst() : Narzut.GetTekst()) + " ";
  static const char* const Dodatkowe[] = {"",           "Dod<-StDet ", "Dod<-StHurt ", "Dod<-StNoc ",
                                          "Dod<-NwDet ", "Dod<-NwHurt ", "Dod<-NwNoc "};
  if (OpcjaCenyDod >= 1 && OpcjaCenyDod <= 6) T += Dodatkowe[OpcjaCenyDod];
  static const char* const Otwarte[] = {"", "CenaZamk ", "CenaOtw ", "RbZKrt "};
  if (OpcjaCenyOtwartej >= 1 && OpcjaCenyOtwartej <= 3) T += Otwarte[OpcjaCenyOtwartej];
  // The count of all marked products, whether or not each one changes.
  return T + "/ " + IntToStr(Zaznaczone->GetCount());
}

void THLVGrupoweNarzucanieMarzy::WykonajZmiany(TFmHLVProgress* okno) {
  UstawProgressTekst1(okno, "Grupowe ustalanie warunków sprzedaży");
  UstawProgressTekst2(okno, "");
  UstawProgressTekst3(okno, "");
  UstawProgress(okno, -1);
  const bool Brutto = ParametrWlaczony(WykazyGrupowe, ParametrCenBrutto);
  const bool Sklep = CzySklep(WykazyGrupowe);
  THLVBazaDanych* B = WykazyGrupowe->BazaDanych;
  const bool Dokumenty = CzyDokumentyPrzecen();
  // Asked for before anything changes, so that a missing service stops the run whole.
  THLVDokumentyOperacjiGrupowych* Dok = Dokumenty ? &HLVUsluga<THLVDokumentyOperacjiGrupowych>() : nullptr;
  // The change is logged before the first product is touched.
  B->RejestrujZmiane(AkcjaGrupowychMarz, TekstZmiany(), 0, -1, -1, "");

  // Rounding tables for retail, wholesale and night, in that order, used by Dociagnij through
  // Tabela[0], [1] and [2].
  std::unique_ptr<TDmHLVMarzownik> Tabela[3] = {std::unique_ptr<TDmHLVMarzownik>(UtworzMarzownik(WykazyGrupowe, 1)),
                                                std::unique_ptr<TDmHLVMarzownik>(UtworzMarzownik(WykazyGrupowe, 2)),
                                                std::unique_ptr<TDmHLVMarzownik>(UtworzMarzownik(WykazyGrupowe, 3))};
  // Options 1 and 2 produce freezes, options 3..5 plain price changes; with option 0 there are no
  // documents at all.
  const bool Zamrozenia = OpcjaPrzeceny <= 2;
  std::vector<int> Magazyny;
  // Document lines keyed by warehouse id, filled by Zapisz and written after every transaction has
  // ended.
  std::map<int, std::vector<THLVLiniaPrzeceny>> Linie;
  if (Dokumenty) {
    // A stop asked for here ends the run after the log entry but before any product is written.
    if (CzyPrzerwac(okno)) Abort();
    UstawProgressTekst2(okno, Zamrozenia ? "Przygotowanie automatycznych zamrożeń przecen..."
                                         : "Przygotowanie automatycznych dokumentów przecen...");
    auto Lista = TDmHLVWDBase::Utworz<TDmHLVListaMagazynow>(false, WykazyGrupowe);
    Lista->Odswiez();
    for (int I = 0; I < Lista->GetLiczbaElementow(); ++I) {
      Lista->SetPozycja(I);
      Magazyny.push_back(Lista->GetBiezaceId());
    }
  }
  UstawProgressTekst2(okno, "Odświeżanie bufora towarów...");
  // With true, an already loaded buffer first takes the changes made since its last load.
  THLVBuforTowarow* Bufor = BuforTowarowGrupowy(WykazyGrupowe, true);

  UstawProgressTekst2(okno, "Przygotowanie narzędzi zapisu towarów...");
  auto KodyWazone = TDmHLVWDBase::Utworz<TDmHLVListaKodowWazonych>(false, WykazyGrupowe);
  KodyWazone->Odswiez();
  auto Towar = TDmHLVWDBase::Utworz<TDmHLVTowar>(WykazyGrupowe);
  // The weighed codes list is lent to the product object and detached by the guard below on any
  // exit from the product block.
  Towar->ListaKodowWazonych = KodyWazone.get();

  UstawProgressTekst2(okno, "Analiza i modyfikacje kolejnych towarów...");
  // What one product gets: its flags, its new working prices (in the shown
  // form) and its till status.
  struct TZmiana {
    bool Marza = false, Det = false, HurtDom = false, Hurt = false, NocDom = false, Noc = false, Dod = false,
         Otw = false;
    short Stawka = 0;
    long double CenaDet = 0, CenaHurt = 0, CenaNoc = 0, CenaDod = 0;
    int Otwarta = 0;
    bool CzyJest() const { return Marza || Det || HurtDom || Hurt || NocDom || Noc || Dod || Otw; }
  };
  // The product as the buffer holds it; nothing for a product the head
  // office locks.
  auto Analizuj = [&](int TowId) {
    TZmiana Z;
    THLVBlokadaBufora Blokada = Bufor->ZablokujNaTowarze(TowId);
    auto P = [&](const char* n) { return Bufor->Pole(n); };
    if (Sklep && !Trim(P("CKU")->GetAsString()).empty() && P("BlokCenSp")->GetAsInteger() != 0) return Z;
    const long double CenaEw = CenaZPola(P("CenaEw"));
    const short Stawka = Z.Stawka = StawkaVatZPola(P("Stawka"));
    // Reads a stored net price, turns it gross when prices are gross, and rounds it to 2 places.
    auto Robocza = [&](const char* n) {
      const long double C = CenaZPola(P(n));
      return Dwa(Brutto ? NettoNaBrutto(Stawka, C) : C);
    };
    const long double StaraDet = Robocza("CenaDet"), StaraHurt = Robocza("CenaHurt"), StaraNoc = Robocza("CenaNoc"),
                      StaraDod = Robocza("CenaDod");
    long double Det = StaraDet, Hurt = StaraHurt, Noc = StaraNoc;
    const int StaraOtwarta = P("CenaOtwarta")->GetAsInteger();
    // Stored and chosen values are compared to 4 decimals, so 25.00001 against 25 counts as
    // unchanged.
    auto Zmieniony = [](THLVModyfikatorBase& m, long double zapisany) {
      return TxfTools(m.GetWartosc() - zapisany).Round(4) != 0;
    };
    auto Sprzedazy = [&](THLVMarza& m) {
      return Dwa(Brutto ? NettoNaBrutto(Stawka, m.CenaSprzedazy(CenaEw)) : m.CenaSprzedazy(CenaEw));
    };
    // Rounds through the table in net terms and returns the result in the working form, rounded
    // again to 2 places.
    auto Dociagnij = [&](TDmHLVMarzownik* t, long double c) {
      const long double Netto = Brutto ? BruttoNaNetto(Stawka, c) : c;
      const long double W = t->ZaokraglijCene(Stawka, Netto, CenaEw);
      return Dwa(Brutto ? NettoNaBrutto(Stawka, W) : W);
    };
    // True when the new price stays within the margin of the old one; the caller then drops that
    // price change.
    auto WMarginesie = [](THLVMarginesZmianyCen& m, long double stara, long double nowa) {
      return m.CzyCenaWMarginesie(true, true, stara, nowa, 0, false);
    };
    // retail
    if (WpisacMarze) Z.Marza = Zmieniony(Marza, OdczytajMarze(P("Marza"), P("OpcjaMarzy"), Marza.Od100));
    // Without a positive purchase price there is no margin price, and Det keeps the stored retail
    // price.
    if (WpisacCeneDet && CenaEw > 0) {
      Det = Sprzedazy(Marza);
      Z.Det = true;
    }
    // Rounding applies to the new price, or to the stored one when no new price was set.
    if (DociagnacCeneDet) {
      Det = Dociagnij(Tabela[0].get(), Det);
      Z.Det = true;
    }
    // Only the flag is cleared here; Det keeps its computed value, which the wholesale and night
    // prices below start from.
    if (Z.Det && WMarginesie(MarginesDet, StaraDet, Det)) Z.Det = false;
    // wholesale
    if (RachunekOdCenyZak) {
      if (WpisacRabat)
        Z.HurtDom = Zmieniony(MarzaHurt, OdczytajMarze(P("HurtRabat"), P("OpcjaRabatu"), MarzaHurt.Od100));
      if (WpisacCeneHurt && CenaEw > 0) {
        Hurt = Sprzedazy(MarzaHurt);
        Z.Hurt = true;
      }
    } else {
      if (WpisacRabat)
        Z.HurtDom = Zmieniony(Rabat, OdczytajRabatHurtowy(P("HurtRabat"), P("OpcjaRabatu"), Rabat.Od100));
      // The discount needs a positive retail price to start from.
      if (WpisacCeneHurt && Det > 0) {
        Hurt = Dwa(Rabat.CenaHurtowa(Det));
        Z.Hurt = true;
      }
    }
    if (DociagnacCeneHurt) {
      Hurt = Dociagnij(Tabela[1].get(), Hurt);
      Z.Hurt = true;
    }
    if (Z.Hurt && WMarginesie(MarginesHurt, StaraHurt, Hurt)) Z.Hurt = false;
    // night
    if (RachunekOdCenyZak) {
      if (WpisacNarzut)
        Z.NocDom = Zmieniony(MarzaNoc, OdczytajMarze(P("NocNarzut"), P("OpcjaNarzutu"), MarzaNoc.Od100));
      if (WpisacCeneNoc && CenaEw > 0) {
        Noc = Sprzedazy(MarzaNoc);
        Z.Noc = true;
      }
    } else {
      if (WpisacNarzut)
        Z.NocDom = Zmieniony(Narzut, OdczytajNarzutNocny(P("NocNarzut"), P("OpcjaNarzutu"), Narzut.Od100));
      if (WpisacCeneNoc && Det > 0) {
        Noc = Dwa(Narzut.CenaNocna(Det));
        Z.Noc = true;
      }
    }
    if (DociagnacCeneNoc) {
      Noc = Dociagnij(Tabela[2].get(), Noc);
      Z.Noc = true;
    }
    if (Z.Noc && WMarginesie(MarginesNoc, StaraNoc, Noc)) Z.Noc = false;
    // additional price and till status
    Z.CenaDet = Det;
    Z.CenaHurt = Hurt;
    Z.CenaNoc = Noc;
    Z.CenaDod = StaraDod;
    // Options 1..3 copy an old price and options 4..6 a new one. For example, option 5 copies the
    // new wholesale price. Index 0 is never used because of the range check.
    const long double Dodatkowe[] = {StaraDod, StaraDet, StaraHurt, StaraNoc, Det, Hurt, Noc};
    if (OpcjaCenyDod >= 1 && OpcjaCenyDod <= 6) {
      Z.CenaDod = Dodatkowe[OpcjaCenyDod];
      Z.Dod = PorownajKwoty(Z.CenaDod, StaraDod) != 0;
    }
    Z.Otwarta = StaraOtwarta;
    if (OpcjaCenyOtwartej >= 1 && OpcjaCenyOtwartej <= 3) {
      // Options 1..3 map to till status 0..2, so option 2 sets status 1.
      Z.Otwarta = OpcjaCenyOtwartej - 1;
      Z.Otw = Z.Otwarta != StaraOtwarta;
    }
    return Z;
  };
  // Loads the product card, sets the flagged values in net form, and saves it.
  auto Zapisz = [&](int TowId, const TZmiana& Z) {
    auto Netto = [&](long double c) { return Brutto ? BruttoNaNetto(Z.Stawka, c) : c; };
    Towar->Wczytaj(TowId);
    // The net retail price before the change, taken from the loaded card, becomes the document
    // line's old price.
    const long double StaraDetNetto = Towar->GetCenaDet();
    if (Z.Marza) Towar->SetMarza(Marza.GetWartosc());
    if (Z.Det) Towar->SetCenaDet(Netto(Z.CenaDet));
    if (Z.HurtDom) {
      if (RachunekOdCenyZak)
        Towar->SetMarzaHurt(MarzaHurt.GetWartosc());
      else
        Towar->SetHurtRabat(Rabat.GetWartosc());
    }
    if (Z.Hurt) Towar->SetCenaHurt(Netto(Z.CenaHurt));
    if (Z.NocDom) {
      if (RachunekOdCenyZak)
        Towar->SetMarzaNoc(MarzaNoc.GetWartosc());
      else
        Towar->SetNocNarzut(Narzut.GetWartosc());
    }
    if (Z.Noc) Towar->SetCenaNoc(Netto(Z.CenaNoc));
    if (Z.Dod) Towar->SetCenaDod(Netto(Z.CenaDod));
    if (Z.Otw) Towar->SetCenaOtwarta(Z.Otwarta);
    Towar->Zapisz();
    // Lines are only added for a retail change when documents are wanted.
    if (Z.Det && Dokumenty)
      for (int MagId : Magazyny) {
        long double Stan = Towar->GetStanMag(MagId, false);
        // Options 1 and 3 skip warehouses without positive stock, and option 4 lists negative
        // stock as 0. For example, stock -3 gives no line under option 1 and a line with 0 under
        // option 4. Options 2 and 5 keep the stock as it is.
        if ((OpcjaPrzeceny == 1 || OpcjaPrzeceny == 3) && Stan <= 0) continue;
        if (OpcjaPrzeceny == 4 && Stan < 0) Stan = 0;
        Linie[MagId].push_back({TowId, Towar->GetStawka(), Towar->GetTypTowaru(), Towar->GetCenaMag(MagId),
                                StaraDetNetto, Towar->GetCenaEw(), Stan, Towar->GetCenaDet()});
      }
  };
  const int N = Zaznaczone->GetCount();
  {
    auto Sprzatanie = ScopeExit([&] { Towar->ListaKodowWazonych = nullptr; });
    // The products found to change, TransakcjaCo a transaction. Each run of
    // it reads them into the buffer again and works from what it read, so a
    // run repeated after losing to another workstation writes on that
    // workstation's values; the document lines of a lost run go with it.
    std::vector<int> Partia;
    // Bylo records each warehouse's line count before the transaction's first run. Each run first
    // trims the lines back to those counts, so only the lines of the run that commits remain.
    auto ZapiszPartie = [&] {
      if (Partia.empty()) return;
      std::map<int, size_t> Bylo;
      for (const auto& [MagId, L] : Linie) Bylo[MagId] = L.size();
      WTransakcji(B, [&] {
        for (auto& [MagId, L] : Linie) L.erase(L.begin() + static_cast<std::ptrdiff_t>(Bylo[MagId]), L.end());
        for (int TowId : Partia) {
          // The product is read again inside the transaction so that the analysis sees the values
          // being written over.
          WczytajTowarDoBufora(WykazyGrupowe, TowId, 0);
          const TZmiana Z = Analizuj(TowId);
          // A product that no longer needs a change inside the transaction is skipped.
          if (Z.CzyJest()) Zapisz(TowId, Z);
        }
        // A stop asked for while the batch was written undoes the batch.
        if (CzyPrzerwac(okno)) Abort();
      });
      Partia.clear();
    };
    // This pass, outside any transaction, only picks the products that change. Every 20th product
    // it checks for a stop and moves the bar; with N = 50, K = 0, 20 and 40 give 0, 40 and 80
    // percent.
    for (int K = 0; K < N; ++K) {
      if (K % 20 == 0) {
        if (CzyPrzerwac(okno)) Abort();
        UstawProgress(okno, K * 100 / N);
      }
      const int TowId = Zaznaczone->GetValues(K);
      if (!Analizuj(TowId).CzyJest()) continue;
      // The full batch is written before the next product joins it, so no batch exceeds
      // TransakcjaCo products.
      if (static_cast<int>(Partia.size()) >= TransakcjaCo) ZapiszPartie();
      Partia.push_back(TowId);
    }
    // Writes the last, partly filled batch.
    ZapiszPartie();
  }
  UstawProgress(okno, -1);
  if (Dokumenty) {
    UstawProgressTekst2(okno, Zamrozenia ? "Zapis automatycznych zamrożeń przecen"
                                         : "Zapis automatycznych dokumentów przeceny...");
    // Warehouses are visited in their list order, and those without lines get no document.
    for (int MagId : Magazyny) {
      auto L = Linie.find(MagId);
      if (L != Linie.end() && !L->second.empty())
        Dok->ZapiszPrzecene(WykazyGrupowe, OpcjaPrzeceny, MagId, L->second);
    }
  }
  UstawProgressTekst2(okno, "");
}
