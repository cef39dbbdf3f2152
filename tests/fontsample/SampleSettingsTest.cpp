// The sample's section of the settings file: read back as written, numbers
// out of range brought in, and every other line left byte for byte.
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "fontsample/SampleSettings.h"

using namespace fontsample;

namespace {

// Binary mode hands over the bytes as they lie on disk, so a changed line ending shows up in a
// comparison. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& name, const std::string& text)
{
    std::ofstream(name, std::ios::binary) << text;
}

TEST(SampleSettingsTest, TheSectionIsRewrittenAndEveryOtherLineStays)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("OrvekResEdit.ini").toStdString();
    // The head ends with the section's own header, so the lines put after it in the test are that
    // section's keys.
    const std::string head = "; my settings\r\n[General]\r\nFonts=Demo font\r\n\r\n[FontSample]\r\n";
    const std::string tail = "; kept\r\n\r\n[9.001-9.042]\r\nFont=Demo font: 005-*\r\n";
    WriteAll(file, head + "Zoom=99\r\nWidth=abc\r\n" + tail);

    TSampleSettings loaded = LoadSampleSettings(file);
    EXPECT_EQ(loaded.Options.Zoom, 8);     // brought into range
    EXPECT_EQ(loaded.Options.Width, 128);  // no number: the default
    EXPECT_EQ(loaded.Text, TSampleSettings().Text);

    TSampleSettings s;
    // Holds both a real line break and a typed backslash followed by n. Saving doubles each
    // backslash, since otherwise both would read back as a line break.
    s.Text = "two\nlines \\n and a backslash\\";
    s.Options.Zoom = 4;
    s.Options.Spacing = 1;
    s.Options.Width = 160;
    SaveSampleSettings(file, s);
    // Zoom and Width are replaced where they stand. Text and Spacing had no line yet, so they
    // follow the last key, ahead of the section's closing comment.
    EXPECT_EQ(ReadAll(file),
              head + "Zoom=4\r\nWidth=160\r\nText=two\\nlines \\\\n and a backslash\\\\\r\nSpacing=1\r\n" + tail);
    const TSampleSettings back = LoadSampleSettings(file);
    EXPECT_EQ(back.Text, s.Text);
    EXPECT_EQ(back.Options.Zoom, 4);
    EXPECT_EQ(back.Options.Spacing, 1);
    EXPECT_EQ(back.Options.Width, 160);
}

// A carriage return inside the text's line (an editor's stray one) is
// dropped on reading, as on writing, so the text written is the text read.
TEST(SampleSettingsTest, ACarriageReturnInTheTextReadsAsItWrites)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("OrvekResEdit.ini").toStdString();
    WriteAll(file, "[FontSample]\nText=one\rtwo\\nthree\n");
    const TSampleSettings loaded = LoadSampleSettings(file);
    EXPECT_EQ(loaded.Text, "onetwo\nthree");
    SaveSampleSettings(file, loaded);
    EXPECT_EQ(LoadSampleSettings(file).Text, loaded.Text);
}

TEST(SampleSettingsTest, AnUnwritableFileRaisesAndAMissingOneGivesTheDefaults)
{
    const TSampleSettings missing = LoadSampleSettings("/nonexistent-dir/OrvekResEdit.ini");
    EXPECT_EQ(missing.Options.Zoom, 1);
    EXPECT_EQ(missing.Options.Width, 128);
    EXPECT_THROW(SaveSampleSettings("/nonexistent-dir/OrvekResEdit.ini", TSampleSettings()), std::exception);
}

}  // namespace
