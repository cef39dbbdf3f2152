#pragma once
// The Qt side of a font sample: a typed text as character codes, the status
// text of a glyph slot, and the 1:1 picture in the settings' colours.
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

#include "codepage/CodePage.h"
#include "fontsample/SampleLayout.h"

namespace fontsample {

// Every character of text as its byte in the font's code page (1252 unless
// the version names another); a line break as LineBreak; a character the
// code page lacks as NoCharacter.
std::vector<int> SampleCodes(const QString& text, const TCodePage& codePage = TCodePage());

// For TSampleFont::OutlineEmptyGlyphs: the codes whose character in the
// code page is white space, drawn empty on purpose.
std::vector<bool> BlankCodes(const TCodePage& codePage);

// How a status bar names the character of slot: 'A' 65 0x41, the character
// in the code page, then its byte. Empty for a slot beyond the last.
QString SlotCharacterText(int slot, const TCodePage& codePage = TCodePage());

// The picture with background pixels in colourOff and lit pixels in colourOn,
// both 0x00BBGGRR as the settings keep them.
QImage PictureImage(const TPicture& picture, uint32_t colourOff, uint32_t colourOn);

}  // namespace fontsample
