#pragma once
// One unit of measure: its name and its precision, one stored integer that
// holds the decimals of quantities and whether the unit sells in halves
// (-1) or quarters (-2).
#include <functional>
#include <string>

#include "backoffice/framework/Dhlvelem.h"

class TMField;

class TDmHLVJednostka : public TDmHLVElement {
  HLV_CLASS(TDmHLVJednostka, TDmHLVElement)
 public:
  using TDmHLVElement::TDmHLVElement;

  TFmHLVFormularzElementu* UtworzFormularz() override;
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "JMId"; }
  void UstawSQLOdczytu(int id) override;
  void PoWczytaniu(bool nowy, int id) override;
  int WstawDoBazy() override;
  void AktualizujWBazie(int id) override;

  std::string GetNazwa();
  void SetNazwa(const std::string& nazwa);
  int GetPrecyzja();
  char GetSposobSprzedazy();
  void SetPrecyzja(int miejsca);
  void SetSposobSprzedazy(char sposob);

 private:
  // A stored value outside the encoding is written back clamped.
  void NormalizujPrecyzje();
  void SprawdzNazwe(int pomijany);
};

// True only for a stored 0..3, -1 or -2; anything else reads clamped to 0..3
// (null as 0) in the normal sale mode.
bool OdczytajPrecyzje(TMField* pole, int& miejsca, char& sposob);
void ZapiszPrecyzje(TMField* pole, int miejsca, char sposob);
void UsunJednostke(THLVBazaDanych* baza, int jmId);
std::string OpisJednostkiDoRejestru(const std::string& nazwa, int precyzja);
