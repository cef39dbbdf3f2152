/*
 * Shows a typed text in the glyphs of a font, wrapped at a chosen width and enlarged. Each change
 * of the text, an option or the font runs Redraw, which lays out the text, renders it at 1:1 into
 * Image and hands that to the view to enlarge. The text and options are loaded in the constructor
 * and written back whenever the window is hidden.
 */
#include "editor/dialogs/FontSample.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include "codepage/Cp1252.h"
#include "fontsample/SampleText.h"
#include "widgets/DialogHost.h"

using namespace fontsample;

TSampleView::TSampleView(QWidget* parent) : QWidget(parent)
{
    setObjectName("View");
}

// The widget takes the size of the enlarged picture plus a margin on each side, so the scroll area
// around it knows what to scroll. A picture 128 wide at zoom 2 makes a view 264 wide.
void TSampleView::SetPicture(const QImage& picture, int zoom, int wrapWidth)
{
    Picture = picture;
    Zoom = zoom;
    WrapWidth = wrapWidth;
    setFixedSize(Picture.width() * Zoom + 2 * Margin, Picture.height() * Zoom + 2 * Margin);
    update();
}

void TSampleView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    // Nearest neighbour: each glyph pixel a sharp square.
    painter.drawImage(QRect(Margin, Margin, Picture.width() * Zoom, Picture.height() * Zoom), Picture);
    // The player's screen: the width the text wraps at.
    painter.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    // A one pixel pen covers one pixel more than the width given, so the frame lies just outside
    // the area. With width 128 at zoom 2 it draws columns 3 and 260, around the columns 4 to 259.
    painter.drawRect(Margin - 1, Margin - 1, WrapWidth * Zoom + 1, Picture.height() * Zoom + 1);
}

TfrmFontSample::TfrmFontSample(TDialogHost& host, const std::string& settingsFile, QWidget* parent)
    : QWidget(parent, Qt::Window),
      Host(host),
      SettingsFile(settingsFile)
{
    setObjectName("frmFontSample");
    setWindowTitle("Font sample");

    edText = new QPlainTextEdit(this);
    edText->setObjectName("edText");
    edText->setFixedHeight(60);

    auto spin = [this](const char* name, int low, int high) {
        auto* box = new QSpinBox(this);
        box->setObjectName(name);
        box->setRange(low, high);
        return box;
    };
    // The ranges are set before the kept values go in, so a value out of range from the settings
    // file is clamped by its box.
    udZoom = spin("udZoom", TSampleOptions::MinZoom, TSampleOptions::MaxZoom);
    udSpacing = spin("udSpacing", TSampleOptions::MinSpacing, TSampleOptions::MaxSpacing);
    udWidth = spin("udWidth", TSampleOptions::MinWidth, TSampleOptions::MaxWidth);

    View = new TSampleView(this);
    Scroller = new QScrollArea(this);
    Scroller->setObjectName("Scroller");
    Scroller->setWidget(View);
    Scroller->setBackgroundRole(QPalette::Window);

    auto* options = new QHBoxLayout;
    for (auto [caption, box] : {std::pair{"Zoom:", udZoom}, {"Spacing:", udSpacing}, {"Width:", udWidth}}) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(box);
        options->addWidget(label);
        options->addWidget(box);
    }
    options->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edText);
    layout->addLayout(options);
    layout->addWidget(Scroller, 1);
    resize(560, 300);

    // The controls are filled before their signals are connected; otherwise each setter would
    // redraw. The one Redraw at the end draws the finished state.
    const TSampleSettings kept = LoadSampleSettings(SettingsFile);
    edText->setPlainText(QString::fromStdString(kept.Text));
    udZoom->setValue(kept.Options.Zoom);
    udSpacing->setValue(kept.Options.Spacing);
    udWidth->setValue(kept.Options.Width);

    connect(edText, &QPlainTextEdit::textChanged, this, &TfrmFontSample::Redraw);
    for (QSpinBox* box : {udZoom, udSpacing, udWidth})
        connect(box, &QSpinBox::valueChanged, this, &TfrmFontSample::Redraw);
    Redraw();
}

// The order matters: the glyphs are taken first, then the code page, whose blank codes tell which
// empty glyphs are not to be outlined. Without a code page a default one replaces that of the
// previous call and the empty glyphs stay empty.
void TfrmFontSample::ShowFont(const std::vector<TResource*>& lines, uint32_t colourOff, uint32_t colourOn,
                              const TCodePage* codePage)
{
    Font = TSampleFont(lines);
    CodePage = codePage != nullptr ? *codePage : TCodePage();
    if (codePage != nullptr)
        Font.OutlineEmptyGlyphs(BlankCodes(CodePage));
    ColourOff = colourOff;
    ColourOn = colourOn;
    Redraw();
}

TSampleSettings TfrmFontSample::CurrentSettings() const
{
    TSampleSettings s;
    s.Text = edText->toPlainText().toStdString();
    s.Options.Zoom = udZoom->value();
    s.Options.Spacing = udSpacing->value();
    s.Options.Width = udWidth->value();
    return s;
}

void TfrmFontSample::Redraw()
{
    const TSampleSettings s = CurrentSettings();
    // More than fills the largest picture: a pasted book costs no more.
    constexpr int MaxCharacters = 100000;
    // The cut is made before the conversion to codes, so neither conversion nor layout sees more
    // than the limit. CurrentSettings still returns the full text, and that is what gets saved.
    const TSampleLayout layout =
        LayoutSample(Font, SampleCodes(edText->toPlainText().left(MaxCharacters), CodePage), s.Options);
    Image = PictureImage(RenderSample(Font, layout), ColourOff, ColourOn);
    View->SetPicture(Image, s.Options.Zoom, s.Options.Width);
}

// A failed write ends in the host's error box and goes no further, since hideEvent calls this and
// an exception must not pass through Qt's event handling.
void TfrmFontSample::SaveSettings()
{
    try {
        SaveSampleSettings(SettingsFile, CurrentSettings());
    } catch (const std::exception& e) {
        Host.ErrorBox(ErrorBoxText(StoreText(e.what())));
    }
}

void TfrmFontSample::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is masked out, so it does not count as a modifier; Escape with Shift, Ctrl
    // or Alt goes on to the base class.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Closing the window hides it, so this one place saves for Escape, the close button and a hide
// from code.
void TfrmFontSample::hideEvent(QHideEvent* event)
{
    SaveSettings();
    QWidget::hideEvent(event);
}
