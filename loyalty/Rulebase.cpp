/*
 * Shared base of the rule kinds: it keeps identity, exclusivity, priority and the active flag with
 * its dates, and gives the kinds static helpers for a rule definition held as child elements of
 * one XML node. Writing goes through Dopisz, with DopiszNazwe escaping user names and Flaga and
 * Data17 formatting values. Reading starts with Parsuj, which repairs names before parsing; the
 * typed readers then build on Tekst. While a dialog is open, StanPola prefers a control's value
 * over the stored flag.
 */
#include "loyalty/Rulebase.h"

#include <climits>
#include <cmath>
#include <memory>

#include "library/core/Qxml.h"
#include "library/core/Qeltools.h"
#include "loyalty/Errors.h"
#include "loyalty/Kutil.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

// A new rule gets the moment it was made as its create date, and DeleteDate stays 0 until
// setActive(false).
THlvPLRuleBase::THlvPLRuleBase(const std::string& ruleId) : RuleId(ruleId), CreateDate(Now()) {}

bool THlvPLRuleBase::StanPola(const std::string& name, bool stored) {
  if (!EditContext) return stored;
  const std::string V = EditContext->getControlValue(name, true);
  // Only the exact texts "1" and "0" are taken from the control; any other text keeps the stored
  // flag.
  return V == "1" ? true : V == "0" ? false : stored;
}

void THlvPLRuleBase::PotwierdzKarteMatke() {
  const std::string Pytanie = std::string("Zaznaczenie parametru: \"Czy naliczać punkty wyłącznie dla karty matki\" spowoduje") +
                              ", że punkty będą naliczane z tej reguły tylko dla kart-matek. Aby punkty były również "
                              "naliczane na zwykłe karty" +
                              " należy utworzyć kolejną regułę.\n\n Kontynuować zapis reguły?";
  // Any answer but Yes raises EAbort with an empty message, so the caller's work stops by
  // exception rather than by a return value.
  if (Application->MessageBox(Pytanie, "Informacja", MB_YESNO | MB_ICONINFORMATION) != IDYES) throw EAbort("");
}

void THlvPLRuleBase::setActive(bool active) {
  Active = active;
  // Only deactivation stamps DeleteDate; activating again keeps whatever delete date was set
  // before.
  if (!active) DeleteDate = Now();
}

void THlvPLRuleBase::Dopisz(TQXmlNode& root, const std::string& name, const std::string& text) {
  TQXmlNode N;
  N.SetName(name);
  N.SetText(text);
  root.AddChild(N);
}

// Uses the same compressed date-time format that CzytajDate17 parses, so a written date reads
// back.
std::string THlvPLRuleBase::Data17(TDateTime value) { return TdtTools(value).ToString(fmtDateTimeCompressed); }

bool THlvPLRuleBase::Tekst(const TQXmlNode& root, const std::string& name, std::string& text) {
  TQXmlNode N;
  if (!root.GetChildByName(name, &N)) return false;
  text = N.GetText();
  return true;
}

void THlvPLRuleBase::CzytajFlage(const TQXmlNode& root, const std::string& name, bool& value) {
  std::string T;
  // A present element is true only when its text is exactly "1"; an absent one leaves value as it
  // was, so the caller's default survives.
  if (Tekst(root, name, T)) value = T == "1";
}

void THlvPLRuleBase::CzytajCalkowita(const TQXmlNode& root, const std::string& name, int& value) {
  std::string T;
  // A present text that is not an integer becomes 0 instead of keeping the old value; only an
  // absent element keeps it.
  if (Tekst(root, name, T)) value = StrToIntDef(T, 0);
}

void THlvPLRuleBase::CzytajLiczbe(const TQXmlNode& root, const std::string& name, double& value) {
  std::string T;
  if (Tekst(root, name, T)) TekstDoLiczby(T, value);
}

void THlvPLRuleBase::CzytajDate17(const TQXmlNode& root, const std::string& name, TDateTime& value) {
  std::string T;
  if (!Tekst(root, name, T)) {
    value = 0;
    return;
  }
  T = Trim(T);
  // Trimming first makes a text of only spaces count as empty, which keeps the value.
  if (!T.empty()) value = TdtTools().FromString(T, fmtDateTimeCompressed).Value();
}

void THlvPLRuleBase::DopiszNazwe(TQXmlNode& root, const std::string& name, const std::string& text) {
  Dopisz(root, name, ZnakiDoDefinicji(text));
}

bool THlvPLRuleBase::Nazwa(const TQXmlNode& root, const std::string& name, std::string& text) {
  if (!Tekst(root, name, text)) return false;
  // Undoes the escaping that DopiszNazwe applies with ZnakiDoDefinicji.
  text = ZnakiZDefinicji(text);
  return true;
}

void THlvPLRuleBase::Parsuj(const std::string& text, TQXmlNode& root) {
  // Names are repaired before parsing; the parse sees only the repaired text.
  std::string T = NaprawNazwyWDefinicji(text);
  try {
    root.Parse(T);
  } catch (const Exception&) {
    // A stored definition that does not parse keeps the defaults.
  }
}

void THlvPLRuleBase::Zapisz(ILPSSourceReceipt* receipt, ILPSTargetReceiptContainer* points, double value,
                            const std::string& pointType, const std::string& ruleId) {
  std::unique_ptr<ILPSTargetReceipt> T(
      points->createReceipt(receipt->getReceiptId(), receipt->getCustomerCode(), receipt->getReceiptDate()));
  T->addPointValue(value, pointType, ruleId);
  // The new record is owned here and freed on return; addReceipt is given only the pointer.
  points->addReceipt(T.get());
}

int THlvPLRuleBase::Obetnij(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT_MAX;
  if (value <= -2147483648.0) return INT_MIN;
  // The cast truncates toward zero, so 3.9 gives 3 and -3.9 gives -3; the checks above keep NaN
  // and out-of-range values away from the cast.
  return static_cast<int>(value);
}
