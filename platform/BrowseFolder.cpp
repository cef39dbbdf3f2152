/*
 * Shows a modal folder picker and keeps the accepted folder in Folder as an absolute path with
 * native separators; a cancelled dialog leaves Folder as it was.
 */
#include "platform/BrowseFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

void TBrowseFolder::Setup(QFileDialog& dialog) const
{
    dialog.setWindowTitle(Title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDirectory(Directory.isEmpty() ? QDir::currentPath() : Directory);
}

bool TBrowseFolder::Execute(QWidget* parent)
{
    QFileDialog dialog(parent);
    Setup(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    // A name that is no existing directory counts as a cancel.
    if (chosen.isEmpty() || !QFileInfo(chosen.first()).isDir())
        return false;
    Folder = QDir::toNativeSeparators(QDir(chosen.first()).absolutePath());
    return true;
}
