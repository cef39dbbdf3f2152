#pragma once
// The tools that draw a shape from the cell pressed to the cell under the
// pointer, shown over the bitmap while the button is held and drawn, as one
// edit, when it is let go: line, rectangle, filled rectangle.
#include "editor/canvas/tools/CanvasTool.h"

class TShapeTool : public TCanvasTool {
public:
    void Press(TToolHost& host, TCell cell, bool lit, bool toggle) override;
    void Move(TToolHost& host, TCell cell, bool lit, bool toggle) override;
    void Release(TToolHost& host) override;
    bool Dragging() const override { return Active; }
    void DrawOverlay(QPainter& painter, const QRect& exposed, const TOverlayStyle& style) const override;
    void Reset() override;
    // The cells shown over the bitmap now.
    const std::vector<TCell>& Shape() const { return Cells; }

protected:
    // The shape's cells between the two corners.
    virtual std::vector<TCell> ShapeCells(TCell anchor, TCell cell) const = 0;

private:
    TCell Anchor;
    bool Lit = true;
    bool Active = false;
    std::vector<TCell> Cells;
};

class TLineTool : public TShapeTool {
public:
    QString Caption() const override { return QStringLiteral("Line"); }
    const char* ObjectName() const override { return "ToolLine1"; }
    QKeySequence Key() const override { return QKeySequence(Qt::Key_L); }

protected:
    std::vector<TCell> ShapeCells(TCell anchor, TCell cell) const override { return LineCells(anchor, cell); }
};

class TRectangleTool : public TShapeTool {
public:
    QString Caption() const override { return QStringLiteral("Rectangle"); }
    const char* ObjectName() const override { return "ToolRectangle1"; }
    QKeySequence Key() const override { return QKeySequence(Qt::Key_R); }

protected:
    std::vector<TCell> ShapeCells(TCell anchor, TCell cell) const override
    {
        return RectangleCells(anchor, cell, false);
    }
};

class TFilledRectangleTool : public TShapeTool {
public:
    QString Caption() const override { return QStringLiteral("Filled rectangle"); }
    const char* ObjectName() const override { return "ToolFilledRectangle1"; }
    QKeySequence Key() const override { return QKeySequence(Qt::SHIFT | Qt::Key_R); }

protected:
    std::vector<TCell> ShapeCells(TCell anchor, TCell cell) const override
    {
        return RectangleCells(anchor, cell, true);
    }
};
