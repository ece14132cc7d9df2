/*
 * Keeps one country row, with its currency, code, name and its own list of VAT rates held apart
 * from the query, and writes them back. It also provides the sorted country list that shows the
 * currency code. Reading runs UstawSQLOdczytu and then PoWczytaniu, which fills FStawki and clears
 * the rate-change flag. WstawDoBazy and AktualizujWBazie call Sprawdz first and then log the
 * change with TekstZmianyKraju. UsunKraj refuses to delete a country that a shop or a schedule
 * entry still uses, and otherwise removes the dependent rows before the country row.
 */
#include "backoffice/dictionaries/contractors/Dhlvkraj.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Dhlvwal.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Fhlvfmkr.h"
#include "backoffice/dictionaries/contractors/Fhlvwykr.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr THLVTabela TabelaKrajow = 19;

}  // namespace

TDmHLVKraj::TDmHLVKraj(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVElement(klucz, owner, wykazy), FStawki(std::make_unique<THLVStawkiVat>()) {}

TDmHLVKraj::~TDmHLVKraj() = default;

int TDmHLVKraj::GetWalId() {
  // A null WalId reads as -1, the same value SetWalId turns back into null, so -1 means "no
  // currency" both ways.
  return AsIntegerOr(Query->FieldByName("WalId"), -1);
}

void TDmHLVKraj::SetWalId(int id) {
  if (id < 0)
    Query->FieldByName("WalId")->SetNull();
  else
    Query->FieldByName("WalId")->SetAsInteger(id);
}

std::string TDmHLVKraj::GetKod() { return Query->FieldByName("Kod")->GetAsString(); }
void TDmHLVKraj::SetKod(const std::string& kod) { Query->FieldByName("Kod")->SetAsString(PrzytnijTekst(kod, 10)); }
std::string TDmHLVKraj::GetNazwa() { return Query->FieldByName("Nazwa")->GetAsString(); }
void TDmHLVKraj::SetNazwa(const std::string& nazwa) {
  Query->FieldByName("Nazwa")->SetAsString(PrzytnijTekst(nazwa, 60));
}

int TDmHLVKraj::GetLiczbaStawek() { return FStawki->GetCount(); }
short TDmHLVKraj::GetStawka(int indeks) { return FStawki->GetByIdx(indeks); }

// Rates are kept outside the query, so the change flag is what lets CzyZmieniony report an edit
// that touched only the rates.
void TDmHLVKraj::DodajStawke(short stawka) {
  FStawki->Add(stawka);
  FZmienioneStawki = true;
}

void TDmHLVKraj::UsunStawke(int indeks) {
  FStawki->Delete(indeks);
  FZmienioneStawki = true;
}

void TDmHLVKraj::WczytajStawki(THLVStawkiVat* stawki, int id) {
  // Clears first, so the same list can be refilled, and it ends empty when the country has no
  // rates.
  stawki->Clear();
  TZapytanieSlownika Z(BazaDanych(), true);
  for (Z.Otworz("select Stawka from KrajStawka where KrajId = " + IntToStr(id)); !Z.Koniec(); Z.Dalej())
    stawki->Add(StawkaVatZPola(Z.Pole("Stawka")));
}

TFmHLVFormularzElementu* TDmHLVKraj::UtworzFormularz() { return new TFmHLVFormularzKraju(nullptr, this); }

bool TDmHLVKraj::CzyZmieniony() { return TDmHLVElement::CzyZmieniony() || FZmienioneStawki; }

void TDmHLVKraj::UstawSQLOdczytu(int id) {
  UstawTekstSQL(Query, "select KrajId, WalId, Kod, Nazwa from Kraj where KrajId = " + IntToStr(id));
}

void TDmHLVKraj::PoWczytaniu(bool nowy, int id) {
  FStawki->Clear();
  // A new country starts with no currency, which Sprawdz then rejects until one is chosen.
  if (nowy) {
    SetWalId(-1);
    SetKod("");
    SetNazwa("");
  } else {
    WczytajStawki(FStawki.get(), id);
  }
  // Cleared after the reload so that filling FStawki does not itself count as a user change.
  FZmienioneStawki = false;
}

void TDmHLVKraj::Sprawdz(int pomijanyId) {
  if (Trim(GetNazwa()).empty()) throw EHLVWDError(2934);
  if (Trim(GetKod()).empty()) throw EHLVWDError(2935);
  if (GetWalId() < 0) throw EHLVWDError(2937);
  TZapytanieSlownika Z(BazaDanych(), true);
  // Codes must be unique. On update the country's own id is passed and excluded; an insert passes
  // -1 and checks against every row.
  std::string Sql = "select KrajId from Kraj where Kod = " + Query->FieldByName("Kod")->ToStringSQL(-1);
  if (pomijanyId >= 0) Sql += "and KrajId <> " + IntToStr(pomijanyId);
  if (Z.CzyJestWiersz(Sql)) throw EHLVWDError(2936);
  Z.Zamknij();
  // The currency is checked again in the database, since it may have been deleted after it was
  // chosen.
  if (!Z.CzyJestWiersz("select WalId from Waluta where WalId = " + Query->FieldByName("WalId")->ToIntegerSQL()))
    throw EHLVWDError(2938);
}

void TDmHLVKraj::WstawStawki(int id) {
  for (int i = 0; i < FStawki->GetCount(); ++i)
    BazaDanych()->ExecSQL("insert into KrajStawka (KrajId, Stawka)\r\nvalues (" + IntToStr(id) + ", " +
                          IntToStr(FStawki->GetByIdx(i)) + ")");
}

int TDmHLVKraj::WstawDoBazy() {
  // Sprawdz throws before any statement runs, so a rejected country leaves nothing behind.
  Sprawdz(-1);
  THLVBazaDanych* B = BazaDanych();
  B->ExecSQL("insert into Kraj (WalId, Kod, Nazwa)\r\nvalues (" + IntToStr(GetWalId()) + ", " +
             Query->FieldByName("Kod")->ToStringSQL(-1) + ", " + Query->FieldByName("Nazwa")->ToStringSQL(-1) + ")");
  // The new key is taken right after the insert and used for the rate rows and the change log.
  const int Id = B->PobierzAutoId();
  WstawStawki(Id);
  B->RejestrujZmiane(165, TekstZmianyKraju(GetWalId(), GetKod(), GetNazwa()), TabelaKrajow, Id, -1, "");
  return Id;
}

void TDmHLVKraj::AktualizujWBazie(int id) {
  Sprawdz(id);
  THLVBazaDanych* B = BazaDanych();
  B->ExecSQL("update Kraj set\r\n WalId = " + IntToStr(GetWalId()) + ",\r\n Kod = " +
             Query->FieldByName("Kod")->ToStringSQL(-1) + ",\r\n Nazwa = " +
             Query->FieldByName("Nazwa")->ToStringSQL(-1) + "\r\nwhere KrajId = " + IntToStr(id));
  // The stored rates are read and compared, and the rows are deleted and reinserted only when the
  // lists differ, so an edit of the name alone leaves KrajStawka untouched.
  THLVStawkiVat Zapisane;
  WczytajStawki(&Zapisane, id);
  if (!Zapisane.IsEqual(FStawki.get())) {
    B->ExecSQL("delete from KrajStawka where KrajId = " + IntToStr(id));
    WstawStawki(id);
  }
  B->RejestrujZmiane(166, TekstZmianyKraju(GetWalId(), GetKod(), GetNazwa()), TabelaKrajow, id, -1, "");
}

std::string TekstZmianyKraju(int walId, const std::string& kod, const std::string& nazwa) {
  // The code is trimmed but the name is not: code " PL ", WalId 3 and name "Polska" give
  // "PL/WalId=3/Polska".
  return Trim(kod) + "/WalId=" + IntToStr(walId) + "/" + nazwa;
}

void UsunKraj(THLVBazaDanych* baza, int id) {
  const std::string Id = IntToStr(id);
  // The checks and the deletes run inside one WTransakcji call; a check that throws leaves it
  // before any row is deleted.
  WTransakcji(baza, [&] {
    {
      TZapytanieSlownika Z(baza, true);
      // min() always yields one row, which is null when nothing matches, so the null test is what
      // shows that no shop refers to the country.
      if (Z.CzyJestWiersz("select min(SklepId) as MinSklepId from Sklep where KrajId = " + Id) &&
          !Z.Pole("MinSklepId")->GetIsNull())
        throw EHLVWDError(2939);
      Z.Zamknij();
      if (Z.CzyJestWiersz("select min(HarmId) as MinHarmId from HarmWpis where KrajId = " + Id) &&
          !Z.Pole("MinHarmId")->GetIsNull())
        throw EHLVWDError(2940);
    }
    // Rows that refer to the country are deleted before the Kraj row itself.
    baza->ExecSQL("delete from TowKraj where KrajId = " + Id);
    baza->ExecSQL("delete from KrajStawka where KrajId = " + Id);
    baza->ExecSQL("delete from Kraj where KrajId = " + Id);
    baza->RejestrujZmiane(167, "", TabelaKrajow, id, -1, "");
  });
}

// ---- list ----

bool TDmHLVListaKrajow::CzyPoleSortowania(std::string& pole) {
  // Matching ignores letter case and spaces, and the name is rewritten in its canonical spelling
  // for ZbudujSQL.
  for (const char* N : {"KrajId", "Nazwa", "Kod", "KodWaluty"})
    if (TMField::IsTheSameName(Trim(pole), N)) {
      pole = N;
      return true;
    }
  return false;
}

TFmHLVWykazElementow* TDmHLVListaKrajow::UtworzOknoWykazu(int tryb) {
  return new TFmHLVWykazKrajow(nullptr, char(tryb), this);
}

void TDmHLVListaKrajow::ZbudujSQL() {
  const std::string d = SortowanieRosnace ? " asc" : " desc";
  std::string Pole = Trim(PoleSortowania);
  std::string Porzadek = "order by KrajId asc";
  if (CzyPoleSortowania(Pole)) {
    // KrajId is added as the last sort key so rows with equal values keep a fixed order. A
    // currency-code sort also orders by country code within each currency.
    if (Pole == "KrajId")
      Porzadek = "order by KrajId" + d;
    else if (Pole == "KodWaluty")
      Porzadek = "order by KodWaluty" + d + ", Kod" + d + ", KrajId asc";
    else
      Porzadek = "order by " + Pole + d + ", KrajId asc";
  }
  UstawTekstSQL(Query,
                "select KrajId, Nazwa, Kod, WalId, (select top 1 Kod from Waluta where WalId = Kraj.WalId) as "
                "KodWaluty\r\nfrom Kraj\r\n" +
                    Porzadek);
}

void TDmHLVListaKrajow::OpisWiersza(std::string& opis) { opis = Trim(Query->FieldByName("Nazwa")->GetAsString()); }

void TDmHLVListaKrajow::KopiujZElementu(TDmHLVElement* element) {
  auto* K = static_cast<TDmHLVKraj*>(element);
  Query->FieldByName("Nazwa")->SetAsString(K->GetNazwa());
  Query->FieldByName("Kod")->SetAsString(K->GetKod());
  Query->FieldByName("WalId")->SetAsInteger(K->GetWalId());
  // The list row gets its currency code by loading the currency, since the element holds only its
  // id.
  auto W = TDmHLVWDBase::Utworz<TDmHLVWaluta>(Wykazy);
  W->Wczytaj(K->GetWalId());
  Query->FieldByName("KodWaluty")->SetAsString(W->GetKod());
}

std::unique_ptr<TDmHLVElement> TDmHLVListaKrajow::UtworzElement(TDmHLVElement*) {
  return TDmHLVWDBase::Utworz<TDmHLVKraj>(Wykazy);
}

bool TDmHLVListaKrajow::UsunElement(int id) {
  UsunKraj(Wykazy->BazaDanych, id);
  return true;
}
