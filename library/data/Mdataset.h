#pragma once
// The in-memory dataset: small working tables kept in rows of typed cells, with
// one program data pointer per row.

#include <cstdint>
#include <string>
#include <vector>

#include "library/data/Umcustds.h"

class TMDataSet;

// Rows of a TMDataSet. A row record holds one cell pointer per column (null for
// a null value) and, last, the row's program data pointer.
class TMFieldValueList {
 public:
  using TRow = void**;

  explicit TMFieldValueList(TMDataSet* ADataSet);
  virtual ~TMFieldValueList();
  TMFieldValueList(const TMFieldValueList&) = delete;
  TMFieldValueList& operator=(const TMFieldValueList&) = delete;

  TRow Override = nullptr;

  bool IsEmpty() const { return FRows.empty(); }
  int Count() const { return static_cast<int>(FRows.size()); }
  TRow Row(int Position) const { return Override ? Override : FRows[Position]; }
  TRow RowAt(int Position) const { return FRows[Position]; }
  int InsertRow(int Position);
  int AppendRow();
  void DeleteRow(int Position);
  void Clear();
  void ExchangeRows(int A, int B);
  bool IsNull(int Position, int Column) const;
  void SetNull(int Position, int Column, TMFieldType Type);
  std::string GetString(int Position, int Column) const;
  int32_t GetInteger(int Position, int Column) const;
  double GetFloat(int Position, int Column) const;
  long double GetExtended(int Position, int Column) const;
  TDateTime GetDateTime(int Position, int Column) const;
  void SetString(int Position, int Column, const std::string& Value);
  void SetInteger(int Position, int Column, int32_t Value);
  void SetFloat(int Position, int Column, double Value);
  void SetExtended(int Position, int Column, long double Value);
  void SetDateTime(int Position, int Column, TDateTime Value);
  void* GetData(int Position) const;
  void SetData(int Position, void* D);

 private:
  TRow NewRow() const;
  void DisposeRow(TRow Row);

  TMDataSet* FDataSet;
  std::vector<TRow> FRows;
};

class TMDataSet : public TMCustomDataSet {
  HLV_CLASS(TMDataSet, TMCustomDataSet)
 public:
  explicit TMDataSet(TComponent* AOwner = nullptr);
  ~TMDataSet() override;

  int GetCurrPos() const;
  int ColumnCount() const { return FColumnCount; }
  TMFieldType ColumnType(int Column) const { return FColumnTypes[Column]; }

  bool StoreFields() const override { return true; }
  int DoGetCount() override;
  void DoInsert() override;
  void DoAppend() override;
  void DoDelete() override;
  void DoExchange(int APosition) override;
  void DoActivate() override;
  void DoDeactivate() override;
  void DoSetPosition(int APosition) override;
  int GetRealPosition() override;
  bool IsCurrentFieldNull(int ADSIndex, int ADBIndex) override;
  std::string GetCurrentStringFieldValue(int ADSIndex, int ADBIndex) override;
  int32_t GetCurrentIntegerFieldValue(int ADSIndex, int ADBIndex) override;
  double GetCurrentFloatFieldValue(int ADSIndex, int ADBIndex) override;
  long double GetCurrentExtendedFieldValue(int ADSIndex, int ADBIndex) override;
  TDateTime GetCurrentDateTimeFieldValue(int ADSIndex, int ADBIndex) override;
  void SetCurrentFieldNull(int ADSIndex, int ADBIndex) override;
  void SetCurrentStringFieldValue(int ADSIndex, int ADBIndex, const std::string& Value) override;
  void SetCurrentIntegerFieldValue(int ADSIndex, int ADBIndex, int32_t Value) override;
  void SetCurrentFloatFieldValue(int ADSIndex, int ADBIndex, double Value) override;
  void SetCurrentExtendedFieldValue(int ADSIndex, int ADBIndex, long double Value) override;
  void SetCurrentDateTimeFieldValue(int ADSIndex, int ADBIndex, TDateTime Value) override;
  void* GetData() override;
  void SetData(void* D) override;
  void* GetExternalIndexData() override;
  void* UseExternalIndex(void* AData) override;

 private:
  friend class TMFieldValueList;
  bool HasRow(int Column) const;

  int FCurrPos = -1;
  int FColumnCount = 0;
  std::vector<TMFieldType> FColumnTypes;
  TMFieldValueList* FValues;
};
