#pragma once
// The product list window: the product list module's rows under its filter
// panel, optionally beside the assortment tree (a change of the tree's node
// filters the list, keyboard moves only once they rest), with the status
// buttons that also act as the window's keyboard map. The filters the user
// set are kept per user in the registry; a refresh reloads only the
// products changed since the last one.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/framework/Fhlvwyk1.h"
#include "platform/rtl/DateTime.h"

class TCheckBox;
class TDmHLVKontrahent;
class TDmHLVListaArtykulow;
class TDmHLVListaAsortymentow;
class TDmHLVListaKontrahentow;
class TDmHLVListaTowarow;
class TDmHLVMagazyn;
class TEdit;
class TFmHLVWykazTowarow;
class THLVAsTreeNode;
class THLVComboBox;
class THLVStawkiVat;
class TImageList;
class TLabel;
class TSpeedButton;
class TSplitter;
class TTimer;
class TWinControl;
struct TRect;

// What the window asks of the assortment tree form of the product-extras
// windows, which sits in PanAsortymenty in tree mode. Without it installed
// tree mode shows an empty panel.
class THLVDrzewkoAsortymentow {
 public:
  virtual ~THLVDrzewkoAsortymentow() = default;
  virtual TWinControl* GrAsortymenty() = 0;
  virtual bool CzyZablokowane() = 0;
  // Suspends and resumes the tree's refreshing (resuming redraws it).
  virtual void Zablokuj() = 0;
  virtual void Odblokuj() = 0;
  virtual void PrzerwijPrzeciaganie() = 0;
  virtual void UstawBiezacyAsortyment(bool zdarzenie) = 0;
  virtual THLVAsTreeNode* PobierzBiezacyWezel() = 0;
  // With tylkoSprawdz the answer only says whether it could be done.
  virtual bool WytnijAsortyment(bool tylkoSprawdz) = 0;
  virtual bool AnulujWyciecie(bool tylkoSprawdz) = 0;
  virtual bool WklejAsortyment(bool tylkoSprawdz) = 0;
  virtual bool ZnajdzAsortyment(bool naprzod, bool tylkoSprawdz) = 0;
  virtual bool CzyJestTekstSzukania() = 0;
  // Keeps of the search text only what still matches; or clears it.
  virtual void PrzytnijTekstSzukania() = 0;
  virtual void KasujTekstSzukania() = 0;
  // The tree's header, grid and totals from the data.
  virtual void OdswiezKontrolki() = 0;
  virtual void PobierzRozwiniete(TQelSetOfIntegers& ids) = 0;
};

class TFmHLVWykazTowarow : public TFmHLVWykazZwykly {
  HLV_CLASS(TFmHLVWykazTowarow, TFmHLVWykazZwykly)
 public:
  TFmHLVWykazTowarow(TComponent* owner, int tryb, TDmHLVListaElementow* lista);
  ~TFmHLVWykazTowarow() override;

  // Filter controls.
  TLabel *LblFiltrTpT1, *LblFiltrTpT2;
  TEdit* EdFiltrTpT;
  TSpeedButton* SbFiltrTpT;
  TLabel *LblFiltrStatusy1, *LblFiltrStatusy2;
  THLVComboBox* CbFiltrStatusy;
  TLabel *LblStawka1, *LblStawka2;
  THLVComboBox* CbStawka;
  TLabel* LblCentralne;
  TCheckBox* CbCentralne;
  TLabel *LblWidocznoscSkrot, *LblWidocznosc;
  THLVComboBox* CbUkrycNaKasach;
  TPanel* PanArtykul;
  TLabel *LblFiltrArtykul1, *LblFiltrArtykul2;
  TEdit* EdFiltrArtykul;
  TSpeedButton *SbFiltrArtykul, *SbFiltrBezArtykulu;
  TPanel* PanDostawca;
  TLabel *LblDostawca, *StDostawca;
  THLVComboBox* CbDostawca;
  TPanel* PanGrupa;
  TLabel *LblFiltrGrupa1, *LblFiltrGrupa2;
  TEdit* EdFiltrGrupa;
  TSpeedButton *SbFiltrGrupa, *SbFiltrBezGrupy;
  TPanel* PanAsortyment;
  TLabel *LblFiltrAsortyment1, *LblFiltrAsortyment2;
  TEdit* EdFiltrAsortyment;
  TSpeedButton* SbFiltrAsortyment;
  TLabel* LblBezPodasortymentow;
  TCheckBox* CbBezPodasortymentow;
  TPanel* PanProducent;
  TLabel *LblFiltrProducent1, *LblFiltrProducent2;
  TEdit* EdFiltrProducent;
  TSpeedButton *SbFiltrProducent, *SbFiltrBezProducenta;
  TPanel* PanAsortymenty;
  TSplitter* Splitter;
  TTimer* TmZmianaAs;
  TImageList* ImLKasuj;

  char FRodzajPaneluDostawcy = 0;
  std::unique_ptr<TDmHLVListaAsortymentow> FListaAsortymentowWyboru;
  std::unique_ptr<TDmHLVListaKontrahentow> FListaProducentow;
  std::unique_ptr<TDmHLVListaAsortymentow> FListaAsortymentowDrzewka;
  std::unique_ptr<THLVDrzewkoAsortymentow> FDrzewko;
  int FStanKasujGrupa = -1, FStanKasujProducent = -1, FStanKasujArtykul = -1;
  std::unique_ptr<TDmHLVListaArtykulow> FWlasnaListaArtykulow;
  TDateTime FCzasZmianyDrzewka = 0;
  TDateTime FCzasWyboruWDrzewku = 0;
  int FAsIdZDrzewka = -1;
  bool FBezPodasortymentowZDrzewka = false;
  bool FDrzewkoZLewej = true;
  std::unique_ptr<THLVStawkiVat> FStawkiVat;
  std::unique_ptr<TDmHLVKontrahent> FElementProducenta;
  std::unique_ptr<TDmHLVMagazyn> FMagazynTytulu;

  virtual int PrawaKrawedzFiltrow();
  virtual bool CzyStalyFiltrAsortymentu() { return false; }
  virtual bool CzyStalyPanelArtykulu() { return false; }
  // The caption's first words, before the filters and counts.
  virtual std::string PoczatekTytulu(bool pelny);
  // The list's highlight of a cell of the current row: 1 a price of a
  // product with old prices recorded, 2 the code the list is sorted by; 0 none.
  int WyroznienieKomorki(int kolumna);

  TDmHLVListaTowarow* PobierzListeTowarow() const;
  void UstawUkladDrzewka();
  bool EdytujFiltrPKWiU();
  bool CzyMoznaZmieniacTowary();
  TDmHLVListaArtykulow* PobierzListeArtykulow();
  bool CzyWyborDoAkcjiGrupowej();
  void ZmianaAsortymentuWDrzewku(bool przezNawigacje);
  void OdswiezNaZadanieDrzewka() { Odswiez(true); }
  TMStatusButton* PrzyciskSzczegolowDlaDrzewka();
  void TmZmianaAsTimer(TObject* Sender);

  void SbFiltrTpTClick(TObject* Sender);
  void SbFiltrGrupaClick(TObject* Sender);
  void SbFiltrBezGrupyClick(TObject* Sender);
  void SbFiltrArtykulClick(TObject* Sender);
  void SbFiltrBezArtykuluClick(TObject* Sender);
  void SbFiltrAsortymentClick(TObject* Sender);
  void SbFiltrProducentClick(TObject* Sender);
  void SbFiltrBezProducentaClick(TObject* Sender);

  void CzyWyjscZSiatki(bool& Pozwol, TWinControl* Siatka, bool Naprzod) override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  void OznaczPrzyciskEnter() override;
  void WykonajOdswiezanie(TFmHLVProgress* postep) override;
  void WczytajUstawieniaFiltru(const std::string& klucz) override;
  void ZapiszUstawieniaFiltru(const std::string& klucz) override;
  void KluczWykazu(std::string& klucz) override { klucz = "Towary"; }
  void IkonyWiersza(int& obrazek, int& maska) override;
  void UstawTytul(bool pelny) override;
  bool DostosujDoKolumn() override;
  bool CzyJestKontekst() override { return true; }
  bool EdytujKontekst() override;
  bool CzyMoznaDodawac() override { return !CzyFiltrDostawcyLubProducenta(); }
  bool CzyMoznaKlonowac() override { return !CzyFiltrDostawcyLubProducenta(); }
  bool CzyMoznaDodacTeraz() override;
  bool CzyMoznaUsuwac() override { return !CzyFiltrDostawcyLubProducenta(); }
  bool CzyMoznaUsunacTeraz() override;
  bool Usun() override;
  bool CzyMoznaPrzywracac() override { return !CzyFiltrDostawcyLubProducenta(); }
  bool CzyMoznaPrzywrocicTeraz() override;
  bool Przywroc() override;
  bool ParametryWydruku(std::string& tytul, std::string& podtytul, std::string& klucz) override;
  bool KolumnaDoWydruku(TMSection* kolumna, std::string& naglowek, char& rodzaj, char& wyrownanie,
                        char tryb) override;
  void WartoscKolumnyDoWydruku(THLVDaneKolumnyTabeli* dane, std::string& tekst, int& calkowita, long double& liczba,
                               TDateTime& data) override;
  bool CzyWykazAktywny() override;
  void PrzywrocAktywnaKontrolke() override;
  TWinControl* ZapamietajAktywnaKontrolke() override;
  void PrzedOdswiezeniem(int sklepId, int id) override;
  int PozycjaPoOdswiezeniu() override;
  void OtworzWykaz(bool pelne) override;
  void Odswiez(bool pelne) override;
  bool CzyKolumnaPrzeszukiwana(const std::string& nazwa) override;
  // The product buffer sorts by itself and skips no character.
  const char* ZnakiPomijanePrzySortowaniu() override { return nullptr; }
  void UstalKoloryKomorki(int kolumna, int wiersz, TColor& kolorTla, TColor& kolorCzcionki, bool zaznaczona) override;

 private:
  bool CzyDrzewkoAktywne();
  bool CzyFiltrDostawcyLubProducenta();
  bool Prawo(int nr);
  bool CzyTowaryZCentrali();
  bool CzyArtykuly();
  bool CzyFiltrGrupy();
  bool CzyAktywnyWiersz();
  void UstawPanelDostawcy();
  void ZmianaFiltru(bool zmiana);
  void RysujKasuj(TSpeedButton* przycisk, int& stan, int znak);
  // The status codes of CbFiltrStatusy's items.
  int KodStatusu(int pozycja);
  std::vector<short> FNotowaneStawki;
  bool FStawkiNotowane = false;
};

// The status code of a "Status" text of the settings (case, Polish letters
// and blanks aside; anything else is 0), and the text written for a code.
int KodStatusuZRejestru(const std::string& tekst);
std::string TekstStatusuDoRejestru(int kod);
