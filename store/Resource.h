#pragma once
// The resources that are leaves of the tree: raw data, text and monochrome bitmap.
#include <cstdint>
#include <string>

#include "buffer.h"
#include "StoreError.h"
#include "stream.h"

class TListResource;

// Kinds as GetKind reports them.
enum : uint8_t { KIND_IMAGE = 0, KIND_TEXT = 1, KIND_LIST = 2, KIND_DATA = 3 };
// Type codes the program knows.
enum : uint32_t { TYPE_TEXT = 1, TYPE_DATA = 2, TYPE_IMAGE = 3, TYPE_EMPTY = 4, TYPE_LIST = 9 };

class TResource {
public:
    TResource(uint32_t id, uint32_t typeCode) : Id(id), TypeCode(typeCode) {}
    virtual ~TResource() = default;
    TResource(const TResource&) = delete;
    TResource& operator=(const TResource&) = delete;

    virtual uint8_t GetKind() const = 0;
    virtual uint32_t GetSize() const = 0;
    virtual void ReadBody(TStream& stream, uint32_t length) = 0;
    virtual void WriteBody(TStream& stream) = 0;

    std::string GetIdPath() const;
    void MarkModified();

    uint32_t Id;
    uint32_t TypeCode;
    bool Modified = false;
    TListResource* Parent = nullptr;
};

class TSingleResource : public TResource {
public:
    using TResource::TResource;
    uint8_t GetKind() const override { return KIND_DATA; }
    uint32_t GetSize() const override { return static_cast<uint32_t>(Body.Length()); }
    void ReadBody(TStream& stream, uint32_t length) override;
    void WriteBody(TStream& stream) override;
    std::string GetHexDump() const { return Body.HexDump(); }

    TBuffer Body;
};

class TTextResource : public TSingleResource {
public:
    using TSingleResource::TSingleResource;
    uint8_t GetKind() const override { return KIND_TEXT; }
    // Every non-zero byte of the body, in order (8-bit characters).
    std::string GetText() const;
    // Keeps the first 31 characters, adds a zero byte, marks the resource.
    void SetText(const std::string& text);
};

// A drawing surface of the store's own: the window adapts it to its painter.
// Colours are 0x00BBGGRR; the rectangle is half-open (right and bottom excluded).
class TDrawSurface {
public:
    virtual ~TDrawSurface() = default;
    virtual void FillRect(int left, int top, int right, int bottom, uint32_t colour) = 0;
};

class TGraphicResource : public TSingleResource {
public:
    using TSingleResource::TSingleResource;
    uint8_t GetKind() const override { return KIND_IMAGE; }
    void ReadBody(TStream& stream, uint32_t length) override;

    bool GetPixel(uint32_t x, uint32_t y) const;
    void SetPixel(uint32_t x, uint32_t y, bool on);
    void Resize(uint32_t newWidth, uint32_t newHeight);
    // Paints the bitmap with its top-left corner at (left, top), each pixel a
    // scale x scale square; with grid each square loses its last column and row.
    void DrawTo(TDrawSurface& surface, int left, int top, int scale, bool grid, uint32_t colourOff,
                uint32_t colourOn) const;

    uint32_t Height = 0;
    uint32_t Width = 0;
    std::string DisplayName;
};
