// orvekres render-text on the demo font: the text output and the PNG file
// show the glyphs of the view, the same picture at the same zoom.
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "cli/OrvekRes.h"

namespace {

struct TRenderRun {
    int Status = -1;
    std::vector<std::string> Lines;
    std::string Err;
};

std::string Demo(const char* name)
{
    return QDir(QStringLiteral(ORVEK_DEMO_DIR)).filePath(QString::fromLatin1(name)).toStdString();
}

TRenderRun RunTool(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin() + 1, Demo("demo.bin"));
    arguments.push_back("--ini");
    arguments.push_back(Demo("demo.ini"));
    std::ostringstream out, err;
    TRenderRun run;
    run.Status = RunOrvekRes(arguments, std::string(), out, err);
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        run.Lines.push_back(line);
    run.Err = err.str();
    return run;
}

// The rows of the demo font's glyph for a character, as show draws them:
// the line of the view that its slot names.
std::vector<std::string> GlyphRows(int slot)
{
    const TRenderRun tree = RunTool({"tree", "--filter", "Font"});
    const std::string path = tree.Lines.at(size_t(slot)).substr(0, tree.Lines.at(size_t(slot)).find(' '));
    TRenderRun show = RunTool({"show", path});
    show.Lines.erase(show.Lines.begin());  // the label and the size
    return show.Lines;
}

TEST(RenderTextTest, TextOutputSetsTheGlyphsOfTheViewAndBoxesTheRest)
{
    const TRenderRun run = RunTool({"render-text", "--filter", "Font", "AB\xE2\x82\xAC", "--width", "24"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<std::string> a = GlyphRows('A' - 31), b = GlyphRows('B' - 31);
    ASSERT_EQ(a.size(), 16u);
    ASSERT_EQ(run.Lines.size(), 16u);  // one line: 8 + 8 + the box of 8
    for (size_t y = 0; y < 16; ++y) {
        ASSERT_EQ(run.Lines[y].size(), 24u);
        EXPECT_EQ(run.Lines[y].substr(0, 8), a[y]) << y;
        EXPECT_EQ(run.Lines[y].substr(8, 8), b[y]) << y;
        const std::string box = y == 0 || y == 15 ? "########" : "#......#";
        EXPECT_EQ(run.Lines[y].substr(16, 8), box) << y;
    }
    // Spacing 2 at width 24: "B" ends at 18, the box would end past 24.
    const TRenderRun wrapped =
        RunTool({"render-text", "--filter", "Font", "AB\xE2\x82\xAC", "--width", "24", "--spacing", "2"});
    ASSERT_EQ(wrapped.Lines.size(), 32u);
    EXPECT_EQ(wrapped.Lines[0].substr(10, 8), b[0]);
    EXPECT_EQ(wrapped.Lines[16].substr(0, 8), "########");
}

TEST(RenderTextTest, PngIsTheTextPictureInTheSettingsColours)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string png = dir.filePath("sample.png").toStdString();
    const TRenderRun text = RunTool({"render-text", "--filter", "Font", "Hi!", "--zoom", "2", "--width", "40"});
    const TRenderRun file =
        RunTool({"render-text", "--filter", "Font", "Hi!", "--zoom", "2", "--width", "40", "-o", png});
    ASSERT_EQ(file.Status, 0) << file.Err;
    const QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.width(), 80);
    ASSERT_EQ(image.height(), 32);
    ASSERT_EQ(text.Lines.size(), 32u);
    int lit = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 80; ++x) {
            const bool on = text.Lines[size_t(y)][size_t(x)] == '#';
            lit += on;
            // The defaults of the settings: navy on pale cyan.
            EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, on ? 0x000080u : 0xA0FFFFu) << x << "," << y;
        }
    EXPECT_GT(lit, 0);
}

TEST(RenderTextTest, BadOptionsAreReported)
{
    // Mistakes in the command line are usage errors.
    const TRenderRun zoom = RunTool({"render-text", "--filter", "Font", "A", "--zoom", "9"});
    EXPECT_EQ(zoom.Status, 2);
    EXPECT_NE(zoom.Err.find("--zoom must be a number from 1 to 8 : 9"), std::string::npos) << zoom.Err;
    const TRenderRun noView = RunTool({"render-text", "A"});
    EXPECT_EQ(noView.Status, 2);
    EXPECT_NE(noView.Err.find("--filter NAME"), std::string::npos) << noView.Err;
    const TRenderRun badFilter = RunTool({"render-text", "--filter", "Nothing", "A"});
    EXPECT_EQ(badFilter.Status, 1);
    const TRenderRun unwritable = RunTool({"render-text", "--filter", "Font", "A", "-o", "/nonexistent-dir/x.png"});
    EXPECT_EQ(unwritable.Status, 1);
    EXPECT_EQ(unwritable.Err.rfind("Error writing file /nonexistent-dir/x.png: ", 0), 0u) << unwritable.Err;
}

}  // namespace
