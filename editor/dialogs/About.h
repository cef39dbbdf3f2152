/*
 * Declares the box as a dialog whose child widgets are reachable through public pointers and owned
 * by the dialog.
 */
#pragma once
// TfrmAbout: the ? > About box.
#include <QDialog>

class QLabel;
class QPushButton;

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* labTitle;
    QLabel* labVersion;
    QLabel* labNote;
    QPushButton* mcOK;

protected:
    void showEvent(QShowEvent* event) override;
};
