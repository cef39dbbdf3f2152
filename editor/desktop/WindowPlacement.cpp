/*
 * Carries the window's size, maximised state and zoom between the settings file and the fields.
 * The fields also remember what was last read or written, and Save compares against them to skip a
 * needless write. Load has to run before Save, because a maximised window is saved with the
 * ClientSize held here.
 */
#include "editor/desktop/WindowPlacement.h"

#include <algorithm>
#include <cstdlib>

#include "editor/Layout.h"
#include "editor/canvas/Zoom.h"
#include "platform/IniFile.h"

namespace {

const char* const WindowSection = "Window";
constexpr int MaxClientSide = 16384;

}  // namespace

void TWindowPlacement::Load(const std::string& settingsPath, int startZoom)
{
    const TIniFile ini(settingsPath);
    auto number = [&](const char* key, int fallback, int low, int high) {
        const std::string text = ini.ReadString(WindowSection, key, std::string());
        char* end = nullptr;
        // The whole text must be a number: "800px" gives the fallback, while a width of "99999" is
        // clamped to 16384. Empty text is tested apart, as strtol would leave end on its
        // terminator and pass it as 0.
        const long value = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || end == nullptr || *end != '\0')
            return fallback;
        return int(std::clamp<long>(value, low, high));
    };
    ClientSize = QSize(number("Width", layout::StartWidth, layout::StartWidth, MaxClientSide),
                       number("Height", layout::StartHeight, layout::StartHeight, MaxClientSide));
    Maximized = number("Maximized", 0, 0, 1) != 0;
    Zoom = number("Zoom", startZoom, MinZoom, MaxZoom);
}

void TWindowPlacement::Save(const std::string& settingsPath, QSize clientSize, bool maximized, int zoom)
{
    // A maximised window keeps the size it comes back to.
    const QSize size = maximized ? ClientSize : clientSize;
    if (size == ClientSize && maximized == Maximized && zoom == Zoom)
        return;
    TIniFile ini(settingsPath);
    ini.WriteStrings(WindowSection, {{"Width", std::to_string(size.width())},
                                     {"Height", std::to_string(size.height())},
                                     {"Maximized", maximized ? "1" : "0"},
                                     {"Zoom", std::to_string(zoom)}});
    // If the write throws, the fields keep their old values and the next Save tries again.
    ClientSize = size;
    Maximized = maximized;
    Zoom = zoom;
}
