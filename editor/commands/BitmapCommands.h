#pragma once
// The commands of the Bitmap menu that exchange the selected bitmap with the
// clipboard and with files (Copy, Paste, Change size, Export, Import, a
// picture dropped on the canvas) and Tools > Font maker, which renders the
// glyphs of a font view. Each change is one edit of the history.
#include <QImage>
#include <QObject>
#include <QString>

class TCanvasController;
class TDocument;
class TGraphicResource;
class TViewModel;
class TShell;
class TSmallWindows;

class TBitmapCommands : public QObject {
    Q_OBJECT
public:
    TBitmapCommands(TShell& shell, TDocument& document, const TViewModel& model, TCanvasController& canvas,
                    TSmallWindows& windows);

    void Copy();
    void Paste();
    void ChangeSize();
    void Export();
    void Import();
    // A picture file dropped on the canvas: as Import with the file chosen.
    void ImportFile(const QString& fileName);
    void FontMaker();
    // The image's pixels into the bitmap, keeping its size when the options
    // say so.
    void BitmapToResource(TGraphicResource* resource, const QImage& image);

private:
    TShell& Shell;
    TDocument& Document;
    const TViewModel& Model;
    TCanvasController& Canvas;
    TSmallWindows& Windows;
};
