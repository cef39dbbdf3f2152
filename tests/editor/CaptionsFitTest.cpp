// Every caption of every window shows whole with the program's fonts: the
// text fits its control, the control stays inside its window and covers no
// other control. Texts that change (the delay, the sizes, the glyph offsets)
// are tried over their whole range.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <cstring>

#include "EditorFixture.h"
#include "editor/dialogs/About.h"
#include "editor/dialogs/ChangeBitmapSize.h"
#include "editor/dialogs/EditPrefs.h"
#include "fontmaker/ChooseFont.h"
#include "widgets/ProgressBar.h"
#include "widgets/UpDown.h"

namespace {

QString Named(const QWidget* w)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(),
             w->property("text").toString());
}

// A caption as drawn: "&&" is one "&", a single "&" marks the mnemonic.
QString Shown(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// Why the caption of w does not show whole; "" when it does.
QString CaptionCut(QWidget* w)
{
    const QFontMetrics fm(w->font());
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty())
            return {};
        const QRect room =
            label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height())
                return QStringLiteral("wrapped text needs %1 px of height, has %2")
                    .arg(label->heightForWidth(label->width()))
                    .arg(label->height());
            return {};
        }
        const QStringList lines = Shown(label->text()).split(QLatin1Char('\n'));
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, fm.horizontalAdvance(line));
        if (widest > room.width())
            return QStringLiteral("text needs %1 px, has %2").arg(widest).arg(room.width());
        if (fm.height() * int(lines.size()) > room.height())
            return QStringLiteral("text needs %1 px of height, has %2")
                .arg(fm.height() * lines.size())
                .arg(room.height());
        return {};
    }
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (button == nullptr || button->text().isEmpty())
        return {};
    int needed, has;
    if (qobject_cast<QCheckBox*>(w) != nullptr || qobject_cast<QRadioButton*>(w) != nullptr) {
        // Indicator, spacing and text, as the style lays them out.
        needed = button->sizeHint().width();
        has = button->width();
    } else {
        QStyle* style = button->style();
        needed = fm.horizontalAdvance(Shown(button->text()));
        has = button->width() - style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) -
              2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    }
    if (needed > has)
        return QStringLiteral("caption needs %1 px, has %2").arg(needed).arg(has);
    return {};
}

// Labels and buttons that show a text (the arrows of an up-down control and
// a label showing a picture have none).
bool IsCaption(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().isEmpty();
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return !button->text().isEmpty();
    return false;
}

// The controls of a window a caption must not run into: everything shown but
// the bare frames drawn around groups of controls.
bool IsControl(const QWidget* w)
{
    return std::strcmp(w->metaObject()->className(), "QFrame") != 0 && !w->isWindow();
}

// The part of the parent a control paints on. Rows of check boxes and labels
// are laid out with rectangles that touch or overlap by a pixel, while what
// they draw (indicator and text, one line high) keeps apart; buttons and every
// other control draw all of their rectangle.
QRect Painted(const QWidget* w)
{
    const QRect g = w->geometry();
    if (!IsCaption(w) || w->inherits("QPushButton"))
        return g;
    auto* label = qobject_cast<const QLabel*>(w);
    if (label != nullptr && (label->wordWrap() || label->frameShape() != QFrame::NoFrame))
        return g;
    const QFontMetrics fm(w->font());
    const int width = label != nullptr ? fm.horizontalAdvance(Shown(label->text())) : w->sizeHint().width();
    int left = g.left();
    if (label != nullptr && (label->alignment() & Qt::AlignHCenter))
        left += (g.width() - width) / 2;
    else if (label != nullptr && (label->alignment() & Qt::AlignRight))
        left = g.right() + 1 - width;
    const int top =
        label != nullptr && (label->alignment() & Qt::AlignTop) ? g.top() : g.top() + (g.height() - fm.height()) / 2;
    return QRect(left, top, width, fm.height());
}

// Every caption of the window that is cut, runs out of its parent or covers
// a sibling control, one a line. The status bar's panels are sized by the
// window as it runs and are left to their own tests.
std::string CutCaptions(QWidget* window)
{
    QStringList problems;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!IsCaption(w) || !w->isVisibleTo(window) || w->parentWidget() == nullptr)
            continue;
        bool inStatusBar = false;
        for (QWidget* p = w->parentWidget(); p != nullptr && p != window; p = p->parentWidget())
            inStatusBar = inStatusBar || qobject_cast<QStatusBar*>(p) != nullptr;
        if (inStatusBar)
            continue;
        const QString cut = CaptionCut(w);
        if (!cut.isEmpty())
            problems << Named(w) + ": " + cut;
        QWidget* parent = w->parentWidget();
        if (!parent->rect().contains(w->geometry()))
            problems << Named(w) + QStringLiteral(": runs out of %1").arg(Named(parent));
        for (QObject* o : parent->children()) {
            auto* sibling = qobject_cast<QWidget*>(o);
            if (sibling == nullptr || sibling == w || !sibling->isVisibleTo(window) || !IsControl(sibling))
                continue;
            if (Painted(w).intersects(Painted(sibling)))
                problems << Named(w) + QStringLiteral(": covers ") + Named(sibling);
        }
    }
    return problems.join(QLatin1Char('\n')).toStdString();
}

class CaptionsFit : public fixture::WindowTest {};

}  // namespace

TEST_F(CaptionsFit, OptionsChangeSizeProgressAndAbout)
{
    TfrmEditPrefs prefs(Dialogs);
    EXPECT_EQ(CutCaptions(&prefs), "");

    TfrmChangeBitmapSize size;
    for (uint32_t side : {1u, 9u, 40u, 128u}) {
        size.SetBitmapSize(side, std::min(side, 40u));
        EXPECT_EQ(CutCaptions(&size), "") << side;
    }

    TfrmProgress progress;
    EXPECT_EQ(CutCaptions(&progress), "");
    TfrmAbout about;
    EXPECT_EQ(CutCaptions(&about), "");
}

TEST_F(CaptionsFit, FontMakerOverTheRangesOfItsOffsets)
{
    TfrmChooseFont font(Dialogs);
    EXPECT_EQ(CutCaptions(&font), "");
    for (TUpDown* arrows : {font.udOffset, font.udRight}) {
        for (int i = 0; i < 20; ++i)
            arrows->Down();
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(CutCaptions(&font), "") << arrows->Position();
            arrows->Up();
        }
    }
}

TEST_F(CaptionsFit, MainWindowWithEveryDelay)
{
    TfrmMainForm& w = Create();
    EXPECT_EQ(CutCaptions(&w), "");
    EXPECT_EQ(w.mcDelay()->pos(), QPoint(640, 16));
    for (int i = 0; i < 10; ++i)
        w.mcUpDown()->Down();
    ASSERT_EQ(w.mcDelay()->text(), QStringLiteral("Delay: 50 ms"));
    while (true) {
        // Left of the arrows, with the text whole.
        EXPECT_LT(w.mcDelay()->geometry().right(), w.mcUpDown()->x()) << w.mcDelay()->text().toStdString();
        EXPECT_EQ(CaptionCut(w.mcDelay()), QString()) << w.mcDelay()->text().toStdString();
        if (w.mcUpDown()->Position() == 1000)
            break;
        w.mcUpDown()->Up();
    }
    EXPECT_EQ(w.mcDelay()->text(), QStringLiteral("Delay: 1000 ms"));
}
