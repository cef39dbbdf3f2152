#pragma once
// The font maker's controls that it draws itself: the rows and the closed face
// of the family box (each family in its own face), and the preview. Each hands
// its painting to the dialog, whose handlers are the ones the dialog names.
#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QWidget>

class TfrmChooseFont;

// Rows of the family list: the row rectangle goes to cbFontDrawItem.
class TFamilyRowDelegate : public QAbstractItemDelegate {
public:
    explicit TFamilyRowDelegate(TfrmChooseFont* form);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override;

private:
    TfrmChooseFont* Form;
};

// The family box draws its closed face like its rows.
class TFamilyCombo : public QComboBox {
public:
    TFamilyCombo(TfrmChooseFont* form, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TfrmChooseFont* Form;
};

// The preview: PaintBox1Paint draws it.
class TGlyphPreviewBox : public QWidget {
public:
    TGlyphPreviewBox(TfrmChooseFont* form, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TfrmChooseFont* Form;
};
