/*
 * Keeps the till server's weekly schedule as rows of the Konfig table in group 'HarmonogramKolv',
 * each entry keyed by weekday, hour, minute and type. An entry is a header row named "N"+key,
 * whose value holds the active flag, the change time and the last run time. It also has device
 * rows "U"+key+index and parameter rows "P"+key+parameter name. WczytajWpis reads all three kinds
 * back. DodajWpis, ZmienWpis and UsunWpis rewrite them inside WTransakcji, and each change is
 * logged through RejestrujZmianeWpisu.
 */
#include "backoffice/devices/Dhlvhmsk.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"

namespace {

// The where clause that opens every query here; callers append "and ..." conditions after it.
const std::string Grupa = "where ParGrupa = 'HarmonogramKolv'\r\n";

std::string Literal(const std::string& s) { return TxTools(s).ToDBField(); }

// Renders a number left-padded with '0', so hours and minutes take two characters in keys and log
// texts.
std::string Dwie(int n) { return TxTools(IntToStr(n)).PadLeft('0', 2, 2); }

const char* TekstTypu(int typ) {
  static const char* const Teksty[] = {"imp. onl.", "akt. onl.", "imp. sprz.", "eksp.", "zm. poziomu cen",
                                       "imp. licz."};
  return typ >= 0 && typ <= 5 ? Teksty[typ] : "???";
}

// Keeps only the first 14 characters of the compressed date-time form; RozbierzWartoscWpisu
// appends "000" again before parsing.
std::string Czternascie(TDateTime d) { return TdtTools(d).ToString(fmtDateTimeCompressed).substr(0, 14); }

}  // namespace

namespace {

// Reads the named parameter, trims it and maps 0..3 to the given texts; a missing context or
// parameter, a non-numeric value or one outside 0..3 gives an empty string.
std::string TekstWartosci(TMConfig* kontekst, const char* nazwa, const char* const (&teksty)[4]) {
  TMCfgParam* P = kontekst ? kontekst->FindParam(nazwa) : nullptr;
  const int V = P ? StrToIntDef(Trim(P->Value()), -1) : -1;
  return V >= 0 && V <= 3 ? teksty[V] : "";
}

}  // namespace

std::string TekstRodzajuTransmisji(TMConfig* kontekst) {
  static const char* const Teksty[] = {"OTW_ZM_F", "ZAM_ZM_F", "WSZYST_T", "ZM_LISTY"};
  return TekstWartosci(kontekst, "RodzajTransmisji", Teksty);
}

std::string TekstPoziomuCen(TMConfig* kontekst) {
  static const char* const Teksty[] = {"det.", "hurt.", "noc.", "dod."};
  return TekstWartosci(kontekst, "PoziomCen", Teksty);
}

TDmHLVHarmonogramKolv::TDmHLVHarmonogramKolv(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVWDBase(klucz, owner), Wykazy(wykazy) {}

// Each part is wrapped into its range with ((x % n) + n) % n, so negative input wraps too.
// Example: dzien -1, godzina 25, minuta 5, typ 3 gives "6" + "01" + "05" + "3" = "601053". The
// type is appended unpadded.
std::string TDmHLVHarmonogramKolv::KluczWpisu(int dzien, int godzina, int minuta, int typ) {
  return IntToStr(((dzien % 7) + 7) % 7) + Dwie(((godzina % 24) + 24) % 24) + Dwie(((minuta % 60) + 60) % 60) +
         IntToStr(typ);
}

// Kind 1 gives a device row "U", 2 a parameter row "P" and any other value the header "N"; key and
// suffix are trimmed.
std::string TDmHLVHarmonogramKolv::NazwaWiersza(int rodzaj, const std::string& klucz, const std::string& przyrostek) {
  const char* Litera = rodzaj == 1 ? "U" : rodzaj == 2 ? "P" : "N";
  return Litera + Trim(klucz) + Trim(przyrostek);
}

// Value layout is "active;changed;last run", with the last field left empty when no run is
// recorded (value 0 or less). For example, a new active entry becomes "1;" + 14 characters + ";".
std::string TDmHLVHarmonogramKolv::WartoscWpisu(bool aktywny, TDateTime ostatnioUwzgledniony, TDateTime zmieniony) {
  return std::string(aktywny ? "1;" : "0;") + Czternascie(zmieniony) + ";" +
         (ostatnioUwzgledniony > 0 ? Czternascie(ostatnioUwzgledniony) : std::string());
}

// Parses the value WartoscWpisu builds. A missing or non-numeric flag means inactive. A date field
// shorter than 14 characters, containing a non-digit, or failing to parse yields 0.
void TDmHLVHarmonogramKolv::RozbierzWartoscWpisu(const std::string& wartosc, bool& aktywny, TDateTime& zmieniony,
                                                 TDateTime& ostatnioUwzgledniony) {
  TxTools T(wartosc);
  aktywny = StrToIntDef(Trim(T.SelectWord(0, ";")), 0) != 0;
  auto Data = [&](int n) -> TDateTime {
    const std::string S = Trim(T.SelectWord(n, ";"));
    if (S.size() <= 13 || TxTools(S).ContainsAnyOtherChar("0123456789")) return 0;
    try {
      return TdtTools().FromString(S.substr(0, 14) + "000", fmtDateTimeCompressed).Value();
    } catch (const std::exception&) {
      return 0;
    }
  };
  zmieniony = Data(1);
  ostatnioUwzgledniony = Data(2);
}

// Uses the database server's clock, not the workstation's. The weekday becomes zero-based to match
// KluczWpisu's 0..6, and RejestrujZmianeWpisu adds the 1 back. Seconds are dropped.
TDateTime TDmHLVHarmonogramKolv::PobierzTeraz(int& dzien, int& godzina, int& minuta) {
  const TDateTime Teraz = Wykazy->BazaDanych->PobierzCzasSerwera();
  dzien = TdtTools(Teraz).DayOfWeekPl() - 1;
  uint16_t H = 0, M = 0, S = 0, Ms = 0;
  DecodeTime(Teraz, H, M, S, Ms);
  godzina = H;
  minuta = M;
  return Teraz;
}

// Returns false when the header row is missing. aktywny, uwzglednionyNiedawno and
// ostatnioUwzgledniony are reset first, but zmieniony is only written when the header exists. The
// device set and the parameters are filled only when their pointers are given.
bool TDmHLVHarmonogramKolv::WczytajWpis(int dzien, int godzina, int minuta, int typ, bool wyczysc,
                                        TMConfig* parametry, TQelSetOfIntegers* urzadzenia,
                                        bool& uwzglednionyNiedawno, TDateTime& ostatnioUwzgledniony,
                                        TDateTime& zmieniony, bool& aktywny) {
  aktywny = uwzglednionyNiedawno = false;
  ostatnioUwzgledniony = 0;
  THLVBazaDanych* B = Wykazy->BazaDanych;
  const std::string Klucz = KluczWpisu(dzien, godzina, minuta, typ);
  TZapytanieSlownika Z(B, true);
  if (!Z.CzyJestWiersz("select ParWartosc from Konfig\r\n" + Grupa + "and   ParNazwa = " + Literal("N" + Klucz)))
    return false;
  RozbierzWartoscWpisu(Trim(Z.Pole("ParWartosc")->GetAsString()), aktywny, zmieniony, ostatnioUwzgledniony);
  int D = 0, G = 0, M = 0;
  const TDateTime Teraz = PobierzTeraz(D, G, M);
  // Compares the last run shifted by one day with the server time. With no recorded run, 0 + 1
  // lies far in the past, so the result is false.
  uwzglednionyNiedawno = TdtTools(ostatnioUwzgledniony + 1).DateCompare(Teraz) >= 0;
  if (urzadzenia) {
    // The set is cleared and refilled from the device rows in name order; values that are not a
    // non-negative number are skipped.
    urzadzenia->Clear();
    for (Z.Otworz("select ParWartosc from Konfig\r\n" + Grupa + "and   ParNazwa like " + Literal("U" + Klucz + "%") +
                  "\r\norder by ParGrupa, ParNazwa");
         !Z.Koniec(); Z.Dalej()) {
      const int Id = StrToIntDef(Trim(Z.Pole("ParWartosc")->GetAsString()), -1);
      if (Id >= 0) urzadzenia->Add(Id);
    }
  }
  if (parametry) {
    const std::string Prefiks = "P" + Klucz;
    // With wyczysc every stored parameter is added after clearing the list; without it only
    // parameters already declared in parametry receive values and other rows are ignored.
    if (wyczysc) parametry->Params()->Clear();
    for (Z.Otworz("select ParNazwa, ParWartosc from Konfig\r\n" + Grupa + "and   ParNazwa like " +
                  Literal(Prefiks + "%") + "\r\norder by ParGrupa, ParNazwa");
         !Z.Koniec(); Z.Dalej()) {
      const std::string Nazwa = Trim(Z.Pole("ParNazwa")->GetAsString());
      // Re-checks the prefix without regard to case and takes the rest of the name as the
      // parameter name; rows with nothing after the prefix are skipped.
      if (AnsiUpperCase(Nazwa.substr(0, Prefiks.size())) != AnsiUpperCase(Prefiks)) continue;
      const std::string Reszta = Trim(Nazwa.substr(Prefiks.size()));
      if (Reszta.empty()) continue;
      TMCfgParam* P = parametry->FindParam(Reszta);
      if (!P) {
        if (!wyczysc) continue;
        P = parametry->Params()->Add();
        P->SetName(Reszta);
      }
      P->SetValue(Trim(Z.Pole("ParWartosc")->GetAsString()));
    }
  }
  return true;
}

void TDmHLVHarmonogramKolv::Wstaw(const std::string& nazwa, const std::string& wartosc) {
  Wykazy->BazaDanych->ExecSQL("insert into Konfig (ParGrupa, ParNazwa, ParWartosc)\r\nvalues ('HarmonogramKolv', " +
                              Literal(nazwa) + ", " + Literal(wartosc) + ")\r\n");
}

// Deletes every row whose name starts with the letter and key; for example 'U' with "601053"
// removes all device rows of that entry.
void TDmHLVHarmonogramKolv::Usun(char litera, const std::string& klucz) {
  Wykazy->BazaDanych->ExecSQL("delete from Konfig\r\n" + Grupa + "and   ParNazwa like " +
                              Literal(std::string(1, litera) + klucz + "%"));
}

// One row per device, with the zero-padded position as name suffix and the device id as value;
// urzadzenia must not be null.
void TDmHLVHarmonogramKolv::ZapiszUrzadzenia(const std::string& klucz, TQelSetOfIntegers* urzadzenia) {
  for (int i = 0; i < urzadzenia->GetCount(); ++i)
    Wstaw(NazwaWiersza(1, klucz, TxTools(IntToStr(i)).PadLeft('0', 4, 11)), IntToStr(urzadzenia->GetValues(i)));
}

// Only visible parameters are stored; hidden ones never reach Konfig.
void TDmHLVHarmonogramKolv::ZapiszParametry(const std::string& klucz, TMConfig* parametry) {
  for (int i = 0; i < parametry->Params()->Count(); ++i) {
    TMCfgParam* P = parametry->Params()->GetParams(i);
    if (P->Visible()) Wstaw(NazwaWiersza(2, klucz, P->Name()), P->Value());
  }
}

void TDmHLVHarmonogramKolv::DodajWpis(int dzien, int godzina, int minuta, int typ, TMConfig* parametry,
                                      TQelSetOfIntegers* urzadzenia, bool aktywny) {
  // Throws EHLVWDError(2912) when the header already exists. Otherwise it clears any leftover rows
  // of the key without a log entry and writes a header with no last run and the server time as
  // change time. urzadzenia must not be null; parametry may be.
  const std::string Klucz = KluczWpisu(dzien, godzina, minuta, typ);
  // Read in the transaction that writes: an entry another workstation added
  // meanwhile is refused, not replaced.
  WTransakcji(Wykazy->BazaDanych, [&] {
    bool Niedawno = false, Aktywny = false;
    TDateTime Ostatnio = 0, Zmieniony = 0;
    if (WczytajWpis(dzien, godzina, minuta, typ, true, nullptr, nullptr, Niedawno, Ostatnio, Zmieniony, Aktywny))
      throw EHLVWDError(2912);
    int D = 0, G = 0, M = 0;
    const TDateTime Teraz = PobierzTeraz(D, G, M);
    UsunWpis(dzien, godzina, minuta, typ, true);
    Wstaw(NazwaWiersza(0, Klucz, ""), WartoscWpisu(aktywny, 0, Teraz));
    ZapiszUrzadzenia(Klucz, urzadzenia);
    if (parametry) ZapiszParametry(Klucz, parametry);
    RejestrujZmianeWpisu(191, dzien, godzina, minuta, typ, urzadzenia->GetCount(), aktywny, parametry);
  });
}

// Does nothing, and logs nothing, when the entry does not exist. The header keeps the stored last
// run time, the device rows are always replaced, and the parameter rows are replaced only when
// parametry is given.
void TDmHLVHarmonogramKolv::ZmienWpis(int dzien, int godzina, int minuta, int typ, TMConfig* parametry,
                                      TQelSetOfIntegers* urzadzenia, bool aktywny) {
  const std::string Klucz = KluczWpisu(dzien, godzina, minuta, typ);
  THLVBazaDanych* B = Wykazy->BazaDanych;
  // The time the till server last ran the entry is read in the transaction
  // that writes it back, so a run recorded meanwhile is kept.
  WTransakcji(B, [&] {
    bool Niedawno = false, Aktywny = false;
    TDateTime Ostatnio = 0, Zmieniony = 0;
    if (!WczytajWpis(dzien, godzina, minuta, typ, true, nullptr, nullptr, Niedawno, Ostatnio, Zmieniony, Aktywny))
      return;
    int D = 0, G = 0, M = 0;
    const TDateTime Teraz = PobierzTeraz(D, G, M);
    B->ExecSQL("update Konfig set ParWartosc = " + Literal(WartoscWpisu(aktywny, Ostatnio, Teraz)) + "\r\n" + Grupa +
               "and   ParNazwa = " + Literal(NazwaWiersza(0, Klucz, "")));
    Usun('U', Klucz);
    ZapiszUrzadzenia(Klucz, urzadzenia);
    if (parametry) {
      Usun('P', Klucz);
      ZapiszParametry(Klucz, parametry);
    }
    RejestrujZmianeWpisu(192, dzien, godzina, minuta, typ, urzadzenia->GetCount(), aktywny, parametry);
  });
}

// Removes header, device and parameter rows of the key. bezRejestru suppresses the log entry, as
// DodajWpis does when clearing leftovers.
void TDmHLVHarmonogramKolv::UsunWpis(int dzien, int godzina, int minuta, int typ, bool bezRejestru) {
  const std::string Klucz = KluczWpisu(dzien, godzina, minuta, typ);
  WTransakcji(Wykazy->BazaDanych, [&] {
    Usun('N', Klucz);
    Usun('U', Klucz);
    Usun('P', Klucz);
    if (!bezRejestru) RejestrujZmianeWpisu(193, dzien, godzina, minuta, typ, -1, false, nullptr);
  });
}

// Builds "weekday:HH:MM/type", adds the transmission kind (type 3) or price level (type 4) when
// parameters are given, and "/devices/T|N" when iluUrzadzen is 0 or more. Example: type 3,
// RodzajTransmisji 2, two active devices gives "...:07:05/eksp. (WSZYST_T)/2/T". UsunWpis passes
// -1 to omit the suffix.
void TDmHLVHarmonogramKolv::RejestrujZmianeWpisu(int kod, int dzien, int godzina, int minuta, int typ,
                                                 int iluUrzadzen, bool aktywny, TMConfig* parametry) {
  std::string T = TdtTools::DayOfWeekNamePl(dzien + 1, true) + ":" + Dwie(godzina) + ":" + Dwie(minuta) + "/" +
                  TekstTypu(typ);
  if (parametry && (typ == 3 || typ == 4)) {
    const std::string Opis = Trim(typ == 3 ? TekstRodzajuTransmisji(parametry) : TekstPoziomuCen(parametry));
    if (!Opis.empty()) T += " (" + Opis + ")";
  }
  if (iluUrzadzen >= 0) T += "/" + IntToStr(iluUrzadzen) + "/" + (aktywny ? "T" : "N");
  Wykazy->BazaDanych->RejestrujZmiane(kod, T, 0, -1, -1, "");
}
