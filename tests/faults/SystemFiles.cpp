// The real file layer under the namespace SystemFileApi: the fault layer
// (FaultFiles.cpp) defines FileApi itself and passes every call on to these.
// The program's own source is compiled here unchanged, so the faults wrap
// exactly what the shipped programs run.
#define FileApi SystemFileApi
#ifdef _WIN32
#include "store/FileApiWindows.cpp"
#else
#include "store/FileApiPosix.cpp"
#endif
#undef FileApi

#include "tests/faults/SystemFiles.h"

#include <cerrno>

namespace {

void SetSystemError(int posixCode)
{
#ifdef _WIN32
    DWORD code = ERROR_IO_DEVICE;
    switch (posixCode) {
    case ENOSPC: code = ERROR_DISK_FULL; break;
    case EACCES:
    case EPERM: code = ERROR_ACCESS_DENIED; break;
    case EINTR: code = ERROR_OPERATION_ABORTED; break;
    case ENOENT: code = ERROR_FILE_NOT_FOUND; break;
    default: break;
    }
    SystemFileApi::LastError = code;
#else
    SystemFileApi::LastError = posixCode;
#endif
}

}  // namespace

const TSystemFiles& SystemFiles()
{
    namespace S = SystemFileApi;
    static const TSystemFiles table{
        &S::OpenForReading,
        &S::CreateForWriting,
        &S::CreateTemporary,
        &S::OpenForUpdate,
        &S::Truncate,
        &S::ReadAt,
        &S::WriteAt,
        &S::SizeOf,
        &S::Flush,
        &S::Close,
        &S::TakePermissions,
        &S::MakePrivate,
        &S::MakePrivateFolder,
        &S::Replace,
        &S::SyncFolder,
        &S::Remove,
        &S::CanonicalPath,
        &S::FolderOf,
        [](const std::string& name) { return static_cast<int>(S::KindOf(name)); },
        &S::IsWritable,
        &S::LastErrorText,
        &S::LastErrorWasMissing,
        &S::LastErrorWasDenied,
        &SetSystemError,
    };
    return table;
}
