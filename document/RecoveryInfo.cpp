// The description beside a recovery copy, the two settings of the copies,
// and the "*" marks a copy carries: plain data, no timers, no files of a session.
#include "document/RecoveryInfo.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>

#include "platform/IniFile.h"
#include "platform/Settings.h"
#include "store/Firmware.h"

namespace {

// Percent encoding leaves only ASCII letters, digits and a few signs, so a line break or "=" in a
// path cannot split a line of the description: "/a b" is written as "%2Fa%20b".
QByteArray Encoded(const QString& text)
{
    return QUrl::toPercentEncoding(text);
}

QString Decoded(const QByteArray& text)
{
    return QUrl::fromPercentEncoding(text);
}

// "<size> <digest>"
void ParseCopy(const QByteArray& value, qint64& size, QByteArray& digest)
{
    const QList<QByteArray> parts = value.split(' ');
    bool ok = false;
    // Anything but two parts leaves ok false, and size and digest are then reset together: "12 ab"
    // gives 12 and "ab", while "12" alone gives -1 and an empty digest.
    if (parts.size() == 2)
        size = parts[0].toLongLong(&ok);
    if (ok && !parts[1].isEmpty()) {
        digest = parts[1];
    } else {
        size = -1;
        digest.clear();
    }
}

void CollectFrom(const TListResource& list, const QString& prefix, QStringList& out)
{
    for (uint32_t i = 0; i < list.ChildCount(); ++i) {
        const TResource* child = list.GetChild(i);
        // An unmarked list is not entered, so a mark below it is found only when each list above
        // it is marked too.
        if (child == nullptr || !child->Modified)
            continue;
        // Child 0 of the root's child 3 gets the path "3.0"; a list's own path comes before those
        // of its children.
        const QString path = prefix.isEmpty() ? QString::number(i) : prefix + '.' + QString::number(i);
        out.append(path);
        if (child->GetKind() == KIND_LIST)
            CollectFrom(static_cast<const TListResource&>(*child), path, out);
    }
}

}  // namespace

TRecoveryOptions LoadRecoveryOptions(const std::string& settingsPath)
{
    TRecoveryOptions options;
    try {
        const TIniFile ini(settingsPath);
        options.Enabled = ReadBoolOption(ini, GeneralSection, "RecoveryCopies", options.Enabled);
        // The value is clamped, not refused: 1 becomes 2 and 7200 becomes 3600.
        options.IntervalSeconds = std::clamp<int32_t>(
            ReadIntegerOption(ini, GeneralSection, "RecoveryInterval", options.IntervalSeconds), 2, 3600);
    } catch (...) {
        // A settings file that cannot be read gives the defaults, as for the other options.
    }
    return options;
}

// ---- the description ----------------------------------------------------------

QByteArray TRecoveryInfo::Format() const
{
    QByteArray text = "[Recovery]\n";
    text += "Original=" + Encoded(Original) + '\n';
    text += "Size=" + QByteArray::number(Size) + '\n';
    text += "Modified=" + QByteArray::number(ModifiedMs) + '\n';
    text += "Version=" + Encoded(Version) + '\n';
    text += "Copied=" + Copied.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '\n';
    text += "Marked=" + Marked.join(',').toLatin1() + '\n';
    // Without a digest the line is left out, and Parse then keeps the size at -1 and the digest
    // empty.
    if (!CopyDigest.isEmpty())
        text += "Copy=" + QByteArray::number(CopySize) + ' ' + CopyDigest + '\n';
    // The digest decides for all three lines of the previous copy, so they are written together or
    // not at all.
    if (!PreviousDigest.isEmpty()) {
        text += "PreviousCopied=" + PreviousCopied.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '\n';
        text += "PreviousMarked=" + PreviousMarked.join(',').toLatin1() + '\n';
        text += "PreviousCopy=" + QByteArray::number(PreviousSize) + ' ' + PreviousDigest + '\n';
    }
    return text;
}

bool TRecoveryInfo::Parse(const QByteArray& text)
{
    *this = TRecoveryInfo();
    bool sized = false;
    bool stamped = false;
    for (const QByteArray& raw : text.split('\n')) {
        // Trimming also drops a carriage return at the end of the line.
        const QByteArray line = raw.trimmed();
        const qsizetype eq = line.indexOf('=');
        // Skips the section header, blank lines and lines with nothing before the "=".
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq);
        const QByteArray value = line.mid(eq + 1);
        // Unknown keys are passed over. An empty list of marks is not split, as that would give
        // one empty path instead of none.
        if (key == "Original")
            Original = Decoded(value);
        else if (key == "Size")
            Size = value.toLongLong(&sized);
        else if (key == "Modified")
            ModifiedMs = value.toLongLong(&stamped);
        else if (key == "Version")
            Version = Decoded(value);
        else if (key == "Copied")
            Copied = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODateWithMs);
        else if (key == "Marked" && !value.isEmpty())
            Marked = QString::fromLatin1(value).split(',');
        else if (key == "Copy")
            ParseCopy(value, CopySize, CopyDigest);
        else if (key == "PreviousCopied")
            PreviousCopied = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODateWithMs);
        else if (key == "PreviousMarked" && !value.isEmpty())
            PreviousMarked = QString::fromLatin1(value).split(',');
        else if (key == "PreviousCopy")
            ParseCopy(value, PreviousSize, PreviousDigest);
    }
    // A failed toLongLong leaves 0, which would pass for a real size or time; -1 makes
    // OriginalChanged skip that test.
    if (!sized)
        Size = -1;
    if (!stamped)
        ModifiedMs = -1;
    // Only the original's path and the time of the copy are required; a description without size,
    // stamp or digests is still accepted.
    return !Original.isEmpty() && QFileInfo(Original).isAbsolute() && Copied.isValid();
}

QByteArray TRecoveryInfo::Digest(const QByteArray& copy)
{
    // Hex digits contain no space, so the digest stays one part when ParseCopy splits the line.
    return QCryptographicHash::hash(copy, QCryptographicHash::Sha256).toHex();
}

bool TRecoveryInfo::MatchCopy(const QByteArray& copy)
{
    if (CopyDigest.isEmpty())
        return false;
    const QByteArray digest = Digest(copy);
    if (copy.size() == CopySize && digest == CopyDigest)
        return true;
    // The previous copy must also have a valid time, since that time is about to replace Copied.
    if (PreviousDigest.isEmpty() || copy.size() != PreviousSize || digest != PreviousDigest ||
        !PreviousCopied.isValid())
        return false;
    // Size and digest move along with time and marks, so a second call with the same bytes matches
    // at the first test.
    Copied = PreviousCopied;
    Marked = PreviousMarked;
    CopySize = PreviousSize;
    CopyDigest = PreviousDigest;
    return true;
}

bool TRecoveryInfo::OriginalChanged() const
{
    const QFileInfo file(Original);
    if (!file.exists())
        return true;
    // A negative stored value means unknown and is not compared; with both at -1 only the file's
    // existence counts.
    return (Size >= 0 && file.size() != Size) ||
           (ModifiedMs >= 0 && file.lastModified().toMSecsSinceEpoch() != ModifiedMs);
}

// ---- marks --------------------------------------------------------------------------

QStringList CollectMarks(const TFirmware& file)
{
    QStringList out;
    CollectFrom(file, QString(), out);
    return out;
}

void WriteKeepingMarks(TFirmware& file, TStream& target, const std::string& failure)
{
    // The marks must be collected before the write, because WriteInForm clears them.
    const QStringList marked = CollectMarks(file);
    // The root has no index path, so CollectMarks cannot report it and its mark is kept apart.
    const bool rootMarked = file.Modified;
    try {
        file.WriteInForm(target, failure);
    } catch (...) {
        // A failed write may have cleared some marks already, so they are put back before the
        // exception goes on. The root's flag is set last, so its saved value stands whatever
        // ApplyMarks did to it.
        ApplyMarks(file, marked);
        file.Modified = rootMarked;
        throw;
    }
    ApplyMarks(file, marked);
    file.Modified = rootMarked;
}

std::vector<TResource*> MarkedResources(TFirmware& file, const QStringList& marked)
{
    std::vector<TResource*> found;
    for (const QString& path : marked) {
        TResource* r = &file;
        for (const QString& part : path.split('.')) {
            bool ok = false;
            const uint32_t index = part.toUInt(&ok);
            // A part that is no number, a null child or a parent that is not a list ends the walk,
            // and the whole path is dropped. For "3.0" the root's child 3 must be a list before
            // its child 0 is asked for.
            if (!ok || r == nullptr || r->GetKind() != KIND_LIST) {
                r = nullptr;
                break;
            }
            r = static_cast<TListResource*>(r)->GetChild(index);
        }
        if (r != nullptr && r != &file)
            found.push_back(r);
    }
    return found;
}

void ApplyMarks(TFirmware& file, const QStringList& marked)
{
    // Resources not named in the list are not reset here.
    for (TResource* r : MarkedResources(file, marked))
        r->MarkModified();
}
