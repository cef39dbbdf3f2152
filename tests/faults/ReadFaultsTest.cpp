// Every command of the window that reads a file, each read call failing in
// turn: the error box with the command's own message, and the window, its
// document and its history exactly as before (the bulk import of bitmaps
// keeps what it applied before the failing file, as one edit that undo takes
// back whole); a second attempt without the fault gives the result.
// The settings file is read leniently by design: a read that fails gives the
// defaults, and no write afterwards loses a line of it.
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <sstream>

#include "editor/dialogs/EditPrefs.h"
#include "tests/faults/FaultSweep.h"
#include "tests/faults/WindowBench.h"

namespace {

using namespace faults;

class ReadFaults : public ::testing::Test {
protected:
    TWindowBench Bench;
    QString StartFolder = QDir::currentPath();

    void TearDown() override
    {
        Bench.Close();
        QDir::setCurrent(StartFolder);
    }

    QString In(const QString& name = QString()) const
    {
        const QString folder = QDir(Bench.Dir->path()).filePath("in");
        return name.isEmpty() ? folder : QDir(folder).filePath(name);
    }

    // The window on the worked example with an edit made (the history holds
    // it), a filter view chosen and a line selected; in/ for the files read.
    void Started(int filter, int row)
    {
        Bench.Fresh();
        QDir(In()).removeRecursively();
        QDir().mkpath(In());
        WriteFile(Bench.Data("res.bin"), ResourceFileBytes(WorkedExample()));
        Bench.Window();
        Bench.Open(Bench.Data("res.bin"));
        Bench.SelectRow(3);  // 004
        Bench.Paint(6, 6);
        Bench.ChooseFilter(filter);
        Bench.SelectRow(row);
        Bench.ClearBoxes();
    }

    std::string State() const
    {
        const TfrmMainForm& w = *Bench.Form;
        std::ostringstream s;
        s << w.windowTitle().toStdString() << '\n'
          << w.ResourceFileName.toStdString() << '\n'
          << w.Document.FileName().toStdString() << ' ' << w.Document.Loaded() << ' ' << w.ResourceFile.Modified
          << '\n';
        const Bytes tree = Bench.TreeBytes();
        s << std::string(tree.begin(), tree.end()) << '\n';
        s << CollectMarks(w.ResourceFile).join(',').toStdString() << '\n';
        for (int i = 0; i < w.mcListe()->count(); ++i)
            s << w.mcListe()->item(i)->text().toStdString() << '|';
        s << '\n' << w.mcListe()->currentRow() << '\n';
        for (int i = 0; i < w.mcFilter()->count(); ++i)
            s << w.mcFilter()->itemText(i).toStdString() << '|';
        s << w.mcFilter()->currentIndex() << '\n';
        // The edits that undo takes back; an edit undone may wait for redo.
        const QUndoStack& history = const_cast<TfrmMainForm&>(w).Document.History();
        s << history.index() << ' ' << history.cleanIndex() << ':';
        for (int i = 0; i < history.index(); ++i)
            s << ' ' << history.command(i)->text().toStdString();
        s << '\n';
        return s.str();
    }

    static void SaveImage(const QString& path, QColor colour, int width, int height)
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(colour);
        picture.setPixel(0, 0, qRgb(255, 255, 255));
        ASSERT_TRUE(picture.save(path, "BMP"));
    }

    TReadCase Case(const std::string& name, std::function<void()> prepare, std::function<void()> run,
                   std::vector<QString> messages)
    {
        TReadCase c;
        c.Name = name;
        c.Prepare = std::move(prepare);
        c.Run = [this, run] {
            Bench.ClearBoxes();
            run();
            return Bench.Dialogs.Errors.empty();
        };
        c.Folder = [this] { return In(); };
        c.State = [this] { return State(); };
        c.Error = [this] { return Bench.Dialogs.Errors.empty() ? QString() : Bench.Dialogs.Errors.front(); };
        c.Messages = std::move(messages);
        c.Finish = [this] {
            Bench.Close();
            QDir::setCurrent(StartFolder);
        };
        return c;
    }
};

TEST_F(ReadFaults, EveryCommandThatReadsAFile)
{
    // What Open may tell when the file cannot be read whole.
    const std::vector<QString> openErrors = {"Error opening file ", "Error reading file "};
    const auto open = [this](const char* name) { return [this, name] { Bench.Open(In(name)); }; };
    std::vector<TReadCase> cases;
    cases.push_back(Case(
        "Open, resource file",
        [this] {
            Started(0, 2);
            WriteFile(In("other.bin"), ResourceFileBytes({Text(1, "Other"), Image(2, 24, 16, {0x0F, 0xF0})}));
        },
        open("other.bin"), openErrors));
    cases.push_back(Case(
        "Open, raw image",
        [this] {
            Started(0, 2);
            QFile::copy(DemoFile("demo-image.bin"), In("image.bin"));
        },
        open("image.bin"), openErrors));
    cases.push_back(Case(
        "Resource > Import",
        [this] {
            Started(0, 4);  // the list 005
            Bytes kvx;
            const TNode list = List(5, {Text(1, "In"), Image(2, 8, 8, {0x55})});
            const Bytes body = EntryBody(list);
            PutU24(kvx, uint32_t(body.size()));
            PutU24(kvx, 9);
            kvx.insert(kvx.end(), body.begin(), body.end());
            WriteFile(In("list.kvx"), kvx);
        },
        [this] {
            Bench.Dialogs.OpenAnswers.push_back(In("list.kvx"));
            Bench.Form->Import2()->trigger();
        },
        {"Error opening file ", "Error reading file "}));
    cases.push_back(Case(
        "Bitmap > Import",
        [this] {
            Started(0, 6);  // 007, 128 x 40
            SaveImage(In("picture.bmp"), Qt::black, 20, 10);
        },
        [this] {
            Bench.Dialogs.OpenAnswers.push_back(In("picture.bmp"));
            Bench.Form->Import1()->trigger();
        },
        {"Error reading bitmap "}));
    cases.back().PassesOverRefused = true;
    cases.push_back(Case(
        "Bitmap > Import picture",
        [this] {
            Started(0, 6);  // 007, 128 x 40
            QImage logo(64, 20, QImage::Format_RGB32);
            logo.fill(Qt::black);
            ASSERT_TRUE(logo.save(In("logo.png")));
        },
        [this] {
            Bench.Dialogs.OpenAnswers.push_back(In("logo.png"));
            Bench.Dialogs.OnDialog = [](QDialog&) { return int(QDialog::Accepted); };
            Bench.Form->Menus().Action("ImportPicture1")->trigger();
            Bench.Dialogs.OnDialog = nullptr;
        },
        {"Error reading picture "}));
    cases.push_back(Case(
        "File > Import bitmaps",
        [this] {
            // Icons: 004 as Menu_0 and 007 as Icon_1; Menu_0 selected, where
            // an undo of a partial import shows its change.
            Started(1, 0);
            SaveImage(In("Menu_0.bmp"), Qt::black, 16, 8);
            SaveImage(In("Icon_1.bmp"), Qt::black, 128, 40);
        },
        [this] {
            Bench.Dialogs.FolderAnswers.push_back(In());
            Bench.Form->Importall1()->trigger();
        },
        {"Error reading bitmap "}));
    cases.back().PassesOverRefused = true;
    cases.back().UndoPartial = [this] {
        if (Bench.Form->Document.History().count() < 2)
            return false;
        Bench.Form->Undo1()->trigger();
        return true;
    };
    cases.push_back(Case(
        "File > Import theme",
        [this] {
            Started(0, 2);
            SaveImage(In("Menu_0.bmp"), Qt::black, 16, 8);
            WriteText(In("theme.ini"), "[Theme]\r\nVersion=1.004-2.017\r\nBitmaps=1\r\nTexts=1\r\n"
                                       "[Bitmaps]\r\nMenu_0=16 x 8\r\n");
            WriteText(In("texts.ini"), "[Texts]\r\n003=Themed\r\n");
        },
        [this] {
            Bench.Dialogs.FolderAnswers.push_back(In());
            Bench.Form->Menus().Action("ImportTheme1")->trigger();
        },
        {"Error reading bitmap ", "Error reading file ", "Error opening file theme.ini"}));
    cases.back().PassesOverRefused = true;
    SweepReads("reading", cases);
}

// The settings file read at the window's start and at Open: a read that
// fails reads as an empty file (no error, the defaults), and Options written
// afterwards still keeps every line of the file but the options and the
// recent files (which the window then knows as empty, and writes so).
TEST_F(ReadFaults, TheSettingsReader)
{
    const std::string settings = kWindowSettings + "\r\n[Window]\r\nZoom=7\r\n";
    const auto start = [&] {
        Bench.Fresh(settings);
        WriteFile(Bench.Data("res.bin"), ResourceFileBytes(WorkedExample()));
        Bench.Window();
        Bench.Open(Bench.Data("res.bin"));
    };
    const auto options = [this] {
        Bench.Dialogs.OnDialog = [](QDialog&) { return int(QDialog::Accepted); };
        Bench.Form->Options1()->trigger();
    };
    const auto withoutGeneral = [](const Bytes& text) {
        std::istringstream in(std::string(text.begin(), text.end()));
        std::string kept;
        bool general = false;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line[0] == '[')
                general = line.rfind("[General]", 0) == 0 || line.rfind("[Recent]", 0) == 0;
            if (!general)
                kept += line + "\n";
        }
        return kept;
    };
    FaultFiles::Reset();
    start();
    const std::string expected = withoutGeneral(ReadFile(Bench.Settings()));
    Bench.Close();

    // The calls of the start and the Open, counted once.
    Bench.Fresh(settings);
    FaultFiles::CountOnlyIn({QFileInfo(Bench.Settings()).path().toStdString()});
    FaultFiles::Count();
    WriteFile(Bench.Data("res.bin"), ResourceFileBytes(WorkedExample()));
    Bench.Window();
    Bench.Open(Bench.Data("res.bin"));
    const std::vector<std::string> log = FaultFiles::CallLog();
    FaultFiles::Reset();
    Bench.Close();

    TFigures figures;
    figures.Calls = int(log.size());
    for (int n = 1; n <= int(log.size()); ++n) {
        if (Function(log[size_t(n - 1)]) == "WriteAt")
            continue;  // the recent files written at Open: the writers' table
        for (TFault fault : FaultsFor(log[size_t(n - 1)])) {
            SCOPED_TRACE("call " + std::to_string(n) + " (" + log[size_t(n - 1)] + ") failing with " +
                         FaultFiles::FaultName(fault));
            Bench.Fresh(settings);
            FaultFiles::CountOnlyIn({QFileInfo(Bench.Settings()).path().toStdString()});
            FaultFiles::Arm(n, fault);
            WriteFile(Bench.Data("res.bin"), ResourceFileBytes(WorkedExample()));
            Bench.Window();
            Bench.Open(Bench.Data("res.bin"));
            if (FaultFiles::Injected())
                ++figures.Runs;
            FaultFiles::Reset();
            // A settings file that cannot be read is no error of its own; a
            // write that fails is (the recent files written at Open, which
            // reread the file first and stop when that fails).
            for (const QString& error : Bench.Dialogs.Errors)
                if (!error.startsWith("Cannot write the settings file ") &&
                    !error.startsWith("Cannot read the settings file ")) {
                    ++figures.Findings;
                    ADD_FAILURE() << "error box: " << error.toStdString();
                }
            EXPECT_TRUE(Bench.Form->Document.Loaded());
            Bench.ClearBoxes();
            options();
            EXPECT_TRUE(Bench.Dialogs.Errors.empty());
            if (withoutGeneral(ReadFile(Bench.Settings())) != expected) {
                ++figures.Findings;
                ADD_FAILURE() << "the settings file lost lines:\n" << withoutGeneral(ReadFile(Bench.Settings()));
            }
            Bench.Close();
        }
    }
    Print("reading", "settings reader", figures);
}

}  // namespace
