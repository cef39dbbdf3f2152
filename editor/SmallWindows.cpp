#include "editor/SmallWindows.h"

#include "document/Document.h"
#include "editor/Shell.h"
#include "document/ViewModel.h"
#include "editor/dialogs/About.h"
#include "editor/dialogs/ChangeBitmapSize.h"
#include "editor/dialogs/EditPrefs.h"
#include "editor/dialogs/FontSample.h"
#include "fontmaker/ChooseFont.h"
#include "fontmaker/FontMakerSettings.h"
#include "widgets/ScreenPlace.h"

namespace {

// The title bar a window manager adds, before the window has been shown and
// measured.
constexpr int TitleBarGuess = 32;

}  // namespace

TSmallWindows::TSmallWindows(TShell& shell, TDocument& document, const TViewModel& model)
    : Shell(shell),
      Document(document),
      Model(model)
{
    auto follow = [this] { Shell.Guarded([this] { UpdateFontSample(); }); };
    connect(&Document, &TDocument::BodiesChanged, this, follow);
    connect(&Document, &TDocument::LiveEdit, this, follow);
    connect(&Document, &TDocument::HistoryChanged, this, follow);
    connect(&Document, &TDocument::SelectionChanged, this, follow);
    connect(&Model, &TViewModel::LinesChanged, this, follow);
    connect(&Document, &TDocument::CodePageChanged, this, follow);
}

TfrmAbout* TSmallWindows::AboutWindow()
{
    if (frmAbout == nullptr)
        frmAbout = new TfrmAbout(Shell.Window());
    return frmAbout;
}

TfrmChangeBitmapSize* TSmallWindows::ChangeSizeWindow()
{
    if (frmChangeBitmapSize == nullptr)
        frmChangeBitmapSize = new TfrmChangeBitmapSize(Shell.Window());
    return frmChangeBitmapSize;
}

TfrmChooseFont* TSmallWindows::ChooseFontWindow(int bitmapHeight)
{
    if (frmChooseFont == nullptr)
        frmChooseFont = new TfrmChooseFont(Shell.Dialogs(), Shell.Window());
    // The font maker's choices of the settings file, once per dialog.
    if (!FontMakerChoicesRestored) {
        FontMakerChoicesRestored = true;
        const auto kept = LoadFontMakerChoices(Shell.SettingsPath());
        if (kept)
            frmChooseFont->RestoreChoices(*kept);
        FontMakerStartsFresh = !kept;
    }
    if (FontMakerStartsFresh && bitmapHeight > 0) {
        FontMakerStartsFresh = false;
        frmChooseFont->StartOnMonospace(bitmapHeight);
    }
    return frmChooseFont;
}

TfrmEditPrefs* TSmallWindows::EditPrefsWindow()
{
    if (frmEditPrefs == nullptr)
        frmEditPrefs = new TfrmEditPrefs(Shell.Dialogs(), Shell.Window());
    return frmEditPrefs;
}

TfrmFontSample* TSmallWindows::FontSampleWindow()
{
    if (frmFontSample == nullptr)
        frmFontSample = new TfrmFontSample(Shell.Dialogs(), Shell.SettingsPath(), Shell.Window());
    return frmFontSample;
}

bool TSmallWindows::EditOptions(TOptions& options)
{
    // With no file loaded both fields keep their defaults; an empty Named stands for a version
    // whose code page the settings do not name.
    TVersionCodePage codePage;
    if (Document.Loaded()) {
        codePage.Version = Document.File().GetVersionText();
        codePage.Named = Document.CodePageNamed() ? Document.CodePage().Key() : std::string();
    }
    if (!::EditOptions(Shell.Dialogs(), *EditPrefsWindow(), options, Shell.SettingsPath(), codePage))
        return false;
    // Has to follow the dialog: the code page is read from the settings file, which holds the new
    // choice only once it is saved.
    if (Document.Loaded())
        Document.ReloadCodePage(Shell.SettingsPath());
    return true;
}

void TSmallWindows::ShowFontSample()
{
    if (!Shell.Commands().FontSample)
        return;
    TfrmFontSample* window = FontSampleWindow();
    QWidget* owner = Shell.Window();
    const QRect area = AvailableArea(owner);
    if (!window->isVisible()) {
        // The first time beside the main window, later where the user left
        // it; either way wholly on the screen.
        QRect frame = window->frameGeometry();
        if (!FontSamplePlaced)
            frame = PlacedBeside(owner->frameGeometry(), window->size() + QSize(0, TitleBarGuess), area);
        FontSamplePlaced = true;
        frame = KeptOnScreen(frame, area);
        window->move(frame.topLeft());
    }
    window->show();
    // Shown, its frame is known: what the guess left off the screen comes back.
    const QRect frame = window->frameGeometry();
    const QRect kept = KeptOnScreen(frame, area);
    if (kept.size() != frame.size())
        window->resize(window->size() - (frame.size() - kept.size()));
    if (kept.topLeft() != frame.topLeft())
        window->move(kept.topLeft());
    window->raise();
    window->activateWindow();
    UpdateFontSample();
}

void TSmallWindows::UpdateFontSample()
{
    if (frmFontSample == nullptr || !frmFontSample->isVisible())
        return;
    static const std::vector<TResource*> none;
    // The rule of the menus, worked out afresh: the sample may be asked
    // before the view's change has reached them.
    const bool font = Shell.Offered(&TCommandState::FontSample);
    // A version whose settings name no code page shows its sample as it always has.
    frmFontSample->ShowFont(font ? Model.LineResources() : none, Shell.Preferences().ColorPOff,
                            Shell.Preferences().ColorPOn, Document.CodePageNamed() ? &Document.CodePage() : nullptr);
}

void TSmallWindows::CloseFontSample()
{
    // Tests the pointer instead of calling the accessor, which would make the window just to close
    // it.
    if (frmFontSample != nullptr && frmFontSample->isVisible())
        frmFontSample->close();
}
