// The main window's part in the recovery copies: starting the session that
// writes them, and the offer at start of the copies a crash, a kill or a
// power cut left behind (document/Recovery.h has the copies themselves).
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "document/Recovery.h"
#include "editor/MainForm.h"

namespace {

std::string SettingsName(const QString& fileName)
{
    return QFile::encodeName(fileName).toStdString();
}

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

void TfrmMainForm::StartRecovery(const QString& folder)
{
    RecoveryOwner = std::make_unique<TRecoverySession>(Document, folder);
    const TRecoveryOptions options = LoadRecoveryOptions(SettingsName(SettingsFileName));
    RecoveryOwner->SetOptions(options);
    SetStatusPanel(RecoveryPanel, options.Enabled ? RecoveryOwner->FolderProblem() : QString());
}

void TfrmMainForm::OfferRecovery()
{
    if (!RecoveryOwner)
        return;
    const QString folder = QFileInfo(RecoveryOwner->InfoPath()).path();
    bool recovered = false;
    for (auto& copy : FindOrphanCopies(folder)) {
        if (copy->Id == RecoveryOwner->Id())
            continue;
        // One recovered file at a time: the others wait for the next start.
        if (recovered) {
            copy->Release();
            continue;
        }
        Guarded([&] { recovered = OfferCopy(*copy); });
        // Whatever went wrong, the copy stays where the next start finds it.
        copy->Release();
    }
}

bool TfrmMainForm::OfferCopy(TRecoveryCopy& copy)
{
    if (!copy.InfoRead) {
        copy.PutAside();
        ShowError("Error opening file " + copy.InfoPath);
        return false;
    }
    switch (DialogHost->AskYesNoOr(RecoveryQuestion(copy.Info), "Discard")) {
    case TDialogHost::TThreeAnswer::No:
        return false;
    case TDialogHost::TThreeAnswer::Third:
        copy.Remove();
        return false;
    case TDialogHost::TThreeAnswer::Yes:
        break;
    }
    repaint();
    ShowProgressWindow();
    try {
        Document.OpenRecovered(copy.CopyPath, copy.Info.Original, copy.Info.Marked, SettingsName(SettingsFileName),
                               [this](int32_t position, int32_t maximum) { ShowProgress(position, maximum); });
    } catch (...) {
        // A damaged copy is kept aside, where the user can still look at it.
        HideProgressWindow();
        copy.PutAside();
        throw;
    }
    ShowOpenedFile();
    HideProgressWindow();
    // This program's own copy takes over before the old one goes, so the
    // changes are on disk at every moment.
    RecoveryOwner->SetOriginalStamp(copy.Info.Size, copy.Info.ModifiedMs);
    const bool ours = RecoveryOwner->WriteNow();
    if (ours)
        RecoveryOwner->WaitForWrites();
    // With copies turned off the old one goes as well; when this program's
    // copy could not be written, the old one stays for the next start.
    if (!ours || QFile::exists(RecoveryOwner->CopyPath()))
        copy.Remove();
    return true;
}
