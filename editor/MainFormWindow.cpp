// TfrmMainForm: the View menu, the Bitmap menu's tools and transforms, and
// the window that grows with its controls and keeps its size and zoom in the
// settings file.
#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <algorithm>
#include <cstdlib>

#include "editor/MainForm.h"
#include "platform/IniFile.h"
#include "widgets/StatusBar.h"

namespace {

// Section shared by LoadWindowSettings and SaveWindowSettings; both have to use the same section
// and key names, or a saved value is not found at the next start.
const char* const WindowSection = "Window";
// The client area at start, as the window was designed.
constexpr int StartWidth = 750;
constexpr int StartHeight = 241;
// LayoutClient lets the list grow only in multiples of this height, so that no partly visible line
// is added at its bottom.
constexpr int ListLineHeight = 13;
// Upper bound for a width or height read from the settings file, so that a damaged entry cannot
// ask for an enormous window.
constexpr int MaxClientSide = 16384;

std::string SettingsName(const QString& fileName)
{
    return QFile::encodeName(fileName).toStdString();
}

}  // namespace

// ===========================================================================
// Menus
// ===========================================================================

void TfrmMainForm::BuildViewMenu()
{
    // View1 is dereferenced on the next line, so the menu has to exist by then.
    EnsureViewMenu();
    ZoomIn1 = View1->addAction("Zoom in");
    ZoomIn1->setObjectName("ZoomIn1");
    // On many keyboards plus is the shifted equals key; the second sequence lets Ctrl zoom in
    // there without Shift.
    ZoomIn1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    ZoomOut1 = View1->addAction("Zoom out");
    ZoomOut1->setObjectName("ZoomOut1");
    ZoomOut1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    ZoomReset1 = View1->addAction("Actual size");
    ZoomReset1->setObjectName("ZoomReset1");
    ZoomReset1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    PreviewWindow1 = View1->addAction("Preview window");
    PreviewWindow1->setObjectName("PreviewWindow1");
}

void TfrmMainForm::BuildToolItems()
{
    Bitmap1->addSeparator()->setObjectName("NTool1");
    Tool1 = Bitmap1->addMenu("Tool");
    Tool1->setObjectName("Tool1");
    // A submenu and the action that opens it are separate objects, so each gets the name.
    Tool1->menuAction()->setObjectName("Tool1");
    // A QActionGroup is exclusive by default: checking one tool unchecks the one before.
    auto* group = new QActionGroup(this);
    // The letters work on the focused canvas only, so they are shown, not
    // made shortcuts that would take them from the text box.
    auto tool = [&](const char* name, const char* caption) {
        QAction* a = Tool1->addAction(caption);
        a->setObjectName(name);
        a->setCheckable(true);
        group->addAction(a);
        return a;
    };
    // Qt shows the text after the tab in the menu's shortcut column without binding a key to it.
    ToolPencil1 = tool("ToolPencil1", "Pencil\tB");
    ToolLine1 = tool("ToolLine1", "Line\tL");
    ToolRectangle1 = tool("ToolRectangle1", "Rectangle\tR");
    ToolFilledRectangle1 = tool("ToolFilledRectangle1", "Filled rectangle\tShift+R");
    ToolFill1 = tool("ToolFill1", "Fill\tF");
    ToolSelect1 = tool("ToolSelect1", "Select\tS");
    // Checking an action in code emits toggled but not triggered, so this marks the menu item
    // without running the SetTool handler.
    ToolPencil1->setChecked(true);
}

void TfrmMainForm::BuildTransformItems()
{
    Bitmap1->addSeparator()->setObjectName("NTransform1");
    auto item = [this](const char* name, const char* caption) {
        QAction* a = Bitmap1->addAction(QString::fromUtf8(caption));
        a->setObjectName(name);
        return a;
    };
    FlipH1 = item("FlipH1", "Flip horizontally");
    FlipV1 = item("FlipV1", "Flip vertically");
    Invert1 = item("Invert1", "Invert");
    ShiftLeft1 = item("ShiftLeft1", "Shift left");
    ShiftLeft1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left));
    ShiftRight1 = item("ShiftRight1", "Shift right");
    ShiftRight1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right));
    ShiftUp1 = item("ShiftUp1", "Shift up");
    ShiftUp1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up));
    ShiftDown1 = item("ShiftDown1", "Shift down");
    ShiftDown1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down));
    Rotate1 = item("Rotate1", "Rotate 180°");
    RotateRight1 = item("RotateRight1", "Rotate 90° right");
    RotateLeft1 = item("RotateLeft1", "Rotate 90° left");
    Bitmap1->addSeparator()->setObjectName("NApply1");
    // TransformCommand reads this check mark each time it runs to choose between the whole view
    // and the current bitmap.
    ApplyToView1 = item("ApplyToView1", "Apply to every bitmap of this view");
    ApplyToView1->setCheckable(true);
}

// Copies the action pointers into its tables and connects them, so the three Build methods above
// must have run first.
void TfrmMainForm::ConnectCanvasHandlers()
{
    // The inner lambda holds its own copy of f, because the function passed in is a temporary that
    // is gone when the action fires.
    auto on = [this](QAction* action, const std::function<void()>& f) {
        connect(action, &QAction::triggered, this, [this, f] { Guarded(f); });
    };
    on(ZoomIn1, [this] { if (Commands().ZoomIn) SetZoom(ZoomIn(Zoom())); });
    on(ZoomOut1, [this] { if (Commands().ZoomOut) SetZoom(ZoomOut(Zoom())); });
    on(ZoomReset1, [this] { SetZoom(CanvasScale); });
    const std::pair<QAction*, TCanvasTool> tools[] = {
        {ToolPencil1, TCanvasTool::Pencil}, {ToolLine1, TCanvasTool::Line},
        {ToolRectangle1, TCanvasTool::Rectangle}, {ToolFilledRectangle1, TCanvasTool::FilledRectangle},
        {ToolFill1, TCanvasTool::Fill}, {ToolSelect1, TCanvasTool::Select}};
    // The init capture copies the tool out of the structured binding, which C++17 does not allow
    // to be captured directly.
    for (const auto& [action, tool] : tools)
        on(action, [this, tool = tool] { SetTool(tool); });
    const std::pair<QAction*, TTransform> transforms[] = {
        {FlipH1, TTransform::FlipH},         {FlipV1, TTransform::FlipV},
        {Invert1, TTransform::Invert},       {ShiftLeft1, TTransform::ShiftLeft},
        {ShiftRight1, TTransform::ShiftRight}, {ShiftUp1, TTransform::ShiftUp},
        {ShiftDown1, TTransform::ShiftDown}, {Rotate1, TTransform::Rotate180},
        {RotateRight1, TTransform::RotateRight}, {RotateLeft1, TTransform::RotateLeft}};
    for (const auto& [action, op] : transforms) {
        QAction* a = action;
        // The caption is read when the action fires; TransformCommand strips its ampersands and
        // uses it as the name of the edit.
        on(a, [this, a, op = op] { TransformCommand(op, a->text()); });
    }
    on(ApplyToView1, [this] { UpdateActions(); });
}

// ===========================================================================
// Window size
// ===========================================================================

void TfrmMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Guarded([this] { LayoutClient(); });
}

// Places the controls from the growth beyond the design size. A client area of 800 by 300 gives dw
// 50 and dh 59: the list grows by 52 (four lines of 13) to 251, the panels become 690 by 229, and
// the status bar starts at 282 and ends at 300.
void TfrmMainForm::LayoutClient()
{
    // Below the design size the growth stays 0, so the controls keep their designed places instead
    // of shrinking or overlapping.
    const int dw = std::max(0, ClientArea->width() - StartWidth);
    const int dh = std::max(0, ClientArea->height() - StartHeight);
    // The top bar keeps its places; the list grows by whole lines, the
    // content panels with the window; the status bar stays at the bottom.
    mcListe->setGeometry(3, 21, 97, 199 + dh / ListLineHeight * ListLineHeight);
    for (QWidget* panel : {mcPnlGraph, mcPnlHex, mcPnlText})
        panel->setGeometry(105, 48, 640 + dw, 170 + dh);
    mcScroll->setGeometry(0, 0, 640 + dw, 170 + dh);
    mcDonnes->setGeometry(0, 0, 640 + dw, 170 + dh);
    mcStatus->setGeometry(0, 223 + dh, StartWidth + dw, 18);
    // Comes last because the scroll area must already have its new size.
    UpdateCanvasSize();
}

void TfrmMainForm::LoadWindowSettings()
{
    const TIniFile ini(SettingsName(SettingsFileName));
    // Takes an entry only if the whole text is a decimal number: "800px" gives the fallback, while
    // a Width of 100 is raised to 750 and 99999 is cut to 16384.
    auto number = [&](const char* key, int fallback, int low, int high) {
        const std::string text = ini.ReadString(WindowSection, key, std::string());
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        // The empty test is needed because strtol leaves end at the terminator of an empty text,
        // which would otherwise pass as a valid 0.
        if (text.empty() || end == nullptr || *end != '\0')
            return fallback;
        return int(std::clamp<long>(value, low, high));
    };
    SavedClientSize = QSize(number("Width", StartWidth, StartWidth, MaxClientSide),
                            number("Height", StartHeight, StartHeight, MaxClientSide));
    SavedMaximized = number("Maximized", 0, 0, 1) != 0;
    SavedZoom = number("Zoom", CanvasScale, MinZoom, MaxZoom);
    mcPaint->Zoom = SavedZoom;
    // resize takes the size of the whole window, menu bar included, so only the excess over the
    // design is added to the minimum size: a saved 900 by 400 adds 150 by 159.
    if (SavedClientSize != QSize(StartWidth, StartHeight))
        resize(minimumSizeHint() + SavedClientSize - QSize(StartWidth, StartHeight));
    // Done after the resize, so the saved size is the one the window returns to; the OR keeps its
    // other state flags.
    if (SavedMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmMainForm::SaveWindowSettings()
{
    const bool maximized = isMaximized();
    // A maximised window keeps the size it comes back to.
    const QSize size = maximized ? SavedClientSize : ClientArea->size();
    // The Saved fields hold what the file last gave or received, so an unchanged window causes no
    // write.
    if (size == SavedClientSize && maximized == SavedMaximized && Zoom() == SavedZoom)
        return;
    TIniFile ini(SettingsName(SettingsFileName));
    ini.WriteStrings(WindowSection, {{"Width", std::to_string(size.width())},
                                     {"Height", std::to_string(size.height())},
                                     {"Maximized", maximized ? "1" : "0"},
                                     {"Zoom", std::to_string(Zoom())}});
    // Updated only after the write: if that throws, the old values remain and the next call tries
    // again.
    SavedClientSize = size;
    SavedMaximized = maximized;
    SavedZoom = Zoom();
}
