/*
 * Undoes and redoes body edits by writing whole snapshots back into their resources, then moves
 * the focus to the first one changed. An edit already made in the tree is built with Applied set,
 * which turns its first redo into a no-op. Keystrokes are recorded this way, and mergeWith may
 * fold one into the edit before it.
 */
#include "document/commands/BodyEditCommand.h"

#include "document/Document.h"

TBodyEditCommand::TBodyEditCommand(TDocument& document, const QString& text, std::vector<TChange> changes, bool applied)
    : TDocumentCommand(document, text),
      ChangeList(std::move(changes)),
      Applied(applied)
{
}

TBodyEditCommand* TBodyEditCommand::Keystroke(TDocument& document, const QString& text, TChange change, bool continues)
{
    std::vector<TChange> changes;
    changes.push_back(std::move(change));
    auto* command = new TBodyEditCommand(document, text, std::move(changes), true);
    command->Merge = TMergeId::Typing;
    command->Continues = continues;
    return command;
}

void TBodyEditCommand::undo()
{
    for (const TChange& c : ChangeList)
        c.Before.Restore();
    if (!ChangeList.empty())
        Document.SetFocus({ChangeList.front().Before.Resource, nullptr, -1});
}

void TBodyEditCommand::redo()
{
    if (Applied) {
        Applied = false;  // the edit was made in the tree before it was recorded
        return;
    }
    for (const TChange& c : ChangeList)
        c.After.Restore();
    if (!ChangeList.empty())
        Document.SetFocus({ChangeList.front().After.Resource, nullptr, -1});
}

bool TBodyEditCommand::mergeWith(const QUndoCommand* other)
{
    // QUndoStack asks only when both ids are equal and not -1, so edits without a merge id never
    // get here.
    const auto* next = dynamic_cast<const TBodyEditCommand*>(other);
    if (next == nullptr || !next->Continues || next->ChangeList.size() != 1 || ChangeList.size() != 1 ||
        next->ChangeList.front().Before.Resource != ChangeList.front().Before.Resource)
        return false;
    // Before stays as it was: "a" to "ab" merged with "ab" to "abc" undoes straight to "a".
    ChangeList.front().After = next->ChangeList.front().After;
    return true;
}

void TBodyEditCommand::Touched(std::vector<TResource*>& out) const
{
    for (const TChange& c : ChangeList)
        out.push_back(c.Before.Resource);
}
