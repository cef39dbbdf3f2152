#pragma once
// The few file operations the store, the safe save and the settings writer
// need, with one implementation for POSIX systems and one for Windows.
// Names are UTF-8 on Windows (converted to UTF-16 for the wide-character
// calls) and the system's bytes elsewhere. Nothing here raises: failures
// answer NoFile, -1 or false, and LastErrorText() tells why.
#include <cstdint>
#include <string>

namespace FileApi {

// An open file: a descriptor on POSIX, a HANDLE on Windows.
using THandle = intptr_t;
constexpr THandle NoFile = -1;

// Opens an existing plain file for reading (a folder is refused). Others may
// read it meanwhile but not change it where the system can forbid that.
THandle OpenForReading(const std::string& name);
// Creates the file, or empties it when it exists, for writing.
THandle CreateForWriting(const std::string& name);
// Creates a new hidden-by-name file in folder for a save and sets name to
// its path, a name that starts with TemporaryPrefix. Fails rather than open
// a file that already exists.
THandle CreateTemporary(const std::string& folder, std::string& name);
constexpr char TemporaryPrefix[] = ".orvek-save-";
// Opens an existing file for writing in place, keeping its bytes.
THandle OpenForUpdate(const std::string& name);
// Cuts or extends the file to size bytes.
bool Truncate(THandle file, int64_t size);

// Reads up to count bytes at offset; how many came, 0 at the end, -1 on error.
int64_t ReadAt(THandle file, void* data, int64_t count, int64_t offset);
// Writes count bytes at offset; how many the file took (fewer on error).
int64_t WriteAt(THandle file, const void* data, int64_t count, int64_t offset);
// The file's size, -1 on error.
int64_t SizeOf(THandle file);
// Forces what was written onto the disk.
bool Flush(THandle file);
bool Close(THandle file);

// Gives file, a new temporary, the permissions (POSIX) or attributes
// (Windows) of the existing file like, or a new file's defaults when like is
// empty, so that the save keeps them.
void TakePermissions(THandle file, const std::string& like);
// Keeps the open file to its user alone (POSIX mode 0600); the per-user
// folders already do that on Windows, where nothing is changed. False when
// the system refused.
bool MakePrivate(THandle file);
// Puts the file from in the place of to (same folder) in one step: an
// existing to is replaced, and at every moment one of the two is whole there.
// On success from is gone.
bool Replace(const std::string& from, const std::string& to);
// Makes the last Replace in folder durable where the system needs that.
void SyncFolder(const std::string& folder);
bool Remove(const std::string& name);

// The absolute name with links resolved; empty when the file is missing.
std::string CanonicalPath(const std::string& name);
// The folder part of a name ("." when it has none).
std::string FolderOf(const std::string& name);

// Makes the folder (its parent must exist) when it is missing, and keeps it
// to this user: mode 0700 on POSIX systems, also for a folder that exists
// with a wider mode. False when the folder is missing or not a folder, or
// when others may still enter it (LastErrorText says why). On Windows a
// folder made in the user's own profile is private already, so there it is
// only made.
bool MakePrivateFolder(const std::string& folder);

enum class TKind { Missing, PlainFile, Other };
TKind KindOf(const std::string& name);
// False when the file is marked read-only (no write permission bit, or the
// read-only attribute), for every user including an administrator, or when
// this process may not write it.
bool IsWritable(const std::string& name);

// Why the last failed call of this thread failed, in the system's words.
std::string LastErrorText();
// Whether the last failure was a missing file or folder.
bool LastErrorWasMissing();
// True when the last failure was a refusal of access (a read-only folder).
bool LastErrorWasDenied();

}  // namespace FileApi
