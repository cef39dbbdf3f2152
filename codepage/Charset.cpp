#include "codepage/Charset.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <algorithm>
#include <cctype>

#include "codepage/CodePage.h"
#include "store/StoreError.h"

namespace {

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

TCharsetDecoder::TCharsetDecoder(std::string charset) : Name(std::move(charset))
{
    const std::string upper = Upper(Name);
    Utf8 = upper == "UTF-8" || upper == "UTF8";
    // UTF-16 and UTF-32 have no place in a file read line by line as bytes.
    const bool wide = upper.rfind("UTF-16", 0) == 0 || upper.rfind("UTF-32", 0) == 0 ||
                      upper.rfind("UTF16", 0) == 0 || upper.rfind("UTF32", 0) == 0 ||
                      upper.rfind("UCS-", 0) == 0 || upper.rfind("UCS", 0) == 0;
    Valid = Utf8 || (!Name.empty() && !wide && QStringDecoder(Name.c_str()).isValid());
    if (!Valid && !Name.empty() && !wide) {
        try {
            CodePage = std::make_shared<const TCodePage>(TCodePage::Named(Name));
            Valid = true;
        } catch (const EStoreError&) {
            // neither Qt nor the code pages know it
        }
    }
}

bool TCharsetDecoder::ToUtf8(std::string_view bytes, std::string& utf8) const
{
    utf8.clear();
    if (!Valid)
        return false;
    if (Utf8) {
        if (!QByteArrayView(bytes.data(), qsizetype(bytes.size())).isValidUtf8())
            return false;
        utf8.assign(bytes);
        return true;
    }
    QString text;
    if (CodePage) {
        text = CodePage->Decode(bytes);
    } else {
        QStringDecoder decoder(Name.c_str(), QStringConverter::Flag::Stateless);
        text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        if (decoder.hasError())
            return false;
    }
    // No charset but the Unicode ones holds the replacement character: where
    // it appears, the converter stood it in for bytes it could not read. The
    // C1 control characters stand for bytes a Windows code page leaves
    // undefined (as Windows converts them; gettext refuses them), and in an
    // ISO-8859 file they are the bytes of a Windows code page named wrongly.
    for (const QChar c : text)
        if (c == QChar::ReplacementCharacter || (c.unicode() >= 0x80 && c.unicode() <= 0x9F))
            return false;
    const QByteArray out = text.toUtf8();
    utf8.assign(out.constData(), size_t(out.size()));
    return true;
}

int TCharsetDecoder::FirstBadLine(std::string_view text) const
{
    std::string ignored;
    if (ToUtf8(text, ignored))
        return 0;
    int line = 0;
    size_t from = 0;
    while (from <= text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string_view::npos)
            end = text.size();
        ++line;
        if (!ToUtf8(text.substr(from, end - from), ignored))
            return line;
        from = end + 1;
    }
    // The whole did not convert but each line does: a sequence that
    // continues past the end of its line, at the end of the file.
    return std::max(line, 1);
}
