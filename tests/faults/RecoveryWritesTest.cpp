// The recovery copy and its description, each file call of a copy failing
// in turn and a power cut after each: the copy left on disk is whole and
// its description speaks of it (its time and its marks), the failure is
// reported to the window, no temporary file stays, and the next copy works.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "document/Document.h"
#include "document/Recovery.h"
#include "document/RecoveryInfo.h"
#include "store/stream.h"
#include "tests/editor/EditorFixture.h"
#include "tests/faults/FaultSweep.h"

namespace {

using namespace faults;
using namespace fixture;

// What the next start would offer from a description and a copy.
struct TOffer {
    QByteArray Tree;
    QStringList Marked;
    QDateTime Copied;

    bool SameCopy(const TOffer& other) const { return Tree == other.Tree && Marked == other.Marked; }
};

std::optional<TOffer> Offer(const std::optional<QByteArray>& info, const std::optional<QByteArray>& copy)
{
    TRecoveryInfo read;
    if (!info || !copy || !read.Parse(*info))
        return std::nullopt;
    read.MatchCopy(*copy);
    return TOffer{*copy, read.Marked, read.Copied};
}

class RecoveryWrites : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Folder = Dir.filePath("recovery");
    std::unique_ptr<TDocument> Document;
    std::unique_ptr<TRecoverySession> Session;
    TOffer First;   // the copy on disk before the write
    TOffer Second;  // the copy the write makes (its time is that of the write)

    void TearDown() override
    {
        Session.reset();
        Document.reset();
        FaultFiles::Reset();
    }

    void Paint(uint32_t x)
    {
        auto* image = static_cast<TGraphicResource*>(Document->File().GetChild(3));
        Document->BeginStroke(image);
        image->SetPixel(x, 1, !image->GetPixel(x, 1));
        Document->EndStroke();
    }

    TOffer Expected()
    {
        TMemoryStream tree;
        WriteKeepingMarks(Document->File(), tree, "copy");
        const std::vector<uint8_t>& bytes = tree.Bytes();
        return {QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())),
                CollectMarks(Document->File()), QDateTime()};
    }

    std::optional<QByteArray> Read(const QString& path) const
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        return f.readAll();
    }

    std::optional<TOffer> OnDisk() const { return Offer(Read(Session->InfoPath()), Read(Session->CopyPath())); }

    // A session with a first copy on disk, and a second edit since.
    void Prepare()
    {
        FaultFiles::Reset();
        Session.reset();
        Document.reset();
        QDir(Folder).removeRecursively();
        WriteFile(Dir.filePath("res.bin"), ResourceFileBytes(WorkedExample()));
        Document = std::make_unique<TDocument>();
        Document->Open(Dir.filePath("res.bin"), Dir.filePath("none.ini").toStdString());
        Session = std::make_unique<TRecoverySession>(*Document, Folder);
        Session->SetTimerEnabled(false);
        Paint(0);
        ASSERT_TRUE(Write());
        ASSERT_TRUE(OnDisk());
        First = *OnDisk();
        Paint(1);
        Paint(2);
        Second = Expected();
        FaultFiles::CountOnlyIn({Folder.toStdString()});
    }

    // Writes a copy now; true when the session reported it written.
    bool Write()
    {
        bool written = false;
        bool told = false;
        const QMetaObject::Connection c = QObject::connect(Session.get(), &TRecoverySession::CopyWritten, [&](bool ok) {
            written = ok;
            told = true;
        });
        EXPECT_TRUE(Session->WriteNow());
        Session->WaitForWrites();
        QCoreApplication::processEvents();
        QObject::disconnect(c);
        EXPECT_TRUE(told);
        return written;
    }

    // The copy is the first one with its own time and marks, or the second.
    std::string Judge(const std::optional<TOffer>& offer) const
    {
        if (!offer)
            return "no copy could be offered";
        if (offer->SameCopy(First) && offer->Copied == First.Copied)
            return std::string();
        if (offer->SameCopy(Second) && offer->Copied >= First.Copied)
            return std::string();
        if (offer->Tree == First.Tree)
            return "the first copy with the description of the second";
        if (offer->Tree == Second.Tree)
            return "the second copy with the description of the first";
        return "a copy that is neither (" + std::to_string(offer->Tree.size()) + " bytes)";
    }

    QStringList Left() const
    {
        QStringList names = QDir(Folder).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(Session->Id() + ".lock");
        names.removeAll(Session->Id() + ".bin");
        names.removeAll(Session->Id() + ".info");
        return names;
    }
};

TEST_F(RecoveryWrites, TheCopyAndItsDescription)
{
    TFigures figures;
    Prepare();
    FaultFiles::Count();
    ASSERT_TRUE(Write());
    const std::vector<std::string> log = FaultFiles::CallLog();
    figures.Calls = int(log.size());
    if (log.empty()) {
        ++figures.Findings;
        ADD_FAILURE() << "no file call counted: the copies are written around the file layer";
    }
    EXPECT_EQ(Judge(OnDisk()), "");

    for (int n = 1; n <= int(log.size()); ++n)
        for (TFault fault : FaultsFor(log[size_t(n - 1)])) {
            const std::string where = "call " + std::to_string(n) + " (" + log[size_t(n - 1)] + ") failing with " +
                                      FaultFiles::FaultName(fault);
            SCOPED_TRACE(where);
            Prepare();
            FaultFiles::Arm(n, fault);
            const bool ok = Write();
            const bool injected = FaultFiles::Injected();
            FaultFiles::Reset();
            figures.Runs += injected ? 1 : 0;
            const std::string wrong = Judge(OnDisk());
            if (!wrong.empty()) {
                ++figures.Findings;
                ADD_FAILURE() << where << ": " << wrong;
            }
            if (ok && injected) {
                ++figures.Absorbed;
                EXPECT_TRUE(OnDisk() && OnDisk()->SameCopy(Second)) << "reported written, yet not on disk";
            }
            EXPECT_EQ(Left(), QStringList());
            // The next copy works.
            Paint(3);
            Second = Expected();
            EXPECT_TRUE(Write());
            EXPECT_EQ(Judge(OnDisk()), "");
        }

    // Power cuts: the description and the copy on the platter, together.
    Prepare();
    FaultFiles::StartDisk({Session->InfoPath().toStdString(), Session->CopyPath().toStdString()});
    FaultFiles::Count();
    ASSERT_TRUE(Write());
    for (const FaultFiles::TCut& cut : FaultFiles::Cuts())
        for (int v = 0; v < FaultFiles::ViewCount; ++v) {
            ++figures.Cuts;
            const auto bytes = [&](size_t file) -> std::optional<QByteArray> {
                const FaultFiles::TContent& c = cut.Files[file][size_t(v)];
                return c ? std::optional<QByteArray>(QByteArray::fromStdString(*c)) : std::nullopt;
            };
            const std::string wrong = Judge(Offer(bytes(0), bytes(1)));
            if (!wrong.empty()) {
                ++figures.Findings;
                ADD_FAILURE() << "a cut after call " << cut.Call << " (" << cut.What << "), " << FaultFiles::ViewName(v)
                              << ": " << wrong;
            }
        }
    Print("recovery", "recovery copy and description", figures);
}

}  // namespace
