// File > Compare with ..., Export theme ... and Import theme ...: the window's
// side of the comparison of two files and of the themes (compare/ does the work).
#include <QAction>
#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>

#include "editor/dialogs/BitmapDialogs.h"
#include "compare/Theme.h"
#include "compare/TreeDiff.h"
#include "editor/MainForm.h"
#include "filters/ViewLines.h"

namespace {

const char* const CompareFilter = "Resource files (*.bin);;All files (*)";
// A colour of its own, so the "*" of unsaved changes stays what it is and the
// labels keep their text.
const QColor DifferColour(176, 64, 0);

// Turns a file name into the bytes LoadFromFile takes: UTF-8 on Windows, elsewhere the encoding Qt
// uses for file names.
std::string FileNameBytes(const QString& fileName)
{
#ifdef Q_OS_WIN
    return fileName.toUtf8().toStdString();
#else
    return QFile::encodeName(fileName).toStdString();
#endif
}

// The other file of a comparison or of a theme export, read whole.
std::unique_ptr<TFirmware> ReadOtherFile(const QString& fileName)
{
    // The file is loaded into an object of its own. If loading throws, that object is freed and
    // nothing the caller holds has changed.
    auto file = std::make_unique<TFirmware>();
    file->LoadFromFile(FileNameBytes(fileName));
    return file;
}

bool AskResourceFile(TDialogHost& host, const QString& title, QString& fileName)
{
    TFileDialogSpec spec;
    spec.Title = title;
    spec.DefaultExt = "bin";
    spec.Filter = CompareFilter;
    spec.FileMustExist = true;
    return host.OpenFile(spec, fileName);
}

}  // namespace

void TfrmMainForm::BuildCompareItems()
{
    // After "Save as ..." and the recent files, before the first separator.
    Compare1 = new QAction("Compare with ...", Fichier1);
    Compare1->setObjectName("Compare1");
    // insertAction places an item before the one it is given, so the layout's items N1 and N7 must
    // exist by now. The two theme items both go before N7 and appear in the order of their calls.
    Fichier1->insertAction(N1, Compare1);
    // After "Import bitmaps".
    ExportTheme1 = new QAction("Export theme ...", Fichier1);
    ExportTheme1->setObjectName("ExportTheme1");
    ImportTheme1 = new QAction("Import theme ...", Fichier1);
    ImportTheme1->setObjectName("ImportTheme1");
    Fichier1->insertAction(N7, ExportTheme1);
    Fichier1->insertAction(N7, ImportTheme1);
    // The items start disabled. Their click handlers still ask Offered themselves before doing
    // anything.
    for (QAction* a : {Compare1, ExportTheme1, ImportTheme1})
        a->setEnabled(false);
    connect(Compare1, &QAction::triggered, this, [this] { Compare1Click(); });
    connect(ExportTheme1, &QAction::triggered, this, [this] { ExportTheme1Click(); });
    connect(ImportTheme1, &QAction::triggered, this, [this] { ImportTheme1Click(); });
    // HistoryMoved (the list rebuilt) comes before HistoryChanged: the marks
    // are set right here, after every command, undo and redo.
    connect(&Document, &TDocument::HistoryChanged, this, [this] { Guarded([this] { UpdateComparison(); }); });
}

// The view of changed lines is the last entry of the filter box, added after the fixed ones. With
// 5 filters the fixed entries have the indexes 0 to 5 and this view has 6.
bool TfrmMainForm::ChangedViewShown() const
{
    return Comparing() && mcFilter->currentIndex() > FilterSet.FilterCount() &&
           mcFilter->currentIndex() == mcFilter->count() - 1;
}

void TfrmMainForm::Compare1Click()
{
    Guarded([this] {
        if (!Offered(&TCommandState::Compare))
            return;
        QString fileName;
        if (!AskResourceFile(*DialogHost, "Compare with", fileName)) {
            // Cancel while comparing: the comparison ends.
            if (Comparing()) {
                StopComparing();
                // StopComparing leaves the coloured lines in the list as they are, so the list is
                // rebuilt after it.
                RefreshList(false);
                UpdateActions();
            }
            return;
        }
        // Read first: a file that cannot be read leaves the comparison as it was.
        std::unique_ptr<TFirmware> other = ReadOtherFile(fileName);
        // Asked before CompareOther is replaced. A second comparison reuses the entry in the
        // filter box, which would otherwise be listed twice.
        const bool wasComparing = Comparing();
        CompareOther = std::move(other);
        CompareFileName = QFileInfo(fileName).fileName();
        if (!wasComparing)
            mcFilter->addItem(ChangedViewName);
        UpdateComparison();
    });
}

void TfrmMainForm::StopComparing()
{
    if (!Comparing())
        return;
    // Asked first: the answer depends on the comparison still running and on the current entry,
    // and both change below.
    const bool shown = ChangedViewShown();
    CompareOther.reset();
    CompareMarked.clear();
    CompareOrder.clear();
    CompareCount = 0;
    const int last = mcFilter->count() - 1;
    // Position and text are both tested, so that none of the fixed filters can be removed by
    // mistake.
    if (last > FilterSet.FilterCount() && mcFilter->itemText(last) == ChangedViewName)
        mcFilter->removeItem(last);
    // The view being shown has just gone, so the filter box returns to its first entry and the
    // list to the top of the tree. Rebuilding the lines is left to the caller.
    if (shown) {
        mcFilter->setCurrentIndex(0);
        CurrentList = Document.Loaded ? &ResourceFile : nullptr;
    }
    SetStatusPanel(ComparePanel, QString());
}

// Compares the whole tree again and replaces the stored paths and count. Without a comparison or a
// loaded file it does nothing, so it can be called after any change.
void TfrmMainForm::UpdateComparison()
{
    if (!Comparing() || !Document.Loaded)
        return;
    const TTreeDiff diff = CompareTrees(*CompareOther, ResourceFile);
    std::vector<std::string> order = diff.NewPathsInOrder();
    // Decided before CompareOrder is overwritten, as it needs the old order. Only the view of
    // changed lines gains or loses lines by a comparison; in the other views new colours are
    // enough.
    const bool linesChanged = ChangedViewShown() && order != CompareOrder;
    CompareMarked = diff.NewPaths();
    CompareOrder = std::move(order);
    CompareCount = diff.Entries.size();
    ShowCompareCount();
    if (linesChanged)
        RefreshList(false);
    else
        MarkComparedLines();
}

void TfrmMainForm::ShowCompareCount()
{
    // The file name is filled in last, so a "%1" within it stays as text.
    SetStatusPanel(ComparePanel, QString("%1 differ from %2").arg(CompareCount).arg(CompareFileName));
}

void TfrmMainForm::AddChangedViewLines()
{
    for (const std::string& path : CompareOrder) {
        TResource* r = ResourceFile.FindByPath(path);
        // The list can be rebuilt after an undo before UpdateComparison has run. The stored paths
        // may then name resources that are gone, and these are passed over.
        if (r == nullptr)
            continue;
        AddLine(StoreText(ResourceLabel(r, Prefs.DisplayNames)), r);
        if (r->GetKind() == KIND_IMAGE)
            PreviewFrames.push_back(static_cast<TGraphicResource*>(r));
    }
}

// Brings the colour of each line in step with CompareMarked. When that set is empty, the marks
// left from before are removed.
void TfrmMainForm::MarkComparedLines()
{
    const QString tip = "Differs from " + CompareFileName;
    const int count = mcListe->count();
    QAbstractItemModel* model = mcListe->model();
    bool touched = false;
    {
        // Each changed item would make the model send a signal of its own. They are held back in
        // this block, which must end before the single dataChanged below, or that one would be
        // blocked too.
        const QSignalBlocker blocker(model);
        for (int i = 0; i < count; ++i) {
            QListWidgetItem* item = mcListe->item(i);
            const TResource* r = LineResource(i);
            const bool differs = r != nullptr && !CompareMarked.empty() && CompareMarked.count(r->GetIdPath()) != 0;
            // The line's own colour is the record of whether it is marked, so no second list has
            // to be kept in step with it.
            const bool marked = item->data(Qt::ForegroundRole).isValid();
            if (differs == marked)
                continue;
            touched = true;
            if (differs) {
                item->setForeground(QBrush(DifferColour));
                // A tip the line already has is kept. On unmarking, a tip is removed only if it
                // begins with the words set here.
                if (item->toolTip().isEmpty())
                    item->setToolTip(tip);
            } else {
                item->setData(Qt::ForegroundRole, QVariant());
                if (item->toolTip().startsWith("Differs from "))
                    item->setToolTip(QString());
            }
        }
    }
    if (touched && count > 0)
        emit model->dataChanged(model->index(0, 0), model->index(count - 1, 0),
                                {Qt::ForegroundRole, Qt::ToolTipRole});
}

void TfrmMainForm::ExportTheme1Click()
{
    Guarded([this] {
        if (!Offered(&TCommandState::ExportTheme))
            return;
        QString stockName;
        if (!AskResourceFile(*DialogHost, "Stock file", stockName))
            return;
        // Read before the folder is asked for, so a stock file that cannot be read ends the
        // command before the second question.
        const std::unique_ptr<TFirmware> stock = ReadOtherFile(stockName);
        if (!ChooseFolder(*DialogHost, "Export theme to"))
            return;
        // Paints the window at once, since the export that follows keeps the event loop from doing
        // it.
        repaint();
        ShowProgressWindow();
        const TThemeExport result =
            ExportTheme(ResourceFile, *stock, [this](int32_t p, int32_t m) { ShowProgress(p, m); });
        HideProgressWindow();
        QString text = QString("%1 bitmaps and %2 texts exported").arg(result.Bitmaps.size()).arg(result.Texts.size());
        if (!result.Unnamed.empty()) {
            text += "\n\nLeft out:";
            for (const std::string& line : result.Unnamed)
                text += "\n" + StoreText(line);
        }
        if (!result.NotCarried.empty()) {
            text += "\n\nNot carried:";
            for (const std::string& line : result.NotCarried)
                text += "\n" + StoreText(line);
        }
        DialogHost->NoticeBox(text);
    });
}

void TfrmMainForm::ImportTheme1Click()
{
    Guarded([this] {
        if (!Offered(&TCommandState::ImportTheme) || !ChooseFolder(*DialogHost, "Import theme from"))
            return;
        repaint();
        ShowProgressWindow();
        // Nothing in the tree changes while the plan is made.
        const TThemePlan plan =
            PlanTheme(ResourceFile, !Prefs.KeepSize, [this](int32_t p, int32_t m) { ShowProgress(p, m); });
        // One unreadable item stops the whole import. The tree is still unchanged at this point,
        // so there is nothing to take back.
        if (plan.HasErrors()) {
            for (const TThemeItem& item : plan.Items)
                if (item.Outcome == TThemeOutcome::Unreadable) {
                    ShowError(StoreText(item.Detail));
                    return;
                }
        }
        // A plan without changes records no edit, so it adds no empty step to the undo history.
        if (!plan.Changes.empty()) {
            std::vector<TResource*> targets;
            for (const TThemeChange& change : plan.Changes)
                targets.push_back(change.Target);
            // One edit: undo takes the whole theme back.
            RecordedEdit(targets, "Import theme", [&] { ApplyThemeChanges(plan.Changes); });
        }
        // The import may have given the bitmap on the canvas another size, so the canvas is set up
        // again and not merely redrawn.
        RepaintCanvas();
        RefreshList(false);
        HideProgressWindow();
        QString text = StoreText(PlanSummary(plan));
        // Items applied or already equal are left to the summary. The others get a line each, so
        // the user sees what was not taken over.
        for (const TThemeItem& item : plan.Items)
            if (item.Outcome != TThemeOutcome::Applied && item.Outcome != TThemeOutcome::AlreadyEqual)
                text += "\n" + StoreText(ThemeItemLine(item));
        DialogHost->NoticeBox(text);
    });
}
