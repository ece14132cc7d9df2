#pragma once
// The loyalty engine: owns one database adapter (the head office's or the
// back office's) and the rule configuration, and runs the points run and the
// withdraw run behind the back office's progress window.
#include <functional>
#include <memory>

#include "loyalty/Intfaces.h"

class THlvPLDatabase;
class THlvPLRuleConfig;
class TYqPLDatabase;

class THlvPLEngine : public ILPSEngine {
 public:
  THlvPLEngine(TDmHLVWDWykazy* listsModule, bool headOffice, bool readOnly, TDateTime referenceDate);
  ~THlvPLEngine() override;

  void showConfiguration(bool flag) override;
  void computePoints(bool silent) override;
  void withdrawPoints(TDateTime from, TDateTime to) override;
  // Adds (without clearing) the assortments the stored rules exclude.
  void getRulesAssortments(TQelSetOfIntegers* result);

  // The two runs; the progress window may be absent.
  void PunktyWPostepie(TFmHLVProgress* progress);
  void WycofanieWPostepie(TFmHLVProgress* progress);
  // Whether the latest session entry of the replication program is a start.
  bool isReplicationRunning();

  ILPSTargetDatabase* GetTargetDatabase() const { return FTargetDatabase; }
  ILPSSourceDatabase* GetSourceDatabase() const { return FSourceDatabase; }
  THlvPLRuleConfig* GetRuleConfig() const { return FRuleConfig.get(); }

 private:
  TDmHLVWDWykazy* FListsModule;
  std::unique_ptr<THlvPLDatabase> FHlvDatabase;
  std::unique_ptr<TYqPLDatabase> FYqDatabase;
  ILPSTargetDatabase* FTargetDatabase = nullptr;
  ILPSSourceDatabase* FSourceDatabase = nullptr;
  std::unique_ptr<THlvPLRuleConfig> FRuleConfig;
  TDateTime FWithdrawFrom = 0, FWithdrawTo = 0;
  TDateTime FReferenceDate;
  bool FHeadOffice;
};

// Installs the engine behind the product card's question about the rules'
// assortments; the program calls it once at start-up.
void HLVZarejestrujLojalnosc();
