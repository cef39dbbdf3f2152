// What the main window offers beyond its layout for working from the keyboard
// and the desktop: the usual shortcuts and menu mnemonics, walking the lists
// with Return and Backspace, the caption's mark of unsaved changes, the list
// walked into, the recent files, and files and folders dropped on the window.
#include <QAction>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProxyStyle>
#include <QSet>
#include <QShortcut>
#include <QStyleOptionMenuItem>
#include <QUrl>
#include <functional>
#include <utility>

#include "bitmapio/BitmapExchange.h"
#include "editor/Canvas.h"
#include "editor/MainForm.h"
#include "store/StoreError.h"

namespace {

std::string NativeName(const QString& fileName)
{
    return QFile::encodeName(fileName).toStdString();
}

// The recent files as the settings file stores them.
std::vector<std::string> Utf8Names(const std::vector<QString>& names)
{
    std::vector<std::string> result;
    for (const QString& name : names)
        result.push_back(name.toUtf8().toStdString());
    return result;
}

// Hands the events of the objects it watches to a function of the window.
class TEventHook : public QObject {
public:
    TEventHook(QObject* parent, std::function<bool(QObject*, QEvent*)> hook)
        : QObject(parent), Hook(std::move(hook))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return Hook(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> Hook;
};

// The menu titles keep their captions as they are, without "&"; this style
// draws the titles that have a mnemonic as if their first letter were marked,
// so the underline shows whenever the style shows mnemonics (on most styles
// while Alt is held).
class TMnemonicTitleStyle : public QProxyStyle {
public:
    QSet<QString> Titles;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuBarItem) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                if (Titles.contains(item->text)) {
                    QStyleOptionMenuItem marked(*item);
                    marked.text.prepend(QLatin1Char('&'));
                    QProxyStyle::drawControl(element, &marked, painter, widget);
                    return;
                }
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// Pictures go onto the canvas; anything else dropped there is a file to open.
bool IsPictureFile(const QFileInfo& file)
{
    const QByteArray suffix = file.suffix().toLower().toLatin1();
    return !suffix.isEmpty() && QImageReader::supportedImageFormats().contains(suffix);
}

}  // namespace

void TfrmMainForm::SetUpDesktop()
{
    // Shortcuts of the usual desktop programs on the items of the layout.
    Ouvrir1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    Enregistrer1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    Saveas1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    Quitter1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    About1->setShortcut(QKeySequence(Qt::Key_F1));

    Recent1 = new QMenu("Recent files", Fichier1);
    Recent1->setObjectName("Recent1");
    Recent1->menuAction()->setObjectName("Recent1");
    Fichier1->insertMenu(N1, Recent1);
    for (int i = 0; i < int(MaxRecentFiles); ++i) {
        QAction* item = Recent1->addAction(QString());
        item->setObjectName(QString("RecentFile%1").arg(i + 1));
        item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
        item->setVisible(false);
        connect(item, &QAction::triggered, this, [this, i] { OpenRecentFile(i); });
        RecentFileItems[i] = item;
    }
    for (const std::string& name : ReadRecentFiles(NativeName(SettingsFileName)))
        RecentFileNames.push_back(QString::fromUtf8(name.c_str()));
    ShowRecentFiles();

    SetUpMnemonics();

    // Return and double-click walk into a list as sbOpen does; Backspace and
    // Alt+Up walk out as sbParent does.
    connect(mcListe, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        Guarded([&] {
            if (mcListe->row(item) == SelectedIndex() && Commands().OpenList)
                sbOpenClick();
        });
    });

    auto* hook = new TEventHook(this, [this](QObject* watched, QEvent* event) { return DesktopEvent(watched, event); });
    DesktopHook = hook;
    mcListe->installEventFilter(hook);
    // Files are taken anywhere on the window; pictures on the canvas and
    // folders on the list are taken by those two.
    setAcceptDrops(true);
    installEventFilter(hook);
    mcPaint->setAcceptDrops(true);
    mcPaint->installEventFilter(hook);
    mcListe->viewport()->setAcceptDrops(true);
    mcListe->viewport()->installEventFilter(hook);
    // The edit box would take a dropped file's name as text.
    mcEdit->installEventFilter(hook);
}

void TfrmMainForm::SetUpMnemonics()
{
    // Alt and the first letter of a menu's title opens it, F10 opens the
    // first menu. The titles stay as the layout gives them: an "&" in them
    // would be part of their text. A title that carries its own "&" is left
    // to Qt; the first of two titles with the same letter has it.
    auto* style = new TMnemonicTitleStyle;
    style->setParent(this);
    QSet<QChar> taken;
    for (QAction* title : menuBar()->actions()) {
        const QString text = title->text();
        if (text.contains(QLatin1Char('&')))
            for (int i = 0; i + 1 < text.size(); ++i)
                if (text[i] == QLatin1Char('&') && text[i + 1] != QLatin1Char('&'))
                    taken.insert(text[i + 1].toUpper());
    }
    for (QAction* title : menuBar()->actions()) {
        const QString text = title->text();
        if (text.isEmpty() || text.contains(QLatin1Char('&')) || !text[0].isLetter())
            continue;
        const QChar letter = text[0].toUpper();
        if (letter.unicode() > 'Z' || taken.contains(letter))
            continue;
        taken.insert(letter);
        style->Titles.insert(text);
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(letter.unicode())), this);
        connect(shortcut, &QShortcut::activated, this, [this, title] { OpenMenuOf(title); });
    }
    menuBar()->setStyle(style);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] {
        for (QAction* title : menuBar()->actions())
            if (title->isVisible() && title->isEnabled()) {
                OpenMenuOf(title);
                return;
            }
    });
}

void TfrmMainForm::OpenMenuOf(QAction* menuAction)
{
    if (menuAction->isVisible() && menuAction->isEnabled())
        menuBar()->setActiveAction(menuAction);
}

bool TfrmMainForm::DesktopEvent(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return watched == mcListe && ListKeyPressed(static_cast<QKeyEvent*>(event));
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent is a QDragMoveEvent.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        QString path;
        if (DropKindFor(watched, drag->mimeData(), path) != TDropKind::None) {
            drag->acceptProposedAction();
            return true;
        }
        if (watched == mcEdit && drag->mimeData() != nullptr && drag->mimeData()->hasUrls()) {
            drag->ignore();
            return true;
        }
        return false;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        QString path;
        const TDropKind kind = DropKindFor(watched, drop->mimeData(), path);
        if (kind == TDropKind::None) {
            if (watched == mcEdit && drop->mimeData() != nullptr && drop->mimeData()->hasUrls()) {
                drop->ignore();
                return true;
            }
            return false;
        }
        drop->acceptProposedAction();
        // The program that started the drag waits until the drop returns:
        // the question and the boxes of the command come afterwards.
        QMetaObject::invokeMethod(
            this, [this, kind, path] { Guarded([&] { RunDrop(kind, path); }); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return false;
    }
}

bool TfrmMainForm::ListKeyPressed(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool walkIn = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
    const bool walkOut = (key->key() == Qt::Key_Backspace && modifiers == Qt::NoModifier) ||
                         (key->key() == Qt::Key_Up && modifiers == Qt::AltModifier);
    if (walkIn && Commands().OpenList) {
        Guarded([this] { sbOpenClick(); });
        return true;
    }
    if (walkOut && Commands().ParentList) {
        Guarded([this] { sbParentClick(); });
        return true;
    }
    return false;
}

// ---- caption and the list walked into -------------------------------------

void TfrmMainForm::UpdateCaption()
{
    QString title = Caption;
    if (Document.Loaded) {
        title += " - " + ResourceFileName;
        if (ResourceFile.Modified)
            title += " *";
    }
    setWindowTitle(title);
}

QString TfrmMainForm::ListPathText() const
{
    QString path;
    for (const TListResource* list = CurrentList; list != nullptr && list->Parent != nullptr; list = list->Parent) {
        const QString id = QString("%1").arg(list->Id, 3, 10, QChar('0'));
        path = path.isEmpty() ? id : id + " > " + path;
    }
    return path;
}

void TfrmMainForm::UpdateDesktopState(const TCommandState& c)
{
    if (Recent1 != nullptr)
        Recent1->menuAction()->setEnabled(c.RecentFiles);
    UpdateCaption();
    // Shown in the "All" view inside a list only: a filter view walks nowhere.
    const QString path = c.ParentList ? ListPathText() : QString();
    SetStatusPanel(ListPathPanel, path.isEmpty() ? QString() : "List: " + path);
}

// ---- recent files -----------------------------------------------------------

QString TfrmMainForm::OpenDialogFolder() const
{
    if (RecentFileNames.empty())
        return QString();
    const QFileInfo last(RecentFileNames.front());
    return last.dir().exists() ? last.absolutePath() : QString();
}

void TfrmMainForm::ShowRecentFiles()
{
    const QFontMetrics metrics(Recent1->font());
    for (int i = 0; i < int(MaxRecentFiles); ++i) {
        QAction* item = RecentFileItems[i];
        const bool used = size_t(i) < RecentFileNames.size();
        item->setVisible(used);
        if (!used)
            continue;
        const QString name = QDir::toNativeSeparators(RecentFileNames[size_t(i)]);
        QString shown = metrics.elidedText(name, Qt::ElideMiddle, 480);
        shown.replace(QLatin1Char('&'), QLatin1String("&&"));
        item->setText(QString("&%1 %2").arg(i + 1).arg(shown));
        item->setToolTip(name);
    }
}

void TfrmMainForm::StoreRecentFiles(const std::vector<std::string>& files)
{
    RecentFileNames.clear();
    for (const std::string& name : files)
        RecentFileNames.push_back(QString::fromUtf8(name.c_str()));
    ShowRecentFiles();
    UpdateActions();
    try {
        WriteRecentFiles(NativeName(SettingsFileName), files);
    } catch (const std::exception& e) {
        // The list still serves this run. A settings file that cannot be
        // written is told once, not at every file opened.
        if (!RecentWriteFailed) {
            RecentWriteFailed = true;
            ShowError(StoreText(e.what()));
        }
    }
}

void TfrmMainForm::RememberRecentFile(const QString& fileName)
{
    Guarded([&] { StoreRecentFiles(WithRecentFile(Utf8Names(RecentFileNames), fileName.toUtf8().toStdString())); });
}

void TfrmMainForm::OpenRecentFile(int index)
{
    Guarded([&] {
        if (index < 0 || size_t(index) >= RecentFileNames.size())
            return;
        const QString fileName = RecentFileNames[size_t(index)];
        if (!QFileInfo(fileName).isFile()) {
            StoreRecentFiles(WithoutRecentFile(Utf8Names(RecentFileNames), fileName.toUtf8().toStdString()));
            DialogHost->NoticeBox("File not found " + QDir::toNativeSeparators(fileName) +
                                  "\nIt was removed from the recent files.");
            return;
        }
        OpenResourceFile(fileName);
    });
}

// ---- drops --------------------------------------------------------------------

TfrmMainForm::TDropKind TfrmMainForm::DropKindFor(const QObject* target, const QMimeData* data, QString& path) const
{
    if (data == nullptr || !data->hasUrls())
        return TDropKind::None;
    const QList<QUrl> urls = data->urls();
    // One thing at a time: of several files, which one to open?
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return TDropKind::None;
    const QFileInfo info(urls.front().toLocalFile());
    path = info.absoluteFilePath();
    if (target == mcPaint && info.isFile() && IsPictureFile(info) && Commands().BitmapMenu && CurrentGraphic != nullptr)
        return TDropKind::ImportBitmap;
    if (target == mcListe->viewport() && info.isDir() && Commands().FolderDrop)
        return TDropKind::ImportFolder;
    return info.isFile() ? TDropKind::OpenFile : TDropKind::None;
}

void TfrmMainForm::RunDrop(TDropKind kind, const QString& path)
{
    switch (kind) {
    case TDropKind::OpenFile:
        // As File > Open after its dialog: the question about unsaved
        // changes first.
        OpenResourceFile(path);
        break;
    case TDropKind::ImportBitmap: {
        // As Bitmap > Import with the file already chosen.
        if (!Commands().BitmapMenu || CurrentGraphic == nullptr)
            return;
        bool imported = false;
        QStringList notices;
        RecordedEdit({CurrentGraphic}, "Import",
                     [&] { imported = ImportBitmapFile(path, CurrentGraphic, Prefs.KeepSize, &notices); });
        if (imported) {
            RepaintCanvas();
            MarkCurrentItem();
            ShowResourceInfo();
            ShowPreviewFrame();
        }
        if (!notices.isEmpty())
            DialogHost->NoticeBox(notices.join('\n'));
        break;
    }
    case TDropKind::ImportFolder:
        // As File > Import bitmaps with the folder already chosen.
        if (!Commands().FolderDrop ||
            !DialogHost->AskYesNo("Import bitmaps from " + QDir::toNativeSeparators(path) + " ?"))
            return;
        if (!QDir::setCurrent(path))
            throw EStoreError(("Error opening folder " + path).toUtf8().toStdString());
        ImportBitmapsHere();
        break;
    case TDropKind::None:
        break;
    }
}
