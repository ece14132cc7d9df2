#pragma once
// Writes many rows with one parameterised statement: rows of parameter values
// are collected and sent in arrays as large as the link's bulk statement takes.

#include <memory>
#include <string>

#include "library/data/Qellink.h"
#include "library/data/Qelparam.h"
#include "library/data/Umcustds.h"

class TMUpdate : public TComponent {
  HLV_CLASS(TMUpdate, TComponent)
 public:
  explicit TMUpdate(TComponent* AOwner = nullptr);
  ~TMUpdate() override;

  TMCustomDataSet* ValueDataSet = nullptr;

  TStringList* GetSQL();
  void SetSQL(const TStringList* Lines);
  // The SQL lines joined with CR LF.
  std::string SQLText();
  TMParams* Params();
  void SetParams(const TMParams* Value);
  int GetParamCount();
  TMParam* ParamByName(const std::string& AName);
  TMParam* FindParam(const std::string& AName);
  const std::string& TypeTable() const { return FTypeTable; }
  void SetTypeTable(const std::string& Value);
  TMCustomDBLink* Link() const { return FLink; }
  void SetLink(TMCustomDBLink* Value) { FLink = Value; }
  TMCustomSQLUpdate* SQLUpdate() const { return FSQLUpdate; }

  void BeginUpdate();
  void ExecSQL();
  void Fetch();
  void EndUpdate();

 private:
  void SyncParams();

  std::unique_ptr<TMParams> FParams;
  std::unique_ptr<TStringList> FSQL;
  // Set when the SQL lines changed since the parameters were last adjusted.
  bool FSQLChanged = false;
  std::string FTypeTable;
  TMCustomDBLink* FLink = nullptr;
  TMCustomSQLUpdate* FSQLUpdate = nullptr;
};
