#pragma once
// Row stores of the updatable query: rowsets of 20 rows bound column-wise,
// grouped 200 to a vector, so that hundreds of thousands of rows need no
// allocation per row and row p is found by arithmetic.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/data/Modbcfdt.h"

const int MXRowsetRows = 20;
const int MXRowsetsPerVector = 200;

struct TMXFieldDescription {
  std::string Name;
  int16_t SQLType = 0;
  int32_t ColumnSize = 0;
  int16_t DecimalDigits = 0;
  int16_t CType = 0;
  int32_t BufferLength = 0;
  int32_t ElementSize = 0;
  TMFieldType FieldType = mftString;
  int32_t MatchIndex = -1;
  // A text column: its values may outgrow their slot whatever its described
  // size, and those are kept whole beside the slots.
  bool Long = false;

  // Classifies a described column; raises EMOdbcError 413 for other types.
  void Classify(const std::string& AName, int16_t ASQLType, int64_t AColumnSize, int16_t ADecimalDigits);
  bool Matches(const TMXFieldDescription& Other) const;
};

class TMXFieldDescriptions {
 public:
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  TMXFieldDescription& operator[](int I) { return Items.at(I); }
  const TMXFieldDescription& operator[](int I) const { return Items.at(I); }
  std::vector<TMXFieldDescription> Items;
};

class TMXRowset {
 public:
  explicit TMXRowset(const TMXFieldDescriptions* ADescriptions);
  // The first ARows rows of ASource, copied into slots made for them rather
  // than cleared first.
  TMXRowset(const TMXRowset& ASource, int ARows);
  const TMXFieldDescriptions* Descriptions;
  std::vector<std::vector<char>> Data;                     // per column, 20 slots
  std::vector<std::vector<TMOdbcLen>> LenInd;              // per column, 20 values
  // Per text column, the whole values of the rows whose text outgrew its
  // slot; a column's 20 entries are made at its first such value.
  std::vector<std::vector<std::string>> LongValues;
  std::vector<std::vector<bool>> HasLong;

  char* Slot(int C, int R) { return Data[C].data() + size_t(R) * (*Descriptions)[C].ElementSize; }
  const char* Slot(int C, int R) const { return Data[C].data() + size_t(R) * (*Descriptions)[C].ElementSize; }
  // Copies column SC of row SR of ASource into column C of row R.
  void CopyCell(int C, int R, const TMXRowset& ASource, int SC, int SR);
  // After a fetch of ARows rows bound to AStatement: reads whole every text
  // its slot cut.
  void ReadLongValues(void* AStatement, int ARows);
  bool HasWhole(int C, int R) const { return !HasLong[C].empty() && HasLong[C][R]; }
  void SetWhole(int C, int R, std::string AText);
  void ClearWhole(int C, int R);
  void Bind(void* AStatement);

  bool IsNull(int C, int R) const { return LenInd[C][R] == -1; }
  std::string AsString(int C, int R) const;
  int32_t AsInteger(int C, int R) const;
  double AsFloat(int C, int R) const;
  long double AsExtended(int C, int R) const;
  TDateTime AsDateTime(int C, int R) const;
};

class TMXRowsetVector {
 public:
  std::vector<std::unique_ptr<TMXRowset>> Rowsets;
  int Count() const { return static_cast<int>(Rowsets.size()); }
};

class TMXResultSet {
 public:
  explicit TMXResultSet(const TMXFieldDescriptions* ADescriptions) : Descriptions(ADescriptions) {}
  const TMXFieldDescriptions* Descriptions;
  std::vector<std::unique_ptr<TMXRowsetVector>> Vectors;
  int32_t RowCount = 0;
  int32_t Position = -1;
  int32_t VectorIndex = 0;
  int32_t RowsetIndex = 0;
  int32_t RowInRowset = 0;

  // Clamps to the rows (-1 when empty) and splits the position.
  void SetPosition(int P);
  TMXRowset* CurrentRowset();
  TMXRowset* RowsetOf(int P);
  // A block of up to 20 rows from the fetch rowset, always as a new rowset.
  void AppendBlock(const TMXRowset& ASource, int ARows);
  // One row, filling the last rowset first; columns with a match index take
  // the value of that column of ASource's row.
  void AppendRow(const TMXRowset& ASource, int ARow, const TMXFieldDescriptions& ASourceDescriptions);
  void ReplaceRow(int P, const TMXRowset& ASource, int ARow, const TMXFieldDescriptions& ASourceDescriptions);

 private:
  TMXRowset* AddRowset(std::unique_ptr<TMXRowset> ARowset);
  TMXRowset* NewRowset();
};
