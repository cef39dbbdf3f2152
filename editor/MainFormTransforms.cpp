// TfrmMainForm: the transforms of the Bitmap menu (on the selection, the
// bitmap or every bitmap of the view, each one edit of the history) and copy
// and paste of the selection.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <algorithm>

#include "bitmapio/BitmapExchange.h"
#include "editor/MainForm.h"
#include "store/Transforms.h"

// ===========================================================================
// Transforms, copy and paste of the selection
// ===========================================================================

TPixelArea TfrmMainForm::TransformArea() const
{
    if (CurrentGraphic == nullptr)
        return {};
    if (!mcPaint->Selection.Empty())
        return mcPaint->Selection;
    TPixelArea all;
    all.Width = CurrentGraphic->Width;
    all.Height = CurrentGraphic->Height;
    return all;
}

void TfrmMainForm::TransformCommand(TTransform op, const QString& text)
{
    if (!Commands().Transforms)
        return;
    const QString name = QString(text).remove('&');
    if (ApplyToView1->isChecked()) {
        std::vector<TResource*> bitmaps;
        for (TResource* r : LineResources())
            if (r != nullptr && r->GetKind() == KIND_IMAGE && std::find(bitmaps.begin(), bitmaps.end(), r) == bitmaps.end())
                bitmaps.push_back(r);
        if (bitmaps.empty())
            return;
        const int n = int(bitmaps.size());
        ShowProgressWindow();
        try {
            RecordedEdit(bitmaps, name, [&] {
                for (int i = 0; i < n; ++i) {
                    ApplyTransform(*static_cast<TGraphicResource*>(bitmaps[size_t(i)]), op);
                    if (i % 64 == 0)
                        ShowProgress(i, n);
                }
                ShowProgress(n, n);
            });
        } catch (...) {
            HideProgressWindow();
            throw;
        }
        HideProgressWindow();
        // The "*" marks of the lines changed, without rebuilding the list.
        for (int row = 0; row < mcListe->count(); ++row) {
            const TResource* r = LineResource(row);
            QListWidgetItem* item = mcListe->item(row);
            if (r != nullptr && r->Modified && !item->text().startsWith('*'))
                item->setText("*" + item->text());
        }
        RepaintCanvas();
    } else {
        if (CurrentGraphic == nullptr)
            return;
        const TPixelArea area = TransformArea();
        if (!TransformFits(op, area))
            return;
        RecordedEdit({CurrentGraphic}, name, [&] { ApplyTransform(*CurrentGraphic, op, area); });
        RepaintCanvas();
        MarkCurrentItem();
    }
    ShowPreviewFrame();
}

bool TfrmMainForm::CopySelection()
{
    if (CurrentGraphic == nullptr || mcPaint->Selection.Empty())
        return false;
    const TPixelGrid grid = ReadPixels(*CurrentGraphic, mcPaint->Selection);
    if (grid.Width == 0 || grid.Height == 0)
        return true;
    TGraphicResource part(0, TYPE_IMAGE);
    part.Resize(grid.Width, grid.Height);
    WritePixels(part, 0, 0, grid);
    CopyToClipBoard(&part, *QGuiApplication::clipboard());
    return true;
}

bool TfrmMainForm::PasteSelection()
{
    if (CurrentGraphic == nullptr || mcPaint->Selection.Empty())
        return false;
    // The clipboard's picture at its own size, then laid over the bitmap at
    // the selection's top-left corner, cut at the bitmap's edges.
    TGraphicResource picture(0, TYPE_IMAGE);
    picture.Resize(1, 1);
    if (!PasteFromClipBoard(&picture, *QGuiApplication::clipboard(), false))
        return true;
    const TPixelGrid grid = ReadPixels(picture, UsableArea(picture));
    const TPixelArea at = mcPaint->Selection;
    RecordedEdit({CurrentGraphic}, "Paste", [&] { WritePixels(*CurrentGraphic, at.Left, at.Top, grid); });
    RepaintCanvas();
    MarkCurrentItem();
    ShowPreviewFrame();
    return true;
}
