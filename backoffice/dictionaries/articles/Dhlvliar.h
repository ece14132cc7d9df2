#pragma once
// The list of articles: one row per article, with the columns of its first
// product in the product buffer for the fields all sizes share. Like the
// product list, its query runs no SQL of its own: it is bound to the product
// buffer and each refresh fills the conditions record of the buffer's result
// in its article mode (Uhlvtres). The catalogue export reads it with default
// settings, in ArtId order.
#include <functional>
#include <memory>
#include <string>

#include "backoffice/dictionaries/products/Uhlvtres.h"
#include "backoffice/framework/Dhlvlist.h"

// Accepts a sort field of the article list (trimmed, any case) and rewrites
// it as the list names it; the buffer's sort mode goes to sposob (sstTowId,
// that is ArtId order, when refused).
bool CzyPoleSortowaniaArtykulow(std::string& nazwa, THLVSposobSortowaniaTowarow& sposob, bool prawo13, bool cenyBrutto);

class TDmHLVListaArtykulow : public TDmHLVListaElementow {
  HLV_CLASS(TDmHLVListaArtykulow, TDmHLVListaElementow)
 public:
  TDmHLVListaArtykulow(const TKlucz& klucz, TComponent* owner, bool bezBuforowania, TDmHLVWDWykazy* wykazy);

  // Only articles whose name holds this text (case and Polish letters aside).
  std::string FFiltrNazwy;
  // The article the refresh marks as current; -1: none.
  int FIdDoUstawienia = -1;
  TKolumnyWynikuListyTowarow FZbiorKolumn;

  // What ZbudujSQL filled the record with; the result set reads it.
  const THLVWarunkiWynikuListyTowarow& Warunki() const { return FWarunki; }
  // While set, the progress window's third line shows the buffer's loading
  // texts; null stops it.
  void UstawOknoPostepu(void* okno);

  bool CzyPoleSortowania(std::string& nazwa) override;
  TFmHLVWykazElementow* UtworzOknoWykazu(int tryb) override;
  void PowiazZapytanie() override;
  void ZbudujSQL() override;
  void NazwaTypu(std::string& nazwa) override { nazwa = "Artykul"; }
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "ArtId"; }
  void OpisWiersza(std::string& opis) override;
  void KopiujZElementu(TDmHLVElement* element) override;
  void PoOtwarciu(bool pelne) override;
  std::unique_ptr<TDmHLVElement> UtworzElement(TDmHLVElement* wzor) override;
  bool UsunElement(int id) override;
  // Articles are never marked deleted.
  bool PrzywrocElement(int) override { return false; }

  void QueryFieldsStawkaGetText(TMField* pole, std::string& tekst, bool displayText);
  void QueryFieldsCenaEwGetText(TMField* pole, std::string& tekst, bool displayText);
  void QueryFieldsCenaSprzedazyGetText(TMField* pole, std::string& tekst, bool displayText);
  void QueryFieldsMarzaGetText(TMField* pole, std::string& tekst, bool displayText);
  void QueryFieldsMarzaEfGetText(TMField* pole, std::string& tekst, bool displayText);
  void QueryFieldsJMGetText(TMField* pole, std::string& tekst, bool displayText);

 protected:
  // The fields are declared with the list; the buffer describes no SQL.
  bool PolaZOpisuSQL() const override { return false; }

 private:
  void ZadeklarujPola();
  void WczytajParametrySystemowe();
  THLVSposobSortowaniaTowarow SortowanieBiezace();

  THLVWarunkiWynikuListyTowarow FWarunki;
  TMField *FPolePrecyzja = nullptr, *FPoleOpcjaMarzy = nullptr, *FPoleStawka = nullptr, *FPoleCenaEw = nullptr,
          *FPoleCenaDet = nullptr;
  // 0: margins as a share of the selling price; otherwise a markup on cost.
  int FRachunekMarzy = 0;
  bool FCenyBrutto = false;
};
