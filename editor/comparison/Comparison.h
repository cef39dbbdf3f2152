#pragma once
// File > Compare with ..., Export theme ... and Import theme ...: the
// window's side of the comparison of two files and of the themes (compare/
// does the work). While a file is compared with, the lines that differ are
// marked, the status bar counts them and the filter box ends with the view
// "Changed"; all of it follows every edit, undo and redo.
#include <QObject>
#include <QString>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class TDocument;
class TFirmware;
class TResourceBrowser;
class TShell;

class TComparison : public QObject {
    Q_OBJECT
public:
    static constexpr const char* ChangedViewName = "Changed";

    TComparison(TShell& shell, TDocument& document, TResourceBrowser& browser);
    ~TComparison() override;

    void Compare();
    void ExportTheme();
    void ImportTheme();

    // A file is being compared with.
    bool Comparing() const { return Other != nullptr; }
    // The id paths of the resources that differ, in tree order.
    const std::vector<std::string>& ComparedPaths() const { return Order; }
    // Turns the comparison off: marks, panel and the view "Changed" go.
    void Stop();

private:
    // Compares again after an edit, an undo or a redo.
    void Update();
    // Colours the lines that differ.
    void MarkLines();
    std::vector<class TResource*> ChangedLines() const;
    void ShowCount();

    TShell& Shell;
    TDocument& Document;
    TResourceBrowser& Browser;
    std::unique_ptr<TFirmware> Other;
    QString OtherName;
    std::unordered_set<std::string> Marked;
    std::vector<std::string> Order;
    size_t Count = 0;
};
