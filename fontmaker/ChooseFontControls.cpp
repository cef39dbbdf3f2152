#include "fontmaker/ChooseFontControls.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "fontmaker/ChooseFont.h"

TFamilyRowDelegate::TFamilyRowDelegate(TfrmChooseFont* form) : QAbstractItemDelegate(form), Form(form) {}

void TFamilyRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    try {
        Form->cbFontDrawItem(*painter, option.rect, index.row(), (option.state & QStyle::State_Selected) != 0);
    } catch (...) {
        // Only an exhausted memory can end up here; the next paint tries again.
    }
    painter->restore();
}

QSize TFamilyRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), 13);
}

TFamilyCombo::TFamilyCombo(TfrmChooseFont* form, QWidget* parent) : QComboBox(parent), Form(form) {}

void TFamilyCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0)
        return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    try {
        Form->cbFontDrawItem(painter, field, currentIndex(), hasFocus());
    } catch (...) {
        // As for the rows: the next paint tries again.
    }
}

TGlyphPreviewBox::TGlyphPreviewBox(TfrmChooseFont* form, QWidget* parent) : QWidget(parent), Form(form) {}

void TGlyphPreviewBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    try {
        Form->PaintBox1Paint(painter);
    } catch (...) {
        // Only an exhausted memory can end up here; the next paint tries again.
    }
}
