// The file operations on Windows, through the wide-character calls so that
// any name the user can give works whatever the system's code page.
#ifdef _WIN32
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "FileApi.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

namespace FileApi {

namespace {
thread_local DWORD LastError = 0;

template <class T>
T Failed(T result)
{
    LastError = ::GetLastError();
    return result;
}

HANDLE Handle(THandle file)
{
    return reinterpret_cast<HANDLE>(file);
}

THandle ToFile(HANDLE h)
{
    return h == INVALID_HANDLE_VALUE ? NoFile : reinterpret_cast<THandle>(h);
}

std::wstring Widen(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string Narrow(const wchar_t* text, size_t length)
{
    if (length == 0)
        return std::string();
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), narrow.data(), n, nullptr, nullptr);
    return narrow;
}

OVERLAPPED At(int64_t offset)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset));
    at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
    return at;
}

// One call moves at most this much; larger requests loop.
constexpr int64_t kMaxChunk = 1 << 30;
}  // namespace

THandle OpenForReading(const std::string& name)
{
    HANDLE h = ::CreateFileW(Widen(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Failed(NoFile);
    // Devices (NUL, COM1, ...) open like files but are none.
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        ::CloseHandle(h);
        LastError = ERROR_ACCESS_DENIED;
        return NoFile;
    }
    return ToFile(h);
}

THandle CreateForWriting(const std::string& name)
{
    HANDLE h = ::CreateFileW(Widen(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? Failed(NoFile) : ToFile(h);
}

THandle OpenForUpdate(const std::string& name)
{
    HANDLE h = ::CreateFileW(Widen(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? Failed(NoFile) : ToFile(h);
}

bool Truncate(THandle file, int64_t size)
{
    LARGE_INTEGER at;
    at.QuadPart = size;
    if (!::SetFilePointerEx(Handle(file), at, nullptr, FILE_BEGIN) || !::SetEndOfFile(Handle(file)))
        return Failed(false);
    return true;
}

THandle CreateTemporary(const std::string& folder, std::string& name)
{
    static std::atomic<unsigned> counter{0};
    const std::string base = folder.empty() || folder.back() == '\\' || folder.back() == '/' ? folder : folder + "\\";
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, "%s%lx-%lx-%x", TemporaryPrefix, ::GetCurrentProcessId(), ::GetTickCount(),
                      ++counter);
        const std::string candidate = base + suffix;
        HANDLE h = ::CreateFileW(Widen(candidate).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            name = candidate;
            return ToFile(h);
        }
        if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
            return Failed(NoFile);
    }
    LastError = ERROR_FILE_EXISTS;
    return NoFile;
}

int64_t ReadAt(THandle file, void* data, int64_t count, int64_t offset)
{
    OVERLAPPED at = At(offset);
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min(count, kMaxChunk));
    if (!::ReadFile(Handle(file), data, want, &got, &at)) {
        if (::GetLastError() == ERROR_HANDLE_EOF)
            return 0;
        return Failed<int64_t>(-1);
    }
    return got;
}

int64_t WriteAt(THandle file, const void* data, int64_t count, int64_t offset)
{
    const auto* p = static_cast<const uint8_t*>(data);
    int64_t done = 0;
    while (done < count) {
        OVERLAPPED at = At(offset + done);
        DWORD put = 0;
        const DWORD want = static_cast<DWORD>(std::min(count - done, kMaxChunk));
        if (!::WriteFile(Handle(file), p + done, want, &put, &at)) {
            LastError = ::GetLastError();
            break;
        }
        if (put == 0) {
            LastError = ERROR_DISK_FULL;
            break;
        }
        done += put;
    }
    return done;
}

int64_t SizeOf(THandle file)
{
    LARGE_INTEGER size;
    return ::GetFileSizeEx(Handle(file), &size) ? size.QuadPart : Failed<int64_t>(-1);
}

bool Flush(THandle file)
{
    return ::FlushFileBuffers(Handle(file)) || Failed(false);
}

bool Close(THandle file)
{
    return ::CloseHandle(Handle(file)) || Failed(false);
}

void TakePermissions(THandle file, const std::string& like)
{
    // Access rights come from the folder as for any new file; what a user
    // sets by hand on a file is its attributes (hidden, not indexed, ...).
    if (like.empty())
        return;
    const DWORD attributes = ::GetFileAttributesW(Widen(like).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    const DWORD keep =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    FILE_BASIC_INFO info{};
    info.FileAttributes = (attributes & keep) != 0 ? (attributes & keep) : FILE_ATTRIBUTE_NORMAL;
    (void)::SetFileInformationByHandle(Handle(file), FileBasicInfo, &info, sizeof info);
}

bool Replace(const std::string& from, const std::string& to)
{
    // One rename that replaces the target: it either happens whole or not at
    // all, and it fails (leaving the old file) while another program holds
    // the old file open without sharing. ReplaceFileW is avoided on purpose:
    // some of its failures leave the old file removed and the new one still
    // under its temporary name.
    return ::MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
           Failed(false);
}

void SyncFolder(const std::string&)
{
    // MOVEFILE_WRITE_THROUGH already waited for the rename to reach the disk.
}

bool Remove(const std::string& name)
{
    return ::DeleteFileW(Widen(name).c_str()) || Failed(false);
}

bool MakePrivate(THandle)
{
    return true;
}

bool MakePrivateFolder(const std::string& folder)
{
    // A new folder takes the access rights of the one it is made in: in the
    // user's own profile only the user (and the administrators) may enter.
    const std::wstring wide = Widen(folder);
    if (!::CreateDirectoryW(wide.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return Failed(false);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Failed(false);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        LastError = ERROR_DIRECTORY;
        return false;
    }
    return true;
}

std::string CanonicalPath(const std::string& name)
{
    HANDLE h = ::CreateFileW(Widen(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Failed(std::string());
    std::wstring path(MAX_PATH, L'\0');
    DWORD n = ::GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    if (n >= path.size()) {
        path.resize(n + 1);
        n = ::GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    }
    if (n == 0 || n >= path.size()) {
        LastError = ::GetLastError();
        ::CloseHandle(h);
        return std::string();
    }
    ::CloseHandle(h);
    path.resize(n);
    // The answer carries the long-name prefix: \\?\C:\... or \\?\UNC\server\...
    if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        path = L"\\\\" + path.substr(8);
    else if (path.compare(0, 4, L"\\\\?\\") == 0)
        path = path.substr(4);
    return Narrow(path.data(), path.size());
}

std::string FolderOf(const std::string& name)
{
    const size_t slash = name.find_last_of("/\\");
    if (slash == std::string::npos)
        return name.size() >= 2 && name[1] == ':' ? name.substr(0, 2) : ".";
    // Keep the separator of a root: "\", "C:\".
    if (slash == 0 || (slash == 2 && name[1] == ':'))
        return name.substr(0, slash + 1);
    return name.substr(0, slash);
}

TKind KindOf(const std::string& name)
{
    const DWORD attributes = ::GetFileAttributesW(Widen(name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Failed(TKind::Missing);
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0 ? TKind::PlainFile : TKind::Other;
}

bool IsWritable(const std::string& name)
{
    const DWORD attributes = ::GetFileAttributesW(Widen(name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Failed(false);
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        LastError = ERROR_ACCESS_DENIED;
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return true;
    // What the file's permissions say (a file under Program Files is no
    // read-only file, but a user may not write it): opened for writing and
    // closed again, unchanged.
    const HANDLE file = ::CreateFileW(Widen(name).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Open in another program at this moment (another copy reading its
        // settings, say): that says nothing of whether this user may write it.
        if (::GetLastError() == ERROR_SHARING_VIOLATION)
            return true;
        return Failed(false);
    }
    ::CloseHandle(file);
    return true;
}

std::string LastErrorText()
{
    wchar_t* text = nullptr;
    const DWORD n =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, LastError, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (n == 0 || text == nullptr)
        return "system error " + std::to_string(LastError);
    std::string message = Narrow(text, n);
    ::LocalFree(text);
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}

bool LastErrorWasMissing()
{
    return LastError == ERROR_FILE_NOT_FOUND || LastError == ERROR_PATH_NOT_FOUND;
}

bool LastErrorWasDenied()
{
    return LastError == ERROR_ACCESS_DENIED;
}

}  // namespace FileApi
#endif
