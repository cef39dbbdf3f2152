#pragma once
// TIniFile: our own reader and writer of the settings file OrvekResEdit.ini,
// keeping the rules of the Windows profile-string functions the program was
// designed around. Plain C++, no Qt.
//
// Reading
// - A line whose text (blanks removed) starts with "[" and holds a "]" opens a
//   section; its name is the text between the "[" and the last "]", blanks
//   removed at both ends.
// - A line key=value belongs to the section above it. The key is the text
//   before the first "=", the value the text after it; blanks (space, tab and
//   the other white-space characters) around both are ignored. A value
//   enclosed in a pair of double quotes or a pair of single quotes loses them.
//   A value is read up to MaxValueLength characters; the rest is ignored.
// - Section names and key names match regardless of case (ASCII letters).
// - Lines whose first non-blank character is ";" are comments and are never
//   read as keys. A ";" later in a line is part of the value, as in Windows.
// - Lines outside any section (above the first header) belong to nothing and
//   are never read; blank lines and lines without "=" are ignored too.
// - Duplicate keys in one section: the first one wins, as with the Windows
//   functions; the key list names such a key once, at its first place.
// - A section header that occurs twice: both blocks form one section, read in
//   file order (so a hand-added second block still counts).
// - Reading never fails: a missing, unreadable or oversized file (above
//   MaxFileSize) reads as an empty file, and missing values give the default.
//
// Writing
// - Writing a key rereads the file, replaces the value of the key's first
//   line (the key's own spelling and the blanks before the value are kept) or,
//   when the section lacks the key, adds key=value after the section's last
//   key line (right under its header when it has none). A missing section is
//   appended at the end of the file, after one blank line; a missing file is
//   created.
// - Every other line stays byte for byte as it was: other keys, other
//   sections, comments, lines outside sections and line endings. New lines
//   take the line ending of the file's first line ("\r\n" for a new file).
// - A value that reading would change (blanks at either end, or a pair of
//   enclosing quotes) is written inside double quotes, so it reads back as is.
// - The new content goes to a temporary file beside the settings file, which
//   is then renamed over it: the file is never left half-written. A writable
//   file in a folder that cannot be written is rewritten in place instead
//   (WriteSettingsInPlace), flushed before and after. A failure
//   (read-only file or folder, disk full, unreadable existing file) raises
//   EStoreError whose message names the settings file; the file is then
//   unchanged and no temporary file is left behind.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "store/StoreError.h"

class TIniFile {
public:
    // Reads the file now; later reads answer from this snapshot. Writes reread
    // the file first, so hand edits made in between are kept.
    explicit TIniFile(std::string fileName);
    // Reads content as the file's, for a caller that read the file itself
    // and must tell a file that failed to read from a missing one.
    TIniFile(std::string fileName, const std::string& content);

    const std::string& FileName() const { return Name; }

    // The value of key in section, or defaultValue when the key is missing.
    // Both are cut to MaxValueLength characters.
    std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    // The key names of section in file order, each once; empty when the
    // section or the file is missing.
    std::vector<std::string> ReadSectionKeys(const std::string& section) const;

    // Writes one key (see above). Raises EStoreError on failure.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    // Writes several keys of one section, in order, with a single replacement
    // of the file: either all of them reach the file or none.
    void WriteStrings(const std::string& section,
                      const std::vector<std::pair<std::string, std::string>>& keysAndValues);

    static constexpr std::size_t MaxValueLength = 2047;
    // A settings file is a few kilobytes; anything far larger is not one.
    static constexpr long long MaxFileSize = 4ll * 1024 * 1024;

    // One line of the file as it stands, with its ending kept apart.
    struct TLine {
        enum TKind { Other, Section, Key };
        std::string Text;    // without the line ending
        std::string Ending;  // "\r\n", "\n", or "" for a last line without one
        TKind Kind = Other;
        std::string Name;          // section name or key name, blanks removed
        std::size_t ValuePos = 0;  // Key: where the value starts in Text
    };

private:
    struct TKeyEntry {
        std::string Key;
        std::string Value;  // blanks and quotes already removed, not yet cut
    };
    struct TSectionData {
        std::vector<TKeyEntry> Keys;                         // first occurrence of each key, file order
        std::unordered_map<std::string, std::size_t> ByKey;  // lower-case key -> index
    };

    void Index(const std::vector<TLine>& lines);

    std::string Name;
    std::unordered_map<std::string, TSectionData> Sections;  // by lower-case name
};
