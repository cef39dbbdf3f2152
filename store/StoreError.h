#pragma once
// The one error the store raises: the message the user reads and, beside
// it, why the system refused when a file operation failed ("No such file or
// directory", "Permission denied", "No space left on device"). The reason
// stays out of the message, so the message reads the same whatever the
// system and its language, and the window shows the two apart.
#include <stdexcept>
#include <string>

class EStoreError : public std::runtime_error {
public:
    explicit EStoreError(const std::string& message, const std::string& reason = std::string())
        : std::runtime_error(message),
          Why(reason)
    {
    }
    // The system's words, empty when the message says all there is.
    const char* Reason() const noexcept { return Why.what(); }

private:
    // A runtime_error holds its text so that copies of the error never throw.
    std::runtime_error Why;
};
