#include "platform/rtl/CheckedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/CodePage.h"

namespace {

std::function<void()>& OpenedHook()
{
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void TCheckedFile::SetOpenedHook(std::function<void()> hook) { OpenedHook() = std::move(hook); }

bool TCheckedFile::Open(const std::string& path, const std::vector<std::string>& folders)
{
    Close();
    // Non-blocking: a FIFO in the folder must not hang the open.
    const int fd = ::open(Cp1250ToUtf8(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        SetLastError(errno);
        return false;
    }
    if (OpenedHook())
        OpenedHook()();
    int error = 0;
    struct stat st;
    char real[PATH_MAX];
    ssize_t n = -1;
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        error = EINVAL;
    } else if (st.st_nlink != 1) {
        error = EMLINK;
    } else if ((n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), real, sizeof real - 1)) < 0) {
        error = errno;
    } else {
        real[n] = '\0';
        error = EACCES;
        for (const std::string& folder : folders) {
            char resolved[PATH_MAX];
            if (Trim(folder).empty() || !::realpath(Cp1250ToUtf8(folder).c_str(), resolved))
                continue;
            std::string prefix = resolved;
            if (prefix.back() != '/')
                prefix += '/';
            if (std::strncmp(real, prefix.c_str(), prefix.size()) == 0 && std::strlen(real) > prefix.size()) {
                error = 0;
                break;
            }
        }
        // The other name of a hard link removed after the open leaves one
        // link and a handle name " (deleted)" still inside the folder; a name
        // made in its place may be a link again. The name must still be the
        // file opened, and that file still have no other.
        struct stat named;
        if (error == 0 && (::lstat(real, &named) != 0 || named.st_dev != st.st_dev || named.st_ino != st.st_ino))
            error = ENOENT;
        else if (error == 0 && (::fstat(fd, &st) != 0 || st.st_nlink != 1))
            error = EMLINK;
    }
    if (error != 0) {
        ::close(fd);
        SetLastError(error);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FHandle = fd;
    return true;
}

void TCheckedFile::Close()
{
    if (FHandle != INVALID_HANDLE_VALUE)
        ::close(static_cast<int>(FHandle));
    FHandle = INVALID_HANDLE_VALUE;
}

std::string TCheckedFile::HandlePath() const
{
    return FHandle == INVALID_HANDLE_VALUE ? std::string() : "/proc/self/fd/" + std::to_string(FHandle);
}
