#pragma once
// The panels that show a resource that is not a bitmap: the text box of a
// text, the hexadecimal dump of a data item; and the status panels that
// describe the selected resource (id path, length, type, bitmap size). They
// show the document's selection and follow the changes of its bytes; typing
// into the text box is an edit of the history. Where the settings name the
// code page of the file's version, the box shows and stores texts through
// it, and refuses in the status bar what the code page or the 31 bytes of a
// text cannot hold. Undo and redo in the text box (Ctrl+Z, Ctrl+Y, the box's
// menu) are those of the document's history, as Edit > Undo and Redo are:
// the box keeps no history of its own beside it.
#include <QObject>
#include <QString>
#include <string>
#include <vector>

class QEvent;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QWidget;
class TDocument;
class TResource;
class TShell;
class TTextResource;

class TContentPanels : public QObject {
    Q_OBJECT
public:
    TContentPanels(TShell& shell, TDocument& document, QWidget* client);

    QWidget* mcPnlHex;
    QPlainTextEdit* mcDonnes;
    QWidget* mcPnlText;
    QLineEdit* mcEdit;

    // The user typed into the text box: the text takes what was typed.
    void mcEditChange();
    // The status panels of the selected resource.
    void ShowResourceInfo();
    // The content panels grew by dw and dh pixels past the layout's size.
    void Grow(int dw, int dh);
    // The text box's context menu: the box's own, its Undo and Redo
    // ("edit-undo", "edit-redo") those of the history. The caller owns it.
    QMenu* TextBoxMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowSelection();
    // A text as the box shows it: through the code page the settings name,
    // else as code page 1252.
    QString ShownText(const std::string& stored) const;
    // Typing through a named code page: what fits is stored, anything else
    // is taken back with the reason in the status bar.
    void EntryTyped(TTextResource* text);
    // The history's step the key asks for in the text box: -1 undo, 1 redo, 0 none.
    static int HistoryStep(const QKeyEvent* key);
    void StepHistory(int step);

    TShell& Shell;
    TDocument& Document;
    const TResource* TextShown = nullptr;  // the text the box shows
};
