/*
 * Reads, checks and saves one weighted-code format of table KodWazony, and provides the pattern
 * text and the packing of DodKontrola. Getters clamp what they read and setters what they write,
 * so even a bad or empty row yields values in range. Subgroup digits and the extra check flag
 * share one column, so each setter of the pair reads the other through its getter before
 * re-encoding. Saving rejects a prefix used by another row, writes by insert or update, marks the
 * parameters changed and logs the change.
 */
#include "backoffice/dictionaries/products/Dhlvkw.h"

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/products/Fhlvfmkw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/SysUtils.h"

namespace {

const int TabelaKodowWazonych = 8;
int Przytnij(int x, int od, int doo) { return x < od ? od : (x > doo ? doo : x); }

}  // namespace

bool CzyNietypowyKodWaga(THLVBazaDanych* baza) {
  auto Cfg = std::make_unique<TMConfig>(nullptr);
  baza->WczytajKonfiguracje(Cfg.get(), "ParametryZewn");
  TMCfgParam* P = Cfg->FindParam("NietypowyKodWaga");
  // A missing parameter or a non-numeric text counts as off; any nonzero number counts as on.
  return P && TekstNaInt(P->GetAsString(), 0) != 0;
}

std::string WzorzecKoduWazonego(int prefix, int czescStala, int cyfryPodgrupy, bool dodKontrola) {
  int C = Przytnij(czescStala, 1, 8);
  // At least one S always remains: subgroup digits are limited to 0..2 and to C-1, so C 1 forces 0
  // and C 2 allows at most 1.
  int G = Przytnij(Przytnij(cyfryPodgrupy, 0, 2), 0, C - 1);
  std::string P = TxTools(IntToStr(prefix)).PadLeft('0', 2, 80);
  // Only the last two characters of the padded prefix are used.
  std::string W = P.substr(P.size() - 2) + std::string(G, 'G') + std::string(C - G, 'S');
  if (dodKontrola) W += 'K';
  if (W.size() < 12) W += std::string(12 - W.size(), '?');
  return W + "K";
}

void DekodujDodKontrola(TMField* pole, int& cyfryPodgrupy, bool& kontrola, int czescStala) {
  int X = AsIntegerOr(pole, 0);
  // Tens digit: 0..9 gives 0, 10..19 gives 1, 20 and more gives 2. E.g. 21 means two subgroup
  // digits with the extra check digit, and 10 one without it. A null field reads as 0.
  cyfryPodgrupy = X >= 20 ? 2 : (X >= 10 ? 1 : 0);
  kontrola = X % 10 != 0;
  int C = Przytnij(czescStala, 1, 8);
  if (cyfryPodgrupy > C - 1) cyfryPodgrupy = C - 1;
  if (cyfryPodgrupy < 0) cyfryPodgrupy = 0;
}

void ZakodujDodKontrola(TMField* pole, int cyfryPodgrupy, bool kontrola) {
  pole->SetAsInteger(Przytnij(cyfryPodgrupy, 0, 2) * 10 + (kontrola ? 1 : 0));
}

void UsunKodWazony(THLVBazaDanych* baza, int id) {
  WTransakcji(baza, [&] {
    baza->ExecSQL("delete from KodWazony where KWId = " + IntToStr(id));
    ZarejestrujZmianeParametrow(baza);
    // The delete, the parameter-change mark and the change log run inside one WTransakcji call.
    baza->RejestrujZmiane(152, "", TabelaKodowWazonych, id, -1, "");
  });
}

// ---- element ----

TFmHLVFormularzElementu* TDmHLVKodWazony::UtworzFormularz() {
  return new TFmHLVFormularzKoduWazonego(nullptr, this);
}

TMField* TDmHLVKodWazony::Pole(const char* nazwa) { return Query->FieldByName(nazwa); }

void TDmHLVKodWazony::UstawSQLOdczytu(int id) {
  UstawTekstSQL(Query, "select * from KodWazony where KWId = " + IntToStr(id));
}

void TDmHLVKodWazony::PoWczytaniu(bool nowy, int) {
  // Read on every load, new or not, since the prefix range depends on it.
  NietypowyKodWaga = CzyNietypowyKodWaga(BazaDanych());
  if (!nowy) return;
  // Order matters: SetCyfryPodgrupy(0) stores 0 with the flag read back from the field. Only then
  // does SetDodKontrola(true) re-encode the stored 0 with the flag, leaving 1.
  SetPrefix(21);
  SetNazwa("");
  SetCzescStala(4);
  SetCyfryPodgrupy(0);
  SetDodKontrola(true);
  SetWartoscWKodzie(false);
  SetPrecyzjaWKodzie(3);
}

int TDmHLVKodWazony::GetPrefix() {
  TMField* P = Pole("Prefix");
  // An empty or too low value reads as 21, or as 20 when NietypowyKodWaga allows it.
  return Przytnij(AsIntegerOr(P, 0), NietypowyKodWaga ? 20 : 21, 29);
}
void TDmHLVKodWazony::SetPrefix(int prefix) {
  Pole("Prefix")->SetAsInteger(Przytnij(prefix, NietypowyKodWaga ? 20 : 21, 29));
}
std::string TDmHLVKodWazony::GetNazwa() { return AsStringOr(Pole("Nazwa"), ""); }
void TDmHLVKodWazony::SetNazwa(const std::string& nazwa) { Pole("Nazwa")->SetAsString(Trim(nazwa)); }
int TDmHLVKodWazony::GetCzescStala() {
  TMField* P = Pole("CzescStala");
  return Przytnij(AsIntegerOr(P, 0), 1, 8);
}
void TDmHLVKodWazony::SetCzescStala(int x) { Pole("CzescStala")->SetAsInteger(Przytnij(x, 1, 8)); }
int TDmHLVKodWazony::GetCyfryPodgrupy() {
  int G;
  bool K;
  DekodujDodKontrola(Pole("DodKontrola"), G, K, GetCzescStala());
  return G;
}
void TDmHLVKodWazony::SetCyfryPodgrupy(int x) { ZakodujDodKontrola(Pole("DodKontrola"), x, GetDodKontrola()); }
bool TDmHLVKodWazony::GetDodKontrola() {
  int G;
  bool K;
  DekodujDodKontrola(Pole("DodKontrola"), G, K, GetCzescStala());
  return K;
}
void TDmHLVKodWazony::SetDodKontrola(bool b) { ZakodujDodKontrola(Pole("DodKontrola"), GetCyfryPodgrupy(), b); }
bool TDmHLVKodWazony::GetWartoscWKodzie() {
  TMField* P = Pole("WartoscWKodzie");
  return !P->GetIsNull() && P->GetAsInteger() != 0;
}
void TDmHLVKodWazony::SetWartoscWKodzie(bool b) { Pole("WartoscWKodzie")->SetAsInteger(b ? 1 : 0); }
int TDmHLVKodWazony::GetPrecyzjaWKodzie() {
  TMField* P = Pole("PrecyzjaWKodzie");
  return Przytnij(AsIntegerOr(P, 0), 0, 3);
}
void TDmHLVKodWazony::SetPrecyzjaWKodzie(int x) { Pole("PrecyzjaWKodzie")->SetAsInteger(Przytnij(x, 0, 3)); }

std::string TDmHLVKodWazony::Wzorzec() {
  return WzorzecKoduWazonego(GetPrefix(), GetCzescStala(), GetCyfryPodgrupy(), GetDodKontrola());
}

bool TDmHLVKodWazony::CzyPrefiksZajety(int prefix, int pominId, int& innyId) {
  innyId = -1;
  std::string S = "select KWId from KodWazony\r\nwhere Prefix = " + IntToStr(prefix) + "\r\n";
  // When editing, the row itself is excluded, so keeping its own prefix is no clash.
  if (pominId >= 0) S += "and KWId <> " + IntToStr(pominId) + "\r\n";
  TZapytanieSlownika Z(BazaDanych(), true);
  if (Z.CzyJestWiersz(S)) innyId = Z.Pole("KWId")->GetAsInteger();
  return innyId >= 0;
}

int TDmHLVKodWazony::ZapiszFormat(bool nowy, int id) {
  int Inny;
  if (CzyPrefiksZajety(GetPrefix(), nowy ? -1 : id, Inny)) throw EHLVWDError(2866, IntToStr(Inny));
  THLVBazaDanych* B = BazaDanych();
  // Values go through the clamping getters, except WartoscWKodzie and DodKontrola, which reach SQL
  // as stored in their fields.
  const std::string Prefix = IntToStr(GetPrefix()), Nazwa = TxTools(GetNazwa()).ToDBField(),
                    Stala = IntToStr(GetCzescStala()), Wartosc = Pole("WartoscWKodzie")->ToIntegerSQL(),
                    Kontrola = Pole("DodKontrola")->ToIntegerSQL(), Precyzja = IntToStr(GetPrecyzjaWKodzie());
  if (nowy) {
    B->ExecSQL("insert into KodWazony (Prefix, Nazwa, CzescStala, WartoscWKodzie, DodKontrola, PrecyzjaWKodzie)\r\n"
               "values (" + Prefix + ", " + Nazwa + ", " + Stala + ", " + Wartosc + ", " + Kontrola + ", " +
               Precyzja + ")");
    id = B->PobierzAutoId();
  } else {
    B->ExecSQL("update KodWazony\r\nset Prefix = " + Prefix + ",\r\n    Nazwa = " + Nazwa + ",\r\n    CzescStala = " +
               Stala + ",\r\n    WartoscWKodzie = " + Wartosc + ",\r\n    DodKontrola = " + Kontrola +
               ",\r\n    PrecyzjaWKodzie = " + Precyzja + "\r\nwhere KWId = " + IntToStr(id));
  }
  ZarejestrujZmianeParametrow(B);
  B->RejestrujZmiane(nowy ? 151 : 153, Wzorzec(), TabelaKodowWazonych, id, -1, "");
  return id;
}

int TDmHLVKodWazony::WstawDoBazy() { return ZapiszFormat(true, -1); }

void TDmHLVKodWazony::AktualizujWBazie(int id) { ZapiszFormat(false, id); }
