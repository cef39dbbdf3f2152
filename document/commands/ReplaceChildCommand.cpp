/*
 * Undo and redo are the same swap of the child at Index with the object in Held, which works
 * because QUndoStack alternates them.
 */
#include "document/commands/ReplaceChildCommand.h"

#include "document/Document.h"

TReplaceChildCommand::TReplaceChildCommand(TDocument& document, const QString& text, TListResource* list,
                                           uint32_t index, std::unique_ptr<TResource> replacement)
    : TDocumentCommand(document, text),
      List(list),
      Index(index),
      Held(std::move(replacement)),
      Old(list->GetChild(index)),
      New(Held.get())
{
}

void TReplaceChildCommand::SwapChild()
{
    // The displaced object comes back into Held, so Old and New both stay alive for Touched.
    Held = List->ReplaceChild(Index, std::move(Held));
    Document.SetFocus({List->GetChild(Index), List, int(Index)});
}

void TReplaceChildCommand::undo()
{
    SwapChild();
}

void TReplaceChildCommand::redo()
{
    SwapChild();
}

void TReplaceChildCommand::Touched(std::vector<TResource*>& out) const
{
    out.push_back(Old);
    out.push_back(New);
}
