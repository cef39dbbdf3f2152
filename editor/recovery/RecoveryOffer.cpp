#include "editor/recovery/RecoveryOffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "document/Document.h"
#include "document/Recovery.h"
#include "editor/Shell.h"
#include "editor/StatusPanels.h"
#include "editor/commands/FileCommands.h"
#include "widgets/DialogHost.h"

namespace {

QString RecoveryQuestion(const TRecoveryInfo& info)
{
    const QString when = QLocale().toString(info.Copied.toLocalTime(), QLocale::ShortFormat);
    QString text = "Recover the unsaved changes of " + info.Original + " from " + when + " ?";
    if (!QFile::exists(info.Original))
        text += "\n\nThe file is no longer there; Save will write it anew.";
    else if (info.OriginalChanged())
        text += "\n\nThe file has changed on disk since it was opened; Save will replace it with the "
                "recovered version.";
    return text;
}

}  // namespace

TRecoveryOffer::TRecoveryOffer(TShell& shell, TDocument& document, TFileCommands& files)
    : Shell(shell),
      Document(document),
      Files(files)
{
    // The word about the start file holds until the user moves on: another
    // file opened, or an edit, undo or redo (after Undo the recovered changes
    // are no longer what the window shows).
    for (auto signal : {&TDocument::FileOpened, &TDocument::HistoryChanged})
        connect(&Document, signal, this, [this] {
            if (!StartNote.isEmpty())
                ShowPanel(QString());
        });
}

TRecoveryOffer::~TRecoveryOffer() = default;

void TRecoveryOffer::Start(const QString& folder)
{
    Owned = std::make_unique<TRecoverySession>(Document, folder);
    const TRecoveryOptions options = LoadRecoveryOptions(Shell.SettingsPath());
    Owned->SetOptions(options);
    FolderNote = options.Enabled ? Owned->FolderProblem() : QString();
    ShowPanel(QString());
}

void TRecoveryOffer::ShowPanel(const QString& note)
{
    StartNote = note;
    Shell.SetStatusPanel(statuspanel::Recovery,
                         note.isEmpty() || FolderNote.isEmpty() ? note + FolderNote : note + "; " + FolderNote);
}

void TRecoveryOffer::Discard()
{
    if (Owned)
        Owned->Discard();
}

void TRecoveryOffer::Offer()
{
    if (!Owned)
        return;
    const QString folder = QFileInfo(Owned->InfoPath()).path();
    bool recovered = false;
    for (auto& copy : FindOrphanCopies(folder)) {
        if (copy->Id == Owned->Id())
            continue;
        // One recovered file at a time: the others wait for the next start.
        if (recovered) {
            copy->Release();
            continue;
        }
        Shell.Guarded([&] { recovered = OfferCopy(*copy); });
        // Whatever went wrong, the copy stays where the next start finds it.
        copy->Release();
    }
    Recovered = recovered;
}

void TRecoveryOffer::OpenStartFile(const QString& fileName)
{
    const QFileInfo file(fileName);
    if (!Recovered || !Document.Loaded()) {
        Files.OpenFile(fileName);
        return;
    }
    // The changes just recovered are the work the user chose to keep: the
    // file named as well neither replaces them unasked nor brings the
    // question about unsaved changes.
    const QFileInfo recovered(Document.FileName());
    const bool same = file.exists() && recovered.exists() ? file.canonicalFilePath() == recovered.canonicalFilePath()
                                                          : file.absoluteFilePath() == recovered.absoluteFilePath();
    if (same) {
        ShowPanel("Recovered changes of " + file.fileName() + " shown; the file was not opened again");
        return;
    }
    const QString question =
        "Open " + QDir::toNativeSeparators(file.absoluteFilePath()) + " instead of the recovered changes ?";
    if (Shell.Dialogs().AskYesNo(question))
        Files.OpenFileGivingUpChanges(fileName);
}

bool TRecoveryOffer::OfferCopy(TRecoveryCopy& copy)
{
    if (!copy.InfoRead) {
        copy.PutAside();
        Shell.ShowError("Error opening file " + copy.InfoPath);
        return false;
    }
    switch (Shell.Dialogs().AskYesNoOr(RecoveryQuestion(copy.Info), "Discard")) {
    case TDialogHost::TThreeAnswer::No: return false;
    case TDialogHost::TThreeAnswer::Third: copy.Remove(); return false;
    case TDialogHost::TThreeAnswer::Yes: break;
    }
    Shell.RepaintNow();
    Shell.ShowProgressWindow();
    try {
        Document.OpenRecovered(copy.CopyPath, copy.Info.Original, copy.Info.Marked, Shell.SettingsPath(),
                               [this](int32_t position, int32_t maximum) { Shell.ShowProgress(position, maximum); });
    } catch (...) {
        // A damaged copy is kept aside, where the user can still look at it.
        Shell.HideProgressWindow();
        copy.PutAside();
        throw;
    }
    Shell.HideProgressWindow();
    // This program's own copy takes over before the old one goes, so the
    // changes are on disk at every moment.
    Owned->SetOriginalStamp(copy.Info.Size, copy.Info.ModifiedMs);
    const bool ours = Owned->WriteNow();
    if (ours)
        Owned->WaitForWrites();
    // With copies turned off the old one goes as well; when this program's
    // copy could not be written, the old one stays for the next start.
    if (!ours || QFile::exists(Owned->CopyPath()))
        copy.Remove();
    return true;
}
