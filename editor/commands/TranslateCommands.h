#pragma once
// The translator's commands: File > Export texts and Import texts carry the
// file's texts to and from a PO file (Poedit, Weblate, Lokalize), Tools >
// Import font fills the font view's slots from a BDF or PCF font, each
// import one edit of the history. They work through the code page of the
// file's version, which this part also names in the status bar beside the
// version, and whose misnaming in the settings it tells when a file opens.
#include <QObject>
#include <QString>
#include <optional>

#include "codepage/CodePage.h"

class TDocument;
class TViewModel;
class TShell;

class TTranslateCommands : public QObject {
    Q_OBJECT
public:
    TTranslateCommands(TShell& shell, TDocument& document, const TViewModel& model);

    // Every text of the file as an entry of a PO file, its msgstr empty.
    void ExportTexts();
    // The translations of a PO file applied to their texts as one edit, or,
    // when any entry cannot be applied, nothing at all and every such entry
    // listed; the report tells what the font views lack for the new texts
    // and names the characters no slot holds, or, with the file dialog's
    // check box, writes them as their base letters and lists each.
    void ImportTexts();
    // The glyph of each slot's character from a bitmap font file, fitted to
    // its bitmap (keeping its size as the options say), as one edit; the
    // report names the slots the file lacks.
    void ImportFont();
    // File > Export font: the font view shown as a BDF file, as
    // `orvekres font-export` writes it.
    void ExportFont();

    // The caption of Import texts' check box.
    static const char* const FallbackOption;

private:
    void ShowCodePage();
    // After Options gave the version another code page: a notice per font
    // view whose slots now stand for other characters.
    void TellShiftedSlots();
    std::optional<TCodePage> ShownCodePage() const;

    TShell& Shell;
    TDocument& Document;
    const TViewModel& Model;
    // The code page the views were last shown in; none when the settings
    // named one this system does not know.
    std::optional<TCodePage> Shown;
    // Import texts' check box, as last left.
    bool Fallback = false;
};
