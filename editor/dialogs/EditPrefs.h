#pragma once
// The Options dialog of Tools > Options: four check boxes and two colour
// panels for six of the options of section "General". The dialog changes no
// option by itself; EditOptions takes its values over only after "Save".
#include <QDialog>
#include <QLabel>
#include <cstdint>
#include <string>

#include "platform/Settings.h"

class QCheckBox;
class QPushButton;
class TDialogHost;

// A panel with a sunken bevel, filled with a colour and showing a caption;
// a click on it is reported by Click.
class TColourPanel : public QLabel {
    Q_OBJECT
public:
    explicit TColourPanel(const QString& caption, QWidget* parent = nullptr);
    // 0x00BBGGRR, red in the low byte.
    void SetColour(uint32_t colour);
    uint32_t Colour() const { return Value; }

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    uint32_t Value = 0;
};

class TfrmEditPrefs : public QDialog {
    Q_OBJECT
public:
    // The colour dialog is shown through host.
    explicit TfrmEditPrefs(TDialogHost& host, QWidget* parent = nullptr);

    // Presets the controls: the four boxes in order, then the two panels.
    void LoadFrom(const TOptions& options);
    // Writes the four box states and the two colours into options; Special
    // and Fonts are not the dialog's and stay as they are.
    void StoreInto(TOptions& options) const;

    // Use-names is ticked while either box is, and usable only while display
    // names are not ticked: displayed names always name the bitmap files too.
    void ckDisplayNamesClick();
    void pnlColorBGClick();
    void pnlColorFClick();

    QCheckBox* ckKeepSize;
    QCheckBox* ckUseNames;
    QCheckBox* ckDisplayNames;
    QCheckBox* ckGrid;
    QLabel* Label1;
    TColourPanel* pnlColorBG;
    TColourPanel* pnlColorF;
    QPushButton* btSave;
    QPushButton* btCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ChooseColourFor(TColourPanel* panel);

    TDialogHost& Host;
};

// Tools > Options without its window work: presets the dialog from options,
// shows it, and after "Save" takes the values into options and writes the six
// keys to the settings file. True when saved (the caller rebuilds the list);
// false when the dialog closed otherwise, with nothing changed. A failed write
// raises the settings writer's error; the new options are in effect already.
bool EditOptions(TDialogHost& host, TfrmEditPrefs& dialog, TOptions& options,
                 const std::string& settingsFile);
