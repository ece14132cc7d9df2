#pragma once
// One ODBC result column or statement parameter with the buffers the driver
// fills or reads for a block of 20 rows, and the conversions of its values.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "library/data/Qelfield.h"
#include "platform/rtl/DateTime.h"

class TMParam;
class TMField;

// ODBC's SQLLEN on the 64-bit driver manager (checked where sql.h is seen).
using TMOdbcLen = long;

const int MOdbcBlockRows = 20;

// The values of one column for the rows of one block, packed: what a rowset
// cache keeps of a fetch. Texts take only their own bytes.
struct TMOdbcColumnCopy {
  TMOdbcLen LenInd[MOdbcBlockRows];
  std::string Data;                            // fixed-size slots, or packed texts
  uint32_t Offsets[MOdbcBlockRows + 1] = {0};  // texts: row r is Data[Offsets[r]..Offsets[r+1])
};

class TMOdbcFieldData {
 public:
  // Raises EMOdbcError 413 for a type without a binding.
  TMOdbcFieldData(const std::string& AName, int16_t ASQLType, int64_t AColumnSize, int16_t ADecimalDigits);
  ~TMOdbcFieldData();
  TMOdbcFieldData(const TMOdbcFieldData&) = delete;
  TMOdbcFieldData& operator=(const TMOdbcFieldData&) = delete;

  std::string Name;
  int16_t SQLType;
  int32_t ColumnSize;  // as described (texts are read whole, see ReadLongValues)
  int16_t DecimalDigits;
  int32_t ElementLength = 0;  // bytes of one row's slot for text-bound columns, else 0
  TMFieldType FieldType = mftString;
  int16_t CType = 0;
  TMParam* Param = nullptr;
  TMField* ValueField = nullptr;

  bool IsText() const { return ElementLength > 0; }
  // A text whose declared size has no real bound (long text and binary types):
  // its slot is at most LongSlotSize and a value written grows it, so it is
  // sent whole.
  bool IsLong() const { return FLong; }
  int DataBufferSize() const { return FDataSize; }
  char* Data() { return FData.data(); }
  TMOdbcLen* LenInd() { return FLenInd; }

  void BindCol(void* AStatement, int ANumber);
  void BindParameter(void* AStatement, int ANumber);
  // After a fetch of ARows rows: reads whole every text its slot cut, of any
  // text-bound column.
  void ReadLongValues(void* AStatement, int AColumn, int ARows);
  // Parameters: a value written since the last bind outgrew the buffer.
  bool NeedsRebind() const { return FNeedsRebind; }

  // Values of row ARow of the column's own buffers. In line: a scan reads
  // every cell through them; only numbers sent as text convert out of line.
  bool IsNull(int ARow) const { return FLenInd[ARow] == -1; }
  std::string AsString(int ARow) const {
    if (FLongRows >> ARow & 1) return FLongValues[ARow];
    const char* S = Slot(ARow);
    return std::string(S, SlotTextLength(S, FLenInd[ARow], ElementLength));
  }
  int32_t AsInteger(int ARow) const {
    if (IsNumeric(SQLType)) return IntegerOf(SQLType, Slot(ARow), FLenInd[ARow], ElementLength);
    int32_t V;
    memcpy(&V, Slot(ARow), 4);
    return V;
  }
  double AsFloat(int ARow) const {
    if (IsNumeric(SQLType)) return FloatOf(SQLType, Slot(ARow), FLenInd[ARow], ElementLength);
    double V;
    memcpy(&V, Slot(ARow), 8);
    return V;
  }
  long double AsExtended(int ARow) const {
    if (IsNumeric(SQLType)) return ExtendedOf(SQLType, Slot(ARow), FLenInd[ARow], ElementLength);
    double V;
    memcpy(&V, Slot(ARow), 8);
    return V;
  }
  TDateTime AsDateTime(int ARow) const { return DateTimeOf(SQLType, Slot(ARow)); }

  // Copies and values of copies.
  void CopyTo(TMOdbcColumnCopy& ACopy, int ARows) const;
  bool IsNull(const TMOdbcColumnCopy& ACopy, int ARow) const { return ACopy.LenInd[ARow] == -1; }
  std::string AsString(const TMOdbcColumnCopy& ACopy, int ARow) const;
  int32_t AsInteger(const TMOdbcColumnCopy& ACopy, int ARow) const;
  double AsFloat(const TMOdbcColumnCopy& ACopy, int ARow) const;
  long double AsExtended(const TMOdbcColumnCopy& ACopy, int ARow) const;
  TDateTime AsDateTime(const TMOdbcColumnCopy& ACopy, int ARow) const;

  // Writers of row ARow of the column's own buffers.
  void SetNull(int ARow);
  void SetString(int ARow, const std::string& AValue);
  void SetInteger(int ARow, int32_t AValue);
  void SetFloat(int ARow, double AValue);
  void SetExtended(int ARow, long double AValue);
  void SetDateTime(int ARow, TDateTime AValue);

  // Conversions shared with the updatable query's row stores.
  static std::string TextOf(const char* ASlot, TMOdbcLen ALenInd, int32_t AElementLength);
  static int32_t IntegerOf(int16_t ASQLType, const char* ASlot, TMOdbcLen ALenInd, int32_t AElementLength);
  static double FloatOf(int16_t ASQLType, const char* ASlot, TMOdbcLen ALenInd, int32_t AElementLength);
  static long double ExtendedOf(int16_t ASQLType, const char* ASlot, TMOdbcLen ALenInd, int32_t AElementLength);
  static TDateTime DateTimeOf(int16_t ASQLType, const char* ASlot);
  // The whole text of column AColumn (from 1) of row ARow (from 0) of the
  // rowset fetched last, read in pieces; raises EMOdbcError AErrorCode.
  static std::string ReadWholeText(void* AStatement, int AColumn, int ARow, int32_t AErrorCode);
  // Field type of a numeric column of size S and scale D.
  static TMFieldType NumericFieldType(int64_t S, int16_t D);
  // SQL_NUMERIC and SQL_DECIMAL (checked where sql.h is seen): bound as text.
  static constexpr int16_t NumericSQLType = 2, DecimalSQLType = 3;

 private:
  static bool IsNumeric(int16_t ASQLType) { return ASQLType == NumericSQLType || ASQLType == DecimalSQLType; }
  const char* Slot(int ARow) const {
    return FData.data() + (ElementLength > 0 ? ARow * ElementLength : ARow * (FDataSize / MOdbcBlockRows));
  }
  // The driver ends the text with a terminator; an indicator beyond the slot
  // means the slot holds a cut value up to that terminator.
  static size_t SlotTextLength(const char* ASlot, TMOdbcLen ALenInd, int32_t AElementLength) {
    TMOdbcLen L = ALenInd;
    if (L < 0 || L > AElementLength - 1) L = AElementLength > 1 ? AElementLength - 1 : 0;
    return strnlen(ASlot, static_cast<size_t>(L));
  }
  void GrowElement(int32_t ANeeded);

  std::vector<char> FData;
  TMOdbcLen FLenInd[MOdbcBlockRows];
  int FDataSize = 0;
  bool FLong = false;
  bool FNeedsRebind = false;
  // Whole values of the rows whose text did not fit the slot.
  std::vector<std::string> FLongValues;
  uint32_t FLongRows = 0;  // bit r: row r's whole value is in FLongValues
};
