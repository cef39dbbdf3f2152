#pragma once
// A small font view for the sample tests: glyphs drawn from rows of "#" and
// ".", placed at the slot of their character.
#include <memory>
#include <string>
#include <vector>

#include "fontsample/SampleLayout.h"
#include "store/Resource.h"

struct TTestFontView {
    std::vector<std::unique_ptr<TResource>> Owned;
    std::vector<TResource*> Lines;

    TTestFontView() : Lines(fontsample::SlotCount, nullptr) {}

    TGraphicResource* Glyph(int code, const std::vector<std::string>& rows)
    {
        auto bitmap = std::make_unique<TGraphicResource>(uint32_t(Owned.size() + 1), TYPE_IMAGE);
        bitmap->Resize(uint32_t(rows.empty() ? 0 : rows[0].size()), uint32_t(rows.size()));
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x)
                bitmap->SetPixel(uint32_t(x), uint32_t(y), rows[y][x] == '#');
        TGraphicResource* raw = bitmap.get();
        Lines[size_t(fontsample::SlotOfCode(code))] = raw;
        Owned.push_back(std::move(bitmap));
        return raw;
    }
    void Text(int code)
    {
        auto text = std::make_unique<TTextResource>(uint32_t(Owned.size() + 1), TYPE_TEXT);
        Lines[size_t(fontsample::SlotOfCode(code))] = text.get();
        Owned.push_back(std::move(text));
    }
};

// Picture rows joined by newlines, as PictureText writes them.
inline std::string Rows(const std::vector<std::string>& rows)
{
    std::string text;
    for (const std::string& row : rows)
        text += row + "\n";
    return text;
}
