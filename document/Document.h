#pragma once
// TDocument: the opened file and everything the views share about it: the
// tree, its file name, the filters of its version, the list shown, the
// selected resource, and the history of edits. No widgets: the main window
// and the command-line tool both open files through it.
//
// Every change to the tree goes through the history as a command, pushed
// after the part that can fail (a dialog, a file read, a picture's decoding)
// has succeeded, so that undo and redo only move bytes that are already in
// memory. The per-resource Modified flags (the list's "*" marks) follow the
// history: a resource is marked when an edit between the saved state and the
// current one touched it.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUndoStack>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/EditCommands.h"
#include "filters/ResFilter.h"
#include "store/Firmware.h"

// Keeps the Modified flags of a resource and everything inside it, and puts
// them back when it goes. Writing a list clears the flags inside it (what a
// successful Save wants); an export or a save that failed must leave the
// flags, and with them the marks, as they were.
class TKeptFlags {
public:
    explicit TKeptFlags(TResource& top);
    ~TKeptFlags();
    // The flags stay as they are now: the history takes over.
    void Forget() { Flags.clear(); }
    TKeptFlags(const TKeptFlags&) = delete;
    TKeptFlags& operator=(const TKeptFlags&) = delete;

private:
    std::vector<std::pair<TResource*, bool>> Flags;
};

class TDocument : public QObject {
    Q_OBJECT
public:
    explicit TDocument(QObject* parent = nullptr);
    ~TDocument() override;

    using TProgress = std::function<void(int32_t, int32_t)>;

    // Reads fileName and the filters of its version from the settings file
    // at settingsPath into a fresh tree. Only when all of it succeeded does
    // the document take the new file, with an empty history; on an error
    // (raised as EStoreError) the document is left exactly as it was.
    void Open(const QString& fileName, const std::string& settingsPath, const TProgress& progress = {});
    // Writes the tree to fileName in the form it was opened in; on success
    // the current state becomes the saved one.
    void Save(const QString& fileName);
    // Opens a recovery copy (see document/Recovery.h) as the file originalName
    // with unsaved changes: the tree of the copy, the name of the original
    // (so Save writes there), the given resources marked, and a history whose
    // saved state is none of its states, so no undo makes it unmodified.
    void OpenRecovered(const QString& copyName, const QString& originalName, const QStringList& marked,
                       const std::string& settingsPath, const TProgress& progress = {});
    // Loads the filters again (after the settings changed), keeping the tree.
    void ReloadFilters(const std::string& settingsPath);

    // ---- the history ----
    QUndoStack& History() { return Stack; }
    // Takes the command over and applies it (unless it says it already is).
    void Push(TDocumentCommand* command);
    void Undo();
    void Redo();
    // Ends the stroke and the burst of typing in progress, so that what comes
    // next is an edit of its own.
    void CloseOpenEdits();

    // A paint stroke: the pixels change directly while the mouse moves, and
    // the stroke becomes one command when it ends.
    void BeginStroke(TGraphicResource* bitmap);
    void EndStroke();
    bool InStroke() const { return StrokeTarget != nullptr; }

    // Records the bodies of the given resources; Commit pushes one command
    // named text with those whose bytes changed since (none: nothing pushed).
    // Edits that apply many bitmaps in a row (a bulk import, the font maker)
    // run between the two, so that the whole lot is one undo step.
    class TRecorder {
    public:
        TRecorder(TDocument& document, const std::vector<TResource*>& resources);
        TRecorder(TDocument& document, TResource* resource);
        // Returns true when a command was pushed.
        bool Commit(const QString& text);

    private:
        TDocument& Document;
        std::vector<TBodySnapshot> Before;
        // An edit may mark a resource whose bytes it leaves as they were
        // (a bitmap resized to its own size): such marks are taken back.
        std::unique_ptr<TKeptFlags> Flags;
    };
    // One keystroke's change of a text: merged with the previous one while
    // the user keeps typing into the same resource.
    void TextEdited(TTextResource* text, const TBodySnapshot& before);

    // Sets the Modified flags of the tree from the history (see above).
    void SyncModified();
    // True when the resource is part of the tree (not held by a command).
    bool IsAttached(const TResource* resource) const;

    // ---- state shared by the views ----
    TFirmware File;
    TResFilter Filters;
    QString FileName;
    bool Loaded = false;
    TListResource* CurrentList = nullptr;
    TResource* CurrentResource = nullptr;
    TGraphicResource* CurrentGraphic = nullptr;

    // Where the views should look after an undo or redo: the resource that
    // changed, or for an edit that took one away, the list and the line that
    // it left (-1 for none).
    struct TFocus {
        TResource* Resource = nullptr;
        TListResource* List = nullptr;
        int Row = -1;
    };
    // Set by the commands while they are undone or redone.
    void SetFocus(const TFocus& focus) { Focus = focus; }

signals:
    // A new file was opened: everything the views show is out of date.
    void FileOpened();
    // The tree was saved (to FileName or, by Save as, elsewhere).
    void Saved();
    // An undo or redo changed the tree; focus tells what to show.
    void HistoryMoved(const TDocument::TFocus& focus);
    // The undo and redo texts or their availability changed, or the saved state.
    void HistoryChanged();

private:
    void AfterHistoryMove(bool emitMove);
    // Marks the resources an edit touched, or the list one of them left.
    void MarkTouched(const std::vector<TResource*>& touched);

    QUndoStack Stack;
    TFocus Focus;
    TGraphicResource* StrokeTarget = nullptr;
    TBodySnapshot StrokeBefore;
    std::unique_ptr<TKeptFlags> StrokeFlags;  // taken back when the stroke changed nothing
    TTextResource* TextBurst = nullptr;
};
