#include "editor/MainForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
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

#include "bitmapio/Cp1252.h"
#include "document/Recovery.h"
#include "editor/Layout.h"
#include "editor/SmallWindows.h"
#include "editor/StatusPanels.h"
#include "editor/browser/ResourceBrowser.h"
#include "editor/canvas/Canvas.h"
#include "editor/canvas/CanvasController.h"
#include "editor/commands/BitmapCommands.h"
#include "editor/commands/CommandTable.h"
#include "editor/commands/FileCommands.h"
#include "editor/commands/ResourceCommands.h"
#include "editor/comparison/Comparison.h"
#include "editor/content/ContentPanels.h"
#include "editor/desktop/Desktop.h"
#include "editor/desktop/RecentFilesMenu.h"
#include "editor/desktop/WindowPlacement.h"
#include "editor/dialogs/About.h"
#include "editor/dialogs/EditPrefs.h"
#include "editor/preview/PreviewPanel.h"
#include "editor/recovery/RecoveryOffer.h"
#include "platform/FileNames.h"
#include "widgets/ProgressBar.h"
#include "widgets/StatusBar.h"
#include "widgets/WindowFont.h"

namespace {

const char* const UnsavedOnQuit = "Modifications have not been saved, quit anyway ?";

QString SettingsFileOf(const QString& given)
{
    return given.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath("OrvekResEdit.ini") : given;
}

QFrame* Bevel(QWidget* parent, const char* name, int style, const QRect& place)
{
    auto* bevel = new QFrame(parent);
    bevel->setObjectName(name);
    bevel->setFrameStyle(style | QFrame::Sunken);
    bevel->setGeometry(place);
    return bevel;
}

}  // namespace

// The resources of the library have to be registered by name from outside any
// namespace.
static void InitEditorResources()
{
    Q_INIT_RESOURCE(editor);
}

TfrmMainForm::TfrmMainForm(TDialogHost* dialogs, const QString& settingsFileName, QWidget* parent)
    : QMainWindow(parent),
      DocumentOwner(std::make_unique<TDocument>()),
      Document(*DocumentOwner),
      ResourceFile(Document.File()),
      ResourceFileName(Document.FileName()),
      FilterSet(Document.Filters()),
      CurrentList(Document.CurrentListRef()),
      CurrentResource(Document.CurrentResourceRef()),
      CurrentGraphic(Document.CurrentGraphicRef()),
      SettingsFileName(SettingsFileOf(settingsFileName)),
      SettingsNative(NativeFileName(SettingsFileName)),
      OwnDialogHost(dialogs == nullptr ? std::make_unique<TQtDialogHost>(this) : nullptr),
      DialogHost(dialogs == nullptr ? OwnDialogHost.get() : dialogs),
      ClientArea((InitEditorResources(), new QWidget(this))),
      BrowserPart(std::make_unique<TResourceBrowser>(*this, Document, ClientArea)),
      ContentPart(std::make_unique<TContentPanels>(*this, Document, ClientArea)),
      CanvasPart(std::make_unique<TCanvasController>(*this, Document, *BrowserPart, ClientArea)),
      PreviewPart(std::make_unique<TPreviewPanel>(*this, Document, *BrowserPart, ClientArea)),
      WindowsPart(std::make_unique<TSmallWindows>(*this, Document, *BrowserPart)),
      FilesPart(std::make_unique<TFileCommands>(*this, Document, *BrowserPart)),
      BitmapsPart(std::make_unique<TBitmapCommands>(*this, Document, *BrowserPart, *CanvasPart, *WindowsPart)),
      ResourcesPart(std::make_unique<TResourceCommands>(*this, Document, *BrowserPart)),
      ComparisonPart(std::make_unique<TComparison>(*this, Document, *BrowserPart)),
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
    menuBar()->setObjectName("MainMenu1");
    Table->Build(menuBar(), CommandRows(), [this](const std::function<void()>& f) { Guarded(f); });
    TakeMenuNames();
    // The controls the same rules govern.
    Table->Bind(mcFilter, &TCommandState::FilterBox);
    Table->Bind(sbOpen, &TCommandState::OpenList, true);
    Table->Bind(sbParent, &TCommandState::ParentList, true);
    for (QToolButton* b : {mcPrev, mcPlay, mcNext})
        Table->Bind(b, &TCommandState::Playback);
    // The client area starts at the layout's size under the menu bar and may grow.
    resize(minimumSizeHint());

    // FormCreate
    setWindowTitle(Caption);
    ResourceFile.SetProgressHandler([this](int32_t position, int32_t maximum) { ShowProgress(position, maximum); });
    LoadSettings();
    Placement->Load(SettingsNative, TCanvasController::CanvasScale);
    CanvasPart->SetZoom(Placement->Zoom);
    if (Placement->ClientSize != QSize(layout::StartWidth, layout::StartHeight))
        resize(minimumSizeHint() + Placement->ClientSize - QSize(layout::StartWidth, layout::StartHeight));
    if (Placement->Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);

    RecentPart = std::make_unique<TRecentFilesMenu>(*this, Document, Table->Menu("Recent1"),
                                                    [this](const QString& name) { OpenResourceFile(name); });
    FilesPart->OpenDialogFolder = [this] { return RecentPart->OpenDialogFolder(); };
    TDesktop::TDropTargets drops;
    drops.Canvas = mcPaint;
    drops.ListViewport = mcListe->viewport();
    drops.TextBox = mcEdit;
    drops.OpenFile = [this](const QString& name) { OpenResourceFile(name); };
    drops.ImportPicture = [this](const QString& name) { BitmapsPart->ImportFile(name); };
    drops.ImportFolderHere = [this] { FilesPart->ImportBitmapsHere(); };
    DesktopPart = std::make_unique<TDesktop>(*this, this, std::move(drops));
    RecoveryPart = std::make_unique<TRecoveryOffer>(*this, Document);

    // The window's own followers come last, after every part has shown the
    // change: the caption and the enabled commands.
    auto refresh = [this] { Guarded([this] { UpdateActions(); }); };
    for (auto signal : {&TDocument::FileOpened, &TDocument::Saved, &TDocument::ListChanged,
                        &TDocument::SelectionChanged, &TDocument::HistoryChanged, &TDocument::MarksChanged})
        connect(&Document, signal, this, refresh);
    connect(&Document, &TDocument::LiveEdit, this, [this] { UpdateCaption(); });
    connect(BrowserPart.get(), &TResourceBrowser::LinesRebuilt, this, refresh);
    connect(CanvasPart.get(), &TCanvasController::StateChanged, this, refresh);
    UpdateActions();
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
    // The parts' controls, under the names of the layout; the bevels lie
    // under the controls they frame.
    Bevel1->lower();
    Bevel2->lower();
    const TResourceBrowser& b = *BrowserPart;
    sbParent = b.sbParent;
    mcCount = b.mcCount;
    sbOpen = b.sbOpen;
    mcListe = b.mcListe;
    Label1 = b.Label1;
    mcFilter = b.mcFilter;
    const TPreviewPanel& p = *PreviewPart;
    Label2 = p.Label2;
    Panel1 = p.Panel1;
    mcPreview = p.mcPreview;
    mcPrev = p.mcPrev;
    mcPlay = p.mcPlay;
    mcNext = p.mcNext;
    mcDelay = p.mcDelay;
    mcUpDown = p.mcUpDown;
    Timer1 = p.Timer1;
    mcPnlGraph = CanvasPart->mcPnlGraph;
    mcPaint = CanvasPart->mcPaint;
    mcPnlHex = ContentPart->mcPnlHex;
    mcDonnes = ContentPart->mcDonnes;
    mcPnlText = ContentPart->mcPnlText;
    mcEdit = ContentPart->mcEdit;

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
}

void TfrmMainForm::TakeMenuNames()
{
    const TCommandTable& t = *Table;
    Fichier1 = t.Menu("Fichier1");
    Ouvrir1 = t.Action("Ouvrir1");
    Enregistrer1 = t.Action("Enregistrer1");
    Saveas1 = t.Action("Saveas1");
    N1 = t.Action("N1");
    Exportall1 = t.Action("Exportall1");
    Importall1 = t.Action("Importall1");
    N7 = t.Action("N7");
    Quitter1 = t.Action("Quitter1");
    Edit1 = t.Menu("Edit1");
    Undo1 = t.Action("Undo1");
    Redo1 = t.Action("Redo1");
    Bitmap1 = t.Menu("Bitmap1");
    Copy1 = t.Action("Copy1");
    Paste1 = t.Action("Paste1");
    N4 = t.Action("N4");
    Changesize1 = t.Action("Changesize1");
    N5 = t.Action("N5");
    Export1 = t.Action("Export1");
    Import1 = t.Action("Import1");
    Resource1 = t.Menu("Resource1");
    Clear2 = t.Action("Clear2");
    Delete2 = t.Action("Delete2");
    Add2 = t.Action("Add2");
    N6 = t.Action("N6");
    Export2 = t.Action("Export2");
    Import2 = t.Action("Import2");
    Tools1 = t.Menu("Tools1");
    Font1 = t.Action("Font1");
    N3 = t.Action("N3");
    Options1 = t.Action("Options1");
    N2 = t.Menu("N2");
    About1 = t.Action("About1");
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
    Guarded([this] { LayoutClient(); });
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
    mcStatus->setGeometry(layout::StatusBar.translated(0, dh).adjusted(0, 0, dw, 0));
}

void TfrmMainForm::closeEvent(QCloseEvent* event)
{
    bool mayClose = true;
    Guarded([&] { mayClose = FormCloseQuery(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    Timer1->stop();
    WindowsPart->CloseFontSample();
    // A clean exit: the changes were saved or the user gave them up.
    RecoveryPart->Discard();
    Guarded([this] { Placement->Save(SettingsNative, ClientArea->size(), isMaximized(), CanvasPart->Zoom()); });
    event->accept();
}

bool TfrmMainForm::FormCloseQuery()
{
    if (ResourceFile.Modified)
        return DialogHost->AskYesNo(UnsavedOnQuit);
    return true;
}

void TfrmMainForm::LoadSettings()
{
    Prefs = LoadOptions(SettingsNative);
    if (Resource1 != nullptr)
        Resource1->menuAction()->setVisible(Prefs.Special);
}

// ---------------------------------------------------------------------------
// What the parts ask of the window
// ---------------------------------------------------------------------------

void TfrmMainForm::ShowError(const QString& message)
{
    try {
        HideProgressWindow();
        DialogHost->ErrorBox(ErrorBoxText(message));
    } catch (...) {
        // Nothing is left to tell the user with.
    }
}

void TfrmMainForm::Guarded(const std::function<void()>& f) noexcept
{
    try {
        f();
    } catch (const std::exception& e) {
        ShowError(StoreText(e.what()));
    } catch (...) {
        ShowError("Unexpected error");
    }
}

void TfrmMainForm::ShowProgress(int32_t position, int32_t maximum)
{
    ProgressWindow()->SetProgress(position, maximum);
}

void TfrmMainForm::ShowProgressWindow()
{
    ProgressWindow()->ShowCentred();
}

void TfrmMainForm::HideProgressWindow()
{
    if (WindowsPart && WindowsPart->frmProgress != nullptr)
        WindowsPart->frmProgress->hide();
}

void TfrmMainForm::SetStatusPanel(int index, const QString& text)
{
    if (text.isEmpty()) {
        mcStatus->SetPanel(index, QString(), 0);
        return;
    }
    const QString shown = " " + text;
    mcLabTmp->setText(shown);
    mcLabTmp->adjustSize();
    const int width = mcLabTmp->fontMetrics().horizontalAdvance(shown);
    mcStatus->SetPanel(index, shown, width + 10);
}

void TfrmMainForm::UpdateCaption()
{
    QString title = Caption;
    if (Document.Loaded()) {
        title += " - " + ResourceFileName;
        if (ResourceFile.Modified)
            title += " *";
    }
    setWindowTitle(title);
}

TViewState TfrmMainForm::CurrentViewState() const
{
    const TResourceBrowser& b = *BrowserPart;
    TViewState v;
    v.FileLoaded = Document.Loaded();
    v.FilterView = v.FileLoaded && b.FilterViewShown();
    v.ChangedView = v.FilterView && b.ExtraViewShown();
    v.FontView = b.FontViewShown();
    v.HasFrames = !PreviewFrames.empty();
    v.InsideList = CurrentList != nullptr && CurrentList->Parent != nullptr;
    v.SelectedRow = b.SelectedIndex();
    v.RowCount = int(b.LineResources().size());
    if (v.SelectedRow >= 0) {
        const TResource* r = b.LineResource(v.SelectedRow);
        if (r == nullptr)
            v.Selected = TLineKind::NoResource;
        else
            switch (r->GetKind()) {
            case KIND_IMAGE: v.Selected = TLineKind::Image; break;
            case KIND_TEXT: v.Selected = TLineKind::Text; break;
            case KIND_LIST: v.Selected = TLineKind::List; break;
            default: v.Selected = TLineKind::Data; break;
            }
    }
    v.Special = Prefs.Special;
    v.CanUndo = DocumentOwner->History().canUndo();
    v.CanRedo = DocumentOwner->History().canRedo();
    v.RecentCount = RecentPart ? int(RecentPart->RecentFileNames.size()) : 0;
    v.Zoom = CanvasPart->Zoom();
    const TPixelArea area = CanvasPart->TransformArea();
    v.AreaSquare = !area.Empty() && area.Width == area.Height;
    v.ApplyToView = CanvasPart->ApplyToView();
    return v;
}

bool TfrmMainForm::Offered(bool TCommandState::*command) const
{
    return ComputeCommandState(CurrentViewState()).*command;
}

void TfrmMainForm::UpdateActions()
{
    CommandState = ComputeCommandState(CurrentViewState());
    const TCommandState& c = CommandState;
    Table->Apply(c);
    QUndoStack& history = Document.History();
    Undo1->setText(c.Undo ? "Undo " + history.undoText() : QString("Undo"));
    Redo1->setText(c.Redo ? "Redo " + history.redoText() : QString("Redo"));
    const int tool = CanvasPart->ToolIndex();
    if (QAction* checked = Table->Action(CanvasPart->Tools()[size_t(tool)]->ObjectName()))
        checked->setChecked(true);
    UpdateCaption();
}

// ---------------------------------------------------------------------------
// Parts and windows
// ---------------------------------------------------------------------------

TRecoverySession* TfrmMainForm::Recovery() const
{
    return RecoveryPart ? RecoveryPart->Session() : nullptr;
}

void TfrmMainForm::StartRecovery(const QString& folder)
{
    RecoveryPart->Start(folder);
}

void TfrmMainForm::OfferRecovery()
{
    RecoveryPart->Offer();
}

void TfrmMainForm::OpenResourceFile(const QString& fileName)
{
    Guarded([&] { FilesPart->OpenFile(fileName); });
}

TfrmProgress* TfrmMainForm::ProgressWindow() { return WindowsPart->ProgressWindow(); }
TfrmAbout* TfrmMainForm::AboutWindow() { return WindowsPart->AboutWindow(); }
TfrmChangeBitmapSize* TfrmMainForm::ChangeSizeWindow() { return WindowsPart->ChangeSizeWindow(); }
TfrmChooseFont* TfrmMainForm::ChooseFontWindow() { return WindowsPart->ChooseFontWindow(); }
TfrmEditPrefs* TfrmMainForm::EditPrefsWindow() { return WindowsPart->EditPrefsWindow(); }
TfrmFontSample* TfrmMainForm::FontSampleWindow() { return WindowsPart->FontSampleWindow(); }
TfrmPreview* TfrmMainForm::PreviewWindow() { return PreviewPart->PreviewWindow(); }

void TfrmMainForm::RefreshList(bool clearSelection) { BrowserPart->RefreshList(clearSelection); }
QString TfrmMainForm::ListItemLabel(const TResource* resource) const { return BrowserPart->ListItemLabel(resource); }
void TfrmMainForm::ShowResourceInfo() { ContentPart->ShowResourceInfo(); }
void TfrmMainForm::MarkCurrentItem() { BrowserPart->MarkCurrentItem(); }
void TfrmMainForm::ShowPreviewFrame() { PreviewPart->ShowPreviewFrame(); }
void TfrmMainForm::BitmapToResource(TGraphicResource* resource, const QImage& image)
{
    BitmapsPart->BitmapToResource(resource, image);
}

// ---------------------------------------------------------------------------
// Handlers: each a call into the part that does the work
// ---------------------------------------------------------------------------

void TfrmMainForm::Ouvrir1Click() { Guarded([this] { FilesPart->Open(); }); }
void TfrmMainForm::Enregistrer1Click() { Guarded([this] { FilesPart->Save(); }); }
void TfrmMainForm::Saveas1Click() { Guarded([this] { FilesPart->SaveAs(); }); }
void TfrmMainForm::Exportall1Click() { Guarded([this] { FilesPart->ExportBitmaps(); }); }
void TfrmMainForm::Importall1Click() { Guarded([this] { FilesPart->ImportBitmaps(); }); }
void TfrmMainForm::Quitter1Click() { close(); }
void TfrmMainForm::Copy1Click() { Guarded([this] { BitmapsPart->Copy(); }); }
void TfrmMainForm::Paste1Click() { Guarded([this] { BitmapsPart->Paste(); }); }
void TfrmMainForm::Changesize1Click() { Guarded([this] { BitmapsPart->ChangeSize(); }); }
void TfrmMainForm::Export1Click() { Guarded([this] { BitmapsPart->Export(); }); }
void TfrmMainForm::Import1Click() { Guarded([this] { BitmapsPart->Import(); }); }
void TfrmMainForm::Clear2Click() { Guarded([this] { ResourcesPart->Clear(); }); }
void TfrmMainForm::Delete2Click() { Guarded([this] { ResourcesPart->Remove(); }); }
void TfrmMainForm::Add2Click() { Guarded([this] { ResourcesPart->Add(); }); }
void TfrmMainForm::Export2Click() { Guarded([this] { ResourcesPart->Export(); }); }
void TfrmMainForm::Import2Click() { Guarded([this] { ResourcesPart->Import(); }); }
void TfrmMainForm::Font1Click() { Guarded([this] { BitmapsPart->FontMaker(); }); }
void TfrmMainForm::About() { DialogHost->ExecDialog(*AboutWindow()); }
void TfrmMainForm::mcFilterChange() { BrowserPart->ViewChosen(); }
void TfrmMainForm::mcListeClick() { BrowserPart->ShowSelectedLine(); }
void TfrmMainForm::sbOpenClick() { BrowserPart->OpenSelectedList(); }
void TfrmMainForm::sbParentClick() { BrowserPart->OpenParentList(); }
void TfrmMainForm::mcEditChange() { ContentPart->TextTyped(); }
void TfrmMainForm::mcPaintPaint() { CanvasPart->Paint(); }
void TfrmMainForm::mcPaintMouseDown(Qt::MouseButton, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                    int x, int y)
{
    CanvasPart->MouseDown(buttons, modifiers, x, y);
}
void TfrmMainForm::mcPaintMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y)
{
    CanvasPart->MouseMove(buttons, modifiers, x, y);
}
void TfrmMainForm::mcPaintMouseUp(Qt::MouseButtons buttons) { CanvasPart->MouseUp(buttons); }
void TfrmMainForm::Timer1Timer() { PreviewPart->Timer1Timer(); }
void TfrmMainForm::mcPlayClick() { PreviewPart->mcPlayClick(); }
void TfrmMainForm::mcPrevClick() { PreviewPart->mcPrevClick(); }
void TfrmMainForm::mcNextClick() { PreviewPart->mcNextClick(); }
void TfrmMainForm::mcUpDownClick() { PreviewPart->mcUpDownClick(); }

void TfrmMainForm::Options()
{
    Guarded([this] {
        if (EditOptions(*DialogHost, *EditPrefsWindow(), Prefs, SettingsNative))
            RefreshList(false);
    });
}
