// Feeds arbitrary bytes to the reader of a recovery copy's description
// (TRecoveryInfo::Parse, as the offer at start reads ID.info). Whatever it
// reads formats and parses again to the same description, with the same
// answer, and the second text is the first.
#include <QCoreApplication>
#include <cstdint>

#include "FuzzSupport.h"
#include "document/RecoveryInfo.h"

namespace {

// The previous copy's time and marks count only beside its digest (MatchCopy
// takes them when the copy's bytes have that digest), and a description
// carries them only then.
bool Same(const TRecoveryInfo& a, const TRecoveryInfo& b)
{
    const bool previous = !a.PreviousDigest.isEmpty();
    return a.Original == b.Original && a.Size == b.Size && a.ModifiedMs == b.ModifiedMs && a.Version == b.Version &&
           a.Copied == b.Copied && a.Copied.isValid() == b.Copied.isValid() && a.Marked == b.Marked &&
           a.CopySize == b.CopySize && a.CopyDigest == b.CopyDigest && a.PreviousDigest == b.PreviousDigest &&
           (!previous || (a.PreviousCopied == b.PreviousCopied &&
                          a.PreviousCopied.isValid() == b.PreviousCopied.isValid() &&
                          a.PreviousMarked == b.PreviousMarked && a.PreviousSize == b.PreviousSize));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_recovery";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    TRecoveryInfo info;
    const bool ok = info.Parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QByteArray text = info.Format();
    TRecoveryInfo again;
    fuzz::Check(again.Parse(text) == ok, "a description formats and parses with the same answer");
    fuzz::Check(Same(info, again), "a description formats and parses to the same fields");
    fuzz::Check(again.Format() == text, "the second text is the first");
    // The copy's bytes are the input itself: a description matches them or
    // stays as it was.
    TRecoveryInfo matched = again;
    if (!matched.MatchCopy(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        fuzz::Check(Same(matched, again), "a copy that matches nothing changes nothing");
    return 0;
}
