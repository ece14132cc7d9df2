/*
 * Implements the product rule: points for receipts that contain the rule's product lines in the
 * required quantities, together with its storage and its dialog. computePoints rates each receipt
 * inside the rule's period by turning every line into a count of its quantity and letting the
 * virtual Krotnosc combine those counts. writeRuleDefinition and readRuleDefinition store and
 * restore the fields and lines as an element tree. The dialog methods describe the edit window,
 * feed its grid and take back the edited values. Adding, removing or requantifying lines ends in
 * PozycjeZmienione, so values derived from the lines, such as the subclass's mix value, are kept
 * up to date.
 */
#include "loyalty/Prodrule.h"

#include <cmath>
#include <cstdio>

#include "library/core/Qxml.h"
#include "library/core/Qellist.h"
#include "loyalty/Errors.h"
#include "loyalty/Kutil.h"
#include "loyalty/Uimanag.h"
#include "platform/rtl/SysUtils.h"

// A new rule's start and stop dates default to the current date.
THlvPLProductRule::THlvPLProductRule(const std::string& ruleId, int pointType)
    : THlvPLRuleBase(ruleId), StartDate(Date()), StopDate(Date()), PointType(pointType) {}

void THlvPLProductRule::computePoints(ILPSSourceReceiptContainer* sales, ILPSTargetReceiptContainer* points) {
  for (int I = 0; I < sales->getReceiptCount(); ++I) {
    ILPSSourceReceipt* R = sales->getReceiptByNumber(I);
    if (!WOkresie(R->getReceiptDate())) continue;
    // A receipt of negative value gives negative points, and a zero-value receipt counts as
    // positive.
    const int S = R->getReceiptValue() >= 0 ? 1 : -1;
    std::vector<int> N;
    for (const auto& L : Items) {
      double Q = 0;
      // Quantities of every receipt item with the line's product are summed, so a product split
      // over several items counts once in total.
      for (int J = 0; J < R->getItemCount(); ++J)
        if (R->getItemProductId(J) == L->Id) Q += R->getItemQuantity(J);
      // A line with zero quantity contributes 0 instead of dividing by zero. In the mix subclass,
      // Krotnosc takes the minimum, so counts 2 and 1 make one mix.
      N.push_back(L->Quant == 0.0 ? 0 : Obetnij(Q / L->Quant));
    }
    // K is 64-bit, so PointsForMix * K is computed without int overflow before Obetnij.
    const long long K = Krotnosc(N);
    const int P = Obetnij(static_cast<double>(PointsForMix * K));
    Zapisz(R, points, S * static_cast<double>(P), std::to_string(PointType), RuleId);
  }
}

// Copies every stored field onto the fresh instance made by clone, and copies the lines as new
// items so the copy owns its own. RuleId and PointType come from the subclass's constructor, and
// PozycjeZmienione recomputes the derived values.
ILPSRule* THlvPLProductRule::Kopiuj(THlvPLProductRule* C) {
  C->RuleName = RuleName;
  C->Exclusive = Exclusive;
  C->Priority = Priority;
  C->Active = Active;
  C->CreateDate = CreateDate;
  C->DeleteDate = DeleteDate;
  C->IsPointsForMotherCard = IsPointsForMotherCard;
  C->PointsForMix = PointsForMix;
  C->IsStartDateDefined = IsStartDateDefined;
  C->StartDate = StartDate;
  C->IsStopDateDefined = IsStopDateDefined;
  C->StopDate = StopDate;
  for (const auto& L : Items) C->Items.push_back(std::make_unique<ProductItem>(*L));
  C->PozycjeZmienione();
  return C;
}

void THlvPLProductRule::DodajPozycje(const ProductItem& item) {
  Items.push_back(std::make_unique<ProductItem>(item));
  PozycjeZmienione();
}

std::string THlvPLProductRule::writeRuleDefinition() {
  TQXmlNode R;
  R.SetName("RuleDefinition");
  Dopisz(R, "RuleCodeName", getRuleCodeName());
  DopiszNazwe(R, "RuleName", getRuleName());
  Dopisz(R, "RuleId", RuleId);
  Dopisz(R, "Exclusive", Flaga(Exclusive));
  Dopisz(R, "Priority", std::to_string(Priority));
  Dopisz(R, "PointsForMix", std::to_string(PointsForMix));
  Dopisz(R, "IsStartDateDefined", Flaga(IsStartDateDefined));
  // Dates are stored as dd.mm.yyyy, which the dotted branch of TekstDoDaty reads back.
  Dopisz(R, "StartDate", DataDoTekstu(StartDate));
  Dopisz(R, "IsStopDateDefined", Flaga(IsStopDateDefined));
  Dopisz(R, "StopDate", DataDoTekstu(StopDate));
  Dopisz(R, "Active", Active ? "true" : "false");
  Dopisz(R, "IsPointsForMotherCard", Flaga(IsPointsForMotherCard));
  Dopisz(R, "CreateDate", Data17(CreateDate));
  Dopisz(R, "DeleteDate", Data17(DeleteDate));
  for (size_t I = 0; I < Items.size(); ++I) {
    TQXmlNode L;
    L.SetName("Item");
    DopiszNazwe(L, "Name", Items[I]->Name);
    Dopisz(L, "Id", std::to_string(Items[I]->Id));
    // Quantities and prices are stored with two decimals, so finer values are rounded on save.
    Dopisz(L, "Quant", LiczbaDoTekstu42(Items[I]->Quant));
    Dopisz(L, "Price", LiczbaDoTekstu42(Items[I]->Price));
    // Each line is serialised to text and stored under Item_0, Item_1 and so on, the indexed names
    // readRuleDefinition looks for.
    Dopisz(R, "Item_" + std::to_string(I), L.ToString());
  }
  return R.ToString();
}

void THlvPLProductRule::readRuleDefinition(std::string definition) {
  TQXmlNode R;
  Parsuj(definition, R);
  std::string T;
  // Fields missing from the definition keep their current values.
  if (Tekst(R, "RuleId", T)) RuleId = T;
  if (Nazwa(R, "RuleName", T)) RuleName = T;
  CzytajFlage(R, "Exclusive", Exclusive);
  CzytajCalkowita(R, "Priority", Priority);
  if (Tekst(R, "PointsForMix", T)) TekstDoCalkowitej(T, PointsForMix);
  CzytajFlage(R, "IsStartDateDefined", IsStartDateDefined);
  CzytajFlage(R, "IsPointsForMotherCard", IsPointsForMotherCard);
  for (auto [Nazwa, Data] : {std::pair{"StartDate", &StartDate}, std::pair{"StopDate", &StopDate}}) {
    if (!Tekst(R, Nazwa, T)) continue;
    try {
      *Data = TekstDoDaty(T);
    } catch (const EConvertError&) {
      // An unreadable day keeps the date the rule had.
    }
  }
  CzytajFlage(R, "IsStopDateDefined", IsStopDateDefined);
  // "true" and "false" set the flag. Any other text leaves it unchanged, except in kinds where
  // AktywnyTylkoTrue holds, which read it as false.
  if (Tekst(R, "Active", T)) {
    if (T == "true")
      Active = true;
    else if (T == "false" || AktywnyTylkoTrue())
      Active = false;
  }
  CzytajDate17(R, "CreateDate", CreateDate);
  CzytajDate17(R, "DeleteDate", DeleteDate);
  // The lines are replaced entirely. Reading stops at the first missing index, so lines after a
  // gap are dropped, and an Item_N without an Item child still adds a line with default values.
  Items.clear();
  for (int I = 0;; ++I) {
    TQXmlNode E, L;
    if (!R.GetChildByName("Item_" + std::to_string(I), &E)) break;
    auto P = std::make_unique<ProductItem>();
    if (E.GetChildByName("Item", &L)) {
      if (Nazwa(L, "Name", T)) P->Name = T;
      // An Id that is not a number becomes 0.
      if (Tekst(L, "Id", T)) P->Id = StrToIntDef(T, 0);
      CzytajLiczbe(L, "Quant", P->Quant);
      CzytajLiczbe(L, "Price", P->Price);
    }
    Items.push_back(std::move(P));
  }
  PozycjeZmienione();
}

void THlvPLProductRule::renumberProducts(int argument, TLPSRenumberProduct callback) {
  bool Usunieto = false;
  for (size_t I = 0; I < Items.size();) {
    int Nowy = Items[I]->Id;
    callback(argument, Nowy, Items[I]->Id);
    if (Nowy < 0) {
      Items.erase(Items.begin() + I);
      Usunieto = true;
    } else {
      Items[I++]->Id = Nowy;
    }
  }
  if (Usunieto) PozycjeZmienione();
}

void THlvPLProductRule::getExcludedAssortments(TQelSetOfIntegers* result) {
  // Product rules exclude no assortment: the result is emptied, and a null result is ignored.
  if (result) result->Clear();
}

std::string THlvPLProductRule::getDialogDescription(bool readOnly) {
  const std::string Edyt = TakNie(!readOnly);
  const bool Mix = JestMix();
  // The add and remove buttons are enabled only when editing, and only before the dialog exists or
  // while the product grid has focus.
  const std::string Towary = readOnly ? "false" : TakNie(!EditContext || EditContext->isControlFocused("GrTowary"));
  TQXmlNode R;
  R.SetName("RuleDefinition");
  OpisOkna(R, Mix ? "Dodatkowe punkty za MIX produktów" : "Dodatkowe punkty za dowolny produkt z grupy", 515, 490);
  TQXmlNode& P = OpisPrzyciskowOkAnuluj(R, Edyt);
  DodajWezel(P, "TStatusButton",
             {{"Name", "DodajTowar"}, {"ShortCut", "Ins"}, {"Caption", "Dodaj towar"}, {"Enabled", Towary},
              {"Visible", "true"}});
  DodajWezel(P, "TStatusButton",
             {{"Name", "UsunTowar"}, {"ShortCut", "Shift+Del"}, {"Caption", "Usuń towar"}, {"Enabled", Towary},
              {"Visible", "true"}});
  TQXmlNode& Kontenery = DodajWezel(R, "Containers");
  // The group kind's panel is 30 taller, and its lower controls sit lower to match.
  TQXmlNode& K = OpisPanelu(Kontenery, "PanMain", 110, Mix ? 220 : 250, "alTop");
  const bool Od = StanPola("IsStartDateDefined", IsStartDateDefined);
  const bool Do = StanPola("IsStopDateDefined", IsStopDateDefined);
  OpisEtykiety(K, "LNazwa", "20", "20", "Podaj nazwę reguły:", "true");
  OpisPola(K, "RuleName", "202", "17", "200", Edyt, "20");
  OpisPudelka(K, "IsStartDateDefined", "50", "250", "Czy zdefiniowana jest data początkowa:", Edyt);
  OpisEtykiety(K, "LStartDate", "40", "80", "Obowiązuje od dnia:", TakNie(Od));
  OpisPola(K, "StartDate", "290", "77", "100", TakNie(!readOnly && Od), "10");
  OpisPudelka(K, "IsStopDateDefined", "110", "250", "Czy zdefiniowana jest data końcowa:", Edyt);
  OpisEtykiety(K, "LStopDate", "40", "140", "Obowiązuje do dnia:", TakNie(Do));
  OpisPola(K, "StopDate", "290", "137", "100", TakNie(!readOnly && Do), "10");
  OpisEtykiety(K, "LPointsForMix", "20", "170",
               Mix ? "Ile punktów za poniższy mix:"
                   : "Ile punktów za wystąpienie na paragonie dowolnego produktu z listy:",
               "true");
  OpisPola(K, "PointsForMix", "202", Mix ? "167" : "197", "100", Edyt, "10");
  OpisPudelka(K, "IsPointsForMotherCard", Mix ? "197" : "224", "280", "Czy naliczać punkty wyłącznie dla karty-matki:",
              Edyt);

  TQXmlNode& G = OpisPanelu(Kontenery, "PanGrid", 0, 150, "alClient");
  TQXmlNode& H = DodajWezel(G, "TMHeader", {{"Name", "HTowary"}, {"Height", "30"}, {"Align", "alTop"}});
  TQXmlNode& S = DodajWezel(H, "Sections");
  DodajWezel(S, "TMSection",
             {{"Name", "NazwaTowaru"}, {"Title", "Towar"}, {"Alignment", "maLeftTop"}, {"TitleAlignment", "maCenter"},
              {"Size", "320"}, {"AllowClick", "false"}});
  DodajWezel(S, "TMSection",
             {{"Name", "Ilosc"}, {"Title", "Ilość"}, {"Alignment", "maRightBottom"}, {"TitleAlignment", "maCenter"},
              {"Size", "90"}, {"AllowClick", "false"}});
  DodajWezel(S, "TMSection",
             {{"Name", "Price"}, {"Title", "Cena det. brt."}, {"Alignment", "maRightBottom"},
              {"TitleAlignment", "maCenter"}, {"Size", "90"}, {"AllowClick", "false"}});
  // Only the mix kind gets the one-row, read-only summary grid. The mix subclass fills its Price
  // cell with MixValue.
  if (Mix)
    DodajWezel(G, "TMTextGrid",
               {{"Name", "GrPodsum"}, {"Width", "0"}, {"Height", "20"}, {"Align", "alBottom"}, {"Header", "HTowary"},
                {"LinesPerRow", "1"}, {"Rows", "1"}, {"Style", "mgsCellSelect"}, {"TabStop", "false"},
                {"ReadOnly", "true"}});
  DodajWezel(G, "TMTextGrid",
             {{"Name", "GrTowary"}, {"Width", "0"}, {"Height", "0"}, {"Align", "alClient"}, {"Header", "HTowary"},
              {"LinesPerRow", "1"}, {"Rows", std::to_string(Items.size())}, {"Style", "mgsCellSelect"},
              {"TabStop", "true"}, {"ReadOnly", TakNie(readOnly)}});
  return R.ToString();
}

std::string THlvPLProductRule::getGridCellText(std::string, std::string column, int row) {
  // The grid name is ignored, and rows out of range give an empty cell.
  if (row < 0 || row >= GetIloscPozycji()) return "";
  const ProductItem& L = *Items[row];
  if (column == "NazwaTowaru") return L.Name;
  if (column == "Ilosc") return LiczbaDoTekstu42(L.Quant);
  if (column == "Price") return LiczbaDoTekstu42(L.Price);
  return "";
}

bool THlvPLProductRule::getGridCellEditStyle(std::string, std::string column, int, TMEditStyle& style) {
  // Only the quantity column is editable; every other column is static.
  style = column == "Ilosc" ? mesEdit : mesStatic;
  return column == "Ilosc";
}

void THlvPLProductRule::setGridCellText(std::string, std::string column, int row, std::string value) {
  if (row < 0 || row >= GetIloscPozycji() || column != "Ilosc") return;
  // A comma is taken as the decimal point, as the amounts of the rules are.
  const size_t Przecinek = value.find(',');
  if (Przecinek != std::string::npos) value[Przecinek] = '.';
  // Text without a leading number leaves Quant unchanged. Only the first comma is replaced, so
  // "1,5" reads 1.5 and "1,5,0" also reads 1.5.
  TekstDoLiczby(value, Items[row]->Quant);
  PozycjeZmienione();
}

bool THlvPLProductRule::onButtonClick(std::string name) {
  if (name == "DodajTowar") {
    int Id;
    std::string Nazwa;
    double Cena;
    // No database, a cancelled selection and missing product information all return false without
    // changing the lines.
    if (!SourceDatabase || !SourceDatabase->selectProduct(Id) || !SourceDatabase->getProductInfo(Id, Nazwa, Cena))
      return false;
    // "<" and ">" in the product name become spaces. The new line starts with quantity 1 and the
    // price from the database.
    DodajPozycje(ProductItem{ZamienZnakiNaSpacje(Nazwa, "<>"), Id, 1.0, Cena});
    return true;
  }
  // Without an open dialog no line is selected.
  if (name != "UsunTowar" || !EditContext) return false;
  // The selected row comes from the grid's value. A value that is not a number gives -1, which is
  // rejected below.
  const int Wiersz = StrToIntDef(EditContext->getControlValue("GrTowary", false), -1);
  if (Wiersz < 0 || Wiersz >= GetIloscPozycji()) return false;
  // If the user declines, nothing is removed, but the call still recomputes the lines and returns
  // true.
  if (getUIManager()->askQuestion("Czy chcesz usunąć towar: " + Items[Wiersz]->Name + " ?"))
    Items.erase(Items.begin() + Wiersz);
  PozycjeZmienione();
  return true;
}

bool THlvPLProductRule::onCheckBoxClick(std::string name, bool) {
  // Returns true only for the three check boxes the description creates.
  return name == "IsStartDateDefined" || name == "IsStopDateDefined" || name == "IsPointsForMotherCard";
}

void THlvPLProductRule::PunktyZDialogu(const TQXmlNode& R) {
  std::string T;
  if (!Tekst(R, "PointsForMix", T)) return;
  // Text that does not start with a number, or a negative value, raises the message for the rule's
  // kind. "12 pts" is accepted as 12.
  if (!TekstDoCalkowitej(T, PointsForMix) || PointsForMix < 0)
    throw ELPSInvalidValue(JestMix() ? "Błędnie wpisana wartość ilości punktów za 1 mix"
                                     : "Błędnie wpisana wartość ilości punktów",
                           "");
}

namespace {

// "d.m.y"; ELPSInvalidValue unless three numbers make a real date.
void DataZDialogu(const TQXmlNode& R, const char* Nazwa, TDateTime& Pole, const char* Blad) {
  TQXmlNode N;
  // A missing element leaves the date unchanged.
  if (!R.GetChildByName(Nazwa, &N)) return;
  int D, M, Y;
  TDateTime W;
  // The three numbers must each be within 0..65535 before TryEncodeDate, which then rejects
  // impossible dates such as day 31 of a 30-day month. The year is taken as written, so "1.2.24"
  // is year 24.
  if (std::sscanf(N.GetText().c_str(), "%d.%d.%d", &D, &M, &Y) != 3 || D < 0 || M < 0 || Y < 0 || D > 65535 ||
      M > 65535 || Y > 65535 || !TryEncodeDate(Y, M, D, W))
    throw ELPSInvalidValue(Blad, "");
  Pole = W;
}

}  // namespace

void THlvPLProductRule::DatyZDialogu(const TQXmlNode& R) {
  // Each flag is read before its date, and the date is checked even when its flag is off.
  CzytajFlage(R, "IsStartDateDefined", IsStartDateDefined);
  DataZDialogu(R, "StartDate", StartDate, "Błędnie wpisana wartość daty początkowej");
  CzytajFlage(R, "IsStopDateDefined", IsStopDateDefined);
  DataZDialogu(R, "StopDate", StopDate, "Błędnie wpisana wartość daty końcowej");
}

void THlvPLProductRule::setDialogValues(std::string values) {
  TQXmlNode R;
  Parsuj(values, R);
  std::string T;
  if (Tekst(R, "RuleName", T)) RuleName = T;
  CzytajFlage(R, "Exclusive", Exclusive);
  CzytajCalkowita(R, "Priority", Priority);
  auto KartaMatka = [&] {
    if (!Tekst(R, "IsPointsForMotherCard", T)) return;
    // The confirmation runs only for "1". Any other text clears the flag.
    if (T == "1") PotwierdzKarteMatke();
    IsPointsForMotherCard = T == "1";
  };
  // The group kind asks its question before any value is checked.
  if (!JestMix()) KartaMatka();
  PunktyZDialogu(R);
  DatyZDialogu(R);
  // The mix kind asks only after the points and dates have passed their checks, so a bad value
  // ends the call before the question is asked.
  if (JestMix()) KartaMatka();
}
