#pragma once
// The dialog that asks for a product by its code: typed, read by the
// barcode reader or picked from the product list. It recognises weighted
// barcodes, takes an optional quantity, adds a product for a new code,
// recognises a loyalty card and offers to restore a deleted product.
#include <string>

#include "backoffice/framework/Fhlvwddg.h"

class TCheckBox;
class TDmHLVListaKodowWazonych;
class TDmHLVListaTowarow;
class TDmHLVRabatyKasowe;
class TDmHLVWDWykazy;
class TEdit;
class TLabel;
class TMEditor;
class TPanel;
class TTimer;

class TFmHLVKodTowaru : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVKodTowaru, TFmHLVWDDlgBase)
 public:
  TFmHLVKodTowaru(TComponent* owner, TDmHLVListaTowarow* lista, TDmHLVListaKodowWazonych* kodyWazone,
                  TDmHLVRabatyKasowe* rabaty, unsigned char tryb);

  TPanel* PanWszystko;
  TPanel* PanIlosc;
  TMEditor* MEdIlosc;
  TLabel* LblRazy;
  TPanel* PanKod;
  TLabel* LblKod;
  TEdit* EdKod;
  TPanel* PanArtykuly;
  TLabel* LblArtykuly;
  TCheckBox* CbArtykuly;
  TTimer* TimerCzytnika;

  // 0 look up and show the card; 1 select, deleted accepted silently; 2
  // select, deleted with an offer to restore; 3 select, deleted only after
  // restoring.
  unsigned char Tryb;
  TDmHLVListaTowarow* ListaTowarow;         // not owned
  TDmHLVListaKodowWazonych* KodyWazone;     // not owned
  TDmHLVRabatyKasowe* RabatyKasowe;         // not owned, may be null
  bool* ZamknijParagon = nullptr;           // the caller's; null hides Zamknij
  bool IloscDozwolona = false;
  bool IloscPodana = false;
  bool IloscZWagi = false;
  long double Ilosc = 0;
  int WybranyTowId = -1;
  std::string WybranyKod;
  long double IleWKodzie = 1;
  bool PelnyKodWazony = false;
  unsigned char RodzajWartosci = 0;
  long double WartoscZKodu = 0;
  bool ZListy = false;
  bool ArtykulyWidoczne = false;

  bool PrzygotujWage();
  void UstawPanelArtykulow();

  void UstawPrzyciski(TMStatusButtonBar* pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;
  void ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) override;
  void TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) override;
  void KontrolkaDoDanych(TWinControl* kontrolka) override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;

  void EdKodChange(TObject* sender);
  void FormShow(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void TimerCzytnikaTimer(TObject* sender);
  void FormKeyPress(TObject* sender, char& key);

 private:
  TDmHLVWDWykazy* Wykazy();
  bool OdejmijTare();
  bool CzyWybracUsuniety(int towId, const std::string& opis, bool zKodu);
  void Kliknij(const char* przycisk);
  void ZerujIlosc();
  // Classifies and looks the code up, offering to correct a wrong check
  // digit; the code shows in EdKod as it ends up.
  unsigned char ZnajdzKod(std::string& kod, int& towId, bool& aktywny, std::string& opis, int& asId,
                          unsigned char& typ, long double& ileWKodzie, unsigned char& rodzaj);
  bool KlikKod();
  bool KlikLista();
  bool KlikDodaj();
  bool KlikIlosc();
};

bool WprowadzKodTowaru(int& towId, std::string& kod, TDmHLVListaTowarow* lista, TDmHLVListaKodowWazonych* kodyWazone,
                       bool& zListy, unsigned char tryb, bool& pelnyKodWazony, unsigned char& rodzajWartosci,
                       long double& wartoscZKodu, long double& ilosc, bool& iloscFlag, TDmHLVRabatyKasowe* rabaty,
                       bool* zamknijParagon, long double* ileWKodzie);
