#pragma once
// PO files, the translators' exchange format (Poedit, Weblate, Lokalize),
// read and written through GNU gettext's libgettextpo so that what we write
// is what their tools expect and what they write reads here as it reads
// there. A file is read in the charset its header declares, as gettext reads
// it (UTF-8 with or without a byte-order mark, ISO-8859-x, CP125x, KOI8-R
// ...); what comes out, and every file written, is UTF-8.
#include <cstddef>
#include <string>
#include <vector>

// One entry of a PO file. Strings are UTF-8, whatever charset the file is in.
struct TPoEntry {
    bool HasContext = false;
    std::string Context;  // msgctxt
    std::string Id;       // msgid
    std::string Str;      // msgstr ("" for an untranslated entry)
    // "#." lines (comments for the translator), each ended by "\n". Written
    // only: reading leaves it empty, as gettext hands each out as a copy
    // nobody may free.
    std::string Comments;
    // "#:" references, the places the entry's text comes from (ours: the
    // text's id path), without their line numbers.
    std::vector<std::string> References;
    // "#| msgctxt" and "#| msgid": where a fuzzy entry's translation was made
    // (msgmerge's previous strings). Written only; empty: none.
    std::string PreviousContext;
    std::string PreviousId;
    bool Fuzzy = false;
    bool Obsolete = false;  // "#~": kept by the tools, used by nobody
    bool Plural = false;    // has msgid_plural
    int Line = 0;           // where the entry starts in the file (its msgctxt, else its msgid); 0 unknown
};

// Something wrong with a PO file, at a line of it (0: the file as a whole).
struct TPoProblem {
    int Line = 0;
    int Column = 0;  // 0: none given
    std::string Text;
};

struct TPoFile {
    std::vector<TPoEntry> Entries;     // in file order, the header entry left out
    std::string Header;                // the header entry's msgstr ("Field: value\n" lines), UTF-8
    std::string Charset;               // as the header declares it ("ISO-8859-2"); empty: none
    std::vector<TPoProblem> Problems;  // when not empty, Entries is empty and the file is not to be used
};

// Beyond any PO file of a player's texts: a file this large is refused
// before it is read, one with more entries after.
inline constexpr long long MaxPoFileBytes = 16ll * 1024 * 1024;
inline constexpr std::size_t MaxPoEntries = 65536;

// Reads the PO file at path. A file that cannot be read raises EStoreError
// "Error opening file <path>"; everything wrong inside it is a problem with
// its line: syntax errors as gettext reports them, a missing header, one that
// declares no charset or one this system cannot convert, bytes that do not
// fit the declared charset (one problem, at the first line holding them),
// strings that escapes make invalid, more than MaxPoEntries entries, a file
// larger than MaxPoFileBytes.
TPoFile ReadPoFile(const std::string& path);

// The value of a header field ("Language"); empty when the header lacks it.
std::string HeaderField(const std::string& header, const char* field);

// The PO file of header (the header entry's msgstr: "Field: value\n" lines)
// and entries, as libgettextpo writes it. Raises EStoreError when it cannot
// be written.
std::string WritePo(const std::string& header, const std::vector<TPoEntry>& entries);

// "FILE:LINE: text" (or "FILE:LINE:COLUMN: text", "FILE: text"), as compilers
// and gettext's own tools report, so that editors can jump to the place.
std::string ProblemLine(const std::string& fileName, const TPoProblem& problem);
