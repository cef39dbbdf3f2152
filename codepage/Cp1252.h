#pragma once
// Windows code page 1252, the code page of every version whose settings name
// no other (CodePage.h): these two functions carry texts and names to and
// from the window's QStrings as the program has always shown them.
#include <QString>
#include <exception>
#include <string>

// Every byte becomes the character code page 1252 gives it; the five bytes the
// code page leaves undefined (81, 8D, 8F, 90, 9D) keep their value as control
// characters, as Windows maps them, so that nothing is lost on the way back.
QString Cp1252ToQString(const std::string& text);

// Every character becomes its code page 1252 byte; a character the code page
// cannot hold becomes "?" (one "?" per character, also outside the BMP).
std::string QStringToCp1252(const QString& text);

// A text of the store (its messages are UTF-8; names from a settings file may
// be code page 1252): UTF-8 when the bytes are valid UTF-8, else code page 1252.
QString StoreText(const std::string& text);

// The text an error box shows for a message: the message with "." appended
// when its last character sorts after ".".
QString ErrorBoxText(const QString& message);

// The system's reason an error of the store carries beside its message ("No
// such file or directory"), empty for any other error and when it has none.
QString ErrorReason(const std::exception& error);
