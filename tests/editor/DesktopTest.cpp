// The window from the keyboard and the desktop: shortcuts and menu
// mnemonics, walking the lists, the default button of the questions, the
// caption's mark, recent files, and drops.
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "EditorFixture.h"

using namespace fixture;

namespace {

class DesktopTest : public WindowTest {
protected:
    QString OldCurrent = QDir::currentPath();
    void TearDown() override
    {
        QDir::setCurrent(OldCurrent);
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    TfrmMainForm& CreateActive()
    {
        TfrmMainForm& w = Create();
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }

    // Drags the local files over target and drops them there, as a file
    // manager does. Returns whether the window took the drag.
    bool Drop(QWidget* target, const QStringList& files)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        data.setUrls(urls);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // The command runs once the drop has returned.
        QCoreApplication::processEvents();
        return drop.isAccepted();
    }

    // Press, release, double-click, release, as the window system sends them.
    static void DoubleClick(QWidget* target, const QPoint& at)
    {
        const QPointF local(at);
        const QPointF global(target->mapToGlobal(at));
        for (const auto& [type, buttons] :
             {std::pair{QEvent::MouseButtonPress, Qt::LeftButton}, std::pair{QEvent::MouseButtonRelease, Qt::NoButton},
              std::pair{QEvent::MouseButtonDblClick, Qt::LeftButton},
              std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
            QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        }
    }

    QStringList RecentShown() const
    {
        QStringList shown;
        for (QAction* item : Form->RecentFiles().Recent1->actions())
            if (item->isVisible())
                shown << QDir::fromNativeSeparators(item->toolTip());
        return shown;
    }

    void PaintPixel(int x, int y)
    {
        SendMouse(QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton);
        SendMouse(QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
    }
};

const std::vector<TNode> Nested = {
    Text(1, "top"),
    List(5, {Image(1, 8, 8), List(3, {Text(1, "deep")}), Text(4, "x")}),
    Image(6, 8, 8),
};

TEST_F(DesktopTest, ShortcutsAndMnemonicsMatchTheMenu)
{
    TfrmMainForm& w = CreateActive();
    struct Row {
        QAction* Item;
        const char* Caption;
        QKeySequence Keys;
    };
    const Row rows[] = {
        {w.Ouvrir1(), "Open ...", QKeySequence("Ctrl+O")},
        {w.Enregistrer1(), "Save", QKeySequence("Ctrl+S")},
        {w.Saveas1(), "Save as ...", QKeySequence("Ctrl+Shift+S")},
        {w.Quitter1(), "Exit", QKeySequence("Ctrl+Q")},
        {w.About1(), "About", QKeySequence("F1")},
        {w.Copy1(), "Copy", QKeySequence("Ctrl+C")},
        {w.Paste1(), "Paste", QKeySequence("Ctrl+V")},
        {w.Undo1(), "Undo", QKeySequence("Ctrl+Z")},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.Item->text(), r.Caption);  // the captions stay as they are
        EXPECT_EQ(r.Item->shortcut(), r.Keys) << r.Caption;
    }
    // A key given to two actions would work for neither.
    QMap<QString, QString> owners;
    for (QAction* a : w.findChildren<QAction*>())
        for (const QKeySequence& k : a->shortcuts()) {
            const QString key = k.toString();
            EXPECT_FALSE(owners.contains(key)) << key.toStdString() << " on " << a->objectName().toStdString()
                                               << " and " << owners.value(key).toStdString();
            owners.insert(key, a->objectName());
        }
    // "Recent files" comes right after "Save as ...".
    const QList<QAction*> file = w.Fichier1()->actions();
    EXPECT_EQ(file.indexOf(w.RecentFiles().Recent1->menuAction()), file.indexOf(w.Saveas1()) + 1);
    EXPECT_EQ(w.RecentFiles().Recent1->title(), "Recent files");

    // Alt and the first letter of a title open that menu; F10 the first one.
    struct Key {
        int Code;
        Qt::KeyboardModifiers Modifiers;
        QMenu* Menu;
    };
    const Key keys[] = {
        {Qt::Key_F, Qt::AltModifier, w.Fichier1()},
        {Qt::Key_E, Qt::AltModifier, w.Edit1()},
        {Qt::Key_T, Qt::AltModifier, w.Tools1()},
        {Qt::Key_F10, Qt::NoModifier, w.Fichier1()},
    };
    for (const Key& k : keys) {
        if (k.Modifiers == Qt::AltModifier) {  // the title's first letter
            EXPECT_EQ(QChar(k.Code), k.Menu->title()[0]);
        }
        QTest::keyClick(&w, Qt::Key(k.Code), k.Modifiers);
        EXPECT_TRUE(k.Menu->isVisible()) << k.Menu->title().toStdString();
        k.Menu->close();
        w.menuBar()->setActiveAction(nullptr);
        QApplication::setActiveWindow(&w);
    }
    // A disabled menu stays shut.
    QTest::keyClick(&w, Qt::Key_B, Qt::AltModifier);
    EXPECT_FALSE(w.Bitmap1()->isVisible());

    // The keys reach their commands.
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Dialogs.OpenSpecs.size(), 1u);
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(Dialogs.DialogsShown, 1);
}

TEST_F(DesktopTest, ReturnDoubleClickAndBackspaceWalkTheLists)
{
    TfrmMainForm& w = Create();
    OpenFile(Nested);
    struct Way {
        const char* Name;
        bool ByMouse;
        Qt::Key InKey;  // without the mouse
        Qt::KeyboardModifiers InModifiers;
        Qt::Key OutKey;
        Qt::KeyboardModifiers OutModifiers;
    };
    auto walkIn = [&](int row, const Way& way) {
        SelectRow(row);
        if (way.ByMouse) {
            w.mcListe()->doItemsLayout();  // the lines have their places
            DoubleClick(w.mcListe()->viewport(), w.mcListe()->visualItemRect(w.mcListe()->item(row)).center());
        } else
            QTest::keyClick(w.mcListe(), way.InKey, way.InModifiers);
    };
    for (const Way& way :
         {Way{"Return, Backspace", false, Qt::Key_Return, Qt::NoModifier, Qt::Key_Backspace, Qt::NoModifier},
          Way{"double-click, Alt+Up", true, Qt::Key_Return, Qt::NoModifier, Qt::Key_Up, Qt::AltModifier},
          Way{"keypad Enter, Backspace", false, Qt::Key_Enter, Qt::KeypadModifier, Qt::Key_Backspace,
              Qt::NoModifier}}) {
        SCOPED_TRACE(way.Name);
        walkIn(1, way);
        EXPECT_EQ(Lines(), (QStringList{"001 - image", "003 - list: 1", "004 - text"}));
        EXPECT_EQ(w.mcStatus()->PanelText(statuspanel::ListPath), " List: 005");
        walkIn(1, way);
        EXPECT_EQ(Lines(), QStringList{"001 - text"});
        EXPECT_EQ(w.mcStatus()->PanelText(statuspanel::ListPath), " List: 005 > 003");
        // A line that is no list goes nowhere.
        walkIn(0, way);
        EXPECT_EQ(Lines(), QStringList{"001 - text"});

        // Out again, one level at a time, landing on the list just left.
        QTest::keyClick(w.mcListe(), way.OutKey, way.OutModifiers);
        EXPECT_EQ(w.Browser().SelectedIndex(), 1);
        EXPECT_EQ(w.mcStatus()->PanelText(statuspanel::ListPath), " List: 005");
        QTest::keyClick(w.mcListe(), way.OutKey, way.OutModifiers);
        EXPECT_EQ(w.Browser().SelectedIndex(), 1);
        EXPECT_EQ(w.CurrentList, &w.ResourceFile);
        EXPECT_EQ(w.mcStatus()->PanelWidth(6), 0);
        // At the top there is nowhere to go.
        QTest::keyClick(w.mcListe(), way.OutKey, way.OutModifiers);
        EXPECT_EQ(w.CurrentList, &w.ResourceFile);
        EXPECT_EQ(w.mcCount()->text(), "3");  // the count label keeps its count
    }
}

TEST_F(DesktopTest, ReturnOnTheQuestionsKeepsTheChanges)
{
    // The real message boxes, answered with Return.
    WriteFile(Path("res.bin"), ResourceFileBytes({Text(1, "abc")}));
    WriteFile(Path("other.bin"), ResourceFileBytes({Text(1, "zzz")}));
    TfrmMainForm w(nullptr, SettingsPath());
    w.show();
    w.OpenResourceFile(Path("res.bin"));
    w.mcListe()->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    QTest::keyClicks(w.mcEdit(), "d");
    ASSERT_TRUE(w.ResourceFile.Modified);

    struct Row {
        const char* Question;
        std::function<void()> Ask;
    };
    const Row rows[] = {
        {"Modifications have not been saved, quit anyway ?", [&] { w.close(); }},
        {"Modifications have not been saved, open another file anyway ?",
         [&] { w.OpenResourceFile(Path("other.bin")); }},
    };
    for (const Row& r : rows) {
        QString asked;
        bool noIsDefault = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            asked = box->text();
            noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
            QTest::keyClick(box, Qt::Key_Return);
        });
        r.Ask();
        EXPECT_EQ(asked, r.Question);
        EXPECT_TRUE(noIsDefault) << r.Question;
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.ResourceFileName, Path("res.bin"));
        EXPECT_EQ(w.mcEdit()->text(), "dabc");
        EXPECT_TRUE(w.ResourceFile.Modified);
    }
}

TEST_F(DesktopTest, CaptionMarksUnsavedChanges)
{
    TfrmMainForm& w = Create();
    OpenFile({Image(1, 8, 8), Text(2, "a")});
    const QString caption = "OrvekResEdit v0.72 - " + Path("res.bin");
    EXPECT_EQ(w.windowTitle(), caption);
    SelectRow(0);
    // Marked from the first pixel of a stroke on, before the stroke is an edit.
    SendMouse(QEvent::MouseButtonPress, 1, 1, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(w.windowTitle(), caption + " *");
    SendMouse(QEvent::MouseButtonRelease, 1, 1, Qt::LeftButton, Qt::NoButton);
    w.Undo1()->trigger();
    EXPECT_EQ(w.windowTitle(), caption);
    w.Redo1()->trigger();
    EXPECT_EQ(w.windowTitle(), caption + " *");
    w.Enregistrer1()->trigger();
    EXPECT_EQ(w.windowTitle(), caption);
    SelectRow(1);
    QTest::keyClicks(w.mcEdit(), "b");
    EXPECT_EQ(w.windowTitle(), caption + " *");
}

TEST_F(DesktopTest, RecentFilesMostRecentFirstAtMostEightMissingOnesRemoved)
{
    const std::string general = "[General]\r\nGrid=1\r\nSpecial=0\r\n";
    WriteText(SettingsPath(), general);
    TfrmMainForm& w = Create();
    EXPECT_FALSE(w.RecentFiles().Recent1->menuAction()->isEnabled());
    EXPECT_TRUE(Dialogs.OpenSpecs.empty());
    QDir(Dir.path()).mkpath("sub");
    QStringList names;
    for (int i = 1; i <= 10; ++i)
        names << Path(QString("sub/f%1.bin").arg(i));
    for (const QString& name : names) {
        WriteFile(name, ResourceFileBytes({Text(1, "x")}));
        Dialogs.OpenAnswers.push_back(name);
        w.Ouvrir1()->trigger();
    }
    // The first dialog had no starting folder; the others start where the last file was.
    ASSERT_EQ(Dialogs.OpenSpecs.size(), 10u);
    EXPECT_EQ(Dialogs.OpenSpecs[0].Directory, QString());
    EXPECT_EQ(Dialogs.OpenSpecs[9].Directory, Path("sub"));
    EXPECT_TRUE(w.RecentFiles().Recent1->menuAction()->isEnabled());
    QStringList expected;
    for (int i = 9; i >= 2; --i)
        expected << names[i];
    EXPECT_EQ(RecentShown(), expected);
    // The menu names each file as the system writes names, shortened in the
    // middle only when the whole name is wider than the menu allows (Windows'
    // temporary folder is deep).
    const QString native = QDir::toNativeSeparators(names[9]);
    const QFontMetrics metrics(w.RecentFiles().Recent1->font());
    const QString shown = metrics.elidedText(native, Qt::ElideMiddle, 480);
    EXPECT_EQ(shown == native, metrics.horizontalAdvance(native) <= 480);
    EXPECT_EQ(w.RecentFiles().RecentFileItems[0]->text(), "&1 " + QString(shown).replace("&", "&&"));
    EXPECT_EQ(w.RecentFiles().RecentFileItems[0]->shortcut(), QKeySequence("Ctrl+1"));
    EXPECT_EQ(w.RecentFiles().RecentFileItems[7]->shortcut(), QKeySequence("Ctrl+8"));

    // Opening one again moves it to the front; it is not listed twice.
    w.RecentFiles().RecentFileItems[3]->trigger();  // f7
    EXPECT_EQ(w.ResourceFileName, names[6]);
    expected.move(3, 0);
    EXPECT_EQ(RecentShown(), expected);

    // A file that is gone leaves the list with a notice, and nothing is opened.
    ASSERT_TRUE(QFile::remove(names[4]));  // f5
    w.RecentFiles().RecentFileItems[expected.indexOf(names[4])]->trigger();
    ASSERT_EQ(Dialogs.Notices.size(), 1u);
    EXPECT_TRUE(Dialogs.Notices[0].startsWith("File not found " + QDir::toNativeSeparators(names[4])))
        << Dialogs.Notices[0].toStdString();
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_EQ(w.ResourceFileName, names[6]);
    expected.removeAll(names[4]);
    EXPECT_EQ(RecentShown(), expected);

    // The list is in the settings file: the next start shows it. The options
    // of section "General" are as they were.
    Form.reset();
    TfrmMainForm& again = Create();
    EXPECT_EQ(RecentShown(), expected);
    const Bytes settings = ReadFile(SettingsPath());
    EXPECT_EQ(std::string(settings.begin(), settings.begin() + long(general.size())), general);
    EXPECT_TRUE(again.Prefs.Grid);
    // Ctrl+N opens the file of item N.
    QApplication::setActiveWindow(&again);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
    QTest::keyClick(&again, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(again.ResourceFileName, expected[1]);
}

TEST_F(DesktopTest, DroppedFilesOpenAsFileOpenDoes)
{
    TfrmMainForm& w = Create();
    OpenFile({Text(1, "abc")});
    WriteFile(Path("other.bin"), ResourceFileBytes({Text(1, "x"), Text(2, "y")}));
    SelectRow(0);
    QTest::keyClicks(w.mcEdit(), "d");

    // With unsaved changes the question comes first; No keeps them.
    Dialogs.YesNoAnswers = {false};
    EXPECT_TRUE(Drop(&w, {Path("other.bin")}));
    EXPECT_EQ(Dialogs.Questions, std::vector<QString>{"Modifications have not been saved, open another file anyway ?"});
    EXPECT_EQ(w.ResourceFileName, Path("res.bin"));

    // Yes opens it, whatever part of the window it is dropped on.
    Dialogs.YesNoAnswers = {true};
    EXPECT_TRUE(Drop(w.mcListe()->viewport(), {Path("other.bin")}));
    EXPECT_EQ(w.ResourceFileName, Path("other.bin"));
    EXPECT_EQ(Lines(), (QStringList{"001 - text", "002 - text"}));
    EXPECT_EQ(RecentShown().value(0), Path("other.bin"));

    // Two files at once, a folder on the window, or nothing local: refused.
    WriteFile(Path("third.bin"), ResourceFileBytes({Text(1, "z")}));
    EXPECT_FALSE(Drop(&w, {Path("res.bin"), Path("third.bin")}));
    EXPECT_FALSE(Drop(&w, {Dir.path()}));
    EXPECT_FALSE(Drop(&w, {Path("missing.bin")}));
    EXPECT_EQ(w.ResourceFileName, Path("other.bin"));
}

TEST_F(DesktopTest, ABitmapDroppedOnTheCanvasIsImportedAsOneEdit)
{
    TfrmMainForm& w = Create();
    OpenFile({Image(1, 8, 8), Text(2, "a")});
    SelectRow(0);
    QImage black(8, 8, QImage::Format_RGB32);
    black.fill(Qt::black);
    ASSERT_TRUE(black.save(Path("black.bmp"), "BMP"));

    EXPECT_TRUE(Drop(w.mcPaint(), {Path("black.bmp")}));
    EXPECT_TRUE(w.CurrentGraphic->GetPixel(7, 7));
    EXPECT_EQ(Lines()[0], "*001 - image");
    EXPECT_EQ(w.Undo1()->text(), "Undo Import");
    EXPECT_EQ(w.windowTitle(), "OrvekResEdit v0.72 - " + Path("res.bin") + " *");
    w.Undo1()->trigger();
    EXPECT_FALSE(w.Browser().LineResource(0)->Modified);
    EXPECT_FALSE(static_cast<TGraphicResource*>(w.Browser().LineResource(0))->GetPixel(7, 7));
    EXPECT_FALSE(w.Document.History().canUndo());
    EXPECT_TRUE(Dialogs.Questions.empty());
}

TEST_F(DesktopTest, AFolderDroppedOnAFilterViewOffersImportBitmaps)
{
    WriteText(SettingsPath(), WorkedSection);
    TfrmMainForm& w = Create();
    OpenFile(WorkedExample());
    const QString folder = Path("pictures");
    QDir(Dir.path()).mkpath("pictures");
    QImage black(16, 8, QImage::Format_RGB32);
    black.fill(Qt::black);
    // 004 carries the name the last titled filter gave it.
    ASSERT_TRUE(black.save(folder + "/Menu_0.bmp", "BMP"));

    // In the "All" view a folder is no drop.
    EXPECT_FALSE(Drop(w.mcListe()->viewport(), {folder}));
    ChooseFilter(1);  // Icons: 004, 007
    // On the canvas it is none either.
    SelectRow(0);
    EXPECT_FALSE(Drop(w.mcPaint(), {folder}));

    // No to the offer: nothing happens.
    Dialogs.YesNoAnswers = {false};
    EXPECT_TRUE(Drop(w.mcListe()->viewport(), {folder}));
    EXPECT_EQ(Dialogs.Questions.back(), "Import bitmaps from " + QDir::toNativeSeparators(folder) + " ?");
    EXPECT_FALSE(w.ResourceFile.Modified);
    EXPECT_TRUE(Dialogs.Notices.empty());

    Dialogs.YesNoAnswers = {true};
    EXPECT_TRUE(Drop(w.mcListe()->viewport(), {folder}));
    EXPECT_EQ(Dialogs.Notices, std::vector<QString>{"1 bitmaps imported\r1 bitmaps modified"});
    EXPECT_EQ(Lines()[0], "*004 - image");
    EXPECT_EQ(w.Undo1()->text(), "Undo Import bitmaps");
    w.Undo1()->trigger();
    EXPECT_FALSE(w.ResourceFile.Modified);
    EXPECT_FALSE(w.Document.History().canUndo());
}

// Sends a file drag to its parent widget from its destructor, as children
// going away while the window is destroyed may send events to their parents.
class TDragOnDestroy : public QObject {
public:
    TDragOnDestroy(QWidget* parent, QString file, bool& accepted)
        : QObject(parent),
          Target(parent),
          File(std::move(file)),
          Accepted(accepted)
    {
    }
    ~TDragOnDestroy() override
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(File)});
        QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Target, &enter);
        Accepted = enter.isAccepted();
    }

private:
    QWidget* Target;
    QString File;
    bool& Accepted;
};

TEST_F(DesktopTest, EventsSentWhileTheWindowIsDestroyedDoNotReachItsHandlers)
{
    TfrmMainForm& w = Create();
    OpenFile({Image(1, 8, 8)});
    SelectRow(0);
    QImage black(8, 8, QImage::Format_RGB32);
    black.fill(Qt::black);
    ASSERT_TRUE(black.save(Path("black.bmp"), "BMP"));
    bool accepted = false;
    {
        TDragOnDestroy living(w.mcPaint(), Path("black.bmp"), accepted);
    }
    ASSERT_TRUE(accepted);  // the canvas of a living window takes the bitmap

    new TDragOnDestroy(w.mcPaint(), Path("black.bmp"), accepted);
    Form.reset();
    EXPECT_FALSE(accepted);
}

}  // namespace
