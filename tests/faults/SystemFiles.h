#pragma once
// The system's own file calls (store/FileApiPosix.cpp or FileApiWindows.cpp,
// compiled a second time under another namespace in SystemFiles.cpp), for
// the fault layer to pass the calls through to. Plain types only, so this
// header never meets the file API's own declarations.
#include <cstdint>
#include <string>

struct TSystemFiles {
    intptr_t (*OpenForReading)(const std::string& name);
    intptr_t (*CreateForWriting)(const std::string& name);
    intptr_t (*CreateTemporary)(const std::string& folder, std::string& name);
    intptr_t (*OpenForUpdate)(const std::string& name);
    bool (*Truncate)(intptr_t file, int64_t size);
    int64_t (*ReadAt)(intptr_t file, void* data, int64_t count, int64_t offset);
    int64_t (*WriteAt)(intptr_t file, const void* data, int64_t count, int64_t offset);
    int64_t (*SizeOf)(intptr_t file);
    bool (*Flush)(intptr_t file);
    bool (*Close)(intptr_t file);
    void (*TakePermissions)(intptr_t file, const std::string& like);
    bool (*MakePrivate)(intptr_t file);
    bool (*MakePrivateFolder)(const std::string& folder);
    bool (*Replace)(const std::string& from, const std::string& to);
    void (*SyncFolder)(const std::string& folder);
    bool (*Remove)(const std::string& name);
    std::string (*CanonicalPath)(const std::string& name);
    std::string (*FolderOf)(const std::string& name);
    int (*KindOf)(const std::string& name);  // the value of FileApi::TKind
    bool (*IsWritable)(const std::string& name);
    std::string (*LastErrorText)();
    bool (*LastErrorWasMissing)();
    bool (*LastErrorWasDenied)();
    // Makes the error of the POSIX code (ENOSPC, EIO, EACCES, EINTR, ENOENT)
    // the layer's last one, in the system's own code for it, so that an
    // injected fault is told in the words and kinds of the real layer.
    void (*SetLastError)(int posixCode);
};

const TSystemFiles& SystemFiles();
