/*
 * Builds a small box of fixed size with its children at fixed pixel positions, closes it on OK,
 * and centres it on the primary screen whenever it is shown.
 */
#include "editor/dialogs/About.h"
#include "widgets/WindowFont.h"
#include "version/Version.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

// CustomizeWindowHint drops the default title bar buttons and WindowTitleHint brings back the
// title alone.
TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setFont(WindowFont());
    setObjectName("frmAbout");
    setWindowTitle("About...");
    setFixedSize(291, 116);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(QPixmap(":/editor/images/about.png"));
    Image1->setGeometry(12, 12, 64, 64);

    // Starts from the dialog's font set above, so the title keeps its family and differs only in
    // weight and size.
    QFont big = font();
    big.setBold(true);
    big.setPixelSize(15);
    labTitle = new QLabel("Orvek Resource Editor", this);
    labTitle->setObjectName("labTitle");
    labTitle->setFont(big);
    labTitle->setGeometry(92, 14, 190, 20);

    labVersion = new QLabel(QStringLiteral("Version ") + QLatin1String(ProgramVersion), this);
    labVersion->setObjectName("labVersion");
    labVersion->setGeometry(92, 38, 190, 16);

    labNote = new QLabel("Bitmaps, fonts and texts of the player's resource file", this);
    labNote->setObjectName("labNote");
    labNote->setWordWrap(true);
    labNote->setGeometry(92, 56, 190, 30);

    mcOK = new QPushButton("OK", this);
    mcOK->setObjectName("mcOK");
    mcOK->setGeometry(108, 86, 75, 25);
    mcOK->setDefault(true);
    connect(mcOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmAbout::showEvent(QShowEvent* event)
{
    // Half of 291 x 116 is 145 and 58, taken off the centre of the area that taskbars leave free.
    // Without a screen the box stays where it is.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(event);
}
