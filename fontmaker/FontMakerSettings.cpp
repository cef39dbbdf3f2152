/*
 * Keeps the font maker's choices in one section of the settings file. Saving hands every field
 * over in a single call, and loading looks at the family first, since an empty one means no
 * choices to restore. Both directions share the key names, so a renamed key must change in both.
 */
#include "fontmaker/FontMakerSettings.h"

#include <tuple>

#include "platform/IniFile.h"
#include "platform/Settings.h"

bool TFontMakerChoices::operator==(const TFontMakerChoices& o) const
{
    // A field added to the struct must join both ties, or choices that differ only in it would
    // compare equal.
    return std::tie(Family, Height, Bold, Italic, Offset, Right, Widen) ==
           std::tie(o.Family, o.Height, o.Bold, o.Italic, o.Offset, o.Right, o.Widen);
}

std::optional<TFontMakerChoices> LoadFontMakerChoices(const std::string& settingsFile)
{
    const TIniFile ini(settingsFile);
    TFontMakerChoices c;
    c.Family = ini.ReadString(FontMakerSection, "Family", "");
    if (c.Family.empty())
        return std::nullopt;
    // The fallback is the value c already holds, 6 from the struct, so that default is written
    // down in one place.
    c.Height = ReadIntegerOption(ini, FontMakerSection, "Height", c.Height);
    c.Bold = ReadBoolOption(ini, FontMakerSection, "Bold", false);
    c.Italic = ReadBoolOption(ini, FontMakerSection, "Italic", false);
    c.Offset = ReadIntegerOption(ini, FontMakerSection, "Offset", 0);
    c.Right = ReadIntegerOption(ini, FontMakerSection, "Right", 0);
    c.Widen = ReadBoolOption(ini, FontMakerSection, "Widen", false);
    return c;
}

void SaveFontMakerChoices(const std::string& settingsFile, const TFontMakerChoices& c)
{
    TIniFile(settingsFile)
        .WriteStrings(FontMakerSection, {{"Family", c.Family},
                                         {"Height", std::to_string(c.Height)},
                                         {"Bold", c.Bold ? "1" : "0"},
                                         {"Italic", c.Italic ? "1" : "0"},
                                         {"Offset", std::to_string(c.Offset)},
                                         {"Right", std::to_string(c.Right)},
                                         {"Widen", c.Widen ? "1" : "0"}});
}
