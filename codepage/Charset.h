#pragma once
// Text in a charset as a file names it for other programs (the charset= of a
// PO file's header, as gettext reads it: "UTF-8", "ISO-8859-2", "CP1250",
// "KOI8-R", "BIG5" ...), brought to UTF-8. This is the one place that
// converts such text, through the same converters as the code pages.
#include <memory>
#include <string>
#include <string_view>

class TCodePage;

class TCharsetDecoder {
public:
    // Letter case does not matter; an unknown name gives a decoder that is
    // not valid.
    explicit TCharsetDecoder(std::string charset);

    // Whether this system converts the charset.
    bool IsValid() const { return Valid; }
    bool IsUtf8() const { return Utf8; }
    const std::string& Charset() const { return Name; }

    // bytes as UTF-8. False when they hold a sequence the charset does not
    // define (or end inside one), or a C1 control character (U+0080 to
    // U+009F), which no text holds; utf8 is then left empty.
    bool ToUtf8(std::string_view bytes, std::string& utf8) const;
    // The first line (counted from 1, lines ended by '\n') holding bytes the
    // charset does not define; 0 when every line fits.
    int FirstBadLine(std::string_view text) const;

private:
    std::string Name;
    bool Valid = false;
    bool Utf8 = false;
    // Where Qt has no converter of its own for the charset (Qt without ICU,
    // on Windows), the code page of the same name, when it is one.
    std::shared_ptr<const TCodePage> CodePage;
};
