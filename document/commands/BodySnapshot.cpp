/*
 * Copies a leaf resource's bytes out and back in; width and height go along for KIND_IMAGE only
 * and stay 0 for other kinds.
 */
#include "document/commands/BodySnapshot.h"

#include <cstring>

TBodySnapshot TBodySnapshot::Of(TSingleResource* resource)
{
    TBodySnapshot s;
    s.Resource = resource;
    s.Body.Assign(resource->Body);
    if (resource->GetKind() == KIND_IMAGE) {
        const auto* bitmap = static_cast<const TGraphicResource*>(resource);
        s.Width = bitmap->Width;
        s.Height = bitmap->Height;
    }
    return s;
}

void TBodySnapshot::Restore() const
{
    Resource->Body.Assign(Body);
    if (Resource->GetKind() == KIND_IMAGE) {
        auto* bitmap = static_cast<TGraphicResource*>(Resource);
        bitmap->Width = Width;
        bitmap->Height = Height;
    }
}

bool TBodySnapshot::SameBytes(const TBodySnapshot& other) const
{
    // Equal lengths are checked first, so memcmp stays within both buffers. Resource is not
    // compared: snapshots of two resources can be equal.
    return Width == other.Width && Height == other.Height && Body.Length() == other.Body.Length() &&
           (Body.Length() == 0 || std::memcmp(Body.Bytes(), other.Body.Bytes(), size_t(Body.Length())) == 0);
}
