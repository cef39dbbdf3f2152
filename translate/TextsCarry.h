#pragma once
// A translation carried between files. A translation made by hand in the
// editor is a file whose texts differ from the stock file's: written as the
// PO file of the stock texts with the file's texts as their translations, it
// is what a translator's tools (msgmerge among them) work with. And a
// finished PO file carried to the next firmware version, where texts keep
// their words but may sit at other id paths.
#include <string>
#include <vector>

#include "codepage/CodePage.h"
#include "filters/ResFilter.h"
#include "store/ListResource.h"
#include "translate/PoFile.h"

struct TSourcedEntries {
    std::vector<TPoEntry> Entries;
    int Translated = 0;  // texts that differ from the stock text: msgstr the file's text
    int Same = 0;        // texts as the stock has them: msgstr empty
    int NotInStock = 0;  // texts at an id path where the stock has no text: their own msgid, msgstr empty
};

// One entry per text of texts (of the file translated by hand, in codePage),
// as TextEntries writes it, but msgid the stock's text at the same id path
// (in stockCodePage) and msgstr the file's text where the two differ.
TSourcedEntries SourcedEntries(const std::vector<TTextResource*>& texts, const TResFilter& filters,
                               const TCodePage& codePage, const TListResource& stock, const TCodePage& stockCodePage);

struct TCarriedEntries {
    std::vector<TPoEntry> Entries;
    int SamePlace = 0;     // from the old entry of the same id path and msgid
    int Moved = 0;         // from the one old translation of the same msgid elsewhere, marked fuzzy
    int Untranslated = 0;  // nothing to carry: msgstr empty
};

// entries (of the next version's texts, as TextEntries writes them) filled
// from the old file's translated entries: the one of the same id path and the
// same msgid, as it was (fuzzy if it was); else, when the old entries of the
// same msgid (not empty) translate it one way, that translation marked fuzzy,
// with the old place as the previous msgctxt ("#| msgctxt"). Obsolete and
// plural old entries carry nothing.
TCarriedEntries CarryTranslations(std::vector<TPoEntry> entries, const std::vector<TPoEntry>& old);
