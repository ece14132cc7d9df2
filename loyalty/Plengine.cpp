/*
 * Runs the loyalty operations for a head office or a back office. The constructor picks one
 * database adapter by the head-office flag, points both the source and the target interface at it,
 * and creates the rule configuration. Entry points reload the rules from the target before using
 * them. computePoints and withdrawPoints ask the user, then run PunktyWPostepie or
 * WycofanieWPostepie inside the progress window. Each entry point that declares a
 * TZwolnienieWspolnych releases the shared UI and rule managers on leaving, whether it returns or
 * throws.
 */
#include "loyalty/Plengine.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "library/data/Kmquery.h"
#include "library/data/Qelfield.h"
#include "loyalty/Cstrcpbf.h"
#include "loyalty/Errors.h"
#include "loyalty/Fmhlvcfg.h"
#include "loyalty/Ruleman.h"
#include "loyalty/Rulescfg.h"
#include "loyalty/Syshlvdb.h"
#include "loyalty/Sysyqdb.h"
#include "loyalty/Tarrectn.h"
#include "loyalty/Uimanag.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The activity-marker name that a head-office points run writes to the lists module.
const char* const Znacznik = "NaliczaniePunktow";

// The shared UI and rule managers go at the end of every operation.
struct TZwolnienieWspolnych {
  // Runs both on return and on exceptions. Each operation declares it first, so it is destroyed
  // after everything else the operation created.
  ~TZwolnienieWspolnych() {
    releaseUIManager();
    releaseRuleManager();
  }
};

}  // namespace

THlvPLEngine::THlvPLEngine(TDmHLVWDWykazy* listsModule, bool headOffice, bool readOnly, TDateTime referenceDate)
    : FListsModule(listsModule), FReferenceDate(referenceDate), FHeadOffice(headOffice) {
  if (headOffice) {
    FYqDatabase = std::make_unique<TYqPLDatabase>(listsModule);
    // Source and target are the same adapter. The unique_ptr owns it and the two raw pointers only
    // borrow it.
    FTargetDatabase = FYqDatabase.get();
    FSourceDatabase = FYqDatabase.get();
  } else {
    FHlvDatabase = std::make_unique<THlvPLDatabase>(listsModule);
    FTargetDatabase = FHlvDatabase.get();
    FSourceDatabase = FHlvDatabase.get();
  }
  FRuleConfig = std::make_unique<THlvPLRuleConfig>(listsModule, readOnly);
}

THlvPLEngine::~THlvPLEngine() {
  FRuleConfig.reset();
  FYqDatabase.reset();
  FHlvDatabase.reset();
}

void THlvPLEngine::showConfiguration(bool) {
  TZwolnienieWspolnych Z;
  FTargetDatabase->loadRuleConfiguration(FRuleConfig.get());
  std::unique_ptr<TFmHlvPLKonfig> Okno(new TFmHlvPLKonfig(nullptr, FRuleConfig.get(), FTargetDatabase));
  Okno->ShowModal();
}

void THlvPLEngine::computePoints(bool silent) {
  TZwolnienieWspolnych Z;
  // silent skips both the question and the closing message. Declining the question returns before
  // any work is done.
  if (!silent && !getUIManager()->askQuestion("Czy uruchomić naliczanie punktów ?")) return;
  const bool Sukces =
      WykonajZPostepem(FListsModule, true, nullptr, [this](TFmHLVProgress* P) { PunktyWPostepie(P); });
  if (Sukces && !silent) getUIManager()->showInformation("Obliczenia systemu lojalnościowego zakończone");
}

void THlvPLEngine::withdrawPoints(TDateTime from, TDateTime to) {
  TZwolnienieWspolnych Z;
  if (!getUIManager()->askQuestion("Czy uruchomić wycofanie naliczenia punktów ?")) return;
  // The range is kept in members because the lambda passes only the progress window to
  // WycofanieWPostepie.
  FWithdrawFrom = from;
  FWithdrawTo = to;
  if (WykonajZPostepem(FListsModule, true, nullptr, [this](TFmHLVProgress* P) { WycofanieWPostepie(P); }))
    getUIManager()->showInformation("Wycofywanie naliczenia punktów zakończone");
}

void THlvPLEngine::getRulesAssortments(TQelSetOfIntegers* result) {
  FTargetDatabase->loadRuleConfiguration(FRuleConfig.get());
  FRuleConfig->getRulesAssortments(result);
}

bool THlvPLEngine::isReplicationRunning() {
  TKMQuery Q(nullptr);
  FListsModule->BazaDanych->PowiazQuery(&Q);
  Q.SetForwardOnly(true);
  TStringList L;
  L.Add(
      "/*Sprawdzenie czy ostatnie sesja repla sie zakonczyla*/select top 1 Akcja\r\nfrom Zmiana Z, Sesja S\r\nwhere "
      "Z.SesjaId = S.SesjaId and S.TypAplikacji = 6 and Z.Akcja in (1, 2)\r\norder by Czas desc");
  Q.SetSQL(&L);
  Q.Open();
  // Closes the query only if an exception leaves the scope; the normal path closes it below.
  auto Sprzatanie = ScopeFail([&] { Q.Close(); });
  Q.First();
  // An empty result counts as not running. Only Akcja 1 on the newest row counts as running.
  const bool Dziala = !Q.Eof() && Q.FieldByName("Akcja")->GetAsInteger() == 1;
  Q.Close();
  return Dziala;
}

void THlvPLEngine::PunktyWPostepie(TFmHLVProgress* P) {
  TCustomerBuf Bufor;
  // Resets the marker to 0 only if an exception leaves the run. A cancel during the wait returns
  // before the marker is first written.
  auto Sprzatanie = ScopeFail([&] { if (FHeadOffice) FListsModule->ZapiszZnacznikDzialania(0, Znacznik); });
  if (FHeadOffice) {
    // Polls the replication state every ten seconds and checks for cancellation each second. A
    // cancel here returns without an error.
    while (isReplicationRunning()) {
      UstawProgressTekst1(P, "Czekam na zakończenie działania programu HlvRepl");
      for (int I = 0; I < 10; ++I) {
        Sleep(1000);
        if (CzyPrzerwac(P)) return;
      }
    }
    // The same value is written again after the sales are read and every 1000 customers, and 0 is
    // written at the end.
    FListsModule->ZapiszZnacznikDzialania(180, Znacznik);
  }
  UstawProgressTekst1(P, "Odczyt reguł systemu lojalnościowego z bazy");
  FTargetDatabase->loadRuleConfiguration(FRuleConfig.get());
  UstawProgressTekst1(P, "Odczyt klientów systemu lojalnościowego z bazy");
  FSourceDatabase->readCustomers();
  for (int J = 0; J < FSourceDatabase->getCustomerCount(); ++J) {
    auto* K = new TCustomerRec;
    K->CustomerCode = FSourceDatabase->readCustomerIdByNumber(J);
    Bufor.addCustomer(K);
  }
  UstawProgressTekst1(P, "Odczyt danych o sprzedaży");
  // Sales are read only from the earliest date of any loaded rule onward.
  FSourceDatabase->readSales(P, &Bufor, FRuleConfig->getEarliestRuleDate());
  if (FHeadOffice) FListsModule->ZapiszZnacznikDzialania(180, Znacznik);
  UstawProgressTekst1(P, "Naliczanie punktów wg reguł i zapis punktów");
  for (int K = 0; K < Bufor.getCustomerCount(); ++K) {
    TCustomerRec* C = Bufor.getCustomerByNumber(K);
    FRuleConfig->applyRules(C->SourceReceipts.get(), C->TargetReceipts.get());
    if (C->TargetReceipts->getReceiptCount() > 0) FTargetDatabase->writePoints(FRuleConfig.get(), C->TargetReceipts.get());
    // Clearing each customer's receipts once its points are written keeps only one customer's
    // results in memory at a time.
    C->SourceReceipts->clear();
    C->TargetReceipts->clear();
    // Runs on every 100th customer, starting with the first. A cancel throws EAbort, which makes
    // the ScopeFail above reset the marker.
    if (K % 100 == 0) {
      UstawProgressTekst2(P, std::to_string(K) + " z " + std::to_string(Bufor.getCustomerCount()));
      if (CzyPrzerwac(P)) throw EAbort("");
    }
    if (FHeadOffice && K % 1000 == 0) FListsModule->ZapiszZnacznikDzialania(180, Znacznik);
  }
  if (FHeadOffice) FListsModule->ZapiszZnacznikDzialania(0, Znacznik);
}

void THlvPLEngine::WycofanieWPostepie(TFmHLVProgress* P) {
  UstawProgressTekst1(P, "Odczyt klientów systemu lojalnościowego z bazy");
  FSourceDatabase->readCustomers();
  const int N = FSourceDatabase->getCustomerCount();
  int Pokazany = 0;
  UstawProgressTekst1(P, "Wycofywanie punktów systemu lojalnościowego");
  UstawProgress(P, 0);
  for (int I = 0; I < N; ++I) {
    std::unique_ptr<ILPSTargetReceiptContainer> C(new THlvPLTargetReceiptContainer);
    const std::string Kod = FSourceDatabase->readCustomerIdByNumber(I);
    FTargetDatabase->readPointsDocuments(Kod, C.get(), FWithdrawFrom, FWithdrawTo);
    FTargetDatabase->deletePoints(C.get());
    // With no customers the loop does not run, so N is never a zero divisor. The bar moves in
    // steps of at least 5: for N = 200 it first moves at I = 10.
    const int Proc = I * 100 / N;
    if (Proc >= Pokazany + 5) {
      if (CzyPrzerwac(P)) throw EAbort("");
      Pokazany = Proc;
      UstawProgress(P, Proc);
    }
    // An extra cancellation check every 25 customers, for runs where a 5% step takes long.
    if (I % 25 == 0 && CzyPrzerwac(P)) throw EAbort("");
  }
  UstawProgress(P, -1);
}
