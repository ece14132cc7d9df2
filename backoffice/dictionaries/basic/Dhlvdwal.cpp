/*
 * Keeps the foreign-currency payment rows of one document in a cached query and writes them back
 * with SQL. The constructor binds the query to the database and opens it with a filter on -1 so
 * that its columns exist. It then caches the four fields it needs and leaves the dataset empty.
 * Rows come in through Czytaj, whose select each subclass supplies, or are appended by callers.
 * Each per-row getter first moves the dataset to row i and then reads a cached field, so every
 * read depends on the current position. Zapisz replaces the stored rows of one id with the rows in
 * the dataset.
 */
#include "backoffice/dictionaries/basic/Dhlvdwal.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/SysUtils.h"

TDmHLVPlatnosciWalut::TDmHLVPlatnosciWalut(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy,
                                           const std::string& tabela, const std::string& kolumnaId,
                                           const std::string& kwota)
    : TDmHLVWDBase(klucz, owner), QWaluty(new TKMQuery(this)), Wykazy(wykazy), FTabela(tabela),
      FKolumnaId(kolumnaId), FKwota(kwota) {
  QWaluty->SetName("QWaluty");
  QWaluty->SetCachedUpdates(true);
  QWaluty->AutoUndo = true;
  OpisWczytany();
  Wykazy->BazaDanych->PowiazQuery(QWaluty);
  UstawTekstSQL(QWaluty, "select * from " + FTabela + " where " + FKolumnaId + " = -1");
  Wykazy->NadajPolaZOpisu(QWaluty);
  FWalId = QWaluty->FieldByName("WalId");
  FWalKwota = QWaluty->FieldByName("WalKwota");
  FKurs = QWaluty->FieldByName("Kurs");
  // FKwota names the home-currency column chosen by the subclass; the other three column names are
  // the same for every subclass.
  FKwotaKrajowa = QWaluty->FieldByName(FKwota);
  Wyczysc();
}

TDmHLVPlatnosciWalut::~TDmHLVPlatnosciWalut() {
  try {
    QWaluty->Close();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

int TDmHLVPlatnosciWalut::GetLiczba() { return QWaluty->GetCount(); }

void TDmHLVPlatnosciWalut::Rzad(int i) { QWaluty->SetPosition(i); }

int TDmHLVPlatnosciWalut::GetWalId(int i) {
  Rzad(i);
  return FWalId->GetAsInteger();
}

long double TDmHLVPlatnosciWalut::GetWalKwota(int i) {
  Rzad(i);
  return KwotaZPola(FWalKwota, 2);
}

long double TDmHLVPlatnosciWalut::GetKurs(int i) {
  Rzad(i);
  return KursZPola(FKurs);
}

long double TDmHLVPlatnosciWalut::KwotaKrajowa(int i) {
  Rzad(i);
  return KwotaZPola(FKwotaKrajowa, 2);
}

void TDmHLVPlatnosciWalut::Wyczysc() {
  // Each reopen binds the query to the database again before opening it, as the constructor does.
  QWaluty->Close();
  Wykazy->BazaDanych->PowiazQuery(QWaluty);
  QWaluty->SetOpenEmpty(true);
  QWaluty->Open();
}

void TDmHLVPlatnosciWalut::Czytaj(const std::string& sql) {
  QWaluty->Close();
  Wykazy->BazaDanych->PowiazQuery(QWaluty);
  QWaluty->SetOpenEmpty(false);
  UstawTekstSQL(QWaluty, sql);
  QWaluty->Open();
}

namespace {

// An amount as the field holds it, at two decimals: the reading helpers hold
// it within the limit, which would store the bound in place of an amount
// the database cannot take, where KwotaDoSQL refuses it (2006).
long double KwotaDoZapisu(TMField* pole) { return pole->GetIsNull() ? 0 : TxfTools(pole->GetAsExtended()).Round(2); }

}  // namespace

void TDmHLVPlatnosciWalut::Zapisz(int id, bool usunPoprzednie) {
  THLVBazaDanych* B = Wykazy->BazaDanych;
  int Ile = GetLiczba();
  // With usunPoprzednie false nothing is deleted first; with it true and an empty dataset, the id
  // is left with no rows at all.
  if (usunPoprzednie) B->ExecSQL("delete from " + FTabela + " where " + FKolumnaId + " = " + IntToStr(id));
  for (int I = 0; I < Ile; ++I) {
    // GetWalId(I) moves the dataset to row I, and the amounts on the next line read the cached
    // fields directly, so they depend on that position being set first.
    const std::string WalId = IntToStr(GetWalId(I)), Kurs = KursDoSQL(GetKurs(I));
    const std::string WalKwota = KwotaDoSQL(KwotaDoZapisu(FWalKwota)), Krajowa = KwotaDoSQL(KwotaDoZapisu(FKwotaKrajowa));
    B->ExecSQL("insert into " + FTabela + " (" + FKolumnaId + ", WalId, WalKwota, Kurs, " + FKwota + ")\r\nvalues (" +
               IntToStr(id) + ", " + WalId + ", " + WalKwota + ", " + Kurs + ", " + Krajowa + ")");
  }
}

void TDmHLVDokWaluty::Wczytaj(int dokId) {
  Czytaj("select * from DokWaluta\r\nwhere DokId = " + IntToStr(dokId) + "\r\norder by WalId asc");
}

void TDmHLVDokWaluty::WczytajKopieZeSklepu(int sklepId, int sklepDokId) {
  // Each row gets the head-office WalId from SklepWaluta, matched on shop and shop currency id; a
  // shop currency with no match gives a null WalId.
  Czytaj(
      "select SDW.*, (select WalId from SklepWaluta SW where SW.SklepId = SDW.SklepId and SW.SklepWalId = "
      "SDW.SklepWalId) as WalId from SklepDokWaluta SDW\r\nwhere SDW.SklepId = " +
      IntToStr(sklepId) + "\r\nand   SDW.SklepDokId = " + IntToStr(sklepDokId) +
      "\r\norder by SDW.SklepId asc, SDW.SklepWalId asc");
}
