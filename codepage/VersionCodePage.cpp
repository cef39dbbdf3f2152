/*
 * Reads and writes the code page setting of one section of a settings file. A value that is blank
 * after trimming counts as unset, and a name that TCodePage::Named rejects is reported with its
 * section and file.
 */
#include "codepage/VersionCodePage.h"

#include "platform/IniFile.h"
#include "platform/Settings.h"
#include "store/StoreError.h"

TCodePage LoadCodePage(const std::string& settingsPath, const std::string& section)
{
    return LoadNamedCodePage(settingsPath, section).value_or(TCodePage());
}

std::optional<TCodePage> LoadNamedCodePage(const std::string& settingsPath, const std::string& section)
{
    const TIniFile ini(settingsPath);
    const std::string value = TrimBlanksAndControls(ini.ReadString(section, CodePageKey, ""));
    if (value.empty())
        return std::nullopt;
    try {
        return TCodePage::Named(value);
    } catch (const EStoreError& e) {
        // Rethrown because the inner error cannot know which section and file the value came from.
        throw EStoreError(std::string(e.what()) + " in section [" + section + "] of the settings file " + settingsPath);
    }
}

void SaveCodePage(const std::string& settingsPath, const std::string& section, const TCodePage& codePage)
{
    TIniFile(settingsPath).WriteString(section, CodePageKey, codePage.Key());
}
