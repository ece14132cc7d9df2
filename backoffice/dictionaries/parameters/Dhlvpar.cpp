/*
 * Edits one parameter: its Parametr row in Query and, for a list parameter, its allowed codes and
 * texts in QWartosci, whose cached updates keep edits in memory. PoWczytaniu describes QWartosci's
 * fields once, then opens it empty or with the stored values in list order. Saving checks the name
 * and values, writes Parametr, rewrites ParWartosc, pulls every category default in KatParam into
 * the new definition and registers the change. The free functions find a category using a
 * parameter and delete a parameter in one transaction.
 */
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/parameters/Fhlvfmpa.h"

#include <utility>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"


namespace {

// PrzytnijTekstWartosci cuts value texts to this many characters.
const int MaksDlugoscTekstu = 40;
// Codes named in one statement; the rest are filtered while reading.
const int MaksKodowWSQL = 255;

}  // namespace

TDmHLVParametr::TDmHLVParametr(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVElement(klucz, owner, wykazy), QWartosci(new TKMQuery(this)) {
  QWartosci->SetName("QWartosci");
  // Value edits are kept in this query, and ZapiszWartosci reads them back when saving.
  QWartosci->SetCachedUpdates(true);
  QWartosci->AutoUndo = true;
  OpisWczytany();
}

TDmHLVParametr::~TDmHLVParametr() {
  try {
    QWartosci->Close();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

TFmHLVFormularzElementu* TDmHLVParametr::UtworzFormularz() {
  return new TFmHLVFormularzParametru(nullptr, this);
}

void TDmHLVParametr::UstawSQLOdczytu(int id) {
  UstawTekstSQL(Query, "select * from Parametr where ParId = " + IntToStr(id));
}

void TDmHLVParametr::ZwolnijSzczegoly() { QWartosci->Close(); }

void TDmHLVParametr::PoWczytaniu(bool nowy, int id) {
  QWartosci->Close();
  BazaDanych()->PowiazQuery(QWartosci);
  // The field layout comes once from a statement used only for its description, so the fields
  // exist before any real statement is set.
  if (!FPolaWartosci) {
    UstawTekstSQL(QWartosci, "select Wartosc, Tekst from ParWartosc where ParId = -1");
    Wykazy->NadajPolaZOpisu(QWartosci);
    FPolaWartosci = true;
  }
  // A new parameter starts as a list with an empty name, bounds 0..0 and no values. Its values
  // query opens empty, ready to take appended rows.
  if (nowy) {
    SetNazwa("");
    SetTypPar(false);
    Query->FieldByName("WartMin")->SetAsInteger(0);
    Query->FieldByName("WartMax")->SetAsInteger(0);
    QWartosci->SetOpenEmpty(true);
  } else {
    UstawTekstSQL(QWartosci, LinieSQL({"select Wartosc, Tekst from ParWartosc", "where ParId = " + IntToStr(id),
                                       "order by KolejnoscListy"}));
    // A range has no allowed values, so its query opens empty even if rows are stored.
    QWartosci->SetOpenEmpty(GetTypPar());
  }
  QWartosci->Open();
}

// ---- fields ----

std::string TDmHLVParametr::GetNazwa() { return Query->FieldByName("Nazwa")->GetAsString(); }
void TDmHLVParametr::SetNazwa(const std::string& nazwa) { Query->FieldByName("Nazwa")->SetAsString(Trim(nazwa)); }
bool TDmHLVParametr::GetTypPar() { return Query->FieldByName("TypPar")->GetAsInteger() != 0; }
void TDmHLVParametr::SetTypPar(bool zakres) { Query->FieldByName("TypPar")->SetAsInteger(zakres ? 1 : 0); }
int TDmHLVParametr::GetWartMin() { return Query->FieldByName("WartMin")->GetAsInteger(); }
int TDmHLVParametr::GetWartMax() { return Query->FieldByName("WartMax")->GetAsInteger(); }

// Raising the minimum above the maximum drags the maximum along: min 10 with max 5 gives 10..10.
// SetWartMax does the mirror.
void TDmHLVParametr::SetWartMin(int v) {
  Query->FieldByName("WartMin")->SetAsInteger(v);
  if (GetWartMax() < v) Query->FieldByName("WartMax")->SetAsInteger(v);
}

void TDmHLVParametr::SetWartMax(int v) {
  Query->FieldByName("WartMax")->SetAsInteger(v);
  if (v < GetWartMin()) Query->FieldByName("WartMin")->SetAsInteger(v);
}

// ---- allowed values ----

bool TDmHLVParametr::CzyListaOtwarta() { return !GetTypPar() && QWartosci->Active(); }

// A range parameter or a closed query counts as having no values, so the accessors below return 0
// or "" for any position.
int TDmHLVParametr::GetIloscWartosci() { return CzyListaOtwarta() ? QWartosci->GetCount() : 0; }

int TDmHLVParametr::GetWartosc(int n) {
  if (n < 0 || n >= GetIloscWartosci()) return 0;
  QWartosci->SetPosition(n);
  return QWartosci->FieldByName("Wartosc")->GetAsInteger();
}

std::string TDmHLVParametr::GetTekstWartosci(int n) {
  if (n < 0 || n >= GetIloscWartosci()) return "";
  QWartosci->SetPosition(n);
  return QWartosci->FieldByName("Tekst")->GetAsString();
}

void TDmHLVParametr::SetWartosc(int n, int kod) {
  int Ile = GetIloscWartosci();
  if (n < 0 || n >= Ile) return;
  // Codes stay unique: giving row 2 code 4 while row 0 holds 4 raises 2871. Rewriting a row's own
  // code passes because row n is skipped.
  for (int I = 0; I < Ile; ++I)
    if (I != n && GetWartosc(I) == kod) throw EHLVWDError(2871);
  // The duplicate check moved the current row, so the row is set back to n before writing.
  QWartosci->SetPosition(n);
  QWartosci->FieldByName("Wartosc")->SetAsInteger(kod);
}

void TDmHLVParametr::SetTekstWartosci(int n, const std::string& tekst) {
  int Ile = GetIloscWartosci();
  if (n < 0 || n >= Ile) return;
  // Texts are compared cut, trimmed and case-free, so "red" and " RED " clash with 2872. The text
  // stored is the one given, uncut.
  std::string Nowy = AnsiUpperCase(Trim(PrzytnijTekstWartosci(tekst)));
  for (int I = 0; I < Ile; ++I)
    if (I != n && AnsiUpperCase(Trim(GetTekstWartosci(I))) == Nowy) throw EHLVWDError(2872);
  QWartosci->SetPosition(n);
  QWartosci->FieldByName("Tekst")->SetAsString(tekst);
}

// Returns the first row with the code and its trimmed text, or -1 with an empty text.
int TDmHLVParametr::SzukajWartosci(std::string& tekst, int kod) {
  for (int I = 0; I < GetIloscWartosci(); ++I)
    if (GetWartosc(I) == kod) {
      tekst = Trim(GetTekstWartosci(I));
      return I;
    }
  tekst.clear();
  return -1;
}

void TDmHLVParametr::ZamienWartosci(int a, int b) {
  int Ile = GetIloscWartosci();
  if (a == b || a < 0 || b < 0 || a >= Ile || b >= Ile) return;
  QWartosci->SetPosition(a);
  // Swapping rows changes the order that is saved as KolejnoscListy.
  QWartosci->Exchange(b);
}

void TDmHLVParametr::UsunWartosc(int n) {
  if (n < 0 || n >= GetIloscWartosci()) return;
  QWartosci->SetPosition(n);
  QWartosci->Delete();
}

void TDmHLVParametr::DodajWartosc(const std::string& tekst) {
  if (!CzyListaOtwarta()) return;
  TQelSetOfIntegers Kody(100);
  PobierzWartosci(&Kody);
  // The new value takes the smallest free non-negative code: with 0, 1 and 3 in use it gets 2.
  int Kod = 0;
  while (Kody.Contains(Kod)) ++Kod;
  QWartosci->Append();
  QWartosci->FieldByName("Wartosc")->SetAsInteger(Kod);
  QWartosci->FieldByName("Tekst")->SetAsString(PrzytnijTekstWartosci(tekst));
}

std::string TDmHLVParametr::PrzytnijTekstWartosci(const std::string& tekst) {
  // Trimming before the cut keeps leading spaces from using up the limit, and trimming after
  // removes trailing spaces the cut leaves.
  return Trim(Trim(tekst).substr(0, MaksDlugoscTekstu));
}

void TDmHLVParametr::PobierzWartosci(TQelSetOfIntegers* zbior) {
  zbior->Clear();
  for (int I = 0; I < GetIloscWartosci(); ++I) zbior->Add(GetWartosc(I));
}

// ---- queries ----

int TDmHLVParametr::PobierzWartosciDomyslne(TQelIntegerIndex* indeks) {
  // Indexes each category's default by KatId from KatParam and returns how many categories have
  // the parameter.
  indeks->Clear();
  TZapytanieSlownika Z(BazaDanych(), true);
  for (Z.Otworz("select KatId, WartDom from KatParam where ParId = " + IntToStr(GetId())); !Z.Koniec(); Z.Dalej())
    indeks->Add(Z.Pole("KatId")->GetAsInteger(), Z.Pole("WartDom")->GetAsInteger());
  return indeks->GetCount();
}

bool TDmHLVParametr::ZnajdzParametrONazwie(int& parId, const std::string& nazwa, int pominId) {
  // The name is compared trimmed. pominId excludes the parameter being edited, and -1 excludes
  // none.
  std::string S = "select ParId from Parametr\r\nwhere Nazwa = " + LiteralSQL(Trim(nazwa)) + "\r\n";
  if (pominId >= 0) S += "and ParId <> " + IntToStr(pominId) + "\r\n";
  TZapytanieSlownika Z(BazaDanych(), true);
  parId = Z.CzyJestWiersz(S) ? Z.Pole("ParId")->GetAsInteger() : -1;
  return parId >= 0;
}

bool TDmHLVParametr::ZnajdzTowarSpozaDefinicji(int& towId, int& wartosc) {
  towId = -1;
  // A new parameter has nothing stored, so there is nothing to find.
  if (CzyNowy()) return false;
  TQelIntegerIndex Domyslne(100);
  PobierzWartosciDomyslne(&Domyslne);
  const bool Zakres = GetTypPar();
  TQelSetOfIntegers Dozwolone(100);
  if (!Zakres) PobierzWartosci(&Dozwolone);
  std::string S = LinieSQL({"select Wartosc, TowId,", " (select KatId from Towar where TowId = TowWartosc.TowId) as KatId",
                            "from TowWartosc", "where ParId = " + IntToStr(GetId())}) +
                  "\r\n";
  if (Zakres) {
    S += "and   (Wartosc < " + IntToStr(GetWartMin()) + " or Wartosc > " + IntToStr(GetWartMax()) + ")\r\n";
  } else if (!Dozwolone.GetIsEmpty()) {
    TQelSetOfIntegers Pierwsze(100);
    // Only the first MaksKodowWSQL allowed codes go into the not-in list. Rows that pass the
    // filter only because their code lay beyond that limit are dropped by the check below. With no
    // allowed codes no filter is added, and every stored value counts.
    for (int I = 0; I < Dozwolone.GetCount() && I < MaksKodowWSQL; ++I) Pierwsze.Add(Dozwolone.GetValues(I));
    S += "and   Wartosc not in (\r\n" + ListaLiczbNaTekst(&Pierwsze, 1, 16) + ")\r\n";
  }
  TZapytanieSlownika Z(BazaDanych(), true);
  int W;
  for (Z.Otworz(S); !Z.Koniec(); Z.Dalej()) {
    TMField* Kat = Z.Pole("KatId");
    // Only products whose category has this parameter in KatParam count. Products with no category
    // are skipped.
    if (Kat->GetIsNull() || !Domyslne.Contains(Kat->GetAsInteger(), W)) continue;
    int Wartosc = Z.Pole("Wartosc")->GetAsInteger();
    if (!Zakres && Dozwolone.Contains(Wartosc)) continue;
    wartosc = Wartosc;
    towId = Z.Pole("TowId")->GetAsInteger();
    break;
  }
  return towId >= 0;
}

// For a range the set is read as from-to: its first and last members are clipped to the bounds, so
// {3, 20} with 5..15 gives {5, 15}. An empty set becomes the full bounds, and a set lying wholly
// outside them is left empty. For a list, codes that are not allowed are removed.
void TDmHLVParametr::OgraniczDoDefinicji(TQelSetOfIntegers* zbior) {
  if (GetTypPar()) {
    int Od = GetWartMin(), Do = GetWartMax();
    if (!zbior->GetIsEmpty()) {
      Od = zbior->GetValues(0);
      Do = zbior->GetValues(zbior->GetCount() - 1);
    }
    if (Od < GetWartMin()) Od = GetWartMin();
    if (Do > GetWartMax()) Do = GetWartMax();
    zbior->Clear();
    if (Do >= Od) {
      zbior->Add(Od);
      zbior->Add(Do);
    }
    return;
  }
  TQelSetOfIntegers Dozwolone(100);
  PobierzWartosci(&Dozwolone);
  // Deleting backwards keeps the rows not yet visited at their positions.
  for (int I = zbior->GetCount() - 1; I >= 0; --I)
    if (!Dozwolone.Contains(zbior->GetValues(I))) zbior->Delete(I);
}

// ---- saving ----

void TDmHLVParametr::Sprawdz(int pominId) {
  // A blank name raises 2873. A name another parameter has raises 2874 with that parameter's id. A
  // list without values raises 2875. Reversed bounds are corrected rather than refused.
  if (Trim(GetNazwa()).empty()) throw EHLVWDError(2873);
  int Inny;
  if (ZnajdzParametrONazwie(Inny, GetNazwa(), pominId)) throw EHLVWDError(2874, IntToStr(Inny));
  if (!GetTypPar() && GetIloscWartosci() == 0) throw EHLVWDError(2875);
  if (GetWartMax() < GetWartMin()) Query->FieldByName("WartMax")->SetAsInteger(GetWartMin());
}

// Writes the values in the query's current order with KolejnoscListy from 1. A repeated code is
// skipped without taking a position, so codes 5, 7, 5 store positions 1 and 2. A range writes
// nothing.
void TDmHLVParametr::ZapiszWartosci(int parId) {
  if (GetTypPar()) return;
  THLVBazaDanych* B = BazaDanych();
  TQelSetOfIntegers Zapisane(100);
  TScrollUpdateGuard Przewijanie(QWartosci);
  int Pozycja = 1;
  for (int I = 0; I < QWartosci->GetCount(); ++I) {
    QWartosci->SetPosition(I);
    int Kod = QWartosci->FieldByName("Wartosc")->GetAsInteger();
    if (Zapisane.Contains(Kod)) continue;
    B->ExecSQL(LinieSQL({"insert into ParWartosc (ParId, Wartosc, KolejnoscListy, Tekst)",
                         "values (" + IntToStr(parId) + ", " + IntToStr(Kod) + ", " + IntToStr(Pozycja) + ", " +
                             QWartosci->FieldByName("Tekst")->ToStringSQL(-1) + ")"}));
    Zapisane.Add(Kod);
    ++Pozycja;
  }
}

int TDmHLVParametr::WstawDoBazy() {
  Sprawdz(-1);
  THLVBazaDanych* B = BazaDanych();
  B->ExecSQL(LinieSQL({"insert into Parametr (Nazwa, TypPar, WartMin, WartMax)",
                       "values (" + Query->FieldByName("Nazwa")->ToStringSQL(-1) + ", " +
                           IntToStr(Query->FieldByName("TypPar")->GetAsInteger()) + ", " + IntToStr(GetWartMin()) +
                           ", " + IntToStr(GetWartMax()) + ")"}));
  // The id from the insert keys the values written next and is returned to the caller.
  int Id = B->PobierzAutoId();
  ZapiszWartosci(Id);
  ZarejestrujZmianeKategoriiIParametrow(B);
  return Id;
}

void TDmHLVParametr::AktualizujWBazie(int id) {
  Sprawdz(id);
  THLVBazaDanych* B = BazaDanych();
  const std::string Id = IntToStr(id);
  B->ExecSQL("update Parametr set\r\n Nazwa = " + Query->FieldByName("Nazwa")->ToStringSQL(-1) + ",\r\n TypPar = " +
             IntToStr(Query->FieldByName("TypPar")->GetAsInteger()) + ",\r\n  WartMin = " + IntToStr(GetWartMin()) +
             ",\r\n  WartMax = " + IntToStr(GetWartMax()) + "\r\n where ParId = " + Id);
  // The values are replaced wholesale: the stored rows go, and the cached list is written again.
  B->ExecSQL("delete from ParWartosc where ParId = " + Id);
  ZapiszWartosci(id);
  // Every default is read before any is corrected.
  std::vector<std::pair<int, int>> Domyslne;
  {
    TZapytanieSlownika Z(B, false);
    for (Z.Otworz("select KatId, WartDom from KatParam where ParId = " + Id); !Z.Koniec(); Z.Dalej())
      Domyslne.emplace_back(Z.Pole("KatId")->GetAsInteger(), Z.Pole("WartDom")->GetAsInteger());
  }
  TQelSetOfIntegers Dozwolone(100);
  PobierzWartosci(&Dozwolone);
  // A range clamps each default, so 20 with bounds 0..10 becomes 10. A list replaces an unknown
  // code with the set's first code, but leaves it when there are no values. Only defaults that
  // change are written.
  for (auto [KatId, Wartosc] : Domyslne) {
    int Nowa = Wartosc;
    if (GetTypPar()) {
      if (Nowa < GetWartMin()) Nowa = GetWartMin();
      if (Nowa > GetWartMax()) Nowa = GetWartMax();
    } else if (!Dozwolone.Contains(Nowa) && !Dozwolone.GetIsEmpty()) {
      Nowa = Dozwolone.GetValues(0);
    }
    if (Nowa != Wartosc)
      B->ExecSQL(LinieSQL({"update KatParam set WartDom = " + IntToStr(Nowa), "where KatId = " + IntToStr(KatId),
                           "and   ParId = " + Id}));
  }
  ZarejestrujZmianeKategoriiIParametrow(B);
}

// ---- free functions ----

bool ZnajdzKategorieZParametrem(THLVBazaDanych* baza, int parId, int& katId, std::string& nazwa) {
  // Gives the first category using the parameter with its trimmed name, or -1 and an empty name.
  TZapytanieSlownika Z(baza, true);
  if (Z.CzyJestWiersz(LinieSQL({"select KP.KatId, K.Nazwa from KatParam KP, Kategoria K", "where KP.KatId = K.KatId",
                                "and   KP.ParId = " + IntToStr(parId)}))) {
    katId = Z.Pole("KatId")->GetAsInteger();
    nazwa = Trim(Z.Pole("Nazwa")->GetAsString());
  } else {
    katId = -1;
    nazwa.clear();
  }
  return katId >= 0;
}

void UsunParametr(THLVBazaDanych* baza, int parId) {
  // While any category has the parameter, deletion is refused with 2876 naming that category, and
  // nothing is deleted. Otherwise product values, group values, allowed values and the row itself
  // go within the same transaction, and the change is registered.
  WTransakcji(baza, [&] {
    int KatId;
    std::string Nazwa;
    if (ZnajdzKategorieZParametrem(baza, parId, KatId, Nazwa))
      throw EHLVWDError(2876, "[" + IntToStr(KatId) + "] " + Nazwa);
    const std::string Id = IntToStr(parId);
    for (const char* Tabela : {"TowWartosc", "GrWartosc", "ParWartosc", "Parametr"})
      baza->ExecSQL(std::string("delete from ") + Tabela + " where ParId = " + Id);
    ZarejestrujZmianeKategoriiIParametrow(baza);
  });
}
