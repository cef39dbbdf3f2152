#pragma once
// File > Recent files: the files opened last, the most recent first, on
// Ctrl+1 to Ctrl+8, kept in the settings file (section "Recent"). A file
// joins the list when it is opened or written by Save as; a file that is
// gone leaves it when the user picks it.
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "platform/RecentFiles.h"

class QAction;
class QMenu;
class TDocument;
class TShell;

class TRecentFilesMenu : public QObject {
    Q_OBJECT
public:
    // openFile opens a file as File > Open does after its dialog.
    TRecentFilesMenu(TShell& shell, TDocument& document, QMenu* menu, std::function<void(const QString&)> openFile);

    QMenu* Recent1;
    QAction* RecentFileItems[MaxRecentFiles] = {};
    std::vector<QString> RecentFileNames;

    // Opens the file of item index as File > Open does; a file that is gone
    // leaves the list with a notice.
    void OpenRecentFile(int index);
    // The file goes to the front of the recent files (in the settings file too).
    void RememberRecentFile(const QString& fileName);
    // Where the Open dialog starts: the folder of the file opened last, when
    // it is still there; empty (no starting folder) otherwise.
    QString OpenDialogFolder() const;

private:
    void ShowRecentFiles();
    void StoreRecentFiles(const std::vector<std::string>& files);

    TShell& Shell;
    TDocument& Document;
    std::function<void(const QString&)> OpenFile;
    bool WriteFailed = false;
};
