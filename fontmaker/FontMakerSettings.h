#pragma once
// The font maker's choices, kept between runs in a section of their own of
// the settings file. Plain C++.
#include <optional>
#include <string>

struct TFontMakerChoices {
    std::string Family;  // UTF-8
    int Height = 6;
    bool Bold = false;
    bool Italic = false;
    int Offset = 0;
    int Right = 0;
    bool Widen = false;  // "Widen glyphs to keep their ink"

    bool operator==(const TFontMakerChoices& o) const;
};

constexpr const char* FontMakerSection = "FontMaker";

// Nothing when the section holds no family: the dialog keeps its start state.
std::optional<TFontMakerChoices> LoadFontMakerChoices(const std::string& settingsFile);
// Raises EStoreError when the file cannot be written.
void SaveFontMakerChoices(const std::string& settingsFile, const TFontMakerChoices& choices);
