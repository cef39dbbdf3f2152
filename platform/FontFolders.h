#pragma once
// The fonts of whole folders read with FreeType alone: the font list of the
// font services where fontconfig is missing (Windows, where the system's
// fonts lie in one folder). Plain C++, no Qt.
#include <string>
#include <vector>

#include "platform/FontServices.h"

// One face found in a folder, under the family name it carries.
struct TFolderFace {
    std::string Family;
    TFontFace Face;  // without strikes: Strike -1, CellHeight 0
};

// Every face of every font file in folder and its subfolders. Files FreeType
// cannot read are passed over. UTF-8 folder name.
std::vector<TFolderFace> ReadFontFolder(const std::string& folder);

// The folders that hold the system's fonts: the Windows fonts folder and the
// user's own fonts folder on Windows, the usual folders elsewhere.
std::vector<std::string> SystemFontFolders();
