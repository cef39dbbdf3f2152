// Takes the README's picture of the editor: the demo file opened, the main
// screen view chosen and the note icon on the canvas, the view's bitmaps
// playing in the preview. Run by demo/screenshot.sh under a virtual display.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QListWidget>
#include <QTimer>
#include <cstdio>

#include "editor/MainForm.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Orvek Resource Editor");
    if (argc != 4) {
        std::fputs("usage: orvek_screenshot DEMO.bin SETTINGS.ini OUT.png\n", stderr);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[3]);
    // The window records what it opens (recent files, its size) in its
    // settings file: it gets a copy, so the demo's settings stay as shipped.
    QTemporaryDir folder;
    const QString settings = folder.filePath("OrvekResEdit.ini");
    if (!folder.isValid() || !QFile::copy(QString::fromLocal8Bit(argv[2]), settings)) {
        std::fprintf(stderr, "cannot copy %s\n", argv[2]);
        return 1;
    }
    QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);

    TfrmMainForm window(nullptr, settings);
    window.show();
    window.OpenResourceFile(file);
    const int view = window.mcFilter()->findText("Main screen");
    if (view < 0) {
        std::fputs("the settings have no \"Main screen\" filter\n", stderr);
        return 1;
    }
    window.mcFilter()->setCurrentIndex(view);
    window.Browser().mcFilterChange();
    window.mcListe()->setCurrentRow(3);  // the note icon
    window.Preview().mcPlayClick();

    int status = 1;
    // A few animation ticks later, so the preview shows a frame in motion.
    QTimer::singleShot(700, &window, [&] {
        status = window.grab().save(output, "PNG") ? 0 : 1;
        if (status != 0)
            std::fprintf(stderr, "cannot write %s\n", argv[3]);
        app.quit();
    });
    app.exec();
    return status;
}
