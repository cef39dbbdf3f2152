// The canvas controller's edits of a whole area: the transforms of the
// Bitmap menu (on the selection, the bitmap or every bitmap of the view,
// each one edit of the history) and copy and paste of the selection.
#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>

#include "bitmapio/BitmapExchange.h"
#include "document/Document.h"
#include "editor/Shell.h"
#include "document/ViewModel.h"
#include "editor/canvas/CanvasController.h"
#include "store/Transforms.h"

// Gives an empty area when no bitmap is current. Transform calls this only for a single bitmap;
// the whole-view path passes no area.
TPixelArea TCanvasController::TransformArea() const
{
    const TGraphicResource* g = Document.CurrentGraphic();
    if (g == nullptr)
        return {};
    if (!SelectionArea.Empty())
        return SelectionArea;
    TPixelArea all;
    all.Width = g->Width;
    all.Height = g->Height;
    return all;
}

void TCanvasController::SetApplyToView(bool on)
{
    // The signal goes out even when on equals the current value.
    ApplyToAll = on;
    emit StateChanged();
}

void TCanvasController::Transform(TTransform op, const QString& text)
{
    if (!Shell.Offered(&TCommandState::Transforms))
        return;
    // Menu captions mark their access key with an ampersand, so "&Invert" is recorded as "Invert".
    const QString name = QString(text).remove('&');
    if (ApplyToAll) {
        std::vector<TResource*> bitmaps;
        // A resource on several lines is taken once: a mirror applied twice would undo itself.
        // Lines without a resource and other kinds are passed over.
        for (TResource* r : Model.LineResources())
            if (r != nullptr && r->GetKind() == KIND_IMAGE &&
                std::find(bitmaps.begin(), bitmaps.end(), r) == bitmaps.end())
                bitmaps.push_back(r);
        if (bitmaps.empty())
            return;
        const int n = int(bitmaps.size());
        Shell.ShowProgressWindow();
        try {
            Document.RecordedEdit(bitmaps, name, [&] {
                for (int i = 0; i < n; ++i) {
                    ApplyTransform(*static_cast<TGraphicResource*>(bitmaps[size_t(i)]), op);
                    // With 130 bitmaps this reports 0, 64 and 128; the call after the loop reports
                    // 130.
                    if (i % 64 == 0)
                        Shell.ShowProgress(i, n);
                }
                Shell.ShowProgress(n, n);
            });
        } catch (...) {
            // The progress window must go on the error path too, before the error travels on to
            // the caller.
            Shell.HideProgressWindow();
            throw;
        }
        Shell.HideProgressWindow();
        return;
    }
    TGraphicResource* g = Document.CurrentGraphic();
    if (g == nullptr)
        return;
    const TPixelArea area = TransformArea();
    // Checked before RecordedEdit, so a transform that does not fit records nothing.
    if (!TransformFits(op, area))
        return;
    Document.RecordedEdit({g}, name, [&] { ApplyTransform(*g, op, area); });
}

bool TCanvasController::CopySelection()
{
    const TGraphicResource* g = Document.CurrentGraphic();
    if (g == nullptr || SelectionArea.Empty())
        return false;
    const TPixelGrid grid = ReadPixels(*g, SelectionArea);
    // True means the request was handled: TBitmapCommands::Copy would otherwise copy the whole
    // bitmap instead.
    if (grid.Width == 0 || grid.Height == 0)
        return true;
    // A scratch resource outside the document, so sizing and filling it needs no history entry.
    TGraphicResource part(0, TYPE_IMAGE);
    part.Resize(grid.Width, grid.Height);
    WritePixels(part, 0, 0, grid);
    CopyToClipBoard(&part, *QGuiApplication::clipboard());
    return true;
}

bool TCanvasController::PasteSelection()
{
    TGraphicResource* g = Document.CurrentGraphic();
    if (g == nullptr || SelectionArea.Empty())
        return false;
    // The clipboard's picture at its own size, then laid over the bitmap at
    // the selection's top-left corner, cut at the bitmap's edges.
    TGraphicResource picture(0, TYPE_IMAGE);
    picture.Resize(1, 1);
    // Reading the clipboard before RecordedEdit means a failed read records no edit, and true
    // keeps TBitmapCommands::Paste from pasting over the whole bitmap.
    if (!PasteFromClipBoard(&picture, *QGuiApplication::clipboard(), false))
        return true;
    const TPixelGrid grid = ReadPixels(picture, UsableArea(picture));
    const TPixelArea at = SelectionArea;
    Document.RecordedEdit({g}, "Paste", [&] { WritePixels(*g, at.Left, at.Top, grid); });
    return true;
}
