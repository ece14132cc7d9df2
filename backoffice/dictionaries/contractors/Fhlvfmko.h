#pragma once
// The contractor card: one tabbed window for every kind of contractor. The
// role boxes at the top switch the tabs of the roles on and off; every
// field is guarded by the user's rights and, in a network, by what the head
// office keeps. Nothing reaches the database before the save, except a
// card-code change that moves the loyalty points, which saves at once, and
// the export marks of a shop whose role change the save check confirmed.
#include <functional>
#include <memory>
#include <string>

#include "backoffice/dictionaries/contractors/Uhlvkopc.h"
#include "backoffice/framework/Fhlvform.h"
#include "library/controls/Ucstgrid.h"
#include "library/core/Qellist.h"
#include "library/data/Mctltypes.h"
#include "platform/rtl/LifeGuard.h"

class TBevel;
class TButton;
class THLVRabatyNaTowaryProducenta;
class TCheckBox;
class TComboBox;
class TDateTimePicker;
class TDmHLVKontrahent;
class TDmHLVListaElementow;
class TDmHLVKraj;
class TDmHLVListaKontrahentow;
class TDmHLVListaKrajow;
class TDmHLVListaMagazynow;
class TDmHLVListaTowarow;
class TDmHLVMagazyn;
class TEdit;
class TImageList;
class THLVComboBox;
class THLVListaKontBankowych;
class TLabel;
class TMDataGrid;
class TMEditor;
class TMHeader;
class TMTextGrid;
class TPageControl;
class TPanel;
class TPopupMenu;
class TMenuItem;
class TSpeedButton;
class TSplitter;
class TStringList;
class TTabSheet;

// The shop-parameter panel of the shop tab. It lives with the shops, which
// are built after the contractors: the form gets it from
// THLVUslugiSklepowKontrahentow and reaches it only through this face.
class THLVPanelParametrowKth {
 public:
  using TWartosci = std::function<void(TQelSetOfIntegers& wartosci)>;
  virtual ~THLVPanelParametrowKth() = default;
  // None leaves the editors read-only.
  virtual void UstawOnZmianaWartosci(TWartosci zmiana) = 0;
  // Some parameter has no chosen value.
  virtual bool CzyNiekompletne() = 0;
};

class TFmHLVFormularzKontrahenta : public TFmHLVFormularzElementu {
  HLV_CLASS(TFmHLVFormularzKontrahenta, TFmHLVFormularzElementu)
 public:
  TFmHLVFormularzKontrahenta(TComponent* owner, TDmHLVKontrahent* kontrahent);
  ~TFmHLVFormularzKontrahenta() override;

  // Header and roles.
  TEdit *EdNazwa, *EdSkrot, *EdNaPrzelewie1, *EdNaPrzelewie2;
  THLVComboBox* CbStaly;
  TCheckBox *CbDostawca, *CbOdbiorca, *CbSklep, *CbProducent, *CbStalyKlient;
  TPageControl* PgCtrl;
  TTabSheet *TsAdresy, *TsOgolne, *TsDostawca, *TsOdbiorca, *TsProducent, *TsSklep, *TsRabaty, *TsDaneLog;
  // "Ogólne informacje".
  TEdit *EdUlica, *EdKod, *EdMiasto, *EdEMail, *EdTelefon, *EdFax, *EdBank, *EdKonto, *EdNIP, *EdKodKontrahenta,
      *EdNrAnalityki;
  THLVComboBox *CbZakladPracyChronionej, *CbNaszeKonto, *CbSterownikEDI;
  TEdit *EdSerwerFTP, *EdKatalogZdalny, *EdKatalogLokalny, *EdUserID, *EdPort;
  TButton* BbPWD;
  TCheckBox* CbTrybPasywny;
  // "Dostawca".
  TMEditor* MEdRabatDostawcy;
  THLVComboBox *CbFormaPlatDost, *CbZakBrutto, *CbZakPrzedRb, *CbZakPrzeliczacWStawkach, *CbBlokadaDostawcy;
  TEdit *EdTermPlatDost, *EdCzasRealZam;
  TSpeedButton* SbTowaryDostawcy;
  TLabel* LblDostProdRabOpis;
  TMHeader* HdDostProd;
  TMDataGrid* GrDostProd;
  // "Odbiorca".
  TMEditor *MEdRabatOdbiorcy, *MEdMaxKredyt;
  THLVComboBox *CbFormaPlatOdb, *CbPoziomCenSprzedazy, *CbOkresRozliczeniowy, *CbKartaAktywna, *CbPoziomRabatu;
  TEdit *EdTermPlatOdb, *EdMaxPoTermPlat, *EdOkresRozliczeniowy, *EdKodKarty, *EdWiek, *EdKartaMatka, *EdPunktyPocz;
  TBevel* BvKarta;
  TDateTimePicker* DtTermWaznKarty;
  TLabel *LblPoziomRabatu, *LblFormularzStalegoKlienta;
  TSpeedButton* SbFormularzStalegoKlienta;
  TPanel* PanOsoby;
  TMHeader* HdOsoby;
  TMTextGrid* GrOsoby;
  // "Producent".
  TSpeedButton* SbTowaryProducenta;
  TEdit* EdLicznikArtykulow;
  TLabel* LblLicznikArtykulow;
  // "Sklep".
  TEdit *EdNrSklepu, *EdNrSeryjny, *EdOstEksport, *EdOstImport, *EdDataBO, *EdPotwEksport, *EdMagazyn, *EdKraj,
      *EdUzytkownicy, *EdNumerObcySklepu;
  THLVComboBox *CbPelnyImport, *CbRola, *CbJHlvReplEksportEDI, *CbJHlvReplImportEDI;
  TDateTimePicker* DtWymImport;
  TLabel *LblMagazyn, *LblKraj, *LbUzytkownicy, *LblPotwEksport;
  TSpeedButton *SbMagazyn, *SbKasujMagazyn, *SbKraj, *SbKasujKraj, *SbUzytkownicy;
  TPanel* PanSklepParam;
  TCheckBox *CbBlokWSklepieNwTow, *CbBlokWSklepieNwPrasy;
  // "Rabaty".
  TPanel* PanRabProd;
  TSplitter* SplitRabaty;
  TLabel *LblProdOpis, *LblTowOpis, *LblTowProd;
  TMHeader *HdProducenci, *HdTowary;
  TMDataGrid *GrProducenci, *GrTowary;
  THLVComboBox* CbTowProd;
  TPopupMenu* PopMenCennik;
  TMenuItem *PMIKopiujCennik, *PMIWyczyscCennik;
  // The small buttons' pictures: 0 and 1 remove, 2 and 3 add; the odd one
  // marks the button the Insert or Delete key acts on.
  TImageList* ImLPrzyciski;
  // "Dane logistyczne".
  THLVComboBox *CbRodzajWysylki, *CbKurier, *CbZaPobraniem, *CbTypDokFinansowego;
  TSpeedButton *SbDodajRodzWysylki, *SbDodajKuriera, *SbUsunRodzWysylki, *SbUsunKuriera;
  TMEditor *MEdKosztDostawy, *MEdKosztPobrania;
  TEdit *EdNrPrzesylki, *EdNrRozliczeniowy, *EdKodKraju, *EdOsobaKontaktowa, *EdTelefonKontaktowy, *EdEMailKontaktowy,
      *EdNotatki, *EdUwagi, *EdKomentarz;
  TLabel* LblRealizacjaZam;
  // "Adresy".
  THLVComboBox *CbAdresy, *CbDomyslnyAdres;
  TSpeedButton *SbDodajAdres, *SbUsunAdres;
  TEdit *EdAdresyNazwa, *EdAdresyUlica, *EdAdresyKod, *EdAdresyMiasto, *EdAdresyFax, *EdAdresyTelefon, *EdAdresyEMail,
      *EdAdresyKomentarz;
  TLabel* LblNrAdresu;

  TDmHLVKontrahent* GetKontrahent();
  bool CzyMoznaEdytowacPole(int pole);
  void UstawKolumneCeny(int poziom);
  void NastepnaKolumnaCeny();
  void OdswiezTowaryZRabatem(int towId);
  void DodajTowaryDoCennika();
  void ZlecWyborOsoby(int wiersz);
  void WybierzOsobe(int wiersz);
  void AktywujPierwszaKontrolkeZakladki();
  void PokazZakladkeOdbiorca();
  int PoziomCenyReferencyjnej = 1;

  void Dispatch(TMessage& Message) override;
  void DaneDoKontrolek() override;
  void TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  void PrzedZapisem() override;
  void ZapiszElement(bool Nowy) override;
  bool CzyMoznaEdytowac() override;
  void KluczUstawien(std::string& Klucz) override { Klucz = "Kontrahent"; }
  void IndeksyIkon(int& Ikona, int& Nakladka) override;
  void UstawZElementu() override;
  void PobierzParametry(TQelListOfIntegers* Lista) override;
  void UstawParametry(TQelListOfIntegers* Lista) override;

  void PgCtrlChange(TObject* Sender);
  void GrOsobyGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrOsobyGetEditText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrOsobyGetEditStyle(TObject* Sender, int ACol, int ARow, TMEditStyle& Styl, bool& Wolno);
  void GrOsobyAcceptText(TObject* Sender, int ACol, int ARow, const std::string& Value, int SelIdx);
  void GrOsobyGetAlignment(TObject* Sender, int ACol, int ARow, TMAlignment& Al);
  void GrOsobyGetColors(TObject* Sender, int ACol, int ARow, TColor& Tlo, TColor& Tekst, bool Podswietlony);
  // The two producer grids share their handlers; the grid tells the list.
  void GrProducenciGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrProducenciGetEditText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrProducenciGetEditStyle(TObject* Sender, int ACol, int ARow, TMEditStyle& Styl, bool& Wolno);
  void GrProducenciAcceptText(TObject* Sender, int ACol, int ARow, const std::string& Value, int SelIdx);
  void GrProducenciButtonClick(TObject* Sender, int ACol, int ARow, bool& Gora);
  void GrProducenciNavigation(TObject* Sender, TMGridNavigation Nav, int& ACol, int& ARow, int& ALeftCol, int& ATopRow,
                              bool& EdMode, bool& Handled);
  void GrTowaryGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrTowaryGetEditText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrTowaryGetEditStyle(TObject* Sender, int ACol, int ARow, TMEditStyle& Styl, bool& Wolno);
  void GrTowaryAcceptText(TObject* Sender, int ACol, int ARow, const std::string& Value, int SelIdx);
  void GrTowaryButtonClick(TObject* Sender, int ACol, int ARow, bool& Gora);
  void GrTowaryNavigation(TObject* Sender, TMGridNavigation Nav, int& ACol, int& ARow, int& ALeftCol, int& ATopRow,
                          bool& EdMode, bool& Handled);
  // Where the grid goes after its own move from column odKolumny to kolumna.
  int KolumnaTowarowPoRuchu(int odKolumny, int kolumna);

  void SbMagazynClick(TObject* Sender);
  void SbKrajClick(TObject* Sender);
  void SbKasujMagazynClick(TObject* Sender);
  void SbKasujKrajClick(TObject* Sender);
  void BbPWDClick(TObject* Sender);
  void SbFormularzStalegoKlientaClick(TObject* Sender);
  void SbTowaryDostawcyClick(TObject* Sender);
  void SbTowaryProducentaClick(TObject* Sender);
  void SbDodajAdresClick(TObject* Sender);
  void SbUsunAdresClick(TObject* Sender);
  void SbDodajRodzWysylkiClick(TObject* Sender);
  void SbDodajKurieraClick(TObject* Sender);
  void SbUzytkownicyClick(TObject* Sender);
  void PMIKopiujCennikClick(TObject* Sender);
  void PMIWyczyscCennikClick(TObject* Sender);
  // The change event of the list a price list is copied from: the edited
  // contractor is not offered.
  void UkryjSiebieNaLiscie(TDmHLVListaElementow* Lista, bool Pelne);

 private:
  // The warehouse or country picked in its list window; "Brak powiązania"
  // clears the link.
  template <class TLista, class TElement>
  void WybierzPowiazanie(TEdit* edytor, TSpeedButton* przycisk, TElement& element, int biezacy,
                         const std::function<void(int)>& ustaw);
  void ZapiszKodKarty();
  int LiczbaAdresow();
  int WybranyAdres();
  void OdswiezAdresy();
  bool CzyZarzadzaCentrala(const char* flaga);
  bool FlagaTStatusu();
  bool Prawo(int nr);
  bool RabatyTowarowWlaczone();
  bool ZakladkaRabatowOtwarta();
  void UsunBiezacyTowar();
  long double RabatTowaru(int towId, bool& jest);
  // The rebate or fixed price of the current product, shown or for editing.
  void TekstTowaru(int kolumna, bool wyswietlany, std::string& tekst);
  void UstawRabatTowaru(int towId, long double rabat);
  THLVRabatyNaTowaryProducenta* RabatyGrid(TObject* siatka);
  std::string Opis(int znaczenie);
  void UstawOpis(int znaczenie, const std::string& tekst);
  void PrzedZapisemPunkty();

  std::unique_ptr<TDmHLVListaKontrahentow> ListaProducentow;
  std::unique_ptr<TDmHLVListaTowarow> ListaTowarowZRabatem;
  std::unique_ptr<TDmHLVListaTowarow> ListaTowarowDoDodania;
  int IdProducentaTowarow = -1;
  TQelSetOfIntegers TowaryZRabatem{100};
  std::unique_ptr<TDmHLVMagazyn> Magazyn;
  std::unique_ptr<TDmHLVKraj> Kraj;
  std::unique_ptr<TStringList> IdentyfikatorySterownikowEDI;
  THLVPolaReplikacjiKontrahenta PolaReplikowane;
  bool CzySklepSieci = false;
  std::unique_ptr<THLVListaKontBankowych> KontaBankowe;
  std::unique_ptr<THLVPanelParametrowKth> PanelParametrow;
  void UstawObrazek(TSpeedButton* przycisk, int obrazek, int& ostatni);
  int IkonaDodajRodzWysylki = -1, IkonaDodajKuriera = -1, IkonaDodajAdres = -1, IkonaUsunAdres = -1;
  // The initial points taken at the save check, written in the save's own
  // transaction.
  bool FZmianaPunktowPocz = false;
  long double FPunktyPocz = 0;
  // Guards the save's take-back, which may run after the card is closed.
  TLifeGuard Zycie;
};
