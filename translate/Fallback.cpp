/*
 * Deals with characters whose byte has no slot in the player's font, either by naming them or by
 * rewriting them as base letters. FitTextsToSlots drives both: with fallback on, it first lets
 * FallBackToBaseLetters edit the import plan, then has NoSlotCharacters search what the plan still
 * holds. WithoutSlot decides in both passes which bytes are concerned, so the two reports agree on
 * what counts.
 */
#include "translate/Fallback.h"

#include <QChar>
#include <QList>
#include <array>

#include "codepage/FontSlots.h"

namespace {

bool Blank(const TCodePage& codePage, uint8_t byte)
{
    return QChar::isSpace(codePage.CharacterOf(byte));
}

bool WithoutSlot(const TCodePage& codePage, uint8_t byte)
{
    // Bytes the code page leaves undefined are passed over, as are blanks, which need no glyph.
    return SlotOfByte(byte) < 0 && codePage.IsDefined(byte) && !Blank(codePage, byte);
}

std::string Shown(const QString& text)
{
    return "'" + text.toStdString() + "'";
}

std::string Shown(char32_t c)
{
    return QChar::isPrint(c) ? Shown(QString::fromUcs4(&c, 1)) : CharacterName(c).toStdString();
}

// The bytes of text when every character has a byte and a slot; false otherwise.
bool SlotBytes(const QString& text, const TCodePage& codePage, std::string& bytes)
{
    // On failure bytes may hold the letters converted so far, so use it only after true. Empty
    // text gives false, which is how a character without a decomposition comes to have no
    // fallback.
    bytes.clear();
    for (const char32_t c : text.toUcs4()) {
        uint8_t byte = 0;
        if (!codePage.ByteOf(c, byte) || SlotOfByte(byte) < 0)
            return false;
        bytes += char(byte);
    }
    return !bytes.empty();
}

}  // namespace

std::vector<TNoSlotUse> NoSlotCharacters(const std::vector<TTextChange>& changes, const TCodePage& codePage)
{
    std::array<std::vector<std::string>, 256> users;
    for (const TTextChange& change : changes) {
        // One flag per byte for the current text, so its path is listed once per character.
        std::array<bool, 256> counted{};
        for (const char c : change.Bytes) {
            const uint8_t byte = uint8_t(c);
            if (counted[byte] || !WithoutSlot(codePage, byte))
                continue;
            counted[byte] = true;
            users[byte].push_back(change.Text->GetIdPath());
        }
    }
    std::vector<TNoSlotUse> uses;
    for (int byte = 0; byte < 256; ++byte)
        if (!users[size_t(byte)].empty())
            uses.push_back({uint8_t(byte), codePage.CharacterOf(uint8_t(byte)), users[size_t(byte)]});
    return uses;
}

std::string NoSlotReport(const std::vector<TNoSlotUse>& uses, const TCodePage& codePage, const std::string& hint)
{
    std::string report;
    bool helped = false;
    for (const TNoSlotUse& use : uses) {
        if (!report.empty())
            report += "\n";
        report += NoSlotText(use.Byte, codePage) + ":";
        for (size_t i = 0; i < use.Texts.size(); ++i)
            report += (i == 0 ? " " : ", ") + use.Texts[i];
        std::string bytes;
        // One character with a usable base letter is enough for the hint, which is added once,
        // after the last line.
        helped = helped || SlotBytes(BaseLetters(use.Character), codePage, bytes);
    }
    if (helped && !hint.empty())
        report += "\n" + hint;
    return report;
}

QString BaseLetters(char32_t character)
{
    QString base;
    const QString decomposed = QChar::decomposition(character);
    if (decomposed.isEmpty())
        return base;
    for (const char32_t c : decomposed.toUcs4()) {
        if (QChar::isMark(c))
            continue;
        // A part may decompose again: "Ǻ" gives "Å" and an acute, the acute is dropped as a mark,
        // and "Å" gives "A" and a ring, leaving "A". An empty result means the part is already
        // basic and is kept as it is.
        const QString further = BaseLetters(c);
        base += further.isEmpty() ? QString::fromUcs4(&c, 1) : further;
    }
    return base;
}

std::vector<TFallback> FallBackToBaseLetters(TTextImportPlan& plan, const TCodePage& codePage)
{
    std::vector<TFallback> fallbacks;
    std::vector<TTextChange> kept;
    kept.reserve(plan.Changes.size());
    for (TTextChange& change : plan.Changes) {
        const std::string path = change.Text->GetIdPath();
        std::array<bool, 256> listed{};
        std::string bytes;
        for (size_t i = 0; i < change.Bytes.size(); ++i) {
            const uint8_t byte = uint8_t(change.Bytes[i]);
            std::string base;
            // The rest of the text must still fit behind the base letters.
            const size_t rest = change.Bytes.size() - i - 1;
            // A base can be longer than the one byte it replaces: "…" becomes three. For "a…b" the
            // sum at the second byte is 1 + 3 + 1 = 5. Counting the unread bytes at one each means
            // an early expansion cannot push the end of the text over the limit; once room runs
            // out, the original byte stays.
            if (!WithoutSlot(codePage, byte) ||
                !SlotBytes(BaseLetters(codePage.CharacterOf(byte)), codePage, base) ||
                bytes.size() + base.size() + rest > MaxTextBytes) {
                bytes += char(byte);
                continue;
            }
            bytes += base;
            // Every occurrence is rewritten, but only the first in a text is listed.
            if (!listed[byte]) {
                listed[byte] = true;
                fallbacks.push_back({path, codePage.CharacterOf(byte), codePage.Decode(base)});
            }
        }
        change.Bytes = std::move(bytes);
        // The rewritten text may equal what the resource already holds, for instance when the same
        // translation is imported again. It then counts as unchanged, though its substitutions
        // remain in the returned list.
        if (change.Bytes == change.Text->GetText())
            ++plan.Same;
        else
            kept.push_back(std::move(change));
    }
    plan.Changes = std::move(kept);
    return fallbacks;
}

std::string FallbackReport(const std::vector<TFallback>& fallbacks)
{
    if (fallbacks.empty())
        return {};
    // Counts pairs of text and character, so "ś" replaced in two texts counts as two.
    const size_t n = fallbacks.size();
    std::string report = std::to_string(n) + (n == 1 ? " character" : " characters") +
                         " without a slot written as " + (n == 1 ? "its base letter:" : "their base letters:");
    std::string path;
    for (const TFallback& fallback : fallbacks) {
        // Relies on the substitutions of one text standing next to each other, as
        // FallBackToBaseLetters lists them; a new path starts a new line.
        if (fallback.Path != path)
            report += "\n  " + fallback.Path + ": ";
        else
            report += ", ";
        path = fallback.Path;
        report += Shown(fallback.From) + " as " + Shown(fallback.To);
    }
    return report;
}

std::string FitTextsToSlots(TTextImportPlan& plan, const TCodePage& codePage, bool fallback, const std::string& hint)
{
    std::string report = fallback ? FallbackReport(FallBackToBaseLetters(plan, codePage)) : std::string();
    // Must come after the fallback, which changes plan.Changes; what is found now had no usable
    // base letters or no room for them. The hint is withheld then, since it would suggest what has
    // just been done.
    const std::string left = NoSlotReport(NoSlotCharacters(plan.Changes, codePage), codePage, fallback ? "" : hint);
    if (!left.empty())
        report += (report.empty() ? "" : "\n") + left;
    return report;
}
