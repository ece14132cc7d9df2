/*
 * Keeps each parameter's value as text and converts it to and from typed values, with
 * per-parameter events able to take over every conversion and every grid edit. A change to a
 * parameter goes through TCollectionItem::Changed to TMCfgParams::Update, which passes it to the
 * owning TMConfig; the group then either redraws one row in each bound grid or, for a null item,
 * has every grid recount its rows. Grids register with BindGrid and hear through ConfigDestroyed
 * when the group goes. Destroying a parameter hands its non-null Data to the group's OnDeleteData.
 */
#include "library/controls/Cfgparam.h"

#include "library/controls/Mctrlerr.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The characters allowed in a parameter name; ValidateName rejects any other character and
// SetTitle deletes them when it derives a name.
const char NameChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";

// Clears an event for the length of a call and puts it back afterwards, also
// when the call fails, so that a handler reading its own parameter gets the
// default conversion instead of itself.
template <class Event>
class EventSuspension
{
public:
  // The handler is moved into FSaved before the live event is cleared; FEvent is initialised first
  // because the members are declared in that order.
  explicit EventSuspension(Event &event) : FEvent(event), FSaved(std::move(event)) { FEvent = nullptr; }
  // Restores the saved handler, replacing any handler assigned during the call.
  ~EventSuspension() { FEvent = std::move(FSaved); }
  const Event &Saved() const { return FSaved; }

private:
  Event &FEvent;
  Event FSaved;
};

}  // namespace

// ---------------------------------------------------------------------------
// TMCfgParam

TMCfgParam::TMCfgParam(TCollection *collection)
    : TCollectionItem(collection), FDropList(std::make_unique<TStringList>())
{
  // Bound grids recount their rows.
  Changed(true);
}

// Data reaches OnDeleteData only while the parameter sits in a TMCfgParams whose owning group has
// a handler; a detached parameter leaves its Data alone.
TMCfgParam::~TMCfgParam()
{
  TMConfig *config = GetConfig();
  if (Data && config && config->OnDeleteData) config->OnDeleteData(config, Data);
}

// Blanks are cut before checking, and an empty result passes, so a parameter may stay unnamed.
// Example: " Port_1 " returns "Port_1", "1Port" throws for its leading digit and "Port-1" throws
// for the dash.
std::string TMCfgParam::ValidateName(const std::string &name)
{
  std::string trimmed = Trim(name);
  if (TxTools(trimmed).ContainsAnyOtherChar(NameChars)) throw EMCtrlsError(521, name);
  if (!trimmed.empty() && trimmed[0] >= '0' && trimmed[0] <= '9') throw EMCtrlsError(522, name);
  return trimmed;
}

// Names that are empty after trimming never match, so any number of unnamed parameters can share a
// collection and Find never returns one for an empty name.
bool TMCfgParam::IsTheSameName(const std::string &a, const std::string &b)
{
  std::string ta = Trim(a), tb = Trim(b);
  if (ta.empty() || tb.empty()) return false;
  return AnsiSameText(ta, tb);
}

void TMCfgParam::SetName(const std::string &name)
{
  // The stored name is already trimmed, so setting the same name with extra blanks is a no-op; a
  // change of case alone passes on.
  if (Trim(name) == FName) return;
  std::string validated = ValidateName(name);
  // The uniqueness scan is skipped for an empty name and skips this parameter itself, so re-casing
  // its own name is allowed.
  if (!validated.empty()) {
    if (TMCfgParams *params = GetCfgParams()) {
      for (int i = 0; i < params->Count(); ++i) {
        TMCfgParam *other = params->GetParams(i);
        if (other != this && IsTheSameName(other->FName, validated)) throw EMCtrlsError(523, name);
      }
    }
  }
  // The title follows the name while it is blank on an unnamed parameter or still equal to the old
  // name: with name and title both "Port", SetName("Speed") makes both "Speed"; with title "Serial
  // port" the title stays.
  if ((Trim(FTitle).empty() && FName.empty()) || IsTheSameName(FTitle, FName)) FTitle = validated;
  FName = validated;
  Changed(false);
}

void TMCfgParam::SetTitle(const std::string &title)
{
  if (title == FTitle) return;
  FTitle = title;
  // Only an unnamed parameter derives a name from its title. Example: if NoPl leaves "2nd limit"
  // as is, DelAnyOtherChar gives "2ndlimit" and the leading digit makes it "_2ndlimit". Inside
  // SetName the new title is neither blank nor equal to the empty name, so the title is kept.
  if (FName.empty()) {
    std::string derived = TxTools(TxTools(title).NoPl()).DelAnyOtherChar(NameChars);
    if (!derived.empty() && derived[0] >= '0' && derived[0] <= '9') derived = "_" + derived;
    try {
      SetName(derived);
    } catch (const EMCtrlsError &) {
      // A title whose name is taken leaves the parameter unnamed.
    }
  }
  Changed(false);
}

void TMCfgParam::SetValue(const std::string &value)
{
  // Skipping unchanged text keeps grids from redrawing when a typed setter stores what is already
  // there.
  if (value == FValue) return;
  FValue = value;
  Changed(false);
}

void TMCfgParam::SetVisible(bool visible)
{
  if (visible == FVisible) return;
  FVisible = visible;
  // Changed(true) reports the whole collection rather than this item, so each bound grid recounts
  // its rows instead of redrawing one.
  Changed(true);
}

void TMCfgParam::SetAlignment(TMAlignment alignment)
{
  if (alignment == FAlignment) return;
  FAlignment = alignment;
  Changed(false);
}

void TMCfgParam::SetEditLimit(int limit)
{
  // Negative limits are stored as 0.
  FEditLimit = limit < 0 ? 0 : limit;
  Changed(false);
}

void TMCfgParam::SetEditMask(const std::string &mask)
{
  FEditMask = mask;
  Changed(false);
}

void TMCfgParam::SetEditStyle(TMEditStyle style)
{
  FEditStyle = style;
  Changed(false);
}

void TMCfgParam::SetAllowEdit(bool allow)
{
  FAllowEdit = allow;
  Changed(false);
}

void TMCfgParam::SetDropList(const TStrings *list)
{
  // A null list keeps the current items but still notifies.
  if (list) FDropList->Assign(list);
  Changed(false);
}

void TMCfgParam::SetDropDownRows(int rows)
{
  // Zero or negative counts become 1.
  FDropDownRows = rows > 0 ? rows : 1;
  Changed(false);
}

// Unnamed parameters show the class name.
std::string TMCfgParam::GetDisplayName() const { return FName.empty() ? ClassName() : FName; }

// Example: in group "Cfg" a parameter named "Port" gives "Cfg.Params.Port" and an unnamed one at
// index 3 gives "Cfg.Params[3]"; outside a parameter collection the result is only "[3]".
std::string TMCfgParam::GetNamePath() const
{
  TMCfgParams *params = GetCfgParams();
  std::string collectionPath;
  if (params) {
    TMConfig *config = params->GetOwner();
    collectionPath = (config ? config->Name() : std::string()) + ".Params";
  }
  if (!FName.empty() && params) return collectionPath + "." + FName;
  return collectionPath + "[" + std::to_string(Index()) + "]";
}

// Null when the item is not in a TMCfgParams, which also skips the name uniqueness check,
// notifications to the group and Data cleanup.
TMCfgParams *TMCfgParam::GetCfgParams() const { return dynamic_cast<TMCfgParams *>(Collection()); }

TMConfig *TMCfgParam::GetConfig() const
{
  TMCfgParams *params = GetCfgParams();
  return params ? params->GetOwner() : nullptr;
}

// Counts the visible parameters before this one, which is its grid row. Example: visible, hidden,
// then this gives 1; a hidden or detached parameter gives -1.
int TMCfgParam::GetVisibleIndex() const
{
  TMCfgParams *params = GetCfgParams();
  if (!FVisible || !params) return -1;
  int row = 0;
  for (int i = 0; i < params->Count(); ++i) {
    TMCfgParam *p = params->GetParams(i);
    if (p == this) return row;
    if (p->FVisible) ++row;
  }
  return -1;
}

// Typed access ---------------------------------------------------------------

void TMCfgParam::Decode(TMFieldType type, std::string &s, int32_t &i, double &f, long double &e, TDateTime &dt)
{
  // A set OnDecode replaces the default conversion; while it runs OnDecode is empty, so a handler
  // calling GetAsString reaches DefaultDecode and the stored text rather than itself.
  EventSuspension<TMCfgDecodeEvent> suspended(OnDecode);
  if (suspended.Saved())
    suspended.Saved()(this, type, s, i, f, e, dt);
  else
    DefaultDecode(type, s, i, f, e, dt);
}

void TMCfgParam::Encode(TMFieldType type, const std::string &s, int32_t i, double f, long double e, TDateTime dt)
{
  // Writes work the same way: while OnEncode runs, a typed setter called inside it stores through
  // DefaultEncode.
  EventSuspension<TMCfgEncodeEvent> suspended(OnEncode);
  if (suspended.Saved())
    suspended.Saved()(this, type, s, i, f, e, dt);
  else
    DefaultEncode(type, s, i, f, e, dt);
}

TMCfgParam::TValues TMCfgParam::DecodeAs(TMFieldType type)
{
  // Only the member for the requested type is filled; the others keep the TValues zero defaults
  // and are dropped by the typed getters.
  TValues v;
  Decode(type, v.AString, v.AInteger, v.AFloat, v.AExtended, v.ADateTime);
  return v;
}

std::string TMCfgParam::GetAsString() { return DecodeAs(mftString).AString; }
int32_t TMCfgParam::GetAsInteger() { return DecodeAs(mftInteger).AInteger; }
double TMCfgParam::GetAsFloat() { return DecodeAs(mftFloat).AFloat; }
long double TMCfgParam::GetAsExtended() { return DecodeAs(mftExtended).AExtended; }
TDateTime TMCfgParam::GetAsDateTime() { return DecodeAs(mftDateTime).ADateTime; }

// Each typed setter passes zero or empty text for every slot but its own, so only the slot named
// by DataType carries the value.
void TMCfgParam::SetAsString(const std::string &value) { Encode(mftString, value, 0, 0, 0, 0); }
void TMCfgParam::SetAsInteger(int32_t value) { Encode(mftInteger, "", value, 0, 0, 0); }
void TMCfgParam::SetAsFloat(double value) { Encode(mftFloat, "", 0, value, 0, 0); }
void TMCfgParam::SetAsExtended(long double value) { Encode(mftExtended, "", 0, 0, value, 0); }
void TMCfgParam::SetAsDateTime(TDateTime value) { Encode(mftDateTime, "", 0, 0, 0, value); }

void TMCfgParam::DefaultEncode(TMFieldType DataType, const std::string &AString, int32_t AInteger, double AFloat,
                               long double AExtended, TDateTime ADateTime)
{
  std::string text;
  try {
    switch (DataType) {
      case mftString: text = AString; break;
      case mftInteger: text = IntToStr(AInteger); break;
      case mftFloat: text = TfTools(AFloat).ToString(0, 12); break;
      case mftExtended: text = TxfTools(AExtended).ToString(0, 12); break;
      // Date-times are written in the same compressed format that DecodeDateTime reads back.
      case mftDateTime: text = TdtTools(ADateTime).ToString(fmtDateTimeCompressed); break;
    }
  } catch (const Exception &) {
    // A value that cannot be printed is stored as an empty text.
    text.clear();
  }
  // SetValue notifies only when the text differs from the stored one.
  SetValue(text);
}

namespace {

// Stored numbers are read with either decimal separator; text that is not a
// number reads as 0.
double DecodeFloat(const std::string &value)
{
  try {
    return TfTools().FromString(value, 12, true).Value();
  } catch (const Exception &) {
    return 0;
  }
}

TDateTime DecodeDateTime(const std::string &value)
{
  try {
    // Unparseable date text reads as 0, the same as an unset TDateTime.
    return TdtTools(0).FromString(value, fmtDateTimeCompressed).Value();
  } catch (const Exception &) {
    return 0;
  }
}

}  // namespace

void TMCfgParam::DefaultDecode(TMFieldType DataType, std::string &AString, int32_t &AInteger, double &AFloat,
                               long double &AExtended, TDateTime &ADateTime) const
{
  switch (DataType) {
    case mftString: AString = FValue; break;
    // Integer text that does not parse reads as 0; extended values go through the same double
    // conversion as floats.
    case mftInteger: AInteger = StrToIntDef(FValue, 0); break;
    case mftFloat: AFloat = DecodeFloat(FValue); break;
    case mftExtended: AExtended = DecodeFloat(FValue); break;
    case mftDateTime: ADateTime = DecodeDateTime(FValue); break;
  }
}

// Editing hooks --------------------------------------------------------------

std::string TMCfgParam::GetEditText()
{
  // Without OnGetText both edit and display text are the string getter's result, so any OnDecode
  // still applies; with it, the handler fills the text and DisplayText tells which of the two is
  // wanted.
  if (!OnGetText) return GetAsString();
  std::string text;
  OnGetText(this, text, false);
  return text;
}

std::string TMCfgParam::GetDisplayText()
{
  if (!OnGetText) return GetAsString();
  std::string text;
  OnGetText(this, text, true);
  return text;
}

void TMCfgParam::SetEditText(const std::string &text)
{
  // A DropPos of -1 tells OnSetText that the text was typed, not picked from the drop list.
  if (OnSetText)
    OnSetText(this, text, -1);
  else
    SetAsString(text);
}

void TMCfgParam::GetDropList(TStrings *list, int &dropDownRows)
{
  // OnPrepareDropList runs first so it can refill the parameter's own list before that list is
  // appended to the caller's; AddStrings keeps whatever the caller's list already holds.
  if (OnPrepareDropList) OnPrepareDropList(this);
  if (list) list->AddStrings(FDropList.get());
  dropDownRows = FDropDownRows;
}

void TMCfgParam::SetFromDropList(const std::string &text, int dropPos)
{
  // dropPos is the index of the picked entry, handed to OnSetText; without a handler only the text
  // is stored.
  if (OnSetText)
    OnSetText(this, text, dropPos);
  else
    SetAsString(text);
}

void TMCfgParam::SetFromDateTimeEditor(TDateTime value)
{
  // Without OnSetDateTime the value goes through SetAsDateTime and therefore through any OnEncode.
  if (OnSetDateTime)
    OnSetDateTime(this, value);
  else
    SetAsDateTime(value);
}

void TMCfgParam::PrepareCalendar(TMCalendarData &calData)
{
  if (OnPrepareCalendar) OnPrepareCalendar(this, calData);
}

void TMCfgParam::GetBoldDays(int year, int month, TQelSetOfIntegers *boldDays)
{
  if (OnGetBoldDays) OnGetBoldDays(this, year, month, boldDays);
}

void TMCfgParam::RiseBtnClickEvent(bool &down)
{
  // For check styles the new state is stored as 1 or 0 before OnBtnClick runs, so the handler
  // already reads the changed value.
  if (FEditStyle == mesRightCheck || FEditStyle == mesLeftCheck) SetAsInteger(down ? 1 : 0);
  if (OnBtnClick) OnBtnClick(this, down);
}

void TMCfgParam::GetCheckState(bool &checked, bool &enabled)
{
  // Any non-zero integer reads as checked; OnGetCheckState can override both results.
  checked = GetAsInteger() != 0;
  enabled = true;
  if (OnGetCheckState) OnGetCheckState(this, checked, enabled);
}

void TMCfgParam::Assign(const TPersistent *source)
{
  auto *src = dynamic_cast<const TMCfgParam *>(source);
  if (!src) {
    TPersistent::Assign(source);
    return;
  }
  TCollection *collection = Collection();
  // The guard spans the whole copy, and the fields below are written directly without Changed
  // calls.
  TUpdateGuard Aktualizacja(collection);
  try {
    SetName(src->FName);
  } catch (const Exception &) {
    // A name that is invalid or taken in this collection leaves the copy unnamed instead of
    // failing the Assign.
    FName.clear();
  }
  // Events and Data are not copied.
  FValue = src->FValue;
  FTitle = src->FTitle;
  FAlignment = src->FAlignment;
  FVisible = src->FVisible;
  Tag = src->Tag;
  FEditLimit = src->FEditLimit;
  FEditMask = src->FEditMask;
  FEditStyle = src->FEditStyle;
  FAllowEdit = src->FAllowEdit;
  FDropList->Assign(src->FDropList.get());
  FDropDownRows = src->FDropDownRows;
}

// ---------------------------------------------------------------------------
// TMCfgParams

TMCfgParams::TMCfgParams(TMConfig *owner)
    : TCollection([](TCollection *c) { return new TMCfgParam(c); }), FOwner(owner)
{
}

TMCfgParams::~TMCfgParams()
{
  // Items are freed while this is still a parameter collection, so that each
  // can reach its group's OnDeleteData.
  Clear();
}

TMCfgParam *TMCfgParams::GetParams(int index) const
{
  // Out-of-range indexes throw with the index as text.
  if (index < 0 || index >= Count()) throw EMCtrlsError(525, IntToStr(index));
  return static_cast<TMCfgParam *>(Items(index));
}

void TMCfgParams::SetParams(int index, const TMCfgParam *param)
{
  if (index < 0 || index >= Count()) throw EMCtrlsError(525, IntToStr(index));
  // Copies into the existing item; the item object itself is kept.
  static_cast<TMCfgParam *>(Items(index))->Assign(param);
}

TMCfgParam *TMCfgParams::Add()
{
  // The cast rejects an item of any class other than TMCfgParam.
  auto *param = dynamic_cast<TMCfgParam *>(TCollection::Add());
  if (!param) throw EMCtrlsError(524, "");
  return param;
}

TMCfgParam *TMCfgParams::Find(const std::string &name) const
{
  // The first parameter whose trimmed name matches without regard to case wins; an empty name
  // finds nothing.
  for (int i = 0; i < Count(); ++i) {
    auto *p = static_cast<TMCfgParam *>(Items(i));
    if (TMCfgParam::IsTheSameName(p->Name(), name)) return p;
  }
  return nullptr;
}

TMCfgParam *TMCfgParams::ByName(const std::string &name) const
{
  TMCfgParam *p = Find(name);
  if (!p) throw EMCtrlsError(526, name);
  return p;
}

int TMCfgParams::GetVisibleCount() const
{
  int n = 0;
  for (int i = 0; i < Count(); ++i)
    if (static_cast<TMCfgParam *>(Items(i))->Visible()) ++n;
  return n;
}

void TMCfgParams::Assign(const TPersistent *source)
{
  auto *src = dynamic_cast<const TMCfgParams *>(source);
  if (!src) {
    TPersistent::Assign(source);
    return;
  }
  CopyItems(this, src);
}

void TMCfgParams::Update(TCollectionItem *item)
{
  // Without an owning group nothing is reported. A null item means the whole collection changed;
  // items of another class are ignored.
  if (!FOwner) return;
  if (!item)
    FOwner->ParamChanged(nullptr);
  else if (auto *param = dynamic_cast<TMCfgParam *>(item))
    FOwner->ParamChanged(param);
}

// ---------------------------------------------------------------------------
// TMConfig

TMConfig::TMConfig(TComponent *owner) : TComponent(owner), FParams(std::make_unique<TMCfgParams>(this)) {}

TMConfig::~TMConfig()
{
  std::vector<TMCfgGridLink *> grids;
  // The list is taken out before the calls, so a grid that unbinds itself inside ConfigDestroyed
  // finds it empty and cannot disturb the loop.
  grids.swap(FGrids);
  for (TMCfgGridLink *grid : grids) grid->ConfigDestroyed();
  // Parameters are freed inside the destructor body, so their OnDeleteData calls still reach a
  // whole group.
  FParams.reset();
}

void TMConfig::SetParams(const TMCfgParams *params)
{
  if (params) FParams->Assign(params);
}

void TMConfig::SetReadOnly(bool readOnly)
{
  FReadOnly = readOnly;
  // Every bound grid re-enters its mode even when the flag did not change.
  for (TMCfgGridLink *grid : FGrids) grid->ReapplyMode();
}

void TMConfig::BindGrid(TMCfgGridLink *grid)
{
  // Binding the same grid twice is ignored.
  for (TMCfgGridLink *g : FGrids)
    if (g == grid) return;
  FGrids.push_back(grid);
}

void TMConfig::UnbindGrid(TMCfgGridLink *grid)
{
  // Removes the first match; a grid that is not bound is ignored.
  for (auto it = FGrids.begin(); it != FGrids.end(); ++it)
    if (*it == grid) {
      FGrids.erase(it);
      return;
    }
}

void TMConfig::ParamChanged(TMCfgParam *param)
{
  // A hidden parameter has no row, so its changes reach no grid; hiding itself goes through the
  // null branch because SetVisible reports the whole collection.
  if (param && !param->Visible()) return;
  for (TMCfgGridLink *grid : FGrids) {
    if (param)
      grid->InvalidateCfgRow(param->GetVisibleIndex());
    else
      grid->AdjustToConfig();
  }
}
