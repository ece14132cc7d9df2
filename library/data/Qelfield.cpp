/*
 * Implements named, typed fields that hold no values of their own: they read and write the current
 * or previous row of the dataset that owns their collection, converting between string, 32-bit
 * integer, double, long double and date-time. A read goes through StoredReader, which returns the
 * dataset when the asked type is the stored type so the value and its null flag come in one call;
 * otherwise ReadIsNull and ReadAs fetch the cell with ReadRaw and pass it through Convert. A write
 * goes from SetAs* to WriteAs, then Convert, then the Change* of the storage type, which skips
 * equal values and notifies the dataset. TMFields owns its fields: a field's constructor appends
 * it and its destructor removes it, so deleting a field is how the collection drops it.
 * FindOrAddDBField, SetDSIndexes and ResetDSIndexes set and clear the column and dataset positions
 * that every read and write uses.
 */
#include "library/data/Qelfield.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "library/data/Mdterror.h"
#include "library/data/Umcustds.h"
#include "platform/rtl/SysUtils.h"

namespace {

// 1970-01-01: what a null date-time reads as.
constexpr TDateTime NullDateTime = 25569.0;

// A value in one of the five representations, used on the way between the
// type a caller asks for and the type the dataset stores.
struct TMValue {
  // Only the member that matches Type is meaningful; the others keep their zero defaults, so
  // readers must pick by Type.
  TMFieldType Type = mftString;
  std::string S;
  int32_t I = 0;
  double F = 0.0;
  long double X = 0.0L;
  TDateTime D = 0.0;
};

// Each builder sets Type together with the one matching member.
TMValue OfString(const std::string& V) { TMValue R; R.Type = mftString; R.S = V; return R; }
TMValue OfInteger(int32_t V) { TMValue R; R.Type = mftInteger; R.I = V; return R; }
TMValue OfFloat(double V) { TMValue R; R.Type = mftFloat; R.F = V; return R; }
TMValue OfExtended(long double V) { TMValue R; R.Type = mftExtended; R.X = V; return R; }
TMValue OfDateTime(TDateTime V) { TMValue R; R.Type = mftDateTime; R.D = V; return R; }

// A plain decimal integer: leading blanks, an optional sign, digits and nothing
// after them; anything else (and a value beyond 32 bits) reads as 0.
int32_t PlainInteger(const std::string& S) {
  size_t P = 0;
  while (P < S.size() && S[P] == ' ') ++P;
  bool Negative = false;
  if (P < S.size() && (S[P] == '-' || S[P] == '+')) Negative = S[P++] == '-';
  // An empty string, blanks only, or a lone sign reads as 0.
  if (P >= S.size()) return 0;
  int64_t V = 0;
  for (; P < S.size(); ++P) {
    // Any non-digit, including a trailing blank or a decimal point, makes the whole value 0: "12 "
    // and "1.5" both read as 0.
    if (S[P] < '0' || S[P] > '9') return 0;
    V = V * 10 + (S[P] - '0');
    // The bound is one past INT32_MAX so that "-2147483648" can still be read; "2147483648" passes
    // here and is then refused by the range check below, giving 0.
    if (V > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return 0;
  }
  if (Negative) V = -V;
  if (V < std::numeric_limits<int32_t>::min() || V > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(V);
}

template <typename T>
int32_t ToInt32(T V) {
  // NaN, infinities and values outside int32 throw, and ReadAs and WriteAs turn that into a field
  // error; for example, 3e9 throws and 2147483647.0 passes.
  if (!std::isfinite(static_cast<long double>(V)) || V < static_cast<T>(std::numeric_limits<int32_t>::min()) ||
      V > static_cast<T>(std::numeric_limits<int32_t>::max()))
    throw Exception("out of range");
  return static_cast<int32_t>(V);
}

// Conversion codes by (from, to); 0 where the conversion cannot fail.
int ConversionCode(TMFieldType From, TMFieldType To, bool Writing) {
  // Rows are the source type and columns the target, both indexed by the enum values 0 to 4; the
  // diagonal is 0 because equal types are never converted.
  static const int Codes[5][5] = {
      /* from text */ {0, 301, 302, 303, 304},
      /* from int */ {305, 0, 0, 0, 308},
      /* from float */ {309, 310, 0, 0, 312},
      /* from ext */ {313, 314, 0, 0, 316},
      /* from dt */ {317, 318, 319, 320, 0},
  };
  // Text and date-time take a code of their own in each direction, chosen by Writing: one for
  // reading text storage as a date-time and one for writing a date-time into text storage.
  if (From == mftString && To == mftDateTime && !Writing) return 322;
  if (From == mftDateTime && To == mftString && Writing) return 321;
  // The table is indexed without a range check, so From and To must be one of the five enum
  // values.
  return Codes[From][To];
}

// Writing tells the direction: a date-time kept in text storage uses the
// compressed form, a date-time shown as text the display form.
TMValue Convert(const TMValue& V, TMFieldType To, bool Writing) {
  // For a type outside the enum, control falls through to the final throw.
  if (V.Type == To) return V;
  switch (V.Type) {
    case mftString:
      switch (To) {
        // Text to integer never throws: text that is not a plain integer becomes 0 rather than an
        // error.
        case mftInteger: return OfInteger(PlainInteger(V.S));
        case mftFloat: return OfFloat(TfTools(0.0).FromString(Trim(V.S), 12, true).Value());
        case mftExtended: return OfExtended(TxfTools(0.0L).FromString(Trim(V.S), 12, true).Value());
        case mftDateTime:
          // Reading text storage as a date-time expects the compressed form; text given by the
          // program for date-time storage is parsed in the fmt4YDateTime form.
          return OfDateTime(TdtTools(0.0).FromString(V.S, Writing ? fmt4YDateTime : fmtDateTimeCompressed).Value());
        default: break;
      }
      break;
    case mftInteger:
      switch (To) {
        case mftString: return OfString(IntToStr(V.I));
        case mftFloat: return OfFloat(V.I);
        case mftExtended: return OfExtended(V.I);
        // The integer is taken directly as the date-time's numeric value, with no fraction.
        case mftDateTime: return OfDateTime(V.I);
        default: break;
      }
      break;
    case mftFloat:
      switch (To) {
        case mftString: return OfString(TfTools(V.F).ToString(0, 12));
        // The value is rounded with the tool's Round(0) before the range check, so a value beyond
        // int32 such as 1e10 throws.
        case mftInteger: return OfInteger(ToInt32(TfTools(V.F).Round(0)));
        case mftExtended: return OfExtended(V.F);
        case mftDateTime:
          // NaN or infinity is refused, so no non-finite date-time comes out of this conversion.
          if (!std::isfinite(V.F)) throw Exception("not a number");
          return OfDateTime(V.F);
        default: break;
      }
      break;
    case mftExtended:
      switch (To) {
        case mftString: return OfString(TxfTools(V.X).ToString(0, 12));
        case mftInteger: return OfInteger(ToInt32(TxfTools(V.X).Round(0)));
        // Narrowed to double with no check on this path.
        case mftFloat: return OfFloat(static_cast<double>(V.X));
        case mftDateTime:
          if (!std::isfinite(V.X)) throw Exception("not a number");
          return OfDateTime(static_cast<double>(V.X));
        default: break;
      }
      break;
    case mftDateTime:
      switch (To) {
        // Writing keeps the compressed form in text storage; reading shows the fmt4YDateTime form.
        case mftString: return OfString(TdtTools(V.D).ToString(Writing ? fmtDateTimeCompressed : fmt4YDateTime));
        // Dropping the fraction truncates toward zero: 45000.75 gives 45000, and -1.5 gives -1.
        case mftInteger: return OfInteger(ToInt32(std::trunc(V.D)));
        case mftFloat: return OfFloat(V.D);
        case mftExtended: return OfExtended(V.D);
        default: break;
      }
      break;
  }
  // Reached only when either type lies outside the five enum values; every listed pair returns
  // earlier.
  throw Exception("unknown type");
}

// This is the value handed back for a null cell: empty text, zero numbers, and NullDateTime for
// date-time and, through default, for any other type.
TMValue NullOf(TMFieldType Type) {
  switch (Type) {
    case mftString: return OfString(std::string());
    case mftInteger: return OfInteger(0);
    case mftFloat: return OfFloat(0.0);
    case mftExtended: return OfExtended(0.0L);
    default: return OfDateTime(NullDateTime);
  }
}

// ValidateName checks each byte of a name against this test.
bool IsNameChar(char C) {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_';
}

}  // namespace

// Field values read and written through the dataset in the field's storage type.
namespace {

// Fetches one cell in its storage type, from the current row or, with Previous, from the dataset's
// previous values; ReadAs calls it only after the null flag has been read.
TMValue ReadRaw(TMCustomDataSet* DS, TMFieldType Type, int DSIndex, int DBIndex, bool Previous) {
  switch (Type) {
    case mftString:
      return OfString(Previous ? DS->GetPreviousStringFieldValue(DSIndex, DBIndex)
                               : DS->GetCurrentStringFieldValue(DSIndex, DBIndex));
    case mftInteger:
      return OfInteger(Previous ? DS->GetPreviousIntegerFieldValue(DSIndex, DBIndex)
                                : DS->GetCurrentIntegerFieldValue(DSIndex, DBIndex));
    case mftFloat:
      return OfFloat(Previous ? DS->GetPreviousFloatFieldValue(DSIndex, DBIndex)
                              : DS->GetCurrentFloatFieldValue(DSIndex, DBIndex));
    case mftExtended:
      return OfExtended(Previous ? DS->GetPreviousExtendedFieldValue(DSIndex, DBIndex)
                                 : DS->GetCurrentExtendedFieldValue(DSIndex, DBIndex));
    default:
      return OfDateTime(Previous ? DS->GetPreviousDateTimeFieldValue(DSIndex, DBIndex)
                                 : DS->GetCurrentDateTimeFieldValue(DSIndex, DBIndex));
  }
}

}  // namespace

// ------------------------------------------------------------------ TMField

TMField::TMField(TMFields* ACollection) : FDropList(std::make_unique<TStringList>()) {
  // Attach appends the field and sets FCollection, so from then on the collection owns and deletes
  // it.
  if (ACollection) ACollection->Attach(this);
}

TMField::~TMField() {
  // A field still holding a dataset position closes its dataset first. ResetDSIndexes sets DSIndex
  // to -1 before deleting, so the fields it drops do not close the dataset.
  if (DSIndex >= 0) {
    if (TMCustomDataSet* DS = GetDataSet()) {
      try {
        DS->Close();
      } catch (...) {
        // A destructor must not raise: the field goes either way.
      }
    }
  }
  // Detach removes the field from the collection's list; Clear, Delete and ResetDSIndexes rely on
  // this to shrink it.
  if (FCollection) FCollection->Detach(this);
}

void TMField::SetDropList(const TStringList* Value) {
  // A null list leaves the current items; otherwise the items are copied into the field's own
  // list.
  if (Value) FDropList->Assign(Value);
}

bool TMField::IsTheSameName(const std::string& A, const std::string& B) {
  // Every look-up of a field by name compares it with the fields before it:
  // names are trimmed in place, and plain ASCII ones, nearly all of them,
  // are compared without the collation, which treats them the same way.
  auto Blank = [](char C) { return static_cast<unsigned char>(C) <= ' '; };
  // Bytes up to and including space count as blanks at both ends. Two names that trim to nothing
  // never match, so an unnamed field is never found by name. For example, " Price" and "PRICE "
  // trim to equal lengths and match by the ASCII fold.
  size_t AB = 0, AE = A.size(), BB = 0, BE = B.size();
  while (AB < AE && Blank(A[AB])) ++AB;
  while (AE > AB && Blank(A[AE - 1])) --AE;
  while (BB < BE && Blank(B[BB])) ++BB;
  while (BE > BB && Blank(B[BE - 1])) --BE;
  if (AB == AE || BB == BE || AE - AB != BE - BB) return false;
  auto Lower = [](unsigned char C) { return C >= 'A' && C <= 'Z' ? C + 32 : C; };
  for (size_t I = 0; I < AE - AB; ++I) {
    const unsigned char X = static_cast<unsigned char>(A[AB + I]), Y = static_cast<unsigned char>(B[BB + I]);
    if (X == Y) continue;
    // A differing byte above 127 on either side hands the whole trimmed pair to AnsiSameText.
    if ((X | Y) & 0x80) return AnsiSameText(A.substr(AB, AE - AB), B.substr(BB, BE - BB));
    if (Lower(X) != Lower(Y)) return false;
  }
  return true;
}

bool TMField::HasName(const std::string& AName) const { return IsTheSameName(FFieldName, AName); }

std::string TMField::ValidateName(const std::string& AName) {
  // The name is trimmed first, so surrounding blanks are dropped rather than refused; a blank name
  // passes and returns empty.
  std::string Name = Trim(AName);
  for (char C : Name)
    if (!IsNameChar(C)) throw EMDataError(332, AName);
  // A leading digit is refused even though digits are allowed later: "2nd" raises code 333 while
  // "n2" passes.
  if (!Name.empty() && Name[0] >= '0' && Name[0] <= '9') throw EMDataError(333, AName);
  return Name;
}

void TMField::SetName(const std::string& AName) {
  std::string Name = Trim(AName);
  // An unchanged name returns before any check, so renaming a field to its own name never raises,
  // even while its dataset is active.
  if (Name == FFieldName) return;
  if (DSIndex >= 0)
    if (TMCustomDataSet* DS = GetDataSet()) DS->CheckNotActive();
  Name = ValidateName(AName);
  // Empty names skip the duplicate search, so any number of fields may stay unnamed; a non-empty
  // name must differ from every other field's under IsTheSameName.
  if (!Name.empty() && FCollection) {
    for (int I = 0; I < FCollection->Count(); ++I) {
      TMField* Other = FCollection->GetFields(I);
      if (Other != this && IsTheSameName(Other->FFieldName, Name)) throw EMDataError(334, AName);
    }
  }
  FFieldName = Name;
}

void TMField::SetType(TMFieldType AType) {
  if (AType == FDataType) return;
  if (DSIndex >= 0)
    if (TMCustomDataSet* DS = GetDataSet()) DS->CheckNotActive();
  // Both the declared type and the column type are set, so after this call both give the same
  // storage type until FindOrAddDBField sets DBType again.
  FDataType = AType;
  DBType = AType;
}

std::string TMField::GetDisplayName() const {
  if (!FFieldName.empty()) return FFieldName;
  return "TMField";
}

std::string TMField::GetNamePath() const {
  // A field named Qty in a dataset named Orders gives "Orders.Fields.Qty"; an unnamed field at
  // position 2 gives "Orders.Fields[2]".
  if (!FFieldName.empty() && FCollection) return FCollection->GetNamePath() + "." + FFieldName;
  return FCollection ? FCollection->GetNamePath() + "[" + std::to_string(Index()) + "]" : "TMField";
}

int TMField::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

void TMField::CheckDataSet(bool Previous) const {
  TMCustomDataSet* DS = GetDataSet();
  if (!DS) throw EMDataError(331, std::string());
  if (!DS->Active()) throw EMDataError(341, std::string());
  // Previous values may be read with no current row, so the emptiness check applies only to
  // current values.
  if (!Previous && DS->IsEmptyNow()) throw EMDataError(343, std::string());
}

void TMField::Refresh() {
  // Reports this field's position in the collection; RefreshAll reports -1 for all fields.
  if (TMCustomDataSet* DS = GetDataSet()) DS->NotifyInterfaces(mdiaFieldChange, Index());
}

void TMField::NotifyChange() {
  if (TMCustomDataSet* DS = GetDataSet()) DS->NotifyInterfaces(mdiaFieldChange, Index());
}

void TMField::ConversionError(int Code) const { throw EMDataError(Code, FFieldName); }

TMFieldType TMField::StorageType() const {
  TMCustomDataSet* DS = GetDataSet();
  // With no dataset, or with UseFieldDBTypes off, the declared type counts. FindOrAddDBField can
  // make DBType differ from it for a field that was declared before its column was found.
  return DS && DS->UseFieldDBTypes() ? DBType : FDataType;
}

bool TMField::ReadIsNull(bool Previous) const {
  CheckDataSet(Previous);
  // A field without a dataset position reads as null once the dataset checks pass.
  if (DSIndex < 0) return true;
  TMCustomDataSet* DS = GetDataSet();
  return Previous ? DS->WasPreviousFieldNull(DSIndex, DBIndex) : DS->IsCurrentFieldNull(DSIndex, DBIndex);
}

namespace {

TMValue ReadAs(const TMField* F, TMFieldType Asked, bool Previous, TMCustomDataSet* DS, TMFieldType Storage,
               bool IsNull) {
  // A null cell gives NullOf of the asked type, never a converted stored value.
  if (IsNull) return NullOf(Asked);
  TMValue Raw = ReadRaw(DS, Storage, F->DSIndex, F->DBIndex, Previous);
  if (Raw.Type == Asked) return Raw;
  // The code is fixed before converting and is used only if Convert throws; whatever was thrown is
  // replaced by an EMDataError that names the field.
  int Code = ConversionCode(Storage, Asked, false);
  try {
    return Convert(Raw, Asked, false);
  } catch (...) {
    throw EMDataError(Code, F->FieldName());
  }
}

}  // namespace

bool TMField::GetIsNull() const { return ReadIsNull(false); }
bool TMField::GetWasNull() const { return ReadIsNull(true); }

// A current value asked in the type it is stored in is the dataset's own,
// read with its null flag in one call; other reads convert.
// In line in every reader: every value read passes here.
[[gnu::always_inline]] inline TMCustomDataSet* TMField::StoredReader(bool Previous, TMFieldType Asked) const {
  // Previous values always take the converting path through ReadIsNull and ReadAs.
  if (Previous) return nullptr;
  TMCustomDataSet* DS = GetDataSet();
  // CheckDataSet's questions asked here, as every value read passes by; it
  // raises when one fails.
  if (!DS || !DS->Active() || DS->IsEmptyNow()) CheckDataSet(false);
  // Both types alike (a field made from its column): no need to ask which counts.
  if (DBType == FDataType) return FDataType == Asked ? DS : nullptr;
  // This picks the same type that StorageType would.
  return (DS->UseFieldDBTypes() ? DBType : FDataType) == Asked ? DS : nullptr;
}

std::string TMField::ReadString(bool Previous) const {
  // One string returned on every path, so it is built in the caller's place.
  std::string V;
  if (TMCustomDataSet* DS = StoredReader(Previous, mftString)) {
    // An unbound field skips the read and returns empty, which is the same as the converting path
    // gives for null; a false result from ReadCurrentString means the cell is null.
    if (DSIndex >= 0 && !DS->ReadCurrentString(DSIndex, DBIndex, V)) V.clear();
    return V;
  }
  // Reached for previous values, or when the asked type differs from storage: the null flag is
  // read first, then ReadAs converts.
  bool Null = ReadIsNull(Previous);
  V = ReadAs(this, mftString, Previous, GetDataSet(), StorageType(), Null).S;
  return V;
}
int32_t TMField::ReadInteger(bool Previous) const {
  if (TMCustomDataSet* DS = StoredReader(Previous, mftInteger)) {
    int32_t V = 0;
    // As in ReadString, an unbound or null cell gives 0.
    if (DSIndex >= 0 && !DS->ReadCurrentInteger(DSIndex, DBIndex, V)) V = 0;
    return V;
  }
  bool Null = ReadIsNull(Previous);
  return ReadAs(this, mftInteger, Previous, GetDataSet(), StorageType(), Null).I;
}
double TMField::ReadFloat(bool Previous) const {
  if (TMCustomDataSet* DS = StoredReader(Previous, mftFloat)) {
    double V = 0.0;
    if (DSIndex >= 0 && !DS->ReadCurrentFloat(DSIndex, DBIndex, V)) V = 0.0;
    return V;
  }
  bool Null = ReadIsNull(Previous);
  return ReadAs(this, mftFloat, Previous, GetDataSet(), StorageType(), Null).F;
}
long double TMField::ReadExtended(bool Previous) const {
  if (TMCustomDataSet* DS = StoredReader(Previous, mftExtended)) {
    long double V = 0.0L;
    if (DSIndex >= 0 && !DS->ReadCurrentExtended(DSIndex, DBIndex, V)) V = 0.0L;
    return V;
  }
  bool Null = ReadIsNull(Previous);
  return ReadAs(this, mftExtended, Previous, GetDataSet(), StorageType(), Null).X;
}
TDateTime TMField::ReadDateTime(bool Previous) const {
  if (TMCustomDataSet* DS = StoredReader(Previous, mftDateTime)) {
    TDateTime V = NullDateTime;
    // NullDateTime, not 0.0, is the null value here, matching NullOf.
    if (DSIndex >= 0 && !DS->ReadCurrentDateTime(DSIndex, DBIndex, V)) V = NullDateTime;
    return V;
  }
  bool Null = ReadIsNull(Previous);
  return ReadAs(this, mftDateTime, Previous, GetDataSet(), StorageType(), Null).D;
}

std::string TMField::GetAsString() const { return ReadString(false); }
int32_t TMField::GetAsInteger() const { return ReadInteger(false); }
double TMField::GetAsFloat() const { return ReadFloat(false); }
long double TMField::GetAsExtended() const { return ReadExtended(false); }
TDateTime TMField::GetAsDateTime() const { return ReadDateTime(false); }
std::string TMField::GetPreviousString() const { return ReadString(true); }
int32_t TMField::GetPreviousInteger() const { return ReadInteger(true); }
double TMField::GetPreviousFloat() const { return ReadFloat(true); }
long double TMField::GetPreviousExtended() const { return ReadExtended(true); }
TDateTime TMField::GetPreviousDateTime() const { return ReadDateTime(true); }

namespace {

// Converts a value given by the program to the storage type and stores it.
void WriteAs(TMField* F, const TMValue& Given, TMFieldType Storage) {
  TMValue Stored;
  // A value already in the storage type is stored as it is. Otherwise Convert runs with Writing
  // set, so a date-time written into text storage takes the compressed form.
  if (Given.Type == Storage) {
    Stored = Given;
  } else {
    int Code = ConversionCode(Given.Type, Storage, true);
    try {
      Stored = Convert(Given, Storage, true);
    } catch (...) {
      // When Convert fails, nothing is stored and the error carries this pair's code and the
      // field's name.
      throw EMDataError(Code, F->FieldName());
    }
  }
  // Each Change* compares with the current cell, and only then checks read-only and stores.
  switch (Storage) {
    case mftString: F->ChangeString(Stored.S); break;
    case mftInteger: F->ChangeInteger(Stored.I); break;
    case mftFloat: F->ChangeFloat(Stored.F); break;
    case mftExtended: F->ChangeExtended(Stored.X); break;
    default: F->ChangeDateTime(Stored.D); break;
  }
}

}  // namespace

void TMField::SetAsString(const std::string& Value) {
  // Writes need an active, non-empty dataset; after that check, a field with no dataset position
  // ignores the value without error.
  CheckDataSet(false);
  if (DSIndex < 0) return;
  WriteAs(this, OfString(Value), StorageType());
}
void TMField::SetAsInteger(int32_t Value) {
  CheckDataSet(false);
  if (DSIndex < 0) return;
  WriteAs(this, OfInteger(Value), StorageType());
}
void TMField::SetAsFloat(double Value) {
  CheckDataSet(false);
  if (DSIndex < 0) return;
  WriteAs(this, OfFloat(Value), StorageType());
}
void TMField::SetAsExtended(long double Value) {
  CheckDataSet(false);
  if (DSIndex < 0) return;
  WriteAs(this, OfExtended(Value), StorageType());
}
void TMField::SetAsDateTime(TDateTime Value) {
  CheckDataSet(false);
  if (DSIndex < 0) return;
  WriteAs(this, OfDateTime(Value), StorageType());
}

void TMField::ChangeString(const std::string& Value) {
  TMCustomDataSet* DS = GetDataSet();
  // An equal non-null value returns before the read-only check, so setting a read-only field to
  // what it already holds neither raises nor notifies; a null cell is always written. This expects
  // a dataset and a bound DSIndex, which WriteAs reaches only after SetAs* has checked them.
  if (!DS->IsCurrentFieldNull(DSIndex, DBIndex) && DS->GetCurrentStringFieldValue(DSIndex, DBIndex) == Value) return;
  DS->CheckNotReadOnly();
  DS->SetCurrentStringFieldValue(DSIndex, DBIndex, Value);
  NotifyChange();
}
void TMField::ChangeInteger(int32_t Value) {
  TMCustomDataSet* DS = GetDataSet();
  // Same rule as ChangeString: an equal non-null integer changes nothing.
  if (!DS->IsCurrentFieldNull(DSIndex, DBIndex) && DS->GetCurrentIntegerFieldValue(DSIndex, DBIndex) == Value) return;
  DS->CheckNotReadOnly();
  DS->SetCurrentIntegerFieldValue(DSIndex, DBIndex, Value);
  NotifyChange();
}
void TMField::ChangeFloat(double Value) {
  TMCustomDataSet* DS = GetDataSet();
  // Values are compared with ==, so a NaN never equals the stored value and is always written.
  if (!DS->IsCurrentFieldNull(DSIndex, DBIndex) && DS->GetCurrentFloatFieldValue(DSIndex, DBIndex) == Value) return;
  DS->CheckNotReadOnly();
  DS->SetCurrentFloatFieldValue(DSIndex, DBIndex, Value);
  NotifyChange();
}
void TMField::ChangeExtended(long double Value) {
  TMCustomDataSet* DS = GetDataSet();
  if (!DS->IsCurrentFieldNull(DSIndex, DBIndex) && DS->GetCurrentExtendedFieldValue(DSIndex, DBIndex) == Value)
    return;
  DS->CheckNotReadOnly();
  DS->SetCurrentExtendedFieldValue(DSIndex, DBIndex, Value);
  NotifyChange();
}
void TMField::ChangeDateTime(TDateTime Value) {
  TMCustomDataSet* DS = GetDataSet();
  if (!DS->IsCurrentFieldNull(DSIndex, DBIndex) && DS->GetCurrentDateTimeFieldValue(DSIndex, DBIndex) == Value)
    return;
  DS->CheckNotReadOnly();
  DS->SetCurrentDateTimeFieldValue(DSIndex, DBIndex, Value);
  NotifyChange();
}

void TMField::SetNull() {
  CheckDataSet(false);
  if (DSIndex < 0) return;
  TMCustomDataSet* DS = GetDataSet();
  // A cell that is already null gets no write, no read-only check and no notice.
  if (DS->IsCurrentFieldNull(DSIndex, DBIndex)) return;
  DS->CheckNotReadOnly();
  DS->SetCurrentFieldNull(DSIndex, DBIndex);
  NotifyChange();
}

namespace {
template <typename T>
int Sign(T A, T B) { return A > B ? 1 : (A < B ? -1 : 0); }
}  // namespace

int TMField::Compare(const TMField* Other, bool CaseInsensitive) const {
  // Null sorts before any value, and two nulls are equal.
  bool ThisNull = GetIsNull(), OtherNull = Other->GetIsNull();
  if (ThisNull && OtherNull) return 0;
  if (OtherNull) return 1;
  if (ThisNull) return -1;
  // Declared types choose the comparison, not storage types: text if either side is text; long
  // double only if both are extended; date-time only if both are date-time; integer if either is
  // integer; double otherwise. For example, an integer against a float compares GetAsInteger of
  // both, so the float's fraction no longer counts, and an extended against a date-time compares
  // as doubles.
  TMFieldType A = FDataType, B = Other->FDataType;
  if (A == mftString || B == mftString)
    return CaseInsensitive ? AnsiCompareText(GetAsString(), Other->GetAsString())
                           : AnsiCompareStr(GetAsString(), Other->GetAsString());
  if (A == mftExtended && B == mftExtended) return Sign(GetAsExtended(), Other->GetAsExtended());
  if (A == mftDateTime && B == mftDateTime) return Sign(GetAsDateTime(), Other->GetAsDateTime());
  if (A == mftInteger || B == mftInteger) return Sign(GetAsInteger(), Other->GetAsInteger());
  return Sign(GetAsFloat(), Other->GetAsFloat());
}

std::string TMField::ToStringSQL(int MaxLength) const {
  // A null value yields the bare literal null; otherwise the tool formats the value with
  // MaxLength.
  if (GetIsNull()) return "null";
  return TxTools(GetAsString()).ToDBField(MaxLength);
}
std::string TMField::ToIntegerSQL() const {
  if (GetIsNull()) return "null";
  return IntToStr(GetAsInteger());
}
std::string TMField::ToFloatSQL(int MinDecimals, int MaxDecimals) const {
  if (GetIsNull()) return "null";
  return TfTools(GetAsFloat()).ToDBField(MinDecimals, MaxDecimals);
}
std::string TMField::ToExtendedSQL(int MinDecimals, int MaxDecimals) const {
  if (GetIsNull()) return "null";
  return TxfTools(GetAsExtended()).ToDBField(MinDecimals, MaxDecimals);
}
std::string TMField::ToDateTimeSQL(TdtFormat Format) const {
  if (GetIsNull()) return "null";
  return TdtTools(GetAsDateTime()).ToDBField(Format);
}

std::string TMField::GetEditText() {
  // A handler replaces the stored text entirely: it starts from an empty string, and false marks
  // edit text where GetDisplayText passes true.
  if (OnGetText) {
    std::string Text;
    OnGetText(this, Text, false);
    return Text;
  }
  return GetAsString();
}

std::string TMField::GetDisplayText() {
  if (OnGetText) {
    std::string Text;
    OnGetText(this, Text, true);
    return Text;
  }
  return GetAsString();
}

void TMField::SetEditText(const std::string& Value) {
  if (OnSetText)
    OnSetText(this, Value, -1);
  else
    SetAsString(Value);
}

void TMField::SetFromDropList(const std::string& Value, int AIndex) {
  if (OnSetText)
    OnSetText(this, Value, AIndex);
  else
    SetAsString(Value);
}

void TMField::SetFromDateTimeEditor(TDateTime Value) {
  if (OnSetDateTime)
    OnSetDateTime(this, Value);
  else
    SetAsDateTime(Value);
}

void TMField::GetDropList(TStringList* List, int& Rows) {
  // The handler runs first, so it can refill the field's own list before the copy. A null List
  // still runs the handler and sets Rows, which is at least 1 because SetDropDownRows clamps it.
  if (OnPrepareDropList) OnPrepareDropList(this);
  if (List) List->Assign(FDropList.get());
  Rows = FDropDownRows;
}

void TMField::RetrieveEditStyle(TMEditStyle& AStyle, bool& AAllowEdit) {
  // The settings fill both outputs before the handler, which may change either one.
  AStyle = EditStyle;
  AAllowEdit = AllowEdit;
  if (OnGetEditStyle) OnGetEditStyle(this, AStyle, AAllowEdit);
}

void TMField::GetCheckState(bool& AChecked, bool& AEnabled) {
  try {
    // A non-null value that is non-zero as an integer counts as checked. Any failure, such as no
    // active dataset or a value that will not convert, leaves the box unchecked instead of
    // raising.
    AChecked = !GetIsNull() && GetAsInteger() != 0;
  } catch (...) {
    AChecked = false;
  }
  AEnabled = true;
  // The handler sees the computed state and has the last word.
  if (OnGetCheckState) OnGetCheckState(this, AChecked, AEnabled);
}

void TMField::RiseBtnClickEvent(bool& Down) {
  // Check styles write 1 or 0 from Down before the handler runs, so the handler sees the new
  // value. If that write raises, OnBtnClick is not called.
  if (EditStyle == mesRightCheck || EditStyle == mesLeftCheck) SetAsInteger(Down ? 1 : 0);
  if (OnBtnClick) OnBtnClick(this, Down);
}

void TMField::PrepareCalendar(TMCalendarData& CalData) {
  if (OnPrepareCalendar) OnPrepareCalendar(this, CalData);
}

void TMField::GetBoldDays(int Year, int Month, TQelSetOfIntegers& BoldDays) {
  if (OnGetBoldDays) OnGetBoldDays(this, Year, Month, BoldDays);
}

void TMField::Assign(const TMField* Source) {
  if (!Source) return;
  try {
    // A name that is refused (invalid, a duplicate in this collection, or blocked by an active
    // bound dataset) leaves the copy unnamed rather than failing.
    SetName(Source->FFieldName);
  } catch (...) {
    FFieldName.clear();
  }
  try {
    SetType(Source->FDataType);
  } catch (...) {
    // A bound field keeps its type; the copy takes the rest.
  }
  // The remaining settings go through the clamping setters; binding indexes and event handlers are
  // not copied.
  Param = Source->Param;
  SetEditLimit(Source->FEditLimit);
  EditMask = Source->EditMask;
  EditStyle = Source->EditStyle;
  AllowEdit = Source->AllowEdit;
  SetDropDownRows(Source->FDropDownRows);
  FDropList->Assign(Source->FDropList.get());
}

// ----------------------------------------------------------------- TMFields

TMFields::TMFields(TMCustomDataSet* ADataSet) : FDataSet(ADataSet) {}

// Deletes every owned field, and each field's destructor detaches itself.
TMFields::~TMFields() { Clear(); }

void TMFields::Attach(TMField* Field) {
  Field->FCollection = this;
  // Appends at the end, so fields keep the order in which they were created.
  FItems.push_back(Field);
}

void TMFields::Detach(TMField* Field) {
  auto It = std::find(FItems.begin(), FItems.end(), Field);
  if (It != FItems.end()) FItems.erase(It);
  // FCollection is cleared even when the pointer was not in the list.
  Field->FCollection = nullptr;
}

TMField* TMFields::Add() {
  int Before = Count();
  TMField* Field = new TMField(this);
  // The constructor appends through Attach; this count check raises if that did not happen.
  if (Count() != Before + 1) throw EMDataError(335, std::string());
  return Field;
}

TMField* TMFields::GetFields(int Index) const {
  // An out-of-range index raises with the index as text rather than returning null.
  if (Index < 0 || Index >= Count()) throw EMDataError(336, IntToStr(Index));
  return FItems[Index];
}

// Copies settings into the existing field at Index; the collection keeps its own object.
void TMFields::SetFields(int Index, const TMField* Value) { GetFields(Index)->Assign(Value); }

TMField* TMFields::Find(const std::string& AName) const {
  for (TMField* F : FItems)
    if (TMField::IsTheSameName(F->FFieldName, AName)) return F;
  return nullptr;
}

TMField* TMFields::ByName(const std::string& AName) const {
  TMField* F = Find(AName);
  if (!F) throw EMDataError(337, AName);
  return F;
}

TMField* TMFields::ByDSIndex(int Index) const {
  // A negative index skips the search and raises, since unbound fields hold -1.
  if (Index >= 0)
    for (TMField* F : FItems)
      if (F->DSIndex == Index) return F;
  throw EMDataError(338, IntToStr(Index));
}

TMField* TMFields::FindOrAddDBField(const std::string& AName, TMFieldType AType, int AIndex) {
  TMField* F = Find(AName);
  // A declared field found by name takes the column's type and index but keeps its declared type,
  // so StorageType decides between the two. It is marked as not auto-created even if it was.
  if (F) {
    F->DBType = AType;
    F->DBIndex = AIndex;
    F->AutoCreated = false;
    return F;
  }
  F = Add();
  try {
    F->SetName(AName);
  } catch (...) {
    // A column named against the rules still reads, through a field without a name.
  }
  F->FDataType = AType;
  F->DBType = AType;
  F->DBIndex = AIndex;
  // AutoCreated marks the field for deletion by ResetDSIndexes.
  F->AutoCreated = true;
  return F;
}

void TMFields::SetDBIndex(const std::string& AName, int AIndex) {
  if (TMField* F = Find(AName)) F->DBIndex = AIndex;
}

void TMFields::SetDSIndexes() {
  // Positions follow collection order: the field at index 3 gets DSIndex 3.
  for (int I = 0; I < Count(); ++I) FItems[I]->DSIndex = I;
}

void TMFields::ResetDSIndexes() {
  int I = 0;
  while (I < Count()) {
    TMField* F = FItems[I];
    // DSIndex is cleared before any delete, so the destructor does not close the dataset.
    F->DSIndex = -1;
    if (F->AutoCreated) {
      delete F;
      continue;
    }
    F->DBIndex = -1;
    ++I;
  }
}

void TMFields::RefreshAll() {
  // -1 tells the interfaces that all fields changed.
  if (FDataSet) FDataSet->NotifyInterfaces(mdiaFieldChange, -1);
}

// Deleting detaches the field, so the list shrinks by one.
void TMFields::Delete(int Index) { delete GetFields(Index); }

// The last field is deleted each time; its destructor detaches it, which is what empties the list
// and ends the loop.
void TMFields::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

void TMFields::Assign(const TMFields* Source) {
  // Self-assignment returns early, because Clear would otherwise delete the source's own fields
  // before they are copied.
  if (!Source || Source == this) return;
  Clear();
  // Each copy is a new field that takes the source's settings, although Assign may drop its name.
  for (TMField* F : Source->FItems) Add()->Assign(F);
}

int TMFields::IndexOf(const TMField* Field) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I] == Field) return static_cast<int>(I);
  return -1;
}

std::string TMFields::GetNamePath() const {
  std::string Owner = FDataSet ? FDataSet->Name() : std::string();
  // Without a dataset, or when the dataset has no name, the path is just "Fields".
  return Owner.empty() ? std::string("Fields") : Owner + ".Fields";
}
