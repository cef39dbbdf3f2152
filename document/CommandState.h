#pragma once
// Which commands the window offers, worked out in one place from the state
// of the document and the view. The window applies the result whenever
// something it depends on changes, and the handlers check the same state
// rather than conditions of their own.
#include <cstdint>
#include <string>
#include <vector>

enum class TLineKind : uint8_t { None, NoResource, Image, Text, List, Data };

struct TViewState {
    bool FileLoaded = false;
    bool FilterView = false;  // a filter of the settings file is shown, not "All"
    bool FontView = false;    // ... and its title is one of the Fonts
    bool HasFrames = false;   // the view has bitmaps to play
    bool InsideList = false;  // "All" shows a list below the top one
    int SelectedRow = -1;     // -1: no line selected
    int RowCount = 0;
    TLineKind Selected = TLineKind::None;  // NoResource: a separator or "Res. not found"
    bool Special = false;                  // the Resource menu is shown
    bool CanUndo = false;
    bool CanRedo = false;
    int RecentCount = 0;       // files in File > Recent files
    int Zoom = 5;              // screen pixels per bitmap pixel on the canvas
    bool AreaSquare = false;   // the selection, else the bitmap shown, is square
    bool ApplyToView = false;  // the transforms act on every bitmap of the view
    bool ChangedView = false;  // the view "Changed" of a comparison (FilterView too)
};

// Every command the enabling rules govern, in menu order, with what it is.
// A field exists only through this list, so the equality, the tests' table
// of every field and the window's table of commands cannot miss one.
#define ORVEK_COMMAND_FIELDS(X)                                                                                        \
    /* File */                                                                                                         \
    X(Save)                                                                                                            \
    X(SaveAs)                                                                                                          \
    X(ExportBitmaps)                                                                                                   \
    X(ImportBitmaps)                                                                                                   \
    /* Edit */                                                                                                         \
    X(Undo)                                                                                                            \
    X(Redo)                                                                                                            \
    /* Bitmap menu, as a whole: its items act on the selected bitmap */                                                \
    X(BitmapMenu)                                                                                                      \
    /* Resource menu and its items */                                                                                  \
    X(ResourceMenuVisible)                                                                                             \
    X(ResourceMenu)                                                                                                    \
    X(Clear)                                                                                                           \
    X(Remove)                                                                                                          \
    X(Add)                                                                                                             \
    X(ExportResource)                                                                                                  \
    X(ImportResource)                                                                                                  \
    /* Tools; the font sample is offered exactly with the font maker */                                                \
    X(FontMaker)                                                                                                       \
    X(FontSample)                                                                                                      \
    /* Browser and preview: sbOpen and sbParent shown; previous, play, next */                                         \
    X(FilterBox)                                                                                                       \
    X(OpenList)                                                                                                        \
    X(ParentList)                                                                                                      \
    X(Playback)                                                                                                        \
    /* File > Recent files, as a whole */                                                                              \
    X(RecentFiles)                                                                                                     \
    /* A folder dropped on the list offers Import bitmaps from it */                                                   \
    X(FolderDrop)                                                                                                      \
    /* View menu */                                                                                                    \
    X(ZoomIn)                                                                                                          \
    X(ZoomOut)                                                                                                         \
    X(ZoomReset)                                                                                                       \
    /* Bitmap menu: tools and transforms of the bitmap shown; quarter turns of */                                      \
    /* square areas only */                                                                                            \
    X(Tools)                                                                                                           \
    X(Transforms)                                                                                                      \
    X(QuarterTurns)                                                                                                    \
    X(ApplyToView)                                                                                                     \
    /* File: compare with another file, export and import a theme */                                                   \
    X(Compare)                                                                                                         \
    X(ExportTheme)                                                                                                     \
    X(ImportTheme)                                                                                                     \
    /* File: the texts out to and in from a PO file; Tools: a bitmap font file */                                      \
    /* into the font view, offered exactly with the font maker */                                                      \
    X(ExportTexts)                                                                                                     \
    X(ImportTexts)                                                                                                     \
    X(ImportFont)                                                                                                      \
    /* File: the font view out to a BDF file, offered with Import font; Edit: */                                       \
    /* find a text or a bitmap anywhere in the tree, and the next one */                                               \
    X(ExportFont)                                                                                                      \
    X(Find)                                                                                                            \
    X(FindNext)

struct TCommandState {
#define ORVEK_COMMAND_FIELD(name) bool name = false;
    ORVEK_COMMAND_FIELDS(ORVEK_COMMAND_FIELD)
#undef ORVEK_COMMAND_FIELD

    bool operator==(const TCommandState& o) const;
    bool operator!=(const TCommandState& o) const
    {
        return !(*this == o);
    }
};

// Every field by name, in the order of the list above.
struct TCommandField {
    const char* Name;
    bool TCommandState::*Field;
};
const std::vector<TCommandField>& CommandFields();
// "Save SaveAs ...": the names of the fields that are on.
std::string DescribeCommands(const TCommandState& state);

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
