/*
 * Keeps till-server jobs as rows of the KasPar table, keyed by till id and row name. A job's
 * header row holds one semicolon-separated line of ten fields: ZlozNaglowekZleceniaKolv builds it
 * and RozbierzNaglowekZleceniaKolv reads it back. THLVZlecenieKolv writes a new job with its
 * parameter rows (Zapisz), reads one back with its messages (Wczytaj), and UniewaznijZlecenieKolv
 * cancels a job that has not started. THLVListaZlecenKolv reads every header of one till into an
 * in-memory data set, filtered by Tryb. ZlecOperacjeNaKasach uses the list to clear earlier jobs
 * and then writes one new job per till.
 */
#include "backoffice/devices/Uhlvzsk.h"

#include <algorithm>
#include <cmath>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/devices/Dhlvhmsk.h"
#include "backoffice/devices/Dhlvkasa.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/data/Mdataset.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/Forms.h"

namespace {

// Indexed by status code. The writer emits only indexes 1 to 7, and the reader searches from index
// 1, so '?' is never written or matched.
const char* const LiteryStatusu = "?WASBFKI";
// Indexed by job type 0 to 8; a type outside that range is written as index 0.
const char* const LiteryTypu = "TEIPAONSL";
// Characters kept in job names. There is no ';' among them, so a cleaned name can never split the
// header's fields.
const std::string Dozwolone64 =
    "AĄBCĆDEĘFGHIJKLŁMNŃOÓPQRSŚTUVWXYZŹŻaąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż0123456789_ ";

// Drops every character not in dozwolone and trims. It then cuts to limit bytes and trims again,
// because the cut can leave a trailing space.
std::string Oczysc(const std::string& tekst, const std::string& dozwolone, size_t limit) {
  std::string S = Trim(TxTools(tekst).DelAnyOtherChar(dozwolone));
  if (S.size() > limit) S.resize(limit);
  return Trim(S);
}

// Every SQL value in this file is quoted through this helper.
std::string Literal(const std::string& s) { return TxTools(s).ToDBField(); }

// Reads one named KasPar row of a till. jest tells whether the row exists; the result is empty
// when it does not.
std::string CzytajWartosc(THLVBazaDanych* baza, int kasaId, const std::string& nazwa, bool& jest) {
  TZapytanieSlownika Z(baza, true);
  jest = Z.CzyJestWiersz("select ParWartosc from KasPar\r\nwhere KasaId = " + IntToStr(kasaId) +
                         "\r\nand ParNazwa = " + Literal(nazwa));
  return jest ? Z.Pole("ParWartosc")->GetAsString() : std::string();
}

// True only for exactly n characters, all ASCII digits. Job numbers are checked with n = 24.
bool CzyCyfry(const std::string& s, size_t n) {
  if (s.size() != n) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Parses the trimmed text. Returns brak when parsing fails, which includes empty text.
int Calkowita(const std::string& s, int brak) {
  int V = 0;
  return TryStrToInt(Trim(s), V) ? V : brak;
}

// Runs dzialanie in the caller's transaction or in one of its own.
template <class F>
auto WTransakcjiZwroc(THLVBazaDanych* baza, F dzialanie) {
  // WTransakcji takes an action with no result, so the result is captured by reference. Its type
  // is deduced from dzialanie and must be default-constructible.
  decltype(dzialanie()) Wynik{};
  WTransakcji(baza, [&] { Wynik = dzialanie(); });
  return Wynik;
}

}  // namespace

std::string OczyscTekstZlecenia64(const std::string& tekst) { return Oczysc(tekst, Dozwolone64, 64); }

// Adds punctuation to the characters kept for names, but still not ';', and cuts to 128.
std::string OczyscTekstZlecenia128(const std::string& tekst) {
  return Oczysc(tekst, Dozwolone64 + "!?/\\,.<>{}[]:'\"-+=()*&%", 128);
}

// Field order: status letter; type letter; number, empty when negative; alarm 0/1; last change as
// a compressed timestamp; operation code; name cleaned to 64; keep flag 0/1; remarks cleaned to
// 128; counter. For example, status 1, type 0, number -1 and code 5 give
// "W;T;;0;<time>;5;<name>;0;;0".
std::string ZlozNaglowekZleceniaKolv(unsigned char status, unsigned char typ, int32_t numer, bool alarm,
                                     TDateTime ostZmiana, int32_t kodOperacji, const std::string& nazwaOperacji,
                                     bool nieUsuwac, const std::string& uwagi, int32_t licznik) {
  // Statuses 0, 1 and 8 or more are all written as 'W', which reads back as status 1.
  std::string S(1, status >= 2 && status <= 7 ? LiteryStatusu[status] : 'W');
  S += ';';
  S += typ <= 8 ? LiteryTypu[typ] : 'T';
  S += ";" + (numer >= 0 ? IntToStr(numer) : std::string()) + ";" + (alarm ? "1" : "0") + ";" +
       TdtTools(ostZmiana).ToString(fmtDateTimeCompressed) + ";" + IntToStr(kodOperacji) + ";" +
       OczyscTekstZlecenia64(nazwaOperacji) + ";" + (nieUsuwac ? "1" : "0") + ";" + OczyscTekstZlecenia128(uwagi) +
       ";" + IntToStr(licznik);
  return S;
}

// Missing fields read as empty. An unknown status letter gives 6, an unknown type gives 0, a bad
// number gives -1, a bad timestamp gives 0, and the counter is never negative.
THLVNaglowekZleceniaKolv RozbierzNaglowekZleceniaKolv(const std::string& naglowek) {
  TStringList Pola;
  TxTools(naglowek).ParseLineFields(&Pola, ';');
  auto Pole = [&](int i) { return i < Pola.Count() ? Trim(Pola.Strings(i)) : std::string(); };
  // Matches only a one-character field, case-insensitively, searching litery from index od. It
  // returns the matching index, or brak.
  auto Litera = [&](int i, const char* litery, int od, int brak) {
    const std::string P = AnsiUpperCase(Pole(i));
    for (int k = od; P.size() == 1 && litery[k]; ++k)
      if (litery[k] == P[0]) return k;
    return brak;
  };
  THLVNaglowekZleceniaKolv N;
  N.Status = static_cast<unsigned char>(Litera(0, LiteryStatusu, 1, 6));
  N.Typ = static_cast<unsigned char>(Litera(1, LiteryTypu, 0, 0));
  N.Numer = Calkowita(Pole(2), -1);
  N.Alarm = Calkowita(Pole(3), 0) != 0;
  // A malformed timestamp must not reject the whole header; it reads as 0 instead.
  try {
    if (!Pole(4).empty()) N.OstZmiana = TdtTools().FromString(Pole(4), fmtDateTimeCompressed).Value();
  } catch (const std::exception&) {
    N.OstZmiana = 0;
  }
  N.KodOperacji = Calkowita(Pole(5), 0);
  N.NazwaOperacji = Pole(6);
  N.NieUsuwac = Calkowita(Pole(7), 0) != 0;
  N.Uwagi = Pole(8);
  N.Licznik = std::max(Calkowita(Pole(9), 0), 0);
  return N;
}

// ---- one job

THLVZlecenieKolv::THLVZlecenieKolv(int kasaId, const std::string& nazwaOperacji, int kodOperacji,
                                   unsigned char typ)
    : KasaId(kasaId), Typ(typ), KodOperacji(kodOperacji), NazwaOperacji(nazwaOperacji) {}

// Returns the job to its unsaved state. The empty ZlecId makes GetStatus report 0, and any loaded
// messages are dropped.
void THLVZlecenieKolv::Inicjuj(unsigned char typ, int kodOperacji, const std::string& nazwaOperacji) {
  ZlecId.clear();
  Status = 0;
  Typ = typ;
  KodOperacji = kodOperacji;
  NazwaOperacji = OczyscTekstZlecenia64(nazwaOperacji);
  Numer = -1;
  Alarm = NieUsuwac = false;
  Uwagi.clear();
  OstZmiana = 0;
  Licznik = 0;
  UsunKomunikaty();
}

// A job without a number counts as status 0, whatever Status holds.
unsigned char THLVZlecenieKolv::GetStatus() const { return Trim(ZlecId).empty() ? 0 : Status; }

// Only an unsaved job may be written (error 2027), and only with status 1 or 3 (error 2028).
void THLVZlecenieKolv::Zapisz(THLVBazaDanych* baza, unsigned char status, TMConfig* parametry) {
  if (GetStatus() != 0) throw EHLVWDError(2027);
  if (status != 1 && status != 3) throw EHLVWDError(2028);
  const std::string Kasa = IntToStr(KasaId);
  std::string Numer;
  WTransakcji(baza, [&] {
    // Both the number and the header time come from the server clock, so numbers made on different
    // workstations share one time base.
    const TDateTime Czas = baza->PobierzCzasSerwera();
    const std::string Znacznik = TdtTools(Czas).ToString(fmtDateTimeCompressed);
    // P takes the place of the leading underscore of the row names in the LIKE patterns below.
    const std::string P = PodkreslenieLike(baza);
    int Nastepny = 0;
    {
      TZapytanieSlownika Z(baza, true);
      // Reads the headers whose numbers start with the same timestamp, to find the next free
      // sequence number under it.
      for (Z.Otworz("select ParNazwa from KasPar\r\nwhere KasaId = " + Kasa + "\r\n" + "and   ParNazwa like " +
                    Literal(P + "Z" + Znacznik + "%") + "\r\n" + "order by KasaId, ParNazwa");
           !Z.Koniec(); Z.Dalej()) {
        // The text after "_Z" must be 24 digits. substr(17) is the seven-digit sequence after the
        // timestamp: if the highest existing one is 0000003, Nastepny becomes 4.
        const std::string Reszta = Trim(Z.Pole("ParNazwa")->GetAsString()).substr(2);
        if (CzyCyfry(Reszta, 24)) Nastepny = std::max(Nastepny, std::stoi(Reszta.substr(17)) + 1);
      }
    }
    // The sequence is padded to seven digits, so 4 becomes "0000004".
    Numer = Znacznik + TxTools(IntToStr(Nastepny)).PadLeft('0', 7, 7);
    auto Wstaw = [&](const std::string& nazwa, const std::string& wartosc) {
      baza->ExecSQL("insert into KasPar (KasaId, ParNazwa, ParWartosc)\r\nvalues (" + Kasa + ", " + Literal(nazwa) +
                    ", " + Literal(wartosc) + ")");
    };
    // A new header always has no number, no alarm, no keep flag and counter 0, and it carries the
    // server time.
    Wstaw("_Z" + Numer, ZlozNaglowekZleceniaKolv(status, Typ, -1, false, Czas, KodOperacji, NazwaOperacji, false,
                                                  Uwagi, 0));
    // Removes any parameter and message rows left under this number, so the new job cannot inherit
    // them.
    for (const char* Litera : {"P", "K"})
      baza->ExecSQL("delete from KasPar\r\nwhere KasaId = " + Kasa + "\r\n" + "and   ParNazwa like " +
                    Literal(P + Litera + Numer + P + "%"));
    // A null parametry writes no rows. Parameters that are blank-named or hidden are skipped; each
    // kept one becomes "_P" + number + "_" + name.
    for (int i = 0; parametry && i < parametry->Params()->Count(); ++i) {
      TMCfgParam* Par = parametry->Params()->GetParams(i);
      if (Trim(Par->Name()).empty() || !Par->Visible()) continue;
      Wstaw("_P" + Numer + "_" + Trim(Par->Name()), Par->Value());
    }
  });
  // The object takes its new number and status only after the transaction body has finished. If
  // the body throws, the object stays unsaved.
  ZlecId = Numer;
  Status = status;
  this->Numer = -1;
  Licznik = 0;
  UsunKomunikaty();
}

// Returns false and leaves the object untouched when there is no header row. On success wynik,
// when given, gets the "_W" row as a number, with 0 when the row is missing, unparsable or
// negative.
bool THLVZlecenieKolv::Wczytaj(THLVBazaDanych* baza, const std::string& zlecId, int* wynik, bool zKomunikatami) {
  const std::string Nr = Trim(zlecId);
  bool Jest = false;
  const std::string Wartosc = CzytajWartosc(baza, KasaId, "_Z" + Nr, Jest);
  if (!Jest) return false;
  // Inicjuj clears ZlecId, so the number is set again after the header fields.
  Inicjuj(0, 0, "");
  const THLVNaglowekZleceniaKolv N = RozbierzNaglowekZleceniaKolv(Trim(Wartosc));
  Status = N.Status;
  Typ = N.Typ;
  Numer = N.Numer;
  Alarm = N.Alarm;
  OstZmiana = N.OstZmiana;
  KodOperacji = N.KodOperacji;
  NazwaOperacji = N.NazwaOperacji;
  NieUsuwac = N.NieUsuwac;
  Uwagi = N.Uwagi;
  Licznik = N.Licznik;
  ZlecId = Nr;
  if (wynik) {
    bool JestW = false;
    *wynik = std::max(Calkowita(CzytajWartosc(baza, KasaId, "_W" + Nr, JestW), 0), 0);
  }
  if (zKomunikatami)
    WczytajKomunikaty(baza);
  else
    UsunKomunikaty();
  return true;
}

// Messages are read only for statuses 3 to 6. Each "_K" row's first character gives the kind: E is
// 2, W is 1, anything else is 0. That character is always removed, so "Eout of paper" gives kind 2
// with the text "out of paper".
void THLVZlecenieKolv::WczytajKomunikaty(THLVBazaDanych* baza) {
  UsunKomunikaty();
  const unsigned char S = GetStatus();
  if (S < 3 || S > 6) return;
  const std::string P = PodkreslenieLike(baza);
  TZapytanieSlownika Z(baza, true);
  for (Z.Otworz("select ParWartosc from KasPar\r\nwhere KasaId = " + IntToStr(KasaId) + "\r\nand ParNazwa like " +
                Literal(P + "K" + ZlecId + P + "%") + "\r\norder by KasaId, ParNazwa");
       !Z.Koniec(); Z.Dalej()) {
    const std::string W = Trim(Z.Pole("ParWartosc")->GetAsString());
    const char C = W.empty() ? ' ' : W[0];
    DodajKomunikat(C == 'E' || C == 'e' ? 2 : C == 'W' || C == 'w' ? 1 : 0, W.empty() ? W : W.substr(1));
  }
}

void THLVZlecenieKolv::DodajKomunikat(int rodzaj, const std::string& tekst) {
  Komunikaty.push_back({rodzaj, Trim(tekst)});
}

// Cancels only a job with status 1 or 2. Its header is rewritten as status 7 with the server time,
// and its other fields are kept. Returns false when the job is missing or in another status; typ
// is set only when the result is true. Reading and updating happen in one transaction.
bool UniewaznijZlecenieKolv(THLVBazaDanych* baza, int kasaId, const std::string& zlecId, unsigned char& typ) {
  return WTransakcjiZwroc(baza, [&] {
    THLVZlecenieKolv Z(kasaId, "", 0, 0);
    if (!Z.Wczytaj(baza, zlecId, nullptr, false) || (Z.Status != 1 && Z.Status != 2)) return false;
    typ = Z.Typ;
    int32_t Licznik = Z.Licznik;
    // With application type 7 the counter is raised to at least 2: a counter of 0 becomes 2, and 3
    // becomes 4.
    if (baza->GetTypAplikacji() == 7) Licznik = std::max(Licznik + 1, 2);
    baza->ExecSQL("update KasPar set ParWartosc = " +
                  Literal(ZlozNaglowekZleceniaKolv(7, Z.Typ, Z.Numer, Z.Alarm, baza->PobierzCzasSerwera(),
                                                   Z.KodOperacji, Z.NazwaOperacji, Z.NieUsuwac, Z.Uwagi, Licznik)) +
                  "\r\n" + "where KasaId = " + IntToStr(kasaId) + "\r\n" + "and   ParNazwa = " +
                  Literal("_Z" + Trim(zlecId)));
    return true;
  });
}

// ---- the job list

THLVListaZlecenKolv::THLVListaZlecenKolv(THLVBazaDanych* baza) : FBaza(baza), FDane(std::make_unique<TMDataSet>()) {
  // The data set gets seven columns, matching the fields Wczytaj fills, and is opened empty.
  for (auto [Nazwa, Typ] : std::initializer_list<std::pair<const char*, TMFieldType>>{
           {"Naglowek", mftString},
           {"ZlecId", mftString},
           {"Status", mftInteger},
           {"Typ", mftInteger},
           {"Alarm", mftInteger},
           {"OstZmiana", mftDateTime},
           {"NieUsuwac", mftInteger}}) {
    TMField* F = FDane->Fields()->Add();
    F->SetName(Nazwa);
    F->SetType(Typ);
  }
  FDane->Open();
}

THLVListaZlecenKolv::~THLVListaZlecenKolv() = default;

int THLVListaZlecenKolv::Ilosc() const { return FDane->GetCount(); }

// A const read that still moves the data set's current position. An index out of range returns an
// empty string.
std::string THLVListaZlecenKolv::ZlecId(int i) const {
  if (i < 0 || i >= Ilosc()) return "";
  FDane->SetPosition(i);
  return Trim(FDane->FieldByName("ZlecId")->GetAsString());
}

void THLVListaZlecenKolv::Wyczysc() {
  FDane->Close();
  FDane->Open();
}

// Created on first use. The list is sorted so that Find can be used, and duplicates are ignored.
// Wczytaj consults it only if it exists.
TStringList* THLVListaZlecenKolv::PominieteZlecenia() {
  if (!FPominiete) {
    FPominiete = std::make_unique<TStringList>();
    FPominiete->SetSorted(true);
    FPominiete->Duplicates = dupIgnore;
  }
  return FPominiete.get();
}

// Reads every header row of KasaId in name order and keeps only those the current Tryb selects.
// Earlier rows are dropped first.
void THLVListaZlecenKolv::Wczytaj() {
  Wyczysc();
  auto Limit = [&](int sekund) {
    // Clamps the seconds to the range 0 to MinutMaksymalnie minutes, then converts them to days,
    // the unit of TDateTime. With the default values, 60 s gives 60/86400 and 10 min gives
    // 600/86400.
    return std::min(std::max(sekund, 0), std::max(MinutMaksymalnie, 0) * 60) / 86400.0;
  };
  const TDateTime GraniczOczekujace = CzasOdniesienia - Limit(SekundNaPotwierdzenie);
  const TDateTime GranicaAktywne = CzasOdniesienia - Limit(MinutNaRozpoczecie * 60);
  auto Pominiete = [&](const std::string& nr) {
    int Poz = 0;
    return FPominiete && FPominiete->Find(nr, Poz);
  };
  // Used by mode 5: insert succeeds only for the first status-2 job of each type in name order.
  std::set<int> Pierwsze;
  TZapytanieSlownika Z(FBaza, true);
  for (Z.Otworz("/* Wyszukiwanie zlecen dla danej kasy */\r\nselect ParNazwa, ParWartosc from KasPar\r\nwhere KasaId = " +
                IntToStr(KasaId) + "\r\nand   ParNazwa like " + Literal(PodkreslenieLike(FBaza) + "Z%") +
                "\r\norder by ParNazwa");
       !Z.Koniec(); Z.Dalej()) {
    const std::string Nazwa = Trim(Z.Pole("ParNazwa")->GetAsString());
    // The row name is checked again after the LIKE: it must start with "_Z" (case-insensitive)
    // followed by 24 digits.
    if (Nazwa.size() < 2 || Nazwa[0] != '_' || (Nazwa[1] != 'Z' && Nazwa[1] != 'z')) continue;
    const std::string Nr = Trim(Nazwa.substr(2));
    if (!CzyCyfry(Nr, 24)) continue;
    const std::string Wartosc = Trim(Z.Pole("ParWartosc")->GetAsString());
    const THLVNaglowekZleceniaKolv N = RozbierzNaglowekZleceniaKolv(Wartosc);
    const bool Operacja = Operacje.count(N.Typ) > 0;
    const int S = N.Status;
    bool Bierz = false;
    // Mode 0 takes statuses 3 and 4 that are not skipped. Mode 1 does the same without type 6, and
    // mode 2 takes only type 6. Mode 4 takes statuses 5 to 7 without the keep flag. Modes 5 and 7
    // to 10 also require the job's type to be in Operacje.
    switch (Tryb) {
      case 0: Bierz = (S == 3 || S == 4) && !Pominiete(Nr); break;
      case 1: Bierz = (S == 3 || S == 4) && !Pominiete(Nr) && N.Typ != 6; break;
      case 2: Bierz = (S == 3 || S == 4) && !Pominiete(Nr) && N.Typ == 6; break;
      case 3:
        // Mode 3 takes jobs whose last change is older than the limit: status 1 older than the
        // confirmation time, status 2 older than the start time.
        Bierz = (S == 1 && N.OstZmiana <= GraniczOczekujace) || (S == 2 && N.OstZmiana <= GranicaAktywne);
        break;
      case 4: Bierz = (S >= 5 && S <= 7) && !N.NieUsuwac; break;
      case 5: Bierz = S == 2 && Operacja && Pierwsze.insert(N.Typ).second; break;
      case 7: Bierz = (S == 1 || S == 2) && Operacja; break;
      // Mode 8 takes statuses 1 to 4, or any status changed at or after CzasOdniesienia.
      case 8: Bierz = ((S >= 1 && S <= 4) || N.OstZmiana >= CzasOdniesienia) && Operacja; break;
      case 9: Bierz = (S >= 5 && S <= 7) && Operacja; break;
      case 10:
        // Mode 10 takes: statuses 1 and 2 with a nonzero counter; status 3 with an alarm or
        // remarks; statuses 4 and 5 with an alarm; and every status 6.
        Bierz = Operacja && (((S == 1 || S == 2) && N.Licznik != 0) ||
                             (S == 3 && (N.Alarm || !Trim(N.Uwagi).empty())) || ((S == 4 || S == 5) && N.Alarm) ||
                             S == 6);
        break;
      // Tryb 6, the default, and every unlisted mode take status 1 only.
      default: Bierz = S == 1; break;
    }
    if (!Bierz) continue;
    FDane->Append();
    FDane->FieldByName("Naglowek")->SetAsString(Wartosc);
    FDane->FieldByName("ZlecId")->SetAsString(Nr);
    FDane->FieldByName("Status")->SetAsInteger(N.Status);
    FDane->FieldByName("Typ")->SetAsInteger(N.Typ);
    FDane->FieldByName("Alarm")->SetAsInteger(N.Alarm ? 1 : 0);
    FDane->FieldByName("OstZmiana")->SetAsDateTime(N.OstZmiana);
    FDane->FieldByName("NieUsuwac")->SetAsInteger(N.NieUsuwac ? 1 : 0);
  }
}

// Returns false for an empty list. Rows go 20 to a transaction. Each job's result is ignored, so
// jobs whose status changed meanwhile are simply left as they are. The list itself is not
// reloaded.
bool THLVListaZlecenKolv::UniewaznijWszystkie() {
  if (Ilosc() == 0) return false;
  // One transaction per 20 rows.
  for (int Od = 0; Od < Ilosc(); Od += 20)
    WlasnaTransakcja(FBaza, [&] {
      for (int i = Od; i < std::min(Ilosc(), Od + 20); ++i) {
        unsigned char Typ = 0;
        UniewaznijZlecenieKolv(FBaza, KasaId, ZlecId(i), Typ);
      }
    });
  return true;
}

// ---- posting operations

namespace {

struct TOperacjaKasy {
  const char* Tekst;
  int Akcja;
};

// Gives the question's text fragment and the change-log action. An unknown operation gets empty
// text and action 0, so no log row is written for it.
TOperacjaKasy OpisOperacji(char operacja) {
  switch (operacja) {
    case 0: return {" testu połączenia", 542};
    case 1: return {" eksportu", 543};
    case 2: return {" importu sprzedaży", 544};
    case 3: return {" importu paragonu", 545};
    case 7: return {" specjalne", 541};
    default: return {"", 0};
  }
}

// The screen's cursor, given back on every way out.
class TKursorZajety {
 public:
  // The previous cursor is saved here and put back on destruction, including when Abort throws.
  TKursorZajety() : FPoprzedni(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
  ~TKursorZajety() { Screen->SetCursor(FPoprzedni); }
  void Normalny() { Screen->SetCursor(crDefault); }
  void Zajety() { Screen->SetCursor(crHourGlass); }

 private:
  TCursor FPoprzedni;
};

}  // namespace

void ZlecOperacjeNaKasach(TDmHLVWDWykazy* wykazy, char operacja, TQelSetOfIntegers* kasy, TStringList* wyniki,
                          TMConfig* parametry, int kod, const std::string& tekst) {
  THLVBazaDanych* B = wykazy->BazaDanych;
  const TOperacjaKasy Opis = OpisOperacji(operacja);
  wyniki->Clear();
  TKursorZajety Kursor;
  {
    THLVListaZlecenKolv Lista(B);
    Lista.Tryb = 7;
    Lista.Operacje = {static_cast<unsigned char>(operacja)};
    int Odpowiedz = 0;
    // The question is asked at most once, for the first till that has earlier jobs, and its answer
    // applies to the remaining tills. After "No" there is nothing left to cancel, so the loop
    // stops.
    for (int i = 0; i < kasy->GetCount() && Odpowiedz != IDNO; ++i) {
      Lista.KasaId = kasy->GetValues(i);
      Lista.Wczytaj();
      if (Lista.Ilosc() == 0) continue;
      if (Odpowiedz == 0) {
        std::string Pytanie = std::string("Są już oczekujące zlecenia") + Opis.Tekst +
                              (kasy->GetCount() == 1 ? " dla tego urządzenia." : " dla wybranych urządzeń.") +
                              "\r\nCzy unieważnić teraz te wcześniejsze zlecenia ?";
        if (operacja == 3) Pytanie += "\r\nUwaga: ktoś na innym stanowisku może czekać na paragon z kasy !";
        // The default button is "No" for receipt import, "Cancel" for the special operation, and
        // "Yes" for the rest.
        const UINT Domyslny = operacja == 3 ? MB_DEFBUTTON2 : operacja == 7 ? MB_DEFBUTTON3 : MB_DEFBUTTON1;
        Kursor.Normalny();
        Odpowiedz = Application->MessageBox(Pytanie, "Co z wcześniejszymi zleceniami ?",
                                            MB_YESNOCANCEL | MB_ICONQUESTION | Domyslny);
        Kursor.Zajety();
        // "Cancel" or closing the box ends the whole call through Abort, before any new job is
        // written.
        if (Odpowiedz != IDYES && Odpowiedz != IDNO) Abort();
      }
      if (Odpowiedz == IDYES) Lista.UniewaznijWszystkie();
    }
  }
  // All new jobs go into one transaction. wyniki receives one job number per till, in the order of
  // kasy.
  WlasnaTransakcja(B, [&] {
    wyniki->Clear();
    for (int i = 0; i < kasy->GetCount(); ++i) {
      const int KasaId = kasy->GetValues(i);
      THLVZlecenieKolv Z(KasaId, tekst, kod, static_cast<unsigned char>(operacja));
      Z.Zapisz(B, 1, parametry);
      std::string Tekst;
      switch (operacja) {
        case 1: Tekst = TekstRodzajuTransmisji(parametry); break;
        case 3: {
          TMCfgParam* P = parametry ? parametry->FindParam("DataParagonu") : nullptr;
          // The receipt date is logged as the first eight characters of its compressed timestamp.
          if (P) Tekst = TdtTools(P->GetAsDateTime()).ToString(fmtDateTimeCompressed).substr(0, 8);
          break;
        }
        case 7: Tekst = IntToStr(kod) + " - " + tekst; break;
        default: break;
      }
      // A change-log row is written only for operations that have an action number.
      if (Opis.Akcja) B->RejestrujZmiane(Opis.Akcja, Tekst, TabelaKas, KasaId, -1, "");
      wyniki->Add(Z.ZlecId);
    }
  });
}
