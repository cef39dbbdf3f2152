#pragma once
// The small dialog of File > Compare with ... that asks how the resources of
// the two files are matched: by id path (two files of one version) or by the
// display names the filters give the bitmaps (two versions whose settings
// name the same pictures alike, where the resources have moved).
#include <QDialog>
#include <QString>

class QRadioButton;
class TDialogHost;

enum class TCompareMatch { IdPath, DisplayName };

class TfrmCompareChoice : public QDialog {
    Q_OBJECT
public:
    // otherName: the file compared with, as the label shows it.
    explicit TfrmCompareChoice(const QString& otherName, QWidget* parent = nullptr);

    TCompareMatch Chosen() const;
    void Choose(TCompareMatch match);

    QRadioButton* rbIdPath;
    QRadioButton* rbDisplayName;
};

// Shows the dialog over owner through host, with match chosen at first; true
// and the choice in match on OK, false on Cancel.
bool ChooseCompareMatch(TDialogHost& host, QWidget* owner, const QString& otherName, TCompareMatch& match);
