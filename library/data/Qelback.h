// Backup files: the rows of any number of datasets in blocks named by a data
// type, behind a text header that describes the backup. A reader indexes the
// blocks, skips damaged ones and resynchronises on the next block.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/core/Ucstfile.h"
#include "platform/rtl/DateTime.h"

class TMCustomDataSet;
enum TMFieldType : uint8_t;

struct TMBackupHeader {
  TMBackupHeader() { Reset(); }

  int32_t FileIndex;
  int32_t BlockSize;
  TDateTime CurrentBackup;
  bool Incremental;
  TDateTime PreviousBackup;
  std::string EncryptionMethod;
  std::string ProgramName;
  std::string ProgramVersion;
  std::string DatabaseID;
  std::string BackupType;
  std::string User;
  std::string Station;
  std::string Comment;
  std::string Params[8];

  void Reset();
  void Validate();
};

struct TMBackupIndexNode {
  bool HeaderError = true;
  bool DataError = true;
  int32_t BlockNo = -1;
  uint64_t DataPos = ~uint64_t(0);
  int32_t DataSize = -1;
  uint8_t DataCheck = 0;
  std::string DataType;
  std::string HeaderLine;
};

enum TMBackupCodeMode : uint8_t { bcmSize = 0, bcmEncode = 1, bcmDecode = 2 };

class TMBackup;

using TMBackupCodeBlockEvent =
    std::function<void(TMBackup* Sender, TMBackupCodeMode ACodeMode, uint8_t* ADest,
                       int& ADestSize, const uint8_t* ASrc, int ASrcSize)>;
using TMBackupCanStoreRecordEvent = std::function<void(
    TMBackup* Sender, const std::string& ADataType, TMCustomDataSet* ADataSet, bool& ACanStore)>;
using TMBackupStoreFieldDefinitionEvent =
    std::function<void(TMBackup* Sender, const std::string& ADataType, TMCustomDataSet* ADataSet,
                       int AFieldIdx, TMFieldType& AFieldType, std::string& AFieldName)>;
using TMBackupStoreFieldValueEvent = std::function<void(
    TMBackup* Sender, const std::string& ADataType, TMCustomDataSet* ADataSet, int AFieldIdx,
    TMFieldType& AFieldType, bool& AIsNull, std::string& AString, int32_t& AInt, double& AFloat,
    long double& AExtended, TDateTime& ADateTime)>;

class TMBackup : public TMCustomFile {
  HLV_CLASS(TMBackup, TMCustomFile)
public:
  explicit TMBackup(TComponent* AOwner);
  ~TMBackup() override;

  void SetActive(bool Value) override;

  // Writing.
  void BeginBackup(TMBackupHeader& AHeader);
  bool CanWriteMoreBlocks(uint64_t ASizeLimit);
  bool WriteBlock(const std::string& ADataType, TMCustomDataSet* ADataSet);
  void EndBackup(int& ABlockCount, TDateTime& AElapsed, bool ALastFile);

  // Reading. BeginRestore returns 0 for a valid header of a finished file, 1
  // for an invalid header, 2 for an unfinished file.
  int BeginRestore(TMBackupHeader& AHeader, int& ABlockCount, bool& ALastFile);
  int CreateBlockIndex(int& AHeaderErrors, int& ADataErrors);
  int GetBlockIndexSize() const;
  TMBackupIndexNode* GetBlockIndexNodes(int APosition) const;
  bool ReadBlock(const std::string& ADataType, int AOrdinal, TMCustomDataSet* ADataSet,
                 bool AAcceptHeaderError, bool AAcceptDataError);
  bool ReadBlockFromPointer(uint64_t ADataPos, int ADataSize, uint8_t ADataCheck,
                            TMCustomDataSet* ADataSet);
  void EndRestore();

  static std::string ValidateDataType(const std::string& ADataType);
  static void ComputeHeaderChecksum(uint8_t& ACheck, const std::string& ALine);
  static bool IsHeaderLine(const std::string& AKey, const std::string& ALine, std::string& AValue);
  static bool ParseBlockHeader(const std::string& ALine, TMBackupIndexNode& ANode);

  TMBackupCodeBlockEvent OnCodeBlock;
  TMBackupCanStoreRecordEvent OnCanStoreRecord;
  TMBackupStoreFieldDefinitionEvent OnStoreFieldDefinition;
  TMBackupStoreFieldValueEvent OnStoreFieldValue;

  // Largest block a writer produces; a reader refuses headers beyond it.
  static constexpr int32_t MinBlockSize = 1024;
  static constexpr int32_t MaxBlockSize = 1048576;

protected:
  void WriteHeader(const TMBackupHeader& AHeader, int ABlocks, bool ALastFile, TDateTime AStart,
                   TDateTime AFinish);
  bool ReadHeader(TMBackupHeader& AHeader, int& ABlocks, bool& ALastFile, TDateTime& AStart,
                  TDateTime& AFinish);
  void AllocBlocks(int ASize);
  void ClearBlock();
  void FreeBlocks();
  void FreeBlockIndex();

private:
  struct StoredField;
  void CheckWriting();
  void CheckRestoring();
  void ScanToBlockStart();
  int StoreFieldDefinitions(const std::string& ADataType, TMCustomDataSet* ADataSet,
                            std::vector<TMFieldType>& ATypes);
  std::string StoreValues(const std::string& ADataType, TMCustomDataSet* ADataSet,
                          const std::vector<TMFieldType>& ATypes, std::string& AString,
                          int32_t& AInt, double& AFloat, long double& AExtended,
                          TDateTime& ADateTime);
  int EncodeBlock(int ARawLength, uint8_t& ACheck);
  bool DecodeBlock(int AEscapedLength, uint8_t ACheck, int& ARawLength);

  bool FWriting = false;
  bool FRestoring = false;
  int32_t FBlockCounter = 0;
  int32_t FRawCapacity = 16384;
  int32_t FCodedCapacity = 16384;
  std::vector<uint8_t> FRaw;
  std::vector<uint8_t> FCoded;
  std::vector<uint8_t> FEscape;
  std::unique_ptr<std::vector<TMBackupIndexNode>> FIndex;
  int32_t FCursorPosition = -1;
  int32_t FCursorOrdinal = -1;
};
