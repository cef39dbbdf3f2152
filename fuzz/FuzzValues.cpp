// Feeds arbitrary settings files to the readers of the settings values beyond
// the options and filters: a version's CodePage key, the recent files
// (section Recent), the font maker's choices (FontMaker), the font sample's
// text and options (FontSample), the window's size and zoom (Window) and the
// recovery copies' keys of section General. The first line names the
// version's section; the rest is the settings file.
//
// No reader raises but the code page's, whose message names the section and
// the file; every value read lies in its range; each value written goes back
// in through its reader unchanged, and leaves what the other readers read as
// it was (one writer a run, see below).
#include <QCoreApplication>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "codepage/VersionCodePage.h"
#include "document/RecoveryInfo.h"
#include "editor/canvas/Zoom.h"
#include "editor/desktop/WindowPlacement.h"
#include "fontmaker/FontMakerSettings.h"
#include "fontsample/SampleSettings.h"
#include "platform/RecentFiles.h"
#include "store/StoreError.h"

namespace {

struct TValues {
    std::optional<std::string> CodePage;  // its key; nothing when the settings name none
    std::string CodePageError;
    std::vector<std::string> Recent;
    std::optional<TFontMakerChoices> FontMaker;
    fontsample::TSampleSettings Sample;
    TWindowPlacement Window;
    TRecoveryOptions Recovery;

    bool operator==(const TValues& o) const
    {
        return CodePage == o.CodePage && CodePageError == o.CodePageError && Recent == o.Recent &&
               FontMaker == o.FontMaker && Sample.Text == o.Sample.Text &&
               Sample.Options.Zoom == o.Sample.Options.Zoom && Sample.Options.Spacing == o.Sample.Options.Spacing &&
               Sample.Options.Width == o.Sample.Options.Width && Window.ClientSize == o.Window.ClientSize &&
               Window.Maximized == o.Window.Maximized && Window.Zoom == o.Window.Zoom &&
               Recovery.Enabled == o.Recovery.Enabled && Recovery.IntervalSeconds == o.Recovery.IntervalSeconds;
    }
};

TValues Read(const std::string& path, const std::string& section)
{
    TValues v;
    try {
        const std::optional<TCodePage> page = LoadNamedCodePage(path, section);
        if (page)
            v.CodePage = page->Key();
    } catch (const EStoreError& e) {
        v.CodePageError = e.what();
        fuzz::Check(v.CodePageError.find("in section [" + section + "] of the settings file " + path) !=
                        std::string::npos,
                    "a bad code page names its section and the settings file");
    }
    v.Recent = ReadRecentFiles(path);
    v.FontMaker = LoadFontMakerChoices(path);
    v.Sample = fontsample::LoadSampleSettings(path);
    v.Window.Load(path, 5);
    v.Recovery = LoadRecoveryOptions(path);
    return v;
}

void CheckRanges(const TValues& v)
{
    fuzz::Check(v.Recent.size() <= MaxRecentFiles, "at most eight recent files");
    for (size_t i = 0; i < v.Recent.size(); ++i) {
        fuzz::Check(!v.Recent[i].empty(), "no empty recent file");
        for (size_t j = 0; j < i; ++j)
            fuzz::Check(v.Recent[i] != v.Recent[j], "no recent file twice");
    }
    const auto& o = v.Sample.Options;
    using fontsample::TSampleOptions;
    fuzz::Check(o.Zoom >= TSampleOptions::MinZoom && o.Zoom <= TSampleOptions::MaxZoom &&
                    o.Spacing >= TSampleOptions::MinSpacing && o.Spacing <= TSampleOptions::MaxSpacing &&
                    o.Width >= TSampleOptions::MinWidth && o.Width <= TSampleOptions::MaxWidth,
                "the sample's options lie in their ranges");
    fuzz::Check(v.Window.Zoom >= MinZoom && v.Window.Zoom <= MaxZoom && v.Window.ClientSize.width() > 0 &&
                    v.Window.ClientSize.height() > 0 && v.Window.ClientSize.width() <= 16384 &&
                    v.Window.ClientSize.height() <= 16384,
                "the window's size and zoom lie in their ranges");
    fuzz::Check(v.Recovery.IntervalSeconds >= 2 && v.Recovery.IntervalSeconds <= 3600,
                "the recovery interval lies in its range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_values";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const std::string path = fuzz::ScratchName("values.ini");
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t newline = all.find('\n');
    if (newline == std::string::npos)
        return 0;
    const std::string section = all.substr(0, newline);
    fuzz::WriteScratch(path, data + newline + 1, size - newline - 1);

    const TValues read = Read(path, section);
    CheckRanges(read);
    // A value written goes back in unchanged, the others as they were. One
    // writer a run, picked by the input's length: each write replaces the
    // file safely (a temporary file, flushed, renamed), which costs more
    // than all the reading.
    TValues expected = read;
    try {
        switch (size % 5) {
        case 0: WriteRecentFiles(path, read.Recent); break;
        case 1:
            if (read.FontMaker)
                SaveFontMakerChoices(path, *read.FontMaker);
            break;
        case 2: fontsample::SaveSampleSettings(path, read.Sample); break;
        case 3: {
            // Another size, not maximised, so that the section is written.
            TWindowPlacement window = read.Window;
            const QSize other(read.Window.ClientSize.width() == 800 ? 801 : 800, read.Window.ClientSize.height());
            window.Save(path, other, false, read.Window.Zoom);
            expected.Window.ClientSize = other;
            expected.Window.Maximized = false;
            break;
        }
        default:
            if (read.CodePage)
                SaveCodePage(path, section, TCodePage::Named(*read.CodePage));
            break;
        }
    } catch (const EStoreError&) {
        // A settings file the writer cannot keep (too large, a section name
        // that is no line of its own) is refused.
        return 0;
    }
    fuzz::Check(Read(path, section) == expected, "a value writes back unchanged, the others as they were");
    return 0;
}
