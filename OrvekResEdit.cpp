// Orvek Resource Editor: the program's entry. Sets the application title,
// creates the windows (all hidden but the main window), opens the file named
// on the command line if there is one, and runs the event loop until the main
// window closes.
#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "editor/About.h"
#include "editor/ChangeBitmapSize.h"
#include "editor/EditPrefs.h"
#include "editor/MainForm.h"
#include "widgets/ProgressBar.h"
#include "fontmaker/ChooseFont.h"

int main(int argc, char** argv)
{
    const char* const usage = "usage: OrvekResEdit [FILE]\n"
                              "Starts the editor; FILE, a resource file or a raw firmware image, is opened\n"
                              "as File > Open opens it.\n";
    // Answered before the window system is asked for a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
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
    // The title of the task-bar button and of every message box.
    QApplication::setApplicationName("Orvek Resource Editor");

    // The windows, in the order the program creates them; they live until
    // the program ends.
    TfrmMainForm frmMainForm;
    QApplication::setWindowIcon(frmMainForm.windowIcon());
    TfrmChangeBitmapSize frmChangeBitmapSize(&frmMainForm);
    frmMainForm.AttachChangeSizeWindow(&frmChangeBitmapSize);
    TfrmChooseFont frmChooseFont(frmMainForm.Dialogs(), &frmMainForm);
    frmMainForm.AttachChooseFontWindow(&frmChooseFont);
    TfrmProgress frmProgress(&frmMainForm);
    frmMainForm.AttachProgressWindow(&frmProgress);
    TfrmAbout frmAbout(&frmMainForm);
    frmMainForm.AttachAboutWindow(&frmAbout);
    TfrmEditPrefs frmEditPrefs(frmMainForm.Dialogs(), &frmMainForm);
    frmMainForm.AttachEditPrefsWindow(&frmEditPrefs);

    frmMainForm.show();
    if (!arguments.isEmpty()) {
        // Opened once the event loop runs, so the window is on screen behind
        // the progress window and any error box.
        const QString fileName = arguments[0];
        QTimer::singleShot(0, &frmMainForm, [&frmMainForm, fileName] { frmMainForm.OpenResourceFile(fileName); });
    }
    return app.exec();
}
