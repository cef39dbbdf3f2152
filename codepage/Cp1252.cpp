/*
 * Converts between code page 1252 bytes and QStrings and prepares the store's messages for the
 * window. HighControls serves both directions, by index from byte to character and by search on
 * the way back. StoreText falls back on Cp1252ToQString when the bytes are not UTF-8, and
 * ErrorReason passes a store error's reason through StoreText.
 */
#include "codepage/Cp1252.h"

#include <QList>
#include <QStringDecoder>
#include <algorithm>

#include "store/StoreError.h"

namespace {

// Characters of bytes 80 to 9F; the undefined places hold their own value.
const char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char FromCodePoint(char32_t c)
{
    // Outside 80 to 9F byte and code point are equal. The rest is searched: U+20AC stands at index
    // 0 and becomes byte 80.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (HighControls[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

QString Cp1252ToQString(const std::string& text)
{
    QString result;
    result.reserve(static_cast<qsizetype>(text.size()));
    for (char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0)
            result.append(QChar(HighControls[b - 0x80]));
        else
            result.append(QChar(static_cast<char16_t>(b)));
    }
    return result;
}

std::string QStringToCp1252(const QString& text)
{
    std::string result;
    // toUcs4 joins surrogate pairs, which is why a character outside the BMP yields a single "?".
    const QList<uint> codePoints = text.toUcs4();
    result.reserve(static_cast<size_t>(codePoints.size()));
    for (uint c : codePoints)
        result.push_back(FromCodePoint(static_cast<char32_t>(c)));
    return result;
}

QString StoreText(const std::string& text)
{
    // Most texts (every list label but a display name) are plain ASCII, and
    // the list labels thousands of lines at a time.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(text.data(), qsizetype(text.size()));
    // Stateless makes a sequence cut off at the end an error instead of a state kept for a next
    // call, so a text ending in a lone E9 byte is read as 1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(QByteArrayView(text.data(), qsizetype(text.size())));
    if (!utf8.hasError())
        return decoded;
    return Cp1252ToQString(text);
}

QString ErrorBoxText(const QString& message)
{
    // The empty test guards back(). A final letter or digit gets a ".", a final "." or "!" does
    // not.
    if (!message.isEmpty() && message.back() > QChar('.'))
        return message + ".";
    return message;
}

QString ErrorReason(const std::exception& error)
{
    const auto* store = dynamic_cast<const EStoreError*>(&error);
    return store != nullptr ? StoreText(store->Reason()) : QString();
}
