#pragma once
// What the main window offers its parts (TShell), kept apart from the window
// class: the dialogs, the error box, the progress window, the status bar's
// panels, the options and the settings file, and the enabled commands,
// computed from the parts' state and applied to the menus in one place.
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "editor/Shell.h"

class QLabel;
class QMainWindow;
class TDialogHost;
class TfrmProgress;
class TStatusBar;
struct TViewState;

class TWindowShell : public TShell {
public:
    // dialogs: nullptr for the real ones. settingsFileName: empty for
    // OrvekResEdit.ini beside the executable.
    TWindowShell(QMainWindow* window, TDialogHost* dialogs, const QString& settingsFileName);
    ~TWindowShell() override;

    // Where the panels go, and the hidden label that measures their texts.
    void AttachStatusBar(TStatusBar* bar, QLabel* measure);
    // What the enabled commands are computed from, and what shows them.
    void SetCommandRule(std::function<TViewState()> view, std::function<void(const TCommandState&)> apply);
    // The progress window, made on first use (or given at start-up).
    TfrmProgress* ProgressWindow();

    // The settings file as the user names it; the options read from it.
    QString SettingsFileName;
    TOptions Prefs;

    TDialogHost& Dialogs() override { return *DialogHost; }
    void ShowError(const QString& message, const QString& reason = QString()) override;
    void Guarded(const std::function<void()>& f) noexcept override;
    void ShowProgress(int32_t position, int32_t maximum) override;
    void ShowProgressWindow() override;
    void HideProgressWindow() override;
    void RepaintNow() override;
    void SetStatusPanel(int index, const QString& text) override;
    const TOptions& Preferences() const override { return Prefs; }
    const std::string& SettingsPath() const override { return SettingsNative; }
    const TCommandState& Commands() const override { return CommandState; }
    bool Offered(bool TCommandState::*command) const override;
    void UpdateActions() override;
    QWidget* Window() override;

private:
    QMainWindow* MainWindow;
    std::unique_ptr<TDialogHost> OwnDialogHost;
    TDialogHost* DialogHost;
    std::string SettingsNative;
    TCommandState CommandState;
    std::function<TViewState()> ViewState;
    std::function<void(const TCommandState&)> Apply;
    TStatusBar* StatusBar = nullptr;
    QLabel* Measure = nullptr;
    TfrmProgress* frmProgress = nullptr;
};
