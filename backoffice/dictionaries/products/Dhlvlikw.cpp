/*
 * Lists the weighted-code formats and hosts the barcode services built on them: check-digit
 * checking, recognising a weighted code, finding the product behind a code, completing a typed
 * weighted start and proposing the next free own code. WczytajUstawienia copies barcode settings
 * from configuration parameters into fields; SprawdzSumeKontrolna and RozpoznajKod call it first.
 * It reads again only when Wykazy's parameters were loaded at or after the last copy. Format
 * matching uses the 13-character pattern of the current row, so the services walk rows with
 * SetPozycja and leave the list on the last row visited.
 */
#include "backoffice/dictionaries/products/Dhlvlikw.h"

#include <algorithm>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/parameters/Dhlvlikt.h"
#include "backoffice/dictionaries/products/Dhlvkw.h"
#include "backoffice/dictionaries/products/Fhlvwykw.h"
#include "backoffice/dictionaries/products/Uhlvean.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {

bool Cyfra(char c) { return c >= '0' && c <= '9'; }
// An empty string counts as all digits, so callers test the length too.
bool SameCyfry(const std::string& s) { return std::all_of(s.begin(), s.end(), Cyfra); }
int Przytnij(int x, int od, int doo) { return x < od ? od : (x > doo ? doo : x); }

// The characters a code may hold when letters are allowed (112).
const std::string ZnakiKodu =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZĄĆĘŁŃÓŚŹŻabcdefghijklmnopqrstuvwxyząćęłńóśźż"
    "_ ~`!@#$%^&*()-=+{}[]<>,.?/|;:'\"";

}  // namespace

TDmHLVListaKodowWazonych::TDmHLVListaKodowWazonych(const TKlucz& klucz, TComponent* owner, bool bezBuforowania,
                                                   TDmHLVWDWykazy* wykazy)
    : TDmHLVListaElementow(klucz, owner, bezBuforowania, wykazy) {
  WczytajUstawienia();
}

// ---- settings and the check digit ----

void TDmHLVListaKodowWazonych::WczytajUstawienia() {
  if (Wykazy->GetCzasWczytaniaParametrow() < CzasWczytaniaUstawien) return;
  CzasWczytaniaUstawien = Now();
  auto P = [&](short N) { return Wykazy->ParametrKonfiguracji(N, true)->GetAsInteger(); };
  LiteryWKodzieKreskowym = P(8) != 0;
  KodyZaczynajaceSieOdZera = P(9) != 0;
  SprawdzacSumeKoduEAN = P(14) != 0;
  SprawdzacSumeKoduUPCA = P(15) != 0;
  MinKodKreskowy = P(6);
  MaxKodKreskowy = P(7);
  // A minimum above the maximum is lowered to it, e.g. 14 and 13 both become 13.
  if (MinKodKreskowy > MaxKodKreskowy) MinKodKreskowy = MaxKodKreskowy;
  AutomatyczneWazone = P(16) != 0;
  TworzycWlasneWazone = P(17);
  // Any value but 1 or 2 becomes 0, which UzupelnijKodWazony treats as no own weighted codes.
  if (TworzycWlasneWazone != 1 && TworzycWlasneWazone != 2) TworzycWlasneWazone = 0;
  JakTworzycKodWlasny = P(10);
  // Any value but 1 or 2 becomes 0, the plain numeric own code in NastepnyWolnyKodWlasny.
  if (JakTworzycKodWlasny != 1 && JakTworzycKodWlasny != 2) JakTworzycKodWlasny = 0;
  PrefixKoduWlasnego = Przytnij(P(12), 200, 209);
  PierwszyKodWlasny = Przytnij(P(13), 1, 9999999);
  WykorzystanieZwolnionychKodow = P(11) != 0;
  KodyKrotkieDoWazonych = P(19);
  MinKodKrotkiDoWazonego = P(20);
  MaxKodKrotkiDoWazonego = P(21);
}

bool TDmHLVListaKodowWazonych::SprawdzSumeKontrolna(std::string& kod, unsigned char tryb) {
  kod = Trim(kod);
  WczytajUstawienia();
  std::string Rodzaj, Poprawny = kod;
  const size_t L = kod.size();
  // Each check needs its setting on, all digits and a fitting length; an 8-digit code starting
  // with 0 is not taken as EAN 8.
  if (SprawdzacSumeKoduEAN && L == 8 && kod[0] != '0' && SameCyfry(kod)) {
    Rodzaj = "EAN 8";
    UstawCyfreKontrolnaEAN8(Poprawny);
  } else if (SprawdzacSumeKoduEAN && L == 13 && SameCyfry(kod)) {
    Rodzaj = "EAN 13";
    UstawCyfreKontrolnaEAN13(Poprawny);
  } else if (SprawdzacSumeKoduUPCA && (L == 12 || L == 11) && SameCyfry(kod)) {
    Rodzaj = "UPC A";
    UstawCyfreKontrolnaUPCA(Poprawny);
  } else {
    // Codes that no check applies to are accepted as they are.
    return true;
  }
  // The copy with a recomputed check digit equals the input only when the typed digit was right.
  if (Poprawny == kod) return true;
  // tryb sets the reaction to a wrong digit. 0 throws error 2826 and 2 corrects silently. 3 and 4
  // ask with No as default, and 4 calls Abort on No. Other values return false.
  switch (tryb) {
    case 0:
      throw EHLVWDError(2826, kod);
    case 2:
      kod = Poprawny;
      return true;
    case 3:
    case 4: {
      int Odp = Application->MessageBox(
          "Wprowadzony kod " + Rodzaj + " ma źle wyliczoną sumę kontrolną.\r\nCzy poprawić cyfrę kontrolną ?",
          "Błąd sumy kontrolnej kodu " + Rodzaj, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
      if (Odp == IDYES) {
        kod = Poprawny;
        return true;
      }
      if (tryb == 4) Abort();
      return false;
    }
    default:
      return false;
  }
}

// ---- the list ----

int TDmHLVListaKodowWazonych::Liczba(const char* pole) {
  return AsIntegerOr(Query->FieldByName(pole), 0);
}

std::string TDmHLVListaKodowWazonych::Wzorzec() {
  int G;
  bool K;
  int C = Liczba("CzescStala");
  DekodujDodKontrola(Query->FieldByName("DodKontrola"), G, K, C);
  return WzorzecKoduWazonego(Liczba("Prefix"), C, G, K);
}

std::string TDmHLVListaKodowWazonych::WzorzecBiezacegoFormatu() { return Wzorzec(); }

bool TDmHLVListaKodowWazonych::CzyPoleSortowania(std::string& pole) {
  return PoleSortowaniaZ(pole, {"KWId", "Prefix", "Nazwa", "WartoscWKodzie", "PrecyzjaWKodzie"});
}

TFmHLVWykazElementow* TDmHLVListaKodowWazonych::UtworzOknoWykazu(int tryb) {
  return new TFmHLVWykazKodowWazonych(nullptr, char(tryb), this);
}

void TDmHLVListaKodowWazonych::ZbudujSQL() {
  const std::string Select = "select KWId, Prefix, Nazwa, CzescStala, WartoscWKodzie, Dodkontrola, PrecyzjaWKodzie\r\n"
                             "from KodWazony\r\nwhere Prefix >= " +
                             IntToStr(CzyNietypowyKodWaga(Wykazy->BazaDanych) ? 20 : 21) +
                             "\r\nand   Prefix <= 29\r\n";
  std::string S = Select + "order by KWId asc";
  const std::string Kierunek = SortowanieRosnace ? " asc" : " desc";
  // KWId sorts alone; the other allowed fields add KWId ascending as a tiebreak, and any other
  // sort field leaves the KWId ascending order.
  if (PoleSortowania == "KWId") S = Select + "order by KWId" + Kierunek;
  for (const char* N : {"Prefix", "Nazwa", "WartoscWKodzie", "PrecyzjaWKodzie"})
    if (PoleSortowania == N) S = Select + "order by " + N + Kierunek + ", KWId asc";
  UstawTekstSQL(Query, S);
}

void TDmHLVListaKodowWazonych::PoOtwarciu(bool pelne) {
  auto Tekst = [this](const char* pole, std::function<std::string(TMField*)> tekst) {
    // Null fields display empty; otherwise the given function, copied into the handler, computes
    // the text.
    Query->FieldByName(pole)->OnGetText = [tekst](TMField* F, std::string& T, bool) {
      T = F->GetIsNull() ? "" : tekst(F);
    };
  };
  // The Prefix column shows the row's whole pattern, not just the number.
  Tekst("Prefix", [this](TMField*) { return Wzorzec(); });
  Tekst("WartoscWKodzie", [](TMField* F) { return std::string(F->GetAsInteger() != 0 ? "wartość" : "ilość / waga"); });
  Tekst("DodKontrola", [this](TMField* F) {
    int G;
    bool K;
    DekodujDodKontrola(F, G, K, Liczba("CzescStala"));
    return std::string(K ? "tak" : "nie");
  });
  Tekst("PrecyzjaWKodzie", [](TMField* F) {
    double Jednostka = 1;
    // Precision p shows the unit 10^-p, e.g. 3 as one thousandth.
    for (int I = Przytnij(F->GetAsInteger(), 0, 3); I > 0; --I) Jednostka /= 10;
    return TfTools(Jednostka).ToString(3, 3);
  });
  TDmHLVListaElementow::PoOtwarciu(pelne);
}

void TDmHLVListaKodowWazonych::KopiujZElementu(TDmHLVElement* element) {
  auto* E = static_cast<TDmHLVKodWazony*>(element);
  // Copied through the element's getters, so the row gets clamped values and a re-encoded
  // DodKontrola.
  Query->FieldByName("Prefix")->SetAsInteger(E->GetPrefix());
  Query->FieldByName("Nazwa")->SetAsString(E->GetNazwa());
  Query->FieldByName("CzescStala")->SetAsInteger(E->GetCzescStala());
  ZakodujDodKontrola(Query->FieldByName("DodKontrola"), E->GetCyfryPodgrupy(), E->GetDodKontrola());
  Query->FieldByName("WartoscWKodzie")->SetAsInteger(E->GetWartoscWKodzie() ? 1 : 0);
  Query->FieldByName("PrecyzjaWKodzie")->SetAsInteger(E->GetPrecyzjaWKodzie());
}

std::unique_ptr<TDmHLVElement> TDmHLVListaKodowWazonych::UtworzElement(TDmHLVElement*) {
  return TDmHLVWDBase::Utworz<TDmHLVKodWazony>(Wykazy);
}

bool TDmHLVListaKodowWazonych::UsunElement(int id) {
  UsunKodWazony(Wykazy->BazaDanych, id);
  return true;
}

// ---- code services ----

unsigned char TDmHLVListaKodowWazonych::RozpoznajKod(std::string& kod, long double& wartosc, bool& czyWartosc,
                                                     bool wzorzec, bool wyjatek) {
  WczytajUstawienia();
  wartosc = 0;
  kod = Trim(kod);
  const int Ile = GetLiczbaElementow();
  // First pass: a 13-character code containing '?' is taken as a filled pattern. Pattern digits
  // must match, G and S positions must be digits, and K and ? positions must be '?'. The first
  // matching format returns 1 with wartosc 0.
  if (wzorzec && kod.find('?') != std::string::npos && kod.size() == 13) {
    for (int R = 0; R < Ile; ++R) {
      SetPozycja(R);
      std::string W = Wzorzec();
      if (W.size() != 13) continue;
      bool Pasuje = true;
      for (size_t I = 0; I < 13 && Pasuje; ++I) {
        char P = W[I], K = kod[I];
        if (Cyfra(P))
          Pasuje = K == P;
        else if (P == 'S' || P == 'G')
          Pasuje = Cyfra(K);
        else
          Pasuje = K == '?';
      }
      if (Pasuje) {
        czyWartosc = Liczba("WartoscWKodzie") != 0;
        return 1;
      }
    }
  }
  // Validity: each character must be allowed (digits only unless letters are on) and the length
  // must lie within MinKodKreskowy..MaxKodKreskowy. The code may not be all zeros, which also
  // rejects an empty code, and may not start with 0 unless KodyZaczynajaceSieOdZera.
  bool Zly = false;
  for (char C : kod)
    if (LiteryWKodzieKreskowym ? ZnakiKodu.find(C) == std::string::npos : !Cyfra(C)) Zly = true;
  const int L = static_cast<int>(kod.size());
  if (!Zly) Zly = L < MinKodKreskowy || L > MaxKodKreskowy;
  if (!Zly) Zly = kod.find_first_not_of('0') == std::string::npos;
  if (!Zly) Zly = !KodyZaczynajaceSieOdZera && kod[0] == '0';
  if (Zly) {
    // An invalid code throws error 2404 when wyjatek is set, else returns 3.
    if (wyjatek) throw EHLVWDError(2404, kod);
    return 3;
  }
  // Valid codes other than 13 digits are never weighted and return 0.
  if (!SameCyfry(kod) || L != 13) return 0;
  size_t Najlepsza = 0;
  std::string Wynik;
  for (int R = 0; R < Ile; ++R) {
    SetPozycja(R);
    std::string W = Wzorzec();
    if (W.size() != 13) continue;
    size_t I = 0;
    while (I < 13 && Cyfra(W[I]) && W[I] == kod[I]) ++I;
    if (I < 13 && Cyfra(W[I])) continue;  // a digit of the prefix differs
    // Every pattern begins with exactly two digits, so each format with the same prefix reaches I
    // = 2 and only the first of them is used.
    if (I == 0 || I <= Najlepsza) continue;
    Najlepsza = I;
    Wynik.clear();
    wartosc = 0;
    for (size_t J = 0; J < 13; ++J) {
      if (W[J] == '?') {
        Wynik += '?';
        wartosc = wartosc * 10 + (kod[J] - '0');
      } else if (W[J] == 'K') {
        Wynik += '?';
      } else {
        Wynik += kod[J];
      }
    }
    czyWartosc = Liczba("WartoscWKodzie") != 0;
    for (int P = Przytnij(Liczba("PrecyzjaWKodzie"), 0, 3); P > 0; --P) wartosc *= 0.1L;
  }
  // Wynik is filled only when a format matched; then the code becomes its masked form and 2 is
  // returned.
  if (Wynik.size() == 13) {
    kod = Wynik;
    return 2;
  }
  return 0;
}

unsigned char TDmHLVListaKodowWazonych::ZnajdzTowarWgKodu(const std::string& kod, int& towId, bool& aktywny,
                                                          std::string& opis, int* asId, unsigned char* typTowaru,
                                                          bool* maIndeks1, long double* ilosc) {
  if (ilosc) *ilosc = 1;
  opis = "Kod " + kod;
  const std::string Literal = TxTools(kod).ToDBField();
  TZapytanieSlownika Z(Wykazy->BazaDanych, true);
  auto Wypelnij = [&] {
    towId = Z.Pole("TowId")->GetAsInteger();
    aktywny = Z.Pole("Aktywny")->GetAsInteger() != 0;
    if (asId) *asId = AsIntegerOr(Z.Pole("AsId"), -1);
    if (typTowaru) *typTowaru = static_cast<unsigned char>(Z.Pole("TypTowaru")->GetAsInteger());
    if (maIndeks1) *maIndeks1 = !Trim(Z.Pole("Indeks1")->GetAsString()).empty();
    opis += std::string(aktywny ? "" : " usuniętego") + " towaru [" + IntToStr(towId) +
            "]: " + Trim(Z.Pole("Nazwa")->GetAsString());
  };
  // The main code in Towar is tried first; KodDod is searched only when no product has it as main
  // code.
  if (Z.CzyJestWiersz("select TowId, AsId, TypTowaru, Indeks1, Nazwa, Aktywny\r\nfrom Towar\r\nwhere Kod = " +
                      Literal)) {
    opis += " jest kodem głównym";
    Wypelnij();
    return 1;
  }
  Z.Zamknij();
  if (Z.CzyJestWiersz("select T.TowId, T.AsId, T.TypTowaru, T.Indeks1, T.Nazwa, T.Aktywny, KD.IleWKodzie\r\n"
                      "from Towar T, KodDod KD\r\nwhere KD.Kod = " +
                      Literal + "\r\nand   KD.TowId = T.TowId")) {
    opis += " jest kodem dodatkowym";
    Wypelnij();
    // The quantity comes from IleWKodzie, raised to at least 0.001.
    if (ilosc) *ilosc = std::max(IloscZPola(Z.Pole("IleWKodzie"), true), 0.001L);
    return 2;
  }
  opis += " nie jest wykorzystywany przez żaden towar";
  return 0;
}

int TDmHLVListaKodowWazonych::ZbierzZajeteNumery(TQelSetOfIntegers* numery, const std::string& poczatek, int cyfry,
                                                 int pytajniki, int dalsze) {
  const std::string Maska = std::string(cyfry, '_') + std::string(pytajniki, '?') + std::string(dalsze, '_');
  const int Bylo = numery->GetCount();
  TZapytanieSlownika Z(Wykazy->BazaDanych, true);
  for (const char* Zrodlo : {"/* Wyszukiwanie wolnego kodu wlasnego */\r\nselect Kod from Towar\r\n",
                             "/* Wyszukiwanie wolnego kodu wlasnego w kodach dodatkowych */\r\nselect Kod from KodDod\r\n"}) {
    for (Z.Otworz(std::string(Zrodlo) + "where Kod like '" + poczatek + Maska + "'\r\norder by Kod"); !Z.Koniec();
         Z.Dalej()) {
      std::string K = Trim(Z.Pole("Kod")->GetAsString());
      // '_' matches any character, so each row is checked again: '_' positions need digits and '?'
      // positions '?'. Only the first cyfry digits form the number.
      if (K.size() < poczatek.size()) continue;
      K = K.substr(poczatek.size());
      if (K.size() != Maska.size()) continue;
      bool Pasuje = true;
      int Numer = 0;
      for (size_t I = 0; I < Maska.size() && Pasuje; ++I) {
        if (Maska[I] == '?') {
          Pasuje = K[I] == '?';
        } else {
          Pasuje = Cyfra(K[I]);
          if (Pasuje && static_cast<int>(I) < cyfry) Numer = Numer * 10 + (K[I] - '0');
        }
      }
      if (Pasuje) numery->Add(Numer);
    }
  }
  // Returns how much the set grew during this call.
  return numery->GetCount() - Bylo;
}

bool TDmHLVListaKodowWazonych::UzupelnijKodWazony(std::string& kod, unsigned char tryb) {
  kod = Trim(kod);
  // Only an all-digit start shorter than 13 can be completed; an empty one matches no prefix.
  if (kod.size() >= 13 || !SameCyfry(kod)) return false;
  for (int R = 0; R < GetLiczbaElementow(); ++R) {
    SetPozycja(R);
    const std::string P = IntToStr(Liczba("Prefix"));
    const int C = Liczba("CzescStala");
    const int L = static_cast<int>(kod.size()), LP = static_cast<int>(P.size());
    if (kod.compare(0, P.size(), P) != 0) continue;
    if (AutomatyczneWazone || tryb == 3) {
      if (LP + C == L || (LP + C < L && tryb == 3)) {
        kod = kod.substr(0, LP + C);
        kod += std::string(13 - kod.size(), '?');
        return true;
      }
    }
    // Own weighted codes need the setting on, tryb 0 or 1, and a start of exactly prefix plus
    // subgroup digits; tryb 1 only reports that one could be made.
    if (TworzycWlasneWazone == 0 || (tryb != 0 && tryb != 1)) continue;
    int G;
    bool K;
    DekodujDodKontrola(Query->FieldByName("DodKontrola"), G, K, C);
    if (LP + G != L) continue;
    if (tryb == 1) return true;
    TQelSetOfIntegers Zajete(100);
    // Collects the numbers already used in the next C-G positions after this start, with '?' up to
    // 13, and takes the smallest free one from 1.
    ZbierzZajeteNumery(&Zajete, kod, C - G, 13 - LP - C, 0);
    int Numer = 1;
    while (Zajete.Contains(Numer)) ++Numer;
    // A number longer than C-G digits no longer fits, e.g. C-G 2 allows 1..99. The end of range is
    // reported and the next format is tried.
    std::string N = TxTools(IntToStr(Numer)).PadLeft('0', C - G, C - G + 1);
    if (static_cast<int>(N.size()) != C - G) {
      Application->MessageBox("Koniec zakresu numeracji ważonych kodów własnych\r\ndla przedrostka " + P + ".",
                              "Początek kodu ważonego", MB_OK | MB_ICONINFORMATION);
      continue;
    }
    // With setting 1 the user must confirm; a refusal moves on to the next format.
    if (TworzycWlasneWazone == 1 &&
        Application->MessageBox("Czy założyć nowy kod ważony ?", "Początek kodu ważonego",
                                MB_YESNO | MB_ICONQUESTION) != IDYES)
      continue;
    kod += N;
    kod += std::string(13 - kod.size(), '?');
    return true;
  }
  return false;
}

std::string& TDmHLVListaKodowWazonych::NastepnyWolnyKodWlasny(std::string& wynik) {
  TQelSetOfIntegers Zajete(100);
  std::string Start;
  int N = 0, Najmniejszy = 0;
  // Modes 1 and 2 build EAN 8 or EAN 13 from PrefixKoduWlasnego, N number digits and a check
  // digit. E.g. prefix 200 gives N 4 in mode 1 and 9 in mode 2, and numbering starts at 0.
  if (JakTworzycKodWlasny == 1 || JakTworzycKodWlasny == 2) {
    Start = IntToStr(PrefixKoduWlasnego);
    N = (JakTworzycKodWlasny == 1 ? 7 : 12) - static_cast<int>(Start.size());
    ZbierzZajeteNumery(&Zajete, Start, N, 0, 1);
  } else {
    // Mode 0 collects plain numbers from the digit count of PierwszyKodWlasny up to 7 digits, e.g.
    // first code 500 scans lengths 3 to 7.
    for (int D = static_cast<int>(IntToStr(PierwszyKodWlasny).size()); D <= 7; ++D)
      ZbierzZajeteNumery(&Zajete, "", D, 0, 0);
    Najmniejszy = PierwszyKodWlasny;
  }
  long long J = Najmniejszy;
  // With reuse on, the lowest free number from the start is taken. Otherwise it is one past the
  // highest used, or the start itself when nothing used reaches it.
  if (WykorzystanieZwolnionychKodow) {
    while (Zajete.Contains(static_cast<int>(J))) ++J;
  } else if (Zajete.GetCount() > 0 && Zajete.GetValues(Zajete.GetCount() - 1) >= Najmniejszy) {
    J = static_cast<long long>(Zajete.GetValues(Zajete.GetCount() - 1)) + 1;
  }
  if (JakTworzycKodWlasny == 1 || JakTworzycKodWlasny == 2) {
    // The trailing "0" reserves the place the EAN routine fills with the check digit, e.g. mode 1,
    // prefix 200, number 17 gives "20000170" first. A number too long for N digits gives the wrong
    // length and an empty result.
    wynik = Start + TxTools(std::to_string(J)).PadLeft('0', N, N + 1) + "0";
    if (static_cast<int>(wynik.size()) != (JakTworzycKodWlasny == 1 ? 8 : 13)) {
      wynik.clear();
    } else if (JakTworzycKodWlasny == 1) {
      UstawCyfreKontrolnaEAN8(wynik);
    } else {
      UstawCyfreKontrolnaEAN13(wynik);
    }
  } else {
    // Beyond seven digits mode 0 returns an empty result.
    wynik = J > 9999999 ? "" : std::to_string(J);
  }
  return wynik;
}

std::string& TDmHLVListaKodowWazonych::PobierzKodKrotkiDoWazonego(const std::string& kod, std::string& wynik) {
  wynik.clear();
  if (KodyKrotkieDoWazonych != 1 && KodyKrotkieDoWazonych != 2) return wynik;
  std::string K = kod;
  long double Wartosc;
  bool CzyWartosc;
  // An invalid code throws because wyjatek is true; a code not recognised as weighted gives an
  // empty result.
  if (RozpoznajKod(K, Wartosc, CzyWartosc, true, true) == 0 || K.size() != 13) return wynik;
  for (int R = 0; R < GetLiczbaElementow(); ++R) {
    SetPozycja(R);
    std::string W = Wzorzec();
    if (W.size() != 13 || W.compare(0, 2, K, 0, 2) != 0) continue;
    std::string Stala;
    for (size_t I = 2; I < 13 && (W[I] == 'G' || W[I] == 'S'); ++I) Stala += K[I];
    if (Stala.empty() || !SameCyfry(Stala)) return wynik;
    int V = std::stoi(Stala);
    // A constant part outside MinKodKrotkiDoWazonego..MaxKodKrotkiDoWazonego gives an empty
    // result, without trying other formats.
    if (V < MinKodKrotkiDoWazonego || V > MaxKodKrotkiDoWazonego) return wynik;
    // Setting 1 with leading zeros allowed keeps "0123"; otherwise the number drops them, giving
    // "123".
    wynik = KodyKrotkieDoWazonych == 1 && KodyZaczynajaceSieOdZera ? Stala : IntToStr(V);
    return wynik;
  }
  return wynik;
}
