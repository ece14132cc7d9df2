/*
 * Tests the two product rule kinds, mix and group, through a one-receipt harness. Punkty builds a
 * source receipt, runs computePoints into a target container and returns the first point value.
 * Regula builds a rule of either kind with named lines priced 2.5. Further tests cover the date
 * windows, the XML definition and reading it back, product renumbering, and the edit dialog driven
 * through stub source and context objects. The last test covers the value checks setDialogValues
 * makes.
 */
#include "loyalty/Prodrule.h"

#include <gtest/gtest.h>

#include <memory>

#include "loyalty/Gruprule.h"
#include "loyalty/Mixrule.h"
#include "loyalty/Srcrecpt.h"
#include "loyalty/Srcrectn.h"
#include "loyalty/Tarrectn.h"
#include "library/core/Qxml.h"
#include "loyalty/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "tests/loyalty/OknaLojTestUtil.h"

namespace {

constexpr int A = 11, B = 22;

// Points of one receipt dated Data with the items (product, quantity); -999
// when the rule made no record for it.
double Punkty(THlvPLProductRule& R, std::vector<std::pair<int, double>> Pozycje, double Wartosc = 10,
              TDateTime Data = EncodeDateTime(2024, 3, 12, 12, 0, 0, 0)) {
  THlvPLSourceReceipt P;
  P.setReceiptId("PAR_3");
  P.setReceiptValue(Wartosc);
  P.setReceiptDate(Data);
  for (auto [Tow, Ilosc] : Pozycje) P.addItem(Tow, Ilosc, 1, 1, false);
  THlvPLSourceReceiptContainer S;
  S.addReceipt(&P);
  THlvPLTargetReceiptContainer T;
  R.computePoints(&S, &T);
  // -999 marks a receipt for which the rule made no record, for example a sale dated outside the
  // rule's window.
  if (T.getReceiptCount() == 0) return -999;
  // Only receipt 0 and its point value 0 are read, since the harness builds a single receipt.
  return T.getReceiptByNumber(0)->getPointValueByNumber(0);
}

template <class TRegula>
std::unique_ptr<TRegula> Regula(std::vector<std::pair<int, double>> Linie, int Pkt) {
  // Rules get id "4", a creation date of 2024-03-01 (before the default sale date of 12 March) and
  // Pkt points. Each (id, quantity) becomes a line named "T<id>" at price 2.5.
  auto R = std::make_unique<TRegula>("4");
  R->CreateDate = EncodeDate(2024, 3, 1);
  R->PointsForMix = Pkt;
  for (auto [Id, Ilosc] : Linie) R->DodajPozycje({"T" + std::to_string(Id), Id, Ilosc, 2.5});
  return R;
}

TEST(RegulyTowarowe, AMixCountsCompleteSetsAGroupCountsEveryMultiple) {
  auto M = Regula<THlvPLProductMixRule>({{A, 2}, {B, 1}}, 10);
  // Mix lines A×2 and B×1 against A 5 and B 3 make min(5/2, 3/1) = 2 whole sets, so 2 × 10 = 20. A
  // negative receipt value gives -20.
  EXPECT_EQ(Punkty(*M, {{A, 5}, {B, 3}}), 20);
  EXPECT_EQ(Punkty(*M, {{A, 5}, {B, 3}}, -10), -20);
  // Two receipt lines of A add up to 2.5, which is one set, so 10.
  EXPECT_EQ(Punkty(*M, {{A, 1}, {A, 1.5}, {B, 1}}), 10);
  EXPECT_EQ(Punkty(*M, {{A, 5}}), 0);
  // A 3.99 makes only one whole pair. A receipt value of 0 keeps the result positive.
  EXPECT_EQ(Punkty(*M, {{A, 3.99}, {B, 3}}, 0), 10);
  // MixValue is the sum of quantity × price: 2×2.5 + 1×2.5 = 7.5.
  EXPECT_DOUBLE_EQ(M->MixValue, 2.5 * 2 + 2.5 * 1);
  auto G = Regula<THlvPLProductGroupRule>({{A, 1}, {B, 2}}, 5);
  // Group lines count separately: A 3/1 = 3 plus B 5/2 = 2 whole multiples gives 5, and 5 × 5 =
  // 25.
  EXPECT_EQ(Punkty(*G, {{A, 3}, {B, 5}}), 25);
  EXPECT_EQ(Punkty(*G, {{A, 3}, {B, 5}}, -1), -25);
  EXPECT_EQ(Punkty(*G, {{B, 1}}), 0);
  auto G2 = Regula<THlvPLProductGroupRule>({{A, 1}, {A, 2}}, 1);
  // Two lines of the same product both count: 4/1 + 4/2 = 6.
  EXPECT_EQ(Punkty(*G2, {{A, 4}}), 6);
  auto G3 = Regula<THlvPLProductGroupRule>({{A, 0.5}, {B, 0}}, 1);
  // 1.2/0.5 gives 2 whole multiples, and the zero-quantity B line adds nothing, however many B are
  // sold.
  EXPECT_EQ(Punkty(*G3, {{A, 1.2}, {B, 7}}), 2);
  auto Pusta = Regula<THlvPLProductMixRule>({}, 10);
  EXPECT_EQ(Punkty(*Pusta, {{A, 5}}), 0);
  auto Zero = Regula<THlvPLProductMixRule>({{A, 0}}, 10);
  EXPECT_EQ(Punkty(*Zero, {{A, 5}}), 0);
  auto Ujemna = Regula<THlvPLProductMixRule>({{A, -1}}, 10);
  // A -1 line against A 2 gives -2 sets, so -20.
  EXPECT_EQ(Punkty(*Ujemna, {{A, 2}}), -20);
}

TEST(RegulyTowarowe, StartAndStopDaysAreRatedWholeAndDeletionEndsBothKinds) {
  for (int Rodzaj = 0; Rodzaj < 2; ++Rodzaj) {
    std::unique_ptr<THlvPLProductRule> R;
    if (Rodzaj == 0)
      R = Regula<THlvPLProductMixRule>({{A, 1}}, 1);
    else
      R = Regula<THlvPLProductGroupRule>({{A, 1}}, 1);
    // Created on 20 March at 10:00 but starting on 10 March. The start day counts whole, so 10
    // March 23:59 is rated and 9 March 23:59 gets no record.
    R->CreateDate = EncodeDateTime(2024, 3, 20, 10, 0, 0, 0);
    R->IsStartDateDefined = true;
    R->StartDate = EncodeDate(2024, 3, 10);
    EXPECT_EQ(Punkty(*R, {{A, 1}}, 1, EncodeDateTime(2024, 3, 10, 23, 59, 0, 0)), 1) << Rodzaj;
    EXPECT_EQ(Punkty(*R, {{A, 1}}, 1, EncodeDateTime(2024, 3, 9, 23, 59, 0, 0)), -999) << Rodzaj;
    EXPECT_EQ(R->getStartDate(), EncodeDate(2024, 3, 10));
    // The stop day's sales carry a time and are rated; compared to its
    // midnight they never were.
    R->IsStopDateDefined = true;
    R->StopDate = EncodeDate(2024, 3, 20);
    EXPECT_EQ(Punkty(*R, {{A, 1}}, 1, EncodeDateTime(2024, 3, 20, 8, 0, 0, 0)), 1) << Rodzaj;
    // Midnight of 21 March is past the stop day and gets no record.
    EXPECT_EQ(Punkty(*R, {{A, 1}}, 1, EncodeDate(2024, 3, 21)), -999) << Rodzaj;
    // Deleted on 15 March at noon: with a stop day it rates up to that day,
    // without one up to its deletion (a mix rule went on without end).
    R->DeleteDate = EncodeDateTime(2024, 3, 15, 12, 0, 0, 0);
    EXPECT_EQ(Punkty(*R, {{A, 1}}, 1, EncodeDate(2024, 3, 16)), 1) << Rodzaj;
    R->IsStopDateDefined = false;
    EXPECT_EQ(Punkty(*R, {{A, 1}}, 1, EncodeDate(2024, 3, 16)), -999) << Rodzaj;
    // A sale at the deletion moment itself is still rated.
    EXPECT_EQ(Punkty(*R, {{A, 1}}, 1, R->DeleteDate), 1) << Rodzaj;
    // Without a start day the rule starts at its creation moment.
    R->IsStartDateDefined = false;
    R->DeleteDate = 0;
    // Midnight of 20 March is before the 10:00 creation, so there is no record, while the creation
    // moment itself is rated.
    EXPECT_EQ(Punkty(*R, {{A, 1}}, 1, EncodeDate(2024, 3, 20)), -999) << Rodzaj;
    EXPECT_EQ(Punkty(*R, {{A, 1}}, 1, R->CreateDate), 1) << Rodzaj;
    EXPECT_EQ(R->getStartDate(), R->CreateDate);
  }
}

TEST(RegulyTowarowe, DefinitionNestsOneItemPerLineAndReadsBack) {
  auto M = Regula<THlvPLProductMixRule>({}, 7);
  M->RuleName = "Mix";
  M->Priority = 5;
  M->Exclusive = true;
  M->IsStopDateDefined = true;
  M->StartDate = EncodeDate(2024, 3, 10);
  M->StopDate = EncodeDate(2024, 12, 31);
  M->CreateDate = EncodeDateTime(2024, 3, 1, 8, 30, 0, 5);
  M->DodajPozycje({"Sok 1l", 15, 1.234, 3.5});
  M->DodajPozycje({"Chleb", 16, 2, 4.999});
  // Each element is written on its own line with no indentation. StartDate is written even though
  // IsStartDateDefined is 0. Dates are dd.mm.yyyy, CreateDate is digits down to milliseconds
  // (…083000005), and Quant and Price are rounded to two decimals: 1.234 gives 1.23 and 4.999
  // gives 5.00.
  const std::string Tekst = M->writeRuleDefinition();
  EXPECT_EQ(Tekst,
            "<RuleDefinition><RuleCodeName>ProductMix2Points</RuleCodeName>\n<RuleName>Mix</RuleName>\n"
            "<RuleId>4</RuleId>\n<Exclusive>1</Exclusive>\n<Priority>5</Priority>\n"
            "<PointsForMix>7</PointsForMix>\n<IsStartDateDefined>0</IsStartDateDefined>\n"
            "<StartDate>10.03.2024</StartDate>\n<IsStopDateDefined>1</IsStopDateDefined>\n"
            "<StopDate>31.12.2024</StopDate>\n<Active>true</Active>\n"
            "<IsPointsForMotherCard>0</IsPointsForMotherCard>\n<CreateDate>20240301083000005</CreateDate>\n"
            "<DeleteDate>18991230000000000</DeleteDate>\n"
            "<Item_0><Item><Name>Sok 1l</Name>\n<Id>15</Id>\n<Quant>1.23</Quant>\n<Price>3.50</Price>\n"
            "</Item></Item_0>\n"
            "<Item_1><Item><Name>Chleb</Name>\n<Id>16</Id>\n<Quant>2.00</Quant>\n<Price>5.00</Price>\n"
            "</Item></Item_1>\n</RuleDefinition>");
  THlvPLProductMixRule C("");
  C.readRuleDefinition(Tekst);
  EXPECT_EQ(C.writeRuleDefinition(), Tekst);
  // Reading back keeps the rounded values, so MixValue is 1.23 × 3.5 + 2 × 5.00, not the original
  // prices.
  EXPECT_DOUBLE_EQ(C.MixValue, 1.23 * 3.5 + 2 * 5.0);
  // The clone keeps exclusivity, priority and the whole definition.
  std::unique_ptr<ILPSRule> K(M->clone());
  EXPECT_TRUE(K->isExclusive());
  EXPECT_EQ(K->getPriority(), 5);
  EXPECT_EQ(K->writeRuleDefinition(), Tekst);
  // A group rule writes the same elements under its own code name.
  THlvPLProductGroupRule G("");
  G.readRuleDefinition(Tekst);
  EXPECT_EQ(G.GetIloscPozycji(), 2);
  // 65 is the length of the first line, including its newline.
  EXPECT_EQ(G.writeRuleDefinition().substr(0, 65),
            "<RuleDefinition><RuleCodeName>ProductGroup2Points</RuleCodeName>\n");
}

TEST(RegulyTowarowe, OddStoredTextsReadAsTheRulesSay) {
  THlvPLProductMixRule M("1");
  // The mix kind reads Active "tak" as false. An impossible date, 31.02.2024, leaves StartDate at
  // Date(). A missing CreateDate leaves 0 and a missing Quant leaves 0. Item_2 is not read after
  // Item_0 because Item_1 is missing, so there is one line.
  M.readRuleDefinition(
      "<RuleDefinition><Active>tak</Active><StartDate>31.02.2024</StartDate>"
      "<Item_0><Item><Name>A</Name><Id>5</Id></Item></Item_0><Item_2><Item><Id>6</Id></Item></Item_2>"
      "</RuleDefinition>");
  EXPECT_FALSE(M.Active);
  EXPECT_EQ(M.StartDate, Date());
  EXPECT_EQ(M.CreateDate, 0);
  ASSERT_EQ(M.GetIloscPozycji(), 1);
  EXPECT_EQ(M.GetPozycja(0).Id, 5);
  EXPECT_EQ(M.GetPozycja(0).Quant, 0);
  THlvPLProductGroupRule G("1");
  // The group kind reads the same "tak" as true. An Item_0 without an Item node still gives a
  // line, with id 0.
  G.readRuleDefinition("<RuleDefinition><Active>tak</Active><Item_0>x</Item_0></RuleDefinition>");
  EXPECT_TRUE(G.Active);
  ASSERT_EQ(G.GetIloscPozycji(), 1);
  EXPECT_EQ(G.GetPozycja(0).Id, 0);
  // An unreadable DeleteDate throws instead of defaulting.
  EXPECT_THROW(G.readRuleDefinition("<R><DeleteDate>abc</DeleteDate></R>"), Exception);
}

TEST(RegulyTowarowe, RenumberingMapsIdsAndDropsNegativeOnes) {
  auto M = Regula<THlvPLProductMixRule>({{1, 1}, {2, 1}, {3, 1}}, 1);
  // The callback gets Arg = 100 and each old id. Id 2 maps to -1 and its line is dropped, 1 and 3
  // become 101 and 103, and MixValue falls to 2 × 2.5 = 5.
  M->renumberProducts(100, [](int Arg, int& Nowy, int Stary) { Nowy = Stary == 2 ? -1 : Stary + Arg; });
  ASSERT_EQ(M->GetIloscPozycji(), 2);
  EXPECT_EQ(M->GetPozycja(0).Id, 101);
  EXPECT_EQ(M->GetPozycja(1).Id, 103);
  EXPECT_DOUBLE_EQ(M->MixValue, 5);
}

// A product picker that always picks product 5.
struct TZrodlo : ILPSSourceDatabase {
  bool Wybierz = true;
  bool getProductInfo(int Id, std::string& Nazwa, double& Cena) override {
    // Angle brackets come back as spaces in the rule's line: "<Kawa> 5" becomes " Kawa  5".
    Nazwa = "<Kawa> " + std::to_string(Id);
    Cena = 12.5;
    return true;
  }
  bool selectProduct(int& Id) override {
    Id = 5;
    return Wybierz;
  }
  // The customer and sales calls are left empty, because the dialog tests use only the product
  // calls.
  void readCustomers() override {}
  int getCustomerCount() override { return 0; }
  std::string readCustomerIdByNumber(int) override { return ""; }
  void readSales(TFmHLVProgress*, ILPSCustomerBuf*, TDateTime) override {}
};

// The grid row and focus an open dialog would report.
struct TKontekst : ILPSUIEditContext {
  // Wiersz answers every control query, so it stands for the selected grid row and, in the
  // description test, for the start-date tick.
  std::string Wiersz = "0";
  bool Fokus = false;
  std::string getControlValue(std::string, bool) override { return Wiersz; }
  bool isControlFocused(std::string) override { return Fokus; }
};

// Walks Sciezka one slash-separated step at a time. "#n" takes the n-th child and any other step
// takes a child by that name. Returns the last node's text, or "?" when a step is missing, for
// example for "StatusButtons/#2/Enabled".
std::string Element(const std::string& Opis, const std::string& Sciezka) {
  TQXmlNode N;
  std::string T = Opis;
  N.Parse(T);
  size_t P = 0;
  for (;;) {
    const size_t K = Sciezka.find('/', P);
    // After the last slash K is npos, and substr takes the rest of the path.
    const std::string Nazwa = Sciezka.substr(P, K - P);
    TQXmlNode D;
    if (Nazwa[0] == '#') {
      if (!N.GetChild(std::stoi(Nazwa.substr(1)), &D)) return "?";
    } else if (!N.GetChildByName(Nazwa, &D)) {
      return "?";
    }
    N = D;
    if (K == std::string::npos) return N.GetText();
    P = K + 1;
  }
}

TEST(ProduktowaDialog, LinesAreAddedEditedAndRemovedThroughTheDialog) {
  THlvPLProductMixRule M("1");
  TZrodlo Z;
  TKontekst K;
  EXPECT_FALSE(M.onButtonClick("UsunTowar")) << "no dialog, no selected line";
  M.setEditContext(&K);
  EXPECT_FALSE(M.onButtonClick("DodajTowar")) << "no source database";
  M.setSourceDatabase(&Z);
  EXPECT_TRUE(M.onButtonClick("DodajTowar"));
  EXPECT_TRUE(M.onButtonClick("DodajTowar"));
  ASSERT_EQ(M.GetIloscPozycji(), 2);
  EXPECT_EQ(M.GetPozycja(0).Name, " Kawa  5");
  // Cells are formatted to two decimals. GrPodsum's Price, asked here at row 7, shows the MixValue
  // 2 × 12.50 = 25.00. A row past the lines gives "".
  EXPECT_EQ(M.getGridCellText("GrTowary", "Ilosc", 0), "1.00");
  EXPECT_EQ(M.getGridCellText("GrTowary", "Price", 1), "12.50");
  EXPECT_EQ(M.getGridCellText("GrPodsum", "Price", 7), "25.00");
  EXPECT_EQ(M.getGridCellText("GrTowary", "Ilosc", 2), "");
  Z.Wybierz = false;
  // When the picker returns false, nothing is added and the click returns false.
  EXPECT_FALSE(M.onButtonClick("DodajTowar"));
  // Quantities typed in the grid: a comma is a decimal point; no number
  // leaves the quantity; a negative one is taken.
  for (auto [Tekst, Ilosc] : {std::pair<const char*, double>{"2,5", 2.5}, {"x", 2.5}, {"-1", -1}}) {
    M.setGridCellText("GrTowary", "Ilosc", 1, Tekst);
    EXPECT_DOUBLE_EQ(M.GetPozycja(1).Quant, Ilosc) << Tekst;
  }
  EXPECT_DOUBLE_EQ(M.MixValue, 12.5 - 12.5);
  TMEditStyle S;
  // Only Ilosc is editable. Price reports false and mesStatic.
  EXPECT_TRUE(M.getGridCellEditStyle("GrTowary", "Ilosc", 0, S));
  EXPECT_EQ(S, mesEdit);
  EXPECT_FALSE(M.getGridCellEditStyle("GrTowary", "Price", 0, S));
  EXPECT_EQ(S, mesStatic);
  // "Usuń towar" answered No keeps the line; Yes removes it.
  hlvtest::WyczyscKomunikaty();
  // No (7) keeps the line. The question uses the line's cleaned name.
  hlvtest::OdpowiedzKomunikatowi(7);
  EXPECT_TRUE(M.onButtonClick("UsunTowar"));
  EXPECT_EQ(M.GetIloscPozycji(), 2);
  EXPECT_EQ(hlvtest::Komunikaty().at(0), "Pytanie: Czy chcesz usunąć towar:  Kawa  5 ?");
  hlvtest::OdpowiedzKomunikatowi(6);
  EXPECT_TRUE(M.onButtonClick("UsunTowar"));
  EXPECT_EQ(M.GetIloscPozycji(), 1);
  // With one line left, row "1" is past the end.
  K.Wiersz = "1";
  EXPECT_FALSE(M.onButtonClick("UsunTowar")) << "no line selected";
}

TEST(ProduktowaDialog, DescriptionFollowsReadOnlyTicksAndGridFocus) {
  THlvPLProductGroupRule G("2");
  G.IsStartDateDefined = true;
  std::string O = G.getDialogDescription(false);
  EXPECT_EQ(Element(O, "TForm/Caption"), "Dodatkowe punkty za dowolny produkt z grupy");
  EXPECT_EQ(Element(O, "StatusButtons/#2/Enabled"), "true") << "no context: the grid counts as focused";
  EXPECT_EQ(Element(O, "Containers/#0/Controls/#4/Enabled"), "true") << "StartDate";
  EXPECT_EQ(Element(O, "Containers/#0/Controls/#7/Enabled"), "false") << "StopDate";
  EXPECT_EQ(Element(O, "Containers/#0/Controls/#9/Top"), "197");
  EXPECT_EQ(Element(O, "Containers/#1/Controls/#1/Name"), "GrTowary") << "no summary grid";
  TKontekst K;
  K.Wiersz = "0";  // the start box read as unticked in the open dialog
  G.setEditContext(&K);
  O = G.getDialogDescription(false);
  EXPECT_EQ(Element(O, "StatusButtons/#3/Enabled"), "false");
  EXPECT_EQ(Element(O, "Containers/#0/Controls/#4/Enabled"), "false");
  O = G.getDialogDescription(true);
  for (const char* P : {"StatusButtons/#0/Enabled", "Containers/#0/Controls/#1/Enabled",
                        "Containers/#0/Controls/#10/Enabled"})
    EXPECT_EQ(Element(O, P), "false") << P;
  EXPECT_EQ(Element(O, "StatusButtons/#1/Enabled"), "true");
  EXPECT_EQ(Element(O, "Containers/#1/Controls/#1/ReadOnly"), "true");
  THlvPLProductMixRule M("3");
  O = M.getDialogDescription(false);
  EXPECT_EQ(Element(O, "Containers/#1/Controls/#1/Name"), "GrPodsum");
  EXPECT_EQ(Element(O, "Containers/#0/TPanel/Height"), "220");
}

TEST(ProduktowaDialog, OkChecksPointsAndDatesInTheKindsOrder) {
  struct {
    const char* Wartosci;
    const char* Blad;
  } Przypadki[] = {
      {"<R><PointsForMix>-5</PointsForMix></R>", "Błędnie wpisana wartość ilości punktów za 1 mix"},
      {"<R><PointsForMix>x</PointsForMix></R>", "Błędnie wpisana wartość ilości punktów za 1 mix"},
      {"<R><StartDate>31.02.2024</StartDate></R>", "Błędnie wpisana wartość daty początkowej"},
      {"<R><StartDate>1.2</StartDate></R>", "Błędnie wpisana wartość daty początkowej"},
      {"<R><StopDate>0.1.2024</StopDate></R>", "Błędnie wpisana wartość daty końcowej"},
      {"<R><StartDate>1.2.24</StartDate><PointsForMix>3</PointsForMix></R>", ""},
  };
  // Each case gives the XML that setDialogValues reads, with "" meaning it must succeed. A date
  // without a year, "1.2", fails.
  for (const auto& P : Przypadki) {
    THlvPLProductMixRule M("1");
    try {
      M.setDialogValues(P.Wartosci);
      EXPECT_STREQ(P.Blad, "");
      // A two-digit year is taken as written: "1.2.24" is 1 February of year 24.
      EXPECT_EQ(M.StartDate, EncodeDate(24, 2, 1));
      EXPECT_EQ(M.PointsForMix, 3);
    } catch (const ELPSInvalidValue& E) {
      EXPECT_EQ(E.getErrorText(), P.Blad) << P.Wartosci;
    }
  }
  THlvPLProductMixRule M("1");
  EXPECT_THROW(M.setDialogValues("<R><PointsForMix>-5</PointsForMix></R>"), ELPSInvalidValue);
  EXPECT_EQ(M.PointsForMix, -5) << "what was read stays for the dialog to show";
  // The group kind asks its question before checking any value.
  THlvPLProductGroupRule G("2");
  hlvtest::WyczyscKomunikaty();
  // Yes (6) answers the question raised by ticking IsPointsForMotherCard. The -1 points then fail
  // with the group kind's own message, and the tick stays set.
  hlvtest::OdpowiedzKomunikatowi(6);
  try {
    G.setDialogValues("<R><IsPointsForMotherCard>1</IsPointsForMotherCard><PointsForMix>-1</PointsForMix></R>");
    ADD_FAILURE();
  } catch (const ELPSInvalidValue& E) {
    EXPECT_EQ(E.getErrorText(), "Błędnie wpisana wartość ilości punktów");
  }
  EXPECT_EQ(hlvtest::Komunikaty().size(), 1u);
  EXPECT_TRUE(G.IsPointsForMotherCard);
}

}  // namespace
