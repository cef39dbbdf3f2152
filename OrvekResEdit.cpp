// Orvek Resource Editor: the program's entry. Sets the application title,
// creates the windows (all hidden but the main window) and runs the event
// loop until the main window closes.
#include <QApplication>
#include <QIcon>

#include "editor/About.h"
#include "editor/ChangeBitmapSize.h"
#include "editor/EditPrefs.h"
#include "editor/MainForm.h"
#include "editor/ProgressBar.h"
#include "fontmaker/ChooseFont.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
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
    return app.exec();
}
