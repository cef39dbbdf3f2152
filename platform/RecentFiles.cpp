/*
 * Keeps the recent list as a plain vector of names, newest first. WithRecentFile and
 * WithoutRecentFile only build new lists in memory, so a change reaches the disk when the result
 * goes to WriteRecentFiles. Reading and writing each open the settings file afresh.
 */
#include "platform/RecentFiles.h"

#include <algorithm>
#include <utility>

#include "platform/IniFile.h"

namespace {

std::string KeyName(std::size_t index)
{
    return "File" + std::to_string(index + 1);
}

}  // namespace

std::vector<std::string> ReadRecentFiles(const std::string& settingsPath)
{
    const TIniFile ini(settingsPath);
    std::vector<std::string> files;
    for (std::size_t i = 0; i < MaxRecentFiles; ++i) {
        const std::string name = ini.ReadString(RecentSection, KeyName(i), std::string());
        if (!name.empty() && std::find(files.begin(), files.end(), name) == files.end())
            files.push_back(name);
    }
    return files;
}

void WriteRecentFiles(const std::string& settingsPath, const std::vector<std::string>& files)
{
    std::vector<std::pair<std::string, std::string>> keys;
    // Every place is written, even past the end of the list: with three names, File4 to File8
    // become empty. Otherwise names from a longer earlier list would return at the next read.
    for (std::size_t i = 0; i < MaxRecentFiles; ++i)
        keys.emplace_back(KeyName(i), i < files.size() ? files[i] : std::string());
    TIniFile(settingsPath).WriteStrings(RecentSection, keys);
}

std::vector<std::string> WithRecentFile(const std::vector<std::string>& files, const std::string& fileName)
{
    std::vector<std::string> result{fileName};
    // Names are compared exactly, so two spellings of one path stay two entries.
    for (const std::string& f : files)
        if (f != fileName && result.size() < MaxRecentFiles)
            result.push_back(f);
    return result;
}

std::vector<std::string> WithoutRecentFile(const std::vector<std::string>& files, const std::string& fileName)
{
    std::vector<std::string> result;
    for (const std::string& f : files)
        if (f != fileName)
            result.push_back(f);
    return result;
}
