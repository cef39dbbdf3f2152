#include "document/commands/SwapTreeCommand.h"

#include "document/Document.h"

TSwapTreeCommand::TSwapTreeCommand(TDocument& document, const QString& text, std::unique_ptr<TFirmware> other,
                                   std::vector<TResource*> changed)
    : TDocumentCommand(document, text),
      Held(std::move(other)),
      Changed(std::move(changed))
{
}

void TSwapTreeCommand::SwapTrees()
{
    // The root object stays the document's; its children, trailer and form
    // change places with the held ones. Nothing of the tree that leaves is
    // shown any more: the views go back to the root.
    Document.File().Swap(*Held);
    Document.SetFocus({nullptr, &Document.File(), -1});
}

void TSwapTreeCommand::undo()
{
    SwapTrees();
}

void TSwapTreeCommand::redo()
{
    SwapTrees();
}

void TSwapTreeCommand::Touched(std::vector<TResource*>& out) const
{
    out.insert(out.end(), Changed.begin(), Changed.end());
    // The root too: the two trees differ even when no resource of the other
    // carries a mark (a copy that lost them), and the state must not look saved.
    out.push_back(&Document.File());
}
