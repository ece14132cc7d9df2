#pragma once
// The names given to files: how long one may be on the disk and on an FTP
// server, the n-th name a file tries where its own is taken, and how a name
// too long is cut. The transfer and the import name files by this one rule.

#include <cstddef>
#include <string>

// The longest name a file system takes, in the bytes of the UTF-8 a name
// goes to the disk and to the FTP server as.
constexpr size_t LongestFileName = 255;
bool FileNameFits(const std::string& name);

// The n-th name a file tries where its own is taken: the name itself for 1,
// then "_2", "_3"... before its extension. The stamp of an exchange file's
// name stays where it was, and the copies sort after the first.
std::string NthFileName(const std::string& name, int n);

// The FNV-1a hash of the bytes in 16 hex digits.
std::string Fnv1aHex(const std::string& bytes);
// What marks a name (a cut one, a file's side files): its hash, 16
// characters whatever the length of the name.
std::string FileNameMark(const std::string& name);

// The n-th name (NthFileName) of prefix + name. One a file system could not
// hold keeps the prefix, the head of the name, a mark of the whole name
// (FileNameMark), "_n" past the first, and the extension.
std::string FileNameWithin(const std::string& prefix, const std::string& name, int n = 1);
