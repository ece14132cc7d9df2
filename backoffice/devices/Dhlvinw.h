#pragma once
// The stock-taking collector settings of this workstation (machine-wide
// registry), the collector driver's parameters, and the in-memory sets that
// the collector import reads its lines into, with their orderings.
#include <cstdint>
#include <string>

#include "backoffice/framework/Dhlvwdbs.h"
#include "library/data/Umcustds.h"

class TDmHLVWDWykazy;
class TKMQuery;
class TMConfig;
class TMDataSet;
class TMField;
class TMFile;
class TMPrintBand;
class THLVBibliotekaSterownika;

class TDmHLVInwentaryzator : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVInwentaryzator, TDmHLVWDBase)
 public:
  TDmHLVInwentaryzator(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVInwentaryzator() override;

  TMConfig* Config;
  TMFile* PlikImp;
  TMFile* PlikArch;
  TMFile* PlikRozb;
  TMFile* PlikExp;
  TKMQuery* QDodKody;
  TMDataSet* DSImport;
  TKMQuery* QIlosci;
  TMPrintBand* BLinia;
  TMDataSet* DSStanyDok;

  TDmHLVWDWykazy* Wykazy;
  const THLVBibliotekaSterownika* Sterownik = nullptr;
  bool ImportZPliku = false;
  int ZbijacPozycje = 2;  // 0 never, 1 weighted codes only, 2 always
  // Imported lines order by code before line number.
  bool PorownujPoKodzie = false;
  // The integer key the import orders each query by, set with its statement.
  std::string PoleKluczaDodKody, PoleKluczaIlosci;

  void WczytajUstawienia(bool tylkoParametry);
  void DeklarujParametry();

  void DSImportCacheCurrentValue(TMCustomDataSet* Sender);
  void DSImportCompareCurrentValue(TMCustomDataSet* Sender, TMDSCompareResult& Wynik);
  void DSStanyDokCacheCurrentValue(TMCustomDataSet* Sender);
  void DSStanyDokCompareCurrentValue(TMCustomDataSet* Sender, TMDSCompareResult& Wynik);
  void QDodKodyCacheCurrentValue(TMCustomDataSet* Sender);
  void QDodKodyCompareCurrentValue(TMCustomDataSet* Sender, TMDSCompareResult& Wynik);
  void QIlosciCacheCurrentValue(TMCustomDataSet* Sender);
  void QIlosciCompareCurrentValue(TMCustomDataSet* Sender, TMDSCompareResult& Wynik);

 private:
  TMField* FImportKod;
  TMField* FImportNrLinii;
  TMField* FStanyTowId;
  std::string FKod;
  int FNrLinii = 0, FTowId = 0, FKluczDodKody = 0, FKluczIlosci = 0;
};
