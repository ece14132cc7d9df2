#include "library/data/Qelfield.h"

#include <gtest/gtest.h>

#include "DataTestUtil.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/SysUtils.h"

namespace {

// One row with a field of every type: S text, I integer, F float, X extended,
// D date-time.
std::unique_ptr<TMDataSet> OneRow() {
  auto DS = MakeDataSet({{"S", mftString}, {"I", mftInteger}, {"F", mftFloat}, {"X", mftExtended}, {"D", mftDateTime}});
  DS->Append();
  return DS;
}

const TDateTime Stamp = EncodeDateTime(2024, 5, 17, 13, 45, 9, 42);

struct TConversionCase {
  const char* Title;
  const char* Field;
  std::function<void(TMField*)> Act;
  int Code;  // the EMDataError expected, 0 for none
};

TEST(TMField, ConversionTable) {
  const std::vector<TConversionCase> Cases = {
      {"text '12 ' into integer storage reads 0", "I", [](TMField* F) { F->SetAsString("12 "); EXPECT_EQ(F->GetAsInteger(), 0); EXPECT_FALSE(F->GetIsNull()); }, 0},
      {"empty text into integer storage stores 0", "I", [](TMField* F) { F->SetAsString(""); EXPECT_EQ(F->GetAsInteger(), 0); EXPECT_FALSE(F->GetIsNull()); }, 0},
      {"plain integers of a text field", "S", [](TMField* F) {
         const std::pair<const char*, int> T[] = {{"12", 12}, {"  -7", -7}, {"+3", 3}, {"12 ", 0}, {"12a", 0}, {" ", 0}, {"", 0}, {"99999999999", 0}};
         for (auto& C : T) { F->SetAsString(C.first); EXPECT_EQ(F->GetAsInteger(), C.second) << C.first; }
       }, 0},
      {"empty text into float storage", "F", [](TMField* F) { F->SetAsString(""); }, 302},
      {"empty text into extended storage", "X", [](TMField* F) { F->SetAsString(""); }, 303},
      {"text with either separator into float", "F", [](TMField* F) {
         F->SetAsString(" 1.25 "); EXPECT_DOUBLE_EQ(F->GetAsFloat(), 1.25);
         F->SetAsString("1,5"); EXPECT_DOUBLE_EQ(F->GetAsFloat(), 1.5);
       }, 0},
      {"bad text read as float", "S", [](TMField* F) { F->SetAsString("abc"); F->GetAsFloat(); }, 302},
      {"bad text read as extended", "S", [](TMField* F) { F->SetAsString("abc"); F->GetAsExtended(); }, 303},
      {"2.5 into integer storage stores 3", "I", [](TMField* F) { F->SetAsFloat(2.5); EXPECT_EQ(F->GetAsInteger(), 3); }, 0},
      {"-2.5 into integer storage stores -3", "I", [](TMField* F) { F->SetAsFloat(-2.5); EXPECT_EQ(F->GetAsInteger(), -3); }, 0},
      {"extended 7.5 into integer storage stores 8", "I", [](TMField* F) { F->SetAsExtended(7.5L); EXPECT_EQ(F->GetAsInteger(), 8); }, 0},
      {"a float beyond 32 bits into integer storage", "I", [](TMField* F) { F->SetAsFloat(1e12); }, 310},
      {"an extended beyond 32 bits into integer storage", "I", [](TMField* F) { F->SetAsExtended(-1e12L); }, 314},
      {"float as text", "S", [](TMField* F) { F->SetAsFloat(1.5); EXPECT_EQ(F->GetAsString(), "1,5"); }, 0},
      {"integer as text and back", "I", [](TMField* F) { F->SetAsInteger(-42); EXPECT_EQ(F->GetAsString(), "-42"); EXPECT_DOUBLE_EQ(F->GetAsFloat(), -42.0); }, 0},
      {"integer into date-time storage is a day count", "D", [](TMField* F) { F->SetAsInteger(45000); EXPECT_DOUBLE_EQ(F->GetAsDateTime(), 45000.0); }, 0},
      {"date-time read as integer drops the time", "D", [](TMField* F) { F->SetAsFloat(45000.75); EXPECT_EQ(F->GetAsInteger(), 45000); EXPECT_DOUBLE_EQ(F->GetAsFloat(), 45000.75); }, 0},
      {"date-time into a text field reads back to the millisecond", "S", [](TMField* F) {
         F->SetAsDateTime(Stamp);
         EXPECT_EQ(F->GetAsString(), "20240517134509042");
         EXPECT_EQ(TdtTools(F->GetAsDateTime()).ToString(fmtDateTimeCompressed), "20240517134509042");
         EXPECT_NEAR(F->GetAsDateTime(), Stamp, 1e-9);
       }, 0},
      {"date-time storage shows the display form", "D", [](TMField* F) {
         F->SetAsDateTime(EncodeDateTime(2024, 5, 17, 13, 45, 9, 0));
         EXPECT_EQ(F->GetAsString(), TdtTools(EncodeDateTime(2024, 5, 17, 13, 45, 9, 0)).ToString(fmt4YDateTime));
         F->SetAsString(F->GetAsString());
         EXPECT_DOUBLE_EQ(F->GetAsDateTime(), EncodeDateTime(2024, 5, 17, 13, 45, 9, 0));
       }, 0},
      {"bad text into date-time storage", "D", [](TMField* F) { F->SetAsString("abc"); }, 304},
      {"a text field not holding a compressed date-time", "S", [](TMField* F) { F->SetAsString("xyz"); F->GetAsDateTime(); }, 322},
      {"null reads as the neutral value of each type", "D", [](TMField* F) {
         EXPECT_TRUE(F->GetIsNull());
         EXPECT_DOUBLE_EQ(F->GetAsDateTime(), EncodeDate(1970, 1, 1));
         EXPECT_EQ(F->GetAsString(), "");
         EXPECT_EQ(F->GetAsInteger(), 0);
       }, 0},
  };
  for (const TConversionCase& C : Cases) {
    auto DS = OneRow();
    TMField* F = DS->FieldByName(C.Field);
    int Code = DataCode([&] { C.Act(F); });
    EXPECT_EQ(Code, C.Code) << C.Title;
    if (C.Code) {
      try {
        C.Act(F);
      } catch (const EMDataError& E) {
        EXPECT_EQ(E.Text, C.Field) << C.Title;
      }
    }
  }
}

TEST(TMField, NamesAndBinding) {
  EXPECT_EQ(TMField::ValidateName("  Cena_1 "), "Cena_1");
  EXPECT_EQ(TMField::ValidateName(""), "");
  EXPECT_EQ(DataCode([] { TMField::ValidateName("1Cena"); }), 333);
  EXPECT_EQ(DataCode([] { TMField::ValidateName("Ce na"); }), 332);
  EXPECT_EQ(DataCode([] { TMField::ValidateName("Zł"); }), 332);
  // Trimmed, letter case ignored, Polish letters by the collation; every
  // pair also agrees with AnsiSameText of the trimmed names.
  const struct {
    const char *A, *B;
    bool Same;
  } Nazwy[] = {{"kod", "  KOD  ", true},  {"", "", false},          {"  ", "kod", false},
               {"Kod_1", "kod_1", true},  {"Kod1", "Kod2", false},  {"kod", "kody", false},
               {"a[", "A{", false},       {"\tCena\r\n", "CENA", true}, {"Ilość", "ILOŚĆ", true},
               {"Ilość", "Ilosc", false}, {"Źródło", "źródło", true}, {"Łza", "lza", false}};
  for (const auto& N : Nazwy) {
    EXPECT_EQ(TMField::IsTheSameName(N.A, N.B), N.Same) << N.A << " / " << N.B;
    if (!Trim(N.A).empty()) {
      EXPECT_EQ(AnsiSameText(Trim(N.A), Trim(N.B)), N.Same) << N.A << " / " << N.B;
    }
  }

  auto DS = MakeDataSet({{"Kod", mftString}, {"Ilosc", mftInteger}}, false);
  TMField* F = DS->Fields()->GetFields(1);
  EXPECT_EQ(DataCode([&] { F->SetName("KOD"); }), 334);
  DS->Open();
  EXPECT_EQ(DataCode([&] { F->SetName("Inna"); }), 342);
  EXPECT_EQ(DataCode([&] { F->SetType(mftFloat); }), 342);
  EXPECT_EQ(DataCode([&] { DS->FieldByName("Brak"); }), 337);
  EXPECT_EQ(DS->FindField("brak"), nullptr);
  EXPECT_EQ(DataCode([&] { DS->Fields()->GetFields(2); }), 336);
  EXPECT_EQ(DataCode([&] { DS->Fields()->ByDSIndex(-1); }), 338);
  EXPECT_EQ(DS->Fields()->ByDSIndex(1), F);
}

TEST(TMField, FindOrAddDBFieldAndAutomaticFields) {
  TMDataSet DS;
  TMFields* Fs = DS.Fields();
  TMField* Kod = Fs->Add();
  Kod->SetName("Kod");
  EXPECT_EQ(Fs->FindOrAddDBField("KOD", mftInteger, 0), Kod);
  EXPECT_EQ(Fs->FindOrAddDBField("Kod", mftInteger, 3), Kod);
  EXPECT_EQ(Kod->DBIndex, 3);
  EXPECT_EQ(Kod->DataType(), mftString);
  EXPECT_EQ(Kod->DBType, mftInteger);
  EXPECT_FALSE(Kod->AutoCreated);
  TMField* Polish = Fs->FindOrAddDBField("Zażółć", mftFloat, 4);
  TMField* Blank = Fs->FindOrAddDBField("a b", mftString, 5);
  EXPECT_EQ(Polish->FieldName(), "");
  EXPECT_EQ(Blank->FieldName(), "");
  EXPECT_TRUE(Polish->AutoCreated);
  EXPECT_EQ(Polish->DataType(), mftFloat);
  EXPECT_EQ(Fs->Count(), 3);
  Fs->ResetDSIndexes();
  EXPECT_EQ(Fs->Count(), 1);
  EXPECT_EQ(Kod->DBIndex, -1);
}

TEST(TMField, DataSetChecks) {
  TMFields Free;
  TMField* F = Free.Add();
  EXPECT_EQ(DataCode([&] { F->GetAsString(); }), 331);
  auto DS = MakeDataSet({{"A", mftInteger}}, false);
  TMField* A = DS->FieldByName("A");
  EXPECT_EQ(DataCode([&] { A->GetAsInteger(); }), 341);
  DS->Open();
  EXPECT_EQ(DataCode([&] { A->GetAsInteger(); }), 343);
  EXPECT_EQ(DataCode([&] { A->GetPreviousInteger(); }), 0);
  EXPECT_TRUE(A->GetWasNull());
}

TEST(TMField, WritingTheSameValueSendsNothingAndPassesReadOnly) {
  auto DS = MakeDataSet({{"A", mftInteger}});
  DS->Append();
  TMField* A = DS->FieldByName("A");
  TNotifyLog Log(DS.get());
  A->SetAsInteger(5);
  EXPECT_EQ(Log.Events, (std::vector<std::pair<TMDataInterfaceAction, int>>{{mdiaFieldChange, 0}}));
  DS->ReadOnly = true;
  Log.Events.clear();
  A->SetAsString("5");
  EXPECT_TRUE(Log.Events.empty());
  EXPECT_EQ(DataCode([&] { A->SetAsInteger(6); }), 344);
  EXPECT_EQ(DataCode([&] { A->SetNull(); }), 344);
  EXPECT_EQ(A->GetAsInteger(), 5);
}

TEST(TMField, CompareByKindOfBothFields) {
  auto DS = MakeDataSet({{"S", mftString}, {"T", mftString}, {"I", mftInteger}, {"F", mftFloat}, {"N", mftInteger}});
  DS->Append();
  auto* S = DS->FieldByName("S");
  auto* T = DS->FieldByName("T");
  auto* I = DS->FieldByName("I");
  auto* F = DS->FieldByName("F");
  auto* N = DS->FieldByName("N");
  EXPECT_EQ(N->Compare(DS->FieldByName("N"), false), 0);
  I->SetAsInteger(2);
  EXPECT_EQ(I->Compare(N, false), 1);
  EXPECT_EQ(N->Compare(I, false), -1);
  F->SetAsFloat(2.4);
  EXPECT_EQ(I->Compare(F, false), 0);  // integers compared: 2.4 reads as 2
  F->SetAsFloat(2.6);
  EXPECT_EQ(I->Compare(F, false), -1);
  S->SetAsString("abc");
  T->SetAsString("ABC");
  EXPECT_EQ(S->Compare(T, true), 0);
  EXPECT_NE(S->Compare(T, false), 0);
}

TEST(TMField, SqlTextForms) {
  auto DS = MakeDataSet({{"S", mftString}, {"I", mftInteger}, {"F", mftFloat}});
  DS->Append();
  EXPECT_EQ(DS->FieldByName("S")->ToStringSQL(-1), "null");
  EXPECT_EQ(DS->FieldByName("I")->ToIntegerSQL(), "null");
  DS->FieldByName("S")->SetAsString("abcdef");
  DS->FieldByName("I")->SetAsInteger(-3);
  DS->FieldByName("F")->SetAsFloat(1234.5);
  EXPECT_EQ(DS->FieldByName("S")->ToStringSQL(3), TxTools("abc").ToDBField(-1));
  EXPECT_EQ(DS->FieldByName("I")->ToIntegerSQL(), "-3");
  EXPECT_EQ(DS->FieldByName("F")->ToFloatSQL(0, 2), "1234.5");
}

TEST(TMField, EditorHooks) {
  auto DS = MakeDataSet({{"Flaga", mftInteger}, {"Opis", mftString}});
  DS->Append();
  TMField* Flaga = DS->FieldByName("Flaga");
  TMField* Opis = DS->FieldByName("Opis");
  bool Checked = true, Enabled = false;
  Flaga->GetCheckState(Checked, Enabled);
  EXPECT_FALSE(Checked);
  EXPECT_TRUE(Enabled);
  Flaga->EditStyle = mesRightCheck;
  bool Down = true;
  Flaga->RiseBtnClickEvent(Down);
  Flaga->GetCheckState(Checked, Enabled);
  EXPECT_TRUE(Checked);

  Opis->OnGetText = [](TMField* F, std::string& Text, bool Display) { Text = (Display ? "D:" : "E:") + F->GetAsString(); };
  Opis->SetEditText("x");
  EXPECT_EQ(Opis->GetDisplayText(), "D:x");
  EXPECT_EQ(Opis->GetEditText(), "E:x");
  Opis->DropList()->Add("a");
  Opis->DropList()->Add("b");
  Opis->SetDropDownRows(0);
  TStringList L;
  int Rows = 0;
  Opis->GetDropList(&L, Rows);
  EXPECT_EQ(L.Count(), 2);
  EXPECT_EQ(Rows, 1);
  Opis->SetEditLimit(-5);
  EXPECT_EQ(Opis->EditLimit(), 0);
}

TEST(TMField, AssignCopiesSettingsNotBinding) {
  auto DS = MakeDataSet({{"A", mftExtended}});
  TMField* A = DS->FieldByName("A");
  A->Param = 7;
  A->EditMask = "99";
  A->DropList()->Add("x");
  A->Alignment = maCenter;
  TMFields Other;
  TMField* B = Other.Add();
  B->Assign(A);
  EXPECT_EQ(B->FieldName(), "A");
  EXPECT_EQ(B->DataType(), mftExtended);
  EXPECT_EQ(B->Param, 7);
  EXPECT_EQ(B->EditMask, "99");
  EXPECT_EQ(B->DropList()->Count(), 1);
  EXPECT_EQ(B->Alignment, maLeftTop);
  EXPECT_EQ(B->DSIndex, -1);
}

}  // namespace
