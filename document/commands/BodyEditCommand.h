#pragma once
// New bytes for one or many leaf resources: a stroke, a tool, typing, Paste,
// Import, Change size, a transform, a bulk import, the font maker. An edit
// made directly in the tree is recorded after the fact: its first redo, which
// QUndoStack runs on push, has nothing left to do.
#include <vector>

#include "document/commands/BodySnapshot.h"
#include "document/commands/DocumentCommand.h"

class TBodyEditCommand : public TDocumentCommand {
public:
    struct TChange {
        TBodySnapshot Before;
        TBodySnapshot After;
    };
    TBodyEditCommand(TDocument& document, const QString& text, std::vector<TChange> changes, bool applied);
    void undo() override;
    void redo() override;
    int id() const override { return MergeId; }
    bool mergeWith(const QUndoCommand* other) override;
    void Touched(std::vector<TResource*>& out) const override;
    // Lets the next edit of the same single resource join this one (typing).
    void SetMergeable(bool mergeable) { MergeId = mergeable ? 1 : -1; }
    const std::vector<TChange>& Changes() const { return ChangeList; }

private:
    std::vector<TChange> ChangeList;
    bool Applied;
    int MergeId = -1;
};
