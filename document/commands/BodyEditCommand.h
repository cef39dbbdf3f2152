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
    // One keystroke's change of a text, made in the tree already. It joins
    // the typing edit on top of the history when that one changed the same
    // text and this keystroke continues its burst.
    static TBodyEditCommand* Keystroke(TDocument& document, const QString& text, TChange change, bool continues);
    void undo() override;
    void redo() override;
    int id() const override { return static_cast<int>(Merge); }
    bool mergeWith(const QUndoCommand* other) override;
    void Touched(std::vector<TResource*>& out) const override;
    const std::vector<TChange>& Changes() const { return ChangeList; }

private:
    std::vector<TChange> ChangeList;
    bool Applied;
    TMergeId Merge = TMergeId::None;
    bool Continues = false;  // a keystroke that may join the typing edit before it
};
