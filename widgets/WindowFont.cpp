#include "widgets/WindowFont.h"

#include <QStringList>

QFont WindowFont()
{
    QFont font;
    // The condensed face comes before plain DejaVu Sans: the layouts were made
    // for a narrow font, and the wide one runs texts into their neighbours.
    font.setFamilies(QStringList{"MS Sans Serif", "Microsoft Sans Serif", "DejaVu Sans Condensed", "DejaVu Sans",
                                 "Liberation Sans", "Arial"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

QFont DumpFont()
{
    QFont font;
    font.setFamilies(QStringList{"Lucida Console", "DejaVu Sans Mono", "Liberation Mono", "Courier New"});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(13);
    return font;
}
