/*
 * Builds the ordered list of rows from which the menu bar is made. Small helpers each fill one
 * kind of row, and MainMenuRows joins three runs of them: the fixed rows up to the Tool submenu,
 * one row per canvas tool, then the rest. An item is tied to its menu by object name alone, so
 * that name must match a menu row placed earlier. The handlers hold references to the parts and
 * run long after the function has returned, when the user picks an item.
 */
#include "editor/commands/MainMenu.h"

#include <QAction>

#include "document/Document.h"
#include "editor/SmallWindows.h"
#include "editor/canvas/CanvasController.h"
#include "editor/canvas/Zoom.h"
#include "editor/commands/CommandTable.h"
#include "editor/commands/FindCommands.h"
#include "editor/commands/PictureCommands.h"
#include "editor/commands/TranslateCommands.h"
#include "editor/comparison/Comparison.h"
#include "editor/preview/PreviewPanel.h"

namespace {

using K = TCommandRow::TKind;
using S = TCommandState;

// A menu of the bar has no parent, so the row's Menu stays nullptr. Without enabled it is always
// enabled; without shown it has no visibility rule, which holds for all but the Resource menu.
TCommandRow Menu(const char* name, const char* caption, bool S::*enabled = nullptr, bool S::*shown = nullptr)
{
    TCommandRow row;
    row.Kind = K::Menu;
    row.Name = name;
    row.Caption = caption;
    row.Enabled = enabled;
    row.Shown = shown;
    return row;
}

// Starts as a menu row, then gets the kind and parent that place it inside another menu. Its own
// items name it in turn, as the tools name Tool1.
TCommandRow Submenu(const char* menu, const char* name, const char* caption, bool S::*enabled = nullptr)
{
    TCommandRow row = Menu(name, caption, enabled);
    row.Kind = K::Submenu;
    row.Menu = menu;
    return row;
}

// The names are kept as bare pointers, so the strings must outlive the row, as literals do. The
// kind is Radio for the tools and Check for ApplyToView1.
TCommandRow Item(const char* menu, const char* name, const QString& caption, QList<QKeySequence> keys, bool S::*enabled,
                 std::function<void()> handler, K kind = K::Item)
{
    TCommandRow row;
    row.Kind = kind;
    row.Menu = menu;
    row.Name = name;
    row.Caption = caption;
    row.Shortcuts = std::move(keys);
    row.Enabled = enabled;
    row.Handler = std::move(handler);
    return row;
}

// Separators carry an object name too, so the table can find them like items.
TCommandRow Separator(const char* menu, const char* name)
{
    TCommandRow row;
    row.Kind = K::Separator;
    row.Menu = menu;
    row.Name = name;
    return row;
}

QKeySequence Ctrl(Qt::Key key)
{
    return QKeySequence(Qt::CTRL | key);
}

QKeySequence CtrlShift(Qt::Key key)
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | key);
}

}  // namespace

std::vector<TCommandRow> MainMenuRows(const TMainMenuParts& p)
{
    // Bound to the controller itself, not to p, so handlers that capture it by reference stay
    // valid after p is gone.
    TCanvasController& canvas = p.Canvas;
    // Makes the handler for one transform. op and caption are copied into it because they end with
    // this call; caption is still only a pointer, so its text needs static storage, which the
    // literals below have.
    auto transform = [&canvas](TTransform op, const char* caption) {
        return [&canvas, op, caption] { canvas.Transform(op, QString::fromUtf8(caption)); };
    };
    // One caption serves both the menu item and the call to Transform, so the two cannot drift
    // apart. The quarter turns depend on another field, QuarterTurns, and are therefore written
    // out as plain items.
    auto transformItem = [&](const char* name, const char* caption, TTransform op, QList<QKeySequence> keys = {}) {
        return Item("Bitmap1", name, QString::fromUtf8(caption), std::move(keys), &S::Transforms,
                    transform(op, caption));
    };
    // A lambda with [p] copies the whole set of parts, handlers included, but its reference
    // members still refer to the same objects. The Bitmap items from Copy to Import picture have
    // no field of their own: BitmapMenu sits on their menu's row instead. Tool1 comes last because
    // the tool rows pushed next name it as their menu.
    std::vector<TCommandRow> rows = {
        Menu("Fichier1", "File"),
        Item("Fichier1", "Ouvrir1", "Open ...", {Ctrl(Qt::Key_O)}, nullptr, p.Window.Ouvrir1Click),
        Item("Fichier1", "Enregistrer1", "Save", {Ctrl(Qt::Key_S)}, &S::Save, p.Window.Enregistrer1Click),
        Item("Fichier1", "Saveas1", "Save as ...", {CtrlShift(Qt::Key_S)}, &S::SaveAs, p.Window.Saveas1Click),
        Submenu("Fichier1", "Recent1", "Recent files", &S::RecentFiles),
        Item("Fichier1", "Compare1", "Compare with ...", {}, &S::Compare, [p] { p.Comparison.Compare(); }),
        Separator("Fichier1", "N1"),
        Item("Fichier1", "Exportall1", "Export bitmaps", {}, &S::ExportBitmaps, p.Window.Exportall1Click),
        Item("Fichier1", "Importall1", "Import bitmaps", {}, &S::ImportBitmaps, p.Window.Importall1Click),
        Item("Fichier1", "ExportTheme1", "Export theme ...", {}, &S::ExportTheme, [p] { p.Comparison.ExportTheme(); }),
        Item("Fichier1", "ImportTheme1", "Import theme ...", {}, &S::ImportTheme, [p] { p.Comparison.ImportTheme(); }),
        Item("Fichier1", "ExportTexts1", "Export texts ...", {}, &S::ExportTexts, [p] { p.Translate.ExportTexts(); }),
        Item("Fichier1", "ImportTexts1", "Import texts ...", {}, &S::ImportTexts, [p] { p.Translate.ImportTexts(); }),
        Item("Fichier1", "ExportFont1", "Export font ...", {}, &S::ExportFont, [p] { p.Translate.ExportFont(); }),
        Separator("Fichier1", "N7"),
        Item("Fichier1", "Quitter1", "Exit", {Ctrl(Qt::Key_Q)}, nullptr, p.Window.Quitter1Click),

        Menu("Edit1", "Edit"),
        Item("Edit1", "Undo1", "Undo", {Ctrl(Qt::Key_Z)}, &S::Undo, [p] { p.Document.Undo(); }),
        Item("Edit1", "Redo1", "Redo", {Ctrl(Qt::Key_Y), CtrlShift(Qt::Key_Z)}, &S::Redo, [p] { p.Document.Redo(); }),
        Separator("Edit1", "NFind1"),
        Item("Edit1", "Find1", "Find ...", {Ctrl(Qt::Key_F)}, &S::Find, [p] { p.Finder.Find(); }),
        Item("Edit1", "FindNext1", "Find next", {QKeySequence(Qt::Key_F3)}, &S::FindNext, [p] { p.Finder.FindNext(); }),

        Menu("Bitmap1", "Bitmap", &S::BitmapMenu),
        Item("Bitmap1", "Copy1", "Copy", {Ctrl(Qt::Key_C)}, nullptr, p.Window.Copy1Click),
        Item("Bitmap1", "Paste1", "Paste", {Ctrl(Qt::Key_V)}, nullptr, p.Window.Paste1Click),
        Separator("Bitmap1", "N4"),
        Item("Bitmap1", "Changesize1", "Change size", {}, nullptr, p.Window.Changesize1Click),
        Separator("Bitmap1", "N5"),
        Item("Bitmap1", "Export1", "Export", {}, nullptr, p.Window.Export1Click),
        Item("Bitmap1", "Import1", "Import", {}, nullptr, p.Window.Import1Click),
        Item("Bitmap1", "ImportPicture1", "Import picture ...", {}, nullptr, [p] { p.Pictures.ImportPicture(); }),
        Item("Bitmap1", "ImportAnimation1", "Import animation ...", {}, &S::Playback,
             [p] { p.Pictures.ImportAnimation(); }),
        Separator("Bitmap1", "NTool1"),
        Submenu("Bitmap1", "Tool1", "Tool", &S::Tools),
    };
    // The tools, from the canvas's own list: a new tool is an item here.
    for (size_t i = 0; i < canvas.Tools().size(); ++i) {
        const TCanvasTool& tool = *canvas.Tools()[i];
        // The letters work on the focused canvas only, so they are shown, not
        // made shortcuts that would take them from the text box.
        const QString caption = tool.Caption() + '\t' + tool.Key().toString(QKeySequence::NativeText);
        // i is captured by value, so each item keeps its own index: the third tool's row calls
        // SetTool(2). The index counts in Tools(), so that list must keep its order once the menu
        // is built.
        rows.push_back(Item(
            "Tool1", tool.ObjectName(), caption, {}, nullptr, [&canvas, i] { canvas.SetTool(int(i)); }, K::Radio));
    }
    // These rows go on with the Bitmap menu right after the tools. ApplyToView1 reads its own
    // check mark back from the table when it runs, so the name looked up there must stay equal to
    // the row's name. Zoom in has two shortcuts because plus and equals share a key on many
    // keyboards. N2 is the ? menu, although the other names that begin with N are separators.
    const std::vector<TCommandRow> rest = {
        Separator("Bitmap1", "NTransform1"),
        transformItem("FlipH1", "Flip horizontally", TTransform::FlipH),
        transformItem("FlipV1", "Flip vertically", TTransform::FlipV),
        transformItem("Invert1", "Invert", TTransform::Invert),
        transformItem("ShiftLeft1", "Shift left", TTransform::ShiftLeft, {CtrlShift(Qt::Key_Left)}),
        transformItem("ShiftRight1", "Shift right", TTransform::ShiftRight, {CtrlShift(Qt::Key_Right)}),
        transformItem("ShiftUp1", "Shift up", TTransform::ShiftUp, {CtrlShift(Qt::Key_Up)}),
        transformItem("ShiftDown1", "Shift down", TTransform::ShiftDown, {CtrlShift(Qt::Key_Down)}),
        transformItem("Rotate1", "Rotate 180°", TTransform::Rotate180),
        Item("Bitmap1", "RotateRight1", QString::fromUtf8("Rotate 90° right"), {}, &S::QuarterTurns,
             transform(TTransform::RotateRight, "Rotate 90° right")),
        Item("Bitmap1", "RotateLeft1", QString::fromUtf8("Rotate 90° left"), {}, &S::QuarterTurns,
             transform(TTransform::RotateLeft, "Rotate 90° left")),
        Separator("Bitmap1", "NApply1"),
        Item(
            "Bitmap1", "ApplyToView1", "Apply to every bitmap of this view", {}, &S::ApplyToView,
            [p] { p.Canvas.SetApplyToView(p.Table.Action("ApplyToView1")->isChecked()); }, K::Check),

        Menu("View1", "View"),
        Item("View1", "ZoomIn1", "Zoom in", {Ctrl(Qt::Key_Plus), Ctrl(Qt::Key_Equal)}, &S::ZoomIn,
             [&canvas] { canvas.SetZoom(ZoomIn(canvas.Zoom())); }),
        Item("View1", "ZoomOut1", "Zoom out", {Ctrl(Qt::Key_Minus)}, &S::ZoomOut,
             [&canvas] { canvas.SetZoom(ZoomOut(canvas.Zoom())); }),
        Item("View1", "ZoomReset1", "Actual size", {Ctrl(Qt::Key_0)}, &S::ZoomReset,
             [&canvas] { canvas.SetZoom(TCanvasController::CanvasScale); }),
        Item("View1", "PreviewWindow1", "Preview window", {}, nullptr, [p] { p.Preview.ShowPreviewWindow(); }),

        Menu("Resource1", "Resource", &S::ResourceMenu, &S::ResourceMenuVisible),
        Item("Resource1", "Clear2", "Clear", {}, &S::Clear, p.Window.Clear2Click),
        Item("Resource1", "Delete2", "Remove", {}, &S::Remove, p.Window.Delete2Click),
        Item("Resource1", "Add2", "Add", {}, &S::Add, p.Window.Add2Click),
        Separator("Resource1", "N6"),
        Item("Resource1", "Export2", "Export", {}, &S::ExportResource, p.Window.Export2Click),
        Item("Resource1", "Import2", "Import", {}, &S::ImportResource, p.Window.Import2Click),

        Menu("Tools1", "Tools"),
        Item("Tools1", "Font1", "Font maker", {}, &S::FontMaker, p.Window.Font1Click),
        Item("Tools1", "FontSample1", "Font sample", {}, &S::FontSample, [p] { p.Windows.ShowFontSample(); }),
        Separator("Tools1", "N3"),
        Item("Tools1", "Options1", "Options", {}, nullptr, p.Window.Options),
        Separator("Tools1", "NImportFont1"),
        Item("Tools1", "ImportFont1", "Import font ...", {}, &S::ImportFont, [p] { p.Translate.ImportFont(); }),

        Menu("N2", "?"),
        Item("N2", "About1", "About", {QKeySequence(Qt::Key_F1)}, nullptr, p.Window.About),
    };
    // Appended after the tools so the order holds: with three tools, the rows run Tool1, its three
    // items, NTransform1 and on.
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
}
