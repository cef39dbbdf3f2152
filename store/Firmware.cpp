#include "Firmware.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Removes the temporary file of a save that did not complete.
class TTempFile {
public:
    std::string Name;
    bool Keep = false;
    ~TTempFile()
    {
        if (!Name.empty() && !Keep)
            ::unlink(Name.c_str());
    }
};

} // namespace

void TFirmware::LoadFromFile(const std::string& fileName)
{
    Clear();
    FromImage = false;
    auto file = std::make_unique<TFileStream>(fileName, TFileStream::TMode::Read);
    if (!file->IsOpen())
        throw EStoreError("Error opening file " + fileName);
    LoadFromStream(std::move(file));
}

void TFirmware::LoadFromStream(std::unique_ptr<TStream> stream)
{
    Clear();
    FromImage = false;
    int64_t d = stream->Seek(-kTrailerSize, TSeekOrigin::End);
    if (!Trailer.ReadFromStream(*stream, kTrailerSize))
        throw EStoreError("Error reading version");
    if (std::memcmp(Trailer.Bytes(), "Version", 7) != 0) {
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
    if (stmp == std::string::npos || product[0] == -1 || product[1] == -1 || component[0] == -1 ||
        component[1] == -1)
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
    char header[160];
    const int len = std::snprintf(header, sizeof header,
        "Product Version: %.3u.%.3u.%.3u\r\nComponent Version: %.3u.%.3u.%.3u\r\n\x1aSTMP",
        unsigned(TrailerNumber(trailer, 7)), unsigned(TrailerNumber(trailer, 9)),
        static_cast<unsigned>(ProductRevision), unsigned(TrailerNumber(trailer, 11)),
        unsigned(TrailerNumber(trailer, 13)), static_cast<unsigned>(ComponentRevision));
    bool ok = target.Write(header, len) == len;

    source.Seek(0, TSeekOrigin::Begin);
    int64_t remaining = d;
    uint8_t block[kBlockSize];
    while (remaining > 0) {
        const int64_t n = source.Read(block, std::min(kBlockData, remaining));
        if (n <= 0)
            break;
        remaining -= n;
        int64_t out = n;
        if (n == kBlockData) {
            block[kBlockData] = 0xDE;
            block[kBlockData + 1] = 0xDE;
            out = kBlockSize;
        }
        ok = target.Write(block, out) == out && ok;
    }
    return ok;
}

void TFirmware::SaveToFile(const std::string& fileName)
{
    if (ChildCount() == 0)
        return;
    const std::string failure = "Error writing file " + fileName;

    // The new content goes to a temporary file beside the old one and takes
    // its place only once it is completely on disk, so a failure halfway
    // (disk full, write error) never destroys the user's only copy.
    std::string target = fileName;
    struct stat old {};
    const bool exists = ::stat(fileName.c_str(), &old) == 0;
    if (exists) {
        if (!S_ISREG(old.st_mode) || ::access(fileName.c_str(), W_OK) != 0)
            throw EStoreError(failure);  // a read-only file stays as it is
        char resolved[PATH_MAX];
        if (::realpath(fileName.c_str(), resolved) != nullptr)
            target = resolved;  // replace the file a link points to, not the link
    }
    TTempFile temp;
    {
        std::string pattern = FolderOf(target) + "/.orvek-save-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = ::mkstemp(name.data());
        if (fd < 0)
            throw EStoreError(failure);
        temp.Name = name.data();
        mode_t mode;
        if (exists) {
            mode = old.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(fd, mode);
        TFileStream file(fd, TFileStream::TMode::Create);

        if (FromImage) {
            TMemoryStream memory;
            memory.Bytes().reserve(size_t(GetSize()) + kTrailerSize);
            WriteBody(memory);
            if (!Trailer.WriteToStream(memory))
                throw EStoreError("Error writing version");
            if (!WriteTo(memory, file))
                throw EStoreError(failure);
        } else {
            WriteBody(file);
            if (!Trailer.WriteToStream(file))
                throw EStoreError("Error writing version");
        }
        if (!file.Sync() || !file.Close())
            throw EStoreError(failure);
    }
    if (::rename(temp.Name.c_str(), target.c_str()) != 0)
        throw EStoreError(failure);
    temp.Keep = true;
    // Make the rename itself durable.
    const int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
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
