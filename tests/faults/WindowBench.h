#pragma once
// The window of the fault tables: a fresh folder for each run with the data
// the commands read (data/), the folder they write to (out/), the settings
// file (settings/) and the recovery copies (recovery/), and a window with
// scripted dialogs on top.
#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "document/RecoveryInfo.h"
#include "store/stream.h"
#include "tests/editor/EditorFixture.h"

namespace faults {

using namespace fixture;

inline QString DemoFile(const char* name)
{
    return QDir(QStringLiteral(ORVEK_DEMO_DIR)).filePath(QString::fromLatin1(name));
}

// The worked example's settings with the Resource menu shown and its glyphs
// a font view.
inline const std::string kWindowSettings =
    "[General]\r\nSpecial=1\r\nFonts=Small font\r\n\r\n[Recent]\r\nFile1=/nowhere/else.bin\r\n\r\n" +
    std::string(WorkedSection);

class TWindowBench {
public:
    std::unique_ptr<QTemporaryDir> Dir;
    TScriptedDialogs Dialogs;
    std::unique_ptr<TfrmMainForm> Form;

    QString Data(const QString& name = QString()) const { return Sub("data", name); }
    QString Out(const QString& name = QString()) const { return Sub("out", name); }
    QString Settings() const { return Sub("settings", "OrvekResEdit.ini"); }

    // The folders emptied, with the settings file and an empty out/; no
    // window yet. The folder keeps its name from run to run, so the files
    // that name it (the recent files) come out the same each time.
    void Fresh(const std::string& settings = kWindowSettings)
    {
        Close();
        if (!Dir)
            Dir = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(Dir->path());
        for (const char* sub : {"data", "out", "settings", "recovery"}) {
            QDir(Dir->filePath(sub)).removeRecursively();
            QDir(Dir->path()).mkpath(sub);
        }
        WriteText(Settings(), settings);
    }

    // The window on the settings file.
    TfrmMainForm& Window()
    {
        Dialogs = TScriptedDialogs();
        Form = std::make_unique<TfrmMainForm>(&Dialogs, Settings());
        Form->show();
        return *Form;
    }

    // Opens a file through File > Open, giving up unsaved changes.
    void Open(const QString& path)
    {
        if (Form->ResourceFile.Modified)
            Dialogs.YesNoAnswers.push_back(true);
        Dialogs.OpenAnswers.push_back(path);
        Form->Ouvrir1()->trigger();
    }

    void SelectRow(int row) { Form->mcListe()->setCurrentRow(row, QItemSelectionModel::ClearAndSelect); }
    void ChooseFilter(int position)
    {
        Form->mcFilter()->setCurrentIndex(position);
        emit Form->mcFilter()->activated(position);
    }

    // Flips a pixel of the selected bitmap with a stroke of the pencil.
    void Paint(int x = 1, int y = 1)
    {
        QWidget* canvas = Form->mcPaint();
        const QPointF at(x, y);
        QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::ControlModifier);
        QApplication::sendEvent(canvas, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::ControlModifier);
        QApplication::sendEvent(canvas, &release);
    }

    // True when the command ended without an error box, showing notice.
    bool Succeeded(const QString& notice) const
    {
        if (!Dialogs.Errors.empty())
            return false;
        for (const QString& n : Dialogs.Notices)
            if (n.startsWith(notice))
                return true;
        ADD_FAILURE() << "neither an error nor the notice " << notice.toStdString();
        return false;
    }

    void ClearBoxes()
    {
        Dialogs.Errors.clear();
        Dialogs.Notices.clear();
        Dialogs.Questions.clear();
    }

    // The tree as Save would write it now, with the marks left as they are.
    Bytes TreeBytes() const
    {
        TMemoryStream memory;
        WriteKeepingMarks(Form->ResourceFile, memory, "write");
        return memory.Bytes();
    }

    void Close() { Form.reset(); }

private:
    QString Sub(const char* folder, const QString& name) const
    {
        const QString path = QDir(Dir->path()).filePath(QString::fromLatin1(folder));
        return name.isEmpty() ? path : QDir(path).filePath(name);
    }
};

}  // namespace faults
