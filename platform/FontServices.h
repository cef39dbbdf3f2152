#pragma once
// Font services of the font maker, on FreeType and fontconfig: the installed
// families, the faces of one family, and fonts sized by their character cell
// the way Windows sizes them, drawn in two levels without smoothing.
//
// The services keep a fontconfig configuration of their own, in which bitmap
// fonts are accepted (distributions commonly reject them), so that bitmap
// families are offered next to the scalable ones. Where fontconfig is missing
// (Windows) they read the system's fonts folders with FreeType instead
// (FontFolders.h). Everything here is
// deterministic: the same font, size and character give the same pixels.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One face of a family. A bitmap file with several strikes gives one face per
// strike.
struct TFontFace {
    bool Scalable = false;  // outline font, usable at any height
    bool Western = false;   // covers the Western (code page 1252) letters
    int CellHeight = 0;     // bitmap strike: its character-cell height in pixels; 0 when scalable

    // Where the face lives and how it looks; used to pick the best face.
    std::string File;
    int Index = 0;    // face index inside the file (fontconfig's, named instances included)
    int Strike = -1;  // bitmap strike inside the face; -1 when scalable
    int Weight = 80;  // fontconfig weight (80 regular, 200 bold)
    int Slant = 0;    // fontconfig slant (0 roman, 100 italic, 110 oblique)
    int Width = 100;  // fontconfig width (100 normal)
};

// A two-level picture: each pixel is ink or background.
struct TMonoBitmap {
    TMonoBitmap() = default;
    TMonoBitmap(int width, int height);

    bool GetInk(int x, int y) const;      // false outside the picture
    void SetInk(int x, int y, bool ink);  // ignored outside the picture

    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Ink;  // Width * Height, row by row; 1 = ink
};

// Family names of every installed face (each name a face carries counts),
// without duplicates (compared without regard to case), sorted alphabetically
// without regard to case. UTF-8.
std::vector<std::string> FontFamilyNames();

// Faces of one family, compared without regard to case, in a fixed order
// (file, face index, strike). Bitmap faces whose file FreeType cannot read are
// left out. Empty for an empty or unknown name.
std::vector<TFontFace> FontFamilyFaces(const std::string& family);

// Makes the fonts of one more folder known to the services (fonts the program
// or its tests bring along), under the same rules as the installed ones.
// Leaves no cache file behind. False when fontconfig cannot read the folder.
bool AddFontFolder(const std::string& folder);

// Unicode character of a code page 1252 code; 0 for the five unassigned codes.
uint32_t Cp1252Char(uint8_t code);

// A font opened at a character-cell height, bold and italic as asked
// (synthesised when the family has no such face).
//
// Cell height: for a scalable face the whole cell (ascent plus descent) is
// cellHeight pixels, its em being cellHeight x unitsPerEm / (usWinAscent +
// usWinDescent) as Windows does for a positive LOGFONT height; for a bitmap
// family the strike of that cell height, else the tallest lower one, else the
// lowest one.
//
// Failures: a font file that cannot be read raises std::runtime_error with a
// message naming the file. A family without any face (an empty name, or no
// font installed at all) falls back to fontconfig's substitute, and when even
// that is missing the font draws nothing and has zero advance widths.
class TRasterFont {
public:
    TRasterFont(const std::string& family, int cellHeight, bool bold, bool italic);
    TRasterFont(const TFontFace& face, int cellHeight, bool bold, bool italic);
    TRasterFont(const TRasterFont&) = delete;
    TRasterFont& operator=(const TRasterFont&) = delete;

    int CellHeight() const { return Cell; }
    int Ascent() const { return AscentPx; }  // cell top to baseline
    const TFontFace& Face() const { return Chosen; }

    // Advance width in pixels of the code page 1252 character code; the
    // questions below about a code are those about its 1252 character.
    int AdvanceWidth(uint8_t code);
    // The character's own ink, wherever a drawing puts it: the number of
    // its ink pixels, and its first and last ink columns from the pen
    // position (both 0 when it has none). A drawing that leaves fewer ink
    // pixels in its target has cut the character.
    int InkPixels(uint8_t code);
    int InkLeft(uint8_t code);
    int InkRight(uint8_t code);
    // Whether the font draws the character with any area at all, even where
    // the two-level drawing at this size leaves no pixel of it.
    bool HasShape(uint8_t code);
    // Draws the character as ink into target with the top-left corner of its
    // character cell at (x, y); whatever falls outside target is cut. Pixels
    // that the character does not ink are left as they are.
    void DrawChar(uint8_t code, TMonoBitmap& target, int x, int y);
    // The same for a Unicode character, for fonts of other code pages; 0
    // draws the font's default glyph, as a code the code page leaves
    // unassigned does.
    int CharacterAdvance(uint32_t character);
    int CharacterInkPixels(uint32_t character);
    int CharacterInkLeft(uint32_t character);
    int CharacterInkRight(uint32_t character);
    void DrawCharacter(uint32_t character, TMonoBitmap& target, int x, int y);

private:
    struct TGlyph {
        bool Loaded = false;
        int Advance = 0;
        int Left = 0;  // from the pen position to the first column
        int Top = 0;   // from the baseline up to the first row
        int InkPixels = 0;
        int InkLeft = 0, InkRight = 0;  // ink columns of Bits
        bool Shape = false;             // an outline with area, or a bitmap with ink
        TMonoBitmap Bits;
    };
    void Open(const TFontFace& face, int cellHeight, bool bold, bool italic);
    const TGlyph& Glyph(uint32_t character);
    static void CountInk(TGlyph& glyph);

    // Owns the FreeType face (kept opaque so that users need no FreeType
    // headers); a member, so the face is freed also when a constructor raises.
    struct TFaceHandle {
        TFaceHandle() = default;
        TFaceHandle(const TFaceHandle&) = delete;
        TFaceHandle& operator=(const TFaceHandle&) = delete;
        ~TFaceHandle();
        void* Face = nullptr;
    };

    TFontFace Chosen;
    TFaceHandle FtFace;
    int Cell = 0;
    int AscentPx = 0;
    bool SynthBold = false;
    bool SynthItalic = false;
    std::map<uint32_t, TGlyph> Cache;  // by character
};
