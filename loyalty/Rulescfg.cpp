#include "loyalty/Rulescfg.h"

#include <cmath>

#include "library/core/Qellist.h"
#include "loyalty/Errors.h"
#include "platform/rtl/SysUtils.h"

THlvPLRuleConfig::THlvPLRuleConfig(TDmHLVWDWykazy* listsModule, bool readOnly)
    : ListsModule(listsModule), ReadOnly(readOnly) {}

TDateTime THlvPLRuleConfig::getEarliestRuleDate() {
  bool Jest = false;
  TDateTime Wynik = 0;
  for (TLista* L : {&Defined, &Deleted})
    for (auto& R : *L) {
      const TDateTime D = R->getStartDate();
      if (!Jest || std::trunc(D) < std::trunc(Wynik)) Wynik = D;
      Jest = true;
    }
  return Wynik;
}

ILPSRule* THlvPLRuleConfig::getRuleByRuleId(std::string id) {
  for (TLista* L : {&Defined, &Deleted})
    for (auto& R : *L)
      if (R->getRuleId() == id) return R.get();
  throw ELPSItemNotFound("Nie znaleziono reguły o ID: " + id, "THlvPLRuleConfig::getRuleByRuleId()");
}

std::string THlvPLRuleConfig::getDefinedRuleIdByNumber(int n) {
  if (n < 0 || n >= getDefinedRuleCount())
    throw ELPSItemNotFound("Nie znaleziono reguły o numerze: " + std::to_string(n),
                           "THlvPLRuleConfig::getDefinedRuleIdByNumber()");
  return Defined[n]->getRuleId();
}

std::string THlvPLRuleConfig::getDeletedRuleIdByNumber(int n) {
  if (n < 0 || n >= getDeletedRuleCount())
    throw ELPSItemNotFound("Nie znaleziono reguły o numerze: " + std::to_string(n),
                           "THlvPLRuleConfig::getDeletedRuleIdByNumber()");
  return Deleted[n]->getRuleId();
}

void THlvPLRuleConfig::Dodaj(TLista& lista, ILPSRule* rule) {
  const std::string Id = rule->getRuleId();
  bool Jest = false;
  for (auto& R : lista)
    if (R->getRuleId() == Id) {
      R->assign(rule);
      Jest = true;
      break;
    }
  if (!Jest) lista.emplace_back(rule->clone());
  const int N = StrToIntDef(Id, 0);
  if (N >= IdCounter) IdCounter = N + 1;
}

void THlvPLRuleConfig::addDefinedRule(ILPSRule* rule) { Dodaj(Defined, rule); }
void THlvPLRuleConfig::addDeletedRule(ILPSRule* rule) { Dodaj(Deleted, rule); }

void THlvPLRuleConfig::deleteRule(std::string id) {
  for (auto It = Defined.begin(); It != Defined.end(); ++It)
    if ((*It)->getRuleId() == id) {
      std::unique_ptr<ILPSRule> R = std::move(*It);
      Defined.erase(It);
      R->setActive(false);
      Deleted.push_back(std::move(R));
      return;
    }
}

std::string THlvPLRuleConfig::getNewRuleId() {
  if (!TargetDatabase) throw ELPSError("Brak bazy docelowej", "THlvPLRuleConfig::getNewRuleId()");
  return std::to_string(TargetDatabase->getNewRuleId(IdCounter));
}

namespace {

// An exclusive rule before a non-exclusive one, of two exclusive rules the
// one of higher priority first.
bool Przed(ILPSRule* a, ILPSRule* b) {
  if (a->isExclusive() != b->isExclusive()) return a->isExclusive();
  return a->isExclusive() && a->getPriority() > b->getPriority();
}

}  // namespace

void THlvPLRuleConfig::Sortuj(int lo, int hi) {
  int i = lo, j = hi, p = (lo + hi) / 2;
  do {
    while (Przed(Defined[i].get(), Defined[p].get())) ++i;
    while (Przed(Defined[p].get(), Defined[j].get())) --j;
    if (i <= j) {
      if (p == i)
        p = j;
      else if (p == j)
        p = i;
      std::swap(Defined[i], Defined[j]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (lo < j) Sortuj(lo, j);
  if (i < hi) Sortuj(i, hi);
}

void THlvPLRuleConfig::applyRules(ILPSSourceReceiptContainer* sales, ILPSTargetReceiptContainer* points) {
  for (auto& R : Deleted)
    if (R->getDeleteDate() > 0) {
      bool Zdefiniowana = false;
      for (auto& D : Defined) Zdefiniowana = Zdefiniowana || D->getRuleId() == R->getRuleId();
      if (!Zdefiniowana) Defined.emplace_back(R->clone());
    }
  // The copies of deleted rules leave the list however the run ends.
  struct Sprzatanie {
    TLista& L;
    ~Sprzatanie() {
      for (int I = static_cast<int>(L.size()) - 1; I >= 0; --I)
        if (!L[I]->isActive()) L.erase(L.begin() + I);
    }
  } S{Defined};
  if (Defined.empty()) throw ELPSError("Brak zdefiniowanych reguł", "");
  Sortuj(0, static_cast<int>(Defined.size()) - 1);
  std::unique_ptr<ILPSSourceReceiptContainer> Robocze(sales->clone());
  for (auto& R : Defined) {
    R->computePoints(Robocze.get(), points);
    if (!R->isExclusive()) continue;
    Robocze.reset(sales->createEmpty());
    for (int I = 0; I < sales->getReceiptCount(); ++I) {
      ILPSSourceReceipt* P = sales->getReceiptByNumber(I);
      try {
        points->getReceiptBySourceReceiptId(P->getReceiptId());
      } catch (const ELPSItemNotFound&) {
        Robocze->addReceipt(P);
      }
    }
  }
}

void THlvPLRuleConfig::getRulesAssortments(TQelSetOfIntegers* result) {
  TQelSetOfIntegers A(16);
  for (TLista* L : {&Defined, &Deleted})
    for (auto& R : *L) {
      R->getExcludedAssortments(&A);
      result->AddSet(A);
    }
}
