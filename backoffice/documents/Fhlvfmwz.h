#pragma once
// The edit window of a document template: its name, its lines with their
// purchase and retail values and totals, the loss percentage of a transfer
// and the automatic flag of a recipe. Lines are added through a product
// chooser, deleted, moved and opened as product cards; before a save the
// window asks about templates that break the conventions of recipes,
// cartons, central products and balanced values. A new carton's content
// can be copied, size by size, from another carton's (Fhlvfmwzk.cpp).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/framework/Fhlvform.h"
#include "library/controls/Ucstgrid.h"

class TCheckBox;
class TDmHLVListaTowarow;
class TDmHLVWzorzec;
class TEdit;
class TMCustomDataSet;
class TLabel;
class TMEditor;
class TMHeader;
class TMTextGrid;
class TPanel;

class TFmHLVFormularzWzorca : public TFmHLVFormularzElementu {
  HLV_CLASS(TFmHLVFormularzWzorca, TFmHLVFormularzElementu)
 public:
  TFmHLVFormularzWzorca(TComponent* owner, TDmHLVWzorzec* wzorzec);
  ~TFmHLVFormularzWzorca() override;

  // Grid columns, as the header's sections.
  enum { KolLP, KolTowar, KolJM, KolPrzychod, KolRozchod, KolWartoscEw, KolWartoscDet, KolCKU };

  std::unique_ptr<TDmHLVListaTowarow> ListaTowarow;  // made on first use
  bool CenyBrutto = false;

  TLabel* LblNazwa;
  TEdit* EdNazwa;
  TPanel* PanPozycje;
  TMHeader* HdPozycje;
  TMTextGrid* GrPozycje;
  TMStatusButtonBar* SBarPozycje;
  TLabel* LblStrata;
  TMEditor* MEdStrata;
  TLabel* LblProc;
  TCheckBox* CbAutomatyczny;
  TLabel* LblRazemZak;
  TMEditor* MEdRazemZak;
  TLabel* LblNBZak;
  TLabel* LblRazemDet;
  TMEditor* MEdRazemSp;
  TLabel* LblNBSp;

  TDmHLVWzorzec* Wzorzec();

  void OdswiezStan() override;
  void TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) override;
  void KontrolkaDoDanych(TWinControl* kontrolka) override;
  void ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;
  void PrzedZapisem() override;
  bool CzyMoznaEdytowac() override;
  void KluczUstawien(std::string& klucz) override { klucz = "Wzorzec"; }
  void IndeksyIkon(int& ikona, int& nakladka) override {
    ikona = 20;
    nakladka = -1;
  }
  void UstawZElementu() override;

  void DodajTowar();
  void ObliczSumy(long double& sumaZak, long double& sumaDet);
  void PokazSumy();
  void PokazKarteTowaru();
  // Tests of a line's product on the product buffer; false (ArtykulPozycji
  // -1) outside the lines or when the product cannot be read.
  bool CzyKarton(int n);
  bool CzyReceptura(int n);
  int ArtykulPozycji(int n);
  bool CzyKartonWPierwszej() { return CzyKarton(0); }
  bool CzyRecepturaWPierwszej() { return CzyReceptura(0); }

  void GrPozycjeNavigation(TObject* Sender, TMGridNavigation Nav, int& ACol, int& ARow, int& ALeftCol, int& ATopRow,
                           bool& EdMode, bool& Handled);
  void GrPozycjeAcceptText(TObject* Sender, int ACol, int ARow, const std::string& Value, int SelIdx);
  void GrPozycjeGetEditStyle(TObject* Sender, int ACol, int ARow, TMEditStyle& EditStyle, bool& AllowEdit);
  void GrPozycjeSelectCell(TObject* Sender);
  void GrPozycjeCellClick(TObject* Sender, int ACol, int ARow, int X, int Y, TMouseButton Button, TShiftState Shift);
  void GrPozycjeGetEditText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrPozycjeGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrPozycjeGetAlignment(TObject* Sender, int ACol, int ARow, TMAlignment& Al);
  void GrPozycjeGetColors(TObject* Sender, int ACol, int ARow, TColor& BGColor, TColor& FGColor, bool Highlighted);
  void SBarPozycjeButtonClick(TMStatusButtonBar* Sender, TMStatusButton* Przycisk, bool& Handled);

  // ---- copying a carton's content (Fhlvfmwzk.cpp) ----
  struct TRozmiar {
    int wartosc = 0;
    long double ilosc = 0;
  };
  void DodajRozmiar(int wartosc, long double ilosc);
  bool PobierzRozmiar(int i, int& wartosc, long double& ilosc) const;
  void ZwolnijListeRozmiarow() { Rozmiary.clear(); }
  // The copy is allowed: an editable template holding only its carton.
  bool CzyMoznaKopiowac();
  void KopiujZInnegoKartonu();

 private:
  std::vector<TRozmiar> Rozmiary;
  int FWolnoPrzesuniecia = -1;
  // The lines and, while the template may be edited, the new-line row.
  int IloscWierszy();  // the head office's lock, read once
  // Runs czytaj on the product's buffer row, under the buffer's lock.
  void NaTowarze(int towId, const std::function<void(TMCustomDataSet* towar, TMCustomDataSet* jm)>& czytaj);
  // The product's type and lot handling; false when it cannot be read.
  bool TypTowaru(int towId, int& typ, int& sledzPartii);
  // The retail price of a line's product, gross when the system says so.
  long double CenaDetaliczna(int towId);
  // The quantity shown in column 3 or 4 of a line (0 when none).
  long double IloscKolumny(int n, int kolumna);
  void OdswiezPozycje();
  void PoPrzesunieciu(int wiersz);
  // Fills the size list from the picked carton's template; false when it
  // does not meet the copy's conditions. parId: the size parameter.
  bool ZbierzRozmiary(int wzId, int& artId, int& parId);
};
