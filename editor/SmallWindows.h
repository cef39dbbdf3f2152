#pragma once
// The main window's small windows: made on first use (the font maker alone
// asks fontconfig and FreeType about every installed font), or given at
// start-up. The font sample window follows the glyphs of the view shown.
#include <QObject>
#include <string>

#include "platform/Settings.h"

class TDocument;
class TfrmAbout;
class TfrmChangeBitmapSize;
class TfrmChooseFont;
class TfrmEditPrefs;
class TfrmFontSample;
class TViewModel;
class TShell;

class TSmallWindows : public QObject {
    Q_OBJECT
public:
    TSmallWindows(TShell& shell, TDocument& document, const TViewModel& model);

    TfrmAbout* frmAbout = nullptr;
    TfrmChangeBitmapSize* frmChangeBitmapSize = nullptr;
    TfrmChooseFont* frmChooseFont = nullptr;
    TfrmEditPrefs* frmEditPrefs = nullptr;
    TfrmFontSample* frmFontSample = nullptr;

    TfrmAbout* AboutWindow();
    TfrmChangeBitmapSize* ChangeSizeWindow();
    // With the choices of the settings file, restored once. When the file
    // kept none, the first use with a bitmap height (the view's) starts the
    // dialog on a monospace family at that height.
    TfrmChooseFont* ChooseFontWindow(int bitmapHeight = 0);
    TfrmEditPrefs* EditPrefsWindow();
    TfrmFontSample* FontSampleWindow();

    // Tools > Options: the options of section "General" and the code page of
    // the open file's version; once saved, the document reads the code page
    // again and the views follow it. True when saved.
    bool EditOptions(TOptions& options);

    // Tools > Font sample: the window shown, with the glyphs of the view.
    void ShowFontSample();
    // The sample window follows the glyphs of the view: whenever the canvas
    // or the list shows a change and after each edit of the history.
    void UpdateFontSample();
    // The sample window keeps its text in the settings as the program ends.
    void CloseFontSample();

private:
    TShell& Shell;
    TDocument& Document;
    const TViewModel& Model;
    bool FontMakerChoicesRestored = false;
    bool FontMakerStartsFresh = false;
    bool FontSamplePlaced = false;
};
