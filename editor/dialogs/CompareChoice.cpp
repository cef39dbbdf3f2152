/*
 * Asks whether the resources of two files are to be matched by id path or by display name.
 * ChooseCompareMatch runs the whole question: it builds the dialog for one use, presets it from
 * match, shows it through the host and reads the answer back. match is both input and output, and
 * on Cancel it keeps the caller's value.
 */
#include "editor/dialogs/CompareChoice.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

#include "widgets/DialogHost.h"
#include "widgets/WindowFont.h"

TfrmCompareChoice::TfrmCompareChoice(const QString& otherName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      rbIdPath(new QRadioButton(QStringLiteral("by id path"), this)),
      rbDisplayName(new QRadioButton(QStringLiteral("by display name"), this))
{
    setFont(WindowFont());
    setObjectName(QStringLiteral("frmCompareChoice"));
    setWindowTitle(QStringLiteral("Compare with"));
    rbIdPath->setObjectName(QStringLiteral("rbIdPath"));
    rbDisplayName->setObjectName(QStringLiteral("rbDisplayName"));
    // Radio buttons with the same parent exclude each other, so with one checked from the start
    // exactly one stays checked. Chosen therefore needs to test only one button, and Choose only
    // has to check the wanted one.
    rbIdPath->setChecked(true);

    auto* label =
        new QLabel(QStringLiteral("Compare the resources of this file with those of %1").arg(otherName), this);
    label->setObjectName(QStringLiteral("labQuestion"));
    auto* pathNote = new QLabel(QStringLiteral("the same place in both files: two files of one version"), this);
    auto* nameNote =
        new QLabel(QStringLiteral("the bitmaps the filters name alike, wherever they are: another version"), this);
    for (QLabel* note : {pathNote, nameNote}) {
        // The indent sets each note in from the button above it, and disabling a label just draws
        // it greyed, as it takes no input.
        note->setIndent(20);
        note->setEnabled(false);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    // Each choice with the line that tells what it is for right under it.
    for (auto [choice, note] : {std::pair{rbIdPath, pathNote}, std::pair{rbDisplayName, nameNote}}) {
        // Made without a parent; addLayout below hands it to the outer layout. Zero spacing keeps
        // a note close to its own button, while the outer layout's spacing parts the two choices.
        auto* pair = new QVBoxLayout;
        pair->setSpacing(0);
        pair->addWidget(choice);
        pair->addWidget(note);
        layout->addLayout(pair);
    }
    layout->addSpacing(4);
    layout->addWidget(buttons);
    // Holds the dialog at the size its contents ask for: a long otherName makes it wider, and the
    // user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TCompareMatch TfrmCompareChoice::Chosen() const
{
    return rbDisplayName->isChecked() ? TCompareMatch::DisplayName : TCompareMatch::IdPath;
}

void TfrmCompareChoice::Choose(TCompareMatch match)
{
    (match == TCompareMatch::DisplayName ? rbDisplayName : rbIdPath)->setChecked(true);
}

bool ChooseCompareMatch(TDialogHost& host, QWidget* owner, const QString& otherName, TCompareMatch& match)
{
    TfrmCompareChoice dialog(otherName, owner);
    dialog.Choose(match);
    if (host.ExecDialog(dialog) != QDialog::Accepted)
        return false;
    match = dialog.Chosen();
    return true;
}
