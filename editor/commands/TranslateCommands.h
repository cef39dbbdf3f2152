#pragma once
// The translator's commands: File > Export texts and Import texts carry the
// file's texts to and from a PO file (Poedit, Weblate, Lokalize), Tools >
// Import font fills the font view's slots from a BDF or PCF font, each
// import one edit of the history. They work through the code page of the
// file's version, which this part also names in the status bar beside the
// version, and whose misnaming in the settings it tells when a file opens.
#include <QObject>
#include <QString>

class TDocument;
class TResourceBrowser;
class TShell;

class TTranslateCommands : public QObject {
    Q_OBJECT
public:
    TTranslateCommands(TShell& shell, TDocument& document, TResourceBrowser& browser);

    // Every text of the file as an entry of a PO file, its msgstr empty.
    void ExportTexts();
    // The translations of a PO file applied to their texts as one edit, or,
    // when any entry cannot be applied, nothing at all and every such entry
    // listed; the report tells what the font views lack for the new texts.
    void ImportTexts();
    // The glyph of each slot's character from a bitmap font file, fitted to
    // its bitmap (keeping its size as the options say), as one edit; the
    // report names the slots the file lacks.
    void ImportFont();
    // File > Export font: the font view shown as a BDF file, as
    // `orvekres font-export` writes it.
    void ExportFont();

private:
    void ShowCodePage();

    TShell& Shell;
    TDocument& Document;
    TResourceBrowser& Browser;
};
