#include "editor/desktop/Desktop.h"

#include <QAction>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QProxyStyle>
#include <QSet>
#include <QShortcut>
#include <QStyleOptionMenuItem>
#include <QUrl>

#include "editor/Shell.h"
#include "store/StoreError.h"
#include "widgets/DialogHost.h"

namespace {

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

TDesktop::TDesktop(TShell& shell, QMainWindow* window, TDropTargets targets)
    : Shell(shell),
      Window(window),
      Targets(std::move(targets))
{
    SetUpMnemonics();
    // Files are taken anywhere on the window; pictures on the canvas and
    // folders on the list are taken by those two.
    Window->setAcceptDrops(true);
    Window->installEventFilter(this);
    for (QWidget* target : {Targets.Canvas, Targets.ListViewport}) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }
    // The text box would take a dropped file's name as text.
    Targets.TextBox->installEventFilter(this);
}

void TDesktop::SetUpMnemonics()
{
    // Alt and the first letter of a menu's title opens it, F10 opens the
    // first menu. The titles stay as the layout gives them: an "&" in them
    // would be part of their text. A title that carries its own "&" is left
    // to Qt; the first of two titles with the same letter has it.
    auto* style = new TMnemonicTitleStyle;
    style->setParent(Window);
    QSet<QChar> taken;
    for (QAction* title : Window->menuBar()->actions()) {
        const QString text = title->text();
        if (text.contains(QLatin1Char('&')))
            for (int i = 0; i + 1 < text.size(); ++i)
                if (text[i] == QLatin1Char('&') && text[i + 1] != QLatin1Char('&'))
                    taken.insert(text[i + 1].toUpper());
    }
    for (QAction* title : Window->menuBar()->actions()) {
        const QString text = title->text();
        if (text.isEmpty() || text.contains(QLatin1Char('&')) || !text[0].isLetter())
            continue;
        const QChar letter = text[0].toUpper();
        if (letter.unicode() > 'Z' || taken.contains(letter))
            continue;
        taken.insert(letter);
        style->Titles.insert(text);
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(letter.unicode())), Window);
        connect(shortcut, &QShortcut::activated, this, [this, title] { OpenMenuOf(title); });
    }
    Window->menuBar()->setStyle(style);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), Window);
    connect(f10, &QShortcut::activated, this, [this] {
        for (QAction* title : Window->menuBar()->actions())
            if (title->isVisible() && title->isEnabled()) {
                OpenMenuOf(title);
                return;
            }
    });
}

void TDesktop::OpenMenuOf(QAction* menuAction)
{
    if (menuAction->isVisible() && menuAction->isEnabled())
        Window->menuBar()->setActiveAction(menuAction);
}

bool TDesktop::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent is a QDragMoveEvent.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        QString path;
        if (DropKindFor(watched, drag->mimeData(), path) != TDropKind::None) {
            drag->acceptProposedAction();
            return true;
        }
        if (watched == Targets.TextBox && drag->mimeData() != nullptr && drag->mimeData()->hasUrls()) {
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
            if (watched == Targets.TextBox && drop->mimeData() != nullptr && drop->mimeData()->hasUrls()) {
                drop->ignore();
                return true;
            }
            return false;
        }
        drop->acceptProposedAction();
        // The program that started the drag waits until the drop returns:
        // the question and the boxes of the command come afterwards.
        QMetaObject::invokeMethod(
            this, [this, kind, path] { Shell.Guarded([&] { RunDrop(kind, path); }); }, Qt::QueuedConnection);
        return true;
    }
    default: return false;
    }
}

TDesktop::TDropKind TDesktop::DropKindFor(const QObject* target, const QMimeData* data, QString& path) const
{
    if (data == nullptr || !data->hasUrls())
        return TDropKind::None;
    const QList<QUrl> urls = data->urls();
    // One thing at a time: of several files, which one to open?
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return TDropKind::None;
    const QFileInfo info(urls.front().toLocalFile());
    path = info.absoluteFilePath();
    if (target == Targets.Canvas && info.isFile() && IsPictureFile(info) && Shell.Commands().BitmapMenu)
        return TDropKind::ImportBitmap;
    if (target == Targets.ListViewport && info.isDir() && Shell.Commands().FolderDrop)
        return TDropKind::ImportFolder;
    return info.isFile() ? TDropKind::OpenFile : TDropKind::None;
}

void TDesktop::RunDrop(TDropKind kind, const QString& path)
{
    switch (kind) {
    case TDropKind::OpenFile:
        // As File > Open after its dialog: the question about unsaved
        // changes first.
        Targets.OpenFile(path);
        break;
    case TDropKind::ImportBitmap:
        // As Bitmap > Import with the file already chosen.
        Targets.ImportPicture(path);
        break;
    case TDropKind::ImportFolder:
        // As File > Import bitmaps with the folder already chosen.
        if (!Shell.Commands().FolderDrop ||
            !Shell.Dialogs().AskYesNo("Import bitmaps from " + QDir::toNativeSeparators(path) + " ?"))
            return;
        if (!QDir::setCurrent(path))
            throw EStoreError(("Error opening folder " + path).toStdString());
        Targets.ImportFolderHere();
        break;
    case TDropKind::None: break;
    }
}
