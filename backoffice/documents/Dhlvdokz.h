#pragma once
// The save path of a document header: the checks before a save, the closed
// accounting period, the lot numbers of new lots, the insert and the update.
#include <cstdint>
#include <string>

#include "platform/rtl/DateTime.h"

class TDmHLVWDWykazy;

// True when the date is not later than the last day of the closed period;
// mozna tells whether this user may still save there. With odswiez the
// stored end is read again, so another workstation's change is seen.
bool CzyDataWOkresieZamknietym(TDmHLVWDWykazy* wykazy, bool& mozna, bool odswiez, TDateTime data);

// The header values of a new document, as WstawNaglowekNowegoDok writes them.
struct THLVNaglowekNowegoDok {
  int32_t UzId = -1, MagId = -1;
  TDateTime Data = 0;
  int32_t KolejnyWDniu = 0;  // below 1: computed
  TDateTime DataDod = 0, DataPom = 0;
  std::string NrDok;  // receives the assigned number
  std::string WyroznikNumeru;
  bool Numeruj = true;
  int16_t TypDok = 999;
  bool Oznaczony = false, Aktywny = true;
  int32_t Opcja1 = 0, Opcja2 = 0, Opcja3 = 0, Opcja4 = 0;
  bool CenyZakBrutto = false, CenySpBrutto = false;
  int32_t FormaPlat = 0, TerminPlat = 0;
  int8_t PoziomCen = 1;
  long double RabatProc = 0;
  // Netto .. Razem, DoZaplaty, Zaplacono, Kwota1 .. Kwota12, in the column order.
  long double Kwoty[27] = {};
  int32_t Param[6] = {};
  int32_t EksportLedvo = 0;
  int32_t KontrId = -1, KasaId = -1, PoprzedniDokId = -1;
};

// Writes the Dok row with its day sequence and number, and its link rows;
// gives the new DokId.
int WstawNaglowekNowegoDok(TDmHLVWDWykazy* wykazy, THLVNaglowekNowegoDok& dane);

// Removes the warehouse's dated records (Zasob, table 1075) from the day on.
void UsunZasobyMagazynuOdDaty(TDmHLVWDWykazy* wykazy, int32_t magId, TDateTime data);
