#include "platform/rtl/CheckedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/CodePage.h"

bool TCheckedFile::Open(const std::string& path, const std::vector<std::string>& folders)
{
    Close();
    // Non-blocking: a FIFO in the folder must not hang the open.
    const int fd = ::open(Cp1250ToUtf8(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        SetLastError(errno);
        return false;
    }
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
