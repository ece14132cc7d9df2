/*
 * Keeps a Windows-style registry in text files, one per root: the current user and the local
 * machine each map to a file named by RegistryRootFile, and any other root has none. Every read
 * parses the whole file afresh into a Tree of keys indexed by upper-cased path, so writes by other
 * processes show at once. Every write goes through Modify, which locks a sibling ".lock" file,
 * re-reads, applies a change function and replaces the file whole. TRegistry itself holds only the
 * root, the open key's stored path and a read-only flag, and resolves names against that path.
 * Writes to the current user's Run key also mirror its string values into desktop autostart
 * entries, and a file holding anything the parser did not understand is never rewritten.
 */
#include "platform/registry/Registry.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Process.h"

namespace {

// ------------------------------------------------------------- the store

struct Value {
    // Lookups ignore case (AnsiSameText). StoreValue keeps this spelling when a later write uses
    // other case, while Parse takes the spelling of the last line read.
    std::string name;  // as first written
    TRegDataType type = rdString;
    // For rdString and rdExpandString this is the data. For rdInteger it is filled only when
    // badNumber is set, and number is then 0.
    std::string text;  // of an integer: its stored text when that is no 32-bit integer
    int32_t number = 0;
    bool badNumber = false;
};

// A key's stored path keeps its case, while the Tree is indexed by the upper-cased path, so
// "Software" and "SOFTWARE" are one key.
struct Key {
    std::string path;           // as first written, components joined by '\'
    std::vector<Value> values;  // in the order written

    // Linear, case-insensitive search. The pointer returned points into values and goes stale once
    // values grows.
    Value* Find(const std::string& name)
    {
        for (Value& v : values)
            if (AnsiSameText(v.name, name))
                return &v;
        return nullptr;
    }
};

// Every key of one root by its upper-cased path; "" is the root itself.
using Tree = std::map<std::string, Key>;

// The first line of every written file. Parse refuses a file whose first line differs, though it
// still reads the rest.
constexpr const char* kHeader = "HLV-REGISTRY 1";
// Already upper-cased, because it is compared with Tree indexes, not stored paths.
constexpr const char* kRunKey = "SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUN";

// Splits a key path at '\', drops empty pieces and trims none: "\A\\B\" is A\B.
std::string NormalizePath(const std::string& key)
{
    std::string out;
    size_t i = 0;
    // The loop runs to i == size so the piece after the last backslash is read. Trace of "\A\\B\":
    // pieces "", "A", "", "B", "" give "A\B", and an empty key gives "".
    while (i <= key.size()) {
        size_t j = key.find('\\', i);
        if (j == std::string::npos)
            j = key.size();
        if (j > i) {
            if (!out.empty())
                out += '\\';
            out.append(key, i, j - i);
        }
        i = j + 1;
    }
    return out;
}

std::string ParentPath(const std::string& path)
{
    // "A\B\C" gives "A\B"; a single component gives "", the root.
    const size_t p = path.rfind('\\');
    return p == std::string::npos ? std::string() : path.substr(0, p);
}

// Adds the key and every missing ancestor; true when something was added.
bool EnsureKey(Tree& tree, const std::string& path)
{
    // Recursion adds ancestors before the key itself: with an empty tree, "A\B" adds "", then "A",
    // then "A\B". An ancestor found under other case keeps its own spelling.
    const std::string upper = AnsiUpperCase(path);
    if (tree.count(upper))
        return false;
    if (!path.empty())
        EnsureKey(tree, ParentPath(path));
    tree[upper].path = path;
    return true;
}

// ---- file format: UTF-8 lines; "[path]" opens a key, "s name=text",
// "x name=text" and "i name=number" are its values. Backslash escapes keep
// every byte on one line and tell a name's "=" from the separator.

std::string Escape(const std::string& s, bool name)
{
    // Escaping works on CP1250 bytes before the UTF-8 conversion; the escapes are ASCII, so they
    // survive it. In a name, "=" and "]" are escaped so they cannot end a name or a key path:
    // "a=b" is written "a\=b", and byte 0x01 becomes "\x01".
    std::string out;
    for (char c : s) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (name && (c == '=' || c == ']'))
            out += std::string("\\") + c;
        else if (b < 0x20) {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else
            out += c;
    }
    return Cp1250ToUtf8(out);
}

// Unescapes s from i up to an unescaped stop character (0: to the end).
// False on an escape that Escape never writes.
bool Unescape(const std::string& s, size_t& i, char stop, std::string& out)
{
    // On return i stands on the stop character or at the end. A character after a backslash is
    // consumed with it, so an escaped stop character never stops the scan. Example: on "a\=b=c"
    // with stop '=', out is "a=b" and i is 4.
    out.clear();
    auto hex = [](char h) {
        return h >= '0' && h <= '9' ? h - '0'
               : h >= 'A' && h <= 'F' ? h - 'A' + 10
               : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                      : -1;
    };
    while (i < s.size() && !(stop && s[i] == stop)) {
        char c = s[i++];
        if (c == '\\') {
            if (i >= s.size())
                return false;
            const char e = s[i++];
            switch (e) {
            case 'r':
                c = '\r';
                break;
            case 'n':
                c = '\n';
                break;
            case 't':
                c = '\t';
                break;
            case '\\':
            case '=':
            case ']':
                c = e;
                break;
            case 'x': {
                // Lower-case hex is accepted too, though Escape writes only upper case.
                if (i + 2 > s.size() || hex(s[i]) < 0 || hex(s[i + 1]) < 0)
                    return false;
                c = static_cast<char>(hex(s[i]) * 16 + hex(s[i + 1]));
                i += 2;
                break;
            }
            default:
                return false;
            }
        }
        out += c;
    }
    return true;
}

// A root file as read: the keys and values understood, and what was not (the
// first line that was not; empty when the file was read whole).
struct Store {
    Tree tree;
    std::string problem;
};

Store Parse(const std::string& utf8)
{
    // Parsing runs on CP1250 text. Problems are recorded rather than thrown, so readers still see
    // every line that was understood.
    Store store;
    Tree& tree = store.tree;
    EnsureKey(tree, "");
    const std::string data = Utf8ToCp1250(utf8);
    // A round trip that differs means a character CP1250 lacks, or bytes that are not valid UTF-8.
    if (Cp1250ToUtf8(data) != utf8)
        store.problem = "characters outside CP1250 or bytes that are no UTF-8";
    // Only the first problem is kept, and parsing goes on after it.
    auto refuse = [&](int lineNo, const char* what) {
        if (store.problem.empty())
            store.problem = "line " + std::to_string(lineNo) + ": " + what;
    };
    // Values that come before any key line belong to the root.
    Key* current = &tree[""];
    size_t pos = 0;
    int lineNo = 0;
    while (pos < data.size()) {
        size_t end = data.find('\n', pos);
        if (end == std::string::npos)
            end = data.size();
        const std::string line = data.substr(pos, end - pos);
        // A last line without a newline is still read, and a final newline adds no empty line.
        pos = end + 1;
        ++lineNo;
        // A wrong first line is refused but then falls through and is parsed like any other line.
        if (lineNo == 1) {
            if (line == kHeader)
                continue;
            refuse(1, "not the header \"HLV-REGISTRY 1\"");
        }
        if (line.empty())
            continue;
        // The writer escapes every control character (a CR of a file edited
        // elsewhere included).
        if (std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            refuse(lineNo, "a control character");
        // Control characters also do not skip the line; for example a line ending in CR still has
        // its key or value taken.
        if (line[0] == '[') {
            size_t i = 1;
            std::string path;
            // Unescape stops on the closing ']', which must be the line's last byte. Without any
            // ']', i reaches the end and the check fails.
            if (!Unescape(line, i, ']', path) || i + 1 != line.size()) {
                refuse(lineNo, "a key line that cannot be read");
                continue;
            }
            path = NormalizePath(path);
            EnsureKey(tree, path);
            // std::map nodes do not move on insertion, so current stays valid while later key
            // lines add keys.
            current = &tree[AnsiUpperCase(path)];
            continue;
        }
        const char kind = line[0];
        if (line.size() < 2 || line[1] != ' ' || (kind != 's' && kind != 'x' && kind != 'i')) {
            refuse(lineNo, "a line of unknown kind");
            continue;
        }
        size_t i = 2;
        Value v;
        std::string rest;
        // The name runs to the first unescaped '='; i at the end means there was none. ++i skips
        // the '=', and the rest of the line is the data. Example: "i Width=640" gives the name
        // "Width" and the text "640".
        if (!Unescape(line, i, '=', v.name) || i >= line.size() || !Unescape(line, ++i, 0, rest)) {
            refuse(lineNo, "a value line that cannot be read");
            continue;
        }
        if (kind == 'i') {
            v.type = rdInteger;
            int n = 0;
            // When the text is not accepted as an integer, number stays 0 and the text is kept, so
            // a later Serialize writes it back unchanged.
            v.badNumber = !TryStrToInt(rest, n);
            v.number = n;
            if (v.badNumber)
                v.text = rest;  // kept as it stands; reading it raises
        } else {
            v.type = kind == 'x' ? rdExpandString : rdString;
            v.text = rest;
        }
        // A name repeated in one key replaces the earlier value in place, so the last line wins at
        // the first line's position.
        if (Value* old = current->Find(v.name))
            *old = v;
        else
            current->values.push_back(v);
    }
    return store;
}

// Keys are written in map order, by upper-cased path: the root first as "[]", and each parent
// before its children. Every key gets a line even with no values, so empty keys survive.
std::string Serialize(const Tree& tree)
{
    std::string out = std::string(kHeader) + "\n";
    for (const auto& [upper, key] : tree) {
        out += "[" + Escape(key.path, true) + "]\n";
        for (const Value& v : key.values) {
            if (v.type == rdInteger)
                out += "i " + Escape(v.name, true) + "=" +
                       (v.badNumber ? Escape(v.text, false) : std::to_string(v.number)) + "\n";
            else
                out += std::string(v.type == rdExpandString ? "x " : "s ") + Escape(v.name, true) +
                       "=" + Escape(v.text, false) + "\n";
        }
    }
    return out;
}

// ---- reading: every call reads the file as it now is, so a write of
// another process is seen at once (the rename makes each read whole).

// The current content of a root file; a missing file is an empty root.
Store ReadStore(const std::string& file)
{
    std::string data;
    try {
        // ENOENT or ENOTDIR, a file or folder not there yet, reads as an empty root. Any other
        // error becomes an ERegistryException.
        data = ReadFileBytes(file);
    } catch (const EOSError& e) {
        if (e.ErrorCode != ENOENT && e.ErrorCode != ENOTDIR)
            throw ERegistryException("Cannot read the registry file \"" + file + "\": " +
                                     SysErrorMessage(e.ErrorCode));
        Store empty;
        EnsureKey(empty.tree, "");
        return empty;
    }
    // An empty file is an empty root and needs no header.
    if (data.empty()) {
        Store empty;
        EnsureKey(empty.tree, "");
        return empty;
    }
    return Parse(data);
}

// What a reader sees: everything of the file that was understood.
Tree ReadTree(const std::string& file)
{
    return ReadStore(file).tree;
}

// ---- autostart entries for the user's Run key

std::string AutostartFolder()
{
    // Example: with XDG_CONFIG_HOME unset and HOME=/home/u the folder is
    // "/home/u/.config/autostart". With neither variable set it falls back to
    // "/tmp/.config/autostart".
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg)
        base = Utf8ToCp1250(xdg);
    else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? Utf8ToCp1250(home) : std::string("/tmp")) + "/.config";
    }
    return IncludeTrailingPathDelimiter(base) + "autostart";
}

// One file per value: '/', '%', control characters and a leading '.' are
// written as %XX, so no two names meet and no entry is hidden; the default
// value (no name) is "%", which no other name gives.
std::string AutostartFile(const std::string& valueName)
{
    // Example: ".x/y" becomes "%2Ex%2Fy.desktop". A name that is "%" itself becomes "%25", so the
    // bare "%" of the empty name cannot collide with it.
    static const char hex[] = "0123456789ABCDEF";
    std::string name = valueName.empty() ? std::string("%") : std::string();
    for (size_t i = 0; i < valueName.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(valueName[i]);
        if (b < 0x20 || b == 0x7F || b == '/' || b == '%' || (i == 0 && b == '.')) {
            name += '%';
            name += hex[b >> 4];
            name += hex[b & 15];
        } else {
            name += static_cast<char>(b);
        }
    }
    return AutostartFolder() + PathDelim + name + ".desktop";
}

// Written as the last line of every entry made here. OurAutostartFile looks for it so that
// removals touch only these entries.
constexpr const char* kAutostartMarker = "X-HLV-Registry-Value=";

// A value of a desktop entry's key: the escapes of its string type, so a line
// break stays inside its line.
std::string DesktopString(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

// One argument of an Exec line, quoted when it needs it.
std::string DesktopArg(const std::string& arg)
{
    // An argument holding any of these characters, or an empty one, is put in double quotes, and
    // inside the quotes '"', '`', '$' and '\' are backslash-escaped.
    const std::string reserved = " \t\r\n\"'\\><~|&;$*?#()`";
    bool needs = arg.empty();
    for (char c : arg)
        if (reserved.find(c) != std::string::npos)
            needs = true;
    std::string out;
    if (!needs)
        out = arg;
    else {
        out = "\"";
        for (char c : arg) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                out += '\\';
            out += c;
        }
        out += '"';
    }
    // The Exec value is itself an escaped string, and % starts a field code.
    std::string value;
    // Example: C:\a b is quoted as "C:\\a b". The string escaping then doubles each backslash
    // again, to "C:\\\\a b", and a '%' becomes "%%".
    for (char c : DesktopString(out)) {
        if (c == '%')
            value += "%%";
        else
            value += c;
    }
    return value;
}

std::string DesktopEntry(const Value& v)
{
    std::string exec;
    // The value's text is split as a command line and each argument re-quoted, so the Exec line
    // runs the same arguments.
    for (const std::string& arg : SplitCommandLine(v.text)) {
        if (!exec.empty())
            exec += ' ';
        exec += DesktopArg(arg);
    }
    // Name and marker both carry the value's name, so an entry can be traced back to its value.
    const std::string name = Cp1250ToUtf8(DesktopString(v.name));
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + Cp1250ToUtf8(exec) +
           "\n" + kAutostartMarker + name + "\n";
}

bool OurAutostartFile(const std::string& path)
{
    try {
        // A file that cannot be read counts as not made here, so it is never deleted.
        return ReadFileBytes(path).find(kAutostartMarker) != std::string::npos;
    } catch (const EOSError&) {
        return false;
    }
}

// Brings the autostart folder in line with the Run key's values, from the
// state before a write to the state after it.
void SyncAutostart(const Tree& before, const Tree& after)
{
    // Only string and expand-string values get entries; an integer value in the Run key gets none.
    auto runValues = [](const Tree& t) {
        std::vector<Value> out;
        const auto it = t.find(kRunKey);
        if (it != t.end())
            for (const Value& v : it->second.values)
                if (v.type == rdString || v.type == rdExpandString)
                    out.push_back(v);
        return out;
    };
    const std::vector<Value> old = runValues(before);
    const std::vector<Value> now = runValues(after);
    // A value gone from the Run key loses its entry, but only when the entry file carries the
    // marker.
    for (const Value& v : old) {
        const bool kept = std::any_of(now.begin(), now.end(), [&](const Value& n) {
            return AnsiSameText(n.name, v.name);
        });
        const std::string file = AutostartFile(v.name);
        if (!kept && OurAutostartFile(file))
            DeleteFile(file);
    }
    for (const Value& v : now) {
        const auto same = std::find_if(old.begin(), old.end(), [&](const Value& o) {
            return AnsiSameText(o.name, v.name);
        });
        const std::string file = AutostartFile(v.name);
        // An unchanged value with an existing file is skipped. The check compares text only, so a
        // change between string and expand string alone writes nothing. A missing file is written
        // again.
        if (same != old.end() && same->text == v.text && FileExists(file))
            continue;
        if (!ForceDirectories(AutostartFolder()))
            continue;  // the registry value stands; the desktop lacks only the entry
        // A failed entry write is swallowed, like a folder that cannot be made: the registry
        // change has already been stored.
        try {
            WriteFileAtomic(file, DesktopEntry(v));
        } catch (const EOSError&) {
        }
    }
}

// ---- writing: lock, read fresh, change, replace

struct WriteFailure {
    // An errno value, which callers pass to SetLastError and turn into messages.
    int error;
};

// Runs change on the current tree under the root's lock and stores the
// result when change returns true. Throws WriteFailure when the root cannot
// be written.
bool Modify(HKEY root, const std::function<bool(Tree&)>& change)
{
    const std::string file = RegistryRootFile(root);
    // Only the two roots with files can be written; any other fails with EACCES.
    if (file.empty())
        throw WriteFailure{EACCES};
    const std::string dir = ExtractFileDir(file);
    if (!dir.empty() && !ForceDirectories(dir))
        throw WriteFailure{GetLastError()};
    // The lock is taken on a separate file because the data file is replaced on every write.
    // Writers of one root thus run one at a time, while readers need no lock.
    const std::string lockPath = Cp1250ToUtf8(file + ".lock");
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw WriteFailure{errno};
    // Blocks until other writers release the lock, retrying calls interrupted by a signal. Closing
    // fd releases the lock on every path out.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            const int e = errno;
            ::close(fd);
            throw WriteFailure{e};
        }
    }
    // A file that exists but cannot be replaced refuses the write too.
    if (::access(Cp1250ToUtf8(file).c_str(), F_OK) == 0 &&
        ::access(Cp1250ToUtf8(file).c_str(), W_OK) != 0) {
        const int e = errno;
        ::close(fd);
        throw WriteFailure{e};
    }
    bool changed = false;
    try {
        Store store = ReadStore(file);
        // This throws ERegistryException, not WriteFailure, so it passes through callers that
        // catch only WriteFailure.
        if (!store.problem.empty()) {
            // Writing back only what was understood would lose the rest.
            SetLastError(EILSEQ);
            throw ERegistryException("The registry file \"" + file +
                                     "\" holds what this program cannot read (" + store.problem +
                                     "); it is left unchanged and nothing is written to it");
        }
        // The tree as it was is kept for SyncAutostart to compare with.
        const Tree before = std::move(store.tree);
        Tree tree = before;
        // A change that returns false writes nothing, and Modify then returns false.
        changed = change(tree);
        if (changed) {
            WriteFileAtomic(file, Serialize(tree));
            if (root == HKEY_CURRENT_USER)
                SyncAutostart(before, tree);
        }
    } catch (const EOSError& e) {
        ::close(fd);
        throw WriteFailure{e.ErrorCode};
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return changed;
}

std::string RootName(HKEY root)
{
    switch (root) {
    case HKEY_CURRENT_USER:
        return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE:
        return "HKEY_LOCAL_MACHINE";
    case HKEY_CLASSES_ROOT:
        return "HKEY_CLASSES_ROOT";
    default:
        // A label for error messages only; such roots have no file.
        return "HKEY " + IntToHex(root, 8);
    }
}

}  // namespace

std::string RegistryRootFile(HKEY root)
{
    // Unset and empty variables both count as missing. Values are taken as UTF-8 and converted to
    // CP1250.
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return (v && *v) ? Utf8ToCp1250(v) : std::string();
    };
    if (root == HKEY_CURRENT_USER) {
        std::string f = env("HLV_REGISTRY_USER");
        if (!f.empty())
            return f;
        std::string base = env("XDG_CONFIG_HOME");
        if (base.empty())
            base = (env("HOME").empty() ? std::string("/tmp") : env("HOME")) + "/.config";
        return IncludeTrailingPathDelimiter(base) + "hlv/registry-user";
    }
    if (root == HKEY_LOCAL_MACHINE) {
        std::string f = env("HLV_REGISTRY_MACHINE");
        return f.empty() ? std::string("/etc/hlv/registry-machine") : f;
    }
    // Any other root has no file. DoOpen then fails with ENOENT, Modify with EACCES, and KeyExists
    // returns false.
    return std::string();
}

// ------------------------------------------------------------------ TRegistry

TRegistry::TRegistry() = default;

TRegistry::TRegistry(uint32_t access) : Access(access) {}

TRegistry::~TRegistry()
{
    CloseKey();
}

void TRegistry::SetRootKey(HKEY root)
{
    // Setting the same root keeps the open key; a different root closes it.
    if (root == rootKey_)
        return;
    CloseKey();
    rootKey_ = root;
}

void TRegistry::CloseKey()
{
    // Only state is cleared; every write has already gone to the file.
    open_ = false;
    readOnly_ = false;
    currentPath_.clear();
}

std::string TRegistry::CurrentPath() const
{
    return open_ ? currentPath_ : std::string();
}

std::string TRegistry::Resolve(const std::string& key) const
{
    // A leading backslash makes the path absolute; with no key open, every path is taken from the
    // root. Example: with "Software\App" open, "Sub" resolves to "Software\App\Sub" and "\Other"
    // to "Other".
    const bool absolute = !key.empty() && key[0] == '\\';
    if (absolute || !open_)
        return NormalizePath(key);
    return NormalizePath(currentPath_ + "\\" + key);
}

namespace {
const Key* FindKey(const Tree& tree, const std::string& path)
{
    const auto it = tree.find(AnsiUpperCase(path));
    return it == tree.end() ? nullptr : &it->second;
}
}  // namespace

bool TRegistry::DoOpen(const std::string& key, bool canCreate, bool readOnly)
{
    const std::string path = Resolve(key);
    const std::string file = RegistryRootFile(rootKey_);
    if (file.empty()) {
        SetLastError(ENOENT);
        return false;
    }
    // A fresh read. An existing key is opened under its stored spelling, not the caller's.
    const Tree tree = ReadTree(file);
    const Key* found = FindKey(tree, path);
    std::string stored = found ? found->path : path;
    if (!found) {
        if (!canCreate) {
            SetLastError(ENOENT);
            return false;
        }
        try {
            // EnsureKey runs again under the lock. When another process created the key in the
            // meantime it adds nothing, and the re-read below then picks up that process's
            // spelling.
            Modify(rootKey_, [&](Tree& t) { return EnsureKey(t, path); });
        } catch (const WriteFailure& f) {
            SetLastError(f.error);
            return false;
        }
        const Tree now = ReadTree(file);
        if (const Key* made = FindKey(now, path))
            stored = made->path;
    }
    open_ = true;
    // Read-only also when Access grants neither setting values nor creating subkeys.
    readOnly_ = readOnly || (Access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) == 0;
    currentPath_ = stored;
    return true;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate)
{
    return DoOpen(key, canCreate, false);
}

bool TRegistry::OpenKeyReadOnly(const std::string& key)
{
    return DoOpen(key, false, true);
}

// Unlike OpenKey, a failure here throws rather than returning false. An existing key counts as
// success, and no key is opened.
bool TRegistry::CreateKey(const std::string& key)
{
    const std::string path = Resolve(key);
    try {
        Modify(rootKey_, [&](Tree& t) { return EnsureKey(t, path); });
    } catch (const WriteFailure& f) {
        SetLastError(f.error);
        throw ERegistryException("Failed to create key " + RootName(rootKey_) + "\\" + path +
                                 ": " + SysErrorMessage(f.error));
    }
    return true;
}

bool TRegistry::KeyExists(const std::string& key)
{
    const std::string file = RegistryRootFile(rootKey_);
    if (file.empty())
        return false;
    return FindKey(ReadTree(file), Resolve(key)) != nullptr;
}

bool TRegistry::DeleteKey(const std::string& key)
{
    const std::string path = Resolve(key);
    // An empty resolved path is the root, which cannot be deleted.
    if (path.empty())
        return false;  // the root itself stays
    const std::string upper = AnsiUpperCase(path);
    try {
        return Modify(rootKey_, [&](Tree& t) {
            bool removed = false;
            for (auto it = t.begin(); it != t.end();) {
                // Matches the key and every descendant by the upper-cased prefix plus a backslash.
                // Deleting "Soft" removes "SOFT" and "SOFT\X" but not "SOFTWARE". When nothing
                // matched, false is returned without setting an error.
                if (it->first == upper || it->first.compare(0, upper.size() + 1, upper + "\\") == 0) {
                    it = t.erase(it);
                    removed = true;
                } else {
                    ++it;
                }
            }
            return removed;
        });
    } catch (const WriteFailure& f) {
        SetLastError(f.error);
        return false;
    }
}

namespace {
std::vector<std::string> ChildNames(const Tree& tree, const std::string& path)
{
    std::vector<std::string> names;
    const std::string upper = AnsiUpperCase(path);
    for (const auto& [k, key] : tree) {
        // Scans every key; a child is one whose parent path equals this path, ignoring case. The
        // root itself is skipped, and each name keeps its stored spelling.
        if (k.empty() || AnsiUpperCase(ParentPath(key.path)) != upper)
            continue;
        const size_t p = key.path.rfind('\\');
        names.push_back(p == std::string::npos ? key.path : key.path.substr(p + 1));
    }
    // The order Windows enumerates subkeys in: upper-cased names by UTF-16
    // code unit.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return Cp1250ToUtf16(AnsiUpperCase(a)) < Cp1250ToUtf16(AnsiUpperCase(b));
    });
    return names;
}
}  // namespace

bool TRegistry::HasSubKeys()
{
    if (!open_)
        return false;
    return !ChildNames(ReadTree(RegistryRootFile(rootKey_)), currentPath_).empty();
}

void TRegistry::GetKeyNames(TStrings* strings)
{
    if (!strings)
        return;
    // The list is cleared first, so a closed key yields an empty list.
    strings->Clear();
    if (!open_)
        return;
    for (const std::string& n : ChildNames(ReadTree(RegistryRootFile(rootKey_)), currentPath_))
        strings->Add(n);
}

void TRegistry::GetValueNames(TStrings* strings)
{
    if (!strings)
        return;
    strings->Clear();
    if (!open_)
        return;
    const Tree tree = ReadTree(RegistryRootFile(rootKey_));
    if (const Key* k = FindKey(tree, currentPath_))
        for (const Value& v : k->values)
            strings->Add(v.name);
}

bool TRegistry::GetKeyInfo(TRegKeyInfo& info)
{
    info = TRegKeyInfo();
    if (!open_)
        return false;
    const Tree tree = ReadTree(RegistryRootFile(rootKey_));
    const Key* k = FindKey(tree, currentPath_);
    if (!k)
        return false;
    for (const std::string& n : ChildNames(tree, currentPath_)) {
        ++info.NumSubKeys;
        info.MaxSubKeyLen = std::max(info.MaxSubKeyLen, static_cast<int>(n.size()));
    }
    for (const Value& v : k->values) {
        ++info.NumValues;
        info.MaxValueLen = std::max(info.MaxValueLen, static_cast<int>(v.name.size()));
        // A data size counts integers as 4 bytes and strings as their CP1250 length plus a
        // terminator, as GetDataSize does.
        const int size = v.type == rdInteger ? 4 : static_cast<int>(v.text.size()) + 1;
        info.MaxDataLen = std::max(info.MaxDataLen, size);
    }
    return true;
}

namespace {
// The value of the open key, or null; copies it out of a fresh tree.
bool LoadValue(HKEY root, bool open, const std::string& path, const std::string& name, Value& out)
{
    if (!open)
        return false;
    // Each call re-reads and parses the whole file, so every read method below sees the file as it
    // is now.
    const Tree tree = ReadTree(RegistryRootFile(root));
    const auto it = tree.find(AnsiUpperCase(path));
    if (it == tree.end())
        return false;
    for (const Value& v : it->second.values)
        if (AnsiSameText(v.name, name)) {
            out = v;
            return true;
        }
    return false;
}
}  // namespace

bool TRegistry::ValueExists(const std::string& name)
{
    Value v;
    return LoadValue(rootKey_, open_, currentPath_, name, v);
}

TRegDataType TRegistry::GetDataType(const std::string& name)
{
    Value v;
    return LoadValue(rootKey_, open_, currentPath_, name, v) ? v.type : rdUnknown;
}

int TRegistry::GetDataSize(const std::string& name)
{
    Value v;
    if (!LoadValue(rootKey_, open_, currentPath_, name, v))
        return -1;
    // 4 for any integer, even a bad one; strings add 1 for a terminator.
    return v.type == rdInteger ? 4 : static_cast<int>(v.text.size()) + 1;
}

bool TRegistry::TryReadString(const std::string& name, std::string& value)
{
    Value v;
    if (!LoadValue(rootKey_, open_, currentPath_, name, v) ||
        (v.type != rdString && v.type != rdExpandString))
        return false;
    value = v.text;
    return true;
}

bool TRegistry::TryReadInteger(const std::string& name, int& value)
{
    Value v;
    if (!LoadValue(rootKey_, open_, currentPath_, name, v) || v.type != rdInteger || v.badNumber)
        return false;
    value = v.number;
    return true;
}

std::string TRegistry::ReadString(const std::string& name)
{
    std::string s;
    // Unlike ReadInteger, a missing value or an integer gives an empty string, not an exception.
    return TryReadString(name, s) ? s : std::string();
}

int TRegistry::ReadInteger(const std::string& name)
{
    int n = 0;
    if (TryReadInteger(name, n))
        return n;
    // On failure the causes are told apart in order: stored text that is no integer, then a value
    // of another type, then no value at all. Each check reads the file again.
    const std::string where = RootName(rootKey_) + "\\" + currentPath_;
    Value v;
    if (LoadValue(rootKey_, open_, currentPath_, name, v) && v.type == rdInteger && v.badNumber)
        throw ERegistryException("Invalid data for '" + name + "' in " + where + ": \"" + v.text +
                                 "\" is not a 32-bit integer");
    if (ValueExists(name))
        throw ERegistryException("Invalid data type for '" + name + "' in " + where);
    throw ERegistryException("Failed to get data for '" + name + "' in " + where);
}

bool TRegistry::ReadBool(const std::string& name)
{
    // Any non-zero integer is true; ReadInteger's exceptions pass through.
    return ReadInteger(name) != 0;
}

void TRegistry::CheckWritable(const std::string& name) const
{
    // Checked before the file is touched.
    if (!open_)
        throw ERegistryException("Failed to set data for '" + name + "': no key is open");
    if (readOnly_)
        throw ERegistryException("Failed to set data for '" + name + "' in " +
                                 RootName(rootKey_) + "\\" + currentPath_ +
                                 ": the key is open for reading only");
}

namespace {
void StoreValue(HKEY root, const std::string& path, const Value& value)
{
    const std::string where = RootName(root) + "\\" + path;
    bool keyMissing = false;
    try {
        // The lambda can return only a bool, so a missing key is signalled through keyMissing and
        // reported after Modify has released the lock.
        Modify(root, [&](Tree& t) {
            const auto it = t.find(AnsiUpperCase(path));
            if (it == t.end()) {
                keyMissing = true;
                return false;
            }
            if (Value* old = it->second.Find(value.name)) {
                // The same again leaves the file alone (settings saved as a
                // window closes come value by value), but for the Run key,
                // whose write also brings back a missing autostart entry.
                if (it->first != kRunKey && old->type == value.type && old->text == value.text &&
                    old->number == value.number && old->badNumber == value.badNumber)
                    return false;
                // An existing value keeps its first-written spelling and its position.
                const std::string keepName = old->name;
                *old = value;
                old->name = keepName;
            } else {
                it->second.values.push_back(value);
            }
            return true;
        });
    } catch (const WriteFailure& f) {
        SetLastError(f.error);
        throw ERegistryException("Failed to set data for '" + value.name + "' in " + where + ": " +
                                 SysErrorMessage(f.error));
    }
    if (keyMissing) {
        SetLastError(ENOENT);
        throw ERegistryException("Failed to set data for '" + value.name + "' in " + where +
                                 ": the key no longer exists");
    }
}
}  // namespace

void TRegistry::WriteString(const std::string& name, const std::string& value)
{
    CheckWritable(name);
    Value v;
    v.name = name;
    v.type = rdString;
    v.text = value;
    StoreValue(rootKey_, currentPath_, v);
}

void TRegistry::WriteExpandString(const std::string& name, const std::string& value)
{
    CheckWritable(name);
    Value v;
    v.name = name;
    v.type = rdExpandString;
    v.text = value;
    StoreValue(rootKey_, currentPath_, v);
}

void TRegistry::WriteInteger(const std::string& name, int value)
{
    CheckWritable(name);
    Value v;
    v.name = name;
    v.type = rdInteger;
    // text stays empty and badNumber false, so a bad stored integer is replaced by a valid one.
    v.number = value;
    StoreValue(rootKey_, currentPath_, v);
}

void TRegistry::WriteBool(const std::string& name, bool value)
{
    // Stored as the integer 1 or 0.
    WriteInteger(name, value ? 1 : 0);
}

bool TRegistry::DeleteValue(const std::string& name)
{
    // Unlike the writes, a closed or read-only key fails with EACCES and returns false instead of
    // throwing.
    if (!open_ || readOnly_) {
        SetLastError(EACCES);
        return false;
    }
    const std::string path = currentPath_;
    try {
        const bool removed = Modify(rootKey_, [&](Tree& t) {
            const auto it = t.find(AnsiUpperCase(path));
            if (it == t.end())
                return false;
            auto& values = it->second.values;
            const auto v = std::find_if(values.begin(), values.end(), [&](const Value& x) {
                return AnsiSameText(x.name, name);
            });
            if (v == values.end())
                return false;
            values.erase(v);
            return true;
        });
        // A missing key or value returns false with ENOENT, and the file is left as it was.
        if (!removed)
            SetLastError(ENOENT);
        return removed;
    } catch (const WriteFailure& f) {
        SetLastError(f.error);
        return false;
    }
}
