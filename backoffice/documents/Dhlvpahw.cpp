/*
 * Pairs an opened price-schedule entry with its second entry so that one form edits purchase and
 * sale price changes together. The second entry is loaded or created on first access through
 * GetDrugiWpis, which also decides which of the two plays the purchase role and rebuilds the
 * product order both share. Period edits go through the Dhlvokhw rules and are written to one or
 * both entries as WpisyOkresu decides. PrzedZapisem runs the pre-save checks, each able to stop
 * through Przerwij with a focus hint. ZapiszElement then renumbers the products and saves the
 * purchase entry before the sale entry, linking their ids.
 */
#include "backoffice/documents/Dhlvpahw.h"

#include <cmath>
#include <map>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Dhlvlitwz.h"
#include "backoffice/documents/Dhlvhgcz.h"
#include "backoffice/documents/Dhlvokhw.h"
#include "backoffice/documents/Fhlvpwpr.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/data/Updquery.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {

constexpr int PrawoEdycjiHarmonogramu = 65;
constexpr int DlugoscTekstuSklepow = 512;
const char* const BrakZmianCen = "Nie wprowadzono ani jednej zmiany cen.\r\nNie można zapisać nowego wpisu HZC";

bool Promocja(int typ) { return typ == 1 || typ == 3; }

// The 1e-6 absorbs rounding: 10:00 stored as 599.99999 minutes would otherwise floor to 9:59.
long long Minuty(TDateTime t) { return static_cast<long long>(std::floor(t * 1440 + 1e-6)); }

}  // namespace

// Polish plural: 1 gives "wybrany", 2–4, 22–24 and so on give "wybrane", while 0, 5–21 and 12–14
// give "wybranych".
std::string SlowoWybranychSklepow(int ile) {
  if (ile == 1) return " wybrany: ";
  if (ile % 10 >= 2 && ile % 10 <= 4 && (ile % 100 < 10 || ile % 100 > 19)) return " wybrane: ";
  return " wybranych: ";
}

std::string TekstWybranychSklepow(TQelSetOfIntegers& sklepy, const std::function<std::string(int)>& opis) {
  if (sklepy.GetIsEmpty()) return "<nie wybrano ani jednego sklepu>";
  std::string T = IntToStr(sklepy.GetCount()) + SlowoWybranychSklepow(sklepy.GetCount());
  for (int I = 0; I < sklepy.GetCount(); ++I) {
    if (I > 0) T += ", ";
    if (T.size() > DlugoscTekstuSklepow) return T + "...";
    std::string O = opis(sklepy.GetValues(I));
    T += O.empty() ? "???" : O;
  }
  return T;
}

// The edit right is one permission bit of the database user, read once here.
THLVParaWpisowHarm::THLVParaWpisowHarm(TDmHLVHarmWpis* wpis)
    : PrawoEdycji(wpis->Wykazy->BazaDanych->GetUprawnienia().test(PrawoEdycjiHarmonogramu)), Wpis(wpis) {}

THLVParaWpisowHarm::~THLVParaWpisowHarm() = default;

// Later calls only re-align the types and keep the roles. The first call loads the linked entry,
// or creates a new one filled from the pattern when the id is negative, then sets the roles from
// the opened entry's type and rebuilds the order.
TDmHLVHarmWpis* THLVParaWpisowHarm::GetDrugiWpis() {
  if (Drugi) {
    UzgodnijTypyWpisow(true);
    return Drugi.get();
  }
  Drugi = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(Wpis->Wykazy);
  if (Wpis->GetDrugiHarmId() < 0) {
    Drugi->UtworzNowy();
    UzupelnijZWzorca();
  } else {
    Drugi->Wczytaj(Wpis->GetDrugiHarmId());
  }
  UzgodnijTypyWpisow(false);
  OdbudujKolejnoscTowarow();
  return Drugi.get();
}

// A copy of an entry that had a second entry gets that one's options,
// shops, period and priced products too.
void THLVParaWpisowHarm::UzupelnijZWzorca() {
  if (Wpis->DrugiHarmIdWzorca < 0) return;
  auto Wzor = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(Wpis->Wykazy);
  Wzor->Wczytaj(Wpis->DrugiHarmIdWzorca);
  Drugi->KopiujZ(Wzor.get());
  Drugi->DrugiHarmIdWzorca = -1;
}

// Both role getters go through GetDrugiWpis, so any use of them creates or loads the second entry.
TDmHLVHarmWpis* THLVParaWpisowHarm::GetWpisZakupu() {
  TDmHLVHarmWpis* D = GetDrugiWpis();
  return OtwartySprzedazy ? D : Wpis;
}

TDmHLVHarmWpis* THLVParaWpisowHarm::GetWpisSprzedazy() {
  TDmHLVHarmWpis* D = GetDrugiWpis();
  return OtwartySprzedazy ? Wpis : D;
}

// Types 0/1 are sale change/promotion and 2/3 purchase change/promotion. For example, an opened
// type 3 makes OtwartySprzedazy false and Sp 1, so Wpis stays 3 and Drugi becomes 1.
void THLVParaWpisowHarm::UzgodnijTypyWpisow(bool zachowajRole) {
  const int Typ = Wpis->GetHarmTyp();
  if (!zachowajRole) OtwartySprzedazy = Typ < 2;
  const int Sp = Promocja(Typ) ? 1 : 0;
  auto Ustaw = [](TDmHLVHarmWpis* E, int T) {
    if (E && E->GetHarmTyp() != T) E->SetHarmTyp(T);
  };
  Ustaw(Wpis, OtwartySprzedazy ? Sp : Sp + 2);
  Ustaw(Drugi.get(), OtwartySprzedazy ? Sp + 2 : Sp);
}

void THLVParaWpisowHarm::UstawCharakter(bool promocja) {
  GetWpisZakupu()->SetHarmTyp(promocja ? 3 : 2);
  GetWpisSprzedazy()->SetHarmTyp(promocja ? 1 : 0);
  UzgodnijTypyWpisow(true);
}

void THLVParaWpisowHarm::UstawNazwe(const std::string& nazwa) {
  GetWpisZakupu()->SetNazwa(nazwa);
  // The sale entry copies the name as read back from the purchase entry, not the argument itself.
  GetWpisSprzedazy()->SetNazwa(GetWpisZakupu()->GetNazwa());
}

bool THLVParaWpisowHarm::CzyPromocja() { return Promocja(Wpis->GetHarmTyp()); }

// When both entries number a product, the purchase entry's number wins because emplace keeps the
// first. Example: A→3, B→3, C→-1 gives A at 3, then B and C appended with -1. The map walks
// product ids in ascending order, so on a shared number the lower id keeps it.
void THLVParaWpisowHarm::OdbudujKolejnoscTowarow() {
  Kolejnosc.Wyczysc();
  std::map<int, int> Numery;  // product -> its first stored number
  for (TDmHLVHarmWpis* E : {GetWpisZakupu(), GetWpisSprzedazy()})
    for (int I = 0; I < E->GetLiczbaTowarow(); ++I) Numery.emplace(E->GetTowId(I), E->GetKolejnoscTowaru(I));
  std::map<int, int> Towary;  // number -> product
  TQelSetOfIntegers Reszta(100);
  for (auto [T, K] : Numery)
    if (K < 0 || !Towary.emplace(K, T).second) Reszta.Add(T);
  for (auto [K, T] : Towary) Kolejnosc.DodajTowar(T, K);
  for (int I = 0; I < Reszta.GetCount(); ++I) Kolejnosc.DodajTowar(Reszta.GetValues(I), -1);
}

void THLVParaWpisowHarm::PrzenumerujTowary() {
  Kolejnosc.Przenumeruj();
  for (const auto& R : Kolejnosc.Lista)
    for (TDmHLVHarmWpis* E : {GetWpisZakupu(), GetWpisSprzedazy()}) E->UstawKolejnoscTowaru(R.TowId, R.Kolejnosc);
}

// A shop in a network may not edit entries received from the central office (CentrHarmId ≥ 0),
// whatever its permission bit.
bool THLVParaWpisowHarm::CzyPrawoEdycji() {
  int Nr, Ile;
  if (Wpis->Wykazy->CzySklepWSieci(Nr, Ile, false) && Wpis->GetCentrHarmId() >= 0) return false;
  return PrawoEdycji;
}

bool THLVParaWpisowHarm::CzyMoznaEdytowacOkres() {
  // Status 2 is the finished state, as TekstStatusu shows. The purchase entry decides when
  // purchase prices are ticked, otherwise the sale entry.
  return CzyPrawoEdycji() && (Zakupu ? GetWpisZakupu() : GetWpisSprzedazy())->GetUwzgledniony() != 2;
}

bool THLVParaWpisowHarm::CzyMoznaEdytowacOkresSp() {
  return CzyPrawoEdycji() && Sprzedazy && GetWpisSprzedazy()->GetUwzgledniony() != 2;
}

bool THLVParaWpisowHarm::CzyMoznaEdytowacNaglowek() {
  // The header stays editable only while both entries are still planned (status 0).
  return CzyMoznaEdytowac() && GetWpisZakupu()->GetUwzgledniony() == 0 && GetWpisSprzedazy()->GetUwzgledniony() == 0;
}

std::string THLVParaWpisowHarm::Tytul() {
  TDmHLVHarmWpis* Z = GetWpisZakupu();
  TDmHLVHarmWpis* S = GetWpisSprzedazy();
  std::string T;
  if (Z->CzyNowy() && S->CzyNowy()) {
    T = "Nowy wpis harmonogramu";
  } else {
    int Nr, Ile;
    const bool Centralny =
        Wpis->Wykazy->CzySklepWSieci(Nr, Ile, false) && (Z->GetCentrHarmId() >= 0 || S->GetCentrHarmId() >= 0);
    const bool Aktywny = Z->GetAktywny() || S->GetAktywny();
    // For example, "Centralny wpis harmonogramu [12 / -]", or "Usunięty wpis harmonogramu [5 / 6]"
    // when neither entry is active. A dash stands for an unsaved entry.
    T = std::string(Aktywny ? "" : "Usunięty ") + (Centralny ? (Aktywny ? "Centralny" : "centralny") : "") +
        (Centralny ? " wpis" : (Aktywny ? "Wpis" : "wpis")) + " harmonogramu [";
    auto Id = [](TDmHLVHarmWpis* E) { return E->CzyNowy() ? std::string("-") : IntToStr(E->GetId()); };
    T += Id(Z) + " / " + Id(S) + "]";
  }
  if (!Zaznaczone.GetIsEmpty()) T += ", zaznaczono towarów: " + IntToStr(Zaznaczone.GetCount());
  return T;
}

std::string THLVParaWpisowHarm::TekstStatusu() {
  const int Z = GetWpisZakupu()->GetUwzgledniony(), S = GetWpisSprzedazy()->GetUwzgledniony();
  if (Z == 0 && S == 0) return CzyPromocja() ? "planowana promocja" : "planowana jednorazowa zmiana cen";
  if (Z == 2 || S == 2) return CzyPromocja() ? "promocja zakończona" : "jednorazowa zmiana cen uwzględniona";
  return "promocja trwa";
}

int THLVParaWpisowHarm::KolorStatusu() {
  // Colours follow the same three cases as TekstStatusu.
  const int Z = GetWpisZakupu()->GetUwzgledniony(), S = GetWpisSprzedazy()->GetUwzgledniony();
  if (Z == 0 && S == 0) return 0xBFFF9F;
  if (Z == 2 || S == 2) return 0xFFBFAF;
  return 0xFFFFBF;
}

// Purchase is ticked if any product has a level-1 price in the purchase entry, and sale if any of
// levels 1–4 is set in the sale entry. The loop ends once both are found. With neither, the opened
// entry's side is ticked.
void THLVParaWpisowHarm::UstawRodzajeCen() {
  TDmHLVHarmWpis* Z = GetWpisZakupu();
  TDmHLVHarmWpis* S = GetWpisSprzedazy();
  Zakupu = Sprzedazy = false;
  for (int I = 0; I < Kolejnosc.GetLiczbaTowarow() && !(Zakupu && Sprzedazy); ++I) {
    int T = Kolejnosc.GetTowId(I);
    long double C;
    Zakupu = Zakupu || Z->PobierzCene(T, 1, C);
    for (int Poziom = 1; Poziom <= 4 && !Sprzedazy; ++Poziom) Sprzedazy = S->PobierzCene(T, Poziom, C);
  }
  if (!Zakupu && !Sprzedazy) (OtwartySprzedazy ? Sprzedazy : Zakupu) = true;
  UlozRodzajeCen();
}

void THLVParaWpisowHarm::UlozRodzajeCen() {
  if (!Zakupu && !Sprzedazy) Sprzedazy = true;
  if (Zakupu && Sprzedazy) {
    TDmHLVHarmWpis* Z = GetWpisZakupu();
    TDmHLVHarmWpis* S = GetWpisSprzedazy();
    // Matching bounds on both entries tick the shared-period option when both sides are in use.
    TakiSamOkresSp = Z->GetWaznyOd() == S->GetWaznyOd() && Z->GetWaznyDo() == S->GetWaznyDo();
  }
}

TDateTime THLVParaWpisowHarm::PobierzCzasOkresu(bool poczatek, bool sprzedaz, bool& doZakupu, bool& doSprzedazy) {
  WpisyOkresu(Zakupu, Sprzedazy, sprzedaz, TakiSamOkresSp, doZakupu, doSprzedazy);
  // The sale entry is read for the sale row, and also for the first row when purchase is not
  // ticked.
  TDmHLVHarmWpis* E = sprzedaz || !Zakupu ? GetWpisSprzedazy() : GetWpisZakupu();
  return poczatek ? E->GetWaznyOd() : E->GetWaznyDo();
}

void THLVParaWpisowHarm::UstawCzasOkresu(bool poczatek, bool sprzedaz, TDateTime dzien, const std::string& tekst,
                                         bool minuty, bool godziny, bool data) {
  bool DoZ, DoS;
  TDateTime V = PobierzCzasOkresu(poczatek, sprzedaz, DoZ, DoS);
  // With neither data nor hour nor minute chosen, N stays V and the unchanged value is still
  // written.
  TDateTime N = V;
  if (data) {
    bool WPrzeszlosci;
    N = DzienOkresu(V, dzien, poczatek, WPrzeszlosci);
    if (WPrzeszlosci)
      Application->MessageBox(
          "Nie można ustawić daty początkowej w przeszłości.\nData zostanie ustawiona na aktualną.", "Błędna data",
          MB_OK | MB_ICONWARNING);
  } else if (godziny || minuty) {
    N = CzasOkresuZTekstu(V, tekst, godziny);
  }
  for (auto [Pisz, E] : {std::pair{DoZ, GetWpisZakupu()}, std::pair{DoS, GetWpisSprzedazy()}})
    if (Pisz) poczatek ? E->SetWaznyOd(N) : E->SetWaznyDo(N);
}

void THLVParaWpisowHarm::PrzestawCzasOkresu(bool poczatek, bool sprzedaz, bool wDol, bool godziny) {
  bool DoZ, DoS;
  TDateTime N = ::PrzestawCzasOkresu(PobierzCzasOkresu(poczatek, sprzedaz, DoZ, DoS), wDol, godziny);
  for (auto [Pisz, E] : {std::pair{DoZ, GetWpisZakupu()}, std::pair{DoS, GetWpisSprzedazy()}})
    if (Pisz) poczatek ? E->SetWaznyOd(N) : E->SetWaznyDo(N);
}

void THLVParaWpisowHarm::UstawTakiSamOkresSp(bool takiSam) {
  if (!CzyMoznaEdytowacNaglowek()) return;
  TakiSamOkresSp = takiSam;
  if (!takiSam) return;
  GetWpisSprzedazy()->SetWaznyDo(GetWpisZakupu()->GetWaznyDo());
  GetWpisSprzedazy()->SetWaznyOd(GetWpisZakupu()->GetWaznyOd());
}

bool THLVParaWpisowHarm::PrzesunPoczatekNaTeraz(bool sprzedaz) {
  TDmHLVHarmWpis* E = sprzedaz ? GetWpisSprzedazy() : GetWpisZakupu();
  // Minutes are compared whole, so a start within the current minute is kept and only an earlier
  // one moves to the next minute.
  if (Minuty(E->GetWaznyOd()) >= Minuty(Now())) return false;
  E->SetWaznyOd(NastepnaMinuta());
  return true;
}

bool THLVParaWpisowHarm::Pytanie(const std::string& tekst, const std::string& tytul, bool domyslnieNie) {
  return Application->MessageBox(tekst, tytul, MB_YESNO | MB_ICONQUESTION | (domyslnieNie ? MB_DEFBUTTON2 : 0)) ==
         IDYES;
}

// The focus tells the form which control to select after the save was stopped.
void THLVParaWpisowHarm::Przerwij(THLVFokusWpisu fokus) {
  Fokus = fokus;
  Abort();
}

void THLVParaWpisowHarm::SprawdzOkresPromocji() {
  // Fetched first so the second entry exists before its bounds are read.
  TDmHLVHarmWpis* D = GetDrugiWpis();
  if (!CzyMoznaEdytowac()) return;
  // Only a promotion has an end: a change's end is not shown and cannot be mended.
  if (CzyPromocja() &&
      (Wpis->GetWaznyDo() < Wpis->GetWaznyOd() || (Zakupu && Sprzedazy && D->GetWaznyDo() < D->GetWaznyOd()))) {
    Application->MessageBox("Koniec okresu promocji nie może być wcześniejszy od rozpoczącia promocji",
                            "Nieprawidłowa data / czas", MB_OK | MB_ICONWARNING);
    Przerwij(fwDoDaty);
  }
}

// Products priced on a side that is not ticked are dropped from it, and
// products the ticked side lacks get the product card's prices. False when
// the user stopped.
bool THLVParaWpisowHarm::UzupelnijTowary() {
  TDmHLVHarmWpis* Z = GetWpisZakupu();
  TDmHLVHarmWpis* S = GetWpisSprzedazy();
  TQelSetOfIntegers ZZakupu(100), ZeSprzedazy(100);
  bool Usuniety = false, PytanieZ = false, PytanieS = false, DodanoZ = false, DodanoS = false;
  struct TStrona {
    bool Zaznaczona;
    TDmHLVHarmWpis* E;
    TQelSetOfIntegers& DoUsuniecia;
    bool& Zapytano;
    bool& Dodano;
    const char* Tylko;
    const char* Utracone;
    const char* BrakCen;
    const char* ZKarty;
  } Strony[] = {
      {Zakupu, Z, ZZakupu, PytanieZ, DodanoZ, "Zapis ma dotyczyć tylko cen sprzedaży.\r\n",
       "Utracone zostaną wprowadzone wcześniej zmiany cen zakupu.\r\n",
       "Dla ktoregoś z towarów nie wpisano nowej ceny zakupu.\r\n",
       "Dla takich towarów program wpisze aktualną cenę zakupu z karty towaru.\r\n"},
      {Sprzedazy, S, ZeSprzedazy, PytanieS, DodanoS, "Zapis ma dotyczyć tylko cen zakupu.\r\n",
       "Utracone zostaną wprowadzone wcześniej zmiany cen sprzedaży.\r\n",
       "Dla ktoregoś z towarów nie wpisano nowych cen sprzedaży.\r\n",
       "Dla takich towarów program wpisze aktualne ceny sprzedaży z karty towaru.\r\n"},
  };
  for (int I = 0; I < Kolejnosc.GetLiczbaTowarow(); ++I) {
    int T = Kolejnosc.GetTowId(I);
    // The product query runs only until the first deleted product (Aktywny 0) is found.
    if (!Usuniety)
      Usuniety = ZTowaru(Wpis, T, [](auto* Q) { return Q->FieldByName("Aktywny")->GetAsInteger() == 0; });
    for (auto& St : Strony) {
      const bool Jest = St.E->CzyJestTowar(T);
      // Each side asks at most once. Dropping asks with No as the default, adding with Yes as the
      // default. Answering No aborts the whole check.
      if (!St.Zaznaczona && Jest) {
        if (!St.Zapytano && !Pytanie(std::string(St.Tylko) + St.Utracone + "Czy kontynuować ?", "Zapis HZC", true))
          return false;
        St.Zapytano = true;
        St.DoUsuniecia.Add(T);
      } else if (St.Zaznaczona && !Jest) {
        if (!St.Dodano && !Pytanie(std::string(St.BrakCen) + St.ZKarty + "Czy kontynuować ?", "Zapis HZC", false))
          return false;
        St.Dodano = true;
        // A new product takes the card's prices of the entry's side.
        St.E->DodajTowar(T, -1);
      }
    }
  }
  // Removal waits until the loop ends so CzyJestTowar still sees every product while the loop
  // runs.
  Z->UsunTowary(ZZakupu);
  S->UsunTowary(ZeSprzedazy);
  if (Z->GetLiczbaTowarow() == 0 && S->GetLiczbaTowarow() == 0 && Z->CzyNowy() && S->CzyNowy()) {
    Application->MessageBox(BrakZmianCen, "Brak zmian cen", MB_OK | MB_ICONWARNING);
    Przerwij(fwSiatka);
  }
  if (Usuniety &&
      Application->MessageBox("Na liście są towary usunięte. Czy na pewno zapisać wpis HZC ?", "Towary usnięte",
                              MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
    Przerwij(fwSiatka);
  return true;
}

// The order of checks matters. The start moves can push a start past its end, so the period is
// checked again, and the product fill-in must run before the search for repeated promotions.
void THLVParaWpisowHarm::PrzedZapisem() {
  Fokus = fwBrak;
  if (CzyMoznaEdytowac() && Trim(Wpis->GetNazwa()).empty() &&
      !Pytanie("Nie wpisano nazwy dla wpisu harmonogramu.\r\nCzy na pewno zapisać ?", "Brak nazwy", true))
    Przerwij(fwNazwa);
  SprawdzOkresPromocji();
  const bool Naglowek = CzyMoznaEdytowacNaglowek();
  if (Naglowek) {
    // Both calls run before the test, so each entry's start is moved even when only one side is
    // ticked. Only a moved ticked side prompts the question.
    const bool S = PrzesunPoczatekNaTeraz(true);
    const bool Z = PrzesunPoczatekNaTeraz(false);
    if ((S && Sprzedazy) || (Z && Zakupu)) {
      if (!Pytanie("Ustawiona taki termin zmian cen, że wpis harmonogramu powinien już zostać uwzglęniony.\n"
                   "Ponieważ wprowadzanie takich wpisów jest zabronione, daty zostały przestawione na aktualne.\n\n"
                   "Czy kontynuować zapis?",
                   "Uwaga na czas zmiany", true))
        Przerwij(fwBrak);
      SprawdzOkresPromocji();
    }
  }
  if (Naglowek) {
    if (!Zakupu && !Sprzedazy) Przerwij(fwBrak);
    if (!UzupelnijTowary()) Przerwij(fwBrak);
    if (CzyPromocja()) SprawdzPowtorzonePromocje(Zakupu, Sprzedazy);
  }
  int Ile;
  // The shop and central-product checks apply only at the network's central office, for an imposed
  // entry whose header is editable.
  if (!Naglowek || !Wpis->Wykazy->CzyCentralaSieci(Ile, false) || !Wpis->GetNarzucany()) return;
  TQelSetOfIntegers Sklepy(100);
  Wpis->PobierzSklepy(Sklepy);
  if (Sklepy.GetIsEmpty() &&
      !Pytanie("Wpis harmonogramu narzucany na sklepy - nie wybrano ani jednego sklepu !\r\nCzy na pewno zapisać ?",
               "Nie wybrano sklepów", true))
    Przerwij(fwSklepy);
  TQelSetOfIntegers Centralne(100), Towary(100);
  SpiszTowaryZCKU(Wpis->Wykazy, &Centralne);
  for (auto [E, Rodzaj] : {std::pair{GetWpisZakupu(), "zakupu"}, std::pair{GetWpisSprzedazy(), "sprzedaży"}}) {
    E->PobierzTowary(Towary);
    bool Niecentralne = false;
    // Products outside the central product list count as non-central, and one is enough to ask.
    for (int I = 0; I < Towary.GetCount() && !Niecentralne; ++I) Niecentralne = !Centralne.Contains(Towary.GetValues(I));
    if (Niecentralne && !Pytanie(std::string("Wpis harmonogramu narzucany na sklepy zawiera zmiany cen ") + Rodzaj +
                                     " dla towarów niecentralnych.\r\nZmiany cen tych towarów nie będą uwzględnione "
                                     "na sklepie.\r\nCzy na pewno zapisać ?",
                                 "Towary niecentralne", true))
      Przerwij(fwSiatka);
  }
}

void THLVParaWpisowHarm::SprawdzPowtorzonePromocje(bool zakupu, bool sprzedaz) {
  TDmHLVHarmWpis* Z = GetWpisZakupu();
  TDmHLVHarmWpis* S = GetWpisSprzedazy();
  THLVSzukaniePromocji Sz{Z, S, zakupu, sprzedaz, TakiSamOkresSp, &Kolejnosc};
  THLVPromocjeTowarow LZ, LS;
  SzukajPowtorzonychPromocji(Sz, zakupu ? &LZ : nullptr, sprzedaz ? &LS : nullptr);
  if (LZ.empty() && LS.empty()) return;
  TQelSetOfIntegers ZZakupu(100), ZeSprzedazy(100);
  int Wynik = PokazOknoPowtorzonychPromocji(zakupu ? &LZ : nullptr, sprzedaz ? &LS : nullptr, ZZakupu, ZeSprzedazy,
                                            Wpis->GetNazwa(), Z->GetWaznyOd(), Z->GetWaznyDo(), S->GetWaznyOd(),
                                            S->GetWaznyDo(), TekstSklepow);
  // Result 1 removes the chosen products and continues. Result 4 removes them but still stops, and
  // any other result stops without removing.
  if (Wynik == 1 || Wynik == 4) {
    Z->UsunTowary(ZZakupu);
    S->UsunTowary(ZeSprzedazy);
    for (int I = 0; I < ZZakupu.GetCount(); ++I) {
      int T = ZZakupu.GetValues(I);
      // A product leaves the shared order only when no ticked side keeps it.
      if (!Sprzedazy || ZeSprzedazy.Contains(T)) Kolejnosc.UsunTowar(T);
    }
    for (int I = 0; I < ZeSprzedazy.GetCount(); ++I)
      if (!Zakupu) Kolejnosc.UsunTowar(ZeSprzedazy.GetValues(I));
    Zaznaczone.Clear();
  }
  if (Wynik != 1) Przerwij(fwBrak);
  if (Z->GetLiczbaTowarow() == 0 && S->GetLiczbaTowarow() == 0 && Z->CzyNowy() && S->CzyNowy()) {
    Application->MessageBox(BrakZmianCen, "Brak zmian cen", MB_OK | MB_ICONWARNING);
    Przerwij(fwSiatka);
  }
}

// Renumbering first writes the final order into both entries before either is stored.
void THLVParaWpisowHarm::ZapiszElement() {
  PrzenumerujTowary();
  TDmHLVHarmWpis* Z = GetWpisZakupu();
  TDmHLVHarmWpis* S = GetWpisSprzedazy();
  if (!Z->CzyNowy() || Z->GetLiczbaTowarow() > 0) {
    if (!S->CzyNowy()) Z->SetDrugiHarmId(S->GetId());
    Z->Zapisz();
  }
  // A new entry without products is never created.
  if (S->CzyNowy() && S->GetLiczbaTowarow() == 0) return;
  if (!Z->CzyNowy()) S->SetDrugiHarmId(Z->GetId());
  S->Zapisz();
}
