// Code pages: every byte of the code pages translators meet most decodes to
// its character and encodes back, what a code page lacks is refused (never
// "?"), the 31-byte limit counts bytes, undefined bytes survive edits around
// them, and the settings key names a version's code page.
#include <QStringDecoder>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "codepage/CodePage.h"
#include "codepage/FontSlots.h"
#include "codepage/VersionCodePage.h"
#include "filters/ResFilter.h"
#include "store/StoreError.h"
#include "tests/platform/SettingsFileFixture.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The tests spell characters outside ASCII as UTF-8 escapes, so the expected texts do not depend
// on the encoding the compiler assumes for the source.
QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// Bytes 1 to 255 in order. Byte 0 is left out because it ends a text.
std::string AllBytes()
{
    std::string bytes;
    for (int b = 1; b < 256; ++b)
        bytes.push_back(char(b));
    return bytes;
}

// One row of expectations for a code page. Most tests loop over Cases(), so a new row is put
// through decoding, refusals, the length limit and the font slots at once.
struct TCodePageCase {
    // Passed to TCodePage::Named and expected back from Key(), so it must be in the form Key()
    // returns, not an alias such as "cp1251".
    const char* Key;
    const char* Name;
    std::vector<std::pair<uint8_t, char32_t>> Known;  // bytes and their characters
    // Bytes without a character. They decode to the replacement character and their font slots
    // hold 0. A byte missing from this set fails the test, as does one listed here by mistake.
    std::set<int> Undefined;
    char32_t Missing;    // a character the code page lacks
    // Must take two bytes in UTF-8 and one in the code page: only then does a text of 31 letters
    // tell a count of bytes in the code page from a count in UTF-8.
    const char* Letter;  // a letter of its script, 31 of which fill a text
    // From byte 161 on, the slot is the byte less 65: 161 - 65 = 96, and 192 - 65 = 127 for the
    // next field.
    char32_t Slot96;     // the character of byte 161
    char32_t Slot127;    // the character of byte 192
};

const std::vector<TCodePageCase>& Cases()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The set is empty for 1252 because bytes such as 0x81 decode to the control character
    // of the same value and so count as defined.
    static const std::vector<TCodePageCase> cases = {
        {"1250",
         "windows-1250",
         {{0x8A, 0x0160}, {0xB9, 0x0105}, {0xE8, 0x010D}, {0x41, 'A'}},
         {},
         0x0416,
         "\xC5\x99",
         0x02C7,
         0x0154},
        {"1251",
         "windows-1251",
         {{0xC0, 0x0410}, {0xA8, 0x0401}, {0xFF, 0x044F}, {0x88, 0x20AC}},
         {},
         0x00E9,
         "\xD0\x96",
         0x040E,
         0x0410},
        {"1252",
         "windows-1252",
         {{0x80, 0x20AC}, {0x81, 0x0081}, {0x9D, 0x009D}, {0xE9, 0x00E9}},
         {},
         0x0416,
         "\xC3\xA9",
         0x00A1,
         0x00C0},
        {"1253",
         "windows-1253",
         {{0xC1, 0x0391}, {0xF9, 0x03C9}, {0xA2, 0x0386}},
#ifdef _WIN32
         {0xAA, 0xD2, 0xFF},  // Windows' converter has no character for 0xAA either
#else
         {0xD2, 0xFF},
#endif
         0x0416,
         "\xCE\xA9",
         0x0385,
         0x0390},
        {"KOI8-R",
         "KOI8-R",
         {{0xE1, 0x0410}, {0xC1, 0x0430}, {0xB3, 0x0401}, {0x9A, 0x00A0}},
         {},
         0x00E9,
         "\xD0\x96",
         0x2551,
         0x044E},
    };
    return cases;
}

TEST(CodePage, EveryByteDecodesToItsCharacterAndEncodesBack)
{
    for (const TCodePageCase& c : Cases()) {
        SCOPED_TRACE(c.Key);
        const TCodePage page = TCodePage::Named(c.Key);
        EXPECT_EQ(page.Key(), c.Key);
        EXPECT_EQ(page.Name(), c.Name);
        for (const auto& [byte, character] : c.Known)
            EXPECT_EQ(page.CharacterOf(byte), character) << int(byte);

        // Collects the characters met so far. A character that came from two bytes could not be
        // encoded back to both.
        std::set<char32_t> seen;
        for (int b = 1; b < 256; ++b) {
            const std::string byte(1, char(b));
            const QString decoded = page.Decode(byte);
            // One byte must give one UTF-16 unit, since the checks below look at decoded[0] alone.
            ASSERT_EQ(decoded.size(), 1) << b;
            const TEncodedText encoded = page.Encode(decoded);
            // Undefined bytes share one replacement character, so they leave the loop before the
            // uniqueness check, which the second of them would fail.
            if (c.Undefined.count(b) != 0) {
                EXPECT_FALSE(page.IsDefined(uint8_t(b))) << b;
                EXPECT_EQ(decoded[0].unicode(), UndefinedCharacter) << b;
                EXPECT_FALSE(encoded.Ok()) << b;  // the replacement stands for no byte in particular
                continue;
            }
            EXPECT_TRUE(page.IsDefined(uint8_t(b))) << b;
            EXPECT_TRUE(seen.insert(page.CharacterOf(uint8_t(b))).second) << "two bytes give one character: " << b;
            ASSERT_TRUE(encoded.Ok()) << b;
            EXPECT_EQ(encoded.Bytes, byte) << b;
        }
        // A text of every byte, undefined ones included, comes back whole.
        const std::string all = AllBytes();
        // The second argument is the text as stored. Encode takes from it the bytes behind the
        // replacement characters, which it refuses when it has nothing to compare with. For 1253,
        // 0xD2 and 0xFF look alike once decoded and still come back as themselves.
        EXPECT_EQ(page.Encode(page.Decode(all), all).Bytes, all);
    }
}

TEST(CodePage, CharactersTheCodePageLacksAreRefusedWhereTheyStand)
{
    for (const TCodePageCase& c : Cases()) {
        SCOPED_TRACE(c.Key);
        const TCodePage page = TCodePage::Named(c.Key);
        // The missing character stands at index 2, after "ab" and before "c". Encoding stops
        // there: the index is 2, the bytes so far are "ab", and "c" is not reached.
        const QString text = QStringLiteral("ab") + QString::fromUcs4(&c.Missing, 1) + QStringLiteral("c");
        const TEncodedText encoded = page.Encode(text);
        EXPECT_FALSE(encoded.Ok());
        EXPECT_EQ(encoded.BadIndex, 2);
        EXPECT_EQ(encoded.BadCharacter, c.Missing);
        EXPECT_EQ(encoded.Bytes, "ab");
        EXPECT_EQ(encoded.Bytes.find('?'), std::string::npos);

        const TTextEntry entry = EncodeTextEntry(text, "", page);
        EXPECT_FALSE(entry.Accepted);
        EXPECT_EQ(entry.Refusal, MissingCharacterText(page, c.Missing));
        // Outside the BMP: one character, refused at its place.
        const TEncodedText emoji = page.Encode(Utf8("x\xF0\x9F\x98\x80y"));
        // U+1F600 is a surrogate pair in a QString, two units from index 1 on. The index must
        // point to the first unit and the character must be the joined value, not half of the
        // pair.
        EXPECT_EQ(emoji.BadIndex, 1);
        EXPECT_EQ(emoji.BadCharacter, char32_t(0x1F600));
        // Byte 0 ends a text: no text holds it.
        EXPECT_FALSE(page.Encode(QString(QChar(0))).Ok());
    }
    EXPECT_EQ(MissingCharacterText(TCodePage::Named("1251"), 0xE9),
              Utf8("windows-1251 has no character '\xC3\xA9' (U+00E9)"));
    // A control character has no visible form, so the message gives its number without the quoted
    // character.
    EXPECT_EQ(MissingCharacterText(TCodePage::Named("1251"), 0x09), "windows-1251 has no character U+0009");
}

TEST(CodePage, TheTextLimitCountsBytesOfTheCodePage)
{
    for (const TCodePageCase& c : Cases()) {
        SCOPED_TRACE(c.Key);
        const TCodePage page = TCodePage::Named(c.Key);
        QString text;
        for (int i = 0; i < 31; ++i)
            text += Utf8(c.Letter);
        const TTextEntry full = EncodeTextEntry(text, "", page);
        ASSERT_TRUE(full.Accepted) << full.Refusal.toStdString();
        EXPECT_EQ(full.Bytes.size(), 31u);  // 62 bytes in UTF-8
        // 32 letters are refused even though the stored text passed along is itself valid and
        // full. The limit applies to the new text.
        const TTextEntry over = EncodeTextEntry(text + Utf8(c.Letter), full.Bytes, page);
        EXPECT_FALSE(over.Accepted);
        EXPECT_EQ(over.Refusal, TooLongText(page));
    }
    EXPECT_EQ(TooLongText(TCodePage::Named("KOI8-R")), "A text holds at most 31 bytes in KOI8-R");
}

TEST(CodePage, UndefinedBytesSurviveEditsAroundThem)
{
    const TCodePage greek = TCodePage::Named("1253");
    // 0xD2 has no character in windows-1253, so the text is shown with a replacement character in
    // the middle.
    const std::string stored = "\xC1\xD2\xC2";  // Alpha, an undefined byte, Beta
    const QString shown = greek.Decode(stored);
    EXPECT_EQ(shown, Utf8("\xCE\x91\xEF\xBF\xBD\xCE\x92"));

    // What the user leaves in the field, in UTF-8, and the bytes that should then be stored.
    struct TEdit {
        const char* Typed;
        std::string Stored;
    };
    // The undefined byte stands at index 1 in the stored text, but at 0 once Alpha is deleted and
    // at 2 once Gamma is put in front. Looking it up by the same index would therefore fail; the
    // unchanged text around the edit has to be matched.
    const TEdit edits[] = {
        {"\xCE\x91\xEF\xBF\xBD\xCE\x92", stored},                      // untouched
        {"\xCE\x91\xEF\xBF\xBD\xCE\x92\xCE\x93", "\xC1\xD2\xC2\xC3"},  // Gamma typed at the end
        {"\xEF\xBF\xBD\xCE\x92", "\xD2\xC2"},                          // Alpha deleted
        {"\xCE\x93\xCE\x91\xEF\xBF\xBD\xCE\x92", "\xC3\xC1\xD2\xC2"},  // Gamma typed at the start
    };
    for (const TEdit& e : edits) {
        const TTextEntry entry = EncodeTextEntry(Utf8(e.Typed), stored, greek);
        ASSERT_TRUE(entry.Accepted) << e.Typed;
        EXPECT_EQ(entry.Bytes, e.Stored) << e.Typed;
    }
    // A replacement typed or pasted anew stands for no byte.
    EXPECT_FALSE(EncodeTextEntry(Utf8("\xCE\x91\xEF\xBF\xBD"), "", greek).Accepted);
    // Replacing the undefined byte itself by a letter works as any edit.
    EXPECT_EQ(EncodeTextEntry(Utf8("\xCE\x91\xCE\x93\xCE\x92"), stored, greek).Bytes, "\xC1\xC3\xC2");
}

TEST(CodePage, NamesAndTheDefault)
{
    // Spaces around the name, letter case, prefixes and separators do not matter. Equality is that
    // of the code page, not of the spelling.
    EXPECT_EQ(TCodePage::Named(" Windows-1251 "), TCodePage::Named("1251"));
    EXPECT_EQ(TCodePage::Named("cp1251"), TCodePage::Named("1251"));
    EXPECT_EQ(TCodePage::Named("windows1251"), TCodePage::Named("1251"));  // without the dash
    EXPECT_EQ(TCodePage::Named("koi8r").Key(), "KOI8-R");
    EXPECT_EQ(TCodePage::Named("koi8_u").Key(), "KOI8-U");
    EXPECT_EQ(TCodePage::Named("iso8859-5").Name(), "ISO-8859-5");
    EXPECT_EQ(TCodePage::Named("iso_8859_2").Key(), "ISO-8859-2");
    // 1252 is the default, whatever the spelling.
    EXPECT_EQ(TCodePage::Named("1252"), TCodePage());
    EXPECT_EQ(TCodePage().Key(), "1252");
    // Names that look close must be refused too: 1249 lies just below the Windows range, ISO 8859
    // has no part 12 or 17, UTF-8 is not a code page of single bytes, and the cp prefix goes with
    // numbers only.
    for (const char* unknown : {"Klingon", "1249", "ISO-8859-12", "ISO-8859-17", "", "utf-8", "cpKOI8-R"}) {
        try {
            TCodePage::Named(unknown);
            ADD_FAILURE() << unknown;
        } catch (const EStoreError& e) {
            // The message repeats the name as it was given, not a normalized form.
            EXPECT_EQ(std::string(e.what()), std::string("Unknown code page ") + unknown);
        }
    }
    const std::vector<std::string> available = TCodePage::Available();
    // Only the presence of these keys is required; the list may hold others.
    for (const char* key : {"1250", "1251", "1252", "1253", "1254", "1255", "1256", "1257", "1258", "KOI8-R", "KOI8-U",
                            "ISO-8859-1", "ISO-8859-5", "ISO-8859-7", "ISO-8859-15"})
        EXPECT_NE(std::find(available.begin(), available.end(), key), available.end()) << key;
}

TEST(CodePage, TheBuiltInDefaultIsQtsWindows1252)
{
    QStringDecoder qt("windows-1252");
    const std::string all = AllBytes();
    // Whether Qt knows the name depends on how it was built. Where it does, one comparison of the
    // 255 bytes settles the matter and the other yardsticks are not needed.
    if (qt.isValid()) {
        EXPECT_EQ(TCodePage().Decode(all), qt.decode(QByteArrayView(all.data(), qsizetype(all.size()))));
        return;
    }
#ifdef _WIN32
    // Qt without ICU: Windows' own 1252 is the yardstick, its five undefined
    // bytes as the control characters of the same value included.
    const TCodePage western;
    for (int b = 1; b < 256; ++b) {
        const char byte = char(b);
        wchar_t wide[2] = {};
        // The call returns the number of wide characters written. It must be exactly 1, or wide[0]
        // would not be the whole character of this byte.
        ASSERT_EQ(MultiByteToWideChar(1252, 0, &byte, 1, wide, 2), 1) << b;
        EXPECT_EQ(western.CharacterOf(uint8_t(b)), char32_t(wide[0])) << b;
    }
#else
    GTEST_SKIP() << "Qt has no converter for windows-1252 here";
#endif
}

TEST(FontSlots, SlotsHoldTheCharactersOfTheCodePage)
{
    for (const TCodePageCase& c : Cases()) {
        SCOPED_TRACE(c.Key);
        const TCodePage page = TCodePage::Named(c.Key);
        // Slots 0 and 1 both hold a space.
        EXPECT_EQ(SlotCharacter(0, page), U' ');
        EXPECT_EQ(SlotCharacter(1, page), U' ');
        EXPECT_EQ(SlotCharacter(SlotOfByte('A'), page), U'A');
        EXPECT_EQ(SlotCharacter(96, page), c.Slot96);
        EXPECT_EQ(SlotCharacter(127, page), c.Slot127);
        // The valid slots are 0 to FontSlotCount - 1. The first number past either end gives 0
        // instead of a character.
        EXPECT_EQ(SlotCharacter(FontSlotCount, page), 0u);
        EXPECT_EQ(SlotCharacter(-1, page), 0u);
        for (int slot = 0; slot < FontSlotCount; ++slot) {
            const int byte = SlotByte(slot);
            if (c.Undefined.count(byte) != 0) {
                EXPECT_EQ(SlotCharacter(slot, page), 0u) << slot;  // left untouched by the font maker
            } else if (slot > 0) {
                // Byte and slot must lead back to each other. Slot 0 is left out because it shares
                // the space with slot 1, and one byte can map back to only one of them.
                EXPECT_EQ(SlotOfByte(byte), slot);
            }
        }
    }
    // Bytes 127 to 160 have no slot: slot 95 is byte 126 and slot 96 is byte 161. Both ends of the
    // gap are tried here.
    EXPECT_EQ(SlotOfByte(127), -1);
    EXPECT_EQ(SlotOfByte(160), -1);
    // The last slot: 255 - 65 = 190.
    EXPECT_EQ(SlotByte(190), 255);
}

class VersionCodePageTest : public TSettingsFileTest {};

TEST_F(VersionCodePageTest, TheVersionSectionNamesItsCodePage)
{
    // The key is written with spaces around the equals sign and after the value, and with an alias
    // as its value. Reading must cope with all three, and saving must keep the spacing before the
    // value.
    Store("[General]\nFonts=Small\n[1.004-2.017]\nIcons=Icon: 004\nCodePage = cp1251 \n[2.000-3.001]\nA=004\n"
          "[Error]\nCodePage=\n");
    EXPECT_EQ(LoadCodePage(Path, "1.004-2.017").Key(), "1251");
    EXPECT_EQ(LoadCodePage(Path, "2.000-3.001"), TCodePage());  // no key
    EXPECT_EQ(LoadCodePage(Path, "Error"), TCodePage());        // empty value
    // A settings file that does not exist gives the default and no error.
    EXPECT_EQ(LoadCodePage(Dir + "/none.ini", "1.004-2.017"), TCodePage());

    // Written as the settings value, every other line as it was, read back.
    SaveCodePage(Path, "2.000-3.001", TCodePage::Named("koi8-r"));
    SaveCodePage(Path, "1.004-2.017", TCodePage::Named("1253"));
    // A key already there keeps its place and its " = ", and only the value changes. A new key
    // goes to the end of its section, before the next heading, as KOI8-R: the canonical key is
    // written, not the spelling passed to Named.
    EXPECT_EQ(Load(), "[General]\nFonts=Small\n[1.004-2.017]\nIcons=Icon: 004\nCodePage = 1253\n[2.000-3.001]\n"
                      "A=004\nCodePage=KOI8-R\n[Error]\nCodePage=\n");
    EXPECT_EQ(LoadCodePage(Path, "2.000-3.001").Key(), "KOI8-R");
    EXPECT_EQ(LoadCodePage(Path, "1.004-2.017").Key(), "1253");
    TResFilter filters;
    filters.LoadForVersion(Path, "2.000-3.001", nullptr);
    // The section now holds A and CodePage. Only A may count as a filter, or the code page would
    // turn up among the views.
    EXPECT_EQ(filters.FilterCount(), 1);

    Store("[1.004-2.017]\nCodePage=Klingon\n");
    try {
        // Unlike a missing key, an unknown name is an error and does not fall back to the default.
        // The message adds the section and the file, so the user can find the line to correct.
        LoadCodePage(Path, "1.004-2.017");
        ADD_FAILURE();
    } catch (const EStoreError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unknown code page Klingon in section [1.004-2.017] of the settings file " + Path);
    }
}

}  // namespace
