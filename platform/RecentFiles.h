#pragma once
// The files opened last, kept in section "Recent" of the settings file as
// File1 (the most recent) to File8. The section is the window's own: the
// options of section "General" and the filter sections are never touched.
// Names are stored as UTF-8. Plain C++, no Qt.
#include <cstddef>
#include <string>
#include <vector>

constexpr const char* RecentSection = "Recent";
constexpr std::size_t MaxRecentFiles = 8;

// The list as the settings file holds it: empty keys and repeats skipped, at
// most MaxRecentFiles names. Never raises; a missing file gives an empty list.
std::vector<std::string> ReadRecentFiles(const std::string& settingsPath);

// Writes the list (cut to MaxRecentFiles) in one replacement of the file; the
// keys of the places left over are written empty. Raises EStoreError naming
// the settings file when it cannot be written.
void WriteRecentFiles(const std::string& settingsPath, const std::vector<std::string>& files);

// The list with fileName in front, its older place dropped, cut to
// MaxRecentFiles.
std::vector<std::string> WithRecentFile(const std::vector<std::string>& files, const std::string& fileName);
// The list without fileName.
std::vector<std::string> WithoutRecentFile(const std::vector<std::string>& files, const std::string& fileName);
