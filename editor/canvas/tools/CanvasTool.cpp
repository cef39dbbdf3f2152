/*
 * Creates one object of each tool, owned by the returned vector, and supplies the empty overlay
 * that the pencil, fill and select tools inherit. Code that picks a tool by its index depends on
 * the order here.
 */
#include "editor/canvas/tools/CanvasTool.h"

#include "editor/canvas/tools/FillTool.h"
#include "editor/canvas/tools/PencilTool.h"
#include "editor/canvas/tools/SelectTool.h"
#include "editor/canvas/tools/ShapeTools.h"

void TCanvasTool::DrawOverlay(QPainter&, const QRect&, const TOverlayStyle&) const {}

std::vector<std::unique_ptr<TCanvasTool>> MakeCanvasTools()
{
    std::vector<std::unique_ptr<TCanvasTool>> tools;
    tools.push_back(std::make_unique<TPencilTool>());
    tools.push_back(std::make_unique<TLineTool>());
    tools.push_back(std::make_unique<TRectangleTool>());
    tools.push_back(std::make_unique<TFilledRectangleTool>());
    tools.push_back(std::make_unique<TFillTool>());
    tools.push_back(std::make_unique<TSelectTool>());
    return tools;
}
