#pragma once
// The window "Font sample": a text the user types, set in the glyphs of the
// font view the main window shows, as the player would show it. The main
// window hands it the view's lines whenever a glyph or the view changes; the
// window copies the glyphs and keeps no reference into the resource tree.
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "codepage/CodePage.h"
#include "fontsample/SampleLayout.h"
#include "fontsample/SampleSettings.h"

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QSpinBox;
class TDialogHost;
class TResource;

// The sample at its zoom, with the wrapping width as a frame.
class TSampleView : public QWidget {
    Q_OBJECT
public:
    explicit TSampleView(QWidget* parent);
    void SetPicture(const QImage& picture, int zoom, int wrapWidth);

    static constexpr int Margin = 4;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage Picture;
    int Zoom = 1;
    int WrapWidth = 128;
};

class TfrmFontSample : public QWidget {
    Q_OBJECT
public:
    // settingsFile: where the text and the options are kept (section
    // FontSample); read now. Errors writing it go to host's error box.
    TfrmFontSample(TDialogHost& host, const std::string& settingsFile, QWidget* parent);

    // The lines of the font view shown (empty when none), and the colours
    // of the settings. Redraws at once. codePage: the one the settings name
    // for the file's version, through which typed characters find their
    // slots; a glyph left empty then shows as a box, as a missing one does,
    // since a translated text needs every letter drawn. nullptr: none is
    // named, the text is set as code page 1252 as it always was.
    void ShowFont(const std::vector<TResource*>& lines, uint32_t colourOff, uint32_t colourOn,
                  const TCodePage* codePage = nullptr);
    // Keeps the text and the options in the settings file.
    void SaveSettings();
    fontsample::TSampleSettings CurrentSettings() const;

    // The sample at 1:1 in the settings' colours, as last drawn.
    const QImage& SampleImage() const { return Image; }

    QPlainTextEdit* edText;
    QSpinBox* udZoom;
    QSpinBox* udSpacing;
    QSpinBox* udWidth;
    QScrollArea* Scroller;
    TSampleView* View;

protected:
    void hideEvent(QHideEvent* event) override;
    // Escape closes the window, wherever its focus is.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Redraw();

    TDialogHost& Host;
    std::string SettingsFile;
    fontsample::TSampleFont Font;
    TCodePage CodePage;
    uint32_t ColourOff = 0xFFFFA0;
    uint32_t ColourOn = 0x800000;
    QImage Image;
};
