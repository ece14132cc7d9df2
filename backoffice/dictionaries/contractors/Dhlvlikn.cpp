/*
 * Builds the contractor list statement from many independent filters: contractor kind, activity, a
 * chosen id set, shop-parameter values, name, street, city, supplied product and change date. It
 * also supplies the display texts of its coded columns. UstawRodzajKontrahentow turns one kind
 * number into six show flags that ZbudujSQL joins with "or". The parameter columns in
 * KolumnyParametrow become selected columns and sort keys. An id set too large for the statement
 * is applied after the fetch in PoOtwarciu. WybierzSklep reuses the list as a shop picker, and
 * UtworzElement presets a new contractor's role from the current kind.
 */
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"

#include <functional>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/contractors/Fhlvwykn.h"
#include "backoffice/dictionaries/contractors/Uhlvkopc.h"
#include "backoffice/dictionaries/contractors/Uhlvussk.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvwyk.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The fixed sort names; sorting by a parameter column is accepted separately through
// ParametrKolumny.
const char* const PolaSortowania[] = {"KontrId",  "Nazwa",      "Skrot",     "Staly",       "Dostawca",
                                      "Odbiorca", "NIP",        "NrSklepu",  "NazwaKraju",  "NrSeryjny",
                                      "KodKarty", "NrAnalityki", "KodKontr", "Adres",       "Rezerwa2",
                                      "Wiek",     "EMail",      "Telefon"};

const char* const Sklepy = "exists (select SklepId from Sklep where SklepId = K.KontrId)";

}  // namespace

// Escapes the LIKE wildcards in user text so that they match literally. For other engines "50%_a"
// becomes "50[%][_]a".
std::string WzorzecLike(const std::string& tekst, bool postgreSQL) {
  std::string W;
  for (char c : tekst) {
    if (postgreSQL) {
      // The server's LIKE knows no brackets; its escape character is the
      // backslash, which the literal doubles.
      if (c == '%' || c == '_' || c == '\\') W += '\\';
      W += c;
    } else if (c == '%' || c == '[' || c == ']' || c == '_') {
      W += std::string("[") + c + "]";
    } else {
      W += c;
    }
  }
  return W;
}

TDmHLVListaKontrahentow::TDmHLVListaKontrahentow(const TKlucz& klucz, TComponent* owner, bool bezBuforowania,
                                                 TDmHLVWDWykazy* wykazy)
    : TDmHLVListaElementow(klucz, owner, bezBuforowania, wykazy),
      FiltrParametrow(new TQelIntegerIndex(100)),
      KolumnyParametrow(new TQelSetOfIntegers(100)) {
  // Adres is shown from the city and street; no statement selects it.
  TMField* Adres = Query->Fields()->Add();
  Adres->SetName("Adres");
  Adres->SetType(mftString);
  using namespace std::placeholders;
  // Binds one of the member display handlers as a field's OnGetText, passing on the field, the
  // text and the flag.
  auto Tekst = [this](TMField* F, void (TDmHLVListaKontrahentow::*Zdarzenie)(TMField*, std::string&, bool)) {
    F->OnGetText = std::bind(Zdarzenie, this, _1, _2, _3);
  };
  // The other fields come from the statement when the list is first emptied.
  PowiazZapytanie();
  ZbudujSQL();
  Wykazy->NadajPolaZOpisu(Query);
  Tekst(Query->FieldByName("Staly"), &TDmHLVListaKontrahentow::QueryFieldsStalyGetText);
  Tekst(Query->FieldByName("Dostawca"), &TDmHLVListaKontrahentow::QueryFieldsKontrahentGetText);
  Tekst(Query->FieldByName("Odbiorca"), &TDmHLVListaKontrahentow::QueryFieldsKontrahentGetText);
  Tekst(Adres, &TDmHLVListaKontrahentow::QueryFieldsAdresGetText);
  Tekst(Query->FieldByName("Rezerwa2"), &TDmHLVListaKontrahentow::QueryFieldsRezerwa2GetText);
}

// Both objects are allocated with new in the constructor and owned only here.
TDmHLVListaKontrahentow::~TDmHLVListaKontrahentow() {
  delete FiltrParametrow;
  delete KolumnyParametrow;
}

bool WybierzSklep(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* sklepy, int& idSklepu) {
  // A shop picker: kind 5, active contractors only, limited to the given set (null means no
  // limit), sorted by name, with idSklepu preselected. On cancel it returns false and leaves
  // idSklepu unchanged.
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, wykazy);
  L->UstawRodzajKontrahentow(5);
  L->FiltrAktywnych = 0;
  L->TylkoStaleKontakty = false;
  L->WybraneId = sklepy;
  L->SetPoleSortowania("Nazwa");
  L->SetSortowanieRosnace(true);
  L->Odswiez();
  L->IdDoUstawienia = idSklepu;
  int Id = -1;
  if (!L->WybierzJeden(nullptr, &Id)) return false;
  idSklepu = Id;
  return true;
}

void TDmHLVListaKontrahentow::UstawRodzajKontrahentow(short rodzaj) {
  RodzajKontrahentow = rodzaj;
  // Kind 0 shows all six groups; 1 suppliers; 2 customers and card holders; 3 card holders only; 4
  // producers; 5 shops. Any other number clears every flag, and ZbudujSQL then opens the list
  // empty.
  PokazDostawcow = rodzaj == 0 || rodzaj == 1;
  PokazStalychKlientow = rodzaj == 0 || rodzaj == 2 || rodzaj == 3;
  PokazOdbiorcow = rodzaj == 0 || rodzaj == 2;
  PokazProducentow = rodzaj == 0 || rodzaj == 4;
  PokazSklepy = rodzaj == 0 || rodzaj == 5;
  PokazPozostalych = rodzaj == 0;
}

// ---- display texts ----

void TDmHLVListaKontrahentow::QueryFieldsStalyGetText(TMField* pole, std::string& tekst, bool) {
  // Only 0, 1 and 2 are named; null or any other value keeps the text the field would show by
  // default.
  if (pole->GetIsNull()) return;
  switch (pole->GetAsInteger()) {
    case 0: tekst = "tymczasowy"; break;
    case 1: tekst = "stały"; break;
    case 2: tekst = "umowa"; break;
    default: break;
  }
}

void TDmHLVListaKontrahentow::QueryFieldsKontrahentGetText(TMField* pole, std::string& tekst, bool) {
  if (!pole->GetIsNull()) tekst = pole->GetAsInteger() != 0 ? "tak" : "nie";
}

void TDmHLVListaKontrahentow::QueryFieldsAdresGetText(TMField* pole, std::string& tekst, bool) {
  // The text is built only while Adres is null, which is how every row arrives, since no statement
  // fills it and KopiujZElementu nulls it. With no city the cell is empty even when a street
  // exists.
  if (!pole->GetIsNull()) return;
  TMField* Miasto = Query->FindField("Miasto");
  if (!Miasto || Miasto->GetIsNull()) {
    tekst.clear();
    return;
  }
  tekst = Trim(Miasto->GetAsString());
  TMField* Ulica = Query->FindField("Ulica");
  if (Ulica && !Ulica->GetIsNull()) tekst += ", " + Trim(Ulica->GetAsString());
}

void TDmHLVListaKontrahentow::QueryFieldsRezerwa2GetText(TMField* pole, std::string& tekst, bool) {
  bool Blokada = false;
  if (!pole->GetIsNull()) {
    int Licznik = 0;
    DekodujOpcjeDodatkoweKontrahenta(Trim(pole->GetAsString()), Blokada, Licznik);
  }
  int Nr = 0, Ile = 0;
  // "TAK" needs both the blocking option and a network, either as its head office or as a shop in
  // it; otherwise "nie" is shown.
  bool WSieci = Blokada && (Wykazy->CzyCentralaSieci(Ile, false) || Wykazy->CzySklepWSieci(Nr, Ile, false));
  tekst = WSieci ? "TAK" : "nie";
}

// ---- sorting ----

int TDmHLVListaKontrahentow::ParametrKolumny(const std::string& pole) {
  std::string t = Trim(pole);
  // The prefix check ignores letter case. "kpwtekst12" gives 12 only when parameter 12 is one of
  // the shown columns, and -1 otherwise.
  if (t.size() < 8 || AnsiUpperCase(t.substr(0, 8)) != "KPWTEKST") return -1;
  int p = StrToIntDef(Trim(t.substr(8)), -1);
  return p >= 0 && KolumnyParametrow->Contains(p) ? p : -1;
}

bool TDmHLVListaKontrahentow::CzyPoleSortowania(std::string& pole) {
  for (const char* N : PolaSortowania)
    if (TMField::IsTheSameName(Trim(pole), N)) {
      pole = N;
      return true;
    }
  int p = ParametrKolumny(pole);
  if (p < 0) return false;
  pole = "KPWTekst" + IntToStr(p);
  return true;
}

// ---- statement ----

void TDmHLVListaKontrahentow::ZbudujSQL() {
  const auto Rodzaj = Wykazy->BazaDanych->GetRodzajBazyDanych();
  // "top 1" is added only on MSSQL and Sybase, so that each subquery yields one value there.
  const std::string T = Rodzaj == rbdMSSQLServer || Rodzaj == rbdSybaseASAny ? "top 1 " : "";
  const std::string Towar = IntToStr(TowarDostawcy);
  bool Pusta = false;
  std::string S =
      "select K.KontrId, K.Nazwa, K.Skrot, K.NIP, K.KodKarty, K.Staly,\r\n"
      " K.Dostawca, K.Odbiorca, K.Producent, K.Aktywny, K.Rezerwa2,\r\n"
      " S.SklepId, S.NrSklepu, S.NrSeryjny,\r\n"
      " (select Nazwa from Kraj where KrajId = S.KrajId) as NazwaKraju,\r\n"
      " K.Kod, K.Ulica, K.Miasto, K.NrAnalityki, K.KodKontr,\r\n"
      " (select " +
      T + " Tekst from KontrOpis where KontrId = K.KontrId and Znaczenie = 5) as Wiek,\r\n";
  if (TowarDostawcy >= 0 && !BezDostawcowTowaru)
    for (const char* K : {"CenaZak) as ZDO", "RabatOdWart) as ZmianaZDO", "Narzucany) as Narzucany"}) {
      std::string Kolumna = K;
      size_t Nawias = Kolumna.find(')');
      S += " (select " + Kolumna.substr(0, Nawias) + " from Dostawca where KontrId = K.KontrId and TowId = " + Towar +
           Kolumna.substr(Nawias) + ",\r\n";
    }
  for (int i = 0; i < KolumnyParametrow->GetCount(); ++i) {
    std::string p = IntToStr(KolumnyParametrow->GetValues(i));
    for (auto [c, alias] : {std::pair{"Tekst", "KPWTekst"}, {"Kolejnosc", "KPWKolejnosc"}, {"KPWId", "KPWId"}})
      S += " (select " + T + " KPW." + c + " from KthParWartosc KPW, KthWartosc KW\r\n" +
           "  where KPW.KPWId = KW.KPWId and KPW.KthParId = " + p + "\r\n" + "  and   KW.KontrId = K.KontrId) as " +
           alias + p + ",\r\n";
  }
  S += " K.EMail, K.Telefon\r\n"
       "from Kontrahent K left outer join Sklep S on (K.KontrId = S.SklepId)\r\n";
  // Any other FiltrAktywnych uses a condition true for every non-null Aktywny, so each later
  // filter can start with "and".
  S += FiltrAktywnych == 0   ? "where Aktywny <> 0\r\n"
       : FiltrAktywnych == 1 ? "where Aktywny = 0\r\n"
                             : "where Aktywny = Aktywny\r\n";
  if (WybraneId) {
    const int Ile = WybraneId->GetCount();
    if (Ile == 0) {
      Pusta = true;
    } else if (Ile <= MaksIdWSQL || !Query->CachedUpdates()) {
      // Without cached updates no row can be dropped after the fetch, so a
      // bigger set goes into the statement too.
      S += "and   KontrId in (";
      for (int i = 0; i < Ile; ++i) {
        // Ids are written 16 to a line.
        if (i > 0) S += i % 16 == 0 ? ",\r\n" + std::string(18, ' ') : ", ";
        S += IntToStr(WybraneId->GetValues(i));
      }
      S += ")\r\n";
    }
  }
  // Values of one parameter are alternatives: one exists per parameter.
  TQelSetOfIntegers Parametry(100);
  // FiltrParametrow maps a value (key) to its parameter (pointer). The set gathers each parameter
  // once, so values 11 and 12 of parameter 3 and value 20 of parameter 4 give two exists clauses:
  // "in (11, 12)" and "in (20)".
  for (int i = 0; i < FiltrParametrow->GetCount(); ++i) Parametry.Add(FiltrParametrow->GetPointers(i));
  for (int j = 0; j < Parametry.GetCount(); ++j) {
    const int p = Parametry.GetValues(j);
    S += "and   exists (select KontrId from KthWartosc where KontrId = K.KontrId and KPWId in (\r\n";
    int l = 0;
    for (int i = 0; i < FiltrParametrow->GetCount(); ++i) {
      if (FiltrParametrow->GetPointers(i) != p) continue;
      S += l == 0 ? " " : l % 16 == 0 ? ",\r\n " : ", ";
      S += IntToStr(FiltrParametrow->GetKeys(i));
      ++l;
    }
    S += "))\r\n";
  }
  const bool Flagi[] = {PokazDostawcow, PokazStalychKlientow, PokazOdbiorcow,
                        PokazProducentow, PokazSklepy, PokazPozostalych};
  const std::string Warunki[] = {
      "(Dostawca <> 0)", "(KodKarty <> '')", "(Odbiorca <> 0)", "(Producent <> 0)", Sklepy,
      "((Dostawca = 0) and (KodKarty = '') and (Odbiorca = 0) and (Producent = 0) and\r\n        not " +
          std::string(Sklepy) + ")"};
  int Wlaczone = 0;
  std::string Rodzaje;
  for (int i = 0; i < 6; ++i)
    if (Flagi[i]) {
      Rodzaje += (Wlaczone++ ? " or\r\n       " : "") + Warunki[i];
    }
  // With all six groups shown the "or" would cover every row, so no condition is added at all.
  if (Wlaczone == 0)
    Pusta = true;
  else if (Wlaczone < 6)
    S += "and   (" + Rodzaje + ")\r\n";
  if (TylkoStaleKontakty) S += "and   Staly = 1\r\n";
  const bool PG = Rodzaj == rbdPostgreSQL;
  // Qualified: the shop row has a name column of its own here.
  if (!FiltrNazwy.empty()) S += "and   K.Nazwa like " + LiteralSQL("%" + WzorzecLike(FiltrNazwy, PG) + "%") + "\r\n";
  if (!FiltrUlicy.empty()) S += "and   Ulica like " + LiteralSQL("%" + WzorzecLike(FiltrUlicy, PG) + "%") + "\r\n";
  // The name and street may match anywhere in the text, but the city only from its start.
  if (!FiltrMiasta.empty()) S += "and   Miasto like " + LiteralSQL(WzorzecLike(FiltrMiasta, PG) + "%") + "\r\n";
  if (TowarDostawcy >= 0)
    S += std::string(BezDostawcowTowaru ? "and   KontrId not in" : "and   KontrId in") +
         " (select KontrId from Dostawca where TowId = " + Towar + ")\r\n";
  if (ZmienioneOd > 0) S += "and   Zmiana >= " + TdtTools(ZmienioneOd).ToDBField(fmtSQLAnyDateTime) + "\r\n";

  // Rows without a value (no shop, no country, no parameter value) come first
  // ascending on every engine.
  const std::string d = std::string(SortowanieRosnace ? " asc" : " desc") +
                        (PG ? (SortowanieRosnace ? " nulls first" : " nulls last") : "");
  std::string Pole = Trim(PoleSortowania);
  std::string Porzadek = "KontrId asc";
  // KontrId is the last key so that ties stay in a fixed order; an unknown sort name falls back to
  // KontrId ascending.
  if (!Pole.empty() && CzyPoleSortowania(Pole)) {
    if (Pole == "KontrId")
      Porzadek = std::string("KontrId") + (SortowanieRosnace ? " asc" : " desc");
    else if (Pole == "Adres")
      Porzadek = "Miasto" + d + ", Ulica" + d + ", KontrId asc";
    else if (Pole.rfind("KPWTekst", 0) == 0)
      Porzadek = "KPWKolejnosc" + Pole.substr(8) + d + ", KontrId asc";
    else
      Porzadek = Pole + d + ", KontrId asc";
  }
  S += "order by " + Porzadek;
  UstawTekstSQL(Query, S);
  if (Pusta) Query->SetOpenEmpty(true);
}

// ---- rows ----

void TDmHLVListaKontrahentow::OpisWiersza(std::string& opis) {
  opis = Trim(Query->FieldByName("Nazwa")->GetAsString());
}

void TDmHLVListaKontrahentow::KopiujZElementu(TDmHLVElement* element) {
  auto* K = static_cast<TDmHLVKontrahent*>(element);
  auto Tekst = [this](const char* N, const std::string& v) { Query->FieldByName(N)->SetAsString(v); };
  auto Liczba = [this](const char* N, int v) { Query->FieldByName(N)->SetAsInteger(v); };
  Tekst("Nazwa", K->PobierzNazwe());
  Tekst("Skrot", K->PobierzSkrot());
  Liczba("Staly", K->PobierzStaly());
  Liczba("Dostawca", K->CzyDostawca() ? 1 : 0);
  Liczba("Odbiorca", K->CzyOdbiorca() ? 1 : 0);
  Liczba("Aktywny", K->CzyAktywny() ? 1 : 0);
  Tekst("NIP", K->PobierzNIP());
  Tekst("KodKarty", K->PobierzKodKarty());
  Tekst("Kod", K->PobierzKod());
  Tekst("Ulica", K->PobierzUlice());
  Tekst("Miasto", K->PobierzMiasto());
  Tekst("NrAnalityki", K->PobierzNrAnalityki());
  Tekst("KodKontr", K->PobierzKodKontr());
  Query->FieldByName("Adres")->SetNull();
  TMField* SklepId = Query->FieldByName("SklepId");
  TMField* NrSklepu = Query->FieldByName("NrSklepu");
  TMField* NrSeryjny = Query->FieldByName("NrSeryjny");
  // SklepId is filled only for a shop already saved, since a new one has no id yet; the shop
  // number and serial number are shown either way.
  if (K->CzyJestSklepem() && !K->CzyNowy())
    SklepId->SetAsInteger(K->GetId());
  else
    SklepId->SetNull();
  if (K->CzyJestSklepem()) {
    NrSklepu->SetAsInteger(K->PobierzNrSklepu());
    NrSeryjny->SetAsString(K->PobierzNrSeryjny());
  } else {
    NrSklepu->SetNull();
    NrSeryjny->SetNull();
  }
}

void TDmHLVListaKontrahentow::PoOtwarciu(bool pelne) {
  TDmHLVListaElementow::PoOtwarciu(pelne);
  // This applies the id set that ZbudujSQL left out of the statement, deleting fetched rows
  // outside it from the last row down so that the positions still to visit do not shift.
  if (!WybraneId || WybraneId->GetCount() <= MaksIdWSQL || !Query->CachedUpdates() || !Query->Active()) return;
  for (int i = GetLiczbaElementow() - 1; i >= 0; --i) {
    SetPozycja(i);
    if (!WybraneId->Contains(GetBiezaceId())) UsunWiersz();
  }
}

bool TDmHLVListaKontrahentow::ZatwierdzWybor(TFmHLVWykazElementow* okno, TQelSetOfCoords* wybor) {
  // Only list mode 5 with a parameter to set is handled here; every other case goes to the base
  // class.
  if (!okno || okno->Tryb != 5 || !UstawianyParametr) return TDmHLVListaElementow::ZatwierdzWybor(okno, wybor);
  TQelSetOfIntegers Ids(100);
  for (int i = 0; i < wybor->GetCount(); ++i) {
    int s, e;
    // Only selection entries whose first coordinate is -1 are collected, by their second
    // coordinate.
    if (wybor->GetValues(i, s, e) && s == -1) Ids.Add(e);
  }
  if (!Ids.GetIsEmpty()) {
    if (HLVUsluga<THLVUslugiSklepowKontrahentow>().GrupowaZmianaKthParam(UstawianyParametr, &Ids))
      okno->Odswiez(true);
  }
  // This mode returns false whether or not the group change succeeded; the window is refreshed
  // only after a successful change.
  return false;
}

TFmHLVWykazElementow* TDmHLVListaKontrahentow::UtworzOknoWykazu(int tryb) {
  return new TFmHLVWykazKontrahentow(nullptr, char(tryb), this);
}

std::unique_ptr<TDmHLVElement> TDmHLVListaKontrahentow::UtworzElement(TDmHLVElement*) {
  auto K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(Wykazy);
  // A new contractor starts with the role of the current list kind; kind 3 also gets the
  // regular-customer form.
  switch (RodzajKontrahentow) {
    case 1: K->UstawDostawca(true); break;
    case 2: K->UstawOdbiorca(true); break;
    case 3:
      K->UstawOdbiorca(true);
      K->FormularzStalegoKlienta = true;
      break;
    case 4: K->UstawProducent(true); break;
    case 5: K->UstawJestSklepem(true); break;
    default: break;
  }
  return K;
}

bool TDmHLVListaKontrahentow::UsunElement(int id) {
  // Returns true once UsunKontrahenta has run; a failure there comes back as an exception instead
  // of false.
  UsunKontrahenta(Wykazy->BazaDanych, id);
  return true;
}

bool TDmHLVListaKontrahentow::PrzywrocElement(int id) {
  PrzywrocKontrahenta(Wykazy->BazaDanych, id);
  return true;
}
