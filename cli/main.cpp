// orvekres: the command-line companion of the editor (see OrvekRes.h).
#include <QCoreApplication>
#include <iostream>

#include "cli/OrvekRes.h"
#include "platform/SettingsPlaces.h"

int main(int argc, char** argv)
{
    // No window and no display: a core application gives the program's
    // folder and, under the editor's name, the user's configuration folder.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(ProgramTitle);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return RunOrvekRes(arguments, FindSettingsFile(ProgramSettingsPlaces()), std::cout, std::cerr);
}
