#pragma once
// Moving the player's monochrome bitmaps between the resource tree and the
// outside world: Windows BMP files, the clipboard, and a whole view of the
// list to or from a folder of bitmap files.
//
// Colour convention in every direction: written out, a set pixel is black and
// a clear one white, one bit per pixel; read in, pure white (255, 255, 255)
// and every pixel less than half opaque (alpha below 128) are clear, every
// other colour is set.
//
// Bitmap files are named without a folder and live in the process's current
// directory, which the folder dialog (ChooseFolder) sets before the folder
// commands read or write.
//
// Failures raise EStoreError with the text the error box shows.
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "bitmapio/BmpDecode.h"
#include "store/Resource.h"

class QClipboard;

// ---- Texts of the bitmap commands --------------------------------------------

inline constexpr char BitmapExportedNotice[] = "Bitmap exported";
inline constexpr char ResourceExportedNotice[] = "Resource exported";

// A damaged file can claim a bitmap of 16 million by 16 million pixels; an
// image of that size cannot be built. Real bitmaps are at most a screen wide,
// so anything beyond this on either side (or empty) is refused on export and
// copy with the message of BitmapSizeError.
inline constexpr uint32_t MaxExchangeSide = 4096;
// Ceiling on the memory one incoming picture may take while it is decoded;
// a file whose header asks for more is no readable bitmap.
inline constexpr int MaxImportMegabytes = 128;

// ---- Single bitmaps ------------------------------------------------------------

// Copies the image's pixels into the resource. With keepSize the resource
// keeps its size and only the overlapping part changes; without, the resource
// first takes the image's size within the limits of Resize. Pixels that do not
// change leave Modified alone.
void BitmapToResource(TGraphicResource* resource, const QImage& image, bool keepSize);

// A whole glyph into a bitmap of a font (the font maker's Apply, and every
// import of whole glyphs into a font view): as BitmapToResource, except that
// with keepSize the bitmap's pixels outside the glyph become clear, so the
// bitmap holds exactly the new glyph and nothing of the one before. (Paste
// and Bitmap > Import paint a part of a bitmap and keep the rest.) A null
// glyph (a slot of width 0) clears the whole bitmap with keepSize and
// changes nothing without.
void GlyphToResource(TGraphicResource* resource, const QImage& glyph, bool keepSize);

// The monochrome image of the resource (Format_Mono, colour 0 black = set,
// colour 1 white = clear). Raises when the bitmap's size cannot be exchanged.
QImage ResourceToImage(const TGraphicResource* resource);

// "<DisplayName>.bmp" when useNames is on and the bitmap has a display name,
// otherwise "<id path>.bmp". Display names come from a settings file that
// users pass around, so every character that cannot stand in a file name
// (path separators, control characters, the other characters Windows refuses)
// becomes "_": the file always stays inside the current directory.
QString BitmapFileName(const TGraphicResource* resource, bool useNames);

// The file names of a whole view of bitmaps, one per entry ("" for an entry
// that is no bitmap), shared by every command that writes or reads a folder of
// them so that each bitmap comes back to its own place. Each bitmap starts
// from BitmapFileName. Two display names can give one file name (they differ
// only in characters that became "_", or in case, which a Windows folder does
// not tell apart), and a display name can equal another bitmap's id path: a
// bitmap whose name is already taken by an earlier, different bitmap of the
// entries gets "<name> (<id path>).bmp" instead, and when even that is taken,
// "<name> (<id path>) 2.bmp", 3, and so on. A bitmap listed twice keeps one
// name. Names compare without regard to case.
std::vector<QString> ExchangeFileNames(const std::vector<TResource*>& entries, bool useNames);

// Writes the resource as a 1-bit BMP file named BitmapFileName into the
// current directory, replacing a file of that name.
// Raises "Error writing file <name>" when the file cannot be written.
void ExportBitmap(const TGraphicResource* resource, bool useNames);

// Reads the BMP file through the file layer and decodes it (BmpDecode.h),
// then applies it with BitmapToResource. Returns false and changes nothing
// when the file cannot be opened (missing, not a plain file, access
// refused). Raises "Error reading bitmap <name>" when it opens but holds no
// readable bitmap (including one whose header asks for a huge picture), with
// the system's reason when reading it failed. A file that leaves pixels
// undefined is applied with them clear, and UndefinedPixelsNotice goes to
// notices.
bool ImportBitmapFile(const QString& fileName, TGraphicResource* resource, bool keepSize,
                      QStringList* notices = nullptr);
// The picture of a BMP file, read and checked as ImportBitmapFile does;
// opened is false (and the picture null) when the file cannot be opened.
TBmpPicture ReadBitmapFile(const QString& fileName, bool& opened);

// "<count> pixels undefined in <file name>, taken as clear": told to the user
// after the import, so that a picture that came in with holes is looked at.
QString UndefinedPixelsNotice(const QString& fileName, int64_t count);

// Puts the resource's image on the clipboard in its standard image format,
// replacing whatever the clipboard held. Nothing happens without a resource.
void CopyToClipBoard(const TGraphicResource* resource, QClipboard& clipboard);

// Applies the clipboard's image to the resource; false (and no change) when
// there is no resource or the clipboard holds no image.
bool PasteFromClipBoard(TGraphicResource* resource, const QClipboard& clipboard, bool keepSize);

// ---- A whole view to or from a folder --------------------------------------------

// Progress report: position of the entry in the whole list, number of entries.
using TProgressReport = std::function<void(int32_t position, int32_t maximum)>;

// The entries are the lines of the list as shown: one pointer per line, null
// for lines that carry no resource (separators, entries that name nothing).
// Only graphic resources are visited, and only they report progress.

// Both name the files with ExchangeFileNames.

// Exports every graphic entry into the current directory, reporting each at
// its position counted from 0. Returns the number of files written (a bitmap
// listed twice counts twice). A failure propagates; files written before it
// stay on disk.
int ExportBitmaps(const std::vector<TResource*>& entries, bool useNames, const TProgressReport& progress);

struct TImportCounts {
    int Imported = 0;     // files found and applied
    int Changed = 0;      // of those, bitmaps unmodified before and modified after
    QStringList Notices;  // UndefinedPixelsNotice of the files that needed one
};

// Imports the file of every graphic entry from the current directory,
// reporting each at its position counted from 1. Missing files are passed
// over uncounted. A failure propagates; bitmaps applied before it stay applied.
TImportCounts ImportBitmaps(const std::vector<TResource*>& entries, bool keepSize, bool useNames,
                            const TProgressReport& progress);

// "<n> bitmaps exported"
QString ExportCountMessage(int exported);
// "<imported> bitmaps imported" CR "<changed> bitmaps modified" (a carriage
// return alone between the two counts).
QString ImportCountMessage(const TImportCounts& counts);
