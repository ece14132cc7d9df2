#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"

// A file held open for reading, opened once and checked as it was opened: a
// regular file with no other name (a hard link would bring in a file from
// anywhere), the last part of its path no link, and its place, as the open
// handle shows it, inside one of the folders (each taken as the file system
// resolves it) where that name, not followed, is still the file opened.
// HandlePath names the open file itself: a reader given it reads what was
// checked, whatever the path names by then.
class TCheckedFile {
public:
    TCheckedFile() = default;
    ~TCheckedFile() { Close(); }
    TCheckedFile(const TCheckedFile&) = delete;
    TCheckedFile& operator=(const TCheckedFile&) = delete;
    // False with GetLastError: ELOOP a link, EMLINK a file of several names,
    // EACCES one outside every folder, EINVAL no regular file, ENOENT one
    // whose name in the folder went or names another file, or the open's.
    bool Open(const std::string& path, const std::vector<std::string>& folders);
    // Runs between the open and its checks, for tests to make a rival's move
    // there; empty: nothing.
    static void SetOpenedHook(std::function<void()> hook);
    void Close();
    THandle Handle() const { return FHandle; }
    std::string HandlePath() const;

private:
    THandle FHandle = INVALID_HANDLE_VALUE;
};
