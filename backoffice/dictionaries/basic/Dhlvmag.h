#pragma once
// One warehouse: its row of Magazyn and its price-change setting, kept as a
// resource row; the stock rows that warehouses and products need; the
// removal of a warehouse with its dependent rows; the latest opening
// balances.
#include <functional>
#include <string>

#include "backoffice/framework/Dhlvelem.h"
#include "platform/rtl/DateTime.h"

class TQelSetOfIntegers;

class TDmHLVMagazyn : public TDmHLVElement {
  HLV_CLASS(TDmHLVMagazyn, TDmHLVElement)
 public:
  using TDmHLVElement::TDmHLVElement;

  TFmHLVFormularzElementu* UtworzFormularz() override;
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "MagId"; }
  void UstawSQLOdczytu(int id) override;
  void PoWczytaniu(bool nowy, int id) override;
  int WstawDoBazy() override;
  void AktualizujWBazie(int id) override;
  void UstawSQLOdczytuKopiiSklepu() override;

  std::string GetNazwa();
  void SetNazwa(const std::string& nazwa);
  // -1 when the element's statement gives no number.
  int GetNumer();
  // 1, 2 or 3 as stored; 0 for anything else.
  int GetCenySp();
  void SetCenySp(int wartosc);

  // The last active opening balance of this warehouse: its DokId, or -1.
  int PobierzOstatniBO(TDateTime& data, int& kolejnyWDniu, std::string& nrDok);
};

bool PobierzDateOstatniegoBO(TDmHLVWDWykazy* wykazy, TDateTime& data, int& minKolejny, int& maxKolejny,
                             TQelSetOfIntegers* magazyny);
void DodajStanyTowaruWMagazynach(TDmHLVWDWykazy* wykazy, int towId, long double cenaMag, long double stanMin,
                                 long double stanMax);
void DodajStanyTowarowWMagazynie(TDmHLVWDWykazy* wykazy, int magId);
void UsunMagazyn(THLVBazaDanych* baza, int magId);
std::string OpisMagazynuDoRejestru(const std::string& nazwa, int numer);
