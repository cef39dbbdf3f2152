/*
 * Keeps one table of command descriptions and uses it both to print help and to check what the
 * user typed. Commands() joins the entries written here with the lists from PictureCommands() and
 * TranslateCommands(), once, and hands out that same vector from then on. GeneralUsage() and
 * CommandUsage() build their text from the entries, while ParseArguments() measures a command line
 * against the limits and option names of a single entry. Nothing here runs a command: the result
 * is a TArguments, or a TUsageError thrown at the first thing that does not fit.
 */
#include "cli/Usage.h"

#include "cli/PictureCommands.h"
#include "cli/TranslateCommands.h"

namespace {

// Kept apart from the entries because --ini belongs to every command: ParseArguments accepts it
// without an entry naming it, and both usage texts append this string. An entry's own help
// therefore leaves it out.
const char* const IniHelp = "  --ini SETTINGS   settings file for filters and names (default: the editor's,\n"
                            "                   see the README)\n";

// render-text: a sample text set in a font view's glyphs.
TCommand RenderTextUsage()
{
    // The two positional arguments are FILE and TEXT, hence 2 and 2; NAME belongs to --filter and
    // is not counted. The help calls --filter required and gives number ranges, but ParseArguments
    // checks neither: it stores each value as the text typed.
    return {"render-text",
            "render-text FILE --filter NAME TEXT [--zoom N] [--spacing N] [--width N] [-o OUT.png]",
            "Sets TEXT in the glyphs of the font view NAME, as the editor's window\n"
            "Tools > Font sample shows it: line n of the view is the glyph of the n-th\n"
            "character the font maker fills, each glyph at its own width; a character\n"
            "the view lacks is an outlined box. Writes a PNG picture in the colours of the\n"
            "settings to OUT, or rows of # (lit) and . to standard output.\n"
            "  --filter NAME    the font's filter (required)\n"
            "  --zoom N         pixels per glyph pixel, 1 to 8 (default 1)\n"
            "  --spacing N      extra pixels after each glyph, 0 to 4 (default 0)\n"
            "  --width N        wrapping width in pixels, 8 to 1024 (default 128)\n"
            "  -o OUT.png       write a PNG file instead of text\n",
            2,
            2,
            {},
            {"--filter", "--zoom", "--spacing", "--width", "-o"}};
}

// The order of the entries is the order in which the general usage prints them, ahead of the
// picture and translation commands.
std::vector<TCommand> OwnCommands()
{
    // An entry gives, in order, the name, the synopsis, the help, the fewest and the most
    // positional arguments, the options that stand alone and the options that take a value. The
    // counts leave out the command's name and the options with their values. For example,
    // transform takes 2 to 3: FILE and OP when --filter names the view, FILE, PATH and OP
    // otherwise. An option missing from both sets is refused as unknown, so a new one has to go
    // into a set as well as into the help text.
    return {
        {"info",
         "info FILE",
         "Shows the form of FILE (resource file or raw firmware image), its version\n"
         "and the number of resources of each kind.\n",
         1,
         1,
         {},
         {}},
        {"tree",
         "tree FILE [--filter NAME | --list PATH]",
         "One line per resource: id path, the label the editor's list shows, type code\n"
         "and length. Without options the whole tree; with --list PATH the tree below\n"
         "that list; with --filter NAME the lines of that filter's view.\n"
         "  --filter NAME    a filter of the file's version in the settings file\n"
         "  --list PATH      a list resource, such as 005 or 006-001\n",
         1,
         1,
         {},
         {"--filter", "--list"}},
        {"show",
         "show FILE PATH",
         "Shows one resource: a text, a data item's hex dump, a bitmap drawn with\n"
         "characters (# set, . clear) or a list's lines.\n",
         2,
         2,
         {},
         {}},
        {"export-bitmaps",
         "export-bitmaps FILE DIR [--filter NAME | --list PATH] [--names]",
         "Writes every bitmap of a view to DIR as a monochrome BMP file, as the editor's\n"
         "File > Export all does. The view is the top-level list, the list PATH or the\n"
         "filter NAME. DIR is made when it does not exist.\n"
         "  --filter NAME    a filter of the file's version in the settings file\n"
         "  --list PATH      a list resource, such as 005 or 006-001\n"
         "  --names          name the files after the bitmaps' display names\n",
         2,
         2,
         {"--names"},
         {"--filter", "--list"}},
        {"import-bitmaps",
         "import-bitmaps FILE DIR [--filter NAME | --list PATH] [--names] [--take-size] [-o OUT]",
         "Reads the BMP file of every bitmap of a view from DIR, as the editor's\n"
         "File > Import all does, and saves the result to OUT, or over FILE when\n"
         "bitmaps changed. Missing files are passed over.\n"
         "  --filter NAME    a filter of the file's version in the settings file\n"
         "  --list PATH      a list resource, such as 005 or 006-001\n"
         "  --names          the files are named after the bitmaps' display names\n"
         "  --take-size      a bitmap takes the size of its file (default: keeps its own)\n"
         "  -o OUT           write the result to OUT instead of FILE\n",
         2,
         2,
         {"--names", "--take-size"},
         {"--filter", "--list", "-o"}},
        {"export",
         "export FILE PATH [DIR]",
         "Writes the resource PATH with everything below it to the exchange file\n"
         "<PATH>.kvx in DIR (default: the current directory). DIR is made when it does\n"
         "not exist.\n",
         2,
         3,
         {},
         {}},
        {"import",
         "import FILE PATH KVX [-o OUT]",
         "Replaces the resource PATH with the content of the exchange file KVX and\n"
         "saves the result to OUT, or over FILE.\n"
         "  -o OUT           write the result to OUT instead of FILE\n",
         3,
         3,
         {},
         {"-o"}},
        RenderTextUsage(),
        {"transform",
         "transform FILE PATH|--filter NAME OP [-o OUT]",
         "Transforms the bitmap PATH, or every bitmap of the filter NAME's view, and\n"
         "saves the result to OUT, or over FILE when a bitmap changed. OP is one of\n"
         "flip-h, flip-v, invert, shift-left, shift-right, shift-up, shift-down,\n"
         "rotate-180, rotate-right, rotate-left (shifts wrap around; quarter turns only\n"
         "turn square bitmaps).\n"
         "  --filter NAME    a filter of the file's version in the settings file\n"
         "  -o OUT           write the result to OUT instead of FILE\n",
         2,
         3,
         {},
         {"--filter", "-o"}},
        {"check",
         "check FILE",
         "Opens FILE, writes it to memory in its own form and tells whether the result\n"
         "is FILE byte for byte, or where the first difference is (exit status 1).\n",
         1,
         1,
         {},
         {}},
        {"diff",
         "diff A B [PATH] [--names] [--filter NAME]",
         "One line per resource that differs between A and B, by id path: added (in B\n"
         "only), removed (in A only), changed kind, changed size or changed body (for\n"
         "bitmaps, the number of pixels that differ), then a summary line. With PATH,\n"
         "the bitmap PATH of both files side by side (# set, . clear) and a third\n"
         "picture marking the pixels that differ (X). Exit status 0 when the trees are\n"
         "the same, 1 when they differ.\n"
         "  --names          match bitmaps by display name (each file's own section of\n"
         "                   the settings file), for two versions; lists the names found\n"
         "                   in one file only. With PATH, PATH is a display name\n"
         "  --filter NAME    only the resources of that filter's view in either file\n",
         2,
         3,
         {"--names"},
         {"--filter"}},
        {"theme-export",
         "theme-export MODDED STOCK DIR",
         "Writes the theme of MODDED against STOCK (the same version) to DIR: every\n"
         "changed bitmap with a display name as <display name>.bmp, the changed texts\n"
         "to texts.ini, and the manifest theme.ini (the version, each bitmap's name and\n"
         "size, the changed bitmaps left out for want of a display name). DIR is made\n"
         "when it does not exist.\n",
         3,
         3,
         {},
         {}},
        {"theme-apply",
         "theme-apply FILE DIR [--take-size] [--strict] [-o OUT]",
         "Applies the theme in DIR to FILE: each bitmap goes to the bitmap of its\n"
         "display name in FILE's version (keeping its size), texts only when FILE has\n"
         "the theme's version. Reports each as applied, already equal, not found in\n"
         "this version or size mismatch, and saves the result to OUT, or over FILE when\n"
         "anything changed (exit status 0, whatever was not applied). Nothing is\n"
         "applied when a file of the theme cannot be read.\n"
         "  --take-size      a bitmap takes the size of its picture (default: a picture\n"
         "                   of another size is not applied)\n"
         "  --strict         anything not applied is an error: nothing is written\n"
         "                   (exit status 1)\n"
         "  -o OUT           write the result to OUT instead of FILE\n",
         2,
         2,
         {"--take-size", "--strict"},
         {"-o"}},
    };
}

}  // namespace

const std::vector<TCommand>& Commands()
{
    // Built on the first call and kept until the program ends, so references to the vector or its
    // entries stay valid between calls.
    static const std::vector<TCommand> commands = [] {
        std::vector<TCommand> all = OwnCommands();
        const std::vector<TCommand>& pictures = PictureCommands();
        all.insert(all.end(), pictures.begin(), pictures.end());
        const std::vector<TCommand>& translation = TranslateCommands();
        all.insert(all.end(), translation.begin(), translation.end());
        return all;
    }();
    return commands;
}

std::string GeneralUsage()
{
    std::string text = "usage: orvekres COMMAND ARGUMENTS [--ini SETTINGS]\n\nCommands:\n";
    // A command added to any of the joined lists shows up here by itself, through its synopsis.
    for (const TCommand& c : Commands())
        text += std::string("  orvekres ") + c.Synopsis + "\n";
    text += "\nOptions of every command:\n";
    text += IniHelp;
    // Unlike the list above, this part names commands by hand: a command that gains --strict, or
    // that answers 1 for a difference, has to be added to the wording here.
    text += "  --help           the command's own help\n"
            "  --version        the program's name and version, alone\n\n"
            "Errors go to standard error with exit status 1; usage errors exit with 2.\n"
            "A command that wrote its output exits with 0 and tells in its report what\n"
            "is missing; with --strict (texts-import, font-import, theme-apply) what is\n"
            "missing is an error and nothing is written. check, diff and coverage answer\n"
            "1 when the file differs or something is missing.\n";
    return text;
}

std::string CommandUsage(const TCommand& c)
{
    // The help is followed directly by the --ini lines, so an entry's help text must end with a
    // newline or the two run together.
    return std::string("usage: orvekres ") + c.Synopsis + " [--ini SETTINGS]\n\n" + c.Help + IniHelp;
}

// Sorts the words into positional arguments, flags and values, then checks the counts. For
// example, "tree FILE --list 005" gives one positional argument, FILE, and the value 005 under
// --list, which fits tree's limits of 1 and 1. Options may stand before, between or after the
// positional arguments. A bad option is reported before a wrong count, since the counts are known
// only after the loop.
TArguments ParseArguments(const TCommand& command, const std::vector<std::string>& arguments)
{
    TArguments parsed;
    bool optionsEnded = false;
    // Starts at 1 because arguments[0] is the command's own name.
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // A lone "-" and an empty word count as positional; the size test also comes first so that
        // a[0] is read only when there is a character. A word such as "-5" is taken for an option
        // unless "--" came before it.
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            parsed.Positional.push_back(a);
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after --help, so an unknown option later in the line still throws.
            parsed.Help = true;
        } else if (command.Flags.count(a) != 0) {
            // Giving a flag twice does no harm, whereas a repeated value option is an error.
            parsed.Flags.insert(a);
        } else if (command.ValueOptions.count(a) != 0 || a == "--ini") {
            // The whole word must match an option's name, so "--zoom=2" is not split and ends up
            // as unknown.
            if (i + 1 >= arguments.size())
                throw TUsageError{"option " + a + " needs a value"};
            if (parsed.Values.count(a) != 0)
                throw TUsageError{"option " + a + " given twice"};
            // Takes the next word whatever it looks like, and steps over it so that the loop does
            // not read it again: "-o --names" stores "--names" as the value of -o.
            parsed.Values[a] = arguments[++i];
        } else {
            throw TUsageError{"unknown option " + a};
        }
    }
    // Has to come before the counts: "export --help" has no positional arguments and would
    // otherwise fail with "missing arguments".
    if (parsed.Help)
        return parsed;
    const int count = static_cast<int>(parsed.Positional.size());
    if (count < command.MinArguments)
        throw TUsageError{"missing arguments"};
    if (count > command.MaxArguments)
        throw TUsageError{"too many arguments"};
    // Matters only for commands that take both options, such as tree and export-bitmaps; elsewhere
    // the loop has already refused whichever one the command lacks.
    if (parsed.HasValue("--filter") && parsed.HasValue("--list"))
        throw TUsageError{"--filter and --list name two different views"};
    return parsed;
}
