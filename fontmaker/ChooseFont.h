#pragma once
// The font maker: the dialog "Font preview", which renders one glyph bitmap
// per character from an installed font, and the step that applies those
// glyphs to the bitmaps of the list the main window shows.
#include <QDialog>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "codepage/CodePage.h"
#include "fontmaker/FontMakerSettings.h"
#include "fontmaker/GlyphRender.h"
#include "widgets/UpDown.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPainter;
class QPushButton;
class QResizeEvent;
class QScrollArea;
class QSpinBox;
class TDialogHost;
class TGraphicResource;
class TResource;

// The font the glyphs are drawn with.
struct TGlyphFont {
    std::string Family;  // UTF-8
    int CellHeight = 6;  // whole character cell, in pixels
    bool Bold = false;
    bool Italic = false;
};

// Answer of ProbeFontFamily.
struct TFamilyProbe {
    bool HasAnsi = false;   // the family has a face with the Western character set
    bool TrueType = false;  // that face is scalable
};

class TfrmChooseFont : public QDialog {
    Q_OBJECT

public:
    static constexpr int MaxGlyphs = 191;
    static constexpr int GlyphRows = ::GlyphRows;
    // The heights the list offers (bitmap strikes only up to GlyphRows).
    static constexpr int MinHeight = 6;
    static constexpr int MaxHeight = 20;
    // The row under the preview: the widening box and the status line.
    static constexpr int BottomRowHeight = 22;

    // Errors met in the dialog's handlers (a font file that cannot be read)
    // go to host's error box.
    explicit TfrmChooseFont(TDialogHost& host, QWidget* parent = nullptr);
    ~TfrmChooseFont() override;

    void SetGlyphCount(int n);
    int GlyphCount() const { return Count; }
    const std::array<uint8_t, MaxGlyphs>& GlyphCodes() const { return Codes; }
    // The code page of the firmware's texts, whose character of each slot's
    // byte is drawn there (1252 until set): slots 96-190 are Cyrillic in
    // 1251, Greek in 1253. The next rendering follows it.
    void SetCodePage(const TCodePage& codePage);
    // The character rendered into each slot; 0 where the code page leaves
    // the slot's byte undefined: such a slot gets no glyph, and Apply leaves
    // its bitmap as it is.
    const std::array<char32_t, MaxGlyphs>& SlotCharacters() const { return Characters; }
    // Slot i: 16 rows, ink black, background pure white, two colours only.
    // A glyph of width 0 is a null image.
    const std::array<QImage, MaxGlyphs>& Glyphs() const { return GlyphImages; }
    const TGlyphFont& GlyphFont() const { return Font; }
    const QImage& TrueTypeMark() const { return Mark; }
    // False while the last rendering failed: Apply stays disabled, so glyphs
    // of a font that could not be read are never applied.
    bool GlyphsValid() const { return RenderedOk; }
    // Slots whose glyph lost some of the font's ink at the settings shown
    // (marked in the preview; the status line counts them).
    const std::array<bool, MaxGlyphs>& CutGlyphs() const { return CutSlots; }
    int CutCount() const;

    // The user's choices, to keep them for the next start; RestoreChoices
    // takes them back when their family is still listed (else the dialog
    // keeps its start state) and renders.
    TFontMakerChoices Choices() const;
    void RestoreChoices(const TFontMakerChoices& choices);

    // The preview's zoom, 1 to 4. At 1 the preview is as designed; above, the
    // glyph rows are set again to the preview's width and the dialog grows
    // downward to show them, as far as the screen allows; the rows it cannot
    // show scroll, and the dialog can be made taller or shorter by hand.
    void SetPreviewZoom(int zoom);
    int PreviewZoom() const { return Zoom; }
    static constexpr int MaxZoom = 4;
    // The part of the screen the dialog keeps within (its title bar
    // included): the available geometry of its screen unless set here (an
    // empty rectangle: the screen's again).
    void SetScreenArea(const QRect& area);
    QRect ScreenArea() const;

    // The start without kept choices: the system's monospace family (else
    // the first fixed-pitch one listed) at the height of the view's bitmaps
    // when the family offers it, else at the tallest offered below it.
    // Nothing changes when no monospace family is listed.
    void StartOnMonospace(int bitmapHeight);

    TFamilyProbe ProbeFontFamily(const QString& name) const;
    void FillHeights(const QString& name);
    void RenderGlyphs();

    // Handlers. Those that render catch every error and report it.
    void cbFontChange();
    void ckBoldClick();
    void ckItalicClick();
    void udOffsetClick();
    void udRightClick();
    void cbFontDrawItem(QPainter& painter, const QRect& rect, int index, bool selected);
    void PaintBox1Paint(QPainter& painter);

    // Controls, named as the handlers refer to them.
    QComboBox* cbFont;
    QComboBox* cbHeight;
    QCheckBox* ckBold;
    QCheckBox* ckItalic;
    QLabel* labOffset;
    TUpDown* udOffset;
    QLabel* labRight;
    TUpDown* udRight;
    QPushButton* btApply;
    QPushButton* btCancel;
    // The preview's sunken frame, which scrolls PaintBox1 when the glyphs'
    // rows are taller than it.
    QFrame* Panel1;
    QScrollArea* PreviewArea;
    QWidget* PaintBox1;
    QSpinBox* udZoom;    // zoom of the preview, under Cancel
    QCheckBox* ckWiden;  // "Widen glyphs to keep their ink", under the preview
    QLabel* labStatus;   // how many glyphs are cut, beside it

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void RenderAndRepaint();
    void ShowStatus();
    void PlaceBottomRow();
    void MarkCut(QPainter& painter, const QPoint& at, int glyphWidth) const;
    // Runs a handler's work; an error goes to the error box.
    void Guarded(const std::function<void()>& work);
    int HeightFromText() const;
    // The dialog's height for the glyphs and the zoom, within the screen.
    void FitPreview();
    // The preview and the row under it placed for the dialog's height.
    void LayoutPreview();
    // Top-left corners of the glyphs in the zoomed preview, wrapping at width.
    std::vector<QPoint> ZoomedPositions(int width, int& bottom) const;

    TDialogHost& Host;
    int Count = 190;
    std::array<uint8_t, MaxGlyphs> Codes{};
    std::array<char32_t, MaxGlyphs> Characters{};
    std::array<QImage, MaxGlyphs> GlyphImages;
    std::array<bool, MaxGlyphs> CutSlots{};
    TGlyphFont Font;
    QImage Mark;
    bool RenderedOk = true;
    int Zoom = 1;
    QRect GivenScreenArea;
};

// The apply step of the font maker. entries are the lines of the list as
// shown, in order, nullptr for a line without a resource. Entry i receives
// glyph i through bitmapToResource when it is a bitmap, i is below the
// dialog's GlyphCount and the code page gives slot i a character; every
// other entry is passed over but keeps its position.
void ApplyGlyphs(const TfrmChooseFont& dialog, const std::vector<TResource*>& entries,
                 const std::function<void(TGraphicResource*, const QImage&)>& bitmapToResource);

// The whole command: sets the glyph count to the number of entries and the
// code page of the firmware's texts, shows the dialog through host and, on
// Apply, applies the glyphs. True when applied (the list then wants
// refreshing), false on Cancel (nothing changed).
bool ExecFontMaker(TfrmChooseFont& dialog, TDialogHost& host, const std::vector<TResource*>& entries,
                   const std::function<void(TGraphicResource*, const QImage&)>& bitmapToResource,
                   const TCodePage& codePage = TCodePage());
