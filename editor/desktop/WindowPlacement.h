#pragma once
// The window's size, whether it is maximised, and the canvas's zoom, kept in
// the settings file (section "Window") from one run to the next.
#include <QSize>
#include <string>

class TWindowPlacement {
public:
    QSize ClientSize;
    bool Maximized = false;
    int Zoom = 0;

    // Reads the section; a missing or unreadable value gives the layout's
    // own (start: 750 x 241, not maximised, zoom 5), clamped to what fits.
    void Load(const std::string& settingsPath, int startZoom);
    // Writes the section when anything differs from what was read or last written.
    void Save(const std::string& settingsPath, QSize clientSize, bool maximized, int zoom);
};
