// Orvek Resource Editor: the program's entry. Sets the application title,
// finds the settings file, creates the main window, opens the file named on
// the command line if there is one, and runs the event loop until the main
// window closes.
//
// The small windows (bitmap size, font maker, progress, About, Options) are
// made by the main window the first time their command needs them, not here:
// the font maker alone asks fontconfig and FreeType about every installed
// font, which would hold back the first window for as long again as the rest
// of the start.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "document/Recovery.h"
#include "editor/MainForm.h"
#include "editor/StatusPanels.h"
#include "editor/desktop/RecentFilesMenu.h"
#include "platform/FileNames.h"
#include "widgets/StatusBar.h"
#ifdef ORVEK_TEST_HOOKS
#include "editor/TestHooks.h"
#endif
#include "platform/SettingsPlaces.h"

namespace {

// For the start-up benchmark and the install test only: with
// ORVEK_QUIT_WHEN_SHOWN set, the program prints how long it took to show its
// window (and open the file named) and what the status bar's first panel
// says, and quits.
void QuitOnceShown(TfrmMainForm& window, const QElapsedTimer& clock)
{
    QWindow* handle = window.windowHandle();
    if (handle == nullptr || !handle->isExposed()) {
        QTimer::singleShot(1, &window, [&window, &clock] { QuitOnceShown(window, clock); });
        return;
    }
    std::printf("shown after %lld ms\n", static_cast<long long>(clock.elapsed()));
    std::printf("status: %s\n", window.mcStatus()->PanelText(statuspanel::File).toLocal8Bit().constData());
    std::fflush(stdout);
    QCoreApplication::quit();
}

// A start without a file by someone who has opened none yet, a new user of
// an installed copy: the status bar tells where the demo file is, in the
// README's words.
void ShowWhereTheDemoIs(TfrmMainForm& window)
{
    const std::string demo = FindDemoFile();
    if (demo.empty() || !window.ResourceFileName.isEmpty() || !window.RecentFiles().RecentFileNames.empty())
        return;
    window.SetStatusPanel(statuspanel::File,
                          "File > Open ... (Ctrl+O) the demo file: " + QDir::toNativeSeparators(QtFileName(demo)));
}

}  // namespace

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    const char* const usage = "usage: OrvekResEdit [FILE]\n"
                              "Starts the editor; FILE, a resource file or a raw firmware image, is opened\n"
                              "as File > Open opens it.\n"
                              "       OrvekResEdit --version\n";
    // Answered before the window system is asked for a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", ProgramVersionText());
            return 0;
        }
    }
    QApplication app(argc, argv);
    // Qt has taken its own options (-platform and the like) out of the list.
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (arguments.size() > 1) {
        std::fputs(usage, stderr);
        return 2;
    }
    // The title of the task-bar button and of every message box; also the
    // name of the program's folder in the user's configuration folder.
    QApplication::setApplicationName(ProgramTitle);
    QString settingsFile;
#ifdef ORVEK_TEST_HOOKS
    // A test that runs the program brings a settings file of its own, so
    // that the recent files of its runs never reach the user's.
    settingsFile = TestSettingsFile();
#endif
    if (settingsFile.isEmpty())
        settingsFile = QtFileName(ChooseSettingsFile(ProgramSettingsPlaces()));

        // The main window lives until the program ends; it makes its small
        // windows on first use.
        // The test build of the program (never installed) lets a test answer
        // its questions; the program itself has the real dialogs.
#ifdef ORVEK_TEST_HOOKS
    const std::unique_ptr<TDialogHost> testDialogs = TestDialogHost();
    TfrmMainForm frmMainForm(testDialogs.get(), settingsFile);
#else
    TfrmMainForm frmMainForm(nullptr, settingsFile);
#endif
    // Unsaved changes are copied to the per-user data folder as they come.
    QString recoveryFolder = DefaultRecoveryFolder();
#ifdef ORVEK_TEST_HOOKS
    if (!TestRecoveryFolder().isEmpty())
        recoveryFolder = TestRecoveryFolder();
#endif
    frmMainForm.StartRecovery(recoveryFolder);
#ifdef ORVEK_TEST_HOOKS
    ApplyRecoveryTestHooks(frmMainForm);
#endif
    QApplication::setWindowIcon(frmMainForm.windowIcon());
    frmMainForm.show();
    const bool quitWhenShown = std::getenv("ORVEK_QUIT_WHEN_SHOWN") != nullptr;
    // The file is opened once the event loop runs, so the window is on screen
    // behind the progress window and any error box.
    const QString fileName = arguments.isEmpty() ? QString() : arguments[0];
    QTimer::singleShot(0, &frmMainForm, [&frmMainForm, &clock, fileName, quitWhenShown] {
        // Changes a crash or a kill left behind are offered first; once
        // recovered they stay, and a file named as well gives way to them.
        if (!quitWhenShown)
            frmMainForm.OfferRecovery();
        if (!fileName.isEmpty())
            frmMainForm.OpenStartFile(fileName);
        else
            ShowWhereTheDemoIs(frmMainForm);
#ifdef ORVEK_TEST_HOOKS
        RunTestHooksAfterStart(frmMainForm);
#endif
        if (quitWhenShown)
            QuitOnceShown(frmMainForm, clock);
    });
    return app.exec();
}
