#pragma once
// The sweeps of the fault tables: a command run once per file call it
// makes, with that call failing, and once under the disk model with a cut
// after every call. A case says how to set up its starting state, how to
// run the command and which files it writes; the sweep checks the rest.
//
// ctest runs every call with an I/O error, the reads and writes also cut
// short, and the calls that make or open files also refused. With the
// environment variable ORVEK_FAULT_SWEEP=all every call gets every fault
// (scripts/fault-sweep.sh). Each case prints one line of figures.
#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/faults/FaultFiles.h"

namespace faults {

using FaultFiles::TFault;

inline bool FullSweep()
{
    const char* mode = std::getenv("ORVEK_FAULT_SWEEP");
    return mode != nullptr && std::string(mode) == "all";
}

inline std::string Function(const std::string& call)
{
    return call.substr(0, call.find(' '));
}

// The faults a call gets: all of them in the full sweep; else an I/O error,
// for reads and writes also a short transfer, and for the calls that make or
// open a file also a refusal.
inline std::vector<TFault> FaultsFor(const std::string& call)
{
    if (FullSweep())
        return std::vector<TFault>(std::begin(FaultFiles::AllFaults), std::end(FaultFiles::AllFaults));
    const std::string f = Function(call);
    std::vector<TFault> faults{TFault::IoError};
    if (f == "ReadAt" || f == "WriteAt")
        faults.push_back(TFault::Short);
    if (f == "CreateTemporary" || f == "CreateForWriting" || f == "OpenForReading" || f == "OpenForUpdate")
        faults.push_back(TFault::Denied);
    return faults;
}

// The files of a folder and its subfolders, hidden ones included, by name
// relative to it.
inline std::map<QString, QByteArray> FilesIn(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFile f(dir.filePath(name));
        files[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        for (const auto& [name, bytes] : FilesIn(dir.filePath(sub)))
            files[sub + "/" + name] = bytes;
    return files;
}

// What one case's sweep did, for the report.
struct TFigures {
    int Calls = 0;     // calls of one run without faults
    int Runs = 0;      // runs with a fault injected
    int Absorbed = 0;  // of those, runs that still succeeded with the whole new files
    int Cuts = 0;      // cuts checked (after every call, in every view)
    int Findings = 0;  // checks that failed
};

inline void Print(const std::string& table, const std::string& name, const TFigures& f)
{
    std::cout << "[faults] " << table << " | " << name << " | calls " << f.Calls << " | injected " << f.Runs
              << " | absorbed " << f.Absorbed << " | cuts " << f.Cuts << " | findings " << f.Findings << std::endl;
}

// ---- writing commands ---------------------------------------------------------------

// The written files by name; nullopt for a missing one.
using TFileStates = std::map<QString, std::optional<QByteArray>>;

struct TWriteCase {
    std::string Name;
    // Sets up the starting state afresh: the files on disk (their old bytes),
    // the window with its unsaved edits.
    std::function<void()> Prepare;
    // Runs the command: true when it reported success, false when it
    // reported a failure (an error box, a message and exit status 1).
    std::function<bool()> Run;
    // The folder where the command writes: its calls are counted, and no
    // file but the written ones may be left in it.
    std::function<QString()> Folder;
    // The files the command writes, relative to Folder; when none are
    // given, those a run without faults made or changed.
    std::vector<QString> Written;
    // After a reported failure: what the window must still hold (its edits,
    // its modified state; a save elsewhere writes them whole). Optional.
    std::function<void()> CheckKept;
    // Called at the end of each run (closes what Prepare opened). Optional.
    std::function<void()> Finish;
    // Files in Folder that may differ from both their old and new bytes
    // without harm (a settings file the command's window also writes).
    std::set<QString> Ignored;
    // No new file can be made in Folder (a folder the user may not write).
    bool FolderReadOnly = false;
    // Files that a failure may leave missing instead of old or new (the
    // command removes them before it writes anything else), and what must
    // hold between the written files at every moment: given the files as
    // they stand, their old and their new bytes, a text telling what is
    // wrong, or an empty one.
    std::set<QString> MayGoMissing;
    std::function<std::string(const TFileStates& now, const TFileStates& old, const TFileStates& fresh)> Invariant;
    // The command overwrites the file where it lies, which no writer can
    // make safe from a cut halfway through a write: the torn views are left
    // out of its cuts.
    bool RewritesInPlace = false;
};

// What the write and the read sweeps share: the case, its figures, and the
// file calls of its run without faults, which plan the runs with a fault.
template <class TCase>
class TSweep {
protected:
    explicit TSweep(const TCase& c) : Case(c) {}

    const TCase& Case;
    TFigures Figures;
    std::vector<std::string> Log;

    void Finding(const std::string& what)
    {
        ++Figures.Findings;
        ADD_FAILURE() << Case.Name << ": " << what;
    }

    void End()
    {
        // A file a command leaves open cannot be removed or replaced on
        // Windows until the program ends.
        for (const std::string& name : FaultFiles::OpenFiles())
            Finding("left open: " + name);
        FaultFiles::Reset();
        if (Case.Finish)
            Case.Finish();
    }

    // Keeps the calls of the run without faults that just ended (listed on
    // standard output when ORVEK_FAULT_LOG is set).
    void KeepLog()
    {
        Log = FaultFiles::CallLog();
        Figures.Calls = int(Log.size());
        if (std::getenv("ORVEK_FAULT_LOG") != nullptr)
            for (size_t i = 0; i < Log.size(); ++i)
                std::cout << "  " << Case.Name << " #" << i + 1 << " " << Log[i] << "\n";
    }

    // Each call of that run failing in turn, with each fault that tells its
    // code paths apart.
    template <class TWithFault>
    void EveryFault(TWithFault withFault)
    {
        for (int n = 1; n <= int(Log.size()); ++n)
            for (TFault fault : FaultsFor(Log[size_t(n - 1)]))
                withFault(n, fault);
    }
};

class TWriteSweep : public TSweep<TWriteCase> {
public:
    explicit TWriteSweep(const TWriteCase& c) : TSweep(c), Written(c.Written) {}

    TFigures Run()
    {
        FaultFiles::Reset();
        if (!Clean())
            return Figures;
        EveryFault([this](int n, TFault fault) { WithFault(n, fault); });
        PowerCuts();
        FaultFiles::Reset();
        return Figures;
    }

private:
    std::vector<QString> Written;
    std::map<QString, QByteArray> Old, New;

    // A file's bytes in a listing; nullopt when it is not there.
    static std::optional<QByteArray> In(const std::map<QString, QByteArray>& files, const QString& name)
    {
        const auto it = files.find(name);
        return it == files.end() ? std::nullopt : std::optional<QByteArray>(it->second);
    }
    static std::optional<QByteArray> In(const FaultFiles::TContent& content)
    {
        return content ? std::optional<QByteArray>(QByteArray::fromStdString(*content)) : std::nullopt;
    }
    static std::string Show(const std::optional<QByteArray>& bytes)
    {
        return bytes ? std::to_string(bytes->size()) + " bytes" : "missing";
    }

    std::vector<std::string> Watched() const
    {
        std::vector<std::string> names;
        for (const QString& w : Written)
            names.push_back(QDir(Case.Folder()).filePath(w).toStdString());
        return names;
    }

    void Begin()
    {
        FaultFiles::Reset();
        Case.Prepare();
        Counting();
    }

    void Counting()
    {
        FaultFiles::Reset();
        FaultFiles::CountOnlyIn({Case.Folder().toStdString()});
        FaultFiles::RefuseTemporaries(Case.FolderReadOnly);
    }

    // One run without faults: the new bytes and the calls. False when the
    // command made no file call the layer could see.
    bool Clean()
    {
        Begin();
        Old = FilesIn(Case.Folder());
        FaultFiles::Count();
        const bool ok = Case.Run();
        KeepLog();
        New = FilesIn(Case.Folder());
        End();
        if (Written.empty()) {
            for (const auto& [name, bytes] : New)
                if (In(Old, name) != bytes)
                    Written.push_back(name);
            for (const auto& [name, bytes] : Old)
                if (New.count(name) == 0)
                    Written.push_back(name);
        }
        if (!ok)
            Finding("the command failed without a fault");
        for (const QString& w : Written)
            if (In(New, w) == In(Old, w))
                Finding("the command did not change " + w.toStdString());
        for (const auto& [name, bytes] : New)
            if (Old.count(name) == 0 && !IsWritten(name))
                Finding("a run without faults left " + name.toStdString());
        if (Log.empty())
            Finding("no file call counted: the command writes around the file layer");
        return !Log.empty();
    }

    bool IsWritten(const QString& name) const
    {
        return std::find(Written.begin(), Written.end(), name) != Written.end() || Case.Ignored.count(name) != 0;
    }

    void CheckInvariant(const TFileStates& states, const std::string& where)
    {
        if (!Case.Invariant)
            return;
        TFileStates old, fresh;
        for (const QString& w : Written) {
            old[w] = In(Old, w);
            fresh[w] = In(New, w);
        }
        const std::string wrong = Case.Invariant(states, old, fresh);
        if (!wrong.empty())
            Finding(where + ": " + wrong);
    }

    std::string Where(int n, TFault fault) const
    {
        return "call " + std::to_string(n) + " (" + Log[size_t(n - 1)] + ") failing with " +
               FaultFiles::FaultName(fault);
    }

    void WithFault(int n, TFault fault)
    {
        SCOPED_TRACE(Case.Name + ", " + Where(n, fault));
        Begin();
        FaultFiles::Arm(n, fault);
        const bool ok = Case.Run();
        const bool injected = FaultFiles::Injected();
        const std::map<QString, QByteArray> after = FilesIn(Case.Folder());
        FaultFiles::Reset();
        if (injected)
            ++Figures.Runs;
        bool allNew = true;
        TFileStates states;
        for (const QString& w : Written) {
            const auto now = In(after, w);
            states[w] = now;
            const bool isNew = now == In(New, w);
            allNew = allNew && isNew;
            if (!isNew && now != In(Old, w) && !(!now && Case.MayGoMissing.count(w) != 0))
                Finding(Where(n, fault) + ": " + w.toStdString() + " holds neither its old nor its new bytes (" +
                        Show(now) + ")");
        }
        CheckInvariant(states, Where(n, fault));
        for (const auto& [name, bytes] : after)
            if (Old.count(name) == 0 && !IsWritten(name))
                Finding(Where(n, fault) + ": left " + name.toStdString());
        if (ok) {
            if (!allNew)
                Finding(Where(n, fault) + ": reported success without writing the new files whole");
            else if (injected)
                ++Figures.Absorbed;
        } else {
            if (!injected)
                Finding(Where(n, fault) + ": reported a failure though no fault was injected");
            if (Case.CheckKept)
                Case.CheckKept();
            // A second attempt without the fault succeeds.
            Counting();
            if (!Case.Run())
                Finding(Where(n, fault) + ": the second attempt without the fault failed");
            const std::map<QString, QByteArray> retried = FilesIn(Case.Folder());
            for (const QString& w : Written) {
                if (In(retried, w) != In(New, w))
                    Finding(Where(n, fault) + ": after the second attempt " + w.toStdString() + " is not the new file");
            }
        }
        End();
    }

    void PowerCuts()
    {
        SCOPED_TRACE(Case.Name + ", power cuts");
        Begin();
        const std::vector<std::string> watched = Watched();
        FaultFiles::StartDisk(watched);
        FaultFiles::Count();
        const bool ok = Case.Run();
        const std::vector<FaultFiles::TCut> cuts = FaultFiles::Cuts();
        std::vector<FaultFiles::TContent> model;
        for (const std::string& w : watched)
            model.push_back(FaultFiles::CurrentContent(w));
        End();
        if (!ok) {
            Finding("the command failed under the disk model");
            return;
        }
        for (size_t i = 0; i < watched.size(); ++i) {
            const QString w = Written[i];
            if (In(model[i]) != In(New, w))
                Finding(w.toStdString() + " was written around the file layer (the model holds " + Show(In(model[i])) +
                        ")");
        }
        for (const FaultFiles::TCut& cut : cuts) {
            for (int v = 0; v < FaultFiles::ViewCount; ++v) {
                TFileStates states;
                for (size_t i = 0; i < watched.size(); ++i)
                    states[Written[i]] = In(cut.Files[i][size_t(v)]);
                CheckInvariant(states, "a cut after call " + std::to_string(cut.Call) + " (" + cut.What + "), " +
                                           FaultFiles::ViewName(v));
            }
            for (size_t i = 0; i < watched.size(); ++i) {
                const QString w = Written[i];
                for (int v = 0; v < FaultFiles::ViewCount; ++v) {
                    if (Case.RewritesInPlace && (v == FaultFiles::Torn || v == FaultFiles::EarlyTorn))
                        continue;
                    ++Figures.Cuts;
                    const std::optional<QByteArray> c = In(cut.Files[i][size_t(v)]);
                    const bool isNew = c == In(New, w);
                    const bool isOld = c == In(Old, w) || (!c && Case.MayGoMissing.count(w) != 0);
                    if (!isNew && !isOld)
                        Finding("a cut after call " + std::to_string(cut.Call) + " (" + cut.What + "), " +
                                FaultFiles::ViewName(v) + ": " + w.toStdString() + " is " + Show(c) +
                                ", neither old nor new");
                    // Once the command has reported success, the new file is on the disk.
                    if (&cut == &cuts.back() && !isNew && v == FaultFiles::Strict)
                        Finding("a cut after the command succeeded: " + w.toStdString() +
                                " is not the new file on the disk (" + Show(c) + ")");
                }
            }
        }
    }
};

inline void SweepWrites(const std::string& table, const std::vector<TWriteCase>& cases)
{
    for (const TWriteCase& c : cases) {
        const TFigures f = TWriteSweep(c).Run();
        Print(table, c.Name, f);
    }
}

}  // namespace faults

namespace faults {

// ---- reading commands ---------------------------------------------------------------

struct TReadCase {
    std::string Name;
    // Sets up the starting state afresh: the window with its file, its
    // view, its edits and its history, and the files the command reads.
    std::function<void()> Prepare;
    // Runs the command: true when it reported success.
    std::function<bool()> Run;
    // The folder of the files the command reads: its calls are counted.
    std::function<QString()> Folder;
    // Everything the command may change (window, document, history) as text.
    std::function<std::string()> State;
    // The error the command showed, after a reported failure.
    std::function<QString()> Error;
    // The beginnings of the errors the command may give.
    std::vector<QString> Messages;
    // Called at the end of each run. Optional.
    std::function<void()> Finish;
    // A file whose opening is refused counts as missing and is passed over
    // (the bitmap commands): the command may then succeed with less.
    bool PassesOverRefused = false;
    // What the command applied before the file that failed stays applied,
    // as one edit: this takes it back (true when there was one). Optional.
    std::function<bool()> UndoPartial;
};

// The first line where two states differ, for a finding.
inline std::string FirstDifference(const std::string& a, const std::string& b)
{
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const auto line = [at](const std::string& s) {
        const size_t from = s.rfind('\n', at == 0 ? 0 : at - 1);
        const size_t start = from == std::string::npos ? 0 : from + 1;
        return s.substr(start, std::min<size_t>(s.find('\n', at) - start, 120));
    };
    return "\"" + line(a) + "\" against \"" + line(b) + "\"";
}

class TReadSweep : public TSweep<TReadCase> {
public:
    explicit TReadSweep(const TReadCase& c) : TSweep(c) {}

    TFigures Run()
    {
        FaultFiles::Reset();
        if (!Clean())
            return Figures;
        EveryFault([this](int n, TFault fault) { WithFault(n, fault); });
        FaultFiles::Reset();
        return Figures;
    }

private:
    std::string After;  // the state after a run without faults

    void Begin()
    {
        FaultFiles::Reset();
        Case.Prepare();
        FaultFiles::CountOnlyIn({Case.Folder().toStdString()});
    }

    bool Clean()
    {
        Begin();
        const std::string before = Case.State();
        FaultFiles::Count();
        const bool ok = Case.Run();
        KeepLog();
        After = Case.State();
        End();
        if (!ok)
            Finding("the command failed without a fault");
        if (After == before)
            Finding("the command changed nothing without a fault");
        if (Log.empty())
            Finding("no file call counted: the command reads around the file layer");
        return !Log.empty();
    }

    void WithFault(int n, TFault fault)
    {
        const std::string where =
            "call " + std::to_string(n) + " (" + Log[size_t(n - 1)] + ") failing with " + FaultFiles::FaultName(fault);
        SCOPED_TRACE(Case.Name + ", " + where);
        Begin();
        const std::string before = Case.State();
        FaultFiles::Arm(n, fault);
        const bool ok = Case.Run();
        const bool injected = FaultFiles::Injected();
        FaultFiles::Reset();
        if (injected)
            ++Figures.Runs;
        const std::string now = Case.State();
        const bool refused = fault == TFault::Denied && Function(Log[size_t(n - 1)]) == "OpenForReading";
        if (ok) {
            if (now == After) {
                if (injected)
                    ++Figures.Absorbed;
            } else if (!(refused && Case.PassesOverRefused)) {
                Finding(where + ": reported success with another result than without the fault");
            }
        } else {
            if (!injected)
                Finding(where + ": reported a failure though no fault was injected");
            const QString error = Case.Error();
            bool known = false;
            for (const QString& m : Case.Messages)
                known = known || error.startsWith(m);
            if (!known)
                Finding(where + ": unexpected error \"" + error.toStdString() + "\"");
            if (now != before && !(Case.UndoPartial && Case.UndoPartial() && Case.State() == before))
                Finding(where + ": the failure left the window, its document or its history changed: " +
                        FirstDifference(Case.State(), before));
            // A second attempt without the fault succeeds.
            if (!Case.Run())
                Finding(where + ": the second attempt without the fault failed");
            else if (Case.State() != After)
                Finding(where + ": the second attempt gave another result: " + FirstDifference(Case.State(), After));
        }
        End();
    }
};

inline void SweepReads(const std::string& table, const std::vector<TReadCase>& cases)
{
    for (const TReadCase& c : cases) {
        const TFigures f = TReadSweep(c).Run();
        Print(table, c.Name, f);
    }
}

}  // namespace faults
