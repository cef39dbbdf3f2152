/*
 * Appends a child: the index is the list's child count before the add, so undo takes out that same
 * place.
 */
#include "document/commands/AddChildCommand.h"

TAddChildCommand::TAddChildCommand(TDocument& document, const QString& text, TListResource* list,
                                   std::unique_ptr<TResource> child)
    : TChildListCommand(document, text, list, list->ChildCount(), std::move(child))
{
    Child->Parent = list;
}

void TAddChildCommand::Touched(std::vector<TResource*>& out) const
{
    out.push_back(Child);
}
