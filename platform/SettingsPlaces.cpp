#include "platform/SettingsPlaces.h"

#include "platform/FileNames.h"
#include "version/Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

constexpr const char* SettingsName = "OrvekResEdit.ini";
constexpr const char* DataFolder = "orvekresedit";

}  // namespace

const char* ProgramVersionText()
{
    return "Orvek Resource Editor " ORVEK_VERSION;
}

namespace {

// The program's data folders, most particular first: share/orvekresedit
// beside the executable's bin folder, then those of the system.
QStringList DataFolders()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    // cleanPath folds the "..": a program in /opt/x/bin gives /opt/x/share/orvekresedit.
    QStringList folders{QDir::cleanPath(programDir.filePath(QString("../share/%1").arg(DataFolder)))};
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << QDir(data).filePath(DataFolder);
    return folders;
}

}  // namespace

TSettingsPlaces ProgramSettingsPlaces()
{
    TSettingsPlaces places;
    const QDir programDir(QCoreApplication::applicationDirPath());
    places.Portable = NativeFileName(programDir.filePath(SettingsName));
#ifdef _WIN32
    // %APPDATA%, where a Windows program keeps its user's settings (Qt's
    // configuration folder there is the local one, which stays on the machine).
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
#else
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
#endif
    if (!config.isEmpty())
        places.PerUser = NativeFileName(QDir(config).filePath(SettingsName));
    places.Shipped.push_back(places.Portable);
    for (const QString& folder : DataFolders())
        places.Shipped.push_back(NativeFileName(QDir(folder).filePath(SettingsName)));
    return places;
}

std::string FindDemoFile()
{
    QStringList folders = DataFolders();
    folders.prepend(QCoreApplication::applicationDirPath());
    for (const QString& folder : folders) {
        const QString demo = QDir(folder).filePath("demo/demo.bin");
        if (QFileInfo(demo).isFile())
            return NativeFileName(demo);
    }
    return std::string();
}
