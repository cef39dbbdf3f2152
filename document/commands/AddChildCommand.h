#pragma once
// Resource > Add: a new child at the end of the list.
#include "document/commands/ChildListCommand.h"

class TAddChildCommand : public TChildListCommand {
public:
    TAddChildCommand(TDocument& document, const QString& text, TListResource* list, std::unique_ptr<TResource> child);
    void undo() override { TakeOut(); }
    void redo() override { PutIn(); }
    void Touched(std::vector<TResource*>& out) const override;
};
