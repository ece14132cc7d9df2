#pragma once
// TRegistry over a typed file store with the Windows registry's model: two
// roots (the user's, HKEY_CURRENT_USER, and the machine's, HKEY_LOCAL_MACHINE),
// keys as paths such as "SOFTWARE\DRAVIK\HLVWin\Bazy" (letter case ignored,
// kept as first written), and values of type text or 32-bit integer.
//
// Each root is one file: $HLV_REGISTRY_USER (default
// $XDG_CONFIG_HOME/hlv/registry-user) and $HLV_REGISTRY_MACHINE (default
// /etc/hlv/registry-machine). Every write re-reads the file under a lock,
// changes it and replaces it through a temporary file and a rename, so two
// processes writing at once lose nothing and no reader sees half a file.
// A root whose file cannot be written refuses writes as Windows does for a
// user without rights: creating a key fails, writing a value raises. A file
// holding anything this reader does not understand (another header, a line
// of unknown kind or form, text outside CP1250) is read as far as it is
// understood and never written over: every write raises ERegistryException
// naming the file.
//
// Values under the user's "Software\Microsoft\Windows\CurrentVersion\Run" key
// are also kept as XDG autostart entries,
// $XDG_CONFIG_HOME/autostart/<value name>.desktop, Exec from the value's data,
// escaped by the desktop-entry rules. In the file name '/', '%', control
// characters and a leading '.' are written as %XX and the default value is
// "%", so each value has a visible file of its own.

#include <cstdint>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

using HKEY = uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

// Access masks, as on Windows; only read and write matter here.
constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr uint32_t KEY_SET_VALUE = 0x0002;
constexpr uint32_t KEY_CREATE_SUB_KEY = 0x0004;
constexpr uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr uint32_t KEY_READ = 0x20019;
constexpr uint32_t KEY_WRITE = 0x20006;
constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// Registry failures; the message names the value or key concerned.
class ERegistryException : public Exception {
    HLV_CLASS(ERegistryException, Exception)
public:
    using Exception::Exception;
};

struct TRegKeyInfo {
    int NumSubKeys = 0;
    int MaxSubKeyLen = 0;
    int NumValues = 0;
    int MaxValueLen = 0;
    int MaxDataLen = 0;
};

class TRegistry : public TObject {
    HLV_CLASS(TRegistry, TObject)
public:
    TRegistry();
    explicit TRegistry(uint32_t access);
    ~TRegistry() override;
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Default HKEY_CURRENT_USER. Changing it closes the open key.
    HKEY RootKey() const { return rootKey_; }
    void SetRootKey(HKEY root);
    uint32_t Access = KEY_ALL_ACCESS;

    // A key beginning with "\" is taken from the root, any other from the open
    // key. With canCreate a missing key is made (false when the root cannot be
    // written). False when the key does not exist.
    bool OpenKey(const std::string& key, bool canCreate);
    bool OpenKeyReadOnly(const std::string& key);
    void CloseKey();
    bool CreateKey(const std::string& key);
    // The open key's path, without a leading "\"; empty when none is open.
    std::string CurrentPath() const;
    bool KeyExists(const std::string& key);
    // Deletes the key with everything below it; false when it does not exist.
    bool DeleteKey(const std::string& key);
    bool HasSubKeys();
    // Subkey names of the open key in the order Windows gives them (upper-cased
    // names by code unit); value names in the order they were first written.
    void GetKeyNames(TStrings* strings);
    void GetValueNames(TStrings* strings);
    bool GetKeyInfo(TRegKeyInfo& info);

    bool ValueExists(const std::string& name);
    // rdUnknown when the value does not exist.
    TRegDataType GetDataType(const std::string& name);
    int GetDataSize(const std::string& name);  // -1 when absent

    // A value that is missing or of another type reads as absent: "" for
    // ReadString; ReadInteger raises ERegistryException naming the value. A
    // stored integer that is no 32-bit integer makes TryReadInteger false and
    // ReadInteger raise; it stays in the file as it stands.
    std::string ReadString(const std::string& name);
    int ReadInteger(const std::string& name);
    bool ReadBool(const std::string& name);
    bool TryReadString(const std::string& name, std::string& value);
    bool TryReadInteger(const std::string& name, int& value);

    // Raise ERegistryException naming the value when no key is open, the key
    // was opened read-only, or the root cannot be written.
    void WriteString(const std::string& name, const std::string& value);
    void WriteExpandString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, int value);
    void WriteBool(const std::string& name, bool value);
    // False when the value does not exist (or cannot be deleted).
    bool DeleteValue(const std::string& name);

    // Kept for code that sets it; every write goes to the file at once.
    bool LazyWrite = true;

private:
    std::string Resolve(const std::string& key) const;
    bool DoOpen(const std::string& key, bool canCreate, bool readOnly);
    void CheckWritable(const std::string& name) const;
    HKEY rootKey_ = HKEY_CURRENT_USER;
    bool open_ = false;
    bool readOnly_ = false;
    std::string currentPath_;
};

// The file behind a root (after the environment variables above).
std::string RegistryRootFile(HKEY root);
