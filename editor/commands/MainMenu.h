#pragma once
// The rows of the main window's one table of commands: every menu, item and
// separator in the order the menu bar shows them, with its caption,
// shortcuts, the field of TCommandState that enables it and what it runs:
// an item the window has a handler for runs that handler (Ouvrir1 runs
// Ouvrir1Click, Options1 runs Options, ...), which calls the part that does
// the work; the items added since (Compare, Find, the tools, the transforms,
// Zoom, Import picture, Export font, ...) call their part directly.
#include <functional>
#include <vector>

#include "editor/commands/CommandTable.h"

class TCanvasController;
class TComparison;
class TPictureCommands;
class TDocument;
class TFindCommands;
class TPreviewPanel;
class TSmallWindows;
class TTranslateCommands;

// The main window's menu handlers, each under its item's handler name.
struct TMainMenuHandlers {
    // File
    std::function<void()> Ouvrir1Click, Enregistrer1Click, Saveas1Click, Exportall1Click, Importall1Click,
        Quitter1Click;
    // Bitmap
    std::function<void()> Copy1Click, Paste1Click, Changesize1Click, Export1Click, Import1Click;
    // Resource
    std::function<void()> Clear2Click, Delete2Click, Add2Click, Export2Click, Import2Click;
    // Tools and ?
    std::function<void()> Font1Click, Options, About;
};

struct TMainMenuParts {
    TMainMenuHandlers Window;
    TDocument& Document;
    TPictureCommands& Pictures;
    TComparison& Comparison;
    TTranslateCommands& Translate;
    TFindCommands& Finder;
    TCanvasController& Canvas;
    TPreviewPanel& Preview;
    TSmallWindows& Windows;
    TCommandTable& Table;
};

// Each row keeps a copy of parts (references and the window's handlers): the
// parts and the window must outlive the menus built from the rows.
std::vector<TCommandRow> MainMenuRows(const TMainMenuParts& parts);
