#pragma once
// TFirmware: the opened file, its root list and its 15-byte version trailer.
#include <memory>
#include <string>

#include "ListResource.h"

class TFirmware : public TListResource {
public:
    TFirmware() : TListResource(0, TYPE_LIST) {}

    void LoadFromFile(const std::string& fileName);
    // The same from an open stream (either file form); takes the stream over.
    void LoadFromStream(std::unique_ptr<TStream> stream);
    void SaveToFile(const std::string& fileName);
    // Exchanges the trees, trailers and forms of two files (not their
    // progress handlers), so that a file read elsewhere can take the place of
    // this one only once it has read without error.
    void Swap(TFirmware& other);
    std::string GetVersionText() const;
    // Writes the tree in the form it was opened in (resource file or raw
    // image) at the stream's position, also when the root is empty; failure
    // names the message raised when the stream refuses bytes.
    void WriteInForm(TStream& target, const std::string& failure);

    // Turns the raw firmware image held by stream into resource-file form;
    // on success stream is replaced by an in-memory stream with the result.
    void ConvertImage(std::unique_ptr<TStream>& stream);
    // Writes resource-file form read from source to target in raw image form.
    // Returns false when target refused bytes.
    bool WriteTo(TStream& source, TStream& target);

    TBuffer Trailer;
    bool FromImage = false;
    int32_t ProductRevision = -1;
    int32_t ComponentRevision = -1;
};
