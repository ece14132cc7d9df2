/*
 * Keeps the engine's rules in two owning lists, Defined and Deleted, plus a counter set above the
 * highest numeric id seen. applyRules sorts the defined rules, with deleted rules that still carry
 * a delete date added for the run. Each rule then computes points over a working copy of the
 * sales, and after an exclusive rule that copy keeps only the receipts still without points. The
 * same object is the rule-list dialog's client: events pick a row, clone its rule, show the clone
 * and store it back through addDefinedRule, which replaces the rule with the same id.
 */
#include "loyalty/Rulescfg.h"

#include <cmath>

#include "library/core/Qellist.h"
#include "library/core/Qxml.h"
#include "loyalty/Errors.h"
#include "loyalty/Kutil.h"
#include "loyalty/Ruleman.h"
#include "loyalty/Rulessel.h"
#include "loyalty/Uimanag.h"
#include "platform/rtl/SysUtils.h"

THlvPLRuleConfig::THlvPLRuleConfig(TDmHLVWDWykazy* listsModule, bool readOnly)
    : ListsModule(listsModule), ReadOnly(readOnly) {}

TDateTime THlvPLRuleConfig::getEarliestRuleDate() {
  bool Jest = false;
  TDateTime Wynik = 0;
  for (TLista* L : {&Defined, &Deleted})
    for (auto& R : *L) {
      const TDateTime D = R->getStartDate();
      // Dates are compared by whole day, but the kept value keeps its time part: with 10.8 first
      // and 10.2 second, both truncate to 10, so 10.8 stays.
      if (!Jest || std::trunc(D) < std::trunc(Wynik)) Wynik = D;
      Jest = true;
    }
  return Wynik;
}

ILPSRule* THlvPLRuleConfig::getRuleByRuleId(std::string id) {
  for (TLista* L : {&Defined, &Deleted})
    for (auto& R : *L)
      if (R->getRuleId() == id) return R.get();
  // The search covers deleted rules too, so an id of a deleted rule is still found.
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
      // An existing id is overwritten in place through assign; a new id is stored as a clone, so
      // neither list ever holds the caller's pointer.
      R->assign(rule);
      Jest = true;
      break;
    }
  if (!Jest) lista.emplace_back(rule->clone());
  const int N = StrToIntDef(Id, 0);
  // Non-numeric ids count as 0. Adding "41" while the counter is 10 sets it to 42, and adding "7"
  // afterwards leaves it at 42.
  if (N >= IdCounter) IdCounter = N + 1;
}

void THlvPLRuleConfig::addDefinedRule(ILPSRule* rule) { Dodaj(Defined, rule); }
void THlvPLRuleConfig::addDeletedRule(ILPSRule* rule) { Dodaj(Deleted, rule); }

void THlvPLRuleConfig::deleteRule(std::string id) {
  for (auto It = Defined.begin(); It != Defined.end(); ++It)
    if ((*It)->getRuleId() == id) {
      std::unique_ptr<ILPSRule> R = std::move(*It);
      Defined.erase(It);
      // The moved rule is marked inactive. Nothing happens when the id is not among the defined
      // rules.
      R->setActive(false);
      Deleted.push_back(std::move(R));
      return;
    }
}

std::string THlvPLRuleConfig::getNewRuleId() {
  if (!TargetDatabase) throw ELPSError("Brak bazy docelowej", "THlvPLRuleConfig::getNewRuleId()");
  // The id comes from the target database, which is given the counter; the counter itself rises
  // only when a rule with that id is added.
  return std::to_string(TargetDatabase->getNewRuleId(IdCounter));
}

namespace {

// An exclusive rule before a non-exclusive one, of two exclusive rules the
// one of higher priority first.
bool Przed(ILPSRule* a, ILPSRule* b) {
  if (a->isExclusive() != b->isExclusive()) return a->isExclusive();
  // Non-exclusive rules never precede each other, and neither do exclusive ones of equal priority;
  // of exclusive rules with priorities 5 and 3, the 5 goes first.
  return a->isExclusive() && a->getPriority() > b->getPriority();
}

}  // namespace

void THlvPLRuleConfig::Sortuj(int lo, int hi) {
  // A Hoare-style quicksort over Defined, in place, that refers to its pivot by index instead of
  // holding a copy of it.
  int i = lo, j = hi, p = (lo + hi) / 2;
  do {
    while (Przed(Defined[i].get(), Defined[p].get())) ++i;
    while (Przed(Defined[p].get(), Defined[j].get())) --j;
    if (i <= j) {
      // When a swap moves the pivot element, p follows it to its new slot; otherwise later
      // comparisons would use whatever element landed at the old index.
      if (p == i)
        p = j;
      else if (p == j)
        p = i;
      std::swap(Defined[i], Defined[j]);
      ++i;
      --j;
    }
  } while (i <= j);
  // Each side is sorted only while it has at least two elements.
  if (lo < j) Sortuj(lo, j);
  if (i < hi) Sortuj(i, hi);
}

void THlvPLRuleConfig::applyRules(ILPSSourceReceiptContainer* sales, ILPSTargetReceiptContainer* points) {
  // Deleted rules with a delete date whose id is not already defined join this run as clones; the
  // cleanup below removes every inactive rule from Defined again.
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
      // Walking backwards keeps the indices still to be visited valid after each erase.
      for (int I = static_cast<int>(L.size()) - 1; I >= 0; --I)
        if (!L[I]->isActive()) L.erase(L.begin() + I);
    }
  } S{Defined};
  // S already exists, so its destructor runs on this throw as well.
  if (Defined.empty()) throw ELPSError("Brak zdefiniowanych reguł", "");
  Sortuj(0, static_cast<int>(Defined.size()) - 1);
  // The first rule sees a copy of all sales.
  std::unique_ptr<ILPSSourceReceiptContainer> Robocze(sales->clone());
  for (auto& R : Defined) {
    R->computePoints(Robocze.get(), points);
    if (!R->isExclusive()) continue;
    // After an exclusive rule, the working set is rebuilt from the original sales with only the
    // receipts that have no points record yet; the lookup reports absence by throwing
    // ELPSItemNotFound. A receipt rated by an exclusive rule is therefore hidden from every later
    // rule, while non-exclusive rules leave the set unchanged.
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
  // A is not cleared between rules, so it accumulates; result still ends up as the union of every
  // rule's exclusions.
  TQelSetOfIntegers A(16);
  for (TLista* L : {&Defined, &Deleted})
    for (auto& R : *L) {
      R->getExcludedAssortments(&A);
      result->AddSet(A);
    }
}

ILPSRule* THlvPLRuleConfig::DoDialogu(ILPSRule* rule) {
  // Gives the rule the source database and lists module its dialog uses, and returns the same
  // pointer so calls can be chained.
  rule->setSourceDatabase(SourceDatabase);
  rule->setListsModule(ListsModule);
  return rule;
}

std::string THlvPLRuleConfig::WybierzRodzaj() {
  THlvPLRulesSelector Wybor;
  int Wynik;
  // The selector is shown again while the result is 0; only 1 yields the chosen kind.
  do Wynik = getUIManager()->showDialog(&Wybor, false);
  while (Wynik == 0);
  return Wynik == 1 ? Wybor.getSelectedRuleCodeName() : "";
}

int THlvPLRuleConfig::PokazDoSkutku(ILPSRule* rule, bool readOnly) {
  int Wynik;
  do {
    Wynik = getUIManager()->showDialog(rule, readOnly);
    // In a do-while, continue jumps to the condition, so a non-OK result other than 0 ends the
    // loop and 0 shows the dialog again.
    if (Wynik != 1) continue;
    for (auto& R : Defined)
      if (rule->isInConflictWith(R.get())) {
        getUIManager()->showInformation("Reguła jest w konflikcie z regułą: " + R->getRuleName());
        // Forcing 0 shows the dialog again after the message.
        Wynik = 0;
        break;
      }
  } while (Wynik == 0);
  return Wynik;
}

bool THlvPLRuleConfig::DodajNowa() {
  const std::string Rodzaj = WybierzRodzaj();
  if (Rodzaj.empty()) return false;
  // getNewRuleId raises if no target database is set, after the kind has already been chosen.
  std::unique_ptr<ILPSRule> R(getRuleManager()->createRuleByCodeName(Rodzaj, getNewRuleId()));
  DoDialogu(R.get());
  if (PokazDoSkutku(R.get(), false) == 1) addDefinedRule(R.get());
  // Returns true even when the rule dialog was cancelled; false means only that no kind was
  // picked.
  return true;
}

void THlvPLRuleConfig::addRule() { DodajNowa(); }

void THlvPLRuleConfig::deleteRuleByNumber(int n) {
  if (n < 0 || n >= getDefinedRuleCount()) return;
  if (getUIManager()->askQuestion("Czy chcesz usunąć regułę: " + Defined[n]->getRuleName() + " ?"))
    deleteRule(Defined[n]->getRuleId());
}

void THlvPLRuleConfig::showRuleByNumber(int n, bool defined) {
  TLista& L = defined ? Defined : Deleted;
  if (n < 0 || n >= static_cast<int>(L.size())) return;
  // The clone is shown and then freed, so no list changes.
  std::unique_ptr<ILPSRule> R(DoDialogu(L[n]->clone()));
  getUIManager()->showDialog(R.get(), true);
}

std::string THlvPLRuleConfig::getDialogDescription(bool readOnly) {
  const std::string Zmiany = TakNie(!readOnly);
  TQXmlNode R;
  R.SetName("RuleConfiguration");
  OpisOkna(R, "Konfiguracja reguł systemu lojalnościowego", 600, 350);
  TQXmlNode& P = OpisPrzyciskowOkAnuluj(R, Zmiany);
  DodajWezel(P, "TStatusButton",
             {{"Name", "DodajRegule"}, {"ShortCut", "Ins"}, {"Caption", "Dodaj"}, {"Enabled", Zmiany},
              {"Visible", "true"}});
  DodajWezel(P, "TStatusButton",
             {{"Name", "KonfigurujRegule"}, {"ShortCut", "F7"}, {"ShortCutText", "F7, Enter"}, {"Caption", "Szczegóły"},
              {"Enabled", "true"}, {"Visible", "true"}, {"DefaultOnEnter", "true"}});
  DodajWezel(P, "TStatusButton",
             {{"Name", "UsunRegule"}, {"ShortCut", "Del"}, {"Caption", "Usuń"}, {"Enabled", Zmiany},
              {"Visible", "true"}});
  TQXmlNode& K = OpisPanelu(DodajWezel(R, "Containers"), "PanGrid", 0, 40, "alClient");
  TQXmlNode& S = DodajWezel(DodajWezel(K, "TMHeader", {{"Name", "HReguly"}, {"Height", "30"}, {"Align", "alTop"}}),
                            "Sections");
  DodajWezel(S, "TMSection",
             {{"Name", "NazwaReguly"}, {"Title", "Nazwa"}, {"Alignment", "maLeftTop"}, {"TitleAlignment", "maCenter"},
              {"Size", "250"}, {"AllowClick", "true"}});
  DodajWezel(S, "TMSection",
             {{"Name", "OpisReguly"}, {"Title", "Opis"}, {"Alignment", "maLeftTop"}, {"TitleAlignment", "maCenter"},
              {"Size", "150"}, {"AllowClick", "true"}});
  DodajWezel(K, "TMTextGrid",
             {{"Name", "GrReguly"}, {"Width", "0"}, {"Height", "0"}, {"Align", "alClient"}, {"Header", "HReguly"},
              {"LinesPerRow", "1"}, {"Rows", std::to_string(Defined.size())}, {"Style", "mgsRowSelect"}});
  return R.ToString();
}

// A control value that is not an integer also gives -1, which the callers reject as out of range.
int THlvPLRuleConfig::WybranyWiersz() {
  // Without an open dialog no row is selected.
  return EditContext ? StrToIntDef(EditContext->getControlValue("GrReguly", false), -1) : -1;
}

bool THlvPLRuleConfig::onButtonClick(std::string name) {
  // In read-only mode adding and deleting fall through and return false, while KonfigurujRegule
  // still opens, read-only.
  if (name == "DodajRegule" && !ReadOnly) return DodajNowa();
  if (name == "UsunRegule" && !ReadOnly) {
    const int W = WybranyWiersz();
    if (W < 0 || W >= getDefinedRuleCount()) return false;
    deleteRuleByNumber(W);
    return true;
  }
  if (name == "KonfigurujRegule") {
    const int W = WybranyWiersz();
    if (W < 0 || W >= getDefinedRuleCount()) return false;
    std::unique_ptr<ILPSRule> R(DoDialogu(Defined[W]->clone()));
    // The edited copy replaces the stored rule by id through addDefinedRule.
    if (PokazDoSkutku(R.get(), ReadOnly) == 1) addDefinedRule(R.get());
    return true;
  }
  return false;
}

std::string THlvPLRuleConfig::getGridCellText(std::string grid, std::string column, int row) {
  if (grid != "GrReguly" || row < 0 || row >= getDefinedRuleCount()) return "";
  if (column == "NazwaReguly") return Defined[row]->getRuleName();
  if (column == "OpisReguly") return Defined[row]->getRuleDescription();
  return "";
}

bool THlvPLRuleConfig::getGridCellEditStyle(std::string, std::string, int, TMEditStyle& style) {
  style = static_cast<TMEditStyle>(0);
  return false;
}

void THlvPLRuleConfig::onGridCellClick(std::string grid, std::string, int row) {
  if (grid != "GrReguly" || row < 0 || row >= getDefinedRuleCount()) return;
  // A copy is edited, so a cancelled dialog leaves the stored rule as it was.
  std::unique_ptr<ILPSRule> R(DoDialogu(Defined[row]->clone()));
  // Unlike KonfigurujRegule, the dialog is shown once with no conflict check before the copy is
  // stored.
  if (getUIManager()->showDialog(R.get(), ReadOnly) == 1) addDefinedRule(R.get());
}
