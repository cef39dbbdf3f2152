/*
 * Collects what the document, view model, canvas, preview and options say now into one value. It
 * keeps nothing between calls, so a caller has to ask again after a change.
 */
#include "editor/commands/ViewState.h"

#include "document/Document.h"
#include "document/ViewModel.h"
#include "editor/canvas/CanvasController.h"
#include "editor/preview/PreviewPanel.h"
#include "platform/Settings.h"

namespace {

TLineKind KindOf(const TResource* r)
{
    // A selected line may stand for no resource, so null is sorted out before GetKind.
    if (r == nullptr)
        return TLineKind::NoResource;
    switch (r->GetKind()) {
    case KIND_IMAGE: return TLineKind::Image;
    case KIND_TEXT: return TLineKind::Text;
    case KIND_LIST: return TLineKind::List;
    default: return TLineKind::Data;
    }
}

}  // namespace

TViewState ViewStateOf(const TDocument& document, const TViewModel& model, const TCanvasController& canvas,
                       const TPreviewPanel& preview, int recentFiles, const TOptions& options)
{
    TViewState v;
    v.FileLoaded = document.Loaded();
    // Each flag builds on the one before: no file means no filter view, and no filter view means
    // no changed view.
    v.FilterView = v.FileLoaded && model.FilterViewShown();
    v.ChangedView = v.FilterView && model.ExtraViewShown();
    v.FontView = model.FontViewShown(options.Fonts);
    v.HasFrames = !preview.PreviewFrames.empty();
    const TListResource* list = document.CurrentList();
    v.InsideList = list != nullptr && list->Parent != nullptr;
    v.SelectedRow = model.Selected();
    v.RowCount = model.LineCount();
    // Without a selected row, Selected keeps its default.
    if (v.SelectedRow >= 0)
        v.Selected = KindOf(model.LineResource(v.SelectedRow));
    v.Special = options.Special;
    v.CanUndo = document.History().canUndo();
    v.CanRedo = document.History().canRedo();
    v.RecentCount = recentFiles;
    v.Zoom = canvas.Zoom();
    const TPixelArea area = canvas.TransformArea();
    // An empty area of 0 x 0 has equal sides too, hence the first test; 16 x 16 passes, 16 x 8
    // does not.
    v.AreaSquare = !area.Empty() && area.Width == area.Height;
    v.ApplyToView = canvas.ApplyToView();
    return v;
}
