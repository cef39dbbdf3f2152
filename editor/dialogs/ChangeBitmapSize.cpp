/*
 * Lets the user pick a width and a height and resizes a bitmap to them. The two up-down controls
 * hold the chosen size; the labels only mirror it, so UpdateLabels has to follow each change of a
 * position. Clicks and typed digits reach it through udWidthClick, while SetBitmapSize calls it
 * directly. ChangeBitmapSize ties the steps together: preset, show, and resize on OK.
 */
#include "editor/dialogs/ChangeBitmapSize.h"
#include "widgets/WindowFont.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "widgets/DialogHost.h"
#include "store/Resource.h"

namespace {

// Caps the value before the cast, since one above the range of int could turn negative and end at
// the low limit. 3000000000 becomes 1073741824, which the width's range then brings down to 128.
int ToRange(uint32_t value)
{
    // Stored sizes reach 2^24 - 1; anything that large is out of range anyway.
    return static_cast<int>(std::min<uint32_t>(value, 1u << 30));
}

}  // namespace

// Members are initialised in the order the class declares them, whatever the order of this list,
// so moving the declarations would change the tab order.
TfrmChangeBitmapSize::TfrmChangeBitmapSize(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      mcWidth(new QLabel(this)),
      udWidth(new TUpDown(this)),
      mcHeight(new QLabel(this)),
      udHeight(new TUpDown(this)),
      mcOK(new QPushButton(QStringLiteral("OK"), this)),
      mcCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setFont(WindowFont());
    setObjectName(QStringLiteral("frmChangeBitmapSize"));
    setWindowTitle(QStringLiteral("Change bitmap size"));
    setFixedSize(155, 71);

    mcWidth->setObjectName(QStringLiteral("mcWidth"));
    udWidth->setObjectName(QStringLiteral("udWidth"));
    mcHeight->setObjectName(QStringLiteral("mcHeight"));
    udHeight->setObjectName(QStringLiteral("udHeight"));
    mcOK->setObjectName(QStringLiteral("mcOK"));
    mcCancel->setObjectName(QStringLiteral("mcCancel"));

    mcWidth->setGeometry(8, 10, 64, 13);
    udWidth->setGeometry(72, 4, 17, 24);
    mcHeight->setGeometry(8, 42, 64, 13);
    udHeight->setGeometry(72, 36, 17, 24);
    mcOK->setGeometry(97, 6, 51, 25);
    mcCancel->setGeometry(97, 38, 51, 25);

    udWidth->SetRange(1, 128);
    udHeight->SetRange(1, 40);
    // Tab or a click on the arrows lets the keyboard set a size: the arrow
    // keys step it, digits type it, both within the ranges. The tab order is
    // the order made above: width, height, OK, Cancel.
    udWidth->SetKeyboardEntry(true);
    udHeight->SetKeyboardEntry(true);

    // OK answers Enter, Cancel answers Esc (QDialog rejects on Esc).
    mcOK->setDefault(true);
    // Push buttons in a dialog are auto-default, and one with the focus takes Enter for itself.
    // With that off, Enter goes to OK even while Cancel has the focus.
    mcCancel->setAutoDefault(false);
    connect(mcOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(mcCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(udWidth, &TUpDown::Clicked, this, &TfrmChangeBitmapSize::udWidthClick);
    connect(udHeight, &TUpDown::Clicked, this, &TfrmChangeBitmapSize::udWidthClick);
    connect(udWidth, &TUpDown::Typed, this, &TfrmChangeBitmapSize::udWidthClick);
    connect(udHeight, &TUpDown::Typed, this, &TfrmChangeBitmapSize::udWidthClick);
    UpdateLabels();
}

void TfrmChangeBitmapSize::SetBitmapSize(uint32_t width, uint32_t height)
{
    udWidth->SetPosition(ToRange(width));
    udHeight->SetPosition(ToRange(height));
    UpdateLabels();
}

uint32_t TfrmChangeBitmapSize::ChosenWidth() const
{
    return static_cast<uint32_t>(udWidth->Position());
}

uint32_t TfrmChangeBitmapSize::ChosenHeight() const
{
    return static_cast<uint32_t>(udHeight->Position());
}

void TfrmChangeBitmapSize::UpdateLabels()
{
    mcWidth->setText(QStringLiteral("Width: ") + QString::number(udWidth->Position()));
    mcHeight->setText(QStringLiteral("Height: ") + QString::number(udHeight->Position()));
}

void TfrmChangeBitmapSize::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // For 155 x 71 pixels rect().center() is (77, 35), so the middle of the dialog lands on the
    // middle of the free screen area.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    UpdateLabels();
    // The same dialog can be shown again, so the focus is put back on OK each time instead of
    // staying where it was left.
    mcOK->setFocus();
}

void TfrmChangeBitmapSize::udWidthClick()
{
    UpdateLabels();
}

bool ChangeBitmapSize(TDialogHost& host, TfrmChangeBitmapSize& dialog, TGraphicResource* resource)
{
    if (resource == nullptr)
        return false;
    // The preset is already within the ranges: a bitmap of 200 x 60 shows as 128 x 40, and OK
    // applies the size shown.
    dialog.SetBitmapSize(resource->Width, resource->Height);
    if (host.ExecDialog(dialog) != QDialog::Accepted)
        return false;
    // Reached only after OK. The chosen size is not compared with the old one, so OK on an
    // unchanged size still calls Resize and answers true.
    resource->Resize(dialog.ChosenWidth(), dialog.ChosenHeight());
    return true;
}
