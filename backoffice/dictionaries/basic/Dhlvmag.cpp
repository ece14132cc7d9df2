/*
 * Edits one warehouse: its Magazyn row and its CenySp setting, which is kept apart as a Zasob row
 * keyed by Tabela 1088 and the warehouse id. Insert and update check the trimmed name, write
 * Magazyn, then add, change or drop the Zasob row to match, and log the change. Free functions
 * seed the Istw stock rows that a new warehouse or product needs, delete a warehouse once no till
 * or document refers to it, and find the newest active opening balance across warehouses.
 */
#include "backoffice/dictionaries/basic/Dhlvmag.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/dictionaries/basic/Fhlvfmmg.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Zasob rows with this Tabela, Id = MagId and an empty Typ hold each warehouse's CenySp.
const int ZasobCenySp = 1088;
const int TabelaMagazynow = 5;
const int TypBilansuOtwarcia = 14;

// wciecie is spliced in after each and; id 7 with one space gives the lines where Tabela = 1088,
// and Id = 7, and Typ = ''.
std::string WarunekCenySp(int id, const char* wciecie) {
  return LinieSQL({"where Tabela = " + IntToStr(ZasobCenySp), std::string("and") + wciecie + "Id = " + IntToStr(id),
                   std::string("and") + wciecie + "Typ = ''"});
}

}  // namespace

TFmHLVFormularzElementu* TDmHLVMagazyn::UtworzFormularz() {
  return new TFmHLVFormularzMagazynu(nullptr, this);
}

void TDmHLVMagazyn::UstawSQLOdczytu(int id) {
  // CenySp comes from a subquery, so it is null when no setting row exists, which GetCenySp turns
  // into 0; Numer is not selected, so GetNumer gives -1 for rows read this way.
  UstawTekstSQL(Query, LinieSQL({"select MagId, Nazwa,", " (select top 1 Sciezka from Zasob",
                                 "  where Tabela = " + IntToStr(ZasobCenySp), "  and Id = Magazyn.MagId",
                                 "  and Typ = '') as CenySp", "from Magazyn where MagId = " + IntToStr(id)}));
}

void TDmHLVMagazyn::UstawSQLOdczytuKopiiSklepu() {
  UstawTekstSQL(Query, LinieSQL({"select * from SklepMagazyn", "where SklepId = " + IntToStr(SklepId),
                                 "and   SklepMagId = " + IntToStr(SklepElementId)}));
}

void TDmHLVMagazyn::PoWczytaniu(bool nowy, int) {
  // Only a fresh warehouse gets an empty name; a shop copy keeps what was read.
  if (nowy && !CzyKopiaZeSklepu()) SetNazwa("");
}

std::string TDmHLVMagazyn::GetNazwa() { return Query->FieldByName("Nazwa")->GetAsString(); }

void TDmHLVMagazyn::SetNazwa(const std::string& nazwa) { Query->FieldByName("Nazwa")->SetAsString(Trim(nazwa)); }

int TDmHLVMagazyn::GetNumer() {
  TMField* P = Query->FindField("Numer");
  return P ? AsIntegerOr(P, -1) : -1;
}

int TDmHLVMagazyn::GetCenySp() {
  TMField* P = Query->FindField("CenySp");
  // The text is parsed and kept only in 1..3: "2" gives 2, while "5", text that is not a number,
  // or a missing field give 0.
  int W = P ? TekstNaInt(P->GetAsString(), 0) : 0;
  return W >= 1 && W <= 3 ? W : 0;
}

void TDmHLVMagazyn::SetCenySp(int wartosc) { Query->FieldByName("CenySp")->SetAsString(IntToStr(wartosc)); }

int TDmHLVMagazyn::WstawDoBazy() {
  THLVBazaDanych* B = BazaDanych();
  TMField* Nazwa = Query->FieldByName("Nazwa");
  if (Trim(Nazwa->GetAsString()).empty()) throw EHLVWDError(2835, "");
  {
    TZapytanieSlownika Z(B, false);
    // A warehouse with the same name refuses the insert before anything is written.
    if (Z.CzyJestWiersz("select MagId from Magazyn where Nazwa = " + Nazwa->ToStringSQL(-1)))
      throw EHLVWDError(2836, "");
  }
  B->ExecSQL(LinieSQL({"insert into Magazyn (Nazwa)", "values (" + Nazwa->ToStringSQL(-1) + ")"}));
  int Id = B->PobierzAutoId();
  // The setting row is written only for 1 to 3; 0 means no row at all.
  if (GetCenySp() != 0)
    B->ExecSQL(LinieSQL({"insert into Zasob (Tabela, Id, Typ, Sciezka)",
                         "values (" + IntToStr(ZasobCenySp) + ", " + IntToStr(Id) + ", '', " +
                             Query->FieldByName("CenySp")->ToStringSQL(-1) + ")"}));
  // Every product gets a zero stock row in the new warehouse.
  DodajStanyTowarowWMagazynie(Wykazy, Id);
  B->RejestrujZmiane(121, OpisMagazynuDoRejestru(GetNazwa(), GetNumer()), TabelaMagazynow, Id, -1, "");
  return Id;
}

void TDmHLVMagazyn::AktualizujWBazie(int id) {
  THLVBazaDanych* B = BazaDanych();
  TMField* Nazwa = Query->FieldByName("Nazwa");
  if (Trim(Nazwa->GetAsString()).empty()) throw EHLVWDError(2835, "");
  bool Jest = false;
  std::string Stara;
  {
    TZapytanieSlownika Z(B, true);
    // The edited warehouse is excluded, so keeping its own name passes.
    if (Z.CzyJestWiersz(LinieSQL({"select MagId from Magazyn where Nazwa = " + Nazwa->ToStringSQL(-1),
                                  "and MagId <> " + IntToStr(id)})))
      throw EHLVWDError(2836, "");
    Jest = Z.CzyJestWiersz(LinieSQL({"select Sciezka from Zasob", WarunekCenySp(id, " ")}));
    if (Jest) Stara = Trim(Z.Pole("Sciezka")->GetAsString());
  }
  B->ExecSQL(LinieSQL({"update Magazyn set Nazwa = " + Nazwa->ToStringSQL(-1), "where MagId = " + IntToStr(id)}));
  // No row and a value in 1..3 inserts; a row with a different trimmed value is updated; an equal
  // value writes nothing; 0 with a row deletes it, so stored 2 and new 0 drops the row.
  if (GetCenySp() != 0) {
    std::string Nowa = Trim(Query->FieldByName("CenySp")->GetAsString());
    if (!Jest)
      B->ExecSQL(LinieSQL({"insert into Zasob (Tabela, Id, Typ, Sciezka)",
                           "values (" + IntToStr(ZasobCenySp) + ", " + IntToStr(id) + ", '', " + LiteralSQL(Nowa) +
                               ")"}));
    else if (Stara != Nowa)
      B->ExecSQL(LinieSQL({"update Zasob set Sciezka = " + LiteralSQL(Nowa), WarunekCenySp(id, "   ")}) + "\r\n");
  } else if (Jest) {
    B->ExecSQL(LinieSQL({"delete from Zasob", WarunekCenySp(id, "   ")}));
  }
  B->RejestrujZmiane(123, OpisMagazynuDoRejestru(GetNazwa(), GetNumer()), TabelaMagazynow, id, -1, "");
}

int TDmHLVMagazyn::PobierzOstatniBO(TDateTime& data, int& kolejnyWDniu, std::string& nrDok) {
  data = 0;
  kolejnyWDniu = -1;
  nrDok.clear();
  TZapytanieSlownika Z(BazaDanych(), true);
  // Later date first and, on one date, the higher KolejnyWDniu; only the first row counts, and
  // when there is none the outputs stay at 0, -1 and empty.
  if (!Z.CzyJestWiersz(LinieSQL({"select DokId, Data, KolejnyWDniu, NrDok from Dok",
                                 "where TypDok = " + IntToStr(TypBilansuOtwarcia),
                                 "and   MagId = " + IntToStr(GetId()), "and   Aktywny <> 0",
                                 "order by Data desc, KolejnyWDniu desc"})))
    return -1;
  data = TdtTools(Z.Pole("Data")->GetAsDateTime()).Date();
  kolejnyWDniu = Z.Pole("KolejnyWDniu")->GetAsInteger();
  nrDok = Trim(Z.Pole("NrDok")->GetAsString());
  return Z.Pole("DokId")->GetAsInteger();
}

bool PobierzDateOstatniegoBO(TDmHLVWDWykazy* wykazy, TDateTime& data, int& minKolejny, int& maxKolejny,
                             TQelSetOfIntegers* magazyny) {
  data = 0;
  minKolejny = -1;
  maxKolejny = -1;
  bool Wynik = false;
  auto Lista = TDmHLVWDBase::Utworz<TDmHLVListaMagazynow>(false, wykazy);
  Lista->Odswiez();
  for (int I = 0; I < Lista->GetLiczbaElementow(); ++I) {
    Lista->SetPozycja(I);
    // A null magazyny takes every warehouse the list returns.
    if (magazyny && !magazyny->Contains(Lista->GetBiezaceId())) continue;
    auto* M = static_cast<TDmHLVMagazyn*>(Lista->GetElement());
    TDateTime D = 0;
    int Kolejny = -1;
    std::string Nr;
    if (M->PobierzOstatniBO(D, Kolejny, Nr) < 0) continue;
    // A later day restarts the range and the same day widens it: day 5 with 2, day 5 with 4 and
    // day 3 with 9 give day 5, min 2 and max 4.
    if (D > data) {
      data = D;
      minKolejny = maxKolejny = Kolejny;
      Wynik = true;
    } else if (D == data) {
      if (Kolejny < minKolejny) minKolejny = Kolejny;
      if (Kolejny > maxKolejny) maxKolejny = Kolejny;
    }
  }
  return Wynik;
}

void DodajStanyTowaruWMagazynach(TDmHLVWDWykazy* wykazy, int towId, long double cenaMag, long double stanMin,
                                 long double stanMax) {
  // The limits are checked before anything is written.
  std::string Min = IloscDoSQL(stanMin), Max = IloscDoSQL(stanMax);
  // Adds a row only for warehouses still lacking this product, with zero stock and block, so a
  // second run adds nothing.
  wykazy->BazaDanych->ExecSQL(
      LinieSQL({"insert into Istw (MagId, TowId, StanMag, BlokadaMag, CenaMag, StanMin, StanMax)",
                "select distinct MagId, " + IntToStr(towId) + ", 0.0, 0.0, " + CenaDoSQL(cenaMag) + ", " + Min + ", " +
                    Max,
                "from Magazyn", "where MagId not in (select MagId from Istw where TowId = " + IntToStr(towId) + ")"}));
}

void DodajStanyTowarowWMagazynie(TDmHLVWDWykazy* wykazy, int magId) {
  // One row per product this warehouse lacks, priced from Towar.CenaEw, with zero stock, block and
  // limits.
  wykazy->BazaDanych->ExecSQL(
      LinieSQL({"insert into Istw (MagId, TowId, StanMag, BlokadaMag, CenaMag, StanMin, StanMax)",
                "select distinct " + IntToStr(magId) + ", TowId, 0.0, 0.0, CenaEw, 0.0, 0.0", "from Towar",
                "where TowId not in (select TowId from Istw where MagId = " + IntToStr(magId) + ")"}));
}

void UsunMagazyn(THLVBazaDanych* baza, int magId) {
  WTransakcji(baza, [&] {
    bool Numeracja = false, Ustawienie = false;
    {
      TZapytanieSlownika Z(baza, false);
      // min() returns one row even when nothing matches, with a null value, so the null test is
      // what finds a referencing till (2805) or document (2806).
      Z.Otworz("select min(MagId) as MinMagId from Kasa where MagId = " + IntToStr(magId));
      if (!Z.Koniec() && !Z.Pole("MinMagId")->GetIsNull()) throw EHLVWDError(2805, "");
      Z.Otworz("select min(MagId) as MinMagId from Dok where MagId = " + IntToStr(magId));
      if (!Z.Koniec() && !Z.Pole("MinMagId")->GetIsNull()) throw EHLVWDError(2806, "");
      Numeracja = Z.CzyJestWiersz("select TypNumeru from NumMag where MagId = " + IntToStr(magId));
      Ustawienie = Z.CzyJestWiersz(LinieSQL({"select Sciezka from Zasob", WarunekCenySp(magId, " ")}));
    }
    // Dependent rows go before the Magazyn row, and the removal is logged as 122.
    baza->ExecSQL("delete from Istw where MagId = " + IntToStr(magId));
    if (Numeracja) baza->ExecSQL("delete from NumMag where MagId = " + IntToStr(magId));
    if (Ustawienie) baza->ExecSQL(LinieSQL({"delete from Zasob", WarunekCenySp(magId, "   ")}));
    baza->ExecSQL("delete from Magazyn where MagId = " + IntToStr(magId));
    baza->RejestrujZmiane(122, "", TabelaMagazynow, magId, -1, "");
  });
}

std::string OpisMagazynuDoRejestru(const std::string& nazwa, int numer) {
  // Number 3 and name Main give "[nr 3] Main"; a negative number gives the name alone.
  return numer >= 0 ? "[nr " + IntToStr(numer) + "] " + nazwa : nazwa;
}
