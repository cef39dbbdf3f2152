#pragma once
// Reading a whole small file (a picture, a description) through the file
// layer, telling a missing or refused file apart from one that failed while
// it was read.
#include <cstdint>
#include <string>
#include <vector>

enum class TWholeRead : uint8_t {
    Read,      // bytes holds the whole file
    Missing,   // no such file, or not a plain file (a folder, a pipe)
    Denied,    // access refused
    TooLarge,  // larger than the limit: nothing read
    Failed,    // the system failed while opening or reading it
};

// Reads the whole file into bytes. why: the system's reason for Denied and
// Failed.
TWholeRead ReadWholeFile(const std::string& fileName, int64_t maxSize, std::vector<uint8_t>& bytes, std::string& why);
