#include "document/CommandState.h"

const std::vector<TCommandField>& CommandFields()
{
    static const std::vector<TCommandField> fields = {
#define ORVEK_COMMAND_FIELD(name) {#name, &TCommandState::name},
        ORVEK_COMMAND_FIELDS(ORVEK_COMMAND_FIELD)
#undef ORVEK_COMMAND_FIELD
    };
    return fields;
}

bool TCommandState::operator==(const TCommandState& o) const
{
    for (const TCommandField& f : CommandFields())
        if (this->*f.Field != o.*f.Field)
            return false;
    return true;
}

std::string DescribeCommands(const TCommandState& state)
{
    std::string text;
    for (const TCommandField& f : CommandFields())
        if (state.*f.Field)
            text += (text.empty() ? "" : " ") + std::string(f.Name);
    return text;
}

TResourceMenuState ResourceMenuState(int selectedRow, int rowCount, bool rowHasResource)
{
    TResourceMenuState state;
    const bool selected = selectedRow >= 0 && selectedRow < rowCount && rowHasResource;
    state.Clear = selected;
    state.Export = selected;
    state.Import = selected;
    state.Remove = selected && selectedRow == rowCount - 1;  // only the last, so the others keep their Ids
    return state;
}

TCommandState ComputeCommandState(const TViewState& v)
{
    TCommandState s;
    s.Save = s.SaveAs = s.ExportBitmaps = s.ImportBitmaps = v.FileLoaded;
    s.Undo = v.CanUndo;
    s.Redo = v.CanRedo;

    const bool resource = v.SelectedRow >= 0 && v.Selected != TLineKind::None && v.Selected != TLineKind::NoResource;
    s.BitmapMenu = v.Selected == TLineKind::Image;

    // The Resource menu acts on the children of the list "All" shows, where
    // line p is child p; a filter view has no such correspondence.
    s.ResourceMenuVisible = v.Special;
    s.ResourceMenu = v.FileLoaded && !v.FilterView;
    const TResourceMenuState items = ResourceMenuState(v.SelectedRow, v.RowCount, resource);
    s.Clear = items.Clear;
    s.Remove = items.Remove;
    s.Add = items.Add;
    s.ExportResource = items.Export;
    s.ImportResource = items.Import;

    s.FontMaker = v.FileLoaded && v.FilterView && v.FontView;
    s.FontSample = s.FontMaker;
    s.FilterBox = v.FileLoaded;
    s.OpenList = v.Selected == TLineKind::List;
    s.ParentList = v.FileLoaded && !v.FilterView && v.InsideList;
    s.Playback = v.FileLoaded && v.FilterView && v.HasFrames;
    s.RecentFiles = v.RecentCount > 0;
    // Dropped folders are taken for the views that gather bitmaps by purpose.
    s.FolderDrop = s.ImportBitmaps && v.FilterView;

    s.ZoomIn = v.Zoom < 32;
    s.ZoomOut = v.Zoom > 1;
    s.ZoomReset = true;
    s.Tools = s.Transforms = v.Selected == TLineKind::Image;
    // Every bitmap of the view: those that are not square are passed over.
    s.QuarterTurns = s.Transforms && (v.AreaSquare || v.ApplyToView);
    s.ApplyToView = v.FileLoaded;
    s.Compare = s.ExportTheme = s.ImportTheme = v.FileLoaded;
    s.ExportTexts = s.ImportTexts = v.FileLoaded;
    // The fonts are not edited from the list of differences.
    if (v.ChangedView)
        s.FontMaker = s.FontSample = false;
    s.ImportFont = s.FontMaker;
    s.ExportFont = s.ImportFont;
    s.Find = s.FindNext = v.FileLoaded;
    return s;
}
