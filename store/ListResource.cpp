#include "ListResource.h"

#include <cstdlib>
#include <vector>

#include "SafeWrite.h"

namespace {

// Reading a file follows index offsets wherever they point, so a crafted file
// could make the reader take the same bytes again and again (many entries
// pointing at one large entry, or at one nested list full of such entries).
// Every byte the list readers take is charged to a budget set on the stream
// when the outermost list starts reading: twice the stream's size plus 1 MiB.
// A file the program wrote reads each byte at most once, so real files never
// come near it, while any input is read in time and memory proportional to
// its size. Nesting is bounded for the same reason (the reader recurses).
constexpr int64_t kBudgetSlack = int64_t(1) << 20;
constexpr int64_t kBudgetFactor = 2;

void Charge(TStream& stream, int64_t amount)
{
    if (amount > stream.ReadBudget)
        throw EStoreError("Too much data : maybe not an Orvek resource file");
    stream.ReadBudget -= amount;
}

// Sets up the budget for the outermost list and tracks the nesting depth.
class TReadScope {
public:
    explicit TReadScope(TStream& stream) : Stream(stream)
    {
        if (stream.NestDepth >= TListResource::MaxNestDepth)
            throw EStoreError("Too many nested lists : maybe not an Orvek resource file");
        Outermost = stream.ReadBudget < 0;
        if (Outermost)
            stream.ReadBudget = kBudgetFactor * stream.Size() + kBudgetSlack;
        ++stream.NestDepth;
    }
    ~TReadScope()
    {
        --Stream.NestDepth;
        if (Outermost)
            Stream.ReadBudget = -1;
    }

private:
    TStream& Stream;
    bool Outermost = false;
};

}  // namespace

std::unique_ptr<TResource> CreateResourceForType(uint32_t id, uint32_t typeCode)
{
    switch (typeCode) {
    case TYPE_TEXT: return std::make_unique<TTextResource>(id, typeCode);
    case TYPE_IMAGE: return std::make_unique<TGraphicResource>(id, typeCode);
    case TYPE_LIST: return std::make_unique<TListResource>(id, typeCode);
    default: return std::make_unique<TSingleResource>(id, typeCode);
    }
}

TListResource::~TListResource()
{
    Clear();
}

uint32_t TListResource::GetSize() const
{
    uint64_t size = 3 + 6ull * Children.size();
    for (const auto& c : Children)
        size += 9 + (uint64_t(c->GetSize()) + 2) / 3 * 3;
    return static_cast<uint32_t>(size);
}

TResource* TListResource::GetChild(uint32_t index) const
{
    return index < Children.size() ? Children[index].get() : nullptr;
}

TResource* TListResource::FindByPath(const std::string& path) const
{
    std::string head = path;
    std::string rest;
    const size_t dash = path.find('-');
    if (dash != std::string::npos) {
        head = path.substr(0, dash);
        rest = path.substr(dash + 1, 10000);
    }
    // A head that is not a decimal integer counts as 0, so names nothing.
    long number = 0;
    if (!head.empty() && head.size() <= 10) {
        char* end = nullptr;
        const long v = std::strtol(head.c_str(), &end, 10);
        const bool digitsOnly = head.find_first_not_of("+-0123456789") == std::string::npos;
        if (digitsOnly && end != nullptr && *end == '\0')
            number = v;
    }
    if (number <= 0)
        return nullptr;
    TResource* result = GetChild(static_cast<uint32_t>(number - 1));
    if (rest.empty() || result == nullptr)
        return result;
    if (result->GetKind() == KIND_LIST)
        return static_cast<TListResource*>(result)->FindByPath(rest);
    return nullptr;
}

void TListResource::Clear()
{
    for (auto& c : Children) {
        try {
            c.reset();
        } catch (...) {
            // One child failing to go must not keep the others alive.
        }
    }
    Children.clear();
}

TResource* TListResource::AppendChild(std::unique_ptr<TResource> child)
{
    child->Parent = this;
    Children.push_back(std::move(child));
    return Children.back().get();
}

void TListResource::SetProgressHandler(std::function<void(int32_t, int32_t)> handler)
{
    ProgressHandler = std::move(handler);
}

void TListResource::ReportProgress(int32_t position, int32_t maximum)
{
    if (ProgressHandler)
        ProgressHandler(position, maximum);
}

void TListResource::ReadBody(TStream& stream, uint32_t /*length*/)
{
    Clear();
    TReadScope scope(stream);
    const int64_t base = stream.Position();

    uint32_t n = 0;
    Charge(stream, 3);
    if (!stream.ReadU24(n))
        throw EStoreError("Error reading numbre of resources");
    if (n > MaxEntries)
        throw EStoreError("Too many recources : maybe not an Orvek resource file");

    Charge(stream, 6 * int64_t(n));
    std::vector<int64_t> offsets(n);
    for (uint32_t k = 1; k <= n; ++k) {
        uint32_t id = 0;
        uint32_t offset = 0;
        if (!stream.ReadU24(id))
            throw EStoreError("Error reading resource index: id nb " + std::to_string(k));
        if (!stream.ReadU24(offset))
            throw EStoreError("Error reading index: offset nb " + std::to_string(k));
        offsets[k - 1] = 3 * int64_t(offset);
    }

    for (uint32_t k = 1; k <= n; ++k) {
        ReportProgress(static_cast<int32_t>(k), static_cast<int32_t>(n));
        stream.Seek(base + offsets[k - 1], TSeekOrigin::Begin);
        uint32_t id = 0;
        uint32_t length = 0;
        uint32_t typeCode = 0;
        Charge(stream, 9);
        if (!stream.ReadU24(id))
            throw EStoreError("Error reading id nb " + std::to_string(k));
        if (!stream.ReadU24(length))
            throw EStoreError("Error reading length of resource (" + std::to_string(id) + ")");
        if (!stream.ReadU24(typeCode))
            throw EStoreError("Error reading resource type (" + std::to_string(id) + ")");

        std::unique_ptr<TResource> child = CreateResourceForType(id, typeCode);
        if (child->GetKind() != KIND_LIST) {
            // Only what the stream can really deliver is charged, so a body
            // cut short still fails with its own message.
            const int64_t available = std::max<int64_t>(0, stream.Size() - stream.Position());
            Charge(stream, std::min<int64_t>(length, available));
        }
        child->ReadBody(stream, length);
        child->Parent = this;
        Children.push_back(std::move(child));
    }
}

void TListResource::WriteBody(TStream& stream)
{
    const int64_t base = stream.Position();
    const uint32_t n = ChildCount();
    if (!stream.WriteU24(n))
        throw EStoreError("Error writing resources count");
    if (n > 0) {
        const std::vector<uint8_t> zeros(6 * size_t(n), 0);
        stream.Write(zeros.data(), static_cast<int64_t>(zeros.size()));
    }

    std::vector<uint32_t> ids(n);
    std::vector<uint32_t> offsets(n);
    for (uint32_t k = 1; k <= n; ++k) {
        TResource& c = *Children[k - 1];
        ReportProgress(static_cast<int32_t>(k), static_cast<int32_t>(n));
        const int64_t d = stream.Position() - base;
        if (d % 3 != 0)
            throw EStoreError("Error Erreur d'alignement lors de l'écriture");
        offsets[k - 1] = static_cast<uint32_t>(d / 3);
        ids[k - 1] = c.Id;
        if (!stream.WriteU24(c.Id))
            throw EStoreError("Error writing id nb " + std::to_string(k));
        if (!stream.WriteU24(c.GetSize()))
            throw EStoreError("Error writing resource length (" + std::to_string(c.Id) + ")");
        if (!stream.WriteU24(c.TypeCode))
            throw EStoreError("Error writing resource type (" + std::to_string(c.Id) + ")");
        c.WriteBody(stream);
        c.Modified = false;
    }

    const int64_t end = stream.Position();
    stream.Seek(base + 3, TSeekOrigin::Begin);
    for (uint32_t k = 1; k <= n; ++k) {
        if (!stream.WriteU24(ids[k - 1]))
            throw EStoreError("Error writing index : id nb " + std::to_string(k));
        if (!stream.WriteU24(offsets[k - 1]))
            throw EStoreError("Erreur writing index : offset nb " + std::to_string(k));
    }
    stream.Seek(end, TSeekOrigin::Begin);
    Modified = false;
}

// ---- edits and the exchange file --------------------------------------------

void TListResource::ClearChild(uint32_t index)
{
    if (index >= ChildCount())
        return;
    const uint32_t id = Children[index]->Id;
    Children[index].reset();
    Children[index] = CreateResourceForType(id, TYPE_EMPTY);
    Children[index]->Parent = this;
    Children[index]->MarkModified();
}

TResource* TListResource::AddChild()
{
    auto child = CreateResourceForType(ChildCount() + 1, TYPE_EMPTY);
    TResource* added = child.get();
    Children.push_back(std::move(child));
    added->Parent = this;
    added->MarkModified();
    return added;
}

void TListResource::RemoveChild(uint32_t index)
{
    if (index >= ChildCount())
        return;
    Children.erase(Children.begin() + index);
    MarkModified();
}

void TListResource::ExportChild(uint32_t index)
{
    if (index >= ChildCount())
        return;
    TResource& c = *Children[index];
    const std::string name = c.GetIdPath() + ".kvx";
    // An earlier export of the same resource is replaced only by a whole
    // new one: a failure halfway leaves it as it was, never a part file.
    TSafeWrite file(name);
    if (!file.IsOpen())
        throw EStoreError("Error creating file " + name, file.Why());
    TStream& out = file.Stream();
    try {
        if (!out.WriteU24(c.GetSize()))
            throw EStoreError("Error writing resource length (" + std::to_string(c.Id) + ")");
        if (!out.WriteU24(c.TypeCode))
            throw EStoreError("Error writing resource type (" + std::to_string(c.Id) + ")");
        c.WriteBody(out);
    } catch (const EStoreError& e) {
        // The file refused bytes: the writer's message and the system's reason.
        if (file.Stream().Failed())
            throw EStoreError(e.what(), FileApi::LastErrorText());
        throw;
    }
    // The file stream buffers: a disk that refused the last bytes only tells
    // at the end, and an export that silently lost them must not pass as done.
    if (!file.Commit())
        throw EStoreError("Error writing file " + name, file.Why());
}

void TListResource::ImportChild(uint32_t index, const std::string& fileName)
{
    if (index >= ChildCount())
        return;
    std::unique_ptr<TResource> fresh = ReadExchangeFile(fileName, Children[index]->Id);
    fresh->Parent = this;
    Children[index] = std::move(fresh);
    Children[index]->MarkModified();
}

std::unique_ptr<TResource> TListResource::ReadExchangeFile(const std::string& fileName, uint32_t id)
{
    TFileStream file(fileName, TFileStream::TMode::Read);
    if (!file.IsOpen())
        throw EStoreError("Error opening file " + fileName, FileApi::LastErrorText());
    file.RaiseReadErrors("Error reading file " + fileName);
    return ReadExchange(file, id);
}

std::unique_ptr<TResource> TListResource::TakeChild(uint32_t index)
{
    if (index >= ChildCount())
        return nullptr;
    std::unique_ptr<TResource> child = std::move(Children[index]);
    Children.erase(Children.begin() + index);
    return child;
}

void TListResource::InsertChild(uint32_t index, std::unique_ptr<TResource> child)
{
    if (child == nullptr || index > ChildCount())
        return;
    child->Parent = this;
    Children.insert(Children.begin() + index, std::move(child));
}

std::unique_ptr<TResource> TListResource::ReplaceChild(uint32_t index, std::unique_ptr<TResource> child)
{
    if (child == nullptr || index >= ChildCount())
        return nullptr;
    child->Parent = this;
    std::swap(Children[index], child);
    return child;
}

int TListResource::IndexOf(const TResource* child) const
{
    for (size_t i = 0; i < Children.size(); ++i)
        if (Children[i].get() == child)
            return int(i);
    return -1;
}

std::unique_ptr<TResource> TListResource::ReadExchange(TStream& stream, uint32_t id)
{
    uint32_t length = 0;
    uint32_t typeCode = 0;
    if (!stream.ReadU24(length))
        throw EStoreError("Error reading resource length");
    if (!stream.ReadU24(typeCode))
        throw EStoreError("Error reading resource type");
    // An exchange file holds one of the five kinds the editor writes; the
    // class for it is the one the file reader makes.
    switch (typeCode) {
    case TYPE_TEXT:
    case TYPE_DATA:
    case TYPE_EMPTY:
    case TYPE_IMAGE:
    case TYPE_LIST: break;
    default: throw EStoreError("Unknown resource type");
    }
    std::unique_ptr<TResource> fresh = CreateResourceForType(id, typeCode);
    fresh->ReadBody(stream, length);
    return fresh;
}

bool IsIdPath(const std::string& path)
{
    bool digit = false;
    for (const char c : path) {
        if (c == '-' && digit)
            digit = false;
        else if (c >= '0' && c <= '9')
            digit = true;
        else
            return false;
    }
    return digit;
}
