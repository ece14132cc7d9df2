/*
 * Implements the shared parts of a database link, its result sets and its bulk statements, leaving
 * every driver step to virtual Do* methods. Report is the hub: ExecSQL, result set Open, cursor
 * moves and each bulk step pass their driver call through it, so an OnQuery listener sees a before
 * stage and then an after or error stage. Queries register with the link through AddQuery and
 * RemoveQuery; disconnecting closes them, LoseSession drops their result sets, and destruction
 * detaches them. A bulk statement counts rows with AddRow and sends them in batches of
 * MaxRowsPending through FetchRows.
 */
#include "library/data/Qellink.h"

#include <algorithm>

#include "library/data/Kmquery.h"
#include "library/data/Mdterror.h"
#include "library/data/Qeupdate.h"

// ----------------------------------------------------------- TMCustomDBLink

TMCustomDBLink::TMCustomDBLink(TComponent* AOwner) : TComponent(AOwner) {}

TMCustomDBLink::~TMCustomDBLink() {
  // FDestroying is set only by BeforeDestruction; when it is still false here, the descendant's
  // DoDisconnect can no longer be reached, so only the queries are closed and the link is marked
  // disconnected.
  if (!FDestroying) {
    // The descendant did not disconnect; its storage is gone, so only the
    // queries are closed and released.
    FDestroying = true;
    OnAfterConnectChange = nullptr;
    // A copy of FQueries is walked so that any change to the list made while closing cannot
    // invalidate the iteration.
    for (TKMQuery* Q : std::vector<TKMQuery*>(FQueries)) {
      try {
        Q->Close();
      } catch (...) {
        // A destructor must not raise: the object goes either way.
      }
    }
    FConnected = false;
  }
  // Runs on both paths, so that no query keeps a pointer to a link that is going away.
  for (TKMQuery* Q : std::vector<TKMQuery*>(FQueries)) Q->FLink = nullptr;
  FQueries.clear();
}

// Can be called more than once; only the first call acts. OnAfterConnectChange is cleared first so
// that no handler sees a half-destroyed link. A failing disconnect still leaves FConnected false.
void TMCustomDBLink::BeforeDestruction() {
  if (FDestroying) return;
  FDestroying = true;
  OnAfterConnectChange = nullptr;
  try {
    SetConnected(false);
  } catch (...) {
    FConnected = false;
  }
  for (TKMQuery* Q : std::vector<TKMQuery*>(FQueries)) Q->FLink = nullptr;
  FQueries.clear();
}

// A link that does not override this has no bulk statements; asking it for one raises EMDataError.
TMCustomSQLUpdate* TMCustomDBLink::CreateSQLUpdate(TMUpdate*) { throw EMDataError(398, std::string()); }

// Does nothing when the state already matches. UserID and Password start empty, and
// OnBeforeConnect may fill them. FConnected becomes true only after DoConnect returns, so a failed
// connect leaves the link closed and fires no OnAfterConnectChange. On disconnect, a query whose
// Close raises stops the sequence with the link still connected.
void TMCustomDBLink::SetConnected(bool Value) {
  if (Value == FConnected) return;
  if (Value) {
    std::string UserID, Password;
    if (OnBeforeConnect) OnBeforeConnect(this, UserID, Password);
    DoConnect(UserID, Password);
    FConnected = true;
  } else {
    // Queries are closed before DoDisconnect, while their statements can still reach the
    // connection.
    for (TKMQuery* Q : std::vector<TKMQuery*>(FQueries)) Q->Close();
    DoDisconnect();
    FConnected = false;
  }
  if (OnAfterConnectChange) OnAfterConnectChange(this);
}

// Unlike Close, each query gets LoseResultSet rather than Close; does nothing when the link is not
// connected.
void TMCustomDBLink::LoseSession() {
  if (!FConnected) return;
  for (TKMQuery* Q : std::vector<TKMQuery*>(FQueries)) Q->LoseResultSet();
  DoDisconnect();
  FConnected = false;
  if (OnAfterConnectChange) OnAfterConnectChange(this);
}

// Goes by IsReallyConnected, which a descendant may override, rather than by FConnected alone.
void TMCustomDBLink::CheckConnected() const {
  if (!IsReallyConnected()) throw EMDataError(391, std::string());
}

// Nested transactions are refused; the check runs before the descendant is asked to start one.
void TMCustomDBLink::StartTransaction() {
  CheckConnected();
  if (GetInTransaction()) throw EMDataError(392, std::string());
  DoStartTransaction();
}

void TMCustomDBLink::Commit() {
  CheckConnected();
  if (!GetInTransaction()) throw EMDataError(393, std::string());
  DoCommit();
}

// Unlike Commit, this raises nothing when disconnected or outside a transaction; it simply does
// nothing.
void TMCustomDBLink::Rollback() {
  // The implementation ends its transaction whatever the data source answers
  // and raises its refusal, so that the caller, which has a log, can record it.
  if (IsReallyConnected() && GetInTransaction()) DoRollback();
}

// The stage constants come in threes, after = Before + 1 and error = Before + 2; for example,
// mqcBeforeOpen 3 is followed by 4 on success or 5 on failure. Text is passed by reference, and
// callers' Operation lambdas read the same string, so a listener that edits Text at the before
// stage changes what is executed.
void TMCustomDBLink::Report(std::string& Text, TMParams* Params, TMQueryContext Before,
                            const std::function<void()>& Operation) {
  if (OnQuery) OnQuery(this, Text, Params, Before, nullptr);
  try {
    Operation();
  } catch (const Exception& E) {
    // The original exception is rethrown unchanged after the listener has seen it.
    if (OnQuery) OnQuery(this, Text, Params, static_cast<TMQueryContext>(Before + 2), &E);
    throw;
  } catch (...) {
    if (OnQuery) OnQuery(this, Text, Params, static_cast<TMQueryContext>(Before + 2), nullptr);
    throw;
  }
  // Reached only when Operation returned normally.
  if (OnQuery) OnQuery(this, Text, Params, static_cast<TMQueryContext>(Before + 1), nullptr);
}

void TMCustomDBLink::ExecSQL(const std::string& Text, TMParams* Params) {
  CheckConnected();
  // The copy lets a listener's edits reach DoExecSQL without touching the caller's string.
  std::string Copy = Text;
  Report(Copy, Params, mqcBeforeExecSQL, [&] { DoExecSQL(Copy, Params); });
}

TKMQuery* TMCustomDBLink::GetQueries(int Index) const {
  // An out-of-range index gives null rather than raising.
  if (Index < 0 || Index >= GetQueryCount()) return nullptr;
  return FQueries[Index];
}

void TMCustomDBLink::AddQuery(TKMQuery* Query) {
  // Adding the same query twice keeps a single entry.
  if (std::find(FQueries.begin(), FQueries.end(), Query) == FQueries.end()) FQueries.push_back(Query);
}

void TMCustomDBLink::RemoveQuery(TKMQuery* Query) {
  // Removing a query that is not registered does nothing.
  FQueries.erase(std::remove(FQueries.begin(), FQueries.end(), Query), FQueries.end());
}

// -------------------------------------------------------- TMCustomResultSet

TMCustomResultSet::TMCustomResultSet(TMCustomDBLink* ALink, TKMQuery* AQuery) : Link(ALink), Query(AQuery) {}

TMCustomResultSet::~TMCustomResultSet() = default;

bool TMCustomResultSet::ReadString(int Column, std::string& Value) {
  return NullOrValue(IsFieldNull(Column), Value, [&] { return GetStringFieldValue(Column); });
}

bool TMCustomResultSet::ReadInteger(int Column, int32_t& Value) {
  return NullOrValue(IsFieldNull(Column), Value, [&] { return GetIntegerFieldValue(Column); });
}

bool TMCustomResultSet::ReadFloat(int Column, double& Value) {
  return NullOrValue(IsFieldNull(Column), Value, [&] { return GetFloatFieldValue(Column); });
}

bool TMCustomResultSet::ReadExtended(int Column, long double& Value) {
  return NullOrValue(IsFieldNull(Column), Value, [&] { return GetExtendedFieldValue(Column); });
}

bool TMCustomResultSet::ReadDateTime(int Column, TDateTime& Value) {
  return NullOrValue(IsFieldNull(Column), Value, [&] { return GetDateTimeFieldValue(Column); });
}

// Checks the link before reporting, so a closed link raises without any OnQuery stage.
void TMCustomResultSet::Open(const std::string& Text, TMParams* Params) {
  Link->CheckConnected();
  std::string Copy = Text;
  Link->Report(Copy, Params, mqcBeforeOpen, [&] { DoOpen(Copy, Params); });
}

void TMCustomResultSet::SetPositionCommonCode(int Row) {
  // The hot path of every scan: without a listener there is nothing to copy.
  if (!Link->OnQuery) {
    DoSetPosition(Row);
    return;
  }
  // With a listener, the move is reported under the owning query's SQL text and parameters; a
  // result set without a query reports empty text and null parameters. Edits a listener makes to
  // this copy do not affect DoSetPosition.
  std::string Copy = Query ? Query->SQLText() : std::string();
  Link->Report(Copy, Query ? Query->Params() : nullptr, mqcBeforeSetPosition, [&] { DoSetPosition(Row); });
}

// -------------------------------------------------------- TMCustomSQLUpdate

TMCustomSQLUpdate::TMCustomSQLUpdate(TMUpdate* AUpdate) : Update(AUpdate) {}

TMCustomSQLUpdate::~TMCustomSQLUpdate() { RowsPending = 0; }

TMCustomDBLink* TMCustomSQLUpdate::UpdateLink() const { return Update->Link(); }

std::string TMCustomSQLUpdate::UpdateText() const { return Update->SQLText(); }

TMParams* TMCustomSQLUpdate::UpdateParams() const { return Update->Params(); }

// Reports go to the update's link; an update without one runs unreported.
namespace {
void ReportTo(TMCustomDBLink* Link, std::string& Text, TMParams* Params, TMQueryContext Before,
              const std::function<void()>& Operation) {
  if (Link)
    Link->Report(Text, Params, Before, Operation);
  else
    Operation();
}
}  // namespace

// The batch size is taken after DoCreateArrays returns; a declared size of zero or less becomes 1,
// so that AddRow sends every row on its own. Example: Declared 0 gives MaxRowsPending 1.
void TMCustomSQLUpdate::CreateArrays() {
  std::string Copy = UpdateText();
  TMParams* Params = UpdateParams();
  ReportTo(UpdateLink(), Copy, Params, mqcBeforeCreateArrays, [&] {
    DoCreateArrays(Copy, Params);
    int Declared = DeclareMaxRowsPending();
    MaxRowsPending = Declared <= 0 ? 1 : Declared;
  });
}

// Prepared is set only after DoPrepare returns, so a failed prepare is tried again on the next
// call.
void TMCustomSQLUpdate::Prepare() {
  if (Prepared) return;
  std::string Copy = UpdateText();
  ReportTo(UpdateLink(), Copy, UpdateParams(), mqcBeforePrepare, [&] {
    DoPrepare();
    Prepared = true;
  });
}

// The index passed to DoAddRow is the row's slot in the current batch. With MaxRowsPending 3,
// successive calls return 0, 0 and then 3 as the batch is sent.
int TMCustomSQLUpdate::AddRow() {
  DoAddRow(RowsPending);
  ++RowsPending;
  if (RowsPending >= MaxRowsPending) return FetchRows();
  return 0;
}

// RowsPending is reset before the driver call, so a failing DoFetchRows leaves nothing pending to
// be sent again. With no rows pending, nothing is reported and 0 is returned.
int TMCustomSQLUpdate::FetchRows() {
  int N = std::min(RowsPending, MaxRowsPending);
  RowsPending = 0;
  if (N <= 0) return 0;
  std::string Copy = UpdateText();
  ReportTo(UpdateLink(), Copy, UpdateParams(), mqcBeforeFetchRows, [&] { DoFetchRows(N); });
  return N;
}

// Prepared is cleared before DoUnPrepare, so a raising DoUnPrepare is not repeated by a later
// call.
void TMCustomSQLUpdate::UnPrepare() {
  if (!Prepared) return;
  Prepared = false;
  DoUnPrepare();
}

void TMCustomSQLUpdate::Discard() {
  DiscardRows();
  UnPrepare();
}
