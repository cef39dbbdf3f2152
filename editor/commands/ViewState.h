#pragma once
// What the view shows now, as the enabling rules see it, read from the
// parts' own state (never from their widgets).
#include "document/CommandState.h"

class TCanvasController;
class TDocument;
class TPreviewPanel;
class TViewModel;
struct TOptions;

TViewState ViewStateOf(const TDocument& document, const TViewModel& model, const TCanvasController& canvas,
                       const TPreviewPanel& preview, int recentFiles, const TOptions& options);
