#pragma once
// Rewriting a settings file where no temporary file can be made: a file the
// user may write in a folder the user may not (a program folder that is
// read-only), so a temporary file and a rename are not possible. Plain C++.
//
// Such a rewrite cannot be made atomic: a power cut while the new bytes go
// over the old ones can leave a mix of both. What it does guarantee: the old
// state is on the disk before the first byte changes, the room a longer
// content needs is taken before any old byte is overwritten (a full disk
// then leaves the file as it was), and when a write, the cut to length or
// the flush fails after old bytes were overwritten, the old content is
// written back before the error is raised.
#include <string>

// Overwrites fileName, which holds previous, with content in place. Raises
// EStoreError naming the settings file on failure.
void WriteSettingsInPlace(const std::string& fileName, const std::string& content, const std::string& previous);
