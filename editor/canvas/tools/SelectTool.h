#pragma once
// The selection: the rectangle of cells from the one pressed to the one under
// the pointer becomes the canvas's selection, which the transforms, Copy and
// Paste then act on.
#include "editor/canvas/tools/CanvasTool.h"

class TSelectTool : public TCanvasTool {
public:
    QString Caption() const override { return QStringLiteral("Select"); }
    const char* ObjectName() const override { return "ToolSelect1"; }
    QKeySequence Key() const override { return QKeySequence(Qt::Key_S); }
    void Press(TToolHost& host, TCell cell, bool lit, bool toggle) override;
    void Move(TToolHost& host, TCell cell, bool lit, bool toggle) override;
    void Release(TToolHost&) override { Active = false; }
    bool Dragging() const override { return Active; }
    void Reset() override { Active = false; }

    // The cells between two corners, limited to the bitmap.
    static TPixelArea AreaBetween(TCell a, TCell b, const TGraphicResource& bitmap);

private:
    TCell Anchor;
    bool Active = false;
};
