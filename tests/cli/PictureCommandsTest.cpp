// orvekres import-picture and import-animation on a copy of the demo file:
// the conversion's options, the demo's animation frame by frame, the
// refusals that leave the file as it was, and the usage errors.
#include <QImage>
#include <QPainter>

#include "tests/cli/CliFixture.h"
#include "tests/exchange/GifBytes.h"

namespace {

// Runs the picture imports on the fixture's copy of the demo file and judges them by exit status,
// messages and the # and . rows that show prints. The helpers write an input picture and return
// the name to pass to the tool; after the import, Shown reads the bitmap back for comparison with
// rows built by LitColumns. Without -o an import changes File itself, so later steps of a test
// start from what earlier ones left. Refusals and usage errors are followed by a byte comparison
// of demo.bin with the untouched demo.
class PictureCommandsTest : public OrvekResTest {
protected:
    // QImage::save picks the format from the suffix, so the name needs one that Qt can write, such
    // as .png.
    std::string Picture(const QString& name, const QImage& image)
    {
        EXPECT_TRUE(image.save(Path(name)));
        return Local(name);
    }
    // Writes the bytes unchecked, so the content need not match the suffix. The file is closed on
    // return, before the tool reads it.
    std::string Bytes(const QString& name, const QByteArray& bytes)
    {
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return Local(name);
    }
    // The rows of # and . that show prints for the bitmap, after its size line.
    std::vector<std::string> Shown(const std::string& file, const std::string& path, std::string* sizeLine = nullptr)
    {
        const TRun run = Run({"show", file, path});
        EXPECT_EQ(run.Status, 0) << run.Err;
        std::vector<std::string> lines = Split(run.Out);
        // Failed expectations above don't stop the helper, and front() and erase() need at least
        // one line. sizeLine then keeps its old value.
        if (lines.empty())
            return lines;
        if (sizeLine != nullptr)
            *sizeLine = lines.front();
        lines.erase(lines.begin());
        return lines;
    }
};

// Column x is grey 2x.
QImage Ramp()
{
    // 128 x 40 is the splash's own size, so no scaling blurs the columns, and the last grey, 2 *
    // 127 = 254, still fits a byte.
    QImage image(128, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 128; ++x)
            image.setPixel(x, y, qRgb(2 * x, 2 * x, 2 * x));
    return image;
}

// The lit range is half-open and the same in every row; from equal to to gives a wholly clear
// picture.
std::vector<std::string> LitColumns(int width, int height, int from, int to)
{
    std::string row;
    for (int x = 0; x < width; ++x)
        row += x >= from && x < to ? '#' : '.';
    return std::vector<std::string>(size_t(height), row);
}

TEST_F(PictureCommandsTest, APictureComesIntoTheSplashUnderTheOptions)
{
    const std::string ramp = Picture("ramp.png", Ramp());
    struct Case {
        std::vector<std::string> Options;
        int From, To;
    };
    // A column is lit when its grey 2x is below the threshold: at 64, column 31 (grey 62) is lit
    // and column 32 (grey 64) is not; at 0 nothing is. The default's edge lies between columns 63
    // and 64, greys 126 and 128, and --invert swaps the two halves.
    const Case cases[] = {
        {{}, 0, 64},
        {{"--threshold", "64"}, 0, 32},
        {{"--invert"}, 64, 128},
        {{"--threshold", "0"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Options.empty() ? std::string("defaults") : c.Options[0]);
        // Writing to out.bin lets every case start from the same unchanged File.
        std::vector<std::string> args = {"import-picture", File, "007", ramp, "-o", Local("out.bin")};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        const TRun run = Run(args);
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_NE(run.Out.find("Picture " + ramp + " imported into 007 (128 x 40)"), std::string::npos) << run.Out;
        EXPECT_EQ(Shown(Local("out.bin"), "007"), LitColumns(128, 40, c.From, c.To));
    }
    // -o leaves FILE as it was.
    EXPECT_EQ(ReadAll(Path("demo.bin")), ReadAll(DemoPath("demo.bin")));
}

TEST_F(PictureCommandsTest, FitDitherAndTakeSize)
{
    QImage wide(256, 40, QImage::Format_RGB32);
    wide.fill(Qt::black);
    const std::string widePicture = Picture("wide.png", wide);
    // Contain: equal clear bands above and below; cover and none fill it.
    ASSERT_EQ(Run({"import-picture", File, "007", widePicture, "--fit", "contain"}).Status, 0);
    std::vector<std::string> expected = LitColumns(128, 40, 0, 0);
    // Fitting 256 x 40 into 128 x 40 halves it to 128 x 20. The 20 rows left over split into 10
    // above and 10 below, so rows 10 to 29 are lit.
    for (size_t y = 10; y < 30; ++y)
        expected[y] = std::string(128, '#');
    EXPECT_EQ(Shown(File, "007"), expected);
    for (const char* fit : {"cover", "none"}) {
        ASSERT_EQ(Run({"import-picture", File, "007", widePicture, "--fit", fit}).Status, 0) << fit;
        EXPECT_EQ(Shown(File, "007"), LitColumns(128, 40, 0, 128)) << fit;
    }
    // Error diffusion of a half grey lights about half.
    QImage grey(128, 40, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    ASSERT_EQ(Run({"import-picture", File, "007", Picture("grey.png", grey), "--dither", "diffusion"}).Status, 0);
    int lit = 0;
    for (const std::string& row : Shown(File, "007"))
        lit += int(std::count(row.begin(), row.end(), '#'));
    // Half of the 5120 pixels is 2560; the tolerance is 5120 / 50 = 102, so the test doesn't
    // depend on the exact dot pattern.
    EXPECT_NEAR(lit, 128 * 40 / 2, 128 * 40 / 50);
    // Take-size: the splash becomes the picture's size.
    QImage small(20, 10, QImage::Format_RGB32);
    small.fill(Qt::black);
    // This import comes last because it changes the size of 007 in File, and the steps above
    // expect 128 x 40.
    ASSERT_EQ(Run({"import-picture", File, "007", Picture("small.png", small), "--take-size"}).Status, 0);
    std::string size;
    EXPECT_EQ(Shown(File, "007", &size), LitColumns(20, 10, 0, 20));
    EXPECT_NE(size.find(": 20 x 10"), std::string::npos) << size;
}

TEST_F(PictureCommandsTest, TheEightFrameGifGoesIntoTheDemosAnimationFrameByFrame)
{
    // Frame f lights columns 4f to 4f + 3, so the eight bands fill the 32 columns without overlap
    // and a frame in the wrong place shows up.
    auto lit = [](int f, int x, int) { return x >= 4 * f && x < 4 * f + 4; };
    // GIF delays count hundredths of a second, so 12 must be reported as 120 ms.
    const std::string gif = Bytes("spin.gif", gifbytes::AnimatedGif(32, 32, 8, 12, lit));
    const TRun run = Run({"import-animation", File, "--filter", "Animation", gif, "-o", Local("out.bin")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Split(run.Out), std::vector<std::string>({"8 frames imported, 8 bitmaps modified",
                                                        "Frame delay: 120 ms", "Resources saved"}));
    // Frames count from 0 but the bitmaps from 004-001, so frame 7 is expected in 004-008.
    for (int f = 0; f < 8; ++f)
        EXPECT_EQ(Shown(Local("out.bin"), "004-00" + std::to_string(f + 1)), LitColumns(32, 32, 4 * f, 4 * f + 4))
            << f;
}

TEST_F(PictureCommandsTest, MoreFramesArePassedOverFewerLeaveTheRest)
{
    auto lit = [](int f, int x, int y) { return x == f && y == 0; };
    const std::string ten = Bytes("ten.gif", gifbytes::AnimatedGif(32, 32, 10, 5, lit));
    TRun run = Run({"import-animation", File, "--filter", "Animation", ten});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Split(run.Out).front(),
              "8 frames imported, 8 bitmaps modified; 2 frames more than the 8 bitmaps passed over");
    // A series of three pictures: the first three frames change, the others stay.
    const std::vector<std::string> before = Shown(File, "004-005");
    std::vector<std::string> args = {"import-animation", File, "--filter", "Animation"};
    for (int i = 0; i < 3; ++i) {
        QImage frame(32, 32, QImage::Format_RGB32);
        frame.fill(Qt::white);
        // Each frame has a single black pixel in the bottom row, one column further left each
        // time: 31, 30, 29.
        frame.setPixel(31 - i, 31, qRgb(0, 0, 0));
        args.push_back(Picture(QStringLiteral("f%1.png").arg(i), frame));
    }
    run = Run(args);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Split(run.Out).front(), "3 frames imported, 3 bitmaps modified; 5 bitmaps left as they were");
    // The third picture has its pixel at 31 - 2 = 29: 29 dots, the #, then two dots make 32.
    EXPECT_EQ(Shown(File, "004-003").back(), std::string(29, '.') + "#..");
    // The rows in before were read after the GIF import, so 004-005 must still hold the GIF's
    // fifth frame.
    EXPECT_EQ(Shown(File, "004-005"), before);
}

TEST_F(PictureCommandsTest, RefusedPicturesLeaveTheFileAsItWas)
{
    QByteArray huge = gifbytes::AnimatedGif(1, 1, 1, 0, [](int, int, int) { return true; });
    // The screen's width and height follow the six-byte signature, low byte first: 0x7530 is
    // 30000. The frame stays 1 x 1, so the refusal must come from the declared size, 900 million
    // pixels.
    huge[6] = huge[8] = char(0x30);
    huge[7] = huge[9] = char(0x75);  // a logical screen of 30000 x 30000
    struct Case {
        std::vector<std::string> Args;
        std::string Error;
    };
    const std::string text = Bytes("notes.png", "not a picture");
    const std::string big = Bytes("big.gif", huge);
    // Frames of one pixel keep the picture far below the pixel limit, leaving only the frame count
    // to refuse.
    const std::string many = Bytes("many.gif", gifbytes::AnimatedGif(1, 1, 10000, 1, [](int, int, int) { return true; }));
    // The last case pairs an unreadable picture with a target that is no bitmap, and expects the
    // complaint about the target, so that check must come first.
    const Case cases[] = {
        {{"import-picture", File, "007", text}, "Error reading picture notes.png"},
        {{"import-picture", File, "007", Local("missing.png")}, "Error reading picture missing.png"},
        {{"import-picture", File, "007", big}, "Picture too large: big.gif is 30000 x 30000 pixels (at most 50 million)"},
        {{"import-animation", File, "--filter", "Animation", many}, "Too many frames: many.gif holds 10000 (at most 1000)"},
        {{"import-picture", File, "004", text}, "Not a bitmap : 004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Error);
        const TRun run = Run(c.Args);
        EXPECT_EQ(run.Status, 1);
        // rfind from position 0 matches only at the start, so the message must begin with the
        // expected text but may go on.
        EXPECT_EQ(run.Err.rfind(c.Error, 0), 0u) << run.Err;
        EXPECT_EQ(ReadAll(Path("demo.bin")), ReadAll(DemoPath("demo.bin")));
    }
}

TEST_F(PictureCommandsTest, UsageErrorsExitWithTwo)
{
    const std::string ramp = Picture("ramp.png", Ramp());
    // 256 and -1 lie just outside the threshold's range. The last two cases leave out the picture
    // and the --filter option.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"import-picture", File, "007", ramp, "--threshold", "256"},
             {"import-picture", File, "007", ramp, "--threshold", "-1"},
             {"import-picture", File, "007", ramp, "--fit", "stretch"},
             {"import-picture", File, "007", ramp, "--dither", "floyd"},
             {"import-picture", File, "007"},
             {"import-animation", File, ramp},
         }) {
        const TRun run = Run(args);
        EXPECT_EQ(run.Status, 2) << args[3];
        EXPECT_NE(run.Err.find("usage: orvekres " + args[0]), std::string::npos) << run.Err;
    }
    EXPECT_EQ(ReadAll(Path("demo.bin")), ReadAll(DemoPath("demo.bin")));
}

}  // namespace
