#pragma once
// The new-sizes wizard of an article: step 1 fixes the category, producer,
// parameter values and a name fragment for a product per size; the sizes
// ticked in step 2 are saved as new product cards, a card opening for any
// that cannot be saved as prepared.
#include <memory>
#include <string>
#include <vector>

#include "backoffice/framework/Fhlvwddg.h"

class TDmHLVArtykul;
class TDmHLVKategoria;
class TDmHLVTowar;
class TDmHLVWDWykazy;
class TEdit;
class TFmHLVParametry;
class TLabel;
class TPanel;

// The products the wizard prepares, one a size; the first is the pattern
// that step 1 edits.
using THLVPrzygotowaneRozmiary = std::vector<std::unique_ptr<TDmHLVTowar>>;

class TFmHLVNoweRozmiary : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVNoweRozmiary, TFmHLVWDDlgBase)
 public:
  TFmHLVNoweRozmiary(TComponent* owner, TDmHLVArtykul* artykul, TDmHLVWDWykazy* wykazy);
  ~TFmHLVNoweRozmiary() override;

  TLabel* LblKategoria;
  TPanel* PanKategoria;
  TLabel* LblProducent;
  TPanel* PanProducent;
  TLabel* LblParametry;
  TPanel* PanParametry;
  TLabel* LblNazwa1;
  TEdit* EdArtNazwa;
  TLabel* LblNazwa2;
  TEdit* EdFragment;
  TLabel* LblNazwa3;
  TPanel* PanRozmiar;

  TDmHLVWDWykazy* Wykazy;    // not owned
  TDmHLVArtykul* Artykul;    // not owned
  std::unique_ptr<TFmHLVParametry> Parametry;
  std::unique_ptr<TDmHLVKategoria> Kategoria;
  THLVPrzygotowaneRozmiary Towary;
  std::string Fragment;

  TDmHLVTowar* PobierzWzorzec();

  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
};

// Rebuilds the panel's editors for the category's parameters other than
// pominParId, each starting at the product's value (else the category's
// default) brought within the parameter's definition and written back,
// and binds the panel to the product's values.
void UstawEdytoryParametrow(TFmHLVParametry* panel, TDmHLVKategoria* kategoria, TDmHLVTowar* towar, int pominParId);

// Runs the wizard for a stored article; the number of product cards saved.
int DodajNoweRozmiary(TDmHLVArtykul* artykul);
