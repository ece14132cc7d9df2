/*
 * Specializes the document list for the single kind held in TypDok. Most overrides let the base
 * class answer first and then replace captions, visibility or flags for the kinds they list.
 * ZbudujSQL turns the four option filters, the invoice-number, payment-form and due-date columns,
 * and the receipt fields into SQL macros, and CzyPoleSortowania accepts the computed fields that
 * ZbudujSQL knows how to sort on. UtworzOknoWykazu decides whether sums are kept,
 * UstawPodsumowania fills them by walking the rows, and OpisPodsumowania formats them per column.
 * On the fiscal-receipt list, confirming a choice imports the chosen receipts into the attached
 * document.
 */
#include "backoffice/documents/Dhlvlidk.h"

#include <initializer_list>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/contractors/Uhlvpowp.h"
#include "backoffice/documents/Fhlvimpg.h"
#include "backoffice/documents/Fhlvwydo.h"
#include "backoffice/documents/Uhlvopcd.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvwyk.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Msection.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Tests whether typ is in the list with a linear scan; an empty list gives false.
bool W(int typ, std::initializer_list<int> typy) {
  for (int T : typy)
    if (T == typ) return true;
  return false;
}

// Kinds 56–58 and 94–98 share the shift-start and shift-end date captions, the time-part settings
// and the option-1 "Zmiana kasjera" column.
bool ZmianaKasjera(int typ) { return (typ >= 56 && typ <= 58) || (typ >= 94 && typ <= 98); }

// The columns the sums row covers, in the order of the totals.
const char* const KolumnySum[TDmHLVListaDokumentow::LiczbaSum] = {
    "DoZaplaty", "Zaplacono", "Pozostalo", "PrzychBrutto", "RozchBrutto", "Netto",  "Brutto",  "NettoDet",
    "BruttoDet", "Razem",     "Kwota4",    "Kwota5",       "Kwota6",      "Kwota7", "Kwota10", "Gotowka"};

// A related-document column: "own" the links belong to the listed document.
THLVKolumnaPowiazan Powiazanie(const char* tytul, bool rozlicza, bool wlasne, bool przezPoprzedni,
                               std::vector<int> typy) {
  // The related-document table and the field prefix always change together, so one flag picks
  // both: true gives Rozlicza with Rozliczany, false gives Zaleznosc with Poprzedni.
  THLVKolumnaPowiazan K;
  K.Tytul = tytul;
  K.Tabela = rozlicza ? "Rozlicza" : "Zaleznosc";
  K.Prefiks = rozlicza ? "Rozliczany" : "Poprzedni";
  K.WlasneWiersze = wlasne;
  K.PrzezPoprzedni = przezPoprzedni;
  K.Typy = std::move(typy);
  return K;
}

}  // namespace

// Each of the four option filters is created here, before anything reads it, so the four getters
// and ZbudujSQL never see a null set.
TDmHLVListaDokumentow::TDmHLVListaDokumentow(const TKlucz& klucz, TComponent* owner, bool bezBuforowania,
                                             TDmHLVWDWykazy* wykazy)
    : TDmHLVListaDokumentowBase(klucz, owner, bezBuforowania, wykazy) {
  for (auto& F : FFiltrOpcji) F = std::make_unique<TQelSetOfIntegers>(100);
  // With null sections this call only zeroes the sums and returns.
  UstawPodsumowania(false, nullptr, nullptr);
}

TDmHLVListaDokumentow::~TDmHLVListaDokumentow() = default;

bool TDmHLVListaDokumentow::CzyCentrala() {
  // The count written into Ile is not used; only the yes/no answer matters here.
  int Ile = 0;
  return Wykazy->CzyCentralaSieci(Ile, false);
}

TFmHLVWykazElementow* TDmHLVListaDokumentow::UtworzOknoWykazu(int tryb) {
  // Sums are enabled only for a window opened in mode 1 with configuration parameter 312 non-zero.
  // Every new window sets the flag again, which ends a stop caused by a failed sum.
  PodsumowanieKwot = tryb == 1 && Wykazy->ParametrKonfiguracji(312, true)->GetAsInteger() != 0;
  return new TFmHLVWykazDokumentow(nullptr, char(tryb), this);
}

void TDmHLVListaDokumentow::PobierzTypy(TQelSetOfIntegers& typy) {
  typy.Clear();
  // A TypDok outside 1..999 leaves the set empty.
  if (TypDok >= 1 && TypDok <= 999) typy.Add(TypDok);
}

// ---- filters by kind ----

namespace {
// These are the kinds that have a contractor. Every other kind reports filter -1 and never allows
// the contractor filter to change.
bool ZKontrahentem(int t) {
  return (t >= 1 && t <= 7) || W(t, {15, 24, 26, 27}) || (t >= 30 && t <= 34) ||
         W(t, {36, 37, 39, 40, 43, 44, 47, 48, 49, 50, 51, 55, 61, 80, 81, 82, 85, 86, 87, 91, 998});
}
}  // namespace

int TDmHLVListaDokumentow::GetFiltrKontrahenta() {
  return ZKontrahentem(TypDok) ? TDmHLVListaDokumentowBase::GetFiltrKontrahenta() : -1;
}

bool TDmHLVListaDokumentow::CzyZmianaFiltraKontrahenta() {
  return ZKontrahentem(TypDok) && TDmHLVListaDokumentowBase::CzyZmianaFiltraKontrahenta();
}

bool TDmHLVListaDokumentow::CzyKolumnaKasy(uint8_t& rodzaj) {
  // Kinds 20 and 52 report register kind 1 and the kinds on the next line report 3. The header
  // reuses this answer for the register filter.
  if (W(TypDok, {20, 52})) return rodzaj = 1, true;
  if (W(TypDok, {21, 28, 53, 54, 59, 60, 75, 76})) return rodzaj = 3, true;
  return TDmHLVListaDokumentowBase::CzyKolumnaKasy(rodzaj);
}

bool TDmHLVListaDokumentow::CzyFiltrFormyPlatnosci() { return W(TypDok, {15, 31, 32, 33, 34, 36, 37, 43, 51}); }

// zakup is set for every kind, even when the call returns false. ZbudujSQL uses it to choose
// DataDod rather than Data as the base of the due date.
bool TDmHLVListaDokumentow::CzyDokumentyRozliczane(bool& zakup, bool tylkoDomyslne) {
  zakup = W(TypDok, {15, 31, 32});
  // When only defaults are asked for, no kind counts as settled.
  return !tylkoDomyslne && W(TypDok, {15, 31, 32, 33, 34, 36, 37, 43});
}

bool TDmHLVListaDokumentow::CzyZmianaOkresuDod() {
  std::string Dod, Pom;
  // The full caption set, including base captions, decides the answer. A non-blank extra-date
  // caption means that date's period can be changed; CzyZmianaOkresuPom does the same for the
  // second date.
  NazwyKolumnDat(false, Dod, Pom);
  return !Trim(Dod).empty();
}

bool TDmHLVListaDokumentow::CzyZmianaOkresuPom() {
  std::string Dod, Pom;
  NazwyKolumnDat(false, Dod, Pom);
  return !Trim(Pom).empty();
}

// For the kinds handled here, wartosci gets "<wszystkie>=-1" and then one "text=value" line per
// value, in the listed order. nrOpcji is always 1. A null wartosci sets only the label and the
// option number.
bool TDmHLVListaDokumentow::OpisFiltraOpcji(std::string& etykieta, TStrings* wartosci, int& nrOpcji) {
  std::vector<int> Wartosci;
  std::function<std::string(int)> Tekst;
  const int T = TypDok;
  if (T == 8) {
    // The value order is the display order, so value 1 comes last for kind 8.
    etykieta = "Interpretacja", Wartosci = {0, 2, 3, 4, 1};
    Tekst = [](int v) { return TekstInterpretacjiZwrotu(static_cast<uint8_t>(v), true); };
  } else if (T == 24) {
    etykieta = "Status", Wartosci = {0, 1, 2, 3, 4, 5, 6};
    Tekst = [](int v) { return TekstStatusuReklamacji(static_cast<uint8_t>(v)); };
  } else if (T == 31 || T == 32) {
    etykieta = "Rodzaj zakupu", Wartosci = {0, 1, 2, 3, 4, 5, 6};
    Tekst = [](int v) { return TekstRodzajuZakupu(static_cast<uint8_t>(v)); };
  } else if (T == 33 || T == 34) {
    etykieta = "Rodzaj sprzedaży", Wartosci = {0, 1, 2, 3, 4};
    Tekst = [](int v) { return TekstRodzajuSprzedazy(static_cast<uint8_t>(v)); };
  } else if (T == 36) {
    etykieta = "Rodzaj rachunku", Wartosci = {0, 1, 2};
    Tekst = [](int v) { return TekstRodzajuRachunku(static_cast<uint8_t>(v)); };
  } else if (T == 39 && GetFiltrOpcji1()->GetCount() > 1) {
    etykieta = "Rodzaj zakupu";
    for (int V : {3, 4, 5, 6})
      if (GetFiltrOpcji1()->Contains(V)) Wartosci.push_back(V);
    Tekst = [](int v) { return TekstRodzajuZakupu(static_cast<uint8_t>(v)); };
  } else if (T == 48 || T == 49) {
    etykieta = "Status", Wartosci = {0, 1, 2, 3, 4, 5};
    Tekst = [](int v) { return TekstStatusuZamowienia(static_cast<uint8_t>(v)); };
  } else {
    return TDmHLVListaDokumentowBase::OpisFiltraOpcji(etykieta, wartosci, nrOpcji);
  }
  nrOpcji = 1;
  if (wartosci) {
    wartosci->Clear();
    wartosci->Add("<wszystkie>=-1");
    for (int V : Wartosci) wartosci->Add(Tekst(V) + "=" + IntToStr(V));
  }
  return true;
}

// ---- columns by kind ----

bool TDmHLVListaDokumentow::NazwyKolumnRozliczen(std::string& doZaplaty, std::string& zaplacono, uint8_t& rodzaj) {
  // The base captions come first, and these lines replace only the ones that differ for each kind;
  // kind 51 changes only the paid caption.
  TDmHLVListaDokumentowBase::NazwyKolumnRozliczen(doZaplaty, zaplacono, rodzaj);
  const int T = TypDok;
  if (W(T, {15, 43, 31, 33, 36})) doZaplaty = "Do zapłaty", zaplacono = "Zapłacono";
  if (T == 32) doZaplaty = "Do zwrotu", zaplacono = "Zwrócono";
  if (T == 34 || T == 37) doZaplaty = "Do dopłaty", zaplacono = "Dopłacono";
  if (T == 51) zaplacono = "Wpłacono";
  // true only for kind 31. UstawPodsumowania then negates the first three sums (DoZaplaty,
  // Zaplacono, Pozostalo).
  return T == 31;
}

void TDmHLVListaDokumentow::NazwyKolumnKwot(bool tylkoDomyslne, std::string& przychBrutto, std::string& rozchBrutto,
                                            std::string& netto, std::string& brutto, std::string& nettoDet,
                                            std::string& bruttoDet, bool& nettoPoNastepnym) {
  TDmHLVListaDokumentowBase::NazwyKolumnKwot(tylkoDomyslne, przychBrutto, rozchBrutto, netto, brutto, nettoDet,
                                             bruttoDet, nettoPoNastepnym);
  const int T = TypDok;
  // Captions guarded by Wszystkie appear only in the full set; when only defaults are asked for,
  // those captions keep the base value.
  const bool Wszystkie = !tylkoDomyslne;
  if (T == 1 || T == 30) {
    przychBrutto = "Przychód", rozchBrutto = "Rozchód", brutto = "Razem";
  } else if (W(T, {2, 3, 4, 26, 27, 91})) {
    brutto = "Brutto";
    if (Wszystkie) netto = "Netto", nettoDet = "Sp netto", bruttoDet = "Sp brutto";
  } else if (W(T, {5, 6, 7, 31, 32, 33, 39, 40, 63, 80, 34})) {
    brutto = "Brutto";
    if (Wszystkie) netto = "Netto";
    // Kinds 34 and 37 also set nettoPoNastepnym, inside their groups.
    nettoPoNastepnym = T == 34;
  } else if (W(T, {8, 20, 21, 28, 36, 52, 53, 59, 60, 66, 75, 76, 37})) {
    brutto = "Brutto";
    nettoPoNastepnym = T == 37;
  } else if (W(T, {9, 10, 11, 12, 23, 25, 50, 78, 88, 100})) {
    netto = "Netto";
    if (Wszystkie) brutto = "Brutto", nettoDet = "Sp netto", bruttoDet = "Sp brutto";
  } else if (T == 14 || T == 16) {
    if (Wszystkie) netto = "Netto", brutto = "Brutto", nettoDet = "Sp netto", bruttoDet = "Sp brutto";
  } else if (W(T, {18, 24, 43})) {
    if (Wszystkie) netto = "Netto", brutto = "Brutto";
  } else if (T == 55) {
    netto = "Punkty";
  } else if (T == 81 || T == 82) {
    brutto = "Zak Brutto", bruttoDet = "Sp brutto";
    if (Wszystkie) netto = "Zak Netto", nettoDet = "Sp netto";
  }
}

bool TDmHLVListaDokumentow::KolumnaPowiazan(int n, bool& domyslnieWidoczna, THLVKolumnaPowiazan& kolumna) {
  // The base call's return value is not used. A kind missing from the switch gets no
  // related-document columns, whatever the base filled in.
  TDmHLVListaDokumentowBase::KolumnaPowiazan(n, domyslnieWidoczna, kolumna);
  // settled by this: (Rozlicza, own); settling this: (Rozlicza, not own);
  // previous: (Zaleznosc, own); following: (Zaleznosc, not own).
  std::vector<THLVKolumnaPowiazan> K;
  switch (TypDok) {
    case 2: K = {Powiazanie("Zamówienia", true, true, false, {50})}; break;
    case 3:
      K = {Powiazanie("Zamówienia", true, true, false, {50}), Powiazanie("Nr dok. wymiany", false, true, false, {27})};
      break;
    case 4:
      K = {Powiazanie("Dostawy", false, true, false, {2}), Powiazanie("Faktura Dostawy", true, false, true, {31})};
      break;
    case 24: K = {Powiazanie("Dok wydania", true, true, false, {21, 33})}; break;
    case 26:
      K = {Powiazanie("Dostawy", false, true, false, {2, 3}), Powiazanie("Faktura Dostawy", true, false, true, {31})};
      break;
    case 27: K = {Powiazanie("Dostawy", false, false, false, {3})}; break;
    case 31:
    case 32: K = {Powiazanie("Dostawy", true, true, false, {1, 2, 4, 26, 82, 91})}; break;
    case 33:
      K = {Powiazanie("Wydania", true, true, false, {5, 7}), Powiazanie("Rozbieżności", true, true, false, {80}),
           Powiazanie("Fakt. zaliczkowe", true, true, false, {33})};
      break;
    case 34:
      K = {Powiazanie("Nr fakt. oryg.", false, false, false, {35}), Powiazanie("Zwroty", true, true, false, {7}),
           Powiazanie("Nr Org. Wydania", true, true, true, {5, 7, 80})};
      break;
    case 37:
      K = {Powiazanie("Nr fakt. oryg.", false, true, false, {36}), Powiazanie("zwroty", true, true, false, {7})};
      break;
    case 40: K = {Powiazanie("Nr faktury", true, false, false, {33})}; break;
    case 48: K = {Powiazanie("Zamówienia", false, true, false, {49})}; break;
    case 49: K = {Powiazanie("Potwierdzenia", false, false, false, {48})}; break;
    case 50: K = {Powiazanie("Dostawy", true, false, false, {2, 3})}; break;
    case 75: K = {Powiazanie("Zwrot", false, false, false, {76})}; break;
    case 76: K = {Powiazanie("Dok sprzedaży", false, true, false, {75})}; break;
    case 80: K = {Powiazanie("Dok wydania", false, true, false, {5, 6})}; break;
    case 81: K = {Powiazanie("Rozliczenia prasy", false, false, false, {82})}; break;
    case 82: K = {Powiazanie("Dostawy prasy", false, true, false, {81})}; break;
    default: break;
  }
  // A kind has at most three columns. Column n gets field DokPow<n+1> and column number 43+n; for
  // example, kind 34 with n = 2 gives "Nr Org. Wydania" in DokPow3 as column 45.
  if (n < 0 || n > 2 || n >= static_cast<int>(K.size())) return false;
  kolumna = K[n];
  kolumna.Pole = "DokPow" + IntToStr(n + 1);
  kolumna.NrKolumny = 43 + n;
  return true;
}

void TDmHLVListaDokumentow::NazwyKolumnDat(bool tylkoDomyslne, std::string& dataDod, std::string& dataPom) {
  // The checks run in order and a later one wins. The shift kinds come last, so both captions are
  // always set for them.
  TDmHLVListaDokumentowBase::NazwyKolumnDat(tylkoDomyslne, dataDod, dataPom);
  const int T = TypDok;
  const bool Wszystkie = !tylkoDomyslne;
  if (T == 15) dataDod = "Wystawiono";
  if (T == 24) dataDod = "Zakończyć do", dataPom = "Zakończono";
  if (T == 31 && Wszystkie) dataDod = "Data wystawienia", dataPom = "Data sprzedaży";
  if (T == 32 && Wszystkie) dataDod = "Data wystawienia", dataPom = "Data zwrotu";
  if ((T == 33 || T == 36) && Wszystkie) dataDod = "Data sprzedaży";
  if ((T == 34 || T == 37) && Wszystkie) dataDod = "Data korekty";
  if (T == 48 || T == 49) dataDod = "Data realizacji";
  if (T == 50 && Wszystkie) dataDod = "Data dostawy";
  if (ZmianaKasjera(T)) dataDod = "Początek zmiany", dataPom = "Koniec zmiany";
}

void TDmHLVListaDokumentow::NazwyKolumnRekl(bool tylkoDomyslne, std::string& dniDoZak, std::string& ileDniZak) {
  TDmHLVListaDokumentowBase::NazwyKolumnRekl(tylkoDomyslne, dniDoZak, ileDniZak);
  if (TypDok == 24) dniDoZak = "Dni do zakończenia", ileDniZak = "Dni realizacji";
}

bool TDmHLVListaDokumentow::CzyKolumnaTerminu(bool tylkoDomyslne) {
  return !tylkoDomyslne && W(TypDok, {15, 31, 32, 33, 34, 36, 37});
}

void TDmHLVListaDokumentow::PolaCzasuDat(int& data, int& dataDod, int& dataPom) {
  TDmHLVListaDokumentowBase::PolaCzasuDat(data, dataDod, dataPom);
  // The numbers given to these time-part settings go to the base unchanged. Kinds 45/46 change
  // only the main date, and the shift kinds change only the two extra dates.
  if (TypDok == 45 || TypDok == 46) data = 1;
  if (ZmianaKasjera(TypDok)) dataDod = 1, dataPom = 2;
}

bool TDmHLVListaDokumentow::CzyKolumnaKasjera(int& typDok) {
  // Kind 45 shows the cashier from kind 46, and kind 56 from kind 57; every other kind asks the
  // base.
  if (TypDok == 45) return typDok = 46, true;
  if (TypDok == 56) return typDok = 57, true;
  return TDmHLVListaDokumentowBase::CzyKolumnaKasjera(typDok);
}

void TDmHLVListaDokumentow::NazwaKolumnyOpcji(int n, bool& domyslnieWidoczna, std::string& nazwa) {
  TDmHLVListaDokumentowBase::NazwaKolumnyOpcji(n, domyslnieWidoczna, nazwa);
  const int T = TypDok;
  if (T == 15 && n == 1) nazwa = "Typ należności";
  if (T == 21 && n == 1) nazwa = "Wydruk";
  if (T == 21 && n == 2) nazwa = "Autoryzacja";
  if (T == 24 && n == 1) nazwa = "Status";
  if (T == 33 && n == 4) nazwa = "Zaliczkowa";
  if (T == 40 && n == 4) nazwa = "Rezerwacja";
  if ((T == 48 || T == 49) && n == 1) nazwa = "Status";
  if (T == 54 && n == 1) nazwa = "Wpłata / wypłata";
  // The kind-54 operation column is hidden by default; every other caption set here keeps the base
  // visibility.
  if (T == 54 && n == 2) nazwa = "Operacja", domyslnieWidoczna = false;
  if (ZmianaKasjera(T) && n == 1) nazwa = "Zmiana kasjera";
}

void TDmHLVListaDokumentow::TekstOpcji(TMField* pole, int n, std::string& tekst, bool doWyswietlenia) {
  const int T = TypDok;
  // A null value reads as 0 here, so it would get the text for 0 (for example "OK" on kind 21)
  // unless the step at the end cleared it.
  const int V = AsIntegerOr(pole, 0);
  const auto B = static_cast<uint8_t>(V);
  if (T == 15 && n == 1) tekst = V == 0 ? "kontrahenta wobec sklepu" : V == 1 ? "sklepu wobec kontrahenta" : "";
  else if (T == 21 && n == 1) tekst = V == 0 ? "OK" : "BŁĄD";
  else if (T == 21 && n == 2) tekst = V == 0 ? "-" : V == 2 ? "OK" : "BŁĄD";
  else if (T == 24 && n == 1) tekst = TekstStatusuReklamacji(B);
  else if (T == 33 && n == 4) tekst = V == 1 ? "tak" : V == 2 ? "rezygn." : "nie";
  else if (T == 40 && n == 4) tekst = V == 0 ? "nie" : "tak";
  else if ((T == 48 || T == 49) && n == 1) tekst = TekstStatusuZamowienia(B);
  else if (T == 54 && n == 1) tekst = V == 0 ? "wpłata" : "wypłata";
  else if (T == 54 && n == 2) tekst = TekstOperacjiKasowej(B, true);
  else if (ZmianaKasjera(T) && n == 1) tekst = TekstStanuZmiany(B);
  else TDmHLVListaDokumentowBase::TekstOpcji(pole, n, tekst, doWyswietlenia);
  // Texts belong to stored values only: a null value keeps its empty text.
  if (pole->GetIsNull() && (T == 15 || T == 21 || T == 24 || T == 33 || T == 40 || T == 48 || T == 49 || T == 54 ||
                            ZmianaKasjera(T)))
    tekst.clear();
}

void TDmHLVListaDokumentow::NazwaKolumnyTekstu(int n, bool& domyslnieWidoczna, std::string& nazwa) {
  TDmHLVListaDokumentowBase::NazwaKolumnyTekstu(n, domyslnieWidoczna, nazwa);
  const int T = TypDok;
  // The first rule that matches sets the caption and visibility and ends the call. A column that
  // no rule matches keeps what the base gave.
  auto Ustaw = [&](const char* tytul, bool dom) {
    nazwa = tytul;
    domyslnieWidoczna = dom;
  };
  // Rule 1: every kind.
  if (KierowcaINrRejestracyjny && n >= 9 && n <= 12) {
    // Columns 9–12 map in order, so n = 11 gives "Nr rejestr.".
    const char* N[] = {"Przebieg", "Typ pojazdu", "Nr rejestr.", "Kierowca"};
    return Ustaw(N[n - 9], false);
  }
  if (n == 28) return Ustaw("Dotyczy", false);
  if (n >= 71 && n <= 80) {
    // Columns 71–80 become "Tekst 1" to "Tekst 10", hidden by default.
    nazwa = "Tekst " + IntToStr(n - 70);
    domyslnieWidoczna = false;
    return;
  }
  // Rule 2: deliveries on the way.
  if (n == 119 && DostawyWDrodze != 0 && W(T, {2, 3, 9})) return Ustaw("Etap dostawy", true);
  // Rule 3: by kind.
  if (n == 17 && W(T, {2, 3, 4, 26, 6, 80, 9, 10, 11, 12, 48, 49})) return Ustaw("Komentarz", false);
  // The "Sprawdzono" caption needs the network's central office and parameter 332 (333 for kind
  // 91). CzyCentrala queries the lists on each call that gets this far.
  if (n == 13 && W(T, {2, 3, 4, 26, 27, 50}) && CzyCentrala() &&
      Wykazy->ParametrKonfiguracji(332, true)->GetAsInteger() != 0)
    return Ustaw("Sprawdzono", true);
  if (n == 13 && T == 91 && CzyCentrala() && Wykazy->ParametrKonfiguracji(333, true)->GetAsInteger() != 0)
    return Ustaw("Sprawdzono", true);
  if (T == 8 && n == 17) return Ustaw("Komentarz1", false);
  if (T == 8 && n == 18) return Ustaw("Komentarz2", false);
  if ((T == 8 || T == 36) && n == 29) return Ustaw("Nr paragonu", false);
  if ((T == 15 || T == 51) && n == 17) return Ustaw("Za co", false);
  if (T == 15 && n == 18) return Ustaw("Komentarz", false);
  if ((T == 16 || T == 18 || T == 19) && n == 17) return Ustaw("Powód", false);
  if ((T == 18 || T == 19) && n == 33) return Ustaw("Karta Klienta", false);
  if (T == 21 && n == 16) return Ustaw("Nr systemowy", false);
  if (T == 23 && n == 17) return Ustaw("Tytuł", false);
  if (T == 24 && n == 8) return Ustaw("Opis reklamacji", false);
  if (T == 24 && n == 18) return Ustaw("Realizacja reklamacji", false);
  if (T == 24 && n == 32) return Ustaw("Decyzja", false);
  if (T == 51 && n == 18) return Ustaw("Nr faktury", false);
  if (T == 54 && n == 17) return Ustaw("Tytułem", true);
}

void TDmHLVListaDokumentow::TekstTekstu(int n, const std::string& tekst, std::string& wynik, bool pusty) {
  const int T = TypDok;
  const std::string Tt = Trim(tekst);
  // The display text does not depend on the central-office setting: stored "2" reads TAK, "1"
  // reads "NIE (akt)", and any other value, blank included, reads "NIE (nw)".
  if (n == 13 && W(T, {2, 3, 4, 26, 27, 50, 91})) {
    wynik = Tt == "2" ? "TAK" : Tt == "1" ? "NIE (akt)" : "NIE (nw)";
  } else if (n == 119 && W(T, {2, 3, 9}) && DostawyWDrodze != 0) {
    // A blank value, or a caller-flagged empty value, counts as confirmed and never in transit. An
    // unexpected value shows "potwierdzona ?".
    wynik = pusty || Tt.empty() ? "potwierdzona (nie była w drodze)"
            : Tt == "0"         ? "w drodze"
            : Tt == "1"         ? "potwierdzona"
                                : "potwierdzona ?";
  } else if (T == 21 && n == 16) {
    wynik = TrzeciePoleTekstu(Tt);
  } else if (T == 21 && n == 33) {
    std::string Karta, KartaPunktow;
    int Liczba = 0;
    TDateTime D = 0;
    // The stored link of a receipt is split into several parts, and only the card part is shown.
    OdczytajPowiazanieParagonu(Tt, Karta, KartaPunktow, Liczba, D);
    wynik = Karta;
  } else {
    // The base gets the untrimmed text, as it came in.
    TDmHLVListaDokumentowBase::TekstTekstu(n, tekst, wynik, pusty);
  }
}

void TDmHLVListaDokumentow::NazwaKolumnyRazem(bool& domyslnieWidoczna, std::string& nazwa) {
  TDmHLVListaDokumentowBase::NazwaKolumnyRazem(domyslnieWidoczna, nazwa);
  if (TypDok == 54) nazwa = "Kwota", domyslnieWidoczna = true;
}

bool TDmHLVListaDokumentow::CzyKolumnaNrFaktury() { return W(TypDok, {1, 2, 4, 5, 7, 26, 80, 82, 91}); }

bool TDmHLVListaDokumentow::KolumnaKwotyDodatkowej(int n, bool& domyslnieWidoczna, THLVKolumnaKwoty& kolumna) {
  // The base call's result is not used. Kinds without a table here return false.
  TDmHLVListaDokumentowBase::KolumnaKwotyDodatkowej(n, domyslnieWidoczna, kolumna);
  struct Wiersz {
    const char* Wyrazenie;
    const char* Pole;
    int Nr;
    const char* Tytul;
  };
  std::vector<Wiersz> K;
  if (TypDok == 16)
    K = {{"D.Kwota1", "Kwota1", 27, "Superata/Manko net."},
         {"(D.Kwota1 + D.Kwota2) as Kwota2", "Kwota2", 28, "Superata/Manko br."}};
  if (TypDok == 21)
    K = {{"D.Kwota4", "Kwota4", 30, "Czeki"},
         {"D.Kwota5", "Kwota5", 31, "Karta"},
         {"D.Kwota6", "Kwota6", 32, "Bony"},
         {"D.Kwota7", "Kwota7", 33, "Waluta"},
         {"D.Zaplacono - (D.Kwota4 + D.Kwota5 + D.Kwota6 + D.Kwota7 + D.Kwota10 + D.Kwota11) as Gotowka", "Gotowka",
          39, "Gotówka"},
         {"(D.Kwota10 + D.Kwota11) as Kwota10", "Kwota10", 36, "Dod f plat"}};
  if (TypDok == 31) K = {{"D.Kwota3", "Kwota3", 29, "Fundusz prom."}};
  if (TypDok == 82)
    K = {{"(D.Kwota1 - D.Netto) as Kwota7", "Kwota7", 33, "Zakup net. zwrotu"},
         {"(D.Kwota3 + D.Kwota4 - D.NettoDet - D.PodatekDet) as Kwota8", "Kwota8", 34, "Sprzedaz br. zwrotu"}};
  if (n < 0 || n >= static_cast<int>(K.size())) return false;
  std::string Wyr = K[n].Wyrazenie;
  // For shop copies each "D." alias gets an "S" in front. The search resumes three characters
  // later, past the new "SD.", so no alias is rewritten twice. For example, "(D.Kwota1 - D.Netto)"
  // becomes "(SD.Kwota1 - SD.Netto)".
  if (CzyKopieSklepow())
    for (size_t P = Wyr.find("D."); P != std::string::npos; P = Wyr.find("D.", P + 3)) Wyr.insert(P, "S");
  kolumna.Wyrazenie = Wyr;
  kolumna.Pole = K[n].Pole;
  kolumna.NrKolumny = K[n].Nr;
  kolumna.Tytul = K[n].Tytul;
  // Every extra amount column starts hidden.
  domyslnieWidoczna = false;
  return true;
}

// ---- query and sort ----

void TDmHLVListaDokumentow::ZbudujSQL() {
  // The base builds first, so the macros set below override its values.
  TDmHLVListaDokumentowBase::ZbudujSQL();
  const std::string P = Prefiks();
  const bool Kopie = CzyKopieSklepow();
  const bool TopJest = !Top().empty();

  std::string Warunki;
  // Each non-empty filter N adds one CRLF-separated line, "and   <prefix>Opcja<N> in (v1, v2,
  // ...)". For example, filter 1 holding 0 and 2 gives "and   <prefix>Opcja1 in (0, 2)".
  for (int N = 0; N < 4; ++N) {
    TQelSetOfIntegers* Z = FFiltrOpcji[N].get();
    if (Z->GetIsEmpty()) continue;
    if (!Trim(Warunki).empty()) Warunki += "\r\n";
    Warunki += "and   " + P + "Opcja" + IntToStr(N + 1) + " in (";
    for (int I = 0; I < Z->GetCount(); ++I) Warunki += (I ? ", " : "") + IntToStr(Z->GetValues(I));
    Warunki += ")";
  }
  // This macro is set even when empty, so clearing every filter also drops the previous
  // conditions.
  UstawMakro("DodatkoweWarunki", Warunki);

  std::string Pola;
  // Adds a line break before each new part, except the first.
  auto Linia = [&] {
    if (!Trim(Pola).empty()) Pola += "\r\n";
  };
  // Column bit 40 adds the invoice number as the lowest settling invoice number, or the "top 1"
  // row when a Top clause is in use.
  if (KolumnyListy.test(40) && CzyKolumnaNrFaktury()) {
    if (Kopie) {
      // Shop copies get two subqueries: the invoice among the shop copies that settles the row,
      // and the central invoice that settles the row's central document.
      Pola += std::string(TopJest ? "(select top 1 SDF.NrDok from SklepDok SDF, SklepRozlicza SR"
                                  : "(select min(SDF.NrDok) from SklepDok SDF, SklepRozlicza SR") +
              "\r\n  where SDF.SklepId = SR.SklepId and SDF.SklepDokId = SR.SklepDokId"
              "\r\n  and   SR.RozliczanySklepId = SD.SklepId and SR.RozliczanySklepDokId = SD.SklepDokId) as "
              "NrFaktury,\r\n" +
              (TopJest ? " (select top 1 FC.NrDok from Dok FC, Rozlicza RC, Dok DW"
                       : " (select min(FC.NrDok) from Dok FC, Rozlicza RC, Dok DW") +
              "\r\n  where FC.DokId = RC.DokId and RC.RozliczanyDokId = DW.DokId and DW.DokId = SD.DokId) as "
              "NrFakturyWCentrali,";
    } else {
      Pola += std::string(TopJest ? "(select top 1 DF.NrDok from Dok DF, Rozlicza R"
                                  : "(select min(DF.NrDok) from Dok DF, Rozlicza R") +
              "\r\n  where DF.DokId = R.DokId and R.RozliczanyDokId = D.DokId) as NrFaktury,";
      int Nr = 0, Ile = 0;
      // Shops in a network also read, from TekstDok, the text stored under meaning 20 as
      // FakturaWCentrali.
      if (Wykazy->CzySklepWSieci(Nr, Ile, false))
        Pola += "\r\n (select Tekst from TekstDok\r\n  where DokId = D.DokId and Znaczenie = " + IntToStr(20) +
                ") as FakturaWCentrali,";
    }
  }
  if (TypDok == 21) {
    Linia();
    Pola += P + "Param1 as NrParagonu, " + P + "Param2 as NrZmiany,";
  }
  bool Zakup = false;
  if (CzyDokumentyRozliczane(Zakup, false)) {
    Linia();
    if (KolumnyListy.test(11)) Pola += " " + P + "FormaPlat, ";
    if (KolumnyListy.test(10)) {
      // The due date is the base date plus TerminPlat days. Purchase kinds (15, 31, 32) count from
      // DataDod, the others from Data. PostgreSQL adds the days to a date cast, and other servers
      // use dateadd.
      const std::string Od = P + (Zakup ? "DataDod" : "Data");
      Pola += (Postgres() ? "(cast(" + Od + " as date) + " + P + "TerminPlat)"
                          : "dateadd(day, " + P + "TerminPlat, " + Od + ")") +
              " as DataPlat,";
    }
  }
  // The fields macro is set only when there is something to add.
  if (!Trim(Pola).empty()) UstawMakro("DodatkowePola", Pola);

  const std::string Pole = Trim(PoleSortowania);
  std::string Kolejnosc;
  // Only these four field names are sorted here, each only when the column that defines it exists.
  // Any other field keeps the order the base built.
  if (TypDok == 21 && Pole == "NrParagonu")
    ZbudujKolejnoscSortowania(P, "Param1", SortowanieRosnace, -1, P, false, Kolejnosc);
  else if (TypDok == 21 && Pole == "NrZmiany")
    ZbudujKolejnoscSortowania(P, "Param2", SortowanieRosnace, 1, P, false, Kolejnosc);
  else if (CzyDokumentyRozliczane(Zakup, false) && Pole == "DataPlat" && KolumnyListy.test(10))
    ZbudujKolejnoscSortowania("", "DataPlat", SortowanieRosnace, -1, P, true, Kolejnosc);
  else if (CzyDokumentyRozliczane(Zakup, false) && Pole == "FormaPlat" && KolumnyListy.test(11))
    ZbudujKolejnoscSortowania(P, "FormaPlat", SortowanieRosnace, -1, P, false, Kolejnosc);
  if (!Kolejnosc.empty()) UstawMakro("KolejnoscSortowania", Kolejnosc);
}

bool TDmHLVListaDokumentow::CzyPoleSortowania(std::string& pole) {
  // The receipt fields come back in their canonical spelling, as matched in ZbudujSQL. Tekst16 on
  // receipts cannot be sorted, and the base is not asked about it.
  if (TypDok == 21) {
    for (const char* N : {"NrParagonu", "NrZmiany"})
      if (TMField::IsTheSameName(pole, N)) {
        pole = N;
        return true;
      }
    if (TMField::IsTheSameName(pole, "Tekst16")) return false;
  }
  bool Zakup;
  if (CzyDokumentyRozliczane(Zakup, false)) {
    // Payment date and form can be sorted only when their column is shown, since ZbudujSQL emits
    // them only then.
    if (TMField::IsTheSameName(pole, "DataPlat") && KolumnyListy.test(10)) return pole = "DataPlat", true;
    if (TMField::IsTheSameName(pole, "FormaPlat") && KolumnyListy.test(11)) return pole = "FormaPlat", true;
  }
  return TDmHLVListaDokumentowBase::CzyPoleSortowania(pole);
}

// ---- choice and sums ----

bool TDmHLVListaDokumentow::ZatwierdzWybor(TFmHLVWykazElementow* okno, TQelSetOfCoords* wybor) {
  // Only the receipt list with an attached document imports anything. Every other list accepts
  // whatever the base accepted.
  if (!TDmHLVListaDokumentowBase::ZatwierdzWybor(okno, wybor)) return false;
  if (TypDok != 21 || !Dokument) return true;
  auto KasaWiersza = [&] {
    TMField* F = Query->FindField("KasaId");
    // The register comes from the current row; a missing KasaId field gives -1.
    return F ? AsIntegerOr(F, -1) : -1;
  };
  if (okno->Tryb == 1) {
    // Mode 1 imports the single current receipt.
    return ImportujParagonNaDokument(Dokument, GetBiezaceId(), true, KasaWiersza());
  }
  if (okno->Tryb != 5 || !wybor) return true;
  TQelSetOfIntegers Ids(100);
  int Kasa = -2;
  {
    TScrollUpdateGuard Przewijanie(Query);
    // The loop walks backwards so that Delete never shifts an entry not yet visited. Entries with
    // SklepId ≥ 0, or rows that cannot be found, are dropped from the selection.
    for (int I = wybor->GetCount() - 1; I >= 0; --I) {
      int SklepId = -1, Id = -1;
      wybor->GetValues(I, SklepId, Id);
      if (SklepId >= 0 || !UstawSieNaElemencie(Id, SklepId)) {
        wybor->Delete(I);
        continue;
      }
      const int K = KasaWiersza();
      // Kasa starts at -2 (none seen yet), takes the first register, and becomes -1 once two
      // registers differ: registers 3, 3 give 3, and 3, 4 give -1.
      Kasa = Kasa == -2 || Kasa == K ? K : -1;
      Ids.Add(Id);
    }
  }
  // The scroll guard has already ended when this import runs. No receipt at all passes -1.
  const bool Wynik = ImportujParagonyNaDokument(Dokument, &Ids, Kasa == -2 ? -1 : Kasa);
  // After the import the selection keeps only ids still in Ids; any id the import leaves out is
  // removed.
  for (int I = wybor->GetCount() - 1; I >= 0; --I) {
    int SklepId = -1, Id = -1;
    wybor->GetValues(I, SklepId, Id);
    if (!Ids.Contains(Id)) wybor->Delete(I);
  }
  return Wynik;
}

void TDmHLVListaDokumentow::UstawPodsumowania(bool, TQelSetOfIntegers* pozycje, const std::vector<std::string>* sekcje) {
  // The sums are zeroed on every call, so a disabled, unsectioned or closed list reports zeros.
  for (long double& S : FSumy) S = 0;
  if (!PodsumowanieKwot || !sekcje || !Query->Active()) return;
  TScrollUpdateGuard Przewijanie(Query);
  // A list that failed to sum stops summing until its next window.
  auto Sprzatanie = ScopeFail([&] { PodsumowanieKwot = false; });
  TMField* Pola[LiczbaSum] = {};
  for (int I = 0; I < LiczbaSum; ++I)
    for (const std::string& S : *sekcje)
      if (TMSection::IsTheSameName(S, KolumnySum[I])) Pola[I] = Query->FindField(KolumnySum[I]);
  std::string A, B;
  uint8_t R;
  // Only the returned flag matters; the captions are thrown away.
  const bool Odwroc = NazwyKolumnRozliczen(A, B, R);
  for (int W = 0; W < GetLiczbaElementow(); ++W) {
    // A non-null pozycje limits the sum to the row numbers it holds.
    if (pozycje && !pozycje->Contains(W)) continue;
    SetPozycja(W);
    for (int I = 0; I < LiczbaSum; ++I) {
      if (!Pola[I]) continue;
      const long double K = KwotaZPola(Pola[I], 2);
      // Each step is rounded to two places. On kind 31 the first three columns are negated, so
      // rows with DoZaplaty 100.00 and 50.50 sum to -150.50.
      FSumy[I] = TxfTools(FSumy[I] + (Odwroc && I < 3 ? -K : K)).Round(2);
    }
  }
}

// Returns true for any summed column while sums are on. The text is filled only when format is
// asked for and the query is open; otherwise it stays empty.
bool TDmHLVListaDokumentow::OpisPodsumowania(std::string& opis, const std::string& kolumna, bool format) {
  opis.clear();
  if (!PodsumowanieKwot) return false;
  for (int I = 0; I < LiczbaSum; ++I)
    if (TMSection::IsTheSameName(kolumna, KolumnySum[I])) {
      if (format && Query->Active()) opis = KwotaNaTekst(true, FSumy[I]);
      return true;
    }
  return false;
}
