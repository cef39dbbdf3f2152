// The file operations on POSIX systems (Linux, the BSDs, macOS).
#ifndef _WIN32
#include "FileApi.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FileApi {

namespace {
thread_local int LastError = 0;

template <class T>
T Failed(T result)
{
    LastError = errno;
    return result;
}

int Fd(THandle file)
{
    return static_cast<int>(file);
}
}  // namespace

THandle OpenForReading(const std::string& name)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Failed(NoFile);
    // A folder opens read-only on Linux but is no file to read.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        LastError = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return NoFile;
    }
    return fd;
}

THandle CreateForWriting(const std::string& name)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd < 0 ? Failed(NoFile) : fd;
}

THandle OpenForUpdate(const std::string& name)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
    return fd < 0 ? Failed(NoFile) : fd;
}

bool Truncate(THandle file, int64_t size)
{
    return ::ftruncate(static_cast<int>(file), static_cast<off_t>(size)) == 0 || Failed(false);
}

THandle CreateTemporary(const std::string& folder, std::string& name)
{
    std::string pattern = (folder == "/" ? "" : folder) + "/" + TemporaryPrefix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0)
        return Failed(NoFile);
    name = buffer.data();
    return fd;
}

int64_t ReadAt(THandle file, void* data, int64_t count, int64_t offset)
{
    for (;;) {
        const ssize_t r = ::pread(Fd(file), data, static_cast<size_t>(count), offset);
        if (r < 0 && errno == EINTR)
            continue;
        return r < 0 ? Failed<int64_t>(-1) : r;
    }
}

int64_t WriteAt(THandle file, const void* data, int64_t count, int64_t offset)
{
    const auto* p = static_cast<const uint8_t*>(data);
    int64_t done = 0;
    while (done < count) {
        const ssize_t w = ::pwrite(Fd(file), p + done, static_cast<size_t>(count - done), offset + done);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            LastError = errno;
            break;
        }
        if (w == 0) {
            LastError = ENOSPC;
            break;
        }
        done += w;
    }
    return done;
}

int64_t SizeOf(THandle file)
{
    struct stat st;
    return ::fstat(Fd(file), &st) == 0 ? static_cast<int64_t>(st.st_size) : Failed<int64_t>(-1);
}

bool Flush(THandle file)
{
    return ::fsync(Fd(file)) == 0 || Failed(false);
}

bool Close(THandle file)
{
    return ::close(Fd(file)) == 0 || Failed(false);
}

void TakePermissions(THandle file, const std::string& like)
{
    struct stat st;
    mode_t mode;
    if (!like.empty() && ::stat(like.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // mkstemp made the file private; a new file gets what open would give.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    (void)::fchmod(Fd(file), mode);
}

bool Replace(const std::string& from, const std::string& to)
{
    // rename replaces an existing target atomically.
    return ::rename(from.c_str(), to.c_str()) == 0 || Failed(false);
}

void SyncFolder(const std::string& folder)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
}

bool Remove(const std::string& name)
{
    return ::unlink(name.c_str()) == 0 || Failed(false);
}

bool MakePrivate(THandle file)
{
    return ::fchmod(int(file), 0600) == 0 || Failed(false);
}

bool MakePrivateFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return Failed(false);
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0)
        return Failed(false);
    if (!S_ISDIR(st.st_mode)) {
        LastError = ENOTDIR;
        return false;
    }
    // A folder made earlier, by hand or by an older version, may let others
    // in; the umask may have taken the owner's own bits from a new one.
    if ((st.st_mode & 07777) == 0700)
        return true;
    if (::chmod(folder.c_str(), 0700) != 0)
        return Failed(false);
    // Some file systems (FAT, some network shares) accept the call and keep
    // their fixed modes.
    if (::stat(folder.c_str(), &st) != 0)
        return Failed(false);
    if ((st.st_mode & 077) != 0) {
        LastError = ENOTSUP;
        return false;
    }
    return true;
}

std::string CanonicalPath(const std::string& name)
{
    char resolved[PATH_MAX];
    if (::realpath(name.c_str(), resolved) == nullptr)
        return Failed(std::string());
    return resolved;
}

std::string FolderOf(const std::string& name)
{
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

TKind KindOf(const std::string& name)
{
    struct stat st;
    if (::stat(name.c_str(), &st) != 0)
        return Failed(TKind::Missing);
    return S_ISREG(st.st_mode) ? TKind::PlainFile : TKind::Other;
}

bool IsWritable(const std::string& name)
{
    struct stat st;
    if (::stat(name.c_str(), &st) != 0)
        return Failed(false);
    // The permission bits first: root passes access() for any file, yet a
    // file nobody may write is meant to stay as it is.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        LastError = EACCES;
        return false;
    }
    return ::access(name.c_str(), W_OK) == 0 || Failed(false);
}

std::string LastErrorText()
{
    return std::strerror(LastError);
}

bool LastErrorWasMissing()
{
    return LastError == ENOENT;
}

bool LastErrorWasDenied()
{
    return LastError == EACCES || LastError == EPERM || LastError == EROFS;
}

}  // namespace FileApi
#endif
