/*
 * Runs one command line of orvekres and turns its outcome into an exit status. RunOrvekRes finds
 * the command, parses its arguments, opens a session on the first positional argument and calls
 * the function HandlerOf gives for the name. All handlers share one signature: they work on the
 * session's tree and write their results to out, and those here that change the tree save it as
 * their last step, so an error on the way leaves the file unwritten. The status is 0 for success,
 * 1 for a failure or a difference found, and 2 for wrong usage.
 */
#include "cli/OrvekRes.h"

#include "platform/FileNames.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "bitmapio/BitmapExchange.h"
#include "codepage/Cp1252.h"
#include "cli/CompareCommands.h"
#include "cli/PictureCommands.h"
#include "cli/Session.h"
#include "cli/TranslateCommands.h"
#include "cli/Usage.h"
#include "filters/ResFilter.h"
#include "filters/ViewLines.h"
#include "fontsample/SampleLayout.h"
#include "fontsample/SampleText.h"
#include "platform/Settings.h"
#include "platform/SettingsPlaces.h"
#include "store/FileApi.h"
#include "store/Firmware.h"
#include "store/SafeWrite.h"
#include "store/StoreError.h"
#include "store/Transforms.h"
#include "store/stream.h"

namespace {

// ---- Helpers ----------------------------------------------------------------------

// Lines of id path, label, type code and length in aligned columns; lines
// without a resource (separators, entries that name nothing) show the label only.
class TTable {
public:
    // Labels go through Printable here rather than in Print, so the widths are measured on the
    // text that is really written.
    void Add(const TResource* resource, const std::string& label)
    {
        if (resource == nullptr) {
            Rows.push_back({"", Printable(label), "", ""});
            return;
        }
        Rows.push_back({resource->GetIdPath(), Printable(label), "type " + std::to_string(resource->TypeCode),
                        "length " + std::to_string(resource->GetSize())});
    }
    void AddLines(const std::vector<TViewLine>& lines)
    {
        for (const TViewLine& line : lines)
            Add(line.Resource, line.Label);
    }
    void Print(std::ostream& out) const
    {
        // Widths need all rows first, hence two passes. The fourth column is last on the line and
        // needs no width.
        size_t widths[3] = {0, 0, 0};
        for (const auto& row : Rows)
            for (size_t c = 0; c < 3; ++c)
                widths[c] = std::max(widths[c], Columns(row[c]));
        for (const auto& row : Rows) {
            std::string line;
            for (size_t c = 0; c < 4; ++c) {
                line += row[c];
                // Pads to the column's width plus two blanks: in a column 5 wide, a cell of 3
                // characters is followed by 5 - 3 + 2 = 4 blanks.
                if (c < 3)
                    line += std::string(widths[c] - Columns(row[c]) + 2, ' ');
            }
            // Rows without a resource end in empty cells that were padded all the same; this
            // removes the blanks.
            line.erase(line.find_last_not_of(' ') + 1);
            out << line << '\n';
        }
    }

private:
    // Characters on screen of a UTF-8 text.
    static size_t Columns(const std::string& text)
    {
        // Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx). An e with
        // acute accent is C3 A9: C3 counts, A9 does not, so it takes one column although it has
        // two bytes.
        return static_cast<size_t>(
            std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; }));
    }
    std::vector<std::array<std::string, 4>> Rows;
};

void AddSubtree(TTable& table, const TListResource& list, bool displayNames)
{
    // Depth first: a list's own row comes directly before those of its children. The list passed
    // in gets no row itself.
    for (uint32_t i = 0; i < list.ChildCount(); ++i) {
        const TResource* child = list.GetChild(i);
        table.Add(child, ResourceLabel(child, displayNames));
        if (child->GetKind() == KIND_LIST)
            AddSubtree(table, *static_cast<const TListResource*>(child), displayNames);
    }
}

// Position of a resource in its parent list.
uint32_t IndexInParent(const TResource* resource)
{
    // Compares addresses, so the pointer must come from this very tree. The resource must have a
    // parent, as Parent is used without a test; the file's root does not qualify.
    const TListResource* parent = resource->Parent;
    for (uint32_t i = 0; i < parent->ChildCount(); ++i)
        if (parent->GetChild(i) == resource)
            return i;
    Fail("Resource not found : " + resource->GetIdPath());
}

std::string CrLfToLf(std::string text)
{
    // Drops every carriage return, also one that stands without a line feed.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// ---- The commands -------------------------------------------------------------------

void CountKinds(const TListResource& list, std::map<uint8_t, uint32_t>& counts)
{
    // Counts what lies below the list, not the list itself. A file whose only top-level entry is a
    // list of 3 images gives 4 resources, 1 at the top level.
    for (uint32_t i = 0; i < list.ChildCount(); ++i) {
        const TResource* child = list.GetChild(i);
        ++counts[child->GetKind()];
        if (child->GetKind() == KIND_LIST)
            CountKinds(*static_cast<const TListResource*>(child), counts);
    }
}

int Info(TSession& s, const TArguments&, std::ostream& out)
{
    std::map<uint8_t, uint32_t> counts;
    CountKinds(s.File, counts);
    // Summed over whatever kinds occurred, so a kind without a line of its own below would still
    // be in the total.
    uint32_t total = 0;
    for (const auto& [kind, n] : counts)
        total += n;
    // Indexing the map creates a 0 for a kind that did not occur, which is why counts cannot be
    // const here.
    out << "File: " << s.FileName << '\n'
        << "Form: " << (s.File.FromImage ? "raw firmware image" : "resource file") << '\n'
        << "Version: " << s.File.GetVersionText() << '\n'
        << "Resources: " << total << " (" << s.File.ChildCount() << " at the top level)\n"
        << "  images: " << counts[KIND_IMAGE] << '\n'
        << "  texts: " << counts[KIND_TEXT] << '\n'
        << "  lists: " << counts[KIND_LIST] << '\n'
        << "  data: " << counts[KIND_DATA] << '\n'
        << "Filters: " << s.Filters.FilterCount() << '\n';
    for (int i = 0; i < s.Filters.FilterCount(); ++i)
        out << "  " << Printable(s.Filters.GetFilterName(i)) << '\n';
    return 0;
}

int Tree(TSession& s, const TArguments& a, std::ostream& out)
{
    TTable table;
    // With both options given, --filter wins and --list is not looked at.
    if (a.HasValue("--filter")) {
        table.AddLines(s.View(a));
    } else {
        // Without --list the walk starts at the file itself, which is a list like any other.
        AddSubtree(table, a.HasValue("--list") ? *s.FindList(a.Value("--list")) : s.File, s.Options.DisplayNames);
    }
    table.Print(out);
    return 0;
}

int Show(TSession& s, const TArguments& a, std::ostream& out)
{
    TResource* resource = s.Find(a.Positional[1]);
    switch (resource->GetKind()) {
    case KIND_TEXT:
        // Texts are in the code page of the file's version, as the editor
        // shows them, even where their bytes happen to read as UTF-8.
        out << s.CodePage().Decode(static_cast<TTextResource*>(resource)->GetText()).toStdString() << '\n';
        break;
    case KIND_DATA: {
        // The dump's character column holds the bytes themselves, code page 1252.
        const std::string dump = static_cast<TSingleResource*>(resource)->GetHexDump();
        // The dump is turned into UTF-8 first, as everything written to out; its line ends are
        // reduced to line feeds after that.
        out << CrLfToLf(Cp1252ToQString(dump).toStdString()) << '\n';
        break;
    }
    case KIND_IMAGE: {
        auto* graphic = static_cast<TGraphicResource*>(resource);
        // The exported picture, so that a damaged body shows as the editor
        // exports it and an impossible size gives the editor's message.
        const QImage image = ResourceToImage(graphic);
        // The size shown comes from the resource's own fields, while the rows below follow the
        // exported image.
        out << Printable(ResourceLabel(graphic, s.Options.DisplayNames)) << ": " << graphic->Width << " x "
            << graphic->Height << '\n';
        std::string row;
        for (int y = 0; y < image.height(); ++y) {
            row.clear();
            for (int x = 0; x < image.width(); ++x)
                row += image.pixelIndex(x, y) == 0 ? '#' : '.';
            out << row << '\n';
        }
        break;
    }
    // Taken to be a list: the cast holds only as long as the cases above cover every other kind.
    default: {
        TTable table;
        table.AddLines(ListViewLines(*static_cast<TListResource*>(resource), s.Options.DisplayNames));
        table.Print(out);
        break;
    }
    }
    return 0;
}

int ExportBitmapsCommand(TSession& s, const TArguments& a, std::ostream& out)
{
    // The view is resolved before the folder is made, so an unknown filter leaves no new folder
    // behind.
    const std::vector<TResource*> entries = ViewResources(s.View(a));
    const std::string& folder = a.Positional[1];
    MakeFolder(folder);
    int exported;
    {
        // ExportBitmaps is told no folder and writes into the current one; the block keeps the
        // change of folder to this one call.
        TCurrentFolder current(folder);
        exported = ExportBitmaps(entries, a.Has("--names"), nullptr);
    }
    out << ExportCountMessage(exported).toStdString() << '\n';
    return 0;
}

int ImportBitmapsCommand(TSession& s, const TArguments& a, std::ostream& out)
{
    const std::vector<TResource*> entries = ViewResources(s.View(a));
    // Names of the files to write are fixed before the folder changes.
    const std::string output = a.HasValue("-o") ? AbsoluteName(a.Value("-o")) : std::string();
    s.FileName = AbsoluteName(s.FileName);
    TImportCounts counts;
    {
        TCurrentFolder current(a.Positional[1]);
        // The size flag is handed over negated: the argument is true when --take-size is absent.
        counts = ImportBitmaps(entries, !a.Has("--take-size"), a.Has("--names"), nullptr);
    }
    // Notices go to the error stream, which keeps out to the single line of counts. Err may be
    // null, and the notices are then dropped.
    for (const QString& notice : counts.Notices)
        if (s.Err != nullptr)
            *s.Err << notice.toStdString() << '\n';
    // One line, as every count of this tool is one line for scripts to read.
    out << counts.Imported << " bitmaps imported, " << counts.Changed << " changed\n";
    // Without -o an unchanged file is left as it is.
    if (!output.empty() || s.File.Modified)
        s.Save(output, out);
    return 0;
}

int ExportCommand(TSession& s, const TArguments& a, std::ostream& out)
{
    // Positional[0] is the file itself, so the path is argument 1 and the folder, if given,
    // argument 2.
    TResource* resource = s.Find(a.Positional[1]);
    const std::string folder = a.Positional.size() > 2 ? a.Positional[2] : std::string(".");
    MakeFolder(folder);
    {
        TCurrentFolder current(folder);
        // The export is a method of the parent list, which knows its children by index only.
        resource->Parent->ExportChild(IndexInParent(resource));
    }
    // The file name is put together here from the id path and ".kvx", not returned by ExportChild;
    // the two must stay in step for the message to be true.
    out << "Resource exported to "
        << QDir(QtFileName(folder)).filePath(QString::fromStdString(resource->GetIdPath() + ".kvx")).toStdString()
        << '\n';
    return 0;
}

int ImportCommand(TSession& s, const TArguments& a, std::ostream& out)
{
    TResource* resource = s.Find(a.Positional[1]);
    // Taken before the import, so that the message does not depend on the resource pointer
    // afterwards.
    const std::string path = resource->GetIdPath();
    resource->Parent->ImportChild(IndexInParent(resource), a.Positional[2]);
    out << "Resource " << path << " imported\n";
    // Saves in every case, unlike import-bitmaps and transform, which first ask whether anything
    // changed.
    s.Save(a.Value("-o"), out);
    return 0;
}

int TransformCommand(TSession& s, const TArguments& a, std::ostream& out)
{
    const bool filter = a.HasValue("--filter");
    // Counts the file as well: file, path and operation make 3, and with --filter the path falls
    // away and leaves 2. A path given together with --filter is thus refused rather than ignored.
    if (a.Positional.size() != (filter ? 2u : 3u))
        throw TUsageError{filter ? "--filter NAME takes the place of PATH" : "missing arguments"};
    // The operation is the last argument in both forms. It is parsed before any bitmap is looked
    // up, so a misspelt one is reported as wrong usage and changes nothing.
    const std::string& name = a.Positional.back();
    TTransform op;
    if (!ParseTransform(name, op))
        throw TUsageError{"unknown operation " + name};
    std::vector<TResource*> bitmaps;
    if (filter) {
        // The view's entries are passed on without a test of their kind, whereas a single path
        // that is no bitmap is refused.
        bitmaps = ViewResources(s.View(a));
    } else {
        TResource* resource = s.Find(a.Positional[1]);
        if (resource->GetKind() != KIND_IMAGE)
            Fail("Not a bitmap : " + a.Positional[1]);
        bitmaps.push_back(resource);
    }
    const int changed = ApplyTransformToEach(bitmaps, op);
    out << changed << (changed == 1 ? " bitmap" : " bitmaps") << " changed\n";
    // Without -o an unchanged file is left as it is.
    if (a.HasValue("-o") || changed > 0)
        s.Save(a.Value("-o"), out);
    return 0;
}

int Check(TSession& s, const TArguments&, std::ostream& out)
{
    // Writes the tree to memory in the form it was read from and compares that with the bytes on
    // disk; the file itself is only read.
    TMemoryStream written;
    s.File.WriteInForm(written, "Error writing file " + s.FileName);
    std::ifstream file(s.FileName, std::ios::binary);
    const std::vector<uint8_t> original((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Catches a file that could not be opened: its stream is neither good nor at the end, and the
    // empty vector read from it must not be compared.
    if (!file.good() && !file.eof())
        Fail("Error opening file " + s.FileName);
    const std::vector<uint8_t>& bytes = written.Bytes();
    // This form of mismatch stops at the end of the shorter range, so the two are identical only
    // when both ends are reached. If one is merely the beginning of the other, exactly one end is.
    const auto [mine, theirs] = std::mismatch(bytes.begin(), bytes.end(), original.begin(), original.end());
    if (mine == bytes.end() && theirs == original.end()) {
        out << s.FileName << ": identical, " << bytes.size() << " bytes\n";
        return 0;
    }
    // Also the number of leading bytes that agree. With 100 bytes in the file and 96 written, all
    // equal, it is 96 and the second message is used, as there is no written byte to show at that
    // offset.
    const size_t at = static_cast<size_t>(mine - bytes.begin());
    char where[160];
    if (mine != bytes.end() && theirs != original.end())
        std::snprintf(where, sizeof where, "first difference at offset %zu (0x%zX): file %02X, written %02X", at, at,
                      *theirs, *mine);
    else
        std::snprintf(where, sizeof where, "the first %zu bytes agree; the file has %zu bytes, the written form %zu",
                      at, original.size(), bytes.size());
    out << s.FileName << ": differs, " << where << '\n';
    return 1;
}

// ---- render-text: a sample text set in a font view's glyphs ---------------------

int NumberOption(const TArguments& a, const std::string& option, int defaultValue, int low, int high)
{
    // The default is returned as it is, without a check against low and high.
    if (!a.HasValue(option))
        return defaultValue;
    const std::string& text = a.Value(option);
    int32_t value = 0;
    // Both limits are themselves allowed. The value is looked at only after the text has parsed,
    // and the usage error quotes the text as it was typed.
    if (!ParseSettingsInteger(text, value) || value < low || value > high)
        throw TUsageError{option + " must be a number from " + std::to_string(low) + " to " + std::to_string(high) +
                          " : " + text};
    return value;
}

int RenderTextCommand(TSession& s, const TArguments& a, std::ostream& out)
{
    using fontsample::TSampleOptions;
    if (!a.HasValue("--filter"))
        throw TUsageError{"render-text needs the font's view: --filter NAME"};
    TSampleOptions options;
    // The numbers are judged before the view and the text, so a bad one ends in the usage text
    // before any glyph is drawn.
    options.Zoom = NumberOption(a, "--zoom", 1, TSampleOptions::MinZoom, TSampleOptions::MaxZoom);
    options.Spacing = NumberOption(a, "--spacing", 0, TSampleOptions::MinSpacing, TSampleOptions::MaxSpacing);
    options.Width = NumberOption(a, "--width", 128, TSampleOptions::MinWidth, TSampleOptions::MaxWidth);
    const fontsample::TSampleFont font(ViewResources(s.View(a)));
    // The argument is read as UTF-8 and turned into codes of the file's own code page, by which
    // the font's glyphs are then chosen.
    const std::vector<int> codes = fontsample::SampleCodes(QString::fromUtf8(a.Positional[1].c_str()), s.CodePage());
    // Read from the inside out: lay out, draw, then enlarge. Zoom comes last, so the size reported
    // at the end is that of the enlarged picture.
    const fontsample::TPicture picture = fontsample::ZoomPicture(
        fontsample::RenderSample(font, fontsample::LayoutSample(font, codes, options)), options.Zoom);
    // Without -o the picture goes to out as text and nothing is written to disk.
    if (!a.HasValue("-o")) {
        out << fontsample::PictureText(picture);
        return 0;
    }
    const std::string& output = a.Value("-o");
    const QImage image = fontsample::PictureImage(picture, s.Options.ColorPOff, s.Options.ColorPOn);
    // Made in memory, then written as a save is: whole or not at all.
    QByteArray png;
    // The buffer writes into png and keeps a pointer to it, so png has to be declared first and
    // outlive it.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        throw EStoreError("Error writing file " + output);
    WriteFileSafelyOrRaise(output, png.constData(), size_t(png.size()));
    out << "Sample written to " << output << " (" << picture.Width << " x " << picture.Height << ")\n";
    return 0;
}

// The message as the editor's error box shows it; the system's reason, when
// the error carries one, follows it after a colon.
std::string ErrorLine(const std::exception& e)
{
    // Works in QString because the reason and the box text do; the result is UTF-8 again for the
    // error stream.
    QString line = StoreText(e.what());
    const QString reason = ErrorReason(e);
    if (!reason.isEmpty())
        line += ": " + reason;
    return ErrorBoxText(line).toStdString();
}

using THandler = int (*)(TSession&, const TArguments&, std::ostream&);

THandler HandlerOf(const std::string& name)
{
    // Built once, at the first call. A command with a handler in this document needs its entry
    // here under the very name Commands() uses.
    static const std::map<std::string, THandler> handlers = {
        {"info", Info},
        {"tree", Tree},
        {"show", Show},
        {"export-bitmaps", ExportBitmapsCommand},
        {"import-bitmaps", ImportBitmapsCommand},
        {"export", ExportCommand},
        {"import", ImportCommand},
        {"transform", TransformCommand},
        {"check", Check},
        {"diff", DiffCommand},
        {"theme-export", ThemeExportCommand},
        {"theme-apply", ThemeApplyCommand},
        {"render-text", RenderTextCommand},
    };
    // These two tables carry their handlers with them and are searched first, so a name found
    // there would hide one in the map.
    for (const auto* table : {&TranslateCommands(), &PictureCommands()})
        for (const TCommand& c : *table)
            if (name == c.Name)
                return c.Handler;
    // Throws std::out_of_range for a name known to neither. RunOrvekRes passes only names from
    // Commands() and calls this inside its try block, so such a gap shows as an error with status
    // 1.
    return handlers.at(name);
}

}  // namespace

int RunOrvekRes(const std::vector<std::string>& arguments, const std::string& defaultSettings, std::ostream& out,
                std::ostream& err)
{
    // No arguments is a mistake, so the usage goes to err with status 2; asked for with help, the
    // same text goes to out with status 0.
    if (arguments.empty()) {
        err << GeneralUsage();
        return 2;
    }
    if (arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help") {
        out << GeneralUsage();
        return 0;
    }
    if (arguments[0] == "--version") {
        out << ProgramVersionText() << '\n';
        return 0;
    }
    const auto& commands = Commands();
    const auto command =
        std::find_if(commands.begin(), commands.end(), [&](const TCommand& c) { return arguments[0] == c.Name; });
    if (command == commands.end()) {
        err << "orvekres: unknown command " << arguments[0] << "\n\n" << GeneralUsage();
        return 2;
    }
    TArguments parsed;
    // A try block of its own: nothing has been opened yet, and wrong arguments should end here
    // with the command's usage.
    try {
        parsed = ParseArguments(*command, arguments);
    } catch (const TUsageError& e) {
        err << "orvekres " << command->Name << ": " << e.Text << "\n\n" << CommandUsage(*command);
        return 2;
    }
    // Has to come before Positional[0] is used below, since a request for help may come without a
    // file.
    if (parsed.Help) {
        out << CommandUsage(*command);
        return 0;
    }
    try {
        const std::string settings = parsed.HasValue("--ini") ? parsed.Value("--ini") : defaultSettings;
        // A settings file named on the command line must be there; the default
        // one may be missing, as it may for the editor.
        if (parsed.HasValue("--ini")) {
            // Opened only to learn whether it can be; the handle is closed at once and the session
            // is given the name. The system's reason is fetched right at the failure, before
            // another call could replace it.
            const FileApi::THandle file = FileApi::OpenForReading(settings);
            if (file == FileApi::NoFile)
                throw EStoreError("Error opening file " + settings, FileApi::LastErrorText());
            FileApi::Close(file);
        }
        TSession session;
        // Commands reach the error stream through the session, as their signature has only out.
        session.Err = &err;
        session.Open(parsed.Positional[0], settings);
        return HandlerOf(command->Name)(session, parsed, out);
    } catch (const TUsageError& e) {
        // Arguments that only the command itself can judge.
        err << "orvekres " << command->Name << ": " << e.Text << "\n\n" << CommandUsage(*command);
        return 2;
    } catch (const std::exception& e) {
        // Flushed first, so that results already written appear ahead of the message when both
        // streams go to the same terminal.
        out.flush();
        err << ErrorLine(e) << '\n';
        return 1;
    } catch (...) {
        out.flush();
        err << "Unexpected error\n";
        return 1;
    }
}
