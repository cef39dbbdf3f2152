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
// meant to name even when the tree changes. The pictures are drawn in
// DemoPictures.cpp.
#include <algorithm>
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
#include "demo/DemoPictures.h"
#include "filters/ResFilter.h"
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

// The font run: how many glyphs it holds; DemoPictures.cpp draws them.
constexpr int kGlyphCount = 190;
// The Russian firmware's font holds every slot: "я" is byte 255, slot 190.
constexpr int kRussianGlyphCount = 191;
// The font filter's title; section General's Fonts names it so that the
// editor shows that filter as a font.
const char* const kFontTitle = "Demo font";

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
    auto* r = static_cast<TGraphicResource*>(parent.AppendChild(CreateResourceForType(NextId(parent), TYPE_IMAGE)));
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
    "Music",
    "Artists",
    "Albums",
    "Genres",
    "Playlists",
    "Folders",
    "Tracks",
    "Now playing",
    "Shuffle",
    "Repeat",
    "Repeat one",
    "Repeat all",
    "Equalizer",
    "Volume",
    "Settings",
    "Backlight",
    "Contrast",
    "Language",
    // "Français" in code page 1252, so the texts hold an 8-bit character too.
    "Fran\xE7"
    "ais",
    "Sleep timer",
    "Auto power off",
    "Date & time",
    "FM Radio",
    "Voice",
    "Record",
    "Battery low",
    "Hold",
    "Loading...",
    "Delete ?",
    "Yes",
    "No",
    "Back",
    "About",
    "Play mode",
    "Format memory",
    "Firmware version",
};

// The menu texts of the Russian firmware (UTF-8 here, code page 1251 in the
// file). Its maker left four of them in English: the demo's PO file
// translates those.
const char* const kRussianMenuTexts[] = {
    "Музыка",
    "Исполнители",
    "Альбомы",
    "Жанры",
    "Плейлисты",
    "Папки",
    "Треки",
    "Сейчас играет",
    "Перемешать",
    "Повтор",
    "Повтор одного",
    "Повтор всех",
    "Equalizer",
    "Громкость",
    "Настройки",
    "Подсветка",
    "Контраст",
    "Язык",
    "Русский",
    "Sleep timer",
    "Автовыключение",
    "Дата и время",
    "FM-радио",
    "Диктофон",
    "Запись",
    "Батарея разряжена",
    "Блокировка",
    "Загрузка...",
    "Удалить?",
    "Да",
    "Нет",
    "Назад",
    "О плеере",
    "Режим",
    "Format memory",
    "Firmware version",
};
// What the demo's translator wrote for them, by their place among the menu texts.
const std::pair<int, const char*> kRussianTranslations[] = {
    {12, "Эквалайзер"},
    {19, "Таймер сна"},
    {34, "Форматировать память"},
    {35, "Версия прошивки"},
};

// Six presets (flat, rock, jazz, classic, pop, bass) of four bands each, in
// half-decibels with 12 as 0 dB.
const uint8_t kEqualiserPresets[24] = {
    12, 12, 12, 12, 16, 10, 13, 17, 14, 13, 11, 14, 15, 12, 10, 15, 10, 14, 15, 11, 20, 16, 12, 12,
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
    for (TPicture (*icon)() : {NoteIcon, SpeakerIcon, PlayIcon, PauseIcon, StopIcon, NextIcon, PreviousIcon, FolderIcon,
                               HeartIcon, CogIcon, ClockIcon, MicrophoneIcon}) {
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
    s += "Main screen=" + demo.Splash->GetIdPath() + ", " + demo.Title->GetIdPath() + ", 0, " + icon(0) + ", " +
         icon(1) + ", " + icon(2) + ", 0, " + Star(demo.Texts) + "\n";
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
    TTextsHeaderFields header;
    header.Title = "demo-ru.bin " + russian.Firmware.GetVersionText();
    header.Language = "ru";
    // A date of its own: the demo is the same at every build.
    header.RevisionDate = "2026-12-01 12:00+0000";
    return WritePo(TextsHeader(header, codePage), entries);
}

void WriteTextFile(const std::string& fileName, const std::string& text)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        throw std::runtime_error("Error writing file " + fileName);
}

}  // namespace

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
        WriteTextFile(settings, GeneralSettings() + "\n" + VersionSettings(demo) + "\n" + VersionSettings(next) + "\n" +
                                    VersionSettings(russian, kRussianCodePage));
        WriteTextFile((folder / "demo-ru.po").string(), RussianTranslation(russian, settings));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvek_make_demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
