/*
 * Writes a document's header to the database, either inserting a new row with its numbering and
 * links (WstawDoBazy) or rewriting an existing one (AktualizujWBazie), and then saves texts, extra
 * contractors, satellites, settlements, lot numbers and lines. Both paths follow the same order:
 * ZapamietajPrzedZapisem snapshots the fields a save changes, the closed-period check and
 * auxiliary dates run, the header is written, the dependent tables follow, and OdczytajZmiane
 * copies the stored Zmiana stamp back. That stamp is what the next update compares against the
 * row, so a save from another workstation is detected. After a failed save PoNieudanymZapisie
 * restores the snapshot, including lot numbers this save assigned. TWartosciLinii carries line
 * prices and values, matched by Kolejnosc, from the database or another element onto the element's
 * lines.
 */
#include "backoffice/documents/Dhlvdokz.h"

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/basic/Dhlvdwal.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvkurd.h"
#include "backoffice/documents/Dhlvlidr.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/documents/Dhlvregd.h"
#include "backoffice/documents/Dhlvrozd.h"
#include "library/core/Qellist.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "backoffice/documents/Fhlvfmtp.h"
#include "backoffice/documents/Uhlvopcd.h"
#include "backoffice/documents/Uhlvprmg.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "library/data/Qelodbc.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Parameter numbers are read through ParametrKonfiguracji; PrawoZmianDokumentow is the bit
// position tested in the user's permission set.
constexpr short ParCenaFifoWCenieMag = 329;
constexpr short ParKoniecOkresuZamknietego = 389;
constexpr int PrawoZmianDokumentow = 16;

// The 27 amount columns of Dok. Their order must match the insert column list in
// WstawNaglowekNowegoDok and the Kwoty array filled by index in WstawDoBazy, because both are
// walked by position.
const char* const KolumnyKwot[27] = {
    "Netto",    "Podatek",  "NettoUslugi", "PodatekUslugi", "NettoDet", "PodatekDet", "NettoDetUslugi",
    "PodatekDetUslugi", "NettoMag", "PodatekMag", "NettoMagUslugi", "PodatekMagUslugi", "Razem", "DoZaplaty",
    "Zaplacono", "Kwota1", "Kwota2", "Kwota3", "Kwota4", "Kwota5", "Kwota6", "Kwota7", "Kwota8", "Kwota9",
    "Kwota10", "Kwota11", "Kwota12"};

// Only the date part is formatted, so a value with a time fraction such as 45000.75 is written as
// day 45000.
std::string DataSQL(TDateTime d) { return TdtTools(std::floor(d)).ToDBField(fmtSQLAnyDate); }
std::string KwotaSQL(long double x) { return TxfTools(x).ToDBField(1, 10); }

// Linear membership test of a document type against a short literal list.
bool Wsrod(int16_t typ, std::initializer_list<int16_t> typy) {
  for (int16_t T : typy)
    if (T == typ) return true;
  return false;
}

// TDateTime keeps days in the whole part and the time in the fraction, so floor leaves the day.
TDateTime CzescDaty(TDateTime d) { return std::floor(d); }

}  // namespace

// Returns true when data falls on or before the end of the closed period, and sets mozna to
// whether the user may still change documents there. Under CzyUpgrade117 that is always false;
// otherwise it is the permission bit. With odswiez the end date is re-read from Konfig, so a
// change made elsewhere is seen, and the cached parameter is updated only when the day differs.
bool CzyDataWOkresieZamknietym(TDmHLVWDWykazy* wykazy, bool& mozna, bool odswiez, TDateTime data) {
  mozna = wykazy->CzyUpgrade117() ? false : wykazy->BazaDanych->GetUprawnienia().test(PrawoZmianDokumentow);
  TMCfgParam* Par = wykazy->ParametrKonfiguracji(ParKoniecOkresuZamknietego, true);
  TDateTime Koniec = CzescDaty(Par->GetAsDateTime());
  if (odswiez) {
    TZapytanieSlownika Z(wykazy->BazaDanych, true);
    Z.Otworz(
        "select ParWartosc from Konfig where ParGrupa = 'Ksiegowosc' and ParNazwa = 'KoniecOkresuZamknietego'");
    TDateTime Nowy = 0;
    // Stored as the parameter module writes a date; an unreadable one reads as
    // the zero date, as the module itself reads it.
    if (!Z.Koniec()) {
      try {
        Nowy = CzescDaty(TdtTools(0).FromString(Trim(Z.Pole("ParWartosc")->GetAsString()), fmtDateTimeCompressed).Value());
      } catch (const Exception&) {
        Nowy = 0;
      }
    }
    Z.Zamknij();
    // Writing back only on a difference leaves the cached parameter untouched when nothing
    // changed.
    if (TdtTools(Nowy).DateCompare(Koniec) != 0) {
      Koniec = Nowy;
      Par->SetAsDateTime(Nowy);
    }
  }
  return TdtTools(data).DateCompare(Koniec) <= 0;
}

// Throws 2841 without a user and 2842 without a warehouse. TrybZapisu 10 skips the closed-period
// rule, and a date outside the period passes. Inside it, types 14, 30, 68, 69 and 74 pass without
// the permission. With the FIFO parameter on, only 14, 30, 31, 32, 68, 69 and 74 stay allowed.
// Example: FIFO on and the user holds the permission: type 1 is reset to not allowed and throws
// 2945, while type 31 passes.
void TDmHLVDokument::SprawdzPrzedZapisem() {
  if (GetUzId() < 0) throw EHLVWDError(2841);
  if (GetMagId() < 0) throw EHLVWDError(2842);
  if (TrybZapisu == 10) return;
  bool Mozna = false;
  if (!CzyDataWOkresieZamknietym(Wykazy, Mozna, true, GetData())) return;
  const int16_t Typ = GetTypDok();
  if (!Mozna && Wsrod(Typ, {14, 30, 68, 69, 74})) Mozna = true;
  const bool Fifo = Wykazy->ParametrKonfiguracji(ParCenaFifoWCenieMag, true)->GetAsInteger() != 0;
  if (Mozna && Fifo && !Wsrod(Typ, {14, 30, 31, 32, 68, 69, 74})) Mozna = false;
  // Under FIFO a type 16 document may still be saved when it is dated exactly on the last day of
  // the closed period.
  if (!Mozna && Fifo && Typ == 16) {
    const TDateTime Koniec = Wykazy->ParametrKonfiguracji(ParKoniecOkresuZamknietego, true)->GetAsDateTime();
    if (std::floor(Koniec) == std::floor(GetData())) Mozna = true;
  }
  if (!Mozna) throw EHLVWDError(2945);
}

// Sets DataDod and DataPom to the day of the document date, depending on the type. Types in the
// first list keep both dates as they are. Types in the second list get only DataPom.
void TDmHLVDokument::UstawDatyPomocnicze() {
  const int16_t Typ = GetTypDok();
  const TDateTime D = CzescDaty(GetData());
  if (Typ <= 101 && Wsrod(Typ, {24, 31, 32, 33, 34, 35, 38, 39, 49, 56, 57, 58, 61, 62, 65, 86, 87, 94, 95, 96, 97,
                                98, 101}))
    return;
  if (Wsrod(Typ, {15, 27, 36, 37, 40, 48, 50, 91})) {
    SetDataPom(D);
    return;
  }
  // Example: type 2 with GetTryb119() equal to 1 gets neither date, while type 9 in the same mode
  // gets only DataPom.
  if (Typ == 2 || Typ == 3 || Typ == 9) {
    if (GetTryb119() != 1) SetDataDod(D);
    if (Typ != 2) SetDataPom(D);
    return;
  }
  SetDataDod(D);
  SetDataPom(D);
}

// Gives consecutive numbers from the lot counter to new lots whose number is blank, and fills a
// missing expiry date from the product's shelf life. Each assigned number is recorded in
// PrzedZapisem.NumeryPartii so that PoNieudanymZapisie can clear it again. Without a lot profile,
// or for a movement class of 0, nothing is done.
void TDmHLVDokument::NadajNumeryPartii() {
  TDmHLVPozycjeDok* P = GetPozycje();
  THLVProfilePrtMag* Profile = P->GetProfilePrtMag();
  if (!Profile) return;
  if (KlasaRuchuPartii(GetTypDok(), GetOpcja1()) == 0) return;
  P->WczytajPowiazaniaZPartiami();
  const TDateTime Data = GetData();
  // -1 not yet read, 0 no format, 1 numbering on.
  int Stan = -1;
  std::string Format;
  int32_t Licznik = 0;
  bool Nadany = false;
  for (int i = 0; i < P->GetIloscPozycji(); ++i) {
    P->PrzejdzDoPozycji(i);
    const int8_t TypTowaru = P->GetTypTowaru();
    // Only goods of type 0 or 1 carry lots here; other line types are skipped.
    if (TypTowaru != 0 && TypTowaru != 1) continue;
    int32_t Obsluga = 0, TermWazn = 0;
    long double CenaEw = 0;
    DaneTowaruDlaPartii(Wykazy, P->GetTowId(), Obsluga, TermWazn, CenaEw);
    // Once numbering is known to be off, a product without shelf life has nothing left to fill, so
    // it is skipped without reading its profile.
    if (Stan == 0 && TermWazn <= 0) continue;
    if (!PobierzProfilPrtMag(*Profile, Obsluga)->PartieWOkresieOtwartym) continue;
    THLVRozbiciaPozycji* Lista = P->PobierzRozbiciaPrtMag(false);
    if (!Lista) continue;
    for (int j = 0; j < static_cast<int>(Lista->size()); ++j) {
      THLVRozPrtMagJednejPoz* R = PobierzRozbiciePozycji(*Lista, j);
      // A non-negative PMId is an existing lot, which keeps its number and expiry.
      if (R->PMId >= 0) continue;
      if (Trim(R->NowaPartia.NrPartii).empty()) {
        // If the counter cannot be read, Stan becomes 0: no numbers are assigned, but expiry dates
        // are still filled below.
        if (Stan < 0) Stan = PobierzLicznikPartii(Wykazy, Format, Licznik) ? 1 : 0;
        if (Stan == 1) {
          ++Licznik;
          FormatujNumerPartii(Wykazy, Format, Licznik, R->NowaPartia.NrPartii, Data, 0);
          PrzedZapisem.NumeryPartii.push_back({i, j, R->NowaPartia.NrPartii});
          Nadany = true;
        }
      }
      // An expiry below 0.1 counts as unset. Example: a document dated on day D with TermWazn 30
      // gets expiry D+30, with the time dropped.
      if (R->NowaPartia.DataWazn < 0.1 && TermWazn > 0) R->NowaPartia.DataWazn = CzescDaty(Data) + TermWazn;
    }
  }
  // The counter is saved once, holding the last number used. Example: starting at 41, two new lots
  // get 42 and 43, and 43 is stored.
  if (Nadany) ZapiszLicznikPartii(Wykazy, Licznik);
}

// Returns false without writing for a new document, a copy from a shop or an inactive document.
// Otherwise, in one transaction, it optionally rewrites CenaMag of each line, matched by DokId and
// Kolejnosc. It then rewrites the header's warehouse values, plus extra Kwota columns for types
// 16, 17 and 82.
bool TDmHLVDokument::ZapiszWartosciMagazynowe(bool zPozycjami, TDateTime zmiana) {
  if (CzyNowy() || CzyKopiaZeSklepu() || !GetAktywny()) return false;
  THLVBazaDanych* B = BazaDanych();
  const std::string Id = IntToStr(GetId());
  WTransakcji(B, [&] {
    if (zPozycjami) {
      TDmHLVPozycjeDok* P = GetPozycje();
      for (int i = 0; i < P->GetIloscPozycji(); ++i) {
        P->PrzejdzDoPozycji(i);
        B->ExecSQL("update PozDok set CenaMag = " + CenaDoSQL(P->GetCenaMag()) + "\r\nwhere DokId = " + Id +
                   "\r\nand   Kolejnosc = " + IntToStr(P->GetKolejnosc()));
      }
    }
    auto Wartosc = [&](const char* nazwa) { return Pole(nazwa)->ToExtendedSQL(1, 10); };
    std::string S = "update Dok\r\nset NettoMag = " + Wartosc("NettoMag") + ",\r\n    PodatekMag = " +
                    Wartosc("PodatekMag") + ",\r\n    NettoMagUslugi = " + Wartosc("NettoMagUslugi") +
                    ",\r\n    PodatekMagUslugi = " + Wartosc("PodatekMagUslugi") + ",\r\n";
    const int16_t Typ = GetTypDok();
    if (Typ == 16 || Typ == 17)
      for (const char* K : {"Kwota5", "Kwota6", "Kwota11", "Kwota12"})
        S += std::string("    ") + K + " = " + Wartosc(K) + ",\r\n";
    else if (Typ == 82)
      for (const char* K : {"Kwota5", "Kwota6"}) S += std::string("    ") + K + " = " + Wartosc(K) + ",\r\n";
    // A zmiana below 0.1 lets the server stamp the row; otherwise the given moment is stored.
    // Re-reading it afterwards keeps the element's stamp equal to the row for the next update's
    // check.
    S += "    Zmiana = " +
         (zmiana < 0.1 ? std::string("getdate()") : TdtTools(zmiana).ToDBField(fmtSQLAnyDateTime)) +
         "\r\nwhere DokId = " + Id;
    B->ExecSQL(S);
    OdczytajZmiane(Id);
  });
  return true;
}

// The snapshot separates null from value, so a field that was null is restored as null rather than
// 0. Clearing NumeryPartii makes the list hold only numbers assigned by the current save.
void TDmHLVDokument::ZapamietajPrzedZapisem() {
  TStanPrzedZapisem& S = PrzedZapisem;
  S.KolejnyWDniuZadany = KolejnyWDniuZadany;
  TMField* K = Pole("KolejnyWDniu");
  S.KolejnyWDniuPusty = K->GetIsNull();
  S.KolejnyWDniu = S.KolejnyWDniuPusty ? 0 : K->GetAsInteger();
  TMField* Z = Pole("Zmiana");
  S.ZmianaPusta = Z->GetIsNull();
  S.Zmiana = S.ZmianaPusta ? 0 : Z->GetAsDateTime();
  S.NrDok = Pole("NrDok")->GetAsString();
  S.NumeryPartii.clear();
}

// Each field is written only when it differs from the snapshot, so the element is not marked
// edited by a save that failed before writing anything.
void TDmHLVDokument::PoNieudanymZapisie() {
  TStanPrzedZapisem& S = PrzedZapisem;
  KolejnyWDniuZadany = S.KolejnyWDniuZadany;
  // Only what the save changed is set back: the element is not marked
  // edited by a save that failed before writing anything.
  TMField* K = Pole("KolejnyWDniu");
  if (S.KolejnyWDniuPusty && !K->GetIsNull())
    K->SetNull();
  else if (!S.KolejnyWDniuPusty && (K->GetIsNull() || K->GetAsInteger() != S.KolejnyWDniu))
    K->SetAsInteger(S.KolejnyWDniu);
  TMField* Z = Pole("Zmiana");
  if (S.ZmianaPusta && !Z->GetIsNull())
    Z->SetNull();
  else if (!S.ZmianaPusta && (Z->GetIsNull() || Z->GetAsDateTime() != S.Zmiana))
    Z->SetAsDateTime(S.Zmiana);
  if (Pole("NrDok")->GetAsString() != S.NrDok) Pole("NrDok")->SetAsString(S.NrDok);
  // A number is cleared only when its line and split still exist, the lot is still new (PMId < 0)
  // and the number is the one this save assigned. A number the user typed afterwards is kept.
  if (S.NumeryPartii.empty() || !Pozycje) return;
  for (const TStanPrzedZapisem::TNadanyNumer& N : S.NumeryPartii) {
    if (N.Pozycja >= Pozycje->GetIloscPozycji()) continue;
    Pozycje->PrzejdzDoPozycji(N.Pozycja);
    THLVRozbiciaPozycji* Lista = Pozycje->PobierzRozbiciaPrtMag(false);
    if (!Lista || N.Rozbicie >= static_cast<int>(Lista->size())) continue;
    THLVRozPrtMagJednejPoz* R = PobierzRozbiciePozycji(*Lista, N.Rozbicie);
    if (R->PMId < 0 && R->NowaPartia.NrPartii == N.Numer) R->NowaPartia.NrPartii.clear();
  }
  // Clearing the list makes a second call leave the lots alone.
  S.NumeryPartii.clear();
}

// When the row is missing, the element's Zmiana is left as it was.
void TDmHLVDokument::OdczytajZmiane(const std::string& id) {
  TZapytanieSlownika Z(BazaDanych(), true);
  Z.Otworz("select Zmiana from Dok where DokId = " + id);
  if (Z.Koniec()) return;
  TMField* Zapisana = Z.Pole("Zmiana");
  if (Zapisana->GetIsNull())
    Pole("Zmiana")->SetNull();
  else
    Pole("Zmiana")->SetAsDateTime(Zapisana->GetAsDateTime());
}

namespace {

// The prices and values a lot settlement rewrites on a document's lines, by
// line number, taken from one source and set on an element's lines.
class TWartosciLinii {
 public:
  // Records, for one line number, each of the six columns as a value or as null. A column the
  // source lacks (null pointer) is not recorded, so the target keeps its own value. A repeated
  // line number appends to the same entry.
  template <class F>
  void Dodaj(int32_t kolejnosc, F pole) {
    for (const char* n : Kolumny) {
      TMField* P = pole(n);
      if (!P) continue;
      if (P->GetIsNull())
        Puste[kolejnosc].push_back(n);
      else
        Linie[kolejnosc].emplace_back(n, P->GetAsExtended());
    }
  }
  // Target lines are matched by Kolejnosc. A line with no recorded entry gets an empty list from
  // the map and stays unchanged. Columns missing from the target query are skipped.
  void Ustaw(TDmHLVPozycjeDok* pozycje) {
    TKMQuery* Q = pozycje->QLinie;
    for (int i = 0; i < pozycje->GetIloscPozycji(); ++i) {
      pozycje->PrzejdzDoPozycji(i);
      const int32_t K = pozycje->GetKolejnosc();
      for (const auto& [Nazwa, Wartosc] : Linie[K])
        if (TMField* P = Q->FindField(Nazwa)) P->SetAsExtended(Wartosc);
      for (const std::string& Nazwa : Puste[K])
        if (TMField* P = Q->FindField(Nazwa)) P->SetNull();
    }
  }

 private:
  // The list must match the PozDok select in PrzejmijWartosciZBazy, since Dodaj reads the fields
  // by these names.
  static constexpr const char* Kolumny[] = {"CenaPrzedRab", "CenaPoRab", "Wartosc", "CenaMag", "Netto", "Podatek"};
  std::map<int32_t, std::vector<std::pair<std::string, long double>>> Linie;
  std::map<int32_t, std::vector<std::string>> Puste;
};

}  // namespace

// Copies the stored header amounts, except Zaplacono, from row id into the element, with null
// copied as null. With zLiniami and loaded lines, it also copies the line prices and values. If
// the row is missing, nothing changes.
void TDmHLVDokument::PrzejmijWartosciZBazy(int id, bool zLiniami) {
  auto Przejmij = [](TMField* cel, TMField* zrodlo) {
    if (zrodlo->GetIsNull())
      cel->SetNull();
    else
      cel->SetAsExtended(zrodlo->GetAsExtended());
  };
  // Only the columns taken over are read: each column read costs its description and a field.
  // Zaplacono belongs to the payment settlements, which this save has not written yet.
  std::vector<const char*> Kwoty;
  std::string Kolumny;
  for (const char* n : KolumnyKwot)
    if (std::string(n) != "Zaplacono") {
      Kwoty.push_back(n);
      Kolumny += (Kolumny.empty() ? "" : ", ") + std::string(n);
    }
  TZapytanieSlownika Z(BazaDanych(), true);
  Z.Otworz("select " + Kolumny + " from Dok where DokId = " + IntToStr(id));
  if (Z.Koniec()) return;
  for (const char* n : Kwoty) Przejmij(Pole(n), Z.Pole(n));
  Z.Zamknij();
  if (!Pozycje || !zLiniami) return;
  TWartosciLinii W;
  for (Z.Otworz("select Kolejnosc, CenaPrzedRab, CenaPoRab, Wartosc, CenaMag, Netto, Podatek from PozDok where DokId = " +
                IntToStr(id));
       !Z.Koniec(); Z.Dalej())
    W.Dodaj(Z.Pole("Kolejnosc")->GetAsInteger(), [&](const char* n) { return Z.Pole(n); });
  W.Ustaw(Pozycje.get());
}

// Copies line prices and values from another element's loaded lines, matched by Kolejnosc. It does
// nothing when this element's lines are not loaded.
void TDmHLVDokument::PrzejmijWartosciLinii(TDmHLVDokument* zrodlo) {
  if (!Pozycje) return;
  TDmHLVPozycjeDok* Z = zrodlo->GetPozycje();
  TWartosciLinii W;
  for (int i = 0; i < Z->GetIloscPozycji(); ++i) {
    Z->PrzejdzDoPozycji(i);
    W.Dodaj(Z->GetKolejnosc(), [&](const char* n) { return Z->QLinie->FindField(n); });
  }
  W.Ustaw(Pozycje.get());
}

// Builds the change-log text as type, optional trimmed symbol in parentheses, quoted number, then
// the first 8 characters of the compressed form of Data, DataDod and DataPom. Example: type 1 with
// symbol X and number A1 starts as 1(X)/'A1'/.
std::string TDmHLVDokument::OpisDoRejestruZmian() {
  const int16_t Typ = GetTypDok();
  std::string S = IntToStr(Typ);
  const std::string Symbol = Trim(SymbolTypuDok(Typ));
  if (!Symbol.empty()) S += "(" + Symbol + ")";
  auto Data8 = [](TDateTime d) { return Trim(TdtTools(d).ToString(fmtDateTimeCompressed)).substr(0, 8); };
  S += "/'" + GetNrDok() + "'/" + Data8(GetData()) + "/" + Data8(GetDataDod()) + "/" + Data8(GetDataPom());
  return S;
}

// Inserts the header row and its DokKasa, DokKontr and Zaleznosc links, returns the new DokId, and
// writes the final KolejnyWDniu and NrDok back into dane for the caller.
int WstawNaglowekNowegoDok(TDmHLVWDWykazy* wykazy, THLVNaglowekNowegoDok& dane) {
  THLVBazaDanych* B = wykazy->BazaDanych;
  // A KolejnyWDniu below 1 means "next for that day". When there are no documents that day, max is
  // null, AsIntegerOr gives 0, and the result is 1.
  if (dane.KolejnyWDniu < 1) {
    TZapytanieSlownika Z(B, true);
    Z.Otworz("select max(KolejnyWDniu) as MaxKolejny from Dok where Data = " + DataSQL(dane.Data));
    int32_t K = 1;
    if (!Z.Koniec()) {
      TMField* P = Z.Pole("MaxKolejny");
      K = AsIntegerOr(P, 0) + 1;
    }
    dane.KolejnyWDniu = K < 1 ? 1 : K;
  }
  int32_t PozycjaP = -1, SzerokoscP = 0;
  // ZaproponujNumer may return in PozycjaP a place in the number where the DokId belongs, which is
  // only known after the insert.
  if (dane.Numeruj) {
    bool ZTekstu = false;
    wykazy->GetNumeryDokumentow()->ZaproponujNumer(dane.NrDok, dane.WyroznikNumeru, dane.MagId, dane.KasaId,
                                                   dane.Data, dane.TypDok, dane.Opcja1, dane.Opcja2, dane.Opcja3,
                                                   dane.FormaPlat, true, ZTekstu, PozycjaP, SzerokoscP);
  }
  std::string S =
      "insert into Dok (UzId, MagId, Data, KolejnyWDniu,\r\n"
      " DataDod, DataPom, NrDok, TypDok, Aktywny,\r\n"
      " Opcja1, Opcja2, Opcja3, Opcja4, CenyZakBrutto, CenySpBrutto,\r\n"
      " FormaPlat, TerminPlat, PoziomCen, RabatProc,\r\n"
      " Netto, Podatek, NettoUslugi, PodatekUslugi, NettoDet, PodatekDet, NettoDetUslugi, PodatekDetUslugi, "
      "NettoMag, PodatekMag, NettoMagUslugi, PodatekMagUslugi, Razem,\r\n"
      " DoZaplaty, Zaplacono,\r\n"
      " Kwota1, Kwota2, Kwota3, Kwota4, Kwota5, Kwota6, Kwota7, Kwota8, Kwota9, Kwota10, Kwota11, Kwota12,\r\n"
      " Param1, Param2, Param3, Param4, Param5, Param6, EksportLedvo, Zmiana)\r\nselect " +
      IntToStr(dane.UzId) + ", " + IntToStr(dane.MagId) + ", " + DataSQL(dane.Data) + ", " +
      IntToStr(dane.KolejnyWDniu) + ",\r\n " + DataSQL(dane.DataDod) + ", " + DataSQL(dane.DataPom) + ", " +
      TxTools(dane.NrDok).ToDBField() + ", " + IntToStr(dane.Oznaczony ? dane.TypDok + 10000 : dane.TypDok) + ", " +
      (dane.Aktywny ? "1" : "0") + ",\r\n " + IntToStr(dane.Opcja1) + ", " + IntToStr(dane.Opcja2) + ", " +
      IntToStr(dane.Opcja3) + ", " + IntToStr(dane.Opcja4) + ", " + (dane.CenyZakBrutto ? "1" : "0") + ", " +
      (dane.CenySpBrutto ? "1" : "0") + ",\r\n " + IntToStr(dane.FormaPlat) + ", " + IntToStr(dane.TerminPlat) +
      ", " + IntToStr(dane.PoziomCen) + ", " + KwotaSQL(dane.RabatProc) + ",\r\n ";
  // The amounts go in KolumnyKwot order, each followed by a comma. Then come the six parameters,
  // EksportLedvo, and getdate() for Zmiana, which closes the list.
  for (int i = 0; i < 27; ++i) S += KwotaSQL(dane.Kwoty[i]) + ", ";
  S += "\r\n ";
  for (int i = 0; i < 6; ++i) S += IntToStr(dane.Param[i]) + ", ";
  S += IntToStr(dane.EksportLedvo) + ", getdate()";
  B->ExecSQL(S);
  // The auto id is fetched straight after the insert, before any other statement runs on the
  // connection.
  const int DokId = B->PobierzAutoId();
  const std::string Id = IntToStr(DokId);
  // Example: with PozycjaP 3 and SzerokoscP 6, WstawIdWNumer places the new id at position 3 in a
  // field of width 6, and the row is updated with that number.
  if (PozycjaP >= 0) {
    dane.NrDok = WstawIdWNumer(dane.NrDok, DokId, PozycjaP, SzerokoscP);
    B->ExecSQL("update Dok set NrDok = " + TxTools(dane.NrDok).ToDBField() + " where DokId = " + Id);
  }
  // A negative id means no cash desk, contractor or previous document, so no link row is written.
  if (dane.KasaId >= 0)
    B->ExecSQL("insert into DokKasa (DokId, KasaId)\r\nvalues (" + Id + ", " + IntToStr(dane.KasaId) + ")");
  if (dane.KontrId >= 0)
    B->ExecSQL("insert into DokKontr (DokId, KontrId)\r\nvalues (" + Id + ", " + IntToStr(dane.KontrId) + ")");
  if (dane.PoprzedniDokId >= 0)
    B->ExecSQL("insert into Zaleznosc (DokId, PoprzedniDokId)\r\nvalues (" + Id + ", " +
               IntToStr(dane.PoprzedniDokId) + ")");
  return DokId;
}

// Inserts the document as a new row. The snapshot comes first so a failure can be undone, then the
// check and auxiliary dates, so that the header reads final values.
int TDmHLVDokument::WstawDoBazy() {
  // A save reads the document's own rows and the lots of its lines: small
  // results, read whole.
  TMOdbcSmallReads Male(BazaDanych()->GetBaza());
  ZapamietajPrzedZapisem();
  if (Pozycje) Pozycje->ProfileZTegoZapisu = false;
  int IleSklepow = 0;
  // The network-headquarters flag is taken here and used by AktualizujCenyPozycji after the header
  // insert.
  const bool Centrala = Wykazy->CzyCentralaSieci(IleSklepow, false);
  SprawdzPrzedZapisem();
  UstawDatyPomocnicze();
  THLVNaglowekNowegoDok N;
  N.UzId = GetUzId();
  N.MagId = GetMagId();
  N.Data = GetData();
  N.KolejnyWDniu = KolejnyWDniuZadany;
  // The requested day sequence is consumed so that a later save does not reuse it;
  // PoNieudanymZapisie restores it from the snapshot.
  KolejnyWDniuZadany = 0;
  N.DataDod = GetDataDod();
  N.DataPom = GetDataPom();
  const std::string Zadany = Trim(NrDokZadany);
  // A blank requested number means the numbering module proposes one; otherwise the requested
  // number is stored as given.
  N.Numeruj = Zadany.empty();
  N.NrDok = N.Numeruj ? Trim(Pole("NrDok")->GetAsString()) : Zadany;
  N.WyroznikNumeru = WyroznikNumeru;
  N.Oznaczony = GetTypDokIOznaczenie(N.TypDok);
  N.Aktywny = GetAktywny();
  N.Opcja1 = GetOpcja1();
  N.Opcja2 = GetOpcja2();
  N.Opcja3 = GetOpcja3();
  N.Opcja4 = GetOpcja4();
  N.CenyZakBrutto = GetCenyZakBrutto();
  N.CenySpBrutto = GetCenySpBrutto();
  N.FormaPlat = Pole("FormaPlat")->GetAsInteger();
  N.TerminPlat = Pole("TerminPlat")->GetAsInteger();
  N.PoziomCen = GetPoziomCenZapisu();
  N.RabatProc = Pole("RabatProc")->GetAsExtended();
  for (int i = 0; i < 27; ++i) N.Kwoty[i] = Pole(KolumnyKwot[i])->GetAsExtended();
  const char* Parametry[6] = {"Param1", "Param2", "Param3", "Param4", "Param5", "Param6"};
  for (int i = 0; i < 6; ++i) N.Param[i] = Pole(Parametry[i])->GetAsInteger();
  N.EksportLedvo = Pole("EksportLedvo")->GetAsInteger();
  N.KontrId = GetKontrId();
  N.KasaId = GetKasaId();
  N.PoprzedniDokId = GetPoprzedniDokId();

  const int DokId = WstawNaglowekNowegoDok(Wykazy, N);
  const std::string Id = IntToStr(DokId);
  Pole("KolejnyWDniu")->SetAsInteger(N.KolejnyWDniu);
  Pole("NrDok")->SetAsString(N.NrDok);
  THLVBazaDanych* B = BazaDanych();
  if (QTeksty->Active()) ZapiszTeksty(Id, false, false);
  if (DodatkowiKontrahenci) ZapiszDodatkowychKontrahentow(Id);
  ZapiszSatelity(DokId, true);
  // In TrybZapisu 3 the settlement links are not written.
  if (ListaRozliczanych && TrybZapisu != 3)
    ListaRozliczanych->ZapiszRozliczenia(DokId, GetAktywny(), false, true, true);
  // Lots are numbered before ZapiszPozycje, so their numbers and expiry dates are stored with the
  // lines.
  if (Wykazy->CzyUpgrade117() && GetAktywny() && Pozycje) NadajNumeryPartii();
  if (Pozycje) {
    // Product prices are updated from the lines before the lines are written.
    AktualizujCenyPozycji(Centrala);
    Pozycje->ZapiszPozycje(DokId, false, -1);
    if (Wsrod(GetTypDok(), {2, 3, 81, 85, 86, 87, 91})) Pozycje->DopiszTowaryDostawcy();
  }
  B->RejestrujZmiane(401, OpisDoRejestruZmian(), 3, DokId, -1, "");
  OdczytajZmiane(Id);
  return DokId;
}

// In one transaction, deletes the Zasob rows of table 1075 for the warehouse whose Typ, read as a
// compressed date, falls on or after data. A Typ that cannot be parsed keeps D equal to data,
// compares as equal, and is deleted too.
void UsunZasobyMagazynuOdDaty(TDmHLVWDWykazy* wykazy, int32_t magId, TDateTime data) {
  THLVBazaDanych* B = wykazy->BazaDanych;
  WTransakcji(B, [&] {
    std::vector<std::string> Typy;
    {
      TZapytanieSlownika Z(B, true);
      for (Z.Otworz("select Typ from Zasob\r\nwhere Tabela = 1075\r\nand   Id = " + IntToStr(magId) +
                    "\r\norder by Tabela, Id, Typ");
           !Z.Koniec(); Z.Dalej())
        Typy.push_back(Z.Pole("Typ")->GetAsString());
    }
    for (const std::string& T : Typy) {
      TDateTime D = data;
      try {
        D = std::floor(TdtTools(0).FromString(Trim(T), fmtDateTimeCompressed).Value());
      } catch (const Exception&) {
      }
      if (TdtTools(D).DateCompare(data) >= 0)
        B->ExecSQL("delete from Zasob\r\nwhere Tabela = 1075\r\nand   Id = " + IntToStr(magId) +
                   "\r\nand   Typ = " + TxTools(T).ToDBField());
    }
  });
}

// Rewrites an existing row. If the row is missing, it throws 2001. If the stored Zmiana differs
// from the snapshot, another save got there first and it throws 2957.
void TDmHLVDokument::AktualizujWBazie(int id) {
  THLVBazaDanych* B = BazaDanych();
  TMOdbcSmallReads Male(B->GetBaza());
  ZapamietajPrzedZapisem();
  if (Pozycje) Pozycje->ProfileZTegoZapisu = false;
  const std::string Id = IntToStr(id);
  // Read in this (serializable) transaction: a save of another workstation
  // either shows here or makes one of the two fail and run again.
  auto SprawdzZmiane = [&](TMField* zapisana) {
    const bool Pusta = zapisana->GetIsNull();
    if (Pusta != PrzedZapisem.ZmianaPusta || (!Pusta && zapisana->GetAsDateTime() != PrzedZapisem.Zmiana))
      throw EHLVWDError(2957);
  };
  const uint8_t Tryb = TrybZapisu;
  bool StaryAktywny;
  int32_t StaryMagId, StaryPoprzedni;
  TDateTime StaraData;
  std::string StaryNr;
  int16_t StaryTyp;
  // TrybZapisu 1 takes the old values from the element itself instead of re-reading them, and
  // skips the check, the auxiliary dates and the UzId column.
  if (Tryb == 1) {
    TZapytanieSlownika Z(B, true);
    Z.Otworz("select Zmiana from Dok where DokId = " + Id);
    if (Z.Koniec()) throw EHLVWDError(2001);
    SprawdzZmiane(Z.Pole("Zmiana"));
    StaryAktywny = GetAktywny();
    StaryMagId = GetMagId();
    StaraData = GetData();
    StaryPoprzedni = GetPoprzedniDokId();
    StaryNr = GetNrDok();
    StaryTyp = GetTypDok();
  } else {
    TZapytanieSlownika Z(B, true);
    Z.Otworz("select Aktywny, MagId, Data, NrDok, TypDok, Zmiana,\r\n (select PoprzedniDokId from Zaleznosc where DokId = " +
             Id + ") as PoprzedniDokId\r\nfrom Dok where DokId = " + Id);
    if (Z.Koniec()) throw EHLVWDError(2001);
    SprawdzZmiane(Z.Pole("Zmiana"));
    StaryAktywny = Z.Pole("Aktywny")->GetAsInteger() != 0;
    StaryMagId = AsIntegerOr(Z.Pole("MagId"), -1);
    StaraData = std::floor(Z.Pole("Data")->GetAsDateTime());
    StaryNr = Trim(Z.Pole("NrDok")->GetAsString());
    // TypDok is stored with the mark added, so it is split before comparing with the element's
    // type.
    RozlozTypDok(Z.Pole("TypDok")->GetAsInteger(), StaryTyp);
    StaryPoprzedni = AsIntegerOr(Z.Pole("PoprzedniDokId"), -1);
  }
  // A change of day, number, activity, warehouse or type is significant: it forces the Zaleznosc
  // rewrite in mode 0 and is passed to the settlements.
  const bool Istotna = std::floor(GetData()) != std::floor(StaraData) || Trim(GetNrDok()) != StaryNr ||
                       GetAktywny() != StaryAktywny || GetMagId() != StaryMagId || GetTypDok() != StaryTyp;
  if (Tryb != 1) {
    SprawdzPrzedZapisem();
    UstawDatyPomocnicze();
  }
  // Moving a document to a later day or another warehouse drops the Zasob rows of the old
  // warehouse from the old day on; an old type 74 is exempt.
  if (StaryTyp != 74 && (std::floor(StaraData) < std::floor(GetData()) || GetMagId() != StaryMagId))
    UsunZasobyMagazynuOdDaty(Wykazy, StaryMagId, StaraData);
  std::string K;
  // A requested sequence wins. Otherwise a new day or a null value gets the new day's max plus 1.
  // In any other case the column is left out of the update.
  if (KolejnyWDniuZadany > 0) {
    K = IntToStr(KolejnyWDniuZadany);
    KolejnyWDniuZadany = 0;
  } else if (std::floor(GetData()) != std::floor(StaraData) || Pole("KolejnyWDniu")->GetIsNull()) {
    B->EwentualnieZapiszWczesniejszaDateDokWTransakcji(StaraData, GetData());
    TZapytanieSlownika Z(B, true);
    Z.Otworz("select max(KolejnyWDniu) as MaxKolejny from Dok where Data = " +
             Pole("Data")->ToDateTimeSQL(fmtSQLAnyDateTime));
    K = IntToStr(Z.Koniec() || Z.Pole("MaxKolejny")->GetIsNull() ? 1 : Z.Pole("MaxKolejny")->GetAsInteger() + 1);
  }
  std::string S = "update Dok set\r\n";
  auto Kol = [&](const char* nazwa, const std::string& wartosc) { S += std::string("    ") + nazwa + " = " + wartosc + ",\r\n"; };
  auto Int = [&](const char* n) { Kol(n, Pole(n)->ToIntegerSQL()); };
  auto Ext = [&](const char* n) { Kol(n, Pole(n)->ToExtendedSQL(1, 10)); };
  auto Dat = [&](const char* n) { Kol(n, Pole(n)->ToDateTimeSQL(fmtSQLAnyDateTime)); };
  if (Tryb != 1) Int("UzId");
  Int("MagId");
  Dat("Data");
  if (!K.empty()) Kol("KolejnyWDniu", K);
  Dat("DataDod");
  // A partial update leaves DataPom and Opcja1 as stored.
  if (!CzesciowaAktualizacja) Dat("DataPom");
  Kol("NrDok", Pole("NrDok")->ToStringSQL(-1));
  Int("TypDok");
  Int("Aktywny");
  if (!CzesciowaAktualizacja) Int("Opcja1");
  for (const char* n : {"Opcja2", "Opcja3", "Opcja4", "CenyZakBrutto", "CenySpBrutto", "FormaPlat", "TerminPlat",
                        "PoziomCen"})
    Int(n);
  Ext("RabatProc");
  for (const char* n : KolumnyKwot)
    if (!(PomijajZaplacono && std::string(n) == "Zaplacono")) Ext(n);
  for (const char* n : {"Param1", "Param2", "Param3", "Param4", "Param5", "Param6", "EksportLedvo"}) Int(n);
  S += "    Zmiana = getdate()\r\nwhere DokId = " + Id;
  B->ExecSQL(S);
  // Mode 8 ends after the header, re-reading only the stamp.
  if (Tryb == 8) {
    OdczytajZmiane(Id);
    return;
  }
  const int16_t Typ = GetTypDok();
  if (Tryb == 0) {
    B->ExecSQL("delete from DokKasa where DokId = " + Id);
    if (GetKasaId() >= 0)
      B->ExecSQL("insert into DokKasa (DokId, KasaId)\r\nvalues (" + Id + ", " + Pole("KasaId")->ToIntegerSQL() + ")");
    B->ExecSQL("delete from DokKontr where DokId = " + Id);
    if (GetKontrId() >= 0)
      B->ExecSQL("insert into DokKontr (DokId, KontrId)\r\nvalues (" + Id + ", " + Pole("KontrId")->ToIntegerSQL() +
                 ")");
    const int32_t Poprzedni = GetPoprzedniDokId();
    // The old previous document is stamped before its link is deleted, and the new one after
    // insert, so readers of both see a change; type 73 stamps neither.
    if (Poprzedni != StaryPoprzedni || Istotna) {
      if (Typ != 73)
        B->ExecSQL("update Dok set Zmiana = getdate() where DokId in\r\n(select PoprzedniDokId from Zaleznosc where DokId = " +
                   Id + ")");
      B->ExecSQL("delete from Zaleznosc where DokId = " + Id);
      if (Poprzedni >= 0) {
        B->ExecSQL("insert into Zaleznosc (DokId, PoprzedniDokId)\r\nvalues (" + Id + ", " + IntToStr(Poprzedni) + ")");
        if (Typ != 73) B->ExecSQL("update Dok set Zmiana = getdate() where DokId = " + IntToStr(Poprzedni));
      }
    }
    if (QTeksty->Active()) {
      // The delete keeps meaning 39, meanings above 999 and, in a partial update, 18, 32, 11 and
      // 12. ZapiszTeksty skips the same meanings, so kept rows are not inserted twice.
      B->ExecSQL("delete from TekstDok\r\nwhere DokId = " + Id +
                 (CzesciowaAktualizacja ? "\r\nand   Znaczenie not in ( 18, 32, 11, 12 )" : "") +
                 "\r\nand   Znaczenie <> 39\r\nand   Znaczenie <= 999");
      ZapiszTeksty(Id, true, CzesciowaAktualizacja);
    }
    if (DodatkowiKontrahenci) {
      // "from" written out: the short form is T-SQL only.
      B->ExecSQL("delete from DokDodKth where DokId = " + Id + " and Znaczenie >= 1000 and Znaczenie <= 9999");
      ZapiszDodatkowychKontrahentow(Id);
    }
  }
  ZapiszSatelity(id, false);
  if (Tryb == 0 && Wykazy->CzyUpgrade117() && GetAktywny() && Pozycje) NadajNumeryPartii();
  // Lines are written even when not loaded if activity or warehouse changed, because ZapiszPozycje
  // gets the old activity and warehouse to move stock.
  if (Pozycje || GetAktywny() != StaryAktywny || GetMagId() != StaryMagId)
    GetPozycje()->ZapiszPozycje(id, StaryAktywny, StaryMagId);
  // A (de)activation moves the paid totals of the settled documents even
  // when nobody loaded the links.
  if (Tryb != 3 && Tryb != 4 && Tryb != 5 && (ListaRozliczanych || GetAktywny() != StaryAktywny))
    GetListaRozliczanych()->ZapiszRozliczenia(id, GetAktywny(), StaryAktywny, Istotna, false);
  B->RejestrujZmiane(404, OpisDoRejestruZmian(), 3, id, -1, "");
  // In mode 0 a change of activity is logged separately: 403 for activation, 402 for deactivation.
  if (Tryb == 0 && GetAktywny() != StaryAktywny) B->RejestrujZmiane(GetAktywny() ? 403 : 402, "", 3, id, -1, "");
  OdczytajZmiane(Id);
}

// Inserts each text row except meanings above 999, the partial-update meanings when czesciowo is
// set, and meaning 39 on update, which the delete kept.
void TDmHLVDokument::ZapiszTeksty(const std::string& id, bool aktualizacja, bool czesciowo) {
  for (QTeksty->First(); !QTeksty->Eof(); QTeksty->Next()) {
    const int32_t Z = QTeksty->FieldByName("Znaczenie")->GetAsInteger();
    if (Z > 999 || (czesciowo && (Z == 18 || Z == 32 || Z == 11 || Z == 12))) continue;
    // The update never rewrites meaning 39; the insert writes it.
    if (Z == 39 && aktualizacja) continue;
    BazaDanych()->ExecSQL("insert into TekstDok (DokId, Znaczenie, Tekst)\r\nvalues (" + id + ", " + IntToStr(Z) +
                          ", " + QTeksty->FieldByName("Tekst")->ToStringSQL(-1) + ")");
  }
}

// The extra contractor at list index i is stored with meaning 1000+i, inside the 1000 to 9999
// range the update deletes, so list order decides the meaning.
void TDmHLVDokument::ZapiszDodatkowychKontrahentow(const std::string& id) {
  for (int i = 0; i < DodatkowiKontrahenci->GetCount(); ++i)
    BazaDanych()->ExecSQL("insert into DokDodKth (DokId, Znaczenie, KontrId)\r\nvalues (" + id + ", " +
                          IntToStr(1000 + i) + ", " + IntToStr(DodatkowiKontrahenci->GetValues(i)) + ")");
}

// Only satellites that are loaded are saved; nowy tells each whether its rows are new.
void TDmHLVDokument::ZapiszSatelity(int id, bool nowy) {
  if (Rozbicie) Rozbicie->Zapisz(id, nowy);
  if (Reguly) Reguly->Zapisz(id, nowy);
  if (Waluty) Waluty->Zapisz(id, nowy);
  if (Kursy) Kursy->Zapisz(id, nowy);
}

// Decides by document type whether product prices are updated from the lines, whether revenue
// prices are included, and whether purchase prices are. Par reads a parameter as a flag. Example:
// type 1 with parameter 108 off updates revenue prices, and with 78 on also purchase prices.
void TDmHLVDokument::AktualizujCenyPozycji(bool centralaSieci) {
  auto Par = [&](short n) { return Wykazy->ParametrKonfiguracji(n, true)->GetAsInteger() != 0; };
  bool Aktualizuj = false, Przychody = false, CenyZakupu = false;
  switch (GetTypDok()) {
    case 1:
      Aktualizuj = true;
      Przychody = !Par(108);
      CenyZakupu = Par(78);
      break;
    case 2:
    case 3:
    case 81:
    case 85:
    case 86:
    case 87:
    case 91:
      Aktualizuj = true;
      CenyZakupu = Par(78);
      break;
    case 4:
    case 82:
      Aktualizuj = Par(105);
      break;
    case 9:
    case 12:
      Aktualizuj = true;
      break;
    case 25:
    case 78:
    case 88:
      Aktualizuj = Przychody = true;
      break;
    case 26:
      Aktualizuj = true;
      Przychody = !Par(106);
      break;
    case 27:
      Aktualizuj = Par(107);
      break;
    default:
      break;
  }
  if (!Aktualizuj) return;
  std::set<int32_t> Zablokowane, Zrobione;
  Pozycje->PobierzTowaryZBlokadaCenZakupu(Zablokowane, false);
  for (int i = 0; i < Pozycje->GetIloscPozycji(); ++i) {
    Pozycje->PrzejdzDoPozycji(i);
    const int32_t T = Pozycje->GetTowId();
    // Each product is handled once even when it appears on several lines; lines without a product
    // (negative id) are skipped.
    if (T < 0 || !Zrobione.insert(T).second) continue;
    // Purchase prices are not touched for products with a purchase-price lock.
    Pozycje->AktualizujCenyTowaru(GetMagId(), CenyZakupu && !Zablokowane.count(T), Przychody, centralaSieci);
  }
}
