/*
 * Carries the text resources of a tree out to PO files and translations back in. On export, the
 * chosen texts are decoded from their code page to UTF-8 entries, a header is built, and WritePo
 * makes the file. Import takes two steps: PlanTextImport checks the entries against the tree
 * without altering it, then ApplyTextImport writes the planned bytes. The id path ties both
 * directions together: TextEntries writes it as context and reference, and EntryPath gets it back.
 * A single problem empties the list of changes, so an import happens whole or not at all.
 */
#include "translate/TextsPo.h"

#include <QDateTime>
#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <set>

#include "store/StoreError.h"

namespace {

// Walks the tree depth first in child order, so the texts of a nested list come where that list
// stands among its siblings. The pointers added still belong to the tree.
void CollectTexts(const TListResource& list, std::vector<TTextResource*>& texts)
{
    for (uint32_t i = 0; i < list.ChildCount(); ++i) {
        TResource* child = list.GetChild(i);
        if (child->GetKind() == KIND_TEXT)
            texts.push_back(static_cast<TTextResource*>(child));
        else if (child->GetKind() == KIND_LIST)
            CollectTexts(*static_cast<const TListResource*>(child), texts);
    }
}

// The names of the filters that list each id path, in the order of the settings.
std::unordered_map<std::string, std::string> ViewNames(const TResFilter& filters)
{
    std::unordered_map<std::string, std::string> names;
    for (int i = 0; i < filters.FilterCount(); ++i) {
        const std::string name = filters.GetFilterName(i);
        // One filter's paths are all handled before the next filter's, so a name repeated within a
        // view is the last one in the string, which is where the check below looks.
        for (const std::string& path : filters.GetFilterEntries(i)) {
            if (path.empty() || path == "0")
                continue;
            std::string& all = names[path];
            // A view that lists a text twice names it once.
            if (all.size() >= name.size() && all.compare(all.size() - name.size(), name.size(), name) == 0 &&
                (all.size() == name.size() || all.compare(all.size() - name.size() - 2, 2, ", ") == 0))
                continue;
            if (!all.empty())
                all += ", ";
            all += name;
        }
    }
    return names;
}

std::string Plural(int n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A text as the reports quote it, on one line.
std::string Quoted(const std::string& text)
{
    // Quotes and backslashes get a backslash in front, and line breaks and tabs become two visible
    // characters, so a text of several lines still fits one report line.
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (c == '\n')
            quoted += "\\n";
        else if (c == '\t')
            quoted += "\\t";
        else
            quoted += c;
    }
    return quoted + "\"";
}

// Completes the refusal "not a text but ...". The caller has already ruled out KIND_TEXT, so the
// default covers the remaining kinds.
std::string KindName(const TResource* resource)
{
    switch (resource->GetKind()) {
    case KIND_IMAGE: return "an image";
    case KIND_LIST: return "a list";
    default: return "data";
    }
}

}  // namespace

std::vector<TTextResource*> TreeTexts(const TListResource& root)
{
    std::vector<TTextResource*> texts;
    CollectTexts(root, texts);
    return texts;
}

// Keeps the order of the lines and takes a text shown on several lines once, at its first place.
// The insert into seen comes last in the condition, so null lines and other kinds never reach the
// set.
std::vector<TTextResource*> ViewTexts(const std::vector<TResource*>& lines)
{
    std::vector<TTextResource*> texts;
    std::set<const TResource*> seen;
    for (TResource* line : lines)
        if (line != nullptr && line->GetKind() == KIND_TEXT && seen.insert(line).second)
            texts.push_back(static_cast<TTextResource*>(line));
    return texts;
}

// Gives local time with its offset from UTC, in the form PO headers use. An offset of -12600
// seconds is -210 minutes, which splits into 3 hours and 30 minutes and ends the date with
// "-0330". The sign is written apart, so the digits are taken from the absolute value.
std::string PoDateNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc() / 60;
    const int hours = std::abs(offset) / 60, minutes = std::abs(offset) % 60;
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString() + (offset < 0 ? "-" : "+") +
           char('0' + hours / 10) + char('0' + hours % 10) + char('0' + minutes / 10) + char('0' + minutes % 10);
}

// Checks the form only, not whether such a language exists: "pt_BR" passes, "p" is too short and
// "_de" does not start with a letter. The casts to unsigned char are needed because the character
// functions are undefined for negative values.
bool IsLanguageCode(const std::string& language)
{
    // ll, ll_CC, ll_CC@variant (and lll): letters, then what gettext allows.
    if (language.size() < 2 || language.size() > 32 || !std::isalpha(static_cast<unsigned char>(language[0])))
        return false;
    return std::all_of(language.begin(), language.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '-' || c == '.';
    });
}

// The charset is always UTF-8, since the entries are decoded before they are written; the code
// page is only recorded in its own field. Without a revision date the current time is used, so two
// exports of the same texts can differ in that line.
std::string TextsHeader(const TTextsHeaderFields& fields, const TCodePage& codePage)
{
    // A field's value ends at its line.
    const auto value = [](const std::string& text) { return text.substr(0, text.find('\n')); };
    return "Project-Id-Version: " + value(fields.Title) + "\n" +
           "PO-Revision-Date: " + (fields.RevisionDate.empty() ? PoDateNow() : value(fields.RevisionDate)) + "\n" +
           "Last-Translator: " + value(fields.Translator) + "\n" + "Language-Team: " + value(fields.Team) + "\n" +
           "Language: " + value(fields.Language) + "\n" +
           "MIME-Version: 1.0\n"
           "Content-Type: text/plain; charset=UTF-8\n"
           "Content-Transfer-Encoding: 8bit\n"
           "X-Orvek-Code-Page: " +
           codePage.Name() + "\n";
}

std::string TextsHeader(const std::string& title, const TCodePage& codePage)
{
    TTextsHeaderFields fields;
    fields.Title = title;
    return TextsHeader(fields, codePage);
}

// Gives exactly one entry per text, in the same order. SourcedEntries relies on this when it pairs
// texts and entries by index, so no text may be skipped here.
std::vector<TPoEntry> TextEntries(const std::vector<TTextResource*>& texts, const TResFilter& filters,
                                  const TCodePage& codePage, bool filled)
{
    const std::unordered_map<std::string, std::string> views = ViewNames(filters);
    const std::string limit = "at most " + std::to_string(MaxTextBytes) + " bytes in " + codePage.Name();
    std::vector<TPoEntry> entries;
    entries.reserve(texts.size());
    for (const TTextResource* text : texts) {
        TPoEntry entry;
        entry.HasContext = true;
        entry.Context = text->GetIdPath();
        entry.References = {entry.Context};
        entry.Id = codePage.Decode(text->GetText()).toStdString();
        // Unfilled entries keep an empty msgstr, which PlanTextImport counts as untranslated and
        // passes over.
        if (filled)
            entry.Str = entry.Id;
        const auto view = views.find(entry.Context);
        // A text listed by a view gets the view names in front of the limit, as in "Menu, Setup:
        // at most ...". The line break ends the comment line, as TPoEntry requires.
        entry.Comments = (view != views.end() ? view->second + ": " : std::string()) + limit + "\n";
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string ExportTexts(const std::vector<TTextResource*>& texts, const TResFilter& filters, const TCodePage& codePage,
                        const std::string& title, bool filled)
{
    return WritePo(TextsHeader(title, codePage), TextEntries(texts, filters, codePage, filled));
}

std::string ExportTexts(const std::vector<TTextResource*>& texts, const TResFilter& filters, const TCodePage& codePage,
                        const TTextsHeaderFields& header, bool filled)
{
    return WritePo(TextsHeader(header, codePage), TextEntries(texts, filters, codePage, filled));
}

// An explicit context wins even when it is empty, and the references are then not looked at.
// Otherwise the references that are id paths must agree: the same path twice is accepted, two
// different ones give an empty result. CarryTranslations uses the same rule to place old entries.
std::string EntryPath(const TPoEntry& entry)
{
    if (entry.HasContext)
        return entry.Context;
    std::string path;
    for (const std::string& reference : entry.References) {
        if (!IsIdPath(reference))
            continue;
        if (!path.empty() && path != reference)
            return std::string();  // two places: neither is the entry's
        path = reference;
    }
    return path;
}

// Only a file that ReadPoFile found no problem in gets as far as its entries; an unreadable one
// raises EStoreError through here. The plan keeps pointers to the texts of root, so that tree must
// still exist when the plan is applied.
TTextImportPlan PlanTextImport(const TListResource& root, const std::string& poPath, const TCodePage& codePage)
{
    TTextImportPlan plan;
    TPoFile file = ReadPoFile(poPath);
    if (!file.Problems.empty()) {
        plan.Problems = std::move(file.Problems);
        return plan;
    }
    std::unordered_map<const TResource*, int> translatedAt;  // line of the first translation of each text
    translatedAt.reserve(file.Entries.size());
    plan.Changes.reserve(file.Entries.size());
    // Obsolete, untranslated and fuzzy entries drop out before their path is looked at, so a bad
    // path in one of them does not block the import.
    for (const TPoEntry& entry : file.Entries) {
        if (entry.Obsolete)
            continue;
        if (entry.Str.empty()) {
            ++plan.Untranslated;
            continue;
        }
        if (entry.Fuzzy) {
            ++plan.Fuzzy;
            continue;
        }
        const std::string path = EntryPath(entry);
        // Records the problem at the entry's line, with 0 for no column. The loop goes on after a
        // refusal, so one run lists the problems of the whole file.
        const auto refuse = [&](const std::string& text) {
            plan.Problems.push_back({entry.Line, 0, (path.empty() ? "" : path + ": ") + text});
        };
        if (path.empty()) {
            refuse("the entry names no text (no msgctxt or #: reference with the text's id path)");
            continue;
        }
        if (entry.Plural) {
            refuse("a text has no plural forms");
            continue;
        }
        TResource* resource = root.FindByPath(path);
        if (resource == nullptr) {
            refuse("no resource at this id path");
            continue;
        }
        if (resource->GetKind() != KIND_TEXT) {
            refuse("not a text but " + KindName(resource));
            continue;
        }
        auto* text = static_cast<TTextResource*>(resource);
        const std::string current = text->GetText();
        const TEncodedText encoded =
            codePage.Encode(QString::fromUtf8(entry.Str.data(), qsizetype(entry.Str.size())), current);
        // A failed encoding never counts as a match. This value decides three things below:
        // whether the source is compared, whether the length limit applies, and whether a change
        // is needed.
        const bool already = encoded.Ok() && encoded.Bytes == current;
        // Made for another text: the source changed since the export, or the
        // file is of another version. Not applied, only listed; a text that
        // reads as the translation already (imported before) is not one.
        if (!already) {
            const QString source = codePage.Decode(current);
            if (source != QString::fromUtf8(entry.Id.data(), qsizetype(entry.Id.size()))) {
                plan.Stale.push_back({entry.Line, path, entry.Id, source.toStdString()});
                continue;
            }
        }
        const auto first = translatedAt.emplace(resource, entry.Line);
        if (!first.second) {
            refuse("a second translation of " + resource->GetIdPath() +
                   (first.first->second > 0 ? " (the first at line " + std::to_string(first.first->second) + ")"
                                            : std::string()));
            continue;
        }
        if (!encoded.Ok()) {
            refuse(MissingCharacterText(codePage, encoded.BadCharacter).toStdString());
            continue;
        }
        // A text already so is not written, so a damaged file's text longer
        // than a text may hold can stand as it is.
        if (!already && encoded.Bytes.size() > MaxTextBytes) {
            // The limit is on bytes in the code page, not in the PO file: "ą" takes two bytes in
            // UTF-8 but one in windows-1250.
            refuse("the translation takes " + std::to_string(encoded.Bytes.size()) + " bytes in " + codePage.Name() +
                   "; a text holds at most " + std::to_string(MaxTextBytes));
            continue;
        }
        // Counts the accepted entries, both those that change a text and those already in place,
        // so it equals Same plus the number of changes until the list is cleared below.
        ++plan.Translated;
        if (encoded.Bytes == current)
            ++plan.Same;
        else
            plan.Changes.push_back({text, encoded.Bytes});
    }
    // The counters keep their values; only the changes are dropped, so that no part of a refused
    // file can be applied.
    if (!plan.Problems.empty())
        plan.Changes.clear();
    return plan;
}

// Writes the bytes encoded during planning without checking again, so the texts should not be
// edited between the two steps: such an edit would be overwritten.
void ApplyTextImport(const TTextImportPlan& plan)
{
    if (!plan.Ok())
        return;
    for (const TTextChange& change : plan.Changes)
        change.Text->SetText(change.Bytes);
}

// Gives one line per problem, then the closing line without a line break at its end.
std::string ImportRefusalText(const std::string& fileName, const TTextImportPlan& plan)
{
    std::string text;
    for (const TPoProblem& problem : plan.Problems)
        text += ProblemLine(fileName, problem) + "\n";
    return text + "Nothing imported: " + Plural(int(plan.Problems.size()), "problem", "problems") + " in " + fileName;
}

// Reads for example "3 texts changed, 2 already so, 5 untranslated, 1 fuzzy passed over". The part
// about changed sources appears only when there are such entries.
std::string ImportSummary(const TTextImportPlan& plan)
{
    return Plural(int(plan.Changes.size()), "text", "texts") + " changed, " + std::to_string(plan.Same) +
           " already so, " + std::to_string(plan.Untranslated) + " untranslated, " + std::to_string(plan.Fuzzy) +
           " fuzzy passed over" +
           (plan.Stale.empty() ? std::string()
                               : ", " + std::to_string(plan.Stale.size()) + " with a changed source passed over");
}

// Each line begins with its line break instead of ending in one, so the result can be put straight
// after another message and is empty when nothing is stale. A most of zero or less lists
// everything; with 7 stale entries and a most of 5, the last line says "... and 2 more".
std::string StaleEntriesText(const std::string& fileName, const TTextImportPlan& plan, int most)
{
    std::string text;
    const size_t listed = most > 0 ? std::min(plan.Stale.size(), size_t(most)) : plan.Stale.size();
    for (size_t i = 0; i < listed; ++i) {
        const TStaleEntry& stale = plan.Stale[i];
        text += "\n" + ProblemLine(fileName, {stale.Line, 0,
                                              stale.Path + ": the source changed: the entry translates " +
                                                  Quoted(stale.Source) + ", the text reads " + Quoted(stale.Text)});
    }
    if (listed < plan.Stale.size())
        text += "\n... and " + std::to_string(plan.Stale.size() - listed) + " more with a changed source";
    return text;
}
