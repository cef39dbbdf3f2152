/*
 * Lets the user pick an installed font, renders a glyph per character slot and hands the glyphs to
 * a caller's bitmap resources. The controls' handlers copy a choice into Font or leave it in its
 * control, then go through RenderAndRepaint, where RenderGlyphs fills GlyphImages and CutSlots,
 * FitPreview sizes the dialog and the paint handler draws from those arrays. Count and Characters
 * must be set before a rendering, since they decide which slots get a glyph. ExecFontMaker
 * therefore sets both before it shows the dialog, and calls ApplyGlyphs once the dialog is
 * accepted with a valid rendering.
 */
#include "fontmaker/ChooseFont.h"

#include "widgets/WindowFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QPainter>
#include <QGuiApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>
#include <climits>
#include <exception>

#include "codepage/FontSlots.h"
#include "widgets/DialogHost.h"
#include "fontmaker/ChooseFontControls.h"
#include "fontmaker/GlyphRender.h"
#include "platform/FontServices.h"
#include "store/Resource.h"

// The picture resources live in a static library; their registration has to
// be pulled in explicitly, and Q_INIT_RESOURCE must be used outside any namespace.
static void InitFontMakerResources()
{
    Q_INIT_RESOURCE(fontmaker);
}

namespace {

// The program's error messages end with a period unless they end in a
// character that sorts before it (")", ".").
QString ErrorText(const QString& message)
{
    QString text = message;
    // The comparison is by character code: "no such file" ends in "e", which sorts after the
    // period, and gets one, while "failed (2)" ends in ")" and stays as it is. A question mark
    // also sorts after the period, so it gets one too.
    if (!text.isEmpty() && text.back() > QChar('.'))
        text += '.';
    return text;
}

QImage ToImage(const TMonoBitmap& bits)
{
    // A bitmap without area becomes a null image, whose width is 0. The preview code relies on
    // that: it skips drawing such a slot and advances by the gap alone.
    if (bits.Width <= 0 || bits.Height <= 0)
        return QImage();
    QImage image(bits.Width, bits.Height, QImage::Format_Mono);
    image.setColorCount(2);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    // QImage leaves a new image's pixels uninitialised, so the background has to be written before
    // the loop sets the ink. In a mono image both fill and setPixel take colour table indexes,
    // here 0 for white and 1 for black, not colours.
    image.fill(0);
    for (int y = 0; y < bits.Height; ++y)
        for (int x = 0; x < bits.Width; ++x)
            if (bits.GetInk(x, y))
                image.setPixel(x, y, 1);
    return image;
}

}  // namespace

// ---- the dialog -----------------------------------------------------------------

TfrmChooseFont::TfrmChooseFont(TDialogHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      Host(host)
{
    setWindowTitle("Font preview");
    setFont(WindowFont());
    setFixedSize(513, 167 + BottomRowHeight);

    cbFont = new TFamilyCombo(this, this);
    cbFont->setGeometry(4, 6, 149, 19);
    cbFont->setItemDelegate(new TFamilyRowDelegate(this));
    cbHeight = new QComboBox(this);
    cbHeight->setGeometry(156, 5, 45, 21);
    // Both boxes as wide as the gap to the next control allows: indicator and
    // caption need a few pixels more than a narrow Windows font did.
    ckBold = new QCheckBox("Bold", this);
    ckBold->setGeometry(208, 7, 50, 17);
    ckItalic = new QCheckBox("Italic", this);
    ckItalic->setGeometry(261, 7, 50, 17);
    labOffset = new QLabel("Offset :", this);
    labOffset->move(312, 9);
    udOffset = new TUpDown(this);
    udOffset->SetRange(-6, 8);
    udOffset->setGeometry(359, 4, 16, 24);
    labRight = new QLabel("Right :", this);
    labRight->move(380, 9);
    udRight = new TUpDown(this);
    udRight->SetRange(0, 4);
    udRight->setGeometry(423, 4, 16, 24);
    btApply = new QPushButton("Apply", this);
    btApply->setGeometry(446, 4, 63, 21);
    btCancel = new QPushButton("Cancel", this);
    btCancel->setGeometry(446, 28, 63, 21);
    // No default button: Enter does not close the dialog, Esc cancels it.
    btApply->setAutoDefault(false);
    btCancel->setAutoDefault(false);
    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);
    Panel1->setGeometry(4, 32, 437, 132);
    PreviewArea = new QScrollArea(Panel1);
    PreviewArea->setObjectName("PreviewArea");
    PreviewArea->setFrameStyle(QFrame::NoFrame);
    PreviewArea->setGeometry(2, 2, 433, 128);
    PreviewArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PreviewArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PreviewArea->setWidgetResizable(false);
    PaintBox1 = new TGlyphPreviewBox(this, nullptr);
    PaintBox1->setGeometry(0, 0, 433, 128);
    PreviewArea->setWidget(PaintBox1);
    // Not one of the designed controls: placed in the free corner under
    // Cancel, so the designed layout stays as it is.
    udZoom = new QSpinBox(this);
    udZoom->setObjectName("udZoom");
    udZoom->setRange(1, MaxZoom);
    // "2x": the box is narrow; its tooltip says what it does.
    udZoom->setSuffix("x");
    udZoom->setToolTip("Zoom of the preview");
    udZoom->setGeometry(446, 52, 63, 21);
    // Below the preview, after the designed controls: widening, and the
    // line that tells how many glyphs lose ink.
    ckWiden = new QCheckBox("Widen glyphs to keep their ink", this);
    ckWiden->setObjectName("ckWiden");
    ckWiden->setToolTip("Glyphs whose ink reaches left of the pen or beyond their width are shifted and "
                        "widened instead of cut");
    labStatus = new QLabel(this);
    labStatus->setObjectName("labStatus");
    PlaceBottomRow();

    // activated: only the user's choices, not the refilling of the lists.
    // Every handler runs guarded: nothing may leave an event handler.
    connect(cbFont, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { Guarded([this] { cbFontChange(); }); });
    connect(cbHeight, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { Guarded([this] { cbFontChange(); }); });
    connect(ckBold, &QCheckBox::toggled, this, [this](bool) { Guarded([this] { ckBoldClick(); }); });
    connect(ckItalic, &QCheckBox::toggled, this, [this](bool) { Guarded([this] { ckItalicClick(); }); });
    connect(udOffset, &TUpDown::Clicked, this, [this] { Guarded([this] { udOffsetClick(); }); });
    connect(udRight, &TUpDown::Clicked, this, [this] { Guarded([this] { udRightClick(); }); });
    connect(btApply, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ckWiden, &QCheckBox::toggled, this, [this](bool) { Guarded([this] { RenderAndRepaint(); }); });
    connect(udZoom, &QSpinBox::valueChanged, this, [this](int z) { Guarded([this, z] { SetPreviewZoom(z); }); });

    // Has to come last: it fills the lists and renders at once, which reads the combo boxes, both
    // up-down controls, ckWiden, labStatus and the preview widgets created above.
    FormCreate();
}

void TfrmChooseFont::PlaceBottomRow()
{
    // QRect's bottom() is the last row inside the rectangle, top + height - 1. With the panel at
    // 32 and 132 high that is 163, so the row starts at 167, three clear pixels below the panel.
    // LayoutPreview calls this again after resizing the panel, which moves the row along with it.
    const int top = Panel1->geometry().bottom() + 4;
    ckWiden->setGeometry(4, top, 220, 17);
    labStatus->setGeometry(230, top + 1, 279, 15);
}

TfrmChooseFont::~TfrmChooseFont() = default;

void TfrmChooseFont::FormCreate()
{
    // The resources must be registered before the next line can load from ":/". If the picture
    // does not load, Mark stays null and cbFontDrawItem draws the rows without it.
    InitFontMakerResources();
    Mark = QImage(":/TRUETYPE").convertToFormat(QImage::Format_RGB32);
    SetGlyphCount(190);

    for (const std::string& name : FontFamilyNames()) {
        const QString family = QString::fromStdString(name);
        const TFamilyProbe probe = ProbeFontFamily(family);
        if (probe.HasAnsi)
            cbFont->addItem(family, probe.TrueType);
    }
    if (cbFont->count() > 0)
        cbFont->setCurrentIndex(0);
    FillHeights(cbFont->currentText());
    if (cbHeight->count() > 0)
        cbHeight->setCurrentIndex(0);

    // The list calls above do not emit activated, so no handler has filled Font yet; it is set
    // here from what the boxes now show.
    Font = TGlyphFont();
    Font.Family = cbFont->currentText().toStdString();
    Font.CellHeight = HeightFromText();

    // Slots 0 and 1 both hold the space, code 32. From there slot 95 is 95 + 31 = 126, and the
    // upper half runs from slot 96, 96 + 65 = 161, to slot 190, 255, the largest value a uint8_t
    // holds. The codes 127 to 160 have no slot.
    Codes[0] = 32;
    for (int s = 1; s <= 95; ++s)
        Codes[s] = static_cast<uint8_t>(s + 31);
    for (int s = 96; s < MaxGlyphs; ++s)
        Codes[s] = static_cast<uint8_t>(s + 65);
    // Must precede the first rendering below: Characters starts out as zeros, and a slot with
    // character 0 gets no glyph.
    SetCodePage(TCodePage());

    GlyphImages.fill(QImage());  // width 0 until rendered
    udOffsetClick();
    udRightClick();
}

void TfrmChooseFont::FormShow()
{
    // Rendered again at each new showing, because SetGlyphCount and SetCodePage only store their
    // values. An error is reported here and does not leave showEvent; the dialog then opens with
    // an empty preview and Apply disabled.
    Guarded([this] { RenderGlyphs(); });
    FitPreview();
}

void TfrmChooseFont::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;  // the window coming back from the task bar, not a new showing
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
    FormShow();
}

void TfrmChooseFont::SetGlyphCount(int n)
{
    // Gives 0 for a negative n, n itself up to 190, and MaxGlyphs for anything above, so 191 and
    // 5000 entries both give 191. Count thus stays a valid bound for the slot arrays.
    Count = n <= 190 ? std::max(n, 0) : MaxGlyphs;
}

void TfrmChooseFont::SetCodePage(const TCodePage& codePage)
{
    for (int s = 0; s < MaxGlyphs; ++s)
        Characters[size_t(s)] = SlotCharacter(s, codePage);
}

TFamilyProbe TfrmChooseFont::ProbeFontFamily(const QString& name) const
{
    TFamilyProbe probe;
    if (name.isEmpty())
        return probe;
    // The first face that qualifies settles both answers. If a fitting bitmap strike comes before
    // a scalable face, the family is listed with TrueType false and its row gets no mark.
    for (const TFontFace& face : FontFamilyFaces(name.toStdString())) {
        // A bitmap strike counts only where it fits the glyphs' 16 rows: a
        // family of taller strikes alone would give no height to choose.
        if (face.Western && (face.Scalable || (face.CellHeight >= MinHeight && face.CellHeight <= GlyphRows))) {
            probe.HasAnsi = true;
            probe.TrueType = face.Scalable;
            break;
        }
    }
    return probe;
}

void TfrmChooseFont::FillHeights(const QString& name)
{
    // Read before the list is cleared, so that the chosen height survives a change of family when
    // the new one offers it too. Otherwise the first entry, the smallest height, is selected.
    const QString remembered = cbHeight->currentText();
    cbHeight->clear();
    if (!name.isEmpty()) {
        std::vector<int> heights;
        for (const TFontFace& face : FontFamilyFaces(name.toStdString())) {
            if (face.Scalable) {
                // One scalable face is enough for the full range: it drops the strikes collected
                // so far and ends the search.
                heights.clear();
                for (int h = MinHeight; h <= MaxHeight; ++h)
                    heights.push_back(h);
                break;
            }
            // Strikes taller than the glyphs' rows would lose their bottom.
            if (face.CellHeight >= MinHeight && face.CellHeight <= GlyphRows &&
                std::find(heights.begin(), heights.end(), face.CellHeight) == heights.end())
                heights.insert(std::upper_bound(heights.begin(), heights.end(), face.CellHeight), face.CellHeight);
        }
        for (int h : heights) {
            cbHeight->addItem(QString::number(h));
            if (h > GlyphRows) {
                // A cell taller than the glyphs: offered, since an offset can
                // still save what matters, but marked.
                const int row = cbHeight->count() - 1;
                cbHeight->setItemData(row, QColor(Qt::red), Qt::ForegroundRole);
                cbHeight->setItemData(row, QString("Taller than the %1 rows of a glyph: ink is cut").arg(GlyphRows),
                                      Qt::ToolTipRole);
            }
        }
    }
    const int keep = cbHeight->findText(remembered, Qt::MatchExactly);
    if (keep >= 0)
        cbHeight->setCurrentIndex(keep);
    else if (cbHeight->count() > 0)
        cbHeight->setCurrentIndex(0);
}

int TfrmChooseFont::HeightFromText() const
{
    bool ok = false;
    const int height = cbHeight->currentText().toInt(&ok);
    // An empty height list leaves an empty text, which does not convert; 6 is then used, the same
    // as MinHeight and TGlyphFont's default.
    return ok ? height : 6;
}

void TfrmChooseFont::RenderGlyphs()
{
    // The family, height and style come from Font, the offset, right and widening settings
    // straight from their controls. An error is passed on after the state is cleaned up, so call
    // this through Guarded when coming from an event handler.
    TGlyphSettings settings;
    settings.Offset = udOffset->Position();
    settings.Right = udRight->Position();
    settings.Widen = ckWiden->isChecked();
    try {
        TRasterFont font(Font.Family, Font.CellHeight, Font.Bold, Font.Italic);
        // Slots at or beyond the count keep what an earlier rendering left.
        std::array<QImage, MaxGlyphs> glyphs = GlyphImages;
        std::array<bool, MaxGlyphs> cut = CutSlots;
        for (int i = 0; i < Count; ++i) {
            if (Characters[i] == 0) {
                // No character in this code page: nothing to draw, nothing to apply.
                glyphs[i] = QImage();
                cut[i] = false;
                continue;
            }
            // The third argument is true for slots 0 and 1 only, the two that hold the space.
            const TRenderedGlyph glyph = RenderCharacter(font, Characters[i], i < 2, settings);
            glyphs[i] = ToImage(glyph.Bits);
            cut[i] = glyph.Cut;
        }
        GlyphImages = std::move(glyphs);
        CutSlots = cut;
        RenderedOk = true;
    } catch (...) {
        // Nothing of a font that could not be read is shown or applied.
        for (int i = 0; i < Count; ++i) {
            GlyphImages[i] = QImage();
            CutSlots[i] = false;
        }
        // Cleared before the rethrow, because whoever catches the error shows a message box while
        // the dialog is still on screen. The next rendering that succeeds enables Apply again.
        RenderedOk = false;
        btApply->setEnabled(false);
        ShowStatus();
        throw;
    }
    btApply->setEnabled(true);
    ShowStatus();
}

int TfrmChooseFont::CutCount() const
{
    // Stops at Count, since slots beyond it may still carry marks from an earlier rendering with
    // more glyphs.
    return static_cast<int>(std::count(CutSlots.begin(), CutSlots.begin() + Count, true));
}

void TfrmChooseFont::ShowStatus()
{
    const int cut = CutCount();
    if (!RenderedOk)
        labStatus->clear();
    else if (cut == 0)
        labStatus->setText("No glyph cut");
    else
        labStatus->setText(QString("%1 glyph%2 cut at this height and offset").arg(cut).arg(cut == 1 ? "" : "s"));
}

void TfrmChooseFont::Guarded(const std::function<void()>& work)
{
    // Calls may nest: a handler guarded in its connection calls RenderAndRepaint, which guards the
    // rendering itself. The inner guard catches first and does not rethrow, so one failure gives
    // one message.
    try {
        work();
    } catch (const std::exception& e) {
        Host.ErrorBox(ErrorText(QString::fromStdString(e.what())));
    } catch (...) {
        Host.ErrorBox(ErrorText("Unexpected error while rendering the font"));
    }
}

void TfrmChooseFont::RenderAndRepaint()
{
    // The two steps after this run even when rendering failed. The images are null by then, so the
    // repaint removes the previous font's glyphs from the preview.
    Guarded([this] { RenderGlyphs(); });
    FitPreview();
    PaintBox1->update();
}

TFontMakerChoices TfrmChooseFont::Choices() const
{
    TFontMakerChoices c;
    c.Family = Font.Family;
    c.Height = Font.CellHeight;
    c.Bold = Font.Bold;
    c.Italic = Font.Italic;
    c.Offset = udOffset->Position();
    c.Right = udRight->Position();
    c.Widen = ckWiden->isChecked();
    return c;
}

void TfrmChooseFont::RestoreChoices(const TFontMakerChoices& c)
{
    const int family = cbFont->findText(QString::fromStdString(c.Family), Qt::MatchExactly);
    if (family < 0)
        return;  // no longer installed: the start state stays
    cbFont->setCurrentIndex(family);
    Font.Family = c.Family;
    // The list must belong to the restored family before the height is looked up in it. If the
    // kept height is not offered, the selection FillHeights made stands, and Font.CellHeight is
    // read back from the box so that the two agree.
    FillHeights(cbFont->currentText());
    const int height = cbHeight->findText(QString::number(c.Height), Qt::MatchExactly);
    if (height >= 0)
        cbHeight->setCurrentIndex(height);
    Font.CellHeight = HeightFromText();
    {
        // Without the blockers each setChecked that changes a box would run its click handler and
        // render with half the choices restored. For the same reason the offset label is set
        // directly below instead of through udOffsetClick.
        const QSignalBlocker boldBlocker(ckBold), italicBlocker(ckItalic);
        ckBold->setChecked(c.Bold);
        ckItalic->setChecked(c.Italic);
    }
    Font.Bold = c.Bold;
    Font.Italic = c.Italic;
    udOffset->SetPosition(c.Offset);
    udRight->SetPosition(c.Right);
    {
        const QSignalBlocker widenBlocker(ckWiden);
        ckWiden->setChecked(c.Widen);
    }
    labOffset->setText("Offset: " + QString::number(udOffset->Position()));
    labOffset->adjustSize();
    udRightClick();  // the label, and one rendering
}

void TfrmChooseFont::SetPreviewZoom(int zoom)
{
    Zoom = std::clamp(zoom, 1, MaxZoom);
    if (udZoom->value() != Zoom) {
        // When the call does not come from the spin box, setValue would emit valueChanged and
        // enter this function a second time. Nothing is rendered for a new zoom, as the paint
        // handler scales the images it has.
        const QSignalBlocker blocker(udZoom);
        udZoom->setValue(Zoom);
    }
    FitPreview();
    PaintBox1->update();
}

std::vector<QPoint> TfrmChooseFont::ZoomedPositions(int width, int& bottom) const
{
    std::vector<QPoint> at;
    at.reserve(size_t(Count));
    // The margin is 6 pixels at any zoom, while the gap of 3 and the row pitch of 20 grow with it.
    // At zoom 2 and width 433, glyphs 8 wide step by 22, so 19 fit before the limit of 427 and the
    // next row starts at y = 46.
    int x = 6, y = 6;
    for (int i = 0; i < Count; ++i) {
        const int w = GlyphImages[i].width() * Zoom;
        // The first test keeps a glyph wider than the whole row at the row's start; without it
        // such a glyph would wrap again and leave an empty row above.
        if (x > 6 && x + w > width - 6) {
            y += 20 * Zoom;
            x = 6;
        }
        at.emplace_back(x, y);
        x += w + 3 * Zoom;
    }
    bottom = y + GlyphRows * Zoom + 6;
    return at;
}

namespace {

// The dialog's height beyond its preview: the controls above it, its frame
// and the row under it.
constexpr int AroundPreview = 167 - 128 + TfrmChooseFont::BottomRowHeight;
constexpr int DesignedWidth = 513;
// AroundPreview is 167 - 128 + 22 = 61, so this is 189, the same height the constructor sets.
constexpr int DesignedHeight = 128 + AroundPreview;
constexpr int PreviewWidth = 433;
// Where the window manager's title bar is not known yet (the dialog not yet
// shown), this much is kept free for it.
constexpr int TitleBarGuess = 32;

}  // namespace

void TfrmChooseFont::SetScreenArea(const QRect& area)
{
    GivenScreenArea = area;
    FitPreview();
}

QRect TfrmChooseFont::ScreenArea() const
{
    // An empty result means that no screen is known; FitPreview then applies no limit to the
    // height.
    if (!GivenScreenArea.isEmpty())
        return GivenScreenArea;
    QScreen* shown = screen();
    if (shown == nullptr)
        shown = QGuiApplication::primaryScreen();
    return shown != nullptr ? shown->availableGeometry() : QRect();
}

void TfrmChooseFont::FitPreview()
{
    if (Zoom <= 1) {
        setFixedSize(DesignedWidth, DesignedHeight);
        LayoutPreview();
        return;
    }
    int bottom = 0;
    ZoomedPositions(PreviewWidth, bottom);
    // With rows down to 400 the full height is 400 + 61 = 461. On an area 440 high with a 32 pixel
    // title bar, 408 fits: the dialog opens at 408, can be dragged up to 461, and scrolls until
    // then.
    const int full = std::max(DesignedHeight, bottom + AroundPreview);
    // The whole dialog, title bar included, stays on the screen; below that
    // the rows scroll.
    const QRect area = ScreenArea();
    const int frame = isVisible() ? frameGeometry().height() - height() : TitleBarGuess;
    const int fits = area.isEmpty() ? full : std::max(DesignedHeight, area.height() - std::max(frame, 0));
    // The limits left by setFixedSize or an earlier zoom have to be replaced first, because resize
    // is held within them. The width's minimum and maximum are equal, so only the height can be
    // dragged.
    setMinimumSize(DesignedWidth, DesignedHeight);
    setMaximumSize(DesignedWidth, std::max(full, DesignedHeight));
    resize(DesignedWidth, std::min(full, fits));
    // Called directly because resize brings no immediate resizeEvent when the size is unchanged or
    // the dialog is hidden, though the glyphs or the zoom may have changed.
    LayoutPreview();
    if (isVisible() && !area.isEmpty()) {
        // Grown downward: moved up as far as it must to show its last row.
        const QRect outer = frameGeometry();
        if (outer.bottom() > area.bottom())
            move(x(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    }
}

void TfrmChooseFont::LayoutPreview()
{
    // The 4 is the panel's border, 2 pixels on either side, so the designed height of 189 gives a
    // panel of 132 and 128 visible rows.
    const int panel = std::max(132, height() - AroundPreview + 4);
    Panel1->resize(437, panel);
    const int shown = panel - 4;
    PreviewArea->resize(PreviewWidth, shown);
    int width = PreviewWidth;
    int rows = 128;
    bool scrolls = false;
    if (Zoom > 1) {
        int bottom = 0;
        ZoomedPositions(width, bottom);
        if (bottom > shown) {
            // The scroll bar takes its width from the rows.
            scrolls = true;
            width -= PreviewArea->verticalScrollBar()->sizeHint().width();
            // Measured again because the narrower width can wrap the rows earlier and make them
            // taller. PaintBox1 gets this same width, and PaintBox1Paint passes it to
            // ZoomedPositions, so layout and painting agree on where the glyphs are.
            ZoomedPositions(width, bottom);
        }
        rows = std::max(shown, bottom);
    }
    PreviewArea->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (PaintBox1->size() != QSize(width, rows))
        PaintBox1->resize(width, rows);
    PlaceBottomRow();
}

void TfrmChooseFont::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Follows a resize by hand as well as one by FitPreview. LayoutPreview must not resize the
    // dialog itself, or the two would call each other.
    LayoutPreview();
}

namespace {

// Whether the family's narrow and wide letters take the same advance, as
// the font maker draws them: what a desktop calls monospace may not be.
bool DrawsMonospace(const QString& family, int height)
{
    try {
        TRasterFont font(family.toStdString(), std::max(height, TfrmChooseFont::MinHeight), false, false);
        // The narrow "i" is the measure for two wide letters, the period and a digit; one
        // differing advance rules the family out. An advance of 0 is refused as well, since equal
        // zeros would pass the comparison.
        const int advance = font.AdvanceWidth('i');
        for (uint8_t code : {'W', 'M', '.', '0'})
            if (font.AdvanceWidth(code) != advance)
                return false;
        return advance > 0;
    } catch (...) {
        return false;  // a family whose file cannot be read is no start
    }
}

}  // namespace

void TfrmChooseFont::StartOnMonospace(int bitmapHeight)
{
    // The desktop's own monospace family first, then those the font
    // database calls fixed-pitch, each as the font maker draws it.
    std::vector<int> candidates;
    // The fixed-string match ignores case. A system family missing from the list gives -1, which
    // equals no index, so the loop below then considers the whole list.
    const int system =
        cbFont->findText(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family(), Qt::MatchFixedString);
    if (system >= 0)
        candidates.push_back(system);
    for (int i = 0; i < cbFont->count(); ++i)
        if (i != system && QFontDatabase::isFixedPitch(cbFont->itemText(i)))
            candidates.push_back(i);
    int family = -1;
    for (int i : candidates)
        if (DrawsMonospace(cbFont->itemText(i), bitmapHeight)) {
            family = i;
            break;
        }
    if (family < 0)
        return;
    cbFont->setCurrentIndex(family);
    Font.Family = cbFont->currentText().toStdString();
    FillHeights(cbFont->currentText());
    int best = -1;
    for (int i = 0; i < cbHeight->count(); ++i) {
        const int h = cbHeight->itemText(i).toInt();
        // Picks the largest height not above the bitmaps': for 14 and a list of 8, 13 and 16 that
        // is 13. If none is small enough, best stays -1 and the selection made by FillHeights
        // remains.
        if (h <= bitmapHeight && (best < 0 || h > cbHeight->itemText(best).toInt()))
            best = i;
    }
    if (best >= 0)
        cbHeight->setCurrentIndex(best);
    Font.CellHeight = HeightFromText();
    RenderAndRepaint();
}

void TfrmChooseFont::cbFontChange()
{
    const QString family = cbFont->currentText();
    Font.Family = family.toStdString();
    // Serves both combo boxes. After a change of height the list is refilled for the same family,
    // and FillHeights finds the chosen text again, so the choice is kept. The height may be read
    // only after this call.
    FillHeights(family);
    Font.CellHeight = HeightFromText();
    RenderAndRepaint();
}

void TfrmChooseFont::ckBoldClick()
{
    Font.Bold = ckBold->isChecked();
    RenderAndRepaint();
}

void TfrmChooseFont::ckItalicClick()
{
    Font.Italic = ckItalic->isChecked();
    RenderAndRepaint();
}

void TfrmChooseFont::udOffsetClick()
{
    labOffset->setText("Offset: " + QString::number(udOffset->Position()));
    // The label was placed by position only, so its size has to follow the text, for example from
    // "Offset: 0" to "Offset: -6", or the end would be cut off.
    labOffset->adjustSize();
    RenderAndRepaint();
}

void TfrmChooseFont::udRightClick()
{
    labRight->setText("Right: " + QString::number(udRight->Position()));
    labRight->adjustSize();
    RenderAndRepaint();
}

void TfrmChooseFont::cbFontDrawItem(QPainter& painter, const QRect& rect, int index, bool selected)
{
    const QPalette& palette = cbFont->palette();
    const QColor background = selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base);
    const QColor text = selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
    painter.fillRect(rect, background);
    painter.setPen(text);
    painter.setFont(font());
    painter.drawText(QRect(rect.left() + 12, rect.top(), std::max(rect.width() - 12, 0), rect.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cbFont->itemText(index));
    // The item's data is the TrueType flag stored by FormCreate. The text above starts 12 pixels
    // in with or without the mark, so the names line up.
    if (!cbFont->itemData(index).toBool() || Mark.isNull())
        return;
    // The mark's white is transparent: it takes the row's background.
    QImage mark = Mark;
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < mark.height(); ++y)
        for (int x = 0; x < mark.width(); ++x)
            if ((mark.pixel(x, y) & 0xFFFFFF) == (white & 0xFFFFFF))
                mark.setPixel(x, y, background.rgb());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(rect.left() + 1, rect.top() + 1, 11, 11), mark);
}

void TfrmChooseFont::PaintBox1Paint(QPainter& painter)
{
    if (Zoom > 1) {
        int bottom = 0;
        const std::vector<QPoint> at = ZoomedPositions(PaintBox1->width(), bottom);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        for (int i = 0; i < Count; ++i) {
            const QImage& glyph = GlyphImages[i];
            if (!glyph.isNull())
                painter.drawImage(QRect(at[size_t(i)], glyph.size() * Zoom), glyph);
            if (CutSlots[i])
                MarkCut(painter, at[size_t(i)], glyph.width());
        }
        return;
    }
    int x = 6, y = 6;
    for (int i = 0; i < Count; ++i) {
        // Breaks before slots 33, 65, 97, 129 and 161, so the first row holds 33 slots, the extra
        // one being the second space. Without i > 1, slot 1 would break too, as 0 % 32 is 0. The
        // sixth row starts at y = 106 and ends at 122, within the 128 rows of the preview.
        if (i > 1 && (i - 1) % 32 == 0) {
            y += 20;
            x = 6;
        }
        const QImage& glyph = GlyphImages[i];
        if (!glyph.isNull())
            painter.drawImage(x, y, glyph);
        if (CutSlots[i])
            MarkCut(painter, QPoint(x, y), glyph.width());
        x += glyph.width() + 3;
    }
}

// Of the 20 rows from one line of glyphs to the next, the glyph takes 0 to 15 and the bar 17 and
// 18, which leaves a clear row on both sides. A glyph of width 0 still gets a bar 2 pixels wide,
// so its loss can be seen.
void TfrmChooseFont::MarkCut(QPainter& painter, const QPoint& at, int glyphWidth) const
{
    // A red bar in the gap under the glyph, as wide as the glyph.
    painter.fillRect(QRect(at.x(), at.y() + (GlyphRows + 1) * Zoom, std::max(glyphWidth, 2) * Zoom, 2 * Zoom),
                     QColor(220, 0, 0));
}

// ---- applying the glyphs ----------------------------------------------------------

void ApplyGlyphs(const TfrmChooseFont& dialog, const std::vector<TResource*>& entries,
                 const std::function<void(TGraphicResource*, const QImage&)>& bitmapToResource)
{
    if (!dialog.GlyphsValid())
        return;
    // One index serves the entries, the characters and the glyphs, so an entry that is passed over
    // still uses up its slot: with a null entry at 3, entry 4 still receives glyph 4.
    const size_t count = std::min<size_t>(entries.size(), static_cast<size_t>(dialog.GlyphCount()));
    for (size_t i = 0; i < count; ++i) {
        TResource* entry = entries[i];
        if (!entry || entry->GetKind() != KIND_IMAGE || dialog.SlotCharacters()[i] == 0)
            continue;
        if (auto* bitmap = dynamic_cast<TGraphicResource*>(entry))
            bitmapToResource(bitmap, dialog.Glyphs()[i]);
    }
}

bool ExecFontMaker(TfrmChooseFont& dialog, TDialogHost& host, const std::vector<TResource*>& entries,
                   const std::function<void(TGraphicResource*, const QImage&)>& bitmapToResource,
                   const TCodePage& codePage)
{
    // Capped before the cast, since a larger size_t could turn negative as an int and would then
    // count as 0 glyphs. This and the code page come before ExecDialog because showing the dialog
    // renders with them.
    dialog.SetGlyphCount(static_cast<int>(std::min<size_t>(entries.size(), INT_MAX)));
    dialog.SetCodePage(codePage);
    if (host.ExecDialog(dialog) != QDialog::Accepted || !dialog.GlyphsValid())
        return false;
    ApplyGlyphs(dialog, entries, bitmapToResource);
    return true;
}
