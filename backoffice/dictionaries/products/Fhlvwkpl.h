#pragma once
// The list of product sets: the user picks one, or opens, adds, copies and
// deletes sets. The list keeps its place by the set's name across refreshes.
#include <memory>
#include <string>

#include "backoffice/framework/Fhlvwddg.h"

class THLVKomplety;
class TDmHLVWDWykazy;
class TFmHLVProgress;
class TMDataGrid;
class TMHeader;
class TMenuItem;
class TPanel;
class TPopupMenu;

class TFmHLVWykazKompletow : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVWykazKompletow, TFmHLVWDDlgBase)
 public:
  TFmHLVWykazKompletow(TComponent* owner, bool trybWyboru, TDmHLVWDWykazy* wykazy);
  ~TFmHLVWykazKompletow() override;

  TPanel* PanOpis;
  TPanel* PanDane;
  TMHeader* HdDane;
  TMDataGrid* GrDane;
  TPopupMenu* PopMen;
  TMenuItem* PMISzczegoly;
  TMenuItem* PMIDodaj;
  TMenuItem* PMIKlonuj;
  TMenuItem* PMIUsun;

  TDmHLVWDWykazy* Wykazy;  // not owned
  std::unique_ptr<THLVKomplety> ListaKompletow;
  bool TrybWyboru;
  // The set to stand on at the next refresh; after OK, the one picked.
  std::string NazwaKompletu;

  void Odswiez();
  void WczytajWykaz(TFmHLVProgress* postep);
  void AkcjaNaWierszu(int wiersz, bool ctrl);
  void PokazMenuKontekstowe(int wiersz, int x, int y);
  void OznaczPrzyciskEnter();
  // Each is true when the list must be read again.
  bool Szczegoly();
  bool Dodaj();
  bool Klonuj();
  bool Usun();

  void ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;

 private:
  bool JestBiezacy();
  bool MoznaZmieniac();
};

bool WybierzKompletZWykazu(TDmHLVWDWykazy* wykazy, std::string& nazwa);
