#include "library/data/Umcustds.h"

#include <algorithm>

#include "library/data/Mdterror.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------- TMCustomDataSet

TMCustomDataSet::TMCustomDataSet(TComponent* AOwner) : TComponent(AOwner), FFields(new TMFields(this)) {}

TMCustomDataSet::~TMCustomDataSet() {
  DetachInterfaces();
  FMarks.clear();
  // The descendant has closed the storage already; only the flags remain.
  FActive = false;
  delete FFields;
}

void TMCustomDataSet::DestroyingDataSet() {
  DetachInterfaces();
  FMarks.clear();
  try {
    SetActive(false);
  } catch (...) {
    // The data set is being destroyed; a failed close changes nothing for it.
  }
}

void TMCustomDataSet::SetData(void*) { throw EMDataError(346, ClassName()); }

void TMCustomDataSet::SetActive(bool Value) {
  if (Value == FActive) return;
  FRowsStay = false;
  if (Value) {
    FFields->ResetDSIndexes();
    {
      auto Sprzatanie = ScopeFail([&] {
        FEof = FBof = true;
        FFields->ResetDSIndexes();
      });
      DoActivate();
      FFields->SetDSIndexes();
    }
    FActive = true;
    FPosition = -1;
    try {
      First();
    } catch (...) {
      // A failed open leaves the dataset closed, whatever step failed.
      try {
        SetActive(false);
      } catch (...) {
        // Already on the way out with an error; that error is the one reported.
      }
      throw;
    }
    NotifyInterfaces(mdiaOpen, 0);
  } else {
    FMarks.clear();
    FActive = false;
    try {
      NotifyInterfaces(mdiaClose, 0);
    } catch (...) {
      // A control's trouble with the notice must not keep the dataset open.
    }
    FFields->ResetDSIndexes();
    {
      auto Sprzatanie = ScopeFail([&] {
        FEof = FBof = true;
        FFields->ResetDSIndexes();
        FPosition = -1;
      });
      DoDeactivate();
    }
    FEof = FBof = true;
    FPosition = -1;
    FFields->ResetDSIndexes();
  }
}

bool TMCustomDataSet::ReadCurrentString(int ADSIndex, int ADBIndex, std::string& Value) {
  return NullOrValue(IsCurrentFieldNull(ADSIndex, ADBIndex), Value, [&] { return GetCurrentStringFieldValue(ADSIndex, ADBIndex); });
}

bool TMCustomDataSet::ReadCurrentInteger(int ADSIndex, int ADBIndex, int32_t& Value) {
  return NullOrValue(IsCurrentFieldNull(ADSIndex, ADBIndex), Value, [&] { return GetCurrentIntegerFieldValue(ADSIndex, ADBIndex); });
}

bool TMCustomDataSet::ReadCurrentFloat(int ADSIndex, int ADBIndex, double& Value) {
  return NullOrValue(IsCurrentFieldNull(ADSIndex, ADBIndex), Value, [&] { return GetCurrentFloatFieldValue(ADSIndex, ADBIndex); });
}

bool TMCustomDataSet::ReadCurrentExtended(int ADSIndex, int ADBIndex, long double& Value) {
  return NullOrValue(IsCurrentFieldNull(ADSIndex, ADBIndex), Value, [&] { return GetCurrentExtendedFieldValue(ADSIndex, ADBIndex); });
}

bool TMCustomDataSet::ReadCurrentDateTime(int ADSIndex, int ADBIndex, TDateTime& Value) {
  return NullOrValue(IsCurrentFieldNull(ADSIndex, ADBIndex), Value, [&] { return GetCurrentDateTimeFieldValue(ADSIndex, ADBIndex); });
}

int TMCustomDataSet::GetCount() { return FActive ? DoGetCount() : 0; }

int TMCustomDataSet::GetPosition() {
  if (!FActive || IsEmptyNow()) return -1;
  return FPosition;
}

void TMCustomDataSet::SetPosition(int Value) {
  if (!FActive || IsEmptyNow() || Value == FPosition) return;
  MoveTo(Value);
}

// Every row of a scan passes here: a handler instead of a scope guard, whose
// questions about pending exceptions cost more than the move itself.
void TMCustomDataSet::MoveTo(int Value) {
  int Before = FPosition;
  try {
    DoSetPosition(Value);
  } catch (...) {
    try {
      ReapplyPosition();
      if (FPosition != Before) NotifyInterfaces(mdiaPosition, 0);
    } catch (...) {
      // The error of the move is the one reported.
    }
    throw;
  }
  ReapplyPosition();
  if (FPosition != Before) NotifyInterfaces(mdiaPosition, 0);
}

void TMCustomDataSet::ReapplyPosition() { FPosition = GetRealPosition(); }

void TMCustomDataSet::SetFields(const TMFields* Value) { FFields->Assign(Value); }

TMField* TMCustomDataSet::FieldByName(const std::string& AName) const { return FFields->ByName(AName); }

TMField* TMCustomDataSet::FindField(const std::string& AName) const { return FFields->Find(AName); }

void TMCustomDataSet::CheckActive() const {
  if (!FActive) throw EMDataError(341, std::string());
}

void TMCustomDataSet::CheckNotActive() const {
  if (FActive) throw EMDataError(342, std::string());
}

void TMCustomDataSet::CheckNotEmpty() {
  if (IsEmptyNow()) throw EMDataError(343, std::string());
}

void TMCustomDataSet::CheckNotReadOnly() const {
  if (GetReadOnly()) throw EMDataError(344, std::string());
}

// Navigation ----------------------------------------------------------------

void TMCustomDataSet::First() {
  if (!FActive) return;
  SetPosition(0);
  FEof = FBof = GetPosition() != 0;
}

void TMCustomDataSet::Next() {
  if (!FActive || FEof) return;
  if (IsEmptyNow()) {
    FEof = true;
    return;
  }
  int Target = FPosition + 1;
  MoveTo(Target);
  if (GetPosition() != Target) FEof = true;
}

void TMCustomDataSet::Prior() {
  if (!FActive || FBof) return;
  if (IsEmptyNow()) {
    FBof = true;
    return;
  }
  int Target = FPosition - 1;
  MoveTo(Target);
  if (GetPosition() != Target) FBof = true;
}

void TMCustomDataSet::Last() {
  if (!FActive) return;
  int Count = GetCount();
  SetPosition(Count - 1);
  FEof = FBof = Count == 0 || GetPosition() != Count - 1;
}

void TMCustomDataSet::MoveBy(int Distance) {
  if (!FActive || FEof || FBof || Distance == 0) return;
  int Target = GetPosition() + Distance;
  SetPosition(Target);
  int Reached = GetPosition();
  FEof = Reached < Target;
  FBof = Reached > Target;
}

// Changes -------------------------------------------------------------------

void TMCustomDataSet::Insert() {
  CheckActive();
  CheckNotReadOnly();
  DoInsert();
  ReapplyPosition();
  MoveBookmarks(GetPosition(), true);
  NotifyInterfaces(mdiaInsert, 0);
}

void TMCustomDataSet::Append() {
  CheckActive();
  CheckCanModify();
  DoAppend();
  ReapplyPosition();
  NotifyInterfaces(mdiaInsert, 0);
}

void TMCustomDataSet::DeleteCurrentRow() {
  int Remembered = GetPosition();
  SetBookmark(false);
  DoDelete();
  ReapplyPosition();
  if (FPosition < 0) FEof = FBof = true;
  MoveBookmarks(Remembered, false);
  NotifyInterfaces(mdiaDelete, 0);
}

void TMCustomDataSet::Delete() {
  CheckActive();
  CheckNotReadOnly();
  CheckNotEmpty();
  DeleteCurrentRow();
}

void TMCustomDataSet::Clear() {
  CheckActive();
  CheckNotReadOnly();
  if (GetIsEmpty()) return;
  TUpdateGuard Aktualizacja(this);
  // A storage that cannot delete (the base's DoDelete) would never empty.
  int Guard = -1;
  while (GetPosition() >= 0) {
    int Count = GetCount();
    if (Count == Guard) break;
    Guard = Count;
    DeleteCurrentRow();
  }
  FEof = FBof = true;
}

void TMCustomDataSet::Exchange(int Target) {
  CheckActive();
  CheckNotReadOnly();
  CheckNotEmpty();
  if (Target < 0) Target = 0;
  if (GetCountKnown()) {
    int Count = GetCount();
    if (Target > Count - 1) Target = Count - 1;
  }
  int Start = GetPosition();
  if (Target == Start) return;
  TUpdateGuard Aktualizacja(this);
  auto Sprzatanie = ScopeExit([&] { ReapplyPosition(); });
  bool StartMark = GetBookmark();
  SetPosition(Target);
  int Reached = GetPosition();
  bool ReachedMark = GetBookmark();
  if (Reached != Start) {
    DoExchange(Start);
    ReapplyPosition();
    // The row that stood at the target is now at the start; the moved row
    // stands at the position reached, where the dataset stays.
    SetPosition(Start);
    SetBookmark(ReachedMark);
    SetPosition(Reached);
    SetBookmark(StartMark);
  }
}

void* TMCustomDataSet::InsertData(void* D) {
  Insert();
  SetData(D);
  return GetData();
}

void* TMCustomDataSet::AppendData(void* D) {
  Append();
  SetData(D);
  return GetData();
}

namespace {

void CopyValue(TMField* Target, TMField* Source) {
  if (Source->GetIsNull()) {
    Target->SetNull();
    return;
  }
  switch (Source->DataType()) {
    case mftInteger: Target->SetAsInteger(Source->GetAsInteger()); break;
    case mftFloat: Target->SetAsFloat(Source->GetAsFloat()); break;
    case mftExtended: Target->SetAsExtended(Source->GetAsExtended()); break;
    case mftDateTime: Target->SetAsDateTime(Source->GetAsDateTime()); break;
    default: Target->SetAsString(Source->GetAsString()); break;
  }
}

}  // namespace

void TMCustomDataSet::CopyFieldValuesByName(TMCustomDataSet* Source) {
  TMFields* SF = Source->Fields();
  for (int I = 0; I < SF->Count(); ++I) {
    TMField* S = SF->GetFields(I);
    if (TMField* T = FindField(S->FieldName())) CopyValue(T, S);
  }
}

void TMCustomDataSet::CopyFieldValuesByIndex(TMCustomDataSet* Source) {
  int N = std::min(GetFieldCount(), Source->GetFieldCount());
  for (int I = 0; I < N; ++I) CopyValue(FFields->GetFields(I), Source->Fields()->GetFields(I));
}

// Sorting and searching -----------------------------------------------------

void TMCustomDataSet::QuickSort() {
  CheckActive();
  CheckNotReadOnly();
  if (GetIsEmpty()) return;
  if (!OnCacheCurrentValue || !OnCompareCurrentValue) throw EMDataError(347, std::string());
  TUpdateGuard Aktualizacja(this);
  auto Sprzatanie = ScopeExit([&] { ReapplyPosition(); });
  FMarks.clear();
  DoSortRange(0, GetCount() - 1);
  SetPosition(0);
}

void TMCustomDataSet::DoSortCacheValue(int APosition) {
  SetPosition(APosition);
  if (OnCacheCurrentValue) OnCacheCurrentValue(this);
}

int TMCustomDataSet::DoSortCompareValues(int APosition) {
  SetPosition(APosition);
  TMDSCompareResult R = mdscrEqual;
  if (OnCompareCurrentValue) OnCompareCurrentValue(this, R);
  if (R == mdscrLess) return 1;
  if (R == mdscrGreater) return -1;
  return 0;
}

void TMCustomDataSet::DoSortExchange(int A, int B) {
  int Count = GetCount();
  if (A < 0 || B < 0 || A >= Count || B >= Count || A == B) return;
  SetPosition(A);
  auto Sprzatanie = ScopeExit([&] { ReapplyPosition(); });
  DoExchange(B);
}

void TMCustomDataSet::DoSortRange(int AFirst, int ALast) {
  int Pivot = (AFirst + ALast) / 2;
  int I = AFirst, J = ALast;
  do {
    DoSortCacheValue(Pivot);
    while (I != Pivot && DoSortCompareValues(I) > 0) ++I;
    while (J != Pivot && DoSortCompareValues(J) < 0) --J;
    if (I <= J) {
      if (Pivot == I)
        Pivot = J;
      else if (Pivot == J)
        Pivot = I;
      if (I != J) DoSortExchange(I, J);
      ++I;
      --J;
    }
  } while (I <= J);
  if (AFirst < J) DoSortRange(AFirst, J);
  if (I < ALast) DoSortRange(I, ALast);
  if (OnProgress) OnProgress(this, ALast * 100 / GetCount());
}

int TMCustomDataSet::QuickFind() {
  CheckActive();
  if (GetIsEmpty()) return -1;
  if (!OnCompareCurrentValue) throw EMDataError(348, std::string());
  BeginScrollUpdate();
  int Result = 0;
  int Probe = 0;
  {
    auto Sprzatanie = ScopeExit([&] { EndScrollUpdate(); });
    int Count = GetCount();
    int Step = Count / 2;
    Probe = Step;
    int PreviousProbe = -1;
    for (;;) {
      int C = DoSortCompareValues(Probe);
      if (C == 0) {
        Result = 0;
        break;
      }
      Step = std::max(Step / 2, 1);
      if (C > 0) {
        if (Probe + Step == PreviousProbe) {
          Result = -1;
          break;
        }
        PreviousProbe = Probe;
        Probe += Step;
        if (Probe > Count - 1) {
          Probe = Count - 1;
          Result = -1;
          break;
        }
      } else {
        if (Probe - Step == PreviousProbe) {
          Result = 1;
          break;
        }
        PreviousProbe = Probe;
        Probe -= Step;
        if (Probe < 0) {
          Probe = 0;
          Result = 1;
          break;
        }
      }
    }
  }
  SetPosition(Probe);
  return Result;
}

// Marks ---------------------------------------------------------------------

void TMCustomDataSet::SetBookmark(bool Value) {
  CheckActive();
  CheckNotEmpty();
  int P = GetPosition();
  bool Marked = FMarks.count(P) != 0;
  if (Marked == Value) return;
  if (Value)
    FMarks.insert(P);
  else
    FMarks.erase(P);
  NotifyInterfaces(mdiaBookmark, P);
}

bool TMCustomDataSet::GetBookmark() {
  if (!FActive || GetIsEmpty()) return false;
  return FMarks.count(GetPosition()) != 0;
}

bool TMCustomDataSet::IsPositionBookmarked(int APosition) {
  if (!FActive || GetIsEmpty()) return false;
  return FMarks.count(APosition) != 0;
}

int TMCustomDataSet::GetBookmarkPositions(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(FMarks.size())) return -1;
  auto It = FMarks.begin();
  std::advance(It, Index);
  return *It;
}

bool TMCustomDataSet::GotoFirstBookmark() {
  if (!FActive || GetIsEmpty() || FMarks.empty()) return false;
  int Mark = *FMarks.begin();
  SetPosition(Mark);
  if (GetPosition() == Mark) return true;
  FMarks.erase(Mark);
  return false;
}

bool TMCustomDataSet::GotoNextBookmark() {
  if (!FActive || GetIsEmpty()) return false;
  auto It = FMarks.upper_bound(GetPosition());
  if (It == FMarks.end()) return false;
  int Mark = *It;
  SetPosition(Mark);
  if (GetPosition() == Mark) return true;
  FMarks.erase(Mark);
  return false;
}

void TMCustomDataSet::MoveBookmarks(int APosition, bool Insertion) {
  std::set<int> Moved;
  for (int M : FMarks) {
    if (Insertion)
      Moved.insert(M >= APosition ? M + 1 : M);
    else
      Moved.insert(M > APosition ? M - 1 : M);
  }
  FMarks.swap(Moved);
}

// Notification --------------------------------------------------------------

void TMCustomDataSet::NotifyInterfaces(TMDataInterfaceAction Action, int Index) {
  if (FInterfaces.empty()) return;
  // A control may detach itself while it is told; walk a copy.
  std::vector<TMDataInterface*> Links = FInterfaces;
  for (TMDataInterface* L : Links)
    if (std::find(FInterfaces.begin(), FInterfaces.end(), L) != FInterfaces.end()) L->NotifyOwner(this, Action, Index);
}

void TMCustomDataSet::BeginUpdate() { NotifyInterfaces(mdiaBeginUpdate, 0); }

void TMCustomDataSet::EndUpdate() { NotifyInterfaces(mdiaEndUpdate, 0); }

void TMCustomDataSet::BeginScrollUpdate() {
  FSavedPositions.push_back(GetPosition());
  NotifyInterfaces(mdiaScrollUpdate, 0);
}

void TMCustomDataSet::EndScrollUpdate() {
  int Target;
  if (FSavedPositions.empty()) {
    Target = GetPosition();
  } else {
    Target = FSavedPositions.back();
    FSavedPositions.pop_back();
  }
  auto Sprzatanie = ScopeExit([&] { NotifyInterfaces(mdiaScrollUpdate, 0); });
  SetPosition(Target);
}

void TMCustomDataSet::DetachInterfaces() {
  while (!FInterfaces.empty()) FInterfaces.front()->SetDataSet(nullptr);
}

// ---------------------------------------------------------- TMDataInterface

TMDataInterface::TMDataInterface(TComponent* AOwner, TComponent* AControl) : TComponent(AOwner), FControl(AControl) {}

TMDataInterface::~TMDataInterface() {
  SetDataSet(nullptr);
  OnNotify = nullptr;
}

void TMDataInterface::SetDataSet(TMCustomDataSet* Value) {
  if (Value == FDataSet) return;
  if (FDataSet) {
    if (OnNotify) OnNotify(this, mdiaDetach, 0);
    auto& L = FDataSet->FInterfaces;
    L.erase(std::remove(L.begin(), L.end(), this), L.end());
  }
  FDataSet = Value;
  if (FDataSet) {
    FDataSet->FInterfaces.push_back(this);
    if (OnNotify) OnNotify(this, mdiaAttach, 0);
  }
}

void TMDataInterface::NotifyOwner(TMCustomDataSet* ADataSet, TMDataInterfaceAction Action, int Index) {
  if (ADataSet && ADataSet == FDataSet && OnNotify) OnNotify(this, Action, Index);
}

TMField* TMDataInterface::UsableField(const std::string& AFieldName, bool NeedsWritable) {
  if (!FDataSet || !FDataSet->Active() || FDataSet->GetIsEmpty()) return nullptr;
  if (NeedsWritable && FDataSet->GetReadOnly()) return nullptr;
  return FDataSet->FindField(AFieldName);
}

std::string TMDataInterface::GetEditText(const std::string& AFieldName) {
  TMField* F = UsableField(AFieldName, false);
  return F ? F->GetEditText() : std::string();
}

std::string TMDataInterface::GetDisplayText(const std::string& AFieldName) {
  TMField* F = UsableField(AFieldName, false);
  return F ? F->GetDisplayText() : std::string();
}

void TMDataInterface::SetEditText(const std::string& AFieldName, const std::string& Value) {
  if (TMField* F = UsableField(AFieldName, true)) F->SetEditText(Value);
}

void TMDataInterface::GetDropList(const std::string& AFieldName, TStringList* List, int& Rows) {
  if (TMField* F = UsableField(AFieldName, false)) F->GetDropList(List, Rows);
}

void TMDataInterface::SetFromDropList(const std::string& AFieldName, const std::string& Value, int Index) {
  if (TMField* F = UsableField(AFieldName, true)) F->SetFromDropList(Value, Index);
}

void TMDataInterface::SetFromDateTimeEditor(const std::string& AFieldName, TDateTime Value) {
  if (TMField* F = UsableField(AFieldName, true)) F->SetFromDateTimeEditor(Value);
}

void TMDataInterface::PrepareCalendar(const std::string& AFieldName, TMCalendarData& CalData) {
  if (TMField* F = UsableField(AFieldName, false)) F->PrepareCalendar(CalData);
}

void TMDataInterface::RiseBtnClickEvent(const std::string& AFieldName, bool& Down) {
  if (TMField* F = UsableField(AFieldName, false)) F->RiseBtnClickEvent(Down);
}
