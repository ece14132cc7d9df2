#pragma once
// One product parameter: a list of allowed values (small integer codes with
// their texts) or a numeric range. Saving corrects the categories' defaults
// to the new definition; products' own values are only searched, never
// changed here.
#include <functional>
#include <string>

#include "backoffice/framework/Dhlvelem.h"

class TQelIntegerIndex;
class TQelSetOfIntegers;

class TDmHLVParametr : public TDmHLVElement {
  HLV_CLASS(TDmHLVParametr, TDmHLVElement)
 public:
  TDmHLVParametr(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVParametr() override;

  // The allowed values in list order (Wartosc, Tekst); every edit stays here
  // until the element is saved.
  TKMQuery* QWartosci;

  TFmHLVFormularzElementu* UtworzFormularz() override;
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "ParId"; }
  void UstawSQLOdczytu(int id) override;
  void ZwolnijSzczegoly() override;
  void PoWczytaniu(bool nowy, int id) override;
  int WstawDoBazy() override;
  void AktualizujWBazie(int id) override;

  std::string GetNazwa();
  void SetNazwa(const std::string& nazwa);
  // True for a range.
  bool GetTypPar();
  void SetTypPar(bool zakres);
  // Each setter moves the other bound so that WartMin <= WartMax.
  int GetWartMin();
  int GetWartMax();
  void SetWartMin(int v);
  void SetWartMax(int v);

  // The allowed values by list position; none for a range.
  int GetIloscWartosci();
  int GetWartosc(int n);
  // A code another value has raises EHLVWDError 2871.
  void SetWartosc(int n, int kod);
  std::string GetTekstWartosci(int n);
  // A text another value has (trimmed, without regard to case) raises 2872.
  void SetTekstWartosci(int n, const std::string& tekst);
  int SzukajWartosci(std::string& tekst, int kod);
  void ZamienWartosci(int a, int b);
  void UsunWartosc(int n);
  // Appends the text under the smallest unused code; no text check.
  void DodajWartosc(const std::string& tekst);
  static std::string PrzytnijTekstWartosci(const std::string& tekst);
  void PobierzWartosci(TQelSetOfIntegers* zbior);

  // KatId -> WartDom of every category that has the parameter.
  int PobierzWartosciDomyslne(TQelIntegerIndex* indeks);
  bool ZnajdzParametrONazwie(int& parId, const std::string& nazwa, int pominId);
  // A product of a category that has the parameter whose stored value lies
  // outside the edited definition.
  bool ZnajdzTowarSpozaDefinicji(int& towId, int& wartosc);
  // A range becomes its clamped bounds, a list keeps its allowed codes.
  void OgraniczDoDefinicji(TQelSetOfIntegers* zbior);

 private:
  void Sprawdz(int pominId);
  void ZapiszWartosci(int parId);
  bool CzyListaOtwarta();
  bool FPolaWartosci = false;
};


bool ZnajdzKategorieZParametrem(THLVBazaDanych* baza, int parId, int& katId, std::string& nazwa);
// Refused with EHLVWDError 2876 while a category uses the parameter.
void UsunParametr(THLVBazaDanych* baza, int parId);

