/*
 * Loads, edits and saves a product category: its name in Kategoria, its ordered parameters with
 * defaults in KatParam, and two Zasob rows under ZasobKategorii holding the product-code format
 * and the size parameter. The lazily read parameter list is the reference for the format's letters
 * A..Z, for the size parameter's check and for the saved order. The format is held as tokens:
 * UstawFormatKodu builds them from the user's text, GetFormatKodu shows them by the current
 * parameter positions, and GenerujKod fills them from a product.
 */
#include "backoffice/dictionaries/parameters/Dhlvkat.h"

#include <cctype>
#include <utility>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/parameters/Dhlvlipa.h"
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/dictionaries/parameters/Fhlvfmkt.h"
#include "backoffice/dictionaries/products/Uhlvean.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"


namespace {

// The Tabela value of a category's Format and ParRozmiar rows in Zasob.
const int ZasobKategorii = 1012;
const THLVTabela TabelaKategorii = 1;
// The longest format text and the longest generated code; both are cut to this length.
const int MaksDlugoscFormatu = 20;
// The most characters one series may take, which is also the width limit of a stored token.
const int MaksSerii = 9;
// Letters reach the 26th parameter of the list.
const int MaksIndeksLitery = 25;
// Shown in the letter form for a token whose parameter has no letter.
const char ZnakBrakujacegoParametru = '?';

bool Cyfra(char c) { return c >= '0' && c <= '9'; }
bool Litera(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Duza(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A whole number written in digits only.
bool Liczba(const std::string& t, int& wartosc) {
  // Allows at most nine digits, so std::stoi cannot overflow an int. An empty text or any sign is
  // refused.
  if (t.empty() || t.size() > 9) return false;
  for (char c : t)
    if (!Cyfra(c)) return false;
  wartosc = std::stoi(t);
  return true;
}

// One "<k x source>" token of the stored format, read from position i (the
// "<"); nastepny is the position after its ">".
struct TSeria {
  int Szerokosc = 0;
  char Zrodlo = 0;  // a character of its own, or 0 for a parameter
  // Read only when Zrodlo is 0.
  int ParId = -1;
  size_t Nastepny = 0;
};

// For example, at the '<' of '<3x17>' it reads width 3 and parameter 17, and sets Nastepny past
// the '>'; '<2x@>' gives source '@'. It needs at least one width digit and one source character, a
// width of 1..9, and a source that is not a letter.
bool CzytajSerie(const std::string& t, size_t i, TSeria& s) {
  size_t X = t.find_first_of("xX", i + 1);
  size_t Koniec = t.find('>', i + 1);
  if (X == std::string::npos || Koniec == std::string::npos || X < i + 2 || Koniec < X + 2) return false;
  if (!Liczba(t.substr(i + 1, X - i - 1), s.Szerokosc) || s.Szerokosc < 1 || s.Szerokosc > MaksSerii) return false;
  char c = t[X + 1];
  if (Litera(c)) return false;
  if (Cyfra(c)) {
    s.Zrodlo = 0;
    if (!Liczba(t.substr(X + 1, Koniec - X - 1), s.ParId)) return false;
  } else {
    // Only the first character after x is the source; anything between it and '>' is passed over.
    s.Zrodlo = c;
  }
  s.Nastepny = Koniec + 1;
  return true;
}

// The text fitted to k characters: its last k, or padded with "0" on the left.
std::string Dopasuj(std::string t, int k) {
  // For example, '12345' at width 3 gives '345', and '7' gives '007'.
  if (static_cast<int>(t.size()) > k) t.erase(0, t.size() - k);
  return std::string(k - t.size(), '0') + t;
}

// Every format error is error 2413, carrying the reason text.
[[noreturn]] void BladFormatu(const std::string& komunikat) { throw EHLVWDError(2413, komunikat); }

}  // namespace

TDmHLVKategoria::TDmHLVKategoria(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVElement(klucz, owner, wykazy) {}

TDmHLVKategoria::~TDmHLVKategoria() {
  FListaParametrow.reset();
  FParametrRozmiaru.reset();
}

TFmHLVFormularzElementu* TDmHLVKategoria::UtworzFormularz() {
  return new TFmHLVFormularzKategorii(nullptr, this);
}

void TDmHLVKategoria::UstawSQLOdczytu(int id) {
  UstawTekstSQL(Query, "select * from Kategoria where KatId = " + IntToStr(id));
}

// Dropping the list makes the next GetListaParametrow read the parameters afresh.
void TDmHLVKategoria::ZwolnijSzczegoly() { FListaParametrow.reset(); }

void TDmHLVKategoria::PoWczytaniu(bool nowy, int id) {
  // Reset before reading, so a Zasob row that is absent leaves no size parameter and an empty
  // format.
  FParRozmiar = -1;
  FFormatKodu.clear();
  if (nowy) {
    SetNazwa("");
    return;
  }
  TZapytanieSlownika Z(BazaDanych(), false);
  for (Z.Otworz("select Typ, Sciezka from Zasob where Tabela = " + IntToStr(ZasobKategorii) +
                " and Id = " + IntToStr(id));
       !Z.Koniec(); Z.Dalej()) {
    std::string Typ = AnsiUpperCase(Trim(Z.Pole("Typ")->GetAsString()));
    std::string Sciezka = Z.Pole("Sciezka")->GetAsString();
    if (Typ == "FORMAT")
      FFormatKodu = Trim(Sciezka);
    else if (Typ == "PARROZMIAR")
      SetParRozmiar(TekstNaInt(Sciezka, -1));
  }
}

std::string TDmHLVKategoria::GetNazwa() { return Query->FieldByName("Nazwa")->GetAsString(); }
void TDmHLVKategoria::SetNazwa(const std::string& nazwa) { Query->FieldByName("Nazwa")->SetAsString(Trim(nazwa)); }

TDmHLVListaParametrow* TDmHLVKategoria::GetListaParametrow() {
  // Built on first use. A new category's list is never refreshed and so starts empty; a stored
  // category's list is filtered to its own parameters, and its filter cannot be changed.
  if (!FListaParametrow) {
    auto L = TDmHLVWDBase::Utworz<TDmHLVListaParametrow>(false, Wykazy);
    L->SetPoleSortowania("");
    L->SetSortowanieRosnace(true);
    L->MoznaZmieniacFiltr = false;
    if (!CzyNowy()) {
      L->FiltrKategorii = GetId();
      L->Odswiez();
    }
    FListaParametrow = std::move(L);
  }
  return FListaParametrow.get();
}

// Returns the row position of the parameter in the list, or -1 when it is absent; rows with an
// empty id are passed over. When given, zakres gets whether it is a range parameter.
int TDmHLVKategoria::PozycjaParametru(int parId, bool* zakres) {
  TDmHLVListaParametrow* L = GetListaParametrow();
  TKMQuery* Q = L->Query;
  int Wynik = -1;
  {
    TScrollUpdateGuard Przewijanie(Q);
    for (int I = 0; I < L->GetLiczbaElementow(); ++I) {
      Q->SetPosition(I);
      if (!L->CzyBiezaceIdPuste() && L->GetBiezaceId() == parId) {
        if (zakres) *zakres = L->GetTypPar();
        Wynik = I;
        break;
      }
    }
  }
  return Wynik;
}

int TDmHLVKategoria::IdParametruNaPozycji(int pozycja) {
  TDmHLVListaParametrow* L = GetListaParametrow();
  // Gives -1 for a position outside the list.
  if (pozycja < 0 || pozycja >= L->GetLiczbaElementow()) return -1;
  TKMQuery* Q = L->Query;
  TScrollUpdateGuard Przewijanie(Q);
  Q->SetPosition(pozycja);
  return L->GetBiezaceId();
}

void TDmHLVKategoria::SetParRozmiar(int parId) {
  // A negative id clears the size parameter. Any other id is taken only when it is a non-range
  // parameter on the list; otherwise the previous value stays.
  if (parId < 0) {
    FParRozmiar = -1;
    return;
  }
  bool Zakres = true;
  if (PozycjaParametru(parId, &Zakres) >= 0 && !Zakres) FParRozmiar = parId;
}

int TDmHLVKategoria::GetParRozmiar() {
  // Checked again on each read, so a parameter since removed from the list or turned into a range
  // reads as -1.
  if (FParRozmiar < 0) return -1;
  bool Zakres = true;
  return PozycjaParametru(FParRozmiar, &Zakres) >= 0 && !Zakres ? FParRozmiar : -1;
}

TDmHLVParametr* TDmHLVKategoria::GetParametrRozmiaru() {
  int Id = GetParRozmiar();
  if (Id < 0) return nullptr;
  // Loaded once on first use and kept for the element's life.
  if (!FParametrRozmiaru) {
    auto P = TDmHLVWDBase::Utworz<TDmHLVParametr>(Wykazy);
    P->Wczytaj(Id);
    FParametrRozmiaru = std::move(P);
  }
  // A range parameter gives null.
  return FParametrRozmiaru->GetTypPar() ? nullptr : FParametrRozmiaru.get();
}

// ---- product-code format ----

void TDmHLVKategoria::UstawFormatKodu(const std::string& tekst, bool ostrzegaj) {
  const std::string T = Trim(tekst);
  std::string Tokeny;
  std::string Uzyte;
  bool Nieobslugiwane = false, Kontrolna = false;
  size_t I = 0;
  auto Seria = [&](char c, bool bezWielkosci) {
    size_t K = 0;
    while (I + K < T.size() && (bezWielkosci ? Duza(T[I + K]) == c : T[I + K] == c)) ++K;
    return K;
  };
  // For example, '20AAA$$$$$$$#' gives '20', then '<3xP>' with P the id of the list's first
  // parameter, then '<7x$>' and '#', with the '#' at position 12 of 13 characters. Digits are
  // copied, and letters (in either case) and !, @, $ become width-and-source tokens. Any other
  // character is left out.
  while (I < T.size()) {
    char C = T[I];
    if (Cyfra(C)) {
      Tokeny += C;
      ++I;
    } else if (Litera(C)) {
      char U = Duza(C);
      int N = U - 'A';
      // A letter must name a position the list has; 'C', for example, needs three parameters.
      if (N >= GetListaParametrow()->GetLiczbaElementow())
        BladFormatu(std::string("użyto litery ") + U + " a nie ma tylu parametrów");
      int ParId = IdParametruNaPozycji(N);
      // Uzyte holds the upper-case letters and marks already used, so 'aa' is one series, while
      // 'AbA' fails on its second A.
      if (Uzyte.find(U) != std::string::npos) BladFormatu("serii takich samych liter A..Z można użyć tylko raz");
      Uzyte += U;
      size_t K = Seria(U, true);
      if (K > MaksSerii) BladFormatu("seria takich samych liter A..Z nie może mieć więcej niż 9 znaków");
      Tokeny += "<" + IntToStr(static_cast<int>(K)) + "x" + IntToStr(ParId) + ">";
      I += K;
    } else if (C == '#') {
      if (I != 12) BladFormatu("cyfra kontrolna może być wyliczana tylko na końcu trzynastoznakowego kodu EAN");
      Tokeny += C;
      Kontrolna = true;
      ++I;
    } else if (C == '!' || C == '@' || C == '$') {
      if (Uzyte.find(C) != std::string::npos) BladFormatu("serii takich samych znaków @ lub $ można użyć tylko raz");
      Uzyte += C;
      size_t K = Seria(C, false);
      if (K > MaksSerii) BladFormatu("seria takich samych znaków @ lub $ nie może mieć więcej niż 9 znaków");
      Tokeny += "<" + IntToStr(static_cast<int>(K)) + "x" + C + ">";
      I += K;
    } else {
      Nieobslugiwane = true;
      ++I;
    }
  }
  // The length counts every character written, left-out ones included.
  if (static_cast<int>(I) > MaksDlugoscFormatu) BladFormatu("całkowita długość kodu nie może przekroczyć 20 znaków");
  if (Kontrolna && I != 13) BladFormatu("cyfra kontrolna może być wyliczana tylko dla kodów trzynastoznakowych");
  // When the text differs from the shown form, unknown characters are simply left out of the new
  // tokens.
  if (Nieobslugiwane && AnsiUpperCase(T) == AnsiUpperCase(GetFormatKodu())) {
    // Written by a version that knows more sources: kept as it is.
    if (ostrzegaj)
      Application->MessageBox(
          "Format kodu, prawdopodobnie zapisany inną wersją programu, zawiera nieobsługiwane znaki.\r\n"
          "Program nie poprawia kodu, żeby nie tracić danych przydatnych po powrocie do nowszej wersji.\r\n"
          "Jednak w tej wersji automatyczne kody dla nowych rozmiarów mogą być wygenerowane niepoprawnie.",
          "Nieobsługiwane składniki w formacie kodu", MB_OK | MB_ICONWARNING);
    return;
  }
  FFormatKodu = Tokeny;
}

std::string TDmHLVKategoria::GetFormatKodu() {
  const std::string& T = FFormatKodu;
  std::string Wynik;
  size_t I = 0;
  // Each token becomes its width in characters: a parameter's letter by its current list position,
  // or its own mark. For example, '<3xP>' with P now second in the list reads 'BBB'.
  while (I < T.size()) {
    char C = T[I];
    if (Cyfra(C)) {
      Wynik += C;
      ++I;
      continue;
    }
    if (C == '#') {
      // '#' is shown only after exactly twelve characters. Reading stops at it either way, as it
      // does at any token that does not parse.
      if (Wynik.size() == 12) Wynik += C;
      break;
    }
    TSeria S;
    if (C != '<' || !CzytajSerie(T, I, S)) break;
    char Znak = S.Zrodlo;
    if (!Znak) {
      int J = PozycjaParametru(S.ParId);
      // A parameter the category no longer has, or past Z, has no letter: it
      // shows as a mark no format takes, so an unchanged text keeps the
      // stored token instead of cutting the format there.
      Znak = J < 0 || J > MaksIndeksLitery ? ZnakBrakujacegoParametru : static_cast<char>('A' + J);
    }
    Wynik += std::string(S.Szerokosc, Znak);
    I = S.Nastepny;
  }
  return Trim(Wynik.substr(0, MaksDlugoscFormatu));
}

std::string TDmHLVKategoria::GenerujKod(THLVTowarDoKodu* towar, int licznik, std::string& kodProducenta,
                                        int& idProducenta) {
  // kodProducenta and idProducenta carry the last producer between calls, so consecutive products
  // of one producer read the contractor only once.
  const std::string& T = FFormatKodu;
  std::string Kod;
  size_t I = 0;
  while (I < T.size()) {
    char C = T[I];
    if (Cyfra(C)) {
      Kod += C;
      ++I;
      continue;
    }
    if (C == '#') {
      // The check digit is computed only when exactly twelve characters come before '#'; in either
      // case nothing after it is read.
      if (Kod.size() == 12) UstawCyfreKontrolnaEAN13(Kod);
      break;
    }
    TSeria S;
    if (C != '<' || !CzytajSerie(T, I, S)) break;
    std::string Tekst;
    if (S.Zrodlo == '@') {
      int Producent = towar->GetProducent();
      if (Producent >= 0) {
        if (Producent != idProducenta) {
          auto K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(Wykazy);
          K->Wczytaj(Producent);
          kodProducenta = Trim(K->PobierzKodKontr());
          idProducenta = Producent;
        }
        Tekst = Trim(kodProducenta);
      }
      // An empty or non-digit producer code becomes '0', so '@@@' then gives '000'.
      bool Cyfry = !Tekst.empty();
      for (char Z : Tekst) Cyfry = Cyfry && Cyfra(Z);
      if (!Cyfry) Tekst = "0";
    } else if (S.Zrodlo == '!') {
      // A counter of zero or below writes '0'.
      Tekst = licznik > 0 ? IntToStr(licznik) : "0";
    } else if (S.Zrodlo == '$') {
      int Art = towar->GetArtId();
      Tekst = Art >= 0 ? IntToStr(Art) : "0";
    } else if (S.Zrodlo == 0) {
      // A parameter the category lost (or one past Z) reads as a value the
      // product lacks: its width stays, so the length and the check digit hold.
      int J = PozycjaParametru(S.ParId);
      int W = J < 0 || J > MaksIndeksLitery ? 0 : towar->GetWartoscParametru(S.ParId);
      // A negative product value is written as 0.
      Tekst = IntToStr(W < 0 ? 0 : W);
    } else {
      break;  // a source this version does not know
    }
    // For example, value 7 at width 4 gives '0007', and producer code '12345' at width 3 gives
    // '345'.
    Kod += Dopasuj(Tekst, S.Szerokosc);
    I = S.Nastepny;
  }
  return Trim(Kod.substr(0, MaksDlugoscFormatu));
}

// ---- saving ----

bool TDmHLVKategoria::ZnajdzKategorieONazwie(int& katId, const std::string& nazwa, int pominId) {
  // A pominId below zero checks all categories; otherwise that category is left out. katId gets
  // the first match, or -1.
  std::string S = "select KatId from Kategoria\r\nwhere Nazwa = " + LiteralSQL(Trim(nazwa)) + "\r\n";
  if (pominId >= 0) S += "and KatId <> " + IntToStr(pominId) + "\r\n";
  TZapytanieSlownika Z(BazaDanych(), true);
  katId = Z.CzyJestWiersz(S) ? Z.Pole("KatId")->GetAsInteger() : -1;
  return katId >= 0;
}

void TDmHLVKategoria::Sprawdz(int pominId) {
  // Raises error 2877 for a blank name, and 2878 with the other category's id when the name is
  // taken.
  if (Trim(GetNazwa()).empty()) throw EHLVWDError(2877);
  int Inna;
  if (ZnajdzKategorieONazwie(Inna, GetNazwa(), pominId)) throw EHLVWDError(2878, IntToStr(Inna));
}

void TDmHLVKategoria::ZapiszParametry(int katId) {
  TDmHLVListaParametrow* L = GetListaParametrow();
  auto P = TDmHLVWDBase::Utworz<TDmHLVParametr>(Wykazy);
  TQelSetOfIntegers Zapisane(100);
  TKMQuery* Q = L->Query;
  TScrollUpdateGuard Przewijanie(Q);
  int Pozycja = 1;
  // Rows with an empty id, or with a parameter already written, are skipped. Kolejnosc counts 1,
  // 2, 3 over the written rows only, so the saved order has no gaps.
  for (int I = 0; I < L->GetLiczbaElementow(); ++I) {
    Q->SetPosition(I);
    if (L->CzyBiezaceIdPuste() || Zapisane.Contains(L->GetBiezaceId())) continue;
    int ParId = L->GetBiezaceId();
    int Wartosc = Q->FieldByName("WartDom")->GetAsInteger();
    // P is reused for each row by reading it again.
    P->Wczytaj(ParId);
    // For example, with WartMin 1 and WartMax 10 a default of 15 is saved as 10. A list parameter
    // whose default is not among its codes gets the first code, unless it has no codes.
    if (P->GetTypPar()) {
      if (Wartosc < P->GetWartMin())
        Wartosc = P->GetWartMin();
      else if (Wartosc > P->GetWartMax())
        Wartosc = P->GetWartMax();
    } else {
      TQelSetOfIntegers Kody(100);
      P->PobierzWartosci(&Kody);
      if (!Kody.GetIsEmpty() && !Kody.Contains(Wartosc)) Wartosc = Kody.GetValues(0);
    }
    BazaDanych()->ExecSQL(LinieSQL({"insert into KatParam (KatId, ParId, Kolejnosc, WartDom)",
                                    "values (" + IntToStr(katId) + ", " + IntToStr(ParId) + ", " +
                                        IntToStr(Pozycja) + ", " + IntToStr(Wartosc) + ")"}));
    Zapisane.Add(ParId);
    ++Pozycja;
  }
}

void TDmHLVKategoria::ZapiszZasob(int katId) {
  THLVBazaDanych* B = BazaDanych();
  const std::string Tabela = IntToStr(ZasobKategorii), Id = IntToStr(katId);
  // Both rows are rewritten on every save. ParRozmiar is stored as text, -1 when there is no size
  // parameter, and PoWczytaniu reads it back through SetParRozmiar.
  B->ExecSQL(LinieSQL({"delete from Zasob", "where Tabela = " + Tabela, "and   Id = " + Id}) + "\r\n");
  B->ExecSQL(LinieSQL({"insert into Zasob (Tabela, Id, Typ, Sciezka)",
                       "values (" + Tabela + ", " + Id + ", 'Format', " + LiteralSQL(FFormatKodu) + ")"}));
  B->ExecSQL(LinieSQL({"insert into Zasob (Tabela, Id, Typ, Sciezka)", "values (" + Tabela + ", " + Id +
                                                                           ", 'ParRozmiar', " +
                                                                           LiteralSQL(IntToStr(GetParRozmiar())) +
                                                                           ")"}));
}

int TDmHLVKategoria::WstawDoBazy() {
  Sprawdz(-1);
  THLVBazaDanych* B = BazaDanych();
  B->ExecSQL("insert into Kategoria (Nazwa) values (" + Query->FieldByName("Nazwa")->ToStringSQL(-1) + ")");
  int Id = B->PobierzAutoId();
  // A list never built holds nothing to write. A new category's list holds only the rows added to
  // it, since it was never read from the database.
  if (FListaParametrow) ZapiszParametry(Id);
  ZapiszZasob(Id);
  // The change is logged under the id that PobierzAutoId just returned.
  B->RejestrujZmiane(181, GetNazwa(), TabelaKategorii, Id, -1, "");
  ZarejestrujZmianeKategoriiIParametrow(B);
  return Id;
}

void TDmHLVKategoria::AktualizujWBazie(int id) {
  Sprawdz(id);
  THLVBazaDanych* B = BazaDanych();
  B->ExecSQL(LinieSQL({"update Kategoria set Nazwa = " + Query->FieldByName("Nazwa")->ToStringSQL(-1),
                       "where KatId = " + IntToStr(id)}));
  // A list never read keeps the stored parameters.
  if (FListaParametrow) {
    B->ExecSQL("delete from KatParam where KatId = " + IntToStr(id));
    ZapiszParametry(id);
  }
  ZapiszZasob(id);
  B->RejestrujZmiane(183, GetNazwa(), TabelaKategorii, id, -1, "");
  ZarejestrujZmianeKategoriiIParametrow(B);
}

// ---- free functions ----

bool ZnajdzTowarZKategoria(THLVBazaDanych* baza, int katId, int& towId, std::string& nazwa) {
  TZapytanieSlownika Z(baza, true);
  // Any one product of the category is enough: the first row the query returns. When there is
  // none, towId is -1 and nazwa is empty.
  if (Z.CzyJestWiersz(LinieSQL({"select TowId, Nazwa from Towar", "where KatId = " + IntToStr(katId),
                                "order by KatId"}))) {
    towId = Z.Pole("TowId")->GetAsInteger();
    nazwa = Trim(Z.Pole("Nazwa")->GetAsString());
  } else {
    towId = -1;
    nazwa.clear();
  }
  return towId >= 0;
}

void UsunKategorie(THLVBazaDanych* baza, int katId) {
  WTransakcji(baza, [&] {
    int TowId;
    std::string Nazwa;
    // A category still used by a product is not removed: error 2879 names that product as '[id]
    // name' and is raised inside WTransakcji before any delete.
    if (ZnajdzTowarZKategoria(baza, katId, TowId, Nazwa))
      throw EHLVWDError(2879, "[" + IntToStr(TowId) + "] " + Nazwa);
    const std::string Id = IntToStr(katId);
    baza->ExecSQL("delete from KatParam where KatId = " + Id);
    baza->ExecSQL("delete from Kategoria where KatId = " + Id);
    baza->ExecSQL(LinieSQL({"delete from Zasob", "where Tabela = " + IntToStr(ZasobKategorii), "and   Id = " + Id}) +
                  "\r\n");
    baza->RejestrujZmiane(182, "", TabelaKategorii, katId, -1, "");
    ZarejestrujZmianeKategoriiIParametrow(baza);
  });
}

void UzgodnijWartosciParametrowTowarow(TDmHLVWDWykazy* wykazy) {
  THLVBazaDanych* B = wykazy->BazaDanych;
  std::vector<int> Parametry;
  {
    TZapytanieSlownika Z(B, false);
    for (Z.Otworz("select ParId, TypPar, WartMin, WartMax from Parametr order by ParId"); !Z.Koniec(); Z.Dalej())
      Parametry.push_back(Z.Pole("ParId")->GetAsInteger());
  }
  for (int ParId : Parametry) {
    const std::string P = IntToStr(ParId);
    // Each parameter's two statements run in their own WlasnaTransakcja call, so a failure leaves
    // the parameters before it already aligned.
    WlasnaTransakcja(B, [&] {
      // For example, for parameter 5, a product holding a value for 5 whose category does not list
      // 5 loses that row.
      B->ExecSQL("delete from TowWartosc\r\nwhere ParId = " + P +
                 "\r\nand   TowId in (select TowId from TowWartosc where ParId = " + P +
                 ")\r\nand   TowId not in (select T.TowId from Towar T, KatParam KP\r\n"
                 "                    where T.KatId = KP.KatId and KP.ParId = " +
                 P + ")\r\n");
      // A product whose category lists 5 with default 3, and which has no row for 5, gets one with
      // 3. Existing values are left as they are.
      B->ExecSQL("insert into TowWartosc (TowId, ParId, Wartosc)\r\nselect T.TowId, " + P +
                 ", KP.WartDom\r\nfrom Towar T, KatParam KP\r\nwhere T.KatId = KP.KatId and KP.ParId = " + P +
                 "\r\nand   not exists (select Towid from TowWartosc where TowId = T.TowId and ParId = " + P +
                 ")\r\n");
    });
  }
  // The change is marked only when at least one parameter exists.
  if (!Parametry.empty()) ZarejestrujZmianeKategoriiIParametrow(B);
}

int OgraniczDoParametrowKategorii(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* parametry,
                                  TQelSetOfIntegers* kategorie) {
  // An empty parameter set or category set leaves the parameters as they are and returns 0.
  if (parametry->GetIsEmpty() || kategorie->GetIsEmpty()) return 0;
  const int Poczatkowo = parametry->GetCount();
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  // Keeps only the parameters every category has. For example, {1,2,3} with categories holding
  // {1,2} and {2,3} ends as {2} and returns 2; the loop stops once nothing is left.
  for (int I = 0; I < kategorie->GetCount() && !parametry->GetIsEmpty(); ++I) {
    TQelSetOfIntegers Kategorii(100);
    for (Z.Otworz("select ParId from KatParam where KatId = " + IntToStr(kategorie->GetValues(I))); !Z.Koniec();
         Z.Dalej())
      Kategorii.Add(Z.Pole("ParId")->GetAsInteger());
    // Walked backward so that Delete keeps the remaining positions valid.
    for (int J = parametry->GetCount() - 1; J >= 0; --J)
      if (!Kategorii.Contains(parametry->GetValues(J))) parametry->Delete(J);
  }
  return Poczatkowo - parametry->GetCount();
}
