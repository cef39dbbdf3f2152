/*
 * Opens a file for a command, looks up its resources and views, and saves it. Open has to run
 * first, since the lookups, the code page and Save work from what it loads. Mistakes in the
 * command line are thrown as TUsageError, other failures as EStoreError through Fail.
 */
#include "cli/Session.h"

#include "platform/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "codepage/Cp1252.h"
#include "codepage/VersionCodePage.h"
#include "store/ListResource.h"
#include "store/StoreError.h"

void Fail(const std::string& message)
{
    throw EStoreError(message);
}

std::string Printable(const std::string& text)
{
    return StoreText(text).toStdString();
}

// A relative name is resolved against the current folder at the time of the call, so call this
// before a TCurrentFolder changes it.
std::string AbsoluteName(const std::string& name)
{
    return NativeFileName(QFileInfo(QtFileName(name)).absoluteFilePath());
}

// Previous is taken before the change. If the constructor throws, the destructor does not run, and
// the folder has not changed.
TCurrentFolder::TCurrentFolder(const std::string& folder) : Previous(QDir::currentPath())
{
    if (!QDir::setCurrent(QtFileName(folder)))
        Fail("Error opening folder " + folder);
}

TCurrentFolder::~TCurrentFolder()
{
    QDir::setCurrent(Previous);
}

void MakeFolder(const std::string& folder)
{
    if (!QDir().mkpath(QtFileName(folder)))
        Fail("Error opening folder " + folder);
}

void TSession::Open(const std::string& fileName, const std::string& settingsPath)
{
    FileName = fileName;
    SettingsPath = settingsPath;
    Document.Open(QtFileName(fileName), settingsPath);
    Options = LoadOptions(settingsPath);
}

const TCodePage& TSession::CodePage()
{
    // Open does not clear this cache, so each file needs its own TSession.
    if (!Texts)
        Texts = std::make_unique<TCodePage>(LoadCodePage(SettingsPath, File.GetVersionText()));
    return *Texts;
}

TResource* TSession::Find(const std::string& path) const
{
    // A malformed path is a usage error; a well-formed one that names nothing is an ordinary
    // failure. The result is never null.
    if (!IsIdPath(path))
        throw TUsageError{"malformed id path " + Printable(path) + " (numbers joined by -, such as 003-009)"};
    TResource* resource = File.FindByPath(path);
    if (resource == nullptr)
        Fail("Resource not found : " + path);
    return resource;
}

TListResource* TSession::FindList(const std::string& path) const
{
    TResource* resource = Find(path);
    if (resource->GetKind() != KIND_LIST)
        Fail("Not a list : " + path);
    return static_cast<TListResource*>(resource);
}

int TSession::FilterIndex(const std::string& name) const
{
    // The first filter of that name wins when names repeat.
    for (int i = 0; i < Filters.FilterCount(); ++i)
        if (Filters.GetFilterName(i) == name)
            return i;
    Fail("Filter not found : " + name);
}

std::vector<TViewLine> TSession::View(const TArguments& a) const
{
    // --filter wins over --list; with neither, the file itself is the list.
    if (a.HasValue("--filter"))
        return FilterView(a.Value("--filter"), Options.DisplayNames);
    const TListResource* list = a.HasValue("--list") ? FindList(a.Value("--list")) : &File;
    return ListViewLines(*list, Options.DisplayNames);
}

const std::vector<TViewLine>& TSession::FilterView(const std::string& name, bool displayNames) const
{
    // Filter i is view i + 1, so filter 0 is view 1.
    const int view = FilterIndex(name) + 1;
    ViewModel.SetDisplayNames(displayNames);
    ViewModel.SetView(view);
    return ViewModel.Lines();
}

void TSession::Save(const std::string& output, std::ostream& out)
{
    // The store writes nothing for a file without resources.
    if (File.ChildCount() == 0) {
        out << "The file holds no resources: nothing saved\n";
        return;
    }
    // An empty output means the opened file.
    File.SaveToFile(output.empty() ? FileName : output);
    out << "Resources saved\n";
}
