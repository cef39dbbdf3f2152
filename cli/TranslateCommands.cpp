#include "cli/TranslateCommands.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "translate/Coverage.h"
#include "translate/TextsPo.h"

namespace {

// Writes a whole file safely: the old one stays until the new one is complete.
void WriteWhole(const std::string& fileName, const std::string& bytes)
{
    QSaveFile file(QFile::decodeName(fileName.c_str()));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
        !file.commit())
        Fail("Error writing file " + fileName);
}

std::string BaseName(const std::string& fileName)
{
    return QFile::encodeName(QFileInfo(QFile::decodeName(fileName.c_str())).fileName()).toStdString();
}

// ---- texts-export -------------------------------------------------------------

std::vector<TResource*> Resources(const std::vector<TViewLine>& lines)
{
    std::vector<TResource*> resources;
    resources.reserve(lines.size());
    for (const TViewLine& line : lines)
        resources.push_back(line.Resource);
    return resources;
}

int TextsExport(TSession& s, const TArguments& a, std::ostream& out)
{
    const std::vector<TTextResource*> texts =
        a.HasValue("--filter") ? ViewTexts(Resources(s.View(a))) : TreeTexts(s.File);
    const std::string po = ExportTexts(texts, s.Filters, s.CodePage(),
                                       BaseName(s.FileName) + " " + s.File.GetVersionText(), a.Has("--filled"));
    if (!a.HasValue("-o")) {
        out << po;
        return 0;
    }
    WriteWhole(a.Value("-o"), po);
    out << texts.size() << (texts.size() == 1 ? " text" : " texts") << " written to " << a.Value("-o") << '\n';
    return 0;
}

// ---- coverage and texts-import -------------------------------------------------

std::vector<TFontView> CheckedFonts(TSession& s, const TArguments& a)
{
    if (a.HasValue("--font")) {
        TFontView view;
        view.Name = a.Value("--font");
        view.Lines = Resources(FilterViewLines(s.Filters.GetFilterEntries(s.FilterIndex(view.Name)), s.File, false));
        return {view};
    }
    return FontViews(s.Filters, s.File, s.Options.Fonts);
}

int Coverage(TSession& s, const TArguments& a, std::ostream& out)
{
    const std::vector<TFontView> fonts = CheckedFonts(s, a);
    if (fonts.empty())
        Fail("No font view: the settings list no font (Fonts) for this version; name one with --font VIEW");
    const std::vector<TCoverageText> texts = CoverageTexts(TreeTexts(s.File));
    bool complete = true;
    for (const TFontView& font : fonts) {
        const TFontCoverage coverage = CheckCoverage(font, texts, s.CodePage());
        out << CoverageReport(coverage);
        complete = complete && coverage.Gaps.empty();
    }
    return complete ? 0 : 1;
}

int TextsImport(TSession& s, const TArguments& a, std::ostream& out)
{
    const std::string& poFile = a.Positional[1];
    const TTextImportPlan plan = PlanTextImport(s.File, poFile, s.CodePage());
    if (!plan.Ok()) {
        if (!a.Has("--check"))
            Fail(ImportRefusalText(poFile, plan));
        out << ImportRefusalText(poFile, plan) << '\n';
        return 1;
    }
    out << ImportSummary(plan) << '\n';
    // The font views as the translated texts would need them.
    const std::vector<TCoverageText> texts = CoverageTexts(TreeTexts(s.File), plan.Changes);
    for (const TFontView& font : FontViews(s.Filters, s.File, s.Options.Fonts))
        out << CoverageLine(CheckCoverage(font, texts, s.CodePage())) << '\n';
    if (a.Has("--check"))
        return 0;
    ApplyTextImport(plan);
    // Without -o an unchanged file is left as it is.
    if (a.HasValue("-o") || !plan.Changes.empty())
        s.Save(a.Value("-o"), out);
    return 0;
}

}  // namespace

const std::vector<TTranslateCommand>& TranslateCommands()
{
    static const std::vector<TTranslateCommand> commands = {
        {"texts-export", "texts-export FILE [--filter NAME] [--filled] [-o OUT.po]",
         "Writes every text of FILE (or of the filter NAME's view) as an entry of a PO\n"
         "file for translators (Poedit, Weblate, Lokalize): msgctxt the text's id path,\n"
         "msgid the text in the code page of the file's version (key CodePage of its\n"
         "section in the settings file, 1252 without it), msgstr empty, and a comment\n"
         "naming the views that list the text and its limit of 31 bytes. UTF-8, to OUT.po\n"
         "or to standard output.\n"
         "  --filter NAME    only the texts of that filter's view\n"
         "  --filled         msgstr holds the text itself, to be edited\n"
         "  -o OUT.po        write the PO file to OUT.po\n",
         1, 1, {"--filled"}, {"--filter", "-o"}, TextsExport},
        {"texts-import", "texts-import FILE PO [--check] [-o OUT]",
         "Applies every translation of the PO file (msgstr not empty, not fuzzy) to the\n"
         "text its msgctxt names, and saves the result to OUT, or over FILE when texts\n"
         "changed. The import is refused whole, every offending entry listed with its\n"
         "line, when a translation takes more than 31 bytes in the code page of the\n"
         "file's version, holds a character that code page lacks, names no text, or when\n"
         "the file is no UTF-8 PO file. Tells, per font view, the characters the\n"
         "translated texts use that have no glyph.\n"
         "  --check          only report; write nothing (exit status 1 when refused)\n"
         "  -o OUT           write the result to OUT instead of FILE\n",
         2, 2, {"--check"}, {"-o"}, TextsImport},
        {"coverage", "coverage FILE [--font NAME]",
         "Lists the characters of the texts whose glyph is empty (all white) or missing\n"
         "in the font views (the filters whose title the settings list in Fonts), each\n"
         "with the texts that use it. Exit status 1 when a character lacks its glyph.\n"
         "  --font NAME      check the view of the filter NAME instead\n",
         1, 1, {}, {"--font"}, Coverage},
    };
    return commands;
}
