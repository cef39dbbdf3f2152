/*
 * Acts on the child at the selected line of the document's current list: Clear, Remove, Add and
 * Import each push one command on the history, while Export writes a file and pushes nothing. All
 * but Add get the child's index from Position, which also checks that the command is offered; Add
 * needs only the list.
 */
#include "editor/commands/ResourceCommands.h"

#include "document/Document.h"
#include "document/ViewModel.h"
#include "document/commands/AddChildCommand.h"
#include "document/commands/RemoveChildCommand.h"
#include "document/commands/ReplaceChildCommand.h"
#include "editor/Shell.h"
#include "editor/dialogs/BitmapDialogs.h"
#include "platform/FileNames.h"
#include "store/ListResource.h"

TResourceCommands::TResourceCommands(TShell& shell, TDocument& document, const TViewModel& model)
    : Shell(shell),
      Document(document),
      Model(model)
{
}

int TResourceCommands::Position(bool TCommandState::*command) const
{
    if (!Shell.Offered(&TCommandState::ResourceMenu) || !Shell.Offered(command) || Document.CurrentList() == nullptr)
        return -1;
    // A negative selection passes through as it is, so callers test for p < 0 and not for -1
    // alone.
    return Model.Selected();
}

void TResourceCommands::Clear()
{
    const int p = Position(&TCommandState::Clear);
    if (p < 0)
        return;
    TListResource* list = Document.CurrentList();
    // The empty resource takes over the id of the one it replaces, so the place keeps its number.
    const uint32_t id = list->GetChild(uint32_t(p))->Id;
    Document.Push(new TReplaceChildCommand(Document, "Clear", list, uint32_t(p),
                                           CreateResourceForType(id, TYPE_EMPTY)));
}

void TResourceCommands::Remove()
{
    const int p = Position(&TCommandState::Remove);
    if (p < 0)
        return;
    Document.Push(new TRemoveChildCommand(Document, "Remove", Document.CurrentList(), uint32_t(p)));
}

void TResourceCommands::Add()
{
    TListResource* list = Document.CurrentList();
    if (!Shell.Offered(&TCommandState::ResourceMenu) || !Shell.Offered(&TCommandState::Add) || list == nullptr)
        return;
    // The id comes from the count: a list of 7 children gives the new one id 8, an empty list
    // gives it 1.
    const uint32_t id = list->ChildCount() + 1;
    Document.Push(new TAddChildCommand(Document, "Add", list, CreateResourceForType(id, TYPE_EMPTY)));
}

void TResourceCommands::Export()
{
    const int p = Position(&TCommandState::ExportResource);
    // Position comes first, so no folder is asked for when there is nothing to export.
    if (p < 0 || !ChooseFolder(Shell.Dialogs(), ExportResourceFolderTitle))
        return;
    TListResource* list = Document.CurrentList();
    {
        // Writing a list clears the flags inside it; an export changes
        // nothing of the tree, so its marks stay.
        TKeptFlags kept(*list);
        list->ExportChild(uint32_t(p));
    }
    Shell.Dialogs().NoticeBox(ResourceExportedNotice);
}

void TResourceCommands::Import()
{
    QString fileName;
    if (Position(&TCommandState::ImportResource) < 0 || !Shell.Dialogs().OpenFile(ExchangeFileDialogSpec(), fileName))
        return;
    // Asked again once the dialog has closed, so that the index used is the one that holds now and
    // not the one from before it.
    const int p = Position(&TCommandState::ImportResource);
    if (p < 0)
        return;
    TListResource* list = Document.CurrentList();
    // The file is read first; only a resource read whole takes the place.
    std::unique_ptr<TResource> fresh =
        TListResource::ReadExchangeFile(NativeFileName(fileName), list->GetChild(uint32_t(p))->Id);
    Document.Push(new TReplaceChildCommand(Document, "Import", list, uint32_t(p), std::move(fresh)));
}
