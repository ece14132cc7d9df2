#pragma once
// One weighted-code format of table KodWazony: a prefix 20..29, the length
// of the constant part with its PLU-subgroup digits, an optional extra check
// digit and a variable part holding a quantity or a value.
#include <functional>
#include <string>

#include "backoffice/framework/Dhlvelem.h"

class THLVBazaDanych;
class TMField;

class TDmHLVKodWazony : public TDmHLVElement {
  HLV_CLASS(TDmHLVKodWazony, TDmHLVElement)
 public:
  using TDmHLVElement::TDmHLVElement;

  // Prefix 20 is allowed ("NietypowyKodWaga" of "ParametryZewn"); set at
  // every load.
  bool NietypowyKodWaga = false;

  TFmHLVFormularzElementu* UtworzFormularz() override;
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "KWId"; }
  void UstawSQLOdczytu(int id) override;
  void PoWczytaniu(bool nowy, int id) override;
  // Both raise EHLVWDError 2866 naming the format that has the prefix.
  int WstawDoBazy() override;
  void AktualizujWBazie(int id) override;

  int GetPrefix();
  void SetPrefix(int prefix);
  std::string GetNazwa();
  void SetNazwa(const std::string& nazwa);
  int GetCzescStala();
  void SetCzescStala(int x);
  int GetCyfryPodgrupy();
  void SetCyfryPodgrupy(int x);
  bool GetDodKontrola();
  void SetDodKontrola(bool b);
  bool GetWartoscWKodzie();
  void SetWartoscWKodzie(bool b);
  int GetPrecyzjaWKodzie();
  void SetPrecyzjaWKodzie(int x);
  bool CzyPrefiksZajety(int prefix, int pominId, int& innyId);
  std::string Wzorzec();

 private:
  TMField* Pole(const char* nazwa);
  int ZapiszFormat(bool nowy, int id);
};

bool CzyNietypowyKodWaga(THLVBazaDanych* baza);
// 13 characters: the prefix, G for subgroup digits, S for the rest of the
// constant part, K for check digits, ? for the variable part.
std::string WzorzecKoduWazonego(int prefix, int czescStala, int cyfryPodgrupy, bool dodKontrola);
void UsunKodWazony(THLVBazaDanych* baza, int id);
// DodKontrola: the tens digit is the subgroup digits (0..2, below the
// constant part's length), the ones digit other than 0 the extra check digit.
void DekodujDodKontrola(TMField* pole, int& cyfryPodgrupy, bool& kontrola, int czescStala);
void ZakodujDodKontrola(TMField* pole, int cyfryPodgrupy, bool kontrola);
