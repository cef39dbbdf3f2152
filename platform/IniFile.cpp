#include "platform/IniFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/InPlaceWrite.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string TrimBlanks(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && Lower(a) == Lower(b);
}

bool IsQuotedPair(const std::string& value) {
    return value.size() >= 2 && value.front() == value.back() &&
           (value.front() == '"' || value.front() == '\'');
}

std::string StripQuotes(const std::string& value) {
    return IsQuotedPair(value) ? value.substr(1, value.size() - 2) : value;
}

std::string SystemMessage(int error) {
    return std::strerror(error);
}

// Classifies one line (Text set); fills Kind, Name and ValuePos.
void Classify(TIniFile::TLine& line) {
    line.Kind = TIniFile::TLine::Other;
    line.Name.clear();
    line.ValuePos = 0;
    const std::string& text = line.Text;
    std::size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    if (first == text.size() || text[first] == ';') return;
    if (text[first] == '[') {
        std::size_t close = text.rfind(']');
        if (close != std::string::npos && close > first) {
            line.Kind = TIniFile::TLine::Section;
            line.Name = TrimBlanks(text.substr(first + 1, close - first - 1));
        }
        return;
    }
    std::size_t equal = text.find('=');
    if (equal == std::string::npos) return;
    std::string key = TrimBlanks(text.substr(0, equal));
    if (key.empty()) return;
    line.Kind = TIniFile::TLine::Key;
    line.Name = key;
    std::size_t value = equal + 1;
    while (value < text.size() && IsBlank(text[value])) ++value;
    line.ValuePos = value;
}

std::vector<TIniFile::TLine> SplitLines(const std::string& content) {
    std::vector<TIniFile::TLine> lines;
    std::size_t pos = 0;
    while (pos < content.size()) {
        TIniFile::TLine line;
        std::size_t newline = content.find('\n', pos);
        if (newline == std::string::npos) {
            line.Text = content.substr(pos);
            pos = content.size();
        } else {
            std::size_t end = newline;
            if (end > pos && content[end - 1] == '\r') --end;
            line.Text = content.substr(pos, end - pos);
            line.Ending = content.substr(end, newline + 1 - end);
            pos = newline + 1;
        }
        Classify(line);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string JoinLines(const std::vector<TIniFile::TLine>& lines) {
    std::string content;
    for (const TIniFile::TLine& line : lines) {
        content += line.Text;
        content += line.Ending;
    }
    return content;
}

std::string ValueOf(const TIniFile::TLine& line) {
    return StripQuotes(TrimBlanks(line.Text.substr(line.ValuePos)));
}

// Reads the whole file. Lenient mode answers "" on any trouble; strict mode
// answers "" only for a missing file and raises for everything else.
std::string LoadContent(const std::string& fileName, bool strict) {
    auto fail = [&](const std::string& why) -> std::string {
        if (!strict) return std::string();
        throw EStoreError("Cannot read the settings file " + fileName + ": " + why);
    };
    int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        if (error == ENOENT) return std::string();
        return fail(SystemMessage(error));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        int error = errno;
        ::close(fd);
        return fail(SystemMessage(error));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    if (info.st_size > TIniFile::MaxFileSize) {
        ::close(fd);
        return fail("the file is too large");
    }
    std::string content;
    char chunk[16384];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            return fail(SystemMessage(error));
        }
        if (got == 0) break;
        content.append(chunk, static_cast<std::size_t>(got));
        if (static_cast<long long>(content.size()) > TIniFile::MaxFileSize) {
            ::close(fd);
            return fail("the file is too large");
        }
    }
    ::close(fd);
    return content;
}

// Replaces the file with content through a temporary file and a rename.
void ReplaceFile(const std::string& fileName, const std::string& content) {
    auto fail = [&](const std::string& why) {
        throw EStoreError("Cannot write the settings file " + fileName + ": " + why);
    };

    // Write through a symbolic link to its target instead of replacing the link.
    std::string target = fileName;
    struct stat info {};
    if (::lstat(fileName.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(fileName.c_str(), resolved) != nullptr) target = resolved;
    }

    bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists) {
        if (!S_ISREG(info.st_mode)) fail("not a regular file");
        // A read-only file must stay untouched even though the rename would
        // be allowed by its folder (and even for an administrator).
        if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0)
            fail("the file is read-only");
    }

    std::string folder = ".";
    std::string base = target;
    std::size_t slash = target.rfind('/');
    if (slash != std::string::npos) {
        folder = slash == 0 ? "/" : target.substr(0, slash);
        base = target.substr(slash + 1);
    }
    std::string prefix = (folder == "/" ? "" : folder) + "/." + base + "." + std::to_string(::getpid()) + ".";
    std::string tempName;
    int fd = -1;
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempName = prefix + std::to_string(++counter) + ".tmp";
        fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // A writable file in a folder that is not: rewritten where it lies.
        if (fd < 0 && exists && errno == EACCES) return WriteSettingsInPlace(target, content);
        if (fd < 0 && errno != EEXIST) fail(SystemMessage(errno));
    }
    if (fd < 0) fail("no temporary file could be created");

    auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(tempName.c_str());
        fail(SystemMessage(error));
    };
    if (exists) (void)::fchmod(fd, info.st_mode & 07777);
    std::size_t done = 0;
    while (done < content.size()) {
        ssize_t put = ::write(fd, content.data() + done, content.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            abandon(errno);
        }
        if (put == 0) abandon(ENOSPC);
        done += static_cast<std::size_t>(put);
    }
    if (::fsync(fd) != 0) abandon(errno);
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(tempName.c_str());
        fail(SystemMessage(error));
    }
    if (::rename(tempName.c_str(), target.c_str()) != 0) {
        int error = errno;
        ::unlink(tempName.c_str());
        fail(SystemMessage(error));
    }
    // Make the rename itself durable; a failure here leaves a valid file.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
}

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

void CheckWritable(const std::string& fileName, const std::string& section, const std::string& key) {
    auto refuse = [&](const std::string& what) {
        throw EStoreError("Cannot write the settings file " + fileName + ": invalid " + what);
    };
    if (section.empty() || section != TrimBlanks(section) || HasLineBreak(section) ||
        section.find(']') != std::string::npos)
        refuse("section name \"" + section + "\"");
    if (key.empty() || key != TrimBlanks(key) || HasLineBreak(key) || key.find('=') != std::string::npos ||
        key[0] == '[' || key[0] == ';')
        refuse("key name \"" + key + "\"");
}

// The text that reads back as value.
std::string EncodeValue(const std::string& value) {
    if (value.empty()) return value;
    if (IsBlank(value.front()) || IsBlank(value.back()) || IsQuotedPair(value)) return '"' + value + '"';
    return value;
}

void SetInLines(std::vector<TIniFile::TLine>& lines, const std::string& section, const std::string& key,
                const std::string& value, const std::string& newLine) {
    const std::string encoded = EncodeValue(value);
    bool inSection = false;
    std::size_t firstHeader = lines.size();
    std::size_t insertAfter = lines.size();  // last key line of the first block, or its header
    bool firstBlockOpen = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TIniFile::TLine& line = lines[i];
        if (line.Kind == TIniFile::TLine::Section) {
            inSection = SameName(line.Name, section);
            firstBlockOpen = inSection && firstHeader == lines.size();
            if (firstBlockOpen) {
                firstHeader = i;
                insertAfter = i;
            }
            continue;
        }
        if (!inSection || line.Kind != TIniFile::TLine::Key) continue;
        if (SameName(line.Name, key)) {
            line.Text = line.Text.substr(0, line.ValuePos) + encoded;
            Classify(line);
            return;
        }
        if (firstBlockOpen) insertAfter = i;
    }

    TIniFile::TLine added;
    added.Text = key + "=" + encoded;
    added.Ending = newLine;
    Classify(added);
    if (firstHeader < lines.size()) {
        if (lines[insertAfter].Ending.empty()) lines[insertAfter].Ending = newLine;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAfter + 1), added);
        return;
    }
    if (!lines.empty()) {
        if (lines.back().Ending.empty()) lines.back().Ending = newLine;
        if (!TrimBlanks(lines.back().Text).empty()) {
            TIniFile::TLine blank;
            blank.Ending = newLine;
            lines.push_back(blank);
        }
    }
    TIniFile::TLine header;
    header.Text = "[" + section + "]";
    header.Ending = newLine;
    Classify(header);
    lines.push_back(header);
    lines.push_back(added);
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : Name(std::move(fileName)) {
    Index(SplitLines(LoadContent(Name, false)));
}

void TIniFile::Index(const std::vector<TLine>& lines) {
    Sections.clear();
    TSectionData* current = nullptr;
    for (const TLine& line : lines) {
        if (line.Kind == TLine::Section) {
            current = &Sections[Lower(line.Name)];
        } else if (line.Kind == TLine::Key && current != nullptr) {
            std::string lower = Lower(line.Name);
            if (current->ByKey.count(lower) != 0) continue;  // the first one wins
            current->ByKey.emplace(lower, current->Keys.size());
            current->Keys.push_back({line.Name, ValueOf(line)});
        }
    }
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    std::string value = defaultValue;
    auto found = Sections.find(Lower(TrimBlanks(section)));
    if (found != Sections.end()) {
        auto entry = found->second.ByKey.find(Lower(TrimBlanks(key)));
        if (entry != found->second.ByKey.end()) value = found->second.Keys[entry->second].Value;
    }
    if (value.size() > MaxValueLength) value.resize(MaxValueLength);
    return value;
}

std::vector<std::string> TIniFile::ReadSectionKeys(const std::string& section) const {
    std::vector<std::string> keys;
    auto found = Sections.find(Lower(TrimBlanks(section)));
    if (found == Sections.end()) return keys;
    keys.reserve(found->second.Keys.size());
    for (const TKeyEntry& entry : found->second.Keys) keys.push_back(entry.Key);
    return keys;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    WriteStrings(section, {{key, value}});
}

void TIniFile::WriteStrings(const std::string& section,
                            const std::vector<std::pair<std::string, std::string>>& keysAndValues) {
    for (const auto& item : keysAndValues) {
        CheckWritable(Name, section, item.first);
        if (HasLineBreak(item.second))
            throw EStoreError("Cannot write the settings file " + Name + ": the value of " + item.first +
                              " holds a line break");
    }
    std::string content = LoadContent(Name, true);
    std::vector<TLine> lines = SplitLines(content);
    std::string newLine = "\r\n";
    for (const TLine& line : lines) {
        if (!line.Ending.empty()) {
            newLine = line.Ending;
            break;
        }
    }
    for (const auto& item : keysAndValues) SetInLines(lines, section, item.first, item.second, newLine);
    ReplaceFile(Name, JoinLines(lines));
    Index(lines);
}
