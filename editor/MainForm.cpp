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
    Q_INIT_RESOURCE(editor);
    return new QWidget(window);
}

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
    BuildMenus();
    // The client area starts at the layout's size under the menu bar and may grow.
    resize(minimumSizeHint());

    // FormCreate
    setWindowTitle(Caption);
    ResourceFile.SetProgressHandler([this](int32_t position, int32_t maximum) { ShowProgress(position, maximum); });
    LoadSettings();
    Placement->Load(ShellPart->SettingsPath(), TCanvasController::CanvasScale);
    CanvasPart->SetZoom(Placement->Zoom);
    if (Placement->ClientSize != QSize(layout::StartWidth, layout::StartHeight))
        resize(minimumSizeHint() + Placement->ClientSize - QSize(layout::StartWidth, layout::StartHeight));
    if (Placement->Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);

    RecentPart = std::make_unique<TRecentFilesMenu>(*ShellPart, Document, Table->Menu("Recent1"),
                                                    [this](const QString& name) { OpenResourceFile(name); });
    FilesPart->OpenDialogFolder = [this] { return RecentPart->OpenDialogFolder(); };
    TDesktop::TDropTargets drops;
    drops.Canvas = mcPaint;
    drops.ListViewport = mcListe->viewport();
    drops.TextBox = mcEdit;
    drops.OpenFile = [this](const QString& name) { OpenResourceFile(name); };
    drops.ImportPicture = [this](const QString& name) { BitmapsPart->ImportFile(name); };
    drops.ImportFolderHere = [this] { FilesPart->ImportBitmapsHere(); };
    DesktopPart = std::make_unique<TDesktop>(*ShellPart, this, std::move(drops));
    RecoveryPart = std::make_unique<TRecoveryOffer>(*ShellPart, Document, *FilesPart);

    // The enabled commands follow, after every part has shown the change.
    ShellPart->SetCommandRule([this] { return CurrentViewState(); },
                              [this](const TCommandState& state) { ShowCommands(state); });
    auto refresh = [this] { ShellPart->Guarded([this] { ShellPart->UpdateActions(); }); };
    for (auto signal : {&TDocument::FileOpened, &TDocument::Saved, &TDocument::ListChanged,
                        &TDocument::SelectionChanged, &TDocument::HistoryChanged, &TDocument::MarksChanged})
        connect(&Document, signal, this, refresh);
    // The browser draws the lines once every other part has taken them.
    connect(ViewModelPart.get(), &TViewModel::LinesChanged, BrowserPart.get(), [this] { BrowserPart->DrawLines(); });
    connect(BrowserPart.get(), &TResourceBrowser::LinesRebuilt, this, refresh);
    connect(CanvasPart.get(), &TCanvasController::StateChanged, this, refresh);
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
    Timer1->stop();
    ResourceFile.SetProgressHandler(nullptr);
    disconnect(&Document, nullptr, this, nullptr);
    delete ClientArea;
    ClientArea = nullptr;
}

void TfrmMainForm::BuildLayout()
{
    QWidget* c = ClientArea;
    c->setObjectName("ClientArea");
    c->setMinimumSize(layout::StartWidth, layout::StartHeight);
    setCentralWidget(c);
    Bevel1 = Bevel(c, "Bevel1", QFrame::Box, layout::Bevel1);
    Bevel2 = Bevel(c, "Bevel2", QFrame::VLine, layout::Bevel2);
    // The parts' controls, under the names of the layout.
    const TResourceBrowser& b = *BrowserPart;
    sbParent = b.sbParent, mcCount = b.mcCount, sbOpen = b.sbOpen, mcListe = b.mcListe, Label1 = b.Label1;
    mcFilter = b.mcFilter;
    const TPreviewPanel& p = *PreviewPart;
    Label2 = p.Label2, Panel1 = p.Panel1, mcPreview = p.mcPreview, mcPrev = p.mcPrev, mcPlay = p.mcPlay;
    mcNext = p.mcNext, mcDelay = p.mcDelay, mcUpDown = p.mcUpDown, Timer1 = p.Timer1;
    mcPnlGraph = CanvasPart->mcPnlGraph, mcPaint = CanvasPart->mcPaint;
    mcPnlHex = ContentPart->mcPnlHex, mcDonnes = ContentPart->mcDonnes;
    mcPnlText = ContentPart->mcPnlText, mcEdit = ContentPart->mcEdit;

    mcLabTmp = new QLabel(c);
    mcLabTmp->setObjectName("mcLabTmp");
    mcLabTmp->move(layout::MeasureLabel);
    mcLabTmp->hide();
    mcStatus = new TStatusBar(c);
    mcStatus->setObjectName("mcStatus");
    mcStatus->setGeometry(layout::StatusBar);
    // Design-time texts; the panels stay invisible until SetStatusPanel sizes them.
    mcStatus->SetPanel(statuspanel::File, "File:", 0);
    mcStatus->SetPanel(statuspanel::Version, "Version:", 0);
    ShellPart->AttachStatusBar(mcStatus, mcLabTmp);
}

void TfrmMainForm::BuildMenus()
{
    menuBar()->setObjectName("MainMenu1");
    TMainMenuParts parts{Document,
                         *FilesPart,
                         *BitmapsPart,
                         *PicturesPart,
                         *ResourcesPart,
                         *ComparisonPart,
                         *TranslatePart,
                         *FindPart,
                         *CanvasPart,
                         *PreviewPart,
                         *WindowsPart,
                         *Table,
                         [this] { Quitter1Click(); },
                         [this] { Options(); },
                         [this] { About(); }};
    Table->Build(menuBar(), MainMenuRows(parts), [this](const std::function<void()>& f) { ShellPart->Guarded(f); });
    // The controls the same rules govern.
    Table->Bind(mcFilter, &TCommandState::FilterBox);
    Table->Bind(sbOpen, &TCommandState::OpenList, true);
    Table->Bind(sbParent, &TCommandState::ParentList, true);
    for (QToolButton* b : {mcPrev, mcPlay, mcNext})
        Table->Bind(b, &TCommandState::Playback);

    const TCommandTable& t = *Table;
    for (auto [name, menu] : {std::pair{"Fichier1", &Fichier1},
                              {"Edit1", &Edit1},
                              {"Bitmap1", &Bitmap1},
                              {"Resource1", &Resource1},
                              {"Tools1", &Tools1},
                              {"N2", &N2}})
        *menu = t.Menu(name);
    for (auto [name, item] : {std::pair{"Ouvrir1", &Ouvrir1},
                              {"Enregistrer1", &Enregistrer1},
                              {"Saveas1", &Saveas1},
                              {"N1", &N1},
                              {"Exportall1", &Exportall1},
                              {"Importall1", &Importall1},
                              {"N7", &N7},
                              {"Quitter1", &Quitter1},
                              {"Undo1", &Undo1},
                              {"Redo1", &Redo1},
                              {"Copy1", &Copy1},
                              {"Paste1", &Paste1},
                              {"N4", &N4},
                              {"Changesize1", &Changesize1},
                              {"N5", &N5},
                              {"Export1", &Export1},
                              {"Import1", &Import1},
                              {"Clear2", &Clear2},
                              {"Delete2", &Delete2},
                              {"Add2", &Add2},
                              {"N6", &N6},
                              {"Export2", &Export2},
                              {"Import2", &Import2},
                              {"Font1", &Font1},
                              {"N3", &N3},
                              {"Options1", &Options1},
                              {"About1", &About1}})
        *item = t.Action(name);
}

void TfrmMainForm::ShowCommands(const TCommandState& c)
{
    Table->Apply(c);
    QUndoStack& history = Document.History();
    Undo1->setText(c.Undo ? "Undo " + history.undoText() : QString("Undo"));
    Redo1->setText(c.Redo ? "Redo " + history.redoText() : QString("Redo"));
    if (QAction* tool = Table->Action(CanvasPart->Tool().ObjectName()))
        tool->setChecked(true);
}

TViewState TfrmMainForm::CurrentViewState() const
{
    const int recent = RecentPart ? int(RecentPart->RecentFileNames.size()) : 0;
    return ViewStateOf(Document, *ViewModelPart, *CanvasPart, *PreviewPart, recent, Prefs);
}

void TfrmMainForm::showEvent(QShowEvent* event)
{
    if (!Centred) {
        Centred = true;
        // A move would take a window restored maximised out of that state.
        QScreen* screen = isMaximized() ? nullptr : QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            const QRect area = screen->availableGeometry();
            const QSize size = frameGeometry().size();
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
    if (ClientArea == nullptr)
        return;
    const int dw = std::max(0, ClientArea->width() - layout::StartWidth);
    const int dh = std::max(0, ClientArea->height() - layout::StartHeight);
    // The top bar keeps its places; the list grows by whole lines, the
    // content panels with the window; the status bar stays at the bottom.
    mcListe->setGeometry(layout::Grown(layout::List, 0, dh / layout::ListLineHeight * layout::ListLineHeight));
    ContentPart->Grow(dw, dh);
    CanvasPart->Grow(dw, dh);
    mcStatus->setGeometry(layout::Grown(layout::StatusBar.translated(0, dh), dw, 0));
}

void TfrmMainForm::closeEvent(QCloseEvent* event)
{
    bool mayClose = true;
    ShellPart->Guarded([&] { mayClose = FormCloseQuery(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    Timer1->stop();
    WindowsPart->CloseFontSample();
    // A clean exit: the changes were saved or the user gave them up.
    RecoveryPart->Discard();
    ShellPart->Guarded(
        [this] { Placement->Save(ShellPart->SettingsPath(), ClientArea->size(), isMaximized(), CanvasPart->Zoom()); });
    event->accept();
}

bool TfrmMainForm::FormCloseQuery()
{
    return !ResourceFile.Modified || ShellPart->Dialogs().AskYesNo(UnsavedOnQuit);
}

void TfrmMainForm::LoadSettings()
{
    Prefs = LoadOptions(ShellPart->SettingsPath());
}

// ---------------------------------------------------------------------------
// Calls into the parts
// ---------------------------------------------------------------------------

TRecoverySession* TfrmMainForm::Recovery() const
{
    return RecoveryPart ? RecoveryPart->Session() : nullptr;
}

void TfrmMainForm::About()
{
    ShellPart->Dialogs().ExecDialog(*WindowsPart->AboutWindow());
}

void TfrmMainForm::Options()
{
    Run([this] {
        if (WindowsPart->EditOptions(Prefs))
            RefreshList(false);
    });
}
