/*
 * TMConfig owns a TMCfgParams collection whose items are TMCfgParam, and each parameter offers
 * typed getters and setters over its text that events may take over. Grids implementing
 * TMCfgGridLink bind to a group without being owned and hear of changes one way: a parameter
 * change reaches its collection, then the group, which tells each bound grid to redraw a row,
 * recount rows, re-enter its mode or forget the group. A grid in turn asks a parameter for its
 * texts, drop list, calendar setup and check state through the editing hooks.
 */
#pragma once
// A named group of configuration parameters (TMConfig). Each parameter keeps
// its value as one text with typed access; that text is how every setting of
// the system is stored in the configuration table.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/data/Mctltypes.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateTime.h"

class TMConfig;
class TMCfgParams;
class TMCfgParam;
class TQelSetOfIntegers;

// What a grid showing a group (TMCfgGrid) does when the group changes.
class TMCfgGridLink
{
public:
  virtual ~TMCfgGridLink() = default;
  // Redraws the row of one visible parameter.
  virtual void InvalidateCfgRow(int visibleRow) = 0;
  // Recounts the rows and redraws (AdjustToConfig).
  virtual void AdjustToConfig() = 0;
  // Leaves and re-enters the grid's mode: closes the cell editor and re-reads
  // the edit styles.
  virtual void ReapplyMode() = 0;
  // The group is going away: the grid drops its reference.
  virtual void ConfigDestroyed() = 0;
};

using TMCfgGetTextEvent = std::function<void(TObject *Sender, std::string &Text, bool DisplayText)>;
using TMCfgSetTextEvent = std::function<void(TObject *Sender, const std::string &Text, int DropPos)>;
using TMCfgSetDateTimeEvent = std::function<void(TObject *Sender, TDateTime DT)>;
using TMCfgPrepareCalendarEvent = std::function<void(TObject *Sender, TMCalendarData &CalData)>;
using TMCfgGetBoldDaysEvent =
    std::function<void(TObject *Sender, int Year, int Month, TQelSetOfIntegers *BoldDays)>;
using TMCfgBtnClickEvent = std::function<void(TObject *Sender, bool &Down)>;
using TMCfgGetCheckStateEvent = std::function<void(TObject *Sender, bool &AChecked, bool &AEnabled)>;
using TMCfgEncodeEvent = std::function<void(TObject *Sender, TMFieldType DataType, const std::string &AString,
                                            int32_t AInteger, double AFloat, long double AExtended,
                                            TDateTime ADateTime)>;
using TMCfgDecodeEvent =
    std::function<void(TObject *Sender, TMFieldType DataType, std::string &AString, int32_t &AInteger,
                       double &AFloat, long double &AExtended, TDateTime &ADateTime)>;
using TMCfgDeleteDataEvent = std::function<void(TObject *Sender, void *Data)>;

// One row of a group: a unique name, a title shown in the grid, the value text and how the grid
// edits that value.
class TMCfgParam : public TCollectionItem
{
  HLV_CLASS(TMCfgParam, TCollectionItem)
public:
  explicit TMCfgParam(TCollection *collection);
  ~TMCfgParam() override;

  // Names: letters A-Z, a-z, digits and "_", not a digit first; unique in the
  // collection under a trimmed comparison that ignores case.
  static std::string ValidateName(const std::string &name);
  // False when either name is empty after trimming.
  static bool IsTheSameName(const std::string &a, const std::string &b);
  bool HasName(const std::string &name) const { return IsTheSameName(Name(), name); }

  const std::string &Name() const { return FName; }
  void SetName(const std::string &name);
  const std::string &Title() const { return FTitle; }
  void SetTitle(const std::string &title);
  const std::string &Value() const { return FValue; }
  // Notifies only when the text differs.
  void SetValue(const std::string &value);
  bool Visible() const { return FVisible; }
  // Makes bound grids recount their rows.
  void SetVisible(bool visible);
  TMAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TMAlignment alignment);
  int EditLimit() const { return FEditLimit; }
  // Negative limits become 0.
  void SetEditLimit(int limit);
  const std::string &EditMask() const { return FEditMask; }
  void SetEditMask(const std::string &mask);
  TMEditStyle EditStyle() const { return FEditStyle; }
  void SetEditStyle(TMEditStyle style);
  bool AllowEdit() const { return FAllowEdit; }
  void SetAllowEdit(bool allow);
  // The list is owned by the parameter; changing it through this pointer raises no notification.
  TStringList *DropList() const { return FDropList.get(); }
  // Copies the items of list; null keeps the current ones.
  void SetDropList(const TStrings *list);
  int DropDownRows() const { return FDropDownRows; }
  // Values below 1 become 1.
  void SetDropDownRows(int rows);

  void *Data = nullptr;  // the owner's; handed to OnDeleteData, never freed here
  // Free for the owner's use; copied by Assign.
  int Tag = 0;

  // The class name for an unnamed parameter.
  std::string GetDisplayName() const;
  // The owner's name, ".Params", then the name or the bracketed index.
  std::string GetNamePath() const;
  // Null when the collection is not a TMCfgParams.
  TMCfgParams *GetCfgParams() const;
  TMConfig *GetConfig() const;
  // The grid row among visible parameters, or -1 when hidden or detached.
  int GetVisibleIndex() const;

  // Not const, because a read may run OnDecode.
  std::string GetAsString();
  void SetAsString(const std::string &value);
  int32_t GetAsInteger();
  void SetAsInteger(int32_t value);
  double GetAsFloat();
  void SetAsFloat(double value);
  long double GetAsExtended();
  void SetAsExtended(long double value);
  TDateTime GetAsDateTime();
  void SetAsDateTime(TDateTime value);

  // Public so OnEncode and OnDecode handlers can fall back to the stored-text conversion.
  void DefaultEncode(TMFieldType DataType, const std::string &AString, int32_t AInteger, double AFloat,
                     long double AExtended, TDateTime ADateTime);
  void DefaultDecode(TMFieldType DataType, std::string &AString, int32_t &AInteger, double &AFloat,
                     long double &AExtended, TDateTime &ADateTime) const;

  // What the configuration grid calls.
  std::string GetEditText();
  // The text the grid draws; GetEditText gives the text put into the cell editor.
  std::string GetDisplayText();
  void SetEditText(const std::string &text);
  void GetDropList(TStrings *list, int &dropDownRows);
  // A picked drop-list entry with its index.
  void SetFromDropList(const std::string &text, int dropPos);
  void SetFromDateTimeEditor(TDateTime value);
  void PrepareCalendar(TMCalendarData &calData);
  void GetBoldDays(int year, int month, TQelSetOfIntegers *boldDays);
  // Stores 1 or 0 first for check styles, then runs OnBtnClick.
  void RiseBtnClickEvent(bool &down);
  void GetCheckState(bool &checked, bool &enabled);

  // Copies settings and value, not events or Data; a clashing name leaves the copy unnamed.
  void Assign(const TPersistent *source) override;

  TMCfgGetTextEvent OnGetText;
  TMCfgSetTextEvent OnSetText;
  TNotifyEvent OnPrepareDropList;
  TMCfgSetDateTimeEvent OnSetDateTime;
  TMCfgPrepareCalendarEvent OnPrepareCalendar;
  TMCfgGetBoldDaysEvent OnGetBoldDays;
  TMCfgBtnClickEvent OnBtnClick;
  TMCfgGetCheckStateEvent OnGetCheckState;
  TMCfgEncodeEvent OnEncode;
  // OnEncode and OnDecode replace the text conversion; each is empty while it runs.
  TMCfgDecodeEvent OnDecode;

private:
  // The out-values of one typed read, prepared empty, 0 and the zero date-time.
  struct TValues {
    std::string AString;
    int32_t AInteger = 0;
    double AFloat = 0;
    long double AExtended = 0;
    TDateTime ADateTime = 0;
  };
  // Runs Decode for one type into fresh TValues.
  TValues DecodeAs(TMFieldType type);
  void Encode(TMFieldType type, const std::string &s, int32_t i, double f, long double e, TDateTime dt);
  void Decode(TMFieldType type, std::string &s, int32_t &i, double &f, long double &e, TDateTime &dt);

  std::string FName;
  std::string FValue;
  std::string FTitle;
  bool FVisible = true;
  TMAlignment FAlignment = maLeftTop;
  int FEditLimit = 0;
  std::string FEditMask;
  TMEditStyle FEditStyle = mesEdit;
  bool FAllowEdit = true;
  // Created in the constructor and owned here.
  std::unique_ptr<TStringList> FDropList;
  // Rows the drop list shows at once.
  int FDropDownRows = 7;
};

// Items are TMCfgParam created by the collection's factory; index access throws when out of range.
class TMCfgParams : public TCollection
{
  HLV_CLASS(TMCfgParams, TCollection)
public:
  explicit TMCfgParams(TMConfig *owner);
  ~TMCfgParams() override;

  TMConfig *GetOwner() const { return FOwner; }
  int Count() const { return TCollection::Count(); }
  TMCfgParam *GetParams(int index) const;
  // Copies param into the item already at index.
  void SetParams(int index, const TMCfgParam *param);
  TMCfgParam *operator[](int index) const { return GetParams(index); }
  TMCfgParam *Add();
  TMCfgParam *Find(const std::string &name) const;
  // Like Find, but throws when no parameter matches.
  TMCfgParam *ByName(const std::string &name) const;
  int GetVisibleCount() const;
  // Replaces the parameters by copies of another collection's.
  void Assign(const TPersistent *source) override;

protected:
  // Routes item and whole-collection changes to the owning group.
  void Update(TCollectionItem *item) override;

private:
  // The group that owns this collection; may be null.
  TMConfig *FOwner;
};

// Owns its parameters and a list of bound grids, and passes parameter changes and read-only
// switches on to those grids.
class TMConfig : public TComponent
{
  HLV_CLASS(TMConfig, TComponent)
public:
  explicit TMConfig(TComponent *owner = nullptr);
  ~TMConfig() override;

  TMCfgParams *Params() const { return FParams.get(); }
  void SetParams(const TMCfgParams *params);
  // ParamByName throws when nothing matches; FindParam returns null instead.
  TMCfgParam *ParamByName(const std::string &name) const { return FParams->ByName(name); }
  TMCfgParam *FindParam(const std::string &name) const { return FParams->Find(name); }

  bool ReadOnly() const { return FReadOnly; }
  // Reapplies the mode of each bound grid.
  void SetReadOnly(bool readOnly);

  // Grids bind and unbind themselves; they are not owned.
  void BindGrid(TMCfgGridLink *grid);
  void UnbindGrid(TMCfgGridLink *grid);
  int GetGridCount() const { return static_cast<int>(FGrids.size()); }
  // The index is checked by vector::at, which throws std::out_of_range.
  TMCfgGridLink *GetGrids(int index) const { return FGrids.at(static_cast<size_t>(index)); }

  // Null means the parameter set changed as a whole.
  void ParamChanged(TMCfgParam *param);

  // Receives each parameter's non-null Data when that parameter is destroyed.
  TMCfgDeleteDataEvent OnDeleteData;

private:
  bool FReadOnly = false;
  std::vector<TMCfgGridLink *> FGrids;
  std::unique_ptr<TMCfgParams> FParams;
};
