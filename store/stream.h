#pragma once
// Seekable byte streams: a buffered file stream and an in-memory stream.
// A read reports how many bytes came, a write how many were taken.
#include <cstdint>
#include <string>
#include <vector>

#include "FileApi.h"

enum class TSeekOrigin { Begin, Current, End };

class TStream {
public:
    virtual ~TStream() = default;
    // Reads up to count bytes into data; returns how many came (0 at the end).
    virtual int64_t Read(void* data, int64_t count) = 0;
    // Writes count bytes; returns how many were taken.
    virtual int64_t Write(const void* data, int64_t count) = 0;
    // Sets the position and returns it; a position before the start becomes 0.
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual int64_t Size() = 0;
    int64_t Position() { return Seek(0, TSeekOrigin::Current); }

    // Reads a 3-byte number (least significant byte first); false on a short read.
    bool ReadU24(uint32_t& value);
    // Writes the low 3 bytes of value; false when the stream took fewer.
    bool WriteU24(uint32_t value);

    // Bounds for reading lists from untrusted files (see ListResource.cpp):
    // how many more bytes the list readers may take from this stream, and
    // how deep lists are nested at the current read. -1 = not set yet.
    int64_t ReadBudget = -1;
    int NestDepth = 0;
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> data) : Data(std::move(data)) {}
    int64_t Read(void* data, int64_t count) override;
    int64_t Write(const void* data, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(Data.size()); }
    const std::vector<uint8_t>& Bytes() const { return Data; }
    std::vector<uint8_t>& Bytes() { return Data; }
    // Largest content a memory stream accepts; a write beyond it is refused
    // (reported as 0 bytes taken) instead of exhausting memory.
    static constexpr int64_t MaxSize = int64_t(1) << 31;

private:
    std::vector<uint8_t> Data;
    int64_t Pos = 0;
};

// A file stream with its own buffer, so that reading or writing a 3-byte
// number costs no system call. Write errors are sticky: once the file refused
// bytes, every later write reports 0 taken and Flush/Close return false.
class TFileStream : public TStream {
public:
    enum class TMode { Read, Create };
    // Opens; check IsOpen() afterwards. Create makes the file or empties it.
    TFileStream(const std::string& fileName, TMode mode);
    // Wraps an already open file (the stream owns and closes it).
    TFileStream(FileApi::THandle file, TMode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    bool IsOpen() const { return File != FileApi::NoFile; }
    int64_t Read(void* data, int64_t count) override;
    int64_t Write(const void* data, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;
    // Writes out the buffer; false when the file refused bytes now or before.
    bool Flush();
    // Flushes and forces the data onto the disk.
    bool Sync();
    // Flushes and closes; false when anything written was refused.
    bool Close();
    bool Failed() const { return WriteFailed; }
    FileApi::THandle Handle() const { return File; }
    // From now on a read the system fails (an I/O error, not the end of the
    // file) raises EStoreError with message and the system's reason,
    // instead of passing for the end of the file: a reader would otherwise
    // take a file that failed halfway for a short or damaged one.
    void RaiseReadErrors(std::string message) { ReadError = std::move(message); }

private:
    void ReadFailed();
    bool FlushWrite();
    FileApi::THandle File = FileApi::NoFile;
    TMode Mode;
    std::vector<uint8_t> Buf;
    int64_t BufStart = 0;   // file position of Buf[0]
    int64_t BufPos = 0;     // position inside Buf
    int64_t BufLen = 0;     // valid bytes in Buf (read mode) / bytes to write out (write mode)
    int64_t FileSize = -1;  // cached size in read mode
    bool WriteFailed = false;
    std::string ReadError;  // empty: read errors read as the end of the file
};
