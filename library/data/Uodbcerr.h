#pragma once
// Errors of the ODBC layer: the layer's own numbered error and, chained behind
// it, one entry per diagnostic record the driver manager reported.

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>

#include "library/core/Qelerror.h"

class EMOdbcError : public EMException {
  HLV_CLASS(EMOdbcError, EMException)

 public:
  EMOdbcError(int32_t AErrorCode, int16_t AReturnCode, const std::exception* ACause = nullptr);
  EMOdbcError(const EMOdbcError& Other);
  EMOdbcError& operator=(const EMOdbcError& Other);
  ~EMOdbcError() override;

  uint8_t QelIcon() const override;
  std::string QelCode() const override;
  std::string QelMessage() const override;
  std::string QelDescription() const override;
  EMException* Clone() const override;
  void Assign(const EMException* Source) override;

  // Raises the error for a failed call, with the handle's diagnostic records
  // (handle type 1 environment, 2 connection, 3 statement) as its causes.
  [[noreturn]] static void GenerateOdbcDriverErrors(int32_t AErrorCode, int16_t AReturnCode, int16_t AHandleType,
                                                    void* AHandle);

  int32_t ErrorCode;
  int16_t ReturnCode;
};

class EMOdbcDriverError : public EMException {
  HLV_CLASS(EMOdbcDriverError, EMException)

 public:
  EMOdbcDriverError(int32_t ARecordNumber, const std::string& ASQLState, const std::string& AMessageText,
                    int32_t ANativeError, const std::exception* ACause = nullptr);
  EMOdbcDriverError(const EMOdbcDriverError& Other);
  EMOdbcDriverError& operator=(const EMOdbcDriverError& Other);
  ~EMOdbcDriverError() override;

  uint8_t QelIcon() const override;
  std::string QelCode() const override;
  std::string QelMessage() const override;
  std::string QelDescription() const override;
  EMException* Clone() const override;
  void Assign(const EMException* Source) override;

  // Records ARecordNumber.. of the handle (at most 16 in all) as a chain, or
  // null when there is none; the caller owns the result.
  static EMOdbcDriverError* CreateOdbcDriverError(int32_t ARecordNumber, int16_t AHandleType, void* AHandle);

  int32_t RecordNumber;
  std::string SQLState;
  std::string MessageText;
  int32_t NativeError;
};

// One diagnostic record of an ODBC handle. A message cut, by the driver or
// here at a few thousand characters, ends in "…".
struct TOdbcDiagRecord {
  std::string State;
  int32_t Native = 0;
  std::string Text;
};

// Reads record ARecordNumber of the handle; false when there is none or it
// cannot be read.
bool ReadOdbcDiagRecord(int16_t AHandleType, void* AHandle, int ARecordNumber, TOdbcDiagRecord& ARecord);

// The error's message followed by the words of the driver or the server
// (the text of each driver record in its chain, on one line), for a text
// that carries no chain: a log line, a reason given on.
std::string KomunikatZeSlowamiSerwera(const std::exception& blad);

// Whether a driver record in the error's chain bears a SQL state beginning
// with one of the prefixes.
bool MaStanSql(const std::exception& blad, std::initializer_list<const char*> poczatki);

// An error that the database or the link to it reported: an ODBC error
// anywhere in the error's chain.
bool CzyBladBazy(const std::exception& blad);

// The transaction lost to another (class 40: a serialization failure or a
// deadlock): the same work succeeds when run again from its start.
bool CzyBladPrzejsciowy(const std::exception& blad);

// The error broke the link with the database (the server went away, the
// session was ended): nothing more reaches the server on that session.
bool CzyBladPolaczenia(const std::exception& blad);

// The server refused the work for a reason that is not in the data sent: a
// lost link or race, its resources, a cancel or time-out, a lock not
// available, a missing object or right, a fault of its own. The work waits
// for a later run instead of being refused. Only a record of the data's
// classes (22 data exception, 23 integrity constraint, P0001 a trigger's
// raise) leaves the fault to the data; a warning (00-02) is none.
bool CzyBladSerwera(const std::exception& blad);
