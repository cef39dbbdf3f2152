// Bitmap > Import picture and Import animation on the demo file: the dialog's
// live preview, OK as one edit that one undo takes back, the choices kept in
// the settings, the animation frame by frame with its delay, and the pictures
// refused before anything changes.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>

#include "EditorFixture.h"
#include "editor/dialogs/ImportPicture.h"
#include "platform/IniFile.h"
#include "tests/exchange/GifBytes.h"

using namespace fixture;

// Readable texts in this file's failures.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Runs both import commands from the menu to the finished edit, with a scripted user in place of
// the dialogs. A test shows a bitmap or the animation, queues the file that the open dialog will
// return, sets with Answer what happens inside the import dialog, and then triggers the menu item;
// the queue and the answer have to be ready before the trigger. Afterwards it compares the
// bitmaps' pixels with computed patterns and checks the notices, the undo state, the title's
// modified mark or the settings file.
QRgb FromBgr(uint32_t c)
{
    // The low byte is red and the third byte blue: 0x800000 becomes qRgb(0, 0, 0x80).
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Column x is grey 2x.
QImage Ramp(int w, int h)
{
    // The greys make a threshold countable: a pixel is lit if its grey is below it, so threshold
    // 100 lights columns 0 to 49, as column 50 is grey 100. Keep the width at 128 or less, because
    // column 128 would be grey 256, which qRgb cuts to 0.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(2 * x, 2 * x, 2 * x));
    return image;
}

// The pixels of a bitmap, row by row.
std::vector<bool> Pixels(const TGraphicResource* b)
{
    // The vector does not hold the size: 20 x 10 and 10 x 20 give the same length. Where the size
    // matters, a test checks Width and Height as well.
    std::vector<bool> p;
    for (uint32_t y = 0; y < b->Height; ++y)
        for (uint32_t x = 0; x < b->Width; ++x)
            p.push_back(b->GetPixel(x, y));
    return p;
}

// The columns lit in every row and the others clear in every row.
std::vector<bool> Columns(uint32_t w, uint32_t h, uint32_t from, uint32_t to)
{
    // The range is half open: from 0 to 50 lights columns 0 to 49. The order is that of Pixels, so
    // the two compare directly.
    std::vector<bool> p;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            p.push_back(x >= from && x < to);
    return p;
}

// Counts lit pixels from the left of the top row and stops at the first clear one, so it suits
// patterns that start at column 0 without a gap. The image has to be an indexed one, in which
// index 1 means lit.
int LitColumnsOf(const QImage& mono)
{
    int n = 0;
    while (n < mono.width() && mono.pixelIndex(n, 0) == 1)
        ++n;
    return n;
}

class PictureImportWindow : public WindowTest {
protected:
    void SetUp() override
    {
        // The settings are copied before Create() makes the window that uses them.
        ASSERT_TRUE(QFile::copy(DemoPath("demo.ini"), SettingsPath()));
        ASSERT_TRUE(QFile::copy(DemoPath("demo.bin"), Path("demo.bin")));
        Create().OpenResourceFile(Path("demo.bin"));
        ASSERT_TRUE(Dialogs.Errors.empty());
    }

    // Looks the bitmap up afresh at each call, so a test need not hold a pointer across an import
    // or an undo. The cast is unchecked: the path has to lead to a bitmap.
    TGraphicResource* Bitmap(const char* path) const
    {
        return static_cast<TGraphicResource*>(Form->ResourceFile.FindByPath(path));
    }
    // Saves in the format that the name's suffix gives. PNG loses nothing, so the exact greys of a
    // ramp reach the import.
    QString Picture(const QString& name, const QImage& image)
    {
        EXPECT_TRUE(image.save(Path(name)));
        return Path(name);
    }
    // Writes the bytes as they are, for GIFs built in memory and for files that are no pictures.
    // The file closes when the function returns, so its contents are written out before an import
    // reads them.
    QString Bytes(const QString& name, const QByteArray& bytes)
    {
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return Path(name);
    }
    // The splash screen shown on the canvas: line 007 of "All".
    void ShowSplash()
    {
        ChooseFilter(0);
        SelectRow(6);
        ASSERT_EQ(Form->CurrentGraphic, Bitmap("007"));
    }
    // The view "Animation", its first frame shown.
    void ShowAnimation()
    {
        ChooseFilter(2);
        SelectRow(0);
        // The tests below index frames 0 to 7 and expect notices that speak of 8 bitmaps.
        ASSERT_EQ(Form->PreviewFrames.size(), 8u);
    }
    // Sets the user's part for the dialogs that follow, until the next call replaces it. The
    // function is copied into the hook, but locals it captures by reference must still exist when
    // the menu item is triggered. A dialog of another type fails the test and is answered with 0,
    // which is Rejected.
    void Answer(const std::function<int(TfrmImportPicture&)>& user)
    {
        Dialogs.OnDialog = [user](QDialog& d) {
            auto* dialog = dynamic_cast<TfrmImportPicture*>(&d);
            EXPECT_NE(dialog, nullptr);
            return dialog == nullptr ? 0 : user(*dialog);
        };
    }
    QAction* Item(const char* name) const { return Form->Menus().Action(name); }
};

TEST_F(PictureImportWindow, TheItemsFollowImportInTheBitmapMenu)
{
    QStringList captions;
    for (QAction* a : Form->Bitmap1()->actions())
        captions << a->text();
    const int import = int(captions.indexOf("Import"));
    // indexOf gives -1 for a missing caption, and mid() below needs a real position.
    ASSERT_GE(import, 0);
    EXPECT_EQ(captions.mid(import, 3), QStringList({"Import", "Import picture ...", "Import animation ..."}));
    // The animation goes into the sequence the preview plays: a filter view of frames.
    ShowSplash();
    // In the view of all resources a single picture can be imported, but there is no sequence for
    // an animation.
    EXPECT_TRUE(Item("ImportPicture1")->isEnabled());
    EXPECT_FALSE(Item("ImportAnimation1")->isEnabled());
    ShowAnimation();
    EXPECT_TRUE(Item("ImportAnimation1")->isEnabled());
}

TEST_F(PictureImportWindow, ThePreviewFollowsTheControlsAndOKIsOneEdit)
{
    ShowSplash();
    const std::vector<bool> before = Pixels(Bitmap("007"));
    Dialogs.OpenAnswers.push_back(Picture("ramp.png", Ramp(128, 40)));
    // Read up front, as the preview's size and the sampled positions below depend on it.
    const int zoom = Form->Canvas().Zoom();
    Answer([&](TfrmImportPicture& d) {
        EXPECT_EQ(d.windowTitle(), "Import picture");
        EXPECT_EQ(d.mcPictureInfo->text(), "ramp.png: 128 x 40");
        EXPECT_EQ(d.mcBitmapInfo->text(), "Bitmap: 128 x 40, keeps its size");
        EXPECT_FALSE(d.spFrame->isVisibleTo(&d));
        // At the canvas's zoom, in its colours: the darker half lit.
        EXPECT_EQ(d.PreviewImage().size(), QSize(128 * zoom, 40 * zoom));
        EXPECT_EQ(d.PreviewImage().pixel(0, 0), FromBgr(Form->Prefs.ColorPOn));
        // (127 * zoom, 39 * zoom) is the top left corner of the last bitmap pixel's square. Its
        // grey is 254, so it stays clear.
        EXPECT_EQ(d.PreviewImage().pixel(127 * zoom, 39 * zoom), FromBgr(Form->Prefs.ColorPOff));
        // The start threshold lights 64 columns, greys 0 to 126; column 64 is grey 128.
        EXPECT_EQ(LitColumnsOf(d.Converted()), 64);
        // Each move of a control redraws once.
        const int redraws = d.Redraws();
        d.slThreshold->setValue(64);
        EXPECT_EQ(d.spThreshold->value(), 64);
        // The slider also moves the number box, yet the pair must cause one redraw and not two.
        EXPECT_EQ(d.Redraws(), redraws + 1);
        EXPECT_EQ(LitColumnsOf(d.Converted()), 32);
        d.spThreshold->setValue(100);
        EXPECT_EQ(d.slThreshold->value(), 100);
        EXPECT_EQ(LitColumnsOf(d.Converted()), 50);
        d.chInvert->setChecked(true);
        // Three in all: the slider, the number box and the inversion.
        EXPECT_EQ(d.Redraws(), redraws + 3);
        EXPECT_EQ(d.Converted().pixelIndex(0, 0), 0);
        EXPECT_EQ(d.Converted().pixelIndex(127, 0), 1);
        // Switched back, so that OK applies threshold 100 without inversion, which gives the 50
        // columns expected below.
        d.chInvert->setChecked(false);
        return int(QDialog::Accepted);
    });
    Item("ImportPicture1")->trigger();
    // The message is built only on failure, when the list has an entry 0 to show.
    ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors[0].toStdString();
    EXPECT_EQ(Dialogs.DialogsShown, 1);
    EXPECT_EQ(Pixels(Bitmap("007")), Columns(128, 40, 0, 50));
    EXPECT_EQ(Form->Undo1()->text(), "Undo Import picture");
    EXPECT_TRUE(Form->windowTitle().endsWith("*"));
    Form->Undo1()->trigger();
    EXPECT_EQ(Pixels(Bitmap("007")), before);
    // Undo also takes the modified mark off the title, since the file is again as it was opened.
    EXPECT_FALSE(Form->windowTitle().endsWith("*"));
    Form->Redo1()->trigger();
    EXPECT_EQ(Pixels(Bitmap("007")), Columns(128, 40, 0, 50));
}

TEST_F(PictureImportWindow, CancelChangesNothing)
{
    ShowSplash();
    const std::vector<bool> before = Pixels(Bitmap("007"));
    Dialogs.OpenAnswers.push_back(Picture("ramp.png", Ramp(128, 40)));
    Answer([](TfrmImportPicture&) { return int(QDialog::Rejected); });
    Item("ImportPicture1")->trigger();
    EXPECT_EQ(Dialogs.DialogsShown, 1);
    EXPECT_EQ(Pixels(Bitmap("007")), before);
    // A cancelled import must not leave even an empty step in the undo history.
    EXPECT_FALSE(Form->Undo1()->isEnabled());
}

TEST_F(PictureImportWindow, TheChoicesAreKeptInASectionOfTheirOwn)
{
    ShowSplash();
    const QString ramp = Picture("ramp.png", Ramp(128, 40));
    Dialogs.OpenAnswers.push_back(ramp);
    Answer([](TfrmImportPicture& d) {
        // Entry 1 is stored as "cover", and entry 2 of the next box as "diffusion": the file holds
        // words, not positions in the lists.
        d.cbFit->setCurrentIndex(1);
        d.cbDither->setCurrentIndex(2);
        d.slThreshold->setValue(77);
        d.chInvert->setChecked(true);
        return int(QDialog::Accepted);
    });
    Item("ImportPicture1")->trigger();
    // The window is still open here, so the choices have to be in the file right after the import
    // and not only at exit.
    const TIniFile ini(SettingsPath().toStdString());
    EXPECT_EQ(ini.ReadString("PictureImport", "Fit", ""), "cover");
    EXPECT_EQ(ini.ReadString("PictureImport", "Dither", ""), "diffusion");
    EXPECT_EQ(ini.ReadString("PictureImport", "Threshold", ""), "77");
    EXPECT_EQ(ini.ReadString("PictureImport", "Invert", ""), "1");
    EXPECT_EQ(LoadPictureChoices(SettingsPath().toStdString()).Threshold, 77);
    // The next import starts from them, in a window of the next start too.
    Form.reset();
    Create().OpenResourceFile(Path("demo.bin"));
    ShowSplash();
    Dialogs.OpenAnswers.push_back(ramp);
    // Filled inside the dialog and checked after the trigger has returned. The dialog is
    // cancelled, so only the restored choices matter.
    TPictureChoices shown;
    Answer([&](TfrmImportPicture& d) {
        shown = d.Choices();
        return int(QDialog::Rejected);
    });
    Item("ImportPicture1")->trigger();
    EXPECT_EQ(shown.Fit, TPictureFit::Cover);
    EXPECT_EQ(shown.Dither, TPictureDither::Diffusion);
    EXPECT_EQ(shown.Threshold, 77);
    EXPECT_TRUE(shown.Invert);
}

TEST_F(PictureImportWindow, WithoutKeepSizeTheBitmapTakesThePicturesSize)
{
    ShowSplash();
    // Set before the import, because the dialog's text and the new size both depend on it.
    Form->Prefs.KeepSize = false;
    QImage small(20, 10, QImage::Format_RGB32);
    small.fill(Qt::black);
    Dialogs.OpenAnswers.push_back(Picture("small.png", small));
    Answer([](TfrmImportPicture& d) {
        EXPECT_EQ(d.mcBitmapInfo->text(), "Bitmap: 20 x 10, the picture's size");
        return int(QDialog::Accepted);
    });
    Item("ImportPicture1")->trigger();
    EXPECT_EQ(Bitmap("007")->Width, 20u);
    EXPECT_EQ(Bitmap("007")->Height, 10u);
    // A black picture lights all 20 columns, 200 pixels in all.
    EXPECT_EQ(Pixels(Bitmap("007")), Columns(20, 10, 0, 20));
    Form->Undo1()->trigger();
    // The undo has to bring back the size along with the pixels.
    EXPECT_EQ(Bitmap("007")->Width, 128u);
    EXPECT_EQ(Bitmap("007")->Height, 40u);
}

TEST_F(PictureImportWindow, TheEightFrameGifGoesIntoTheAnimationAndOneUndoTakesItBack)
{
    ShowAnimation();
    // Copies of the pixels, as the import changes the frames themselves.
    std::vector<std::vector<bool>> before;
    for (TGraphicResource* f : Form->PreviewFrames)
        before.push_back(Pixels(f));
    // Frame f has a bar 4 wide from column 4f, so eight frames cover the 32 columns without
    // overlap, and a skipped or swapped frame would show.
    auto lit = [](int f, int x, int) { return x >= 4 * f && x < 4 * f + 4; };
    // GIF delays are in hundredths of a second, so the 12 is the 120 ms expected below.
    Dialogs.OpenAnswers.push_back(Bytes("spin.gif", gifbytes::AnimatedGif(32, 32, 8, 12, lit)));
    Answer([](TfrmImportPicture& d) {
        EXPECT_EQ(d.windowTitle(), "Import animation");
        EXPECT_EQ(d.mcPictureInfo->text(), "spin.gif: 32 x 32, 8 frames");
        EXPECT_EQ(d.mcFrames->text(), "one frame into each of the 8 bitmaps");
        EXPECT_EQ(d.mcDelay->text(), "Frame delay: 120 ms");
        EXPECT_TRUE(d.chUseDelay->isChecked());
        EXPECT_EQ(d.spFrame->maximum(), 8);
        // Stepping through the frames previews each.
        d.spFrame->setValue(3);
        // The box counts frames from 1, Frame() from 0. Frame 2 has its bar at columns 8 to 11, so
        // its neighbours 7 and 12 have to be clear.
        EXPECT_EQ(d.Frame(), 2);
        EXPECT_EQ(d.Converted().pixelIndex(8, 0), 1);
        EXPECT_EQ(d.Converted().pixelIndex(7, 0), 0);
        EXPECT_EQ(d.Converted().pixelIndex(12, 0), 0);
        return int(QDialog::Accepted);
    });
    Item("ImportAnimation1")->trigger();
    ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors[0].toStdString();
    for (uint32_t f = 0; f < 8; ++f)
        EXPECT_EQ(Pixels(Form->PreviewFrames[f]), Columns(32, 32, 4 * f, 4 * f + 4)) << f;
    EXPECT_EQ(Dialogs.Notices, std::vector<QString>{"8 frames imported, 8 bitmaps modified"});
    // The GIF's delay became the preview's.
    EXPECT_EQ(Form->mcUpDown()->Position(), 120);
    EXPECT_EQ(Form->mcDelay()->text(), "Delay: 120 ms");
    EXPECT_EQ(Form->Undo1()->text(), "Undo Import animation");
    Form->Undo1()->trigger();
    for (size_t f = 0; f < 8; ++f)
        EXPECT_EQ(Pixels(Form->PreviewFrames[f]), before[f]) << f;
    // With nothing left to undo after one step, the eight bitmaps were a single edit.
    EXPECT_FALSE(Form->Undo1()->isEnabled());
    EXPECT_FALSE(Form->windowTitle().endsWith("*"));
}

TEST_F(PictureImportWindow, MoreFramesArePassedOverFewerLeaveTheRest)
{
    ShowAnimation();
    const int delay = Form->mcUpDown()->Position();
    // Frame f lights the one pixel (f, 0), so no two frames are alike.
    auto lit = [](int f, int x, int y) { return x == f && y == 0; };
    Dialogs.OpenAnswers.push_back(Bytes("ten.gif", gifbytes::AnimatedGif(32, 32, 10, 30, lit)));
    Answer([](TfrmImportPicture& d) {
        EXPECT_EQ(d.mcFrames->text(), "10 frames, 8 bitmaps: 2 frames passed over");
        // The file's 30 means 300 ms. With the box cleared, the preview has to stay at the delay
        // read above.
        d.chUseDelay->setChecked(false);  // the preview keeps its own
        return int(QDialog::Accepted);
    });
    Item("ImportAnimation1")->trigger();
    EXPECT_EQ(Dialogs.Notices,
              std::vector<QString>{"8 frames imported, 8 bitmaps modified; 2 frames more than the 8 bitmaps passed over"});
    EXPECT_EQ(Form->mcUpDown()->Position(), delay);
    // The cleared box is itself a kept choice, saved with the others.
    EXPECT_FALSE(LoadPictureChoices(SettingsPath().toStdString()).UseDelay);

    // A numbered series of three pictures: the rest stay as they were.
    Dialogs.Notices.clear();
    // Three pictures fill frames 0 to 2, so index 4 lies well inside the part that must stay.
    const std::vector<bool> fifth = Pixels(Form->PreviewFrames[4]);
    for (int i = 1; i <= 3; ++i) {
        QImage frame(32, 32, QImage::Format_RGB32);
        frame.fill(Qt::white);
        // Each picture has its black dot in a row of its own, row i of the last column, which
        // shows which file went where.
        frame.setPixel(31, i, qRgb(0, 0, 0));
        Picture(QStringLiteral("frame%1.png").arg(i), frame);
    }
    // Only the first picture is chosen; the import finds frame2.png and frame3.png by their
    // numbers.
    Dialogs.OpenAnswers.push_back(Path("frame1.png"));
    Answer([](TfrmImportPicture& d) {
        EXPECT_EQ(d.mcFrames->text(), "3 frames, 8 bitmaps: 5 bitmaps left as they are");
        EXPECT_EQ(d.mcDelay->text(), "No frame delay");
        return int(QDialog::Accepted);
    });
    Item("ImportAnimation1")->trigger();
    EXPECT_EQ(Dialogs.Notices,
              std::vector<QString>{"3 frames imported, 3 bitmaps modified; 5 bitmaps left as they were"});
    // The third bitmap has the dot of frame3.png, in row 3.
    EXPECT_TRUE(Form->PreviewFrames[2]->GetPixel(31, 3));
    EXPECT_EQ(Pixels(Form->PreviewFrames[4]), fifth);
}

TEST_F(PictureImportWindow, RefusedPicturesChangeNothing)
{
    QByteArray huge = gifbytes::AnimatedGif(1, 1, 1, 0, [](int, int, int) { return true; });
    // A GIF header holds the width in bytes 6 and 7 and the height in bytes 8 and 9, low byte
    // first: 0x30 and 0x75 make 0x7530, which is 30000. That claims 900 million pixels in a file
    // of a few bytes.
    huge[6] = huge[8] = char(0x30);
    huge[7] = huge[9] = char(0x75);  // a logical screen of 30000 x 30000
    struct Case {
        const char* Item;
        QString File;
        QString Error;
    };
    // Building the table also writes the files. The last one has 10000 frames of one pixel, so the
    // limit on frames refuses it and not the one on pixels.
    const Case cases[] = {
        {"ImportPicture1", Bytes("notes.png", "not a picture"), "Error reading picture notes.png."},
        {"ImportPicture1", Bytes("big.gif", huge),
         "Picture too large: big.gif is 30000 x 30000 pixels (at most 50 million)"},
        {"ImportAnimation1", Bytes("many.gif", gifbytes::AnimatedGif(1, 1, 10000, 1, [](int, int, int) { return true; })),
         "Too many frames: many.gif holds 10000 (at most 1000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Item);
        // Each item needs a view in which it is enabled, as triggering a disabled action does
        // nothing and no error would come.
        if (std::string(c.Item) == "ImportPicture1")
            ShowSplash();
        else
            ShowAnimation();
        // Emptied for each case, so the count of 1 below belongs to this file alone.
        Dialogs.Errors.clear();
        Dialogs.OpenAnswers.push_back(c.File);
        Item(c.Item)->trigger();
        ASSERT_EQ(Dialogs.Errors.size(), 1u);
        EXPECT_EQ(Dialogs.Errors[0], c.Error);
        // The refusal comes before the import dialog opens, which is why no Answer is set in this
        // test.
        EXPECT_EQ(Dialogs.DialogsShown, 0);
        EXPECT_FALSE(Form->Undo1()->isEnabled());
        EXPECT_FALSE(Form->windowTitle().endsWith("*"));
    }
}

}  // namespace
