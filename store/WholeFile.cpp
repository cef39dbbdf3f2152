#include "WholeFile.h"

#include <algorithm>

#include "FileApi.h"

TWholeRead ReadWholeFile(const std::string& fileName, int64_t maxSize, std::vector<uint8_t>& bytes, std::string& why)
{
    bytes.clear();
    // Only plain files: a pipe or a device could block the reader.
    const FileApi::TKind kind = FileApi::KindOf(fileName);
    if (kind == FileApi::TKind::Other || (kind == FileApi::TKind::Missing && FileApi::LastErrorWasMissing()))
        return TWholeRead::Missing;
    const FileApi::THandle file = FileApi::OpenForReading(fileName);
    if (file == FileApi::NoFile) {
        why = FileApi::LastErrorText();
        if (FileApi::LastErrorWasMissing())
            return TWholeRead::Missing;
        return FileApi::LastErrorWasDenied() ? TWholeRead::Denied : TWholeRead::Failed;
    }
    auto failed = [&]() {
        why = FileApi::LastErrorText();
        FileApi::Close(file);
        bytes.clear();
        return TWholeRead::Failed;
    };
    const int64_t size = FileApi::SizeOf(file);
    if (size < 0)
        return failed();
    if (size > maxSize) {
        FileApi::Close(file);
        return TWholeRead::TooLarge;
    }
    bytes.resize(static_cast<size_t>(size));
    int64_t done = 0;
    // Reads on until the end: a read may hand over fewer bytes than asked,
    // and the file may have grown since its size was taken.
    for (;;) {
        if (done == static_cast<int64_t>(bytes.size())) {
            if (done >= maxSize + 1)
                break;
            bytes.resize(static_cast<size_t>(std::min<int64_t>(maxSize + 1, done + 65536)));
        }
        const int64_t got = FileApi::ReadAt(file, bytes.data() + done, static_cast<int64_t>(bytes.size()) - done, done);
        if (got < 0)
            return failed();
        if (got == 0)
            break;
        done += got;
    }
    FileApi::Close(file);
    bytes.resize(static_cast<size_t>(done));
    if (done > maxSize) {
        bytes.clear();
        return TWholeRead::TooLarge;
    }
    return TWholeRead::Read;
}
