// orvekres's commands that write, each file call failing in turn and a power
// cut after each: exit status 1 with the message, never 0; the output holds
// its old or its new bytes; no temporary file stays; the command works once
// the fault is gone.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sstream>

#include <QImage>

#include "cli/OrvekRes.h"
#include "tests/exchange/GifBytes.h"
#include "tests/faults/FaultSweep.h"

namespace {

using namespace faults;

// Runs the command-line program inside the test process, through RunOrvekRes, on a temporary
// folder with inputs in data/ and targets in out/. Each command becomes a TWriteCase: callbacks
// that rebuild the folder, run the command and look at its exit status and message, plus the names
// of the files it writes. The single test hands the whole table to SweepWrites. The callbacks
// share the fixture's Status and Err, which hold the result of the latest run.
QString DemoFile(const char* name)
{
    return QDir(QStringLiteral(ORVEK_DEMO_DIR)).filePath(QString::fromLatin1(name));
}

// StartFolder is taken when the fixture is built, before Prepare moves the process into Dir.
// TearDown goes back there before the members are destroyed, because a folder that is some
// process's current one cannot be removed on every system.
class CliWrites : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString StartFolder = QDir::currentPath();
    // Neither 0 nor 1, so it cannot be mistaken for the result of a run.
    int Status = -1;
    std::string Err;

    void TearDown() override { QDir::setCurrent(StartFolder); }

    std::string Data(const char* name) const { return Dir.filePath(QString("data/") + name).toStdString(); }
    std::string Out(const char* name) const { return Dir.filePath(QString("out/") + name).toStdString(); }

    // The arguments come by value because the settings file is appended here, while the caller's
    // list is used again for later runs. The program's normal output is thrown away; only the
    // error text is kept.
    int Run(std::vector<std::string> arguments)
    {
        arguments.push_back("--ini");
        arguments.push_back(Data("demo.ini"));
        std::ostringstream out, err;
        Status = RunOrvekRes(arguments, Data("none.ini"), out, err);
        Err = err.str();
        return Status;
    }

    // data/ with the demo, its settings, its icons as BMP files, an exchange
    // file and a theme; out/ with an older file of each name the commands
    // write to.
    void Prepare()
    {
        // Both folders are deleted and built anew, so a run that was stopped halfway leaves
        // nothing to the next. The steps depend on each other: mod.bin has to exist before icons,
        // exchange file and theme are exported from it. A failing ASSERT leaves only this
        // function, not the test that called it.
        QDir(Dir.filePath("data")).removeRecursively();
        QDir(Dir.filePath("out")).removeRecursively();
        QDir(Dir.path()).mkpath("data");
        QDir(Dir.path()).mkpath("out");
        QFile::copy(DemoFile("demo.bin"), QString::fromStdString(Data("demo.bin")));
        QFile::copy(DemoFile("demo.ini"), QString::fromStdString(Data("demo.ini")));
        // Copying takes over the permissions of the source, so a read-only demo would give copies
        // that cannot be written. They are made writable explicitly.
        for (const char* name : {"demo.bin", "demo.ini"})
            QFile(QString::fromStdString(Data(name))).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // A theme of two icons.
        ASSERT_EQ(Run({"transform", Data("demo.bin"), "003-001", "invert", "-o", Data("mod.bin")}), 0) << Err;
        ASSERT_EQ(Run({"transform", Data("mod.bin"), "003-002", "invert"}), 0);
        ASSERT_EQ(Run({"export-bitmaps", Data("mod.bin"), Data("icons"), "--filter", "Icons", "--names"}), 0);
        ASSERT_EQ(Run({"export", Data("mod.bin"), "007", Data("")}), 0);
        ASSERT_EQ(Run({"theme-export", Data("mod.bin"), Data("demo.bin"), Data("theme")}), 0);
        // A picture and an animation.
        QImage logo(64, 20, QImage::Format_RGB32);
        logo.fill(Qt::black);
        ASSERT_TRUE(logo.save(QString::fromStdString(Data("logo.png"))));
        QFile gif(QString::fromStdString(Data("spin.gif")));
        ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
        gif.write(gifbytes::AnimatedGif(32, 32, 8, 10, [](int f, int x, int) { return x == f; }));
        gif.close();
        // These targets exist beforehand with other bytes, so the commands replace a file. new.bin
        // is left out on purpose of this list: the case that writes it covers a target that does
        // not exist yet.
        for (const char* name : {"themed.bin", "sample.png", "demo-copy.bin"}) {
            QFile older(QString::fromStdString(Out(name)));
            older.open(QIODevice::WriteOnly);
            older.write("an older file");
        }
        QFile::copy(DemoFile("demo.bin"), QString::fromStdString(Out("over.bin")));
        QFile(QString::fromStdString(Out("over.bin"))).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QDir::setCurrent(Dir.path());
    }

    // The callbacks capture the fixture by pointer, so a case must not outlive it. folder is
    // captured as a bare pointer and therefore has to be a string literal, as in the calls below.
    TWriteCase Case(const std::string& name, std::vector<std::string> arguments, std::vector<QString> written,
                    const char* folder = "out")
    {
        TWriteCase c;
        c.Name = "orvekres " + name;
        c.Prepare = [this] { Prepare(); };
        c.Run = [this, arguments] { return Run(arguments) == 0; };
        c.Folder = [this, folder] { return Dir.filePath(folder); };
        c.Written = std::move(written);
        // Reads what the latest Run left in Status and Err, so it means something only after a run
        // that failed.
        c.CheckKept = [this] {
            EXPECT_EQ(Status, 1);
            EXPECT_FALSE(Err.empty());
        };
        return c;
    }
};

TEST_F(CliWrites, EveryCommandThatWritesAFile)
{
    // Data and Out only join path strings, so the table can be built before Prepare has made any
    // file. Commands that write into a folder list no single names and give an empty last list;
    // theme-export names its own folder, which Prepare does not create.
    std::vector<TWriteCase> cases = {
        Case("import-bitmaps -o",
             {"import-bitmaps", Data("demo.bin"), Data("icons"), "--filter", "Icons", "--names", "-o",
              Out("themed.bin")},
             {"themed.bin"}),
        Case("import -o", {"import", Data("demo.bin"), "007", Data("007.kvx"), "-o", Out("demo-copy.bin")},
             {"demo-copy.bin"}),
        Case("transform -o", {"transform", Data("demo.bin"), "--filter", "Icons", "flip-h", "-o", Out("new.bin")},
             {"new.bin"}),
        Case("transform over FILE", {"transform", Out("over.bin"), "007", "invert"}, {"over.bin"}),
        Case("import-picture -o", {"import-picture", Data("demo.bin"), "007", Data("logo.png"), "-o", Out("themed.bin")},
             {"themed.bin"}),
        Case("import-animation over FILE",
             {"import-animation", Out("over.bin"), "--filter", "Animation", Data("spin.gif")}, {"over.bin"}),
        Case("theme-apply -o", {"theme-apply", Data("demo.bin"), Data("theme"), "-o", Out("themed.bin")},
             {"themed.bin"}),
        Case("render-text -o", {"render-text", Data("demo.bin"), "--filter", "Font", "Hello", "-o", Out("sample.png")},
             {"sample.png"}),
        // The commands that write into a folder.
        Case("export-bitmaps", {"export-bitmaps", Data("demo.bin"), Out(""), "--filter", "Splash", "--names"}, {}),
        Case("export", {"export", Data("demo.bin"), "006", Out("")}, {}),
        Case("theme-export", {"theme-export", Data("mod.bin"), Data("demo.bin"), Out("theme")}, {}, "out/theme"),
    };
    SweepWrites("orvekres", cases);
}

}  // namespace
