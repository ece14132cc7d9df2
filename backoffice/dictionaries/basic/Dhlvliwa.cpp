/*
 * Backs the currency list and finds the euro. ZbudujSQL reads each Waluta row with the table
 * numbers of its current sale and purchase rates, and PrzedOtwarciem runs PobierzWaluteEuro before
 * each full refresh so that a euro row exists. PobierzWaluteEuro keeps the euro rate stored under
 * KursyWalut/EURO in the configuration in step with the euro row of Waluta, creating or re-saving
 * a row when none fits. SzukajWalutyPoWzorcuKodu finds a currency by a LIKE pattern on its code.
 */
#include "backoffice/dictionaries/basic/Dhlvliwa.h"

#include <cmath>
#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvwal.h"
#include "backoffice/dictionaries/basic/Fhlvwywa.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char* const GrupaKursow = "KursyWalut";
const char* const ParametrEuro = "EURO";

// Shared by CzyPoleSortowania and ZbudujSQL, so any field accepted for sorting is also ordered by.
const char* const PolaSortowania[] = {"WalId", "Kod", "Nazwa", "Kurs", "KursZak", "Aktywny", "NrTabeli", "NrTabeliZak"};

std::unique_ptr<TMConfig> WczytajKursy(THLVBazaDanych* baza) {
  // Starts from an empty parameter list before the KursyWalut group is read into it.
  auto K = std::make_unique<TMConfig>();
  K->Params()->Clear();
  baza->WczytajKonfiguracje(K.get(), GrupaKursow);
  return K;
}

}  // namespace

bool TDmHLVListaWalut::CzyPoleSortowania(std::string& pole) {
  for (const char* N : PolaSortowania)
    if (TMField::IsTheSameName(pole, N)) {
      pole = N;
      return true;
    }
  return false;
}

TFmHLVWykazElementow* TDmHLVListaWalut::UtworzOknoWykazu(int tryb) {
  return new TFmHLVWykazWalut(nullptr, char(tryb), this);
}

void TDmHLVListaWalut::PrzedOtwarciem(bool pelne) {
  // Only a refresh: the statement is also built once at the list's creation,
  // to describe its columns, when nothing may be written yet.
  if (pelne) {
    int Id;
    std::string Kod, Nazwa;
    long double Kurs, KursZak;
    bool Aktywna;
    // The values read are dropped; the call matters here only for the euro row and stored rate it
    // may write.
    PobierzWaluteEuro(Wykazy, Id, Kod, Nazwa, Kurs, KursZak, Aktywna);
  }
  TDmHLVListaElementow::PrzedOtwarciem(pelne);
}

void TDmHLVListaWalut::ZbudujSQL() {
  // NrTabeli is the table number of the latest-dated rate row only when that row's Kurs equals the
  // currency's Kurs; otherwise the column is null. NrTabeliZak does the same for KursZak.
  std::string S =
      "select WalId, Kod, Nazwa, Kurs, KursZak, Znaczenie, Aktywny,\r\n"
      " (select top 1 NrTabeli from KursWaluty KW1\r\n"
      "  where KW1.WalId = Waluta.WalId and KW1.Kurs is not null and KW1.Kurs = Waluta.Kurs and KW1.Data =\r\n"
      "  (select max(Data) from KursWaluty KW2 where KW2.WalId = Waluta.WalId and KW2.Kurs is not null)) as "
      "NrTabeli,\r\n"
      " (select top 1 NrTabeliZak from KursWaluty KW3\r\n"
      "  where KW3.WalId = Waluta.WalId and KW3.KursZak is not null and KW3.KursZak = Waluta.KursZak and KW3.Data "
      "=\r\n"
      "  (select max(Data) from KursWaluty KW4 where KW4.WalId = Waluta.WalId and KW4.KursZak is not null)) as "
      "NrTabeliZak\r\n"
      "from Waluta\r\n";
  // FiltrAktywne 2, or any value other than 0 and 1, keeps every currency.
  if (FiltrAktywne == 0) S += "where Aktywny <> 0\r\n";
  if (FiltrAktywne == 1) S += "where Aktywny = 0\r\n";
  std::string Kierunek = SortowanieRosnace ? " asc" : " desc";
  // Each listed field except WalId gets "WalId asc" as a tie-break; WalId or an unlisted field
  // sorts by WalId in the chosen direction.
  bool Drugorzedne = false;
  for (const char* N : PolaSortowania)
    if (PoleSortowania == N && PoleSortowania != "WalId") Drugorzedne = true;
  if (Drugorzedne)
    S += "order by " + PoleSortowania + Kierunek + ", WalId asc";
  else
    S += "order by WalId" + Kierunek;
  UstawTekstSQL(Query, S);
}

void TDmHLVListaWalut::PoOtwarciu(bool pelne) {
  using namespace std::placeholders;
  for (const char* N : {"Kurs", "KursZak"})
    if (TMField* P = Query->FindField(N); P && !P->OnGetText)
      P->OnGetText = std::bind(&TDmHLVListaWalut::QueryFieldsKursGetText, this, _1, _2, _3);
  TDmHLVListaElementow::PoOtwarciu(pelne);
}

void TDmHLVListaWalut::QueryFieldsKursGetText(TMField* pole, std::string& tekst, bool wyswietlanie) {
  // A null rate shows as empty text.
  tekst = pole->GetIsNull() ? "" : KursNaTekst(wyswietlanie, KursZPola(pole));
}

void TDmHLVListaWalut::OpisWiersza(std::string& opis) { opis = Trim(Query->FieldByName("Nazwa")->GetAsString()); }

void TDmHLVListaWalut::KopiujZElementu(TDmHLVElement* element) {
  auto* W = static_cast<TDmHLVWaluta*>(element);
  Query->FieldByName("Kod")->SetAsString(W->GetKod());
  Query->FieldByName("Nazwa")->SetAsString(W->GetNazwa());
  UstawKursWPolu(Query->FieldByName("Kurs"), W->GetKurs());
  UstawKursWPolu(Query->FieldByName("KursZak"), W->GetKursZak());
  Query->FieldByName("Aktywny")->SetAsInteger(W->GetAktywny() ? 1 : 0);
}

std::unique_ptr<TDmHLVElement> TDmHLVListaWalut::UtworzElement(TDmHLVElement*) {
  return TDmHLVWDBase::Utworz<TDmHLVWaluta>(Wykazy);
}

bool TDmHLVListaWalut::UsunElement(int id) {
  UsunWalute(Wykazy->BazaDanych, id);
  return true;
}

bool TDmHLVListaWalut::PrzywrocElement(int id) {
  PrzywrocWalute(Wykazy->BazaDanych, id);
  return true;
}

void PobierzWaluteEuro(TDmHLVWDWykazy* wykazy, int& walId, std::string& kod, std::string& nazwa, long double& kurs,
                       long double& kursZak, bool& aktywna) {
  THLVBazaDanych* B = wykazy->BazaDanych;
  walId = -1;
  kod.clear();
  nazwa.clear();
  aktywna = false;
  // Without a stored parameter, both rates default to 4.0 and Zapisany stays 0.
  kurs = kursZak = 4.0L;
  long double Zapisany = 0;
  {
    auto K = WczytajKursy(B);
    if (TMCfgParam* P = K->FindParam(ParametrEuro)) {
      // The stored rate is rounded to four places and floored at 0.0001: 4.32149 gives 4.3215, and
      // a stored 0 gives a rate of 0.0001 while Zapisany stays 0.
      Zapisany = TxfTools(P->GetAsExtended()).Round(4);
      kurs = kursZak = std::max(Zapisany, 0.0001L);
    }
  }
  bool Wziety = false;
  int Zapasowy = -1;
  bool JestDomyslna = false;
  std::string KodDomyslnej;
  {
    TZapytanieSlownika Z(B, true);
    // Active rows come first, then rows by code and id, so the first row met without bit 1 of
    // Znaczenie is the one taken.
    for (Z.Otworz(LinieSQL({"select WalId, Kod, Nazwa, Kurs, KursZak, Znaczenie, Aktywny", "from Waluta",
                            "where Kod like 'EUR%'", "order by Aktywny desc, Kod asc, WalId asc"}));
         !Z.Koniec(); Z.Dalej()) {
      // Rows with bit 1 set are never taken: the first one only lends its code, and the second one
      // becomes the row to re-save.
      if (Z.Pole("Znaczenie")->GetAsInteger() & 1) {
        if (!JestDomyslna) {
          JestDomyslna = true;
          KodDomyslnej = Trim(Z.Pole("Kod")->GetAsString());
        } else if (Zapasowy < 0) {
          Zapasowy = Z.Pole("WalId")->GetAsInteger();
        }
        continue;
      }
      walId = Z.Pole("WalId")->GetAsInteger();
      kod = Trim(Z.Pole("Kod")->GetAsString());
      nazwa = Trim(Z.Pole("Nazwa")->GetAsString());
      kurs = KursZPola(Z.Pole("Kurs"));
      // A null purchase rate takes the sale rate.
      kursZak = Z.Pole("KursZak")->GetIsNull() ? kurs : KursZPola(Z.Pole("KursZak"));
      aktywna = Z.Pole("Aktywny")->GetAsInteger() != 0;
      Wziety = true;
      break;
    }
  }
  if (!Wziety) {
    auto W = TDmHLVWDBase::Utworz<TDmHLVWaluta>(wykazy);
    // The new row's code is chosen to differ from the first flagged row's code: "EURO" when that
    // row is "EUR" in any case, otherwise "EUR".
    if (Zapasowy < 0) {
      W->SetKod(AnsiUpperCase(KodDomyslnej) == "EUR" ? "EURO" : "EUR");
      W->SetNazwa("Euro");
      W->SetResztaDozwolona(true);
      W->SetAktywny(true);
      W->SetDomyslna(false);
      W->SetKurs(kurs);
      W->SetKursZak(kursZak);
      W->SetSpread(0);
      W->SetSpreadZak(0);
    } else {
      // The second flagged row is reloaded and saved with SetDomyslna(false) and the stored or
      // default rates.
      W->Wczytaj(Zapasowy);
      W->SetDomyslna(false);
      W->SetKurs(kurs);
      W->SetKursZak(kursZak);
    }
    // The result of Zapisz becomes the euro id, and the saved row's fields are returned.
    walId = W->Zapisz();
    kod = W->GetKod();
    nazwa = W->GetNazwa();
    kurs = W->GetKurs();
    kursZak = W->GetKursZak();
    aktywna = W->GetAktywny();
  }
  // The parameter is rewritten only when the returned rate differs from it at four places: a
  // stored 4.3215 and a row rate of 4.30 rewrite it to 4.30. A missing parameter is added, because
  // Zapisany was left at 0.
  if (TxfTools(kurs - Zapisany).Round(4) != 0) {
    auto K = WczytajKursy(B);
    TMCfgParam* P = K->FindParam(ParametrEuro);
    if (!P) {
      P = K->Params()->Add();
      P->SetName(ParametrEuro);
    }
    P->SetAsExtended(kurs);
    B->ZapiszKonfiguracje(K.get(), GrupaKursow);
  }
}

bool SzukajWalutyPoWzorcuKodu(TDmHLVWDWykazy* wykazy, const std::string& wzorzec, int& walId, std::string& nazwa,
                              long double& kurs, bool& aktywna) {
  // With no match, the outputs stay at id -1, an empty name, a rate of 4.0 and inactive.
  walId = -1;
  nazwa.clear();
  kurs = 4.0L;
  aktywna = false;
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  // wzorzec goes in as a LIKE pattern, so any wildcards in it are the caller's. Active rows come
  // first, then lower ids, and rows with bit 1 of Znaczenie are skipped.
  for (Z.Otworz("select WalId, Nazwa, Kurs, Znaczenie, Aktywny\r\nfrom Waluta\r\nwhere Kod like " +
                LiteralSQL(wzorzec) + "\r\norder by Aktywny desc, WalId asc");
       !Z.Koniec(); Z.Dalej()) {
    if (Z.Pole("Znaczenie")->GetAsInteger() & 1) continue;
    walId = Z.Pole("WalId")->GetAsInteger();
    nazwa = Trim(Z.Pole("Nazwa")->GetAsString());
    kurs = KursZPola(Z.Pole("Kurs"));
    aktywna = Z.Pole("Aktywny")->GetAsInteger() != 0;
    break;
  }
  return walId >= 0;
}
