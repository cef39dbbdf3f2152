/*
 * Stores the sample's text and its three numbers as keys of one settings section and reads them
 * back. The text goes out through EscapeLines and returns through UnescapeLines, which must stay
 * each other's inverse.
 */
#include "fontsample/SampleSettings.h"

#include "platform/IniFile.h"
#include "platform/Settings.h"

namespace fontsample {

// Doubling the backslash keeps a typed backslash and n apart from a real line break, which is
// stored as that very pair.
std::string EscapeLines(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

std::string UnescapeLines(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash before any other character, or at the very end, stands for itself: C:\temp
        // reads as written.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
            out += text[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else if (text[i] != '\r') {  // as EscapeLines drops it: what is read writes back the same
            out += text[i];
        }
    }
    return out;
}

TSampleSettings LoadSampleSettings(const std::string& settingsFile)
{
    const TIniFile ini(settingsFile);
    TSampleSettings s;
    // Serves as the default to tell an absent key from a stored text, even an empty one.
    const std::string missing = "\x01";
    const std::string text = ini.ReadString(SettingsSection, "Text", missing);
    if (text != missing)
        s.Text = UnescapeLines(text);
    s.Options.Zoom = ReadIntegerOption(ini, SettingsSection, "Zoom", s.Options.Zoom);
    s.Options.Spacing = ReadIntegerOption(ini, SettingsSection, "Spacing", s.Options.Spacing);
    s.Options.Width = ReadIntegerOption(ini, SettingsSection, "Width", s.Options.Width);
    // A hand-edited Zoom of 20 becomes 8 here.
    s.Options = s.Options.Clamped();
    return s;
}

void SaveSampleSettings(const std::string& settingsFile, const TSampleSettings& settings)
{
    const TSampleOptions o = settings.Options.Clamped();
    TIniFile(settingsFile)
        .WriteStrings(SettingsSection, {{"Text", EscapeLines(settings.Text)},
                                        {"Zoom", std::to_string(o.Zoom)},
                                        {"Spacing", std::to_string(o.Spacing)},
                                        {"Width", std::to_string(o.Width)}});
}

}  // namespace fontsample
