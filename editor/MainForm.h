#pragma once
// TfrmMainForm: the editor's main window, a shell around its parts. It owns
// the document (the opened file, its view state and its history) and the
// parts that show and edit it, each with its own widgets and state, each
// following the document's signals: the resource browser, the content
// panels, the canvas with its tools, the preview, the comparison, the
// recovery copies, the recent files, the desktop's drops and mnemonics and
// the commands of the menus (editor/commands/). The window builds the
// layout and the menus from the one table of commands, and the shell
// (TWindowShell) applies the enabled commands from one computed state.
//
// The names of the window's state, controls, menus and handlers are kept
// here as they always were: the state refers to the document's and the
// parts' own, the controls and menu items are looked up in the parts and the
// table of commands, and each menu handler, which the table's row runs, is a
// call into the part that does the work, run through Guarded() so that an
// error reaches the user as the error box.
#include <QImage>
#include <QMainWindow>
#include <QString>
#include <memory>
#include <vector>

#include "document/Document.h"
#include "editor/WindowShell.h"
#include "editor/browser/ResourceBrowser.h"
#include "editor/canvas/CanvasController.h"
#include "editor/commands/BitmapCommands.h"
#include "editor/commands/FileCommands.h"
#include "editor/commands/ResourceCommands.h"
#include "editor/content/ContentPanels.h"
#include "editor/preview/PreviewPanel.h"
#include "editor/recovery/RecoveryOffer.h"
#include "widgets/DialogHost.h"
#include "version/Version.h"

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
class TCommandTable;
class TComparison;
class TDesktop;
class TFindCommands;
class TPaintBox;
class TRecentFilesMenu;
class TRecoverySession;
class TSmallWindows;
class TStatusBar;
class TTranslateCommands;
class TPictureCommands;
class TUpDown;
class TWindowPlacement;

class TfrmMainForm : public QMainWindow {
    Q_OBJECT
    // The members are declared in the order they are made: the document and
    // the shell first, then the client area and the parts that fill it, then
    // the names that refer to the parts' state.
    std::unique_ptr<TDocument> DocumentOwner;
    std::unique_ptr<TWindowShell> ShellPart;

public:
    // dialogs: where modal dialogs and message boxes go; nullptr for the real
    // ones. settingsFileName: the settings file; empty for OrvekResEdit.ini
    // beside the executable.
    explicit TfrmMainForm(TDialogHost* dialogs = nullptr, const QString& settingsFileName = QString(),
                          QWidget* parent = nullptr);
    ~TfrmMainForm() override;

    static constexpr const char* Caption = ProgramCaption;

    // ---- the parts ----
    TWindowShell& Shell() { return *ShellPart; }
    TResourceBrowser& Browser() { return *BrowserPart; }
    TViewModel& ViewModel() { return *ViewModelPart; }
    TContentPanels& Content() { return *ContentPart; }
    TCanvasController& Canvas() { return *CanvasPart; }
    TPreviewPanel& Preview() { return *PreviewPart; }
    TComparison& Comparison() { return *ComparisonPart; }
    TRecentFilesMenu& RecentFiles() { return *RecentPart; }
    TSmallWindows& Windows() { return *WindowsPart; }
    TCommandTable& Menus() { return *Table; }
    const TCommandState& Commands() const { return ShellPart->Commands(); }
    TViewState CurrentViewState() const;
    // The recovery copies' session (nullptr until StartRecovery): copies of
    // unsaved changes written into folder, and at start the offer of those a
    // crash left behind, then the file named on the command line (which
    // gives way to the changes recovered).
    TRecoverySession* Recovery() const;
    void StartRecovery(const QString& folder) { RecoveryPart->Start(folder); }
    void OfferRecovery() { RecoveryPart->Offer(); }
    void OpenStartFile(const QString& fileName)
    {
        ShellPart->Guarded([&] { RecoveryPart->OpenStartFile(fileName); });
    }
    // Opens the file as File > Open does once its dialog is confirmed (a
    // recent file, a dropped file).
    void OpenResourceFile(const QString& fileName)
    {
        ShellPart->Guarded([&] { FilesPart->OpenFile(fileName); });
    }

    // ---- state: the document's and the parts' own ----
    TDocument& Document;
    TFirmware& ResourceFile;
    const QString& ResourceFileName;
    const TResFilter& FilterSet;
    TListResource* const& CurrentList;
    TResource* const& CurrentResource;
    TGraphicResource* const& CurrentGraphic;
    QString& SettingsFileName;
    // The options of section "General" (KeepSize, UseNames, DisplayNames,
    // Grid, Special, ColorPOff, ColorPOn, Fonts).
    TOptions& Prefs;
    QWidget* ClientArea;

private:
    // What the list shows: the view, its lines, the selected line.
    std::unique_ptr<TViewModel> ViewModelPart;
    std::unique_ptr<TResourceBrowser> BrowserPart;
    std::unique_ptr<TContentPanels> ContentPart;
    std::unique_ptr<TCanvasController> CanvasPart;
    std::unique_ptr<TPreviewPanel> PreviewPart;
    std::unique_ptr<TSmallWindows> WindowsPart;
    std::unique_ptr<TFileCommands> FilesPart;
    std::unique_ptr<TBitmapCommands> BitmapsPart;
    std::unique_ptr<TPictureCommands> PicturesPart;
    std::unique_ptr<TResourceCommands> ResourcesPart;
    std::unique_ptr<TComparison> ComparisonPart;
    std::unique_ptr<TTranslateCommands> TranslatePart;
    std::unique_ptr<TFindCommands> FindPart;
    std::unique_ptr<TCommandTable> Table;
    std::unique_ptr<TRecentFilesMenu> RecentPart;
    std::unique_ptr<TWindowPlacement> Placement;
    // Declared last, so they are gone first: the drops and mnemonics watch
    // the window itself, and the recovery copies follow the document.
    std::unique_ptr<TDesktop> DesktopPart;
    std::unique_ptr<TRecoveryOffer> RecoveryPart;
    bool Centred = false;

public:
    int& LastPaintColumn;
    int& LastPaintRow;
    std::vector<TGraphicResource*>& PreviewFrames;
    int& PreviewIndex;

    // ---- the helpers the commands share ----
    void LoadSettings();
    bool FormCloseQuery();
    void SetStatusPanel(int index, const QString& text) { ShellPart->SetStatusPanel(index, text); }
    void RefreshList(bool clearSelection) { BrowserPart->RefreshList(clearSelection); }
    QString ListItemLabel(const TResource* resource) const { return BrowserPart->ListItemLabel(resource); }
    void ShowResourceInfo() { ContentPart->ShowResourceInfo(); }
    void MarkCurrentItem() { BrowserPart->MarkCurrentItem(); }
    void ShowPreviewFrame() { PreviewPart->ShowPreviewFrame(); }
    void ShowProgress(int32_t position, int32_t maximum) { ShellPart->ShowProgress(position, maximum); }
    // The image's pixels into the bitmap, keeping its size when KeepSize is on.
    void BitmapToResource(TGraphicResource* resource, const QImage& image)
    {
        BitmapsPart->BitmapToResource(resource, image);
    }

    // ---- controls: the parts' own, under the names of the layout ----
    QFrame* Bevel1() const;
    QToolButton* sbParent() const { return BrowserPart->sbParent; }
    QLabel* mcCount() const { return BrowserPart->mcCount; }
    QToolButton* sbOpen() const { return BrowserPart->sbOpen; }
    QListWidget* mcListe() const { return BrowserPart->mcListe; }
    QLabel* Label1() const { return BrowserPart->Label1; }
    QComboBox* mcFilter() const { return BrowserPart->mcFilter; }
    QLabel* mcLabTmp() const;
    QLabel* Label2() const { return PreviewPart->Label2; }
    QFrame* Panel1() const { return PreviewPart->Panel1; }
    QLabel* mcPreview() const { return PreviewPart->mcPreview; }
    QToolButton* mcPrev() const { return PreviewPart->mcPrev; }
    QToolButton* mcPlay() const { return PreviewPart->mcPlay; }
    QToolButton* mcNext() const { return PreviewPart->mcNext; }
    QLabel* mcDelay() const { return PreviewPart->mcDelay; }
    TUpDown* mcUpDown() const { return PreviewPart->mcUpDown; }
    QTimer* Timer1() const { return PreviewPart->Timer1; }
    QWidget* mcPnlGraph() const { return CanvasPart->mcPnlGraph; }
    TPaintBox* mcPaint() const { return CanvasPart->mcPaint; }
    QWidget* mcPnlHex() const { return ContentPart->mcPnlHex; }
    QPlainTextEdit* mcDonnes() const { return ContentPart->mcDonnes; }
    QWidget* mcPnlText() const { return ContentPart->mcPnlText; }
    QLineEdit* mcEdit() const { return ContentPart->mcEdit; }
    TStatusBar* mcStatus() const;

    // ---- menus: the table's rows of these names ----
    QMenu* Fichier1() const { return Menu("Fichier1"); }
    QAction* Ouvrir1() const { return Item("Ouvrir1"); }
    QAction* Enregistrer1() const { return Item("Enregistrer1"); }
    QAction* Saveas1() const { return Item("Saveas1"); }
    QAction* N1() const { return Item("N1"); }
    QAction* Exportall1() const { return Item("Exportall1"); }
    QAction* Importall1() const { return Item("Importall1"); }
    QAction* N7() const { return Item("N7"); }
    QAction* Quitter1() const { return Item("Quitter1"); }
    QMenu* Edit1() const { return Menu("Edit1"); }
    QAction* Undo1() const { return Item("Undo1"); }
    QAction* Redo1() const { return Item("Redo1"); }
    QMenu* Bitmap1() const { return Menu("Bitmap1"); }
    QAction* Copy1() const { return Item("Copy1"); }
    QAction* Paste1() const { return Item("Paste1"); }
    QAction* N4() const { return Item("N4"); }
    QAction* Changesize1() const { return Item("Changesize1"); }
    QAction* N5() const { return Item("N5"); }
    QAction* Export1() const { return Item("Export1"); }
    QAction* Import1() const { return Item("Import1"); }
    QMenu* Resource1() const { return Menu("Resource1"); }
    QAction* Clear2() const { return Item("Clear2"); }
    QAction* Delete2() const { return Item("Delete2"); }
    QAction* Add2() const { return Item("Add2"); }
    QAction* N6() const { return Item("N6"); }
    QAction* Export2() const { return Item("Export2"); }
    QAction* Import2() const { return Item("Import2"); }
    QMenu* Tools1() const { return Menu("Tools1"); }
    QAction* Font1() const { return Item("Font1"); }
    QAction* N3() const { return Item("N3"); }
    QAction* Options1() const { return Item("Options1"); }
    QMenu* N2() const { return Menu("N2"); }
    QAction* About1() const { return Item("About1"); }

public slots:
    // The menu handlers: the menus' rows run these, each a call into the part
    // that does the work.
    // File menu
    void Ouvrir1Click() { Run(*FilesPart, &TFileCommands::Open); }
    void Enregistrer1Click() { Run(*FilesPart, &TFileCommands::Save); }
    void Saveas1Click() { Run(*FilesPart, &TFileCommands::SaveAs); }
    void Exportall1Click() { Run(*FilesPart, &TFileCommands::ExportBitmaps); }
    void Importall1Click() { Run(*FilesPart, &TFileCommands::ImportBitmaps); }
    void Quitter1Click() { close(); }
    // Bitmap menu
    void Copy1Click() { Run(*BitmapsPart, &TBitmapCommands::Copy); }
    void Paste1Click() { Run(*BitmapsPart, &TBitmapCommands::Paste); }
    void Changesize1Click() { Run(*BitmapsPart, &TBitmapCommands::ChangeSize); }
    void Export1Click() { Run(*BitmapsPart, &TBitmapCommands::Export); }
    void Import1Click() { Run(*BitmapsPart, &TBitmapCommands::Import); }
    // Resource menu
    void Clear2Click() { Run(*ResourcesPart, &TResourceCommands::Clear); }
    void Delete2Click() { Run(*ResourcesPart, &TResourceCommands::Remove); }
    void Add2Click() { Run(*ResourcesPart, &TResourceCommands::Add); }
    void Export2Click() { Run(*ResourcesPart, &TResourceCommands::Export); }
    void Import2Click() { Run(*ResourcesPart, &TResourceCommands::Import); }
    // Tools and ? menus
    void Font1Click() { Run(*BitmapsPart, &TBitmapCommands::FontMaker); }
    void Options();
    void About();

public:
    // The controls' handlers carry their names in the part that owns the
    // control (Browser().sbOpenClick(), Canvas().mcPaintMouseMove(...),
    // Preview().Timer1Timer(), ...), connected there. The selection display
    // is also one of the window's helpers that the commands share.
    void mcListeClick() { BrowserPart->mcListeClick(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Runs a handler's work; an error it raises becomes the error box.
    void Run(const std::function<void()>& work) { ShellPart->Guarded(work); }
    template <class TPart>
    void Run(TPart& part, void (TPart::*work)())
    {
        ShellPart->Guarded([&] { (part.*work)(); });
    }
    QAction* Item(const char* name) const;
    QMenu* Menu(const char* name) const;
    void BuildLayout();
    void BuildMenus();
    // Shows the enabled commands on the menus and controls.
    void ShowCommands(const TCommandState& state);
    // Places the controls that grow with the window.
    void LayoutClient();
};
