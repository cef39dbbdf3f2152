/*
 * Holds the options in widgets while the user edits them and hands them back after Save.
 * EditOptions drives the whole path: it presets the controls with LoadFrom and LoadCodePage, runs
 * the dialog through the host, then reads the widgets back with StoreInto and ChosenCodePage and
 * writes the settings. Between these calls the state lives in the controls alone, so both presets
 * must run before a dialog object is shown again, or the values of a cancelled run would reappear.
 * The colour panels keep plain numbers and turn them into a QColor just for painting.
 */
#include "editor/dialogs/EditPrefs.h"
#include "widgets/WindowFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include "codepage/CodePage.h"
#include "codepage/VersionCodePage.h"
#include "widgets/DialogHost.h"

namespace {

// Red sits in the low byte, so the bytes are taken from the bottom up: 0x800000 gives red 0, green
// 0, blue 128, a dark blue. Passing the number to QColor as it is would swap red and blue.
QColor ToQColor(uint32_t colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace

TColourPanel::TColourPanel(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAlignment(Qt::AlignCenter);
    // A label does not paint its background by itself; without this the Window colour that
    // SetColour puts into the palette would not show.
    setAutoFillBackground(true);
    SetColour(0);
}

void TColourPanel::SetColour(uint32_t colour)
{
    // The top byte is dropped, so Colour() returns at most 0xFFFFFF and StoreInto writes no stray
    // bits into the options.
    Value = colour & 0xFFFFFF;
    const QColor fill = ToQColor(Value);
    QPalette p = palette();
    p.setColor(QPalette::Window, fill);
    // The caption stays readable on dark and light colours alike.
    p.setColor(QPalette::WindowText, fill.lightness() < 128 ? Qt::white : Qt::black);
    setPalette(p);
}

// A click counts on release, and just when the left button comes up inside the panel, so the user
// can still back out by dragging off it, as with a push button.
void TColourPanel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

TfrmEditPrefs::TfrmEditPrefs(TDialogHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ckKeepSize(new QCheckBox(QStringLiteral("Import keeps original size"), this)),
      ckUseNames(new QCheckBox(QStringLiteral("Import/Export uses filter's name"), this)),
      ckDisplayNames(new QCheckBox(QStringLiteral("Display resources using filter's name"), this)),
      ckGrid(new QCheckBox(QStringLiteral("Display grid"), this)),
      Label1(new QLabel(QStringLiteral("Colors"), this)),
      pnlColorBG(new TColourPanel(QStringLiteral("Background"), this)),
      pnlColorF(new TColourPanel(QStringLiteral("Pixels"), this)),
      labCodePage(new QLabel(QStringLiteral("Code page:"), this)),
      cbCodePage(new QComboBox(this)),
      btSave(new QPushButton(QStringLiteral("Save"), this)),
      btCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      Host(host)
{
    setFont(WindowFont());
    setObjectName(QStringLiteral("frmEditPrefs"));
    setWindowTitle(QStringLiteral("Options"));
    // The designed 291 x 92, and under it the row of the code page.
    setFixedSize(291, 92 + CodePageRowHeight);

    ckKeepSize->setObjectName(QStringLiteral("ckKeepSize"));
    ckUseNames->setObjectName(QStringLiteral("ckUseNames"));
    ckDisplayNames->setObjectName(QStringLiteral("ckDisplayNames"));
    ckGrid->setObjectName(QStringLiteral("ckGrid"));
    Label1->setObjectName(QStringLiteral("Label1"));
    pnlColorBG->setObjectName(QStringLiteral("pnlColorBG"));
    pnlColorF->setObjectName(QStringLiteral("pnlColorF"));
    btSave->setObjectName(QStringLiteral("btSave"));
    btCancel->setObjectName(QStringLiteral("btCancel"));
    labCodePage->setObjectName(QStringLiteral("labCodePage"));
    cbCodePage->setObjectName(QStringLiteral("cbCodePage"));

    ckKeepSize->setGeometry(4, 4, 189, 17);
    ckUseNames->setGeometry(4, 20, 193, 17);
    // Wider than its neighbours: its caption is the longest (up to the buttons).
    ckDisplayNames->setGeometry(4, 36, 215, 17);
    ckGrid->setGeometry(4, 52, 193, 17);
    Label1->move(4, 73);
    Label1->adjustSize();
    pnlColorBG->setGeometry(40, 71, 75, 18);
    pnlColorF->setGeometry(124, 71, 75, 18);
    btSave->setGeometry(224, 7, 63, 21);
    btCancel->setGeometry(224, 31, 63, 21);
    // Below the designed controls, which keep their places.
    labCodePage->move(4, 99);
    labCodePage->adjustSize();
    // The drop-down ends at 95 + 21 = 116, inside the dialog's height of 92 + 26 = 118. A taller
    // row needs a larger CodePageRowHeight, since the size is fixed.
    cbCodePage->setGeometry(70, 95, 149, 21);
    labCodePage->setBuddy(cbCodePage);
    for (QWidget* w : std::initializer_list<QWidget*>{labCodePage, cbCodePage})
        w->setToolTip(QStringLiteral("The code page of the texts and font slots of the open file's version "
                                     "(key CodePage of its section)"));

    // Neither button answers Enter; Esc cancels (QDialog rejects on Esc).
    btSave->setAutoDefault(false);
    btCancel->setAutoDefault(false);
    connect(btSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // toggled fires on every change of state, by the user or by LoadFrom.
    connect(ckDisplayNames, &QCheckBox::toggled, this, [this] { ckDisplayNamesClick(); });
    connect(pnlColorBG, &TColourPanel::Click, this, [this] { pnlColorBGClick(); });
    connect(pnlColorF, &TColourPanel::Click, this, [this] { pnlColorFClick(); });

    // Gives the controls a defined state before the first EditOptions. It comes after the
    // connections and after all controls exist, because ticking a box can run ckDisplayNamesClick
    // at once.
    LoadFrom(TOptions());
    LoadCodePage(std::string(), std::string());
}

void TfrmEditPrefs::LoadFrom(const TOptions& options)
{
    ckKeepSize->setChecked(options.KeepSize);
    ckUseNames->setChecked(options.UseNames);
    ckDisplayNames->setChecked(options.DisplayNames);
    // The rule runs on a change of state above; run it in any case, so that a
    // box left ticked by an earlier, cancelled run cannot leave use-names
    // unticked and greyed out.
    ckDisplayNamesClick();
    ckGrid->setChecked(options.Grid);
    pnlColorBG->SetColour(options.ColorPOff);
    pnlColorF->SetColour(options.ColorPOn);
}

// UseNames can come back changed without a click on its box: options with DisplayNames true and
// UseNames false leave LoadFrom with both boxes ticked, and both are stored as true. A greyed-out
// box still reports its tick.
void TfrmEditPrefs::StoreInto(TOptions& options) const
{
    options.KeepSize = ckKeepSize->isChecked();
    options.UseNames = ckUseNames->isChecked();
    options.DisplayNames = ckDisplayNames->isChecked();
    options.Grid = ckGrid->isChecked();
    options.ColorPOff = pnlColorBG->Colour();
    options.ColorPOn = pnlColorF->Colour();
}

void TfrmEditPrefs::LoadCodePage(const std::string& version, const std::string& named)
{
    // The dialog may be shown for another version later, so the list is rebuilt from nothing;
    // otherwise its entries would double with each call.
    cbCodePage->clear();
    if (version.empty()) {
        cbCodePage->setPlaceholderText(QStringLiteral("No file open"));
        cbCodePage->setEnabled(false);
        return;
    }
    // The display name is what the user reads, the key is kept as the item's data. Both findData
    // below and ChosenCodePage work on the key, so the names may change freely.
    for (const std::string& key : TCodePage::Available())
        cbCodePage->addItem(QString::fromStdString(TCodePage::Named(key).Name()), QString::fromStdString(key));
    // While the settings name none, the texts are those of 1252.
    cbCodePage->setPlaceholderText(QStringLiteral("windows-1252 (not set)"));
    // The index is set even when no code page is named, because a combo box can select its first
    // item by itself while being filled. A key missing from the list makes findData return -1,
    // which also leaves nothing chosen.
    cbCodePage->setCurrentIndex(named.empty() ? -1 : cbCodePage->findData(QString::fromStdString(named)));
    cbCodePage->setEnabled(true);
}

std::string TfrmEditPrefs::ChosenCodePage() const
{
    return cbCodePage->currentIndex() < 0 ? std::string() : cbCodePage->currentData().toString().toStdString();
}

// Ticking display names forces use-names on and locks it. Unticking unlocks it but leaves it
// ticked, since the earlier state is not remembered; the user can then clear it by hand.
void TfrmEditPrefs::ckDisplayNamesClick()
{
    const bool display = ckDisplayNames->isChecked();
    ckUseNames->setChecked(ckUseNames->isChecked() || display);
    ckUseNames->setEnabled(!display);
}

void TfrmEditPrefs::pnlColorBGClick()
{
    ChooseColourFor(pnlColorBG);
}

void TfrmEditPrefs::pnlColorFClick()
{
    ChooseColourFor(pnlColorF);
}

// Works on a local copy that the host's colour dialog may change; the panel takes it over just
// when the call returns true.
void TfrmEditPrefs::ChooseColourFor(TColourPanel* panel)
{
    uint32_t colour = panel->Colour();
    if (Host.ChooseColour(colour))
        panel->SetColour(colour);
}

// Centres the dialog anew at each showing, wherever it was moved before. The available geometry
// leaves out task bars, and its centre is in screen coordinates while rect() starts at 0,0, so the
// difference is the top left corner to move to.
void TfrmEditPrefs::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool EditOptions(TDialogHost& host, TfrmEditPrefs& dialog, TOptions& options, const std::string& settingsFile,
                 const TVersionCodePage& codePage)
{
    dialog.LoadFrom(options);
    dialog.LoadCodePage(codePage.Version, codePage.Named);
    if (host.ExecDialog(dialog) != QDialog::Accepted)
        return false;
    dialog.StoreInto(options);
    // The options are written before the code page, so if this write throws, the code page key is
    // left untouched.
    SaveOptions(settingsFile, options);
    const std::string chosen = dialog.ChosenCodePage();
    // Writes the key just for a real change: with "1251" named and "1251" chosen nothing is
    // written, with none named and "1251" chosen it is. Without an open file there is no section
    // to write to.
    if (!codePage.Version.empty() && !chosen.empty() && chosen != codePage.Named)
        SaveCodePage(settingsFile, codePage.Version, TCodePage::Named(chosen));
    return true;
}
