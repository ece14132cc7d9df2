/*
 * Edits one device row of table Kasa (till, scale, fiscal printer, price checker, customer counter
 * or electronic labels), together with its Przydzial rows and its KasPar parameters. PoWczytaniu
 * loads the assignments into two sets, the loaded and the current one, and loads the parameters
 * into CfgKasPar. SetTyp declares the chosen driver's parameters in CfgWlasne and merges values
 * both ways with CfgKasPar. PobierzZmiany compares the edited record and these sets into ten
 * flags. AktualizujWBazie uses those flags to decide what to rewrite, and they also supply the
 * letters of the change log. Free functions check workstation names, log price level changes and
 * switch a device's activity within a transaction.
 */
#include "backoffice/devices/Dhlvkasa.h"

#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/devices/Fhlvfmks.h"
#include "backoffice/devices/Uhlvdlll.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"

namespace {

// One letter per change flag, by flag index: 0 active, 1 name, 2 number, 3 kind, 4 type, 5
// workstation, 6 store, 7 fiscal settings, 8 driver parameters, 9 assignment.
const char* const LiteryZmian = "UONRTSMVPA";
// Rate order parameters are named with their position as suffix, e.g. "KolejnoscStawek3".
const std::string KolejnoscStawek = "KolejnoscStawek";

// The parameter of the name, added when missing.
TMCfgParam* Parametr(TMConfig* cfg, const std::string& nazwa) {
  TMCfgParam* P = cfg->FindParam(nazwa);
  if (!P) {
    P = cfg->Params()->Add();
    P->SetName(nazwa);
  }
  return P;
}

std::string NazwaStawki(int pozycja) { return KolejnoscStawek + IntToStr(pozycja); }

// Price level text for the change log; any level other than 1..3 logs as "det".
std::string TekstPoziomuCen(int poziom) {
  switch (poziom) {
    case 1: return "hurt";
    case 2: return "noc";
    case 3: return "dod";
    default: return "det";
  }
}

}  // namespace

std::string NazwaRodzajuUrzadzenia(unsigned char rodzaj) {
  switch (rodzaj) {
    case 1: return "Kasa";
    case 2: return "Waga";
    case 3: return "Drukarka fiskalna";
    case 4: return "Sprawdzarka cen";
    case 5: return "Licznik klientów";
    case 6: return "Etykiety elektroniczne";
    default: return "Nieznany rodzaj urządzenia";
  }
}

// Maps device kinds 1..6 through the table, e.g. kind 3 gives 5; any other kind gives 0, for which
// PobierzSterownik does not search for a driver.
int32_t RodzajSterownikaUrzadzenia(unsigned char rodzaj) {
  static const int32_t Rodzaje[] = {0, 1, 2, 5, 6, 10, 11};
  return rodzaj >= 1 && rodzaj <= 6 ? Rodzaje[rodzaj] : 0;
}

// A bare '_' in LIKE matches any one character, so it is escaped: with a backslash on PostgreSQL,
// in brackets elsewhere.
std::string PodkreslenieLike(THLVBazaDanych* baza) {
  return baza->GetRodzajBazyDanych() == rbdPostgreSQL ? "\\_" : "[_]";
}

// Rows named with a leading underscore, the two command names and the STAN_KASY_ prefix are
// neither loaded into CfgKasPar nor deleted when parameters are rewritten, so they survive every
// save.
std::string WykluczeniaKasPar(THLVBazaDanych* baza) {
  // The patterns are literals like any text: the session reads a backslash
  // in a literal as an escape, so the LIKE escape is written doubled.
  const std::string P = PodkreslenieLike(baza);
  return "and   ParNazwa not like " + TxTools(P + "%").ToDBField() + "\r\n" +
         "and   ParNazwa <> 'ZAMKNIJ_ZMIANE_FISKALNA'\r\n" + "and   ParNazwa <> 'WYKONAJ_RAPORT_OKRESOWY'\r\n" +
         "and   ParNazwa not like " + TxTools("STAN" + P + "KASY" + P + "%").ToDBField() + "\r\n";
}

TDmHLVKasa::TDmHLVKasa(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVElement(klucz, owner, wykazy),
      CfgKasPar(new TMConfig(this)),
      CfgWlasne(new TMConfig(this)),
      PrzydzialWczytany(std::make_unique<TQelSetOfCoords>(200)),
      PrzydzialBiezacy(std::make_unique<TQelSetOfCoords>(200)) {}

TDmHLVKasa::~TDmHLVKasa() = default;

TFmHLVFormularzElementu* TDmHLVKasa::UtworzFormularz() {
  return new TFmHLVFormularzKasy(nullptr, this);
}

void TDmHLVKasa::UstawSQLOdczytu(int id) { UstawTekstSQL(Query, "select * from Kasa where KasaId = " + IntToStr(id)); }

// A copy kept for a shop is read from SklepKasa by shop id and the shop's own element id.
void TDmHLVKasa::UstawSQLOdczytuKopiiSklepu() {
  UstawTekstSQL(Query, "select * from SklepKasa\r\nwhere SklepId = " + IntToStr(SklepId) +
                           "\r\nand   SklepKasaId = " + IntToStr(SklepElementId));
}

void TDmHLVKasa::ZwolnijSzczegoly() {
  // Called by the base's constructor before this class's members exist.
  if (PrzydzialWczytany) PrzydzialWczytany->Clear();
  if (PrzydzialBiezacy) PrzydzialBiezacy->Clear();
  if (CfgKasPar) CfgKasPar->Params()->Clear();
  if (CfgWlasne) CfgWlasne->Params()->Clear();
  TDmHLVElement::ZwolnijSzczegoly();
}

// All detail sets and the fiscal change flag are reset first. A shop copy loads no details. A new
// device gets defaults: active, number 0, kind 1 and this workstation. For an existing one, each
// assigned id goes into both sets, so the assignment shows no change until edited.
void TDmHLVKasa::PoWczytaniu(bool nowy, int id) {
  PrzydzialWczytany->Clear();
  PrzydzialBiezacy->Clear();
  CfgKasPar->Params()->Clear();
  CfgWlasne->Params()->Clear();
  ZmienionoUstawieniaFiskalne = false;
  if (CzyKopiaZeSklepu()) return;
  if (nowy) {
    SetAktywny(true);
    SetMagId(Wykazy->ParametrKonfiguracji(28, true)->GetAsInteger());
    SetNumer(0);
    SetNazwa("");
    SetRodzaj(1);
    SetTyp("");
    SetStanowisko(BazaDanych()->GetNazwaStanowiska());
    return;
  }
  {
    TZapytanieSlownika Z(BazaDanych(), true);
    for (Z.Otworz("select distinct AsId from Przydzial where KasaId = " + IntToStr(id)); !Z.Koniec(); Z.Dalej()) {
      const int AsId = Z.Pole("AsId")->GetAsInteger();
      PrzydzialWczytany->Add(-1, AsId);
      PrzydzialBiezacy->Add(-1, AsId);
    }
    for (Z.Otworz("select ParNazwa, ParWartosc from KasPar\r\nwhere KasaId = " + IntToStr(id) + "\r\n" +
                  WykluczeniaKasPar(BazaDanych()));
         !Z.Koniec(); Z.Dalej()) {
      const std::string Nazwa = Trim(Z.Pole("ParNazwa")->GetAsString());
      // Rows with a blank name are skipped.
      if (!Nazwa.empty()) Parametr(CfgKasPar, Nazwa)->SetValue(Trim(Z.Pole("ParWartosc")->GetAsString()));
    }
  }
  try {
    // Re-applying the type declares the driver's parameters and fills them from the values just
    // loaded.
    SetTyp(GetTyp());
  } catch (const EHLVWDError&) {
    // A driver not installed here: the device loads without one.
    SetTyp("");
  }
}

// ---- columns

int TDmHLVKasa::GetMagId() {
  return AsIntegerOr(Query->FieldByName("MagId"), -1);
}
void TDmHLVKasa::SetMagId(int magId) { Query->FieldByName("MagId")->SetAsInteger(magId); }
int TDmHLVKasa::GetNumer() { return Query->FieldByName("Numer")->GetAsInteger(); }
// Negative numbers are stored as 0.
void TDmHLVKasa::SetNumer(int numer) { Query->FieldByName("Numer")->SetAsInteger(std::max(numer, 0)); }
std::string TDmHLVKasa::GetNazwa() { return Query->FieldByName("Nazwa")->GetAsString(); }
void TDmHLVKasa::SetNazwa(const std::string& nazwa) { Query->FieldByName("Nazwa")->SetAsString(Trim(nazwa)); }
unsigned char TDmHLVKasa::GetRodzaj() {
  return static_cast<unsigned char>(Query->FieldByName("Rodzaj")->GetAsInteger());
}

void TDmHLVKasa::SetRodzaj(unsigned char rodzaj) {
  // The kind is kept in 1..6, e.g. 9 becomes 6. The type is then re-applied because the driver
  // kind depends on the device kind, and it is cleared when no driver of the new kind has that
  // code.
  Query->FieldByName("Rodzaj")->SetAsInteger(std::clamp<int>(rodzaj, 1, 6));
  try {
    SetTyp(GetTyp());
  } catch (const EHLVWDError&) {
    SetTyp("");
  }
}

std::string TDmHLVKasa::GetTyp() { return Trim(Query->FieldByName("Typ")->GetAsString()); }
bool TDmHLVKasa::GetAktywny() { return Query->FieldByName("Aktywny")->GetAsInteger() != 0; }
void TDmHLVKasa::SetAktywny(bool aktywny) { Query->FieldByName("Aktywny")->SetAsInteger(aktywny ? 1 : 0); }

// Workstation names are trimmed and filtered both when read and when written.
std::string TDmHLVKasa::GetStanowisko() {
  std::string S = Trim(Query->FieldByName("Stanowisko")->GetAsString());
  THLVBazaDanych::FiltrujNazweStanowiska(S);
  return S;
}

void TDmHLVKasa::SetStanowisko(const std::string& stanowisko) {
  std::string S = Trim(stanowisko);
  THLVBazaDanych::FiltrujNazweStanowiska(S);
  Query->FieldByName("Stanowisko")->SetAsString(S);
}

// Example: number 4 named "Till" gives "(4) Till".
std::string TDmHLVKasa::GetOpis() { return "(" + IntToStr(GetNumer()) + ") " + GetNazwa(); }

// ---- fiscal-printer settings

bool TDmHLVKasa::GetVavaRareDodawacSymbolStawki() {
  TMCfgParam* P = CfgKasPar->FindParam("VavaRareDodawacSymbolStawki");
  return P && P->GetAsInteger() != 0;
}

// A missing parameter counts as off and is only created when switching on; the fiscal change flag
// is set only when the value really changes.
void TDmHLVKasa::SetVavaRareDodawacSymbolStawki(bool wartosc) {
  TMCfgParam* P = CfgKasPar->FindParam("VavaRareDodawacSymbolStawki");
  if (!P) {
    if (!wartosc) return;
    P = Parametr(CfgKasPar, "VavaRareDodawacSymbolStawki");
    P->SetAsInteger(1);
    ZmienionoUstawieniaFiskalne = true;
    return;
  }
  if ((P->GetAsInteger() != 0) == wartosc) return;
  P->SetAsInteger(wartosc ? 1 : 0);
  ZmienionoUstawieniaFiskalne = true;
}

// Positions 0..29 only; the parameter's presence is itself the flag.
bool TDmHLVKasa::CzyJestKolejnoscStawek(int pozycja) {
  return pozycja >= 0 && pozycja < 30 && CfgKasPar->FindParam(NazwaStawki(pozycja));
}

// Adding creates the parameter with -1 and removing deletes it; only a real change sets the fiscal
// change flag.
void TDmHLVKasa::UstawJestKolejnoscStawek(int pozycja, bool jest) {
  if (pozycja < 0 || pozycja >= 30) return;
  TMCfgParam* P = CfgKasPar->FindParam(NazwaStawki(pozycja));
  if (!P && jest) {
    Parametr(CfgKasPar, NazwaStawki(pozycja))->SetAsInteger(-1);
    ZmienionoUstawieniaFiskalne = true;
  } else if (P && !jest) {
    delete P;
    ZmienionoUstawieniaFiskalne = true;
  }
}

// Absent positions give -1; stored values are clamped to -1..10000.
short TDmHLVKasa::GetKolejnoscStawek(int pozycja) {
  if (!CzyJestKolejnoscStawek(pozycja)) return -1;
  return static_cast<short>(std::clamp(CfgKasPar->FindParam(NazwaStawki(pozycja))->GetAsInteger(), -1, 10000));
}

void TDmHLVKasa::SetKolejnoscStawek(int pozycja, short stawka) {
  if (!CzyJestKolejnoscStawek(pozycja)) return;
  TMCfgParam* P = CfgKasPar->FindParam(NazwaStawki(pozycja));
  // Both the number and its trimmed text must match, so a value stored in another text form is
  // rewritten and flagged as a change.
  if (P->GetAsInteger() == stawka && Trim(P->Value()) == IntToStr(stawka)) return;
  P->SetAsInteger(stawka);
  ZmienionoUstawieniaFiskalne = true;
}

// ---- driver

THLVBibliotekaSterownika* TDmHLVKasa::PobierzSterownik(bool cicho) {
  const std::string Typ = GetTyp();
  THLVBibliotekaSterownika* B = nullptr;
  if (!Typ.empty() && RodzajSterownikaUrzadzenia(GetRodzaj()) != 0)
    B = ZnajdzBibliotekePoKodzie(Wykazy->Sterowniki, RodzajSterownikaUrzadzenia(GetRodzaj()), Typ);
  if (!B && !cicho) throw EHLVWDError(2843, Typ);
  return B;
}

// Copies every driver parameter value into CfgKasPar, adding missing names, so edits survive when
// CfgWlasne is cleared or rebuilt.
void TDmHLVKasa::ScalWlasneZKasPar() {
  for (int i = 0; i < CfgWlasne->Params()->Count(); ++i) {
    TMCfgParam* P = CfgWlasne->Params()->GetParams(i);
    Parametr(CfgKasPar, P->Name())->SetValue(P->Value());
  }
}

// The current driver values are merged into CfgKasPar before CfgWlasne is cleared. An unknown code
// throws EHLVWDError(2843) after that clearing, leaving the Typ column unchanged.
void TDmHLVKasa::SetTyp(const std::string& kod) {
  ScalWlasneZKasPar();
  CfgWlasne->Params()->Clear();
  const std::string Kod = Trim(kod);
  THLVBibliotekaSterownika* B = nullptr;
  if (!Kod.empty()) {
    B = ZnajdzBibliotekePoKodzie(Wykazy->Sterowniki, RodzajSterownikaUrzadzenia(GetRodzaj()), Kod);
    if (!B) throw EHLVWDError(2843, Kod);
    // Fiscal printers (kind 3) declare their parameters with 501, other kinds with 101.
    DodajParametryBiblioteki(B, CfgWlasne, GetRodzaj() == 3 ? 501 : 101);
    if (GetRodzaj() == 3 && AnsiUpperCase(Trim(B->NazwaKodowa())) != "KS_TORSK") {
      TStringList Lista;
      Lista.Add("nie drukować");
      Lista.Add("drukować");
      DodajParametrBiblioteki(Wykazy->Sterowniki, CfgWlasne, "DF_WSPOLNY_RabatKwotowyWLiniach",
                              "Całkowita kwota rabatu w liniach paragonu", "0", "", "", 7, 0, &Lista);
    }
  }
  TMField* Typ = Query->FieldByName("Typ");
  const std::string Nowy = B ? B->NazwaKodowa() : std::string();
  // The column receives the driver's own code name and is written only when null or different, so
  // re-applying the same type leaves it untouched.
  if (Typ->GetIsNull() || Typ->GetAsString() != Nowy) Typ->SetAsString(Nowy);
  for (int i = 0; i < CfgWlasne->Params()->Count(); ++i) {
    TMCfgParam* P = CfgWlasne->Params()->GetParams(i);
    // Parameters tagged 2 are hidden; values already in CfgKasPar replace the declared defaults.
    P->SetVisible(P->Tag != 2);
    if (TMCfgParam* Zapisany = CfgKasPar->FindParam(P->Name())) P->SetValue(Zapisany->Value());
  }
}

// ---- changes

THLVZmianyKasy TDmHLVKasa::PobierzZmiany() {
  THLVZmianyKasy Z;
  if (Query->GetUpdatesPending()) {
    auto Inna = [&](const char* kolumna, bool tekst) {
      TMField* P = Query->FieldByName(kolumna);
      if (P->GetIsNull() != P->GetWasNull()) return true;
      if (P->GetIsNull()) return false;
      return tekst ? P->GetAsString() != P->GetPreviousString() : P->GetAsInteger() != P->GetPreviousInteger();
    };
    Z[0] = Inna("Aktywny", false);
    Z[1] = Inna("Nazwa", true);
    Z[2] = Inna("Numer", false);
    Z[3] = Inna("Rodzaj", false);
    Z[4] = Inna("Typ", true);
    Z[5] = Inna("Stanowisko", true);
    Z[6] = Inna("MagId", false);
  }
  Z[7] = ZmienionoUstawieniaFiskalne;
  for (int i = 0; i < CfgWlasne->Params()->Count() && !Z[8]; ++i) {
    TMCfgParam* P = CfgWlasne->Params()->GetParams(i);
    TMCfgParam* K = CfgKasPar->FindParam(P->Name());
    // Set when any driver parameter is missing from CfgKasPar or differs there; ScalWlasneZKasPar
    // makes them equal, so this holds only until the next merge.
    Z[8] = !K || K->Value() != P->Value();
  }
  // Sets of different size differ; sets of equal size are compared position by position, so the
  // same ids in another order also count as a change.
  if (PrzydzialBiezacy->GetCount() != PrzydzialWczytany->GetCount()) {
    Z[9] = true;
  } else {
    for (int i = 0; i < PrzydzialBiezacy->GetCount() && !Z[9]; ++i) {
      int X = 0, A = 0, B = 0;
      PrzydzialBiezacy->GetValues(i, X, A);
      PrzydzialWczytany->GetValues(i, X, B);
      Z[9] = A != B;
    }
  }
  return Z;
}

bool TDmHLVKasa::CzyZmieniony() { return PobierzZmiany().any(); }

// Example: with name and type changed, the text starts "OT " followed by the device kind name,
// number, type, store and workstation.
std::string TDmHLVKasa::TekstZmiany(const THLVZmianyKasy& zmiany) {
  std::string T;
  for (size_t i = 0; i < zmiany.size(); ++i)
    if (zmiany[i]) T += LiteryZmian[i];
  if (!T.empty()) T += ' ';
  return T + NazwaRodzajuUrzadzenia(GetRodzaj()) + " nr " + IntToStr(GetNumer()) + ", typ '" + GetTyp() + "'" +
         ", mag " + IntToStr(GetMagId()) + ", stan '" + GetStanowisko() + "'";
}

// ---- saving

void TDmHLVKasa::ZapiszPrzydzial(int id) {
  // Inserts one row per current assignment; callers remove old rows first or pass a fresh id.
  for (int i = 0; i < PrzydzialBiezacy->GetCount(); ++i) {
    int X = 0, AsId = 0;
    PrzydzialBiezacy->GetValues(i, X, AsId);
    BazaDanych()->ExecSQL("insert into Przydzial (KasaId, AsId)\r\nvalues (" + IntToStr(id) + ", " +
                          IntToStr(AsId) + ")");
  }
}

// Every parameter in CfgKasPar is inserted, hidden ones included. A PoziomCen row is logged as a
// price level change on each save, whether or not it changed.
void TDmHLVKasa::ZapiszParametry(int id) {
  ScalWlasneZKasPar();
  for (int i = 0; i < CfgKasPar->Params()->Count(); ++i) {
    TMCfgParam* P = CfgKasPar->Params()->GetParams(i);
    BazaDanych()->ExecSQL("insert into KasPar (KasaId, ParNazwa, ParWartosc)\r\nvalues (" + IntToStr(id) + ", " +
                          TxTools(P->Name()).ToDBField() + ", " + TxTools(P->Value()).ToDBField() + ")");
    if (P->HasName("PoziomCen")) ZarejestrujZmianePoziomuCen(Wykazy, id, P->GetAsInteger());
  }
}

int TDmHLVKasa::WstawDoBazy() {
  THLVBazaDanych* B = BazaDanych();
  auto Calk = [&](const char* k) { return Query->FieldByName(k)->ToIntegerSQL(); };
  auto Tekst = [&](const char* k) { return Query->FieldByName(k)->ToStringSQL(-1); };
  B->ExecSQL("insert into Kasa (MagId, Numer, Nazwa, Rodzaj, Typ, Aktywny, Stanowisko)\r\nvalues (" + Calk("MagId") +
             ", " + Calk("Numer") + ", " + Tekst("Nazwa") + ", " + Calk("Rodzaj") + ", " + Tekst("Typ") + ", " +
             Calk("Aktywny") + ", " + Tekst("Stanowisko") + ")");
  // Taken right after the insert, so it is the new row's id.
  const int Id = B->PobierzAutoId();
  ZapiszPrzydzial(Id);
  ZapiszParametry(Id);
  // An empty flag set gives a log text without change letters; fiscal printers (kind 3) skip the
  // parameter change registration.
  B->RejestrujZmiane(501, TekstZmiany(THLVZmianyKasy()), TabelaKas, Id, -1, "");
  if (GetRodzaj() != 3) ZarejestrujZmianeParametrow(B);
  return Id;
}

void TDmHLVKasa::AktualizujWBazie(int id) {
  THLVBazaDanych* B = BazaDanych();
  // Flags are taken before ZapiszParametry merges CfgWlasne into CfgKasPar, since that merge would
  // hide flag 8.
  const THLVZmianyKasy Z = PobierzZmiany();
  struct TKolumna {
    int Flaga;
    const char* Kawalek;
    const char* Nazwa;
    bool Tekst;
  };
  // Column, flag and SQL fragment per entry; the update lists only flagged columns and is skipped
  // when none is flagged.
  static const TKolumna Kolumny[] = {
      {6, "\r\n MagId = ", "MagId", false},         {2, "\r\n Numer = ", "Numer", false},
      {1, "\r\n Nazwa = ", "Nazwa", true},          {3, "\r\n Rodzaj = ", "Rodzaj", false},
      {4, "\r\n Typ = ", "Typ", true},              {0, "\r\n Aktywny = ", "Aktywny", false},
      {5, "\r\n Stanowisko = ", "Stanowisko", true},
  };
  std::string S = "update Kasa set";
  bool Jest = false;
  for (const TKolumna& K : Kolumny) {
    if (!Z[static_cast<size_t>(K.Flaga)]) continue;
    if (Jest) S += ",";
    TMField* P = Query->FieldByName(K.Nazwa);
    S += K.Kawalek + (K.Tekst ? P->ToStringSQL(-1) : P->ToIntegerSQL());
    Jest = true;
  }
  if (Jest) B->ExecSQL(S + "\r\nwhere KasaId = " + IntToStr(id));
  if (Z[9]) {
    B->ExecSQL("delete from Przydzial where KasaId = " + IntToStr(id));
    ZapiszPrzydzial(id);
  }
  // Parameters are rewritten on a fiscal or a driver parameter change; excluded rows stay in
  // place.
  if (Z[8] || Z[7]) {
    B->ExecSQL("delete from KasPar\r\nwhere KasaId = " + IntToStr(id) + "\r\n" + WykluczeniaKasPar(B));
    ZapiszParametry(id);
  }
  // The change is logged even when no flag is set, and an activity change adds its own entry.
  B->RejestrujZmiane(504, TekstZmiany(Z), TabelaKas, id, -1, "");
  if (Z[0]) B->RejestrujZmiane(GetAktywny() ? 503 : 502, "", TabelaKas, id, -1, "");
  if (Z[3] || GetRodzaj() != 3) ZarejestrujZmianeParametrow(B);
}

// ---- free functions

bool SprawdzStanowiskoUrzadzenia(TDmHLVWDWykazy* wykazy, const std::string& stanowisko, bool zglos) {
  if (wykazy->BazaDanych->CzyNazwaStanowiskaJest(stanowisko)) return true;
  if (zglos) throw EHLVWDError(2899, stanowisko);
  return false;
}

void ZarejestrujZmianePoziomuCen(TDmHLVWDWykazy* wykazy, int kasaId, int poziom) {
  wykazy->BazaDanych->RejestrujZmiane(505, TekstPoziomuCen(poziom), TabelaKas, kasaId, -1, "");
}

namespace {

// Reads the row only when its activity differs from the target, so a missing device or one already
// in that state is left alone and nothing is logged. The inner block ends the query before the
// update.
void ZmienAktywnosc(THLVBazaDanych* baza, int kasaId, bool aktywny) {
  WTransakcji(baza, [&] {
    int Rodzaj = 0;
    {
      TZapytanieSlownika Z(baza, true);
      if (!Z.CzyJestWiersz(std::string("select Rodzaj from Kasa\r\n") +
                           (aktywny ? "where Aktywny = 0\r\n" : "where Aktywny <> 0\r\n") +
                           "and   KasaId = " + IntToStr(kasaId)))
        return;
      Rodzaj = Z.Pole("Rodzaj")->GetAsInteger();
    }
    baza->ExecSQL(std::string("update Kasa set Aktywny = ") + (aktywny ? "1" : "0") +
                  " where KasaId = " + IntToStr(kasaId));
    baza->RejestrujZmiane(aktywny ? 503 : 502, "", TabelaKas, kasaId, -1, "");
    // Fiscal printers (kind 3) skip the parameter change registration here as on save.
    if (Rodzaj != 3) ZarejestrujZmianeParametrow(baza);
  });
}

}  // namespace

void DezaktywujUrzadzenie(THLVBazaDanych* baza, int kasaId) { ZmienAktywnosc(baza, kasaId, false); }
void PrzywrocUrzadzenie(THLVBazaDanych* baza, int kasaId) { ZmienAktywnosc(baza, kasaId, true); }
