/*
 * Asks for the text to search for in a small modal dialog. AskFindText builds the dialog for one
 * question, runs it through the host and copies the box back only when it was accepted.
 */
#include "editor/dialogs/FindText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/DialogHost.h"
#include "widgets/WindowFont.h"

// The window hints ask for a title bar without the usual buttons, so the question is answered with
// Find or Cancel.
TfrmFind::TfrmFind(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      edFind(new QLineEdit(this))
{
    setFont(WindowFont());
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("Find"));
    edFind->setObjectName(QStringLiteral("edFind"));
    edFind->setMinimumWidth(260);

    auto* label = new QLabel(QStringLiteral("&Find:"), this);
    label->setBuddy(edFind);
    auto* note = new QLabel(QStringLiteral("the words of a text, or the display name of a bitmap"), this);
    note->setEnabled(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Find"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edFind);
    layout->addWidget(note);
    layout->addSpacing(4);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// On Cancel the caller's text stays as it was. On Find it is replaced by what the box holds, which
// may be empty: no check is made here.
bool AskFindText(TDialogHost& host, QWidget* owner, QString& text)
{
    TfrmFind dialog(owner);
    dialog.edFind->setText(text);
    dialog.edFind->selectAll();
    if (host.ExecDialog(dialog) != QDialog::Accepted)
        return false;
    text = dialog.edFind->text();
    return true;
}
