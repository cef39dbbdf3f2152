#include "editor/commands/BitmapCommands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <map>

#include "document/Document.h"
#include "editor/Shell.h"
#include "editor/SmallWindows.h"
#include "document/ViewModel.h"
#include "editor/canvas/CanvasController.h"
#include "editor/dialogs/BitmapDialogs.h"
#include "editor/dialogs/ChangeBitmapSize.h"
#include "fontmaker/ChooseFont.h"
#include "fontmaker/FontMakerSettings.h"

namespace {

// The height most of the view's bitmaps have (the taller on a tie), 0 when
// it has none: the cell a font of the view is drawn at.
int CommonBitmapHeight(const std::vector<TResource*>& lines)
{
    std::map<int, int> counts;
    for (const TResource* r : lines)
        if (r != nullptr && r->GetKind() == KIND_IMAGE)
            ++counts[int(static_cast<const TGraphicResource*>(r)->Height)];
    int height = 0, most = 0;
    for (const auto& [h, n] : counts)
        if (n >= most) {
            height = h;
            most = n;
        }
    return height;
}

}  // namespace

TBitmapCommands::TBitmapCommands(TShell& shell, TDocument& document, const TViewModel& model,
                                 TCanvasController& canvas, TSmallWindows& windows)
    : Shell(shell),
      Document(document),
      Model(model),
      Canvas(canvas),
      Windows(windows)
{
}

void TBitmapCommands::BitmapToResource(TGraphicResource* resource, const QImage& image)
{
    ::BitmapToResource(resource, image, Shell.Preferences().KeepSize);
}

void TBitmapCommands::Copy()
{
    // The canvas is asked first: true means that it copied its own selection, and only on false
    // does the whole bitmap go to the clipboard.
    if (!Canvas.CopySelection())
        CopyToClipBoard(Document.CurrentGraphic(), *QGuiApplication::clipboard());
}

void TBitmapCommands::Paste()
{
    if (Canvas.PasteSelection())
        return;
    TGraphicResource* bitmap = Document.CurrentGraphic();
    Document.RecordedEdit({bitmap}, "Paste", [&] {
        PasteFromClipBoard(bitmap, *QGuiApplication::clipboard(), Shell.Preferences().KeepSize);
    });
}

void TBitmapCommands::ChangeSize()
{
    TGraphicResource* bitmap = Document.CurrentGraphic();
    if (bitmap != nullptr)
        Document.RecordedEdit({bitmap}, "Change size",
                              [&] { ChangeBitmapSize(Shell.Dialogs(), *Windows.ChangeSizeWindow(), bitmap); });
}

void TBitmapCommands::Export()
{
    if (const TGraphicResource* bitmap = Document.CurrentGraphic())
        ExportBitmapCommand(Shell.Dialogs(), bitmap, Shell.Preferences().UseNames);
}

void TBitmapCommands::Import()
{
    TGraphicResource* bitmap = Document.CurrentGraphic();
    if (bitmap != nullptr)
        Document.RecordedEdit({bitmap}, "Import",
                              [&] { ImportBitmapCommand(Shell.Dialogs(), bitmap, Shell.Preferences().KeepSize); });
}

void TBitmapCommands::ImportFile(const QString& fileName)
{
    TGraphicResource* bitmap = Document.CurrentGraphic();
    // A dropped file does not come through the menu item, so the state that disables the menu is
    // tested here.
    if (!Shell.Commands().BitmapMenu || bitmap == nullptr)
        return;
    // The messages are gathered during the edit and shown after it has ended, joined into one box
    // with a line for each.
    QStringList notices;
    Document.RecordedEdit({bitmap}, "Import",
                          [&] { ImportBitmapFile(fileName, bitmap, Shell.Preferences().KeepSize, &notices); });
    if (!notices.isEmpty())
        Shell.Dialogs().NoticeBox(notices.join('\n'));
}

void TBitmapCommands::FontMaker()
{
    if (!Shell.Offered(&TCommandState::FontMaker))
        return;
    // Each slot takes the character of its byte in the code page of the texts.
    Document.RequireCodePage();
    bool applied = false;
    const std::vector<TResource*> lines = Model.LineResources();
    TfrmChooseFont& dialog = *Windows.ChooseFontWindow(CommonBitmapHeight(lines));
    Document.RecordedEdit(lines, "Font maker", [&] {
        // Each slot takes the whole new glyph: nothing of the old one stays beside it.
        applied = ExecFontMaker(
            dialog, Shell.Dialogs(), lines,
            [this](TGraphicResource* r, const QImage& glyph) {
                GlyphToResource(r, glyph, Shell.Preferences().KeepSize);
            },
            Document.CodePage());
    });
    // The choices are kept for the next start, applied or not, as they are
    // kept for the next use within the run.
    SaveFontMakerChoices(Shell.SettingsPath(), dialog.Choices());
}
