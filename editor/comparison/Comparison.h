#pragma once
// File > Compare with ..., Export theme ... and Import theme ...: the
// window's side of the comparison of two files and of the themes (compare/
// does the work). The resources are matched by id path, or, when the filters
// of both files name bitmaps, by display name if the user chooses it. While a
// file is compared with, the lines that differ or that only this file holds
// are marked (with the lists that hold them), the status bar counts the
// differences and the filter box ends with the view "Changed"; all of it
// follows every edit, undo and redo. What only the other file holds is told
// once, when the comparison starts.
#include <QObject>
#include <QString>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class TDocument;
class TFirmware;
class TListResource;
class TResource;
class TViewModel;
class TShell;
struct TTreeDiff;

class TComparison : public QObject {
    Q_OBJECT
public:
    static constexpr const char* ChangedViewName = "Changed";

    TComparison(TShell& shell, TDocument& document, TViewModel& model);
    ~TComparison() override;

    void Compare();
    void ExportTheme();
    void ImportTheme();

    // A file is being compared with.
    bool Comparing() const { return Other != nullptr; }
    // Its resources are matched by display name, not by id path.
    bool ByName() const { return MatchByName; }
    // The id paths of the resources that differ or that only this file
    // holds, in tree order: the lines of the view "Changed".
    const std::vector<std::string>& ComparedPaths() const { return Order; }
    // Turns the comparison off: marks, panel and the view "Changed" go.
    void Stop();

private:
    // Compares again after an edit, an undo or a redo; answers the differences.
    TTreeDiff Update();
    // The lines that differ, for the view model.
    void MarkLines();
    // Marks everything the list holds.
    void MarkInside(const TListResource& list);
    std::vector<TResource*> ChangedLines() const;
    void ShowCount();
    // The notice of the resources only the other file holds, if any.
    void TellOnlyInOther(const TTreeDiff& diff);

    TShell& Shell;
    TDocument& Document;
    TViewModel& Model;
    std::unique_ptr<TFirmware> Other;
    QString OtherName;
    bool MatchByName = false;
    // The lines to mark: the resources in Order, the lists above them and
    // what the lists among them hold.
    std::unordered_set<std::string> Marked;
    std::vector<std::string> Order;
    size_t Count = 0;
};
