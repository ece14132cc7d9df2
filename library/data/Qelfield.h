#pragma once
// Typed, named columns of a dataset. A field keeps no value: it reads and writes
// the current row of its dataset and converts between the five value types.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/core/Qeltools.h"
#include "library/data/Mctltypes.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateTime.h"

class TMCustomDataSet;
class TMFields;
class TQelSetOfIntegers;

enum TMFieldType : uint8_t { mftString = 0, mftInteger = 1, mftFloat = 2, mftExtended = 3, mftDateTime = 4 };

// A cell read by two questions, null and then value, for the one-call readers
// of datasets and result sets: false for null, else true with Value read by Get.
template <class T, class TGet>
bool NullOrValue(bool Null, T& Value, TGet Get) {
  if (Null) return false;
  Value = Get();
  return true;
}

class TMField {
 public:
  using TGetTextEvent = std::function<void(TMField* Sender, std::string& Text, bool DisplayText)>;
  using TSetTextEvent = std::function<void(TMField* Sender, const std::string& Value, int DropPos)>;
  using TNotifyEvent = std::function<void(TMField* Sender)>;
  using TSetDateTimeEvent = std::function<void(TMField* Sender, TDateTime Value)>;
  using TPrepareCalendarEvent = std::function<void(TMField* Sender, TMCalendarData& CalData)>;
  using TGetBoldDaysEvent = std::function<void(TMField* Sender, int Year, int Month, TQelSetOfIntegers& BoldDays)>;
  using TBtnClickEvent = std::function<void(TMField* Sender, bool& Down)>;
  using TGetCheckStateEvent = std::function<void(TMField* Sender, bool& AChecked, bool& AEnabled)>;
  using TGetEditStyleEvent = std::function<void(TMField* Sender, TMEditStyle& AEditStyle, bool& AAllowEdit)>;

  // A field belongs to the collection given (which appends it); null makes a free field.
  explicit TMField(TMFields* ACollection = nullptr);
  virtual ~TMField();
  TMField(const TMField&) = delete;
  TMField& operator=(const TMField&) = delete;

  // Published settings.
  int32_t Param = 0;
  TMAlignment Alignment = maLeftTop;
  std::string EditMask;
  TMEditStyle EditStyle = mesEdit;
  bool AllowEdit = true;

  // Binding to the data source and the open dataset.
  int32_t DBIndex = -1;
  bool AutoCreated = false;
  int32_t DSIndex = -1;
  TMFieldType DBType = mftString;

  TGetTextEvent OnGetText;
  TSetTextEvent OnSetText;
  TNotifyEvent OnPrepareDropList;
  TSetDateTimeEvent OnSetDateTime;
  TPrepareCalendarEvent OnPrepareCalendar;
  TGetBoldDaysEvent OnGetBoldDays;
  TBtnClickEvent OnBtnClick;
  TGetCheckStateEvent OnGetCheckState;
  TGetEditStyleEvent OnGetEditStyle;

  const std::string& FieldName() const { return FFieldName; }
  TMFieldType DataType() const { return FDataType; }
  int32_t EditLimit() const { return FEditLimit; }
  void SetEditLimit(int32_t Value) { FEditLimit = Value < 0 ? 0 : Value; }
  int32_t DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(int32_t Value) { FDropDownRows = Value < 1 ? 1 : Value; }
  TStringList* DropList() const { return FDropList.get(); }
  void SetDropList(const TStringList* Value);

  // Names and binding.
  static bool IsTheSameName(const std::string& A, const std::string& B);
  bool HasName(const std::string& AName) const;
  static std::string ValidateName(const std::string& AName);
  void SetName(const std::string& AName);
  void SetType(TMFieldType AType);
  std::string GetDisplayName() const;
  std::string GetNamePath() const;
  void CheckDataSet(bool Previous) const;
  void Refresh();
  void Assign(const TMField* Source);

  TMCustomDataSet* GetDataSet() const;
  TMFields* GetFields() const { return FCollection; }
  int Index() const;

  // Values of the current row.
  bool GetIsNull() const;
  bool GetWasNull() const;
  std::string GetAsString() const;
  int32_t GetAsInteger() const;
  double GetAsFloat() const;
  long double GetAsExtended() const;
  TDateTime GetAsDateTime() const;
  std::string GetPreviousString() const;
  int32_t GetPreviousInteger() const;
  double GetPreviousFloat() const;
  long double GetPreviousExtended() const;
  TDateTime GetPreviousDateTime() const;
  void SetAsString(const std::string& Value);
  void SetAsInteger(int32_t Value);
  void SetAsFloat(double Value);
  void SetAsExtended(long double Value);
  void SetAsDateTime(TDateTime Value);
  void ChangeString(const std::string& Value);
  void ChangeInteger(int32_t Value);
  void ChangeFloat(double Value);
  void ChangeExtended(long double Value);
  void ChangeDateTime(TDateTime Value);
  void SetNull();
  int Compare(const TMField* Other, bool CaseInsensitive) const;

  // SQL literals of the current value ("null" for a null value).
  std::string ToStringSQL(int MaxLength) const;
  std::string ToIntegerSQL() const;
  std::string ToFloatSQL(int MinDecimals, int MaxDecimals) const;
  std::string ToExtendedSQL(int MinDecimals, int MaxDecimals) const;
  std::string ToDateTimeSQL(TdtFormat Format) const;

  // Hooks of the bound grids and editors.
  std::string GetEditText();
  std::string GetDisplayText();
  void SetEditText(const std::string& Value);
  void SetFromDropList(const std::string& Value, int Index);
  void SetFromDateTimeEditor(TDateTime Value);
  void GetDropList(TStringList* List, int& Rows);
  void RetrieveEditStyle(TMEditStyle& AStyle, bool& AAllowEdit);
  void GetCheckState(bool& AChecked, bool& AEnabled);
  void RiseBtnClickEvent(bool& Down);
  void PrepareCalendar(TMCalendarData& CalData);
  void GetBoldDays(int Year, int Month, TQelSetOfIntegers& BoldDays);

 private:
  friend class TMFields;
  TMFieldType StorageType() const;
  bool ReadIsNull(bool Previous) const;
  // The checked dataset when the current value is asked in its stored type,
  // else null (the value is converted).
  TMCustomDataSet* StoredReader(bool Previous, TMFieldType Asked) const;
  std::string ReadString(bool Previous) const;
  int32_t ReadInteger(bool Previous) const;
  double ReadFloat(bool Previous) const;
  long double ReadExtended(bool Previous) const;
  TDateTime ReadDateTime(bool Previous) const;
  void NotifyChange();
  [[noreturn]] void ConversionError(int Code) const;

  TMFields* FCollection = nullptr;
  std::string FFieldName;
  TMFieldType FDataType = mftString;
  int32_t FEditLimit = 0;
  int32_t FDropDownRows = 7;
  std::unique_ptr<TStringList> FDropList;
};

// The ordered fields of one dataset; owns its fields.
class TMFields {
 public:
  explicit TMFields(TMCustomDataSet* ADataSet = nullptr);
  ~TMFields();
  TMFields(const TMFields&) = delete;
  TMFields& operator=(const TMFields&) = delete;

  TMCustomDataSet* GetOwner() const { return FDataSet; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TMField* Add();
  TMField* GetFields(int Index) const;
  void SetFields(int Index, const TMField* Value);
  TMField* operator[](int Index) const { return GetFields(Index); }
  TMField* Find(const std::string& AName) const;
  TMField* ByName(const std::string& AName) const;
  TMField* ByDSIndex(int Index) const;
  TMField* FindOrAddDBField(const std::string& AName, TMFieldType AType, int AIndex);
  void SetDBIndex(const std::string& AName, int AIndex);
  void SetDSIndexes();
  void ResetDSIndexes();
  void RefreshAll();
  void Delete(int Index);
  void Clear();
  void Assign(const TMFields* Source);
  int IndexOf(const TMField* Field) const;
  std::string GetNamePath() const;

 private:
  friend class TMField;
  void Attach(TMField* Field);
  void Detach(TMField* Field);

  TMCustomDataSet* FDataSet;
  std::vector<TMField*> FItems;
};

inline TMCustomDataSet* TMField::GetDataSet() const { return FCollection ? FCollection->GetOwner() : nullptr; }

