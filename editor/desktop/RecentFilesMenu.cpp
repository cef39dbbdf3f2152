/*
 * Keeps three views of one list in step: the names in memory, a fixed row of menu items and the
 * settings file. The constructor makes the items, reads the stored names and connects to the
 * document's signals. Later changes pass through StoreRecentFiles, which replaces the names,
 * redraws the items and then writes the file. Names are QString in memory and UTF-8 strings on the
 * way to and from the settings.
 */
#include "editor/desktop/RecentFilesMenu.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>

#include "codepage/Cp1252.h"
#include "document/Document.h"
#include "editor/Shell.h"
#include "widgets/DialogHost.h"

namespace {

// The recent files as the settings file stores them: UTF-8 text.
std::vector<std::string> Utf8Names(const std::vector<QString>& names)
{
    std::vector<std::string> result;
    for (const QString& name : names)
        result.push_back(name.toUtf8().toStdString());
    return result;
}

}  // namespace

TRecentFilesMenu::TRecentFilesMenu(TShell& shell, TDocument& document, QMenu* menu,
                                   std::function<void(const QString&)> openFile)
    : Recent1(menu),
      Shell(shell),
      Document(document),
      OpenFile(std::move(openFile))
{
    for (int i = 0; i < int(MaxRecentFiles); ++i) {
        // Items are made once and later only shown, hidden or relabelled, so each keeps its index
        // and shortcut: i = 0 is Ctrl+1, i = 7 is Ctrl+8. Qt::Key_1 + i is a digit key only up to
        // i = 8, so MaxRecentFiles must not pass 9.
        QAction* item = Recent1->addAction(QString());
        item->setObjectName(QString("RecentFile%1").arg(i + 1));
        item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
        item->setVisible(false);
        connect(item, &QAction::triggered, this, [this, i] { OpenRecentFile(i); });
        RecentFileItems[i] = item;
    }
    for (const std::string& name : ReadRecentFiles(Shell.SettingsPath()))
        RecentFileNames.push_back(QString::fromUtf8(name.c_str()));
    ShowRecentFiles();
    // Every file opened joins the list, the recovered one too, and so does
    // the file Save as moves the window to.
    for (auto signal : {&TDocument::FileOpened, &TDocument::FileRenamed})
        connect(&Document, signal, this, [this] { RememberRecentFile(Document.FileName()); });
}

QString TRecentFilesMenu::OpenDialogFolder() const
{
    // Only the newest name counts: when its folder is gone, the folders of older names are not
    // tried.
    if (RecentFileNames.empty())
        return QString();
    const QFileInfo last(RecentFileNames.front());
    return last.dir().exists() ? last.absolutePath() : QString();
}

void TRecentFilesMenu::ShowRecentFiles()
{
    const QFontMetrics metrics(Recent1->font());
    for (int i = 0; i < int(MaxRecentFiles); ++i) {
        QAction* item = RecentFileItems[i];
        // The loop runs over the items, not the names, so items left over from a longer list are
        // hidden again and names past the last item are not shown.
        const bool used = size_t(i) < RecentFileNames.size();
        item->setVisible(used);
        if (!used)
            continue;
        const QString name = QDir::toNativeSeparators(RecentFileNames[size_t(i)]);
        QString shown = metrics.elidedText(name, Qt::ElideMiddle, 480);
        // Doubled after the cut, so that the width is measured on the name itself and the cut
        // cannot split a pair. "R&D" becomes "R&&D" and shows one "&"; the single "&" added below
        // makes the item's number its mnemonic.
        shown.replace(QLatin1Char('&'), QLatin1String("&&"));
        item->setText(QString("&%1 %2").arg(i + 1).arg(shown));
        item->setToolTip(name);
    }
}

void TRecentFilesMenu::StoreRecentFiles(const std::vector<std::string>& files)
{
    // Memory and menu change before the write, so they are right even when the write throws.
    RecentFileNames.clear();
    for (const std::string& name : files)
        RecentFileNames.push_back(QString::fromUtf8(name.c_str()));
    ShowRecentFiles();
    Shell.UpdateActions();
    try {
        WriteRecentFiles(Shell.SettingsPath(), files);
    } catch (const std::exception& e) {
        // The list still serves this run. A settings file that cannot be
        // written is told once, not at every file opened.
        if (!WriteFailed) {
            // Set before the error is shown and not cleared by a later write that works.
            WriteFailed = true;
            Shell.ShowError(StoreText(e.what()));
        }
    }
}

void TRecentFilesMenu::RememberRecentFile(const QString& fileName)
{
    Shell.Guarded(
        [&] { StoreRecentFiles(WithRecentFile(Utf8Names(RecentFileNames), fileName.toUtf8().toStdString())); });
}

void TRecentFilesMenu::OpenRecentFile(int index)
{
    Shell.Guarded([&] {
        if (index < 0 || size_t(index) >= RecentFileNames.size())
            return;
        // A copy, not a reference: StoreRecentFiles clears the list this name comes from, and the
        // name is still needed for the notice.
        const QString fileName = RecentFileNames[size_t(index)];
        if (!QFileInfo(fileName).isFile()) {
            StoreRecentFiles(WithoutRecentFile(Utf8Names(RecentFileNames), fileName.toUtf8().toStdString()));
            Shell.Dialogs().NoticeBox("File not found " + QDir::toNativeSeparators(fileName) +
                                      "\nIt was removed from the recent files.");
            return;
        }
        OpenFile(fileName);
    });
}
