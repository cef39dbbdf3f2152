// orvek_make_demo OUTDIR: writes the demo resource file of a made-up player
// (demo.bin), the same tree as a raw firmware image (demo-image.bin), the
// tree as the player's next firmware version holds it (demo-next.bin), the
// player's Russian firmware (demo-ru.bin, code page 1251) with a PO file
// that translates the menu texts its maker left in English (demo-ru.po), and
// a settings file whose filters show the parts of every version (demo.ini).
//
// The demo gives the editor something realistic to open without a real
// player's file: texts, icons, an animation, a complete font run, nested
// lists, a splash screen and data items of several type codes. The settings
// file is written from the same tree, so every filter path names what it is
// meant to name even when the tree changes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "codepage/CodePage.h"
#include "filters/ResFilter.h"
#include "platform/FontServices.h"
#include "store/Firmware.h"
#include "translate/TextsPo.h"
#include "store/ListResource.h"
#include "store/Resource.h"

namespace {

// The made-up player: version text "9.001-9.042"; its next firmware
// version, "9.002-9.050", moves some resources and adds others.
struct TVersion {
    uint16_t ProductMajor, ProductMinor, ComponentMajor, ComponentMinor;
};
constexpr TVersion kFirstVersion = {9, 1, 9, 42};
constexpr TVersion kNextVersion = {9, 2, 9, 50};
// The Russian firmware: its own version, whose section names code page 1251.
constexpr TVersion kRussianVersion = {9, 101, 9, 142};
const char* const kRussianCodePage = "1251";

// Which of the player's firmwares a tree is.
enum class TFlavour { First, Next, Russian };
constexpr int32_t kProductRevision = 3;
constexpr int32_t kComponentRevision = 7;

// The font run: the glyph cell and the family it is drawn from.
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;
constexpr int kGlyphCount = 190;
// The Russian firmware's font holds every slot: "я" is byte 255, slot 190.
constexpr int kRussianGlyphCount = 191;
const char* const kFontFamily = "DejaVu Sans Mono";
// The font filter's title; section General's Fonts names it so that the
// editor shows that filter as a font.
const char* const kFontTitle = "Demo font";

constexpr double kPi = 3.14159265358979323846;

// ---- drawing ----------------------------------------------------------------
// Shapes are given in continuous coordinates where pixel (x, y) covers the
// square [x, x+1) x [y, y+1); a pixel is inked when its centre falls inside
// the shape. That keeps the shapes symmetric and easy to reason about: the
// middle of a 16-pixel icon is 8.0.

using TPicture = TMonoBitmap;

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
    FillWhere(p, [=](double x, double y) {
        return std::fabs(std::hypot(x - cx, y - cy) - r) <= thickness / 2;
    });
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
    FillWhere(p, [](double x, double y) {
        return y >= 7.0 && std::fabs(std::hypot(x - 8.0, y - 7.0) - 5.0) <= 0.6;
    });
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
    ClearWhere(p, [=](double x, double y) {
        return std::hypot(x - (c - 11.5 * ux), y - (c - 11.5 * uy)) <= 3.0;
    });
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

// The character code of each glyph slot, as the font maker lays out a run:
// slot 0 holds the space, then 32..126 and 161 on (to 254 for 190 glyphs).
std::vector<uint8_t> FontCodes(int count)
{
    std::vector<uint8_t> codes(static_cast<size_t>(count));
    codes[0] = 32;
    for (int s = 1; s <= 95; ++s)
        codes[s] = static_cast<uint8_t>(s + 31);
    for (int s = 96; s < count; ++s)
        codes[s] = static_cast<uint8_t>(s + 65);
    return codes;
}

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
        DrawTiny(p, title, (128 - TinyWidth(title, 4)) / 2, titleTop + (titleBottom - titleTop + 1 - height) / 2,
                 4);
    }

    // A note on either side of the title.
    const TPicture note = NoteIcon();
    const int noteTop = titleTop + (titleBottom - titleTop + 1 - note.Height) / 2;
    Blit(p, note, (titleLeft - note.Width) / 2, noteTop);
    Blit(p, note, 128 - titleLeft + (titleLeft - note.Width + 1) / 2, noteTop);
    return p;
}

// ---- building the tree --------------------------------------------------------
// Every child is appended with the Id of its position, as the file requires.

uint32_t NextId(const TListResource& list)
{
    return list.ChildCount() + 1;
}

TListResource* AddList(TListResource& parent)
{
    return static_cast<TListResource*>(parent.AppendChild(CreateResourceForType(NextId(parent), TYPE_LIST)));
}

TTextResource* AddText(TListResource& parent, const std::string& text)
{
    auto* r = static_cast<TTextResource*>(parent.AppendChild(CreateResourceForType(NextId(parent), TYPE_TEXT)));
    r->SetText(text);
    return r;
}

TGraphicResource* AddBitmap(TListResource& parent, const TPicture& picture)
{
    auto* r =
        static_cast<TGraphicResource*>(parent.AppendChild(CreateResourceForType(NextId(parent), TYPE_IMAGE)));
    r->Resize(static_cast<uint32_t>(picture.Width), static_cast<uint32_t>(picture.Height));
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x)
            r->SetPixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y), picture.GetInk(x, y));
    return r;
}

TSingleResource* AddData(TListResource& parent, uint32_t typeCode, const std::vector<uint8_t>& bytes)
{
    auto* r = static_cast<TSingleResource*>(parent.AppendChild(CreateResourceForType(NextId(parent), typeCode)));
    for (uint8_t b : bytes)
        r->Body.AppendByte(b);
    return r;
}

const char* const kMenuTexts[] = {
    "Music",       "Artists",      "Albums",     "Genres",      "Playlists",      "Folders",
    "Tracks",      "Now playing",  "Shuffle",    "Repeat",      "Repeat one",     "Repeat all",
    "Equalizer",   "Volume",       "Settings",   "Backlight",   "Contrast",       "Language",
    // "Français" in code page 1252, so the texts hold an 8-bit character too.
    "Fran\xE7" "ais", "Sleep timer", "Auto power off", "Date & time", "FM Radio", "Voice",
    "Record",      "Battery low",  "Hold",       "Loading...",  "Delete ?",       "Yes",
    "No",          "Back",         "About",      "Play mode",   "Format memory",  "Firmware version",
};

// The menu texts of the Russian firmware (UTF-8 here, code page 1251 in the
// file). Its maker left four of them in English: the demo's PO file
// translates those.
const char* const kRussianMenuTexts[] = {
    "Музыка",       "Исполнители",   "Альбомы",       "Жанры",          "Плейлисты",    "Папки",
    "Треки",        "Сейчас играет", "Перемешать",    "Повтор",         "Повтор одного", "Повтор всех",
    "Equalizer",    "Громкость",     "Настройки",     "Подсветка",      "Контраст",     "Язык",
    "Русский",      "Sleep timer",   "Автовыключение", "Дата и время",  "FM-радио",     "Диктофон",
    "Запись",       "Батарея разряжена", "Блокировка", "Загрузка...",   "Удалить?",     "Да",
    "Нет",          "Назад",         "О плеере",      "Режим",          "Format memory", "Firmware version",
};
// What the demo's translator wrote for them, by their place among the menu texts.
const std::pair<int, const char*> kRussianTranslations[] = {
    {12, "Эквалайзер"}, {19, "Таймер сна"}, {34, "Форматировать память"}, {35, "Версия прошивки"},
};

// Six presets (flat, rock, jazz, classic, pop, bass) of four bands each, in
// half-decibels with 12 as 0 dB.
const uint8_t kEqualiserPresets[24] = {
    12, 12, 12, 12,  16, 10, 13, 17,  14, 13, 11, 14,
    15, 12, 10, 15,  10, 14, 15, 11,  20, 16, 12, 12,
};

// Key codes of the player's ten buttons.
const uint8_t kKeyMap[10] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x81, 0xFF};

// Volume steps to amplifier gain: a quadratic curve over 300 steps.
std::vector<uint8_t> GainTable()
{
    std::vector<uint8_t> table(300);
    for (uint32_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<uint8_t>(i * i * 255 / (299 * 299));
    return table;
}

struct TDemo {
    TFirmware Firmware;
    // What the settings file's filters point at.
    TResource* Title = nullptr;
    TListResource* Texts = nullptr;
    TListResource* Icons = nullptr;
    // The first version's icons in their first order, wherever they went.
    std::vector<TResource*> IconOrder;
    TListResource* Animation = nullptr;
    TListResource* Font = nullptr;
    TListResource* Battery = nullptr;
    TListResource* Volume = nullptr;
    TResource* Splash = nullptr;
};

// The next version moves the icons down one place, behind a new data item,
// puts a new lock icon among them and adds two menu texts: its resources sit
// at other id paths, and its settings section names them as before.
void BuildTree(TDemo& demo, TFlavour flavour)
{
    const bool next = flavour == TFlavour::Next;
    const bool russian = flavour == TFlavour::Russian;
    const TVersion& version = next ? kNextVersion : russian ? kRussianVersion : kFirstVersion;
    const TCodePage codePage = russian ? TCodePage::Named(kRussianCodePage) : TCodePage();
    const auto encoded = [&](const char* utf8) { return codePage.Encode(QString::fromUtf8(utf8)).Bytes; };
    TFirmware& root = demo.Firmware;
    root.Trailer.Clear();
    for (char c : std::string("Version"))
        root.Trailer.AppendByte(static_cast<uint8_t>(c));
    for (uint16_t v : {version.ProductMajor, version.ProductMinor, version.ComponentMajor, version.ComponentMinor}) {
        root.Trailer.AppendByte(static_cast<uint8_t>(v));
        root.Trailer.AppendByte(static_cast<uint8_t>(v >> 8));
    }
    root.ProductRevision = kProductRevision;
    root.ComponentRevision = kComponentRevision;

    // 001
    demo.Title = AddText(root, russian ? encoded("Орвек Демо-плеер") : "Orvek Demo Player");

    // 002
    demo.Texts = AddList(root);
    if (russian) {
        for (const char* text : kRussianMenuTexts)
            AddText(*demo.Texts, encoded(text));
    } else {
        for (const char* text : kMenuTexts)
            AddText(*demo.Texts, text);
    }
    if (next) {
        AddText(*demo.Texts, "Bluetooth");
        AddText(*demo.Texts, "Key lock");
        // 003 of the next version: Bluetooth pairing slots.
        AddData(root, TYPE_DATA, {0x04, 0x00, 0x00, 0x00, 0x00});
    }

    // 003: the order here is the order the Main screen filter relies on.
    demo.Icons = AddList(root);
    for (TPicture (*icon)() : {NoteIcon, SpeakerIcon, PlayIcon, PauseIcon, StopIcon, NextIcon, PreviousIcon,
                               FolderIcon, HeartIcon, CogIcon, ClockIcon, MicrophoneIcon}) {
        if (next && icon == StopIcon)
            AddBitmap(*demo.Icons, LockIcon());
        demo.IconOrder.push_back(AddBitmap(*demo.Icons, icon()));
    }

    // 004
    demo.Animation = AddList(root);
    for (int k = 0; k < 8; ++k)
        AddBitmap(*demo.Animation, RecordFrame(k));

    // 005
    const std::vector<TPicture> glyphs = RenderGlyphs(codePage);
    demo.Font = AddList(root);
    for (uint8_t code : FontCodes(russian ? kRussianGlyphCount : kGlyphCount))
        AddBitmap(*demo.Font, glyphs[code]);

    // 006: two levels of lists.
    TListResource* status = AddList(root);
    demo.Battery = AddList(*status);
    for (int level = 0; level <= 4; ++level)
        AddBitmap(*demo.Battery, BatteryPicture(level));
    demo.Volume = AddList(*status);
    for (int level = 1; level <= 4; ++level)
        AddBitmap(*demo.Volume, VolumePicture(level));
    // Battery thresholds: warning, shut-down, and three level steps.
    AddData(*status, TYPE_DATA, {0x05, 0x02, 0x20, 0x40, 0x60});

    // 007
    demo.Splash = AddBitmap(root, SplashPicture(glyphs, root.GetVersionText()));

    // 008 to 011
    AddData(root, TYPE_DATA, std::vector<uint8_t>(std::begin(kEqualiserPresets), std::end(kEqualiserPresets)));
    AddData(root, 5, std::vector<uint8_t>(std::begin(kKeyMap), std::end(kKeyMap)));
    AddData(root, 7, GainTable());
    AddData(root, TYPE_EMPTY, {});
}

std::string Star(const TResource* list)
{
    return list->GetIdPath() + "-*";
}

std::string GeneralSettings()
{
    std::string s;
    s += "[General]\n";
    s += std::string("Fonts=") + kFontTitle + "\n";
    // The list shows the bitmaps by the names the filters give them.
    s += "DisplayNames=1\n";
    return s;
}

// The filters of one version. Each bitmap gets the display name it has in
// the other version, wherever it went: that is what lets a theme travel.
std::string VersionSettings(const TDemo& demo, const char* codePage = nullptr)
{
    const auto icon = [&](uint32_t index) { return demo.IconOrder[index]->GetIdPath(); };
    std::string s;
    s += "[" + demo.Firmware.GetVersionText() + "]\n";
    if (codePage != nullptr)
        s += std::string("CodePage=") + codePage + "\n";
    if (demo.IconOrder.size() == demo.Icons->ChildCount()) {
        s += "Icons=Icon: " + Star(demo.Icons) + "\n";
    } else {
        // Icons were put among the first ones: the first ones keep their
        // numbers, the new ones follow.
        s += "Icons=Icon: ";
        for (TResource* r : demo.IconOrder)
            s += r->GetIdPath() + ", ";
        std::string added;
        for (uint32_t i = 0; i < demo.Icons->ChildCount(); ++i) {
            TResource* r = demo.Icons->GetChild(i);
            if (std::find(demo.IconOrder.begin(), demo.IconOrder.end(), r) == demo.IconOrder.end())
                added += (added.empty() ? "" : ", ") + r->GetIdPath();
        }
        s += added + "\n";
    }
    s += "Animation=Record: " + Star(demo.Animation) + "\n";
    s += std::string("Font=") + kFontTitle + ": " + Star(demo.Font) + "\n";
    s += "Battery=Battery: " + Star(demo.Battery) + "\n";
    s += "Volume=Volume: " + Star(demo.Volume) + "\n";
    s += "Splash=Splash: " + demo.Splash->GetIdPath() + "\n";
    // The splash, the player's name, the note, speaker and play icons, then
    // the menu texts. Without a title: the bitmaps keep the names their own
    // views give them.
    s += "Main screen=" + demo.Splash->GetIdPath() + ", " + demo.Title->GetIdPath() + ", 0, " + icon(0) +
         ", " + icon(1) + ", " + icon(2) + ", 0, " + Star(demo.Texts) + "\n";
    s += "Texts=" + Star(demo.Texts) + "\n";
    return s;
}

// The PO file of the Russian firmware's texts, as orvekres texts-export
// writes it, with the translations of the texts left in English filled in.
std::string RussianTranslation(TDemo& russian, const std::string& settings)
{
    TResFilter filters;
    filters.LoadForVersion(settings, russian.Firmware.GetVersionText(), &russian.Firmware);
    const TCodePage codePage = TCodePage::Named(kRussianCodePage);
    std::vector<TPoEntry> entries = TextEntries(TreeTexts(russian.Firmware), filters, codePage, false);
    for (const auto& [place, translation] : kRussianTranslations) {
        const std::string path = russian.Texts->GetChild(uint32_t(place))->GetIdPath();
        for (TPoEntry& entry : entries)
            if (entry.Context == path)
                entry.Str = translation;
    }
    return WritePo(TextsHeader("demo-ru.bin " + russian.Firmware.GetVersionText(), codePage), entries);
}

void WriteTextFile(const std::string& fileName, const std::string& text)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        throw std::runtime_error("Error writing file " + fileName);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvek_make_demo OUTDIR\n");
        return 1;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);

        TDemo demo;
        BuildTree(demo, TFlavour::First);
        TDemo next;
        BuildTree(next, TFlavour::Next);
        TDemo russian;
        BuildTree(russian, TFlavour::Russian);

        demo.Firmware.FromImage = false;
        demo.Firmware.SaveToFile((folder / "demo.bin").string());
        demo.Firmware.FromImage = true;
        demo.Firmware.SaveToFile((folder / "demo-image.bin").string());
        next.Firmware.SaveToFile((folder / "demo-next.bin").string());
        russian.Firmware.SaveToFile((folder / "demo-ru.bin").string());
        const std::string settings = (folder / "demo.ini").string();
        WriteTextFile(settings, GeneralSettings() + "\n" + VersionSettings(demo) + "\n" + VersionSettings(next) +
                                    "\n" + VersionSettings(russian, kRussianCodePage));
        WriteTextFile((folder / "demo-ru.po").string(), RussianTranslation(russian, settings));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvek_make_demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
