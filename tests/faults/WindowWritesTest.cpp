// Every command of the window that writes a file, each file call failing in
// turn and a power cut after each: the user is told, the file holds its old
// or its new bytes and nothing else, no temporary file stays, the window
// keeps its edits, and the command works once the fault is gone.
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QPlainTextEdit>

#include "editor/dialogs/EditPrefs.h"
#include "editor/dialogs/FontSample.h"
#include "tests/faults/FaultSweep.h"
#include "tests/faults/WindowBench.h"

namespace {

using namespace faults;

class WindowWrites : public ::testing::Test {
protected:
    TWindowBench Bench;
    QString StartFolder = QDir::currentPath();
    Bytes Edited;  // the tree with the run's edits, as Save writes it
    QStringList LinesBefore;
    QString NameBefore;

    void TearDown() override
    {
        Bench.Close();
        QDir::setCurrent(StartFolder);
    }

    QStringList Lines() const
    {
        QStringList lines;
        for (int i = 0; i < Bench.Form->mcListe()->count(); ++i)
            lines << Bench.Form->mcListe()->item(i)->text();
        return lines;
    }

    // A window on the worked example at path, with the bitmap 004 painted.
    void OpenAndPaint(const QString& path, int row = 3)
    {
        WriteFile(path, ResourceFileBytes(WorkedExample()));
        Bench.Window();
        Bench.Open(path);
        Bench.SelectRow(row);
        Bench.Paint();
        ASSERT_TRUE(Bench.Form->ResourceFile.Modified);
        Remember();
    }

    // A window on the demo's raw image at path, with its splash painted.
    void OpenImageAndPaint(const QString& path)
    {
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(DemoFile("demo-image.bin"), path));
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        Bench.Window();
        Bench.Open(path);
        Bench.SelectRow(6);  // 007, the splash
        Bench.Paint();
        ASSERT_TRUE(Bench.Form->ResourceFile.Modified);
        Remember();
    }

    void Remember()
    {
        Edited = Bench.TreeBytes();
        LinesBefore = Lines();
        NameBefore = Bench.Form->Document.FileName();
        Bench.ClearBoxes();
    }

    // After a failed save: one error box, the edits still there and marked,
    // and the window still on the file it had (a Save as that fails moves it
    // nowhere). The second attempt then shows the edits written whole.
    void EditsKept()
    {
        TfrmMainForm& w = *Bench.Form;
        EXPECT_EQ(Bench.Dialogs.Errors.size(), 1u);
        EXPECT_TRUE(w.ResourceFile.Modified);
        EXPECT_TRUE(w.windowTitle().endsWith(" *")) << w.windowTitle().toStdString();
        EXPECT_EQ(w.Document.FileName(), NameBefore);
        EXPECT_EQ(Lines(), LinesBefore);
        EXPECT_EQ(Bench.TreeBytes(), Edited);
        Bench.ClearBoxes();
    }

    // After a failed export: the error box, nothing of the tree changed.
    void NothingChanged()
    {
        EXPECT_EQ(Bench.Dialogs.Errors.size(), 1u);
        EXPECT_EQ(Bench.TreeBytes(), Edited);
        EXPECT_EQ(Lines(), LinesBefore);
        Bench.ClearBoxes();
    }

    static void Old(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    TWriteCase Case(const std::string& name, std::function<void()> prepare, std::function<bool()> run,
                    std::vector<QString> written, std::function<void()> kept)
    {
        TWriteCase c;
        c.Name = name;
        c.Prepare = [this, prepare] {
            Bench.Fresh();
            prepare();
        };
        c.Run = run;
        c.Folder = [this] { return Bench.Out(); };
        c.Written = std::move(written);
        c.CheckKept = std::move(kept);
        c.Finish = [this] {
            Bench.Close();
            QDir::setCurrent(StartFolder);
        };
        return c;
    }

    bool Save()
    {
        Bench.ClearBoxes();
        Bench.Form->Enregistrer1()->trigger();
        return Bench.Succeeded("Resources saved");
    }

    bool SaveAs(const QString& path)
    {
        Bench.ClearBoxes();
        Bench.Dialogs.SaveAnswers.push_back(path);
        Bench.Form->Saveas1()->trigger();
        return Bench.Succeeded("Resources saved");
    }

    // A command that asks for the out folder first.
    bool IntoOut(QAction* command, const QString& notice)
    {
        Bench.ClearBoxes();
        Bench.Dialogs.FolderAnswers.push_back(Bench.Out());
        command->trigger();
        return Bench.Succeeded(notice);
    }
};

TEST_F(WindowWrites, EveryCommandThatWritesAFile)
{
    const auto kept = [this] { EditsKept(); };
    const auto unchanged = [this] { NothingChanged(); };
    std::vector<TWriteCase> cases;
    cases.push_back(Case(
        "Save, resource file", [this] { OpenAndPaint(Bench.Out("res.bin")); }, [this] { return Save(); }, {"res.bin"},
        kept));
    cases.push_back(Case(
        "Save, raw image", [this] { OpenImageAndPaint(Bench.Out("image.bin")); }, [this] { return Save(); },
        {"image.bin"}, kept));
    cases.push_back(Case(
        "Save as, resource file, new name", [this] { OpenAndPaint(Bench.Data("res.bin")); },
        [this] { return SaveAs(Bench.Out("new.bin")); }, {"new.bin"}, kept));
    cases.push_back(Case(
        "Save as, raw image, over a file",
        [this] {
            Old(Bench.Out("other.bin"), "an older file");
            OpenImageAndPaint(Bench.Data("image.bin"));
        },
        [this] { return SaveAs(Bench.Out("other.bin")); }, {"other.bin"}, kept));
    cases.push_back(Case(
        "Export bitmaps",
        [this] {
            Old(Bench.Out("Menu_0.bmp"), "an older export");  // Icon_1.bmp is new
            OpenAndPaint(Bench.Data("res.bin"));
            Bench.ChooseFilter(1);  // Icons: 004 (named Menu_0 by a later filter) and 007
            Remember();
        },
        [this] { return IntoOut(Bench.Form->Exportall1(), "2 bitmaps exported"); }, {"Menu_0.bmp", "Icon_1.bmp"},
        unchanged));
    cases.push_back(Case(
        "Bitmap > Export",
        [this] {
            Old(Bench.Out("Menu_0.bmp"), "an older export");
            OpenAndPaint(Bench.Data("res.bin"));
            Bench.ChooseFilter(1);
            Bench.SelectRow(0);
            Remember();
        },
        [this] { return IntoOut(Bench.Form->Export1(), "Bitmap exported"); }, {"Menu_0.bmp"}, unchanged));
    cases.push_back(Case(
        "Resource > Export",
        [this] {
            Old(Bench.Out("005.kvx"), "an older export");
            OpenAndPaint(Bench.Data("res.bin"));
            Bench.SelectRow(4);  // the list 005
            Remember();
        },
        [this] { return IntoOut(Bench.Form->Export2(), "Resource exported"); }, {"005.kvx"}, unchanged));
    cases.push_back(Case(
        "File > Export texts",
        [this] {
            Old(Bench.Out("texts.po"), "an older export");
            OpenAndPaint(Bench.Data("res.bin"));
        },
        [this] {
            Bench.ClearBoxes();
            Bench.Dialogs.SaveAnswers.push_back(Bench.Out("texts.po"));
            Bench.Form->Menus().Action("ExportTexts1")->trigger();
            return Bench.Succeeded("2 texts written to texts.po");
        },
        {"texts.po"}, unchanged));
    cases.push_back(Case(
        "File > Export theme",
        [this] {
            Old(Bench.Out("Menu_0.bmp"), "an older export");
            Old(Bench.Out("theme.ini"), "[Theme]\r\nVersion=1.004-2.017\r\nBitmaps=1\r\n");
            Old(Bench.Out("texts.ini"), "[Texts]\r\n003=Older\r\n");
            WriteFile(Bench.Data("stock.bin"), ResourceFileBytes(WorkedExample()));
            OpenAndPaint(Bench.Data("res.bin"));
        },
        [this] {
            Bench.Dialogs.OpenAnswers.push_back(Bench.Data("stock.bin"));
            return IntoOut(Bench.Form->Menus().Action("ExportTheme1"), "1 bitmaps and 0 texts exported");
        },
        {"Menu_0.bmp", "theme.ini", "texts.ini"}, unchanged));
    // A theme folder holds the old theme whole, or the new one, or none.
    cases.back().MayGoMissing = {"theme.ini", "texts.ini"};
    cases.back().Invariant = [](const TFileStates& now, const TFileStates& old, const TFileStates& fresh) {
        const auto all = [&](const TFileStates& theme) {
            for (const auto& [name, bytes] : now)
                if (bytes != theme.at(name))
                    return false;
            return true;
        };
        if (now.at("theme.ini") == fresh.at("theme.ini") && !all(fresh))
            return std::string("the new theme.ini stands beside files of the old theme");
        if (now.at("theme.ini") && now.at("theme.ini") == old.at("theme.ini") && !all(old))
            return std::string("the old theme.ini stands beside files of the new theme");
        return std::string();
    };
    SweepWrites("window", cases);
}

// The settings file, written by Options, the recent files, the window's
// size, the font maker and the font sample; in a folder where new files can
// be made and, rewritten in place, in one where they cannot.
TEST_F(WindowWrites, EveryWriterOfTheSettingsFile)
{
    const auto toldOnce = [this] {
        EXPECT_EQ(Bench.Dialogs.Errors.size(), 1u);
        if (!Bench.Dialogs.Errors.empty()) {
            EXPECT_TRUE(Bench.Dialogs.Errors[0].startsWith("Cannot ")) << Bench.Dialogs.Errors[0].toStdString();
        }
        Bench.ClearBoxes();
    };
    const auto noError = [this] { return Bench.Dialogs.Errors.empty(); };
    const auto opened = [this] {
        WriteFile(Bench.Data("res.bin"), ResourceFileBytes(WorkedExample()));
        Bench.Window();
        Bench.Open(Bench.Data("res.bin"));
        Bench.ClearBoxes();
    };
    const auto options = [this, noError] {
        Bench.Dialogs.OnDialog = [](QDialog& dialog) {
            dynamic_cast<TfrmEditPrefs&>(dialog).ckGrid->setChecked(true);
            return int(QDialog::Accepted);
        };
        Bench.Form->Options1()->trigger();
        return noError();
    };
    struct TWriter {
        const char* Name;
        std::function<void()> Prepare;
        std::function<bool()> Run;
    };
    const std::vector<TWriter> writers = {
        {"Options", opened, options},
        {"recent files",
         [this] {
             WriteFile(Bench.Data("res.bin"), ResourceFileBytes(WorkedExample()));
             Bench.Window();
         },
         [this, noError] {
             Bench.Open(Bench.Data("res.bin"));
             return noError();
         }},
        {"window section",
         [this, opened] {
             opened();
             Bench.Form->Menus().Action("ZoomIn1")->trigger();
         },
         [this, noError] {
             // The window keeps its size and zoom as it closes (shown again
             // for the second attempt).
             Bench.Form->show();
             Bench.Form->close();
             return noError();
         }},
        {"font maker section",
         [this, opened] {
             opened();
             Bench.ChooseFilter(4);  // Glyphs, a font view
         },
         [this, noError] {
             Bench.Dialogs.OnDialog = [](QDialog&) { return int(QDialog::Rejected); };
             Bench.Form->Font1()->trigger();
             return noError();
         }},
        {"picture import section",
         [this, opened] {
             opened();
             Bench.SelectRow(3);  // 004, a bitmap
             QImage logo(16, 8, QImage::Format_RGB32);
             logo.fill(Qt::black);
             ASSERT_TRUE(logo.save(Bench.Data("logo.png")));
         },
         [this, noError] {
             Bench.Dialogs.OpenAnswers.push_back(Bench.Data("logo.png"));
             Bench.Dialogs.OnDialog = [](QDialog&) { return int(QDialog::Accepted); };
             Bench.Form->Menus().Action("ImportPicture1")->trigger();
             return noError();
         }},
        {"font sample section",
         [this, opened] {
             opened();
             Bench.ChooseFilter(4);
             Bench.Form->Menus().Action("FontSample1")->trigger();
             Bench.Form->Windows().FontSampleWindow()->edText->setPlainText("Sample");
         },
         [this, noError] {
             // The sample keeps its settings as its window goes.
             TfrmFontSample* sample = Bench.Form->Windows().FontSampleWindow();
             sample->show();
             sample->hide();
             return noError();
         }},
    };
    std::vector<TWriteCase> cases;
    for (bool readOnlyFolder : {false, true})
        for (const TWriter& writer : writers) {
            TWriteCase c;
            c.Name = std::string(writer.Name) + (readOnlyFolder ? ", rewritten in place" : "");
            c.Prepare = [this, prepare = writer.Prepare] {
                Bench.Fresh();
                prepare();
            };
            c.Run = [this, run = writer.Run] {
                Bench.ClearBoxes();
                return run();
            };
            c.Folder = [this] { return QFileInfo(Bench.Settings()).path(); };
            c.Written = {"OrvekResEdit.ini"};
            c.CheckKept = toldOnce;
            c.Finish = [this] {
                Bench.Close();
                QDir::setCurrent(StartFolder);
            };
            c.FolderReadOnly = readOnlyFolder;
            c.RewritesInPlace = readOnlyFolder;
            cases.push_back(std::move(c));
        }
    SweepWrites("settings", cases);
}

}  // namespace
