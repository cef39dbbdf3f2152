#include "editor/content/ContentPanels.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QUndoStack>
#include <algorithm>

#include "codepage/CodePage.h"
#include "codepage/Cp1252.h"
#include "document/Document.h"
#include "editor/Layout.h"
#include "editor/Shell.h"
#include "editor/StatusPanels.h"
#include "widgets/WindowFont.h"

namespace {

// A stored text longer than the box allows is still shown whole, up to a
// length no real text reaches: a damaged file may hold megabytes here, which
// the edit box would take seconds to lay out, and a change keeps only the
// first 31 characters anyway.
constexpr int MaxShownText = 4096;
constexpr int TextLimit = 31;
// Through a code page the box takes what is typed and the text's rule
// refuses what does not fit, saying why: the box itself cuts nothing.
constexpr int EntryLimit = 32767;

QWidget* ContentPanel(QWidget* parent, const char* name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setGeometry(layout::ContentPanel);
    panel->hide();
    return panel;
}

}  // namespace

TContentPanels::TContentPanels(TShell& shell, TDocument& document, QWidget* client) : Shell(shell), Document(document)
{
    mcPnlHex = ContentPanel(client, "mcPnlHex");
    mcDonnes = new QPlainTextEdit(mcPnlHex);
    mcDonnes->setObjectName("mcDonnes");
    mcDonnes->setGeometry(layout::ContentFill);
    mcDonnes->setReadOnly(true);
    mcDonnes->setFont(DumpFont());
    mcDonnes->setLineWrapMode(QPlainTextEdit::NoWrap);
    mcDonnes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    mcPnlText = ContentPanel(client, "mcPnlText");
    mcEdit = new QLineEdit(mcPnlText);
    mcEdit->setObjectName("mcEdit");
    mcEdit->setGeometry(layout::TextBox);
    mcEdit->setMaxLength(TextLimit);

    // The box's undo keys and menu go to the history.
    mcEdit->installEventFilter(this);

    // textEdited: changes by the user only; showing a text does not count.
    connect(mcEdit, &QLineEdit::textEdited, this, [this] { Shell.Guarded([this] { mcEditChange(); }); });
    connect(&Document, &TDocument::SelectionChanged, this, [this] { ShowSelection(); });
    connect(&Document, &TDocument::CodePageChanged, this, [this] { ShowSelection(); });
    connect(&Document, &TDocument::BodiesChanged, this, [this](const std::vector<TResource*>& resources) {
        TResource* current = Document.CurrentResource();
        if (current == nullptr || std::find(resources.begin(), resources.end(), current) == resources.end())
            return;
        // A command that changed the text shown (Import texts, undo) shows
        // it anew; a keystroke leaves the box as it is.
        if (current->GetKind() == KIND_TEXT &&
            mcEdit->text() != ShownText(static_cast<TTextResource*>(current)->GetText()))
            ShowSelection();
        else
            ShowResourceInfo();
    });
}

void TContentPanels::ShowSelection()
{
    TResource* resource = Document.CurrentResource();
    const uint8_t kind = resource != nullptr ? resource->GetKind() : uint8_t(KIND_LIST);
    // A separator or "Res. not found" line leaves both boxes their texts,
    // hidden; a resource, or no line at all, shows its own or none.
    if (resource != nullptr || !Document.LineSelected()) {
        if (resource != nullptr && kind == KIND_DATA) {
            QString dump = Cp1252ToQString(static_cast<TSingleResource*>(resource)->GetHexDump());
            dump.replace("\r\n", "\n");
            mcDonnes->setPlainText(dump);
        } else {
            mcDonnes->clear();
        }
        if (resource != nullptr && kind == KIND_TEXT) {
            const QString text = ShownText(static_cast<TTextResource*>(resource)->GetText());
            mcEdit->setMaxLength(Document.CodePageNamed() ? EntryLimit : std::max<int>(TextLimit, int(text.size())));
            // The text typed into shown anew (an undo, a redo from the box):
            // the cursor at its end, where the typing goes on.
            const bool typingOn = resource == TextShown && mcEdit->hasFocus();
            mcEdit->setText(text);
            mcEdit->setCursorPosition(typingOn ? int(text.size()) : 0);
        } else {
            mcEdit->setMaxLength(TextLimit);
            mcEdit->clear();  // no textEdited: not a change of the user's
        }
    }
    // A code page the settings name but this system lacks: what is typed
    // could not be stored as the player reads it.
    TextShown = resource != nullptr && kind == KIND_TEXT ? resource : nullptr;
    mcEdit->setReadOnly(!Document.CodePageProblem().empty());
    Shell.SetStatusPanel(statuspanel::TextEntry, QString());
    mcPnlHex->setVisible(resource != nullptr && kind == KIND_DATA);
    mcPnlText->setVisible(resource != nullptr && kind == KIND_TEXT);
    ShowResourceInfo();
}

QString TContentPanels::ShownText(const std::string& stored) const
{
    // Through the code page an undefined byte shows as U+FFFD, and comes back
    // as it was unless the user replaces it.
    return (Document.CodePageNamed() ? Document.CodePage().Decode(stored) : Cp1252ToQString(stored)).left(MaxShownText);
}

void TContentPanels::mcEditChange()
{
    TResource* resource = Document.CurrentResource();
    if (resource == nullptr || resource->GetKind() != KIND_TEXT)
        return;
    auto* text = static_cast<TTextResource*>(resource);
    if (Document.CodePageNamed()) {
        EntryTyped(text);
        return;
    }
    const TBodySnapshot before = TBodySnapshot::Of(text);
    {
        // A keystroke that leaves the stored bytes as they were (past the
        // 31 characters kept) changes nothing and marks nothing.
        TKeptFlags kept(Document.File());
        text->SetText(QStringToCp1252(mcEdit->text()));
        if (!TBodySnapshot::Of(text).SameBytes(before))
            kept.Forget();
    }
    // A longer text (shown whole until now) keeps its first 31 characters:
    // the box shows what is kept, not a tail that is no longer there.
    const std::string stored = text->GetText();
    if (QStringToCp1252(mcEdit->text()) != stored) {
        const int cursor = mcEdit->cursorPosition();
        mcEdit->setText(Cp1252ToQString(stored));
        mcEdit->setCursorPosition(std::min<int>(cursor, int(mcEdit->text().size())));
    }
    mcEdit->setMaxLength(std::max<int>(TextLimit, int(mcEdit->text().size())));
    Document.TextEdited(text, before);
    ShowResourceInfo();
}

void TContentPanels::EntryTyped(TTextResource* text)
{
    const std::string stored = text->GetText();
    const QString typed = mcEdit->text();
    TTextEntry entry = EncodeTextEntry(typed, stored, Document.CodePage());
    bool cut = false;
    if (!entry.Accepted && stored.size() > MaxTextBytes) {
        // A text longer than a text may be (a damaged file) is shown whole;
        // an edit that does not lengthen it keeps its first 31 bytes, as the
        // box has always kept them, so that it can be shortened at all.
        const TEncodedText encoded = Document.CodePage().Encode(typed, stored);
        if (encoded.Ok() && encoded.Bytes.size() <= stored.size()) {
            entry.Bytes = encoded.Bytes.substr(0, MaxTextBytes);
            entry.Accepted = true;
            cut = encoded.Bytes.size() > MaxTextBytes;
        }
    }
    if (!entry.Accepted) {
        // The keystroke is taken back: the box shows the text as stored, the
        // cursor where it stood before the keystroke.
        const QString shown = ShownText(stored);
        const int cursor = mcEdit->cursorPosition() - int(typed.size() - shown.size());
        mcEdit->setText(shown);
        mcEdit->setCursorPosition(std::clamp(cursor, 0, int(shown.size())));
        Shell.SetStatusPanel(statuspanel::TextEntry, entry.Refusal);
        return;
    }
    Shell.SetStatusPanel(statuspanel::TextEntry, QString());
    const TBodySnapshot before = TBodySnapshot::Of(text);
    {
        TKeptFlags kept(Document.File());
        text->SetText(entry.Bytes);
        if (!TBodySnapshot::Of(text).SameBytes(before))
            kept.Forget();
    }
    if (cut) {
        // The box shows what is kept, not a tail that is no longer there.
        const int cursor = mcEdit->cursorPosition();
        mcEdit->setText(ShownText(entry.Bytes));
        mcEdit->setCursorPosition(std::min<int>(cursor, int(mcEdit->text().size())));
    }
    Document.TextEdited(text, before);
    ShowResourceInfo();
}

void TContentPanels::ShowResourceInfo()
{
    const TResource* r = Document.CurrentResource();
    if (r == nullptr) {
        for (int panel : {statuspanel::Id, statuspanel::Type, statuspanel::Length, statuspanel::Bitmap})
            Shell.SetStatusPanel(panel, QString());
        return;
    }
    Shell.SetStatusPanel(statuspanel::Id, "ID: " + QString::fromStdString(r->GetIdPath()));
    Shell.SetStatusPanel(statuspanel::Type, "Type: " + QString::number(r->TypeCode));
    Shell.SetStatusPanel(statuspanel::Length,
                         "Length: " + QString("%1").arg(r->GetSize(), 6, 16, QChar('0')).toUpper());
    const TGraphicResource* g = Document.CurrentGraphic();
    Shell.SetStatusPanel(statuspanel::Bitmap,
                         g != nullptr ? QString("Bitmap: %1 x %2").arg(g->Width).arg(g->Height) : QString());
}

int TContentPanels::HistoryStep(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->matches(QKeySequence::Undo) || (key->key() == Qt::Key_Z && modifiers == Qt::ControlModifier))
        return -1;
    if (key->matches(QKeySequence::Redo) || (key->key() == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
        (key->key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)))
        return 1;
    return 0;
}

void TContentPanels::StepHistory(int step)
{
    // Edit > Undo and Redo themselves: the same step, the same marks.
    if (step < 0 && Shell.Offered(&TCommandState::Undo))
        Document.Undo();
    else if (step > 0 && Shell.Offered(&TCommandState::Redo))
        Document.Redo();
}

QMenu* TContentPanels::TextBoxMenu()
{
    QMenu* menu = mcEdit->createStandardContextMenu();
    // The box's own Undo and Redo, as it names them (with their keys after a
    // tab unless a shortcut of the window has them).
    const QString undoText = QCoreApplication::translate("QLineEdit", "&Undo");
    const QString redoText = QCoreApplication::translate("QLineEdit", "&Redo");
    const auto is = [](const QAction* action, const QString& text) {
        return action->text() == text || action->text().startsWith(text + '\t');
    };
    for (QAction* action : menu->actions()) {
        const int step = is(action, undoText) ? -1 : is(action, redoText) ? 1 : 0;
        if (step == 0)
            continue;
        action->setObjectName(step < 0 ? "edit-undo" : "edit-redo");
        // Not the box's own undo, which knows nothing of the history.
        disconnect(action, &QAction::triggered, mcEdit, nullptr);
        action->setEnabled(Shell.Offered(step < 0 ? &TCommandState::Undo : &TCommandState::Redo));
        connect(action, &QAction::triggered, this,
                [this, step] { Shell.Guarded([this, step] { StepHistory(step); }); });
    }
    return menu;
}

bool TContentPanels::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != mcEdit)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The box takes its undo keys itself, before the window's shortcuts,
        // and hands them to the history below.
        if (HistoryStep(static_cast<QKeyEvent*>(event)) != 0) {
            event->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress:
        if (const int step = HistoryStep(static_cast<QKeyEvent*>(event))) {
            Shell.Guarded([this, step] { StepHistory(step); });
            return true;
        }
        return false;
    case QEvent::ContextMenu: {
        QMenu* menu = TextBoxMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    default: return false;
    }
}

void TContentPanels::Grow(int dw, int dh)
{
    for (QWidget* panel : {mcPnlHex, mcPnlText})
        panel->setGeometry(layout::Grown(layout::ContentPanel, dw, dh));
    mcDonnes->setGeometry(layout::Grown(layout::ContentFill, dw, dh));
}
