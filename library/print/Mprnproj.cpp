#include "library/print/Mprnproj.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "library/core/Mfierror.h"
#include "library/core/Qeltools.h"
#include "library/print/Mprerror.h"
#include "library/print/Mprnband.h"
#include "library/print/Mprnstrm.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char kHeader[] = "Do5DadidProject";
const char kCrLf[] = "\r\n";
const char kNameChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";

} // namespace

// The file open for one operation, shared with other readers or held alone
// by a writer; closed (and the share released) when the operation ends.
class TMPrintProject::TOpen
{
public:
  TOpen(TMFile *file, bool write) : FFile(file)
  {
    file->SetReadOnly(!write);
    file->SetRandomAccess(true);
    // The share is an advisory lock on a descriptor of its own, so it holds
    // against other openers in this process as well as in others. It is
    // taken before the file is opened: a file opened first may be one a
    // writer has just replaced, and its old contents would be read (and, by
    // a writer, stored back over the other writer's).
    const std::string disk = Disk(file->GetPath());
    FLock = ::open(disk.c_str(), O_RDONLY | O_CLOEXEC | (write ? O_CREAT : 0), 0666);
    if (FLock < 0) {
      EMWin32LastError cause(errno, "CreateFile");
      throw EMFileError(file, 104, &cause);
    }
    const bool locked = ::flock(FLock, (write ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
    if (!locked || !StillNamed(disk)) {
      const int e = !locked && errno != EWOULDBLOCK ? errno : EBUSY;
      ::close(FLock);
      // Another opener holds the file: its own text says so, not a bare
      // failure to open.
      EMWin32LastError cause(e, "CreateFile");
      throw EMFileError(file, 104, &cause);
    }
    try {
      file->Open();
    } catch (...) {
      ::close(FLock);
      throw;
    }
  }
  ~TOpen()
  {
    try {
      FFile->Close();
    } catch (...) {
      // Closing after a failure must not hide it.
    }
    ::close(FLock);
  }
  TOpen(const TOpen &) = delete;
  TOpen &operator=(const TOpen &) = delete;

private:
  static std::string Disk(const std::string &path) { return Cp1250ToUtf8(path); }
  // A writer replaces the file by renaming a new one over it while it holds
  // the old one alone: a file locked just after that is no longer the
  // project, and counts as busy.
  bool StillNamed(const std::string &disk) const
  {
    struct stat locked, named;
    return ::fstat(FLock, &locked) == 0 && ::stat(disk.c_str(), &named) == 0 &&
           locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
  }
  TMFile *FFile;
  int FLock = -1;
};

TMPrintProject::TMPrintProject(TComponent *owner) : TComponent(owner), FFile(std::make_unique<TMFile>())
{
  FFile->SetRandomAccess(true);
}

TMPrintProject::~TMPrintProject()
{
  try {
    ClearBands();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

std::string TMPrintProject::ValidateBandName(const std::string &name)
{
  std::string s = TxTools(TxTools(Trim(name)).NoPl()).DelAnyOtherChar(kNameChars);
  if (!s.empty() && s[0] >= '0' && s[0] <= '9') s = "_" + s;
  return s;
}

namespace {

bool SameBandName(const std::string &a, const std::string &b)
{
  return AnsiUpperCase(TMPrintProject::ValidateBandName(a)) == AnsiUpperCase(TMPrintProject::ValidateBandName(b));
}

// The band's record as the file will hold it; checked before the file is
// touched, so a band that cannot be stored changes nothing.
std::string StoredStream(const TMPrintBand *band, const std::string &name, const std::string &path)
{
  if (TMPrintProject::ValidateBandName(name).empty()) throw EMPrintError(963, path);
  std::string stream = WriteBandStream(band);
  if (stream.size() > MaxBandStream)
    throw EMPrintStreamError("Band stream of " + std::to_string(stream.size()) +
                             " bytes does not fit the project file's size field");
  return stream;
}

// Removes the record of the band's name; false when there is none.
bool EraseRecord(std::vector<std::pair<std::string, std::string>> &records, const std::string &name)
{
  const auto found =
      std::find_if(records.begin(), records.end(), [&](const auto &record) { return SameBandName(record.first, name); });
  if (found == records.end()) return false;
  records.erase(found);
  return true;
}

} // namespace

void TMPrintProject::VerifyHeader()
{
  FFile->SetPointer(0);
  std::string line;
  if (!FFile->ReadLine(line, kCrLf) || line.size() < 15 || !SameText(line.substr(0, 15), kHeader))
    throw EMPrintError(961, GetPath());
}

void TMPrintProject::WriteHeader()
{
  FFile->SetPointer(0);
  FFile->WriteLine(kHeader, kCrLf);
}

bool TMPrintProject::ReadBandDescription(int &size, std::string &name)
{
  std::string line;
  if (!FFile->ReadLine(line, kCrLf)) return false;
  const std::string t = Trim(line);
  size = TxTools(t).SubStringToUnsignedInt(0, 8);
  name = ValidateBandName(t.substr(std::min<size_t>(8, t.size())));
  return true;
}

std::string TMPrintProject::BandDescription(int size, const std::string &name) const
{
  const std::string v = ValidateBandName(name);
  if (v.empty()) throw EMPrintError(963, GetPath());
  return TxTools(std::to_string(size)).PadLeft('0', 8, 8) + v + kCrLf;
}

void TMPrintProject::WriteBandDescription(int size, const std::string &name)
{
  const std::string line = BandDescription(size, name);
  FFile->Write(line.data(), static_cast<int>(line.size()));
}

bool TMPrintProject::NextRecord(TRecord &record)
{
  record = TRecord();
  record.Start = FFile->GetPointer();
  try {
    if (!ReadBandDescription(record.Size, record.Name)) {
      FFile->SetPointer(record.Start);
      return false;
    }
    record.Data = FFile->GetPointer();
  } catch (const std::exception &) {
    // A malformed record ends the scan; the records before it stay usable.
    FFile->SetPointer(record.Start);
    return false;
  }
  // A name that normalises to nothing could not be stored again: the record
  // is kept, unread, with what follows it.
  if (record.Name.empty() || record.Data + static_cast<uint64_t>(record.Size) + 2 <= record.Start) {
    FFile->SetPointer(record.Start);
    return false;
  }
  return true;
}

bool TMPrintProject::ReadRecordData(const TRecord &record, std::string &data)
{
  data.assign(static_cast<size_t>(record.Size) + 2, '\0');
  FFile->SetPointer(record.Data);
  const int n = FFile->Read(data.data(), record.Size + 2);
  if (n != record.Size + 2 || data.compare(data.size() - 2, 2, kCrLf) != 0) return false;
  data.resize(static_cast<size_t>(record.Size));
  return true;
}

int TMPrintProject::ReadBandNames(TStrings *names)
{
  names->Clear();
  if (!FileExists(GetPath())) return 0;
  TOpen open(FFile.get(), false);
  VerifyHeader();
  TRecord r;
  while (NextRecord(r)) {
    names->Add(r.Name);
    FFile->SetPointer(r.Data + static_cast<uint64_t>(r.Size) + 2);
  }
  return names->Count();
}

bool TMPrintProject::ReadBand(TMPrintBand *band, const std::string &name, bool failWhenMissing)
{
  const std::string wanted = ValidateBandName(name);
  bool read = false;
  {
    TOpen open(FFile.get(), false);
    VerifyHeader();
    TRecord r;
    while (NextRecord(r)) {
      if (!SameBandName(r.Name, wanted)) {
        FFile->SetPointer(r.Data + static_cast<uint64_t>(r.Size) + 2);
        continue;
      }
      std::string data;
      if (!ReadRecordData(r, data)) break;
      // The stream goes into a band of its own first, so a stream the reader
      // rejects leaves the caller's band as it was.
      TMPrintBand temp(nullptr);
      try {
        ReadBandStream(data, &temp, FPictureBudget);
      } catch (const std::exception &) {
        break;
      }
      band->ForceAssign(&temp);
      read = true;
      break;
    }
  }
  if (!read && failWhenMissing) throw EMPrintError(962, wanted);
  return read;
}

std::string TMPrintProject::ReadBytes(uint64_t from, uint64_t count)
{
  std::string data(static_cast<size_t>(count), '\0');
  FFile->SetPointer(from);
  if (count > 0 && FFile->Read(data.data(), static_cast<int>(count)) != static_cast<int>(count))
    throw EMFileError(FFile.get(), 111);
  return data;
}

TMPrintProject::TContents TMPrintProject::ReadContents()
{
  TContents c;
  if (FFile->GetSize() == 0) {
    c.Header = std::string(kHeader) + kCrLf;
    return c;
  }
  VerifyHeader();
  uint64_t end = FFile->GetPointer();
  c.Header = ReadBytes(0, end);
  TRecord r;
  while (NextRecord(r)) {
    std::string data;
    if (!ReadRecordData(r, data)) break;
    c.Records.push_back({r.Name, std::move(data)});
    end = r.Data + static_cast<uint64_t>(r.Size) + 2;
    FFile->SetPointer(end);
  }
  c.Tail = ReadBytes(end, FFile->GetSize() - end);
  return c;
}

void TMPrintProject::StoreContents(const TContents &contents)
{
  std::string data = contents.Header;
  for (const auto &[name, stream] : contents.Records)
    data += BandDescription(static_cast<int>(stream.size()), name) + stream + kCrLf;
  data += contents.Tail;
  try {
    // A writer killed before its rename left its file beside the project;
    // under the project's lock no live writer of it is at work.
    RemoveDeadWritersFiles(GetPath());
    WriteFileAtomic(GetPath(), data);
  } catch (const EOSError &e) {
    throw EMFileError(FFile.get(), 109, &e);
  }
}

bool TMPrintProject::DeleteBand(const std::string &name)
{
  if (!FileExists(GetPath())) return false;
  TOpen open(FFile.get(), true);
  TContents c = ReadContents();
  if (!EraseRecord(c.Records, name)) return false;
  StoreContents(c);
  return true;
}

void TMPrintProject::WriteBand(TMPrintBand *band, const std::string &name)
{
  std::string stream = StoredStream(band, name, GetPath());
  TOpen open(FFile.get(), true);
  TContents c = ReadContents();
  EraseRecord(c.Records, name);
  c.Records.push_back({name, std::move(stream)});
  StoreContents(c);
}

bool TMPrintProject::ShowBandEditor(TMPrintBand *band)
{
  if (Destroying() || !band || band->Destroying()) return false;
  band->Modified = false;
  if (!BandEditorRunner) Abort();
  BandEditorRunner(band, this);
  return band->Modified;
}

// ----------------------------------------------------------- bands in memory

TMPrintBand *TMPrintProject::CreateBand()
{
  FBands.push_back(std::make_unique<TMPrintBand>(nullptr));
  FBandNames.emplace_back();
  return FBands.back().get();
}

void TMPrintProject::CheckIndex(int index) const
{
  if (index < 0 || index >= GetBandCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TMPrintProject::DestroyBand(int index)
{
  CheckIndex(index);
  auto band = std::move(FBands[static_cast<size_t>(index)]);
  FBands.erase(FBands.begin() + index);
  FBandNames.erase(FBandNames.begin() + index);
}

void TMPrintProject::ClearBands()
{
  while (!FBands.empty()) DestroyBand(GetBandCount() - 1);
}

TMPrintBand *TMPrintProject::GetBands(int index) const
{
  CheckIndex(index);
  return FBands[static_cast<size_t>(index)].get();
}

std::string TMPrintProject::GetBandNames(int index) const
{
  CheckIndex(index);
  return FBandNames[static_cast<size_t>(index)];
}

void TMPrintProject::SetBandNames(int index, const std::string &name)
{
  CheckIndex(index);
  const std::string v = Trim(ValidateBandName(name));
  if (!v.empty())
    for (int i = 0; i < GetBandCount(); ++i)
      if (i != index && AnsiUpperCase(Trim(FBandNames[static_cast<size_t>(i)])) == AnsiUpperCase(v))
        throw EMPrintError(964, v);
  FBandNames[static_cast<size_t>(index)] = v;
}

TMPrintBand *TMPrintProject::FindBand(const std::string &name) const
{
  const std::string u = AnsiUpperCase(Trim(name));
  if (u.empty()) return nullptr;
  for (int i = 0; i < GetBandCount(); ++i)
    if (AnsiUpperCase(Trim(FBandNames[static_cast<size_t>(i)])) == u) return FBands[static_cast<size_t>(i)].get();
  return nullptr;
}

TMPrintBand *TMPrintProject::BandByName(const std::string &name) const
{
  TMPrintBand *b = FindBand(name);
  if (!b) throw EMPrintError(965, name);
  return b;
}

void TMPrintProject::ExchangeBands(int index1, int index2)
{
  if (FBands.empty()) return;
  index1 = std::clamp(index1, 0, GetBandCount() - 1);
  index2 = std::clamp(index2, 0, GetBandCount() - 1);
  if (index1 == index2) return;
  std::swap(FBands[static_cast<size_t>(index1)], FBands[static_cast<size_t>(index2)]);
  std::swap(FBandNames[static_cast<size_t>(index1)], FBandNames[static_cast<size_t>(index2)]);
}

void TMPrintProject::LoadAllBands()
{
  ClearBands();
  TStringList names;
  ReadBandNames(&names);
  TMPictureBudget budget;
  FPictureBudget = &budget;
  auto reset = ScopeExit([this] { FPictureBudget = nullptr; });
  for (int i = 0; i < names.Count(); ++i) {
    TMPrintBand *b = CreateBand();
    ReadBand(b, names.Get(i), true);
    SetBandNames(GetBandCount() - 1, names.Get(i));
  }
}

void TMPrintProject::SaveAllBands()
{
  // Every band is streamed before the file is touched, and the new file
  // replaces the old only when it is whole: a band that cannot be stored
  // leaves the file as it was.
  std::vector<std::pair<std::string, std::string>> records;
  for (int i = 0; i < GetBandCount(); ++i)
    records.emplace_back(GetBandNames(i), StoredStream(GetBands(i), GetBandNames(i), GetPath()));
  // With nothing to write, a missing or foreign file has no bands to remove.
  if (records.empty() && !FileExists(GetPath())) return;
  TOpen open(FFile.get(), true);
  TContents c;
  try {
    c = ReadContents();
  } catch (const EMPrintError &e) {
    if (records.empty() && e.Code == 961) return;
    throw;
  }
  c.Records = std::move(records);
  StoreContents(c);
}
