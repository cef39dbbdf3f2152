#include "editor/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QClipboard>
#include <QGuiApplication>

#include "editor/About.h"
#include "bitmapio/BitmapExchange.h"
#include "editor/ChangeBitmapSize.h"
#include "codepage/Cp1252.h"
#include "editor/EditPrefs.h"
#include "document/Recovery.h"
#include "widgets/ProgressBar.h"
#include "widgets/WindowFont.h"
#include "filters/ViewLines.h"
#include "fontmaker/ChooseFont.h"
#include "fontmaker/FontMakerSettings.h"
#include "editor/FontSample.h"
#include "editor/PreviewWindow.h"
#include "fontsample/SampleText.h"

namespace {

const char* const UnsavedOnQuit = "Modifications have not been saved, quit anyway ?";
const char* const UnsavedOnOpen = "Modifications have not been saved, open another file anyway ?";
const char* const ResourceFilter = "Resource files (*.bin);;All files (*)";

const int MaxShownText = 4096;

std::string NativeName(const QString& fileName)
{
    // The store takes UTF-8 names on Windows and the system's bytes elsewhere.
#ifdef Q_OS_WIN
    return fileName.toUtf8().toStdString();
#else
    return QFile::encodeName(fileName).toStdString();
#endif
}

QToolButton* PictureButton(QWidget* parent, const char* name, const char* picture, int x, int y, int w, int h)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);  // flat until the pointer is over it
    button->setIcon(QIcon(picture));
    button->setIconSize(QSize(std::min(w, h) - 4, std::min(w, h) - 4));
    button->setGeometry(x, y, w, h);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel* PlainLabel(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// Lines of mcListe are 13 pixels high, whatever the style would make them.
class TLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 13);
    }
};

QWidget* ContentPanel(QWidget* parent, const char* name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setGeometry(105, 48, 640, 170);
    panel->hide();
    return panel;
}

}  // namespace

// The resources of the library have to be registered by name from outside any
// namespace.
static void InitEditorResources()
{
    Q_INIT_RESOURCE(editor);
}

// ===========================================================================
// Start-up, settings, main window
// ===========================================================================

TfrmMainForm::TfrmMainForm(TDialogHost* dialogs, const QString& settingsFileName, QWidget* parent)
    : QMainWindow(parent),
      DocumentOwner(std::make_unique<TDocument>()),
      Document(*DocumentOwner),
      ResourceFile(Document.File),
      ResourceFileName(Document.FileName),
      FilterSet(Document.Filters),
      CurrentList(Document.CurrentList),
      CurrentResource(Document.CurrentResource),
      CurrentGraphic(Document.CurrentGraphic)
{
    InitEditorResources();
    if (dialogs == nullptr) {
        OwnDialogHost = std::make_unique<TQtDialogHost>(this);
        dialogs = OwnDialogHost.get();
    }
    DialogHost = dialogs;

    setObjectName("frmMainForm");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(WindowFont());
    setWindowIcon(QIcon(":/editor/images/icon.png"));
    BuildControls();
    BuildMenus();
    BuildViewMenu();
    BuildToolItems();
    BuildTransformItems();
    // The client area starts at 750 x 241 under the menu bar and may grow.
    resize(minimumSizeHint());

    // FormCreate
    setWindowTitle(Caption);
    // The canvas is double-buffered by its own Buffer (TPaintBox).
    ResourceFile.SetProgressHandler([this](int32_t position, int32_t maximum) { ShowProgress(position, maximum); });
    CurrentResource = nullptr;
    CurrentList = nullptr;
    SettingsFileName = settingsFileName.isEmpty()
                           ? QDir(QCoreApplication::applicationDirPath()).filePath("OrvekResEdit.ini")
                           : settingsFileName;
    CurrentGraphic = nullptr;
    mcFilter->clear();
    mcFilter->addItem("All");
    mcFilter->setCurrentIndex(0);
    PreviewFrames.clear();
    PreviewIndex = 0;
    mcUpDownClick();
    Prefs.Fonts.clear();
    LoadSettings();
    LoadWindowSettings();
    Resource1->menuAction()->setVisible(Prefs.Special);

    ConnectHandlers();
    SetUpDesktop();
    BuildCompareItems();
    ConnectCanvasHandlers();
    UpdateActions();
}

TfrmMainForm::~TfrmMainForm()
{
    // FormDestroy: the tree and the filters go with their members; the frame
    // list holds references only. Settings are not written.
    // The hook watches the window itself: once this body has run, what is
    // left is a plain QWidget, and the events its children send while they
    // go must not reach the window's handlers.
    delete DesktopHook;
    DesktopHook = nullptr;
    Timer1->stop();
    PreviewFrames.clear();
    ResourceFile.SetProgressHandler(nullptr);
    disconnect(&Document, nullptr, this, nullptr);
}

void TfrmMainForm::BuildControls()
{
    ClientArea = new QWidget(this);
    ClientArea->setObjectName("ClientArea");
    ClientArea->setMinimumSize(750, 241);
    setCentralWidget(ClientArea);
    QWidget* c = ClientArea;

    Bevel1 = new QFrame(c);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(104, 1, 642, 44);

    sbParent = PictureButton(c, "sbParent", ":/editor/images/parent.png", 3, 5, 15, 15);
    sbParent->setToolTip("Parent list");
    sbParent->hide();

    mcCount = new QLabel(c);
    mcCount->setObjectName("mcCount");
    mcCount->setAlignment(Qt::AlignCenter);
    mcCount->setGeometry(32, 6, 35, 13);

    sbOpen = PictureButton(c, "sbOpen", ":/editor/images/open.png", 85, 5, 15, 15);
    sbOpen->setToolTip("Open list");
    sbOpen->hide();

    mcListe = new QListWidget(c);
    mcListe->setObjectName("mcListe");
    mcListe->setGeometry(3, 21, 97, 199);
    mcListe->setSelectionMode(QAbstractItemView::SingleSelection);
    mcListe->setUniformItemSizes(true);
    mcListe->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mcListe->setTextElideMode(Qt::ElideNone);
    mcListe->setItemDelegate(new TLineDelegate(mcListe));

    Label1 = PlainLabel(c, "Label1", "Filter:", 117, 16);

    mcFilter = new QComboBox(c);
    mcFilter->setObjectName("mcFilter");
    mcFilter->setGeometry(153, 12, 166, 21);
    mcFilter->setEditable(false);
    mcFilter->setMaxVisibleItems(14);
    mcFilter->setEnabled(false);

    mcLabTmp = PlainLabel(c, "mcLabTmp", QString(), 172, 28);
    mcLabTmp->hide();

    Bevel2 = new QFrame(c);
    Bevel2->setObjectName("Bevel2");
    Bevel2->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    Bevel2->setGeometry(321, 2, 13, 42);

    Label2 = PlainLabel(c, "Label2", "Preview:", 347, 16);

    Panel1 = new QFrame(c);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(401, 4, 132, 38);
    mcPreview = new QLabel(Panel1);
    mcPreview->setObjectName("mcPreview");
    mcPreview->setGeometry(2, 2, 0, 0);

    mcPrev = PictureButton(c, "mcPrev", ":/editor/images/previous.png", 542, 13, 23, 22);
    mcPlay = PictureButton(c, "mcPlay", ":/editor/images/play.png", 570, 13, 23, 22);
    mcNext = PictureButton(c, "mcNext", ":/editor/images/next.png", 598, 13, 23, 22);
    mcPrev->setToolTip("Previous");
    mcPlay->setToolTip("Play");
    mcNext->setToolTip("Next");
    for (QToolButton* b : {mcPrev, mcPlay, mcNext})
        b->setEnabled(false);

    mcDelay = PlainLabel(c, "mcDelay", QString(), 640, 16);

    mcUpDown = new TUpDown(c);
    mcUpDown->setObjectName("mcUpDown");
    // Five pixels right of 715, so that "Delay: 1000 ms" fits left of the arrows.
    mcUpDown->setGeometry(720, 11, 17, 24);
    mcUpDown->SetRange(50, 1000);
    mcUpDown->SetIncrement(10);
    mcUpDown->SetPosition(150);

    mcPnlGraph = ContentPanel(c, "mcPnlGraph");
    mcPnlGraph->setAutoFillBackground(true);
    QPalette grey = mcPnlGraph->palette();
    grey.setColor(QPalette::Window, QColor(CanvasGrey));
    mcPnlGraph->setPalette(grey);
    BuildCanvasArea();

    mcPnlHex = ContentPanel(c, "mcPnlHex");
    mcDonnes = new QPlainTextEdit(mcPnlHex);
    mcDonnes->setObjectName("mcDonnes");
    mcDonnes->setGeometry(0, 0, 640, 170);
    mcDonnes->setReadOnly(true);
    mcDonnes->setFont(DumpFont());
    mcDonnes->setLineWrapMode(QPlainTextEdit::NoWrap);
    mcDonnes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    mcPnlText = ContentPanel(c, "mcPnlText");
    mcEdit = new QLineEdit(mcPnlText);
    mcEdit->setObjectName("mcEdit");
    mcEdit->setGeometry(0, 0, 129, 21);
    mcEdit->setMaxLength(31);

    mcStatus = new TStatusBar(c);
    mcStatus->setObjectName("mcStatus");
    mcStatus->setGeometry(0, 223, 750, 18);
    // Design-time texts; the panels stay invisible until SetStatusPanel sizes them.
    mcStatus->SetPanel(0, "File:", 0);
    mcStatus->SetPanel(1, "Version:", 0);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(150);
}

void TfrmMainForm::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");
    auto item = [](QMenu* menu, const char* name, const char* caption, bool enabled = true) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        action->setEnabled(enabled);
        return action;
    };
    auto separator = [](QMenu* menu, const char* name) {
        QAction* action = menu->addSeparator();
        action->setObjectName(name);
        return action;
    };
    auto menu = [bar](const char* name, const char* caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        return m;
    };

    Fichier1 = menu("Fichier1", "File");
    Ouvrir1 = item(Fichier1, "Ouvrir1", "Open ...");
    Enregistrer1 = item(Fichier1, "Enregistrer1", "Save", false);
    Saveas1 = item(Fichier1, "Saveas1", "Save as ...", false);
    N1 = separator(Fichier1, "N1");
    Exportall1 = item(Fichier1, "Exportall1", "Export bitmaps", false);
    Importall1 = item(Fichier1, "Importall1", "Import bitmaps", false);
    N7 = separator(Fichier1, "N7");
    Quitter1 = item(Fichier1, "Quitter1", "Exit");

    Edit1 = menu("Edit1", "Edit");
    Undo1 = item(Edit1, "Undo1", "Undo", false);
    Undo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Redo1 = item(Edit1, "Redo1", "Redo", false);
    Redo1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});

    Bitmap1 = menu("Bitmap1", "Bitmap");
    Bitmap1->menuAction()->setEnabled(false);
    Copy1 = item(Bitmap1, "Copy1", "Copy");
    Copy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    Paste1 = item(Bitmap1, "Paste1", "Paste");
    Paste1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    N4 = separator(Bitmap1, "N4");
    Changesize1 = item(Bitmap1, "Changesize1", "Change size");
    N5 = separator(Bitmap1, "N5");
    Export1 = item(Bitmap1, "Export1", "Export");
    Import1 = item(Bitmap1, "Import1", "Import");

    Resource1 = menu("Resource1", "Resource");
    Resource1->menuAction()->setEnabled(false);
    Resource1->menuAction()->setVisible(false);
    Clear2 = item(Resource1, "Clear2", "Clear", false);
    Delete2 = item(Resource1, "Delete2", "Remove", false);
    Add2 = item(Resource1, "Add2", "Add");
    N6 = separator(Resource1, "N6");
    Export2 = item(Resource1, "Export2", "Export", false);
    Import2 = item(Resource1, "Import2", "Import", false);

    Tools1 = menu("Tools1", "Tools");
    Font1 = item(Tools1, "Font1", "Font maker", false);
    FontSample1 = item(Tools1, "FontSample1", "Font sample", false);
    N3 = separator(Tools1, "N3");
    Options1 = item(Tools1, "Options1", "Options");

    N2 = menu("N2", "?");
    About1 = item(N2, "About1", "About");
}

QMenu* TfrmMainForm::EnsureViewMenu()
{
    if (View1 != nullptr)
        return View1;
    QMenuBar* bar = menuBar();
    View1 = bar->findChild<QMenu*>("View1", Qt::FindDirectChildrenOnly);
    if (View1 == nullptr) {
        View1 = new QMenu("View", bar);
        View1->setObjectName("View1");
        View1->menuAction()->setObjectName("View1");
        // Right after "Bitmap".
        const QList<QAction*> menus = bar->actions();
        const qsizetype at = menus.indexOf(Bitmap1->menuAction());
        QAction* before = at >= 0 && at + 1 < menus.size() ? menus[at + 1] : nullptr;
        bar->insertMenu(before, View1);
    }
    return View1;
}

void TfrmMainForm::ConnectHandlers()
{
    // Every connection runs its handler through Guarded: errors become the
    // error box instead of unwinding through Qt.
    auto on = [this](QAction* action, void (TfrmMainForm::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
    };
    on(Ouvrir1, &TfrmMainForm::Ouvrir1Click);
    on(Enregistrer1, &TfrmMainForm::Enregistrer1Click);
    on(Saveas1, &TfrmMainForm::Saveas1Click);
    on(Exportall1, &TfrmMainForm::Exportall1Click);
    on(Importall1, &TfrmMainForm::Importall1Click);
    on(Quitter1, &TfrmMainForm::Quitter1Click);
    on(Undo1, &TfrmMainForm::Undo1Click);
    on(Redo1, &TfrmMainForm::Redo1Click);
    on(Copy1, &TfrmMainForm::Copy1Click);
    on(Paste1, &TfrmMainForm::Paste1Click);
    on(Changesize1, &TfrmMainForm::Changesize1Click);
    on(Export1, &TfrmMainForm::Export1Click);
    on(Import1, &TfrmMainForm::Import1Click);
    on(Clear2, &TfrmMainForm::Clear2Click);
    on(Delete2, &TfrmMainForm::Delete2Click);
    on(Add2, &TfrmMainForm::Add2Click);
    on(Export2, &TfrmMainForm::Export2Click);
    on(Import2, &TfrmMainForm::Import2Click);
    on(Font1, &TfrmMainForm::Font1Click);
    on(FontSample1, &TfrmMainForm::FontSample1Click);
    on(PreviewWindow1, &TfrmMainForm::PreviewWindow1Click);
    on(Options1, &TfrmMainForm::Options);
    on(About1, &TfrmMainForm::About);

    auto guard = [this](void (TfrmMainForm::*handler)()) {
        return [this, handler] { Guarded([&] { (this->*handler)(); }); };
    };
    // activated: only a choice of the user, not the filling by Open.
    connect(mcFilter, &QComboBox::activated, this, guard(&TfrmMainForm::mcFilterChange));
    // The selection changes by mouse and by keyboard alike; the program's own
    // changes block the list's signals and call mcListeClick themselves.
    connect(mcListe, &QListWidget::itemSelectionChanged, this, guard(&TfrmMainForm::mcListeClick));
    connect(sbOpen, &QToolButton::clicked, this, guard(&TfrmMainForm::sbOpenClick));
    connect(sbParent, &QToolButton::clicked, this, guard(&TfrmMainForm::sbParentClick));
    // textEdited: changes by the user only; showing a text does not count.
    connect(mcEdit, &QLineEdit::textEdited, this, guard(&TfrmMainForm::mcEditChange));
    connect(Timer1, &QTimer::timeout, this, guard(&TfrmMainForm::Timer1Timer));
    connect(mcPlay, &QToolButton::clicked, this, guard(&TfrmMainForm::mcPlayClick));
    connect(mcPrev, &QToolButton::clicked, this, guard(&TfrmMainForm::mcPrevClick));
    connect(mcNext, &QToolButton::clicked, this, guard(&TfrmMainForm::mcNextClick));
    connect(mcUpDown, &TUpDown::Clicked, this, guard(&TfrmMainForm::mcUpDownClick));

    connect(&Document, &TDocument::FileOpened, this, [this] { ForgetOldTree(); });
    connect(&Document, &TDocument::HistoryChanged, this, [this] {
        Guarded([this] {
            UpdateActions();
            ShowMarks();
            UpdateFontSample();
        });
    });
    connect(&Document, &TDocument::HistoryMoved, this,
            [this](const TDocument::TFocus& focus) { Guarded([&] { ShowHistoryMove(focus); }); });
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

TfrmProgress* TfrmMainForm::ProgressWindow()
{
    if (frmProgress == nullptr)
        frmProgress = new TfrmProgress(this);
    return frmProgress;
}

TfrmAbout* TfrmMainForm::AboutWindow()
{
    if (frmAbout == nullptr)
        frmAbout = new TfrmAbout(this);
    return frmAbout;
}

TfrmChangeBitmapSize* TfrmMainForm::ChangeSizeWindow()
{
    if (frmChangeBitmapSize == nullptr)
        frmChangeBitmapSize = new TfrmChangeBitmapSize(this);
    return frmChangeBitmapSize;
}

TfrmChooseFont* TfrmMainForm::ChooseFontWindow()
{
    if (frmChooseFont == nullptr)
        frmChooseFont = new TfrmChooseFont(*DialogHost, this);
    RestoreFontMakerChoices();
    return frmChooseFont;
}

void TfrmMainForm::RestoreFontMakerChoices()
{
    if (FontMakerChoicesRestored)
        return;
    FontMakerChoicesRestored = true;
    if (const auto kept = LoadFontMakerChoices(NativeName(SettingsFileName)))
        frmChooseFont->RestoreChoices(*kept);
}

TfrmFontSample* TfrmMainForm::FontSampleWindow()
{
    if (frmFontSample == nullptr)
        frmFontSample = new TfrmFontSample(*DialogHost, NativeName(SettingsFileName), this);
    return frmFontSample;
}

TfrmPreview* TfrmMainForm::PreviewWindow()
{
    if (frmPreview == nullptr)
        frmPreview = new TfrmPreview(this);
    return frmPreview;
}

TfrmEditPrefs* TfrmMainForm::EditPrefsWindow()
{
    if (frmEditPrefs == nullptr)
        frmEditPrefs = new TfrmEditPrefs(*DialogHost, this);
    return frmEditPrefs;
}

QString TfrmMainForm::ErrorBoxText(const QString& message)
{
    return ::ErrorBoxText(message);
}

QString TfrmMainForm::StoreText(const std::string& text)
{
    return ::StoreText(text);
}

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

void TfrmMainForm::ReportPaintError(const QString& message)
{
    // One box per selection: the canvas repaints whenever it is uncovered,
    // and a damaged bitmap would otherwise bring the box back each time.
    if (PaintErrorReported)
        return;
    PaintErrorReported = true;
    QTimer::singleShot(0, this, [this, message] { ShowError(message); });
}

void TfrmMainForm::LoadSettings()
{
    Prefs = LoadOptions(NativeName(SettingsFileName));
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

bool TfrmMainForm::FormCloseQuery()
{
    if (ResourceFile.Modified)
        return DialogHost->AskYesNo(UnsavedOnQuit);
    return true;
}

void TfrmMainForm::closeEvent(QCloseEvent* event)
{
    bool mayClose = true;
    Guarded([&] { mayClose = FormCloseQuery(); });
    if (mayClose) {
        Timer1->stop();
        // The sample window keeps its text in the settings as it closes.
        if (frmFontSample != nullptr && frmFontSample->isVisible())
            frmFontSample->close();
        // A clean exit: the changes were saved or the user gave them up.
        if (RecoveryOwner)
            RecoveryOwner->Discard();
        Guarded([this] { SaveWindowSettings(); });
        event->accept();
    } else {
        event->ignore();
    }
}

void TfrmMainForm::About()
{
    DialogHost->ExecDialog(*AboutWindow());
}

void TfrmMainForm::Quitter1Click()
{
    close();
}

// ===========================================================================
// Resource browser
// ===========================================================================

QString TfrmMainForm::ListItemLabel(const TResource* resource) const
{
    return StoreText(ResourceLabel(resource, Prefs.DisplayNames));
}

void TfrmMainForm::AddLine(const QString& text, TResource* resource)
{
    if (CollectingLines) {
        PendingTexts.append(text);
    } else {
        mcListe->addItem(text);
    }
    LineObjects.push_back(resource);
}

void TfrmMainForm::FlushLines()
{
    // The list box's lines are reused and the missing ones added in one
    // insertion: deleting and creating two thousand items, or adding them
    // one by one, costs more than reading the resources they show.
    CollectingLines = false;
    QAbstractItemModel* model = mcListe->model();
    const int old = mcListe->count();
    const int count = int(PendingTexts.size());
    const int kept = std::min(old, count);
    {
        const QSignalBlocker blocker(model);
        for (int i = 0; i < kept; ++i)
            mcListe->item(i)->setText(PendingTexts[i]);
    }
    if (kept > 0)
        emit model->dataChanged(model->index(0, 0), model->index(kept - 1, 0), {Qt::DisplayRole});
    if (old > count)
        model->removeRows(count, old - count);
    else if (count > old)
        mcListe->addItems(PendingTexts.mid(old));
    PendingTexts.clear();
}

TResource* TfrmMainForm::LineResource(int row) const
{
    return row >= 0 && size_t(row) < LineObjects.size() ? LineObjects[size_t(row)] : nullptr;
}

int TfrmMainForm::SelectedIndex() const
{
    const QList<QListWidgetItem*> selected = mcListe->selectedItems();
    return selected.isEmpty() ? -1 : mcListe->row(selected.first());
}

void TfrmMainForm::SelectLine(int row)
{
    const QSignalBlocker blocker(mcListe);
    if (row >= 0 && row < mcListe->count()) {
        mcListe->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    } else {
        mcListe->setCurrentRow(-1);
        mcListe->clearSelection();
    }
}

void TfrmMainForm::RefreshList(bool clearSelection)
{
    Timer1->stop();
    PreviewFrames.clear();
    PreviewIndex = 0;
    const int remembered = clearSelection ? -1 : SelectedIndex();
    {
        const QSignalBlocker blocker(mcListe);
        mcListe->setUpdatesEnabled(false);
        const int position = mcFilter->currentIndex();
        LineObjects.clear();
        CollectingLines = true;
        if (position <= 0) {
            if (CurrentList != nullptr) {
                for (const TViewLine& line : ListViewLines(*CurrentList, Prefs.DisplayNames))
                    AddLine(StoreText(line.Label), line.Resource);
            }
        } else if (ChangedViewShown()) {
            AddChangedViewLines();
        } else {
            const TItemFilter entries = FilterSet.GetFilterEntries(position - 1);
            for (const TViewLine& line : FilterViewLines(entries, ResourceFile, Prefs.DisplayNames)) {
                AddLine(StoreText(line.Label), line.Resource);
                if (line.Resource != nullptr && line.Resource->GetKind() == KIND_IMAGE)
                    PreviewFrames.push_back(static_cast<TGraphicResource*>(line.Resource));
            }
        }
        FlushLines();
        ShowLineCharacters();
        MarkComparedLines();
        mcListe->setUpdatesEnabled(true);
        mcCount->setText(QString::number(mcListe->count()));
    }
    SelectLine(remembered);
    // A rebuilt list starts at its top, scrolled only as far as the selection needs.
    mcListe->scrollToTop();
    if (remembered >= 0 && remembered < mcListe->count())
        mcListe->scrollToItem(mcListe->item(remembered));
    mcListeClick();
}

void TfrmMainForm::mcFilterChange()
{
    if (mcFilter->currentIndex() <= 0)
        CurrentList = Document.Loaded ? &ResourceFile : nullptr;
    RefreshList(true);
}

void TfrmMainForm::mcListeClick()
{
    // Whatever was being painted or typed is one edit; the next is another.
    Document.CloseOpenEdits();
    const int row = SelectedIndex();
    TResource* resource = row >= 0 ? LineResource(row) : nullptr;
    if (row < 0) {
        mcDonnes->clear();
        mcEdit->setMaxLength(31);
        mcEdit->clear();  // no textEdited: not a change of the user's
        mcPnlGraph->hide();
        mcPnlHex->hide();
        mcPnlText->hide();
        CurrentResource = nullptr;
        CurrentGraphic = nullptr;
    } else if (resource == nullptr) {
        // A separator or "Res. not found": the boxes keep their texts, hidden.
        CurrentResource = nullptr;
        CurrentGraphic = nullptr;
        mcPnlGraph->hide();
        mcPnlHex->hide();
        mcPnlText->hide();
    } else {
        CurrentResource = resource;
        const uint8_t kind = resource->GetKind();
        if (kind == KIND_DATA) {
            QString dump = Cp1252ToQString(static_cast<TSingleResource*>(resource)->GetHexDump());
            dump.replace("\r\n", "\n");
            mcDonnes->setPlainText(dump);
        } else {
            mcDonnes->clear();
        }
        if (kind == KIND_TEXT) {
            // A stored text longer than the box allows is still shown whole,
            // up to a length no real text reaches: a damaged file may hold
            // megabytes here, which the edit box would take seconds to lay
            // out, and a change keeps only the first 31 characters anyway.
            const QString text =
                Cp1252ToQString(static_cast<TTextResource*>(resource)->GetText()).left(MaxShownText);
            mcEdit->setMaxLength(std::max<int>(31, int(text.size())));
            mcEdit->setText(text);
            mcEdit->setCursorPosition(0);
        } else {
            mcEdit->setMaxLength(31);
            mcEdit->clear();
        }
        CurrentGraphic = kind == KIND_IMAGE ? static_cast<TGraphicResource*>(resource) : nullptr;
        mcPnlGraph->setVisible(kind == KIND_IMAGE);
        mcPnlHex->setVisible(kind == KIND_DATA);
        mcPnlText->setVisible(kind == KIND_TEXT);
    }
    UpdateActions();
    PaintErrorReported = false;
    RepaintCanvas();
    ShowPreviewFrame();
    ShowResourceInfo();
    LastPaintColumn = -1;
    LastPaintRow = -1;
}

void TfrmMainForm::sbOpenClick()
{
    const int row = SelectedIndex();
    TResource* resource = row >= 0 ? LineResource(row) : nullptr;
    if (resource == nullptr || resource->GetKind() != KIND_LIST)
        return;
    CurrentList = static_cast<TListResource*>(resource);
    RefreshList(true);
}

void TfrmMainForm::sbParentClick()
{
    TListResource* left = CurrentList;
    if (left == nullptr || left->Parent == nullptr)
        return;
    CurrentList = left->Parent;
    RefreshList(true);
    int row = -1;
    for (int i = 0; i < mcListe->count(); ++i)
        if (LineResource(i) == left) {
            row = i;
            break;
        }
    SelectLine(row);
    mcListeClick();
    if (row >= 0)
        mcListe->scrollToItem(mcListe->item(row));
    mcListe->update();
}

void TfrmMainForm::mcEditChange()
{
    if (CurrentResource == nullptr || CurrentResource->GetKind() != KIND_TEXT)
        return;
    auto* text = static_cast<TTextResource*>(CurrentResource);
    const TBodySnapshot before = TBodySnapshot::Of(text);
    {
        // A keystroke that leaves the stored bytes as they were (past the
        // 31 characters kept) changes nothing and marks nothing.
        TKeptFlags kept(ResourceFile);
        text->SetText(QStringToCp1252(mcEdit->text()));
        if (!TBodySnapshot::Of(text).SameBytes(before))
            kept.Forget();
    }
    // A longer text (shown whole until now) keeps its first 31 characters:
    // the box shows what is kept, not a tail that is no longer there.
    const std::string stored = text->GetText();
    if (QStringToCp1252(mcEdit->text()) != stored) {
        const int cursor = mcEdit->cursorPosition();
        mcEdit->setText(Cp1252ToQString(stored));
        mcEdit->setCursorPosition(std::min<int>(cursor, int(mcEdit->text().size())));
    }
    mcEdit->setMaxLength(std::max<int>(31, int(mcEdit->text().size())));
    Document.TextEdited(text, before);
    ShowResourceInfo();
    MarkCurrentItem();
}

void TfrmMainForm::ShowResourceInfo()
{
    if (CurrentResource == nullptr) {
        SetStatusPanel(2, QString());
        SetStatusPanel(4, QString());
        SetStatusPanel(3, QString());
        SetStatusPanel(5, QString());
        ShowGlyphCharacter();
        return;
    }
    SetStatusPanel(2, "ID: " + QString::fromStdString(CurrentResource->GetIdPath()));
    SetStatusPanel(4, "Type: " + QString::number(CurrentResource->TypeCode));
    SetStatusPanel(3, "Length: " + QString("%1").arg(CurrentResource->GetSize(), 6, 16, QChar('0')).toUpper());
    if (CurrentGraphic != nullptr)
        SetStatusPanel(5, QString("Bitmap: %1 x %2").arg(CurrentGraphic->Width).arg(CurrentGraphic->Height));
    else
        SetStatusPanel(5, QString());
    ShowGlyphCharacter();
}

void TfrmMainForm::ShowGlyphCharacter()
{
    const int row = SelectedIndex();
    SetStatusPanel(GlyphCharacterPanel,
                   CurrentViewState().FontView && row >= 0 ? fontsample::SlotCharacterText(row) : QString());
}

void TfrmMainForm::ShowLineCharacters()
{
    const bool font = CurrentViewState().FontView;
    const int count = mcListe->count();
    const int tipped = font ? std::min(count, fontsample::SlotCount) : 0;
    const int touched = std::min(count, std::max(tipped, TooltipLines));
    if (touched == 0) {
        TooltipLines = 0;
        return;
    }
    QAbstractItemModel* model = mcListe->model();
    {
        const QSignalBlocker blocker(model);
        for (int i = 0; i < touched; ++i)
            mcListe->item(i)->setToolTip(i < tipped ? fontsample::SlotCharacterText(i) : QString());
    }
    emit model->dataChanged(model->index(0, 0), model->index(touched - 1, 0), {Qt::ToolTipRole});
    TooltipLines = tipped;
}

// ===========================================================================
// Canvas and preview
// ===========================================================================

void TfrmMainForm::UpdateFontSample()
{
    if (frmFontSample == nullptr || !frmFontSample->isVisible())
        return;
    static const std::vector<TResource*> none;
    frmFontSample->ShowFont(Commands().FontSample ? LineObjects : none, Prefs.ColorPOff, Prefs.ColorPOn);
}

void TfrmMainForm::MarkCurrentItem()
{
    // A stroke marks the file before it becomes an edit of the history.
    UpdateCaption();
    const int row = SelectedIndex();
    if (row < 0)
        return;
    TResource* resource = LineResource(row);
    QListWidgetItem* item = mcListe->item(row);
    if (resource == nullptr || item->text().startsWith('*') || !resource->Modified)
        return;
    item->setText("*" + item->text());
}

void TfrmMainForm::ShowMarks()
{
    for (int row = 0; row < mcListe->count(); ++row) {
        const TResource* resource = LineResource(row);
        QListWidgetItem* item = mcListe->item(row);
        if (resource == nullptr || item->text().startsWith('*') == resource->Modified)
            continue;
        item->setText(resource->Modified ? "*" + item->text() : item->text().mid(1));
    }
}

void TfrmMainForm::ShowPreviewFrame()
{
    QImage picture;
    if (PreviewIndex >= 0 && PreviewIndex < int(PreviewFrames.size())) {
        const TGraphicResource* frame = PreviewFrames[size_t(PreviewIndex)];
        const int w = int(std::min<uint32_t>(frame->Width, PreviewMaxWidth));
        const int h = int(std::min<uint32_t>(frame->Height, PreviewMaxHeight));
        if (w > 0 && h > 0) {
            picture = QImage(w, h, QImage::Format_RGB32);
            picture.fill(Qt::white);
            TImageSurface surface(picture);
            frame->DrawTo(surface, 0, 0, 1, false, Prefs.ColorPOff, Prefs.ColorPOn);
        }
    }
    mcPreview->setPixmap(QPixmap::fromImage(picture));
    mcPreview->resize(picture.size());
    if (frmPreview != nullptr)
        frmPreview->ShowFrame(picture);
}

void TfrmMainForm::Timer1Timer()
{
    const int n = int(PreviewFrames.size());
    if (PreviewIndex >= n - 1) {
        Timer1->stop();
        return;
    }
    ++PreviewIndex;
    ShowPreviewFrame();
}

void TfrmMainForm::mcPlayClick()
{
    const int n = int(PreviewFrames.size());
    if (PreviewIndex >= n - 1)
        PreviewIndex = -1;
    if (!Timer1->isActive())  // a second Play does not restart the interval
        Timer1->start();
}

void TfrmMainForm::mcPrevClick()
{
    if (PreviewIndex > 0) {
        --PreviewIndex;
        ShowPreviewFrame();
    }
}

void TfrmMainForm::mcNextClick()
{
    if (PreviewIndex < int(PreviewFrames.size()) - 1) {
        ++PreviewIndex;
        ShowPreviewFrame();
    }
}

void TfrmMainForm::mcUpDownClick()
{
    Timer1->setInterval(mcUpDown->Position());
    mcDelay->setText(QString("Delay: %1 ms").arg(Timer1->interval()));
    mcDelay->adjustSize();
}

// ===========================================================================
// File commands
// ===========================================================================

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
    if (frmProgress != nullptr)
        frmProgress->hide();
}

void TfrmMainForm::Ouvrir1Click()
{
    Guarded([this] { OpenCommand(); });
}

void TfrmMainForm::OpenCommand()
{
    if (ResourceFile.Modified && !DialogHost->AskYesNo(UnsavedOnOpen))
        return;
    TFileDialogSpec spec;
    spec.Title = "Open";
    spec.DefaultExt = "bin";
    spec.Filter = ResourceFilter;
    spec.Directory = OpenDialogFolder();
    spec.FileMustExist = true;
    QString fileName;
    if (!DialogHost->OpenFile(spec, fileName))
        return;
    LoadResourceFile(fileName);
}

void TfrmMainForm::OpenResourceFile(const QString& fileName)
{
    Guarded([&] {
        if (ResourceFile.Modified && !DialogHost->AskYesNo(UnsavedOnOpen))
            return;
        // Kept absolute: the folder dialogs change the current directory, and
        // Save must still find the file afterwards.
        LoadResourceFile(QFileInfo(fileName).absoluteFilePath());
    });
}

void TfrmMainForm::LoadResourceFile(const QString& fileName)
{
    repaint();
    ShowProgressWindow();
    try {
        // Read into a document of its own first: a file that fails to open
        // leaves the one that was open, its view, its history and its
        // unsaved changes exactly as they were.
        Document.Open(fileName, NativeName(SettingsFileName),
                      [this](int32_t position, int32_t maximum) { ShowProgress(position, maximum); });
    } catch (...) {
        HideProgressWindow();
        throw;
    }
    ShowOpenedFile();
}

void TfrmMainForm::ShowOpenedFile()
{
    UpdateCaption();
    SetStatusPanel(0, "File: " + QFileInfo(ResourceFileName).fileName());
    SetStatusPanel(1, "Version: " + StoreText(ResourceFile.GetVersionText()));
    mcFilter->clear();
    mcFilter->addItem("All");
    for (int i = 0; i < FilterSet.FilterCount(); ++i)
        mcFilter->addItem(StoreText(FilterSet.GetFilterName(i)));
    mcFilter->setCurrentIndex(0);
    mcFilterChange();
    HideProgressWindow();
    RememberRecentFile(ResourceFileName);
}

void TfrmMainForm::ForgetOldTree()
{
    // Nothing may keep pointing into the old tree, not even the animation
    // frames, whose timer could tick during a box.
    Timer1->stop();
    PreviewFrames.clear();
    PreviewIndex = 0;
    LineObjects.clear();
    const QSignalBlocker blocker(mcListe);
    mcListe->clear();
    // The comparison was with the file that was open.
    StopComparing();
}

void TfrmMainForm::SaveTo(const QString& fileName)
{
    ShowProgressWindow();
    try {
        Document.Save(fileName);
        RefreshList(false);
    } catch (...) {
        HideProgressWindow();
        RefreshList(false);
        throw;
    }
    HideProgressWindow();
    DialogHost->NoticeBox("Resources saved");
}

void TfrmMainForm::Enregistrer1Click()
{
    // Save is offered only while a file is loaded, so a partly read tree is
    // never written; the test guards a direct call too.
    Guarded([this] {
        if (Offered(&TCommandState::Save))
            SaveTo(ResourceFileName);
    });
}

void TfrmMainForm::Saveas1Click()
{
    Guarded([this] { SaveAsCommand(); });
}

void TfrmMainForm::SaveAsCommand()
{
    if (!Offered(&TCommandState::SaveAs))
        return;
    TFileDialogSpec spec;
    spec.Title = "Save As";
    spec.DefaultExt = "bin";
    spec.Filter = ResourceFilter;
    spec.Directory = QDir::currentPath();
    spec.FileMustExist = false;
    spec.OverwritePrompt = true;
    QString fileName;
    if (!DialogHost->SaveFile(spec, fileName))
        return;
    repaint();
    SaveTo(fileName);
}

// ===========================================================================
// Commands of the bitmap exchange, the Resource menu, the options and the
// font maker: their menu items, enabling and connections are in place here;
// the commands themselves are filled in with their dialogs.
// ===========================================================================

void TfrmMainForm::BitmapToResource(TGraphicResource* resource, const QImage& image)
{
    ::BitmapToResource(resource, image, Prefs.KeepSize);
}

void TfrmMainForm::Exportall1Click()
{
    Guarded([this] {
        if (!Offered(&TCommandState::ExportBitmaps) || !ChooseFolder(*DialogHost, ExportBitmapsFolderTitle))
            return;
        repaint();
        ShowProgressWindow();
        // An error stops the export; ShowError hides the progress window.
        const int exported = ExportBitmaps(LineObjects, Prefs.UseNames,
                                           [this](int32_t p, int32_t m) { ShowProgress(p, m); });
        HideProgressWindow();
        DialogHost->NoticeBox(ExportCountMessage(exported));
    });
}

void TfrmMainForm::Importall1Click()
{
    Guarded([this] {
        if (!Offered(&TCommandState::ImportBitmaps) || !ChooseFolder(*DialogHost, ImportBitmapsFolderTitle))
            return;
        ImportBitmapsHere();
    });
}

void TfrmMainForm::ImportBitmapsHere()
{
    repaint();
    ShowProgressWindow();
    TImportCounts counts;
    // The bitmaps applied before a failing file stay applied (and show), and
    // are one edit with the others: undo takes them all back.
    RecordedEdit(LineObjects, "Import bitmaps", [&] {
        counts = ImportBitmaps(LineObjects, Prefs.KeepSize, Prefs.UseNames,
                               [this](int32_t p, int32_t m) { ShowProgress(p, m); });
    });
    RepaintCanvas();
    RefreshList(false);
    HideProgressWindow();
    DialogHost->NoticeBox(ImportCountMessage(counts));
}

void TfrmMainForm::Copy1Click()
{
    Guarded([this] {
        if (!CopySelection())
            CopyToClipBoard(CurrentGraphic, *QGuiApplication::clipboard());
    });
}

void TfrmMainForm::Paste1Click()
{
    Guarded([this] {
        if (PasteSelection())
            return;
        bool pasted = false;
        RecordedEdit({CurrentGraphic}, "Paste", [&] {
            pasted = PasteFromClipBoard(CurrentGraphic, *QGuiApplication::clipboard(), Prefs.KeepSize);
        });
        if (pasted) {
            RepaintCanvas();
            MarkCurrentItem();
        }
        ShowResourceInfo();
    });
}

void TfrmMainForm::Changesize1Click()
{
    Guarded([this] {
        bool changed = false;
        if (CurrentGraphic != nullptr)
            RecordedEdit({CurrentGraphic}, "Change size",
                         [&] { changed = ChangeBitmapSize(*DialogHost, *ChangeSizeWindow(), CurrentGraphic); });
        if (!changed)
            return;
        ShowResourceInfo();
        RepaintCanvas();
        MarkCurrentItem();
    });
}

void TfrmMainForm::Export1Click()
{
    Guarded([this] {
        if (CurrentGraphic != nullptr)
            ExportBitmapCommand(*DialogHost, CurrentGraphic, Prefs.UseNames);
    });
}

void TfrmMainForm::Import1Click()
{
    Guarded([this] {
        bool imported = false;
        if (CurrentGraphic != nullptr)
            RecordedEdit({CurrentGraphic}, "Import",
                         [&] { imported = ImportBitmapCommand(*DialogHost, CurrentGraphic, Prefs.KeepSize); });
        if (imported) {
            RepaintCanvas();
            MarkCurrentItem();
            ShowResourceInfo();
            ShowPreviewFrame();
        }
    });
}

int TfrmMainForm::ResourceCommandPosition(bool TCommandState::*command) const
{
    // The commands act on the children of the list shown in the "All" view,
    // where line p is child p.
    if (!Offered(&TCommandState::ResourceMenu) || !Offered(command) || CurrentList == nullptr)
        return -1;
    return SelectedIndex();
}

bool TfrmMainForm::Offered(bool TCommandState::*command) const
{
    // Worked out afresh: a handler may run before the view's change has
    // reached UpdateActions (a program's call, a shortcut).
    return ComputeCommandState(CurrentViewState()).*command;
}

void TfrmMainForm::Clear2Click()
{
    Guarded([this] {
        const int p = ResourceCommandPosition(&TCommandState::Clear);
        if (p < 0)
            return;
        const uint32_t id = CurrentList->GetChild(uint32_t(p))->Id;
        Document.Push(new TReplaceChildCommand(Document, "Clear", CurrentList, uint32_t(p),
                                               std::make_unique<TSingleResource>(id, TYPE_EMPTY)));
        RefreshList(false);
        SelectLine(p);
        mcListeClick();
    });
}

void TfrmMainForm::Delete2Click()
{
    Guarded([this] {
        const int p = ResourceCommandPosition(&TCommandState::Remove);
        if (p < 0)
            return;
        Document.Push(new TRemoveChildCommand(Document, "Remove", CurrentList, uint32_t(p)));
        RefreshList(false);
    });
}

void TfrmMainForm::Add2Click()
{
    Guarded([this] {
        if (!Offered(&TCommandState::ResourceMenu) || !Offered(&TCommandState::Add) || CurrentList == nullptr)
            return;
        const uint32_t id = CurrentList->ChildCount() + 1;
        Document.Push(
            new TAddChildCommand(Document, "Add", CurrentList, std::make_unique<TSingleResource>(id, TYPE_EMPTY)));
        RefreshList(false);
        SelectLine(mcListe->count() - 1);
        mcListeClick();
    });
}

void TfrmMainForm::Export2Click()
{
    Guarded([this] {
        const int p = ResourceCommandPosition(&TCommandState::ExportResource);
        if (p < 0 || !ChooseFolder(*DialogHost, ExportResourceFolderTitle))
            return;
        {
            // Writing a list clears the flags inside it; an export changes
            // nothing of the tree, so its marks stay.
            TKeptFlags kept(*CurrentList);
            CurrentList->ExportChild(uint32_t(p));
        }
        DialogHost->NoticeBox(ResourceExportedNotice);
    });
}

void TfrmMainForm::Import2Click()
{
    Guarded([this] {
        QString fileName;
        if (ResourceCommandPosition(&TCommandState::ImportResource) < 0 ||
            !DialogHost->OpenFile(ExchangeFileDialogSpec(), fileName))
            return;
        const int p = ResourceCommandPosition(&TCommandState::ImportResource);
        if (p < 0)
            return;
        // The file is read first; only a resource read whole takes the place.
        std::unique_ptr<TResource> fresh =
            TListResource::ReadExchangeFile(NativeName(fileName), CurrentList->GetChild(uint32_t(p))->Id);
        Document.Push(new TReplaceChildCommand(Document, "Import", CurrentList, uint32_t(p), std::move(fresh)));
        RefreshList(false);
        SelectLine(p);
        mcListeClick();
    });
}

void TfrmMainForm::Font1Click()
{
    Guarded([this] {
        if (!Offered(&TCommandState::FontMaker))
            return;
        bool applied = false;
        RecordedEdit(LineObjects, "Font maker", [&] {
            applied = ExecFontMaker(*ChooseFontWindow(), *DialogHost, LineObjects,
                                    [this](TGraphicResource* r, const QImage& image) { BitmapToResource(r, image); });
        });
        // The choices are kept for the next start, applied or not, as they
        // are kept for the next use within the run.
        SaveFontMakerChoices(NativeName(SettingsFileName), frmChooseFont->Choices());
        if (applied) {
            RepaintCanvas();
            RefreshList(false);
        }
    });
}

void TfrmMainForm::FontSample1Click()
{
    Guarded([this] {
        if (!FontSample1->isEnabled())
            return;
        TfrmFontSample* window = FontSampleWindow();
        window->show();
        window->raise();
        window->activateWindow();
        UpdateFontSample();
    });
}

void TfrmMainForm::PreviewWindow1Click()
{
    Guarded([this] {
        TfrmPreview* window = PreviewWindow();
        window->show();
        window->raise();
        window->activateWindow();
        ShowPreviewFrame();
    });
}

void TfrmMainForm::Options()
{
    Guarded([this] {
        if (EditOptions(*DialogHost, *EditPrefsWindow(), Prefs, NativeName(SettingsFileName)))
            RefreshList(false);
    });
}

// ===========================================================================
// History and enabled commands
// ===========================================================================

void TfrmMainForm::RecordedEdit(const std::vector<TResource*>& resources, const QString& text,
                                const std::function<void()>& edit)
{
    TDocument::TRecorder recorder(Document, resources);
    try {
        edit();
    } catch (...) {
        // What was changed before the error stays changed, and undoable, and
        // shows (canvas, marks, size, preview) before the error box: the
        // callers' own refresh after the edit is skipped by the error.
        if (recorder.Commit(text)) {
            try {
                RefreshList(false);
                RepaintCanvas();
                ShowResourceInfo();
                ShowPreviewFrame();
            } catch (...) {
                // The edit's own error is the one to report.
            }
        }
        throw;
    }
    recorder.Commit(text);
}

void TfrmMainForm::Undo1Click()
{
    Document.Undo();
}

void TfrmMainForm::Redo1Click()
{
    Document.Redo();
}

void TfrmMainForm::ShowHistoryMove(const TDocument::TFocus& focus)
{
    // A list the view was in may have left the tree with the edit taken back.
    if (CurrentList != nullptr && !Document.IsAttached(CurrentList))
        CurrentList = focus.List != nullptr && Document.IsAttached(focus.List) ? focus.List : &ResourceFile;
    TResource* target = focus.Resource != nullptr && Document.IsAttached(focus.Resource) ? focus.Resource : nullptr;
    RefreshList(false);
    int row = -1;
    if (target != nullptr) {
        const auto found = std::find(LineObjects.begin(), LineObjects.end(), target);
        if (found != LineObjects.end()) {
            row = int(found - LineObjects.begin());
        } else if (target->Parent != nullptr) {
            // Not in this view: show it in its own list.
            if (mcFilter->currentIndex() > 0)
                mcFilter->setCurrentIndex(0);
            CurrentList = target->Parent;
            RefreshList(true);
            row = int(std::find(LineObjects.begin(), LineObjects.end(), target) - LineObjects.begin());
        }
    } else if (focus.List != nullptr && Document.IsAttached(focus.List) && mcFilter->currentIndex() <= 0 &&
               CurrentList != focus.List) {
        CurrentList = focus.List;
        RefreshList(true);
    }
    if (row >= 0 && row < mcListe->count()) {
        SelectLine(row);
        mcListe->scrollToItem(mcListe->item(row));
    }
    mcListeClick();
    RepaintCanvas();
}

TViewState TfrmMainForm::CurrentViewState() const
{
    TViewState v;
    v.FileLoaded = Document.Loaded;
    const int position = mcFilter->currentIndex();
    v.FilterView = v.FileLoaded && position > 0;
    v.ChangedView = v.FilterView && ChangedViewShown();
    if (v.FilterView && !v.ChangedView) {
        const QString title = StoreText(FilterSet.GetFilterTitle(position - 1));
        for (const std::string& name : Prefs.Fonts)
            if (title.compare(StoreText(name), Qt::CaseInsensitive) == 0)
                v.FontView = true;
    }
    v.HasFrames = !PreviewFrames.empty();
    v.InsideList = CurrentList != nullptr && CurrentList->Parent != nullptr;
    v.SelectedRow = SelectedIndex();
    v.RowCount = mcListe->count();
    if (v.SelectedRow >= 0) {
        const TResource* r = LineResource(v.SelectedRow);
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
    v.CanUndo = Document.History().canUndo();
    v.CanRedo = Document.History().canRedo();
    v.RecentCount = int(RecentFileNames.size());
    v.Zoom = mcPaint->Zoom;
    const TPixelArea area = TransformArea();
    v.AreaSquare = !area.Empty() && area.Width == area.Height;
    v.ApplyToView = ApplyToView1 != nullptr && ApplyToView1->isChecked();
    return v;
}

void TfrmMainForm::UpdateActions()
{
    const TCommandState c = ComputeCommandState(CurrentViewState());
    CommandState = c;
    Enregistrer1->setEnabled(c.Save);
    Saveas1->setEnabled(c.SaveAs);
    Exportall1->setEnabled(c.ExportBitmaps);
    Importall1->setEnabled(c.ImportBitmaps);
    if (Compare1 != nullptr) {
        Compare1->setEnabled(c.Compare);
        ExportTheme1->setEnabled(c.ExportTheme);
        ImportTheme1->setEnabled(c.ImportTheme);
    }
    Undo1->setEnabled(c.Undo);
    Redo1->setEnabled(c.Redo);
    const QUndoStack& history = Document.History();
    Undo1->setText(c.Undo ? "Undo " + history.undoText() : QString("Undo"));
    Redo1->setText(c.Redo ? "Redo " + history.redoText() : QString("Redo"));
    Bitmap1->menuAction()->setEnabled(c.BitmapMenu);
    Resource1->menuAction()->setVisible(c.ResourceMenuVisible);
    Resource1->menuAction()->setEnabled(c.ResourceMenu);
    Clear2->setEnabled(c.Clear);
    Delete2->setEnabled(c.Remove);
    Add2->setEnabled(c.Add);
    Export2->setEnabled(c.ExportResource);
    Import2->setEnabled(c.ImportResource);
    Font1->setEnabled(c.FontMaker);
    FontSample1->setEnabled(c.FontSample);
    mcFilter->setEnabled(c.FilterBox);
    sbOpen->setVisible(c.OpenList);
    sbParent->setVisible(c.ParentList);
    for (QToolButton* b : {mcPrev, mcPlay, mcNext})
        b->setEnabled(c.Playback);
    UpdateDesktopState(c);
    if (View1 != nullptr) {
        ZoomIn1->setEnabled(c.ZoomIn);
        ZoomOut1->setEnabled(c.ZoomOut);
        ZoomReset1->setEnabled(c.ZoomReset);
        Tool1->menuAction()->setEnabled(c.Tools);
        for (QAction* a : {FlipH1, FlipV1, Invert1, ShiftLeft1, ShiftRight1, ShiftUp1, ShiftDown1, Rotate1})
            a->setEnabled(c.Transforms);
        RotateRight1->setEnabled(c.QuarterTurns);
        RotateLeft1->setEnabled(c.QuarterTurns);
        ApplyToView1->setEnabled(c.ApplyToView);
    }
}
