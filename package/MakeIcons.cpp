// Writes the program's icon in the sizes of the desktop's icon theme, drawn
// from the window icon: whole multiples are enlarged pixel for pixel (the
// picture is pixel art), other sizes smoothly. Runs at build time.
// usage: orvek_make_icons PICTURE FOLDER SIZE... -> FOLDER/SIZExSIZE.png
#include <QImage>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fputs("usage: orvek_make_icons PICTURE FOLDER SIZE...\n", stderr);
        return 2;
    }
    const QImage picture(QString::fromLocal8Bit(argv[1]));
    if (picture.isNull()) {
        std::fprintf(stderr, "orvek_make_icons: cannot read %s\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0)
            return 2;
        const bool whole = size % picture.width() == 0 && size % picture.height() == 0;
        const QImage icon = picture.scaled(size, size, Qt::IgnoreAspectRatio,
                                           whole ? Qt::FastTransformation : Qt::SmoothTransformation);
        const QString name = QString("%1/%2x%2.png").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        if (!icon.save(name, "PNG")) {
            std::fprintf(stderr, "orvek_make_icons: cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
