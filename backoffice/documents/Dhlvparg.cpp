/*
 * Keeps one receipt's Paragon row in the element's Query and builds two detail objects on demand:
 * its lines and its foreign-currency payments. ZwolnijSzczegoly frees both together. Getters clamp
 * the receipt kind, and they choose between the stored line count and the loaded lines. Insert and
 * update write the same literals from WartosciParagonu, then save the loaded details under the
 * receipt's id.
 */
#include "backoffice/documents/Dhlvparg.h"

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvpwal.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/documents/Dhlvpopr.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The twelve amount columns, in the order both SQL statements list them; WartosciParagonu fills
// Kwoty by index from this array, so the index ties each value to its column.
const char* const KolumnyKwot[] = {"Brutto", "OpakZwr", "OpakWyd", "Rabat",   "Gotowka",  "Bony",
                                   "Czek",   "Karta",   "InneFPlat", "Przelew", "DodFPlat", "Waluty"};

// Kinds whose receipts carry no lines, and those whose stored count holds
// until the lines are read.
bool BezLinii(int typ) { return typ == 1 || (typ >= 4 && typ <= 7); }
bool LiczbaZapisana(int typ) { return typ == 8 || typ == 9; }

}  // namespace

TDmHLVParagon::TDmHLVParagon(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVElement(klucz, owner, wykazy) {}

TDmHLVParagon::~TDmHLVParagon() { TDmHLVParagon::ZwolnijSzczegoly(); }

// Only lines that were loaded can report changes; while Pozycje was never built, the header alone
// decides.
bool TDmHLVParagon::CzyZmieniony() {
  if (Pozycje && Pozycje->CzyZmienione()) return true;
  return TDmHLVElement::CzyZmieniony();
}

void TDmHLVParagon::UstawSQLOdczytu(int id) {
  UstawTekstSQL(Query, "select * from Paragon where ParId = " + IntToStr(id));
}

void TDmHLVParagon::ZwolnijSzczegoly() {
  delete ParWaluty;
  ParWaluty = nullptr;
  delete Pozycje;
  Pozycje = nullptr;
}

// Details of the previous record are dropped so the getters rebuild them. A new record gets
// defaults: kind 0, empty texts, active, no lines and every amount zero.
void TDmHLVParagon::PoWczytaniu(bool nowy, int) {
  ZwolnijSzczegoly();
  if (!nowy) return;
  SetTypPar(0);
  SetKasjer("");
  SetCechyPar("");
  SetKodKarty("");
  SetAktywny(true);
  SetIloscPoz(0);
  for (const char* K : KolumnyKwot) UstawKwote(K, 0);
}

// The lines are read only for a stored receipt. The unique_ptr holds them until reading succeeds,
// so a failing read leaves Pozycje null and the next call tries again.
TDmHLVPozycjePar* TDmHLVParagon::GetPozycje() {
  if (BezLinii(GetTypPar())) return nullptr;
  if (!Pozycje) {
    auto P = TDmHLVWDBase::Utworz<TDmHLVPozycjePar>(this);
    if (!CzyNowy()) P->Wczytaj();
    Pozycje = P.release();
  }
  return Pozycje;
}

// A shop copy reads the shop's rows by shop and element id, a stored receipt reads by its own id,
// and a new one starts empty.
TDmHLVParWaluty* TDmHLVParagon::GetParWaluty() {
  if (!ParWaluty) {
    auto W = TDmHLVWDBase::Utworz<TDmHLVParWaluty>(Wykazy);
    if (CzyKopiaZeSklepu())
      W->WczytajKopieZeSklepu(SklepId, SklepElementId);
    else if (!CzyNowy())
      W->Wczytaj(GetId());
    ParWaluty = W.release();
  }
  return ParWaluty;
}

TDateTime TDmHLVParagon::GetDataCzas() {
  return AsDateTimeOr(Query->FieldByName("DataCzas"), Now());
}

// Any stored kind outside 0..13 reads as 0; for example, 20 is treated as a kind that carries
// lines.
int TDmHLVParagon::GetTypPar() {
  int T = Query->FieldByName("TypPar")->GetAsInteger();
  return T < 0 || T > 13 ? 0 : T;
}

void TDmHLVParagon::SetTypPar(int8_t typ) { Query->FieldByName("TypPar")->SetAsInteger(typ); }

void TDmHLVParagon::SetKasjer(const std::string& kasjer) { Query->FieldByName("Kasjer")->SetAsString(Trim(kasjer)); }

std::string TDmHLVParagon::GetCechyPar() { return Query->FieldByName("CechyPar")->GetAsString(); }

void TDmHLVParagon::SetCechyPar(const std::string& cechy) {
  Query->FieldByName("CechyPar")->SetAsString(Trim(cechy));
}

std::string TDmHLVParagon::GetKodKarty() { return Query->FieldByName("KodKarty")->GetAsString(); }

void TDmHLVParagon::SetKodKarty(const std::string& kod) { Query->FieldByName("KodKarty")->SetAsString(Trim(kod)); }

void TDmHLVParagon::SetAktywny(bool aktywny) { Query->FieldByName("Aktywny")->SetAsInteger(aktywny ? 1 : 0); }

// Kinds 8 and 9 report the stored IloscPoz only until their lines are read; after that, as for the
// other kinds with lines, the loaded line count wins. For kind 0 this call therefore loads the
// lines.
int TDmHLVParagon::GetIloscPoz() {
  const int T = GetTypPar();
  if (BezLinii(T) || (LiczbaZapisana(T) && !Pozycje)) return Query->FieldByName("IloscPoz")->GetAsInteger();
  return GetPozycje()->GetIloscPozycji();
}

// A negative count is stored as 0. For kinds whose count is the stored one, loaded lines are
// discarded so GetIloscPoz goes back to the field.
void TDmHLVParagon::SetIloscPoz(int n) {
  Query->FieldByName("IloscPoz")->SetAsInteger(n < 0 ? 0 : n);
  const int T = GetTypPar();
  if (BezLinii(T) || LiczbaZapisana(T)) {
    delete Pozycje;
    Pozycje = nullptr;
  }
}

void TDmHLVParagon::UstawKwote(const char* kolumna, long double x) { UstawKwoteWPolu(Query->FieldByName(kolumna), x); }

void TDmHLVParagon::SetBrutto(long double x) { UstawKwote("Brutto", x); }
void TDmHLVParagon::SetOpakZwr(long double x) { UstawKwote("OpakZwr", x); }
void TDmHLVParagon::SetOpakWyd(long double x) { UstawKwote("OpakWyd", x); }
void TDmHLVParagon::SetRabat(long double x) { UstawKwote("Rabat", x); }
void TDmHLVParagon::SetGotowka(long double x) { UstawKwote("Gotowka", x); }
void TDmHLVParagon::SetBony(long double x) { UstawKwote("Bony", x); }
void TDmHLVParagon::SetCzek(long double x) { UstawKwote("Czek", x); }
void TDmHLVParagon::SetKarta(long double x) { UstawKwote("Karta", x); }
void TDmHLVParagon::SetInneFPlat(long double x) { UstawKwote("InneFPlat", x); }
void TDmHLVParagon::SetPrzelew(long double x) { UstawKwote("Przelew", x); }
void TDmHLVParagon::SetDodFPlat(long double x) { UstawKwote("DodFPlat", x); }
void TDmHLVParagon::SetWaluty(long double x) { UstawKwote("Waluty", x); }

namespace {

struct TWartosciParagonu {
  std::string KasaId, DataCzas, TypPar, Kasjer, CechyPar, KodKarty, Aktywny, IloscPoz;
  std::string Kwoty[12];
};

// IloscPoz comes from GetIloscPoz rather than the field, so for kinds with lines the stored count
// equals the number of lines saved.
TWartosciParagonu WartosciParagonu(TDmHLVParagon* P) {
  TKMQuery* Q = P->Query;
  TWartosciParagonu W;
  W.KasaId = Q->FieldByName("KasaId")->ToIntegerSQL();
  W.DataCzas = Q->FieldByName("DataCzas")->ToDateTimeSQL(fmtSQLAnyDateTime);
  W.TypPar = Q->FieldByName("TypPar")->ToIntegerSQL();
  W.Kasjer = Q->FieldByName("Kasjer")->ToStringSQL(-1);
  W.CechyPar = Q->FieldByName("CechyPar")->ToStringSQL(-1);
  W.KodKarty = Q->FieldByName("KodKarty")->ToStringSQL(-1);
  W.Aktywny = Q->FieldByName("Aktywny")->ToIntegerSQL();
  W.IloscPoz = IntToStr(P->GetIloscPoz());
  for (int I = 0; I < 12; ++I) W.Kwoty[I] = Q->FieldByName(KolumnyKwot[I])->ToExtendedSQL(1, 10);
  return W;
}

}  // namespace

// Zmiana takes the server's getdate(). The new ParId is fetched right after the insert and before
// the details are saved, because their rows need it.
int TDmHLVParagon::WstawDoBazy() {
  THLVBazaDanych* B = BazaDanych();
  const TWartosciParagonu W = WartosciParagonu(this);
  const auto* K = W.Kwoty;
  B->ExecSQL(std::string("insert into Paragon (KasaId, DataCzas, TypPar, Zmiana,\r\n") +
             " Kasjer, CechyPar, KodKarty, Aktywny, IloscPoz,\r\n" + " Brutto, OpakZwr, OpakWyd, Rabat,\r\n" +
             " Gotowka, Bony, Czek, Karta, InneFPlat, Przelew, DodFPlat, Waluty)\r\n" + "values (" + W.KasaId +
             ", " + W.DataCzas + ", " + W.TypPar + ", " + "getdate(),\r\n " + W.Kasjer + ", " + W.CechyPar + ", " +
             W.KodKarty + ", " + W.Aktywny + ", " + W.IloscPoz + ",\r\n " + K[0] + ", " + K[1] + ", " + K[2] +
             ", " + K[3] + ",\r\n " + K[4] + ", " + K[5] + ", " + K[6] + ", " + K[7] + ", " + K[8] + ", " + K[9] +
             ", " + K[10] + ", " + K[11] + ")\r\n");
  const int Id = B->PobierzAutoId();
  ZapiszSzczegoly(Id);
  return Id;
}

// Every assignment ends with a comma except the last amount, which closes the set list before the
// where clause; that is why the loop stops at 11 and Waluty is appended on its own.
void TDmHLVParagon::AktualizujWBazie(int id) {
  const TWartosciParagonu W = WartosciParagonu(this);
  auto Przypisanie = [](const char* kolumna, const std::string& wartosc) {
    return std::string(" ") + kolumna + " = " + wartosc + ",\r\n";
  };
  std::string S = "update Paragon set\r\n" + Przypisanie("KasaId", W.KasaId) + Przypisanie("DataCzas", W.DataCzas) +
                  Przypisanie("TypPar", W.TypPar) + " Zmiana = getdate(),\r\n" + Przypisanie("Kasjer", W.Kasjer) +
                  Przypisanie("CechyPar", W.CechyPar) + Przypisanie("KodKarty", W.KodKarty) +
                  Przypisanie("Aktywny", W.Aktywny) + Przypisanie("IloscPoz", W.IloscPoz);
  for (int I = 0; I < 11; ++I) S += Przypisanie(KolumnyKwot[I], W.Kwoty[I]);
  S += std::string(" ") + KolumnyKwot[11] + " = " + W.Kwoty[11] + "\r\nwhere ParId = " + IntToStr(id);
  BazaDanych()->ExecSQL(S);
  ZapiszSzczegoly(id);
}

void TDmHLVParagon::ZapiszSzczegoly(int id) {
  if (ParWaluty) ParWaluty->Zapisz(id);
  if (Pozycje) Pozycje->Zapisz(id);
}

// All three numbers negative returns -1 without a query. The day is the half-open range from
// midnight of dzien to the next midnight. Each non-negative number adds a like condition on
// CechyPar for its letter and the zero-padded number; nrT 5, nrZ -1, nrP 7 add only the T and P
// conditions. Ordering by DataCzas makes the first row read the earliest.
int ZnajdzParagon(TDmHLVWDWykazy* wykazy, int kasaId, int nrT, TDateTime dzien, int nrZ, int nrP) {
  if (nrT < 0 && nrZ < 0 && nrP < 0) return -1;
  const TDateTime Od = TdtTools(dzien).Date();
  const TDateTime Do = Od + 1;
  auto Cecha = [](char klucz, int nr) {
    return std::string("and   CechyPar like '%") + klucz + ":" + TxTools(IntToStr(nr)).PadLeft('0', 9, 12) +
           "%'\r\n";
  };
  std::string S = "select ParId from Paragon\r\nwhere KasaId = " + IntToStr(kasaId) +
                  "\r\nand   Aktywny <> 0\r\nand   DataCzas >= " + TdtTools(Od).ToDBField(fmtSQLAnyDateTime) +
                  "\r\nand   DataCzas < " + TdtTools(Do).ToDBField(fmtSQLAnyDateTime) +
                  "\r\nand   TypPar in (0, 3)\r\n";
  if (nrT >= 0) S += Cecha('T', nrT);
  if (nrZ >= 0) S += Cecha('Z', nrZ);
  if (nrP >= 0) S += Cecha('P', nrP);
  S += "order by DataCzas";
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  Z.Otworz(S);
  return Z.Koniec() ? -1 : Z.Pole("ParId")->GetAsInteger();
}
