#pragma once
// The drawing tools of the canvas behind one small interface: a press, the
// moves while a button is held, the release, and what the tool draws over
// the bitmap meanwhile. A tool knows the bitmap and the history only through
// its host (the canvas), so it can be tried on a bitmap of its own; a new
// tool is one new class.
#include <QKeySequence>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "store/Drawing.h"
#include "store/Transforms.h"

class QPainter;

// What the canvas offers its tools.
class TToolHost {
public:
    virtual ~TToolHost() = default;
    // The bitmap shown; never nullptr while a tool is pressed or moved.
    virtual TGraphicResource& Bitmap() = 0;
    // Runs edit, which changes pixels of the bitmap, as one edit of the
    // history named text (also when it stops with an error part way).
    virtual void Edit(const QString& text, const std::function<void()>& edit) = 0;
    // A paint stroke: the pixels change directly while the button is held,
    // and EndStroke makes the stroke one edit of the history.
    virtual bool InStroke() const = 0;
    virtual void BeginStroke() = 0;
    virtual void EndStroke() = 0;
    // Cells of a stroke were changed directly: drawn now, and marked.
    virtual void ShowCells(const std::vector<TCell>& cells) = 0;
    // The selection of the canvas (empty: none).
    virtual void SetSelection(const TPixelArea& area) = 0;
    // What the tool draws over the bitmap changed.
    virtual void OverlayChanged() = 0;
};

// How the canvas draws a tool's overlay.
struct TOverlayStyle {
    int Zoom = 1;
    int Gap = 0;             // the grid's gap at the right and bottom of each cell
    unsigned SetColour = 0;  // 0x00BBGGRR, as the options keep colours
    unsigned ClearColour = 0;
};

class TCanvasTool {
public:
    virtual ~TCanvasTool() = default;
    // The tool's name as the Tool submenu and the status bar show it.
    virtual QString Caption() const = 0;
    // Its item of the Tool submenu.
    virtual const char* ObjectName() const = 0;
    // The key that picks it on the focused canvas (shown in the menu, not a
    // shortcut: the letters belong to the text box elsewhere).
    virtual QKeySequence Key() const = 0;

    // A button went down on cell: lit for the left button (the right one
    // clears), toggle with Ctrl held.
    virtual void Press(TToolHost& host, TCell cell, bool lit, bool toggle) = 0;
    // The pointer reached another cell with a button held.
    virtual void Move(TToolHost& host, TCell cell, bool lit, bool toggle) = 0;
    // The last button was let go.
    virtual void Release(TToolHost& host) = 0;
    // A press of a second button while true is passed over.
    virtual bool Dragging() const { return false; }
    // Draws what the tool shows over the bitmap while a button is held.
    virtual void DrawOverlay(QPainter& painter, const QRect& exposed, const TOverlayStyle& style) const;
    // Forgets a drag in progress (another tool, another bitmap).
    virtual void Reset() {}
};

// The canvas's tools, in the order of the Tool submenu: pencil, line,
// rectangle, filled rectangle, fill, select.
std::vector<std::unique_ptr<TCanvasTool>> MakeCanvasTools();
