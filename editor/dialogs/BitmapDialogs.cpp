/*
 * Runs export and import as chains of steps that end with false at the first one that does not go
 * through. The state they share is the process's current directory: ChooseFolder changes it, and
 * the file dialogs start from it, so a folder chosen for an export is also where the next import
 * dialog opens.
 */
#include "editor/dialogs/BitmapDialogs.h"

#include <QDir>

#include "store/StoreError.h"

bool ChooseFolder(TDialogHost& host, const QString& title)
{
    QString folder;
    if (!host.BrowseFolder(title, QDir::currentPath(), folder))
        return false;
    if (!QDir::setCurrent(folder))
        throw EStoreError((QStringLiteral("Error opening folder ") + folder).toStdString());
    return true;
}

TFileDialogSpec PictureDialogSpec()
{
    TFileDialogSpec spec;
    spec.DefaultExt = QStringLiteral("bmp");
    spec.Filter = QStringLiteral("Bitmaps (*.bmp);;All files (*)");
    spec.Directory = QDir::currentPath();
    // The picture dialog accepts names of files that do not exist;
    // ImportBitmapFile then answers false and nothing is reported.
    spec.FileMustExist = false;
    spec.PicturePreview = true;
    return spec;
}

TFileDialogSpec ExchangeFileDialogSpec()
{
    TFileDialogSpec spec;
    spec.DefaultExt = QStringLiteral("kvx");
    spec.Filter = QStringLiteral("Exported Resource (*.kvx);;All files (*)");
    spec.Directory = QDir::currentPath();
    spec.FileMustExist = true;
    return spec;
}

bool ExportBitmapCommand(TDialogHost& host, const TGraphicResource* resource, bool useNames)
{
    // The resource is tested first: without one no dialog opens and the current directory stays as
    // it was. ExportBitmap gets no path, so ChooseFolder has to come before it.
    if (resource == nullptr || !ChooseFolder(host, QString::fromLatin1(ExportBitmapFolderTitle)))
        return false;
    ExportBitmap(resource, useNames);
    host.NoticeBox(QString::fromLatin1(BitmapExportedNotice));
    return true;
}

bool ImportBitmapCommand(TDialogHost& host, TGraphicResource* resource, bool keepSize)
{
    if (resource == nullptr)
        return false;
    QString fileName;
    if (!host.OpenFile(PictureDialogSpec(), fileName))
        return false;
    QStringList notices;
    if (!ImportBitmapFile(fileName, resource, keepSize, &notices))
        return false;
    // Notices do not undo the import: they are joined into one box, a line each, and the answer is
    // still true.
    if (!notices.isEmpty())
        host.NoticeBox(notices.join(QLatin1Char('\n')));
    return true;
}
