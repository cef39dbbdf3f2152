#pragma once
// The base of every edit of the history. Each keeps what it needs to go both
// ways in memory, so undo and redo cannot fail: body edits keep the bytes
// before and after, edits of a list keep the very child objects that leave it.
#include <QString>
#include <QUndoCommand>
#include <vector>

class TDocument;
class TResource;

// The ids by which the history merges an edit into the one before it
// (QUndoCommand::id): each kind of edit that merges has its own, named here
// so that no two kinds ever share one. None never merges.
enum class TMergeId : int {
    None = -1,
    Typing = 1,  // the keystrokes of one burst of typing into one text
};

class TDocumentCommand : public QUndoCommand {
public:
    TDocumentCommand(TDocument& document, const QString& text) : QUndoCommand(text), Document(document) {}
    // The resources this edit changes, for the "*" marks.
    virtual void Touched(std::vector<TResource*>& out) const = 0;

protected:
    TDocument& Document;
};
