/*
 * Applies and reverts the edits of the history. Body edits copy whole snapshots back into a
 * resource, while list edits move child objects between the list and the command's Held pointer,
 * so one of the two owns the object. QUndoStack calls redo on push and then alternates undo and
 * redo in strict order, which is why a stored Index still fits the list when a command runs again.
 * Undo and redo also leave a focus in the document for the views.
 */
#include "document/EditCommands.h"

#include <cstring>

#include "document/Document.h"

// ---- snapshots --------------------------------------------------------------

TBodySnapshot TBodySnapshot::Of(TSingleResource* resource)
{
    TBodySnapshot s;
    s.Resource = resource;
    s.Body.Assign(resource->Body);
    // Other kinds keep 0 by 0, so for them SameBytes is decided by the bytes alone.
    if (resource->GetKind() == KIND_IMAGE) {
        const auto* bitmap = static_cast<const TGraphicResource*>(resource);
        s.Width = bitmap->Width;
        s.Height = bitmap->Height;
    }
    return s;
}

void TBodySnapshot::Restore() const
{
    Resource->Body.Assign(Body);
    if (Resource->GetKind() == KIND_IMAGE) {
        auto* bitmap = static_cast<TGraphicResource*>(Resource);
        bitmap->Width = Width;
        bitmap->Height = Height;
    }
}

bool TBodySnapshot::SameBytes(const TBodySnapshot& other) const
{
    // An empty body may have no buffer, and memcmp must not get a null pointer even for length 0.
    return Width == other.Width && Height == other.Height && Body.Length() == other.Body.Length() &&
           (Body.Length() == 0 || std::memcmp(Body.Bytes(), other.Body.Bytes(), size_t(Body.Length())) == 0);
}

// ---- body edits ---------------------------------------------------------------

TBodyEditCommand::TBodyEditCommand(TDocument& document, const QString& text, std::vector<TChange> changes,
                                   bool applied)
    : TDocumentCommand(document, text), ChangeList(std::move(changes)), Applied(applied)
{
}

void TBodyEditCommand::undo()
{
    // Undo and redo both walk the list forwards, so a resource should appear in it only once.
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

// QUndoStack asks only when both ids are equal and not -1, after the newer command's redo has run.
// Before stays and only After moves on: "a" to "ab" joined by "ab" to "abc" becomes "a" to "abc",
// one undo step.
bool TBodyEditCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = dynamic_cast<const TBodyEditCommand*>(other);
    if (next == nullptr || next->ChangeList.size() != 1 || ChangeList.size() != 1 ||
        next->ChangeList.front().Before.Resource != ChangeList.front().Before.Resource)
        return false;
    ChangeList.front().After = next->ChangeList.front().After;
    return true;
}

void TBodyEditCommand::Touched(std::vector<TResource*>& out) const
{
    for (const TChange& c : ChangeList)
        out.push_back(c.Before.Resource);
}

// ---- a child replaced ---------------------------------------------------------

TReplaceChildCommand::TReplaceChildCommand(TDocument& document, const QString& text, TListResource* list,
                                           uint32_t index, std::unique_ptr<TResource> replacement)
    : TDocumentCommand(document, text), List(list), Index(index), Held(std::move(replacement)),
      Old(list->GetChild(index)), New(Held.get())
{
}

// One exchange serves both directions: Held has the new object before redo and the old one after
// it. Old and New thus stay valid for Touched whichever of them is in the tree.
void TReplaceChildCommand::SwapChild()
{
    Held = List->ReplaceChild(Index, std::move(Held));
    Document.SetFocus({List->GetChild(Index), List, int(Index)});
}

void TReplaceChildCommand::undo()
{
    SwapChild();
}

void TReplaceChildCommand::redo()
{
    SwapChild();
}

void TReplaceChildCommand::Touched(std::vector<TResource*>& out) const
{
    out.push_back(Old);
    out.push_back(New);
}

// ---- a child added --------------------------------------------------------------

TAddChildCommand::TAddChildCommand(TDocument& document, const QString& text, TListResource* list,
                                   std::unique_ptr<TResource> child)
    : TDocumentCommand(document, text), List(list), Index(list->ChildCount()), Held(std::move(child)),
      Child(Held.get())
{
    Child->Parent = list;
}

void TAddChildCommand::undo()
{
    Held = List->TakeChild(Index);
    Document.SetFocus({nullptr, List, -1});
}

// With three children at construction Index is 3, so the child goes in behind the last one, and
// undo takes out that same position.
void TAddChildCommand::redo()
{
    List->InsertChild(Index, std::move(Held));
    Document.SetFocus({Child, List, int(Index)});
}

void TAddChildCommand::Touched(std::vector<TResource*>& out) const
{
    out.push_back(Child);
}

// ---- a child removed ------------------------------------------------------------

TRemoveChildCommand::TRemoveChildCommand(TDocument& document, const QString& text, TListResource* list,
                                         uint32_t index)
    : TDocumentCommand(document, text), List(list), Index(index), Child(list->GetChild(index))
{
}

void TRemoveChildCommand::undo()
{
    List->InsertChild(Index, std::move(Held));
    Document.SetFocus({Child, List, int(Index)});
}

// Held is empty until this first runs on push; undo hands the same object back, so pointers to it
// in other commands stay valid.
void TRemoveChildCommand::redo()
{
    Held = List->TakeChild(Index);
    Document.SetFocus({nullptr, List, -1});
}

void TRemoveChildCommand::Touched(std::vector<TResource*>& out) const
{
    // The list is reported because after redo the child is no longer in the tree to carry a mark.
    out.push_back(List);
}
