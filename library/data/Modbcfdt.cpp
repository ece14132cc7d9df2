#include "library/data/Modbcfdt.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "library/core/Qeltools.h"
#include "library/data/Uodbcerr.h"
#include "platform/rtl/SysUtils.h"

static_assert(std::is_same_v<TMOdbcLen, SQLLEN>, "TMOdbcLen must be the driver manager's SQLLEN");
static_assert(sizeof(SQL_TIMESTAMP_STRUCT) == 16, "timestamp slots are 16 bytes");
static_assert(MOdbcBlockRows <= 32, "a block's long rows are bits of one word");
static_assert(SQL_NUMERIC == TMOdbcFieldData::NumericSQLType && SQL_DECIMAL == TMOdbcFieldData::DecimalSQLType,
              "numeric types as the header names them");

namespace {

// The slot of a long text column when the driver names no usable size; values
// that do not fit are read whole after the fetch.
const int32_t LongSlotSize = 8190;

}  // namespace

TMFieldType TMOdbcFieldData::NumericFieldType(int64_t S, int16_t D) {
  if (D < 1 && S < 10) return mftInteger;
  if (S > 15) return mftExtended;
  return mftFloat;
}

TMOdbcFieldData::TMOdbcFieldData(const std::string& AName, int16_t ASQLType, int64_t AColumnSize,
                                 int16_t ADecimalDigits)
    : Name(AName), SQLType(ASQLType), DecimalDigits(ADecimalDigits) {
  ColumnSize = static_cast<int32_t>(std::clamp<int64_t>(AColumnSize, 0, INT32_MAX));
  for (auto& L : FLenInd) L = SQL_NULL_DATA;
  // Texts are bound at their declared size, so no bounded value is cut; long
  // types (whose declared size is the driver's guess) get a slot of at most
  // LongSlotSize and longer values are read whole.
  auto TextSlot = [&](int64_t Bytes, bool Long) {
    FLong = Long;
    if (Bytes <= 1 || Bytes > LongSlotSize + 1) {
      FLong = true;
      Bytes = LongSlotSize + 1;
    }
    return static_cast<int32_t>(Bytes);
  };
  switch (ASQLType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
      ElementLength = TextSlot(int64_t(ColumnSize) + 1, false);
      FieldType = mftString;
      CType = SQL_C_CHAR;
      break;
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_GUID:
    case -150:  // SQL_SS_VARIANT
      ElementLength = TextSlot(int64_t(ColumnSize) + 1, ASQLType == SQL_LONGVARCHAR || ASQLType == SQL_WLONGVARCHAR);
      FieldType = mftString;
      CType = SQL_C_CHAR;
      break;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      ElementLength = TextSlot(2 * int64_t(ColumnSize) + 2, ASQLType == SQL_LONGVARBINARY);
      FieldType = mftString;
      CType = SQL_C_CHAR;
      break;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      ElementLength = static_cast<int32_t>(std::min<int64_t>(int64_t(ColumnSize) + 3, 1024));
      FieldType = NumericFieldType(ColumnSize, ADecimalDigits);
      CType = SQL_C_CHAR;
      break;
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_BIGINT:
    case SQL_TINYINT:
    case SQL_BIT:
      FieldType = mftInteger;
      CType = SQL_C_SLONG;
      FDataSize = MOdbcBlockRows * 4;
      break;
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
      FieldType = mftFloat;
      CType = SQL_C_DOUBLE;
      FDataSize = MOdbcBlockRows * 8;
      break;
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
      FieldType = mftDateTime;
      CType = SQL_C_TIMESTAMP;
      FDataSize = MOdbcBlockRows * 16;
      break;
    default:
      throw EMOdbcError(413, 0);
  }
  if (ElementLength > 0) {
    FDataSize = MOdbcBlockRows * ElementLength;
    FLongValues.resize(MOdbcBlockRows);
  }
  FData.assign(FDataSize, 0);
}

TMOdbcFieldData::~TMOdbcFieldData() = default;

void TMOdbcFieldData::BindCol(void* AStatement, int ANumber) {
  SQLRETURN Rc = SQLBindCol(AStatement, static_cast<SQLUSMALLINT>(ANumber), CType, FData.data(), ElementLength,
                            FLenInd);
  if (!SQL_SUCCEEDED(Rc)) EMOdbcError::GenerateOdbcDriverErrors(420, Rc, SQL_HANDLE_STMT, AStatement);
}

void TMOdbcFieldData::BindParameter(void* AStatement, int ANumber) {
  // Long texts are declared at their slot size at least, so the driver takes
  // the whole value that was written.
  SQLULEN Size = ColumnSize;
  if (FLong) Size = std::max<SQLULEN>(Size, ElementLength);
  SQLRETURN Rc = SQLBindParameter(AStatement, static_cast<SQLUSMALLINT>(ANumber), SQL_PARAM_INPUT, CType, SQLType,
                                  Size, DecimalDigits, FData.data(), ElementLength, FLenInd);
  if (!SQL_SUCCEEDED(Rc)) EMOdbcError::GenerateOdbcDriverErrors(462, Rc, SQL_HANDLE_STMT, AStatement);
  FNeedsRebind = false;
}

std::string TMOdbcFieldData::ReadWholeText(void* AStatement, int AColumn, int ARow, int32_t AErrorCode) {
  SQLRETURN Rc = SQLSetPos(AStatement, static_cast<SQLSETPOSIROW>(ARow + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE);
  if (!SQL_SUCCEEDED(Rc)) EMOdbcError::GenerateOdbcDriverErrors(AErrorCode, Rc, SQL_HANDLE_STMT, AStatement);
  std::string Whole;
  char Piece[16384];
  for (;;) {
    SQLLEN Ind = 0;
    Rc = SQLGetData(AStatement, static_cast<SQLUSMALLINT>(AColumn), SQL_C_CHAR, Piece, sizeof Piece, &Ind);
    if (Rc == SQL_NO_DATA) break;
    if (!SQL_SUCCEEDED(Rc)) EMOdbcError::GenerateOdbcDriverErrors(AErrorCode, Rc, SQL_HANDLE_STMT, AStatement);
    if (Ind == SQL_NULL_DATA) break;
    size_t Got = (Ind == SQL_NO_TOTAL || Ind >= SQLLEN(sizeof Piece)) ? sizeof Piece - 1 : size_t(Ind);
    Whole.append(Piece, Got);
    if (Rc == SQL_SUCCESS) break;
  }
  return Whole;
}

// Not only long types: a varchar of no declared length, or an expression over
// one, is described with the driver's default size (255 for psqlODBC) and may
// hold far more.
void TMOdbcFieldData::ReadLongValues(void* AStatement, int AColumn, int ARows) {
  FLongRows = 0;
  if (ElementLength == 0) return;
  // Asked of every text column of every block: one pass without branches
  // says whether any row needs a second look.
  const int Rows = std::min(ARows, MOdbcBlockRows);
  bool Any = false;
  for (int R = 0; R < Rows; ++R) Any |= (FLenInd[R] == SQL_NO_TOTAL) | (FLenInd[R] >= ElementLength);
  if (!Any) return;
  for (int R = 0; R < Rows; ++R) {
    TMOdbcLen L = FLenInd[R];
    if (L != SQL_NO_TOTAL && L < ElementLength) continue;
    FLongValues[R] = ReadWholeText(AStatement, AColumn, R, 424);
    FLongRows |= uint32_t(1) << R;
  }
}

std::string TMOdbcFieldData::TextOf(const char* ASlot, TMOdbcLen ALenInd, int32_t AElementLength) {
  return std::string(ASlot, SlotTextLength(ASlot, ALenInd, AElementLength));
}

int32_t TMOdbcFieldData::IntegerOf(int16_t ASQLType, const char* ASlot, TMOdbcLen ALenInd, int32_t AElementLength) {
  if (IsNumeric(ASQLType)) return StrToIntDef(TextOf(ASlot, ALenInd, AElementLength), 0);
  int32_t V;
  memcpy(&V, ASlot, 4);
  return V;
}

double TMOdbcFieldData::FloatOf(int16_t ASQLType, const char* ASlot, TMOdbcLen ALenInd, int32_t AElementLength) {
  if (IsNumeric(ASQLType)) return TfTools(0.0).FromDBField(TextOf(ASlot, ALenInd, AElementLength)).Value();
  double V;
  memcpy(&V, ASlot, 8);
  return V;
}

long double TMOdbcFieldData::ExtendedOf(int16_t ASQLType, const char* ASlot, TMOdbcLen ALenInd,
                                        int32_t AElementLength) {
  if (IsNumeric(ASQLType)) return TxfTools(0.0L).FromDBField(TextOf(ASlot, ALenInd, AElementLength)).Value();
  double V;
  memcpy(&V, ASlot, 8);
  return V;
}

TDateTime TMOdbcFieldData::DateTimeOf(int16_t ASQLType, const char* ASlot) {
  SQL_TIMESTAMP_STRUCT T;
  memcpy(&T, ASlot, sizeof T);
  TDateTime Result = 0;
  if (ASQLType == SQL_TYPE_DATE || ASQLType == SQL_TYPE_TIMESTAMP || ASQLType == SQL_TIMESTAMP) {
    if (T.year > 0 && T.month >= 1 && T.month <= 12 && T.day >= 1 && T.day <= 31)
      Result += EncodeDate(static_cast<uint16_t>(T.year), T.month, T.day);
  }
  if (ASQLType == SQL_TYPE_TIME || ASQLType == SQL_TYPE_TIMESTAMP || ASQLType == SQL_TIMESTAMP) {
    if (T.hour <= 23 && T.minute <= 59 && T.second <= 59 && T.fraction <= 999999999u)
      Result += EncodeTime(T.hour, T.minute, T.second, static_cast<uint16_t>(T.fraction / 1000000u));
  }
  return Result;
}

void TMOdbcFieldData::CopyTo(TMOdbcColumnCopy& ACopy, int ARows) const {
  memcpy(ACopy.LenInd, FLenInd, sizeof FLenInd);
  if (ElementLength == 0) {
    ACopy.Data.assign(FData.data(), FDataSize);
    return;
  }
  // Texts are packed, so a kept rowset costs what its values hold, not what
  // the widest possible value would.
  ACopy.Data.clear();
  for (int R = 0; R < MOdbcBlockRows; ++R) {
    ACopy.Offsets[R] = static_cast<uint32_t>(ACopy.Data.size());
    if (R < ARows && FLenInd[R] != SQL_NULL_DATA) {
      size_t Before = ACopy.Data.size();
      if (FLongRows >> R & 1) {
        ACopy.Data += FLongValues[R];
      } else {
        TMOdbcLen L = FLenInd[R];
        if (L < 0 || L > ElementLength - 1) L = ElementLength - 1;
        const char* S = Slot(R);
        ACopy.Data.append(S, strnlen(S, static_cast<size_t>(L)));
      }
      ACopy.LenInd[R] = static_cast<TMOdbcLen>(ACopy.Data.size() - Before);
    }
  }
  ACopy.Offsets[MOdbcBlockRows] = static_cast<uint32_t>(ACopy.Data.size());
}

std::string TMOdbcFieldData::AsString(const TMOdbcColumnCopy& ACopy, int ARow) const {
  if (ElementLength == 0) return std::string();
  return ACopy.Data.substr(ACopy.Offsets[ARow], ACopy.Offsets[ARow + 1] - ACopy.Offsets[ARow]);
}

int32_t TMOdbcFieldData::AsInteger(const TMOdbcColumnCopy& ACopy, int ARow) const {
  if (IsNumeric(SQLType)) return StrToIntDef(AsString(ACopy, ARow), 0);
  return IntegerOf(SQLType, ACopy.Data.data() + ARow * 4, ACopy.LenInd[ARow], 0);
}

double TMOdbcFieldData::AsFloat(const TMOdbcColumnCopy& ACopy, int ARow) const {
  if (IsNumeric(SQLType)) return TfTools(0.0).FromDBField(AsString(ACopy, ARow)).Value();
  return FloatOf(SQLType, ACopy.Data.data() + ARow * 8, ACopy.LenInd[ARow], 0);
}

long double TMOdbcFieldData::AsExtended(const TMOdbcColumnCopy& ACopy, int ARow) const {
  if (IsNumeric(SQLType)) return TxfTools(0.0L).FromDBField(AsString(ACopy, ARow)).Value();
  return ExtendedOf(SQLType, ACopy.Data.data() + ARow * 8, ACopy.LenInd[ARow], 0);
}

TDateTime TMOdbcFieldData::AsDateTime(const TMOdbcColumnCopy& ACopy, int ARow) const {
  return DateTimeOf(SQLType, ACopy.Data.data() + ARow * 16);
}

void TMOdbcFieldData::GrowElement(int32_t ANeeded) {
  std::vector<char> Bigger(static_cast<size_t>(MOdbcBlockRows) * ANeeded, 0);
  for (int R = 0; R < MOdbcBlockRows; ++R)
    memcpy(Bigger.data() + size_t(R) * ANeeded, FData.data() + size_t(R) * ElementLength, ElementLength);
  FData.swap(Bigger);
  ElementLength = ANeeded;
  FDataSize = MOdbcBlockRows * ANeeded;
  FNeedsRebind = true;
}

void TMOdbcFieldData::SetNull(int ARow) { FLenInd[ARow] = SQL_NULL_DATA; }

void TMOdbcFieldData::SetString(int ARow, const std::string& AValue) {
  if (ElementLength == 0) return;
  // A long text grows its slots instead of losing its end; a bounded column
  // keeps its declared size.
  if (FLong && static_cast<int64_t>(AValue.size()) > ElementLength - 1)
    GrowElement(static_cast<int32_t>(AValue.size() + 1));
  size_t N = std::min<size_t>(AValue.size(), static_cast<size_t>(ElementLength - 1));
  char* S = FData.data() + size_t(ARow) * ElementLength;
  memcpy(S, AValue.data(), N);
  S[N] = 0;
  FLenInd[ARow] = FLong ? static_cast<TMOdbcLen>(N) : SQL_NTS;
}

void TMOdbcFieldData::SetInteger(int ARow, int32_t AValue) {
  if (IsNumeric(SQLType)) {
    std::string T = std::to_string(AValue).substr(0, ElementLength - 1);
    char* S = FData.data() + size_t(ARow) * ElementLength;
    memcpy(S, T.data(), T.size());
    S[T.size()] = 0;
    FLenInd[ARow] = static_cast<TMOdbcLen>(T.size());
    return;
  }
  if (CType == SQL_C_SLONG) {
    memcpy(FData.data() + ARow * 4, &AValue, 4);
    FLenInd[ARow] = 0;
  } else if (CType == SQL_C_DOUBLE) {
    SetFloat(ARow, AValue);
  } else if (CType == SQL_C_CHAR) {
    SetString(ARow, std::to_string(AValue));
  }
}

void TMOdbcFieldData::SetFloat(int ARow, double AValue) {
  if (IsNumeric(SQLType)) {
    int MinD = DecimalDigits > 0 ? 1 : 0, MaxD = DecimalDigits > 0 ? DecimalDigits : 0;
    std::string T = TfTools(AValue).ToDBField(MinD, MaxD).substr(0, ElementLength - 1);
    char* S = FData.data() + size_t(ARow) * ElementLength;
    memcpy(S, T.data(), T.size());
    S[T.size()] = 0;
    FLenInd[ARow] = static_cast<TMOdbcLen>(T.size());
    return;
  }
  if (CType == SQL_C_DOUBLE) {
    memcpy(FData.data() + ARow * 8, &AValue, 8);
    FLenInd[ARow] = 0;
  } else if (CType == SQL_C_SLONG) {
    SetInteger(ARow, static_cast<int32_t>(AValue));
  }
}

void TMOdbcFieldData::SetExtended(int ARow, long double AValue) {
  if (IsNumeric(SQLType)) {
    int MinD = DecimalDigits > 0 ? 1 : 0, MaxD = DecimalDigits > 0 ? DecimalDigits : 0;
    std::string T = TxfTools(AValue).ToDBField(MinD, MaxD).substr(0, ElementLength - 1);
    char* S = FData.data() + size_t(ARow) * ElementLength;
    memcpy(S, T.data(), T.size());
    S[T.size()] = 0;
    FLenInd[ARow] = static_cast<TMOdbcLen>(T.size());
    return;
  }
  SetFloat(ARow, static_cast<double>(AValue));
}

void TMOdbcFieldData::SetDateTime(int ARow, TDateTime AValue) {
  if (CType != SQL_C_TIMESTAMP) return;
  uint16_t Y, M, D, H, N, S, MS;
  DecodeDate(AValue, Y, M, D);
  DecodeTime(AValue, H, N, S, MS);
  SQL_TIMESTAMP_STRUCT T{};
  T.year = static_cast<SQLSMALLINT>(Y);
  T.month = M;
  T.day = D;
  T.hour = H;
  T.minute = N;
  T.second = S;
  T.fraction = static_cast<SQLUINTEGER>(MS) * 1000000u;
  memcpy(FData.data() + ARow * 16, &T, sizeof T);
  FLenInd[ARow] = 0;
}
