#pragma once
// The comparison of a delivered file's lines with their products: which
// lines are unlinked, linked to a deleted product or carry another rate,
// and which are ticked for import.
#include <cstdint>
#include <functional>
#include <string>

#include "library/core/Qellist.h"

class TDmHLVEDI;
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

class TMHeader;
class TMTextGrid;
class TPanel;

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

  THLVStanyLiniiEDI Stany;
  const uint8_t RodzajEDI;
  bool UkryjCenyZakupu = false;

  void PrzeliczStanyLinii();
  void PokazLiczniki();
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

 private:
  TDmHLVWDWykazy* FWykazy;
  TDmHLVEDI* FModul;
  TMDataSet* FLinie;
  std::string FPlik;
  void GrLinieGetText(int ACol, int ARow, std::string& Txt);
};

bool PokazPorownanieEDI(TDmHLVWDWykazy* wykazy, TDmHLVEDI* modul, TMDataSet* linie, const std::string& plik,
                        uint8_t typ, TQelSetOfIntegers* wybrane);
