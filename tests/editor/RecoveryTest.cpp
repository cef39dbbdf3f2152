// Recovery copies of unsaved changes: when they are written (with a clock of
// the test's own), when they go, how a second program treats them, and the
// offer at start with its three answers, the recovered changes as one edit
// over the file on disk, the file named at start giving way to them, a
// damaged copy and an original that changed on disk.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#include "EditorFixture.h"
#include "document/Recovery.h"
#include "document/commands/ReplaceChildCommand.h"
#include "platform/Settings.h"
#include "store/FileApi.h"
#include "store/stream.h"

using namespace fixture;

namespace {

Bytes TreeBytes(TFirmware& file)
{
    TMemoryStream out;
    WriteKeepingMarks(file, out, "write");
    return out.Bytes();
}

std::string Native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// Another program that runs until it is killed, and one that ends at once,
// on both systems (Windows has no sleep or true: its command interpreter
// waits for the commands its input never sends).
void StartLiveProgram(QProcess& process)
{
#ifdef Q_OS_WIN
    process.start("cmd.exe", QStringList());
#else
    process.start("sleep", {"30"});
#endif
}

void StartEndingProgram(QProcess& process)
{
#ifdef Q_OS_WIN
    process.start("cmd.exe", {"/c", "exit"});
#else
    process.start("true", QStringList());
#endif
}

// The lock file a program leaves: its process and its name, as QLockFile
// writes them (the name without the folder and, on Windows, the ".exe").
std::string LockOf(const QProcess& process)
{
    return std::to_string(process.processId()) + "\n" + QFileInfo(process.program()).baseName().toStdString() +
           "\n\n";
}

TEST(RecoverySchedule, DueAfterThePauseAndNeverLaterThanTheInterval)
{
    struct TCase {
        const char* Name;
        std::vector<qint64> Changes;
        qint64 Due;
    };
    const TCase cases[] = {
        {"one change", {1000}, 3000},
        {"the pause starts again with each change", {1000, 2500, 4000}, 6000},
        {"changes that never pause: the interval bounds the wait", {0, 1500, 3000, 29000, 29900}, 30000},
        {"the bound counts from the first change not yet copied", {5000, 6900, 8800, 34000}, 35000},
    };
    for (const TCase& c : cases) {
        TRecoverySchedule s;
        for (qint64 t : c.Changes)
            s.Changed(t);
        EXPECT_TRUE(s.IsPending()) << c.Name;
        EXPECT_EQ(s.DueAt(), c.Due) << c.Name;
    }
    TRecoverySchedule s;
    s.Changed(0);
    s.Clear();
    EXPECT_FALSE(s.IsPending());
    s.Changed(40000);  // a new run of edits after a copy
    EXPECT_EQ(s.DueAt(), 42000);
}

TEST(RecoveryInfo, RoundTripsAndTellsAChangedOriginal)
{
    QTemporaryDir dir;
    const QString original = dir.filePath("naïve file =; name.bin");
    WriteFile(original, {1, 2, 3});
    TRecoveryInfo info;
    info.Original = original;
    info.Size = 3;
    info.ModifiedMs = QFileInfo(original).lastModified().toMSecsSinceEpoch();
    info.Version = "1.004-2.017";
    info.Copied = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    info.Marked = {"0", "4.1"};
    TRecoveryInfo back;
    ASSERT_TRUE(back.Parse(info.Format()));
    EXPECT_EQ(back.Original, original);
    EXPECT_EQ(back.Size, 3);
    EXPECT_EQ(back.ModifiedMs, info.ModifiedMs);
    EXPECT_EQ(back.Version, info.Version);
    EXPECT_EQ(back.Copied, info.Copied);
    EXPECT_EQ(back.Marked, info.Marked);
    EXPECT_FALSE(back.OriginalChanged());

    WriteFile(original, {1, 2, 3, 4});
    EXPECT_TRUE(back.OriginalChanged());
    QFile::remove(original);
    EXPECT_TRUE(back.OriginalChanged());

    // A size and time that are no numbers are unknown: they tell no change.
    WriteFile(original, {1, 2, 3, 4});
    ASSERT_TRUE(back.Parse(info.Format().replace("Size=3", "Size=three").replace("Modified=", "Modified=x")));
    EXPECT_EQ(back.Size, -1);
    EXPECT_EQ(back.ModifiedMs, -1);
    EXPECT_FALSE(back.OriginalChanged());

    for (const char* damaged :
         {"", "garbage\x01\x02", "[Recovery]\nOriginal=relative.bin\nCopied=2026-01-01T00:00:00Z\n",
          "[Recovery]\nOriginal=%2Fa.bin\nCopied=not a time\n"})
        EXPECT_FALSE(back.Parse(QByteArray(damaged))) << damaged;
}

TEST(RecoveryOptions, DefaultsAndTheKeysOptionsLeaveAlone)
{
    QTemporaryDir dir;
    const std::string ini = Native(dir.filePath("OrvekResEdit.ini"));
    TRecoveryOptions none = LoadRecoveryOptions(ini);
    EXPECT_TRUE(none.Enabled);
    EXPECT_EQ(none.IntervalSeconds, 30);

    WriteText(dir.filePath("OrvekResEdit.ini"), "[General]\r\nRecoveryCopies=0\r\nRecoveryInterval=90\r\n");
    SaveOptions(ini, TOptions());  // what Options writes keeps the two keys
    TRecoveryOptions set = LoadRecoveryOptions(ini);
    EXPECT_FALSE(set.Enabled);
    EXPECT_EQ(set.IntervalSeconds, 90);

    WriteText(dir.filePath("OrvekResEdit.ini"), "[General]\r\nRecoveryInterval=0\r\n");
    EXPECT_EQ(LoadRecoveryOptions(ini).IntervalSeconds, 2);
    WriteText(dir.filePath("OrvekResEdit.ini"), "[General]\r\nRecoveryInterval=3600\r\n");
    EXPECT_EQ(LoadRecoveryOptions(ini).IntervalSeconds, 3600);
    WriteText(dir.filePath("OrvekResEdit.ini"), "[General]\r\nRecoveryInterval=86400\r\n");
    EXPECT_EQ(LoadRecoveryOptions(ini).IntervalSeconds, 3600);
    WriteText(dir.filePath("OrvekResEdit.ini"), "[General]\r\nRecoveryInterval=x\r\n");
    EXPECT_EQ(LoadRecoveryOptions(ini).IntervalSeconds, 30);
}

// A document on a small file, a session in a folder of its own and a clock
// the test moves.
class RecoverySessionTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Folder = Dir.filePath("recovery");
    TDocument Document;
    qint64 Now = 0;
    std::unique_ptr<TRecoverySession> Session;

    void SetUp() override
    {
        WriteFile(Dir.filePath("res.bin"), ResourceFileBytes(WorkedExample()));
        Document.Open(Dir.filePath("res.bin"), Native(Dir.filePath("none.ini")));
        Session = StartSession();
    }

    std::unique_ptr<TRecoverySession> StartSession()
    {
        auto session = std::make_unique<TRecoverySession>(Document, Folder);
        session->SetClock([this] { return Now; });
        session->SetTimerEnabled(false);
        return session;
    }

    // One undoable edit: a pixel of the image 004.
    void Paint(uint32_t x)
    {
        auto* image = static_cast<TGraphicResource*>(Document.File().GetChild(3));
        Document.BeginStroke(image);
        image->SetPixel(x, 1, !image->GetPixel(x, 1));
        Document.EndStroke();
    }

    bool CopyOnDisk()
    {
        Session->WaitForWrites();
        return QFile::exists(Session->CopyPath());
    }
};

TEST_F(RecoverySessionTest, WrittenAfterThePauseWithTheTreeAndItsDescription)
{
    ASSERT_TRUE(Session->IsActive());
    Now = 10000;
    Paint(0);
    Now = 11999;
    EXPECT_FALSE(Session->Poll());
    EXPECT_FALSE(CopyOnDisk());
    Now = 12000;
    EXPECT_TRUE(Session->Poll());
    ASSERT_TRUE(CopyOnDisk());
    EXPECT_EQ(ReadFile(Session->CopyPath()), TreeBytes(Document.File()));
    EXPECT_FALSE(Session->Poll());  // nothing new since
    // A copy is no save: the file and the edited resource stay marked.
    EXPECT_TRUE(Document.File().Modified);
    EXPECT_TRUE(Document.File().GetChild(3)->Modified);
    EXPECT_FALSE(Document.File().GetChild(2)->Modified);

    QFile info(Session->InfoPath());
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    TRecoveryInfo read;
    ASSERT_TRUE(read.Parse(info.readAll()));
    EXPECT_EQ(read.Original, Dir.filePath("res.bin"));
    EXPECT_EQ(read.Size, QFileInfo(Dir.filePath("res.bin")).size());
    EXPECT_EQ(read.Version, "1.004-2.017");
    EXPECT_EQ(read.Marked, QStringList{"3"});
    EXPECT_LE(qAbs(read.Copied.secsTo(QDateTime::currentDateTimeUtc())), 60);
    EXPECT_TRUE(QFileInfo::exists(Folder + "/" + Session->Id() + ".lock"));
}

// The copies hold the user's unsaved work: the folder is the user's alone,
// also when it was made before with a wider mode, and so are each copy and
// its description, at the first write and when the next replaces them.
TEST_F(RecoverySessionTest, TheFolderAndEveryCopyAreTheUsersAlone)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the per-user data folder is the user's alone on Windows";
#else
    const auto mode = [](const QString& path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return QString::number(st.st_mode & 07777, 8).toStdString();
    };
    EXPECT_EQ(mode(Folder), "700");
    Session.reset();
    ASSERT_EQ(::chmod(QFile::encodeName(Folder).constData(), 0755), 0);
    Session = StartSession();
    EXPECT_EQ(mode(Folder), "700");
    EXPECT_TRUE(Session->FolderProblem().isEmpty()) << Session->FolderProblem().toStdString();

    for (uint32_t x : {0u, 1u}) {
        Paint(x);
        ASSERT_TRUE(Session->WriteNow());
        ASSERT_TRUE(CopyOnDisk());
        EXPECT_EQ(ReadFile(Session->CopyPath()), TreeBytes(Document.File()));
        EXPECT_EQ(mode(Session->CopyPath()), "600") << "write " << x;
        EXPECT_EQ(mode(Session->InfoPath()), "600") << "write " << x;
    }
#endif
}

TEST_F(RecoverySessionTest, EditsThatNeverPauseAreCopiedAtTheInterval)
{
    qint64 firstWrite = -1;
    for (Now = 0; Now <= 40000; Now += 500) {
        if (Now % 1000 == 0 && Now <= 35000)
            Paint(static_cast<uint32_t>(Now / 1000 % 16));
        if (Session->Poll() && firstWrite < 0)
            firstWrite = Now;
    }
    EXPECT_EQ(firstWrite, 30000);
    EXPECT_TRUE(CopyOnDisk());
    EXPECT_EQ(ReadFile(Session->CopyPath()), TreeBytes(Document.File()));  // the copy after the last edit
}

TEST_F(RecoverySessionTest, NeverWrittenDuringAStroke)
{
    auto* image = static_cast<TGraphicResource*>(Document.File().GetChild(3));
    Paint(0);
    Document.BeginStroke(image);
    image->SetPixel(5, 5, true);
    Now = 60000;
    EXPECT_FALSE(Session->Poll());
    EXPECT_FALSE(CopyOnDisk());
    Document.EndStroke();
    Now = 62000;
    EXPECT_TRUE(Session->Poll());
    EXPECT_TRUE(CopyOnDisk());
}

TEST_F(RecoverySessionTest, GoesWhenTheChangesAreSavedOrUndoneAndStaysWhileTheyAreNot)
{
    Paint(0);
    EXPECT_TRUE(Session->WriteNow());
    ASSERT_TRUE(CopyOnDisk());
    Document.Undo();  // back to what is on disk
    EXPECT_FALSE(CopyOnDisk());
    EXPECT_FALSE(QFile::exists(Session->InfoPath()));

    Document.Redo();
    EXPECT_TRUE(Session->WriteNow());
    ASSERT_TRUE(CopyOnDisk());
    Document.Save(Dir.filePath("res.bin"));
    EXPECT_FALSE(CopyOnDisk());

    // Copies turned off: none is written, an existing one goes.
    Paint(1);
    EXPECT_TRUE(Session->WriteNow());
    ASSERT_TRUE(CopyOnDisk());
    Session->SetOptions({false, 30});
    EXPECT_FALSE(CopyOnDisk());
    Paint(2);
    EXPECT_FALSE(Session->WriteNow());
    EXPECT_FALSE(CopyOnDisk());
}

// Saved, the file on disk is the one the later copies build on: their
// description gives its size and time, so that a crash after the Save asks
// no question about a file changed on disk.
TEST_F(RecoverySessionTest, AfterSaveTheDescriptionSpeaksOfTheSavedFile)
{
    auto* text = static_cast<TTextResource*>(Document.File().GetChild(2));
    Document.RecordedEdit({text}, "Type", [text] { text->SetText("Hello, world"); });
    Document.Save(Dir.filePath("res.bin"));
    Paint(0);
    ASSERT_TRUE(Session->WriteNow());
    ASSERT_TRUE(CopyOnDisk());
    QFile info(Session->InfoPath());
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    TRecoveryInfo read;
    ASSERT_TRUE(read.Parse(info.readAll()));
    const QFileInfo saved(Dir.filePath("res.bin"));
    EXPECT_EQ(read.Size, saved.size());
    EXPECT_EQ(read.ModifiedMs, saved.lastModified().toMSecsSinceEpoch());
    EXPECT_FALSE(read.OriginalChanged());
}

TEST_F(RecoverySessionTest, ASecondProgramLeavesARunningOnesCopyAlone)
{
    Paint(0);
    EXPECT_TRUE(Session->WriteNow());
    ASSERT_TRUE(CopyOnDisk());
    // The second program's scan finds the copy locked by a live process.
    EXPECT_TRUE(FindOrphanCopies(Folder).empty());
    EXPECT_TRUE(QFile::exists(Session->CopyPath()));
    // When the first session ends without a clean exit (its copy stays), the copy is offered.
    const QString copyPath = Session->CopyPath();
    Session.reset();
    auto orphans = FindOrphanCopies(Folder);
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0]->CopyPath, copyPath);
    // ... and only to one program at a time.
    EXPECT_TRUE(FindOrphanCopies(Folder).empty());
    orphans[0]->Release();
    EXPECT_EQ(FindOrphanCopies(Folder).size(), 1u);
}

TEST_F(RecoverySessionTest, AStaleLockOfADeadProcessLetsTheCopyBeOffered)
{
    Paint(0);
    EXPECT_TRUE(Session->WriteNow());
    ASSERT_TRUE(CopyOnDisk());
    const QString id = Session->Id();
    Session.reset();
    // What a killed program leaves: its lock file naming a process that is gone.
    QProcess gone;
    StartEndingProgram(gone);
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    WriteText(Folder + "/" + id + ".lock", std::to_string(deadPid) + "\nOrvekResEdit\n\n");
    auto orphans = FindOrphanCopies(Folder);
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0]->Id, id);
    EXPECT_TRUE(orphans[0]->InfoRead);

    // A lock of a process that runs keeps it.
    orphans.clear();
    QProcess live;
    StartLiveProgram(live);
    ASSERT_TRUE(live.waitForStarted());
    WriteText(Folder + "/" + id + ".lock", LockOf(live));
    EXPECT_TRUE(FindOrphanCopies(Folder).empty());
    live.kill();
    live.waitForFinished();
}

// The description goes first: when its copy never arrives (a failed write,
// a crash between the two files), the copy before it is offered with its own
// time and marks, which the description carries beside the new ones.
TEST_F(RecoverySessionTest, ACopyThatNeverArrivedLeavesTheOneBeforeWithItsOwnDescription)
{
    Paint(0);
    ASSERT_TRUE(Session->WriteNow());
    ASSERT_TRUE(CopyOnDisk());
    const Bytes first = ReadFile(Session->CopyPath());
    TRecoveryInfo firstInfo;
    {
        // Closed before the next copy: Windows replaces no file another program holds open.
        QFile description(Session->InfoPath());
        ASSERT_TRUE(description.open(QIODevice::ReadOnly));
        ASSERT_TRUE(firstInfo.Parse(description.readAll()));
    }
    // Another edit, which marks more resources than the first copy has.
    auto* list = static_cast<TListResource*>(Document.File().GetChild(4));
    Document.Push(new TReplaceChildCommand(Document, "Clear", list, 0, std::make_unique<TSingleResource>(1, 4)));
    ASSERT_TRUE(Session->WriteNow());
    ASSERT_TRUE(CopyOnDisk());
    ASSERT_NE(ReadFile(Session->CopyPath()), first);
    const QString copyPath = Session->CopyPath();
    Session.reset();
    WriteFile(copyPath, first);  // the second copy never reached the disk

    auto orphans = FindOrphanCopies(Folder);
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0]->Info.Marked, firstInfo.Marked);
    EXPECT_EQ(orphans[0]->Info.Copied, firstInfo.Copied);
}

// A copy cut short by a crash or a kill leaves its temporary file: the next
// program removes it, but not while another one runs (it may be writing).
TEST_F(RecoverySessionTest, TemporariesOfCopiesCutShortGoOnceNoOtherProgramRuns)
{
    Session.reset();
    const QString left = Folder + "/" + FileApi::TemporaryPrefix + "a1b2c3";
    WriteText(left, "half a copy");
    QProcess live;
    StartLiveProgram(live);
    ASSERT_TRUE(live.waitForStarted());
    WriteText(Folder + "/1-2.lock", LockOf(live));
    Session = StartSession();
    EXPECT_TRUE(QFile::exists(left));
    Session.reset();
    live.kill();
    live.waitForFinished();
    Session = StartSession();
    EXPECT_FALSE(QFile::exists(left));
}

TEST_F(RecoverySessionTest, ADescriptionWithoutItsCopyIsDropped)
{
    QDir().mkpath(Folder);
    WriteText(Folder + "/1-2.info", "[Recovery]\nOriginal=%2Fa.bin\nCopied=2026-01-01T00:00:00Z\n");
    EXPECT_TRUE(FindOrphanCopies(Folder).empty());
    EXPECT_FALSE(QFile::exists(Folder + "/1-2.info"));
}

// ---- the window ------------------------------------------------------------------------

class RecoveryWindowTest : public WindowTest {
protected:
    QString Folder() const { return Path("recovery"); }

    // A window on res.bin whose session is driven by the test.
    TfrmMainForm& CreateWithRecovery()
    {
        Create();
        Form->StartRecovery(Folder());
        Form->Recovery()->SetTimerEnabled(false);
        return *Form;
    }

    // Leaves a copy of res.bin with image 004's first pixel painted, as a
    // killed program would: the window that made it is gone without Exit.
    Bytes LeaveCopy()
    {
        CreateWithRecovery();
        OpenFile(WorkedExample());
        auto* image = static_cast<TGraphicResource*>(Form->ResourceFile.GetChild(3));
        Form->Document.BeginStroke(image);
        image->SetPixel(0, 0, !image->GetPixel(0, 0));
        Form->Document.EndStroke();
        EXPECT_TRUE(Form->Recovery()->WriteNow());
        Form->Recovery()->WaitForWrites();
        const Bytes painted = TreeBytes(Form->ResourceFile);
        Form.reset();
        Dialogs = TScriptedDialogs();
        return painted;
    }

    std::vector<QString> CopiesLeft() const
    {
        std::vector<QString> names;
        for (const QString& n : QDir(Folder()).entryList({"*.bin", "*.info"}, QDir::Files))
            names.push_back(n);
        return names;
    }
};

TEST_F(RecoveryWindowTest, ExitAndAConfirmedOpenRemoveTheCopyARefusedOpenKeepsIt)
{
    TfrmMainForm& w = CreateWithRecovery();
    OpenFile(WorkedExample());
    auto* image = static_cast<TGraphicResource*>(w.ResourceFile.GetChild(3));
    auto paint = [&] {
        w.Document.BeginStroke(image);
        image->SetPixel(1, 1, !image->GetPixel(1, 1));
        w.Document.EndStroke();
        ASSERT_TRUE(w.Recovery()->WriteNow());
        w.Recovery()->WaitForWrites();
        ASSERT_EQ(CopiesLeft().size(), 2u);
    };
    paint();
    // Open refused at the question: the changes and their copy stay.
    Dialogs.YesNoAnswers = {false};
    w.Ouvrir1()->trigger();
    w.Recovery()->WaitForWrites();
    EXPECT_EQ(CopiesLeft().size(), 2u);
    // Confirmed, but the file fails to open: still the same changes.
    WriteFile(Path("bad.bin"), {1, 2, 3});
    Dialogs.YesNoAnswers = {true};
    Dialogs.OpenAnswers = {Path("bad.bin")};
    w.Ouvrir1()->trigger();
    w.Recovery()->WaitForWrites();
    EXPECT_EQ(CopiesLeft().size(), 2u);
    // Confirmed and opened: the copy goes.
    Dialogs.YesNoAnswers = {true};
    Dialogs.OpenAnswers = {Path("res.bin")};
    w.Ouvrir1()->trigger();
    w.Recovery()->WaitForWrites();
    EXPECT_TRUE(CopiesLeft().empty());

    image = static_cast<TGraphicResource*>(w.ResourceFile.GetChild(3));
    paint();
    // Exit refused: stays; Exit confirmed: goes.
    Dialogs.YesNoAnswers = {false};
    EXPECT_FALSE(w.close());
    w.Recovery()->WaitForWrites();
    EXPECT_EQ(CopiesLeft().size(), 2u);
    Dialogs.YesNoAnswers = {true};
    EXPECT_TRUE(w.close());
    w.Recovery()->WaitForWrites();
    EXPECT_TRUE(CopiesLeft().empty());
}

TEST_F(RecoveryWindowTest, YesOpensTheRecoveredTreeAsOneUndoableEditOverTheFileOnDisk)
{
    const Bytes painted = LeaveCopy();
    const Bytes original = ReadFile(Path("res.bin"));
    TfrmMainForm& w = CreateWithRecovery();
    Dialogs.ThreeAnswers = {TDialogHost::TThreeAnswer::Yes};
    w.OfferRecovery();
    ASSERT_EQ(Dialogs.Questions.size(), 1u);
    EXPECT_TRUE(Dialogs.Questions[0].startsWith("Recover the unsaved changes of " + Path("res.bin") + " from "));
    EXPECT_TRUE(Dialogs.Questions[0].endsWith(" ?")) << Dialogs.Questions[0].toStdString();
    EXPECT_EQ(Dialogs.ThirdButtons, std::vector<QString>{"Discard"});
    EXPECT_TRUE(Dialogs.Errors.empty());

    const auto expectRecovered = [&] {
        EXPECT_TRUE(w.Document.Loaded());
        EXPECT_EQ(w.ResourceFileName, Path("res.bin"));
        EXPECT_TRUE(w.ResourceFile.Modified);
        EXPECT_TRUE(w.ResourceFile.GetChild(3)->Modified);  // its "*" mark came back
        EXPECT_FALSE(w.ResourceFile.GetChild(2)->Modified);
        EXPECT_EQ(w.windowTitle(), "OrvekResEdit v0.72 - " + Path("res.bin") + " *");  // unsaved changes
        EXPECT_EQ(Lines()[3].left(1), "*");
        EXPECT_EQ(TreeBytes(w.ResourceFile), painted);
    };
    expectRecovered();
    EXPECT_TRUE(w.Enregistrer1()->isEnabled());
    EXPECT_EQ(ReadFile(Path("res.bin")), original);  // nothing written yet
    // The old copy is gone; this program's own holds the changes now.
    w.Recovery()->WaitForWrites();
    EXPECT_EQ(CopiesLeft(), (std::vector<QString>{w.Recovery()->Id() + ".bin", w.Recovery()->Id() + ".info"}));

    // One undo step back to the file on disk, and forth again.
    EXPECT_EQ(w.Undo1()->text(), "Undo Recovered changes");
    w.Undo1()->trigger();
    EXPECT_EQ(TreeBytes(w.ResourceFile), original);
    EXPECT_FALSE(w.ResourceFile.Modified);
    EXPECT_EQ(w.windowTitle(), "OrvekResEdit v0.72 - " + Path("res.bin"));
    EXPECT_FALSE(w.Undo1()->isEnabled());
    EXPECT_FALSE(Lines()[3].startsWith("*"));
    w.Redo1()->trigger();
    expectRecovered();
    // An edit after it and its undo are edits of the recovered tree.
    auto* splash = static_cast<TGraphicResource*>(w.ResourceFile.GetChild(6));
    w.Document.RecordedEdit({splash}, "Paint", [splash] { splash->SetPixel(5, 5, true); });
    EXPECT_TRUE(w.ResourceFile.GetChild(6)->Modified);
    w.Undo1()->trigger();
    expectRecovered();
    EXPECT_FALSE(w.ResourceFile.GetChild(6)->Modified);

    w.Enregistrer1()->trigger();
    EXPECT_EQ(ReadFile(Path("res.bin")), painted);
    EXPECT_FALSE(w.ResourceFile.Modified);
    w.Recovery()->WaitForWrites();
    EXPECT_TRUE(CopiesLeft().empty());
}

TEST_F(RecoveryWindowTest, WithoutItsOriginalTheRecoveredTreeComesAloneAndStaysUnsaved)
{
    const Bytes painted = LeaveCopy();
    QFile::remove(Path("res.bin"));
    TfrmMainForm& w = CreateWithRecovery();
    Dialogs.ThreeAnswers = {TDialogHost::TThreeAnswer::Yes};
    w.OfferRecovery();
    ASSERT_TRUE(Dialogs.Errors.empty());
    EXPECT_EQ(TreeBytes(w.ResourceFile), painted);
    // Nothing to go back to: undo has nothing, and no state looks saved.
    EXPECT_FALSE(w.Undo1()->isEnabled());
    w.Document.Undo();
    EXPECT_TRUE(w.ResourceFile.Modified);
    EXPECT_TRUE(w.ResourceFile.GetChild(3)->Modified);
    w.Enregistrer1()->trigger();
    EXPECT_EQ(ReadFile(Path("res.bin")), painted);
    // Saved: nothing unsaved is shown any more.
    EXPECT_EQ(w.windowTitle(), "OrvekResEdit v0.72 - " + Path("res.bin"));
    EXPECT_FALSE(Lines()[3].startsWith("*"));
}

TEST_F(RecoveryWindowTest, TheStartFileGivesWayToTheRecoveredChanges)
{
    struct TCase {
        const char* Name;
        QString StartFile;
        std::deque<bool> Answers;  // to the questions after the recovery
        std::vector<QString> Questions;
        bool StaysRecovered;
    };
    const QString other = Path("other.bin");
    const QString instead = "Open " + QDir::toNativeSeparators(other) + " instead of the recovered changes ?";
    const std::vector<TCase> cases = {
        {"the same file", "res.bin", {}, {}, true},
        {"another file, kept out", other, {false}, {instead}, true},
        {"another file, opened", other, {true}, {instead}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Form.reset();
        QDir(Folder()).removeRecursively();
        const Bytes painted = LeaveCopy();
        WriteFile(other, ResourceFileBytes({Text(1, "other")}));
        TfrmMainForm& w = CreateWithRecovery();
        Dialogs.ThreeAnswers = {TDialogHost::TThreeAnswer::Yes};
        w.OfferRecovery();
        ASSERT_EQ(Dialogs.Questions.size(), 1u);
        Dialogs.Questions.clear();
        Dialogs.YesNoAnswers = c.Answers;
        // A relative name counts from the current folder, as on the command line.
        const QString current = QDir::currentPath();
        QDir::setCurrent(Dir.path());
        w.OpenStartFile(c.StartFile);
        QDir::setCurrent(current);
        EXPECT_EQ(Dialogs.Questions, c.Questions);
        EXPECT_TRUE(Dialogs.Errors.empty());
        const QString panel = w.mcStatus()->PanelText(statuspanel::Recovery).trimmed();
        if (c.StaysRecovered) {
            EXPECT_EQ(w.ResourceFileName, Path("res.bin"));
            EXPECT_EQ(TreeBytes(w.ResourceFile), painted);
            EXPECT_TRUE(w.ResourceFile.Modified);
        } else {
            EXPECT_EQ(w.ResourceFileName, other);
            EXPECT_FALSE(w.ResourceFile.Modified);
        }
        if (c.Questions.empty())
            EXPECT_EQ(panel, "Recovered changes of res.bin shown; the file was not opened again");
        else
            EXPECT_EQ(panel, "");
    }
    // The word in the status bar goes once the user moves on: an undo (the
    // recovered changes are then no longer shown), or the next file opened.
    Form.reset();
    QDir(Folder()).removeRecursively();
    LeaveCopy();
    TfrmMainForm& w = CreateWithRecovery();
    Dialogs.ThreeAnswers = {TDialogHost::TThreeAnswer::Yes};
    w.OfferRecovery();
    w.OpenStartFile(Path("res.bin"));
    EXPECT_NE(w.mcStatus()->PanelText(statuspanel::Recovery).trimmed(), "");
    w.Undo1()->trigger();
    EXPECT_EQ(w.mcStatus()->PanelText(statuspanel::Recovery).trimmed(), "");
    w.Redo1()->trigger();
    w.OpenStartFile(Path("res.bin"));
    EXPECT_NE(w.mcStatus()->PanelText(statuspanel::Recovery).trimmed(), "");
    Dialogs.YesNoAnswers = {true};
    Dialogs.OpenAnswers = {other};
    w.Ouvrir1()->trigger();
    EXPECT_EQ(w.ResourceFileName, other);
    EXPECT_EQ(w.mcStatus()->PanelText(statuspanel::Recovery).trimmed(), "");
}

TEST_F(RecoveryWindowTest, NoKeepsTheCopyForLaterDiscardRemovesIt)
{
    LeaveCopy();
    const std::vector<QString> left = CopiesLeft();
    ASSERT_EQ(left.size(), 2u);
    {
        TfrmMainForm& w = CreateWithRecovery();
        Dialogs.ThreeAnswers = {TDialogHost::TThreeAnswer::No};
        w.OfferRecovery();
        EXPECT_EQ(Dialogs.Questions.size(), 1u);
        EXPECT_FALSE(w.Document.Loaded());
        EXPECT_EQ(CopiesLeft(), left);
        Form.reset();
    }
    Dialogs = TScriptedDialogs();
    TfrmMainForm& w = CreateWithRecovery();
    Dialogs.ThreeAnswers = {TDialogHost::TThreeAnswer::Third};
    w.OfferRecovery();
    EXPECT_EQ(Dialogs.Questions.size(), 1u);  // offered again
    EXPECT_FALSE(w.Document.Loaded());
    EXPECT_TRUE(CopiesLeft().empty());
    EXPECT_TRUE(QDir(Folder()).entryList({"*.lock"}, QDir::Files).size() == 1u);  // this program's own
}

// With copies turned off, the copy recovered goes once its changes are in
// the window: the next start does not offer them again.
TEST_F(RecoveryWindowTest, TurnedOffARecoveredCopyIsNotOfferedAgain)
{
    const Bytes painted = LeaveCopy();
    WriteText(SettingsPath(), "[General]\r\nRecoveryCopies=0\r\n");
    TfrmMainForm& w = CreateWithRecovery();
    Dialogs.ThreeAnswers = {TDialogHost::TThreeAnswer::Yes};
    w.OfferRecovery();
    ASSERT_EQ(Dialogs.Questions.size(), 1u);
    EXPECT_EQ(TreeBytes(w.ResourceFile), painted);
    w.Recovery()->WaitForWrites();
    EXPECT_TRUE(CopiesLeft().empty());
    Form.reset();
    Dialogs = TScriptedDialogs();
    CreateWithRecovery();
    Form->OfferRecovery();
    EXPECT_TRUE(Dialogs.Questions.empty());
}

// Two programs killed: the first copy recovered, the other waits for the
// next start rather than asking over the changes just recovered.
TEST_F(RecoveryWindowTest, OneCopyIsRecoveredAtATimeTheOtherWaits)
{
    LeaveCopy();
    QThread::msleep(5);  // each program's copy has a name of its own
    LeaveCopy();
    const std::vector<QString> left = CopiesLeft();
    ASSERT_EQ(left.size(), 4u);
    TfrmMainForm& w = CreateWithRecovery();
    Dialogs.ThreeAnswers = {TDialogHost::TThreeAnswer::Yes, TDialogHost::TThreeAnswer::Yes};
    w.OfferRecovery();
    EXPECT_EQ(Dialogs.Questions.size(), 1u);
    w.Recovery()->WaitForWrites();
    const std::vector<QString> now = CopiesLeft();
    EXPECT_EQ(now.size(), 4u);  // this program's own copy, and the one waiting
    EXPECT_EQ(std::count_if(left.begin(), left.end(),
                            [&](const QString& n) { return std::find(now.begin(), now.end(), n) != now.end(); }),
              2);
}

TEST_F(RecoveryWindowTest, TheQuestionSaysWhenTheOriginalChangedOnDisk)
{
    LeaveCopy();
    WriteFile(Path("res.bin"), ResourceFileBytes({Text(1, "someone else's version")}));
    TfrmMainForm& w = CreateWithRecovery();
    Dialogs.ThreeAnswers = {TDialogHost::TThreeAnswer::No};
    w.OfferRecovery();
    ASSERT_EQ(Dialogs.Questions.size(), 1u);
    EXPECT_TRUE(Dialogs.Questions[0].contains("The file has changed on disk since it was opened"));
    Form.reset();

    QFile::remove(Path("res.bin"));
    Dialogs = TScriptedDialogs();
    CreateWithRecovery();
    Dialogs.ThreeAnswers = {TDialogHost::TThreeAnswer::No};
    Form->OfferRecovery();
    ASSERT_EQ(Dialogs.Questions.size(), 1u);
    EXPECT_TRUE(Dialogs.Questions[0].contains("The file is no longer there"));
}

TEST_F(RecoveryWindowTest, ADamagedCopyIsReportedAndKeptAside)
{
    LeaveCopy();
    const std::vector<QString> left = CopiesLeft();
    ASSERT_EQ(left.size(), 2u);
    WriteFile(Folder() + "/" + left[0], {'n', 'o', 't', ' ', 'a', ' ', 't', 'r', 'e', 'e'});  // ID.bin
    TfrmMainForm& w = CreateWithRecovery();
    Dialogs.ThreeAnswers = {TDialogHost::TThreeAnswer::Yes};
    w.OfferRecovery();
    EXPECT_EQ(Dialogs.Questions.size(), 1u);
    EXPECT_EQ(Dialogs.Errors, std::vector<QString>{"Error reading version."});
    EXPECT_FALSE(w.Document.Loaded());
    EXPECT_TRUE(CopiesLeft().empty());
    EXPECT_EQ(QDir(Folder() + "/damaged").entryList(QDir::Files), QStringList({left[0], left[1]}));

    // A damaged description: no question, the usual message, kept aside too.
    QDir(Folder() + "/damaged").removeRecursively();
    Form.reset();
    Dialogs = TScriptedDialogs();
    LeaveCopy();
    const std::vector<QString> again = CopiesLeft();
    WriteText(Folder() + "/" + again[1], "\x01\x02 nothing");
    CreateWithRecovery();
    Form->OfferRecovery();
    EXPECT_TRUE(Dialogs.Questions.empty());
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0], "Error opening file " + Folder() + "/" + again[1] + ".");
    EXPECT_EQ(QDir(Folder() + "/damaged").entryList(QDir::Files).size(), 2u);
}

TEST_F(RecoveryWindowTest, TheStatusBarSaysWhyThereAreNoCopies)
{
    WriteFile(Folder(), {1});  // a file where the folder belongs
    TfrmMainForm& w = CreateWithRecovery();
    EXPECT_FALSE(w.Recovery()->IsActive());
    const QString said = w.mcStatus()->PanelText(statuspanel::Recovery).trimmed();
    const QString start = "No recovery copies: cannot create " + Folder() + ": ";
    EXPECT_TRUE(said.startsWith(start) && said.size() > start.size()) << said.toStdString();
    EXPECT_EQ(ReadFile(Folder()), Bytes{1});
}

TEST_F(RecoveryWindowTest, TurnedOffInTheSettingsNoCopyIsWritten)
{
    WriteText(SettingsPath(), "[General]\r\nRecoveryCopies=0\r\n");
    TfrmMainForm& w = CreateWithRecovery();
    OpenFile(WorkedExample());
    auto* image = static_cast<TGraphicResource*>(w.ResourceFile.GetChild(3));
    w.Document.BeginStroke(image);
    image->SetPixel(1, 1, true);
    w.Document.EndStroke();
    EXPECT_FALSE(w.Recovery()->WriteNow());
    w.Recovery()->WaitForWrites();
    EXPECT_TRUE(CopiesLeft().empty());
}

}  // namespace
