#pragma once
// The panels that show a resource that is not a bitmap: the text box of a
// text, the hexadecimal dump of a data item; and the status panels that
// describe the selected resource (id path, length, type, bitmap size). They
// show the document's selection and follow the changes of its bytes; typing
// into the text box is an edit of the history.
#include <QObject>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TDocument;
class TResource;
class TShell;

class TContentPanels : public QObject {
    Q_OBJECT
public:
    TContentPanels(TShell& shell, TDocument& document, QWidget* client);

    QWidget* mcPnlHex;
    QPlainTextEdit* mcDonnes;
    QWidget* mcPnlText;
    QLineEdit* mcEdit;

    // The user typed into the text box: the text takes what was typed.
    void TextTyped();
    // The status panels of the selected resource.
    void ShowResourceInfo();
    // The content panels grew by dw and dh pixels past the layout's size.
    void Grow(int dw, int dh);

private:
    void ShowSelection();

    TShell& Shell;
    TDocument& Document;
};
