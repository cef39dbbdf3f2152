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

#include "codepage/CodePage.h"
#include "document/commands/BodyEditCommand.h"
#include "document/commands/DocumentCommand.h"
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
    // Writes the tree to fileName in the form it was opened in. On success
    // the current state becomes the saved one and fileName the file's name
    // (Save as moves the document to the file it wrote, as every editor
    // does: the next Save goes there too); on an error nothing changes.
    void Save(const QString& fileName);
    // Opens a recovery copy (see document/Recovery.h) as the file originalName
    // with unsaved changes, under the name of the original (so Save writes
    // there). When the original opens and is of the copy's version, the
    // history starts from it, with the recovered changes as one edit that
    // Undo takes back to the file on disk; otherwise the tree of the copy
    // comes alone, its given resources marked, with a history whose saved
    // state is none of its states, so no undo makes it unmodified.
    void OpenRecovered(const QString& copyName, const QString& originalName, const QStringList& marked,
                       const std::string& settingsPath, const TProgress& progress = {});
    // Loads the filters and the code page again (after the settings changed),
    // keeping the tree.
    void ReloadFilters(const std::string& settingsPath);
    // Reads the code page of the file's version again (Tools > Options wrote
    // it); signals CodePageChanged when it is another now.
    void ReloadCodePage(const std::string& settingsPath);

    // ---- the history ----
    QUndoStack& History() { return Stack; }
    const QUndoStack& History() const { return Stack; }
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
    // Runs an edit of the given resources' bodies and records it as one
    // command named text: the one way a body edit enters the history. When
    // the edit stops with an error part way, what it changed before the error
    // stays changed, undoable and shown, and the error goes on to the caller.
    void RecordedEdit(const std::vector<TResource*>& resources, const QString& text, const std::function<void()>& edit);
    // One keystroke's change of a text: merged with the previous one while
    // the user keeps typing into the same resource.
    void TextEdited(TTextResource* text, const TBodySnapshot& before);

    // Sets the Modified flags of the tree from the history (see above).
    void SyncModified();
    // True when the resource is part of the tree (not held by a command).
    bool IsAttached(const TResource* resource) const;

    // ---- the opened file ----
    TFirmware& File() { return Tree; }
    const TFirmware& File() const { return Tree; }
    // The file the tree was opened from, and is saved to.
    const QString& FileName() const { return Name; }
    const TResFilter& Filters() const { return FilterSet; }
    // The code page of the texts and font slots of the file's version: the one
    // key CodePage of its section of the settings file names, read with its
    // filters; 1252 when the key is missing.
    const TCodePage& CodePage() const { return Texts; }
    // True when the settings name the code page. Only then do the views show
    // and store texts through it; a version without the key keeps the
    // window's texts, characters and messages as they always were.
    bool CodePageNamed() const { return TextsNamed; }
    // When the settings name a code page this system does not know ("Unknown
    // code page Klingon in section [...] of the settings file ..."), why:
    // the file still opens, as it does for the commands that need no texts,
    // but nothing may be written through a code page that stands in for it.
    const std::string& CodePageProblem() const { return TextsProblem; }
    // Raises the problem above as EStoreError, when there is one: the
    // commands that encode texts or fill font slots call it first.
    void RequireCodePage() const;
    // True from the first successful Open on.
    bool Loaded() const { return IsLoaded; }

    // ---- what the views show ----
    // The list whose children the view "All" shows (the root after Open).
    TListResource* CurrentList() const { return List; }
    void SetCurrentList(TListResource* list);
    // The selected resource; the same as a bitmap, or nullptr.
    TResource* CurrentResource() const { return Selected; }
    TGraphicResource* CurrentGraphic() const { return SelectedGraphic; }
    // Selects resource (nullptr: none). What was being painted or typed is
    // one edit; the next is another. Always signals, so a view shown anew
    // (a list rebuilt) shows the resource as it is now.
    void Select(TResource* resource) { Select(resource, resource != nullptr); }
    // The same for a line of the view: onLine tells that a line is selected,
    // also one without a resource (a separator or "Res. not found").
    void Select(TResource* resource, bool onLine);
    // True while a line of the view is selected, with a resource or without.
    bool LineSelected() const { return OnLine; }
    // The state above as read-only references, for the window's names of it.
    TListResource* const& CurrentListRef() const { return List; }
    TResource* const& CurrentResourceRef() const { return Selected; }
    TGraphicResource* const& CurrentGraphicRef() const { return SelectedGraphic; }

    // A stroke in progress changed pixels of its bitmap directly: the views
    // show the marks at once, before the stroke is an edit of the history.
    void StrokePainted() { emit LiveEdit(); }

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
    // A new file is about to take the tree's place: everything the views
    // hold of the old tree is let go now, before the old tree goes.
    void FileClosing();
    // The new file, its name, filters and marks are in place.
    void FileOpened();
    // Save as wrote the tree under another name, FileName() from now on;
    // Saved follows.
    void FileRenamed();
    // The tree was saved to FileName().
    void Saved();
    // The list "All" shows changed.
    void ListChanged();
    // Another resource was selected (or the same one shown anew).
    void SelectionChanged();
    // An edit, an undo or a redo changed the bytes of these leaf resources.
    void BodiesChanged(const std::vector<TResource*>& resources);
    // The pixels of a stroke in progress changed (see StrokePainted).
    void LiveEdit();
    // The marks changed outside the history: a stroke that set its pixels
    // back leaves no edit, and no mark.
    void MarksChanged();
    // An edit, undo or redo changed which resources the tree holds, or an
    // undo or redo moved the tree; focus tells what to show.
    void HistoryMoved(const TDocument::TFocus& focus);
    // The undo and redo texts or their availability changed, or the saved state.
    void HistoryChanged();
    // The code page of the file's version changed (ReloadCodePage): the views
    // show texts and characters afresh.
    void CodePageChanged();

private:
    // Reads fileName and its filters into a fresh tree; nothing changes here.
    struct TLoaded;
    struct TNamedCodePage;
    TLoaded Load(const QString& fileName, const std::string& settingsPath, const TProgress& progress);
    // The loaded file takes the tree's place, named name, with an empty history.
    void Take(TLoaded& loaded, const QString& name, const QStringList* marked);
    void TakeCodePage(const TNamedCodePage& named);
    void AfterHistoryMove(int command);
    // The leaf resources among those a command touched.
    void SignalBodies(const std::vector<TResource*>& touched);
    // Marks the resources an edit touched, or the list one of them left.
    void MarkTouched(const std::vector<TResource*>& touched);

    TFirmware Tree;
    TResFilter FilterSet;
    TCodePage Texts;
    bool TextsNamed = false;
    std::string TextsProblem;
    QString Name;
    bool IsLoaded = false;
    TListResource* List = nullptr;
    TResource* Selected = nullptr;
    TGraphicResource* SelectedGraphic = nullptr;
    bool OnLine = false;

    QUndoStack Stack;
    TFocus Focus;
    TGraphicResource* StrokeTarget = nullptr;
    TBodySnapshot StrokeBefore;
    std::unique_ptr<TKeptFlags> StrokeFlags;  // taken back when the stroke changed nothing
    TTextResource* TextBurst = nullptr;
};
