#include "platform/InPlaceWrite.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "store/StoreError.h"

void WriteSettingsInPlace(const std::string& fileName, const std::string& content)
{
    auto fail = [&](int error) {
        throw EStoreError("Cannot write the settings file " + fileName + ": " + std::strerror(error));
    };
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        fail(errno);
    auto abandon = [&](int error) {
        ::close(fd);
        fail(error);
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        abandon(errno);
    // What is on disk now is what a crash during the rewrite falls back on.
    if (::fsync(fd) != 0)
        abandon(errno);
    const off_t size = static_cast<off_t>(content.size());
#ifndef __APPLE__  // macOS has no posix_fallocate
    if (size > info.st_size) {
        const int error = ::posix_fallocate(fd, 0, size);
        // Some file systems cannot reserve; the write below then finds out.
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
            (void)::ftruncate(fd, info.st_size);
            abandon(error);
        }
    }
#endif
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t put = ::pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            abandon(errno);
        }
        if (put == 0)
            abandon(ENOSPC);
        done += static_cast<std::size_t>(put);
    }
    if (::ftruncate(fd, size) != 0)
        abandon(errno);
    if (::fsync(fd) != 0)
        abandon(errno);
    if (::close(fd) != 0)
        fail(errno);
}
