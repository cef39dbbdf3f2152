#pragma once
// The flood fill: the area of like pixels around the cell pressed takes the
// button's colour, one edit.
#include "editor/canvas/tools/CanvasTool.h"

class TFillTool : public TCanvasTool {
public:
    QString Caption() const override { return QStringLiteral("Fill"); }
    const char* ObjectName() const override { return "ToolFill1"; }
    QKeySequence Key() const override { return QKeySequence(Qt::Key_F); }
    void Press(TToolHost& host, TCell cell, bool lit, bool toggle) override;
    void Move(TToolHost&, TCell, bool, bool) override {}
    void Release(TToolHost&) override {}
};
