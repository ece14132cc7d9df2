/*
 * Backs a document header with one query row and keeps its columns inside fixed ranges as they are
 * read and written. Reading builds SQL either for a stored Dok row joined with its till,
 * contractor and previous document, or for a shop's copy in the SklepDok tables. Every load drops
 * the texts and satellites, so the next getter reloads them for the new row. Texts live in the
 * cached QTeksty query, and the satellites are created on first use and owned here. On a new
 * document, setters of the values the number depends on propose the number again.
 */
#include "backoffice/documents/Dhlvdok.h"

#include <cmath>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvdwal.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/documents/Dhlvkurd.h"
#include "backoffice/documents/Dhlvlidr.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "backoffice/documents/Dhlvregd.h"
#include "backoffice/documents/Dhlvrozd.h"
#include "backoffice/documents/Uhlvopcd.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvmod.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The settlement kind whose shop payments GetZaplaconoRazem adds at the head office.
constexpr int16_t TypRozliczenia = 15;
// Configuration parameter whose non-zero value makes a new document's sale prices gross.
constexpr int ParSprzedazPodatekOdBrutto = 120;
// The payment term is clamped to ±9999 both on read and on write.
constexpr int32_t MaksTerminPlat = 9999;
// Text meanings above this are never loaded into QTeksty.
constexpr int MaksZnaczenieTekstu = 999;
constexpr size_t MaksDlugoscTekstu = 255;
// Range of Znaczenie that marks a row as an additional contractor.
constexpr int PierwszyDodatkowyKontrahent = 1000;
constexpr int OstatniDodatkowyKontrahent = 9999;

// Drops the fractional part, which is the time of day, and keeps the date.
TDateTime CzescDaty(TDateTime d) { return std::floor(d); }

long double R2(long double x) { return TxfTools(x).Round(2); }

// Passes the value through the contractor rebate type, so reads and writes compare values in the
// form that type keeps.
long double Rabat(long double x) {
  THLVRabatKontrahenta R;
  R.SetWartosc(x);
  return R.GetWartosc();
}

// For example, Przytnij(12000, -9999, 9999) gives 9999.
int32_t Przytnij(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// Wartosc01(2) is 0, so any value other than 1 reads as off.
int32_t Wartosc01(int32_t v) { return v == 0 || v == 1 ? v : 0; }

// QTeksty is owned through the component owner. Cached updates hold text edits in memory until the
// save writes them.
TDmHLVDokument::TDmHLVDokument(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVElement(klucz, owner, wykazy), QTeksty(new TKMQuery(this)), MiejscaKwot(wykazy->CzyUpgrade117() ? 4 : 2) {
  QTeksty->SetName("QTeksty");
  QTeksty->SetCachedUpdates(true);
}

TDmHLVDokument::~TDmHLVDokument() {
  // The satellites go before QTeksty closes, in the same order ZwolnijSzczegoly releases them.
  ListaRozliczanych.reset();
  Rozbicie.reset();
  Reguly.reset();
  Waluty.reset();
  Kursy.reset();
  Pozycje.reset();
  DodatkowiKontrahenci.reset();
  try {
    QTeksty->Close();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

// At a network head office, a subquery adds WskTypDok, the lowest kind among the shops' copies of
// this document. The right join keeps the Dok row when it has no Zaleznosc, so PoprzedniDokId is
// then null. The outer joins do the same for the contractor and, through the second Dok alias, for
// the till.
void TDmHLVDokument::UstawSQLOdczytu(int id) {
  std::string Sql = "select D.*, DKS.KasaId, Z.PoprzedniDokId, DKH.KontrId";
  int IleSklepow = 0;
  if (Wykazy->CzyCentralaSieci(IleSklepow, false))
    Sql += ",\r\n (select min(TypDok) from SklepDok where DokId = " + IntToStr(id) + ") as WskTypDok";
  Sql += "\r\n";
  Sql += "from Zaleznosc Z right outer join Dok D on (D.DokId = Z.DokId)\r\n";
  Sql += "     left outer join DokKontr DKH on (D.DokId = DKH.DokId),\r\n";
  Sql += "     Dok D2 left outer join DokKasa DKS on (D2.DokId = DKS.DokId)\r\n";
  Sql += "where D2.DokId = D.DokId and D.DokId = " + IntToStr(id) + "\r\n";
  UstawTekstSQL(Query, Sql);
}

// Keyed by the shop and the shop's document id. PSD maps the previous shop document to its
// head-office DokId, which is null when the copy has no previous document.
void TDmHLVDokument::UstawSQLOdczytuKopiiSklepu() {
  UstawTekstSQL(Query,
                "select SD.*, SK.KontrId, SZ.PoprzedniSklepId, SZ.PoprzedniSklepDokId, PSD.DokId as PoprzedniDokId\r\n"
                "from (SklepDok SD\r\n"
                "      left outer join SklepKontr SK on (SK.SklepId = SD.SklepId and SK.SklepKontrId = "
                "SD.SklepKontrId))\r\n"
                "     left outer join SklepZaleznosc SZ on (SZ.SklepId = SD.SklepId and SZ.SklepDokId = "
                "SD.SklepDokId)\r\n"
                "     left outer join SklepDok PSD on (PSD.SklepId = SZ.PoprzedniSklepId and PSD.SklepDokId = "
                "SZ.PoprzedniSklepDokId)\r\n"
                "where SD.SklepId = " +
                    IntToStr(SklepId) + " and SD.SklepDokId = " + IntToStr(SklepElementId) + "\r\n");
}

// Runs on every load, so the satellites and texts of the previous row never serve the new one. It
// also clears the number distinguisher and the requested number.
void TDmHLVDokument::ZwolnijSzczegoly() {
  ZaplaconoRazem = 0;
  QTeksty->Close();
  ListaRozliczanych.reset();
  Rozbicie.reset();
  Reguly.reset();
  Waluty.reset();
  Kursy.reset();
  Pozycje.reset();
  DodatkowiKontrahenci.reset();
  WyroznikNumeru.clear();
  NrDokZadany.clear();
  KolejnyWDniuZadany = 0;
}

void TDmHLVDokument::PoWczytaniu(bool nowy, int) {
  ZwolnijSzczegoly();
  // A stored document keeps the values it read; only a new one gets defaults.
  if (!nowy) return;
  // Each setter here that feeds the number proposes it again while a window listens, so the number
  // follows the defaults.
  SetMagId(Wykazy->GetDomyslnyMagazyn(false));
  SetUzId(BazaDanych()->GetUzId());
  SetData(Date());
  SetDataDod(GetData());
  SetDataPom(GetData());
  SetAktywny(true);
  SetOpcja1(0);
  SetOpcja2(0);
  SetOpcja3(0);
  SetOpcja4(0);
  SetCenyZakBrutto(false);
  SetCenySpBrutto(Wykazy->ParametrKonfiguracji(ParSprzedazPodatekOdBrutto, true)->GetAsInteger() != 0);
  SetFormaPlat(0);
  SetTerminPlat(0);
  SetPoziomCen(1);
  SetRabatProc(0);
  for (const char* K : {"Netto", "Podatek", "NettoUslugi", "PodatekUslugi", "NettoDet", "PodatekDet",
                        "NettoDetUslugi", "PodatekDetUslugi", "NettoMag", "PodatekMag", "NettoMagUslugi",
                        "PodatekMagUslugi", "Razem", "DoZaplaty", "Zaplacono", "Kwota1", "Kwota2", "Kwota3",
                        "Kwota4", "Kwota5", "Kwota6", "Kwota7", "Kwota8", "Kwota9", "Kwota10", "Kwota11",
                        "Kwota12"})
    UstawKwote(K, 0);
  for (const char* K : {"Param1", "Param2", "Param3", "Param4", "Param5", "Param6", "EksportLedvo"})
    UstawInt(K, 0);
  // -1 is stored as null, so a new document has no till, contractor or previous document.
  SetKasaId(-1);
  SetKontrId(-1);
  SetPoprzedniDokId(-1);
}

void TDmHLVDokument::PoWczytaniuKopiiSklepu(bool) { ZwolnijSzczegoly(); }

TMField* TDmHLVDokument::Pole(const char* nazwa) { return Query->FieldByName(nazwa); }

// A null column reads as -1.
int32_t TDmHLVDokument::IdLubMinus1(const char* nazwa) {
  return AsIntegerOr(Pole(nazwa), -1);
}

// Negative ids become null, so a -1 written here reads back as -1 through IdLubMinus1.
void TDmHLVDokument::UstawIdLubNull(const char* nazwa, int32_t v) {
  if (v < 0)
    Pole(nazwa)->SetNull();
  else
    Pole(nazwa)->SetAsInteger(v);
}

// A null date reads as today, and the time of day is always dropped.
TDateTime TDmHLVDokument::DataLubDzis(const char* nazwa) {
  TMField* P = Pole(nazwa);
  return P->GetIsNull() ? Date() : CzescDaty(P->GetAsDateTime());
}

// Amounts are read with MiejscaKwot decimals, while DoZaplaty and Zaplacono always use 2.
long double TDmHLVDokument::Kwota(const char* nazwa) { return KwotaZPola(Pole(nazwa), MiejscaKwot); }
void TDmHLVDokument::UstawKwote(const char* nazwa, long double v) { UstawKwoteWPolu(Pole(nazwa), v); }
void TDmHLVDokument::UstawInt(const char* nazwa, int32_t v) { Pole(nazwa)->SetAsInteger(v); }

int32_t TDmHLVDokument::GetUzId() { return IdLubMinus1("UzId"); }
void TDmHLVDokument::SetUzId(int32_t v) { UstawIdLubNull("UzId", v); }
int32_t TDmHLVDokument::GetMagId() { return IdLubMinus1("MagId"); }
void TDmHLVDokument::SetMagId(int32_t v) {
  UstawIdLubNull("MagId", v);
  OdswiezNumer();
}
TDateTime TDmHLVDokument::GetData() { return DataLubDzis("Data"); }
void TDmHLVDokument::SetData(TDateTime v) {
  Pole("Data")->SetAsDateTime(CzescDaty(v));
  OdswiezNumer();
}
int32_t TDmHLVDokument::GetKolejnyWDniu() { return IdLubMinus1("KolejnyWDniu"); }
TDateTime TDmHLVDokument::GetDataDod() { return DataLubDzis("DataDod"); }
void TDmHLVDokument::SetDataDod(TDateTime v) { Pole("DataDod")->SetAsDateTime(CzescDaty(v)); }
TDateTime TDmHLVDokument::GetDataPom() { return DataLubDzis("DataPom"); }
void TDmHLVDokument::SetDataPom(TDateTime v) { Pole("DataPom")->SetAsDateTime(CzescDaty(v)); }
std::string TDmHLVDokument::GetNrDok() { return Pole("NrDok")->GetAsString(); }

// The event fires after the write, so its handler sees the new number. It does not fire when the
// number is unchanged.
void TDmHLVDokument::SetNrDok(const std::string& v) {
  TMField* P = Pole("NrDok");
  std::string Nowy = Trim(v);
  if (Nowy.empty() && !CzyNowy()) Nowy = P->GetPreviousString();
  bool Inny = Nowy != P->GetAsString();
  P->SetAsString(Nowy);
  if (Inny && OnZmianaNumeru) OnZmianaNumeru(this);
}

void TDmHLVDokument::OdswiezNumer() {
  // Only a new document of this database, outside save modes 1 to 3 and with a listener, gets a
  // proposal.
  if (!CzyNowy() || CzyKopiaZeSklepu() || (TrybZapisu >= 1 && TrybZapisu <= 3) || !OnZmianaNumeru) return;
  std::string Numer = GetNrDok();
  int32_t Pozycja = -1, Szerokosc = 0;
  // The proposal uses the current number, the distinguisher, warehouse, till, date, kind, first
  // three options and payment form. The setters of each of these call this method.
  Wykazy->GetNumeryDokumentow()->ZaproponujNumer(Numer, WyroznikNumeru, GetMagId(), GetKasaId(), GetData(),
                                                  GetTypDok(), GetOpcja1(), GetOpcja2(), GetOpcja3(), GetFormaPlat(),
                                                  false, NumerZTekstu, Pozycja, Szerokosc);
  // No id exists yet, so -1 goes in at the position and width the proposal returned.
  SetNrDok(WstawIdWNumer(Numer, -1, Pozycja, Szerokosc));
}

void TDmHLVDokument::SetWyroznikNumeru(const std::string& v) {
  WyroznikNumeru = Trim(v);
  OdswiezNumer();
}

void TDmHLVDokument::OtworzTeksty() {
  // Only the first call after a load reads; ZwolnijSzczegoly closes the query to force a reread.
  if (QTeksty->Active()) return;
  BazaDanych()->PowiazQuery(QTeksty);
  // The first opening uses a query for DokId -1 only so that NadajPolaZOpisu can set the fields up
  // once per object.
  if (!FPolaTekstow) {
    UstawTekstSQL(QTeksty, "select Znaczenie, Tekst from TekstDok where DokId = -1");
    Wykazy->NadajPolaZOpisu(QTeksty);
    FPolaTekstow = true;
  }
  if (CzyKopiaZeSklepu()) {
    UstawTekstSQL(QTeksty, "select Znaczenie, Tekst from SklepTekstDok\r\nwhere SklepId = " + IntToStr(SklepId) +
                               "\r\nand   SklepDokId = " + IntToStr(SklepElementId) +
                               "\r\nand   Znaczenie <= " + IntToStr(MaksZnaczenieTekstu));
    QTeksty->SetOpenEmpty(false);
  } else if (!CzyNowy()) {
    UstawTekstSQL(QTeksty, "select Znaczenie, Tekst from TekstDok\r\nwhere DokId = " + IntToStr(GetId()) +
                               "\r\nand   Znaczenie <= " + IntToStr(MaksZnaczenieTekstu));
    QTeksty->SetOpenEmpty(false);
  } else {
    // A new document has no stored texts, so the query opens empty and only gathers appended rows.
    QTeksty->SetOpenEmpty(true);
  }
  QTeksty->Open();
  // All rows are fetched so the scans in GetTekst and UstawTekst see every meaning.
  QTeksty->FetchAll();
}

std::string TDmHLVDokument::GetTekst(uint8_t znaczenie) {
  OtworzTeksty();
  // The first row of the meaning wins, and the scan moves the query's cursor.
  for (QTeksty->First(); !QTeksty->Eof(); QTeksty->Next())
    if (QTeksty->FieldByName("Znaczenie")->GetAsInteger() == znaczenie)
      return Trim(QTeksty->FieldByName("Tekst")->GetAsString());
  return "";
}

void TDmHLVDokument::UstawTekst(uint8_t znaczenie, const std::string& tekst) {
  std::string T = Trim(tekst);
  // The text is cut to 255 characters and trimmed again, so a cut landing after spaces keeps fewer
  // than 255.
  if (T.size() > MaksDlugoscTekstu) T = Trim(T.substr(0, MaksDlugoscTekstu));
  OtworzTeksty();
  for (QTeksty->First(); !QTeksty->Eof(); QTeksty->Next()) {
    if (QTeksty->FieldByName("Znaczenie")->GetAsInteger() != znaczenie) continue;
    // Only the first row with the meaning is changed or deleted.
    if (T.empty())
      QTeksty->Delete();
    else
      QTeksty->FieldByName("Tekst")->SetAsString(T);
    return;
  }
  // An empty text with no row of its meaning has nothing to delete or add.
  if (T.empty()) return;
  QTeksty->Append();
  QTeksty->FieldByName("Znaczenie")->SetAsInteger(znaczenie);
  QTeksty->FieldByName("Tekst")->SetAsString(T);
}

int TDmHLVDokument::GetTryb119() {
  std::string T = GetTekst(119);
  if (T.empty()) return 0;
  return T == "0" ? 2 : 1;
}

template <class T, class F>
T* TDmHLVDokument::Satelita(std::unique_ptr<T>& satelita, F wczytajZeSklepu) {
  // The member pointer lets each type name its own shop loader; for currencies it is
  // WczytajKopieZeSklepu.
  if (satelita) return satelita.get();
  satelita = TDmHLVWDBase::Utworz<T>(Wykazy);
  if (CzyKopiaZeSklepu())
    (satelita.get()->*wczytajZeSklepu)(SklepId, SklepElementId);
  else if (!CzyNowy())
    satelita->Wczytaj(GetId());
  return satelita.get();
}

TDmHLVRegulyDok* TDmHLVDokument::GetReguly() { return Satelita(Reguly, &TDmHLVRegulyDok::WczytajZeSklepu); }

TDmHLVDokKursy* TDmHLVDokument::GetKursy() { return Satelita(Kursy, &TDmHLVDokKursy::WczytajZeSklepu); }

TDmHLVRozbicieDok* TDmHLVDokument::GetRozbicie() { return Satelita(Rozbicie, &TDmHLVRozbicieDok::WczytajZeSklepu); }

TDmHLVRozbicieDok* TDmHLVDokument::GetRozbicieDoPrzeliczenia() {
  // Made empty without loading and kept, so a later GetRozbicie returns this one and never reads
  // the stored breakdown.
  if (!Rozbicie) Rozbicie = TDmHLVWDBase::Utworz<TDmHLVRozbicieDok>(Wykazy);
  return Rozbicie.get();
}

TDmHLVDokWaluty* TDmHLVDokument::GetWaluty() { return Satelita(Waluty, &TDmHLVDokWaluty::WczytajKopieZeSklepu); }

TDmHLVListaDokumentowRozliczanych* TDmHLVDokument::GetListaRozliczanych() {
  // Dokument is set first so the refresh reads the documents for this header. The list is kept
  // only after Odswiez succeeds; if Odswiez throws, L frees the list and the next call tries
  // again.
  if (!ListaRozliczanych) {
    auto L = TDmHLVWDBase::Utworz<TDmHLVListaDokumentowRozliczanych>(false, Wykazy);
    L->Dokument = this;
    L->Odswiez();
    ListaRozliczanych = std::move(L);
  }
  return ListaRozliczanych.get();
}

TDmHLVPozycjeDok* TDmHLVDokument::GetPozycje() {
  if (Pozycje) return Pozycje.get();
  Pozycje = TDmHLVWDBase::Utworz<TDmHLVPozycjeDok>(Wykazy, this);
  Pozycje->WczytajPozycje();
  return Pozycje.get();
}

TQelSetOfIntegers* TDmHLVDokument::GetDodatkowiKontrahenci() {
  if (DodatkowiKontrahenci) return DodatkowiKontrahenci.get();
  // A shop copy without valid ids gets null and nothing is kept, so each call checks again.
  if (CzyKopiaZeSklepu() && (SklepId < 0 || SklepElementId < 0)) return nullptr;
  DodatkowiKontrahenci = std::make_unique<TQelSetOfIntegers>(100);
  // A new document of this database has nothing stored, so the empty set is returned and kept.
  if (!CzyKopiaZeSklepu() && CzyNowy()) return DodatkowiKontrahenci.get();
  std::string Sql = CzyKopiaZeSklepu() ? "select KontrId from SklepDokDodKth where SklepDokId = " +
                                             IntToStr(SklepElementId) + " and SklepId = " + IntToStr(SklepId)
                                       : "select KontrId from DokDodKth where DokId = " + IntToStr(GetId());
  // Only rows with meanings 1000 to 9999 count as additional contractors.
  Sql += " and Znaczenie >= " + IntToStr(PierwszyDodatkowyKontrahent) +
         " and Znaczenie <= " + IntToStr(OstatniDodatkowyKontrahent);
  TZapytanieSlownika Z(BazaDanych(), true);
  for (Z.Otworz(Sql); !Z.Koniec(); Z.Dalej()) DodatkowiKontrahenci->Add(Z.Pole("KontrId")->GetAsInteger());
  return DodatkowiKontrahenci.get();
}

bool RozbierzDateITekst(TDateTime& data, std::string& tekst, const std::string& wejscie) {
  // Splits at the first ";", so the text part may itself hold semicolons. When false is returned,
  // data and tekst are left untouched.
  size_t Srednik = wejscie.find(';');
  if (Srednik == std::string::npos) return false;
  TDateTime D;
  try {
    D = TdtTools().FromString(Trim(wejscie.substr(0, Srednik)), fmtDateTimeCompressed).Value();
  } catch (const std::exception&) {
    return false;
  }
  data = std::floor(D);
  tekst = Trim(wejscie.substr(Srednik + 1));
  return true;
}

int16_t TDmHLVDokument::GetTypDok() {
  int16_t Typ;
  return RozlozTypDok(Pole("TypDok")->GetAsInteger(), Typ) ? 999 : Typ;
}

bool TDmHLVDokument::GetTypDokIOznaczenie(int16_t& typ) { return RozlozTypDok(Pole("TypDok")->GetAsInteger(), typ); }

void TDmHLVDokument::SetTypDok(int16_t v) {
  int16_t Typ;
  bool Oznaczony = RozlozTypDok(Pole("TypDok")->GetAsInteger(), Typ);
  Pole("TypDok")->SetAsInteger(ZlozTypDok(Oznaczony ? 1 : 0, v));
  OdswiezNumer();
}

bool TDmHLVDokument::GetAktywny() { return Pole("Aktywny")->GetAsInteger() != 0; }
void TDmHLVDokument::SetAktywny(bool v) { UstawInt("Aktywny", v ? 1 : 0); }
int32_t TDmHLVDokument::GetOpcja1() { return Pole("Opcja1")->GetAsInteger(); }
int32_t TDmHLVDokument::GetOpcja2() { return Pole("Opcja2")->GetAsInteger(); }
int32_t TDmHLVDokument::GetOpcja3() { return Pole("Opcja3")->GetAsInteger(); }
int32_t TDmHLVDokument::GetOpcja4() { return Pole("Opcja4")->GetAsInteger(); }
void TDmHLVDokument::SetOpcja1(int32_t v) {
  UstawInt("Opcja1", v);
  OdswiezNumer();
}
void TDmHLVDokument::SetOpcja2(int32_t v) {
  UstawInt("Opcja2", v);
  OdswiezNumer();
}
void TDmHLVDokument::SetOpcja3(int32_t v) {
  UstawInt("Opcja3", v);
  OdswiezNumer();
}
void TDmHLVDokument::SetOpcja4(int32_t v) {
  UstawInt("Opcja4", v);
  OdswiezNumer();
}
bool TDmHLVDokument::GetCenyZakBrutto() { return Pole("CenyZakBrutto")->GetAsInteger() != 0; }
void TDmHLVDokument::SetCenyZakBrutto(bool v) { UstawInt("CenyZakBrutto", v ? 1 : 0); }
bool TDmHLVDokument::GetCenySpBrutto() { return Pole("CenySpBrutto")->GetAsInteger() != 0; }
void TDmHLVDokument::SetCenySpBrutto(bool v) { UstawInt("CenySpBrutto", v ? 1 : 0); }

int32_t TDmHLVDokument::GetFormaPlat() {
  int32_t v = Pole("FormaPlat")->GetAsInteger();
  // A negative payment form reads as 0 and is stored as 0.
  return v < 0 ? 0 : v;
}
void TDmHLVDokument::SetFormaPlat(int32_t v) {
  UstawInt("FormaPlat", v < 0 ? 0 : v);
  OdswiezNumer();
}

int32_t TDmHLVDokument::GetTerminPlat() {
  return Przytnij(Pole("TerminPlat")->GetAsInteger(), -MaksTerminPlat, MaksTerminPlat);
}
void TDmHLVDokument::SetTerminPlat(int32_t v) { UstawInt("TerminPlat", Przytnij(v, -MaksTerminPlat, MaksTerminPlat)); }

int8_t TDmHLVDokument::GetPoziomCen() {
  int32_t v = Pole("PoziomCen")->GetAsInteger();
  // Levels outside 1..7 read as 1. For example, a stored 0 reads as 1 here but as 0 through
  // GetPoziomCenZapisu.
  return v < 1 || v > 7 ? 1 : static_cast<int8_t>(v);
}
int8_t TDmHLVDokument::GetPoziomCenZapisu() { return static_cast<int8_t>(Pole("PoziomCen")->GetAsInteger()); }
void TDmHLVDokument::SetPoziomCen(int8_t v) { UstawInt("PoziomCen", v); }

long double TDmHLVDokument::GetRabatProc() { return Rabat(Pole("RabatProc")->GetAsExtended()); }

void TDmHLVDokument::SetRabatProc(long double v) {
  TMField* P = Pole("RabatProc");
  long double Nowy = Rabat(v);
  // Comparing the normalised stored and new values keeps an unchanged rebate from being rewritten.
  if (!P->GetIsNull() && Rabat(P->GetAsExtended()) == Nowy) return;
  P->SetAsExtended(Nowy);
}

long double TDmHLVDokument::GetNetto() { return Kwota("Netto"); }
long double TDmHLVDokument::GetPodatek() { return Kwota("Podatek"); }
long double TDmHLVDokument::GetNettoUslugi() { return Kwota("NettoUslugi"); }
long double TDmHLVDokument::GetPodatekUslugi() { return Kwota("PodatekUslugi"); }
long double TDmHLVDokument::GetNettoDet() { return Kwota("NettoDet"); }
long double TDmHLVDokument::GetPodatekDet() { return Kwota("PodatekDet"); }
long double TDmHLVDokument::GetNettoDetUslugi() { return Kwota("NettoDetUslugi"); }
long double TDmHLVDokument::GetPodatekDetUslugi() { return Kwota("PodatekDetUslugi"); }
long double TDmHLVDokument::GetNettoMag() { return Kwota("NettoMag"); }
long double TDmHLVDokument::GetPodatekMag() { return Kwota("PodatekMag"); }
long double TDmHLVDokument::GetNettoMagUslugi() { return Kwota("NettoMagUslugi"); }
long double TDmHLVDokument::GetPodatekMagUslugi() { return Kwota("PodatekMagUslugi"); }
long double TDmHLVDokument::GetRazem() { return Kwota("Razem"); }
void TDmHLVDokument::SetNetto(long double v) { UstawKwote("Netto", v); }
void TDmHLVDokument::SetPodatek(long double v) { UstawKwote("Podatek", v); }
void TDmHLVDokument::SetNettoUslugi(long double v) { UstawKwote("NettoUslugi", v); }
void TDmHLVDokument::SetPodatekUslugi(long double v) { UstawKwote("PodatekUslugi", v); }
void TDmHLVDokument::SetNettoDet(long double v) { UstawKwote("NettoDet", v); }
void TDmHLVDokument::SetPodatekDet(long double v) { UstawKwote("PodatekDet", v); }
void TDmHLVDokument::SetNettoDetUslugi(long double v) { UstawKwote("NettoDetUslugi", v); }
void TDmHLVDokument::SetPodatekDetUslugi(long double v) { UstawKwote("PodatekDetUslugi", v); }
void TDmHLVDokument::SetNettoMag(long double v) { UstawKwote("NettoMag", v); }
void TDmHLVDokument::SetPodatekMag(long double v) { UstawKwote("PodatekMag", v); }
void TDmHLVDokument::SetNettoMagUslugi(long double v) { UstawKwote("NettoMagUslugi", v); }
void TDmHLVDokument::SetPodatekMagUslugi(long double v) { UstawKwote("PodatekMagUslugi", v); }
void TDmHLVDokument::SetRazem(long double v) { UstawKwote("Razem", v); }
long double TDmHLVDokument::GetDoZaplaty() { return KwotaZPola(Pole("DoZaplaty"), 2); }
void TDmHLVDokument::SetDoZaplaty(long double v) { UstawKwote("DoZaplaty", v); }
long double TDmHLVDokument::GetZaplacono() { return KwotaZPola(Pole("Zaplacono"), 2); }
void TDmHLVDokument::SetZaplacono(long double v) { UstawKwote("Zaplacono", v); }
// Kwota10 is read as a rate through KursZPola, not as an amount.
long double TDmHLVDokument::GetKwota10JakoKurs() { return KursZPola(Pole("Kwota10")); }
void TDmHLVDokument::SetEksportLedvo(int32_t v) { UstawInt("EksportLedvo", v); }
int32_t TDmHLVDokument::GetKasaId() { return IdLubMinus1("KasaId"); }
void TDmHLVDokument::SetKasaId(int32_t v) {
  UstawIdLubNull("KasaId", v);
  OdswiezNumer();
}
int32_t TDmHLVDokument::GetKontrId() { return IdLubMinus1("KontrId"); }
void TDmHLVDokument::SetKontrId(int32_t v) {
  UstawIdLubNull("KontrId", v);
  OdswiezNumer();
}
int32_t TDmHLVDokument::GetPoprzedniDokId() { return IdLubMinus1("PoprzedniDokId"); }
void TDmHLVDokument::SetPoprzedniDokId(int32_t v) { UstawIdLubNull("PoprzedniDokId", v); }

uint8_t TDmHLVDokument::GetRodzajVatZakupu() {
  int32_t v = GetOpcja1();
  // Purchase VAT kinds are 0..6 and sale kinds 0..4. For example, Opcja1 = 5 gives 5 here and 0
  // from GetRodzajVatSprzedazy.
  return v < 0 || v > 6 ? 0 : static_cast<uint8_t>(v);
}
uint8_t TDmHLVDokument::GetRodzajVatSprzedazy() {
  int32_t v = GetOpcja1();
  return v < 0 || v > 4 ? 0 : static_cast<uint8_t>(v);
}
bool TDmHLVDokument::GetWCenachZakupu() { return Wartosc01(GetOpcja1()) == 1; }
void TDmHLVDokument::SetWCenachZakupu(bool v) { SetOpcja1(v ? 1 : 0); }
uint8_t TDmHLVDokument::GetOpcja1Do6() { return GetRodzajVatZakupu(); }
// The value is clamped rather than reset: 7 gives 5 and -1 gives 0.
uint8_t TDmHLVDokument::GetStatusZamowienia() { return static_cast<uint8_t>(Przytnij(GetOpcja1(), 0, 5)); }
uint8_t TDmHLVDokument::GetOpcja2Do4() {
  int32_t v = GetOpcja2();
  // An out-of-range value reads as 4, not 0.
  return v < 0 || v > 4 ? 4 : static_cast<uint8_t>(v);
}

long double TDmHLVDokument::GetZaplaconoRazem(bool) {
  long double Wynik = GetZaplacono();
  int NrSklepu = 0, IleSklepow = 0;
  // In a network shop, or for a shop copy, Kwota12 is added to Zaplacono.
  if (CzyKopiaZeSklepu() || Wykazy->CzySklepWSieci(NrSklepu, IleSklepow, false))
    Wynik = R2(Wynik + GetKwota12());
  // At the head office, a stored settlement (kind 15) with Opcja4 set also adds the payments of
  // its active shop copies. For example, 100.00 plus 25.50 from the shops gives 125.50, rounded to
  // 2 places.
  if (!CzyNowy() && !CzyKopiaZeSklepu() && Wykazy->CzyCentralaSieci(IleSklepow, false) &&
      GetTypDok() == TypRozliczenia && GetOpcja4() != 0) {
    TZapytanieSlownika Z(BazaDanych(), true);
    Z.Otworz("select sum(Zaplacono) as ZaplaconoWSklepach\r\nfrom SklepDok where DokId = " + IntToStr(GetId()) +
             "\r\nand  TypDok = " + IntToStr(TypRozliczenia) + "\r\nand  Aktywny <> 0");
    if (!Z.Koniec()) Wynik = R2(Wynik + KwotaZPola(Z.Pole("ZaplaconoWSklepach"), 2));
  }
  // The last result is kept in ZaplaconoRazem, which ZwolnijSzczegoly resets to 0.
  ZaplaconoRazem = Wynik;
  return Wynik;
}
