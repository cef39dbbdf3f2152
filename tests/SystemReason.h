#pragma once
// The system's words for an error code, as the file layer puts them after a
// message ("No such file or directory"). On Windows the file layer gives
// Windows' own words for the error of the same meaning (a folder opened as a
// file is refused access there).
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <QString>
#include <cerrno>
#include <cstring>
#include <string>

#ifdef _WIN32
// Windows' words for one of its error codes, as its file layer puts them.
inline std::string WindowsReason(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD n =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = QString::fromWCharArray(text, int(n)).toStdString();
    ::LocalFree(text);
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}
#endif

inline std::string SystemReason(int code)
{
#ifdef _WIN32
    const DWORD error = code == ENOENT                     ? DWORD(ERROR_FILE_NOT_FOUND)
                        : code == ENOSPC                   ? DWORD(ERROR_DISK_FULL)
                        : (code == EACCES || code == EISDIR) ? DWORD(ERROR_ACCESS_DENIED)
                                                             : DWORD(code);
    return WindowsReason(error);
#else
    return QString::fromLocal8Bit(std::strerror(code)).toStdString();
#endif
}

// The words for a name whose folder is missing: POSIX tells it as a missing
// file (ENOENT), Windows has a code of its own for a missing path.
inline std::string MissingFolderReason()
{
#ifdef _WIN32
    return WindowsReason(ERROR_PATH_NOT_FOUND);
#else
    return SystemReason(ENOENT);
#endif
}
