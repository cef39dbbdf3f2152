// Feeds arbitrary bytes to the BMP import of the bitmap commands
// (ImportBitmapFile, as Bitmap > Import and Import bitmaps read a file). The
// first byte picks the option "keep size" (bit 0) and the bitmap's size
// before the import; the rest is the file. A refused or unopened file
// changes nothing; with "keep size" the size stays; whatever was applied
// exports and imports back to the same pixels.
#include <QBuffer>
#include <QImageWriter>
#include <QtGlobal>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "bitmapio/BitmapExchange.h"
#include "bitmapio/BmpDecode.h"

using fuzz::Take;
using fuzz::TSnapshot;

// Qt warns once per pixel about a colour index beyond a damaged file's
// palette: millions of lines of log and much of the time of a run.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const std::string fileName = fuzz::ScratchName("import.bmp");
    static const std::string backName = fuzz::ScratchName("back.bmp");
    const bool keepSize = (data[0] & 1) != 0;

    // Pictures up to the import's own limit (MaxImportMegabytes of ARGB
    // pixels, about 32 million) are read; one past it is refused by the
    // decoder before it takes any memory, so the header's size is the real
    // limit's business, not this target's. A picture of millions of pixels
    // goes through the same loops as a small one at a hundred times the cost,
    // so only pictures of at most a million pixels go out and back again.
    int64_t claimedPixels = 0;
    {
        QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), int(size - 1));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const QSize claimed = BmpPictureSize(buffer);
        if (claimed.isValid())
            claimedPixels = int64_t(claimed.width()) * claimed.height();
    }
    static constexpr int64_t RoundTripPixels = int64_t(1) << 20;

    TGraphicResource bitmap(1, TYPE_IMAGE);
    bitmap.Resize(1u + (data[0] >> 1) % 100u, 1u + (data[0] >> 1) % 40u);
    bitmap.SetPixel(0, 0, true);
    bitmap.Modified = false;
    const TSnapshot before = Take(bitmap);

    fuzz::WriteScratch(fileName, data + 1, size - 1);
    bool applied = false;
    try {
        applied = ImportBitmapFile(QString::fromStdString(fileName), &bitmap, keepSize);
    } catch (const EStoreError&) {
        fuzz::Check(Take(bitmap) == before, "a refused file changes nothing");
        return 0;
    }
    fuzz::Check(applied, "a written file opens");
    if (keepSize)
        fuzz::Check(bitmap.Width == before.Width && bitmap.Height == before.Height, "keep size keeps the size");
    fuzz::Check(bitmap.Modified == !(Take(bitmap) == before), "Modified tells whether pixels changed");

    // What was applied goes out and comes back unchanged.
    if (claimedPixels > RoundTripPixels)
        return 0;
    const QImage image = ResourceToImage(&bitmap);
    QImageWriter writer(QString::fromStdString(backName), "bmp");
    fuzz::Check(writer.write(image), "the export writes");
    TGraphicResource back(2, TYPE_IMAGE);
    fuzz::Check(ImportBitmapFile(QString::fromStdString(backName), &back, false), "the export reads back");
    fuzz::Check(back.Width == bitmap.Width && back.Height == bitmap.Height, "the size comes back");
    for (uint32_t y = 0; y < bitmap.Height; ++y)
        for (uint32_t x = 0; x < bitmap.Width; ++x)
            fuzz::Check(back.GetPixel(x, y) == bitmap.GetPixel(x, y), "the pixels come back");
    return 0;
}
