#pragma once
// The product list that compares the chain's shops: the product list window
// (its filters, assortment tree and product grid) with, beside the product
// grid, a shop grid with a column per shop, or per value of a shop
// parameter, whose cells (locks, imposed prices, stock) fill as the worker
// answers. The two grids share rows, scrolling, marks and colours.
#include <memory>
#include <string>

#include "backoffice/dictionaries/products/Fhlvwytw.h"
#include "backoffice/shops/Uhlvbutp.h"
#include "library/core/Qellist.h"

class TDmHLVListaKontrahentow;
class TEdit;
class TFmHLVFiltrKthParam;
class TSpeedButton;
class TDmHLVListaKthParam;
class TDmHLVListaElementow;
class THLVComboBox;
class TLabel;
class TSplitter;

class TFmHLVWykazTowPorownanieGrupSklepow : public TFmHLVWykazTowarow {
  HLV_CLASS(TFmHLVWykazTowPorownanieGrupSklepow, TFmHLVWykazTowarow)
 public:
  TFmHLVWykazTowPorownanieGrupSklepow(TComponent* owner, char tryb, TDmHLVListaElementow* lista);
  ~TFmHLVWykazTowPorownanieGrupSklepow() override;

  TLabel* LblFiltrParametrySklepow1;
  TLabel* LblFiltrParametrySklepow2;
  TEdit* EdFiltrParametrySklepow;
  TSpeedButton* SbFiltrParametrySklepow;
  TLabel* LblGrupowanie1;
  TLabel* LblGrupowanie2;
  THLVComboBox* CbGrupowanie;
  TLabel* LblPole1;
  TLabel* LblPole2;
  THLVComboBox* CbPole;
  TSplitter* SplitTowary;
  TPanel* PanSklepy;
  TMHeader* HdSklepy;
  TMTextGrid* GrZnajdzSklepy;
  TMTextGrid* GrSklepy;
  TTimer* TimerSklepy;

  std::unique_ptr<TDmHLVListaKontrahentow> FSklepy;
  // The shop parameters the columns may be grouped by.
  std::unique_ptr<TDmHLVListaKthParam> FParametry;
  std::unique_ptr<TFmHLVFiltrKthParam> FFiltrParametrow;
  THLVPGSTypyDanych FTypyDanych;
  // The worker, its queues and the cell cache.
  THLVPGSCykl FCykl;
  int FGrupowanieParId = -1;
  TQelIntegerIndex FSklepDoKolumny{100};
  TQelListOfIntegers FSklepWKolumnie{100};
  TQelIntegerIndex FNrSklepu{100};
  TQelIntegerIndex FWartoscDoKolumny{100};
  TQelListOfIntegers FWartoscWKolumnie{100};
  TQelIntegerIndex FIloscSklepowWartosci{100};
  bool FRysowanieSklepow = false;
  bool FPierwszePokazanie = true;

  void KluczWykazu(std::string& klucz) override { klucz = "TowaryNaGrupachSklepow"; }
  std::string PoczatekTytulu(bool) override { return "Porównanie towarów na grupach sklepów"; }
  void OtworzWykaz(bool pelne) override;
  void WczytajUstawieniaFiltru(const std::string& klucz) override;
  void ZapiszUstawieniaFiltru(const std::string& klucz) override;
  void Odswiez(bool pelne) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  bool ParametryWydruku(std::string& tytul, std::string& podtytul, std::string& klucz) override;
  void PrzyZamknieciu() override;
  bool Szczegoly() override;
  bool CzyWykazAktywny() override;
  // Both search lines stay, so that the rows of the two grids line up.
  bool CzyUkrywacPustaPrzeszukiwarke() override { return false; }
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void CzyWyjscZSiatki(bool& Pozwol, TWinControl* Siatka, bool Naprzod) override;
  TWinControl* ZapamietajAktywnaKontrolke() override;
  bool CzyPrzeszukiwarkaAktywna(bool sprawdzFokus) override;
  void OdswiezPrzeszukiwarke() override;
  void KasujPrzeszukiwarke(bool pelne) override;
  void ZaznaczWszystkie() override;
  void OdznaczWszystkie() override;
  void OdwrocZaznaczenie() override;
  void ZaznaczTylkoBiezacy() override;
  void ZmianaZaznaczenia(bool odswiezSiatke) override;
  void OdswiezWiersz(int wiersz) override;
  // The product filters end before the data-kind chooser; the article
  // panel keeps its width.
  int PrawaKrawedzFiltrow() override;
  bool CzyStalyPanelArtykulu() override { return true; }
  void UstalKoloryKomorki(int kolumna, int wiersz, TColor& tlo, TColor& tekst, bool podswietlona) override;
  void ZmianaBiezacegoWiersza(TObject* siatka) override;
  bool CzyWyslacKomunikatOdroczony(int& parametr, TObject* siatka) override;
  void ObsluzKomunikatOdroczony(int parametr) override;
  void NawigacjaWSiatce(TMCustomGrid* siatka, TMGridNavigation nawigacja, int staraLewa, int staraKolumna,
                        int nowaLewa, int nowaKolumna) override;

  // The main thread's step of the worker cycle: answers in, missing cells out.
  void ObsluzKolejki(bool pelne);
  int PobierzIdTowarow(TQelSetOfIntegers& towary, int pierwszy, int ile);
  int IdTowaruWWierszu(int wiersz);

  void GrSklepyGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrSklepyGetAlignment(TObject* Sender, int ACol, int ARow, TMAlignment& Al);
  void GrSklepyGetColors(TObject* Sender, int ACol, int ARow, TColor& BGColor, TColor& FGColor, bool Highlighted);
  void GrSklepyKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void GrZnajdzSklepyGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrZnajdzSklepyGetColors(TObject* Sender, int ACol, int ARow, TColor& BGColor, TColor& FGColor,
                               bool Highlighted);
  void GrSklepyNavigation(TObject* Sender, TMGridNavigation Nav, int& ACol, int& ARow, int& ALeftCol, int& ATopRow,
                          bool& EdMode, bool& Handled);
  void SbFiltrParametrySklepowClick(TObject* Sender);
  void TimerSklepyTimer(TObject* Sender);
  void DoShow() override;
  // Keeps the assortment, product and shop panes within their bounds.
  void PanWszystkoResize(TObject* Sender);

 private:
  void ZbudujKolumny();
};

// Registers the window behind the product list's comparison mode.
void ZainstalujWykazTowPorownanieGrupSklepow();
