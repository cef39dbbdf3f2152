#pragma once
// What the two halves of the font services share, and nothing outside them
// includes: the one FreeType library and font list of the run, and the
// choice of a family's face that opening a font by its family name needs.
// FontFaces.cpp lists and chooses the faces; FontServices.cpp draws them.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/FontServices.h"

#ifdef ORVEK_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#else
// Without fontconfig (Windows) the fonts come from the system's fonts folder;
// faces keep fontconfig's scale of weights, slants and widths.
#include "platform/FontFolders.h"
#define FC_WEIGHT_REGULAR 80
#define FC_WEIGHT_DEMIBOLD 180
#define FC_WEIGHT_BOLD 200
#define FC_SLANT_ROMAN 0
#define FC_WIDTH_NORMAL 100
#endif
#include <ft2build.h>
#include FT_FREETYPE_H

// Named, not anonymous: both files must reach the same services.
namespace fontservices {

// The strike heights of a bitmap face, as FreeType reports them.
struct TStrikes {
    bool Readable = false;
    std::vector<int> Heights;
};

class TServices {
public:
    static TServices& Get();

#ifdef ORVEK_HAVE_FONTCONFIG
    FcConfig* Config = nullptr;
#else
    std::vector<TFolderFace> Fonts;
#endif
    FT_Library Library = nullptr;

    // Strike heights by file and face index; fonts do not change during a run.
    const TStrikes& Strikes(const std::string& file, int index);

private:
    TServices();
    ~TServices();

    std::map<std::pair<std::string, int>, TStrikes> StrikeCache;
};

// The face that fits family, height, bold and italic best: Western first,
// then the size (exact bitmap strike, scalable, nearest lower strike, nearest
// higher strike), then weight, slant and width, then the fixed face order.
// faces must not be empty.
TFontFace BestFace(const std::vector<TFontFace>& faces, int cellHeight, bool bold, bool italic);

// A face for a family the system does not have; false when there is none.
bool SubstituteFace(const std::string& family, TFontFace& out);

}  // namespace fontservices
