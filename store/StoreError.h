#pragma once
// The one error the store raises: it carries a message text and nothing else.
#include <stdexcept>
#include <string>

class EStoreError : public std::runtime_error {
public:
    explicit EStoreError(const std::string& message) : std::runtime_error(message) {}
};
