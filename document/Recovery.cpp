#include "document/Recovery.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>

#include "document/Document.h"
#include "store/FileApi.h"
#include "store/Firmware.h"
#include "platform/FileNames.h"
#include "store/SafeWrite.h"
#include "store/stream.h"

namespace {

constexpr qint64 kStrokeRetryMs = 200;

// Writes data to path as a save writes its file (TSafeWrite), so a crash or
// a power cut during the write leaves the previous file. delayMs: test hook,
// a stop halfway through.
bool WriteSafely(const QString& path, const char* data, qint64 size, int delayMs)
{
    TSafeWrite file(NativeFileName(path));
    if (!file.IsOpen())
        return false;
#ifndef Q_OS_WIN
    // The user's unsaved work is for the user alone (0600), also when an
    // earlier copy had another mode. Set before the first byte goes in; a
    // file system without modes keeps its own, and the copy is still made.
    (void)file.MakePrivate();
#endif
    const qint64 half = size / 2;
    if (file.Stream().Write(data, half) != half)
        return false;
    if (delayMs > 0) {
        file.Stream().Flush();
        QThread::msleep(static_cast<unsigned long>(delayMs));
    }
    if (file.Stream().Write(data + half, size - half) != size - half)
        return false;
    return file.Commit();
}

// Makes folder, and the folders above it, keeping the folder itself to its
// user. Answers what the status bar should say: nothing when all is well.
QString MakeRecoveryFolder(const QString& folder)
{
    // When the folders above cannot be made, the folder's own attempt says why.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    if (FileApi::MakePrivateFolder(NativeFileName(folder)))
        return QString();
    const QString why = QString::fromLocal8Bit(FileApi::LastErrorText().c_str());
    if (QFileInfo(folder).isDir())
        return "Other users may read the recovery copies in " + folder + ": " + why;
    return "No recovery copies: cannot create " + folder + ": " + why;
}

}  // namespace

QString DefaultRecoveryFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("recovery");
}

// ---- the schedule ---------------------------------------------------------------

void TRecoverySchedule::Changed(qint64 now)
{
    if (!Pending)
        FirstChange = now;
    Pending = true;
    LastChange = now;
}

qint64 TRecoverySchedule::DueAt() const
{
    return std::min(LastChange + PauseMs, FirstChange + IntervalMs);
}

// ---- the session ----------------------------------------------------------------

TRecoverySession::TRecoverySession(TDocument& document, const QString& folder, QObject* parent)
    : QObject(parent),
      Document(document),
      Folder(folder)
{
    Clock = [] { return QDeadlineTimer::current().deadline(); };
    Writer.setMaxThreadCount(1);
    Timer.setSingleShot(true);
    connect(&Timer, &QTimer::timeout, this, [this] { Poll(); });
    connect(&Document, &TDocument::HistoryChanged, this, [this] { DocumentChanged(); });
    connect(&Document, &TDocument::FileOpened, this, [this] { FileOpened(); });
    connect(&Document, &TDocument::Saved, this, [this] { FileOpened(); });

    if (Document.Loaded()) {
        const QFileInfo file(Document.FileName());
        OriginalSize = file.exists() ? file.size() : -1;
        OriginalModifiedMs = file.exists() ? file.lastModified().toMSecsSinceEpoch() : -1;
    }
    SessionId = QString::number(QCoreApplication::applicationPid()) + '-' +
                QString::number(QDateTime::currentMSecsSinceEpoch());
    Problem = MakeRecoveryFolder(Folder);
    if (!QFileInfo(Folder).isDir())
        return;
    Lock = std::make_unique<QLockFile>(QDir(Folder).filePath(SessionId + ".lock"));
    Lock->setStaleLockTime(0);
    Active = Lock->tryLock(0);
    if (!Active)
        Lock.reset();
    else
        RemoveLeftoverTemporaries();
}

void TRecoverySession::RemoveLeftoverTemporaries()
{
    // A copy that a crash or a kill cut short leaves its temporary file. It
    // cannot be told which program's it is, so they go only while no other
    // program holds a lock here: then none can be a write still under way.
    QDir dir(Folder);
    for (const QString& name : dir.entryList({"*.lock"}, QDir::Files | QDir::Hidden)) {
        if (name == SessionId + ".lock")
            continue;
        QLockFile other(dir.filePath(name));
        other.setStaleLockTime(0);
        if (!other.tryLock(0))
            return;
        other.unlock();
    }
    const QString temporaries = QString::fromLatin1(FileApi::TemporaryPrefix) + '*';
    for (const QString& name : dir.entryList({temporaries}, QDir::Files | QDir::Hidden))
        dir.remove(name);
}

TRecoverySession::~TRecoverySession()
{
    Timer.stop();
    Writer.waitForDone();
}

QString TRecoverySession::CopyPath() const
{
    return QDir(Folder).filePath(SessionId + ".bin");
}

QString TRecoverySession::InfoPath() const
{
    return QDir(Folder).filePath(SessionId + ".info");
}

void TRecoverySession::SetOptions(const TRecoveryOptions& options)
{
    Enabled = options.Enabled;
    Schedule.IntervalMs = qint64(options.IntervalSeconds) * 1000;
    Schedule.PauseMs = std::min<qint64>(2000, Schedule.IntervalMs);
    if (!Enabled)
        Discard();
    else
        DocumentChanged();
}

void TRecoverySession::SetTimerEnabled(bool on)
{
    TimerOn = on;
    Rearm();
}

qint64 TRecoverySession::Now() const
{
    return Clock();
}

void TRecoverySession::Rearm()
{
    if (!TimerOn || !Schedule.IsPending()) {
        Timer.stop();
        return;
    }
    Timer.start(static_cast<int>(std::clamp<qint64>(Schedule.DueAt() - Now(), 0, 3600 * 1000)));
}

void TRecoverySession::DocumentChanged()
{
    if (Document.Loaded() && Document.File().Modified) {
        Schedule.Changed(Now());
        Rearm();
    } else {
        // Saved, or undone back to the saved state: the file on disk holds it all.
        Discard();
    }
}

void TRecoverySession::FileOpened()
{
    // Another file, or this one saved (Save as names the file it wrote): the
    // copy of the edits before is no longer needed, and the description
    // speaks of the file now open.
    Discard();
    const QFileInfo file(Document.FileName());
    OriginalSize = file.exists() ? file.size() : -1;
    OriginalModifiedMs = file.exists() ? file.lastModified().toMSecsSinceEpoch() : -1;
}

void TRecoverySession::SetOriginalStamp(qint64 size, qint64 modifiedMs)
{
    OriginalSize = size;
    OriginalModifiedMs = modifiedMs;
}

bool TRecoverySession::Poll()
{
    if (!Schedule.IsPending())
        return false;
    if (Now() < Schedule.DueAt()) {
        Rearm();
        return false;
    }
    if (Document.InStroke()) {
        // Never in the middle of a stroke: look again shortly.
        if (TimerOn)
            Timer.start(kStrokeRetryMs);
        return false;
    }
    return WriteNow();
}

bool TRecoverySession::WriteNow()
{
    Schedule.Clear();
    Timer.stop();
    if (!Active || !Enabled || !Document.Loaded() || !Document.File().Modified || Document.InStroke())
        return false;

    // The tree goes into memory here, between two edits; the disk work runs
    // on the writer's thread so a slow disk never holds up the window.
    auto bytes = std::make_shared<TMemoryStream>();
    const QStringList marked = CollectMarks(Document.File());
    try {
        WriteKeepingMarks(Document.File(), *bytes, "Error writing recovery copy");
    } catch (...) {
        emit CopyWritten(false);
        return false;
    }
    TRecoveryInfo info;
    info.Original = Document.FileName();
    info.Size = OriginalSize;
    info.ModifiedMs = OriginalModifiedMs;
    info.Version = QString::fromStdString(Document.File().GetVersionText());
    info.Copied = QDateTime::currentDateTimeUtc();
    info.Marked = marked;
    const int delay = Writes > 0 ? WriteDelayMs : 0;
    ++Writes;
    CopyMayExist = true;
    emit CopyStarted();

    const QString copyPath = CopyPath();
    const QString infoPath = InfoPath();
    Writer.start([this, bytes, info, copyPath, infoPath, delay, onDisk = OnDisk]() mutable {
        const std::vector<uint8_t>& data = bytes->Bytes();
        const QByteArray copy =
            QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
        info.CopySize = copy.size();
        info.CopyDigest = TRecoveryInfo::Digest(copy);
        if (onDisk->Known) {
            info.PreviousCopied = onDisk->Copied;
            info.PreviousMarked = onDisk->Marked;
            info.PreviousSize = onDisk->Size;
            info.PreviousDigest = onDisk->Digest;
        }
        const QByteArray description = info.Format();
        // The description first: a description whose copy never arrived is
        // dropped at the next start, while a copy without one could not be
        // offered. Until the new copy is whole, the one before stays, and
        // the description names it too (MatchCopy).
        bool ok = WriteSafely(infoPath, description.constData(), description.size(), 0);
        ok = ok && WriteSafely(copyPath, copy.constData(), copy.size(), delay);
        if (ok)
            *onDisk = {true, info.Copied, info.Marked, info.CopySize, info.CopyDigest};
        QMetaObject::invokeMethod(
            this, [this, ok] { emit CopyWritten(ok); }, Qt::QueuedConnection);
    });
    return true;
}

void TRecoverySession::Discard()
{
    Schedule.Clear();
    Timer.stop();
    if (!Active || !CopyMayExist)
        return;
    CopyMayExist = false;
    // Behind any write still under way, so that write cannot bring the copy back.
    const QString copyPath = CopyPath();
    const QString infoPath = InfoPath();
    Writer.start([copyPath, infoPath, onDisk = OnDisk] {
        QFile::remove(copyPath);
        QFile::remove(infoPath);
        onDisk->Known = false;
    });
}

void TRecoverySession::WaitForWrites()
{
    Writer.waitForDone();
}

// ---- copies left behind ------------------------------------------------------------

void TRecoveryCopy::Remove()
{
    QFile::remove(CopyPath);
    QFile::remove(InfoPath);
    // A write of an older version of the program cut short left its
    // temporary file ("ID.bin.XXXXXX") behind; today's temporaries go when
    // a session starts (RemoveLeftoverTemporaries).
    QDir folder = QFileInfo(InfoPath).dir();
    for (const QString& name : folder.entryList({Id + ".bin.*", Id + ".info.*"}, QDir::Files | QDir::Hidden))
        folder.remove(name);
    Release();
}

QString TRecoveryCopy::PutAside()
{
    const QDir folder = QFileInfo(InfoPath).dir();
    const QString aside = folder.filePath("damaged");
    (void)MakeRecoveryFolder(aside);
    for (const QString& path : {CopyPath, InfoPath})
        if (QFile::exists(path))
            QFile::rename(path, QDir(aside).filePath(QFileInfo(path).fileName()));
    Release();
    return aside;
}

void TRecoveryCopy::Release()
{
    Lock.reset();  // unlocks and removes the lock file
}

std::vector<std::unique_ptr<TRecoveryCopy>> FindOrphanCopies(const QString& folder)
{
    std::vector<std::unique_ptr<TRecoveryCopy>> copies;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({"*.info"}, QDir::Files, QDir::Name)) {
        auto copy = std::make_unique<TRecoveryCopy>();
        copy->Id = QFileInfo(name).completeBaseName();
        copy->InfoPath = dir.filePath(name);
        copy->CopyPath = dir.filePath(copy->Id + ".bin");
        copy->Lock = std::make_unique<QLockFile>(dir.filePath(copy->Id + ".lock"));
        // Only whether its program still runs counts, not the lock's age: an
        // editor may run for days.
        copy->Lock->setStaleLockTime(0);
        if (!copy->Lock->tryLock(0))
            continue;
        if (!QFile::exists(copy->CopyPath)) {
            // The program ended before its first copy reached the disk.
            copy->Remove();
            continue;
        }
        QFile info(copy->InfoPath);
        copy->InfoRead = info.size() < (1 << 24) && info.open(QIODevice::ReadOnly) && copy->Info.Parse(info.readAll());
        // A crash between the description and its copy leaves the copy
        // before: the description then speaks for that one.
        QFile bytes(copy->CopyPath);
        if (copy->InfoRead && bytes.open(QIODevice::ReadOnly))
            copy->Info.MatchCopy(bytes.readAll());
        copies.push_back(std::move(copy));
    }
    // Damaged descriptions first (they carry no time), then by the time of the copy.
    std::stable_sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) {
        if (a->InfoRead != b->InfoRead)
            return !a->InfoRead;
        return a->InfoRead && a->Info.Copied < b->Info.Copied;
    });
    return copies;
}
