/*
 * Builds the user list's select over Uzytkownik with an outer join to the cashier right. It adds
 * the activity, kind, Torsk7-work and shop filters as where/and conditions, then the order.
 * PoOtwarciu binds a formatter that shows the cashier number only when the joined right is
 * present. Elements are created, copied back, deleted and restored through the database helpers.
 */
#include "backoffice/dictionaries/basic/Dhlvliuz.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvuzyt.h"
#include "backoffice/dictionaries/basic/Fhlvwyuz.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"

namespace {

const int PrawoKasjera = 57, PrawoLogowania = 60, PrawoKasjeraDrukFisk = 18;
const int TypDokumentuTorsk7 = 70;

// Tests that the outer user U holds right rodzaj; the test depends on the alias U given in
// ZbudujSQL.
std::string Prawo(int rodzaj) {
  return "exists (select UzId from Uprawnienie where UzId = U.UzId and Rodzaj = " + IntToStr(rodzaj) + ")";
}

}  // namespace

void TDmHLVListaUzytkownikow::UstawFiltrSklepu(int idSklepu) {
  FiltrSklepu = true;
  IdSklepu = idSklepu;
}

bool TDmHLVListaUzytkownikow::CzyPoleSortowania(std::string& pole) {
  for (const char* N : {"UzId", "Identyfikator", "Nazwisko", "NrKasjera"})
    if (AnsiUpperCase(Trim(pole)) == AnsiUpperCase(N)) {
      pole = N;
      return true;
    }
  return false;
}

TFmHLVWykazElementow* TDmHLVListaUzytkownikow::UtworzOknoWykazu(int tryb) {
  return new TFmHLVWykazUzytkownikow(nullptr, char(tryb), this);
}

void TDmHLVListaUzytkownikow::ZbudujSQL() {
  std::string S = "select U.UzId, U.Identyfikator, U.Nazwisko, U.Aktywny, U.NrKasjera, P.Rodzaj as Kasjer\r\n";
  bool Otwarty = false;
  // The first condition opens the where clause and each later one is joined with "and", so filters
  // can be added in any order.
  auto Warunek = [&](const std::string& W) {
    S += (Otwarty ? "and   " : "where ") + W;
    Otwarty = true;
  };
  switch (Wykazy->BazaDanych->GetRodzajBazyDanych()) {
    case rbdMSSQLServer:
    case rbdSybaseASAny:
    case rbdPostgreSQL:
      // Keeping the right's test inside "on" lets users without the right still appear, with
      // Kasjer null.
      S += "from Uzytkownik U left outer join Uprawnienie P on (U.UzId = P.UzId and P.Rodzaj = " +
           IntToStr(PrawoKasjera) + ")\r\n";
      break;
    default:
      // Other engines take the older *= outer join, whose test on the right has to sit in the
      // where clause, so it opens that clause.
      S += "from Uzytkownik U, Uprawnienie P\r\n";
      Warunek("U.UzId *= P.UzId and P.Rodzaj = " + IntToStr(PrawoKasjera) + "\r\n");
  }
  // FiltrAktywni 2, or any value other than 0 and 1, adds no activity test.
  if (FiltrAktywni == 0) Warunek("Aktywny <> 0\r\n");
  if (FiltrAktywni == 1) Warunek("Aktywny = 0\r\n");
  switch (FiltrKtorzy) {
    case 0: Warunek(Prawo(PrawoLogowania) + "\r\n"); break;
    case 1: Warunek(Prawo(PrawoKasjera) + "\r\n"); break;
    // Users must hold both PrawoLogowania and PrawoKasjeraDrukFisk.
    case 2:
      Warunek(Prawo(PrawoLogowania) + "\r\n");
      Warunek(Prawo(PrawoKasjeraDrukFisk) + "\r\n");
      break;
    // Users must hold PrawoKasjera alone, or both rights of case 2.
    case 3:
      Warunek("(" + Prawo(PrawoKasjera) + " or\r\n       (" + Prawo(PrawoLogowania) + " and\r\n        " +
              Prawo(PrawoKasjeraDrukFisk) + "))\r\n");
      break;
    case 5:
      Warunek(" NOT EXISTS (SELECT Id FROM PowiazanieSklep PS Where PS.ID=U.UzId AND PS.Aktywny=1 AND PS.Typ=1)");
      break;
    // Kind 4 and any unlisted kind leave the users unfiltered by kind.
    default: break;
  }
  if (TylkoPracujacyNaTorsk7)
    Warunek("exists (select top 1 DokId from Dok where UzId = U.UzId and TypDok = " + IntToStr(TypDokumentuTorsk7) +
            " and Aktywny <> 0)\r\n");
  // Blanks around each AND: "1AND" is not a number followed by a word on
  // every engine (PostgreSQL refuses it).
  if (FiltrSklepu)
    Warunek("exists (SELECT Id FROM PowiazanieSklep PS WHERE PS.Id=U.UzId And PS.Typ=1 AND PS.Aktywny=1 AND "
            "PS.SklepId=" +
            IntToStr(IdSklepu) + ")");
  std::string Kierunek = SortowanieRosnace ? " asc" : " desc";
  // Unknown fields fall back to ascending UzId. NrKasjera sorts first by Kasjer, so users without
  // the right group apart; substr(1) drops the leading blank of Kierunek, because a blank already
  // follows the column name.
  if (PoleSortowania == "UzId")
    S += "order by U.UzId" + Kierunek;
  else if (PoleSortowania == "Identyfikator" || PoleSortowania == "Nazwisko")
    S += "order by U." + PoleSortowania + Kierunek + ", U.UzId asc";
  else if (PoleSortowania == "NrKasjera")
    S += "order by Kasjer " + Kierunek.substr(1) + ", U.NrKasjera " + Kierunek.substr(1) + ", U.UzId asc";
  else
    S += "order by U.UzId asc";
  UstawTekstSQL(Query, S);
}

void TDmHLVListaUzytkownikow::PoOtwarciu(bool pelne) {
  using namespace std::placeholders;
  if (TMField* P = Query->FindField("NrKasjera"); P && !P->OnGetText)
    P->OnGetText = std::bind(&TDmHLVListaUzytkownikow::QueryFieldsNrKasjeraGetText, this, _1, _2, _3);
  TDmHLVListaElementow::PoOtwarciu(pelne);
}

void TDmHLVListaUzytkownikow::QueryFieldsNrKasjeraGetText(TMField* pole, std::string& tekst, bool) {
  TMField* Kasjer = Query->FindField("Kasjer");
  // The text is empty when the Kasjer column is absent or null, that is, when the join found no
  // PrawoKasjera row for this user.
  tekst = !Kasjer || Kasjer->GetIsNull() ? "" : IntToStr(pole->GetAsInteger());
}

void TDmHLVListaUzytkownikow::OpisWiersza(std::string& opis) {
  opis = Trim(Query->FieldByName("Identyfikator")->GetAsString());
}

void TDmHLVListaUzytkownikow::KopiujZElementu(TDmHLVElement* element) {
  auto* U = static_cast<TDmHLVUzytkownik*>(element);
  Query->FieldByName("Identyfikator")->SetAsString(U->GetIdentyfikator());
  Query->FieldByName("Nazwisko")->SetAsString(U->GetNazwisko());
  Query->FieldByName("Aktywny")->SetAsInteger(U->GetAktywny() ? 1 : 0);
}

std::unique_ptr<TDmHLVElement> TDmHLVListaUzytkownikow::UtworzElement(TDmHLVElement*) {
  return TDmHLVWDBase::Utworz<TDmHLVUzytkownik>(Wykazy);
}

bool TDmHLVListaUzytkownikow::UsunElement(int id) {
  UsunUzytkownika(Wykazy->BazaDanych, id);
  return true;
}

bool TDmHLVListaUzytkownikow::PrzywrocElement(int id) {
  PrzywrocUzytkownika(Wykazy->BazaDanych, id);
  return true;
}
