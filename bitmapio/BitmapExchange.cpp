#include "bitmapio/BitmapExchange.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <algorithm>
#include <cstring>
#include <map>

#include "bitmapio/BmpDecode.h"
#include "codepage/Cp1252.h"
#include "platform/FileNames.h"
#include "store/SafeWrite.h"
#include "store/StoreError.h"
#include "store/WholeFile.h"

namespace {

bool UnfitForFileName(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u < 0xA0))
        return true;
    switch (u) {
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|': return true;
    default: return false;
    }
}

// Error texts travel as UTF-8, like the store's own; reason: the system's
// words when a file operation failed.
[[noreturn]] void Raise(const QString& message, const QString& reason = QString())
{
    throw EStoreError(message.toStdString(), reason.toStdString());
}

// A picture with transparency (a PNG pasted from a browser, a 32-bit BMP
// with an alpha mask) keeps arbitrary colours under its see-through pixels,
// often black; what the user sees there is the background, so a pixel less
// than half opaque is clear whatever its colour.
bool IsClear(QRgb colour)
{
    if (qAlpha(colour) < 128)
        return true;
    return qRed(colour) == 255 && qGreen(colour) == 255 && qBlue(colour) == 255;
}

std::string NativeName(const QString& fileName)
{
    return NativeFileName(fileName);
}

TGraphicResource* AsGraphic(TResource* resource)
{
    if (resource == nullptr || resource->GetKind() != KIND_IMAGE)
        return nullptr;
    return static_cast<TGraphicResource*>(resource);
}

}  // namespace

void BitmapToResource(TGraphicResource* resource, const QImage& image, bool keepSize)
{
    if (resource == nullptr || image.isNull())
        return;
    uint32_t w = static_cast<uint32_t>(image.width());
    uint32_t h = static_cast<uint32_t>(image.height());
    if (keepSize) {
        w = std::min(w, resource->Width);
        h = std::min(h, resource->Height);
    } else {
        resource->Resize(w, h);
    }
    // SetPixel ignores positions outside the bitmap, so only the part that
    // overlaps it needs visiting; a huge picture then costs no more than a
    // small one.
    w = std::min(w, resource->Width);
    h = std::min(h, resource->Height);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            resource->SetPixel(x, y, !IsClear(image.pixel(static_cast<int>(x), static_cast<int>(y))));
}

void GlyphToResource(TGraphicResource* resource, const QImage& glyph, bool keepSize)
{
    if (resource == nullptr)
        return;
    BitmapToResource(resource, glyph, keepSize);
    if (!keepSize)
        return;
    const auto w = static_cast<uint32_t>(std::max(glyph.width(), 0));
    const auto h = static_cast<uint32_t>(std::max(glyph.height(), 0));
    for (uint32_t y = 0; y < resource->Height; ++y)
        for (uint32_t x = y < h ? w : 0; x < resource->Width; ++x)
            resource->SetPixel(x, y, false);
}

QImage ResourceToImage(const TGraphicResource* resource)
{
    const uint32_t w = resource->Width;
    const uint32_t h = resource->Height;
    if (w == 0 || h == 0 || w > MaxExchangeSide || h > MaxExchangeSide)
        Raise(QStringLiteral("Bitmap size out of range : %1 x %2").arg(w).arg(h));
    QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_Mono);
    if (image.isNull())
        Raise(QStringLiteral("Bitmap size out of range : %1 x %2").arg(w).arg(h));
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // All white, the padding at the end of each row included: fill() leaves
    // that padding as it was, and the BMP writer copies whole rows, so stray
    // bytes of memory would otherwise end up in every exported file.
    std::memset(image.bits(), 0xFF, size_t(image.sizeInBytes()));
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            if (resource->GetPixel(x, y))
                image.setPixel(static_cast<int>(x), static_cast<int>(y), 0);
    return image;
}

QString BitmapFileName(const TGraphicResource* resource, bool useNames)
{
    if (useNames && !resource->DisplayName.empty()) {
        QString name = Cp1252ToQString(resource->DisplayName);
        for (QChar& c : name)
            if (UnfitForFileName(c))
                c = QLatin1Char('_');
        return name + QStringLiteral(".bmp");
    }
    return QString::fromStdString(resource->GetIdPath()) + QStringLiteral(".bmp");
}

std::vector<QString> ExchangeFileNames(const std::vector<TResource*>& entries, bool useNames)
{
    std::vector<QString> names(entries.size());
    std::map<QString, const TResource*> taken;  // case-folded name -> its bitmap
    std::map<const TResource*, QString> given;
    for (size_t i = 0; i < entries.size(); ++i) {
        const TGraphicResource* graphic = AsGraphic(entries[i]);
        if (graphic == nullptr)
            continue;
        const auto known = given.find(graphic);
        if (known != given.end()) {
            names[i] = known->second;
            continue;
        }
        const auto isFree = [&](const QString& name) { return taken.find(name.toCaseFolded()) == taken.end(); };
        QString name = BitmapFileName(graphic, useNames);
        if (!isFree(name)) {
            const QString stem = name.chopped(4) + QStringLiteral(" (") + QString::fromStdString(graphic->GetIdPath()) +
                                 QLatin1Char(')');
            name = stem + QStringLiteral(".bmp");
            for (int n = 2; !isFree(name); ++n)
                name = stem + QLatin1Char(' ') + QString::number(n) + QStringLiteral(".bmp");
        }
        taken.emplace(name.toCaseFolded(), graphic);
        given.emplace(graphic, name);
        names[i] = name;
    }
    return names;
}

namespace {

void WriteBitmapFile(const TGraphicResource* resource, const QString& name)
{
    const QImage image = ResourceToImage(resource);
    // The picture is made in memory and goes to the file whole: an earlier
    // export of the same name is replaced only by a complete new one, and a
    // folder or disk that refuses it is told with the system's reason.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(image))
        Raise(QStringLiteral("Error writing file ") + name);
    std::string why;
    if (!WriteFileSafely(NativeName(name), bytes.constData(), size_t(bytes.size()), why))
        Raise(QStringLiteral("Error writing file ") + name, QString::fromStdString(why));
}

}  // namespace

void ExportBitmap(const TGraphicResource* resource, bool useNames)
{
    WriteBitmapFile(resource, BitmapFileName(resource, useNames));
}

QString UndefinedPixelsNotice(const QString& fileName, int64_t count)
{
    return QStringLiteral("%1 pixels undefined in %2, taken as clear").arg(count).arg(fileName);
}

TBmpPicture ReadBitmapFile(const QString& fileName, bool& opened)
{
    // The decoder's limit bounds the picture; a BMP file of a picture within
    // it is no larger than the picture, so anything far larger is no
    // readable bitmap either.
    constexpr int64_t maxFileSize = int64_t(MaxImportMegabytes + 1) << 20;
    std::vector<uint8_t> data;
    std::string why;
    switch (ReadWholeFile(NativeName(fileName), maxFileSize, data, why)) {
    case TWholeRead::Missing:
    case TWholeRead::Denied: opened = false; return TBmpPicture();
    case TWholeRead::Failed: Raise(QStringLiteral("Error reading bitmap ") + fileName, QString::fromStdString(why));
    case TWholeRead::TooLarge: Raise(QStringLiteral("Error reading bitmap ") + fileName);
    case TWholeRead::Read: break;
    }
    opened = true;
    QByteArray bytes(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TBmpPicture picture = DecodeBmp(buffer, MaxImportMegabytes);
    if (picture.Image.isNull())
        Raise(QStringLiteral("Error reading bitmap ") + fileName);
    return picture;
}

bool ImportBitmapFile(const QString& fileName, TGraphicResource* resource, bool keepSize, QStringList* notices)
{
    bool opened = false;
    const TBmpPicture picture = ReadBitmapFile(fileName, opened);
    if (!opened)
        return false;
    BitmapToResource(resource, picture.Image, keepSize);
    if (picture.UndefinedPixels > 0 && notices != nullptr)
        notices->append(UndefinedPixelsNotice(fileName, picture.UndefinedPixels));
    return true;
}

void CopyToClipBoard(const TGraphicResource* resource, QClipboard& clipboard)
{
    if (resource == nullptr)
        return;
    clipboard.setImage(ResourceToImage(resource));
}

bool PasteFromClipBoard(TGraphicResource* resource, const QClipboard& clipboard, bool keepSize)
{
    if (resource == nullptr)
        return false;
    const QImage image = clipboard.image();
    if (image.isNull())
        return false;
    BitmapToResource(resource, image, keepSize);
    return true;
}

int ExportBitmaps(const std::vector<TResource*>& entries, bool useNames, const TProgressReport& progress)
{
    const auto count = static_cast<int32_t>(entries.size());
    const std::vector<QString> names = ExchangeFileNames(entries, useNames);
    int exported = 0;
    for (int32_t i = 0; i < count; ++i) {
        const TGraphicResource* graphic = AsGraphic(entries[static_cast<size_t>(i)]);
        if (graphic == nullptr)
            continue;
        if (progress)
            progress(i, count);
        WriteBitmapFile(graphic, names[static_cast<size_t>(i)]);
        ++exported;
    }
    return exported;
}

TImportCounts ImportBitmaps(const std::vector<TResource*>& entries, bool keepSize, bool useNames,
                            const TProgressReport& progress)
{
    const auto count = static_cast<int32_t>(entries.size());
    const std::vector<QString> names = ExchangeFileNames(entries, useNames);
    TImportCounts counts;
    for (int32_t i = 0; i < count; ++i) {
        TGraphicResource* graphic = AsGraphic(entries[static_cast<size_t>(i)]);
        if (graphic == nullptr)
            continue;
        if (progress)
            progress(i + 1, count);
        const bool wasModified = graphic->Modified;
        if (ImportBitmapFile(names[static_cast<size_t>(i)], graphic, keepSize, &counts.Notices)) {
            ++counts.Imported;
            if (!wasModified && graphic->Modified)
                ++counts.Changed;
        }
    }
    return counts;
}

QString ExportCountMessage(int exported)
{
    return QString::number(exported) + QStringLiteral(" bitmaps exported");
}

QString ImportCountMessage(const TImportCounts& counts)
{
    return QString::number(counts.Imported) + QStringLiteral(" bitmaps imported") + QChar(13) +
           QString::number(counts.Changed) + QStringLiteral(" bitmaps modified");
}
