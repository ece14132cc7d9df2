/*
 * Loads, checks, stores and deletes one unit of measure, and packs or unpacks its precision field.
 * OdczytajPrecyzje and ZapiszPrecyzje are the only code that takes the stored integer apart or
 * builds it. The element's getters and setters all go through them, so setting the decimals keeps
 * the sale mode, and setting the mode keeps the decimals. Both save paths first normalise the
 * precision and check the name, then run the SQL and record the change. Deletion refuses any unit
 * that a product still uses.
 */
#include "backoffice/dictionaries/basic/Dhlvjm.h"

#include <algorithm>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Fhlvfmjm.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The table argument passed to RejestrujZmiane for every change to a unit.
const int TabelaJednostek = 10;

}  // namespace

bool OdczytajPrecyzje(TMField* pole, int& miejsca, char& sposob) {
  sposob = 0;
  miejsca = 0;
  if (pole->GetIsNull()) return false;
  int W = pole->GetAsInteger();
  // -1 reads as 1 place in mode 1 and -2 as 2 places in mode 2; for example, a stored -2 gives
  // miejsca 2, sposob 2 and true.
  if (W == -1 || W == -2) {
    miejsca = -W;
    sposob = char(-W);
    return true;
  }
  // Out-of-range values are clamped and reported as invalid: a stored 5 reads as 3 and a stored -7
  // as 0, both returning false.
  miejsca = std::clamp(W, 0, 3);
  return W == miejsca;
}

void ZapiszPrecyzje(TMField* pole, int miejsca, char sposob) {
  // In modes 1 and 2 the decimals are not stored at all; for example, sposob 2 with miejsca 0
  // writes -2.
  if (sposob == 1 || sposob == 2)
    pole->SetAsInteger(-sposob);
  else
    pole->SetAsInteger(std::clamp(miejsca, 0, 3));
}

std::string OpisJednostkiDoRejestru(const std::string& nazwa, int precyzja) {
  return "'" + nazwa + "'/" + IntToStr(precyzja);
}

void UsunJednostke(THLVBazaDanych* baza, int jmId) {
  WTransakcji(baza, [&] {
    {
      TZapytanieSlownika Z(baza, false);
      // min over no rows still returns one row with a null value, so a non-null minimum means at
      // least one product uses this unit.
      Z.Otworz("select min(JMId) as MinJMId from Towar where JMId = " + IntToStr(jmId));
      if (!Z.Koniec() && !Z.Pole("MinJMId")->GetIsNull()) throw EHLVWDError(2810, "");
    }
    baza->ExecSQL("delete from JM where JMId = " + IntToStr(jmId));
    baza->RejestrujZmiane(142, "", TabelaJednostek, jmId, -1, "");
  });
}

TFmHLVFormularzElementu* TDmHLVJednostka::UtworzFormularz() {
  return new TFmHLVFormularzJednostki(nullptr, this);
}

void TDmHLVJednostka::UstawSQLOdczytu(int id) {
  UstawTekstSQL(Query, "select JMId, Nazwa, Precyzja from JM where JMId = " + IntToStr(id));
}

void TDmHLVJednostka::PoWczytaniu(bool nowy, int) {
  // A new unit starts with an empty name and precision 0, which means no decimals in the normal
  // mode.
  if (!nowy) return;
  Query->FieldByName("Nazwa")->SetAsString("");
  Query->FieldByName("Precyzja")->SetAsInteger(0);
}

std::string TDmHLVJednostka::GetNazwa() { return Query->FieldByName("Nazwa")->GetAsString(); }

void TDmHLVJednostka::SetNazwa(const std::string& nazwa) { Query->FieldByName("Nazwa")->SetAsString(Trim(nazwa)); }

int TDmHLVJednostka::GetPrecyzja() {
  int M;
  char S;
  OdczytajPrecyzje(Query->FieldByName("Precyzja"), M, S);
  return M;
}

char TDmHLVJednostka::GetSposobSprzedazy() {
  int M;
  char S;
  OdczytajPrecyzje(Query->FieldByName("Precyzja"), M, S);
  return S;
}

// While the mode is 1 or 2 the new decimals are dropped, because ZapiszPrecyzje writes only the
// mode.
void TDmHLVJednostka::SetPrecyzja(int miejsca) {
  ZapiszPrecyzje(Query->FieldByName("Precyzja"), miejsca, GetSposobSprzedazy());
}

// Switching back to mode 0 keeps the decimals read from the mode: from a stored -2,
// SetSposobSprzedazy(0) writes 2.
void TDmHLVJednostka::SetSposobSprzedazy(char sposob) {
  ZapiszPrecyzje(Query->FieldByName("Precyzja"), GetPrecyzja(), sposob);
}

void TDmHLVJednostka::NormalizujPrecyzje() {
  TMField* P = Query->FieldByName("Precyzja");
  int M;
  char S;
  // A stored null stays null: a save that did not set the precision must not
  // invent one. Only a value out of range is brought back into it.
  if (!OdczytajPrecyzje(P, M, S) && !P->GetIsNull()) ZapiszPrecyzje(P, M, S);
}

void TDmHLVJednostka::SprawdzNazwe(int pomijany) {
  TMField* Nazwa = Query->FieldByName("Nazwa");
  // A name that is blank after trimming is refused before the uniqueness query runs; pomijany
  // excludes the unit being updated, and -1 checks the name against all units.
  if (Trim(Nazwa->GetAsString()).empty()) throw EHLVWDError(2837, "");
  std::string S = "select JMId from JM where Nazwa = " + Nazwa->ToStringSQL(-1);
  if (pomijany >= 0) S += "\r\nand JMId <> " + IntToStr(pomijany);
  TZapytanieSlownika Z(BazaDanych(), false);
  if (Z.CzyJestWiersz(S)) throw EHLVWDError(2838, "");
}

int TDmHLVJednostka::WstawDoBazy() {
  THLVBazaDanych* B = BazaDanych();
  NormalizujPrecyzje();
  SprawdzNazwe(-1);
  TMField* Precyzja = Query->FieldByName("Precyzja");
  B->ExecSQL(LinieSQL({"insert into JM (Nazwa, Precyzja)", "values (" + Query->FieldByName("Nazwa")->ToStringSQL(-1) +
                                                              ", " + Precyzja->ToIntegerSQL() + ")"}));
  // The new id is read straight after the insert, before the change is registered.
  int Id = B->PobierzAutoId();
  B->RejestrujZmiane(141, OpisJednostkiDoRejestru(GetNazwa(), Precyzja->GetAsInteger()), TabelaJednostek, Id, -1, "");
  return Id;
}

void TDmHLVJednostka::AktualizujWBazie(int id) {
  THLVBazaDanych* B = BazaDanych();
  NormalizujPrecyzje();
  SprawdzNazwe(id);
  TMField* Precyzja = Query->FieldByName("Precyzja");
  B->ExecSQL(LinieSQL({"update JM", "set Nazwa = " + Query->FieldByName("Nazwa")->ToStringSQL(-1) + ",",
                       "    Precyzja = " + Precyzja->ToIntegerSQL(), "where JMId = " + IntToStr(id)}));
  B->RejestrujZmiane(143, OpisJednostkiDoRejestru(GetNazwa(), Precyzja->GetAsInteger()), TabelaJednostek, id, -1, "");
}
