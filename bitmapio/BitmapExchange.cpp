#include "bitmapio/BitmapExchange.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <map>

#include "codepage/Cp1252.h"
#include "store/StoreError.h"

namespace {

bool UnfitForFileName(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u < 0xA0))
        return true;
    switch (u) {
    case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
        return true;
    default:
        return false;
    }
}

// Error texts travel as UTF-8, like the store's own.
[[noreturn]] void Raise(const QString& message)
{
    throw EStoreError(message.toStdString());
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

uint32_t LittleEndian(const QByteArray& bytes, int at, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | uint8_t(bytes[at + i]);
    return value;
}

// Qt's BMP reader accepts an uncompressed file whose pixel rows stop early
// and hands back a picture whose missing rows hold no defined pixels. Such a
// file is damaged; tell it by comparing the rows the header promises with
// the size of the file. Headers this check does not understand are left to
// the reader.
bool PixelRowsMissing(QFile& file)
{
    const QByteArray head = file.peek(34);
    if (head.size() < 34 || !head.startsWith("BM"))
        return false;
    const uint32_t dataOffset = LittleEndian(head, 10, 4);
    const uint32_t headerSize = LittleEndian(head, 14, 4);
    int64_t width, height, bits;
    uint32_t compression = 0;
    if (headerSize == 12) {  // OS/2 core header
        width = LittleEndian(head, 18, 2);
        height = LittleEndian(head, 20, 2);
        bits = LittleEndian(head, 24, 2);
    } else if (headerSize >= 40) {
        width = int32_t(LittleEndian(head, 18, 4));
        height = int32_t(LittleEndian(head, 22, 4));
        bits = LittleEndian(head, 28, 2);
        compression = LittleEndian(head, 30, 4);
    } else {
        return false;
    }
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    if (!uncompressed || width <= 0 || height == 0 || bits <= 0 || bits > 32)
        return false;
    const int64_t rows = height < 0 ? -height : height;
    const int64_t stride = (width * bits + 31) / 32 * 4;
    // A header can promise rows whose total size overflows 64 bits (2^34
    // bytes a row, 2^31 rows): compare by division, which cannot.
    const int64_t available = file.size() - int64_t(dataOffset);
    return available < 0 || rows > available / stride;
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
    image.fill(1);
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
        const auto isFree = [&](const QString& name) {
            return taken.find(name.toCaseFolded()) == taken.end();
        };
        QString name = BitmapFileName(graphic, useNames);
        if (!isFree(name)) {
            const QString stem = name.chopped(4) + QStringLiteral(" (") +
                                 QString::fromStdString(graphic->GetIdPath()) + QLatin1Char(')');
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
    QImageWriter writer(name, "bmp");
    if (!writer.write(image))
        Raise(QStringLiteral("Error writing file ") + name);
}

}  // namespace

void ExportBitmap(const TGraphicResource* resource, bool useNames)
{
    WriteBitmapFile(resource, BitmapFileName(resource, useNames));
}

bool ImportBitmapFile(const QString& fileName, TGraphicResource* resource, bool keepSize)
{
    // Only plain files count: a folder, or a pipe or device whose opening
    // could block, is a file that cannot be opened.
    if (!QFileInfo(fileName).isFile())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (PixelRowsMissing(file))
        Raise(QStringLiteral("Error reading bitmap ") + fileName);
    QImageReader reader(&file, "bmp");
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(MaxImportMegabytes);
    const QImage image = reader.read();
    if (image.isNull())
        Raise(QStringLiteral("Error reading bitmap ") + fileName);
    BitmapToResource(resource, image, keepSize);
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

int ExportBitmaps(const std::vector<TResource*>& entries, bool useNames,
                  const TProgressReport& progress)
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
        if (ImportBitmapFile(names[static_cast<size_t>(i)], graphic, keepSize)) {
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

bool ChooseFolder(TDialogHost& host, const QString& title)
{
    QString folder;
    if (!host.BrowseFolder(title, QDir::currentPath(), folder))
        return false;
    if (!QDir::setCurrent(folder))
        Raise(QStringLiteral("Error opening folder ") + folder);
    return true;
}

TFileDialogSpec PictureDialogSpec()
{
    TFileDialogSpec spec;
    spec.DefaultExt = QStringLiteral("bmp");
    spec.Filter = QStringLiteral("Bitmaps (*.bmp);;All files (*)");
    spec.Directory = QDir::currentPath();
    // The picture dialog accepts names of files that do not exist;
    // ImportBitmapFile then answers false and nothing is reported.
    spec.FileMustExist = false;
    spec.PicturePreview = true;
    return spec;
}

TFileDialogSpec ExchangeFileDialogSpec()
{
    TFileDialogSpec spec;
    spec.DefaultExt = QStringLiteral("kvx");
    spec.Filter = QStringLiteral("Exported Resource (*.kvx);;All files (*)");
    spec.Directory = QDir::currentPath();
    spec.FileMustExist = true;
    return spec;
}

bool ExportBitmapCommand(TDialogHost& host, const TGraphicResource* resource, bool useNames)
{
    if (resource == nullptr || !ChooseFolder(host, QString::fromLatin1(ExportBitmapFolderTitle)))
        return false;
    ExportBitmap(resource, useNames);
    host.NoticeBox(QString::fromLatin1(BitmapExportedNotice));
    return true;
}

bool ImportBitmapCommand(TDialogHost& host, TGraphicResource* resource, bool keepSize)
{
    if (resource == nullptr)
        return false;
    QString fileName;
    if (!host.OpenFile(PictureDialogSpec(), fileName))
        return false;
    return ImportBitmapFile(fileName, resource, keepSize);
}
