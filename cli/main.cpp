// orvekres: the command-line companion of the editor (see OrvekRes.h).
#include <QCoreApplication>
#include <iostream>

#include "cli/OrvekRes.h"

int main(int argc, char** argv)
{
    // No window and no display: a core application gives the program's folder.
    QCoreApplication app(argc, argv);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string programDir = QCoreApplication::applicationDirPath().toStdString();
    return RunOrvekRes(arguments, programDir, std::cout, std::cerr);
}
