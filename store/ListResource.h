#pragma once
// TListResource: the inner node of the tree, an indexed table of children.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Resource.h"

class TListResource : public TResource {
public:
    using TResource::TResource;
    ~TListResource() override;

    uint8_t GetKind() const override { return KIND_LIST; }
    uint32_t GetSize() const override;
    void ReadBody(TStream& stream, uint32_t length) override;
    void WriteBody(TStream& stream) override;

    // nullptr when index is not below ChildCount(); never raises.
    TResource* GetChild(uint32_t index) const;
    uint32_t ChildCount() const { return static_cast<uint32_t>(Children.size()); }
    // Resolves "12-3" by 1-based positions; nullptr for none; never raises.
    TResource* FindByPath(const std::string& path) const;
    void Clear();
    // Appends a resource built elsewhere (tests, tools) and makes this list its
    // parent; marks nothing.
    TResource* AppendChild(std::unique_ptr<TResource> child);
    void SetProgressHandler(std::function<void(int32_t, int32_t)> handler);
    void ReportProgress(int32_t position, int32_t maximum);

    // Edits and the exchange file. An index not below ChildCount() does nothing.
    void ClearChild(uint32_t index);
    TResource* AddChild();
    void RemoveChild(uint32_t index);
    void ExportChild(uint32_t index);
    void ImportChild(uint32_t index, const std::string& fileName);
    // Reads an exchange file's content into a new resource with the given Id.
    static std::unique_ptr<TResource> ReadExchange(TStream& stream, uint32_t id);

    // Limits for reading untrusted files, far beyond any real resource file.
    static constexpr uint32_t MaxEntries = 2048;
    static constexpr int MaxNestDepth = 64;

protected:
    std::vector<std::unique_ptr<TResource>> Children;
    std::function<void(int32_t, int32_t)> ProgressHandler;
};

// Creates the resource class for a type code as the file reader does
// (1 text, 3 image, 9 list, anything else data).
std::unique_ptr<TResource> CreateResourceForType(uint32_t id, uint32_t typeCode);
