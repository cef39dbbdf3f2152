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

// The header of a texts file: title (Project-Id-Version, the file's name and
// version) and charset UTF-8.
std::string TextsHeader(const std::string& title, const TCodePage& codePage);

// One entry per text. Its comment for the translator names the views
// (filters) that list the text, since texts carry no display name, and the
// limit: "Menu: at most 31 bytes in windows-1251". msgstr is empty, or with
// filled the text itself, for a translator who edits rather than translates.
std::vector<TPoEntry> TextEntries(const std::vector<TTextResource*>& texts, const TResFilter& filters,
                                  const TCodePage& codePage, bool filled);

// TextsHeader and TextEntries written as a PO file.
std::string ExportTexts(const std::vector<TTextResource*>& texts, const TResFilter& filters, const TCodePage& codePage,
                        const std::string& title, bool filled);

struct TTextChange {
    TTextResource* Text = nullptr;
    std::string Bytes;  // the new text in the code page, at most MaxTextBytes
};

struct TTextImportPlan {
    std::vector<TTextChange> Changes;  // the texts whose bytes change, in the order of the file
    int Translated = 0;                // entries applied (their msgstr not empty, not fuzzy)
    int Same = 0;                      // of those, texts that already read so
    int Untranslated = 0;              // entries with an empty msgstr, passed over
    int Fuzzy = 0;                     // entries marked fuzzy, passed over
    std::vector<TPoProblem> Problems;  // refusals: while there is one, nothing is applied
    bool Ok() const { return Problems.empty(); }
};

// Reads the PO file and plans its translations for the texts of root,
// changing nothing. Refused, each with its line: an entry without msgctxt,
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
// "3 texts changed, 1 already so, 32 untranslated, 1 fuzzy passed over".
std::string ImportSummary(const TTextImportPlan& plan);
