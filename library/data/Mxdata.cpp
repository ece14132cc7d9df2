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

TMXCell WholeCell(const std::string& AText) {
  TMXCell V;
  V.Bytes = AText.data();
  V.Length = static_cast<uint32_t>(AText.size());
  V.Null = false;
  return V;
}

// A fetched slot's value: a text up to its terminator, as
// TMOdbcFieldData::TextOf reads it, or the column's fixed-width bytes.
TMXCell SlotCell(const TMXFieldDescription& D, const char* ASlot, TMOdbcLen L) {
  TMXCell V;
  if (L == SQL_NULL_DATA) return V;
  V.Null = false;
  V.Bytes = ASlot;
  if (D.CType == SQL_C_CHAR) {
    if (L < 0 || L > D.ElementSize - 1) L = std::max(D.ElementSize - 1, 0);
    V.Length = static_cast<uint32_t>(strnlen(ASlot, static_cast<size_t>(L)));
  } else {
    V.Length = static_cast<uint32_t>(D.ElementSize);
  }
  return V;
}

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

TMXRowset::TMXRowset(const TMXRowset& ASource, int ARows) : Descriptions(ASource.Descriptions), FPacked(true) {
  const int N = Descriptions->Count();
  const int Rows = std::clamp(ARows, 0, MXRowsetRows);
  std::vector<TMXCell> Cells(size_t(Rows) * N);
  if (ASource.FPacked) {
    for (int R = 0; R < Rows; ++R)
      for (int C = 0; C < N; ++C) Cells[size_t(R) * N + C] = ASource.Cell(C, R);
  } else {
    // Column by column, as the fetch rowset holds them.
    for (int C = 0; C < N; ++C) {
      const auto& D = Descriptions->Items[C];
      const char* Slots = ASource.Data[C].data();
      const TMOdbcLen* Lengths = ASource.LenInd[C].data();
      const bool Whole = !ASource.HasLong[C].empty();
      for (int R = 0; R < Rows; ++R)
        Cells[size_t(R) * N + C] = Whole && ASource.HasLong[C][R]
                                       ? WholeCell(ASource.LongValues[C][R])
                                       : SlotCell(D, Slots + size_t(R) * D.ElementSize, Lengths[R]);
    }
  }
  for (int R = 0; R < Rows; ++R) StoreRow(R, Cells.data() + size_t(R) * N);
}

TMXRowset::~TMXRowset() {
  for (char* Row : FRows) delete[] Row;
}

// A stored row: a byte saying whether the value ends are 4 bytes wide (2
// serve a row under 64 kB), a bit per column for null, the end of each
// column's value, then the values back to back.
namespace {

size_t NullBytes(int Columns) { return (size_t(Columns) + 7) / 8; }

uint32_t EndOf(const char* Row, int Columns, int C) {
  const char* At = Row + 1 + NullBytes(Columns);
  if (Row[0]) {
    uint32_t E;
    memcpy(&E, At + size_t(C) * 4, 4);
    return E;
  }
  uint16_t E;
  memcpy(&E, At + size_t(C) * 2, 2);
  return E;
}

const char* ValuesOf(const char* Row, int Columns) {
  return Row + 1 + NullBytes(Columns) + size_t(Columns) * (Row[0] ? 4 : 2);
}

template <typename TEnd>
void FillRow(char* Row, int N, const TMXCell* ACells) {
  char* Nulls = Row + 1;
  char* Ends = Nulls + NullBytes(N);
  char* Values = Ends + size_t(N) * sizeof(TEnd);
  TEnd End = 0;
  for (int C = 0; C < N; ++C) {
    const TMXCell& V = ACells[C];
    if (V.Null) {
      Nulls[C / 8] = static_cast<char>(Nulls[C / 8] | (1 << (C % 8)));
    } else if (V.Length > 0) {
      memcpy(Values + End, V.Bytes, V.Length);
      End = static_cast<TEnd>(End + V.Length);
    }
    memcpy(Ends + size_t(C) * sizeof(TEnd), &End, sizeof(TEnd));
  }
}

}  // namespace

void TMXRowset::StoreRow(int R, const TMXCell* ACells) {
  const int N = Descriptions->Count();
  size_t Total = 0;
  for (int C = 0; C < N; ++C) Total += ACells[C].Null ? 0 : ACells[C].Length;
  const bool Wide = Total > UINT16_MAX;
  const size_t Head = 1 + NullBytes(N) + size_t(N) * (Wide ? 4 : 2);
  char* Row = new char[Head + Total];
  Row[0] = Wide ? 1 : 0;
  memset(Row + 1, 0, NullBytes(N));
  if (Wide)
    FillRow<uint32_t>(Row, N, ACells);
  else
    FillRow<uint16_t>(Row, N, ACells);
  // The cells may point into the row replaced, so it goes last.
  delete[] FRows[R];
  FRows[R] = Row;
}

size_t TMXRowset::PackedBytes(int R) const {
  const char* Row = FPacked ? FRows[R] : nullptr;
  if (Row == nullptr) return 0;
  const int N = Descriptions->Count();
  return size_t(ValuesOf(Row, N) - Row) + (N > 0 ? EndOf(Row, N, N - 1) : 0);
}

TMXCell TMXRowset::Cell(int C, int R) const {
  TMXCell Result;
  const auto& D = Descriptions->Items[C];
  if (FPacked) {
    const char* Row = FRows[R];
    const int N = Descriptions->Count();
    if (Row == nullptr || (Row[1 + C / 8] >> (C % 8)) & 1) return Result;
    const uint32_t Start = C == 0 ? 0 : EndOf(Row, N, C - 1);
    Result.Bytes = ValuesOf(Row, N) + Start;
    Result.Length = EndOf(Row, N, C) - Start;
    Result.Null = false;
    return Result;
  }
  if (HasWhole(C, R)) return WholeCell(LongValues[C][R]);
  return SlotCell(D, Slot(C, R), LenInd[C][R]);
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

std::unique_ptr<TMXRowset> TMXRowset::Stored(const TMXFieldDescriptions* ADescriptions) {
  return std::unique_ptr<TMXRowset>(new TMXRowset(ADescriptions, true));
}

bool TMXRowset::IsNull(int C, int R) const {
  if (!FPacked) return LenInd[C][R] == SQL_NULL_DATA;
  const char* Row = FRows[R];
  return Row == nullptr || ((Row[1 + C / 8] >> (C % 8)) & 1) != 0;
}

namespace {

// The conversions read a slot of the column's width ended by a terminator;
// a stored value gets one for the call. A null reads as zero.
template <typename T, typename F>
T FromSlot(const TMXFieldDescription& D, const TMXCell& V, F Convert) {
  if (V.Null) return T();
  char Small[64];
  std::string Big;
  const size_t Size = std::max<size_t>(V.Length + 1, 17);
  char* S = Small;
  if (Size > sizeof Small) {
    Big.assign(Size, '\0');
    S = Big.data();
  } else {
    memset(Small, 0, sizeof Small);
  }
  if (V.Length > 0) memcpy(S, V.Bytes, V.Length);
  if (D.CType == SQL_C_CHAR) return Convert(S, TMOdbcLen(V.Length), static_cast<int32_t>(V.Length + 1));
  return Convert(S, TMOdbcLen(D.ElementSize), D.ElementSize);
}

}  // namespace

std::string TMXRowset::AsString(int C, int R) const {
  const auto& D = Descriptions->Items[C];
  if (FPacked) {
    const TMXCell V = Cell(C, R);
    if (D.CType == SQL_C_CHAR) return V.Null ? std::string() : std::string(V.Bytes, V.Length);
    return FromSlot<std::string>(D, V, [](const char* S, TMOdbcLen L, int32_t E) {
      return TMOdbcFieldData::TextOf(S, L, E);
    });
  }
  if (LenInd[C][R] < 0 && LenInd[C][R] != SQL_NO_TOTAL) return std::string();
  if (HasWhole(C, R)) return LongValues[C][R];
  return TMOdbcFieldData::TextOf(Slot(C, R), LenInd[C][R], D.ElementSize);
}

namespace {

// A number kept as text, or the bytes of the column's own C type, is read in
// place; anything else through a slot of its own.
template <typename T, typename F>
T ReadStored(const TMXFieldDescription& D, const TMXCell& V, int16_t ANativeCType, bool ATextNumber, F Convert) {
  if (V.Null) return T();
  if (ATextNumber && D.CType == SQL_C_CHAR && !D.Long)
    return Convert(V.Bytes, TMOdbcLen(V.Length), static_cast<int32_t>(V.Length + 1));
  if (D.CType == ANativeCType && V.Length == uint32_t(D.ElementSize))
    return Convert(V.Bytes, TMOdbcLen(D.ElementSize), D.ElementSize);
  return FromSlot<T>(D, V, Convert);
}

}  // namespace

int32_t TMXRowset::AsInteger(int C, int R) const {
  const auto& D = Descriptions->Items[C];
  if (!FPacked) return TMOdbcFieldData::IntegerOf(D.SQLType, Slot(C, R), LenInd[C][R], D.ElementSize);
  return ReadStored<int32_t>(D, Cell(C, R), SQL_C_SLONG, true, [&](const char* S, TMOdbcLen L, int32_t E) {
    return TMOdbcFieldData::IntegerOf(D.SQLType, S, L, E);
  });
}

double TMXRowset::AsFloat(int C, int R) const {
  const auto& D = Descriptions->Items[C];
  if (!FPacked) return TMOdbcFieldData::FloatOf(D.SQLType, Slot(C, R), LenInd[C][R], D.ElementSize);
  return ReadStored<double>(D, Cell(C, R), SQL_C_DOUBLE, true, [&](const char* S, TMOdbcLen L, int32_t E) {
    return TMOdbcFieldData::FloatOf(D.SQLType, S, L, E);
  });
}

long double TMXRowset::AsExtended(int C, int R) const {
  const auto& D = Descriptions->Items[C];
  if (!FPacked) return TMOdbcFieldData::ExtendedOf(D.SQLType, Slot(C, R), LenInd[C][R], D.ElementSize);
  return ReadStored<long double>(D, Cell(C, R), SQL_C_DOUBLE, true, [&](const char* S, TMOdbcLen L, int32_t E) {
    return TMOdbcFieldData::ExtendedOf(D.SQLType, S, L, E);
  });
}

TDateTime TMXRowset::AsDateTime(int C, int R) const {
  const auto& D = Descriptions->Items[C];
  if (!FPacked) return TMOdbcFieldData::DateTimeOf(D.SQLType, Slot(C, R));
  return ReadStored<TDateTime>(D, Cell(C, R), SQL_C_TIMESTAMP, false, [&](const char* S, TMOdbcLen, int32_t) {
    return TMOdbcFieldData::DateTimeOf(D.SQLType, S);
  });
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

TMXRowset* TMXResultSet::RowsetOf(int P) const {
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

TMXRowset* TMXResultSet::NewRowset() { return AddRowset(TMXRowset::Stored(Descriptions)); }

void TMXResultSet::AppendBlock(const TMXRowset& ASource, int ARows) {
  AddRowset(std::make_unique<TMXRowset>(ASource, ARows));
  RowCount += ARows;
}

void TMXResultSet::AppendRow(const TMXRowset& ASource, int ARow, const TMXFieldDescriptions& ASourceDescriptions) {
  TMXRowset* R = (RowCount % MXRowsetRows == 0) ? NewRowset() : RowsetOf(RowCount - 1);
  int Row = RowCount % MXRowsetRows;
  ++RowCount;
  // Columns the update statement lacks are null on an appended row.
  std::vector<TMXCell> Cells(size_t(Descriptions->Count()));
  for (int SC = 0; SC < ASourceDescriptions.Count(); ++SC) {
    int C = ASourceDescriptions[SC].MatchIndex;
    if (C >= 0) Cells[C] = ASource.Cell(SC, ARow);
  }
  R->StoreRow(Row, Cells.data());
}

void TMXResultSet::ReplaceRow(int P, const TMXRowset& ASource, int ARow,
                              const TMXFieldDescriptions& ASourceDescriptions) {
  TMXRowset* R = RowsetOf(P);
  if (R == nullptr) return;
  const int Row = P % MXRowsetRows;
  std::vector<TMXCell> Cells(size_t(Descriptions->Count()));
  for (int C = 0; C < Descriptions->Count(); ++C) Cells[C] = R->Cell(C, Row);
  for (int SC = 0; SC < ASourceDescriptions.Count(); ++SC) {
    int C = ASourceDescriptions[SC].MatchIndex;
    if (C >= 0) Cells[C] = ASource.Cell(SC, ARow);
  }
  R->StoreRow(Row, Cells.data());
}
