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
    // The same from a file; raises "Error opening file <name>" when it cannot be read.
    static std::unique_ptr<TResource> ReadExchangeFile(const std::string& fileName, uint32_t id);

    // Moves of whole children for edits that must be taken back: the child
    // that leaves the list is handed to the caller intact (its Parent still
    // names this list, so its id path can be told), and can be put back at
    // its place later. None of them marks anything; an index out of range
    // does nothing and returns nullptr.
    std::unique_ptr<TResource> TakeChild(uint32_t index);
    // Inserts child before index (at the end when index is ChildCount()).
    void InsertChild(uint32_t index, std::unique_ptr<TResource> child);
    // Puts child at index and returns the one it replaces.
    std::unique_ptr<TResource> ReplaceChild(uint32_t index, std::unique_ptr<TResource> child);
    // The position of child among the children, -1 when it is not one of them.
    int IndexOf(const TResource* child) const;

    // Limits for reading untrusted files, far beyond any real resource file.
    static constexpr uint32_t MaxEntries = 2048;
    static constexpr int MaxNestDepth = 64;

protected:
    std::vector<std::unique_ptr<TResource>> Children;
    std::function<void(int32_t, int32_t)> ProgressHandler;
};

// Creates the resource class for a type code (1 text, 3 image, 9 list,
// anything else data): the one factory of the file reader, the exchange
// reader and every other maker of resources.
std::unique_ptr<TResource> CreateResourceForType(uint32_t id, uint32_t typeCode);

// Whether path is numbers joined by "-" (002-013), the form the editor shows
// and FindByPath reads; FindByPath reads anything else as naming nothing.
bool IsIdPath(const std::string& path);
