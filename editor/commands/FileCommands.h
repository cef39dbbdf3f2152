#pragma once
// The commands of the File menu that open and write the resource file and
// move a whole view of bitmaps to and from a folder: Open, Save, Save as,
// Export bitmaps, Import bitmaps. The file's name in the caption (with " *"
// while it has unsaved changes) and its name and version in the status bar
// are theirs too.
#include <QObject>
#include <QString>
#include <functional>

class TDocument;
class TViewModel;
class TShell;

class TFileCommands : public QObject {
    Q_OBJECT
public:
    TFileCommands(TShell& shell, TDocument& document, const TViewModel& model);

    // File > Open ...: the question about unsaved changes, the dialog, the file.
    void Open();
    // Opens the file as File > Open does once its dialog is confirmed: the
    // same progress, messages and state afterwards. A relative name counts
    // from the current directory at the time of the call.
    void OpenFile(const QString& fileName);
    // The same without the question about unsaved changes: the caller has
    // asked its own, and the user chose to give them up.
    void OpenFileGivingUpChanges(const QString& fileName);
    void Save();
    // Writes the tree to the file chosen, which the window works on from then
    // on (caption, status bar, recent files, the next Save).
    void SaveAs();
    void ExportBitmaps();
    void ImportBitmaps();
    // Import bitmaps from the current directory into the lines shown: one edit.
    void ImportBitmapsHere();
    // Where the Open dialog starts (empty: the current directory).
    std::function<QString()> OpenDialogFolder;

private:
    void Load(const QString& fileName);
    void SaveTo(const QString& fileName);
    void ShowFileStatus();
    void ShowCaption();

    TShell& Shell;
    TDocument& Document;
    const TViewModel& Model;
};
