/*
 * Turns each receipt's value into loyalty points for the LinearValue2Points rule, and also
 * persists the rule's parameters and drives its edit dialog. readRuleDefinition and
 * setDialogValues fill the public parameter fields, and writeRuleDefinition and clone carry them
 * on. computePoints walks the receipts in the rule's life span, sums each one's countable value,
 * converts it through PunktyZaWartosc and hands the result to Zapisz. ExcludedAsort is shared by
 * the value sum, the definition text, the assortment picker and restrictExcludedAssortments.
 * DialogReadOnly is set by getDialogDescription and read by the picker, so the description must be
 * built before any button click.
 */
#include "loyalty/Proprule.h"

#include <cmath>
#include <limits>

#include "library/core/Qxml.h"
#include "library/core/Qeltools.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "loyalty/Errors.h"
#include "loyalty/Kutil.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

THlvPLProportionalRule::THlvPLProportionalRule(const std::string& ruleId)
    : THlvPLRuleBase(ruleId), ExcludedAsort(std::make_unique<TQelSetOfIntegers>(16)) {}

// The sign is split off so a negative value, such as a return, gets the same points as its
// absolute value, negated at the end. The value window is half-open: [MinReceiptValue,
// MaxReceiptValue). Values outside it return 0 before clamping, so MinPts never lifts them.
double THlvPLProportionalRule::PunktyZaWartosc(double V) {
  const double S = V < 0 ? -1 : 1;
  V = std::fabs(V);
  double B = V;
  if (IsMinValueDefined) {
    if (V < MinReceiptValue) return 0;
    B = V - MinReceiptValue;
  }
  if (IsMaxValueDefined && V >= MaxReceiptValue) return 0;
  double R = 0;
  // ConstNumPts is added only in progressive mode. Example: 100 points for 20 zł, minimum 20,
  // value 55, bonus 10 gives B = 35 and R = 5 * 35 + 10 = 185. A PlnForPoint of 0 leaves R at 0.
  if (PlnForPoint != 0) R = IsProgressiveCalculation ? Points / PlnForPoint * B + ConstNumPts : Points / PlnForPoint * V;
  // Guards against a NaN or infinite ratio, for example when PlnForPoint is not finite.
  if (!std::isfinite(R)) R = 0;
  // Krok is set when Points is not 1. Rounding then goes to whole multiples of Points, so 100
  // points per step gives 0, 100, 200 and so on, not single points.
  const bool Krok = std::fabs(Points - 1) >= 0.0001;
  double P = 0;
  // The case numbers follow the order of the dialog's RoundupMethod combo items. Any other value
  // leaves P at 0, which only MinPts can raise.
  switch (RoundupMethod) {
    case 0:
      P = Obetnij(R);
      // For example, R = 185 with Points = 100 gives P = 100 * Obetnij(1.85), which is 100.
      if (Krok) P = Points * Obetnij(P / Points);
      break;
    case 1:
      if (Krok) {
        // Up from R itself: cutting the fraction first would round 200.5 at a
        // step of 100 down to 200.
        const double q = R / Points;
        int n = Obetnij(q);
        // The 0.0001 tolerance keeps a quotient that is already whole, such as 2.00000001, from
        // being bumped to the next step.
        if (std::fabs(n - q) >= 0.0001) ++n;
        P = n * Points;
      } else {
        P = Obetnij(R);
        if (P < R) P += 1;
      }
      break;
    case 2:
      // R = 250.6 with Points = 100 gives Round(2.506) = 3, so P = 300.
      P = Krok ? static_cast<double>(TxfTools(R / Points).Round(0)) * Points
               : Obetnij(static_cast<double>(TxfTools(R).Round(0)));
      break;
    case 3:
      P = Zaokraglij(R, 4);
      break;
    default:
      break;
  }
  // Clamping comes after rounding, so MinPts and MaxPts bound the final result even when it is not
  // a multiple of Points.
  if (IsMinPtsDefined && MinPts > P) P = MinPts;
  if (IsMaxPtsDefined && MaxPts < P) P = MaxPts;
  return S * P;
}

void THlvPLProportionalRule::computePoints(ILPSSourceReceiptContainer* sales, ILPSTargetReceiptContainer* points) {
  for (int I = 0; I < sales->getReceiptCount(); ++I) {
    ILPSSourceReceipt* R = sales->getReceiptByNumber(I);
    const TDateTime D = R->getReceiptDate();
    // A DeleteDate of 0 counts as not deleted. Receipts before CreateDate or after a set
    // DeleteDate are skipped and produce no record.
    if (CreateDate > D || (DeleteDate < D && DeleteDate > 0)) continue;
    double V = 0;
    // With no exclusions, the receipt total is used as is. Otherwise the value is rebuilt item by
    // item so that excluded assortments can drop out. Packaging is dropped in either form.
    if (ExcludedAsort->GetIsEmpty()) {
      V = R->getReceiptValue();
      if (IsPackageValueExcluded) V -= R->getPackageValue();
    } else {
      for (int J = 0; J < R->getItemCount(); ++J) {
        if (IsPackageValueExcluded && R->isItemPackage(J)) continue;
        if (ExcludedAsort->Contains(R->getItemAssortmentId(J))) continue;
        V += R->getItemValue(J);
      }
    }
    // Every receipt in range is passed on, including those whose points are 0.
    Zapisz(R, points, PunktyZaWartosc(V), "0", RuleId);
  }
}

// Copies the parameter fields one by one, so a newly added field must also be added here.
// DialogReadOnly is not copied. The exclusion set is copied into the clone's own set.
ILPSRule* THlvPLProportionalRule::clone() {
  auto* C = new THlvPLProportionalRule(RuleId);
  C->RuleName = RuleName;
  C->Exclusive = Exclusive;
  C->Priority = Priority;
  C->Active = Active;
  C->CreateDate = CreateDate;
  C->DeleteDate = DeleteDate;
  C->IsPointsForMotherCard = IsPointsForMotherCard;
  C->PlnForPoint = PlnForPoint;
  C->Points = Points;
  C->IsMinValueDefined = IsMinValueDefined;
  C->MinReceiptValue = MinReceiptValue;
  C->IsMaxValueDefined = IsMaxValueDefined;
  C->MaxReceiptValue = MaxReceiptValue;
  C->RoundupMethod = RoundupMethod;
  C->IsMinPtsDefined = IsMinPtsDefined;
  C->MinPts = MinPts;
  C->IsMaxPtsDefined = IsMaxPtsDefined;
  C->MaxPts = MaxPts;
  C->IsPackageValueExcluded = IsPackageValueExcluded;
  C->IsProgressiveCalculation = IsProgressiveCalculation;
  C->ConstNumPts = ConstNumPts;
  C->ExcludedAsort->CopySet(*ExcludedAsort);
  return C;
}

std::string THlvPLProportionalRule::writeRuleDefinition() {
  TQXmlNode R;
  R.SetName("RuleDefinition");
  Dopisz(R, "RuleCodeName", getRuleCodeName());
  DopiszNazwe(R, "RuleName", RuleName);
  Dopisz(R, "RuleId", RuleId);
  Dopisz(R, "Exclusive", Flaga(Exclusive));
  Dopisz(R, "Priority", std::to_string(Priority));
  Dopisz(R, "PlnForPoint", LiczbaDoTekstu42(PlnForPoint));
  Dopisz(R, "Points", LiczbaDoTekstu42(Points));
  Dopisz(R, "IsMinValueDefined", Flaga(IsMinValueDefined));
  Dopisz(R, "IsMaxValueDefined", Flaga(IsMaxValueDefined));
  Dopisz(R, "MinReceiptValue", LiczbaDoTekstu42(MinReceiptValue));
  Dopisz(R, "MaxReceiptValue", LiczbaDoTekstu42(MaxReceiptValue));
  Dopisz(R, "RoundupMethod", std::to_string(RoundupMethod));
  Dopisz(R, "IsMinPtsDefined", Flaga(IsMinPtsDefined));
  Dopisz(R, "IsMaxPtsDefined", Flaga(IsMaxPtsDefined));
  Dopisz(R, "MinPts", std::to_string(MinPts));
  Dopisz(R, "MaxPts", std::to_string(MaxPts));
  Dopisz(R, "IsPackageValueExcluded", Flaga(IsPackageValueExcluded));
  Dopisz(R, "IsProgressiveCalculation", Flaga(IsProgressiveCalculation));
  Dopisz(R, "ConstNumPts", std::to_string(ConstNumPts));
  // Active is written as literal "true"/"false" rather than through Flaga, and readRuleDefinition
  // reads it back the same way.
  Dopisz(R, "Active", Active ? "true" : "false");
  Dopisz(R, "IsPointsForMotherCard", Flaga(IsPointsForMotherCard));
  Dopisz(R, "CreateDate", Data17(CreateDate));
  Dopisz(R, "DeleteDate", Data17(DeleteDate));
  std::string Asort;
  int A;
  // Ids are joined with commas and no trailing separator. An empty set writes empty text, which
  // CzytajWykluczone reads back as an empty set.
  for (bool Jest = ExcludedAsort->GetFirst(A); Jest; Jest = ExcludedAsort->GetNext(A))
    Asort += (Asort.empty() ? "" : ",") + std::to_string(A);
  Dopisz(R, "ExcludedAsort", Asort);
  return R.ToString();
}

void THlvPLProportionalRule::readRuleDefinition(std::string definition) {
  TQXmlNode R;
  Parsuj(definition, R);
  std::string T;
  if (Tekst(R, "RuleId", T)) RuleId = T;
  if (Nazwa(R, "RuleName", T)) RuleName = T;
  CzytajFlage(R, "Exclusive", Exclusive);
  CzytajCalkowita(R, "Priority", Priority);
  CzytajLiczbe(R, "PlnForPoint", PlnForPoint);
  // A definition without Points reads as 1 point per PlnForPoint, not as the earlier value of the
  // field.
  if (Tekst(R, "Points", T))
    TekstDoLiczby(T, Points);
  else
    Points = 1.0;
  CzytajFlage(R, "IsMinValueDefined", IsMinValueDefined);
  CzytajLiczbe(R, "MinReceiptValue", MinReceiptValue);
  CzytajFlage(R, "IsMaxValueDefined", IsMaxValueDefined);
  CzytajLiczbe(R, "MaxReceiptValue", MaxReceiptValue);
  CzytajCalkowita(R, "RoundupMethod", RoundupMethod);
  CzytajFlage(R, "IsMinPtsDefined", IsMinPtsDefined);
  CzytajFlage(R, "IsMaxPtsDefined", IsMaxPtsDefined);
  CzytajCalkowita(R, "MinPts", MinPts);
  CzytajCalkowita(R, "MaxPts", MaxPts);
  CzytajFlage(R, "IsPackageValueExcluded", IsPackageValueExcluded);
  CzytajFlage(R, "IsProgressiveCalculation", IsProgressiveCalculation);
  CzytajCalkowita(R, "ConstNumPts", ConstNumPts);
  if (Tekst(R, "Active", T)) Active = T == "true";
  CzytajFlage(R, "IsPointsForMotherCard", IsPointsForMotherCard);
  CzytajDate17(R, "CreateDate", CreateDate);
  CzytajDate17(R, "DeleteDate", DeleteDate);
  if (Tekst(R, "ExcludedAsort", T)) CzytajWykluczone(T);
}

void THlvPLProportionalRule::CzytajWykluczone(const std::string& T) {
  // The set is cleared first, so a read replaces the exclusions rather than merging into them.
  ExcludedAsort->Clear();
  if (T.empty()) return;
  TStringList Pola;
  TxTools(T).ParseLineFields(&Pola, ',');
  for (int I = 0; I < Pola.Count(); ++I) {
    // Parts that are not numbers, or are negative, map to -1 and are skipped. For example, "3,
    // x,7" gives {3, 7}.
    const int A = StrToIntDef(Trim(Pola.Get(I)), -1);
    if (A >= 0) ExcludedAsort->Add(A);
  }
}

bool THlvPLProportionalRule::isInConflictWith(ILPSRule* other) {
  // Only another LinearValue2Points rule with a different id can conflict. The cast below relies
  // on that matching code name.
  if (other->getRuleCodeName() != getRuleCodeName()) return false;
  if (other->getRuleId() == RuleId) return false;
  auto* O = static_cast<THlvPLProportionalRule*>(other);
  // An undefined bound is open: reading it as its stored 0 let a window
  // without an upper bound pass as lying below every other window.
  constexpr double Inf = std::numeric_limits<double>::infinity();
  const double Od = IsMinValueDefined ? MinReceiptValue : -Inf;
  const double Do = IsMaxValueDefined ? MaxReceiptValue : Inf;
  const double InneOd = O->IsMinValueDefined ? O->MinReceiptValue : -Inf;
  const double InneDo = O->IsMaxValueDefined ? O->MaxReceiptValue : Inf;
  // The windows are half-open, so ones that only touch do not conflict. For example, [0,100) and
  // [100,200) give 100 > 100 = false. Two rules with no bounds at all always conflict.
  return Do > InneOd && Od < InneDo;
}

void THlvPLProportionalRule::getExcludedAssortments(TQelSetOfIntegers* result) {
  // A null target is ignored. Otherwise its previous contents are replaced.
  if (!result) return;
  result->Clear();
  result->AddSet(*ExcludedAsort);
}

void THlvPLProportionalRule::restrictExcludedAssortments(const std::map<int, int>& assortments) {
  // The loop walks backwards so that Delete(I) does not shift ids that have not been checked yet.
  // Only ids that are keys of the map stay.
  for (int I = ExcludedAsort->GetCount() - 1; I >= 0; --I)
    if (!assortments.count(ExcludedAsort->GetValues(I))) ExcludedAsort->Delete(I);
}

std::string THlvPLProportionalRule::getDialogDescription(bool readOnly) {
  // Kept for WybierzWykluczone, which may be called after this description is built.
  DialogReadOnly = readOnly;
  const std::string Edyt = TakNie(!readOnly);
  auto Zal = [&](const char* Pole, bool Zapisana) { return TakNie(StanPola(Pole, Zapisana)); };
  // A bounded field is editable only when the dialog is editable and StanPola reports its checkbox
  // on. Its label depends on StanPola alone.
  auto EdytZal = [&](const char* Pole, bool Zapisana) { return TakNie(!readOnly && StanPola(Pole, Zapisana)); };
  TQXmlNode R;
  R.SetName("RuleDefinition");
  OpisOkna(R, "Reguła proporcjonalnego naliczania", 425, 400);
  TQXmlNode& P = OpisPrzyciskowOkAnuluj(R, Edyt);
  DodajWezel(P, "TStatusButton",
             {{"Name", "WykluczoneAsort"}, {"ShortCut", "F5"}, {"Caption", "Wykluczone asortymenty"},
              {"Enabled", "true"}, {"Visible", "true"}});
  DodajWezel(P, "TStatusButton",
             {{"Name", "Info"}, {"ShortCut", "Ctrl+I"}, {"Caption", "Info"}, {"Enabled", "true"}, {"Visible", "true"}});
  TQXmlNode& K = OpisPanelu(DodajWezel(R, "Containers"), "PanMain", 110, 0, "alClient");
  OpisEtykiety(K, "LNazwa", "20", "20", "Podaj nazwę reguły:", "true");
  OpisPola(K, "RuleName", "202", "17", "200", Edyt, "20");
  OpisPudelka(K, "IsMinValueDefined", "50", "250", "Czy zdefiniowana minimalna wartość:", Edyt);
  OpisEtykiety(K, "LMinReceiptValue", "40", "80", "Paragony o wartości większej lub równej niż:",
               Zal("IsMinValueDefined", IsMinValueDefined));
  OpisPola(K, "MinReceiptValue", "290", "77", "100", EdytZal("IsMinValueDefined", IsMinValueDefined), "10");
  OpisPudelka(K, "IsMaxValueDefined", "110", "250", "Czy zdefiniowana maksymalna wartość:", Edyt);
  OpisEtykiety(K, "LMaxReceiptValue", "40", "140", "Paragony o wartości mniejszej niż:",
               Zal("IsMaxValueDefined", IsMaxValueDefined));
  OpisPola(K, "MaxReceiptValue", "290", "137", "100", EdytZal("IsMaxValueDefined", IsMaxValueDefined), "10");
  OpisPola(K, "Points", "20", "167", "80", Edyt, "10");
  OpisEtykiety(K, "LPlnForPoint", "110", "170", "punktów za:", "true");
  OpisPola(K, "PlnForPoint", "202", "167", "80", Edyt, "10");
  OpisEtykiety(K, "LPln", "290", "170", "ZŁ", "true");
  OpisPudelka(K, "IsProgressiveCalculation", "200", "280", "Czy punkt naliczane progresywnie (od progu):", Edyt);
  OpisEtykiety(K, "LConstNumPts", "20", "230", "Ile dodatkowych punktów:",
               Zal("IsProgressiveCalculation", IsProgressiveCalculation));
  OpisPola(K, "ConstNumPts", "202", "227", "100", EdytZal("IsProgressiveCalculation", IsProgressiveCalculation),
           "10");
  OpisEtykiety(K, "LRoundupMethod", "20", "260", "Wybierz sposób zaokrąglania:", "true");
  TQXmlNode& C =
      DodajWezel(K, "THLVComboBox",
                 {{"Name", "RoundupMethod"}, {"Left", "202"}, {"Top", "257"}, {"Width", "200"}, {"Height", "0"}});
  TQXmlNode& Items = DodajWezel(C, "Items");
  // The item positions are the RoundupMethod values 0 to 3 that PunktyZaWartosc switches on, so
  // reordering them changes what stored rules mean.
  for (const char* I : {"Zawsze w dół", "Zawsze w górę", "Według reguły 0.5", "Brak (ułamkowa ilość punktów)"})
    DodajWezel(Items, "Item").SetText(I);
  DodajWezel(C, "Enabled").SetText(Edyt);
  OpisPudelka(K, "IsPackageValueExcluded", "290", "250", "Czy pomijać wartości opakowań:", Edyt);
  OpisPudelka(K, "IsPointsForMotherCard", "323", "280", "Czy naliczać punkty wyłącznie dla karty-matki:", Edyt);
  return R.ToString();
}

namespace {

// A typed amount: a comma is taken as the decimal point (Polish typing);
// ELPSInvalidValue unless a number leads the text and it is not negative.
void KwotaZDialogu(const TQXmlNode& R, const char* Nazwa, double& Pole, const char* Blad) {
  // A missing field leaves the amount unchanged. Only the first comma is turned into a point.
  TQXmlNode N;
  if (!R.GetChildByName(Nazwa, &N)) return;
  std::string T = N.GetText();
  const size_t Przecinek = T.find(',');
  if (Przecinek != std::string::npos) T[Przecinek] = '.';
  if (!TekstDoLiczby(T, Pole) || Pole < 0) throw ELPSInvalidValue(Blad, "");
}

}  // namespace

// Fields are applied in order. If a later amount throws, the fields read before it keep their new
// values.
void THlvPLProportionalRule::setDialogValues(std::string values) {
  TQXmlNode R;
  Parsuj(values, R);
  std::string T;
  if (Tekst(R, "RuleName", T)) RuleName = T;
  CzytajFlage(R, "Exclusive", Exclusive);
  CzytajCalkowita(R, "Priority", Priority);
  KwotaZDialogu(R, "PlnForPoint", PlnForPoint, "Błędnie wpisana wartość przelicznika ZŁ na punkty");
  KwotaZDialogu(R, "Points", Points, "Błędnie wpisana ilość punktów za określoną kwotę");
  CzytajFlage(R, "IsMinValueDefined", IsMinValueDefined);
  KwotaZDialogu(R, "MinReceiptValue", MinReceiptValue, "Błędnie wpisana wartość minimalnej wartości paragonu");
  CzytajFlage(R, "IsMaxValueDefined", IsMaxValueDefined);
  KwotaZDialogu(R, "MaxReceiptValue", MaxReceiptValue, "Błędnie wpisana wartość maksymalnej wartości paragonu");
  CzytajCalkowita(R, "RoundupMethod", RoundupMethod);
  CzytajFlage(R, "IsMinPtsDefined", IsMinPtsDefined);
  CzytajFlage(R, "IsMaxPtsDefined", IsMaxPtsDefined);
  CzytajCalkowita(R, "MinPts", MinPts);
  CzytajCalkowita(R, "MaxPts", MaxPts);
  CzytajFlage(R, "IsPackageValueExcluded", IsPackageValueExcluded);
  CzytajFlage(R, "IsProgressiveCalculation", IsProgressiveCalculation);
  CzytajCalkowita(R, "ConstNumPts", ConstNumPts);
  if (Tekst(R, "IsPointsForMotherCard", T)) {
    // The question comes before the assignment, so if it aborts, IsPointsForMotherCard keeps its
    // previous value.
    if (T == "1") PotwierdzKarteMatke();
    IsPointsForMotherCard = T == "1";
  }
  if (Tekst(R, "ExcludedAsort", T)) CzytajWykluczone(T);
}

bool THlvPLProportionalRule::onButtonClick(std::string name) {
  if (name == "WykluczoneAsort") {
    WybierzWykluczone();
    return true;
  }
  // Returns false for buttons this rule does not handle, leaving them to the caller.
  if (name != "Info") return false;
  Application->MessageBox(
      std::string("Poniżej znajduje się przykład prezentujący sposób użycia parametrów \"... punktów za ... ZŁ\" "
                  "oraz \"sposób zaokraglania\".\n\n") +
          "Przyjmijmy, że mamy paragon na kwotę 50,12 zł i ustawione 100 punktów za 20 zł.\n" +
          "W zależności od ustawienia sposobu zakrąglenia punkty będą naliczane następująco:\n" +
          "- \"zawsze w dół\": zaokrągla do pełnych wartości ustawionych punktów w dół - 200 pkt\n" +
          "- \"zawsze w górę\": zaokrągla do pełnych wartości ustawionych punktów w górę - 300 pkt\n" +
          "- \"wg. reguły 0.5\": 250,6 pkt zostanie zaokrąglone do 300 pkt (natomiast np: 249 do 200 pkt)\n" +
          "- \"Brak\": punkty nie są zaokrąglane - 250,6 pkt\n" +
          "\nCzy punkty naliczane progresywnie - punkty naliczane jedynie\nod wartości paragonu powyżej "
          "zdefiniowanej minimalnej wartości paragonu." +
          "Przykładowo ustawiona minimalna wartość 20zł, a mamy paragon na 55zł\nto punkty zostaną naliczone za "
          "35zł.\n" +
          "Można określić ilość dodatkowych punktów dla naliczania progresywnego\n(punkty te zostaną dodane to "
          "punktów wyliczonych za 35zł)" +
          "\na na koniec punkty te zostaną zaokrąglone wg. wybranej metody zaokrąglania.",
      "Info", MB_OK | MB_ICONINFORMATION);
  return true;
}

bool THlvPLProportionalRule::onCheckBoxClick(std::string name, bool) {
  // Returns true only for these four names. The packaging box and any other name give false.
  return name == "IsMinValueDefined" || name == "IsMaxValueDefined" || name == "IsProgressiveCalculation" ||
         name == "IsPointsForMotherCard";
}

bool THlvPLProportionalRule::getGridCellEditStyle(std::string, std::string, int, TMEditStyle& style) {
  // This rule has no grid, so every cell reports style 0 and false.
  style = static_cast<TMEditStyle>(0);
  return false;
}

void THlvPLProportionalRule::WybierzWykluczone() {
  auto Lista = TDmHLVWDBase::Utworz<TDmHLVListaAsortymentow>(false, ListsModule);
  // The picker edits a copy, so cancelling leaves ExcludedAsort untouched.
  TQelSetOfIntegers Wybrane(16);
  Wybrane.CopySet(*ExcludedAsort);
  if (!Lista->WybierzWiele(&Wybrane, true)) return;
  if (!DialogReadOnly) {
    ExcludedAsort->CopySet(Wybrane);
    return;
  }
  // In read-only mode the choice is never stored. Only a change in count or membership triggers
  // the warning, while reselecting the same ids stays silent.
  bool Rozne = Wybrane.GetCount() != ExcludedAsort->GetCount();
  for (int I = 0; !Rozne && I < Wybrane.GetCount(); ++I) Rozne = !ExcludedAsort->Contains(Wybrane.GetValues(I));
  if (Rozne)
    Application->MessageBox(
        "Wyboru wykluczonych asortymentów można dokonywać tylko przy zakładaniu nowej reguły.\nZmiany nie zostaną "
        "zapisane.",
        "Operacja niedozwolona", MB_OK | MB_ICONWARNING);
}
