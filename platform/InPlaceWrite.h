#pragma once
// Rewriting a settings file where no temporary file can be made: a file the
// user may write in a folder the user may not (a program folder that is
// read-only), so a temporary file and a rename are not possible. Plain C++.
#include <string>

// Overwrites fileName with content in place: the file's state is flushed to
// disk first, room for a longer content is reserved before any byte changes
// (so a full disk leaves the file as it was), then the content is written
// from the start, the file cut to its length and flushed again. Raises
// EStoreError naming the settings file on failure.
void WriteSettingsInPlace(const std::string& fileName, const std::string& content);
