#pragma once
// What the window "Font sample" keeps between runs, in a section of its own
// of the settings file.
#include <string>

#include "fontsample/SampleLayout.h"

namespace fontsample {

struct TSampleSettings {
    std::string Text = "The quick brown fox jumps over the lazy dog";  // UTF-8
    TSampleOptions Options;
};

constexpr const char* SettingsSection = "FontSample";

// Missing or unreadable keys keep the defaults; numbers are brought into range.
TSampleSettings LoadSampleSettings(const std::string& settingsFile);
// Raises EStoreError when the file cannot be written.
void SaveSampleSettings(const std::string& settingsFile, const TSampleSettings& settings);

// A text on one line of the settings file: backslash and line breaks escaped.
std::string EscapeLines(const std::string& text);
std::string UnescapeLines(const std::string& text);

}  // namespace fontsample
