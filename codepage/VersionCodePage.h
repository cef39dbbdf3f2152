#pragma once
// The code page of a firmware version: key CodePage of the version's section
// of the settings file, beside its filters ("CodePage=1251"). Without the key
// the version's texts are code page 1252, as they always were.
#include <optional>
#include <string>

#include "codepage/CodePage.h"

// The code page that section names; the default (1252) when the file, the
// section or the key is missing or the value is empty. Raises EStoreError
// naming the value, the section and the settings file when the value is no
// code page of this system.
TCodePage LoadCodePage(const std::string& settingsPath, const std::string& section);
// The same, but nothing when the settings name no code page: the editor
// shows and stores the texts of such a version as it always has.
std::optional<TCodePage> LoadNamedCodePage(const std::string& settingsPath, const std::string& section);

// Writes key CodePage of section (by the code page's Key), every other line
// of the file as it was. Raises EStoreError naming the settings file when it
// cannot be written.
void SaveCodePage(const std::string& settingsPath, const std::string& section, const TCodePage& codePage);
