#include "library/data/Qelparam.h"

#include <gtest/gtest.h>

#include <vector>

#include "library/core/Qellist.h"
#include "library/data/Mdterror.h"

namespace {

int DataCode(const std::function<void()>& F) {
  try {
    F();
  } catch (const EMDataError& E) {
    return E.Code;
  }
  return 0;
}

std::vector<int> ToVector(TQelListOfIntegers& L) {
  std::vector<int> V;
  for (int I = 0; I < L.GetCount(); ++I) V.push_back(L.GetValues(I));
  return V;
}

// Each case: the text, the parameters known beforehand (name, option, value),
// the rewritten text, the markers and the names the collection ends with.
struct TParamSpec {
  const char* Name;
  TMParamOption Option;
  const char* Value;
};
struct TAdjustCase {
  const char* Title;
  const char* Text;
  std::vector<TParamSpec> Before;
  const char* Expected;
  std::vector<int> Markers;
  std::vector<const char*> After;
};

TEST(TMParams, AdjustToQueryTextCases) {
  const std::vector<TAdjustCase> Cases = {
      {"reference in single quotes stays text", "select * from T where Kod = ':Kod'", {},
       "select * from T where Kod = ':Kod'", {}, {}},
      {"reference in double quotes stays text", "select \":Kod\" from T", {}, "select \":Kod\" from T", {}, {}},
      {"backslash-quote does not end the literal", "where a = 'x\\' :A' and b = :B", {{"B", mpoInput, "1"}},
       "where a = 'x\\' :A' and b = ?", {0}, {"B"}},
      {"two backslashes end the literal", "where a = 'x\\\\' and b = :B", {{"B", mpoInput, "1"}},
       "where a = 'x\\\\' and b = ?", {0}, {"B"}},
      {"a quote ends at the line break", "select 'abc\r\nfrom T where a = :A", {{"A", mpoInput, "1"}},
       "select 'abc\r\nfrom T where a = ?", {0}, {"A"}},
      {"double colon: first copied, second starts a name", "select a::B from T", {{"B", mpoMacro, "int"}},
       "select a:int from T", {}, {"B"}},
      {"colon before blank or digit is copied", "select ': ' , a : b, :1", {}, "select ': ' , a : b, :1", {}, {}},
      {"question marks dropped outside quotes only", "select ? , '?' from T where a = ?", {},
       "select  , '?' from T where a = ", {}, {}},
      {"macro written verbatim", "select * from T order by :Ord", {{"Ord", mpoMacro, "Nazwa desc"}},
       "select * from T order by Nazwa desc", {}, {"Ord"}},
      {"empty macro vanishes", "select * from T where 1=1 :Warunek", {{"Warunek", mpoMacro, ""}},
       "select * from T where 1=1 ", {}, {"Warunek"}},
      {"unknown name writes nothing and becomes a macro", "select :Nowy from T", {}, "select  from T", {},
       {"Nowy"}},
      {"one name used twice, other case", "where a = :Id or b = :ID", {{"Id", mpoInput, "5"}},
       "where a = ? or b = ?", {0, 0}, {"Id"}},
      {"parameter no longer named is deleted", "where b = :B", {{"A", mpoInput, "1"}, {"B", mpoInput, "2"}},
       "where b = ?", {0}, {"B"}},
      {"new names join at the end in order of appearance", "values (:C, :A, :B)", {{"A", mpoInput, "1"}},
       "values (, ?, )", {0}, {"A", "C", "B"}},
      {"name ends at a non-name character", "where a=:A1_x+1", {{"A1_x", mpoMacro, "7"}}, "where a=7+1", {},
       {"A1_x"}},
      {"a text without a marker passes whole and drops every parameter",
       "select 'a''b\\', \"c\"\r\nfrom T where x = 1 -- uwaga", {{"A", mpoInput, "1"}},
       "select 'a''b\\', \"c\"\r\nfrom T where x = 1 -- uwaga", {}, {}},
  };
  for (const TAdjustCase& C : Cases) {
    TMParams Params;
    for (const TParamSpec& S : C.Before) {
      TMParam* P = Params.Add();
      P->SetName(S.Name);
      P->ParamOption = S.Option;
      P->SetValue(S.Value);
    }
    TQelListOfIntegers Markers(100);
    EXPECT_EQ(Params.AdjustToQueryText(C.Text, &Markers, false), C.Expected) << C.Title;
    EXPECT_EQ(ToVector(Markers), C.Markers) << C.Title;
    std::vector<std::string> Names;
    for (int I = 0; I < Params.Count(); ++I) Names.push_back(Params[I]->Name());
    EXPECT_EQ(Names, std::vector<std::string>(C.After.begin(), C.After.end())) << C.Title;
  }
}

TEST(TMParams, KeepNamesAndValuesSurviveTheNextCall) {
  TMParams Params;
  Params.AdjustToQueryText("select :a, :b", nullptr, false);
  ASSERT_EQ(Params.Count(), 2);
  Params.ByName("b")->SetAsString("x");
  EXPECT_EQ(Params.AdjustToQueryText("select :a, :b", nullptr, true), "select , :b");
  // Text with b alone: a goes, b keeps its value.
  Params.AdjustToQueryText("select :b", nullptr, false);
  ASSERT_EQ(Params.Count(), 1);
  EXPECT_EQ(Params[0]->Value(), "x");
}

TEST(TMParams, AsIntegerTurnsAMacroIntoAMarker) {
  TMParams Params;
  Params.AdjustToQueryText("where Id = :Id", nullptr, false);
  TMParam* P = Params.ByName("Id");
  EXPECT_EQ(P->ParamOption, mpoMacro);
  P->SetValue("17");
  EXPECT_EQ(Params.AdjustToQueryText("where Id = :Id", nullptr, false), "where Id = 17");
  P->SetAsInteger(17);
  EXPECT_EQ(P->ParamOption, mpoInput);
  TQelListOfIntegers Markers(10);
  EXPECT_EQ(Params.AdjustToQueryText("where Id = :Id", &Markers, false), "where Id = ?");
  EXPECT_EQ(ToVector(Markers), std::vector<int>{0});
}

TEST(TMParam, Names) {
  TMParams Params;
  TMParam* A = Params.Add();
  A->SetName("  Kod  ");
  EXPECT_EQ(A->Name(), "Kod");
  EXPECT_EQ(DataCode([&] { A->SetName("1abc"); }), 382);
  EXPECT_EQ(DataCode([&] { A->SetName("a-b"); }), 381);
  EXPECT_EQ(DataCode([&] { A->SetName("Zażółć"); }), 381);
  TMParam* B = Params.Add();
  EXPECT_EQ(DataCode([&] { B->SetName("KOD"); }), 383);
  try {
    B->SetName(" kod ");
    FAIL();
  } catch (const EMDataError& E) {
    EXPECT_EQ(E.Text, " kod ");
  }
  EXPECT_EQ(DataCode([&] { Params.ByName("brak"); }), 386);
  EXPECT_EQ(DataCode([&] { Params.GetParams(5); }), 385);
  EXPECT_TRUE(TMParam::IsTheSameName(" ab ", "AB"));
  EXPECT_FALSE(TMParam::IsTheSameName("", ""));
}

TEST(TMParam, TypeFieldGivesANameToANamelessParameter) {
  TMParams Params;
  TMParam* P = Params.Add();
  P->SetTypeField(" Cena brutto ąę ");
  EXPECT_EQ(P->TypeField(), "Cena brutto ąę");
  EXPECT_EQ(P->Name(), "Cenabruttoae");
  TMParam* Q = Params.Add();
  Q->SetTypeField("1Pole");
  EXPECT_EQ(Q->Name(), "_1Pole");
  // A named parameter keeps its name; the type field follows a rename.
  TMParam* R = Params.Add();
  R->SetName("Ilosc");
  EXPECT_EQ(R->TypeField(), "Ilosc");
  R->SetName("Ilosc2");
  EXPECT_EQ(R->TypeField(), "Ilosc2");
}

TEST(TMParam, TypedValuesAndTheirErrors) {
  TMParams Params;
  TMParam* P = Params.Add();
  P->SetName("P");
  EXPECT_TRUE(P->IsNull());
  P->SetAsInteger(-42);
  EXPECT_EQ(P->Value(), "-42");
  EXPECT_EQ(P->DataType, mftInteger);
  EXPECT_FALSE(P->IsNull());
  P->SetAsFloat(2.50);
  EXPECT_EQ(P->Value(), "2,5");
  EXPECT_DOUBLE_EQ(P->GetAsFloat(), 2.5);
  P->SetAsExtended(1234.125L);
  EXPECT_EQ(P->Value(), "1234,125");
  P->SetAsDateTime(EncodeDateTime(2024, 5, 17, 13, 45, 9, 42));
  EXPECT_EQ(P->Value(), "20240517134509042");
  EXPECT_DOUBLE_EQ(P->GetAsDateTime(), EncodeDateTime(2024, 5, 17, 13, 45, 9, 42));
  P->SetAsString("abc");
  EXPECT_EQ(DataCode([&] { P->GetAsInteger(); }), 351);
  EXPECT_EQ(DataCode([&] { P->GetAsFloat(); }), 352);
  EXPECT_EQ(DataCode([&] { P->GetAsExtended(); }), 353);
  EXPECT_EQ(DataCode([&] { P->GetAsDateTime(); }), 372);
  P->SetNull();
  EXPECT_TRUE(P->IsNull());
  EXPECT_EQ(P->Value(), "abc");
}

TEST(TMParam, AssignCopiesValueButNotTypeSourceOrData) {
  TMParams A, B;
  TMParam* S = A.Add();
  S->SetName("X");
  S->SetAsInteger(3);
  S->SetTypeTable("Towar");
  int Marker = 0;
  S->Data = &Marker;
  TMParam* T = B.Add();
  T->Assign(S);
  EXPECT_EQ(T->Name(), "X");
  EXPECT_EQ(T->Value(), "3");
  EXPECT_EQ(T->ParamOption, mpoInput);
  EXPECT_EQ(T->TypeTable(), "");
  EXPECT_EQ(T->Data, nullptr);
  // A clashing name leaves the copy nameless.
  TMParam* U = B.Add();
  U->Assign(S);
  EXPECT_EQ(U->Name(), "");
}

}  // namespace
