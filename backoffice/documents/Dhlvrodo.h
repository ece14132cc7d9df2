#pragma once
// The settlement of one saved document's lines against warehouse lots: the
// module with its queries and working sets, and the steps that read what a
// settlement starts from (lines, stored allocations, press links, the
// transfer it follows, a shift's outgoing lots, earlier documents).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/documents/Uhlvprmg.h"
#include "backoffice/framework/Dhlvwdbs.h"
#include "library/core/Qellist.h"

class TDmHLVWDWykazy;
class TKMQuery;
class TMDataSet;

// A line link text "DokId;Kolejnosc": both parts trimmed whole numbers, true
// only when both are 0 or more.
bool RozbierzLaczePozycji(const std::string& tekst, int32_t& dokId, int32_t& kolejnosc);

class TDmHLVRozliczanieDokumentu : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVRozliczanieDokumentu, TDmHLVWDBase)
  // tryb decides which products settle at once and which day the
  // allocations carry; the line save passes 3.
  TDmHLVRozliczanieDokumentu(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy, uint8_t tryb);
  ~TDmHLVRozliczanieDokumentu() override;

  TDmHLVWDWykazy* Wykazy;  // not owned
  uint8_t Tryb;

  // Queries and working sets, owned by the module.
  TKMQuery* QPoprz;
  TKMQuery* QTekstyPoz;
  TKMQuery* QPoz;
  TKMQuery* QRoz;
  TKMQuery* QRozMMW;
  TKMQuery* QPras;
  TKMQuery* QRozPrzec;
  TMDataSet* DSRozPrzec;
  TMDataSet* DSRec;
  TKMQuery* QFifo;
  TKMQuery* QLast;
  TKMQuery* QPartieDost;
  TKMQuery* QPartieOdb;
  TKMQuery* QFifoDok;
  TKMQuery* QFifoPoz;
  TKMQuery* QFifoRoz;

  // (DokId, Kolejnosc) of the lines the run settled, for the price rewrite.
  TQelSetOfCoords ZaznaczonePozycje{64};
  // Documents whose prices the rewrite changed.
  TQelSetOfIntegers ZmienioneDokumenty{64};
  // Line number to the first row of QRoz, QRozMMW and QPras (RozKolejnosc).
  TQelIntegerIndex IdxRoz{64};
  TQelIntegerIndex IdxRozMMW{64};
  TQelIntegerIndex IdxPras{64};
  // The document an incoming transfer follows, -1 when none.
  int32_t PoprzedniDokMM = -1;
  // Already settled quantities per (product, lot); nothing attaches one here.
  const THLVTabelaIlosciPar* TabelaRozliczonych = nullptr;

  void WyczyscZmiany();
  // Made on first use; null when lots are not in use.
  THLVProfilePrtMag* GetProfilePrtMag();

  // ---- reading steps ----
  void WczytajPozycje(int32_t dokId);
  void WczytajRozliczenia(int32_t dokId);
  void WczytajRozliczeniaPrasy(int32_t dokId);
  void WczytajRozliczeniaMM(int32_t dokId);
  // Adds what one outgoing line of a shift took from each lot to DSRozPrzec.
  void ZbierzRozchodyPrzesuniecia(int32_t dokId, int32_t kolejnosc);
  // A return to a supplier (kinds 4 and 26): the earlier receipts and each
  // line's link to an earlier line. Gives the list's count.
  int WczytajPoprzednieDostawy(std::vector<int32_t>& lista, int32_t dokId, int32_t magId, int16_t typDok,
                               TQelIntegerIndex& idxDok, TQelIntegerIndex& idxPoz);
  // A customer or receipt return (kinds 7, 80 and 8): the earlier issues.
  int WczytajPoprzednieDokumentyZTekstu(std::vector<int32_t>& lista, int32_t dokId, int32_t magId, int16_t typDok);

 private:
  void Otworz(TKMQuery* q, const std::string& sql, bool wszystkie);
  void Indeksuj(TKMQuery* q, const char* pole, TQelIntegerIndex& idx);
  std::unique_ptr<THLVProfilePrtMag> FProfile;
  bool FProfileWczytane = false;
};
