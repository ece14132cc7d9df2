/*
 * Loads, edits, saves and evaluates a product group: the header row from GrupaTow, the condition
 * rows (ParId, Wartosc) in the cached query QWartosci, and the category set with the no-category
 * flag, kept as Zasob rows under ZasobGrup. PoWczytaniu fills the conditions and categories after
 * the element's read. Edits change only QWartosci and FKategorie until WstawDoBazy or
 * AktualizujWBazie checks the name and rewrites both kinds of rows under the group's id.
 * SpiszTowaryOdrzucone turns the conditions into heap-held TGrpParNode entries and checks each
 * product's own values against them, then its category's defaults.
 */
#include "backoffice/dictionaries/parameters/Dhlvgrup.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/parameters/Dhlvkat.h"
#include "backoffice/dictionaries/parameters/Dhlvlipa.h"
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/dictionaries/parameters/Fhlvfmgr.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {

// The Tabela value that marks a group's rows in Zasob. Loading, saving and removal all filter on
// it together with the group's id.
const int ZasobGrup = 1011;
// At most this many category ids go into one Zasob row; ZapiszKategorie opens a further numbered
// row for the rest.
const int IdWWierszuKategorii = 25;
// Fewer condition parameters than this are named in the statement.
const int MaksParametrowWSQL = 255;

// One Zasob row of the group. Both texts go through LiteralSQL and the numbers through IntToStr.
std::string WstawZasob(int grId, const std::string& typ, const std::string& sciezka) {
  return "insert into Zasob (Tabela, Id, Typ, Sciezka)\r\nvalues (" + IntToStr(ZasobGrup) + ", " + IntToStr(grId) +
         ", " + LiteralSQL(typ) + ",\r\n " + LiteralSQL(sciezka) + ")";
}

// Frees the evaluation's nodes when SpiszTowaryOdrzucone leaves, whether by return or by an
// exception thrown from a query.
struct TWezlyDoZwolnienia {
  TWezlyParametrow& W;
  ~TWezlyDoZwolnienia() { UsunWezlyParametrow(W); }
};

}  // namespace

// ---- nodes of the evaluation ----

TGrpParNode* DodajWezelParametru(TWezlyParametrow& wezly, TDmHLVParametr* parametr, TQelSetOfIntegers* wartosci) {
  // A second condition on the same parameter is refused. Each parameter so has at most one node,
  // and ZnajdzWezelParametru finds it by ParId.
  if (ZnajdzWezelParametru(wezly, parametr->GetId())) return nullptr;
  // The caller's set is copied before OgraniczDoDefinicji trims it, so the caller's values stay as
  // they were.
  TQelSetOfIntegers Wartosci(100);
  Wartosci.CopySet(*wartosci);
  parametr->OgraniczDoDefinicji(&Wartosci);
  // When none of the values falls within the parameter's definition, no node is made, and that
  // condition then rejects no product in the evaluation.
  if (Wartosci.GetIsEmpty()) return nullptr;
  auto W = std::make_unique<TGrpParNode>();
  W->ParId = parametr->GetId();
  W->Zakres = parametr->GetTypPar();
  // A range parameter keeps only the set's first and last values as its bounds; a list parameter
  // keeps the whole trimmed set.
  if (W->Zakres) {
    W->Od = Wartosci.GetValues(0);
    W->Do = Wartosci.GetValues(Wartosci.GetCount() - 1);
  } else {
    W->Wartosci.CopySet(Wartosci);
  }
  // A category missing from these defaults does not have the parameter, and both passes of
  // SpiszTowaryOdrzucone reject its products.
  parametr->PobierzWartosciDomyslne(&W->WartosciDomyslne);
  // The node is pushed while the unique_ptr still owns it, so a failing push_back frees it. After
  // release, the vector's pointer owns the node until UsunWezlyParametrow.
  wezly.push_back(W.get());
  return W.release();
}

TGrpParNode* ZnajdzWezelParametru(TWezlyParametrow& wezly, int parId) {
  for (TGrpParNode* W : wezly)
    if (W->ParId == parId) return W;
  return nullptr;
}

// Any position outside the vector, a negative one included, gives null.
TGrpParNode* WezelParametru(TWezlyParametrow& wezly, int n) {
  return n >= 0 && n < static_cast<int>(wezly.size()) ? wezly[n] : nullptr;
}

void UsunWezlyParametrow(TWezlyParametrow& wezly) {
  // Deletes each node before dropping its pointer, which leaves the vector empty and reusable.
  while (!wezly.empty()) {
    delete wezly.back();
    wezly.pop_back();
  }
}

// ---- element ----

TDmHLVGrupa::TDmHLVGrupa(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVElement(klucz, owner, wykazy), QWartosci(new TKMQuery(this)) {
  QWartosci->SetName("QWartosci");
  // Cached updates keep appended and deleted condition rows in memory; only ZapiszWarunki writes
  // them to GrWartosc.
  QWartosci->SetCachedUpdates(true);
  QWartosci->AutoUndo = true;
  OpisWczytany();
}

TDmHLVGrupa::~TDmHLVGrupa() {
  try {
    QWartosci->Close();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

TFmHLVFormularzElementu* TDmHLVGrupa::UtworzFormularz() {
  return new TFmHLVFormularzGrupy(nullptr, false, this);
}

bool TDmHLVGrupa::EdytujFiltr() {
  // The second argument opens the form in filter mode. The unique_ptr frees the form whatever
  // ShowModal returns.
  std::unique_ptr<TFmHLVFormularzGrupy> Formularz(new TFmHLVFormularzGrupy(nullptr, true, this));
  Formularz->WczytajUstawieniaKarty();
  Formularz->DaneDoKontrolek();
  const int Wynik = Formularz->ShowModal();
  // The card's settings are saved whether the dialog was confirmed or not; only mrYes counts as
  // applied.
  Formularz->ZapiszUstawieniaKarty();
  return Wynik == mrYes;
}

// Reads only the header row; the conditions and categories come in PoWczytaniu.
void TDmHLVGrupa::UstawSQLOdczytu(int id) {
  UstawTekstSQL(Query, "select * from GrupaTow where GrId = " + IntToStr(id));
}

void TDmHLVGrupa::ZwolnijSzczegoly() {
  QWartosci->Close();
  TowaryBezKategorii = false;
  FKategorie.Clear();
}

void TDmHLVGrupa::PoWczytaniu(bool nowy, int id) {
  // Runs before each load, so a reused element carries over no conditions, flag or categories of
  // the previous group.
  ZwolnijSzczegoly();
  BazaDanych()->PowiazQuery(QWartosci);
  // The field definitions are made once per element, from a query that matches no row (GrId -1),
  // before either branch opens QWartosci.
  if (!FPolaWartosci) {
    UstawTekstSQL(QWartosci, "select ParId, Wartosc from GrWartosc where GrId = -1");
    Wykazy->NadajPolaZOpisu(QWartosci);
    FPolaWartosci = true;
  }
  // A new group starts with an empty header and an open, empty condition set, so later Append
  // calls have an active dataset.
  if (nowy) {
    SetNazwa("");
    SetOpis("");
    QWartosci->SetOpenEmpty(true);
    QWartosci->Open();
    return;
  }
  UstawTekstSQL(QWartosci, "select ParId, Wartosc from GrWartosc where GrId = " + IntToStr(id));
  QWartosci->SetOpenEmpty(false);
  QWartosci->Open();
  // Registered before WczytajKategorie, so categories deleted since the save are dropped even when
  // reading the Zasob rows throws.
  auto Sprzatanie = ScopeExit([&] { UsunNieistniejaceKategorie(); });
  WczytajKategorie(id);
}

void TDmHLVGrupa::WczytajKategorie(int grId) {
  TZapytanieSlownika Z(BazaDanych(), true);
  // Rows come ordered by Typ, so the numbered Kategorie rows are read before the
  // TowaryBezKategorii row that may clear them.
  for (Z.Otworz(LinieSQL({"select Typ, Sciezka from Zasob", "where Tabela = " + IntToStr(ZasobGrup),
                          "and   Id = " + IntToStr(grId), "order by Tabela, Id, Typ"}));
       !Z.Koniec(); Z.Dalej()) {
    std::string Typ = Trim(Z.Pole("Typ")->GetAsString());
    std::string Sciezka = Trim(Z.Pole("Sciezka")->GetAsString());
    // A set flag (any nonzero number) empties the categories and ends the read. A zero flag lets
    // the loop go on.
    if (AnsiUpperCase(Typ) == "TOWARYBEZKATEGORII") {
      TowaryBezKategorii = TekstNaInt(Sciezka, 0) != 0;
      if (TowaryBezKategorii) {
        FKategorie.Clear();
        break;
      }
    } else if (Typ.size() >= 9 && AnsiUpperCase(Typ.substr(0, 9)) == "KATEGORIE" && TekstNaInt(Typ.substr(9), -1) >= 0) {
      TStringList Pola;
      TxTools(Sciezka).ParseLineFields(&Pola, ';');
      for (int I = 0; I < Pola.Count(); ++I) {
        int Id = TekstNaInt(Pola[I], -1);
        if (Id >= 0) FKategorie.Add(Id);
      }
    }
  }
}

void TDmHLVGrupa::UsunNieistniejaceKategorie() {
  // With no categories there is nothing to check, so the Kategoria table is not read.
  if (FKategorie.GetIsEmpty()) return;
  TQelSetOfIntegers Istniejace(100);
  TZapytanieSlownika Z(BazaDanych(), true);
  for (Z.Otworz("select KatId from Kategoria order by KatId"); !Z.Koniec(); Z.Dalej())
    Istniejace.Add(Z.Pole("KatId")->GetAsInteger());
  // Walked from the end so that Delete does not shift the positions still to be checked.
  for (int I = FKategorie.GetCount() - 1; I >= 0; --I)
    if (!Istniejace.Contains(FKategorie.GetValues(I))) FKategorie.Delete(I);
}

// Names and descriptions are trimmed when set, not when read.
std::string TDmHLVGrupa::GetNazwa() { return Query->FieldByName("Nazwa")->GetAsString(); }
void TDmHLVGrupa::SetNazwa(const std::string& nazwa) { Query->FieldByName("Nazwa")->SetAsString(Trim(nazwa)); }
std::string TDmHLVGrupa::GetOpis() { return Query->FieldByName("Opis")->GetAsString(); }
void TDmHLVGrupa::SetOpis(const std::string& opis) { Query->FieldByName("Opis")->SetAsString(Trim(opis)); }

// Gives -1 for a position outside the set.
int TDmHLVGrupa::GetKategoria(int n) { return n >= 0 && n < FKategorie.GetCount() ? FKategorie.GetValues(n) : -1; }
void TDmHLVGrupa::PobierzKategorie(TQelSetOfIntegers* zbior) { zbior->CopySet(FKategorie); }

void TDmHLVGrupa::UstawKategorie(TQelSetOfIntegers* zbior) {
  // Replaces the whole set, then trims it to the categories that still exist.
  FKategorie.CopySet(*zbior);
  UsunNieistniejaceKategorie();
}

// ---- conditions ----

bool TDmHLVGrupa::CzySaWarunkiParametrow() { return QWartosci->Active() && QWartosci->GetCount() > 0; }

// Moves QWartosci's current row through every row and leaves it on the last one. Returns zero when
// the query is closed.
int TDmHLVGrupa::PobierzParametryWarunkow(TQelSetOfIntegers* zbior) {
  zbior->Clear();
  if (!QWartosci->Active()) return 0;
  for (int I = 0; I < QWartosci->GetCount(); ++I) {
    QWartosci->SetPosition(I);
    zbior->Add(QWartosci->FieldByName("ParId")->GetAsInteger());
  }
  return zbior->GetCount();
}

// Gathers the Wartosc of every row with the given ParId. Gives zero when the parameter has no
// condition or the query is closed.
int TDmHLVGrupa::PobierzWartosciWarunku(TQelSetOfIntegers* zbior, int parId) {
  zbior->Clear();
  if (!QWartosci->Active()) return 0;
  for (int I = 0; I < QWartosci->GetCount(); ++I) {
    QWartosci->SetPosition(I);
    if (QWartosci->FieldByName("ParId")->GetAsInteger() == parId)
      zbior->Add(QWartosci->FieldByName("Wartosc")->GetAsInteger());
  }
  return zbior->GetCount();
}

void TDmHLVGrupa::UsunWiersze(const std::function<bool(int parId)>& czyUsunac) {
  if (!QWartosci->Active()) return;
  // Walked from the last row so that a Delete does not skip the row after it.
  for (int I = QWartosci->GetCount() - 1; I >= 0; --I) {
    QWartosci->SetPosition(I);
    if (czyUsunac(QWartosci->FieldByName("ParId")->GetAsInteger())) QWartosci->Delete();
  }
}

void TDmHLVGrupa::UstawWartosciWarunku(TQelSetOfIntegers* zbior, int parId) {
  // Replaces the parameter's rows: the old ones go first, then one row is appended per value. An
  // empty set leaves the parameter with no condition.
  UsunWiersze([parId](int p) { return p == parId; });
  for (int I = 0; I < zbior->GetCount(); ++I) {
    QWartosci->Append();
    QWartosci->FieldByName("ParId")->SetAsInteger(parId);
    QWartosci->FieldByName("Wartosc")->SetAsInteger(zbior->GetValues(I));
  }
}

void TDmHLVGrupa::OgraniczWarunkiDoParametrow(TQelSetOfIntegers* zbior) {
  // Keeps only the conditions on parameters in the set; an empty set removes them all.
  UsunWiersze([zbior](int p) { return !zbior->Contains(p); });
}

bool TDmHLVGrupa::CzySaWarunkiDlaParametrow(TQelSetOfIntegers* zbior) {
  if (zbior->GetIsEmpty()) return false;
  TQelSetOfIntegers Warunki(100);
  PobierzParametryWarunkow(&Warunki);
  for (int I = 0; I < Warunki.GetCount(); ++I)
    if (zbior->Contains(Warunki.GetValues(I))) return true;
  return false;
}

void TDmHLVGrupa::WyczyscWarunki() {
  UsunWiersze([](int) { return true; });
}

bool TDmHLVGrupa::CzyNazwaZajeta(int& innyGrId, const std::string& nazwa, int pominGrId) {
  // A pominGrId below zero checks every group; otherwise that group, the one being saved, is left
  // out. innyGrId gets the id of the first match, or -1.
  std::string S = "select GrId from GrupaTow\r\nwhere Nazwa = " + LiteralSQL(Trim(nazwa)) + "\r\n";
  if (pominGrId >= 0) S += "and GrId <> " + IntToStr(pominGrId) + "\r\n";
  TZapytanieSlownika Z(BazaDanych(), true);
  innyGrId = Z.CzyJestWiersz(S) ? Z.Pole("GrId")->GetAsInteger() : -1;
  return innyGrId >= 0;
}

// ---- saving ----

void TDmHLVGrupa::Sprawdz(int pominGrId) {
  // Raises error 2880 for a blank name, and 2881 with the other group's id when the name is taken.
  if (Trim(GetNazwa()).empty()) throw EHLVWDError(2880);
  int Inny;
  if (CzyNazwaZajeta(Inny, GetNazwa(), pominGrId)) throw EHLVWDError(2881, IntToStr(Inny));
}

int TDmHLVGrupa::WstawDoBazy() {
  // -1 because a new group has no id to leave out of the name check.
  Sprawdz(-1);
  THLVBazaDanych* B = BazaDanych();
  B->ExecSQL("insert into GrupaTow (Nazwa, Opis) values (\r\n " + Query->FieldByName("Nazwa")->ToStringSQL(-1) +
             ",\r\n " + Query->FieldByName("Opis")->ToStringSQL(-1) + ")");
  // The new id is read right after the insert; the conditions and categories are then written
  // under it.
  int Id = B->PobierzAutoId();
  ZapiszWarunki(Id);
  ZapiszKategorie(Id);
  return Id;
}

void TDmHLVGrupa::AktualizujWBazie(int id) {
  Sprawdz(id);
  BazaDanych()->ExecSQL("update GrupaTow set\r\n Nazwa = " + Query->FieldByName("Nazwa")->ToStringSQL(-1) +
                        ",\r\n Opis = " + Query->FieldByName("Opis")->ToStringSQL(-1) + "\r\nwhere GrId = " +
                        IntToStr(id));
  ZapiszWarunki(id);
  ZapiszKategorie(id);
}

void TDmHLVGrupa::ZapiszWarunki(int grId) {
  THLVBazaDanych* B = BazaDanych();
  // All stored conditions of the group are deleted first, so removed ones do not remain. With none
  // in memory, the group ends with no GrWartosc rows.
  B->ExecSQL("delete from GrWartosc where GrId = " + IntToStr(grId));
  if (!CzySaWarunkiParametrow()) return;
  TQelSetOfIntegers Parametry(100);
  PobierzParametryWarunkow(&Parametry);
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaParametrow>(false, Wykazy);
  L->Odswiez();
  // Walks the parameter list rather than the conditions. A condition on a parameter the list no
  // longer has is not written, and values outside a parameter's definition are dropped.
  for (int R = 0; R < L->GetLiczbaElementow(); ++R) {
    L->SetPozycja(R);
    int ParId = L->GetBiezaceId();
    if (!Parametry.Contains(ParId)) continue;
    TQelSetOfIntegers Wartosci(100);
    PobierzWartosciWarunku(&Wartosci, ParId);
    static_cast<TDmHLVParametr*>(L->GetElement())->OgraniczDoDefinicji(&Wartosci);
    for (int I = 0; I < Wartosci.GetCount(); ++I)
      B->ExecSQL("insert into GrWartosc (GrId, ParId, Wartosc)\r\nvalues (" + IntToStr(grId) + ", " +
                 IntToStr(ParId) + ", " + IntToStr(Wartosci.GetValues(I)) + ")");
  }
}

void TDmHLVGrupa::ZapiszKategorie(int grId) {
  // Deleted categories are dropped before writing, so no Zasob row names one.
  UsunNieistniejaceKategorie();
  THLVBazaDanych* B = BazaDanych();
  // By the group's id: a new group's element has none yet, and rows another
  // group left under the same id must not stay.
  B->ExecSQL(LinieSQL({"delete from Zasob", "where Tabela = " + IntToStr(ZasobGrup), "and   Id = " + IntToStr(grId)}) +
             "\r\n");
  // The flag row is written on every save; with the flag set, no category row follows.
  B->ExecSQL(WstawZasob(grId, "TowaryBezKategorii", TowaryBezKategorii ? "1" : "0"));
  if (TowaryBezKategorii) return;
  // For example, 60 categories give rows 0 and 1 with 25 ids each and row 2 with 10, and the short
  // row ends the loop. 50 categories give two full rows and a third pass with no ids, ended by Ile
  // == 0.
  for (int K = 0;; ++K) {
    std::string Ids;
    int Ile = 0;
    for (int I = K * IdWWierszuKategorii; I < FKategorie.GetCount() && Ile < IdWWierszuKategorii; ++I, ++Ile)
      Ids += (Ile ? ";" : "") + IntToStr(FKategorie.GetValues(I));
    if (Ile == 0) break;
    // The row number is padded with '0' to nine characters after 'Kategorie', the form
    // WczytajKategorie reads back from position 9.
    B->ExecSQL(WstawZasob(grId, "Kategorie" + TxTools(IntToStr(K)).PadLeft('0', 9, 9), Ids));
    if (Ile < IdWWierszuKategorii) break;
  }
}

// ---- evaluation ----

int TDmHLVGrupa::SpiszTowaryOdrzucone(TQelSetOfIntegers* odrzucone) {
  odrzucone->Clear();
  TQelSetOfIntegers Parametry(100);
  // With no conditions, no product is rejected and the database is not read.
  if (PobierzParametryWarunkow(&Parametry) == 0) return 0;
  TWezlyParametrow Wezly;
  TWezlyDoZwolnienia Zwolnij{Wezly};
  {
    // The list lives only in this block. A condition on a parameter the list no longer holds is
    // skipped and so rejects nothing.
    auto L = TDmHLVWDBase::Utworz<TDmHLVListaParametrow>(false, Wykazy);
    L->Odswiez();
    for (int I = 0; I < Parametry.GetCount(); ++I) {
      int ParId = Parametry.GetValues(I);
      if (!L->UstawSieNaElemencie(ParId, -1)) continue;
      TQelSetOfIntegers Wartosci(100);
      PobierzWartosciWarunku(&Wartosci, ParId);
      DodajWezelParametru(Wezly, static_cast<TDmHLVParametr*>(L->GetElement()), &Wartosci);
    }
  }

  // First pass: the products' own stored values.
  std::string S = LinieSQL({"select T.KatId, TW.TowId, TW.ParId, TW.Wartosc", "from TowWartosc TW, Towar T",
                            "where T.TowId = TW.TowId", "and   T.KatId is not null"}) +
                  "\r\n";
  // With this many parameters or more, the ParId filter is left out of the statement, and
  // ZnajdzWezelParametru drops the rows of other parameters below.
  if (Parametry.GetCount() < MaksParametrowWSQL)
    S += "and   TW.ParId in (\r\n" + ListaLiczbNaTekst(&Parametry, 1, 16) + ")\r\n";
  {
    TZapytanieSlownika Z(BazaDanych(), true);
    int D;
    for (Z.Otworz(S); !Z.Koniec(); Z.Dalej()) {
      int TowId = Z.Pole("TowId")->GetAsInteger();
      // A product already rejected by one parameter needs no check against the others.
      if (odrzucone->Contains(TowId)) continue;
      TGrpParNode* W = ZnajdzWezelParametru(Wezly, Z.Pole("ParId")->GetAsInteger());
      if (!W) continue;
      // A product whose category lacks the condition's parameter fails that condition at once,
      // whatever its own value.
      if (!W->WartosciDomyslne.Contains(Z.Pole("KatId")->GetAsInteger(), D)) {
        odrzucone->Add(TowId);
        continue;
      }
      int Wartosc = Z.Pole("Wartosc")->GetAsInteger();
      // For example, a range node 10..20 passes a value of 15 and rejects 25; a list node passes
      // only values in its set.
      bool Spelnia = W->Zakres ? W->Od <= Wartosc && Wartosc <= W->Do : W->Wartosci.Contains(Wartosc);
      // Products that passed are remembered per node, so the second pass does not test their
      // category default for that parameter.
      if (Spelnia)
        W->Spelniajace.Add(TowId);
      else
        odrzucone->Add(TowId);
    }
  }

  // Second pass: every buffered product, by its category's default where it
  // has no value of its own; the buffer brought up to date first.
  TQelIntegerIndex Towary(100);
  Wykazy->OdswiezBuforTowarow(false);
  // Towary maps each buffered product's TowId to its KatId, which is held as the index's pointer
  // value.
  Wykazy->BuforTowarow.Utworzony()->SpiszSlownikTowId2KatId(Towary);
  for (int I = 0; I < Towary.GetCount(); ++I) {
    int TowId = Towary.GetKeys(I), KatId = Towary.GetPointers(I);
    if (odrzucone->Contains(TowId)) continue;
    // A product must pass every node; the first node it fails rejects it and ends its loop.
    for (TGrpParNode* W : Wezly) {
      int D;
      if (!W->WartosciDomyslne.Contains(KatId, D)) {
        odrzucone->Add(TowId);
        break;
      }
      if (W->Spelniajace.Contains(TowId)) continue;
      // For example, a product with no own value and a category default of 15 passes a range node
      // 10..20 and is rejected by 5..9.
      if (W->Zakres ? D < W->Od || D > W->Do : !W->Wartosci.Contains(D)) {
        odrzucone->Add(TowId);
        break;
      }
    }
  }
  // Returns the number of rejected products, not of passing ones.
  return odrzucone->GetCount();
}

// ---- text and copy ----

std::string TDmHLVGrupa::OpisFiltru() {
  // A written description stands for the whole filter; the text is built only when the description
  // is blank.
  std::string Opis = Trim(GetOpis());
  if (!Opis.empty()) return Opis;
  std::string T;
  int N = FKategorie.GetCount();
  if (TowaryBezKategorii) {
    T = "towary bez kategorii";
  } else if (N == 1) {
    try {
      auto K = TDmHLVWDBase::Utworz<TDmHLVKategoria>(Wykazy);
      K->Wczytaj(FKategorie.GetValues(0));
      T = K->GetNazwa();
    } catch (...) {
      // A category that cannot be read shows as a marker in place of its name.
      T += "<k???" ">";
    }
  } else if (N >= 2) {
    // The form goes by the last digit and the tens digit: 2 and 22 give 'kategorie', while 12 and
    // 5 give 'kategorii'.
    T = IntToStr(N) + (N % 10 == 2 && (N / 10) % 10 != 1 ? " kategorie" : " kategorii");
  }
  TQelSetOfIntegers Parametry(100);
  PobierzParametryWarunkow(&Parametry);
  // Without conditions, the text is just the category part, which may be empty.
  if (Parametry.GetIsEmpty()) return T;
  try {
    auto P = TDmHLVWDBase::Utworz<TDmHLVParametr>(Wykazy);
    for (int I = 0; I < Parametry.GetCount(); ++I) {
      int ParId = Parametry.GetValues(I);
      P->Wczytaj(ParId);
      // The separator is added only when something already comes before, so a text of conditions
      // alone starts without '; '.
      std::string Czesc = (T.empty() ? "" : "; ") + P->GetNazwa() + ": ";
      TQelSetOfIntegers Wartosci(100);
      PobierzWartosciWarunku(&Wartosci, ParId);
      if (P->GetTypPar()) {
        // A range condition shows its first and last values: one number when they are equal,
        // otherwise 'od' and 'do' bounds.
        int Od = Wartosci.GetValues(0), Do = Wartosci.GetValues(Wartosci.GetCount() - 1);
        Czesc += Od == Do ? IntToStr(Od) : "od " + IntToStr(Od) + " do " + IntToStr(Do);
      } else {
        for (int J = 0; J < Wartosci.GetCount(); ++J) {
          std::string Tekst;
          P->SzukajWartosci(Tekst, Wartosci.GetValues(J));
          Czesc += (J ? ", " : "") + Tekst;
        }
      }
      // A part is added only once it is complete, so a failure keeps the earlier conditions whole
      // and adds only the marker below.
      T += Czesc;
    }
  } catch (...) {
    // The condition that failed is not half shown.
    if (!T.empty()) T += ", ";
    T += "<p???" ">";
  }
  return T;
}

void TDmHLVGrupa::KopiujZ(TDmHLVGrupa* zrodlo) {
  // Starts from a fresh element, so the copied rows go into an empty condition set.
  UtworzNowy();
  TMFields* Pola = zrodlo->Query->Fields();
  // Fields are matched by name. A null stays null, integers are copied as integers and every other
  // type as text.
  for (int I = 0; I < Pola->Count(); ++I) {
    TMField* Z = (*Pola)[I];
    TMField* D = Query->FindField(Z->FieldName());
    if (!D) continue;
    if (Z->GetIsNull())
      D->SetNull();
    else if (Z->DataType() == mftInteger)
      D->SetAsInteger(Z->GetAsInteger());
    else
      D->SetAsString(Z->GetAsString());
  }
  // A source whose condition query is closed gives a copy with no conditions.
  if (zrodlo->QWartosci->Active())
    for (int I = 0; I < zrodlo->QWartosci->GetCount(); ++I) {
      zrodlo->QWartosci->SetPosition(I);
      QWartosci->Append();
      QWartosci->FieldByName("ParId")->SetAsInteger(zrodlo->QWartosci->FieldByName("ParId")->GetAsInteger());
      QWartosci->FieldByName("Wartosc")->SetAsInteger(zrodlo->QWartosci->FieldByName("Wartosc")->GetAsInteger());
    }
  TowaryBezKategorii = zrodlo->TowaryBezKategorii;
  // With the flag set, the copy gets no categories, the same as a group loaded with that flag.
  if (TowaryBezKategorii)
    FKategorie.Clear();
  else
    FKategorie.CopySet(zrodlo->FKategorie);
}

// ---- removal ----

void UsunGrupe(THLVBazaDanych* baza, int grId) {
  // The three deletes run within one WTransakcji call: the conditions, the group row and its Zasob
  // category rows.
  WTransakcji(baza, [&] {
    const std::string Id = IntToStr(grId);
    baza->ExecSQL("delete from GrWartosc where GrId = " + Id);
    baza->ExecSQL("delete from GrupaTow where GrId = " + Id);
    // Its category rows go too: an identity value used again must not find them.
    baza->ExecSQL(LinieSQL({"delete from Zasob", "where Tabela = " + IntToStr(ZasobGrup), "and   Id = " + Id}) +
                  "\r\n");
  });
}
