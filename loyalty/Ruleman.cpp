/*
 * Maps each rule code name to its concrete class and answers questions about a kind by building a
 * throwaway rule of that kind. The single manager lives in a function-local unique_ptr:
 * getRuleManager creates it on first use and releaseRuleManager destroys it.
 */
#include "loyalty/Ruleman.h"

#include <memory>

#include "loyalty/Errors.h"
#include "loyalty/Gruprule.h"
#include "loyalty/Mixrule.h"
#include "loyalty/Proprule.h"

namespace {

// A code name's position here is its kind number; the array's size must match the 3 that
// getRuleKindCount returns.
const char* const KodyRegul[] = {"LinearValue2Points", "ProductMix2Points", "ProductGroup2Points"};

std::unique_ptr<THlvRuleManager>& Wspolny() {
  static std::unique_ptr<THlvRuleManager> M;
  return M;
}

}  // namespace

ILPSRule* THlvRuleManager::createRuleByCodeName(std::string codeName, std::string ruleId) {
  if (codeName == KodyRegul[0]) return new THlvPLProportionalRule(ruleId);
  if (codeName == KodyRegul[1]) return new THlvPLProductMixRule(ruleId);
  if (codeName == KodyRegul[2]) return new THlvPLProductGroupRule(ruleId);
  throw ELPSItemNotFound("Brak reguły o podanej nazwie kodowej: " + codeName,
                         "THlvRuleManager::createRuleByCodeName()");
}

std::string THlvRuleManager::getRuleCodeNameByNumber(int n) {
  if (n < 0 || n >= getRuleKindCount()) return "";
  // The rule is built with an empty id only to be asked, and it is freed on return.
  std::unique_ptr<ILPSRule> R(createRuleByCodeName(KodyRegul[n], ""));
  return R->getRuleCodeName();
}

std::string THlvRuleManager::getRuleDescriptionByNumber(int n) {
  if (n < 0 || n >= getRuleKindCount()) return "";
  std::unique_ptr<ILPSRule> R(createRuleByCodeName(KodyRegul[n], ""));
  return R->getRuleDescription();
}

ILPSRuleManager* getRuleManager() {
  // After releaseRuleManager the next call builds a fresh manager, so a pointer kept across a
  // release is no longer valid.
  if (!Wspolny()) Wspolny() = std::make_unique<THlvRuleManager>();
  return Wspolny().get();
}

void releaseRuleManager() { Wspolny().reset(); }
