// The file layer of store/FileApi.h with faults on demand and a model of a
// disk with a write cache (see FaultFiles.h). Every call goes through Enter,
// which counts it and decides whether it fails, then to the real layer, then
// to the model, which records a cut.
#include "tests/faults/FaultFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "store/FileApi.h"
#include "tests/faults/SystemFiles.h"

namespace {

// Stands between the program and the real file system: it passes each call on, can make one chosen
// call fail, and keeps a model of what a disk would hold if the power went at that moment. Arm or
// Count restarts the counting and StartDisk the model; the functions of FileApi then change both
// while a command runs, and Calls, Cuts and CallLog tell what happened. The model separates bytes
// from names: Flush makes a file's bytes durable, SyncFolder makes its name durable. All state
// sits in one State behind one lock, except the injected error, which belongs to the thread. The
// model reads files through Sys() directly, so its own reading is not counted.
const TSystemFiles& Sys()
{
    return SystemFiles();
}

// ---- the state of the layer ------------------------------------------------------

struct TNode {
    std::string Current;  // what the real file holds (as far as the layer wrote it)
    std::string Durable;  // what the platter holds
    struct TPending {
        bool Truncate = false;
        int64_t At = 0;  // offset of a write, size of a truncation
        std::string Bytes;
    };
    std::vector<TPending> Pending;  // since the last flush, in order
};

// Reset replaces this as a whole, so a new member needs a default that means "off". Arm restarts
// only the counting part and StartDisk only the disk part, which lets them be combined in one run.
struct TState {
    // counting
    int Armed = 0;
    FaultFiles::TFault Fault = FaultFiles::TFault::IoError;
    // Counts from 1, as it is raised before it is compared with Armed; an Armed of 0 therefore
    // never matches.
    int Counted = 0;
    // Reached says that the armed call came at all, Injected that the fault was really applied.
    // They differ for a Short fault on a call that moves no data.
    bool Reached = false;
    bool Injected = false;
    std::vector<std::string> Log;
    std::vector<std::string> Folders;
    bool RefuseTemporaries = false;
    std::map<FileApi::THandle, std::string> HandleNames;  // handle -> name at opening
    // the disk model
    bool DiskOn = false;
    // A node is a file's content apart from its name, much like an inode. Names and handles refer
    // to it by index, which stays valid while the vector grows. Replacing or removing a name
    // leaves the node in place, so the old durable name can still lead to the old bytes.
    std::vector<TNode> Nodes;
    // Also holds names that were looked at and found missing, and names removed since. SyncFolder
    // walks this set, which is how it finds names to drop.
    std::set<std::string> Known;  // names the model has taken in
    // CurrentNames is what running programs see, DurableNames what a restart after a power cut
    // would find. After a name is first taken in, only SyncFolder carries changes from the first
    // to the second.
    std::map<std::string, size_t> CurrentNames, DurableNames;
    std::map<FileApi::THandle, size_t> HandleNodes;
    std::vector<std::string> Watched;
    std::vector<FaultFiles::TCut> Cuts;
};

// Guards State. The helpers in this unnamed namespace do not take it themselves and expect the
// calling function to hold it.
std::recursive_mutex Lock;
TState State;

// Kept per thread, as the system keeps its last error. A success does not clear it, so asking for
// the last error makes sense only right after a call that failed.
thread_local bool UseInjected = false;
thread_local int InjectedError = 0;

int ErrorOf(FaultFiles::TFault fault)
{
    // A short transfer counts as a full disk, because that is what a write that took fewer bytes
    // has to report; a short read sets no error at all.
    switch (fault) {
    case FaultFiles::TFault::DiskFull:
    case FaultFiles::TFault::Short: return ENOSPC;
    case FaultFiles::TFault::IoError: return EIO;
    case FaultFiles::TFault::Denied: return EACCES;
    case FaultFiles::TFault::Interrupted: return EINTR;
    }
    return EIO;
}

void SetInjected(int error)
{
    UseInjected = true;
    InjectedError = error;
}

// ---- names --------------------------------------------------------------------------

std::string Absolute(const std::string& name)
{
    // Accepts both kinds of slash and a drive letter on every platform: "/a", "\\a" and "C:/a"
    // stay as they are, while "out/a" gets the current folder in front.
    if (!name.empty() && (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':')))
        return name;
    std::error_code ignored;
    return std::filesystem::current_path(ignored).u8string() + "/" + name;
}

std::string NormalFolder(const std::string& folder);

// One spelling per file: the folder with its links resolved (spelled as it
// will be when the command is still to make it), then the name.
std::string Normal(const std::string& name)
{
    // Only the folder is resolved, not the last part: a link keeps its own name here, apart from
    // the file it points to.
    const std::string absolute = Absolute(name);
    const size_t slash = absolute.find_last_of("/\\");
    if (slash == std::string::npos)
        return absolute;
    // For a file directly under the root the slash is at 0; the max keeps that one character, so
    // "/x" gives the folder "/" and not an empty string.
    const std::string folder = NormalFolder(absolute.substr(0, std::max<size_t>(slash, 1)));
    const std::string base = absolute.substr(slash + 1);
    if (folder.empty())
        return absolute;
    return folder == "/" ? "/" + base : folder + "/" + base;
}

// A folder the command is still to make is spelled as it will be once it
// exists: its parent resolved, then its name, joined as the system's own
// spelling joins them (a backslash on Windows).
std::string NormalFolder(const std::string& folder)
{
    // One missing level is bridged. With /t existing, "/t/new" is built from the resolved /t and
    // "new"; if the parent is missing too, the absolute spelling is returned unresolved.
    const std::string absolute = Absolute(folder);
    const std::string canonical = Sys().CanonicalPath(absolute);
    if (!canonical.empty())
        return canonical;
    // Trailing slashes have to go first, or the last part of "/t/new/" would be empty and the
    // folder its own parent.
    std::string trimmed = absolute;
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\'))
        trimmed.pop_back();
    const size_t slash = trimmed.find_last_of("/\\");
    if (slash == std::string::npos || slash == 0)
        return absolute;
    const std::string parent = Sys().CanonicalPath(trimmed.substr(0, slash));
    if (parent.empty())
        return absolute;
    const char separator = parent.find('\\') != std::string::npos ? '\\' : '/';
    // A root such as "C:\\" already ends in a separator; a second one would make a different
    // spelling, and names are compared as plain text.
    const bool root = parent.back() == '/' || parent.back() == '\\';
    return root ? parent + trimmed.substr(slash + 1) : parent + separator + trimmed.substr(slash + 1);
}

// Without a list every call counts. With one, the character after the folder must be a separator:
// "/t/out" takes in "/t/out/a" but not "/t/outer/a". An empty name, as NameOf gives for a handle
// it does not know, is then outside.
bool Inside(const std::string& normal)
{
    if (State.Folders.empty())
        return true;
    for (const std::string& folder : State.Folders)
        if (normal == folder || (normal.size() > folder.size() && normal.compare(0, folder.size(), folder) == 0 &&
                                 (normal[folder.size()] == '/' || normal[folder.size()] == '\\')))
            return true;
    return false;
}

// ---- the model ----------------------------------------------------------------------

std::optional<std::string> ReadWhole(const std::string& name)
{
    // Reads in chunks, with the length so far as the next offset, until a read returns 0. An error
    // gives nothing instead of the part read, so half a file never enters the model as its
    // content. An empty file gives an empty string, which differs from a missing one.
    const intptr_t file = Sys().OpenForReading(name);
    if (file == FileApi::NoFile)
        return std::nullopt;
    std::string content;
    char chunk[65536];
    for (;;) {
        const int64_t got = Sys().ReadAt(file, chunk, sizeof chunk, static_cast<int64_t>(content.size()));
        if (got < 0) {
            Sys().Close(file);
            return std::nullopt;
        }
        if (got == 0)
            break;
        content.append(chunk, static_cast<size_t>(got));
    }
    Sys().Close(file);
    return content;
}

// Takes a name into the model as it stands on disk now (taken as safely on
// the platter), before a call changes it.
void Know(const std::string& normal)
{
    // The insert makes this work once per name. From then on the model knows better than the disk
    // what is durable, and reading the file again would take unflushed bytes for flushed ones. It
    // has to run before the real call, which may truncate, replace or remove the file.
    if (!State.DiskOn || !State.Known.insert(normal).second)
        return;
    if (const auto content = ReadWhole(normal)) {
        State.Nodes.push_back({*content, *content, {}});
        State.CurrentNames[normal] = State.DurableNames[normal] = State.Nodes.size() - 1;
    }
}

size_t NewNode(const std::string& normal)
{
    // A new file has no durable bytes and no durable name. Until both Flush and SyncFolder have
    // run, some view of a cut shows it missing or empty.
    State.Known.insert(normal);
    State.Nodes.push_back({});
    State.CurrentNames[normal] = State.Nodes.size() - 1;
    return State.Nodes.size() - 1;
}

TNode* NodeOf(FileApi::THandle file)
{
    // The pointer goes into a vector and holds only until the next node is added, so callers use
    // it at once. Null means that the model does not follow this handle, as with the disk off or a
    // file opened for reading.
    const auto it = State.HandleNodes.find(file);
    return it == State.HandleNodes.end() ? nullptr : &State.Nodes[it->second];
}

void Put(std::string& content, int64_t at, const std::string& bytes)
{
    const size_t end = static_cast<size_t>(at) + bytes.size();
    // A write past the end fills the gap with zeros, as files do: two bytes at offset 5 of a
    // 3-byte content make 7 bytes, with zeros at 3 and 4.
    if (content.size() < end)
        content.resize(end, '\0');
    std::copy(bytes.begin(), bytes.end(), content.begin() + at);
}

FaultFiles::TContent Platter(const std::string& normal, int view)
{
    // Two independent questions make the four views: whether changes of names got to the disk
    // before the folder was synced, and whether unflushed writes got there in part. Early names
    // expose a replace without a flush before it: the new name is there, but its bytes are still
    // the old durable ones, possibly none.
    const bool earlyNames = view == FaultFiles::EarlyNames || view == FaultFiles::EarlyTorn;
    const bool torn = view == FaultFiles::Torn || view == FaultFiles::EarlyTorn;
    const auto& names = earlyNames ? State.CurrentNames : State.DurableNames;
    const auto it = names.find(normal);
    if (it == names.end())
        return std::nullopt;
    const TNode& node = State.Nodes[it->second];
    std::string content = node.Durable;
    if (torn)
        for (const TNode::TPending& p : node.Pending) {
            // Truncations are applied whole, writes by their first half rounded up: of 5 bytes 3
            // arrive, of 1 byte 1. The order of the calls is kept.
            if (p.Truncate)
                content.resize(static_cast<size_t>(p.At), '\0');
            else
                Put(content, p.At, p.Bytes.substr(0, (p.Bytes.size() + 1) / 2));
        }
    return content;
}

void RecordCut(const std::string& what)
{
    // Takes a picture of every watched file in every view as the power would leave it now. Files
    // follow the order of Watched, so a reader can match them by index. The content is copied, as
    // the nodes go on changing.
    if (!State.DiskOn)
        return;
    FaultFiles::TCut cut;
    cut.Call = State.Counted;
    cut.What = what;
    for (const std::string& name : State.Watched) {
        std::array<FaultFiles::TContent, FaultFiles::ViewCount> views;
        for (int v = 0; v < FaultFiles::ViewCount; ++v)
            views[size_t(v)] = Platter(name, v);
        cut.Files.push_back(std::move(views));
    }
    State.Cuts.push_back(std::move(cut));
}

// ---- counting -----------------------------------------------------------------------

struct TCall {
    // Stays false for a call outside the counted folders; such a call gets no fault, no log entry
    // and no cut, though its effect still goes into the model.
    bool Counted = false;
    bool Fail = false;
    bool Short = false;
    int Error = 0;
    std::string What;
};

// Counts the call when it concerns a counted folder and decides its fate.
// transfer: a read or a write, which a Short fault cuts short.
TCall Enter(const char* function, const std::string& normal, bool transfer)
{
    // Must come before the real call, since the result decides whether that call is made. With
    // Arm(3, IoError) the first two calls pass, the third fails and the fourth passes again: the
    // comparison is for equality, so one run gets at most one fault.
    TCall call;
    if (!Inside(normal))
        return call;
    call.Counted = true;
    call.What = std::string(function) + " " + normal;
    ++State.Counted;
    State.Log.push_back(call.What);
    if (State.Armed != State.Counted)
        return call;
    State.Reached = true;
    // A call that moves no data cannot be cut short, so it goes through as usual and Injected
    // stays false, which tells the run apart from one with a real fault.
    if (State.Fault == FaultFiles::TFault::Short && !transfer)
        return call;
    State.Injected = true;
    call.Error = ErrorOf(State.Fault);
    if (State.Fault == FaultFiles::TFault::Short)
        call.Short = true;
    else
        call.Fail = true;
    return call;
}

void Leave(const TCall& call)
{
    // Called last, so that the cut shows the state after the call. A failed call gets its cut as
    // well.
    if (call.Counted)
        RecordCut(call.What);
}

std::string NameOf(FileApi::THandle file)
{
    // An unknown handle gives an empty name, not an error.
    const auto it = State.HandleNames.find(file);
    return it == State.HandleNames.end() ? std::string() : it->second;
}

FileApi::THandle Opened(FileApi::THandle file, const std::string& normal)
{
    // NoFile is never entered, so the map lists exactly the handles opened and not yet closed.
    if (file != FileApi::NoFile)
        State.HandleNames[file] = normal;
    return file;
}

}  // namespace

// ---- the file API ------------------------------------------------------------------------

namespace FileApi {

// Shows the order the other calls keep: spell the name in the normal way, count it with Enter, set
// the injected error or make the real call, then Leave. The real layer gets the name as the caller
// wrote it; the normal spelling serves the books only. The handle gets no node, because reading
// changes nothing in the model.
THandle OpenForReading(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    const std::string normal = Normal(name);
    const TCall call = Enter("OpenForReading", normal, false);
    THandle file = NoFile;
    if (call.Fail) {
        SetInjected(call.Error);
    } else {
        file = Opened(Sys().OpenForReading(name), normal);
        if (file == NoFile)
            UseInjected = false;  // the real failure is the one to tell
    }
    Leave(call);
    return file;
}

THandle CreateForWriting(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    const std::string normal = Normal(name);
    const TCall call = Enter("CreateForWriting", normal, false);
    // Before the real call, which empties the file: afterwards the old bytes could no longer be
    // read.
    Know(normal);
    THandle file = NoFile;
    if (call.Fail) {
        SetInjected(call.Error);
    } else {
        file = Opened(Sys().CreateForWriting(name), normal);
        if (file == NoFile) {
            UseInjected = false;
        } else if (State.DiskOn) {
            // An existing file keeps its node, since it is emptied in place. Its durable bytes
            // stay until a flush and the truncation waits in Pending: just after this call on a
            // file holding "old", the strict view still shows "old" and the torn one nothing.
            const auto it = State.CurrentNames.find(normal);
            const size_t node = it != State.CurrentNames.end() ? it->second : NewNode(normal);
            State.Nodes[node].Current.clear();
            State.Nodes[node].Pending.push_back({true, 0, {}});
            State.HandleNodes[file] = node;
        }
    }
    Leave(call);
    return file;
}

THandle CreateTemporary(const std::string& folder, std::string& name)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    // The call is counted under the folder, because the system picks the file's name only during
    // the call.
    const std::string normalFolder = NormalFolder(folder);
    const TCall call = Enter("CreateTemporary", normalFolder, false);
    THandle file = NoFile;
    if (call.Fail) {
        SetInjected(call.Error);
    } else if (State.RefuseTemporaries) {
        // A standing refusal rather than the armed fault: it meets every call while it is switched
        // on and leaves Injected alone.
        SetInjected(EACCES);
    } else {
        file = Sys().CreateTemporary(folder, name);
        if (file == NoFile) {
            UseInjected = false;
        } else {
            // The name is known only now. It is entered as a new file, with nothing durable yet.
            const std::string normal = Normal(name);
            Opened(file, normal);
            if (State.DiskOn)
                State.HandleNodes[file] = NewNode(normal);
        }
    }
    Leave(call);
    return file;
}

THandle OpenForUpdate(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    const std::string normal = Normal(name);
    const TCall call = Enter("OpenForUpdate", normal, false);
    Know(normal);
    THandle file = NoFile;
    if (call.Fail) {
        SetInjected(call.Error);
    } else {
        file = Opened(Sys().OpenForUpdate(name), normal);
        if (file == NoFile) {
            UseInjected = false;
        } else if (State.DiskOn) {
            // Opening for update keeps the content, so unlike CreateForWriting nothing is added to
            // Pending; later writes go to the node the name already has.
            const auto it = State.CurrentNames.find(normal);
            if (it != State.CurrentNames.end())
                State.HandleNodes[file] = it->second;
        }
    }
    Leave(call);
    return file;
}

bool Truncate(THandle file, int64_t size)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    const TCall call = Enter("Truncate", NameOf(file), false);
    bool ok = false;
    if (call.Fail) {
        SetInjected(call.Error);
    } else {
        ok = Sys().Truncate(file, size);
        if (!ok)
            UseInjected = false;
        else if (TNode* node = NodeOf(file)) {
            // Works in both directions: a larger size pads with zeros. Durable stays untouched
            // until the flush.
            node->Current.resize(static_cast<size_t>(size), '\0');
            node->Pending.push_back({true, size, {}});
        }
    }
    Leave(call);
    return ok;
}

int64_t ReadAt(THandle file, void* data, int64_t count, int64_t offset)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    const TCall call = Enter("ReadAt", NameOf(file), true);
    int64_t got = -1;
    if (call.Fail) {
        SetInjected(call.Error);
    } else {
        // A short read is no error: it only hands over fewer bytes.
        const int64_t asked = call.Short && count > 1 ? count / 2 : count;
        // A request of 10 bytes becomes one of 5, but a single byte is still asked for in full: a
        // read of 0 bytes would look like the end of the file.
        got = Sys().ReadAt(file, data, asked, offset);
        if (got < 0)
            UseInjected = false;
    }
    Leave(call);
    return got;
}

int64_t WriteAt(THandle file, const void* data, int64_t count, int64_t offset)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    const TCall call = Enter("WriteAt", NameOf(file), true);
    int64_t taken = 0;
    if (call.Fail) {
        SetInjected(call.Error);
    } else {
        // Half is really written, so the caller finds a partly written file: 100 bytes become 50.
        // A single byte becomes 0, and then the real call is left out.
        const int64_t offered = call.Short ? count / 2 : count;
        taken = offered > 0 ? Sys().WriteAt(file, data, offered, offset) : 0;
        if (taken < offered)
            UseInjected = false;
        else if (call.Short)
            SetInjected(call.Error);
        // Records what was really taken, also when the real write stopped early. Each write stays
        // an entry of its own, so that the torn views can halve every one of them.
        if (TNode* node = NodeOf(file); node != nullptr && taken > 0) {
            const std::string bytes(static_cast<const char*>(data), static_cast<size_t>(taken));
            Put(node->Current, offset, bytes);
            node->Pending.push_back({false, offset, bytes});
        }
    }
    Leave(call);
    return taken;
}

int64_t SizeOf(THandle file)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    const TCall call = Enter("SizeOf", NameOf(file), false);
    int64_t size = -1;
    if (call.Fail) {
        SetInjected(call.Error);
    } else {
        size = Sys().SizeOf(file);
        if (size < 0)
            UseInjected = false;
    }
    Leave(call);
    return size;
}

bool Flush(THandle file)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    const TCall call = Enter("Flush", NameOf(file), false);
    bool ok = false;
    // A failed flush leaves Durable and Pending as they were, so later cuts still show the data as
    // not written.
    if (call.Fail) {
        SetInjected(call.Error);
    } else {
        // The model is the disk that counts here; the real one is spared the
        // wait (a sweep flushes thousands of times).
        ok = Sys().SizeOf(file) >= 0;
        if (!ok)
            UseInjected = false;
        else if (TNode* node = NodeOf(file)) {
            // Makes the bytes durable but not the name: a new file that is flushed and not
            // followed by SyncFolder is still missing in the strict view.
            node->Durable = node->Current;
            node->Pending.clear();
        }
    }
    Leave(call);
    return ok;
}

bool Close(THandle file)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    // The name is fetched here, before the maps forget the handle below.
    const TCall call = Enter("Close", NameOf(file), false);
    // A close that reports an error has closed the file all the same.
    bool ok = Sys().Close(file);
    if (!ok)
        UseInjected = false;
    // Comes after the real close, so an injected error overrides its result while the handle is
    // not left open.
    if (call.Fail) {
        SetInjected(call.Error);
        ok = false;
    }
    // Both entries go even after a failure, because the system may give the same handle value to
    // the next file, which would then inherit a wrong name and node.
    State.HandleNames.erase(file);
    State.HandleNodes.erase(file);
    Leave(call);
    return ok;
}

void TakePermissions(THandle file, const std::string& like)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    const TCall call = Enter("TakePermissions", NameOf(file), false);
    // Returns nothing, so a fault just leaves the permissions as they are and sets no error.
    if (!call.Fail)
        Sys().TakePermissions(file, like);
    Leave(call);
}

bool MakePrivate(THandle file)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    const TCall call = Enter("MakePrivate", NameOf(file), false);
    bool ok = !call.Fail && Sys().MakePrivate(file);
    if (call.Fail)
        SetInjected(call.Error);
    Leave(call);
    return ok;
}

bool MakePrivateFolder(const std::string& folder)
{
    // Outside the counted calls: the recovery folder is made once, at start,
    // before any command under test runs.
    return Sys().MakePrivateFolder(folder);
}

bool Replace(const std::string& from, const std::string& to)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    const std::string normalFrom = Normal(from);
    const std::string normalTo = Normal(to);
    // Counted under the target, the file whose content is at stake.
    const TCall call = Enter("Replace", normalTo, false);
    // Both names are taken in before the rename, while the old target can still be read.
    Know(normalFrom);
    Know(normalTo);
    bool ok = false;
    if (call.Fail) {
        SetInjected(call.Error);
    } else {
        ok = Sys().Replace(from, to);
        if (!ok) {
            UseInjected = false;
        } else if (State.DiskOn) {
            // Only the current names move. Until SyncFolder the durable name of the target leads
            // to its old node, so right after this call the strict view shows the old file and the
            // early one the new. Both are whole if the new file was flushed before.
            const auto it = State.CurrentNames.find(normalFrom);
            if (it != State.CurrentNames.end()) {
                State.CurrentNames[normalTo] = it->second;
                State.CurrentNames.erase(normalFrom);
            }
        }
    }
    Leave(call);
    return ok;
}

void SyncFolder(const std::string& folder)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    const std::string normal = NormalFolder(folder);
    const TCall call = Enter("SyncFolder", normal, false);
    // A fault here cannot be reported to the caller; it shows only in the model, where the names
    // stay as they were.
    if (!call.Fail) {
        if (State.DiskOn)
            for (const std::string& name : State.Known) {
                // Takes the names lying directly in this folder; those in folders below it need a
                // sync of their own.
                if (Sys().FolderOf(name) != normal)
                    continue;
                // A name that is gone from the current ones was removed or renamed away, and only
                // now does it vanish from the disk as well.
                const auto it = State.CurrentNames.find(name);
                if (it == State.CurrentNames.end())
                    State.DurableNames.erase(name);
                else
                    State.DurableNames[name] = it->second;
            }
    }
    Leave(call);
}

bool Remove(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    const std::string normal = Normal(name);
    const TCall call = Enter("Remove", normal, false);
    // The content is read before it goes. Only the current name is erased afterwards, so the
    // strict view keeps showing the file until its folder is synced.
    Know(normal);
    bool ok = false;
    if (call.Fail) {
        SetInjected(call.Error);
    } else {
        ok = Sys().Remove(name);
        if (!ok)
            UseInjected = false;
        else
            State.CurrentNames.erase(normal);
    }
    Leave(call);
    return ok;
}

std::string CanonicalPath(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    const TCall call = Enter("CanonicalPath", Normal(name), false);
    std::string path;
    if (call.Fail) {
        SetInjected(call.Error);
    } else {
        // An empty path is how the real layer tells of failure, and an injected fault returns the
        // same.
        path = Sys().CanonicalPath(name);
        if (path.empty())
            UseInjected = false;
    }
    Leave(call);
    return path;
}

std::string FolderOf(const std::string& name)
{
    // Passed straight on without being counted, so it can neither fail by order nor shift the
    // numbers of the other calls.
    return Sys().FolderOf(name);
}

TKind KindOf(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    const TCall call = Enter("KindOf", Normal(name), false);
    TKind kind = TKind::Missing;
    // A fault also answers Missing; only the last error tells it from a file that is really not
    // there.
    if (call.Fail) {
        SetInjected(call.Error);
    } else {
        // The cast relies on the real layer numbering its kinds in the same way as TKind.
        kind = static_cast<TKind>(Sys().KindOf(name));
        if (kind == TKind::Missing)
            UseInjected = false;
    }
    Leave(call);
    return kind;
}

bool IsWritable(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    const TCall call = Enter("IsWritable", Normal(name), false);
    bool writable = false;
    if (call.Fail) {
        SetInjected(call.Error);
    } else {
        writable = Sys().IsWritable(name);
        if (!writable)
            UseInjected = false;
    }
    Leave(call);
    return writable;
}

// An injected fault is told by the real layer itself, in the system's own
// words and kinds (Windows' codes and texts on Windows).
std::string LastErrorText()
{
    if (UseInjected)
        Sys().SetLastError(InjectedError);
    return Sys().LastErrorText();
}

bool LastErrorWasMissing()
{
    // The error is set again right before each question, so system calls made since the fault
    // cannot change the answer.
    if (UseInjected)
        Sys().SetLastError(InjectedError);
    return Sys().LastErrorWasMissing();
}

bool LastErrorWasDenied()
{
    if (UseInjected)
        Sys().SetLastError(InjectedError);
    return Sys().LastErrorWasDenied();
}

}  // namespace FileApi

// ---- control ----------------------------------------------------------------------------

namespace FaultFiles {

const char* FaultName(TFault fault)
{
    switch (fault) {
    case TFault::DiskFull: return "disk full";
    case TFault::IoError: return "I/O error";
    case TFault::Denied: return "access denied";
    case TFault::Interrupted: return "interrupted";
    case TFault::Short: return "short transfer";
    }
    return "";
}

const char* ViewName(int view)
{
    // The order has to match the numbers of the view constants that Platter compares with; a
    // number out of range gives an empty name.
    static const char* const names[] = {"strict", "early names", "torn", "early names, torn"};
    return view >= 0 && view < ViewCount ? names[view] : "";
}

void Reset()
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    // Forgets folders, the disk model and the names of open handles, but closes no file. The
    // thread's injected error is not part of State and stays.
    State = TState();
}

std::vector<std::string> OpenFiles()
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    // What is still listed after a command has ended is a handle it did not close. A file opened
    // twice appears twice.
    std::vector<std::string> names;
    for (const auto& [file, name] : State.HandleNames)
        names.push_back(name);
    return names;
}

void Arm(int call, TFault fault)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    // Counting starts again at 1 for the next call, while folders, open handles and the disk model
    // stay. An armed call is used up by being passed, so each run to be tested needs its own Arm.
    State.Armed = call;
    State.Fault = fault;
    State.Counted = 0;
    State.Reached = false;
    State.Injected = false;
    State.Log.clear();
}

void Count()
{
    // Call 0 never comes, so the run goes through without a fault and the kind given here has no
    // effect. Calls then tells how many calls there are to arm one by one.
    Arm(0, TFault::IoError);
}

int Calls()
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    return State.Counted;
}

bool Reached()
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    return State.Reached;
}

bool Injected()
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    return State.Injected;
}

std::vector<std::string> CallLog()
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    return State.Log;
}

void CountOnlyIn(const std::vector<std::string>& folders)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    State.Folders.clear();
    // Brought into the same spelling as the names in Enter, as Inside compares text. An empty list
    // lifts the limit, so every call counts again.
    for (const std::string& folder : folders)
        State.Folders.push_back(NormalFolder(folder));
}

void RefuseTemporaries(bool on)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    State.RefuseTemporaries = on;
}

void StartDisk(const std::vector<std::string>& watched)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    // Must be set before Know, which does nothing while the disk is off.
    State.DiskOn = true;
    State.Nodes.clear();
    State.Known.clear();
    State.CurrentNames.clear();
    State.DurableNames.clear();
    // Files opened before this point have no node any more; writing through their handles does not
    // reach the model.
    State.HandleNodes.clear();
    State.Cuts.clear();
    State.Watched.clear();
    // The files as they are now count as durable, so the folder has to be prepared first. A
    // watched name that does not exist yet is allowed and is missing in every view.
    for (const std::string& name : watched) {
        State.Watched.push_back(Normal(name));
        Know(State.Watched.back());
    }
    // The cut before the first call: it shows the old content, against which the later ones can be
    // compared.
    RecordCut("(start)");
}

std::vector<TCut> Cuts()
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    return State.Cuts;
}

TContent CurrentContent(const std::string& watched)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    // Answers from the model, so a name it has never taken in looks missing even if the file
    // exists; ReadReal asks the disk instead.
    const auto it = State.CurrentNames.find(Normal(watched));
    if (it == State.CurrentNames.end())
        return std::nullopt;
    return State.Nodes[it->second].Current;
}

TContent ReadReal(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    return ReadWhole(name);
}

}  // namespace FaultFiles
