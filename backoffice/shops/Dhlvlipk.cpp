/*
 * Lists the shop parameters of one Wymagany kind from KthParam and builds the list's select for
 * the chosen sort column and direction. It hands out TDmHLVKthParam elements for editing and
 * deletes a parameter through UsunParametrKth. Moving a parameter swaps its Kolejnosc with its
 * neighbour's inside a transaction of its own, renumbering the whole kind on the way.
 */
#include "backoffice/shops/Dhlvlipk.h"

#include <utility>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/shops/Dhlvpark.h"
#include "backoffice/shops/Fhlvwypk.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

TDmHLVListaKthParam::TDmHLVListaKthParam(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy,
                                         bool wymagany, bool bezBuforowania)
    : TDmHLVListaElementow(klucz, owner, bezBuforowania, wykazy), Wymagany(wymagany) {
  OpisWczytany();
}

std::string TDmHLVListaKthParam::GetNazwa() { return Trim(Query->FieldByName("Nazwa")->GetAsString()); }

bool TDmHLVListaKthParam::CzyPoleSortowania(std::string& pole) {
  // Accepts a column name in any letter case and rewrites it to the spelling ZbudujSQL compares
  // against, so "nazwa" becomes "Nazwa".
  for (const char* N : {"KthParId", "Nazwa", "Kolejnosc"})
    if (TMField::IsTheSameName(pole, N)) {
      pole = N;
      return true;
    }
  return false;
}

TFmHLVWykazElementow* TDmHLVListaKthParam::UtworzOknoWykazu(int tryb) {
  return new TFmHLVWykazKthParam(nullptr, static_cast<char>(tryb), this);
}

void TDmHLVListaKthParam::ZbudujSQL() {
  std::string S = "select KthParId, Nazwa, Kolejnosc from KthParam\r\nwhere Wymagany = " +
                  std::string(Wymagany ? "1" : "0") + "\r\n";
  const std::string Kierunek = SortowanieRosnace ? " asc" : " desc";
  // KthParId is the second key, so rows with equal names or equal Kolejnosc still come in a fixed
  // order.
  if (PoleSortowania == "Nazwa" || PoleSortowania == "Kolejnosc")
    S += "order by " + PoleSortowania + Kierunek + ", KthParId" + Kierunek;
  else
    S += "order by KthParId" + Kierunek;
  UstawTekstSQL(Query, S);
}

void TDmHLVListaKthParam::KopiujZElementu(TDmHLVElement* element) {
  Query->FieldByName("Nazwa")->SetAsString(static_cast<TDmHLVKthParam*>(element)->GetNazwa());
}

std::unique_ptr<TDmHLVElement> TDmHLVListaKthParam::UtworzElement(TDmHLVElement*) {
  auto E = TDmHLVWDBase::Utworz<TDmHLVKthParam>(Wykazy);
  // A new element takes the kind of the list it was created from.
  E->SetWymagany(Wymagany ? 1 : 0);
  return E;
}

bool TDmHLVListaKthParam::UsunElement(int id) {
  UsunParametrKth(Wykazy->BazaDanych, id);
  return true;
}

void TDmHLVListaKthParam::PrzesunParametr(int pozycja, bool wDol) {
  if (PoleSortowania != "Kolejnosc" || !SortowanieRosnace) return;
  const int Ile = GetLiczbaElementow();
  // Moving down needs a row below and moving up a row above. With 4 rows, down accepts positions
  // 0..2 and up accepts 1..3; any other position does nothing.
  if (wDol ? (pozycja < 0 || pozycja > Ile - 2) : (pozycja < 1 || pozycja > Ile - 1)) return;
  int Przesuwany;
  {
    TScrollUpdateGuard Przewijanie(Query);
    Query->SetPosition(pozycja);
    Przesuwany = Query->FieldByName("KthParId")->GetAsInteger();
  }
  THLVBazaDanych* B = Wykazy->BazaDanych;
  WlasnaTransakcja(B, [&] {
    // The order is read by the transaction that renumbers it: a run repeated
    // after losing to another workstation moves the parameter among the
    // parameters as that workstation left them.
    std::vector<std::pair<int, int>> Wiersze;  // id, stored order
    {
      TZapytanieSlownika Z(B, true);
      for (Z.Otworz("select KthParId, Kolejnosc from KthParam\r\nwhere Wymagany = " +
                    std::string(Wymagany ? "1" : "0") + "\r\norder by Kolejnosc asc, KthParId asc");
           !Z.Koniec(); Z.Dalej())
        Wiersze.emplace_back(Z.Pole("KthParId")->GetAsInteger(), Z.Pole("Kolejnosc")->GetAsInteger());
    }
    int P = -1;
    for (size_t I = 0; I < Wiersze.size(); ++I)
      if (Wiersze[I].first == Przesuwany) P = static_cast<int>(I);
    // P stays -1 when the parameter is no longer in its kind. In that case, or when there is no
    // neighbour on that side, nothing is written.
    const int Gorna = wDol ? P : P - 1;  // the upper of the two rows that swap
    if (P < 0 || Gorna < 0 || Gorna + 1 >= static_cast<int>(Wiersze.size())) return;
    for (int I = 0; I < static_cast<int>(Wiersze.size()); ++I) {
      // Each row gets its index as Kolejnosc, with the two rows swapped, and only rows whose
      // stored number differs are written. Example: stored orders 0, 2, 2, 5 for A, B, C, D with B
      // moving down give Gorna 1 and new orders A 0, B 2, C 1, D 3, so only C and D are updated.
      const int N = I == Gorna ? I + 1 : I == Gorna + 1 ? I - 1 : I;
      if (Wiersze[static_cast<size_t>(I)].second != N)
        B->ExecSQL("update KthParam set Kolejnosc = " + IntToStr(N) + "\r\nwhere KthParId = " +
                   IntToStr(Wiersze[static_cast<size_t>(I)].first));
    }
  });
}
