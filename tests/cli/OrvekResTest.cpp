// orvekres on the demo file: every command, its error path, and the round
// trips a script relies on.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ReadOnlyFolder.h"
#include "tests/cli/CliFixture.h"
#include "tests/fontfile/CellFont.h"

// The two demo forms must both come back identical. The differing answer comes from a file edited
// by hand, so that the expected offset is known beforehand. A difference is reported on standard
// output with status 1, while a missing file puts its message on standard error under the same
// status.
TEST_F(OrvekResTest, CheckFindsBothDemoFormsByteForByteAndShowsWhereACopyDiffers)
{
    for (const char* name : {"demo.bin", "demo-image.bin"}) {
        const TRun run = Run({"check", DemoPath(name).toStdString()});
        EXPECT_EQ(run.Status, 0) << name << run.Err;
        EXPECT_NE(run.Out.find("identical"), std::string::npos) << run.Out;
    }
    // Index entries in another order read fine, but the tree is written back
    // with its index in order: the first difference is the first offset.
    Bytes bytes = ReadAll(Path("demo.bin"));
    // Index entries lie six bytes apart from byte 3 on: the ids are at 3 and 9, the three-byte
    // offsets at 6 to 8 and 12 to 14. Id and offset must move together, or the two resources would
    // trade their contents instead of their places in the index.
    std::swap(bytes[3], bytes[9]);  // ids of the first two entries
    for (int i = 0; i < 3; ++i)
        std::swap(bytes[6 + i], bytes[12 + i]);  // and their offsets
    QFile f(Path("swapped.bin"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const TRun run = Run({"check", Local("swapped.bin")});
    EXPECT_EQ(run.Status, 1);
    // Offset 6 being the first difference means that bytes 0 to 5 are written as they were read,
    // the swapped id at byte 3 among them. A change in how the index is ordered or laid out on
    // writing moves this number.
    EXPECT_NE(run.Out.find("differs, first difference at offset 6 (0x6): file 20, written 17"), std::string::npos)
        << run.Out;

    const TRun missing = Run({"check", Local("nothing.bin")});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Err, "Error opening file " + Local("nothing.bin") + ": " + Reason(ENOENT) + ".\n");
}

// Runs info on both forms of the demo and on a plain text file. The counts are fixed properties of
// demo.bin, so a change to the demo has to be followed here.
TEST_F(OrvekResTest, InfoTellsTheFormVersionAndKinds)
{
    const TRun file = Run({"info", File});
    ASSERT_EQ(file.Status, 0) << file.Err;
    // The kinds must add up to the total: 220 + 37 + 7 + 5 = 269. The newline closing each string
    // pins the end of its number, since a search for "Filters: 8" alone would also match "Filters:
    // 80". The order of the lines is not tested.
    for (const char* line :
         {"Form: resource file\n", "Version: 9.001-9.042\n", "Resources: 269 (11 at the top level)\n",
          "  images: 220\n", "  texts: 37\n", "  lists: 7\n", "  data: 5\n", "Filters: 8\n"})
        EXPECT_NE(file.Out.find(line), std::string::npos) << line;

    const TRun image = Run({"info", DemoPath("demo-image.bin").toStdString()});
    ASSERT_EQ(image.Status, 0) << image.Err;
    EXPECT_NE(image.Out.find("Form: raw firmware image\n"), std::string::npos);

    // Not a resource file: the editor's message, with its period.
    QFile text(Path("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some notes, nothing like a firmware file\n");
    text.close();
    const TRun bad = Run({"info", Local("notes.txt")});
    EXPECT_EQ(bad.Status, 1);
    EXPECT_EQ(bad.Err, "File is not an Orvek resource file.\n");
    EXPECT_EQ(bad.Out, "");
}

// Compares the whole tree, a filter's view and the subtree of one list, then the two ways a
// selection can fail. The line counts are written as sums that follow the demo's structure.
TEST_F(OrvekResTest, TreeListsEveryResourceOrAFilterView)
{
    const TRun all = Run({"tree", File});
    ASSERT_EQ(all.Status, 0) << all.Err;
    const std::vector<std::string> lines = Split(all.Out);
    // An assertion that ends the test, because the lines below index into the vector and would
    // read past its end if the output were short.
    ASSERT_EQ(lines.size(), 269u);
    EXPECT_EQ(lines[0], "001          001 - text       type 1  length 18");
    EXPECT_EQ(lines[1], "002          002 - list: 36   type 9  length 897");
    EXPECT_EQ(lines.back(), "011          011 -            type 4  length 0");

    // The view of a filter as the editor lists it: display names (the demo's
    // settings turn them on), separators, and the texts of a star entry.
    const TRun view = Run({"tree", File, "--filter", "Main screen"});
    ASSERT_EQ(view.Status, 0) << view.Err;
    const std::vector<std::string> viewLines = Split(view.Out);
    // In order: 2 splash lines, a separator at index 2, 3 icons from index 3, a second separator
    // at index 6, and the 36 texts of list 002, 43 lines in all.
    ASSERT_EQ(viewLines.size(), 2u + 1 + 3 + 1 + 36);
    // The id path is padded to 9 columns and the name follows, so 9 + 8 characters end right after
    // "Splash_0". Cutting there leaves the type and length columns out of the comparison.
    EXPECT_EQ(viewLines[0].substr(0, 17), "007      Splash_0");
    EXPECT_EQ(viewLines[2], "         --------------------");
    EXPECT_EQ(viewLines[3].substr(0, 15), "003-001  Icon_0");

    const TRun nested = Run({"tree", File, "--list", "6"});
    ASSERT_EQ(nested.Status, 0) << nested.Err;
    // The 3 entries of list 006, then 5 and 4 entries nested below them: 12 lines. The list itself
    // has no line of its own, and the path is accepted without its leading zeros.
    EXPECT_EQ(Split(nested.Out).size(), 3u + 5 + 4);

    const TRun noFilter = Run({"tree", File, "--filter", "Nope"});
    EXPECT_EQ(noFilter.Status, 1);
    EXPECT_EQ(noFilter.Err, "Filter not found : Nope.\n");
    // 001 is a well-formed path to an existing text, so this is an error of the content with
    // status 1. A path that cannot be parsed is a usage error with status 2.
    const TRun notList = Run({"tree", File, "--list", "001"});
    EXPECT_EQ(notList.Status, 1);
    EXPECT_EQ(notList.Err, "Not a list : 001.\n");
}

// Goes through a table of one resource per form of output, then replaces a text to test the
// conversion from code page 1252. The replacement has to come last: it overwrites 001 in the
// test's copy, and the table expects the old text there.
TEST_F(OrvekResTest, ShowDrawsEachKindOfResource)
{
    struct TCase {
        const char* Path;
        std::vector<std::string> FirstLines;
        size_t LineCount;
    };
    // Only the first lines are compared in full; the count covers the rest. For the bitmap, 17 is
    // a heading plus 16 rows. Its name is Icon_8 at 003-009 because display names count from 0 and
    // ids from 1.
    const TCase cases[] = {
        {"001", {"Orvek Demo Player"}, 1},
        // A code page 1252 text comes out as UTF-8.
        {"002-019",
         {"Fran\xC3\xA7"
          "ais"},
         1},
        {"010", {"000000: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ................"}, 19},
        {"003-009", {"Icon_8: 16 x 16", "................", "...####..####..."}, 17},
        {"006", {"006-001  001 - list: 5  type 9  length 198"}, 3},
    };
    for (const TCase& c : cases) {
        const TRun run = Run({"show", File, c.Path});
        ASSERT_EQ(run.Status, 0) << c.Path << run.Err;
        const std::vector<std::string> lines = Split(run.Out);
        EXPECT_EQ(lines.size(), c.LineCount) << c.Path;
        // The count check above does not end the test, so the loop is also bounded by the lines
        // that were really printed.
        for (size_t i = 0; i < c.FirstLines.size() && i < lines.size(); ++i)
            EXPECT_EQ(lines[i], c.FirstLines[i]) << c.Path;
    }
    // A text whose code page 1252 bytes also read as UTF-8 shows as the editor shows it.
    QFile kvx(Path("text.kvx"));
    ASSERT_TRUE(kvx.open(QIODevice::WriteOnly));
    // The length 9 is given because the literal holds zero bytes, at which a plain string would
    // end. In code page 1252 the bytes C3 and A9 are two characters, and each becomes two bytes in
    // UTF-8: C3 83 and C2 A9. Showing C3 A9 unchanged would mean the text had been taken for
    // UTF-8.
    kvx.write(QByteArray("\x03\x00\x00\x01\x00\x00\xC3\xA9\x00", 9));
    kvx.close();
    ASSERT_EQ(Run({"import", File, "001", Local("text.kvx")}).Status, 0);
    EXPECT_EQ(Run({"show", File, "001"}).Out, "\xC3\x83\xC2\xA9\n");

    const TRun missing = Run({"show", File, "012"});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Err, "Resource not found : 012.\n");
}

// Exports the font's bitmaps and imports the same files with the same selection and naming. Both
// commands need the same --filter and --names, because the file names are derived from them.
TEST_F(OrvekResTest, ExportedBitmapsComeBackUnchanged)
{
    const Bytes before = ReadAll(Path("demo.bin"));
    const TRun exported = Run({"export-bitmaps", File, Local("bitmaps"), "--filter", "Font", "--names"});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    EXPECT_EQ(exported.Out, "190 bitmaps exported\n");
    EXPECT_TRUE(QFileInfo(Path("bitmaps/Demo font_33.bmp")).isFile());

    const TRun imported = Run({"import-bitmaps", File, Local("bitmaps"), "--filter", "Font", "--names"});
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    // No "Resources saved" line follows, as nothing changed and no -o was given.
    EXPECT_EQ(imported.Out, "190 bitmaps imported, 0 changed\n");
    EXPECT_EQ(ReadAll(Path("demo.bin")), before) << "an unchanged file is left alone";

    // With -o the result is written even so, byte for byte the input.
    const TRun copy =
        Run({"import-bitmaps", File, Local("bitmaps"), "--filter", "Font", "--names", "-o", Local("copy.bin")});
    ASSERT_EQ(copy.Status, 0) << copy.Err;
    EXPECT_EQ(ReadAll(Path("copy.bin")), before);

    // A folder that cannot be made: the editor's message, nothing written.
    QFile blocker(Path("plain"));
    // A plain file already holds the folder's name, so making the folder fails for any user, root
    // included, which a test based on permissions could not promise.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const TRun bad = Run({"export-bitmaps", File, Local("plain"), "--list", "003"});
    EXPECT_EQ(bad.Status, 1);
    EXPECT_EQ(bad.Err, "Error opening folder " + Local("plain") + ".\n");
}

// Imports into a second file first and over the input itself afterwards. The input must still be
// untouched at the second step, so that the good bitmap there is again a real change that could
// wrongly be saved.
TEST_F(OrvekResTest, ImportedBitmapsChangeTheOutputOnlyAndADamagedOneStopsBeforeWriting)
{
    const Bytes before = ReadAll(Path("demo.bin"));
    ASSERT_TRUE(QDir(Dir.path()).mkpath("in"));
    QImage black(16, 16, QImage::Format_RGB32);
    black.fill(Qt::black);
    ASSERT_TRUE(black.save(Path("in/003-002.bmp"), "BMP"));

    // Relative names count from where the command was started, not from DIR.
    const QString previous = QDir::currentPath();
    // The current directory belongs to the whole process. It is put back before the first
    // assertion, since a failing one leaves the test at once and later tests would run in a
    // deleted folder.
    QDir::setCurrent(Dir.path());
    const TRun run = Run({"import-bitmaps", "demo.bin", "in", "--list", "003", "-o", "out.bin"});
    QDir::setCurrent(previous);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "1 bitmaps imported, 1 changed\nResources saved\n");
    EXPECT_EQ(ReadAll(Path("demo.bin")), before);
    const TRun shown = Run({"show", Local("out.bin"), "003-002"});
    EXPECT_EQ(Split(shown.Out)[1], "################");

    // Over the file itself, with a damaged bitmap after the good one.
    QFile damaged(Path("in/003-003.bmp"));
    // 003-002.bmp is still in the folder and would change the file by itself. The unchanged input
    // below therefore shows that the good bitmap was not saved on its own.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("BM not really a bitmap");
    damaged.close();
    const TRun bad = Run({"import-bitmaps", File, Local("in"), "--list", "003"});
    EXPECT_EQ(bad.Status, 1);
    EXPECT_EQ(bad.Err, "Error reading bitmap 003-003.bmp.\n");
    EXPECT_EQ(ReadAll(Path("demo.bin")), before) << "nothing is saved after a failure";
}

// Builds a run-length encoded BMP by hand, so that the number of pixels left unpainted is exact.
// The code bytes 10 00 paint 16 pixels with colour 0, and 00 01 ends the bitmap, leaving 16 x 16 -
// 16 = 240 pixels undefined.
TEST_F(OrvekResTest, APictureWithUndefinedPixelsIsImportedAndToldOnStandardError)
{
    // A 16 x 16 RLE8 file that paints its bottom row black and ends there.
    const QByteArray codes("\x10\x00\x00\x01", 4);
    // File header, info header and one palette entry of 4 bytes. The zero fill already makes that
    // entry black and leaves the fields not set below at zero.
    QByteArray bmp(14 + 40 + 4, '\0');
    // Writes 32 bits with the lowest byte first, as BMP stores its numbers, whatever the byte
    // order of the machine.
    auto put = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The whole file is 58 + 4 = 62 bytes, and the pixel codes start at 58, right after the
    // palette.
    put(2, uint32_t(bmp.size() + codes.size()));
    put(10, uint32_t(bmp.size()));
    put(14, 40);
    put(18, 16);
    // A positive height means that rows are stored from the bottom up, which is why the one
    // painted row is the last one shown.
    put(22, 16);
    // Two 16-bit fields in one write: the shift binds first, giving the bytes 01 00 08 00.
    put(26, 1 | 8 << 16);  // one plane, 8 bits
    put(30, 1);            // RLE8
    put(46, 1);            // one colour: black
    ASSERT_TRUE(QDir(Dir.path()).mkpath("rle"));
    QFile file(Path("rle/003-002.bmp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bmp + codes);
    file.close();

    const TRun run = Run({"import-bitmaps", File, Local("rle"), "--list", "003", "-o", Local("out.bin")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "240 pixels undefined in 003-002.bmp, taken as clear\n");
    const std::vector<std::string> shown = Split(Run({"show", Local("out.bin"), "003-002"}).Out);
    // Index 16 is read below, so a heading and 16 rows must be there.
    ASSERT_GE(shown.size(), 17u);
    EXPECT_EQ(shown[1], "................");
    EXPECT_EQ(shown[16], "################");
}

// Exports the list 006 and imports it in place of 008, so a whole subtree has to survive the trip.
// The output goes to another file, which leaves demo.bin as the untouched input for the refused
// import at the end.
TEST_F(OrvekResTest, ExportAndImportMoveAResourceThroughAnExchangeFile)
{
    const TRun exported = Run({"export", File, "006", Local("kvx")});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    ASSERT_TRUE(QFileInfo(Path("kvx/006.kvx")).isFile());
    const TRun blocked = Run({"export", File, "006", Local("kvx/006.kvx")});
    EXPECT_EQ(blocked.Status, 1);
    EXPECT_EQ(blocked.Err, "Error opening folder " + Local("kvx/006.kvx") + ".\n");

    const TRun imported = Run({"import", File, "008", Local("kvx/006.kvx"), "-o", Local("out.bin")});
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(imported.Out, "Resource 008 imported\nResources saved\n");
    const TRun tree = Run({"tree", Local("out.bin"), "--list", "008"});
    // The same 12 lines as the subtree of 006 in the original file: 3 + 5 + 4.
    EXPECT_EQ(Split(tree.Out).size(), 12u);
    EXPECT_EQ(Run({"check", Local("out.bin")}).Status, 0);

    // An exchange file of an unknown type leaves the file as it was.
    const Bytes before = ReadAll(Path("demo.bin"));
    QFile bad(Path("bad.kvx"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray("\x00\x00\x00\x05\x00\x00", 6));
    bad.close();
    const TRun refused = Run({"import", File, "008", Local("bad.kvx")});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Err, "Unknown resource type.\n");
    EXPECT_EQ(ReadAll(Path("demo.bin")), before);
}

// Run hands over OrvekResEdit.ini in the temporary folder as the default settings file, and false
// keeps --ini out of the arguments. A missing default file is accepted and means no settings,
// while a missing file named with --ini is an error.
TEST_F(OrvekResTest, SettingsComeFromBesideTheProgramUnlessNamed)
{
    // Without --ini: the program's folder (here the test's folder) has none,
    // so there are no filters and no display names.
    const TRun none = Run({"tree", File, "--filter", "Icons"}, false);
    EXPECT_EQ(none.Status, 1);
    EXPECT_EQ(none.Err, "Filter not found : Icons.\n");
    ASSERT_TRUE(QFile::copy(DemoPath("demo.ini"), Path("OrvekResEdit.ini")));
    EXPECT_EQ(Run({"tree", File, "--filter", "Icons"}, false).Status, 0);

    const TRun missing = Run({"info", File, "--ini", Local("nothing.ini")}, false);
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Err, "Error opening file " + Local("nothing.ini") + ": " + Reason(ENOENT) + ".\n");
}

// Every outcome of the command line in one table: 0 done; 1 an error of the
// files or their content (the editor's message, the system's reason after
// it); 2 a mistake in the command line, also one that only the command can
// judge, with the command's usage text.
TEST_F(OrvekResTest, ExitStatusTellsDoneErrorOrUsage)
{
    struct TCase {
        std::vector<std::string> Arguments;
        int Status;
        std::string Err;  // how standard error starts
    };
    const std::string missing = Local("nothing.bin");
    const std::string folder = Dir.path().toStdString();
    // A font of one glyph: font-import writes its 'A' and names the other 189 slots.
    const std::string bdf = Local("a.bdf");
    {
        QFile font(Path("a.bdf"));
        ASSERT_TRUE(font.open(QIODevice::WriteOnly));
        font.write(QByteArray::fromStdString(CellFont(8, 16, 4, {U'A'})));
    }
    const TCase cases[] = {
        {{"info", File}, 0, ""},
        {{"info", missing}, 1, "Error opening file " + missing + ": " + Reason(ENOENT) + ".\n"},
        {{"info", folder}, 1, "Error opening file " + folder + ": " + Reason(EISDIR) + ".\n"},
        {{"show", File, "012"}, 1, "Resource not found : 012.\n"},
        {{"tree", File, "--filter", "Icons"}, 1, "Filter not found : Icons.\n"},
        {{}, 2, "usage: orvekres"},
        {{"frobnicate", File}, 2, "orvekres: unknown command frobnicate\n"},
        {{"info"}, 2, "orvekres info: missing arguments\n"},
        {{"info", File, "extra"}, 2, "orvekres info: too many arguments\n"},
        {{"tree", File, "--filter"}, 2, "orvekres tree: option --filter needs a value\n"},
        {{"tree", File, "--colour", "red"}, 2, "orvekres tree: unknown option --colour\n"},
        {{"tree", File, "--filter", "Icons", "--list", "003"}, 2, "orvekres tree: --filter and --list name"},
        {{"import", File, "008"}, 2, "orvekres import: missing arguments\n"},
        {{"show", File, "001", "--filter", "Icons"}, 2, "orvekres show: unknown option --filter\n"},
        {{"show", File, "3x"}, 2, "orvekres show: malformed id path 3x "},
        {{"show", File, "003--009"}, 2, "orvekres show: malformed id path 003--009 "},
        {{"show", File, "003-"}, 2, "orvekres show: malformed id path 003- "},
        {{"tree", File, "--list", "icons"}, 2, "orvekres tree: malformed id path icons "},
        {{"export", File, "+6", folder}, 2, "orvekres export: malformed id path +6 "},
        {{"render-text", File, "Hello"}, 2, "orvekres render-text: render-text needs the font's view: --filter NAME\n"},
        {{"render-text", File, "--filter", "Font", "A", "--width", "wide"},
         2,
         "orvekres render-text: --width must be a number from 8 to 1024 : wide\n"},
        {{"transform", File, "003-009", "spin"}, 2, "orvekres transform: unknown operation spin\n"},
        // A command that wrote its output is done, whatever the report says is missing...
        {{"font-import", File, "Font", bdf, "-o", Local("a.bin"), "--ini", Settings}, 0, ""},
        // ... unless --strict makes it an error, before anything is written.
        {{"font-import", File, "Font", bdf, "--strict", "-o", Local("b.bin"), "--ini", Settings},
         1,
         "Nothing imported (--strict): " + bdf + " lacks 189 slots.\n"},
        // coverage is a check: 1 when something is missing.
        {{"coverage", File, "--ini", Settings}, 0, ""},
        {{"coverage", File, "--font", "Icons", "--ini", Settings}, 1, ""},
        {{"coverage", File, "--was", "Klingon", "--ini", Settings},
         2,
         "orvekres coverage: --was: Unknown code page Klingon"},
    };
    for (const TCase& c : cases) {
        const std::string line = c.Arguments.empty() ? std::string("(none)") : c.Arguments[0] + " ...";
        std::ostringstream out, err;
        EXPECT_EQ(RunOrvekRes(c.Arguments, "", out, err), c.Status) << line << "\n" << err.str();
        EXPECT_EQ(err.str().rfind(c.Err, 0), 0u) << line << "\n" << err.str();
        if (c.Status == 2) {
            EXPECT_NE(err.str().find("usage: orvekres"), std::string::npos) << line;
            EXPECT_EQ(out.str(), "") << line;
        }
    }
    EXPECT_TRUE(QFileInfo::exists(Path("a.bin")));
    EXPECT_FALSE(QFileInfo::exists(Path("b.bin")));
    for (const char* command : {"info", "tree", "show", "export-bitmaps", "import-bitmaps", "export", "import", "check",
                                "texts-import", "coverage", "font-import"}) {
        std::ostringstream out, err;
        EXPECT_EQ(RunOrvekRes({command, "--help"}, "", out, err), 0) << command;
        EXPECT_EQ(out.str().rfind(std::string("usage: orvekres ") + command + " ", 0), 0u) << out.str();
    }
}

// A save the folder refuses tells why, and the file stays as it was.
TEST_F(OrvekResTest, ASaveTheFolderRefusesSaysWhy)
{
    ASSERT_TRUE(QDir(Dir.path()).mkdir("card"));
    const std::string card = Local("card/demo.bin");
    ASSERT_TRUE(QFile::copy(Path("demo.bin"), Path("card/demo.bin")));
    const Bytes before = ReadAll(Path("card/demo.bin"));
    // The user nobody must reach and read the file to be refused by its
    // folder, and read the settings: a copy beside it, since the build's
    // own may lie where nobody may enter (a checkout in a private folder).
    ASSERT_TRUE(QFile::copy(DemoPath("demo.ini"), Path("demo.ini")));
    Settings = Local("demo.ini");
    ASSERT_TRUE(QFile::setPermissions(Dir.path(), QFile::permissions(Dir.path()) | TReadOnlyFolder::Reachable));
    for (const char* name : {"card/demo.bin", "demo.ini"})
        ASSERT_TRUE(
            QFile::setPermissions(Path(name), QFile::permissions(Path(name)) | QFile::ReadGroup | QFile::ReadOther));
    TRun over, beside;
    {
        const TReadOnlyFolder folder(Local("card"));
        if (!folder.Active())
            GTEST_SKIP() << "the folder cannot be made read-only for this process";
        over = Run({"transform", card, "003-009", "invert"});
        beside = Run({"transform", card, "003-009", "invert", "-o", Local("card/out.bin")});
    }
    EXPECT_EQ(over.Status, 1);
    EXPECT_EQ(over.Err, "Error writing file " + card + ": " + Reason(EACCES) + ".\n");
    EXPECT_EQ(beside.Status, 1);
    EXPECT_EQ(beside.Err, "Error writing file " + Local("card/out.bin") + ": " + Reason(EACCES) + ".\n");
    EXPECT_EQ(ReadAll(Path("card/demo.bin")), before);
    EXPECT_EQ(QDir(Path("card")).entryList(QDir::Files | QDir::Hidden), QStringList{"demo.bin"});
}

// Starts the real program in a process of its own, since the other tests call RunOrvekRes inside
// the test process and would not notice a program that needs a display to start.
TEST(OrvekResProgram, RunsWithoutADisplay)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes as well: a test machine that sets it to a platform without a display
    // would hide the dependency this test looks for.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ORVEK_ORVEKRES), {"info", DemoPath("demo.bin")});
    ASSERT_TRUE(process.waitForFinished(30000));
    // The exit code means something only after a normal exit, not after a crash.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(process.readAllStandardOutput().contains("Version: 9.001-9.042"));

    process.start(QStringLiteral(ORVEK_ORVEKRES), {"show"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 2);
}

// The program's own arguments, names outside every 8-bit code page among
// them, reach the files they name (on Windows through the narrow argv, in
// UTF-8 by the program's manifest), and an error names the file as given.
TEST(OrvekResProgram, TakesFileNamesInAnyScript)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    const QString file = folder.filePath(QString::fromUtf8("Русский-Ελληνικά.bin"));
    const QString texts = folder.filePath(QString::fromUtf8("Тексты-Κείμενα.po"));
    const QString font = folder.filePath(QString::fromUtf8("Шрифт-Γραμματοσειρά.bdf"));
    const QString output = folder.filePath(QString::fromUtf8("Новый-Νέο.bin"));
    ASSERT_TRUE(QFile::copy(DemoPath("demo-ru.bin"), file));
    const QString ini = DemoPath("demo.ini");
    const auto run = [](const QStringList& arguments, QByteArray* err = nullptr) {
        QProcess process;
        process.start(QStringLiteral(ORVEK_ORVEKRES), arguments);
        EXPECT_TRUE(process.waitForFinished(60000)) << arguments.join(' ').toStdString();
        const QByteArray error = process.readAllStandardError();
        if (err != nullptr)
            *err = error;
        return process.exitCode();
    };
    QByteArray err;
    EXPECT_EQ(run({"texts-export", file, "-o", texts, "--ini", ini}, &err), 0) << err.toStdString();
    EXPECT_EQ(run({"texts-import", file, texts, "--check", "--ini", ini}, &err), 0) << err.toStdString();
    EXPECT_EQ(run({"font-export", file, "Font", "-o", font, "--ini", ini}, &err), 0) << err.toStdString();
    EXPECT_EQ(run({"font-import", file, "Font", font, "-o", output, "--ini", ini}, &err), 0) << err.toStdString();
    EXPECT_EQ(run({"check", output}, &err), 0) << err.toStdString();
    EXPECT_TRUE(QFileInfo(texts).size() > 0);
    EXPECT_TRUE(QFileInfo(font).size() > 0);
    EXPECT_EQ(QFileInfo(output).size(), QFileInfo(file).size());

    const QString missing = folder.filePath(QString::fromUtf8("Нет-Όχι.bin"));
    EXPECT_EQ(run({"info", missing}, &err), 1);
    EXPECT_TRUE(err.contains(QDir::toNativeSeparators(missing).toUtf8()) || err.contains(missing.toUtf8()))
        << err.toStdString();
}

// The first transform writes elsewhere, and the view's two inversions cancel out, so the bytes
// read at the start serve as the reference to the end, after the refused commands too.
TEST_F(OrvekResTest, TransformChangesOneBitmapOrAFilterViewAndSavesSafely)
{
    const Bytes before = ReadAll(Path("demo.bin"));
    const TRun one = Run({"transform", File, "003-009", "shift-left", "-o", Local("out.bin")});
    ASSERT_EQ(one.Status, 0) << one.Err;
    EXPECT_EQ(one.Out, "1 bitmap changed\nResources saved\n");
    EXPECT_EQ(ReadAll(Path("demo.bin")), before);
    // Row 1 of the icon was "...####..####..."; it moves one column to the left and a clear pixel
    // enters on the right.
    EXPECT_EQ(Split(Run({"show", Local("out.bin"), "003-009"}).Out)[2], "..####..####....");

    // Every bitmap of a view, over the file itself; twice gives the file back.
    const TRun view = Run({"transform", File, "--filter", "Font", "invert"});
    ASSERT_EQ(view.Status, 0) << view.Err;
    // Without this check, an invert that did nothing would pass the comparison after the second
    // run.
    EXPECT_NE(ReadAll(Path("demo.bin")), before);
    ASSERT_EQ(Run({"transform", File, "--filter", "Font", "invert"}).Status, 0);
    EXPECT_EQ(ReadAll(Path("demo.bin")), before);

    EXPECT_EQ(Run({"transform", File, "003-009", "spin"}).Status, 2);
    EXPECT_EQ(Run({"transform", File, "--filter", "Font", "003-009", "invert"}).Status, 2);
    const TRun text = Run({"transform", File, "001", "invert"});
    EXPECT_EQ(text.Status, 1);
    EXPECT_EQ(text.Err, "Not a bitmap : 001.\n");
    EXPECT_EQ(ReadAll(Path("demo.bin")), before);
}
