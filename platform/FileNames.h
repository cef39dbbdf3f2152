#pragma once
// File names as they cross from Qt to the file layer (store/FileApi.h), the
// settings and the recovery copies, and back. The file layer takes UTF-8 on
// Windows (its wide-character calls convert) and the system's bytes elsewhere;
// every Qt string that names a file goes through here, so that a name in any
// script opens the same file whichever command it reaches.
#include <QString>
#include <string>

// The file layer's name of a file.
std::string NativeFileName(const QString& fileName);
// The Qt string of a name the file layer gave (or took).
QString QtFileName(const std::string& nativeName);
