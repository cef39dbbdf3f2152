#pragma once
// Bitmap > Import picture and Import animation: any picture Qt reads into
// the bitmap shown, an animated GIF (or a numbered series of pictures) into
// the sequence the preview plays, each through the picture dialog's live
// preview and as one edit of the history. The choices of the dialog are
// kept in the settings file; an animation's frame delay may become the
// preview's.
#include <QObject>

class TCanvasController;
class TDocument;
class TfrmImportPicture;
class TPreviewPanel;
class TViewModel;
class TShell;

class TPictureCommands : public QObject {
    Q_OBJECT
public:
    TPictureCommands(TShell& shell, TDocument& document, const TViewModel& model, TCanvasController& canvas,
                     TPreviewPanel& preview);

    void ImportPicture();
    void ImportAnimation();
    // The dialog of both, made on first use.
    TfrmImportPicture* ImportPictureWindow();

private:
    TShell& Shell;
    TDocument& Document;
    const TViewModel& Model;
    TCanvasController& Canvas;
    TPreviewPanel& Preview;
    TfrmImportPicture* frmImportPicture = nullptr;
};
