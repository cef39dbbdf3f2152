/*
 * Two command handlers, and the table that binds them to names, argument counts and options, bring
 * outside pictures into bitmaps of the opened file. Both handlers settle the conversion options
 * before they read a picture, so a bad option ends the command as a usage error with nothing
 * touched. The pictures then change the bitmaps in memory, and the session's Save comes last, so
 * an error thrown before it leaves the file on disk as it was. Callers reach the handlers through
 * the table.
 */
#include "cli/PictureCommands.h"

#include <QFileInfo>

#include "bitmapio/PictureImport.h"
#include "filters/ViewLines.h"
#include "platform/FileNames.h"
#include "platform/Settings.h"

namespace {

// Joined to the end of both help texts. The defaults and ranges stated here have to agree with
// ConversionOptions and with the initial values of TPictureOptions.
const char* const ConversionHelp =
    "  --fit contain|cover|none\n"
    "                   contain: scaled to fit inside the bitmap, keeping its aspect\n"
    "                   ratio, centred (the default); cover: scaled to fill it, cut\n"
    "                   where it runs over; none: 1:1 at the top left\n"
    "  --threshold N    0 to 255: pixels darker than N are lit (default 128); with\n"
    "                   dithering it makes the picture darker or lighter\n"
    "  --dither none|ordered|diffusion\n"
    "                   none (the default), an ordered pattern, or error diffusion\n"
    "  --invert         lit and clear swapped (pixels less than half opaque, and\n"
    "                   the bands a fit leaves, stay clear)\n"
    "  --take-size      the bitmap takes the picture's size, within 128 x 40\n"
    "                   (default: keeps its own)\n"
    "  -o OUT           write the result to OUT instead of FILE\n";

// Starts from the defaults of TPictureOptions and overwrites Fit, Dither and Threshold just where
// the option was given. A value that does not parse throws TUsageError, so a caller never gets
// half-read options.
TPictureOptions ConversionOptions(const TArguments& a)
{
    TPictureOptions o;
    if (a.HasValue("--fit") && !ParseFit(a.Value("--fit"), o.Fit))
        throw TUsageError{"--fit must be contain, cover or none : " + a.Value("--fit")};
    if (a.HasValue("--dither") && !ParseDither(a.Value("--dither"), o.Dither))
        throw TUsageError{"--dither must be none, ordered or diffusion : " + a.Value("--dither")};
    if (a.HasValue("--threshold")) {
        int32_t value = 0;
        // The parse has to come first, as value means nothing until it succeeds. Both ends are
        // allowed: 0 and 255 pass, 256 is refused.
        if (!ParseSettingsInteger(a.Value("--threshold"), value) || value < 0 || value > 255)
            throw TUsageError{"--threshold must be a number from 0 to 255 : " + a.Value("--threshold")};
        o.Threshold = value;
    }
    o.Invert = a.Has("--invert");
    o.TakeSize = a.Has("--take-size");
    return o;
}

QString PictureName(const std::string& fileName)
{
    return QtFileName(fileName);
}

// Positional[0] is FILE, [1] the id path and [2] the picture. They are indexed without a check
// here, so the handler depends on the minimum of 3 arguments in the table.
int ImportPicture(TSession& s, const TArguments& a, std::ostream& out)
{
    const TPictureOptions options = ConversionOptions(a);
    TResource* resource = s.Find(a.Positional[1]);
    // Find throws rather than return null, so the kind can be read at once. This test must stay
    // ahead of the static_cast below, which checks nothing itself.
    if (resource->GetKind() != KIND_IMAGE)
        Fail("Not a bitmap : " + a.Positional[1]);
    auto* bitmap = static_cast<TGraphicResource*>(resource);
    // One frame is enough for one bitmap. Frames[0] is used next without a look at the count, so
    // ReadPicture has to give a frame or throw.
    const TPictureFrames picture = ReadPicture(PictureName(a.Positional[2]), 1);
    ApplyPicture(bitmap, picture.Frames[0], options);
    // Printed after ApplyPicture, so with --take-size the width and height are the new ones. The
    // Modified flag picks the wording here and also decides below whether FILE is written without
    // -o.
    out << "Picture " << a.Positional[2] << " imported into " << bitmap->GetIdPath() << " (" << bitmap->Width
        << " x " << bitmap->Height << (bitmap->Modified ? ")\n" : "), unchanged\n");
    // Without -o an unchanged file is left as it is.
    if (a.HasValue("-o") || bitmap->Modified)
        s.Save(a.Value("-o"), out);
    return 0;
}

// Pairs frames and bitmaps by position in the filter's view. The frames come from one file or from
// several, and the count of changed bitmaps decides about saving.
int ImportAnimation(TSession& s, const TArguments& a, std::ostream& out)
{
    // Without this test View would fall back to the lines of the file itself, and the frames would
    // go into bitmaps that are not the sequence.
    if (!a.HasValue("--filter"))
        throw TUsageError{"import-animation needs the sequence's view: --filter NAME"};
    const TPictureOptions options = ConversionOptions(a);
    const std::vector<TGraphicResource*> bitmaps = SequenceBitmaps(ViewResources(s.View(a)));
    QStringList files;
    // Starts at 1 because Positional[0] is FILE; the order on the command line is the order of the
    // frames.
    for (size_t i = 1; i < a.Positional.size(); ++i)
        files << PictureName(a.Positional[i]);
    // One file: its frames (an animated GIF); several: the first frame of each.
    const TPictureFrames frames = files.size() == 1 ? ReadPicture(files[0], MaxAnimationFrames)
                                                    : ReadPictureSeries(files);
    const TAnimationCounts counts = ApplyAnimation(bitmaps, frames, options);
    out << AnimationReport(counts).toStdString() << '\n';
    if (frames.Delay() > 0)
        out << "Frame delay: " << frames.Delay() << " ms\n";
    // The same rule as in ImportPicture: -o writes a result even when no bitmap changed, while
    // FILE is rewritten only after a change.
    if (a.HasValue("-o") || counts.Changed > 0)
        s.Save(a.Value("-o"), out);
    return 0;
}

}  // namespace

// Built on the first call; later calls return the same table, so references and pointers into it
// stay good.
const std::vector<TCommand>& PictureCommands()
{
    // The help texts live as long as the table that points into them.
    static const std::string pictureHelp =
        std::string("Puts the picture PICTURE (PNG, JPEG, GIF, BMP of any depth: whatever Qt reads)\n"
                    "into the bitmap PATH, as the editor's Bitmap > Import picture does: fitted to\n"
                    "the bitmap, then lit where its luminance (over white) is below the threshold,\n"
                    "with or without dithering; pixels less than half opaque are clear. Saves the\n"
                    "result to OUT, or over FILE when the bitmap changed.\n") +
        ConversionHelp;
    static const std::string animationHelp =
        std::string("Puts frame i of the animated GIF (or of the pictures given, one frame each)\n"
                    "into bitmap i of the filter NAME's view, as the editor's Bitmap > Import\n"
                    "animation does, each converted as import-picture converts. Frames beyond\n"
                    "the view's bitmaps are passed over and counted; bitmaps beyond the frames\n"
                    "are left as they were. Tells the GIF's frame delay, and saves the result\n"
                    "to OUT, or over FILE when bitmaps changed.\n"
                    "  --filter NAME    the sequence's filter (required)\n") +
        ConversionHelp;
    // The argument counts include FILE. import-picture takes exactly 3 (FILE, PATH, PICTURE);
    // import-animation takes at least 2 (FILE and a GIF) and at most FILE plus one picture for
    // each of MaxAnimationFrames frames.
    static const std::vector<TCommand> commands = {
        {"import-picture",
         "import-picture FILE PATH PICTURE [--fit contain|cover|none] [--threshold N]\n"
         "                   [--dither none|ordered|diffusion] [--invert] [--take-size] [-o OUT]",
         pictureHelp.c_str(),
         3,
         3,
         {"--invert", "--take-size"},
         {"--fit", "--threshold", "--dither", "-o"},
         ImportPicture},
        {"import-animation",
         "import-animation FILE --filter NAME GIF [PICTURE ...] [--fit ...] [--threshold N]\n"
         "                   [--dither ...] [--invert] [--take-size] [-o OUT]",
         animationHelp.c_str(),
         2,
         1 + MaxAnimationFrames,
         {"--invert", "--take-size"},
         {"--filter", "--fit", "--threshold", "--dither", "-o"},
         ImportAnimation},
    };
    return commands;
}
