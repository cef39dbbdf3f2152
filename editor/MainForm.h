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
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/CommandState.h"
#include "document/Document.h"
#include "editor/Canvas.h"
#include "filters/ResFilter.h"
#include "platform/Settings.h"
#include "store/Firmware.h"
#include "widgets/DialogHost.h"
#include "widgets/StatusBar.h"
#include "widgets/UpDown.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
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
    // Hides the progress window, then shows the error box.
    void ShowError(const QString& message);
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
    QMenu* Tools1;
    QAction* Font1;
    QAction* FontSample1;
    QAction* N3;
    QAction* Options1;
    QMenu* N2;
    QAction* About1;
    // The menu "View" after "Bitmap", made by EnsureViewMenu, and its item
    // for the enlarged preview.
    QMenu* View1 = nullptr;
    QAction* PreviewWindow1 = nullptr;
    QMenu* EnsureViewMenu();

    // Opens the file as File > Open does once its dialog is confirmed: the
    // same progress, messages and state afterwards. The program's start-up
    // argument comes in here. A relative name counts from the current
    // directory at the time of the call.
    void OpenResourceFile(const QString& fileName);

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

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void LoadResourceFile(const QString& fileName);
    void BuildMenus();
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
    bool PaintErrorReported = false;
    // RefreshList gathers its lines and hands them to the list at once.
    bool CollectingLines = false;
    QStringList PendingTexts;
    // The resource behind each line of mcListe (none for separators and
    // "Res. not found"), kept beside the list box by AddLine.
    std::vector<TResource*> LineObjects;

    friend class TPaintBox;
};
