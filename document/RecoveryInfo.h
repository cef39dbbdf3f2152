#pragma once
// What a recovery copy carries beside the tree (see document/Recovery.h):
// the description of ID.info, the settings that govern the copies, and the
// "*" marks as index paths. Qt Core only.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class TFirmware;
class TResource;
class TStream;

// The two settings of section "General" (beside the keys Options writes).
struct TRecoveryOptions {
    bool Enabled = true;       // RecoveryCopies=1
    int IntervalSeconds = 30;  // RecoveryInterval=30: the longest stretch of edits without a copy
};
// Never raises; a missing or bad value gives its default, an interval is kept
// between 2 seconds and an hour.
TRecoveryOptions LoadRecoveryOptions(const std::string& settingsPath);

// What a copy's ID.info says.
struct TRecoveryInfo {
    QString Original;        // full path of the file the copy belongs to
    qint64 Size = -1;        // its size when opened, -1 when unknown
    qint64 ModifiedMs = -1;  // its modification time when opened (ms since 1970 UTC), -1 when unknown
    QString Version;         // version text of the tree
    QDateTime Copied;        // when the copy was made (UTC)
    // Resources carrying the "*" mark: index paths from the root, "3.0.12".
    QStringList Marked;
    // The copy this description was written for: its size and the digest of
    // its bytes (-1 and empty in a description without them).
    qint64 CopySize = -1;
    QByteArray CopyDigest;
    // The copy on disk when this description was written. The description
    // goes first, so a write that fails or a crash before the new copy is
    // whole leaves that copy beside it: MatchCopy then takes its time and
    // marks.
    QDateTime PreviousCopied;
    QStringList PreviousMarked;
    qint64 PreviousSize = -1;
    QByteArray PreviousDigest;

    QByteArray Format() const;
    // False when the text is no description (missing original or time).
    bool Parse(const QByteArray& text);
    // True when the original is no longer the file that was opened: another
    // size or time, or gone.
    bool OriginalChanged() const;
    // Makes this the description of the copy with these bytes: its own, or
    // the previous copy's time and marks when those are the bytes. False when
    // neither is (or the description names no copy); it is then left as it is.
    bool MatchCopy(const QByteArray& copy);
    static QByteArray Digest(const QByteArray& copy);
};

// Marks the resources named by the index paths (those that no longer exist
// are skipped); the paths of the marked resources of a tree.
void ApplyMarks(TFirmware& file, const QStringList& marked);
std::vector<TResource*> MarkedResources(TFirmware& file, const QStringList& marked);
QStringList CollectMarks(const TFirmware& file);
// The tree's bytes in the file's own form, as WriteInForm writes them, with
// the "*" marks left as they were (writing clears them, as a save should).
void WriteKeepingMarks(TFirmware& file, TStream& target, const std::string& failure);
