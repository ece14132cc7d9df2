#pragma once
// A product's deliveries of the last days, newest first, each with how much
// of it the present stock still holds (the stock given to the newest
// deliveries first); read-only, sortable by any column.
#include <cstdint>
#include <string>

#include "backoffice/framework/Fhlvwddg.h"
#include "platform/rtl/DateTime.h"

class TDmHLVPozycjeDok;
class TDmHLVTowar;
class TFmHLVProgress;
class TKMQuery;
class TMDataGrid;
class TMField;
class TMHeader;
class TMSection;
class TMMaster;
class TPanel;

class TFmHLVHistoriaDostaw : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVHistoriaDostaw, TFmHLVWDDlgBase)
 public:
  TFmHLVHistoriaDostaw(TComponent* owner, TDmHLVTowar* towar);
  ~TFmHLVHistoriaDostaw() override;

  TPanel *PanTowar, *PanHistoria;
  TMHeader* HdHistoria;
  TMDataGrid* GrHistoria;

  TDmHLVTowar* Towar;  // not owned
  TDateTime DataOstatniegoBO = 0;
  TDmHLVPozycjeDok* Pozycje;  // owned
  bool CenyBrutto = false;
  int8_t KolumnaSortowania = 0;
  bool Odwrotnie = true;

  // The day number the history can reach back to.
  int OkreslPoczatekHistorii();
  void ZbudujSQLHistorii(TDmHLVPozycjeDok* pozycje, TKMQuery* linie);
  void WczytajHistorie(TFmHLVProgress* okno);
  void Sortuj(int klucz);
  void HdHistoriaSectionClick(TMMaster* Sender, TMSection* Section, TMouseButton Button, TShiftState Shift);
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

  // The row's incoming quantity: returns and outgoing lines count negative.
  long double IloscPrzychodu();
  // The texts of the dates, quantities and prices of the rows.
  void UstawTekstyKolumn();

 private:
  TMField *PoleSortowania = nullptr, *PoleData = nullptr, *PoleKolejnyWDniu = nullptr, *PolePozostalo = nullptr;
  // The row held during a comparison.
  TDateTime WzorData = 0;
  int32_t WzorKolejny = 0;
  std::string WzorTekst;
  long double WzorLiczba = 0;
  short WzorStawka = 0;
  long double WartoscKlucza();
  int PorownajZWzorem();
};

// Shows the history of the product modally; ends in the silent abort when
// the reading is aborted or fails.
void PokazHistorieDostaw(TDmHLVTowar* towar);
