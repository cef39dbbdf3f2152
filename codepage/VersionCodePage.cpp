#include "codepage/VersionCodePage.h"

#include "platform/IniFile.h"
#include "platform/Settings.h"
#include "store/StoreError.h"

TCodePage LoadCodePage(const std::string& settingsPath, const std::string& section)
{
    const TIniFile ini(settingsPath);
    const std::string value = TrimBlanksAndControls(ini.ReadString(section, CodePageKey, ""));
    if (value.empty())
        return TCodePage();
    try {
        return TCodePage::Named(value);
    } catch (const EStoreError& e) {
        throw EStoreError(std::string(e.what()) + " in section [" + section + "] of the settings file " +
                          settingsPath);
    }
}

void SaveCodePage(const std::string& settingsPath, const std::string& section, const TCodePage& codePage)
{
    TIniFile(settingsPath).WriteString(section, CodePageKey, codePage.Key());
}
