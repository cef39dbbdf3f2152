/*
 * Moves texts and font glyphs between an opened firmware file and PO or font files, and reports
 * characters that lack a glyph. Exports collect resources, build the whole output as a string,
 * then print it or write it to the -o file. Imports first make a plan, report from it, and only
 * then apply it to the resources in memory and save. The command table at the end ties each
 * handler to its argument counts and options, and the handlers index their positional arguments on
 * the strength of those counts.
 */
#include "cli/TranslateCommands.h"

#include <QFileInfo>

#include "filters/ViewLines.h"
#include "fontfile/Bdf.h"
#include "fontfile/FontImport.h"
#include "translate/Coverage.h"
#include "platform/FileNames.h"
#include "store/SafeWrite.h"
#include "translate/TextsPo.h"

namespace {

// Strips the folder, so the name passed to the PO export does not depend on where the file lies.
std::string BaseName(const std::string& fileName)
{
    return NativeFileName(QFileInfo(QtFileName(fileName)).fileName());
}

// ---- texts-export -------------------------------------------------------------

int TextsExport(TSession& s, const TArguments& a, std::ostream& out)
{
    // Without --filter the texts come from the whole resource tree, whether or not a view lists
    // them.
    const std::vector<TTextResource*> texts =
        a.HasValue("--filter") ? ViewTexts(ViewResources(s.View(a))) : TreeTexts(s.File);
    const std::string po = ExportTexts(texts, s.Filters, s.CodePage(),
                                       BaseName(s.FileName) + " " + s.File.GetVersionText(), a.Has("--filled"));
    // Printed output is the PO text alone, with no status line, so it can be redirected into a
    // file unchanged.
    if (!a.HasValue("-o")) {
        out << po;
        return 0;
    }
    WriteFileSafelyOrRaise(a.Value("-o"), po.data(), po.size());
    out << texts.size() << (texts.size() == 1 ? " text" : " texts") << " written to " << a.Value("-o") << '\n';
    return 0;
}

// ---- coverage and texts-import -------------------------------------------------

std::vector<TFontView> CheckedFonts(TSession& s, const TArguments& a)
{
    // --font replaces the settings' font list with a single view, which therefore works even when
    // the settings name no font. An unknown name ends the command in FilterIndex.
    if (a.HasValue("--font")) {
        TFontView view;
        view.Name = a.Value("--font");
        // Display names are switched off because only the resources behind the lines are used.
        view.Lines =
            ViewResources(FilterViewLines(s.Filters.GetFilterEntries(s.FilterIndex(view.Name)), s.File, false));
        return {view};
    }
    return FontViews(s.Filters, s.File, s.Options.Fonts);
}

int Coverage(TSession& s, const TArguments& a, std::ostream& out)
{
    const std::vector<TFontView> fonts = CheckedFonts(s, a);
    // Without this check an empty list would skip the loop and return 0, as if every glyph were
    // present.
    if (fonts.empty())
        Fail("No font view: the settings list no font (Fonts) for this version; name one with --font NAME");
    const std::vector<TCoverageText> texts = CoverageTexts(TreeTexts(s.File));
    bool complete = true;
    for (const TFontView& font : fonts) {
        const TFontCoverage coverage = CheckCoverage(font, texts, s.CodePage());
        out << CoverageReport(coverage);
        // One gap makes the result false for good, but the loop goes on so that the remaining
        // fonts are still reported. With gaps in the first of two fonts, both reports appear and
        // the status is 1.
        complete = complete && coverage.Gaps.empty();
    }
    return complete ? 0 : 1;
}

// Runs in a fixed order: plan, refuse or summarise, report coverage, then change the file. Since
// the resources are not altered until ApplyTextImport, --check can share all the earlier steps and
// leave before it.
int TextsImport(TSession& s, const TArguments& a, std::ostream& out)
{
    const std::string& poFile = a.Positional[1];
    // Index 0 is FILE and index 1 the PO file; the table entry's minimum of two arguments is what
    // this index depends on.
    const TTextImportPlan plan = PlanTextImport(s.File, poFile, s.CodePage());
    // A refusal gives the same text either way: with --check it is ordinary output and status 1,
    // otherwise it is thrown as an error.
    if (!plan.Ok()) {
        if (!a.Has("--check"))
            Fail(ImportRefusalText(poFile, plan));
        out << ImportRefusalText(poFile, plan) << '\n';
        return 1;
    }
    // The planned changes are passed in beside the tree's texts because they have not been applied
    // yet; the tree alone would give the coverage of the old texts.
    out << ImportSummary(plan) << '\n';
    // The font views as the translated texts would need them.
    const std::vector<TCoverageText> texts = CoverageTexts(TreeTexts(s.File), plan.Changes);
    // Missing glyphs are only reported here: they neither stop the import nor alter its exit
    // status, unlike in the coverage command. With no font views nothing is printed.
    for (const TFontView& font : FontViews(s.Filters, s.File, s.Options.Fonts))
        out << CoverageLine(CheckCoverage(font, texts, s.CodePage())) << '\n';
    if (a.Has("--check"))
        return 0;
    // Must stay below the --check return, which promises to write nothing. When -o is absent its
    // value is an empty string, which Save takes to mean the opened file.
    ApplyTextImport(plan);
    // Without -o an unchanged file is left as it is.
    if (a.HasValue("-o") || !plan.Changes.empty())
        s.Save(a.Value("-o"), out);
    return 0;
}

// ---- font-export and font-import ------------------------------------------------

std::vector<TResource*> FontLines(TSession& s, const std::string& view)
{
    // The view's resources in line order, shared by export and import so that both work on the
    // same bitmaps for a given name.
    return ViewResources(FilterViewLines(s.Filters.GetFilterEntries(s.FilterIndex(view)), s.File, false));
}

int FontExport(TSession& s, const TArguments& a, std::ostream& out)
{
    const std::string& view = a.Positional[1];
    // The whole font is built before any output starts, so an exception while building it leaves
    // an existing -o file untouched.
    const std::string bdf = WriteBdf(FontLines(s, view), s.CodePage(), view);
    if (!a.HasValue("-o")) {
        out << bdf;
        return 0;
    }
    WriteFileSafelyOrRaise(a.Value("-o"), bdf.data(), bdf.size());
    out << "Font view " << Printable(view) << " written to " << a.Value("-o") << '\n';
    return 0;
}

int FontImport(TSession& s, const TArguments& a, std::ostream& out)
{
    // The view is looked up before the font file is opened, so a wrong filter name is the error
    // reported first.
    const std::vector<TResource*> lines = FontLines(s, a.Positional[1]);
    const std::string& fontFile = a.Positional[2];
    TFontFile font(fontFile);
    // The last argument is the opposite of the option: true keeps each bitmap's own size, and
    // --take-size turns it to false.
    const TFontImportPlan plan = PlanFontImport(lines, font, s.CodePage(), !a.Has("--take-size"));
    out << FontImportReport(plan, fontFile, s.CodePage()) << '\n';
    // Applied even when some slots are missing from the font, so the glyphs that were found are
    // still imported.
    ApplyFontImport(plan);
    // Without -o an unchanged file is left as it is.
    if (a.HasValue("-o") || !plan.Changes.empty())
        s.Save(a.Value("-o"), out);
    // Status 1 here does not mean that nothing was saved. If a font lacks 3 slots and fills the
    // others with new glyphs, the file is saved and the status is still 1.
    return plan.Missing.empty() ? 0 : 1;
}

}  // namespace

const std::vector<TCommand>& TranslateCommands()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Each entry gives name, synopsis, help, minimum and maximum arguments, options without
    // a value, options with a value, and handler. The counts include FILE, as in the 2 and 2 of
    // texts-import FILE PO. The help is plain text, so a new option has to be added both there and
    // in the matching set.
    static const std::vector<TCommand> commands = {
        {"texts-export",
         "texts-export FILE [--filter NAME] [--filled] [-o OUT.po]",
         "Writes every text of FILE (or of the filter NAME's view) as an entry of a PO\n"
         "file for translators (Poedit, Weblate, Lokalize): msgctxt the text's id path,\n"
         "msgid the text in the code page of the file's version (key CodePage of its\n"
         "section in the settings file, 1252 without it), msgstr empty, and a comment\n"
         "naming the views that list the text and its limit of 31 bytes. UTF-8, to OUT.po\n"
         "or to standard output.\n"
         "  --filter NAME    only the texts of that filter's view\n"
         "  --filled         msgstr holds the text itself, to be edited\n"
         "  -o OUT.po        write the PO file to OUT.po\n",
         1,
         1,
         {"--filled"},
         {"--filter", "-o"},
         TextsExport},
        {"texts-import",
         "texts-import FILE PO [--check] [-o OUT]",
         "Applies every translation of the PO file (msgstr not empty, not fuzzy) to the\n"
         "text its msgctxt names, and saves the result to OUT, or over FILE when texts\n"
         "changed. The import is refused whole, every offending entry listed with its\n"
         "line, when a translation takes more than 31 bytes in the code page of the\n"
         "file's version, holds a character that code page lacks, names no text, or when\n"
         "the file is no UTF-8 PO file. Tells, per font view, the characters the\n"
         "translated texts use that have no glyph.\n"
         "  --check          only report; write nothing (exit status 1 when refused)\n"
         "  -o OUT           write the result to OUT instead of FILE\n",
         2,
         2,
         {"--check"},
         {"-o"},
         TextsImport},
        {"coverage",
         "coverage FILE [--font NAME]",
         "Lists the characters of the texts whose glyph is empty (all white) or missing\n"
         "in the font views (the filters whose title the settings list in Fonts), each\n"
         "with the texts that use it. Exit status 1 when a character lacks its glyph.\n"
         "  --font NAME      check the view of the filter NAME instead\n",
         1,
         1,
         {},
         {"--font"},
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
         "font-import FILE NAME FONT [--take-size] [-o OUT]",
         "Fills every bitmap of the font view of the filter NAME with the glyph of its\n"
         "character from the bitmap font FONT (BDF or PCF, read through FreeType), the\n"
         "glyph's cell fitted as the font maker fits its glyphs, and saves the result\n"
         "to OUT, or over FILE when glyphs changed. Lists the slots FONT lacks, which\n"
         "keep their bitmaps (exit status 1).\n"
         "  --take-size      a bitmap takes the size of the glyph's cell (default: keeps\n"
         "                   its own, the cell copied where it fits)\n"
         "  -o OUT           write the result to OUT instead of FILE\n",
         3,
         3,
         {"--take-size"},
         {"-o"},
         FontImport},
    };
    return commands;
}
