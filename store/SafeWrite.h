#pragma once
// Writing a file so that its name holds, at every moment, before and after a
// crash or a power cut, either its old bytes or its new ones, whole: the new
// content goes to a temporary file beside it, is forced onto the disk, and
// only then takes the file's place in one step (Replace), after which the
// folder is synced so that the new name is on the disk too. Every command
// that writes a file the user keeps goes through here: Save, the settings
// file, exports, the recovery copies.
#include <cstddef>
#include <memory>
#include <string>

#include "stream.h"

class TSafeWrite {
public:
    // Prepares the write of fileName. An existing file must be a plain file
    // that may be written: one marked read-only is refused as it is, also
    // for an administrator (who could otherwise replace it). A link is
    // followed, so the file it names is replaced and the link stays. Check
    // IsOpen afterwards.
    explicit TSafeWrite(const std::string& fileName);
    // Removes the temporary file unless the write was committed.
    ~TSafeWrite();
    TSafeWrite(const TSafeWrite&) = delete;
    TSafeWrite& operator=(const TSafeWrite&) = delete;

    bool IsOpen() const { return File != nullptr; }
    // Keeps the new file to its user alone (see FileApi::MakePrivate), before
    // the first byte goes in; false when the system refused.
    bool MakePrivate();
    // Where the new content goes; only while IsOpen.
    TFileStream& Stream() { return *File; }
    // Forces the content onto the disk, closes it and puts it in the file's
    // place. False when any of it failed: the file then keeps its old bytes
    // (or stays missing) and the temporary file is gone.
    bool Commit();

    // Why opening or committing failed, in the system's words ("not a
    // regular file" and "the file is read-only" for the refusals above).
    const std::string& Why() const { return Reason; }
    // True when the file exists and its folder refused the temporary file
    // (a folder the user may not write): the one case where the caller may
    // fall back on a rewrite in place.
    bool FolderRefused() const { return Refused; }
    // The file that is replaced: fileName, or the file a link named.
    const std::string& Target() const { return TargetName; }

private:
    bool Fail();
    std::string TargetName;
    std::string TempName;
    std::unique_ptr<TFileStream> File;
    std::string Reason;
    bool Refused = false;
};

// The whole content in one go. False on failure, with the reason in why.
bool WriteFileSafely(const std::string& fileName, const void* data, size_t size, std::string& why);
// The same for a command that reports its failures as errors: raises
// EStoreError "Error writing file NAME" with the system's reason.
void WriteFileSafelyOrRaise(const std::string& fileName, const void* data, size_t size);
