#include "backoffice/framework/Fhlvwyk1.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "library/controls/Msection.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "platform/registry/Registry.h"

int CzasKasowaniaPrzeszukiwarki = 10;

namespace {

const std::string KluczHLVWin = "SOFTWARE\\DRAVIK\\HLVWin";

bool CzytajLiczbe(TRegistry& R, const std::string& Nazwa, int& Wartosc) {
  return R.ValueExists(Nazwa) && R.GetDataType(Nazwa) == rdInteger && R.TryReadInteger(Nazwa, Wartosc);
}

void Usun(TRegistry& R, const std::string& Nazwa) {
  if (R.ValueExists(Nazwa)) R.DeleteValue(Nazwa);
}

void Otworz(TRegistry& R, const std::string& Klucz) {
  if (!R.OpenKey(Klucz, true)) throw ERegistryException("Nie można utworzyć klucza " + Klucz);
}

}  // namespace

void WczytajUstawieniaNaglowka(TMHeader* naglowek, const std::string& klucz, std::string& poleSortowania,
                               bool& rosnaco, bool wymusAktywna) {
  poleSortowania.clear();
  rosnaco = true;
  {
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    if (R.OpenKeyReadOnly(KluczHLVWin + "\\Wykazy")) {
      int T = 10;
      CzytajLiczbe(R, "Timeout", T);
      CzasKasowaniaPrzeszukiwarki = std::clamp(T, 1, 59);
    }
  }
  TMSections* S = naglowek->Sections();
  const int N = S->Count();
  std::vector<std::pair<std::string, int>> Pary;
  for (int I = 0; I < N; ++I) {
    TMSection* Sekcja = (*S)[I];
    const std::string Nazwa = Trim(Sekcja->Name());
    int Idx = N + I;
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    if (R.OpenKeyReadOnly(KluczHLVWin + "\\" + klucz + "\\" + Nazwa)) {
      int V;
      CzytajLiczbe(R, "Index", Idx);
      if (CzytajLiczbe(R, "Size", V)) Sekcja->SetSize(V);
      if (CzytajLiczbe(R, "Active", V)) Sekcja->SetActive(V != 0);
    }
    Pary.emplace_back(Nazwa, Idx);
  }
  std::stable_sort(Pary.begin(), Pary.end(), [](const auto& A, const auto& B) { return A.second < B.second; });
  for (int K = 0; K + 1 < int(Pary.size()); ++K)
    if (TMSection* Sekcja = S->Find(Pary[K].first)) Sekcja->SetIndex(K);
  {
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    int Porzadek;
    if (R.OpenKeyReadOnly(KluczHLVWin + "\\" + klucz) && R.ValueExists("Sort") &&
        R.GetDataType("Sort") == rdString && CzytajLiczbe(R, "Order", Porzadek)) {
      poleSortowania = R.ReadString("Sort");
      rosnaco = Porzadek != 0;
    }
  }
  if (wymusAktywna && N > 0) {
    bool Jest = false;
    for (int I = 0; I < N && !Jest; ++I) Jest = (*S)[I]->Active();
    if (!Jest) (*S)[0]->SetActive(true);
  }
}

void ZapiszUstawieniaNaglowka(TMHeader* naglowek, const std::string& klucz, const std::string& poleSortowania,
                              bool rosnaco, TQelSetOfIntegers* bezStanu) {
  TMSections* S = naglowek->Sections();
  for (int I = 0; I < S->Count(); ++I) {
    TMSection* Sekcja = (*S)[I];
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    Otworz(R, KluczHLVWin + "\\" + klucz + "\\" + Trim(Sekcja->Name()));
    Usun(R, "Index");
    R.WriteInteger("Index", Sekcja->Index());
    Usun(R, "Size");
    R.WriteInteger("Size", Sekcja->Size());
    if (!bezStanu || !bezStanu->Contains(I)) {
      Usun(R, "Active");
      R.WriteInteger("Active", Sekcja->Active() ? 1 : 0);
    }
  }
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  Otworz(R, KluczHLVWin + "\\" + klucz);
  Usun(R, "Sort");
  Usun(R, "Order");
  if (!Trim(poleSortowania).empty()) {
    R.WriteString("Sort", poleSortowania);
    R.WriteInteger("Order", rosnaco ? 1 : 0);
  }
}
