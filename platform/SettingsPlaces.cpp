#include "platform/SettingsPlaces.h"

#include "platform/FileNames.h"
#include "version/Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

constexpr const char* SettingsName = "OrvekResEdit.ini";
constexpr const char* DataFolder = "orvekresedit";

}  // namespace

const char* ProgramVersionText()
{
    return "Orvek Resource Editor " ORVEK_VERSION;
}

TSettingsPlaces ProgramSettingsPlaces()
{
    TSettingsPlaces places;
    const QDir programDir(QCoreApplication::applicationDirPath());
    places.Portable = NativeFileName(programDir.filePath(SettingsName));
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (!config.isEmpty())
        places.PerUser = NativeFileName(QDir(config).filePath(SettingsName));
    places.Shipped.push_back(places.Portable);
    places.Shipped.push_back(
        NativeFileName(QDir::cleanPath(programDir.filePath(QString("../share/%1/%2").arg(DataFolder, SettingsName)))));
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        places.Shipped.push_back(NativeFileName(QDir(data).filePath(QString("%1/%2").arg(DataFolder, SettingsName))));
    return places;
}
