// The pictures of the demo file, drawn in code so that the demo needs no
// picture files: the icons, the frames of the animation, the battery and
// volume pictures, the font's glyphs drawn from an installed font, and the
// splash screen. MakeDemo.cpp puts them into the trees it writes.
#include "demo/DemoPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "codepage/CodePage.h"

namespace {

// The font run: the glyph cell and the family it is drawn from.
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;
const char* const kFontFamily = "DejaVu Sans Mono";

constexpr double kPi = 3.14159265358979323846;

// ---- drawing ----------------------------------------------------------------
// Shapes are given in continuous coordinates where pixel (x, y) covers the
// square [x, x+1) x [y, y+1); a pixel is inked when its centre falls inside
// the shape. That keeps the shapes symmetric and easy to reason about: the
// middle of a 16-pixel icon is 8.0.

template <class Inside>
void FillWhere(TPicture& p, Inside inside)
{
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x)
            if (inside(x + 0.5, y + 0.5))
                p.SetInk(x, y, true);
}

template <class Inside>
void ClearWhere(TPicture& p, Inside inside)
{
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x)
            if (inside(x + 0.5, y + 0.5))
                p.SetInk(x, y, false);
}

// Inclusive pixel rectangle.
void FillRect(TPicture& p, int left, int top, int right, int bottom)
{
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            p.SetInk(x, y, true);
}

void FrameRect(TPicture& p, int left, int top, int right, int bottom)
{
    for (int x = left; x <= right; ++x) {
        p.SetInk(x, top, true);
        p.SetInk(x, bottom, true);
    }
    for (int y = top; y <= bottom; ++y) {
        p.SetInk(left, y, true);
        p.SetInk(right, y, true);
    }
}

void FillEllipse(TPicture& p, double cx, double cy, double rx, double ry)
{
    FillWhere(p, [=](double x, double y) {
        const double u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1.0;
    });
}

void FillDisc(TPicture& p, double cx, double cy, double r)
{
    FillEllipse(p, cx, cy, r, r);
}

// A circle line about one pixel thick.
void Ring(TPicture& p, double cx, double cy, double r, double thickness = 1.0)
{
    FillWhere(p, [=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r) <= thickness / 2; });
}

double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// A straight stroke of the given width with round ends.
void Stroke(TPicture& p, double ax, double ay, double bx, double by, double width)
{
    FillWhere(p, [=](double x, double y) { return DistanceToSegment(x, y, ax, ay, bx, by) <= width / 2; });
}

// Even-odd rule, so any simple polygon works whatever its winding.
void FillPolygon(TPicture& p, const std::vector<std::pair<double, double>>& points)
{
    FillWhere(p, [&](double x, double y) {
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto [xi, yi] = points[i];
            const auto [xj, yj] = points[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                inside = !inside;
        }
        return inside;
    });
}

TPicture MirrorLeftRight(const TPicture& p)
{
    TPicture m(p.Width, p.Height);
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x)
            m.SetInk(p.Width - 1 - x, y, p.GetInk(x, y));
    return m;
}

// Copies source with its top-left corner at (left, top), each pixel a
// scale x scale square; only ink is copied.
void Blit(TPicture& target, const TPicture& source, int left, int top, int scale = 1)
{
    for (int y = 0; y < source.Height; ++y)
        for (int x = 0; x < source.Width; ++x)
            if (source.GetInk(x, y))
                FillRect(target, left + x * scale, top + y * scale, left + x * scale + scale - 1,
                         top + y * scale + scale - 1);
}

// ---- a tiny built-in pixel font -----------------------------------------------
// For the small print of the splash screen (too small for the outline font)
// and for its title when no outline font could be drawn.

struct TTinyGlyph {
    char Code;
    const char* Rows[5];
};

const TTinyGlyph kTinyFont[] = {
    {'0', {"###", "#.#", "#.#", "#.#", "###"}},
    {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"###", "..#", "###", "#..", "###"}},
    {'3', {"###", "..#", ".##", "..#", "###"}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}},
    {'5', {"###", "#..", "###", "..#", "###"}},
    {'6', {"###", "#..", "###", "#.#", "###"}},
    {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}},
    {'9', {"###", "#.#", "###", "..#", "###"}},
    {'.', {".", ".", ".", ".", "#"}},
    {'-', {"...", "...", "###", "...", "..."}},
    {' ', {"..", "..", "..", "..", ".."}},
    {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
    {'O', {"###", "#.#", "#.#", "#.#", "###"}},
    {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
};
constexpr int kTinyHeight = 5;

const TTinyGlyph* TinyGlyph(char c)
{
    for (const TTinyGlyph& g : kTinyFont)
        if (g.Code == c)
            return &g;
    return nullptr;
}

int TinyWidth(const std::string& text, int scale = 1)
{
    int width = 0;
    for (char c : text)
        if (const TTinyGlyph* g = TinyGlyph(c))
            width += (static_cast<int>(std::string(g->Rows[0]).size()) + 1) * scale;
    return width > 0 ? width - scale : 0;
}

void DrawTiny(TPicture& p, const std::string& text, int left, int top, int scale = 1)
{
    int x = left;
    for (char c : text) {
        const TTinyGlyph* g = TinyGlyph(c);
        if (g == nullptr)
            continue;
        const int w = static_cast<int>(std::string(g->Rows[0]).size());
        for (int row = 0; row < kTinyHeight; ++row)
            for (int col = 0; col < w; ++col)
                if (g->Rows[row][col] == '#')
                    FillRect(p, x + col * scale, top + row * scale, x + col * scale + scale - 1,
                             top + row * scale + scale - 1);
        x += (w + 1) * scale;
    }
}

}  // namespace

// ---- the pictures -------------------------------------------------------------

TPicture NoteIcon()
{
    // Two beamed eighth notes.
    TPicture p(16, 16);
    FillEllipse(p, 4.0, 13.0, 3.0, 2.2);
    FillEllipse(p, 12.0, 11.0, 3.0, 2.2);
    FillRect(p, 6, 3, 6, 12);
    FillRect(p, 14, 1, 14, 10);
    FillPolygon(p, {{6, 2.5}, {15, 0.5}, {15, 3.5}, {6, 5.5}});
    return p;
}

TPicture SpeakerIcon()
{
    TPicture p(16, 16);
    FillRect(p, 1, 6, 3, 9);
    FillPolygon(p, {{3, 6}, {8, 1.5}, {8, 14.5}, {3, 10}});
    // Sound waves: arcs to the right of the cone.
    for (double r : {4.0, 6.5})
        FillWhere(p, [=](double x, double y) {
            const double dx = x - 8.0, dy = y - 8.0;
            return dx > 0 && std::fabs(dy) < dx * 1.2 && std::fabs(std::hypot(dx, dy) - r) <= 0.5;
        });
    return p;
}

TPicture PlayIcon()
{
    TPicture p(16, 16);
    FillPolygon(p, {{3, 1.5}, {14, 8}, {3, 14.5}});
    return p;
}

TPicture PauseIcon()
{
    TPicture p(16, 16);
    FillRect(p, 3, 2, 6, 13);
    FillRect(p, 9, 2, 12, 13);
    return p;
}

TPicture StopIcon()
{
    TPicture p(16, 16);
    FillRect(p, 3, 3, 12, 12);
    return p;
}

TPicture NextIcon()
{
    TPicture p(16, 16);
    FillPolygon(p, {{1, 3}, {7.5, 8}, {1, 13}});
    FillPolygon(p, {{7, 3}, {13.5, 8}, {7, 13}});
    FillRect(p, 13, 3, 14, 12);
    return p;
}

TPicture PreviousIcon()
{
    return MirrorLeftRight(NextIcon());
}

TPicture FolderIcon()
{
    TPicture p(16, 16);
    FillRect(p, 1, 3, 6, 4);
    FrameRect(p, 1, 5, 14, 13);
    FillRect(p, 1, 5, 14, 6);
    return p;
}

TPicture HeartIcon()
{
    // The heart curve (x^2 + y^2 - 1)^3 = x^2 y^3, scaled to the icon.
    TPicture p(16, 16);
    FillWhere(p, [](double px, double py) {
        const double x = (px - 8.0) / 6.2;
        const double y = (8.6 - py) / 6.2;
        const double a = x * x + y * y - 1.0;
        return a * a * a - x * x * y * y * y <= 0.0;
    });
    return p;
}

TPicture CogIcon()
{
    // A disc with a hole and eight square-sided teeth.
    TPicture p(16, 16);
    FillWhere(p, [](double x, double y) {
        const double dx = x - 8.0, dy = y - 8.0;
        const double r = std::hypot(dx, dy);
        if (r < 2.5 || r > 7.6)
            return false;
        if (r <= 5.5)
            return true;
        const double angle = std::atan2(dy, dx);
        for (int k = 0; k < 8; ++k)
            if (std::fabs(std::sin(angle - k * kPi / 4)) * r <= 1.5 && std::cos(angle - k * kPi / 4) > 0)
                return true;
        return false;
    });
    return p;
}

TPicture ClockIcon()
{
    TPicture p(16, 16);
    Ring(p, 8.0, 8.0, 7.0);
    // Ticks at 12, 3, 6 and 9; a long hand up and a short one down to the right.
    FillRect(p, 7, 2, 8, 2);
    FillRect(p, 7, 13, 8, 13);
    FillRect(p, 2, 7, 2, 8);
    FillRect(p, 13, 7, 13, 8);
    FillRect(p, 7, 4, 8, 8);
    Stroke(p, 8.0, 8.0, 11.5, 10.5, 1.2);
    return p;
}

TPicture MicrophoneIcon()
{
    TPicture p(16, 16);
    // The capsule: a rectangle with round ends.
    FillWhere(p, [](double x, double y) {
        const double dx = std::fabs(x - 8.0);
        if (dx > 2.5)
            return false;
        if (y >= 3.5 && y <= 7.5)
            return true;
        const double cy = y < 3.5 ? 3.5 : 7.5;
        return std::hypot(x - 8.0, y - cy) <= 2.5;
    });
    // The holder: the lower half of a ring around the capsule.
    FillWhere(p, [](double x, double y) { return y >= 7.0 && std::fabs(std::hypot(x - 8.0, y - 7.0) - 5.0) <= 0.6; });
    FillRect(p, 7, 12, 8, 14);
    FillRect(p, 4, 15, 11, 15);
    return p;
}

// New in the next version: a padlock for the key lock.
TPicture LockIcon()
{
    TPicture p(16, 16);
    Ring(p, 8.0, 6.5, 3.5, 1.6);
    ClearWhere(p, [](double, double y) { return y > 6.5; });
    FillRect(p, 3, 7, 12, 14);
    ClearWhere(p, [](double x, double y) { return std::hypot(x - 8.0, y - 10.0) < 1.3; });
    return p;
}

// Frame k of 8 of a spinning record: the disc, its label with the hole, a
// spoke and a dot turned by 45 degrees per frame.
TPicture RecordFrame(int k)
{
    TPicture p(32, 32);
    const double c = 16.0;
    Ring(p, c, c, 15.0);
    Ring(p, c, c, 11.5, 0.8);
    FillDisc(p, c, c, 5.0);
    ClearWhere(p, [=](double x, double y) { return std::hypot(x - c, y - c) <= 1.6; });
    const double angle = -kPi / 2 + k * kPi / 4;
    const double ux = std::cos(angle), uy = std::sin(angle);
    Stroke(p, c + 6.5 * ux, c + 6.5 * uy, c + 14.0 * ux, c + 14.0 * uy, 1.6);
    ClearWhere(p, [=](double x, double y) { return std::hypot(x - (c - 11.5 * ux), y - (c - 11.5 * uy)) <= 3.0; });
    FillDisc(p, c - 9.5 * ux, c - 9.5 * uy, 2.2);
    return p;
}

// Battery of level 0 (empty) to 4 (full), 16 x 8.
TPicture BatteryPicture(int level)
{
    TPicture p(16, 8);
    FrameRect(p, 0, 0, 14, 7);
    FillRect(p, 15, 2, 15, 5);
    for (int s = 0; s < level; ++s)
        FillRect(p, 2 + 3 * s, 2, 3 + 3 * s, 5);
    return p;
}

// Volume of level 1 to 4: four rising bars, the first level ones filled,
// the others outlined. 16 x 8.
TPicture VolumePicture(int level)
{
    TPicture p(16, 8);
    for (int bar = 0; bar < 4; ++bar) {
        const int left = bar * 4, right = left + 2;
        const int top = 6 - 2 * bar;
        if (bar < level)
            FillRect(p, left, top, right, 7);
        else
            FrameRect(p, left, top, right, 7);
    }
    return p;
}

// ---- the font run -------------------------------------------------------------

// One picture per character code, the character its code stands for in the
// code page; blank pictures when the font cannot be drawn, so a machine
// without the font still gets a complete demo.
std::vector<TPicture> RenderGlyphs(const TCodePage& codePage)
{
    std::vector<TPicture> glyphs(256, TPicture(kGlyphWidth, kGlyphHeight));
    try {
        TRasterFont font(kFontFamily, kGlyphHeight, false, false);
        for (int code = 32; code < 256; ++code) {
            const uint8_t byte = static_cast<uint8_t>(code);
            const uint32_t character = codePage.IsDefined(byte) ? uint32_t(codePage.CharacterOf(byte)) : 0;
            TPicture g(kGlyphWidth, kGlyphHeight);
            // A font a little narrower than the cell is centred in it.
            const int advance = font.CharacterAdvance(character);
            const int left = advance > 0 && advance < kGlyphWidth ? (kGlyphWidth - advance) / 2 : 0;
            font.DrawCharacter(character, g, left, 0);
            glyphs[code] = g;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvek_make_demo: font glyphs left blank: %s\n", e.what());
        glyphs.assign(256, TPicture(kGlyphWidth, kGlyphHeight));
    } catch (...) {
        std::fprintf(stderr, "orvek_make_demo: font glyphs left blank\n");
        glyphs.assign(256, TPicture(kGlyphWidth, kGlyphHeight));
    }
    return glyphs;
}

TPicture SplashPicture(const std::vector<TPicture>& glyphs, const std::string& versionText)
{
    TPicture p(128, 40);
    FrameRect(p, 0, 0, 127, 39);
    for (auto [x, y] : {std::pair{0, 0}, {127, 0}, {0, 39}, {127, 39}})
        p.SetInk(x, y, false);

    // The small print along the bottom.
    const std::string small = "DEMO " + versionText;
    DrawTiny(p, small, (128 - TinyWidth(small)) / 2, 40 - 3 - kTinyHeight);
    const int titleTop = 2, titleBottom = 40 - 3 - kTinyHeight - 3;  // rows free for the title

    // The title: the font's glyphs at twice their size, cut to the rows the
    // letters ink so that they fill the space.
    const std::string title = "ORVEK";
    int inkTop = kGlyphHeight, inkBottom = -1;
    for (char c : title)
        for (int y = 0; y < kGlyphHeight; ++y)
            for (int x = 0; x < kGlyphWidth; ++x)
                if (glyphs[static_cast<uint8_t>(c)].GetInk(x, y)) {
                    inkTop = std::min(inkTop, y);
                    inkBottom = std::max(inkBottom, y);
                }
    const int titleWidth = static_cast<int>(title.size()) * kGlyphWidth * 2;
    const int titleLeft = (128 - titleWidth) / 2;
    if (inkBottom >= inkTop) {
        const int height = (inkBottom - inkTop + 1) * 2;
        const int top = titleTop + (titleBottom - titleTop + 1 - height) / 2;
        for (size_t i = 0; i < title.size(); ++i) {
            const TPicture& g = glyphs[static_cast<uint8_t>(title[i])];
            TPicture cut(kGlyphWidth, inkBottom - inkTop + 1);
            for (int y = inkTop; y <= inkBottom; ++y)
                for (int x = 0; x < kGlyphWidth; ++x)
                    cut.SetInk(x, y - inkTop, g.GetInk(x, y));
            Blit(p, cut, titleLeft + static_cast<int>(i) * kGlyphWidth * 2, top, 2);
        }
    } else {
        // No font: the built-in letters, four times their size.
        const int height = kTinyHeight * 4;
        DrawTiny(p, title, (128 - TinyWidth(title, 4)) / 2, titleTop + (titleBottom - titleTop + 1 - height) / 2, 4);
    }

    // A note on either side of the title.
    const TPicture note = NoteIcon();
    const int noteTop = titleTop + (titleBottom - titleTop + 1 - note.Height) / 2;
    Blit(p, note, (titleLeft - note.Width) / 2, noteTop);
    Blit(p, note, 128 - titleLeft + (titleLeft - note.Width + 1) / 2, noteTop);
    return p;
}
