#pragma once
// What the main window's parts ask of the window around them: the dialogs,
// the error box, the progress window, the status bar, the options and the
// settings file, and the enabled commands. The window implements it; the
// parts know this interface, never the window's class.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "document/CommandState.h"
#include "platform/Settings.h"

class QWidget;
class TDialogHost;

class TShell {
public:
    virtual ~TShell() = default;

    // Where modal dialogs and message boxes go.
    virtual TDialogHost& Dialogs() = 0;
    // Hides the progress window, then shows the error box; reason: the
    // system's, shown below the message.
    virtual void ShowError(const QString& message, const QString& reason = QString()) = 0;
    // Runs f; an error it raises stops it and is shown in the error box.
    virtual void Guarded(const std::function<void()>& f) noexcept = 0;

    // The progress window of the long commands: shown centred and painted at
    // once; hidden again by the command however it ends.
    virtual void ShowProgress(int32_t position, int32_t maximum) = 0;
    virtual void ShowProgressWindow() = 0;
    virtual void HideProgressWindow() = 0;
    // Paints the window now, before a long command holds the thread.
    virtual void RepaintNow() = 0;

    // A panel of the status bar, sized to its text (empty: hidden).
    virtual void SetStatusPanel(int index, const QString& text) = 0;

    // The options of section "General", and the settings file's name as the
    // file layer takes it.
    virtual const TOptions& Preferences() const = 0;
    virtual const std::string& SettingsPath() const = 0;

    // The commands offered now, as last applied to the menus and buttons.
    virtual const TCommandState& Commands() const = 0;
    // Whether the command is offered in the present state, worked out afresh:
    // a handler may run before the view's change has reached the menus.
    virtual bool Offered(bool TCommandState::*command) const = 0;
    // Applies the present state to every command.
    virtual void UpdateActions() = 0;

    // The window, as the parent of the small windows.
    virtual QWidget* Window() = 0;
};
