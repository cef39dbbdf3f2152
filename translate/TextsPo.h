#pragma once
// The player's texts out to a PO file for a translator and back in. Each text
// is one entry: msgctxt its id path (what names it in the file), msgid the
// text as it stands, decoded through the version's code page, msgstr the
// translation. Coming back, every translation is checked against the code
// page and the 31-byte limit before anything changes: the import is planned
// (nothing touched, every refusal found) and then applied in one step, so
// that the editor can make it one undoable edit.
#include <string>
#include <vector>

#include "codepage/CodePage.h"
#include "filters/ResFilter.h"
#include "store/ListResource.h"
#include "translate/PoFile.h"

// Every text of the tree below root, in tree order.
std::vector<TTextResource*> TreeTexts(const TListResource& root);
// The texts among the lines of a view, in order, each once.
std::vector<TTextResource*> ViewTexts(const std::vector<TResource*>& lines);

// What the header of a texts file says beside its charset (UTF-8) and the
// code page, so that gettext's msgfmt --check finds every field it asks for.
struct TTextsHeaderFields {
    std::string Title;         // Project-Id-Version: the file's name and version text
    std::string Language;      // Language: "ru", "pt_BR"; empty when not known
    std::string Translator;    // Last-Translator
    std::string Team;          // Language-Team
    std::string RevisionDate;  // PO-Revision-Date, "2027-01-01 12:00+0100"; empty: now
};
std::string TextsHeader(const TTextsHeaderFields& fields, const TCodePage& codePage);
// The header of title (Project-Id-Version), the other fields empty, dated now.
std::string TextsHeader(const std::string& title, const TCodePage& codePage);
// "2027-01-01 12:00+0100", the local time as PO-Revision-Date gives it.
std::string PoDateNow();
// A language as a PO header's Language names it: "ru", "pt_BR", "sr@latin".
bool IsLanguageCode(const std::string& language);

// One entry per text. Its comment for the translator names the views
// (filters) that list the text, since texts carry no display name, and the
// limit: "Menu: at most 31 bytes in windows-1251"; its "#:" reference names
// the id path as msgctxt does, for the tools that keep only references
// (po2csv and csv2po). msgstr is empty, or with filled the text itself, for a
// translator who edits rather than translates.
std::vector<TPoEntry> TextEntries(const std::vector<TTextResource*>& texts, const TResFilter& filters,
                                  const TCodePage& codePage, bool filled);

// TextsHeader and TextEntries written as a PO file.
std::string ExportTexts(const std::vector<TTextResource*>& texts, const TResFilter& filters, const TCodePage& codePage,
                        const std::string& title, bool filled);
std::string ExportTexts(const std::vector<TTextResource*>& texts, const TResFilter& filters, const TCodePage& codePage,
                        const TTextsHeaderFields& header, bool filled);

// The id path an entry names: its msgctxt, else its one "#:" reference that
// is an id path (a file through po2csv and csv2po); empty when none.
std::string EntryPath(const TPoEntry& entry);

struct TTextChange {
    TTextResource* Text = nullptr;
    std::string Bytes;  // the new text in the code page, at most MaxTextBytes
};

// An entry made for another source than the text now at its id path: the
// text changed since the export, or the file belongs to another version.
struct TStaleEntry {
    int Line = 0;
    std::string Path;    // the id path
    std::string Source;  // the entry's msgid
    std::string Text;    // the text now at Path, UTF-8
};

struct TTextImportPlan {
    std::vector<TTextChange> Changes;  // the texts whose bytes change, in the order of the file
    std::vector<TStaleEntry> Stale;    // entries whose msgid is not the text, passed over
    int Translated = 0;                // entries applied (their msgstr not empty, not fuzzy)
    int Same = 0;                      // of those, texts that already read so
    int Untranslated = 0;              // entries with an empty msgstr, passed over
    int Fuzzy = 0;                     // entries marked fuzzy, passed over
    std::vector<TPoProblem> Problems;  // refusals: while there is one, nothing is applied
    bool Ok() const { return Problems.empty(); }
};

// Reads the PO file and plans its translations for the texts of root,
// changing nothing. An entry whose msgid is not the text at its id path is
// passed over (Stale): a translation goes only to the text it was made for.
// Refused, each with its line: an entry naming no id path,
// one whose msgctxt names no text, a translation longer than MaxTextBytes in
// the code page or holding a character the code page lacks, a second
// translation of one text, a plural entry; and everything ReadPoFile refuses.
// Raises EStoreError only when the file cannot be opened.
TTextImportPlan PlanTextImport(const TListResource& root, const std::string& poPath, const TCodePage& codePage);

// Puts the planned bytes into their texts (marking them modified). A plan
// with problems changes nothing.
void ApplyTextImport(const TTextImportPlan& plan);

// The refusal: every problem as "FILE:LINE: ..." and a last line
// "Nothing imported: N problems in FILE".
std::string ImportRefusalText(const std::string& fileName, const TTextImportPlan& plan);
// "3 texts changed, 1 already so, 32 untranslated, 1 fuzzy passed over",
// and ", 2 with a changed source passed over" when there are such.
std::string ImportSummary(const TTextImportPlan& plan);
// Each stale entry on a line of its own, each line begun by "\n":
// "FILE:LINE: 002-013: the source changed: the entry translates "Equaliser",
// the text reads "Equalizer"". With most > 0, at most that many, then a line
// counting the rest. Empty when there is none.
std::string StaleEntriesText(const std::string& fileName, const TTextImportPlan& plan, int most = 0);
