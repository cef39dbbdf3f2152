#include "widgets/BrowseFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

void TBrowseFolder::Setup(QFileDialog& dialog) const
{
    dialog.setWindowTitle(Title);
    // Qt's own dialog: the same on every desktop, with the highlighted
    // folder's path in its name line, and scriptable in tests.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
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
    if (chosen.isEmpty() || !QFileInfo(chosen.first()).isDir())
        return false;
    Folder = QDir::toNativeSeparators(QDir(chosen.first()).absolutePath());
    return true;
}
