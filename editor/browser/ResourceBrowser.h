#pragma once
// The resource browser: the filter box with its views, the list of the view
// with a resource behind each line, walking into and out of lists, the "*"
// marks of unsaved changes, and which line is selected. Selecting a line
// selects its resource in the document; everything that shows a resource
// follows the document from there.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "document/Document.h"
#include "document/ViewModel.h"

class QComboBox;
class QEvent;
class QKeyEvent;
class QLabel;
class QListWidget;
class QToolButton;
class QWidget;
class TShell;
class TGraphicResource;

class TResourceBrowser : public QObject {
    Q_OBJECT
public:
    TResourceBrowser(TShell& shell, TDocument& document, TViewModel& model, QWidget* client);

    // ---- controls ----
    QToolButton* sbParent;
    QLabel* mcCount;
    QToolButton* sbOpen;
    QListWidget* mcListe;
    QLabel* Label1;
    QComboBox* mcFilter;

    // ---- the lines ----
    // Rebuilds the lines of the view shown and shows the selected one again
    // (none with clearSelection).
    void RefreshList(bool clearSelection);
    // Draws the model's lines, shows its selection (the window calls it on
    // every LinesChanged, after the other parts have taken the new lines).
    void DrawLines();
    // The selected line, -1 for none.
    int SelectedIndex() const { return Model.Selected(); }
    // The resource behind a line (nullptr for separators and "Res. not found").
    TResource* LineResource(int row) const;
    // The resource behind every line, in order: what the bulk bitmap
    // commands and the font maker walk.
    const std::vector<TResource*>& LineResources() const { return Model.LineResources(); }
    // The bitmaps of a filter view in the order of its lines: the frames the
    // preview plays (none in the view "All").
    const std::vector<TGraphicResource*>& Frames() const { return Model.Frames(); }
    // Selects a line (-1: none) the way a program does, without showing it.
    void SelectLine(int row);
    // Shows the selected line: its resource becomes the document's selection.
    void mcListeClick();
    // Selects the line step lines down (up when negative) and shows it; false
    // when there is no such line.
    bool SelectNeighbourLine(int step);
    // Shows the line of resource, if the view has one.
    void ShowLineOf(const TResource* resource);
    // Selects resource where it is: on its line in the view shown, else in
    // its own list in the view "All", walked into.
    void ShowResource(TResource* resource);
    QString ListItemLabel(const TResource* resource) const;

    // ---- views and walking ----
    // After Open: "All" and the views of the file's filters, "All" shown.
    void ShowViewsOfFile();
    // The view chosen in the filter box is shown.
    void mcFilterChange();
    // Walks into the list of the selected line, or back out to its parent.
    void sbOpenClick();
    void sbParentClick();
    // The position of the view shown in the filter box: 0 "All", then the
    // filters, then a view added by AddExtraView.
    int ViewIndex() const { return Model.View(); }
    bool FilterViewShown() const { return Model.FilterViewShown(); }
    // The view shown is one of the fonts named in the options.
    bool FontViewShown() const;
    // A view of another part (the comparison's "Changed") after the filters:
    // its lines are the resources lines() gives, in order.
    void AddExtraView(const QString& name, std::function<std::vector<TResource*>()> lines);
    // Takes it away again; when it was shown, "All" is shown (not rebuilt).
    void RemoveExtraView();
    bool ExtraViewShown() const;
    // "005 > 003": the lists walked into from the top, empty at the top.
    QString ListPathText() const;

    // ---- marks ----
    // A stroke marks the file before it becomes an edit of the history.
    void MarkCurrentItem();
    // Every line's mark set from its resource's flag: an edit can change
    // flags beyond its own resources.
    void ShowMarks();

    // The list box's keys: Return walks in, Backspace and Alt+Up walk out.
    bool ListKeyPressed(const QKeyEvent* key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The lines were rebuilt (the frames, the marks of other parts follow).
    void LinesRebuilt();

private:
    void Forget();
    // The filter box offers the model's views, the one shown chosen.
    void ShowViews();
    // The lines that differ from a compared file are coloured, with a word
    // in their tooltips.
    void DrawDifferences();
    void AddLine(const QString& text, TResource* resource);
    void FlushLines();
    // Each line's tooltip: in a font view the character of its slot, on a
    // text's line the text.
    void ShowLineTips();
    QString LineTip(int row, int fontSlots) const;
    void ShowGlyphCharacter();
    void ShowListPath();

    TShell& Shell;
    TDocument& Document;
    TViewModel& Model;
    int LinesAdded = 0;
    // RefreshList gathers its lines and hands them to the list at once.
    bool CollectingLines = false;
    QStringList PendingTexts;
    int TooltipLines = 0;  // leading lines of mcListe that may carry a tooltip
    int TextLines = 0;     // leading lines up to the last text's
};
