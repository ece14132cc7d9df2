// The dialogs the loyalty engine describes as XML, built on the window layer
// offscreen: the three real descriptions, values out and in, rebuilds, keys,
// and the edit context.
#include "loyalty/Fhlvsldg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "library/controls/Hlvcbox.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Umheader.h"
#include "library/core/Qxml.h"
#include "loyalty/Errors.h"
#include "loyalty/Mixrule.h"
#include "loyalty/Proprule.h"
#include "loyalty/Rulescfg.h"
#include "loyalty/Rulessel.h"
#include "loyalty/Uiedcntx.h"
#include "loyalty/Uimanag.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/ScriptedWindows.h"

namespace {

// A client whose description and answers the test sets.
struct TKlient : ILPSUIClient {
  // Opis and Wartosci are handed back unchanged as the description and the values; Przyjete keeps
  // the last values the dialog set.
  std::string Opis, Wartosci, Przyjete;
  // Called after Przyjete is stored, when it is set; one test makes it throw to refuse the values
  // the dialog passes on OK.
  std::function<void(const std::string&)> Przyjmij;
  // Button names, in the order the client was told of their clicks.
  std::vector<std::string> Klikniete;
  // Returned unchanged by the button, check box and item-index handlers; it is false unless a test
  // sets it.
  bool Przebuduj = false;
  // Filled by setEditContext, which TDialog's constructor calls.
  ILPSUIEditContext* Kontekst = nullptr;
  std::string getDialogDescription(bool) override { return Opis; }
  std::string getDialogValues() override { return Wartosci; }
  void setDialogValues(std::string v) override {
    Przyjete = v;
    if (Przyjmij) Przyjmij(v);
  }
  bool onButtonClick(std::string n) override {
    Klikniete.push_back(n);
    return Przebuduj;
  }
  bool onCheckBoxClick(std::string, bool) override { return Przebuduj; }
  bool onItemIndexChange(std::string, int) override { return Przebuduj; }
  // A cell's text is the column name followed by the row, so column "A" at row 2 reads "A2".
  std::string getGridCellText(std::string, std::string c, int r) override { return c + IntToStr(r); }
  bool getGridCellEditStyle(std::string, std::string, int, TMEditStyle&) override { return false; }
  void setGridCellText(std::string, std::string, int, std::string) override {}
  void onGridCellClick(std::string, std::string, int) override {}
  void setEditContext(ILPSUIEditContext* k) override { Kontekst = k; }
};

// The dialog as showDialog builds it, without showing it.
struct TDialog {
  // Declared before D, so the context is built first and destroyed after the dialog it points at.
  THlvPLUIEditContext Kontekst;
  std::unique_ptr<TFmHlvPLDlgBase> D;
  // The context gets the dialog, and the client gets the context, before setClient binds the
  // client; the controls exist once the constructor returns.
  TDialog(ILPSUIClient* Klient, bool TylkoOdczyt = false) : D(new TFmHlvPLDlgBase(nullptr, TylkoOdczyt)) {
    Kontekst.setDialog(D.get());
    Klient->setEditContext(&Kontekst);
    D->setClient(getUIManager(), Klient);
  }
  template <class T>
  T* K(const std::string& Nazwa) {
    // EXPECT_TRUE is not fatal: for a missing control or a different class the failure names the
    // control and the pointer is still returned. ClassInfo must match exactly, so a subclass fails
    // too.
    TComponent* C = D->findControl(Nazwa);
    EXPECT_TRUE(C && C->ClassInfo() == T::StaticClassInfo()) << Nazwa;
    return static_cast<T*>(C);
  }
};

// The rule the tests below compare against. IsMaxValueDefined stays unset, so the maximum's label
// and edit are expected disabled until that box is ticked.
THlvPLProportionalRule Proporcjonalna() {
  THlvPLProportionalRule R("7");
  R.RuleName = "Stała";
  R.PlnForPoint = 20;
  R.Points = 100;
  R.IsMinValueDefined = true;
  R.MinReceiptValue = 10;
  R.RoundupMethod = 2;
  return R;
}

TEST(DialogZOpisu, LinearValueRuleBuildsItsNineteenControlsAndGivesItsValuesOut) {
  THlvPLProportionalRule R = Proporcjonalna();
  TDialog Dl(&R);
  TFmHlvPLDlgBase* D = Dl.D.get();
  EXPECT_EQ(D->Caption(), "Reguła proporcjonalnego naliczania");
  EXPECT_EQ(D->Width(), 425);
  // The dialog is centred across the screen: on a 1024 px screen, Left is (1024 - 425) / 2 = 299.
  EXPECT_EQ(D->Left(), (Screen->Width() - 425) / 2);
  EXPECT_EQ(D->BorderStyle(), bsSingle);
  EXPECT_EQ(D->BorderIcons(), static_cast<TBorderIcons>(biSystemMenu));
  EXPECT_EQ(D->GetOkButtonName(), "OK");
  EXPECT_EQ(D->GetCancelButtonName(), "Anuluj");
  EXPECT_EQ(D->StatBar->FindButton("Info")->ShortCut(), TextToShortCut("Ctrl+I"));
  EXPECT_EQ(D->StatBar->FindButton("Info")->Param, 1);
  // Each control's name, its exact class, its position on the panel and whether it starts enabled.
  struct {
    const char* Nazwa;
    const TClassInfo* Klasa;
    int L, T;
    bool Wl;
  } Oczekiwane[] = {
      {"LNazwa", TLabel::StaticClassInfo(), 20, 20, true},
      {"RuleName", TEdit::StaticClassInfo(), 202, 17, true},
      {"IsMinValueDefined", TCheckBox::StaticClassInfo(), 20, 50, true},
      {"LMinReceiptValue", TLabel::StaticClassInfo(), 40, 80, true},
      {"MinReceiptValue", TEdit::StaticClassInfo(), 290, 77, true},
      {"IsMaxValueDefined", TCheckBox::StaticClassInfo(), 20, 110, true},
      {"LMaxReceiptValue", TLabel::StaticClassInfo(), 40, 140, false},
      {"MaxReceiptValue", TEdit::StaticClassInfo(), 290, 137, false},
      {"Points", TEdit::StaticClassInfo(), 20, 167, true},
      {"LPlnForPoint", TLabel::StaticClassInfo(), 110, 170, true},
      {"PlnForPoint", TEdit::StaticClassInfo(), 202, 167, true},
      {"LPln", TLabel::StaticClassInfo(), 290, 170, true},
      {"IsProgressiveCalculation", TCheckBox::StaticClassInfo(), 20, 200, true},
      {"LConstNumPts", TLabel::StaticClassInfo(), 20, 230, false},
      {"ConstNumPts", TEdit::StaticClassInfo(), 202, 227, false},
      {"LRoundupMethod", TLabel::StaticClassInfo(), 20, 260, true},
      {"RoundupMethod", THLVComboBox::StaticClassInfo(), 202, 257, true},
      {"IsPackageValueExcluded", TCheckBox::StaticClassInfo(), 20, 290, true},
      {"IsPointsForMotherCard", TCheckBox::StaticClassInfo(), 20, 323, true},
  };
  auto* Panel = Dl.K<TPanel>("PanMain");
  int Kontrolek = 0;
  // Only components whose parent is PanMain are counted, so the panel itself and controls placed
  // elsewhere stay out of the 19.
  for (int i = 0; i < D->ComponentCount(); ++i)
    if (static_cast<TControl*>(D->Components(i))->Parent() == Panel) ++Kontrolek;
  EXPECT_EQ(Kontrolek, 19);
  for (const auto& O : Oczekiwane) {
    TComponent* C = D->findControl(O.Nazwa);
    // ASSERT ends the test when a control is missing, because the lines after it dereference the
    // control.
    ASSERT_TRUE(C) << O.Nazwa;
    EXPECT_EQ(C->ClassInfo(), O.Klasa) << O.Nazwa;
    auto* K = static_cast<TControl*>(C);
    EXPECT_EQ(K->Left(), O.L) << O.Nazwa;
    EXPECT_EQ(K->Top(), O.T) << O.Nazwa;
    EXPECT_EQ(K->Enabled(), O.Wl) << O.Nazwa;
  }
  EXPECT_EQ(Dl.K<TEdit>("RuleName")->MaxLength(), 20);
  EXPECT_EQ(Dl.K<THLVComboBox>("RoundupMethod")->Items()->Count(), 4);
  // Amounts come out with two decimals (10 becomes 10.00) and flags as 1 or 0. The disabled
  // maximum's value is written too.
  EXPECT_EQ(D->getControlValues(),
            "<><RuleName>Stała</RuleName>\n<IsMinValueDefined>1</IsMinValueDefined>\n"
            "<MinReceiptValue>10.00</MinReceiptValue>\n<IsMaxValueDefined>0</IsMaxValueDefined>\n"
            "<MaxReceiptValue>0.00</MaxReceiptValue>\n<Points>100.00</Points>\n<PlnForPoint>20.00</PlnForPoint>\n"
            "<IsProgressiveCalculation>0</IsProgressiveCalculation>\n<ConstNumPts>0</ConstNumPts>\n"
            "<RoundupMethod>2</RoundupMethod>\n<IsPackageValueExcluded>0</IsPackageValueExcluded>\n"
            "<IsPointsForMotherCard>0</IsPointsForMotherCard>\n</>");
}

TEST(DialogZOpisu, ReadOnlyLinearValueRuleDisablesOkAndEveryEditableControl) {
  THlvPLProportionalRule R = Proporcjonalna();
  TDialog Dl(&R, true);
  // Read-only turns OK off but leaves Info usable. Below, edits, boxes and the combo are off while
  // a label keeps its state.
  EXPECT_FALSE(Dl.D->StatBar->FindButton("OK")->Enabled());
  EXPECT_TRUE(Dl.D->StatBar->FindButton("Info")->Enabled());
  for (const char* N : {"RuleName", "MinReceiptValue", "Points", "PlnForPoint", "IsMinValueDefined", "RoundupMethod"})
    EXPECT_FALSE(static_cast<TControl*>(Dl.D->findControl(N))->Enabled()) << N;
  EXPECT_TRUE(Dl.K<TLabel>("LMinReceiptValue")->Enabled());
}

TEST(DialogZOpisu, ShownDialogsTakeTheirValuesOnOkAndArePictured) {
  THlvPLProportionalRule R = Proporcjonalna();
  // The callback answers the next modal dialog. Where it clicks OK and returns 0, showDialog gives
  // 1; where it returns 2 without clicking, showDialog gives 2.
  hlvtest::AnswerModal([](TCustomForm* F) {
    auto* D = hlvtest::WindowAs<TFmHlvPLDlgBase>(F);
    EXPECT_TRUE(GrabToPng(D, "loyalty_dialog_linearvalue.png"));
    // Ticking a box rebuilds the dialog from the tick, before OK.
    static_cast<TCheckBox*>(D->findControl("IsMaxValueDefined"))->SetChecked(true);
    EXPECT_TRUE(static_cast<TEdit*>(D->findControl("MaxReceiptValue"))->Enabled());
    // The comma in "99,5" reaches the rule as a decimal point, 99.5.
    static_cast<TEdit*>(D->findControl("MaxReceiptValue"))->SetText("99,5");
    static_cast<TEdit*>(D->findControl("Points"))->SetText("12,5");
    static_cast<TEdit*>(D->findControl("RuleName"))->SetText("<Nowa>");
    D->StatBar->FindButton("OK")->DoClick();
    return 0;
  });
  EXPECT_EQ(getUIManager()->showDialog(&R, false), 1);
  EXPECT_TRUE(R.IsMaxValueDefined);
  EXPECT_DOUBLE_EQ(R.MaxReceiptValue, 99.5);
  EXPECT_DOUBLE_EQ(R.Points, 12.5);
  EXPECT_EQ(R.RuleName, "Nowa") << "typed angle brackets become blanks, which the reader trims";

  THlvPLRulesSelector S;
  hlvtest::AnswerModal([](TCustomForm* F) {
    auto* D = hlvtest::WindowAs<TFmHlvPLDlgBase>(F);
    auto* G = static_cast<TMTextGrid*>(D->findControl("GrReguly"));
    EXPECT_EQ(G->Rows(), 3);
    // Picks the second of the three rows; after OK the selector reports that row's rule code name.
    G->SetSelRow(1);
    // Lets pending messages run before the grab.
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(D, "loyalty_dialog_ruleselector.png"));
    D->StatBar->FindButton("OK")->DoClick();
    return 0;
  });
  EXPECT_EQ(getUIManager()->showDialog(&S, false), 1);
  EXPECT_EQ(S.getSelectedRuleCodeName(), "ProductMix2Points");

  // The list holds the two rules added here. The callback only checks the bar and takes the grab,
  // then closes with 2.
  THlvPLRuleConfig K(nullptr, true);
  K.addDefinedRule(&R);
  THlvPLProductMixRule M("8");
  M.RuleName = "Mix kawy";
  M.DodajPozycje({"Kawa 250g", 1, 2, 12.5});
  M.DodajPozycje({"Mleko", 2, 1, 3.2});
  K.addDefinedRule(&M);
  hlvtest::AnswerModal([](TCustomForm* F) {
    auto* D = hlvtest::WindowAs<TFmHlvPLDlgBase>(F);
    EXPECT_FALSE(D->StatBar->FindButton("DodajRegule")->Enabled());
    EXPECT_TRUE(D->StatBar->FindButton("KonfigurujRegule")->Enabled());
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(D, "loyalty_dialog_rulelist.png"));
    return 2;
  });
  EXPECT_EQ(getUIManager()->showDialog(&K, true), 2);

  hlvtest::AnswerModal([](TCustomForm* F) {
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(F, "loyalty_dialog_productmix.png"));
    return 2;
  });
  EXPECT_EQ(getUIManager()->showDialog(&M, false), 2);
  // Releases the manager that getUIManager gave out for the four dialogs.
  releaseUIManager();
}

// Each call rewrites one static string and returns its c_str, so the pointer is only good until
// the next call; the tests copy it into Opis at once.
const char* OpisTestowy(int Pozycji, const char* Siatka, const char* Naglowek) {
  static std::string T;
  // Zrob has only a shortcut, so it comes up disabled and hidden. E's BtnNameOnEnter names a
  // button the bar lacks. Dom is the default on Enter.
  T = std::string("<D><StatusButtons><B><Name>OK</Name><Enabled>true</Enabled><Visible>true</Visible>"
                  "<ModalResult>mrOk</ModalResult></B><B><Name>Zrob</Name><ShortCut>F5</ShortCut></B>"
                  "<B><Name>Dom</Name><Enabled>true</Enabled><DefaultOnEnter>true</DefaultOnEnter></B>"
                  "</StatusButtons><Containers><Container><TPanel><Name>P</Name></TPanel><Controls>") +
      Siatka + Naglowek + "<TEdit><Name>E</Name><Enabled>true</Enabled><BtnNameOnEnter> Brak </BtnNameOnEnter></TEdit>" +
      "<TEdit><Name>E2</Name><Top>30</Top><Enabled>true</Enabled></TEdit><THLVComboBox><Name>C</Name><Items>";
  // The combo gets Pozycji items named x0, x1 and so on.
  for (int i = 0; i < Pozycji; ++i) T += "<Item>x" + std::to_string(i) + "</Item>";
  T += "</Items></THLVComboBox></Controls></Container></Containers></D>";
  return T.c_str();
}

TEST(DialogZOpisu, RebuildsKeepValuesAndBindLateHeadersAndNameClashesFail) {
  const char* Siatka = "<TMTextGrid><Name>G</Name><Header>H</Header><Rows>2</Rows></TMTextGrid>";
  const char* Naglowek = "<TMHeader><Name>H</Name><Sections><TMSection><Name>S</Name></TMSection></Sections></TMHeader>";
  TKlient Kl;
  Kl.Opis = OpisTestowy(6, Siatka, Naglowek);
  // C=5 is a valid index among six items. Nieznana names no control and is passed over without an
  // error.
  Kl.Wartosci = "<X><E>abc</E><C>5</C><Nieznana>1</Nieznana></X>";
  TDialog Dl(&Kl);
  auto* G = Dl.K<TMTextGrid>("G");
  EXPECT_EQ(G->Header(), nullptr) << "the header came after the grid";
  EXPECT_FALSE(Dl.D->StatBar->FindButton("Zrob")->Enabled());
  EXPECT_FALSE(Dl.D->StatBar->FindButton("Zrob")->Visible());
  EXPECT_EQ(Dl.K<THLVComboBox>("C")->ItemIndex(), 5);
  Kl.Opis = OpisTestowy(3, Siatka, Naglowek);
  // G is still used after the rebuild, so initialize keeps existing controls. The grid now finds
  // H, E keeps its text, and C loses index 5, which three items cannot hold.
  Dl.D->initialize(Kl.Opis);
  EXPECT_EQ(G->Header(), Dl.D->findControl("H"));
  EXPECT_EQ(Dl.K<TEdit>("E")->Text(), "abc");
  EXPECT_EQ(Dl.K<THLVComboBox>("C")->ItemIndex(), -1);
  EXPECT_EQ(Dl.K<THLVComboBox>("C")->Items()->Count(), 3);
  EXPECT_EQ(Dl.D->GetDefaultButtonName(), "Dom");

  // Each description reuses the name of the edit E left by the builds above, as a label or a
  // panel, or points a grid at E as its header. initialize must throw ELPSError rather than
  // return.
  for (auto [Opis, Tekst] : {std::pair<const char*, const char*>{
                                 "<D><Containers><Container><TPanel><Name>P</Name></TPanel><Controls><TLabel><Name>E</Name>"
                                 "</TLabel></Controls></Container></Containers></D>",
                                 "Powtórzona kontrolka o nazwie E"},
                             {"<D><Containers><Container><TPanel><Name>E</Name></TPanel></Container></Containers></D>",
                              "Powtórzony panel o nazwie E"},
                             {"<D><Containers><Container><TPanel><Name>P</Name></TPanel><Controls><TMTextGrid><Name>G"
                              "</Name><Header>E</Header></TMTextGrid></Controls></Container></Containers></D>",
                              "Brak headera o nazwie E"}}) {
    try {
      Dl.D->initialize(Opis);
      ADD_FAILURE() << Tekst;
    } catch (const ELPSError& E) {
      EXPECT_EQ(E.getErrorText(), Tekst);
      EXPECT_EQ(E.getErrorPlace(), "TFmHlvPLDlgBase::initialize()");
    }
  }
}

TEST(DialogZOpisu, OkRefusedByTheClientKeepsTheDialogOpenAndEnterFollowsItsButtons) {
  TKlient Kl;
  Kl.Opis = OpisTestowy(1, "", "");
  Kl.Wartosci = "<X><E>stare</E></X>";
  TDialog Dl(&Kl);
  TFmHlvPLDlgBase* D = Dl.D.get();
  auto* E = Dl.K<TEdit>("E");
  E->SetText("nowe");
  // A refusal is thrown from setDialogValues. The dialog shows the message in an error box,
  // reloads the client's values and stays open.
  Kl.Przyjmij = [](const std::string&) { throw ELPSInvalidValue("Zła wartość", ""); };
  // Queues the answer to the error box; the clear makes only this click's box count.
  Application->MessageBoxAnswers.push_back(IDOK);
  Application->MessageBoxes.clear();
  EXPECT_FALSE(D->StatBar->FindButton("OK")->DoClick());
  ASSERT_EQ(Application->MessageBoxes.size(), 1u);
  EXPECT_EQ(Application->MessageBoxes[0].Caption, "Błąd");
  EXPECT_EQ(Application->MessageBoxes[0].Text, "Zła wartość");
  EXPECT_EQ(E->Text(), "stare") << "the client's values are put back";
  EXPECT_EQ(D->ModalResult(), 0);

  // EAbort refuses in the same way but shows no box.
  Kl.Przyjmij = [](const std::string&) { throw EAbort(""); };
  D->StatBar->FindButton("OK")->DoClick();
  EXPECT_EQ(Application->MessageBoxes.size(), 1u) << "an abort says nothing";
  EXPECT_EQ(D->ModalResult(), 0);

  // With the hook gone, setDialogValues no longer throws. The form is shown and E is focused
  // before any key is sent.
  Kl.Przyjmij = nullptr;
  D->Show();
  D->SetActiveControl(E);
  // Ctrl+Enter clicks nothing and stays; Enter in an edit whose own button
  // the bar lacks moves on without the default button; elsewhere Enter
  // clicks the default button.
  SendKey(E, VK_RETURN, TShiftState(ssCtrl));
  EXPECT_EQ(D->ActiveControl(), E);
  EXPECT_TRUE(Kl.Klikniete.empty());
  SendKey(E, VK_RETURN);
  EXPECT_EQ(D->ActiveControl(), D->findControl("E2"));
  EXPECT_TRUE(Kl.Klikniete.empty());
  SendKey(static_cast<TEdit*>(D->findControl("E2")), VK_RETURN);
  EXPECT_EQ(Kl.Klikniete, std::vector<std::string>{"Dom"});
  EXPECT_EQ(D->ActiveControl(), D->findControl("E2"));
  Kl.Klikniete.clear();
  EXPECT_EQ(D->ModalResult(), 0);
  // A status button other than OK and Cancel goes to the client by name.
  D->StatBar->FindButton("Zrob")->SetEnabled(true);
  D->StatBar->FindButton("Zrob")->DoClick();
  EXPECT_EQ(Kl.Klikniete, std::vector<std::string>{"Zrob"});
  D->Hide();
}

TEST(KontekstEdycji, ReadsControlsByExactNameAndFailsLoudlyForAMissingOne) {
  THlvPLProportionalRule R = Proporcjonalna();
  TDialog Dl(&R);
  // The context the dialog was given in TDialog.
  THlvPLUIEditContext& K = Dl.Kontekst;
  struct {
    const char* Nazwa;
    const char* Wartosc;
  } Przypadki[] = {{"LNazwa", ""},  {"RuleName", "Stała"},   {"IsMinValueDefined", "1"},
                   {"IsMaxValueDefined", "0"}, {"RoundupMethod", "2"}, {"PanMain", ""}, {"rulename", ""},
                   {"StatBar", ""}};
  // With true, each name reads without throwing. An edit gives its text, a box 1 or 0, the combo
  // its index. Labels, panels, the status bar and the lower-case rulename give an empty string.
  for (const auto& P : Przypadki) EXPECT_EQ(K.getControlValue(P.Nazwa, true), P.Wartosc) << P.Nazwa;
  try {
    // With false, an unknown name throws ELPSError naming the form and the missing component.
    K.getControlValue("RuleNam", false);
    ADD_FAILURE();
  } catch (const ELPSError& E) {
    EXPECT_EQ(E.getErrorText(), "Forma FmHlvPLDlgBase nie zawiera komponentu o nazwie RuleNam");
    EXPECT_EQ(E.getErrorPlace(), "THlvPLUIEditContext::getControlValue()");
  }
  // A label is not focused here, and an unknown name gives false rather than throwing.
  EXPECT_FALSE(K.isControlFocused("LNazwa"));
  EXPECT_FALSE(K.isControlFocused("Brak"));
}

}  // namespace
