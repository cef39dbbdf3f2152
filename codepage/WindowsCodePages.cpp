#include "codepage/WindowsCodePages.h"

#ifdef _WIN32
#include <windows.h>

namespace {

// The number Windows gives each code page of the settings' list.
unsigned NumberOf(const std::string& key)
{
    if (key.size() == 4 && key >= "1250" && key <= "1258")
        return unsigned(std::stoul(key));
    if (key == "KOI8-R")
        return 20866;
    if (key == "KOI8-U")
        return 21866;
    static const std::string iso = "ISO-8859-";
    if (key.compare(0, iso.size(), iso) == 0) {
        const int part = std::stoi(key.substr(iso.size()));
        if ((part >= 1 && part <= 9) || part == 13 || part == 15)
            return unsigned(28590 + part);
    }
    return 0;
}

}  // namespace

unsigned WindowsCodePageOf(const std::string& key)
{
    const unsigned number = NumberOf(key);
    return number != 0 && IsValidCodePage(number) ? number : 0;
}

bool WindowsDecodeByte(unsigned codePage, uint8_t byte, char16_t& character)
{
    if (codePage == 0)
        return false;
    const char in = char(byte);
    wchar_t out[2] = {};
    // With MB_ERR_INVALID_CHARS a byte without a character is an error
    // rather than a default character.
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &in, 1, out, 2) != 1)
        return false;
    // Windows gives some undefined bytes (0xAA, 0xD2 and 0xFF of 1253) a
    // character of the private use area instead: no character either.
    if (out[0] == 0xFFFD || (out[0] >= 0xD800 && out[0] <= 0xF8FF))
        return false;
    // The character must come back as the same byte, not as a best fit.
    char back[2] = {};
    BOOL usedDefault = FALSE;
    if (WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, out, 1, back, 2, nullptr, &usedDefault) != 1 ||
        usedDefault || uint8_t(back[0]) != byte)
        return false;
    character = char16_t(out[0]);
    return true;
}
#else
unsigned WindowsCodePageOf(const std::string&)
{
    return 0;
}

bool WindowsDecodeByte(unsigned, uint8_t, char16_t&)
{
    return false;
}
#endif
