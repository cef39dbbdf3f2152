#pragma once
// What the main window offers beyond its layout for working from the
// keyboard and the desktop: the menus' mnemonics (Alt and the first letter
// of a title, F10 for the first menu), and files and folders dropped on the
// window: a file opens, a picture on the canvas is imported into the bitmap
// shown, a folder on the list of a view offers Import bitmaps from it.
#include <QObject>
#include <QString>
#include <functional>

class QEvent;
class QMainWindow;
class QMimeData;
class QWidget;
class TShell;

class TDesktop : public QObject {
    Q_OBJECT
public:
    struct TDropTargets {
        QWidget* Canvas = nullptr;
        QWidget* ListViewport = nullptr;
        QWidget* TextBox = nullptr;
        std::function<void(const QString&)> OpenFile;
        std::function<void(const QString&)> ImportPicture;
        // Imports the bitmaps of the current directory into the view shown.
        std::function<void()> ImportFolderHere;
    };
    TDesktop(TShell& shell, QMainWindow* window, TDropTargets targets);

    // What a drop of these data on target would do; path: the dropped file.
    enum class TDropKind { None, OpenFile, ImportBitmap, ImportFolder };
    TDropKind DropKindFor(const QObject* target, const QMimeData* data, QString& path) const;
    // Runs what a drop asks for (after the drop itself has returned).
    void RunDrop(TDropKind kind, const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetUpMnemonics();
    void OpenMenuOf(class QAction* menuAction);

    TShell& Shell;
    QMainWindow* Window;
    TDropTargets Targets;
};
