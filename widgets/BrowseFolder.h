#pragma once
// TBrowseFolder: the folder-browse dialog of the folder commands. The caller
// sets Title (the text shown with the tree of folders) and Directory (the
// folder highlighted when it opens; empty means the current directory);
// Execute answers whether a folder was confirmed and leaves it in Folder.
#include <QString>

class QFileDialog;
class QWidget;

class TBrowseFolder {
public:
    QString Title;
    QString Directory;
    QString Folder;  // the confirmed folder after a true Execute

    // Modal; true when the user confirmed a folder. Folder is left as it was
    // when the dialog is cancelled.
    bool Execute(QWidget* parent = nullptr);

    // Sets up a file dialog for this choice: existing file-system folders
    // only, the path of the highlighted folder shown in its name line.
    void Setup(QFileDialog& dialog) const;
};
