/*
 * Keeps a document's PozDok lines in a cached-updates query, with two kinds of side data: free
 * texts per line in a list sorted by (Kolejnosc, Znaczenie), and extra data attached to dataset
 * rows. The free functions search, set, read and remove list entries by binary search. The module
 * loads lines from one of several sources and numbers each new line with the next Kolejnosc.
 * Deleting a line removes that line's texts, and the current row's fields are read with clamped
 * ranges. Document-level flags come from the owning document's query or, without a document, from
 * the lines' query.
 */
#include "backoffice/documents/Dhlvpoz.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvmod.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr short ParZaokraglacCenyMag = 318;
constexpr size_t MaksDlugoscTekstu = 255;
// Matches no line; it only supplies PozDok's field layout.
const char* const OpisLinii = "select * from PozDok where DokId = -1";

// The (Kolejnosc, Znaczenie) order the text list is kept in.
bool Mniejszy(int k1, int8_t z1, int k2, int8_t z2) { return k1 != k2 ? k1 < k2 : z1 < z2; }

}  // namespace

// ------------------------------------------------------------------ line texts

bool ZnajdzTekstPozycji(const THLVListaTekstowPoz& lista, int& pozycja, int od, int doPozycji, int kolejnosc,
                        int8_t znaczenie, int8_t tryb) {
  // The list must be sorted by Mniejszy's order. Mode 1 matches any meaning of the line. On a
  // miss, pozycja is the insertion point: for keys (1,0), (1,2), (3,0), a search for (2,0) moves
  // Lo to 2, then Hi to 1, and returns 2.
  int Lo = od < 0 ? 0 : od;
  int Hi = doPozycji >= static_cast<int>(lista.size()) ? static_cast<int>(lista.size()) - 1 : doPozycji;
  while (Lo <= Hi) {
    int Sr = Lo + (Hi - Lo) / 2;
    const THLVTekstPoz& T = lista[static_cast<size_t>(Sr)];
    bool Trafiony = tryb == 1 ? T.Kolejnosc == kolejnosc : (T.Kolejnosc == kolejnosc && T.Znaczenie == znaczenie);
    if (Trafiony) {
      pozycja = Sr;
      return true;
    }
    bool Przed = tryb == 1 ? T.Kolejnosc < kolejnosc : Mniejszy(T.Kolejnosc, T.Znaczenie, kolejnosc, znaczenie);
    if (Przed)
      Lo = Sr + 1;
    else
      Hi = Sr - 1;
  }
  pozycja = Lo;
  return false;
}

void UstawTekstPozycji(THLVListaTekstowPoz& lista, int kolejnosc, int8_t znaczenie, const std::string& tekst,
                       bool zachowajPusty) {
  // The text is trimmed, cut to 255 characters and trimmed again. An empty result removes the
  // entry unless zachowajPusty; otherwise the entry is replaced or inserted at the insertion
  // point, which keeps the list sorted.
  std::string T = Trim(tekst);
  if (T.size() > MaksDlugoscTekstu) T = Trim(T.substr(0, MaksDlugoscTekstu));
  const bool Zostaje = !T.empty() || zachowajPusty;
  int Poz = 0;
  if (ZnajdzTekstPozycji(lista, Poz, 0, static_cast<int>(lista.size()) - 1, kolejnosc, znaczenie, 0)) {
    if (Zostaje)
      lista[static_cast<size_t>(Poz)].Tekst = T;
    else
      lista.erase(lista.begin() + Poz);
  } else if (Zostaje) {
    lista.insert(lista.begin() + Poz, THLVTekstPoz{kolejnosc, znaczenie, T});
  }
}

// znaleziony tells a missing entry apart from a stored empty text, since both return an empty
// string.
std::string PobierzTekstPozycji(const THLVListaTekstowPoz& lista, int kolejnosc, int8_t znaczenie, bool* znaleziony) {
  int Poz = 0;
  bool Jest = ZnajdzTekstPozycji(lista, Poz, 0, static_cast<int>(lista.size()) - 1, kolejnosc, znaczenie, 0);
  if (znaleziony) *znaleziony = Jest;
  return Jest ? Trim(lista[static_cast<size_t>(Poz)].Tekst) : std::string();
}

bool PobierzTekstPozycjiWgIndeksu(const THLVListaTekstowPoz& lista, int indeks, int& kolejnosc, int8_t& znaczenie,
                                  std::string& tekst) {
  if (indeks < 0 || indeks >= static_cast<int>(lista.size())) {
    kolejnosc = -1;
    znaczenie = 0;
    tekst.clear();
    return false;
  }
  const THLVTekstPoz& T = lista[static_cast<size_t>(indeks)];
  kolejnosc = T.Kolejnosc;
  znaczenie = T.Znaczenie;
  tekst = T.Tekst;
  return true;
}

// Each mode-1 search finds some text of the line whatever its meaning, so the loop removes them
// all.
void UsunTekstyPozycji(THLVListaTekstowPoz& lista, int kolejnosc) {
  int Poz = 0;
  while (ZnajdzTekstPozycji(lista, Poz, 0, static_cast<int>(lista.size()) - 1, kolejnosc, 0, 1))
    lista.erase(lista.begin() + Poz);
}

void WyczyscTekstyPozycji(THLVListaTekstowPoz& lista) {
  while (!lista.empty()) lista.pop_back();
}

// A negative dokId leaves the list empty. A negative sklepId reads TekstPoz; otherwise the shop
// copy's SklepTekstPoz is read. Rows pass through UstawTekstPozycji, so they are trimmed and cut
// as if edited, and empty ones are dropped unless zachowajPuste.
int WczytajTekstyPozycji(THLVListaTekstowPoz& lista, TDmHLVWDWykazy* wykazy, int sklepId, int dokId,
                         bool zachowajPuste) {
  WyczyscTekstyPozycji(lista);
  if (dokId < 0) return 0;
  std::string Sql = sklepId < 0 ? "select Kolejnosc, Znaczenie, Tekst from TekstPoz\r\nwhere DokId = " +
                                      IntToStr(dokId) + "\r\norder by DokId, Kolejnosc, Znaczenie\r\n"
                                : "select Kolejnosc, Znaczenie, Tekst from SklepTekstPoz\r\nwhere SklepId = " +
                                      IntToStr(sklepId) + "\r\nand   SklepDokId = " + IntToStr(dokId) +
                                      "\r\norder by SklepId, SklepDokId, Kolejnosc, Znaczenie\r\n";
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  for (Z.Otworz(Sql); !Z.Koniec(); Z.Dalej())
    UstawTekstPozycji(lista, Z.Pole("Kolejnosc")->GetAsInteger(),
                      static_cast<int8_t>(Z.Pole("Znaczenie")->GetAsInteger()), Trim(Z.Pole("Tekst")->GetAsString()),
                      zachowajPuste);
  return static_cast<int>(lista.size());
}

// Reads "document;line": "12;3" gives 12, 3 and true. Without a semicolon both stay -1 and the
// result is false.
bool OdczytajOdwolanieDoPozycji(int& dokId, int& kolejnosc, const std::string& tekst) {
  dokId = kolejnosc = -1;
  std::string T = Trim(tekst);
  size_t Srednik = T.find(';');
  if (Srednik == std::string::npos) return false;
  dokId = TekstNaInt(T.substr(0, Srednik), -1);
  kolejnosc = TekstNaInt(T.substr(Srednik + 1), -1);
  return dokId >= 0 && kolejnosc >= 0;
}

// ------------------------------------------------------------------ extra data

int THLVDodatkoweDanePozycji::IloscRozliczen() const {
  return Rozliczenia ? static_cast<int>(Rozliczenia->size()) : 0;
}
// Indexes out of range give -1 ids and a zero amount; without Rozliczenia the count is 0.
int THLVDodatkoweDanePozycji::GetPrtDokId(int i) const {
  return i < 0 || i >= IloscRozliczen() ? -1 : (*Rozliczenia)[static_cast<size_t>(i)].PrtDokId;
}
int THLVDodatkoweDanePozycji::GetPrtKolejnosc(int i) const {
  return i < 0 || i >= IloscRozliczen() ? -1 : (*Rozliczenia)[static_cast<size_t>(i)].PrtKolejnosc;
}
long double THLVDodatkoweDanePozycji::GetRozliczenie(int i) const {
  return i < 0 || i >= IloscRozliczen() ? 0 : (*Rozliczenia)[static_cast<size_t>(i)].Rozliczenie;
}
void THLVDodatkoweDanePozycji::WyczyscRozliczenia() {
  if (!Rozliczenia) return;
  while (!Rozliczenia->empty()) Rozliczenia->pop_back();
}

// ------------------------------------------------------------------ the module

TDmHLVPozycjeDok::TDmHLVPozycjeDok(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy,
                                   TDmHLVDokument* dokument)
    : TDmHLVWDBase(klucz, owner), QLinie(new TKMQuery(this)), Wykazy(wykazy), Dokument(dokument) {
  QLinie->SetName("QLinie");
  QLinie->SetCachedUpdates(true);
  // Frees the extra data attached to a row when the dataset drops that row.
  QLinie->OnDeleteData = [this](TMCustomDataSet*, void* D) { QLinieDeleteData(D); };
  // The one sort order of the lines: Kolejnosc ascending.
  QLinie->OnCacheCurrentValue = [this](TMCustomDataSet*) { ZapamietanaKolejnosc = GetKolejnosc(); };
  // Compares the current row's Kolejnosc with the value cached by OnCacheCurrentValue.
  QLinie->OnCompareCurrentValue = [this](TMCustomDataSet*, TMDSCompareResult& Wynik) {
    int32_t K = GetKolejnosc();
    Wynik = K < ZapamietanaKolejnosc ? mdscrLess : (K == ZapamietanaKolejnosc ? mdscrEqual : mdscrGreater);
  };
  ZaokraglacCenyMag = Wykazy->ParametrKonfiguracji(ParZaokraglacCenyMag, true)->GetAsInteger() != 0;
  Wykazy->BazaDanych->PowiazQuery(QLinie);
  UstawTekstSQL(QLinie, OpisLinii);
  Wykazy->NadajPolaZOpisu(QLinie);
  ZerujPolaLinii();
  OtworzPuste();
}

TDmHLVPozycjeDok::~TDmHLVPozycjeDok() {
  try {
    QLinie->Close();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
  TekstyPozycji.reset();
}

void TDmHLVPozycjeDok::QLinieDeleteData(void* dane) { delete static_cast<THLVDodatkoweDanePozycji*>(dane); }

// BrakNettoPodatku starts true only when CzyUpgrade117 is false; PoleOpcjonalne may set it again.
void TDmHLVPozycjeDok::ZerujPolaLinii() { BrakNettoPodatku = !Wykazy->CzyUpgrade117(); }

void TDmHLVPozycjeDok::OtworzPuste(const std::function<void(void*, TDmHLVPozycjeDok*, TKMQuery*)>& zwrotna,
                                   void* dane) {
  ZerujPolaLinii();
  QLinie->Close();
  Wykazy->BazaDanych->PowiazQuery(QLinie);
  NastepnaKolejnosc = 1;
  QLinie->SetOpenEmpty(true);
  // The callback can adjust the query before it opens.
  if (zwrotna) zwrotna(dane, this, QLinie);
  QLinie->Open();
  // The texts belonged to the previous lines and are reloaded on demand.
  TekstyPozycji.reset();
}

void TDmHLVPozycjeDok::WczytajPozycje() {
  ZerujPolaLinii();
  QLinie->Close();
  Wykazy->BazaDanych->PowiazQuery(QLinie);
  // 0 means unknown: WstawPozycje recomputes the number from the rows before its first insert.
  NastepnaKolejnosc = 0;
  // A shop copy joins the shop's lines with their shop document and maps each SklepTowId to the
  // central TowId. Without a document, the PrzygotujSQL callback, if set, supplies the statement.
  if (Dokument && Dokument->CzyKopiaZeSklepu()) {
    UstawTekstSQL(QLinie,
                  "select SD.DokId, SPD.*,\r\n"
                  " (select TowId from SklepTowar\r\n"
                  "  where SklepId = SPD.SklepId\r\n"
                  "  and   SklepTowId = SPD.SklepTowId) as TowId\r\n"
                  "from SklepDok SD, SklepPozDok SPD\r\n"
                  "where SD.SklepId = SPD.SklepId and SD.SklepDokId = SPD.SklepDokId\r\n"
                  "and   SPD.SklepId = " +
                      IntToStr(Dokument->SklepId) + "\r\nand   SPD.SklepDokId = " + IntToStr(Dokument->SklepElementId) +
                      "\r\norder by SPD.SklepId, SPD.SklepDokId, SPD.NrPozycji");
    QLinie->SetOpenEmpty(false);
  } else if (Dokument && !Dokument->CzyNowy()) {
    UstawTekstSQL(QLinie, "select * from PozDok\r\nwhere DokId = " + IntToStr(Dokument->GetId()) +
                              "\r\norder by NrPozycji");
    QLinie->SetOpenEmpty(false);
  } else if (Dokument) {
    UstawTekstSQL(QLinie, "");
    QLinie->SetOpenEmpty(true);
  } else if (PrzygotujSQL) {
    UstawTekstSQL(QLinie, "");
    QLinie->SetOpenEmpty(false);
    PrzygotujSQL(this, QLinie);
  } else {
    UstawTekstSQL(QLinie, "");
    QLinie->SetOpenEmpty(true);
  }
  QLinie->Open();
  // The lines' lot data come with them: a save takes the lot data in memory
  // as complete and would otherwise delete the stored rows.
  if (Dokument && !Dokument->CzyKopiaZeSklepu() && !Dokument->CzyNowy()) WczytajPartie();
}

int TDmHLVPozycjeDok::GetIloscPozycji() { return QLinie->Active() ? QLinie->GetCount() : 0; }

int TDmHLVPozycjeDok::GetNumerBiezacejPozycji() {
  if (!QLinie->Active() || QLinie->GetIsEmpty()) return -1;
  return QLinie->GetPosition();
}

void TDmHLVPozycjeDok::PrzejdzDoPozycji(int n) {
  if (n < 0 || n >= GetIloscPozycji()) throw EHLVWDError(2009, IntToStr(n));
  QLinie->SetPosition(n);
}

void TDmHLVPozycjeDok::DodajPozycje(int towId) { WstawPozycje(towId, -1); }

void TDmHLVPozycjeDok::WstawPozycje(int towId, int pozycja) {
  // The next number is the highest Kolejnosc plus 1, so rows 1, 4 and 2 give 5. It then only
  // increases, so numbers stay unique even for lines inserted in the middle.
  if (NastepnaKolejnosc <= 0) {
    NastepnaKolejnosc = 1;
    for (QLinie->First(); !QLinie->Eof(); QLinie->Next()) {
      int32_t K = GetKolejnosc();
      if (K >= NastepnaKolejnosc) NastepnaKolejnosc = K + 1;
    }
  }
  // A row outside the dataset means the end; an empty dataset gets its first.
  const int Ile = GetIloscPozycji();
  if (Ile == 0) {
    QLinie->Insert();
  } else if (pozycja >= 0 && pozycja < Ile) {
    QLinie->SetPosition(pozycja);
    QLinie->Insert();
  } else {
    QLinie->Append();
  }
  // A null DokId is what CzyNowaPozycja reports as a new line.
  Pole("DokId")->SetNull();
  Pole("TowId")->SetAsInteger(towId);
  Pole("Kolejnosc")->SetAsInteger(NastepnaKolejnosc++);
  UstawCeneDomyslna(1, 0);
  UstawPozycjeCenaPoRabacie(0, 0, 0, 0);
  SetCenaDet(0);
  SetCenaMag(0);
  SetStawka(-1);
  SetTypTowaru(0);
}

// Kolejnosc is read before Delete, because the row is gone after it. The texts are loaded first if
// needed, so the removal applies to the list that is kept.
void TDmHLVPozycjeDok::UsunPozycje() {
  if (!QLinie->Active() || QLinie->GetIsEmpty()) return;
  TMField* K = Pole("Kolejnosc");
  int32_t Kolejnosc = AsIntegerOr(K, -1);
  QLinie->Delete();
  if (Kolejnosc < 0 || !Dokument) return;
  WczytajTekstyPozycjiDokumentu(false);
  if (TekstyPozycji) UsunTekstyPozycji(*TekstyPozycji, Kolejnosc);
}

// ------------------------------------------------------------------ fields

TMField* TDmHLVPozycjeDok::Pole(const char* nazwa) { return QLinie->FieldByName(nazwa); }

// After one miss, later calls return null without a lookup until ZerujPolaLinii resets the flag.
TMField* TDmHLVPozycjeDok::PoleOpcjonalne(const char* nazwa) {
  if (BrakNettoPodatku) return nullptr;
  TMField* P = Wykazy->CzyUpgrade117() ? QLinie->FindField(nazwa) : nullptr;
  if (!P) BrakNettoPodatku = true;
  return P;
}
TMField* TDmHLVPozycjeDok::PoleNetto() { return PoleOpcjonalne("Netto"); }
TMField* TDmHLVPozycjeDok::PolePodatek() { return PoleOpcjonalne("Podatek"); }

bool TDmHLVPozycjeDok::CzyNowaPozycja() { return Pole("DokId")->GetIsNull(); }
int32_t TDmHLVPozycjeDok::GetKolejnosc() {
  return AsIntegerOr(Pole("Kolejnosc"), 0);
}
int32_t TDmHLVPozycjeDok::GetTowId() {
  return AsIntegerOr(Pole("TowId"), -1);
}
// Values outside 0..7 read as 0, and SetTypPoz stores 0 for them.
int8_t TDmHLVPozycjeDok::GetTypPoz() {
  TMField* P = Pole("TypPoz");
  int32_t v = AsIntegerOr(P, 0);
  return v < 0 || v > 7 ? 0 : static_cast<int8_t>(v);
}
void TDmHLVPozycjeDok::SetTypPoz(int8_t v) { Pole("TypPoz")->SetAsInteger(v < 0 || v > 7 ? 0 : v); }
long double TDmHLVPozycjeDok::GetIloscPlus() { return IloscZPola(Pole("IloscPlus"), true); }
long double TDmHLVPozycjeDok::GetIloscMinus() { return IloscZPola(Pole("IloscMinus"), true); }
// For example, 5 plus and 2 minus give 3.
long double TDmHLVPozycjeDok::GetIlosc() { return GetIloscPlus() - GetIloscMinus(); }
// A closed or empty query gives 1; stored values clamp to 1..7.
int8_t TDmHLVPozycjeDok::GetPoziomCen() {
  if (!QLinie->Active() || QLinie->GetIsEmpty()) return 1;
  int32_t v = Pole("PoziomCen")->GetAsInteger();
  return v <= 0 ? 1 : (v >= 8 ? 7 : static_cast<int8_t>(v));
}
int8_t TDmHLVPozycjeDok::GetMetoda() {
  int32_t v = Pole("Metoda")->GetAsInteger();
  return v < 0 ? 0 : (v > 10 ? 10 : static_cast<int8_t>(v));
}
long double TDmHLVPozycjeDok::GetCenaDomyslna() { return CenaZPola(Pole("CenaDomyslna")); }
long double TDmHLVPozycjeDok::GetCenaPrzedRab() { return CenaZPola(Pole("CenaPrzedRab")); }
// A null percentage reads as 0 and is passed through THLVRabatKontrahenta before being returned.
long double TDmHLVPozycjeDok::GetRabatProc() {
  THLVRabatKontrahenta R;
  TMField* P = Pole("RabatProc");
  R.SetWartosc(AsExtendedOr(P, 0));
  return R.GetWartosc();
}
long double TDmHLVPozycjeDok::GetCenaPoRab() { return CenaZPola(Pole("CenaPoRab")); }
long double TDmHLVPozycjeDok::GetWartosc() { return WartoscZPola(Pole("Wartosc"), true); }
long double TDmHLVPozycjeDok::GetCenaDet() { return CenaZPola(Pole("CenaDet")); }
void TDmHLVPozycjeDok::SetCenaDet(long double v) { UstawCeneWPolu(Pole("CenaDet"), v); }
long double TDmHLVPozycjeDok::GetCenaMag() { return CenaZPola(Pole("CenaMag")); }
void TDmHLVPozycjeDok::SetCenaMag(long double v) { UstawCeneWPolu(Pole("CenaMag"), v); }
short TDmHLVPozycjeDok::GetStawka() { return StawkaVatZPola(Pole("Stawka")); }
void TDmHLVPozycjeDok::SetStawka(short v) { UstawStawkeVatWPolu(Pole("Stawka"), v); }
int8_t TDmHLVPozycjeDok::GetTypTowaru() {
  int32_t v = Pole("TypTowaru")->GetAsInteger();
  return v < 0 || v > 3 ? 0 : static_cast<int8_t>(v);
}
void TDmHLVPozycjeDok::SetTypTowaru(int8_t v) { Pole("TypTowaru")->SetAsInteger(v); }
long double TDmHLVPozycjeDok::GetIleWZgrzewce() { return IloscZPola(Pole("IleWZgrzewce"), true); }
int32_t TDmHLVPozycjeDok::GetSklepTowId() {
  return AsIntegerOr(Pole("SklepTowId"), -1);
}

// With a document its fields must exist; without one the lines' own query
// may carry them, and an absent one gives the default.
TMField* TDmHLVPozycjeDok::PoleDokumentu(const char* nazwa) {
  return Dokument ? Dokument->Query->FieldByName(nazwa) : QLinie->FindField(nazwa);
}

int32_t TDmHLVPozycjeDok::IntDokumentu(const char* nazwa) {
  TMField* P = PoleDokumentu(nazwa);
  return P ? P->GetAsInteger() : 0;
}

// A missing field makes purchase prices net, through IntDokumentu's 0, but makes sale prices
// gross.
bool TDmHLVPozycjeDok::CzyCenyZakBrutto() { return IntDokumentu("CenyZakBrutto") != 0; }
bool TDmHLVPozycjeDok::CzyCenySpBrutto() {
  TMField* P = PoleDokumentu("CenySpBrutto");
  return P ? P->GetAsInteger() != 0 : true;
}
// Without a document, a required type uses FieldByName on the lines' query, so absence is not
// turned into domyslny.
int32_t TDmHLVPozycjeDok::GetTypDokumentu(bool wymagany, int32_t domyslny) {
  TMField* P = Dokument || !wymagany ? PoleDokumentu("TypDok") : QLinie->FieldByName("TypDok");
  return P ? P->GetAsInteger() : domyslny;
}
int32_t TDmHLVPozycjeDok::GetOpcja1Dokumentu() { return IntDokumentu("Opcja1"); }
int32_t TDmHLVPozycjeDok::GetOpcja3Dokumentu() { return IntDokumentu("Opcja3"); }
int32_t TDmHLVPozycjeDok::GetOpcja4Dokumentu() { return IntDokumentu("Opcja4"); }
int32_t TDmHLVPozycjeDok::GetParam2Dokumentu() { return IntDokumentu("Param2"); }

// ------------------------------------------------------------------ texts and extra data

void TDmHLVPozycjeDok::WczytajTekstyPozycjiDokumentu(bool pusta) {
  // The list is built once. pusta gives an empty list without reading, and a new document passes
  // -1, which also reads nothing.
  if (TekstyPozycji || !Dokument) return;
  TekstyPozycji = std::make_unique<THLVListaTekstowPoz>();
  if (pusta) return;
  if (Dokument->CzyKopiaZeSklepu())
    WczytajTekstyPozycji(*TekstyPozycji, Wykazy, Dokument->SklepId, Dokument->SklepElementId, false);
  else
    WczytajTekstyPozycji(*TekstyPozycji, Wykazy, -1, Dokument->CzyNowy() ? -1 : Dokument->GetId(), false);
}

THLVDodatkoweDanePozycji* TDmHLVPozycjeDok::GetDodatkoweDane() {
  // Exists only on a current row with cached updates on. It is created on first request, attached
  // to the row, and freed through OnDeleteData.
  if (!QLinie->Active() || QLinie->GetIsEmpty() || !QLinie->CachedUpdates()) return nullptr;
  auto* D = static_cast<THLVDodatkoweDanePozycji*>(QLinie->GetData());
  if (!D) {
    D = new THLVDodatkoweDanePozycji;
    QLinie->SetData(D);
  }
  return D;
}

bool TDmHLVPozycjeDok::CzyMaDodatkoweDane() {
  if (!QLinie->Active() || QLinie->GetIsEmpty() || !QLinie->CachedUpdates()) return false;
  return QLinie->GetData() != nullptr;
}
