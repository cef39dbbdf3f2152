/*
 * Links Qt's text and images to the plain C++ layout. SampleCodes turns text into the codes
 * LayoutSample takes, BlankCodes supplies the table for OutlineEmptyGlyphs, and PictureImage makes
 * a finished picture paintable.
 */
#include "fontsample/SampleText.h"

namespace fontsample {

std::vector<int> SampleCodes(const QString& text, const TCodePage& codePage)
{
    std::vector<int> codes;
    codes.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QChar('\n') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            codes.push_back(LineBreak);
            continue;
        }
        char32_t character = c.unicode();
        // A surrogate pair is one character and must give one code, so the low half is skipped
        // here; otherwise it would show as two boxes.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            character = QChar::surrogateToUcs4(c, text[++i]);
        uint8_t byte = 0;
        codes.push_back(codePage.ByteOf(character, byte) ? int(byte) : NoCharacter);
    }
    return codes;
}

std::vector<bool> BlankCodes(const TCodePage& codePage)
{
    std::vector<bool> blank(256, false);
    for (int code = 0; code < 256; ++code)
        blank[size_t(code)] = codePage.IsDefined(uint8_t(code)) && QChar::isSpace(codePage.CharacterOf(uint8_t(code)));
    return blank;
}

QString SlotCharacterText(int slot, const TCodePage& codePage)
{
    const int code = CodeOfSlot(slot);
    if (code < 0)
        return QString();
    const QString character = codePage.Decode(std::string(1, char(code)));
    const QString hex = QString("%1").arg(code, 2, 16, QChar('0')).toUpper();
    // Slot 2 holds byte 33, which in code page 1252 gives '!' 33 0x21.
    return QString("'%1' %2 0x%3").arg(character).arg(code).arg(hex);
}

QImage PictureImage(const TPicture& picture, uint32_t colourOff, uint32_t colourOn)
{
    // Colours carry red in the lowest byte: 0x0000FF is pure red.
    auto rgb = [](uint32_t c) { return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); };
    QImage image(picture.Width, picture.Height, QImage::Format_Indexed8);
    if (image.isNull())
        return image;
    image.setColorTable({rgb(colourOff), rgb(colourOn)});
    for (int y = 0; y < picture.Height; ++y) {
        const uint8_t* from = picture.Pixels.data() + size_t(y) * size_t(picture.Width);
        // Copied row by row because QImage pads scan lines to four bytes: a width of 10 takes 12.
        // The pixel values 0 and 1 serve directly as colour table indexes.
        std::copy(from, from + picture.Width, image.scanLine(y));
    }
    return image;
}

}  // namespace fontsample
