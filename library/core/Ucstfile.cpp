#include "library/core/Ucstfile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "library/core/Mfierror.h"

// ---------------------------------------------------------------------------
// TMCustomFile

TMCustomFile::TMCustomFile(TComponent *owner) : TComponent(owner) {}

TMCustomFile::~TMCustomFile()
{
  if (IsOpen()) {
    try {
      TMCustomFile::SetActive(false);
    } catch (...) {
      // A destructor does not raise; the handle is released anyway.
    }
    if (IsOpen()) {
      FileClose(FHandle);
      FHandle = INVALID_HANDLE_VALUE;
    }
  }
}

bool TMCustomFile::GetActive() { return IsOpen(); }

void TMCustomFile::SetActive(bool value)
{
  if (value == IsOpen()) return;
  FReadPos = FReadEnd = 0;
  if (value) {
    THandle h = FileOpenEx(FPath, !FReadOnly,
                           FReadOnly ? TFileDisposition::OpenExisting : TFileDisposition::OpenAlways);
    if (h == INVALID_HANDLE_VALUE) EMFileError::Generate(this, 104, "CreateFile");
    FHandle = h;
  } else {
    // A write the disk refused may surface only here: the file closes either
    // way, and whoever goes on to rely on it hears of it.
    const bool Zapisany = FReadOnly || FileFlush(FHandle);
    FileClose(FHandle);
    FHandle = INVALID_HANDLE_VALUE;
    if (!Zapisany) EMFileError::Generate(this, 112, "FlushFileBuffers");
  }
}

void TMCustomFile::CheckActive(bool forWriting)
{
  if (!IsOpen()) throw EMFileError(this, 101);
  if (forWriting && FReadOnly) throw EMFileError(this, 102);
}

void TMCustomFile::CheckNotActive()
{
  if (IsOpen()) throw EMFileError(this, 103);
}

namespace {

// Runs a state check and raises the operation's own code with the check's
// error as its cause.
template <class F>
void Checked(TMCustomFile *file, int code, F check)
{
  try {
    check();
  } catch (const EMException &e) {
    throw EMFileError(file, code, &e);
  }
}

} // namespace

void TMCustomFile::SetPath(const std::string &path)
{
  if (path == FPath) return;
  Checked(this, 105, [this] { CheckNotActive(); });
  FPath = path;
}

void TMCustomFile::SetReadOnly(bool value)
{
  if (value == FReadOnly) return;
  Checked(this, 106, [this] { CheckNotActive(); });
  FReadOnly = value;
}

void TMCustomFile::SetRandomAccess(bool value)
{
  if (value == FRandomAccess) return;
  Checked(this, 107, [this] { CheckNotActive(); });
  FRandomAccess = value;
}

uint64_t TMCustomFile::GetPointer()
{
  if (!IsOpen()) return 0;
  int64_t p = FileSeek(FHandle, 0, 1) - static_cast<int64_t>(FReadEnd - FReadPos);
  return p < 0 ? 0 : static_cast<uint64_t>(p);
}

void TMCustomFile::DropReadAhead()
{
  if (FReadPos == FReadEnd) return;
  const int64_t unread = static_cast<int64_t>(FReadEnd - FReadPos);
  FReadPos = FReadEnd = 0;
  if (IsOpen()) FileSeek(FHandle, -unread, 1);
}

bool TMCustomFile::FillReadAhead()
{
  if (FReadAhead.empty()) FReadAhead.resize(64 * 1024);
  FReadPos = FReadEnd = 0;
  const int n = DoRead(FReadAhead.data(), static_cast<int>(FReadAhead.size()));
  if (n <= 0) return false;
  FReadEnd = static_cast<size_t>(n);
  return true;
}

void TMCustomFile::SetPointer(uint64_t offset)
{
  Checked(this, 108, [this] { CheckActive(false); });
  FReadPos = FReadEnd = 0;
  if (offset > static_cast<uint64_t>(INT64_MAX) || FileSeek(FHandle, static_cast<int64_t>(offset), 0) < 0)
    EMFileError::Generate(this, 108, "SetFilePointer");
}

uint64_t TMCustomFile::GetSize()
{
  if (!IsOpen()) return 0;
  int64_t s = FileGetSize(FHandle);
  return s < 0 ? 0 : static_cast<uint64_t>(s);
}

void TMCustomFile::DoWrite(const void *buffer, int count)
{
  Checked(this, 109, [this] { CheckActive(true); });
  DropReadAhead();
  if (count <= 0) return;
  int n = FileWrite(FHandle, buffer, count);
  if (n < 0) EMFileError::Generate(this, 109, "WriteFile");
  if (n < count) EMFileError::Generate(this, 110, "WriteFile");
}

int TMCustomFile::DoRead(void *buffer, int count)
{
  Checked(this, 111, [this] { CheckActive(false); });
  DropReadAhead();
  if (count <= 0) return 0;
  int n = FileRead(FHandle, buffer, count);
  if (n < 0) EMFileError::Generate(this, 111, "ReadFile");
  return std::min(n, count);
}

void TMCustomFile::DoWriteLine(const std::string &text, const std::string &terminator)
{
  DoWrite(text.data(), static_cast<int>(text.size()));
  DoWrite(terminator.data(), static_cast<int>(terminator.size()));
}

bool TMCustomFile::DoReadLine(std::string &text, const std::string &terminators)
{
  bool inSet[256] = {};
  inSet[0] = true;
  for (char c : terminators) inSet[static_cast<unsigned char>(c)] = true;
  text.clear();
  bool met = false;
  for (;;) {
    if (FReadPos == FReadEnd && !FillReadAhead()) return !text.empty();
    const char *chunk = FReadAhead.data() + FReadPos;
    const int n = static_cast<int>(FReadEnd - FReadPos);
    int i = 0;
    if (!met) {
      int cut = -1;
      for (int k = 0; k < n; ++k)
        if (inSet[static_cast<unsigned char>(chunk[k])]) {
          cut = k;
          break;
        }
      if (cut < 0) {
        text.append(chunk, static_cast<size_t>(n));
        FReadPos = FReadEnd;
        continue;
      }
      text.append(chunk, static_cast<size_t>(cut));
      met = true;
      inSet[static_cast<unsigned char>(chunk[cut])] = false;
      i = cut + 1;
    }
    // Each terminator character, and NUL, is consumed at most once per line.
    while (i < n && inSet[static_cast<unsigned char>(chunk[i])]) {
      inSet[static_cast<unsigned char>(chunk[i])] = false;
      ++i;
    }
    FReadPos += static_cast<size_t>(i);
    if (i == n) continue;
    return true;
  }
}

void TMCustomFile::DoFlush()
{
  Checked(this, 112, [this] { CheckActive(true); });
  if (!FileFlush(FHandle)) EMFileError::Generate(this, 112, "FlushFileBuffers");
}

void TMCustomFile::DoStartWriteback(uint64_t offset, uint64_t count)
{
  if (IsOpen()) FileStartWriteback(FHandle, static_cast<int64_t>(offset), static_cast<int64_t>(count));
}

void TMCustomFile::DoSetEof()
{
  Checked(this, 113, [this] { CheckActive(true); });
  DropReadAhead();
  if (!FileTruncate(FHandle)) EMFileError::Generate(this, 113, "SetEndOfFile");
}

// ---------------------------------------------------------------------------
// TMFile

void TMFile::WriteStringsToFile(const std::string &path, TStrings *list, int bufferSize)
{
  std::vector<char> buffer;
  if (bufferSize > 0) buffer.resize(static_cast<size_t>(std::clamp(bufferSize, 64, 65536)));
  auto file = std::make_unique<TMFile>(nullptr);
  file->SetPath(path);
  file->SetReadOnly(false);
  file->SetRandomAccess(false);
  file->Open();
  file->SetPointer(0);
  file->SetEof();
  size_t used = 0;
  for (int i = 0; i < list->Count(); ++i) {
    std::string line = list->Strings(i);
    if (buffer.empty()) {
      file->WriteLine(line, "\r\n");
      continue;
    }
    size_t need = line.size() + 2;
    if (used + need > buffer.size() && used > 0) {
      file->Write(buffer.data(), static_cast<int>(used));
      used = 0;
    }
    if (need > buffer.size()) {
      file->WriteLine(line, "\r\n");
      continue;
    }
    std::memcpy(buffer.data() + used, line.data(), line.size());
    buffer[used + line.size()] = '\r';
    buffer[used + line.size() + 1] = '\n';
    used += need;
  }
  if (used > 0) file->Write(buffer.data(), static_cast<int>(used));
  file->Close();
}

void TMFile::ReadStringsFromFile(const std::string &path, TStrings *list, int bufferSize)
{
  list->Clear();
  int size = std::clamp(bufferSize, 64, 65536);
  std::vector<char> buffer(static_cast<size_t>(size) + 1);
  auto file = std::make_unique<TMFile>(nullptr);
  file->SetPath(path);
  file->SetReadOnly(true);
  file->Open();
  file->SetPointer(0);
  std::string line;
  bool afterCR = false;
  for (;;) {
    int n = file->Read(buffer.data(), size);
    for (int i = 0; i < n; ++i) {
      char c = buffer[i];
      if (c == '\r' || c == '\0' || (c == '\n' && !afterCR)) {
        list->Add(line);
        line.clear();
      } else if (c != '\n') {
        line += c;
      }
      afterCR = c == '\r';
    }
    if (n < size) break;
  }
  if (!line.empty()) list->Add(line);
  file->Close();
}

// ---------------------------------------------------------------------------
// TMLogfile

TMLogfile::TMLogfile(TComponent *owner) : TMCustomFile(owner)
{
  SetRandomAccess(false);
  SetReadOnly(false);
}

TMLogfile::~TMLogfile()
{
  try {
    SetActive(false);
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

bool TMLogfile::GetActive()
{
  TCriticalSectionLock lock(FLock);
  return TMCustomFile::GetActive();
}

void TMLogfile::SetActive(bool value)
{
  TCriticalSectionLock lock(FLock);
  bool wasOpen = IsOpen();
  TMCustomFile::SetActive(value);
  if (value && !wasOpen) SetPointer(GetSize());
}

TdtFormat TMLogfile::GetDTFormat()
{
  TCriticalSectionLock lock(FLock);
  return FDTFormat;
}

void TMLogfile::SetDTFormat(TdtFormat format)
{
  TCriticalSectionLock lock(FLock);
  FDTFormat = format;
}

void TMLogfile::Log(const std::string &text)
{
  TCriticalSectionLock lock(FLock);
  CheckActive(true);
  // Lines as a string list's text setter splits them: CR, LF or CR LF end a
  // line, NUL ends the text, a final line ending adds no empty line.
  std::vector<std::string> lines;
  std::string cur;
  bool pending = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\0') break;
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      pending = false;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
      pending = true;
    }
  }
  if (pending) lines.push_back(cur);
  if (lines.empty()) return;
  std::string prefix = "[" + TxTools::FromHexN(GetCurrentThreadId(), 8, true) + "] " +
                       TdtTools(Now()).ToString(FDTFormat) + "> ";
  std::string indent(prefix.size(), ' ');
  std::string message;
  for (size_t i = 0; i < lines.size(); ++i) message += (i == 0 ? prefix : indent) + lines[i] + "\r\n";
  // The whole message goes out in one write, so that no other writer of the
  // file can come between its lines.
  DoWrite(message.data(), static_cast<int>(message.size()));
}
