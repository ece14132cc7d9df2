/*
 * Keeps a contractor's individual prices in memory while it is edited and writes them back:
 * producer rebates in DostProd or OdbProd, and per-product rebates or fixed prices in Odbiorca.
 * Configuration parameters read at construction switch each kind on or off, and every getter and
 * setter respects that switch, so a kind that is switched off reads as empty and is left alone on
 * save. Wczytaj fills the map from the database, the Ustaw and Usun methods change it and set the
 * changed flag, and Zapisz writes it inside WTransakcji and then clears the flag. KopiujZ copies
 * another list only through its getters, so values the source hides are not copied.
 */
#include "backoffice/dictionaries/contractors/Dhlvrbdf.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Fhlvrabk.h"
#include "backoffice/dictionaries/products/Dhlvlitwz.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvmod.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Configuration parameter numbers read through Parametr: producer rebates for customers, rebates
// on chosen products, and fixed prices on chosen products.
const short ParRabatProducenta = 135, ParRabatTowaru = 136, ParStalaCena = 137;
// Upper bound that Cena clamps a fixed price to.
const long double MaksCena = 1e11L;

// True when the configuration parameter's integer value is nonzero.
bool Parametr(TDmHLVWDWykazy* wykazy, short numer) {
  return wykazy->ParametrKonfiguracji(numer, true)->GetAsInteger() != 0;
}

// Passes a rebate through THLVRabatKontrahenta's setter and returns the value it keeps, so every
// rebate that is set or read back follows the same rule.
long double Rabat(long double x) {
  THLVRabatKontrahenta R;
  R.SetWartosc(x);
  return R.Wartosc;
}

// Rounds to four decimals, then clamps to 0..MaksCena; for example -3 gives 0 and 12.345678 gives
// 12.3457.
long double Cena(long double x) {
  x = TxfTools(x).Round(4);
  return x < 0 ? 0 : x > MaksCena ? MaksCena : x;
}

// Text form of a number for the statements built here.
std::string Dziesietna(long double x) { return TxfTools(x).ToDBField(1, 10); }

// An empty optional becomes the SQL literal null, so a cleared column is written as null.
std::string Opcja(const std::optional<long double>& x) { return x ? Dziesietna(*x) : std::string("null"); }

}  // namespace

// ---------------------------------------------------------------- producers

THLVRabatyNaTowaryProducenta::THLVRabatyNaTowaryProducenta(TDmHLVWDWykazy* wykazy, int rodzaj, int kontrId)
    : Wykazy(wykazy),
      Rodzaj(rodzaj),
      KontrId(kontrId),
      Wlaczone(rodzaj == 1 || (rodzaj == 0 && Parametr(wykazy, ParRabatProducenta))) {}

// rabat is zeroed before any check, so the caller gets 0 with false both when the list is switched
// off and when the producer has no rebate; the stored value passes through Rabat on the way out.
bool THLVRabatyNaTowaryProducenta::PobierzRabat(int prodId, long double& rabat) const {
  rabat = 0;
  auto I = FRabaty.find(prodId);
  if (!Wlaczone || I == FRabaty.end()) return false;
  rabat = Rabat(I->second);
  return true;
}

// The set is cleared first and stays empty when the list is switched off.
void THLVRabatyNaTowaryProducenta::PobierzProducentow(TQelSetOfIntegers* zbior) const {
  zbior->Clear();
  if (Wlaczone)
    for (auto& P : FRabaty) zbior->Add(P.first);
}

// Also drops the changed flag, so a reload does not count as an edit.
void THLVRabatyNaTowaryProducenta::Wyczysc() {
  FRabaty.clear();
  FZmieniony = false;
}

// Ignored when switched off, and then the changed flag stays unset; otherwise adds or replaces the
// producer's rebate.
void THLVRabatyNaTowaryProducenta::UstawRabat(int prodId, long double rabat) {
  if (!Wlaczone) return;
  FRabaty[prodId] = Rabat(rabat);
  FZmieniony = true;
}

// The flag is set only when a producer was actually removed.
void THLVRabatyNaTowaryProducenta::UsunRabat(int prodId) {
  if (FRabaty.erase(prodId)) FZmieniony = true;
}

// Marks the list changed even when the source is empty, so a later save clears the stored rows; a
// source that is switched off gives no producers, and this list, if switched off, takes none.
void THLVRabatyNaTowaryProducenta::KopiujZ(const THLVRabatyNaTowaryProducenta& inna) {
  FRabaty.clear();
  FZmieniony = true;
  TQelSetOfIntegers Ids(100);
  inna.PobierzProducentow(&Ids);
  for (int I = 0; I < Ids.GetCount(); ++I) {
    long double R;
    if (inna.PobierzRabat(Ids.GetValues(I), R)) UstawRabat(Ids.GetValues(I), R);
  }
}

// Cleared first, so a negative KontrId or a switched-off list leaves an empty, unchanged list.
// Kind 1 reads the supplier table DostProd, any other kind the customer table OdbProd.
void THLVRabatyNaTowaryProducenta::Wczytaj() {
  Wyczysc();
  if (!Wlaczone || KontrId < 0) return;
  std::string Sql = Rodzaj == 1 ? LinieSQL({"select ProdId, RabatProd from DostProd",
                                             "where DostId = " + IntToStr(KontrId) + " order by DostId, ProdId"})
                                : LinieSQL({"select ProdId, RabatProd from OdbProd",
                                             "where OdbId = " + IntToStr(KontrId) + " order by OdbId, ProdId"});
  // If the query throws, the map is cleared again, so a half-read list is never kept.
  auto Sprzatanie = ScopeFail([&] { Wyczysc(); });
  TZapytanieSlownika Z(Wykazy->BazaDanych, true);
  // Values are stored as read; Rabat is applied only when they are read back.
  for (Z.Otworz(Sql); !Z.Koniec(); Z.Dalej())
    FRabaty[Z.Pole("ProdId")->GetAsInteger()] = Z.Pole("RabatProd")->GetAsExtended();
}

// Nothing is written when the list is switched off.
void THLVRabatyNaTowaryProducenta::Zapisz() {
  if (!Wlaczone) return;
  THLVBazaDanych* B = Wykazy->BazaDanych;
  WTransakcji(B, [&] {
    const std::string Id = IntToStr(KontrId);
    // All of the contractor's rows are deleted and every producer in the map is inserted again, so
    // a producer removed in memory disappears from the table.
    B->ExecSQL(Rodzaj == 1 ? "delete from DostProd where DostId = " + Id : "delete from OdbProd where OdbId = " + Id);
    for (auto& P : FRabaty)
      B->ExecSQL((Rodzaj == 1 ? std::string("insert into DostProd (DostId, ProdId, RabatProd)\r\n")
                              : std::string("insert into OdbProd (OdbId, ProdId, RabatProd)\r\n")) +
                 "values (" + Id + ", " + IntToStr(P.first) + ", " + Dziesietna(P.second) + ")");
  });
  // Reached only after WTransakcji returns, so the list counts as saved only once the writes have
  // run.
  FZmieniony = false;
}

// ---------------------------------------------------------- chosen products

THLVRabatyNaWybraneTowary::THLVRabatyNaWybraneTowary(TDmHLVWDWykazy* wykazy, int kontrId)
    : Wykazy(wykazy),
      KontrId(kontrId),
      RabatyWlaczone(Parametr(wykazy, ParRabatTowaru)),
      CenyWlaczone(Parametr(wykazy, ParStalaCena)) {}

// A row that holds only a fixed price gives false and 0 here.
bool THLVRabatyNaWybraneTowary::PobierzRabat(int towId, long double& rabat) const {
  rabat = 0;
  auto I = FTowary.find(towId);
  if (!RabatyWlaczone || I == FTowary.end() || !I->second.Rabat) return false;
  rabat = Rabat(*I->second.Rabat);
  return true;
}

// The stored price passes through Cena again, so an out-of-range value read from the database
// comes back clamped.
bool THLVRabatyNaWybraneTowary::PobierzStalaCene(int towId, long double& cena) const {
  cena = 0;
  auto I = FTowary.find(towId);
  if (!CenyWlaczone || I == FTowary.end() || !I->second.Cena) return false;
  cena = Cena(*I->second.Cena);
  return true;
}

// Lists only products that hold a value of a switched-on kind; a row holding only a switched-off
// kind is left out.
void THLVRabatyNaWybraneTowary::PobierzTowary(TQelSetOfIntegers* zbior) const {
  zbior->Clear();
  for (auto& P : FTowary)
    if ((RabatyWlaczone && P.second.Rabat) || (CenyWlaczone && P.second.Cena)) zbior->Add(P.first);
}

void THLVRabatyNaWybraneTowary::Wyczysc() {
  FTowary.clear();
  FZmieniony = false;
}

// With rebates switched off the rebate counts as 0, so the call then only removes. A rebate of
// zero or less removes the row's rebate, and the row itself when no price is left. A positive one
// creates or replaces the row and drops its fixed price: a row with price 5 given rebate 3 keeps
// only the rebate Rabat(3).
void THLVRabatyNaWybraneTowary::UstawRabat(int towId, long double rabat) {
  long double R = RabatyWlaczone ? Rabat(rabat) : 0;
  auto I = FTowary.find(towId);
  if (R <= 0) {
    if (I == FTowary.end()) return;
    I->second.Rabat.reset();
    if (!I->second.Cena) FTowary.erase(I);
  } else {
    TWiersz& W = FTowary[towId];
    W.Rabat = R;
    W.Cena.reset();
  }
  FZmieniony = true;
}

// A missing row is created only when prices are switched on. On an existing row, prices switched
// on replace any rebate with the clamped price, and prices switched off remove the price, and the
// row too when no rebate is left.
void THLVRabatyNaWybraneTowary::UstawStalaCene(int towId, long double cena) {
  auto I = FTowary.find(towId);
  if (I == FTowary.end()) {
    if (!CenyWlaczone) return;
    FTowary[towId].Cena = Cena(cena);
  } else if (CenyWlaczone) {
    I->second.Rabat.reset();
    I->second.Cena = Cena(cena);
  } else {
    I->second.Cena.reset();
    if (!I->second.Rabat) FTowary.erase(I);
  }
  FZmieniony = true;
}

// Drops both values of the product; the flag is set only when a row existed.
void THLVRabatyNaWybraneTowary::Usun(int towId) {
  if (FTowary.erase(towId)) FZmieniony = true;
}

// For each listed product the rebate is copied first and the price after it. PobierzRabat gives 0
// when there is none, which makes UstawRabat a no-op for a product not yet in this list. A copied
// price then drops any rebate, so a source row holding both keeps only the price.
void THLVRabatyNaWybraneTowary::KopiujZ(const THLVRabatyNaWybraneTowary& inna) {
  FTowary.clear();
  FZmieniony = true;
  TQelSetOfIntegers Ids(100);
  inna.PobierzTowary(&Ids);
  for (int I = 0; I < Ids.GetCount(); ++I) {
    int T = Ids.GetValues(I);
    long double X;
    inna.PobierzRabat(T, X);
    UstawRabat(T, X);
    if (inna.PobierzStalaCene(T, X)) UstawStalaCene(T, X);
  }
}

void THLVRabatyNaWybraneTowary::Wczytaj() {
  Wyczysc();
  // Only the columns of switched-on kinds are selected, and only those are read below.
  if (KontrId < 0 || (!RabatyWlaczone && !CenyWlaczone)) return;
  std::string Sql = std::string("select TowId") + (RabatyWlaczone ? ", RabatTow" : "") +
                    (CenyWlaczone ? ", StalaCena" : "") + " from Odbiorca\r\n" + "where KontrId = " +
                    IntToStr(KontrId) + "\r\n";
  int Nr, Ile;
  // In a shop of a network, products with a CKU and a nonzero BlokCenSp are skipped, so they never
  // appear in this list.
  if (Wykazy->CzySklepWSieci(Nr, Ile, false))
    Sql += "and not exists (select TowId from Towar\r\n"
           " where TowId = Odbiorca.TowId and CKU <> '' and BlokCenSp <> 0)\r\n";
  Sql += "order by KontrId, TowId";
  auto Sprzatanie = ScopeFail([&] { Wyczysc(); });
  TZapytanieSlownika Z(Wykazy->BazaDanych, true);
  for (Z.Otworz(Sql); !Z.Koniec(); Z.Dalej()) {
    TWiersz W;
    // A null column leaves that value empty, so a loaded row may hold neither value, one of them,
    // or both.
    if (RabatyWlaczone && !Z.Pole("RabatTow")->GetIsNull()) W.Rabat = Z.Pole("RabatTow")->GetAsExtended();
    if (CenyWlaczone && !Z.Pole("StalaCena")->GetIsNull()) W.Cena = Z.Pole("StalaCena")->GetAsExtended();
    FTowary[Z.Pole("TowId")->GetAsInteger()] = W;
  }
}

void THLVRabatyNaWybraneTowary::Zapisz() {
  // With both kinds off there is nothing to write; past this point at least one kind is on, so the
  // Set strings built below are never empty.
  if (!RabatyWlaczone && !CenyWlaczone) return;
  THLVBazaDanych* B = Wykazy->BazaDanych;
  // In a shop the rows of the head office's price-locked products are not the
  // list's: it never showed them, so it neither clears nor rewrites them.
  TQelSetOfIntegers Centrali(100);
  SpiszTowaryZBlokadaCenSp(Wykazy, &Centrali, nullptr);
  // The stored rows are read inside the same transaction as the writes, so the decisions below
  // rest on what the table holds at that moment.
  WTransakcji(B, [&] {
    struct TZapisany {
      bool Zamowiony;
      std::optional<long double> Rabat, Cena;
    };
    std::map<int, TZapisany> Zapisane;
    {
      TZapytanieSlownika Z(B, true);
      for (Z.Otworz(LinieSQL({"select TowId, Zamowil, RabatTow, StalaCena from Odbiorca",
                              "where KontrId = " + IntToStr(KontrId) + " order by KontrId, TowId"}));
           !Z.Koniec(); Z.Dalej()) {
        // A nonzero Zamowil marks a row that must survive even with no rebate or price: such a row
        // is only nulled, never deleted.
        TZapisany S{Z.Pole("Zamowil")->GetAsExtended() != 0, std::nullopt, std::nullopt};
        if (!Z.Pole("RabatTow")->GetIsNull()) S.Rabat = Z.Pole("RabatTow")->GetAsExtended();
        if (!Z.Pole("StalaCena")->GetIsNull()) S.Cena = Z.Pole("StalaCena")->GetAsExtended();
        if (!Centrali.Contains(Z.Pole("TowId")->GetAsInteger())) Zapisane[Z.Pole("TowId")->GetAsInteger()] = S;
      }
    }
    const std::string Warunek = "where KontrId = " + IntToStr(KontrId) + "\r\n" + "and   TowId = ";
    // A kind switched off is not this list's to change: its stored value
    // stays, and a row that still holds it is not deleted.
    auto Wyczysc = [&](int towId, const TZapisany& S) {
      // Example: rebates on, prices off, and a stored row with a price: the price stays, so the
      // row is updated with RabatTow null instead of being deleted.
      bool ZostajeRabat = !RabatyWlaczone && S.Rabat, ZostajeCena = !CenyWlaczone && S.Cena;
      if (!S.Zamowiony && !ZostajeRabat && !ZostajeCena) {
        B->ExecSQL("delete from Odbiorca\r\n" + Warunek + IntToStr(towId));
        return;
      }
      std::string Set;
      if (RabatyWlaczone) Set = "RabatTow = null";
      if (CenyWlaczone) Set += std::string(Set.empty() ? "" : ", ") + "StalaCena = null";
      B->ExecSQL("update Odbiorca set " + Set + "\r\n" + Warunek + IntToStr(towId));
    };
    // Stored rows that are no longer in memory are cleared first.
    for (auto& [TowId, S] : Zapisane)
      if (!FTowary.count(TowId)) Wyczysc(TowId, S);
    for (auto& [TowId, W] : FTowary) {
      if (Centrali.Contains(TowId)) continue;
      // Values of a switched-off kind are ignored, so that kind's stored value is never
      // overwritten.
      std::optional<long double> R = RabatyWlaczone ? W.Rabat : std::nullopt;
      std::optional<long double> C = CenyWlaczone ? W.Cena : std::nullopt;
      auto S = Zapisane.find(TowId);
      if (R || C) {
        if (S != Zapisane.end()) {
          std::string Set;
          // The update names only switched-on columns and writes null for an empty one; a rebate
          // replaced by a price therefore sets RabatTow null and StalaCena to the price.
          if (RabatyWlaczone) Set = " RabatTow = " + Opcja(R);
          if (CenyWlaczone) Set += std::string(Set.empty() ? "" : ",\r\n") + " StalaCena = " + Opcja(C);
          B->ExecSQL("update Odbiorca set\r\n" + Set + "\r\n" + Warunek + IntToStr(TowId));
        } else {
          // A new row starts with Zamowil 0; a switched-off kind is inserted as null.
          B->ExecSQL("insert into Odbiorca (KontrId, TowId, Zamowil, RabatTow, StalaCena)\r\nvalues (" +
                     IntToStr(KontrId) + ", " + IntToStr(TowId) + ", " + Dziesietna(0) + ", " + Opcja(R) + ", " +
                     Opcja(C) + ")");
        }
      } else if (S != Zapisane.end()) {
        // A row kept in memory with nothing of a switched-on kind is cleared as if it had been
        // removed.
        Wyczysc(TowId, S->second);
      }
    }
  });
  FZmieniony = false;
}

// Returns false without opening the window when neither a price nor a rebate is allowed; otherwise
// returns the window's result.
bool WybierzRabatLubCene(int& rodzaj, long double& rabat, int ile, bool cenaDozwolona, bool rabatDozwolony) {
  if (!cenaDozwolona && !rabatDozwolony) return false;
  return WybierzRabatLubCeneWOknie(rodzaj, rabat, ile, cenaDozwolona, rabatDozwolony);
}
