/*
 * Steps of group column changes on marked products. AnalizujBlokadyCentrali first narrows a
 * working set per product field to the products a network shop may change. ZmienKolumneTowarow
 * then reads the column for that set and updates, in groups of WielkoscGrupy, the rows whose value
 * differs, each group in its own transaction, counting changed and skipped rows. PoczatekKroku
 * resets the progress window between steps.
 */
#include "backoffice/dictionaries/articles/Uhlvgrtw.h"

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/products/Dhlvtowrp.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/SysUtils.h"

namespace {

// From this many ids on a statement reads the whole table instead.
constexpr int MaksListyId = 256;
// Products per update statement and per transaction.
constexpr int WielkoscGrupy = 100;

}  // namespace

void PoczatekKroku(TFmHLVProgress* okno, const std::string& tytul, const std::string& drugi) {
  UstawProgressTekst1(okno, tytul);
  UstawProgressTekst2(okno, drugi);
  UstawProgressTekst3(okno, "");
  UstawProgress(okno, -1);
}

// The parenthesised form of the id list, for use after "in".
std::string ListaIdTowarowSql(TQelSetOfIntegers* ids) { return "(\r\n" + ListaLiczbNaTekst(ids, 1, 16) + ")\r\n"; }

void AnalizujBlokadyCentrali(TDmHLVWDWykazy* wykazy, TFmHLVProgress* okno, TQelSetOfIntegers* zaznaczone,
                             const std::vector<THLVBlokadaPolaTowaru>& pola) {
  // Every field starts with all marked products allowed and none counted as blocked, which is the
  // final state outside a network shop or for an empty set.
  for (const auto& P : pola) {
    P.Robocze->CopySet(*zaznaczone);
    *P.Zablokowane = 0;
  }
  int Nr = 0, Ile = 0;
  if (zaznaczone->GetIsEmpty() || !wykazy->CzySklepWSieci(Nr, Ile, false)) return;
  THLVPolaTowaru ZBlokada, Centralne;
  WczytajPolaReplikacjiTowaru(wykazy, ZBlokada, Centralne);
  // Only products with a non-empty CKU can be blocked.
  std::string Sql = "select TowId, BlokZmian from Towar where CKU <> ''\r\n";
  // From MaksListyId ids on, the whole table is read and the rows are filtered by the set below.
  if (zaznaczone->GetCount() < MaksListyId) Sql += "and TowId in " + ListaIdTowarowSql(zaznaczone);
  Sql += "order by TowId";
  auto Q = std::make_unique<TKMQuery>(nullptr);
  wykazy->BazaDanych->PowiazQuery(Q.get());
  Q->SetForwardOnly(true);
  Q->GetSQL()->SetText(Sql);
  Q->Open();
  for (int Wiersz = 0; !Q->Eof(); Q->Next(), ++Wiersz) {
    // Checks for a stop every 250 rows.
    if (Wiersz % 250 == 0 && CzyPrzerwac(okno)) Abort();
    const int TowId = Q->FieldByName("TowId")->GetAsInteger();
    if (!zaznaczone->Contains(TowId)) continue;
    const bool Blokada = Q->FieldByName("BlokZmian")->GetAsInteger() != 0;
    for (const auto& P : pola)
      if (Centralne.test(P.Pole) || (Blokada && ZBlokada.test(P.Pole))) {
        P.Robocze->Remove(TowId);
        ++*P.Zablokowane;
      }
  }
}

std::unique_ptr<TKMQuery> CzytajKolumneTowarow(TDmHLVWDWykazy* wykazy, TFmHLVProgress* okno, const std::string& kolumna,
                                               TQelSetOfIntegers* ids) {
  std::string Sql = "select TowId, " + kolumna + "\r\n" + "from Towar\r\n";
  if (ids->GetCount() < MaksListyId) Sql += "where TowId in " + ListaIdTowarowSql(ids);
  Sql += "order by TowId";
  auto Q = std::make_unique<TKMQuery>(nullptr);
  wykazy->BazaDanych->PowiazQuery(Q.get());
  Q->GetSQL()->SetText(Sql);
  Q->Open();
  // The whole result is fetched before any update runs.
  Q->FetchAll();
  if (CzyPrzerwac(okno)) Abort();
  return Q;
}

void ZmienKolumneTowarow(TDmHLVWDWykazy* wykazy, TFmHLVProgress* okno, TQelSetOfIntegers& robocze,
                         const THLVZmianaKolumnyTowarow& zmiana, int& zmienione, int& pominiete) {
  // With an empty set nothing is read, and the counters are left as they were.
  if (robocze.GetIsEmpty()) return;
  UstawProgressTekst2(okno, zmiana.TekstOdczytu);
  THLVBazaDanych* B = wykazy->BazaDanych;
  const auto Q = CzytajKolumneTowarow(wykazy, okno, zmiana.Kolumna, &robocze);
  UstawProgressTekst2(okno, zmiana.TekstAktualizacji);
  UstawProgress(okno, 0);
  // Zero with ZeroJakoNull writes SQL null, so NowaWartosc 0 gives "= null"; any other value is
  // written as its decimal number.
  const std::string Wartosc =
      zmiana.NowaWartosc == 0 && zmiana.ZeroJakoNull ? "null" : std::to_string(zmiana.NowaWartosc);
  const int Wierszy = Q->GetCount();
  TQelSetOfIntegers Grupa(WielkoscGrupy);
  int Pozycja = 0;
  auto Zapisz = [&] {
    // Each group commits on its own, so a later stop leaves the earlier groups written.
    WlasnaTransakcja(B, [&] {
      B->ExecSQL("update Towar set\r\n " + zmiana.Kolumna + " = " + Wartosc + ",\r\n" +
                 " Zmiana = getdate(), ZmianaIstotna = getdate()\r\n" + "where TowId in " +
                 ListaIdTowarowSql(&Grupa));
    });
    // Progress follows the position among the rows read, and guards against a result with no rows.
    UstawProgress(okno, Wierszy ? Pozycja * 100 / Wierszy : 0);
    zmienione += Grupa.GetCount();
    Grupa.Clear();
    if (CzyPrzerwac(okno)) Abort();
  };
  for (Q->First(); !Q->Eof(); Q->Next(), ++Pozycja) {
    const int TowId = Q->FieldByName("TowId")->GetAsInteger();
    if (!robocze.Contains(TowId)) continue;
    // Rows that already hold the value are counted as skipped and not written.
    if (Q->FieldByName(zmiana.Kolumna)->GetAsInteger() == zmiana.NowaWartosc)
      ++pominiete;
    else
      Grupa.Add(TowId);
    if (Grupa.GetCount() == WielkoscGrupy) Zapisz();
  }
  // Writes the last group, smaller than WielkoscGrupy.
  if (!Grupa.GetIsEmpty()) Zapisz();
}
