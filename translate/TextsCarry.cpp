#include "translate/TextsCarry.h"

#include <unordered_map>

#include "translate/TextsPo.h"

TSourcedEntries SourcedEntries(const std::vector<TTextResource*>& texts, const TResFilter& filters,
                               const TCodePage& codePage, const TListResource& stock, const TCodePage& stockCodePage)
{
    TSourcedEntries result;
    result.Entries = TextEntries(texts, filters, codePage, false);
    for (size_t i = 0; i < texts.size(); ++i) {
        TPoEntry& entry = result.Entries[i];
        const TResource* source = stock.FindByPath(texts[i]->GetIdPath());
        if (source == nullptr || source->GetKind() != KIND_TEXT) {
            ++result.NotInStock;
            continue;
        }
        const std::string stockText =
            stockCodePage.Decode(static_cast<const TTextResource*>(source)->GetText()).toStdString();
        if (stockText == entry.Id) {
            ++result.Same;
            continue;
        }
        entry.Str = entry.Id;
        entry.Id = stockText;
        ++result.Translated;
    }
    return result;
}

namespace {

// What an old entry gives: its translation, whether it was fuzzy, its place.
struct TOldTranslation {
    const TPoEntry* Entry = nullptr;
    std::string Path;
};

}  // namespace

TCarriedEntries CarryTranslations(std::vector<TPoEntry> entries, const std::vector<TPoEntry>& old)
{
    TCarriedEntries result;
    // id path + '\n' + msgid: an id path holds no line break.
    std::unordered_map<std::string, TOldTranslation> byPlace;
    // msgid: the one translation of it, or none when the old file has two.
    std::unordered_map<std::string, TOldTranslation> byText;
    std::unordered_map<std::string, bool> ambiguous;
    byPlace.reserve(old.size());
    byText.reserve(old.size());
    for (const TPoEntry& entry : old) {
        if (entry.Obsolete || entry.Plural || entry.Str.empty())
            continue;
        const std::string path = EntryPath(entry);
        if (!path.empty())
            byPlace.emplace(path + '\n' + entry.Id, TOldTranslation{&entry, path});
        if (entry.Id.empty())
            continue;  // an empty text has no words to be found by
        const auto [at, first] = byText.emplace(entry.Id, TOldTranslation{&entry, path});
        if (!first && at->second.Entry->Str != entry.Str)
            ambiguous[entry.Id] = true;
    }
    for (TPoEntry& entry : entries) {
        const auto place = byPlace.find(entry.Context + '\n' + entry.Id);
        if (place != byPlace.end()) {
            entry.Str = place->second.Entry->Str;
            entry.Fuzzy = place->second.Entry->Fuzzy;
            ++result.SamePlace;
            continue;
        }
        const auto text = entry.Id.empty() ? byText.end() : byText.find(entry.Id);
        if (text != byText.end() && ambiguous.count(entry.Id) == 0) {
            entry.Str = text->second.Entry->Str;
            entry.Fuzzy = true;
            // gettext reads a previous msgctxt only before a previous msgid.
            if (!text->second.Path.empty()) {
                entry.PreviousContext = text->second.Path;
                entry.PreviousId = entry.Id;
            }
            ++result.Moved;
            continue;
        }
        ++result.Untranslated;
    }
    result.Entries = std::move(entries);
    return result;
}
