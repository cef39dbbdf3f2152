#pragma once
// What the resource list shows, without a widget: the view chosen (0 "All",
// then the filters of the file, then a view another part adds, such as the
// comparison's "Changed"), its lines with the resource behind each, the
// frames of a filter view, the selected line and the lines a comparison
// marks. The browser draws it; the commands, the preview, the font sample
// and the command-line tool read the lines from it.
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "document/Document.h"
#include "filters/ViewLines.h"

class TGraphicResource;
class TListResource;
class TResource;

class TViewModel : public QObject {
    Q_OBJECT
public:
    explicit TViewModel(TDocument& document, QObject* parent = nullptr);

    // ---- views ----
    // 0 "All", 1.. the filters of the file, then the added view.
    int View() const { return ViewNo; }
    bool FilterViewShown() const { return ViewNo > 0; }
    // "All", the names of the filters, then the added view's name.
    std::vector<QString> ViewNames() const;
    // Shows a view (out of range: "All") from its first line, nothing
    // selected; "All" starts at the top of the tree.
    void SetView(int view);
    // Takes a view as the one shown without building its lines (the caller
    // walks to a list and rebuilds).
    void ChooseView(int view);
    // The view shown is a filter whose title is one of fonts (case ignored).
    bool FontViewShown(const std::vector<std::string>& fonts) const;
    // A view of another part after the filters: its lines are the resources
    // lines() gives, in order. Signals ViewsChanged.
    void AddExtraView(const QString& name, std::function<std::vector<TResource*>()> lines);
    // Takes it away again; when it was shown, "All" is shown (not rebuilt).
    void RemoveExtraView();
    bool ExtraViewShown() const;

    // Labels show the display names the filters give (DisplayNames=1).
    void SetDisplayNames(bool on) { Names = on; }
    bool DisplayNames() const { return Names; }

    // ---- lines ----
    // Builds the lines of the view shown from the tree as it is now; the
    // selected line stays when keepSelection and it is still a line.
    // Signals LinesChanged.
    void Rebuild(bool keepSelection);
    // No lines, no frames, nothing selected: the tree is going.
    void Forget();
    // Forget came last: the lines are of no tree.
    bool Forgotten() const { return Gone; }
    const std::vector<TViewLine>& Lines() const { return ViewLines; }
    int LineCount() const { return int(ViewLines.size()); }
    // The resource behind a line (nullptr for separators, "Res. not found"
    // and rows out of range).
    TResource* LineResource(int row) const;
    // The resource behind every line, in order: what the bulk commands walk.
    const std::vector<TResource*>& LineResources() const { return Resources; }
    // The first line of resource, -1 when the view has none.
    int RowOf(const TResource* resource) const;
    // The bitmaps of a filter view in the order of its lines: the frames the
    // preview plays (none in the view "All").
    const std::vector<TGraphicResource*>& Frames() const { return ViewFrames; }

    // ---- selection ----
    int Selected() const { return Row; }
    // A row out of range selects nothing.
    void SetSelected(int row);

    // ---- comparison marks ----
    // The id paths whose lines differ from another file; tip is the line
    // added to their tooltips. Signals DifferencesChanged.
    void SetDiffering(std::unordered_set<std::string> idPaths, const QString& tip);
    void ClearDiffering() { SetDiffering({}, QString()); }
    bool LineDiffers(int row) const;
    const QString& DifferingTip() const { return DiffersTip; }

    // After an undo, a redo or an edit of a list: the lines show the new
    // tree with the resource that changed selected, in its own list when the
    // view shown has no line of it. Runs on the document's HistoryMoved.
    void FollowHistory(const TDocument::TFocus& focus);

signals:
    // The lines were built anew (or forgotten).
    void LinesChanged();
    // The views offered changed (a view added or taken away), or the one shown.
    void ViewsChanged();
    void DifferencesChanged();

private:
    // The lines of the view shown, as Rebuild makes them, unsignalled.
    void BuildLines(bool keepSelection);

    TDocument& Document;
    int ViewNo = 0;
    int Row = -1;
    bool Names = false;
    bool Gone = true;
    std::vector<TViewLine> ViewLines;
    std::vector<TResource*> Resources;
    std::vector<TGraphicResource*> ViewFrames;
    QString ExtraName;
    std::function<std::vector<TResource*>()> ExtraLines;
    std::unordered_set<std::string> Differing;
    QString DiffersTip;
};
