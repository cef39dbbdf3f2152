#include "Firmware.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "SafeWrite.h"

namespace {

constexpr int kTrailerSize = 15;
constexpr int64_t kBlockSize = 512;
constexpr int64_t kBlockData = 510;
// A raw image is converted in memory; real firmware images are a few MiB, so
// anything beyond this is refused rather than copied into memory.
constexpr int64_t kMaxImageSize = int64_t(512) << 20;

const char* const kNotOrvek = "File is not an Orvek resource file";

uint16_t TrailerNumber(const TBuffer& trailer, uint32_t at)
{
    return static_cast<uint16_t>(trailer.GetItem(at) | (trailer.GetItem(at + 1) << 8));
}

// Up to three characters as a decimal number; blanks before the digits are
// allowed. -1 when they are not a number.
int32_t HeaderNumber(const std::string& text, size_t from)
{
    if (from >= text.size())
        return -1;
    std::string s = text.substr(from, 3);
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i == s.size())
        return -1;
    int32_t value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        value = value * 10 + (s[i] - '0');
    }
    return value;
}

// The three numbers behind a label of the image header, or false when the
// label is absent.
bool HeaderVersion(const std::string& header, const char* label, int32_t numbers[3])
{
    const size_t at = header.find(label);
    if (at == std::string::npos)
        return false;
    const std::string rest = header.substr(at + std::strlen(label), 11);
    numbers[0] = HeaderNumber(rest, 0);
    numbers[1] = HeaderNumber(rest, 4);
    numbers[2] = HeaderNumber(rest, 8);
    return true;
}

// An image starts with its header. A resource file cannot start so (its
// count of resources would be far past the most a list holds), so a file
// that does is an image even when its last bytes read as a version trailer
// (its last resource's body may end in them).
bool StartsAsImage(TStream& stream)
{
    static const char label[] = "Product Version: ";
    char head[sizeof label - 1];
    stream.Seek(0, TSeekOrigin::Begin);
    return stream.Read(head, sizeof head) == int64_t(sizeof head) && std::memcmp(head, label, sizeof head) == 0;
}

// Writes the image header for the trailer's version numbers and the two
// revisions; false when target refused bytes.
bool WriteImageHeader(TStream& target, const TBuffer& trailer, int32_t productRevision, int32_t componentRevision)
{
    char header[160];
    const int len = std::snprintf(header, sizeof header,
                                  "Product Version: %.3u.%.3u.%.3u\r\nComponent Version: %.3u.%.3u.%.3u\r\n\x1aSTMP",
                                  unsigned(TrailerNumber(trailer, 7)), unsigned(TrailerNumber(trailer, 9)),
                                  static_cast<unsigned>(productRevision), unsigned(TrailerNumber(trailer, 11)),
                                  unsigned(TrailerNumber(trailer, 13)), static_cast<unsigned>(componentRevision));
    return target.Write(header, len) == len;
}

// Cuts the resource data written to it into the image's 512-byte blocks of
// 510 data bytes and the filler DE DE, straight into the target, so a save in
// image form needs no second copy of the whole file in memory. Positions are
// those of the data; seeking back to overwrite (the list writer fills its
// index in last) lands on the same data bytes of the target.
class TBlockWriter : public TStream {
public:
    TBlockWriter(TStream& target, int64_t start) : Target(target), Start(start) {}
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Write(const void* data, int64_t count) override
    {
        static const uint8_t filler[2] = {0xDE, 0xDE};
        const auto* bytes = static_cast<const uint8_t*>(data);
        int64_t done = 0;
        while (done < count) {
            const int64_t offset = Pos % kBlockData;
            const int64_t chunk = std::min(count - done, kBlockData - offset);
            Target.Seek(Start + Pos / kBlockData * kBlockSize + offset, TSeekOrigin::Begin);
            const int64_t took = Target.Write(bytes + done, chunk);
            done += std::max<int64_t>(took, 0);
            Pos += std::max<int64_t>(took, 0);
            End = std::max(End, Pos);
            if (took < chunk)
                break;
            // A block whose data is complete ends with the filler, also the
            // last one when the data fills it exactly.
            if (Pos % kBlockData == 0 && Target.Write(filler, 2) != 2) {
                Failed = true;
                break;
            }
        }
        return done;
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override
    {
        const int64_t base = origin == TSeekOrigin::Begin ? 0 : origin == TSeekOrigin::Current ? Pos : End;
        Pos = std::max<int64_t>(0, base + offset);
        return Pos;
    }
    int64_t Size() override { return End; }
    bool Failed = false;

private:
    TStream& Target;
    int64_t Start;
    int64_t Pos = 0;
    int64_t End = 0;
};

}  // namespace

void TFirmware::LoadFromFile(const std::string& fileName)
{
    Clear();
    FromImage = false;
    auto file = std::make_unique<TFileStream>(fileName, TFileStream::TMode::Read);
    if (!file->IsOpen())
        throw EStoreError("Error opening file " + fileName, FileApi::LastErrorText());
    file->RaiseReadErrors("Error reading file " + fileName);
    LoadFromStream(std::move(file));
}

void TFirmware::Swap(TFirmware& other)
{
    std::swap(Children, other.Children);
    for (auto& child : Children)
        child->Parent = this;
    for (auto& child : other.Children)
        child->Parent = &other;
    std::swap(Trailer, other.Trailer);
    std::swap(FromImage, other.FromImage);
    std::swap(ProductRevision, other.ProductRevision);
    std::swap(ComponentRevision, other.ComponentRevision);
    std::swap(Modified, other.Modified);
}

void TFirmware::LoadFromStream(std::unique_ptr<TStream> stream)
{
    Clear();
    FromImage = false;
    int64_t d = stream->Seek(-kTrailerSize, TSeekOrigin::End);
    if (!Trailer.ReadFromStream(*stream, kTrailerSize))
        throw EStoreError("Error reading version");
    if (StartsAsImage(*stream) || std::memcmp(Trailer.Bytes(), "Version", 7) != 0) {
        ConvertImage(stream);
        d = stream->Seek(-kTrailerSize, TSeekOrigin::End);
        if (!Trailer.ReadFromStream(*stream, kTrailerSize))
            throw EStoreError("Error reading version");
    }
    stream->Seek(0, TSeekOrigin::Begin);
    ReadBody(*stream, static_cast<uint32_t>(std::min<int64_t>(d, UINT32_MAX)));
    Modified = false;
}

void TFirmware::ConvertImage(std::unique_ptr<TStream>& stream)
{
    TStream& source = *stream;
    if (source.Size() > kMaxImageSize)
        throw EStoreError(kNotOrvek);
    source.Seek(0, TSeekOrigin::Begin);
    char head[100];
    const int64_t got = source.Read(head, sizeof head);
    std::string header(head, static_cast<size_t>(std::max<int64_t>(got, 0)));
    const size_t zero = header.find('\0');
    if (zero != std::string::npos)
        header.resize(zero);

    int32_t product[3];
    int32_t component[3];
    if (!HeaderVersion(header, "Product Version: ", product) ||
        !HeaderVersion(header, "Component Version: ", component))
        throw EStoreError(kNotOrvek);
    const size_t stmp = header.find("STMP");
    if (stmp == std::string::npos || product[0] == -1 || product[1] == -1 || component[0] == -1 || component[1] == -1)
        throw EStoreError(kNotOrvek);

    FromImage = true;
    ProductRevision = product[2];
    ComponentRevision = component[2];

    auto converted = std::make_unique<TMemoryStream>();
    std::vector<uint8_t>& data = converted->Bytes();
    data.reserve(static_cast<size_t>(source.Size()));
    source.Seek(static_cast<int64_t>(stmp) + 4, TSeekOrigin::Begin);
    uint8_t block[kBlockSize];
    for (;;) {
        const int64_t n = source.Read(block, kBlockSize);
        if (n <= 0)
            break;
        data.insert(data.end(), block, block + (n == kBlockSize ? kBlockData : n));
    }
    const char version[] = "Version";
    data.insert(data.end(), version, version + 7);
    for (int32_t v : {product[0], product[1], component[0], component[1]}) {
        data.push_back(static_cast<uint8_t>(v));
        data.push_back(static_cast<uint8_t>(v >> 8));
    }
    stream = std::move(converted);
}

bool TFirmware::WriteTo(TStream& source, TStream& target)
{
    const int64_t d = source.Seek(-kTrailerSize, TSeekOrigin::End);
    TBuffer trailer;
    if (!trailer.ReadFromStream(source, kTrailerSize))
        throw EStoreError("Error reading version");
    bool ok = WriteImageHeader(target, trailer, ProductRevision, ComponentRevision);
    TBlockWriter blocks(target, target.Position());
    source.Seek(0, TSeekOrigin::Begin);
    int64_t remaining = d;
    uint8_t chunk[64 * 1024];
    while (remaining > 0) {
        const int64_t n = source.Read(chunk, std::min<int64_t>(sizeof chunk, remaining));
        if (n <= 0)
            break;
        remaining -= n;
        ok = blocks.Write(chunk, n) == n && ok;
    }
    return ok && !blocks.Failed;
}

void TFirmware::WriteInForm(TStream& target, const std::string& failure)
{
    if (FromImage) {
        // The image carries the trailer's numbers in its header instead.
        if (Trailer.Length() != kTrailerSize)
            throw EStoreError("Error writing version");
        if (!WriteImageHeader(target, Trailer, ProductRevision, ComponentRevision))
            throw EStoreError(failure);
        TBlockWriter blocks(target, target.Position());
        WriteBody(blocks);
        if (blocks.Failed)
            throw EStoreError(failure);
    } else {
        WriteBody(target);
        if (!Trailer.WriteToStream(target))
            throw EStoreError("Error writing version");
    }
}

void TFirmware::SaveToFile(const std::string& fileName)
{
    if (ChildCount() == 0)
        return;
    const std::string failure = "Error writing file " + fileName;

    // The new content takes the old one's place only once it is completely
    // on disk, so a failure halfway (disk full, write error, power cut)
    // never destroys the user's only copy.
    TSafeWrite file(fileName);
    if (!file.IsOpen())
        throw EStoreError(failure, file.Why());
    try {
        WriteInForm(file.Stream(), failure);
    } catch (const EStoreError& e) {
        // The writer's own message, with the reason the file refused bytes.
        if (file.Stream().Failed())
            throw EStoreError(e.what(), FileApi::LastErrorText());
        throw;
    }
    // Writing the tree cleared its marks, yet what follows can still fail
    // (the disk fills up when the buffer goes out); then nothing reached the
    // file and the tree stays marked as unsaved.
    if (!file.Commit()) {
        Modified = true;
        // The reason was taken when the step failed, before cleaning up could
        // fail for reasons of its own.
        throw EStoreError(failure, file.Why());
    }
}

std::string TFirmware::GetVersionText() const
{
    if (Trailer.Length() != kTrailerSize)
        return "Error";
    char text[64];
    std::snprintf(text, sizeof text, "%d.%3.3d-%d.%3.3d", TrailerNumber(Trailer, 7), TrailerNumber(Trailer, 9),
                  TrailerNumber(Trailer, 11), TrailerNumber(Trailer, 13));
    return text;
}
