#pragma once
// The exchange rates a document carries, one per meaning (0 the document's
// currency, 1 foreign costs, 2 domestic costs).
#include <memory>
#include <string>

#include "backoffice/framework/Dhlvwdbs.h"
#include "platform/rtl/DateTime.h"

class TDmHLVWDWykazy;
class TKMQuery;
class TQelIntegerIndex;

class TDmHLVDokKursy : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVDokKursy, TDmHLVWDBase)
 public:
  TDmHLVDokKursy(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVDokKursy() override;

  TKMQuery* QKursy;  // owned

  // A meaning held twice keeps its first row.
  void PrzebudujIndeks();
  int GetIloscKursow();
  // The i-th meaning in ascending order; 0 outside the range.
  int GetZnaczenie(int i);
  // A meaning without a rate: WalId -1, rate 1, zero date, empty table.
  int GetWalId(int znaczenie);
  long double GetKurs(int znaczenie);
  TDateTime GetData(int znaczenie);
  std::string GetNrTabeli(int znaczenie);
  void Wyczysc();
  void Wczytaj(int dokId);
  void WczytajZeSklepu(int sklepId, int sklepDokId);
  void Zapisz(int dokId, bool nowy);

 private:
  bool Ustaw(int znaczenie);
  void Otworz(const std::string& sql, bool puste);

  TDmHLVWDWykazy* Wykazy;  // not owned
  std::unique_ptr<TQelIntegerIndex> Indeks;
};
