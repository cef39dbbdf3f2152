/*
 * Brings picture files into the document's bitmaps: one picture into the selected bitmap, or a run
 * of frames into the bitmaps of the view. Both commands go the same way: choose a file, read it,
 * try the conversion, show the shared dialog, then apply its options as one recorded edit. The
 * edit runs only once the dialog is accepted, and the choices are saved after it, so a cancelled
 * import or an edit that throws leaves the saved ones alone.
 */
#include "editor/commands/PictureCommands.h"

#include <QFileInfo>

#include "bitmapio/PictureImport.h"
#include "document/Document.h"
#include "editor/Shell.h"
#include "document/ViewModel.h"
#include "editor/canvas/CanvasController.h"
#include "editor/dialogs/ImportPicture.h"
#include "editor/preview/PreviewPanel.h"
#include "widgets/DialogHost.h"

TPictureCommands::TPictureCommands(TShell& shell, TDocument& document, const TViewModel& model,
                                   TCanvasController& canvas, TPreviewPanel& preview)
    : Shell(shell),
      Document(document),
      Model(model),
      Canvas(canvas),
      Preview(preview)
{
}

// Made on first use, then kept and reused, so SetPicture must refill it before each showing. The
// main window owns it as its Qt parent.
TfrmImportPicture* TPictureCommands::ImportPictureWindow()
{
    if (frmImportPicture == nullptr)
        frmImportPicture = new TfrmImportPicture(Shell.Window());
    return frmImportPicture;
}

void TPictureCommands::ImportPicture()
{
    TGraphicResource* bitmap = Document.CurrentGraphic();
    if (!Shell.Offered(&TCommandState::BitmapMenu) || bitmap == nullptr)
        return;
    QString fileName;
    if (!Shell.Dialogs().OpenFile(PicturesDialogSpec(false), fileName))
        return;
    const TPictureFrames picture = ReadPicture(fileName, 1);
    const TPictureChoices choices = LoadPictureChoices(Shell.SettingsPath());
    TPictureOptions options;
    // The preference turned round. It is only the starting value: the dialog's options replace it
    // once accepted.
    options.TakeSize = !Shell.Preferences().KeepSize;
    // A bitmap of a size that cannot be (a damaged file's) is refused before
    // the dialog shows.
    ConvertPicture(picture.Frames[0], *bitmap, options);
    TfrmImportPicture& dialog = *ImportPictureWindow();
    dialog.SetPicture(QFileInfo(fileName).fileName(), picture, {QSize(int(bitmap->Width), int(bitmap->Height))},
                      options.TakeSize, false, Canvas.Zoom(), Shell.Preferences().ColorPOff,
                      Shell.Preferences().ColorPOn, choices);
    if (Shell.Dialogs().ExecDialog(dialog) != QDialog::Accepted)
        return;
    options = dialog.Options();
    Document.RecordedEdit({bitmap}, "Import picture", [&] { ApplyPicture(bitmap, picture.Frames[0], options); });
    SavePictureChoices(Shell.SettingsPath(), dialog.Choices());
}

void TPictureCommands::ImportAnimation()
{
    if (!Shell.Offered(&TCommandState::Playback))
        return;
    const std::vector<TResource*> lines = Model.LineResources();
    // Frames go to these bitmaps only, while the edit below is recorded over all the lines.
    const std::vector<TGraphicResource*> bitmaps = SequenceBitmaps(lines);
    if (bitmaps.empty())
        return;
    QString fileName;
    if (!Shell.Dialogs().OpenFile(PicturesDialogSpec(true), fileName))
        return;
    TPictureFrames frames = ReadPicture(fileName, MaxAnimationFrames);
    // A picture of one frame whose name carries a number starts a series.
    if (frames.Frames.size() == 1) {
        // A series of one name changes nothing: the single frame already read is used.
        const QStringList series = NumberedSeries(fileName);
        if (series.size() > 1)
            frames = ReadPictureSeries(series);
    }
    const TPictureChoices choices = LoadPictureChoices(Shell.SettingsPath());
    TPictureOptions options;
    options.TakeSize = !Shell.Preferences().KeepSize;
    std::vector<QSize> sizes;
    // A trial run whose results are dropped, so that a bad size is refused before the dialog
    // shows. With 8 bitmaps and 5 frames, 5 conversions are tried, but all 8 sizes go to the
    // dialog.
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        if (i < frames.Frames.size())
            ConvertPicture(frames.Frames[i], *bitmaps[i], options);
        sizes.emplace_back(int(bitmaps[i]->Width), int(bitmaps[i]->Height));
    }
    TfrmImportPicture& dialog = *ImportPictureWindow();
    dialog.SetPicture(QFileInfo(fileName).fileName(), frames, sizes, options.TakeSize, true, Canvas.Zoom(),
                      Shell.Preferences().ColorPOff, Shell.Preferences().ColorPOn, choices);
    if (Shell.Dialogs().ExecDialog(dialog) != QDialog::Accepted)
        return;
    options = dialog.Options();
    TAnimationCounts counts;
    Document.RecordedEdit(lines, "Import animation", [&] { counts = ApplyAnimation(bitmaps, frames, options); });
    const TPictureChoices chosen = dialog.Choices();
    // Without a positive delay from the file, the preview keeps the delay it has.
    if (chosen.UseDelay && frames.Delay() > 0)
        Preview.SetDelay(frames.Delay());
    SavePictureChoices(Shell.SettingsPath(), chosen);
    Shell.Dialogs().NoticeBox(AnimationReport(counts));
}
