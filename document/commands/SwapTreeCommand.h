#pragma once
// A whole other tree in the file's place: the changes recovered from a
// recovery copy, as one edit over the file on disk. The tree not shown is
// held here, its resources intact, so the edits after this one find the very
// objects they changed when it is redone.
#include <memory>
#include <vector>

#include "document/commands/DocumentCommand.h"
#include "store/Firmware.h"

class TSwapTreeCommand : public TDocumentCommand {
public:
    // other: the tree to put in place; changed: its resources that differ from
    // the tree in place now (their "*" marks).
    TSwapTreeCommand(TDocument& document, const QString& text, std::unique_ptr<TFirmware> other,
                     std::vector<TResource*> changed);
    void undo() override;
    void redo() override;
    void Touched(std::vector<TResource*>& out) const override;

private:
    void SwapTrees();
    std::unique_ptr<TFirmware> Held;  // the tree not in place now
    std::vector<TResource*> Changed;
};
