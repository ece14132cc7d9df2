#pragma once
// The product card: names, codes, unit, VAT rate, prices and margins,
// descriptions, stock, additional codes, suppliers, logistics, parameters and
// the gastronomy settings of one product. Every field is guarded by the
// user's rights and, in a network, by what the head office keeps; nothing
// reaches the database before the element's own save.
#include <functional>
#include <memory>
#include <string>

#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvtowrp.h"
#include "backoffice/dictionaries/products/Uhlvusdt.h"
#include "backoffice/framework/Fhlvform.h"
#include "library/controls/Ucstgrid.h"
#include "library/data/Mctltypes.h"
#include "platform/rtl/DateTime.h"

class TBevel;
class TCheckBox;
class TComboBox;
class TDmHLVKategoria;
class TDmHLVKontrahent;
class TDmHLVListaElementow;
class TDmHLVListaAsortymentow;
class TDmHLVListaKontrahentow;
class TQelSetOfIntegers;
class TDmHLVListaJednostek;
class TDmHLVListaKategorii;
class TDmHLVListaKodowWazonych;
class TDmHLVTowar;
class TEdit;
class THLVComboBox;
class TFmHLVParametry;
class TDmHLVListaParametrow;
class THLVStawkiVat;
class TImageList;
class TLabel;
class TMDataGrid;
class TMEditor;
class TMemo;
class TMHeader;
class TMTextGrid;
class TPageControl;
class TPanel;
class TSpeedButton;
class TSplitter;
class TTabSheet;
class TTimer;

// Fills the panel with editors for the list's parameters other than
// pominParId (none without a list), keeping the editors already standing in
// that order; each starts at the product's value (else the parameter's
// default) held within the parameter's range or allowed values and written
// back. The value handlers are cleared: the caller binds its own.
void UstawEdytoryParametrowTowaru(TFmHLVParametry* panel, TDmHLVListaParametrow* lista, TDmHLVTowar* towar,
                                  int pominParId);

class TFmHLVFormularzTowaru : public TFmHLVFormularzElementu {
  HLV_CLASS(TFmHLVFormularzTowaru, TFmHLVFormularzElementu)
 public:
  TFmHLVFormularzTowaru(TComponent* owner, TDmHLVTowar* towar);
  ~TFmHLVFormularzTowaru() override;

  // Above the pages.
  TPanel *PanOpis, *PanNazwa, *PanArtykul, *PanBlokady;
  TSplitter* SplitNazwa;
  TEdit *EdNazwa, *EdArtykul, *EdSkrot, *EdAsortyment, *EdIndeks1, *EdIndeks2, *EdKodGlowny, *EdCKU;
  TSpeedButton *SbArtykul, *SbPokazArtykul, *SbAsortyment, *SbNowaJM, *SbCKU, *SbNowaKategoria, *SbZdjecie;
  THLVComboBox *CbJM, *CbStawka, *CbTypTowaru, *CbKategoria;
  TMEditor* MEdCenaEw;
  TLabel *LblCenaEw1, *LblCenaEw2, *LblZdjecie;
  TCheckBox *CbBlokDostawcow, *CbBlokCenyZak, *CbBlokCenSp, *CbBlokZmian;
  TTimer* TimerCzytnika;
  TImageList *ImLTabs, *ImLPrzyciski;
  TPageControl* PgCtrl;
  TTabSheet *TsParametry, *TsCeny, *TsCenyVrn, *TsOpisDodatkowy, *TsStany, *TsDodKody, *TsDostawcy, *TsGastro;
  // "Parametry".
  TPanel *PanLogistyczne, *PanParametryzacja, *PanParametry, *PanKoszty;
  TMEditor *MEdWaga, *MEdSzerokosc, *MEdWysokosc, *MEdGlebokosc, *MEdIleNaPalecie;
  THLVComboBox* CbSkladowanie;
  TMEditor *MEdKosztTransportu, *MEdKosztPrzechowywania, *MEdKosztyInne, *MEdCenaZakZKosztami, *MEdCenaSpZKosztami;
  TBevel *BvParametry, *BKoszty;
  // "Ceny sp." of a shop that keeps its own prices.
  TMEditor *MEdMarza, *MEdMarzaEfektywna, *MEdHurtRabat, *MEdHurtRabatEfektywny, *MEdNocNarzut,
      *MEdNocNarzutEfektywny;
  TLabel *LblHurtRabat, *LblHurtRabatEfektywny1, *LblNocNarzut, *LblNocNarzutEfektywny1, *LblCenySp1, *LblCenySp2;
  TMEditor *MEdCenaDet, *MEdCenaDet2, *MEdCenaHurt, *MEdCenaHurt2, *MEdCenaDod, *MEdCenaDod2, *MEdCenaNoc,
      *MEdCenaNoc2, *MEdMinCenaSprzed, *MEdMinCenaSprzed2, *MEdIloscOgolem, *MEdRabatKasowy, *MEdMinRb, *MEdMaxRb;
  THLVComboBox* CbCenaOtwarta;
  TSpeedButton *SbAsortMarza, *SbDostawy, *SbHZC, *SbCenyZwykle, *SbCenyPromocyjne;
  TPanel* ShKtoreCeny;
  TLabel *LblKtoreCeny, *LblSkrotKtoreCeny;
  TCheckBox *CbWysylacNaKasy, *CbAkcyzowy, *CbPrzeznaczenieUE, *CbPrzeznaczenieNonUE, *CbUkrycNaKasie;
  // "Ceny sp." of a shop whose prices the head office keeps.
  TMEditor *MEdVrnMarza, *MEdVrnMarzaEfektywna, *MEdVrnMarzaMin, *MEdVrnMarzaMax, *MEdVrnCenaSpNetto,
      *MEdVrnCenaSpBrutto, *MEdVrnCenaMinNetto, *MEdVrnCenaMinBrutto, *MEdVrnCenaMaxNetto, *MEdVrnCenaMaxBrutto,
      *MEdVrnCenaPoPromNetto, *MEdVrnCenaPoPromBrutto, *MEdVrnRabatKasowy, *MEdVrnIloscOgolem;
  TLabel *LblVrnCenaSp, *LblVrnCenaPoProm, *LblVrnStatusTow;
  THLVComboBox *CbVrnCenaOtwarta, *CbVrnStatusZak;
  TCheckBox* CbVrnWysylacNaKasy;
  TSpeedButton *SbVrnDostawy, *SbVrnHZC;
  // "Opis dod.".
  TEdit *EdOpis1, *EdOpis2, *EdOpis3, *EdOpis4, *EdTermWazn, *EdPowiazanie, *EdPrefPlu;
  TSpeedButton *SbPowiazanie, *SbKasujPowiazanie, *SbPrefPLU, *SbKomplet;
  TMEditor *MEdIleWOpak, *MEdIleWZgrzewce, *MEdIleWCalosci, *MEdUbytki;
  TLabel *LblUbytki, *LblIleWOpak;
  TCheckBox* CbTandem;
  THLVComboBox* CbObslugaPartii;
  TLabel* LblObslugaPartii;
  TMemo* MemNotatki;
  // "Stan w mag.", "Kody dod.", "Dostawcy", "Gastronomia".
  TPanel *PanStany, *PanDodKody, *PanDostawcy;
  TMHeader *HdStany, *HdDodKody, *HdDostawcy;
  TMTextGrid *GrStanyRazem, *GrDodKody;
  TMDataGrid* GrStany;
  TMTextGrid* GrDostawcy;
  THLVComboBox* CbKodDlaZamowien;
  TEdit *EdProducent, *EdNrDrukarki;
  TSpeedButton *SbProducent, *SbKasujProducenta, *SbWzorzecZestawu, *SbWzorzecReceptury;
  TMemo *MemUwagiDoDostaw, *MemAtrybuty;
  TLabel *LblNrDrukarki, *LblWzorzecZestawu, *LblWzorzecReceptury;

  // The parameter editors of the product's category, embedded in PanParametry.
  std::unique_ptr<TFmHLVParametry> FParametry;
  // The lot profiles' names; null while lots are not in use.
  std::unique_ptr<THLVNazwyProfiliPrtMag> FProfilePartii;

  TDmHLVTowar* Towar();
  bool CzyMoznaEdytowacPole(int pole);
  bool CzyBlokadaCentralna(int rodzaj);
  bool CzyMoznaDodawacKodyDodatkowe();
  bool CzyMoznaZmieniacCeneZak();
  bool CzyMoznaZmieniacStawke();
  bool CzyMoznaZmieniacCeneDet();
  bool CzyMoznaZmieniacCeneHurt();
  bool CzyMoznaZmieniacCeneNoc();
  bool CzyMoznaZmieniacCeneDod();
  bool CzyMoznaZmieniacCenySp();
  bool CzyMoznaZmieniacTowar();
  bool CzyMoznaPrzydzielacDoUrzadzen();
  // The smallest preferred till number not used by any product or code, nor
  // by this product's codes being edited except the one in pomijanyWiersz.
  int PierwszyWolnyPLU(int pomijanyWiersz);
  void GrDodKodyGetText(TObject* Sender, int Kolumna, int Wiersz, std::string& Tekst);
  void GrDodKodyGetEditStyle(TObject* Sender, int Kolumna, int Wiersz, TMEditStyle& Styl, bool& Edycja);
  void GrDodKodyAcceptText(TObject* Sender, int Kolumna, int Wiersz, const std::string& Wartosc, int Indeks);
  void GrDodKodyButtonClick(TObject* Sender, int Kolumna, int Wiersz, bool& Wcisniety);
  // Keyboard moves never enter an existing code's column 0; the new-code
  // row has only that column.
  void GrDodKodyNavigation(TObject* Sender, TMGridNavigation Ruch, int& Kolumna, int& Wiersz, int& Lewa, int& Gorny,
                           bool& Edycja, bool& Obsluzone);
  void GrStanyAfterEdit(TObject* Sender);
  void GrStanyRazemGetText(TObject* Sender, int Kolumna, int Wiersz, std::string& Tekst);
  void TimerCzytnikaTimer(TObject* Sender);
  void GrDostawcyGetText(TObject* Sender, int Kolumna, int Wiersz, std::string& Tekst);
  // Picks a supplier not yet on the product's list and appends it there.
  void DodajDostawce();
  void FiltrujDostawcow(TDmHLVListaElementow* Lista, bool Pelne);
  // After a page change the focus moves onto the new page.
  void PgCtrlChange(TObject* Sender);
  void Dispatch(TMessage& Message) override;
  // Side buttons; a picker's Tag tells Enter whether something was chosen.
  void SbKasujPowiazanieClick(TObject* Sender);
  void SbAsortMarzaClick(TObject* Sender);
  void SbKasujProducentaClick(TObject* Sender);
  void SbCKUClick(TObject* Sender);
  void SbPrefPLUClick(TObject* Sender);
  void SbNowaKategoriaClick(TObject* Sender);
  void SbNowaJMClick(TObject* Sender);
  void SbKtoreCenyClick(TObject* Sender);
  void SbProducentClick(TObject* Sender);
  void SbPowiazanieClick(TObject* Sender);
  void SbKompletClick(TObject* Sender);
  void SbAsortymentClick(TObject* Sender);
  // The packaging picker never offers the product itself.
  void FiltrujOpakowania(TDmHLVListaElementow* Lista, bool Pelne);
  void SbArtykulClick(TObject* Sender);
  void SbPokazArtykulClick(TObject* Sender);
  void SbZdjecieClick(TObject* Sender);
  // Lays out the article and name fields for the product's article mode and
  // shows the name, or only its size when the name follows the article's.
  void UstawPoleArtykulu();
  void NarysujIkone() override;
  void ZapiszUstawieniaFormularza(const std::string& Klucz) override;
  void WczytajUstawieniaFormularza(const std::string& Klucz) override;
  void SbDostawyClick(TObject* Sender);
  void SbHZCClick(TObject* Sender);
  void SbWzorzecRecepturyClick(TObject* Sender);
  void SbWzorzecZestawuClick(TObject* Sender);
  // A stored recipe or carton leads into its pattern when the card closes.
  bool CzyMoznaZamknac(bool zatwierdzony, bool nowyPrzyOtwarciu) override;
  void LblCenaEw1Click(TObject* Sender);
  // The barcode reader's next code for this window; replaceable in tests.
  std::function<bool(TWinControl*, std::string&, TDateTime)> PodajKod;
  void WypelnijJednostki();
  void WypelnijKategorie();
  bool RozlozTypTowaru(int& typ, int& podtyp, int pozycja);
  int PozycjaTypuTowaru(int typ, int podtyp);

  // Corrects a typed net sale price to the allowed change against its value
  // when the card opened; ktora: 1 retail, 2 wholesale, 3 night, 4 additional.
  void SprawdzMarginesZmianyCeny(long double& cena, int ktora);
  void PokazKtoreCeny(bool odswiez);

  void KontrolkiDoDanych() override;
  void DaneDoKontrolek() override;
  void PrzedZapisem() override;
  void PoZapisieElementu(bool nowy) override;
  void TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool Zakladki, bool Dozwolony) override;
  bool CzyMoznaEdytowac() override;
  void KluczUstawien(std::string& Klucz) override { Klucz = "Towar"; }
  void IndeksyIkon(int& Ikona, int& Nakladka) override;
  void UstawZElementu() override;

  bool FWyslanyNaKasy = false;
  bool FCentralneTowary = false;
  bool FCentralneZrodlaDostaw = false;
  bool FDaneLogistyczne = false, FCenyBrutto = false, FWymuszanieCenyZak = false, FWymuszanieMarzy = false,
       FBlokadaSkrotu = false, FBlokadaStawki = false, FSprzedazUbytki = false, FArtykuly = false;
  const bool FBlokadaKodu = true;
  int FOpisKompletu = 0;
  bool FSklepWSieci = false;
  THLVPolaTowaru FPolaBlokowaneZmianami, FPolaBlokowaneCKU;
  long double FCenaDetPrzyOtwarciu = 0, FCenaHurtPrzyOtwarciu = 0, FCenaDodPrzyOtwarciu = 0, FCenaNocPrzyOtwarciu = 0;
  short FStawkaPrzyOtwarciu = 0;
  // Promotion state: the element holds the regular prices while the card is
  // open; these are the promotional ones as loaded.
  bool FJestPromocja = false, FJestPromocjaCenyZak = false, FPokazCenyPromocyjne = false,
       FPokazCeneEwPromocyjna = false;
  bool FCenyZamienione = false, FZapiszStareCeny = false, FZapiszStaraCeneZak = false, FUstawianieCen = false;
  // The recipe pattern was edited through its button while the card was open.
  bool FJedenWzorzecReceptury = false;
  // The picture last drawn on SbKasujProducenta, SbKasujPowiazanie, SbNowaJM,
  // SbNowaKategoria, SbArtykul and SbPokazArtykul.
  int FIkonyPrzyciskow[6] = {-1, -1, -1, -1, -1, -1};
  bool FOstrzezenieAsortymentu = false;
  // Article mode: -1 not laid out yet, 0 no articles, 1 no article, 2 a size of one.
  int FTrybArtykulu = -1;
  int FSzerokoscArtykulu = 400;
  std::string FRozmiar;
  bool FNazwaZArtykulu = false;
  bool FCenaPoprawiona = false, FRejestrujPrzecene = false, FZmianaCenyDet = false;
  long double FPoprzedniaCenaDet = 0;
  long double FCenaDetPromocyjna = 0, FCenaHurtPromocyjna = 0, FCenaDodPromocyjna = 0, FCenaNocPromocyjna = 0,
              FCenaEwPromocyjna = 0;

 private:
  bool Prawo(int nr);
  bool MozeZakladacKartoteki();
  bool MozeEdytowacKody();
  bool WierszKoduOtwarty(int wiersz);
  bool MoznaDodawacDostawcow();
  bool UsunDostawce(int wiersz);
  void WybierzWierszPozniej(unsigned komunikat, int wiersz);
  void AktywujPierwszaKontrolkeStrony();
  bool PartieDostepne();
  // A new product is saved first when the user agrees; true once it is stored.
  bool ZapisanyPrzedWzorcem(const char* pytanie);
  TDmHLVListaKontrahentow* ListaProducentow();
  // Edits the pattern and tells how many patterns the product then has.
  int EdytujWzorzec(int wzId, bool receptura);
  void OdswiezParametry();
  bool MaCKU();
  bool CzyCentrala();
  // Puts the promotional prices back into the element and the edited regular
  // ones into its notes.
  void CofnijZamianeCen();
  // Gives the article's other sizes this product's common fields, inside the save's transaction.
  void KopiujDoRozmiarow();
  [[noreturn]] void Odmow(TWinControl* kontrolka);
  // The editor's text differs from what the element's value would give.
  bool Zmieniony(TMEditor* edytor);
  std::string KodGlowny(std::string kod);
  void ZmienTyp(int pozycja);
  bool Pytaj(const std::string& tekst, const std::string& tytul, unsigned flagi);

  std::unique_ptr<TDmHLVListaJednostek> FListaJednostek;
  std::unique_ptr<TDmHLVListaKategorii> FListaKategorii;
  std::unique_ptr<TDmHLVListaKodowWazonych> FListaKodowWazonych;
  std::unique_ptr<THLVStawkiVat> FStawkiVat;
  std::unique_ptr<TDmHLVTowar> FTowarPomocniczy;
  std::unique_ptr<TDmHLVKontrahent> FElementKontrahenta;
  std::unique_ptr<TDmHLVKategoria> FKategoria;
  // Pickers kept from their first use.
  std::unique_ptr<TDmHLVListaTowarow> FListaTowarow;
  std::unique_ptr<TDmHLVListaAsortymentow> FListaAsortymentow;
  std::unique_ptr<TDmHLVListaKontrahentow> FListaKontrahentow;
};
