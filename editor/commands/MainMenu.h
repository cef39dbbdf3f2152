#pragma once
// The rows of the main window's one table of commands: every menu, item and
// separator in the order the menu bar shows them, with its caption,
// shortcuts, the field of TCommandState that enables it and the part whose
// command it runs.
#include <functional>
#include <vector>

#include "editor/commands/CommandTable.h"

class TBitmapCommands;
class TCanvasController;
class TComparison;
class TPictureCommands;
class TDocument;
class TFileCommands;
class TFindCommands;
class TPreviewPanel;
class TResourceCommands;
class TSmallWindows;
class TTranslateCommands;

struct TMainMenuParts {
    TDocument& Document;
    TFileCommands& Files;
    TBitmapCommands& Bitmaps;
    TPictureCommands& Pictures;
    TResourceCommands& Resources;
    TComparison& Comparison;
    TTranslateCommands& Translate;
    TFindCommands& Finder;
    TCanvasController& Canvas;
    TPreviewPanel& Preview;
    TSmallWindows& Windows;
    TCommandTable& Table;
    // The window's own: File > Exit, Tools > Options, ? > About.
    std::function<void()> Quit;
    std::function<void()> Options;
    std::function<void()> About;
};

// Each row keeps a copy of parts (references): the parts must outlive the
// menus built from the rows.
std::vector<TCommandRow> MainMenuRows(const TMainMenuParts& parts);
