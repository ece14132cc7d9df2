#include "library/print/Mprnproj.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "library/core/Mfierror.h"
#include "library/core/Qeltools.h"
#include "library/print/Mprerror.h"
#include "library/print/Mprnband.h"
#include "library/print/Mprnstrm.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char kHeader[] = "Do5DadidProject";
const char kCrLf[] = "\r\n";
const char kNameChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
// The size field holds 8 decimal digits.
constexpr int kMaxStream = 99999999;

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
    file->Open();
    // The share is an advisory lock on a descriptor of its own, so it holds
    // against other openers in this process as well as in others.
    FLock = ::open(Disk(file->GetPath()).c_str(), O_RDONLY | O_CLOEXEC);
    if (FLock < 0 || ::flock(FLock, (write ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
      const int err = FLock < 0 ? errno : EWOULDBLOCK;
      if (FLock >= 0) ::close(FLock);
      file->Close();
      EMWin32LastError cause(err, "LockFile");
      throw EMFileError(file, 104, &cause);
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

void TMPrintProject::WriteBandDescription(int size, const std::string &name)
{
  const std::string v = ValidateBandName(name);
  if (v.empty()) throw EMPrintError(963, GetPath());
  FFile->WriteLine(TxTools(std::to_string(size)).PadLeft('0', 8, 8) + v, kCrLf);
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
  if (record.Data + static_cast<uint64_t>(record.Size) + 2 <= record.Start) {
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
        ReadBandStream(data, &temp);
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

bool TMPrintProject::DeleteBand(const std::string &name)
{
  const std::string wanted = ValidateBandName(name);
  if (!FileExists(GetPath())) return false;
  TOpen open(FFile.get(), true);
  VerifyHeader();
  bool removed = false;
  uint64_t writePos = 0;
  TRecord r;
  uint64_t stop = FFile->GetPointer();
  for (;;) {
    stop = FFile->GetPointer();
    if (!NextRecord(r)) break;
    const uint64_t next = r.Data + static_cast<uint64_t>(r.Size) + 2;
    if (!removed) {
      if (SameBandName(r.Name, wanted)) {
        removed = true;
        writePos = r.Start;
      }
      FFile->SetPointer(next);
      continue;
    }
    std::string data;
    if (!ReadRecordData(r, data)) {
      FFile->SetPointer(r.Start);
      stop = r.Start;
      break;
    }
    FFile->SetPointer(writePos);
    WriteBandDescription(r.Size, r.Name);
    FFile->Write(data.data(), static_cast<int>(data.size()));
    FFile->Write(kCrLf, 2);
    writePos = FFile->GetPointer();
    FFile->SetPointer(next);
  }
  FFile->SetPointer(removed ? writePos : stop);
  FFile->SetEof();
  return removed;
}

void TMPrintProject::WriteBand(TMPrintBand *band, const std::string &name)
{
  // Checked before the file is touched: a band that cannot be stored
  // changes nothing.
  if (ValidateBandName(name).empty()) throw EMPrintError(963, GetPath());
  const std::string stream = WriteBandStream(band);
  if (stream.size() > static_cast<size_t>(kMaxStream))
    throw EMPrintStreamError("Band stream of " + std::to_string(stream.size()) +
                             " bytes does not fit the project file's size field");
  // An existing file is written into only when it is a project file; any
  // other file is left whole.
  bool fresh = !FileExists(GetPath());
  if (!fresh) {
    TOpen open(FFile.get(), false);
    if (FFile->GetSize() == 0)
      fresh = true;
    else
      VerifyHeader();
  }
  if (fresh) {
    TOpen open(FFile.get(), true);
    WriteHeader();
  }
  DeleteBand(name);
  TOpen open(FFile.get(), true);
  FFile->SetPointer(FFile->GetSize());
  WriteBandDescription(static_cast<int>(stream.size()), name);
  FFile->Write(stream.data(), static_cast<int>(stream.size()));
  FFile->Write(kCrLf, 2);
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
  for (int i = 0; i < names.Count(); ++i) {
    TMPrintBand *b = CreateBand();
    ReadBand(b, names.Get(i), true);
    SetBandNames(GetBandCount() - 1, names.Get(i));
  }
}

void TMPrintProject::SaveAllBands()
{
  try {
    TStringList names;
    ReadBandNames(&names);
    for (int i = 0; i < names.Count(); ++i) DeleteBand(names.Get(i));
  } catch (const std::exception &) {
    // A missing or foreign file only means there is nothing to remove.
  }
  for (int i = 0; i < GetBandCount(); ++i) WriteBand(GetBands(i), GetBandNames(i));
}
