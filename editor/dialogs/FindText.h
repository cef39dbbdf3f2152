#pragma once
// The dialog of Edit > Find ...: what to look for, the words of a text or
// the display name of a bitmap.
#include <QDialog>
#include <QString>

class QLineEdit;
class TDialogHost;

class TfrmFind : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFind(QWidget* parent = nullptr);

    QLineEdit* edFind;
};

// Shows the dialog over owner through host with text in its box, selected;
// true and the text confirmed on Find, false on Cancel.
bool AskFindText(TDialogHost& host, QWidget* owner, QString& text);
