#include "platform/InPlaceWrite.h"

#include "store/FileApi.h"
#include "store/StoreError.h"

void WriteSettingsInPlace(const std::string& fileName, const std::string& content)
{
    auto fail = [&]() { throw EStoreError("Cannot write the settings file " + fileName + ": " + FileApi::LastErrorText()); };
    const FileApi::THandle file = FileApi::OpenForUpdate(fileName);
    if (file == FileApi::NoFile)
        fail();
    auto abandon = [&]() {
        const std::string why = FileApi::LastErrorText();
        FileApi::Close(file);
        throw EStoreError("Cannot write the settings file " + fileName + ": " + why);
    };
    // What is on disk now is what a crash during the rewrite falls back on.
    if (!FileApi::Flush(file))
        abandon();
    const int64_t size = static_cast<int64_t>(content.size());
    if (FileApi::WriteAt(file, content.data(), size, 0) != size)
        abandon();
    if (!FileApi::Truncate(file, size) || !FileApi::Flush(file))
        abandon();
    if (!FileApi::Close(file))
        fail();
}
