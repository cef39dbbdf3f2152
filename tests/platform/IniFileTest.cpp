/*
 * Checks reading and writing of a settings file through TIniFile, each test working on real files
 * in its own folder. The read tests store a text and compare the values or key names found; the
 * write tests compare the whole file afterwards, so a change to any unrelated byte fails. Several
 * tests read a value back after writing it, which ties the quoting done on writing to the
 * unquoting done on reading. The last tests cover writes that must fail with EStoreError and leave
 * the existing file as it was.
 */
#include "platform/IniFile.h"
#include "tests/platform/SettingsFileFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class TIniTest : public TSettingsFileTest {
protected:
    // Lists the test's folder, so a temporary file left behind by a write would be seen.
    std::vector<std::string> DirEntries() { return TempFolder::Entries(Dir); }
};

TEST_F(TIniTest, ReadRules)
{
    // The longest value that is returned whole. The last two cases use it: 2047 characters come
    // back complete, and of 2048 the final w is dropped.
    const std::string v2047(2047, 'v');
    struct TCase {
        const char* What;
        std::string Content;
        std::string Section;
        std::string Key;
        // The text "<default>" stands for a key that was not found. An empty string here means the
        // key exists with nothing after its equals sign, and the two must stay distinct.
        std::string Expected;
    };
    const TCase cases[] = {
        {"plain", "[General]\nGrid=1\n", "General", "Grid", "1"},
        {"section and key ignore case", "[GENERAL]\ngRiD=1\n", "general", "GRID", "1"},
        {"blanks around key and value", "[General]\n \t Grid \t=  a b \t\n", "General", "Grid", "a b"},
        {"blanks inside the brackets", "[ General ]\nGrid=1\n", "General", "Grid", "1"},
        {"CRLF line endings", "[General]\r\nGrid=1\r\nOther=2\r\n", "General", "Grid", "1"},
        {"double quotes removed", "[General]\nFonts=\" a, b \"\n", "General", "Fonts", " a, b "},
        {"single quotes removed", "[General]\nFonts='x'\n", "General", "Fonts", "x"},
        {"mixed quotes kept", "[General]\nFonts=\"x'\n", "General", "Fonts", "\"x'"},
        {"lone quote kept", "[General]\nFonts=\"\n", "General", "Fonts", "\""},
        {"only the outer pair goes", "[General]\nFonts=\"\"x\"\"\n", "General", "Fonts", "\"x\""},
        {"value holds = and :", "[1.004-2.017]\nIcons=Icon: a=b\n", "1.004-2.017", "Icons", "Icon: a=b"},
        {"empty value is not the default", "[General]\nGrid=\n", "General", "Grid", ""},
        {"missing key", "[General]\nGrid=1\n", "General", "KeepSize", "<default>"},
        {"key of another section", "[Other]\nGrid=1\n[General]\n", "General", "Grid", "<default>"},
        {"first duplicate wins", "[General]\nGrid=1\nGRID=0\n", "General", "Grid", "1"},
        {"comment line is no key", "[General]\n;Grid=1\n  ; Grid=1\n", "General", "Grid", "<default>"},
        {"semicolon later is part of the value", "[General]\nGrid=1 ; on\n", "General", "Grid", "1 ; on"},
        {"lines above any section are nobody's", "Grid=1\n[General]\n", "General", "Grid", "<default>"},
        {"second block of a section counts", "[General]\nA=1\n[X]\n[general]\nGrid=7\n", "General", "Grid", "7"},
        {"last line without ending", "[General]\nGrid=5", "General", "Grid", "5"},
        {"value of 2047 characters", "[General]\nFonts=" + v2047 + "\n", "General", "Fonts", v2047},
        {"value of 2048 characters is cut", "[General]\nFonts=" + v2047 + "w\n", "General", "Fonts", v2047},
    };
    for (const TCase& c : cases) {
        Store(c.Content);
        TIniFile ini(Path);
        // What is printed on a mismatch, as it alone tells which row of the table failed.
        EXPECT_EQ(ini.ReadString(c.Section, c.Key, "<default>"), c.Expected) << c.What;
    }
}

TEST_F(TIniTest, SectionKeysInFileOrder)
{
    // The section comes in two blocks, and its keys are gathered from both. Comments, lines
    // without an equals sign and lines with nothing before it give no key. ICONS repeats Icons in
    // another case, so just the first spelling is listed and the first value is the one read.
    Store("Top=outside\n"
          "[1.004-2.017]\n"
          "; Hidden=004\n"
          "Icons = Icon: 004\n"
          "just a line\n"
          "=no key\n"
          "ICONS=later duplicate\n"
          "Mixed=003\n"
          "[General]\n"
          "Grid=1\n"
          "[1.004-2.017]\n"
          "Plain=007\n");
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadSectionKeys("1.004-2.017"), (std::vector<std::string>{"Icons", "Mixed", "Plain"}));
    EXPECT_EQ(ini.ReadString("1.004-2.017", "icons", ""), "Icon: 004");
    EXPECT_EQ(ini.ReadSectionKeys("General"), std::vector<std::string>{"Grid"});
    EXPECT_TRUE(ini.ReadSectionKeys("Error").empty());

    // A file that does not exist reads like an empty one: no keys, the caller's default, and no
    // exception.
    TIniFile missing((fs::path(Dir) / "none.ini").string());
    EXPECT_TRUE(missing.ReadSectionKeys("General").empty());
    EXPECT_EQ(missing.ReadString("General", "Grid", "d"), "d");
}

TEST_F(TIniTest, WriteKeepsEveryOtherLineByteForByte)
{
    Store("; Orvek settings\r\n"
          "[General]\r\n"
          "KeepSize = 1\r\n"
          "Special=1\r\n"
          "Fonts=Small font, Large font\r\n"
          "\r\n"
          "; filters of the first firmware\r\n"
          "[1.004-2.017]\r\n"
          "Icons=Icon: 004, 7\r\n"
          "Mixed=Menu: 004, 003, 0, 005-*, 009, 006");
    TIniFile ini(Path);
    // The key is passed in lower case, but the line in the file keeps its own spelling and the
    // blanks around the equals sign; just the value changes.
    ini.WriteString("General", "keepsize", "0");
    // A new key goes after the last key of its section and before the blank line, so the comment
    // above the next section stays next to that section.
    ini.WriteString("General", "Grid", "1");
    // The last line of the file has no ending. It must get one before the new section is added, or
    // the blank line and header would run into its value.
    ini.WriteString("2.000-3.001", "Icons", "004");
    EXPECT_EQ(Load(), "; Orvek settings\r\n"
                      "[General]\r\n"
                      "KeepSize = 0\r\n"
                      "Special=1\r\n"
                      "Fonts=Small font, Large font\r\n"
                      "Grid=1\r\n"
                      "\r\n"
                      "; filters of the first firmware\r\n"
                      "[1.004-2.017]\r\n"
                      "Icons=Icon: 004, 7\r\n"
                      "Mixed=Menu: 004, 003, 0, 005-*, 009, 006\r\n"
                      "\r\n"
                      "[2.000-3.001]\r\n"
                      "Icons=004\r\n");
    // The object answers with what it wrote.
    EXPECT_EQ(ini.ReadString("General", "KeepSize", ""), "0");
    EXPECT_EQ(ini.ReadSectionKeys("2.000-3.001"), std::vector<std::string>{"Icons"});
}

TEST_F(TIniTest, WriteCases)
{
    struct TCase {
        const char* What;
        std::optional<std::string> Before;  // nullopt: no file
        std::string Value;
        std::string After;
    };
    // A new line takes the ending the file already uses, and CRLF when there is none to copy, as
    // in a missing file or a lone header. A value is put in quotes when reading would otherwise
    // alter it: outer blanks would be trimmed, and the pair around 'x' would be removed. With
    // duplicates the first line is replaced, because that is the one reading returns.
    const TCase cases[] = {
        {"no file", std::nullopt, "1", "[General]\r\nGrid=1\r\n"},
        {"empty file", std::string(), "1", "[General]\r\nGrid=1\r\n"},
        {"LF file takes LF", "[General]\nA=1\n\n[X]\nB=2\n", "1", "[General]\nA=1\nGrid=1\n\n[X]\nB=2\n"},
        {"header only", "[General]\n[X]\nB=2\n", "1", "[General]\nGrid=1\n[X]\nB=2\n"},
        {"header without ending", "[General]", "1", "[General]\r\nGrid=1\r\n"},
        {"own spelling kept", "[GENERAL]\nGRID=0\n", "1", "[GENERAL]\nGRID=1\n"},
        {"first duplicate replaced", "[General]\nGrid=0\ngrid=0\n", "1", "[General]\nGrid=1\ngrid=0\n"},
        {"key in a second block", "[General]\nA=1\n[X]\n[general]\nGrid=0\n", "1",
         "[General]\nA=1\n[X]\n[general]\nGrid=1\n"},
        {"commented key is not replaced", "[General]\n;Grid=0\n", "1", "[General]\nGrid=1\n;Grid=0\n"},
        {"blanks kept by quotes", "[General]\n", " a ", "[General]\nGrid=\" a \"\n"},
        {"trailing blank alone kept", "[General]\n", "Volume ", "[General]\nGrid=\"Volume \"\n"},
        {"leading blank alone kept", "[General]\n", " Volume", "[General]\nGrid=\" Volume\"\n"},
        {"trailing tab kept", "[General]\n", "Volume\t", "[General]\nGrid=\"Volume\t\"\n"},
        {"quotes kept by quotes", "[General]\n", "'x'", "[General]\nGrid=\"'x'\"\n"},
        {"empty value", "[General]\nGrid=0\n", "", "[General]\nGrid=\n"},
    };
    for (const TCase& c : cases) {
        // Clears the previous row's file, so the row without content really starts with none.
        // Removing a file that is not there is no error.
        fs::remove(Path);
        if (c.Before)
            Store(*c.Before);
        TIniFile(Path).WriteString("General", "Grid", c.Value);
        EXPECT_EQ(Load(), c.After) << c.What;
        // A second object does the reading, so the value has to come from the disk and not from
        // what the writer remembers.
        EXPECT_EQ(TIniFile(Path).ReadString("General", "Grid", "<default>"), c.Value) << c.What;
    }
}

TEST_F(TIniTest, WriteRereadsTheFile)
{
    Store("[General]\nGrid=0\n");
    // Created before the hand edit. If writing started from the contents seen at this point, the
    // Fonts line added below would be lost.
    TIniFile ini(Path);
    Store("[General]\nGrid=0\nFonts=Small font\n");  // edited by hand meanwhile
    ini.WriteString("General", "Grid", "1");
    EXPECT_EQ(Load(), "[General]\nGrid=1\nFonts=Small font\n");
}

TEST_F(TIniTest, FailedWriteNamesTheFileAndChangesNothing)
{
    const std::string before = "[General]\nGrid=0\n";
    Store(before);
    TempFolder::MakeReadOnly(Path);  // also for root, who may write any file
    try {
        TIniFile(Path).WriteString("General", "Grid", "1");
        // Reached when no exception came. It records the failure without leaving the test, so the
        // checks on the file still run.
        ADD_FAILURE() << "a read-only settings file was written";
    } catch (const EStoreError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot write the settings file " + Path + ": the file is read-only");
    }
    EXPECT_EQ(Load(), before);
    // The one entry left is the settings file itself: the refused write leaves no temporary file
    // beside it.
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"OrvekResEdit.ini"});

    // Here the folder is missing, and the write does not create it. The message must still contain
    // the full path.
    const std::string nowhere = (fs::path(Dir) / "missing" / "OrvekResEdit.ini").string();
    try {
        TIniFile(nowhere).WriteString("General", "Grid", "1");
        ADD_FAILURE() << "a settings file in a missing folder was written";
    } catch (const EStoreError& error) {
        EXPECT_NE(std::string(error.what()).find(nowhere), std::string::npos) << error.what();
    }
}

// Windows line ends and a folder name beyond ASCII (UTF-8): read, written
// back byte for byte, and named as given in a message.
TEST_F(TIniTest, CrlfFileInAFolderOfAnyScript)
{
    // The name is spelled as bytes, so it does not depend on the encoding of the source. A hex
    // escape runs on over further hex digits, which is why each one here is followed by a
    // backslash, a blank or a letter beyond f.
    const std::string folder = Dir + "/R\xC3\xA9glages \xD0\x9D\xD0\xB0\xD1\x81\xD1\x82 \xE8\xA8\xAD\xE5\xAE\x9A";
    fs::create_directory(TempFolder::PathOf(folder));
    const std::string file = folder + "/OrvekResEdit.ini";
    // The fixture's Store and Load work on Path alone, so this file needs its own pair. Both are
    // binary, to keep CRLF intact on each platform.
    const auto write = [&](const std::string& content) {
        std::ofstream out(TempFolder::PathOf(file), std::ios::binary);
        out << content;
    };
    const auto read = [&] {
        std::ifstream in(TempFolder::PathOf(file), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    write("; \xC3\xA9t\xC3\xA9\r\n[General]\r\nGrid = 0\r\n\r\n[1.004-2.017]\r\nLogos=1-3\r\n");
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("General", "Grid", "d"), "0");
    EXPECT_EQ(ini.ReadString("1.004-2.017", "Logos", "d"), "1-3");
    // Two keys in one call: Grid is replaced with its blanks kept, and Fonts is added after it in
    // the plain form.
    ini.WriteStrings("General", {{"Grid", "1"}, {"Fonts", "Petite police"}});
    EXPECT_EQ(read(), "; \xC3\xA9t\xC3\xA9\r\n[General]\r\nGrid = 1\r\nFonts=Petite police\r\n\r\n"
                      "[1.004-2.017]\r\nLogos=1-3\r\n");
    EXPECT_EQ(TempFolder::Entries(folder), std::vector<std::string>{"OrvekResEdit.ini"});

    const std::string nowhere = folder + "/\xE8\xA8\xAD/OrvekResEdit.ini";
    try {
        TIniFile(nowhere).WriteString("General", "Grid", "1");
        ADD_FAILURE() << "a settings file in a missing folder was written";
    } catch (const EStoreError& error) {
        // Searching backwards from position 0 can match at the start only, so this tests the
        // beginning of the message and leaves the reason after the colon open.
        EXPECT_EQ(std::string(error.what()).rfind("Cannot write the settings file " + nowhere + ": ", 0), 0u)
            << error.what();
    }
}

TEST_F(TIniTest, OversizedFileReadsEmptyAndIsNeverTruncated)
{
    // The key stands at the very start and the filler is one long comment line. With 18 characters
    // ahead of MaxFileSize filler characters, the file is over the limit by 18. Getting the
    // default for Grid thus shows that the file is refused whole and not read up to the limit.
    std::string big = "[General]\nGrid=1\n;";
    big.append(static_cast<std::size_t>(TIniFile::MaxFileSize), 'x');
    Store(big);
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadString("General", "Grid", "d"), "d");
    // Since the file reads as empty, a write based on that would replace it with a single key. It
    // has to throw instead, and the size check below confirms that nothing was cut.
    EXPECT_THROW(ini.WriteString("General", "Grid", "0"), EStoreError);
    EXPECT_EQ(Load().size(), big.size());
}

}  // namespace
