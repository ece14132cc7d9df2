#pragma once
// Errors of files, serial ports, worker threads, DDE and the folder dialog:
// numbered codes with their texts in Polish and English.

#include <cstdint>
#include <string>

#include "library/core/Qelerror.h"

class TMCustomFile;

class EMFileError : public EMException
{
  HLV_CLASS(EMFileError, EMException)
 public:
  // The file component may be null; its class name, component name and path
  // are kept.
  EMFileError(const TMCustomFile *file, int32_t code, const std::exception *cause = nullptr);

  int32_t FileErrorCode;
  std::string FileType;
  std::string FileObject;
  std::string FilePath;

  uint8_t QelIcon() const override { return qiWarning; }
  std::string QelCode() const override;
  std::string QelMessage() const override;
  std::string QelDescription() const override;
  EMException *Clone() const override;
  void Assign(const EMException *source) override;

  // With a function name the system's last error is chained as the cause.
  [[noreturn]] static void Generate(const TMCustomFile *file, int32_t code, const std::string &apiName);
  static std::string CodeText(int32_t code);
};

class EMPortError : public EMException
{
  HLV_CLASS(EMPortError, EMException)
 public:
  EMPortError(int32_t code, const std::string &portName, const std::exception *cause = nullptr);

  int32_t PortErrorCode;
  std::string PortName;

  uint8_t QelIcon() const override { return qiWarning; }
  std::string QelCode() const override;
  std::string QelMessage() const override;
  std::string QelDescription() const override;
  EMException *Clone() const override;
  void Assign(const EMException *source) override;

  [[noreturn]] static void Generate(int32_t code, const std::string &portName, const std::string &apiName);
  static std::string CodeText(int32_t code);
};

class EMThreadError : public EMException
{
  HLV_CLASS(EMThreadError, EMException)
 public:
  explicit EMThreadError(int32_t code, const std::exception *cause = nullptr);

  int32_t ThreadErrorCode;

  uint8_t QelIcon() const override { return qiWarning; }
  std::string QelCode() const override;
  std::string QelMessage() const override;
  std::string QelDescription() const override { return CodeText(ThreadErrorCode); }
  EMException *Clone() const override;
  void Assign(const EMException *source) override;

  [[noreturn]] static void Generate(int32_t code, const std::string &apiName);
  static std::string CodeText(int32_t code);
};

// The DDEML error constants (DMLERR_...), named in the code of a DDE error.
constexpr uint32_t DMLERR_NO_ERROR = 0;
constexpr uint32_t DMLERR_FIRST = 0x4000;
constexpr uint32_t DMLERR_ADVACKTIMEOUT = 0x4000;
constexpr uint32_t DMLERR_BUSY = 0x4001;
constexpr uint32_t DMLERR_DATAACKTIMEOUT = 0x4002;
constexpr uint32_t DMLERR_DLL_NOT_INITIALIZED = 0x4003;
constexpr uint32_t DMLERR_DLL_USAGE = 0x4004;
constexpr uint32_t DMLERR_EXECACKTIMEOUT = 0x4005;
constexpr uint32_t DMLERR_INVALIDPARAMETER = 0x4006;
constexpr uint32_t DMLERR_LOW_MEMORY = 0x4007;
constexpr uint32_t DMLERR_MEMORY_ERROR = 0x4008;
constexpr uint32_t DMLERR_NOTPROCESSED = 0x4009;
constexpr uint32_t DMLERR_NO_CONV_ESTABLISHED = 0x400A;
constexpr uint32_t DMLERR_POKEACKTIMEOUT = 0x400B;
constexpr uint32_t DMLERR_POSTMSG_FAILED = 0x400C;
constexpr uint32_t DMLERR_REENTRANCY = 0x400D;
constexpr uint32_t DMLERR_SERVER_DIED = 0x400E;
constexpr uint32_t DMLERR_SYS_ERROR = 0x400F;
constexpr uint32_t DMLERR_UNADVACKTIMEOUT = 0x4010;
constexpr uint32_t DMLERR_UNFOUND_QUEUE_ID = 0x4011;
constexpr uint32_t DMLERR_LAST = 0x4011;

class EMDDEError : public EMException
{
  HLV_CLASS(EMDDEError, EMException)
 public:
  EMDDEError(bool server, int32_t code, uint32_t ddemlError, const std::exception *cause = nullptr);

  bool Server;
  int32_t DDEErrorCode;
  uint32_t DDEMLError;

  uint8_t QelIcon() const override { return qiWarning; }
  std::string QelCode() const override;
  std::string QelMessage() const override;
  std::string QelDescription() const override { return CodeText(DDEErrorCode); }
  EMException *Clone() const override;
  void Assign(const EMException *source) override;

  static std::string CodeText(int32_t code);
  // "/BUSY" for DMLERR_BUSY, ...; empty for any other value.
  static std::string DDEMLSuffix(uint32_t ddemlError);
};

class EMFolderDlgError : public EMException
{
  HLV_CLASS(EMFolderDlgError, EMException)
 public:
  explicit EMFolderDlgError(int32_t code, const std::exception *cause = nullptr);

  int32_t FolderDlgErrorCode;

  uint8_t QelIcon() const override { return qiError; }
  std::string QelCode() const override;
  std::string QelMessage() const override;
  std::string QelDescription() const override { return CodeText(FolderDlgErrorCode); }
  EMException *Clone() const override;
  void Assign(const EMException *source) override;

  static std::string CodeText(int32_t code);
};
