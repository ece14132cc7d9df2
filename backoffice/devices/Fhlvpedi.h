#pragma once
// The comparison of a delivered file's lines with their products: which
// lines are unlinked, linked to a deleted product or carry another rate,
// and which are ticked for import.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "library/core/Qellist.h"

class TDmHLVAsortyment;
class TDmHLVEDI;
class TDmHLVJednostka;
class TDmHLVListaKodowWazonych;
class TDmHLVListaTowarow;
class TDmHLVTowar;
class TFmHLVProgress;
class TDmHLVWDWykazy;
class TMDataSet;

class THLVStanyLiniiEDI {
 public:
  THLVStanyLiniiEDI(TDmHLVWDWykazy* wykazy, TMDataSet* linie, TQelSetOfIntegers* wybrane);
  THLVStanyLiniiEDI(const THLVStanyLiniiEDI&) = delete;
  THLVStanyLiniiEDI& operator=(const THLVStanyLiniiEDI&) = delete;

  // Disjoint; only lines in neither of the first two may be ticked.
  TQelSetOfIntegers Niepowiazane, Usuniete, InneStawki;
  TQelSetOfIntegers* Wybrane;  // the caller's

  // Classifies every line again and unticks those that may not be ticked.
  void Przelicz();
  bool MoznaZaznaczyc(int linia);
  void ZaznaczWszystkie();
  void OdznaczWszystkie();
  void OdwrocZaznaczenie();
  // Every line ticked, no other rates, and the window not wanted then.
  bool MoznaPominacOkno();

 private:
  TDmHLVWDWykazy* FWykazy;
  TMDataSet* FLinie;
};

#include "backoffice/framework/Fhlvwddg.h"

class TImageList;
class TLabel;
class TMenuItem;
class TMHeader;
class TMSection;
class TMTextGrid;
class TPanel;
class TPopupMenu;
class TSpeedButton;

// Each line of the file over the product it was matched to; the lines
// ticked here go onto the target.
class TFmHLVPorownanieEDI : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVPorownanieEDI, TFmHLVWDDlgBase)
 public:
  TFmHLVPorownanieEDI(TComponent* owner, TDmHLVWDWykazy* wykazy, TDmHLVEDI* modul, TMDataSet* linie,
                      const std::string& plik, uint8_t typ, TQelSetOfIntegers* wybrane);
  ~TFmHLVPorownanieEDI() override;

  TPanel* PanLegenda;
  TPanel* PanPlik;
  TPanel* PanBaza;
  TPanel* PanNiepowiazanych;
  TPanel* PanUsunietych;
  TPanel* PanInnychStawek;
  TPanel* PanWybranych;
  TMHeader* HdLinie;
  TMTextGrid* GrLinie;
  TImageList* ImLStatus;  // 1 goods, 2 packaging, 3 service, 4 no link; 0 the deleted overlay
  TImageList* ImLHD;      // 0 net, 1 gross
  TPanel* PanPrzyciski;
  TSpeedButton* SbWybor;
  TSpeedButton* SbPrzywroc;
  TSpeedButton* SbKartaNowy;
  TLabel* LblKartaNowy;
  TSpeedButton* SbUsunPowiazanie;
  TSpeedButton* SbAutomat;
  TSpeedButton* SbPrzywrocWszystkie;
  TSpeedButton* SbNoweWszystkie;
  TSpeedButton* SbUsunWszystkie;
  TPopupMenu* PopMenSzukaj;
  TMenuItem* MISzukajBrakPowiazania;
  TMenuItem* MISzukajTowarUsuniety;
  TMenuItem* MISzukajRozneStawki;

  enum class TSzukanie { Brak, Niepowiazane, Usuniete, InneStawki, Nazwa };
  enum class TKierunek { Poczatek, Naprzod, Wstecz };
  TSzukanie OstatnieSzukanie = TSzukanie::Brak;
  std::string SzukanyTekst;
  bool SzukajOdPoczatku = false, SzukajWEDI = true, SzukajWBazie = true;

  THLVStanyLiniiEDI Stany;
  const uint8_t RodzajEDI;
  bool UkryjCenyZakupu = false;

  void PrzeliczStanyLinii();
  void PokazLiczniki();
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void HdLinieSectionClick(TMSection* Sekcja, TMouseButton Przycisk);

  void SbWyborClick(TObject* Sender);
  void SbPrzywrocClick(TObject* Sender);
  void SbKartaNowyClick(TObject* Sender);
  void SbUsunPowiazanieClick(TObject* Sender);
  void SbAutomatClick(TObject* Sender);
  void SbPrzywrocWszystkieClick(TObject* Sender);
  void SbNoweWszystkieClick(TObject* Sender);
  void SbUsunWszystkieClick(TObject* Sender);
  void MISzukajBrakPowiazaniaClick(TObject* Sender);
  void MISzukajTowarUsunietyClick(TObject* Sender);
  void MISzukajRozneStawkiClick(TObject* Sender);

 private:
  // Each speed button's label follows its enabled state.
  std::vector<std::pair<TSpeedButton*, TLabel*>> FEtykiety;
  static bool Tak(const std::string& tekst, const char* tytul, bool domyslnieNie);
  void UtworzObrazki();
  void GrLinieGetImages(int ACol, int ARow, bool& ShowStatPic, int& StatPic, int& StatMask);
  void GrLinieGetColors(int ACol, int ARow, TColor& Tlo, TColor& Tekst, bool Zaznaczony);
  bool CzyMoznaZmieniacTowary();
  // The current row when it is a line, else -1.
  int BiezacaLinia();
  void Szukaj(TKierunek Kierunek);
  void SzukajWZbiorze(TQelSetOfIntegers& Zbior, const char* Komunikat, TKierunek Kierunek);
  void SzukajNazwy(TKierunek Kierunek);
  void PrzywrocUsunieteTowary(TFmHLVProgress* Postep);

  // ---- new product cards from the file's lines ----
  // Names from the file mapped to assortments (units), newest first; the
  // name last looked up in vain waits for the card to give it an id.
  struct TAliasy {
    std::deque<std::pair<int, std::string>> Wiersze;
    std::string Nieznany;
    void Dodaj(int id, const std::string& nazwa);
    int Znajdz(const std::string& nazwa);
  };
  std::unique_ptr<TDmHLVListaTowarow> ListaTowarowWyboru;
  std::unique_ptr<TDmHLVListaKodowWazonych> KodyWazone;
  std::unique_ptr<TDmHLVTowar> TowarKarty;
  TAliasy DSAsortymenty, DSJM;
  int LicznikKart = 0;
  void PrzygotujZakladanieKart();
  void ZwolnijNarzedziaKart();
  TDmHLVListaTowarow* PobierzListeTowarow();
  void WczytajAliasyAsortymentow();
  void WczytajAliasyJednostek();
  int ZnajdzAsortymentWgAliasu(const std::string& nazwa);
  int ZnajdzJednostkeWgAliasu(const std::string& nazwa);
  void DodajAliasAsortymentu(int id, const std::string& nazwa);
  void DodajAliasJednostki(int id, const std::string& nazwa);
  bool CzyMoznaZakladacKarty();
  // The new product's id, or -1 when its card was not saved.
  int ZalozKarteTowaru(int linia);
  void ZakladajKartyKrok(TFmHLVProgress* Postep, bool& Koniec);
  void UzupelnijNowyAsortyment(TDmHLVTowar* Towar, TDmHLVAsortyment* Asortyment);
  void ZapamietajNowyAsortyment(TDmHLVTowar* Towar, TDmHLVAsortyment* Asortyment);
  void UzupelnijNowaJednostke(TDmHLVTowar* Towar, TDmHLVJednostka* Jednostka);
  void ZapamietajNowaJednostke(TDmHLVTowar* Towar, TDmHLVJednostka* Jednostka);
  // An abort ends the action quietly, an error is shown.
  static void PokazBledy(const std::function<void()>& Akcja);
  void BezOdswiezania(const std::function<void()>& Akcja);
  // A bulk action with the grid's repainting held, the lines classified
  // again in any case.
  void AkcjaGrupowa(const std::function<void()>& Akcja);

  TDmHLVWDWykazy* FWykazy;
  TDmHLVEDI* FModul;
  TMDataSet* FLinie;
  std::string FPlik;
  void GrLinieGetText(int ACol, int ARow, std::string& Txt);
};

bool PokazPorownanieEDI(TDmHLVWDWykazy* wykazy, TDmHLVEDI* modul, TMDataSet* linie, const std::string& plik,
                        uint8_t typ, TQelSetOfIntegers* wybrane);
