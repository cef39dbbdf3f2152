#pragma once
// What every orvekres command shares: its parsed command line, the opened
// file with the settings of its version, and the folder and error helpers.
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <QString>

#include "codepage/CodePage.h"
#include "document/Document.h"
#include "document/ViewModel.h"
#include "filters/ResFilter.h"
#include "filters/ViewLines.h"
#include "platform/Settings.h"
#include "store/Firmware.h"

struct TArguments {
    std::vector<std::string> Positional;
    std::set<std::string> Flags;
    std::map<std::string, std::string> Values;
    bool Help = false;

    bool Has(const std::string& flag) const { return Flags.count(flag) != 0; }
    std::string Value(const std::string& option) const
    {
        const auto it = Values.find(option);
        return it == Values.end() ? std::string() : it->second;
    }
    bool HasValue(const std::string& option) const { return Values.count(option) != 0; }
};

[[noreturn]] void Fail(const std::string& message);

// A mistake in the command line, also one that only the command itself can
// judge (a malformed id path, an option's value out of range): reported with
// the command's usage text, exit status 2.
struct TUsageError {
    std::string Text;
};

// Store bytes (ASCII, UTF-8 messages, code page 1252 texts and names) as UTF-8.
std::string Printable(const std::string& text);

std::string AbsoluteName(const std::string& name);

// Makes folder the current directory until the end of the scope: the bitmap
// and exchange-file code reads and writes there, as after the editor's
// folder dialog.
class TCurrentFolder {
public:
    explicit TCurrentFolder(const std::string& folder);
    ~TCurrentFolder();
    TCurrentFolder(const TCurrentFolder&) = delete;
    TCurrentFolder& operator=(const TCurrentFolder&) = delete;

private:
    QString Previous;
};

// Where exported files go: made when missing, as a script expects of an
// output folder.
void MakeFolder(const std::string& folder);

// The opened file with the settings of its version, opened through the same
// document as the editor's File > Open.
struct TSession {
    TDocument Document;
    // The views of the file, as the editor's list shows them.
    mutable TViewModel ViewModel{Document};
    TFirmware& File = Document.File();
    const TResFilter& Filters = Document.Filters();
    TOptions Options;
    std::string FileName;
    std::string SettingsPath;
    // Where a command tells what went wrong without stopping it (a picture
    // with undefined pixels), beside the errors that end it.
    std::ostream* Err = nullptr;

    void Open(const std::string& fileName, const std::string& settingsPath);
    // The code page of the file's version (key CodePage of its section),
    // read when first asked for: a command that shows no text does not fail
    // on a code page the system lacks.
    const TCodePage& CodePage();
    TResource* Find(const std::string& path) const;
    TListResource* FindList(const std::string& path) const;
    int FilterIndex(const std::string& name) const;
    // The lines the editor's list shows for the view the options name.
    std::vector<TViewLine> View(const TArguments& a) const;
    // The lines of the filter view name, as the editor shows it with the
    // display names of the options (or without).
    const std::vector<TViewLine>& FilterView(const std::string& name, bool displayNames) const;
    // Saves over the opened file, or to output, safely as the editor saves.
    void Save(const std::string& output, std::ostream& out);

private:
    std::unique_ptr<TCodePage> Texts;
};

// A command of orvekres: its name and usage texts, how many arguments it
// takes, its options, and what runs it (nullptr: orvekres's own table).
struct TCommand {
    const char* Name;
    const char* Synopsis;
    const char* Help;
    int MinArguments;
    int MaxArguments;
    std::set<std::string> Flags;         // options without a value
    std::set<std::string> ValueOptions;  // options followed by a value
    int (*Handler)(TSession&, const TArguments&, std::ostream&) = nullptr;
};
