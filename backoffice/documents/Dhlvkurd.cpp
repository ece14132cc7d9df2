/*
 * Holds a document's currency rates in a cached query, keyed by the row's "Znaczenie". Rates are
 * loaded from DokKurs for a document, or from a shop's SklepDokKurs, where a subquery supplies the
 * WalId of the shop's currency. After each load an index maps each Znaczenie to its row position.
 * The getters move the query to that row before reading, and Zapisz writes the document's rows
 * anew from those getters.
 */
#include "backoffice/documents/Dhlvkurd.h"

#include <cmath>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/SysUtils.h"

namespace {
constexpr int MaksNrTabeli = 60;
}

TDmHLVDokKursy::TDmHLVDokKursy(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVWDBase(klucz, owner),
      QKursy(new TKMQuery(this)),
      Wykazy(wykazy),
      Indeks(std::make_unique<TQelIntegerIndex>(100)) {
  // Cached updates keep edits in memory until Zapisz writes them.
  QKursy->SetName("QKursy");
  QKursy->SetCachedUpdates(true);
  // The query is opened empty at once, so the getters work before any load.
  Wyczysc();
}

TDmHLVDokKursy::~TDmHLVDokKursy() {
  try {
    QKursy->Close();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

void TDmHLVDokKursy::Otworz(const std::string& sql, bool puste) {
  // The query is closed before it is rebound and given new SQL.
  QKursy->Close();
  Wykazy->BazaDanych->PowiazQuery(QKursy);
  UstawTekstSQL(QKursy, sql);
  QKursy->SetOpenEmpty(puste);
  QKursy->Open();
  // Every row is fetched so that the index covers all of them.
  QKursy->FetchAll();
  PrzebudujIndeks();
}

void TDmHLVDokKursy::Wyczysc() {
  Wykazy->BazaDanych->PowiazQuery(QKursy);
  UstawTekstSQL(QKursy, "select * from DokKurs where DokId = -1");
  Wykazy->NadajPolaZOpisu(QKursy);
  Otworz("select * from DokKurs where DokId = -1", true);
}

void TDmHLVDokKursy::Wczytaj(int dokId) {
  Otworz("select * from DokKurs\r\nwhere DokId = " + IntToStr(dokId) + "\r\norder by DokId, Znaczenie", false);
}

void TDmHLVDokKursy::WczytajZeSklepu(int sklepId, int sklepDokId) {
  Otworz("select SDK.*, (select WalId from SklepWaluta SW where SW.SklepId = SDK.SklepId and SW.SklepWalId = "
         "SDK.SklepWalId) as WalId\r\nfrom SklepDokKurs SDK\r\nwhere SDK.SklepId = " +
             IntToStr(sklepId) + "\r\nand   SDK.SklepDokId = " + IntToStr(sklepDokId) +
             "\r\norder by SDK.SklepId, SDK.SklepDokId, SDK.Znaczenie",
         false);
}

void TDmHLVDokKursy::PrzebudujIndeks() {
  Indeks = std::make_unique<TQelIntegerIndex>(100);
  int i = 0, Pozycja = 0;
  for (QKursy->First(); !QKursy->Eof(); QKursy->Next(), ++i) {
    int Z = QKursy->FieldByName("Znaczenie")->GetAsInteger();
    // Only the first row of each Znaczenie is indexed. For rows with Znaczenie 1, 1 and 2 the
    // index is {1:0, 2:2}, and the second 1 is never read.
    if (!Indeks->Contains(Z, Pozycja)) Indeks->Add(Z, i);
  }
}

int TDmHLVDokKursy::GetIloscKursow() { return Indeks->GetCount(); }

// An out-of-range index gives 0.
int TDmHLVDokKursy::GetZnaczenie(int i) { return i < 0 || i >= GetIloscKursow() ? 0 : Indeks->GetKeys(i); }

bool TDmHLVDokKursy::Ustaw(int znaczenie) {
  int Pozycja = 0;
  if (!Indeks->Contains(znaczenie, Pozycja)) return false;
  // Each getter depends on this moving the current row. When the Znaczenie is absent they fall
  // back to WalId -1, rate 1, date 0 and an empty table number.
  QKursy->SetPosition(Pozycja);
  return true;
}

int TDmHLVDokKursy::GetWalId(int znaczenie) {
  return Ustaw(znaczenie) ? QKursy->FieldByName("WalId")->GetAsInteger() : -1;
}

long double TDmHLVDokKursy::GetKurs(int znaczenie) {
  return Ustaw(znaczenie) ? KursZPola(QKursy->FieldByName("Kurs")) : 1;
}

TDateTime TDmHLVDokKursy::GetData(int znaczenie) {
  if (!Ustaw(znaczenie)) return 0;
  return AsDateTimeOr(QKursy->FieldByName("Data"), 0);
}

std::string TDmHLVDokKursy::GetNrTabeli(int znaczenie) {
  return Ustaw(znaczenie) ? Trim(QKursy->FieldByName("NrTabeli")->GetAsString()) : std::string();
}

void TDmHLVDokKursy::Zapisz(int dokId, bool nowy) {
  THLVBazaDanych* B = Wykazy->BazaDanych;
  // A new document has no rows to delete.
  if (!nowy) B->ExecSQL("delete from DokKurs where DokId = " + IntToStr(dokId));
  // One row is inserted per distinct Znaczenie, so duplicate rows of a loaded set are not written
  // back.
  for (int i = 0; i < GetIloscKursow(); ++i) {
    int Z = GetZnaczenie(i);
    TDateTime Data = GetData(Z);
    std::string Nr = GetNrTabeli(Z);
    // A date below 0.1 is stored as null and any other date without its time part. An empty table
    // number is stored as null and any other one is formatted with MaksNrTabeli as its length.
    B->ExecSQL("insert into DokKurs (DokId, Znaczenie, WalId, Kurs, Data, NrTabeli)\r\nvalues (" + IntToStr(dokId) +
               ", " + IntToStr(Z) + ", " + IntToStr(GetWalId(Z)) + ", " + KursDoSQL(GetKurs(Z)) + ", " +
               (Data < 0.1 ? std::string("null") : TdtTools(std::floor(Data)).ToDBField(fmtSQLAnyDate)) +
               ", " + (Nr.empty() ? std::string("null") : TxTools(Nr).ToDBField(MaksNrTabeli)) + ")");
  }
}
