#pragma once
// The places of this program's settings file on this machine (see
// TSettingsPlaces), and the program's name and version as both programs
// print them. Needs Qt Core for the standard folders.
#include "platform/Settings.h"

// The application name: the title of the program's windows and message
// boxes, and the name of its folder in the user's configuration folder.
constexpr const char* ProgramTitle = "Orvek Resource Editor";

// "Orvek Resource Editor" and the version number, e.g. "Orvek Resource Editor 0.72".
const char* ProgramVersionText();

// Beside the executable; in the user's configuration folder
// (QStandardPaths::AppConfigLocation, under ProgramTitle); the shipped file
// in the data folder of an installed copy: share/orvekresedit beside the
// executable's bin folder, then the system's data folders. Call once the
// application object exists and its name is ProgramTitle.
TSettingsPlaces ProgramSettingsPlaces();

// The demo file the README's walk-throughs start from: demo/demo.bin beside
// the executable (the build folder), else in the data folder of an installed
// copy, where the shipped settings file lies. Empty when there is none.
std::string FindDemoFile();
