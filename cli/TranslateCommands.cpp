/*
 * Moves texts and font glyphs between the opened file and outside files, and checks the font views
 * against the characters the texts use. The export commands gather entries or font lines from the
 * session and write them to -o or to out, leaving the opened file alone. The import commands build
 * a plan, report on it, and only then apply and save it, which lets --strict, and for texts
 * --check, stop with nothing written. Coverage and TextsImport run the same coverage check, one on
 * the texts as they stand and the other with the planned changes. The table at the end binds the
 * handlers to their names and options.
 */
#include "cli/TranslateCommands.h"

#include <QFileInfo>
#include <memory>

#include "filters/ViewLines.h"
#include "fontfile/Bdf.h"
#include "fontfile/FontImport.h"
#include "translate/Coverage.h"
#include "translate/Fallback.h"
#include "translate/SlotShift.h"
#include "platform/FileNames.h"
#include "store/SafeWrite.h"
#include "store/StoreError.h"
#include "translate/TextsCarry.h"
#include "translate/TextsPo.h"

namespace {

// Drops the folder part, so themes/a.bin gives a.bin. It keeps the user's folders out of the PO
// header and the reports.
std::string BaseName(const std::string& fileName)
{
    return NativeFileName(QFileInfo(QtFileName(fileName)).fileName());
}

// ---- texts-export -------------------------------------------------------------

// The PO file's problems, as texts-import lists a refused file's.
[[noreturn]] void FailReading(const std::string& fileName, const TPoFile& po)
{
    // All problems go into one message, a line each, because Fail ends the command: throwing at
    // the first would hide the rest.
    std::string text;
    for (const TPoProblem& problem : po.Problems)
        text += ProblemLine(fileName, problem) + "\n";
    Fail(text + "Nothing written: " + fileName + " cannot be read");
}

// Entries come from one of three places: a comparison with a stock file (--source), an older PO
// file (--from), or the texts alone. The branches fill entries and, for the first two, report;
// header and output are then handled in common.
int TextsExport(TSession& s, const TArguments& a, std::ostream& out)
{
    if (a.HasValue("--source") && a.HasValue("--from"))
        throw TUsageError{"--source and --from do not go together"};
    // --source and --from cannot both be present by now, so the message can name the one that was
    // given beside --filled.
    if (a.Has("--filled") && (a.HasValue("--source") || a.HasValue("--from")))
        throw TUsageError{std::string("--filled and ") + (a.HasValue("--source") ? "--source" : "--from") +
                          " do not go together"};
    if (a.HasValue("--language") && !IsLanguageCode(a.Value("--language")))
        throw TUsageError{"--language takes a language code such as ru or pt_BR, not " + Printable(a.Value("--language"))};
    // This list is the scope of the whole export: each branch below works on these texts, so
    // --filter narrows --source and --from as well.
    const std::vector<TTextResource*> texts =
        a.HasValue("--filter") ? ViewTexts(ViewResources(s.View(a))) : TreeTexts(s.File);
    TTextsHeaderFields header;
    header.Title = BaseName(s.FileName) + " " + s.File.GetVersionText();
    // Empty without --language. The --from branch may then fill it from the old header, so a
    // language given on the command line wins over the old one.
    header.Language = a.Value("--language");
    std::vector<TPoEntry> entries;
    std::string report;  // beside the count of texts
    if (a.HasValue("--source")) {
        // The stock file gets a session of its own, with the same settings file. Its texts are
        // then read in the code page of its own version, which may differ from that of FILE.
        TSession stock;
        stock.Open(a.Value("--source"), s.SettingsPath);
        const TSourcedEntries sourced = SourcedEntries(texts, s.Filters, s.CodePage(), stock.File, stock.CodePage());
        entries = sourced.Entries;
        const std::string stockName = BaseName(a.Value("--source"));
        report = std::to_string(sourced.Translated) + " translated against " + stockName + ", " +
                 std::to_string(sourced.Same) + " as " + stockName + " has them, " +
                 std::to_string(sourced.NotInStock) + " not in " + stockName;
    } else if (a.HasValue("--from")) {
        const std::string& oldName = a.Value("--from");
        const TPoFile old = ReadPoFile(oldName);
        // Any problem stops the export here, before output begins. Going on with a partly read
        // file could drop old translations without a word.
        if (!old.Problems.empty())
            FailReading(oldName, old);
        // The translator and the language go on with the translation.
        if (header.Language.empty() && IsLanguageCode(HeaderField(old.Header, "Language")))
            header.Language = HeaderField(old.Header, "Language");
        header.Translator = HeaderField(old.Header, "Last-Translator");
        header.Team = HeaderField(old.Header, "Language-Team");
        // The entries are made with filled off, as the old file is to supply the translations. The
        // three counts below tell where each came from or that none was found.
        const TCarriedEntries carried =
            CarryTranslations(TextEntries(texts, s.Filters, s.CodePage(), false), old.Entries);
        entries = carried.Entries;
        report = "from " + BaseName(oldName) + ": " + std::to_string(carried.SamePlace) + " at the same place, " +
                 std::to_string(carried.Moved) + " moved (marked fuzzy), " + std::to_string(carried.Untranslated) +
                 " untranslated";
    } else {
        entries = TextEntries(texts, s.Filters, s.CodePage(), a.Has("--filled"));
    }
    const std::string po = WritePo(TextsHeader(header, s.CodePage()), entries);
    // Without -o the PO text itself goes to out, so the report must not be mixed into it. It goes
    // to Err instead, and is dropped when Err is null.
    if (!a.HasValue("-o")) {
        out << po;
        if (!report.empty() && s.Err != nullptr)
            *s.Err << report << '\n';
        return 0;
    }
    WriteFileSafelyOrRaise(a.Value("-o"), po.data(), po.size());
    // With one text and --from old.po this reads, for example, "1 text written to new.po: from
    // old.po: 1 at the same place, 0 moved (marked fuzzy), 0 untranslated". A plain export ends
    // after the file name.
    out << texts.size() << (texts.size() == 1 ? " text" : " texts") << " written to " << a.Value("-o")
        << (report.empty() ? "" : ": " + report) << '\n';
    return 0;
}

// ---- coverage and texts-import -------------------------------------------------

std::vector<TFontView> CheckedFonts(TSession& s, const TArguments& a)
{
    // --font replaces the fonts of the settings with a single view, and an unknown name throws in
    // FilterView. Without it the list comes from the settings and can be empty, which the caller
    // has to handle.
    if (a.HasValue("--font")) {
        TFontView view;
        view.Name = a.Value("--font");
        view.Lines = ViewResources(s.FilterView(view.Name, false));
        return {view};
    }
    return FontViews(s.Filters, s.File, s.Options.Fonts);
}

// The code page --was names, when it does.
std::unique_ptr<TCodePage> WasCodePage(const TArguments& a)
{
    // Null means that --was was not given; Coverage tests for it before it prints shifted slots.
    if (!a.HasValue("--was"))
        return nullptr;
    // A code page that cannot be had is here a wrong option value, so the store's error is turned
    // into a usage error: exit status 2 with the usage text instead of 1.
    try {
        return std::make_unique<TCodePage>(TCodePage::Named(a.Value("--was")));
    } catch (const EStoreError& e) {
        throw TUsageError{std::string("--was: ") + e.what()};
    }
}

// Answers 0 only when no checked view has a gap. Slots listed for --was are information and do not
// change the status.
int Coverage(TSession& s, const TArguments& a, std::ostream& out)
{
    const std::vector<TFontView> fonts = CheckedFonts(s, a);
    // Without this stop the loop would run zero times and complete would stay true, so a check of
    // nothing would answer 0.
    if (fonts.empty())
        Fail("No font view: the settings list no font (Fonts) for this version; name one with --font NAME");
    const std::vector<TCoverageText> texts = CoverageTexts(TreeTexts(s.File));
    // Read before the loop, so that a bad --was ends the command before any report is printed.
    const std::unique_ptr<TCodePage> was = WasCodePage(a);
    bool complete = true;
    for (const TFontView& font : fonts) {
        const TFontCoverage coverage = CheckCoverage(font, texts, s.CodePage());
        out << CoverageReport(coverage);
        if (was)
            out << ShiftedSlotsReport(font, *was, s.CodePage());
        // The check and its report come before this line in each round, so a gap in one view does
        // not keep later views from being reported.
        complete = complete && coverage.Gaps.empty();
    }
    return complete ? 0 : 1;
}

// The order matters: plan, refusal, fitting to slots, reports, --strict, --check, then apply and
// save. Each step that can stop the command stands before ApplyTextImport.
int TextsImport(TSession& s, const TArguments& a, std::ostream& out)
{
    const std::string& poFile = a.Positional[1];
    TTextImportPlan plan = PlanTextImport(s.File, poFile, s.CodePage());
    if (!plan.Ok()) {
        // The same refusal text serves both ways. Without --check it is thrown as an error; with
        // --check it is the answer asked for, so it goes to out. The exit status is 1 either way.
        if (!a.Has("--check"))
            Fail(ImportRefusalText(poFile, plan));
        out << ImportRefusalText(poFile, plan) << '\n';
        return 1;
    }
    // Done before the summary, the coverage check and the apply, as all three work from the plan
    // and have to see what --fallback makes of it. The returned text is empty when there is
    // nothing to tell.
    const std::string noSlot = FitTextsToSlots(plan, s.CodePage(), a.Has("--fallback"),
                                              "--fallback writes each as its base letter");
    out << ImportSummary(plan) << StaleEntriesText(poFile, plan) << '\n';
    if (!noSlot.empty())
        out << noSlot << '\n';
    // The font views as the translated texts would need them.
    const std::vector<TCoverageText> texts = CoverageTexts(TreeTexts(s.File), plan.Changes);
    // Gaps are summed over the views, so a character lacking in two views counts twice; only zero
    // or not matters below. With no font views the sum stays 0 and --strict lets the import go on.
    size_t lacking = 0;
    for (const TFontView& font : FontViews(s.Filters, s.File, s.Options.Fonts)) {
        const TFontCoverage coverage = CheckCoverage(font, texts, s.CodePage());
        out << CoverageLine(coverage) << '\n';
        lacking += coverage.Gaps.size();
    }
    // Stands before the --check return, so --check with --strict fails when a view has gaps, while
    // --check alone answers 0 after the same reports.
    if (a.Has("--strict") && lacking > 0)
        Fail("Nothing imported (--strict): the font views cannot show every character of the texts");
    if (a.Has("--check"))
        return 0;
    ApplyTextImport(plan);
    // Without -o an unchanged file is left as it is.
    if (a.HasValue("-o") || !plan.Changes.empty())
        s.Save(a.Value("-o"), out);
    return 0;
}

// ---- font-export and font-import ------------------------------------------------

std::vector<TResource*> FontLines(TSession& s, const std::string& view)
{
    // Display names are off whatever the options say. Export and import both come through here, so
    // they work on the same lines for a view name.
    return ViewResources(s.FilterView(view, false));
}

// Positional[1] is the filter's name. As in TextsExport, the result goes to -o or to out.
int FontExport(TSession& s, const TArguments& a, std::ostream& out)
{
    const std::string& view = a.Positional[1];
    const std::string bdf = WriteBdf(FontLines(s, view), s.CodePage(), view);
    // Just the font goes to out in this case; a closing message would become part of the BDF text.
    if (!a.HasValue("-o")) {
        out << bdf;
        return 0;
    }
    WriteFileSafelyOrRaise(a.Value("-o"), bdf.data(), bdf.size());
    out << "Font view " << Printable(view) << " written to " << a.Value("-o") << '\n';
    return 0;
}

// Plans, reports, then applies, as TextsImport does. Slots the font lacks do not stop the import
// unless --strict is given.
int FontImport(TSession& s, const TArguments& a, std::ostream& out)
{
    const std::vector<TResource*> lines = FontLines(s, a.Positional[1]);
    const std::string& fontFile = a.Positional[2];
    TFontFile font(fontFile);
    // The last argument is true without --take-size, the case in which the bitmaps keep their own
    // size.
    const TFontImportPlan plan = PlanFontImport(lines, font, s.CodePage(), !a.Has("--take-size"));
    // Printed before the --strict test, so the missing slots are listed even when the import is
    // then refused.
    out << FontImportReport(plan, fontFile, s.CodePage(), "--take-size gives each bitmap the cell's size") << '\n';
    if (a.Has("--strict") && !plan.Missing.empty())
        Fail("Nothing imported (--strict): " + fontFile + " lacks " + std::to_string(plan.Missing.size()) +
             (plan.Missing.size() == 1 ? " slot" : " slots"));
    // The bitmaps get their glyphs from here on; a refusal has to come before this call.
    ApplyFontImport(plan);
    // Without -o an unchanged file is left as it is. What the font lacks is
    // in the report: the file was written, so the command succeeded.
    if (a.HasValue("-o") || !plan.Changes.empty())
        s.Save(a.Value("-o"), out);
    return 0;
}

}  // namespace

// Built on the first call and kept until the program ends, so the returned reference stays good.
const std::vector<TCommand>& TranslateCommands()
{
    // Argument counts include FILE: texts-import takes 2 (FILE, PO) and font-import 3 (FILE, NAME,
    // FONT). The handlers index Positional by these numbers without checking, so lowering a
    // minimum needs a check in the handler. A new option belongs in the synopsis, the help and one
    // of the two sets: flags first, then options with a value.
    static const std::vector<TCommand> commands = {
        {"texts-export",
         "texts-export FILE [--filter NAME] [--filled | --source STOCK | --from OLD.po] [--language LL] [-o OUT.po]",
         "Writes every text of FILE (or of the filter NAME's view) as an entry of a PO\n"
         "file for translators (Poedit, Weblate, Lokalize): msgctxt and a #: reference\n"
         "the text's id path, msgid the text in the code page of the file's version (key\n"
         "CodePage of its section in the settings file, 1252 without it), msgstr empty,\n"
         "and a comment naming the views that list the text and its limit of 31 bytes.\n"
         "UTF-8, to OUT.po or to standard output; the header names the file and its\n"
         "version, the date and the language, as msgfmt --check asks.\n"
         "  --filter NAME    only the texts of that filter's view\n"
         "  --filled         msgstr holds the text itself, to be edited\n"
         "  --source STOCK   FILE is a translation of the stock file STOCK: msgid the\n"
         "                   stock's text at the same id path, msgstr FILE's text where\n"
         "                   the two differ\n"
         "  --from OLD.po    carry the translations of OLD.po (of an earlier version):\n"
         "                   from its entry of the same id path and msgid, else from the\n"
         "                   one translation of the same msgid elsewhere, marked fuzzy;\n"
         "                   the header's translator and language come along\n"
         "  --language LL    the header's Language (ru, pt_BR); empty without it\n"
         "  -o OUT.po        write the PO file to OUT.po\n",
         1,
         1,
         {"--filled"},
         {"--filter", "--source", "--from", "--language", "-o"},
         TextsExport},
        {"texts-import",
         "texts-import FILE PO [--check] [--fallback] [--strict] [-o OUT]",
         "Applies every translation of the PO file (msgstr not empty, not fuzzy) to the\n"
         "text its msgctxt (or its #: reference) names, and saves the result to OUT, or\n"
         "over FILE when texts changed. The PO file is read in the charset its header\n"
         "declares (UTF-8, ISO-8859-x, CP125x, KOI8-R ...). An entry whose msgid is not\n"
         "the text at its id path (the source changed, or the file is of another\n"
         "version) is passed over and listed with its line. The import is refused\n"
         "whole, every offending entry listed with its line, when a translation takes\n"
         "more than 31 bytes in the code page of the file's version, holds a character\n"
         "that code page lacks, names no text, or when the file is no PO file or its\n"
         "bytes do not fit its charset. Tells, per font view, the characters the\n"
         "translated texts use that have no glyph, and names each character whose byte\n"
         "no slot of the player's font holds (bytes 0-31 and 127-160): the player\n"
         "cannot show it. Exit status 0 when the texts were written, whatever the\n"
         "fonts lack.\n"
         "  --check          only report; write nothing (exit status 1 when refused)\n"
         "  --fallback       write each character without a slot as its base letter\n"
         "                   (its Unicode decomposition: 's' for 'ś'), each one listed\n"
         "  --strict         a character a font view cannot show is an error: nothing\n"
         "                   is written (exit status 1)\n"
         "  -o OUT           write the result to OUT instead of FILE\n",
         2,
         2,
         {"--check", "--fallback", "--strict"},
         {"-o"},
         TextsImport},
        {"coverage",
         "coverage FILE [--font NAME] [--was CODEPAGE]",
         "Lists the characters of the texts whose glyph is empty (all white) or missing\n"
         "in the font views (the filters whose title the settings list in Fonts), each\n"
         "with the texts that use it, and apart from them those whose byte no slot of\n"
         "the player's font holds (bytes 0-31 and 127-160), which the player cannot\n"
         "show at all. Exit status 1 when a character lacks its glyph or its slot, as\n"
         "a check answers.\n"
         "  --font NAME      check the view of the filter NAME instead\n"
         "  --was CODEPAGE   also list the slots whose character differs between\n"
         "                   CODEPAGE and the version's code page (glyphs drawn for\n"
         "                   CODEPAGE that now stand for other characters)\n",
         1,
         1,
         {},
         {"--font", "--was"},
         Coverage},
        {"font-export",
         "font-export FILE NAME [-o OUT.bdf]",
         "Writes the font view of the filter NAME as a BDF 2.1 file (gbdfed, FontForge,\n"
         "Bits'N'Picas): one glyph per slot, its ENCODING the Unicode character of the\n"
         "slot in the code page of the file's version, its BBX the bitmap's size; slot\n"
         "0 (the second space) and bytes the code page leaves undefined stand at U+E000\n"
         "plus the slot number. To OUT.bdf or to standard output.\n"
         "  -o OUT.bdf       write the font to OUT.bdf\n",
         2,
         2,
         {},
         {"-o"},
         FontExport},
        {"font-import",
         "font-import FILE NAME FONT [--take-size] [--strict] [-o OUT]",
         "Fills every bitmap of the font view of the filter NAME with the glyph of its\n"
         "character from the bitmap font FONT (BDF or PCF, read through FreeType), the\n"
         "glyph's cell fitted as the font maker fits its glyphs, and saves the result\n"
         "to OUT, or over FILE when glyphs changed. Tells when the cells differ in size\n"
         "from the bitmaps, and in how many glyphs ink was cut. Lists the slots FONT\n"
         "lacks, which keep their bitmaps; exit status 0 when the result was written.\n"
         "  --take-size      a bitmap takes the size of the glyph's cell (default: keeps\n"
         "                   its own, holding the cell where it fits, clear elsewhere)\n"
         "  --strict         a slot FONT lacks is an error: nothing is written (exit\n"
         "                   status 1)\n"
         "  -o OUT           write the result to OUT instead of FILE\n",
         3,
         3,
         {"--take-size", "--strict"},
         {"-o"},
         FontImport},
    };
    return commands;
}
