#pragma once
// Resource > Remove: a child leaves the list, kept here for undo.
#include "document/commands/ChildListCommand.h"

class TRemoveChildCommand : public TChildListCommand {
public:
    TRemoveChildCommand(TDocument& document, const QString& text, TListResource* list, uint32_t index);
    void undo() override { PutIn(); }
    void redo() override { TakeOut(); }
    void Touched(std::vector<TResource*>& out) const override;
};
