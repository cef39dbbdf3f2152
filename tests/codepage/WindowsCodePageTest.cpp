// The code pages on Windows, where Qt (without ICU) converts only the UTF
// encodings and Latin-1: the tables come from Windows' own converters, every
// byte agrees with them in both directions, and the code pages Windows lacks
// are refused by name.
#include <gtest/gtest.h>

#include "codepage/CodePage.h"
#include "store/StoreError.h"

#ifdef _WIN32
#include <QStringDecoder>
#include <windows.h>

namespace {

struct TWindowsCase {
    const char* Key;
    unsigned Windows;
};

const TWindowsCase WindowsCases[] = {{"1250", 1250}, {"1251", 1251}, {"1253", 1253}, {"KOI8-R", 20866}};

// What Windows makes of one character of a code page: the byte, or -1.
int WindowsByteOf(unsigned codePage, char16_t character)
{
    const wchar_t in = wchar_t(character);
    char out[2] = {};
    BOOL usedDefault = FALSE;
    if (WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, &in, 1, out, 2, nullptr, &usedDefault) != 1 || usedDefault)
        return -1;
    return uint8_t(out[0]);
}

TEST(WindowsCodePage, EveryByteAgreesWithWindowsBothWays)
{
    for (const TWindowsCase& c : WindowsCases) {
        SCOPED_TRACE(c.Key);
        // Qt has no converter of its own for these here: Windows' is the one.
        ASSERT_FALSE(QStringDecoder(TCodePage::Named(c.Key).Name().c_str()).isValid());
        const TCodePage page = TCodePage::Named(c.Key);
        for (int b = 1; b < 256; ++b) {
            const char byte = char(b);
            wchar_t wide[2] = {};
            const bool windowsHasIt = MultiByteToWideChar(c.Windows, MB_ERR_INVALID_CHARS, &byte, 1, wide, 2) == 1 &&
                                      !(wide[0] >= 0xE000 && wide[0] <= 0xF8FF);
            EXPECT_EQ(page.IsDefined(uint8_t(b)), windowsHasIt) << b;
            if (!page.IsDefined(uint8_t(b))) {
                EXPECT_EQ(page.CharacterOf(uint8_t(b)), UndefinedCharacter) << b;
                continue;
            }
            EXPECT_EQ(page.CharacterOf(uint8_t(b)), char32_t(wide[0])) << b;
            // Windows puts the character back where the table has it.
            EXPECT_EQ(WindowsByteOf(c.Windows, char16_t(page.CharacterOf(uint8_t(b)))), b) << b;
        }
    }
}

// Each name reaches the Windows code page of that name: a letter of each
// that no neighbour has at that byte.
TEST(WindowsCodePage, EachNameIsItsOwnWindowsCodePage)
{
    const struct {
        const char* Key;
        uint8_t Byte;
        char32_t Character;
    } cases[] = {
        {"1250", 0x8A, 0x0160},        {"1254", 0xD0, 0x011E},        {"1255", 0xE0, 0x05D0},
        {"1256", 0xC7, 0x0627},        {"1257", 0xC0, 0x0104},        {"1258", 0xD5, 0x01A0},
        {"KOI8-R", 0xE1, 0x0410},      {"KOI8-U", 0xA4, 0x0454},      {"ISO-8859-2", 0xA1, 0x0104},
        {"ISO-8859-3", 0xA1, 0x0126},  {"ISO-8859-4", 0xA2, 0x0138},  {"ISO-8859-5", 0xB0, 0x0410},
        {"ISO-8859-6", 0xC7, 0x0627},  {"ISO-8859-7", 0xC1, 0x0391},  {"ISO-8859-8", 0xE0, 0x05D0},
        {"ISO-8859-9", 0xD0, 0x011E},  {"ISO-8859-13", 0xC0, 0x0104}, {"ISO-8859-15", 0xA4, 0x20AC},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCodePage::Named(c.Key).CharacterOf(c.Byte), c.Character) << c.Key;
}

TEST(WindowsCodePage, WhatWindowsLacksIsRefusedByName)
{
    // Windows has no ISO-8859-10, -11, -14 or -16: refused as on a system
    // without them, and left out of the choices.
    const std::vector<std::string> available = TCodePage::Available();
    for (const char* key : {"ISO-8859-10", "ISO-8859-11", "ISO-8859-14", "ISO-8859-16"}) {
        SCOPED_TRACE(key);
        try {
            TCodePage::Named(key);
            ADD_FAILURE() << "accepted";
        } catch (const EStoreError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Code page ") + key + " is not available on this system");
        }
        EXPECT_EQ(std::find(available.begin(), available.end(), key), available.end());
    }
    // Everything the player uses is there.
    for (const char* key : {"1250", "1251", "1252", "1253", "1254", "1255", "1256", "1257", "1258", "KOI8-R",
                            "KOI8-U", "ISO-8859-1", "ISO-8859-2", "ISO-8859-5", "ISO-8859-9", "ISO-8859-13",
                            "ISO-8859-15"})
        EXPECT_NE(std::find(available.begin(), available.end(), key), available.end()) << key;
    // A character Windows would give a best fit for ('Ā' as 'A' in 1252's
    // neighbours) is refused, never replaced.
    const TCodePage cyrillic = TCodePage::Named("1251");
    const TEncodedText encoded = cyrillic.Encode(QString::fromUtf8("\xD0\x96\xC4\x80"));
    EXPECT_FALSE(encoded.Ok());
    EXPECT_EQ(encoded.BadIndex, 1);
    EXPECT_EQ(encoded.BadCharacter, char32_t(0x0100));
    EXPECT_EQ(encoded.Bytes, "\xC6");
}

TEST(WindowsCodePage, AnUndefinedByteIsKeptThroughAnEdit)
{
    // 0xAA of 1253 has no character on Windows: it shows as U+FFFD and
    // comes back as it was when the text around it changes.
    const TCodePage greek = TCodePage::Named("1253");
    const std::string stored = "\xC1\xAA\xC2";
    const QString shown = greek.Decode(stored);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[1].unicode(), char16_t(UndefinedCharacter));
    const TEncodedText edited = greek.Encode(shown + QString::fromUtf8("\xCE\xA9"), stored);
    ASSERT_TRUE(edited.Ok());
    EXPECT_EQ(edited.Bytes, stored + "\xD9");
}

}  // namespace
#endif
