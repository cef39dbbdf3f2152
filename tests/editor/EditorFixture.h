#pragma once
// Shared pieces of the window tests: small resource files written byte by
// byte in the file format, a scripted dialog host, and a window fixture.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "widgets/DialogHost.h"
#include "editor/MainForm.h"
#include "codepage/Cp1252.h"
#include "editor/StatusPanels.h"
#include "editor/browser/ResourceBrowser.h"
#include "editor/canvas/Canvas.h"
#include "editor/canvas/CanvasController.h"
#include "editor/comparison/Comparison.h"
#include "editor/SmallWindows.h"
#include "editor/desktop/RecentFilesMenu.h"
#include "editor/preview/PreviewPanel.h"
#include "widgets/StatusBar.h"
#include "widgets/UpDown.h"
#include "editor/commands/CommandTable.h"

namespace fixture {

using Bytes = std::vector<uint8_t>;

struct TNode {
    uint32_t Id = 0;
    uint32_t Type = 0;
    Bytes Body;
    std::vector<TNode> Children;  // Type 9 only
};

inline void PutU24(Bytes& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v >> 16));
}

// A bitmap body: width, height, then the pixel bytes (zero unless given).
inline TNode Image(uint32_t id, uint32_t width, uint32_t height, const Bytes& pixels = {})
{
    TNode n{id, 3, {}, {}};
    PutU24(n.Body, width);
    PutU24(n.Body, height);
    Bytes p(size_t(width) * ((height + 7) / 8), 0);
    for (size_t i = 0; i < pixels.size() && i < p.size(); ++i)
        p[i] = pixels[i];
    n.Body.insert(n.Body.end(), p.begin(), p.end());
    return n;
}

inline TNode Text(uint32_t id, const std::string& text)
{
    TNode n{id, 1, Bytes(text.begin(), text.end()), {}};
    n.Body.push_back(0);
    return n;
}

inline TNode Data(uint32_t id, uint32_t type, const Bytes& body)
{
    return TNode{id, type, body, {}};
}

inline TNode List(uint32_t id, std::vector<TNode> children)
{
    return TNode{id, 9, {}, std::move(children)};
}

inline Bytes ListBody(const std::vector<TNode>& children);

inline Bytes EntryBody(const TNode& n)
{
    return n.Type == 9 ? ListBody(n.Children) : n.Body;
}

inline Bytes ListBody(const std::vector<TNode>& children)
{
    Bytes out;
    PutU24(out, uint32_t(children.size()));
    std::vector<Bytes> entries;
    for (const TNode& c : children) {
        Bytes body = EntryBody(c);
        Bytes e;
        PutU24(e, c.Id);
        PutU24(e, uint32_t(body.size()));
        PutU24(e, c.Type);
        e.insert(e.end(), body.begin(), body.end());
        while (e.size() % 3 != 0)
            e.push_back(0);
        entries.push_back(std::move(e));
    }
    size_t offset = 3 + 6 * children.size();
    for (size_t k = 0; k < children.size(); ++k) {
        PutU24(out, children[k].Id);
        PutU24(out, uint32_t(offset / 3));
        offset += entries[k].size();
    }
    for (const Bytes& e : entries)
        out.insert(out.end(), e.begin(), e.end());
    return out;
}

// The resource file: the root list body and the trailer of version 1.004-2.017.
inline Bytes ResourceFileBytes(const std::vector<TNode>& top)
{
    Bytes out = ListBody(top);
    const char* v = "Version";
    out.insert(out.end(), v, v + 7);
    for (uint16_t n : {uint16_t(1), uint16_t(4), uint16_t(2), uint16_t(17)}) {
        out.push_back(uint8_t(n));
        out.push_back(uint8_t(n >> 8));
    }
    return out;
}

inline void WriteFile(const QString& path, const Bytes& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

inline Bytes ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray a = f.readAll();
    return Bytes(a.begin(), a.end());
}

inline void WriteText(const QString& path, const std::string& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), qint64(text.size()));
}

// The worked example of the filters: 003 text, 004 image, 005 list of two
// images and a text, 006 data, 007 image; no 009.
inline std::vector<TNode> WorkedExample()
{
    return {
        Data(1, 2, {0xAB, 0x41, 0x80, 0x10}),
        Data(2, 4, {}),
        Text(3, "Hello"),
        Image(4, 16, 8, {0x01}),
        List(5, {Image(1, 8, 8, {0xFF}), Image(2, 10, 12), Text(3, "Inside")}),
        Data(6, 7, {1, 2, 3}),
        Image(7, 128, 40),
    };
}

inline const char* WorkedSection = "[1.004-2.017]\r\n"
                                   "Icons=Icon: 004, 7\r\n"
                                   "Mixed=Menu: 004, 003, 0, 005-*, 009, 006\r\n"
                                   "Plain=007, 005-*\r\n"
                                   "Glyphs=Small font: 005-*\r\n";

// Scripted answers for every dialog; records what was shown.
class TScriptedDialogs : public TDialogHost {
public:
    std::deque<QString> OpenAnswers;  // empty text = Cancel
    // The state the user leaves an open dialog's check box in (TFileDialogSpec::Option); none left: as shown.
    std::deque<bool> OptionAnswers;
    std::deque<QString> SaveAnswers;
    std::deque<bool> YesNoAnswers;          // none left = No
    std::deque<TThreeAnswer> ThreeAnswers;  // none left = No
    std::vector<QString> ThirdButtons;
    std::vector<TFileDialogSpec> OpenSpecs, SaveSpecs;
    std::vector<QString> Errors, Notices, Questions;
    std::vector<QString> ErrorDetails;  // the detail of each error box, empty when it had none
    std::deque<QString> FolderAnswers;  // empty text = Cancel
    std::vector<QString> FolderTitles;
    int DialogsShown = 0;
    // Plays the user's part in the program's own modal windows; the answer is
    // exec's result. None: the window closes as with Cancel.
    std::function<int(QDialog&)> OnDialog;
    // Called while the error box would be up (to look at the window then).
    std::function<void()> OnErrorBox;

    bool OpenFile(const TFileDialogSpec& spec, QString& fileName) override
    {
        OpenSpecs.push_back(spec);
        if (spec.OptionChecked != nullptr && !spec.Option.isEmpty() && !OptionAnswers.empty()) {
            *spec.OptionChecked = OptionAnswers.front();
            OptionAnswers.pop_front();
        }
        return Take(OpenAnswers, fileName);
    }
    bool SaveFile(const TFileDialogSpec& spec, QString& fileName) override
    {
        SaveSpecs.push_back(spec);
        return Take(SaveAnswers, fileName);
    }
    bool BrowseFolder(const QString& title, const QString&, QString& folder) override
    {
        FolderTitles.push_back(title);
        return Take(FolderAnswers, folder);
    }
    bool ChooseColour(uint32_t&) override { return false; }
    void ErrorBox(const QString& text, const QString& detail) override
    {
        Errors.push_back(text);
        ErrorDetails.push_back(detail);
        if (OnErrorBox)
            OnErrorBox();
    }
    void NoticeBox(const QString& text) override { Notices.push_back(text); }
    bool AskYesNo(const QString& text) override
    {
        Questions.push_back(text);
        if (YesNoAnswers.empty())
            return false;
        const bool answer = YesNoAnswers.front();
        YesNoAnswers.pop_front();
        return answer;
    }
    TThreeAnswer AskYesNoOr(const QString& text, const QString& third) override
    {
        Questions.push_back(text);
        ThirdButtons.push_back(third);
        if (ThreeAnswers.empty())
            return TThreeAnswer::No;
        const TThreeAnswer answer = ThreeAnswers.front();
        ThreeAnswers.pop_front();
        return answer;
    }
    int ExecDialog(QDialog& dialog) override
    {
        ++DialogsShown;
        return OnDialog ? OnDialog(dialog) : 0;
    }

private:
    static bool Take(std::deque<QString>& answers, QString& fileName)
    {
        if (answers.empty())
            return false;
        fileName = answers.front();
        answers.pop_front();
        return !fileName.isEmpty();
    }
};

#ifdef ORVEK_DEMO_DIR
// A file of the demo folder the build writes.
inline QString DemoPath(const char* name)
{
    return QDir(QStringLiteral(ORVEK_DEMO_DIR)).filePath(QString::fromLatin1(name));
}
#endif

// A window with scripted dialogs and a settings file in a fresh folder.
class WindowTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    TScriptedDialogs Dialogs;
    std::unique_ptr<TfrmMainForm> Form;

    QString Path(const QString& name) const { return Dir.filePath(name); }
    QString SettingsPath() const { return Path("OrvekResEdit.ini"); }

    // Creates the window; the settings file (if any) must be written before.
    TfrmMainForm& Create()
    {
        Form = std::make_unique<TfrmMainForm>(&Dialogs, SettingsPath());
        Form->show();
        return *Form;
    }

#ifdef ORVEK_DEMO_DIR
    // A copy of a demo file opened in a window with the demo's settings.
    TfrmMainForm& OpenDemoCopy(const char* name)
    {
        EXPECT_TRUE(QFile::copy(DemoPath("demo.ini"), SettingsPath()));
        EXPECT_TRUE(QFile::copy(DemoPath(name), Path(name)));
        TfrmMainForm& w = Create();
        w.OpenResourceFile(Path(name));
        EXPECT_TRUE(Dialogs.Errors.empty());
        return w;
    }
#endif

    // Writes a resource file and opens it through File > Open.
    void OpenFile(const std::vector<TNode>& top, const QString& name = "res.bin")
    {
        WriteFile(Path(name), ResourceFileBytes(top));
        Dialogs.OpenAnswers.push_back(Path(name));
        Form->Ouvrir1()->trigger();
    }

    void SelectRow(int row)
    {
        // As the user does it: the list's own selection signal runs mcListeClick.
        Form->mcListe()->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }

    void ChooseFilter(int position)
    {
        Form->mcFilter()->setCurrentIndex(position);
        emit Form->mcFilter()->activated(position);
    }

    QStringList Lines() const
    {
        QStringList lines;
        for (int i = 0; i < Form->mcListe()->count(); ++i)
            lines << Form->mcListe()->item(i)->text();
        return lines;
    }

    void SendMouse(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* canvas = Form->mcPaint();
        const QPointF local(x, y);
        QMouseEvent event(type, local, canvas->mapToGlobal(local), button, buttons, modifiers);
        QApplication::sendEvent(canvas, &event);
    }
};

// The first item or control of the window's table of commands that does not
// show the computed state (its object name), empty when every one does.
inline QString DisagreeingControl(TfrmMainForm& w, const TCommandState& computed)
{
    return w.Menus().Disagreeing(computed);
}

}  // namespace fixture
