#pragma once
// The lots of one product: the list read from PrtMag with its filters and
// sort order, and the window that browses it or chooses a lot from it.
#include <cstdint>
#include <memory>
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Fhlvwddg.h"
#include "platform/rtl/DateTime.h"

class TCheckBox;
class TDmHLVListaMagazynow;
class TDmHLVWDWykazy;
class TEdit;
class THLVComboBox;
class TLabel;
class TMHeader;
class TMTextGrid;
class TPanel;
class TKMQuery;
class TMField;
class TQelSetOfIntegers;
class TMCustomDataSet;

class THLVListaPrtMag {
 public:
  THLVListaPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId);
  ~THLVListaPrtMag();
  THLVListaPrtMag(const THLVListaPrtMag&) = delete;
  THLVListaPrtMag& operator=(const THLVListaPrtMag&) = delete;

  TDmHLVWDWykazy* Wykazy;  // not owned
  int32_t TowId;
  int32_t FiltrMagId = -1;  // -1: every warehouse
  bool ZmianaMagazynuDozwolona = true;
  std::string FiltrNrPartii;  // used trimmed
  bool ZmianaStatusuDozwolona = true;
  uint8_t FiltrStatusu = 2;  // the texts of NazwaFiltruPrtMag
  TQelSetOfIntegers* Wybrane = nullptr;  // not owned
  bool UkryjWybrane = true;

  // The statement of a read with the filters in force.
  std::string TekstSQL(THLVRodzajBazyDanych rodzaj) const;
  void Odczytaj(uint8_t kolumna, bool rosnaco);
  void Sortuj(uint8_t kolumna, bool rosnaco);
  int LiczbaPartii();
  std::string TekstKolumny(uint8_t kolumna, int wiersz);
  // The lots in the lot window in browse mode, placed on the lot pmId.
  void PokazListe(int32_t pmId);

  int32_t GetPMId(int wiersz);
  int32_t GetMagId(int wiersz);
  std::string GetMagazyn(int wiersz);
  uint8_t GetStatus(int wiersz);
  TDateTime GetData(int wiersz);
  std::string GetNrDostawy(int wiersz);
  std::string GetNrPartii(int wiersz);
  TDateTime GetDataWazn(int wiersz);
  long double GetCenaZak(int wiersz);
  int16_t GetStawka(int wiersz);
  long double GetDostarczono(int wiersz);
  long double GetPozostalo(int wiersz);
  TDateTime GetZmiana(int wiersz);

 private:
  bool NaWierszu(int wiersz);
  void ZapamietajWartosc(TMCustomDataSet* zbior);
  int PorownajKlucz();

  std::unique_ptr<TKMQuery> FZapytanie;
  // In the order of the columns: PMId, MagId, Magazyn, Status, Data,
  // KolejnyWDniu, NrPozycji, KontrId, NrDostawy, NrPartii, DataWazn, CenaZak,
  // Stawka, Dostarczono, Pozostalo, Zmiana.
  TMField* FPola[16] = {};
  uint8_t FKolumnaSortowania = 0;
  bool FSortowanieRosnace = false;
  int32_t FKluczInt = 0;
  std::string FKluczTekst;
  TDateTime FKluczData = 0;
  long double FKluczLiczba = 0;
  int32_t FKluczPMId = -1;
  int32_t FKluczMagId = -1;
};

// The lots of a product in a grid with their filters, to browse (Szczegoly
// opens a lot's card) or to choose one lot.
class TFmHLVWybPrtMag : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVWybPrtMag, TFmHLVWDDlgBase)
 public:
  TFmHLVWybPrtMag(TComponent* owner, THLVListaPrtMag* lista, bool trybWyboru);
  ~TFmHLVWybPrtMag() override;

  THLVListaPrtMag* Lista;  // not owned
  bool StatusyWypelnione = false;
  TDmHLVListaMagazynow* Magazyny = nullptr;  // owned, made on demand
  bool TrybWyboru;

  TPanel* PanFiltry;
  TEdit* EdTowNazwa;
  TLabel* LblFiltrMagazyn1;
  TLabel* LblFiltrMagazyn2;
  THLVComboBox* CbFiltrMagazyn;
  TLabel* LblFiltrStatusy1;
  TLabel* LblFiltrStatusy2;
  THLVComboBox* CbFiltrStatusy;
  TLabel* LblUkryjWybrane;
  TCheckBox* CbUkryjWybrane;
  TPanel* PanWybor;
  TMHeader* HdWybor;
  TMTextGrid* GrWybor;

  // False on an empty list; otherwise the lot of the grid's row.
  bool PobierzWybranaPartie(int32_t& pmId);
  void WypelnijMagazyny();
  void WykonajDlaWiersza(int wiersz, bool szczegoly);

  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

  void GrWyborSelectCell(TObject* Sender);
  void GrWyborGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrWyborGetImages(TObject* Sender, int ARow, int& StatPic, int& StatMask, int& Pic, int& Mask, bool Highlighted);
  void GrWyborCellClick(TObject* Sender, int ACol, int ARow, int X, int Y, TMouseButton Button, TShiftState Shift);

 private:
  int WierszGrida();
};

// Reads the list again and places the grid on the lot pmId (-1: the lot it
// is on), where that lot is still listed.
void OdswiezListePartii(TFmHLVWybPrtMag* okno, int32_t pmId);
