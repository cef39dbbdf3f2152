/*
 * Searches the document for what the user asks and shows the resource that matches. Find stores
 * the answer and FindNext reuses it; both end in FindAfterSelection, which starts from the current
 * resource, so repeated calls move on only if showing a match also selects it.
 */
#include "editor/commands/FindCommands.h"

#include "codepage/Cp1252.h"
#include "document/Document.h"
#include "document/Find.h"
#include "editor/Shell.h"
#include "editor/dialogs/FindText.h"
#include "widgets/DialogHost.h"

TFindCommands::TFindCommands(TShell& shell, TDocument& document, std::function<void(TResource*)> showResource)
    : Shell(shell),
      Document(document),
      ShowFound(std::move(showResource))
{
}

void TFindCommands::Find()
{
    if (!Shell.Offered(&TCommandState::Find))
        return;
    // The dialog edits a copy, so a cancelled or blank answer leaves the last query in place for
    // FindNext.
    QString text = Asked;
    if (!AskFindText(Shell.Dialogs(), Shell.Window(), text) || text.trimmed().isEmpty())
        return;
    Asked = text.trimmed();
    FindAfterSelection();
}

void TFindCommands::FindNext()
{
    if (!Shell.Offered(&TCommandState::FindNext))
        return;
    if (Asked.isEmpty()) {
        Find();
        return;
    }
    FindAfterSelection();
}

void TFindCommands::FindAfterSelection()
{
    // A text as the text box shows it: through the code page the settings name.
    const auto decode = [this](const TTextResource& text) {
        // Cp1252 is the fallback when no code page is named.
        return Document.CodePageNamed() ? Document.CodePage().Decode(text.GetText()) : Cp1252ToQString(text.GetText());
    };
    TResource* found = FindResource(Document.File(), Document.CurrentResource(), Asked, decode);
    if (found == nullptr) {
        Shell.Dialogs().NoticeBox(QString("No text or bitmap name holds \"%1\"").arg(Asked));
        return;
    }
    ShowFound(found);
}
