#pragma once
// The comparison of a delivered file's lines with their products: which
// lines are unlinked, linked to a deleted product or carry another rate,
// and which are ticked for import.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "library/core/Qellist.h"

class TDmHLVEDI;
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
  TPanel* PanPrzyciski;
  TSpeedButton* SbPrzywroc;
  TSpeedButton* SbKartaNowy;
  TLabel* LblKartaNowy;
  TSpeedButton* SbUsunPowiazanie;
  TSpeedButton* SbAutomat;
  TSpeedButton* SbPrzywrocWszystkie;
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

  void SbPrzywrocClick(TObject* Sender);
  void SbKartaNowyClick(TObject* Sender);
  void SbUsunPowiazanieClick(TObject* Sender);
  void SbAutomatClick(TObject* Sender);
  void SbPrzywrocWszystkieClick(TObject* Sender);
  void SbUsunWszystkieClick(TObject* Sender);
  void MISzukajBrakPowiazaniaClick(TObject* Sender);
  void MISzukajTowarUsunietyClick(TObject* Sender);
  void MISzukajRozneStawkiClick(TObject* Sender);

 private:
  // Each speed button's label follows its enabled state.
  std::vector<std::pair<TSpeedButton*, TLabel*>> FEtykiety;
  bool CzyMoznaZmieniacTowary();
  // The current row when it is a line, else -1.
  int BiezacaLinia();
  void Szukaj(TKierunek Kierunek);
  void SzukajWZbiorze(TQelSetOfIntegers& Zbior, const char* Komunikat, TKierunek Kierunek);
  void SzukajNazwy(TKierunek Kierunek);
  void PrzywrocUsunieteTowary(TFmHLVProgress* Postep);
  // Runs a bulk action with the grid's repainting held; an error is shown
  // and the lines are classified again in any case.
  void AkcjaGrupowa(const std::function<void()>& Akcja);

  TDmHLVWDWykazy* FWykazy;
  TDmHLVEDI* FModul;
  TMDataSet* FLinie;
  std::string FPlik;
  void GrLinieGetText(int ACol, int ARow, std::string& Txt);
};

bool PokazPorownanieEDI(TDmHLVWDWykazy* wykazy, TDmHLVEDI* modul, TMDataSet* linie, const std::string& plik,
                        uint8_t typ, TQelSetOfIntegers* wybrane);
