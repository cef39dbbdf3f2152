#pragma once
// TfrmMainForm: the editor's main window. The opened file, its filters, the
// list shown, the selection and the history belong to its document; the
// window's members of the same names (ResourceFile, FilterSet, CurrentList,
// CurrentResource, CurrentGraphic) refer to them. The window keeps the
// options and the animation frames, and turns the controls' events into
// commands of the document.
//
// Handlers carry the name of their control and event. Every handler that Qt
// calls runs through Guarded(), so an error of the store reaches the user as
// the error box and never unwinds into Qt's event loop.
#include <QImage>
#include <QMainWindow>
#include <QPointF>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "document/CommandState.h"
#include "document/Document.h"
#include "editor/Canvas.h"
#include "filters/ResFilter.h"
#include "platform/RecentFiles.h"
#include "platform/Settings.h"
#include "store/Firmware.h"
#include "widgets/DialogHost.h"
#include "widgets/StatusBar.h"
#include "widgets/UpDown.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QEvent;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QMimeData;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QTimer;
class QToolButton;
class TfrmAbout;
class TfrmChangeBitmapSize;
class TfrmChooseFont;
class TfrmEditPrefs;
class TfrmFontSample;
class TfrmPreview;
class TfrmMainForm;
class TfrmProgress;
class TRecoveryCopy;
class TRecoverySession;

class TfrmMainForm : public QMainWindow {
    Q_OBJECT
    // First of the members: the references below are bound to it.
    std::unique_ptr<TDocument> DocumentOwner;

public:
    // dialogs: where modal dialogs and message boxes go; nullptr for the real
    // ones. settingsFileName: the settings file; empty for OrvekResEdit.ini
    // beside the executable.
    explicit TfrmMainForm(TDialogHost* dialogs = nullptr, const QString& settingsFileName = QString(),
                          QWidget* parent = nullptr);
    ~TfrmMainForm() override;

    static constexpr const char* Caption = "OrvekResEdit v0.72";
    static constexpr int CanvasScale = 5;
    static constexpr int PreviewMaxWidth = 128;
    static constexpr int PreviewMaxHeight = 34;

    // The windows created at start-up beside the main window. When none is
    // given the main window makes its own on first use.
    void AttachProgressWindow(TfrmProgress* window) { frmProgress = window; }
    void AttachAboutWindow(TfrmAbout* window) { frmAbout = window; }
    void AttachChangeSizeWindow(TfrmChangeBitmapSize* window) { frmChangeBitmapSize = window; }
    void AttachChooseFontWindow(TfrmChooseFont* window) { frmChooseFont = window; }
    void AttachEditPrefsWindow(TfrmEditPrefs* window) { frmEditPrefs = window; }
    TfrmProgress* ProgressWindow();
    TfrmAbout* AboutWindow();
    TfrmChangeBitmapSize* ChangeSizeWindow();
    TfrmChooseFont* ChooseFontWindow();
    TfrmEditPrefs* EditPrefsWindow();
    // Tools > Font sample and View > Preview window: made on first use.
    TfrmFontSample* FontSampleWindow();
    TfrmPreview* PreviewWindow();
    TDialogHost& Dialogs() { return *DialogHost; }

    // The error box text: the message with "." appended when its last
    // character sorts after ".".
    static QString ErrorBoxText(const QString& message);
    // A message of the store (UTF-8 when it is valid UTF-8, else code page 1252).
    static QString StoreText(const std::string& text);
    // Hides the progress window, then shows the error box; reason: the
    // system's, shown below the message.
    void ShowError(const QString& message, const QString& reason = QString());
    // Runs f; an error it raises stops it and is shown in the error box.
    void Guarded(const std::function<void()>& f) noexcept;

    // ---- start-up and settings ----
    void LoadSettings();
    void SetStatusPanel(int index, const QString& text);
    bool FormCloseQuery();

    // ---- resource browser ----
    void RefreshList(bool clearSelection);
    QString ListItemLabel(const TResource* resource) const;
    void ShowResourceInfo();
    // In a font view: the character of the selected line's slot, in a
    // status panel after the six of the resource.
    void ShowGlyphCharacter();
    static constexpr int GlyphCharacterPanel = 6;
    // The path of the list walked into ("List: 005 > 003").
    static constexpr int ListPathPanel = 7;
    // The canvas's zoom and tool while a bitmap is shown.
    static constexpr int ZoomPanel = 8;
    static constexpr int ToolPanel = 9;
    // While a comparison is on: how many resources differ from the other file.
    static constexpr int ComparePanel = 10;
    // The selected line of mcListe, -1 for none; the resource behind a line.
    int SelectedIndex() const;
    TResource* LineResource(int row) const;
    // The resource behind every line, in order (nullptr for separators and
    // "Res. not found"): what the bulk bitmap commands and the font maker walk.
    const std::vector<TResource*>& LineResources() const { return LineObjects; }
    // Selects a line (-1: none) the way a program does, without running mcListeClick.
    void SelectLine(int row);

    // ---- canvas and preview ----
    void MarkCurrentItem();
    // Every line's mark set from its resource's flag: an edit can change
    // flags beyond its own resources (when the saved state drops out of the
    // history, everything the history touched is marked).
    void ShowMarks();
    void ShowPreviewFrame();
    // Step 8 of the painting: the whole bitmap onto the canvas, at once.
    void DrawCanvasNow();
    // "Repaint the canvas" for the commands that change the bitmap (paste,
    // import, change size): redrawn from the grey up at the next paint.
    void RepaintCanvas();

    // ---- bitmap exchange ----
    // The image's pixels into the bitmap, keeping its size when KeepSize is on.
    void BitmapToResource(TGraphicResource* resource, const QImage& image);

    // ---- file commands ----
    void ShowProgress(int32_t position, int32_t maximum);
    // The progress window of the long commands: shown centred and painted at
    // once; hidden again by the command however it ends (ShowError hides it too).
    void ShowProgressWindow();
    void HideProgressWindow();
    // True from the first successful Open on.
    bool FileLoaded() const { return Document.Loaded; }

    // ---- enabled commands ----
    // What the view shows now, as the enabling rules see it.
    TViewState CurrentViewState() const;
    // Applies ComputeCommandState to every action and button.
    void UpdateActions();
    const TCommandState& Commands() const { return CommandState; }

    // ---- state ----
    TDocument& Document;
    TFirmware& ResourceFile;
    QString& ResourceFileName;
    TResFilter& FilterSet;
    QString SettingsFileName;
    TListResource*& CurrentList;
    TResource*& CurrentResource;
    TGraphicResource*& CurrentGraphic;
    int LastPaintColumn = -1;
    int LastPaintRow = -1;
    std::vector<TGraphicResource*> PreviewFrames;
    int PreviewIndex = 0;
    // The options of section "General" (KeepSize, UseNames, DisplayNames,
    // Grid, Special, ColorPOff, ColorPOn, Fonts).
    TOptions Prefs;

    // ---- controls ----
    QWidget* ClientArea;
    QFrame* Bevel1;
    QToolButton* sbParent;
    QLabel* mcCount;
    QToolButton* sbOpen;
    QListWidget* mcListe;
    QLabel* Label1;
    QComboBox* mcFilter;
    QLabel* mcLabTmp;
    QFrame* Bevel2;
    QLabel* Label2;
    QFrame* Panel1;
    QLabel* mcPreview;
    QToolButton* mcPrev;
    QToolButton* mcPlay;
    QToolButton* mcNext;
    QLabel* mcDelay;
    TUpDown* mcUpDown;
    QWidget* mcPnlGraph;
    QScrollArea* mcScroll;  // inside mcPnlGraph, holds mcPaint
    TPaintBox* mcPaint;
    QWidget* mcPnlHex;
    QPlainTextEdit* mcDonnes;
    QWidget* mcPnlText;
    QLineEdit* mcEdit;
    TStatusBar* mcStatus;
    QTimer* Timer1;

    // ---- menus ----
    QMenu* Fichier1;
    QAction* Ouvrir1;
    QAction* Enregistrer1;
    QAction* Saveas1;
    QAction* N1;
    QAction* Exportall1;
    QAction* Importall1;
    QAction* N7;
    QAction* Quitter1;
    QMenu* Edit1;
    QAction* Undo1;
    QAction* Redo1;
    QMenu* Bitmap1;
    QAction* Copy1;
    QAction* Paste1;
    QAction* N4;
    QAction* Changesize1;
    QAction* N5;
    QAction* Export1;
    QAction* Import1;
    QMenu* Resource1;
    QAction* Clear2;
    QAction* Delete2;
    QAction* Add2;
    QAction* N6;
    QAction* Export2;
    QAction* Import2;
    // View menu (after Bitmap)
    QMenu* View1 = nullptr;
    QAction* ZoomIn1 = nullptr;
    QAction* ZoomOut1 = nullptr;
    QAction* ZoomReset1 = nullptr;
    // Bitmap menu, after the items above: the tools and the transforms
    QMenu* Tool1 = nullptr;
    QAction* ToolPencil1 = nullptr;
    QAction* ToolLine1 = nullptr;
    QAction* ToolRectangle1 = nullptr;
    QAction* ToolFilledRectangle1 = nullptr;
    QAction* ToolFill1 = nullptr;
    QAction* ToolSelect1 = nullptr;
    QAction* FlipH1 = nullptr;
    QAction* FlipV1 = nullptr;
    QAction* Invert1 = nullptr;
    QAction* ShiftLeft1 = nullptr;
    QAction* ShiftRight1 = nullptr;
    QAction* ShiftUp1 = nullptr;
    QAction* ShiftDown1 = nullptr;
    QAction* Rotate1 = nullptr;
    QAction* RotateRight1 = nullptr;
    QAction* RotateLeft1 = nullptr;
    QAction* ApplyToView1 = nullptr;  // checkable: the transforms act on every bitmap of the view
    QMenu* Tools1;
    QAction* Font1;
    QAction* FontSample1;
    QAction* N3;
    QAction* Options1;
    QMenu* N2;
    QAction* About1;
    // The enlarged preview's item of the View menu, after the zoom items;
    // EnsureViewMenu makes the menu, after "Bitmap".
    QAction* PreviewWindow1 = nullptr;
    QMenu* EnsureViewMenu();

    // Opens the file as File > Open does once its dialog is confirmed: the
    // same progress, messages and state afterwards. The program's start-up
    // argument comes in here. A relative name counts from the current
    // directory at the time of the call.
    void OpenResourceFile(const QString& fileName);

    // ---- keyboard, recent files and drops (MainFormDesktop.cpp) ----
    // File > Recent files, after "Save as ...": the files opened last, the
    // most recent first, on Ctrl+1 to Ctrl+8.
    QMenu* Recent1 = nullptr;
    QAction* RecentFileItems[MaxRecentFiles] = {};
    std::vector<QString> RecentFileNames;
    // Opens the file of item index as File > Open does; a file that is gone
    // leaves the list with a notice.
    void OpenRecentFile(int index);
    // The file goes to the front of the recent files (in the settings file too).
    void RememberRecentFile(const QString& fileName);
    // Where the Open dialog starts: the folder of the file opened last, when
    // it is still there; empty (no starting folder) otherwise.
    QString OpenDialogFolder() const;
    // The caption of the layout, then " *" while the file has unsaved changes.
    void UpdateCaption();
    // "005 > 003": the lists walked into from the top, empty at the top.
    QString ListPathText() const;
    // What a drop of these data on target would do; path: the dropped file.
    enum class TDropKind { None, OpenFile, ImportBitmap, ImportFolder };
    TDropKind DropKindFor(const QObject* target, const QMimeData* data, QString& path) const;
    // Runs what a drop asks for (after the drop itself has returned).
    void RunDrop(TDropKind kind, const QString& path);
    // ---- recovery copies (MainFormRecovery.cpp) ----
    // Starts writing recovery copies of unsaved changes into folder, as the
    // settings file allows.
    void StartRecovery(const QString& folder);
    // Offers each copy left by a program that is no longer running; called
    // at start, before the file named on the command line is opened.
    void OfferRecovery();
    // nullptr until StartRecovery.
    TRecoverySession* Recovery() const { return RecoveryOwner.get(); }
    // ---- comparison with another file and themes (MainFormCompare.cpp) ----
    // File > Compare with ... (after Recent files), Export theme ... and
    // Import theme ... (after Import bitmaps).
    QAction* Compare1 = nullptr;
    QAction* ExportTheme1 = nullptr;
    QAction* ImportTheme1 = nullptr;
    // A file is being compared with: the lines that differ are marked and the
    // filter box ends with the view "Changed".
    bool Comparing() const { return CompareOther != nullptr; }
    // The filter box shows the view "Changed" (its last entry).
    bool ChangedViewShown() const;
    // The id paths of the resources that differ, in tree order.
    const std::vector<std::string>& ComparedPaths() const { return CompareOrder; }
    static constexpr const char* ChangedViewName = "Changed";

public slots:
    // File menu
    void Ouvrir1Click();
    void Enregistrer1Click();
    void Saveas1Click();
    void Exportall1Click();
    void Importall1Click();
    void Quitter1Click();
    // Edit menu
    void Undo1Click();
    void Redo1Click();
    // Bitmap menu
    void Copy1Click();
    void Paste1Click();
    void Changesize1Click();
    void Export1Click();
    void Import1Click();
    // Resource menu
    void Clear2Click();
    void Delete2Click();
    void Add2Click();
    void Export2Click();
    void Import2Click();
    // Tools and ? menus
    void Font1Click();
    void FontSample1Click();
    void PreviewWindow1Click();
    void Compare1Click();
    void ExportTheme1Click();
    void ImportTheme1Click();
    void Options();
    void About();

    // Browser
    void mcFilterChange();
    void mcListeClick();
    void sbOpenClick();
    void sbParentClick();
    void mcEditChange();

    // Canvas and preview
    void mcPaintPaint();
    void mcPaintMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                          int x, int y);
    void mcPaintMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);
    // The last button let go: the stroke becomes one edit of the history.
    void mcPaintMouseUp(Qt::MouseButtons buttons);
    void Timer1Timer();
    void mcPlayClick();
    void mcPrevClick();
    void mcNextClick();
    void mcUpDownClick();

public:
    // ---- zoom, window size, tools, keyboard, transforms (MainFormCanvas.cpp) ----
    int Zoom() const;
    // Sets the zoom (clamped to 1..32); the canvas point at stays under the
    // pointer, or the view keeps its middle when at is negative.
    void SetZoom(int zoom, QPointF at = QPointF(-1, -1));
    void SetTool(TCanvasTool tool);
    // Drops the selection (Escape).
    void DropSelection();
    // A key on the focused canvas; true when it was one of the canvas's.
    bool CanvasKey(int key, Qt::KeyboardModifiers modifiers);
    // Selects the line step lines down (up when negative) and shows it; false
    // when there is no such line.
    bool SelectNeighbourLine(int step);
    // A transform of the selection, else of the bitmap, or of every bitmap
    // of the view with ApplyToView1 checked: one edit of the history.
    void TransformCommand(TTransform op, const QString& text);
    // The settings section "Window": the window's size, maximised or not, and the zoom.
    void LoadWindowSettings();
    void SaveWindowSettings();
    // Places the controls that grow with the window.
    void LayoutClient();
    // Copy and paste of the selection when there is one; false otherwise.
    bool CopySelection();
    bool PasteSelection();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void LoadResourceFile(const QString& fileName);
    void BuildMenus();
    void BuildCanvasArea();
    void BuildViewMenu();
    void BuildToolItems();
    void BuildTransformItems();
    void ConnectCanvasHandlers();
    // The canvas as large as the bitmap at the zoom, and at least the visible area.
    void UpdateCanvasSize();
    // Draws the given cells into the canvas buffer and shows them at once.
    void DrawCells(const std::vector<TCell>& cells);
    // The stroke's cells from the last one to (column, row), under the cell memo.
    std::vector<TCell> StrokeCells(int column, int row) const;
    void ToolPress(bool lit, int column, int row);
    void ToolMove(int column, int row);
    void ToolRelease();
    void ShowCanvasStatus();
    void MoveCursor(int dx, int dy, bool extend);
    void PaintCursorCell(int mode);  // 1 set, 0 clear, -1 toggle
    TPixelArea TransformArea() const;
    void ConnectHandlers();
    void AddLine(const QString& text, TResource* resource);
    void FlushLines();
    // A new file was opened: the view lets go of the old tree at once.
    void ForgetOldTree();
    // After an undo or redo: the list, its marks and the selection show the
    // new state, with the resource that changed selected.
    void ShowHistoryMove(const TDocument::TFocus& focus);
    // Runs an edit of the given resources' bodies and records it as one
    // command named text, also when the edit stops with an error part way.
    void RecordedEdit(const std::vector<TResource*>& resources, const QString& text,
                      const std::function<void()>& edit);
    void OpenCommand();
    void SaveAsCommand();
    void SaveTo(const QString& fileName);
    // The selected line's position in CurrentList for a command of the
    // Resource menu: -1 when that command is not offered now.
    int ResourceCommandPosition(bool TCommandState::*command) const;
    // Whether the command is offered in the present state.
    bool Offered(bool TCommandState::*command) const;
    void ReportPaintError(const QString& message);
    // The sample window follows the glyphs of the view: called whenever the
    // canvas or the list shows a change and after each edit of the history.
    void UpdateFontSample();
    // The font view's lines carry the character of their slot as a tooltip.
    void ShowLineCharacters();
    // The font maker's choices of the settings file, once per dialog.
    void RestoreFontMakerChoices();
    // Import bitmaps from the current directory into the lines shown: one edit.
    void ImportBitmapsHere();
    // Shortcuts, mnemonics, recent files, list walking and drops; run once the
    // menus and connections are in place.
    void SetUpDesktop();
    void SetUpMnemonics();
    void OpenMenuOf(QAction* menuAction);
    bool DesktopEvent(QObject* watched, QEvent* event);
    // Hands the events of the window, the list, the canvas and the edit box
    // to DesktopEvent; the destructor removes it first.
    QObject* DesktopHook = nullptr;
    bool ListKeyPressed(const QKeyEvent* key);
    void ShowRecentFiles();
    void StoreRecentFiles(const std::vector<std::string>& files);
    // The parts of UpdateActions that are not enabled states.
    void UpdateDesktopState(const TCommandState& c);
    bool RecentWriteFailed = false;
    // After Open: the title, the status bar, the filters and the list show the new file.
    void ShowOpenedFile();
    // Asks about one copy left behind; true when it was recovered.
    bool OfferCopy(TRecoveryCopy& copy);
    // The items of the comparison and the themes; run after SetUpDesktop.
    void BuildCompareItems();
    // Turns the comparison off: marks, panel and the view "Changed" go.
    void StopComparing();
    // Compares again after an edit, an undo or a redo.
    void UpdateComparison();
    // Colours the lines that differ (RefreshList calls it).
    void MarkComparedLines();
    // The lines of the view "Changed".
    void AddChangedViewLines();
    void ShowCompareCount();
    std::unique_ptr<TFirmware> CompareOther;
    QString CompareFileName;
    std::unordered_set<std::string> CompareMarked;
    std::vector<std::string> CompareOrder;
    size_t CompareCount = 0;

    std::unique_ptr<TDialogHost> OwnDialogHost;
    TDialogHost* DialogHost;
    TfrmProgress* frmProgress = nullptr;
    TfrmAbout* frmAbout = nullptr;
    TfrmChangeBitmapSize* frmChangeBitmapSize = nullptr;
    TfrmChooseFont* frmChooseFont = nullptr;
    TfrmEditPrefs* frmEditPrefs = nullptr;
    TfrmFontSample* frmFontSample = nullptr;
    TfrmPreview* frmPreview = nullptr;
    bool FontMakerChoicesRestored = false;
    int TooltipLines = 0;  // leading lines of mcListe that carry a tooltip
    TCommandState CommandState;
    bool Centred = false;
    // The size and zoom read from the settings file, to write only changes.
    QSize SavedClientSize;
    bool SavedMaximized = false;
    int SavedZoom = 0;
    bool PaintErrorReported = false;
    // RefreshList gathers its lines and hands them to the list at once.
    bool CollectingLines = false;
    QStringList PendingTexts;
    // The resource behind each line of mcListe (none for separators and
    // "Res. not found"), kept beside the list box by AddLine.
    std::vector<TResource*> LineObjects;
    // Declared last, so it is gone before the document it follows.
    std::unique_ptr<TRecoverySession> RecoveryOwner;

    friend class TPaintBox;
};
