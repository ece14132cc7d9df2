/*
 * Keeps a document's amounts per VAT rate in the cached-updates query QSumy, one row per rate,
 * highest rate first. Rows are read from RozbicieDok, or from SklepRozbicieDok for a shop's
 * document, then changed in memory through the indexed getters and setters or DodajKwoty, totalled
 * by Sumuj and written by Zapisz, which replaces the document's stored rows. Each indexed getter
 * and setter first moves QSumy to row i, so any such call changes the current record.
 */
#include "backoffice/documents/Dhlvrozd.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"

namespace {
// Rounds x to the given number of decimals; every amount stored or summed here passes through it.
long double Zaokraglij(long double x, int miejsc) { return TxfTools(x).Round(miejsc); }
}  // namespace

TDmHLVRozbicieDok::TDmHLVRozbicieDok(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVWDBase(klucz, owner), QSumy(new TKMQuery(this)), Wykazy(wykazy) {
  QSumy->SetName("QSumy");
  QSumy->SetCachedUpdates(true);
  // Leaves QSumy open with the table's columns and no rows, so the getters work before anything is
  // loaded; wykazy is dereferenced here and must not be null.
  Wyczysc();
}

TDmHLVRozbicieDok::~TDmHLVRozbicieDok() {
  try {
    QSumy->Close();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

void TDmHLVRozbicieDok::Otworz(const std::string& sql, bool puste) {
  QSumy->Close();
  Wykazy->BazaDanych->PowiazQuery(QSumy);
  UstawTekstSQL(QSumy, sql);
  QSumy->SetOpenEmpty(puste);
  QSumy->Open();
  // Reads every row at once, so GetIloscStawek counts the whole breakdown before rows are reached
  // by index.
  QSumy->FetchAll();
}

void TDmHLVRozbicieDok::Wyczysc() {
  Wykazy->BazaDanych->PowiazQuery(QSumy);
  // The DokId = -1 query only supplies the column layout; the fields are built from it before the
  // empty open below.
  UstawTekstSQL(QSumy, "select * from RozbicieDok where DokId = -1");
  Wykazy->NadajPolaZOpisu(QSumy);
  Otworz("select * from RozbicieDok where DokId = -1", true);
}

void TDmHLVRozbicieDok::Wczytaj(int dokId) {
  // The descending order is what ZnajdzLubDodajStawke's search relies on.
  Otworz("select * from RozbicieDok\r\nwhere DokId = " + IntToStr(dokId) + "\r\norder by Stawka desc", false);
}

void TDmHLVRozbicieDok::WczytajZeSklepu(int sklepId, int sklepDokId) {
  Otworz("select * from SklepRozbicieDok\r\nwhere SklepId = " + IntToStr(sklepId) + "\r\nand   SklepDokId = " +
             IntToStr(sklepDokId) + "\r\norder by Stawka desc",
         false);
}

int TDmHLVRozbicieDok::GetIloscStawek() { return QSumy->GetCount(); }

short TDmHLVRozbicieDok::GetStawka(int i) {
  QSumy->SetPosition(i);
  return StawkaVatZPola(QSumy->FieldByName("Stawka"));
}

long double TDmHLVRozbicieDok::Kwota(int i, const char* pole) {
  QSumy->SetPosition(i);
  return Zaokraglij(QSumy->FieldByName(pole)->GetAsExtended(), 6);
}

void TDmHLVRozbicieDok::UstawKwote(int i, const char* pole, long double x) {
  QSumy->SetPosition(i);
  QSumy->FieldByName(pole)->SetAsExtended(Zaokraglij(x, 6));
}

long double TDmHLVRozbicieDok::GetNetto(int i) { return Kwota(i, "Netto"); }
long double TDmHLVRozbicieDok::GetPodatek(int i) { return Kwota(i, "Podatek"); }
long double TDmHLVRozbicieDok::GetNettoDet(int i) { return Kwota(i, "NettoDet"); }
long double TDmHLVRozbicieDok::GetPodatekDet(int i) { return Kwota(i, "PodatekDet"); }
void TDmHLVRozbicieDok::SetNetto(int i, long double x) { UstawKwote(i, "Netto", x); }
void TDmHLVRozbicieDok::SetPodatek(int i, long double x) { UstawKwote(i, "Podatek", x); }
void TDmHLVRozbicieDok::SetNettoDet(int i, long double x) { UstawKwote(i, "NettoDet", x); }
void TDmHLVRozbicieDok::SetPodatekDet(int i, long double x) { UstawKwote(i, "PodatekDet", x); }

// Scans rows top down: an equal rate returns its index, the first lower rate stops the scan and
// the new row is inserted there, and with no lower rate the row is appended. Example: rates 23, 8,
// 0 and stawka 5: 23 and 8 are higher, 0 stops the scan at i = 2, so 5 goes in at row 2, giving
// 23, 8, 5, 0.
int TDmHLVRozbicieDok::ZnajdzLubDodajStawke(short stawka) {
  if (stawka < -1 || stawka > 10000) return -1;
  int n = GetIloscStawek(), i = 0;
  for (; i < n; ++i) {
    short s = GetStawka(i);
    if (s == stawka) return i;
    if (s < stawka) break;
  }
  if (i < n) {
    QSumy->SetPosition(i);
    QSumy->Insert();
  } else {
    QSumy->Append();
  }
  QSumy->FieldByName("Stawka")->SetAsInteger(stawka);
  // New rows start at zero so DodajKwoty can add onto them.
  for (const char* Pole : {"Netto", "Podatek", "NettoDet", "PodatekDet"}) QSumy->FieldByName(Pole)->SetAsExtended(0);
  return i;
}

void TDmHLVRozbicieDok::DodajKwoty(short stawka, bool doGroszy, long double netto, long double podatek,
                                   long double nettoDet, long double podatekDet) {
  int i = ZnajdzLubDodajStawke(stawka);
  // Example: with doGroszy an own-price netto of 1.234567 added to 2.00 is stored as 3.23; without
  // it, as 3.234567.
  int d = doGroszy ? 2 : 6;
  SetNetto(i, Zaokraglij(netto + GetNetto(i), d));
  SetPodatek(i, Zaokraglij(podatek + GetPodatek(i), d));
  SetNettoDet(i, Zaokraglij(nettoDet + GetNettoDet(i), 2));
  SetPodatekDet(i, Zaokraglij(podatekDet + GetPodatekDet(i), 2));
}

void TDmHLVRozbicieDok::Sumuj(long double& netto, long double& podatek, long double& nettoDet,
                              long double& podatekDet, bool doGroszy) {
  int d = doGroszy ? 2 : 6;
  // Each running total is rounded after every row, not once at the end.
  netto = podatek = nettoDet = podatekDet = 0;
  for (int i = 0; i < GetIloscStawek(); ++i) {
    netto = Zaokraglij(netto + GetNetto(i), d);
    podatek = Zaokraglij(podatek + GetPodatek(i), d);
    nettoDet = Zaokraglij(nettoDet + GetNettoDet(i), 2);
    podatekDet = Zaokraglij(podatekDet + GetPodatekDet(i), 2);
  }
}

void TDmHLVRozbicieDok::Zapisz(int dokId, bool nowy) {
  THLVBazaDanych* B = Wykazy->BazaDanych;
  // A saved document loses its old rows first so the rows written below replace them; rows are
  // inserted in QSumy's current order.
  if (!nowy) B->ExecSQL("delete from RozbicieDok where DokId = " + IntToStr(dokId));
  for (int i = 0; i < GetIloscStawek(); ++i)
    B->ExecSQL("insert into RozbicieDok (DokId, Stawka, Netto, Podatek, NettoDet, PodatekDet)\r\nvalues (" +
               IntToStr(dokId) + ", " + IntToStr(GetStawka(i)) + ", " + KwotaDoSQL(GetNetto(i)) + ", " +
               KwotaDoSQL(GetPodatek(i)) + ", " + KwotaDoSQL(GetNettoDet(i)) + ", " + KwotaDoSQL(GetPodatekDet(i)) +
               ")");
}
