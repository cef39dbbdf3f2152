/*
 * Reads and rewrites settings files made of bracketed sections with key=value lines. Content is
 * split into lines that keep their exact text and line ending, each line is classified, and an
 * index of sections and keys built from them answers the read calls without touching the disk. A
 * write checks its names and values, loads the file afresh, edits the line list, replaces the file
 * with the joined lines and only then rebuilds the index. Lines that an edit does not concern go
 * back byte for byte, so comments, spacing and odd lines survive.
 */
#include "platform/IniFile.h"

#include "platform/InPlaceWrite.h"
#include "store/FileApi.h"
#include "store/SafeWrite.h"

namespace {

// '\n' is absent because SplitLines has already cut there; a '\r' can still sit in a line's text,
// for instance at the end of a last line without '\n'.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string TrimBlanks(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Changes ASCII letters only, so the bytes of UTF-8 characters pass through untouched and the
// length stays the same. Names that differ in the case of an accented letter therefore count as
// different.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && Lower(a) == Lower(b);
}

// The length test keeps a lone quote character from counting as both the opening and the closing
// quote.
bool IsQuotedPair(const std::string& value)
{
    return value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\'');
}

// Takes off one pair only, so ""x"" becomes "x" with its inner quotes kept; EncodeValue relies on
// this.
std::string StripQuotes(const std::string& value)
{
    return IsQuotedPair(value) ? value.substr(1, value.size() - 2) : value;
}

// Classifies one line (Text set); fills Kind, Name and ValuePos.
void Classify(TIniFile::TLine& line)
{
    line.Kind = TIniFile::TLine::Other;
    line.Name.clear();
    line.ValuePos = 0;
    const std::string& text = line.Text;
    std::size_t first = 0;
    while (first < text.size() && IsBlank(text[first]))
        ++first;
    if (first == text.size() || text[first] == ';')
        return;
    // The last ']' closes the name, so text after it is ignored. A line that starts with '[' but
    // has no ']' stays Other even if it contains '=', so it is never taken for a key.
    if (text[first] == '[') {
        std::size_t close = text.rfind(']');
        if (close != std::string::npos && close > first) {
            line.Kind = TIniFile::TLine::Section;
            line.Name = TrimBlanks(text.substr(first + 1, close - first - 1));
        }
        return;
    }
    // The first '=' separates key from value, so "a=b=c" is key a with value b=c. A ';' further
    // along the line is part of the value, not a comment.
    std::size_t equal = text.find('=');
    if (equal == std::string::npos)
        return;
    std::string key = TrimBlanks(text.substr(0, equal));
    if (key.empty())
        return;
    line.Kind = TIniFile::TLine::Key;
    line.Name = key;
    std::size_t value = equal + 1;
    while (value < text.size() && IsBlank(text[value]))
        ++value;
    line.ValuePos = value;
}

// Cuts at '\n' and keeps the '\r' before it in Ending: "a=1\r\nb" gives text "a=1" with ending
// "\r\n", then text "b" with an empty ending. Only the last line can have an empty ending, and
// empty content gives no lines.
std::vector<TIniFile::TLine> SplitLines(const std::string& content)
{
    std::vector<TIniFile::TLine> lines;
    std::size_t pos = 0;
    while (pos < content.size()) {
        TIniFile::TLine line;
        std::size_t newline = content.find('\n', pos);
        if (newline == std::string::npos) {
            line.Text = content.substr(pos);
            pos = content.size();
        } else {
            std::size_t end = newline;
            // The bound keeps the look back inside this line; for an empty line at the start of
            // the content there is no byte before it.
            if (end > pos && content[end - 1] == '\r')
                --end;
            line.Text = content.substr(pos, end - pos);
            line.Ending = content.substr(end, newline + 1 - end);
            pos = newline + 1;
        }
        Classify(line);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string JoinLines(const std::vector<TIniFile::TLine>& lines)
{
    std::string content;
    for (const TIniFile::TLine& line : lines) {
        content += line.Text;
        content += line.Ending;
    }
    return content;
}

// Trims before it strips the quotes, so blanks inside the quotes belong to the value. Expects a
// Key line, whose ValuePos lies within Text.
std::string ValueOf(const TIniFile::TLine& line)
{
    return StripQuotes(TrimBlanks(line.Text.substr(line.ValuePos)));
}

// Reads the whole file. Lenient mode answers "" on any trouble; strict mode
// answers "" only for a missing file and raises for everything else.
std::string LoadContent(const std::string& fileName, bool strict)
{
    auto fail = [&](const std::string& why) -> std::string {
        if (!strict)
            return std::string();
        throw EStoreError("Cannot read the settings file " + fileName + ": " + why);
    };
    if (FileApi::KindOf(fileName) == FileApi::TKind::Other)
        return fail("not a regular file");
    const FileApi::THandle file = FileApi::OpenForReading(fileName);
    if (file == FileApi::NoFile) {
        if (FileApi::LastErrorWasMissing())
            return std::string();
        return fail(FileApi::LastErrorText());
    }
    // Closes the file on every way out, including a raise from fail. The error text is fetched
    // before that, while the arguments of fail are evaluated.
    struct TCloser {
        FileApi::THandle File;
        ~TCloser() { FileApi::Close(File); }
    } closer{file};
    const int64_t size = FileApi::SizeOf(file);
    if (size < 0)
        return fail(FileApi::LastErrorText());
    if (size > TIniFile::MaxFileSize)
        return fail("the file is too large");
    std::string content;
    char chunk[16384];
    for (;;) {
        const int64_t got = FileApi::ReadAt(file, chunk, sizeof chunk, static_cast<int64_t>(content.size()));
        if (got < 0)
            return fail(FileApi::LastErrorText());
        if (got == 0)
            break;
        content.append(chunk, static_cast<std::size_t>(got));
        // Checked again while reading, because the file can grow after its size was asked.
        if (static_cast<long long>(content.size()) > TIniFile::MaxFileSize)
            return fail("the file is too large");
    }
    return content;
}
// Replaces the file with content through a temporary file and a rename.
void ReplaceFile(const std::string& fileName, const std::string& content, const std::string& previous)
{
    TSafeWrite file(fileName);
    // A writable file in a folder that is not: rewritten where it lies.
    if (!file.IsOpen() && file.FolderRefused())
        return WriteSettingsInPlace(file.Target(), content, previous);
    const int64_t size = static_cast<int64_t>(content.size());
    // The order matters: Commit runs only once every byte has been accepted, so a short write
    // never replaces the old file.
    if (!file.IsOpen() || file.Stream().Write(content.data(), size) != size || !file.Commit()) {
        const std::string why = file.Why().empty() ? FileApi::LastErrorText() : file.Why();
        throw EStoreError("Cannot write the settings file " + fileName + ": " + why);
    }
}
bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

// Refuses names that would not be found again as given. SetInLines compares names untrimmed, so a
// padded one would never match its own line and each write would add another; a key with '=' would
// be split early, and one starting with ';' would read back as a comment.
void CheckWritable(const std::string& fileName, const std::string& section, const std::string& key)
{
    auto refuse = [&](const std::string& what) {
        throw EStoreError("Cannot write the settings file " + fileName + ": invalid " + what);
    };
    if (section.empty() || section != TrimBlanks(section) || HasLineBreak(section) ||
        section.find(']') != std::string::npos)
        refuse("section name \"" + section + "\"");
    if (key.empty() || key != TrimBlanks(key) || HasLineBreak(key) || key.find('=') != std::string::npos ||
        key[0] == '[' || key[0] == ';')
        refuse("key name \"" + key + "\"");
}

// The text that reads back as value.
std::string EncodeValue(const std::string& value)
{
    // Quotes are added only where reading would lose something: a blank at either end would be
    // trimmed, and a value already in quotes would lose them. One extra pair is what ValueOf
    // removes.
    if (value.empty())
        return value;
    if (IsBlank(value.front()) || IsBlank(value.back()) || IsQuotedPair(value))
        return '"' + value + '"';
    return value;
}

// Sets one key in the line list. The first matching key in any block of the section is changed in
// place; otherwise a line is added to the section's first block, or a new section is put at the
// end. In "[A]", "x=1", "", "[B]", setting y in A leaves insertAfter at 1, so the new line lands
// at index 2, above the blank line.
void SetInLines(std::vector<TIniFile::TLine>& lines, const std::string& section, const std::string& key,
                const std::string& value, const std::string& newLine)
{
    const std::string encoded = EncodeValue(value);
    bool inSection = false;
    std::size_t firstHeader = lines.size();
    std::size_t insertAfter = lines.size();  // last key line of the first block, or its header
    bool firstBlockOpen = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TIniFile::TLine& line = lines[i];
        if (line.Kind == TIniFile::TLine::Section) {
            inSection = SameName(line.Name, section);
            // firstHeader still at lines.size() means no block was found yet, so a later block of
            // the same name cannot move the insertion point.
            firstBlockOpen = inSection && firstHeader == lines.size();
            if (firstBlockOpen) {
                firstHeader = i;
                insertAfter = i;
            }
            continue;
        }
        if (!inSection || line.Kind != TIniFile::TLine::Key)
            continue;
        if (SameName(line.Name, key)) {
            // Everything before the value stays, including the key's spelling and spacing: "Color
            // = red" has ValuePos 8 and becomes "Color = blue". Later duplicates are left alone,
            // since Index takes the first one too.
            line.Text = line.Text.substr(0, line.ValuePos) + encoded;
            Classify(line);
            return;
        }
        if (firstBlockOpen)
            insertAfter = i;
    }

    TIniFile::TLine added;
    added.Text = key + "=" + encoded;
    added.Ending = newLine;
    Classify(added);
    if (firstHeader < lines.size()) {
        // Without an ending, a last line "x=1" and the new "y=2" would run together as "x=1y=2".
        if (lines[insertAfter].Ending.empty())
            lines[insertAfter].Ending = newLine;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAfter + 1), added);
        return;
    }
    if (!lines.empty()) {
        if (lines.back().Ending.empty())
            lines.back().Ending = newLine;
        if (!TrimBlanks(lines.back().Text).empty()) {
            TIniFile::TLine blank;
            blank.Ending = newLine;
            lines.push_back(blank);
        }
    }
    TIniFile::TLine header;
    header.Text = "[" + section + "]";
    header.Ending = newLine;
    Classify(header);
    lines.push_back(header);
    lines.push_back(added);
}

}  // namespace

// Loads leniently: a missing or unreadable file gives an empty index, and reads then answer their
// defaults.
TIniFile::TIniFile(std::string fileName) : Name(std::move(fileName))
{
    Index(SplitLines(LoadContent(Name, false)));
}

// Indexes the given content without reading the disk; a later write still loads the file called
// fileName and edits that, not this content.
TIniFile::TIniFile(std::string fileName, const std::string& content) : Name(std::move(fileName))
{
    Index(SplitLines(content));
}

// Blocks whose names differ only in ASCII case merge into one section, and keys before the first
// header are ignored. Keys holds names as spelled, in file order, while ByKey maps the lowercase
// name to a position in Keys.
void TIniFile::Index(const std::vector<TLine>& lines)
{
    Sections.clear();
    TSectionData* current = nullptr;
    for (const TLine& line : lines) {
        if (line.Kind == TLine::Section) {
            current = &Sections[Lower(line.Name)];
        } else if (line.Kind == TLine::Key && current != nullptr) {
            std::string lower = Lower(line.Name);
            if (current->ByKey.count(lower) != 0)
                continue;  // the first one wins
            current->ByKey.emplace(lower, current->Keys.size());
            current->Keys.push_back({line.Name, ValueOf(line)});
        }
    }
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const
{
    std::string value = defaultValue;
    auto found = Sections.find(Lower(TrimBlanks(section)));
    if (found != Sections.end()) {
        auto entry = found->second.ByKey.find(Lower(TrimBlanks(key)));
        if (entry != found->second.ByKey.end())
            value = found->second.Keys[entry->second].Value;
    }
    // The length limit applies to the caller's default as well.
    if (value.size() > MaxValueLength)
        value.resize(MaxValueLength);
    return value;
}

std::vector<std::string> TIniFile::ReadSectionKeys(const std::string& section) const
{
    std::vector<std::string> keys;
    auto found = Sections.find(Lower(TrimBlanks(section)));
    if (found == Sections.end())
        return keys;
    keys.reserve(found->second.Keys.size());
    for (const TKeyEntry& entry : found->second.Keys)
        keys.push_back(entry.Key);
    return keys;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    WriteStrings(section, {{key, value}});
}

// Writes a batch of keys with a single file replacement. If a key is given twice, the later value
// overwrites the earlier one.
void TIniFile::WriteStrings(const std::string& section,
                            const std::vector<std::pair<std::string, std::string>>& keysAndValues)
{
    // Every item is checked before the file is read, so one bad item leaves the whole batch
    // unwritten.
    for (const auto& item : keysAndValues) {
        CheckWritable(Name, section, item.first);
        if (HasLineBreak(item.second))
            throw EStoreError("Cannot write the settings file " + Name + ": the value of " + item.first +
                              " holds a line break");
    }
    // Strict, because a read error taken as empty content would replace the user's file with only
    // the new keys. Reading afresh also keeps changes made on disk since the index was built.
    std::string content = LoadContent(Name, true);
    std::vector<TLine> lines = SplitLines(content);
    // Added lines take the first line ending found in the file; this one serves a file that has
    // none.
    std::string newLine = "\r\n";
    for (const TLine& line : lines) {
        if (!line.Ending.empty()) {
            newLine = line.Ending;
            break;
        }
    }
    for (const auto& item : keysAndValues)
        SetInLines(lines, section, item.first, item.second, newLine);
    ReplaceFile(Name, JoinLines(lines), content);
    // Reached only when the replacement succeeded, so after a failure reads still answer the
    // earlier values.
    Index(lines);
}
