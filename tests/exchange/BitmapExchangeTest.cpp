// Bitmaps to and from BMP files, the clipboard and folders of files.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include "ExchangeSupport.h"
#include "editor/dialogs/BitmapDialogs.h"
#include "document/CommandState.h"
#include "store/StoreError.h"

namespace {

// Draws the black-on-white counterpart of a bitmap painted with Pattern. Starting from white
// matters, since only the cells where Pattern is true are written afterwards.
QImage PatternImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (Pattern(uint32_t(x), uint32_t(y)))
                image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

// Ignores the position, so Paint sets the whole bitmap. PasteSizes needs this to tell a pixel the
// paste left alone from one it wrote white.
bool AllSet(uint32_t, uint32_t)
{
    return true;
}

// Compares just the top-left w x h pixels and not the bitmap's own size, which needs a separate
// check. ASSERT_EQ leaves this helper at the first wrong pixel, but the calling test goes on.
void ExpectPattern(const TGraphicResource* bitmap, uint32_t w, uint32_t h)
{
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            ASSERT_EQ(bitmap->GetPixel(x, y), Pattern(x, y)) << "pixel " << x << "," << y;
}

}  // namespace

// ---- Folder round trip -------------------------------------------------------

class ExportImportFolder : public ::testing::TestWithParam<bool> {};

// Exports and imports the same entry list, so both directions must derive the same file names.
// Both values of keepSize must give the same results here, because each file has exactly the size
// of its bitmap.
TEST_P(ExportImportFolder, UneditedBitmapsComeBackUnmodified)
{
    const bool keepSize = GetParam();
    TTempCurrentDir dir;
    TTestList root;
    TTestList* list = root.AddList(12);
    TGraphicResource* small = list->AddBitmap(1, 5, 3);
    TResource* text = list->AddText(2);
    TGraphicResource* tall = list->AddBitmap(3, 17, 13);  // two pages, partly used
    Paint(small, Pattern);
    Paint(tall, Pattern);
    // With display names asked for, this one gives Logo_1.bmp, while the unnamed bitmap falls back
    // to its id path, 012-001.bmp.
    tall->DisplayName = "Logo_1";
    // Flags start cleared, so one found set further down comes from the calls under test and not
    // from building the list.
    root.Modified = list->Modified = small->Modified = tall->Modified = false;
    // The text and the null entry must be passed over by both directions: four entries, but counts
    // of 2.
    const std::vector<TResource*> entries{small, text, nullptr, tall};

    EXPECT_EQ(ExportBitmaps(entries, true, nullptr), 2);
    EXPECT_TRUE(QFile::exists("012-001.bmp"));
    EXPECT_TRUE(QFile::exists("Logo_1.bmp"));

    TImportCounts counts = ImportBitmaps(entries, keepSize, true, nullptr);
    EXPECT_EQ(counts.Imported, 2);
    // Applying a file is not the same as changing a bitmap: both files are read back, yet equal
    // pixels leave the flags and the Changed count alone.
    EXPECT_EQ(counts.Changed, 0);
    EXPECT_FALSE(small->Modified);
    EXPECT_FALSE(tall->Modified);
    EXPECT_FALSE(root.Modified);
    EXPECT_EQ(tall->Width, 17u);
    EXPECT_EQ(tall->Height, 13u);

    // Edits made since the export are undone by the import; only a bitmap
    // that was unmodified before counts as modified.
    small->SetPixel(0, 1, !small->GetPixel(0, 1));
    // The far corner of 17 x 13, so the import has to restore the partly used edge as well.
    tall->SetPixel(16, 12, !tall->GetPixel(16, 12));
    // Clearing this flag makes the two bitmaps differ: both get their pixels back, but small is
    // already modified and tall is not. That is why Imported is 2 and Changed is 1 below.
    tall->Modified = false;
    counts = ImportBitmaps(entries, keepSize, true, nullptr);
    EXPECT_EQ(counts.Imported, 2);
    EXPECT_EQ(counts.Changed, 1);
    ExpectPattern(small, 5, 3);
    ExpectPattern(tall, 17, 13);
}

// Runs the round trip once with keepSize false and once with true.
INSTANTIATE_TEST_SUITE_P(KeepSize, ExportImportFolder, ::testing::Bool());

// Positions count places in the whole list, so the text in the middle leaves a gap in the reports
// instead of shifting the later ones.
TEST(BulkExchange, ReportsPositionsOfGraphicEntriesOnly)
{
    TTempCurrentDir dir;
    TTestList root;
    TGraphicResource* a = root.AddBitmap(1, 4, 4);
    TResource* text = root.AddText(2);
    TGraphicResource* b = root.AddBitmap(3, 4, 4);

    std::vector<std::pair<int, int>> reports;
    const auto record = [&](int32_t position, int32_t maximum) { reports.emplace_back(position, maximum); };

    EXPECT_EQ(ExportBitmaps({a, text, b}, false, record), 2);
    // Export reports the zero-based index of a graphic entry: 0 and 2. The maximum is 3, the full
    // list length including the text.
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{0, 3}, {2, 3}}));

    reports.clear();
    const TImportCounts counts = ImportBitmaps({a, text, b}, true, false, record);
    // Import reports the index plus one, so its last report here reaches the maximum: 1 of 3, then
    // 3 of 3. It reads the files the export above left in the temporary folder.
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{1, 3}, {3, 3}}));
    EXPECT_EQ(counts.Imported, 2);

    // The same bitmap listed twice is written twice and counted twice.
    EXPECT_EQ(ExportBitmaps({a, nullptr, a}, false, nullptr), 2);
}

TEST(BulkExchange, MissingFilesAreNotCountedAndAFailureStopsTheImport)
{
    TTempCurrentDir dir;
    TTestList root;
    TGraphicResource* a = root.AddBitmap(1, 4, 4);
    TGraphicResource* b = root.AddBitmap(2, 4, 4);
    TGraphicResource* c = root.AddBitmap(3, 4, 4);

    // The folder is still empty, so no entry has a file. That is an ordinary outcome with zero
    // counts, not an error.
    TImportCounts counts = ImportBitmaps({a, b, c}, true, false, nullptr);
    EXPECT_EQ(counts.Imported, 0);
    EXPECT_EQ(counts.Changed, 0);

    // a's file applies, b's file is no bitmap: the import stops there and a
    // stays applied.
    QImage black(4, 4, QImage::Format_RGB32);
    black.fill(Qt::black);
    ASSERT_TRUE(black.save("001.bmp", "bmp"));
    QFile garbage("002.bmp");
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("this is no bitmap");
    // Closing flushes the buffered text to disk, so the import reads the garbage and not an empty
    // file.
    garbage.close();
    // The exception takes the place of the counts, so a caller learns nothing about how many files
    // were applied before the failure.
    EXPECT_THROW(ImportBitmaps({a, b, c}, true, false, nullptr), EStoreError);
    EXPECT_TRUE(a->GetPixel(3, 3));
    EXPECT_TRUE(a->Modified);
    EXPECT_FALSE(c->Modified);
}

// The two import lines are joined by a single carriage return, and a count of zero uses the same
// plural wording as the others.
TEST(BulkExchange, CountMessages)
{
    EXPECT_EQ(ExportCountMessage(7), QStringLiteral("7 bitmaps exported"));
    EXPECT_EQ(ImportCountMessage({12, 3, {}}), QStringLiteral("12 bitmaps imported\r3 bitmaps modified"));
    EXPECT_EQ(ImportCountMessage({0, 0, {}}), QStringLiteral("0 bitmaps imported\r0 bitmaps modified"));
}

// ---- Sizes and colours of incoming images ---------------------------------------

struct TSizeCase {
    // When true the bitmap keeps its 20 x 20 and the image is cut to fit; when false the bitmap
    // takes the image's size, up to 128 x 40.
    bool KeepSize;
    int ImageWidth, ImageHeight;
    // The bitmap's size after the paste.
    uint32_t ExpectWidth, ExpectHeight;
    uint32_t PatternWidth, PatternHeight;  // the part that shows the image
};

class PasteSizes : public ::testing::TestWithParam<TSizeCase> {};

// Pixels inside the pattern part must match the image, and those outside it must still be set as
// they were before the paste.
TEST_P(PasteSizes, OverlapFollowsTheImageAndTheRestKeepsItsState)
{
    const TSizeCase& c = GetParam();
    TTestList root;
    TGraphicResource* bitmap = root.AddBitmap(1, 20, 20);
    // With all pixels set beforehand, a paste that cleared the area beside a smaller image would
    // show up in the last loop.
    Paint(bitmap, AllSet);

    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setImage(PatternImage(c.ImageWidth, c.ImageHeight));
    // A false result means nothing was pasted, so the checks below would be pointless.
    ASSERT_TRUE(PasteFromClipBoard(bitmap, *clipboard, c.KeepSize));

    EXPECT_EQ(bitmap->Width, c.ExpectWidth);
    EXPECT_EQ(bitmap->Height, c.ExpectHeight);
    ExpectPattern(bitmap, c.PatternWidth, c.PatternHeight);
    // Finds pixels only when the image is smaller than the kept size. For a 10 x 10 image in 20 x
    // 20 it visits the 300 pixels right of or below the image; where the pattern part fills the
    // bitmap it visits none.
    for (uint32_t y = 0; y < bitmap->Height; ++y)
        for (uint32_t x = 0; x < bitmap->Width; ++x)
            if (x >= c.PatternWidth || y >= c.PatternHeight) {
                ASSERT_TRUE(bitmap->GetPixel(x, y)) << "pixel " << x << "," << y << " outside the image";
            }
}

// Worked cases: a 30 x 5 image with the size kept loses its columns from 20 on and leaves rows 5
// to 19 untouched. A 200 x 50 image with the size free is cut to 128 x 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasteSizes,
    ::testing::Values(TSizeCase{true, 10, 10, 20, 20, 10, 10}, TSizeCase{true, 30, 30, 20, 20, 20, 20},
                      TSizeCase{true, 30, 5, 20, 20, 20, 5}, TSizeCase{false, 30, 12, 30, 12, 30, 12},
                      TSizeCase{false, 10, 10, 10, 10, 10, 10}, TSizeCase{false, 200, 50, 128, 40, 128, 40}));

TEST(Paste, NothingWithoutAnImageOrABitmap)
{
    TTestList root;
    TGraphicResource* bitmap = root.AddBitmap(1, 8, 8);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("just text"));
    EXPECT_FALSE(PasteFromClipBoard(bitmap, *clipboard, true));
    EXPECT_FALSE(bitmap->Modified);
    // A usable image is on the clipboard now, so the null bitmap is the one remaining reason for
    // the paste to give false.
    clipboard->setImage(PatternImage(8, 8));
    EXPECT_FALSE(PasteFromClipBoard(nullptr, *clipboard, true));
}

// The modified flag follows a change of content and not the call: pasting a bitmap's own copy
// succeeds and still leaves it unmodified.
TEST(Paste, CopyThenPasteIsExactAndMarksNothing)
{
    TTestList root;
    TGraphicResource* bitmap = root.AddBitmap(1, 21, 11);
    Paint(bitmap, Pattern);
    // Cleared after painting, so the check after the paste sees only what the copy and the paste
    // did.
    bitmap->Modified = root.Modified = false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    CopyToClipBoard(bitmap, *clipboard);
    const QImage copied = clipboard->image();
    ASSERT_EQ(copied.size(), QSize(21, 11));
    EXPECT_EQ(copied.pixel(0, 0), qRgb(0, 0, 0));  // set pixels are black
    EXPECT_EQ(copied.pixel(1, 0), qRgb(255, 255, 255));

    // The size is free to change here, so the result stays 21 x 11 because the copied image has
    // that size.
    ASSERT_TRUE(PasteFromClipBoard(bitmap, *clipboard, false));
    EXPECT_FALSE(bitmap->Modified);
    ExpectPattern(bitmap, 21, 11);
}

// There is no brightness threshold: lowering one channel by a single step, as in 254, 255, 255,
// already gives a set pixel.
TEST(BitmapToResource, OnlyPureWhiteIsClear)
{
    struct TColourCase {
        QRgb Colour;
        bool Set;
    };
    const TColourCase cases[] = {
        {qRgb(255, 255, 255), false}, {qRgb(0, 0, 0), true},       {qRgb(211, 211, 211), true},
        {qRgb(254, 255, 255), true},  {qRgb(255, 254, 255), true}, {qRgb(255, 255, 254), true},
        {qRgb(255, 255, 0), true},
    };
    // One pixel per colour, so the column number is also the index into the cases.
    QImage image(int(std::size(cases)), 1, QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, 0, cases[x].Colour);

    TTestList root;
    TGraphicResource* bitmap = root.AddBitmap(1, uint32_t(image.width()), 1);
    // The later pixels start clear and are expected set, so all seven must flip and none can pass
    // by keeping its old value.
    Paint(bitmap, [](uint32_t x, uint32_t) { return x == 0; });  // the opposite of the expectation at 0 and 1
    BitmapToResource(bitmap, image, true);
    for (int x = 0; x < image.width(); ++x)
        EXPECT_EQ(bitmap->GetPixel(uint32_t(x), 0), cases[x].Set) << "colour " << std::hex << cases[x].Colour;
}

// ---- Single files -------------------------------------------------------------------

TEST(ExportBitmap, WritesOneBitPerPixelWithSetPixelsBlack)
{
    TTempCurrentDir dir;
    TTestList root;
    TGraphicResource* bitmap = root.AddBitmap(7, 5, 3);
    Paint(bitmap, Pattern);
    ExportBitmap(bitmap, false);

    QFile file("007.bmp");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A BMP file header takes 14 bytes and the usual info header 40, so the fixed offsets read
    // below exist from 54 bytes on.
    ASSERT_GE(bytes.size(), 54);
    // BMP numbers are little-endian. The casts to uchar keep a byte of 0x80 or more from being
    // sign-extended and spoiling the upper bits.
    const auto u16 = [&](int at) { return int(uchar(bytes[at])) | int(uchar(bytes[at + 1])) << 8; };
    const auto i32 = [&](int at) { return int32_t(uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16); };
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(i32(18), 5);
    // The sign of a BMP height tells the row order, negative meaning top row first. Either order
    // is accepted here.
    EXPECT_EQ(std::abs(i32(22)), 3);
    EXPECT_EQ(u16(28), 1) << "bits per pixel";
    // Each row of 5 pixels takes 4 bytes: the 3 after the first are padding,
    // which holds white, never stray bytes of memory (two exports of the same
    // bitmap are the same file).
    const int data = i32(10);
    // The pixel offset comes from the header because the colour table lies between the headers and
    // the rows. Three rows of 4 bytes must follow it.
    ASSERT_GE(bytes.size(), data + 3 * 4);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(bytes.mid(data + row * 4 + 1, 3), QByteArray(3, char(0xFF))) << "row " << row;

    // Reading the file back through Qt covers what the byte checks leave open: the colour table
    // and the order of rows and bits.
    const QImage read(QStringLiteral("007.bmp"));
    ASSERT_EQ(read.size(), QSize(5, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(read.pixel(x, y), Pattern(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
}

TEST(ExportBitmap, ReplacesAnExistingFileAndReportsAFileItCannotWrite)
{
    TTempCurrentDir dir;
    TTestList root;
    TGraphicResource* bitmap = root.AddBitmap(1, 4, 4);
    {
        // The inner scope closes this file before the export, so all 5000 bytes are on disk when
        // it is replaced.
        QFile old("001.bmp");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(5000, 'x'));
    }
    ExportBitmap(bitmap, false);
    // A 4 x 4 file needs four rows of 4 bytes plus its headers, far less than 5000, so a size
    // still at 5000 would mean old bytes were left behind.
    EXPECT_LT(QFileInfo("001.bmp").size(), 5000);
    EXPECT_FALSE(QImage(QStringLiteral("001.bmp")).isNull());

    // A folder in the way of the file: the export must fail, not report success.
    TGraphicResource* other = root.AddBitmap(2, 4, 4);
    // A folder cannot be opened for writing as a file, which makes the export fail on any platform
    // without changing permissions.
    ASSERT_TRUE(QDir().mkdir("002.bmp"));
    try {
        ExportBitmap(other, false);
        // Reached only when the export returns normally; the expected path goes through the catch
        // below.
        FAIL() << "no error for a file that cannot be written";
    } catch (const EStoreError& e) {
        EXPECT_STREQ(e.what(), "Error writing file 002.bmp");
    }
}

TEST(ExportBitmap, HugeOrEmptyStoredSizesAreRefusedBeforeAnythingIsBuilt)
{
    TTempCurrentDir dir;
    TTestList root;
    TGraphicResource* bitmap = root.AddBitmap(1, 8, 8);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Covers both sides too large, each side alone, one step past the limit, and a zero in both or
    // in the height only. 0xFFFFFF is the largest value three bytes can hold, and its square no
    // longer fits in 32 bits.
    const struct {
        uint32_t Width, Height;
    } sizes[] = {{0xFFFFFF, 0xFFFFFF}, {0xFFFFFF, 8}, {8, 0xFFFFFF}, {MaxExchangeSide + 1, 1}, {0, 0}, {5, 0}};
    for (const auto& size : sizes) {
        // As a damaged file can leave it: the size fields say one thing, the body another.
        bitmap->Width = size.Width;
        bitmap->Height = size.Height;
        // Set again in each round, so a copy that emptied the clipboard before refusing the size
        // would be noticed for that size.
        clipboard->setText(QStringLiteral("kept"));
        try {
            ExportBitmap(bitmap, false);
            // Unlike FAIL, this records the failure and lets the remaining sizes run.
            ADD_FAILURE() << "exported " << size.Width << " x " << size.Height;
        } catch (const EStoreError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Bitmap size out of range : " + std::to_string(size.Width) + " x " + std::to_string(size.Height));
        }
        EXPECT_THROW(CopyToClipBoard(bitmap, *clipboard), EStoreError);
        EXPECT_EQ(clipboard->text(), QStringLiteral("kept"));
        // The size must be refused before the file is opened, or an empty 001.bmp would be left in
        // the folder.
        EXPECT_FALSE(QFile::exists("001.bmp"));
    }
}

// A missing file, a missing folder and a folder bearing the file's name all give false without an
// exception. A file that exists but holds no bitmap throws instead, as the bulk import test shows.
TEST(ImportBitmapFile, MissingFileGivesFalseAndChangesNothing)
{
    TTempCurrentDir dir;
    TTestList root;
    TGraphicResource* bitmap = root.AddBitmap(1, 6, 6);
    EXPECT_FALSE(ImportBitmapFile(QStringLiteral("nowhere.bmp"), bitmap, false));
    EXPECT_FALSE(ImportBitmapFile(dir.File("no/such/folder.bmp"), bitmap, false));
    ASSERT_TRUE(QDir().mkdir("folder.bmp"));
    EXPECT_FALSE(ImportBitmapFile(QStringLiteral("folder.bmp"), bitmap, false));
    EXPECT_EQ(bitmap->Width, 6u);
    EXPECT_FALSE(bitmap->Modified);
}

// ---- File names -------------------------------------------------------------------

TEST(BitmapFileName, IdPathOrDisplayName)
{
    TTestList root;
    TTestList* list = root.AddList(12);
    TGraphicResource* bitmap = list->AddBitmap(3, 4, 4);
    // The parent's id 12 and the bitmap's id 3 are each padded to three digits and joined with a
    // dash.
    EXPECT_EQ(BitmapFileName(bitmap, true), QStringLiteral("012-003.bmp"));  // no display name
    bitmap->DisplayName = "Clock_4";
    EXPECT_EQ(BitmapFileName(bitmap, true), QStringLiteral("Clock_4.bmp"));
    // With the flag off, the display name is ignored even though one is set.
    EXPECT_EQ(BitmapFileName(bitmap, false), QStringLiteral("012-003.bmp"));
}

TEST(BitmapFileName, DisplayNamesCannotLeaveTheFolder)
{
    struct TNameCase {
        std::string DisplayName;
        QString FileName;
    };
    // Each separator, reserved or control character becomes one underscore, while dots and spaces
    // stay. The six characters after "what" plus the underscore already there give seven. In the
    // last name the space and the underscore also end the hex escapes; a hex digit in their place
    // would be read as part of the escape.
    const TNameCase cases[] = {
        {"Icons/Big_1", QStringLiteral("Icons_Big_1.bmp")},
        {"../../evil_1", QStringLiteral(".._.._evil_1.bmp")},
        {"..\\up_2", QStringLiteral(".._up_2.bmp")},
        {"/etc/passwd_1", QStringLiteral("_etc_passwd_1.bmp")},
        {"C:\\x_1", QStringLiteral("C__x_1.bmp")},
        {"tab\there\n_1", QStringLiteral("tab_here__1.bmp")},
        {"what?*<|>\"_1", QStringLiteral("what_______1.bmp")},
        {"Caf\xE9 \x80_1", QString::fromUtf8("Café €_1.bmp")},  // code page 1252 text
    };
    TTestList root;
    TGraphicResource* bitmap = root.AddBitmap(1, 4, 4);
    for (const TNameCase& c : cases) {
        bitmap->DisplayName = c.DisplayName;
        EXPECT_EQ(BitmapFileName(bitmap, true), c.FileName) << c.DisplayName;
    }
}

TEST(BitmapFileName, ExportWithASlashInTheTitleStaysInTheFolder)
{
    TTempCurrentDir dir;
    ASSERT_TRUE(QDir().mkdir("inner"));
    // Working one level below the temporary folder means a name that climbed out with ".." would
    // land in a folder this test can list.
    ASSERT_TRUE(QDir::setCurrent(dir.File("inner")));
    TTestList root;
    TGraphicResource* bitmap = root.AddBitmap(1, 4, 4);
    bitmap->DisplayName = "../Icons/Big_1";
    EXPECT_EQ(ExportBitmaps({bitmap}, true, nullptr), 1);
    const auto files = QDir::Files | QDir::Hidden;  // a leading dot hides a file here
    // Comparing the whole listing shows both that the file has the altered name and that no other
    // file was written beside it.
    EXPECT_EQ(QDir::current().entryList(files), QStringList{QStringLiteral(".._Icons_Big_1.bmp")});
    EXPECT_EQ(QDir(dir.Path()).entryList(files), QStringList{});
    // The import has to alter the title in the same way as the export, or it would not find the
    // file.
    EXPECT_EQ(ImportBitmaps({bitmap}, true, true, nullptr).Imported, 1);
}

// ---- Commands through the dialog host --------------------------------------------

TEST(BitmapCommands, ExportAsksForAFolderWhichBecomesCurrent)
{
    TTempCurrentDir dir;
    ASSERT_TRUE(QDir().mkdir("out"));
    TTestList root;
    TGraphicResource* bitmap = root.AddBitmap(4, 3, 3);
    TScriptedHost host;
    QString askedTitle, askedStart;
    // Stands in for the folder dialog: records what it was asked, answers with "out", and returns
    // true for an accepted choice.
    host.OnBrowseFolder = [&](const QString& title, const QString& start, QString& folder) {
        askedTitle = title;
        askedStart = start;
        folder = dir.File("out");
        return true;
    };

    ASSERT_TRUE(ExportBitmapCommand(host, bitmap, true));
    EXPECT_EQ(askedTitle, QStringLiteral("Select location to export current bitmap to"));
    // Paths are compared in canonical form because the temporary folder may be reached through a
    // symbolic link.
    EXPECT_EQ(QDir(askedStart).canonicalPath(), dir.Path());
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(dir.File("out")).canonicalPath());
    EXPECT_TRUE(QFile::exists(dir.File("out/004.bmp")));
    EXPECT_EQ(host.Notices, QStringList{QStringLiteral("Bitmap exported")});

    host.OnBrowseFolder = nullptr;  // cancelled: no file, no notice, same folder
    // The first export left "out" as the current folder. Going back makes the checks below
    // meaningful, since "out" already holds a 004.bmp.
    ASSERT_TRUE(QDir::setCurrent(dir.Path()));
    EXPECT_FALSE(ExportBitmapCommand(host, bitmap, true));
    EXPECT_FALSE(QFile::exists(dir.File("004.bmp")));
    // Still the one notice from the first export.
    EXPECT_EQ(host.Notices.size(), 1);
    EXPECT_EQ(QDir::current().canonicalPath(), dir.Path());
}

TEST(BitmapCommands, AFolderThatCannotBeEnteredIsAnError)
{
    TTempCurrentDir dir;
    TScriptedHost host;
    host.OnBrowseFolder = [&](const QString&, const QString&, QString& folder) {
        // This folder is never created, so choosing it is accepted by the dialog but entering it
        // fails.
        folder = dir.File("gone");
        return true;
    };
    EXPECT_THROW(ChooseFolder(host, QStringLiteral("t")), EStoreError);
    // The failed change must leave the process in the folder it was in, since later relative file
    // names depend on it.
    EXPECT_EQ(QDir::current().canonicalPath(), dir.Path());
}

TEST(BitmapCommands, ImportUsesThePictureDialogInTheCurrentFolder)
{
    TTempCurrentDir dir;
    TTestList root;
    TGraphicResource* bitmap = root.AddBitmap(1, 6, 6);
    ASSERT_TRUE(PatternImage(6, 6).save("p.bmp", "bmp"));
    TScriptedHost host;
    TFileDialogSpec asked;
    // Captured by reference in the callback, so assigning a new path later changes what the dialog
    // answers next time.
    QString answer = dir.File("p.bmp");
    host.OnOpenFile = [&](const TFileDialogSpec& spec, QString& name) {
        asked = spec;
        name = answer;
        return true;
    };

    EXPECT_TRUE(ImportBitmapCommand(host, bitmap, true));
    EXPECT_TRUE(asked.PicturePreview);
    EXPECT_EQ(asked.DefaultExt, QStringLiteral("bmp"));
    EXPECT_EQ(asked.Filter, QStringLiteral("Bitmaps (*.bmp);;All files (*)"));
    EXPECT_EQ(QDir(asked.Directory).canonicalPath(), dir.Path());
    ExpectPattern(bitmap, 6, 6);

    answer = dir.File("typed-but-missing.bmp");  // nothing happens, nothing is reported
    // Cleared so that a set flag after the second call could only come from that call.
    bitmap->Modified = false;
    // A name without a file gives false just like a cancelled dialog, and the host's error list
    // stays empty.
    EXPECT_FALSE(ImportBitmapCommand(host, bitmap, true));
    EXPECT_FALSE(bitmap->Modified);
    EXPECT_TRUE(host.Errors.isEmpty());
}

TEST(ResourceCommands, ExchangeDialogAndMenuStates)
{
    const TFileDialogSpec spec = ExchangeFileDialogSpec();
    EXPECT_EQ(spec.DefaultExt, QStringLiteral("kvx"));
    EXPECT_EQ(spec.Filter, QStringLiteral("Exported Resource (*.kvx);;All files (*)"));
    EXPECT_TRUE(spec.FileMustExist);

    struct TMenuCase {
        int Selected, Rows;
        bool HasResource;
        bool Clear, Remove;
    };
    // Clear needs a resource and a selected row below the row count; Remove also needs that row to
    // be the last. Row 2 of 5 allows only Clear, row 4 of 5 allows both, and row 0 of 0 allows
    // neither although a resource is given.
    const TMenuCase cases[] = {
        {-1, 5, false, false, false}, {2, 5, true, true, false}, {4, 5, true, true, true},
        {4, 5, false, false, false},  {0, 1, true, true, true},  {0, 0, true, false, false},
    };
    for (const TMenuCase& c : cases) {
        const TResourceMenuState s = ResourceMenuState(c.Selected, c.Rows, c.HasResource);
        EXPECT_EQ(s.Clear, c.Clear) << c.Selected << "/" << c.Rows;
        // Export and Import have no columns of their own because they are enabled under the same
        // conditions as Clear.
        EXPECT_EQ(s.Export, c.Clear);
        EXPECT_EQ(s.Import, c.Clear);
        EXPECT_EQ(s.Remove, c.Remove) << c.Selected << "/" << c.Rows;
        // Add depends on none of the three inputs and stays enabled even with nothing selected.
        EXPECT_TRUE(s.Add);
    }
}
