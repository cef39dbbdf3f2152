/*
 * Builds the editor's main window from separately owned parts and keeps its commands, layout and
 * closing in step with them. The constructor makes the parts, then the menus, reads the settings
 * and connects the signals last; later steps use what earlier ones made, so their order matters. A
 * change in the document or the list runs refresh, which has the shell work out the command state
 * from CurrentViewState and hand it to ShowCommands. Resizing goes through LayoutClient and
 * closing through FormCloseQuery, both inside the shell's Guarded.
 */
#include "editor/MainForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <algorithm>

#include "editor/Layout.h"
#include "editor/SmallWindows.h"
#include "editor/StatusPanels.h"
#include "editor/canvas/Canvas.h"
#include "editor/commands/CommandTable.h"
#include "editor/commands/FindCommands.h"
#include "editor/commands/MainMenu.h"
#include "editor/commands/PictureCommands.h"
#include "editor/commands/TranslateCommands.h"
#include "editor/commands/ViewState.h"
#include "editor/comparison/Comparison.h"
#include "editor/desktop/Desktop.h"
#include "editor/desktop/RecentFilesMenu.h"
#include "editor/desktop/WindowPlacement.h"
#include "editor/dialogs/About.h"
#include "widgets/DialogHost.h"
#include "widgets/StatusBar.h"
#include "widgets/WindowFont.h"

namespace {

const char* const UnsavedOnQuit = "Modifications have not been saved, quit anyway ?";

QFrame* Bevel(QWidget* parent, const char* name, int style, const QRect& place)
{
    auto* bevel = new QFrame(parent);
    bevel->setObjectName(name);
    bevel->setFrameStyle(style | QFrame::Sunken);
    bevel->setGeometry(place);
    bevel->lower();  // under the controls it frames
    return bevel;
}

}  // namespace

// The resources of the library have to be registered by name from outside any
// namespace.
static QWidget* NewClientArea(QWidget* window)
{
    // Runs while ClientArea is initialised, ahead of the parts declared after it, so the resources
    // are registered before any of those constructors runs and before the window icon is looked
    // up.
    Q_INIT_RESOURCE(editor);
    return new QWidget(window);
}

// Members are initialised in the order of their declaration, not of this list. The references need
// their owners made first: Document binds into DocumentOwner, Prefs into ShellPart,
// LastPaintColumn into CanvasPart. The lambdas that use BrowserPart capture only this and look the
// part up when they are called.
TfrmMainForm::TfrmMainForm(TDialogHost* dialogs, const QString& settingsFileName, QWidget* parent)
    : QMainWindow(parent),
      DocumentOwner(std::make_unique<TDocument>()),
      ShellPart(std::make_unique<TWindowShell>(this, dialogs, settingsFileName)),
      Document(*DocumentOwner),
      ResourceFile(Document.File()),
      ResourceFileName(Document.FileName()),
      FilterSet(Document.Filters()),
      CurrentList(Document.CurrentListRef()),
      CurrentResource(Document.CurrentResourceRef()),
      CurrentGraphic(Document.CurrentGraphicRef()),
      SettingsFileName(ShellPart->SettingsFileName),
      Prefs(ShellPart->Prefs),
      ClientArea(NewClientArea(this)),
      ViewModelPart(std::make_unique<TViewModel>(Document)),
      BrowserPart(std::make_unique<TResourceBrowser>(*ShellPart, Document, *ViewModelPart, ClientArea)),
      ContentPart(std::make_unique<TContentPanels>(*ShellPart, Document, ClientArea)),
      CanvasPart(std::make_unique<TCanvasController>(
          *ShellPart, Document, *ViewModelPart, [this](int step) { return BrowserPart->SelectNeighbourLine(step); }, ClientArea)),
      PreviewPart(std::make_unique<TPreviewPanel>(*ShellPart, Document, *ViewModelPart, ClientArea)),
      WindowsPart(std::make_unique<TSmallWindows>(*ShellPart, Document, *ViewModelPart)),
      FilesPart(std::make_unique<TFileCommands>(*ShellPart, Document, *ViewModelPart)),
      BitmapsPart(std::make_unique<TBitmapCommands>(*ShellPart, Document, *ViewModelPart, *CanvasPart, *WindowsPart)),
      PicturesPart(
          std::make_unique<TPictureCommands>(*ShellPart, Document, *ViewModelPart, *CanvasPart, *PreviewPart)),
      ResourcesPart(std::make_unique<TResourceCommands>(*ShellPart, Document, *ViewModelPart)),
      ComparisonPart(std::make_unique<TComparison>(*ShellPart, Document, *ViewModelPart)),
      TranslatePart(std::make_unique<TTranslateCommands>(*ShellPart, Document, *ViewModelPart)),
      FindPart(std::make_unique<TFindCommands>(
          *ShellPart, Document, [this](TResource* found) { BrowserPart->ShowResource(found); })),
      Table(std::make_unique<TCommandTable>()),
      Placement(std::make_unique<TWindowPlacement>()),
      LastPaintColumn(CanvasPart->LastPaintColumn),
      LastPaintRow(CanvasPart->LastPaintRow),
      PreviewFrames(PreviewPart->PreviewFrames),
      PreviewIndex(PreviewPart->PreviewIndex)
{
    setObjectName("frmMainForm");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(WindowFont());
    setWindowIcon(QIcon(":/editor/images/icon.png"));
    BuildLayout();
    // Must come before anything that looks up a menu or an action in the table, and before the
    // resize below, whose size hint takes in the menu bar.
    BuildMenus();
    // The client area starts at the layout's size under the menu bar and may grow.
    resize(minimumSizeHint());

    // FormCreate
    setWindowTitle(Caption);
    // The handler captures this and the file keeps it, so the destructor takes it away again.
    ResourceFile.SetProgressHandler([this](int32_t position, int32_t maximum) { ShowProgress(position, maximum); });
    LoadSettings();
    Placement->Load(ShellPart->SettingsPath(), TCanvasController::CanvasScale);
    CanvasPart->SetZoom(Placement->Zoom);
    // The size hint stands for the starting client area plus the menu bar, so only the difference
    // is added: a saved client area of 850 x 341 makes the window 100 pixels wider and 100 higher
    // than the hint.
    if (Placement->ClientSize != QSize(layout::StartWidth, layout::StartHeight))
        resize(minimumSizeHint() + Placement->ClientSize - QSize(layout::StartWidth, layout::StartHeight));
    // Set after the size, so that leaving the maximised state goes back to the restored size.
    if (Placement->Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);

    // Made here and not in the initialiser list because it needs the Recent1 menu, which
    // BuildMenus has just created.
    RecentPart = std::make_unique<TRecentFilesMenu>(*ShellPart, Document, Table->Menu("Recent1"),
                                                    [this](const QString& name) { OpenResourceFile(name); });
    // Looks RecentPart up at each call, so the file commands get the folder as it is then.
    FilesPart->OpenDialogFolder = [this] { return RecentPart->OpenDialogFolder(); };
    TDesktop::TDropTargets drops;
    drops.Canvas = mcPaint();
    drops.ListViewport = mcListe()->viewport();
    drops.TextBox = mcEdit();
    drops.OpenFile = [this](const QString& name) { OpenResourceFile(name); };
    drops.ImportPicture = [this](const QString& name) { BitmapsPart->ImportFile(name); };
    drops.ImportFolderHere = [this] { FilesPart->ImportBitmapsHere(); };
    DesktopPart = std::make_unique<TDesktop>(*ShellPart, this, std::move(drops));
    RecoveryPart = std::make_unique<TRecoveryOffer>(*ShellPart, Document, *FilesPart);

    // The enabled commands follow, after every part has shown the change.
    ShellPart->SetCommandRule([this] { return CurrentViewState(); },
                              [this](const TCommandState& state) { ShowCommands(state); });
    auto refresh = [this] { ShellPart->Guarded([this] { ShellPart->UpdateActions(); }); };
    // Qt calls directly connected slots in the order they were connected. Connecting here, once
    // the parts are built, puts refresh behind the connections their constructors made to the same
    // signals.
    for (auto signal : {&TDocument::FileOpened, &TDocument::Saved, &TDocument::ListChanged,
                        &TDocument::SelectionChanged, &TDocument::HistoryChanged, &TDocument::MarksChanged})
        connect(&Document, signal, this, refresh);
    // The browser draws the lines once every other part has taken them.
    connect(ViewModelPart.get(), &TViewModel::LinesChanged, BrowserPart.get(), [this] { BrowserPart->DrawLines(); });
    connect(BrowserPart.get(), &TResourceBrowser::LinesRebuilt, this, refresh);
    connect(CanvasPart.get(), &TCanvasController::StateChanged, this, refresh);
    // No signal has run refresh yet, so the commands get their first state here.
    ShellPart->UpdateActions();
}

TfrmMainForm::~TfrmMainForm()
{
    // FormDestroy: the tree and the filters go with the document; the parts
    // refer into them. The desktop's hook watches the window itself: once
    // this body has run, what is left is a plain QWidget, and the events its
    // children send while they go must not reach the parts. The parts'
    // widgets go first, while the parts and the window can still hear them.
    DesktopPart.reset();
    Timer1()->stop();
    // The handler would call into the shell through a window that is going away.
    ResourceFile.SetProgressHandler(nullptr);
    // From here on a document signal must not run refresh, which reads the parts' state to work
    // out the commands.
    disconnect(&Document, nullptr, this, nullptr);
    // Takes the widgets parented to it along. The parts themselves go later, as members, in the
    // reverse order of their declaration.
    delete ClientArea;
    ClientArea = nullptr;
}

void TfrmMainForm::BuildLayout()
{
    QWidget* c = ClientArea;
    c->setObjectName("ClientArea");
    // The window cannot shrink below the design, so the controls only ever grow from their
    // designed rectangles.
    c->setMinimumSize(layout::StartWidth, layout::StartHeight);
    setCentralWidget(c);
    Bevel(c, "Bevel1", QFrame::Box, layout::Bevel1);
    Bevel(c, "Bevel2", QFrame::VLine, layout::Bevel2);

    auto* measure = new QLabel(c);
    measure->setObjectName("mcLabTmp");
    measure->move(layout::MeasureLabel);
    // Never shown: the shell gets it along with the status bar to measure the panels' texts.
    measure->hide();
    auto* status = new TStatusBar(c);
    status->setObjectName("mcStatus");
    status->setGeometry(layout::StatusBar);
    // Design-time texts; the panels stay invisible until SetStatusPanel sizes them.
    status->SetPanel(statuspanel::File, "File:", 0);
    status->SetPanel(statuspanel::Version, "Version:", 0);
    ShellPart->AttachStatusBar(status, measure);
}
void TfrmMainForm::BuildMenus()
{
    menuBar()->setObjectName("MainMenu1");
    TMainMenuHandlers window;
    window.Ouvrir1Click = [this] { Ouvrir1Click(); };
    window.Enregistrer1Click = [this] { Enregistrer1Click(); };
    window.Saveas1Click = [this] { Saveas1Click(); };
    window.Exportall1Click = [this] { Exportall1Click(); };
    window.Importall1Click = [this] { Importall1Click(); };
    window.Quitter1Click = [this] { Quitter1Click(); };
    window.Copy1Click = [this] { Copy1Click(); };
    window.Paste1Click = [this] { Paste1Click(); };
    window.Changesize1Click = [this] { Changesize1Click(); };
    window.Export1Click = [this] { Export1Click(); };
    window.Import1Click = [this] { Import1Click(); };
    window.Clear2Click = [this] { Clear2Click(); };
    window.Delete2Click = [this] { Delete2Click(); };
    window.Add2Click = [this] { Add2Click(); };
    window.Export2Click = [this] { Export2Click(); };
    window.Import2Click = [this] { Import2Click(); };
    window.Font1Click = [this] { Font1Click(); };
    window.Options = [this] { Options(); };
    window.About = [this] { About(); };
    TMainMenuParts parts{std::move(window), Document,    *PicturesPart, *ComparisonPart, *TranslatePart,
                         *FindPart,         *CanvasPart, *PreviewPart,  *WindowsPart,    *Table};
    // The rows get their handlers through parts, and the function passed last lets the table run
    // them under Guarded.
    Table->Build(menuBar(), MainMenuRows(parts), [this](const std::function<void()>& f) { ShellPart->Guarded(f); });
    // The controls the same rules govern.
    Table->Bind(mcFilter(), &TCommandState::FilterBox);
    Table->Bind(sbOpen(), &TCommandState::OpenList, true);
    Table->Bind(sbParent(), &TCommandState::ParentList, true);
    for (QToolButton* b : {mcPrev(), mcPlay(), mcNext()})
        Table->Bind(b, &TCommandState::Playback);
}

void TfrmMainForm::ShowCommands(const TCommandState& c)
{
    Table->Apply(c);
    QUndoStack& history = Document.History();
    // With an undo text of "Paste" the item reads "Undo Paste"; with nothing to undo it goes back
    // to the bare word, so no old name lingers.
    Undo1()->setText(c.Undo ? "Undo " + history.undoText() : QString("Undo"));
    Redo1()->setText(c.Redo ? "Redo " + history.redoText() : QString("Redo"));
    // A tool's object name is also the name of its row in the table. A tool without a row checks
    // nothing.
    if (QAction* tool = Table->Action(CanvasPart->Tool().ObjectName()))
        tool->setChecked(true);
}

TViewState TfrmMainForm::CurrentViewState() const
{
    // RecentPart is made late in the constructor; until then the count is 0.
    const int recent = RecentPart ? int(RecentPart->RecentFileNames.size()) : 0;
    return ViewStateOf(Document, *ViewModelPart, *CanvasPart, *PreviewPart, recent, Prefs);
}

void TfrmMainForm::showEvent(QShowEvent* event)
{
    // Only the first show centres the window. Later ones must leave it where the user moved it.
    if (!Centred) {
        Centred = true;
        // A move would take a window restored maximised out of that state.
        QScreen* screen = isMaximized() ? nullptr : QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            const QRect area = screen->availableGeometry();
            const QSize size = frameGeometry().size();
            // Half the frame's size is taken from the centre of the area: for 1920 x 1040 at the
            // origin the centre is (959, 519), and a 750 x 300 frame goes to (584, 369).
            move(area.center() - QPoint(size.width() / 2, size.height() / 2));
        }
    }
    QMainWindow::showEvent(event);
}

void TfrmMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    ShellPart->Guarded([this] { LayoutClient(); });
}

void TfrmMainForm::LayoutClient()
{
    // The destructor sets ClientArea to null once its widgets are deleted, and there is nothing
    // left to place.
    if (ClientArea == nullptr)
        return;
    // For a client area of 850 x 300, dw is 100 and dh is 59. The list grows by 59 / 13 = 4 whole
    // lines, 52 pixels, to a height of 251; the content panels get the full 59; the status bar
    // moves down to 282 and becomes 850 wide.
    const int dw = std::max(0, ClientArea->width() - layout::StartWidth);
    const int dh = std::max(0, ClientArea->height() - layout::StartHeight);
    // The top bar keeps its places; the list grows by whole lines, the
    // content panels with the window; the status bar stays at the bottom.
    mcListe()->setGeometry(layout::Grown(layout::List, 0, dh / layout::ListLineHeight * layout::ListLineHeight));
    ContentPart->Grow(dw, dh);
    CanvasPart->Grow(dw, dh);
    mcStatus()->setGeometry(layout::Grown(layout::StatusBar.translated(0, dh), dw, 0));
}

void TfrmMainForm::closeEvent(QCloseEvent* event)
{
    // Starts true, so an error raised while asking, which Guarded reports, does not keep the
    // window open.
    bool mayClose = true;
    ShellPart->Guarded([&] { mayClose = FormCloseQuery(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    // Nothing is stopped or discarded before this point, because a refused close leaves the window
    // in use.
    Timer1()->stop();
    WindowsPart->CloseFontSample();
    // A clean exit: the changes were saved or the user gave them up.
    RecoveryPart->Discard();
    // Guarded on its own, so that settings which cannot be written give an error box and the
    // window still closes. ClientArea's size is saved, not the window's, to match what the
    // constructor restores.
    ShellPart->Guarded(
        [this] { Placement->Save(ShellPart->SettingsPath(), ClientArea->size(), isMaximized(), CanvasPart->Zoom()); });
    event->accept();
}

bool TfrmMainForm::FormCloseQuery()
{
    // The question is asked only when there are unsaved changes; otherwise the window closes
    // without a word.
    return !ResourceFile.Modified || ShellPart->Dialogs().AskYesNo(UnsavedOnQuit);
}

void TfrmMainForm::LoadSettings()
{
    // Prefs refers to the shell's own options, so the parts that read them there see the loaded
    // values.
    Prefs = LoadOptions(ShellPart->SettingsPath());
}

// ---------------------------------------------------------------------------
// Calls into the parts
// ---------------------------------------------------------------------------

QAction* TfrmMainForm::Item(const char* name) const
{
    return Table->Action(QString::fromLatin1(name));
}

QMenu* TfrmMainForm::Menu(const char* name) const
{
    return Table->Menu(QString::fromLatin1(name));
}

// The window's own controls, found by their object names.
QFrame* TfrmMainForm::Bevel1() const
{
    // Finds direct children only, so a control of the same name deeper inside a panel is not
    // picked up. These lookups need a live ClientArea and give null when no child has the name and
    // type.
    return ClientArea->findChild<QFrame*>("Bevel1", Qt::FindDirectChildrenOnly);
}

QLabel* TfrmMainForm::mcLabTmp() const
{
    return ClientArea->findChild<QLabel*>("mcLabTmp", Qt::FindDirectChildrenOnly);
}

TStatusBar* TfrmMainForm::mcStatus() const
{
    return ClientArea->findChild<TStatusBar*>("mcStatus", Qt::FindDirectChildrenOnly);
}

TRecoverySession* TfrmMainForm::Recovery() const
{
    // Null both before RecoveryPart is made and while it has no session, so callers have to check.
    return RecoveryPart ? RecoveryPart->Session() : nullptr;
}

void TfrmMainForm::About()
{
    ShellPart->Dialogs().ExecDialog(*WindowsPart->AboutWindow());
}

void TfrmMainForm::Options()
{
    // Prefs is passed by reference for the dialog to edit. The list is refreshed only when
    // EditOptions returns true, and false here asks to keep the selection.
    Run([this] {
        if (WindowsPart->EditOptions(Prefs))
            RefreshList(false);
    });
}
