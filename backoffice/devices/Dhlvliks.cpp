/*
 * Implements the list of shop devices as a picker whose mode (Tryb) decides which device kinds and
 * drivers are offered and which operation is being prepared. ZbudujSQL builds the query over Kasa,
 * Magazyn and the device's PoziomCen row in KasPar, filtered by kind, activity and workstation.
 * PoOtwarciu then resolves each row's driver and removes the rows the mode does not keep.
 * ZatwierdzWybor confirms a selection: it summarises the operation, writes a schedule entry,
 * checks the import date or, in mode 10, leads into picking a receipt. Context parameters in
 * CfgKontekst are shown per mode and can be saved in the user's registry as defaults.
 */
#include "backoffice/devices/Dhlvliks.h"

#include <cmath>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/devices/Dhlvhmsk.h"
#include "backoffice/devices/Dhlvkasa.h"
#include "backoffice/devices/Fhlvwyks.h"
#include "backoffice/devices/Uhlvdlll.h"
#include "backoffice/dictionaries/basic/Dhlvmag.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvlidk.h"
#include "backoffice/documents/Dhlvparg.h"
#include "backoffice/documents/Fhlvimpg.h"
#include "backoffice/devices/Uhlvurzk.h"
#include "backoffice/devices/Uhlvzsk.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvwyk.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfggrid.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/vcl/Forms.h"

namespace {

// Driver codes that mark a kind-1 device as a scale; PoprawRodzajeWag compares them upper-cased
// with each device's Typ.
const char* const SterownikiWag[] = {"WG_Medesa", "WG_Bizerba", "WG_Dibal", "WG_MedesaUSB", "WG_Szafir",
                                     "WG_DSP500", "WG_DSP800", "WG_CAS_LP", "WG_Elzab", "WG_BizES"};

// A list mode's parameter set of the drivers.
int ZestawTrybu(char tryb) {
  // A mode without a parameter set gives 0, and UstawWidocznoscParametrowKontekstu then shows no
  // driver parameters.
  switch (tryb) {
    case 6: return 103;
    case 7: return 106;
    case 8: return 104;
    case 9: return 107;
    case 10: return 105;
    case 13: return 108;
    default: return 0;
  }
}

// -1 for a mode that cannot be scheduled; ZatwierdzWybor then refuses to store an entry.
int KodOperacjiHarmonogramu(char tryb) {
  switch (tryb) {
    case 6: return 3;
    case 7: return 1;
    case 8: return 2;
    case 9: return 0;
    case 12: return 4;
    case 13: return 5;
    default: return -1;
  }
}

std::string SlowoPolskie(int v, const char* jeden, const char* kilka, const char* wiele) {
  // Only exactly 1 takes the singular; 21 or 101 fall through the test below to the "many" form.
  if (v == 1) return jeden;
  // The Polish rule: 2-4 but not 12-14, also past a hundred (22, 104, 222).
  if (v > 1 && v % 10 >= 2 && v % 10 <= 4 && !(v % 100 >= 12 && v % 100 <= 14)) return kilka;
  return wiele;
}

}  // namespace

// The returned word starts with a space, so the caller appends it directly to the number, as in "3
// sekundy".
std::string SlowoSekund(int v) { return SlowoPolskie(v, " sekundę", " sekundy", " sekund"); }
std::string SlowoMinut(int v) { return SlowoPolskie(v, " minutę", " minuty", " minut"); }

TDmHLVListaKas::TDmHLVListaKas(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy, char tryb,
                               TDmHLVHarmonogramKolv* harmonogram, TDmHLVDokument* dokument,
                               TQelSetOfIntegers* wybraneParagony)
    : TDmHLVListaElementow(klucz, owner, false, wykazy),
      CfgKontekst(new TMConfig(this)),
      Dokument(dokument),
      WybraneParagony(wybraneParagony) {
  // The list query's fields, added before the query is ever opened. NazwaMagazynu and PoziomCen
  // come from the select's joins, while NazwaTypu is filled in by PoOtwarciu.
  struct TPole {
    const char* Nazwa;
    TMFieldType Typ;
  };
  const TPole Pola[] = {
      {"KasaId", mftInteger},   {"MagId", mftInteger},      {"NazwaMagazynu", mftString}, {"Numer", mftInteger},
      {"Nazwa", mftString},     {"Typ", mftString},         {"NazwaTypu", mftString},     {"Stanowisko", mftString},
      {"Aktywny", mftInteger},  {"Rodzaj", mftInteger},     {"PoziomCen", mftString},
  };
  for (const TPole& P : Pola) {
    TMField* F = Query->Fields()->Add();
    F->SetName(P.Nazwa);
    F->SetType(P.Typ);
  }
  // A null value keeps the default text; any nonzero value shows as active.
  Query->FieldByName("Aktywny")->OnGetText = [](TMField* P, std::string& T, bool) {
    if (!P->GetIsNull()) T = P->GetAsInteger() != 0 ? "aktywna" : "usunięta";
  };
  // An empty code shows "<nie wybrany>". Otherwise the driver's display name set by PoOtwarciu is
  // shown, or the raw code when no name was found.
  Query->FieldByName("Typ")->OnGetText = [this](TMField* P, std::string& T, bool) {
    if (P->GetIsNull()) return;
    if (Trim(P->GetAsString()).empty()) {
      T = "<nie wybrany>";
      return;
    }
    TMField* N = Query->FieldByName("NazwaTypu");
    T = !N->GetIsNull() && !Trim(N->GetAsString()).empty() ? Trim(N->GetAsString()) : Trim(P->GetAsString());
  };
  Query->FieldByName("Rodzaj")->OnGetText = [](TMField* P, std::string& T, bool) {
    if (!P->GetIsNull()) T = NazwaRodzajuUrzadzenia(static_cast<unsigned char>(P->GetAsInteger()));
  };
  // Any value other than 1..3, including text that is not a number, shows as retail ("det.").
  Query->FieldByName("PoziomCen")->OnGetText = [](TMField* P, std::string& T, bool) {
    T.clear();
    if (P->GetIsNull()) return;
    switch (StrToIntDef(Trim(P->GetAsString()), 0)) {
      case 1: T = "hurt."; break;
      case 2: T = "noc."; break;
      case 3: T = "dod."; break;
      default: T = "det."; break;
    }
  };
  // UstawTryb also sets FiltrRodzajow, so the filter starts as every kind the mode allows.
  UstawTryb(tryb, harmonogram);
}

TDmHLVListaKas::~TDmHLVListaKas() = default;

// Out-of-range values are pulled to the nearest bound, for example a day of 9 becomes 6 and -1
// becomes 0.
void TDmHLVListaKas::SetDzienTygodnia(int v) { DzienTygodnia = std::clamp(v, 0, 6); }
void TDmHLVListaKas::SetGodzina(int v) { Godzina = std::clamp(v, 0, 23); }
void TDmHLVListaKas::SetMinuta(int v) { Minuta = std::clamp(v, 0, 59); }

void TDmHLVListaKas::UstawTryb(char tryb, TDmHLVHarmonogramKolv* h) {
  Tryb = tryb;
  // The schedule is kept only in the six modes that KodOperacjiHarmonogramu maps to an operation;
  // in any other mode it is dropped.
  const bool ZHarmonogramem = tryb == 6 || tryb == 7 || tryb == 8 || tryb == 9 || tryb == 12 || tryb == 13;
  Harmonogram = ZHarmonogramem ? h : nullptr;
  FiltrRodzajow = DozwoloneRodzaje();
}

bool TDmHLVListaKas::ParametrPrzelacznika() {
  // Reads configuration parameter 379 without insisting on it; a missing parameter counts as off.
  TMCfgParam* P = Wykazy->ParametrKonfiguracji(379, false);
  return P && P->GetAsInteger() != 0;
}

// Builds the set of device kinds (1..6) a mode may list. In mode 11 an application type other than
// 7, or 3 or 13 with the switch on, leaves the set empty, and ZbudujSQL then opens the query
// empty.
THLVRodzajeUrzadzen TDmHLVListaKas::DozwoloneRodzaje() {
  THLVRodzajeUrzadzen R;
  auto Dodaj = [&](std::initializer_list<int> rodzaje) {
    for (int K : rodzaje) R.Dodaj(K);
  };
  switch (Tryb) {
    case 1: case 2: case 3: Dodaj({3}); break;
    case 4: Dodaj({1, 3}); break;
    case 5: Dodaj({1, 2, 4, 5, 6}); break;
    case 6: case 7: case 12: Dodaj({1, 2, 4, 6}); break;
    case 10:
      // With no document only kind 1 is allowed. A document of type 8 with option 3 set, or with
      // return kind 4, allows only kind 3; any other document allows kinds 1 and 3.
      if (!Dokument) {
        Dodaj({1});
      } else if (Dokument->GetTypDok() == 8 && (Dokument->GetOpcja3Flaga() || Dokument->GetRodzajZwrotu() == 4)) {
        Dodaj({3});
      } else {
        Dodaj({1, 3});
      }
      break;
    case 11: {
      const int Typ = Wykazy->BazaDanych->GetTypAplikacji();
      const bool P = ParametrPrzelacznika();
      if (Typ == 7 && !P)
        Dodaj({1, 2, 4, 5, 6});
      else if (Typ == 7)
        Dodaj({4, 5, 6});
      else if ((Typ == 3 || Typ == 13) && P)
        Dodaj({1, 2, 4, 6});
      break;
    }
    case 13: Dodaj({5}); break;
    default: Dodaj({1}); break;  // 0, 8, 9 and 14 on
  }
  return R;
}

int TDmHLVListaKas::GetRodzaj() { return Query->FieldByName("Rodzaj")->GetAsInteger(); }

bool TDmHLVListaKas::CzyZmienionoTermin(int& dzien, int& godzina, int& minuta) {
  // Hands back the entry's previous time. When there was no previous entry (negative day), the
  // current day is handed back and false means the entry did not move. Example: previous 2 10:30
  // and current 2 10:45 give true with 2, 10, 30.
  dzien = PoprzedniDzienTygodnia;
  godzina = PoprzedniaGodzina;
  minuta = PoprzedniaMinuta;
  if (PoprzedniDzienTygodnia >= 0)
    return DzienTygodnia != PoprzedniDzienTygodnia || Godzina != PoprzedniaGodzina || Minuta != PoprzedniaMinuta;
  dzien = DzienTygodnia;
  return false;
}

// The match ignores case and surrounding spaces and rewrites pole to the listed spelling; any name
// not listed is rejected.
bool TDmHLVListaKas::CzyPoleSortowania(std::string& pole) {
  for (const char* N :
       {"KasaId", "NazwaMagazynu", "Numer", "Nazwa", "Typ", "Stanowisko", "Aktywny", "PoziomCen", "Rodzaj"})
    if (AnsiUpperCase(Trim(pole)) == AnsiUpperCase(N)) {
      pole = N;
      return true;
    }
  return false;
}

TFmHLVWykazElementow* TDmHLVListaKas::UtworzOknoWykazu(int tryb) {
  return new TFmHLVWykazKas(nullptr, char(tryb), this);
}

// Runs only when the database is writable and no device has kind 2 yet. It then turns every kind-1
// device whose Typ names a scale driver into kind 2, all in one transaction. Once any scale exists
// it does nothing.
void TDmHLVListaKas::PoprawRodzajeWag() {
  THLVBazaDanych* B = Wykazy->BazaDanych;
  if (B->GetTylkoDoOdczytu()) return;
  {
    TZapytanieSlownika Z(B, true);
    Z.Otworz("select count(*) as IleWag from Kasa where Rodzaj = 2");
    if (Z.Pole("IleWag")->GetAsInteger() != 0) return;
  }
  WTransakcji(B, [&] {
    // The ids are collected first, and the updates run only after the reading query's scope has
    // ended.
    std::vector<int> Wagi;
    {
      TZapytanieSlownika Z(B, true);
      for (Z.Otworz("select KasaId, Typ from Kasa where Rodzaj = 1"); !Z.Koniec(); Z.Dalej()) {
        const std::string Typ = AnsiUpperCase(Trim(Z.Pole("Typ")->GetAsString()));
        for (const char* W : SterownikiWag)
          if (Typ == AnsiUpperCase(W)) Wagi.push_back(Z.Pole("KasaId")->GetAsInteger());
      }
    }
    for (int Id : Wagi) B->ExecSQL("update Kasa set Rodzaj = 2\r\nwhere KasaId = " + IntToStr(Id));
  });
}

void TDmHLVListaKas::ZbudujSQL() {
  PoprawRodzajeWag();
  const THLVRodzajeUrzadzen Dozwolone = DozwoloneRodzaje();
  std::string Rodzaje;
  // A kind is listed only when the mode allows it and FiltrRodzajow holds it. For example mode 4
  // ({1, 3}) with a filter of {3, 5} gives "3".
  for (int K = 1; K <= 6; ++K)
    if (Dozwolone.Zawiera(K) && FiltrRodzajow.Zawiera(K)) Rodzaje += (Rodzaje.empty() ? "" : ", ") + IntToStr(K);
  // The left outer join keeps devices that have no PoziomCen row; their PoziomCen is null, which
  // displays as retail.
  std::string S = "select K.*, M.Nazwa as NazwaMagazynu, KP.ParWartosc as PoziomCen\r\n"
                  "from Magazyn M, Kasa K left outer join KasPar KP on (KP.KasaId = K.KasaId and KP.ParNazwa = " +
                  TxTools("PoziomCen").ToDBField() + ")\r\nwhere K.MagId = M.MagId\r\nand   K.Rodzaj in (" + Rodzaje +
                  ")\r\n";
  // FiltrAktywnych 0 lists only active devices, 1 only deleted ones, and any other value lists
  // both.
  if (FiltrAktywnych == 0)
    S += "and   K.Aktywny <> 0\r\n";
  else if (FiltrAktywnych == 1)
    S += "and   K.Aktywny = 0\r\n";
  if (TylkoTegoStanowiska) S += "and   K.Stanowisko = " + TxTools(Wykazy->BazaDanych->GetNazwaStanowiska()).ToDBField() + "\r\n";
  // The sort field's column, then the keys that settle ties.
  static const struct {
    const char* Pole;
    const char* Kolumna;
    const char* Dalej;
  } Porzadki[] = {
      {"KASAID", "K.KasaId", ""},
      {"NAZWAMAGAZYNU", "NazwaMagazynu", ", K.Numer asc, K.KasaId asc"},
      {"NUMER", "K.Numer", ", K.KasaId asc"},
      {"NAZWA", "K.Nazwa", ", K.KasaId asc"},
      {"TYP", "K.Typ", ", K.Numer asc, K.KasaId asc"},
      {"STANOWISKO", "Stanowisko", ", K.Numer asc, K.KasaId asc"},
      {"AKTYWNY", "K.Aktywny", ", K.Numer asc, K.KasaId asc"},
      {"POZIOMCEN", "KP.ParWartosc", ", K.Numer asc, K.KasaId asc"},
  };
  // Without a matching sort field the list is ordered by id. The direction applies only to the
  // chosen column, while the tie-breaking keys are always ascending.
  std::string Porzadek = "order by K.KasaId asc";
  for (const auto& P : Porzadki)
    if (AnsiUpperCase(PoleSortowania) == P.Pole)
      Porzadek = std::string("order by ") + P.Kolumna + (SortowanieRosnace ? " asc" : " desc") + P.Dalej;
  S += Porzadek;
  UstawTekstSQL(Query, S);
  // No kind to list: nothing is asked of the server.
  if (Rodzaje.empty()) Query->SetOpenEmpty(true);
}

// d is null when the row has no driver code or the code names no known driver. p is switch 379.
// When p is on, modes 6 and 8 keep only devices of this workstation, and modes 7 and 9 keep
// nothing. Mode 1 drops group printers of driver kind 5, and mode 2 keeps only those.
bool TDmHLVListaKas::CzyZostaje(THLVBibliotekaSterownika* d, int rodzaj, const std::string& stanowisko, bool p) {
  const bool TenSam =
      THLVBazaDanych::PorownajNazwyStanowisk(Trim(Wykazy->BazaDanych->GetNazwaStanowiska()), stanowisko) == 0;
  switch (Tryb) {
    case 1: return !d || d->Rodzaj() != 5 || !d->Rekord().DrukarkaGrupy;
    case 2: return d && d->Rodzaj() == 5 && d->Rekord().DrukarkaGrupy;
    case 6: return d && CzyBezCechy601(d) && (!p || TenSam);
    case 7: return !p && d && CzyBezCechy601(d);
    case 8: return d && CzyBibliotekaKasy(d) && (!p || TenSam);
    case 9: return !p && d && CzyKasaZCecha103(d);
    case 10:
      // With a document, a kind-3 device stays even without a driver, as does any device whose
      // driver can search receipts. Without one, the driver needs feature 102 and, when p is on,
      // this workstation.
      return (Dokument && rodzaj == 3) ||
             (d && ((Dokument && CzyKasaSzukaParagonow(d)) || (CzyKasaZCecha102(d) && (!p || TenSam))));
    case 11: {
      if (!d || !TenSam) return false;
      const int Typ = Wykazy->BazaDanych->GetTypAplikacji();
      if (Typ == 7 && !p) return rodzaj >= 1 && rodzaj <= 6 && rodzaj != 3;
      if (Typ == 7) return rodzaj == 5 || ((rodzaj == 4 || rodzaj == 6) && CzyCecha601(d));
      if ((Typ == 3 || Typ == 13) && p)
        return rodzaj == 1 || rodzaj == 2 || ((rodzaj == 4 || rodzaj == 6) && CzyBezCechy601(d));
      return false;
    }
    case 12: return d && CzyCecha105(d);
    case 13: return d && rodzaj == 5;
    default: return true;
  }
}

// Removes rows in place. i advances only past a kept row, so the row that moves into a removed
// row's place is checked next.
void TDmHLVListaKas::PoOtwarciu(bool pelne) {
  const bool P = ParametrPrzelacznika();
  {
    TScrollUpdateGuard Przewijanie(Query);
    int i = 0;
    while (i < GetLiczbaElementow()) {
      SetPozycja(i);
      const int Rodzaj = GetRodzaj();
      // Any kind outside 1..6 is removed whatever the mode.
      if (Rodzaj < 1 || Rodzaj > 6) {
        UsunWiersz();
        continue;
      }
      TMField* Typ = Query->FieldByName("Typ");
      TMField* NazwaTypu = Query->FieldByName("NazwaTypu");
      const std::string T = AnsiUpperCase(Trim(Typ->GetAsString()));
      THLVBibliotekaSterownika* D = nullptr;
      // The driver is looked up by the driver kind serving this device kind and by the upper-cased
      // code. A code that names no driver is cleared, so the row shows "<nie wybrany>" and is
      // judged with a null driver.
      if (!T.empty() && Wykazy->Sterowniki) {
        D = ZnajdzBibliotekePoKodzie(Wykazy->Sterowniki, RodzajSterownikaUrzadzenia(static_cast<unsigned char>(Rodzaj)),
                                     T);
        if (D) {
          NazwaTypu->SetAsString(D->NazwaWyswietlana());
        } else {
          Typ->SetAsString("");
          NazwaTypu->SetNull();
        }
      } else {
        NazwaTypu->SetNull();
      }
      if (!CzyZostaje(D, Rodzaj, Query->FieldByName("Stanowisko")->GetAsString(), P)) {
        UsunWiersz();
        continue;
      }
      ++i;
    }
  }
  // Leaves the cursor on the first row before the base class finishes opening.
  if (GetLiczbaElementow() > 0) SetPozycja(0);
  TDmHLVListaElementow::PoOtwarciu(pelne);
}

void TDmHLVListaKas::OpisWiersza(std::string& opis) {
  opis = "[" + IntToStr(Query->FieldByName("Numer")->GetAsInteger()) + "] " +
         Trim(Query->FieldByName("Nazwa")->GetAsString());
}

void TDmHLVListaKas::KopiujZElementu(TDmHLVElement* element) {
  // Copies the saved device into the current row. The warehouse name is read separately, from the
  // warehouse itself.
  auto* E = static_cast<TDmHLVKasa*>(element);
  Query->FieldByName("MagId")->SetAsInteger(E->GetMagId());
  Query->FieldByName("Numer")->SetAsInteger(E->GetNumer());
  Query->FieldByName("Nazwa")->SetAsString(E->GetNazwa());
  Query->FieldByName("Typ")->SetAsString(E->GetTyp());
  Query->FieldByName("Stanowisko")->SetAsString(E->GetStanowisko());
  Query->FieldByName("Aktywny")->SetAsInteger(E->GetAktywny() ? 1 : 0);
  try {
    auto M = TDmHLVWDBase::Utworz<TDmHLVMagazyn>(Wykazy);
    M->Wczytaj(E->GetMagId());
    Query->FieldByName("NazwaMagazynu")->SetAsString(M->GetNazwa());
  } catch (const std::exception&) {
    // The name stays empty; the device itself was read.
  }
}

std::unique_ptr<TDmHLVElement> TDmHLVListaKas::UtworzElement(TDmHLVElement*) {
  return TDmHLVWDBase::Utworz<TDmHLVKasa>(Wykazy);
}

bool TDmHLVListaKas::UsunElement(int id) {
  // Deleting from the list goes through DezaktywujUrzadzenie, and restoring through
  // PrzywrocUrzadzenie; both always report success.
  DezaktywujUrzadzenie(Wykazy->BazaDanych, id);
  return true;
}

bool TDmHLVListaKas::PrzywrocElement(int id) {
  PrzywrocUrzadzenie(Wykazy->BazaDanych, id);
  return true;
}

// ---- operation settings

bool TDmHLVListaKas::Podsumowanie(int ileUrzadzen, std::string& tekst, std::string& tytul) {
  const std::string N = IntToStr(ileUrzadzen);
  const std::string SlowoUrzadzen = ileUrzadzen == 1 ? " urządzenia" : " urządzeń";
  // A whole number of minutes is pluralised by SlowoMinut (5 gives "minut", 3 gives "minuty"). A
  // value with a fraction left after rounding to two places, such as 1.5, always takes "minuty".
  auto Okres = [&](const char* nazwa) {
    const long double X = CfgKontekst->ParamByName(nazwa)->GetAsExtended();
    const int V = static_cast<int>(std::trunc(X));
    const std::string Slowo = TxfTools(X - V).Round(2) != 0 ? " minuty" : SlowoMinut(V);
    return TxfTools(X).ToString(0, 1) + Slowo;
  };
  // A mode with no summary returns false, and ZatwierdzWybor then asks nothing.
  switch (Tryb) {
    case 7: {
      tytul = "Automatyczna aktualizacja towarów";
      const int S = CfgKontekst->ParamByName("SprawdzanieEksportuAutomatycznego")->GetAsInteger();
      const int M = CfgKontekst->ParamByName("WstrzymanieEksportuAutomatycznego")->GetAsInteger();
      // Example: S = 30, M = 5 and 2 devices give "Sprawdzanie co 30 sekund dla 2 urządzeń",
      // followed by the pause of "5 minut".
      tekst = ileUrzadzen == 0 ? "Nie wybrano urządzeń. Automatyczny eksport wyłączony."
                               : "Sprawdzanie co " + IntToStr(S) + SlowoSekund(S) + " dla " + N + SlowoUrzadzen +
                                     ".\r\nW razie wystąpienia błędu eksportu, sprawdzanie wstrzymane na " +
                                     IntToStr(M) + SlowoMinut(M);
      return true;
    }
    case 9:
      tytul = "Okresowy import danych o sprzedaży";
      tekst = ileUrzadzen == 0 ? "Nie wybrano urządzeń. Okresowy import wyłączony."
                               : "Import co " + Okres("OkresImportuAutomatycznego") + " z " + N +
                                     (ileUrzadzen == 1 ? " kasy" : " kas") + ".";
      return true;
    case 13:
      tytul = "Okresowy import liczników";
      tekst = ileUrzadzen == 0 ? "Nie wybrano urządzeń. Okresowy import liczników wyłączony."
                               : "Import co " + Okres("OkresImportuLicznikow") + " z " + N +
                                     (ileUrzadzen == 1 ? " licznika" : " liczników") + ".";
      return true;
    case 12: {
      tytul = "Zmiana poziomu cen";
      std::string Poziom;
      switch (CfgKontekst->ParamByName("PoziomCen")->GetAsInteger()) {
        case 1: Poziom = "hurtowy"; break;
        case 2: Poziom = "nocny"; break;
        case 3: Poziom = "dodatkowy"; break;
        default: Poziom = "detaliczny"; break;
      }
      tekst = "Zmiana poziomu cen na " + Poziom + " dla " + N + SlowoUrzadzen + ".";
      return true;
    }
    default:
      return false;
  }
}

void TDmHLVListaKas::ZapiszWpisHarmonogramu(TQelSetOfIntegers* urzadzenia) {
  const int Kod = KodOperacjiHarmonogramu(Tryb);
  // States 0 and 1 add a fresh entry. Any other state edits the existing one: it is moved when its
  // time changed, otherwise changed in place. The last argument is true only for state 2.
  if (StanWpisu == 0 || StanWpisu == 1) {
    Harmonogram->DodajWpis(DzienTygodnia, Godzina, Minuta, Kod, CfgKontekst, urzadzenia, true);
    return;
  }
  int D = 0, G = 0, M = 0;
  if (CzyZmienionoTermin(D, G, M)) {
    // A move is one change: the new entry and the old one's removal commit
    // together or not at all, so the till server never runs it twice.
    WTransakcji(Wykazy->BazaDanych, [&] {
      Harmonogram->DodajWpis(DzienTygodnia, Godzina, Minuta, Kod, CfgKontekst, urzadzenia, StanWpisu == 2);
      Harmonogram->UsunWpis(D, G, M, Kod, false);
    });
  } else {
    Harmonogram->ZmienWpis(DzienTygodnia, Godzina, Minuta, Kod, CfgKontekst, urzadzenia, StanWpisu == 2);
  }
}

bool TDmHLVListaKas::ZatwierdzWybor(TFmHLVWykazElementow* okno, TQelSetOfCoords* wybor) {
  // The base class confirms first. In mode 10 with a window of mode 5, confirming means picking a
  // receipt; any mode that prepares no operation simply accepts.
  if (!TDmHLVListaElementow::ZatwierdzWybor(okno, wybor)) return false;
  if (Tryb == 10 && okno && okno->Tryb == 5) return WybierzParagon(wybor);
  if (!(Tryb == 6 || Tryb == 7 || Tryb == 8 || Tryb == 9 || Tryb == 12 || Tryb == 13)) return true;
  TQelSetOfIntegers Zaznaczone(100);
  // The chosen device ids are the Y coordinates of the selection taken at column -1.
  if (wybor) wybor->ExtractSetOfY(-1, Zaznaczone);
  const bool Wiele = okno && okno->Tryb == 5;
  std::string Tekst, Tytul;
  if (Wiele && Podsumowanie(Zaznaczone.GetCount(), Tekst, Tytul)) {
    if (Harmonogram) Tytul += " (planowanie)";
    if (Application->MessageBox(Tekst, Tytul, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return false;
  }
  // With a schedule the operation is stored rather than run; a mode with no operation code refuses
  // the selection.
  if (Wiele && Harmonogram) {
    if (KodOperacjiHarmonogramu(Tryb) < 0) return false;
    ZapiszWpisHarmonogramu(&Zaznaczone);
    return true;
  }
  if (Tryb == 8 && Wiele) {
    // An import date other than today needs a Yes; the default button is No.
    TMCfgParam* Data = CfgKontekst->FindParam("DataImportu");
    if (Data && TdtTools(Data->GetAsDateTime()).DateCompare(TdtTools().Value()) != 0 &&
        Application->MessageBox("Data importu inna niż dzisiejsza !\r\nCzy na pewno kontynuować ?",
                                "Import danych o sprzedaży", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
      return false;
  }
  return true;
}

void TDmHLVListaKas::ZapiszKontekstJakoDomyslny(TQelSetOfIntegers* urzadzenia) {
  // In mode 6 a transmission kind above 0 must be confirmed, otherwise Abort stops the save before
  // anything is written.
  if (Tryb == 6) {
    TMCfgParam* R = CfgKontekst->FindParam("RodzajTransmisji");
    if (R && R->GetAsInteger() > 0 &&
        Application->MessageBox("Wybrano inny typ transmisji niż\r\n\"aktualizacja - otwarta zmiana fiskalna\"."
                                "\r\nCzy na pewno zachować takie ustawienia jako domyślne ?",
                                "Uwaga: domyślny eksport", MB_YESNO | MB_ICONQUESTION) != IDYES)
      Abort();
  }
  std::string Prefiks;
  switch (Tryb) {
    case 6: Prefiks = "EksportId"; break;
    case 8: Prefiks = "ImportId"; break;
    case 10: Prefiks = Dokument ? "ParagonId" : "ParDoBazyId"; break;
    default: break;
  }
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  // Defaults live under the current user, in one key per database connection, which is created
  // when missing.
  if (!R.OpenKey("\\" + HLVKluczRejestru + "\\Kontekst\\" + Wykazy->BazaDanych->GetNazwaPolaczenia(), true))
    throw ERegistryException("Nie można otworzyć klucza " + HLVKluczRejestru + "\\Kontekst");
  for (int i = 0; i < CfgKontekst->Params()->Count(); ++i) {
    TMCfgParam* P = CfgKontekst->Params()->GetParams(i);
    // Only visible parameters tagged 1 are stored, each as its text form.
    if (P->Tag != 1 || !P->Visible()) continue;
    R.DeleteValue(P->Name());
    R.WriteString(P->Name(), P->GetAsString());
  }
  if (!Prefiks.empty()) {
    const int Ile = urzadzenia ? urzadzenia->GetCount() : 0;
    // Writes the ids as Prefiks0..PrefiksN-1 and deletes PrefiksN. For 2 devices that means
    // ImportId0 and ImportId1 are written and ImportId2 is deleted.
    for (int i = 0; i <= Ile; ++i) {
      const std::string Nazwa = Prefiks + IntToStr(i);
      R.DeleteValue(Nazwa);
      if (i < Ile) R.WriteInteger(Nazwa, urzadzenia->GetValues(i));
    }
  }
  R.CloseKey();
}

// Scans the open list, optionally only the ids in tylkoTe, for a device whose driver code equals
// typ, ignoring case and spaces. The scan stops at the first match; a closed query gives false.
bool CzyJestUrzadzenieOTypie(TDmHLVListaKas* lista, const std::string& typ, TQelSetOfIntegers* tylkoTe) {
  const std::string Szukany = AnsiUpperCase(Trim(typ));
  TKMQuery* Q = lista->Query;
  if (!Q->Active()) return false;
  TScrollUpdateGuard Przewijanie(Q);
  bool Jest = false;
  for (Q->First(); !Q->Eof() && !Jest; Q->Next()) {
    if (tylkoTe && !tylkoTe->Contains(Q->FieldByName("KasaId")->GetAsInteger())) continue;
    Jest = AnsiUpperCase(Trim(Q->FieldByName("Typ")->GetAsString())) == Szukany;
  }
  return Jest;
}

// Hides every parameter unless its name belongs to the current mode. It then shows the parameter
// sets of drivers of kinds 1, 2, 6 and 11 that some selected device uses, or any listed device
// when no selection is given. Finally it reselects the parameter that was current, since its row
// may have moved.
void UstawWidocznoscParametrowKontekstu(TDmHLVListaKas* lista, TMCfgGrid* siatka, TQelSetOfIntegers* zaznaczone) {
  TMConfig* Cfg = lista->CfgKontekst;
  TMCfgParam* Biezacy = siatka ? siatka->RowToParam(siatka->SelRow()) : nullptr;
  const char Tryb = lista->Tryb;
  const int Zaznaczonych = zaznaczone ? zaznaczone->GetCount() : 0;
  bool Paragon = false;
  // The receipt-number fields appear only when exactly one device is selected and that device is
  // of kind 3.
  if (Tryb == 10 && Zaznaczonych == 1) {
    TKMQuery* Q = lista->Query;
    if (Q->Active()) {
      TScrollUpdateGuard Przewijanie(Q);
      for (Q->First(); !Q->Eof(); Q->Next())
        if (Q->FieldByName("KasaId")->GetAsInteger() == zaznaczone->GetValues(0)) {
          Paragon = Q->FieldByName("Rodzaj")->GetAsInteger() == 3;
          break;
        }
    }
  }
  {
    TUpdateGuard Aktualizacja(Cfg->Params());
    for (int i = 0; i < Cfg->Params()->Count(); ++i) {
      TMCfgParam* P = Cfg->Params()->GetParams(i);
      const std::string N = P->Name();
      bool Widoczny = false;
      if (N == "RodzajTransmisji")
        Widoczny = Tryb == 6 && Zaznaczonych > 0;
      else if (N == "SprawdzanieEksportuAutomatycznego" || N == "WstrzymanieEksportuAutomatycznego" ||
               N == "ProbPrzedBuforowaniemOdrzucenKasa" || N == "ProbPrzedBuforowaniemOdrzucenWaga" ||
               N == "ProbPrzedBuforowaniemOdrzucenSprawdzarka" || N == "IleMinutBuforowaniaOdrzuconych")
        Widoczny = Tryb == 7;
      else if (N == "OkresImportuAutomatycznego")
        Widoczny = Tryb == 9;
      else if (N == "OkresImportuLicznikow")
        Widoczny = Tryb == 13;
      else if (N == "PoziomCen")
        Widoczny = Tryb == 12;
      else if (N == "DataParagonu")
        Widoczny = Tryb == 10 && Zaznaczonych > 0;
      else if (N == "IdParagonuWBazie" || N == "NumerParagonu" || N == "NumerSystemowy")
        Widoczny = Paragon;
      P->SetVisible(Widoczny);
    }
    const int Zestaw = ZestawTrybu(Tryb);
    THLVBibliotekiUrzadzen* Lista = lista->Wykazy->Sterowniki;
    if (Zestaw && Lista)
      for (int i = 0; i < Lista->Ile(); ++i) {
        THLVBibliotekaSterownika* B = Lista->Biblioteka(i);
        const int R = B->Rodzaj();
        if ((R == 1 || R == 2 || R == 6 || R == 11) && CzyJestUrzadzenieOTypie(lista, B->NazwaKodowa(), zaznaczone))
          PokazParametryBiblioteki(B, Cfg, Zestaw);
      }
  }
  if (Biezacy && siatka) {
    const int Wiersz = Biezacy->GetVisibleIndex();
    if (Wiersz >= 0 && Wiersz < siatka->Rows()) siatka->SetSelRow(Wiersz);
  }
}

// ---------------------------------------------------------------- receipt pick

namespace {

constexpr int TypParagonu = 21, ZnaczenieTekstuParagonu = 16;

void Ostrzez(const std::string& tekst, const std::string& tytul) {
  Application->MessageBox(tekst, tytul, MB_OK | MB_ICONWARNING);
}

std::string DzienSQL(TDateTime dzien) { return TdtTools(dzien).ToDBField(fmtSQLAnyDateTime); }

}  // namespace

void TDmHLVListaKas::WypelnijIdParagonow(const std::string& sql, TQelSetOfIntegers* wynik) {
  // The set is cleared first, so a query with no rows leaves it empty.
  wynik->Clear();
  TZapytanieSlownika Z(Wykazy->BazaDanych, true);
  for (Z.Otworz(sql); !Z.Koniec(); Z.Dalej()) wynik->Add(Z.Pole("DokId")->GetAsInteger());
}

void TDmHLVListaKas::ZnajdzParagonyPoNumerzeSystemowym(int nrSystemowy, TQelSetOfIntegers* wynik, TDateTime dzien,
                                                       int nrKasy) {
  // Finds receipts of the day whose text of role 16 starts with "RT;<till number>;<system
  // number>;". For example till 3 and system number 125 match 'RT;3;125;%'.
  WypelnijIdParagonow("SELECT D.DokId FROM Dok D, TekstDok TD WHERE D.Data = " + DzienSQL(dzien) +
                          " AND D.TypDok = " + IntToStr(TypParagonu) +
                          " AND D.DokId = TD.DokId AND TD.Znaczenie = " + IntToStr(ZnaczenieTekstuParagonu) +
                          " AND TD.Tekst like 'RT;" + IntToStr(nrKasy) + ";" + IntToStr(nrSystemowy) + ";%' ",
                      wynik);
}

void TDmHLVListaKas::ZnajdzParagonyPoNumerze(int numer, TQelSetOfIntegers* wynik, TDateTime dzien) {
  // Matches the number against Param1 on the given day, across every device.
  WypelnijIdParagonow("SELECT DokId FROM Dok WHERE Data = " + DzienSQL(dzien) + " AND Param1 = " + IntToStr(numer) +
                          " AND TypDok = " + IntToStr(TypParagonu),
                      wynik);
}

bool TDmHLVListaKas::WybierzParagon(TQelSetOfCoords* wybor) {
  // Only the first selected device is used: the selection is cut down to it and saved as the
  // default. The day is DataParagonu without its time. Kind 3 needs a document, kind 1 goes to the
  // till path, and any other kind gives false.
  TQelSetOfIntegers Zaznaczone(100);
  if (wybor) wybor->ExtractSetOfY(-1, Zaznaczone);
  if (Zaznaczone.GetCount() == 0) return true;
  const int KasaId = Zaznaczone.GetValues(0);
  wybor->Clear();
  wybor->Add(-1, KasaId);
  TQelSetOfIntegers Jedna(10);
  Jedna.Add(KasaId);
  ZapiszKontekstJakoDomyslny(&Jedna);
  auto Kasa = TDmHLVWDBase::Utworz<TDmHLVKasa>(Wykazy);
  Kasa->Wczytaj(KasaId);
  const TDateTime Dzien = std::floor(CfgKontekst->ParamByName("DataParagonu")->GetAsDateTime());
  if (Kasa->GetRodzaj() == 3) return Dokument && ParagonZDrukarki(Kasa.get(), Dzien);
  if (Kasa->GetRodzaj() == 1) return ParagonZKasy(Kasa.get(), Dzien);
  return false;
}

bool TDmHLVListaKas::ParagonZDrukarki(TDmHLVKasa* kasa, TDateTime dzien) {
  // A parameter that is missing reads as -1, meaning "not given".
  auto Liczba = [this](const char* n) {
    TMCfgParam* P = CfgKontekst->FindParam(n);
    return P ? P->GetAsInteger() : -1;
  };
  int R = Liczba("IdParagonuWBazie");
  const int Numer = Liczba("NumerParagonu"), Systemowy = Liczba("NumerSystemowy");
  const std::string Data = TdtTools(dzien).ToString(fmtDate);
  bool PoNumerze = false;
  TQelSetOfIntegers Znalezione(100);
  // The system number is used only when neither id nor number was given. For example id -1, number
  // -1 and system 125 search by system number. One match gives the id, while several are
  // preselected in the list below.
  if (R < 0 && Numer < 0 && Systemowy >= 0) {
    PoNumerze = true;
    ZnajdzParagonyPoNumerzeSystemowym(Systemowy, &Znalezione, dzien, kasa->GetNumer());
    if (Znalezione.GetCount() == 1) R = Znalezione.GetValues(0);
    if (Znalezione.GetCount() == 0)
      Ostrzez("Nie znaleziono paragonu o numerze systemowym " + IntToStr(Systemowy) + " dnia " + Data + ".",
              "Błąd lub zły numer systemowy paragonu");
  }
  // The plain number is searched without a device filter, unlike the system number.
  if (R < 0 && Numer >= 0) {
    PoNumerze = true;
    ZnajdzParagonyPoNumerze(Numer, &Znalezione, dzien);
    if (Znalezione.GetCount() == 0)
      Ostrzez("Nie znaleziono paragonu o numerze " + IntToStr(Numer) + " dnia " + Data + ".",
              "Błąd lub zły numer paragonu");
    if (Znalezione.GetCount() == 1) R = Znalezione.GetValues(0);
  }
  if (R >= 0) {
    if (!SprawdzParagon(R, PoNumerze, kasa->GetId(), dzien)) return false;
    auto Paragon = TDmHLVWDBase::Utworz<TDmHLVDokument>(Wykazy);
    Paragon->Wczytaj(R);
    if (!ImportujParagonNaDokument(Dokument, R, true, Paragon->GetKasaId())) return false;
    if (WybraneParagony) {
      WybraneParagony->Add(R);
      DataWybranegoParagonu = Paragon->GetData();
    }
    return true;
  }
  // A number was given and nothing matched; the warning has already been shown.
  if (PoNumerze && Znalezione.GetCount() == 0) return false;
  // Nothing identified the receipt: the user picks among the day's receipts.
  auto Lista = TDmHLVWDBase::Utworz<TDmHLVListaDokumentow>(false, Wykazy);
  Lista->TypDok = TypParagonu;
  Lista->FiltrKasy = kasa->GetId();
  Lista->GetFiltrOpcji1()->Clear();
  Lista->GetFiltrOpcji1()->Add(0);
  // A gift return lists only receipts with option 3 set to 1, and every other document only those
  // with 0. Option 1 must be 0 in both cases.
  const bool ZwrotPrezentu = Dokument->GetTypDok() == 8 && Dokument->GetRodzajZwrotu() == 4;
  Lista->GetFiltrOpcji3()->Clear();
  Lista->GetFiltrOpcji3()->Add(ZwrotPrezentu ? 1 : 0);
  // The one day, as a fixed range the window takes over instead of its own.
  Lista->Zakres.JakiZakres = 4;
  Lista->Zakres.PoczatekZakresu = Lista->Zakres.KoniecZakresu = dzien;
  Lista->Zakres.UstawZakresListy(Lista.get(), false);
  Lista->ZakresUstawiony = true;
  Lista->Dokument = Dokument;
  if (Znalezione.GetCount() > 1) Lista->WybraneId = &Znalezione;
  // 2 on upgrade 117, otherwise 1 when parameter 329 is on, otherwise 0. A single receipt must be
  // picked when the document has option 3 and this is nonzero, or for a gift return; otherwise
  // several may be picked.
  const int TrybFifo = Wykazy->CzyUpgrade117()
                           ? 2
                           : Wykazy->ParametrKonfiguracji(329, true)->GetAsInteger() != 0 ? 1 : 0;
  TQelSetOfIntegers Wybrane(100);
  if ((Dokument->GetOpcja3Flaga() && TrybFifo != 0) || ZwrotPrezentu) {
    int Pozycja = -1, Id = -1;
    if (!Lista->WybierzJeden(&Pozycja, &Id) || Id < 0) return false;
    Wybrane.Add(Id);
  } else if (!Lista->WybierzWiele(&Wybrane, false) || Wybrane.GetCount() == 0) {
    return false;
  }
  if (WybraneParagony) {
    WybraneParagony->AddSet(Wybrane);
    DataWybranegoParagonu = dzien;
  }
  return true;
}

// The hard checks run in order, and once one fails the rest are skipped, so only the first reason
// is shown. The soft doubts (another device, another day) then ask for a Yes, with No as the
// default button.
bool TDmHLVListaKas::SprawdzParagon(int id, bool poNumerze, int kasaId, TDateTime dzien) {
  const std::string Czym = poNumerze ? "numer " : "id ";
  auto Paragon = TDmHLVWDBase::Utworz<TDmHLVDokument>(Wykazy);
  std::string Przyczyna;
  try {
    Paragon->Wczytaj(id);
  } catch (const std::exception&) {
    // An id that names no document is the user's mistake, told as such.
    Przyczyna = "Nie znaleziono dokumentu o podanym id.";
  }
  const bool ZwrotParagonu = Dokument->GetTypDok() == 8;
  const bool ZwrotPrezentu = ZwrotParagonu && Dokument->GetRodzajZwrotu() == 4;
  if (Przyczyna.empty() && Paragon->GetTypDok() != TypParagonu) Przyczyna = "Dokument o podanym id nie jest paragonem.";
  if (Przyczyna.empty() && !Paragon->GetAktywny()) Przyczyna = "Paragon jest oznaczony jako usunięty.";
  if (Przyczyna.empty() && Paragon->GetOpcja1() != 0)
    Przyczyna = "Paragon nie został prawidłowo wydrukowany, najpierw napraw błąd.";
  if (Przyczyna.empty() && ZwrotPrezentu && !Paragon->GetWydaniePrezentu())
    Przyczyna = "Typ zwrotu został ustawiony jako fiskalny zwrot natomiast wybrany paragon nie jest fiskalnym "
                "wydniem prezentu.";
  if (Przyczyna.empty() && ZwrotParagonu && !ZwrotPrezentu && Paragon->GetWydaniePrezentu())
    Przyczyna = "Wskazany paragon jest fiskalnym wydaniem prezentu. Taki paragon może być wciągnięty tylko na zwrot "
                "o interpretacji - fiskalne wydanie prezentu.";
  if (!Przyczyna.empty()) {
    Ostrzez(std::string("Nie można wciągnąć paragonu o podanym ") + (poNumerze ? "numerze" : "id") + ".\r\n" +
                "Przyczyna: " + Przyczyna,
            "Błąd lub zły " + Czym + "paragonu");
    return false;
  }
  std::string Watpliwosci;
  if (Paragon->GetKasaId() != kasaId) Watpliwosci += "\r\nParagon nie został wydrukowany na wybranej drukarce/kasie !";
  if (std::floor(Paragon->GetData()) != dzien)
    Watpliwosci += "\r\nParagon ma datę " + TdtTools(Paragon->GetData()).ToString(fmt4YDate) + ", inną niż wskazana !";
  if (Watpliwosci.empty()) return true;
  return Application->MessageBox(std::string("Czy na pewno wciągnąć paragon o wpisanym ") +
                                     (poNumerze ? "numerze ?" : "id ?") + Watpliwosci,
                                 "Być może zły " + Czym + "paragonu",
                                 MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

bool TDmHLVListaKas::ParagonZKasy(TDmHLVKasa* kasa, TDateTime dzien) {
  // F is the result: true when the receipt was found, imported or its case already reported to the
  // user.
  THLVBibliotekaSterownika* B = kasa->PobierzSterownik(false);
  int R = -1;
  bool F = false;
  // The database is searched first, but only when the driver can say how to find a receipt; when
  // it cannot, error 2901 is raised.
  if (CzyKasaSzukaParagonow(B)) {
    THLVKonwerterFiltrowParagonuKolv Urzadzenie(kasa, B, CfgKontekst);
    int32_t T, Z, P;
    if (!JakSzukacParagonu(B, &Urzadzenie, T, Z, P)) throw EHLVWDError(2901);
    R = ZnajdzParagon(Wykazy, kasa->GetId(), T, dzien, Z, P);
    F = R >= 0;
  }
  if (R >= 0 && !Dokument)
    Ostrzez("Paragon jest już w bazie danych\r\ndlatego nie będzie ponownie importowany z kasy fiskalnej.",
            "Znaleziono paragon");
  // Not in the database: drivers without feature 102 cannot import. With switch 379 on and the
  // device served from another workstation, the import is refused. Otherwise operation 3 is
  // ordered on this one device and handed to the host.
  if (R < 0 && !CzyKasaZCecha102(B)) {
    Ostrzez("Nie znaleziono paragonu w bazie danych\r\na sterownik kasy nie obsługuje importu paragonu na dokument.",
            "Nie znaleziono paragonu");
    F = true;
  } else if (R < 0) {
    if (Wykazy->ParametrKonfiguracji(379, true)->GetAsInteger() != 0 &&
        !Wykazy->BazaDanych->CzyNazwaStanowiskaJest(kasa->GetStanowisko())) {
      Ostrzez("Nie znaleziono paragonu w bazie danych\r\na nie można na tym stanowisku wykonać importu paragonu na "
              "dokument,\r\nbo wybrana kasa jest obsługiwana z innego stanowiska.",
              "Nie znaleziono paragonu");
      F = true;
    } else {
      // Without a host handler for the results, error 2035 is raised before anything is ordered.
      if (!Wykazy->OnWynikiOperacjiNaKasach) throw EHLVWDError(2035);
      TQelSetOfIntegers Kasy(10);
      Kasy.Add(kasa->GetId());
      TStringList Wyniki;
      ZlecOperacjeNaKasach(Wykazy, 3, &Kasy, &Wyniki, CfgKontekst, 0, "");
      Wykazy->UstawWynikiOperacjiNaKasach(&Kasy, &Wyniki, "IMPORT PARAGONU");
      if (Dokument) {
        // The host waits for the import and hands back the receipt's id.
        TQelSetOfIntegers Zaimportowany(10);
        Wykazy->OnWynikiOperacjiNaKasach(Wykazy, &Zaimportowany, nullptr);
        if (Zaimportowany.GetCount() > 0) R = Zaimportowany.GetValues(0);
        if (R < 0)
          Ostrzez("Nie udało się zaimportować paragonu z kasy.", "Import paragonu z kasy");
        else
          F = true;
      } else {
        Wykazy->OnWynikiOperacjiNaKasach(Wykazy, nullptr, nullptr);
        F = true;
      }
    }
  }
  // The receipt's lines go onto the document, and the picked date is the receipt's date-time
  // without its time.
  if (Dokument && R >= 0) {
    if (!ImportujParagonNaDokument(Dokument, R, false, kasa->GetId())) return false;
    auto Paragon = TDmHLVWDBase::Utworz<TDmHLVParagon>(Wykazy);
    Paragon->Wczytaj(R);
    DataWybranegoParagonu = std::floor(Paragon->GetDataCzas());
  }
  return F;
}
