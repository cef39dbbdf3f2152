#include "codepage/CodePage.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "codepage/Cp1252.h"
#include "codepage/WindowsCodePages.h"
#include "store/StoreError.h"

namespace {

using TTable = TCodePage::TTable;

// How Qt's converters (ICU) know a code page, and how the settings keep it.
struct TCodePageName {
    std::string Key;
    // What QStringDecoder is asked for: key 1251 goes with windows-1251, while the KOI8 and ISO
    // entries use one text for both.
    std::string Name;
};

// The names the settings may give, in the order a list of choices shows them.
std::vector<TCodePageName> Candidates()
{
    std::vector<TCodePageName> names;
    for (int n = 1250; n <= 1258; ++n)
        names.push_back({std::to_string(n), "windows-" + std::to_string(n)});
    names.push_back({"KOI8-R", "KOI8-R"});
    names.push_back({"KOI8-U", "KOI8-U"});
    for (int n = 1; n <= 16; ++n) {
        if (n == 12)
            continue;  // never published
        const std::string name = "ISO-8859-" + std::to_string(n);
        names.push_back({name, name});
    }
    return names;
}

std::string Lower(std::string text)
{
    // tolower is undefined for the negative values a plain char above 7F can have, hence the cast
    // to unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The spellings people use for one code page, brought to its settings key:
// "cp1251", "Windows-1251" and "1251" are one code page. Empty when the
// name is none of ours.
std::string KeyOf(const std::string& given)
{
    const std::size_t first = given.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    // From here " CP1251 " goes by way of "cp1251" to "1251", "KOI8_R" to "koi8-r" and "iso88595"
    // to "iso-8859-5".
    std::string name = Lower(given.substr(first, given.find_last_not_of(" \t") - first + 1));
    // "windows-1251", "windows1251", "cp1251": the number is the key.
    for (const char* prefix : {"windows-", "windows", "cp"})
        if (StartsWith(name, prefix)) {
            // "windows-" is tried before "windows"; the other way round "windows-1251" would leave
            // "-1251", which fails the digit test.
            const std::string number = name.substr(std::char_traits<char>::length(prefix));
            if (!number.empty() &&
                std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
                name = number;
            break;
        }
    if (StartsWith(name, "koi8")) {
        std::string rest = name.substr(4);
        if (!rest.empty() && (rest[0] == '-' || rest[0] == '_'))
            rest = rest.substr(1);
        name = "koi8-" + rest;
    } else if (StartsWith(name, "iso")) {
        std::string rest = name.substr(3);
        if (!rest.empty() && (rest[0] == '-' || rest[0] == '_'))
            rest = rest.substr(1);
        if (!StartsWith(rest, "8859"))
            return std::string();
        rest = rest.substr(4);
        if (!rest.empty() && (rest[0] == '-' || rest[0] == '_'))
            rest = rest.substr(1);
        name = "iso-8859-" + rest;
    }
    // Incomplete names and unlisted numbers find no match: "koi8" has become "koi8-" and "cp866"
    // has become "866". A match returns the key in the candidate's own letter case.
    for (const TCodePageName& c : Candidates())
        if (Lower(c.Key) == name)
            return c.Key;
    return std::string();
}

void IndexBytes(TTable& table)
{
    table.Bytes.clear();
    for (int b = 1; b < 256; ++b)  // byte 0 ends a text: no text holds it
        if (table.Defined[size_t(b)])
            table.Bytes.emplace_back(table.Characters[size_t(b)], uint8_t(b));
    // Pairs sort by character, then by byte, so the lowest byte stands first among equals and is
    // the one unique keeps. The binary search in ByteOf depends on this order.
    std::sort(table.Bytes.begin(), table.Bytes.end());
    // A character that two bytes give (none of the code pages here has one)
    // goes back to the first of them.
    table.Bytes.erase(std::unique(table.Bytes.begin(), table.Bytes.end(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; }),
                      table.Bytes.end());
}

std::shared_ptr<const TTable> WesternTable()
{
    static const std::shared_ptr<const TTable> table = [] {
        auto t = std::make_shared<TTable>();
        t->Key = "1252";
        t->Name = "windows-1252";
        for (int b = 0; b < 256; ++b) {
            t->Characters[size_t(b)] = Cp1252ToQString(std::string(1, char(b)))[0].unicode();
            // The five bytes without a Windows character count as defined too, so ByteOf finds
            // their control characters.
            t->Defined[size_t(b)] = true;
        }
        IndexBytes(*t);
        return t;
    }();
    return table;
}

// The table of a code page as Windows' converter decodes each byte alone.
std::shared_ptr<const TTable> WindowsTable(const TCodePageName& name, unsigned windowsCodePage)
{
    auto t = std::make_shared<TTable>();
    t->Key = name.Key;
    t->Name = name.Name;
    for (int b = 0; b < 256; ++b) {
        char16_t c = 0;
        const bool defined = WindowsDecodeByte(windowsCodePage, uint8_t(b), c);
        t->Defined[size_t(b)] = defined;
        t->Characters[size_t(b)] = defined ? c : char16_t(UndefinedCharacter);
    }
    IndexBytes(*t);
    return t;
}

// The table of a code page as Qt's converter decodes each byte alone; where
// Qt has none (Qt without ICU, on Windows), as Windows' own does.
std::shared_ptr<const TTable> ConverterTable(const TCodePageName& name)
{
    if (!QStringDecoder(name.Name.c_str()).isValid()) {
        if (const unsigned windows = WindowsCodePageOf(name.Key))
            return WindowsTable(name, windows);
        throw EStoreError("Code page " + name.Key + " is not available on this system");
    }
    auto t = std::make_shared<TTable>();
    t->Key = name.Key;
    t->Name = name.Name;
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        // A decoder per byte: one reused after resetState does not report
        // every undefined byte.
        QStringDecoder decoder(name.Name.c_str(), QStringConverter::Flag::Stateless);
        const QString c = decoder.decode(QByteArrayView(&byte, 1));
        // A single-byte code page gives one character per byte; anything else
        // (the replacement, nothing, a pair) means the byte is undefined.
        const bool defined =
            !decoder.hasError() && c.size() == 1 && c[0].unicode() != UndefinedCharacter && !c[0].isSurrogate();
        t->Defined[size_t(b)] = defined;
        t->Characters[size_t(b)] = defined ? c[0].unicode() : char16_t(UndefinedCharacter);
    }
    IndexBytes(*t);
    return t;
}

}  // namespace

TCodePage::TCodePage() : Table(WesternTable()) {}

TCodePage TCodePage::Named(const std::string& name)
{
    const std::string key = KeyOf(name);
    if (key.empty())
        throw EStoreError("Unknown code page " + name);
    // The default object holds the built-in table, so Named("cp1252") equals TCodePage() and needs
    // no converter.
    if (key == "1252")
        return TCodePage();
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<const TTable>> made;
    // Stays held while a table is made, so two threads cannot make two tables for one key.
    const std::lock_guard<std::mutex> hold(lock);
    auto found = made.find(key);
    if (found == made.end()) {
        const std::vector<TCodePageName> candidates = Candidates();
        // Cannot miss, because KeyOf returns only keys out of Candidates or an empty string; the
        // result is therefore used without a test against end.
        const auto candidate =
            std::find_if(candidates.begin(), candidates.end(), [&](const TCodePageName& c) { return c.Key == key; });
        found = made.emplace(key, ConverterTable(*candidate)).first;
    }
    return TCodePage(found->second);
}

std::vector<std::string> TCodePage::Available()
{
    std::vector<std::string> keys;
    for (const TCodePageName& c : Candidates()) {
        try {
            keys.push_back(Named(c.Key).Key());
        } catch (const EStoreError&) {
            // not on this system
        }
    }
    return keys;
}

bool TCodePage::ByteOf(char32_t character, uint8_t& byte) const
{
    // Has to come before the cast to char16_t, which would cut U+10041 down to U+0041 and find the
    // byte of "A".
    if (character > 0xFFFF)
        return false;
    const auto& bytes = Table->Bytes;
    const auto at = std::lower_bound(bytes.begin(), bytes.end(), char16_t(character),
                                     [](const std::pair<char16_t, uint8_t>& e, char16_t c) { return e.first < c; });
    if (at == bytes.end() || at->first != character)
        return false;
    byte = at->second;
    return true;
}

QString TCodePage::Decode(std::string_view bytes) const
{
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    // The cast to uint8_t keeps bytes from 80 up from becoming negative indexes where char is
    // signed.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out[i] = QChar(Table->Characters[uint8_t(bytes[i])]);
    return text;
}

TEncodedText TCodePage::Encode(const QString& text, std::string_view original) const
{
    TEncodedText result;
    // Decode gives one QChar per byte, so positions in the decoded original
    // are positions in its bytes.
    const QString before = original.empty() ? QString() : Decode(original);
    const qsizetype most = std::min(before.size(), text.size());
    qsizetype head = 0;
    while (head < most && before[head] == text[head])
        ++head;
    // Held to most - head so that the kept start and end never overlap. Take original bytes a, U,
    // b with U undefined, and the text a, U+FFFD, c, b: most is 3, head 2, tail 1 and end 3, so
    // only c is encoded and the result is a, U, c, b.
    qsizetype tail = 0;
    while (tail < most - head && before[before.size() - 1 - tail] == text[text.size() - 1 - tail])
        ++tail;
    result.Bytes.reserve(std::size_t(text.size()));
    result.Bytes.append(original.substr(0, std::size_t(head)));
    const qsizetype end = text.size() - tail;
    for (qsizetype i = head; i < end; ++i) {
        char32_t c = text[i].unicode();
        const qsizetype at = i;
        // No table holds a surrogate, so neither half of a pair can lie in the kept start or end.
        // A joined pair is beyond U+FFFF and ByteOf refuses it; a lone half finds no byte either.
        if (text[i].isHighSurrogate() && i + 1 < end && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        uint8_t byte = 0;
        if (!ByteOf(c, byte)) {
            result.BadIndex = at;
            result.BadCharacter = c;
            return result;
        }
        result.Bytes.push_back(char(byte));
    }
    // With tail 0 the substring starts at the very end of original and is empty, which substr
    // allows.
    result.Bytes.append(original.substr(original.size() - std::size_t(tail)));
    return result;
}

QString CharacterName(char32_t character)
{
    // Width 4 is a minimum: 0xE9 gives U+00E9, but 0x1F600 gives U+1F600.
    const QString code = QStringLiteral("U+%1").arg(uint(character), 4, 16, QChar('0')).toUpper();
    // isPrint accepts the plain space, so isSpace is needed to show it as U+0020.
    if (!QChar::isPrint(character) || QChar::isSpace(character))
        return code;
    return QStringLiteral("'%1' (%2)").arg(QString::fromUcs4(&character, 1), code);
}

QString MissingCharacterText(const TCodePage& codePage, char32_t character)
{
    return QStringLiteral("%1 has no character %2")
        .arg(QString::fromStdString(codePage.Name()), CharacterName(character));
}

QString TooLongText(const TCodePage& codePage)
{
    return QStringLiteral("A text holds at most %1 bytes in %2")
        .arg(MaxTextBytes)
        .arg(QString::fromStdString(codePage.Name()));
}

TTextEntry EncodeTextEntry(const QString& typed, const std::string& stored, const TCodePage& codePage)
{
    TTextEntry entry;
    const TEncodedText encoded = codePage.Encode(typed, stored);
    // Comes before the length test because Bytes stops at the failing character, so its length
    // says nothing about the whole text.
    if (!encoded.Ok()) {
        entry.Refusal = MissingCharacterText(codePage, encoded.BadCharacter);
        return entry;
    }
    if (encoded.Bytes.size() > MaxTextBytes) {
        entry.Refusal = TooLongText(codePage);
        return entry;
    }
    entry.Bytes = encoded.Bytes;
    entry.Accepted = true;
    return entry;
}
