/*
 * Builds, checks and looks up short names of products and of their additional codes.
 * TDmHLVNazwySkrocone holds the settings and generates a name in four steps: Wyczysc, Polacz,
 * Wykoncz, then Dopasuj with a growing counter until Wolny accepts a candidate. Wolny checks the
 * product's own codes through SprawdzKodyTowaru and other products through ZnajdzTowarZeSkrotem.
 * Under application type 6, ZnajdzTowarZeSkrotem first asks an in-memory THLVIndeksSkrotow, built
 * on first need from the Towar and KodDod tables. The index keeps two sorted in-memory data sets,
 * entries and per-stem counters, and every lookup goes through Szukaj, which leaves the insertion
 * place in FMiejsce for Wstaw.
 */
#include "backoffice/dictionaries/products/Dhlvskrt.h"

#include <memory>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Kmquery.h"
#include "library/data/Mdataset.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Besides the configured special characters, these are the only characters Wyczysc keeps.
// SprawdzFormat also accepts them, plus a space when spaces stay spaces.
const std::string LiteryICyfry =
    "AĄBCĆDEĘFGHIJKLŁMNŃOÓPQRSŚTUVWXYZŹŻaąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż0123456789";
// PolskieLitery and LacinskieLitery are paired by position: Wykoncz replaces the character at
// index P of the first with index P of the second, so both must keep the same length and order.
const std::string PolskieLitery = "ĄĆĘŁŃÓŚŹŻąćęłńóśźż";
const std::string LacinskieLitery = "ACELNOSZZacelnoszz";
const std::string MaleLitery = "aąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż";
// The only characters SetZnakiSpecjalne and SetInneSeparatory accept; anything else passed to them
// is dropped.
const std::string ListaZnakowSpecjalnych = "_!@#$%^&*(){}[]<>-=+/\\|?;:,.'\"";
// Upper bound for both length settings; SetMaxDlugosc also keeps the maximum at 5 or more.
const int MaksDlugosc = 40;
// GenerujSkrot stops raising the counter once it reaches this value.
const int OstatniLicznik = 99999;

bool Zawiera(const std::string& zbior, char c) { return zbior.find(c) != std::string::npos; }

// Splits on spaces only and skips empty pieces, so runs of spaces give no empty words; the
// appended space flushes the last word. Example: " ab  c" gives {"ab", "c"}.
std::vector<std::string> Slowa(const std::string& tekst) {
  std::vector<std::string> W;
  std::string S;
  for (char C : tekst + " ") {
    if (C == ' ') {
      if (!S.empty()) W.push_back(S);
      S.clear();
    } else {
      S += C;
    }
  }
  return W;
}

// Clamps n to od..doo; callers always pass od no greater than doo.
int Przytnij(int n, int od, int doo) { return n < od ? od : (n > doo ? doo : n); }

}  // namespace

int PorownajSkroty(const std::string& a, const std::string& b) { return AnsiCompareText(Trim(a), Trim(b)); }

TDmHLVNazwySkrocone::TDmHLVNazwySkrocone(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVWDBase(klucz, owner), QSzukaj(new TKMQuery(this)), Wykazy(wykazy) {
  QSzukaj->SetName("QSzukaj");
  // Forward-only suits the read-once loops in ZbudujIndeks and ZnajdzTowarZeSkrotem, which never
  // move back.
  QSzukaj->SetForwardOnly(true);
  wykazy->BazaDanych->PowiazModul(this);
  UstawDomyslne();
}

TDmHLVNazwySkrocone::~TDmHLVNazwySkrocone() = default;

// ---- the index ----

namespace {

// An empty in-memory data set with the given fields in order, opened so rows can be appended at
// once; the caller owns it.
std::unique_ptr<TMDataSet> Zbior(std::initializer_list<std::pair<const char*, TMFieldType>> pola) {
  auto D = std::make_unique<TMDataSet>(nullptr);
  for (auto [Nazwa, Typ] : pola) {
    TMField* F = D->Fields()->Add();
    F->SetName(Nazwa);
    F->SetType(Typ);
  }
  D->Open();
  return D;
}

}  // namespace

THLVIndeksSkrotow::THLVIndeksSkrotow()
    : FWpisy(Zbior({{"Skrot", mftString},
                    {"TowId", mftInteger},
                    {"Dodatkowy", mftInteger},
                    {"Nazwa", mftString},
                    {"Aktywny", mftInteger}})),
      FLiczniki(Zbior({{"Poczatek", mftString}, {"OstIndeks", mftInteger}})) {
  // QuickFind and QuickSort work through these callbacks: OnCacheCurrentValue copies the current
  // row's key into FSkrot (for entries also FDodatkowy and FTowId), and OnCompareCurrentValue
  // compares a row with that remembered key through Porownaj.
  FWpisy->OnCacheCurrentValue = [this](TMCustomDataSet* D) {
    FSkrot = Trim(D->FieldByName("Skrot")->GetAsString());
    FDodatkowy = D->FieldByName("Dodatkowy")->GetAsInteger();
    FTowId = D->FieldByName("TowId")->GetAsInteger();
  };
  FLiczniki->OnCacheCurrentValue = [this](TMCustomDataSet* D) { FSkrot = Trim(D->FieldByName("Poczatek")->GetAsString()); };
  // Both data sets share FSkrot, so any search or sort on one overwrites the key the other last
  // remembered.
  for (TMDataSet* D : {FWpisy.get(), FLiczniki.get()})
    D->OnCompareCurrentValue = [this](TMCustomDataSet* Z, TMDSCompareResult& W) {
      int R = Porownaj(Z);
      W = R < 0 ? mdscrLess : (R == 0 ? mdscrEqual : mdscrGreater);
    };
}

THLVIndeksSkrotow::~THLVIndeksSkrotow() = default;

// The current row against the remembered key.
int THLVIndeksSkrotow::Porownaj(TMCustomDataSet* zbior) {
  const bool Wpisy = zbior == FWpisy.get();
  int R = AnsiCompareText(Trim(zbior->FieldByName(Wpisy ? "Skrot" : "Poczatek")->GetAsString()), FSkrot);
  // With FPelnyKlucz off, only the trimmed short name is compared, without regard to case, so
  // every entry with that name compares equal. With it on, ties are broken by Dodatkowy (0 before
  // 1) and then TowId. Counter rows are always compared by Poczatek only.
  if (R != 0 || !Wpisy || !FPelnyKlucz) return R;
  int D = zbior->FieldByName("Dodatkowy")->GetAsInteger();
  if (D != FDodatkowy) return D < FDodatkowy ? -1 : 1;
  int T = zbior->FieldByName("TowId")->GetAsInteger();
  return T < FTowId ? -1 : (T > FTowId ? 1 : 0);
}

bool THLVIndeksSkrotow::Szukaj(TMDataSet* zbior, bool pelnyKlucz) {
  // The caller sets the key fields before calling; FMiejsce is reset so an empty set gives Wstaw
  // place 0, an append.
  FPelnyKlucz = pelnyKlucz;
  FMiejsce = 0;
  if (zbior->GetCount() == 0) return false;
  // QuickFind's own verdict is replaced below; only the row it leaves current is used.
  bool Jest = zbior->QuickFind() == 0;
  // The binary search leaves the row next to the key's place; settle on it.
  int P = zbior->GetPosition();
  // Mniejszy moves to row i and tells whether it sorts before the key. The two loops that follow
  // settle on the first row not below the key: forward past smaller rows, then back while the
  // previous row is not smaller. Example: keys A, B, B, C, key B, QuickFind left on the second B:
  // the first loop stays, the second steps back to index 1.
  auto Mniejszy = [&](int i) {
    zbior->SetPosition(i);
    return Porownaj(zbior) < 0;
  };
  while (P < zbior->GetCount() && Mniejszy(P)) ++P;
  while (P > 0 && !Mniejszy(P - 1)) --P;
  // P equal to the row count means the key sorts after every row; Wstaw then appends.
  FMiejsce = P;
  if (P < zbior->GetCount()) {
    zbior->SetPosition(P);
    Jest = Porownaj(zbior) == 0;
  } else {
    Jest = false;
  }
  return Jest;
}

// A new row at the place the last search found.
void THLVIndeksSkrotow::Wstaw(TMDataSet* zbior) {
  // Uses the FMiejsce of the last Szukaj on the same data set; inserting before the row found
  // there keeps the order.
  if (FMiejsce >= zbior->GetCount()) {
    zbior->Append();
  } else {
    zbior->SetPosition(FMiejsce);
    zbior->Insert();
  }
}

void THLVIndeksSkrotow::Dodaj(const std::string& skrot, int towId, bool dodatkowy, const std::string& nazwa,
                              bool aktywny, bool wKolejnosci) {
  const std::string S = Trim(skrot);
  // Blank names and negative product ids are dropped without a row.
  if (S.empty() || towId < 0) return;
  // The key goes into the members before Szukaj because the compare callbacks read them from
  // there.
  FSkrot = S;
  FTowId = towId;
  FDodatkowy = dodatkowy ? 1 : 0;
  // With wKolejnosci the row goes to its sorted place by the full key; without it the row is
  // appended and the set stays unsorted until Sortuj, which ZbudujIndeks calls after its bulk
  // load.
  if (wKolejnosci) {
    Szukaj(FWpisy.get(), true);
    Wstaw(FWpisy.get());
  } else {
    FWpisy->Append();
  }
  FWpisy->FieldByName("Skrot")->SetAsString(S);
  FWpisy->FieldByName("TowId")->SetAsInteger(towId);
  FWpisy->FieldByName("Dodatkowy")->SetAsInteger(dodatkowy ? 1 : 0);
  FWpisy->FieldByName("Nazwa")->SetAsString(Trim(nazwa));
  FWpisy->FieldByName("Aktywny")->SetAsInteger(aktywny ? 1 : 0);
}

void THLVIndeksSkrotow::Sortuj() {
  // The full key makes QuickSort order equal names by Dodatkowy, then TowId, the order Znajdz
  // relies on.
  FPelnyKlucz = true;
  FWpisy->QuickSort();
}

bool THLVIndeksSkrotow::Znajdz(const std::string& skrot, int pominTowId, int& towId, bool& dodatkowy,
                               std::string& nazwa, bool& aktywny) {
  FSkrot = Trim(skrot);
  if (FSkrot.empty() || !Szukaj(FWpisy.get(), false)) return false;
  // The name-only search lands on the first entry with that name; the loop walks every equal entry
  // and returns the first whose product is not pominTowId, so main names come before additional
  // codes. False when only pominTowId uses the name.
  for (int P = FWpisy->GetPosition(); P < FWpisy->GetCount(); ++P) {
    FWpisy->SetPosition(P);
    if (Porownaj(FWpisy.get()) != 0) break;
    int T = FWpisy->FieldByName("TowId")->GetAsInteger();
    if (T == pominTowId) continue;
    towId = T;
    dodatkowy = FWpisy->FieldByName("Dodatkowy")->GetAsInteger() != 0;
    nazwa = Trim(FWpisy->FieldByName("Nazwa")->GetAsString());
    aktywny = FWpisy->FieldByName("Aktywny")->GetAsInteger() != 0;
    return true;
  }
  return false;
}

int THLVIndeksSkrotow::OstatniNumer(const std::string& poczatek) {
  FSkrot = Trim(poczatek);
  // 0 when the stem has no counter row.
  if (FSkrot.empty() || !Szukaj(FLiczniki.get(), false)) return 0;
  return FLiczniki->FieldByName("OstIndeks")->GetAsInteger();
}

void THLVIndeksSkrotow::UstawOstatniNumer(const std::string& poczatek, int numer) {
  FSkrot = Trim(poczatek);
  if (numer <= 0 || FSkrot.empty()) return;
  // The counter only grows: a smaller number leaves the stored one.
  if (Szukaj(FLiczniki.get(), false)) {
    if (numer > FLiczniki->FieldByName("OstIndeks")->GetAsInteger())
      FLiczniki->FieldByName("OstIndeks")->SetAsInteger(numer);
    return;
  }
  // A new stem is inserted at the place Szukaj just found, so the counters stay sorted without
  // another sort.
  Wstaw(FLiczniki.get());
  FLiczniki->FieldByName("Poczatek")->SetAsString(FSkrot);
  FLiczniki->FieldByName("OstIndeks")->SetAsInteger(numer);
}

void TDmHLVNazwySkrocone::ZarejestrujSkrot(const std::string& skrot, int towId, bool dodatkowy,
                                           const std::string& nazwa, bool aktywny) {
  if (Indeks) Indeks->Dodaj(skrot, towId, dodatkowy, nazwa, aktywny, true);
}

// A build that fails leaves no index: a partly filled, unsorted one would
// give wrong answers to every later binary search.
void TDmHLVNazwySkrocone::ZbudujIndeks() {
  // Built in a local and moved into Indeks only at the end, so an exception from a query leaves
  // Indeks as it was.
  auto I = std::make_unique<THLVIndeksSkrotow>();
  // TZamknij closes QSzukaj on every exit, an exception thrown mid-read included.
  struct TZamknij {
    TKMQuery* Q;
    ~TZamknij() { Q->Close(); }
  } Zamknij{QSzukaj};
  auto Dodaj = [&](const std::string& sql, bool dodatkowy) {
    QSzukaj->Close();
    UstawTekstSQL(QSzukaj, sql);
    // Rows are appended unsorted (last argument false); one Sortuj after both reads orders them
    // all.
    for (QSzukaj->Open(); !QSzukaj->Eof(); QSzukaj->Next())
      I->Dodaj(QSzukaj->FieldByName("Skrot")->GetAsString(), QSzukaj->FieldByName("TowId")->GetAsInteger(), dodatkowy,
               QSzukaj->FieldByName("Nazwa")->GetAsString(), QSzukaj->FieldByName("Aktywny")->GetAsInteger() != 0,
               false);
  };
  Dodaj("select TowId, Nazwa, Aktywny, Skrot from Towar order by TowId\r\n", false);
  // Additional codes go in with Dodatkowy set, so they sort after any main name with the same
  // text.
  Dodaj("select T.TowId, T.Nazwa, T.Aktywny, KD.Skrot from Towar T, KodDod KD where T.TowId = KD.TowId\r\n", true);
  QSzukaj->Close();
  I->Sortuj();
  Indeks = std::move(I);
}

void TDmHLVNazwySkrocone::UstawDomyslne() {
  JakTworzycSkrot = 0;
  CzyPolskieZnaki = true;
  CzyMaleLitery = true;
  ZnakiSpecjalne.clear();
  SpacjeZamienicNaZnak = ' ';
  // ZnakiSpecjalne is cleared first, so neither quote can be refused as a special character here.
  SetInneSeparatory("'\"");
  MinDlugosc = 1;
  MaxDlugosc = 12;
}

// Keeps characters from ListaZnakowSpecjalnych once each, in first-seen order; example: "__-x"
// gives "_-". Both later setters depend on this set: the space replacement must be an allowed
// character, and separators must not be special characters.
void TDmHLVNazwySkrocone::SetZnakiSpecjalne(const std::string& znaki) {
  std::string W;
  for (char C : znaki)
    if (Zawiera(ListaZnakowSpecjalnych, C) && !Zawiera(W, C)) W += C;
  ZnakiSpecjalne = W;
  SetSpacjeZamienicNaZnak(SpacjeZamienicNaZnak);
  SetInneSeparatory(InneSeparatory);
}

void TDmHLVNazwySkrocone::SetSpacjeZamienicNaZnak(char znak) {
  // Accepts 0, a space or a special character. A refused value keeps the current one while that is
  // still allowed; otherwise the first special character is taken, or 0 when there is none.
  // Example: special set "-", current '_', asked 'x': the result is '-'.
  auto Dozwolony = [&](char c) { return c == 0 || c == ' ' || Zawiera(ZnakiSpecjalne, c); };
  if (Dozwolony(znak))
    SpacjeZamienicNaZnak = znak;
  else if (!Dozwolony(SpacjeZamienicNaZnak))
    SpacjeZamienicNaZnak = ZnakiSpecjalne.empty() ? 0 : ZnakiSpecjalne[0];
}

void TDmHLVNazwySkrocone::SetInneSeparatory(const std::string& znaki) {
  std::string W;
  for (char C : znaki)
    if (Zawiera(ListaZnakowSpecjalnych, C) && !Zawiera(ZnakiSpecjalne, C) && !Zawiera(W, C)) W += C;
  InneSeparatory = W;
}

void TDmHLVNazwySkrocone::SetMinDlugosc(int n) {
  n = Przytnij(n, 1, MaksDlugosc);
  // Pushes the maximum up when needed, so MinDlugosc never exceeds MaxDlugosc.
  if (MaxDlugosc < n) MaxDlugosc = n;
  MinDlugosc = n;
}

void TDmHLVNazwySkrocone::SetMaxDlugosc(int n) {
  // The floor of 5 holds even when asked lower; example: 3 becomes 5, and a minimum of 8 drops to
  // 5.
  n = Przytnij(n, 5, MaksDlugosc);
  if (MinDlugosc > n) MinDlugosc = n;
  MaxDlugosc = n;
}

void TDmHLVNazwySkrocone::WczytajUstawienia() {
  auto Cfg = std::make_unique<TMConfig>(nullptr);
  Wykazy->BazaDanych->WczytajKonfiguracje(Cfg.get(), "NazwaSkrocona");
  auto Liczba = [](TMCfgParam* P) { return TekstNaInt(P->GetAsString(), 0); };
  bool Jest = false;
  // Jest records whether any key of the group exists; that alone decides whether the older
  // "Wykazy" settings are used below.
  auto Klucz = [&](const char* N) {
    TMCfgParam* P = Cfg->FindParam(N);
    Jest = Jest || P;
    return P;
  };
  // Present keys pass through the setters, so out-of-range values are clamped; absent keys keep
  // the current values. The order matters: special characters come before the space replacement
  // and separators, the minimum before the maximum.
  if (auto* P = Klucz("JakTworzycSkrot")) JakTworzycSkrot = static_cast<unsigned char>(Przytnij(Liczba(P), 0, 1));
  if (auto* P = Klucz("CzyPolskieZnaki")) CzyPolskieZnaki = Liczba(P) != 0;
  if (auto* P = Klucz("CzyMaleLitery")) CzyMaleLitery = Liczba(P) != 0;
  if (auto* P = Klucz("ZnakiSpecjalne")) SetZnakiSpecjalne(Trim(P->GetAsString()));
  // The space replacement is stored as a character code; only its low byte is used.
  if (auto* P = Klucz("SpacjeZamienicNaZnak")) SetSpacjeZamienicNaZnak(static_cast<char>(Liczba(P) & 0xFF));
  if (auto* P = Klucz("InneSeparatory")) SetInneSeparatory(Trim(P->GetAsString()));
  if (auto* P = Klucz("MinDlugosc")) SetMinDlugosc(Liczba(P));
  if (auto* P = Klucz("MaxDlugosc")) SetMaxDlugosc(Liczba(P));
  if (Jest) return;
  auto W = std::make_unique<TMConfig>(nullptr);
  Wykazy->BazaDanych->WczytajKonfiguracje(W.get(), "Wykazy");
  TMCfgParam* P = W->FindParam("JakTworzycSkrotTowaru");
  // Any nonzero JakTworzycSkrotTowaru picks mode 1; a missing key picks 0.
  JakTworzycSkrot = P && Liczba(P) != 0 ? 1 : 0;
  CzyPolskieZnaki = CzyMaleLitery = true;
  SetZnakiSpecjalne("");
  // SpacjeWSkrocie 1 runs the words together, other values keep spaces; without the key the
  // separator stays as it was.
  if (TMCfgParam* S = W->FindParam("SpacjeWSkrocie")) {
    int X = Liczba(S);
    // 2 asks for the underscore, which the empty special set refuses: the
    // separator then stays a space.
    SetSpacjeZamienicNaZnak(X == 1 ? 0 : (X == 2 ? '_' : ' '));
  }
  SetInneSeparatory("'\"");
  SetMinDlugosc(1);
  // Without MaxSkrotTowaru the maximum keeps its current value.
  if (TMCfgParam* M = W->FindParam("MaxSkrotTowaru")) SetMaxDlugosc(Liczba(M));
}

// ---- building ----

std::string TDmHLVNazwySkrocone::Wyczysc(const std::string& tekst) const {
  std::string T = Trim(tekst);
  // Tabs, line breaks and separators become spaces, then everything outside letters, digits,
  // special characters and space is removed. Removal can leave double spaces; Slowa ignores them
  // later. Example with defaults: "Mleko 'Ser' 2%" gives "Mleko  Ser  2".
  for (char& C : T)
    if (C == '\t' || C == '\r' || C == '\n' || Zawiera(InneSeparatory, C)) C = ' ';
  T = Trim(T);
  std::string W;
  for (char C : T)
    if (Zawiera(LiteryICyfry, C) || Zawiera(ZnakiSpecjalne, C) || C == ' ') W += C;
  return Trim(W);
}

std::string TDmHLVNazwySkrocone::Polacz(const std::string& wyczyszczony, bool skrocic) const {
  auto S = Slowa(wyczyszczony);
  // Words are joined by one space, or by nothing when the replacement is 0; any other replacement
  // is put in by Wykoncz. With skrocic, every word but the last is cut to three characters: "Mleko
  // Ser  2" gives "Mle Ser 2".
  std::string Odstep = SpacjeZamienicNaZnak == 0 ? "" : " ";
  std::string W;
  for (size_t I = 0; I < S.size(); ++I) {
    if (I) W += Odstep;
    // The last word stays whole in the abbreviated form.
    W += skrocic && I + 1 < S.size() ? S[I].substr(0, 3) : S[I];
  }
  return W;
}

std::string TDmHLVNazwySkrocone::Wykoncz(std::string tekst) const {
  // Order: spaces to the replacement, Polish letters to Latin, then upper case, so with both
  // settings off the Latin letters end up upper-cased.
  if (SpacjeZamienicNaZnak != 0 && SpacjeZamienicNaZnak != ' ')
    for (char& C : tekst)
      if (C == ' ') C = SpacjeZamienicNaZnak;
  if (!CzyPolskieZnaki)
    for (char& C : tekst) {
      size_t P = PolskieLitery.find(C);
      if (P != std::string::npos) C = LacinskieLitery[P];
    }
  if (!CzyMaleLitery) tekst = AnsiUpperCase(tekst);
  return tekst;
}

std::string TDmHLVNazwySkrocone::Dopasuj(const std::string& baza, int licznik, std::string* rdzen) const {
  std::string Przyrostek;
  // Counter 0 adds no suffix; otherwise the suffix is the number, preceded by the separator when
  // it is not 0.
  if (licznik > 0) Przyrostek = (SpacjeZamienicNaZnak ? std::string(1, SpacjeZamienicNaZnak) : "") + IntToStr(licznik);
  const int L = static_cast<int>(Przyrostek.size());
  // The base is cut so base plus suffix fits MaxDlugosc, then trimmed; the stem before the suffix
  // goes to *rdzen for the counter rows. Example: base "MLEKO SER", maximum 8, counter 12,
  // separator space: suffix " 12", stem "MLEKO", result "MLEKO 12".
  std::string R = Trim(baza.substr(0, static_cast<size_t>(std::max(MaxDlugosc - L, 0))));
  // Padding makes stem plus suffix reach MinDlugosc. Example: minimum 5, base "AB", counter 0, no
  // special characters, separator space: "AB000".
  char Wypelnienie = SpacjeZamienicNaZnak != 0 && SpacjeZamienicNaZnak != ' '
                         ? SpacjeZamienicNaZnak
                         : (ZnakiSpecjalne.empty() ? '0' : ZnakiSpecjalne[0]);
  while (static_cast<int>(R.size()) < MinDlugosc - L) R += Wypelnienie;
  if (rdzen) *rdzen = R;
  return R + Przyrostek;
}

bool TDmHLVNazwySkrocone::Wolny(const std::string& kandydat, TDmHLVTowar* towar, int pozycja, bool szukacWBazie,
                                int pominTowId) {
  std::string K;
  // A candidate is refused when it clashes with this product's other codes (only when a product is
  // given) or, with szukacWBazie, with another product; pozycja of 0 or more marks an additional
  // code. The message in K is not used.
  if (towar && !SprawdzKodyTowaru(kandydat, towar, pozycja, K)) return false;
  if (szukacWBazie && ZnajdzTowarZeSkrotem(kandydat, K, pozycja >= 0, pominTowId) >= 0) return false;
  return true;
}

std::string TDmHLVNazwySkrocone::GenerujSkrot(const std::string& nazwa, TDmHLVTowar* towar, int pozycja,
                                              bool szukacWBazie, int pominTowId, TStringList* unikac) {
  std::string C = Wyczysc(nazwa);
  std::string Pelna = Polacz(C, false);
  // Mode 0 abbreviates the words only when the full form exceeds MaxDlugosc; mode 1 keeps the full
  // form and Dopasuj cuts its end.
  std::string Forma = JakTworzycSkrot == 0 && static_cast<int>(Pelna.size()) > MaxDlugosc ? Polacz(C, true) : Pelna;
  if (Trim(Forma).empty()) return "";
  std::string Baza = Wykoncz(Forma);
  std::string Kandydat, Rdzen;
  // An additional code starts at counter 1, so it never gets the bare base without a number.
  int I = pozycja >= 0 ? 1 : 0;
  for (;; ++I) {
    Kandydat = Dopasuj(Baza, I, &Rdzen);
    // Where the suffix gains a digit, go on after the stem's last number.
    if (Indeks && (I == 1 || I == 10 || I == 100 || I == 1000 || I == 10000)) {
      // Example: the counter row of stem "MLEKO" holds 7; at counter 1 the loop jumps to 7 and
      // continue raises it to 8, the first number tried. The check repeats at 10, 100 and so on
      // because a longer suffix shortens the stem, which has its own row.
      int W = Indeks->OstatniNumer(Rdzen);
      if (W >= I) {
        I = W;
        continue;
      }
    }
    if (I >= OstatniLicznik) break;
    if (!Wolny(Kandydat, towar, pozycja, szukacWBazie, pominTowId)) continue;
    bool NaLiscie = false;
    // Names in unikac are refused too, compared trimmed and without regard to case.
    for (int J = 0; unikac && J < unikac->Count() && !NaLiscie; ++J) NaLiscie = PorownajSkroty((*unikac)[J], Kandydat) == 0;
    if (!NaLiscie) break;
  }
  // Records the counter used for this stem, so the next generation for it starts past it.
  if (Indeks && I > 0) Indeks->UstawOstatniNumer(Rdzen, I);
  return Kandydat;
}

std::string TDmHLVNazwySkrocone::NormalizujSkrot(const std::string& skrot, TDmHLVTowar* towar, int pozycja,
                                                 bool szukacWBazie, int pominTowId) {
  std::string C = Polacz(Wyczysc(skrot), false);
  if (Trim(C).empty()) return "";
  std::string Baza = Wykoncz(C);
  // The typed text, cleaned and joined without abbreviating, is tried bare first (counter 0), then
  // with 1, 2 and so on until Wolny accepts it.
  for (int I = 0;; ++I) {
    std::string Kandydat = Dopasuj(Baza, I, nullptr);
    if (Wolny(Kandydat, towar, pozycja, szukacWBazie, pominTowId)) return Kandydat;
  }
}

// ---- checks ----

namespace {

std::string PoczatekKomunikatu(const std::string& skrot, bool dodatkowy) {
  // Start of every message: the trimmed name in quotes, marked as an additional code's when
  // dodatkowy.
  return std::string("Skrót ") + (dodatkowy ? "kodu dodatkowego '" : "'") + Trim(skrot) + "' ";
}

}  // namespace

bool TDmHLVNazwySkrocone::SprawdzFormat(const std::string& skrot, std::string& komunikat, bool dodatkowy) {
  const std::string S = Trim(skrot);
  const int L = static_cast<int>(S.size());
  komunikat = PoczatekKomunikatu(S, dodatkowy);
  auto Zle = [&](const std::string& werdykt) {
    komunikat += werdykt;
    return false;
  };
  // The first failed check ends the run, in order: empty, too short, too long, forbidden
  // characters, double spaces, Polish letters, lower case. A space counts as allowed only while
  // spaces stay spaces.
  if (S.empty()) return Zle("nie został wpisany");
  if (L < MinDlugosc) return Zle("jest za krótki. Powinien mieć przynajmniej długość " + IntToStr(MinDlugosc));
  if (L > MaxDlugosc) return Zle("jest za długi. Powinien mieć najwyżej długość " + IntToStr(MaxDlugosc));
  for (char C : S)
    if (!Zawiera(LiteryICyfry, C) && !Zawiera(ZnakiSpecjalne, C) && !(C == ' ' && SpacjeZamienicNaZnak == ' '))
      return Zle("zawiera niedozwolone znaki");
  if (SpacjeZamienicNaZnak == ' ' && S.find("  ") != std::string::npos)
    return Zle("zawiera sąsiadujące podwójne znaki odstępu");
  for (char C : S) {
    if (!CzyPolskieZnaki && Zawiera(PolskieLitery, C)) return Zle("zawiera polskie znaki");
  }
  for (char C : S)
    if (!CzyMaleLitery && Zawiera(MaleLitery, C)) return Zle("zawiera małe litery");
  komunikat += "jest poprawny";
  return true;
}

bool TDmHLVNazwySkrocone::SprawdzKodyTowaru(const std::string& skrot, TDmHLVTowar* towar, int pozycja,
                                            std::string& komunikat) {
  const bool Dodatkowy = pozycja >= 0;
  komunikat = PoczatekKomunikatu(skrot, Dodatkowy);
  const std::string Wolny = " nie jest używany dla innych kodów tego samego towaru";
  // With no product or a blank name there is nothing to clash with.
  if (!towar || Trim(skrot).empty()) {
    komunikat += Wolny;
    return true;
  }
  if (Dodatkowy && PorownajSkroty(skrot, towar->GetSkrot()) == 0) {
    komunikat += "jest używany dla kodu głównego tego samego towaru";
    return false;
  }
  // The main name is compared only for an additional code; the codes are all compared except the
  // one at pozycja itself, and for the main name pozycja is -1, so none is skipped.
  for (int I = 0; I < towar->GetIloscKodowDod(); ++I) {
    if (I == pozycja) continue;
    if (PorownajSkroty(skrot, towar->GetSkrotKoduDod(I)) == 0) {
      komunikat += std::string("jest używany dla ") + (Dodatkowy ? "innego " : "") + "kodu dodatkowego tego samego towaru";
      return false;
    }
  }
  komunikat += Wolny;
  return true;
}

int TDmHLVNazwySkrocone::ZnajdzTowarZeSkrotem(const std::string& skrot, std::string& komunikat, bool dodatkowy,
                                              int pominTowId) {
  const std::string S = Trim(skrot);
  komunikat.clear();
  // An empty name returns -1 with its own message; komunikat is set on every path.
  if (S.empty()) {
    komunikat = "Pusta nazwa skrócona";
    return -1;
  }
  auto Komunikat = [&](int id, bool kodDodatkowy, bool aktywny, const std::string& nazwa) {
    komunikat = PoczatekKomunikatu(S, dodatkowy) + "jest już używany przez ";
    if (kodDodatkowy)
      komunikat += std::string("jeden z kodów dodatkowych ") + (aktywny ? "" : "usuniętego ") + "towaru [";
    else
      komunikat += std::string(aktywny ? "" : "usunięty ") + "towar [";
    komunikat += IntToStr(id) + "]: " + nazwa;
    return id;
  };
  // The index holds only what was loaded or registered, so a miss there still queries the database
  // below; the index is built on first need.
  if (Wykazy->BazaDanych->GetTypAplikacji() == 6) {
    if (!Indeks) ZbudujIndeks();
    int Id;
    bool Dod, Akt;
    std::string Nazwa;
    if (Indeks->Znajdz(S, pominTowId, Id, Dod, Nazwa, Akt)) return Komunikat(Id, Dod, Akt, Nazwa);
  }
  THLVRodzajBazyDanych R = Wykazy->BazaDanych->GetRodzajBazyDanych();
  // "top 1" limits the read on the engines named; elsewhere the first row of the result is taken.
  const std::string Top = R == rbdMSSQLServer || R == rbdSybaseASAny ? "top 1 " : "";
  const std::string Literal = LiteralSQL(S);
  struct TZamknij {
    TKMQuery* Q;
    ~TZamknij() { Q->Close(); }
  } Zamknij{QSzukaj};
  auto Szukaj = [&](const std::string& sql) {
    QSzukaj->Close();
    UstawTekstSQL(QSzukaj, sql);
    QSzukaj->Open();
    return !QSzukaj->Eof();
  };
  auto Znaleziony = [&](bool kodDodatkowy) {
    int Id = QSzukaj->FieldByName("TowId")->GetAsInteger();
    bool Aktywny = QSzukaj->FieldByName("Aktywny")->GetAsInteger() != 0;
    std::string Nazwa = Trim(QSzukaj->FieldByName("Nazwa")->GetAsString());
    // A name found in the database joins the index, so the next lookup of it under type 6 stays in
    // memory.
    if (Indeks) Indeks->Dodaj(S, Id, kodDodatkowy, Nazwa, Aktywny, true);
    return Komunikat(Id, kodDodatkowy, Aktywny, Nazwa);
  };
  std::string Sql = "/* Wyszukiwanie wolnej nazwy skroconej */\r\nselect " + Top +
                    "TowId, Nazwa, Aktywny from Towar\r\nwhere Skrot = " + Literal + "\r\n";
  // A negative pominTowId excludes no product.
  if (pominTowId >= 0) Sql += "and   TowId <> " + IntToStr(pominTowId);
  // Main names are searched before KodDod, so a product's main name is reported first.
  if (Szukaj(Sql)) return Znaleziony(false);
  Sql = "/* Wyszukiwanie wolnej nazwy skroconej */\r\nselect " + Top +
        "T.TowId, T.Nazwa, T.Aktywny from Towar T, KodDod KD\r\nwhere T.TowId = KD.TowId and KD.Skrot = " + Literal +
        "\r\n";
  if (pominTowId >= 0) Sql += "and   T.TowId <> " + IntToStr(pominTowId);
  if (Szukaj(Sql)) return Znaleziony(true);
  komunikat = "Nie znaleziono towaru o nazwie skróconej '" + S + "'";
  return -1;
}
