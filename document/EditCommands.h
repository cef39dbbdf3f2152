#pragma once
// The edits of the history. Each keeps what it needs to go both ways in
// memory, so undo and redo cannot fail: body edits keep the bytes before and
// after, edits of a list keep the very child objects that leave it.
#include <QString>
#include <QUndoCommand>
#include <cstdint>
#include <memory>
#include <vector>

#include "store/ListResource.h"

class TDocument;

// The bytes of a leaf resource (and a bitmap's size, which follows from them).
struct TBodySnapshot {
    TSingleResource* Resource = nullptr;
    TBuffer Body;
    uint32_t Width = 0;
    uint32_t Height = 0;

    static TBodySnapshot Of(TSingleResource* resource);
    // Puts these bytes back into the resource.
    void Restore() const;
    bool SameBytes(const TBodySnapshot& other) const;
};

class TDocumentCommand : public QUndoCommand {
public:
    TDocumentCommand(TDocument& document, const QString& text) : QUndoCommand(text), Document(document) {}
    // The resources this edit changes, for the "*" marks.
    virtual void Touched(std::vector<TResource*>& out) const = 0;

protected:
    TDocument& Document;
};

// New bytes for one or many leaf resources. An edit made directly in the
// tree (a stroke, an import) is recorded after the fact: its first redo,
// which QUndoStack runs on push, has nothing left to do.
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

// Resource > Clear and Resource > Import: another object at a child's place.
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

// Resource > Add: a new child at the end of the list.
class TAddChildCommand : public TDocumentCommand {
public:
    TAddChildCommand(TDocument& document, const QString& text, TListResource* list,
                     std::unique_ptr<TResource> child);
    void undo() override;
    void redo() override;
    void Touched(std::vector<TResource*>& out) const override;

private:
    TListResource* List;
    uint32_t Index;
    std::unique_ptr<TResource> Held;
    TResource* Child;
};

// Resource > Remove: a child leaves the list, kept here for undo.
class TRemoveChildCommand : public TDocumentCommand {
public:
    TRemoveChildCommand(TDocument& document, const QString& text, TListResource* list, uint32_t index);
    void undo() override;
    void redo() override;
    void Touched(std::vector<TResource*>& out) const override;

private:
    TListResource* List;
    uint32_t Index;
    std::unique_ptr<TResource> Held;
    TResource* Child;
};
