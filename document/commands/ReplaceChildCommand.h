#pragma once
// Resource > Clear and Resource > Import: another object at a child's place.
#include <cstdint>
#include <memory>

#include "document/commands/DocumentCommand.h"
#include "store/ListResource.h"

class TReplaceChildCommand : public TDocumentCommand {
public:
    TReplaceChildCommand(TDocument& document, const QString& text, TListResource* list, uint32_t index,
                         std::unique_ptr<TResource> replacement);
    void undo() override;
    void redo() override;
    void Touched(std::vector<TResource*>& out) const override;

private:
    void SwapChild();
    TListResource* List;
    uint32_t Index;
    std::unique_ptr<TResource> Held;  // the object not in the tree now
    TResource* Old;
    TResource* New;
};
