#pragma once
// What Resource > Add and Resource > Remove share: one child that is in the
// list at Index in one direction and held here, out of the tree, in the other.
#include <cstdint>
#include <memory>

#include "document/commands/DocumentCommand.h"
#include "store/ListResource.h"

class TChildListCommand : public TDocumentCommand {
protected:
    // held: the child when it starts out of the tree (Add), else nullptr and
    // the child is the one at index (Remove).
    TChildListCommand(TDocument& document, const QString& text, TListResource* list, uint32_t index,
                      std::unique_ptr<TResource> held);
    // The child goes into the list at Index, and the view looks at it there.
    void PutIn();
    // The child leaves the list, kept here; the view looks at the list it left.
    void TakeOut();

    TListResource* List;
    uint32_t Index;
    std::unique_ptr<TResource> Held;
    TResource* Child;
};
