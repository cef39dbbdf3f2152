#include "platform/FileNames.h"

#include <QFile>

std::string NativeFileName(const QString& fileName)
{
#ifdef _WIN32
    return fileName.toUtf8().toStdString();
#else
    // The bytes the system knows the file by (the locale's encoding, UTF-8
    // almost everywhere); names that came from the system come back whole.
    return QFile::encodeName(fileName).toStdString();
#endif
}

QString QtFileName(const std::string& nativeName)
{
#ifdef _WIN32
    return QString::fromUtf8(nativeName.data(), qsizetype(nativeName.size()));
#else
    return QFile::decodeName(QByteArray(nativeName.data(), qsizetype(nativeName.size())));
#endif
}
