#include "widgets/DialogHost.h"

#include "widgets/BrowseFolder.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QPixmap>

namespace {

// The application title heads every box, whatever name the process has.
const char* const ApplicationTitle = "Orvek Resource Editor";

// Qt's own dialog everywhere: it behaves the same on every desktop and it
// answers to scripted input, which the platform dialogs do not.
void PrepareFileDialog(QFileDialog& dialog, const TFileDialogSpec& spec)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilter(spec.Filter);
    if (!spec.Directory.isEmpty())
        dialog.setDirectory(spec.Directory);
    if (!spec.DefaultExt.isEmpty())
        dialog.setDefaultSuffix(spec.DefaultExt);
}

// A picture preview beside the file list, for the bitmap import dialog.
void AddPicturePreview(QFileDialog& dialog)
{
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid == nullptr)
        return;
    auto* preview = new QLabel(&dialog);
    preview->setObjectName("PicturePreview");
    preview->setFixedSize(150, 150);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
        QImage image;
        // Bitmap files of this program are small; a large file is not read
        // just to preview it.
        if (QFileInfo(path).isFile() && QFileInfo(path).size() < 16 * 1024 * 1024)
            image.load(path);
        if (image.isNull()) {
            preview->setPixmap(QPixmap());
            return;
        }
        QPixmap pixmap = QPixmap::fromImage(image);
        if (pixmap.width() > 146 || pixmap.height() > 146)
            pixmap = pixmap.scaled(146, 146, Qt::KeepAspectRatio, Qt::FastTransformation);
        preview->setPixmap(pixmap);
    });
}

// The option's check box under the file list; null without an option.
QCheckBox* AddOption(QFileDialog& dialog, const TFileDialogSpec& spec)
{
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid == nullptr || spec.Option.isEmpty() || spec.OptionChecked == nullptr)
        return nullptr;
    auto* box = new QCheckBox(spec.Option, &dialog);
    box->setObjectName("FileDialogOption");
    box->setChecked(*spec.OptionChecked);
    grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

bool RunFileDialog(QFileDialog& dialog, QString& fileName)
{
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return false;
    fileName = files.first();
    return true;
}

void RunBox(QWidget* owner, QMessageBox::Icon icon, const QString& text, const QString& detail = QString())
{
    QMessageBox box(icon, ApplicationTitle, text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);  // file names may hold "<" or "&"
    // In sight under the message, not behind a button: it is the answer to
    // the user's first question, why.
    box.setInformativeText(detail);
    box.exec();
}

}  // namespace

bool TQtDialogHost::OpenFile(const TFileDialogSpec& spec, QString& fileName)
{
    QFileDialog dialog(Owner, spec.Title);
    PrepareFileDialog(dialog, spec);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(spec.FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (spec.PicturePreview)
        AddPicturePreview(dialog);
    const QCheckBox* option = AddOption(dialog, spec);
    if (!RunFileDialog(dialog, fileName))
        return false;
    if (option != nullptr)
        *spec.OptionChecked = option->isChecked();
    return true;
}

bool TQtDialogHost::SaveFile(const TFileDialogSpec& spec, QString& fileName)
{
    QFileDialog dialog(Owner, spec.Title);
    PrepareFileDialog(dialog, spec);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !spec.OverwritePrompt);
    return RunFileDialog(dialog, fileName);
}

bool TQtDialogHost::BrowseFolder(const QString& title, const QString& startFolder, QString& folder)
{
    TBrowseFolder browse;
    browse.Title = title;
    browse.Directory = startFolder;
    if (!browse.Execute(Owner))
        return false;
    folder = browse.Folder;
    return true;
}

bool TQtDialogHost::ChooseColour(uint32_t& colour)
{
    const QColor initial(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(initial, Owner, QString(), QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid())
        return false;
    colour = uint32_t(chosen.red()) | (uint32_t(chosen.green()) << 8) | (uint32_t(chosen.blue()) << 16);
    return true;
}

void TQtDialogHost::ErrorBox(const QString& text, const QString& detail)
{
    RunBox(Owner, QMessageBox::Critical, text, detail);
}

void TQtDialogHost::NoticeBox(const QString& text)
{
    RunBox(Owner, QMessageBox::NoIcon, text);
}

bool TQtDialogHost::AskYesNo(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, ApplicationTitle, text, QMessageBox::Yes | QMessageBox::No, Owner);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

int TQtDialogHost::ExecDialog(QDialog& dialog)
{
    return dialog.exec();
}

TDialogHost::TThreeAnswer TQtDialogHost::AskYesNoOr(const QString& text, const QString& third)
{
    QMessageBox box(QMessageBox::Question, ApplicationTitle, text, QMessageBox::Yes | QMessageBox::No, Owner);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    // The third answer sits apart from Yes and No: it is the one that cannot be undone.
    QPushButton* other = box.addButton(third, QMessageBox::DestructiveRole);
    box.setEscapeButton(QMessageBox::No);
    box.exec();
    if (box.clickedButton() == other)
        return TThreeAnswer::Third;
    return box.clickedButton() == box.button(QMessageBox::Yes) ? TThreeAnswer::Yes : TThreeAnswer::No;
}
