#pragma once
// An article: the named group of products that differ only in size, its
// number within a producer, and the rule that derives a size product's name
// from the article's name.
#include <functional>
#include <memory>
#include <string>

#include "backoffice/framework/Dhlvelem.h"

class TDmHLVListaTowarow;
class THLVBazaDanych;
class TQelSetOfIntegers;

class TDmHLVArtykul : public TDmHLVElement {
  HLV_CLASS(TDmHLVArtykul, TDmHLVElement)
 public:
  using TDmHLVElement::TDmHLVElement;
  ~TDmHLVArtykul() override;

  TFmHLVFormularzElementu* UtworzFormularz() override;
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "ArtId"; }
  void UstawSQLOdczytu(int id) override;
  void PoWczytaniu(bool nowy, int id) override;
  int WstawDoBazy() override;
  void AktualizujWBazie(int id) override;
  void UstawSQLOdczytuKopiiSklepu() override;

  std::string GetNazwa();
  // Trimmed, at most 120 characters.
  void SetNazwa(const std::string& nazwa);
  // Gives the article the next number of the producer (-1: none), giving
  // the old producer's number back when it was the last one handed out.
  void NumerujWProducencie(int producent);
  int GetNumerWProducencie() const { return FNumer; }
  int GetProducent() const { return FProducent; }
  // The article's size products: made on first use and owned here, gone
  // with every load, so not to be kept across one. Its rows come with
  // OdswiezListeRozmiarow.
  TDmHLVListaTowarow* GetListaRozmiarow();
  // Re-reads the size list (empties it for a new article) and, with a set,
  // puts the sizes' product ids in it.
  void OdswiezListeRozmiarow(TQelSetOfIntegers* towary);

 private:
  int FNumer = 0;
  int FProducent = -1;
  std::unique_ptr<TDmHLVListaTowarow> FListaRozmiarow;
};

std::string NazwaTowaruRozmiaru(const std::string& artykul, const std::string& rozmiar);
// The size part of a product name that begins with the article's name
// (case ignored, Polish letters too); empty and not found otherwise.
std::string RozmiarZNazwyTowaru(const std::string& artykul, const std::string& towar, bool& znaleziony);
bool CzyArtykulZCentrali(TDmHLVWDWykazy* wykazy, int artId);
int SzukajArtykuluONazwie(TDmHLVWDWykazy* wykazy, const std::string& nazwa, int pomijany);
// With nastepneId below 0 the id is the highest one plus one; a cached
// next id taken meanwhile (a constraint's refusal) is retried once with a
// fresh maximum; any other failure is raised at once.
int WstawArtykul(TDmHLVWDWykazy* wykazy, int& nastepneId, const std::string& nazwa);
void AktualizujArtykul(TDmHLVWDWykazy* wykazy, int artId, const std::string& nazwa);
// Raises EHLVWDError 2930 while products still point to the article.
void UsunArtykul(THLVBazaDanych* baza, int artId);
void OdlaczTowarOdArtykulu(TDmHLVArtykul* artykul, int towId);
