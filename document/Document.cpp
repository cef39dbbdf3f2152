#include "document/Document.h"

#include "platform/FileNames.h"

#include "codepage/VersionCodePage.h"
#include "document/RecoveryInfo.h"
#include "document/commands/SwapTreeCommand.h"
#include "store/StoreError.h"

#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

namespace {

void ClearFlags(TResource& resource)
{
    resource.Modified = false;
    if (resource.GetKind() != KIND_LIST)
        return;
    const auto& list = static_cast<const TListResource&>(resource);
    for (uint32_t i = 0; i < list.ChildCount(); ++i)
        ClearFlags(*list.GetChild(i));
}

}  // namespace

TDocument::TDocument(QObject* parent) : QObject(parent)
{
    connect(&Stack, &QUndoStack::cleanChanged, this, [this] { emit HistoryChanged(); });
}

TDocument::~TDocument()
{
    // The commands hold pointers into the tree and own the objects that left
    // it: they go first. A stroke still open keeps its flags as they are.
    if (StrokeFlags)
        StrokeFlags->Forget();
    Stack.clear();
}

// The code page a version's section names, or why it names none that can be used.
struct TDocument::TNamedCodePage {
    std::optional<TCodePage> CodePage;
    std::string Problem;

    TNamedCodePage(const std::string& settingsPath, const std::string& section)
    {
        try {
            CodePage = LoadNamedCodePage(settingsPath, section);
        } catch (const EStoreError& e) {
            Problem = e.what();
        }
    }
};

struct TDocument::TLoaded {
    std::unique_ptr<TFirmware> Tree;
    TResFilter Filters;
    std::optional<TNamedCodePage> CodePage;
};

TDocument::TLoaded TDocument::Load(const QString& fileName, const std::string& settingsPath, const TProgress& progress)
{
    TLoaded loaded;
    loaded.Tree = std::make_unique<TFirmware>();
    loaded.Tree->SetProgressHandler(progress);
    loaded.Tree->LoadFromFile(NativeFileName(fileName));
    loaded.Filters.LoadForVersion(settingsPath, loaded.Tree->GetVersionText(), loaded.Tree.get());
    loaded.CodePage.emplace(settingsPath, loaded.Tree->GetVersionText());
    loaded.Tree->SetProgressHandler(nullptr);
    return loaded;
}

void TDocument::Take(TLoaded& loaded, const QString& name, const QStringList* marked)
{
    // Everything that can fail is done: the new file takes the old one's place.
    CloseOpenEdits();
    // The views let go of the old tree before it goes.
    emit FileClosing();
    Stack.clear();
    Tree.Swap(*loaded.Tree);
    FilterSet = std::move(loaded.Filters);
    TakeCodePage(*loaded.CodePage);
    Name = name;
    IsLoaded = true;
    List = &Tree;
    Selected = nullptr;
    SelectedGraphic = nullptr;
    OnLine = false;
    Tree.Modified = false;
    if (marked != nullptr) {
        // No state of the history is the one on disk: undoing never clears
        // the marks, and only Save makes the tree unmodified again.
        Stack.resetClean();
        ApplyMarks(Tree, *marked);
        Tree.Modified = true;
    }
    emit FileOpened();
    loaded.Tree.reset();
    emit HistoryChanged();
}

void TDocument::Open(const QString& fileName, const std::string& settingsPath, const TProgress& progress)
{
    TLoaded loaded = Load(fileName, settingsPath, progress);
    Take(loaded, fileName, nullptr);
}

TKeptFlags::TKeptFlags(TResource& top)
{
    std::vector<TResource*> pending{&top};
    while (!pending.empty()) {
        TResource* r = pending.back();
        pending.pop_back();
        Flags.emplace_back(r, r->Modified);
        if (r->GetKind() == KIND_LIST) {
            const auto* list = static_cast<const TListResource*>(r);
            for (uint32_t i = 0; i < list->ChildCount(); ++i)
                pending.push_back(list->GetChild(i));
        }
    }
}

TKeptFlags::~TKeptFlags()
{
    for (const auto& [resource, modified] : Flags)
        resource->Modified = modified;
}

void TDocument::Save(const QString& fileName)
{
    // The store writes no file for a tree without resources. Saying
    // "saved" then would be false: the file on disk keeps what it held, and
    // an unmarked window would let the user leave without the change (all
    // resources removed) ever reaching it.
    if (Tree.ChildCount() == 0)
        throw EStoreError("The file holds no resources: nothing saved");
    CloseOpenEdits();
    {
        // Writing clears the flags of what it wrote. A write that failed
        // leaves the marks as they were, also those that no edit of the
        // history names any more once the saved state has left it; after
        // one that succeeded the history sets them afresh.
        TKeptFlags kept(Tree);
        Tree.SaveToFile(NativeFileName(fileName));
    }
    const bool renamed = fileName != Name;
    Name = fileName;
    Stack.setClean();
    SyncModified();
    if (renamed)
        emit FileRenamed();
    emit Saved();
    emit HistoryChanged();
}

void TDocument::OpenRecovered(const QString& copyName, const QString& originalName, const QStringList& marked,
                              const std::string& settingsPath, const TProgress& progress)
{
    TLoaded recovered = Load(copyName, settingsPath, progress);
    // The file on disk, as the state the recovered changes were made over,
    // so that Undo can take them back. Without it (gone, unreadable, or of
    // another version, whose filters would not fit the recovered tree) the
    // copy comes alone, as a file whose saved state is not in the history.
    TLoaded original;
    if (QFileInfo(originalName).isFile()) {
        try {
            original = Load(originalName, settingsPath, progress);
        } catch (const std::exception&) {
            // Damaged since: the copy alone is all there is to show.
        }
    }
    if (!original.Tree || original.Tree->GetVersionText() != recovered.Tree->GetVersionText()) {
        Take(recovered, originalName, &marked);
        return;
    }
    // The views show the recovered tree through the filters resolved on it.
    original.Filters = std::move(recovered.Filters);
    Take(original, originalName, nullptr);
    std::vector<TResource*> changed = MarkedResources(*recovered.Tree, marked);
    Push(new TSwapTreeCommand(*this, tr("Recovered changes"), std::move(recovered.Tree), std::move(changed)));
}

void TDocument::ReloadFilters(const std::string& settingsPath)
{
    TResFilter filters;
    filters.LoadForVersion(settingsPath, Tree.GetVersionText(), &Tree);
    FilterSet = std::move(filters);
    ReloadCodePage(settingsPath);
}

void TDocument::ReloadCodePage(const std::string& settingsPath)
{
    const TNamedCodePage named(settingsPath, Tree.GetVersionText());
    if (named.CodePage.has_value() == TextsNamed && named.CodePage.value_or(TCodePage()) == Texts &&
        named.Problem == TextsProblem)
        return;
    // What is being typed was encoded in the old code page: it is one edit.
    CloseOpenEdits();
    TakeCodePage(named);
    emit CodePageChanged();
}

void TDocument::TakeCodePage(const TNamedCodePage& named)
{
    Texts = named.CodePage.value_or(TCodePage());
    TextsNamed = named.CodePage.has_value();
    TextsProblem = named.Problem;
}

void TDocument::RequireCodePage() const
{
    if (!TextsProblem.empty())
        throw EStoreError(TextsProblem);
}

void TDocument::SetCurrentList(TListResource* list)
{
    if (list == List)
        return;
    List = list;
    emit ListChanged();
}

void TDocument::Select(TResource* resource, bool onLine)
{
    // Whatever was being painted or typed is one edit; the next is another.
    CloseOpenEdits();
    Selected = resource;
    OnLine = onLine || resource != nullptr;
    SelectedGraphic =
        resource != nullptr && resource->GetKind() == KIND_IMAGE ? static_cast<TGraphicResource*>(resource) : nullptr;
    emit SelectionChanged();
}

// ---- history ------------------------------------------------------------------

void TDocument::Push(TDocumentCommand* command)
{
    Focus = TFocus();
    std::vector<TResource*> touched;
    command->Touched(touched);
    Stack.push(command);  // may merge it into the command before and delete it
    // While the saved state is in the history, a new edit only adds the
    // marks of what it touched; recomputing them all would walk the whole
    // history at the end of every stroke.
    if (Stack.cleanIndex() < 0)
        SyncModified();  // the saved state just left the history: its rule applies
    else
        MarkTouched(touched);
    SignalBodies(touched);
    // An edit of a list (its redo, run by the push, names what to show)
    // changes the lines the views show; an edit of bytes does not.
    if (Focus.Resource != nullptr || Focus.List != nullptr)
        emit HistoryMoved(Focus);
    emit HistoryChanged();
}

void TDocument::MarkTouched(const std::vector<TResource*>& touched)
{
    for (TResource* r : touched)
        if (IsAttached(r))
            r->MarkModified();
        else if (r->Parent != nullptr && IsAttached(r->Parent))
            r->Parent->MarkModified();  // it left this list
}

void TDocument::Undo()
{
    CloseOpenEdits();
    if (!Stack.canUndo())
        return;
    Focus = TFocus();
    const int at = Stack.index() - 1;
    Stack.undo();
    AfterHistoryMove(at);
}

void TDocument::Redo()
{
    CloseOpenEdits();
    if (!Stack.canRedo())
        return;
    Focus = TFocus();
    const int at = Stack.index();
    Stack.redo();
    AfterHistoryMove(at);
}

void TDocument::AfterHistoryMove(int command)
{
    SyncModified();
    std::vector<TResource*> touched;
    if (const auto* c = dynamic_cast<const TDocumentCommand*>(Stack.command(command)))
        c->Touched(touched);
    SignalBodies(touched);
    emit HistoryMoved(Focus);
    emit HistoryChanged();
}

void TDocument::SignalBodies(const std::vector<TResource*>& touched)
{
    std::vector<TResource*> bodies;
    for (TResource* r : touched)
        if (r != nullptr && r->GetKind() != KIND_LIST && IsAttached(r))
            bodies.push_back(r);
    if (!bodies.empty())
        emit BodiesChanged(bodies);
}

void TDocument::CloseOpenEdits()
{
    EndStroke();
    TextBurst = nullptr;
}

void TDocument::BeginStroke(TGraphicResource* bitmap)
{
    CloseOpenEdits();
    if (bitmap == nullptr)
        return;
    StrokeTarget = bitmap;
    StrokeBefore = TBodySnapshot::Of(bitmap);
    StrokeFlags = std::make_unique<TKeptFlags>(Tree);
}

void TDocument::EndStroke()
{
    if (StrokeTarget == nullptr)
        return;
    TBodySnapshot after = TBodySnapshot::Of(StrokeTarget);
    StrokeTarget = nullptr;
    if (after.SameBytes(StrokeBefore)) {
        StrokeFlags.reset();  // pixels set and set back: no change, no mark
        emit MarksChanged();
        return;
    }
    StrokeFlags->Forget();
    StrokeFlags.reset();
    std::vector<TBodyEditCommand::TChange> changes;
    changes.push_back({std::move(StrokeBefore), std::move(after)});
    Push(new TBodyEditCommand(*this, tr("Paint"), std::move(changes), true));
}

void TDocument::TextEdited(TTextResource* text, const TBodySnapshot& before)
{
    EndStroke();
    TBodySnapshot after = TBodySnapshot::Of(text);
    if (after.SameBytes(before))
        return;
    // Keystrokes join the edit before them while the user keeps typing into
    // the same text; anything else in between (CloseOpenEdits) starts a new one.
    const bool continues = TextBurst == text;
    TextBurst = text;
    Push(TBodyEditCommand::Keystroke(*this, tr("Text"), {before, std::move(after)}, continues));
}

void TDocument::RecordedEdit(const std::vector<TResource*>& resources, const QString& text,
                             const std::function<void()>& edit)
{
    TRecorder recorder(*this, resources);
    try {
        edit();
    } catch (...) {
        // The part that was done is one edit like any other: its signals show
        // it before the caller's error box.
        recorder.Commit(text);
        throw;
    }
    recorder.Commit(text);
}

TDocument::TRecorder::TRecorder(TDocument& document, const std::vector<TResource*>& resources) : Document(document)
{
    document.CloseOpenEdits();
    Flags = std::make_unique<TKeptFlags>(document.Tree);
    for (TResource* r : resources)
        if (r != nullptr && r->GetKind() != KIND_LIST)
            Before.push_back(TBodySnapshot::Of(static_cast<TSingleResource*>(r)));
}

TDocument::TRecorder::TRecorder(TDocument& document, TResource* resource)
    : TRecorder(document, std::vector<TResource*>{resource})
{
}

bool TDocument::TRecorder::Commit(const QString& text)
{
    std::vector<TBodyEditCommand::TChange> changes;
    for (TBodySnapshot& before : Before) {
        TBodySnapshot after = TBodySnapshot::Of(before.Resource);
        if (!after.SameBytes(before))
            changes.push_back({std::move(before), std::move(after)});
    }
    Before.clear();
    // The flags as before the edit; the history marks what it changed.
    Flags.reset();
    if (changes.empty())
        return false;
    Document.Push(new TBodyEditCommand(Document, text, std::move(changes), true));
    return true;
}

// ---- the marks ------------------------------------------------------------------

void TDocument::SyncModified()
{
    const int index = Stack.index();
    const int clean = Stack.cleanIndex();
    int from = 0;
    int to = Stack.count();
    if (clean >= 0) {
        // Only the edits between the saved state and this one make a difference.
        ClearFlags(Tree);
        from = std::min(index, clean);
        to = std::max(index, clean);
    } else {
        // The saved state is gone from the history (an edit after undoing
        // past it): what was marked stays marked, everything edited since is.
        to = index;
    }
    std::vector<TResource*> touched;
    for (int k = from; k < to; ++k)
        if (const auto* c = dynamic_cast<const TDocumentCommand*>(Stack.command(k)))
            c->Touched(touched);
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    MarkTouched(touched);
    if (InStroke() && !StrokeBefore.SameBytes(TBodySnapshot::Of(StrokeTarget)))
        StrokeTarget->MarkModified();
}

bool TDocument::IsAttached(const TResource* resource) const
{
    for (const TResource* r = resource; r != nullptr; r = r->Parent) {
        if (r == &Tree)
            return true;
        if (r->Parent == nullptr || r->Parent->IndexOf(r) < 0)
            return false;
    }
    return false;
}
