#include "library/data/Mxdata.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>

#include "library/data/Uodbcerr.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Slot of a text column whose declared size is no real bound (or too large to
// hold 20 times per rowset); longer values are kept whole beside the slots.
const int64_t LongSlotBytes = 8191;

}  // namespace

void TMXFieldDescription::Classify(const std::string& AName, int16_t ASQLType, int64_t AColumnSize,
                                   int16_t ADecimalDigits) {
  Name = AName;
  SQLType = ASQLType;
  ColumnSize = static_cast<int32_t>(std::clamp<int64_t>(AColumnSize, 0, INT32_MAX));
  DecimalDigits = ADecimalDigits;
  MatchIndex = -1;
  Long = false;
  // Any text may outgrow its slot: a varchar of no declared length, or an
  // expression over one, is described with the driver's default size.
  auto Text = [&](int64_t Bytes) {
    CType = SQL_C_CHAR;
    FieldType = mftString;
    Long = true;
    if (Bytes <= 1 || Bytes > LongSlotBytes) Bytes = LongSlotBytes;
    BufferLength = ElementSize = static_cast<int32_t>(Bytes);
  };
  switch (ASQLType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_GUID:
    case -150:
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
      Text(int64_t(ColumnSize) + 1);
      break;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      Text(2 * int64_t(ColumnSize) + 2);
      break;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      CType = SQL_C_CHAR;
      BufferLength = ElementSize = static_cast<int32_t>(std::min<int64_t>(int64_t(ColumnSize) + 3, 1024));
      FieldType = TMOdbcFieldData::NumericFieldType(ColumnSize, ADecimalDigits);
      break;
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_BIGINT:
    case SQL_TINYINT:
    case SQL_BIT:
      CType = SQL_C_SLONG;
      BufferLength = 0;
      ElementSize = 4;
      FieldType = mftInteger;
      break;
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
      CType = SQL_C_DOUBLE;
      BufferLength = 0;
      ElementSize = 8;
      FieldType = mftFloat;
      break;
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
      CType = SQL_C_TIMESTAMP;
      BufferLength = 0;
      ElementSize = 16;
      FieldType = mftDateTime;
      break;
    default:
      throw EMOdbcError(413, 0);
  }
}

bool TMXFieldDescription::Matches(const TMXFieldDescription& Other) const {
  return SameText(Name, Other.Name) && SQLType == Other.SQLType && ColumnSize == Other.ColumnSize &&
         DecimalDigits == Other.DecimalDigits;
}

// ------------------------------------------------------------------- rowset

TMXRowset::TMXRowset(const TMXFieldDescriptions* ADescriptions) : Descriptions(ADescriptions) {
  const int N = ADescriptions->Count();
  Data.resize(N);
  LenInd.resize(N);
  LongValues.resize(N);
  HasLong.resize(N);
  for (int C = 0; C < N; ++C) {
    const auto& D = (*ADescriptions)[C];
    Data[C].assign(size_t(MXRowsetRows) * D.ElementSize, 0);
    LenInd[C].assign(MXRowsetRows, SQL_NULL_DATA);
  }
}

TMXRowset::TMXRowset(const TMXRowset& ASource, int ARows) : Descriptions(ASource.Descriptions) {
  const int N = Descriptions->Count();
  Data.resize(N);
  LenInd.resize(N);
  LongValues.resize(N);
  HasLong.resize(N);
  for (int C = 0; C < N; ++C) {
    const size_t Slots = size_t(MXRowsetRows) * (*Descriptions)[C].ElementSize;
    const size_t Used = size_t(ARows) * (*Descriptions)[C].ElementSize;
    Data[C].reserve(Slots);
    Data[C].assign(ASource.Data[C].begin(), ASource.Data[C].begin() + static_cast<std::ptrdiff_t>(Used));
    Data[C].resize(Slots);
    LenInd[C].reserve(MXRowsetRows);
    LenInd[C].assign(ASource.LenInd[C].begin(), ASource.LenInd[C].begin() + ARows);
    LenInd[C].resize(MXRowsetRows, SQL_NULL_DATA);
    for (int R = 0; R < ARows; ++R)
      if (ASource.HasWhole(C, R)) SetWhole(C, R, ASource.LongValues[C][R]);
  }
}

void TMXRowset::SetWhole(int C, int R, std::string AText) {
  if (HasLong[C].empty()) {
    LongValues[C].resize(MXRowsetRows);
    HasLong[C].assign(MXRowsetRows, false);
  }
  LongValues[C][R] = std::move(AText);
  HasLong[C][R] = true;
}

void TMXRowset::ClearWhole(int C, int R) {
  if (!HasWhole(C, R)) return;
  LongValues[C][R].clear();
  HasLong[C][R] = false;
}

void TMXRowset::Bind(void* AStatement) {
  for (int C = 0; C < Descriptions->Count(); ++C) {
    const auto& D = (*Descriptions)[C];
    SQLRETURN Rc = SQLBindCol(AStatement, static_cast<SQLUSMALLINT>(C + 1), D.CType, Data[C].data(), D.BufferLength,
                              LenInd[C].data());
    if (!SQL_SUCCEEDED(Rc)) EMOdbcError::GenerateOdbcDriverErrors(420, Rc, SQL_HANDLE_STMT, AStatement);
  }
}

void TMXRowset::ReadLongValues(void* AStatement, int ARows) {
  for (int C = 0; C < Descriptions->Count(); ++C) {
    const auto& D = (*Descriptions)[C];
    if (!D.Long) continue;
    for (int R = 0; R < ARows; ++R) {
      ClearWhole(C, R);
      TMOdbcLen L = LenInd[C][R];
      if (L != SQL_NO_TOTAL && (L < 0 || L < D.ElementSize)) continue;
      SetWhole(C, R, TMOdbcFieldData::ReadWholeText(AStatement, C + 1, R, 421));
    }
  }
}

void TMXRowset::CopyCell(int C, int R, const TMXRowset& ASource, int SC, int SR) {
  const auto& D = (*Descriptions)[C];
  memcpy(Slot(C, R), ASource.Slot(SC, SR), D.ElementSize);
  LenInd[C][R] = ASource.LenInd[SC][SR];
  if (D.Long) {
    if (ASource.HasWhole(SC, SR))
      SetWhole(C, R, ASource.LongValues[SC][SR]);
    else
      ClearWhole(C, R);
  }
}

std::string TMXRowset::AsString(int C, int R) const {
  const auto& D = (*Descriptions)[C];
  if (LenInd[C][R] < 0 && LenInd[C][R] != SQL_NO_TOTAL) return std::string();
  if (HasWhole(C, R)) return LongValues[C][R];
  return TMOdbcFieldData::TextOf(Slot(C, R), LenInd[C][R], D.ElementSize);
}

int32_t TMXRowset::AsInteger(int C, int R) const {
  const auto& D = (*Descriptions)[C];
  return TMOdbcFieldData::IntegerOf(D.SQLType, Slot(C, R), LenInd[C][R], D.ElementSize);
}

double TMXRowset::AsFloat(int C, int R) const {
  const auto& D = (*Descriptions)[C];
  return TMOdbcFieldData::FloatOf(D.SQLType, Slot(C, R), LenInd[C][R], D.ElementSize);
}

long double TMXRowset::AsExtended(int C, int R) const {
  const auto& D = (*Descriptions)[C];
  return TMOdbcFieldData::ExtendedOf(D.SQLType, Slot(C, R), LenInd[C][R], D.ElementSize);
}

TDateTime TMXRowset::AsDateTime(int C, int R) const {
  return TMOdbcFieldData::DateTimeOf((*Descriptions)[C].SQLType, Slot(C, R));
}

// ---------------------------------------------------------------- row store

void TMXResultSet::SetPosition(int P) {
  if (RowCount <= 0) {
    Position = -1;
    VectorIndex = RowsetIndex = RowInRowset = 0;
    return;
  }
  Position = std::clamp(P, 0, RowCount - 1);
  VectorIndex = Position / (MXRowsetRows * MXRowsetsPerVector);
  RowsetIndex = (Position % (MXRowsetRows * MXRowsetsPerVector)) / MXRowsetRows;
  RowInRowset = Position % MXRowsetRows;
}

TMXRowset* TMXResultSet::RowsetOf(int P) {
  if (P < 0 || P >= RowCount) return nullptr;
  int V = P / (MXRowsetRows * MXRowsetsPerVector);
  int S = (P % (MXRowsetRows * MXRowsetsPerVector)) / MXRowsetRows;
  if (V >= static_cast<int>(Vectors.size()) || S >= Vectors[V]->Count()) return nullptr;
  return Vectors[V]->Rowsets[S].get();
}

TMXRowset* TMXResultSet::CurrentRowset() { return Position < 0 ? nullptr : RowsetOf(Position); }

TMXRowset* TMXResultSet::AddRowset(std::unique_ptr<TMXRowset> ARowset) {
  if (Vectors.empty() || Vectors.back()->Count() >= MXRowsetsPerVector)
    Vectors.push_back(std::make_unique<TMXRowsetVector>());
  Vectors.back()->Rowsets.push_back(std::move(ARowset));
  return Vectors.back()->Rowsets.back().get();
}

TMXRowset* TMXResultSet::NewRowset() { return AddRowset(std::make_unique<TMXRowset>(Descriptions)); }

void TMXResultSet::AppendBlock(const TMXRowset& ASource, int ARows) {
  AddRowset(std::make_unique<TMXRowset>(ASource, ARows));
  RowCount += ARows;
}

void TMXResultSet::AppendRow(const TMXRowset& ASource, int ARow, const TMXFieldDescriptions& ASourceDescriptions) {
  TMXRowset* R = (RowCount % MXRowsetRows == 0) ? NewRowset() : RowsetOf(RowCount - 1);
  int Row = RowCount % MXRowsetRows;
  ++RowCount;
  // Columns the update statement lacks are null on an appended row.
  for (int C = 0; C < Descriptions->Count(); ++C) R->LenInd[C][Row] = SQL_NULL_DATA;
  for (int SC = 0; SC < ASourceDescriptions.Count(); ++SC) {
    int C = ASourceDescriptions[SC].MatchIndex;
    if (C >= 0) R->CopyCell(C, Row, ASource, SC, ARow);
  }
}

void TMXResultSet::ReplaceRow(int P, const TMXRowset& ASource, int ARow,
                              const TMXFieldDescriptions& ASourceDescriptions) {
  TMXRowset* R = RowsetOf(P);
  if (R == nullptr) return;
  for (int SC = 0; SC < ASourceDescriptions.Count(); ++SC) {
    int C = ASourceDescriptions[SC].MatchIndex;
    if (C >= 0) R->CopyCell(C, P % MXRowsetRows, ASource, SC, ARow);
  }
}
