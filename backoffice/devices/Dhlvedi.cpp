/*
 * Moves documents and price-schedule entries to and from EDI partners through driver libraries.
 * Export writes EDI.exp in the program's EDI folder as "Key:value" headers plus "Linia:",
 * "Partia:" and "Stawka:" lines of "Name{value}" items, which the current driver then converts for
 * the partner. Import runs the other way: the driver lists partner files or converts the chosen
 * one into PlikImp. Its headers fill CfgParametry and member fields, its lines DSLinie and its
 * batches DSPartie, after which lines are decoded and matched to products. Settings and each
 * driver's parameters come from the machine's EDI registry key.
 */
#include "backoffice/devices/Dhlvedi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/devices/Uhlvdlll.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/basic/Dhlvwal.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/products/Dhlvlikw.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvharw.h"
#include "backoffice/documents/Dhlvkurd.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "backoffice/documents/Dhlvrozd.h"
#include "backoffice/documents/Uhlvprmg.h"
#include "backoffice/dictionaries/basic/Dhlvmag.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Mctrlerr.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/core/Ucstfile.h"
#include "library/data/Kmquery.h"
#include "library/data/Mdataset.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Beep.h"
#include "platform/vcl/Dialogs.h"
#include "backoffice/devices/Fhlvwedi.h"
#include "platform/vcl/Forms.h"

namespace {

// Read under HKEY_LOCAL_MACHINE; each driver's parameters sit in a subkey named by its identifier.
const std::string KluczEDI = HLVKluczRejestru + "\\EDI";
// The characters ZKropka passes over while looking for the decimal separator.
const char* const Kropka = "-0123456789";

// Replaces the locale's decimal separator (the first character that is no
// digit or minus) by a point.
std::string ZKropka(std::string s) {
  // For example, "12,50" becomes "12.50", while "-3" has no such character and comes back
  // unchanged. Only the first such character is replaced.
  const size_t P = s.find_first_not_of(Kropka);
  if (P != std::string::npos) s[P] = '.';
  return s;
}

bool RowneBezWielkosci(const std::string& a, const std::string& b) { return AnsiCompareText(a, b) == 0; }

// Case-insensitive suffix test, so any text standing before an item name does not stop the match.
bool KonczySieNa(const std::string& tekst, const std::string& nazwa) {
  return tekst.size() >= nazwa.size() && RowneBezWielkosci(tekst.substr(tekst.size() - nazwa.size()), nazwa);
}

// A whole decimal number, nothing else.
bool CalkowitaZTekstu(const std::string& tekst, int& wynik) {
  const std::string S = Trim(tekst);
  if (S.empty()) return false;
  // One leading sign is allowed. The loop rejects any other non-digit and gives up once the
  // magnitude passes 2147483647, so "+42" gives 42, while "-2147483648", "4x" and a blank text
  // give false.
  size_t I = S[0] == '-' || S[0] == '+' ? 1 : 0;
  if (I == S.size()) return false;
  long long W = 0;
  for (; I < S.size(); ++I) {
    if (S[I] < '0' || S[I] > '9') return false;
    W = W * 10 + (S[I] - '0');
    if (W > 2147483647LL) return false;
  }
  wynik = static_cast<int>(S[0] == '-' ? -W : W);
  return true;
}

// Adds the listed fields to the dataset's definition in the given order; the constructor does this
// before opening.
void Pola(TMDataSet* D, std::initializer_list<std::pair<const char*, TMFieldType>> Lista) {
  for (auto [Nazwa, Typ] : Lista) {
    TMField* F = D->Fields()->Add();
    F->SetName(Nazwa);
    F->SetType(Typ);
  }
}

// Shorthand for FieldByName, used for every field access in the module.
TMField* P(TMCustomDataSet* d, const char* nazwa) { return d->FieldByName(nazwa); }

// Turns a three-way comparison into the result the QuickSort and QuickFind hooks hand back.
TMDSCompareResult Wynik(int r) { return r < 0 ? mdscrLess : (r == 0 ? mdscrEqual : mdscrGreater); }

// Raises the silent Abort exception once the progress window reports a cancel.
void SprawdzPrzerwanie(TFmHLVProgress* okno) {
  if (CzyPrzerwac(okno)) Abort();
}

// Items of a line in file order: the text before each brace and the value.
struct TPozycja {
  std::string Przed, Wartosc;
};
// Scans brace pairs left to right. The text since the previous closing brace, right-trimmed, names
// the item, and the trimmed brace contents are its value. For example, "Nazwa{ Mleko }Kod{590}"
// gives ("Nazwa","Mleko") and ("Kod","590"). A value ends at the first closing brace, and an
// unclosed brace ends the scan, dropping the rest.
std::vector<TPozycja> Pozycje(const std::string& tekst) {
  std::vector<TPozycja> W;
  size_t Od = 0;
  for (;;) {
    const size_t A = tekst.find('{', Od);
    if (A == std::string::npos) break;
    const size_t Z = tekst.find('}', A + 1);
    if (Z == std::string::npos) break;
    W.push_back({TrimRight(tekst.substr(Od, A - Od)), Trim(tekst.substr(A + 1, Z - A - 1))});
    Od = Z + 1;
  }
  return W;
}

// Reads a file line by line with the format's line ends.
bool CzytajLinie(TMFile* plik, std::string& linia) { return plik->ReadLine(linia, "\r\n"); }

}  // namespace

// ================================================================ kinds

uint8_t TypDokEDIDokumentu(TDmHLVDokument* d) {
  // Maps document type numbers to EDI kinds. A few types split by the purchase-price flag or the
  // sale VAT kind, and any type not listed gives 0.
  switch (d->GetTypDok()) {
    case 3: return 1;
    case 4: return 2;
    case 5: return 9;
    case 6:
    case 63: return d->GetWCenachZakupu() ? 11 : 12;
    case 7: return 15;
    case 8: return 10;
    case 9: return 28;
    case 10: return 29;
    case 11: return 25;
    case 16:
    case 17: return 26;
    case 18: return 27;
    case 20: return 31;
    case 21: return 24;
    case 23: return 30;
    case 26: return 3;
    case 27: return 4;
    case 33: {
      const int R = d->GetRodzajVatSprzedazy();
      return R == 2 || R == 3 ? 34 : 19;
    }
    case 34: return 20;
    case 36: return 21;
    case 40: return 22;
    case 43: return 23;
    case 49: return 18;
    case 50:
    case 61: return 8;
    case 80: return d->GetWCenachZakupu() ? 16 : 17;
    case 81: return 5;
    case 82: return 6;
    case 85: return 36;
    case 86: return 35;
    case 87: return 7;
    case 998: return d->GetWCenachZakupu() ? 13 : 14;
    default: return 0;
  }
}

uint8_t TypDokEDIWpisuHarmonogramu(TDmHLVHarmWpis* wpis) {
  // Schedule types 0 and 2 give kind 32, every other type 33; only kind 33 carries an end date
  // (Data2) in the export.
  const int T = wpis->GetHarmTyp();
  return T == 0 || T == 2 ? 32 : 33;
}

// ================================================================ codecs

std::string StawkaNaTekstEDI(short stawka) {
  // Rates are stored in hundredths, with -1 for exempt, so 2300 is divided down to 23 before
  // formatting and a point is used as separator.
  if (stawka == -1) return "zw";
  return ZKropka(TxfTools(static_cast<long double>(stawka) / 100).ToString(0, 1));
}

// Quantities are formatted to three places and the separator turned into a point.
std::string IloscNaTekstEDI(long double ilosc) { return ZKropka(TxfTools(ilosc).ToString(0, 3)); }

// Removes braces and line breaks, which would otherwise end an item or a line in the file, then
// trims.
std::string CzystyTekstEDI(const std::string& tekst) {
  return Trim(TxTools(tekst).DelAnyChar("{}\r\n"));
}

// Splits the stored ";"-joined code list. Empty pieces are kept, so "590;;12" gives "590", "" and
// "12", while a blank text gives an empty list.
std::vector<std::string> KodyLiniiEDI(const std::string& kody) {
  std::vector<std::string> Lista;
  const std::string Wszystkie = Trim(kody);
  for (size_t Od = 0; !Wszystkie.empty();) {
    const size_t Sr = Wszystkie.find(';', Od);
    Lista.push_back(Wszystkie.substr(Od, Sr == std::string::npos ? std::string::npos : Sr - Od));
    if (Sr == std::string::npos) break;
    Od = Sr + 1;
  }
  return Lista;
}

std::string TDmHLVEDI::DataNaTekst(TDateTime data) {
  // Writes day and month with two digits and the year with four, separated by points: the form
  // DataZTekstu reads back.
  uint16_t R, M, D;
  DecodeDate(data, R, M, D);
  char B[32];
  std::snprintf(B, sizeof B, "%02u.%02u.%04u", unsigned(D), unsigned(M), unsigned(R));
  return B;
}

std::string TDmHLVEDI::KwotaNaTekst(int miejsc, long double wartosc) {
  // Places are held to 2..5, so 1 is treated as 2 and 7 as 5; the amount is rounded to that many
  // places before formatting.
  miejsc = std::clamp(miejsc, 2, 5);
  return ZKropka(TxfTools(TxfTools(wartosc).Round(miejsc)).ToString(2, miejsc));
}

std::string TDmHLVEDI::KursNaTekstEDI(long double kurs) {
  // Uses the program's own rate formatting, then turns every comma and the locale separator into
  // points, not just the first as ZKropka does.
  std::string S = Trim(::KursNaTekst(false, kurs));
  const char Separator = FormatSettings.DecimalSeparator;
  for (char& C : S)
    if (C == ',' || C == Separator) C = '.';
  return S;
}

std::string TDmHLVEDI::KodWaluty(int walId) {
  // Loads the currency record on each call.
  auto W = TDmHLVWDBase::Utworz<TDmHLVWaluta>(Wykazy);
  W->Wczytaj(walId);
  return W->GetKod();
}

std::string TDmHLVEDI::NazwaPoziomuCen(int poziom) {
  // Level 1 and any number outside 2..7 give "Det"; 2..7 give the names after it. PoziomCenZNazwy
  // reads the same table back into 1..7.
  static const char* const Nazwy[] = {"Det", "Hurt", "Noc", "Dod", "Ew", "Mag", "Fifo"};
  return poziom >= 2 && poziom <= 7 ? Nazwy[poziom - 1] : "Det";
}

std::string TDmHLVEDI::TekstFormyPlatnosci(int forma) {
  // Negative forms count as 0, and forms above 3 are written as "INNA".
  static const char* const Nazwy[] = {"GOT", "PRZEL", "CZEK", "KARTA"};
  if (forma < 0) forma = 0;
  return forma <= 3 ? Nazwy[forma] : "INNA";
}

bool TDmHLVEDI::DataZTekstu(TDateTime& data, const std::string& tekst) {
  // Separator characters become spaces and the text splits into words; the first three are day,
  // month and year, and further words, such as a time, are ignored. Ranges are checked first, then
  // TryEncodeDate rejects impossible days such as day 31 of month 2, and years outside 1900..2100
  // are refused. On failure the date passed in is left unchanged.
  std::string S = TxTools(tekst).AnyChar2Char("-_=+.,/\\|", ' ');
  std::vector<std::string> Slowa;
  std::string Slowo;
  for (char C : S + " ") {
    if (C == ' ' || C == '\t' || C == '\r' || C == '\n') {
      if (!Slowo.empty()) Slowa.push_back(Slowo);
      Slowo.clear();
    } else {
      Slowo += C;
    }
  }
  int D, M, R;
  if (Slowa.size() < 3 || !CalkowitaZTekstu(Slowa[0], D) || !CalkowitaZTekstu(Slowa[1], M) ||
      !CalkowitaZTekstu(Slowa[2], R))
    return false;
  if (D < 1 || D > 31 || M < 1 || M > 12 || R < 1900 || R > 2100) return false;
  TDateTime W;
  if (!TryEncodeDate(static_cast<uint16_t>(R), static_cast<uint16_t>(M), static_cast<uint16_t>(D), W)) return false;
  data = W;
  return true;
}

bool TDmHLVEDI::StawkaZTekstu(short& stawka, const std::string& tekst) {
  // "zw", in any case, means exempt (-1). Otherwise the value times 100 is nudged away from zero
  // by 1e-9, so a product such as 8.2 × 100 that lands just below 820 still truncates to 820. The
  // range accepts 0..10000, and a slightly negative value such as -0.001 truncates to 0.
  const std::string S = Trim(tekst);
  if (RowneBezWielkosci(S, "zw")) {
    stawka = -1;
    return true;
  }
  try {
    const long double V = TxfTools().FromString(S, 1, false).Value();
    const long double X = V * 100 + (V >= 0 ? 1e-9L : -1e-9L);
    // Out of range before the cast, which a value such as 1e30 would overflow.
    if (!(X > -1 && X < 10001)) return false;
    stawka = static_cast<short>(static_cast<int>(X));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TDmHLVEDI::IloscZTekstu(long double& ilosc, const std::string& tekst, bool ujemna) {
  // Parses with three places; the quantity is written only on success, and any parse exception
  // gives false.
  try {
    ilosc = TxfTools().FromString(Trim(tekst), 3, ujemna).Value();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TDmHLVEDI::CenaZTekstu(long double& cena, bool& brutto, const std::string& tekst, int miejsc) {
  // The first letter tells the basis: n for net, b for gross. Any other start, or a blank text, is
  // rejected. Only digits, minus, point and comma are passed to the parser, so "b 12,50 zł" reads
  // as gross 12.50. The gross flag is set before parsing and stays set even when parsing then
  // fails.
  const std::string S = Trim(tekst);
  miejsc = std::clamp(miejsc, 2, 5);
  if (S.empty()) return false;
  if (S[0] == 'n' || S[0] == 'N')
    brutto = false;
  else if (S[0] == 'b' || S[0] == 'B')
    brutto = true;
  else
    return false;
  // Either mark is the decimal point, as for quantities: dropping a comma
  // would read 1,23456 as 123456.
  const std::string Liczba = TxTools(S).DelAnyOtherChar("-0123456789.,");
  try {
    cena = TxfTools().FromString(Liczba, miejsc, true).Value();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TDmHLVEDI::PoziomCenZNazwy(int& poziom, const std::string& tekst) {
  // Case-insensitive; a match gives 1..7, and anything else gives false and leaves the level
  // unchanged.
  static const char* const Nazwy[] = {"Det", "Hurt", "Noc", "Dod", "Ew", "Mag", "Fifo"};
  const std::string S = Trim(tekst);
  for (int I = 0; I < 7; ++I)
    if (RowneBezWielkosci(S, Nazwy[I])) {
      poziom = I + 1;
      return true;
    }
  return false;
}

// ================================================================ drivers

THLVSterownikEDI::THLVSterownikEDI(THLVBibliotekaSterownika* biblioteka)
    : Biblioteka(biblioteka), Parametry(std::make_unique<TMConfig>(nullptr)) {}
THLVSterownikEDI::~THLVSterownikEDI() = default;
// The trimmed code name identifies the driver in Konwerter and names its registry subkey.
std::string THLVSterownikEDI::Identyfikator() const { return Trim(Biblioteka->NazwaKodowa()); }
std::string THLVSterownikEDI::Nazwa() const { return Biblioteka->NazwaWyswietlana(); }

// ================================================================ module

TDmHLVEDI::TDmHLVEDI(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVWDBase(klucz, owner), Wykazy(wykazy) {
  FWybrane = std::make_unique<TQelSetOfIntegers>(64);
  // The import and list files are opened read-only; only the export file is written.
  PlikImp = new TMFile(this);
  PlikImp->SetName("PlikImp");
  PlikImp->SetReadOnly(true);
  PlikExp = new TMFile(this);
  PlikExp->SetName("PlikExp");
  PlikListy = new TMFile(this);
  PlikListy->SetName("PlikListy");
  PlikListy->SetReadOnly(true);

  DSLista = new TMDataSet(this);
  DSLista->SetName("DSLista");
  Pola(DSLista, {{"Wybrany", mftInteger}, {"Sciezka", mftString}, {"NazwaZb", mftString}, {"NrDok", mftString},
                 {"TypDok", mftString}, {"Data", mftDateTime}, {"NrSklepu", mftString},
                 {"NazwaWystawcy", mftString}, {"NIPWystawcy", mftString}, {"Magazyn", mftString}});
  // The cache and compare hooks give QuickSort its key: the trimmed NazwaZb, compared without
  // regard to case.
  DSLista->OnCacheCurrentValue = [this](TMCustomDataSet* D) { SzukanaNazwaZb = Trim(P(D, "NazwaZb")->GetAsString()); };
  DSLista->OnCompareCurrentValue = [this](TMCustomDataSet* D, TMDSCompareResult& W) {
    W = Wynik(AnsiCompareText(Trim(P(D, "NazwaZb")->GetAsString()), SzukanaNazwaZb));
  };
  P(DSLista, "Data")->OnGetText = [this](TMField* F, std::string& T, bool D) { DSListaFieldsDataGetText(F, T, D); };

  OpenDlg = new TOpenDialog(this);
  OpenDlg->SetName("OpenDlg");
  OpenDlg->Filter = "Wszystkie pliki (*.*)|*.*";
  OpenDlg->Title = "IMPORT EDI - wskaż plik do wciągnięcia";
  OpenDlg->Options = ofHideReadOnly | ofNoChangeDir | ofFileMustExist;
  SaveDlg = new TSaveDialog(this);
  SaveDlg->SetName("SaveDlg");
  SaveDlg->Title = "EKSPORT EDI: podaj nazwę dla nowego pliku";
  SaveDlg->Options = ofOverwritePrompt | ofHideReadOnly | ofNoChangeDir | ofPathMustExist;

  QCenyMag = new TKMQuery(this);
  QCenyMag->SetName("QCenyMag");
  QCenyMag->SetCachedUpdates(true);
  // Sorted and searched by TowId through these two hooks.
  QCenyMag->OnCacheCurrentValue = [this](TMCustomDataSet* D) { SzukanyTowId = P(D, "TowId")->GetAsInteger(); };
  QCenyMag->OnCompareCurrentValue = [this](TMCustomDataSet* D, TMDSCompareResult& W) {
    const int T = P(D, "TowId")->GetAsInteger();
    W = Wynik(T < SzukanyTowId ? -1 : (T > SzukanyTowId ? 1 : 0));
  };
  QIndeks1 = new TKMQuery(this);
  QIndeks1->SetName("QIndeks1");
  QIndeks1->SetCachedUpdates(true);
  // Sorted and searched by trimmed Indeks1 without regard to case. WyszukajTowaryDlaLinii sets
  // SzukanyIndeks1 itself before calling QuickFind.
  QIndeks1->OnCacheCurrentValue = [this](TMCustomDataSet* D) { SzukanyIndeks1 = Trim(P(D, "Indeks1")->GetAsString()); };
  QIndeks1->OnCompareCurrentValue = [this](TMCustomDataSet* D, TMDSCompareResult& W) {
    W = Wynik(AnsiCompareText(Trim(P(D, "Indeks1")->GetAsString()), SzukanyIndeks1));
  };

  // One record per "Linia:" line. The raw text goes in Linia and the decoded items in the other
  // fields, each price with a flag field telling whether it was gross.
  DSLinie = new TMDataSet(this);
  DSLinie->SetName("DSLinie");
  Pola(DSLinie, {{"LP", mftInteger},           {"Linia", mftString},        {"TowId", mftInteger},
                 {"Nazwa", mftString},         {"Kody", mftString},         {"Stawka", mftInteger},
                 {"JM", mftString},            {"NrWyd", mftInteger},       {"Dodatek", mftString},
                 {"Asortyment", mftString},    {"Indeks1", mftString},      {"Indeks2", mftString},
                 {"Ilosc", mftExtended},       {"IleWZgrzewce", mftExtended}, {"PrzelicznikZKartyTowaru", mftInteger},
                 {"StanPocz", mftExtended},    {"Cena", mftExtended},       {"CenaBrutto", mftInteger},
                 {"Wartosc", mftExtended},     {"WartoscBrutto", mftInteger}, {"CenaSp", mftExtended},
                 {"CenaSpBrutto", mftInteger}, {"CenaHurt", mftExtended},   {"CenaHurtBrutto", mftInteger},
                 {"CenaDod", mftExtended},     {"CenaDodBrutto", mftInteger}, {"CenaNoc", mftExtended},
                 {"CenaNocBrutto", mftInteger}, {"IdxLinii", mftInteger}});
  using TZdarzenie = void (TDmHLVEDI::*)(TMField*, std::string&, bool);
  // Display handlers by field name; the three quantity fields share one handler.
  const std::pair<const char*, TZdarzenie> Zdarzenia[] = {
      {"Kody", &TDmHLVEDI::DSLinieFieldsKodyGetText},       {"Stawka", &TDmHLVEDI::DSLinieFieldsStawkaGetText},
      {"Ilosc", &TDmHLVEDI::DSLinieFieldsIloscGetText},     {"IleWZgrzewce", &TDmHLVEDI::DSLinieFieldsIloscGetText},
      {"StanPocz", &TDmHLVEDI::DSLinieFieldsIloscGetText},  {"Cena", &TDmHLVEDI::DSLinieFieldsCenaGetText},
      {"Wartosc", &TDmHLVEDI::DSLinieFieldsWartoscGetText}, {"CenaSp", &TDmHLVEDI::DSLinieFieldsCenaSpGetText},
      {"CenaHurt", &TDmHLVEDI::DSLinieFieldsCenaHurtGetText}, {"CenaDod", &TDmHLVEDI::DSLinieFieldsCenaDodGetText},
      {"CenaNoc", &TDmHLVEDI::DSLinieFieldsCenaNocGetText}};
  for (auto [Nazwa, Z] : Zdarzenia)
    P(DSLinie, Nazwa)->OnGetText = [this, Z](TMField* F, std::string& T, bool D) { (this->*Z)(F, T, D); };

  CfgParametry = new TMConfig(this);
  CfgParametry->SetName("CfgParametry");

  DSPartie = new TMDataSet(this);
  DSPartie->SetName("DSPartie");
  Pola(DSPartie, {{"IdxPoz", mftInteger}, {"IdxPrt", mftInteger}, {"Ilosc", mftExtended}, {"CenaZak", mftExtended},
                  {"CenaZakBrutto", mftInteger}, {"NrPartii", mftString}, {"DataWazn", mftDateTime},
                  {"Data", mftDateTime}, {"Opis1", mftString}, {"Opis2", mftString}, {"Opis3", mftString},
                  {"Opis4", mftString}, {"NrDostawy", mftString}, {"NrPozycji", mftInteger},
                  {"Dostarczono", mftExtended}});
  // Ordered by line index, then batch index, so each batch sorts under its document line.
  DSPartie->OnCacheCurrentValue = [this](TMCustomDataSet* D) {
    SzukanyIdxPoz = P(D, "IdxPoz")->GetAsInteger();
    SzukanyIdxPrt = P(D, "IdxPrt")->GetAsInteger();
  };
  DSPartie->OnCompareCurrentValue = [this](TMCustomDataSet* D, TMDSCompareResult& W) {
    const int A = P(D, "IdxPoz")->GetAsInteger(), B = P(D, "IdxPrt")->GetAsInteger();
    // (B > SzukanyIdxPrt) gives 1 when greater and 0 when equal, completing the three-way result.
    W = Wynik(A != SzukanyIdxPoz ? (A < SzukanyIdxPoz ? -1 : 1) : (B < SzukanyIdxPrt ? -1 : (B > SzukanyIdxPrt)));
  };
  // The datasets are opened empty so records can be appended later; the import reopens DSLinie and
  // DSPartie to empty them.
  DSLista->Open();
  DSLinie->Open();
  DSPartie->Open();
  OpisWczytany();
}

TDmHLVEDI::~TDmHLVEDI() {
  DSLista->Close();
  // Drops the drivers, which also clears FBiezacy before the list it points into.
  UsunSterowniki();
}

// The EDI folder beside the program's binaries, where EDI.exp is written.
std::string TDmHLVEDI::KatalogEDI() { return THLVBazaDanych::WczytajSciezkeDoBinariow() + "EDI"; }

// The list file is the driver's, and what it names is read, handed to the
// driver and later moved away: only a file of the EDI folders the settings
// name is taken, wherever its links or ".." lead.
bool TDmHLVEDI::CzyPlikWymiany(const std::string& sciezka) const {
  // The FTP import folder counts only when one is set.
  return IsPathInside(sciezka, KatalogEDI()) || (!KatalogImpFTP.empty() && IsPathInside(sciezka, KatalogImpFTP));
}

// The look at the list's path holds only while nothing changes there: the
// file is opened once, checked as opened, and the driver reads that.
std::string TDmHLVEDI::OtworzPlikWymiany(TCheckedFile& plik, const std::string& sciezka) const {
  // Only the program's EDI folder and, when set, the FTP import folder are accepted. A failed
  // checked open throws with the system's error text. On success, the path of the opened handle is
  // returned, so the driver reads that very file.
  std::vector<std::string> Katalogi{KatalogEDI()};
  if (!KatalogImpFTP.empty()) Katalogi.push_back(KatalogImpFTP);
  if (!plik.Open(sciezka, Katalogi))
    throw EHLVWDError(2308, "Plik " + sciezka + " nie jest zwykłym plikiem katalogu wymiany EDI: " +
                                SysErrorMessage(GetLastError()));
  return plik.HandlePath();
}

// ---------------------------------------------------------------- settings

void TDmHLVEDI::UsunSterowniki() {
  // FBiezacy points at an element of FSterowniki, so it is cleared before the list is emptied.
  FBiezacy = nullptr;
  while (!FSterowniki.empty()) FSterowniki.pop_back();
}

// Rebuilds the list from the loaded device libraries of the EDI type, skipping any with a blank
// code name, and gives each its own parameter set from the library's definitions. With no library
// list, the module ends up with no drivers.
void TDmHLVEDI::WczytajSterowniki() {
  UsunSterowniki();
  const THLVBibliotekiUrzadzen* Lista = Wykazy ? Wykazy->Sterowniki : nullptr;
  if (!Lista) return;
  const int N = IleBibliotekTypu(Lista, HLV_STEROWNIK_EDI);
  for (int I = 0; I < N; ++I) {
    THLVBibliotekaSterownika* B = BibliotekaTypu(Lista, HLV_STEROWNIK_EDI, I);
    if (!B || Trim(B->NazwaKodowa()).empty()) continue;
    auto S = std::make_unique<THLVSterownikEDI>(B);
    DodajParametryBiblioteki(B, S->Parametry.get(), 401);
    FSterowniki.push_back(std::move(S));
  }
}

// Reloads the drivers first, which leaves no current driver until UstawBiezacySterownik runs
// again. Each value is read only when its registry type matches, so a value stored with the wrong
// type leaves the default cleared above. A driver's parameters are read from its subkey and
// trimmed; a parameter with no value there keeps the one it already had.
void TDmHLVEDI::WczytajUstawienia() {
  WczytajSterowniki();
  Konwerter.clear();
  KatalogImpFTP.clear();
  PokazacListe = false;
  Usuwac = 0;
  TRegistry R(KEY_READ);
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  if (R.OpenKeyReadOnly(KluczEDI)) {
    std::string S;
    int V = 0;
    if (R.GetDataType("Konwerter") == rdString && R.TryReadString("Konwerter", S)) Konwerter = Trim(S);
    if (R.GetDataType("PokazacListe") == rdInteger && R.TryReadInteger("PokazacListe", V)) PokazacListe = V != 0;
    // Only 1, 2 and 3 are kept, and they set how UsunPlikiEDI asks after an import; any other
    // number gives 0.
    if (R.GetDataType("Usuwac") == rdInteger && R.TryReadInteger("Usuwac", V)) Usuwac = V >= 1 && V <= 3 ? V : 0;
    if (R.GetDataType("KatalogImpFTP") == rdString && R.TryReadString("KatalogImpFTP", S)) UstawKatalogImpFTP(S);
    R.CloseKey();
  }
  for (auto& St : FSterowniki) {
    if (!R.OpenKeyReadOnly(KluczEDI + "\\" + St->Identyfikator())) continue;
    TMCfgParams* Ps = St->Parametry->Params();
    for (int I = 0; I < Ps->Count(); ++I) {
      TMCfgParam* Par = (*Ps)[I];
      std::string S;
      if (R.GetDataType(Par->Name()) == rdString && R.TryReadString(Par->Name(), S)) Par->SetValue(Trim(S));
    }
    R.CloseKey();
  }
}

void TDmHLVEDI::UstawKatalogImpFTP(const std::string& katalog) {
  std::string S = Trim(katalog);
  if (!S.empty() && S.back() == '\\') S.pop_back();
  KatalogImpFTP = Trim(S);
}

int TDmHLVEDI::IndeksWybranegoSterownika() const {
  // Konwerter is matched first against driver identifiers and only then against display names,
  // both without regard to case; a blank Konwerter selects none.
  const std::string K = AnsiUpperCase(Trim(Konwerter));
  if (K.empty()) return -1;
  for (size_t I = 0; I < FSterowniki.size(); ++I)
    if (AnsiUpperCase(FSterowniki[I]->Identyfikator()) == K) return static_cast<int>(I);
  for (size_t I = 0; I < FSterowniki.size(); ++I)
    if (AnsiUpperCase(Trim(FSterowniki[I]->Nazwa())) == K) return static_cast<int>(I);
  return -1;
}

void TDmHLVEDI::UstawWybranySterownik(int i) {
  // An index outside the list clears the choice.
  Konwerter = i >= 0 && i < GetIloscSterownikow() ? GetSterownik(i)->Identyfikator() : std::string();
}

void TDmHLVEDI::SprawdzSterowniki(bool pokazacListe) {
  // Having no drivers at all is an error in any case; having no chosen driver is an error only
  // when the list will not be shown to choose from.
  if (FSterowniki.empty()) throw EHLVWDError(2856);
  if (!pokazacListe && IndeksWybranegoSterownika() < 0) throw EHLVWDError(2855);
}

bool TDmHLVEDI::CzyPrzerywalny(int krok) const {
  // The driver's record holds a bit set of the steps it lets the user cancel; with no current
  // driver, nothing is cancellable.
  return FBiezacy && (FBiezacy->Biblioteka->Rekord().EdiPrzerywalne & krok) != 0;
}

void TDmHLVEDI::UstawBiezacySterownik() {
  // Throws when Konwerter names no loaded driver, so every driver step after this has FBiezacy
  // set.
  const int I = IndeksWybranegoSterownika();
  if (I < 0) throw EHLVWDError(2855);
  FBiezacy = GetSterownik(I);
}

// ================================================================ export

void TDmHLVEDI::Pisz(const std::string& linia) { PlikExp->WriteLine(linia, "\r\n"); }

// Exports a purchase/sale schedule-entry pair for the given products, in a fixed order. The driver
// is chosen and made current, the analysis lets it set the output name and decide whether to go
// on, the internal file is written, and only then does the driver convert it. A declined step ends
// the run through Abort. The two guard objects unlock the local files and forget the entry
// pointers on every exit.
void TDmHLVEDI::EksportujWpisHZC(TDmHLVHarmWpis* wpisZak, TDmHLVHarmWpis* wpisSp, TQelListOfIntegers* towary) {
  const std::string Operacja = "Eksport EDI wpisu HZC";
  Wykazy->ZablokujLokalnePliki(true, Operacja);
  struct TOdblokuj {
    TDmHLVWDWykazy* W;
    ~TOdblokuj() { W->OdblokujLokalnePliki(); }
  } Odblokuj{Wykazy};

  WybierzSterownikEDI(this);
  UstawBiezacySterownik();
  const std::string Katalog = KatalogEDI();
  // A missing EDI folder that cannot be made ends the export with a beep.
  if (!DirectoryExists(Katalog) && !CreateDir(Katalog)) {
    Beep();
    Abort();
  }
  PlikExp->Close();
  PlikExp->SetPath(Katalog + PathDelim + "EDI.exp");
  FDokument = nullptr;
  FWpisZak = wpisZak;
  FWpisSp = wpisSp;
  FTowary = towary;
  struct TZapomnij {
    TDmHLVEDI* M;
    ~TZapomnij() {
      M->FWpisZak = M->FWpisSp = nullptr;
      M->FTowary = nullptr;
    }
  } Zapomnij{this};

  if (!WykonajZPostepem(Wykazy, CzyPrzerywalny(HLV_EDI_PRZERYWALNA_ANALIZA), nullptr,
                        [this](TFmHLVProgress* O) { AnalizaPrzedEksportem(O); }))
    Abort();
  if (!Kontynuowac) Abort();
  // With PytacOPlik, the user may still change the name the driver proposed or cancel there.
  if (PytacOPlik && !SaveDlg->Execute()) Abort();
  {
    struct TZamknij {
      TMFile* F;
      ~TZamknij() { F->Close(); }
    } Zamknij{PlikExp};
    PlikExp->Open();
    // Pointer at 0 and end of file there: any earlier content of EDI.exp is cut off before
    // writing.
    PlikExp->SetPointer(0);
    PlikExp->SetEof();
    if (!WykonajZPostepem(Wykazy, true, nullptr, [this](TFmHLVProgress* O) { ZapiszPlikEksportu(O); })) Abort();
  }
  FWpisZak = FWpisSp = nullptr;
  if (!WykonajZPostepem(Wykazy, CzyPrzerywalny(HLV_EDI_PRZERYWALNA_KONWERSJA), nullptr,
                        [this](TFmHLVProgress* O) { KonwersjaEksportu(O); }))
    Abort();
  // A driver that fails quietly would leave the user believing the partner
  // file exists.
  if (!Kontynuowac) throw EHLVWDError(2306, "Sterownik nie wykonał konwersji pliku " + PlikExp->GetPath());
}

// Runs inside the progress window. The document id is -1 for an entry export or an unsaved
// document. The driver's answers land in SaveDlg's name and filter, in Kontynuowac and in
// PytacOPlik, which EksportujWpisHZC checks next.
void TDmHLVEDI::AnalizaPrzedEksportem(TFmHLVProgress* okno) {
  TKrok Krok(this, okno);
  UstawProgressTekst1(okno, "Analiza sytuacji przed eksportem EDI");
  std::string Plik, Filtr, Dodatek;
  bool Pytac = false, Ok = false;
  const int DokId = FDokument && !FDokument->CzyNowy() ? FDokument->GetId() : -1;
  EdiPrzedEksportem(FBiezacy->Biblioteka, this, Plik, Filtr, Dodatek, Pytac, Ok, DokId);
  SaveDlg->FileName = Plik;
  SaveDlg->Filter = Filtr;
  Kontynuowac = Ok;
  PytacOPlik = Pytac;
}

// The driver gets the internal file and the target name from SaveDlg, either chosen by the user or
// left as the driver set it, and reports success through Kontynuowac.
void TDmHLVEDI::KonwersjaEksportu(TFmHLVProgress* okno) {
  TKrok Krok(this, okno);
  UstawProgressTekst1(okno, "Konwersja dokumentu do docelowego formatu EDI");
  bool Ok = false;
  EdiEksportujDokument(FBiezacy->Biblioteka, this, PlikExp->GetPath(), SaveDlg->FileName, Ok);
  Kontynuowac = Ok;
}

void TDmHLVEDI::UstawDokument(TDmHLVDokument* dokument) {
  // Switches to document mode: with the entry fields cleared, ZapiszPlikEksportu writes this
  // document.
  FDokument = dokument;
  FWpisZak = FWpisSp = nullptr;
  FTowary = nullptr;
}

void TDmHLVEDI::ZapiszPlikEksportu(TFmHLVProgress* okno) {
  TKrok Krok(this, okno);
  // A pair with sale prices only still carries its empty purchase entry,
  // whose dates are only defaults; the file takes the sale entry's then.
  TDmHLVHarmWpis* Wpis = FWpisZak && (FWpisZak->GetLiczbaTowarow() > 0 || !FWpisSp) ? FWpisZak : FWpisSp;
  // Having neither an entry nor a document is an internal error that names this method.
  if (!Wpis) {
    if (!FDokument) throw EHLVWDError(2029, "TDmHLVEDI::ZapiszPlikEksportu");
    ZapiszPlikDokumentu(okno);
    return;
  }
  const uint8_t Typ = TypDokEDIWpisuHarmonogramu(Wpis);
  UstawProgressTekst1(okno, "Eksport wpisu do EDI");
  UstawProgressTekst2(okno, "Eksport danych nagłówkowych");
  Pisz("TypDok:" + TekstTypuDokEDI(Typ));
  Pisz("Data:" + DataNaTekst(Wpis->GetWaznyOd()));
  if (Typ == 33) Pisz("Data2:" + DataNaTekst(Wpis->GetWaznyDo()));
  ZapiszDaneKontrahenta(true, -1);
  UstawProgressTekst2(okno, "Eksport linii towarowych");
  // Progress is updated and cancel checked every 100 products; with no products, the loop and its
  // division never run.
  const int N = FTowary ? FTowary->GetCount() : 0;
  Pisz("IloscLinii:" + std::to_string(N));
  for (int I = 0; I < N; ++I) {
    if (I % 100 == 0) {
      SprawdzPrzerwanie(okno);
      UstawProgress(okno, I * 100 / N);
    }
    ZapiszLinieWpisu(FTowary->GetValues(I));
  }
  UstawProgress(okno, -1);
}

void TDmHLVEDI::ZapiszDaneKontrahenta(bool wystawca, int kontrId) {
  // Writes one party's header keys, each suffixed "Wystawcy" for the issuer or "Odbiorcy" for the
  // receiver; a negative id writes the own company's data.
  auto K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(Wykazy);
  if (kontrId < 0)
    K->WypelnijDanymiFirmy(-1);
  else
    K->Wczytaj(kontrId);
  const std::string Kto = wystawca ? "Wystawcy" : "Odbiorcy";
  const std::string Kod = K->PobierzKod(), Miasto = K->PobierzMiasto(), Ulica = K->PobierzUlice();
  // The address joins code, city and street: code K, city M and street U give "K M, U"; with no
  // code, "M, U"; with neither, only "U".
  std::string Adres = Kod;
  if (!Trim(Kod).empty()) Adres += " ";
  Adres += Miasto;
  if (!Trim(Kod).empty() || !Trim(Miasto).empty()) Adres += ", ";
  Adres += Ulica;
  // Header values go as they are, only line breaks would split the line.
  auto Linia = [this](const std::string& klucz, const std::string& w) {
    Pisz(klucz + ":" + TxTools(w).DelAnyChar("\r\n"));
  };
  Linia("Nazwa" + Kto, K->PobierzNazwe());
  Linia("Adres" + Kto, Adres);
  Linia("Kod" + Kto, Kod);
  Linia("Miasto" + Kto, Miasto);
  Linia("Ulica" + Kto, Ulica);
  Linia("NIP" + Kto, K->PobierzNIP());
  Linia("Bank" + Kto, K->PobierzBank());
  Linia("Konto" + Kto, K->PobierzKonto());
  Linia("Telefon" + Kto, K->PobierzTelefon());
  Linia("Nr" + Kto + "WSieciSklepow", std::to_string(K->PobierzNrSklepu()));
  Linia("Nr" + Kto + "ObcyWSieciSklepow", Trim(K->PobierzOpis(92)));
}

// Reads the product's texts under a lock on its buffer record, released before the database is
// queried. Codes start with the main code, and extra codes follow from KodDod in their stored
// order. The one equal to the ordering code from the logistic data moves to the very front: main
// "A" and extras "B" and "C" with ordering code "C" give "C", "A", "B".
TDmHLVEDI::TDaneTowaru TDmHLVEDI::PobierzDaneTowaru(int towId) {
  TDaneTowaru D;
  THLVBuforTowarow* B = Wykazy->BuforTowarow.Utworzony();
  std::string Kod;
  int IleKodow = 0;
  {
    THLVBlokadaBufora Blokada = B->ZablokujNaTowarze(towId);
    auto Tekst = [B](const char* n) {
      TMField* F = B->Pole(n);
      return F ? CzystyTekstEDI(F->GetAsString()) : std::string();
    };
    D.Nazwa = Tekst("Nazwa");
    Kod = Tekst("Kod");
    D.JM = B->UstawSieNaJM() ? CzystyTekstEDI(B->Jednostki()->FieldByName("JM")->GetAsString()) : "";
    D.Asortyment =
        B->UstawSieNaAsortymencie() ? CzystyTekstEDI(B->Asortymenty()->FieldByName("Asortyment")->GetAsString()) : "";
    D.Indeks1 = Tekst("Indeks1");
    D.Indeks2 = Tekst("Indeks2");
    IleKodow = B->Pole("IleKodowDod")->GetAsInteger();
    // Pack size is rounded to three places, and a negative one becomes 0.
    D.IleWZgrzewce = std::max<long double>(0, TxfTools(B->Pole("IleWZgrzewce")->GetAsExtended()).Round(3));
    D.Stawka = StawkaVatZPola(B->Pole("Stawka"));
  }
  if (!Kod.empty()) D.Kody.push_back(Kod);
  // Extra codes are queried only when the buffer counts some.
  if (IleKodow > 0) {
    THLVBazaDanych* Baza = Wykazy->BazaDanych;
    TKMQuery Q(nullptr);
    Baza->PowiazQuery(&Q);
    Q.GetSQL()->SetText("select Rezerwa1 from Towar where TowId = " + std::to_string(towId));
    Q.Open();
    std::string KodZam;
    if (!Q.Eof()) {
      unsigned char Skladowanie;
      long double NaPalecie;
      OdczytajDaneLogistyczne(Q.FieldByName("Rezerwa1"), Skladowanie, NaPalecie, KodZam, false);
    }
    KodZam = Trim(KodZam);
    Q.Close();
    Q.GetSQL()->SetText("select Kod from KodDod where TowId = " + std::to_string(towId) +
                        " order by TowId, Kolejnosc");
    Q.Open();
    for (; !Q.Eof(); Q.Next()) {
      const std::string K = CzystyTekstEDI(Q.FieldByName("Kod")->GetAsString());
      if (K.empty()) continue;
      if (!KodZam.empty() && RowneBezWielkosci(K, KodZam))
        D.Kody.insert(D.Kody.begin(), K);
      else
        D.Kody.push_back(K);
    }
  }
  return D;
}

// The purchase entry gives the purchase price and three other levels; the sale entry gives retail
// and the same three, overwriting the purchase entry's. A product priced in neither entry is
// skipped. Purchase prices are always net. Sale prices are gross when configuration parameter 0 is
// nonzero, converted with the product's rate. Pack size defaults to 1, and codes after the first
// go out as Kod1, Kod2 and so on.
void TDmHLVEDI::ZapiszLinieWpisu(int towId) {
  long double Zak = 0, Det = 0, Hurt = 0, Dod = 0, Noc = 0;
  const bool JestZak = FWpisZak && FWpisZak->PobierzCenyTowaru(towId, Zak, Hurt, Dod, Noc);
  const bool JestSp = FWpisSp && FWpisSp->PobierzCenyTowaru(towId, Det, Hurt, Dod, Noc);
  if (!JestZak && !JestSp) return;
  const bool Brutto = Wykazy->ParametrKonfiguracji(0, true)->GetAsInteger() != 0;
  const TDaneTowaru T = PobierzDaneTowaru(towId);
  std::string L = "Linia:Nazwa{" + T.Nazwa + "}";
  if (!T.Kody.empty()) L += "Kod{" + T.Kody[0] + "}";
  L += "Vat{" + StawkaNaTekstEDI(T.Stawka) + "}Jm{" + T.JM + "}Asortyment{" + T.Asortyment + "}Sww{" + T.Indeks1 +
       "}PKWiU{" + T.Indeks2 + "}";
  if (JestZak) L += "Cena{n" + KwotaNaTekst(2, Zak) + "}";
  if (JestSp) {
    auto Cena = [&](const char* n, long double c) {
      L += std::string(n) + "{" + (Brutto ? "b" + KwotaNaTekst(2, NettoNaBrutto(T.Stawka, c)) : "n" + KwotaNaTekst(2, c)) +
           "}";
    };
    Cena("CenaSp", Det);
    Cena("CenaHurt", Hurt);
    Cena("CenaDod", Dod);
    Cena("CenaNoc", Noc);
  }
  L += "IleWOpak{" + IloscNaTekstEDI(T.IleWZgrzewce > 0 ? T.IleWZgrzewce : 1) + "}";
  for (size_t I = 1; I < T.Kody.size(); ++I) L += "Kod" + std::to_string(I) + "{" + T.Kody[I] + "}";
  L += "TowId{" + std::to_string(towId) + "}";
  Pisz(L);
}


// ---------------------------------------------------------------- document mode

void TDmHLVEDI::ZapiszKursy(const std::string& przedrostek, int znaczenie, bool zKodem) {
  // Writes four keys per rate kind, under the given prefix; the currency code is left empty when
  // not wanted or when no currency is set.
  TDmHLVDokKursy* K = FDokument->GetKursy();
  const int WalId = K->GetWalId(znaczenie);
  Pisz(przedrostek + "Kod:" + (zKodem && WalId >= 0 ? KodWaluty(WalId) : std::string()));
  Pisz(przedrostek + "Kurs:" + KursNaTekstEDI(K->GetKurs(znaczenie)));
  Pisz(przedrostek + "DataKursu:" + DataNaTekst(K->GetData(znaczenie)));
  Pisz(przedrostek + "NrTabeli:" + CzystyTekstEDI(K->GetNrTabeli(znaczenie)));
}

// Writes the current document: headers, one "Linia:" per position, "Partia:" lines when batches
// are exported, one "Stawka:" per VAT rate and the total to pay. Batches go out only when
// CzyUpgrade117 holds on an active document, and then only when configuration parameter 375 is
// nonzero or for type 6 in purchase prices; their links are loaded first.
void TDmHLVEDI::ZapiszPlikDokumentu(TFmHLVProgress* okno) {
  TDmHLVDokument* D = FDokument;
  TDmHLVPozycjeDok* Poz = D->GetPozycje();
  const int TypDok = D->GetTypDok();
  const bool Partie =
      Wykazy->CzyUpgrade117() && D->GetAktywny() &&
      (Wykazy->ParametrKonfiguracji(375, true)->GetAsInteger() != 0 || (TypDok == 6 && D->GetWCenachZakupu()));
  if (Partie) Poz->WczytajPowiazaniaZPartiami();
  const uint8_t Typ = TypDokEDIDokumentu(D);
  auto Naglowek = [this](const std::string& klucz, const std::string& w) {
    Pisz(klucz + ":" + TxTools(w).DelAnyChar("\r\n"));
  };
  UstawProgressTekst1(okno, "Eksport dokumentu do EDI");
  UstawProgressTekst2(okno, "Eksport danych nagłówkowych");
  Naglowek("TypDok", TekstTypuDokEDI(Typ));
  Naglowek("NrDok", D->GetNrDok());
  Naglowek("Data", DataNaTekst(D->GetData()));
  if (TypDok == 49 || TypDok == 50) Naglowek("DataRealizacji", DataNaTekst(D->GetDataDod()));
  const std::string Dotyczy = Trim(D->GetTekst(28));
  if (!Dotyczy.empty()) Naglowek("DotyczyDok", Dotyczy);
  if (D->GetMagId() >= 0) {
    auto Mag = TDmHLVWDBase::Utworz<TDmHLVMagazyn>(Wykazy);
    Mag->Wczytaj(D->GetMagId());
    Naglowek("Magazyn", Trim(Mag->GetNazwa()));
  }
  // For type 34 with a previous document, that document's number and date follow.
  if (TypDok == 34 && D->GetPoprzedniDokId() >= 0) {
    auto Poprz = TDmHLVWDBase::Utworz<TDmHLVDokument>(Wykazy);
    Poprz->Wczytaj(D->GetPoprzedniDokId());
    Naglowek("OrygNrDok", Poprz->GetNrDok());
    Naglowek("OrygData", DataNaTekst(Poprz->GetData()));
  }
  Naglowek("SposobPlatn", TekstFormyPlatnosci(D->GetFormaPlat()));
  Naglowek("TerminPlatn", std::to_string(std::clamp<int>(D->GetTerminPlat(), -9999, 9999)));
  Naglowek("IndeksCentralny", Wykazy->ParametrKonfiguracji(44, true)->GetAsInteger() != 0 ? "SWW" : "NIE");
  const int Kontr = D->GetKontrId();
  // Types 63 and 61 with a second contractor set write both parties; for 61, parameter 275 decides
  // which one issues. Otherwise the own company issues, and the document's contractor, if any,
  // receives.
  if (TypDok == 63 && DrugiKontrId > 0) {
    ZapiszDaneKontrahenta(true, Kontr);
    ZapiszDaneKontrahenta(false, DrugiKontrId);
  } else if (TypDok == 61 && DrugiKontrId > 0) {
    const bool Generator = Wykazy->ParametrKonfiguracji(275, true)->GetAsInteger() != 0;
    ZapiszDaneKontrahenta(true, Generator ? Kontr : DrugiKontrId);
    ZapiszDaneKontrahenta(false, Generator ? DrugiKontrId : Kontr);
  } else {
    ZapiszDaneKontrahenta(true, -1);
    if (Kontr >= 0) ZapiszDaneKontrahenta(false, Kontr);
  }
  // The price level is written only for kind 26.
  if (Typ == 26) Naglowek("PoziomCen", NazwaPoziomuCen(D->GetPoziomCen()));
  const int VatSp = D->GetRodzajVatSprzedazy(), VatZak = D->GetRodzajVatZakupu();
  // For these types in sale VAT kinds 2 and 3, a currency block follows. It holds the document's
  // currency rate, or an EUR rate taken from Kwota10JakoKurs, or else the four keys left empty, so
  // the block's keys are present in every case.
  if ((TypDok == 33 || TypDok == 34 || TypDok == 35) && (VatSp == 2 || VatSp == 3)) {
    TDmHLVDokKursy* K = D->GetKursy();
    if (K->GetWalId(0) >= 0) {
      ZapiszKursy("Waluta", 0, true);
    } else if (D->GetKwota10JakoKurs() != 0) {
      Naglowek("WalutaKod", "EUR");
      Naglowek("WalutaKurs", KursNaTekstEDI(D->GetKwota10JakoKurs()));
      Naglowek("WalutaDataKursu", DataNaTekst(D->GetDataPom()));
      Naglowek("WalutaNrTabeli", "");
    } else {
      for (const char* K2 : {"WalutaKod", "WalutaKurs", "WalutaDataKursu", "WalutaNrTabeli"}) Naglowek(K2, "");
    }
  }
  long double Podstawa = 0, Zagr = 0, Kraj = 0;
  if ((TypDok == 2 || TypDok == 4 || TypDok == 26 || TypDok == 31 || TypDok == 32) &&
      (VatZak == 3 || VatZak == 4 || VatZak == 5)) {
    TDmHLVDokKursy* K = D->GetKursy();
    if (!((TypDok == 31 || TypDok == 32) && D->GetOpcja2() == 3) && K->GetWalId(0) >= 0) ZapiszKursy("Waluta", 0, true);
    // Costs are spread over the lines by net value. The base is the positions' net sum, rounded to
    // 2 places at each step, and ZapiszLinieDokumentu gives each line its share. A cost with no
    // currency is marked PLN.
    if (VatZak == 5) {
      for (int I = 0; I < Poz->GetIloscPozycji(); ++I) {
        Poz->PrzejdzDoPozycji(I);
        long double N, V;
        Poz->ObliczNettoIPodatek(N, V, 0);
        Podstawa = TxfTools(Podstawa + N).Round(2);
      }
      Zagr = D->GetKwota1();
      Kraj = D->GetKwota2();
      Naglowek("KosztyZagr", KwotaNaTekst(2, Zagr));
      if (K->GetWalId(1) < 0)
        Naglowek("KosztyZagrKod", "PLN");
      else
        ZapiszKursy("KosztyZagr", 1, true);
      Naglowek("KosztyKraj", KwotaNaTekst(2, Kraj));
      if (K->GetWalId(2) < 0)
        Naglowek("KosztyKrajKod", "PLN");
      else
        ZapiszKursy("KosztyKraj", 2, true);
    }
  }
  UstawProgressTekst2(okno, "Eksport linii towarowych");
  const int N = Poz->GetIloscPozycji();
  Naglowek("IloscLinii", std::to_string(N));
  // Collects net and VAT by rate across all lines, for the "Stawka:" lines and DoZaplaty.
  auto Rozbicie = TDmHLVWDBase::Utworz<TDmHLVRozbicieDok>(Wykazy);
  Rozbicie->Wyczysc();
  for (int I = 0; I < N; ++I) {
    if (I % 100 == 0) {
      SprawdzPrzerwanie(okno);
      // With batches, the line pass fills the first half of the progress bar and the batch pass
      // the second.
      UstawProgress(okno, I * (Partie ? 50 : 100) / N);
    }
    Poz->PrzejdzDoPozycji(I);
    long double Netto, Vat;
    short Stawka;
    ZapiszLinieDokumentu(Netto, Vat, Stawka, Poz, Typ, Zagr, Kraj, Podstawa, Partie ? I : -1);
    Rozbicie->DodajKwoty(Stawka, true, Netto, Vat, 0, 0);
  }
  if (Partie) {
    for (int I = 0; I < N; ++I) {
      if (I % 100 == 0) {
        SprawdzPrzerwanie(okno);
        UstawProgress(okno, 50 + 50 * I / N);
      }
      Poz->PrzejdzDoPozycji(I);
      THLVRozbiciaPozycji* Udzialy = Poz->PobierzRozbiciaPrtMag(false);
      if (!Udzialy) continue;
      // Position types 4 and 7 carry their batch quantities negated.
      const bool Ujemne = Poz->GetTypPoz() == 4 || Poz->GetTypPoz() == 7;
      for (int J = 0; J < static_cast<int>(Udzialy->size()); ++J) {
        THLVRozPrtMagJednejPoz* U = PobierzRozbiciePozycji(*Udzialy, J);
        // A share with no batch record still gets a "Partia:" line, holding only indexes and
        // quantity.
        ZapiszPartie(I, J, Ujemne ? -U->IloscPrt : U->IloscPrt, U->PMId < 0 ? nullptr : U->PobierzPrtMag());
      }
    }
  }
  UstawProgress(okno, -1);
  UstawProgressTekst2(okno, "Eksport rozbicia na stawki VAT");
  for (int I = 0; I < Rozbicie->GetIloscStawek(); ++I) ZapiszStawke(Rozbicie.get(), I);
  long double Netto, Vat, NettoDet, VatDet;
  Rozbicie->Sumuj(Netto, Vat, NettoDet, VatDet, true);
  Naglowek("DoZaplaty", KwotaNaTekst(2, Netto + Vat));
}

// Writes one "Linia:" for the current position and returns its net, VAT and rate for the rate
// summary. The extra-data callback may move the position cursor, so the position is saved and
// restored around it. Kind 26 computes amounts in mode 3 and counts only the plus quantity; other
// kinds use plus minus minus. Kind 34 writes net prices; others follow the document's and the
// retail price basis.
void TDmHLVEDI::ZapiszLinieDokumentu(long double& netto, long double& vat, short& stawka, TDmHLVPozycjeDok* poz,
                                     uint8_t typ, long double kosztyZagr, long double kosztyKraj,
                                     long double podstawa, int indeks) {
  std::string Dodatek;
  int NrWyd = 0;
  if (OnDaneDodatkoweLinii) {
    const int Biezaca = poz->GetNumerBiezacejPozycji();
    OnDaneDodatkoweLinii(poz, Dodatek, NrWyd);
    if (NrWyd < 0) NrWyd = 0;
    Dodatek = Trim(Dodatek);
    poz->PrzejdzDoPozycji(Biezaca);
  }
  const int TowId = poz->GetTowId();
  const TDaneTowaru T = PobierzDaneTowaru(TowId);
  stawka = poz->GetStawka();
  poz->ObliczNettoIPodatek(netto, vat, typ == 26 ? 3 : 0);
  const long double Ilosc = typ == 26 ? poz->GetIloscPlus() : poz->GetIloscPlus() - poz->GetIloscMinus();
  const bool Brutto = typ != 34 && poz->CzyCenyDokumentuBrutto();
  const long double Cena = poz->GetCenaPoRab();
  auto NaTekst = [this](bool brutto, long double v) { return (brutto ? "b" : "n") + KwotaNaTekst(2, v); };
  // Pack size is the position's own, else the product card's, else 1.
  long double Opak = poz->GetIleWZgrzewce();
  if (Opak <= 0) Opak = T.IleWZgrzewce;
  if (Opak <= 0) Opak = 1;
  const bool BruttoSp = typ != 34 && poz->CzyCenyDetBrutto();
  std::string L = "Linia:Nazwa{" + T.Nazwa + "}";
  if (!T.Kody.empty()) L += "Kod{" + T.Kody[0] + "}";
  L += "Vat{" + StawkaNaTekstEDI(stawka) + "}Jm{" + T.JM + "}Asortyment{" + T.Asortyment + "}Sww{" + T.Indeks1 +
       "}PKWiU{" + T.Indeks2 + "}";
  L += "Ilosc{" + IloscNaTekstEDI(Ilosc) + "}";
  L += "Cena{" + NaTekst(Brutto, Brutto ? NettoNaBrutto(stawka, Cena) : Cena) + "}";
  L += "Wartosc{" + NaTekst(Brutto, Brutto ? netto + vat : netto) + "}";
  L += "IleWOpak{" + IloscNaTekstEDI(Opak) + "}";
  const long double Det = poz->GetCenaDet();
  L += "CenaSp{" + NaTekst(BruttoSp, BruttoSp ? NettoNaBrutto(stawka, Det) : Det) + "}";
  // StanPocz carries the minus quantity for kind 3, the plus quantity for kinds 5 and 6, and the
  // product's opening stock for kind 26 (0 when it cannot be had).
  if (typ == 3) {
    L += "StanPocz{" + IloscNaTekstEDI(poz->GetIloscMinus()) + "}";
  } else if (typ == 5 || typ == 6) {
    L += "StanPocz{" + IloscNaTekstEDI(poz->GetIloscPlus()) + "}";
  } else if (typ == 26) {
    long double Stan = 0;
    if (!poz->PobierzStanPoczatkowy(TowId, Stan, -1)) Stan = 0;
    L += "StanPocz{" + IloscNaTekstEDI(Stan) + "}";
  }
  // Each line's share is cost × line net / base, rounded: costs of 100 with a net of 250 out of a
  // base of 1000 give 25.00. A zero base writes no cost items.
  if (podstawa != 0) {
    L += "KosztyZagr{" + KwotaNaTekst(2, TxfTools(kosztyZagr * netto / podstawa).Round(2)) + "}";
    L += "KosztyKraj{" + KwotaNaTekst(2, TxfTools(kosztyKraj * netto / podstawa).Round(2)) + "}";
  }
  for (size_t I = 1; I < T.Kody.size(); ++I) L += "Kod" + std::to_string(I) + "{" + T.Kody[I] + "}";
  if (NrWyd > 0) L += "NrWyd{" + std::to_string(NrWyd) + "}";
  // Braces would cut the item, a line break the line.
  if (!Dodatek.empty()) L += "Dodatek{" + CzystyTekstEDI(Dodatek) + "}";
  // Given only when batches are exported, so each "Partia:" line can name the line it belongs to.
  if (indeks >= 0) L += "IdxLinii{" + std::to_string(indeks) + "}";
  L += "TowId{" + std::to_string(TowId) + "}";
  Pisz(L);
}

// Writes one batch share: line and share index and quantity, then, when the batch is known, its
// net purchase price with five places and its non-empty texts and dates. Delivery data comes from
// batch details 1101..1104 when 1101 is present and parses as a compressed date-time; otherwise
// the batch's own delivery fields are used. Empty texts are left out entirely.
void TDmHLVEDI::ZapiszPartie(int linia, int udzial, long double ilosc, THLVPrtMag* partia) {
  std::string L = "Partia:IdxLinii{" + std::to_string(linia) + "}IdxPartii{" + std::to_string(udzial) + "}Ilosc{" +
                  IloscNaTekstEDI(ilosc) + "}";
  if (partia) {
    auto Tekst = [&L](const char* nazwa, const std::string& w) {
      const std::string C = CzystyTekstEDI(w);
      if (!C.empty()) L += std::string(nazwa) + "{" + C + "}";
    };
    L += "CenaZak{n" + KwotaNaTekst(5, partia->CenaZak) + "}";
    Tekst("NrPartii", partia->NrPartii);
    // A date below 0.1 counts as unset and is left out.
    if (partia->DataWazn >= 0.1) L += "DataWazn{" + DataNaTekst(partia->DataWazn) + "}";
    for (int I = 1; I <= 4; ++I)
      Tekst(("Opis" + std::to_string(I)).c_str(), partia->PobierzSzczegol(static_cast<int16_t>(100 + I)));
    std::string Data, NrDostawy, NrPozycji, Dostarczono;
    const std::string Dostawa = Trim(partia->PobierzSzczegol(1101));
    if (!Dostawa.empty()) {
      try {
        Data = DataNaTekst(TdtTools().FromString(Dostawa, fmtDateTimeCompressed).Date());
      } catch (const std::exception&) {
        Data.clear();
      }
      NrDostawy = Trim(partia->PobierzSzczegol(1102));
      NrPozycji = Trim(partia->PobierzSzczegol(1103));
      Dostarczono = Trim(partia->PobierzSzczegol(1104));
    }
    if (Data.empty()) {
      Data = partia->Data >= 0.1 ? DataNaTekst(partia->Data) : "";
      NrDostawy = Trim(partia->NrDostawy);
      NrPozycji = partia->NrPozycji >= 0 ? std::to_string(partia->NrPozycji) : "";
      Dostarczono = partia->Dostarczono > 0 ? IloscNaTekstEDI(partia->Dostarczono) : "";
    }
    Tekst("Data", Data);
    Tekst("NrDostawy", NrDostawy);
    Tekst("NrPozycji", NrPozycji);
    Tekst("Dostarczono", Dostarczono);
  }
  Pisz(L);
}

// One summary line per rate row of the split: rate, net sum and VAT sum.
void TDmHLVEDI::ZapiszStawke(TDmHLVRozbicieDok* rozbicie, int wiersz) {
  Pisz("Stawka:Vat{" + StawkaNaTekstEDI(rozbicie->GetStawka(wiersz)) + "}SumaNet{" +
       KwotaNaTekst(2, rozbicie->GetNetto(wiersz)) + "}SumaVat{" + KwotaNaTekst(2, rozbicie->GetPodatek(wiersz)) + "}");
}

// ================================================================ reading

void TDmHLVEDI::UtworzListePlikow(TFmHLVProgress* okno) {
  // The driver writes the list of importable files at PlikListy's path; the progress window may be
  // absent here.
  TKrok Krok(this, okno);
  if (okno) UstawProgressTekst1(okno, "Tworzenie listy wyboru plików EDI do importu");
  EdiUtworzListeWyboruImportu(FBiezacy->Biblioteka, this, PlikListy->GetPath());
}

// Reads the driver's list. "WskazPlik" means the user picks a file with the given filter,
// "Katalog" sets the dialog's folder, and each "Dokument" line becomes a DSLista record from its
// items, matched by name suffix. A record without a path or name, or whose path lies outside the
// exchange folders, is removed again. The list is then sorted by name.
void TDmHLVEDI::WczytajListePlikow() {
  WskazPlik = false;
  std::string Linia;
  while (CzytajLinie(PlikListy, Linia)) {
    Linia = Trim(Linia);
    const size_t Dw = Linia.find(':');
    if (Dw == std::string::npos) continue;
    const std::string Klucz = Trim(Linia.substr(0, Dw)), Wartosc = Trim(Linia.substr(Dw + 1));
    if (RowneBezWielkosci(Klucz, "WskazPlik")) {
      WskazPlik = true;
      OpenDlg->Filter = Wartosc;
    } else if (RowneBezWielkosci(Klucz, "Katalog")) {
      OpenDlg->InitialDir = Wartosc;
    } else if (RowneBezWielkosci(Klucz, "Dokument")) {
      DSLista->Append();
      P(DSLista, "Wybrany")->SetAsInteger(0);
      static const std::pair<const char*, const char*> Nazwy[] = {
          {"Data", "Data"},       {"Magazyn", "Magazyn"},   {"NrDok", "NrDok"},
          {"Nip", "NIPWystawcy"}, {"NazwaZb", "NazwaZb"},   {"Sciezka", "Sciezka"},
          {"TypDok", "TypDok"},   {"Wystawca", "NazwaWystawcy"}, {"NrSklepu", "NrSklepu"}};
      for (const TPozycja& Poz : Pozycje(Wartosc))
        for (auto [Nazwa, Pole] : Nazwy) {
          if (!KonczySieNa(Poz.Przed, Nazwa)) continue;
          // The date item is parsed; an unreadable date leaves the field empty.
          if (std::string(Pole) == "Data") {
            TDateTime D;
            if (DataZTekstu(D, Poz.Wartosc)) P(DSLista, "Data")->SetAsDateTime(D);
          } else {
            P(DSLista, Pole)->SetAsString(Poz.Wartosc);
          }
          break;
        }
      if (Trim(P(DSLista, "Sciezka")->GetAsString()).empty() || Trim(P(DSLista, "NazwaZb")->GetAsString()).empty() ||
          !CzyPlikWymiany(Trim(P(DSLista, "Sciezka")->GetAsString())))
        DSLista->Delete();
    }
  }
  if (DSLista->GetCount() > 1) DSLista->QuickSort();
}

void TDmHLVEDI::WczytajNaglowek(const std::string& klucz, const std::string& wartosc) {
  // The key is first validated as a parameter name, which may throw for a key it cannot hold. The
  // first value of a key stays in CfgParametry, while the member fields below take each later one,
  // so with a repeated key the two end up differing.
  const std::string K = TMCfgParam::ValidateName(klucz);
  if (!CfgParametry->FindParam(K)) {
    TMCfgParam* Par = CfgParametry->Params()->Add();
    Par->SetName(K);
    Par->SetValue(wartosc);
  }
  struct TPoleNaglowka {
    const char* Klucz;
    std::string TDmHLVEDI::*Pole;
  };
  static const TPoleNaglowka Teksty[] = {
      {"Data", &TDmHLVEDI::Data},           {"DataRealizacji", &TDmHLVEDI::DataRealizacji},
      {"NrDok", &TDmHLVEDI::NrDok},         {"DotyczyDok", &TDmHLVEDI::DotyczyDok},
      {"TypDok", &TDmHLVEDI::TypDok},       {"PoziomCen", &TDmHLVEDI::PoziomCen},
      {"NIPWystawcy", &TDmHLVEDI::NIPWystawcy}, {"NazwaWystawcy", &TDmHLVEDI::NazwaWystawcy},
      {"NazwaOdbiorcy", &TDmHLVEDI::NazwaOdbiorcy}, {"Magazyn", &TDmHLVEDI::Magazyn}};
  for (const TPoleNaglowka& T : Teksty)
    if (RowneBezWielkosci(K, T.Klucz)) {
      this->*T.Pole = wartosc;
      return;
    }
  if (RowneBezWielkosci(K, "NrWystawcyWSieciSklepow")) {
    int N;
    // A value that is not a whole number stores -1.
    NrWystawcyWSieciSklepow = CalkowitaZTekstu(wartosc, N) ? N : -1;
  } else if (RowneBezWielkosci(K, "IndeksCentralny")) {
    // The central index is used only when the file says SWW and local configuration parameter 44
    // agrees, the same condition the export writes SWW under.
    IndeksCentralny = RowneBezWielkosci(Trim(wartosc), "SWW") &&
                      Wykazy->ParametrKonfiguracji(44, true)->GetAsInteger() != 0;
  }
}

// Finds the first "name{" in the text and returns its trimmed contents up to the next closing
// brace. With no such item, or no closing brace, it gives false and an empty value.
bool TDmHLVEDI::WartoscPola(std::string& wartosc, const std::string& nazwa, const std::string& tekst) {
  wartosc.clear();
  const int A = TxTools(tekst).FindStr(nazwa + "{", true, 0);
  if (A < 0) return false;
  const size_t Od = static_cast<size_t>(A) + nazwa.size() + 1;
  const size_t Z = tekst.find('}', Od);
  if (Z == std::string::npos) return false;
  wartosc = Trim(tekst.substr(Od, Z - Od));
  return true;
}

// A batch line needs a non-negative line index, a non-negative batch index and a quantity; without
// them nothing is appended. Other items are optional and set only when readable. NrPozycji "0" or
// blank is skipped, and a non-number stores -1.
bool TDmHLVEDI::WczytajPartie(const std::string& tekst) {
  std::string S;
  int Poz, Prt;
  long double Ilosc;
  if (!WartoscPola(S, "IdxLinii", tekst) || !CalkowitaZTekstu(S, Poz) || Poz < 0) return false;
  if (!WartoscPola(S, "IdxPartii", tekst) || !CalkowitaZTekstu(S, Prt) || Prt < 0) return false;
  if (!WartoscPola(S, "Ilosc", tekst) || !IloscZTekstu(Ilosc, S, true)) return false;
  DSPartie->Append();
  P(DSPartie, "IdxPoz")->SetAsInteger(Poz);
  P(DSPartie, "IdxPrt")->SetAsInteger(Prt);
  UstawIloscWPolu(P(DSPartie, "Ilosc"), Ilosc);
  long double Cena;
  bool Brutto;
  if (WartoscPola(S, "CenaZak", tekst) && CenaZTekstu(Cena, Brutto, S, 5)) {
    UstawKwoteWPolu(P(DSPartie, "CenaZak"), Cena);
    P(DSPartie, "CenaZakBrutto")->SetAsInteger(Brutto ? 1 : 0);
  }
  for (const char* N : {"NrPartii", "Opis1", "Opis2", "Opis3", "Opis4", "NrDostawy"})
    if (WartoscPola(S, N, tekst) && !S.empty()) P(DSPartie, N)->SetAsString(S);
  for (const char* N : {"DataWazn", "Data"}) {
    TDateTime D;
    if (WartoscPola(S, N, tekst) && DataZTekstu(D, S)) P(DSPartie, N)->SetAsDateTime(D);
  }
  if (WartoscPola(S, "NrPozycji", tekst) && !S.empty() && S != "0") {
    int N;
    P(DSPartie, "NrPozycji")->SetAsInteger(CalkowitaZTekstu(S, N) ? N : -1);
  }
  if (WartoscPola(S, "Dostarczono", tekst) && IloscZTekstu(Ilosc, S, true))
    UstawIloscWPolu(P(DSPartie, "Dostarczono"), Ilosc);
  return true;
}

// Decodes the current DSLinie record's raw text into its fields, matching items by name suffix.
// Codes, including Kod1, Kod2 and so on, pass through the weighed-code list, which may rewrite
// them, and are stored joined with ";". Unreadable values leave their field empty.
void TDmHLVEDI::DekodujLinie(TDmHLVListaKodowWazonych* kody) {
  std::vector<std::string> Kody;
  auto Cena = [this](const std::string& w, const char* pole, const char* flaga, bool* plik, bool* ustalona) {
    long double C;
    bool B;
    if (!CenaZTekstu(C, B, w, 2)) return;
    UstawKwoteWPolu(P(DSLinie, pole), C);
    P(DSLinie, flaga)->SetAsInteger(B ? 1 : 0);
    // The first nonzero price of a kind fixes the file-wide gross flag for that kind; later lines
    // do not change it.
    if (plik && !*ustalona && C != 0) {
      *plik = B;
      *ustalona = true;
    }
  };
  for (const TPozycja& Poz : Pozycje(P(DSLinie, "Linia")->GetAsString())) {
    const std::string& N = Poz.Przed;
    const std::string& W = Poz.Wartosc;
    if (KonczySieNa(N, "Nazwa")) {
      P(DSLinie, "Nazwa")->SetAsString(W);
      continue;
    }
    // "Kod" with up to three characters before the brace, all digits.
    bool JestKod = false, DobryKod = false;
    // For "Kod12", the last three characters are tried, then one further in, then "Kod" is found
    // two characters from the end and "12" is all digits. "KodX" or "Kodeks" is a code name with a
    // bad tail and is skipped, never reaching the checks below.
    for (size_t Reszta = 0; Reszta <= 3 && N.size() >= Reszta + 3; ++Reszta)
      if (RowneBezWielkosci(N.substr(N.size() - Reszta - 3, 3), "Kod")) {
        JestKod = true;
        DobryKod = N.find_first_not_of("0123456789", N.size() - Reszta) == std::string::npos;
        break;
      }
    if (JestKod) {
      if (!DobryKod) continue;
      std::string K = W;
      if (kody) {
        long double Wartosc;
        bool CzyWartosc;
        try {
          kody->RozpoznajKod(K, Wartosc, CzyWartosc, false, true);
        } catch (const EHLVWDError&) {
          // A code the weighed-code list rejects is dropped without failing the line.
          continue;
        }
      }
      K = Trim(K);
      if (!K.empty()) Kody.push_back(K);
      continue;
    }
    short St;
    long double Il;
    int Calk;
    if (KonczySieNa(N, "Vat")) {
      if (StawkaZTekstu(St, W)) P(DSLinie, "Stawka")->SetAsInteger(St);
    } else if (KonczySieNa(N, "Jm")) {
      P(DSLinie, "JM")->SetAsString(W);
    } else if (KonczySieNa(N, "NrWyd")) {
      // Values below 1, or not whole, become 0.
      if (!CalkowitaZTekstu(W, Calk) || Calk < 1) Calk = 0;
      P(DSLinie, "NrWyd")->SetAsInteger(Calk);
    } else if (KonczySieNa(N, "Dodatek")) {
      P(DSLinie, "Dodatek")->SetAsString(W);
    } else if (KonczySieNa(N, "Asortyment")) {
      P(DSLinie, "Asortyment")->SetAsString(W);
    } else if (KonczySieNa(N, "Sww")) {
      P(DSLinie, "Indeks1")->SetAsString(W);
    } else if (KonczySieNa(N, "PKWiU")) {
      P(DSLinie, "Indeks2")->SetAsString(W);
    } else if (KonczySieNa(N, "Ilosc")) {
      if (IloscZTekstu(Il, W, true)) UstawIloscWPolu(P(DSLinie, "Ilosc"), Il);
    } else if (KonczySieNa(N, "IleWOpak")) {
      // A pack size of 1, or of zero or less, is not stored, leaving the field empty.
      if (IloscZTekstu(Il, W, false) && Il > 0 && PorownajLiczby(3, Il, 1) != 0)
        UstawIloscWPolu(P(DSLinie, "IleWZgrzewce"), Il);
    } else if (KonczySieNa(N, "CenaSp")) {
      Cena(W, "CenaSp", "CenaSpBrutto", &CenySpBrutto, &FCenaSpUstalona);
    } else if (KonczySieNa(N, "CenaHurt")) {
      Cena(W, "CenaHurt", "CenaHurtBrutto", nullptr, nullptr);
    } else if (KonczySieNa(N, "CenaDod")) {
      Cena(W, "CenaDod", "CenaDodBrutto", nullptr, nullptr);
    } else if (KonczySieNa(N, "CenaNoc")) {
      Cena(W, "CenaNoc", "CenaNocBrutto", nullptr, nullptr);
    } else if (KonczySieNa(N, "Cena")) {
      Cena(W, "Cena", "CenaBrutto", &CenyZakBrutto, &FCenaZakUstalona);
    } else if (KonczySieNa(N, "Wartosc")) {
      Cena(W, "Wartosc", "WartoscBrutto", &WartosciBrutto, &FWartoscUstalona);
    } else if (KonczySieNa(N, "StanPocz")) {
      if (IloscZTekstu(Il, W, false)) UstawIloscWPolu(P(DSLinie, "StanPocz"), Il);
    } else if (KonczySieNa(N, "IdxLinii")) {
      if (CalkowitaZTekstu(W, Calk) && Calk >= 0) P(DSLinie, "IdxLinii")->SetAsInteger(Calk);
    }
  }
  std::string Razem;
  for (const std::string& K : Kody) Razem += (Razem.empty() ? "" : ";") + K;
  if (!Razem.empty()) P(DSLinie, "Kody")->SetAsString(Razem);
}

// Runs inside the progress window. The driver first converts the chosen file into PlikImp's path;
// a file picked from the list goes through the checked open and stays held until the driver is
// done. The result is then read line by line into headers, DSLinie and DSPartie, the lines are
// decoded, and the batches sorted.
void TDmHLVEDI::WczytajPlikImportu(TFmHLVProgress* okno) {
  TKrok Krok(this, okno);
  UstawProgressTekst1(okno, "Import dokumentu EDI");
  UstawProgressTekst2(okno, "Konwersja do wewnętrznego formatu");
  UstawProgressTekst3(okno, "");
  UstawProgress(okno, -1);
  {
    TCheckedFile Zrodlo;
    const std::string Sciezka = PlikZListy ? OtworzPlikWymiany(Zrodlo, OpenDlg->FileName) : OpenDlg->FileName;
    EdiImportujDokument(FBiezacy->Biblioteka, this, PlikImp->GetPath(), Sciezka);
  }
  SprawdzPrzerwanie(okno);

  UstawProgressTekst2(okno, "Wczytanie pliku do pamięci");
  // Every header value from an earlier import is cleared, so a key missing from this file reads as
  // empty.
  CfgParametry->Params()->Clear();
  Data = DataRealizacji = NrDok = DotyczyDok = TypDok = PoziomCen = NIPWystawcy = NazwaWystawcy = NazwaOdbiorcy =
      Magazyn = "";
  NrWystawcyWSieciSklepow = -1;
  PlikImp->Close();
  PlikImp->Open();
  DSLinie->Close();
  DSLinie->Open();
  DSPartie->Close();
  DSPartie->Open();
  {
    auto Sprzatanie = ScopeExit([&] { PlikImp->Close(); });
    const uint64_t Rozmiar = PlikImp->GetSize();
    std::string Linia;
    for (int Nr = 0; CzytajLinie(PlikImp, Linia); ++Nr) {
      if (Nr % 20 == 0) {
        SprawdzPrzerwanie(okno);
        // Progress goes by bytes read; the +1 keeps an empty file from dividing by zero.
        UstawProgress(okno, static_cast<int>(PlikImp->GetPointer() * 100 / (Rozmiar + 1)));
      }
      Linia = Trim(Linia);
      const size_t Dw = Linia.find(':');
      if (Dw == std::string::npos) continue;
      const std::string Klucz = Trim(Linia.substr(0, Dw)), Reszta = Trim(Linia.substr(Dw + 1));
      if (RowneBezWielkosci(Klucz, "Linia")) {
        DSLinie->Append();
        // LP numbers the lines from 1 in file order.
        P(DSLinie, "LP")->SetAsInteger(DSLinie->GetCount());
        P(DSLinie, "Linia")->SetAsString(Reszta);
      } else if (RowneBezWielkosci(Klucz, "Partia")) {
        WczytajPartie(Reszta);
      } else {
        // The file is the driver's output: a key the header cannot hold is
        // its fault, told with the line where it stands.
        try {
          WczytajNaglowek(Klucz, Reszta);
        } catch (const EMCtrlsError& E) {
          throw EHLVWDError(2308,
                            "Plik " + PlikImp->GetPath() + ", linia " + std::to_string(Nr + 1) +
                                ": niedozwolony klucz nagłówka \"" + Klucz + "\"",
                            &E);
        }
      }
    }
  }

  // Price bases start as net for purchase prices and values and gross for sale prices;
  // DekodujLinie replaces each with the basis of the first nonzero price of its kind.
  CenyZakBrutto = WartosciBrutto = false;
  CenySpBrutto = true;
  FCenaZakUstalona = FWartoscUstalona = FCenaSpUstalona = false;
  UstawProgressTekst2(okno, "Dekodowanie linii wczytanego dokumentu");
  UstawProgressTekst3(okno, "");
  UstawProgress(okno, 0);
  auto Kody = TDmHLVWDBase::Utworz<TDmHLVListaKodowWazonych>(false, Wykazy);
  Kody->Odswiez();
  const int N = DSLinie->GetCount();
  for (int I = 0; I < N; ++I) {
    DSLinie->SetPosition(I);
    if (I % 20 == 0) {
      SprawdzPrzerwanie(okno);
      UstawProgress(okno, I * 100 / N);
    }
    DekodujLinie(Kody.get());
  }
  // A file with only prices, or only values, takes that basis for both, so derived prices and
  // values show in the same basis.
  if (!FCenaZakUstalona && FWartoscUstalona) CenyZakBrutto = WartosciBrutto;
  if (!FWartoscUstalona && FCenaZakUstalona) WartosciBrutto = CenyZakBrutto;

  UstawProgressTekst3(okno, "Sortowanie partii...");
  UstawProgress(okno, -1);
  // Sorted by line, then batch index.
  if (DSPartie->GetCount() > 1) DSPartie->QuickSort();
}

// ================================================================ matching

void TDmHLVEDI::WyszukajTowaryDlaLinii(TFmHLVProgress* okno) {
  TKrok Krok(this, okno);
  UstawProgressTekst1(okno, "Wyszukiwanie towarów dla linii importu");
  UstawProgressTekst2(okno, "Odczyt zmian towarów do bufora");
  UstawProgressTekst3(okno, "");
  UstawProgress(okno, -1);
  SprawdzPrzerwanie(okno);
  Wykazy->OdswiezBuforTowarow(false);
  QIndeks1->Close();
  struct TZamknij {
    TKMQuery* Q;
    ~TZamknij() { Q->Close(); }
  } Zamknij{QIndeks1};

  UstawProgressTekst2(okno, "Odczyt indeksów centralnych");
  UstawProgressTekst3(okno, "- odczyt z bazy");
  SprawdzPrzerwanie(okno);
  Wykazy->BazaDanych->PowiazQuery(QIndeks1);
  QIndeks1->GetSQL()->SetText("select TowId, Aktywny, Indeks1, Nazwa from Towar where Indeks1 <> '' order by TowId");
  QIndeks1->SetOpenEmpty(!IndeksCentralny);
  QIndeks1->Open();
  QIndeks1->FetchAll();
  UstawProgressTekst3(okno, "- sortowanie");
  SprawdzPrzerwanie(okno);
  if (QIndeks1->GetCount() > 1) QIndeks1->QuickSort();

  UstawProgressTekst2(okno, IndeksCentralny ? "Wyszukiwanie na podstawie indeksu centralnego"
                                            : "Wyszukiwanie na podstawie kodu kreskowego");
  UstawProgressTekst3(okno, "");
  UstawProgress(okno, 0);
  SprawdzPrzerwanie(okno);
  auto Kody = TDmHLVWDBase::Utworz<TDmHLVListaKodowWazonych>(false, Wykazy);
  Kody->Odswiez();
  const int N = DSLinie->GetCount();
  for (int I = 0; I < N; ++I) {
    DSLinie->SetPosition(I);
    if (I % 10 == 0) {
      UstawProgress(okno, I * 100 / N);
      SprawdzPrzerwanie(okno);
    }
    // Lines that already have a product are left as they are.
    if (!P(DSLinie, "TowId")->GetIsNull()) continue;
    int Centralny = -1;
    if (IndeksCentralny) {
      SzukanyIndeks1 = Trim(P(DSLinie, "Indeks1")->GetAsString());
      // Searched only with a non-empty index and a loaded list; QuickFind gives 0 on a match.
      if (!SzukanyIndeks1.empty() && QIndeks1->GetCount() > 0 && QIndeks1->QuickFind() == 0)
        Centralny = P(QIndeks1, "TowId")->GetAsInteger();
    }
    std::string Kod;
    const std::vector<std::string> Lista = KodyLiniiEDI(P(DSLinie, "Kody")->GetAsString());
    long double M = 1;
    int Wybrany = -1;
    for (const std::string& K : Lista) {
      int TowId;
      bool Aktywny, MaIndeks1 = false;
      std::string Opis;
      long double Ile = 1;
      if (Kody->ZnajdzTowarWgKodu(Trim(K), TowId, Aktywny, Opis, nullptr, nullptr, &MaIndeks1, &Ile) != 0) {
        const bool Przyjety =
            Centralny >= 0 ? TowId == Centralny : (!IndeksCentralny || SzukanyIndeks1.empty() || !MaIndeks1);
        if (Przyjety) {
          Wybrany = TowId;
          M = Ile;
          break;
        }
      }
      // The pack multiplier of a rejected code is dropped before the next code is tried.
      M = 1;
    }
    const int Towar = Centralny >= 0 ? Centralny : Wybrany;
    if (Towar < 0) continue;
    P(DSLinie, "TowId")->SetAsInteger(Towar);
    // A multiplier other than 1 from a pack code fills an empty pack size, and
    // PrzelicznikZKartyTowaru records the product it came from, for CzyPakowany.
    if (PorownajLiczby(3, M, 1) != 0 && P(DSLinie, "IleWZgrzewce")->GetIsNull()) {
      UstawIloscWPolu(P(DSLinie, "IleWZgrzewce"), M);
      P(DSLinie, "PrzelicznikZKartyTowaru")->SetAsInteger(Towar);
    }
  }
}

// ================================================================ removal

bool TDmHLVEDI::UsunPlikiEDI(TStringList* nazwy, bool poImporcie, bool cicho) {
  const std::string Tytul = "Usuwanie pliku EDI";
  Wykazy->ZablokujLokalnePliki(true, "Usuwanie plików EDI");
  struct TOdblokuj {
    TDmHLVWDWykazy* W;
    ~TOdblokuj() { W->OdblokujLokalnePliki(); }
  } Odblokuj{Wykazy};
  bool Przeniesiono = false;
  for (int I = 0; I < nazwy->Count(); ++I) {
    const std::string Nazwa = Trim(nazwy->Strings(I));
    if (Nazwa.empty()) continue;
    if (cicho) {
      if (!FileExists(Nazwa)) continue;
    } else if (poImporcie) {
      if (!FileExists(Nazwa) || Usuwac == 0) continue;
      if (Usuwac != 3 &&
          Application->MessageBox("Na dokument importowano plik '" + Nazwa + "'\r\nCzy usunąć teraz ten plik EDI ?",
                                  Tytul, MB_YESNO | MB_ICONQUESTION | (Usuwac == 1 ? MB_DEFBUTTON2 : 0)) != IDYES)
        continue;
    } else {
      if (!FileExists(Nazwa)) {
        Application->MessageBox("Nie znaleziono wskazanego pliku na dysku", Tytul, MB_OK | MB_ICONWARNING);
        continue;
      }
      if (Application->MessageBox("Czy usunąć plik EDI '" + Nazwa + "' ?", Tytul,
                                  MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        continue;
    }
    const std::string Katalog = ExtractFilePath(Nazwa) + "Usuniete";
    if (!ForceDirectories(Katalog)) {
      if (!cicho)
        Application->MessageBox("Nie można utworzyć katalogu '" + Katalog + "'\r\nPlik EDI nie zostanie usunięty.",
                                Tytul, MB_OK | MB_ICONWARNING);
      continue;
    }
    std::string Cel = Katalog + PathDelim + ExtractFileName(Nazwa);
    bool Wolny = false;
    // A taken name gets a three-digit extension instead, from 001 up to 999: "a.txt" tries
    // "a.001", then "a.002". When all are taken, the file stays where it is.
    for (int Proba = 0; Proba < 1000; ++Proba) {
      if (Proba > 0) Cel = ChangeFileExt(Cel, "." + TxTools(std::to_string(Proba)).PadLeft('0', 3, 3));
      if (!FileExists(Cel)) {
        Wolny = true;
        break;
      }
    }
    if (!Wolny) {
      if (!cicho)
        Application->MessageBox("Nie można przenieść pliku do katalogu usuniętych.\r\nPlik '" + Cel +
                                    "' już istnieje.\r\nW związku z tym plik EDI nie zostanie usunięty.",
                                Tytul, MB_OK | MB_ICONWARNING);
      continue;
    }
    // A file that could not be moved is still offered: it is not counted.
    if (!RenameFile(Nazwa, Cel)) {
      if (!cicho)
        Application->MessageBox("Nie można przenieść pliku '" + Nazwa + "' do katalogu '" + Katalog +
                                    "'.\r\nPlik EDI nie zostanie usunięty.",
                                Tytul, MB_OK | MB_ICONWARNING);
      continue;
    }
    Przeniesiono = true;
  }
  return Przeniesiono;
}

// ================================================================ display texts

void TDmHLVEDI::DSListaFieldsDataGetText(TMField* Sender, std::string& Text, bool) {
  // Dates show with a four-digit year; a null shows empty.
  Text = Sender->GetIsNull() ? "" : TdtTools(Sender->GetAsDateTime()).ToString(fmt4YDate);
}

void TDmHLVEDI::DSLinieFieldsStawkaGetText(TMField* Sender, std::string& Text, bool DisplayText) {
  Text = Sender->GetIsNull() ? "" : StawkaVatNaTekst(StawkaVatZPola(Sender), DisplayText);
}

bool TDmHLVEDI::CzyPakowany() {
  // The pack counts as the card's only while the line still points at the product it was taken
  // from, so changing the line's product drops the packed view.
  TMField* Przel = P(DSLinie, "PrzelicznikZKartyTowaru");
  return !P(DSLinie, "IleWZgrzewce")->GetIsNull() && !Przel->GetIsNull() && !P(DSLinie, "TowId")->GetIsNull() &&
         Przel->GetAsInteger() == P(DSLinie, "TowId")->GetAsInteger();
}

void TDmHLVEDI::DSLinieFieldsIloscGetText(TMField* Sender, std::string& Text, bool DisplayText) {
  if (Sender->GetIsNull()) {
    Text.clear();
    return;
  }
  Text = IloscNaTekst(3, false, IloscZPola(Sender, true));
  // Quantity 3 with pack 12 shows "3 x 12"; the pack field itself shows only its number.
  if (DisplayText && !Sender->HasName("IleWZgrzewce") && CzyPakowany())
    Text += " x " + IloscNaTekst(3, false, IloscZPola(P(DSLinie, "IleWZgrzewce"), true));
}

// The value in the file's basis for its column.
std::string TDmHLVEDI::TekstCeny(TMField* cena, TMField* brutto, bool podstawaBrutto, bool zgrzewka, bool display) {
  // A stored price flagged gross is converted to net for a net column, and the other way round,
  // using the line's rate.
  if (cena->GetIsNull()) return "";
  const short R = StawkaVatZPola(P(DSLinie, "Stawka"));
  long double V = KwotaZPola(cena, 2);
  const bool Brutto = brutto->GetAsInteger() != 0;
  if (podstawaBrutto && !Brutto) V = NettoNaBrutto(R, V);
  if (!podstawaBrutto && Brutto) V = BruttoNaNetto(R, V);
  std::string T = ::KwotaNaTekst(display, V);
  if (zgrzewka && display && CzyPakowany()) T += " za zgrzewkę";
  return T;
}

void TDmHLVEDI::DSLinieFieldsCenaGetText(TMField* Sender, std::string& Text, bool DisplayText) {
  TMField *W = P(DSLinie, "Wartosc"), *I = P(DSLinie, "Ilosc");
  if (!Sender->GetIsNull()) {
    Text = TekstCeny(Sender, P(DSLinie, "CenaBrutto"), CenyZakBrutto, true, DisplayText);
  } else if (!W->GetIsNull() && !I->GetIsNull() && IloscZPola(I, true) != 0) {
    const short R = StawkaVatZPola(P(DSLinie, "Stawka"));
    long double V = KwotaZPola(W, 2) / IloscZPola(I, true);
    const bool Brutto = P(DSLinie, "WartoscBrutto")->GetAsInteger() != 0;
    if (CenyZakBrutto && !Brutto) V = NettoNaBrutto(R, V);
    if (!CenyZakBrutto && Brutto) V = BruttoNaNetto(R, V);
    Text = ::KwotaNaTekst(DisplayText, V);
    if (DisplayText && CzyPakowany()) Text += " za zgrzewkę";
  } else {
    Text.clear();
  }
}

void TDmHLVEDI::DSLinieFieldsWartoscGetText(TMField* Sender, std::string& Text, bool DisplayText) {
  TMField *C = P(DSLinie, "Cena"), *I = P(DSLinie, "Ilosc");
  if (!Sender->GetIsNull()) {
    Text = TekstCeny(Sender, P(DSLinie, "WartoscBrutto"), WartosciBrutto, false, DisplayText);
  } else if (!C->GetIsNull() && !I->GetIsNull()) {
    const short R = StawkaVatZPola(P(DSLinie, "Stawka"));
    long double V = KwotaZPola(C, 2) * IloscZPola(I, true);
    const bool Brutto = P(DSLinie, "CenaBrutto")->GetAsInteger() != 0;
    if (WartosciBrutto && !Brutto) V = NettoNaBrutto(R, V);
    if (!WartosciBrutto && Brutto) V = BruttoNaNetto(R, V);
    Text = ::KwotaNaTekst(DisplayText, V);
  } else {
    Text.clear();
  }
}

void TDmHLVEDI::DSLinieFieldsCenaSpGetText(TMField* S, std::string& T, bool D) {
  // All four sale-side columns share the one sale basis, CenySpBrutto.
  T = TekstCeny(S, P(DSLinie, "CenaSpBrutto"), CenySpBrutto, true, D);
}
void TDmHLVEDI::DSLinieFieldsCenaHurtGetText(TMField* S, std::string& T, bool D) {
  T = TekstCeny(S, P(DSLinie, "CenaHurtBrutto"), CenySpBrutto, true, D);
}
void TDmHLVEDI::DSLinieFieldsCenaDodGetText(TMField* S, std::string& T, bool D) {
  T = TekstCeny(S, P(DSLinie, "CenaDodBrutto"), CenySpBrutto, true, D);
}
void TDmHLVEDI::DSLinieFieldsCenaNocGetText(TMField* S, std::string& T, bool D) {
  T = TekstCeny(S, P(DSLinie, "CenaNocBrutto"), CenySpBrutto, true, D);
}

void TDmHLVEDI::DSLinieFieldsKodyGetText(TMField* Sender, std::string& Text, bool) {
  // Shows the first code, and "..." when more follow.
  Text = Sender->GetAsString();
  const size_t S = Text.find(';');
  if (S != std::string::npos) Text = Text.substr(0, S) + "...";
}
