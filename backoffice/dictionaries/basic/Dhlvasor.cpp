/*
 * Keeps assortment rows in Asort, plus two kinds of side rows in Zasob keyed by the assortment id:
 * category assignments and a parent link whose Sciezka holds the parent's id as text.
 * THLVPrzydzialKategoriiDoAsortymentu loads and rewrites the category set and is switched on by
 * configuration parameter 61. TDmHLVAsortyment reads a row together with its parent id, resolves
 * the parent's name lazily, converts the margin, discount and surcharge columns to the configured
 * basis, and on insert or update checks the name and the parent chain before writing the side rows
 * and logging the change. The free functions check a proposed parent for cycles and delete an
 * assortment only when no product and no child refers to it.
 */
#include "backoffice/dictionaries/basic/Dhlvasor.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Fhlvfmas.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvmod.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

// -1 means no assortment; UsunAsortyment resets it when it deletes the id held here.
int HLVPotwierdzonyDomyslnyAsortyment = -1;

namespace {

// Zasob's Tabela for category rows and for parent rows, the Asort code passed to RejestrujZmiane,
// the application type that skips the name and parent checks, and the bound a stored category text
// must stay under.
const int ZasobKategorii = 1051;
const int ZasobRodzica = 1052;
const int TabelaAsortymentow = 7;
const int AplikacjaBezKontroli = 6;
const int MaksDlugoscKategorii = 255;

std::string TypRodzica() { return LiteralSQL("TREE_PARENT"); }

// A configuration parameter read as a flag: any nonzero value is true.
bool Parametr(TDmHLVWDWykazy* wykazy, short numer) {
  return wykazy->ParametrKonfiguracji(numer, true)->GetAsInteger() != 0;
}

// Loads the stored value on the basis its option column records, with null read as 0 and negatives
// clamped to 0, then switches the modifier to the requested basis so GetWartosc returns the value
// converted to it.
template <class M>
long double CzytajModyfikator(TMField* wartosc, TMField* opcja, bool od100) {
  M Mod(false);
  Mod.UstawRachunekOd100(opcja->GetAsInteger() != 0);
  long double W = AsExtendedOr(wartosc, 0);
  Mod.SetWartosc(W >= 0 ? W : 0);
  Mod.UstawRachunekOd100(od100);
  return Mod.GetWartosc();
}

// When the stored value, converted, already equals the new one, both columns are left untouched
// and the stored basis is kept; otherwise the value is written on the requested basis and the
// option column records that basis as 1 or 0.
template <class M>
void ZapiszModyfikator(TMField* wartosc, TMField* opcja, bool od100, long double w) {
  M Nowy(od100);
  Nowy.SetWartosc(w >= 0 ? w : 0);
  if (!wartosc->GetIsNull() && CzytajModyfikator<M>(wartosc, opcja, od100) == Nowy.GetWartosc()) return;
  wartosc->SetAsExtended(Nowy.GetWartosc());
  opcja->SetAsInteger(od100 ? 1 : 0);
}

// wciecie prefixes each line so the clause lines up with the statement it is spliced into.
std::string WarunekRodzica(int id, const char* wciecie) {
  return LinieSQL({std::string(wciecie) + "where Tabela = " + IntToStr(ZasobRodzica),
                   std::string(wciecie) + "and   Id = " + IntToStr(id),
                   std::string(wciecie) + "and   Typ = " + TypRodzica()});
}

}  // namespace

// ---- category assignment ----

THLVPrzydzialKategoriiDoAsortymentu::THLVPrzydzialKategoriiDoAsortymentu(TDmHLVWDWykazy* wykazy)
    : Wykazy(wykazy) {
  Wyczysc();
}

void THLVPrzydzialKategoriiDoAsortymentu::Wyczysc() {
  Kategorie.Clear();
  // The switch is re-read on each clear, so every Wczytaj sees the current parameter.
  Wlaczony = Parametr(Wykazy, 61);
}

bool THLVPrzydzialKategoriiDoAsortymentu::CzyKategoriaDozwolona(int katId) {
  // With assignment switched off every category passes; otherwise only the loaded or added ones
  // do.
  return !Wlaczony || Kategorie.Contains(katId);
}

void THLVPrzydzialKategoriiDoAsortymentu::PobierzKategorie(TQelSetOfIntegers& wynik) { wynik.CopySet(Kategorie); }

void THLVPrzydzialKategoriiDoAsortymentu::UstawKategorie(TQelSetOfIntegers& kategorie) { Kategorie.CopySet(kategorie); }

void THLVPrzydzialKategoriiDoAsortymentu::DodajKategorie(int katId) { Kategorie.Add(katId); }

void THLVPrzydzialKategoriiDoAsortymentu::Wczytaj(int asId) {
  Wyczysc();
  // A negative id is an unsaved row: the set stays empty.
  if (!Wlaczony || asId < 0) return;
  TZapytanieSlownika Z(Wykazy->BazaDanych, true);
  // The list can span several rows; tokens from all of them go into one set.
  for (Z.Otworz(LinieSQL({"select Sciezka from Zasob",
                          "where Tabela = " + IntToStr(ZasobKategorii) + " and Id = " + IntToStr(asId)}));
       !Z.Koniec(); Z.Dalej()) {
    TStringList Kawalki;
    // Tokens are ';'-separated, a 'Y' or 'y' followed by an id; anything shorter than two
    // characters, with another first letter, or whose rest TekstNaInt turns negative is skipped,
    // so "Y3;y7;X9;Y" gives {3, 7}.
    TxTools(Trim(Z.Pole("Sciezka")->GetAsString())).ParseLineFields(&Kawalki, ';');
    for (int I = 0; I < Kawalki.Count(); ++I) {
      std::string K = Trim(Kawalki[I]);
      if (K.size() < 2 || (K[0] != 'Y' && K[0] != 'y')) continue;
      int Id = TekstNaInt(K.substr(1), -1);
      if (Id >= 0) Kategorie.Add(Id);
    }
  }
}

void THLVPrzydzialKategoriiDoAsortymentu::Zapisz(int asId) {
  // Switched off, the stored rows are left as they are.
  if (!Wlaczony) return;
  THLVBazaDanych* B = Wykazy->BazaDanych;
  WTransakcji(B, [&] {
    // The set is rewritten whole: every old row goes first, inside the same WTransakcji block as
    // the inserts.
    B->ExecSQL(LinieSQL({"delete from Zasob", "where Tabela = " + IntToStr(ZasobKategorii),
                         "and   Id = " + IntToStr(asId)}) +
               "\r\n");
    std::string Tekst;
    int Kawalek = 0;
    // Writes the text gathered so far as one row; Typ counts Kategorie_0, Kategorie_1, … so the
    // rows of one id differ.
    auto ZapiszKawalek = [&] {
      B->ExecSQL(LinieSQL({"insert into Zasob (Tabela, Id, Typ, Sciezka)",
                           "values (" + IntToStr(ZasobKategorii) + ", " + IntToStr(asId) + ", " +
                               LiteralSQL("Kategorie_" + IntToStr(Kawalek)) + ", " + LiteralSQL(Tekst) + ")"}));
      Tekst.clear();
      ++Kawalek;
    };
    for (int I = 0; I < Kategorie.GetCount();) {
      std::string Kawalki = (Tekst.empty() ? "" : ";") + ("Y" + IntToStr(Kategorie.GetValues(I)));
      if (Tekst.size() + Kawalki.size() < MaksDlugoscKategorii) {
        Tekst += Kawalki;
        ++I;
        // The last token flushes the final text, since the loop ends without another write.
        if (I == Kategorie.GetCount()) ZapiszKawalek();
      } else {
        ZapiszKawalek();
      }
    }
    ZarejestrujZmianeAsortymentow(B);
  });
}

// ---- element ----

TDmHLVAsortyment::TDmHLVAsortyment(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVElement(klucz, owner, wykazy) {
  // Read once per object; it decides which setters PoWczytaniu uses to zero a new row.
  ModyfikatoryJakoMarze = Parametr(wykazy, 4);
}

TDmHLVAsortyment::~TDmHLVAsortyment() {
  try {
    ZwolnijSzczegoly();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

TFmHLVFormularzElementu* TDmHLVAsortyment::UtworzFormularz() {
  return new TFmHLVFormularzAsortymentu(nullptr, this);
}

bool TDmHLVAsortyment::Edytuj() {
  // AktualizujWBazie leaves the parent link alone while this is set; the local struct's destructor
  // clears it when the base Edytuj returns or throws.
  WTrakcieEdycji = true;
  struct TKoniec {
    bool& F;
    ~TKoniec() { F = false; }
  } Koniec{WTrakcieEdycji};
  return TDmHLVElement::Edytuj();
}

void TDmHLVAsortyment::UstawSQLOdczytu(int id) {
  // The subquery adds the parent link's text as column RodzicAsId, null when there is no link.
  UstawTekstSQL(Query, LinieSQL({"select *,", " (select Sciezka from Zasob",
                                 "  where Tabela = " + IntToStr(ZasobRodzica), "  and   Id = " + IntToStr(id),
                                 "  and   Typ = " + TypRodzica() + ") as RodzicAsId",
                                 "from Asort A where AsId = " + IntToStr(id)}));
}

void TDmHLVAsortyment::ZwolnijSzczegoly() {
  ZapomnijRodzica();
  FPrzydzialKategorii.reset();
}

void TDmHLVAsortyment::PoWczytaniu(bool nowy, int) {
  // Each read drops the cached parent and category assignment so they are fetched again for the
  // row now loaded.
  ZwolnijSzczegoly();
  if (!nowy) return;
  // A new row is zeroed through the setters so the option columns get their basis flags too.
  SetNazwa("");
  SetMarza(0);
  if (ModyfikatoryJakoMarze) {
    SetHurtRabatJakoMarza(0);
    SetNocNarzutJakoMarza(0);
  } else {
    SetHurtRabat(0);
    SetNocNarzut(0);
  }
}

std::string TDmHLVAsortyment::GetNazwa() { return Query->FieldByName("Nazwa")->GetAsString(); }
void TDmHLVAsortyment::SetNazwa(const std::string& nazwa) { Query->FieldByName("Nazwa")->SetAsString(Trim(nazwa)); }

void TDmHLVAsortyment::ZapomnijRodzica() {
  FRodzicWczytany = false;
  FRodzicAsId = -1;
  FNazwaRodzica.clear();
}

void TDmHLVAsortyment::WczytajRodzica() {
  // FRodzicWczytany is set before the lookup, so a missing or unreadable parent is not queried
  // again; a parent id with no Asort row reads as -1 with an empty name.
  if (FRodzicWczytany) return;
  ZapomnijRodzica();
  TMField* P = Query->FieldByName("RodzicAsId");
  int Id = P->GetIsNull() ? -1 : TekstNaInt(P->GetAsString(), -1);
  FRodzicWczytany = true;
  if (Id < 0) return;
  TZapytanieSlownika Z(BazaDanych(), true);
  if (Z.CzyJestWiersz("select Nazwa from Asort where AsId = " + IntToStr(Id))) {
    FRodzicAsId = Id;
    FNazwaRodzica = Trim(Z.Pole("Nazwa")->GetAsString());
  }
}

int TDmHLVAsortyment::GetRodzicAsId() {
  WczytajRodzica();
  return FRodzicAsId;
}

std::string TDmHLVAsortyment::GetNazwaRodzica() {
  WczytajRodzica();
  return FNazwaRodzica;
}

void TDmHLVAsortyment::SetRodzicAsId(int rodzicAsId) {
  // Forgetting the cache makes the next getter re-read the edited field and look the parent's name
  // up again.
  if (rodzicAsId == GetRodzicAsId()) return;
  ZapomnijRodzica();
  TMField* P = Query->FieldByName("RodzicAsId");
  if (rodzicAsId < 0)
    P->SetNull();
  else
    P->SetAsString(IntToStr(rodzicAsId));
}

// The trimmed name must match exactly in SQL; pominAsId leaves out the row being updated. asId
// gets the id of the row found, or -1.
bool TDmHLVAsortyment::CzyNazwaZajeta(int& asId, const std::string& nazwa, int pominAsId) {
  asId = -1;
  std::string S = "select AsId from Asort where Nazwa = " + LiteralSQL(Trim(nazwa)) + "\r\n";
  if (pominAsId >= 0) S += "and AsId <> " + IntToStr(pominAsId) + "\r\n";
  TZapytanieSlownika Z(BazaDanych(), false);
  if (Z.CzyJestWiersz(S)) asId = Z.Pole("AsId")->GetAsInteger();
  return asId >= 0;
}

bool TDmHLVAsortyment::CzyMarzaOd100() { return Parametr(Wykazy, 1); }
bool TDmHLVAsortyment::CzyRabatHurtowyOd100() { return Parametr(Wykazy, 2); }
bool TDmHLVAsortyment::CzyNarzutNocnyOd100() { return Parametr(Wykazy, 3); }

// Each pair reads and writes one value column with its option column; the JakoMarza variants treat
// the discount and surcharge columns with the margin class and the margin's basis.
#define HLV_MODYFIKATOR(Get, Set, Klasa, Kolumna, Opcja, Od100)                                            \
  long double TDmHLVAsortyment::Get() {                                                                   \
    return CzytajModyfikator<Klasa>(Query->FieldByName(Kolumna), Query->FieldByName(Opcja), Od100());     \
  }                                                                                                       \
  void TDmHLVAsortyment::Set(long double w) {                                                             \
    ZapiszModyfikator<Klasa>(Query->FieldByName(Kolumna), Query->FieldByName(Opcja), Od100(), w);         \
  }
HLV_MODYFIKATOR(GetMarza, SetMarza, THLVMarza, "Marza", "OpcjaMarzy", CzyMarzaOd100)
HLV_MODYFIKATOR(GetHurtRabat, SetHurtRabat, THLVRabatHurtowy, "HurtRabat", "OpcjaRabatu", CzyRabatHurtowyOd100)
HLV_MODYFIKATOR(GetNocNarzut, SetNocNarzut, THLVNarzutNocny, "NocNarzut", "OpcjaNarzutu", CzyNarzutNocnyOd100)
HLV_MODYFIKATOR(GetHurtRabatJakoMarza, SetHurtRabatJakoMarza, THLVMarza, "HurtRabat", "OpcjaRabatu", CzyMarzaOd100)
HLV_MODYFIKATOR(GetNocNarzutJakoMarza, SetNocNarzutJakoMarza, THLVMarza, "NocNarzut", "OpcjaNarzutu", CzyMarzaOd100)
#undef HLV_MODYFIKATOR

THLVPrzydzialKategoriiDoAsortymentu* TDmHLVAsortyment::GetPrzydzialKategorii() {
  // Created on first request: a stored row loads its assignments, a new one starts empty. Insert
  // and update write assignments only when this object exists.
  if (!FPrzydzialKategorii) {
    FPrzydzialKategorii = std::make_unique<THLVPrzydzialKategoriiDoAsortymentu>(Wykazy);
    if (!CzyNowy()) FPrzydzialKategorii->Wczytaj(GetId());
  }
  return FPrzydzialKategorii.get();
}

void TDmHLVAsortyment::SprawdzNazwe(int pominAsId) {
  // This application type skips both the empty-name and the taken-name check.
  if (BazaDanych()->GetTypAplikacji() == AplikacjaBezKontroli) return;
  if (Trim(GetNazwa()).empty()) throw EHLVWDError(2833, "");
  int Inny;
  if (CzyNazwaZajeta(Inny, GetNazwa(), pominAsId)) throw EHLVWDError(2834, "");
}

int TDmHLVAsortyment::WstawDoBazy() {
  THLVBazaDanych* B = BazaDanych();
  SprawdzNazwe(-1);
  auto P = [&](const char* N) { return Query->FieldByName(N); };
  B->ExecSQL(LinieSQL({"insert into Asort (Nazwa, Marza, OpcjaMarzy, HurtRabat, OpcjaRabatu, NocNarzut, OpcjaNarzutu)",
                       "values (" + P("Nazwa")->ToStringSQL(-1) + ",", " " + P("Marza")->ToExtendedSQL(1, 10) + ",",
                       " " + P("OpcjaMarzy")->ToIntegerSQL() + ",", " " + P("HurtRabat")->ToExtendedSQL(1, 10) + ",",
                       " " + P("OpcjaRabatu")->ToIntegerSQL() + ",", " " + P("NocNarzut")->ToExtendedSQL(1, 10) + ",",
                       " " + P("OpcjaNarzutu")->ToIntegerSQL() + ")"}));
  // The new id keys the category rows, the parent link and the change log entry.
  int Id = B->PobierzAutoId();
  if (FPrzydzialKategorii) FPrzydzialKategorii->Zapisz(Id);
  int Rodzic = GetRodzicAsId();
  // The cycle check needs the new id, so it runs only after the insert.
  if (B->GetTypAplikacji() != AplikacjaBezKontroli && !CzyMoznaPrzypisacRodzica(Wykazy, Rodzic, Id))
    throw EHLVWDError(2931, GetNazwaRodzica());
  // Any parent row already under this id is deleted first so at most one link remains.
  B->ExecSQL(LinieSQL({"delete from Zasob", WarunekRodzica(Id, "")}) + "\r\n");
  if (Rodzic >= 0)
    B->ExecSQL(LinieSQL({"insert into Zasob (Tabela, Id, Typ, Sciezka)",
                         "values (" + IntToStr(ZasobRodzica) + ", " + IntToStr(Id) + ", " + TypRodzica() + ", " +
                             LiteralSQL(IntToStr(Rodzic)) + ")"}) +
               "\r\n");
  B->RejestrujZmiane(171, GetNazwa(), TabelaAsortymentow, Id, -1, "");
  ZarejestrujZmianeAsortymentow(B);
  return Id;
}

void TDmHLVAsortyment::AktualizujWBazie(int id) {
  THLVBazaDanych* B = BazaDanych();
  SprawdzNazwe(id);
  auto P = [&](const char* N) { return Query->FieldByName(N); };
  B->ExecSQL(LinieSQL({"update Asort", "set Nazwa = " + P("Nazwa")->ToStringSQL(-1) + ",",
                       "    Marza = " + P("Marza")->ToExtendedSQL(1, 10) + ",",
                       "    OpcjaMarzy = " + P("OpcjaMarzy")->ToIntegerSQL() + ",",
                       "    HurtRabat = " + P("HurtRabat")->ToExtendedSQL(1, 10) + ",",
                       "    OpcjaRabatu = " + P("OpcjaRabatu")->ToIntegerSQL() + ",",
                       "    NocNarzut = " + P("NocNarzut")->ToExtendedSQL(1, 10) + ",",
                       "    OpcjaNarzutu = " + P("OpcjaNarzutu")->ToIntegerSQL(), "where AsId = " + IntToStr(id)}));
  if (FPrzydzialKategorii) FPrzydzialKategorii->Zapisz(id);
  // Three cases write: no stored link but a parent gets an insert; a stored non-empty link but no
  // parent gets its text emptied; a stored link differing from the parent's id gets rewritten. No
  // link and no parent writes nothing.
  if (!WTrakcieEdycji) {
    int Rodzic = GetRodzicAsId();
    if (B->GetTypAplikacji() != AplikacjaBezKontroli && !CzyMoznaPrzypisacRodzica(Wykazy, Rodzic, id))
      throw EHLVWDError(2931, GetNazwaRodzica());
    bool Jest;
    std::string Zapisany;
    {
      TZapytanieSlownika Z(B, false);
      Jest = Z.CzyJestWiersz(LinieSQL({"select Sciezka as RodzicAsId from Zasob", WarunekRodzica(id, "  ")}) + "\r\n");
      if (Jest) Zapisany = Trim(Z.Pole("RodzicAsId")->GetAsString());
    }
    std::string Nowy;
    bool Zmiana = false;
    if (!Jest && Rodzic >= 0) {
      B->ExecSQL(LinieSQL({"insert into Zasob (Tabela, Id, Typ, Sciezka)",
                           "values (" + IntToStr(ZasobRodzica) + ", " + IntToStr(id) + ", " + TypRodzica() + ", " +
                               LiteralSQL(IntToStr(Rodzic)) + ")"}) +
                 "\r\n");
    } else if (Jest && Rodzic < 0 && !Zapisany.empty()) {
      // Clearing keeps the row and stores an empty text instead of deleting it.
      Nowy = "''";
      Zmiana = true;
    } else if (Jest && Rodzic >= 0 && AnsiUpperCase(IntToStr(Rodzic)) != AnsiUpperCase(Zapisany)) {
      Nowy = LiteralSQL(IntToStr(Rodzic));
      Zmiana = true;
    }
    if (Zmiana) B->ExecSQL(LinieSQL({"update Zasob set Sciezka = " + Nowy, WarunekRodzica(id, "")}) + "\r\n");
  }
  B->RejestrujZmiane(173, GetNazwa(), TabelaAsortymentow, id, -1, "");
  ZarejestrujZmianeAsortymentow(B);
}

bool CzyMoznaPrzypisacRodzica(TDmHLVWDWykazy* wykazy, int rodzicAsId, int asId) {
  // Negative ids mean no parent or an unsaved row: nothing to check.
  if (rodzicAsId < 0 || asId < 0) return true;
  if (rodzicAsId == asId) return false;
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  // A loop above the start that does not pass asId would never end: the
  // walk is bounded by the number of parent links.
  int Kroki = 0;
  {
    TZapytanieSlownika L(wykazy->BazaDanych, true);
    L.Otworz("select count(*) as Ile from Zasob where Tabela = " + IntToStr(ZasobRodzica));
    Kroki = L.Pole("Ile")->GetAsInteger() + 1;
  }
  // Walks upward from the proposed parent; meeting asId means asId would become its own ancestor.
  // With links 1→2 and 2→3, asId 3 and parent 1: 1 leads to 2, 2 leads to 3, so it is refused.
  int Biezacy = rodzicAsId;
  for (int K = 0; K < Kroki; ++K) {
    int Rodzic = -1;
    if (Z.CzyJestWiersz(LinieSQL({"select Sciezka as RodzicAsId", "from Zasob", WarunekRodzica(Biezacy, "")}) +
                        "\r\n"))
      Rodzic = TekstNaInt(Z.Pole("RodzicAsId")->GetAsString(), -1);
    // Closed before the next step reuses the query.
    Z.Zamknij();
    if (Rodzic < 0) return true;
    if (Rodzic == asId) return false;
    Biezacy = Rodzic;
  }
  // The steps ran out without reaching asId or a chain end: accepted.
  return true;
}

void UsunAsortyment(THLVBazaDanych* baza, int asId) {
  WTransakcji(baza, [&] {
    {
      TZapytanieSlownika Z(baza, true);
      // min() returns one row even with no match, null then, so only a non-null value means a
      // product uses the assortment.
      Z.Otworz("select min(AsId) as MinAsId from Towar where AsId = " + IntToStr(asId));
      if (!Z.Koniec() && !Z.Pole("MinAsId")->GetIsNull()) throw EHLVWDError(2809, "");
      // Sciezka is text, so the link rows are filtered here; a row linking asId to itself does not
      // count as a child.
      for (Z.Otworz(LinieSQL({"select Sciezka as RodzicAsId, Id as DzieckoAsId", "from Zasob",
                              "where Tabela = " + IntToStr(ZasobRodzica), "order by Tabela, Id, Typ"}));
           !Z.Koniec(); Z.Dalej())
        if (TekstNaInt(Z.Pole("RodzicAsId")->GetAsString(), -1) == asId &&
            Z.Pole("DzieckoAsId")->GetAsInteger() != asId)
          throw EHLVWDError(2932, "");
    }
    // Checks passed: the Przydzial rows, the row itself, its category rows and its own parent link
    // go, then the deletion is logged.
    baza->ExecSQL("delete from Przydzial where AsId = " + IntToStr(asId));
    baza->ExecSQL("delete from Asort where AsId = " + IntToStr(asId));
    baza->ExecSQL(LinieSQL({"delete from Zasob", "where Tabela = " + IntToStr(ZasobKategorii),
                            "and   Id = " + IntToStr(asId)}) +
                  "\r\n");
    baza->ExecSQL(LinieSQL({"delete from Zasob", WarunekRodzica(asId, "")}) + "\r\n");
    baza->RejestrujZmiane(172, "", TabelaAsortymentow, asId, -1, "");
    ZarejestrujZmianeAsortymentow(baza);
  });
  // Reached only when the block returns without throwing.
  if (asId == HLVPotwierdzonyDomyslnyAsortyment) HLVPotwierdzonyDomyslnyAsortyment = -1;
}
