#pragma once
// The canvas controller: the enlarged bitmap of the selected resource in its
// scroll area, its zoom, the keyboard's cell cursor, the selection, the
// drawing tools, the transforms of the Bitmap menu and copy and paste of the
// selection. It shows the document's selected bitmap and follows every
// change of its bytes; its tools and transforms change the bitmap through
// the document's history.
#include <QObject>
#include <QPointF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "editor/canvas/tools/CanvasTool.h"
#include "store/Transforms.h"

class QScrollArea;
class QWidget;
class TDocument;
class TPaintBox;
class TViewModel;
class TShell;

class TCanvasController : public QObject, private TToolHost {
    Q_OBJECT
public:
    // The zoom at start, and of View > Actual size.
    static constexpr int CanvasScale = 5;

    TCanvasController(TShell& shell, TDocument& document, const TViewModel& model, std::function<bool(int)> stepLine, QWidget* client);
    ~TCanvasController() override;

    // ---- controls ----
    QWidget* mcPnlGraph;
    QScrollArea* mcScroll;  // inside mcPnlGraph, holds mcPaint
    TPaintBox* mcPaint;

    // The cell of the last mouse event that painted: the same cell twice
    // paints once.
    int LastPaintColumn = -1;
    int LastPaintRow = -1;

    // ---- drawing ----
    // The bitmap onto the canvas buffer, from the grey up.
    void mcPaintPaint();
    // The whole bitmap onto the canvas, at once.
    void DrawCanvasNow();
    // The bitmap shown anew at the next paint (another bitmap, another size,
    // other pixels); the selection and the cursor stay on the same bitmap.
    void RepaintCanvas();
    // One error box per bitmap shown for a bitmap that cannot be drawn.
    void ReportPaintError(const QString& message);
    // The bitmap the canvas shows (the document's selected bitmap, once shown).
    const TGraphicResource* Shown() const { return ShownBitmap; }
    // Runs f as the window runs its handlers: an error becomes the error box.
    void Guarded(const std::function<void()>& f);

    // ---- zoom ----
    int Zoom() const { return ZoomLevel; }
    // Sets the zoom (clamped to 1..32); the canvas point at stays under the
    // pointer, or the view keeps its middle when at is negative.
    void SetZoom(int zoom, QPointF at = QPointF(-1, -1));

    // ---- mouse and keyboard ----
    void mcPaintMouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);
    void mcPaintMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);
    // The last button let go: the stroke or shape becomes one edit.
    void MouseUp(Qt::MouseButtons buttons);
    // A key on the focused canvas; true when it was one of the canvas's.
    bool Key(int key, Qt::KeyboardModifiers modifiers);
    // Tab, PageDown and their reverse: the next line of the list; false when
    // there is none.
    bool StepLine(int step);

    // ---- tools ----
    const std::vector<std::unique_ptr<TCanvasTool>>& Tools() const { return ToolSet; }
    const TCanvasTool& Tool() const { return *ToolSet[CurrentTool]; }
    int ToolIndex() const { return int(CurrentTool); }
    void SetTool(int index);
    TOverlayStyle OverlayStyle() const;

    // ---- selection and cursor ----
    const TPixelArea& Selection() const { return SelectionArea; }
    TCell Cursor() const { return CursorCell; }
    // Drops the selection (Escape).
    void DropSelection();

    // ---- transforms, copy and paste of the selection ----
    // What the transforms act on: the selection, else the whole bitmap.
    TPixelArea TransformArea() const;
    // A transform of the selection, else of the bitmap, or of every bitmap
    // of the view when ApplyToView is on: one edit of the history named text.
    void Transform(TTransform op, const QString& text);
    bool ApplyToView() const { return ApplyToAll; }
    void SetApplyToView(bool on);
    // Copy and paste of the selection when there is one; false otherwise.
    bool CopySelection();
    bool PasteSelection();

    // The content panel grew by dw and dh pixels past the layout's size.
    void Grow(int dw, int dh);

signals:
    // The zoom, the tool or the selection changed: what the menus offer may
    // change with them.
    void StateChanged();

private:
    // TToolHost
    TGraphicResource& Bitmap() override;
    void Edit(const QString& text, const std::function<void()>& edit) override;
    bool InStroke() const override;
    void BeginStroke() override;
    void EndStroke() override;
    void ShowCells(const std::vector<TCell>& cells) override;
    void SetSelection(const TPixelArea& area) override;
    void OverlayChanged() override;

    // The document selected another resource, or changed bytes.
    void ShowSelection();
    void ShowBodies(const std::vector<TResource*>& resources);
    // The canvas as large as the bitmap at the zoom, and at least the visible area.
    void UpdateCanvasSize();
    // Draws the given cells into the canvas buffer and shows them at once.
    void DrawCells(const std::vector<TCell>& cells);
    void ShowCanvasStatus();
    void MoveCursor(int dx, int dy, bool extend);
    void PaintCursorCell(int mode);  // 1 set, 0 clear, -1 toggle

    TShell& Shell;
    TDocument& Document;
    // Selects the line step lines away in the list and shows it (the window
    // hands the browser's).
    std::function<bool(int)> StepListLine;
    // The lines of the view: what "Apply to every bitmap of this view" walks.
    const TViewModel& Model;
    std::vector<std::unique_ptr<TCanvasTool>> ToolSet;
    size_t CurrentTool = 0;
    int ZoomLevel = CanvasScale;
    // The bitmap the selection and the cursor belong to.
    const TGraphicResource* ShownBitmap = nullptr;
    TPixelArea SelectionArea;
    TCell SelectionAnchor;
    TCell CursorCell;
    bool ApplyToAll = false;
    bool PaintErrorReported = false;
};
