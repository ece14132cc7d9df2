#pragma once
// One product category: its ordered parameters with their default values
// (KatParam), its size parameter and its product-code format (two Zasob
// rows of table 1012); the codes of new products made from that format;
// the removal of a category and the reconciliation of all products' values
// with their categories.
#include <functional>
#include <memory>
#include <string>

#include "backoffice/framework/Dhlvelem.h"

class TDmHLVListaParametrow;
class TDmHLVParametr;
class TQelSetOfIntegers;

// What a product gives to its code: the product element provides it.
class THLVTowarDoKodu {
 public:
  virtual ~THLVTowarDoKodu() = default;
  // The producer's contractor id, -1 when none.
  virtual int GetProducent() = 0;
  // The article id, -1 when none.
  virtual int GetArtId() = 0;
  // The product's value of the parameter, 0 when it has none.
  virtual int GetWartoscParametru(int parId) = 0;
};

class TDmHLVKategoria : public TDmHLVElement {
  HLV_CLASS(TDmHLVKategoria, TDmHLVElement)
 public:
  TDmHLVKategoria(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVKategoria() override;

  TFmHLVFormularzElementu* UtworzFormularz() override;
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "KatId"; }
  void UstawSQLOdczytu(int id) override;
  void ZwolnijSzczegoly() override;
  void PoWczytaniu(bool nowy, int id) override;
  int WstawDoBazy() override;
  void AktualizujWBazie(int id) override;

  std::string GetNazwa();
  void SetNazwa(const std::string& nazwa);
  // The category's parameters in its order, each with WartDom; made on
  // first use (read for a stored category, open and empty for a new one)
  // and owned by the element. Edits reach KatParam only on save.
  TDmHLVListaParametrow* GetListaParametrow();
  // Taken only for a list parameter of the category's list; negative: none.
  void SetParRozmiar(int parId);
  // -1 unless it is still a list parameter of the category's list.
  int GetParRozmiar();
  // The size parameter loaded the first time it is asked for, then the same
  // element on later calls; null for none or a range.
  TDmHLVParametr* GetParametrRozmiaru();

  // The code format: typed with letters for the category's parameters
  // (A = first), stored with their ids. A bad format raises EHLVWDError 2413
  // and leaves the stored one.
  void UstawFormatKodu(const std::string& tekst, bool ostrzegaj);
  std::string GetFormatKodu();
  // The stored form ("220<3x17><2x5><4x@>#").
  std::string GetFormatKoduZapisany() const { return FFormatKodu; }
  // The code of one product; kodProducenta and idProducenta are the
  // caller's one-entry cache of the producer's code (start with -1).
  std::string GenerujKod(THLVTowarDoKodu* towar, int licznik, std::string& kodProducenta, int& idProducenta);

  bool ZnajdzKategorieONazwie(int& katId, const std::string& nazwa, int pominId);
  void ZapiszParametry(int katId);
  void ZapiszZasob(int katId);

 private:
  void Sprawdz(int pominId);
  // The list position of a parameter, -1 when the list does not hold it;
  // zakres tells its kind.
  int PozycjaParametru(int parId, bool* zakres = nullptr);
  int IdParametruNaPozycji(int pozycja);
  std::unique_ptr<TDmHLVListaParametrow> FListaParametrow;
  std::unique_ptr<TDmHLVParametr> FParametrRozmiaru;
  int FParRozmiar = -1;
  std::string FFormatKodu;
};


bool ZnajdzTowarZKategoria(THLVBazaDanych* baza, int katId, int& towId, std::string& nazwa);
// Refused with EHLVWDError 2879 while a product has the category.
void UsunKategorie(THLVBazaDanych* baza, int katId);
// Each parameter in a transaction of its own: values of parameters a
// product's category no longer has go, missing ones get the default.
void UzgodnijWartosciParametrowTowarow(TDmHLVWDWykazy* wykazy);
// Keeps the parameters every category of the set has; the number removed.
int OgraniczDoParametrowKategorii(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* parametry, TQelSetOfIntegers* kategorie);
