#include "editor/commands/FileCommands.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include "codepage/Cp1252.h"
#include "document/Document.h"
#include "editor/Shell.h"
#include "editor/StatusPanels.h"
#include "document/ViewModel.h"
#include "editor/dialogs/BitmapDialogs.h"
#include "platform/Settings.h"
#include "version/Version.h"

namespace {

const char* const UnsavedOnOpen = "Modifications have not been saved, open another file anyway ?";
const char* const ResourceFilter = "Resource files (*.bin);;All files (*)";

}  // namespace

TFileCommands::TFileCommands(TShell& shell, TDocument& document, const TViewModel& model)
    : Shell(shell),
      Document(document),
      Model(model)
{
    for (auto signal : {&TDocument::FileOpened, &TDocument::FileRenamed})
        connect(&Document, signal, this, [this] { ShowFileStatus(); });
    for (auto signal : {&TDocument::FileOpened, &TDocument::Saved, &TDocument::HistoryChanged, &TDocument::LiveEdit,
                        &TDocument::MarksChanged})
        connect(&Document, signal, this, [this] { ShowCaption(); });
}

void TFileCommands::ShowCaption()
{
    QString title = ProgramCaption;
    if (Document.Loaded()) {
        title += " - " + Document.FileName();
        if (Document.File().Modified)
            title += " *";
    }
    Shell.Window()->setWindowTitle(title);
}

void TFileCommands::ShowFileStatus()
{
    Shell.SetStatusPanel(statuspanel::File, "File: " + QFileInfo(Document.FileName()).fileName());
    Shell.SetStatusPanel(statuspanel::Version, "Version: " + StoreText(Document.File().GetVersionText()));
}

void TFileCommands::Open()
{
    if (Document.File().Modified && !Shell.Dialogs().AskYesNo(UnsavedOnOpen))
        return;
    TFileDialogSpec spec;
    spec.Title = "Open";
    spec.DefaultExt = "bin";
    spec.Filter = ResourceFilter;
    spec.Directory = OpenDialogFolder ? OpenDialogFolder() : QString();
    spec.FileMustExist = true;
    QString fileName;
    if (!Shell.Dialogs().OpenFile(spec, fileName))
        return;
    Load(fileName);
}

void TFileCommands::OpenFile(const QString& fileName)
{
    if (Document.File().Modified && !Shell.Dialogs().AskYesNo(UnsavedOnOpen))
        return;
    OpenFileGivingUpChanges(fileName);
}

void TFileCommands::OpenFileGivingUpChanges(const QString& fileName)
{
    // Kept absolute: the folder dialogs change the current directory, and
    // Save must still find the file afterwards.
    Load(QFileInfo(fileName).absoluteFilePath());
}

void TFileCommands::Load(const QString& fileName)
{
    Shell.RepaintNow();
    Shell.ShowProgressWindow();
    try {
        // Read into a document of its own first: a file that fails to open
        // leaves the one that was open, its view, its history and its
        // unsaved changes exactly as they were. Once it is read, the views
        // show it as the document tells them.
        Document.Open(fileName, Shell.SettingsPath(),
                      [this](int32_t position, int32_t maximum) { Shell.ShowProgress(position, maximum); });
    } catch (...) {
        Shell.HideProgressWindow();
        throw;
    }
    Shell.HideProgressWindow();
}

void TFileCommands::SaveTo(const QString& fileName)
{
    Shell.ShowProgressWindow();
    try {
        Document.Save(fileName);
    } catch (...) {
        Shell.HideProgressWindow();
        throw;
    }
    Shell.HideProgressWindow();
    Shell.Dialogs().NoticeBox("Resources saved");
}

void TFileCommands::Save()
{
    // Save is offered only while a file is loaded, so a partly read tree is
    // never written; the test guards a direct call too.
    if (Shell.Offered(&TCommandState::Save))
        SaveTo(Document.FileName());
}

void TFileCommands::SaveAs()
{
    if (!Shell.Offered(&TCommandState::SaveAs))
        return;
    TFileDialogSpec spec;
    spec.Title = "Save As";
    spec.DefaultExt = "bin";
    spec.Filter = ResourceFilter;
    spec.Directory = QDir::currentPath();
    spec.FileMustExist = false;
    spec.OverwritePrompt = true;
    QString fileName;
    if (!Shell.Dialogs().SaveFile(spec, fileName))
        return;
    Shell.RepaintNow();
    // The window moves to the file written (the document takes its name once
    // it is saved): kept absolute, as a file opened is.
    SaveTo(QFileInfo(fileName).absoluteFilePath());
}

void TFileCommands::ExportBitmaps()
{
    if (!Shell.Offered(&TCommandState::ExportBitmaps) || !ChooseFolder(Shell.Dialogs(), ExportBitmapsFolderTitle))
        return;
    Shell.RepaintNow();
    Shell.ShowProgressWindow();
    // An error stops the export; the error box hides the progress window.
    const int exported = ::ExportBitmaps(Model.LineResources(), Shell.Preferences().UseNames,
                                         [this](int32_t p, int32_t m) { Shell.ShowProgress(p, m); });
    Shell.HideProgressWindow();
    Shell.Dialogs().NoticeBox(ExportCountMessage(exported));
}

void TFileCommands::ImportBitmaps()
{
    if (!Shell.Offered(&TCommandState::ImportBitmaps) || !ChooseFolder(Shell.Dialogs(), ImportBitmapsFolderTitle))
        return;
    ImportBitmapsHere();
}

void TFileCommands::ImportBitmapsHere()
{
    Shell.RepaintNow();
    Shell.ShowProgressWindow();
    TImportCounts counts;
    // The bitmaps applied before a failing file stay applied (and show), and
    // are one edit with the others: undo takes them all back.
    const std::vector<TResource*> lines = Model.LineResources();
    Document.RecordedEdit(lines, "Import bitmaps", [&] {
        counts = ::ImportBitmaps(lines, Shell.Preferences().KeepSize, Shell.Preferences().UseNames,
                                 [this](int32_t p, int32_t m) { Shell.ShowProgress(p, m); });
    });
    Shell.HideProgressWindow();
    if (!counts.Notices.isEmpty())
        Shell.Dialogs().NoticeBox(counts.Notices.join('\n'));
    Shell.Dialogs().NoticeBox(ImportCountMessage(counts));
}
