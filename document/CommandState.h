#pragma once
// Which commands the window offers, worked out in one place from the state
// of the document and the view. The window applies the result whenever
// something it depends on changes, and the handlers check the same state
// rather than conditions of their own.
#include <cstdint>

enum class TLineKind : uint8_t { None, NoResource, Image, Text, List, Data };

struct TViewState {
    bool FileLoaded = false;
    bool FilterView = false;    // a filter of the settings file is shown, not "All"
    bool FontView = false;      // ... and its title is one of the Fonts
    bool HasFrames = false;     // the view has bitmaps to play
    bool InsideList = false;    // "All" shows a list below the top one
    int SelectedRow = -1;       // -1: no line selected
    int RowCount = 0;
    TLineKind Selected = TLineKind::None;  // NoResource: a separator or "Res. not found"
    bool Special = false;       // the Resource menu is shown
    bool CanUndo = false;
    bool CanRedo = false;
    int RecentCount = 0;        // files in File > Recent files
    int Zoom = 5;               // screen pixels per bitmap pixel on the canvas
    bool AreaSquare = false;    // the selection, else the bitmap shown, is square
    bool ApplyToView = false;   // the transforms act on every bitmap of the view
    bool ChangedView = false;   // the view "Changed" of a comparison (FilterView too)
};

struct TCommandState {
    // File
    bool Save = false;
    bool SaveAs = false;
    bool ExportBitmaps = false;
    bool ImportBitmaps = false;
    // Edit
    bool Undo = false;
    bool Redo = false;
    // Bitmap menu, as a whole: its items act on the selected bitmap
    bool BitmapMenu = false;
    // Resource menu and its items
    bool ResourceMenuVisible = false;
    bool ResourceMenu = false;
    bool Clear = false;
    bool Remove = false;
    bool Add = false;
    bool ExportResource = false;
    bool ImportResource = false;
    // Tools
    bool FontMaker = false;
    bool FontSample = false;  // offered exactly with the font maker
    // Browser and preview
    bool FilterBox = false;
    bool OpenList = false;    // sbOpen shown
    bool ParentList = false;  // sbParent shown
    bool Playback = false;    // previous, play, next
    // File > Recent files, as a whole
    bool RecentFiles = false;
    // A folder dropped on the list offers Import bitmaps from it
    bool FolderDrop = false;
    // View menu
    bool ZoomIn = false;
    bool ZoomOut = false;
    bool ZoomReset = false;
    // Bitmap menu: tools and transforms of the bitmap shown
    bool Tools = false;
    bool Transforms = false;
    bool QuarterTurns = false;  // rotate 90 degrees: square areas only
    bool ApplyToView = false;
    // File: compare with another file, export and import a theme
    bool Compare = false;
    bool ExportTheme = false;
    bool ImportTheme = false;

    bool operator==(const TCommandState& o) const;
};

struct TResourceMenuState {
    bool Clear = false;
    bool Remove = false;
    bool Add = true;
    bool Export = false;
    bool Import = false;
};

// selectedRow: the selected line (-1 for none); rowCount: lines in the list;
// rowHasResource: the selected line carries a resource. "Remove" only on the
// last line.
TResourceMenuState ResourceMenuState(int selectedRow, int rowCount, bool rowHasResource);

TCommandState ComputeCommandState(const TViewState& view);
