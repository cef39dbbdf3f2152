#pragma once
// TCodePage: the 8-bit character set in which a firmware version keeps its
// texts and draws its font slots. Western firmware uses Windows code page
// 1252, which the program has always assumed; a Cyrillic, Greek or Central
// European firmware uses another single-byte code page, named per version in
// the settings file (VersionCodePage.h).
//
// The characters of each byte come from Qt's string converters (ICU behind
// them), never from tables of our own; only 1252 is built in (Cp1252.h), as
// the default that must work on every system. A byte the code page leaves
// undefined shows as the replacement character U+FFFD and survives every
// round trip (Encode with the original bytes).
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A text resource holds at most this many bytes (TTextResource::SetText).
inline constexpr std::size_t MaxTextBytes = 31;

// What stands for a byte the code page leaves undefined.
inline constexpr char32_t UndefinedCharacter = 0xFFFD;

// A text encoded into a code page. When a character cannot be held, Bytes
// holds what came before it.
struct TEncodedText {
    std::string Bytes;
    qsizetype BadIndex = -1;  // QChar index in the text of the first character the code page lacks
    char32_t BadCharacter = 0;
    bool Ok() const { return BadIndex < 0; }
};

class TCodePage {
public:
    // Windows 1252, byte for byte as the program showed texts before code
    // pages could be chosen: its five undefined bytes read as the control
    // characters of the same value, as Windows maps them.
    TCodePage();

    // The code page of a settings value: "1250" to "1258" (also "windows-1251",
    // "cp1251"), "KOI8-R", "KOI8-U", "ISO-8859-1" to "ISO-8859-16" (also
    // "iso8859-5"); letter case and blanks around the name do not matter.
    // Raises EStoreError "Unknown code page <name>" for any other name, and
    // "Code page <name> is not available on this system" when Qt's
    // converters lack it.
    static TCodePage Named(const std::string& name);

    // Every code page of the list above that this system can convert, by its
    // settings value (Key), in the order a list of choices shows them.
    static std::vector<std::string> Available();

    // As the settings file keeps it: "1252", "1251", "KOI8-R", "ISO-8859-5".
    const std::string& Key() const { return Table->Key; }
    // As people and other programs name it: "windows-1251", "KOI8-R", "ISO-8859-5".
    const std::string& Name() const { return Table->Name; }

    bool IsDefined(uint8_t byte) const { return Table->Defined[byte]; }
    // The character of a byte; UndefinedCharacter when the code page has none.
    char32_t CharacterOf(uint8_t byte) const { return Table->Characters[byte]; }
    // The byte that holds character; false when the code page lacks it
    // (UndefinedCharacter included: it stands for no byte in particular).
    bool ByteOf(char32_t character, uint8_t& byte) const;

    // One character per byte.
    QString Decode(std::string_view bytes) const;
    // Every character as its byte; stops at the first one the code page
    // lacks (never "?"). With original, the bytes a text was decoded from:
    // the characters that still stand where Decode(original) put them, at
    // its start and its end, keep their original bytes, so an undefined byte
    // outside what was edited comes back as it was, and an untouched text
    // comes back byte for byte.
    TEncodedText Encode(const QString& text, std::string_view original = {}) const;

    bool operator==(const TCodePage& other) const { return Table == other.Table; }
    bool operator!=(const TCodePage& other) const { return Table != other.Table; }

    struct TTable {
        std::string Key;
        std::string Name;
        std::array<char16_t, 256> Characters{};
        std::array<bool, 256> Defined{};
        // Defined characters and their bytes, sorted by character.
        std::vector<std::pair<char16_t, uint8_t>> Bytes;
    };

private:
    explicit TCodePage(std::shared_ptr<const TTable> table) : Table(std::move(table)) {}
    std::shared_ptr<const TTable> Table;
};

// How a status bar or a report names a character: 'é' (U+00E9); a control
// character or a blank shows by its code alone.
QString CharacterName(char32_t character);

// The text box's rule for what the user typed into a text whose stored bytes
// are stored: the bytes to store, or why it cannot be stored.
struct TTextEntry {
    std::string Bytes;  // what to store when Accepted
    bool Accepted = false;
    // Why not: "windows-1251 has no character 'é' (U+00E9)" or "A text holds
    // at most 31 bytes in windows-1251", short enough for a status bar.
    QString Refusal;
};
TTextEntry EncodeTextEntry(const QString& typed, const std::string& stored, const TCodePage& codePage);

// The refusal of a character the code page lacks, as EncodeTextEntry words it.
QString MissingCharacterText(const TCodePage& codePage, char32_t character);
// The refusal of a text longer than MaxTextBytes.
QString TooLongText(const TCodePage& codePage);
