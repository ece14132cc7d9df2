#pragma once
// File components over a system file handle: the base with raw and line
// access, the public file component and the thread-safe log file. Every
// failure is raised as EMFileError with the component's class, name and path.

#include <cstdint>
#include <string>
#include <vector>

#include "library/core/Qeltools.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/SyncObjs.h"

class TMCustomFile : public TComponent
{
  HLV_CLASS(TMCustomFile, TComponent)
public:
  explicit TMCustomFile(TComponent *owner);
  // Closes (and flushes) an open file first.
  ~TMCustomFile() override;

  virtual bool GetActive();
  virtual void SetActive(bool value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }

  const std::string &GetPath() const { return FPath; }
  void SetPath(const std::string &path);
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  bool GetRandomAccess() const { return FRandomAccess; }
  void SetRandomAccess(bool value);

  uint64_t GetPointer();
  void SetPointer(uint64_t offset);
  uint64_t GetSize();

  void CheckActive(bool forWriting);
  void CheckNotActive();

protected:
  void DoWrite(const void *buffer, int count);
  int DoRead(void *buffer, int count);
  void DoWriteLine(const std::string &text, const std::string &terminator);
  // One line up to a terminator character or NUL; false at the end of the
  // file with nothing read.
  bool DoReadLine(std::string &text, const std::string &terminators);
  void DoFlush();
  void DoSetEof();
  void DoStartWriteback(uint64_t offset, uint64_t count);

  bool IsOpen() const { return FHandle != INVALID_HANDLE_VALUE; }

private:
  // Lines are read through a buffer; the handle then stands ahead of the
  // file's pointer by what is left unread, until another operation needs it.
  bool FillReadAhead();
  void DropReadAhead();
  std::vector<char> FReadAhead;
  size_t FReadPos = 0, FReadEnd = 0;

  THandle FHandle = INVALID_HANDLE_VALUE;
  std::string FPath;
  bool FReadOnly = false;
  bool FRandomAccess = false;
};

class TMFile : public TMCustomFile
{
  HLV_CLASS(TMFile, TMCustomFile)
public:
  explicit TMFile(TComponent *owner = nullptr) : TMCustomFile(owner) {}

  void Write(const void *buffer, int count) { DoWrite(buffer, count); }
  int Read(void *buffer, int count) { return DoRead(buffer, count); }
  void WriteLine(const std::string &text, const std::string &terminator) { DoWriteLine(text, terminator); }
  bool ReadLine(std::string &text, const std::string &terminators) { return DoReadLine(text, terminators); }
  void Flush() { DoFlush(); }
  // A large file written in pieces reaches the disk while the rest is still
  // being made: the closing flush then waits for little. A hint only.
  void StartWriteback(uint64_t offset, uint64_t count) { DoStartWriteback(offset, count); }
  void SetEof() { DoSetEof(); }

  // The list as CR LF lines, replacing the file's content.
  static void WriteStringsToFile(const std::string &path, TStrings *list, int bufferSize);
  // CR, LF, CR LF and NUL end a line.
  static void ReadStringsFromFile(const std::string &path, TStrings *list, int bufferSize);
};

class TMLogfile : public TMCustomFile
{
  HLV_CLASS(TMLogfile, TMCustomFile)
public:
  explicit TMLogfile(TComponent *owner = nullptr);
  ~TMLogfile() override;

  bool GetActive() override;
  // Opening moves to the end: messages are appended.
  void SetActive(bool value) override;
  TdtFormat GetDTFormat();
  void SetDTFormat(TdtFormat format);

  // Each line of the text; the first gets "[thread id] stamp> ", the others
  // are indented to line up under it.
  void Log(const std::string &text);

private:
  TCriticalSection FLock;
  TdtFormat FDTFormat = fmtDateTimeCompressed;
};
