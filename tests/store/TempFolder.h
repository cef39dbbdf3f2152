#pragma once
// A fresh folder for one test, made in the system's temporary folder and
// removed with all it holds afterwards, also when the test made files in it
// read-only (Windows refuses to delete those). Names are UTF-8, as the store
// takes them, on every system.
#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace TempFolder {

namespace fs = std::filesystem;

// The path of a UTF-8 name, as the C++ library wants it.
inline fs::path PathOf(const std::string& name)
{
    return fs::u8path(name);
}

// The UTF-8 name of a path.
inline std::string NameOf(const fs::path& path)
{
    return path.u8string();
}

inline std::string Make(const std::string& prefix)
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (;;) {
        const fs::path folder = fs::temp_directory_path() / (prefix + std::to_string(random() % 1000000000u));
        if (fs::create_directory(folder))
            return NameOf(folder);
    }
}

inline void Remove(const std::string& name)
{
    std::error_code ignored;
    const fs::path folder = PathOf(name);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    std::vector<fs::path> entries;
    for (auto it = fs::recursive_directory_iterator(folder, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        entries.push_back(it->path());
    for (const fs::path& entry : entries)
        fs::permissions(entry, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder, ignored);
}

// The names in a folder, sorted.
inline std::vector<std::string> Entries(const std::string& name)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(PathOf(name)))
        names.push_back(NameOf(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// Takes every write permission away (POSIX), or sets the read-only
// attribute (Windows): the file is marked read-only for every user.
inline void MakeReadOnly(const std::string& name)
{
    fs::permissions(PathOf(name), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

}  // namespace TempFolder
