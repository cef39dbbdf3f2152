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
#include "bitmapio/Cp1252.h"
#include "editor/EditPrefs.h"
#include "widgets/ProgressBar.h"
#include "widgets/WindowFont.h"
#include "filters/ViewLines.h"
#include "fontmaker/ChooseFont.h"

namespace {

const char* const UnsavedOnQuit = "Modifications have not been saved, quit anyway ?";
const char* const UnsavedOnOpen = "Modifications have not been saved, open another file anyway ?";
const char* const ResourceFilter = "Resource files (*.bin);;All files (*)";

const QRgb CanvasGrey = qRgb(128, 128, 128);
const int MaxShownText = 4096;

std::string NativeName(const QString& fileName)
{
    return QFile::encodeName(fileName).toStdString();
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
// Drawing surface, canvas, up-down control, status bar
// ===========================================================================

QRgb TImageSurface::ToRgb(uint32_t colour)
{
    return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

void TImageSurface::FillRect(int left, int top, int right, int bottom, uint32_t colour)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, Image.width());
    bottom = std::min(bottom, Image.height());
    if (left >= right || top >= bottom)
        return;
    const QRgb rgb = ToRgb(colour);
    for (int y = top; y < bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(Image.scanLine(y));
        std::fill(line + left, line + right, rgb);
    }
}

TPaintBox::TPaintBox(TfrmMainForm* owner, QWidget* parent)
    : QWidget(parent), Buffer(640, 170, QImage::Format_RGB32), Owner(owner)
{
    Buffer.fill(CanvasGrey);
    // Moves arrive with and without a held button, as the painting rules
    // expect; a held button also keeps them coming outside the canvas.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::Invalidate()
{
    BufferStale = true;
    update();
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    if (BufferStale) {
        try {
            Owner->mcPaintPaint();
        } catch (const std::exception& e) {
            // No box may open inside a paint event; it follows right after.
            Owner->ReportPaintError(TfrmMainForm::StoreText(e.what()));
        } catch (...) {
            Owner->ReportPaintError("Unexpected error while drawing the bitmap");
        }
        BufferStale = false;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, Buffer);
}

namespace {
int CanvasCoordinate(qreal value)
{
    return static_cast<int>(std::floor(value));
}
}  // namespace

void TPaintBox::mousePressEvent(QMouseEvent* event)
{
    const int x = CanvasCoordinate(event->position().x());
    const int y = CanvasCoordinate(event->position().y());
    const Qt::MouseButton button = event->button();
    const Qt::MouseButtons buttons = event->buttons();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    Owner->Guarded([&] { Owner->mcPaintMouseDown(button, buttons, modifiers, x, y); });
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    const int x = CanvasCoordinate(event->position().x());
    const int y = CanvasCoordinate(event->position().y());
    const Qt::MouseButtons buttons = event->buttons();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    Owner->Guarded([&] { Owner->mcPaintMouseMove(buttons, modifiers, x, y); });
}

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {}

void TStatusBar::SetPanel(int index, const QString& text, int width)
{
    if (index < 0 || index >= PanelCount)
        return;
    Texts[index] = text;
    Widths[index] = std::max(width, 0);
    update();
}

QString TStatusBar::PanelText(int index) const
{
    return index >= 0 && index < PanelCount ? Texts[index] : QString();
}

int TStatusBar::PanelWidth(int index) const
{
    return index >= 0 && index < PanelCount ? Widths[index] : 0;
}

void TStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    int x = 0;
    for (int i = 0; i < PanelCount; ++i) {
        const int w = Widths[i];
        if (w <= 0)
            continue;
        // A sunken panel with a two-pixel gap to its neighbour.
        const QRect r(x, 2, std::max(w - 2, 1), height() - 2);
        painter.setPen(shadow);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(light);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(r.adjusted(2, 0, -1, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, Texts[i]);
        x += w;
    }
}

// ===========================================================================
// Start-up, settings, main window
// ===========================================================================

TfrmMainForm::TfrmMainForm(TDialogHost* dialogs, const QString& settingsFileName, QWidget* parent)
    : QMainWindow(parent)
{
    InitEditorResources();
    if (dialogs == nullptr) {
        OwnDialogHost = std::make_unique<TQtDialogHost>(this);
        dialogs = OwnDialogHost.get();
    }
    DialogHost = dialogs;

    setObjectName("frmMainForm");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(WindowFont());
    setWindowIcon(QIcon(":/editor/images/icon.png"));
    BuildControls();
    BuildMenus();
    // Fixed size: the client area of 750 x 241 under the menu bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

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
    Resource1->menuAction()->setVisible(Prefs.Special);

    ConnectHandlers();
}

TfrmMainForm::~TfrmMainForm()
{
    // FormDestroy: the tree and the filters go with their members; the frame
    // list holds references only. Settings are not written.
    Timer1->stop();
    PreviewFrames.clear();
    ResourceFile.SetProgressHandler(nullptr);
}

void TfrmMainForm::BuildControls()
{
    ClientArea = new QWidget(this);
    ClientArea->setObjectName("ClientArea");
    ClientArea->setFixedSize(750, 241);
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
    mcPaint = new TPaintBox(this, mcPnlGraph);
    mcPaint->setObjectName("mcPaint");
    mcPaint->setGeometry(0, 0, 640, 170);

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
    N3 = separator(Tools1, "N3");
    Options1 = item(Tools1, "Options1", "Options");

    N2 = menu("N2", "?");
    About1 = item(N2, "About1", "About");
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
}

void TfrmMainForm::showEvent(QShowEvent* event)
{
    if (!Centred) {
        Centred = true;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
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
    return frmChooseFont;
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
                sbParent->setVisible(CurrentList->Parent != nullptr);
                Resource1->menuAction()->setEnabled(true);
            }
        } else {
            const TItemFilter entries = FilterSet.GetFilterEntries(position - 1);
            for (const TViewLine& line : FilterViewLines(entries, ResourceFile, Prefs.DisplayNames)) {
                AddLine(StoreText(line.Label), line.Resource);
                if (line.Resource != nullptr && line.Resource->GetKind() == KIND_IMAGE)
                    PreviewFrames.push_back(static_cast<TGraphicResource*>(line.Resource));
            }
            sbParent->hide();
            Resource1->menuAction()->setEnabled(false);
        }
        FlushLines();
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
        CurrentList = FFileLoaded ? &ResourceFile : nullptr;
    RefreshList(true);
    const bool frames = !PreviewFrames.empty();
    mcPrev->setEnabled(frames);
    mcNext->setEnabled(frames);
    mcPlay->setEnabled(frames);

    bool font = false;
    const int position = mcFilter->currentIndex();
    if (position > 0) {
        const QString title = StoreText(FilterSet.GetFilterTitle(position - 1));
        for (const std::string& name : Prefs.Fonts)
            if (title.compare(StoreText(name), Qt::CaseInsensitive) == 0)
                font = true;
    }
    Font1->setEnabled(font);
}

void TfrmMainForm::mcListeClick()
{
    const int row = SelectedIndex();
    TResource* resource = row >= 0 ? LineResource(row) : nullptr;
    if (row < 0) {
        Bitmap1->menuAction()->setEnabled(false);
        mcDonnes->clear();
        mcEdit->setMaxLength(31);
        mcEdit->clear();  // no textEdited: not a change of the user's
        mcPnlGraph->hide();
        mcPnlHex->hide();
        mcPnlText->hide();
        sbOpen->hide();
        CurrentResource = nullptr;
        CurrentGraphic = nullptr;
    } else if (resource == nullptr) {
        // A separator or "Res. not found": the boxes keep their texts, hidden.
        CurrentResource = nullptr;
        CurrentGraphic = nullptr;
        Bitmap1->menuAction()->setEnabled(false);
        sbOpen->hide();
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
        if (kind == KIND_IMAGE) {
            CurrentGraphic = static_cast<TGraphicResource*>(resource);
            Bitmap1->menuAction()->setEnabled(true);
        } else {
            CurrentGraphic = nullptr;
            Bitmap1->menuAction()->setEnabled(false);
        }
        sbOpen->setVisible(kind == KIND_LIST);
        mcPnlGraph->setVisible(kind == KIND_IMAGE);
        mcPnlHex->setVisible(kind == KIND_DATA);
        mcPnlText->setVisible(kind == KIND_TEXT);
    }
    const TResourceMenuState items = ResourceMenuState(row, mcListe->count(), resource != nullptr);
    Clear2->setEnabled(items.Clear);
    Delete2->setEnabled(items.Remove);
    Export2->setEnabled(items.Export);
    Import2->setEnabled(items.Import);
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
    // The box accepts no more characters than it holds now (at least 31), as
    // a limit that only stops typing would.
    mcEdit->setMaxLength(std::max<int>(31, int(mcEdit->text().size())));
    static_cast<TTextResource*>(CurrentResource)->SetText(QStringToCp1252(mcEdit->text()));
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
        return;
    }
    SetStatusPanel(2, "ID: " + QString::fromStdString(CurrentResource->GetIdPath()));
    SetStatusPanel(4, "Type: " + QString::number(CurrentResource->TypeCode));
    SetStatusPanel(3, "Length: " + QString("%1").arg(CurrentResource->GetSize(), 6, 16, QChar('0')).toUpper());
    if (CurrentGraphic != nullptr)
        SetStatusPanel(5, QString("Bitmap: %1 x %2").arg(CurrentGraphic->Width).arg(CurrentGraphic->Height));
    else
        SetStatusPanel(5, QString());
}

// ===========================================================================
// Canvas and preview
// ===========================================================================

void TfrmMainForm::mcPaintPaint()
{
    // The grey of the panel lies under the canvas: it shows around the bitmap
    // and through the grid.
    mcPaint->Buffer.fill(CanvasGrey);
    if (CurrentGraphic == nullptr)
        return;
    TImageSurface surface(mcPaint->Buffer);
    CurrentGraphic->DrawTo(surface, 0, 0, CanvasScale, Prefs.Grid, Prefs.ColorPOff, Prefs.ColorPOn);
}

void TfrmMainForm::DrawCanvasNow()
{
    if (mcPaint->BufferStale) {
        mcPaintPaint();
        mcPaint->BufferStale = false;
    } else if (CurrentGraphic != nullptr) {
        TImageSurface surface(mcPaint->Buffer);
        CurrentGraphic->DrawTo(surface, 0, 0, CanvasScale, Prefs.Grid, Prefs.ColorPOff, Prefs.ColorPOn);
    }
    mcPaint->repaint();
}

void TfrmMainForm::RepaintCanvas()
{
    mcPaint->Invalidate();
}

void TfrmMainForm::mcPaintMouseDown(Qt::MouseButton, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                    int x, int y)
{
    LastPaintColumn = -1;
    LastPaintRow = -1;
    mcPaintMouseMove(buttons, modifiers, x, y);
}

void TfrmMainForm::mcPaintMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y)
{
    if (CurrentGraphic == nullptr)
        return;
    const int column = x / CanvasScale;  // truncates toward zero: -3 gives 0
    const int row = y / CanvasScale;
    if (column == LastPaintColumn && row == LastPaintRow)
        return;
    const bool left = buttons.testFlag(Qt::LeftButton);
    const bool right = buttons.testFlag(Qt::RightButton);
    if (!left && !right)
        return;
    LastPaintColumn = column;
    LastPaintRow = row;
    // Negative cells lie outside every bitmap: nothing to read or change.
    const bool inside = column >= 0 && row >= 0;
    bool value;
    if (modifiers.testFlag(Qt::ControlModifier))
        value = !(inside && CurrentGraphic->GetPixel(uint32_t(column), uint32_t(row)));
    else
        value = left;
    if (inside)
        CurrentGraphic->SetPixel(uint32_t(column), uint32_t(row), value);
    DrawCanvasNow();
    MarkCurrentItem();
}

void TfrmMainForm::MarkCurrentItem()
{
    const int row = SelectedIndex();
    if (row < 0)
        return;
    TResource* resource = LineResource(row);
    QListWidgetItem* item = mcListe->item(row);
    if (resource == nullptr || item->text().startsWith('*') || !resource->Modified)
        return;
    item->setText("*" + item->text());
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

void TfrmMainForm::ShowNoFile()
{
    // The tree holds what was read before the failure; it is dropped so that
    // nothing of it can be shown, edited or written over any file.
    FFileLoaded = false;
    ResourceFile.Clear();
    ResourceFile.Modified = false;
    CurrentList = nullptr;
    CurrentResource = nullptr;
    CurrentGraphic = nullptr;
    for (QAction* a : {Enregistrer1, Saveas1, Exportall1, Importall1})
        a->setEnabled(false);
    Resource1->menuAction()->setEnabled(false);
    Font1->setEnabled(false);
    mcFilter->clear();
    mcFilter->addItem("All");
    mcFilter->setCurrentIndex(0);
    mcFilter->setEnabled(false);
    sbParent->hide();
    RefreshList(true);
    for (QToolButton* b : {mcPrev, mcPlay, mcNext})
        b->setEnabled(false);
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

    ResourceFileName = fileName;
    setWindowTitle(QString(Caption) + " - " + ResourceFileName);
    CurrentResource = nullptr;
    CurrentGraphic = nullptr;
    // The old tree is about to go: nothing may keep pointing into it, not
    // even the animation frames, whose timer could tick during an error box.
    Timer1->stop();
    PreviewFrames.clear();
    PreviewIndex = 0;
    mcFilter->clear();
    mcFilter->addItem("All");
    mcFilter->setCurrentIndex(0);

    ShowProgressWindow();
    try {
        ResourceFile.LoadFromFile(NativeName(ResourceFileName));
        CurrentList = &ResourceFile;
        SetStatusPanel(0, "File: " + QFileInfo(ResourceFileName).fileName());
        const std::string version = ResourceFile.GetVersionText();
        SetStatusPanel(1, "Version: " + StoreText(version));
        for (QAction* a : {Enregistrer1, Saveas1, Exportall1, Importall1})
            a->setEnabled(true);
        Resource1->menuAction()->setEnabled(true);
        FFileLoaded = true;
        FilterSet.LoadForVersion(NativeName(SettingsFileName), version, &ResourceFile);
        for (int i = 0; i < FilterSet.FilterCount(); ++i)
            mcFilter->addItem(StoreText(FilterSet.GetFilterName(i)));
        mcFilter->setEnabled(true);
        mcFilterChange();
    } catch (...) {
        HideProgressWindow();
        FilterSet.ClearFilters();
        ShowNoFile();
        throw;
    }
    HideProgressWindow();
}

void TfrmMainForm::SaveTo(const QString& fileName)
{
    ShowProgressWindow();
    try {
        ResourceFile.SaveToFile(NativeName(fileName));
        RefreshList(false);
    } catch (...) {
        HideProgressWindow();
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
        if (FFileLoaded)
            SaveTo(ResourceFileName);
    });
}

void TfrmMainForm::Saveas1Click()
{
    Guarded([this] { SaveAsCommand(); });
}

void TfrmMainForm::SaveAsCommand()
{
    if (!FFileLoaded)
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
        if (!FFileLoaded || !ChooseFolder(*DialogHost, ExportBitmapsFolderTitle))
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
        if (!FFileLoaded || !ChooseFolder(*DialogHost, ImportBitmapsFolderTitle))
            return;
        repaint();
        ShowProgressWindow();
        TImportCounts counts;
        try {
            counts = ImportBitmaps(LineObjects, Prefs.KeepSize, Prefs.UseNames,
                                   [this](int32_t p, int32_t m) { ShowProgress(p, m); });
        } catch (...) {
            // The bitmaps applied before the failing file stay applied: show
            // their marks before the error box.
            RepaintCanvas();
            RefreshList(false);
            throw;
        }
        RepaintCanvas();
        RefreshList(false);
        HideProgressWindow();
        DialogHost->NoticeBox(ImportCountMessage(counts));
    });
}

void TfrmMainForm::Copy1Click()
{
    Guarded([this] { CopyToClipBoard(CurrentGraphic, *QGuiApplication::clipboard()); });
}

void TfrmMainForm::Paste1Click()
{
    Guarded([this] {
        if (PasteFromClipBoard(CurrentGraphic, *QGuiApplication::clipboard(), Prefs.KeepSize)) {
            RepaintCanvas();
            MarkCurrentItem();
        }
        ShowResourceInfo();
    });
}

void TfrmMainForm::Changesize1Click()
{
    Guarded([this] {
        if (CurrentGraphic == nullptr || !ChangeBitmapSize(*DialogHost, *ChangeSizeWindow(), CurrentGraphic))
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
        if (CurrentGraphic != nullptr && ImportBitmapCommand(*DialogHost, CurrentGraphic, Prefs.KeepSize)) {
            RepaintCanvas();
            MarkCurrentItem();
        }
    });
}

int TfrmMainForm::ResourceCommandPosition() const
{
    // The commands act on the children of the list shown in the "All" view,
    // where line p is child p; a filter view has no such correspondence.
    if (!FFileLoaded || CurrentList == nullptr || mcFilter->currentIndex() > 0)
        return -1;
    const int row = SelectedIndex();
    return row >= 0 && LineResource(row) != nullptr ? row : -1;
}

void TfrmMainForm::Clear2Click()
{
    Guarded([this] {
        const int p = ResourceCommandPosition();
        if (p < 0)
            return;
        CurrentList->ClearChild(uint32_t(p));
        RefreshList(false);
        SelectLine(p);
        mcListeClick();
    });
}

void TfrmMainForm::Delete2Click()
{
    Guarded([this] {
        const int p = ResourceCommandPosition();
        if (p < 0 || p != mcListe->count() - 1)
            return;  // only the last line can go, so the others keep their Ids
        CurrentList->RemoveChild(uint32_t(p));
        RefreshList(false);
    });
}

void TfrmMainForm::Add2Click()
{
    Guarded([this] {
        if (!FFileLoaded || CurrentList == nullptr || mcFilter->currentIndex() > 0)
            return;
        CurrentList->AddChild();
        RefreshList(false);
        SelectLine(mcListe->count() - 1);
        mcListeClick();
    });
}

void TfrmMainForm::Export2Click()
{
    Guarded([this] {
        const int p = ResourceCommandPosition();
        if (p < 0 || !ChooseFolder(*DialogHost, ExportResourceFolderTitle))
            return;
        CurrentList->ExportChild(uint32_t(p));
        DialogHost->NoticeBox(ResourceExportedNotice);
    });
}

void TfrmMainForm::Import2Click()
{
    Guarded([this] {
        QString fileName;
        if (ResourceCommandPosition() < 0 || !DialogHost->OpenFile(ExchangeFileDialogSpec(), fileName))
            return;
        const int p = ResourceCommandPosition();
        if (p < 0)
            return;
        CurrentList->ImportChild(uint32_t(p), NativeName(fileName));
        RefreshList(false);
        SelectLine(p);
        mcListeClick();
    });
}

void TfrmMainForm::Font1Click()
{
    Guarded([this] {
        if (!Font1->isEnabled())
            return;
        const bool applied =
            ExecFontMaker(*ChooseFontWindow(), *DialogHost, LineObjects,
                          [this](TGraphicResource* r, const QImage& image) { BitmapToResource(r, image); });
        if (applied)
            RefreshList(false);
    });
}

void TfrmMainForm::Options()
{
    Guarded([this] {
        if (EditOptions(*DialogHost, *EditPrefsWindow(), Prefs, NativeName(SettingsFileName)))
            RefreshList(false);
    });
}
