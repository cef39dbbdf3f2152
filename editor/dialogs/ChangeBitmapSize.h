#pragma once
// The small dialog of Bitmap > Change size: two pairs of up-down arrows for the
// width (1 to 128) and the height (1 to 40), each with a label showing the value.
// Each pair also takes the focus and the keyboard: arrow keys and typed digits.
#include <QDialog>
#include <cstdint>

#include "widgets/UpDown.h"

class QLabel;
class QPushButton;
class TDialogHost;
class TGraphicResource;

class TfrmChangeBitmapSize : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChangeBitmapSize(QWidget* parent = nullptr);

    // Presets both arrows; sizes outside the ranges are brought into them.
    void SetBitmapSize(uint32_t width, uint32_t height);
    uint32_t ChosenWidth() const;
    uint32_t ChosenHeight() const;

    // "Width: " and "Height: " followed by the arrows' values.
    void UpdateLabels();

    QLabel* mcWidth;
    TUpDown* udWidth;
    QLabel* mcHeight;
    TUpDown* udHeight;
    QPushButton* mcOK;
    QPushButton* mcCancel;

protected:
    void showEvent(QShowEvent* event) override;  // FormShow

private slots:
    void udWidthClick();  // serves both pairs of arrows, clicked or typed
};

// Bitmap > Change size without its window work: presets the dialog from the
// bitmap, shows it, and on OK resizes the bitmap to the chosen size. True when
// the dialog closed with OK (the caller then refreshes the status panels, the
// canvas and the line's mark); false on Cancel or without a bitmap.
bool ChangeBitmapSize(TDialogHost& host, TfrmChangeBitmapSize& dialog, TGraphicResource* resource);
