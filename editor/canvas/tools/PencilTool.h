#pragma once
// The pencil: sets pixels with the left button and clears them with the
// right one (flips them with Ctrl) along the pointer's way, the whole stroke
// from press to release one edit.
#include "editor/canvas/tools/CanvasTool.h"

class TPencilTool : public TCanvasTool {
public:
    QString Caption() const override { return QStringLiteral("Pencil"); }
    const char* ObjectName() const override { return "ToolPencil1"; }
    QKeySequence Key() const override { return QKeySequence(Qt::Key_B); }
    void Press(TToolHost& host, TCell cell, bool lit, bool toggle) override;
    void Move(TToolHost& host, TCell cell, bool lit, bool toggle) override;
    void Release(TToolHost& host) override;
    void Reset() override { HasLast = false; }

private:
    // The cells from the last one painted to cell, that one left out.
    std::vector<TCell> StrokeCells(const TGraphicResource& bitmap, TCell cell) const;
    TCell Last;
    bool HasLast = false;
};
