/*
 * Tests for configuration parameters and the control error type. Each test builds a TMConfig, adds
 * TMCfgParam items through Params() and checks several things: how stored text reads back as
 * integer, float, extended and date-time; how names come from titles and stay unique; what Assign
 * copies; and what a bound TMCfgGridLink hears. Failures are checked by EMCtrlsError code through
 * the CtrlsCode helper. Two tests change shared globals, EMException::Language and
 * FormatSettings.DecimalSeparator, and set them back before they end so later tests start from the
 * same values.
 */
#include "library/controls/Cfgparam.h"
#include "library/controls/Mctrlerr.h"

#include <gtest/gtest.h>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Runs the action and returns the code of the EMCtrlsError it throws, or 0 when it returns
// normally; any other exception passes through to the test.
int CtrlsCode(const std::function<void()> &action)
{
  try {
    action();
  } catch (const EMCtrlsError &e) {
    return e.Code;
  }
  return 0;
}

// Each code must give "CTRLS/<code>", the shared message and title, and its own description with
// Extra put in; code 534 ignores Extra, and code 530 has an empty description.
TEST(CtrlsError, CodesAndDescriptions)
{
  struct Case {
    int code;
    std::string extra, description;
  } cases[] = {
      {523, "Kwota", "Nazwa parametru konfiguracji 'Kwota' już została użyta w tej liście parametrów"},
      {525, "-1", "Indeks parametru konfiguracji -1 znajduje się poza zakresem listy"},
      {534, "ignored", "Przycisk podpowiedzi nie został dodany do listy"},
      {501, "01.02.2024", "Data przekracza minimalną 01.02.2024"},
      {530, "x", ""},
  };
  for (const auto &c : cases) {
    EMCtrlsError e(c.code, c.extra);
    EXPECT_EQ(e.QelCode(), "CTRLS/" + std::to_string(c.code));
    EXPECT_EQ(e.QelMessage(), "Błąd komponentu kontrolki");
    EXPECT_EQ(e.QelDescription(), c.description) << c.code;
    EXPECT_EQ(e.GetTitle(), "Uwaga");
    // Clone and then Assign from the original: the dynamic_cast proves the copy is still an
    // EMCtrlsError, and the checks prove Code and Extra came across.
    std::unique_ptr<EMException> clone(e.Clone());
    clone->Assign(&e);
    auto *copy = dynamic_cast<EMCtrlsError *>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Code, c.code);
    EXPECT_EQ(copy->Extra, c.extra);
  }
  // Language 1 switches message, description and title to English; it goes back to 0 at the end
  // because the static is seen by every later test.
  EMException::Language = 1;
  EMCtrlsError english(513, "Nazwa");
  EXPECT_EQ(english.QelMessage(), "Control component error");
  EXPECT_EQ(english.QelDescription(), "Section name 'Nazwa' already used in this section list");
  EXPECT_EQ(english.GetTitle(), "Warning");
  EMException::Language = 0;
}

TEST(CfgParam, ValueTextFormat)
{
  TMConfig config;
  TMCfgParam *p = config.Params()->Add();
  // Leading blanks are accepted but trailing ones read as 0; "$" and "0x" read hex ($1F = 31, 0x10
  // = 16); a value past the int32 range reads as 0 instead of wrapping.
  struct IntCase {
    std::string stored;
    int32_t read;
  } ints[] = {{" 12", 12}, {"12 ", 0}, {"", 0}, {"abc", 0}, {"-5", -5}, {"$1F", 31}, {"0x10", 16}, {"99999999999", 0}};
  for (const auto &c : ints) {
    p->SetValue(c.stored);
    EXPECT_EQ(p->GetAsInteger(), c.read) << "'" << c.stored << "'";
  }
  // A comma or a dot is read as the decimal separator, and blanks around the number are ignored.
  for (std::string stored : {"1.25", "1,25", " 1,25 "}) {
    p->SetValue(stored);
    EXPECT_DOUBLE_EQ(p->GetAsFloat(), 1.25) << stored;
    EXPECT_DOUBLE_EQ(static_cast<double>(p->GetAsExtended()), 1.25) << stored;
  }
  // Reading rounds to 12 decimals: 0.1234567890126 becomes 0.123456789013; text that is not a
  // number reads as 0.
  p->SetValue("0.1234567890126");
  EXPECT_DOUBLE_EQ(p->GetAsFloat(), 0.123456789013);
  p->SetValue("x");
  EXPECT_EQ(p->GetAsFloat(), 0);

  // Whole numbers are written with no decimal part, so 2.0 is stored as "2".
  p->SetAsInteger(-5);
  EXPECT_EQ(p->Value(), "-5");
  p->SetAsFloat(2.0);
  EXPECT_EQ(p->Value(), "2");
  const char separator = FormatSettings.DecimalSeparator;
  // Writing uses the current FormatSettings.DecimalSeparator, so both separators are tried and the
  // original is restored afterwards; 4e-13 rounds to 0 at 12 decimals and is written as "0".
  for (char workstation : {',', '.'}) {
    FormatSettings.DecimalSeparator = workstation;
    p->SetAsFloat(0.5);
    EXPECT_EQ(p->Value(), std::string("0") + workstation + "5");
    p->SetAsExtended(-1234.5L);
    EXPECT_EQ(p->Value(), std::string("-1234") + workstation + "5");
    p->SetAsFloat(4e-13);  // below the 12th decimal
    EXPECT_EQ(p->Value(), "0");
  }
  FormatSettings.DecimalSeparator = separator;

  // A date-time is stored as its year, month, day, hour, minute, second and millisecond digits: 5
  // Jan 2024 12:30:45.123 becomes "20240105123045123".
  TDateTime when = EncodeDate(2024, 1, 5) + EncodeTime(12, 30, 45, 123);
  p->SetAsDateTime(when);
  EXPECT_EQ(p->Value(), "20240105123045123");
  EXPECT_NEAR(p->GetAsDateTime(), when, 1e-9);
  // Eight digits read as a date at midnight; 29 Feb 2024 is valid as a leap day, and with a
  // leading "x" the digits still read as 29 Feb 2024 18:30.
  p->SetValue("20240105");
  EXPECT_EQ(p->GetAsDateTime(), EncodeDate(2024, 1, 5));
  p->SetValue("20240229");
  EXPECT_EQ(p->GetAsDateTime(), EncodeDate(2024, 2, 29));
  p->SetValue("x202402291830");
  EXPECT_EQ(p->GetAsDateTime(), EncodeDate(2024, 2, 29) + EncodeTime(18, 30, 0, 0));
  // Too few digits, an empty value, month 13, 30 Feb 2023 and a seven-digit date all read as 0.
  for (std::string stored : {"2024", "", "20241305", "20230230", "2023022"}) {
    p->SetValue(stored);
    EXPECT_EQ(p->GetAsDateTime(), 0) << stored;
  }
}

// OnDecode runs once per read; inside it, GetAsInteger on the same parameter returns the stored 7
// instead of decoding again, so the result is 70 and the handler stays installed.
TEST(CfgParam, DecodeHandlerReadingItsOwnParameterGetsDefault)
{
  TMConfig config;
  TMCfgParam *p = config.Params()->Add();
  p->SetValue("7");
  int calls = 0;
  p->OnDecode = [&](TObject *, TMFieldType, std::string &, int32_t &i, double &, long double &, TDateTime &) {
    ++calls;
    i = p->GetAsInteger() * 10;
  };
  EXPECT_EQ(p->GetAsInteger(), 70);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(static_cast<bool>(p->OnDecode));

  // An OnEncode that throws lets the exception reach the caller, stays installed, and leaves the
  // stored "7" unchanged.
  p->OnEncode = [&](TObject *, TMFieldType, const std::string &, int32_t, double, long double, TDateTime) {
    throw Exception("refused");
  };
  EXPECT_THROW(p->SetAsInteger(3), Exception);
  EXPECT_TRUE(static_cast<bool>(p->OnEncode));
  EXPECT_EQ(p->Value(), "7");
}

// SetName trims blanks; a leading digit raises 522, a non-ASCII letter or a space raises 521, and
// a duplicate compared ignoring case raises 523; a failed SetName leaves the name empty.
TEST(CfgParam, Names)
{
  TMConfig config;
  TMCfgParams *params = config.Params();
  TMCfgParam *a = params->Add();
  a->SetName("  Kwota_1 ");
  EXPECT_EQ(a->Name(), "Kwota_1");
  EXPECT_EQ(a->Title(), "Kwota_1");

  TMCfgParam *b = params->Add();
  EXPECT_EQ(CtrlsCode([&] { b->SetName("1abc"); }), 522);
  EXPECT_EQ(CtrlsCode([&] { b->SetName("Zażółć"); }), 521);
  EXPECT_EQ(CtrlsCode([&] { b->SetName("a b"); }), 521);
  EXPECT_EQ(CtrlsCode([&] { b->SetName("KWOTA_1"); }), 523);
  EXPECT_EQ(b->Name(), "");
  params->Add();
  params->Add();  // any number may stay unnamed

  a->SetTitle("kwota_1");  // same name, other case: a rename carries the title along
  a->SetName("Suma");
  EXPECT_EQ(a->Title(), "Suma");

  // Titles give names: diacritics map to ASCII and spaces drop out, a leading digit gets "_", and
  // a name already taken (Suma, ignoring case) leaves the parameter unnamed without an error.
  TMCfgParam *c = params->Add();
  c->SetTitle("Ścieżka do plików");
  EXPECT_EQ(c->Name(), "Sciezkadoplikow");
  TMCfgParam *d = params->Add();
  d->SetTitle("2 kopie");
  EXPECT_EQ(d->Name(), "_2kopie");
  TMCfgParam *e = params->Add();
  e->SetTitle("SUMA");  // taken: stays unnamed
  EXPECT_EQ(e->Name(), "");
  EXPECT_EQ(e->Title(), "SUMA");

  // FindParam ignores case and returns nullptr when nothing matches; ParamByName raises 526 with
  // the name in the description; an index equal to Count() raises 525.
  EXPECT_EQ(config.FindParam("suma"), a);
  EXPECT_EQ(config.FindParam("brak"), nullptr);
  try {
    config.ParamByName("brak");
    FAIL() << "no error";
  } catch (const EMCtrlsError &err) {
    EXPECT_EQ(err.Code, 526);
    EXPECT_EQ(err.QelDescription(), "Nie znaleziono parametru konfiguracji o nazwie 'brak'");
  }
  EXPECT_EQ(CtrlsCode([&] { params->GetParams(params->Count()); }), 525);
}

TEST(CfgParam, AssignAndPlainSetters)
{
  TMConfig config;
  TMCfgParam *a = config.Params()->Add();
  a->SetName("Kod");
  a->SetValue("X1");
  a->SetTitle("Kod towaru");
  a->SetEditStyle(mesDrop);
  a->DropList()->Add("jeden");
  a->Tag = 4;
  // The setters clamp: drop-down rows are at least 1 and the edit limit at least 0.
  a->SetDropDownRows(0);
  EXPECT_EQ(a->DropDownRows(), 1);
  a->SetEditLimit(-3);
  EXPECT_EQ(a->EditLimit(), 0);

  // Assign copies value, title, style, drop list and Tag; the name is kept only where it does not
  // clash, so a copy into another config keeps "Kod".
  TMCfgParam *copy = config.Params()->Add();
  copy->Assign(a);
  EXPECT_EQ(copy->Name(), "");  // the name is taken in the same collection
  EXPECT_EQ(copy->Value(), "X1");
  EXPECT_EQ(copy->Title(), "Kod towaru");
  EXPECT_EQ(copy->EditStyle(), mesDrop);
  EXPECT_EQ(copy->DropList()->Count(), 1);
  EXPECT_EQ(copy->Tag, 4);

  TMConfig other;
  TMCfgParam *named = other.Params()->Add();
  named->Assign(a);
  EXPECT_EQ(named->Name(), "Kod");
}

// Records what a config sends to a bound grid: the invalidated rows and how many times each of the
// other three calls came.
class RecordingGrid : public TMCfgGridLink
{
public:
  std::vector<int> Rows;
  int Adjusts = 0, Modes = 0, Destroyed = 0;
  void InvalidateCfgRow(int row) override { Rows.push_back(row); }
  void AdjustToConfig() override { ++Adjusts; }
  void ReapplyMode() override { ++Modes; }
  void ConfigDestroyed() override { ++Destroyed; }
};

TEST(CfgConfig, BoundGridsHearOfChanges)
{
  RecordingGrid grid;
  std::vector<void *> deleted;
  {
    TMConfig config;
    config.OnDeleteData = [&](TObject *, void *data) { deleted.push_back(data); };
    TMCfgParam *a = config.Params()->Add();
    TMCfgParam *b = config.Params()->Add();
    config.BindGrid(&grid);

    // A changed value invalidates its row, and hiding a parameter readjusts the grid instead. A
    // hidden parameter's value change is not reported, and b is now row 0 because rows count only
    // visible parameters.
    b->SetValue("1");
    EXPECT_EQ(grid.Rows, std::vector<int>{1});
    a->SetVisible(false);
    EXPECT_EQ(grid.Adjusts, 1);
    a->SetValue("hidden");
    b->SetValue("2");
    EXPECT_EQ(grid.Rows, (std::vector<int>{1, 0}));
    // Switching to read-only reapplies the grid's mode once.
    config.SetReadOnly(true);
    EXPECT_EQ(grid.Modes, 1);

    int marker = 0;
    a->Data = &marker;
    // SetParams passes each old item's Data to OnDeleteData before replacing the items with copies
    // whose Data starts as nullptr.
    TMCfgParams replacement(nullptr);
    replacement.Add()->SetName("Nowy");
    config.SetParams(&replacement);
    EXPECT_EQ(deleted, std::vector<void *>{&marker});
    ASSERT_EQ(config.Params()->Count(), 1);
    EXPECT_EQ(config.Params()->GetParams(0)->Data, nullptr);
    EXPECT_EQ(config.Params()->GetParams(0)->Name(), "Nowy");
    // Destroying the config at the end of the block reports this Data too, giving two deletions,
    // and calls ConfigDestroyed once.
    config.Params()->GetParams(0)->Data = &grid;
  }
  EXPECT_EQ(grid.Destroyed, 1);
  EXPECT_EQ(deleted.size(), 2u);
}

}  // namespace
