#pragma once
// Row stores of the updatable query: rowsets of 20 rows, grouped 200 to a
// vector, so that row p is found by arithmetic. The fetch rowset is bound
// column-wise at each column's full width; a stored rowset keeps each row
// packed in one allocation at its values' real length, since most values are
// far shorter than their columns allow.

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

// One value of a row as stored: a text without its terminator, a number
// kept as text likewise, or the bytes of a fixed-width value.
struct TMXCell {
  const char* Bytes = nullptr;
  uint32_t Length = 0;
  bool Null = true;
};

class TMXRowset {
 public:
  // A fetch rowset: every column bound at its full width.
  explicit TMXRowset(const TMXFieldDescriptions* ADescriptions);
  // A stored rowset of the first ARows rows of ASource, packed.
  TMXRowset(const TMXRowset& ASource, int ARows);
  ~TMXRowset();
  TMXRowset(const TMXRowset&) = delete;
  TMXRowset& operator=(const TMXRowset&) = delete;
  const TMXFieldDescriptions* Descriptions;
  // The fetch rowset's slots (a stored rowset leaves these empty).
  std::vector<std::vector<char>> Data;                     // per column, 20 slots
  std::vector<std::vector<TMOdbcLen>> LenInd;              // per column, 20 values
  // Per text column, the whole values of the rows whose text outgrew its
  // slot; a column's 20 entries are made at its first such value.
  std::vector<std::vector<std::string>> LongValues;
  std::vector<std::vector<bool>> HasLong;

  char* Slot(int C, int R) { return Data[C].data() + size_t(R) * (*Descriptions)[C].ElementSize; }
  const char* Slot(int C, int R) const { return Data[C].data() + size_t(R) * (*Descriptions)[C].ElementSize; }
  // After a fetch of ARows rows bound to AStatement: reads whole every text
  // its slot cut.
  void ReadLongValues(void* AStatement, int ARows);
  bool HasWhole(int C, int R) const { return !HasLong[C].empty() && HasLong[C][R]; }
  void SetWhole(int C, int R, std::string AText);
  void ClearWhole(int C, int R);
  void Bind(void* AStatement);

  // Row R's value of column C, whichever way the rowset holds it.
  TMXCell Cell(int C, int R) const;
  // Bytes a stored row takes in its one allocation (0 for a fetch rowset or
  // a row not stored yet).
  size_t PackedBytes(int R) const;
  // An empty stored rowset.
  static std::unique_ptr<TMXRowset> Stored(const TMXFieldDescriptions* ADescriptions);
  // Stores row R of a stored rowset from one cell per column.
  void StoreRow(int R, const TMXCell* ACells);

  bool IsNull(int C, int R) const;
  std::string AsString(int C, int R) const;
  int32_t AsInteger(int C, int R) const;
  double AsFloat(int C, int R) const;
  long double AsExtended(int C, int R) const;
  TDateTime AsDateTime(int C, int R) const;

 private:
  TMXRowset(const TMXFieldDescriptions* ADescriptions, bool APacked) : Descriptions(ADescriptions), FPacked(APacked) {}
  bool FPacked = false;
  char* FRows[MXRowsetRows] = {};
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
  TMXRowset* RowsetOf(int P) const;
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
