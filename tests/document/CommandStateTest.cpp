// Which commands are offered, worked out from the view's state alone: a
// table of situations, each with every command that must be on. Every field
// of TCommandState is compared, so a rule changed by mistake, or a field
// added without a rule, fails here without a window.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document/CommandState.h"

namespace {

// One situation and its exact expected result. The expected text is compared as a whole string, so
// a command that is wrongly on fails the row just as a missing one does.
struct TRow {
    const char* Situation;
    std::function<void(TViewState&)> Reach;
    // Order and spacing count: names are separated by single spaces, so a literal split over two
    // lines must keep the space at the end of its first part.
    const char* Expected;  // the fields that are on, in the order of the list
};

// The starting point of every row with an open file. Fields not set here keep the defaults of
// TViewState, so the rows also pin those defaults, such as a zoom that can still go both ways.
TViewState Loaded()
{
    TViewState v;
    v.FileLoaded = true;
    // Rows count from 0, so with five of them row 4 is the last, which is the one the Remove case
    // selects.
    v.RowCount = 5;
    return v;
}

// Sets the row and its kind together, since the outcome depends on both: row 4 offers Remove as
// data but not as a separator.
void Select(TViewState& v, int row, TLineKind kind)
{
    v.SelectedRow = row;
    v.Selected = kind;
}

// Shared by the two situations with nothing to act on: no selection, and a selected separator.
// Rows that add or drop a command spell out their whole list, because an added name belongs in the
// middle, as Undo and Redo do after ImportBitmaps.
const char* const LoadedCommands =
    "Save SaveAs ExportBitmaps ImportBitmaps ResourceMenu Add FilterBox ZoomIn ZoomOut ZoomReset ApplyToView "
    "Compare ExportTheme ImportTheme ExportTexts ImportTexts Find FindNext";

TEST(CommandStateTest, EveryFieldFollowsTheViewState)
{
    const TRow rows[] = {
        {"nothing open", [](TViewState&) {}, "Add ZoomIn ZoomOut ZoomReset"},
        {"nothing open, recent files", [](TViewState& v) { v.RecentCount = 3; },
         "Add RecentFiles ZoomIn ZoomOut ZoomReset"},
        {"a file open, no line selected", [](TViewState& v) { v = Loaded(); }, LoadedCommands},
        {"history both ways",
         [](TViewState& v) {
             // Assigning Loaded() replaces the whole state, so it has to come before the other
             // settings of a row or it would wipe them out.
             v = Loaded();
             v.CanUndo = v.CanRedo = true;
         },
         "Save SaveAs ExportBitmaps ImportBitmaps Undo Redo ResourceMenu Add FilterBox ZoomIn ZoomOut ZoomReset "
         "ApplyToView Compare ExportTheme ImportTheme ExportTexts ImportTexts Find FindNext"},
        {"a square bitmap selected",
         [](TViewState& v) {
             v = Loaded();
             Select(v, 1, TLineKind::Image);
             v.AreaSquare = true;
         },
         "Save SaveAs ExportBitmaps ImportBitmaps BitmapMenu ResourceMenu Clear Add ExportResource ImportResource "
         "FilterBox ZoomIn ZoomOut ZoomReset Tools Transforms QuarterTurns ApplyToView Compare ExportTheme "
         "ImportTheme ExportTexts ImportTexts Find FindNext"},
        {"a bitmap that is not square: no quarter turns",
         [](TViewState& v) {
             v = Loaded();
             Select(v, 1, TLineKind::Image);
         },
         "Save SaveAs ExportBitmaps ImportBitmaps BitmapMenu ResourceMenu Clear Add ExportResource ImportResource "
         "FilterBox ZoomIn ZoomOut ZoomReset Tools Transforms ApplyToView Compare ExportTheme ImportTheme ExportTexts "
         "ImportTexts Find FindNext"},
        {"a bitmap that is not square, every bitmap of the view: the square ones turn",
         [](TViewState& v) {
             v = Loaded();
             Select(v, 1, TLineKind::Image);
             // AreaSquare stays unset here, so QuarterTurns can only come from ApplyToView; the
             // row before, without it, expects none.
             v.ApplyToView = true;
         },
         "Save SaveAs ExportBitmaps ImportBitmaps BitmapMenu ResourceMenu Clear Add ExportResource ImportResource "
         "FilterBox ZoomIn ZoomOut ZoomReset Tools Transforms QuarterTurns ApplyToView Compare ExportTheme "
         "ImportTheme ExportTexts ImportTexts Find FindNext"},
        {"the last line selected: Remove",
         [](TViewState& v) {
             v = Loaded();
             Select(v, 4, TLineKind::Data);
         },
         "Save SaveAs ExportBitmaps ImportBitmaps ResourceMenu Clear Remove Add ExportResource ImportResource "
         "FilterBox ZoomIn ZoomOut ZoomReset ApplyToView Compare ExportTheme ImportTheme ExportTexts ImportTexts Find FindNext"},
        {"a separator selected: nothing to act on",
         [](TViewState& v) {
             v = Loaded();
             Select(v, 4, TLineKind::NoResource);
         },
         LoadedCommands},
        {"a list selected inside a list, Special on",
         [](TViewState& v) {
             v = Loaded();
             Select(v, 0, TLineKind::List);
             v.InsideList = true;
             v.Special = true;
         },
         "Save SaveAs ExportBitmaps ImportBitmaps ResourceMenuVisible ResourceMenu Clear Add ExportResource "
         "ImportResource FilterBox OpenList ParentList ZoomIn ZoomOut ZoomReset ApplyToView Compare ExportTheme "
         "ImportTheme ExportTexts ImportTexts Find FindNext"},
        {"a font view with frames, a text selected",
         [](TViewState& v) {
             v = Loaded();
             // The only row with HasFrames, and the only one that expects Playback and the font
             // commands. ResourceMenu, on in the plain loaded state, is off in a filter view.
             v.FilterView = v.FontView = v.HasFrames = true;
             Select(v, 0, TLineKind::Text);
         },
         "Save SaveAs ExportBitmaps ImportBitmaps Clear Add ExportResource ImportResource FontMaker FontSample "
         "FilterBox Playback FolderDrop ZoomIn ZoomOut ZoomReset ApplyToView Compare ExportTheme ImportTheme "
         "ExportTexts ImportTexts ImportFont ExportFont Find FindNext"},
        {"the view of differences, even inside a list: no fonts, no walking out",
         [](TViewState& v) {
             v = Loaded();
             // ChangedView must win over the flags set beside it: FontView brings no ImportFont or
             // ExportFont and InsideList no ParentList, while FolderDrop stays on as in the other
             // filter view.
             v.FilterView = v.FontView = v.ChangedView = v.InsideList = true;
         },
         "Save SaveAs ExportBitmaps ImportBitmaps Add FilterBox FolderDrop ZoomIn ZoomOut ZoomReset ApplyToView "
         "Compare ExportTheme ImportTheme ExportTexts ImportTexts Find FindNext"},
        {"zoom at its largest",
         [](TViewState& v) {
             v = Loaded();
             // At 32 only ZoomIn drops out; at 1, in the next row, only ZoomOut does. ZoomReset
             // stays on at both ends.
             v.Zoom = 32;
         },
         "Save SaveAs ExportBitmaps ImportBitmaps ResourceMenu Add FilterBox ZoomOut ZoomReset ApplyToView "
         "Compare ExportTheme ImportTheme ExportTexts ImportTexts Find FindNext"},
        {"zoom at its smallest",
         [](TViewState& v) {
             v = Loaded();
             v.Zoom = 1;
         },
         "Save SaveAs ExportBitmaps ImportBitmaps ResourceMenu Add FilterBox ZoomIn ZoomReset ApplyToView "
         "Compare ExportTheme ImportTheme ExportTexts ImportTexts Find FindNext"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Situation);
        // A fresh state for each row, so nothing set by one situation leaks into the next.
        TViewState v;
        row.Reach(v);
        EXPECT_EQ(DescribeCommands(ComputeCommandState(v)), row.Expected);
    }
}

TEST(CommandStateTest, EqualityComparesEveryField)
{
    // Walks the field list through member pointers, so a field added to that list is covered here
    // without touching the test.
    for (const TCommandField& field : CommandFields()) {
        SCOPED_TRACE(field.Name);
        TCommandState a;
        TCommandState b;
        // With both states at their defaults apart from this one field, an equality that skipped
        // it would call them equal and fail the first check. Setting it in the other state too
        // must make them equal again.
        b.*field.Field = true;
        EXPECT_FALSE(a == b);
        a.*field.Field = true;
        EXPECT_TRUE(a == b);
    }
}

}  // namespace
