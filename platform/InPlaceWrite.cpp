#include "platform/InPlaceWrite.h"

#include <algorithm>

#include "store/FileApi.h"
#include "store/StoreError.h"

void WriteSettingsInPlace(const std::string& fileName, const std::string& content, const std::string& previous)
{
    auto fail = [&](const std::string& why) {
        throw EStoreError("Cannot write the settings file " + fileName + ": " + why);
    };
    const FileApi::THandle file = FileApi::OpenForUpdate(fileName);
    if (file == FileApi::NoFile)
        fail(FileApi::LastErrorText());
    const auto size = static_cast<int64_t>(content.size());
    const auto oldSize = static_cast<int64_t>(previous.size());
    auto write = [&](const std::string& bytes, int64_t from, int64_t to) {
        return to <= from || FileApi::WriteAt(file, bytes.data() + from, to - from, from) == to - from;
    };
    // Gives up with the file as it was: the old bytes written back where new
    // ones may already stand, then cut to the old length and flushed.
    auto restore = [&](bool overwritten) {
        const std::string why = FileApi::LastErrorText();
        if (!overwritten || write(previous, 0, oldSize))
            if (FileApi::Truncate(file, oldSize))
                FileApi::Flush(file);
        FileApi::Close(file);
        fail(why);
    };
    // What is on disk now is what a crash during the rewrite falls back on.
    if (!FileApi::Flush(file)) {
        const std::string why = FileApi::LastErrorText();
        FileApi::Close(file);
        fail(why);
    }
    // A longer content takes its extra room first, past the old bytes.
    if (!write(content, oldSize, size))
        restore(false);
    if (!write(content, 0, std::min(size, oldSize)))
        restore(true);
    if (!FileApi::Truncate(file, size) || !FileApi::Flush(file))
        restore(true);
    if (!FileApi::Close(file))
        fail(FileApi::LastErrorText());
}
