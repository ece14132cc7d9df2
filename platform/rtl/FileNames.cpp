/*
 * Builds the names files are stored under: the n-th copy of a name, a 64-bit FNV-1a mark, and a
 * cut form whose UTF-8 bytes fit LongestFileName.
 */
#include "platform/rtl/FileNames.h"

#include <cstdint>
#include <cstdio>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"

bool FileNameFits(const std::string& name)
{
    return Cp1250ToUtf8(name).size() <= LongestFileName;
}

std::string NthFileName(const std::string& name, int n)
{
    if (n <= 1)
        return name;
    // The extension is taken from the file name alone, so a dot in a folder is not mistaken for
    // one: "dir/report.csv" with n 3 gives "dir/report_3.csv".
    const std::string extension = ExtractFileExt(ExtractFileName(name));
    return name.substr(0, name.size() - extension.size()) + "_" + IntToStr(n) + extension;
}

std::string Fnv1aHex(const std::string& bytes)
{
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

std::string FileNameMark(const std::string& name)
{
    return Fnv1aHex(name);
}

std::string FileNameWithin(const std::string& prefix, const std::string& name, int n)
{
    const std::string whole = NthFileName(prefix + name, n);
    if (FileNameFits(whole))
        return whole;
    // The shop keeps the prefix; the mark of the whole name keeps apart two
    // names cut to one head.
    const std::string extension = ExtractFileExt(name);
    // The mark hashes the uncut name without n, so every copy of one long name carries the same
    // mark.
    const std::string tail = "_" + FileNameMark(name) + (n > 1 ? "_" + IntToStr(n) : std::string()) + extension;
    std::string head = name.substr(0, name.size() - extension.size());
    // Each pop drops one CP1250 byte, one character, and the UTF-8 length is measured again; the
    // head may end empty.
    while (!head.empty() && !FileNameFits(prefix + head + tail))
        head.pop_back();
    return prefix + head + tail;
}
