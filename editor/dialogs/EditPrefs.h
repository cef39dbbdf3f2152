#pragma once
// The Options dialog of Tools > Options: four check boxes and two colour
// panels for six of the options of section "General", and under them the
// code page of the open file's version. The dialog changes no option by
// itself; EditOptions takes its values over only after "Save".
#include <QDialog>
#include <QLabel>
#include <cstdint>
#include <string>

#include "platform/Settings.h"

class QCheckBox;
class QComboBox;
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

    // The row of the code page under the designed controls.
    static constexpr int CodePageRowHeight = 26;

    // Presets the controls: the four boxes in order, then the two panels.
    void LoadFrom(const TOptions& options);
    // Writes the four box states and the two colours into options; Special
    // and Fonts are not the dialog's and stay as they are.
    void StoreInto(TOptions& options) const;
    // Presets the drop-down of code pages for the open file's version: every
    // code page this system converts, the one the settings name (its key,
    // "1251") chosen. While they name none, none is chosen, so that Save
    // writes no key the user did not pick. Without a file (version empty)
    // there is no version to name one for: the drop-down is disabled.
    void LoadCodePage(const std::string& version, const std::string& named);
    // The key of the code page chosen ("1251"); empty when none is.
    std::string ChosenCodePage() const;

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
    QLabel* labCodePage;
    QComboBox* cbCodePage;
    QPushButton* btSave;
    QPushButton* btCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ChooseColourFor(TColourPanel* panel);

    TDialogHost& Host;
};

// The code page of the open file's version, as the settings name it.
struct TVersionCodePage {
    std::string Version;  // the version's section; empty: no file is open
    std::string Named;    // the key of the code page the section names; empty: none
};

// Tools > Options without its window work: presets the dialog from options
// (and the code page of the file's version), shows it, and after "Save"
// takes the values into options and writes the six keys to the settings
// file, then key CodePage of the version's section when another code page
// was chosen. True when saved (the caller rebuilds the list); false when the
// dialog closed otherwise, with nothing changed. A failed write raises the
// settings writer's error; the new options are in effect already.
bool EditOptions(TDialogHost& host, TfrmEditPrefs& dialog, TOptions& options, const std::string& settingsFile,
                 const TVersionCodePage& codePage = TVersionCodePage());
