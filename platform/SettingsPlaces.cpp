#include "platform/SettingsPlaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

constexpr const char* SettingsName = "OrvekResEdit.ini";
constexpr const char* DataFolder = "orvekresedit";

std::string Native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

}  // namespace

const char* ProgramVersionText()
{
    return "Orvek Resource Editor " ORVEK_VERSION;
}

TSettingsPlaces ProgramSettingsPlaces()
{
    TSettingsPlaces places;
    const QDir programDir(QCoreApplication::applicationDirPath());
    places.Portable = Native(programDir.filePath(SettingsName));
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (!config.isEmpty())
        places.PerUser = Native(QDir(config).filePath(SettingsName));
    places.Shipped.push_back(places.Portable);
    places.Shipped.push_back(
        Native(QDir::cleanPath(programDir.filePath(QString("../share/%1/%2").arg(DataFolder, SettingsName)))));
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        places.Shipped.push_back(Native(QDir(data).filePath(QString("%1/%2").arg(DataFolder, SettingsName))));
    return places;
}
