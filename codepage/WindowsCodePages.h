#pragma once
// The code pages through Windows' own converters, where Qt has none of its
// own (Qt without ICU converts only the UTF encodings and Latin-1).
#include <cstdint>
#include <string>

// The Windows code page number of a settings key ("1251" 1251, "KOI8-R"
// 20866, "ISO-8859-5" 28595); 0 for one Windows lacks (ISO-8859-10, -11,
// -14, -16) and on every other system.
unsigned WindowsCodePageOf(const std::string& key);

// The character of each byte alone as Windows converts it (MultiByteToWideChar),
// false for a byte it leaves undefined; false for every byte when the code
// page is not installed.
bool WindowsDecodeByte(unsigned codePage, uint8_t byte, char16_t& character);
