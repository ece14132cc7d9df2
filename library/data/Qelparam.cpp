/*
 * Holds a query's parameters and rewrites statement text around them. Each TMParam stores its
 * value as text, turns it back into a number or date on read, and throws a numbered EMDataError
 * when that fails. A parameter enters its TMParams' FItems when it is built and leaves it when it
 * is destroyed, so deleting one is how the collection shrinks. AdjustToQueryText scans a statement
 * for :name markers, then trims and extends the collection to match the names it found.
 */
#include "library/data/Qelparam.h"

#include <algorithm>

#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "library/data/Mdterror.h"
#include "platform/rtl/SysUtils.h"

// ------------------------------------------------------------------ TMParam

TMParam::TMParam(TMParams* ACollection) {
  if (ACollection) {
    FCollection = ACollection;
    ACollection->FItems.push_back(this);
  }
}

// Leaving FItems here keeps the collection consistent, which is why Delete and Clear only delete
// the pointer.
TMParam::~TMParam() {
  if (FCollection) {
    auto& L = FCollection->FItems;
    L.erase(std::remove(L.begin(), L.end(), this), L.end());
  }
}

// Empty names never match, not even each other, so unnamed parameters never clash and Find with an
// empty name returns null.
bool TMParam::IsTheSameName(const std::string& A, const std::string& B) {
  std::string TA = Trim(A), TB = Trim(B);
  if (TA.empty() || TB.empty()) return false;
  return AnsiSameText(TA, TB);
}

bool TMParam::IsFirstNameChar(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }

bool TMParam::IsAnotherNameChar(char C) { return IsFirstNameChar(C) || (C >= '0' && C <= '9'); }

// Example: " 1ab " trims to "1ab", passes the character check, then fails with 382 for its leading
// digit; "a-b" fails with 381 at '-'.
std::string TMParam::ValidateName(const std::string& AName) {
  std::string Name = Trim(AName);
  for (char C : Name)
    if (!IsAnotherNameChar(C)) throw EMDataError(381, AName);
  if (!Name.empty() && Name[0] >= '0' && Name[0] <= '9') throw EMDataError(382, AName);
  return Name;
}

// A name equal to the current one after trimming skips validation and the duplicate check. A type
// field equal to the old name, including both being empty, is renamed along with it.
void TMParam::SetName(const std::string& AName) {
  std::string Name = Trim(AName);
  if (Name == FName) return;
  Name = ValidateName(AName);
  if (!Name.empty() && FCollection)
    for (TMParam* Other : FCollection->FItems)
      if (Other != this && IsTheSameName(Other->FName, Name)) throw EMDataError(383, AName);
  if (FTypeField == FName) FTypeField = Name;
  FName = Name;
}

void TMParam::SetTypeTable(const std::string& Value) { FTypeTable = Trim(Value); }

// Only an unnamed parameter takes a name from its type field: characters that are not name
// characters are dropped and a leading digit gets "_". For example "a.b" becomes "ab" and "1x"
// becomes "_1x".
void TMParam::SetTypeField(const std::string& Value) {
  std::string Field = Trim(Value);
  if (Field == FTypeField) return;
  FTypeField = Field;
  if (!FName.empty()) return;
  std::string Plain = TxTools(Field).NoPl();
  std::string Derived;
  for (char C : Plain)
    if (IsAnotherNameChar(C)) Derived += C;
  if (!Derived.empty() && Derived[0] >= '0' && Derived[0] <= '9') Derived = "_" + Derived;
  try {
    SetName(Derived);
  } catch (...) {
    // The derived name is only a default: a clash or an invalid one leaves the parameter unnamed.
  }
}

// A macro becomes an input once it is nulled; FValue is kept, so the getters still parse the old
// text.
void TMParam::SetNull() {
  if (ParamOption == mpoMacro) ParamOption = mpoInput;
  FIsNull = true;
}

void TMParam::SetTyped(TMFieldType AType, const std::string& AText) {
  DataType = AType;
  FValue = AText;
  FIsNull = false;
  if (ParamOption == mpoMacro) ParamOption = mpoInput;
}

void TMParam::SetAsString(const std::string& AValue) { SetTyped(mftString, AValue); }
void TMParam::SetAsInteger(int32_t AValue) { SetTyped(mftInteger, IntToStr(AValue)); }
void TMParam::SetAsFloat(double AValue) { SetTyped(mftFloat, TfTools(AValue).ToString(0, 12)); }
void TMParam::SetAsExtended(long double AValue) { SetTyped(mftExtended, TxfTools(AValue).ToString(0, 12)); }
void TMParam::SetAsDateTime(TDateTime AValue) {
  SetTyped(mftDateTime, TdtTools(AValue).ToString(fmtDateTimeCompressed));
}

// Throws 351 whenever FValue is not an integer's text, whatever DataType says.
int32_t TMParam::GetAsInteger() const {
  int Value = 0;
  if (!TryStrToInt(FValue, Value)) throw EMDataError(351, FName);
  return Value;
}

double TMParam::GetAsFloat() const {
  try {
    return TfTools(0.0).FromString(Trim(FValue), 12, true).Value();
  } catch (...) {
    throw EMDataError(352, FName);
  }
}

long double TMParam::GetAsExtended() const {
  try {
    return TxfTools(0.0L).FromString(Trim(FValue), 12, true).Value();
  } catch (...) {
    throw EMDataError(353, FName);
  }
}

TDateTime TMParam::GetAsDateTime() const {
  try {
    return TdtTools(0.0).FromString(FValue, fmtDateTimeCompressed).Value();
  } catch (...) {
    throw EMDataError(372, FName);
  }
}

int TMParam::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

std::string TMParam::GetDisplayName() const { return FName.empty() ? std::string("TMParam") : FName; }

std::string TMParam::GetNamePath() const {
  if (!FName.empty() && FCollection) return FCollection->GetNamePath() + "." + FName;
  return FCollection ? FCollection->GetNamePath() + "[" + std::to_string(Index()) + "]" : "TMParam";
}

// A source name that clashes within this collection leaves the copy unnamed instead of failing the
// whole assignment.
void TMParam::Assign(const TMParam* Source) {
  if (!Source || Source == this) return;
  DataType = Source->DataType;
  FIsNull = Source->FIsNull;
  FValue = Source->FValue;
  ParamOption = Source->ParamOption;
  try {
    SetName(Source->FName);
  } catch (...) {
    FName.clear();
  }
}

// ----------------------------------------------------------------- TMParams

TMParams::TMParams(TComponent* AOwner) : FOwner(AOwner) {}

TMParams::~TMParams() { Clear(); }

// The count check confirms the new parameter registered itself through its constructor.
TMParam* TMParams::Add() {
  int Before = Count();
  TMParam* P = new TMParam(this);
  if (Count() != Before + 1) throw EMDataError(384, std::string());
  return P;
}

TMParam* TMParams::GetParams(int Index) const {
  if (Index < 0 || Index >= Count()) throw EMDataError(385, IntToStr(Index));
  return FItems[Index];
}

void TMParams::SetParams(int Index, const TMParam* Value) { GetParams(Index)->Assign(Value); }

TMParam* TMParams::Find(const std::string& AName) const {
  for (TMParam* P : FItems)
    if (TMParam::IsTheSameName(P->FName, AName)) return P;
  return nullptr;
}

TMParam* TMParams::ByName(const std::string& AName) const {
  TMParam* P = Find(AName);
  if (!P) throw EMDataError(386, AName);
  return P;
}

TKMQuery* TMParams::GetOwnerQuery() const {
  if (FOwner && FOwner->InheritsFrom("TKMQuery")) return dynamic_cast<TKMQuery*>(FOwner);
  return nullptr;
}

void TMParams::Delete(int Index) { delete GetParams(Index); }

// Each delete removes the last item through the destructor, so the loop ends when FItems is empty.
void TMParams::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

// Add()->Assign validates every name again, so a later duplicate in Source arrives unnamed.
void TMParams::Assign(const TMParams* Source) {
  if (!Source || Source == this) return;
  Clear();
  for (TMParam* P : Source->FItems) Add()->Assign(P);
}

int TMParams::IndexOf(const TMParam* Param) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I] == Param) return static_cast<int>(I);
  return -1;
}

std::string TMParams::GetNamePath() const {
  std::string Owner = FOwner ? FOwner->Name() : std::string();
  return Owner.empty() ? std::string("Params") : Owner + ".Params";
}

std::string TMParams::AdjustToQueryText(const std::string& Text, TQelListOfIntegers* Markers, bool KeepNames) {
  std::vector<std::string> Found;
  std::string Out;
  Out.reserve(Text.size());
  bool InSingle = false, InDouble = false, Collecting = false;
  char Prev = 0;
  std::string Name;
  const size_t Len = Text.size();
  // A text without a marker or a question mark comes out as it is: most
  // statements are built with their values written in, some of them long.
  const bool BezZnacznikow = Text.find_first_of(":?") == std::string::npos;
  if (BezZnacznikow) Out = Text;
  // The loop runs once past the text, with C as '\0', so a name that ends the text is still
  // written out.
  for (size_t I = 0; !BezZnacznikow && I <= Len; ++I) {
    char C = I < Len ? Text[I] : '\0';
    if (Collecting) {
      if (I < Len && TMParam::IsAnotherNameChar(C)) {
        Name += C;
        Prev = C;
        continue;
      }
      Found.push_back(Name);
      // A name with no parameter writes nothing here; the loop below adds it as a macro parameter.
      if (TMParam* P = Find(Name)) {
        if (P->ParamOption == mpoMacro)
          Out += P->FValue;
        else
          Out += KeepNames ? ":" + Name : std::string("?");
      }
      Name.clear();
      Collecting = false;
    }
    if (I == Len) break;
    // A line break ends any quote, so an unbalanced quote hides markers only until the end of its
    // line.
    if (C == '\r' || C == '\n') {
      InSingle = InDouble = false;
      Out += C;
    } else if (InSingle) {
      if (C == '\'' && Prev != '\\') InSingle = false;
      Out += C;
    } else if (InDouble) {
      if (C == '"' && Prev != '\\') InDouble = false;
      Out += C;
    } else if (C == '\'') {
      InSingle = true;
      Out += C;
    } else if (C == '"') {
      InDouble = true;
      Out += C;
    } else if (C == '?') {
      // Dropped: a bare marker would be taken for one of ours.
    } else if (C == ':' && I + 1 < Len && TMParam::IsFirstNameChar(Text[I + 1])) {
      Collecting = true;
      Name = Text[I + 1];
      Prev = Text[I + 1];
      ++I;
      continue;
    } else {
      Out += C;
    }
    // An escaped backslash escapes nothing after it.
    Prev = (C == '\\' && Prev == '\\') ? '/' : C;
  }

  for (int I = 0; I < Count();) {
    TMParam* P = FItems[I];
    bool Referenced = std::any_of(Found.begin(), Found.end(),
                                  [&](const std::string& N) { return TMParam::IsTheSameName(P->FName, N); });
    bool Repeated = false;
    for (int J = 0; J < I && !Repeated; ++J) Repeated = TMParam::IsTheSameName(FItems[J]->FName, P->FName);
    if (!Referenced || Repeated)
      delete P;
    else
      ++I;
  }
  if (Markers) Markers->Clear();
  // Markers gets one index per occurrence in text order, so a name used twice appears twice. Macro
  // parameters, whose values were written into the text, get no marker.
  for (const std::string& N : Found) {
    TMParam* P = Find(N);
    if (!P) {
      P = Add();
      P->SetName(N);
      P->ParamOption = mpoMacro;
    }
    if (Markers && P->ParamOption != mpoMacro) Markers->Add(IndexOf(P));
  }
  return Out;
}
