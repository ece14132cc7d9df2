#include "library/data/Qeupdate.h"

#include "library/data/Mdterror.h"
#include "platform/rtl/ScopeExit.h"

TMUpdate::TMUpdate(TComponent* AOwner)
    : TComponent(AOwner), FParams(std::make_unique<TMParams>(this)), FSQL(std::make_unique<TStringList>()) {
  FSQL->OnChange = [this](TObject*) { FSQLChanged = true; };
}

TMUpdate::~TMUpdate() {
  if (FSQLUpdate) {
    try {
      EndUpdate();
    } catch (...) {
      // A destructor must not raise: the object goes either way.
    }
  }
  FLink = nullptr;
  FSQL->OnChange = nullptr;
}

TStringList* TMUpdate::GetSQL() { return FSQL.get(); }

void TMUpdate::SetSQL(const TStringList* Lines) {
  if (Lines) FSQL->Assign(Lines);
}

std::string TMUpdate::SQLText() {
  std::string Text;
  for (int I = 0; I < FSQL->Count(); ++I) {
    if (I > 0) Text += "\r\n";
    Text += (*FSQL)[I];
  }
  return Text;
}

// The parameters follow the SQL text (see TKMQuery::SyncParams).
void TMUpdate::SyncParams() {
  if (!FSQLChanged) return;
  FSQLChanged = false;
  FParams->AdjustToQueryText(SQLText(), nullptr, false);
}

TMParams* TMUpdate::Params() {
  SyncParams();
  return FParams.get();
}

void TMUpdate::SetParams(const TMParams* Value) {
  SyncParams();
  FParams->Assign(Value);
}

int TMUpdate::GetParamCount() { return Params()->Count(); }

TMParam* TMUpdate::ParamByName(const std::string& AName) { return Params()->ByName(AName); }

TMParam* TMUpdate::FindParam(const std::string& AName) { return Params()->Find(AName); }

void TMUpdate::SetTypeTable(const std::string& Value) { FTypeTable = Trim(Value); }

void TMUpdate::BeginUpdate() {
  if (FSQLUpdate) {
    TMCustomSQLUpdate* Old = FSQLUpdate;
    FSQLUpdate = nullptr;
    delete Old;
  }
  if (!FLink || !FLink->IsReallyConnected()) throw EMDataError(397, std::string());
  SyncParams();
  TMCustomSQLUpdate* Statement = FLink->CreateSQLUpdate(this);
  {
    auto Sprzatanie = ScopeFail([&] { delete Statement; });
    Statement->CreateArrays();
  }
  FSQLUpdate = Statement;
}

void TMUpdate::ExecSQL() {
  if (FSQLUpdate) {
    FSQLUpdate->Prepare();
    FSQLUpdate->AddRow();
    return;
  }
  TUpdateGuard Aktualizacja(this);
  FSQLUpdate->Prepare();
  FSQLUpdate->AddRow();
  FSQLUpdate->FetchRows();
}

void TMUpdate::Fetch() {
  if (!FSQLUpdate || !FSQLUpdate->Prepared) return;
  FSQLUpdate->FetchRows();
  FSQLUpdate->UnPrepare();
}

void TMUpdate::EndUpdate() {
  TMCustomSQLUpdate* Statement = FSQLUpdate;
  FSQLUpdate = nullptr;
  delete Statement;
}
