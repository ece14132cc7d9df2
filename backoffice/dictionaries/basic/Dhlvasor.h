#pragma once
// One assortment: its row of Asort with the three default price modifiers,
// its parent link and its category assignment, both kept as resource rows;
// the test that a parent link makes no cycle, and the removal.
#include <functional>
#include <memory>
#include <string>

#include "backoffice/framework/Dhlvelem.h"
#include "library/core/Qellist.h"

// The categories an assortment's products may use, when the assignment is
// switched on (system parameter 61).
class THLVPrzydzialKategoriiDoAsortymentu {
 public:
  explicit THLVPrzydzialKategoriiDoAsortymentu(TDmHLVWDWykazy* wykazy);

  TDmHLVWDWykazy* Wykazy;
  bool Wlaczony = false;
  TQelSetOfIntegers Kategorie{100};

  void Wyczysc();
  bool CzyKategoriaDozwolona(int katId);
  void PobierzKategorie(TQelSetOfIntegers& wynik);
  void UstawKategorie(TQelSetOfIntegers& kategorie);
  void DodajKategorie(int katId);
  void Wczytaj(int asId);
  void Zapisz(int asId);
};

class TDmHLVAsortyment : public TDmHLVElement {
  HLV_CLASS(TDmHLVAsortyment, TDmHLVElement)
 public:
  TDmHLVAsortyment(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVAsortyment() override;

  TFmHLVFormularzElementu* UtworzFormularz() override;
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "AsId"; }
  void UstawSQLOdczytu(int id) override;
  void ZwolnijSzczegoly() override;
  void PoWczytaniu(bool nowy, int id) override;
  int WstawDoBazy() override;
  void AktualizujWBazie(int id) override;
  bool Edytuj() override;

  std::string GetNazwa();
  void SetNazwa(const std::string& nazwa);
  int GetRodzicAsId();
  std::string GetNazwaRodzica();
  void SetRodzicAsId(int rodzicAsId);
  void ZapomnijRodzica();
  bool CzyNazwaZajeta(int& asId, const std::string& nazwa, int pominAsId);

  // Fractions in the form configured now, whatever form they were stored in.
  long double GetMarza();
  void SetMarza(long double w);
  long double GetHurtRabat();
  void SetHurtRabat(long double w);
  long double GetNocNarzut();
  void SetNocNarzut(long double w);
  long double GetHurtRabatJakoMarza();
  void SetHurtRabatJakoMarza(long double w);
  long double GetNocNarzutJakoMarza();
  void SetNocNarzutJakoMarza(long double w);
  bool CzyMarzaOd100();
  bool CzyRabatHurtowyOd100();
  bool CzyNarzutNocnyOd100();

  // Made on first use and loaded for a stored assortment; the element's.
  THLVPrzydzialKategoriiDoAsortymentu* GetPrzydzialKategorii();

  bool WTrakcieEdycji = false;
  // System parameter 4 at creation: the wholesale and night modifiers are
  // margins on the purchase price.
  bool ModyfikatoryJakoMarze = false;

 private:
  void WczytajRodzica();
  void SprawdzNazwe(int pominAsId);
  std::unique_ptr<THLVPrzydzialKategoriiDoAsortymentu> FPrzydzialKategorii;
  bool FRodzicWczytany = false;
  int FRodzicAsId = -1;
  std::string FNazwaRodzica;
};

bool CzyMoznaPrzypisacRodzica(TDmHLVWDWykazy* wykazy, int rodzicAsId, int asId);
void UsunAsortyment(THLVBazaDanych* baza, int asId);

// The default assortment the last check confirmed, program-wide; the
// removal of that assortment forgets it.
extern int HLVPotwierdzonyDomyslnyAsortyment;
