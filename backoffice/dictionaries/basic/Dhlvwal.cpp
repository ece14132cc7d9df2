/*
 * Implements one currency of the dictionary: the Waluta row lives in the inherited Query and its
 * dated rate rows in QKursy, a cached set that is edited in memory and never applied. PoWczytaniu
 * has to run first, because it prepares QKursy and clears the day marks. The rate dialog then
 * reports every edited day through OznaczZmianeKursu, which fills two day sets, one per side.
 * WstawDoBazy and AktualizujWBazie validate through Sprawdz, write the row and change-log entries,
 * and call ZapiszKursy, which stores only the marked days. The free functions look up currencies
 * and switch Aktywny, never deleting a Waluta row.
 */
#include "backoffice/dictionaries/basic/Dhlvwal.h"

#include <cmath>
#include <cstdio>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Fhlvfmwa.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Every RejestrujZmiane call here passes TabelaWalut as its table argument; the two rights below
// are bit indexes tested in the user's rights set.
const int TabelaWalut = 15;
const int PrawoKonfiguracji = 1;
const int PrawoZmianyKursow = 42;

// Trims, cuts to dlugosc characters, then trims again so that a cut ending in a space leaves none;
// e.g. "  ABC DEF " with 4 gives "ABC " and then "ABC".
std::string Przytnij(const std::string& tekst, size_t dlugosc) {
  std::string T = Trim(tekst);
  return Trim(T.size() > dlugosc ? T.substr(0, dlugosc) : T);
}

// A rate with 4 decimals and a point, never the locale's separator.
std::string KursZKropka(long double kurs) {
  // Rounds to ten-thousandths and prints the whole and fractional parts of the absolute value, so
  // the sign appears once; e.g. -1.23456 gives N = -12346 and "-1.2346".
  long long N = std::llround(static_cast<double>(kurs * 10000.0L));
  char B[48];
  std::snprintf(B, sizeof B, "%s%lld.%04lld", N < 0 ? "-" : "", std::llabs(N) / 10000, std::llabs(N) % 10000);
  return B;
}

// Drops the time of day with floor, e.g. 45000.75 becomes 45000, so a row's date and a marked day
// compare equal whatever their times.
int Dzien(TDateTime data) { return static_cast<int>(std::floor(static_cast<double>(data))); }

std::string Dziesietnie(TMField* pole) { return pole->ToExtendedSQL(1, 10); }

// Outputs are reset first, so with no match walId is -1 and the strings are empty. Without
// ostatniDomyslny the first row is taken. With it, rows lacking bit 1 of Znaczenie are skipped and
// later matches overwrite earlier ones, so the last default row in query order wins.
bool Szukaj(TDmHLVWDWykazy* wykazy, int& walId, bool& aktywna, std::string& nazwa, std::string& kod,
            const std::string& sql, bool ostatniDomyslny) {
  walId = -1;
  aktywna = false;
  nazwa.clear();
  kod.clear();
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  bool Jest = false;
  for (Z.Otworz(sql); !Z.Koniec(); Z.Dalej()) {
    if (ostatniDomyslny && (Z.Pole("Znaczenie")->GetAsInteger() & 1) == 0) continue;
    walId = Z.Pole("WalId")->GetAsInteger();
    aktywna = Z.Pole("Aktywny")->GetAsInteger() != 0;
    nazwa = Trim(Z.Pole("Nazwa")->GetAsString());
    kod = Trim(Z.Pole("Kod")->GetAsString());
    Jest = true;
    if (!ostatniDomyslny) break;
  }
  return Jest;
}

bool SzukajPoPolu(TDmHLVWDWykazy* wykazy, int& walId, bool& aktywna, std::string& nazwa, std::string& kod,
                  const char* pole, const std::string& szukany, int pomijany) {
  // The searched text is trimmed and quoted by LiteralSQL; pomijany of -1 searches all rows, while
  // a real id leaves that currency out so it never collides with itself on update.
  std::string S = std::string("select WalId, Kod, Nazwa, Aktywny from Waluta\r\nwhere ") + pole + " = " +
                  LiteralSQL(Trim(szukany)) + "\r\n";
  if (pomijany >= 0) S += "and WalId <> " + IntToStr(pomijany) + "\r\n";
  return Szukaj(wykazy, walId, aktywna, nazwa, kod, S, false);
}

void ZmienAktywnosc(THLVBazaDanych* baza, int walId, bool aktywna) {
  // The update and its log entry share one transaction: 187 when restored, 186 when removed, the
  // same codes AktualizujWBazie logs for these changes.
  WTransakcji(baza, [&] {
    baza->ExecSQL(std::string("update Waluta set Aktywny = ") + (aktywna ? "1" : "0") +
                  " where WalId = " + IntToStr(walId));
    baza->RejestrujZmiane(aktywna ? 187 : 186, "", TabelaWalut, walId, -1, "");
  });
}

}  // namespace

// QKursy is created with the element as its owner; cached updates keep the edits in memory, and
// only ZapiszKursy writes rates to the database.
TDmHLVWaluta::TDmHLVWaluta(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVElement(klucz, owner, wykazy), QKursy(new TKMQuery(this)) {
  QKursy->SetName("QKursy");
  QKursy->SetCachedUpdates(true);
  QKursy->AutoUndo = true;
  OpisWczytany();
}

// ZwolnijSzczegoly may raise from closing the query, so the call is wrapped.
TDmHLVWaluta::~TDmHLVWaluta() {
  try {
    ZwolnijSzczegoly();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

TFmHLVFormularzElementu* TDmHLVWaluta::UtworzFormularz() {
  return new TFmHLVFormularzWaluty(nullptr, this);
}

// Marked rate days count as a change even when no field of the Waluta row was touched.
bool TDmHLVWaluta::CzyZmieniony() {
  return TDmHLVElement::CzyZmieniony() || !FZmianyZakupu.GetIsEmpty() || !FZmianySprzedazy.GetIsEmpty();
}

void TDmHLVWaluta::UstawSQLOdczytu(int id) { UstawTekstSQL(Query, "select * from Waluta where WalId = " + IntToStr(id)); }

void TDmHLVWaluta::ZwolnijSzczegoly() {
  FZmianyZakupu.Clear();
  FZmianySprzedazy.Clear();
  QKursy->Close();
}

// Marks are cleared before anything else, so days marked under an earlier load are never written
// against this id.
void TDmHLVWaluta::PoWczytaniu(bool nowy, int id) {
  FZmianyZakupu.Clear();
  FZmianySprzedazy.Clear();
  QKursy->Close();
  BazaDanych()->PowiazQuery(QKursy);
  // Field setup is done once per object; FPolaKursow keeps later loads from repeating it.
  if (!FPolaKursow) {
    // The rows of a new currency are appended to an empty set, whose fields
    // the table's columns give.
    UstawTekstSQL(QKursy, "select * from KursWaluty where WalId = -1");
    Wykazy->NadajPolaZOpisu(QKursy);
    using namespace std::placeholders;
    QKursy->FieldByName("Data")->OnGetText = std::bind(&TDmHLVWaluta::QKursyFieldsDataGetText, this, _1, _2, _3);
    for (const char* P : {"KursZr", "Kurs", "KursZakZr", "KursZak"})
      QKursy->FieldByName(P)->OnGetText = std::bind(&TDmHLVWaluta::QKursyFieldsKursGetText, this, _1, _2, _3);
    QKursy->FieldByName("Spread")->OnGetText = std::bind(&TDmHLVWaluta::QKursyFieldsSpreadGetText, this, _1, _2, _3);
    FPolaKursow = true;
  }
  // A new currency starts with rate 1, bit 2 set and active, and QKursy opens empty with no SQL,
  // so rows can only be appended; a stored one reads its rows ordered by date.
  if (nowy) {
    SetKod("");
    SetNazwa("");
    SetKurs(1.0L);
    SetDomyslna(false);
    SetResztaDozwolona(true);
    SetAktywny(true);
    QKursy->SetOpenEmpty(true);
    TStringList Pusty;
    QKursy->SetSQL(&Pusty);
  } else {
    QKursy->SetOpenEmpty(false);
    UstawTekstSQL(QKursy, "select * from KursWaluty\r\nwhere WalId = " + IntToStr(id) + "\r\norder by WalId, Data");
  }
}

std::string TDmHLVWaluta::GetKod() { return Trim(Query->FieldByName("Kod")->GetAsString()); }
// Kod is cut to 10 characters and Nazwa to 40, after trimming.
void TDmHLVWaluta::SetKod(const std::string& kod) { Query->FieldByName("Kod")->SetAsString(Przytnij(kod, 10)); }
std::string TDmHLVWaluta::GetNazwa() { return Trim(Query->FieldByName("Nazwa")->GetAsString()); }
void TDmHLVWaluta::SetNazwa(const std::string& nazwa) {
  Query->FieldByName("Nazwa")->SetAsString(Przytnij(nazwa, 40));
}
// For the default currency the getters report rate 1 and spread 0 whatever the fields hold, while
// the setters still write the fields.
long double TDmHLVWaluta::GetKurs() { return CzyDomyslna() ? 1.0L : KursZPola(Query->FieldByName("Kurs")); }
void TDmHLVWaluta::SetKurs(long double kurs) { UstawKursWPolu(Query->FieldByName("Kurs"), kurs); }
long double TDmHLVWaluta::GetKursZak() { return CzyDomyslna() ? 1.0L : KursZPola(Query->FieldByName("KursZak")); }
void TDmHLVWaluta::SetKursZak(long double kurs) { UstawKursWPolu(Query->FieldByName("KursZak"), kurs); }
long double TDmHLVWaluta::GetSpread() { return CzyDomyslna() ? 0.0L : SpreadZPola(Query->FieldByName("Spread")); }
void TDmHLVWaluta::SetSpread(long double spread) { UstawSpreadWPolu(Query->FieldByName("Spread"), spread); }
long double TDmHLVWaluta::GetSpreadZak() {
  return CzyDomyslna() ? 0.0L : SpreadZPola(Query->FieldByName("SpreadZak"));
}
void TDmHLVWaluta::SetSpreadZak(long double spread) { UstawSpreadWPolu(Query->FieldByName("SpreadZak"), spread); }
bool TDmHLVWaluta::GetAktywny() { return Query->FieldByName("Aktywny")->GetAsInteger() != 0; }
void TDmHLVWaluta::SetAktywny(bool aktywny) { Query->FieldByName("Aktywny")->SetAsInteger(aktywny ? 1 : 0); }

bool TDmHLVWaluta::Bit(int bit) { return (Query->FieldByName("Znaczenie")->GetAsInteger() & bit) != 0; }

// Only the given mask changes and the other bits stay; e.g. Znaczenie 5 with bit 4 cleared stays
// 5, and with bit 1 cleared becomes 4.
void TDmHLVWaluta::UstawBit(int bit, bool wlaczony) {
  TMField* P = Query->FieldByName("Znaczenie");
  int W = P->GetAsInteger();
  P->SetAsInteger(wlaczony ? W | bit : W & ~bit);
}

// The day is stored in a set, so repeated edits of one date count once per side.
void TDmHLVWaluta::OznaczZmianeKursu(bool sprzedaz, TDateTime data) {
  (sprzedaz ? FZmianySprzedazy : FZmianyZakupu).Add(Dzien(data));
}

std::string TDmHLVWaluta::TekstKursow() {
  if (CzyDomyslna()) return GetKod() + "/1.0000/1.0000";
  return GetKod() + "/" + KursZKropka(GetKurs()) + "/" + KursZKropka(GetKursZak());
}

// Errors: 2918 for an empty code, 2919 when another currency, active or not, has the code, and
// 2920 for a second default. A null purchase rate then takes the sales rate inside Query, so both
// the insert and the update store it.
void TDmHLVWaluta::Sprawdz(int pomijany) {
  if (GetKod().empty()) throw EHLVWDError(2918, "");
  int Id;
  bool Aktywna;
  std::string Nazwa, Kod;
  if (SzukajWalutyPoKodzie(Wykazy, Id, Aktywna, Nazwa, Kod, GetKod(), pomijany))
    throw EHLVWDError(2919, OpisWaluty(Id, Aktywna, Nazwa, Kod));
  if (CzyDomyslna() && SzukajInnejWalutyDomyslnej(Wykazy, Id, Aktywna, Nazwa, Kod, pomijany))
    throw EHLVWDError(2920, OpisWaluty(Id, Aktywna, Nazwa, Kod));
  TMField* KursZak = Query->FieldByName("KursZak");
  TMField* Kurs = Query->FieldByName("Kurs");
  if (KursZak->GetIsNull() && !Kurs->GetIsNull()) KursZak->SetAsExtended(Kurs->GetAsExtended());
}

// Sprawdz runs first, so nothing is written when the currency is invalid. A default currency
// stores literal rates 1 and spreads 0 in place of its fields. Each rate part ends with ", ", so
// Znaczenie follows directly.
int TDmHLVWaluta::WstawDoBazy() {
  Sprawdz(-1);
  THLVBazaDanych* B = BazaDanych();
  std::string Kursy = CzyDomyslna() ? "1.0, 1.0, 0.0, 0.0, " : "";
  if (!CzyDomyslna())
    for (const char* P : {"Kurs", "KursZak", "Spread", "SpreadZak"}) Kursy += Dziesietnie(Query->FieldByName(P)) + ", ";
  B->ExecSQL("insert into Waluta (Kod, Nazwa, Kurs, KursZak, Spread, SpreadZak, Znaczenie, Aktywny)\r\nvalues (" +
             Query->FieldByName("Kod")->ToStringSQL(-1) + ", " + Query->FieldByName("Nazwa")->ToStringSQL(-1) + ", " +
             Kursy + Query->FieldByName("Znaczenie")->ToIntegerSQL() + ", " +
             Query->FieldByName("Aktywny")->ToIntegerSQL() + ")");
  // The auto id is read right after the insert; the rates and the log entries use it.
  int Id = B->PobierzAutoId();
  if (QKursy->Active()) ZapiszKursy(Id, true);
  B->RejestrujZmiane(185, TekstKursow(), TabelaWalut, Id, -1, "");
  // A currency inserted inactive gets the same removal entry that UsunWalute would log.
  if (!GetAktywny()) B->RejestrujZmiane(186, "", TabelaWalut, Id, -1, "");
  return Id;
}

void TDmHLVWaluta::AktualizujWBazie(int id) {
  THLVBazaDanych* B = BazaDanych();
  // The stored Aktywny is read before the update. If the row is missing, the element's value
  // stands in, so no 186 or 187 entry follows.
  bool Byla = GetAktywny();
  {
    TZapytanieSlownika Z(B, true);
    if (Z.CzyJestWiersz("select Aktywny from Waluta where WalId = " + IntToStr(id)))
      Byla = Z.Pole("Aktywny")->GetAsInteger() != 0;
  }
  Sprawdz(id);
  std::string S = "update Waluta set\r\n";
  // Kod, Nazwa, Znaczenie and Aktywny are written only with the configuration right; the rates
  // always are. Each of these parts ends with a comma because the rate lines follow.
  if (CzyPrawoKonfiguracji(Wykazy))
    S += " Kod = " + Query->FieldByName("Kod")->ToStringSQL(-1) + ",\r\n" + " Nazwa = " +
         Query->FieldByName("Nazwa")->ToStringSQL(-1) + ",\r\n" + " Znaczenie = " +
         Query->FieldByName("Znaczenie")->ToIntegerSQL() + ",\r\n" + " Aktywny = " +
         Query->FieldByName("Aktywny")->ToIntegerSQL() + ",\r\n";
  bool D = CzyDomyslna();
  S += " Kurs = " + (D ? std::string("1.0") : Dziesietnie(Query->FieldByName("Kurs"))) + ",\r\n";
  S += " KursZak = " + (D ? std::string("1.0") : Dziesietnie(Query->FieldByName("KursZak"))) + ",\r\n";
  S += " Spread = " + (D ? std::string("0.0") : Dziesietnie(Query->FieldByName("Spread"))) + ",\r\n";
  S += " SpreadZak = " + (D ? std::string("0.0") : Dziesietnie(Query->FieldByName("SpreadZak"))) + "\r\n";
  S += "where WalId = " + IntToStr(id);
  B->ExecSQL(S);
  if (QKursy->Active()) ZapiszKursy(id, false);
  B->RejestrujZmiane(188, TekstKursow(), TabelaWalut, id, -1, "");
  // Without "Konfiguracja" the stored state stays, whatever the element holds.
  bool Jest = CzyPrawoKonfiguracji(Wykazy) ? GetAktywny() : Byla;
  if (Byla && !Jest) B->RejestrujZmiane(186, "", TabelaWalut, id, -1, "");
  if (!Byla && Jest) B->RejestrujZmiane(187, "", TabelaWalut, id, -1, "");
}

void TDmHLVWaluta::ZapiszKursy(int walId, bool nowa) {
  // Returns at once for a negative id or a closed set, so an unsaved currency writes no rates.
  if (walId < 0 || !QKursy->Active()) return;
  THLVBazaDanych* B = BazaDanych();
  TQelIntegerIndex Dni(100);
  int D;
  // Both day sets are merged into one index, each with row pointer -1; the scan below sets a
  // pointer for every marked day still present in QKursy, the later row winning when two share a
  // day.
  for (bool J = FZmianyZakupu.GetFirst(D); J; J = FZmianyZakupu.GetNext(D)) Dni.Add(D, -1);
  for (bool J = FZmianySprzedazy.GetFirst(D); J; J = FZmianySprzedazy.GetNext(D)) Dni.Add(D, -1);
  TScrollUpdateGuard Przewijanie(QKursy);
  TMField* Data = QKursy->FieldByName("Data");
  for (int I = 0; I < QKursy->GetCount(); ++I) {
    QKursy->SetPosition(I);
    if (Data->GetIsNull()) continue;
    int W;
    int Ix = Dni.IndexOf(Dzien(Data->GetAsDateTime()), W);
    if (Ix >= 0) Dni.SetPointers(Ix, I);
  }
  auto P = [&](const char* N) { return QKursy->FieldByName(N); };
  TZapytanieSlownika Z(B, true);
  for (int I = 0; I < Dni.GetCount(); ++I) {
    int Dz = Dni.GetKeys(I), Wiersz = Dni.GetPointers(I);
    // S and Pz tell which side of this day was edited. For a stored currency, the existing row is
    // read to learn which sides it holds.
    bool S = FZmianySprzedazy.Contains(Dz), Pz = FZmianyZakupu.Contains(Dz);
    std::string DataSQL = TdtTools(TDateTime(static_cast<double>(Dz))).ToDBField(fmtSQLAnyDate);
    std::string Warunek = "where WalId = " + IntToStr(walId) + " and Data = " + DataSQL;
    bool Zapisany = false, ZapKurs = false, ZapKursZak = false;
    if (!nowa) {
      Z.Zamknij();
      Zapisany = Z.CzyJestWiersz("select * from KursWaluty\r\n" + Warunek);
      if (Zapisany) {
        ZapKurs = !Z.Pole("Kurs")->GetIsNull();
        ZapKursZak = !Z.Pole("KursZak")->GetIsNull();
      }
      Z.Zamknij();
    }
    if (Wiersz >= 0) {
      QKursy->SetPosition(Wiersz);
      bool MaKurs = !P("Kurs")->GetIsNull(), MaKursZak = !P("KursZak")->GetIsNull();
      // Four SQL values for one side, or four nulls when that side was not edited or the row has
      // no rate; an insert happens only when an edited side has a rate.
      auto Strona = [&](bool Zmieniona, bool Ma, const char* Zr, const char* Sp, const char* K, const char* Nr) {
        if (!Zmieniona || !Ma) return std::string(", null, null, null, null");
        return ", " + Dziesietnie(P(Zr)) + ", " + Dziesietnie(P(Sp)) + ", " + Dziesietnie(P(K)) + ", " +
               P(Nr)->ToStringSQL(-1);
      };
      if (nowa || !Zapisany) {
        if ((S && MaKurs) || (Pz && MaKursZak))
          B->ExecSQL(
              "insert into KursWaluty (WalId, Data, KursZr, Spread, Kurs, NrTabeli, KursZakZr, SpreadZak, KursZak, "
              "NrTabeliZak)\r\nvalues (" +
              IntToStr(walId) + ", " + DataSQL + Strona(S, MaKurs, "KursZr", "Spread", "Kurs", "NrTabeli") +
              Strona(Pz, MaKursZak, "KursZakZr", "SpreadZak", "KursZak", "NrTabeliZak") + ")");
        continue;
      }
      // The stored row stays when it holds a side that was not edited or an edited side still has
      // a rate; otherwise it is deleted. The update writes only the edited sides.
      bool Zostaje = (!S && ZapKurs) || (!Pz && ZapKursZak) || (S && MaKurs) || (Pz && MaKursZak);
      if (!Zostaje) {
        B->ExecSQL("delete from KursWaluty\r\n" + Warunek);
        continue;
      }
      std::string U = "update KursWaluty set\r\n";
      if (S)
        U += " KursZr = " + Dziesietnie(P("KursZr")) + ",\r\n" + " Spread = " + Dziesietnie(P("Spread")) + ",\r\n" +
             " Kurs = " + Dziesietnie(P("Kurs")) + ",\r\n" + " NrTabeli = " + P("NrTabeli")->ToStringSQL(-1) +
             (Pz ? ",\r\n" : "\r\n");
      if (Pz)
        U += " KursZakZr = " + Dziesietnie(P("KursZakZr")) + ",\r\n" + " SpreadZak = " +
             Dziesietnie(P("SpreadZak")) + ",\r\n" + " KursZak = " + Dziesietnie(P("KursZak")) + ",\r\n" +
             " NrTabeliZak = " + P("NrTabeliZak")->ToStringSQL(-1) + "\r\n";
      B->ExecSQL(U + Warunek);
    } else if (!nowa && Zapisany && !((ZapKurs && !S) || (ZapKursZak && !Pz))) {
      B->ExecSQL("delete from KursWaluty\r\n" + Warunek);
    }
  }
}

// Null fields show as empty text; a rate's text depends on the display flag passed to KursNaTekst.
void TDmHLVWaluta::QKursyFieldsDataGetText(TMField* pole, std::string& tekst, bool) {
  tekst = pole->GetIsNull() ? "" : TdtTools(pole->GetAsDateTime()).ToString(fmt4YDate);
}

void TDmHLVWaluta::QKursyFieldsKursGetText(TMField* pole, std::string& tekst, bool wyswietlanie) {
  tekst = pole->GetIsNull() ? "" : KursNaTekst(wyswietlanie, KursZPola(pole));
}

void TDmHLVWaluta::QKursyFieldsSpreadGetText(TMField* pole, std::string& tekst, bool) {
  tekst = pole->GetIsNull() ? "" : SpreadNaTekst(2, SpreadZPola(pole));
}

// Used in error texts: the quoted name, the id, "aktywna" or "usunięta" by Aktywny, and the code.
std::string OpisWaluty(int walId, bool aktywna, const std::string& nazwa, const std::string& kod) {
  return "\"" + nazwa + "\" (id: " + IntToStr(walId) + ", status: " + (aktywna ? "aktywna" : "usunięta") +
         ", kod: " + kod + ")";
}

// Rows are ordered by WalId and the last default wins, so the default with the highest other id is
// returned.
bool SzukajInnejWalutyDomyslnej(TDmHLVWDWykazy* wykazy, int& walId, bool& aktywna, std::string& nazwa,
                                std::string& kod, int pomijany) {
  std::string S = "select WalId, Kod, Nazwa, Aktywny, Znaczenie from Waluta\r\n";
  if (pomijany >= 0) S += "where WalId <> " + IntToStr(pomijany) + "\r\n";
  return Szukaj(wykazy, walId, aktywna, nazwa, kod, S + "order by WalId", true);
}

bool SzukajWalutyPoKodzie(TDmHLVWDWykazy* wykazy, int& walId, bool& aktywna, std::string& nazwa, std::string& kod,
                          const std::string& szukany, int pomijany) {
  return SzukajPoPolu(wykazy, walId, aktywna, nazwa, kod, "Kod", szukany, pomijany);
}

bool SzukajWalutyPoNazwie(TDmHLVWDWykazy* wykazy, int& walId, bool& aktywna, std::string& nazwa, std::string& kod,
                          const std::string& szukany, int pomijany) {
  return SzukajPoPolu(wykazy, walId, aktywna, nazwa, kod, "Nazwa", szukany, pomijany);
}

bool CzyPrawoKonfiguracji(TDmHLVWDWykazy* wykazy) {
  return wykazy->BazaDanych->GetUprawnienia().test(PrawoKonfiguracji);
}

bool CzyPrawoZmianyKursow(TDmHLVWDWykazy* wykazy) {
  return wykazy->BazaDanych->GetUprawnienia().test(PrawoZmianyKursow);
}

// Removal only sets Aktywny to 0, and PrzywrocWalute sets it back to 1.
void UsunWalute(THLVBazaDanych* baza, int walId) { ZmienAktywnosc(baza, walId, false); }

void PrzywrocWalute(THLVBazaDanych* baza, int walId) { ZmienAktywnosc(baza, walId, true); }
