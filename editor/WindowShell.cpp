/*
 * Provides the services that the window's parts share. The status bar with its measuring label,
 * and the two functions that deliver the view's state and apply the commands, are supplied after
 * construction and must be there before the panels or the commands are used. Guarded turns
 * whatever a handler throws into a call of ShowError. Command state exists in two forms: the one
 * last applied, which is stored, and one computed afresh on request.
 */
#include "editor/WindowShell.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <iterator>

#include "codepage/Cp1252.h"
#include "editor/StatusPanels.h"
#include "platform/FileNames.h"
#include "widgets/DialogHost.h"
#include "widgets/ProgressBar.h"
#include "widgets/StatusBar.h"

// A host passed in is borrowed and must outlive the shell; only the default one is owned. The
// initialisers read earlier members, so OwnDialogHost must stay declared before DialogHost, and
// SettingsFileName before SettingsNative.
TWindowShell::TWindowShell(QMainWindow* window, TDialogHost* dialogs, const QString& settingsFileName)
    : SettingsFileName(settingsFileName.isEmpty()
                           ? QDir(QCoreApplication::applicationDirPath()).filePath("OrvekResEdit.ini")
                           : settingsFileName),
      MainWindow(window),
      OwnDialogHost(dialogs == nullptr ? std::make_unique<TQtDialogHost>(window) : nullptr),
      DialogHost(dialogs == nullptr ? OwnDialogHost.get() : dialogs),
      SettingsNative(NativeFileName(SettingsFileName))
{
}

// Defined here because the header only declares TDialogHost, and deleting the owned host needs the
// complete type.
TWindowShell::~TWindowShell() = default;

static_assert(statuspanel::Count == TStatusBar::PanelCount, "every panel has its place in the status bar");

void TWindowShell::AttachStatusBar(TStatusBar* bar, QLabel* measure)
{
    StatusBar = bar;
    Measure = measure;
    StatusBar->SetOrder(std::vector<int>(std::begin(statuspanel::Order), std::end(statuspanel::Order)));
}

void TWindowShell::SetCommandRule(std::function<TViewState()> view, std::function<void(const TCommandState&)> apply)
{
    // Until both are set, Offered and UpdateActions would call an empty std::function, which
    // throws.
    ViewState = std::move(view);
    Apply = std::move(apply);
}

QWidget* TWindowShell::Window()
{
    return MainWindow;
}

void TWindowShell::RepaintNow()
{
    MainWindow->repaint();
}

void TWindowShell::ShowError(const QString& message, const QString& reason)
{
    try {
        HideProgressWindow();
        DialogHost->ErrorBox(ErrorBoxText(message), reason);
    } catch (...) {
        // Nothing is left to tell the user with.
    }
}

void TWindowShell::Guarded(const std::function<void()>& f) noexcept
{
    try {
        f();
    } catch (const std::exception& e) {
        ShowError(StoreText(e.what()), ErrorReason(e));
    } catch (...) {
        // A thrown value that is no std::exception carries no text to show.
        ShowError("Unexpected error");
    }
}

TfrmProgress* TWindowShell::ProgressWindow()
{
    if (frmProgress == nullptr)
        frmProgress = new TfrmProgress(MainWindow);
    return frmProgress;
}

void TWindowShell::ShowProgress(int32_t position, int32_t maximum)
{
    ProgressWindow()->SetProgress(position, maximum);
}

void TWindowShell::ShowProgressWindow()
{
    ProgressWindow()->ShowCentred();
}

void TWindowShell::HideProgressWindow()
{
    // Every error comes through here, so the window is not made merely to be hidden.
    if (frmProgress != nullptr)
        frmProgress->hide();
}

void TWindowShell::SetStatusPanel(int index, const QString& text)
{
    if (text.isEmpty()) {
        StatusBar->SetPanel(index, QString(), 0);
        return;
    }
    const QString shown = " " + text;
    Measure->setText(shown);
    Measure->adjustSize();
    // Measured with the label's font, leading space included: an advance of 60 pixels gives a
    // panel of 70.
    const int width = Measure->fontMetrics().horizontalAdvance(shown);
    StatusBar->SetPanel(index, shown, width + 10);
}

bool TWindowShell::Offered(bool TCommandState::*command) const
{
    // The member pointer picks one flag out of a temporary state; what Commands() returns stays as
    // it was.
    return ComputeCommandState(ViewState()).*command;
}

void TWindowShell::UpdateActions()
{
    // Stored before it is applied, so code that runs while the menus change already reads the new
    // state.
    CommandState = ComputeCommandState(ViewState());
    Apply(CommandState);
}
