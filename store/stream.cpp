#include "stream.h"

#include <algorithm>
#include <cstring>

#include "FileApi.h"
#include "StoreError.h"

// On a short read value is left as it was, though the bytes that came have been consumed.
bool TStream::ReadU24(uint32_t& value)
{
    uint8_t b[3];
    if (Read(b, 3) != 3)
        return false;
    value = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16);
    return true;
}

bool TStream::WriteU24(uint32_t value)
{
    // Lowest byte first: 0x010203 is stored as 03 02 01. Bits above the 24th are dropped without
    // an error.
    const uint8_t b[3] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16)};
    return Write(b, 3) == 3;
}

// ---- memory stream ----------------------------------------------------------

int64_t TMemoryStream::Read(void* data, int64_t count)
{
    const int64_t size = Size();
    if (count <= 0 || Pos >= size)
        return 0;
    const int64_t n = std::min(count, size - Pos);
    std::memcpy(data, Data.data() + Pos, static_cast<size_t>(n));
    Pos += n;
    return n;
}

int64_t TMemoryStream::Write(const void* data, int64_t count)
{
    if (count <= 0)
        return 0;
    // Refuses the whole block rather than taking a part, so content and position stay unchanged.
    if (Pos + count > MaxSize)
        return 0;
    const size_t end = static_cast<size_t>(Pos + count);
    // After a seek past the end, the resize fills the gap with zeros: 2 bytes written at position
    // 10 of a 4-byte stream make it 12 long, with bytes 4 to 9 zero.
    if (end > Data.size())
        Data.resize(end);
    std::memcpy(Data.data() + Pos, data, static_cast<size_t>(count));
    Pos += count;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
    int64_t base = origin == TSeekOrigin::Begin ? 0 : origin == TSeekOrigin::Current ? Pos : Size();
    Pos = std::max<int64_t>(0, base + offset);
    return Pos;
}

// ---- file stream ------------------------------------------------------------

namespace {
constexpr size_t kFileBufferSize = 64 * 1024;
}  // namespace

TFileStream::TFileStream(const std::string& fileName, TMode mode) : Mode(mode)
{
    // A failed open leaves NoFile here; Read, Write, Seek and Size then all return 0.
    File = mode == TMode::Read ? FileApi::OpenForReading(fileName) : FileApi::CreateForWriting(fileName);
    Buf.resize(kFileBufferSize);
}

TFileStream::TFileStream(FileApi::THandle file, TMode mode) : File(file), Mode(mode)
{
    Buf.resize(kFileBufferSize);
}

TFileStream::~TFileStream()
{
    Close();
}

// Writes all BufLen bytes, even when a seek back left BufPos lower, and then moves BufStart on by
// BufPos only, so the logical position stays the same. With 100 bytes buffered from 0 and the
// position at 10, bytes 0 to 99 go out and the next run starts at 10.
bool TFileStream::FlushWrite()
{
    // In read mode there is nothing to write, and the buffered bytes must stay for the next read.
    if (Mode != TMode::Create)
        return !WriteFailed;
    if (BufLen > 0 && !WriteFailed && FileApi::WriteAt(File, Buf.data(), BufLen, BufStart) != BufLen)
        WriteFailed = true;
    BufStart += BufPos;
    BufLen = 0;
    BufPos = 0;
    return !WriteFailed;
}

int64_t TFileStream::Read(void* data, int64_t count)
{
    if (File == FileApi::NoFile || Mode != TMode::Read || count <= 0)
        return 0;
    auto* out = static_cast<uint8_t*>(data);
    int64_t done = 0;
    while (done < count) {
        if (BufPos < BufLen) {
            const int64_t n = std::min(count - done, BufLen - BufPos);
            std::memcpy(out + done, Buf.data() + BufPos, static_cast<size_t>(n));
            BufPos += n;
            done += n;
            continue;
        }
        // Refill from the current position.
        BufStart += BufPos;
        // The buffer is marked empty before the system is asked, so a failed or ended read leaves
        // the position right after the last byte delivered.
        BufPos = 0;
        BufLen = 0;
        if (count - done >= static_cast<int64_t>(Buf.size())) {
            // Large reads go straight to the caller.
            const int64_t r = FileApi::ReadAt(File, out + done, count - done, BufStart);
            // Returns only when no message was set; the failure then ends the loop like the end of
            // the file.
            if (r < 0)
                ReadFailed();
            if (r <= 0)
                break;
            BufStart += r;
            done += r;
            continue;
        }
        const int64_t r = FileApi::ReadAt(File, Buf.data(), static_cast<int64_t>(Buf.size()), BufStart);
        if (r < 0)
            ReadFailed();
        if (r <= 0)
            break;
        BufLen = r;
    }
    return done;
}

int64_t TFileStream::Write(const void* data, int64_t count)
{
    if (File == FileApi::NoFile || Mode != TMode::Create || count <= 0 || WriteFailed)
        return 0;
    const auto* in = static_cast<const uint8_t*>(data);
    int64_t done = 0;
    while (done < count) {
        // The buffer holds one run of the file starting at BufStart; a seek
        // back inside it (the list writer filling in its index) overwrites
        // it in place, so it costs no system call.
        if (BufPos == static_cast<int64_t>(Buf.size()) && !FlushWrite())
            return done;
        const int64_t n = std::min<int64_t>(count - done, static_cast<int64_t>(Buf.size()) - BufPos);
        std::memcpy(Buf.data() + BufPos, in + done, static_cast<size_t>(n));
        BufPos += n;
        // BufLen grows only when writing passes the old end; after a seek back, the bytes beyond
        // the overwritten part still have to go out.
        BufLen = std::max(BufLen, BufPos);
        done += n;
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
    if (File == FileApi::NoFile)
        return 0;
    const int64_t cur = BufStart + BufPos;
    int64_t base = origin == TSeekOrigin::Begin ? 0 : origin == TSeekOrigin::Current ? cur : Size();
    int64_t target = std::max<int64_t>(0, base + offset);
    if (target == cur)
        return cur;
    if (Mode == TMode::Create) {
        // The end of the buffered run counts as inside, so a seek there continues the same run.
        if (target >= BufStart && target <= BufStart + BufLen) {
            BufPos = target - BufStart;
        } else {
            // The pending bytes belong to the old BufStart, so they must go out before it changes.
            // A failure here shows up in WriteFailed, not in the returned position.
            FlushWrite();
            BufStart = target;
        }
        return target;
    }
    if (target >= BufStart && target <= BufStart + BufLen) {
        BufPos = target - BufStart;
    } else {
        // Only drops the buffer; the next Read fetches from the new position.
        BufStart = target;
        BufPos = 0;
        BufLen = 0;
    }
    return target;
}

int64_t TFileStream::Size()
{
    if (File == FileApi::NoFile)
        return 0;
    if (Mode == TMode::Read && FileSize >= 0)
        return FileSize;
    const int64_t known = FileApi::SizeOf(File);
    if (known < 0 && Mode == TMode::Read)
        ReadFailed();
    int64_t size = std::max<int64_t>(known, 0);
    // A seek past the end makes the file no longer until bytes land there,
    // as with the memory stream.
    if (Mode == TMode::Create && BufLen > 0)
        size = std::max(size, BufStart + BufLen);
    else
        FileSize = size;
    return size;
}

void TFileStream::ReadFailed()
{
    if (!ReadError.empty())
        throw EStoreError(ReadError, FileApi::LastErrorText());
}

bool TFileStream::Flush()
{
    if (File == FileApi::NoFile)
        return false;
    return FlushWrite();
}

bool TFileStream::Sync()
{
    // The buffer has to reach the file first, or forcing it to disk would leave out the latest
    // bytes.
    if (!Flush())
        return false;
    if (!FileApi::Flush(File))
        WriteFailed = true;
    return !WriteFailed;
}

bool TFileStream::Close()
{
    // A second Close, such as the destructor's after an explicit one, only repeats whether a write
    // had failed.
    if (File == FileApi::NoFile)
        return !WriteFailed;
    bool ok = FlushWrite();
    // The handle is closed even when the last flush failed. A failing close counts as an error
    // only in Create mode, where it may mean that written data was lost.
    if (!FileApi::Close(File) && Mode == TMode::Create)
        ok = false;
    File = FileApi::NoFile;
    if (!ok)
        WriteFailed = true;
    return ok;
}
