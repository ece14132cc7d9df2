#pragma once
// The card of one article: its name and the grid of its sizes, from which
// a size's product card opens, a product leaves the article (staying a
// product), and sizes come in as new cards from the new-sizes wizard or as
// products chosen from the product list.
#include <memory>
#include <string>

#include "backoffice/framework/Fhlvform.h"
#include "library/data/Mctltypes.h"

class TDmHLVArtykul;
class TDmHLVListaTowarow;
class TDmHLVWDWykazy;
class TFmHLVProgress;
class TEdit;
class TImage;
class TLabel;
class TMDataGrid;
class TMHeader;
class TMMaster;
class TMSection;
class TMenuItem;
class TPanel;
class TPopupMenu;

class TFmHLVFormularzArtykulu : public TFmHLVFormularzElementu {
  HLV_CLASS(TFmHLVFormularzArtykulu, TFmHLVFormularzElementu)
 public:
  TFmHLVFormularzArtykulu(TComponent* owner, TDmHLVArtykul* artykul);
  ~TFmHLVFormularzArtykulu() override;

  TPanel* PanWszystko;
  TLabel* LblArtNazwa;
  TImage* ImageKopia;
  TEdit* EdArtNazwa;
  TPanel* PanRozmiary;
  TMHeader* HdRozmiary;
  TMDataGrid* GrRozmiary;
  TPopupMenu* PopMenDodaj;
  TMenuItem* DodajNowy;
  TMenuItem* DodajZListy;

  // Fixed at construction; false for a new article.
  bool Replikowany = false;

  TDmHLVArtykul* Artykul();
  // The product list that existing sizes are chosen from, made on first use.
  TDmHLVListaTowarow* PobierzListeWyboru();
  void OdswiezRozmiary();
  // Sets the size list's column groups from the shown sections; true when
  // they changed.
  bool UstawKolumnyDanych();

  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  void NarysujIkone() override;
  void PrzedZapisem() override;
  bool CzyMoznaEdytowac() override;
  void KluczUstawien(std::string& Klucz) override { Klucz = "Artykul"; }
  void IndeksyIkon(int& Ikona, int& Nakladka) override {
    Ikona = 26;
    Nakladka = -1;
  }
  void UstawZElementu() override;
  bool CzyPokazacZastosuj(bool& Zmieniony) override;
  void ZapiszUstawieniaFormularza(const std::string& Klucz) override;
  void WczytajUstawieniaFormularza(const std::string& Klucz) override;

  void GrRozmiaryCellClick(TObject* Sender, int ACol, int ARow, int X, int Y, TMouseButton Button, TShiftState Shift);
  void GrRozmiaryGetImages(TObject* Sender, int ARow, int& StatPic, int& StatMask, int& Pic, int& Mask,
                           bool Highlighted);
  void GrRozmiaryKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void GrRozmiaryNavigation(TObject* Sender, TMGridNavigation Nav, int& ACol, int& ARow, int& ALeftCol, int& ATopRow,
                            bool& EdMode, bool& Handled);
  void GrRozmiarySelectCell(TObject* Sender);
  void HdRozmiarySectionClick(TMMaster* Sender, TMSection* Section, TMouseButton Button, TShiftState Shift);
  void DodajNowyClick(TObject* Sender);
  void DodajZListyClick(TObject* Sender);

 private:
  std::unique_ptr<TDmHLVListaTowarow> FListaWyboru;
  bool CzyArtykulZapisany();
  bool JestWiersz();
  void Szczegoly();
  void UsunRozmiar();
  void KonfigurujKolumnyRozmiarow();
  void DodajWybraneZListy();
  void OdswiezNaglowek();
};

// The product buffer takes the products changed since its last load (all of
// them the first time), its texts going to the progress window.
void WczytajZmianyBufora(TDmHLVWDWykazy* wykazy, TFmHLVProgress* postep);
