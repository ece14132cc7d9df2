#include "library/data/Kmquery.h"

#include <algorithm>

#include "library/data/Mdterror.h"
#include "platform/rtl/ScopeExit.h"

namespace {
constexpr int32_t RowUnchanged = -1;
constexpr int32_t RowInserted = -2;
constexpr int32_t RowModified = -3;
constexpr int32_t RowDeleted = -4;

std::string JoinLines(const TStringList& Lines) {
  std::string Text;
  for (int I = 0; I < Lines.Count(); ++I) {
    if (I > 0) Text += "\r\n";
    Text += Lines[I];
  }
  return Text;
}
}  // namespace

TKMQuery::TKMQuery(TComponent* AOwner)
    : TMCustomDataSet(AOwner), FSQL(std::make_unique<TStringList>()), FParams(std::make_unique<TMParams>(this)) {
  FSQL->OnChange = [this](TObject*) { FSQLChanged = true; };
  FCache.OnDeleteData = [this](TMDataCache*, void* Data) {
    if (OnDeleteData) OnDeleteData(this, Data);
  };
}

TKMQuery::~TKMQuery() {
  FSQL->OnChange = nullptr;
  FreeResultSet();
  DestroyingDataSet();
  FreeResultSet();
  if (FLink) FLink->RemoveQuery(this);
  FLink = nullptr;
  try {
    FCache.Reset();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

// SQL and parameters ---------------------------------------------------------

TStringList* TKMQuery::GetSQL() { return FSQL.get(); }

void TKMQuery::SetSQL(const TStringList* Lines) {
  if (Lines) FSQL->Assign(Lines);
}

std::string TKMQuery::SQLText() { return JoinLines(*FSQL); }

// The parameters follow the SQL text: after the lines changed, the collection
// is brought in line with the whole new text at its next use, so a text built
// line by line does not lose the values of parameters named further down.
void TKMQuery::SyncParams() {
  if (!FSQLChanged) return;
  FSQLChanged = false;
  FParams->AdjustToQueryText(SQLText(), nullptr, false);
}

TMParams* TKMQuery::Params() {
  SyncParams();
  return FParams.get();
}

void TKMQuery::SetParams(const TMParams* Value) {
  SyncParams();
  FParams->Assign(Value);
}

int TKMQuery::GetParamCount() { return Params()->Count(); }

TMParam* TKMQuery::ParamByName(const std::string& AName) { return Params()->ByName(AName); }

TMParam* TKMQuery::FindParam(const std::string& AName) { return Params()->Find(AName); }

// Settings -------------------------------------------------------------------

void TKMQuery::SetLink(TMCustomDBLink* Value) {
  if (Value == FLink) return;
  CheckNotActive();
  if (FLink) FLink->RemoveQuery(this);
  FLink = Value;
  if (FLink) FLink->AddQuery(this);
}

void TKMQuery::SetCachedUpdates(bool Value) {
  CheckNotActive();
  FCachedUpdates = Value;
}

void TKMQuery::SetForwardOnly(bool Value) {
  if (Value == FForwardOnly) return;
  CheckNotActive();
  FForwardOnly = Value;
}

void TKMQuery::SetOpenEmpty(bool Value) {
  if (Value == FOpenEmpty) return;
  CheckNotActive();
  FOpenEmpty = Value;
}

void TKMQuery::SetMaxRows(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FMaxRows) return;
  CheckNotActive();
  FMaxRows = Value;
}

void TKMQuery::SetDelayLoad(bool Value) {
  if (Value == FDelayLoad) return;
  if (Value || !Active() || !FCachedUpdates || !FResultSet) {
    FDelayLoad = Value;
    return;
  }
  CheckNotUpdating();
  int Saved = FCache.GetPosition();
  {
    auto Sprzatanie = ScopeExit([&] { FCache.SetPosition(Saved); });
    for (int I = 0; I < FCache.GetCount(); ++I) {
      FCache.SetPosition(I);
      ImportAllFieldValues();
    }
  }
  FResultSet->SetPositionCommonCode(FFetchedCount);
  if (FResultSet->GetPosition() != FFetchedCount) FreeResultSet();
  FDelayLoad = false;
}

void TKMQuery::ExecSQL() {
  if (!FLink || !FLink->IsReallyConnected()) throw EMDataError(396, std::string());
  FLink->ExecSQL(SQLText(), Params());
}

TStringList* TKMQuery::GetDriverInfo() {
  if (!FDriverInfo) FDriverInfo = std::make_unique<TStringList>();
  return FDriverInfo.get();
}

void TKMQuery::ClearDriverInfo() {
  if (FDriverInfo) FDriverInfo->Clear();
}

void TKMQuery::CheckNotUpdating() const {
  if (FUpdating) throw EMDataError(345, std::string());
}

bool TKMQuery::RowStateIs(int32_t State) const {
  return FCachedUpdates && FCache.GetCurrentRow() && FCache.GetRowState() == State;
}

void TKMQuery::FreeResultSet() {
  TMCustomResultSet* R = FResultSet;
  FResultSet = nullptr;
  SetRowsStay(false);
  delete R;
}

void TKMQuery::LoseResultSet() {
  if (!FResultSet) return;
  const bool Wszystkie = FCachedUpdates && (FForwardOnly || !FDelayLoad) && FResultSet->GetCountKnown() &&
                         FFetchedCount >= FResultSet->GetCount();
  if (Wszystkie)
    FreeResultSet();
  else
    Close();
}

// Opening and closing --------------------------------------------------------

void TKMQuery::DoActivate() {
  FSavedUpdatePosition = -1;
  FFetchedCount = FDeletedBefore = FModifiedCount = FInsertedCount = FDeletedCount = 0;
  FreeResultSet();
  FCache.Reset();
  auto Sprzatanie = ScopeFail([&] { FreeResultSet(); });
  if (!FOpenEmpty) {
    if (!FLink || !FLink->IsReallyConnected()) throw EMDataError(396, std::string());
    FResultSet = FLink->CreateResultSet(this);
    FResultSet->Open(SQLText(), Params());
    int N = FResultSet->GetFieldCount();
    for (int I = 0; I < N; ++I) Fields()->FindOrAddDBField(FResultSet->GetFieldName(I), FResultSet->GetFieldType(I), I);
  }
  if (FCachedUpdates) {
    Fields()->SetDSIndexes();
    FCache.Prepare(Fields());
    CopyOneRecord();
  }
}

void TKMQuery::DoDeactivate() {
  FFetchedCount = FDeletedBefore = FModifiedCount = FInsertedCount = FDeletedCount = 0;
  FSavedUpdatePosition = -1;
  try {
    FCache.Reset();
  } catch (...) {
    // Closing must leave the query closed whatever the row cache makes of it.
  }
  FreeResultSet();
}

// Fetching -------------------------------------------------------------------

bool TKMQuery::CopyOneRecord() {
  if (!FResultSet) return false;
  FResultSet->SetPositionCommonCode(FFetchedCount);
  if (FResultSet->GetPosition() == FFetchedCount) {
    FCache.AppendRow(FFetchedCount);
    ++FFetchedCount;
    if (FForwardOnly || !FDelayLoad) ImportAllFieldValues();
    return true;
  }
  if (FForwardOnly || !FDelayLoad) FreeResultSet();
  return false;
}

namespace {

void FillCell(TMDataCache& Cache, TMCustomResultSet* RS, int DSIndex, int DBIndex) {
  if (DBIndex < 0 || !RS || RS->IsFieldNull(DBIndex)) {
    Cache.SetNull(DSIndex, false);
    return;
  }
  switch (Cache.GetColumnDBType(DSIndex)) {
    case mftInteger: Cache.SetInteger(DSIndex, false, RS->GetIntegerFieldValue(DBIndex)); break;
    case mftFloat: Cache.SetFloat(DSIndex, false, RS->GetFloatFieldValue(DBIndex)); break;
    case mftExtended: Cache.SetExtended(DSIndex, false, RS->GetExtendedFieldValue(DBIndex)); break;
    case mftDateTime: Cache.SetDateTime(DSIndex, false, RS->GetDateTimeFieldValue(DBIndex)); break;
    default: Cache.SetString(DSIndex, false, RS->GetStringFieldValue(DBIndex)); break;
  }
}

}  // namespace

void TKMQuery::ImportOneFieldValue(int ADSIndex, int ADBIndex) {
  if (!FCache.GetCurrentRow() && !FCache.GetExternalRow()) return;
  int32_t State = FCache.GetRowState();
  if (State >= 0 && FResultSet && FResultSet->GetPosition() != State) FResultSet->SetPositionCommonCode(State);
  if (ADSIndex < 0 || ADSIndex >= FCache.GetColumnCount() || FCache.IsLoaded(ADSIndex)) return;
  FillCell(FCache, FResultSet, ADSIndex, ADBIndex);
}

void TKMQuery::ImportAllFieldValues() {
  if (!FCache.GetCurrentRow() && !FCache.GetExternalRow()) return;
  int32_t State = FCache.GetRowState();
  if (State < 0) return;
  if (FResultSet && FResultSet->GetPosition() != State) FResultSet->SetPositionCommonCode(State);
  for (int I = 0; I < Fields()->Count(); ++I) {
    TMField* F = Fields()->GetFields(I);
    if (F->DSIndex >= 0 && F->DSIndex < FCache.GetColumnCount() && !FCache.IsLoaded(F->DSIndex))
      FillCell(FCache, FResultSet, F->DSIndex, F->DBIndex);
  }
  FCache.SetRowState(RowUnchanged);
}

bool TKMQuery::ResultSetHasMoreRows() {
  return !GetCountKnown() || (FResultSet && FResultSet->GetCount() > FFetchedCount);
}

void TKMQuery::FetchAllRemaining() {
  int Saved = FCache.GetPosition();
  auto Sprzatanie = ScopeExit([&] { FCache.SetPosition(Saved); });
  while (CopyOneRecord()) {
  }
}

// Counting and positioning ---------------------------------------------------

bool TKMQuery::GetCountKnown() { return FResultSet ? FResultSet->GetCountKnown() : true; }

int TKMQuery::DoGetCount() {
  if (!FCachedUpdates) return FResultSet ? FResultSet->GetCount() : 0;
  if (GetCountKnown())
    return (FResultSet ? FResultSet->GetCount() - FFetchedCount : 0) + FCache.GetCount() - FDeletedCount;
  FetchAllRemaining();
  return FCache.GetCount() - FDeletedCount;
}

bool TKMQuery::GetIsEmpty() {
  if (!FCachedUpdates) {
    if (RowsStay()) return false;
    // Read-only: once the result has shown a row, none can go before it is
    // freed.
    const bool Rows = FResultSet && !FResultSet->GetIsEmpty();
    SetRowsStay(Rows);
    return !Rows;
  }
  if (FCache.GetCount() > FDeletedCount) return false;
  if (!FResultSet) return true;
  if (GetCountKnown()) return FFetchedCount >= FResultSet->GetCount();
  FResultSet->SetPositionCommonCode(FFetchedCount);
  return FResultSet->GetPosition() != FFetchedCount;
}

int TKMQuery::GetRealPosition() {
  if (!FCachedUpdates) return FResultSet ? FResultSet->GetPosition() : -1;
  if (FCache.IsEmpty() || !FCache.GetCurrentRow() || IsRowInState(RowDeleted)) return -1;
  return FCache.GetPosition() - FDeletedBefore;
}

bool TKMQuery::IsRowInState(int32_t State) const {
  TMCacheRow* R = FCache.GetCurrentRow();
  return R && R->State == State;
}

bool TKMQuery::FindNotDeletedForward(int From, int& Found) const {
  for (int K = std::max(From, 0); K < FCache.GetCount(); ++K)
    if (FCache.RowStateAt(K) != RowDeleted) {
      Found = K;
      return true;
    }
  return false;
}

bool TKMQuery::FindNotDeletedBackward(int From, int& Found) const {
  for (int K = std::min(From, FCache.GetCount() - 1); K >= 0; --K)
    if (FCache.RowStateAt(K) != RowDeleted) {
      Found = K;
      return true;
    }
  return false;
}

int TKMQuery::CountDeletedBefore(int CachePos) const {
  int N = 0;
  for (int K = 0; K < CachePos && K < FCache.GetCount(); ++K)
    if (FCache.RowStateAt(K) == RowDeleted) ++N;
  return N;
}

void TKMQuery::DoSetPosition(int APosition) {
  CheckNotUpdating();
  if (!FCachedUpdates) {
    if (FResultSet) FResultSet->SetPositionCommonCode(APosition);
    return;
  }
  if (FCache.IsEmpty() || IsRowInState(RowDeleted)) return;
  if (FDeletedCount == 0) {
    FCache.SetPosition(APosition);
    FDeletedBefore = 0;
    if (FCache.GetPosition() == APosition) return;
  }
  for (;;) {
    int CachePos = FCache.GetPosition();
    int Current = CachePos - FDeletedBefore;
    bool Moved = false;
    if (APosition > Current) {
      int Next;
      if (FindNotDeletedForward(CachePos + 1, Next)) {
        FDeletedBefore += (Next - CachePos - 1);
        FCache.SetPosition(Next);
        Moved = true;
      } else if (ResultSetHasMoreRows()) {
        auto Sprzatanie = ScopeFail([&] { FCache.SetPosition(CachePos); });
        if (CopyOneRecord()) {
          FDeletedBefore = FDeletedCount;
          Moved = true;
        }
      }
    } else if (APosition < Current) {
      int Prev;
      if (FindNotDeletedBackward(CachePos - 1, Prev)) {
        FDeletedBefore -= (CachePos - Prev - 1);
        FCache.SetPosition(Prev);
        Moved = true;
      }
    }
    if (!Moved) break;
  }
}

// Reading --------------------------------------------------------------------

bool TKMQuery::IsCurrentFieldNull(int ADSIndex, int ADBIndex) {
  if (!FCachedUpdates) return !FResultSet || ADBIndex < 0 || FResultSet->IsFieldNull(ADBIndex);
  if (ADSIndex < 0 || ADSIndex >= FCache.GetColumnCount()) return true;
  ImportOneFieldValue(ADSIndex, ADBIndex);
  return FCache.IsNull(ADSIndex, false);
}

std::string TKMQuery::GetCurrentStringFieldValue(int ADSIndex, int ADBIndex) {
  if (!FCachedUpdates)
    return FResultSet && ADBIndex >= 0 ? FResultSet->GetStringFieldValue(ADBIndex) : std::string();
  if (ADSIndex < 0 || ADSIndex >= FCache.GetColumnCount()) return std::string();
  ImportOneFieldValue(ADSIndex, ADBIndex);
  return FCache.GetString(ADSIndex, false);
}

int32_t TKMQuery::GetCurrentIntegerFieldValue(int ADSIndex, int ADBIndex) {
  if (!FCachedUpdates) return FResultSet && ADBIndex >= 0 ? FResultSet->GetIntegerFieldValue(ADBIndex) : 0;
  if (ADSIndex < 0 || ADSIndex >= FCache.GetColumnCount()) return 0;
  ImportOneFieldValue(ADSIndex, ADBIndex);
  return FCache.GetInteger(ADSIndex, false);
}

double TKMQuery::GetCurrentFloatFieldValue(int ADSIndex, int ADBIndex) {
  if (!FCachedUpdates) return FResultSet && ADBIndex >= 0 ? FResultSet->GetFloatFieldValue(ADBIndex) : 0.0;
  if (ADSIndex < 0 || ADSIndex >= FCache.GetColumnCount()) return 0.0;
  ImportOneFieldValue(ADSIndex, ADBIndex);
  return FCache.GetFloat(ADSIndex, false);
}

long double TKMQuery::GetCurrentExtendedFieldValue(int ADSIndex, int ADBIndex) {
  if (!FCachedUpdates) return FResultSet && ADBIndex >= 0 ? FResultSet->GetExtendedFieldValue(ADBIndex) : 0.0L;
  if (ADSIndex < 0 || ADSIndex >= FCache.GetColumnCount()) return 0.0L;
  ImportOneFieldValue(ADSIndex, ADBIndex);
  return FCache.GetExtended(ADSIndex, false);
}

TDateTime TKMQuery::GetCurrentDateTimeFieldValue(int ADSIndex, int ADBIndex) {
  if (!FCachedUpdates) return FResultSet && ADBIndex >= 0 ? FResultSet->GetDateTimeFieldValue(ADBIndex) : 0.0;
  if (ADSIndex < 0 || ADSIndex >= FCache.GetColumnCount()) return 0.0;
  ImportOneFieldValue(ADSIndex, ADBIndex);
  return FCache.GetDateTime(ADSIndex, false);
}

// Without cached updates a cell is the result set's, asked once for null and
// value together.
bool TKMQuery::ReadCurrentString(int ADSIndex, int ADBIndex, std::string& Value) {
  if (FCachedUpdates) return TMCustomDataSet::ReadCurrentString(ADSIndex, ADBIndex, Value);
  return FResultSet && ADBIndex >= 0 && FResultSet->ReadString(ADBIndex, Value);
}

bool TKMQuery::ReadCurrentInteger(int ADSIndex, int ADBIndex, int32_t& Value) {
  if (FCachedUpdates) return TMCustomDataSet::ReadCurrentInteger(ADSIndex, ADBIndex, Value);
  return FResultSet && ADBIndex >= 0 && FResultSet->ReadInteger(ADBIndex, Value);
}

bool TKMQuery::ReadCurrentFloat(int ADSIndex, int ADBIndex, double& Value) {
  if (FCachedUpdates) return TMCustomDataSet::ReadCurrentFloat(ADSIndex, ADBIndex, Value);
  return FResultSet && ADBIndex >= 0 && FResultSet->ReadFloat(ADBIndex, Value);
}

bool TKMQuery::ReadCurrentExtended(int ADSIndex, int ADBIndex, long double& Value) {
  if (FCachedUpdates) return TMCustomDataSet::ReadCurrentExtended(ADSIndex, ADBIndex, Value);
  return FResultSet && ADBIndex >= 0 && FResultSet->ReadExtended(ADBIndex, Value);
}

bool TKMQuery::ReadCurrentDateTime(int ADSIndex, int ADBIndex, TDateTime& Value) {
  if (FCachedUpdates) return TMCustomDataSet::ReadCurrentDateTime(ADSIndex, ADBIndex, Value);
  return FResultSet && ADBIndex >= 0 && FResultSet->ReadDateTime(ADBIndex, Value);
}

// Which cells answer for the previous value: the previous cells of a modified
// or deleted row, nothing for an inserted row, the current cells otherwise.
bool TKMQuery::PreviousFromCache(int ADSIndex) const {
  (void)ADSIndex;
  int32_t S = FCache.GetRowState();
  return S == RowModified || S == RowDeleted;
}

bool TKMQuery::WasPreviousFieldNull(int ADSIndex, int ADBIndex) {
  if (!FCachedUpdates) return IsCurrentFieldNull(ADSIndex, ADBIndex);
  if (ADSIndex < 0 || ADSIndex >= FCache.GetColumnCount()) return true;
  if (FCache.GetRowState() == RowInserted) return true;
  if (PreviousFromCache(ADSIndex)) return FCache.IsNull(ADSIndex, true);
  return IsCurrentFieldNull(ADSIndex, ADBIndex);
}

std::string TKMQuery::GetPreviousStringFieldValue(int ADSIndex, int ADBIndex) {
  if (!FCachedUpdates) return GetCurrentStringFieldValue(ADSIndex, ADBIndex);
  if (ADSIndex < 0 || ADSIndex >= FCache.GetColumnCount() || FCache.GetRowState() == RowInserted) return std::string();
  if (PreviousFromCache(ADSIndex)) return FCache.GetString(ADSIndex, true);
  return GetCurrentStringFieldValue(ADSIndex, ADBIndex);
}

int32_t TKMQuery::GetPreviousIntegerFieldValue(int ADSIndex, int ADBIndex) {
  if (!FCachedUpdates) return GetCurrentIntegerFieldValue(ADSIndex, ADBIndex);
  if (ADSIndex < 0 || ADSIndex >= FCache.GetColumnCount() || FCache.GetRowState() == RowInserted) return 0;
  if (PreviousFromCache(ADSIndex)) return FCache.GetInteger(ADSIndex, true);
  return GetCurrentIntegerFieldValue(ADSIndex, ADBIndex);
}

double TKMQuery::GetPreviousFloatFieldValue(int ADSIndex, int ADBIndex) {
  if (!FCachedUpdates) return GetCurrentFloatFieldValue(ADSIndex, ADBIndex);
  if (ADSIndex < 0 || ADSIndex >= FCache.GetColumnCount() || FCache.GetRowState() == RowInserted) return 0.0;
  if (PreviousFromCache(ADSIndex)) return FCache.GetFloat(ADSIndex, true);
  return GetCurrentFloatFieldValue(ADSIndex, ADBIndex);
}

long double TKMQuery::GetPreviousExtendedFieldValue(int ADSIndex, int ADBIndex) {
  if (!FCachedUpdates) return GetCurrentExtendedFieldValue(ADSIndex, ADBIndex);
  if (ADSIndex < 0 || ADSIndex >= FCache.GetColumnCount() || FCache.GetRowState() == RowInserted) return 0.0L;
  if (PreviousFromCache(ADSIndex)) return FCache.GetExtended(ADSIndex, true);
  return GetCurrentExtendedFieldValue(ADSIndex, ADBIndex);
}

TDateTime TKMQuery::GetPreviousDateTimeFieldValue(int ADSIndex, int ADBIndex) {
  if (!FCachedUpdates) return GetCurrentDateTimeFieldValue(ADSIndex, ADBIndex);
  if (ADSIndex < 0 || ADSIndex >= FCache.GetColumnCount() || FCache.GetRowState() == RowInserted) return 0.0;
  if (PreviousFromCache(ADSIndex)) return FCache.GetDateTime(ADSIndex, true);
  return GetCurrentDateTimeFieldValue(ADSIndex, ADBIndex);
}

// Editing --------------------------------------------------------------------

void TKMQuery::PrepareCellWrite(int, int) {
  int32_t S = FCache.GetRowState();
  if (S >= 0) {
    ImportAllFieldValues();
    S = RowUnchanged;
  }
  if (S == RowUnchanged) FCache.SavePrevious();
}

void TKMQuery::FinishCellWrite() {
  int32_t S = FCache.GetRowState();
  if (S == RowUnchanged) {
    FCache.SetRowState(RowModified);
    ++FModifiedCount;
    S = RowModified;
  }
  if (S == RowModified && AutoUndo && !FCache.IsRowChanged()) {
    FCache.SetRowState(RowUnchanged);
    --FModifiedCount;
    FCache.ClearPrevious();
  }
}

namespace {
bool Writable(const TMDataCache& C, int ADSIndex) {
  return (C.GetCurrentRow() || C.GetExternalRow()) && ADSIndex >= 0 && ADSIndex < C.GetColumnCount();
}
}  // namespace

void TKMQuery::SetCurrentFieldNull(int ADSIndex, int ADBIndex) {
  if (!FCachedUpdates || !Writable(FCache, ADSIndex)) return;
  PrepareCellWrite(ADSIndex, ADBIndex);
  FCache.SetNull(ADSIndex, false);
  FinishCellWrite();
}

void TKMQuery::SetCurrentStringFieldValue(int ADSIndex, int ADBIndex, const std::string& Value) {
  if (!FCachedUpdates || !Writable(FCache, ADSIndex)) return;
  PrepareCellWrite(ADSIndex, ADBIndex);
  FCache.SetString(ADSIndex, false, Value);
  FinishCellWrite();
}

void TKMQuery::SetCurrentIntegerFieldValue(int ADSIndex, int ADBIndex, int32_t Value) {
  if (!FCachedUpdates || !Writable(FCache, ADSIndex)) return;
  PrepareCellWrite(ADSIndex, ADBIndex);
  FCache.SetInteger(ADSIndex, false, Value);
  FinishCellWrite();
}

void TKMQuery::SetCurrentFloatFieldValue(int ADSIndex, int ADBIndex, double Value) {
  if (!FCachedUpdates || !Writable(FCache, ADSIndex)) return;
  PrepareCellWrite(ADSIndex, ADBIndex);
  FCache.SetFloat(ADSIndex, false, Value);
  FinishCellWrite();
}

void TKMQuery::SetCurrentExtendedFieldValue(int ADSIndex, int ADBIndex, long double Value) {
  if (!FCachedUpdates || !Writable(FCache, ADSIndex)) return;
  PrepareCellWrite(ADSIndex, ADBIndex);
  FCache.SetExtended(ADSIndex, false, Value);
  FinishCellWrite();
}

void TKMQuery::SetCurrentDateTimeFieldValue(int ADSIndex, int ADBIndex, TDateTime Value) {
  if (!FCachedUpdates || !Writable(FCache, ADSIndex)) return;
  PrepareCellWrite(ADSIndex, ADBIndex);
  FCache.SetDateTime(ADSIndex, false, Value);
  FinishCellWrite();
}

void TKMQuery::DoInsert() {
  if (!FCachedUpdates) return;
  CheckNotUpdating();
  FCache.InsertRow(RowInserted);
  ++FInsertedCount;
}

void TKMQuery::DoAppend() {
  if (!FCachedUpdates) return;
  CheckNotUpdating();
  FetchAllRemaining();
  FCache.SetPosition(FCache.GetCount() - 1);
  FDeletedBefore = FDeletedCount;
  FCache.AppendRow(RowInserted);
  ++FInsertedCount;
}

void TKMQuery::DoDelete() {
  if (!FCachedUpdates) return;
  CheckNotUpdating();
  if (!FCache.GetCurrentRow()) return;
  ImportAllFieldValues();
  int32_t S = FCache.GetRowState();
  if (S == RowDeleted || S >= 0) return;
  const int Cur = FCache.GetPosition();

  // The row that becomes current: the next one not deleted, a newly fetched
  // one, the nearest earlier one not deleted, or else the first position.
  int Target = -1;
  if (!FindNotDeletedForward(Cur + 1, Target)) {
    Target = -1;
    if (ResultSetHasMoreRows()) {
      auto Sprzatanie = ScopeExit([&] { FCache.SetPosition(Cur); });
      if (CopyOneRecord()) Target = FCache.GetPosition();
    }
  }
  if (Target < 0 && !FindNotDeletedBackward(Cur - 1, Target)) Target = -1;

  if (S == RowInserted) {
    FCache.DeleteRow();
    --FInsertedCount;
    if (Target > Cur) --Target;
  } else {
    if (S == RowUnchanged) FCache.SwapCurrentAndPrevious();
    FCache.ClearCurrent();
    if (S == RowModified) --FModifiedCount;
    FCache.SetRowState(RowDeleted);
    ++FDeletedCount;
  }
  if (Target < 0) {
    FCache.SetPosition(0);
    FDeletedBefore = 0;
    return;
  }
  FCache.SetPosition(Target);
  FDeletedBefore = CountDeletedBefore(Target);
}

void TKMQuery::DoExchange(int APosition) {
  if (!FCachedUpdates) return;
  CheckNotUpdating();
  int From = FCache.GetPosition();
  SetPosition(APosition);
  int To = FCache.GetPosition();
  if (To == From) return;
  FCache.SetPosition(From);
  FCache.ExchangeRow(To);
}

void* TKMQuery::GetData() {
  if (!FCachedUpdates || (!FCache.GetCurrentRow() && !FCache.GetExternalRow())) return nullptr;
  return FCache.GetRowData();
}

void TKMQuery::SetData(void* D) {
  if (!FCachedUpdates || (!FCache.GetCurrentRow() && !FCache.GetExternalRow())) return;
  FCache.SetRowData(D);
}

void* TKMQuery::GetExternalIndexData() {
  if (!Active()) return nullptr;
  if (FCachedUpdates) return FCache.GetCurrentRow();
  if (FForwardOnly || !FResultSet || !FResultSet->ExternalIndexSupport()) return nullptr;
  return FResultSet->GetExternalIndexData();
}

void* TKMQuery::UseExternalIndex(void* AData) {
  if (!Active()) return nullptr;
  if (FCachedUpdates) {
    void* Before = FCache.GetExternalRow();
    FCache.SetExternalRow(static_cast<TMCacheRow*>(AData));
    return Before;
  }
  if (!FForwardOnly && FResultSet && FResultSet->ExternalIndexSupport()) {
    void* Before = FResultSet->ExternalIndex;
    FResultSet->ExternalIndex = AData;
    return Before;
  }
  return nullptr;
}

// Applying and undoing -------------------------------------------------------

void TKMQuery::SaveUpdatePosition() { FSavedUpdatePosition = FCache.GetPosition(); }

void TKMQuery::RestoreUpdatePosition() {
  if (FSavedUpdatePosition >= 0 && !FCache.IsEmpty()) {
    FCache.SetPosition(FSavedUpdatePosition);
    // The walk removed rows around it; stand on a row that is not deleted.
    int Row = FCache.GetPosition();
    if (IsRowInState(RowDeleted)) {
      int Found;
      if (FindNotDeletedForward(Row + 1, Found) || FindNotDeletedBackward(Row - 1, Found)) Row = Found;
      FCache.SetPosition(Row);
    }
    FDeletedBefore = IsRowInState(RowDeleted) ? 0 : CountDeletedBefore(Row);
  } else if (FCache.IsEmpty()) {
    FDeletedBefore = 0;
  }
  FSavedUpdatePosition = -1;
}

namespace {
bool KindOf(int32_t State, TMUpdateKind& Kind) {
  switch (State) {
    case RowModified: Kind = mukModify; return true;
    case RowInserted: Kind = mukInsert; return true;
    case RowDeleted: Kind = mukDelete; return true;
    default: return false;
  }
}
}  // namespace

bool TKMQuery::GotoFirstModification(TMUpdateKind& Kind) {
  for (int K = 0; K < FCache.GetCount(); ++K) {
    FCache.SetPosition(K);
    if (KindOf(FCache.GetCurrentRow()->State, Kind)) return true;
  }
  return false;
}

bool TKMQuery::GotoNextModification(TMUpdateKind& Kind, bool Stayed) {
  if (FCache.IsEmpty()) return false;
  int Start = FCache.GetPosition() + (Stayed ? 0 : 1);
  for (int K = Start; K < FCache.GetCount(); ++K) {
    FCache.SetPosition(K);
    if (KindOf(FCache.GetCurrentRow()->State, Kind)) return true;
  }
  return false;
}

void TKMQuery::AcceptModification(bool& Removed) {
  Removed = false;
  switch (FCache.GetRowState()) {
    case RowInserted:
      FCache.SetRowState(RowUnchanged);
      --FInsertedCount;
      break;
    case RowModified:
      FCache.ClearPrevious();
      FCache.SetRowState(RowUnchanged);
      --FModifiedCount;
      break;
    case RowDeleted: {
      int Pos = FCache.GetPosition();
      FCache.DeleteRow();
      if (Pos < FSavedUpdatePosition) {
        --FSavedUpdatePosition;
        --FDeletedBefore;
      }
      --FDeletedCount;
      Removed = FCache.GetPosition() == Pos;
      break;
    }
    default: break;
  }
}

void TKMQuery::UndoModification(bool& Removed) {
  Removed = false;
  int Pos = FCache.GetPosition();
  switch (FCache.GetRowState()) {
    case RowInserted:
      FCache.DeleteRow();
      if (Pos < FSavedUpdatePosition) --FSavedUpdatePosition;
      --FInsertedCount;
      Removed = FCache.GetPosition() == Pos;
      break;
    case RowModified:
      FCache.ClearCurrent();
      FCache.SwapCurrentAndPrevious();
      FCache.SetRowState(RowUnchanged);
      --FModifiedCount;
      break;
    case RowDeleted:
      FCache.SwapCurrentAndPrevious();
      FCache.SetRowState(RowUnchanged);
      if (Pos < FSavedUpdatePosition) --FDeletedBefore;
      --FDeletedCount;
      break;
    default: break;
  }
}

void TKMQuery::Walk(TMUpdateMethod Method, bool Apply) {
  if (!FCachedUpdates) return;
  CheckNotUpdating();
  TUpdateGuard Aktualizacja(this);
  SaveUpdatePosition();
  FUpdating = true;
  auto Sprzatanie = ScopeExit([&] {
    FUpdating = false;
    RestoreUpdatePosition();
    ReapplyPosition();
  });
  TMUpdateKind Passes[3];
  int PassCount = 1;
  switch (Method) {
    case mumByKind:
      Passes[0] = mukDelete;
      Passes[1] = mukModify;
      Passes[2] = mukInsert;
      PassCount = 3;
      break;
    case mumModified: Passes[0] = mukModify; break;
    case mumInserted: Passes[0] = mukInsert; break;
    default: Passes[0] = mukDelete; break;
  }
  bool Finish = false;
  for (int Pass = 0; Pass < PassCount && !Finish; ++Pass) {
    TMUpdateKind Kind;
    bool Found = GotoFirstModification(Kind);
    while (Found) {
      bool Removed = false;
      if (Method == mumAll || Kind == Passes[Pass]) {
        TMUpdateResult UR = Apply ? murAccept : murUndo;
        if (Apply && OnUpdateRecord) OnUpdateRecord(this, Kind, UR, Finish);
        if (UR == murAccept)
          AcceptModification(Removed);
        else if (UR == murUndo)
          UndoModification(Removed);
        if (Finish) break;
      }
      Found = GotoNextModification(Kind, Removed);
    }
  }
}

void TKMQuery::ApplyUpdates(TMUpdateMethod Method) { Walk(Method, true); }

void TKMQuery::UndoUpdates(TMUpdateMethod Method) { Walk(Method, false); }
