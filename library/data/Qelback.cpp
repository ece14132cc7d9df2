/*
 * Writes dataset backups to one file and restores them: a CRLF text header guarded by an XOR
 * checksum, then blocks, each a header line opening with byte 0x01 followed by escaped block data.
 * Writing runs BeginBackup, WriteBlock for each batch of records and EndBackup, which rewrites the
 * header with the block count; restoring runs BeginRestore, CreateBlockIndex, ReadBlock by data
 * type and ordinal, and EndRestore. A block's raw text is one field-definition line and one line
 * per record; an optional OnCodeBlock handler may turn it into coded bytes, which are then escaped
 * so that no data byte is 0x00 or 0x01 and each 0x02 opens an escape pair. The FRaw, FCoded and
 * FEscape buffers, sized once per sequence by AllocBlocks, carry each block through these stages
 * in both directions, while FWriting and FRestoring decide which calls are allowed.
 */
#include "library/data/Qelback.h"

#include <algorithm>
#include <cstring>

#include "library/core/Mstrbuff.h"
#include "library/core/Qeltools.h"
#include "library/data/Mdataset.h"
#include "library/data/Mdterror.h"
#include "library/data/Qelfield.h"
#include "library/data/Umcustds.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The first header line; ReadHeader expects exactly these 19 characters plus CRLF as the file's
// first 21 bytes.
const char* const IdLine = "ZI5ZOVE_BACKUP_FILE";
// Written in place of the Blocks line until EndBackup; at 17 characters it is as wide as "Blocks:
// " with nine digits, so the header rewritten at offset 0 keeps that line's width.
const char* const Unfinished = "<UNFINISHED FILE>";
// Size of each read while scanning for a block start, and of each write of escaped block data.
constexpr int Chunk = 4096;
// Opens every block header line; EncodeBlock escapes each byte up to 0x02, so it does not occur in
// block data, which lets ScanToBlockStart find the next block.
constexpr char BlockStart = 0x01;
// In escaped block data, followed by '0', '1' or '2' for a byte of that value.
constexpr char Escape = 0x02;
// Inside a record value, followed by one hex digit for a character below 16.
constexpr char CharCode = 0x03;
// Between field definitions, and between the values of one record.
constexpr char Separator = 0x04;
// A whole value that is null; the reader ignores whatever follows it up to the next separator.
constexpr char NullValue = 0x05;

// Text for each block error raised here; 1307, raised by ReadBlock for an unreadable block, takes
// the default text.
const char* DataErrorText(int code) {
  switch (code) {
    case 1301: return "Błąd sekwencji backupu";
    case 1302: return "Nieznany format pliku backup";
    case 1303: return "Brak miejsca w bloku backupu na definicje pól";
    case 1304: return "Brak miejsca w bloku backupu na wartości pól";
    case 1305: return "Błąd nagłówka bloku backupu";
    case 1306: return "Błąd danych bloku backupu";
    default: return "Danych bloku backupu nie można odczytać";
  }
}

[[noreturn]] void Raise(int code) { throw EMDataError(code, DataErrorText(code)); }

std::string Hex(uint32_t value, int digits) { return TxTools::FromHexN(value, digits, true); }

// Reads exactly digits hex characters at pos, most significant first; it fails if they run past
// the end or one is not a hex digit, leaving value untouched. "0000001A" with 8 digits gives 26.
bool ReadHex(const std::string& s, size_t pos, int digits, uint32_t& value) {
  if (pos + static_cast<size_t>(digits) > s.size()) return false;
  uint32_t v = 0;
  for (int i = 0; i < digits; ++i) {
    bool ok = true;
    int d = TxTools::Char2Hex(s[pos + static_cast<size_t>(i)], ok);
    if (!ok) return false;
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  value = v;
  return true;
}

// Writer and reader both use the compressed date-time format, so dates survive the round trip as
// text.
std::string DT(TDateTime d) { return TdtTools(d).ToString(fmtDateTimeCompressed); }

TDateTime ParseDT(const std::string& s) {
  return TdtTools(TDateTime(0.0)).FromString(s, fmtDateTimeCompressed).Value();
}

// Header numbers: -1 for an empty text, a bare sign, any non-digit or a magnitude over INT32_MAX,
// so a damaged Blocks line reads as unfinished; "-1" itself also gives -1, and " 16384 " gives
// 16384.
int ReadDecimal(const std::string& s) {
  std::string t = Trim(s);
  if (t.empty()) return -1;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i >= t.size()) return -1;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return -1;
    v = v * 10 + (t[i] - '0');
    if (v > INT32_MAX) return -1;
  }
  return static_cast<int>(t[0] == '-' ? -v : v);
}

// Integer values of a record: decimal, 0 when unreadable.
int32_t ReadInteger(const std::string& s) {
  // The magnitude may reach 2147483648 before the sign is applied, so "-2147483648" gives
  // INT32_MIN while "2147483648" gives 0; an empty or sign-only text also gives 0.
  std::string t = Trim(s);
  size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  if (i >= t.size()) return 0;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return 0;
    v = v * 10 + (t[i] - '0');
    if (v > 2147483648LL) return 0;
  }
  if (t[0] == '-') v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return 0;
  return static_cast<int32_t>(v);
}

// Trims blanks and control characters and removes every CR and LF.
std::string CleanText(const std::string& s) {
  // Header values are written one per CRLF-ended line, so a line break left inside would split a
  // value into a line the reader takes as another key or skips.
  std::string t = Trim(s);
  t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == '\r' || c == '\n'; }),
          t.end());
  return Trim(t);
}

// Each definition starts with this letter; the reader maps the letters back case-insensitively, so
// every other field type is restored as a string.
char FieldLetter(TMFieldType t) {
  switch (t) {
    case mftInteger: return 'I';
    case mftFloat: return 'F';
    case mftExtended: return 'X';
    case mftDateTime: return 'D';
    default: return 'S';
  }
}

// Characters below 16 become 0x03 and a hex digit, so a record line holds no
// raw line break, separator or null mark.
void AddEscapedValue(TMStrBuffer& b, const std::string& v) {
  // The 0x03 mark is itself below 16 and so escaped too, which keeps the reader's decoding
  // unambiguous; a tab (9) becomes 0x03 followed by the digit 9.
  for (char c : v) {
    auto u = static_cast<unsigned char>(c);
    if (u < 16) {
      b.AddChar(CharCode);
      b.AddChar(TxTools::Hex2Char(u, true));
    } else {
      b.AddChar(c);
    }
  }
}

}  // namespace

// ----------------------------------------------------------------- header

void TMBackupHeader::Reset() {
  // Defaults: block size 16384, the current backup stamped now, not incremental, every text and
  // parameter empty.
  FileIndex = 0;
  BlockSize = 16384;
  CurrentBackup = Now();
  Incremental = false;
  PreviousBackup = TDateTime(0.0);
  EncryptionMethod.clear();
  ProgramName.clear();
  ProgramVersion.clear();
  DatabaseID.clear();
  BackupType.clear();
  User.clear();
  Station.clear();
  Comment.clear();
  for (auto& p : Params) p.clear();
}

// Brings a header into the range the writer produces: a non-negative file index, a block size
// within MinBlockSize..MaxBlockSize, no previous backup unless incremental, and never one later
// than the current backup.
void TMBackupHeader::Validate() {
  if (FileIndex < 0) FileIndex = 0;
  BlockSize = std::clamp(BlockSize, TMBackup::MinBlockSize, TMBackup::MaxBlockSize);
  if (!Incremental)
    PreviousBackup = TDateTime(0.0);
  else if (double(PreviousBackup) > double(CurrentBackup))
    PreviousBackup = CurrentBackup;
  // Cleaned so each value fits on its single header line.
  for (std::string* s : {&EncryptionMethod, &ProgramName, &ProgramVersion, &DatabaseID,
                         &BackupType, &User, &Station, &Comment})
    *s = CleanText(*s);
  for (auto& p : Params) p = CleanText(p);
}

// ---------------------------------------------------------------- helpers

std::string TMBackup::ValidateDataType(const std::string& ADataType) {
  // Keeps only ASCII letters, digits and underscore of the converted text; a leading digit gets an
  // underscore, so a converted "7 a-b" gives "_7ab", and an empty result stays empty.
  std::string plain = TxTools(Trim(ADataType)).NoPl();
  std::string r;
  for (char c : plain)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
      r += c;
  if (!r.empty() && r[0] >= '0' && r[0] <= '9') r.insert(r.begin(), '_');
  return r;
}

// XOR of the trimmed line's bytes, so surrounding blanks and the line end do not count;
// WriteHeader and ReadHeader apply it to the same lines, the id line included and the Checksum
// line excluded.
void TMBackup::ComputeHeaderChecksum(uint8_t& ACheck, const std::string& ALine) {
  for (char c : Trim(ALine)) ACheck ^= static_cast<uint8_t>(c);
}

// Matches the key case-insensitively at the start of the trimmed line and returns the rest,
// trimmed; "block size: 16384" matches "Block size:" with value "16384".
bool TMBackup::IsHeaderLine(const std::string& AKey, const std::string& ALine,
                            std::string& AValue) {
  std::string t = Trim(ALine);
  if (t.size() < AKey.size() || !SameText(t.substr(0, AKey.size()), AKey)) return false;
  AValue = Trim(t.substr(AKey.size()));
  return true;
}

// Layout after the 0x01 byte: 8 hex block number, 8 hex escaped data size, 2 hex data checksum,
// the data type, 2 hex line checksum. Fields are filled as they are read, so a false result can
// leave some set; only true means the line checksum matched.
bool TMBackup::ParseBlockHeader(const std::string& ALine, TMBackupIndexNode& ANode) {
  std::string s = TrimRight(ALine);
  if (s.size() < 2) return false;
  uint8_t computed = 0;
  // Computed before the 0x01 byte is erased, because WriteBlock's XOR includes it.
  for (size_t i = 0; i + 2 < s.size(); ++i) computed ^= static_cast<uint8_t>(s[i]);
  s.erase(0, 1);
  uint32_t v;
  if (!ReadHex(s, 0, 8, v)) return false;
  ANode.BlockNo = static_cast<int32_t>(v);
  if (!ReadHex(s, 8, 8, v)) return false;
  ANode.DataSize = static_cast<int32_t>(v);
  if (!ReadHex(s, 16, 2, v)) return false;
  ANode.DataCheck = static_cast<uint8_t>(v);
  // With a two-character type, s holds 22 characters and DataType is the two at offset 18; under
  // 20 leaves no room for the line checksum.
  if (s.size() < 18 + 2) return false;
  ANode.DataType = s.substr(18, s.size() - 20);
  if (!ReadHex(s, s.size() - 2, 2, v)) return false;
  return v == computed;
}

// -------------------------------------------------------------- component

TMBackup::TMBackup(TComponent* AOwner) : TMCustomFile(AOwner) {}

// Deactivates through SetActive(false), which frees the block index and the buffers.
TMBackup::~TMBackup() {
  try {
    SetActive(false);
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

// Deactivation ends any sequence and frees its memory; activation raises 1301 unless the file is
// already active or BeginBackup or BeginRestore has marked a sequence.
void TMBackup::SetActive(bool Value) {
  if (!Value) {
    FWriting = false;
    FRestoring = false;
    FreeBlockIndex();
    FreeBlocks();
    TMCustomFile::SetActive(false);
    return;
  }
  if (!GetActive() && !FWriting && !FRestoring) Raise(1301);
  TMCustomFile::SetActive(true);
}

// Raises 1301 outside a sequence begun by BeginBackup.
void TMBackup::CheckWriting() {
  if (!FWriting) Raise(1301);
  CheckActive(true);
}

// Raises 1301 outside a sequence begun by BeginRestore.
void TMBackup::CheckRestoring() {
  if (!FRestoring) Raise(1301);
  CheckActive(false);
}

// OnCodeBlock is asked with bcmSize how large a coded block of the raw size can grow; the escape
// buffer is twice the coded size because each byte can become a pair. With raw capacity 16384 and
// no handler: raw and coded buffers 16385 bytes, escape buffer 32769.
void TMBackup::AllocBlocks(int ASize) {
  FreeBlocks();
  FRawCapacity = std::max(ASize, MinBlockSize);
  FCodedCapacity = FRawCapacity;
  if (OnCodeBlock) {
    int size = FRawCapacity;
    OnCodeBlock(this, bcmSize, nullptr, size, nullptr, FRawCapacity);
    FCodedCapacity = std::max(size, MinBlockSize);
  }
  FRaw.assign(static_cast<size_t>(FRawCapacity) + 1, 0);
  FCoded.assign(static_cast<size_t>(FCodedCapacity) + 1, 0);
  FEscape.assign(2 * static_cast<size_t>(FCodedCapacity) + 1, 0);
}

// Zeroes the raw buffer before a block is built.
void TMBackup::ClearBlock() { std::fill(FRaw.begin(), FRaw.end(), 0); }

// Swapping with empty vectors releases their memory, which clear alone would keep.
void TMBackup::FreeBlocks() {
  std::vector<uint8_t>().swap(FRaw);
  std::vector<uint8_t>().swap(FCoded);
  std::vector<uint8_t>().swap(FEscape);
}

// The read cursor refers to index positions, so it is reset with the index.
void TMBackup::FreeBlockIndex() {
  FIndex.reset();
  FCursorPosition = -1;
  FCursorOrdinal = -1;
}

int TMBackup::GetBlockIndexSize() const { return FIndex ? static_cast<int>(FIndex->size()) : 0; }

// Null for a missing index or an out-of-range position.
TMBackupIndexNode* TMBackup::GetBlockIndexNodes(int APosition) const {
  if (!FIndex || APosition < 0 || APosition >= static_cast<int>(FIndex->size())) return nullptr;
  return &(*FIndex)[static_cast<size_t>(APosition)];
}

// Reads chunk by chunk from the pointer and leaves it on the first 0x01 found, so the next line
// read is a block header; with none left the pointer stays at the end. A chunk read at 1000 with
// 0x01 at offset 37 leaves it at 1037.
void TMBackup::ScanToBlockStart() {
  char buf[Chunk];
  for (;;) {
    uint64_t pos = GetPointer();
    int n = DoRead(buf, Chunk);
    if (n <= 0) return;  // at the end of the file
    const void* hit = memchr(buf, BlockStart, static_cast<size_t>(n));
    if (hit) {
      SetPointer(pos + static_cast<uint64_t>(static_cast<const char*>(hit) - buf));
      return;
    }
  }
}

// ------------------------------------------------------------ text header

void TMBackup::WriteHeader(const TMBackupHeader& AHeader, int ABlocks, bool ALastFile,
                           TDateTime AStart, TDateTime AFinish) {
  std::vector<std::string> lines;
  lines.push_back(IdLine);
  // BeginBackup passes -1, marking the file unfinished until EndBackup writes the count;
  // BeginRestore reports such a file with status 2.
  if (ABlocks < 0) {
    lines.push_back(Unfinished);
  } else {
    char b[32];
    // Nine digits keep this line at the same 17 characters as the unfinished marker.
    snprintf(b, sizeof b, "Blocks: %09d", ABlocks);
    lines.push_back(b);
  }
  lines.push_back("File index: " + std::to_string(AHeader.FileIndex));
  lines.push_back(std::string("Last file: ") + (ALastFile ? "Y" : "N"));
  lines.push_back("Block size: " + std::to_string(AHeader.BlockSize));
  lines.push_back("Start: " + DT(AStart));
  lines.push_back("Finish: " + DT(AFinish));
  lines.push_back("Current backup: " + DT(AHeader.CurrentBackup));
  lines.push_back(std::string("Incremental: ") + (AHeader.Incremental ? "Y" : "N"));
  lines.push_back("Previous backup: " + DT(AHeader.PreviousBackup));
  lines.push_back("Encryption method: " + AHeader.EncryptionMethod);
  lines.push_back("Program name: " + AHeader.ProgramName);
  lines.push_back("Program version: " + AHeader.ProgramVersion);
  lines.push_back("Database ID: " + AHeader.DatabaseID);
  lines.push_back("Backup type: " + AHeader.BackupType);
  lines.push_back("User: " + AHeader.User);
  lines.push_back("Station: " + AHeader.Station);
  lines.push_back("Comment: " + AHeader.Comment);
  // Only non-empty parameters are written, as Param1 to Param8.
  for (int i = 0; i < 8; ++i)
    if (!AHeader.Params[i].empty())
      lines.push_back("Param" + std::to_string(i + 1) + ": " + AHeader.Params[i]);
  uint8_t check = 0;
  std::string text;
  for (const std::string& l : lines) {
    ComputeHeaderChecksum(check, l);
    text += l + "\r\n";
  }
  // The Checksum line itself stays out of the XOR.
  text += "Checksum: " + Hex(check, 2) + "\r\n";
  DoWrite(text.data(), static_cast<int>(text.size()));
}

bool TMBackup::ReadHeader(TMBackupHeader& AHeader, int& ABlocks, bool& ALastFile,
                          TDateTime& AStart, TDateTime& AFinish) {
  // These defaults remain for any line the file lacks.
  AHeader.Reset();
  ABlocks = -1;
  ALastFile = true;
  AStart = TDateTime(0.0);
  AFinish = TDateTime(0.0);
  char id[21];
  // The id line is compared byte for byte, case and line end included, unlike the keys below.
  if (DoRead(id, 21) != 21 || memcmp(id, "ZI5ZOVE_BACKUP_FILE\r\n", 21) != 0) Raise(1302);
  uint8_t check = 0;
  // The id line enters the XOR as the writer's did.
  ComputeHeaderChecksum(check, IdLine);
  // Any text not starting with N or n, an empty one included, counts as yes.
  auto yes = [](const std::string& v) { return v.empty() || (v[0] != 'N' && v[0] != 'n'); };
  std::string line, value;
  while (DoReadLine(line, "\r\n")) {
    // Reading stops here, leaving the pointer just past the Checksum line where blocks begin; true
    // only if the stated hex matches the XOR of all earlier lines, compared case-insensitively.
    if (IsHeaderLine("Checksum:", line, value)) return SameText(value, Hex(check, 2));
    // Every line, an unknown one included, enters the XOR before it is interpreted.
    ComputeHeaderChecksum(check, line);
    if (IsHeaderLine("Blocks:", line, value)) ABlocks = ReadDecimal(value);
    else if (IsHeaderLine("File index:", line, value)) AHeader.FileIndex = ReadDecimal(value);
    else if (IsHeaderLine("Last file:", line, value)) ALastFile = yes(value);
    else if (IsHeaderLine("Block size:", line, value)) AHeader.BlockSize = ReadDecimal(value);
    else if (IsHeaderLine("Start:", line, value)) AStart = ParseDT(value);
    else if (IsHeaderLine("Finish:", line, value)) AFinish = ParseDT(value);
    else if (IsHeaderLine("Current backup:", line, value)) AHeader.CurrentBackup = ParseDT(value);
    else if (IsHeaderLine("Incremental:", line, value)) AHeader.Incremental = yes(value);
    else if (IsHeaderLine("Previous backup:", line, value)) AHeader.PreviousBackup = ParseDT(value);
    else if (IsHeaderLine("Encryption method:", line, value)) AHeader.EncryptionMethod = value;
    else if (IsHeaderLine("Program name:", line, value)) AHeader.ProgramName = value;
    else if (IsHeaderLine("Program version:", line, value)) AHeader.ProgramVersion = value;
    else if (IsHeaderLine("Database ID:", line, value)) AHeader.DatabaseID = value;
    else if (IsHeaderLine("Backup type:", line, value)) AHeader.BackupType = value;
    else if (IsHeaderLine("User:", line, value)) AHeader.User = value;
    else if (IsHeaderLine("Station:", line, value)) AHeader.Station = value;
    else if (IsHeaderLine("Comment:", line, value)) AHeader.Comment = value;
    else {
      // Lines matching no key are skipped, though their bytes are already in the checksum.
      for (int i = 0; i < 8; ++i)
        if (IsHeaderLine("Param" + std::to_string(i + 1) + ":", line, value)) {
          AHeader.Params[i] = value;
          break;
        }
    }
  }
  return false;  // no checksum line before the end of the file
}

// ----------------------------------------------------------------- writing

void TMBackup::BeginBackup(TMBackupHeader& AHeader) {
  CheckNotActive();
  AHeader.Validate();
  SetRandomAccess(false);
  SetReadOnly(false);
  FBlockCounter = 0;
  // If a later step raises, the guard's lambda closes the file.
  auto Sprzatanie = ScopeFail([&] { Close(); });
  AllocBlocks(AHeader.BlockSize);
  // Set before Open: SetActive(true) raises 1301 unless a sequence is marked.
  FWriting = true;
  FRestoring = false;
  Open();
  SetPointer(0);
  // The header starts unfinished with a zero finish time; EndBackup rewrites it.
  WriteHeader(AHeader, -1, true, Now(), TDateTime(0.0));
  DoSetEof();
  DoFlush();
}

bool TMBackup::CanWriteMoreBlocks(uint64_t ASizeLimit) {
  CheckWriting();
  // True while the file plus the largest escaped block, twice the coded capacity, stays under the
  // limit: with coded capacity 16384 and limit 1000000, only a size below 967232 allows another
  // block.
  return GetSize() + 2 * static_cast<uint64_t>(FCodedCapacity) < ASizeLimit;
}

int TMBackup::StoreFieldDefinitions(const std::string& ADataType, TMCustomDataSet* ADataSet,
                                    std::vector<TMFieldType>& ATypes) {
  TMStrBuffer line;
  ATypes.clear();
  int count = ADataSet->GetFieldCount();
  // The loop runs past the dataset's fields so OnStoreFieldDefinition can add, rename or retype
  // definitions; the first blank name ends the list, which without a handler happens at index
  // count.
  for (int i = 0;; ++i) {
    TMFieldType type = mftString;
    std::string name;
    if (i < count) {
      TMField* f = ADataSet->Fields()->GetFields(i);
      type = f->DataType();
      name = f->FieldName();
    }
    if (OnStoreFieldDefinition) OnStoreFieldDefinition(this, ADataType, ADataSet, i, type, name);
    if (Trim(name).empty()) break;
    if (i > 0) line.AddChar(Separator);
    line.AddChar(FieldLetter(type));
    line.AddStr(name);
    ATypes.push_back(type);
  }
  line.AddStr("\r\n");
  std::string text = line.Data();
  // The definitions must fit in one raw block, or 1303 is raised.
  if (static_cast<int>(text.size()) > FRawCapacity) Raise(1303);
  // Definitions go at the start of the raw block; the returned length is where WriteBlock puts the
  // first record.
  memcpy(FRaw.data(), text.data(), text.size());
  return static_cast<int>(text.size());
}

// The value parameters keep their contents across calls: a null field leaves the previous record's
// value there, and OnStoreFieldValue may read or change type, null state and value before the line
// is written.
std::string TMBackup::StoreValues(const std::string& ADataType, TMCustomDataSet* ADataSet,
                                  const std::vector<TMFieldType>& ATypes, std::string& AString,
                                  int32_t& AInt, double& AFloat, long double& AExtended,
                                  TDateTime& ADateTime) {
  TMStrBuffer line;
  int count = ADataSet->GetFieldCount();
  // One value per stored definition; past the dataset's fields a value starts as a null string
  // unless the handler changes it.
  for (size_t i = 0; i < ATypes.size(); ++i) {
    TMFieldType type = mftString;
    bool isNull = true;
    if (static_cast<int>(i) < count) {
      TMField* f = ADataSet->Fields()->GetFields(static_cast<int>(i));
      type = f->DataType();
      isNull = f->GetIsNull();
      if (!isNull) {
        switch (type) {
          case mftInteger: AInt = f->GetAsInteger(); break;
          case mftFloat: AFloat = f->GetAsFloat(); break;
          case mftExtended: AExtended = f->GetAsExtended(); break;
          case mftDateTime: ADateTime = f->GetAsDateTime(); break;
          default: AString = f->GetAsString(); break;
        }
      }
    }
    if (OnStoreFieldValue)
      OnStoreFieldValue(this, ADataType, ADataSet, static_cast<int>(i), type, isNull, AString,
                        AInt, AFloat, AExtended, ADateTime);
    // Three fields with the second null give "12", 0x04, 0x05, 0x04, "abc" and CRLF.
    if (i > 0) line.AddChar(Separator);
    if (isNull) {
      line.AddChar(NullValue);
      continue;
    }
    switch (type) {
      // Numbers and dates pass through the same escaping as strings.
      case mftInteger: AddEscapedValue(line, std::to_string(AInt)); break;
      case mftFloat: AddEscapedValue(line, TfTools(AFloat).ToDBField(0, 12)); break;
      case mftExtended: AddEscapedValue(line, TxfTools(AExtended).ToDBField(0, 12)); break;
      case mftDateTime: AddEscapedValue(line, DT(ADateTime)); break;
      default: AddEscapedValue(line, AString); break;
    }
  }
  line.AddStr("\r\n");
  return line.Data();
}

// Returns the escaped length in FEscape and the XOR of the coded bytes before escaping, which
// DecodeBlock checks after unescaping; without OnCodeBlock the raw bytes are the coded bytes.
int TMBackup::EncodeBlock(int ARawLength, uint8_t& ACheck) {
  const uint8_t* coded = FRaw.data();
  int codedLength = ARawLength;
  if (OnCodeBlock) {
    int size = ARawLength;
    OnCodeBlock(this, bcmEncode, FCoded.data(), size, FRaw.data(), ARawLength);
    // A transform that claims more than its buffer would corrupt the file.
    if (size < 0 || size > FCodedCapacity) Raise(1304);
    coded = FCoded.data();
    codedLength = size;
  }
  ACheck = 0;
  int n = 0;
  for (int i = 0; i < codedLength; ++i) {
    uint8_t b = coded[i];
    ACheck ^= b;
    // Coded 0x41 0x01 becomes 0x41 0x02 '1', three bytes, with check 0x40.
    if (b <= 2) {
      FEscape[static_cast<size_t>(n++)] = Escape;
      FEscape[static_cast<size_t>(n++)] = static_cast<uint8_t>('0' + b);
    } else {
      FEscape[static_cast<size_t>(n++)] = b;
    }
  }
  return n;
}

bool TMBackup::WriteBlock(const std::string& ADataType, TMCustomDataSet* ADataSet) {
  // Cleaned as CreateBlockIndex cleans stored types, so ReadBlock can match them.
  std::string type = ValidateDataType(ADataType);
  CheckWriting();
  // Storing starts at the current record and goes on until the block is full or the dataset ends.
  if (!ADataSet || !ADataSet->Active() || ADataSet->Eof()) return false;
  auto Sprzatanie = ScopeFail([&] { Close(); });
  ClearBlock();
  std::vector<TMFieldType> types;
  int length = StoreFieldDefinitions(ADataType, ADataSet, types);
  std::string s;
  // Carried across records for StoreValues.
  int32_t n = 0;
  double f = 0;
  long double x = 0;
  TDateTime d(0.0);
  bool stored = false;
  while (!ADataSet->Eof()) {
    bool can = true;
    // OnCanStoreRecord may skip a record; a skipped record is still passed by Next.
    if (OnCanStoreRecord) OnCanStoreRecord(this, ADataType, ADataSet, can);
    if (can) {
      std::string line = StoreValues(ADataType, ADataSet, types, s, n, f, x, d);
      // A record that does not fit ends the block and stays current for the next WriteBlock; only
      // a record too large for a block holding just the definitions raises 1304.
      if (length + static_cast<int>(line.size()) > FRawCapacity) {
        if (stored) break;  // the row stays current for the next block
        Raise(1304);
      }
      memcpy(FRaw.data() + length, line.data(), line.size());
      length += static_cast<int>(line.size());
      stored = true;
    }
    ADataSet->Next();
  }
  // When every record was skipped, nothing is written and false is returned.
  if (stored) {
    uint8_t check = 0;
    int escaped = EncodeBlock(length, check);
    // Fields in the order ParseBlockHeader reads them, the size being that of the escaped data.
    std::string header = std::string(1, BlockStart) + Hex(static_cast<uint32_t>(FBlockCounter), 8) +
                         Hex(static_cast<uint32_t>(escaped), 8) + Hex(check, 2) + type;
    uint8_t lineCheck = 0;
    // The XOR covers the 0x01 byte too.
    for (char c : header) lineCheck ^= static_cast<uint8_t>(c);
    header += Hex(lineCheck, 2) + "\r\n";
    DoWrite(header.data(), static_cast<int>(header.size()));
    for (int pos = 0; pos < escaped; pos += Chunk)
      DoWrite(FEscape.data() + pos, std::min(Chunk, escaped - pos));
    // Block numbers count from 0 within the file.
    ++FBlockCounter;
    DoFlush();
  }
  return stored;
}

// Reads back the header BeginBackup wrote to recover its values and start time, then overwrites it
// at offset 0 with the block count, last-file flag and finish time; AElapsed is finish minus start
// in TDateTime days.
void TMBackup::EndBackup(int& ABlockCount, TDateTime& AElapsed, bool ALastFile) {
  CheckWriting();
  ABlockCount = FBlockCounter;
  SetPointer(0);
  TMBackupHeader header;
  int blocks;
  bool last;
  TDateTime start, finish;
  // Its result is not checked; the header is validated again before rewriting.
  ReadHeader(header, blocks, last, start, finish);
  header.Validate();
  SetPointer(0);
  finish = Now();
  WriteHeader(header, FBlockCounter, ALastFile, start, finish);
  AElapsed = TDateTime(double(finish) - double(start));
  Close();
}

// ----------------------------------------------------------------- reading

int TMBackup::BeginRestore(TMBackupHeader& AHeader, int& ABlockCount, bool& ALastFile) {
  // Returns 0 for a good header, 1 for a missing or wrong checksum or an out-of-range block size,
  // 2 for an unfinished file; blocks can be indexed in every case.
  CheckNotActive();
  AHeader.Reset();
  ABlockCount = 0;
  ALastFile = true;
  // Random access for index and block reads, no writes.
  SetRandomAccess(true);
  SetReadOnly(true);
  FBlockCounter = 0;
  FWriting = false;
  // Set before Open, as in BeginBackup.
  FRestoring = true;
  auto Sprzatanie = ScopeFail([&] { Close(); });
  Open();
  SetPointer(0);
  TDateTime start, finish;
  int blocks;
  bool valid = ReadHeader(AHeader, blocks, ALastFile, start, finish);
  int status = !valid ? 1 : blocks < 0 ? 2 : 0;
  FBlockCounter = blocks;
  ABlockCount = blocks;
  // A header stating a block size no writer produces is damaged: it is
  // reported as invalid and the buffers keep to the writer's range, so a
  // broken number never decides how much memory is taken.
  if (AHeader.BlockSize < MinBlockSize || AHeader.BlockSize > MaxBlockSize) status = 1;
  AllocBlocks(std::clamp(AHeader.BlockSize, MinBlockSize, MaxBlockSize));
  // Leaves the pointer on the first block's 0x01, so CreateBlockIndex starts at a header line.
  ScanToBlockStart();
  return status;
}

int TMBackup::CreateBlockIndex(int& AHeaderErrors, int& ADataErrors) {
  CheckRestoring();
  AHeaderErrors = 0;
  ADataErrors = 0;
  FreeBlockIndex();
  FIndex = std::make_unique<std::vector<TMBackupIndexNode>>();
  {
    auto Sprzatanie = ScopeFail([&] { Close(); });
    uint64_t size = GetSize();
    for (;;) {
      TMBackupIndexNode node;
      std::string line;
      if (!DoReadLine(line, "\r\n")) break;
      // After the start scan and after each block the pointer sits on 0x01 or at the end, so any
      // other first byte raises 1301.
      if (line.empty() || line[0] != BlockStart) Raise(1301);
      node.HeaderLine = line;
      node.DataPos = GetPointer();
      // Only a header whose checksum matches clears HeaderError.
      if (ParseBlockHeader(line, node)) node.HeaderError = false;
      // Cleaned as ReadBlock cleans the requested type, so they compare alike.
      node.DataType = ValidateDataType(node.DataType);
      bool confirmed = false;
      // The stated size is confirmed when the data ends at or past the file size, or when the byte
      // right after it is 0x01.
      if (node.DataSize > 0) {
        uint64_t end = node.DataPos + static_cast<uint64_t>(node.DataSize);
        if (end >= size) {
          confirmed = true;
        } else {
          SetPointer(end);
          char b = 0;
          confirmed = DoRead(&b, 1) == 1 && b == BlockStart;
        }
        if (confirmed) {
          node.DataError = false;
          // The test read moved one byte on; this returns to the next header.
          SetPointer(end);
        }
      }
      // An unconfirmed size is replaced by the distance to the next 0x01 or the end, DataError
      // staying set: stated 500 but 0x01 found 480 bytes after DataPos gives 480.
      if (!confirmed) {
        SetPointer(node.DataPos);
        ScanToBlockStart();
        node.DataSize = static_cast<int32_t>(std::min<uint64_t>(GetPointer() - node.DataPos, INT32_MAX));
      }
      if (node.HeaderError) ++AHeaderErrors;
      if (node.DataError) ++ADataErrors;
      FIndex->push_back(std::move(node));
    }
  }
  return static_cast<int>(FIndex->size());
}

// AOrdinal counts blocks of the type from 0 in file order; false when there is no such block, 1305
// or 1306 for a flagged block not accepted, 1307 when it cannot be decoded.
bool TMBackup::ReadBlock(const std::string& ADataType, int AOrdinal, TMCustomDataSet* ADataSet,
                         bool AAcceptHeaderError, bool AAcceptDataError) {
  std::string type = ValidateDataType(ADataType);
  if (!FRestoring || !FIndex) Raise(1301);
  CheckActive(false);
  if (AOrdinal < 0) return false;
  int start = 0, ordinal = 0;
  int size = static_cast<int>(FIndex->size());
  // The search resumes from the last block found when the type matches and the ordinal is not
  // lower: after ordinal 3 at index 10, asking for 5 passes index 10 and the next block of the
  // type and reads the one after.
  if (FCursorPosition >= 0 && FCursorPosition < size &&
      SameText((*FIndex)[static_cast<size_t>(FCursorPosition)].DataType, type) &&
      AOrdinal >= FCursorOrdinal) {
    start = FCursorPosition;
    ordinal = FCursorOrdinal;
  } else {
    // Otherwise the search restarts from the first block.
    FCursorPosition = -1;
    FCursorOrdinal = -1;
  }
  for (int i = start; i < size; ++i) {
    TMBackupIndexNode& node = (*FIndex)[static_cast<size_t>(i)];
    if (!SameText(node.DataType, type)) continue;
    if (ordinal != AOrdinal) {
      ++ordinal;
      continue;
    }
    if (node.HeaderError && !AAcceptHeaderError) Raise(1305);
    if (node.DataError && !AAcceptDataError) Raise(1306);
    if (!ReadBlockFromPointer(node.DataPos, node.DataSize, node.DataCheck, ADataSet)) Raise(1307);
    // The cursor moves only after a successful read.
    FCursorPosition = i;
    FCursorOrdinal = ordinal;
    return true;
  }
  return false;
}

// Undoes EncodeBlock into FCoded and checks the XOR, then decodes with OnCodeBlock into FRaw or
// copies. False for an escape at the end, an escape not followed by '0' to '2', output past a
// buffer's capacity, a checksum mismatch or a decoded size out of range.
bool TMBackup::DecodeBlock(int AEscapedLength, uint8_t ACheck, int& ARawLength) {
  int n = 0;
  uint8_t check = 0;
  for (int i = 0; i < AEscapedLength; ++i) {
    uint8_t b = FEscape[static_cast<size_t>(i)];
    if (b == static_cast<uint8_t>(Escape)) {
      if (i + 1 >= AEscapedLength) return false;
      uint8_t e = FEscape[static_cast<size_t>(++i)];
      if (e < '0' || e > '2') return false;
      b = static_cast<uint8_t>(e - '0');
    }
    if (n >= FCodedCapacity) return false;
    FCoded[static_cast<size_t>(n++)] = b;
    check ^= b;
  }
  if (check != ACheck) return false;
  if (OnCodeBlock) {
    int size = n;
    OnCodeBlock(this, bcmDecode, FRaw.data(), size, FCoded.data(), n);
    if (size < 0 || size > FRawCapacity) return false;
    ARawLength = size;
  } else {
    if (n > FRawCapacity) return false;
    memcpy(FRaw.data(), FCoded.data(), static_cast<size_t>(n));
    ARawLength = n;
  }
  return true;
}

// Appends the block's records to ADataSet and restores the file pointer afterwards; true once the
// definition line parsed, even if records stop early.
bool TMBackup::ReadBlockFromPointer(uint64_t ADataPos, int ADataSize, uint8_t ADataCheck,
                                    TMCustomDataSet* ADataSet) {
  CheckRestoring();
  if (!ADataSet) return false;
  uint64_t saved = GetPointer();
  bool readable = false;
  {
    auto Sprzatanie = ScopeFail([&] { Close(); });
    SetPointer(ADataPos);
    // At most twice the coded capacity is read; a larger stated size never equals got, so the
    // block is unreadable.
    int limit = 2 * FCodedCapacity;
    int got = 0;
    if (ADataSize >= 0) {
      int want = std::min(ADataSize, limit);
      while (got < want) {
        int n = DoRead(FEscape.data() + got, std::min(Chunk, want - got));
        if (n <= 0) break;
        got += n;
      }
    }
    int rawLength = 0;
    if (ADataSize >= 0 && got == ADataSize && DecodeBlock(got, ADataCheck, rawLength)) {
      const char* data = reinterpret_cast<const char*>(FRaw.data());
      int pos = 0;
      auto skipLineEnds = [&] {
        while (pos < rawLength && (data[pos] == '\r' || data[pos] == '\n')) ++pos;
      };
      // Field definitions.
      TMDataSet stored(nullptr);
      std::vector<TMFieldType> types;
      bool good = true;
      while (pos < rawLength && data[pos] != '\r' && data[pos] != '\n') {
        // Letters are accepted in either case; an unknown one makes the block unreadable and
        // leaves ADataSet untouched.
        char letter = static_cast<char>(toupper(static_cast<unsigned char>(data[pos])));
        TMFieldType type;
        switch (letter) {
          case 'S': type = mftString; break;
          case 'I': type = mftInteger; break;
          case 'F': type = mftFloat; break;
          case 'X': type = mftExtended; break;
          case 'D': type = mftDateTime; break;
          default: good = false; type = mftString; break;
        }
        if (!good) break;
        int start = ++pos;
        while (pos < rawLength && data[pos] != Separator && data[pos] != '\r' && data[pos] != '\n')
          ++pos;
        TMField* field = stored.Fields()->Add();
        // A name runs to the next separator or line end and is trimmed.
        field->SetName(Trim(std::string(data + start, static_cast<size_t>(pos - start))));
        field->SetType(type);
        types.push_back(type);
        if (pos < rawLength && data[pos] == Separator) ++pos;
      }
      if (good) {
        skipLineEnds();
        // An inactive target takes the stored definitions as its fields; an active one keeps its
        // own, and only fields of the same name receive values.
        if (!ADataSet->Active()) {
          ADataSet->SetFields(stored.Fields());
          ADataSet->Open();
        }
        // Stored field -> target field index, or -1.
        int fieldCount = stored.Fields()->Count();
        for (int i = 0; i < fieldCount; ++i) {
          TMField* sf = stored.Fields()->GetFields(i);
          TMField* target = ADataSet->FindField(sf->FieldName());
          // Param maps each stored field to a target field index, or -1 when the target has no
          // field of that name.
          sf->Param = target ? target->Index() : -1;
        }
        // Records, until one is not good.
        while (pos < rawLength) {
          int lineStart = pos;
          // Each line is appended as a new record before its values are known.
          ADataSet->Append();
          int values = 0;
          for (;;) {
            std::string value;
            bool isNull = false;
            while (pos < rawLength && data[pos] != Separator && data[pos] != '\r' &&
                   data[pos] != '\n') {
              char c = data[pos++];
              // After a null mark the rest of the value is skipped.
              if (isNull) continue;
              if (c == NullValue) {
                isNull = true;
              } else if (c == CharCode && pos < rawLength) {
                // A 0x03 not followed by a hex digit is kept as it is.
                bool ok = true;
                int code = TxTools::Char2Hex(data[pos], ok);
                if (ok) {
                  value += static_cast<char>(code);
                  ++pos;
                } else {
                  value += c;
                }
              } else {
                value += c;
              }
            }
            // Values beyond the stored definitions are dropped.
            if (values < fieldCount && pos > lineStart) {
              TMField* sf = stored.Fields()->GetFields(values);
              TMField* target =
                  sf->Param >= 0 ? ADataSet->Fields()->GetFields(sf->Param) : nullptr;
              if (target) {
                if (isNull) {
                  target->SetNull();
                } else {
                  switch (types[static_cast<size_t>(values)]) {
                    // Unreadable integers become 0.
                    case mftInteger: target->SetAsInteger(ReadInteger(value)); break;
                    case mftFloat: target->SetAsFloat(TfTools().FromDBField(value).Value()); break;
                    case mftExtended:
                      target->SetAsExtended(TxfTools().FromDBField(value).Value());
                      break;
                    case mftDateTime: target->SetAsDateTime(ParseDT(value)); break;
                    default: target->SetAsString(value); break;
                  }
                }
              }
            }
            ++values;
            if (pos < rawLength && data[pos] == Separator) {
              ++pos;
              continue;
            }
            break;
          }
          skipLineEnds();
          // A record with too few or too many values is deleted and ends the block's records;
          // those before it stay. With three definitions, a two-value line is removed this way.
          if (values != fieldCount || pos == lineStart) {
            ADataSet->Delete();
            break;
          }
        }
        readable = true;
      }
    }
    SetPointer(saved);
  }
  return readable;
}

// Raises 1301 outside a restore, then closes the file.
void TMBackup::EndRestore() {
  CheckRestoring();
  Close();
}
