#pragma once
// Recovery copies: while the opened file has unsaved changes, the whole tree
// is written, in the file's own form, to a copy in the per-user data folder,
// so that a crash, a kill or a power cut costs at most the last few seconds
// of work. The next start finds the copies whose program is gone and offers
// them (see TRecoveryCopy and FindOrphanCopies).
//
// A session's files in the recovery folder, ID being "<pid>-<start time>":
//   ID.bin   the tree as the file's own form would be saved
//   ID.info  a description: the original file, its size and modification
//            time when it was opened, the version, the time of the copy
//   ID.lock  held (QLockFile: the process id, the program's name, the boot)
//            as long as the program runs, so a second instance never offers
//            or takes the copy of one that is still running.
// The copies hold the user's unsaved work: on POSIX systems the folder is
// the user's alone (0700) and so is each copy and description (0600).
// Qt Core only: no window, no widget.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/RecoveryInfo.h"

class TDocument;

// "recovery" in the per-user data folder (QStandardPaths::AppDataLocation).
QString DefaultRecoveryFolder();

// When the next copy is due: a pause after the last change, and never more
// than the interval after the first change not yet in a copy. Times in ms of
// any steady clock.
class TRecoverySchedule {
public:
    qint64 PauseMs = 2000;
    qint64 IntervalMs = 30000;

    void Changed(qint64 now);
    // A copy was taken (or nothing is left unsaved).
    void Clear() { Pending = false; }
    bool IsPending() const { return Pending; }
    qint64 DueAt() const;

private:
    bool Pending = false;
    qint64 FirstChange = 0;
    qint64 LastChange = 0;
};

// The copy of one running program: follows the document, writes the copy
// when it is due, removes it when the changes are saved or given up.
class TRecoverySession : public QObject {
    Q_OBJECT
public:
    using TClock = std::function<qint64()>;

    // Takes the lock of a new session in folder (made when missing, and kept
    // to its user: see FolderProblem). A folder that cannot be written leaves
    // the session without copies; the editor works on as before.
    TRecoverySession(TDocument& document, const QString& folder, QObject* parent = nullptr);
    // Waits for a write in progress; the copy stays (a clean exit calls Discard first).
    ~TRecoverySession() override;

    void SetOptions(const TRecoveryOptions& options);
    void SetPause(qint64 ms)
    {
        Schedule.PauseMs = ms;
        Rearm();
    }
    void SetInterval(qint64 ms)
    {
        Schedule.IntervalMs = ms;
        Rearm();
    }
    // Milliseconds of a steady clock; tests set their own and call Poll.
    void SetClock(TClock clock) { Clock = std::move(clock); }
    // Stops the session's own timer (tests then drive it with Poll).
    void SetTimerEnabled(bool on);

    // Writes the copy when it is due and no paint stroke is going on; true
    // when a copy was started.
    bool Poll();
    // Starts a copy now (unless there is nothing unsaved).
    bool WriteNow();
    // Removes the copy and its description (the changes were saved or given up).
    void Discard();
    // Blocks until the copies started have reached the disk.
    void WaitForWrites();

    // What the description tells about the original when the tree did not
    // come from it (a recovered copy keeps the stamp of the file it was made from).
    void SetOriginalStamp(qint64 size, qint64 modifiedMs);

    bool IsActive() const { return Active; }
    // Why the folder could not be made, or why other users may still read the
    // copies in it (a folder of another owner, a file system without modes);
    // empty when it is the user's alone.
    QString FolderProblem() const { return Problem; }
    QString Id() const { return SessionId; }
    QString CopyPath() const;
    QString InfoPath() const;
    // Test hook: each write but the first stops this long halfway through its
    // temporary file, so a test can kill the program during a write.
    void SetWriteDelayForTests(int ms) { WriteDelayMs = ms; }

signals:
    // The tree went into memory for a copy (on the window's thread).
    void CopyStarted();
    // A copy is on disk; ok false when the write failed (the previous copy stays).
    void CopyWritten(bool ok);

private:
    void RemoveLeftoverTemporaries();
    void DocumentChanged();
    void FileOpened();
    void Rearm();
    qint64 Now() const;

    TDocument& Document;
    QString Folder;
    QString SessionId;
    QString Problem;
    std::unique_ptr<QLockFile> Lock;
    bool Active = false;
    bool Enabled = true;
    bool TimerOn = true;
    TRecoverySchedule Schedule;
    TClock Clock;
    QTimer Timer;
    QThreadPool Writer;  // one thread: writes and removals run in order
    // What the description says about the original, taken when it was opened.
    qint64 OriginalSize = -1;
    qint64 OriginalModifiedMs = -1;
    int Writes = 0;
    int WriteDelayMs = 0;
    bool CopyMayExist = false;
    // The copy known whole on disk, for the description of the next one;
    // used on the writer's thread only.
    struct TDiskCopy {
        bool Known = false;
        QDateTime Copied;
        QStringList Marked;
        qint64 Size = -1;
        QByteArray Digest;
    };
    std::shared_ptr<TDiskCopy> OnDisk = std::make_shared<TDiskCopy>();
};

// A copy left by a program that is no longer running. While this object
// lives it holds the copy's lock, so another start does not offer it too.
class TRecoveryCopy {
public:
    QString Id;
    QString CopyPath;
    QString InfoPath;
    TRecoveryInfo Info;
    bool InfoRead = false;  // false: the description is missing or damaged

    // Removes the copy, its description and any temporary file of a write cut short.
    void Remove();
    // Moves the copy and its description into the folder's "damaged" folder,
    // where the user can still find them. Returns that folder.
    QString PutAside();
    // Lets the copy be offered again at a later start.
    void Release();

    std::unique_ptr<QLockFile> Lock;
};

// The copies in folder whose program has ended (dead process, another boot,
// or no lock at all), oldest first. Their locks are taken.
std::vector<std::unique_ptr<TRecoveryCopy>> FindOrphanCopies(const QString& folder);
