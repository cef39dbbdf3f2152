#include "SafeWrite.h"

#include "FileApi.h"
#include "StoreError.h"

TSafeWrite::TSafeWrite(const std::string& fileName) : TargetName(fileName)
{
    const FileApi::TKind kind = FileApi::KindOf(fileName);
    const bool exists = kind != FileApi::TKind::Missing;
    if (exists) {
        if (kind != FileApi::TKind::PlainFile) {
            Reason = "not a regular file";
            return;
        }
        if (!FileApi::IsWritable(fileName)) {
            Reason = "the file is read-only";
            return;
        }
        const std::string resolved = FileApi::CanonicalPath(fileName);
        if (!resolved.empty())
            TargetName = resolved;
    }
    const FileApi::THandle handle = FileApi::CreateTemporary(FileApi::FolderOf(TargetName), TempName);
    if (handle == FileApi::NoFile) {
        Reason = FileApi::LastErrorText();
        Refused = exists && FileApi::LastErrorWasDenied();
        TempName.clear();
        return;
    }
    File = std::make_unique<TFileStream>(handle, TFileStream::TMode::Create);
    FileApi::TakePermissions(handle, exists ? TargetName : std::string());
}

bool TSafeWrite::MakePrivate()
{
    return File != nullptr && FileApi::MakePrivate(File->Handle());
}

TSafeWrite::~TSafeWrite()
{
    File.reset();
    if (!TempName.empty())
        FileApi::Remove(TempName);
}

bool TSafeWrite::Fail()
{
    Reason = FileApi::LastErrorText();
    File.reset();
    FileApi::Remove(TempName);
    TempName.clear();
    return false;
}

bool TSafeWrite::Commit()
{
    if (File == nullptr)
        return false;
    // The data first: a rename that reached the disk before its data would
    // leave the name on an empty or partly written file after a power cut.
    if (!File->Sync() || !File->Close())
        return Fail();
    File.reset();
    if (!FileApi::Replace(TempName, TargetName))
        return Fail();
    TempName.clear();
    // The new name itself reaches the disk with its folder. Should that fail,
    // the file is whole all the same: old or new after a power cut.
    FileApi::SyncFolder(FileApi::FolderOf(TargetName));
    return true;
}

bool WriteFileSafely(const std::string& fileName, const void* data, size_t size, std::string& why)
{
    TSafeWrite file(fileName);
    const auto count = static_cast<int64_t>(size);
    if (!file.IsOpen() || file.Stream().Write(data, count) != count || !file.Commit()) {
        why = file.Why();
        if (why.empty())
            why = FileApi::LastErrorText();
        return false;
    }
    return true;
}

void WriteFileSafelyOrRaise(const std::string& fileName, const void* data, size_t size)
{
    std::string why;
    if (!WriteFileSafely(fileName, data, size, why))
        throw EStoreError("Error writing file " + fileName, why);
}
