#pragma once
// A file layer for tests that lets the system down on demand. It defines the
// functions of store/FileApi.h itself and passes each call on to the real
// ones (SystemFiles.h), so a test program that links it (the library
// orvek_faultfiles) runs the program's own code over it; the shipped
// programs never contain it.
//
// Faults: the file calls are counted, and call n can be made to fail with a
// chosen error: the disk full, an I/O error, access refused, an interrupted
// call, or a transfer that moves only part of its bytes (a short write, which
// also reports the disk full; a short read, which is no error at all and only
// asks the caller to read on).
//
// Power cuts: a model of a disk with a write cache runs beside the real
// files. Written bytes reach its "platter" only when the file is flushed
// (Flush), and new names, renames and removals only when their folder is
// synced (SyncFolder); a cut loses everything else. After every call the
// layer records what the platter would hold for the watched files, in four
// views of what a cut can leave:
//   Strict      only what was flushed and synced
//   EarlyNames  names as they stand (the folder went out on its own), data as flushed
//   Torn        names as synced, and half of every write not yet flushed
//   EarlyTorn   both of the above
// The model sees only what goes through the file layer: a command that
// writes around it shows as real files that differ from the model's own
// (CurrentContent). The model is the disk that counts: the real files are
// written, but never forced onto the disk, which spares a sweep thousands of
// waits.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace FaultFiles {

enum class TFault : uint8_t { DiskFull, IoError, Denied, Interrupted, Short };
inline constexpr TFault AllFaults[] = {TFault::DiskFull, TFault::IoError, TFault::Denied, TFault::Interrupted,
                                       TFault::Short};
const char* FaultName(TFault fault);

// ---- counting and the injected fault ---------------------------------------------

// Back to a layer that only passes calls through: no fault, no standing
// refusal, no folders named, no disk model, counters at 0.
void Reset();
// Counts anew from 0; call number `call` (1 = the next one counted) fails
// with `fault`. Short applies to reads and writes only: on other calls it
// injects nothing.
void Arm(int call, TFault fault);
// Counts anew from 0 without any fault (to learn how many calls a command makes).
void Count();
// Calls counted since Arm or Count.
int Calls();
// Whether the armed call was reached, and whether a fault was injected there.
bool Reached();
bool Injected();
// What the counted calls were, in order: "WriteAt /tmp/x/.orvek-save-Ab12Cd".
std::vector<std::string> CallLog();
// The files opened through the layer since the last Reset and not closed.
std::vector<std::string> OpenFiles();

// Only calls on files in these folders (and the folders themselves) are
// counted and can fail; every other call passes straight through. Empty:
// every call counts.
void CountOnlyIn(const std::vector<std::string>& folders);
// A folder where no new file can be made: every CreateTemporary is refused
// (access denied), as in a program folder the user may not write. Standing,
// apart from the counted fault.
void RefuseTemporaries(bool on);

// ---- the disk model --------------------------------------------------------------

enum TView : uint8_t { Strict, EarlyNames, Torn, EarlyTorn, ViewCount };
const char* ViewName(int view);

// A file's content on the platter; nullopt when the name is missing there.
using TContent = std::optional<std::string>;
struct TCut {
    int Call = 0;                                        // the cut comes after this call (0: before the first)
    std::string What;                                    // that call, as in CallLog
    std::vector<std::array<TContent, ViewCount>> Files;  // per watched file
};

// Starts the model now, with everything on disk taken as safely on the
// platter, and records a cut after every counted call for the watched files.
void StartDisk(const std::vector<std::string>& watched);
std::vector<TCut> Cuts();
// What the model holds as the watched file's current content (what a
// program reading it now would get), nullopt when it is missing.
TContent CurrentContent(const std::string& watched);

// The file's bytes as they are on the real disk now, read past the layer;
// nullopt when it cannot be read.
TContent ReadReal(const std::string& name);

}  // namespace FaultFiles
