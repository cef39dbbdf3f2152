#include "translate/PoFile.h"

#include <gettext-po.h>

#include <QFile>
#include <QByteArrayView>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>

#include "codepage/Charset.h"
#include "platform/FileNames.h"
#include "store/StoreError.h"

namespace {

// libgettextpo reports through plain functions: the problems of the reading
// or writing in progress go here (one thread reads at a time).
std::vector<TPoProblem>* Reported = nullptr;

int LineOf(size_t line)
{
    return line == size_t(-1) || line > size_t(1) << 30 ? 0 : int(line);
}

std::string Trimmed(const char* text)
{
    std::string s = text != nullptr ? text : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

// Warnings (a header field missing, an unusual charset name) leave the file
// usable; errors make it unusable. A fatal error is reported once the whole
// file has been read, so returning from it ends the reading normally.
void OnError(int severity, po_message_t, const char*, size_t line, size_t column, int, const char* text)
{
    if (severity == PO_SEVERITY_WARNING || Reported == nullptr)
        return;
    TPoProblem problem;
    problem.Line = LineOf(line);
    problem.Column = problem.Line > 0 ? LineOf(column) : 0;
    problem.Text = Trimmed(text);
    Reported->push_back(problem);
}

void OnError2(int severity, po_message_t message1, const char* file1, size_t line1, size_t column1, int multiline1,
              const char* text1, po_message_t, const char*, size_t line2, size_t, int, const char* text2)
{
    std::string text = Trimmed(text1);
    if (LineOf(line2) > 0)
        text += " (" + Trimmed(text2) + " at line " + std::to_string(LineOf(line2)) + ")";
    OnError(severity, message1, file1, line1, column1, multiline1, text.c_str());
}

const po_xerror_handler Handler = {OnError, OnError2};

class TReporting {
public:
    explicit TReporting(std::vector<TPoProblem>& problems) { Reported = &problems; }
    ~TReporting() { Reported = nullptr; }
    TReporting(const TReporting&) = delete;
    TReporting& operator=(const TReporting&) = delete;
};

struct TIteratorFree {
    void operator()(po_message_iterator_t iterator) const { po_message_iterator_free(iterator); }
};
using TIteratorHandle = std::unique_ptr<std::remove_pointer_t<po_message_iterator_t>, TIteratorFree>;

struct TPoFileFree {
    void operator()(po_file_t file) const
    {
        // gettext 0.21 frees every string of a message but its msgctxt; a
        // context set to none is freed on the spot (and later versions,
        // which free it themselves, then find none).
        for (const char* const* domain = po_file_domains(file); domain != nullptr && *domain != nullptr; ++domain) {
            TIteratorHandle iterator(po_message_iterator(file, *domain));
            while (po_message_t message = po_next_message(iterator.get()))
                po_message_set_msgctxt(message, nullptr);
        }
        po_file_free(file);
    }
};
using TPoFileHandle = std::unique_ptr<std::remove_pointer_t<po_file_t>, TPoFileFree>;

bool StartsWithKeyword(std::string_view line, size_t at, const char* keyword)
{
    const size_t n = std::strlen(keyword);
    if (line.compare(at, n, keyword) != 0)
        return false;
    return at + n == line.size() || line[at + n] == ' ' || line[at + n] == '\t' || line[at + n] == '"';
}

// Where each entry of the file starts, in file order. libgettextpo keeps the
// entries in file order but not their lines; an entry is one msgid keyword
// (obsolete ones after "#~" included, previous ones after "#|" not), and it
// starts at the msgctxt right before it when there is one.
std::vector<int> EntryLines(const QByteArray& bytes)
{
    std::vector<int> lines;
    int line = 0, context = 0;
    qsizetype from = 0;
    while (from <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        ++line;
        const std::string_view text(bytes.constData() + from, size_t(end - from));
        from = end + 1;
        size_t at = text.find_first_not_of(" \t\r\f\v");
        if (at == std::string::npos)
            continue;
        if (text.compare(at, 2, "#~") == 0) {
            at = text.find_first_not_of(" \t\r\f\v", at + 2);
            if (at == std::string::npos)
                continue;
        } else if (text[at] == '#') {
            continue;
        }
        if (StartsWithKeyword(text, at, "msgctxt")) {
            context = line;
        } else if (StartsWithKeyword(text, at, "msgid")) {
            lines.push_back(context != 0 ? context : line);
            context = 0;
        }
    }
    return lines;
}

// The value of charset= in a Content-Type field.
std::string CharsetOf(const std::string& contentType)
{
    const size_t at = contentType.find("charset=");
    if (at == std::string::npos)
        return std::string();
    const size_t start = at + 8;
    const size_t end = contentType.find_first_of("; \t\n", start);
    return contentType.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void Problem(TPoFile& file, int line, const std::string& text)
{
    file.Problems.push_back({line, 0, text});
}

}  // namespace

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
const char* const ConvertHint = "msgconv --to-code=UTF-8";
const char* const EscapeProblem = "an escape (\\x.. or \\ooo) gives bytes that are no text; write the characters themselves";

// The place of each "#:" reference, without its line number.
std::vector<std::string> ReferencesOf(po_message_t message)
{
    std::vector<std::string> references;
    for (int i = 0; po_filepos_t place = po_message_filepos(message, i); ++i)
        if (const char* file = po_filepos_file(place); file != nullptr && *file != '\0')
            references.emplace_back(file);
    return references;
}

// A charset is a name of letters, digits and a few signs: a header that
// says more says something else.
bool IsCharsetName(std::string_view name)
{
    return !name.empty() && name.size() <= 40 && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == ':';
    });
}

// Where the header's charset stands in the file: the value of charset= in
// the first Content-Type field, a field being what begins a string or
// follows a "\n" in one. Its field names are ASCII in every charset gettext
// reads, so the bytes can be searched before they are understood.
struct TDeclaredCharset {
    size_t At = 0;  // of the value, in the bytes
    size_t Size = 0;
    bool Found() const { return Size > 0; }
};

TDeclaredCharset FindCharset(std::string_view text)
{
    const std::string_view field = "Content-Type:";
    for (size_t at = text.find(field); at != std::string_view::npos; at = text.find(field, at + 1)) {
        const bool begins = (at >= 1 && text[at - 1] == '"') || (at >= 2 && text.compare(at - 2, 2, "\\n") == 0);
        if (!begins)
            continue;
        const size_t end = text.find_first_of("\"\n", at + field.size());
        const std::string_view value = text.substr(at, (end == std::string_view::npos ? text.size() : end) - at);
        const size_t charset = value.find("charset=");
        if (charset == std::string_view::npos)
            return {};
        const size_t start = charset + 8;
        const size_t stop = value.find_first_of("\\\"; \t", start);
        return {at + start, (stop == std::string_view::npos ? value.size() : stop) - start};
    }
    return {};
}

// A copy for gettext to read, in a private folder.
class TReadCopy {
public:
    std::string Write(const std::string& path, const QByteArray& bytes)
    {
        if (!Folder.isValid())
            throw EStoreError("Error opening file " + path);
        const std::string name = NativeFileName(Folder.filePath(QStringLiteral("texts.po")));
        QFile copy(QtFileName(name));
        if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.flush())
            throw EStoreError("Error opening file " + path);
        return name;
    }

private:
    QTemporaryDir Folder;
};

}  // namespace

std::string HeaderField(const std::string& header, const char* field)
{
    char* value = po_header_field(header.c_str(), field);
    std::string text = value != nullptr ? value : "";
    std::free(value);
    return text;
}

TPoFile ReadPoFile(const std::string& path)
{
    TPoFile result;
    QFile input(QtFileName(path));
    if (!input.open(QIODevice::ReadOnly))
        throw EStoreError("Error opening file " + path);
    if (input.size() > MaxPoFileBytes) {
        Problem(result, 0,
                "larger than " + std::to_string(MaxPoFileBytes / (1024 * 1024)) +
                    " MiB: no PO file of a player's texts");
        return result;
    }
    QByteArray bytes = input.readAll();
    input.close();

    // gettext reads no byte-order mark, and it cannot be trusted with every
    // charset it names (gettext 0.21 aborts on Hebrew in CP1255): it is given
    // the file in UTF-8, converted here, on the same lines.
    const bool byteOrderMark = bytes.startsWith(QByteArrayView(ByteOrderMark.data(), 3));
    if (byteOrderMark)
        bytes.remove(0, 3);
    bool copied = byteOrderMark;
    const TDeclaredCharset declared = FindCharset(std::string_view(bytes.constData(), size_t(bytes.size())));
    const std::string charset =
        declared.Found() ? std::string(bytes.constData() + declared.At, declared.Size) : std::string();
    if (declared.Found() && IsCharsetName(charset) && charset != "CHARSET") {
        const TCharsetDecoder decoder(charset);
        if (!decoder.IsValid()) {
            Problem(result, int(std::count(bytes.constData(), bytes.constData() + declared.At, '\n')) + 1,
                    "the header declares charset=" + charset +
                        ", which this system cannot convert; convert the file with " + ConvertHint);
            return result;
        }
        if (byteOrderMark && !decoder.IsUtf8()) {
            Problem(result, 1,
                    "the file starts with a UTF-8 byte-order mark, but its header declares charset=" + charset);
            return result;
        }
        const std::string_view text(bytes.constData(), size_t(bytes.size()));
        // Bytes the charset does not hold: one refusal, at the first line
        // that holds them (gettext would complain at each one).
        if (const int bad = decoder.FirstBadLine(text); bad > 0) {
            Problem(result, bad,
                    "not " + charset +
                        ", the charset the header declares: give the header the file's own charset, or convert the "
                        "file with " + ConvertHint);
            return result;
        }
        result.Charset = charset;
        if (!decoder.IsUtf8()) {
            std::string utf8;
            decoder.ToUtf8(text, utf8);
            bytes = QByteArray(utf8.data(), qsizetype(utf8.size()));
        }
        // The copy declares no charset: gettext then takes each byte as it
        // stands, which for checked UTF-8 reads as it would, where with a
        // charset it sends every character through iconv only to see where
        // it ends (most of its time).
        const TDeclaredCharset again = FindCharset(std::string_view(bytes.constData(), size_t(bytes.size())));
        if (again.Found())
            bytes.remove(qsizetype(again.At), qsizetype(again.Size));
        copied = true;
    } else {
        // No charset gettext could act on: whatever it makes of the header,
        // it reads the text as plain ASCII (a header is refused below).
        for (char& c : bytes)
            if (static_cast<unsigned char>(c) >= 0x80) {
                c = '?';
                copied = true;
            }
    }

    std::string name = path == "-" ? "./-" : path;  // gettext reads "-" as standard input
    TReadCopy copy;
    if (copied)
        name = copy.Write(path, bytes);

    std::vector<TPoProblem> syntax;
    TPoFileHandle file;
    {
        TReporting reporting(syntax);
        file.reset(po_file_read(name.c_str(), &Handler));
    }
    if (!file) {
        result.Problems = syntax.empty() ? std::vector<TPoProblem>{{0, 0, "cannot be read as a PO file"}} : syntax;
        return result;
    }

    const std::vector<int> lines = EntryLines(bytes);
    std::vector<TPoEntry> entries;
    entries.reserve(std::min(lines.size(), MaxPoEntries + 1));
    bool header = false;
    int headerLine = 0;
    // The header entry's msgstr, read from the message itself:
    // po_file_domain_header hands out a copy nobody frees.
    std::string headerText;
    TIteratorHandle iterator(po_message_iterator(file.get(), nullptr));
    while (po_message_t message = po_next_message(iterator.get())) {
        const size_t index = entries.size() + (header ? 1 : 0);
        const int line = index < lines.size() ? lines[index] : 0;
        const char* context = po_message_msgctxt(message);
        const char* id = po_message_msgid(message);
        if (!header && context == nullptr && *id == '\0' && !po_message_is_obsolete(message)) {
            header = true;
            headerLine = line;
            headerText = po_message_msgstr(message);
            continue;
        }
        TPoEntry entry;
        entry.HasContext = context != nullptr;
        entry.Context = context != nullptr ? context : "";
        entry.Id = id;
        entry.Str = po_message_msgstr(message);
        entry.References = ReferencesOf(message);
        entry.Fuzzy = po_message_is_fuzzy(message) != 0;
        entry.Obsolete = po_message_is_obsolete(message) != 0;
        entry.Plural = po_message_msgid_plural(message) != nullptr;
        entry.Line = line;
        entries.push_back(std::move(entry));
        if (entries.size() > MaxPoEntries) {
            Problem(result, 0,
                    "more than " + std::to_string(MaxPoEntries) + " entries: no PO file of a player's texts");
            return result;
        }
    }
    // Lines found and entries read disagree only for a file gettext reads
    // differently from what the scan assumed: better no line than a wrong one.
    if (lines.size() != entries.size() + (header ? 1 : 0))
        for (TPoEntry& entry : entries)
            entry.Line = 0;

    if (!syntax.empty()) {
        result.Problems = std::move(syntax);
    } else if (!header) {
        Problem(result, 1, "no header entry declaring charset=UTF-8");
    } else {
        // The charset gettext found in the header must be the one the search
        // above found (and left out of the copy).
        const std::string found = CharsetOf(HeaderField(headerText, "Content-Type"));
        if (result.Charset.empty() || !found.empty())
            Problem(result, headerLine,
                    found.empty() || found == "CHARSET"
                        ? std::string("the header declares no charset (Content-Type: text/plain; charset=UTF-8)")
                        : std::string("the header's Content-Type field must stand on one line, with its charset"));
    }
    for (const char* const* domain = po_file_domains(file.get()); domain != nullptr && *domain != nullptr; ++domain)
        if (std::strcmp(*domain, "messages") != 0)
            Problem(result, 0, std::string("holds the domain ") + *domain + ", beside the texts");
    if (result.Problems.empty()) {
        // The lines are text, but an escape ("\xff") can still make bytes
        // that are not.
        if (!QByteArrayView(headerText.data(), qsizetype(headerText.size())).isValidUtf8())
            Problem(result, headerLine, EscapeProblem);
        for (const TPoEntry& entry : entries) {
            bool ok = true;
            for (const std::string* s : {&entry.Context, &entry.Id, &entry.Str})
                ok = ok && QByteArrayView(s->data(), qsizetype(s->size())).isValidUtf8();
            for (const std::string& reference : entry.References)
                ok = ok && QByteArrayView(reference.data(), qsizetype(reference.size())).isValidUtf8();
            if (!ok)
                Problem(result, entry.Line, EscapeProblem);
        }
    }
    if (result.Problems.empty()) {
        result.Entries = std::move(entries);
        // The header as the text now is.
        const size_t at = headerText.find("charset=");
        if (at != std::string::npos)
            headerText.insert(at + 8, "UTF-8");
        result.Header = std::move(headerText);
    } else {
        result.Charset.clear();
    }
    std::stable_sort(result.Problems.begin(), result.Problems.end(),
                     [](const TPoProblem& a, const TPoProblem& b) { return a.Line < b.Line; });
    return result;
}

std::string WritePo(const std::string& header, const std::vector<TPoEntry>& entries)
{
    TPoFileHandle file(po_file_create());
    {
        TIteratorHandle iterator(po_message_iterator(file.get(), nullptr));
        po_message_t head = po_message_create();
        po_message_set_msgid(head, "");
        po_message_set_msgstr(head, header.c_str());
        po_message_insert(iterator.get(), head);
        for (const TPoEntry& e : entries) {
            po_message_t message = po_message_create();
            if (e.HasContext)
                po_message_set_msgctxt(message, e.Context.c_str());
            po_message_set_msgid(message, e.Id.c_str());
            po_message_set_msgstr(message, e.Str.c_str());
            if (!e.Comments.empty())
                po_message_set_extracted_comments(message, e.Comments.c_str());
            for (const std::string& reference : e.References)
                po_message_add_filepos(message, reference.c_str(), size_t(-1));
            if (!e.PreviousContext.empty())
                po_message_set_prev_msgctxt(message, e.PreviousContext.c_str());
            if (!e.PreviousId.empty())
                po_message_set_prev_msgid(message, e.PreviousId.c_str());
            po_message_set_fuzzy(message, e.Fuzzy ? 1 : 0);
            po_message_set_obsolete(message, e.Obsolete ? 1 : 0);
            po_message_insert(iterator.get(), message);
        }
    }
    // libgettextpo writes to a named file only: a private folder of ours,
    // so that a failure never touches the user's file.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw EStoreError("Error writing file " + folder.path().toStdString());
    const std::string name = NativeFileName(folder.filePath(QStringLiteral("texts.po")));
    std::vector<TPoProblem> problems;
    {
        TReporting reporting(problems);
        po_file_write(file.get(), name.c_str(), &Handler);
    }
    QFile written(QtFileName(name));
    if (!problems.empty() || !written.open(QIODevice::ReadOnly))
        throw EStoreError("Error writing file " + name + (problems.empty() ? "" : ": " + problems.front().Text));
    const QByteArray bytes = written.readAll();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

std::string ProblemLine(const std::string& fileName, const TPoProblem& problem)
{
    std::string place = fileName;
    if (problem.Line > 0) {
        place += ":" + std::to_string(problem.Line);
        if (problem.Column > 0)
            place += ":" + std::to_string(problem.Column);
    }
    return place + ": " + problem.Text;
}
