#include "backoffice/shops/Dhlvlipk.h"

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
  if (wDol ? (pozycja < 0 || pozycja > Ile - 2) : (pozycja < 1 || pozycja > Ile - 1)) return;
  const int Gorna = wDol ? pozycja : pozycja - 1;  // the upper of the two rows that swap
  THLVBazaDanych* B = Wykazy->BazaDanych;
  WlasnaTransakcja(B, [&] {
    TScrollUpdateGuard Przewijanie(Query);
    for (int I = 0; I < Ile; ++I) {
      Query->SetPosition(I);
      const int N = I == Gorna ? I + 1 : I == Gorna + 1 ? I - 1 : I;
      if (Query->FieldByName("Kolejnosc")->GetAsInteger() != N)
        B->ExecSQL("update KthParam set Kolejnosc = " + IntToStr(N) + "\r\nwhere KthParId = " +
                   IntToStr(Query->FieldByName("KthParId")->GetAsInteger()));
    }
  });
}
