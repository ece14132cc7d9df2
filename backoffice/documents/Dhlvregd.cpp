/*
 * Keeps a document's rules in QRegD, a query with cached updates: Wczytaj or WczytajZeSklepu fill
 * it, the getters read row i by moving the query there, and Zapisz writes every row back to
 * RegulaDok under a given document id.
 */
#include "backoffice/documents/Dhlvregd.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/SysUtils.h"

TDmHLVRegulyDok::TDmHLVRegulyDok(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVWDBase(klucz, owner), QRegD(new TKMQuery(this)), Wykazy(wykazy) {
  QRegD->SetName("QRegD");
  QRegD->SetCachedUpdates(true);
  // Starts with an empty open dataset that already carries the table's fields, so counting and
  // reading work before any document is loaded.
  Wyczysc();
}

TDmHLVRegulyDok::~TDmHLVRegulyDok() {
  try {
    QRegD->Close();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

void TDmHLVRegulyDok::Otworz(const std::string& sql) {
  QRegD->Close();
  Wykazy->BazaDanych->PowiazQuery(QRegD);
  UstawTekstSQL(QRegD, sql);
  QRegD->SetOpenEmpty(false);
  QRegD->Open();
  // Every row is fetched so GetIloscRegul counts all the rules, not just those read so far.
  QRegD->FetchAll();
}

void TDmHLVRegulyDok::Wyczysc() {
  QRegD->Close();
  Wykazy->BazaDanych->PowiazQuery(QRegD);
  UstawTekstSQL(QRegD, "select * from RegulaDok where DokId = -1");
  Wykazy->NadajPolaZOpisu(QRegD);
  QRegD->SetOpenEmpty(true);
  QRegD->Open();
}

void TDmHLVRegulyDok::Wczytaj(int dokId) {
  Otworz("select * from RegulaDok\r\nwhere DokId = " + IntToStr(dokId) + "\r\norder by Kolejnosc");
}

void TDmHLVRegulyDok::WczytajZeSklepu(int sklepId, int sklepDokId) {
  Otworz("select * from SklepRegulaDok\r\nwhere SklepId = " + IntToStr(sklepId) + "\r\nand   SklepDokId = " +
         IntToStr(sklepDokId) + "\r\norder by Kolejnosc");
}

int TDmHLVRegulyDok::GetIloscRegul() { return QRegD->GetCount(); }

int TDmHLVRegulyDok::GetRegulaId(int i) {
  QRegD->SetPosition(i);
  return QRegD->FieldByName("RegulaId")->GetAsInteger();
}

long double TDmHLVRegulyDok::GetWartosc(int i) {
  QRegD->SetPosition(i);
  // Values are kept to four decimal places.
  return TxfTools(QRegD->FieldByName("Wartosc")->GetAsExtended()).Round(4);
}

std::string TDmHLVRegulyDok::GetTekst(int i) {
  QRegD->SetPosition(i);
  return AsStringOr(QRegD->FieldByName("Tekst"), "");
}

void TDmHLVRegulyDok::Zapisz(int dokId, bool nowy) {
  THLVBazaDanych* B = Wykazy->BazaDanych;
  // An existing document's rows are deleted first, so the inserts below write the whole set anew.
  if (!nowy) B->ExecSQL("delete from RegulaDok where DokId = " + IntToStr(dokId));
  for (int i = 0; i < GetIloscRegul(); ++i) {
    std::string Tekst = Trim(GetTekst(i));
    // Kolejnosc is written as the row's position, so rules read with gaps in their order are saved
    // numbered 0, 1, 2 and so on. A text that is empty after trimming is stored as null.
    B->ExecSQL("insert into RegulaDok (DokId, RegulaId, Kolejnosc, Wartosc, Tekst)\r\nvalues (" + IntToStr(dokId) +
               ", " + IntToStr(GetRegulaId(i)) + ", " + IntToStr(i) + ", " + KwotaDoSQL(GetWartosc(i)) + ", " +
               (Tekst.empty() ? std::string("null") : TxTools(Tekst).ToDBField(-1)) + ")");
  }
}
