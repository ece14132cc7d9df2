#include "library/core/Qelver.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "library/core/Qeltools.h"
#include "platform/rtl/SysUtils.h"

#define HLV_STR2(x) #x
#define HLV_STR(x) HLV_STR2(x)
#define HLV_FILE_VERSION                                                              \
  HLV_STR(HLV_VERSION_MAJOR) "." HLV_STR(HLV_VERSION_MINOR) "." HLV_STR(HLV_VERSION_PATCH) \
      "." HLV_STR(HLV_VERSION_TWEAK)

namespace {

// The version table: "name=value" lines. The translation entry is the 32-bit
// value of a version resource (language in the low half, code page in the
// high half), written in hex; the string values sit under the key that it
// selects, Polish in code page 1250.
__attribute__((used, retain, section(".hlvver"))) const char VersionTable[] =
    "\\VarFileInfo\\Translation=04E20415\n"
    "\\StringFileInfo\\041504e2\\CompanyName=DRAVIK\n"
    "\\StringFileInfo\\041504e2\\FileDescription=HLV < - > Sklep Internetowy\n"
    "\\StringFileInfo\\041504e2\\FileVersion=" HLV_FILE_VERSION "\n"
    "\\StringFileInfo\\041504e2\\InternalName=Hlv2www\n"
    "\\StringFileInfo\\041504e2\\OriginalFilename=Hlv2www\n"
    "\\StringFileInfo\\041504e2\\ProductName=HLV\n"
    "\\StringFileInfo\\041504e2\\ProductVersion=" HLV_FILE_VERSION "\n";

const char* const SectionName = ".hlvver";

bool ReadAt(int fd, uint64_t pos, void* dest, size_t size) {
  auto* p = static_cast<char*>(dest);
  while (size > 0) {
    ssize_t n = pread(fd, p, size, static_cast<off_t>(pos));
    if (n <= 0) return false;
    p += n;
    pos += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The size of the module's version table and its bytes; false when the file
// is no 64-bit ELF file or carries no table.
bool ReadVersionTable(const char* path, std::string& table) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = false;
  Elf64_Ehdr eh;
  if (ReadAt(fd, 0, &eh, sizeof eh) && memcmp(eh.e_ident, ELFMAG, SELFMAG) == 0 &&
      eh.e_ident[EI_CLASS] == ELFCLASS64 && eh.e_shentsize == sizeof(Elf64_Shdr) &&
      eh.e_shnum > 0 && eh.e_shstrndx < eh.e_shnum && eh.e_shnum < 4096) {
    std::vector<Elf64_Shdr> sh(eh.e_shnum);
    if (ReadAt(fd, eh.e_shoff, sh.data(), sh.size() * sizeof(Elf64_Shdr))) {
      const Elf64_Shdr& strs = sh[eh.e_shstrndx];
      std::string names(strs.sh_size < (1u << 20) ? strs.sh_size : 0, '\0');
      if (!names.empty() && ReadAt(fd, strs.sh_offset, names.data(), names.size())) {
        for (const Elf64_Shdr& s : sh) {
          if (s.sh_name >= names.size()) continue;
          if (strcmp(names.c_str() + s.sh_name, SectionName) != 0) continue;
          if (s.sh_type == SHT_NOBITS || s.sh_size == 0 || s.sh_size > (1u << 20)) break;
          table.assign(s.sh_size, '\0');
          ok = ReadAt(fd, s.sh_offset, table.data(), table.size());
          break;
        }
      }
    }
  }
  close(fd);
  if (ok) table.resize(strnlen(table.data(), table.size()));
  return ok;
}

bool FindValue(const std::string& table, const std::string& key, std::string& value) {
  size_t pos = 0;
  while (pos < table.size()) {
    size_t end = table.find('\n', pos);
    if (end == std::string::npos) end = table.size();
    size_t eq = table.find('=', pos);
    if (eq != std::string::npos && eq < end && eq - pos == key.size() &&
        table.compare(pos, key.size(), key) == 0) {
      value = table.substr(eq + 1, end - eq - 1);
      return true;
    }
    pos = end + 1;
  }
  return false;
}

bool IsBlank(const std::string& s) {
  for (unsigned char c : s)
    if (c > ' ') return false;
  return true;
}

// Word n of a version split at '.': runs of dots count as one, leading
// dots are skipped.
std::string SelectWord(const std::string& s, int index) { return TxTools(s).SelectWord(index, "."); }

int WordNumber(const std::string& word) {
  std::string w = Trim(word);
  if (w.empty()) return -1;
  size_t i = 0;
  if (w[0] == '+' || w[0] == '-') i = 1;
  if (i >= w.size()) return -1;
  for (size_t k = i; k < w.size(); ++k)
    if (w[k] < '0' || w[k] > '9') return -1;
  errno = 0;
  long v = strtol(w.c_str(), nullptr, 10);
  if (errno != 0 || v > INT32_MAX || v < INT32_MIN) return -1;
  return static_cast<int>(v);
}

std::string TwoDigits(int v) {
  char buf[16];
  snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}

std::string ExecutablePath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  return std::string(buf, static_cast<size_t>(n));
}

}  // namespace

uint32_t GetFileVersionField(const char* AModulePath, const char* AName, char* ADest,
                             uint32_t ADestLen, uint32_t* APacked) {
  if (APacked) *APacked = 0;
  if (!AModulePath || !AName) return 0;
  std::string table;
  if (!ReadVersionTable(AModulePath, table)) return 0;
  std::string translation;
  if (!FindValue(table, "\\VarFileInfo\\Translation", translation)) return 0;
  char* end = nullptr;
  unsigned long tr = strtoul(translation.c_str(), &end, 16);
  if (end == translation.c_str()) return 0;
  tr = ((tr & 0xFFFFul) << 16) | ((tr >> 16) & 0xFFFFul);
  char key[512];
  snprintf(key, sizeof key, "\\StringFileInfo\\%08lx\\%s", tr, AName);
  std::string value;
  if (!FindValue(table, key, value)) return 0;
  if (ADest && ADestLen > 0) {
    size_t n = value.size() < ADestLen - 1 ? value.size() : ADestLen - 1;
    memcpy(ADest, value.data(), n);
    ADest[n] = '\0';
    ADest[ADestLen - 1] = '\0';
  }
  if (APacked) {
    uint32_t packed = 0;
    int numbers = 0;
    size_t pos = 0;
    while (numbers < 4 && pos <= value.size()) {
      size_t stop = value.find_first_of(".,", pos);
      if (stop == std::string::npos) stop = value.size();
      std::string part = value.substr(pos, stop - pos);
      char* pend = nullptr;
      const char* c = part.c_str();
      unsigned long v = strtoul(c, &pend, 0);
      if (pend == c) break;  // not a number
      packed = (packed << 8) + (v & 0xFFu);
      ++numbers;
      if (stop >= value.size()) break;
      pos = stop + 1;
    }
    for (int i = numbers; i < 4; ++i) packed <<= 8;
    *APacked = packed;
  }
  return static_cast<uint32_t>(value.size());
}

TMExeVersion::TMExeVersion(TComponent* AOwner) : TComponent(AOwner) {}

std::string TMExeVersion::GetModuleName() const {
  if (!IsBlank(ModulePath)) return ModulePath;
  return ExecutablePath();
}

std::string TMExeVersion::Value(const char* AName) const {
  char buf[261];
  std::string module = GetModuleName();
  if (GetFileVersionField(module.c_str(), AName, buf, sizeof buf, nullptr) == 0)
    return std::string();
  return Trim(buf);
}

std::string TMExeVersion::GetCompanyName() const { return Value("CompanyName"); }
std::string TMExeVersion::GetFileDescription() const { return Value("FileDescription"); }
std::string TMExeVersion::GetFileVersion() const { return Value("FileVersion"); }
std::string TMExeVersion::GetInternalName() const { return Value("InternalName"); }
std::string TMExeVersion::GetLegalCopyright() const { return Value("LegalCopyright"); }
std::string TMExeVersion::GetLegalTrademarks() const { return Value("LegalTrademarks"); }
std::string TMExeVersion::GetOriginalFilename() const { return Value("OriginalFilename"); }
std::string TMExeVersion::GetProductName() const { return Value("ProductName"); }
std::string TMExeVersion::GetProductVersion() const { return Value("ProductVersion"); }
std::string TMExeVersion::GetComments() const { return Value("Comments"); }

std::string TMExeVersion::Word(int AIndex) const {
  return Trim(SelectWord(GetFileVersion(), AIndex));
}

std::string TMExeVersion::GetMajorVersion() const { return Word(0); }
std::string TMExeVersion::GetMinorVersion() const { return Word(1); }
std::string TMExeVersion::GetRelease() const { return Word(2); }
std::string TMExeVersion::GetBuild() const { return Word(3); }

std::string TMExeVersion::GetVersionString() const {
  std::string version = GetFileVersion();
  int major = WordNumber(SelectWord(version, 0));
  int minor = WordNumber(SelectWord(version, 1));
  int release = WordNumber(SelectWord(version, 2));
  int build = WordNumber(SelectWord(version, 3));
  if (major < 0) return std::string();
  std::string result = std::to_string(major);
  if (minor >= 0) {
    result += "." + TwoDigits(minor);
    if (release >= 1 || build >= 1) {
      result += ' ';
      result += release >= 1 ? static_cast<char>(64 + release) : '_';
    }
    if (build >= 1) result += " " + TwoDigits(build);
  }
  return result;
}
