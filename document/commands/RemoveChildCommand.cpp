/*
 * Takes a child out on redo and reports the list, not the child, as touched.
 */
#include "document/commands/RemoveChildCommand.h"

TRemoveChildCommand::TRemoveChildCommand(TDocument& document, const QString& text, TListResource* list, uint32_t index)
    : TChildListCommand(document, text, list, index, nullptr)
{
}

void TRemoveChildCommand::Touched(std::vector<TResource*>& out) const
{
    out.push_back(List);
}
